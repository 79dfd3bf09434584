#include "data/BrixDBCtrl32Global.h"

#include "data/BrixDrav32Global.h"
#include "data/BrixDBSearchTable.h"
#include "platform/db/DBClient.h"
#include "platform/db/SqlExpr.h"
#include "platform/os/ScopeGuard.h"

#include <unordered_set>

String DB_GET_OWNER() {
    const TBrixSQLConnection* c = MainConnection();
    return c ? c->Admin() : String();
}

String DB_GET_OWNERPREFIX() {
    const String owner = DB_GET_OWNER();
    return owner.isEmpty() ? String() : owner + '.';
}

namespace {

// The owner without its point, and the qualifier that goes before a name (empty for no owner).
String BareOwner(const String& Prefix) {
    String bare = Prefix.trimmed();
    while (bare.endsWith('.'))
        bare.chop(1);
    return bare;
}

// "<owner>." becomes the qualifier (nothing for no owner), any other "<owner>" the bare owner, and
// "<admin>" the administration schema; without regard to case.
String ReplaceMarks(const String& Text, const String& Prefix) {
    const String bare = BareOwner(Prefix);
    String r = Text;
    r.replace("<owner>.", bare.isEmpty() ? String() : bare + '.', Qt::CaseInsensitive);
    r.replace("<owner>", bare, Qt::CaseInsensitive);
    r.replace("<admin>", DBAdminSchema, Qt::CaseInsensitive);
    return r;
}

} // namespace

String PrepareOwnerPrefix(const String& Prefix, const String& Name) {
    if (Name.contains('.')) return ReplaceMarks(Name, Prefix);
    const String bare = BareOwner(Prefix);
    return bare.isEmpty() ? Name : bare + '.' + Name;
}

// --- SQL properties --------------------------------------------------------------------------------------

TBrixDBSQLProperty::TBrixDBSQLProperty() {
    OnChange = [this](TStringList*) { RefreshSQL(); };
}

void TBrixDBSQLProperty::RefreshSQL() {
    FIsSQL = false;
    FClauses = TSQLClauses{};
    FTableList.Clear();
    FAliasesList.Clear();
    const String text = Text();
    String rest = text;
    String first;
    GetNextWord(rest, " \t\r\n", false, first, true);
    if (first.trimmed().toLower() != "select") return;
    FIsSQL = true;
    ParseSQL(text, FClauses);
    ParseFromClause(FClauses.From, &FTableList, &FAliasesList);
}

String TBrixDBSQLProperty::FromClauseWithOwner() const {
    if (!FIsSQL) return String();
    String r;
    for (int i = 0; i < FTableList.Count(); ++i) {
        if (i > 0) r += ", ";
        r += PrepareOwnerPrefix(FDBOwnerPrefix, FTableList.Strings(i));
        if (!FAliasesList.Strings(i).isEmpty()) r += ' ' + FAliasesList.Strings(i);
    }
    return r;
}

String TBrixDBSQLProperty::GetSQLWithOwner() const {
    if (!FIsSQL) return PrepareOwnerPrefix(FDBOwnerPrefix, Text().trimmed());
    String r = "select " + FClauses.Select.trimmed() + " from " + FromClauseWithOwner();
    auto add = [&r](const char* Keyword, const String& Part) {
        if (!Part.trimmed().isEmpty()) r += QString::fromLatin1(Keyword) + Part.trimmed();
    };
    add(" where ", FClauses.Where);
    // The server reads the grouping before the order.
    add(" group by ", FClauses.GroupBy);
    add(" order by ", FClauses.OrderBy);
    return r;
}

void TBrixDBMarkedSQLProperty::RefreshSQL() {
    FIsSQL = true;
}

String TBrixDBMarkedSQLProperty::GetSQLWithOwner() const {
    return ReplaceMarks(Text(), FDBOwnerPrefix);
}

String TBrixDBPatternSQLProperty::GetSQLWithOwner() const {
    String r = TBrixDBMarkedSQLProperty::GetSQLWithOwner();
    const bool on = FFilteringEnabled;
    const bool empty = FSimpleFilter.isEmpty();
    r.replace("<where_filter>", on && !empty ? " WHERE " + FSimpleFilter : String(), Qt::CaseInsensitive);
    r.replace("<and_filter>", on && !empty ? " AND " + FSimpleFilter : String(), Qt::CaseInsensitive);
    r.replace("<pk_code>", on ? FSimpleFilter : String(), Qt::CaseInsensitive);
    return r;
}

// --- decode cache ----------------------------------------------------------------------------------------

namespace {

// The tables live in memory only and are freed when the program ends. Keys are kept whole: a table name
// or display-field list too long for them is not cached.
constexpr int KeySize = dsMaxStringSize;

struct TDecodeCache {
    std::unique_ptr<TClientDataSet> Tables; // "Nume" -> "Cod"
    std::unique_ptr<TClientDataSet> Texts;  // ("CodTabla", "Cod", "Fld") -> "Den"
    String Owner;                           // the owner the texts were decoded for
    int LastTableNo = 0;

    void MakeTables() {
        if (Tables) return;
        Tables = std::make_unique<TClientDataSet>(nullptr);
        Tables->FieldDefs()->Add("Nume", ftString, KeySize);
        Tables->FieldDefs()->Add("Cod", ftInteger);
        Tables->IndexDefs()->Add("Nume", "Nume", {});
        Tables->SetIndexName("Nume");
        Tables->CreateDataSet();
        // A cache sends its changes nowhere: a log would only grow with every text kept or forgotten.
        Tables->SetLogChanges(false);
    }
    void MakeTexts(const String& ForOwner) {
        Texts = std::make_unique<TClientDataSet>(nullptr);
        Texts->FieldDefs()->Add("CodTabla", ftInteger);
        // Codes are 64-bit keys, kept whole.
        Texts->FieldDefs()->Add("Cod", ftLargeint);
        Texts->FieldDefs()->Add("Fld", ftString, KeySize);
        // The decoded text is kept whole, however long.
        Texts->FieldDefs()->Add("Den", ftMemo);
        Texts->IndexDefs()->Add("Codex", "CodTabla;Cod;Fld", {});
        Texts->SetIndexName("Codex");
        Texts->CreateDataSet();
        Texts->SetLogChanges(false);
        Owner = ForOwner;
    }
    // The table's number, when the list has it.
    bool FindTable(const String& Table, int& TableNo) const {
        if (!Tables->Locate("Nume", Table, {})) return false;
        TableNo = Tables->FieldByName("Cod")->AsInteger();
        return true;
    }
};

TDecodeCache& Cache() {
    static TDecodeCache cache;
    return cache;
}

} // namespace

namespace {

// The fields as the server gets them, joined by the separator: two requests that differ in it are two
// texts.
String ServerDisplay(const String& DisplayFields, const String& Separator) {
    String display = DisplayFields;
    display.replace(";", Separator == "#" ? " || Chr(13) || " : " ||';'|| ");
    return display;
}

// The table's number in the cache (made when new), or false when its names are too long to be kept.
bool CacheTableNo(TDecodeCache& Cache, const String& Table, const String& Display, int& TableNo) {
    if (Table.size() > KeySize || Display.size() > KeySize) return false;
    if (TableNo == -1 && !Cache.FindTable(Table, TableNo)) {
        TableNo = ++Cache.LastTableNo;
        Cache.Tables->Append();
        Cache.Tables->FieldByName("Nume")->SetAsString(Table);
        Cache.Tables->FieldByName("Cod")->SetAsInteger(TableNo);
        Cache.Tables->Post();
    }
    return true;
}

TDecodeCache& ReadyCache() {
    TDecodeCache& cache = Cache();
    const String owner = DB_GET_OWNER();
    cache.MakeTables();
    if (!cache.Texts || cache.Owner != owner) cache.MakeTexts(owner);
    return cache;
}

bool CachedText(TDecodeCache& Cache, int TableNo, std::int64_t Code, const String& Display, String& Text) {
    // Through the key's index: the cache grows with every code decoded in the session.
    if (!Cache.Texts->FindKey({Variant(TableNo), Variant(Code), Variant(Display)}))
        return false;
    Text = Cache.Texts->FieldByName("Den")->AsString();
    return true;
}

void KeepText(TDecodeCache& Cache, int TableNo, std::int64_t Code, const String& Display, const String& Text) {
    Cache.Texts->Append();
    Cache.Texts->FieldByName("CodTabla")->SetAsInteger(TableNo);
    Cache.Texts->FieldByName("Cod")->SetValue(Variant(Code));
    Cache.Texts->FieldByName("Fld")->SetAsString(Display);
    Cache.Texts->FieldByName("Den")->SetAsString(Text);
    Cache.Texts->Post();
}

TBrixSQLConnection* CheckedMainConnection() {
    TBrixSQLConnection* connection = MainConnection();
    if (!connection) throw EDatabaseError("DBConnection not initialized!");
    return connection;
}

} // namespace

void GetTextFromServer(const String& Table, const String& KeyField, const String& DisplayFields, String& Text,
                       int& TableNo, const String& Separator, std::int64_t Code) {
    Text.clear();
    TDecodeCache& cache = ReadyCache();
    const String display = ServerDisplay(DisplayFields, Separator);
    const bool cacheable = CacheTableNo(cache, Table, display, TableNo);
    if (cacheable && CachedText(cache, TableNo, Code, display, Text)) return;

    TSQLStoredProc proc(nullptr);
    proc.SetSQLConnection(CheckedMainConnection());
    proc.SetStoredProcName(DB_GET_OWNERPREFIX() + "PKG_DECODE.DODECODE");
    TParams* p = proc.Params();
    p->Items(1)->SetAsString(Table);
    p->Items(2)->SetAsString(KeyField);
    p->Items(3)->SetAsString(display);
    p->Items(4)->SetAsBCDText(String::number(Code));
    proc.ExecProc();
    Text = p->Items(0)->AsString();
    if (cacheable) KeepText(cache, TableNo, Code, display, Text);
}

void GetTextsFromServer(const String& Table, const String& KeyField, const String& DisplayFields,
                        const String& Separator, const std::vector<std::int64_t>& Codes,
                        std::unordered_map<std::int64_t, String>& Texts) {
    TDecodeCache& cache = ReadyCache();
    const String display = ServerDisplay(DisplayFields, Separator);
    int tableNo = -1;
    const bool cacheable = CacheTableNo(cache, Table, display, tableNo);
    std::unordered_set<std::int64_t> ask;
    String list;
    for (const std::int64_t code : Codes) {
        if (Texts.count(code)) continue;
        String text;
        if (cacheable && CachedText(cache, tableNo, code, display, text)) {
            Texts[code] = text;
            continue;
        }
        if (!ask.insert(code).second) continue;
        list += (list.isEmpty() ? "" : ",") + String::number(code);
    }
    if (ask.empty()) return;

    const String owner = DB_GET_OWNER().trimmed();
    TSQLQuery query(nullptr);
    query.SetSQLConnection(CheckedMainConnection());
    query.SQL()->SetText("select cod, den from " + (owner.isEmpty() ? String() : BrixSqlName(owner) + ".") +
                         "\"pkg_decode$dodecodemany\"(:p_table, :p_keyfield, :p_display, "
                         "cast(:p_codes as numeric[]))");
    query.ParamByName("p_table")->SetAsString(Table);
    query.ParamByName("p_keyfield")->SetAsString(KeyField);
    query.ParamByName("p_display")->SetAsString(display);
    // The codes go as one array literal in a bound value, never into the statement's text.
    query.ParamByName("p_codes")->SetAsString("{" + list + "}");
    query.Open();
    for (; !query.Eof(); query.Next()) {
        bool ok = false;
        const std::int64_t code = query.Fields()->Fields(0)->AsString().toLongLong(&ok);
        if (!ok) continue;
        const String text = query.Fields()->Fields(1)->AsString();
        Texts[code] = text;
        if (cacheable) KeepText(cache, tableNo, code, display, text);
    }
}

void ResetTextFromServer(const String& Table, std::int64_t Code) {
    TDecodeCache& cache = Cache();
    if (!cache.Tables || !cache.Texts || cache.Owner != DB_GET_OWNER()) return;
    int tableNo = 0;
    if (!cache.FindTable(Table, tableNo)) return;
    TClientDataSet* texts = cache.Texts.get();
    TControlsDisabled disabled(texts);
    // The texts of the code are one range of the "Codex" index; the range goes whatever happens.
    texts->SetRange({tableNo, Variant(Code)}, {tableNo, Variant(Code)});
    struct TRangeGuard {
        TClientDataSet* DataSet;
        ~TRangeGuard() { DataSet->CancelRange(); }
    } guard{texts};
    while (!texts->IsEmpty())
        texts->Delete();
}
