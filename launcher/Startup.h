#pragma once
// The program's start-up: one launcher per desktop. A second start brings the running copy forward and
// ends; a copy that cannot be brought forward is asked to close and the new one takes over.
#include "platform/os/SysUtils.h"

#include <functional>
#include <memory>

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

// The lock on the program folder's files, held by the copy that runs; tests stand in for it.
class IProgramLock {
public:
    virtual ~IProgramLock() = default;
    // Takes the lock without waiting; false while another copy holds it.
    virtual bool TryLock() = 0;
};

// The lock file beside the program (or, when its folder is read-only, in the user's runtime folder).
class TProgramFolderLock : public IProgramLock {
public:
    TProgramFolderLock();
    ~TProgramFolderLock() override;
    bool TryLock() override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// The application title of the running launcher, by which a later start finds it.
extern const String LauncherTitle;

enum class TStartDecision { Run, BroughtForward, NotAnswering };

// Which copy runs. A running copy that comes forward ends this start; one that does not is asked to close,
// and this start waits (at most WaitMs) for it to let go of the program's files, which only one copy may
// own at a time (two copies would write over each other's notices and boards). Sleep waits that many
// milliseconds.
TStartDecision DecideStart(IWindowSystem& WindowSystem, IProgramLock& Lock,
                           const std::function<void(int Ms)>& Sleep, int WaitMs = 10000);

// After DecideStart gave up: waits, without a bound (MaxMs -1), for the copy asked to close to let go of
// the program's files, and looks each second for a copy that answers again (brought forward: this start
// ends). So whenever the hung copy wakes, one launcher runs: it closes as asked and this start takes
// over, or it stays and this start ends. No further close request is sent.
TStartDecision AwaitRunningCopy(IWindowSystem& WindowSystem, IProgramLock& Lock,
                                const std::function<void(int Ms)>& Sleep, int MaxMs = -1);

// The single-instance test: true when a running copy was found and brought to the front, so that this
// one must end; one found that does not come forward is asked to close. Any error raised in it is
// swallowed and counts as "no running copy". Found tells whether a copy's window was found.
bool BringRunningCopyForward(IWindowSystem& WindowSystem, bool* Found = nullptr);

// The program's entry: the application title "BRX" while another copy is looked for (so that this one's
// own application window is not taken for it), the single-instance test, then the application with the
// title "BRXGroup", the main window and the message loop. Answers the program's exit code.
// A running copy that does not answer is told to the user; this start then waits for it (AwaitRunningCopy)
// without a window of its own.
int RunLauncher(IWindowSystem& WindowSystem, IProgramLock& Lock);
