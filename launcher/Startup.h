#pragma once
// The program's start-up: one launcher per desktop. A second start brings the running copy forward and
// ends; a copy that cannot be brought forward is asked to close and the new one takes over.
#include "platform/os/SysUtils.h"

// The window-system calls the single-instance rule needs.
class IWindowSystem {
public:
    virtual ~IWindowSystem() = default;
    // The top-level window titled exactly Title; 0 when there is none.
    virtual unsigned long FindWindow(const String& Title) = 0;
    // Brings Wnd's program to the front; true when it came.
    virtual bool ForceForegroundWindow(unsigned long Wnd) = 0;
    // Asks Wnd to close as the user would, so that its program saves what it has.
    virtual void SendCloseRequest(unsigned long Wnd) = 0;
};

// The desktop's own window system.
class TX11WindowSystem : public IWindowSystem {
public:
    unsigned long FindWindow(const String& Title) override;
    bool ForceForegroundWindow(unsigned long Wnd) override;
    void SendCloseRequest(unsigned long Wnd) override;
};

// The application title of the running launcher, by which a later start finds it.
extern const String LauncherTitle;

// The single-instance test: true when a running copy was found and brought to the front, so that this
// one must end. Any error raised in it is swallowed and counts as "no running copy".
bool BringRunningCopyForward(IWindowSystem& WindowSystem);

// The program's entry: the application title "BRX" while another copy is looked for (so that this one's
// own application window is not taken for it), the single-instance test, then the application with the
// title "BRXGroup", the main window and the message loop. Answers the program's exit code.
int RunLauncher(IWindowSystem& WindowSystem);
