/*
 * Turns a filter cell's text into an SQL condition plus a description label, and provides the
 * parsing that the grid's local evaluation shares: splitting into terms, reading numbers and
 * reading days. SplitFilterTerms cuts the text, GetString, GetInteger or GetDate builds each
 * term's condition by column kind, and ConditieSQLFromFilter joins the kept terms left to right
 * with parentheses. CheckFilterKeyPress filters the keys typed into a cell. The rest of the file
 * rounds numbers, formats them as text, and evaluates arithmetic expressions with a
 * recursive-descent parser.
 */
#include "data/Rotunjiri.h"

#include "framework/BrixCtrl32Tools.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/MLCtrl32.h"

#include <cmath>
#include <utility>

// Separates the two ends of an interval inside a term. When it is empty, no term has a range.
String IntervalSeparator = QStringLiteral("/");

// --- filter texts ------------------------------------------------------------------------------------------

namespace {

void Warn(const String& Msg, const String& FieldName) {
    MultiLangMsgDlg(Msg, FieldName, MsgDlgWarning, taCenter, {mbOK}, mbOK, 0);
}

// A value inside an SQL string literal.
String Quoted(const String& Value) {
    // Single quotes are doubled so the value stays inside its SQL literal.
    String s = Value;
    return s.replace(u'\'', QStringLiteral("''"));
}

// A value inside a LIKE pattern: its wildcards and the escape character itself stand for themselves.
// Escaped tells whether the pattern needs the ESCAPE clause.
String LikeValue(const String& Value, bool& Escaped) {
    // Backslash, '%' and '_' each get a backslash before them: "50%" becomes "50\%". Escaped is
    // only ever set to true, so the caller starts it at false.
    String s;
    s.reserve(Value.size() + 4);
    for (QChar c : Value) {
        if (c == u'\\' || c == u'%' || c == u'_') {
            s += u'\\';
            Escaped = true;
        }
        s += c;
    }
    return Quoted(s);
}

using TDay = TFilterDay;

// Day and month are padded to two digits in the 'dd.mm.yyyy' form that ToDate asks to_date for.
String DateText(const TDay& D) {
    return ZString(D.Zi, 2, u'0') + u'.' + ZString(D.Luna, 2, u'0') + u'.' + IntToStr(D.An);
}

String ToDate(const TDay& D) {
    return "to_date('" + DateText(D) + "', 'dd.mm.yyyy')";
}

// Checks years 1 to 9999, months 1 to 12, and a day within the month's length.
bool IsCalendarDate(const TDay& D) {
    return D.An >= 1 && D.An <= 9999 && D.Luna >= 1 && D.Luna <= 12 && D.Zi >= 1 &&
           D.Zi <= LastDayOfMonth(static_cast<Word>(D.Luna), static_cast<Word>(D.An));
}

// The calendar day after D (a calendar date).
TDay NextDay(TDay D) {
    // The last day of a month rolls to the first of the next month, and December rolls into
    // January of the next year.
    if (++D.Zi > LastDayOfMonth(static_cast<Word>(D.Luna), static_cast<Word>(D.An))) {
        D.Zi = 1;
        if (++D.Luna > 12) {
            D.Luna = 1;
            ++D.An;
        }
    }
    return D;
}

// Days From to To as whole days, [From, the day after To): a date-time column's rows late on the last day
// are in, and a date column means the same as with "between".
String DaysCondition(const String& F, const TDay& From, const TDay& To) {
    return "(" + F + ">= " + ToDate(From) + " AND " + F + "< " + ToDate(NextDay(To)) + ")";
}

// Strictly earlier; equal days give false in both directions.
bool Before(const TDay& A, const TDay& B) {
    if (A.An != B.An) return A.An < B.An;
    if (A.Luna != B.Luna) return A.Luna < B.Luna;
    return A.Zi < B.Zi;
}

struct TTerm {
    String F;         // the field's SQL expression
    String FieldName; // the caption of any warning
    TFilterTerm T;
    String Cond;
    String Desc;
};

// A separator builds a prefix pattern, otherwise a contains pattern; only V1 is used. The ESCAPE
// clause is added only when LikeValue escaped something.
void GetString(TTerm& T) {
    bool escaped = false;
    const String v = LikeValue(T.T.V1, escaped);
    T.Cond = "UPPER(" + T.F + ") like '" + (T.T.Sep > 0 ? v + "%'" : "%" + v + "%'");
    if (escaped) T.Cond += " ESCAPE '\\'";
    T.Desc = (T.T.Sep > 0 ? "'incepe cu " : "'contine ") + EscapeBxLabel(T.T.V1);
}

// A refused value warns and leaves Cond empty. A value that is not a number leaves Cond empty
// without a warning, and the term is then dropped by ConditieSQLFromFilter.
void GetInteger(TTerm& T, bool YesNo) {
    String n1, n2, error;
    switch (FilterNumbers(T.T, n1, n2, error)) {
    case TFilterValue::Ok:
        break;
    case TFilterValue::Refused:
        Warn(MLCtrl32()->mlEroareInConditie->Text(), T.FieldName);
        return;
    default:
        return;
    }
    const String v1 = EscapeBxLabel(T.T.V1);
    const String v2 = EscapeBxLabel(T.T.V2);
    // Both ends given: between is inclusive at both ends.
    if (!n1.isEmpty() && !n2.isEmpty()) {
        T.Cond = T.F + " between " + n1 + " and " + n2;
        T.Desc = v1 + ".." + v2;
    } else if (!n1.isEmpty()) {
        // A lower end with a separator and an empty upper end is open above.
        if (T.T.Sep > 0) {
            T.Cond = T.F + ">=" + n1;
            T.Desc = ">=" + v1;
        } else if (YesNo) {
            // A row without an answer counts as no.
            T.Cond = "COALESCE(" + T.F + ",0)=" + n1;
            T.Desc = n1 == u'1' ? QStringLiteral("Da") : QStringLiteral("Nu");
        } else if (T.T.Exact) {
            T.Cond = T.F + "=" + n1;
            T.Desc = "=" + v1;
        } else {
            // A number matched as text needs its text form on the server.
            T.Cond = "CAST(" + T.F + " AS TEXT) like '%" + n1 + "%'";
            T.Desc = "'contine " + v1;
        }
    } else {
        // Only the upper end remains, meaning the text had the form "/n".
        T.Cond = T.F + "<=" + n2;
        T.Desc = "<=" + v2;
    }
}

// As in GetInteger, a refused value warns and a non-date is dropped silently.
void GetDate(TTerm& T) {
    TDay a, b;
    bool hasFrom = false, hasTo = false;
    String error;
    switch (FilterDays(T.T, a, b, hasFrom, hasTo, error)) {
    case TFilterValue::Ok:
        break;
    case TFilterValue::Refused:
        Warn(error, T.FieldName);
        return;
    default:
        return;
    }
    if (hasFrom && hasTo) {
        T.Cond = DaysCondition(T.F, a, b);
        // "=" is used only for a single day typed without a separator. A month typed alone spans
        // several days and is shown as a range.
        const bool oneDay = T.T.Sep == 0 && !Before(a, b) && !Before(b, a);
        T.Desc = oneDay ? "=" + DateText(a) : DateText(a) + ".." + DateText(b);
    } else if (hasFrom) {
        T.Cond = T.F + ">= " + ToDate(a);
        T.Desc = ">=" + DateText(a);
    } else {
        // "Until day b" becomes less than the next day, so b itself is included in full.
        T.Cond = T.F + "< " + ToDate(NextDay(b));
        T.Desc = "<=" + DateText(b);
    }
}

// Decimal digits only (blanks around them allowed); false for anything else or an absurd length.
bool TryDigits(const String& Text, int& Value) {
    const String s = Text.trimmed();
    // At most nine digits, which keeps Value within an int.
    if (s.isEmpty() || s.size() > 9) return false;
    Value = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9') return false;
        Value = Value * 10 + (c.unicode() - u'0');
    }
    return true;
}

} // namespace

// Returns the number with "." as its point, or an empty string when the text is not a number. A
// sign is allowed only first; both the locale separator and "." count as the point. With ',' as
// the separator, "-1,5" becomes "-1.5", while "1.2.3" and "-" give an empty string.
String FilterNumber(const String& Typed) {
    const String s = Typed.trimmed();
    String out;
    int digits = 0;
    int points = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (i == 0 && (c == u'-' || c == u'+')) {
            out += c;
        } else if (c >= u'0' && c <= u'9') {
            out += c;
            ++digits;
        } else if (c == FormatSettings.DecimalSeparator || c == u'.') {
            if (++points > 1) return String();
            out += u'.';
        } else {
            return String();
        }
    }
    return digits > 0 ? out : String();
}

TFilterValue FilterNumbers(const TFilterTerm& T, String& N1, String& N2, String& Error) {
    N1.clear();
    N2.clear();
    Error.clear();
    // An empty V1 or V2 leaves its number empty, which marks an open end.
    for (const auto& [typed, number] : {std::pair{&T.V1, &N1}, std::pair{&T.V2, &N2}}) {
        if (typed->isEmpty()) continue;
        *number = FilterNumber(*typed);
        if (number->isEmpty()) {
            Error = MLFormat(MLCtrl32()->mlEroareInConditiaS->Text(), {EscapeBxLabel(*typed)});
            return TFilterValue::NotAValue;
        }
    }
    // Ends are compared as doubles; a reversed interval is Refused, while text that is not a
    // number is NotAValue.
    if (!N1.isEmpty() && !N2.isEmpty() && N2.toDouble() < N1.toDouble()) {
        Error =
            MLFormat(MLCtrl32()->mlEroareInConditieSs->Text(), {EscapeBxLabel(T.V1), EscapeBxLabel(T.V2)});
        return TFilterValue::Refused;
    }
    return TFilterValue::Ok;
}

TFilterValue FilterDays(const TFilterTerm& T, TFilterDay& From, TFilterDay& To, bool& HasFrom, bool& HasTo,
                        String& Error) {
    From = To = TFilterDay();
    Error.clear();
    HasFrom = !T.V1.isEmpty();
    HasTo = !T.V2.isEmpty();
    for (const auto& [typed, day] : {std::pair{&T.V1, &From}, std::pair{&T.V2, &To}}) {
        if (typed->isEmpty()) continue;
        IntoarceData(*typed, day->Zi, day->Luna, day->An);
        // A year of 0 can only mean IntoarceData failed, because a parsed year is always raised to
        // at least 1000.
        if (day->An == 0) {
            Error = MLFormat(MLCtrl32()->mlEroareInConditiaS->Text(), {EscapeBxLabel(*typed)});
            return TFilterValue::NotAValue;
        }
    }
    // The start of a range: a missing day is the first, a missing month January; its end: a missing month
    // is December, a missing day the month's last.
    auto completeStart = [](TDay& D) {
        if (D.Zi == 0) D.Zi = 1;
        if (D.Luna == 0) D.Luna = 1;
    };
    auto completeEnd = [](TDay& D) {
        if (D.Luna == 0) D.Luna = 12;
        if (D.Zi == 0) D.Zi = LastDayOfMonth(static_cast<Word>(D.Luna), static_cast<Word>(D.An));
    };
    // A single date without a separator becomes its own end. After completion, a month and year
    // alone span that month's first to last day, and a year alone spans the whole year.
    if (HasFrom && !HasTo && T.Sep == 0) {
        // One date alone: that day, or the whole month, or the whole year.
        To = From;
        HasTo = true;
    }
    if (HasFrom) completeStart(From);
    if (HasTo) completeEnd(To);
    // Validation comes after completion, so an impossible day such as day 31 of month 2 is caught
    // here and refused.
    for (const TDay* d : {&From, &To}) {
        if ((d == &From ? HasFrom : HasTo) && !IsCalendarDate(*d)) {
            Error = MLFormat(MLCtrl32()->mlEroareInConditiaS->Text(), {DateText(*d)});
            return TFilterValue::Refused;
        }
    }
    if (HasFrom && HasTo && Before(To, From)) {
        Error = MLFormat(MLCtrl32()->mlEroareInConditieSs->Text(), {DateText(From), DateText(To)});
        return TFilterValue::Refused;
    }
    return TFilterValue::Ok;
}

// Parts are read from the right: the last is the year, the one before it the month, and the first
// the day when there are three. Each part must be digits only, and any failure leaves all three at
// 0.
void IntoarceData(const String& Value, int& Zi, int& Luna, int& An) {
    Zi = Luna = An = 0;
    const qsizetype separators = Value.count(FormatSettings.DateSeparator);
    if (separators > 2) return;
    // The parts are cut at ".", whatever the separator that counted them.
    int values[3] = {0, 0, 0};
    qsizetype start = 0;
    for (qsizetype i = 0; i <= separators; ++i) {
        const qsizetype end = i < separators ? Value.indexOf(u'.', start) : Value.size();
        // Fails when the counted separator is not '.', or when a '.' is left in the last part
        // beyond the counted ones.
        if (end < 0 || (i == separators && Value.indexOf(u'.', start) >= 0)) return;
        if (!TryDigits(Value.mid(start, end - start), values[i])) return;
        start = end + 1;
    }
    An = values[separators];
    if (separators >= 1) Luna = values[separators - 1];
    if (separators == 2) Zi = values[0];
    // Short years move into the current era: 24 becomes 2024.
    if (An < 1000) An += 2000;
}

// At each step the earlier of ';' (or) and '&' (and) cuts off one term, and that joiner is stored
// on the term before it. A leading '!' negates the term, and an '=' anywhere marks it exact and is
// removed. Example: "!A/B;C" gives a negated term with V1 "A", V2 "B" and Sep 2 joined by Or,
// followed by "C".
std::vector<TFilterTerm> SplitFilterTerms(const String& Text, String* Rest) {
    std::vector<TFilterTerm> terms;
    if (Rest) Rest->clear();
    String rest = Text;
    while (!rest.isEmpty()) {
        qsizetype pOr = rest.indexOf(u';');
        // A joiner as the last character is dropped and cuts nothing.
        if (pOr >= 0 && pOr == rest.size() - 1) {
            rest.chop(1);
            pOr = -1;
        }
        qsizetype pAnd = rest.indexOf(u'&');
        if (pAnd >= 0 && pAnd == rest.size() - 1) {
            rest.chop(1);
            pAnd = -1;
        }
        TFilterTerm t;
        String item;
        if (pOr >= 0 && (pAnd < 0 || pOr < pAnd)) {
            item = rest.left(pOr);
            rest.remove(0, pOr + 1);
            t.Join = TFilterJoin::Or;
        } else if (pAnd >= 0) {
            item = rest.left(pAnd);
            rest.remove(0, pAnd + 1);
            t.Join = TFilterJoin::And;
        } else {
            item = rest;
            rest.clear();
        }
        t.Negated = item.startsWith(u'!');
        if (t.Negated) item.remove(0, 1);
        t.Exact = item.contains(u'=');
        item.remove(u'=');
        t.Item = item;
        t.V1 = item;
        const qsizetype sep = IntervalSeparator.isEmpty() ? -1 : item.indexOf(IntervalSeparator);
        if (sep >= 0) {
            t.V2 = item.mid(sep + IntervalSeparator.size());
            t.V1 = item.left(sep);
            // Sep is the position plus one, so 0 means no separator. "/5" gives Sep 1 with an
            // empty V1.
            t.Sep = static_cast<int>(sep) + 1;
        }
        // An empty term ends the text, as in the grid's own filtering.
        if (t.V1.isEmpty() && t.V2.isEmpty()) {
            if (Rest) *Rest = rest;
            break;
        }
        terms.push_back(std::move(t));
    }
    // The last term joins nothing.
    if (!terms.empty()) terms.back().Join = TFilterJoin::None;
    return terms;
}

void ConditieSQLFromFilter(const String& Caption, const String& FieldName, const String& FilterText, int Kind,
                           String& Description, String& SQL) {
    Description.clear();
    SQL.clear();
    // An unknown kind leaves both outputs empty.
    if (Kind < fkText || Kind > fkYesNo) return;

    // The raw form is the whole text after a leading "@"; an "@" anywhere else is an ordinary character.
    if (FilterText.startsWith(u'@')) {
        const String raw = FilterText.mid(1);
        if (raw.trimmed().isEmpty()) return;
        SQL = raw;
        Description = "@11 $1" + EscapeBxLabel(raw);
        return;
    }

    // The description starts with the caption and grows with each kept term.
    String desc = "~=~@11 $1" + Caption + " $5@9 ";
    TFilterJoin before = TFilterJoin::None; // the joiner between what is kept so far and the next kept term
    int terms = 0;
    for (const TFilterTerm& term : SplitFilterTerms(FilterText)) {
        TTerm t;
        t.F = FieldName;
        t.FieldName = FieldName;
        t.T = term;
        switch (Kind) {
        case fkText:
            GetString(t);
            break;
        case fkNumber:
            GetInteger(t, false);
            break;
        case fkDate:
            GetDate(t);
            break;
        case fkYesNo:
            // A yes/no term is reduced to one exact value, "1" or "0", before GetInteger builds
            // its COALESCE condition.
            t.T.V1 = term.Item.contains(u'D') ? QStringLiteral("1") : QStringLiteral("0");
            t.T.V2.clear();
            t.T.Sep = 0;
            t.T.Exact = false;
            GetInteger(t, true);
            break;
        default:
            break;
        }

        // A term without a condition joins nothing: its joiner gives way to its own.
        const bool negated = term.Negated;
        if (!t.Cond.isEmpty()) {
            if (negated) t.Cond = "NOT(" + t.Cond + ")";
            if (terms > 0) {
                // Left to right: what is kept so far is one operand of the next joiner.
                if (terms > 1) SQL = "(" + SQL + ")";
                SQL += before == TFilterJoin::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
                desc += before == TFilterJoin::And ? QStringLiteral("$5 si $1") : QStringLiteral("$5 sau $1");
            }
            SQL += t.Cond;
            desc += (negated ? (Kind == fkText ? QStringLiteral("NU") : QStringLiteral("<>")) : String()) +
                    " " + t.Desc + " $5";
            ++terms;
        }
        before = term.Join;
    }
    // Without any kept term, the description stays empty together with the SQL.
    if (!SQL.isEmpty()) Description = desc;
}

// A rejected key is replaced by character 0. Backspace, Enter and Escape (8, 13, 27) always pass.
void CheckFilterKeyPress(int Kind, QChar& Key) {
    const char16_t k = Key.unicode();
    auto control = [k] { return k == 8 || k == 13 || k == 27; };
    auto intervalKey = [k] { return !IntervalSeparator.isEmpty() && k == IntervalSeparator[0].unicode(); };
    bool allowed = false;
    switch (Kind) {
    case fkText: {
        // The key's upper-case form must fall between ' ' and '}', so lowercase ASCII letters pass
        // but non-ASCII letters do not.
        const char16_t u = Key.toUpper().unicode();
        // Quotes and wildcards are matched literally (the translation escapes them), so they may be typed.
        allowed = control() || (u >= u' ' && u <= u'}');
        break;
    }
    case fkNumber:
        // A typed '.' is turned into the locale's decimal separator before the check.
        if (k == u'.') Key = FormatSettings.DecimalSeparator;
        allowed = control() || (k >= u'0' && k <= u'9') || k == u'!' || k == u'&' || k == u'-' || k == u';' ||
                  k == u'=' || k == u'@' || Key == FormatSettings.DecimalSeparator || intervalKey();
        break;
    case fkDate:
        allowed = control() || (k >= u'0' && k <= u'9') || k == u'!' || k == u'&' || k == u'.' || k == u';' ||
                  k == u'@' || intervalKey();
        break;
    case fkYesNo:
        allowed = control() || k == u'@' || k == u'D' || k == u'N' || k == u'd' || k == u'n';
        break;
    default:
        break;
    }
    if (!allowed) Key = QChar(0);
}

// --- rounding ----------------------------------------------------------------------------------------------

double Rumburak(double X) {
    // Rounds half away from zero: 2.5 becomes 3, -2.5 becomes -3, and 2.49 becomes 2.
    const double s = X < 0 ? -1.0 : 1.0;
    const double a = s * X;
    const double whole = std::floor(a);
    return s * (a - whole >= 0.5 ? whole + 1 : whole);
}

// Example with Decimals 2 and X 2.675: after the nudge, whole is 2 and the fraction times 100 is
// just above 67.5. Rumburak gives 68, and 2 + 0.68 = 2.68.
double BxRound(int Decimals, double X) {
    // Values near zero return 0 at once, so the nudge cannot turn them into a tiny nonzero value.
    if (std::fabs(X) < 1e-10) return 0;
    // Values stored in binary sit just below their decimal half (2.675 is 2.67499...); the nudge puts them
    // back on it.
    X += X < 0 ? -1e-10 : 1e-10;
    const double whole = std::trunc(X);
    const double scale = std::pow(10.0, Decimals);
    return whole + Rumburak((X - whole) * scale) / scale;
}

String SCGetStr(double X) {
    // Eight decimals, then trailing zeros and a bare point are dropped, and the point becomes the
    // locale separator: 1.5 gives "1.50000000", then "1.5", then "1,5" with a comma separator.
    String s = String::number(X, 'f', 8);
    const qsizetype point = s.indexOf(u'.');
    if (point >= 0) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
        else
            s[point] = FormatSettings.DecimalSeparator;
    }
    // A tiny negative value prints as "-0.00000000" and is trimmed to "-0"; that result is shown
    // as "0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// --- the evaluator -----------------------------------------------------------------------------------------

namespace {

const char* const ErrDivByZero = "Impartire la zero !...";
const char* const ErrOperators = "Verifica operatorii !...";
const char* const ErrUnclosed = "Nu ai inchis parantezele !...";
const char* const ErrTooManyClosed = "Ai inchis prea multe paranteze !...";
const char* const ErrNumber = ".?.";

// sum := product { ("+" | "-") product }, a sign left at the end of a sum being dropped
// product := factor { ("*" | "/") factor }
// factor := ("+" | "-") factor | "(" sum ")" | number
class TExprParser {
public:
    // The parser keeps only a reference to Text, so the string must outlive it.
    explicit TExprParser(const String& Text) : S(Text), N(Text.size()) {}

    // Set as soon as any '*' or '/' is read, even if the evaluation fails later.
    bool HasProduct = false;
    String Error;

    bool Evaluate(double& Value) {
        // Parenthesis balance is checked first, so those errors win over every other error.
        if (!Balanced()) return false;
        if (!Sum(Value)) return false;
        if (Pos < N) return Stray();
        // Multiplication can overflow to infinity; such a result is refused as a bad number.
        if (!std::isfinite(Value)) return Fail(ErrNumber);
        return true;
    }

private:
    // Bounds the recursion that nested signs and parentheses cause.
    static constexpr int MaxDepth = 200;

    const String& S;
    const qsizetype N;
    qsizetype Pos = 0;
    int Depth = 0;

    bool Fail(const char* Text) {
        Error = QString::fromLatin1(Text);
        return false;
    }

    // Two operands side by side, as in "(2+3)(4)", or a character that belongs to no number.
    bool Stray() {
        // Text left after a complete operand: a '(' there, or anything after a ')', means an
        // operator is missing; anything else is a bad number.
        const bool operand = S[Pos] == u'(' || (Pos > 0 && S[Pos - 1] == u')');
        return Fail(operand ? ErrOperators : ErrNumber);
    }

    bool Balanced() {
        int open = 0;
        for (QChar c : S) {
            if (c == u'(') ++open;
            if (c == u')' && --open < 0) return Fail(ErrTooManyClosed);
        }
        return open == 0 || Fail(ErrUnclosed);
    }

    bool Sum(double& Value) {
        if (!Product(Value)) return false;
        while (Pos < N && (S[Pos] == u'+' || S[Pos] == u'-')) {
            const bool minus = S[Pos++] == u'-';
            // A sign at the end or before ')' is dropped: "5-" gives 5 and "(5+)" gives 5.
            if (Pos == N || S[Pos] == u')') break;
            double right = 0;
            if (!Product(right)) return false;
            Value = minus ? Value - right : Value + right;
        }
        return true;
    }

    bool Product(double& Value) {
        if (!Factor(Value)) return false;
        while (Pos < N && (S[Pos] == u'*' || S[Pos] == u'/')) {
            HasProduct = true;
            const bool divide = S[Pos++] == u'/';
            double right = 0;
            if (!Factor(right)) return false;
            if (divide) {
                // Only an exact zero divisor is refused.
                if (right == 0) return Fail(ErrDivByZero);
                Value /= right;
            } else {
                Value *= right;
            }
        }
        return true;
    }

    bool Factor(double& Value) {
        if (Pos == N) return Fail(ErrOperators);
        const QChar c = S[Pos];
        if (c == u'*' || c == u'/') return Fail(ErrOperators);
        // "()" is a bad number; a ')' after an operator means an operator problem.
        if (c == u')') return Fail(Pos > 0 && S[Pos - 1] == u'(' ? ErrNumber : ErrOperators);
        // Unary signs recurse and stack: "--3" gives 3. Parentheses count toward the depth limit
        // as well.
        if (c == u'+' || c == u'-' || c == u'(') {
            if (++Depth > MaxDepth) return Fail(ErrNumber);
            ++Pos;
            bool ok;
            if (c == u'(') {
                ok = Sum(Value);
                if (ok && Pos < N && S[Pos] == u')')
                    ++Pos;
                else if (ok)
                    ok = Stray();
            } else {
                ok = Factor(Value);
                if (ok && c == u'-') Value = -Value;
            }
            --Depth;
            return ok;
        }
        return Number(Value);
    }

    bool Number(double& Value) {
        String text;
        int digits = 0;
        int points = 0;
        for (; Pos < N; ++Pos) {
            const QChar c = S[Pos];
            if (c >= u'0' && c <= u'9') {
                ++digits;
                text += c;
            } else if (c == FormatSettings.DecimalSeparator) {
                ++points;
                text += u'.';
            } else {
                break;
            }
        }
        if (digits == 0 || points > 1) return Fail(ErrNumber);
        bool ok = false;
        Value = text.toDouble(&ok);
        return (ok && std::isfinite(Value)) || Fail(ErrNumber);
    }
};

} // namespace

double SCExpresie(const String& Expr, bool& Error, bool& HasProduct, String& ErrorText) {
    Error = false;
    HasProduct = false;
    ErrorText.clear();
    String text;
    text.reserve(Expr.size());
    const QChar thousands = FormatSettings.ThousandSeparator;
    // Blanks are removed, and so is the thousands separator unless it equals the decimal
    // separator. With '.' for thousands and ',' for decimals, "1.234,5*2" becomes "1234,5*2",
    // which gives 2469.
    for (QChar c : Expr)
        if (c != u' ' && (c != thousands || thousands == FormatSettings.DecimalSeparator)) text += c;
    // An empty or all-blank expression gives 0 and no error.
    if (text.isEmpty()) return 0;

    TExprParser parser(text);
    double value = 0;
    const bool ok = parser.Evaluate(value);
    HasProduct = parser.HasProduct;
    // On failure the result is 0, with Error set and the parser's message in ErrorText.
    if (!ok) {
        Error = true;
        ErrorText = parser.Error;
        return 0;
    }
    return value;
}

// The same evaluation, with the error text discarded.
double SCExpresie(const String& Expr, bool& Error, bool& HasProduct) {
    String ignored;
    return SCExpresie(Expr, Error, HasProduct, ignored);
}
