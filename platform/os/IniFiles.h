#pragma once
// INI files: [sections] of key=value lines. Sections and keys match without regard to case and values are
// read with surrounding blanks removed. Other programs share these files, so a write changes only the
// lines written: the other lines (comments and blank lines included), their line ends and the order of
// sections and keys stay as they were; new keys go after the last line of their section, new sections to
// the end of the file; lines written end as the file's first line does. A file is written back in the
// encoding it was read in (see TextFiles.h; a new file is UTF-8), and is replaced through a temporary
// file, so a crash mid-write leaves the old file whole.
//
// A missing file reads as empty. A file that exists but cannot be read also reads as empty, but nothing
// is ever written over it: the write raises EFOpenError instead, so keys it could not read are not lost.
// A file that cannot be written raises EFCreateError.
//
// A write the file cannot hold as asked raises EIniFileException naming the key, before anything changes:
// an empty section name or one with "]", a line break or blanks around it; an empty key or one with "=",
// a line break, blanks around it or a leading ";" or "["; a value with a line break; characters the
// file's encoding lacks (an older file in Windows-1250 holds few letters beyond ASCII).
#include "platform/os/SysUtils.h"

#include <memory>

class TStringList;

// A write that the file cannot hold as asked: a name or value that would change the file's structure,
// or characters the file's encoding lacks. Nothing is written.
BRX_DECLARE_EXCEPTION(EIniFileException, Exception)

namespace brx {
class TIniDocument;
}

class TCustomIniFile {
public:
    explicit TCustomIniFile(const String& FileName) : FFileName(FileName) {}
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;
    virtual ~TCustomIniFile() = default;

    String FileName() const { return FFileName; }

    virtual String ReadString(const String& Section, const String& Ident, const String& Default) const = 0;
    virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
    // Decimal or hexadecimal ("$1F", "0x1F"); Default when missing or not a number.
    int ReadInteger(const String& Section, const String& Ident, int Default) const;
    void WriteInteger(const String& Section, const String& Ident, int Value);
    // Stored as "1" / "0"; any non-zero number reads as true.
    bool ReadBool(const String& Section, const String& Ident, bool Default) const;
    void WriteBool(const String& Section, const String& Ident, bool Value);
    // Default when missing or not a number in the locale's format.
    double ReadFloat(const String& Section, const String& Ident, double Default) const;

    // The key names of a section, in file order.
    virtual void ReadSection(const String& Section, TStringList* Strings) const = 0;
    virtual void ReadSections(TStringList* Strings) const = 0;
    // "key=value" lines of a section.
    virtual void ReadSectionValues(const String& Section, TStringList* Strings) const = 0;
    // True when the section holds at least one key.
    bool SectionExists(const String& Section) const;
    virtual bool ValueExists(const String& Section, const String& Ident) const;
    virtual void EraseSection(const String& Section) = 0;
    virtual void DeleteKey(const String& Section, const String& Ident) = 0;
    virtual void UpdateFile() = 0;

private:
    String FFileName;
};

// Every call reads the file afresh and every change is written at once.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const String& FileName);
    ~TIniFile() override;

    // A value enclosed in a pair of single or double quotes is read without them.
    String ReadString(const String& Section, const String& Ident, const String& Default) const override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    void ReadSection(const String& Section, TStringList* Strings) const override;
    void ReadSections(TStringList* Strings) const override;
    void ReadSectionValues(const String& Section, TStringList* Strings) const override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;
    // Writes are already on disk: nothing to do.
    void UpdateFile() override;

private:
    brx::TIniDocument Load() const;
    brx::TIniDocument LoadForWriting() const;
};

// Reads the whole file once, at construction; changes stay in memory until UpdateFile.
class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(const String& FileName);
    ~TMemIniFile() override;

    String ReadString(const String& Section, const String& Ident, const String& Default) const override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    void ReadSection(const String& Section, TStringList* Strings) const override;
    void ReadSections(TStringList* Strings) const override;
    void ReadSectionValues(const String& Section, TStringList* Strings) const override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;
    // Writes the whole file; raises EFOpenError when the file existed but could not be read at
    // construction, EFCreateError when it cannot be written.
    void UpdateFile() override;

private:
    std::unique_ptr<brx::TIniDocument> FDocument;
    String FReadError; // why an existing file could not be read; empty when it was read or missing
};
