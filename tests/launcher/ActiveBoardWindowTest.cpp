// The launcher window with its real ActiveBoard, driven as the user drives it: the window's menu, edit
// mode, new buttons, the board keys, the rubber band, and the board kept across a close and a new start.
#include "BoardFixture.h"
#include "launcher/FrmGroupMain.h"

#include "framework/BrixCtrl32Global.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PlainMessageBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/os/Folders.h"
#include "common/EventLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct TFree {
    void operator()(TComponent* c) const { c->Free(); }
};
using TWndPtr = std::unique_ptr<TFrmGroupMain, TFree>;

class ActiveBoardWindow : public ::testing::Test {
protected:
    String Base, Folder;
    std::vector<std::string> Errors;
    std::vector<std::vector<std::string>> Popups;
    const char* Pick = nullptr;

    void SetUp() override {
        static int serial = 0;
        Base = TempFolder() + "/brx_boardwnd_" + IntToStr(static_cast<int>(::getpid())) + "_" +
               IntToStr(++serial);
        Folder = Base + "/program";
        std::filesystem::create_directories((Base + "/config").toStdString());
        std::filesystem::create_directories(Folder.toStdString());
        SetProgramFolderForTests(Folder);
        setenv("XDG_CONFIG_HOME", (Base + "/config").toUtf8().constData(), 1);
        TBrixMainWndScreen screen;
        screen.Width = 1600;
        screen.PixelsPerInch = 96;
        screen.WorkArea = TRect(0, 0, 1600, 1000);
        SetBrixMainWndScreen(&screen);
        SetPlainMessageBoxForTests([](const String&, const String&, int) { return IDOK; });
        Application->OnException = [this](TObject*, Exception& E) {
            Errors.push_back(E.Message().toStdString());
        };
        SetPopupMenuForTests([this](TPopupMenu* M, TPoint) -> TMenuItem* {
            Popups.push_back(VisibleCaptions(M));
            return Pick ? M->Items()->Find(Pick) : nullptr;
        });
        SetGroupBoardMaker(MakeActiveBoard);
    }
    void TearDown() override {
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
    static TABO_Obj* BoardOf(TFrmGroupMain* W) { return dynamic_cast<TABO_Obj*>(W->ABO_Obj); }
    // The free part of the window's client area, between the top bar and the splitter.
    static TRect FreeArea(TFrmGroupMain* W) {
        return TRect(0, W->Panel3->Top() + W->Panel3->Height(), W->ClientWidth(), W->Splitter1->Top());
    }
    // A right click on the window at a client point, choosing the entry captioned Caption (none: nothing).
    std::vector<std::string> RightClick(TFrmGroupMain* W, TPoint P, const char* Caption = nullptr) {
        Popups.clear();
        Pick = Caption;
        const TPoint s = W->ClientToScreen(P);
        SendMouseInput(miMove, s);
        SendMouseInput(miDown, s, mbRight);
        SendMouseInput(miUp, s, mbRight);
        Pick = nullptr;
        return Popups.empty() ? std::vector<std::string>{} : Popups.back();
    }
    static void Drag(TFrmGroupMain* W, TPoint From, TPoint To) {
        SendMouseInput(miMove, W->ClientToScreen(From));
        SendMouseInput(miDown, W->ClientToScreen(From));
        SendMouseInput(miMove, W->ClientToScreen(To));
        SendMouseInput(miUp, W->ClientToScreen(To));
    }
    // The colour the window shows at a point of its client area.
    static TColor PixelAt(TFrmGroupMain* W, TPoint P) {
        TBitmap shot(W->Width(), W->Height());
        W->PaintTo(shot.Canvas(), 0, 0);
        const TPoint s = W->ClientToScreen(P);
        return shot.Canvas()->Pixels(s.X - W->Left(), s.Y - W->Top());
    }
    static void Key(Word VK, TShiftState Shift) {
        SendKeyInput(VK, Shift, true);
        SendKeyInput(VK, Shift, false);
    }
};

TEST_F(ActiveBoardWindow, TheWindowsBoardIsEditedWithTheMouseAndKeysAndKeptAcrossAStart) {
    TWndPtr w = Shown();
    TABO_Obj* board = BoardOf(w.get());
    ASSERT_NE(board, nullptr);
    const TRect area = FreeArea(w.get());
    const TPoint p0(area.Left + 37, area.Top + 28);
    EXPECT_EQ(RightClick(w.get(), p0), (std::vector<std::string>{"Editare ActiveBoard", "-", "-"}));

    RightClick(w.get(), p0, "Editare ActiveBoard");
    ASSERT_EQ(board->EditLevel(), 0);
    RightClick(w.get(), p0, "Obiect nou");
    ASSERT_EQ(board->IconsColl().size(), 1u);
    TBrixGraph* first = board->IconsColl()[0];
    EXPECT_EQ(first->Left(), p0.X / 10 * 10);
    EXPECT_EQ(first->Top(), p0.Y / 10 * 10);
    const TPoint p1(area.Left + 400, area.Top + 150);
    RightClick(w.get(), p1, "Obiect nou");
    ASSERT_EQ(board->IconsColl().size(), 2u);
    TBrixGraph* second = board->IconsColl()[1];

    // A click on a button takes the keys from the notices, and the board keys move the button.
    ASSERT_EQ(w->ActiveControl(), static_cast<TWinControl*>(w->Notice));
    const TPoint inSecond = w->ClientToScreen(TPoint(second->Left() + 100, second->Top() + 30));
    SendMouseInput(miMove, inSecond);
    SendMouseInput(miDown, inSecond);
    SendMouseInput(miUp, inSecond);
    EXPECT_EQ(board->LastIcon(), second);
    const TRect before = second->BoundsRect();
    Key(VK_RIGHT, {ssCtrl});
    Key(VK_DOWN, {ssShift});
    EXPECT_EQ(second->BoundsRect(), TRect(before.Left + 1, before.Top, before.Right + 1, before.Bottom + 1));

    // The rubber band, drawn either way, selects what lies wholly inside it.
    const TPoint corner(second->Left() - 5, second->Top() - 5);
    const TPoint far(second->Left() + second->Width() + 5, second->Top() + second->Height() + 5);
    Drag(w.get(), far, corner);
    EXPECT_TRUE(second->Selectat());
    EXPECT_FALSE(first->Selectat());
    Drag(w.get(), TPoint(area.Left + 1, area.Top + 1), TPoint(area.Right - 1, area.Bottom - 1));
    EXPECT_TRUE(first->Selectat());
    EXPECT_TRUE(second->Selectat());
    // Shift+click takes one out again.
    const TPoint inFirst = w->ClientToScreen(TPoint(first->Left() + 20, first->Top() + 20));
    SendMouseInput(miMove, inFirst);
    SendMouseInput(miDown, inFirst, mbLeft, {ssShift});
    SendMouseInput(miUp, inFirst, mbLeft, {ssShift});
    EXPECT_FALSE(first->Selectat());

    // Closing saves the changed board; the next start shows it again.
    const TRect firstPlace = first->BoundsRect(), secondPlace = second->BoundsRect();
    w->Close();
    EXPECT_EQ(w->ABO_Obj, nullptr);
    EXPECT_TRUE(FileExists(Folder + "/BRX_FrmGroupMain.ABO"));
    w.reset();
    w = Shown();
    board = BoardOf(w.get());
    ASSERT_EQ(board->IconsColl().size(), 2u);
    EXPECT_EQ(board->IconsColl()[0]->BoundsRect(), firstPlace);
    EXPECT_EQ(board->IconsColl()[1]->BoundsRect(), secondPlace);
    EXPECT_EQ(board->EditLevel(), -1) << "a board starts locked";
    EXPECT_TRUE(Errors.empty());
}

TEST_F(ActiveBoardWindow, ABoardThatCannotBeReadIsToldAndItsFileKept) {
    {
        std::FILE* f = std::fopen((Folder + "/BRX_FrmGroupMain.ABO").toLocal8Bit().constData(), "wb");
        std::fputs("not a board", f);
        std::fclose(f);
    }
    TWndPtr w = Shown();
    ASSERT_NE(BoardOf(w.get()), nullptr) << "the window still has its board";
    ASSERT_EQ(Errors.size(), 1u);
    w->Close();
    EXPECT_TRUE(FileExists(Folder + "/BRX_FrmGroupMain.ABO")) << "an unchanged board is not saved over it";
    EXPECT_EQ(std::filesystem::file_size((Folder + "/BRX_FrmGroupMain.ABO").toStdString()), 11u);
}

// A button lies above the board's surface and under the panels, however it came onto the board: made new,
// read from the board's file, or brought to the front by a press. Half of it reaches under the notice panel.
TEST_F(ActiveBoardWindow, AButtonLiesAboveTheBoardAndUnderTheNoticePanel) {
    TWndPtr w = Shown();
    TABO_Obj* board = BoardOf(w.get());
    ASSERT_NE(board, nullptr);
    const TRect area = FreeArea(w.get());
    const TRect place(100, area.Bottom - 40, 300, area.Bottom + 80);
    ASSERT_GT(place.Bottom, w->PMemo->Top() + 20);
    const TPoint onBoard(200, area.Bottom - 20), onPanel(200, w->PMemo->Top() + 4);
    const TColor panel = PixelAt(w.get(), onPanel);
    constexpr TColor face = 0x00C000;
    ASSERT_NE(panel, face);
    board->EditLevelDEXECUTE(nullptr);
    auto check = [&](const char* how, int X) {
        EXPECT_EQ(PixelAt(w.get(), TPoint(X, onBoard.Y)), face) << how << ": the button shows on the board";
        EXPECT_EQ(PixelAt(w.get(), TPoint(X, onPanel.Y)), panel) << how << ": the panel covers it";
    };
    board->ADDNODEXECUTE(nullptr);
    TBrixGraph* b = board->LastIcon();
    b->SetBounds(place.Left, place.Top, place.Width(), place.Height());
    b->SetColor(face);
    b->SetIs3D(false);
    check("made new", onBoard.X);

    board->SaveIcons(board->CfgName(), true);
    board->LoadIcons(board->CfgName(), true);
    ASSERT_EQ(board->IconsColl().size(), 1u);
    check("read from the file", onBoard.X);

    // Another button below it, pressed: it comes to the front, still under the panel.
    board->ADDNODEXECUTE(nullptr);
    TBrixGraph* other = board->LastIcon();
    other->SetBounds(place.Left + 150, place.Top, place.Width(), place.Height());
    other->SetColor(face);
    other->SetIs3D(false);
    other->SendToBack();
    const TPoint press = w->ClientToScreen(TPoint(place.Left + 300, onBoard.Y));
    SendMouseInput(miMove, press);
    SendMouseInput(miDown, press);
    SendMouseInput(miUp, press);
    ASSERT_EQ(board->LastIcon(), other);
    check("brought to the front", place.Left + 300);
    EXPECT_TRUE(Errors.empty());
}

// A termination signal that comes while a large board is being read is answered at once: the reading
// stops, the window closes as the user would close it, saving the notices, and the board's file stays as
// it was.
TEST_F(ActiveBoardWindow, ASessionEndIsAnsweredWhileALargeBoardIsRead) {
    constexpr int kButtons = 3000;
    const String file = Folder + "/BRX_FrmGroupMain.ABO";
    {
        TWndPtr w = Shown();
        TABO_Obj* board = BoardOf(w.get());
        board->EditLevelDEXECUTE(nullptr);
        TAlignLock align(*w);
        for (int i = 0; i < kButtons; ++i) {
            board->ADDNODEXECUTE(nullptr);
            board->LastIcon()->SetBounds(10 + i % 50, 60 + i % 40, 100, 40);
        }
        board->SaveIcons(board->CfgName(), true);
        board->ClearIcons();
        board->LoadIcons(board->CfgName(), true);
        ASSERT_EQ(static_cast<int>(board->IconsColl().size()), kButtons);
    }
    auto bytes = [&] {
        std::ifstream in(file.toStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string saved = bytes();
    ASSERT_FALSE(saved.empty());

    TGuiAccess::ResetApplication();
    struct TReset {
        ~TReset() { TGuiAccess::ResetApplication(); }
    } reset;
    brx::gui::WatchSessionEnd();
    std::raise(SIGTERM);                                 // arrives before the window reads its board
    TWndPtr w(Application->CreateForm<TFrmGroupMain>()); // the main window, which the end closes
    w->Show();
    TABO_Obj* board = BoardOf(w.get());
    ASSERT_NE(board, nullptr);
    EXPECT_LT(static_cast<int>(board->IconsColl().size()), kButtons) << "the reading stopped";
    w->Notice->Lines()->Add("kept at the end");
    EXPECT_TRUE(ProcessUntil([&] { return Application->Terminated(); })) << "the main window closed";
    EXPECT_TRUE(Application->EndingSession());
    EXPECT_EQ(bytes(), saved) << "a board read in part is not saved over its file";
    std::ifstream notices((Folder + "/BRXNotice.txt").toStdString());
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(notices), {}).find("kept at the end"),
              std::string::npos);
}

} // namespace
