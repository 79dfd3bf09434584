#pragma once
// Input made up by the program and delivered as the window system delivers the user's: keys go to the
// focused window through the keyboard hooks, mouse actions to the window under a screen point (or to the
// one that got the press, until the last button is up), through hit testing, WM_SETCURSOR and the mouse
// messages. Tests drive windows with it.
#include "platform/gui/Types.h"

// A key press or release of the virtual key VK with the modifiers held (Shift, Ctrl, Alt); AutoRepeat marks
// a press repeated while the key is held.
void SendKeyInput(Word VK, TShiftState Shift, bool Down, bool AutoRepeat = false);

enum TMouseInputKind { miMove, miDown, miUp, miDblClick };
// A mouse move, press, release or double click (the second press of one) at a screen point.
void SendMouseInput(TMouseInputKind Kind, TPoint ScreenPos, TMouseButton Button = mbLeft,
                    TShiftState Shift = TShiftState());
