#include "launcher/Startup.h"
#include "framework/BrixImageSource.h"
#include "launcher/FrmGroupMain.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WindowSystem.h"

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

bool BringRunningCopyForward(IWindowSystem& WindowSystem) {
    try {
        unsigned long wnd = WindowSystem.FindWindow(LauncherTitle);
        if (wnd == 0) return false;
        if (WindowSystem.ForceForegroundWindow(wnd)) return true;
        // A copy that does not come forward is hung or busy: ask it to close as the user would, so
        // that its close handler still saves its board, notices and size, and take over.
        WindowSystem.SendCloseRequest(wnd);
    } catch (...) {
    }
    return false;
}

int RunLauncher(IWindowSystem& WindowSystem) {
    Application->SetTitle("BRX");
    if (BringRunningCopyForward(WindowSystem)) return 0;
    Application->Initialize();
    // The main window's frame takes its pictures from the image source as it is made.
    InitImageSource();
    struct TDone {
        ~TDone() { DoneImageSource(); }
    } done;
    Application->SetTitle(LauncherTitle);
    Application->CreateForm<TFrmGroupMain>();
    Application->Run();
    return Application->ExitCode();
}
