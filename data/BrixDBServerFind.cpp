/*
 * Folds text by case and by accent, one character for another, and uses that folding to build and
 * run a single statement that finds the next matching row on the server. A folding table is built
 * once on first use, and every function here shares it: BrixFindFold applies it locally, and
 * BrixFindFoldPairs picks the part the server must apply through translate(). BrixServerFindNext
 * keeps only the requested fields that are page columns, and binds the current place unless
 * starting from the first row. It also binds the fold pairs and the text, then moves the table to
 * the key of the single row returned.
 */
#include "data/BrixDBServerFind.h"

#include "data/BrixDBSearchTable.h"
#include "platform/db/DBFields.h"
#include "platform/db/SqlExpr.h"
#include "platform/os/StringList.h"


namespace {

// From and To run in parallel: the character at index i of From folds to the character at index i
// of To. Map holds the same pairs indexed by code unit.
struct TFoldTable {
    String From, To;
    std::vector<char16_t> Map; // by code unit; 0 = unchanged
};

// The base letter of C, upper-cased (simple mapping: one character stays one).
char16_t FoldedChar(char16_t C) {
    QChar ch(C);
    // Follows canonical decompositions down at most four levels, keeping the first character each
    // time. For example, U+1EA5 becomes â plus an accent, â becomes a plus an accent, and
    // toUpper() then gives A.
    for (int depth = 0; depth < 4 && ch.decompositionTag() == QChar::Canonical; ++depth) {
        const String d = ch.decomposition();
        if (d.isEmpty()) break;
        ch = d.at(0);
    }
    return ch.toUpper().unicode();
}

const TFoldTable& FoldTable() {
    // The lambda runs once, when the static is initialised, so each later call returns the same
    // table.
    static const TFoldTable table = [] {
        TFoldTable t;
        // Map covers code units 0 to 0x1FFF. Every range added below ends by 0x1EFF, so each index
        // written fits.
        t.Map.assign(0x2000, 0);
        auto add = [&t](char16_t first, char16_t last) {
            for (char16_t c = first; c <= last; ++c) {
                const char16_t f = FoldedChar(c);
                // Only characters whose folding changes them are recorded. A surrogate result is
                // skipped because it cannot stand as one character for one. For 'a' to 'z', this
                // gives 'A' to 'Z'.
                if (f == c || QChar(f).isSurrogate()) continue;
                t.From.append(QChar(c));
                t.To.append(QChar(f));
                t.Map[c] = f;
            }
        };
        add(u'a', u'z');
        add(0x00C0, 0x024F); // Latin-1 letters and Latin Extended A and B
        add(0x0370, 0x03FF); // Greek
        add(0x0400, 0x04FF); // Cyrillic
        add(0x1E00, 0x1EFF); // Latin Extended Additional
        return t;
    }();
    return table;
}

// Each page column name is trimmed and compared to Name without regard to case. Name itself is
// compared as given.
bool IsPageColumn(const TStringList* Columns, const String& Name) {
    for (int i = 0; i < Columns->Count(); ++i)
        if (Columns->Strings(i).trimmed().compare(Name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

String BrixFindFold(const String& Text) {
    const TFoldTable& t = FoldTable();
    String r = Text;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const char16_t c = r.at(i).unicode();
        // Code units at or above the end of Map, and entries left at 0, stay as they are. For
        // example, "ţara" becomes "TARA".
        if (c < t.Map.size() && t.Map[c]) r[i] = QChar(t.Map[c]);
    }
    return r;
}

void BrixFindFoldPairs(const String& FoldedText, String& From, String& To) {
    const TFoldTable& t = FoldTable();
    From.clear();
    To.clear();
    // ASCII pairs are left out, and so is any pair whose folded character is absent from
    // FoldedText. For the text "TA", only the non-ASCII characters that fold to T or to A are
    // kept.
    for (qsizetype i = 0; i < t.From.size(); ++i)
        if (t.From.at(i).unicode() >= 0x80 && FoldedText.contains(t.To.at(i))) {
            From.append(t.From.at(i));
            To.append(t.To.at(i));
        }
}

const String& BrixFindFoldFrom() {
    return FoldTable().From;
}

const String& BrixFindFoldTo() {
    return FoldTable().To;
}

String BrixServerFindQuery(TBrixDBSearchTable* Table, const std::vector<String>& Fields, bool FromStart,
                           bool CurrentValueIsNull) {
    TBrixDBSearchSourceTable* src = Table->Source();
    const bool str = src->StringIndex();
    const String coll = src->Collation().isEmpty() ? String() : " collate " + src->Collation();
    const String rx = "r." + BrixSqlName(src->IndexFieldName());
    // The key is the first column of the source's field list. It breaks ties between equal index
    // values in the order and is the value returned.
    const String rk = "r." + BrixSqlName(src->FieldList()->Strings(0).trimmed());
    auto f = [&](const String& e) {
        // For a string index, each side of the order comparison goes through lower(). The
        // collation is added only to bound parameters, such as :fvalue.
        return str ? "lower(" + e + (e.startsWith(':') ? coll : String()) + ")" : e;
    };
    String match;
    for (const String& name : Fields) {
        if (!match.isEmpty()) match += " or ";
        // The text as the server writes it, folded character by character, compared byte-wise: the same
        // answer under any collation of the column. ASCII folds by upper() under "C" (ASCII letters only); a
        // value with other characters then goes through the translation of the rest.
        const String v = "(r." + BrixSqlName(name) + ")::text";
        match += "strpos(case when octet_length(" + v + ") = char_length(" + v + ") then upper(" + v +
                 " collate \"C\") else translate(upper(" + v +
                 " collate \"C\"), :ffrom, :fto) end collate \"C\", " + ":ftext) > 0";
    }
    // The parentheses keep the "or" terms together once an "and" condition is put in front of
    // them.
    String where = "( " + match + " )";
    if (!FromStart) {
        // After the current row in the order: NULL index values come first, then the values, then the key.
        const String after = CurrentValueIsNull ? "( " + rx + " is not null or " + rk + " > :fkey )"
                                                : "( " + rx + " is not null and ( " + f(rx) + ", " + rk +
                                                      " ) > ( " + f(":fvalue") + ", :fkey ) )";
        where = after + " and " + where;
    }
    // The source's own select becomes the subquery r. The page order and "limit 1" make the answer
    // the first match after the current place.
    return "select " + rk + " from ( " + src->BuildSelect(String()) + " ) r where " + where +
           BuildPageOrder(str, rx, rk) + " limit 1";
}

bool BrixServerFindNext(TBrixDBSearchTable* Table, const std::vector<String>& Fields,
                        const String& FoldedText, bool FromStart) {
    // A table that is missing, inactive or without a source, or an empty text, finds nothing and
    // leaves the table where it is.
    if (!Table || !Table->Active() || !Table->Source() || FoldedText.isEmpty()) return false;
    TBrixDBSearchSourceTable* src = Table->Source();
    std::vector<String> names;
    for (const String& name : Fields)
        if (IsPageColumn(src->FieldList(), name)) names.push_back(name.trimmed());
    if (names.empty()) return false;
    TSQLQuery q(nullptr);
    q.SetSQLConnection(src->SQLConnection());
    TParam value("fvalue"), key("fkey");
    bool valueNull = false;
    if (!FromStart) {
        // BindCurrentPlace supplies the current index value and key. If it cannot, nothing is
        // searched.
        if (!Table->BindCurrentPlace(&value, &key)) return false;
        valueNull = value.IsNull();
    }
    q.SQL()->SetText(BrixServerFindQuery(Table, names, FromStart, valueNull));
    auto set = [&q](const char* Name, const String& Text) {
        // A parameter the statement does not contain is skipped. For example, when FromStart is
        // set, neither :fvalue nor :fkey is present.
        if (TParam* p = q.Params()->FindParam(QLatin1String(Name))) {
            p->SetDataType(ftString);
            p->SetAsString(Text);
        }
    };
    String from, to;
    BrixFindFoldPairs(FoldedText, from, to);
    set("ffrom", from);
    set("fto", to);
    set("ftext", FoldedText);
    if (!FromStart) {
        // The type and value come from the parameters BindCurrentPlace filled in, so the
        // comparison uses the column's own type.
        for (auto [name, from] : {std::pair{"fvalue", &value}, std::pair{"fkey", &key}})
            if (TParam* p = q.Params()->FindParam(QLatin1String(name))) {
                p->SetParamType(ptInput);
                p->SetDataType(from->DataType());
                p->SetValue(from->Value());
            }
    }
    // The source's hook runs after every parameter here is set, on the same query.
    if (src->OnBindParams) src->OnBindParams(&q);
    q.Open();
    if (q.IsEmpty()) {
        q.Close();
        return false;
    }
    const TField* k = q.Fields()->Fields(0);
    Variant found;
    // A decimal key is passed on as its BCD text. Any other key is passed as its variant.
    if (const auto* d = dynamic_cast<const TDecimalField*>(k))
        found = d->AsBCDText();
    else
        found = k->AsVariant();
    q.Close();
    // The result is whatever LocateByPK returns for the key that was found.
    return Table->LocateByPK(found);
}
