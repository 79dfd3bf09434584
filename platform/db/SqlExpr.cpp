/*
 * Connects the dataset classes to a PostgreSQL server through the driver: named parameters, the
 * connection, and read-only datasets that fetch a whole result at once. TranslateParams rewrites
 * each :name into a $n position and skips quoted texts, comments, dollar-quoted bodies and ::
 * casts. BindValue then turns each named TParam into the text or bytes the server reads.
 * TSQLConnection builds libpq settings, owns the session and tracks at most one open transaction.
 * When it finds the session broken it connects again and tells its registered datasets to forget
 * their prepared statements. TCustomSQLDataSet runs its statement through Run, optionally as a
 * prepared statement that is reused while the SQL stays the same, and serves rows by index with
 * bookmarks stamped by fetch. TSQLQuery and TSQLDataSet supply the SQL: the query text, a table
 * SELECT built from quoted names, or a call built from a catalog lookup of a routine.
 */
#include "platform/db/SqlExpr.h"

#include "platform/db/PgDriver.h"
#include "platform/db/SqlNames.h"

#include <QTimeZone>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <utility>

using brx::db::IsSqlNameChar;
using brx::db::IsSqlNameStart;
using brx::db::QuoteIdent;
using brx::db::TPgResult;
using brx::db::TPgValue;
namespace pgtype = brx::db::pgtype;

namespace {

// std::to_chars without a precision gives the shortest text that reads back as the same double, so
// 0.1 becomes "0.1" and not "0.10000000000000001". NaN and the infinities are spelled as the
// server's float input reads them.
String ShortestDouble(double Value) {
    if (std::isnan(Value)) return "NaN";
    if (std::isinf(Value)) return Value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, Value);
    return String::fromLatin1(buf, r.ptr - buf);
}

// The server's type for a parameter that names no routine argument.
unsigned ParamTypeOf(const TParam& P) {
    // The declared type decides first. ftInteger picks Int4 unless the value is an int64 outside
    // int range, so 3000000000 gives Int8. Texts and memos return 0, which lets the server infer
    // the type from the statement.
    switch (FieldStorageType(P.DataType())) {
    case ftInteger: {
        if (P.IsNull() || P.Value().VarType() != varInt64) return pgtype::Int4;
        const std::int64_t v = P.Value().AsInt64();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? pgtype::Int4
                                                                                            : pgtype::Int8;
    }
    case ftFloat:
        return pgtype::Float8;
    case ftFMTBcd:
        return pgtype::Numeric;
    case ftBoolean:
        return pgtype::Bool;
    case ftDateTime:
    case ftTimeStamp:
        return pgtype::Timestamp;
    case ftBlob:
        return pgtype::Bytea;
    case ftString:
    case ftMemo:
        return 0;
    default:
        break;
    }
    // Reached for declared types the first switch does not handle, such as ftUnknown; the kind of
    // value held then decides, with the same int range test.
    switch (P.Value().VarType()) {
    case varBoolean:
        return pgtype::Bool;
    case varInt64: {
        const std::int64_t v = P.Value().AsInt64();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? pgtype::Int4
                                                                                            : pgtype::Int8;
    }
    case varDouble:
        return pgtype::Float8;
    case varDate:
        return pgtype::Timestamp;
    case varBytes:
        return pgtype::Bytea;
    default:
        return 0;
    }
}

// A parameter's value as the server reads it; Type 0 takes the parameter's own type.
TPgValue BindValue(const TParam& P, unsigned Type = 0) {
    TPgValue v;
    // A type given by the caller (an argument type of a routine) wins over the one guessed from
    // the parameter.
    v.Type = Type ? Type : ParamTypeOf(P);
    const Variant& value = P.Value();
    switch (value.VarType()) {
    case varEmpty:
    case varNull:
        return v;
    case varBoolean: {
        // A boolean bound to a numeric or integer slot is sent as 1 or 0; anywhere else it is sent
        // as t or f.
        const bool numeric = v.Type == pgtype::Numeric || v.Type == pgtype::Int2 || v.Type == pgtype::Int4 ||
                             v.Type == pgtype::Int8;
        v.Data =
            numeric ? QByteArray(value.AsBoolean() ? "1" : "0") : QByteArray(value.AsBoolean() ? "t" : "f");
        return v;
    }
    case varInt64:
        v.Data = QByteArray::number(static_cast<qlonglong>(value.AsInt64()));
        return v;
    case varDouble:
        // A double is read as a date-time when the parameter is declared as one or the target type
        // is a date or timestamp; otherwise it is sent as its shortest decimal text.
        if (P.DataType() == ftDateTime || P.DataType() == ftTimeStamp || v.Type == pgtype::Timestamp ||
            v.Type == pgtype::TimestampTz || v.Type == pgtype::Date)
            v.Data = brx::db::PgTimestampText(value.AsDouble());
        else
            v.Data = ShortestDouble(value.AsDouble()).toLatin1();
        return v;
    case varDate:
        v.Data = brx::db::PgTimestampText(value.AsDateTime());
        return v;
    case varString: {
        // The server's texts cannot hold NUL, and libpq would send only the part before it.
        const String text = value.AsString();
        // The check runs before the conversion, so the parameter is named in the error and no
        // value is sent.
        if (text.contains(QChar(u'\0')))
            throw EDatabaseError(
                QStringLiteral("Parameter '%1' holds a NUL character, which the server cannot store")
                    .arg(P.Name()));
        v.Data = text.toUtf8();
        return v;
    }
    case varBytes: {
        // Bytes travel in binary format. They take the Bytea type unless the caller fixed a type,
        // in which case that type is kept.
        const TBytes b = value.AsBytes();
        v.Data = QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
        v.Binary = true;
        if (!Type) v.Type = pgtype::Bytea;
        return v;
    }
    case varArray:
        break;
    }
    // Arrays, and any variant kind the switch does not list, end here.
    throw EDatabaseError(QStringLiteral("Parameter '%1' holds a value that cannot be sent").arg(P.Name()));
}

// Field names made unique as the class library makes them: "ID", "ID_1", ...
String UniqueFieldName(const TFieldDefs& Defs, const String& Name) {
    // Adds the first free numeric suffix. If "ID" and "ID_1" are both taken, the next column named
    // "ID" becomes "ID_2".
    if (Defs.IndexOf(Name) < 0) return Name;
    for (int i = 1;; ++i) {
        const String candidate = Name + '_' + String::number(i);
        if (Defs.IndexOf(candidate) < 0) return candidate;
    }
}

} // namespace

// --- TParam ----------------------------------------------------------------------------------------------

void TParam::SetAsString(const String& Value) {
    // Each SetAs setter fixes the data type only while it is still ftUnknown, so a declared type
    // survives a value of another kind; the value is replaced in every case.
    if (FDataType == ftUnknown) FDataType = ftString;
    FValue = Value;
}

int TParam::AsInteger() const {
    // A BCD value held as text is parsed through AsFloat and truncated toward zero, so "12.9"
    // gives 12 and "-2.5" gives -2. A result outside int range raises, and the negated range test
    // also catches NaN.
    if (FDataType != ftFMTBcd || FValue.VarType() != varString) return FValue.AsInteger();
    const double v = std::trunc(AsFloat());
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
        throw EIntOverflow("Integer overflow");
    return static_cast<int>(v);
}

double TParam::AsFloat() const {
    // Only BCD text is parsed here; a text that does not read as a number raises instead of giving
    // 0.
    if (FDataType != ftFMTBcd || FValue.VarType() != varString) return FValue.AsDouble();
    bool ok = false;
    const double v = FValue.AsString().toDouble(&ok);
    if (!ok)
        throw EVariantTypeCastError(QStringLiteral("'%1' is not a valid BCD value").arg(FValue.AsString()));
    return v;
}

void TParam::SetAsInteger(int Value) {
    if (FDataType == ftUnknown) FDataType = ftInteger;
    FValue = Value;
}

void TParam::SetAsFloat(double Value) {
    if (FDataType == ftUnknown) FDataType = ftFloat;
    FValue = Value;
}

void TParam::SetAsBoolean(bool Value) {
    if (FDataType == ftUnknown) FDataType = ftBoolean;
    FValue = Value;
}

void TParam::SetAsDateTime(TDateTime Value) {
    if (FDataType == ftUnknown) FDataType = ftDateTime;
    FValue = Variant::FromDateTime(Value);
}

String TParam::AsBCDText() const {
    // A null gives an empty text, a text is returned as held, an int64 gives its digits, and
    // anything else is written as the shortest double.
    if (IsNull()) return String();
    if (FValue.VarType() == varString) return FValue.AsString();
    if (FValue.VarType() == varInt64) return String::number(FValue.AsInt64());
    return ShortestDouble(FValue.AsDouble());
}

void TParam::SetAsBCDText(const String& Value) {
    String normalized;
    // The trimmed text is normalized first, and invalid input raises before the type or value
    // changes. Unlike the other setters, this one always makes the type ftFMTBcd.
    if (!brx::db::NormalizeDecimal(Value.trimmed(), normalized))
        throw EDatabaseError(QStringLiteral("'%1' is not a valid BCD value").arg(Value));
    FDataType = ftFMTBcd;
    FValue = normalized;
}

void TParam::SetAsBytes(const TBytes& Value) {
    if (FDataType == ftUnknown) FDataType = ftBlob;
    FValue = Value;
}

void TParam::AssignField(const TField* Field) {
    FDataType = Field->DataType();
    // A BCD field hands over its exact text rather than a double. Only a field whose type is
    // exactly ftBlob hands over raw bytes; every other field, memos included, goes through its
    // variant.
    if (Field->IsNull())
        FValue = Null;
    else if (const auto* bcd = dynamic_cast<const TFMTBCDField*>(Field))
        FValue = bcd->AsBCDText();
    else if (const auto* blob = dynamic_cast<const TBlobField*>(Field); blob && Field->DataType() == ftBlob)
        FValue = blob->AsBytes();
    else
        FValue = Field->AsVariant();
}

// --- TParams ---------------------------------------------------------------------------------------------

TParam* TParams::Items(int Index) const {
    // Raises for any index outside 0..Count-1 instead of returning null.
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[static_cast<std::size_t>(Index)].get();
}

TParam* TParams::CreateParam(TFieldType DataType, const String& Name, TParamType ParamType) {
    FItems.push_back(std::make_unique<TParam>(Name, DataType, ParamType));
    return FItems.back().get();
}

TParam* TParams::FindParam(const String& Name) const {
    // Names match case-insensitively, and the first match wins.
    for (const auto& p : FItems)
        if (AnsiSameText(p->Name(), Name)) return p.get();
    return nullptr;
}

TParam* TParams::ParamByName(const String& Name) const {
    TParam* p = FindParam(Name);
    if (!p) throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(Name));
    return p;
}

void TParams::Reconcile(const std::vector<String>& Names) {
    // Rebuilds the list in the order of Names. An existing parameter is moved over whole, with its
    // type and value; a new name gets a fresh parameter; parameters not named are destroyed. Items
    // [B, A] with names [A, C] become [A (kept), C (new)].
    std::vector<std::unique_ptr<TParam>> items;
    for (const String& name : Names) {
        auto it = std::find_if(FItems.begin(), FItems.end(),
                               [&](const auto& p) { return p && AnsiSameText(p->Name(), name); });
        if (it != FItems.end())
            items.push_back(std::move(*it));
        else
            items.push_back(std::make_unique<TParam>(name));
    }
    FItems = std::move(items);
}

// --- named parameters ------------------------------------------------------------------------------------

String brx::db::TranslateParams(const String& SQL, std::vector<String>& Names) {
    // Scans once and copies everything unchanged except :name markers. Each distinct name,
    // compared case-insensitively, gets the next number, so "a=:x OR b=:X AND c=:y" becomes "a=$1
    // OR b=$1 AND c=$2" with Names [x, y].
    Names.clear();
    String out;
    out.reserve(SQL.size());
    const qsizetype n = SQL.size();
    qsizetype i = 0;
    auto copyUntil = [&](qsizetype end) {
        out += SQL.mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = SQL[i];
        const QChar next = i + 1 < n ? SQL[i + 1] : QChar();
        if (c == '\'' || c == '"') {
            // A quoted text or name; a doubled quote stays inside. E'...' texts also escape with "\".
            const bool backslash = c == '\'' && i > 0 && (SQL[i - 1] == 'E' || SQL[i - 1] == 'e') &&
                                   (i < 2 || !IsSqlNameChar(SQL[i - 2]));
            qsizetype j = i + 1;
            while (j < n) {
                // Skipping two characters keeps an escaped quote from ending the text.
                if (backslash && SQL[j] == '\\') {
                    j += 2;
                    continue;
                }
                if (SQL[j] == c) {
                    if (j + 1 < n && SQL[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // The closing quote is copied with the text. An unterminated text runs to the end of
            // the statement.
            copyUntil(std::min(j + 1, n));
        } else if (c == '-' && next == '-') {
            const qsizetype end = SQL.indexOf('\n', i);
            // The newline is left in place; the next pass copies it as an ordinary character.
            copyUntil(end < 0 ? n : end);
        } else if (c == '/' && next == '*') {
            // Comments nest in this server's SQL.
            int depth = 0;
            qsizetype j = i;
            while (j < n) {
                if (SQL[j] == '/' && j + 1 < n && SQL[j + 1] == '*') {
                    ++depth;
                    j += 2;
                } else if (SQL[j] == '*' && j + 1 < n && SQL[j + 1] == '/') {
                    j += 2;
                    if (--depth == 0) break;
                } else {
                    ++j;
                }
            }
            copyUntil(j);
        } else if (c == '$' && (i == 0 || !IsSqlNameChar(SQL[i - 1])) &&
                   (next == '$' || IsSqlNameStart(next))) {
            // A dollar-quoted body: $tag$ ... $tag$.
            qsizetype j = i + 1;
            while (j < n && SQL[j] != '$' && IsSqlNameChar(SQL[j]))
                ++j;
            // Without a closing $ there is no tag: the scanned part is copied and the scan goes on
            // from there. A body whose closing tag never comes runs to the end.
            if (j < n && SQL[j] == '$') {
                const String tag = SQL.mid(i, j - i + 1);
                const qsizetype end = SQL.indexOf(tag, j + 1);
                copyUntil(end < 0 ? n : end + tag.size());
            } else {
                copyUntil(j);
            }
        } else if (c == ':' && next == ':') {
            // Both colons of a cast are copied together, so in "x::text" the name after the cast
            // is not taken as a parameter.
            copyUntil(i + 2);
        } else if (c == ':' && IsSqlNameStart(next) && (i == 0 || SQL[i - 1] != ':')) {
            qsizetype j = i + 1;
            while (j < n && (SQL[j].isLetterOrNumber() || SQL[j] == '_'))
                ++j;
            const String name = SQL.mid(i + 1, j - i - 1);
            auto it = std::find_if(Names.begin(), Names.end(),
                                   [&](const String& s) { return AnsiSameText(s, name); });
            // The number is taken before the push, so a new name gets Names.size()+1, which is the
            // position it is then given.
            const qsizetype number = it - Names.begin() + 1;
            if (it == Names.end()) Names.push_back(name);
            out += '$' + String::number(number);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// --- TSQLConnection --------------------------------------------------------------------------------------

TSQLConnection::TSQLConnection(TComponent* AOwner)
    : TComponent(AOwner), FParams(std::make_unique<TStringList>()) {}

TSQLConnection::~TSQLConnection() {
    // Disconnect errors are swallowed during destruction. Each registered dataset is then
    // detached, so none keeps a pointer to this connection.
    try {
        DoDisconnect();
    } catch (...) {
    }
    for (TCustomSQLDataSet* d : FDataSets)
        d->FConnection = nullptr;
}

bool TSQLConnection::Connected() const {
    // A session the driver reports as broken counts as not connected, even though it is still
    // held.
    return FSession != nullptr && !FSession->Broken();
}

void TSQLConnection::SetConnected(bool Value) {
    if (!Value) {
        DoDisconnect();
        return;
    }
    // Asking to connect reconnects a lost or broken session and connects when there is none; a
    // healthy session is left alone.
    if (FLost || (FSession && FSession->Broken()))
        Reconnect();
    else if (!FSession)
        DoConnect();
}

namespace {
bool HasEnv(const char* Name) {
    const char* v = std::getenv(Name);
    // A variable set to an empty value counts as unset.
    return v && *v;
}
} // namespace

void TSQLConnection::DoConnect() {
    // libpq's order decides: later entries override earlier ones, a connection string or URI given as the
    // database overrides what comes before it, and what is set nowhere comes from the environment.
    brx::db::TPgSettings given;
    auto add = [&](const QByteArray& key, const String& value) {
        // Empty values are skipped, so a blank parameter does not override a setting libpq would
        // otherwise take from the environment.
        if (!value.isEmpty()) given.emplace_back(key, value.toUtf8());
    };
    add("host", FParams->Values("HostName"));
    add("port", FParams->Values("Port"));
    add("user", FParams->Values("User_Name"));
    add("password", FParams->Values("Password"));
    // Any other parameter whose name PgConnectionKeyword maps to a libpq keyword is passed through
    // under that keyword.
    for (int i = 0; i < FParams->Count(); ++i) {
        const QByteArray keyword = brx::db::PgConnectionKeyword(FParams->Names(i).trimmed().toUtf8());
        if (!keyword.isEmpty()) add(keyword, FParams->ValueFromIndex(i));
    }
    const QByteArray database = FParams->Values("Database").toUtf8();
    // The given settings plus those inside Database when it is a connection string. This list is
    // only searched, to see what the user set anywhere; it is not sent.
    brx::db::TPgSettings set = given;
    for (auto& s : brx::db::PgConnectionStringSettings(database))
        set.push_back(std::move(s));
    auto isSet = [&](const char* key) {
        return std::any_of(set.begin(), set.end(), [&](const auto& s) { return s.first == key; });
    };
    // A service decides its own timeouts; so does the environment.
    const bool service = isSet("service") || HasEnv("PGSERVICE");
    // Defaults go first, so the user's settings that follow override them.
    brx::db::TPgSettings settings;
    settings.emplace_back("fallback_application_name", "brxgroup");
    if (!service && !isSet("connect_timeout") && !HasEnv("PGCONNECT_TIMEOUT"))
        settings.emplace_back("connect_timeout", "30");
    // A server that vanishes is noticed within about two minutes, not the system's two hours.
    if (!service && !isSet("keepalives") && !isSet("keepalives_idle") && !isSet("keepalives_interval") &&
        !isSet("keepalives_count")) {
        settings.emplace_back("keepalives", "1");
        settings.emplace_back("keepalives_idle", "60");
        settings.emplace_back("keepalives_interval", "10");
        settings.emplace_back("keepalives_count", "6");
    }
    settings.insert(settings.end(), given.begin(), given.end());
    // Database goes after the user's settings, so a connection string given in it overrides them
    // as libpq orders them.
    if (!database.isEmpty()) settings.emplace_back("dbname", database);
    // The driver reads and writes UTF-8 whatever the user's setting.
    settings.emplace_back("client_encoding", "UTF8");
    // The application name is added last, so it wins over the fallback name and any earlier entry.
    const Variant internalName = GetOption(eConnInternalName);
    if (!internalName.IsEmpty()) settings.emplace_back("application_name", internalName.AsString().toUtf8());
    FSession = std::make_unique<brx::db::TPgConnection>(settings);
    FTransactionOpen = false;
    // If the session settings fail, the new session is dropped and the error passes on, so no
    // half-set session is kept. FLost is cleared only after success.
    try {
        ApplySessionSettings();
    } catch (...) {
        FSession.reset();
        throw;
    }
    FLost = false;
    if (AfterConnect) AfterConnect(this);
}

void TSQLConnection::ApplySessionSettings() {
    // Dates travel in ISO form and floats in full precision, whatever the server's or the user's defaults.
    // A lock is waited for within a bound, and the server notices a client that vanished within about two
    // minutes, unless the user (PGOPTIONS, "options") or the server's configuration set them.
    TPgValue lockTimeout;
    lockTimeout.Data = DefaultLockTimeout;
    // A single round trip. DateStyle and extra_float_digits are always set; the other rows are set
    // only where pg_settings says their source is the default. count() just forces set_config to
    // run once per joined row.
    FSession->Exec(
        "SELECT set_config('DateStyle', 'ISO, YMD', false), "
        "set_config('extra_float_digits', '3', false), "
        "(SELECT count(set_config(s.name, d.value, false)) FROM (VALUES ('lock_timeout', $1::text), "
        "('tcp_keepalives_idle', '60'), ('tcp_keepalives_interval', '10'), "
        "('tcp_keepalives_count', '6')) AS d(name, value) "
        "JOIN pg_catalog.pg_settings s ON s.name = d.name WHERE s.source = 'default')",
        {lockTimeout});
    try {
        // Times with a zone are shown in the client's zone; a zone the server does not know leaves its own.
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        // An empty system zone id is skipped; a zone the server rejects raises ESQLError, which is
        // swallowed.
        if (!zone.isEmpty()) {
            TPgValue v;
            v.Data = zone;
            FSession->Exec("SELECT set_config('TimeZone', $1, false)", {v});
        }
    } catch (const ESQLError&) {
    }
}

void TSQLConnection::Reconnect() {
    // Datasets forget their prepared statement names first, since those lived in the old session.
    // FLost is set before connecting, so if DoConnect raises, the next call to Session tries
    // again.
    for (TCustomSQLDataSet* d : FDataSets)
        d->ConnectionLost();
    FSession.reset();
    FTransactionOpen = false;
    FLost = true;
    DoConnect();
}

void TSQLConnection::DoDisconnect() {
    // A session that was lost and not yet made again still has its datasets to close.
    const bool lost = std::exchange(FLost, false);
    if (!FSession && !lost) return;
    if (BeforeDisconnect) BeforeDisconnect(this);
    // The loop walks a copy of the list, so changes made to FDataSets during ConnectionClosing do
    // not affect it.
    for (TCustomSQLDataSet* d : std::vector<TCustomSQLDataSet*>(FDataSets))
        d->ConnectionClosing();
    FSession.reset();
    FTransactionOpen = false;
}

brx::db::TPgConnection& TSQLConnection::Session() {
    // Reconnects on demand; a connection that was never opened raises instead.
    if (FLost || (FSession && FSession->Broken())) Reconnect();
    if (!FSession) DatabaseError("Database is not connected", this);
    return *FSession;
}

void TSQLConnection::SetOption(TSQLConnectionOption Option, const Variant& Value) {
    // Replaces an option already set, or else appends it.
    auto it =
        std::find_if(FOptions.begin(), FOptions.end(), [&](const auto& o) { return o.first == Option; });
    if (it != FOptions.end())
        it->second = Value;
    else
        FOptions.emplace_back(Option, Value);
    // The internal name also reaches a live session at once through application_name.
    if (FSession && Option == eConnInternalName) {
        TPgValue v;
        v.Data = Value.AsString().toUtf8();
        FSession->Exec("SELECT set_config('application_name', $1, false)", {v});
    }
}

Variant TSQLConnection::GetOption(TSQLConnectionOption Option) const {
    for (const auto& [o, v] : FOptions)
        if (o == Option) return v;
    return Unassigned;
}

bool TSQLConnection::BoolOption(TSQLConnectionOption Option) const {
    const Variant v = GetOption(Option);
    // An unset option is true only for eConnEnableBCD. A text is true only when it reads TRUE
    // after trimming, in any case, so "true " gives true and "yes" gives false.
    if (v.IsEmpty()) return Option == eConnEnableBCD;
    if (v.VarType() == varString) return v.AsString().trimmed().toUpper() == "TRUE";
    return v.AsBoolean();
}

void TSQLConnection::StartTransaction(const TTransactionDesc& TD) {
    // Session() may reconnect before the check.
    brx::db::TPgConnection& s = Session();
    if (FTransactionOpen)
        DatabaseError(QStringLiteral("Transaction %1 is already active").arg(FTransactionID), this);
    // Every level other than repeatable read begins as READ COMMITTED.
    const char* level = TD.IsolationLevel == xilREPEATABLEREAD ? "REPEATABLE READ" : "READ COMMITTED";
    // Only a transaction the server began holds the id; a start that fails leaves it free. A start that
    // finds the session lost did nothing: it begins on a new one.
    try {
        s.Exec(QByteArray("BEGIN ISOLATION LEVEL ") + level);
    } catch (const ESQLError& e) {
        if (!e.ConnectionLost()) throw;
        // The retry calls Session() again, which connects anew because the failed session reports
        // itself broken.
        Session().Exec(QByteArray("BEGIN ISOLATION LEVEL ") + level);
    }
    FTransactionOpen = true;
    FTransactionID = TD.TransactionID;
}

void TSQLConnection::Commit(const TTransactionDesc& TD) {
    // The ID must match the open transaction. The flag is cleared before the server is asked, so a
    // commit that raises leaves no transaction counted as open.
    if (!FTransactionOpen || TD.TransactionID != FTransactionID)
        DatabaseError(QStringLiteral("Transaction %1 is not active").arg(TD.TransactionID), this);
    FTransactionOpen = false;
    // A session found lost took the transaction with it; the next call connects again.
    if (FSession && FSession->Broken())
        throw ESQLError("The connection to the database server was lost: the transaction was rolled back",
                        ESQLError::LostState);
    const TPgResult r = Session().Exec("COMMIT");
    // The server answers a commit of a transaction in which a statement failed by rolling it back.
    if (r.CommandStatus() == "ROLLBACK")
        throw ESQLError("The transaction was rolled back because a statement in it failed", "40000");
}

void TSQLConnection::Rollback(const TTransactionDesc& TD) {
    if (!FTransactionOpen || TD.TransactionID != FTransactionID)
        DatabaseError(QStringLiteral("Transaction %1 is not active").arg(TD.TransactionID), this);
    FTransactionOpen = false;
    // A session that is lost took its transaction with it: there is nothing left to roll back.
    if (!Connected()) return;
    try {
        FSession->Exec("ROLLBACK");
    } catch (const ESQLError& e) {
        // Only losing the connection is tolerated here; any other rollback error passes on.
        if (!e.ConnectionLost()) throw;
    }
}

int TSQLConnection::Execute(const String& SQL, const TParams* Params) {
    // Parameters are bound by name in the order TranslateParams numbered them. If Params is null,
    // the first name raises; a statement with no names runs without values. Returns the server's
    // count of affected rows.
    brx::db::TPgConnection& s = Session();
    std::vector<String> names;
    const String text = brx::db::TranslateParams(SQL, names);
    std::vector<TPgValue> values;
    for (const String& name : names) {
        if (!Params) DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name), this);
        values.push_back(BindValue(*Params->ParamByName(name)));
    }
    return s.Exec(text.toUtf8(), values).RowsAffected();
}

// --- TCustomSQLDataSet -----------------------------------------------------------------------------------

namespace {
// Generation tells which fetch a row index belongs to, so a bookmark from an earlier open is not
// taken as a row of the current result.
struct TRowBookmark {
    std::uint32_t Generation;
    std::int32_t Row;
};
// One counter for the process, so each open of any dataset gets a number never used before.
std::uint32_t NextGeneration() {
    static std::uint32_t generation = 0;
    return ++generation;
}
} // namespace

// Result holds every fetched row. Types and Options are fixed at open, so each row is converted
// the same way even if the connection's options change later.
struct TCustomSQLDataSet::TFetched {
    TPgResult Result;
    std::vector<TFieldType> Types;
    brx::db::TPgFieldOptions Options;
    std::uint32_t Generation = 0;
};

TCustomSQLDataSet::TCustomSQLDataSet(TComponent* AOwner)
    : TDataSet(AOwner), FParams(std::make_unique<TParams>()) {}

TCustomSQLDataSet::~TCustomSQLDataSet() {
    // Closes, frees the prepared statement while the connection is still known, then leaves the
    // connection's list.
    CloseOnDestroy();
    Unprepare();
    if (FConnection) std::erase(FConnection->FDataSets, this);
}

void TCustomSQLDataSet::SetSQLConnection(TSQLConnection* Value) {
    // The dataset closes and unprepares against the old connection, whose session owns the
    // statement, before it switches.
    if (Value == FConnection) return;
    Close();
    Unprepare();
    if (FConnection) std::erase(FConnection->FDataSets, this);
    FConnection = Value;
    if (FConnection) FConnection->FDataSets.push_back(this);
}

void TCustomSQLDataSet::ConnectionClosing() {
    // Unlike ConnectionLost, this also closes the dataset; the connection calls it before dropping
    // its session.
    Close();
    ConnectionLost();
}

void TCustomSQLDataSet::ConnectionLost() {
    // Only the names are forgotten: the session that held the statement is gone, so there is
    // nothing to deallocate.
    FPreparedName.clear();
    FPreparedSQL.clear();
}

TSQLConnection* TCustomSQLDataSet::CheckConnection() const {
    if (!FConnection) DatabaseError("Missing SQLConnection property", this);
    return FConnection;
}

void TCustomSQLDataSet::SetPrepared(bool Value) {
    // Turning it on only marks the dataset; the statement is prepared on the next Run.
    if (!Value) Unprepare();
    FPrepared = Value;
}

void TCustomSQLDataSet::Unprepare() {
    // The server is asked only while connected. A failure is ignored, and the names are cleared
    // either way.
    if (!FPreparedName.isEmpty() && FConnection && FConnection->Connected()) {
        try {
            FConnection->Session().Deallocate(FPreparedName.toLatin1());
        } catch (const ESQLError&) {
            // A statement the session no longer has (its transaction failed) needs no freeing.
        }
    }
    FPreparedName.clear();
    FPreparedSQL.clear();
}

String TCustomSQLDataSet::ServerSQL(std::vector<TParam*>& Bound) {
    // Bound receives the parameters in $n order. A name with no parameter raises through
    // ParamByName.
    std::vector<String> names;
    const String text = brx::db::TranslateParams(CommandSQL(), names);
    for (const String& name : names)
        Bound.push_back(FParams->ParamByName(name));
    return text;
}

TPgResult TCustomSQLDataSet::Run(std::vector<unsigned>* Types) {
    TSQLConnection* c = CheckConnection();
    // Open connects if needed, and PrepareParams lets a subclass look up its routine before the
    // SQL is built from it.
    c->Open();
    PrepareParams();
    std::vector<TParam*> bound;
    const String sql = ServerSQL(bound);
    if (sql.trimmed().isEmpty()) DatabaseError("No SQL statement available", this);
    std::vector<TPgValue> values;
    for (std::size_t i = 0; i < bound.size(); ++i)
        values.push_back(BindValue(*bound[i], Types && i < Types->size() ? (*Types)[i] : 0));
    brx::db::TPgConnection& s = c->Session();
    // Without preparation, the statement is sent with its values each time.
    if (!FPrepared && !c->BoolOption(eConnPrepared)) return s.Exec(sql.toUtf8(), values);
    // The statement is prepared again only when the server SQL text changes. Its parameter types
    // are fixed from the values bound at that time.
    if (FPreparedName.isEmpty() || FPreparedSQL != sql) {
        Unprepare();
        const QByteArray name = s.NewStatementName();
        std::vector<unsigned> types;
        for (const TPgValue& v : values)
            types.push_back(v.Type);
        s.Prepare(name, sql.toUtf8(), types);
        FPreparedName = String::fromLatin1(name);
        FPreparedSQL = sql;
    }
    return s.ExecPrepared(FPreparedName.toLatin1(), values);
}

int TCustomSQLDataSet::ExecSQL(bool) {
    CheckInactive();
    // CheckInactive refuses to run while the dataset is open. Outputs are read only when the
    // statement returned a row.
    TPgResult r = Run(ArgumentTypes());
    FRowsAffected = r.RowsAffected();
    if (r.RowCount() > 0) ReadOutputs(r);
    return FRowsAffected;
}

void TCustomSQLDataSet::InternalOpen() {
    // The whole result is fetched at once. FFetched is assigned only after the field definitions
    // are built and checked, so a raise before that leaves FFetched untouched.
    auto fetched = std::make_unique<TFetched>();
    fetched->Result = Run(ArgumentTypes());
    const TPgResult& r = fetched->Result;
    if (r.FieldCount() == 0) DatabaseError("Cursor not returned from Query", this);
    TSQLConnection* c = CheckConnection();
    fetched->Options.EnableBCD = c->BoolOption(eConnEnableBCD);
    fetched->Options.LongStrings = c->BoolOption(eConnLongStrings);
    fetched->Options.TrimFixedChar = c->BoolOption(eConnTrimFixedChar);
    fetched->Generation = NextGeneration();
    FieldDefs()->Clear();
    for (int i = 0; i < r.FieldCount(); ++i) {
        int size = 0;
        const TFieldType type = brx::db::PgFieldType(r.FieldType(i), r.FieldMod(i), fetched->Options, size);
        fetched->Types.push_back(type);
        // Duplicate column names get suffixes, so two "id" columns become "id" and "id_1".
        FieldDefs()->Add(UniqueFieldName(*FieldDefs(), r.FieldName(i)), type, size);
    }
    if (Fields()->Count() > 0) CheckFieldsAgainst(*FieldDefs());
    FFetched = std::move(fetched);
    FRow = -1;
    // Outputs come from the first row.
    if (FFetched->Result.RowCount() > 0) ReadOutputs(FFetched->Result);
}

void TCustomSQLDataSet::InternalClose() {
    FFetched.reset();
    FRow = -1;
}

void TCustomSQLDataSet::InternalFirst() {
    // The position before the first row; the next gmNext reads row 0.
    FRow = -1;
}

void TCustomSQLDataSet::InternalLast() {
    // The position past the last row, so gmPrior reads the last row.
    FRow = FFetched ? FFetched->Result.RowCount() : 0;
}

TGetResult TCustomSQLDataSet::GetRecord(TRecordBuffer& Buffer, TGetMode GetMode) {
    // gmCurrent keeps FRow; gmNext and gmPrior move it within -1..n. FRow is stored even at the
    // edges, so with n = 3 and FRow = 2, gmNext sets FRow to 3 and returns grEOF.
    const int n = FFetched->Result.RowCount();
    int row = FRow;
    if (GetMode == gmNext) {
        row = std::min(FRow + 1, n);
    } else if (GetMode == gmPrior) {
        row = std::max(FRow - 1, -1);
    }
    FRow = row;
    if (row < 0) return grBOF;
    if (row >= n) return grEOF;
    const TPgResult& r = FFetched->Result;
    // Every cell starts null; only non-null columns are converted.
    Buffer.Values.assign(FFetched->Types.size(), brx::db::TCell());
    for (std::size_t f = 0; f < FFetched->Types.size(); ++f) {
        const int col = static_cast<int>(f);
        if (!r.IsNull(row, col))
            Buffer.Values[f] =
                brx::db::PgCell(FFetched->Types[f], r.FieldType(col), r.View(row, col), FFetched->Options);
    }
    Buffer.Bookmark = TBookmark::Of(TRowBookmark{FFetched->Generation, row});
    Buffer.Flag = bfCurrent;
    return grOK;
}

std::vector<std::vector<brx::db::TCell>> TCustomSQLDataSet::FetchedRows() const {
    // Converts every row the same way GetRecord converts one, for callers that take the whole
    // result at once.
    CheckActive();
    const TPgResult& r = FFetched->Result;
    std::vector<std::vector<brx::db::TCell>> rows(static_cast<std::size_t>(r.RowCount()));
    for (int row = 0; row < r.RowCount(); ++row) {
        std::vector<brx::db::TCell>& values = rows[static_cast<std::size_t>(row)];
        values.resize(FFetched->Types.size());
        for (std::size_t f = 0; f < FFetched->Types.size(); ++f) {
            const int col = static_cast<int>(f);
            if (!r.IsNull(row, col))
                values[f] = brx::db::PgCell(FFetched->Types[f], r.FieldType(col), r.View(row, col),
                                            FFetched->Options);
        }
    }
    return rows;
}

void TCustomSQLDataSet::InternalSetToRecord(const TRecordBuffer& Buffer) {
    TRowBookmark b{};
    // Only a current buffer from this fetch moves the cursor; other buffers leave FRow unchanged.
    if (Buffer.Flag == bfCurrent && Buffer.Bookmark.Read(b) && FFetched &&
        b.Generation == FFetched->Generation)
        FRow = b.Row;
}

void TCustomSQLDataSet::InternalGotoBookmark(const TBookmark& Bookmark) {
    // A bookmark from another fetch, or one out of range, raises "Record not found".
    if (!BookmarkValid(Bookmark)) DatabaseError("Record not found", this);
    TRowBookmark b{};
    Bookmark.Read(b);
    FRow = b.Row;
}

bool TCustomSQLDataSet::BookmarkValid(const TBookmark& Bookmark) const {
    TRowBookmark b{};
    // Valid only when the dataset is active, the generation is that of the current fetch, and the
    // row lies in 0..RowCount-1.
    return Active() && FFetched && Bookmark.Read(b) && b.Generation == FFetched->Generation && b.Row >= 0 &&
           b.Row < FFetched->Result.RowCount();
}

int TCustomSQLDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const {
    // Unreadable bookmarks come first: one unreadable against one readable gives -1, and two
    // unreadable give 0. Readable bookmarks are compared by row alone, as -1, 0 or 1.
    TRowBookmark a{-1u, -1}, b{-1u, -1};
    const bool ha = Bookmark1.Read(a), hb = Bookmark2.Read(b);
    if (!ha || !hb) return static_cast<int>(ha) - static_cast<int>(hb);
    return (a.Row > b.Row) - (a.Row < b.Row);
}

int TCustomSQLDataSet::RecordCount() const {
    CheckActive();
    return FFetched->Result.RowCount();
}

int TCustomSQLDataSet::RecNo() const {
    CheckActive();
    TRowBookmark b{};
    // Rows count from 1; an empty dataset, or a buffer without a row bookmark, gives -1.
    if (IsEmpty() || !ActiveBuffer().Bookmark.Read(b)) return -1;
    return b.Row + 1;
}

void TCustomSQLDataSet::InternalPost() {
    // Every result these classes fetch is read-only, so posting and deleting always raise.
    DatabaseError("Cannot modify a read-only dataset", this);
}

void TCustomSQLDataSet::InternalDelete() {
    DatabaseError("Cannot modify a read-only dataset", this);
}

// --- TSQLQuery -------------------------------------------------------------------------------------------

TSQLQuery::TSQLQuery(TComponent* AOwner) : TCustomSQLDataSet(AOwner), FSQL(std::make_unique<TStringList>()) {
    // Any change of text closes the query and frees its statement. When FParamCheck is set, the
    // parameter list is rebuilt to match the new names, keeping the values of names that remain.
    FSQL->OnChange = [this](TStringList*) {
        Close();
        Unprepare();
        if (!FParamCheck) return;
        std::vector<String> names;
        brx::db::TranslateParams(FSQL->Text(), names);
        Params()->Reconcile(names);
    };
}

TSQLQuery::~TSQLQuery() {
    // Cleared so that later changes to the list do not call back into a query being destroyed.
    FSQL->OnChange = nullptr;
}

String TSQLQuery::CommandSQL() const {
    return FSQL->Text();
}

// --- TSQLDataSet -----------------------------------------------------------------------------------------

struct TSQLDataSet::TRoutine {
    struct TArg {
        String Name;
        unsigned Type;
        char Mode; // i, o, b (in and out), v (variadic), t (a column of the rows it returns)
    };
    String Schema, Name;
    char Kind = 'f';
    bool ReturnsSet = false;
    unsigned ReturnType = 0;
    std::vector<TArg> Args;
};

TSQLDataSet::TSQLDataSet(TComponent* AOwner) : TCustomSQLDataSet(AOwner) {}

TSQLDataSet::~TSQLDataSet() = default;

void TSQLDataSet::SetCommandText(const String& Value) {
    // Setting the same text again does nothing. Otherwise the cached routine is dropped, and the
    // parameters follow the command type.
    if (Value == FCommandText) return;
    Close();
    Unprepare();
    FCommandText = Value;
    FRoutine.reset();
    if (FCommandType == ctQuery) {
        std::vector<String> names;
        brx::db::TranslateParams(Value, names);
        Params()->Reconcile(names);
    } else if (FCommandType == ctStoredProc) {
        Params()->Clear();
        // When not connected, or when the text is blank, the routine is looked up later in
        // PrepareParams.
        if (SQLConnection() && SQLConnection()->Connected() && !Value.trimmed().isEmpty()) FetchRoutine();
    } else {
        Params()->Clear();
    }
}

void TSQLDataSet::SetCommandType(TSQLCommandType Value) {
    if (Value == FCommandType) return;
    Close();
    Unprepare();
    FCommandType = Value;
    // The text is cleared first so that SetCommandText does not skip it as unchanged and sets the
    // parameters up again for the new type.
    const String text = FCommandText;
    FCommandText.clear();
    SetCommandText(text);
}

String TSQLDataSet::CommandSQL() const {
    return FCommandText;
}

void TSQLDataSet::PrepareParams() {
    if (FCommandType == ctStoredProc && !FRoutine) FetchRoutine();
}

namespace {
// The parts of a dotted name (see SplitSqlName); raises for what is not one.
std::vector<String> NameParts(const String& Name, const TComponent* Owner, bool Fold = true) {
    // An empty split means the text is not a valid name.
    std::vector<String> parts = brx::db::SplitSqlName(Name, Fold);
    if (parts.empty()) DatabaseError(QStringLiteral("'%1' is not a valid name").arg(Name), Owner);
    return parts;
}
} // namespace

void TSQLDataSet::FetchRoutine() {
    TSQLConnection* c = CheckConnection();
    c->Open();
    const std::vector<String> parts = NameParts(FCommandText, this);
    if (parts.size() > 3) DatabaseError(QStringLiteral("'%1' is not a valid name").arg(FCommandText), this);
    // Candidates: schema and name, else the name on the search path (see docs/server.md).
    String schema, name, visible;
    // Three parts name a routine inside a schema, looked up as "pkg$name" in that schema. Two
    // parts are tried both as schema and name and as the visible name "schema$name". One part is
    // looked up only on the search path. "sales.calc" gives schema sales, name calc and visible
    // "sales$calc".
    if (parts.size() == 3) {
        schema = parts[0];
        name = parts[1] + '$' + parts[2];
    } else if (parts.size() == 2) {
        schema = parts[0];
        name = parts[1];
        visible = parts[0] + '$' + parts[1];
    } else {
        visible = parts[0];
    }
    auto text = [](const String& s) {
        TPgValue v;
        // The values are bound as text so the comparisons with the catalog's names work.
        v.Type = pgtype::Text;
        v.Data = s.toUtf8();
        return v;
    };
    // Each routine yields one row per argument, and LEFT JOIN keeps one row with null argument
    // columns for a routine with none. Exact matches sort first, then rows are grouped by oid and
    // ordered by argument position.
    const TPgResult r = c->Session().Exec(
        "SELECT p.oid, n.nspname, p.proname, p.prokind, p.proretset, p.prorettype, a.ord, a.typ, a.mode, "
        "a.name, (n.nspname = $1 AND p.proname = $2) AS exact "
        "FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
        "LEFT JOIN LATERAL unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]), p.proargmodes, "
        "p.proargnames) WITH ORDINALITY AS a(typ, mode, name, ord) ON a.typ IS NOT NULL "
        "WHERE (n.nspname = $1 AND p.proname = $2) "
        "OR (p.proname = $3 AND pg_catalog.pg_function_is_visible(p.oid)) "
        "ORDER BY exact DESC, p.oid, a.ord",
        {text(schema), text(name), text(visible)});
    if (r.RowCount() == 0)
        DatabaseError(QStringLiteral("Stored procedure '%1' not found").arg(FCommandText), this);
    // An exact schema and name come first; a second routine of the same standing is an overload.
    const QByteArray oid = r.Raw(0, 0);
    for (int row = 1; row < r.RowCount(); ++row)
        if (r.Raw(row, 0) != oid && r.Raw(row, 10) == r.Raw(0, 10))
            DatabaseError(QStringLiteral("Stored procedure '%1' has overloads").arg(FCommandText), this);
    auto routine = std::make_unique<TRoutine>();
    routine->Schema = r.Text(0, 1);
    routine->Name = r.Text(0, 2);
    routine->Kind = r.Raw(0, 3).isEmpty() ? 'f' : r.Raw(0, 3)[0];
    routine->ReturnsSet = r.Raw(0, 4) == "t";
    routine->ReturnType = r.Raw(0, 5).toUInt();
    // The rows of the chosen routine are contiguous because of the ORDER BY. The null-type row of
    // a routine without arguments is skipped.
    for (int row = 0; row < r.RowCount() && r.Raw(row, 0) == oid; ++row) {
        if (r.IsNull(row, 7)) continue;
        TRoutine::TArg arg;
        arg.Type = r.Raw(row, 7).toUInt();
        arg.Mode = r.IsNull(row, 8) || r.Raw(row, 8).isEmpty() ? 'i' : r.Raw(row, 8)[0];
        // Unnamed arguments are named by position, so a third unnamed argument becomes "P3".
        arg.Name = r.IsNull(row, 9) || r.Text(row, 9).isEmpty()
                       ? "P" + String::number(routine->Args.size() + 1)
                       : r.Text(row, 9);
        routine->Args.push_back(arg);
    }
    // The parameters in the routine's order; values set under the same names before are kept.
    std::vector<std::pair<String, Variant>> kept;
    // Values are kept by name, and are matched again case-insensitively below.
    for (int i = 0; i < Params()->Count(); ++i)
        kept.emplace_back(Params()->Items(i)->Name(), Params()->Items(i)->Value());
    Params()->Clear();
    const brx::db::TPgFieldOptions options{c->BoolOption(eConnEnableBCD), c->BoolOption(eConnLongStrings),
                                           c->BoolOption(eConnTrimFixedChar)};
    const bool hasOut = std::any_of(routine->Args.begin(), routine->Args.end(),
                                    [](const TRoutine::TArg& a) { return a.Mode == 'o' || a.Mode == 'b'; });
    constexpr unsigned voidType = 2278;
    // Only a plain function that returns one value, has no output arguments and does not return
    // voidType gets a "Result" parameter, created first.
    if (routine->Kind == 'f' && !routine->ReturnsSet && !hasOut && routine->ReturnType != voidType) {
        int size = 0;
        Params()->CreateParam(brx::db::PgFieldType(routine->ReturnType, -1, options, size), "Result",
                              ptResult);
    }
    for (const TRoutine::TArg& a : routine->Args) {
        // Arguments with mode t are result columns, not parameters. Mode o becomes an output, b an
        // input-output, and i or v an input; outputs never take back an old value.
        if (a.Mode == 't') continue;
        int size = 0;
        const TParamType type = a.Mode == 'o' ? ptOutput : a.Mode == 'b' ? ptInputOutput : ptInput;
        TParam* p = Params()->CreateParam(brx::db::PgFieldType(a.Type, -1, options, size), a.Name, type);
        for (const auto& [n, v] : kept)
            if (AnsiSameText(n, a.Name) && type != ptOutput) p->SetValue(v);
    }
    FRoutine = std::move(routine);
}

std::vector<unsigned>* TSQLDataSet::ArgumentTypes() {
    // Lists the types of the arguments that are sent, in the same order ServerSQL binds them. The
    // list is kept in a member so the returned pointer stays valid after the call.
    if (FCommandType != ctStoredProc || !FRoutine) return nullptr;
    FArgTypes.clear();
    for (const TRoutine::TArg& a : FRoutine->Args)
        if (a.Mode == 'i' || a.Mode == 'b' || a.Mode == 'v') FArgTypes.push_back(a.Type);
    return &FArgTypes;
}

String TSQLDataSet::ServerSQL(std::vector<TParam*>& Bound) {
    if (FCommandType == ctQuery) return TCustomSQLDataSet::ServerSQL(Bound);
    TSQLConnection* c = CheckConnection();
    if (FCommandType == ctTable) {
        // Names are written as names (quoted where needed), never as text spliced into the statement.
        // With UseQuoteChar the names keep their case, as the driver quotes them as given.
        const bool fold = !c->BoolOption(eConnUseQuoteChar);
        const std::vector<String> parts = NameParts(FCommandText, this, fold);
        String sql = "SELECT * FROM ";
        for (std::size_t i = 0; i < parts.size(); ++i)
            sql += (i ? "." : "") + QuoteIdent(parts[i]);
        if (!FSortFieldNames.trimmed().isEmpty()) {
            sql += " ORDER BY ";
            // SortFieldNames is separated by semicolons, and each entry must be a single name.
            const QStringList fields = FSortFieldNames.split(';', Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < fields.size(); ++i) {
                const std::vector<String> f = NameParts(fields[i].trimmed(), this, fold);
                if (f.size() != 1)
                    DatabaseError(QStringLiteral("'%1' is not a valid name").arg(fields[i]), this);
                sql += (i ? ", " : "") + QuoteIdent(f[0]);
            }
        }
        return sql;
    }
    if (!FRoutine) FetchRoutine();
    const TRoutine& r = *FRoutine;
    String args;
    int number = 0;
    // The walk starts past a Result parameter, since FetchRoutine created the parameters in the
    // routine's argument order after it.
    std::size_t param = Params()->Count() > 0 && Params()->Items(0)->ParamType() == ptResult ? 1 : 0;
    for (const TRoutine::TArg& a : r.Args) {
        if (a.Mode == 't') continue;
        TParam* p = Params()->Items(static_cast<int>(param++));
        // For a procedure (a in, b out, c inout) this builds "CALL s.p($1, NULL, $2)" with a and c
        // bound.
        if (a.Mode == 'o') {
            // A procedure takes a place for each output; a function's outputs are its result columns.
            if (r.Kind == 'p') args += String(args.isEmpty() ? "" : ", ") + "NULL";
            continue;
        }
        Bound.push_back(p);
        args += String(args.isEmpty() ? "" : ", ") + (a.Mode == 'v' ? "VARIADIC $" : "$") +
                String::number(++number);
    }
    const String routine = QuoteIdent(r.Schema) + '.' + QuoteIdent(r.Name);
    if (r.Kind == 'p') return "CALL " + routine + '(' + args + ')';
    // A single-value function is selected as one column named Result; set-returning functions and
    // those with output columns are read as rows.
    if (Params()->Count() > 0 && Params()->Items(0)->ParamType() == ptResult)
        return "SELECT " + routine + '(' + args + ") AS \"Result\"";
    return "SELECT * FROM " + routine + '(' + args + ')';
}

void TSQLDataSet::ReadOutputs(const TPgResult& Result) {
    // Only stored routines that do not return a set have outputs to read.
    if (FCommandType != ctStoredProc || !FRoutine) return;
    if (FRoutine->ReturnsSet) return;
    const brx::db::TPgFieldOptions options{SQLConnection()->BoolOption(eConnEnableBCD),
                                           SQLConnection()->BoolOption(eConnLongStrings),
                                           SQLConnection()->BoolOption(eConnTrimFixedChar)};
    int column = 0;
    // Parameters other than inputs take the first row's columns in turn, a Result parameter taking
    // column 0, and reading stops when the columns run out.
    for (int i = 0; i < Params()->Count() && column < Result.FieldCount(); ++i) {
        TParam* p = Params()->Items(i);
        if (p->ParamType() == ptInput) continue;
        if (Result.IsNull(0, column)) {
            p->Clear();
        } else {
            int size = 0;
            const unsigned type = Result.FieldType(column);
            const TFieldType ft = brx::db::PgFieldType(type, Result.FieldMod(column), options, size);
            const brx::db::TCell cell = brx::db::PgCell(ft, type, Result.View(0, column), options);
            // An integer cell becomes a boolean for ftBoolean, and a double becomes a date-time
            // for ftTimeStamp.
            if (const auto* i64 = std::get_if<std::int64_t>(&cell))
                p->SetValue(ft == ftBoolean ? Variant(*i64 != 0) : Variant(*i64));
            else if (const auto* d = std::get_if<double>(&cell))
                p->SetValue(ft == ftTimeStamp ? Variant::FromDateTime(*d) : Variant(*d));
            else if (const auto* s = std::get_if<String>(&cell))
                p->SetValue(*s);
            else if (const auto* b = std::get_if<TBytes>(&cell))
                p->SetValue(*b);
        }
        ++column;
    }
}

// --- TSQLTable, TSQLStoredProc ---------------------------------------------------------------------------

TSQLTable::TSQLTable(TComponent* AOwner) : TSQLDataSet(AOwner) {
    // Setting the type in the constructor makes later text changes behave as a table name.
    SetCommandType(ctTable);
}

TSQLStoredProc::TSQLStoredProc(TComponent* AOwner) : TSQLDataSet(AOwner) {
    // Setting the type in the constructor makes later text changes look up a routine.
    SetCommandType(ctStoredProc);
}
