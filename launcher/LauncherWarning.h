#pragma once
// The warning that the command launcher and the picture viewer show when they cannot do what was asked:
// the framework's message dialog (a warning with an OK button). Tests put their own in.
#include "platform/os/SysUtils.h"

#include <functional>

// Shows Text, the message dialog's markup ("#" a line break); text from outside must be escaped first
// (EscapeForWarning).
void LauncherWarning(const String& Text);
// Text shown as it stands inside a warning (file names, commands).
String EscapeForWarning(const String& Text);

using TLauncherWarning = std::function<void(const String& Text)>;
// nullptr restores the message dialog.
void SetLauncherWarning(TLauncherWarning Warning);
