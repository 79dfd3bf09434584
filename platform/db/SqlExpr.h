#pragma once
// The SQL driver interface: a connection with its parameters, driver options and transactions, parameters
// of statements, datasets over SQL (query, command, table) and stored procedures. The driver under it is
// PostgreSQL's libpq; every value goes to the server as a bound parameter, never inside the SQL text.
#include "platform/db/DB.h"
#include "platform/os/StringList.h"

#include <memory>
#include <vector>

class TCustomSQLDataSet;

// A failure reported by the server or the client library; SQLState is the server's five-character code
// ("55P03" for a lock not available), empty when the client library failed on its own.
class ESQLError : public EDatabaseError {
public:
    ESQLError(const String& Message, const String& SqlState = String())
        : EDatabaseError(Message), FSqlState(SqlState) {}
    const char* ClassName() const override { return "ESQLError"; }
    const String& SQLState() const { return FSqlState; }
    // The session was lost (SQLSTATE 08006, connection failure): the next call connects again.
    bool ConnectionLost() const { return FSqlState == LostState; }
    static constexpr const char* LostState = "08006";

private:
    String FSqlState;
};

// --- parameters ------------------------------------------------------------------------------------------

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
using enum TParamType;

class TParam {
public:
    TParam(const String& Name, TFieldType DataType = ftUnknown, TParamType ParamType = ptInput)
        : FName(Name), FDataType(DataType), FParamType(ParamType) {}

    const String& Name() const { return FName; }
    void SetName(const String& Value) { FName = Value; }
    // ftUnknown: the type follows the value.
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType Value) { FDataType = Value; }
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType Value) { FParamType = Value; }

    bool IsNull() const { return FValue.IsNull() || FValue.IsEmpty(); }
    void Clear() { FValue = Null; }
    const Variant& Value() const { return FValue; }
    void SetValue(const Variant& Value) { FValue = Value; }
    String AsString() const { return VarToStr(FValue); }
    void SetAsString(const String& Value);
    // An exact decimal's text reads with "." as the point whatever the locale; AsInteger cuts toward zero.
    int AsInteger() const;
    void SetAsInteger(int Value);
    double AsFloat() const;
    void SetAsFloat(double Value);
    bool AsBoolean() const { return FValue.AsBoolean(); }
    void SetAsBoolean(bool Value);
    TDateTime AsDateTime() const { return FValue.AsDateTime(); }
    void SetAsDateTime(TDateTime Value);
    // An exact decimal as text with "." as the point ("12345678901234567.89"); it reaches the server as
    // that text.
    String AsBCDText() const;
    void SetAsBCDText(const String& Value);
    TBytes AsBytes() const { return FValue.AsBytes(); }
    void SetAsBytes(const TBytes& Value);
    // Takes the field's type and value (exact decimals as their text).
    void AssignField(const TField* Field);

private:
    String FName;
    TFieldType FDataType;
    TParamType FParamType;
    Variant FValue = Null;
};

class TParams {
public:
    TParams() = default;
    TParams(const TParams&) = delete;
    TParams& operator=(const TParams&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    // An index outside 0..Count-1 raises EListError.
    TParam* Items(int Index) const;
    TParam* operator[](int Index) const { return Items(Index); }
    TParam* CreateParam(TFieldType DataType, const String& Name, TParamType ParamType);
    // Without regard to case; nullptr when absent.
    TParam* FindParam(const String& Name) const;
    // Raises "Parameter 'X' not found".
    TParam* ParamByName(const String& Name) const;
    void Clear() { FItems.clear(); }
    // Makes the list hold exactly these names, in this order, keeping the type and value of a name that
    // was there before.
    void Reconcile(const std::vector<String>& Names);

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};

namespace brx::db {
// Rewrites ":name" parameters into the server's "$1", "$2", ... in order of first appearance (a name used
// twice is one parameter); Names receives the names in that order. Quoted texts and identifiers, dollar-
// quoted bodies, comments, "::" casts and ":=" are left as they are. A name starts with a letter or "_".
String TranslateParams(const String& SQL, std::vector<String>& Names);
} // namespace brx::db

// --- connection ------------------------------------------------------------------------------------------

// The numbered driver options a connection passes to its driver.
enum class TSQLConnectionOption : int {
    eConnLongStrings = 101,   // boolean: text columns without a length are strings, not memos
    eConnEnableBCD = 102,     // boolean: NUMERIC columns are exact decimals (else floats); on by default
    eConnTrimFixedChar = 103, // boolean: trailing blanks of fixed-length CHAR values are cut
    eConnInternalName = 201,  // text: the name the server shows for the session
    eConnUseQuoteChar = 202,  // boolean: names the driver writes into SQL are quoted as given
    eConnCharLength = 203,    // integer: bytes per character of the client character set
    eConnCharset = 204,       // text: the client character set
    eConnFetchAll = 301,      // boolean: rows are fetched all at once
    eConnPrepared = 302       // boolean: statements are prepared once and run again by their plan
};
using enum TSQLConnectionOption;

enum class TTransIsolationLevel { xilREADCOMMITTED, xilREPEATABLEREAD, xilDIRTYREAD, xilCUSTOM };
using enum TTransIsolationLevel;

struct TTransactionDesc {
    std::uint32_t TransactionID = 0;
    std::uint32_t GlobalID = 0;
    TTransIsolationLevel IsolationLevel = xilREADCOMMITTED;
    std::uint32_t CustomIsolation = 0;
};

namespace brx::db {
class TPgConnection;
class TPgResult;
} // namespace brx::db

class TSQLConnection : public TComponent {
public:
    explicit TSQLConnection(TComponent* AOwner);
    ~TSQLConnection() override;

    // "HostName" (a host, or the folder of the server's Unix socket), "Port", "Database" (a name, or a
    // connection string or URI that libpq expands: "service=name", "postgresql://host/db?sslmode=require"),
    // "User_Name", "Password", and any of libpq's keywords by its name ("sslmode", "keepalives_idle", ...).
    // What is not set comes from the environment (PGOPTIONS, PGCONNECT_TIMEOUT, PGAPPNAME, ...) as libpq
    // takes it. The driver options travel separately (SetOption).
    TStringList* Params() const { return FParams.get(); }
    const String& ConnectionName() const { return FConnectionName; }
    void SetConnectionName(const String& Value) { FConnectionName = Value; }
    const String& DriverName() const { return FDriverName; }
    void SetDriverName(const String& Value) { FDriverName = Value; }
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }

    // False as well once a failed call found the session lost; the next call connects again (the open
    // datasets stay as they are; a transaction that was open is gone).
    bool Connected() const;
    void SetConnected(bool Value);
    void Open() { SetConnected(true); }
    // Closes the datasets on the connection first; an open transaction is rolled back by the server.
    void Close() { SetConnected(false); }

    // Options may be set before or after connecting; they apply to what runs afterwards (InternalName
    // and Charset also to a session already open).
    void SetOption(TSQLConnectionOption Option, const Variant& Value);
    Variant GetOption(TSQLConnectionOption Option) const;
    bool BoolOption(TSQLConnectionOption Option) const;

    // One transaction at a time: starting a second raises; Commit and Rollback must name the open one.
    // A start that fails leaves no transaction (its id may be used again).
    void StartTransaction(const TTransactionDesc& TD);
    void Commit(const TTransactionDesc& TD);
    void Rollback(const TTransactionDesc& TD);
    bool InTransaction() const { return FTransactionOpen; }
    bool TransactionsSupported() const { return true; }
    bool MultipleTransactionsSupported() const { return false; }

    // Runs one statement with its ":name" parameters bound from Params (nullptr: none) and answers the
    // rows it affected.
    int Execute(const String& SQL, const TParams* Params);
    int ExecuteDirect(const String& SQL) { return Execute(SQL, nullptr); }

    TNotifyEvent AfterConnect, BeforeDisconnect;

    // The driver's session, for the datasets; a lost one is made again first. Raises when not connected.
    brx::db::TPgConnection& Session();
    // The bound on waiting for a lock that a session gets unless the user or the server's settings give
    // one (lock_timeout).
    static constexpr const char* DefaultLockTimeout = "10s";

protected:
    // Opens the session; a descendant may set driver options first and then call this.
    virtual void DoConnect();

private:
    friend class TCustomSQLDataSet;
    void DoDisconnect();
    // The settings the session needs whatever the user's (dates, floats, zone) and the bounds it gets
    // unless the user set them.
    void ApplySessionSettings();
    // Forgets a session found lost and connects again.
    void Reconnect();

    std::unique_ptr<TStringList> FParams;
    String FConnectionName;
    String FDriverName = "PostgreSQL";
    bool FLoginPrompt = false;
    std::unique_ptr<brx::db::TPgConnection> FSession;
    std::vector<std::pair<TSQLConnectionOption, Variant>> FOptions;
    bool FTransactionOpen = false;
    std::uint32_t FTransactionID = 0;
    // The session was lost and not yet made again.
    bool FLost = false;
    std::vector<TCustomSQLDataSet*> FDataSets;
};

// --- datasets --------------------------------------------------------------------------------------------

enum class TSQLCommandType { ctQuery, ctTable, ctStoredProc };
using enum TSQLCommandType;

// A read-only dataset over the rows of one statement, all fetched when it opens; what a client dataset is
// filled from.
class TCustomSQLDataSet : public TDataSet {
public:
    explicit TCustomSQLDataSet(TComponent* AOwner);
    ~TCustomSQLDataSet() override;

    TSQLConnection* SQLConnection() const { return FConnection; }
    void SetSQLConnection(TSQLConnection* Value);
    TParams* Params() const { return FParams.get(); }
    TParam* ParamByName(const String& Name) const { return FParams->ParamByName(Name); }
    // Runs the statement that returns no rows; answers the rows it affected.
    virtual int ExecSQL(bool ExecDirect = false);
    int RowsAffected() const { return FRowsAffected; }
    // With Prepared the statement's plan is made once on the server and run again for new parameters.
    bool Prepared() const { return FPrepared; }
    void SetPrepared(bool Value);

    int RecordCount() const override;
    int RecNo() const override;
    bool BookmarkValid(const TBookmark& Bookmark) const override;
    int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const override;
    // Every fetched row as the engine stores values, one per field definition (what a provider sends).
    std::vector<std::vector<brx::db::TCell>> FetchedRows() const;
    // The SQL the dataset runs, with ":name" parameters (a table's name for ctTable).
    String StatementText() const { return CommandSQL(); }

protected:
    // The SQL to run, with ":name" parameters.
    virtual String CommandSQL() const = 0;
    // Lets a descendant fill Params (a stored procedure from the server) before the statement runs.
    virtual void PrepareParams() {}
    // The statement's SQL in the server's terms, with the parameter of each "$n" in order.
    virtual String ServerSQL(std::vector<TParam*>& Bound);
    // Reads output values of the statement's first row into the parameters (stored procedures).
    virtual void ReadOutputs(const brx::db::TPgResult&) {}
    // The server's types of the bound values, where a routine fixes them; nullptr lets the values say.
    virtual std::vector<unsigned>* ArgumentTypes() { return nullptr; }

    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override;
    void InternalLast() override;
    TGetResult GetRecord(TRecordBuffer& Buffer, TGetMode GetMode) override;
    void InternalSetToRecord(const TRecordBuffer& Buffer) override;
    void InternalGotoBookmark(const TBookmark& Bookmark) override;
    void InternalPost() override;
    void InternalDelete() override;
    bool GetCanModify() const override { return false; }

    TSQLConnection* CheckConnection() const;
    brx::db::TPgResult Run(std::vector<unsigned>* Types);
    // Forgets the prepared statement (the SQL changed).
    void Unprepare();

private:
    friend class TSQLConnection;
    void ConnectionClosing();
    // The session went: its prepared statements with it.
    void ConnectionLost();
    struct TFetched;

    TSQLConnection* FConnection = nullptr;
    std::unique_ptr<TParams> FParams;
    std::unique_ptr<TFetched> FFetched;
    int FRow = -1; // -1 before the first row, RowCount after the last
    int FRowsAffected = 0;
    bool FPrepared = false;
    String FPreparedName;
    String FPreparedSQL;
};

class TSQLQuery : public TCustomSQLDataSet {
public:
    explicit TSQLQuery(TComponent* AOwner);
    ~TSQLQuery() override;
    // Changing it makes Params hold the text's parameters (values of names kept are kept).
    TStringList* SQL() const { return FSQL.get(); }
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool Value) { FParamCheck = Value; }

protected:
    String CommandSQL() const override;

private:
    std::unique_ptr<TStringList> FSQL;
    bool FParamCheck = true;
};

// A statement (ctQuery), all rows of a table (ctTable) or a stored procedure or function
// (ctStoredProc). A routine's parameters come from the server's catalogue (names, types, directions, in
// the routine's order); "OWNER.PKG.PROC" names the routine PKG$PROC in schema OWNER, "A.B" names B in
// schema A, else the routine A$B on the search path, "P" the routine P on the search path
// (docs/server.md).
class TSQLDataSet : public TCustomSQLDataSet {
public:
    explicit TSQLDataSet(TComponent* AOwner);
    ~TSQLDataSet() override;
    const String& CommandText() const { return FCommandText; }
    void SetCommandText(const String& Value);
    TSQLCommandType CommandType() const { return FCommandType; }
    void SetCommandType(TSQLCommandType Value);
    // ctTable: the order of the rows, "A;B".
    const String& SortFieldNames() const { return FSortFieldNames; }
    void SetSortFieldNames(const String& Value) { FSortFieldNames = Value; }

protected:
    String CommandSQL() const override;
    void PrepareParams() override;
    String ServerSQL(std::vector<TParam*>& Bound) override;
    void ReadOutputs(const brx::db::TPgResult& Result) override;
    std::vector<unsigned>* ArgumentTypes() override;

private:
    struct TRoutine;
    void FetchRoutine();
    std::vector<unsigned> FArgTypes;

    String FCommandText;
    TSQLCommandType FCommandType = ctQuery;
    String FSortFieldNames;
    std::unique_ptr<TRoutine> FRoutine;
};

// All rows of one table, in the order of IndexFieldNames ("A;B") when given.
class TSQLTable : public TSQLDataSet {
public:
    explicit TSQLTable(TComponent* AOwner);
    const String& TableName() const { return CommandText(); }
    void SetTableName(const String& Value) { SetCommandText(Value); }
    const String& IndexFieldNames() const { return SortFieldNames(); }
    void SetIndexFieldNames(const String& Value) { SetSortFieldNames(Value); }
};

// ExecProc runs the routine and reads its output parameters back; Open gives the rows of one that returns
// rows. A routine the server does not know raises "Stored procedure 'X' not found".
class TSQLStoredProc : public TSQLDataSet {
public:
    explicit TSQLStoredProc(TComponent* AOwner);
    const String& StoredProcName() const { return CommandText(); }
    void SetStoredProcName(const String& Value) { SetCommandText(Value); }
    void ExecProc() { ExecSQL(); }
};
