/*
 * Keeps the strings and their objects as pairs in a vector and supplies the list operations
 * TStrings leaves to each kind of list, along with sorting. Each single-item change is wrapped in
 * Changing and Changed. These stay silent while an update bracket is open, so EndUpdate reports a
 * whole batch once through SetUpdateState(false). While FSorted is set, AddObject places each
 * string with Find's binary search, and Put and InsertObject refuse to run. SetSorted,
 * SetCaseSensitive and Assign restore the order whenever its rules change.
 */
#include "platform/os/StringList.h"

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

// EndUpdate calls this with false only after the count is back to zero, so Changed passes its
// check and OnChange fires once for the whole batch, even when nothing in it changed.
void TStringList::SetUpdateState(bool Updating) {
    if (Updating)
        Changing();
    else
        Changed();
}

// With CaseSensitive, AnsiCompareStr keeps "a" and "A" apart and puts the lower-case one first;
// otherwise AnsiCompareText treats them as equal. Find and the sort both go through here, so
// searches agree with the order.
int TStringList::CompareStrings(const String& S1, const String& S2) const {
    return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

String TStringList::Get(int Index) const {
    CheckIndex(Index);
    return FList[Index].S;
}

void TStringList::Put(int Index, const String& S) {
    // A new string could break the order of a sorted list, so it is refused; PutObject stays
    // allowed because the order depends only on the strings.
    if (FSorted) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(Index);
    Changing();
    FList[Index].S = S;
    Changed();
}

TObject* TStringList::GetObject(int Index) const {
    CheckIndex(Index);
    return FList[Index].Obj;
}

void TStringList::PutObject(int Index, TObject* Obj) {
    CheckIndex(Index);
    Changing();
    FList[Index].Obj = Obj;
    Changed();
}

void TStringList::InsertItem(int Index, const String& S, TObject* Obj) {
    Changing();
    FList.insert(FList.begin() + Index, TItem{S, Obj});
    Changed();
}

int TStringList::Add(const String& S) {
    return AddObject(S, nullptr);
}

// Unsorted, index stays at Count and the string is appended. Sorted, Find moves index to the match
// or the insertion point: [a, c] with Add("b") gives [a, b, c] and answers 1. With dupAccept a
// match makes the new item go in before the first equal one; with dupIgnore the existing item
// keeps its own object.
int TStringList::AddObject(const String& S, TObject* Obj) {
    int index = Count();
    if (FSorted && Find(S, index)) {
        if (FDuplicates == dupIgnore) return index;
        if (FDuplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
    InsertItem(index, S, Obj);
    return index;
}

void TStringList::Insert(int Index, const String& S) {
    InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(int Index, const String& S, TObject* Obj) {
    if (FSorted) throw EStringListError("Operation not allowed on sorted list");
    if (Index < 0 || Index > Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    InsertItem(Index, S, Obj);
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStringList::Clear() {
    if (FList.empty()) return;
    Changing();
    FList.clear();
    Changed();
}

// Trace on [a, b, c] for "bb": i=1, "b" < "bb" so l=2; i=2, "c" > "bb" so h=1; the loop ends with
// Index 2 and false. The answer is only meaningful when the list is in CompareStrings order.
bool TStringList::Find(const String& S, int& Index) const {
    bool found = false;
    int l = 0, h = Count() - 1;
    while (l <= h) {
        const int i = (l + h) / 2;
        const int c = CompareStrings(FList[i].S, S);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            if (c == 0) {
                found = true;
                // Setting l to the match ends the loop at once, because h is already below it.
                // With dupAccept the search keeps narrowing to the left, so l lands on the first
                // of the equal items.
                if (FDuplicates != dupAccept) l = i;
            }
        }
    }
    Index = l;
    return found;
}

int TStringList::IndexOf(const String& S) const {
    // Sorted lists use the binary search; others are scanned from the front with the same case
    // rule, answering the first match.
    if (FSorted) {
        int index = -1;
        return Find(S, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(FList[i].S, S) == 0) return i;
    return -1;
}

void TStringList::SetText(const String& Value) {
    // The bracket turns the Clear and all the lines into a single OnChange at its end. Lines
    // pushed straight into FList raise no events of their own.
    TStringsUpdate update(*this);
    Clear();
    // Straight into the list: a long text is not added line by line through the sorting rules.
    if (!FSorted) {
        ForEachLine(Value, [this](const String& Line) { FList.push_back(TItem{Line, nullptr}); });
        return;
    }
    // On a sorted list each line goes through Add, so equal lines follow Duplicates, and dupError
    // raises partway through, after the lines read so far.
    ForEachLine(Value, [this](const String& Line) { Add(Line); });
}

void TStringList::SetSorted(bool v) {
    // Sort runs while FSorted is still false, because CustomSort does nothing on a list already
    // marked sorted.
    if (FSorted == v) return;
    if (v) Sort();
    FSorted = v;
}

void TStringList::SetCaseSensitive(bool v) {
    if (FCaseSensitive == v) return;
    FCaseSensitive = v;
    // Clearing FSorted first lets SetSorted(true) sort again under the new comparison.
    if (FSorted) {
        FSorted = false;
        SetSorted(true);
    }
}

void TStringList::Sort() {
    CustomSort([](TStringList* list, int a, int b) {
        return list->CompareStrings(list->FList[a].S, list->FList[b].S);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
    // A list kept sorted, or one with fewer than two items, is left alone and raises no change
    // events.
    if (FSorted || Count() <= 1) return;
    Changing();
    QuickSort(0, Count() - 1, Compare);
    Changed();
}

// The comparison sees indexes into the list as it is being rearranged, so the items are exchanged in
// place rather than sorted in a copy.
void TStringList::QuickSort(int L, int R, const TStringListSortCompare& Compare) {
    int i;
    do {
        i = L;
        int j = R;
        // The pivot is named by index, not copied. When a swap moves the pivot item, p follows it
        // to its new slot, so later comparisons still see it. The left part is sorted by recursion
        // and the right part by the outer loop, with L moved up to i.
        int p = (L + R) / 2;
        do {
            while (Compare(this, i, p) < 0)
                ++i;
            while (Compare(this, j, p) > 0)
                --j;
            if (i <= j) {
                if (i != j) std::swap(FList[i], FList[j]);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (L < j) QuickSort(L, j, Compare);
        L = i;
    } while (i < R);
}

void TStringList::Assign(const TStrings* Source) {
    if (Source == this || !Source) return;
    TStringsUpdate update(*this);
    auto* list = dynamic_cast<const TStringList*>(Source);
    if (list) {
        // The items in the source's order, then its rules (a sorted source is already in order).
        FSorted = false;
        FDuplicates = list->FDuplicates;
        FCaseSensitive = list->FCaseSensitive;
    }
    TStrings::Assign(Source);
    // Sorted is restored only after the items are in, so AddStrings appended them in the source's
    // order. A source that is not a TStringList leaves Sorted as it was.
    if (list) FSorted = list->FSorted;
}

void TStringList::Exchange(int Index1, int Index2) {
    // Both indexes are checked before the equal-index shortcut, so Exchange(5, 5) on a three-item
    // list still raises.
    CheckIndex(Index1);
    CheckIndex(Index2);
    if (Index1 == Index2) return;
    Changing();
    std::swap(FList[Index1], FList[Index2]);
    Changed();
}
