#include "platform/os/IniFiles.h"

#include "platform/os/StringList.h"
#include "platform/os/TextFiles.h"

#include <vector>

namespace brx {

// The parsed file. Every line read is written back as it stood unless it was changed (comments, blank
// lines, text without "=" included), so a rewrite changes only what was written.
class TIniDocument {
public:
    struct TLine {
        bool IsKey = false;
        String Key;   // trimmed
        String Value; // as written; readers trim it
        String Raw;   // the line as read; empty for a line written since
    };
    struct TSection {
        String Name;
        String Raw; // the header line as read
        std::vector<TLine> Lines;
    };

    std::vector<String> Preamble; // lines before the first section
    std::vector<TSection> Sections;

    void Parse(const String& Text) {
        TSection* current = nullptr;
        TStringList lines;
        lines.SetText(Text);
        for (int i = 0; i < lines.Count(); ++i) {
            const String raw = lines.Strings(i);
            const String t = Trim(raw);
            if (t.size() >= 2 && t.startsWith('[') && t.endsWith(']')) {
                const String name = Trim(t.mid(1, t.size() - 2));
                current = Find(name);
                if (!current) {
                    Sections.push_back(TSection{name, raw, {}});
                    current = &Sections.back();
                }
                continue;
            }
            TLine line;
            line.Raw = raw;
            const qsizetype eq = t.indexOf('=');
            if (!t.startsWith(';') && eq >= 0) {
                line.IsKey = true;
                line.Key = Trim(t.left(eq));
                line.Value = Trim(t.mid(eq + 1));
            }
            if (current)
                current->Lines.push_back(line);
            else
                Preamble.push_back(raw);
        }
        // The blank line that ends each section is the writer's own separator.
        while (!Preamble.empty() && Trim(Preamble.back()).isEmpty())
            Preamble.pop_back();
        for (TSection& s : Sections)
            while (!s.Lines.empty() && !s.Lines.back().IsKey && Trim(s.Lines.back().Raw).isEmpty())
                s.Lines.pop_back();
    }

    String Render() const {
        String r;
        for (const String& line : Preamble)
            r += line + '\n';
        if (!Preamble.empty()) r += '\n';
        for (const TSection& s : Sections) {
            r += (s.Raw.isEmpty() ? '[' + s.Name + ']' : s.Raw) + '\n';
            for (const TLine& line : s.Lines)
                r += (line.Raw.isEmpty() ? line.Key + '=' + line.Value : line.Raw) + '\n';
            r += '\n';
        }
        return r;
    }

    TSection* Find(const String& Section) {
        const String name = Trim(Section);
        for (TSection& s : Sections)
            if (s.Name.compare(name, Qt::CaseInsensitive) == 0) return &s;
        return nullptr;
    }
    const TSection* Find(const String& Section) const {
        return const_cast<TIniDocument*>(this)->Find(Section);
    }

    static TLine* FindKey(TSection* Section, const String& Ident) {
        if (!Section) return nullptr;
        const String key = Trim(Ident);
        for (TLine& line : Section->Lines)
            if (line.IsKey && line.Key.compare(key, Qt::CaseInsensitive) == 0) return &line;
        return nullptr;
    }
    const TLine* FindKey(const String& Section, const String& Ident) const {
        return FindKey(const_cast<TIniDocument*>(this)->Find(Section), Ident);
    }

    void Write(const String& Section, const String& Ident, const String& Value) {
        TSection* s = Find(Section);
        if (!s) {
            Sections.push_back(TSection{Trim(Section), String(), {}});
            s = &Sections.back();
        }
        if (TLine* line = FindKey(s, Ident)) {
            line->Value = Value;
            line->Raw.clear();
            return;
        }
        s->Lines.push_back(TLine{true, Trim(Ident), Value, String()});
    }

    bool Erase(const String& Section) {
        const TSection* s = Find(Section);
        if (!s) return false;
        Sections.erase(Sections.begin() + (s - Sections.data()));
        return true;
    }

    bool DeleteKey(const String& Section, const String& Ident) {
        TSection* s = Find(Section);
        const TLine* line = FindKey(s, Ident);
        if (!line) return false;
        s->Lines.erase(s->Lines.begin() + (line - s->Lines.data()));
        return true;
    }

    void Keys(const String& Section, TStringList* Strings) const {
        Strings->BeginUpdate();
        Strings->Clear();
        if (const TSection* s = Find(Section))
            for (const TLine& line : s->Lines)
                if (line.IsKey) Strings->Add(line.Key);
        Strings->EndUpdate();
    }

    void SectionNames(TStringList* Strings) const {
        Strings->BeginUpdate();
        Strings->Clear();
        for (const TSection& s : Sections)
            Strings->Add(s.Name);
        Strings->EndUpdate();
    }

    void KeyValues(const String& Section, TStringList* Strings) const {
        Strings->BeginUpdate();
        Strings->Clear();
        if (const TSection* s = Find(Section))
            for (const TLine& line : s->Lines)
                if (line.IsKey) Strings->Add(line.Key + '=' + Trim(line.Value));
        Strings->EndUpdate();
    }
};

} // namespace brx

using brx::TIniDocument;

namespace {

// Reads the file into Doc; answers why an existing file could not be read, or "".
String LoadDocument(const String& FileName, TIniDocument& Doc) {
    String text, error;
    if (brx::ReadTextFile(FileName, text, error) == brx::TTextReadResult::Failed)
        return error.isEmpty() ? String("Read error") : error;
    Doc.Parse(text);
    return String();
}

[[noreturn]] void RaiseUnreadable(const String& FileName, const String& Error) {
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, Error));
}

String Unquoted(const String& Value) {
    if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') && Value.back() == Value.front())
        return Value.mid(1, Value.size() - 2);
    return Value;
}

} // namespace

// --- TCustomIniFile --------------------------------------------------------------------------------------

int TCustomIniFile::ReadInteger(const String& Section, const String& Ident, int Default) const {
    String s = ReadString(Section, Ident, String());
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = '$' + s.mid(2);
    return StrToIntDef(s, Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, int Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const String& Section, const String& Ident, double Default) const {
    const String s = ReadString(Section, Ident, String());
    double v = Default;
    if (!s.isEmpty() && TryStrToFloat(s, v)) return v;
    return Default;
}

bool TCustomIniFile::SectionExists(const String& Section) const {
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) const {
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.IndexOf(Trim(Ident)) >= 0;
}

// --- TIniFile --------------------------------------------------------------------------------------------

TIniFile::TIniFile(const String& FileName) : TCustomIniFile(FileName) {}
TIniFile::~TIniFile() = default;

TIniDocument TIniFile::Load() const {
    TIniDocument doc;
    if (!LoadDocument(FileName(), doc).isEmpty()) return TIniDocument();
    return doc;
}

TIniDocument TIniFile::LoadForWriting() const {
    TIniDocument doc;
    const String error = LoadDocument(FileName(), doc);
    if (!error.isEmpty()) RaiseUnreadable(FileName(), error);
    return doc;
}

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) const {
    const TIniDocument doc = Load();
    const TIniDocument::TLine* line = doc.FindKey(Section, Ident);
    return line ? Unquoted(Trim(line->Value)) : Default;
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    TIniDocument doc = LoadForWriting();
    doc.Write(Section, Ident, Value);
    brx::WriteTextFile(FileName(), doc.Render());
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
    if (doc.Erase(Section)) brx::WriteTextFile(FileName(), doc.Render());
}

void TIniFile::DeleteKey(const String& Section, const String& Ident) {
    TIniDocument doc = LoadForWriting();
    if (doc.DeleteKey(Section, Ident)) brx::WriteTextFile(FileName(), doc.Render());
}

void TIniFile::UpdateFile() {}

// --- TMemIniFile -----------------------------------------------------------------------------------------

TMemIniFile::TMemIniFile(const String& FileName)
    : TCustomIniFile(FileName), FDocument(std::make_unique<TIniDocument>()) {
    FReadError = LoadDocument(FileName, *FDocument);
    if (!FReadError.isEmpty()) *FDocument = TIniDocument();
}

TMemIniFile::~TMemIniFile() = default;

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) const {
    const TIniDocument::TLine* line = FDocument->FindKey(Section, Ident);
    return line ? Trim(line->Value) : Default;
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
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
    FDocument->Erase(Section);
}

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) {
    FDocument->DeleteKey(Section, Ident);
}

void TMemIniFile::UpdateFile() {
    if (!FReadError.isEmpty()) RaiseUnreadable(FileName(), FReadError);
    brx::WriteTextFile(FileName(), FDocument->Render());
}
