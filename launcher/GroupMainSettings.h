#pragma once
// The launcher window's settings outside the window: the per-user application-data folder it publishes
// for the framework, and the sizes it keeps in [BRXGROUP] of "Defaults.Ini".
#include "platform/os/Folders.h"

// Makes UserFolder + "/Dravolisk/" (one folder, its parent must exist) and publishes it through
// SetApplicationDataPath. False, with nothing published, when UserFolder is empty or relative or the
// folder cannot be made; the window then shows "Cannot configure environment!" and runs on.
bool ConfigureApplicationDataPath(const String& UserFolder = ApplicationDataFolder());

// The window's width and height and the notice panel's height, in pixels.
struct TGroupWindowSizes {
    int Width = 0;
    int Height = 0;
    int MemoHeight = 0;
    friend bool operator==(const TGroupWindowSizes&, const TGroupWindowSizes&) = default;
};

// Reads "Width", "Height" and "MemoHeight" in this order, each defaulting to its Current value. A value
// that is not an integer stops the reading: it and the keys after it keep their Current values. Width and
// height are then kept within Minimum and the screen (Minimum wins on a smaller screen); the notice
// panel's height is the window's to fit to its splitter.
TGroupWindowSizes ReadGroupWindowSizes(const TGroupWindowSizes& Current, int ScreenWidth, int ScreenHeight,
                                       const TGroupWindowSizes& Minimum);
// Writes the three sizes as decimal numbers; raises as WriteDefaultValue does.
void WriteGroupWindowSizes(const TGroupWindowSizes& Sizes);

// Removes what saves killed half way left of the launcher's files: in the program folder (the boards,
// the notices, "Defaults.Ini", "Design.ini", "MyColors.dat"), and in the per-user folder the settings
// store's files unchanged for a minute (other programs of the suite save there too). Run once this copy
// owns the program's files. Answers how many went.
int RemoveStaleLauncherSaves(const String& ProgramFolder, const String& UserFolder);
