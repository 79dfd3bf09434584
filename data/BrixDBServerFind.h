#pragma once
// Finding a text in a paging search table on the server: the grid's find over rows that are not loaded.
// The server walks the rows after the current one in the table's order and answers the first whose
// columns contain the text; the text and the current place go as bound parameters, never into the SQL.
#include "platform/os/Strings.h"

#include <vector>

class TBrixDBSearchTable;

// The case and accent folding a find compares under, one character for one: lower case to upper case,
// letters with diacritics to their base letter (ș ş ţ ț ă â î → S S T T A A I; İ ı → I; ſ → S). The
// server folds with the same two strings through translate(), so both sides agree character by character.
String BrixFindFold(const String& Text);
// The part of the folding the server translates for FoldedText: the characters beyond ASCII that fold
// into one of the text's (ASCII folds there by upper() under "C"; any other character stays one the text
// does not hold). translate() walks its list once per character of each value, so the list is kept short.
void BrixFindFoldPairs(const String& FoldedText, String& From, String& To);
const String& BrixFindFoldFrom();
const String& BrixFindFoldTo();

// Searches Table for the first row after the current one (from the first row when FromStart) whose
// value of one of Fields, as the server writes it as text and folded, contains FoldedText (already
// folded). Fields that are not columns of the table's pages are left out; with none left nothing is
// found. On a find the table moves to that row and the answer is true; otherwise it stays where it was.
bool BrixServerFindNext(TBrixDBSearchTable* Table, const std::vector<String>& Fields,
                        const String& FoldedText, bool FromStart);
// The statement BrixServerFindNext runs, for Fields already checked (exposed for tests).
String BrixServerFindQuery(TBrixDBSearchTable* Table, const std::vector<String>& Fields, bool FromStart,
                           bool CurrentValueIsNull);
