#pragma once
// The grid's own filtering of the records it has loaded. A column's filter text is parsed once, when the
// user presses Enter, and then evaluated per record with the meaning the server gives the SQL that
// ConditieSQLFromFilter makes of the same text, so that a view filtered here and one filtered on the server
// show the same rows: text matched literally after upper-casing letter by letter, exact decimals, dates as
// whole days, terms combined left to right, and a record without a value (NULL) matching neither a term
// nor its negation (a yes/no column counts a missing answer as no).
#include "data/Rotunjiri.h"

#include <vector>

class TField;

// What a term answers on one record: SQL's three answers.
enum class TFilterAnswer : unsigned char { No, Yes, Unknown };

struct TLocalFilterTerm {
    enum class TTermForm : unsigned char { Contains, Prefix, Exact, Range, Days };
    TTermForm Form = TTermForm::Contains;
    bool Negated = false;
    TFilterJoin Join = TFilterJoin::None;
    // Text (Contains, Prefix) or a number's text (Contains, Exact; "." as the point).
    String Text;
    // Range: decimal ends with "." as the point, empty for an open end; also as doubles for float fields.
    String Low, High;
    double LowValue = 0, HighValue = 0;
    // Days: [From, Until), Until the day after the last one; an open end is not given.
    bool HasFrom = false, HasUntil = false;
    double From = 0, Until = 0;
};

struct TFilterCondition {
    int Kind = fkText;
    std::vector<TLocalFilterTerm> Terms;
};

// Letters upper-cased one by one, as the server's UPPER does them under its default rules ("ß" stays,
// "ı" and "ſ" become "I" and "S"): the typed text and the record's text go through the same mapping.
String FilterUpper(const String& S);

// Parses Text (a filter cell's text, upper-cased with FilterUpper) for a column of Kind. False, with what
// is wrong in Error, for a text that cannot filter: a value that is no number or date, an impossible day,
// a reversed interval, an empty term followed by more terms, a text without any term, a raw "@" condition
// (only the server runs those), or an unknown kind.
bool ParseFilterCondition(const String& Text, int Kind, TFilterCondition& Condition, String& Error);

// Whether the record the field reads now passes the condition.
bool Trece(const TFilterCondition& Condition, const TField* Field);
// One term of a text, number (also yes/no) or date column, before its negation.
TFilterAnswer TreceString(const TLocalFilterTerm& Term, const TField* Field);
TFilterAnswer TreceInteger(const TLocalFilterTerm& Term, const TField* Field);
TFilterAnswer TreceDate(const TLocalFilterTerm& Term, const TField* Field);

// Compares two decimal texts ("-12.50", "." as the point) exactly: -1, 0 or 1.
int CompareDecimalText(const String& A, const String& B);
