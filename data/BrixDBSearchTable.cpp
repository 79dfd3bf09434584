#include "data/BrixDBSearchTable.h"

#include "platform/db/RecordStore.h"
#include "platform/db/SqlNames.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>
#include <chrono>
#include <optional>

using brx::db::TCell;

// --- configuration ---------------------------------------------------------------------------------------

TBrixDBDataViewCfg::TBrixDBDataViewCfg(TComponent* AOwner)
    : TComponent(AOwner), FSearchFields(std::make_unique<TStringList>()),
      FSearchBookmarks(std::make_unique<TStringList>()), FSearchIndexes(std::make_unique<TStringList>()),
      FFields(std::make_unique<TStringList>()) {}

void TBrixDBDataViewCfg::Assign(const TBrixDBDataViewCfg* Source) {
    if (!Source) return;
    FSearchFields->Assign(Source->FSearchFields.get());
    FSearchBookmarks->Assign(Source->FSearchBookmarks.get());
    FSearchIndexes->Assign(Source->FSearchIndexes.get());
    FFields->Assign(Source->FFields.get());
    SearchTableName = Source->SearchTableName;
    DefaultBookmarkIdx = Source->DefaultBookmarkIdx;
    PrimaryKeyField = Source->PrimaryKeyField;
    PrimaryKeyName = Source->PrimaryKeyName;
}

// --- SQL text --------------------------------------------------------------------------------------------

String BrixSqlName(const String& Name) {
    const std::vector<String> parts = brx::db::SplitSqlName(Name.trimmed());
    if (parts.empty()) throw EDatabaseError(QStringLiteral("'%1' is not a valid name").arg(Name));
    String r;
    for (std::size_t i = 0; i < parts.size(); ++i)
        r += (i ? "." : "") + brx::db::QuoteIdent(parts[i]);
    return r;
}

String BuildPageCondition(TBrixDBPageState State, bool StringIndex, const String& A, const String& P,
                          bool MinIsNull, bool MaxIsNull) {
    auto f = [StringIndex](const String& e) { return StringIndex ? "lower(" + e + ")" : e; };
    // From the lower bound on: a NULL bound keeps every non-NULL value and the NULLs from its key on.
    // The NULL tests go through the same expression as the order, so that the server finds the NULLs in
    // the same index (lower() of a string is NULL exactly when the string is).
    const String fa = f(A);
    const String geMin = MinIsNull ? "( " + fa + " IS NOT NULL or " + P + " >= :minf2 )"
                                   : "( " + f(A) + ", " + P + " ) >= ( " + f(":minf1") + ", :minf2 )";
    // Before the upper bound: the NULLs come first. Past a non-NULL lower bound no NULL is left, and the
    // bare row comparison lets the server walk just the index range.
    const String ltRow = "( " + f(A) + ", " + P + " ) < ( " + f(":maxf1") + ", :maxf2 )";
    const String ltMax = MaxIsNull ? "( " + fa + " IS NULL and " + P + " < :maxf2 )"
                                   : "( " + fa + " IS NULL or " + ltRow + " )";
    switch (State) {
    case psFirst:
        return " where " + ltMax;
    case psMiddle:
        return " where " + geMin + " and " + (MinIsNull ? ltMax : ltRow);
    case psLast:
        return " where " + geMin;
    case psWhole:
        break;
    }
    return String();
}

namespace {

bool IsNumericType(TFieldType T) {
    switch (FieldStorageType(T)) {
    case ftInteger:
    case ftFloat:
    case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

bool IsStringType(TFieldType T) {
    return FieldStorageType(T) == ftString || FieldStorageType(T) == ftMemo;
}

// Values of one column compared as the server orders them: NULL first, numbers by value whatever form
// they came in, strings case-folded when CaseInsensitive.
int CompareKeyCell(const TCell& A, const TCell& B, bool Numeric, bool CaseInsensitive) {
    const bool an = brx::db::IsNullCell(A), bn = brx::db::IsNullCell(B);
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (Numeric) {
        auto num = [](const TCell& c) -> long double {
            if (const auto* i = std::get_if<std::int64_t>(&c)) return static_cast<long double>(*i);
            if (const auto* d = std::get_if<double>(&c)) return *d;
            if (const auto* s = std::get_if<String>(&c)) return std::stold(s->toStdString());
            return 0;
        };
        const long double a = num(A), b = num(B);
        return (a > b) - (a < b);
    }
    return brx::db::CompareCells(A, B, CaseInsensitive);
}

TCell CellOf(const Variant& V, bool Numeric) {
    switch (V.VarType()) {
    case varEmpty:
    case varNull:
        return TCell();
    case varBoolean:
        return std::int64_t(V.AsBoolean());
    case varInt64:
        return V.AsInt64();
    case varDouble:
    case varDate:
        return V.AsDouble();
    case varString:
        if (Numeric) {
            bool ok = false;
            const double d = V.AsString().trimmed().toDouble(&ok);
            if (!ok) throw EDatabaseError(QStringLiteral("'%1' is not a valid number").arg(V.AsString()));
            return d;
        }
        return V.AsString();
    default:
        return V.AsString();
    }
}

Variant VariantOf(const TCell& C) {
    switch (C.index()) {
    case 1:
        return std::get<std::int64_t>(C);
    case 2:
        return std::get<double>(C);
    case 3:
        return std::get<String>(C);
    default:
        return Variant::MakeNull();
    }
}

// A bookmark value into a range parameter, typed after its bookmark column.
void SetParamCell(TParam* P, const TCell& C, TFieldType Type) {
    if (!P) return;
    P->SetParamType(ptInput);
    P->SetDataType(Type);
    if (brx::db::IsNullCell(C)) {
        P->Clear();
        return;
    }
    if (const auto* s = std::get_if<String>(&C)) {
        if (FieldStorageType(Type) == ftFMTBcd)
            P->SetAsBCDText(*s);
        else
            P->SetAsString(*s);
        return;
    }
    if (const auto* i = std::get_if<std::int64_t>(&C)) {
        if (FieldStorageType(Type) == ftFMTBcd)
            P->SetAsBCDText(String::number(*i));
        else
            P->SetValue(*i);
        return;
    }
    if (const auto* d = std::get_if<double>(&C)) P->SetAsFloat(*d);
}

// The optimizer hint names an index; a name with anything but name characters is left out of it.
String Hint(const String& IndexName) {
    for (QChar c : IndexName)
        if (!brx::db::IsSqlNameChar(c) && c != '.') return "/*+ ALL_ROWS */ ";
    return "/*+ ALL_ROWS INDEX(a " + IndexName + ") */ ";
}

std::uint64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

// --- page source -----------------------------------------------------------------------------------------

TBrixDBSearchSourceTable::TBrixDBSearchSourceTable(TComponent* AOwner)
    : TClientDataSet(AOwner), FSqlDataset(new TSQLQuery(this)), FSqlRefreshRec(new TSQLQuery(this)),
      FSQLCountProc(new TSQLStoredProc(this)), FBookmarkDataset(new TBrixDBBookmarkTable(this)),
      FProvider(new TDataSetProvider(this)), FTicks(SteadyMilliseconds) {
    FProvider->SetDataSet(FSqlDataset);
    SetProvider(FProvider);
    // A page is read, never written back; a one-record refresh changes it locally only.
    SetLogChanges(false);
}

TBrixDBSearchSourceTable::~TBrixDBSearchSourceTable() {
    CloseOnDestroy();
}

void TBrixDBSearchSourceTable::SetSQLTableName(const String& Name) {
    if (Name.toUpper() == FSQLTableName) return;
    const bool wasActive = FSqlDataset->Active();
    FSqlDataset->Close();
    FSQLTableName = Name.toUpper();
    FPreTableName = FSQLTableName.isEmpty() ? String() : PrepareOwnerPrefix(DB_GET_OWNERPREFIX(), FSQLTableName);
    if (!FSQLTableName.isEmpty() && BookmarkTableName().isEmpty())
        SetBookmarkTableName("BOOKMARK_" + FSQLTableName);
    if (wasActive) FSqlDataset->Open();
}

void TBrixDBSearchSourceTable::SetIndexFieldName(const String& Name) {
    if (Name == FIndexFieldName) return;
    FIndexFieldName = Name;
    if (FOraIndexName.isEmpty()) FOraIndexName = "IDX_" + FSQLTableName + "_" + Name;
}

void TBrixDBSearchSourceTable::SetBookmarkDistance(int Value) {
    if (Value < 1) throw EDatabaseError("The bookmark distance must be at least 1");
    FBookmarkDistance = Value;
}

void TBrixDBSearchSourceTable::SetFieldNames(const String& Text) {
    FFieldNames = Text;
    FFieldList.Clear();
    String rest = Text;
    while (!rest.isEmpty()) {
        const qsizetype cut = rest.indexOf(';');
        const String piece = (cut < 0 ? rest : rest.left(cut)).trimmed();
        rest = cut < 0 ? String() : rest.mid(cut + 1);
        if (!piece.isEmpty()) FFieldList.Add(piece);
    }
    if (FIndexFieldName.isEmpty() && FFieldList.Count() > 0)
        SetIndexFieldName(FFieldList.Strings(std::min(FSearchFieldPos, FFieldList.Count() - 1)));
}

void TBrixDBSearchSourceTable::SetSQLConnection(TSQLConnection* Value) {
    FConnection = Value;
    FSqlDataset->SetSQLConnection(Value);
    FSqlRefreshRec->SetSQLConnection(Value);
    FSQLCountProc->SetSQLConnection(Value);
    FBookmarkDataset->SetSQLConnection(Value);
}

bool TBrixDBSearchSourceTable::StringIndex() const {
    return IsStringType(FBookmarkDataset->GetDataType());
}

void TBrixDBSearchSourceTable::CheckNames() {
    // The statement writes these names as names; the catalogue must know each of them.
    TSQLQuery q(nullptr);
    q.SetSQLConnection(FConnection);
    q.SQL()->SetText("select a.attname from pg_catalog.pg_attribute a where a.attrelid = to_regclass(:t) "
                     "and a.attnum > 0 and not a.attisdropped");
    const std::vector<String> parts = brx::db::SplitSqlName(FPreTableName);
    if (parts.empty()) DatabaseError(QStringLiteral("'%1' is not a valid name").arg(FPreTableName), this);
    String quoted;
    for (std::size_t i = 0; i < parts.size(); ++i)
        quoted += (i ? "." : "") + brx::db::QuoteIdent(parts[i]);
    q.ParamByName("t")->SetAsString(quoted);
    q.Open();
    if (q.IsEmpty()) DatabaseError(QStringLiteral("Table '%1' not found").arg(FPreTableName), this);
    std::vector<String> columns;
    for (; !q.Eof(); q.Next())
        columns.push_back(q.Fields()->Fields(0)->AsString());
    std::vector<String> wanted;
    for (int i = 0; i < FFieldList.Count(); ++i)
        wanted.push_back(FFieldList.Strings(i));
    wanted.push_back(FIndexFieldName);
    for (const String& w : wanted) {
        const std::vector<String> f = brx::db::SplitSqlName(w);
        if (f.size() != 1 || std::find(columns.begin(), columns.end(), f[0]) == columns.end())
            DatabaseError(QStringLiteral("Field '%1' not found in %2").arg(w, FPreTableName), this);
    }
}

void TBrixDBSearchSourceTable::FirstOpen() {
    if (FFieldList.Count() == 0) DatabaseError("No fields to search", this);
    if (FIndexFieldName.isEmpty()) DatabaseError("No index field", this);
    CheckNames();
    FBookmarkDataset->Close();
    FBookmarkDataset->Open();
    ReadMarks();
    FSQLCountProc->SetStoredProcName(DB_GET_OWNERPREFIX() + "GETRECORDCOUNT");
    if (FSQLCountProc->Params()->Count() != 2) DatabaseError("GetRecordCount params error!");
    FSQLCountProc->Params()->Items(1)->SetAsString(FPreTableName);
    FSQLCountProc->Params()->Items(0)->SetAsBCDText("0");
    FCountRead = false;
    FFirstTimeOpen = false;
}

void TBrixDBSearchSourceTable::ReadMarks() {
    FMarks.clear();
    TBrixDBBookmarkTable* b = FBookmarkDataset;
    if (b->FieldDefs()->Count() < 2) DatabaseError(QStringLiteral("Bookmark table %1 needs two columns").arg(b->GetTableName()), this);
    const String key = b->FieldDefs()->Items(0)->Name(), value = b->FieldDefs()->Items(1)->Name();
    // The rows in the server's order: NULLs first, a string index case-folded, then the key.
    const bool str = StringIndex();
    const bool numKey = IsNumericType(b->FieldDefs()->Items(0)->DataType());
    const bool numValue = IsNumericType(b->FieldDefs()->Items(1)->DataType());
    TControlsDisabled disabled(b);
    for (b->First(); !b->Eof(); b->Next())
        FMarks.emplace_back(b->FindField(value)->IsNull() ? TCell() : CellOf(b->FindField(value)->AsVariant(), numValue),
                            b->FindField(key)->IsNull() ? TCell() : CellOf(b->FindField(key)->AsVariant(), numKey));
    std::stable_sort(FMarks.begin(), FMarks.end(), [&](const auto& x, const auto& y) {
        const int c = CompareKeyCell(x.first, y.first, numValue, str);
        if (c != 0) return c < 0;
        return CompareKeyCell(x.second, y.second, numKey, false) < 0;
    });
}

TBrixDBPageState TBrixDBSearchSourceTable::PageState(int Page) const {
    if (FMarks.empty()) return psWhole;
    if (Page <= 0) return psFirst;
    if (Page >= BookmarkCount()) return psLast;
    return psMiddle;
}

String TBrixDBSearchSourceTable::SelectList(const String& Alias) {
    FSearchFieldPos = 0;
    const String K = FFieldList.Strings(0);
    String r = Alias + BrixSqlName(K);
    if (FIndexFieldName.toUpper() != K.toUpper()) r += "," + Alias + BrixSqlName(FIndexFieldName);
    for (int i = 1; i < FFieldList.Count(); ++i) {
        const String F = FFieldList.Strings(i);
        if (F.toUpper() != FIndexFieldName.toUpper())
            r += ", " + Alias + BrixSqlName(F);
        else
            FSearchFieldPos = i;
    }
    return r;
}

String TBrixDBSearchSourceTable::BuildQuery(TBrixDBPageState State, bool MinIsNull, bool MaxIsNull) {
    const String K = "a." + BrixSqlName(FFieldList.Strings(0));
    const String X = "a." + BrixSqlName(FIndexFieldName);
    const bool str = StringIndex();
    String r = "select " + Hint(FOraIndexName) + SelectList("a.") + " from " + BrixSqlName(FPreTableName) + " a";
    // No ORDER BY: the page is put in order on the client (BuildTmpIndex), and a sort on the server costs
    // more than the whole page's reading (the rows come from a bitmap scan in table order).
    r += BuildPageCondition(State, str, X, K, MinIsNull, MaxIsNull);
    return r;
}

String TBrixDBSearchSourceTable::BuildOneRecordQuery() {
    return "select " + Hint(FOraIndexName) + SelectList("a.") + " from " + BrixSqlName(FPreTableName) +
           " a where a." + BrixSqlName(FFieldList.Strings(0)) + " = :key";
}

void TBrixDBSearchSourceTable::SetQueryParam(TBrixDBPageState State) {
    const TFieldType valueType = FBookmarkDataset->FieldDefs()->Items(1)->DataType();
    const TFieldType keyType = FBookmarkDataset->FieldDefs()->Items(0)->DataType();
    TParams* p = FSqlDataset->Params();
    if (State == psMiddle || State == psLast) {
        const auto& m = FMarks[static_cast<std::size_t>(FPage - 1)];
        SetParamCell(p->FindParam("minf1"), m.first, valueType);
        SetParamCell(p->FindParam("minf2"), m.second, keyType);
    }
    if (State == psFirst || State == psMiddle) {
        const auto& m = FMarks[static_cast<std::size_t>(FPage)];
        SetParamCell(p->FindParam("maxf1"), m.first, valueType);
        SetParamCell(p->FindParam("maxf2"), m.second, keyType);
    }
    if (OnBindParams) OnBindParams(FSqlDataset);
}

void TBrixDBSearchSourceTable::DoBeforeOpen() {
    SetProvider(FProvider);
    SetIndexName(String());
    if (FFirstTimeOpen) FirstOpen();
    TClientDataSet::DoBeforeOpen();
}

int TBrixDBSearchSourceTable::FieldPosInPage(const String& Name) const {
    for (int i = 0; i < FieldDefs()->Count(); ++i)
        if (AnsiSameText(FieldDefs()->Items(i)->Name(), Name)) return i;
    return -1;
}

void TBrixDBSearchSourceTable::BuildTmpIndex() {
    // The page's own order, as the server's: index value (case-folded for strings), then the key.
    const String key = FieldDefs()->Items(0)->Name();
    int x = -1;
    for (int i = 1; i < FieldDefs()->Count() && x < 0; ++i)
        if (FieldDefs()->Items(i)->Name().toUpper() == BrixSqlName(FIndexFieldName).remove('"').toUpper()) x = i;
    const String fields = x < 0 ? key : FieldDefs()->Items(x)->Name() + ";" + key;
    TIndexOptions options;
    options.Include(ixCaseInsensitive);
    if (IndexDefs()->IndexOf("TmpIndex") >= 0) {
        SetIndexName(String());
        DeleteIndex("TmpIndex");
    }
    AddIndex("TmpIndex", fields, options);
    SetIndexName("TmpIndex");
}

void TBrixDBSearchSourceTable::LoadPage(int Page, bool Force) {
    if (!Force && Page == FPage && Active()) return;
    Page = std::clamp(Page, 0, BookmarkCount());
    if (FFirstTimeOpen) {
        FPage = -1;
        Close();
    }
    std::optional<TControlsDisabled> disabled;
    if (Outer) disabled.emplace(static_cast<TDataSet*>(Outer));
    TScopedValue<bool> reloading(FIsReloading, true);
    FRows.clear();
    FPage = -1;
    Close();
    IndexDefs()->Clear();
    if (FFirstTimeOpen) FirstOpen();
    const TBrixDBPageState state = PageState(Page);
    const bool minNull = (state == psMiddle || state == psLast) &&
                         brx::db::IsNullCell(FMarks[static_cast<std::size_t>(Page - 1)].first);
    const bool maxNull = (state == psFirst || state == psMiddle) &&
                         brx::db::IsNullCell(FMarks[static_cast<std::size_t>(Page)].first);
    FCrtQuery = BuildQuery(state, minNull, maxNull);
    FSqlDataset->SQL()->SetText(FCrtQuery);
    FPage = Page;
    try {
        SetQueryParam(state);
        Open();
        BuildTmpIndex();
        FRows.reserve(static_cast<std::size_t>(RecordCount()));
        TControlsDisabled quiet(this);
        for (First(); !Eof(); Next())
            FRows.push_back(ActiveBuffer().Values);
    } catch (...) {
        FPage = -1;
        FRows.clear();
        throw;
    }
}

int TBrixDBSearchSourceTable::PageOf(const std::vector<TCell>& Key) const {
    if (Key.empty()) return 0;
    const bool str = StringIndex();
    const bool numValue = IsNumericType(FBookmarkDataset->GetDataType());
    const bool numKey = FBookmarkDataset->FieldDefs()->Count() > 0 &&
                        IsNumericType(FBookmarkDataset->FieldDefs()->Items(0)->DataType());
    // The page that starts at the last bookmark row not after the key; a key of the index value alone
    // starts before every row of that value.
    auto notAfter = [&](const std::pair<TCell, TCell>& m) {
        const int c = CompareKeyCell(m.first, Key[0], numValue, str);
        if (c != 0) return c < 0;
        if (Key.size() < 2) return false;
        return CompareKeyCell(m.second, Key[1], numKey, false) <= 0;
    };
    const auto it = std::partition_point(FMarks.begin(), FMarks.end(), notAfter);
    return static_cast<int>(it - FMarks.begin());
}

int TBrixDBSearchSourceTable::GetRecordCount() {
    if (!Active() && FFirstTimeOpen) return 0;
    const std::uint64_t now = FTicks();
    if (FCountRead && (now - FLastRecCountTime) / 1000 < 60) return FLastRecordCount;
    FSQLCountProc->ExecProc();
    ++FCountCalls;
    FLastRecordCount = FSQLCountProc->Params()->Items(0)->AsInteger();
    FLastRecCountTime = now;
    FCountRead = true;
    return FLastRecordCount;
}

bool TBrixDBSearchSourceTable::ReadIndexValue(const Variant& Key, TCell& Value) {
    FSqlRefreshRec->Close();
    FSqlRefreshRec->SQL()->SetText(BuildOneRecordQuery());
    FSqlRefreshRec->ParamByName("key")->SetValue(Key);
    FSqlRefreshRec->Open();
    TScopeExit closing([this] { FSqlRefreshRec->Close(); });
    if (FSqlRefreshRec->IsEmpty()) return false;
    TField* f = FSqlRefreshRec->FindField(BrixSqlName(FIndexFieldName).remove('"'));
    if (!f) f = FSqlRefreshRec->Fields()->Fields(0);
    Value = f->IsNull() ? TCell() : CellOf(f->AsVariant(), IsNumericType(f->DataType()));
    return true;
}

bool TBrixDBSearchSourceTable::RefreshRow(const Variant& Key) {
    FSqlRefreshRec->Close();
    FSqlRefreshRec->SQL()->SetText(BuildOneRecordQuery());
    FSqlRefreshRec->ParamByName("key")->SetValue(Key);
    FSqlRefreshRec->Open();
    if (FSqlRefreshRec->IsEmpty()) {
        // The row is gone: the page as the server has it now.
        FSqlRefreshRec->Close();
        LoadPage(FPage, true);
        return false;
    }
    TScopeExit closing([this] { FSqlRefreshRec->Close(); });
    if (!Locate(FieldDefs()->Items(0)->Name(), Key, {})) return false;
    Edit();
    try {
        // By name: the query's columns need not stand in the page's order.
        for (int i = 1; i < FieldCount(); ++i) {
            TField* target = Fields()->Fields(i);
            if (TField* source = FSqlRefreshRec->FindField(target->FieldName())) target->SetAsVariant(source->AsVariant());
        }
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
    // The snapshot follows; the row may have moved within the page.
    FRows.clear();
    TControlsDisabled quiet(this);
    for (First(); !Eof(); Next())
        FRows.push_back(ActiveBuffer().Values);
    return true;
}

// --- page source over a free statement -------------------------------------------------------------------

TBrixDBSQLSearchSourceTable::TBrixDBSQLSearchSourceTable(TComponent* AOwner)
    : TBrixDBSearchSourceTable(AOwner), FSQL(std::make_unique<TBrixDBSQLProperty>()) {}

void TBrixDBSQLSearchSourceTable::SetSQL(const TStrings* Value) {
    if (Value) FSQL->Assign(Value);
}

void TBrixDBSQLSearchSourceTable::SetSQLText(const String& Text) {
    FSQL->SetText(Text);
}

void TBrixDBSQLSearchSourceTable::ExtractTableList() {
    FSQL->SetDBOwnerPrefix(DB_GET_OWNERPREFIX());
    FTables.Assign(FSQL->TableList());
    FAliases.Assign(FSQL->AliasesList());
}

bool TBrixDBSQLSearchSourceTable::Grouped() const {
    return !FSQL->Clauses().GroupBy.trimmed().isEmpty();
}

String TBrixDBSQLSearchSourceTable::BuildQuery(TBrixDBPageState State, bool MinIsNull, bool MaxIsNull) {
    ExtractTableList();
    if (!FSQL->IsSQL()) DatabaseError("The search statement is no SELECT", this);
    const TSQLClauses& c = FSQL->Clauses();
    const String K = BrixSqlName(FFieldList.Strings(0));
    const String X = BrixSqlName(FIndexFieldName);
    const bool str = StringIndex();
    if (Grouped()) {
        // A range over grouped rows must not go into the grouping's WHERE: it cuts the result instead.
        String inner = "select " + c.Select.trimmed() + " from " + FSQL->FromClauseWithOwner();
        if (!c.Where.trimmed().isEmpty()) inner += " where " + c.Where.trimmed();
        inner += " group by " + c.GroupBy.trimmed();
        return "select * from ( " + inner + " ) a" + BuildPageCondition(State, str, "a." + X, "a." + K, MinIsNull, MaxIsNull);
    }
    const String alias = FAliases.Count() > 0 && !FAliases.Strings(0).isEmpty() ? FAliases.Strings(0) + "." : String();
    const String cond = BuildPageCondition(State, str, alias + X, alias + K, MinIsNull, MaxIsNull);
    String r = "select " + c.Select.trimmed() + " from " + FSQL->FromClauseWithOwner() + cond;
    if (!c.Where.trimmed().isEmpty()) r += String(cond.isEmpty() ? " where " : " and ") + " ( " + c.Where.trimmed() + " ) ";
    return r;
}

String TBrixDBSQLSearchSourceTable::BuildOneRecordQuery() {
    ExtractTableList();
    const TSQLClauses& c = FSQL->Clauses();
    const String K = BrixSqlName(FFieldList.Strings(0));
    if (Grouped()) {
        String inner = "select " + c.Select.trimmed() + " from " + FSQL->FromClauseWithOwner();
        if (!c.Where.trimmed().isEmpty()) inner += " where " + c.Where.trimmed();
        inner += " group by " + c.GroupBy.trimmed();
        return "select * from ( " + inner + " ) a where a." + K + " = :key";
    }
    const String alias = FAliases.Count() > 0 && !FAliases.Strings(0).isEmpty() ? FAliases.Strings(0) + "." : String();
    String r = "select " + c.Select.trimmed() + " from " + FSQL->FromClauseWithOwner() + " where " + alias + K + " = :key";
    if (!c.Where.trimmed().isEmpty()) r += " and ( " + c.Where.trimmed() + " )";
    return r;
}

// --- the search table ------------------------------------------------------------------------------------

TBrixDBSearchTable::TBrixDBSearchTable(TComponent* AOwner)
    : TDataSet(AOwner), FSQL(std::make_unique<TBrixDBSQLProperty>()) {}

TBrixDBSearchTable::~TBrixDBSearchTable() {
    CloseOnDestroy();
    if (FViewCfg) FViewCfg->RemoveFreeNotification(this);
}

void TBrixDBSearchTable::Notification(TComponent* AComponent, TOperation Operation) {
    TDataSet::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FViewCfg) FViewCfg = nullptr;
    if (AComponent == FSrcDataset) FSrcDataset = nullptr;
}

void TBrixDBSearchTable::SetSearchType(TBrixDBSearchType Value) {
    if (FSearchType != stNone && !ComponentState().Contains(csDesigning)) return;
    if (Value == stNone || Value == FSearchType) return;
    CheckInactive();
    TBrixDBSearchSourceTable* old = FSrcDataset;
    FSrcDataset = Value == stTable ? new TBrixDBSearchSourceTable(this) : new TBrixDBSQLSearchSourceTable(this);
    FSrcDataset->Outer = this;
    FSrcDataset->SetName(Name() + "Source");
    FSearchType = Value;
    if (old) {
        FSrcDataset->SetSQLConnection(old->SQLConnection());
        delete old;
    }
    if (auto* sql = dynamic_cast<TBrixDBSQLSearchSourceTable*>(FSrcDataset)) sql->SetSQL(FSQL.get());
    if (!FSearchTableName.isEmpty()) FSrcDataset->SetSQLTableName(FSearchTableName);
}

void TBrixDBSearchTable::SetSearchTableName(const String& Value) {
    if (Value == FSearchTableName) return;
    FSearchTableName = Value;
    if (FSrcDataset) FSrcDataset->SetSQLTableName(Value);
}

TSQLConnection* TBrixDBSearchTable::SQLConnection() const {
    return FSrcDataset ? FSrcDataset->SQLConnection() : nullptr;
}
void TBrixDBSearchTable::SetSQLConnection(TSQLConnection* Value) {
    if (FSrcDataset) FSrcDataset->SetSQLConnection(Value);
}
String TBrixDBSearchTable::BookmarkTableName() const {
    return FSrcDataset ? FSrcDataset->BookmarkTableName() : String();
}
void TBrixDBSearchTable::SetBookmarkTableName(const String& Value) {
    if (FSrcDataset) FSrcDataset->SetBookmarkTableName(Value);
}
int TBrixDBSearchTable::BookmarkDistance() const {
    return FSrcDataset ? FSrcDataset->BookmarkDistance() : 0;
}
void TBrixDBSearchTable::SetBookmarkDistance(int Value) {
    if (FSrcDataset) FSrcDataset->SetBookmarkDistance(Value);
}
String TBrixDBSearchTable::OraIndexName() const {
    return FSrcDataset ? FSrcDataset->OraIndexName() : String();
}
void TBrixDBSearchTable::SetOraIndexName(const String& Value) {
    if (FSrcDataset) FSrcDataset->SetOraIndexName(Value);
}
String TBrixDBSearchTable::IndexFieldName() const {
    return FSrcDataset ? FSrcDataset->IndexFieldName() : String();
}
void TBrixDBSearchTable::SetIndexFieldName(const String& Value) {
    if (FSrcDataset) FSrcDataset->SetIndexFieldName(Value);
}
String TBrixDBSearchTable::FieldNames() const {
    return FSrcDataset ? FSrcDataset->FieldNames() : String();
}
void TBrixDBSearchTable::SetFieldNames(const String& Value) {
    if (FSrcDataset) FSrcDataset->SetFieldNames(Value);
}

void TBrixDBSearchTable::SetSQL(const TStrings* Value) {
    if (Value) FSQL->Assign(Value);
    if (auto* sql = dynamic_cast<TBrixDBSQLSearchSourceTable*>(FSrcDataset)) sql->SetSQL(FSQL.get());
}

void TBrixDBSearchTable::SetViewCfg(TBrixDBDataViewCfg* Cfg) {
    if (Cfg == FViewCfg) return;
    if (FViewCfg) FViewCfg->RemoveFreeNotification(this);
    FViewCfg = Cfg;
    if (!Cfg) return;
    Cfg->FreeNotification(this);
    SetSearchTableName(Cfg->SearchTableName);
    const int i = Cfg->DefaultBookmarkIdx;
    if (i >= 0) {
        FCrtBookmarkIndex = i;
        auto line = [i](const TStringList* L) { return i < L->Count() ? L->Strings(i) : String(); };
        SetBookmarkTableName(line(Cfg->SearchBookmarks()));
        SetIndexFieldName(line(Cfg->SearchFields()));
        SetOraIndexName(line(Cfg->SearchIndexes()));
    }
    String names;
    for (int k = 0; k < Cfg->Fields()->Count(); ++k)
        names += Cfg->Fields()->Strings(k) + ";";
    SetFieldNames(names);
}

String TBrixDBSearchTable::PKField() const {
    return FViewCfg ? FViewCfg->PrimaryKeyField : String();
}

void TBrixDBSearchTable::CheckSource() const {
    if (!FSrcDataset) DatabaseError("No search type set", this);
}

bool TBrixDBSearchTable::CheckSwitchToFieldIndex(const String& Field) const {
    return FViewCfg && FViewCfg->SearchFields()->IndexOf(Field) >= 0;
}

// --- opening and the cursor ------------------------------------------------------------------------------

void TBrixDBSearchTable::InternalOpen() {
    CheckSource();
    FSrcDataset->LoadPage(0, true);
    FieldDefs()->Clear();
    for (int i = 0; i < FSrcDataset->FieldDefs()->Count(); ++i) {
        const TFieldDef* d = FSrcDataset->FieldDefs()->Items(i);
        FieldDefs()->Add(d->Name(), d->DataType(), d->Size(), false);
    }
    FRow = 0;
}

void TBrixDBSearchTable::InternalClose() {
    if (FSrcDataset) FSrcDataset->Close();
    FRow = 0;
}

void TBrixDBSearchTable::InternalFirst() {
    FSrcDataset->LoadPage(0);
    FRow = 0;
}

void TBrixDBSearchTable::InternalLast() {
    FSrcDataset->LoadPage(FSrcDataset->BookmarkCount());
    FRow = FSrcDataset->PageRowCount() + 1;
}

bool TBrixDBSearchTable::LoadNextFilled(int Step) {
    // An empty page (a bookmark table out of step with its table) is passed over, not taken for the end.
    for (int p = FSrcDataset->CurrentPage() + Step; p >= 0 && p <= FSrcDataset->BookmarkCount(); p += Step) {
        FSrcDataset->LoadPage(p);
        if (FSrcDataset->PageRowCount() > 0) return true;
    }
    return false;
}

TGetResult TBrixDBSearchTable::GetRecord(TRecordBuffer& Buffer, TGetMode GetMode) {
    int n = FSrcDataset->PageRowCount();
    switch (GetMode) {
    case gmCurrent:
        if (FRow < 1) return grBOF;
        if (FRow > n) return grEOF;
        break;
    case gmNext:
        if (FRow < n) {
            ++FRow;
        } else if (LoadNextFilled(1)) {
            FRow = 1;
        } else {
            FRow = FSrcDataset->PageRowCount() + 1;
            return grEOF;
        }
        break;
    case gmPrior:
        if (FRow > 1) {
            FRow = std::min(FRow, n + 1) - 1;
        } else if (LoadNextFilled(-1)) {
            FRow = FSrcDataset->PageRowCount();
        } else {
            FRow = 0;
            return grBOF;
        }
        break;
    }
    Buffer.Values = FSrcDataset->PageRow(FRow - 1);
    Buffer.Bookmark = TBookmark::Of(TPos{FSrcDataset->CurrentPage(), FRow});
    Buffer.Flag = bfCurrent;
    return grOK;
}

void TBrixDBSearchTable::InternalSetToRecord(const TRecordBuffer& Buffer) {
    if (Buffer.Flag != bfCurrent) return;
    InternalGotoBookmark(Buffer.Bookmark);
}

void TBrixDBSearchTable::InternalGotoBookmark(const TBookmark& Bookmark) {
    TPos pos{};
    if (!Bookmark.Read(pos)) DatabaseError("Record not found", this);
    FSrcDataset->LoadPage(pos.Page);
    FRow = std::clamp(pos.Row, 0, FSrcDataset->PageRowCount() + 1);
}

void TBrixDBSearchTable::InternalPost() {
    DatabaseError("Cannot modify a read-only dataset", this);
}

void TBrixDBSearchTable::InternalDelete() {
    DatabaseError("Cannot modify a read-only dataset", this);
}

void TBrixDBSearchTable::MoveTo(int Page, int Row) {
    DoBeforeScroll();
    FSrcDataset->LoadPage(Page);
    FRow = Row;
    Resync();
    DoAfterScroll();
}

bool TBrixDBSearchTable::IsBOF() const {
    return !Active() || IsEmpty() || Bof() || RecNo() == 1;
}

bool TBrixDBSearchTable::IsEOF() const {
    if (!Active() || IsEmpty() || Eof()) return true;
    TPos pos{};
    if (!ActiveBuffer().Bookmark.Read(pos)) return false;
    return pos.Page == FSrcDataset->BookmarkCount() && FSrcDataset->CurrentPage() == pos.Page &&
           pos.Row == FSrcDataset->PageRowCount();
}

// --- record numbers and the row count --------------------------------------------------------------------

int TBrixDBSearchTable::RecNo() const {
    if (!Active() || IsEmpty()) return 0;
    TPos pos{};
    if (!ActiveBuffer().Bookmark.Read(pos)) return 0;
    return pos.Page * FSrcDataset->BookmarkDistance() + pos.Row;
}

void TBrixDBSearchTable::SetRecNo(int Value) {
    CheckBrowseMode();
    const int d = FSrcDataset->BookmarkDistance();
    const int page = Value < 1 ? -1 : (Value - 1) / d;
    if (page < 0 || page > FSrcDataset->BookmarkCount()) DatabaseError("End of table!", this);
    const int row = (Value - 1) % d + 1;
    FSrcDataset->LoadPage(page);
    if (row > FSrcDataset->PageRowCount()) {
        // The cursor stays on the record it was on.
        if (!IsEmpty()) InternalSetToRecord(ActiveBuffer());
        DatabaseError("End of table!", this);
    }
    MoveTo(page, row);
}

int TBrixDBSearchTable::RecordCount() const {
    if (!Active() || !FSrcDataset) return 0;
    return FSrcDataset->GetRecordCount();
}

// --- searching -------------------------------------------------------------------------------------------

std::vector<TCell> TBrixDBSearchTable::KeyCells(const std::vector<Variant>& Values) const {
    // The page's column 0 is the key; column 1 the index value, unless the index is the key.
    const TFieldDefs* defs = FSrcDataset->FieldDefs();
    const bool onKey = defs->Count() < 2 || FSrcDataset->IndexFieldName().toUpper() == FSrcDataset->FieldList()->Strings(0).toUpper();
    const bool numKey = IsNumericType(defs->Items(0)->DataType());
    const bool numValue = onKey ? numKey : IsNumericType(defs->Items(1)->DataType());
    std::vector<TCell> key;
    if (Values.empty()) return key;
    if (onKey) {
        const TCell k = CellOf(Values[0], numKey);
        return {k, k};
    }
    key.push_back(CellOf(Values[0], numValue));
    if (Values.size() > 1) key.push_back(CellOf(Values[1], numKey));
    return key;
}

int TBrixDBSearchTable::FindInPage(const std::vector<TCell>& Key, bool Exact) const {
    const TFieldDefs* defs = FSrcDataset->FieldDefs();
    const bool onKey = defs->Count() < 2 || FSrcDataset->IndexFieldName().toUpper() == FSrcDataset->FieldList()->Strings(0).toUpper();
    const int xPos = onKey ? 0 : 1;
    const bool str = IsStringType(defs->Items(xPos)->DataType());
    const bool numValue = IsNumericType(defs->Items(xPos)->DataType());
    const bool numKey = IsNumericType(defs->Items(0)->DataType());
    auto cmp = [&](const std::vector<TCell>& row) {
        const int c = CompareKeyCell(row[static_cast<std::size_t>(xPos)], Key[0], numValue, str);
        if (c != 0 || Key.size() < 2) return c;
        return CompareKeyCell(row[0], Key[1], numKey, false);
    };
    int lo = 0, hi = FSrcDataset->PageRowCount();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (cmp(FSrcDataset->PageRow(mid)) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= FSrcDataset->PageRowCount()) return 0;
    if (Exact && cmp(FSrcDataset->PageRow(lo)) != 0) return 0;
    return lo + 1;
}

bool TBrixDBSearchTable::FindKey(const std::vector<Variant>& Values) {
    CheckActive();
    CheckBrowseMode();
    const std::vector<TCell> key = KeyCells(Values);
    if (key.empty()) return false;
    int page = FSrcDataset->PageOf(key);
    FSrcDataset->LoadPage(page);
    int row = FindInPage(key, true);
    // Rows of one index value may begin right at the next bookmark row.
    if (row == 0 && page < FSrcDataset->BookmarkCount()) {
        FSrcDataset->LoadPage(++page);
        row = FindInPage(key, true);
    }
    if (row == 0) {
        // A failed search leaves the cursor and its page as they were.
        if (!IsEmpty()) InternalSetToRecord(ActiveBuffer());
        return false;
    }
    MoveTo(page, row);
    return true;
}

void TBrixDBSearchTable::FindNearest(const std::vector<Variant>& Values) {
    CheckActive();
    CheckBrowseMode();
    const std::vector<TCell> key = KeyCells(Values);
    if (key.empty()) return;
    int page = FSrcDataset->PageOf(key);
    FSrcDataset->LoadPage(page);
    int row = FindInPage(key, false);
    while (row == 0 && page < FSrcDataset->BookmarkCount()) {
        FSrcDataset->LoadPage(++page);
        row = FSrcDataset->PageRowCount() > 0 ? 1 : 0;
    }
    if (row == 0) {
        Last();
        return;
    }
    MoveTo(page, row);
}

bool TBrixDBSearchTable::LocateByPK(const Variant& Value) {
    CheckActive();
    CheckBrowseMode();
    const TFieldDefs* defs = FSrcDataset->FieldDefs();
    const bool onKey = defs->Count() < 2 || FSrcDataset->IndexFieldName().toUpper() == FSrcDataset->FieldList()->Strings(0).toUpper();
    if (onKey) return FindKey({Value});
    // The row's index value from the server, then the page that holds the pair.
    TCell x;
    if (!FSrcDataset->ReadIndexValue(Value, x)) return false;
    return FindKey({VariantOf(x), Value});
}

void TBrixDBSearchTable::SwitchToFieldIndex(const String& Field) {
    if (!FSrcDataset || FAlreadyInSwitchToFieldIndex) return;
    const int i = FViewCfg ? FViewCfg->SearchFields()->IndexOf(Field) : -1;
    if (i >= 0 && i == FCrtBookmarkIndex) return;
    TScopedValue<bool> guard(FAlreadyInSwitchToFieldIndex, true);
    auto fail = [&](const String& Why) {
        throw EDatabaseError("Cannot switch to index: " + Field + "!" + " Error: " + Why);
    };
    if (i < 0) fail("not a search field");
    auto line = [i](const TStringList* L) { return i < L->Count() ? L->Strings(i).trimmed() : String(); };
    const String newBookmark = line(FViewCfg->SearchBookmarks());
    // Checked before anything closes.
    try {
        BrixSqlName(Field);
        BrixSqlName(newBookmark);
    } catch (const Exception& E) {
        fail(E.Message());
    }
    const bool wasActive = Active();
    const bool hadRecord = wasActive && !IsEmpty();
    const Variant key = hadRecord ? Fields()->Fields(0)->AsVariant() : Variant();
    struct TSettings {
        int Index;
        String Bookmark, IndexField, OraIndex;
    };
    const TSettings old{FCrtBookmarkIndex, BookmarkTableName(), IndexFieldName(), OraIndexName()};
    auto apply = [this](const TSettings& S) {
        Close();
        FSrcDataset->BookmarkDataset()->Close();
        FCrtBookmarkIndex = S.Index;
        SetBookmarkTableName(S.Bookmark);
        // The hint names the index of this order only.
        SetOraIndexName(S.OraIndex);
        SetIndexFieldName(S.IndexField);
        FSrcDataset->SetFirstTimeOpen();
    };
    try {
        apply({i, newBookmark, Field, line(FViewCfg->SearchIndexes())});
        if (wasActive) {
            Open();
            if (hadRecord) LocateByPK(key);
        }
    } catch (const Exception& E) {
        const String why = E.Message();
        try {
            apply(old);
            if (wasActive) {
                Open();
                if (hadRecord) LocateByPK(key);
            }
        } catch (const Exception&) {
        }
        fail(why);
    }
}

void TBrixDBSearchTable::SwitchToPK() {
    if (PKField().isEmpty()) throw EDatabaseError("Cannot switch to Primary Key!");
    SwitchToFieldIndex(PKField());
}

void TBrixDBSearchTable::SwitchSearchIndex(const String& FieldName, bool) {
    SwitchToFieldIndex(FieldName);
}

void TBrixDBSearchTable::SearchNearest(const String& Text) {
    if (!Active()) return;
    try {
        FindNearest({Variant(Text)});
    } catch (const EDatabaseError&) {
    }
}

void TBrixDBSearchTable::RefreshRecord() {
    CheckActive();
    if (IsEmpty()) return;
    const Variant key = Fields()->Fields(0)->AsVariant();
    TPos pos{};
    ActiveBuffer().Bookmark.Read(pos);
    FSrcDataset->LoadPage(pos.Page);
    if (FSrcDataset->RefreshRow(key) && LocateByPK(key)) return;
    // The row is gone: the record at its place, else its neighbour.
    InternalGotoBookmark(ActiveBuffer().Bookmark);
    Resync();
    DataEvent(deDataSetChange);
}

void TBrixDBSearchTable::Refresh() {
    CheckActive();
    CheckBrowseMode();
    Close();
    FSrcDataset->SetFirstTimeOpen();
    Open();
}
