// The active input controls: check box states and events, radio buttons and groups, list-box moves,
// the associated label, the on-screen keyboard's touch path, and what the owner-drawn buttons paint.
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/gui/TypInfo.h"
#include "common/Pixels.h"
#include "common/TestInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// A shown, borderless form to put controls on.
struct Stage {
    // Each Stage builds a new form, so every table row that makes its own Stage starts with fresh
    // controls and with no handlers left over from the row before.
    TForm Form{nullptr, 0};
    Stage() {
        // Borderless, so no frame sits around the controls placed on the form.
        Form.SetBorderStyle(bsNone);
        Form.SetBounds(0, 0, 400, 300);
        Form.SetColor(clWhite);
    }
    void Show() {
        Form.Show();
        // Pumping the queue after Show lets the show and focus events land before the first click,
        // key or focus check.
        QApplication::processEvents();
    }
};

// Joins the items in order with no separator, so one-letter items read as a word such as "BCDAE";
// an empty list gives an empty string.
String ItemsOf(TStrings* Items) {
    String s;
    for (int i = 0; i < Items->Count(); ++i)
        s += Items->Strings(i);
    return s;
}

} // namespace

// --- check box
// ------------------------------------------------------------------------------------------------

TEST(BrixCheckBox, ToggleStepsAndTheVeto) {
    // One toggle per row: the start state, whether greyed is allowed, the state expected after the
    // toggle and what OnChanging answers.
    struct Row {
        bool AllowGrayed;
        TCheckBoxState From, To;
        bool Allow;
    } rows[] = {
        {false, cbUnchecked, cbChecked, true},   {true, cbUnchecked, cbGrayed, true},
        {false, cbChecked, cbUnchecked, true},   {true, cbChecked, cbUnchecked, true},
        {false, cbGrayed, cbChecked, true},      {true, cbGrayed, cbChecked, true},
        {true, cbUnchecked, cbUnchecked, false}, {false, cbChecked, cbChecked, false},
    };
    // Worked through the rows: with AllowGrayed, unchecked goes to greyed, otherwise straight to
    // checked; checked goes to unchecked and greyed goes to checked in both modes. The last two
    // rows veto, so To equals From.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.From) + " grayed " + std::to_string(r.AllowGrayed) + " allow " +
                     std::to_string(r.Allow));
        Stage S;
        auto* b = Place<TBrixActiveCheckBox>(&S.Form, Bounds(10, 10, 97, 18));
        b->SetAllowGrayed(r.AllowGrayed);
        // The start state is set before any handler is attached, so setting it raises nothing the
        // counters could see.
        b->SetState(r.From);
        S.Show();
        std::vector<std::pair<TCheckBoxState, TCheckBoxState>> asked;
        int clicks = 0, after = 0;
        // Records every asked step and answers with the row's verdict; only the old state of each
        // pair is checked below.
        b->OnChanging = [&](TObject*, TCheckBoxState Old, TCheckBoxState New, bool& Allow) {
            asked.emplace_back(Old, New);
            Allow = r.Allow;
        };
        b->OnClick = [&](TObject*) { ++clicks; };
        b->AfterChange = [&](TObject*) { ++after; };
        b->Toggle();
        EXPECT_EQ(b->State(), r.To);
        // Exactly one ask per toggle, whether it is allowed or vetoed.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].first, r.From);
        // A veto raises nothing; a toggle in code clicks as a change of State does.
        EXPECT_EQ(clicks, r.Allow ? 1 : 0);
        // A toggle in code raises no AfterChange; only the mouse path below does.
        EXPECT_EQ(after, 0);
        // Back to the start state; after an allowed toggle this is a change of State and may
        // click, so the counter is cleared after it.
        b->SetState(r.From);
        clicks = 0;
        // By mouse: the same step, without OnClick, then AfterChange (none after a veto).
        Click(b, TPoint(5, 5));
        EXPECT_EQ(b->State(), r.To);
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(after, r.Allow ? 1 : 0);
    }
}

TEST(BrixCheckBox, ClicksCycleThroughGreyedWhenAllowedAndCheckedFollowsState) {
    Stage S;
    // The width given at placement is kept.
    auto* b = Place<TBrixActiveCheckBox>(&S.Form, Bounds(10, 10, 97, 18));
    EXPECT_EQ(b->Width(), 97);
    // A check box is a tab stop from the start, unlike an unchecked radio button.
    EXPECT_TRUE(b->TabStop());
    b->SetAllowGrayed(true);
    S.Show();
    int clicks = 0, after = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    b->AfterChange = [&](TObject*) { ++after; };
    // From the default unchecked, with greyed allowed: unchecked to greyed, greyed to checked,
    // checked to unchecked, unchecked to greyed again.
    const TCheckBoxState cycle[] = {cbGrayed, cbChecked, cbUnchecked, cbGrayed};
    for (TCheckBoxState want : cycle) {
        Click(b, TPoint(3, 9));
        EXPECT_EQ(b->State(), want);
    }
    // Four mouse steps: four AfterChange calls and no OnClick.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(after, 4);
    // The clicks also moved the focus to the box.
    EXPECT_TRUE(b->Focused());
    // A release outside is no click.
    Mouse(b, QEvent::MouseButtonPress, TPoint(3, 9));
    // The release lands at x = 300, far past the box's 97 pixels.
    Mouse(b, QEvent::MouseButtonRelease, TPoint(300, 9));
    EXPECT_EQ(b->State(), cbGrayed);

    // From greyed, SetChecked(true) goes to checked and clicks once; the second call changes
    // nothing and so does not click.
    b->SetChecked(true);
    EXPECT_EQ(b->State(), cbChecked);
    EXPECT_EQ(clicks, 1);
    b->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    b->SetChecked(false);
    EXPECT_EQ(b->State(), cbUnchecked);
    EXPECT_FALSE(b->Checked());
}

TEST(BrixCheckBox, AcceleratorFocusesAndToggles) {
    Stage S;
    auto* other = Place<TEdit>(&S.Form, Bounds(200, 10, 80, 20));
    auto* b = Place<TBrixActiveCheckBox>(&S.Form, Bounds(10, 10, 97, 18));
    // The ampersand makes 'a' the accelerator.
    b->SetCaption("&Activ");
    S.Show();
    // The focus starts on another control, so the accelerator has to bring it over.
    other->SetFocus();
    // A character that is not the accelerator is not handled: 0 comes back and nothing toggles.
    EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'x', 0), 0);
    EXPECT_FALSE(b->Checked());
    // The lower-case 'a' matches the 'A' after the ampersand: handled, focused and toggled.
    EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'a', 0), 1);
    EXPECT_TRUE(b->Focused());
    EXPECT_TRUE(b->Checked());
}

// --- radio buttons and group
// ------------------------------------------------------------------------------------

TEST(BrixRadioButton, CheckingOneUnchecksItsSiblingsOnly) {
    Stage S;
    // The two radio buttons placed on the form are siblings of each other.
    auto* a = Place<TBrixRadioButton>(&S.Form, Bounds(10, 10, 113, 17));
    auto* b = Place<TBrixRadioButton>(&S.Form, Bounds(10, 30, 113, 17));
    auto* panel = Place<TPanel>(&S.Form, Bounds(200, 10, 150, 100));
    // On the panel, a different parent, so not a sibling of a and b.
    auto* elsewhere = Place<TBrixRadioButton>(panel, Bounds(5, 5, 113, 17));
    EXPECT_EQ(a->Height(), 17);
    // An unchecked radio button is no tab stop; once checked it becomes one.
    EXPECT_FALSE(a->TabStop());
    // The panel's button is checked first to show that checking a afterwards leaves it checked.
    elsewhere->SetChecked(true);
    a->SetChecked(true);
    EXPECT_TRUE(a->TabStop());
    S.Show();
    int clicks = 0, dbl = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    b->OnDblClick = [&](TObject*) { ++dbl; };
    // (4,8) lies inside the 113 x 17 button.
    Click(b, TPoint(4, 8));
    EXPECT_TRUE(b->Checked());
    // The tab stop moves along with the check, from a to b.
    EXPECT_TRUE(b->TabStop());
    EXPECT_FALSE(a->Checked());
    EXPECT_FALSE(a->TabStop());
    EXPECT_TRUE(elsewhere->Checked());
    EXPECT_EQ(clicks, 1);
    // A double click arrives as its own message at (4,8) and raises OnDblClick once.
    b->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 8));
    EXPECT_EQ(dbl, 1);
}

TEST(BrixRadioGroup, LaysItsButtonsOutInColumns) {
    // One layout per row: the item count, the columns asked for, the columns the group keeps and
    // each button's bounds inside the group.
    struct Row {
        int Items, Columns, WantColumns;
        std::vector<TRect> Bounds;
    } rows[] = {
        // 5 items in 2 columns: 3 rows of 30 on a 200 x 90 group, the first column filled first.
        {5,
         2,
         2,
         {Rect(0, 0, 100, 30), Rect(0, 30, 100, 60), Rect(0, 60, 100, 90), Rect(100, 0, 200, 30),
          Rect(100, 30, 200, 60)}},
        {3, 1, 1, {Rect(0, 0, 200, 30), Rect(0, 30, 200, 60), Rect(0, 60, 200, 90)}},
        {2, 20, 16, {Rect(0, 0, 12, 90), Rect(12, 0, 24, 90)}},
        {1, 0, 1, {Rect(0, 0, 200, 90)}},
        {0, 2, 2, {}},
    };
    // Worked: 5 items in 2 columns make (5 + 1) / 2 = 3 per column, 90 / 3 = 30 high and 200 / 2 =
    // 100 wide. 20 columns are cut to 16, so each of 2 items is 200 / 16 = 12 wide and the full 90
    // high; 0 columns become 1.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.Items) + " items in " + std::to_string(r.Columns));
        Stage S;
        auto* g = Place<TBrixRadioGroup>(&S.Form, Bounds(10, 10, 200, 90));
        // A new group has one column and no selection.
        EXPECT_EQ(g->Columns(), 1);
        EXPECT_EQ(g->ItemIndex(), -1);
        g->SetColumns(r.Columns);
        // SetColumns clamps: below 1 gives 1, and above 16 gives 16 in these rows.
        EXPECT_EQ(g->Columns(), r.WantColumns);
        for (int i = 0; i < r.Items; ++i)
            g->Items()->Add("Item " + String::number(i));
        // One button per item, created as the items are added.
        ASSERT_EQ(g->ButtonCount(), r.Items);
        for (int i = 0; i < r.Items; ++i) {
            EXPECT_EQ(g->Buttons(i)->BoundsRect(), r.Bounds[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(g->Buttons(i)->Caption(), "Item " + String::number(i));
        }
        // A resize and a font change lay out again; an empty group survives both.
        g->SetBounds(10, 10, 400, 180);
        g->Font()->SetSize(14);
        if (r.Items > 0) {
            // Items per column, rounded up: (Items + Columns - 1) / Columns, e.g. (5 + 1) / 2 = 3;
            // the first button then takes 400 / 2 = 200 by 180 / 3 = 60.
            const int perColumn = (r.Items + r.WantColumns - 1) / r.WantColumns;
            EXPECT_EQ(g->Buttons(0)->BoundsRect(), Rect(0, 0, 400 / r.WantColumns, 180 / perColumn));
        }
        // The form is shown after the new layout, for the empty group as well.
        S.Show();
    }
}

TEST(BrixRadioGroup, ItemIndexIsClampedAndFollowsTheItems) {
    Stage S;
    auto* g = Place<TBrixRadioGroup>(&S.Form, Bounds(10, 10, 200, 90));
    // Three items; the trailing newline adds no fourth, as the clamp to 2 below shows.
    g->Items()->SetText("a\nb\nc\n");
    int after = 0;
    g->AfterChange = [&](TObject*) { ++after; };
    struct Step {
        int Set, Want, After;
    } steps[] = {{99, 2, 1}, {99, 2, 1}, {0, 0, 2}, {-5, -1, 3}, {1, 1, 4}};
    // Each step sets an index, then checks the clamped result and the running AfterChange count:
    // 99 clamps to the last index 2 and raises it; 99 again changes nothing and raises nothing; 0
    // and 1 change; -5 gives -1, no selection, and is a change too.
    for (const Step& s : steps) {
        g->SetItemIndex(s.Set);
        EXPECT_EQ(g->ItemIndex(), s.Want) << s.Set;
        EXPECT_EQ(after, s.After) << s.Set;
        // Exactly the button at the index is checked; at -1 none is.
        for (int i = 0; i < g->ButtonCount(); ++i)
            EXPECT_EQ(g->Buttons(i)->Checked(), i == s.Want) << s.Set << " button " << i;
    }
    g->SetItemIndex(2);
    // Deleting the selected last item moves the selection to the new last item.
    g->Items()->Delete(2);
    EXPECT_EQ(g->ItemIndex(), 1);
    EXPECT_TRUE(g->Buttons(1)->Checked());
    // Clearing the items leaves no selection and no buttons.
    g->Items()->Clear();
    EXPECT_EQ(g->ItemIndex(), -1);
    EXPECT_EQ(g->ButtonCount(), 0);
    g->SetEnabled(false);
    // A button added while the group is disabled is created disabled and follows the group when it
    // is enabled again.
    g->Items()->Add("new");
    EXPECT_FALSE(g->Buttons(0)->Enabled());
    g->SetEnabled(true);
    EXPECT_TRUE(g->Buttons(0)->Enabled());
}

TEST(BrixRadioGroup, OnModifyVetoesClicksAndKeysOfItsButtons) {
    Stage S;
    auto* g = Place<TBrixRadioGroup>(&S.Form, Bounds(10, 10, 200, 90));
    g->Items()->SetText("a\nb\nc\n");
    S.Show();
    bool allow = false;
    int clicks = 0, after = 0;
    std::vector<int> groupKeys;
    // The veto is read on each attempt, so flipping allow later takes effect at once.
    g->OnModify = [&](TObject*, bool& CanModify) { CanModify = allow; };
    g->OnClick = [&](TObject*) { ++clicks; };
    g->AfterChange = [&](TObject*) { ++after; };
    // Collects the character codes that reach the group from its buttons.
    g->OnKeyPress = [&](TObject*, Char& Key) { groupKeys.push_back(Key.unicode()); };
    TBrixGroupButton* b = g->Buttons(1);
    // While vetoed, neither this click nor the space key-up on button 1 selects it or raises
    // OnClick or AfterChange.
    Click(b, TPoint(4, 10));
    b->Perform(WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(g->ItemIndex(), -1);
    EXPECT_FALSE(b->Checked());
    EXPECT_EQ(clicks + after, 0);
    // Keys reach the group; Backspace and space stop there while it may not be modified.
    Char back = QChar(u'\b');
    b->Perform(WM_CHAR, back.unicode(), 0);
    // The backspace (code 8) sent to the button arrives at the group's OnKeyPress.
    EXPECT_EQ(groupKeys, std::vector<int>{8});

    allow = true;
    // Allowed now, the same click selects item 1 with one OnClick and one AfterChange.
    Click(b, TPoint(4, 10));
    EXPECT_EQ(g->ItemIndex(), 1);
    EXPECT_TRUE(b->Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(after, 1);
    // A space key-up on button 2 selects it, unchecks button 1 and clicks once more.
    g->Buttons(2)->Perform(WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(g->ItemIndex(), 2);
    EXPECT_FALSE(b->Checked());
    EXPECT_EQ(clicks, 2);
}

// --- list box
// -------------------------------------------------------------------------------------------------------

namespace {
// A list of five items A to E with moving allowed. It records each reported move as (current,
// new), counts OnChange and is shown before use.
struct ListStage : Stage {
    TBrixActiveListBox* List;
    std::vector<std::pair<int, int>> Moves;
    int Changes = 0;
    ListStage() {
        List = Place<TBrixActiveListBox>(&Form, Bounds(10, 10, 150, 200));
        List->Items()->SetText("A\nB\nC\nD\nE\n");
        List->SetAllowMove(true);
        List->OnItemMove = [this](TObject*, int Cur, int New) { Moves.emplace_back(Cur, New); };
        List->OnChange = [this](TObject*) { ++Changes; };
        Show();
    }
    // A point 5 pixels in from the item's left edge, halfway down the item, so a press or move
    // there lands on that item.
    TPoint At(int Item) const {
        const TRect r = List->ItemRect(Item);
        return TPoint(r.Left + 5, (r.Top + r.Bottom) / 2);
    }
};
} // namespace

TEST(BrixActiveListBox, DraggingMovesTheItemAndTheSelectionWithIt) {
    ListStage S;
    TBrixActiveListBox* L = S.List;
    // A new list box has no border.
    EXPECT_EQ(L->BorderStyle(), bsNone);
    Mouse(L, QEvent::MouseButtonPress, S.At(0));
    EXPECT_EQ(L->ItemIndex(), 0);
    // The press selects item 0 and counts as one change of the selection.
    EXPECT_EQ(S.Changes, 1);
    // Over item 1, A moves from 0 to 1; over item 3, from 1 to 3, giving BCDAE. Each step reports
    // one move, from the item's current place.
    Mouse(L, QEvent::MouseMove, S.At(1));
    Mouse(L, QEvent::MouseMove, S.At(3));
    EXPECT_EQ(ItemsOf(L->Items()), "BCDAE");
    // The selection stays on the dragged item, now at index 3.
    EXPECT_EQ(L->ItemIndex(), 3);
    EXPECT_EQ(S.Moves, (std::vector<std::pair<int, int>>{{0, 1}, {1, 3}}));
    // Held above the list, each tick of the drag-scroll carries the item one place up.
    Mouse(L, QEvent::MouseMove, TPoint(5, -10));
    // Two ticks carry A from 3 to 2 and then to 1: BCDAE, BCADE, BACDE.
    L->Perform(WM_TIMER, 1, 0);
    L->Perform(WM_TIMER, 1, 0);
    EXPECT_EQ(ItemsOf(L->Items()), "BACDE");
    EXPECT_EQ(L->ItemIndex(), 1);
    // The release ends the drag.
    Mouse(L, QEvent::MouseButtonRelease, TPoint(5, -10));
    // Released, the mouse no longer moves anything; the selection changed by the user again says so.
    S.Moves.clear();
    // A move with no button held, and a further tick, report no move.
    Mouse(L, QEvent::MouseMove, S.At(4), Qt::NoButton);
    L->Perform(WM_TIMER, 1, 0);
    EXPECT_TRUE(S.Moves.empty());
    // The moves during the drag carried the selection along but raised no further OnChange.
    EXPECT_EQ(S.Changes, 1);
    Click(L, S.At(4));
    EXPECT_EQ(L->ItemIndex(), 4);
    EXPECT_EQ(S.Changes, 2);
    EXPECT_EQ(ItemsOf(L->Items()), "BACDE");

    // Without AllowMove a drag only selects.
    L->SetAllowMove(false);
    // Press on item 0, move over item 2, release: the order and the recorded moves stay as they
    // were.
    Mouse(L, QEvent::MouseButtonPress, S.At(0));
    Mouse(L, QEvent::MouseMove, S.At(2));
    Mouse(L, QEvent::MouseButtonRelease, S.At(2));
    EXPECT_EQ(ItemsOf(L->Items()), "BACDE");
    EXPECT_TRUE(S.Moves.empty());
}

TEST(BrixActiveListBox, ShiftArrowsMoveTheSelectedItemNotPastTheEnds) {
    ListStage S;
    TBrixActiveListBox* L = S.List;
    L->SetFocus();
    L->SetItemIndex(1);
    auto key = [](Word VK, TShiftState Shift) {
        // Each key is pressed and released through the synthetic input, so it reaches the focused
        // list.
        SendKeyInput(VK, Shift, true);
        SendKeyInput(VK, Shift, false);
    };
    // Only the key steps below are counted.
    S.Changes = 0;
    // B is at 1: Shift+Up moves it to 0 (BACDE); the second Shift+Up at the top moves nothing and
    // reports no move.
    key(VK_UP, {ssShift});
    key(VK_UP, {ssShift});
    EXPECT_EQ(ItemsOf(L->Items()), "BACDE");
    EXPECT_EQ(L->ItemIndex(), 0);
    // Shift+Down twice carries B from 0 to 1 and from 1 to 2: ACBDE.
    key(VK_DOWN, {ssShift});
    key(VK_DOWN, {ssShift});
    EXPECT_EQ(ItemsOf(L->Items()), "ACBDE");
    EXPECT_EQ(L->ItemIndex(), 2);
    // Three moves in all: the attempt at the top end was not reported.
    EXPECT_EQ(S.Moves, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {1, 2}}));
    // The same item stays selected: moving it is no change of the selection.
    EXPECT_EQ(S.Changes, 0);
    // Down without Shift only moves the selection, from 2 to 3, and that counts as a change.
    key(VK_DOWN, {});
    EXPECT_EQ(L->ItemIndex(), 3);
    EXPECT_EQ(S.Changes, 1);
    L->SetItemIndex(4);
    // At the last index Shift+Down moves neither the item nor the selection.
    key(VK_DOWN, {ssShift});
    EXPECT_EQ(ItemsOf(L->Items()), "ACBDE");
    EXPECT_EQ(L->ItemIndex(), 4);
}

// --- associated label
// -----------------------------------------------------------------------------------------------

TEST(BrixActiveControls, AssociatedLabelShowsTheFocusAndGetsItsLookBack) {
    // One control class per row, and whether its focus makes the label bold: only the list box
    // does.
    struct Row {
        const char* Name;
        std::function<TWinControl*(TForm*)> Make;
        bool Bold;
    } rows[] = {
        {"edit", [](TForm* f) -> TWinControl* { return Place<TBrixActiveEdit>(f, Bounds(100, 10, 80, 20)); },
         false},
        {"combo",
         [](TForm* f) -> TWinControl* { return Place<TBrixActiveCombo>(f, Bounds(100, 10, 80, 20)); }, false},
        {"list box",
         [](TForm* f) -> TWinControl* { return Place<TBrixActiveListBox>(f, Bounds(100, 10, 80, 60)); },
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        Stage S;
        auto* label = Place<TLabel>(&S.Form, Bounds(10, 10, 80, 20));
        label->SetCaption("&Nume");
        label->Font()->SetColor(clNavy);
        label->Font()->SetStyle({fsItalic});
        auto* other = Place<TEdit>(&S.Form, Bounds(10, 200, 80, 20));
        TWinControl* c = r.Make(&S.Form);
        // AssocLabel is set through the published property by name, with the label passed as a
        // TObject.
        auto setLabel = [&](TCustomLabel* l) {
            SetPropValue(c, "AssocLabel", TValue(static_cast<TObject*>(l)));
        };
        setLabel(label);
        // Assigning the label also makes the control the label's FocusControl.
        EXPECT_EQ(label->FocusControl(), c);
        // LabelColor starts as red.
        EXPECT_EQ(GetPropValue(c, "LabelColor").AsInt(), static_cast<int>(clRed));
        S.Show();
        // Focusing another control first makes the control's SetFocus a real change of focus.
        other->SetFocus();
        c->SetFocus();
        ASSERT_TRUE(c->Focused());
        // Focused, the label takes LabelColor; the bold is added to the italic rather than put in
        // its place.
        EXPECT_EQ(label->Font()->Color(), clRed);
        EXPECT_EQ(label->Font()->Style().Contains(fsBold), r.Bold);
        EXPECT_TRUE(label->Font()->Style().Contains(fsItalic));
        SetPropValue(c, "LabelColor", TValue(static_cast<int>(clGreen)));
        // A new LabelColor while focused recolours the label at once.
        EXPECT_EQ(label->Font()->Color(), clGreen);
        other->SetFocus();
        // Losing the focus gives back the label's own navy and exactly its own styles.
        EXPECT_EQ(label->Font()->Color(), clNavy);
        EXPECT_EQ(label->Font()->Style(), TFontStyles{fsItalic});
        // The label's accelerator focuses the control.
        label->Perform(CM_DIALOGCHAR, 'n', 0);
        EXPECT_TRUE(c->Focused());
        other->SetFocus();
        // A freed label is forgotten.
        delete label;
        // The freed label is no longer read back from the property.
        EXPECT_EQ(GetPropValue(c, "AssocLabel").AsObject(), nullptr);
        // A focus in and out with the label gone must not reach it.
        c->SetFocus();
        other->SetFocus();
    }
}

// --- touch screen
// ---------------------------------------------------------------------------------------------------

namespace {
// The on-screen keyboard, played by the test: it types into the output control and answers as told.
struct FakeKeyboard {
    // Static members, since the keyboard is installed as a plain function and carries no object to
    // hold them.
    static inline int Calls = 0;
    static inline bool Answer = true;
    static inline String Typed;
    static inline String Value;
    static inline bool Password = false;
    static inline TWinControl* Output = nullptr;
    static inline TColor ColorWhileOpen = clNone;
    // Records what the control passed, writes Typed into the output control and into the value,
    // and returns the row's answer.
    static bool Execute(const String& Caption, String& V, bool P, TWinControl* OutputControl) {
        ++Calls;
        // The controls open the keyboard with an empty caption.
        EXPECT_TRUE(Caption.isEmpty());
        Value = V;
        Password = P;
        Output = OutputControl;
        // Taken while the keyboard is open, to see the colour the control wears then.
        ColorWhileOpen = OutputControl->Color();
        OutputControl->SetText(Typed);
        V = Typed;
        return Answer;
    }
};

// Sets the touch mode and keyboard for one row and clears the call record. The destructor turns
// the mode off and puts the saved function back, also when an ASSERT ends the row early.
struct TouchGuard {
    TBrixTouchKeyboardFunc Saved = BrixTouchKeyboard;  // the real keyboards' entry, put back afterwards
    TouchGuard(bool Mode, TBrixTouchKeyboardFunc Keyboard) {
        TouchScreenMode = Mode;
        BrixTouchKeyboard = Keyboard;
        FakeKeyboard::Calls = 0;
        FakeKeyboard::Output = nullptr;
    }
    ~TouchGuard() {
        TouchScreenMode = false;
        BrixTouchKeyboard = Saved;
    }
};
} // namespace

TEST(BrixActiveControls, TouchOpensTheKeyboardAndCancelPutsTheOldTextBack) {
    // What each row sets up, whether the keyboard should open, the text afterwards and how many
    // Enter key presses the control gets.
    struct Row {
        const char* Name;
        bool Combo;
        bool Mode;
        bool WithKeyboard;
        bool Answer;
        bool ReadOnly;
        bool Password;
        bool Opens;
        const char* Text; // afterwards
        int Enters;
    } rows[] = {
        {"edit, OK", false, true, true, true, false, false, true, "typed", 1},
        {"edit, cancelled", false, true, true, false, false, false, true, "old", 0},
        {"edit, password", false, true, true, true, false, true, true, "typed", 1},
        {"edit, read-only", false, true, true, true, true, false, false, "old", 0},
        {"edit, touch mode off", false, false, true, true, false, false, false, "old", 0},
        {"edit, no keyboard", false, true, false, true, false, false, false, "old", 0},
        {"combo, OK", true, true, true, true, false, false, true, "typed", 0},
        {"combo, cancelled", true, true, true, false, false, false, true, "old", 0},
        {"combo, touch mode off", true, false, true, true, false, false, false, "old", 0},
    };
    // The keyboard opens only in touch mode, with a keyboard installed, on a control that is not
    // read-only. OK keeps the typed text; a cancel gives "old" back although Execute wrote "typed"
    // into the control; an accepted edit also gets one Enter (13), a combo none.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        Stage S;
        auto* other = Place<TEdit>(&S.Form, Bounds(10, 200, 80, 20));
        TWinControl* c;
        if (r.Combo) {
            c = Place<TBrixActiveCombo>(&S.Form, Bounds(10, 10, 120, 21));
        } else {
            auto* e = Place<TBrixActiveEdit>(&S.Form, Bounds(10, 10, 120, 21));
            e->SetReadOnly(r.ReadOnly);
            // A password character makes the control pass true as the password flag.
            if (r.Password) e->SetPasswordChar(QChar(u'*'));
            c = e;
        }
        // Yellow must be back afterwards, though the control wears another colour while the
        // keyboard is open.
        c->SetColor(clYellow);
        c->SetText("old");
        int enters = 0, clicks = 0;
        // Counts only carriage returns (13) among the keys pressed.
        c->OnKeyPress = [&](TObject*, Char& Key) { enters += Key == QChar(13); };
        c->OnClick = [&](TObject*) { ++clicks; };
        S.Show();
        // The click on c must then move the focus from elsewhere.
        other->SetFocus();
        // Installed after the setup focus moves, so those moves could not open the keyboard.
        TouchGuard guard(r.Mode, r.WithKeyboard ? &FakeKeyboard::Execute : nullptr);
        FakeKeyboard::Answer = r.Answer;
        FakeKeyboard::Typed = "typed";
        // (20,10) lies inside the 120 x 21 control.
        Click(c, TPoint(20, 10));
        EXPECT_EQ(FakeKeyboard::Calls, r.Opens ? 1 : 0);
        EXPECT_EQ(c->Text(), r.Text);
        EXPECT_EQ(enters, r.Enters);
        EXPECT_EQ(c->Color(), clYellow);
        if (r.Opens) {
            EXPECT_EQ(FakeKeyboard::Output, c);
            // The keyboard starts from the control's current text.
            EXPECT_EQ(FakeKeyboard::Value, "old");
            EXPECT_EQ(FakeKeyboard::Password, r.Password);
            // While the keyboard was open the control wore BrixTouchColor.
            EXPECT_EQ(FakeKeyboard::ColorWhileOpen, BrixTouchColor);
        }
        // The edit's ordinary click follows the keyboard; a combo raises OnClick only for a picked item.
        EXPECT_EQ(clicks, r.Combo ? 0 : 1);
    }
}

TEST(BrixActiveCombo, EscapeWhileDroppedDownIsRememberedUntilTheNextKey) {
    Stage S;
    auto* c = Place<TBrixActiveCombo>(&S.Form, Bounds(10, 10, 120, 21));
    c->Items()->SetText("a\nb\n");
    S.Show();
    c->SetFocus();
    // Escape while the list is closed is not remembered.
    c->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(c->EscapePressed());
    c->SetDroppedDown(true);
    // Where the control cannot drop down, the rest cannot be checked.
    if (!c->DroppedDown()) GTEST_SKIP() << "no drop-down on this platform";
    c->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(c->EscapePressed());
    // The remembered escape survives the list closing.
    c->SetDroppedDown(false);
    // Any next key clears it.
    c->Perform(WM_KEYDOWN, 'A', 0);
    EXPECT_FALSE(c->EscapePressed());
}

// --- painting
// ---------------------------------------------------------------------------------------------------------

namespace {
class GlyphPaintTest : public ::testing::Test {
protected:
    // Each test gets the image source set up before it and shut down after it, around the glyph
    // strips it reads.
    void SetUp() override { InitImageSource(); }
    void TearDown() override { DoneImageSource(); }
};



// A point of a glyph strip where every cell differs from the others and from the key colour.
TPoint DistinctPoint(TBitmap* Strip, int Cells) {
    // One cell is the strip's width divided by Cells, in whole pixels; the pixel at (0,0) is taken
    // as the key colour.
    const int w = Strip->Width() / Cells;
    const TColor key = Strip->Canvas()->Pixels(0, 0);
    for (int y = 0; y < Strip->Height(); ++y)
        for (int x = 0; x < w; ++x) {
            bool ok = true;
            // For each point of the first cell, the same point in every cell is compared with the
            // key and with every later cell, stopping at the first failure.
            for (int i = 0; i < Cells && ok; ++i) {
                const TColor a = Strip->Canvas()->Pixels(x + i * w, y);
                ok = a != key;
                for (int j = i + 1; j < Cells && ok; ++j)
                    ok = a != Strip->Canvas()->Pixels(x + j * w, y);
            }
            // The first such point, scanning rows from the top, becomes the probe.
            if (ok) return TPoint(x, y);
        }
    // (-1,-1) when no point tells all cells apart; the callers ASSERT on X.
    return TPoint(-1, -1);
}
} // namespace

TEST_F(GlyphPaintTest, GlyphCellBesideACaptionRedWhileFocused) {
    Stage S;
    auto* other = Place<TEdit>(&S.Form, Bounds(10, 200, 80, 20));
    auto* box = Place<TBrixActiveCheckBox>(&S.Form, Bounds(10, 10, 150, 24));
    auto* radio = Place<TBrixRadioButton>(&S.Form, Bounds(10, 50, 150, 24));
    // Both classes are driven through their shared TBrixGlyphButton base.
    for (TBrixGlyphButton* b : {static_cast<TBrixGlyphButton*>(box), static_cast<TBrixGlyphButton*>(radio)}) {
        b->SetCaption("&Wide caption");
        b->SetColor(clWhite);
        b->Font()->SetColor(clBlue);
    }
    S.Show();
    other->SetFocus();
    // Image 4 is read as a strip of three cells for the check box and image 5 as two cells for the
    // radio button.
    TBitmap* check = TBrixCustomImageProvider::GlifeGetImage(4);
    TBitmap* dot = TBrixCustomImageProvider::GlifeGetImage(5);
    ASSERT_NE(check, nullptr);
    ASSERT_NE(dot, nullptr);
    // gw is one check cell's width and gh the strip's height; both are used for the glyph position
    // in every row.
    const int gw = check->Width() / 3, gh = check->Height();
    const TPoint pc = DistinctPoint(check, 3), pr = DistinctPoint(dot, 2);
    ASSERT_GE(pc.X, 0);
    ASSERT_GE(pr.X, 0);
    // One painted state per row: the change to make, the cell expected at the probe, the caption
    // side and its ink colour.
    struct Row {
        const char* Name;
        TBrixGlyphButton* Button;
        TBitmap* Strip;
        int Cells;
        TPoint Probe;
        std::function<void()> Set;
        int Cell;
        TAlignment Alignment;
        TColor Text;
    } rows[] = {
        {"unchecked", box, check, 3, pc, [&] { box->SetState(cbUnchecked); }, 1, taRightJustify, clBlue},
        {"checked", box, check, 3, pc, [&] { box->SetState(cbChecked); }, 0, taRightJustify, clBlue},
        {"greyed, caption left", box, check, 3, pc, [&] { box->SetState(cbGrayed); }, 2, taLeftJustify,
         clBlue},
        {"focused", box, check, 3, pc, [&] { box->SetFocus(); }, 2, taRightJustify, clRed},
        {"disabled", box, check, 3, pc, [&] { box->SetEnabled(false); }, 2, taRightJustify, clGrayText},
        {"radio off", radio, dot, 2, pr, [] {}, 0, taRightJustify, clBlue},
        {"radio on, caption left", radio, dot, 2, pr, [&] { radio->SetChecked(true); }, 1, taLeftJustify,
         clBlue},
        {"radio focused", radio, dot, 2, pr, [&] { radio->SetFocus(); }, 1, taRightJustify, clRed},
    };
    // Rows run in order on the same buttons and each change stays: "focused" still shows the
    // greyed cell, "disabled" is greyed as well, "radio focused" is still checked.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        r.Set();
        r.Button->SetAlignment(r.Alignment);
        // Painted alone, so bitmap coordinates are the button's own.
        TBitmap bmp(r.Button->Width(), r.Button->Height());
        r.Button->PaintTo(bmp.Canvas(), 0, 0);
        const int W = r.Button->Width(), H = r.Button->Height();
        const bool right = r.Alignment == taRightJustify;
        // With the caption on the right the glyph sits at x = 0, else against the right edge;
        // vertically it is centred, e.g. H = 24 and gh = 14 give gy = 5.
        const int gx = right ? 0 : W - gw, gy = (H - gh) / 2;
        EXPECT_EQ(Px(bmp, gx + r.Probe.X, gy + r.Probe.Y),
                  r.Strip->Canvas()->Pixels(r.Cell * gw + r.Probe.X, r.Probe.Y));
        // The key colour is transparent: the control's colour shows at the glyph's corner.
        EXPECT_EQ(Px(bmp, gx, gy), clWhite);
        const TRect caption = right ? Rect(gw, 0, W, H) : Rect(0, 0, W - gw, H);
        // More than 10 pixels in the row's text colour: grey text when disabled, red when focused.
        EXPECT_GT(CountInk(bmp, caption, r.Text), 10);
        if (r.Text != clRed) {
            // Only the accelerator letter is red then.
            EXPECT_LT(CountInk(bmp, caption, clRed), CountInk(bmp, caption, r.Text));
        } else {
            // Focused, no blue at all: the whole caption is red.
            EXPECT_EQ(CountInk(bmp, caption, clBlue), 0);
        }
    }
}

// --- layouts
// ----------------------------------------------------------------------------------------------------------

TEST(BrixActiveControls, LayoutsNameTheClassesAndTheirProperties) {
    TForm form(nullptr, 0);
    // The layout names each object's class and sets published properties by name; AssocLabel names
    // the label as a component of the form.
    ReadLayoutText(&form, "object Form1: TForm\n"
                          "  object LName: TLabel\n"
                          "    Caption = '&Name'\n"
                          "  end\n"
                          "  object EName: TBrixActiveEdit\n"
                          "    AssocLabel = LName\n"
                          "    LabelColor = clBlue\n"
                          "    BorderStyle = bsNone\n"
                          "  end\n"
                          "  object CKind: TBrixActiveCombo\n"
                          "    AssocLabel = LName\n"
                          "  end\n"
                          "  object LOrder: TBrixActiveListBox\n"
                          "    AllowMove = True\n"
                          "  end\n"
                          "  object CActive: TBrixActiveCheckBox\n"
                          "    AllowGrayed = True\n"
                          "    State = cbGrayed\n"
                          "    Alignment = taLeftJustify\n"
                          "  end\n"
                          "  object RSingle: TBrixRadioButton\n"
                          "    Checked = True\n"
                          "  end\n"
                          "  object RGroup: TBrixRadioGroup\n"
                          "    Width = 200\n"
                          "    Height = 60\n"
                          "    ItemIndex = 2\n"
                          "    Columns = 3\n"
                          "    Items.Strings = (\n"
                          "      'a'\n"
                          "      'b'\n"
                          "      'c')\n"
                          "  end\n"
                          "end\n");
    // dynamic_cast yields null for a component of another class, which the ASSERT below catches.
    auto* edit = dynamic_cast<TBrixActiveEdit*>(form.FindComponent("EName"));
    auto* combo = dynamic_cast<TBrixActiveCombo*>(form.FindComponent("CKind"));
    auto* list = dynamic_cast<TBrixActiveListBox*>(form.FindComponent("LOrder"));
    auto* check = dynamic_cast<TBrixActiveCheckBox*>(form.FindComponent("CActive"));
    auto* radio = dynamic_cast<TBrixRadioButton*>(form.FindComponent("RSingle"));
    auto* group = dynamic_cast<TBrixRadioGroup*>(form.FindComponent("RGroup"));
    ASSERT_TRUE(edit && combo && list && check && radio && group);
    EXPECT_EQ(edit->AssocLabel(), form.FindComponent("LName"));
    EXPECT_EQ(edit->LabelColor(), clBlue);
    EXPECT_EQ(edit->BorderStyle(), bsNone);
    EXPECT_EQ(combo->AssocLabel(), form.FindComponent("LName"));
    EXPECT_TRUE(list->AllowMove());
    EXPECT_EQ(check->State(), cbGrayed);
    EXPECT_EQ(check->Alignment(), taLeftJustify);
    EXPECT_TRUE(radio->Checked());
    // The index read before the items selects once the items are there.
    EXPECT_EQ(group->ItemIndex(), 2);
    ASSERT_EQ(group->ButtonCount(), 3);
    EXPECT_TRUE(group->Buttons(2)->Checked());
    // Columns are 200 / 3 = 66 wide in one row of 60: the third button spans 132 to 198, and the
    // last 2 pixels stay unused.
    EXPECT_EQ(group->Buttons(2)->BoundsRect(), Rect(132, 0, 198, 60));
}
