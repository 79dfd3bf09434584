#pragma once
// The grids: a grid of cells that the layer draws itself (TCustomGrid, TDrawGrid), one of strings
// (TStringGrid), and the editor that is placed over the current cell (TInplaceEdit, TInplaceEditList).
//
// How the grid works, for the framework's authors:
// - Every cell is painted through DrawCell(ACol, ARow, ARect, AState) on Canvas(); the grid draws the
//   lines between the cells (GridLineWidth, the go*Line options) and fills what lies past the last cell.
//   A paint run draws only the cells that meet the canvas's ClipRect.
// - Scrolling moves the pixels already drawn and paints only the rows or columns that came into view.
// - The scroll bars are the grid's own. They send WM_VSCROLL / WM_HSCROLL (SB_* code in wParam, the
//   thumb position in lParam) to the grid. A descendant that has no cheap row count
//   (a data grid over a paging table) answers GetVertScrollInfo with its own range, page and position
//   and handles WM_VSCROLL itself; it calls UpdateScrollBars when its answer changes.
// - The wheel is summed to whole notches (120 units) before DoMouseWheelDown/Up act, once per notch.
// - The in-place editor is made once (CreateEditor) and moved from cell to cell. Keys it does not take
//   go to the grid: Tab (with goTabs), Up, Down, PgUp, PgDn, Escape (drops what was typed), Enter (by
//   way of KeyPress: stores and closes), and, with goAlwaysShowEditor, Left/Right/Home/End at its text's
//   ends or with Ctrl. Pasted text passes KeyPress a character at a time, as typed text does.
// - Window timers: 1 is the drag-scrolling timer of a selection or a moving row/column.
#include "platform/gui/StdCtrls.h"

#include <memory>
#include <vector>

class TCustomGrid;
class TInplaceEdit;

// --- edges ---------------------------------------------------------------------------------------------
// The window system's 3-D edges (DrawEdge): outer and inner lines, raised or sunken.
constexpr unsigned BDR_RAISEDOUTER = 0x0001;
constexpr unsigned BDR_SUNKENOUTER = 0x0002;
constexpr unsigned BDR_RAISEDINNER = 0x0004;
constexpr unsigned BDR_SUNKENINNER = 0x0008;
constexpr unsigned BDR_OUTER = 0x0003;
constexpr unsigned BDR_INNER = 0x000C;
constexpr unsigned BDR_RAISED = 0x0005;
constexpr unsigned BDR_SUNKEN = 0x000A;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr unsigned BF_LEFT = 0x0001;
constexpr unsigned BF_TOP = 0x0002;
constexpr unsigned BF_RIGHT = 0x0004;
constexpr unsigned BF_BOTTOM = 0x0008;
constexpr unsigned BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr unsigned BF_TOPRIGHT = BF_TOP | BF_RIGHT;
constexpr unsigned BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
constexpr unsigned BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr unsigned BF_MIDDLE = 0x0800;
constexpr unsigned BF_SOFT = 0x1000;
constexpr unsigned BF_ADJUST = 0x2000;
constexpr unsigned BF_FLAT = 0x4000;
constexpr unsigned BF_MONO = 0x8000;
// Draws the edges Edge on the sides Flags names of Rect (right and bottom exclusive); BF_MIDDLE fills
// the inside with the button face; BF_ADJUST shrinks Rect by what was drawn. Answers true.
bool DrawEdge(TCanvas* Canvas, TRect& Rect, unsigned Edge, unsigned Flags);

// --- scroll bar codes ------------------------------------------------------------------------------------
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;

// WM_VSCROLL / WM_HSCROLL: the SB_* code in wParam, the thumb's position in lParam (all of it: the
// window system's 16 bits are too few for a million rows).
struct TWMScroll : TMessage {
    using TMessage::TMessage;
    explicit TWMScroll(const TMessage& m) : TMessage(m) {}
    int ScrollCode() const { return static_cast<int>(WParam); }
    int Pos() const { return static_cast<int>(LParam); }
};
using TWMVScroll = TWMScroll;
using TWMHScroll = TWMScroll;

// A scroll bar's state: Min..Max, a thumb Page units long at Pos.
struct TGridScrollInfo {
    int Min = 0;
    int Max = 0;
    int Page = 0;
    int Pos = 0;
};

// --- grid types ----------------------------------------------------------------------------------------
enum TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking
};
using TGridOptions = TSet<TGridOption>;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };
enum TEditStyle { esSimple, esEllipsis, esPickList };

struct TGridCoord {
    int X = 0;
    int Y = 0;
    constexpr bool operator==(const TGridCoord&) const = default;
};

// A block of cells, corners included.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr bool operator==(const TGridRect&) const = default;
};

using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, String& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const String& Value)>;
using TOnGetPickListItems = std::function<void(int ACol, int ARow, TStrings* Items)>;

// --- the in-place editor -------------------------------------------------------------------------------
// One editor, reused from cell to cell, placed over the current cell by the grid.
class TInplaceEdit : public TCustomMaskEdit {
public:
    explicit TInplaceEdit(TComponent* AOwner);
    ~TInplaceEdit() override;

    TCustomGrid* Grid() const { return FGrid; }
    // Puts the editor over Loc (client coordinates of the grid) and shows it.
    void Move(const TRect& Loc);
    // Hides the editor (the grid keeps the focus when the editor had it).
    void Hide();
    // Gives the editor the focus when the grid is shown and focused.
    void SetFocus() override;
    // Takes the text, mask and limit of the grid's current cell.
    virtual void UpdateContents();
    void Invalidate() override;
    // Shows the editor over Loc without the grid's caret handling (used by ShowEditor).
    void UpdateLoc(const TRect& Loc);
    // The editor is in the middle of placing itself (moves that it makes itself do not scroll the grid).
    bool PosChanging() const { return FPosChanging; }

protected:
    friend class TCustomGrid;
    // The editor's own bounds changed (by Move or a descendant).
    virtual void BoundsChanged();
    virtual void DoEditButtonClick() {}
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    // A masked text changes only when the grid lets the cell change.
    bool EditCanModify() override;
    void Change() override;
    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void CMExit(TMessage& Message) override;
    // Hands a key to the grid's KeyDown (and consumes it here).
    void SendToParent(Word& Key, TShiftState Shift);
    void SetGrid(TCustomGrid* Value) { FGrid = Value; }
    // The editor's part that the text takes (without a button).
    virtual TRect EditRect() const;

    TCustomGrid* FGrid = nullptr;
    bool FPosChanging = false;
};

// A list that drops down under an in-place editor.
class TPopupListbox : public TCustomListBox {
public:
    explicit TPopupListbox(TComponent* AOwner);

protected:
    friend class TInplaceEditList;
    void KeyPress(Char& Key) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    class TInplaceEditList* FEditor = nullptr;
    String FSearchText;
};

// An in-place editor with a button: three dots (esEllipsis) or a drop-down pick list (esPickList).
class TInplaceEditList : public TInplaceEdit {
public:
    explicit TInplaceEditList(TComponent* AOwner);
    ~TInplaceEditList() override;

    TEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TEditStyle v);
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int v);
    int DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int v) { FDropDownRows = v > 0 ? v : 1; }
    // The list itself (made when first asked for).
    TCustomListBox* PickList();
    TCustomListBox* ActiveList() const { return FActiveList; }
    void SetActiveList(TCustomListBox* v) { FActiveList = v; }
    bool ListVisible() const { return FListVisible; }
    // The button is drawn pressed.
    bool Pressed() const { return FPressed; }
    // The item chosen in the list when it last closed (-1: none or cancelled).
    int ChosenIndex() const { return FChosenIndex; }

    // Shows the list under the editor; the pick list takes its items from OnGetPickListItems the first
    // time it drops down over a cell, unless they are there already.
    virtual void DropDown();
    // Closes the list; Accept stores the chosen item's text (ChosenIndex tells which item it was).
    virtual void CloseUp(bool Accept);
    void DoEditButtonClick() override;
    void UpdateContents() override;

    TNotifyEvent OnEditButtonClick;
    TOnGetPickListItems OnGetPickListItems;

protected:
    friend class TPopupListbox;
    void DoGetPickListItems();
    TRect ButtonRect() const;
    bool OverButton(TPoint P) const;
    TRect EditRect() const override;
    void BoundsChanged() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void WndProc(TMessage& Message) override;
    void CMExit(TMessage& Message) override;
    // Paints the button beside the text.
    virtual void PaintButton(TCanvas* Canvas);
    void WMPaint(TWMPaint& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void UpdateWidgetGeometry() override;
    void StopTracking();

    TEditStyle FEditStyle = esSimple;
    int FButtonWidth = 0;
    int FDropDownRows = 7;
    TPopupListbox* FPickList = nullptr;
    TCustomListBox* FActiveList = nullptr;
    bool FListVisible = false;
    bool FPressed = false;
    bool FTracking = false;
    int FChosenIndex = -1;
    Word FClosingKey = 0;
};

// --- the grid ------------------------------------------------------------------------------------------
class TCustomGrid : public TCustomControl {
public:
    explicit TCustomGrid(TComponent* AOwner);
    ~TCustomGrid() override;

    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;

    // The cell's rectangle in client coordinates; empty when the cell is not in view.
    TRect CellRect(int ACol, int ARow) const;
    // The cell at a client point; -1 for a part outside every cell.
    TGridCoord MouseCoord(int X, int Y) const;
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
    // The rectangle that holds the block of cells (the visible part of it).
    TRect BoxRect(int ALeft, int ATop, int ARight, int ABottom) const;

    int ColCount() const { return FColCount; }
    void SetColCount(int v);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int v);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int v);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int v);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int v);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int v);
    int ColWidths(int Index) const;
    void SetColWidths(int Index, int v);
    int RowHeights(int Index) const;
    void SetRowHeights(int Index, int v);
    // Whether Tab stops on the column (the grid's TabStops list).
    bool TabStops(int Index) const;
    void SetTabStops(int Index, bool v);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int v);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions v);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor v);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle v);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool v) { FDefaultDrawing = v; }

    // The current cell and the selection (the current cell alone without goRangeSelect).
    int Col() const { return FCurrent.X; }
    void SetCol(int v);
    int Row() const { return FCurrent.Y; }
    void SetRow(int v);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& v);
    // The first scrollable column and row in view.
    int LeftCol() const { return FTopLeft.X; }
    void SetLeftCol(int v);
    int TopRow() const { return FTopLeft.Y; }
    void SetTopRow(int v);
    // Whole columns and rows that fit after the fixed ones.
    int VisibleColCount() const;
    int VisibleRowCount() const;
    // The sum of the widths (heights) of the fixed columns (rows), lines included.
    int GridWidth() const;
    int GridHeight() const;

    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool v);
    TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
    TGridState GridState() const { return FGridState; }

    // Asks for a repaint of the whole grid, one cell, a row or a column.
    void InvalidateGrid();
    void InvalidateCell(int ACol, int ARow);
    void InvalidateRow(int ARow);
    void InvalidateCol(int ACol);
    void InvalidateRect(const TGridRect& ARect);
    void InvalidateEditor();
    // Moves a column (row) to another place, with its width (height); ColumnMoved (RowMoved) follow.
    void MoveColumn(int FromIndex, int ToIndex);
    void MoveRow(int FromIndex, int ToIndex);
    // The scroll bars take the grid's state again (GetVertScrollInfo may answer otherwise now).
    void UpdateScrollBars();

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    bool CanFocus() const override;
    void SetFocus() override;

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnTopLeftChanged;
    TMovedEvent OnColumnMoved;
    TMovedEvent OnRowMoved;
    TGetEditEvent OnGetEditText;
    TGetEditEvent OnGetEditMask;
    TSetEditEvent OnSetEditText;

protected:
    friend class TInplaceEdit;
    friend class TInplaceEditList;
    friend class TGridClient;

    // --- what descendants override ---
    virtual void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState);
    virtual bool SelectCell(int ACol, int ARow);
    virtual bool CanEditAcceptKey(Char Key);
    virtual bool CanGridAcceptKey(Word Key, TShiftState Shift);
    virtual bool CanEditModify();
    virtual bool CanEditShow();
    virtual TInplaceEdit* CreateEditor();
    virtual String GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const String& Value);
    virtual String GetEditMask(int ACol, int ARow);
    virtual int GetEditLimit();
    virtual TEditStyle GetEditStyle(int ACol, int ARow);
    virtual void TopLeftChanged();
    virtual void ColumnMoved(int FromIndex, int ToIndex);
    virtual void RowMoved(int FromIndex, int ToIndex);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void SizeChanged(int OldColCount, int OldRowCount);
    virtual void BeginColumnDrag(int& Origin, int& Destination, TPoint MousePt, bool& Allowed);
    virtual void BeginRowDrag(int& Origin, int& Destination, TPoint MousePt, bool& Allowed);
    // The veto while a column is dragged: Allowed false keeps it where it was.
    virtual void CheckColumnDrag(int& Origin, int& Destination, TPoint MousePt, bool& Allowed);
    virtual void CheckRowDrag(int& Origin, int& Destination, TPoint MousePt, bool& Allowed);
    virtual bool EndColumnDrag(int& Origin, int& Destination, TPoint MousePt);
    virtual bool EndRowDrag(int& Origin, int& Destination, TPoint MousePt);
    // Where a press starts sizing or moving, or selecting (X, Y client).
    virtual void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs);
    // The vertical bar's state. Answer false to have the grid compute it from its rows; a descendant
    // without a cheap row count answers true with its own range, page and position (and handles
    // WM_VSCROLL itself).
    virtual bool GetVertScrollInfo(TGridScrollInfo& Info);
    virtual void ShowEditor();
    virtual void HideEditor();
    virtual void UpdateEditor();
    void ShowEditorChar(Char Ch);
    // The editor follows the current cell (shown, moved or hidden as the options and CanEditShow say).
    void UpdateEdit();
    virtual void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    // One notch of the wheel each.
    virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
    // The current cell moves (ACol, ARow); MoveAnchor false extends the selection (Shift).
    void FocusCell(int ACol, int ARow, bool MoveAnchor);
    void MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show);
    // The class library's name for MoveCurrent.
    void MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show) {
        MoveCurrent(ACol, ARow, MoveAnchor, Show);
    }
    void MoveTopLeft(int ALeft, int ATop);
    int MaxFirst(bool Horizontal) const;
    // Moves what is drawn from the old top-left to the current one (see ScrollData in Grids.cpp).
    void ScrollData(int OldLeft, int OldTop);
    // Scrolls so that the cell is in view whole.
    void ClampInView(const TGridCoord& Coord);
    // The grid or its editor has the focus.
    bool IsActiveControl() const;
    void DeleteColumn(int ACol);
    void DeleteRow(int ARow);
    void Loaded() override;

    void WndProc(TMessage& Message) override;
    void WMPaint(TWMPaint& Message) override;
    void WMEraseBkgnd(TWMEraseBkgnd& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void WMSize(TWMSize& Message) override;
    void WMTimer(TWMTimer& Message) override;
    void WMSetCursor(TWMSetCursor& Message) override;
    void WMNCHitTest(TWMNCHitTest& Message) override;
    void WMKillFocus(TWMKillFocus& Message) override;
    void WMSetFocus(TWMSetFocus& Message) override;
    void WMChar(TWMKey& Message) override;
    void WMCancelMode(TMessage& Message) override;
    virtual void WMVScroll(TWMScroll& Message);
    virtual void WMHScroll(TWMScroll& Message);
    void CMCancelMode(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void CMEnter(TMessage& Message) override;
    void CMExit(TMessage& Message) override;
    QWidget* ClientWidget() const override;
    void UpdateWidgetGeometry() override;
    void RestackChildren() override;

    // Layout, counted from the grid's current top-left (fixed cells first).
    struct TAxisInfo {
        int FixedBoundary = 0; // where the scrollable cells start
        int GridBoundary = 0;  // where the last visible cell ends
        int GridExtent = 0;    // the visible extent
        int LastFullVisibleCell = 0;
        int FullVisBoundary = 0;
        int FixedCellCount = 0;
        int FirstGridCell = 0;
        int GridCellCount = 0;
    };
    struct TDrawInfo {
        TAxisInfo Horz;
        TAxisInfo Vert;
    };
    void CalcDrawInfo(TDrawInfo& Info) const;
    void CalcAxis(TAxisInfo& Axis, bool Horizontal, int Extent, int FirstCell) const;
    int Extent(bool Horizontal, int Index) const;
    // The client point where a cell starts on one axis, -1 when out of view.
    int CellStart(bool Horizontal, int Index) const;

    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    std::vector<int> FColWidths; // empty: all default
    std::vector<int> FRowHeights;
    std::vector<bool> FTabStops;
    int FGridLineWidth = 1;
    TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    TColor FFixedColor = clBtnFace;
    TBorderStyle FBorderStyle = bsSingle;
    TScrollStyle FScrollBars = ssBoth;
    bool FDefaultDrawing = true;
    TGridCoord FCurrent{1, 1};
    TGridCoord FAnchor{1, 1};
    TGridCoord FTopLeft{1, 1};
    bool FEditorMode = false;
    TInplaceEdit* FInplaceEdit = nullptr;
    int FInplaceCol = -1;
    int FInplaceRow = -1;
    TGridState FGridState = gsNormal;
    // Sizing and moving by the mouse.
    int FSizingIndex = 0;
    int FSizingPos = 0;
    int FSizingOfs = 0;
    int FMoveIndex = 0;
    int FMovePos = 0;
    bool FTimerActive = false;
    int FWheelAccumulator = 0;
    bool FCanEditModify = true;

private:
    void ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos);
    void ChangeSize(int NewColCount, int NewRowCount);
    void HideEdit();
    void UpdateText();
    void InitializeTabStops();
    void ClientPaint(class QWidget* Surface);
    void ScrollBarAction(bool Vertical, int Action);
    void LayoutParts();
    class TGridClient* FClient = nullptr;
    class QScrollBar* FVertBar = nullptr;
    class QScrollBar* FHorzBar = nullptr;
    bool FPaintingClient = false;
    bool FUpdatingBars = false;
};

// A grid whose cells are drawn by OnDrawCell (with DefaultDrawing, the cell is filled first).
class TDrawGrid : public TCustomGrid {
public:
    explicit TDrawGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}
    using TCustomGrid::CellRect;
    using TCustomGrid::MouseToCell;

protected:
    void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
    String GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const String& Value) override;
    String GetEditMask(int ACol, int ARow) override;
    bool SelectCell(int ACol, int ARow) override;
    void TopLeftChanged() override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;
};

// A grid of strings: Cells[ACol][ARow], with an object per cell; Cols and Rows are the columns and rows
// as string lists (changes to them are changes to the cells).
class TStringGrid : public TDrawGrid {
public:
    explicit TStringGrid(TComponent* AOwner);
    ~TStringGrid() override;

    String Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const String& v);
    TObject* Objects(int ACol, int ARow) const;
    void SetObjects(int ACol, int ARow, TObject* v);
    TStrings* Cols(int Index);
    void SetCols(int Index, TStrings* v);
    TStrings* Rows(int Index);
    void SetRows(int Index, TStrings* v);

protected:
    friend class TStringGridStrings;
    void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
    String GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const String& Value) override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;
    void SizeChanged(int OldColCount, int OldRowCount) override;

private:
    struct TCell {
        String Text;
        TObject* Object = nullptr;
    };
    // Column-major: FCells[col][row].
    std::vector<std::vector<TCell>> FCells;
    std::vector<std::unique_ptr<TStrings>> FColLists;
    std::vector<std::unique_ptr<TStrings>> FRowLists;
    TCell* CellAt(int ACol, int ARow);
    const TCell* CellAt(int ACol, int ARow) const;
};
