// Dragging between controls with the mouse as the window system delivers it, and the check list box.
#include "platform/gui/CheckLst.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"
#include "common/TestInput.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// EndTarget starts at an address no control has. An expectation of nullptr therefore fails unless
// OnEndDrag actually ran and reported no target.
struct TDragLog {
    std::vector<String> Events;
    TObject* EndTarget = reinterpret_cast<TObject*>(1);
    // (-1, -1) is a point no drop in these tests produces, so a drop that never happened shows.
    TPoint Drop{-1, -1};
};

// Three panels sit side by side on a borderless form. Only Source starts drags, Taker accepts
// drags from Source alone, and Refuser accepts none.
class DragDropTest : public ::testing::Test {
protected:
    std::unique_ptr<TForm> Form;
    TPanel* Source = nullptr;
    TPanel* Taker = nullptr;
    TPanel* Refuser = nullptr;
    TDragLog Log;

    void SetUp() override {
        Form.reset(new TForm(nullptr, 0));
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 400, 200);
        Source = Place<TPanel>(Form.get(), Bounds(10, 10, 100, 100));
        Taker = Place<TPanel>(Form.get(), Bounds(150, 10, 100, 100));
        Refuser = Place<TPanel>(Form.get(), Bounds(280, 10, 100, 100));
        // Automatic mode: a left press on Source begins the drag at once, which the first test
        // checks right after the press.
        Source->SetDragMode(dmAutomatic);
        // This cursor is expected while over a control that accepts; crNoDrop is shown over one
        // that refuses.
        Source->SetDragCursor(crHandPoint);
        Source->OnStartDrag = [this](TObject*) { Log.Events.push_back("start"); };
        Source->OnEndDrag = [this](TObject*, TObject* Target, int, int) {
            Log.Events.push_back("end");
            Log.EndTarget = Target;
        };
        Taker->OnDragOver = [this](TObject*, TObject* Src, int, int, TDragState State, bool& Accept) {
            // One handler call per mouse step, with State telling entry, movement over the
            // control, or departure.
            Log.Events.push_back(State == dsDragEnter ? "enter" : State == dsDragLeave ? "leave" : "over");
            // Taker checks the drag's source, so a drag started anywhere else is turned down.
            Accept = Src == Source;
        };
        Taker->OnDragDrop = [this](TObject*, TObject*, int X, int Y) {
            Log.Events.push_back("drop");
            // X and Y are in Taker's client coordinates, as the first test shows by reading back
            // (25, 35).
            Log.Drop = TPoint(X, Y);
        };
        // Asked, and answers no.
        Refuser->OnDragOver = [this](TObject*, TObject*, int, int, TDragState State, bool& Accept) {
            // Only the entry is logged, so refused moves over Refuser leave no trace in the log.
            if (State == dsDragEnter) Log.Events.push_back("refuser enter");
            Accept = false;
        };
        Refuser->OnDragDrop = [this](TObject*, TObject*, int, int) { Log.Events.push_back("refuser drop"); };
        Form->Show();
        // Lets the window be shown and placed before synthetic input is aimed at screen points.
        QApplication::processEvents();
    }

    void TearDown() override {
        // Releases the button at the screen origin, so a test that stopped mid-drag does not leave
        // the button held for the next one.
        SendMouseInput(miUp, TPoint(0, 0));
        Form.reset();
        // Puts the cursor back in case a failed test left a drag cursor set.
        Screen->SetCursor(crDefault);
    }

    // SendMouseInput takes screen points, so client points are converted through the control.
    static TPoint At(TControl* C, int X, int Y) { return C->ClientToScreen(TPoint(X, Y)); }
};

TEST_F(DragDropTest, ADropOnAControlThatTakesTheSourceReachesItAndEndsOnTheSource) {
    SendMouseInput(miDown, At(Source, 50, 50));
    EXPECT_TRUE(Source->Dragging());
    SendMouseInput(miMove, At(Source, 60, 50));
    SendMouseInput(miMove, At(Taker, 20, 30));
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    SendMouseInput(miMove, At(Taker, 25, 35));
    SendMouseInput(miUp, At(Taker, 25, 35));
    // The drop reaches Taker before Source hears the end. There is one "enter" and then an "over"
    // for each later step.
    EXPECT_EQ(Log.Events, (std::vector<String>{"start", "enter", "over", "over", "drop", "end"}));
    EXPECT_EQ(Log.Drop, TPoint(25, 35));
    EXPECT_EQ(Log.EndTarget, Taker);
    EXPECT_FALSE(Source->Dragging());
    // Ending the drag restores the default cursor.
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(DragDropTest, AControlThatRefusesGetsNoDropAndTheSourceHearsItEndedNowhere) {
    SendMouseInput(miDown, At(Source, 50, 50));
    SendMouseInput(miMove, At(Refuser, 40, 40));
    EXPECT_EQ(Screen->Cursor(), crNoDrop);
    SendMouseInput(miUp, At(Refuser, 40, 40));
    // Refuser is asked and refuses, so it gets no drop and the source is told the drag ended with
    // no target.
    EXPECT_EQ(Log.Events, (std::vector<String>{"start", "refuser enter", "end"}));
    EXPECT_EQ(Log.EndTarget, nullptr);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(DragDropTest, ControlsWithoutADragOverHandlerRefuse) {
    SendMouseInput(miDown, At(Source, 50, 50));
    // The form itself has no handler.
    SendMouseInput(miMove, Form->ClientToScreen(TPoint(130, 150)));
    // (130, 150) lies between Source and Taker and below all three panels, which span y 10 to 110.
    EXPECT_EQ(Screen->Cursor(), crNoDrop);
    SendMouseInput(miUp, Form->ClientToScreen(TPoint(130, 150)));
    EXPECT_EQ(Log.EndTarget, nullptr);
}

TEST_F(DragDropTest, LeavingATargetTellsItAndTheDropGoesWhereTheMouseIsReleased) {
    SendMouseInput(miDown, At(Source, 50, 50));
    SendMouseInput(miMove, At(Taker, 10, 10));
    SendMouseInput(miMove, At(Refuser, 10, 10));
    SendMouseInput(miUp, At(Refuser, 10, 10));
    // Going straight from Taker to Refuser tells Taker "leave" before Refuser hears its entry.
    EXPECT_EQ(Log.Events, (std::vector<String>{"start", "enter", "over", "leave", "refuser enter", "end"}));
    EXPECT_EQ(Log.EndTarget, nullptr);
}

TEST_F(DragDropTest, EscapeCancelsTheDragAndTheReleaseAfterDropsNothing) {
    int ups = 0;
    // Counts the releases Taker's own mouse handler receives, to show when the drag no longer
    // holds the mouse.
    Taker->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
    // The form takes focus so the Escape presses reach it.
    Form->SetFocus();
    SendMouseInput(miDown, At(Source, 50, 50));
    SendMouseInput(miMove, At(Taker, 20, 20));
    SendKeyInput(VK_ESCAPE, {}, true);
    SendKeyInput(VK_ESCAPE, {}, false);
    EXPECT_FALSE(Source->Dragging());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // Cancelling tells the current target it was left and the source that the drag ended with no
    // target.
    EXPECT_EQ(Log.Events, (std::vector<String>{"start", "enter", "over", "leave", "end"}));
    EXPECT_EQ(Log.EndTarget, nullptr);
    SendMouseInput(miUp, At(Taker, 20, 20));
    // The release after the cancel adds no second end and no drop.
    EXPECT_EQ(Log.Events.back(), "end");
    // The mouse is the controls' own again.
    SendMouseInput(miDown, At(Taker, 20, 20));
    SendMouseInput(miUp, At(Taker, 20, 20));
    // The count is 1: the release at the earlier point did not reach Taker, and this one did.
    EXPECT_EQ(ups, 1);
}

TEST_F(DragDropTest, AnotherButtonCancels) {
    SendMouseInput(miDown, At(Source, 50, 50));
    SendMouseInput(miMove, At(Taker, 20, 20));
    // A right press while the left button drags.
    SendMouseInput(miDown, At(Taker, 20, 20), mbRight);
    EXPECT_FALSE(Source->Dragging());
    EXPECT_EQ(Log.EndTarget, nullptr);
    EXPECT_EQ(std::count(Log.Events.begin(), Log.Events.end(), String("drop")), 0);
}

TEST_F(DragDropTest, ATargetFreedDuringTheDragIsForgotten) {
    SendMouseInput(miDown, At(Source, 50, 50));
    SendMouseInput(miMove, At(Taker, 20, 20));
    const TPoint where = At(Taker, 20, 20);
    // Taker is freed while it is the drag's current target. The release afterwards must not reach
    // it and reports no target.
    delete Taker;
    Taker = nullptr;
    SendMouseInput(miUp, where);
    EXPECT_EQ(Log.EndTarget, nullptr);
    EXPECT_FALSE(Source->Dragging());
}

TEST_F(DragDropTest, ASourceFreedDuringTheDragEndsItWithItsCursor) {
    SendMouseInput(miDown, At(Source, 50, 50));
    SendMouseInput(miMove, At(Taker, 20, 20));
    ASSERT_EQ(Screen->Cursor(), crHandPoint);
    const TPoint where = At(Taker, 20, 20);
    // Freeing the source ends the drag at once: its cursor is gone before any release.
    delete Source;
    Source = nullptr;
    EXPECT_EQ(Screen->Cursor(), crDefault);
    SendMouseInput(miUp, where);
    EXPECT_EQ(std::count(Log.Events.begin(), Log.Events.end(), String("drop")), 0);
}

TEST_F(DragDropTest, ADragThatIsNotImmediateStartsPastItsThreshold) {
    Source->SetDragMode(dmManual);
    // Not immediate, threshold 8: OnStartDrag runs at the press, but Dragging() stays false until
    // the mouse moves past the threshold.
    Source->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { Source->BeginDrag(false, 8); };
    SendMouseInput(miDown, At(Source, 50, 50));
    EXPECT_EQ(Log.Events, (std::vector<String>{"start"}));
    EXPECT_FALSE(Source->Dragging());
    // 5 and 3 pixels from the press is within the threshold of 8, so there is still no drag.
    SendMouseInput(miMove, At(Source, 55, 53));
    EXPECT_FALSE(Source->Dragging());
    // Taker is far past the threshold, so the drag starts, and this same move already has Taker as
    // its target.
    SendMouseInput(miMove, At(Taker, 20, 20));
    EXPECT_TRUE(Source->Dragging());
    SendMouseInput(miUp, At(Taker, 20, 20));
    EXPECT_EQ(Log.EndTarget, Taker);
}

TEST_F(DragDropTest, EndDragFromCodeDropsOrCancels) {
    for (const bool drop : {true, false}) {
        // The log is reset so each pass checks only its own events.
        Log = TDragLog();
        // The mouse is placed over Taker first. BeginDrag(true) starts without any button held,
        // and EndDrag(true) drops at the mouse position, which makes Taker the target.
        SendMouseInput(miMove, At(Taker, 30, 30));
        Source->BeginDrag(true);
        Source->EndDrag(drop);
        EXPECT_EQ(Log.EndTarget, drop ? static_cast<TObject*>(Taker) : nullptr) << drop;
        EXPECT_EQ(std::count(Log.Events.begin(), Log.Events.end(), String("drop")), drop ? 1 : 0);
        EXPECT_FALSE(Source->Dragging());
    }
}

// --- a list box dragging its items ---

class ListDragTest : public ::testing::Test {
protected:
    std::unique_ptr<TForm> Form;
    TListBox* List = nullptr;
    TListBox* Other = nullptr;

    void SetUp() override {
        Form.reset(new TForm(nullptr, 0));
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 400, 300);
        List = Place<TListBox>(Form.get(), Bounds(10, 10, 150, 250));
        Other = Place<TListBox>(Form.get(), Bounds(200, 10, 150, 250));
        for (const char* s : {"Unu", "Doi", "Trei"})
            List->Items()->Add(s);
        List->SetDragMode(dmAutomatic);
        // Other accepts any source in every drag state.
        Other->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
        Form->Show();
        QApplication::processEvents();
    }
    void TearDown() override {
        SendMouseInput(miUp, TPoint(0, 0));
        Form.reset();
        Screen->SetCursor(crDefault);
    }
    // A screen point 30 pixels in from the left edge of item I, at its vertical middle.
    TPoint Row(TListBox* L, int I) const {
        const TRect r = L->ItemRect(I);
        return L->ClientToScreen(TPoint(r.Left + 30, r.Top + r.Height() / 2));
    }
};

TEST_F(ListDragTest, APressChoosesTheItemAndAClickDragsNothing) {
    int ends = 0;
    // In automatic mode a press on a list box starts no drag at once. A release without moving
    // ends that drag once, with no target.
    List->OnEndDrag = [&](TObject*, TObject* Target, int, int) {
        ++ends;
        EXPECT_EQ(Target, nullptr);
    };
    SendMouseInput(miDown, Row(List, 1));
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_FALSE(List->Dragging());
    SendMouseInput(miUp, Row(List, 1));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(List->ItemIndex(), 1);
}

TEST_F(ListDragTest, HoldingTheButtonAndMovingDragsWithoutChoosingOtherItems) {
    TObject* dropped = nullptr;
    Other->OnDragDrop = [&](TObject*, TObject* Source, int, int) { dropped = Source; };
    SendMouseInput(miDown, Row(List, 0));
    SendMouseInput(miMove, Row(List, 2));
    // Moving from row 0 to row 2 passes the threshold, so the drag is on.
    EXPECT_TRUE(List->Dragging());
    // The list's own mouse selection does not follow the drag.
    EXPECT_EQ(List->ItemIndex(), 0);
    SendMouseInput(miMove, Row(Other, 0));
    SendMouseInput(miUp, Row(Other, 0));
    // The drop reports the list box itself as the source.
    EXPECT_EQ(dropped, List);
}

// --- the check list box ---

class CheckListTest : public ::testing::Test {
protected:
    std::unique_ptr<TForm> Form;
    TCheckListBox* List = nullptr;
    int Clicks = 0;

    void SetUp() override {
        Form.reset(new TForm(nullptr, 0));
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 300, 300);
        List = Place<TCheckListBox>(Form.get(), Bounds(10, 10, 200, 200));
        for (const char* s : {"Unu", "Doi", "Trei"})
            List->Items()->Add(s);
        List->OnClickCheck = [this](TObject*) { ++Clicks; };
        Form->Show();
        QApplication::processEvents();
    }
    void TearDown() override { Form.reset(); }
    // Box aims at the middle of item I's check box, half the check width in from the item's left
    // edge.
    TPoint Box(int I) const {
        const TRect r = List->ItemRect(I);
        return List->ClientToScreen(TPoint(r.Left + List->CheckWidth() / 2, r.Top + r.Height() / 2));
    }
    // Text aims 40 pixels past the check box, onto the item's text.
    TPoint Text(int I) const {
        const TRect r = List->ItemRect(I);
        return List->ClientToScreen(TPoint(r.Left + List->CheckWidth() + 40, r.Top + r.Height() / 2));
    }
};

TEST_F(CheckListTest, ItemsComeUncheckedAndCodeChangesRaiseNothing) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(List->State(i), cbUnchecked);
    // Changing states from code does not fire OnClickCheck, as Clicks staying 0 shows.
    List->SetChecked(1, true);
    List->SetState(2, cbGrayed);
    EXPECT_TRUE(List->Checked(1));
    EXPECT_EQ(List->State(2), cbGrayed);
    // A grayed item does not count as checked.
    EXPECT_FALSE(List->Checked(2));
    EXPECT_EQ(Clicks, 0);
    // Index 3 is past the three items.
    EXPECT_THROW(List->Checked(3), EListError);
    // A moved item takes its state along only when told: a new item is unchecked.
    List->Items()->Insert(0, "Zero");
    // After inserting at 0 the old item 1 sits at 2 and is still checked, while the new item 0 is
    // unchecked.
    EXPECT_EQ(List->State(0), cbUnchecked);
    EXPECT_TRUE(List->Checked(2));
}

TEST_F(CheckListTest, APressOnTheBoxStepsTheStateAndAPressOnTheTextOnlyChooses) {
    // A press and release on the text only selects the item.
    SendMouseInput(miDown, Text(1));
    SendMouseInput(miUp, Text(1));
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_FALSE(List->Checked(1));
    EXPECT_EQ(Clicks, 0);
    // A press on the box toggles the check and fires OnClickCheck once each time.
    SendMouseInput(miDown, Box(2));
    SendMouseInput(miUp, Box(2));
    EXPECT_TRUE(List->Checked(2));
    EXPECT_EQ(Clicks, 1);
    SendMouseInput(miDown, Box(2));
    SendMouseInput(miUp, Box(2));
    EXPECT_FALSE(List->Checked(2));
    EXPECT_EQ(Clicks, 2);
}

TEST_F(CheckListTest, SpaceStepsTheChosenItemThroughGrayedWhenAllowed) {
    // With grayed allowed, Space steps the chosen item from unchecked to checked, then grayed,
    // then unchecked. Each step fires OnClickCheck, three in all.
    List->SetAllowGrayed(true);
    List->SetFocus();
    List->SetItemIndex(0);
    const TCheckBoxState expected[] = {cbChecked, cbGrayed, cbUnchecked};
    for (TCheckBoxState s : expected) {
        SendKeyInput(VK_SPACE, {}, true);
        SendKeyInput(VK_SPACE, {}, false);
        EXPECT_EQ(List->State(0), s);
    }
    EXPECT_EQ(Clicks, 3);
}

} // namespace
