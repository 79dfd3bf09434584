#include "data/BrixDBCtrl32Global.h"

#include "data/BrixDrav32Global.h"
#include "platform/db/DBClient.h"
#include "platform/os/ScopeGuard.h"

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

void GetTextFromServer(const String& Table, const String& KeyField, const String& DisplayFields, String& Text,
                       int& TableNo, const String& Separator, std::int64_t Code) {
    Text.clear();
    TDecodeCache& cache = Cache();
    const String owner = DB_GET_OWNER();
    cache.MakeTables();
    if (!cache.Texts || cache.Owner != owner) cache.MakeTexts(owner);

    // The fields as the server gets them, joined by the separator: two requests that differ in it are
    // two texts.
    String display = DisplayFields;
    display.replace(";", Separator == "#" ? " || Chr(13) || " : " ||';'|| ");
    const bool cacheable = Table.size() <= KeySize && display.size() <= KeySize;
    if (cacheable && TableNo == -1) {
        if (!cache.FindTable(Table, TableNo)) {
            TableNo = ++cache.LastTableNo;
            cache.Tables->Append();
            cache.Tables->FieldByName("Nume")->SetAsString(Table);
            cache.Tables->FieldByName("Cod")->SetAsInteger(TableNo);
            cache.Tables->Post();
        }
    }
    if (cacheable &&
        cache.Texts->Locate("CodTabla;Cod;Fld", VarArrayOf({TableNo, Variant(Code), display}), {})) {
        Text = cache.Texts->FieldByName("Den")->AsString();
        return;
    }

    TBrixSQLConnection* connection = MainConnection();
    if (!connection) throw EDatabaseError("DBConnection not initialized!");
    TSQLStoredProc proc(nullptr);
    proc.SetSQLConnection(connection);
    proc.SetStoredProcName(DB_GET_OWNERPREFIX() + "PKG_DECODE.DODECODE");
    TParams* p = proc.Params();
    p->Items(1)->SetAsString(Table);
    p->Items(2)->SetAsString(KeyField);
    p->Items(3)->SetAsString(display);
    p->Items(4)->SetAsBCDText(String::number(Code));
    proc.ExecProc();
    Text = p->Items(0)->AsString();
    if (!cacheable) return;
    cache.Texts->Append();
    cache.Texts->FieldByName("CodTabla")->SetAsInteger(TableNo);
    cache.Texts->FieldByName("Cod")->SetValue(Variant(Code));
    cache.Texts->FieldByName("Fld")->SetAsString(display);
    cache.Texts->FieldByName("Den")->SetAsString(Text);
    cache.Texts->Post();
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
