#include "framework/BrixMsgDlg.h"
#include "framework/BrixOpenDlg.h"
#include "launcher/CommandLauncher.h"
#include "launcher/FrmGroupMain.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/TextFiles.h"
#include "launcher/Startup.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/os/Folders.h"
#include "common/ErrorDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

enum class TStep { Ok, Fail, Raise };

// A desktop that answers as scripted and writes down what it was asked.
class TScriptedWindowSystem : public IWindowSystem {
public:
    unsigned long Found = 0;
    TStep Find = TStep::Ok, Force = TStep::Ok, Close = TStep::Ok;
    std::string Log;

    String TitleWhileSearching;
    std::function<void()> OnFind;

    unsigned long FindWindow(const String& Title) override {
        Log += "find(" + Title.toStdString() + ")";
        TitleWhileSearching = Application->Title();
        if (OnFind) OnFind();
        if (Find == TStep::Raise) throw Exception("no display");
        return Found;
    }
    bool ForceForegroundWindow(unsigned long Wnd) override {
        Log += " force(" + std::to_string(Wnd) + ")";
        if (Force == TStep::Raise) throw EOSError("refused");
        return Force == TStep::Ok;
    }
    void SendCloseRequest(unsigned long Wnd) override {
        Log += " close(" + std::to_string(Wnd) + ")";
        if (Close == TStep::Raise) throw std::runtime_error("gone");
    }
};

// A lock another copy holds for a number of tries, or for ever (-1).
class TScriptedLock : public IProgramLock {
public:
    int HeldFor = 0;
    int Tries = 0;
    bool TryLock() override {
        ++Tries;
        return HeldFor >= 0 && Tries > HeldFor;
    }
};

// A running copy owns the program's files: this start runs only once it has them, and waits (bounded)
// for a copy asked to close to let go of them.
TEST(Startup, OnlyTheCopyHoldingTheProgramsFilesRuns) {
    struct TCase {
        const char* Name;
        unsigned long Found;
        TStep Force;
        int HeldFor;
        TStartDecision Decision;
        const char* Calls;
        int SleptMs;
    } cases[] = {
        {"nobody runs", 0, TStep::Ok, 0, TStartDecision::Run, "find(BRXGroup)", 0},
        {"a copy comes forward", 77, TStep::Ok, -1, TStartDecision::BroughtForward,
         "find(BRXGroup) force(77)", 0},
        {"a busy copy closes within the wait", 77, TStep::Fail, 30, TStartDecision::Run,
         "find(BRXGroup) force(77) close(77)", 3000},
        {"a copy that never lets go", 77, TStep::Fail, -1, TStartDecision::NotAnswering,
         "find(BRXGroup) force(77) close(77)", 10000},
        // No window yet: the copy holding the files is starting; it is looked for again each second.
        {"a copy without a window", 0, TStep::Ok, -1, TStartDecision::NotAnswering, nullptr, 10000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedWindowSystem ws;
        ws.Found = c.Found;
        ws.Force = c.Force;
        TScriptedLock lock;
        lock.HeldFor = c.HeldFor;
        int slept = 0;
        EXPECT_EQ(DecideStart(ws, lock, [&](int Ms) { slept += Ms; }), c.Decision);
        std::string calls;
        for (int i = 0; !c.Calls && i < 10; ++i)
            calls += "find(BRXGroup)";
        EXPECT_EQ(ws.Log, c.Calls ? c.Calls : calls);
        EXPECT_EQ(slept, c.SleptMs);
    }
    // A copy that shows its window while this start waits is brought forward then.
    TScriptedWindowSystem ws;
    TScriptedLock lock;
    lock.HeldFor = -1;
    int finds = 0;
    ws.OnFind = [&] {
        if (++finds == 3) ws.Found = 5;
    };
    EXPECT_EQ(DecideStart(ws, lock, [](int) {}), TStartDecision::BroughtForward);
    EXPECT_EQ(ws.Log, "find(BRXGroup)find(BRXGroup)find(BRXGroup) force(5)");
}

// After the bounded wait a start goes on waiting for the hung copy it asked to close: when that copy wakes
// it either closes (this start runs) or answers again (this start ends), so one launcher is left either
// way; no second close request is sent.
TEST(Startup, AStartThatGaveUpWaitingTakesOverOnceTheHungCopyWakes) {
    {
        SCOPED_TRACE("the copy wakes and closes as asked");
        TScriptedWindowSystem ws;
        ws.Found = 77;
        ws.Force = TStep::Fail; // still hung while it is looked at
        TScriptedLock lock;
        lock.HeldFor = 250; // 25 seconds
        int slept = 0;
        EXPECT_EQ(AwaitRunningCopy(ws, lock, [&](int Ms) { slept += Ms; }), TStartDecision::Run);
        EXPECT_EQ(slept, 25000);
        EXPECT_EQ(ws.Log.find("close"), std::string::npos) << ws.Log;
    }
    {
        SCOPED_TRACE("the copy wakes and stays");
        TScriptedWindowSystem ws;
        ws.Found = 77;
        ws.Force = TStep::Fail;
        int finds = 0;
        ws.OnFind = [&] {
            if (++finds == 4) ws.Force = TStep::Ok;
        };
        TScriptedLock lock;
        lock.HeldFor = -1;
        EXPECT_EQ(AwaitRunningCopy(ws, lock, [](int) {}), TStartDecision::BroughtForward);
        EXPECT_EQ(finds, 4);
        EXPECT_EQ(ws.Log.find("close"), std::string::npos) << ws.Log;
    }
    {
        SCOPED_TRACE("a bound, for callers that want one");
        TScriptedWindowSystem ws;
        TScriptedLock lock;
        lock.HeldFor = -1;
        EXPECT_EQ(AwaitRunningCopy(
                      ws, lock, [](int) {}, 3000),
                  TStartDecision::NotAnswering);
    }
}

// Two real locks on one file: the second cannot be had until the first lets go.
TEST(Startup, TheProgramFolderLockIsHeldByOneCopy) {
    const std::string base =
        (TempFolder() + "/brx_lock_" + IntToStr(static_cast<int>(::getpid()))).toStdString();
    std::filesystem::create_directories(base);
    SetProgramFolderForTests(QString::fromStdString(base));
    struct TCleanup {
        std::string Base;
        ~TCleanup() {
            SetGroupBoardMaker(nullptr);
            SetProgramFolderForTests("");
            std::filesystem::remove_all(Base);
        }
    } cleanup{base};
    auto first = std::make_unique<TProgramFolderLock>();
    TProgramFolderLock second;
    EXPECT_TRUE(first->TryLock());
    EXPECT_TRUE(std::filesystem::exists(base + "/BRXGroup.lock"));
    EXPECT_FALSE(second.TryLock());
    first.reset();
    EXPECT_TRUE(second.TryLock());
}

TEST(Startup, SingleInstanceDecision) {
    struct TCase {
        const char* Name;
        unsigned long Found;
        TStep Find, Force, Close;
        bool EndsThisCopy;
        const char* Calls;
    } cases[] = {
        {"no running copy", 0, TStep::Ok, TStep::Ok, TStep::Ok, false, "find(BRXGroup)"},
        {"copy brought forward", 77, TStep::Ok, TStep::Ok, TStep::Ok, true, "find(BRXGroup) force(77)"},
        {"copy not brought forward is asked to close", 77, TStep::Ok, TStep::Fail, TStep::Ok, false,
         "find(BRXGroup) force(77) close(77)"},
        {"search fails", 0, TStep::Raise, TStep::Ok, TStep::Ok, false, "find(BRXGroup)"},
        {"bringing forward fails", 77, TStep::Ok, TStep::Raise, TStep::Ok, false, "find(BRXGroup) force(77)"},
        {"close request fails", 77, TStep::Ok, TStep::Fail, TStep::Raise, false,
         "find(BRXGroup) force(77) close(77)"},
    };
    for (const TCase& c : cases) {
        TScriptedWindowSystem ws;
        ws.Found = c.Found;
        ws.Find = c.Find;
        ws.Force = c.Force;
        ws.Close = c.Close;
        EXPECT_EQ(BringRunningCopyForward(ws), c.EndsThisCopy) << c.Name;
        EXPECT_EQ(ws.Log, c.Calls) << c.Name;
    }
}

// The entry runs against the program's one application object: first the start that ends at once, then
// the one that runs the launcher window until it is closed.
TEST(Startup, ACopyBroughtForwardEndsThisStartBeforeAnyWindow) {
    TScriptedWindowSystem ws;
    ws.Found = 77;
    TScriptedLock lock;
    EXPECT_EQ(RunLauncher(ws, lock), 0);
    EXPECT_EQ(ws.Log, "find(BRXGroup) force(77)");
    EXPECT_EQ(lock.Tries, 0);
    // Its own application window must not carry the title it looks for.
    EXPECT_EQ(ws.TitleWhileSearching, "BRX");
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(Startup, WithoutARunningCopyTheLauncherWindowRunsUntilClosed) {
    // The window keeps its files beside the program and in the user's folder: give it places of its own.
    const std::string base =
        (TempFolder() + "/brx_startup_" + IntToStr(static_cast<int>(::getpid()))).toStdString();
    std::filesystem::create_directories(base + "/program");
    SetProgramFolderForTests(QString::fromStdString(base + "/program"));
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    struct TCleanup {
        std::string Base;
        ~TCleanup() {
            SetGroupBoardMaker(nullptr);
            SetProgramFolderForTests("");
            unsetenv("XDG_CONFIG_HOME");
            std::filesystem::remove_all(Base);
        }
    } cleanup{base};
    TScriptedWindowSystem ws;
    bool shown = false, boardMade = false, raised = false;
    TShownDialogs errors;
    ws.OnFind = [&] {
        // Once the loop runs, an error reaches it (shown, and the window stays), then the shown main window
        // is closed as the user would.
        Application->OnIdle = [&](TObject*, bool&) {
            TCustomForm* main = Application->MainForm();
            if (main && main->Visible() && !raised) {
                raised = true;
                throw Exception("ORA-20999: |Eroare de proba|");
            }
            if (main && main->Visible() && !shown) {
                shown = true;
                boardMade = dynamic_cast<TFrmGroupMain*>(main) && static_cast<TFrmGroupMain*>(main)->Board();
                main->Close();
            }
        };
        PostMessage(nullptr, WM_NULL, 0, 0);
    };
    TScriptedLock lock;
    EXPECT_EQ(RunLauncher(ws, lock), 0);
    Application->OnIdle = nullptr;
    EXPECT_EQ(ws.TitleWhileSearching, "BRX");
    ASSERT_EQ(errors.Shown.size(), 1u);
    EXPECT_EQ(errors.Shown[0].Text, "Eroare de proba");
    EXPECT_EQ(errors.Shown[0].Caption, "Eroare");
    EXPECT_FALSE(Application->OnException) << "the handler goes with the launcher";
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boardMade) << "the window carries its ActiveBoard";
    ASSERT_NE(dynamic_cast<TFrmGroupMain*>(Application->MainForm()), nullptr);
    EXPECT_EQ(Application->MainForm()->Caption(), "BRXGroup");
    EXPECT_EQ(Application->Title(), "BRXGroup");
}

// The session ends (SIGTERM) while the open-with chooser is open: the chooser gives up, no warning opens
// after it, and the launcher ends saving its notices and size, as with any other dialog open.
TEST(Startup, ASessionEndWhileTheOpenWithChooserIsOpenEndsTheLauncherSaving) {
    const std::string base =
        (TempFolder() + "/brx_startup_end_" + IntToStr(static_cast<int>(::getpid()))).toStdString();
    const String program = QString::fromStdString(base + "/program");
    std::filesystem::create_directories(base + "/program");
    SetProgramFolderForTests(program);
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    brx::WriteTextFile(program + "/fisa.brxnecunoscut", "document");
    // A launcher window of an earlier run is gone before this one is made under its name.
    if (TCustomForm* earlier = Application->MainForm()) earlier->Free();
    TGuiAccess::ResetApplication();
    struct TCleanup {
        std::string Base;
        ~TCleanup() {
            Application->OnIdle = nullptr;
            if (TCustomForm* main = Application->MainForm()) main->Free();
            TGuiAccess::ResetApplication();
            SetGroupBoardMaker(nullptr);
            SetProgramFolderForTests("");
            unsetenv("XDG_CONFIG_HOME");
            std::filesystem::remove_all(Base);
        }
    } cleanup{base};
    CommandLauncher::ResetLauncherCalls();

    bool clicked = false, chooserShown = false;
    std::vector<std::string> dialogsAfterEnd;
    TTimer watch(nullptr);
    watch.SetInterval(10);
    watch.OnTimer = [&](TObject*) {
        if (TBrixOpenDlg* d = BrixOpenDlg;
            d && d->Visible() && d->FormState().Contains(fsModal) && !chooserShown) {
            chooserShown = true;
            Application->EndSession(); // what SIGTERM does
            return;
        }
        // Anything that opens after the end is noted and closed, so that the test ends either way.
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* f = dynamic_cast<TBrixMsgDlgForm*>(Screen->Forms(i));
                f && f->Visible() && f->FormState().Contains(fsModal) && f->ModalResult() == mrNone) {
                dialogsAfterEnd.push_back(ClearBxLabel(f->CurrentMess).toStdString());
                f->SetModalResult(mrOk);
            }
    };
    TScriptedWindowSystem ws;
    ws.OnFind = [&] {
        Application->OnIdle = [&](TObject*, bool&) {
            auto* main = dynamic_cast<TFrmGroupMain*>(Application->MainForm());
            if (!main || !main->Visible() || clicked) return;
            clicked = true;
            main->Notice->Lines()->Add("scris inainte de sfarsit");
            CommandLauncher::ExecuteCommand(main, "", "fisa.brxnecunoscut", nullptr);
        };
        PostMessage(nullptr, WM_NULL, 0, 0);
    };
    TScriptedLock lock;
    EXPECT_EQ(RunLauncher(ws, lock), 0);
    EXPECT_TRUE(chooserShown);
    EXPECT_EQ(dialogsAfterEnd, std::vector<std::string>());
    String notices, error;
    EXPECT_EQ(brx::ReadTextFile(program + "/BRXNotice.txt", notices, error), brx::TTextReadResult::Ok);
    EXPECT_TRUE(notices.contains("scris inainte de sfarsit")) << notices.toStdString();
    EXPECT_TRUE(std::filesystem::exists(base + "/program/Defaults.Ini"));
}

} // namespace
