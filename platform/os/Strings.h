#pragma once
// A list of strings as the controls and lists share it, following the original's TStrings: what every
// list answers (count, strings, objects, insert, delete) is for each kind of list to say; name=value
// lines, delimited text, whole text, files, copying and update brackets are said once here on top of it.
// A string list keeps its strings itself; a memo's lines, a combo's or a list box's items live in their
// control and are changed there in place.
#include "platform/os/SysUtils.h"

#include <QChar>

class TObject;

class TStrings {
public:
    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    // An index outside 0..Count-1 raises EStringListError "List index out of bounds (n)".
    String Strings(int Index) const { return Get(Index); }
    void SetStrings(int Index, const String& S) { Put(Index, S); }
    void SetString(int Index, const String& S) { Put(Index, S); }
    TObject* Objects(int Index) const { return GetObject(Index); }
    void SetObjects(int Index, TObject* Obj) { PutObject(Index, Obj); }

    // Answers the index where the string lies.
    virtual int Add(const String& S);
    virtual int AddObject(const String& S, TObject* Obj);
    // Index may equal Count.
    virtual void Insert(int Index, const String& S) = 0;
    virtual void InsertObject(int Index, const String& S, TObject* Obj);
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
    // Takes the string (and its object) at CurIndex out and puts it in at NewIndex.
    virtual void Move(int CurIndex, int NewIndex);
    virtual void Exchange(int Index1, int Index2);
    virtual int IndexOf(const String& S) const;
    int IndexOfObject(TObject* Obj) const;

    // "name=value" lines. Names(i) is "" for a line without the separator.
    virtual int IndexOfName(const String& Name) const;
    String Names(int Index) const;
    String Values(const String& Name) const;
    // An empty value deletes the line.
    void SetValues(const String& Name, const String& Value);
    void SetValue(const String& Name, const String& Value) { SetValues(Name, Value); }
    String ValueFromIndex(int Index) const;
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar v) { FNameValueSeparator = v; }

    // Every line followed by "\n"; reading splits at "\r\n", "\n" or "\r".
    virtual String Text() const;
    virtual void SetText(const String& Value);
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

    // Raises EFOpenError when the file cannot be read; see TextFiles.h for the encodings read.
    void LoadFromFile(const String& FileName);
    // UTF-8, through a temporary file renamed into place; raises EFCreateError.
    void SaveToFile(const String& FileName) const;

    // A copy of Source's lines, objects and settings.
    virtual void Assign(const TStrings* Source);
    virtual void AddStrings(const TStrings* Strings);

    // Changes between the first BeginUpdate and the last EndUpdate are told as one.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

protected:
    virtual String Get(int Index) const = 0;
    // By default the string is taken out and the new one put in with the same object.
    virtual void Put(int Index, const String& S);
    virtual TObject* GetObject(int Index) const;
    virtual void PutObject(int Index, TObject* Obj);
    // Entering (true) and leaving (false) the outermost BeginUpdate/EndUpdate pair.
    virtual void SetUpdateState(bool Updating);
    // Without regard to case unless a list says otherwise.
    virtual int CompareStrings(const String& S1, const String& S2) const;
    // Raises "List index out of bounds (Index)" unless 0 <= Index < Count.
    void CheckIndex(int Index) const;
    [[noreturn]] static void IndexError(int Index);

private:
    QChar FNameValueSeparator = '=';
    QChar FDelimiter = ',';
    QChar FQuoteChar = '"';
    bool FStrictDelimiter = false;
    int FUpdateCount = 0;

    String JoinDelimited(QChar Delim, QChar Quote) const;
    void SplitDelimited(const String& Value, QChar Delim, QChar Quote);
};

// Holds the outermost BeginUpdate/EndUpdate pair of a list for the length of a scope.
class TStringsUpdate {
public:
    explicit TStringsUpdate(TStrings& Strings) : FStrings(Strings) { FStrings.BeginUpdate(); }
    ~TStringsUpdate() { FStrings.EndUpdate(); }
    TStringsUpdate(const TStringsUpdate&) = delete;
    TStringsUpdate& operator=(const TStringsUpdate&) = delete;

private:
    TStrings& FStrings;
};

// Splits text at "\r\n", "\n" and "\r" into the lines TStrings::SetText makes of it.
template <class F> void ForEachLine(const String& Text, F&& Line) {
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && Text[i] != '\n' && Text[i] != '\r')
            ++i;
        Line(Text.mid(start, i - start));
        if (i < n && Text[i] == '\r') ++i;
        if (i < n && Text[i] == '\n') ++i;
    }
}
