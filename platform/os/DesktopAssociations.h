#pragma once
// Which program the desktop opens a kind of file with, from the freedesktop.org databases: the shared
// MIME database's globs give the file's type, the mimeapps.list files (user's first, then the system's)
// and the applications' mimeinfo.cache give its default application, whose desktop entry's Exec line
// names the program. The folders are the XDG ones (XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME,
// XDG_DATA_DIRS), read at every call.
#include "platform/os/SysUtils.h"

#include <vector>

// The MIME type the globs give a file of extension Ext (without the dot), compared without regard to
// case when no glob matches its case; "" when none does.
String MimeTypeForExtension(const String& Ext);
// The desktop entry id ("org.gnome.Evince.desktop") of the default application for MimeType; "" when none.
String DefaultApplicationFor(const String& MimeType);
// The path of the desktop entry file DesktopId; "" when there is none.
String DesktopEntryFile(const String& DesktopId);
// The Exec line of a desktop entry split into its arguments (quoting and escapes undone, field codes
// such as %f and %U left out); empty when the entry has none or is hidden.
std::vector<String> DesktopEntryCommand(const String& DesktopId);
// The full path of an executable program: Name when it holds a "/" and may be executed, else the first
// match in PATH; "" when none.
String FindExecutable(const String& Name);

// The command line registered for opening files of extension Ext, in the form `"program" arguments`:
// the default application's program as a full path in double quotes, followed by the rest of its Exec
// line. "" when the type, the application or its program cannot be found.
String RegisteredOpenCommand(const String& Ext);
