/*
 * Pure helpers behind a grid's saved column layout, independent of any grid or column object. A
 * column's rows are written and read as one TBrixDBColumnRows under a key that ColumnLayoutKeys
 * makes unique per column. The stored index, width and sort texts are parsed by
 * StoredPositionsValid, StoredOrder, StoredWidth and StoredSortedWay before the grid applies them.
 * ShareFreeWidth spreads spare pixels over resizable columns, and FirstColumnSet and NextColumnSet
 * pick which column set F3 shows.
 */
#include "dataui/BrixDBColumnRows.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

String FitSettingValue(const String& Text) {
    // Only a text longer than BrixValueSize is cut; when the last kept unit is the first half of a
    // surrogate pair it is dropped too, so the result may be one unit shorter than the limit.
    if (Text.size() <= BrixValueSize) return Text;
    qsizetype n = BrixValueSize;
    if (Text.at(n - 1).isHighSurrogate()) --n;
    return Text.left(n);
}

void WriteColumnRows(IBrixWriter& Writer, const String& Key, const TBrixDBColumnRows& Rows) {
    Writer.WriteProperty(Key, "Index", Rows.Index);
    Writer.WriteProperty(Key, "Width", Rows.Width);
    // Only the three free texts go through FitSettingValue; the other rows are short numbers or
    // truth words. IsSecondary and IsTertiary are always written, although ReadColumnRows reads
    // them only WithSets.
    Writer.WriteProperty(Key, "SortedWay", Rows.SortedWay);
    Writer.WriteProperty(Key, "Visible", Rows.Visible);
    Writer.WriteProperty(Key, "OldVisible", Rows.OldVisible);
    Writer.WriteProperty(Key, "IsSecondary", Rows.IsSecondary);
    Writer.WriteProperty(Key, "IsTertiary", Rows.IsTertiary);
    Writer.WriteProperty(Key, "Observatii", FitSettingValue(Rows.Observatii));
    Writer.WriteProperty(Key, "TitluBold", Rows.TitluBold);
    Writer.WriteProperty(Key, "ColBold", Rows.ColBold);
    Writer.WriteProperty(Key, "Titlu", FitSettingValue(Rows.Titlu));
    Writer.WriteProperty(Key, "DisplayFormat", FitSettingValue(Rows.DisplayFormat));
}

TBrixDBColumnRows ReadColumnRows(IBrixReader& Reader, const String& Key, bool WithSets) {
    // The store upper-cases what it is asked; asked in upper case already, it has nothing to convert.
    const String key = AnsiUpperCase(Key);
    TBrixDBColumnRows r;
    Reader.ReadProperty(key, "INDEX", r.Index);
    Reader.ReadProperty(key, "WIDTH", r.Width);
    Reader.ReadProperty(key, "SORTEDWAY", r.SortedWay);
    Reader.ReadProperty(key, "VISIBLE", r.Visible);
    Reader.ReadProperty(key, "OLDVISIBLE", r.OldVisible);
    Reader.ReadProperty(key, "OBSERVATII", r.Observatii);
    Reader.ReadProperty(key, "TITLU", r.Titlu);
    Reader.ReadProperty(key, "DISPLAYFORMAT", r.DisplayFormat);
    Reader.ReadProperty(key, "TITLUBOLD", r.TitluBold);
    Reader.ReadProperty(key, "COLBOLD", r.ColBold);
    if (WithSets) {
        Reader.ReadProperty(key, "ISSECONDARY", r.IsSecondary);
        Reader.ReadProperty(key, "ISTERTIARY", r.IsTertiary);
    }
    return r;
}

std::vector<String> ColumnLayoutKeys(const String& Path, const std::vector<String>& FieldNames) {
    std::vector<String> keys;
    keys.reserve(FieldNames.size());
    // The store upper-cases its keys, so two names that differ only in case would meet there.
    std::set<String> used;
    for (const String& field : FieldNames) {
        const String first = Path + "@" + field;
        String key = first;
        // A collision is tested on the upper-cased key and the counter rises until a free key is
        // found. Example: Path "P" with fields "Name", "NAME" gives "P@Name" and then "P@NAME@2".
        for (int n = 2; used.contains(AnsiUpperCase(key)); ++n)
            key = first + "@" + IntToStr(n);
        used.insert(AnsiUpperCase(key));
        keys.push_back(key);
    }
    return keys;
}

bool TryTextToBool(const String& Text, bool& Value) {
    // Surrounding spaces are ignored, so " 2 " reads as true and " 0 " as false, while "yes" is
    // rejected and Value stays as it was.
    const String t = Trim(Text);
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        Value = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        Value = false;
        return true;
    }
    int n = 0;
    if (!TryStrToInt(t, n)) return false;
    Value = n != 0;
    return true;
}

int StoredSortedWay(const String& Text) {
    if (Text.isEmpty()) return 0;
    // Only the first character counts: "2x" gives 2, "12" gives 1 and "-1" gives 0.
    const QChar c = Text.at(0);
    return c == '1' ? 1 : c == '2' ? 2 : 0;
}

bool StoredWidth(const String& Text, int& Width) {
    int n = 0;
    if (!TryStrToInt(Text, n)) return false;
    // A parsable number is always accepted, only moved into range: "5" gives 10 and "9000" gives
    // 4000.
    Width = std::clamp(n, BrixMinColumnWidth, BrixMaxColumnWidth);
    return true;
}

bool StoredPositionsValid(const std::vector<int>& Positions) {
    std::unordered_set<int> seen;
    for (int p : Positions)
        if (p >= 0 && !seen.insert(p).second) return false;
    return true;
}

std::vector<int> StoredOrder(const std::vector<int>& Positions) {
    const int n = static_cast<int>(Positions.size());
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // Each pass moves the first column stored at position p to slot p, shifting the others right.
    // Example: Positions {2,-1,0}: p=0 gives [2,0,1], p=1 finds none, p=2 gives [2,1,0]. A
    // position at or past the count is never placed.
    for (int p = 0; p < n; ++p) {
        const auto found =
            std::find_if(order.begin(), order.end(), [&](int Column) { return Positions[Column] == p; });
        if (found == order.end()) continue;
        const int column = *found;
        order.erase(found);
        order.insert(order.begin() + p, column);
    }
    return order;
}

namespace {

// The column a share never takes below.
constexpr int kNarrowest = 5;

// Free / Count rounded to the nearest integer, halves to the even one.
int RoundedShare(int Free, int Count) {
    return static_cast<int>(std::nearbyint(static_cast<double>(Free) / static_cast<double>(Count)));
}

} // namespace

int ShareFreeWidth(std::vector<int>& Widths, int Free) {
    const int count = static_cast<int>(Widths.size());
    if (count == 0) return Free;
    // Example: three widths and Free 10 give a share of 3 and a rest of 1, so the first column
    // gains 4 and the others 3. Free -4 gives share -1 and rest -1, so the first column loses 2.
    const int share = RoundedShare(Free, count);
    int rest = Free - count * share;
    if (share >= 1) {
        for (int& w : Widths) {
            w += share;
            if (rest > 0) {
                ++w;
                --rest;
            } else if (rest < 0) {
                --w;
                ++rest;
            }
        }
    } else {
        // A share of zero or below: a column that would drop under kNarrowest keeps its width and
        // its share goes back into rest.
        for (int& w : Widths) {
            if (w + share >= kNarrowest)
                w += share;
            else
                rest += share;
        }
        // The rest is spread one pixel at a time from the left, skipping columns already narrower
        // than kNarrowest; a column at exactly kNarrowest gives no pixel.
        for (int& w : Widths) {
            if (rest == 0) break;
            if (w < kNarrowest) continue;
            if (rest < 0) {
                if (w == kNarrowest) continue;
                --w;
                ++rest;
            } else {
                ++w;
                --rest;
            }
        }
    }
    if (rest == 0) return 0;
    // The leftover goes to the last column that can take it whole.
    for (int i = count - 1; i >= 0; --i)
        if (Widths[i] + rest >= kNarrowest) {
            Widths[i] += rest;
            return 0;
        }
    return rest;
}

void FirstColumnSet(const TBrixColumnSetCounts& Counts, TBrixColumnSet& Shown, TBrixColumnSet& Next) {
    using enum TBrixColumnSet;
    if (Counts.Principal > 0) {
        Shown = csPrincipal;
        // With principal columns they are shown first and F3 moves to the first non-empty other
        // set; with no column in any set the grid stays on principal.
        Next = Counts.Secondary >= 1 ? csSecondary : Counts.Tertiary > 0 ? csTertiary : csPrincipal;
    } else if (Counts.Secondary >= 1) {
        Shown = csSecondary;
        Next = Counts.Tertiary > 0 ? csTertiary : csSecondary;
    } else if (Counts.Tertiary >= 1) {
        Shown = csTertiary;
        Next = csTertiary;
    } else {
        Shown = csPrincipal;
        Next = csPrincipal;
    }
}

TBrixColumnSet NextColumnSet(TBrixColumnSet Shown, const TBrixColumnSetCounts& Counts) {
    using enum TBrixColumnSet;
    switch (Shown) {
    case csSecondary:
        // From secondary with no tertiary columns, F3 stays on secondary while there are no
        // principal ones. Example: counts 0/3/0 keep returning csSecondary.
        return Counts.Tertiary > 0 ? csTertiary : Counts.Principal == 0 ? csSecondary : csPrincipal;
    case csTertiary:
        if (Counts.Principal > 0) return csPrincipal;
        return Counts.Secondary > 0 ? csSecondary : csTertiary;
    // Principal and csNone both lead to the first non-empty later set, or back to principal.
    default:
        return Counts.Secondary > 0 ? csSecondary : Counts.Tertiary > 0 ? csTertiary : csPrincipal;
    }
}
