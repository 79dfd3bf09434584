/*
 * Exercises TBrixListDlg, a list of display strings kept in BrixListCompare order and shown as a
 * modal pick form, TBrixListDialogFrm, by Execute or ExecutePoint. The first tests work on the
 * list alone: ordering, the indices Add answers, removal and object ownership. The rest drive the
 * form through TDialogAnswer, which hands each of its callbacks in turn the form while it is up. A
 * callback is never run when the form closed before reaching it, as the Escaped column of the
 * result table shows.
 */
#include "framework/BrixListDlg.h"

#include "common/EventLoop.h"
#include "common/TestInput.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixDialogAnswer.h"
#include "framework/BrixKeyboards.h"
#include "framework/BrixMsgDlg.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/ScopeGuard.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Reads every item's Display text in index order, so one comparison checks the whole order.
std::vector<String> Items(const TBrixListDlg& L) {
    std::vector<String> out;
    for (int i = 0; i < L.GetCount(); ++i)
        out.push_back(L.GetItem(i)->Display);
    return out;
}

// Delivers a key-down with an lParam of 0 straight to Target, which is the grid in most tests.
void Key(TWinControl* Target, Word VK) {
    SendMessage(Target, WM_KEYDOWN, VK, 0);
}

// Feeds the text to the form one WM_CHAR per character, which is how type-ahead is driven; each
// "\b" in the text goes as its own character.
void Type(TBrixListDialogFrm* F, const String& Text) {
    for (QChar c : Text)
        SendMessage(F, WM_CHAR, c.unicode(), 0);
}

} // namespace

TEST(BrixListDlg, ItemsAreKeptInOneCaseInsensitiveOrder) {
    TBrixListDlg list(nullptr);
    EXPECT_EQ(list.Caption(), "Alege");
    // Add answers the index where the item landed: "b" goes to 0, then "a" sorts before it and
    // also answers 0, and "c" lands after both at 2.
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("a"), 0);
    EXPECT_EQ(list.Add("c"), 2);
    EXPECT_EQ(Items(list), (std::vector<String>{"a", "b", "c"}));
    // Upper and lower case, and a character between the two alphabets, in the order type-ahead uses.
    list.Add("B_");
    list.Add("_z");
    list.Add("Ab");
    // Case is ignored but a shorter prefix comes first, so "a" precedes "Ab" and "b" precedes
    // "B_"; "_z" sorts ahead of all the letter items here.
    EXPECT_EQ(Items(list), (std::vector<String>{"_z", "a", "Ab", "b", "B_", "c"}));
    // The same order, checked pair by pair with the comparison the list sorts by.
    for (int i = 1; i < list.GetCount(); ++i)
        EXPECT_LE(BrixListCompare(list.GetItem(i - 1)->Display, list.GetItem(i)->Display), 0);
    // Indices outside 0..5 give nullptr: -1 below, and 6, one past the six items.
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(6), nullptr);
}

TEST(BrixListDlg, RemovingKeepsSelectedIndexOnItsItem) {
    TBrixListDlg list(nullptr);
    list.RemoveItem(-1); // an empty list: nothing happens
    list.RemoveItem(0);
    EXPECT_EQ(list.GetCount(), 0);
    for (const char* t : {"a", "b", "c", "d"})
        list.Add(t);
    list.SetSelectedIndex(2); // "c"
    // Removing an item before the selection moves SelectedIndex from 2 to 1, so it still names
    // "c".
    list.RemoveItem(0);
    EXPECT_EQ(list.SelectedIndex(), 1);
    EXPECT_EQ(list.GetItem(list.SelectedIndex())->Display, "c");
    list.Add("0"); // goes before it
    // An item added before the selection shifts it up as well.
    EXPECT_EQ(list.GetItem(list.SelectedIndex())->Display, "c");
    // Out-of-range indices other than -1 are ignored: 7 is past the four items and -2 is below
    // them, so the count stays 4.
    list.RemoveItem(7);
    list.RemoveItem(-2);
    EXPECT_EQ(list.GetCount(), 4);
    list.RemoveItem(-1); // the last one, "d"
    EXPECT_EQ(Items(list), (std::vector<String>{"0", "b", "c"}));
    list.RemoveItem(2); // "c" itself
    // Removing the selected item itself leaves no selection.
    EXPECT_EQ(list.SelectedIndex(), -1);
}

TEST(BrixListDlg, AnItemFreesItsObjectWhenAsked) {
    // Sets the flag it was given when destroyed, so the test sees which objects the list
    // destroyed.
    struct TWatched : TObject {
        bool* Freed;
        explicit TWatched(bool* F) : Freed(F) {}
        ~TWatched() override { *Freed = true; }
    };
    bool kept = false, freed = false;
    auto keptObj = std::make_unique<TWatched>(&kept);
    {
        TBrixListDlg list(nullptr);
        // Added with a bare object pointer, the item leaves the object alone; keptObj stays owned
        // by its unique_ptr.
        list.Add("kept", keptObj.get());
        auto* item = new TBrixListDlgItem("freed", new TWatched(&freed));
        // With FreeObjOnDestroy set, destroying the list at the end of the block destroys this
        // object too.
        item->FreeObjOnDestroy = true;
        list.Add(item);
    }
    EXPECT_FALSE(kept);
    EXPECT_TRUE(freed);
}

TEST(BrixListDlg, ResultPerMultiSelectAutoRemoveAndAutoClose) {
    struct Row {
        bool Multi, Remove, CloseIfEmpty;
        int Count;    // items before the pick of the first one
        int Want;     // Execute's answer
        int Left;     // items after
        bool Escaped; // the list had to be closed by Esc after the pick
    };
    // Reading the table: single-select closes on the pick and answers 0 even when
    // AutoRemoveOnSelect took the item. With MultiSelect the list stays up and Esc answers -1.
    // With one item and AutoRemoveOnSelect, the pick empties it: AutoCloseIfEmpty then closes it
    // before the Esc callback runs, while without that flag the empty list waits for Esc.
    const Row rows[] = {
        // one pick closes the list with OK and answers the index picked, also when the pick removed it
        {false, false, true, 2, 0, 2, false},
        {false, false, false, 2, 0, 2, false},
        {false, true, true, 2, 0, 1, false},
        {false, true, false, 2, 0, 1, false},
        {false, true, true, 1, 0, 0, false},
        // several picks: open until Esc, or until the last item goes with AutoCloseIfEmpty
        {true, false, true, 2, -1, 2, true},
        {true, true, true, 2, -1, 1, true},
        {true, true, true, 1, -1, 0, false},
        {true, true, false, 1, -1, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Multi << r.Remove << r.CloseIfEmpty << " count " << r.Count);
        TBrixListDlg list(nullptr);
        list.MultiSelect = r.Multi;
        list.AutoRemoveOnSelect = r.Remove;
        list.AutoCloseIfEmpty = r.CloseIfEmpty;
        // Items are item0, item1, … and sort in that order, so a pick of grid row 1 is index 0.
        for (int i = 0; i < r.Count; ++i)
            list.Add(QString("item%1").arg(i));
        std::vector<int> selected;
        // Each pick reports the list as Sender and the item's index; every row picks once, so the
        // vector ends as {0}.
        list.OnItemSelect = [&](TObject* Sender, int Item) {
            EXPECT_EQ(Sender, &list);
            selected.push_back(Item);
        };
        bool escaped = false;
        TDialogAnswer<TBrixListDialogFrm> answer({[&](TBrixListDialogFrm* f) {
                                                      // Grid row 1 holds item 0; the callback checks the
                                                      // cursor starts there and picks it with Return.
                                                      EXPECT_EQ(f->Grid->Row(), 1);
                                                      Key(f->Grid, VK_RETURN);
                                                  },
                                                  [&](TBrixListDialogFrm* f) {
                                                      escaped = true;
                                                      Key(f->Grid, VK_ESCAPE);
                                                  }});
        EXPECT_EQ(list.ExecutePoint(TPoint(100, 100)), r.Want);
        EXPECT_EQ(selected, std::vector<int>{0});
        EXPECT_EQ(list.GetCount(), r.Left);
        EXPECT_EQ(escaped, r.Escaped);
        // The form exists only while ExecutePoint runs.
        EXPECT_EQ(list.Dialog(), nullptr);
    }
}

TEST(BrixListDlg, SelectedIndexBeyondTheListSelectsTheFirstItem) {
    // Rows are {SelectedIndex set, grid row shown}: -1 and 7, which lies past the three items,
    // fall back to row 1; 2 shows row 3, the item "c" after sorting.
    const struct {
        int Selected;
        int Row;
    } rows[] = {{-1, 1}, {7, 1}, {2, 3}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Selected);
        TBrixListDlg list(nullptr);
        for (const char* t : {"b", "a", "c"})
            list.Add(t);
        list.SetSelectedIndex(r.Selected);
        int row = -1;
        TDialogAnswer<TBrixListDialogFrm> answer([&](TBrixListDialogFrm* f) {
            row = f->Grid->Row();
            Key(f->Grid, VK_RETURN);
        });
        // Return picks the shown row, so the answer and SelectedIndex both become that row minus
        // one.
        EXPECT_EQ(list.ExecutePoint(TPoint(50, 50)), r.Row - 1);
        EXPECT_EQ(row, r.Row);
        EXPECT_EQ(list.SelectedIndex(), r.Row - 1);
    }
}

TEST(BrixListDlg, TypeAheadGoesToThePrefixOrStays) {
    TBrixListDlg list(nullptr);
    for (const char* t : {"Mere", "banane", "Caise", "cirese", "Alune"})
        list.Add(t);
    // Sorting ignores case, so grid rows 1 to 5 hold Alune, banane, Caise, cirese, Mere.
    ASSERT_EQ(Items(list), (std::vector<String>{"Alune", "banane", "Caise", "cirese", "Mere"}));
    // "CI" reaches cirese at row 4 whatever its case; "cz" matches nothing past "c", so the grid
    // stays on Caise at row 3 with ExactMatch false; "x" never leaves row 1; in "ca\b\bm" two
    // backspaces erase "ca" and "m" finds Mere at row 5.
    const struct {
        const char* Typed;
        int Row;
        bool Exact;
    } rows[] = {{"c", 3, true},       {"CI", 4, true}, {"cz", 3, false}, {"x", 1, false},
                {"ca\b\bm", 5, true}, {"Ba", 2, true}, {"bz", 2, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Typed);
        int row = -1;
        bool exact = false;
        String prefix;
        // The first callback types; the second reads where the grid stopped, then Down ends the
        // prefix and Esc closes the list with -1.
        TDialogAnswer<TBrixListDialogFrm> answer({[&](TBrixListDialogFrm* f) { Type(f, r.Typed); },
                                                  [&](TBrixListDialogFrm* f) {
                                                      row = f->Grid->Row();
                                                      exact = f->ExactMatch;
                                                      prefix = f->LastSoughtString;
                                                      Key(f->Grid, VK_DOWN); // ends the prefix
                                                      EXPECT_TRUE(f->LastSoughtString.isEmpty());
                                                      Key(f->Grid, VK_ESCAPE);
                                                  }});
        // Each row starts from item 0, which is why an unmatched "x" stays at row 1.
        list.SetSelectedIndex(0);
        EXPECT_EQ(list.ExecutePoint(TPoint(50, 50)), -1);
        EXPECT_EQ(row, r.Row);
        EXPECT_EQ(exact, r.Exact);
        // The typed text is kept as the prefix even when nothing matched it.
        EXPECT_FALSE(prefix.isEmpty());
    }
}

TEST(BrixListDlg, F4FindsTheFirstRowFromTheCurrentOneThatContainsTheText) {
    // Lets the F4 prompt show within this scope, so TDialogAnswer can answer it.
    TScopedValue<bool> noUI(MsgDlgNoUI, false);
    TBrixListDlg list(nullptr);
    for (const char* t : {"Alune", "banane", "Caise", "cirese", "Mere"})
        list.Add(t);
    int row = -1;
    TDialogAnswer<TBrixMessageForm> prompt([&](TBrixMessageForm* f) {
        // The prompt's edit is found by its component name; the prompt's caption is ">>".
        auto* edit = dynamic_cast<TEdit*>(f->FindComponent("Edit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(f->Caption(), ">>");
        edit->SetText("ERE");
        // Posted, not sent, so the Return is queued for the prompt's own loop and handled after
        // this callback returns.
        PostMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
    });
    // F4 opens the prompt. Searching from row 3 (Caise), neither Caise nor cirese contains "ERE",
    // so the grid lands on Mere at row 5, matched regardless of case, and Return answers 4.
    TDialogAnswer<TBrixListDialogFrm> answer({[&](TBrixListDialogFrm* f) { Key(f->Grid, VK_F4); },
                                              [&](TBrixListDialogFrm* f) {
                                                  row = f->Grid->Row();
                                                  // The form keeps the text it searched for.
                                                  EXPECT_EQ(f->LastSearch, "ERE");
                                                  Key(f->Grid, VK_RETURN);
                                              }});
    list.SetSelectedIndex(2);
    EXPECT_EQ(list.ExecutePoint(TPoint(50, 50)), 4);
    EXPECT_EQ(row, 5);
}

TEST(BrixListDlg, PlacedBelowTheControlOrAboveItNearTheBottom) {
    // A screen-sized owner leaves room to put the control near the bottom of its client area.
    std::unique_ptr<TForm> owner(new TForm(nullptr, 0));
    owner->SetBounds(0, 0, Screen->Width(), Screen->Height());
    owner->Show();
    for (bool nearBottom : {false, true}) {
        SCOPED_TRACE(nearBottom);
        // The edit sits 40 from the top, or 30 from the client's bottom, where there is no room
        // for the list below it.
        auto* at =
            Place<TEdit>(owner.get(), Bounds(40, nearBottom ? owner->ClientHeight() - 30 : 40, 100, 24));
        TBrixListDlg list(nullptr);
        list.Add("a");
        TRect shown;
        TDialogAnswer<TBrixListDialogFrm> answer([&](TBrixListDialogFrm* f) {
            shown = f->BoundsRect();
            Key(f->Grid, VK_ESCAPE);
        });
        // Execute places the list at the control's bottom-left corner in screen coordinates, 192
        // wide; Esc answers -1.
        EXPECT_EQ(list.Execute(at), -1);
        const TPoint corner = at->ClientToScreen(TPoint(0, at->Height()));
        EXPECT_EQ(shown.Left, corner.X);
        EXPECT_EQ(shown.Width(), 192);
        // Near the bottom, the list's bottom meets the control's top instead, corner.Y minus the
        // control's height.
        if (nearBottom)
            EXPECT_EQ(shown.Bottom, corner.Y - at->Height());
        else
            EXPECT_EQ(shown.Top, corner.Y);
        // Each pass places a fresh edit.
        delete at;
    }
}

TEST(BrixListDlg, TouchScreenModeOpensTheSearchKeyboardOverTheList) {
    // TouchScreenMode is a global, put back at the end.
    const bool old = TouchScreenMode;
    TouchScreenMode = true;
    TBrixListDlg list(nullptr);
    for (const char* t : {"a", "b", "c"})
        list.Add(t);
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        TDialogAnswer<TFrmAlphaKeys> keys([&](TFrmAlphaKeys* k) {
            // In touch mode the list opens a search-style keyboard whose keys go to the list's
            // grid.
            EXPECT_TRUE(k->SearchStyle);
            EXPECT_EQ(k->KeyTarget(), dynamic_cast<TWinControl*>(list.Dialog()->Grid));
            k->FindKey("V")->Click();
            // The keyboard's Enter accepts the list with 1; its Esc cancels it with -1.
            k->FindKey(ok ? "Enter" : "Esc")->Click();
        });
        list.SetSelectedIndex(0);
        EXPECT_EQ(list.ExecutePoint(TPoint(50, 50)), ok ? 1 : -1);
    }
    TouchScreenMode = old;
}

TEST(BrixListDlg, AListOpenedFromAPickRunsOverTheFirst) {
    TBrixListDlg first(nullptr), second(nullptr);
    for (const char* t : {"a", "b"}) {
        first.Add(t);
        second.Add(t);
    }
    int inner = -2;
    // The first list's pick runs the second list while the first form is still up.
    first.OnItemSelect = [&](TObject*, int) {
        TDialogAnswer<TBrixListDialogFrm> answer([&](TBrixListDialogFrm* f) {
            EXPECT_EQ(f->ListDlg, &second);
            // The second list gets its own form, with a different name and bound to the second
            // list.
            EXPECT_NE(f->Name(), first.Dialog()->Name());
            Key(f->Grid, VK_DOWN);
            // Down then Return picks "b", index 1.
            Key(f->Grid, VK_RETURN);
        });
        inner = second.ExecutePoint(TPoint(80, 80));
    };
    TDialogAnswer<TBrixListDialogFrm> answer([&](TBrixListDialogFrm* f) { Key(f->Grid, VK_RETURN); });
    // Return on the outer form picks "a"; the outer call answers 0 after the inner run has
    // finished with 1.
    EXPECT_EQ(first.ExecutePoint(TPoint(50, 50)), 0);
    EXPECT_EQ(inner, 1);
}

TEST(BrixListDlg, FreeingTheListWhileItsWindowIsUpCancelsIt) {
    auto* list = new TBrixListDlg(nullptr);
    list->Add("a");
    // The list is freed from inside its own ExecutePoint: the form drops its ListDlg pointer and
    // the call answers -1.
    TDialogAnswer<TBrixListDialogFrm> answer([&](TBrixListDialogFrm* f) {
        delete list;
        EXPECT_EQ(f->ListDlg, nullptr);
    });
    EXPECT_EQ(list->ExecutePoint(TPoint(50, 50)), -1);
}

TEST(BrixListDlg, NoListIsLargerThanTheWorkArea) {
    const TRect work = Screen->WorkAreaRect();
    TBrixListDlg list(nullptr);
    // One item much wider than the screen.
    list.Add("/home/utilizator/" + String(1600, QChar(u'd')) + "/raport.pdf");
    for (int i = 0; i < 500; ++i)
        list.Add(QString("articol %1").arg(i, 3, 10, QChar(u'0')));
    TRect shown;
    TDialogAnswer<TBrixListDialogFrm> answer([&](TBrixListDialogFrm* f) {
        shown = f->BoundsRect();
        Key(f->Grid, VK_ESCAPE);
    });
    // Opened 50 pixels in from the work area's right edge, the form must still fit inside it on
    // all four sides.
    EXPECT_EQ(list.ExecutePoint(TPoint(work.Right - 50, work.Top + 10)), -1);
    EXPECT_GE(shown.Left, work.Left);
    EXPECT_GE(shown.Top, work.Top);
    EXPECT_LE(shown.Right, work.Right);
    EXPECT_LE(shown.Bottom, work.Bottom);
}

TEST(BrixListDlg, EveryRowIsDrawnInTheGridsFont) {
    TBrixListDlg list(nullptr);
    // The grid font is set on the list before the list is shown.
    list.GridFont()->SetName("Arial");
    list.GridFont()->SetSize(10);
    for (const char* t : {"HHHH 1", "HHHH 2", "HHHH 3", "HHHH 4"})
        list.Add(t);
    // Row 2 is drawn in the selection colour, so a selected row is measured alongside plain ones.
    list.SetSelectedIndex(1);
    std::vector<int> heights;
    TDialogAnswer<TBrixListDialogFrm> answer([&](TBrixListDialogFrm* f) {
        TBitmap shot(f->Grid->Width(), f->Grid->Height());
        f->Grid->PaintTo(shot.Canvas(), 0, 0);
        // The height of the ink of the letters in each item row (white or the selection colour is none).
        for (int row = 1; row <= 4; ++row) {
            const TRect r = f->Grid->CellRect(1, row);
            // The cell's top-right pixel gives its background, away from the text at the left.
            const TColor back = shot.Canvas()->Pixels(r.Right - 2, r.Top + 1);
            int top = -1, bottom = -1;
            // A scan line counts as ink if any pixel 2 to 59 pixels into the cell differs from the
            // background; top is the first such line and bottom the last.
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left + 2; x < r.Left + 60; ++x)
                    if (shot.Canvas()->Pixels(x, y) != back) {
                        if (top < 0) top = y;
                        bottom = y;
                        break;
                    }
            // A row with no ink gives -1 - (-1) = 0.
            heights.push_back(bottom - top);
        }
        Key(f->Grid, VK_ESCAPE);
    });
    list.ExecutePoint(TPoint(100, 100));
    ASSERT_EQ(heights.size(), 4u);
    // Equal heights mean every row, selected or not, is drawn in the same font; a height above 5
    // rules out rows with no ink.
    for (int h : heights)
        EXPECT_EQ(h, heights[0]);
    EXPECT_GT(heights[0], 5);
}
