#pragma once
// Where the program and the user's files live. Folder names come without a trailing separator.
#include "platform/os/SysUtils.h"

// The running executable's folder.
String ProgramFolder();
// Makes ProgramFolder answer Folder, so tests never write beside the test program; "" restores it.
void SetProgramFolderForTests(const String& Folder);
// The per-user configuration folder (XDG, normally ~/.config); "" when there is none.
String ApplicationDataFolder();
// Where the program keeps the files it writes beside itself: its own folder when that can be written, else
// the per-user data folder (XDG, normally ~/.local/share) + "/" + the program's file name, made when
// missing. "" when neither can be had.
String WritableProgramFolder();
// The folder for temporary files.
String TempFolder();
