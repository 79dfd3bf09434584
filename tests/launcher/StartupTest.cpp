#include "launcher/FrmGroupMain.h"
#include "launcher/Startup.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/os/Folders.h"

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
    EXPECT_EQ(RunLauncher(ws), 0);
    EXPECT_EQ(ws.Log, "find(BRXGroup) force(77)");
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
            SetProgramFolderForTests("");
            unsetenv("XDG_CONFIG_HOME");
            std::filesystem::remove_all(Base);
        }
    } cleanup{base};
    TScriptedWindowSystem ws;
    bool shown = false;
    ws.OnFind = [&] {
        // Once the loop runs, the shown main window is closed as the user would.
        Application->OnIdle = [&](TObject*, bool&) {
            TCustomForm* main = Application->MainForm();
            if (main && main->Visible() && !shown) {
                shown = true;
                main->Close();
            }
        };
        PostMessage(nullptr, WM_NULL, 0, 0);
    };
    EXPECT_EQ(RunLauncher(ws), 0);
    Application->OnIdle = nullptr;
    EXPECT_EQ(ws.TitleWhileSearching, "BRX");
    EXPECT_TRUE(shown);
    ASSERT_NE(dynamic_cast<TFrmGroupMain*>(Application->MainForm()), nullptr);
    EXPECT_EQ(Application->MainForm()->Caption(), "BRXGroup");
    EXPECT_EQ(Application->Title(), "BRXGroup");
}

} // namespace
