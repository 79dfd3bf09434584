/*
 * Builds every list operation on the few that each kind of list supplies: Count, Get, Insert,
 * Delete and Clear, with objects defaulting to none. Add, Move, Exchange, the name=value helpers
 * and Put itself are done as reads, deletes and inserts through those calls, so a list overriding
 * only the abstract ones works. Whole and delimited text are parsed into Add calls inside an
 * update bracket. FUpdateCount counts nested BeginUpdate calls, and SetUpdateState hears only the
 * outermost exit and entry.
 */
#include "platform/os/Strings.h"

#include "platform/os/TextFiles.h"

#include <vector>

namespace {

// Code units 1 to 32 count as blanks for delimited text; code unit 0 does not.
bool IsBlankOrControl(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

} // namespace

void TStrings::IndexError(int Index) {
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TStrings::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) IndexError(Index);
}

int TStrings::CompareStrings(const String& S1, const String& S2) const {
    return AnsiCompareText(S1, S2);
}

// Lists that keep no objects answer null for every valid index, yet still raise on a bad one.
TObject* TStrings::GetObject(int Index) const {
    CheckIndex(Index);
    return nullptr;
}

// Ignored here, so such lists drop any object passed to AddObject or InsertObject.
void TStrings::PutObject(int, TObject*) {}

void TStrings::Put(int Index, const String& S) {
    // The object is read before Delete loses it, and the bracket makes the delete and the insert
    // one change.
    TObject* obj = GetObject(Index);
    TStringsUpdate update(*this);
    Delete(Index);
    InsertObject(Index, S, obj);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::BeginUpdate() {
    if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
    // An unmatched EndUpdate is ignored, so the count never goes below zero.
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0) SetUpdateState(false);
}

// Appends by inserting at Count and answers that index.
int TStrings::Add(const String& S) {
    const int index = Count();
    Insert(index, S);
    return index;
}

int TStrings::AddObject(const String& S, TObject* Obj) {
    const int index = Add(S);
    PutObject(index, Obj);
    return index;
}

void TStrings::InsertObject(int Index, const String& S, TObject* Obj) {
    Insert(Index, S);
    PutObject(Index, Obj);
}

// NewIndex counts positions after the removal. On [a, b, c], Move(0, 2) deletes a to give [b, c],
// then inserts at 2 to give [b, c, a].
void TStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    TStringsUpdate update(*this);
    const String s = Get(CurIndex);
    TObject* obj = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, obj);
}

// Both pairs are read before either slot is written, because the first Put overwrites the string
// at Index1.
void TStrings::Exchange(int Index1, int Index2) {
    if (Index1 == Index2) return;
    TStringsUpdate update(*this);
    const String s1 = Get(Index1), s2 = Get(Index2);
    TObject* o1 = GetObject(Index1);
    TObject* o2 = GetObject(Index2);
    Put(Index1, s2);
    PutObject(Index1, o2);
    Put(Index2, s1);
    PutObject(Index2, o1);
}

int TStrings::IndexOf(const String& S) const {
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (CompareStrings(Get(i), S) == 0) return i;
    return -1;
}

int TStrings::IndexOfObject(TObject* Obj) const {
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (GetObject(i) == Obj) return i;
    return -1;
}

// Only the first separator splits name from value, and names compare through CompareStrings, so by
// default "KEY" finds "Key=1". Lines without a separator never match.
int TStrings::IndexOfName(const String& Name) const {
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const String s = Get(i);
        const qsizetype p = s.indexOf(FNameValueSeparator);
        if (p >= 0 && CompareStrings(s.left(p), Name) == 0) return i;
    }
    return -1;
}

String TStrings::Names(int Index) const {
    const String s = Get(Index);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.left(p) : String();
}

// The value is everything after the first separator: for the line "a=b=c", Values("a") is "b=c".
String TStrings::Values(const String& Name) const {
    const int i = IndexOfName(Name);
    return i >= 0 ? ValueFromIndex(i) : String();
}

// On [k=1], SetValues("k", "2") rewrites the line as k=2, and SetValues("k", "") deletes it.
// SetValues("n", "x") appends n=x. A rewritten line takes Name as passed, so its case can change.
void TStrings::SetValues(const String& Name, const String& Value) {
    const int i = IndexOfName(Name);
    if (!Value.isEmpty()) {
        if (i < 0)
            Add(Name + FNameValueSeparator + Value);
        else
            Put(i, Name + FNameValueSeparator + Value);
    } else if (i >= 0) {
        Delete(i);
    }
}

String TStrings::ValueFromIndex(int Index) const {
    if (Index < 0) return String();
    const String s = Get(Index);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.mid(p + 1) : String();
}

// An empty list gives "" and a single empty line gives "\n", so the two stay apart when read back.
String TStrings::Text() const {
    String r;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        r += Get(i);
        r += '\n';
    }
    return r;
}

// The bracket makes Clear and every Add one notification; each line goes through Add, so a list's
// own rules apply.
void TStrings::SetText(const String& Value) {
    TStringsUpdate update(*this);
    Clear();
    ForEachLine(Value, [this](const String& Line) { Add(Line); });
}

String TStrings::DelimitedText() const {
    return JoinDelimited(FDelimiter, FQuoteChar);
}

void TStrings::SetDelimitedText(const String& Value) {
    SplitDelimited(Value, FDelimiter, FQuoteChar);
}

String TStrings::CommaText() const {
    return JoinDelimited(',', '"');
}

void TStrings::SetCommaText(const String& Value) {
    SplitDelimited(Value, ',', '"');
}

String TStrings::JoinDelimited(QChar Delim, QChar Quote) const {
    const int n = Count();
    // A lone empty item is written as two quote characters, since nothing at all would read back
    // as an empty list. An empty item among others is written as nothing: ["a", ""] gives "a,".
    if (n == 1 && Get(0).isEmpty()) return String(2, Quote);
    String r;
    for (int i = 0; i < n; ++i) {
        String s = Get(i);
        bool quote = false;
        for (QChar c : s) {
            // Without StrictDelimiter, any blank or control character forces quotes, since
            // SplitDelimited splits there. With the defaults, the items a b and x"y join as "a
            // b","x""y".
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

void TStrings::SplitDelimited(const String& Value, QChar Delim, QChar Quote) {
    TStringsUpdate update(*this);
    // An empty Value therefore leaves an empty list.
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
            // An unquoted item ends at the delimiter, and also at the first blank or control
            // character unless StrictDelimiter is set. So without it, "a b,c" reads as a, b and c.
            while (i < n && Value[i] != Delim && (FStrictDelimiter || Value[i].unicode() > ' '))
                ++i;
            s = Value.mid(start, i - start);
        }
        Add(s);
        skipBlanks();
        // At most one delimiter is taken per item, so "a,,b" reads as a, an empty item and b.
        if (i < n && Value[i] == Delim) {
            if (i + 1 == n) Add(String()); // a delimiter at the very end stands before an empty item
            ++i;
            skipBlanks();
        }
    }
}

void TStrings::LoadFromFile(const String& FileName) {
    String text, error;
    // A missing file and any other read failure both raise EFOpenError, with different messages.
    // The text then goes through SetText, so a sorted list applies its rules to it.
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

void TStrings::SaveToFile(const String& FileName) const {
    brx::WriteTextFile(FileName, Text());
}

void TStrings::Assign(const TStrings* Source) {
    if (Source == this || !Source) return;
    TStringsUpdate update(*this);
    Clear();
    // The settings are copied but not the update count, and the whole copy raises one change at
    // the end of the bracket.
    FNameValueSeparator = Source->FNameValueSeparator;
    FDelimiter = Source->FDelimiter;
    FQuoteChar = Source->FQuoteChar;
    FStrictDelimiter = Source->FStrictDelimiter;
    AddStrings(Source);
}

void TStrings::AddStrings(const TStrings* Strings) {
    if (!Strings) return;
    // Strings may be this list: what it holds now is added.
    const int n = Strings->Count();
    std::vector<std::pair<String, TObject*>> items;
    items.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        items.emplace_back(Strings->Get(i), Strings->GetObject(i));
    // The bracket opens only after the snapshot is taken. Each AddObject still follows this list's
    // own sorting and duplicate rules.
    TStringsUpdate update(*this);
    for (const auto& [s, obj] : items)
        AddObject(s, obj);
}
