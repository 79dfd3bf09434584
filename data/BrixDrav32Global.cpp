/*
 * Keeps the application's pool of framework connections and its main connection.
 * GetaFreeConnection hands out the first pooled connection not marked Assigned, else adds one made
 * by OnGetAFreeConnection or cloned from MainConnection's settings; the list owns every entry. The
 * main connection is held through free notification so a freed one is forgotten, and is looked up
 * on the main form when none was set.
 */
#include "data/BrixDrav32Global.h"

#include "platform/gui/Forms.h"

// Exceptions from closing are swallowed, because a destructor cannot let them escape.
TConnectionList::~TConnectionList() {
    try {
        Emptylist();
    } catch (...) {
        // Freeing goes on; a session that fails to close is gone with its connection.
    }
}

TBrixSQLConnection* TConnectionList::Connections(int Index) const {
    // An out-of-range index raises EListError naming the index.
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FConnectionList[static_cast<std::size_t>(Index)].get();
}

TBrixSQLConnection* TConnectionList::GetaFreeConnection() {
    for (const auto& c : FConnectionList)
        if (!c->Assigned()) {
            c->SetAssigned(true);
            return c.get();
        }
    TBrixSQLConnection* made = nullptr;
    if (OnGetAFreeConnection) OnGetAFreeConnection(this, made);
    // The list owns a handed-over connection from here on.
    std::unique_ptr<TBrixSQLConnection> connection(made);
    if (!connection) {
        // Without a handed-over connection one is cloned from the main connection's settings; with
        // no main connection, nothing is added.
        TBrixSQLConnection* main = MainConnection();
        if (!main) throw EDatabaseError("DBConnection not initialized!");
        connection = std::make_unique<TBrixSQLConnection>(nullptr);
        connection->CloneProperties(main);
    }
    // Marked pooled and handed out before it is stored, so a later call skips it until it is
    // released.
    connection->SetIsInPool(true);
    connection->SetAssigned(true);
    FConnectionList.push_back(std::move(connection));
    TBrixSQLConnection* added = FConnectionList.back().get();
    // The event sees the connection already in the list.
    if (OnNewConnectioAdded) OnNewConnectioAdded(this, added);
    return added;
}

void TConnectionList::Emptylist() {
    // Each goes in turn, so that one failing to close leaves the rest in the list for another try.
    while (!FConnectionList.empty()) {
        std::unique_ptr<TBrixSQLConnection> c = std::move(FConnectionList.front());
        FConnectionList.erase(FConnectionList.begin());
        c->Close();
    }
}

void TConnectionList::DisconnectFree() {
    // Only connections not handed out are closed, and they stay in the list for reuse.
    for (const auto& c : FConnectionList)
        if (!c->Assigned()) c->Close();
}

namespace {

std::unique_ptr<TConnectionList> TheList = std::make_unique<TConnectionList>();

// Holds the main connection and forgets it when it is freed.
class TMainConnectionHolder : public TComponent {
public:
    TMainConnectionHolder() : TComponent(nullptr) {}
    // Unregisters from the held connection so it no longer notifies a destroyed holder.
    ~TMainConnectionHolder() override { Set(nullptr); }
    TBrixSQLConnection* Get() const { return FConnection; }
    void Set(TBrixSQLConnection* Value) {
        if (Value == FConnection) return;
        if (FConnection) FConnection->RemoveFreeNotification(this);
        FConnection = Value;
        if (FConnection) FConnection->FreeNotification(this);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FConnection) FConnection = nullptr;
    }

private:
    TBrixSQLConnection* FConnection = nullptr;
};

TMainConnectionHolder& Holder() {
    static TMainConnectionHolder holder;
    return holder;
}

} // namespace

TConnectionList* ConnectionList() {
    return TheList.get();
}

TBrixSQLConnection* MainConnection() {
    // A connection found on the form is held, so later calls skip the scan until it is freed.
    if (TBrixSQLConnection* c = Holder().Get()) return c;
    TCustomForm* form = Application->MainForm();
    if (!form) return nullptr;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TBrixSQLConnection*>(form->Components(i))) {
            Holder().Set(c);
            return c;
        }
    return nullptr;
}

void SetMainConnection(TBrixSQLConnection* Connection) {
    Holder().Set(Connection);
}
