#pragma once
// A list of strings, each with an optional object pointer: name=value lines, delimited text, sorting
// with duplicate rules, and whole text files, following the original's TStringList.
#include "platform/os/SysUtils.h"

#include <QChar>

#include <functional>
#include <vector>

class TObject;
class TStringList;

enum TDuplicates { dupIgnore, dupAccept, dupError };

// Negative, zero or positive as the item at Index1 sorts before, with or after the one at Index2.
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;
using TStringListNotifyEvent = std::function<void(TStringList* Sender)>;

class TStringList {
public:
    TStringList() = default;
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;
    virtual ~TStringList() = default;

    int Count() const { return static_cast<int>(FList.size()); }
    // An index outside 0..Count-1 raises EStringListError "List index out of bounds (n)".
    String Strings(int Index) const;
    // Not allowed on a sorted list (EStringListError).
    void SetStrings(int Index, const String& S);
    void SetString(int Index, const String& S) { SetStrings(Index, S); }
    TObject* Objects(int Index) const;
    void SetObjects(int Index, TObject* Obj);

    // On a sorted list the string goes to its place; an equal one follows Duplicates (dupIgnore answers
    // the existing index, dupError raises). Answers the index where it lies.
    int Add(const String& S);
    int AddObject(const String& S, TObject* Obj);
    // Not allowed on a sorted list; Index may equal Count.
    void Insert(int Index, const String& S);
    void InsertObject(int Index, const String& S, TObject* Obj);
    void Delete(int Index);
    void Clear();
    int IndexOf(const String& S) const;

    // "name=value" lines. Names(i) is "" for a line without the separator.
    int IndexOfName(const String& Name) const;
    String Names(int Index) const;
    String Values(const String& Name) const;
    // An empty value deletes the line.
    void SetValues(const String& Name, const String& Value);
    void SetValue(const String& Name, const String& Value) { SetValues(Name, Value); }
    String ValueFromIndex(int Index) const;
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar v) { FNameValueSeparator = v; }

    // Every line followed by "\n"; reading splits at "\r\n", "\n" or "\r".
    String Text() const;
    void SetText(const String& Value);
    // Items joined by the delimiter; an item holding a blank, a control character, the quote or the
    // delimiter is quoted with its quotes doubled. Reading also splits at blanks unless StrictDelimiter.
    String DelimitedText() const;
    void SetDelimitedText(const String& Value);
    // DelimitedText with ',' and '"'.
    String CommaText() const;
    void SetCommaText(const String& Value);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar v) { FDelimiter = v; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar v) { FQuoteChar = v; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool v) { FStrictDelimiter = v; }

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

    // Raises EFOpenError when the file cannot be read; see TextFiles.h for the encodings read.
    void LoadFromFile(const String& FileName);
    // UTF-8, through a temporary file renamed into place; raises EFCreateError.
    void SaveToFile(const String& FileName) const;

    // A copy of Source's lines, objects and settings.
    void Assign(const TStringList* Source);
    void AddStrings(const TStringList* Strings);

    // Changes inside a BeginUpdate/EndUpdate pair raise OnChange once, at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    TStringListNotifyEvent OnChange;
    TStringListNotifyEvent OnChanging;

protected:
    virtual int CompareStrings(const String& S1, const String& S2) const;
    void Changed();
    void Changing();

private:
    struct TItem {
        String S;
        TObject* Obj = nullptr;
    };
    std::vector<TItem> FList;
    QChar FNameValueSeparator = '=';
    QChar FDelimiter = ',';
    QChar FQuoteChar = '"';
    bool FStrictDelimiter = false;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
    int FUpdateCount = 0;

    void CheckIndex(int Index) const;
    String JoinDelimited(QChar Delim, QChar Quote) const;
    void SplitDelimited(const String& Value, QChar Delim, QChar Quote);
    void InsertItem(int Index, const String& S, TObject* Obj);
    void QuickSort(int L, int R, const TStringListSortCompare& Compare);
};
