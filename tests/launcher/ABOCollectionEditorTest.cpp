// The launcher window's board with the collection editor the program gives it: rows visited select their
// buttons, and what the editor gives back (by OK, or by "Aplica" and then cancelling) is saved when the
// window closes and is there at the next start.
#include "dataui/BrixABOEditFrm.h"
#include "launcher/ABO_Obj.h"
#include "launcher/FrmGroupMain.h"

#include "framework/BrixButtons.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixMsgDlg.h"
#include "common/TestInput.h"
#include "platform/db/DBClient.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PlainMessageBox.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/os/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Frees a component through its own Free, so a unique_ptr can own a form.
struct TFree {
    void operator()(TComponent* c) const { c->Free(); }
};
using TWndPtr = std::unique_ptr<TFrmGroupMain, TFree>;
using TStep = std::function<void(TBrixABOEditFrm*)>;

// Clicks the control's centre, so the click lands on it whatever its size.
void ClickButton(TWinControl* B) {
    ::Click(B, TPoint(B->Width() / 2, B->Height() / 2));
}

// Runs Steps on the editor, one per turn of its modal loop, each after the one before has returned; a
// message dialog is answered with its button Answer.
class TEditorScript {
public:
    // The 10 ms timer acts on the modal forms while the test is still inside the right click that
    // opened the editor, whose Execute has not yet returned.
    TEditorScript(std::vector<TStep> Steps, const char* Answer) : FSteps(std::move(Steps)), FAnswer(Answer) {
        FTimer.SetInterval(10);
        FTimer.OnTimer = [this](TObject*) {
            // A tick that comes while a step is still running, for instance from a nested message
            // loop, does nothing, so steps never overlap.
            if (FInStep) return;
            // A visible modal message dialog is answered before any step. If it has no component
            // named Answer, the tick does nothing and the step waits.
            if (auto* dlg = Modal<TBrixMsgDlgForm>()) {
                if (auto* b = dynamic_cast<TWinControl*>(dlg->FindComponent(QLatin1String(FAnswer))))
                    ClickButton(b);
                return;
            }
            auto* f = Modal<TBrixABOEditFrm>();
            // Once every step has run, or while the editor is not the visible modal form, ticks do
            // nothing.
            if (!f || Next >= FSteps.size()) return;
            FInStep = true;
            // Next++ is evaluated before the step is called, so a step counts as taken even if it
            // throws.
            FSteps[Next++](f);
            FInStep = false;
        };
    }
    // Public so the test can check afterwards how many steps ran.
    std::size_t Next = 0;

private:
    // Returns the first screen form of type T that is both visible and modal, or nullptr.
    template <class T> static T* Modal() {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* f = dynamic_cast<T*>(Screen->Forms(i)))
                if (f->Visible() && f->FormState().Contains(fsModal)) return f;
        return nullptr;
    }
    std::vector<TStep> FSteps;
    const char* FAnswer;
    bool FInStep = false;
    // The timer is a member, so it is destroyed together with the script.
    TTimer FTimer{nullptr};
};

// Each test gets its own program and config folders, fixed screen metrics, and hooks that answer
// the menus and message boxes, so nothing waits for a user.
class ABOCollectionEditor : public ::testing::Test {
protected:
    String Base, Folder;
    std::vector<std::string> Errors;
    const char* Pick = nullptr;

    // The process id plus a per-process serial give each test a separate folder, so parallel
    // processes or repeated tests never share board files.
    void SetUp() override {
        static int serial = 0;
        InitImageSource();
        Base = TempFolder() + "/brx_abocoll_" + IntToStr(static_cast<int>(::getpid())) + "_" +
               IntToStr(++serial);
        Folder = Base + "/program";
        std::filesystem::create_directories((Base + "/config").toStdString());
        std::filesystem::create_directories(Folder.toStdString());
        SetProgramFolderForTests(Folder);
        // The window's settings go under Base rather than the user's real config folder, and
        // TearDown deletes them with Base.
        setenv("XDG_CONFIG_HOME", (Base + "/config").toUtf8().constData(), 1);
        TBrixMainWndScreen screen;
        screen.Width = 1600;
        screen.PixelsPerInch = 96;
        screen.WorkArea = TRect(0, 0, 1600, 1000);
        // A fixed 1600 by 1000 screen at 96 dpi keeps the window's layout, and so the click points
        // below, the same on every machine.
        SetBrixMainWndScreen(&screen);
        // Plain message boxes answer OK at once instead of blocking.
        SetPlainMessageBoxForTests([](const String&, const String&, int) { return IDOK; });
        // Exceptions that reach the application are collected for the final check instead of being
        // shown.
        Application->OnException = [this](TObject*, Exception& E) {
            Errors.push_back(E.Message().toStdString());
        };
        // No menu is shown: the stub returns the item captioned Pick, or nothing, as if the user
        // had chosen it.
        SetPopupMenuForTests(
            [this](TPopupMenu* M, TPoint) -> TMenuItem* { return Pick ? M->Items()->Find(Pick) : nullptr; });
        SetGroupBoardMaker(MakeActiveBoard);
        // As the program sets it.
        SetBoardCollectionEditor([](IBrixBoardCollection* Board, const String& FileName) {
            // The edit counts as accepted only when the editor closes with mrOk.
            return TBrixABOEditFrm::Execute(Board, FileName) == mrOk;
        });
    }
    // Undoes each hook SetUp installed, so later tests see the defaults, then deletes the test's
    // folders.
    void TearDown() override {
        SetBoardCollectionEditor(nullptr);
        SetGroupBoardMaker(nullptr);
        SetPopupMenuForTests(nullptr);
        Application->OnException = nullptr;
        SetPlainMessageBoxForTests(nullptr);
        SetBrixMainWndScreen(nullptr);
        SetApplicationDataPath(String());
        SetProgramFolderForTests("");
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(Base.toStdString());
    }

    static TWndPtr Shown() {
        TWndPtr w(TFrmGroupMain::Create(static_cast<TComponent*>(nullptr)));
        w->Show();
        return w;
    }
    // Gives nullptr if the window's board is not a TABO_Obj.
    static TABO_Obj* BoardOf(TFrmGroupMain* W) { return dynamic_cast<TABO_Obj*>(W->ABO_Obj); }
    // Pick is set only for the length of this click, so the stub chooses that item for this right
    // click alone.
    void RightClick(TFrmGroupMain* W, TPoint P, const char* Caption) {
        Pick = Caption;
        const TPoint s = W->ClientToScreen(P);
        SendMouseInput(miMove, s);
        SendMouseInput(miDown, s, mbRight);
        SendMouseInput(miUp, s, mbRight);
        Pick = nullptr;
    }
    // A window whose board has three buttons, saved, in edit mode.
    TWndPtr WithThreeButtons() {
        // p lies 20 pixels below Panel3. The three new buttons go 260 pixels apart along that row,
        // so 250-wide new buttons do not overlap.
        TWndPtr w = Shown();
        const TPoint p(20, w->Panel3->Top() + w->Panel3->Height() + 20);
        RightClick(w.get(), p, "Editare ActiveBoard");
        for (int i = 0; i < 3; ++i)
            RightClick(w.get(), TPoint(p.X + 260 * i, p.Y), "Obiect nou");
        RightClick(w.get(), p, "Salveaza ActiveBoard");
        // Saving clears the change counter, so any later count comes from what the test does next.
        EXPECT_EQ(BoardOf(w.get())->Changes(), 0);
        return w;
    }
};

// ShowIndexLocal selects the button with that IndexLocal and makes it current, deselecting the one
// before.
TEST_F(ABOCollectionEditor, ARowVisitedSelectsItsButtonAndAnUnknownOneNone) {
    TWndPtr w = WithThreeButtons();
    TABO_Obj* board = BoardOf(w.get());
    const std::vector<TBrixGraph*> b = board->IconsColl();
    ASSERT_EQ(b.size(), 3u);
    board->ShowIndexLocal(b[1]->IndexLocal());
    EXPECT_EQ(board->LastIcon(), b[1]);
    EXPECT_TRUE(b[1]->Selectat());
    board->ShowIndexLocal(b[0]->IndexLocal());
    EXPECT_FALSE(b[1]->Selectat()) << "the one before is deselected";
    EXPECT_TRUE(b[0]->Selectat());
    EXPECT_EQ(board->SelectedCount(), 1);
    // An index no button has (999) and an empty optional both clear the selection. Either way
    // LastIcon is then b[2], the last button in the list, and not b[0] shown just before.
    for (std::optional<int> none : {std::optional<int>(999), std::optional<int>()}) {
        board->ShowIndexLocal(b[0]->IndexLocal());
        board->ShowIndexLocal(none);
        EXPECT_EQ(board->SelectedCount(), 0) << "nothing selected";
        EXPECT_EQ(board->LastIcon(), b[2]) << "the last one stays current";
    }
}

// One way of ending the editor, named for the trace.
struct TEndCase {
    const char* Name;
    // The buttons pressed, one per turn; before each the second button's colour is changed.
    std::vector<const char*> Presses;
};

// The editor's colour reaches the board (at once by "Aplica", after the editor by OK), is saved when the
// window closes and shows at the next start.
TEST_F(ABOCollectionEditor, WhatTheEditorGivesIsSavedAtCloseAndKept) {
    // In each case the press index picks the colour. Renunt sets none, so last keeps the colour of
    // the press before it: "Aplica then Renunt" must end with the first colour.
    const TEndCase cases[] = {{"OK", {"BOk"}},
                              {"Aplica then Renunt", {"BApply", "BCancel"}},
                              {"Aplica twice then OK", {"BApply", "BApply", "BOk"}}};
    const TColor colours[] = {0x2040C0, 0x30A050, 0x806020};
    for (const TEndCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts without a saved board file, so one case's colour cannot carry into the
        // next.
        std::filesystem::remove(Folder.toStdString() + "/BRX_FrmGroupMain.ABO");
        TWndPtr w = WithThreeButtons();
        TABO_Obj* board = BoardOf(w.get());
        const int index = board->IconsColl()[1]->IndexLocal();
        TColor last = 0;
        std::vector<TStep> steps;
        for (std::size_t i = 0; i < c.Presses.size(); ++i)
            steps.push_back([&, i](TBrixABOEditFrm* f) {
                // Every press before a later one is Aplica, so from the second step on the board
                // must already show the colour set one step before.
                if (i > 0) {
                    // "Aplica" reloaded the board at once.
                    EXPECT_EQ(BoardOf(w.get())->IconsColl()[1]->EnabledColor(), last);
                }
                const bool cancel = std::string(c.Presses[i]) == "BCancel";
                if (!cancel) {
                    // The row is found by the button's IndexLocal rather than by its position, and
                    // put in edit mode before Color is written.
                    ASSERT_TRUE(f->CD->Locate("IndexLocal", index, {}));
                    f->CD->Edit();
                    last = colours[i];
                    f->CD->FieldByName("Color")->SetAsInteger(last);
                }
                ClickButton(dynamic_cast<TWinControl*>(f->FindComponent(QLatin1String(c.Presses[i]))));
            });
        // "Yes" answers any message dialog the editor raises on the way, such as when Renunt
        // follows an Aplica.
        TEditorScript script(steps, "Yes");
        const TPoint free(20, w->Panel3->Top() + w->Panel3->Height() + 100);
        // The click point is 100 pixels below Panel3 and above Splitter1: on the board, but below
        // the button row placed at +20.
        ASSERT_LT(free.Y, w->Splitter1->Top());
        RightClick(w.get(), free, "Colectia ActiveBoard");
        // All presses ran, so the editor stayed open until the last one.
        EXPECT_EQ(script.Next, c.Presses.size());
        board = BoardOf(w.get());
        ASSERT_EQ(board->IconsColl().size(), 3u);
        EXPECT_EQ(board->IconsColl()[1]->EnabledColor(), last);
        // Even Renunt after Aplica leaves the board changed, so closing writes the applied colour
        // to the file.
        EXPECT_GT(board->Changes(), 0) << "the window saves it when it closes";
        w->Close();
        // The first window is freed before a new one is shown, so the new window reads the file
        // the close wrote.
        w.reset();
        w = Shown();
        board = BoardOf(w.get());
        ASSERT_EQ(board->IconsColl().size(), 3u);
        EXPECT_EQ(board->IconsColl()[1]->EnabledColor(), last);
        w->Close();
    }
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

} // namespace
