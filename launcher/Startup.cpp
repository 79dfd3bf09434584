#include "launcher/Startup.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixErrorHandler.h"
#include "framework/BrixImageSource.h"
#include "launcher/ABO_Obj.h"
#include "launcher/FrmGroupMain.h"
#include "launcher/GroupMainSettings.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PlainMessageBox.h"
#include "platform/gui/WindowSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/InstanceLock.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

const String LauncherTitle = String("BRXGroup");

unsigned long TX11WindowSystem::FindWindow(const String& Title) {
    return ::FindWindow(Title);
}

bool TX11WindowSystem::ForceForegroundWindow(unsigned long Wnd) {
    return ::ForceForegroundWindow(Wnd);
}

void TX11WindowSystem::SendCloseRequest(unsigned long Wnd) {
    ::SendCloseRequest(Wnd);
}

struct TProgramFolderLock::TImpl {
    TInstanceLock Lock;
    String FileName;
};

TProgramFolderLock::TProgramFolderLock() : FImpl(std::make_unique<TImpl>()) {}
TProgramFolderLock::~TProgramFolderLock() = default;

bool TProgramFolderLock::TryLock() {
    if (FImpl->FileName.isEmpty()) FImpl->FileName = InstanceLockFile(ProgramFolder(), LauncherTitle);
    return FImpl->Lock.TryLock(FImpl->FileName);
}

bool BringRunningCopyForward(IWindowSystem& WindowSystem, bool* Found) {
    if (Found) *Found = false;
    try {
        unsigned long wnd = WindowSystem.FindWindow(LauncherTitle);
        if (wnd == 0) return false;
        if (Found) *Found = true;
        if (WindowSystem.ForceForegroundWindow(wnd)) return true;
        // A copy that does not come forward is hung or busy: ask it to close as the user would, so
        // that its close handler still saves its board, notices and size, and take over once it is gone.
        WindowSystem.SendCloseRequest(wnd);
    } catch (...) {
    }
    return false;
}

TStartDecision DecideStart(IWindowSystem& WindowSystem, IProgramLock& Lock,
                           const std::function<void(int Ms)>& Sleep, int WaitMs) {
    // A copy found and asked to close is waited for; without one found, a copy that holds the files but
    // has no window yet (it is starting) is looked for again now and then.
    bool found = false;
    const auto lookForCopy = [&] { return BringRunningCopyForward(WindowSystem, &found); };
    if (lookForCopy()) return TStartDecision::BroughtForward;
    constexpr int step = 100, lookAgain = 1000;
    for (int waited = 0;; waited += step) {
        if (Lock.TryLock()) return TStartDecision::Run;
        if (waited >= WaitMs) return TStartDecision::NotAnswering;
        if (!found && waited > 0 && waited % lookAgain == 0 && lookForCopy())
            return TStartDecision::BroughtForward;
        Sleep(step);
    }
}

TStartDecision AwaitRunningCopy(IWindowSystem& WindowSystem, IProgramLock& Lock,
                                const std::function<void(int Ms)>& Sleep, int MaxMs) {
    constexpr int step = 100, lookAgain = 1000;
    for (int waited = 0;; waited += step) {
        if (Lock.TryLock()) return TStartDecision::Run;
        if (MaxMs >= 0 && waited >= MaxMs) return TStartDecision::NotAnswering;
        if (waited % lookAgain == 0 && waited > 0) {
            try {
                const unsigned long wnd = WindowSystem.FindWindow(LauncherTitle);
                if (wnd != 0 && WindowSystem.ForceForegroundWindow(wnd))
                    return TStartDecision::BroughtForward;
            } catch (...) {
            }
        }
        Sleep(step);
    }
}

int RunLauncher(IWindowSystem& WindowSystem, IProgramLock& Lock) {
    Application->SetTitle("BRX");
    const auto sleep = [](int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); };
    TStartDecision decision = DecideStart(WindowSystem, Lock, sleep);
    if (decision == TStartDecision::NotAnswering) {
        // The copy was asked to close and will, once it runs again: giving up now would leave no launcher
        // at all then. This start waits for it instead, and takes over.
        PlainMessageBox("BRXGroup is already running but does not answer, so it cannot be brought forward. "
                        "It has been asked to close.\n"
                        "BRXGroup opens here as soon as it has closed; if it stays hung, end it.",
                        String(), MB_OK | MB_ICONHAND);
        decision = AwaitRunningCopy(WindowSystem, Lock, sleep);
    }
    if (decision != TStartDecision::Run) return 0;
    Application->Initialize();
    // Saves of an earlier copy killed half way leave their temporary files; this copy owns the files now.
    const String userFolder = ApplicationDataFolder();
    RemoveStaleLauncherSaves(ProgramFolder(), userFolder.startsWith(PathDelim)
                                                  ? IncludeTrailingPathDelimiter(userFolder) + "Dravolisk"
                                                  : String());
    // The main window's frame takes its pictures from the image source as it is made.
    InitImageSource();
    // An error that reaches the message loop is shown in the framework's dialog and the program goes on.
    InstallBrixGlobalException();
    struct TDone {
        ~TDone() {
            RemoveBrixGlobalException();
            DoneImageSource();
        }
    } done;
    Application->SetTitle(LauncherTitle);
    // Nothing in the launcher itself turns touch-screen mode on; trials and the monkey test do it here.
    if (const char* touch = std::getenv("BRX_TOUCH_SCREEN")) TouchScreenMode = std::string(touch) == "1";
    SetGroupBoardMaker(MakeActiveBoard);
    Application->CreateForm<TFrmGroupMain>();
    Application->Run();
    return Application->ExitCode();
}
