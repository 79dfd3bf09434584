/*
 * Wraps a libpq session and its results, and converts between the server's text forms and the
 * engine's stored values. TPgConnection connects from keyword settings and runs statements either
 * directly or as named prepared plans. It passes every returned result through Check, which either
 * hands it over as an owning TPgResult or frees it and raises ESQLError. TPgResult frees its libpq
 * result exactly once, on destruction or when moved over. PgFieldType picks an engine field type
 * from a column's type number and modifier, and PgCell turns one value's text into the stored cell
 * for that type. PgTimestampText and PgParseTimestamp move TDateTime values to and from the
 * server's ISO text, counting days from DateBase.
 */
#include "platform/db/PgDriver.h"
#include "platform/db/PgLibrary.h"

#include "platform/db/SqlExpr.h"

#include <QDate>
#include <QStringList>
#include <cmath>
#include <libpq-fe.h>

namespace brx::db {
namespace {

// The session's own messages (notices of RAISE NOTICE) are not the program's output.
void IgnoreNotice(void*, const char*) {}

// Day zero of TDateTime: a whole part of N means N days after this date, so both timestamp
// conversions measure from it. The function-local static is built once, on the first call.
const QDate& DateBase() {
    static const QDate base(1899, 12, 30);
    return base;
}

// Reads exactly Count decimal digits at Pos into Value, moving Pos past each digit it reads. It
// fails on the first non-digit or at the end of the text, leaving Pos at that byte. For example,
// "1234x" with Count 4 gives 1234 and Pos 4, while "12x4" fails at Pos 2.
bool Digits(const QByteArray& Text, qsizetype& Pos, int Count, int& Value) {
    Value = 0;
    for (int i = 0; i < Count; ++i, ++Pos) {
        if (Pos >= Text.size() || Text[Pos] < '0' || Text[Pos] > '9') return false;
        Value = Value * 10 + (Text[Pos] - '0');
    }
    return true;
}

// "HH:MM:SS[.ffffff]" from Pos, in microseconds.
bool ParseTime(const QByteArray& Text, qsizetype& Pos, std::int64_t& Micro) {
    int h = 0, m = 0, s = 0;
    if (!Digits(Text, Pos, 2, h) || Pos >= Text.size() || Text[Pos++] != ':' || !Digits(Text, Pos, 2, m) ||
        Pos >= Text.size() || Text[Pos++] != ':' || !Digits(Text, Pos, 2, s))
        return false;
    // Hour 24 and second 60 are let through, so end-of-day and leap-second texts parse; 24:00:00
    // gives a full day of microseconds.
    if (h > 24 || m > 59 || s > 60) return false;
    std::int64_t fraction = 0;
    // Digits past the sixth are read and dropped, not rounded, and fewer digits are padded with
    // zeros: ".5" gives 500000 and ".1234567" gives 123456.
    if (Pos < Text.size() && Text[Pos] == '.') {
        ++Pos;
        int digits = 0;
        while (Pos < Text.size() && Text[Pos] >= '0' && Text[Pos] <= '9') {
            if (digits < 6) fraction = fraction * 10 + (Text[Pos] - '0');
            ++digits;
            ++Pos;
        }
        for (; digits < 6; ++digits)
            fraction *= 10;
    }
    // Example: "12:34:56.5" gives (12*60+34)*60+56 = 45296 seconds, so Micro is 45296500000.
    Micro = ((std::int64_t(h) * 60 + m) * 60 + s) * 1000000 + fraction;
    return true;
}

// Which server a failed connection tried (as libpq resolved it, defaults included) and libpq's reason,
// on one line. The password is never part of it; should the reason quote it, it is masked.
String ConnectFailure(pg_conn* Conn, const TPgSettings& Settings) {
    // libpq may return null for any of these; a null becomes an empty string.
    auto text = [](const char* s) { return s ? String::fromUtf8(s) : String(); };
    const String host = text(PQhost(Conn)), port = text(PQport(Conn));
    // A host beginning with '/' or '@' is a Unix-domain socket directory, so it is named as a
    // folder with its port instead of host:port.
    const String where = host.startsWith('/') || host.startsWith('@')
                             ? QStringLiteral("socket folder %1 (port %2)").arg(host, port)
                             : QStringLiteral("%1:%2").arg(host, port);
    QStringList lines;
    // libpq's message can span several lines; the non-blank lines are trimmed and joined with
    // spaces so the whole failure fits on one line.
    for (const String& line : text(PQerrorMessage(Conn)).split('\n', Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
    String message =
        QStringLiteral("Cannot connect to the database server %1, database \"%2\", user \"%3\": %4")
            .arg(where, text(PQdb(Conn)), text(PQuser(Conn)), lines.join(' '));
    // A password may come as a setting, inside a connection string or URI, or as libpq resolved it.
    std::vector<QByteArray> passwords;
    if (const char* pass = PQpass(Conn)) passwords.emplace_back(pass);
    for (const auto& [key, value] : Settings) {
        if (key == "password") passwords.push_back(value);
        // A dbname value may itself be a connection string, so any password keyword inside it is
        // gathered too.
        if (key == "dbname")
            for (const auto& [k, v] : PgConnectionStringSettings(value))
                if (k == "password") passwords.push_back(v);
    }
    // Each non-empty candidate is masked wherever it appears in the message.
    for (const QByteArray& p : passwords)
        if (!p.isEmpty()) message.replace(String::fromUtf8(p), "****");
    return message;
}

} // namespace

// --- TPgResult -------------------------------------------------------------------------------------------

TPgResult& TPgResult::operator=(TPgResult&& Other) noexcept {
    // A self-move does nothing. Otherwise the result held now is freed and Other's is taken, and
    // Other is left null so only one object ever clears a given result.
    if (this != &Other) {
        if (FResult) PQclear(FResult);
        FResult = std::exchange(Other.FResult, nullptr);
    }
    return *this;
}

TPgResult::~TPgResult() {
    if (FResult) PQclear(FResult);
}

// An empty or moved-from object reports no rows, and FieldCount no fields, so loops over it run
// zero times.
int TPgResult::RowCount() const {
    return FResult ? PQntuples(FResult) : 0;
}

int TPgResult::FieldCount() const {
    return FResult ? PQnfields(FResult) : 0;
}

// Row and Field are zero-based indexes into this result, passed straight to libpq.
String TPgResult::FieldName(int Field) const {
    return String::fromUtf8(PQfname(FResult, Field));
}

unsigned TPgResult::FieldType(int Field) const {
    return PQftype(FResult, Field);
}

// The type modifier as the server sent it, -1 when the type has none; PgFieldType decodes it.
int TPgResult::FieldMod(int Field) const {
    return PQfmod(FResult, Field);
}

bool TPgResult::IsNull(int Row, int Field) const {
    return PQgetisnull(FResult, Row, Field) != 0;
}

// Copies the bytes, so the array outlives the result. The length comes from PQgetlength, so zero
// bytes inside binary values are kept.
QByteArray TPgResult::Raw(int Row, int Field) const {
    return QByteArray(PQgetvalue(FResult, Row, Field), PQgetlength(FResult, Row, Field));
}

// fromRawData wraps libpq's buffer without copying. The array must not be used after this result
// is cleared or moved over; writing to it makes Qt detach a copy.
QByteArray TPgResult::View(int Row, int Field) const {
    return QByteArray::fromRawData(PQgetvalue(FResult, Row, Field), PQgetlength(FResult, Row, Field));
}

QByteArray TPgResult::CommandStatus() const {
    return FResult ? QByteArray(PQcmdStatus(FResult)) : QByteArray();
}

// PQcmdTuples gives the count as text, or an empty string for commands that report none; both an
// empty and a missing text map to 0. Example: the tag "UPDATE 3" yields "3" and so 3.
int TPgResult::RowsAffected() const {
    if (!FResult) return 0;
    const char* n = PQcmdTuples(FResult);
    return n && *n ? std::atoi(n) : 0;
}

// --- TPgConnection ---------------------------------------------------------------------------------------

TPgConnection::TPgConnection(const TPgSettings& Settings) {
    // libpq takes parallel keyword and value arrays ended by a null keyword. The pointers borrow
    // from Settings, which stays alive for the whole call.
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : Settings) {
        keys.push_back(k.constData());
        values.push_back(v.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The client library is loaded before the first libpq call, so a missing library is reported
    // with its own load message.
    LoadPostgreSQLClient();
    // The final 1 makes libpq expand a dbname that holds a connection string or URI.
    FConn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!FConn) throw ESQLError("Out of memory while connecting to the server");
    // A failed attempt still returns a connection object. The message is built from it first, then
    // the object is freed here, because no destructor runs for an object whose constructor throws.
    if (PQstatus(FConn) != CONNECTION_OK) {
        const String message = ConnectFailure(FConn, Settings);
        PQfinish(FConn);
        FConn = nullptr;
        throw ESQLError(message);
    }
    // Set only after a successful connect; from then on every server notice is dropped.
    PQsetNoticeProcessor(FConn, IgnoreNotice, nullptr);
}

TPgConnection::~TPgConnection() {
    if (FConn) PQfinish(FConn);
}

// Reflects only what libpq last saw, so a dead link shows up here once a call has failed.
bool TPgConnection::Broken() const {
    return PQstatus(FConn) == CONNECTION_BAD;
}

QByteArray TPgConnection::Setting(const QByteArray& Keyword) const {
    QByteArray value;
    // PQconninfo lists every keyword of this connection with its resolved value. An unset keyword
    // has a null val and leaves the result empty. The list is freed before returning.
    if (PQconninfoOption* options = PQconninfo(FConn)) {
        for (const PQconninfoOption* o = options; o->keyword; ++o)
            if (Keyword == o->keyword && o->val) value = o->val;
        PQconninfoFree(options);
    }
    return value;
}

int TPgConnection::BackendPid() const {
    return PQbackendPID(FConn);
}

TPgResult TPgConnection::Check(pg_result* Result) {
    // Wrapping the result first means it is freed on every throw below; a null result counts as a
    // fatal error.
    TPgResult r(Result);
    const ExecStatusType status = Result ? PQresultStatus(Result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
    // A broken session is reported with LostState and the connection's own message. When that
    // message is blank, the result's message is used instead.
    if (Broken()) {
        String reason = String::fromUtf8(PQerrorMessage(FConn)).simplified();
        if (reason.isEmpty() && Result) reason = String::fromUtf8(PQresultErrorMessage(Result)).simplified();
        throw ESQLError(QStringLiteral("The connection to the database server was lost (%1); the next call "
                                       "connects again")
                            .arg(reason),
                        ESQLError::LostState);
    }
    // There is no result but the session is still up, so only the connection's message is left to
    // report.
    if (!Result) throw ESQLError(String::fromUtf8(PQerrorMessage(FConn)).trimmed());
    const char* primary = PQresultErrorField(Result, PG_DIAG_MESSAGE_PRIMARY);
    const char* state = PQresultErrorField(Result, PG_DIAG_SQLSTATE);
    String message =
        primary ? String::fromUtf8(primary) : String::fromUtf8(PQresultErrorMessage(Result)).trimmed();
    const String sqlState = state ? String::fromLatin1(state) : String();
    // A lock not granted (NOWAIT, or waited for longer than lock_timeout) is the protocol's "Record
    // Locked", whatever the server's wording.
    if (sqlState == "55P03" && message != "Record Locked") message = "Record Locked: " + message;
    throw ESQLError(message.isEmpty() ? String("The server did not answer") : message, sqlState);
}

namespace {
// Flattens bound values into the parallel arrays libpq expects. Values points into each TPgValue's
// Data, so the source vector must outlive the libpq call. An absent Data becomes a null pointer,
// which libpq sends as SQL NULL. Format 1 marks a binary value and 0 a text value.
struct TBound {
    std::vector<Oid> Types;
    std::vector<const char*> Values;
    std::vector<int> Lengths;
    std::vector<int> Formats;
    explicit TBound(const std::vector<TPgValue>& V) {
        for (const TPgValue& p : V) {
            Types.push_back(p.Type);
            Values.push_back(p.Data ? p.Data->constData() : nullptr);
            Lengths.push_back(p.Data ? static_cast<int>(p.Data->size()) : 0);
            Formats.push_back(p.Binary ? 1 : 0);
        }
    }
};
} // namespace

// The final 0 asks for all results in text form, the form PgCell and PgParseTimestamp read. A type
// of 0 leaves a parameter's type to the server.
TPgResult TPgConnection::Exec(const QByteArray& SQL, const std::vector<TPgValue>& Values) {
    const TBound b(Values);
    return Check(PQexecParams(FConn, SQL.constData(), static_cast<int>(Values.size()), b.Types.data(),
                              b.Values.data(), b.Lengths.data(), b.Formats.data(), 0));
}

// The types are copied into Oid, since the caller's vector holds unsigned; a 0 entry lets the
// server infer that parameter. The plan lives in this session under Name until Deallocate.
void TPgConnection::Prepare(const QByteArray& Name, const QByteArray& SQL,
                            const std::vector<unsigned>& Types) {
    const std::vector<Oid> types(Types.begin(), Types.end());
    Check(PQprepare(FConn, Name.constData(), SQL.constData(), static_cast<int>(types.size()), types.data()));
}

// Parameter types were fixed at Prepare, so b.Types is not passed here.
TPgResult TPgConnection::ExecPrepared(const QByteArray& Name, const std::vector<TPgValue>& Values) {
    const TBound b(Values);
    return Check(PQexecPrepared(FConn, Name.constData(), static_cast<int>(Values.size()), b.Values.data(),
                                b.Lengths.data(), b.Formats.data(), 0));
}

void TPgConnection::Deallocate(const QByteArray& Name) {
    // The name is ours ("brx_s" and a number), never outside input.
    Exec("DEALLOCATE " + Name);
}

// The keyword list is fetched once from PQconndefaults, on the first call, and kept for the
// program's life. Each lookup is a case-insensitive linear scan that returns libpq's spelling. If
// PQconndefaults fails, the list stays empty and every lookup returns empty.
QByteArray PgConnectionKeyword(const QByteArray& Name) {
    static const std::vector<QByteArray> keywords = [] {
        std::vector<QByteArray> k;
        if (PQconninfoOption* options = PQconndefaults()) {
            for (const PQconninfoOption* o = options; o->keyword; ++o)
                k.emplace_back(o->keyword);
            PQconninfoFree(options);
        }
        return k;
    }();
    for (const QByteArray& k : keywords)
        if (k.compare(Name, Qt::CaseInsensitive) == 0) return k;
    return QByteArray();
}

TPgSettings PgConnectionStringSettings(const QByteArray& Text) {
    TPgSettings settings;
    // libpq's own test of what it expands: a URI, or anything with "=" in it.
    if (!Text.contains('=') && !Text.startsWith("postgresql://") && !Text.startsWith("postgres://"))
        return settings;
    // libpq reports a parse error through error, which must be released with PQfreemem. The
    // message itself is dropped, and a null options list yields no settings.
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(Text.constData(), &error);
    if (error) PQfreemem(error);
    if (!options) return settings;
    // Only keywords the text actually set come back; null and empty values are left out.
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val && *o->val) settings.emplace_back(o->keyword, o->val);
    PQconninfoFree(options);
    return settings;
}

// --- conversions -----------------------------------------------------------------------------------------

TFieldType PgFieldType(unsigned Type, int Mod, const TPgFieldOptions& Options, int& Size) {
    // Size stays 0 for every type that has no length.
    Size = 0;
    switch (Type) {
    case pgtype::Bool:
        return ftBoolean;
    case pgtype::Int2:
    case pgtype::Int4:
    case pgtype::Oid:
        return ftInteger;
    case pgtype::Int8:
        // Wider than the engine's integers: kept exact.
        return ftFMTBcd;
    case pgtype::Float4:
    case pgtype::Float8:
        return ftFloat;
    case pgtype::Numeric:
        // With BCD disabled, numerics become doubles and lose exactness.
        if (!Options.EnableBCD) return ftFloat;
        // A numeric modifier is ((precision << 16) | scale) + 4, so this takes the scale:
        // numeric(10,2) has Mod 655366 and yields Size 2. A numeric with no precision has Mod -1
        // and keeps Size 0.
        if (Mod >= 4) Size = (Mod - 4) & 0xFFFF;
        return ftFMTBcd;
    case pgtype::Date:
    case pgtype::Time:
    case pgtype::TimeTz:
    case pgtype::Timestamp:
    case pgtype::TimestampTz:
        return ftTimeStamp;
    case pgtype::Bytea:
        return ftBlob;
    case pgtype::Char:
        Size = 1;
        return ftString;
    case pgtype::Name:
        Size = 64;
        return ftString;
    case pgtype::Uuid:
        Size = 36;
        return ftString;
    case pgtype::BpChar:
    case pgtype::VarChar: {
        // A char or varchar modifier is the declared length plus 4, so varchar(20) has Mod 24 and
        // length 20. An unbounded one has Mod -1 and length 0, which makes it a memo.
        const int length = Mod >= 4 ? Mod - 4 : 0;
        // Long strings are memos unless LongStrings says otherwise, as the driver of the class library has
        // it.
        if (length > 0 && length <= dsMaxStringSize && (length <= 255 || Options.LongStrings)) {
            Size = length;
            return ftString;
        }
        return ftMemo;
    }
    // Text, and any type not listed above, is read as a memo of its text.
    default:
        return ftMemo;
    }
}

TCell PgCell(TFieldType FieldType, unsigned Type, const QByteArray& Raw, const TPgFieldOptions& Options) {
    switch (FieldType) {
    case ftBoolean:
        // The server writes booleans as "t" or "f"; any other text counts as false.
        return std::int64_t(Raw == "t" ? 1 : 0);
    case ftInteger:
        // toLongLong yields 0 for text it cannot parse; no error is raised for it.
        return std::int64_t(Raw.toLongLong());
    case ftFloat: {
        // The server's spellings of the special float values are matched exactly, before the
        // general parse.
        if (Raw == "NaN") return std::nan("");
        if (Raw == "Infinity") return HUGE_VAL;
        if (Raw == "-Infinity") return -HUGE_VAL;
        bool ok = false;
        const double d = Raw.toDouble(&ok);
        if (!ok)
            throw EDatabaseError(
                QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromUtf8(Raw)));
        return d;
    }
    case ftFMTBcd: {
        String normalized;
        // NormalizeDecimal decides the stored text form; anything it rejects raises
        // EDatabaseError.
        if (!NormalizeDecimal(Raw.constData(), static_cast<std::size_t>(Raw.size()), normalized))
            throw EDatabaseError(QStringLiteral("'%1' is not a valid BCD value").arg(QString::fromUtf8(Raw)));
        return normalized;
    }
    case ftTimeStamp:
    case ftDateTime: {
        TDateTime v = 0;
        if (!PgParseTimestamp(Raw, v))
            throw EDatabaseError(
                QStringLiteral("'%1' is not a valid date and time").arg(QString::fromUtf8(Raw)));
        return v;
    }
    case ftBlob: {
        std::size_t n = 0;
        // libpq decodes the text form of bytea into raw bytes; its buffer is copied into TBytes
        // and freed right away.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(Raw.constData()), &n);
        if (!bytes) throw EDatabaseError("Out of memory while reading binary data");
        TBytes b(bytes, bytes + n);
        PQfreemem(bytes);
        return b;
    }
    case ftString: {
        String s = String::fromUtf8(Raw);
        // The server pads fixed-length char with spaces. With TrimFixedChar only trailing spaces
        // go, so "ab  " becomes "ab" while leading spaces stay.
        if (Type == pgtype::BpChar && Options.TrimFixedChar) {
            qsizetype n = s.size();
            while (n > 0 && s[n - 1] == ' ')
                --n;
            s.truncate(n);
        }
        return s;
    }
    default:
        return String::fromUtf8(Raw);
    }
}

QByteArray PgTimestampText(TDateTime Value) {
    // Before 1899-12-30 the whole part counts back while the fraction still runs forward, as TDateTime has
    // it.
    const double whole = std::trunc(Value);
    // The fraction is taken as an absolute value and rounded to microseconds. Example: -1.25 has
    // whole -1, the day before the base date, and 0.25 of a day, giving 06:00:00.000000. 1.5 gives
    // the day after the base date at 12:00:00.
    std::int64_t micro = std::llround(std::fabs(Value - whole) * 86400e6);
    QDate date = DateBase().addDays(static_cast<qint64>(whole));
    // Rounding can reach a full day when the fraction is within half a microsecond of 1. The time
    // then wraps to 00:00:00 and the date moves on by one day.
    if (micro >= std::int64_t(86400) * 1000000) {
        micro -= std::int64_t(86400) * 1000000;
        date = date.addDays(1);
    }
    const std::int64_t seconds = micro / 1000000;
    return QString::asprintf("%04d-%02d-%02d %02lld:%02lld:%02lld.%06lld", date.year(), date.month(),
                             date.day(), static_cast<long long>(seconds / 3600),
                             static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                             static_cast<long long>(micro % 1000000))
        .toLatin1();
}

bool PgParseTimestamp(const QByteArray& Text, TDateTime& Value) {
    qsizetype pos = 0;
    std::int64_t micro = 0;
    double days = 0;
    // A date is recognised by a '-' at index 4 in a text of at least ten bytes; anything else must
    // start with a time.
    if (Text.size() >= 10 && Text[4] == '-') {
        int y = 0, m = 0, d = 0;
        if (!Digits(Text, pos, 4, y) || Text[pos++] != '-' || !Digits(Text, pos, 2, m) ||
            pos >= Text.size() || Text[pos++] != '-' || !Digits(Text, pos, 2, d))
            return false;
        const QDate date(y, m, d);
        if (!date.isValid()) return false;
        // Whole days from the base date; negative for dates before it.
        days = static_cast<double>(DateBase().daysTo(date));
        // A time may follow after a space or a 'T'. A bare date keeps micro at 0, which is
        // midnight.
        if (pos < Text.size() && (Text[pos] == ' ' || Text[pos] == 'T')) {
            ++pos;
            if (!ParseTime(Text, pos, micro)) return false;
        }
    } else if (!ParseTime(Text, pos, micro)) {
        return false;
    }
    // What may follow is the zone of a value with one (+02, -05:30); the session's zone is the client's.
    if (pos < Text.size() && Text[pos] != '+' && Text[pos] != '-') return false;
    // A day has 86400e6 microseconds, so 12:00:00 gives 0.5.
    const double fraction = static_cast<double>(micro) / 86400e6;
    // Mirrors PgTimestampText: before the base date the time is subtracted. So days -1 with 06:00
    // (fraction 0.25) gives -1.25, which PgTimestampText turns back into the same text.
    Value = days < 0 ? days - fraction : days + fraction;
    return true;
}

} // namespace brx::db
