// The grid's keys, its in-place editor and the mouse: moving around, editing a cell through the real
// input path, text that arrives by paste or an input method, moving and sizing columns.
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/os/StringList.h"
#include "common/EventLoop.h"
#include "common/TestInput.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A key press as the system delivers it: down, then up, with the given shift state.
void Press(Word VK, TShiftState Shift = {}) {
    SendKeyInput(VK, Shift, true);
    SendKeyInput(VK, Shift, false);
}

// A string grid that takes digits only, and logs the columns moved.
class TDigitGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    // DigitsOnly makes the editor refuse every non-digit. VetoDestination is the one column a drag
    // may not end on; -1 vetoes none.
    bool DigitsOnly = false;
    int VetoDestination = -1;
    // Each column move, in order, as (from, to).
    std::vector<std::pair<int, int>> Moves;
    using TCustomGrid::CellRect;

protected:
    bool CanEditAcceptKey(Char Key) override { return !DigitsOnly || Key.isDigit(); }
    // The base check runs first so its adjustment of Destination is what the veto compares.
    void CheckColumnDrag(int& Origin, int& Destination, TPoint MousePt, bool& Allowed) override {
        TStringGrid::CheckColumnDrag(Origin, Destination, MousePt, Allowed);
        if (Destination == VetoDestination) Allowed = false;
    }
    // The move is logged before the base class carries it out.
    void ColumnMoved(int FromIndex, int ToIndex) override {
        Moves.emplace_back(FromIndex, ToIndex);
        TStringGrid::ColumnMoved(FromIndex, ToIndex);
    }
};

// A 10 by 30 grid with 40 by 20 pixel cells, no border and no scroll bars, so cell rectangles fall
// on plain multiples. Each cell holds "col:row", for example "2:1", so a test can see where text
// went. The form is shown and the grid focused so typed keys reach it.
struct TGridForm {
    TForm Form{nullptr, 0};
    TDigitGrid* Grid;
    TGridForm() {
        Form.SetBounds(0, 0, 400, 300);
        Grid = Place<TDigitGrid>(&Form, Bounds(0, 0, 300, 200));
        Grid->SetBorderStyle(bsNone);
        Grid->SetScrollBars(ssNone);
        Grid->SetDefaultColWidth(40);
        Grid->SetDefaultRowHeight(20);
        Grid->SetColCount(10);
        Grid->SetRowCount(30);
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 30; ++r)
                Grid->SetCells(c, r, QStringLiteral("%1:%2").arg(c).arg(r));
        Form.Show();
        Grid->SetFocus();
    }
    TInplaceEdit* Editor() const { return Grid->InplaceEditor(); }
    // The editor may not exist yet, and once made it may be hidden; both must hold.
    bool Editing() const { return Editor() && Editor()->Visible(); }
};

struct TNavCase {
    const char* Name;
    TGridOptions Options;
    TGridCoord Start;
    Word Key;
    TShiftState Shift;
    TGridCoord Expected;
};

TEST(GridInput, KeysMoveTheCurrentCell) {
    // The cases assume one fixed row and one fixed column, as Home lands on column 1 and Up stops
    // at row 1.
    const TGridOptions base{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine};
    TGridOptions tabs = base;
    tabs.Include(goTabs);
    TGridOptions rows = base;
    rows.Include(goRowSelect);
    // A page here is 8 rows: PgDn from row 1 reaches 9, and PgUp from 20 reaches 12.
    const TNavCase cases[] = {
        {"Down", base, {2, 2}, VK_DOWN, {}, {2, 3}},
        {"Up", base, {2, 2}, VK_UP, {}, {2, 1}},
        {"Up stops at the fixed row", base, {2, 1}, VK_UP, {}, {2, 1}},
        {"Left", base, {2, 2}, VK_LEFT, {}, {1, 2}},
        {"Right", base, {2, 2}, VK_RIGHT, {}, {3, 2}},
        {"Right stops at the last column", base, {9, 2}, VK_RIGHT, {}, {9, 2}},
        {"Home", base, {5, 4}, VK_HOME, {}, {1, 4}},
        {"End", base, {5, 4}, VK_END, {}, {9, 4}},
        {"Ctrl+Home", base, {5, 4}, VK_HOME, {ssCtrl}, {1, 1}},
        {"Ctrl+End", base, {5, 4}, VK_END, {ssCtrl}, {9, 29}},
        {"PgDn", base, {2, 1}, VK_NEXT, {}, {2, 9}},
        {"PgUp", base, {2, 20}, VK_PRIOR, {}, {2, 12}},
        {"Tab without goTabs leaves the cell", base, {2, 2}, VK_TAB, {}, {2, 2}},
        {"Tab", tabs, {2, 2}, VK_TAB, {}, {3, 2}},
        {"Tab wraps to the next row", tabs, {9, 2}, VK_TAB, {}, {1, 3}},
        {"Shift+Tab wraps back", tabs, {1, 3}, VK_TAB, {ssShift}, {9, 2}},
        {"Right in row select moves down", rows, {1, 2}, VK_RIGHT, {}, {1, 3}},
        {"Home in row select goes to the first row", rows, {1, 7}, VK_HOME, {}, {1, 1}},
    };
    for (const TNavCase& c : cases) {
        // A fresh form per case, so no scroll or selection state carries over.
        TGridForm f;
        f.Grid->SetOptions(c.Options);
        f.Grid->SetCol(c.Start.X);
        f.Grid->SetRow(c.Start.Y);
        f.Grid->SetFocus();
        Press(c.Key, c.Shift);
        EXPECT_EQ(f.Grid->Col(), c.Expected.X) << c.Name;
        EXPECT_EQ(f.Grid->Row(), c.Expected.Y) << c.Name;
    }
}

TEST(GridInput, ShiftExtendsTheSelectionWithRangeSelect) {
    TGridForm f;
    // Started at (1,1), Shift+Down and Shift+Right span to (2,2). The rectangle's fields are Left,
    // Top, Right, Bottom.
    Press(VK_DOWN, {ssShift});
    Press(VK_RIGHT, {ssShift});
    EXPECT_EQ(f.Grid->Selection(), (TGridRect{1, 1, 2, 2}));
    // An unshifted move collapses the selection to the new current cell.
    Press(VK_DOWN);
    EXPECT_EQ(f.Grid->Selection(), (TGridRect{2, 3, 2, 3}));
}

struct TEditCase {
    const char* Name;
    bool AlwaysShow;
    Word Key;
    TShiftState Shift;
    int Caret;             // where the caret is before the key
    bool EditorStays;      // the editor is still shown, in the same cell
    TGridCoord Expected;   // the current cell afterwards
    const char* CellAfter; // the text of the edited cell afterwards
};

// The editor's keys, typed through the window system's path: those it does not take go to the grid.
// Each case edits cell (2, 1) from "2:1" to "2:1x" and then presses the key.
TEST(GridInput, EditorKeysThroughTheRealInputPath) {
    const TEditCase cases[] = {
        {"Enter stores and closes", false, VK_RETURN, {}, 4, false, {2, 1}, "2:1x"},
        {"Escape drops what was typed", false, VK_ESCAPE, {}, 4, false, {2, 1}, "2:1"},
        {"Down stores and moves", false, VK_DOWN, {}, 4, false, {2, 2}, "2:1x"},
        {"Up at the first row stays", false, VK_UP, {}, 4, true, {2, 1}, "2:1"},
        {"PgDn moves a page", false, VK_NEXT, {}, 4, false, {2, 9}, "2:1x"},
        {"Left inside the text stays in the editor", false, VK_LEFT, {}, 2, true, {2, 1}, "2:1"},
        {"Left at the start without always-show stays", false, VK_LEFT, {}, 0, true, {2, 1}, "2:1"},
        {"Left at the start with always-show moves", true, VK_LEFT, {}, 0, false, {1, 1}, "2:1x"},
        {"Home at the start with always-show moves", true, VK_HOME, {}, 0, false, {1, 1}, "2:1x"},
        {"Right at the end with always-show moves", true, VK_RIGHT, {}, 4, false, {3, 1}, "2:1x"},
        {"Right inside the text stays", true, VK_RIGHT, {}, 1, true, {2, 1}, "2:1"},
        {"Ctrl+Left with always-show goes to the grid", true, VK_LEFT, {ssCtrl}, 2, false, {1, 1}, "2:1x"},
        {"Tab with goTabs moves on", false, VK_TAB, {}, 2, false, {3, 1}, "2:1x"},
        {"Shift+Tab with goTabs moves back", false, VK_TAB, {ssShift}, 2, false, {1, 1}, "2:1x"},
    };
    for (const TEditCase& c : cases) {
        TGridForm f;
        // goTabs is on in every case so the Tab cases move between cells.
        TGridOptions o{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing, goTabs};
        if (c.AlwaysShow) o.Include(goAlwaysShowEditor);
        f.Grid->SetCol(2);
        f.Grid->SetOptions(o);
        f.Grid->SetFocus();
        // With always-show the editor is already up; otherwise F2 opens it.
        if (!c.AlwaysShow) Press(VK_F2);
        ASSERT_TRUE(f.Editing()) << c.Name;
        EXPECT_TRUE(f.Editor()->Focused()) << c.Name;
        EXPECT_EQ(f.Editor()->Text(), QStringLiteral("2:1")) << c.Name;
        // Caret at the end; the unshifted 'X' key types a lower-case "x".
        f.Editor()->SetSelStart(3);
        Press('X');
        EXPECT_EQ(f.Editor()->Text(), QStringLiteral("2:1x")) << c.Name;
        f.Editor()->SetSelStart(c.Caret);
        Press(c.Key, c.Shift);
        // In the "Up at the first row" case, row 1 is the top row that can be edited, so the
        // editor stays. The cell still reads "2:1" because nothing has been stored yet.
        const bool sameCell = f.Grid->Col() == 2 && f.Grid->Row() == 1;
        EXPECT_EQ(f.Editing() && sameCell, c.EditorStays) << c.Name;
        EXPECT_EQ(f.Grid->Col(), c.Expected.X) << c.Name;
        EXPECT_EQ(f.Grid->Row(), c.Expected.Y) << c.Name;
        // The cell is checked only when the editor closed or moved, since storing happens then.
        if (!c.EditorStays) {
            EXPECT_EQ(f.Grid->Cells(2, 1), QString::fromUtf8(c.CellAfter)) << c.Name;
        }
        // An editor reopened in another cell must show that cell's text and keep the keys.
        if (f.Editing() && !sameCell) {
            EXPECT_EQ(f.Editor()->Text(), f.Grid->Cells(f.Grid->Col(), f.Grid->Row())) << c.Name;
            EXPECT_TRUE(f.Editor()->Focused()) << c.Name;
        }
        if (!f.Editing()) {
            EXPECT_TRUE(f.Grid->Focused()) << c.Name;
        }
    }
}

// A text a descendant puts into the editor (a computed value) reaches the cell like a typed one.
TEST(GridInput, TextSetInTheEditorGoesToTheCell) {
    TGridForm f;
    f.Grid->SetOptions({goVertLine, goHorzLine, goEditing});
    f.Grid->SetFocus();
    Press(VK_F2);
    ASSERT_TRUE(f.Editing());
    // The typed '1' marks the editor as changed before SetText replaces its text.
    Press('1');
    f.Editor()->SetText(QStringLiteral("36"));
    Press(VK_DOWN);
    EXPECT_EQ(f.Grid->Cells(1, 1), QStringLiteral("36"));
}

TEST(GridInput, TypingIntoTheGridOpensTheEditorWithTheCharacter) {
    TGridForm f;
    f.Grid->SetOptions({goVertLine, goHorzLine, goEditing});
    f.Grid->SetFocus();
    Press('7');
    ASSERT_TRUE(f.Editing());
    // With the grid focused and no editor shown, typing a character opens the editor.
    EXPECT_EQ(f.Editor()->Text(), QStringLiteral("7")) << "the character replaces the cell's text";
    Press(VK_RETURN);
    EXPECT_EQ(f.Grid->Cells(1, 1), QStringLiteral("7"));
    EXPECT_FALSE(f.Editing());
    EXPECT_TRUE(f.Grid->Focused());
}

// What a grid refuses to type it refuses to take by paste or from an input method as well.
TEST(GridInput, PasteAndInputMethodTextPassTheChecksOfTypedKeys) {
    TGridForm f;
    f.Grid->DigitsOnly = true;
    f.Grid->SetOptions({goVertLine, goHorzLine, goEditing});
    f.Grid->SetFocus();
    Press(VK_F2);
    ASSERT_TRUE(f.Editing());
    // The editor is emptied so each step below adds to a known text.
    f.Editor()->SetText(String());
    Press('A');
    Press('4');
    EXPECT_EQ(f.Editor()->Text(), QStringLiteral("4")) << "typed";
    Clipboard()->SetAsText(QStringLiteral("1a2"));
    // Pasting "1a2" adds only its digits, which gives "4" then "12".
    Press('V', {ssCtrl});
    EXPECT_EQ(f.Editor()->Text(), QStringLiteral("412")) << "pasted by Ctrl+V";
    Press(VK_INSERT, {ssShift});
    EXPECT_EQ(f.Editor()->Text(), QStringLiteral("41212")) << "pasted by Shift+Insert";
    f.Editor()->SetText(String());
    QInputMethodEvent ime(QString(), {});
    // The input method commits "3ș5"; only the digits are taken.
    ime.setCommitString(QStringLiteral("3ș5"));
    QApplication::sendEvent(TGuiAccess::Inner(f.Editor()), &ime);
    EXPECT_EQ(f.Editor()->Text(), QStringLiteral("35")) << "from an input method";

    // A grid that may not be changed takes nothing, whichever way it comes.
    class TReadOnlyGrid : public TStringGrid {
    public:
        using TStringGrid::TStringGrid;

    protected:
        // A grid that refuses changes still opens its editor, so what is refused is the text, not
        // the editor.
        bool CanEditModify() override { return false; }
    };
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 300, 200);
    auto* ro = Place<TReadOnlyGrid>(&form, Bounds(0, 0, 300, 200));
    ro->SetOptions({goEditing});
    ro->SetCells(1, 1, QStringLiteral("keep"));
    form.Show();
    ro->SetFocus();
    Press(VK_F2);
    ASSERT_TRUE(ro->InplaceEditor() && ro->InplaceEditor()->Visible());
    Press('Z');
    // The clipboard still holds "1a2" from above, so the paste has digits to offer.
    Press('V', {ssCtrl});
    QInputMethodEvent ime2(QString(), {});
    ime2.setCommitString(QStringLiteral("9"));
    QApplication::sendEvent(TGuiAccess::Inner(ro->InplaceEditor()), &ime2);
    EXPECT_EQ(ro->InplaceEditor()->Text(), QStringLiteral("keep"));
}

// The cell's mask holds in the editor, whichever way the text comes.
TEST(GridInput, TheEditorKeepsTheCellsMask) {
    TGridForm f;
    f.Grid->SetOptions({goVertLine, goHorzLine, goEditing});
    f.Grid->OnGetEditMask = [](TObject*, int ACol, int, String& Mask) {
        if (ACol == 1) Mask = QStringLiteral("00-00;1;_");
    };
    f.Grid->SetCells(1, 1, QString());
    f.Grid->SetFocus();
    Press(VK_F2);
    ASSERT_TRUE(f.Editing());
    // For an empty cell the edit text shows the mask's blanks and its literal dash.
    EXPECT_EQ(f.Editor()->EditText(), QStringLiteral("__-__"));
    f.Editor()->SetSelStart(0);
    Press('1');
    // 'A' is refused in a digit position, so '2' fills the second place.
    Press('A');
    Press('2');
    EXPECT_EQ(f.Editor()->EditText(), QStringLiteral("12-__"));
    Clipboard()->SetAsText(QStringLiteral("34"));
    Press('V', {ssCtrl});
    EXPECT_EQ(f.Editor()->EditText(), QStringLiteral("12-34"));
    Press(VK_RETURN);
    // The cell receives the dash along with the digits.
    EXPECT_EQ(f.Grid->Cells(1, 1), QStringLiteral("12-34"));
    // The next column has no mask: the editor takes anything there.
    Press(VK_RIGHT);
    Press(VK_F2);
    f.Editor()->SetSelStart(0);
    Press('A');
    // Without shift the 'A' key types "a"; only the first character is checked, since the cell's
    // old text may follow.
    EXPECT_EQ(f.Editor()->Text().left(1), QStringLiteral("a"));
}

TEST(GridInput, ColumnsMoveAndSizeByMouseWithAVeto) {
    TGridForm f;
    f.Grid->SetOptions({goFixedVertLine, goFixedHorzLine, goColMoving, goColSizing});
    // The centre of a column's title cell in row 0.
    auto title = [&](int col) {
        const TRect r = f.Grid->CellRect(col, 0);
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    // Dragging the title of column 1 over column 3.
    const TPoint from = title(1), to = title(3);
    Mouse(f.Grid, QEvent::MouseButtonPress, from);
    // The first small move starts the drag before the pointer reaches the drop column.
    Mouse(f.Grid, QEvent::MouseMove, TPoint(from.X + 20, from.Y));
    Mouse(f.Grid, QEvent::MouseMove, to);
    Mouse(f.Grid, QEvent::MouseButtonRelease, to);
    ASSERT_EQ(f.Grid->Moves.size(), 1u);
    EXPECT_EQ(f.Grid->Moves[0], std::make_pair(1, 3));
    // Column 1 went to position 3, so columns 2 and 3 each shifted left by one.
    EXPECT_EQ(f.Grid->Cells(3, 5), QStringLiteral("1:5")) << "the cells went with their column";
    EXPECT_EQ(f.Grid->Cells(1, 5), QStringLiteral("2:5"));

    // The veto keeps the column where it was.
    f.Grid->VetoDestination = 4;
    const TPoint from2 = title(2), to2 = title(4);
    Mouse(f.Grid, QEvent::MouseButtonPress, from2);
    Mouse(f.Grid, QEvent::MouseMove, to2);
    Mouse(f.Grid, QEvent::MouseButtonRelease, to2);
    EXPECT_EQ(f.Grid->Moves.size(), 1u);
    EXPECT_EQ(f.Grid->Cells(2, 5), QStringLiteral("3:5"));

    // Sizing: the line right of column 2's title, dragged 25 pixels right.
    const TRect r2 = f.Grid->CellRect(2, 0);
    const TPoint edge(r2.Right, 10);
    Mouse(f.Grid, QEvent::MouseButtonPress, edge);
    Mouse(f.Grid, QEvent::MouseMove, TPoint(edge.X + 10, 10));
    Mouse(f.Grid, QEvent::MouseMove, TPoint(edge.X + 25, 10));
    Mouse(f.Grid, QEvent::MouseButtonRelease, TPoint(edge.X + 25, 10));
    // 40 default pixels plus the 25 dragged make 65, and the neighbour keeps its 40.
    EXPECT_EQ(f.Grid->ColWidths(2), 65);
    EXPECT_EQ(f.Grid->ColWidths(3), 40);
    EXPECT_EQ(f.Grid->Moves.size(), 1u) << "sizing moved nothing";

    // Rows size by the line below their fixed cell when goRowSizing is set, and only then.
    const TRect r3 = f.Grid->CellRect(0, 3);
    Mouse(f.Grid, QEvent::MouseButtonPress, TPoint(10, r3.Bottom));
    Mouse(f.Grid, QEvent::MouseMove, TPoint(10, r3.Bottom + 15));
    Mouse(f.Grid, QEvent::MouseButtonRelease, TPoint(10, r3.Bottom + 15));
    // Without goRowSizing the drag leaves the 20-pixel height; with it, 20 + 15 gives 35.
    EXPECT_EQ(f.Grid->RowHeights(3), 20);
    TGridOptions o = f.Grid->Options();
    o.Include(goRowSizing);
    f.Grid->SetOptions(o);
    Mouse(f.Grid, QEvent::MouseButtonPress, TPoint(10, r3.Bottom));
    Mouse(f.Grid, QEvent::MouseMove, TPoint(10, r3.Bottom + 15));
    Mouse(f.Grid, QEvent::MouseButtonRelease, TPoint(10, r3.Bottom + 15));
    EXPECT_EQ(f.Grid->RowHeights(3), 35);

    // A title held past the right edge scrolls the columns on the timer, and goes where it is let go.
    f.Grid->VetoDestination = -1;
    // The point is one pixel inside the right edge. The system-level move places the real pointer
    // there too, then the loop waits for the timer to scroll past column 2.
    const TPoint from3 = title(1), past(f.Grid->ClientWidth() - 1, from3.Y);
    Mouse(f.Grid, QEvent::MouseButtonPress, from3);
    Mouse(f.Grid, QEvent::MouseMove, past);
    SendMouseInput(miMove, f.Grid->ClientToScreen(past));
    EXPECT_TRUE(ProcessUntil([&] { return f.Grid->LeftCol() > 2; }));
    Mouse(f.Grid, QEvent::MouseButtonRelease, past);
    ASSERT_EQ(f.Grid->Moves.size(), 2u);
    EXPECT_EQ(f.Grid->Moves[1].first, 1);
    // The column is dropped on a column further right than any visible before the scroll.
    EXPECT_GT(f.Grid->Moves[1].second, 5);
}

TEST(GridInput, ClickingSelectsAndDraggingPastTheEdgeScrollsOnTheTimer) {
    TGridForm f;
    f.Grid->SetOptions({goVertLine, goHorzLine, goRangeSelect});
    int clicks = 0, doubles = 0;
    f.Grid->OnClick = [&](TObject*) { ++clicks; };
    f.Grid->OnDblClick = [&](TObject*) { ++doubles; };
    const TRect c = f.Grid->CellRect(2, 3);
    Click(f.Grid, TPoint(c.Left + 5, c.Top + 5));
    EXPECT_EQ(f.Grid->Col(), 2);
    EXPECT_EQ(f.Grid->Row(), 3);
    // OnClick fires once, at the end of the selection, not once for the press and again for the
    // release.
    EXPECT_EQ(clicks, 1) << "one click, from the end of the selection";
    Mouse(f.Grid, QEvent::MouseButtonDblClick, TPoint(c.Left + 5, c.Top + 5));
    Mouse(f.Grid, QEvent::MouseButtonRelease, TPoint(c.Left + 5, c.Top + 5));
    EXPECT_EQ(doubles, 1);
    // Held below the last row: the rows scroll on their own.
    Mouse(f.Grid, QEvent::MouseButtonPress, TPoint(c.Left + 5, c.Top + 5));
    // y 250 lies below the 200-pixel grid.
    Mouse(f.Grid, QEvent::MouseMove, TPoint(c.Left + 5, 250));
    SendMouseInput(miMove, f.Grid->ClientToScreen(TPoint(c.Left + 5, 250)));
    EXPECT_TRUE(ProcessUntil([&] { return f.Grid->TopRow() > 3; }));
    Mouse(f.Grid, QEvent::MouseButtonRelease, TPoint(c.Left + 5, 250));
    const int top = f.Grid->TopRow();
    ProcessFor(200);
    // After the release, 200 ms of events must leave TopRow where it was.
    EXPECT_EQ(f.Grid->TopRow(), top) << "the release stops it";
    EXPECT_EQ(f.Grid->Selection().Top, 3);
    // The selection keeps its start row 3 and was carried past row 9 by the scrolling.
    EXPECT_GT(f.Grid->Selection().Bottom, 9);
}

TEST(GridInput, StringGridCellsRowsAndColumns) {
    TStringGrid g(nullptr);
    g.SetColCount(3);
    g.SetRowCount(4);
    g.SetCells(2, 3, QStringLiteral("corner"));
    // Cols(c) and Rows(r) are views of the same cells. A column view has one string per row (4)
    // and a row view one per column (3).
    EXPECT_EQ(g.Cols(2)->Strings(3), QStringLiteral("corner"));
    EXPECT_EQ(g.Rows(3)->Strings(2), QStringLiteral("corner"));
    EXPECT_EQ(g.Cols(1)->Count(), 4);
    EXPECT_EQ(g.Rows(1)->Count(), 3);
    g.Rows(1)->SetCommaText(QStringLiteral("a,b,c"));
    EXPECT_EQ(g.Cells(0, 1), QStringLiteral("a"));
    EXPECT_EQ(g.Cells(2, 1), QStringLiteral("c"));
    TStringList l;
    l.SetCommaText(QStringLiteral("x,y"));
    // Setting column 0 from a two-item list fills rows 0 and 1 and empties the rest.
    g.SetCols(0, &l);
    EXPECT_EQ(g.Cells(0, 0), QStringLiteral("x"));
    EXPECT_EQ(g.Cells(0, 1), QStringLiteral("y"));
    EXPECT_EQ(g.Cells(0, 2), QString()) << "the rest is emptied";
    TObject marker;
    g.SetObjects(1, 2, &marker);
    // An object set on a cell is seen through the column view as well.
    EXPECT_EQ(g.Cols(1)->Objects(2), &marker);
    TStrings* lastRow = g.Rows(3);
    // Shrinking to 2 rows keeps the cells of the rows that remain. The view of row 3 kept from
    // before now points past the end, and writing through it throws.
    g.SetRowCount(2);
    EXPECT_EQ(g.Rows(1)->Strings(2), QStringLiteral("c")) << "cells kept when the grid shrinks";
    EXPECT_EQ(g.Cols(2)->Count(), 2);
    EXPECT_THROW(lastRow->SetStrings(0, "x"), Exception) << "a list kept past the grid's end";
    g.SetRowCount(4);
    // Growing back brings row 3 back empty, and the old view reads it again.
    EXPECT_EQ(lastRow->Strings(2), QString()) << "the row came back empty";
    EXPECT_EQ(g.Cells(2, 3), QString()) << "a cell outside the grid is empty";
    // Column 5 lies past the 3 columns, and index 9 past the 4 rows; both throw.
    EXPECT_THROW(g.SetCells(5, 0, "x"), Exception);
    EXPECT_THROW(g.Cols(1)->Strings(9), Exception);
}

// A grid whose cells take a value from a list, or open a dialog by the button.
class TListGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    // The style is used for every cell, and the list always offers the same three items.
    TEditStyle Style = esPickList;
    int ButtonClicks = 0;

protected:
    TInplaceEdit* CreateEditor() override {
        auto* e = new TInplaceEditList(this);
        e->OnGetPickListItems = [](int, int, TStrings* Items) {
            Items->Add("unu");
            Items->Add("doi");
            Items->Add("trei");
        };
        e->OnEditButtonClick = [this](TObject*) { ++ButtonClicks; };
        return e;
    }
    TEditStyle GetEditStyle(int, int) override { return Style; }
};

TEST(GridInput, PickListDropsDownAndTheChosenItemIsKnownByIndex) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 400, 300);
    auto* g = Place<TListGrid>(&form, Bounds(0, 0, 300, 200));
    g->SetOptions({goEditing, goVertLine, goHorzLine});
    g->SetDefaultColWidth(80);
    form.Show();
    g->SetFocus();
    Press(VK_F2);
    auto* e = dynamic_cast<TInplaceEditList*>(g->InplaceEditor());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->EditStyle(), esPickList);
    // The button is as wide as the system's vertical scroll bar.
    EXPECT_EQ(e->ButtonWidth(), GetSystemMetrics(SM_CXVSCROLL));
    {
        // The editor draws its button at its right edge, with the arrow in it; the text stays left of it.
        TBitmap b(e->Width(), e->Height());
        e->PaintTo(b.Canvas(), 0, 0);
        // bx is where the button begins. Its face shows three pixels in, the arrow colour sits at
        // its centre, and the text widget ends at bx.
        const int bx = e->Width() - e->ButtonWidth();
        EXPECT_EQ(b.Canvas()->Pixels(bx + 3, 3), ColorToRGB(clBtnFace));
        EXPECT_EQ(b.Canvas()->Pixels(bx + e->ButtonWidth() / 2, e->Height() / 2), ColorToRGB(clBtnText));
        EXPECT_EQ(TGuiAccess::Inner(e)->width(), bx);
    }
    Press(VK_DOWN, {ssAlt});
    ASSERT_TRUE(e->ListVisible());
    EXPECT_TRUE(e->PickList()->Visible());
    EXPECT_EQ(e->PickList()->Items()->Count(), 3);
    // Three items plus 4 pixels of frame.
    EXPECT_EQ(e->PickList()->Height(), 3 * e->PickList()->ItemHeight() + 4) << "as high as its items";
    EXPECT_TRUE(e->Focused()) << "the editor keeps the keys while the list is down";
    Press(VK_DOWN);
    // The first Down selects item 0 and the second item 1, so "doi" is chosen.
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_FALSE(e->ListVisible());
    EXPECT_FALSE(e->PickList()->Visible());
    EXPECT_EQ(e->ChosenIndex(), 1);
    EXPECT_EQ(e->Text(), QStringLiteral("doi"));
    EXPECT_TRUE(e->Visible()) << "Enter closed the list, not the editor";
    e->SetDropDownRows(2);
    Press(VK_DOWN, {ssAlt});
    // With DropDownRows 2 the list shows at most two items.
    EXPECT_EQ(e->PickList()->Height(), 2 * e->PickList()->ItemHeight() + 4) << "DropDownRows at most";
    Press(VK_UP);
    Press(VK_ESCAPE);
    // Escape closes the list and chooses nothing, but the text keeps the earlier "doi".
    EXPECT_EQ(e->ChosenIndex(), -1) << "Escape chooses nothing";
    EXPECT_EQ(e->Text(), QStringLiteral("doi"));
    // The button opens and closes the list by mouse.
    const TPoint button(e->Width() - 3, e->Height() / 2);
    Click(e, button);
    EXPECT_TRUE(e->ListVisible());
    Click(e, button);
    EXPECT_FALSE(e->ListVisible());

    // An ellipsis button reports its clicks; Ctrl+Enter is the same.
    Press(VK_RETURN);
    g->Style = esEllipsis;
    g->SetRow(2);
    Press(VK_F2);
    ASSERT_TRUE(e->Visible());
    EXPECT_EQ(e->EditStyle(), esEllipsis);
    Click(e, TPoint(e->Width() - 3, e->Height() / 2));
    EXPECT_EQ(g->ButtonClicks, 1);
    Press(VK_RETURN, {ssCtrl});
    EXPECT_EQ(g->ButtonClicks, 2);
}

} // namespace

namespace {

// An editor that fills its list itself, as a data grid's does from its column.
class TOwnListEdit : public TInplaceEditList {
public:
    using TInplaceEditList::TInplaceEditList;

protected:
    // The list is filled only while it is closed, so reopening an open list does not refill it.
    // The base DropDown then finds items already present.
    void DropDown() override {
        if (!ListVisible()) {
            PickList()->Items()->Clear();
            PickList()->Items()->Add("own");
        }
        TInplaceEditList::DropDown();
    }
};

class TOwnListGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    // How many times the grid's hook was asked for items.
    int Asked = 0;

protected:
    TInplaceEdit* CreateEditor() override {
        auto* e = new TOwnListEdit(this);
        e->OnGetPickListItems = [this](int, int, TStrings* Items) {
            ++Asked;
            Items->Add("asked");
        };
        return e;
    }
    TEditStyle GetEditStyle(int, int) override { return esPickList; }
};

TEST(GridInput, TheItemsOfAListAreAskedForOncePerCellAndThoseFilledInByTheEditorStay) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 400, 300);
    auto* g = Place<TOwnListGrid>(&form, Bounds(0, 0, 300, 200));
    g->SetOptions({goEditing, goAlwaysShowEditor});
    form.Show();
    g->SetFocus();
    auto* e = dynamic_cast<TInplaceEditList*>(g->InplaceEditor());
    ASSERT_NE(e, nullptr);
    e->DropDown();
    ASSERT_EQ(e->PickList()->Items()->Count(), 1);
    EXPECT_EQ(e->PickList()->Items()->Strings(0), QStringLiteral("own"));
    // The editor supplied its own item, so the hook was never asked.
    EXPECT_EQ(g->Asked, 0) << "the list had its items";
    e->CloseUp(false);

    // Without the editor's own items the hook is asked, once for the cell.
    TForm form2(nullptr, 0);
    form2.SetBounds(0, 0, 400, 300);
    auto* g2 = Place<TListGrid>(&form2, Bounds(0, 0, 300, 200));
    int asked = 0;
    g2->SetOptions({goEditing, goAlwaysShowEditor});
    form2.Show();
    g2->SetFocus();
    auto* e2 = dynamic_cast<TInplaceEditList*>(g2->InplaceEditor());
    ASSERT_NE(e2, nullptr);
    // The grid's hook is wrapped so each request is counted and still filled.
    auto hook = e2->OnGetPickListItems;
    e2->OnGetPickListItems = [&](int c, int r, TStrings* Items) {
        ++asked;
        hook(c, r, Items);
    };
    e2->DropDown();
    e2->CloseUp(false);
    e2->DropDown();
    e2->CloseUp(false);
    // Two drops in one cell ask once, and the list holds 3 items, not 6.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(e2->PickList()->Items()->Count(), 3);
    g2->SetCol(2);
    e2->DropDown();
    EXPECT_EQ(asked, 2) << "another cell asks again";
    // A new cell asks again, and its items replace the old ones rather than adding to them.
    EXPECT_EQ(e2->PickList()->Items()->Count(), 3);
}

// A grid taken down while its editor is shown and its list is down leaves nothing behind.
TEST(GridInput, AGridGoesWithItsEditorShownAndItsListDown) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 400, 300);
    auto* g = Place<TListGrid>(&form, Bounds(0, 0, 300, 200));
    g->SetOptions({goEditing});
    form.Show();
    g->SetFocus();
    Press(VK_F2);
    Press(VK_DOWN, {ssAlt});
    auto* e = dynamic_cast<TInplaceEditList*>(g->InplaceEditor());
    ASSERT_TRUE(e && e->ListVisible());
    const int before = form.ControlCount();
    delete g;
    // The drop-down list is its own control on the form, so deleting the grid takes two controls
    // away.
    EXPECT_EQ(form.ControlCount(), before - 2) << "the grid and its list left the form";
    // A key and pending events after the deletion reach no leftover of the grid or its list.
    Press(VK_DOWN);
    QApplication::processEvents();

    // And a form that goes with the list down takes everything with it.
    auto* form2 = new TForm(nullptr, 0);
    form2->SetBounds(0, 0, 400, 300);
    auto* g2 = Place<TListGrid>(form2, Bounds(0, 0, 300, 200));
    g2->SetOptions({goEditing});
    form2->Show();
    g2->SetFocus();
    Press(VK_F2);
    Press(VK_DOWN, {ssAlt});
    ASSERT_TRUE(dynamic_cast<TInplaceEditList*>(g2->InplaceEditor())->ListVisible());
    // The list is down when the form is deleted; processing events afterwards reaches nothing of
    // it.
    delete form2;
    QApplication::processEvents();
}

} // namespace
