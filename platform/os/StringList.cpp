#include "platform/os/StringList.h"

#include "platform/os/TextFiles.h"

namespace {

bool IsBlankOrControl(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

} // namespace

void TStringList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TStringList::Changing() {
    if (FUpdateCount == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
    if (FUpdateCount == 0 && OnChange) OnChange(this);
}

void TStringList::BeginUpdate() {
    if (FUpdateCount == 0) Changing();
    ++FUpdateCount;
}

void TStringList::EndUpdate() {
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0) Changed();
}

int TStringList::CompareStrings(const String& S1, const String& S2) const {
    return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

String TStringList::Strings(int Index) const {
    CheckIndex(Index);
    return FList[Index].S;
}

void TStringList::SetStrings(int Index, const String& S) {
    if (FSorted) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(Index);
    Changing();
    FList[Index].S = S;
    Changed();
}

TObject* TStringList::Objects(int Index) const {
    CheckIndex(Index);
    return FList[Index].Obj;
}

void TStringList::SetObjects(int Index, TObject* Obj) {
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
                if (FDuplicates != dupAccept) l = i;
            }
        }
    }
    Index = l;
    return found;
}

int TStringList::IndexOf(const String& S) const {
    if (FSorted) {
        int index = -1;
        return Find(S, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(FList[i].S, S) == 0) return i;
    return -1;
}

int TStringList::IndexOfName(const String& Name) const {
    for (int i = 0; i < Count(); ++i) {
        const qsizetype p = FList[i].S.indexOf(FNameValueSeparator);
        if (p >= 0 && CompareStrings(FList[i].S.left(p), Name) == 0) return i;
    }
    return -1;
}

String TStringList::Names(int Index) const {
    const String s = Strings(Index);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.left(p) : String();
}

String TStringList::Values(const String& Name) const {
    const int i = IndexOfName(Name);
    return i >= 0 ? ValueFromIndex(i) : String();
}

void TStringList::SetValues(const String& Name, const String& Value) {
    const int i = IndexOfName(Name);
    if (!Value.isEmpty()) {
        if (i < 0)
            Add(Name + FNameValueSeparator + Value);
        else
            SetStrings(i, Name + FNameValueSeparator + Value);
    } else if (i >= 0) {
        Delete(i);
    }
}

String TStringList::ValueFromIndex(int Index) const {
    if (Index < 0) return String();
    const String s = Strings(Index);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.mid(p + 1) : String();
}

String TStringList::Text() const {
    String r;
    for (const TItem& item : FList) {
        r += item.S;
        r += '\n';
    }
    return r;
}

void TStringList::SetText(const String& Value) {
    BeginUpdate();
    try {
        Clear();
        const qsizetype n = Value.size();
        qsizetype i = 0;
        while (i < n) {
            const qsizetype start = i;
            while (i < n && Value[i] != '\n' && Value[i] != '\r')
                ++i;
            Add(Value.mid(start, i - start));
            if (i < n && Value[i] == '\r') ++i;
            if (i < n && Value[i] == '\n') ++i;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

String TStringList::DelimitedText() const {
    return JoinDelimited(FDelimiter, FQuoteChar);
}

void TStringList::SetDelimitedText(const String& Value) {
    SplitDelimited(Value, FDelimiter, FQuoteChar);
}

String TStringList::CommaText() const {
    return JoinDelimited(',', '"');
}

void TStringList::SetCommaText(const String& Value) {
    SplitDelimited(Value, ',', '"');
}

String TStringList::JoinDelimited(QChar Delim, QChar Quote) const {
    if (Count() == 1 && FList[0].S.isEmpty()) return String(2, Quote);
    String r;
    for (int i = 0; i < Count(); ++i) {
        String s = FList[i].S;
        bool quote = false;
        for (QChar c : s) {
            if (c == Quote || c == Delim || (!FStrictDelimiter && IsBlankOrControl(c))) {
                quote = true;
                break;
            }
        }
        if (quote) s = Quote + s.replace(Quote, String(2, Quote)) + Quote;
        if (i > 0) r += Delim;
        r += s;
    }
    return r;
}

void TStringList::SplitDelimited(const String& Value, QChar Delim, QChar Quote) {
    BeginUpdate();
    try {
        Clear();
        const qsizetype n = Value.size();
        qsizetype i = 0;
        const auto skipBlanks = [&] {
            if (!FStrictDelimiter)
                while (i < n && IsBlankOrControl(Value[i]))
                    ++i;
        };
        skipBlanks();
        while (i < n) {
            String s;
            if (Value[i] == Quote) {
                // Up to the closing quote (or the end); a doubled quote stands for one.
                ++i;
                while (i < n) {
                    if (Value[i] == Quote) {
                        if (i + 1 < n && Value[i + 1] == Quote) {
                            s += Quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    s += Value[i++];
                }
            } else {
                const qsizetype start = i;
                while (i < n && Value[i] != Delim && (FStrictDelimiter || Value[i].unicode() > ' '))
                    ++i;
                s = Value.mid(start, i - start);
            }
            Add(s);
            skipBlanks();
            if (i < n && Value[i] == Delim) {
                if (i + 1 == n) Add(String()); // a delimiter at the very end stands before an empty item
                ++i;
                skipBlanks();
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStringList::SetSorted(bool v) {
    if (FSorted == v) return;
    if (v) Sort();
    FSorted = v;
}

void TStringList::SetCaseSensitive(bool v) {
    if (FCaseSensitive == v) return;
    FCaseSensitive = v;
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

void TStringList::LoadFromFile(const String& FileName) {
    String text, error;
    switch (brx::ReadTextFile(FileName, text, error)) {
    case brx::TTextReadResult::Missing:
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(FileName));
    case brx::TTextReadResult::Failed:
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, error));
    case brx::TTextReadResult::Ok:
        break;
    }
    SetText(text);
}

void TStringList::SaveToFile(const String& FileName) const {
    brx::WriteTextFile(FileName, Text());
}

void TStringList::Assign(const TStringList* Source) {
    if (Source == this || !Source) return;
    BeginUpdate();
    FList = Source->FList;
    FNameValueSeparator = Source->FNameValueSeparator;
    FDelimiter = Source->FDelimiter;
    FQuoteChar = Source->FQuoteChar;
    FStrictDelimiter = Source->FStrictDelimiter;
    FSorted = Source->FSorted;
    FDuplicates = Source->FDuplicates;
    FCaseSensitive = Source->FCaseSensitive;
    EndUpdate();
}

void TStringList::AddStrings(const TStringList* Strings) {
    if (!Strings) return;
    const std::vector<TItem> items = Strings->FList; // Strings may be this list
    BeginUpdate();
    try {
        for (const TItem& item : items)
            AddObject(item.S, item.Obj);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}
