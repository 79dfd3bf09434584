/*
 * Implements the framework globals: INI lookups that open a fresh in-memory INI file at every
 * call, the scaling factor with its 1..50 table, the standard font size, the data-folder path, and
 * a growing array of button records. File names are turned to '/' before use. The button list
 * checks every index against MaxIndex before comparing it with the count.
 */
#include "framework/BrixCtrl32Global.h"

#include "platform/gui/Graphics.h"
#include "platform/os/Folders.h"
#include "platform/os/IniFiles.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

String WithSlashes(const String& FileName) {
    String r = FileName;
    return r.replace('\\', '/');
}

// "a.ini" becomes program folder + "/a.ini", while "cfg\a.ini" becomes "cfg/a.ini" and is used as
// it stands.
String ResolveIniPath(const String& FileName) {
    const String name = WithSlashes(FileName);
    return name.contains('/') ? name : ProgramFolder() + '/' + name;
}

} // namespace

// --- INI default values ----------------------------------------------------------------------------------

void ReadDefaultValue(const String& Section, const String& Ident, const String& FileName, String& Value) {
    // The program folder is prefixed even when the name holds a separator, e.g. "sub\x.ini" reads
    // program folder + "/sub/x.ini".
    const TMemIniFile ini(ProgramFolder() + '/' + WithSlashes(FileName));
    Value = ini.ReadString(Section, Ident, String());
}

String ReadValueWithDefault(const String& Section, const String& Ident, const String& Default,
                            const String& FileName) {
    const TMemIniFile ini(ResolveIniPath(FileName));
    return ini.ReadString(Section, Ident, Default);
}

void WriteDefaultValue(const String& Section, const String& Ident, const String& Value,
                       const String& FileName) {
    TMemIniFile ini(ResolveIniPath(FileName));
    ini.WriteString(Section, Ident, Value);
    // The written value lives only in the in-memory copy until UpdateFile; without this call it
    // would be dropped along with ini.
    ini.UpdateFile();
}

// --- screen scaling --------------------------------------------------------------------------------------

double PPIFactor = 1.0;

int PPITable[51] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                    34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};

void SetPPIFactor(double Factor) {
    PPIFactor = Factor;
    // Entry 0 is never touched. With factor 1.5, entry 3 (4.5) rounds to 4 and entry 5 (7.5)
    // rounds to 8.
    for (int i = 1; i <= 50; ++i)
        PPITable[i] = DimPPI(i);
}

int DimPPI(int Size) {
    // nearbyint rounds in the default mode: to nearest, halves to even.
    const long double r =
        std::nearbyint(static_cast<long double>(Size) * static_cast<long double>(PPIFactor));
    // The test is negated so that a NaN product also raises.
    if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
        throw EIntOverflow("Integer overflow");
    return static_cast<int>(r);
}

void PPI_FontSize(TFont* Font) {
    Font->SetSize(8);
}

// --- per-user folder -------------------------------------------------------------------------------------

String ApplicationDataPath;

void SetApplicationDataPath(const String& Path) {
    ApplicationDataPath = Path;
}

// --- button list -----------------------------------------------------------------------------------------

TBrixButtonList::~TBrixButtonList() {
    delete[] FList;
}

void TBrixButtonList::CheckIndex(int Index) {
    if (Index < 0 || Index > MaxIndex) throw ERangeError("Range check error");
}

int TBrixButtonList::Add(TControl* Button, bool Enabled) {
    // Checking FCount against MaxIndex stops the list at 8193 records, which keeps the Word
    // counters in range.
    CheckIndex(FCount);
    // Capacity grows 16 records at a time (0, 16, 32, ...), copying the old records into the new
    // block.
    if (FCount == FCapacity) {
        auto* grown = new TBrixButtonRec[FCapacity + 16];
        for (int i = 0; i < FCount; ++i)
            grown[i] = FList[i];
        delete[] FList;
        FList = grown;
        FCapacity += 16;
    }
    FList[FCount] = TBrixButtonRec{Button, Enabled};
    return FCount++;
}

TControl* TBrixButtonList::GetButton(int Index) const {
    CheckIndex(Index);
    // An index inside 0..8192 but at or past the count answers nullptr.
    return Index < FCount ? FList[Index].Button : nullptr;
}

bool TBrixButtonList::GetEnabled(int Index) const {
    CheckIndex(Index);
    return Index < FCount && FList[Index].Enabled;
}

void TBrixButtonList::SetEnabled(int Index, bool Enabled) {
    CheckIndex(Index);
    if (Index < FCount) FList[Index].Enabled = Enabled;
}
