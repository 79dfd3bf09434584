/*
 * Reads and edits INI files while keeping every line the code does not touch. TIniDocument holds
 * the file as parsed lines; Parse fills them, Render joins them back, and Write, Erase and
 * DeleteKey edit them in place. TIniFile loads a fresh document on each call and saves after each
 * change. TMemIniFile keeps one document from construction until UpdateFile. Every write passes
 * CheckWritable before the document changes, so a refused write leaves both the document and the
 * file as they were.
 */
#include "platform/os/IniFiles.h"

#include "platform/os/StringList.h"
#include "platform/os/TextFiles.h"

#include <vector>

namespace brx {

// The parsed file, line by line. Every line read is written back as it stood, with its own line end,
// unless it was written since (comments, blank lines and text without "=" included), and the file keeps
// the encoding it was read in, so a rewrite changes only what was written. Lines written end as the
// file's first line does. A section named twice is one section, read in file order.
class TIniDocument {
public:
    // Other covers comments, blank lines and any text without '='.
    enum class TKind { Other, Section, Key };
    struct TLine {
        TKind Kind = TKind::Other;
        String Name;  // a section's or key's name, trimmed
        String Value; // a key's value; readers trim it
        String Text;  // the line without its line end
        String Eol;   // "\r\n", "\n", "\r", or "" for a last line without one
    };
    // Returned by FindKey and FindSection when nothing matches.
    static constexpr size_t npos = size_t(-1);

    std::vector<TLine> Lines;
    // Handed to ReadTextFile when the file is loaded and to WriteTextFile when it is saved.
    TTextEncoding Encoding = TTextEncoding::Utf8;
    // Stays "\n" for a file that has no line end at all.
    String LineBreak = "\n";

    // A line ends at "\r\n", "\n" or a lone "\r". For example, "a\r\nb" gives line "a" with Eol
    // "\r\n" and line "b" with Eol "". Empty text gives no lines.
    void Parse(const String& Text) {
        Lines.clear();
        LineBreak = "\n";
        bool breakSeen = false;
        const qsizetype n = Text.size();
        for (qsizetype i = 0; i < n;) {
            const qsizetype start = i;
            while (i < n && Text[i] != '\n' && Text[i] != '\r')
                ++i;
            TLine line = ParseLine(Text.mid(start, i - start));
            const qsizetype eol = i;
            // A "\r" directly followed by "\n" counts as one line end.
            if (i < n && Text[i] == '\r') ++i;
            if (i < n && Text[i] == '\n') ++i;
            line.Eol = Text.mid(eol, i - eol);
            // The first line end found sets the style for new lines, even when later lines use
            // another.
            if (!breakSeen && !line.Eol.isEmpty()) {
                LineBreak = line.Eol;
                breakSeen = true;
            }
            Lines.push_back(std::move(line));
        }
    }

    String Render() const {
        String r;
        for (size_t i = 0; i < Lines.size(); ++i) {
            r += Lines[i].Text;
            // A last line without a line end gets one when lines were added after it.
            r += Lines[i].Eol.isEmpty() && i + 1 < Lines.size() ? LineBreak : Lines[i].Eol;
        }
        return r;
    }

    // Tracks whether the scan is inside the named section. A repeated header turns that back on,
    // so keys in a second block of the section are found too, and the first match in file order
    // wins. Keys above the first header are not found by any section name.
    size_t FindKey(const String& Section, const String& Ident) const {
        const String section = Trim(Section), key = Trim(Ident);
        bool inside = false;
        for (size_t i = 0; i < Lines.size(); ++i) {
            if (Lines[i].Kind == TKind::Section)
                inside = Is(Lines[i], section);
            else if (inside && Lines[i].Kind == TKind::Key && Is(Lines[i], key))
                return i;
        }
        return npos;
    }
    // The pointer points into Lines and holds only until Lines next changes.
    const TLine* Key(const String& Section, const String& Ident) const {
        const size_t i = FindKey(Section, Ident);
        return i == npos ? nullptr : &Lines[i];
    }

    // A new key goes after the last line of its section that is not blank, a new section to the end of
    // the file, after a blank line.
    void Write(const String& Section, const String& Ident, const String& Value) {
        // An existing key keeps its place, its line end and the case of its stored name. Its whole
        // text becomes Name=Value, so blanks around '=' on that line are not kept.
        if (const size_t i = FindKey(Section, Ident); i != npos) {
            Lines[i].Value = Value;
            Lines[i].Text = Lines[i].Name + '=' + Value;
            return;
        }
        // Name and text use the trimmed key, matching what ParseLine would read back.
        TLine line{TKind::Key, Trim(Ident), Value, Trim(Ident) + '=' + Value, LineBreak};
        const size_t header = FindSection(Section);
        if (header == npos) {
            // A blank separator line is added only when the file's last line is not already blank.
            if (!Lines.empty() && !Trim(Lines.back().Text).isEmpty())
                Lines.push_back(TLine{TKind::Other, String(), String(), String(), LineBreak});
            Lines.push_back(
                TLine{TKind::Section, Trim(Section), String(), '[' + Trim(Section) + ']', LineBreak});
            Lines.push_back(std::move(line));
            return;
        }
        // The insertion point moves past each non-blank line up to the section's end, so blank
        // lines before the next header stay below the new key. For example, with the header at 0,
        // "a=1" at 1, a blank line at 2 and the next header at 3, the new key goes to 2. Only the
        // first block of a repeated section is used.
        size_t at = header + 1;
        for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
            if (!Trim(Lines[i].Text).isEmpty()) at = i + 1;
        Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    }

    // Removes the section's header and every line up to the next section.
    bool Erase(const String& Section) {
        bool erased = false;
        // FindSection runs again after each erase because a section named twice has several
        // headers; erased becomes true after the first removal.
        for (size_t header; (header = FindSection(Section)) != npos; erased = true)
            Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(header),
                        Lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
        return erased;
    }

    bool DeleteKey(const String& Section, const String& Ident) {
        // Only the first matching key is removed.
        const size_t i = FindKey(Section, Ident);
        if (i == npos) return false;
        Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }

    void Keys(const String& Section, TStringList* Strings) const {
        // A key that appears twice in the section is listed twice.
        FillFromSection(Section, Strings, [](const TLine& l) { return l.Name; });
    }

    void KeyValues(const String& Section, TStringList* Strings) const {
        // Values are trimmed but keep any quotes.
        FillFromSection(Section, Strings, [](const TLine& l) { return l.Name + '=' + Trim(l.Value); });
    }

    void SectionNames(TStringList* Strings) const {
        TStringsUpdate update(*Strings);
        Strings->Clear();
        for (size_t i = 0; i < Lines.size(); ++i)
            if (Lines[i].Kind == TKind::Section && FindSection(Lines[i].Name) == i)
                Strings->Add(Lines[i].Name);
    }

private:
    static TLine ParseLine(const String& Raw) {
        TLine line;
        line.Text = Raw;
        const String t = Trim(Raw);
        // The section test comes first, so "[a=b]" is a header; "[]" gives an empty section name.
        if (t.size() >= 2 && t.startsWith('[') && t.endsWith(']')) {
            line.Kind = TKind::Section;
            line.Name = Trim(t.mid(1, t.size() - 2));
        } else if (const qsizetype eq = t.indexOf('='); eq >= 0 && !t.startsWith(';')) {
            line.Kind = TKind::Key;
            line.Name = Trim(t.left(eq));
            line.Value = Trim(t.mid(eq + 1));
        }
        return line;
    }

    static bool Is(const TLine& Line, const String& Name) {
        // Names match without regard to case.
        return Line.Name.compare(Name, Qt::CaseInsensitive) == 0;
    }

    size_t FindSection(const String& Section) const {
        const String name = Trim(Section);
        for (size_t i = 0; i < Lines.size(); ++i)
            if (Lines[i].Kind == TKind::Section && Is(Lines[i], name)) return i;
        return npos;
    }

    // Answers the index of the next header, or Lines.size() when the section runs to the end of
    // the file.
    size_t SectionEnd(size_t Header) const {
        size_t i = Header + 1;
        while (i < Lines.size() && Lines[i].Kind != TKind::Section)
            ++i;
        return i;
    }

    template <class F> void FillFromSection(const String& Section, TStringList* Strings, F Item) const {
        const String name = Trim(Section);
        TStringsUpdate update(*Strings);
        // The list is cleared first, so a missing section leaves it empty.
        Strings->Clear();
        bool inside = false;
        for (const TLine& l : Lines) {
            if (l.Kind == TKind::Section)
                inside = Is(l, name);
            else if (inside && l.Kind == TKind::Key)
                Strings->Add(Item(l));
        }
    }
};

} // namespace brx

using brx::TIniDocument;

namespace {

// Reads the file into Doc; answers why an existing file could not be read, or "".
String LoadDocument(const String& FileName, TIniDocument& Doc) {
    String text, error;
    // Any result other than Failed parses the text. That text starts empty, so a missing file
    // gives a document with no lines.
    if (brx::ReadTextFile(FileName, text, error, Doc.Encoding) == brx::TTextReadResult::Failed)
        return error.isEmpty() ? String("Read error") : error;
    Doc.Parse(text);
    return String();
}

void SaveDocument(const String& FileName, const TIniDocument& Doc) {
    brx::WriteTextFile(FileName, Doc.Render(), Doc.Encoding);
}

bool HasLineBreak(const String& Text) {
    return Text.contains('\n') || Text.contains('\r');
}

bool HasOuterBlanks(const String& Text) {
    // Compares sizes before and after Trim: " a" has size 2 and trims to 1, so it is refused.
    return Text.size() != Trim(Text).size();
}

// Why the file cannot hold the write as asked, or "".
String WhyNotWritable(const TIniDocument& Doc, const String& Section, const String& Ident,
                      const String& Value) {
    if (Trim(Section).isEmpty()) return "the section name is empty";
    if (HasOuterBlanks(Section)) return "the section name begins or ends with blanks";
    // A "]" inside a section name would end the header early when the file is read again.
    if (HasLineBreak(Section) || Section.contains(']')) return "the section name holds a line break or \"]\"";
    if (Trim(Ident).isEmpty()) return "the key is empty";
    if (HasOuterBlanks(Ident)) return "the key begins or ends with blanks";
    // An '=' in a key would split it when read back, and a line break would make a new line.
    if (HasLineBreak(Ident) || Ident.contains('=')) return "the key holds a line break or \"=\"";
    // A key starting with ';' would read back as a comment. One starting with '[', with a value
    // ending in ']', would make "[k=v]", which reads back as a header.
    if (Ident.startsWith(';') || Ident.startsWith('[')) return "the key begins with \";\" or \"[\"";
    if (HasLineBreak(Value)) return "the value holds a line break";
    const struct {
        const String& text;
        const char* what;
    } parts[] = {{Section, "section name"}, {Ident, "key"}, {Value, "value"}};
    for (const auto& p : parts)
        if (!brx::CanEncodeText(p.text, Doc.Encoding))
            return QStringLiteral("the %1 has characters that the file's encoding, %2, cannot hold")
                .arg(QLatin1String(p.what), brx::EncodingName(Doc.Encoding));
    return String();
}

// Refuses, before anything changes, a write that would change the file's structure (a new line, a key
// cut short, a comment, a header) or that its encoding cannot hold.
void CheckWritable(const String& FileName, const TIniDocument& Doc, const String& Section,
                   const String& Ident, const String& Value) {
    // The exception leaves before any call to Write, so the document is unchanged.
    const String why = WhyNotWritable(Doc, Section, Ident, Value);
    if (!why.isEmpty())
        throw EIniFileException(QStringLiteral("Cannot write key \"%1\" in section [%2] of \"%3\": %4")
                                    .arg(Ident, Section, FileName, why));
}

[[noreturn]] void RaiseUnreadable(const String& FileName, const String& Error) {
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, Error));
}

String Unquoted(const String& Value) {
    // One matching pair of quotes is removed: "'a'" gives a, while "\"a'" and a lone quote
    // character stay as they are.
    if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') && Value.back() == Value.front())
        return Value.mid(1, Value.size() - 2);
    return Value;
}

} // namespace

// --- TCustomIniFile --------------------------------------------------------------------------------------

int TCustomIniFile::ReadInteger(const String& Section, const String& Ident, int Default) const {
    String s = ReadString(Section, Ident, String());
    // "0x1F" becomes "$1F" for StrToIntDef; "0x" alone is not converted because its size is 2.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = '$' + s.mid(2);
    return StrToIntDef(s, Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, int Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) const {
    // Goes through ReadInteger with the default turned into 1 or 0, so a value such as "yes" gives
    // Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const String& Section, const String& Ident, double Default) const {
    const String s = ReadString(Section, Ident, String());
    double v = Default;
    // TryStrToFloat may change v, so a failed parse answers Default explicitly.
    if (!s.isEmpty() && TryStrToFloat(s, v)) return v;
    return Default;
}

bool TCustomIniFile::SectionExists(const String& Section) const {
    // A section that has a header but no keys reads as missing.
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) const {
    TStringList keys;
    ReadSection(Section, &keys);
    // Reads the whole section on each call and looks up the trimmed key.
    return keys.IndexOf(Trim(Ident)) >= 0;
}

// --- TIniFile --------------------------------------------------------------------------------------------

TIniFile::TIniFile(const String& FileName) : TCustomIniFile(FileName) {}
TIniFile::~TIniFile() = default;

TIniDocument TIniFile::Load() const {
    TIniDocument doc;
    // A file that cannot be read gives an empty document, so reads get their defaults.
    if (!LoadDocument(FileName(), doc).isEmpty()) return TIniDocument();
    return doc;
}

TIniDocument TIniFile::LoadForWriting() const {
    TIniDocument doc;
    const String error = LoadDocument(FileName(), doc);
    // Raising here stops any change from being saved over a file that could not be read.
    if (!error.isEmpty()) RaiseUnreadable(FileName(), error);
    return doc;
}

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) const {
    // The file is read anew on every call.
    const TIniDocument doc = Load();
    const TIniDocument::TLine* line = doc.Key(Section, Ident);
    return line ? Unquoted(Trim(line->Value)) : Default;
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    TIniDocument doc = LoadForWriting();
    // The check runs against the encoding of the freshly loaded file.
    CheckWritable(FileName(), doc, Section, Ident, Value);
    doc.Write(Section, Ident, Value);
    SaveDocument(FileName(), doc);
}

void TIniFile::ReadSection(const String& Section, TStringList* Strings) const {
    Load().Keys(Section, Strings);
}

void TIniFile::ReadSections(TStringList* Strings) const {
    Load().SectionNames(Strings);
}

void TIniFile::ReadSectionValues(const String& Section, TStringList* Strings) const {
    Load().KeyValues(Section, Strings);
}

void TIniFile::EraseSection(const String& Section) {
    TIniDocument doc = LoadForWriting();
    // Saved only when something changed, so a missing file is not created.
    if (doc.Erase(Section)) SaveDocument(FileName(), doc);
}

void TIniFile::DeleteKey(const String& Section, const String& Ident) {
    TIniDocument doc = LoadForWriting();
    // Saved only when a key was found and removed.
    if (doc.DeleteKey(Section, Ident)) SaveDocument(FileName(), doc);
}

void TIniFile::UpdateFile() {}

// --- TMemIniFile -----------------------------------------------------------------------------------------

TMemIniFile::TMemIniFile(const String& FileName)
    : TCustomIniFile(FileName), FDocument(std::make_unique<TIniDocument>()) {
    FReadError = LoadDocument(FileName, *FDocument);
    // An empty document also resets Encoding to UTF-8; FReadError is kept for UpdateFile.
    if (!FReadError.isEmpty()) *FDocument = TIniDocument();
}

TMemIniFile::~TMemIniFile() = default;

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) const {
    const TIniDocument::TLine* line = FDocument->Key(Section, Ident);
    // Unlike TIniFile, quotes around a value are kept.
    return line ? Trim(line->Value) : Default;
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    CheckWritable(FileName(), *FDocument, Section, Ident, Value);
    FDocument->Write(Section, Ident, Value);
}

void TMemIniFile::ReadSection(const String& Section, TStringList* Strings) const {
    FDocument->Keys(Section, Strings);
}

void TMemIniFile::ReadSections(TStringList* Strings) const {
    FDocument->SectionNames(Strings);
}

void TMemIniFile::ReadSectionValues(const String& Section, TStringList* Strings) const {
    FDocument->KeyValues(Section, Strings);
}

void TMemIniFile::EraseSection(const String& Section) {
    // Changes the document in memory only; the file changes at UpdateFile.
    FDocument->Erase(Section);
}

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) {
    FDocument->DeleteKey(Section, Ident);
}

void TMemIniFile::UpdateFile() {
    // Raising before the save keeps in-memory changes from overwriting a file that could not be
    // read.
    if (!FReadError.isEmpty()) RaiseUnreadable(FileName(), FReadError);
    SaveDocument(FileName(), *FDocument);
}
