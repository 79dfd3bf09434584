#include "data/Rotunjiri.h"

#include "framework/BrixCtrl32Tools.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/MLCtrl32.h"

#include <cmath>

String IntervalSeparator = QStringLiteral("/");

// --- filter texts ------------------------------------------------------------------------------------------

namespace {

enum class TJoin { None, Or, And };

void Warn(const String& Msg, const String& FieldName) {
    MultiLangMsgDlg(Msg, FieldName, MsgDlgWarning, taCenter, {mbOK}, mbOK, 0);
}

// A value inside an SQL string literal.
String Quoted(const String& Value) {
    String s = Value;
    return s.replace(u'\'', QStringLiteral("''"));
}

// A value inside a LIKE pattern: its wildcards and the escape character itself stand for themselves.
// Escaped tells whether the pattern needs the ESCAPE clause.
String LikeValue(const String& Value, bool& Escaped) {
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

// A typed number as an SQL literal with "." as its point; empty when the text is not a number. Either the
// locale's decimal separator or "." is taken as the point, so that a pasted "2.5" works in any locale.
String SqlNumber(const String& Typed) {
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

struct TDay {
    int Zi = 0;
    int Luna = 0;
    int An = 0;
};

String DateText(const TDay& D) {
    return ZString(D.Zi, 2, u'0') + u'.' + ZString(D.Luna, 2, u'0') + u'.' + IntToStr(D.An);
}

String ToDate(const TDay& D) {
    return "to_date('" + DateText(D) + "', 'dd.mm.yyyy')";
}

bool IsCalendarDate(const TDay& D) {
    return D.An >= 1 && D.An <= 9999 && D.Luna >= 1 && D.Luna <= 12 && D.Zi >= 1 &&
           D.Zi <= LastDayOfMonth(static_cast<Word>(D.Luna), static_cast<Word>(D.An));
}

// A date that is no calendar date is reported by its text.
bool CheckDate(const TDay& D, const String& FieldName) {
    if (IsCalendarDate(D)) return true;
    Warn(MLFormat(MLCtrl32()->mlEroareInConditiaS->Text(), {DateText(D)}), FieldName);
    return false;
}

// The calendar day after D (a calendar date).
TDay NextDay(TDay D) {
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

bool Before(const TDay& A, const TDay& B) {
    if (A.An != B.An) return A.An < B.An;
    if (A.Luna != B.Luna) return A.Luna < B.Luna;
    return A.Zi < B.Zi;
}

struct TTerm {
    String F;         // the field's SQL expression
    String FieldName; // the caption of any warning
    String V1, V2;    // the two values, as typed
    int Sep = 0;      // 1-based position of the interval separator, 0 without one
    bool Exact = false;
    String Cond;
    String Desc;
};

void DoInterval(TTerm& T, const TDay& D1, const TDay& D2) {
    if (!CheckDate(D1, T.FieldName) || !CheckDate(D2, T.FieldName)) return;
    if (Before(D2, D1)) {
        Warn(MLFormat(MLCtrl32()->mlEroareInConditieSs->Text(), {DateText(D1), DateText(D2)}), T.FieldName);
        return;
    }
    T.Cond = DaysCondition(T.F, D1, D2);
    T.Desc = DateText(D1) + ".." + DateText(D2);
}

void GetString(TTerm& T) {
    bool escaped = false;
    const String v = LikeValue(T.V1, escaped);
    T.Cond = "UPPER(" + T.F + ") like '" + (T.Sep > 0 ? v + "%'" : "%" + v + "%'");
    if (escaped) T.Cond += " ESCAPE '\\'";
    T.Desc = (T.Sep > 0 ? "'incepe cu " : "'contine ") + EscapeBxLabel(T.V1);
}

void GetInteger(TTerm& T, bool YesNo) {
    String n1, n2;
    if (!T.V1.isEmpty() && (n1 = SqlNumber(T.V1)).isEmpty()) return;
    if (!T.V2.isEmpty() && (n2 = SqlNumber(T.V2)).isEmpty()) return;
    const String v1 = EscapeBxLabel(T.V1);
    const String v2 = EscapeBxLabel(T.V2);
    if (!n1.isEmpty() && !n2.isEmpty()) {
        if (n2.toDouble() < n1.toDouble()) {
            Warn(MLCtrl32()->mlEroareInConditie->Text(), T.FieldName);
            return;
        }
        T.Cond = T.F + " between " + n1 + " and " + n2;
        T.Desc = v1 + ".." + v2;
    } else if (!n1.isEmpty()) {
        if (T.Sep > 0) {
            T.Cond = T.F + ">=" + n1;
            T.Desc = ">=" + v1;
        } else if (YesNo) {
            // A row without an answer counts as no.
            T.Cond = "COALESCE(" + T.F + ",0)=" + n1;
            T.Desc = n1 == u'1' ? QStringLiteral("Da") : QStringLiteral("Nu");
        } else if (T.Exact) {
            T.Cond = T.F + "=" + n1;
            T.Desc = "=" + v1;
        } else {
            // A number matched as text needs its text form on the server.
            T.Cond = "CAST(" + T.F + " AS TEXT) like '%" + n1 + "%'";
            T.Desc = "'contine " + v1;
        }
    } else {
        T.Cond = T.F + "<=" + n2;
        T.Desc = "<=" + v2;
    }
}

void GetDate(TTerm& T) {
    TDay a, b;
    if (!T.V1.isEmpty()) {
        IntoarceData(T.V1, a.Zi, a.Luna, a.An);
        if (a.An == 0) return;
    }
    if (!T.V2.isEmpty()) {
        IntoarceData(T.V2, b.Zi, b.Luna, b.An);
        if (b.An == 0) return;
    }
    // The end of an interval: a missing month is December, a missing day the month's last.
    auto completeEnd = [](TDay& D) {
        if (D.Luna == 0) D.Luna = 12;
        if (D.Zi == 0) D.Zi = LastDayOfMonth(static_cast<Word>(D.Luna), static_cast<Word>(D.An));
    };
    auto completeStart = [](TDay& D) {
        if (D.Zi == 0) D.Zi = 1;
        if (D.Luna == 0) D.Luna = 1;
    };
    if (!T.V1.isEmpty() && !T.V2.isEmpty()) {
        completeStart(a);
        completeEnd(b);
        DoInterval(T, a, b);
    } else if (!T.V1.isEmpty() && T.Sep > 0) {
        completeStart(a);
        if (!CheckDate(a, T.FieldName)) return;
        T.Cond = T.F + ">= " + ToDate(a);
        T.Desc = ">=" + DateText(a);
    } else if (!T.V1.isEmpty()) {
        if (a.Zi != 0) {
            if (!CheckDate(a, T.FieldName)) return;
            T.Cond = DaysCondition(T.F, a, a);
            T.Desc = "=" + DateText(a);
            return;
        }
        // The whole month, or without a month the whole year.
        TDay to = a;
        completeStart(a);
        completeEnd(to);
        DoInterval(T, a, to);
    } else {
        completeEnd(b);
        if (!CheckDate(b, T.FieldName)) return;
        T.Cond = T.F + "< " + ToDate(NextDay(b));
        T.Desc = "<=" + DateText(b);
    }
}

// Decimal digits only (blanks around them allowed); false for anything else or an absurd length.
bool TryDigits(const String& Text, int& Value) {
    const String s = Text.trimmed();
    if (s.isEmpty() || s.size() > 9) return false;
    Value = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9') return false;
        Value = Value * 10 + (c.unicode() - u'0');
    }
    return true;
}

} // namespace

void IntoarceData(const String& Value, int& Zi, int& Luna, int& An) {
    Zi = Luna = An = 0;
    const qsizetype separators = Value.count(FormatSettings.DateSeparator);
    if (separators > 2) return;
    // The parts are cut at ".", whatever the separator that counted them.
    int values[3] = {0, 0, 0};
    qsizetype start = 0;
    for (qsizetype i = 0; i <= separators; ++i) {
        const qsizetype end = i < separators ? Value.indexOf(u'.', start) : Value.size();
        if (end < 0 || (i == separators && Value.indexOf(u'.', start) >= 0)) return;
        if (!TryDigits(Value.mid(start, end - start), values[i])) return;
        start = end + 1;
    }
    An = values[separators];
    if (separators >= 1) Luna = values[separators - 1];
    if (separators == 2) Zi = values[0];
    if (An < 1000) An += 2000;
}

void ConditieSQLFromFilter(const String& Caption, const String& FieldName, const String& FilterText, int Kind,
                           String& Description, String& SQL) {
    Description.clear();
    SQL.clear();
    if (Kind < fkText || Kind > fkYesNo) return;

    // The raw form is the whole text after a leading "@"; an "@" anywhere else is an ordinary character.
    if (FilterText.startsWith(u'@')) {
        const String raw = FilterText.mid(1);
        if (raw.trimmed().isEmpty()) return;
        SQL = raw;
        Description = "@11 $1" + EscapeBxLabel(raw);
        return;
    }

    String desc = "~=~@11 $1" + Caption + " $5@9 ";
    String rest = FilterText;
    TJoin before = TJoin::None; // the joiner between what is kept so far and the next kept term
    int terms = 0;
    while (!rest.isEmpty()) {
        qsizetype pOr = rest.indexOf(u';');
        if (pOr >= 0 && pOr == rest.size() - 1) {
            rest.chop(1);
            pOr = -1;
        }
        qsizetype pAnd = rest.indexOf(u'&');
        if (pAnd >= 0 && pAnd == rest.size() - 1) {
            rest.chop(1);
            pAnd = -1;
        }
        String item;
        TJoin own = TJoin::None;
        if (pOr >= 0 && (pAnd < 0 || pOr < pAnd)) {
            item = rest.left(pOr);
            rest.remove(0, pOr + 1);
            own = TJoin::Or;
        } else if (pAnd >= 0) {
            item = rest.left(pAnd);
            rest.remove(0, pAnd + 1);
            own = TJoin::And;
        } else {
            item = rest;
            rest.clear();
        }

        const bool negated = item.startsWith(u'!');
        if (negated) item.remove(0, 1);
        TTerm t;
        t.F = FieldName;
        t.FieldName = FieldName;
        t.Exact = item.contains(u'=');
        item.remove(u'=');
        t.V1 = item;
        const qsizetype sep = IntervalSeparator.isEmpty() ? -1 : item.indexOf(IntervalSeparator);
        if (sep >= 0) {
            t.V2 = item.mid(sep + IntervalSeparator.size());
            t.V1 = item.left(sep);
            t.Sep = static_cast<int>(sep) + 1;
        }
        // An empty term ends the text, as in the grid's own filtering.
        if (t.V1.isEmpty() && t.V2.isEmpty()) break;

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
            t.V1 = item.contains(u'D') ? QStringLiteral("1") : QStringLiteral("0");
            t.V2.clear();
            t.Exact = false;
            GetInteger(t, true);
            break;
        default:
            break;
        }

        // A term without a condition joins nothing: its joiner gives way to its own.
        if (!t.Cond.isEmpty()) {
            if (negated) t.Cond = "NOT(" + t.Cond + ")";
            if (terms > 0) {
                // Left to right: what is kept so far is one operand of the next joiner.
                if (terms > 1) SQL = "(" + SQL + ")";
                SQL += before == TJoin::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
                desc += before == TJoin::And ? QStringLiteral("$5 si $1") : QStringLiteral("$5 sau $1");
            }
            SQL += t.Cond;
            desc += (negated ? (Kind == fkText ? QStringLiteral("NU") : QStringLiteral("<>")) : String()) +
                    " " + t.Desc + " $5";
            ++terms;
        }
        before = own;
    }
    if (!SQL.isEmpty()) Description = desc;
}

void CheckFilterKeyPress(int Kind, QChar& Key) {
    const char16_t k = Key.unicode();
    auto control = [k] { return k == 8 || k == 13 || k == 27; };
    auto intervalKey = [k] { return !IntervalSeparator.isEmpty() && k == IntervalSeparator[0].unicode(); };
    bool allowed = false;
    switch (Kind) {
    case fkText: {
        const char16_t u = Key.toUpper().unicode();
        allowed = control() || (u >= u' ' && u <= u'}' && u != u'%' && u != u'\'' && u != u'~');
        break;
    }
    case fkNumber:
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
    const double s = X < 0 ? -1.0 : 1.0;
    const double a = s * X;
    const double whole = std::floor(a);
    return s * (a - whole >= 0.5 ? whole + 1 : whole);
}

double BxRound(int Decimals, double X) {
    if (std::fabs(X) < 1e-10) return 0;
    // Values stored in binary sit just below their decimal half (2.675 is 2.67499...); the nudge puts them
    // back on it.
    X += X < 0 ? -1e-10 : 1e-10;
    const double whole = std::trunc(X);
    const double scale = std::pow(10.0, Decimals);
    return whole + Rumburak((X - whole) * scale) / scale;
}

String SCGetStr(double X) {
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
    explicit TExprParser(const String& Text) : S(Text), N(Text.size()) {}

    bool HasProduct = false;
    String Error;

    bool Evaluate(double& Value) {
        if (!Balanced()) return false;
        if (!Sum(Value)) return false;
        if (Pos < N) return Stray();
        if (!std::isfinite(Value)) return Fail(ErrNumber);
        return true;
    }

private:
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
        if (c == u')') return Fail(Pos > 0 && S[Pos - 1] == u'(' ? ErrNumber : ErrOperators);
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
    for (QChar c : Expr)
        if (c != u' ' && (c != thousands || thousands == FormatSettings.DecimalSeparator)) text += c;
    if (text.isEmpty()) return 0;

    TExprParser parser(text);
    double value = 0;
    const bool ok = parser.Evaluate(value);
    HasProduct = parser.HasProduct;
    if (!ok) {
        Error = true;
        ErrorText = parser.Error;
        return 0;
    }
    return value;
}

double SCExpresie(const String& Expr, bool& Error, bool& HasProduct) {
    String ignored;
    return SCExpresie(Expr, Error, HasProduct, ignored);
}
