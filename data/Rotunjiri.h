#pragma once
// Filter texts typed into a grid's filter cells turned into SQL conditions, the keys such a cell takes,
// the framework's rounding, numbers written without trailing zeros, and the small arithmetic evaluator
// behind numeric cells and edits.
//
// Filter syntax, one column at a time: terms joined by ";" (or) and "&" (and), combined strictly left to
// right; a leading "!" negates a term, "=" asks for an exact number, "/" (IntervalSeparator) makes an
// interval or an open bound; a text starting with "@" is a raw SQL condition.
#include "platform/os/SysUtils.h"

#include <vector>

// Value kinds of a filtered column (a grid column's DataType).
constexpr int fkText = 0;
constexpr int fkNumber = 1;
constexpr int fkDate = 2;
constexpr int fkYesNo = 3;

// Separates the two ends of an interval; its first character is the key a number or date cell takes.
extern String IntervalSeparator;

// Translates FilterText for the field FieldName (an SQL expression) of the column titled Caption into
// an SQL condition and its description in the active label's markup; both are empty when the text gives
// no condition. Values are quoted and escaped, numbers written with "."; a date term covers whole days
// ([first day, day after the last), so a date-time column's rows late on the last day count); terms are
// bracketed so that the server combines them left to right as the grid's local filter does. Impossible
// intervals and dates are reported in a warning titled FieldName and leave their term out.
void ConditieSQLFromFilter(const String& Caption, const String& FieldName, const String& FilterText, int Kind,
                           String& Description, String& SQL);

// One term of a filter text, as typed between its joiners.
enum class TFilterJoin { None, Or, And };
struct TFilterTerm {
    String Item; // the term without its leading "!" and its "=" characters
    bool Negated = false;
    bool Exact = false;
    String V1, V2; // the values before and after the interval separator (V1 the whole item without one)
    int Sep = 0;   // 1-based position of the interval separator, 0 without one
    TFilterJoin Join = TFilterJoin::None; // joins this term to the next
};
// The terms of a filter text, left to right. A joiner that ends the text counts as absent; an empty term
// ends the text (Rest, when given, gets what was left unread then). The raw "@" form is not a list of
// terms: callers look for it first.
std::vector<TFilterTerm> SplitFilterTerms(const String& Text, String* Rest = nullptr);

// A typed number as a decimal text with "." as its point (the locale's separator or "." taken); empty
// when the text is not a number.
String FilterNumber(const String& Typed);

enum class TFilterValue { Ok, NotAValue, Refused };
// The two numbers of a number term (empty for an end not given). NotAValue: a value is no number;
// Refused: a reversed interval. Error says what is wrong in both cases.
TFilterValue FilterNumbers(const TFilterTerm& T, String& N1, String& N2, String& Error);

struct TFilterDay {
    int Zi = 0;
    int Luna = 0;
    int An = 0;
};
// The whole days a date term covers, From and To inclusive; HasFrom / HasTo false for an open end.
// NotAValue: a value is no date; Refused: an impossible day or a reversed interval. Error says what is
// wrong in both cases.
TFilterValue FilterDays(const TFilterTerm& T, TFilterDay& From, TFilterDay& To, bool& HasFrom, bool& HasTo,
                        String& Error);

// Sets Key to #0 when a filter cell of the kind does not take it; a "." typed into a number cell becomes
// the locale's decimal separator.
void CheckFilterKeyPress(int Kind, QChar& Key);

// Splits a typed date into day, month and year by the number of the locale's date separators it holds:
// none, the year; one, month "." year; two, day "." month "." year. A year below 1000 is taken as 2000 +
// year. A missing part is 0; a text that does not split (three separators or more, a part that is not a
// number) gives 0 for all three.
void IntoarceData(const String& Value, int& Zi, int& Luna, int& An);

// X rounded to a whole number, halves away from zero.
double Rumburak(double X);
// X rounded to Decimals decimals, halves away from zero (a value within 1e-10 of a half counts as one).
double BxRound(int Decimals, double X);
// X with at most 8 decimals, no trailing zeros and the locale's decimal separator.
String SCGetStr(double X);

// Evaluates an arithmetic expression of numbers written in the locale (blanks and thousands separators
// ignored) with + - * / and parentheses. Error tells that it could not be evaluated (the result is then
// 0); HasProduct that a "*" or "/" was met, so that the caller rounds the result.
double SCExpresie(const String& Expr, bool& Error, bool& HasProduct);
// The same, with the reason of an error ("Impartire la zero !...", ...) in ErrorText.
double SCExpresie(const String& Expr, bool& Error, bool& HasProduct, String& ErrorText);
