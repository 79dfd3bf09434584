/*
 * These tests cover the panel controls and the wait clock. A move panel drags whichever control
 * owns it, either the outer panel or the form, by the mouse's offset. The paper panel tiles an
 * image down its height, the painted panel runs OnPaint after drawing itself, and the scroll box
 * keeps the arrow keys. ShowClock disables the given controls while a global clock form turns;
 * HideClock gives them back their states and, with tracing on, writes the elapsed time to the
 * message stack. After each test the fixture frees the message stack and the clock and resets the
 * clock hook and the NoClock flag, so no global state passes on to the next test.
 */
#include "framework/BrixPanels.h"

#include "../common/EventLoop.h"
#include "../common/TestInput.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixMsgHolder.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/gui/TypInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class BrixPanels : public ::testing::Test {
protected:
    void SetUp() override { InitImageSource(); }
    void TearDown() override {
        if (MsgHolder) MsgHolder->Free();
        MsgHolderTraceOn = false;
        SetMsgHolderClock(nullptr);
        NoClock = false;
        if (BrixClock) BrixClock->Free();
        DoneImageSource();
    }
};

// A borderless form at 100,100, shown so its controls have windows that can take input; the caller
// owns it.
std::unique_ptr<TForm> ShownForm() {
    auto form = std::make_unique<TForm>(nullptr, 0);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 400, 300);
    form->Show();
    return form;
}

TEST_F(BrixPanels, DraggingAMovePanelMovesItsOwnerOrItsForm) {
    struct Case {
        bool OwnedByPanel;
        TPoint Press, To;
    } cases[] = {
        {false, TPoint(10, 10), TPoint(30, 25)}, // on the form: the form moves
        {false, TPoint(40, 5), TPoint(20, 0)},   //   left and up
        {true, TPoint(10, 10), TPoint(17, 40)},  // in a panel that owns it: that panel moves
    };
    for (const Case& c : cases) {
        auto form = ShownForm();
        auto* outer = Place<TPanel>(form.get(), Bounds(50, 50, 200, 150));
        // The panel's owner decides what moves: the outer panel when it owns the panel, the form
        // otherwise.
        TBrixMovePanel* panel = c.OwnedByPanel ? new TBrixMovePanel(outer) : new TBrixMovePanel(form.get());
        panel->SetParent(c.OwnedByPanel ? static_cast<TWinControl*>(outer) : form.get());
        panel->SetBounds(5, 5, 100, 60);
        TControl* moved = c.OwnedByPanel ? static_cast<TControl*>(outer) : form.get();
        // The control that must stay put in this case.
        TControl* still = c.OwnedByPanel ? static_cast<TControl*>(form.get()) : outer;
        const TPoint start(moved->Left(), moved->Top());
        const TPoint stillAt(still->Left(), still->Top());
        Mouse(panel, QEvent::MouseButtonPress, c.Press);
        EXPECT_TRUE(panel->Moving());
        Mouse(panel, QEvent::MouseMove, c.To);
        // The moved control shifts by the drag: in the first case To minus Press is (20, 15), so
        // the form goes from (100, 100) to (120, 115).
        EXPECT_EQ(TPoint(moved->Left(), moved->Top()),
                  TPoint(start.X + c.To.X - c.Press.X, start.Y + c.To.Y - c.Press.Y));
        EXPECT_EQ(TPoint(still->Left(), still->Top()), stillAt);
        Mouse(panel, QEvent::MouseButtonRelease, c.Press);
        EXPECT_FALSE(panel->Moving());
        const TPoint after(moved->Left(), moved->Top());
        // A move with no button held after the release must not drag.
        Mouse(panel, QEvent::MouseMove, TPoint(c.Press.X + 9, c.Press.Y + 9), Qt::NoButton);
        EXPECT_EQ(TPoint(moved->Left(), moved->Top()), after); // no drag after the release
    }
}

TEST_F(BrixPanels, APaperPanelRepeatsThePaperDownItsHeight) {
    // Image 6 of the image source; its height sets the period of the tiling.
    TBitmap* paper = TBrixCustomImageProvider::FacesGetImage(6);
    ASSERT_NE(paper, nullptr);
    const int ph = paper->Height();
    auto form = ShownForm();
    auto* panel = new TBrixPaperPanel(form.get());
    // Before any size is set the panel is 32 by 300.
    EXPECT_EQ(panel->Width(), 32);
    EXPECT_EQ(panel->Height(), 300);
    panel->SetParent(form.get());
    struct Case {
        int Height;
        int Y;      // a row of the panel
        int PaperY; // the paper's row drawn there
    } cases[] = {{ph / 2, 3, 3},
                 {ph / 2, ph / 2 - 1, ph / 2 - 1},
                 {3 * ph, ph + 3, 3},
                 {3 * ph, 2 * ph + ph - 2, ph - 2},
                 {ph + 5, ph + 4, 4}};
    // Row Y of the panel shows paper row Y modulo the paper height: in a panel ph+5 high, row ph+4
    // falls in the second copy, at paper row 4.
    for (const Case& c : cases) {
        panel->SetBounds(0, 0, 32, c.Height);
        TBitmap b(32, c.Height);
        panel->PaintTo(b.Canvas(), 0, 0);
        // Four columns across the 32-pixel width.
        for (int x : {0, 4, 20, 31})
            EXPECT_EQ(b.Canvas()->Pixels(x, c.Y), paper->Canvas()->Pixels(x, c.PaperY))
                << c.Height << " " << c.Y;
    }
}

TEST_F(BrixPanels, APaintedPanelCallsItsPaintEventAfterThePanel) {
    auto form = ShownForm();
    auto* panel = Place<TBrixPaintedPanel>(form.get(), Bounds(0, 0, 100, 50));
    panel->SetColor(clYellow);
    int calls = 0;
    // Draws a red square from 10,10 to 20,20 over the panel.
    panel->OnPaint = [&](TObject* Sender) {
        ++calls;
        EXPECT_EQ(Sender, panel);
        panel->Canvas()->Brush()->SetStyle(bsSolid);
        panel->Canvas()->Brush()->SetColor(clRed);
        panel->Canvas()->FillRect(TRect(10, 10, 20, 20));
    };
    TBitmap b(100, 50);
    panel->PaintTo(b.Canvas(), 0, 0);
    // At least once, since painting may run more than one time.
    EXPECT_GE(calls, 1);
    // Red at 15,15 shows the event ran after the yellow background was drawn; 50,30 lies outside
    // the square and stays yellow.
    EXPECT_EQ(b.Canvas()->Pixels(15, 15), clRed);
    EXPECT_EQ(b.Canvas()->Pixels(50, 30), clYellow);
}

TEST_F(BrixPanels, TheScrollBoxKeepsTheArrowKeys) {
    auto form = ShownForm();
    auto* box = Place<TBrixScrollBox>(form.get(), Bounds(0, 0, 200, 100));
    // A second control that could take the focus if the arrows moved it.
    Place<TEdit>(form.get(), Bounds(0, 150, 100, 24));
    // The box asks for the arrow keys, so they reach it instead of moving the focus.
    EXPECT_TRUE(box->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS);
    box->SetTabStop(true);
    box->SetFocus();
    ASSERT_EQ(GetFocus(), box);
    std::vector<Word> keys;
    box->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keys.push_back(Key); };
    for (Word k : {VK_DOWN, VK_RIGHT, VK_UP, VK_LEFT}) {
        // Each arrow is pressed and released through the window system's input.
        SendKeyInput(k, {}, true);
        SendKeyInput(k, {}, false);
    }
    EXPECT_EQ(keys, (std::vector<Word>{VK_DOWN, VK_RIGHT, VK_UP, VK_LEFT}));
    EXPECT_EQ(GetFocus(), box);
}

TEST_F(BrixPanels, TheWaitClockTurnsWhileUpAndGivesTheControlsTheirStatesBack) {
    auto form = ShownForm();
    auto* a = Place<TEdit>(form.get(), Bounds(0, 0, 100, 24));
    auto* b = Place<TEdit>(form.get(), Bounds(0, 30, 100, 24));
    auto* c = Place<TEdit>(form.get(), Bounds(0, 60, 100, 24));
    // Already disabled before the clock comes up, so it must stay disabled afterwards.
    c->SetEnabled(false);
    ShowClock(a, b, c);
    ASSERT_NE(BrixClock, nullptr);
    EXPECT_EQ(BrixClock->Caption(), "Asteapta...");
    EXPECT_EQ(BrixClock->ClientWidth(), 130);
    EXPECT_EQ(BrixClock->ClientHeight(), 155);
    EXPECT_TRUE(BrixClock->Visible());
    EXPECT_FALSE(a->Enabled());
    EXPECT_FALSE(b->Enabled());
    EXPECT_TRUE(BrixClock->Timer()->Enabled());
    // Events are processed until the clock's timer has ticked at least twice.
    EXPECT_TRUE(ProcessUntil([] { return BrixClock->Ticks() >= 2; }));
    ShowClock(); // already up: the same clock stays
    b->SetEnabled(true);
    delete a; // freed while the clock is up: forgotten, not touched
    HideClock();
    EXPECT_EQ(BrixClock, nullptr);
    // b was enabled when the clock came up, and that is the state it gets back.
    EXPECT_TRUE(b->Enabled());
    EXPECT_FALSE(c->Enabled());
}

// A fixed moment for the message stack's clock hook, so the clock's start time can be compared
// exactly.
TDateTime FixedNow() {
    return EncodeDate(2026, 3, 14) + EncodeTime(10, 22, 33, 444);
}

// The message stack with tracing on; its memo's lines.
TStrings* TraceLines() {
    // Tracing needs both the global flag and the stack's trace box checked; the stack is created
    // first if none exists.
    MsgHolderTraceOn = true;
    if (!MsgHolder) CreateForm<TMsgHolder>(static_cast<TComponent*>(nullptr));
    MsgHolder->BTrace->SetChecked(true);
    return MsgHolder->MsgMemo->Lines();
}

TEST_F(BrixPanels, HideClockTracesTheTimeTheClockWasUp) {
    SetMsgHolderClock(&FixedNow);
    TStrings* lines = TraceLines();
    ShowClock();
    ASSERT_NE(BrixClock, nullptr);
    EXPECT_EQ(BrixClock->ShowStart, FixedNow());
    // Moves the start back by 1 minute, 2 seconds and 345 ms, which the trace writes as 01:02:345.
    BrixClock->ShowStart = FixedNow() - EncodeTime(0, 1, 2, 345);
    const int before = lines->Count();
    HideClock();
    ASSERT_EQ(lines->Count(), before + 1);
    EXPECT_EQ(lines->Strings(before), "HideClock - Elapsed time=01:02:345");
}

TEST_F(BrixPanels, HideClockWithoutAClockOrWhenSuppressedDoesNothing) {
    TStrings* lines = TraceLines();
    const int before = lines->Count();
    HideClock(); // no clock
    EXPECT_EQ(BrixClock, nullptr);
    EXPECT_EQ(lines->Count(), before); // and no trace
    auto form = ShownForm();
    auto* a = Place<TEdit>(form.get(), Bounds(0, 0, 100, 24));
    // NoClock makes ShowClock do nothing: no clock is made and the control stays enabled.
    NoClock = true;
    ShowClock(a);
    EXPECT_EQ(BrixClock, nullptr);
    EXPECT_TRUE(a->Enabled());
    NoClock = false;
    ShowClock(a);
    ASSERT_NE(BrixClock, nullptr);
    NoClock = true;
    HideClock(); // suppressed: the clock stays up
    EXPECT_NE(BrixClock, nullptr);
    EXPECT_FALSE(a->Enabled());
    NoClock = false;
    HideClock();
    EXPECT_EQ(BrixClock, nullptr);
    EXPECT_TRUE(a->Enabled());
}

// Each control can be found by its class name.
TEST_F(BrixPanels, TheControlsAreRegistered) {
    for (const char* name :
         {"TBrixMovePanel", "TBrixPaperPanel", "TBrixPaintedPanel", "TBrixScrollBox", "TClock"})
        EXPECT_NE(FindClassInfo(QLatin1String(name)), nullptr) << name;
}

} // namespace
