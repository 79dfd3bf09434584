// The grid: layout, painting, scrolling, the current cell, the scroll bars and the editor's placing.
// The mouse and the keyboard are in GridInput.cpp, the editors in GridEditors.cpp.
#include "platform/gui/Grids.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>

using namespace brx::gui;

// The grid's client area: a widget of its own inside the border and beside the scroll bars, so that
// scrolling moves its pixels and the editor and title controls live in client coordinates.
class TGridClient : public QWidget {
public:
    // The client never has its background cleared before painting, because Paint fills every
    // pixel: the cells, their lines and the area past the last cell. Mouse tracking sends move
    // events even with no button held. NoFocus keeps keyboard focus on the grid's own widget
    // rather than on this child.
    TGridClient(TCustomGrid* Grid, QWidget* Parent) : QWidget(Parent), FGrid(Grid) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
    }
    // Back pointer to the owning grid. The grid's destructor sets it to null, so a paint event
    // that arrives after that point does nothing.
    TCustomGrid* FGrid;

protected:
    void paintEvent(QPaintEvent*) override {
        // Painting is handed to the grid, which paints onto this widget; the null check covers the
        // time after the grid has let go.
        if (FGrid) FGrid->ClientPaint(this);
    }
};

// ====================================================================================================
// construction
// ====================================================================================================
TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
    // No csClickEvents: the grid clicks itself when the current cell moves or a selection ends.
    FControlStyle = {csCaptureMouse, csOpaque, csDoubleClicks};
    // Starting size and colours. The brush colour matches FColor so the base control fills with
    // the window colour.
    FWidth = 320;
    FHeight = 120;
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
    FBrush->SetColor(FColor);
    // The client and both scroll bars are children of FWidget. Both bars start hidden;
    // UpdateScrollBars shows each one only when the cells do not fit.
    FClient = new TGridClient(this, FWidget);
    FClient->show();
    FVertBar = new QScrollBar(Qt::Vertical, FWidget);
    FHorzBar = new QScrollBar(Qt::Horizontal, FWidget);
    FVertBar->setFocusPolicy(Qt::NoFocus);
    FHorzBar->setFocusPolicy(Qt::NoFocus);
    FVertBar->hide();
    FHorzBar->hide();
    // Each bar gets two connections. Every slider action goes through ScrollBarAction. Releasing
    // the thumb sends the final thumb position, then an end-scroll, and then resyncs the bar; this
    // is how a drag lands even when goThumbTracking ignores the tracking moves.
    auto wire = [this](QScrollBar* bar, bool vertical) {
        QObject::connect(bar, &QAbstractSlider::actionTriggered, SignalContext(),
                         [this, vertical](int a) { Guarded(this, [&] { ScrollBarAction(vertical, a); }); });
        QObject::connect(bar, &QAbstractSlider::sliderReleased, SignalContext(), [this, vertical, bar] {
            Guarded(this, [&] {
                // The slider position counts from the first scrollable cell. ModifyScrollBar adds
                // the fixed count back, so with FFixedRows 1 a position of 3 makes row 4 the top
                // row.
                Perform(vertical ? WM_VSCROLL : WM_HSCROLL, SB_THUMBPOSITION, bar->sliderPosition());
                Perform(vertical ? WM_VSCROLL : WM_HSCROLL, SB_ENDSCROLL, 0);
                UpdateScrollBars();
            });
        });
    };
    wire(FVertBar, true);
    wire(FHorzBar, false);
    // Tab stops are sized to the starting column count, all true, before the first layout.
    InitializeTabStops();
    UpdateWidgetGeometry();
}

// The editor is deleted first, and the pointer is nulled so nothing later in teardown reaches it.
TCustomGrid::~TCustomGrid() {
    // The editor goes first: it still knows the grid while it is taken down.
    delete FInplaceEdit;
    FInplaceEdit = nullptr;
    // Cuts the client's back pointer so a late paintEvent on the client no longer calls into this
    // object.
    if (FClient) FClient->FGrid = nullptr;
    ForgetWidgets();
}

QWidget* TCustomGrid::ClientWidget() const {
    // Falls back to the frame widget when no client exists.
    return FClient ? FClient : FWidget;
}

namespace {
int BorderOf(TBorderStyle S) {
    // A single border takes two pixels on each side; any other style takes none.
    return S == bsSingle ? 2 : 0;
}
} // namespace

// The rectangle is in client coordinates, so its origin is always 0,0. Width is FWidth less both
// borders and the vertical bar's hinted width when that bar is shown. For example, 320 wide with
// bsSingle and a 16-pixel bar gives 320 - 4 - 16 = 300. The result depends on bar visibility, so
// it changes whenever UpdateScrollBars shows or hides a bar.
TRect TCustomGrid::ClientRect() const {
    const int b = BorderOf(FBorderStyle);
    int w = FWidth - 2 * b, h = FHeight - 2 * b;
    if (FVertBar && !FVertBar->isHidden()) w -= FVertBar->sizeHint().width();
    if (FHorzBar && !FHorzBar->isHidden()) h -= FHorzBar->sizeHint().height();
    // Negative sizes on a very small control are clamped to an empty rectangle.
    return TRect(0, 0, std::max(0, w), std::max(0, h));
}

TPoint TCustomGrid::ClientOrigin() const {
    // Shifted by the border so that client coordinates map to the FClient widget, which sits at
    // (b, b) inside the frame.
    TPoint o = TCustomControl::ClientOrigin();
    const int b = BorderOf(FBorderStyle);
    return TPoint(o.X + b, o.Y + b);
}

void TCustomGrid::UpdateWidgetGeometry() {
    // The base places the frame, then the client and bars are laid out inside it.
    TCustomControl::UpdateWidgetGeometry();
    LayoutParts();
}

// The client area and the scroll bars inside the border.
void TCustomGrid::LayoutParts() {
    if (!FClient) return;
    // Each bar is placed at its edge even while hidden. The bars take the client's height and
    // width, so the square where they would meet belongs to neither; WMPaint fills it.
    const int b = BorderOf(FBorderStyle);
    const TRect c = ClientRect();
    FClient->setGeometry(b, b, c.Width(), c.Height());
    const int bw = FVertBar->sizeHint().width(), bh = FHorzBar->sizeHint().height();
    FVertBar->setGeometry(FWidth - b - bw, b, bw, c.Height());
    FHorzBar->setGeometry(b, FHeight - b - bh, c.Width(), bh);
}

void TCustomGrid::RestackChildren() {
    TCustomControl::RestackChildren();
    // The bars are raised after the base restacks, so other children cannot cover them.
    if (FVertBar) FVertBar->raise();
    if (FHorzBar) FHorzBar->raise();
}

void TCustomGrid::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Bar visibility depends on the size, so it is worked out again after every bounds change.
    UpdateScrollBars();
}

void TCustomGrid::Loaded() {
    TCustomControl::Loaded();
    // After loading, the counts, sizes and options are all in place, so the bars can be decided.
    UpdateScrollBars();
}

// ====================================================================================================
// layout
// ====================================================================================================
int TCustomGrid::Extent(bool Horizontal, int Index) const {
    // Per-index vectors stay empty until the first per-index set. An empty vector, or an index
    // past its end, gives the default extent.
    const std::vector<int>& v = Horizontal ? FColWidths : FRowHeights;
    if (Index >= 0 && Index < static_cast<int>(v.size())) return v[static_cast<std::size_t>(Index)];
    return Horizontal ? FDefaultColWidth : FDefaultRowHeight;
}

int TCustomGrid::ColWidths(int Index) const {
    return Extent(true, Index);
}

int TCustomGrid::RowHeights(int Index) const {
    return Extent(false, Index);
}

void TCustomGrid::SetColWidths(int Index, int v) {
    // Out-of-range indexes are ignored. The first set fills the vector with the default for every
    // column, so the other columns keep their current width.
    if (Index < 0 || Index >= FColCount) return;
    if (FColWidths.empty()) FColWidths.assign(static_cast<std::size_t>(FColCount), FDefaultColWidth);
    // An unchanged width returns early, with no relayout or repaint.
    if (FColWidths[static_cast<std::size_t>(Index)] == v) return;
    FColWidths[static_cast<std::size_t>(Index)] = v;
    ColWidthsChanged();
}

void TCustomGrid::SetRowHeights(int Index, int v) {
    if (Index < 0 || Index >= FRowCount) return;
    // Same rule as for columns: the vector is filled with the default height on first use.
    if (FRowHeights.empty()) FRowHeights.assign(static_cast<std::size_t>(FRowCount), FDefaultRowHeight);
    if (FRowHeights[static_cast<std::size_t>(Index)] == v) return;
    FRowHeights[static_cast<std::size_t>(Index)] = v;
    RowHeightsChanged();
}

void TCustomGrid::InitializeTabStops() {
    // Every column starts as a tab stop.
    FTabStops.assign(static_cast<std::size_t>(FColCount), true);
}

bool TCustomGrid::TabStops(int Index) const {
    // An index with no entry counts as a tab stop.
    if (Index < 0 || Index >= static_cast<int>(FTabStops.size())) return true;
    return FTabStops[static_cast<std::size_t>(Index)];
}

void TCustomGrid::SetTabStops(int Index, bool v) {
    if (Index < 0 || Index >= FColCount) return;
    // The vector is grown to the column count (new entries true) before the index is written.
    if (static_cast<int>(FTabStops.size()) < FColCount)
        FTabStops.resize(static_cast<std::size_t>(FColCount), true);
    FTabStops[static_cast<std::size_t>(Index)] = v;
}

// Works one axis in pixels. Each fixed cell and then each scrollable cell from FirstCell adds its
// extent plus one grid line. The walk stops at the first cell that runs past AExtent. Example:
// extent 100, one fixed cell of 20, line width 1, cells of 30: the fixed boundary is 21; FirstCell
// ends at 52 and the next at 83, both whole; the third would end at 114, so the grid boundary is
// 100 and the last full cell is FirstCell+1.
void TCustomGrid::CalcAxis(TAxisInfo& A, bool Horizontal, int AExtent, int FirstCell) const {
    const int count = Horizontal ? FColCount : FRowCount;
    const int fixed = Horizontal ? FFixedCols : FFixedRows;
    A.GridExtent = AExtent;
    A.FixedCellCount = fixed;
    A.FirstGridCell = FirstCell;
    A.GridCellCount = count;
    int pos = 0;
    // The fixed cells are added up without checking the extent, so FixedBoundary can exceed the
    // client when the fixed cells are wider than the view.
    for (int i = 0; i < fixed; ++i)
        pos += Extent(Horizontal, i) + FGridLineWidth;
    A.FixedBoundary = pos;
    A.FullVisBoundary = pos;
    // Starts at FirstCell, so when not even that cell fits whole it is still reported as the last
    // full one.
    A.LastFullVisibleCell = FirstCell;
    int i = FirstCell;
    for (; i < count; ++i) {
        pos += Extent(Horizontal, i) + FGridLineWidth;
        if (pos > AExtent) {
            pos = AExtent;
            break;
        }
        A.FullVisBoundary = pos;
        A.LastFullVisibleCell = i;
    }
    // The boundary never passes the client extent. It is where the area drawn with window colour
    // begins.
    A.GridBoundary = std::min(pos, AExtent);
}

void TCustomGrid::CalcDrawInfo(TDrawInfo& Info) const {
    const TRect c = ClientRect();
    // Both axes are measured from the current top-left cell against the current client size.
    CalcAxis(Info.Horz, true, c.Width(), FTopLeft.X);
    CalcAxis(Info.Vert, false, c.Height(), FTopLeft.Y);
}

int TCustomGrid::VisibleColCount() const {
    TDrawInfo d;
    CalcDrawInfo(d);
    // Counts whole scrollable columns from the left one. In the CalcAxis example that is
    // FirstCell+1 - FirstCell + 1 = 2.
    return std::max(0, d.Horz.LastFullVisibleCell - FTopLeft.X + 1);
}

int TCustomGrid::VisibleRowCount() const {
    TDrawInfo d;
    CalcDrawInfo(d);
    return std::max(0, d.Vert.LastFullVisibleCell - FTopLeft.Y + 1);
}

int TCustomGrid::GridWidth() const {
    TDrawInfo d;
    CalcDrawInfo(d);
    // Pixel width covered by drawn cells and their lines, never more than the client width.
    return d.Horz.GridBoundary;
}

int TCustomGrid::GridHeight() const {
    TDrawInfo d;
    CalcDrawInfo(d);
    return d.Vert.GridBoundary;
}

int TCustomGrid::CellStart(bool Horizontal, int Index) const {
    const int fixed = Horizontal ? FFixedCols : FFixedRows;
    const int first = Horizontal ? FTopLeft.X : FTopLeft.Y;
    const int count = Horizontal ? FColCount : FRowCount;
    const TRect c = ClientRect();
    const int extent = Horizontal ? c.Width() : c.Height();
    if (Index < 0 || Index >= count) return -1;
    int pos = 0;
    if (Index < fixed) {
        // Fixed cells are counted from 0 and never scroll, so only the client edge can hide them.
        for (int i = 0; i < Index; ++i)
            pos += Extent(Horizontal, i) + FGridLineWidth;
        return pos < extent ? pos : -1;
    }
    if (Index < first) return -1;
    for (int i = 0; i < fixed; ++i)
        pos += Extent(Horizontal, i) + FGridLineWidth;
    for (int i = first; i < Index; ++i) {
        pos += Extent(Horizontal, i) + FGridLineWidth;
        // Stops as soon as an earlier cell already reaches the edge.
        if (pos >= extent) return -1;
    }
    return pos < extent ? pos : -1;
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const {
    return BoxRect(ACol, ARow, ACol, ARow);
}

// Pixel rectangle of a block of cells. It ends at the last visible cell's content, without its
// grid line. An empty rectangle means the block has nothing in view on one of the axes.
TRect TCustomGrid::BoxRect(int ALeft, int ATop, int ARight, int ABottom) const {
    if (ARight < ALeft) std::swap(ALeft, ARight);
    if (ABottom < ATop) std::swap(ATop, ABottom);
    const TRect c = ClientRect();
    // The first cell of the block in view on each axis.
    auto span = [&](bool h, int from, int to, int& start, int& end) {
        const int fixed = h ? FFixedCols : FFixedRows;
        const int first = h ? FTopLeft.X : FTopLeft.Y;
        // A block that starts in the scrolled-off range is cut to begin at the first cell in view.
        // If the block also ends in that range, it lies wholly out of view.
        if (from >= fixed && from < first) from = first;
        if (to >= fixed && to < first) return false;
        start = CellStart(h, from);
        if (start < 0) return false;
        int last = to;
        int e = -1;
        // Walks back from the block's last cell to the last one that starts inside the client, so
        // a block running past the edge ends at the edge.
        while (last >= from) {
            int s = CellStart(h, last);
            if (s >= 0) {
                e = s + Extent(h, last);
                break;
            }
            --last;
        }
        if (e < 0) return false;
        // Clamped so a partly shown last cell does not reach past the client.
        end = std::min(e, h ? c.Width() : c.Height());
        return true;
    };
    int l = 0, r = 0, t = 0, b = 0;
    if (!span(true, ALeft, ARight, l, r) || !span(false, ATop, ABottom, t, b)) return TRect();
    return TRect(l, t, r, b);
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
    TGridCoord g{-1, -1};
    auto find = [&](bool h, int p) {
        const int fixed = h ? FFixedCols : FFixedRows;
        const int first = h ? FTopLeft.X : FTopLeft.Y;
        const int count = h ? FColCount : FRowCount;
        const TRect c = ClientRect();
        if (p < 0 || p >= (h ? c.Width() : c.Height())) return -1;
        int pos = 0;
        for (int i = 0; i < fixed; ++i) {
            pos += Extent(h, i) + FGridLineWidth;
            if (p < pos) return i;
        }
        for (int i = first; i < count; ++i) {
            pos += Extent(h, i) + FGridLineWidth;
            if (p < pos) return i;
        }
        return -1;
    };
    g.X = find(true, X);
    g.Y = find(false, Y);
    // A miss on either axis makes the whole coordinate {-1, -1}.
    if (g.X < 0 || g.Y < 0) return TGridCoord{-1, -1};
    return g;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
    TGridCoord g = MouseCoord(X, Y);
    ACol = g.X;
    ARow = g.Y;
}

// ====================================================================================================
// properties
// ====================================================================================================
void TCustomGrid::ChangeSize(int NewColCount, int NewRowCount) {
    // At least one column and one row are always kept.
    const int oldCols = FColCount, oldRows = FRowCount;
    NewColCount = std::max(NewColCount, 1);
    NewRowCount = std::max(NewRowCount, 1);
    if (NewColCount == oldCols && NewRowCount == oldRows) return;
    FColCount = NewColCount;
    FRowCount = NewRowCount;
    // Per-index vectors are resized only when they already exist; new entries take the default.
    if (!FColWidths.empty()) FColWidths.resize(static_cast<std::size_t>(FColCount), FDefaultColWidth);
    if (!FRowHeights.empty()) FRowHeights.resize(static_cast<std::size_t>(FRowCount), FDefaultRowHeight);
    FTabStops.resize(static_cast<std::size_t>(FColCount), true);
    // Fixed counts stay below the new counts, so at least one scrollable column and row remain.
    // With 2 fixed columns and a new count of 2, one fixed column is left.
    FFixedCols = std::min(FFixedCols, FColCount - 1);
    FFixedRows = std::min(FFixedRows, FRowCount - 1);
    FFixedCols = std::max(FFixedCols, 0);
    FFixedRows = std::max(FFixedRows, 0);
    // The current cell, anchor and top-left are moved into the scrollable range of the new size.
    auto clampCoord = [&](TGridCoord& g) {
        g.X = std::clamp(g.X, FFixedCols, FColCount - 1);
        g.Y = std::clamp(g.Y, FFixedRows, FRowCount - 1);
    };
    clampCoord(FCurrent);
    clampCoord(FAnchor);
    clampCoord(FTopLeft);
    // The SizeChanged hook sees the old counts before the bars, repaint and editor are brought up
    // to date.
    SizeChanged(oldCols, oldRows);
    UpdateScrollBars();
    InvalidateGrid();
    if (FEditorMode) UpdateEditor();
}

void TCustomGrid::SetColCount(int v) {
    ChangeSize(v, FRowCount);
}

void TCustomGrid::SetRowCount(int v) {
    ChangeSize(FColCount, v);
}

void TCustomGrid::SetFixedCols(int v) {
    // At least one column stays scrollable. The current cell, anchor and top-left are pushed out
    // of the new fixed range.
    v = std::clamp(v, 0, FColCount - 1);
    if (v == FFixedCols) return;
    FFixedCols = v;
    FCurrent.X = std::max(FCurrent.X, v);
    FAnchor.X = std::max(FAnchor.X, v);
    FTopLeft.X = std::max(FTopLeft.X, v);
    UpdateScrollBars();
    InvalidateGrid();
}

void TCustomGrid::SetFixedRows(int v) {
    // Same clamping and pushing as for fixed columns, on the vertical axis.
    v = std::clamp(v, 0, FRowCount - 1);
    if (v == FFixedRows) return;
    FFixedRows = v;
    FCurrent.Y = std::max(FCurrent.Y, v);
    FAnchor.Y = std::max(FAnchor.Y, v);
    FTopLeft.Y = std::max(FTopLeft.Y, v);
    UpdateScrollBars();
    InvalidateGrid();
}

void TCustomGrid::SetDefaultColWidth(int v) {
    // Setting a default always drops the per-column widths, even when the value is unchanged. The
    // early return is taken only when nothing would change.
    if (v == FDefaultColWidth && FColWidths.empty()) return;
    FDefaultColWidth = v;
    FColWidths.clear();
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int v) {
    // As for columns: per-row heights are dropped and every row takes the new default.
    if (v == FDefaultRowHeight && FRowHeights.empty()) return;
    FDefaultRowHeight = v;
    FRowHeights.clear();
    RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(int v) {
    // Negative widths become 0, which draws no lines at all.
    v = std::max(v, 0);
    if (v == FGridLineWidth) return;
    FGridLineWidth = v;
    UpdateScrollBars();
    InvalidateGrid();
}

void TCustomGrid::SetOptions(TGridOptions v) {
    if (v == FOptions) return;
    // Row select and an always-shown editor do not combine; row select wins.
    if (v.Contains(goRowSelect)) v.Exclude(goAlwaysShowEditor);
    FOptions = v;
    // Adding goAlwaysShowEditor while no editor is up calls ShowEditor. Removing goEditing while
    // one is up hides it.
    if (!FEditorMode) {
        if (v.Contains(goAlwaysShowEditor)) ShowEditor();
    } else if (!v.Contains(goEditing)) {
        HideEditor();
    }
    // The anchor is stretched to the last column so the range covers whole rows.
    if (v.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
    InvalidateGrid();
}

void TCustomGrid::SetFixedColor(TColor v) {
    if (v == FFixedColor) return;
    FFixedColor = v;
    InvalidateGrid();
}

void TCustomGrid::SetBorderStyle(TBorderStyle v) {
    // The border is drawn by the frame's WMPaint, so the whole control is invalidated, not just
    // the client.
    if (v == FBorderStyle) return;
    FBorderStyle = v;
    UpdateScrollBars();
    TCustomControl::Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle v) {
    if (v == FScrollBars) return;
    FScrollBars = v;
    UpdateScrollBars();
}

void TCustomGrid::ColWidthsChanged() {
    // Cell sizes changed, so the bars, the painting and the editor's place all need updating.
    UpdateScrollBars();
    InvalidateGrid();
    if (FEditorMode) UpdateEditor();
}

void TCustomGrid::RowHeightsChanged() {
    UpdateScrollBars();
    InvalidateGrid();
    if (FEditorMode) UpdateEditor();
}

// Hooks that do nothing by default.
void TCustomGrid::SizeChanged(int, int) {}
void TCustomGrid::TopLeftChanged() {
    // Moves the open editor along with its scrolled cell.
    if (FEditorMode && FInplaceEdit) UpdateEditor();
}
void TCustomGrid::ColumnMoved(int, int) {}
void TCustomGrid::RowMoved(int, int) {}

// ====================================================================================================
// the current cell and the selection
// ====================================================================================================
TGridRect TCustomGrid::Selection() const {
    // The normalized rectangle between the current cell and the anchor; current (3,5) with anchor
    // (1,2) gives {1,2,3,5}. With goRowSelect it always covers the scrollable columns from
    // FFixedCols to the last.
    TGridRect r{std::min(FCurrent.X, FAnchor.X), std::min(FCurrent.Y, FAnchor.Y),
                std::max(FCurrent.X, FAnchor.X), std::max(FCurrent.Y, FAnchor.Y)};
    if (FOptions.Contains(goRowSelect)) {
        r.Left = FFixedCols;
        r.Right = FColCount - 1;
    }
    return r;
}

void TCustomGrid::SetSelection(const TGridRect& v) {
    TGridRect old = Selection();
    // The anchor takes the top-left corner and the current cell the bottom-right. Without
    // goRangeSelect the selection collapses to the current cell. This path neither scrolls nor
    // asks SelectCell.
    FAnchor = TGridCoord{v.Left, v.Top};
    FCurrent = TGridCoord{v.Right, v.Bottom};
    if (!FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
    // Both old and new selections are repainted, so cells that left the selection lose their
    // highlight.
    InvalidateRect(old);
    InvalidateRect(Selection());
}

void TCustomGrid::SetCol(int v) {
    // Only an actual change moves the cell; that also moves the anchor and clicks.
    if (v != FCurrent.X) FocusCell(v, FCurrent.Y, true);
}

void TCustomGrid::SetRow(int v) {
    if (v != FCurrent.Y) FocusCell(FCurrent.X, v, true);
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
    // Moves and scrolls into view, updates the editor, then clicks, since the grid raises clicks
    // itself when the current cell moves.
    MoveCurrent(ACol, ARow, MoveAnchor, true);
    UpdateEdit();
    Click();
}

void TCustomGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show) {
    // Out-of-range cells, and cells for which SelectCell returns false, leave everything
    // unchanged.
    if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount) return;
    if (!SelectCell(ACol, ARow)) return;
    const TGridRect old = Selection();
    const TGridCoord oldCurrent = FCurrent;
    FCurrent = TGridCoord{ACol, ARow};
    // Moving to another cell closes an open editor unless the editor is always shown.
    if (!FOptions.Contains(goAlwaysShowEditor) && FEditorMode && !(oldCurrent == FCurrent)) HideEditor();
    // The anchor stays put only when range select is on and the caller asked to keep it; that is
    // how a range is stretched.
    if (MoveAnchor || !FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
    if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
    if (Show) ClampInView(FCurrent);
    // Both selections and both current cells are repainted so the highlight and the focus
    // rectangle move.
    InvalidateRect(old);
    InvalidateRect(Selection());
    InvalidateCell(oldCurrent.X, oldCurrent.Y);
    InvalidateCell(FCurrent.X, FCurrent.Y);
}

void TCustomGrid::ClampInView(const TGridCoord& Coord) {
    // Fixed cells are always in view, so they never scroll.
    if (Coord.X < FFixedCols || Coord.Y < FFixedRows) return;
    TDrawInfo d;
    CalcDrawInfo(d);
    int left = FTopLeft.X, top = FTopLeft.Y;
    if (Coord.X < left)
        left = Coord.X;
    else if (Coord.X > d.Horz.LastFullVisibleCell) {
        // Scroll right until the column fits whole (or is the first one).
        int avail = d.Horz.GridExtent - d.Horz.FixedBoundary;
        int w = 0;
        left = Coord.X;
        // The loop stops at the first scrollable column, so a column wider than the view becomes
        // the left one.
        while (left > FFixedCols) {
            w += Extent(true, left) + FGridLineWidth;
            if (w + Extent(true, left - 1) + FGridLineWidth > avail) break;
            --left;
        }
    }
    if (Coord.Y < top)
        top = Coord.Y;
    else if (Coord.Y > d.Vert.LastFullVisibleCell) {
        // Same walk on rows: the target row ends up as the last whole row, or the top one when it
        // alone is too tall.
        int avail = d.Vert.GridExtent - d.Vert.FixedBoundary;
        int h = 0;
        top = Coord.Y;
        while (top > FFixedRows) {
            h += Extent(false, top) + FGridLineWidth;
            if (h + Extent(false, top - 1) + FGridLineWidth > avail) break;
            --top;
        }
    }
    // MoveTopLeft clamps the result and does nothing when it is unchanged.
    MoveTopLeft(left, top);
}

void TCustomGrid::SetLeftCol(int v) {
    // Goes through the same clamping as scrolling.
    MoveTopLeft(v, FTopLeft.Y);
}

void TCustomGrid::SetTopRow(int v) {
    MoveTopLeft(FTopLeft.X, v);
}

// The last first scrollable cell that still fills the view (a row or column past it leaves room below or
// right of the last one).
int TCustomGrid::MaxFirst(bool Horizontal) const {
    // Example: 10 rows, one fixed, 79 pixels free, rows of 30 + 1. Rows 9 and 8 fit in 62, and row
    // 7 would make 93, so the loop stops at 7 and the result is 8: rows 8 and 9 fill the view.
    const int count = Horizontal ? FColCount : FRowCount;
    const int fixed = Horizontal ? FFixedCols : FFixedRows;
    const TRect c = ClientRect();
    int fixedExtent = 0;
    for (int i = 0; i < fixed; ++i)
        fixedExtent += Extent(Horizontal, i) + FGridLineWidth;
    const int avail = (Horizontal ? c.Width() : c.Height()) - fixedExtent;
    int used = 0, first = count - 1;
    while (first >= fixed) {
        used += Extent(Horizontal, first) + FGridLineWidth;
        if (used > avail) break;
        --first;
    }
    // The clamp keeps the result between the fixed count and the last cell, even for a grid with
    // no scrollable cells.
    return std::clamp(first + 1, fixed, std::max(fixed, count - 1));
}

void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
    // Every top-left change is clamped, so no caller can scroll past the last full view or into
    // the fixed cells.
    ALeft = std::clamp(ALeft, FFixedCols, MaxFirst(true));
    ATop = std::clamp(ATop, FFixedRows, MaxFirst(false));
    if (ALeft == FTopLeft.X && ATop == FTopLeft.Y) return;
    const TGridCoord old = FTopLeft;
    FTopLeft = TGridCoord{ALeft, ATop};
    // Pixels are moved first, then the bars follow, then the hook and finally the user event.
    ScrollData(old.X, old.Y);
    UpdateScrollBars();
    TopLeftChanged();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// Moves what is drawn by the distance between the old top-left (OldLeft, OldTop) and the new one; only
// what comes into view is painted again. A jump of more than a screen paints it all.
void TCustomGrid::ScrollData(int OldLeft, int OldTop) {
    // A hidden client has nothing on screen to move.
    if (!FClient || !FClient->isVisible()) return;
    TDrawInfo d;
    CalcDrawInfo(d);
    // Pixel sum of the cells between the old and new first cell. It is negative when scrolling
    // forward, so the content moves left or up; from 3 to 5 with cells of 30 + 1 it is -62.
    auto distance = [&](bool h, int from, int to) {
        int s = 0;
        const int lo = std::min(from, to), hi = std::max(from, to);
        for (int i = lo; i < hi; ++i)
            s += Extent(h, i) + FGridLineWidth;
        return from < to ? -s : s;
    };
    // A jump past a screen is drawn anew whatever its length: no need to add it up.
    const int far = std::max(d.Horz.GridExtent, d.Vert.GridExtent);
    if (std::abs(FTopLeft.X - OldLeft) > far || std::abs(FTopLeft.Y - OldTop) > far) {
        InvalidateGrid();
        return;
    }
    const int dx = distance(true, OldLeft, FTopLeft.X), dy = distance(false, OldTop, FTopLeft.Y);
    const int w = d.Horz.GridExtent - d.Horz.FixedBoundary, h = d.Vert.GridExtent - d.Vert.FixedBoundary;
    // Scrolling on both axes at once, or by at least the whole scrollable area, repaints
    // everything.
    if (std::abs(dx) >= w || std::abs(dy) >= h || (dx != 0 && dy != 0)) {
        InvalidateGrid();
        return;
    }
    const TRect c = ClientRect();
    // Only the part past the fixed boundary moves, so headers stay where they are; Qt repaints the
    // strip that scrolling uncovers.
    if (dx != 0)
        FClient->scroll(dx, 0, QRect(d.Horz.FixedBoundary, 0, c.Width() - d.Horz.FixedBoundary, c.Height()));
    if (dy != 0)
        FClient->scroll(0, dy, QRect(0, d.Vert.FixedBoundary, c.Width(), c.Height() - d.Vert.FixedBoundary));
}

// ====================================================================================================
// invalidating
// ====================================================================================================
void TCustomGrid::InvalidateGrid() {
    // Nothing is queued while the parent has redraw turned off.
    if (FParent && FParent->RedrawDisabled()) return;
    if (FClient) FClient->update();
}

void TCustomGrid::InvalidateRect(const TGridRect& ARect) {
    if (!FClient || (FParent && FParent->RedrawDisabled())) return;
    // Blocks with nothing in view produce no repaint.
    TRect r = BoxRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
    if (r.IsEmpty()) return;
    // The lines right of and below the cells belong to them.
    FClient->update(QRect(r.Left, r.Top, r.Width() + FGridLineWidth, r.Height() + FGridLineWidth));
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) {
    InvalidateRect(TGridRect{ACol, ARow, ACol, ARow});
}

void TCustomGrid::InvalidateRow(int ARow) {
    // Covers the fixed columns too, starting at column 0.
    InvalidateRect(TGridRect{0, ARow, FColCount - 1, ARow});
}

void TCustomGrid::InvalidateCol(int ACol) {
    // Covers the fixed rows too, starting at row 0.
    InvalidateRect(TGridRect{ACol, 0, ACol, FRowCount - 1});
}

// The editor takes the cell's text again (what was typed is dropped).
void TCustomGrid::InvalidateEditor() {
    FInplaceCol = -1;
    FInplaceRow = -1;
    UpdateEdit();
}

// ====================================================================================================
// painting
// ====================================================================================================
void TCustomGrid::ClientPaint(QWidget* Surface) {
    // A canvas still open from an earlier paint is ended before it starts on the client. TEnd ends
    // it on every way out, exceptions included.
    Guarded(this, [&] {
        TCanvas* cv = Canvas();
        if (cv->HandleAllocated()) cv->EndPaint();
        cv->BeginPaint(Surface);
        struct TEnd {
            TCanvas* c;
            ~TEnd() {
                if (c->HandleAllocated()) c->EndPaint();
            }
        } end{cv};
        // FPaintingClient stays true for the whole paint, and WMEraseBkgnd and WMPaint use it to
        // tell client painting from frame painting.
        TScopedValue<bool> client(FPaintingClient, true);
        // The canvas pointer travels in the message's WPARAM.
        TMessage paint(WM_PAINT, reinterpret_cast<WPARAM>(cv), 0);
        Perform(paint);
    });
}

void TCustomGrid::WMEraseBkgnd(TWMEraseBkgnd& Message) {
    // The client paints every pixel itself; the frame's background is the border's.
    if (FPaintingClient) {
        // A result of 1 marks the background as handled, so nothing is erased under the cells.
        Message.Result = 1;
        return;
    }
    TCustomControl::WMEraseBkgnd(Message);
}

void TCustomGrid::WMPaint(TWMPaint& Message) {
    if (FPaintingClient) {
        // Painting for the client goes to the base handler; the code below runs only for the
        // frame.
        TCustomControl::WMPaint(Message);
        return;
    }
    // The frame around the client: the border and the corner between the scroll bars.
    TCanvas* c = Message.DC();
    if (!c) return;
    if (FBorderStyle == bsSingle) {
        TRect r(0, 0, FWidth, FHeight);
        DrawEdge(c, r, EDGE_SUNKEN, BF_RECT);
    }
    // When both bars are shown, the square between them is covered by neither, so it is filled
    // with button face up to the inner border edge.
    if (!FVertBar->isHidden() && !FHorzBar->isHidden()) {
        const int b = BorderOf(FBorderStyle);
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(TRect(FVertBar->x(), FHorzBar->y(), FWidth - b, FHeight - b));
    }
}

// Paints the client in four regions: the fixed corner, the fixed rows over the scrolled columns,
// the fixed columns over the scrolled rows, and the scrolled body. Scrolled regions start at the
// fixed boundaries, which keeps the headers in place. After the cells come the background past the
// last cell and the sizing or moving markers.
void TCustomGrid::Paint() {
    TCanvas* cv = Canvas();
    const TRect clip = cv->ClipRect();
    TDrawInfo d;
    CalcDrawInfo(d);
    const TGridRect sel = Selection();
    const int lw = FGridLineWidth;
    const bool focused = IsActiveControl();

    // One region of cells: columns from FirstCol on at X, rows from FirstRow on at Y, up to the limits.
    auto region = [&](int firstCol, int lastColExcl, int x0, int xLimit, int firstRow, int lastRowExcl,
                      int y0, int yLimit) {
        int y = y0;
        for (int r = firstRow; r < lastRowExcl && y < yLimit; ++r) {
            const int h = Extent(false, r);
            // Rows outside the clip are skipped, but their height still advances y.
            if (y + h + lw > clip.Top && y < clip.Bottom) {
                int x = x0;
                for (int c = firstCol; c < lastColExcl && x < xLimit; ++c) {
                    const int w = Extent(true, c);
                    const TRect where(x, y, x + w, y + h);
                    const TRect withLines(x, y, x + w + lw, y + h + lw);
                    // A column or row of no width (a hidden one: -GridLineWidth) is not drawn at all.
                    if (withLines.Right > withLines.Left && withLines.Bottom > withLines.Top &&
                        withLines.Right > clip.Left && withLines.Left < clip.Right) {
                        TGridDrawState state;
                        // Fixed cells get gdFixed only; they are never selected or focused.
                        const bool fixed = c < FFixedCols || r < FFixedRows;
                        if (fixed) {
                            state.Include(gdFixed);
                        } else {
                            if (c == FCurrent.X && r == FCurrent.Y && focused) state.Include(gdFocused);
                            if (c >= sel.Left && c <= sel.Right && r >= sel.Top && r <= sel.Bottom)
                                state.Include(gdSelected);
                        }
                        // The lines right of and below the cell.
                        if (lw > 0) {
                            const bool vert =
                                fixed ? FOptions.Contains(goFixedVertLine) : FOptions.Contains(goVertLine);
                            const bool horz =
                                fixed ? FOptions.Contains(goFixedHorzLine) : FOptions.Contains(goHorzLine);
                            // When a line option is off, the line's pixels are filled with the
                            // background, so old lines do not stay on screen.
                            const TColor lineColor = fixed ? clBlack : clSilver;
                            const TColor back = fixed ? FFixedColor : FColor;
                            cv->Brush()->SetStyle(bsSolid);
                            cv->Brush()->SetColor(vert ? lineColor : back);
                            cv->FillRect(TRect(where.Right, y, where.Right + lw, y + h + lw));
                            cv->Brush()->SetColor(horz ? lineColor : back);
                            cv->FillRect(TRect(x, where.Bottom, where.Right, where.Bottom + lw));
                        }
                        // The font is reset for each cell, because a selected cell changes its
                        // colour and DrawCell may change the canvas.
                        cv->Font()->Assign(Font());
                        cv->Brush()->SetStyle(bsSolid);
                        if (fixed) {
                            cv->Brush()->SetColor(FFixedColor);
                        } else if (state.Contains(gdSelected) &&
                                   (!state.Contains(gdFocused) || FOptions.Contains(goDrawFocusSelected) ||
                                    FOptions.Contains(goRowSelect))) {
                            cv->Brush()->SetColor(clHighlight);
                            cv->Font()->SetColor(clHighlightText);
                        } else {
                            cv->Brush()->SetColor(FColor);
                        }
                        // A cell with no inside gets only its lines.
                        if (w > 0 && h > 0) {
                            if (FDefaultDrawing) cv->FillRect(where);
                            DrawCell(c, r, where, state);
                            if (FDefaultDrawing && fixed) {
                                TRect e = where;
                                DrawEdge(cv, e, BDR_RAISEDINNER, BF_RECT);
                            }
                            // The focus rectangle is drawn only with default drawing, without row
                            // select, and when no always-shown editor covers the cell.
                            if (FDefaultDrawing && state.Contains(gdFocused) &&
                                !FOptions.Contains(goRowSelect) &&
                                !(FOptions.Contains(goEditing) && FOptions.Contains(goAlwaysShowEditor)))
                                cv->DrawFocusRect(where);
                        }
                    }
                    // x advances for cells skipped by the clip as well, so later cells keep their
                    // places.
                    x += w + lw;
                }
            }
            y += h + lw;
        }
    };
    const TRect cr = ClientRect();
    const int xEnd = d.Horz.GridBoundary, yEnd = d.Vert.GridBoundary;
    region(0, FFixedCols, 0, cr.Right, 0, FFixedRows, 0, cr.Bottom);
    region(FTopLeft.X, FColCount, d.Horz.FixedBoundary, cr.Right, 0, FFixedRows, 0, cr.Bottom);
    region(0, FFixedCols, 0, cr.Right, FTopLeft.Y, FRowCount, d.Vert.FixedBoundary, cr.Bottom);
    region(FTopLeft.X, FColCount, d.Horz.FixedBoundary, cr.Right, FTopLeft.Y, FRowCount, d.Vert.FixedBoundary,
           cr.Bottom);
    // What lies past the last cell.
    cv->Brush()->SetStyle(bsSolid);
    cv->Brush()->SetColor(FColor);
    // The strip right of the last column takes the full height. The strip below the last row stops
    // at xEnd, so the corner is not filled twice.
    if (xEnd < cr.Right) cv->FillRect(TRect(xEnd, 0, cr.Right, cr.Bottom));
    if (yEnd < cr.Bottom) cv->FillRect(TRect(0, yEnd, xEnd, cr.Bottom));
    // While the mouse sizes a column or row: where its edge will be; while it moves one: where it goes.
    cv->Brush()->SetColor(clBlack);
    // A 2-pixel black line centred on FSizingPos.
    if (FGridState == gsColSizing) cv->FillRect(TRect(FSizingPos - 1, 0, FSizingPos + 1, yEnd));
    if (FGridState == gsRowSizing) cv->FillRect(TRect(0, FSizingPos - 1, xEnd, FSizingPos + 1));
    if (FGridState == gsColMoving || FGridState == gsRowMoving) {
        const bool cols = FGridState == gsColMoving;
        const TRect target = CellRect(cols ? FMovePos : 0, cols ? 0 : FMovePos);
        if (!target.IsEmpty()) {
            cv->Brush()->SetColor(clHighlight);
            // The 3-pixel marker goes on the target's far edge when moving forward and on its near
            // edge when moving back. Moving from column 2 to 5 marks column 5's right edge.
            const bool after = FMovePos > FMoveIndex;
            if (cols) {
                const int x = after ? target.Right : target.Left;
                cv->FillRect(TRect(x - 1, 0, x + 2, yEnd));
            } else {
                const int y = after ? target.Bottom : target.Top;
                cv->FillRect(TRect(0, y - 1, xEnd, y + 2));
            }
        }
    }
}

void TCustomGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    // With no handler, the cell keeps only the default fill and edges.
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TCustomGrid::IsActiveControl() const {
    if (Focused()) return true;
    // Focus in the editor counts as the grid's, so the current cell stays drawn as focused while
    // typing.
    return FInplaceEdit && FInplaceEdit->Focused();
}

// ====================================================================================================
// scroll bars
// ====================================================================================================
bool TCustomGrid::GetVertScrollInfo(TGridScrollInfo&) {
    // The base supplies nothing, so the vertical bar is worked out from rows. An override
    // returning true sets the bar from Min, Max, Page and Pos instead.
    return false;
}

void TCustomGrid::UpdateScrollBars() {
    // A call made while one is already running returns at once.
    if (FUpdatingBars || !FVertBar || !FHorzBar) return;
    TScopedValue<bool> updating(FUpdatingBars, true);
    // Shown when the cells do not all fit (with the other bar's room taken into account).
    auto needed = [&](bool h) {
        // A bar is needed when the cells do not all fit. It also stays while the view is scrolled
        // past its first scrollable cell, so it can scroll back.
        const int count = h ? FColCount : FRowCount;
        const int fixed = h ? FFixedCols : FFixedRows;
        const TRect c = ClientRect();
        const int avail = h ? c.Width() : c.Height();
        int used = 0;
        for (int i = 0; i < count; ++i) {
            used += Extent(h, i) + FGridLineWidth;
            if (used > avail) return true;
        }
        return count > fixed && (h ? FTopLeft.X : FTopLeft.Y) > fixed;
    };
    TGridScrollInfo info;
    const bool driven = GetVertScrollInfo(info);
    const bool wantV = FScrollBars == ssVertical || FScrollBars == ssBoth;
    const bool wantH = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool hadV = !FVertBar->isHidden(), hadH = !FHorzBar->isHidden();
    // Two passes, because showing one bar narrows the client for the other. A horizontal bar that
    // appears can leave too little height and call for the vertical one.
    for (int pass = 0; pass < 2; ++pass) {
        FVertBar->setVisible(wantV && (driven ? info.Max > info.Min : needed(false)));
        FHorzBar->setVisible(wantH && needed(true));
    }
    // The client is laid out again only when a bar's visibility actually changed.
    if (hadV != !FVertBar->isHidden() || hadH != !FHorzBar->isHidden()) LayoutParts();
    {
        // Signals are blocked so setting range and value does not call back into the grid.
        QSignalBlocker block(FVertBar);
        if (driven) {
            // The range end is cut by Page - 1 so the page fits at the end: Min 0, Max 100 and
            // Page 10 give 0..91.
            FVertBar->setRange(info.Min, std::max(info.Min, info.Max - std::max(info.Page - 1, 0)));
            FVertBar->setPageStep(std::max(1, info.Page));
            FVertBar->setSingleStep(1);
            FVertBar->setValue(info.Pos);
        } else {
            // Positions count from the first scrollable row. With one fixed row and MaxFirst 8 the
            // range is 0..7, and the value is the top row less one.
            const int maxTop = MaxFirst(false);
            FVertBar->setRange(0, std::max(0, maxTop - FFixedRows));
            FVertBar->setPageStep(std::max(1, VisibleRowCount()));
            FVertBar->setSingleStep(1);
            FVertBar->setValue(FTopLeft.Y - FFixedRows);
        }
    }
    {
        QSignalBlocker block(FHorzBar);
        // Same counting for columns, from FFixedCols.
        const int maxLeft = MaxFirst(true);
        FHorzBar->setRange(0, std::max(0, maxLeft - FFixedCols));
        FHorzBar->setPageStep(std::max(1, VisibleColCount()));
        FHorzBar->setSingleStep(1);
        FHorzBar->setValue(FTopLeft.X - FFixedCols);
    }
}

void TCustomGrid::ScrollBarAction(bool Vertical, int Action) {
    QScrollBar* bar = Vertical ? FVertBar : FHorzBar;
    int code = -1;
    // Qt slider actions are mapped to scroll codes; any other action is ignored.
    switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        return;
    }
    // The slider already holds the position the action is about to take.
    const int pos = bar->sliderPosition();
    Perform(Vertical ? WM_VSCROLL : WM_HSCROLL, static_cast<WPARAM>(code), pos);
    // The bar shows what the grid made of it (the slider applies its own step after this otherwise).
    if (code == SB_THUMBTRACK) return;
    // The bars are resynced from the grid, then the slider is put back to the value the grid left.
    UpdateScrollBars();
    bar->setSliderPosition(bar->value());
}

void TCustomGrid::ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos) {
    const bool vert = ScrollBar == SB_VERT;
    const int first = vert ? FTopLeft.Y : FTopLeft.X;
    const int fixed = vert ? FFixedRows : FFixedCols;
    // A page is the number of whole cells now in view, and at least 1.
    const int page = std::max(1, vert ? VisibleRowCount() : VisibleColCount());
    const int count = vert ? FRowCount : FColCount;
    int next = first;
    switch (ScrollCode) {
    case SB_LINEUP:
        next = first - 1;
        break;
    case SB_LINEDOWN:
        next = first + 1;
        break;
    case SB_PAGEUP:
        next = first - page;
        break;
    case SB_PAGEDOWN:
        next = first + page;
        break;
    // Positions count from the first scrollable cell, so the fixed count is added back.
    case SB_THUMBPOSITION:
        next = fixed + Pos;
        break;
    case SB_THUMBTRACK:
        // Tracking moves are dropped unless goThumbTracking is set; the release still sends
        // SB_THUMBPOSITION.
        if (!FOptions.Contains(goThumbTracking)) return;
        next = fixed + Pos;
        break;
    case SB_TOP:
        next = fixed;
        break;
    case SB_BOTTOM:
        // Asks for the last cell; MoveTopLeft clamps that down to MaxFirst.
        next = count - 1;
        break;
    default:
        return;
    }
    // All codes go through MoveTopLeft, which clamps and ignores no-ops.
    if (vert)
        MoveTopLeft(FTopLeft.X, next);
    else
        MoveTopLeft(next, FTopLeft.Y);
}

void TCustomGrid::WMVScroll(TWMScroll& Message) {
    ModifyScrollBar(SB_VERT, Message.ScrollCode(), Message.Pos());
}

void TCustomGrid::WMHScroll(TWMScroll& Message) {
    ModifyScrollBar(SB_HORZ, Message.ScrollCode(), Message.Pos());
}

void TCustomGrid::WndProc(TMessage& Message) {
    // Scroll messages are decoded into TWMScroll and handled here, before the base sees them.
    if (Message.Msg == WM_VSCROLL || Message.Msg == WM_HSCROLL) {
        TWMScroll m(Message);
        if (Message.Msg == WM_VSCROLL)
            WMVScroll(m);
        else
            WMHScroll(m);
        Message.Result = m.Result;
        return;
    }
    TCustomControl::WndProc(Message);
}

void TCustomGrid::WMSize(TWMSize& Message) {
    // A new size changes which cells fit, so the bars are redecided and the editor is moved.
    TCustomControl::WMSize(Message);
    UpdateScrollBars();
    if (FEditorMode) UpdateEditor();
}

void TCustomGrid::WMNCHitTest(TWMNCHitTest& Message) {
    TPoint p = ScreenToClient(Message.Pos());
    TRect c = ClientRect();
    // The client area is checked first, then the strip right of it when the vertical bar shows,
    // then the strip below when the horizontal bar shows; anything else counts as border.
    if (c.Contains(p))
        Message.Result = HTCLIENT;
    else if (p.X >= c.Right && !FVertBar->isHidden())
        Message.Result = HTVSCROLL;
    else if (p.Y >= c.Bottom && !FHorzBar->isHidden())
        Message.Result = HTHSCROLL;
    else
        Message.Result = HTBORDER;
}

void TCustomGrid::CMFontChanged(TMessage& Message) {
    TCustomControl::CMFontChanged(Message);
    // The cells are painted on the client widget, so it is repainted along with the frame.
    InvalidateGrid();
}

void TCustomGrid::CMColorChanged(TMessage& Message) {
    TCustomControl::CMColorChanged(Message);
    // The client is repainted so cells pick up the new FColor.
    InvalidateGrid();
}

// ====================================================================================================
// registration
// ====================================================================================================
namespace {
// Runs once during static initialization. It registers each option's name and the grid's
// properties with their getter and setter pairs and its events; TDrawGrid and TStringGrid are
// registered under their parent classes.
const bool registered = [] {
    RegisterEnum<TGridOption>({{"goFixedVertLine", goFixedVertLine},
                               {"goFixedHorzLine", goFixedHorzLine},
                               {"goVertLine", goVertLine},
                               {"goHorzLine", goHorzLine},
                               {"goRangeSelect", goRangeSelect},
                               {"goDrawFocusSelected", goDrawFocusSelected},
                               {"goRowSizing", goRowSizing},
                               {"goColSizing", goColSizing},
                               {"goRowMoving", goRowMoving},
                               {"goColMoving", goColMoving},
                               {"goEditing", goEditing},
                               {"goTabs", goTabs},
                               {"goRowSelect", goRowSelect},
                               {"goAlwaysShowEditor", goAlwaysShowEditor},
                               {"goThumbTracking", goThumbTracking}});
    RegisterClassInfo<TCustomGrid, TCustomControl>("TCustomGrid")
        .Prop("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount)
        .Prop("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount)
        .Prop("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols)
        .Prop("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows)
        .Prop("DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth)
        .Prop("DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight)
        .Prop("GridLineWidth", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth)
        .Prop("Options", &TCustomGrid::Options, &TCustomGrid::SetOptions)
        .Prop("FixedColor", &TCustomGrid::FixedColor, &TCustomGrid::SetFixedColor)
        .Prop("BorderStyle", &TCustomGrid::BorderStyle, &TCustomGrid::SetBorderStyle)
        .Prop("ScrollBars", &TCustomGrid::ScrollBars, &TCustomGrid::SetScrollBars)
        .Prop("DefaultDrawing", &TCustomGrid::DefaultDrawing, &TCustomGrid::SetDefaultDrawing)
        .EventProp("OnDrawCell", &TCustomGrid::OnDrawCell)
        .EventProp("OnSelectCell", &TCustomGrid::OnSelectCell)
        .EventProp("OnTopLeftChanged", &TCustomGrid::OnTopLeftChanged);
    RegisterClassInfo<TDrawGrid, TCustomGrid>("TDrawGrid");
    RegisterClassInfo<TStringGrid, TDrawGrid>("TStringGrid");
    return true;
}();
} // namespace
