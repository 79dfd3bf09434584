#pragma once
// Net-edited tables: a client dataset over a work table on the server, filled, locked, emptied and
// written back by the stored procedures of the object's package. The user's changes go into the change
// log, then into the work table (inside the lock's transaction), and NetPost makes them permanent with
// SP_POSTRECORDS before the transaction commits. A master table holds the object; detail tables hold its
// lines, level under level.
#include "data/BrixDBModule.h"
#include "data/BrixDBVirtualTable.h"

#include <cstdint>
#include <functional>
#include <vector>

class TDataSource;
class TControl;
class TFieldDataLink;

// The editing state of a net table; "editing" is dsNetInsert or dsNetEdit.
enum class TBrixDBNetState { dsNetInsert, dsNetEdit, dsNetBrowse, dsNetInactive };
using enum TBrixDBNetState;

enum class TBrixDBEditOperation { eoAdd, eoAddChild, eoView, eoEdit, eoDelete };
using enum TBrixDBEditOperation;
using TBrixDBEditMode = TSet<TBrixDBEditOperation>;

// What a data view link offers the net tables: the object it stands on and its rows. The data view link
// implements it; SetCurrentView takes nothing else.
class IBrixDBNetView {
public:
    // The dataset whose rows the moves walk (nullptr: none).
    virtual TDataSet* NetViewDataSet() const = 0;
    // The key of the object under the view's cursor (0: none).
    virtual std::int64_t NetViewCurrentKey() const = 0;
    // The package named by the view's description.
    virtual String NetViewPackageName() const = 0;
    // The row of Key is read again (a key no longer on the server leaves the view).
    virtual void RefreshCrtRecord(std::int64_t Key) = 0;

protected:
    ~IBrixDBNetView() = default;
};

// A client dataset over one table through an SQL dataset and a provider of its own.
class TBrixDBSQLClientDataset : public TBrixDBVirtualTable {
public:
    explicit TBrixDBSQLClientDataset(TComponent* AOwner);
    ~TBrixDBSQLClientDataset() override;

    TSQLConnection* SQLConnection() const { return FSQLTable->SQLConnection(); }
    void SetSQLConnection(TSQLConnection* Value) { FSQLTable->SetSQLConnection(Value); }
    // The work table; the command text is the name qualified with the schema owner.
    const String& TableName() const { return FTableName; }
    void SetTableName(const String& Value);
    // The name with the owner, what the clear procedure gets.
    const String& QualifiedTableName() const { return FQualifiedName; }
    TSQLDataSet* SQLTable() const { return FSQLTable; }
    TDataSetProvider* DatasetProvider() const { return FDatasetProvider; }

protected:
    // The owner may be known only now: the command text is qualified again.
    void QualifyTableName();

    TSQLDataSet* FSQLTable;
    TDataSetProvider* FDatasetProvider;
    String FTableName;
    String FQualifiedName;
};

class TBrixDBTable;
using TBrixDBTableEvent = std::function<void(TBrixDBTable* Table)>;
using TBrixDBNetStateChangeEvent =
    std::function<void(TBrixDBTable* Sender, TBrixDBNetState OldState, TBrixDBNetState NewState)>;
using TBrixDBRemotePostEvent =
    std::function<void(TBrixDBTable* Table, TSQLStoredProc* Proc, std::int64_t& NewKey)>;
using TBrixDBRemoteRefreshEvent = std::function<void(TBrixDBTable* Table, std::int64_t Key)>;

class TBrixDBTable : public TBrixDBSQLClientDataset, public IBrixModuleTable {
public:
    // The key read from a field (64-bit, any numeric field kind).
    static std::int64_t FieldKey(const TField* Field);
    // The package procedures, by index.
    enum TProcIndex { piGoTo, piClear, piLock, piDelete, piInsert, piPost, piCount };
    static const char* ProcName(int Index);
    static int ProcParamCount(int Index);

    explicit TBrixDBTable(TComponent* AOwner);
    ~TBrixDBTable() override;

    // --- the hooks and steps, in their order ---
    virtual void SetSQLQueryType() = 0;
    virtual void ResetSQLQueryType() = 0;
    virtual void BindGoToProcParams();
    virtual void BindClearProcParams();
    virtual void BindLockProcParams();
    virtual void BindInsertProcParams();
    virtual void BindDeleteProcParams();
    virtual void BindPostProcParams();
    virtual bool GetChanged();
    virtual bool GetObjectChanged() const;
    virtual std::int64_t GetMasterRecord() const;
    // Called once a post went through and the view was told of it.
    virtual void DoAfterViewRefreshed() {}
    virtual void DoBeforePostRecord() {}
    virtual void DoBeforeDeleteRecord() {}
    virtual void DoBeforeCancelRecord() {}
    virtual void DoBeforeLockRecord() {}
    virtual void DoBeforeUnlockRecord() {}
    virtual void CheckNetBrowseMode();
    virtual void NetUpdateRecord();
    virtual void DoAfterMasterOpened() {}
    virtual void LoadProcParams();
    virtual void ClearTable();
    virtual void NetEdit();
    // False when the post was refused by validation (nothing changed); raises when it failed, leaving the
    // table in edit with the user's changes.
    virtual bool NetPost();
    virtual void NetDelete();
    virtual void NetCancel();
    virtual void NetAppend();
    virtual void NetNext();
    virtual void NetPrev();
    virtual void NetFirst();
    virtual void NetLast();
    virtual void NetRefresh();
    virtual void LockRecord(bool AlreadyLocked);
    virtual void UnlockRecord();
    virtual void DeleteRecord();
    virtual void PostRecord();
    virtual void NewRecord();
    virtual bool IsEOF() const;
    virtual bool IsBOF() const;

    // --- properties ---
    TBrixDBEditMode EditMode() const { return FEditMode; }
    void SetEditMode(TBrixDBEditMode Value) { FEditMode = Value; }
    bool ModuleOpen() const override { return FModuleOpen; }
    void SetModuleOpen(bool Value) { FModuleOpen = Value; }
    void SetModuleActive(bool Value) override { SetActive(Value); }
    TBrixDBNetState NetState() const { return FNetState; }
    bool NetEditing() const { return FNetState == dsNetInsert || FNetState == dsNetEdit; }
    virtual int Level() const { return FLevel; }
    void SetLevel(int Value) { FLevel = Value; }
    int TableID() const { return FTableID; }
    void SetTableID(int Value) { FTableID = Value; }
    int MaxCachedChanges() const { return FMaxCachedChanges; }
    void SetMaxCachedChanges(int Value) { FMaxCachedChanges = Value; }
    const String& PackageName() const { return FPackageName; }
    void SetPackageName(const String& Value);
    bool IsLocked() const { return FIsLocked; }
    bool AlreadyLoaded() const { return FAlreadyLoaded; }
    bool InsidePost() const { return FInsidePost; }
    std::int64_t LastRecId() const { return FLastRecId; }
    const TTransactionDesc& Tranz() const { return FTranz; }
    bool ObjectChanged() const { return GetObjectChanged(); }
    std::int64_t MasterRecord() const { return GetMasterRecord(); }
    TSQLStoredProc* SQLProcs(int Index) const;
    // The view must offer IBrixDBNetView ("Dataset is not a TBrixDBDataViewProps!"); the package name
    // comes from it.
    void SetCurrentView(TComponent* View);
    TComponent* CurrentView() const { return FCurrentView; }
    TDataSet* CurrentViewDataset() const { return FCurrentViewDataset; }
    // Lets OnRemotePostRecord and OnRemoteRefreshRecord take part in posting and refreshing.
    bool RemotePostRecord = false;

    TBrixDBTableEvent OnCreateIndex;
    TBrixDBNetStateChangeEvent OnNetStateChange;
    TBrixDBTableEvent BeforeNetRefresh, AfterNetRefresh, BeforeNetEdit, AfterNetEdit, BeforeNetPost,
        AfterNetPost;
    TBrixDBTableEvent BeforeNetDelete, AfterNetDelete, BeforeNetCancel, AfterNetCancel, BeforeNetAppend,
        AfterNetAppend;
    TBrixDBRemotePostEvent OnRemotePostRecord;
    TBrixDBRemoteRefreshEvent OnRemoteRefreshRecord;

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoAfterClose() override;
    void DoAfterPost() override;

    void SetNetState(TBrixDBNetState Value);
    // "NetDatasetClosed" for an open table that is not net-open.
    void CheckNetActive() const;
    // Binds and runs one of the procedures.
    void RunProc(int Index);
    // Names, connects and checks one procedure against its count.
    void LoadProc(int Index, const String& CalledName);
    // The qualified name of a package procedure.
    String PackageProcName(const String& Name) const;
    // Ends the lock's transaction without keeping anything (a failed lock, a cancel).
    void RollbackLock();
    // Undoes what a failed post wrote and keeps the lock; false when the transaction is gone (a failed
    // commit, a lost connection).
    bool RollbackToLock();
    // Whether this table's writes run inside an open lock transaction.
    virtual bool InLockTransaction() const { return FIsLocked; }
    // The tables whose work-table rows make up the object (a master adds its open details).
    virtual std::vector<const TBrixDBTable*> ObjectTables() const { return {this}; }
    // A digest of the object's rows in the work tables as the server has them now.
    String WorkTablesState();
    // Takes the lock again for a post whose lock went (a failed commit, a lost connection) and fills the
    // work tables anew; an object changed since it was read is refused (the lock is given up, the changes
    // stay).
    void Relock(TBrixDBNetState Was);
    // After a failed post: back to the lock's savepoint when the transaction still stands, else the lock
    // is given up; the table stays in edit.
    void KeepEditAfterFailedPost();
    // Sends the whole change log to the work table, keeping the log (merged once the transaction commits).
    void ApplyLogKept();
    // The client data again from the work table (the log is dropped first).
    void RefreshClientData();
    // Runs Step, and once more on a new session when it found its session lost outside a lock
    // transaction: for steps that only read, or empty and fill the work tables anew.
    void RepeatIfSessionLost(const std::function<void()>& Step);
    // The master asks its validation; false stops the post.
    virtual bool ValidatePost() { return true; }
    static std::int64_t ParamKey(const TParam* Param);

    void Fire(const TBrixDBTableEvent& Event) {
        if (Event) Event(this);
    }

    TBrixDBEditMode FEditMode;
    bool FModuleOpen = false;
    TComponent* FCurrentView = nullptr;
    IBrixDBNetView* FView = nullptr;
    TDataSet* FCurrentViewDataset = nullptr;
    TTransactionDesc FTranz;
    int FTableID = 0;
    bool FIsLocked = false;
    TBrixDBNetState FNetState = dsNetInactive;
    int FLevel = -1;
    String FPackageName;
    bool FAlreadyLoaded = false;
    bool FInsidePost = false;
    std::int64_t FLastRecId = 0;
    int FMaxCachedChanges = 0;
    bool FOpenForAppend = false;
    // WorkTablesState when the object was read under the lock.
    String FReadState;
    TSQLStoredProc* FSQLProcs[piCount] = {};

    void Notification(TComponent* AComponent, TOperation Operation) override;
};

class TBrixDBDetailTable;
using TBrixDBValidatePostEvent = std::function<void(TBrixDBTable* Table, bool& CanPost)>;

class TBrixDBMasterTable : public TBrixDBTable {
public:
    explicit TBrixDBMasterTable(TComponent* AOwner);
    ~TBrixDBMasterTable() override;

    void SetSQLQueryType() override {}
    void ResetSQLQueryType() override {}
    bool GetChanged() override;
    bool GetObjectChanged() const override;
    std::int64_t GetMasterRecord() const override;
    void DoBeforePostRecord() override;
    void DoBeforeDeleteRecord() override;
    void DoBeforeCancelRecord() override;
    void NetUpdateRecord() override;
    void ClearTable() override;
    void NetEdit() override;
    bool NetPost() override;
    void NetAppend() override;
    void NetNext() override;
    void NetPrev() override;
    void NetFirst() override;
    void NetLast() override;
    void NetRefresh() override;

    // The details, in level order once the master opened (highest level first).
    int DetailCount() const { return static_cast<int>(FDetails.size()); }
    TBrixDBDetailTable* Detail(int Index) const { return FDetails.at(static_cast<std::size_t>(Index)); }
    bool GlobalChanged();
    TBrixDBValidatePostEvent OnValidatePost;
    // One package procedure that empties every detail work table (empty: each detail empties its own).
    const String& ClearTempsName() const { return FClearTempsName; }
    void SetClearTempsName(const String& Value) { FClearTempsName = Value; }
    bool SkipCancelMess = false;

    // Every change of this object (details first) into the work tables, from the lock's savepoint.
    void ApplyNetChanges();

protected:
    std::vector<const TBrixDBTable*> ObjectTables() const override;
    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void DoAfterRefresh() override;
    bool ValidatePost() override;

private:
    friend class TBrixDBDetailTable;
    void AddDetail(TBrixDBDetailTable* Detail);
    void RemoveDetail(TBrixDBDetailTable* Detail);
    void OrderDetails();
    // Moves the view's cursor by Move, then shows that object.
    void NetMove(const std::function<void(TDataSet*)>& Move);

    void DoAfterViewRefreshed() override;

    std::vector<TBrixDBDetailTable*> FDetails;
    // A record posted where its view cannot show it (one its filter leaves out) stays the shown and edited
    // one until the view moves: its key, and the view's key it is kept for (-1: none kept).
    mutable std::int64_t FPostedKey = -1;
    mutable std::int64_t FPostedViewKey = 0;
    String FClearTempsName;
    TSQLStoredProc* FClearTemps = nullptr;
    // While the details post inside the master's post, their writes wait for the master's.
    bool FPostingDetails = false;
};

using TBrixDBMasterChangeEvent = std::function<void(TBrixDBDetailTable* Table, std::int64_t MasterKey)>;

class TBrixDBDetailTable : public TBrixDBTable {
public:
    explicit TBrixDBDetailTable(TComponent* AOwner);
    ~TBrixDBDetailTable() override;

    TBrixDBMasterTable* MasterTable() const { return FMasterTable; }
    virtual void SetMasterTable(TBrixDBMasterTable* Value);
    // The table above this one (the master, or a detail of a lower level) and the field of it that a new
    // row's index field (the first of IndexFieldNames) takes.
    TDataSource* MasterSource() const { return FMasterSource; }
    void SetMasterSource(TDataSource* Value) { FMasterSource = Value; }
    const String& MasterFields() const { return FMasterFields; }
    void SetMasterFields(const String& Value) { FMasterFields = Value; }
    // -1: the level of the net table above it + 1.
    int Level() const override;
    // The last temporary key handed out (0, then -1, -2, ...).
    std::int64_t NextPKValue() const { return FPKValue; }
    TBrixDBMasterChangeEvent OnMasterChange;

    void SetSQLQueryType() override;
    void ResetSQLQueryType() override;
    std::int64_t GetMasterRecord() const override;
    void LoadProcParams() override;
    void NetUpdateRecord() override;
    void NetEdit() override;
    bool NetPost() override;
    void NetCancel() override;
    void NetAppend() override {}
    void NetDelete() override {}
    void NetNext() override {}
    void NetPrev() override {}
    void NetFirst() override {}
    void NetLast() override {}
    void NetRefresh() override;
    void LockRecord(bool) override {}
    void UnlockRecord() override {}
    void DeleteRecord() override {}
    void PostRecord() override { DoBeforePostRecord(); }
    void NewRecord() override {}
    void MasterChanged(std::int64_t MasterKey);
    void DoCloneAfterInsert(TBrixDBVirtualTable* Clone) override;

protected:
    void DoBeforeInsert() override;
    void DoBeforeEdit() override;
    void DoOnNewRecord() override;
    void DoAfterClose() override;
    bool InLockTransaction() const override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TBrixDBMasterTable;
    void CheckMasterEditing() const;
    // The temporary key and the master's field into the new row of Table (this one or its clone).
    void FillNewRow(TDataSet* Table);
    // Each row's numbering field := its row number.
    void Renumber();

    TBrixDBMasterTable* FMasterTable = nullptr;
    TDataSource* FMasterSource = nullptr;
    String FMasterFields;
    std::int64_t FPKValue = 0;
    int FAutoNumberingLastValue = 0;
    int FAutoNumberingDeletedValue = 0;
};

// Asks whether to write a changed object ("Obiectul a fost modificat !#Scriem modificarile in baza de
// date ?"): Yes posts, No cancels, Cancel keeps editing. True when the object was posted, cancelled or
// unchanged; false for anything but a master, for Cancel, and when validation refused the post.
bool TryNetPost(TBrixDBTable* Table);
// Asks whether to drop a changed object's changes; true when the object was cancelled.
bool TryNetCancel(TBrixDBTable* Table);

class TFieldDataLink;
class TControl;
// Puts the record under a field link, or under a control's data source, into edit: a detail table through
// its own Edit, any other through the link or source. When that fails, the timed stop notice shows at the
// "BEdit" button of the form's toolbars, carrying the error text as its hint. Answers whether the record is
// being edited.
bool TryEdit(TFieldDataLink* Link);
bool TryEdit(TControl* Control, TDataSource* Source);
