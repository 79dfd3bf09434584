#pragma once
// The PostgreSQL driver under the SQL datasets: a libpq session, its results, and the conversions between
// the server's text forms and the engine's stored values.
#include "platform/db/DBTypes.h"

#include <QByteArray>
#include <optional>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace brx::db {

// One bound value: its type (0 lets the server infer it from the statement) and its text, or its bytes
// when Binary; no value is SQL NULL.
struct TPgValue {
    unsigned Type = 0;
    std::optional<QByteArray> Data;
    bool Binary = false;
};

// Type numbers of the server's built-in types that the driver maps.
namespace pgtype {
constexpr unsigned Bool = 16, Bytea = 17, Char = 18, Name = 19, Int8 = 20, Int2 = 21, Int4 = 23, Text = 25,
                   Oid = 26, Float4 = 700, Float8 = 701, BpChar = 1042, VarChar = 1043, Date = 1082,
                   Time = 1083, Timestamp = 1114, TimestampTz = 1184, TimeTz = 1266, Numeric = 1700,
                   Uuid = 2950;
}

class TPgResult {
public:
    TPgResult() = default;
    explicit TPgResult(pg_result* Result) : FResult(Result) {}
    TPgResult(TPgResult&& Other) noexcept : FResult(std::exchange(Other.FResult, nullptr)) {}
    TPgResult& operator=(TPgResult&& Other) noexcept;
    TPgResult(const TPgResult&) = delete;
    TPgResult& operator=(const TPgResult&) = delete;
    ~TPgResult();

    int RowCount() const;
    int FieldCount() const;
    String FieldName(int Field) const;
    unsigned FieldType(int Field) const;
    int FieldMod(int Field) const;
    bool IsNull(int Row, int Field) const;
    // The value's text as the server sent it.
    QByteArray Raw(int Row, int Field) const;
    // The value's bytes without a copy: valid while this result lives.
    QByteArray View(int Row, int Field) const;
    String Text(int Row, int Field) const { return String::fromUtf8(Raw(Row, Field)); }
    // Rows an INSERT, UPDATE or DELETE affected; 0 for other statements.
    int RowsAffected() const;
    // The command's tag ("COMMIT", "ROLLBACK", "INSERT 0 1").
    QByteArray CommandStatus() const;

private:
    pg_result* FResult = nullptr;
};

// Connection settings by libpq's keywords ("host", "port", "dbname", "user", "password", ...).
using TPgSettings = std::vector<std::pair<QByteArray, QByteArray>>;

class TPgConnection {
public:
    // Connects or raises ESQLError with the library's message. The first "dbname" that holds a connection
    // string or URI is expanded, as libpq does it: settings before it are overridden by what it sets.
    explicit TPgConnection(const TPgSettings& Settings);
    ~TPgConnection();
    TPgConnection(const TPgConnection&) = delete;
    TPgConnection& operator=(const TPgConnection&) = delete;

    // Runs one statement with its values bound; a server error raises ESQLError with the server's message
    // and SQLSTATE.
    TPgResult Exec(const QByteArray& SQL, const std::vector<TPgValue>& Values = {});
    // Makes a named plan of a statement, then runs it with values.
    void Prepare(const QByteArray& Name, const QByteArray& SQL, const std::vector<unsigned>& Types);
    TPgResult ExecPrepared(const QByteArray& Name, const std::vector<TPgValue>& Values);
    void Deallocate(const QByteArray& Name);
    // A fresh statement name of this session.
    QByteArray NewStatementName() { return "brx_s" + QByteArray::number(++FStatements); }
    // The session is gone (the server ended it, the network failed); only a failed call notices it.
    bool Broken() const;
    // A connection setting as libpq resolved it ("connect_timeout", "keepalives_idle"); empty when unset.
    QByteArray Setting(const QByteArray& Keyword) const;
    // The server process of the session.
    int BackendPid() const;

private:
    TPgResult Check(pg_result* Result);
    pg_conn* FConn = nullptr;
    unsigned FStatements = 0;
};

// libpq's own spelling of a connection keyword given in any case ("SSLMode" -> "sslmode"); empty when
// libpq has no such keyword.
QByteArray PgConnectionKeyword(const QByteArray& Name);
// The keywords (and their values) that a connection string or URI sets; empty for a plain database name.
TPgSettings PgConnectionStringSettings(const QByteArray& Text);

// --- conversions -----------------------------------------------------------------------------------------

// The engine's field type for a column of a server type (Mod: the column's type modifier); Size receives
// the string length or the decimal's digits after the point.
struct TPgFieldOptions {
    bool EnableBCD = true;
    bool LongStrings = false;
    bool TrimFixedChar = false;
};
TFieldType PgFieldType(unsigned Type, int Mod, const TPgFieldOptions& Options, int& Size);
// The stored value of a column's text; raises EDatabaseError for a value the type cannot hold.
TCell PgCell(TFieldType FieldType, unsigned Type, const QByteArray& Raw, const TPgFieldOptions& Options);
// "YYYY-MM-DD HH:MM:SS.ffffff" of a TDateTime, to the microsecond.
QByteArray PgTimestampText(TDateTime Value);
// A date, time or timestamp text of the server (DateStyle ISO); a zone offset is dropped, as the session
// shows times in the client's zone. False for what is not one (infinity, BC dates).
bool PgParseTimestamp(const QByteArray& Text, TDateTime& Value);

} // namespace brx::db
