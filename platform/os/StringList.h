#pragma once
// A list of strings kept in memory, each with an optional object pointer: sorting with duplicate rules
// and change events on top of what every list of strings does, following the original's TStringList.
#include "platform/os/Strings.h"

#include <functional>
#include <vector>

class TStringList;

enum TDuplicates { dupIgnore, dupAccept, dupError };

// Negative, zero or positive as the item at Index1 sorts before, with or after the one at Index2.
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;
using TStringListNotifyEvent = std::function<void(TStringList* Sender)>;

class TStringList : public TStrings {
public:
    TStringList() = default;

    int Count() const override { return static_cast<int>(FList.size()); }

    // On a sorted list the string goes to its place; an equal one follows Duplicates (dupIgnore answers
    // the existing index, dupError raises). Answers the index where it lies.
    int Add(const String& S) override;
    int AddObject(const String& S, TObject* Obj) override;
    // Not allowed on a sorted list; Index may equal Count.
    void Insert(int Index, const String& S) override;
    void InsertObject(int Index, const String& S, TObject* Obj) override;
    void Delete(int Index) override;
    void Clear() override;
    void Exchange(int Index1, int Index2) override;
    int IndexOf(const String& S) const override;
    void SetText(const String& Value) override;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool v);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates v) { FDuplicates = v; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool v);
    // Binary search of a sorted list: true when found; Index is the match (the first of equal ones when
    // duplicates are accepted) or where S would go.
    bool Find(const String& S, int& Index) const;
    // Sorting does nothing to a list that is already kept sorted.
    void Sort();
    void CustomSort(const TStringListSortCompare& Compare);

    // A string list also takes the sorting rules of another string list.
    void Assign(const TStrings* Source) override;

    // Changes inside a BeginUpdate/EndUpdate pair raise OnChange once, at the last EndUpdate.
    TStringListNotifyEvent OnChange;
    TStringListNotifyEvent OnChanging;

protected:
    String Get(int Index) const override;
    void Put(int Index, const String& S) override;
    TObject* GetObject(int Index) const override;
    void PutObject(int Index, TObject* Obj) override;
    void SetUpdateState(bool Updating) override;
    int CompareStrings(const String& S1, const String& S2) const override;
    void Changed();
    void Changing();

private:
    struct TItem {
        String S;
        TObject* Obj = nullptr;
    };
    std::vector<TItem> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;

    void InsertItem(int Index, const String& S, TObject* Obj);
    void QuickSort(int L, int R, const TStringListSortCompare& Compare);
};
