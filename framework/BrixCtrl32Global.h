#pragma once
// Framework globals: small settings in INI files beside the program, the screen-scaling factor and its
// table, the standard font size, the per-user data folder, and the list of a form's buttons.
#include "platform/os/SysUtils.h"

class TControl;
class TFont;

// The INI routines open the file afresh at every call, so a value written is seen by the next read.
// A missing or unreadable file reads as empty. '\' in a file name counts as a folder separator.

// Reads program folder + "/" + FileName, whatever FileName holds ("" when the file, section or key is
// missing).
void ReadDefaultValue(const String& Section, const String& Ident, const String& FileName, String& Value);
// A FileName without a separator lies in the program folder; one with a separator is used as it stands.
String ReadValueWithDefault(const String& Section, const String& Ident, const String& Default,
                            const String& FileName);
// Resolves FileName as ReadValueWithDefault does and saves the file at once, through a temporary file
// renamed into place; the file keeps its encoding, line ends and other lines (other programs share it).
// Raises, writing nothing, EIniFileException when the file cannot hold the section, key or value as they
// stand (see IniFiles.h), EFOpenError when the file exists but cannot be read; EFCreateError when it cannot
// be written.
void WriteDefaultValue(const String& Section, const String& Ident, const String& Value,
                       const String& FileName);

// The main window's pixels per inch / 96; 1.0 until the main window sets it.
extern double PPIFactor;
// Entries 1..50 hold DimPPI(i) (i itself until the factor is set); entry 0 is unused.
extern int PPITable[51];
// Sets PPIFactor and refills PPITable from it.
void SetPPIFactor(double Factor);
// Size x PPIFactor rounded to the nearest integer, ties to even; EIntOverflow when it does not fit 32 bits.
int DimPPI(int Size);
// The framework's standard text size: 8 points.
void PPI_FontSize(TFont* Font);

// The per-user application-data folder ("" until the launcher publishes it), with its trailing separator.
extern String ApplicationDataPath;
void SetApplicationDataPath(const String& Path);

// A form's buttons, each with a remembered enabled state. The list does not own the buttons.
// Indexes run from 0 to Count-1; an index past the count answers nil/False and is ignored by SetEnabled,
// while a negative one or one above 8192 (the list holds at most 8193) raises ERangeError.
class TBrixButtonList {
public:
    TBrixButtonList() = default;
    TBrixButtonList(const TBrixButtonList&) = delete;
    TBrixButtonList& operator=(const TBrixButtonList&) = delete;
    ~TBrixButtonList();

    // Answers the new index.
    int Add(TControl* Button, bool Enabled);
    TControl* GetButton(int Index) const;
    bool GetEnabled(int Index) const;
    void SetEnabled(int Index, bool Enabled);
    int Count() const { return FCount; }

    static constexpr int MaxIndex = 8192;

private:
    struct TBrixButtonRec {
        TControl* Button;
        bool Enabled;
    };
    TBrixButtonRec* FList = nullptr;
    Word FCount = 0;
    Word FCapacity = 0;

    static void CheckIndex(int Index);
};
