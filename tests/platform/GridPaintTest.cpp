// The layer's grid draws every cell through DrawCell, with its lines and fixed cells; scrolling moves
// what was drawn and paints only what came into view; the wheel acts on whole notches.
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/gui/TypInfo.h"
#include "common/EventLoop.h"
#include "common/Pixels.h"
#include "common/TestInput.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

// Paints each data cell in a colour of its row and keeps a log of the cells drawn.
class TProbeGrid : public TDrawGrid {
public:
    using TDrawGrid::TDrawGrid;
    struct TCall {
        int Col, Row;
        TGridDrawState State;
    };
    // Appended by every DrawCell; tests clear it right before the action they check, so it holds
    // only what that action drew.
    std::vector<TCall> Calls;
    // When false, DrawCell only logs and fills nothing.
    bool Paint = true;
    // The arithmetic binds as 10 + ((Row * 3) % 240). For example, row 3 gives (19, 200, 103) and
    // row 4 gives (22, 200, 104), so neighbouring rows differ and a single pixel tells which row
    // lies under it.
    static TColor RowColor(int Row) { return RGB(10 + Row * 3 % 240, 200, 100 + Row % 100); }
    using TCustomGrid::CellRect;
    using TCustomGrid::MouseCoord;

protected:
    // Each call is logged before anything is painted, so fixed and selected cells are counted too.
    // Those two kinds are left unpainted so the grid's own face colour, highlight or focus look
    // stays visible to the pixel checks.
    void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override {
        Calls.push_back({ACol, ARow, AState});
        if (Paint && !AState.Contains(gdFixed) && !AState.Contains(gdSelected)) {
            Canvas()->Brush()->SetColor(RowColor(ARow));
            Canvas()->FillRect(ARect);
        }
    }
};

// Columns are 40 wide and rows 20 high, plus a one-pixel grid line each, which gives the 41 and 21
// pixel pitch the tests multiply by.
struct TGridForm {
    TForm Form{nullptr, 0};
    TProbeGrid* Grid;
    explicit TGridForm(int Rows = 50, int Cols = 6) {
        Form.SetBounds(0, 0, 400, 300);
        Grid = Place<TProbeGrid>(&Form, Bounds(0, 0, 300, 200));
        // With no border and no bars, cell (0, 0) starts at the client origin and the whole 300 by
        // 200 area holds cells.
        Grid->SetBorderStyle(bsNone);
        Grid->SetScrollBars(ssNone);
        Grid->SetDefaultColWidth(40);
        Grid->SetDefaultRowHeight(20);
        Grid->SetColCount(Cols);
        Grid->SetRowCount(Rows);
        // Showing the form and running the event queue makes the window exist before any test
        // paints or grabs it.
        Form.Show();
        QApplication::processEvents();
    }
    std::unique_ptr<TBitmap> Shot() {
        auto b = std::make_unique<TBitmap>(300, 200);
        // Paints the grid's present state into a fresh bitmap, independent of what the screen
        // currently shows.
        Grid->PaintTo(b->Canvas(), 0, 0);
        return b;
    }
    // What the window shows of the grid (its client area), as the window system has it.
    QImage Screen() {
        // Pending paints and scrolls must reach the window first, or the grab would show the old
        // picture.
        QApplication::processEvents();
        QWidget* window = TGuiAccess::Widget(Grid)->window();
        const QImage all = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
        // The grid's origin in window coordinates, used to crop the window grab down to the grid.
        const QPoint o = TGuiAccess::Widget(Grid)->mapTo(window, QPoint(0, 0));
        return all.copy(o.x(), o.y(), Grid->Width(), Grid->Height());
    }
    // Lets the pending paints run, and answers the cells drawn meanwhile.
    std::vector<TProbeGrid::TCall> Painted() {
        // Clearing first and then running events and Update leaves only the cells drawn for
        // invalidations that were still pending; a copy of the log is returned.
        Grid->Calls.clear();
        QApplication::processEvents();
        Grid->Update();
        return Grid->Calls;
    }
};

// Answers the first vertical bar among the grid widget's children, or null when it has none.
QScrollBar* VerticalBar(TWinControl* Grid) {
    for (QScrollBar* b : TGuiAccess::Widget(Grid)->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical) return b;
    return nullptr;
}

TEST(GridPaint, CellsFixedCellsAndLines) {
    TGridForm f;
    auto b = f.Shot();
    // Cell (c, r) starts at 41 * c, 21 * r; its lines follow it.
    EXPECT_EQ(Px(*b, 10, 10), ColorToRGB(clBtnFace)) << "fixed corner";
    // Column 0 covers x 0 to 39, so x 40 is its line.
    EXPECT_EQ(Px(*b, 40, 10), ColorToRGB(clBlack)) << "line after a fixed column";
    EXPECT_EQ(Px(*b, 10, 20), ColorToRGB(clBlack)) << "line below a fixed row";
    EXPECT_EQ(Px(*b, 41 * 2 + 5, 21 * 3 + 5), TProbeGrid::RowColor(3));
    // Column 2 spans 82 to 121, so x 122 is the line after it.
    EXPECT_EQ(Px(*b, 41 * 3 - 1, 21 * 3 + 5), ColorToRGB(clSilver)) << "line between data columns";
    EXPECT_EQ(Px(*b, 41 * 2 + 5, 21 * 4 - 1), ColorToRGB(clSilver)) << "line between data rows";
    // Past the last column: the grid's colour.
    EXPECT_EQ(Px(*b, 41 * 6 + 5, 50), ColorToRGB(clWindow));

    // Without data lines the cells' background shows there.
    f.Grid->SetOptions({goFixedVertLine, goFixedHorzLine});
    b = f.Shot();
    EXPECT_EQ(Px(*b, 41 * 3 - 1, 21 * 3 + 5), ColorToRGB(clWindow));
    EXPECT_EQ(Px(*b, 40, 10), ColorToRGB(clBlack));

    // The states DrawCell is given; the focused current cell has the focus frame, not the selection.
    f.Grid->Calls.clear();
    f.Grid->SetFocus();
    b = f.Shot();
    // DrawCell skips selected cells, so the window colour at (61, 31) shows that the focused
    // current cell is not highlighted.
    EXPECT_EQ(Px(*b, 41 + 20, 21 + 10), ColorToRGB(clWindow));
    bool sawFixed = false, sawCurrent = false;
    for (const auto& c : f.Grid->Calls) {
        if (c.Col == 0 || c.Row == 0) {
            sawFixed = true;
            EXPECT_TRUE(c.State.Contains(gdFixed)) << c.Col << "," << c.Row;
        } else if (c.Col == 1 && c.Row == 1) {
            sawCurrent = true;
            EXPECT_TRUE(c.State.Contains(gdSelected));
            EXPECT_TRUE(c.State.Contains(gdFocused));
        } else {
            // Every data cell other than the current one gets an empty state.
            EXPECT_TRUE(c.State.Empty()) << c.Col << "," << c.Row;
        }
    }
    EXPECT_TRUE(sawFixed);
    EXPECT_TRUE(sawCurrent);
    // With goRowSelect the whole current row shows selected, focused or not.
    f.Grid->SetOptions({goVertLine, goHorzLine, goRowSelect});
    f.Grid->SetRow(3);
    b = f.Shot();
    EXPECT_EQ(Px(*b, 41 * 1 + 20, 21 * 3 + 10), ColorToRGB(clHighlight));
    EXPECT_EQ(Px(*b, 41 * 5 + 20, 21 * 3 + 10), ColorToRGB(clHighlight));
    EXPECT_EQ(Px(*b, 41 * 5 + 20, 21 * 4 + 10), TProbeGrid::RowColor(4));
    // Restores the plain options and row 1 so the focus check below sees cell (1, 1) as current
    // again.
    f.Grid->SetOptions({goVertLine, goHorzLine});
    f.Grid->SetRow(1);
    // Without the focus the current cell shows as selected.
    auto* other = Place<TEdit>(&f.Form, Bounds(0, 250, 100, 20));
    other->SetFocus();
    ASSERT_FALSE(f.Grid->Focused());
    b = f.Shot();
    EXPECT_EQ(Px(*b, 41 + 20, 21 + 10), ColorToRGB(clHighlight));
}

TEST(GridPaint, GeometryAnswers) {
    TGridForm f;
    f.Grid->SetColWidths(2, 60);
    f.Grid->SetRowHeights(3, 30);
    // Column 2 starts at 41 * 2 = 82 and, at 60 wide, ends at 142; row 3 starts at 63 and, at 30
    // high, ends at 93.
    EXPECT_EQ(f.Grid->CellRect(2, 3), Rect(82, 63, 142, 93));
    EXPECT_EQ(f.Grid->BoxRect(1, 1, 2, 3), Rect(41, 21, 142, 93));
    EXPECT_EQ(f.Grid->MouseCoord(100, 70), (TGridCoord{2, 3}));
    // Rows 4 to 9 follow row 3 at 94, 115, 136, 157, 178 and 199, so y 199 is row 9's first pixel.
    // Column 5 starts at 225, so x 240 lies in it.
    EXPECT_EQ(f.Grid->MouseCoord(240, 199), (TGridCoord{5, 9})) << "the row cut by the bottom edge";
    // Column 5 ends at 265 and no column follows it.
    EXPECT_EQ(f.Grid->MouseCoord(290, 50).X, -1) << "past the last column";
    f.Grid->SetTopRow(10);
    EXPECT_EQ(f.Grid->TopRow(), 10);
    EXPECT_TRUE(f.Grid->CellRect(2, 3).IsEmpty()) << "a row scrolled away has no rectangle";
    EXPECT_EQ(f.Grid->CellRect(2, 10).Top, 21);
    EXPECT_EQ(f.Grid->CellRect(0, 10).Top, 21) << "the fixed column scrolls with the rows";
    // Rows from 10 onward are 20 high, so 179 / 21 gives 8 whole rows below the title.
    EXPECT_EQ(f.Grid->VisibleRowCount(), (200 - 21) / 21);
    f.Grid->SetTopRow(1000);
    // 1000 is limited to 50 - 8 = 42, the top row that still shows the last row.
    EXPECT_EQ(f.Grid->TopRow(), 50 - f.Grid->VisibleRowCount()) << "the last rows fill the view";
}

// A column of width -GridLineWidth (a data grid's hidden column) takes no room and is never drawn.
TEST(GridPaint, AColumnOfNoWidthIsNotThere) {
    TGridForm f;
    // A width of -1 plus the one-pixel line gives 0.
    f.Grid->SetColWidths(2, -1);
    f.Grid->Calls.clear();
    auto b = f.Shot();
    ASSERT_FALSE(f.Grid->Calls.empty());
    for (const auto& c : f.Grid->Calls)
        EXPECT_NE(c.Col, 2);
    EXPECT_EQ(f.Grid->CellRect(3, 1).Left, 41 * 2);
    EXPECT_TRUE(f.Grid->CellRect(2, 1).IsEmpty());
    // x 83 lands in column 3, because column 2 takes no room.
    EXPECT_EQ(f.Grid->MouseCoord(41 * 2 + 1, 30).X, 3);
    EXPECT_EQ(Px(*b, 41 * 2 - 1, 21 * 3 + 5), ColorToRGB(clSilver)) << "column 1's line";
    EXPECT_EQ(Px(*b, 41 * 2 + 5, 21 * 3 + 5), TProbeGrid::RowColor(3)) << "column 3 right after it";
}

TEST(GridPaint, ScrollingPaintsOnlyTheRowsThatCameIntoView) {
    TGridForm f;
    // Draining the first paints leaves only the scroll's own drawing in the next log. Before the
    // scroll, rows 1 to 8 are whole in view, so lastBefore is 8.
    f.Painted();
    const int lastBefore = f.Grid->TopRow() + f.Grid->VisibleRowCount() - 1;
    const TColor rowTwo = TProbeGrid::RowColor(2);
    f.Grid->SetTopRow(2);
    const auto calls = f.Painted();
    ASSERT_FALSE(calls.empty());
    for (const auto& c : calls)
        EXPECT_GT(c.Row, lastBefore) << "row " << c.Row << " was in view already";
    // What moved is where the rows now are, on the screen (what the window shows, not a new painting).
    const QImage screen = f.Screen();
    // The mask drops the alpha byte of the QImage pixel.
    auto at = [&](int X, int Y) { return screen.pixel(X, Y) & 0xFFFFFF; };
    // Packs a TColor as red, green, blue from the high byte down, the order in which QImage pixels
    // come.
    auto rgb = [](TColor C) {
        C = ColorToRGB(C);
        return static_cast<unsigned>(GetRValue(C) << 16 | GetGValue(C) << 8 | GetBValue(C));
    };
    EXPECT_EQ(at(41 * 2 + 5, 21 + 5), rgb(rowTwo));
    EXPECT_EQ(at(41 * 2 + 5, 21 * 2 + 5), rgb(TProbeGrid::RowColor(3)));
    // Data slot 8 after the scroll holds row 9, which lay past lastBefore and had to be newly
    // drawn.
    EXPECT_EQ(at(41 * 2 + 5, 21 * 8 + 5), rgb(TProbeGrid::RowColor(9))) << "a row that came into view";
    EXPECT_EQ(at(10, 21 + 5), rgb(clBtnFace)) << "the fixed column moved with the rows";
    EXPECT_EQ(at(41 * 2 + 5, 5), rgb(clBtnFace)) << "the title stayed";

    // Sideways only the new column is drawn.
    f.Painted();
    f.Grid->SetLeftCol(2);
    for (const auto& c : f.Painted())
        EXPECT_GE(c.Col, 5) << "column " << c.Col << " was in view already";
}

TEST(GridPaint, RowsOfTheirOwnHeightsScrollToTheirPlaces) {
    TGridForm f;
    // Row 0 keeps 20; for example row 3 gets 10, row 4 gets 20, row 5 gets 30.
    for (int r = 1; r < 50; ++r)
        f.Grid->SetRowHeights(r, 10 + (r % 3) * 10);
    f.Painted();
    f.Grid->SetTopRow(3);
    f.Painted();
    auto b = f.Shot();
    // Row 3 (10 high) right under the title, then row 4 (20), row 5 (30), row 6 (10).
    int y = 21;
    for (int r = 3; r <= 6; ++r) {
        EXPECT_EQ(f.Grid->CellRect(2, r).Top, y) << r;
        EXPECT_EQ(Px(*b, 41 * 2 + 5, y + 2), TProbeGrid::RowColor(r)) << r;
        // Each row's top is the previous top plus that row's height and its one-pixel line.
        y += f.Grid->RowHeights(r) + 1;
    }
}

TEST(GridPaint, InvalidateCellRepaintsThatCellAlone) {
    TGridForm f;
    f.Painted();
    f.Grid->InvalidateCell(3, 4);
    const auto calls = f.Painted();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Col, 3);
    EXPECT_EQ(calls[0].Row, 4);
    f.Grid->InvalidateRow(5);
    // One call for each of the 6 columns, the fixed column 0 included.
    EXPECT_EQ(f.Painted().size(), 6u);
    f.Grid->InvalidateCol(2);
    // The title row plus rows 1 to 9, with row 9 starting at y 199 on the last pixel.
    EXPECT_EQ(f.Painted().size(), 10u) << "every row in view, the one cut by the edge included";
}

TEST(GridPaint, TheWheelMovesOnceAWholeNotchIsTurned) {
    TGridForm f;
    const TPoint at = f.Grid->ClientToScreen(TPoint(50, 50));
    // WM_MOUSEWHEEL carries the turn in the high word of wParam and a screen point in lParam,
    // hence the ClientToScreen above.
    auto wheel = [&](int delta) { f.Grid->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), PointToLParam(at)); };
    ASSERT_EQ(f.Grid->Row(), 1);
    // Three turns of -40 add up to -120, which is one notch; negative turns move the current row
    // down.
    wheel(-40);
    wheel(-40);
    EXPECT_EQ(f.Grid->Row(), 1) << "two thirds of a notch";
    wheel(-40);
    EXPECT_EQ(f.Grid->Row(), 2);
    wheel(-240);
    EXPECT_EQ(f.Grid->Row(), 4) << "two notches at once";
    // The opposite turns cancel each other, so nothing builds up toward a move.
    wheel(-100);
    wheel(100);
    EXPECT_EQ(f.Grid->Row(), 4) << "turned back before a notch";
    wheel(120);
    EXPECT_EQ(f.Grid->Row(), 3);
}

// A grid over rows it cannot count: the vertical bar shows three positions that the grid sets.
class TUncountedGrid : public TDrawGrid {
public:
    using TDrawGrid::TDrawGrid;
    // The position the bar shows; WMVScroll sets it and GetVertScrollInfo reports it.
    int Pos = 0;
    std::vector<int> Codes;

protected:
    // Returning true makes the bar follow this answer and not the grid's rows; the test expects
    // maximum 4 and value Pos from it.
    bool GetVertScrollInfo(TGridScrollInfo& Info) override {
        Info = TGridScrollInfo{0, 4, 0, Pos};
        return true;
    }
    // The base handler is not called, so the rows never move. UpdateScrollBars reads
    // GetVertScrollInfo again, which puts the new Pos on the bar.
    void WMVScroll(TWMScroll& Message) override {
        Codes.push_back(Message.ScrollCode());
        if (Message.ScrollCode() == SB_LINEDOWN) Pos = 2;
        if (Message.ScrollCode() == SB_BOTTOM) Pos = 4;
        UpdateScrollBars();
    }
};

TEST(GridPaint, AGridWithoutARowCountDrivesItsOwnScrollBar) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 400, 300);
    auto* g = Place<TUncountedGrid>(&form, Bounds(0, 0, 300, 200));
    // Three rows fit in 200 pixels, so any bar that shows comes from GetVertScrollInfo.
    g->SetRowCount(3);
    form.Show();
    QScrollBar* bar = VerticalBar(g);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible()) << "shown although the rows fit";
    EXPECT_EQ(bar->maximum(), 4);
    EXPECT_EQ(bar->value(), 0);
    // A single step would put the bar at 1 by itself; the value 2 checked below comes from
    // WMVScroll.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(g->Codes, (std::vector<int>{SB_LINEDOWN}));
    EXPECT_EQ(bar->value(), 2) << "the grid's answer, not the bar's own step";
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(bar->value(), 4);
    EXPECT_EQ(g->TopRow(), 1) << "the grid's own rows did not scroll";
}

TEST(GridPaint, TheScrollBarFollowsTheRowsAndItsThumbMovesThemOnReleaseUnlessTracking) {
    TGridForm f;
    f.Grid->SetScrollBars(ssVertical);
    QScrollBar* bar = VerticalBar(f.Grid);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    // With one fixed row, the bar value is TopRow - 1, so the maximum is 50 - 8 - 1 = 41.
    EXPECT_EQ(bar->maximum(), 50 - f.Grid->VisibleRowCount() - 1);
    f.Grid->SetTopRow(7);
    EXPECT_EQ(bar->value(), 6);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page step moves by the visible row count, taking the top row from 7 to 15.
    EXPECT_EQ(f.Grid->TopRow(), 7 + f.Grid->VisibleRowCount());
    EXPECT_EQ(bar->value(), f.Grid->TopRow() - 1);

    // Dragging the thumb.
    bar->setSliderDown(true);
    bar->setSliderPosition(20);
    EXPECT_NE(f.Grid->TopRow(), 21) << "without goThumbTracking the rows wait for the release";
    bar->setSliderDown(false);
    EXPECT_EQ(f.Grid->TopRow(), 21);
    // Adds goThumbTracking while keeping the options already set.
    TGridOptions o = f.Grid->Options();
    o.Include(goThumbTracking);
    f.Grid->SetOptions(o);
    bar->setSliderDown(true);
    bar->setSliderPosition(30);
    EXPECT_EQ(f.Grid->TopRow(), 31) << "with it they follow the thumb";
    bar->setSliderDown(false);
    EXPECT_EQ(f.Grid->TopRow(), 31);
}

TEST(GridPaint, TheGridIsRegisteredUnderTheNameTheFormsLookFor) {
    const TClassInfo* c = FindClassInfo("TStringGrid");
    ASSERT_NE(c, nullptr);
    bool found = false;
    // Walks the parent chain from the class found by name, looking for TCustomGrid.
    for (; c; c = c->Parent())
        found = found || c->Name == QLatin1String("TCustomGrid");
    EXPECT_TRUE(found);
}

TEST(GridPaint, DrawEdgeDrawsRaisedAndSunkenEdges) {
    TBitmap b(20, 20);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(Rect(0, 0, 20, 20));
    TRect r(0, 0, 10, 10);
    // EDGE_RAISED draws two pixels on each side, outer then inner, and BF_ADJUST shrinks the
    // rectangle by that much.
    DrawEdge(b.Canvas(), r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    EXPECT_EQ(r, Rect(2, 2, 8, 8));
    EXPECT_EQ(Px(b, 0, 5), ColorToRGB(cl3DLight));
    EXPECT_EQ(Px(b, 1, 5), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(Px(b, 9, 5), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(Px(b, 8, 5), ColorToRGB(clBtnShadow));
    TRect s(10, 10, 20, 20);
    // A single sunken outer border draws one shadow pixel on the left and top only.
    DrawEdge(b.Canvas(), s, BDR_SUNKENOUTER, BF_TOPLEFT);
    EXPECT_EQ(s, Rect(10, 10, 20, 20)) << "not adjusted";
    EXPECT_EQ(Px(b, 10, 15), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Px(b, 19, 15), ColorToRGB(clWhite)) << "the right side was not asked for";
    TRect m(0, 10, 10, 20);
    // BF_MIDDLE also fills the inside with the button face colour.
    DrawEdge(b.Canvas(), m, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    EXPECT_EQ(Px(b, 5, 15), ColorToRGB(clBtnFace));
}

} // namespace
