#pragma once
// Window-system queries on windows of other processes (X11): find a top-level window by its title, bring
// a running copy of ours forward, ask a window to close. Each call opens its own connection to the
// display named by DISPLAY; without an X server every call answers "not found" or false, and none throws.
#include "platform/os/SysUtils.h"

// The top-level window whose title (WM_NAME or _NET_WM_NAME) is exactly Title, mapped or not, searched
// from the top of the stacking order down; windows reparented into a window manager's frame count as
// top-level. 0 when there is none.
unsigned long FindWindow(const String& Title);

// Asks the program that owns Wnd (its application window, see TAppWindow) to restore and activate its
// main form, and waits at most TimeoutMs for the answer. True only when that program reports that its
// main form came forward; false when it says otherwise, does not answer in time, or Wnd does not exist.
bool ForceForegroundWindow(unsigned long Wnd, int TimeoutMs = 2000);

// The main top-level window of process Pid (its _NET_WM_PID): the first client window, from the top of the
// stacking order down, that is shown or minimised, has no owner (WM_TRANSIENT_FOR) and is no tool window
// (_NET_WM_WINDOW_TYPE utility, toolbar, menu, dock, splash...). 0 when there is none.
unsigned long WindowFromProcessID(long long Pid);

// Brings a window of any program forward: restores it when minimised and asks the window manager to
// activate it (_NET_ACTIVE_WINDOW), then waits at most TimeoutMs for it to become the active window.
// True when it did; false without a window manager that reports the active window.
bool ActivateWindow(unsigned long Wnd, int TimeoutMs = 500);

// Sends Wnd the close request a window manager sends (WM_PROTOCOLS / WM_DELETE_WINDOW), so that its
// program closes it as if the user had. False when it could not be delivered.
bool SendCloseRequest(unsigned long Wnd);

// The activation request between two copies. A ClientMessage of this type (format 32) is sent with an
// empty event mask to the target window, so the X server hands it to the client that created that window:
// data[0] the requester's reply window, data[1] a serial. The answer is the same type sent the same way to
// the reply window: data[0] the answering window, data[1] the serial, data[2] 1 when the main form came
// forward, else 0.
inline constexpr const char* ActivateRequestAtomName = "_BRX_ACTIVATE";
