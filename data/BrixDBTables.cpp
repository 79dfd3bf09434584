/*
 * Keeps one database object editable through client datasets that read the session's server-side
 * work tables: a package's stored procedures fill those tables for the view's current record, lock
 * it, insert, delete and post it, while the user's changes sit in each dataset's change log. A net
 * state (inactive, browse, edit, insert) runs beside the dataset's own state. NetEdit and
 * NetAppend open a transaction and take a savepoint, NetUpdateRecord rolls back to that savepoint
 * and sends the whole log again, NetPost writes the log, runs the post procedure and commits, and
 * NetCancel rolls the transaction back. A master table drives its details: it opens, clears,
 * posts, cancels and deletes them with itself, and sends all their logs in one write-back. The
 * free functions at the end ask the user before posting or cancelling, and try to put a bound
 * control's dataset into edit.
 */
#include "data/BrixDBTables.h"

#include "data/BrixDBCtrl32Global.h"
#include "data/BrixDBCtrl32Tools.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/BrixToolbar.h"
#include "framework/MLCtrl32.h"
#include "platform/db/DataSource.h"
#include "platform/db/SqlNames.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>

namespace {

// A procedure's name and the number of parameters the server must report for it; LoadProc compares
// the two.
struct TProcDef {
    const char* Name;
    int Params;
};
// Read by the pi index, so the entries must stay in the order of those constants.
constexpr TProcDef kProcs[TBrixDBTable::piCount] = {
    {"SP_GOTORECORD", 1},   {"SP_CLEARTABLE", 1},   {"SP_LOCKRECORD", 1},
    {"SP_DELETERECORD", 1}, {"SP_INSERTRECORD", 0}, {"SP_POSTRECORDS", 2},
};

// The savepoint taken right after the lock: every write-back of the change log starts again from it, so
// that the log can be sent whole as often as needed and is merged only when the transaction commits.
constexpr const char* kLockSavepoint = "brx_netlock";

// Each step of NetPost goes to the message holder's trace under one common prefix.
void Trace(const String& Step) {
    MsgHolderTrace(" ==================NetPost ", Step);
}

// A decimal text ("123", "123.00") as a 64-bit key; anything else is 0.
std::int64_t KeyOfText(const String& Text) {
    String t = Text.trimmed();
    const qsizetype point = t.indexOf('.');
    // Everything from the point on is dropped, not rounded: "-5.7" gives -5, while "" or "12a"
    // fail toLongLong and give 0.
    if (point >= 0) t.truncate(point);
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    return ok ? v : 0;
}

// The form in which keys are bound to the procedures as BCD text.
String KeyText(std::int64_t Key) {
    return String::number(static_cast<qlonglong>(Key));
}

} // namespace

// --- TBrixDBSQLClientDataset -----------------------------------------------------------------------------

TBrixDBSQLClientDataset::TBrixDBSQLClientDataset(TComponent* AOwner)
    : TBrixDBVirtualTable(AOwner), FSQLTable(new TSQLDataSet(this)),
      FDatasetProvider(new TDataSetProvider(this)) {
    // In table mode the dataset reads the whole table by name; QualifyTableName sets the command
    // text only while this mode holds.
    FSQLTable->SetCommandType(ctTable);
    FDatasetProvider->SetDataSet(FSQLTable);
    FDatasetProvider->SetOptions(TProviderOptions{poAllowCommandText});
    SetProvider(FDatasetProvider);
}

TBrixDBSQLClientDataset::~TBrixDBSQLClientDataset() {
    CloseOnDestroy();
}

void TBrixDBSQLClientDataset::SetTableName(const String& Value) {
    FTableName = Value;
    QualifyTableName();
}

void TBrixDBSQLClientDataset::QualifyTableName() {
    const String qualified =
        FTableName.isEmpty() ? String() : PrepareOwnerPrefix(DB_GET_OWNERPREFIX(), FTableName);
    FQualifiedName = qualified;
    FDatasetProvider->SetTableName(qualified);
    // In query mode (a detail while it opens) the command text is the detail's own select and is
    // left as it is.
    if (FSQLTable->CommandType() == ctTable) FSQLTable->SetCommandText(qualified);
}

// --- TBrixDBTable ----------------------------------------------------------------------------------------

const char* TBrixDBTable::ProcName(int Index) {
    // Index must be one of the pi constants.
    return kProcs[Index].Name;
}

int TBrixDBTable::ProcParamCount(int Index) {
    return kProcs[Index].Params;
}

TBrixDBTable::TBrixDBTable(TComponent* AOwner) : TBrixDBSQLClientDataset(AOwner) {
    // Each procedure starts under its bare name; LoadProc puts the owner or package before it once
    // connected.
    for (int i = 0; i < piCount; ++i) {
        FSQLProcs[i] = new TSQLStoredProc(this);
        FSQLProcs[i]->SetStoredProcName(kProcs[i].Name);
    }
}

TBrixDBTable::~TBrixDBTable() {
    // A transaction still open (the table goes while editing) is rolled back, never committed.
    try {
        // A destructor must not let an exception out, so a failed rollback is dropped.
        RollbackLock();
    } catch (...) {
    }
    CloseOnDestroy();
}

TSQLStoredProc* TBrixDBTable::SQLProcs(int Index) const {
    // Out-of-range indexes raise the same error as a list index.
    if (Index < 0 || Index >= piCount)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FSQLProcs[Index];
}

void TBrixDBTable::SetPackageName(const String& Value) {
    if (Value == FPackageName) return;
    FPackageName = Value;
    // The next open looks the procedures up again in the new package.
    FAlreadyLoaded = false;
}

void TBrixDBTable::SetCurrentView(TComponent* View) {
    auto* view = dynamic_cast<IBrixDBNetView*>(View);
    // A null View clears the link; any other component must implement IBrixDBNetView.
    if (View && !view) throw Exception("Dataset is not a TBrixDBDataViewProps!");
    if (FCurrentView) FCurrentView->RemoveFreeNotification(this);
    FCurrentView = View;
    FView = view;
    FCurrentViewDataset = view ? view->NetViewDataSet() : nullptr;
    if (View) {
        // The free notification lets Notification clear the three view pointers when the view is
        // destroyed.
        View->FreeNotification(this);
        SetPackageName(view->NetViewPackageName());
    }
}

void TBrixDBTable::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixDBSQLClientDataset::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FCurrentView) {
        FCurrentView = nullptr;
        FView = nullptr;
        FCurrentViewDataset = nullptr;
    }
}

void TBrixDBTable::SetNetState(TBrixDBNetState Value) {
    // Setting the same state fires nothing; the handler gets both the old and the new state.
    if (Value == FNetState) return;
    const TBrixDBNetState old = FNetState;
    FNetState = Value;
    if (OnNetStateChange) OnNetStateChange(this, old, Value);
}

void TBrixDBTable::CheckNetActive() const {
    // A closed dataset passes; an open one whose net state is inactive does not.
    if (Active() && FNetState == dsNetInactive) throw Exception("NetDatasetClosed");
}

std::int64_t TBrixDBTable::FieldKey(const TField* Field) {
    // A missing or null field gives 0, a large-int field is read as it is, and any other field
    // goes through its text, so "42.00" gives 42.
    if (!Field || Field->IsNull()) return 0;
    if (const auto* large = dynamic_cast<const TLargeintField*>(Field)) return large->AsLargeInt();
    return KeyOfText(Field->AsString());
}

std::int64_t TBrixDBTable::ParamKey(const TParam* Param) {
    if (!Param || Param->IsNull()) return 0;
    // The post procedure returns its key through this parameter as BCD text.
    return KeyOfText(Param->AsBCDText());
}

String TBrixDBTable::PackageProcName(const String& Name) const {
    // Procedures other than the clear one live in the package, under the connection's owner
    // prefix.
    return PrepareOwnerPrefix(DB_GET_OWNERPREFIX(), FPackageName) + '.' + Name;
}

// --- binding ---

void TBrixDBTable::BindGoToProcParams() {
    // GoTo, Lock and Delete all take the master record's key; the base class gives -1, and the
    // master and detail tables override it.
    FSQLProcs[piGoTo]->Params()->Items(0)->SetAsBCDText(KeyText(GetMasterRecord()));
}

void TBrixDBTable::BindClearProcParams() {
    // The clear procedure empties the work table named by its qualified name.
    FSQLProcs[piClear]->Params()->Items(0)->SetAsString(FQualifiedName);
}

void TBrixDBTable::BindLockProcParams() {
    FSQLProcs[piLock]->Params()->Items(0)->SetAsBCDText(KeyText(GetMasterRecord()));
}

void TBrixDBTable::BindInsertProcParams() {}

void TBrixDBTable::BindDeleteProcParams() {
    FSQLProcs[piDelete]->Params()->Items(0)->SetAsBCDText(KeyText(GetMasterRecord()));
}

void TBrixDBTable::BindPostProcParams() {
    TParams* p = FSQLProcs[piPost]->Params();
    // "1" tells the post procedure that the record is new, "0" that it was edited; PostRecord
    // reads the second parameter back as the key written.
    p->Items(0)->SetAsBCDText(FNetState == dsNetInsert ? "1" : "0");
    p->Items(1)->SetAsBCDText("0");
}

// Binds the parameters of the given procedure first, then runs it on the bound values.
void TBrixDBTable::RunProc(int Index) {
    switch (Index) {
    case piGoTo:
        BindGoToProcParams();
        break;
    case piClear:
        BindClearProcParams();
        break;
    case piLock:
        BindLockProcParams();
        break;
    case piDelete:
        BindDeleteProcParams();
        break;
    case piInsert:
        BindInsertProcParams();
        break;
    case piPost:
        BindPostProcParams();
        break;
    default:
        break;
    }
    FSQLProcs[Index]->ExecProc();
}

// --- the procedures and their check ---

void TBrixDBTable::LoadProc(int Index, const String& CalledName) {
    TSQLStoredProc* proc = FSQLProcs[Index];
    proc->Close();
    proc->SetSQLConnection(SQLConnection());
    // Named again while connected, so that the list is the one the server has now.
    proc->SetStoredProcName(String());
    proc->SetStoredProcName(CalledName);
    // A count that differs from kProcs, such as SP_POSTRECORDS reporting 1 instead of 2, raises
    // before FAlreadyLoaded is set.
    if (proc->Params()->Count() != kProcs[Index].Params)
        throw Exception(String::fromLatin1(kProcs[Index].Name) + " - Stored procedure params error!");
}

void TBrixDBTable::LoadProcParams() {
    if (FAlreadyLoaded) return;
    // The clear procedure is looked up under the owner prefix alone, not in the package.
    for (int i = 0; i < piCount; ++i)
        LoadProc(i, i == piClear ? PrepareOwnerPrefix(DB_GET_OWNERPREFIX(), kProcs[i].Name)
                                 : PackageProcName(kProcs[i].Name));
    BindClearProcParams();
    // Loaded only once every count was found right: a failed check is made again at the next open.
    FAlreadyLoaded = true;
}

// --- opening and closing ---

void TBrixDBTable::DoBeforeOpen() {
    // The connection is checked before it is used, since SQLConnection() is dereferenced below.
    if (!SQLConnection()) throw Exception("DBConnection not initialized!");
    QualifyTableName();
    SetSQLQueryType();
    TControlsDisabled controls(this);
    // Whatever happens from here on, the query type that SetSQLQueryType put in place is reset
    // when DoBeforeOpen leaves.
    TScopeExit reset([this] { ResetSQLQueryType(); });
    SQLConnection()->Open();
    LoadProcParams();
    SetProvider(FDatasetProvider);
    TBrixDBSQLClientDataset::DoBeforeOpen();
    // OnCreateIndex is fired only after the base open steps have run.
    Fire(OnCreateIndex);
}

void TBrixDBTable::DoAfterOpen() {
    TBrixDBSQLClientDataset::DoAfterOpen();
    TControlsDisabled controls(this);
    SetNetState(dsNetBrowse);
    // A table opened for an append skips the read, since NetAppend inserts a new record right
    // after.
    if (!FOpenForAppend) NetRefresh();
}

void TBrixDBTable::DoAfterClose() {
    try {
        RollbackLock();
    } catch (...) {
    }
    // The session's rows leave the work table with the table (a session that ends without closing it
    // leaves them to the cleaning at the next session's start).
    TSQLConnection* c = SQLConnection();
    // Clearing runs a stored procedure, so it needs both the procedures and a live connection; its
    // errors are dropped so that the close still completes.
    if (FAlreadyLoaded && c && c->Connected()) {
        try {
            ClearTable();
        } catch (...) {
        }
    }
    // The procedures are prepared again at their next run.
    for (TSQLStoredProc* p : FSQLProcs)
        p->SetPrepared(false);
    SetNetState(dsNetInactive);
    TBrixDBSQLClientDataset::DoAfterClose();
}

void TBrixDBTable::DoAfterPost() {
    TBrixDBSQLClientDataset::DoAfterPost();
    // With MaxCachedChanges 20, the 20th change posted sends the whole log; 0 or less leaves the
    // log to NetPost.
    if (FMaxCachedChanges > 0 && ChangeCount() >= FMaxCachedChanges) NetUpdateRecord();
}

// --- state questions ---

bool TBrixDBTable::GetChanged() {
    // Makes the data links write their pending values into the record, so that Modified also
    // counts edits still in the controls.
    if (State() == dsEdit || State() == dsInsert) DataEvent(deUpdateRecord);
    return ChangeCount() > 0 || Modified();
}

bool TBrixDBTable::GetObjectChanged() const {
    return Modified();
}

std::int64_t TBrixDBTable::GetMasterRecord() const {
    return -1;
}

bool TBrixDBTable::IsEOF() const {
    // Navigation moves the view's dataset, so its ends are the ones that count once a view is set.
    return FCurrentViewDataset ? FCurrentViewDataset->Eof() : Eof();
}

bool TBrixDBTable::IsBOF() const {
    return FCurrentViewDataset ? FCurrentViewDataset->Bof() : Bof();
}

// --- the steps ---

void TBrixDBTable::ClearTable() {
    RunProc(piClear);
}

void TBrixDBTable::LockRecord(bool AlreadyLocked) {
    // AlreadyLocked skips the lock procedure (an append, whose new record has nothing on the
    // server to lock), but the transaction and the savepoint are always made.
    BEGIN_TRANSACTION(SQLConnection(), FTranz);
    try {
        if (!AlreadyLocked) {
            DoBeforeLockRecord();
            try {
                RunProc(piLock);
            } catch (const ESQLError& e) {
                // 55P03 is PostgreSQL's state for a lock that could not be obtained; any other
                // state is raised again unchanged, and the outer catch undoes the transaction
                // either way.
                if (e.SQLState() == "55P03") DatabaseError("Record Locked");
                throw;
            }
        }
        SQLConnection()->ExecuteDirect(QStringLiteral("savepoint ") + kLockSavepoint);
    } catch (...) {
        // A lock that fails leaves no transaction and gives its id back.
        ROLLBACK_TRANSACTION(SQLConnection(), FTranz);
        throw;
    }
    // Set only once the savepoint exists.
    FIsLocked = true;
}

void TBrixDBTable::UnlockRecord() {
    if (!FIsLocked) return;
    DoBeforeUnlockRecord();
    // The flag goes before the commit: if the commit raises, KeepEditAfterFailedPost finds no lock
    // and rolls back whatever is left.
    FIsLocked = false;
    COMMIT_TRANSACTION(SQLConnection(), FTranz);
}

void TBrixDBTable::RollbackLock() {
    // A TransactionID of 0 means no transaction is open, so only the flag needs clearing.
    if (FTranz.TransactionID == 0) {
        FIsLocked = false;
        return;
    }
    FIsLocked = false;
    TSQLConnection* c = SQLConnection();
    // Without a live transaction, for example after a lost session, only the transaction id is
    // given back.
    if (c && c->Connected() && c->InTransaction())
        ROLLBACK_TRANSACTION(c, FTranz);
    else {
        int id = static_cast<int>(FTranz.TransactionID);
        FREETRANSACTIONID(id);
        FTranz.TransactionID = 0;
    }
}

bool TBrixDBTable::RollbackToLock() {
    TSQLConnection* c = SQLConnection();
    // False tells the caller that no transaction is left to return to.
    if (!FIsLocked || !c || !c->Connected() || !c->InTransaction()) return false;
    try {
        c->ExecuteDirect(QStringLiteral("rollback to savepoint ") + kLockSavepoint);
    } catch (...) {
        return false;
    }
    return true;
}

void TBrixDBTable::ApplyLogKept() {
    if (!Active() || ChangeCount() == 0) return;
    std::vector<String> errors;
    // The log is not merged, so that after a later rollback to the savepoint it can be sent whole
    // again; any error is traced and the call raises.
    if (ApplyUpdatesUnmerged(0, &errors) > 0) {
        for (const String& e : errors)
            Trace("NetUpdateRecord: " + e);
        throw Exception("NetUpdateRecord error");
    }
}

void TBrixDBTable::NetUpdateRecord() {
    if (!Active()) return;
    CheckBrowseMode();
    if (ChangeCount() == 0) return;
    // Inside the lock every write-back starts again from the savepoint and sends the whole log,
    // which is kept.
    if (InLockTransaction()) {
        SQLConnection()->ExecuteDirect(QStringLiteral("rollback to savepoint ") + kLockSavepoint);
        ApplyLogKept();
    } else {
        std::vector<String> errors;
        // Outside a transaction the rows are written at once; any failure writes none of them.
        if (ApplyUpdatesUnmerged(0, &errors) > 0) throw Exception("NetUpdateRecord error");
        MergeChangeLog();
    }
    // The clone is refreshed so that it shows what was just written.
    if (Clone() && Clone()->Active()) Clone()->Refresh();
}

void TBrixDBTable::RefreshClientData() {
    if (!Active()) return;
    // Pending field edits and the change log are dropped before the work table is read again.
    if (State() == dsEdit || State() == dsInsert) Cancel();
    if (ChangeCount() > 0) CancelUpdates();
    Refresh();
}

void TBrixDBTable::RepeatIfSessionLost(const std::function<void()>& Step) {
    TSQLConnection* c = SQLConnection();
    // The transaction state is read before Step runs, since a lost session ends it.
    const bool inTransaction = c && c->InTransaction();
    try {
        Step();
    } catch (const ESQLError& e) {
        // Inside a transaction the lost session took the lock and the writes with it: that is the
        // caller's to handle.
        if (!e.ConnectionLost() || inTransaction) throw;
        // One retry only: a second failure propagates.
        Step();
    }
}

void TBrixDBTable::NetRefresh() {
    // The key is read before the hook, so the hook and the procedures see the same record.
    const std::int64_t key = GetMasterRecord();
    if (RemotePostRecord && OnRemoteRefreshRecord) OnRemoteRefreshRecord(this, key);
    Fire(BeforeNetRefresh);
    // Clearing and reading again are repeated together, so that a retry does not find the first
    // attempt's rows.
    RepeatIfSessionLost([this] {
        ClearTable();
        RunProc(piGoTo);
    });
    CheckNetActive();
    RefreshClientData();
    Fire(AfterNetRefresh);
}

void TBrixDBTable::CheckNetBrowseMode() {
    if (!NetEditing()) return;
    // A refused validation stops whoever wanted to leave the object (a move, an append).
    if (!NetPost()) throw EAbort("");
}

void TBrixDBTable::NetEdit() {
    CheckNetActive();
    Fire(BeforeNetEdit);
    // BeforeNetEdit is fired even when the table is already editing.
    if (NetEditing()) return;
    CheckNetBrowseMode();
    LockRecord(false);
    try {
        // Read again under the lock: an edit begun on rows read earlier would write back over what
        // another user posted since.
        NetRefresh();
        // The digest of the rows read under the lock, which Relock compares before a post that has
        // to lock again.
        FReadState = WorkTablesState();
        // A second savepoint is taken after the refresh: rolling back to the one LockRecord took
        // would undo the rows NetRefresh just wrote to the work table.
        SQLConnection()->ExecuteDirect(QStringLiteral("savepoint ") + kLockSavepoint);
        Edit();
    } catch (...) {
        RollbackLock();
        throw;
    }
    SetNetState(dsNetEdit);
    Fire(AfterNetEdit);
}

void TBrixDBTable::NewRecord() {
    RepeatIfSessionLost([this] {
        ClearTable();
        // The insert procedure runs outside any transaction; NetAppend locks afterwards.
        RunProc(piInsert);
    });
    RefreshClientData();
}

void TBrixDBTable::NetAppend() {
    Fire(BeforeNetAppend);
    CheckNetBrowseMode();
    if (!Active()) {
        // The flag makes DoAfterOpen skip its NetRefresh and is reset even if Open raises.
        TScopeExit reset([this] { FOpenForAppend = false; });
        FOpenForAppend = true;
        Open();
    }
    CheckNetActive();
    NewRecord();
    LockRecord(true);
    bool inserted = false;
    try {
        // Checked before Edit, since whether the table was empty decides how the edit began.
        inserted = IsEmpty();
        Edit();
    } catch (...) {
        RollbackLock();
        throw;
    }
    SetNetState(dsNetInsert);
    // An empty work table was entered by inserting, which ran OnNewRecord already.
    if (!inserted && OnNewRecord) OnNewRecord(this);
    Fire(AfterNetAppend);
}

void TBrixDBTable::PostRecord() {
    // The key is reset first, so a post whose key is not read back leaves 0.
    FLastRecId = 0;
    TSQLStoredProc* proc = FSQLProcs[piPost];
    BindPostProcParams();
    // With RemotePostRecord set, the handler posts and gives the key back.
    if (RemotePostRecord && OnRemotePostRecord) {
        std::int64_t key = 0;
        OnRemotePostRecord(this, proc, key);
        FLastRecId = key;
    } else {
        proc->ExecProc();
        FLastRecId = ParamKey(proc->Params()->Items(1));
    }
}

String TBrixDBTable::WorkTablesState() {
    // One digest per table, in one statement: each row as the server writes it, in a fixed order.
    String sql = "SELECT concat_ws('/'";
    // Example: a master and one detail build "SELECT concat_ws('/', (digest of the master),
    // (digest of the detail))"; an empty table gives the digest of "".
    for (const TBrixDBTable* t : ObjectTables()) {
        const std::vector<String> parts = brx::db::SplitSqlName(t->QualifiedTableName());
        if (parts.empty())
            DatabaseError(QStringLiteral("'%1' is not a valid name").arg(t->QualifiedTableName()));
        String name;
        for (const String& part : parts)
            name += (name.isEmpty() ? "" : ".") + brx::db::QuoteIdent(part);
        sql +=
            ", (SELECT md5(coalesce(string_agg(w::text, chr(10) ORDER BY w::text), '')) FROM " + name + " w)";
    }
    TSQLQuery q(nullptr);
    q.SetSQLConnection(SQLConnection());
    q.SQL()->SetText(sql + ')');
    q.Open();
    return q.Fields()->Fields(0)->AsString();
}

void TBrixDBTable::Relock(TBrixDBNetState Was) {
    // An insert skips the lock procedure, as in NetAppend.
    LockRecord(Was == dsNetInsert);
    try {
        ClearTable();
        if (Was == dsNetInsert) {
            RunProc(piInsert);
        } else {
            RunProc(piGoTo);
            // FReadState is the digest taken at NetEdit; any difference means the rows changed
            // since they were read.
            if (WorkTablesState() != FReadState)
                DatabaseError(
                    "Record changed by another user since it was read: the changes were not written "
                    "and are kept (cancel to read it again)");
        }
        // As in NetEdit, the savepoint comes after the rows are read again.
        SQLConnection()->ExecuteDirect(QStringLiteral("savepoint ") + kLockSavepoint);
    } catch (...) {
        RollbackLock();
        throw;
    }
}

void TBrixDBTable::KeepEditAfterFailedPost() {
    // Nothing of the object was written: the write-back goes back to the lock's savepoint and the table
    // stays in edit, with the user's changes still in the log and the object still locked (a lock given
    // up here would let another user post in between, and the next try would write over that). Only a
    // transaction that is gone takes the lock with it; the next try takes it again (Relock).
    if (!RollbackToLock()) {
        try {
            RollbackLock();
        } catch (...) {
        }
    }
    // A failed post may have left the dataset in browse; edit is brought back, and its errors are
    // dropped so that the first error is the one raised.
    if (State() == dsBrowse) {
        try {
            Edit();
        } catch (...) {
        }
    }
}

bool TBrixDBTable::NetPost() {
    Trace("begin");
    // A refused validation returns false and raises nothing.
    if (!ValidatePost()) return false;
    CheckNetActive();
    Fire(BeforeNetPost);
    if (!NetEditing()) DatabaseError("Database not in edit/insert mode");
    // Kept so that Relock knows whether to lock the record again or insert it again.
    const TBrixDBNetState was = FNetState;
    // At most two attempts: only the first one may continue.
    for (int attempt = 1;; ++attempt) {
        bool committing = false;
        try {
            // Before the details write anything: a lock that went is taken again and the object checked.
            if (!FIsLocked || !SQLConnection()->InTransaction()) {
                // The transaction went with a lost session: its lock is given up here and taken again.
                if (FIsLocked) RollbackLock();
                Relock(was);
            }
            Trace("DoBeforePostRecord");
            DoBeforePostRecord();
            {
                // FInsidePost is true only while CheckBrowseMode posts the pending record, and is
                // cleared even if that raises.
                TScopeExit inside([this] { FInsidePost = false; });
                FInsidePost = true;
                CheckBrowseMode();
            }
            Trace("NetUpdateRecord");
            NetUpdateRecord();
            Trace("PostRecord");
            PostRecord();
            Trace("UnlockRecord");
            committing = true;
            UnlockRecord();
            break;
        } catch (const ESQLError& e) {
            KeepEditAfterFailedPost();
            // A session found lost before the commit was sent wrote nothing: the post is made once more
            // on a new session. One lost at the commit is left to the user (it may have been written).
            if (e.ConnectionLost() && !committing && attempt == 1) continue;
            throw;
        } catch (...) {
            KeepEditAfterFailedPost();
            throw;
        }
    }
    // The log was sent unmerged inside the transaction; after the commit it is merged.
    MergeChangeLog();
    // The view may read through a connection of its own, which may have lost its session too.
    if (FView) RepeatIfSessionLost([this] { FView->RefreshCrtRecord(FLastRecId); });
    // Comes after the view refresh, which sets FLastRecId for the master's override to use.
    DoAfterViewRefreshed();
    SetNetState(dsNetBrowse);
    NetRefresh();
    Fire(AfterNetPost);
    Trace("end");
    return true;
}

void TBrixDBTable::NetCancel() {
    CheckNetActive();
    Fire(BeforeNetCancel);
    if (!NetEditing()) return;
    const TBrixDBNetState was = FNetState;
    // The master cancels its details here, before its own record.
    DoBeforeCancelRecord();
    Cancel();
    if (ChangeCount() > 0) CancelUpdates();
    // Rows already sent to the work table go with the transaction: a cancel never commits them.
    RollbackLock();
    SetNetState(dsNetBrowse);
    // Only an edited record is read again; a cancelled insert is not.
    if (was == dsNetEdit) NetRefresh();
    Fire(AfterNetCancel);
}

void TBrixDBTable::DeleteRecord() {
    // The master deletes its details here, before the record itself.
    DoBeforeDeleteRecord();
    try {
        RunProc(piDelete);
    } catch (const ESQLError& e) {
        if (e.SQLState() == "55P03") DatabaseError("Record Locked");
        throw;
    }
}

void TBrixDBTable::NetDelete() {
    CheckNetActive();
    Fire(BeforeNetDelete);
    // A table that holds the lock is editing and cannot delete.
    if (FIsLocked) DatabaseError("Record Locked");
    // Delete can run before any open, so the procedures are looked up here.
    LoadProcParams();
    // Read before the delete, to tell the view which record went.
    const std::int64_t key = GetMasterRecord();
    DeleteRecord();
    // The work table is cleared only while the table is open on the server side.
    if (FNetState != dsNetInactive) ClearTable();
    if (Active()) RefreshClientData();
    // The view forgets the object just deleted.
    if (FView) RepeatIfSessionLost([this, key] { FView->RefreshCrtRecord(key); });
    Fire(AfterNetDelete);
}

void TBrixDBTable::NetNext() {
    CheckNetBrowseMode();
    // Moves the view, then reads the record it now shows; without a view only the current record
    // is read again.
    if (FCurrentViewDataset) FCurrentViewDataset->Next();
    NetRefresh();
}

void TBrixDBTable::NetPrev() {
    CheckNetBrowseMode();
    if (FCurrentViewDataset) FCurrentViewDataset->Prior();
    NetRefresh();
}

void TBrixDBTable::NetFirst() {
    CheckNetBrowseMode();
    if (FCurrentViewDataset) FCurrentViewDataset->First();
    NetRefresh();
}

void TBrixDBTable::NetLast() {
    CheckNetBrowseMode();
    if (FCurrentViewDataset) FCurrentViewDataset->Last();
    NetRefresh();
}

// --- TBrixDBMasterTable ----------------------------------------------------------------------------------

TBrixDBMasterTable::TBrixDBMasterTable(TComponent* AOwner) : TBrixDBTable(AOwner) {}

TBrixDBMasterTable::~TBrixDBMasterTable() {
    try {
        RollbackLock();
    } catch (...) {
    }
    CloseOnDestroy();
    // The details keep no pointer to a master that is gone.
    for (TBrixDBDetailTable* d : FDetails)
        d->FMasterTable = nullptr;
}

void TBrixDBMasterTable::AddDetail(TBrixDBDetailTable* Detail) {
    // A detail is added at most once.
    if (std::find(FDetails.begin(), FDetails.end(), Detail) == FDetails.end()) FDetails.push_back(Detail);
}

void TBrixDBMasterTable::RemoveDetail(TBrixDBDetailTable* Detail) {
    std::erase(FDetails, Detail);
}

// Highest level first; equal levels keep their order.
void TBrixDBMasterTable::OrderDetails() {
    // Example: details at levels 2, 1, 2 are ordered 2, 2, 1.
    std::stable_sort(
        FDetails.begin(), FDetails.end(),
        [](const TBrixDBDetailTable* a, const TBrixDBDetailTable* b) { return a->Level() > b->Level(); });
}

bool TBrixDBMasterTable::ValidatePost() {
    bool canPost = true;
    // True unless the handler sets it to false.
    if (OnValidatePost) OnValidatePost(this, canPost);
    return canPost;
}

bool TBrixDBMasterTable::GetChanged() {
    // A new record counts as changed even before any field is edited.
    return TBrixDBTable::GetChanged() || FNetState == dsNetInsert;
}

bool TBrixDBMasterTable::GetObjectChanged() const {
    if (Modified()) return true;
    // Only the details' Modified flags count here, not their logs.
    return std::any_of(FDetails.begin(), FDetails.end(),
                       [](const TBrixDBDetailTable* d) { return d->GetObjectChanged(); });
}

bool TBrixDBMasterTable::GlobalChanged() {
    bool changed = GetChanged();
    // Every active detail is asked, without stopping at the first change, so that each one writes
    // its pending field values too.
    for (TBrixDBDetailTable* d : FDetails)
        if (d->Active() && d->GetChanged()) changed = true;
    return changed;
}

std::int64_t TBrixDBMasterTable::GetMasterRecord() const {
    // Example: a new record posted with key 57 while the view stays at 12 gives 57 here, until the
    // view moves to 13; then the posted key is dropped and 13 is returned.
    const std::int64_t viewKey = FView ? FView->NetViewCurrentKey() : 0;
    if (FPostedKey >= 0 && viewKey == FPostedViewKey) return FPostedKey;
    FPostedKey = -1;
    return viewKey;
}

void TBrixDBMasterTable::DoAfterViewRefreshed() {
    FPostedKey = -1;
    const std::int64_t viewKey = FView ? FView->NetViewCurrentKey() : 0;
    // Without this the table would read the view's current record again: another one, or none at all,
    // and the record just saved would seem lost.
    if (FView && FLastRecId > 0 && viewKey != FLastRecId) {
        FPostedKey = FLastRecId;
        FPostedViewKey = viewKey;
    }
}

void TBrixDBMasterTable::DoAfterOpen() {
    TControlsDisabled controls(this);
    // Ordered before the details are opened, so that deeper levels open, post and clear first.
    OrderDetails();
    for (TBrixDBDetailTable* d : FDetails) {
        d->SetPackageName(FPackageName);
        d->SetSQLConnection(SQLConnection());
        // Each detail skips its own read on open; they are filled when the master's NetRefresh
        // refreshes them all, after every one is open.
        TScopeExit reset([d] { d->FOpenForAppend = false; });
        d->FOpenForAppend = true;
        d->Open();
    }
    for (TBrixDBDetailTable* d : FDetails)
        d->DoAfterMasterOpened();
    TBrixDBTable::DoAfterOpen();
}

void TBrixDBMasterTable::DoBeforeClose() {
    TBrixDBTable::DoBeforeClose();
    // The details close before the master does.
    for (TBrixDBDetailTable* d : FDetails)
        d->Close();
}

void TBrixDBMasterTable::DoAfterRefresh() {
    TBrixDBTable::DoAfterRefresh();
    // The details read their work tables again together with the master.
    for (TBrixDBDetailTable* d : FDetails)
        if (d->Active()) d->RefreshClientData();
}

void TBrixDBMasterTable::ClearTable() {
    // With a name set, one package procedure clears every work table; otherwise each active detail
    // clears its own. The master's own table is cleared in both cases.
    if (!FClearTempsName.isEmpty()) {
        // On the table's own connection: the work tables are the session's own. The procedure is kept
        // while its name and connection stay, so that the server is asked for it once.
        const String name = PackageProcName(FClearTempsName);
        if (!FClearTemps) FClearTemps = new TSQLStoredProc(this);
        FClearTemps->SetSQLConnection(SQLConnection());
        FClearTemps->SetStoredProcName(name);
        FClearTemps->ExecProc();
    } else {
        for (TBrixDBDetailTable* d : FDetails)
            if (d->Active()) d->ClearTable();
    }
    TBrixDBTable::ClearTable();
}

void TBrixDBMasterTable::NetRefresh() {
    TBrixDBTable::NetRefresh();
    // The key comes from the master's first field after the read and goes to every active detail.
    const std::int64_t key = FieldCount() > 0 ? FieldKey(Fields()->Fields(0)) : 0;
    for (TBrixDBDetailTable* d : FDetails)
        if (d->Active()) d->MasterChanged(key);
}

void TBrixDBMasterTable::NetEdit() {
    const bool was = NetEditing();
    TBrixDBTable::NetEdit();
    // Only a master that was not editing puts its details into edit.
    if (was) return;
    for (TBrixDBDetailTable* d : FDetails)
        if (d->Active()) d->NetEdit();
}

void TBrixDBMasterTable::NetAppend() {
    TBrixDBTable::NetAppend();
    for (TBrixDBDetailTable* d : FDetails)
        d->FPKValue = 0;
}

void TBrixDBMasterTable::DoBeforePostRecord() {
    // While the flag is set, the details do not send their logs: the master's own NetUpdateRecord
    // sends all of them after the details post.
    TScopeExit reset([this] { FPostingDetails = false; });
    FPostingDetails = true;
    for (TBrixDBDetailTable* d : FDetails)
        if (d->Active()) d->NetPost();
}

void TBrixDBMasterTable::DoBeforeDeleteRecord() {
    for (TBrixDBDetailTable* d : FDetails)
        if (d->Active()) d->DeleteRecord();
}

void TBrixDBMasterTable::DoBeforeCancelRecord() {
    for (TBrixDBDetailTable* d : FDetails)
        if (d->Active()) d->NetCancel();
}

std::vector<const TBrixDBTable*> TBrixDBMasterTable::ObjectTables() const {
    // The master comes first, then the active details in their order; a digest compared in Relock
    // depends on this order.
    std::vector<const TBrixDBTable*> tables{this};
    for (const TBrixDBDetailTable* d : FDetails)
        if (d->Active()) tables.push_back(d);
    return tables;
}

void TBrixDBMasterTable::ApplyNetChanges() {
    // One rollback to the savepoint for all the tables, then every log is sent again: the details'
    // first, then the master's.
    SQLConnection()->ExecuteDirect(QStringLiteral("rollback to savepoint ") + kLockSavepoint);
    for (TBrixDBDetailTable* d : FDetails)
        if (d->Active()) {
            d->CheckBrowseMode();
            d->ApplyLogKept();
        }
    CheckBrowseMode();
    ApplyLogKept();
    if (Clone() && Clone()->Active()) Clone()->Refresh();
}

void TBrixDBMasterTable::NetUpdateRecord() {
    if (!Active()) return;
    // Without the lock the master writes its own log only, as a plain table does.
    if (!FIsLocked) return TBrixDBTable::NetUpdateRecord();
    ApplyNetChanges();
}

bool TBrixDBMasterTable::NetPost() {
    std::vector<TBrixDBNetState> states;
    // The states are saved before posting, so that a failed post can put them back.
    for (TBrixDBDetailTable* d : FDetails)
        states.push_back(d->FNetState);
    bool posted = false;
    try {
        posted = TBrixDBTable::NetPost();
    } catch (...) {
        // The details stay as editable as they were.
        for (std::size_t i = 0; i < FDetails.size(); ++i)
            if (FDetails[i]->Active()) FDetails[i]->SetNetState(states[i]);
        throw;
    }
    // A refused validation returns before the server text is reset.
    if (!posted) return false;
    ResetTextFromServer(TableName().mid(4), FieldCount() > 0 ? FieldKey(Fields()->Fields(0)) : 0);
    return true;
}

// The details' logs were written with the master's: they are merged and the details refreshed with it.
void TBrixDBMasterTable::NetMove(const std::function<void(TDataSet*)>& Move) {
    CheckNetBrowseMode();
    TScreen* screen = GetScreen();
    const TCursor saved = screen->Cursor();
    // The cursor is put back even if the move or the read raises.
    TScopeExit restore([&] { screen->SetCursor(saved); });
    screen->SetCursor(crSQLWait);
    if (FCurrentViewDataset) Move(FCurrentViewDataset);
    NetRefresh();
}

void TBrixDBMasterTable::NetNext() {
    NetMove([](TDataSet* d) { d->Next(); });
}

void TBrixDBMasterTable::NetPrev() {
    NetMove([](TDataSet* d) { d->Prior(); });
}

void TBrixDBMasterTable::NetFirst() {
    NetMove([](TDataSet* d) { d->First(); });
}

void TBrixDBMasterTable::NetLast() {
    NetMove([](TDataSet* d) { d->Last(); });
}

// --- TBrixDBDetailTable ----------------------------------------------------------------------------------

TBrixDBDetailTable::TBrixDBDetailTable(TComponent* AOwner) : TBrixDBTable(AOwner) {}

TBrixDBDetailTable::~TBrixDBDetailTable() {
    CloseOnDestroy();
    // The master no longer lists a detail that is gone.
    if (FMasterTable) FMasterTable->RemoveDetail(this);
}

void TBrixDBDetailTable::SetMasterTable(TBrixDBMasterTable* Value) {
    if (Value == FMasterTable) return;
    if (FMasterTable) {
        // Leaves the old master's list and notifications before joining the new master's.
        FMasterTable->RemoveDetail(this);
        FMasterTable->RemoveFreeNotification(this);
    }
    FMasterTable = Value;
    if (FMasterTable) {
        FMasterTable->AddDetail(this);
        FMasterTable->FreeNotification(this);
    }
}

void TBrixDBDetailTable::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixDBTable::Notification(AComponent, Operation);
    // Only the pointer is cleared: the master's list already lost this detail in its destructor.
    if (Operation == opRemove && AComponent == FMasterTable) FMasterTable = nullptr;
}

int TBrixDBDetailTable::Level() const {
    // A level set explicitly (anything but -1) wins; otherwise the level is one more than that of
    // the TBrixDBTable above through the master source, so a table at level 0 above gives 1.
    // Without one it stays -1.
    if (FLevel != -1) return FLevel;
    TDataSet* above = FMasterSource ? FMasterSource->DataSet() : nullptr;
    if (const auto* net = dynamic_cast<const TBrixDBTable*>(above)) return net->Level() + 1;
    return FLevel;
}

std::int64_t TBrixDBDetailTable::GetMasterRecord() const {
    // -1 while the master is missing, closed or has no fields.
    if (!FMasterTable || !FMasterTable->Active() || FMasterTable->FieldCount() == 0) return -1;
    return FieldKey(FMasterTable->Fields()->Fields(0));
}

void TBrixDBDetailTable::SetSQLQueryType() {
    // A detail opens through a select on its qualified name; DoBeforeOpen restores table mode
    // right after.
    FSQLTable->SetCommandType(ctQuery);
    FSQLTable->SetCommandText("select * from " + FQualifiedName);
}

void TBrixDBDetailTable::ResetSQLQueryType() {
    FSQLTable->SetCommandType(ctTable);
    FSQLTable->SetCommandText(FQualifiedName);
}

void TBrixDBDetailTable::LoadProcParams() {
    if (FAlreadyLoaded) return;
    // A detail runs only the clear procedure itself; the master runs all the others.
    LoadProc(piClear, PrepareOwnerPrefix(DB_GET_OWNERPREFIX(), kProcs[piClear].Name));
    BindClearProcParams();
    FAlreadyLoaded = true;
}

bool TBrixDBDetailTable::InLockTransaction() const {
    return FMasterTable && FMasterTable->IsLocked();
}

void TBrixDBDetailTable::NetUpdateRecord() {
    if (!Active()) return;
    // Without the master's lock a detail writes its log on its own.
    if (!InLockTransaction()) return TBrixDBTable::NetUpdateRecord();
    // The master sends every table's log at once; inside its post it does so after the details posted.
    if (FMasterTable->FPostingDetails) return;
    FMasterTable->ApplyNetChanges();
}

void TBrixDBDetailTable::NetEdit() {
    // The detail takes no lock of its own: only its state and its new-row counter change.
    FPKValue = 0;
    SetNetState(dsNetEdit);
}

bool TBrixDBDetailTable::NetPost() {
    CheckBrowseMode();
    // Renumbered after the pending row is posted, so that it is numbered too.
    Renumber();
    SetNetState(dsNetBrowse);
    // Inside the master's post this sends nothing; the master sends every log afterwards.
    NetUpdateRecord();
    return true;
}

void TBrixDBDetailTable::NetCancel() {
    Cancel();
    if (ChangeCount() > 0) CancelUpdates();
    SetNetState(dsNetBrowse);
}

void TBrixDBDetailTable::NetRefresh() {
    // The master's procedures fill the work table, so a detail only reads it again.
    RefreshClientData();
}

void TBrixDBDetailTable::MasterChanged(std::int64_t MasterKey) {
    if (OnMasterChange) OnMasterChange(this, MasterKey);
}

void TBrixDBDetailTable::CheckMasterEditing() const {
    // Edits in a detail need the master in net edit or insert, since the master holds the lock.
    if (!FMasterTable || !FMasterTable->NetEditing()) DatabaseError("Master table not in edit/insert mode!");
}

void TBrixDBDetailTable::DoBeforeInsert() {
    CheckMasterEditing();
    TBrixDBTable::DoBeforeInsert();
    SetNetState(dsNetInsert);
}

void TBrixDBDetailTable::DoBeforeEdit() {
    CheckMasterEditing();
    TBrixDBTable::DoBeforeEdit();
    SetNetState(dsNetEdit);
}

void TBrixDBDetailTable::FillNewRow(TDataSet* Table) {
    if (Table->FieldCount() == 0) return;
    // New rows get temporary negative keys: the first one -1, the next -2, until NetEdit,
    // NetAppend or a close resets the counter.
    --FPKValue;
    Table->Fields()->Fields(0)->SetAsString(KeyText(FPKValue));
    TDataSet* above = FMasterSource ? FMasterSource->DataSet() : nullptr;
    const String index = IndexFieldNames().section(';', 0, 0).trimmed();
    const String master = FMasterFields.section(';', 0, 0).trimmed();
    // Example: with IndexFieldNames "MASTER_ID;LINE" and master fields "ID", MASTER_ID takes the
    // key of the master source's ID; the link is skipped without an open master or either name.
    if (above && above->Active() && !index.isEmpty() && !master.isEmpty())
        Table->FieldByName(index)->SetAsString(KeyText(FieldKey(above->FieldByName(master))));
}

void TBrixDBDetailTable::DoOnNewRecord() {
    FillNewRow(this);
    TBrixDBTable::DoOnNewRecord();
}

void TBrixDBDetailTable::DoCloneAfterInsert(TBrixDBVirtualTable* Clone) {
    // A row inserted through the clone is filled the same way.
    FillNewRow(Clone);
}

void TBrixDBDetailTable::DoAfterClose() {
    FPKValue = 0;
    TBrixDBTable::DoAfterClose();
}

void TBrixDBDetailTable::Renumber() {
    const String target = AutoNumberingFieldName();
    // Nothing is done when both names are the same field, ignoring case, or when there are no
    // rows.
    if (target.toUpper() == AutoNumberingName.toUpper() || !Active() || IsEmpty()) return;
    TField* numberField = FindField(AutoNumberingName);
    TField* field = FindField(target);
    if (!numberField || !field) return;
    TControlsDisabled controls(this);
    const String indexName = IndexName();
    const String indexFields = IndexFieldNames();
    const TBookmark here = GetBookmark();
    TScopeExit restore([&] {
        if (!indexName.isEmpty())
            SetIndexName(indexName);
        else if (!indexFields.isEmpty())
            SetIndexFieldNames(indexFields);
        if (!here.IsEmpty() && BookmarkValid(here)) GotoBookmark(here);
    });
    // The index is dropped while looping, so that a posted row does not move under the loop; the
    // guard puts it back together with the bookmark.
    if (!indexName.isEmpty()) SetIndexName(String());
    if (!indexFields.isEmpty()) SetIndexFieldNames(String());
    for (First(); !Eof(); Next()) {
        const int number = numberField->AsInteger();
        // Only a row whose field is null or differs from its number is written: a number 3 sets a
        // null field to 3.
        if (!field->IsNull() && field->AsInteger() == number) continue;
        Edit();
        field->SetAsInteger(number);
        Post();
    }
}

// --- the questions --------------------------------------------------------------------------------------

bool TryNetPost(TBrixDBTable* Table) {
    auto* master = dynamic_cast<TBrixDBMasterTable*>(Table);
    // Only a master table can be asked; anything else gives false.
    if (!master) return false;
    if (!master->GlobalChanged()) return true;
    const Word answer =
        MultiLangMsgDlg(MLCtrl32()->mlObiectulAFostModificatScriemModificarileInBazaDeDate->Text(), String(),
                        MsgDlgConfirmation, taCenter, TMsgDlgButtons{mbYes, mbNo, mbCancel}, mbYes, 0);
    // Yes posts, No cancels and returns true, and any other answer returns false with the table
    // left as it is.
    if (answer == mrYes) return master->NetPost();
    if (answer == mrNo) {
        master->NetCancel();
        return true;
    }
    return false;
}

bool TryNetCancel(TBrixDBTable* Table) {
    auto* master = dynamic_cast<TBrixDBMasterTable*>(Table);
    if (!master) return false;
    if (master->GlobalChanged()) {
        bool yes = true;
        // The skip flag covers one call only and is cleared as it is used.
        if (master->SkipCancelMess)
            master->SkipCancelMess = false;
        else
            yes = MultiLangMsgDlg(MLCtrl32()->mlObiectulAFostModificatRenuntiLaModificarileFacute->Text(),
                                  String(), MsgDlgConfirmation, taCenter, TMsgDlgButtons{mbYes, mbNo}, mbYes,
                                  0) == mrYes;
        if (!yes) return false;
    }
    // Reached when there is nothing changed to ask about, or on a yes.
    master->NetCancel();
    return true;
}

namespace {
[[maybe_unused]] const bool Registered = [] {
    // Registers the published properties under their names while the program initialises.
    RegisterClassInfo<TBrixDBSQLClientDataset, TBrixDBVirtualTable>("TBrixDBSQLClientDataset")
        .RefProp("SQLConnection", &TBrixDBSQLClientDataset::SQLConnection,
                 &TBrixDBSQLClientDataset::SetSQLConnection)
        .Prop("TableName", &TBrixDBSQLClientDataset::TableName, &TBrixDBSQLClientDataset::SetTableName);
    RegisterClassInfo<TBrixDBTable, TBrixDBSQLClientDataset>("TBrixDBTable")
        .Prop("ModuleOpen", &TBrixDBTable::ModuleOpen, &TBrixDBTable::SetModuleOpen)
        .Prop("Level", &TBrixDBTable::Level, &TBrixDBTable::SetLevel)
        .Prop("TableID", &TBrixDBTable::TableID, &TBrixDBTable::SetTableID)
        .Prop("MaxCachedChanges", &TBrixDBTable::MaxCachedChanges, &TBrixDBTable::SetMaxCachedChanges);
    RegisterClassInfo<TBrixDBMasterTable, TBrixDBTable>("TBrixDBMasterTable");
    RegisterClassInfo<TBrixDBDetailTable, TBrixDBTable>("TBrixDBDetailTable")
        .RefProp("MasterTable", &TBrixDBDetailTable::MasterTable, &TBrixDBDetailTable::SetMasterTable);
    return true;
}();
} // namespace

namespace {

// The "BEdit" button on one of Form's toolbars.
TControl* EditButtonOf(TCustomForm* Form) {
    if (!Form) return nullptr;
    // The first control named "BEdit" that has a TBrixToolbar among its parents.
    for (int i = 0; i < Form->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(Form->Components(i)); c && c->Name() == "BEdit")
            for (TWinControl* p = c->Parent(); p; p = p->Parent())
                if (dynamic_cast<TBrixToolbar*>(p)) return c;
    return nullptr;
}

bool Editing(const TDataSet* DataSet) {
    return DataSet && (DataSet->State() == dsEdit || DataSet->State() == dsInsert);
}

bool EditOrTell(TControl* Control, TDataSet* DataSet, const std::function<bool()>& Edit) {
    try {
        // A detail is put into edit directly; every other dataset goes through the caller's Edit.
        if (auto* detail = dynamic_cast<TBrixDBDetailTable*>(DataSet)) {
            if (!Editing(detail)) detail->Edit();
            return Editing(detail);
        }
        return Edit();
    } catch (const Exception& e) {
        // A refused edit is shown as a timed hint at the form's edit button, with the error's
        // text; without such a button nothing is shown.
        if (TControl* button = EditButtonOf(Control ? GetParentForm(Control) : Screen->ActiveForm())) {
            ShowTimeMessage(5, button, button->ClientToScreen(TPoint(0, 0)), 7);
            if (TimeMessageForm) {
                TimeMessageForm->SetHint(e.Message());
                TimeMessageForm->SetShowHint(true);
            }
        }
        return false;
    }
}

} // namespace

bool TryEdit(TFieldDataLink* Link) {
    if (!Link) return false;
    // The control comes from the data link and the edit from the link itself.
    return EditOrTell(dynamic_cast<TControl*>(Link->Control()), Link->DataSet(),
                      [Link] { return Link->Edit(); });
}

bool TryEdit(TControl* Control, TDataSource* Source) {
    if (!Source) return false;
    // Success means the source's dataset is in edit or insert after the call.
    return EditOrTell(Control, Source->DataSet(), [Source] {
        Source->Edit();
        return Editing(Source->DataSet());
    });
}
