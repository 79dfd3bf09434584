#pragma once
// The application's connections: the pool of framework connections handed out to those who need one of
// their own, and the program's main connection, whose owner names the schema and on which the decode
// cache and the rights reader call the server.
#include "data/BrixSQLConnection.h"

#include <functional>
#include <memory>
#include <vector>

class TConnectionList;

using TNewConnectionAddedEvent = std::function<void(TConnectionList* Sender, TBrixSQLConnection* Connection)>;
// May hand over a connection (which the list then owns) in place of the one the list would make.
using TGetAFreeConnectionEvent =
    std::function<void(TConnectionList* Sender, TBrixSQLConnection*& Connection)>;

class TConnectionList : public TObject {
public:
    TConnectionList() = default;
    // Empties the list first.
    ~TConnectionList() override;

    int Count() const { return static_cast<int>(FConnectionList.size()); }
    TBrixSQLConnection* Connections(int Index) const;

    // The first connection of the list not handed out, else a new one (from OnGetAFreeConnection, or a
    // clone of the main connection's settings), added to the list; it is marked handed out (Assigned).
    // Raises "DBConnection not initialized!" when there is nothing to make one from.
    TBrixSQLConnection* GetaFreeConnection();
    // Every connection is disconnected and freed, in list order.
    void Emptylist();
    // A change of the signed-in user, firm, working month or subunit makes the sessions the pool keeps
    // stale: the connections not handed out are disconnected, so that they open afresh when next used.
    void ResetUserChanged() { DisconnectFree(); }
    void ResetFirmaChanged() { DisconnectFree(); }
    void ResetLunaChanged() { DisconnectFree(); }
    void ResetSubunitChanged() { DisconnectFree(); }
    void ResetAllChanged() { DisconnectFree(); }

    TNewConnectionAddedEvent OnNewConnectioAdded;
    TGetAFreeConnectionEvent OnGetAFreeConnection;

private:
    void DisconnectFree();
    std::vector<std::unique_ptr<TBrixSQLConnection>> FConnectionList;
};

// The application's list, made at start and freed at the end.
TConnectionList* ConnectionList();

// The program's main connection: the one set here, else the first framework connection among the
// components of the application's main form (remembered once found); nullptr when there is none, as in
// the launcher. A connection that is freed is forgotten.
TBrixSQLConnection* MainConnection();
void SetMainConnection(TBrixSQLConnection* Connection);
