#include "data/BrixDBSearchTable.h"

#include "platform/db/RecordStore.h"
#include "platform/db/SqlNames.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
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
                          bool MinIsNull, bool MaxIsNull, const String& Collation) {
    auto f = [StringIndex, &Collation](const String& e) {
        if (!StringIndex) return e;
        return "lower(" + e +
               (e.startsWith(':') && !Collation.isEmpty() ? " collate " + Collation : String()) + ")";
    };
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

String BuildPageOrder(bool StringIndex, const String& A, const String& P) {
    return " order by " + (StringIndex ? "lower(" + A + ")" : A) + " nulls first, " + P;
}

bool IsCollationName(const String& Name) {
    qsizetype i = 0;
    const qsizetype n = Name.size();
    for (int parts = 0; parts < 2; ++parts) {
        if (i < n && Name[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n && !closed) {
                if (Name[i] == '"') {
                    if (i + 1 < n && Name[i + 1] == '"')
                        ++i;
                    else
                        closed = true;
                }
                ++i;
            }
            if (!closed || i == 2 || Name.mid(1, i - 2).contains(QChar(0))) return false;
        } else {
            const qsizetype start = i;
            while (i < n && (Name[i].isLower() || Name[i].isDigit() || Name[i] == '_' || Name[i] == '$') &&
                   Name[i].unicode() < 128)
                ++i;
            if (i == start) return false;
        }
        if (i == n) return true;
        if (Name[i] != '.') return false;
        ++i;
    }
    return false;
}

namespace {

bool IsStringType(TFieldType T) {
    return FieldStorageType(T) == ftString || FieldStorageType(T) == ftMemo;
}

// A number as an exact decimal text, whatever the locale: a double by its shortest exact form.
String DecimalText(double D) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, D, std::chars_format::fixed);
    String text, normalized;
    if (r.ec == std::errc()) text = String::fromLatin1(buf, r.ptr - buf);
    if (!std::isfinite(D) || !brx::db::NormalizeDecimal(text, normalized))
        throw EDatabaseError(QStringLiteral("'%1' is not a valid number").arg(text));
    return normalized;
}

// A search value as a cell of a column of Type, kept as that column's cells are: integers as integers,
// exact decimals as their normalized text (never through a double), floats and dates as doubles. A text
// for a number column must be a number written with "." (the locale does not change what it means).
TCell SearchCell(const Variant& V, TFieldType Type) {
    if (V.IsNull() || V.VarType() == varEmpty) return TCell();
    const TFieldType storage = FieldStorageType(Type);
    // A date as text goes to the server as typed, which reads it as the column's type.
    if (storage == ftDateTime || storage == ftTimeStamp)
        return V.VarType() == varString ? TCell(V.AsString()) : TCell(V.AsDouble());
    if (storage != ftInteger && storage != ftFMTBcd && storage != ftFloat) return V.AsString();
    String decimal;
    switch (V.VarType()) {
    case varBoolean:
        decimal = V.AsBoolean() ? "1" : "0";
        break;
    case varInt64:
        decimal = String::number(V.AsInt64());
        break;
    case varDouble:
    case varDate:
        if (storage == ftFloat) return V.AsDouble();
        decimal = DecimalText(V.AsDouble());
        break;
    default: {
        // A field's text may carry the locale's decimal separator; it means the same number.
        String text = V.AsString().trimmed();
        if (!text.contains('.')) text.replace(FormatSettings.DecimalSeparator, QChar('.'));
        if (!brx::db::NormalizeDecimal(text, decimal))
            throw EDatabaseError(QStringLiteral("'%1' is not a valid number").arg(V.AsString()));
        break;
    }
    }
    if (storage == ftFloat) return decimal.toDouble();
    if (storage == ftInteger && !decimal.contains('.')) {
        bool ok = false;
        const qlonglong i = decimal.toLongLong(&ok);
        if (ok) return std::int64_t(i);
    }
    return decimal;
}

// A field's value as the record holds it (an exact decimal as its text, never through a variant's double).
TCell FieldCellOf(const TField* F) {
    if (F->IsNull()) return TCell();
    switch (FieldStorageType(F->DataType())) {
    case ftInteger:
        return F->AsVariant().AsInt64();
    case ftFMTBcd:
        if (const auto* d = dynamic_cast<const TDecimalField*>(F)) return d->AsBCDText();
        return F->AsString();
    case ftBoolean:
        return std::int64_t(F->AsBoolean());
    case ftFloat:
    case ftDateTime:
    case ftTimeStamp:
        return F->AsFloat();
    default:
        return F->AsString();
    }
}

// A bookmark or search value into a parameter, typed after its column. An integral decimal goes as text
// of no stated type, so that the server reads it as the column's own type (a numeric parameter against a
// bigint column would keep the index out); a fraction goes as numeric, exact.
void SetParamCell(TParam* P, const TCell& C, TFieldType Type) {
    if (!P) return;
    P->SetParamType(ptInput);
    if (brx::db::IsNullCell(C)) {
        P->SetDataType(ftString);
        P->Clear();
        return;
    }
    P->SetDataType(Type);
    const TFieldType storage = FieldStorageType(Type);
    const bool number = storage == ftInteger || storage == ftFMTBcd;
    if (const auto* s = std::get_if<String>(&C)) {
        if (number && s->contains('.')) {
            P->SetAsBCDText(*s);
        } else {
            P->SetDataType(ftString);
            P->SetAsString(*s);
        }
        return;
    }
    if (const auto* i = std::get_if<std::int64_t>(&C)) {
        if (storage == ftFMTBcd) {
            P->SetDataType(ftString);
            P->SetAsString(String::number(*i));
        } else {
            P->SetValue(*i);
        }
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

// A filter condition must stay one condition inside the brackets it is put in: no statement break, no
// comment that hides the rest, no bracket closed that it did not open, no quote left open. Dollar quotes
// are refused outright (their end is not a character the check can know).
bool IsSingleCondition(const String& Text, String& Why) {
    int depth = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c == '\'' || c == '"') {
            // An E'...' literal takes backslash escapes.
            const bool escapes = c == '\'' && i > 0 && (Text[i - 1] == 'e' || Text[i - 1] == 'E') &&
                                 (i < 2 || !(Text[i - 2].isLetterOrNumber() || Text[i - 2] == '_'));
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (escapes && Text[j] == '\\') {
                    ++j;
                    continue;
                }
                if (Text[j] == c) {
                    if (j + 1 < n && Text[j + 1] == c) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            if (j >= n) {
                Why = "a quote is not closed";
                return false;
            }
            i = j;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth < 0) {
                Why = "a bracket is closed that was not opened";
                return false;
            }
        } else if (c == ';') {
            Why = "\";\" ends a statement";
            return false;
        } else if (c == '$') {
            Why = "\"$\" is not taken";
            return false;
        } else if ((c == '-' && i + 1 < n && Text[i + 1] == '-') || (c == '/' && i + 1 < n && Text[i + 1] == '*')) {
            Why = "a comment is not taken";
            return false;
        }
    }
    if (depth != 0) {
        Why = "a bracket is not closed";
        return false;
    }
    return true;
}

// How many marks on each side of the guessed one the server compares a found row with.
constexpr std::size_t kMarkWindow = 8;

// Where a value stands near others in the order of an index, as the client can tell: numbers by their
// value, texts by their letters without case or accents, then by their lower-case form. Only a guess: the
// server's collation decides.
int GuessCompare(const TCell& A, const TCell& B) {
    if (brx::db::IsNullCell(A) || brx::db::IsNullCell(B))
        return int(!brx::db::IsNullCell(A)) - int(!brx::db::IsNullCell(B));
    auto number = [](const TCell& C, double& D) {
        bool ok = true;
        if (const auto* i = std::get_if<std::int64_t>(&C))
            D = double(*i);
        else if (const auto* d = std::get_if<double>(&C))
            D = *d;
        else if (const auto* t = std::get_if<String>(&C))
            D = t->toDouble(&ok);
        else
            ok = false;
        return ok;
    };
    const auto* sa = std::get_if<String>(&A);
    const auto* sb = std::get_if<String>(&B);
    double da = 0, db = 0;
    if (!(sa && sb) && number(A, da) && number(B, db)) return (da > db) - (da < db);
    if (!sa || !sb) return brx::db::CompareCells(A, B, true);
    auto letters = [](const String& T) {
        String r;
        for (QChar c : T.toLower().normalized(String::NormalizationForm_D))
            if (!c.isMark()) r += c;
        return r;
    };
    if (const int c = letters(*sa).compare(letters(*sb))) return c;
    return sa->toLower().compare(sb->toLower());
}

// How many marks come before the search values (the index value, and optionally the key), by the guess.
std::size_t GuessMarkPlace(const std::vector<std::pair<TCell, TCell>>& Marks, const std::vector<TCell>& Values) {
    const auto before = [&Values](const std::pair<TCell, TCell>& M) {
        const int c = GuessCompare(M.first, Values[0]);
        if (c != 0 || Values.size() < 2) return c < 0;
        return GuessCompare(M.second, Values[1]) < 0;
    };
    return static_cast<std::size_t>(std::partition_point(Marks.begin(), Marks.end(), before) - Marks.begin());
}

std::uint64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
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
    ForgetQueries();
    if (Name.toUpper() == FSQLTableName) return;
    const bool wasActive = FSqlDataset->Active();
    FSqlDataset->Close();
    FSQLTableName = Name.toUpper();
    FPreTableName =
        FSQLTableName.isEmpty() ? String() : PrepareOwnerPrefix(DB_GET_OWNERPREFIX(), FSQLTableName);
    if (!FSQLTableName.isEmpty() && BookmarkTableName().isEmpty())
        SetBookmarkTableName("BOOKMARK_" + FSQLTableName);
    if (wasActive) FSqlDataset->Open();
}

void TBrixDBSearchSourceTable::SetIndexFieldName(const String& Name) {
    ForgetQueries();
    if (Name == FIndexFieldName) return;
    FIndexFieldName = Name;
    if (FOraIndexName.isEmpty()) FOraIndexName = "IDX_" + FSQLTableName + "_" + Name;
}

void TBrixDBSearchSourceTable::SetBookmarkDistance(int Value) {
    if (Value < 1) throw EDatabaseError("The bookmark distance must be at least 1");
    FBookmarkDistance = Value;
}

void TBrixDBSearchSourceTable::SetFieldNames(const String& Text) {
    ForgetQueries();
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
    ForgetQueries();
    CheckNames();
    ReadOrderInfo();
    FBookmarkDataset->Close();
    FBookmarkDataset->Open();
    ReadMarks();
    FSQLCountProc->SetStoredProcName(DB_GET_OWNERPREFIX() + "GETRECORDCOUNT");
    if (FSQLCountProc->Params()->Count() != 2) DatabaseError("GetRecordCount params error!");
    FSQLCountProc->Params()->Items(1)->SetAsString(FPreTableName);
    FSQLCountProc->Params()->Items(0)->SetAsBCDText("0");
    FCountRead = false;
    FFilterMarks.clear();
    FFilterMarksComplete = false;
    FFirstTimeOpen = false;
}

void TBrixDBSearchSourceTable::ReadOrderInfo() {
    // One question: the bookmark table's first two columns, whether its value column is text, and the
    // collation the source's index column carries (known from the statement alone, no row is read; the
    // cast to text keeps a text's collation and gives other types one, which is then not used).
    TSQLQuery q(nullptr);
    q.SetSQLConnection(FConnection);
    const String name = BrixSqlName(PrepareOwnerPrefix(DB_GET_OWNERPREFIX(), BookmarkTableName()));
    q.SQL()->SetText(
        "select a.attname, t.typcategory = 'S', (select pg_catalog.pg_collation_for((select cast(s." +
        BrixSqlName(FIndexFieldName) + " as text) from (" + BuildSelect(String()) +
        ") s limit 0))) from pg_catalog.pg_attribute a join pg_catalog.pg_type t on t.oid = a.atttypid "
        "where a.attrelid = to_regclass(:bookmarktable) and a.attnum > 0 and not a.attisdropped "
        "order by a.attnum limit 2");
    q.ParamByName("bookmarktable")->SetAsString(name);
    if (OnBindParams) OnBindParams(&q);
    q.Open();
    TScopeExit closing([&q] { q.Close(); });
    if (q.RecordCount() < 2)
        DatabaseError(QStringLiteral("Bookmark table %1 needs two columns").arg(name), this);
    FMarkKeyName = q.Fields()->Fields(0)->AsString();
    q.Next();
    FMarkValueName = q.Fields()->Fields(0)->AsString();
    const bool text = q.Fields()->Fields(1)->AsBoolean();
    FCollation = q.Fields()->Fields(2)->AsString();
    if (!FCollation.isEmpty() && !IsCollationName(FCollation))
        DatabaseError(QStringLiteral("Unexpected collation name %1").arg(FCollation), this);
    // The bookmark rows come in the index's order, under the index column's collation whatever the
    // bookmark column's own.
    const String v = "b." + brx::db::QuoteIdent(FMarkValueName);
    const String coll = FCollation.isEmpty() ? String() : " collate " + FCollation;
    FBookmarkDataset->SetOrderBy((text ? "lower(" + v + coll + ")" : v) + " nulls first, b." +
                                 brx::db::QuoteIdent(FMarkKeyName));
}

void TBrixDBSearchSourceTable::ReadMarks() {
    FMarks.clear();
    TBrixDBBookmarkTable* b = FBookmarkDataset;
    if (b->FieldDefs()->Count() < 2)
        DatabaseError(QStringLiteral("Bookmark table %1 needs two columns").arg(b->GetTableName()), this);
    // Kept in the order the server sent them.
    const TField* key = b->Fields()->Fields(0);
    const TField* value = b->Fields()->Fields(1);
    TControlsDisabled disabled(b);
    for (b->First(); !b->Eof(); b->Next())
        FMarks.emplace_back(FieldCellOf(value), FieldCellOf(key));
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

String TBrixDBSearchSourceTable::IndexExpr() {
    return "a." + BrixSqlName(FIndexFieldName);
}

String TBrixDBSearchSourceTable::KeyExpr() {
    return "a." + BrixSqlName(FFieldList.Strings(0));
}

String TBrixDBSearchSourceTable::BuildSelect(const String& Where) {
    // The ORDER BY is the index's own: on an index made in that order the server reads the range in
    // order and sorts nothing.
    return "select " + Hint(FOraIndexName) + SelectList("a.") + " from " + BrixSqlName(FPreTableName) + " a" +
           FilteredWhere(Where) + BuildPageOrder(StringIndex(), IndexExpr(), KeyExpr());
}

void TBrixDBSearchSourceTable::SetFilterCondition(const String& Condition) {
    ForgetQueries();
    FFilter = Condition.trimmed();
    FFilterMarks.clear();
    FFilterMarksComplete = false;
    FCountRead = false;
    FPage = -1;
    ForgetSparePage();
}

String TBrixDBSearchSourceTable::BuildUnorderedSelect(const String& Where) {
    const String select = BuildSelect(Where);
    const String order = BuildPageOrder(StringIndex(), IndexExpr(), KeyExpr());
    return select.endsWith(order) ? select.left(select.size() - order.size()) : select;
}

int TBrixDBSearchSourceTable::IndexPosInPage() const {
    return FieldDefs()->Count() > 1 && !AnsiSameText(FIndexFieldName, FFieldList.Strings(0)) ? 1 : 0;
}

void TBrixDBSearchSourceTable::ReadFilteredPage(int Page) {
    FRows.clear();
    Close();
    const bool minNull = Page > 0 && brx::db::IsNullCell(FFilterMarks[static_cast<std::size_t>(Page - 1)].first);
    String& query = FQueries[32 + (Page > 0 ? 1 : 0) + (minNull ? 2 : 0)];
    if (query.isEmpty())
        query = BuildSelect(Page == 0 ? String()
                                      : BuildPageCondition(psLast, StringIndex(), IndexExpr(), KeyExpr(), minNull,
                                                           false, FCollation)) +
                " limit " + String::number(std::int64_t(FBookmarkDistance) + 1);
    if (query != FCrtQuery || FSqlDataset->SQL()->Count() == 0) {
        FCrtQuery = query;
        FSqlDataset->SQL()->SetText(FCrtQuery);
    }
    if (Page > 0) {
        const auto& m = FFilterMarks[static_cast<std::size_t>(Page - 1)];
        TParams* p = FSqlDataset->Params();
        SetParamCell(p->FindParam("minf1"), m.first, FFilterValueType);
        SetParamCell(p->FindParam("minf2"), m.second, FFilterKeyType);
    }
    if (OnBindParams) OnBindParams(FSqlDataset);
    Open();
    const int x = IndexPosInPage();
    FFilterValueType = FieldDefs()->Items(x)->DataType();
    FFilterKeyType = FieldDefs()->Items(0)->DataType();
    FRows.reserve(static_cast<std::size_t>(RecordCount()));
    TControlsDisabled quiet(this);
    for (First(); !Eof(); Next())
        FRows.push_back(ActiveBuffer().Values);
    const auto d = static_cast<std::size_t>(FBookmarkDistance);
    if (FRows.size() <= d) {
        // No row beyond: this is the last page.
        FFilterMarks.resize(static_cast<std::size_t>(Page));
        FFilterMarksComplete = true;
        return;
    }
    // The row beyond starts the next page.
    Last();
    const std::pair<TCell, TCell> next{FieldCellOf(Fields()->Fields(x)), FieldCellOf(Fields()->Fields(0))};
    if (static_cast<std::size_t>(Page) == FFilterMarks.size()) FFilterMarks.push_back(next);
    FRows.resize(d);
    while (RecordCount() > static_cast<int>(d))
        Delete();
}

void TBrixDBSearchSourceTable::CompleteMarks() {
    if (FFilter.isEmpty() || FFilterMarksComplete) return;
    if (FFirstTimeOpen) FirstOpen();
    // Every BookmarkDistance-th filtered row after the first, numbered in the pages' own order.
    const String sx = "s." + BrixSqlName(FIndexFieldName), sk = "s." + BrixSqlName(FFieldList.Strings(0));
    TSQLQuery q(nullptr);
    q.SetSQLConnection(FConnection);
    q.SQL()->SetText("select v, k from ( select " + sx + " v, " + sk + " k, row_number() over (" +
                     BuildPageOrder(StringIndex(), sx, sk) + ") n from ( " + BuildUnorderedSelect(String()) +
                     " ) s ) r where n > 1 and (n - 1) % " + String::number(FBookmarkDistance) +
                     " = 0 order by n");
    if (OnBindParams) OnBindParams(&q);
    q.Open();
    TScopeExit closing([&q] { q.Close(); });
    std::vector<std::pair<TCell, TCell>> marks;
    const TField* value = q.Fields()->Fields(0);
    const TField* key = q.Fields()->Fields(1);
    for (; !q.Eof(); q.Next())
        marks.emplace_back(FieldCellOf(value), FieldCellOf(key));
    FFilterValueType = value->DataType();
    FFilterKeyType = key->DataType();
    FFilterMarks = std::move(marks);
    FFilterMarksComplete = true;
}

String TBrixDBSearchSourceTable::FilteredWhere(const String& Where) const {
    if (FFilter.isEmpty()) return Where;
    // Bracketed, so that its ORs stay inside it.
    return (Where.isEmpty() ? String(" where ") : Where + " and ") + "( " + FFilter + " )";
}

String TBrixDBSearchSourceTable::BuildQuery(TBrixDBPageState State, bool MinIsNull, bool MaxIsNull) {
    return BuildSelect(
        BuildPageCondition(State, StringIndex(), IndexExpr(), KeyExpr(), MinIsNull, MaxIsNull, FCollation));
}

String TBrixDBSearchSourceTable::BuildOneRecordQuery() {
    return "select " + Hint(FOraIndexName) + SelectList("a.") + " from " + BrixSqlName(FPreTableName) + " a" +
           FilteredWhere(" where a." + BrixSqlName(FFieldList.Strings(0)) + " = :key");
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

void TBrixDBSearchSourceTable::LoadPage(int Page, bool Force) {
    if (!Force && Page == FPage && Active()) return;
    Page = std::clamp(Page, 0, BookmarkCount());
    if (Force || FFirstTimeOpen || !Active()) ForgetSparePage();
    if (FFirstTimeOpen) {
        FPage = -1;
        Close();
    }
    // A cursor that crosses into the next page and back (a grid filling its rows around a found one) finds
    // the page it left still here.
    if (Page == FSparePage) {
        std::swap(FRows, FSpareRows);
        std::swap(FPage, FSparePage);
        return;
    }
    std::optional<TControlsDisabled> disabled;
    if (Outer) disabled.emplace(static_cast<TDataSet*>(Outer));
    TScopedValue<bool> reloading(FIsReloading, true);
    if (FPage >= 0) {
        FSparePage = FPage;
        FSpareRows = std::move(FRows);
    }
    FRows.clear();
    FPage = -1;
    Close();
    IndexDefs()->Clear();
    if (FFirstTimeOpen) FirstOpen();
    if (!FFilter.isEmpty()) {
        // The bookmark rows cut the whole table: the filtered rows are paged by their own page starts.
        Page = std::clamp(Page, 0, BookmarkCount());
        FPage = Page;
        try {
            ReadFilteredPage(Page);
        } catch (...) {
            FPage = -1;
            FRows.clear();
            throw;
        }
        return;
    }
    const TBrixDBPageState state = PageState(Page);
    const bool minNull = (state == psMiddle || state == psLast) &&
                         brx::db::IsNullCell(FMarks[static_cast<std::size_t>(Page - 1)].first);
    const bool maxNull = (state == psFirst || state == psMiddle) &&
                         brx::db::IsNullCell(FMarks[static_cast<std::size_t>(Page)].first);
    FPage = Page;
    try {
        // A page bounded below by a bookmark row (or the first page) is read as a keyset query: from its
        // lower bound in the index's order, one row more than a page, which the server reads straight from
        // an index in that order. The page ends before the row of the next bookmark; when that row is not
        // among them (a bookmark table out of step with its table), the page is read again by its range.
        const bool keyset = state == psFirst || state == psLast || (state == psMiddle && !minNull);
        if (!keyset || !ReadPage(state, minNull, maxNull, true)) ReadPage(state, minNull, maxNull, false);
    } catch (...) {
        FPage = -1;
        FRows.clear();
        throw;
    }
}

namespace {
// A row's index value is the bookmark row's (its column may be of another type: an integer against a
// decimal).
bool SameMarkValue(const TCell& Row, const TCell& Mark) {
    if (Row == Mark) return true;
    const auto* i = std::get_if<std::int64_t>(&Row);
    const auto* s = std::get_if<String>(&Mark);
    if (!i || !s) {
        i = std::get_if<std::int64_t>(&Mark);
        s = std::get_if<String>(&Row);
    }
    return i && s && String::number(*i) == *s;
}
} // namespace

bool TBrixDBSearchSourceTable::ReadPage(TBrixDBPageState State, bool MinIsNull, bool MaxIsNull, bool Keyset) {
    FRows.clear();
    Close();
    // The statement's text is the same for every page of a state: built once, and given to the query only
    // when it changes (a new text is parsed for its parameters again).
    String& query = FQueries[(Keyset ? 16 : 0) + static_cast<std::size_t>(State) * 4 + (MinIsNull ? 2 : 0) +
                             (MaxIsNull ? 1 : 0)];
    if (query.isEmpty())
        query =
            Keyset ? BuildSelect(State == psFirst ? String()
                                                  : BuildPageCondition(psLast, StringIndex(), IndexExpr(),
                                                                       KeyExpr(), false, false, FCollation)) +
                         " limit " + String::number(std::int64_t(FBookmarkDistance) + 1)
                   : BuildQuery(State, MinIsNull, MaxIsNull);
    if (query != FCrtQuery || FSqlDataset->SQL()->Count() == 0) {
        FCrtQuery = query;
        FSqlDataset->SQL()->SetText(FCrtQuery);
    }
    SetQueryParam(State);
    Open();
    FRows.reserve(static_cast<std::size_t>(RecordCount()));
    {
        TControlsDisabled quiet(this);
        for (First(); !Eof(); Next())
            FRows.push_back(ActiveBuffer().Values);
    }
    if (!Keyset) return true;
    std::size_t end = FRows.size();
    if (State == psLast) {
        // More than a page after the last bookmark row: the tail is read whole by its range.
        if (FRows.size() > static_cast<std::size_t>(FBookmarkDistance)) return false;
    } else {
        const auto& mark = FMarks[static_cast<std::size_t>(FPage)];
        const std::size_t x =
            FieldDefs()->Count() > 1 && !AnsiSameText(FIndexFieldName, FFieldList.Strings(0)) ? 1 : 0;
        end = 0;
        while (end < FRows.size() &&
               !(FRows[end][0] == mark.second && SameMarkValue(FRows[end][x], mark.first)))
            ++end;
        if (end == FRows.size()) return false;
    }
    if (end < FRows.size()) {
        // The rows from the next bookmark row on belong to the next page.
        FRows.resize(end);
        TControlsDisabled quiet(this);
        Last();
        while (RecordCount() > static_cast<int>(end))
            Delete();
    }
    return true;
}

bool TBrixDBSearchSourceTable::Seek(TBrixDBSeek Kind, const std::vector<TCell>& Values, TCell& Key,
                                    int& Page) {
    if (Values.empty()) return false;
    if (FFirstTimeOpen) FirstOpen();
    CompleteMarks();
    const bool str = StringIndex();
    const String A = IndexExpr(), P = KeyExpr();
    const String coll = FCollation.isEmpty() ? String() : " collate " + FCollation;
    // A parameter is folded under the index column's collation, as the column is.
    auto f = [&](const String& e) {
        return str ? "lower(" + e + (e.startsWith(':') ? coll : String()) + ")" : e;
    };
    const bool null = brx::db::IsNullCell(Values[0]);
    const bool withKey = Values.size() > 1;
    String cond;
    switch (Kind) {
    case skKey:
        cond = P + " = :s1";
        break;
    case skEqual:
        cond = null ? A + " is null" : f(A) + " = " + f(":s1");
        if (withKey) cond += " and " + P + " = :s2";
        break;
    case skNearest:
        if (withKey)
            cond = null ? "( " + A + " is not null or " + P + " >= :s2 )"
                        : "( " + f(A) + ", " + P + " ) >= ( " + f(":s1") + ", :s2 )";
        else if (!null)
            cond = f(A) + " >= " + f(":s1");
        break;
    }
    // The page is the number of bookmark rows not after the row, in the index's order under its
    // collation.
    const String rx = "r." + BrixSqlName(FIndexFieldName), rk = "r." + BrixSqlName(FFieldList.Strings(0));
    const String bx = "b." + brx::db::QuoteIdent(FMarkValueName),
                 bk = "b." + brx::db::QuoteIdent(FMarkKeyName);
    const String obx = str ? "lower(" + bx + coll + ")" : bx;
    const String marksBefore = "( " + bx + " is null and ( " + rx + " is not null or " + bk + " <= " + rk +
                               " ) ) or ( " + bx + " is not null and " + rx + " is not null and ( " + obx +
                               ", " + bk + " ) <= ( " + f(rx) + ", " + rk + " ) )";
    const String bookmarks = BrixSqlName(PrepareOwnerPrefix(DB_GET_OWNERPREFIX(), BookmarkTableName()));
    // Under a filter the page follows from how many filtered rows come before the row.
    const String rowsBefore = "( ( " + rx + " is null and " + A + " is null and " + P + " < " + rk + " ) or ( " +
                              rx + " is not null and ( " + A + " is null or ( " + f(A) + ", " + P + " ) < ( " +
                              f(rx) + ", " + rk + " ) ) ) )";
    const String position =
        FFilter.isEmpty()
            ? "(select count(*) from " + bookmarks + " b where " + marksBefore + ")"
            : "(select count(*) / " + String::number(FBookmarkDistance) + " from ( " +
                  BuildUnorderedSelect(" where " + rowsBefore) + " ) c)";
    // Counting every bookmark row folds each of them on the server. The marks are held here in the
    // server's order: a guess of the search value's place among them (the client's order only comes
    // close to the server's) lets the server compare the row with the few marks around it; when the row
    // lies among them, how many of them come before it gives the page, else the server counts them all.
    const bool filtered = !FFilter.isEmpty();
    const auto& marks = filtered ? FFilterMarks : FMarks;
    const std::size_t m = marks.size();
    std::size_t lo = 0, hi = 0;
    String within;
    if (Kind != skKey && m > 0) {
        const std::size_t g = GuessMarkPlace(marks, Values);
        lo = g > kMarkWindow ? g - kMarkWindow : 0;
        hi = std::min(m, g + kMarkWindow + 1);
        for (std::size_t i = lo; i < hi; ++i) {
            const String v = ":w" + String::number(i - lo) + "v", k = ":w" + String::number(i - lo) + "k";
            const String notAfter =
                brx::db::IsNullCell(marks[i].first)
                    ? "( " + rx + " is not null or " + k + " <= " + rk + " )"
                    : "( " + rx + " is not null and ( " + f(v) + ", " + k + " ) <= ( " + f(rx) + ", " + rk + " ) )";
            within += String(i > lo ? " + " : "") + "( case when " + notAfter + " then 1 else 0 end )";
        }
    }
    const String found = " from ( " + BuildSelect(cond.isEmpty() ? String() : " where " + cond) + " limit 1 ) r";
    const TFieldType keyType = FieldDefs()->Items(0)->DataType();
    const TFieldType valueType =
        FieldDefs()
            ->Items(FieldDefs()->Count() > 1 && !AnsiSameText(FIndexFieldName, FFieldList.Strings(0)) ? 1 : 0)
            ->DataType();
    // Runs one statement over the found row; false when there is no row.
    auto ask = [&](const String& Select, const std::function<void(TSQLQuery&)>& Bind,
                   const std::function<void(TSQLQuery&)>& Read) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(FConnection);
        q.SQL()->SetText(Select);
        if (Kind == skKey) {
            SetParamCell(q.Params()->FindParam("s1"), Values[0], keyType);
        } else {
            SetParamCell(q.Params()->FindParam("s1"), Values[0], valueType);
            if (withKey) SetParamCell(q.Params()->FindParam("s2"), Values[1], keyType);
        }
        if (Bind) Bind(q);
        if (OnBindParams) OnBindParams(&q);
        q.Open();
        TScopeExit closing([&q] { q.Close(); });
        if (q.IsEmpty()) return false;
        Read(q);
        return true;
    };
    if (m == 0) {
        return ask("select " + rk + found, nullptr, [&](TSQLQuery& q) {
            Key = FieldCellOf(q.Fields()->Fields(0));
            Page = 0;
        });
    }
    if (!within.isEmpty()) {
        const TFieldType markValueType =
            filtered ? FFilterValueType : FBookmarkDataset->FieldDefs()->Items(1)->DataType();
        const TFieldType markKeyType =
            filtered ? FFilterKeyType : FBookmarkDataset->FieldDefs()->Items(0)->DataType();
        // The row is placed by the window when some of its marks come before it (or it starts at the first
        // mark) and some after it (or it ends at the last).
        const int n = static_cast<int>(hi - lo);
        const int least = lo == 0 ? 0 : 1, most = hi == m ? n : n - 1;
        int before = -1;
        const bool any = ask(
            "select " + rk + ", " + within + found,
            [&](TSQLQuery& q) {
                for (std::size_t i = lo; i < hi; ++i) {
                    const String w = String::number(i - lo);
                    SetParamCell(q.Params()->FindParam("w" + w + "v"), marks[i].first, markValueType);
                    SetParamCell(q.Params()->FindParam("w" + w + "k"), marks[i].second, markKeyType);
                }
            },
            [&](TSQLQuery& q) {
                Key = FieldCellOf(q.Fields()->Fields(0));
                before = q.Fields()->Fields(1)->AsInteger();
            });
        if (!any) return false;
        if (before >= least && before <= most) {
            Page = std::clamp(static_cast<int>(lo) + before, 0, BookmarkCount());
            return true;
        }
    }
    return ask("select " + rk + ", " + position + found, nullptr, [&](TSQLQuery& q) {
        Key = FieldCellOf(q.Fields()->Fields(0));
        Page = std::clamp(q.Fields()->Fields(1)->AsInteger(), 0, BookmarkCount());
    });
}

int TBrixDBSearchSourceTable::RowOfKey(const TCell& Key) const {
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (!FRows[i].empty() && FRows[i][0] == Key) return static_cast<int>(i) + 1;
    return 0;
}

int TBrixDBSearchSourceTable::GetRecordCount() {
    if (!Active() && FFirstTimeOpen) return 0;
    const std::uint64_t now = FTicks();
    if (FCountRead && (now - FLastRecCountTime) / 1000 < 60) return FLastRecordCount;
    if (!FFilter.isEmpty() && FFilterMarksComplete && FPage == BookmarkCount() && Active())
        // The last filtered page is loaded: every page before it is full.
        return BookmarkCount() * FBookmarkDistance + PageRowCount();
    if (FFilter.isEmpty()) {
        FSQLCountProc->ExecProc();
        FLastRecordCount = FSQLCountProc->Params()->Items(0)->AsInteger();
    } else {
        // The table's count knows nothing of the filter: the server counts the rows it keeps.
        TSQLQuery q(nullptr);
        q.SetSQLConnection(FConnection);
        q.SQL()->SetText("select count(*) from ( " + BuildUnorderedSelect(String()) + " ) c");
        if (OnBindParams) OnBindParams(&q);
        q.Open();
        TScopeExit closing([&q] { q.Close(); });
        FLastRecordCount = q.Fields()->Fields(0)->AsInteger();
    }
    ++FCountCalls;
    FLastRecCountTime = now;
    FCountRead = true;
    return FLastRecordCount;
}

bool TBrixDBSearchSourceTable::RefreshRow(const Variant& Key) {
    FSqlRefreshRec->Close();
    FSqlRefreshRec->SQL()->SetText(BuildOneRecordQuery());
    const TFieldType keyType = FieldDefs()->Items(0)->DataType();
    SetParamCell(FSqlRefreshRec->ParamByName("key"), SearchCell(Key, keyType), keyType);
    if (OnBindParams) OnBindParams(FSqlRefreshRec);
    FSqlRefreshRec->Open();
    const bool found = !FSqlRefreshRec->IsEmpty();
    FSqlRefreshRec->Close();
    // The row may have moved within the page, or out of it, or be gone: the server puts the page in order
    // again.
    LoadPage(FPage, true);
    return found;
}

// --- page source over a free statement -------------------------------------------------------------------

TBrixDBSQLSearchSourceTable::TBrixDBSQLSearchSourceTable(TComponent* AOwner)
    : TBrixDBSearchSourceTable(AOwner), FSQL(std::make_unique<TBrixDBSQLProperty>()) {}

void TBrixDBSQLSearchSourceTable::SetSQL(const TStrings* Value) {
    ForgetQueries();
    if (Value) FSQL->Assign(Value);
}

void TBrixDBSQLSearchSourceTable::SetSQLText(const String& Text) {
    ForgetQueries();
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

String TBrixDBSQLSearchSourceTable::Alias() {
    ExtractTableList();
    if (Grouped()) return "a.";
    return FAliases.Count() > 0 && !FAliases.Strings(0).isEmpty() ? FAliases.Strings(0) + "." : String();
}

String TBrixDBSQLSearchSourceTable::IndexExpr() {
    return Alias() + BrixSqlName(FIndexFieldName);
}

String TBrixDBSQLSearchSourceTable::KeyExpr() {
    return Alias() + BrixSqlName(FFieldList.Strings(0));
}

String TBrixDBSQLSearchSourceTable::BuildSelect(const String& Where) {
    ExtractTableList();
    if (!FSQL->IsSQL()) DatabaseError("The search statement is no SELECT", this);
    const TSQLClauses& c = FSQL->Clauses();
    // The statement's own ORDER BY gives way to the index's.
    const String order = BuildPageOrder(StringIndex(), IndexExpr(), KeyExpr());
    if (Grouped()) {
        // A range over grouped rows must not go into the grouping's WHERE: it cuts the result instead.
        String inner = "select " + c.Select.trimmed() + " from " + FSQL->FromClauseWithOwner();
        if (!c.Where.trimmed().isEmpty()) inner += " where " + c.Where.trimmed();
        inner += " group by " + c.GroupBy.trimmed();
        return "select * from ( " + inner + " ) a" + FilteredWhere(Where) + order;
    }
    String r = "select " + c.Select.trimmed() + " from " + FSQL->FromClauseWithOwner() + FilteredWhere(Where);
    if (!c.Where.trimmed().isEmpty())
        r += String(Where.isEmpty() && FFilter.isEmpty() ? " where " : " and ") + " ( " + c.Where.trimmed() +
             " ) ";
    return r + order;
}

String TBrixDBSQLSearchSourceTable::BuildOneRecordQuery() {
    ExtractTableList();
    const TSQLClauses& c = FSQL->Clauses();
    const String K = BrixSqlName(FFieldList.Strings(0));
    if (Grouped()) {
        String inner = "select " + c.Select.trimmed() + " from " + FSQL->FromClauseWithOwner();
        if (!c.Where.trimmed().isEmpty()) inner += " where " + c.Where.trimmed();
        inner += " group by " + c.GroupBy.trimmed();
        return "select * from ( " + inner + " ) a" + FilteredWhere(" where a." + K + " = :key");
    }
    const String alias =
        FAliases.Count() > 0 && !FAliases.Strings(0).isEmpty() ? FAliases.Strings(0) + "." : String();
    String r = "select " + c.Select.trimmed() + " from " + FSQL->FromClauseWithOwner() + " where " + alias +
               K + " = :key";
    if (!c.Where.trimmed().isEmpty()) r += " and ( " + c.Where.trimmed() + " )";
    if (!FFilter.isEmpty()) r += " and ( " + FFilter + " )";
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
    FSrcDataset =
        Value == stTable ? new TBrixDBSearchSourceTable(this) : new TBrixDBSQLSearchSourceTable(this);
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
    FSrcDataset->CompleteMarks();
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
    if (page > FSrcDataset->BookmarkCount()) FSrcDataset->CompleteMarks();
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

bool TBrixDBSearchTable::GetScrollPosition(int& Position, int& Range) const {
    if (!Active() || !FSrcDataset || IsEmpty() || FilterActive()) return false;
    TPos pos{};
    if (!ActiveBuffer().Bookmark.Read(pos)) return false;
    const int d = FSrcDataset->BookmarkDistance();
    const int lastPage = FSrcDataset->BookmarkCount();
    Position = pos.Page * d + pos.Row - 1;
    // The last page's rows are known once it is the loaded one; before, every page counts as full.
    Range = FSrcDataset->CurrentPage() == lastPage ? lastPage * d + FSrcDataset->PageRowCount() - 1
                                                   : (lastPage + 1) * d - 1;
    Range = std::max(Range, Position);
    return true;
}

void TBrixDBSearchTable::SetScrollPosition(int Position) {
    CheckBrowseMode();
    CheckSource();
    const int d = FSrcDataset->BookmarkDistance();
    if (Position / d > FSrcDataset->BookmarkCount()) FSrcDataset->CompleteMarks();
    const int page = std::clamp(Position / d, 0, FSrcDataset->BookmarkCount());
    FSrcDataset->LoadPage(page);
    const int rows = FSrcDataset->PageRowCount();
    if (rows == 0) {
        Last();
        return;
    }
    MoveTo(page, std::clamp(Position % d + 1, 1, rows));
}

int TBrixDBSearchTable::RecordCount() const {
    if (!Active() || !FSrcDataset) return 0;
    return FSrcDataset->GetRecordCount();
}

// --- searching -------------------------------------------------------------------------------------------

bool TBrixDBSearchTable::OnKey() const {
    return FSrcDataset->FieldDefs()->Count() < 2 ||
           AnsiSameText(FSrcDataset->IndexFieldName(), FSrcDataset->FieldList()->Strings(0));
}

std::vector<TCell> TBrixDBSearchTable::KeyCells(const std::vector<Variant>& Values) const {
    // The page's column 0 is the key; column 1 the index value, unless the index is the key.
    const TFieldDefs* defs = FSrcDataset->FieldDefs();
    const TFieldType keyType = defs->Items(0)->DataType();
    std::vector<TCell> key;
    if (Values.empty()) return key;
    if (OnKey()) return {SearchCell(Values[0], keyType)};
    key.push_back(SearchCell(Values[0], defs->Items(1)->DataType()));
    if (Values.size() > 1) key.push_back(SearchCell(Values[1], keyType));
    return key;
}

bool TBrixDBSearchTable::SeekAndMove(TBrixDBSeek Kind, const std::vector<TCell>& Values) {
    TCell key;
    int page = 0;
    if (FSrcDataset->Seek(Kind, Values, key, page)) {
        FSrcDataset->LoadPage(page);
        if (const int row = FSrcDataset->RowOfKey(key)) {
            MoveTo(page, row);
            return true;
        }
    }
    // A failed search leaves the cursor and its page as they were.
    if (!IsEmpty()) InternalSetToRecord(ActiveBuffer());
    return false;
}

bool TBrixDBSearchTable::FindKey(const std::vector<Variant>& Values) {
    CheckActive();
    CheckBrowseMode();
    const std::vector<TCell> key = KeyCells(Values);
    if (key.empty()) return false;
    return SeekAndMove(OnKey() ? skKey : skEqual, key);
}

void TBrixDBSearchTable::FindNearest(const std::vector<Variant>& Values) {
    CheckActive();
    CheckBrowseMode();
    const std::vector<TCell> key = KeyCells(Values);
    if (key.empty()) return;
    // Nothing at or after the values: the last record.
    if (!SeekAndMove(skNearest, key)) Last();
}

std::vector<Variant> TBrixDBSearchTable::CurrentPlace() const {
    if (!Active() || IsEmpty() || !FSrcDataset) return {};
    if (OnKey()) return {KeyValue()};
    const TField* f = Fields()->FindField(FSrcDataset->IndexFieldName());
    if (!f) return {};
    Variant value = f->IsNull() ? Variant::MakeNull() : f->AsVariant();
    if (const auto* d = dynamic_cast<const TDecimalField*>(f); d && !f->IsNull()) value = d->AsBCDText();
    return {value, KeyValue()};
}

bool TBrixDBSearchTable::LocateByPK(const Variant& Value) {
    CheckActive();
    CheckBrowseMode();
    return SeekAndMove(skKey, {SearchCell(Value, FSrcDataset->FieldDefs()->Items(0)->DataType())});
}

Variant TBrixDBSearchTable::KeyValue() const {
    const TField* f = Fields()->Fields(0);
    if (f->IsNull()) return Variant::MakeNull();
    // An exact decimal as its text with ".", whatever the locale.
    if (const auto* d = dynamic_cast<const TDecimalField*>(f)) return d->AsBCDText();
    return f->AsVariant();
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
    const Variant key = hadRecord ? KeyValue() : Variant();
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

const String& TBrixDBSearchTable::ServerFilter() const {
    static const String none;
    return FSrcDataset ? FSrcDataset->FilterCondition() : none;
}

bool TBrixDBSearchTable::SetServerFilter(const String& Condition, String& Error) {
    Error.clear();
    if (!FSrcDataset) {
        Error = "No search type set";
        return false;
    }
    const String old = FSrcDataset->FilterCondition();
    String why;
    if (!IsSingleCondition(Condition, why)) {
        Error = "The filter is not one condition: " + why;
        return false;
    }
    if (!Active()) {
        FSrcDataset->SetFilterCondition(Condition);
        return true;
    }
    CheckBrowseMode();
    // Reloaded in place, not reopened: the fields and the grid's columns stay, only the rows change.
    auto reload = [this](const String& C) {
        FSrcDataset->SetFilterCondition(C);
        FSrcDataset->LoadPage(0, true);
        First();
        DataEvent(deDataSetChange);
    };
    try {
        reload(Condition);
        return true;
    } catch (const Exception& E) {
        Error = E.Message();
    }
    try {
        reload(old);
    } catch (const Exception&) {
        Close();
    }
    return false;
}

void TBrixDBSearchTable::RefreshRecord() {
    CheckActive();
    if (IsEmpty()) return;
    const Variant key = KeyValue();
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

bool TBrixDBSearchTable::BindCurrentPlace(TParam* ValueParam, TParam* KeyParam) const {
    if (!Active() || !FSrcDataset || IsEmpty() || FRow < 1 || FRow > FSrcDataset->PageRowCount()) return false;
    const TField* key = Fields()->Fields(0);
    const TField* value = FindField(FSrcDataset->IndexFieldName());
    if (!value) value = key;
    SetParamCell(ValueParam, FieldCellOf(value), value->DataType());
    SetParamCell(KeyParam, FieldCellOf(key), key->DataType());
    return true;
}
