/*
 * Evaluates a column's filter on the records already loaded, with three answers: yes, no and
 * unknown. ParseFilterCondition cuts the text into terms with SplitFilterTerms and turns each term
 * into a TLocalFilterTerm, holding upper-cased text, a normalised decimal text with its double, or
 * a half-open span of days. Trece then asks the column kind's Trece* function about each term,
 * applies the term's negation, and folds the answers left to right with the joiner of the term
 * before. Numbers compare exactly as decimal text, except float and currency fields, which compare
 * as doubles. Only Yes passes, so a NULL value (Unknown) fails both a term and its negation.
 */
#include "data/BrixFilterEval.h"

#include "framework/MLCtrl32.h"
#include "framework/BrixMsgHolder.h"
#include "platform/db/DBFields.h"

#include <cmath>

namespace {

using TTermForm = TLocalFilterTerm::TTermForm;

// Float and currency fields are the ones compared as doubles; every other number is compared as
// exact decimal text.
bool IsFloatField(const TField* Field) {
    const TFieldType t = Field->DataType();
    return t == ftFloat || t == ftCurrency;
}

// The number as the server writes it in text: an exact decimal with its scale, an integer in digits, a
// float in its shortest form.
String NumberText(const TField* Field) {
    // Decimal fields are padded with zeros to the field's scale, so a Contains term sees every
    // digit. With scale 2, "12" becomes "12.00" and "3.5" becomes "3.50".
    if (const auto* d = dynamic_cast<const TDecimalField*>(Field)) {
        String s = d->AsBCDText();
        const int scale = Field->Size();
        if (scale > 0) {
            qsizetype point = s.indexOf(u'.');
            if (point < 0) {
                s += u'.';
                point = s.size() - 1;
            }
            // The number of fraction digits already present; only the missing ones are appended.
            const qsizetype have = s.size() - point - 1;
            if (have < scale) s += String(scale - have, u'0');
        }
        return s;
    }
    if (IsFloatField(Field)) return FloatToShortestText(Field->AsFloat());
    // Booleans become "1" or "0", the same texts that ParseFilterCondition stores for yes/no
    // terms.
    if (Field->DataType() == ftBoolean) return Field->AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    return Field->AsString();
}

// Value against a decimal text: exact for decimals and integers, as doubles for a float field (the
// server turns the literal into a double there).
int CompareNumber(const TField* Field, const String& Value, const String& Bound, double BoundValue) {
    // For float fields the text forms are ignored and the double parsed when the filter was read
    // is used instead.
    if (IsFloatField(Field)) {
        const double v = Field->AsFloat();
        return v < BoundValue ? -1 : v > BoundValue ? 1 : 0;
    }
    return CompareDecimalText(Value, Bound);
}

TFilterAnswer Answer(bool B) {
    return B ? TFilterAnswer::Yes : TFilterAnswer::No;
}

// Unknown stays Unknown, so a NULL value matches neither a term nor its negation.
TFilterAnswer Not(TFilterAnswer A) {
    return A == TFilterAnswer::Unknown ? A : Answer(A == TFilterAnswer::No);
}

// Yes wins over Unknown: Unknown OR Yes is Yes, but Unknown OR No is Unknown.
TFilterAnswer Or(TFilterAnswer A, TFilterAnswer B) {
    if (A == TFilterAnswer::Yes || B == TFilterAnswer::Yes) return TFilterAnswer::Yes;
    if (A == TFilterAnswer::Unknown || B == TFilterAnswer::Unknown) return TFilterAnswer::Unknown;
    return TFilterAnswer::No;
}

// No wins over Unknown: Unknown AND No is No, but Unknown AND Yes is Unknown.
TFilterAnswer And(TFilterAnswer A, TFilterAnswer B) {
    if (A == TFilterAnswer::No || B == TFilterAnswer::No) return TFilterAnswer::No;
    if (A == TFilterAnswer::Unknown || B == TFilterAnswer::Unknown) return TFilterAnswer::Unknown;
    return TFilterAnswer::Yes;
}

// Integer and fraction digits of a decimal text, without leading (integer) and trailing (fraction) zeros.
struct TDecimalParts {
    bool Negative = false;
    QStringView Whole;
    QStringView Fraction;
};

// Example: "-007.500" gives Negative, Whole "7" and Fraction "5". A sign is taken only as the
// first character.
TDecimalParts SplitDecimal(QStringView S) {
    TDecimalParts p;
    if (!S.isEmpty() && (S[0] == u'-' || S[0] == u'+')) {
        p.Negative = S[0] == u'-';
        S = S.mid(1);
    }
    const qsizetype point = S.indexOf(u'.');
    p.Whole = point < 0 ? S : S.left(point);
    p.Fraction = point < 0 ? QStringView() : S.mid(point + 1);
    while (!p.Whole.isEmpty() && p.Whole[0] == u'0')
        p.Whole = p.Whole.mid(1);
    while (!p.Fraction.isEmpty() && p.Fraction.back() == u'0')
        p.Fraction.chop(1);
    // A zero such as "-0.00" loses its sign, so it compares equal to "0".
    if (p.Whole.isEmpty() && p.Fraction.isEmpty()) p.Negative = false;
    return p;
}

// Both parts come without leading zeros, so a longer whole part is the larger number. Whole parts
// of equal length compare digit by digit, and fractions compare digit by digit with the shorter
// one padded with '0'. Example: "1.5" against "1.45" gives 1, because 5 > 4 in the first fraction
// digit.
int CompareMagnitude(const TDecimalParts& A, const TDecimalParts& B) {
    if (A.Whole.size() != B.Whole.size()) return A.Whole.size() < B.Whole.size() ? -1 : 1;
    if (const int c = A.Whole.compare(B.Whole); c != 0) return c < 0 ? -1 : 1;
    const qsizetype n = std::max(A.Fraction.size(), B.Fraction.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar a = i < A.Fraction.size() ? A.Fraction[i] : QChar(u'0');
        const QChar b = i < B.Fraction.size() ? B.Fraction[i] : QChar(u'0');
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

// The condition error message, with the offending text escaped for the label.
String Refused(const String& Text) {
    return MLFormat(MLCtrl32()->mlEroareInConditiaS->Text(), {EscapeBxLabel(Text)});
}

} // namespace

// Different signs decide at once. When both are negative, the result of the magnitude comparison
// is flipped. Example: -2 against -10 has magnitude -1, so the result is 1.
int CompareDecimalText(const String& A, const String& B) {
    const TDecimalParts a = SplitDecimal(A), b = SplitDecimal(B);
    if (a.Negative != b.Negative) return a.Negative ? -1 : 1;
    const int c = CompareMagnitude(a, b);
    return a.Negative ? -c : c;
}

// ASCII letters are mapped by hand and only a to z change. A surrogate pair is upper-cased as one
// code point. Each other character maps one to one, so no character ever expands into two.
String FilterUpper(const String& S) {
    String out;
    out.reserve(S.size());
    for (qsizetype i = 0; i < S.size(); ++i) {
        const QChar c = S[i];
        if (c.unicode() < 0x80) {
            out += c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
        } else if (c.isHighSurrogate() && i + 1 < S.size() && S[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::toUpper(QChar::surrogateToUcs4(c, S[i + 1]));
            out += QString::fromUcs4(&u, 1);
            ++i;
        } else {
            out += c.toUpper();
        }
    }
    return out;
}

bool ParseFilterCondition(const String& Text, int Kind, TFilterCondition& Condition, String& Error) {
    // Condition and Error are reset first, so a refused text leaves an empty condition of the
    // given Kind.
    Condition = TFilterCondition();
    Condition.Kind = Kind;
    Error.clear();
    if (Kind < fkText || Kind > fkYesNo || Text.startsWith(u'@')) {
        Error = Refused(Text);
        return false;
    }
    String rest;
    const std::vector<TFilterTerm> terms = SplitFilterTerms(Text, &rest);
    // A non-empty rest means an empty term stopped the split early. For example, "A;;B" yields
    // term "A" and leaves rest "B", so the text is refused.
    if (terms.empty() || !rest.isEmpty()) {
        Error = Refused(Text);
        return false;
    }
    for (const TFilterTerm& t : terms) {
        TLocalFilterTerm l;
        l.Negated = t.Negated;
        l.Join = t.Join;
        switch (Kind) {
        case fkText:
            // A separator makes a prefix of the text before it: "AB/" matches values starting with
            // "AB". Only V1 is used.
            l.Form = t.Sep > 0 ? TTermForm::Prefix : TTermForm::Contains;
            l.Text = FilterUpper(t.V1);
            break;
        case fkYesNo:
            l.Form = TTermForm::Exact;
            // The item is expected to be upper-cased already. Any 'D' in it selects "1"; anything
            // else selects "0".
            l.Text = t.Item.contains(u'D') ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case fkNumber: {
            String n1, n2;
            if (FilterNumbers(t, n1, n2, Error) != TFilterValue::Ok) return false;
            // A separator gives a range whose empty end is open. Without one, V1 is non-empty,
            // because an empty term ends the split. The doubles are kept for float fields.
            if (t.Sep > 0 || n1.isEmpty()) {
                l.Form = TTermForm::Range;
                l.Low = n1;
                l.High = n2;
                l.LowValue = n1.toDouble();
                l.HighValue = n2.toDouble();
            } else {
                l.Form = t.Exact ? TTermForm::Exact : TTermForm::Contains;
                l.Text = n1;
                l.LowValue = n1.toDouble();
            }
            break;
        }
        case fkDate: {
            TFilterDay from, to;
            if (FilterDays(t, from, to, l.HasFrom, l.HasUntil, Error) != TFilterValue::Ok) return false;
            l.Form = TTermForm::Days;
            if (l.HasFrom)
                l.From = EncodeDate(static_cast<Word>(from.An), static_cast<Word>(from.Luna),
                                    static_cast<Word>(from.Zi));
            // Until is one day past the last day given, so values late on that day still fall
            // inside [From, Until).
            if (l.HasUntil)
                l.Until = EncodeDate(static_cast<Word>(to.An), static_cast<Word>(to.Luna),
                                     static_cast<Word>(to.Zi)) +
                          1;
            break;
        }
        default:
            break;
        }
        Condition.Terms.push_back(std::move(l));
    }
    return true;
}

// The record's text goes through the same FilterUpper mapping as the typed text, so the comparison
// is letter for letter.
TFilterAnswer TreceString(const TLocalFilterTerm& Term, const TField* Field) {
    if (Field->IsNull()) return TFilterAnswer::Unknown;
    const String text = FilterUpper(Field->AsString());
    return Answer(Term.Form == TTermForm::Prefix ? text.startsWith(Term.Text) : text.contains(Term.Text));
}

// Contains compares as text on the server-style number text: 1250 contains "25". Exact and Range
// compare numerically through CompareNumber.
TFilterAnswer TreceInteger(const TLocalFilterTerm& Term, const TField* Field) {
    const bool null = Field->IsNull();
    if (null) return TFilterAnswer::Unknown;
    const String value = NumberText(Field);
    switch (Term.Form) {
    case TTermForm::Contains:
        return Answer(value.contains(Term.Text));
    case TTermForm::Exact:
        return Answer(CompareNumber(Field, value, Term.Text, Term.LowValue) == 0);
    case TTermForm::Range:
        // An empty Low or High is an open end and is skipped.
        if (!Term.Low.isEmpty() && CompareNumber(Field, value, Term.Low, Term.LowValue) < 0)
            return TFilterAnswer::No;
        if (!Term.High.isEmpty() && CompareNumber(Field, value, Term.High, Term.HighValue) > 0)
            return TFilterAnswer::No;
        return TFilterAnswer::Yes;
    // Prefix and Days are never built for number columns.
    default:
        return TFilterAnswer::No;
    }
}

// A half-open test: From is inclusive and Until exclusive.
TFilterAnswer TreceDate(const TLocalFilterTerm& Term, const TField* Field) {
    if (Field->IsNull()) return TFilterAnswer::Unknown;
    const double v = Field->AsDateTime();
    return Answer((!Term.HasFrom || v >= Term.From) && (!Term.HasUntil || v < Term.Until));
}

bool Trece(const TFilterCondition& Condition, const TField* Field) {
    // Without a field nothing is filtered, so every record passes.
    if (!Field) return true;
    TFilterAnswer result = TFilterAnswer::Yes;
    // The joiner stored on the previous term links the result so far with this term. There is no
    // precedence: "A;B&C" is evaluated as (A OR B) AND C.
    TFilterJoin pending = TFilterJoin::None;
    bool first = true;
    for (const TLocalFilterTerm& t : Condition.Terms) {
        TFilterAnswer a = TFilterAnswer::No;
        switch (Condition.Kind) {
        case fkText:
            a = TreceString(t, Field);
            break;
        case fkNumber:
            a = TreceInteger(t, Field);
            break;
        case fkYesNo:
            // A missing answer counts as no, as the server's COALESCE takes it.
            a = Field->IsNull() ? Answer(t.Text == u'0') : TreceInteger(t, Field);
            break;
        case fkDate:
            a = TreceDate(t, Field);
            break;
        default:
            break;
        }
        // Negation comes before joining, so "!A" is NOT A inside the chain.
        if (t.Negated) a = Not(a);
        if (first)
            result = a;
        else
            result = pending == TFilterJoin::And ? And(result, a) : Or(result, a);
        first = false;
        pending = t.Join;
    }
    // Unknown fails just as No does.
    return result == TFilterAnswer::Yes;
}
