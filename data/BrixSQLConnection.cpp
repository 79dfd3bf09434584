/*
 * Hands the connection's named parameters to the driver as typed options just before connecting,
 * copies connection settings from one connection to another, and registers three properties of the
 * framework connection by name. PassDriverOptions walks a fixed table that pairs each parameter
 * name with an option and a value kind.
 */
#include "data/BrixSQLConnection.h"

#include "platform/gui/TypInfo.h"

namespace {

enum class TOptionKind { Bool, Text, Int };

struct TDriverParam {
    const char* Name;
    TSQLConnectionOption Option;
    TOptionKind Kind;
};

// In the order the driver takes them: the quoting of names goes before the library's own options.
constexpr TDriverParam DriverParams[] = {
    {"UseQuoteChar", eConnUseQuoteChar, TOptionKind::Bool},
    {"LongStrings", eConnLongStrings, TOptionKind::Bool},
    {"EnableBCD", eConnEnableBCD, TOptionKind::Bool},
    {"InternalName", eConnInternalName, TOptionKind::Text},
    {"FetchAll", eConnFetchAll, TOptionKind::Bool},
    {"CharLength", eConnCharLength, TOptionKind::Int},
    {"Prepared", eConnPrepared, TOptionKind::Bool},
    {"TrimFixedChar", eConnTrimFixedChar, TOptionKind::Bool},
    {"Charset", eConnCharset, TOptionKind::Text},
};

} // namespace

// Only parameters present in Params are passed, in the table's order; an absent name leaves its
// option untouched.
void TCRSQLConnection::PassDriverOptions() {
    for (const TDriverParam& p : DriverParams) {
        const String name = QString::fromLatin1(p.Name);
        if (Params()->IndexOfName(name) < 0) continue;
        const String value = Params()->Values(name);
        switch (p.Kind) {
        case TOptionKind::Bool:
            // Only "TRUE" in any case, after trimming, gives true; every other text gives false.
            SetOption(p.Option, value.trimmed().toUpper() == "TRUE");
            break;
        case TOptionKind::Text:
            SetOption(p.Option, value);
            break;
        case TOptionKind::Int:
            SetOption(p.Option, StrToInt(value.trimmed()));
            break;
        }
    }
}

void TCRSQLConnection::DoConnect() {
    // The options must be set before the base connect so that the driver sees them when the
    // connection opens.
    PassDriverOptions();
    TSQLConnection::DoConnect();
}

void TBrixSQLConnection::CloneProperties(const TSQLConnection* Source) {
    // Null or the connection itself is ignored, so Params is never assigned from itself.
    if (!Source || Source == this) return;
    SetConnectionName(Source->ConnectionName());
    SetDriverName(Source->DriverName());
    SetLoginPrompt(Source->LoginPrompt());
    Params()->Assign(Source->Params());
    // Admin comes only from a framework connection and is kept otherwise. The pool flags Assigned
    // and IsInPool are never copied.
    if (const auto* brix = dynamic_cast<const TBrixSQLConnection*>(Source)) FAdmin = brix->FAdmin;
}

TNotPersistentSQLConnection::TNotPersistentSQLConnection(TComponent* AOwner) : TSQLConnection(AOwner) {
    SetConnectionName("BrixSvr");
}

namespace {
// Runs once during static initialisation and makes Admin, Assigned and IsInPool reachable by name
// on TBrixSQLConnection.
[[maybe_unused]] const bool Registered = [] {
    RegisterClassInfo<TBrixSQLConnection, TComponent>("TBrixSQLConnection")
        .Prop("Admin", &TBrixSQLConnection::Admin, &TBrixSQLConnection::SetAdmin)
        .Prop("Assigned", &TBrixSQLConnection::Assigned, &TBrixSQLConnection::SetAssigned)
        .Prop("IsInPool", &TBrixSQLConnection::IsInPool, &TBrixSQLConnection::SetIsInPool);
    return true;
}();
} // namespace
