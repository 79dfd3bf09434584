#pragma once
// What a grid keeps of its columns in a layout file, apart from any grid: the rows of one column, the
// keys of the columns, the order the stored positions give, the sharing of free width and the cycle of
// the column sets. The grid and its columns (BrixDBColumns.h) apply them.
#include "framework/BrixPersistence.h"

#include <vector>

// The texts one column keeps, as stored; an empty text is a row that is absent.
struct TBrixDBColumnRows {
    String Index, Width, SortedWay, Visible, OldVisible, IsSecondary, IsTertiary, Observatii, TitluBold,
        ColBold, Titlu, DisplayFormat;
};

// The narrowest and the widest column a layout may give; a width outside is brought inside.
inline constexpr int BrixMinColumnWidth = 10;
inline constexpr int BrixMaxColumnWidth = 4000;

// Text cut to what the settings store holds in a value, never inside a surrogate pair: one long title
// must not make the whole layout unsaveable.
String FitSettingValue(const String& Text);

// Writes the rows under Key in their stored order.
void WriteColumnRows(IBrixWriter& Writer, const String& Key, const TBrixDBColumnRows& Rows);
// Reads the rows under Key; "IsSecondary" and "IsTertiary" only WithSets. An absent row reads as empty.
TBrixDBColumnRows ReadColumnRows(IBrixReader& Reader, const String& Key, bool WithSets);

// The keys of the columns over FieldNames under Path: Path + "@" + the field for the first column of a
// field (the key layouts always had), then Path + "@" + field + "@2", "@3", ... for the next columns of
// the same field (or without one), so that no two columns share a key, whatever the case of the names.
std::vector<String> ColumnLayoutKeys(const String& Path, const std::vector<String>& FieldNames);

// "True"/"False" (any case) or an integer (not 0 is true); false when Text is no truth value.
bool TryTextToBool(const String& Text, bool& Value);
// The stored way of a sort: 1 or 2 when the text starts with that digit, 0 otherwise (none, or a text
// that names no way).
int StoredSortedWay(const String& Text);
// A stored width brought between BrixMinColumnWidth and BrixMaxColumnWidth; false for a bad number.
bool StoredWidth(const String& Text, int& Width);

// The stored positions of the columns (-1 for a column without one): true when no position is claimed
// twice. A layout written by a grid never does that; one that does is not applied at all.
bool StoredPositionsValid(const std::vector<int>& Positions);
// The order the stored positions give, as the columns' current indexes: for each position from the
// first, the first column stored at it moves there; a position no column names keeps the column that
// stands there.
std::vector<int> StoredOrder(const std::vector<int>& Positions);

// Shares Free pixels (negative: takes them) among the columns of Widths: an equal share each, the
// remainder pixel by pixel; when the share is under a pixel, only columns that keep 5 pixels or more
// move. What is still left goes to the last column that can take it and stay 5 pixels or wider; the
// answer is what even that could not take.
int ShareFreeWidth(std::vector<int>& Widths, int Free);

// The column sets: 1 principal, 2 secondary, 3 tertiary (0: the grid has none).
enum class TBrixColumnSet { csNone = 0, csPrincipal = 1, csSecondary = 2, csTertiary = 3 };
struct TBrixColumnSetCounts {
    int Principal = 0; // principal columns right of the separator
    int Secondary = 0;
    int Tertiary = 0;
};
// The set shown after a layout is read, and the one F3 shows next.
void FirstColumnSet(const TBrixColumnSetCounts& Counts, TBrixColumnSet& Shown, TBrixColumnSet& Next);
// The set F3 shows after Shown: principal, secondary, tertiary, skipping the empty ones.
TBrixColumnSet NextColumnSet(TBrixColumnSet Shown, const TBrixColumnSetCounts& Counts);
