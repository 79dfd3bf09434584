#pragma once
// The window system's plain message box: a text, a caption and a set of MB_* buttons (Forms.h), without
// the framework's markup or pictures. For the few messages shown before the framework's own dialog can be
// trusted to work (the environment cannot be set up).
#include "platform/gui/Forms.h"

#include <functional>

// Shows Text in a modal box titled Caption (the application's title when empty); answers the ID* of the
// button pressed.
int PlainMessageBox(const String& Text, const String& Caption = String(), int Flags = MB_OK);

// Tests answer the box instead of a user: Script gets what would be shown and answers the button pressed;
// nullptr shows real boxes again.
using TPlainMessageBoxScript = std::function<int(const String& Text, const String& Caption, int Flags)>;
void SetPlainMessageBoxForTests(TPlainMessageBoxScript Script);
