/*
 * Keeps the launcher's settings outside its window. It publishes the per-user data folder, reads
 * and writes the window sizes under [BRXGROUP] of "Defaults.Ini" through the framework's defaults
 * store, and clears leftovers of interrupted saves from the program and per-user folders.
 */
#include "launcher/GroupMainSettings.h"

#include "framework/BrixCtrl32Global.h"
#include "framework/BrixMsgHolder.h"
#include "platform/os/TextFiles.h"

#include <algorithm>

namespace {

const char* const kSection = "BRXGROUP";
const char* const kIniName = "Defaults.Ini";

} // namespace

bool ConfigureApplicationDataPath(const String& UserFolder) {
    // An empty answer would make a folder relative to wherever the program was started.
    if (UserFolder.isEmpty() || !UserFolder.startsWith(PathDelim)) return false;
    // Only the last folder is made: CreateDir fails when UserFolder itself is missing, and then
    // nothing is published.
    const String path = IncludeTrailingPathDelimiter(UserFolder) + "Dravolisk/";
    if (!DirectoryExists(path) && !CreateDir(ExcludeTrailingPathDelimiter(path))) return false;
    SetApplicationDataPath(path);
    MsgHolderTrace("BRX Application Data Path= ", EscapeBxLabel(path));
    return true;
}

TGroupWindowSizes ReadGroupWindowSizes(const TGroupWindowSizes& Current, int ScreenWidth, int ScreenHeight,
                                       const TGroupWindowSizes& Minimum) {
    // Member pointers let one loop read the three keys in order, each defaulting to its current
    // value written as a decimal number.
    static const struct {
        const char* Key;
        int TGroupWindowSizes::*Size;
    } keys[] = {{"Width", &TGroupWindowSizes::Width},
                {"Height", &TGroupWindowSizes::Height},
                {"MemoHeight", &TGroupWindowSizes::MemoHeight}};
    TGroupWindowSizes r = Current;
    for (const auto& k : keys) {
        int value = 0;
        // break, not continue: the first non-integer leaves that key and every later one at
        // Current.
        if (!TryStrToInt(ReadValueWithDefault(kSection, k.Key, IntToStr(r.*k.Size), kIniName), value)) break;
        r.*k.Size = value;
    }
    // Cut to the screen first, then raised to Minimum, so Minimum wins. Example: width 3000 on a
    // 1920 screen gives 1920, and on a 400 screen with Minimum 500 it gives 500. MemoHeight is
    // left as read.
    r.Width = std::max(Minimum.Width, std::min(r.Width, ScreenWidth));
    r.Height = std::max(Minimum.Height, std::min(r.Height, ScreenHeight));
    return r;
}

void WriteGroupWindowSizes(const TGroupWindowSizes& Sizes) {
    WriteDefaultValue(kSection, "Width", IntToStr(Sizes.Width), kIniName);
    WriteDefaultValue(kSection, "Height", IntToStr(Sizes.Height), kIniName);
    WriteDefaultValue(kSection, "MemoHeight", IntToStr(Sizes.MemoHeight), kIniName);
}

int RemoveStaleLauncherSaves(const String& ProgramFolder, const String& UserFolder) {
    int removed =
        brx::RemoveStaleSaveFiles(ProgramFolder, {"*.ABO", "*.ABO_", "BRXNotice.txt", "BRXNotice.journal",
                                                  "Defaults.Ini", "Design.ini", "MyColors.dat"});
    // Without a user folder only the program folder is swept; the result counts the files removed
    // in both.
    if (!UserFolder.isEmpty()) removed += brx::RemoveStaleSaveFiles(UserFolder, {"*"}, 60);
    return removed;
}
