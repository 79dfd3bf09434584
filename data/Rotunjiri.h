#pragma once
// Filter texts typed into a grid's filter cells turned into SQL conditions, the keys such a cell takes,
// the framework's rounding, numbers written without trailing zeros, and the small arithmetic evaluator
// behind numeric cells and edits.
//
// Filter syntax, one column at a time: terms joined by ";" (or) and "&" (and), combined strictly left to
// right; a leading "!" negates a term, "=" asks for an exact number, "/" (IntervalSeparator) makes an
// interval or an open bound; a text starting with "@" is a raw SQL condition.
#include "platform/os/SysUtils.h"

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
