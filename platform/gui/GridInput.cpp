// The grid's input: keys, mouse (selecting, sizing and moving columns and rows, drag-scrolling), the
// wheel, and showing and hiding the in-place editor.
#include "platform/gui/Grids.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"
#include "platform/os/ScopeGuard.h"

#include <QWidget>

#include <algorithm>

using namespace brx::gui;

namespace {
// A full wheel notch is 120 units of delta; DoMouseWheel moves the current row by one only for
// each full 120 it has collected.
constexpr int kWheelNotch = 120;
// The drag-scroll timer's id: WMTimer acts only on this id and passes every other timer to the
// base class.
constexpr UINT_PTR kScrollTimer = 1;
// The timer's period. MouseDown starts the timer for selecting and for column and row moving, and
// MouseUp, WMCancelMode and WMKillFocus stop it.
constexpr UINT kScrollInterval = 60;
// How near a line a press starts sizing.
constexpr int kSizingMargin = 3;
} // namespace

// ====================================================================================================
// what descendants override
// ====================================================================================================
bool TCustomGrid::SelectCell(int, int) {
    // The base grid lets every cell be selected.
    return true;
}

bool TCustomGrid::CanEditAcceptKey(Char) {
    return true;
}

bool TCustomGrid::CanGridAcceptKey(Word, TShiftState) {
    return true;
}

bool TCustomGrid::CanEditModify() {
    // Returns the stored flag unchanged; a descendant may decide per cell instead.
    return FCanEditModify;
}

bool TCustomGrid::CanEditShow() {
    // All conditions must hold. Editing is on, rows are not selected whole, editor mode is on, and
    // the current cell is not fixed. The grid must also be the active control unless
    // goAlwaysShowEditor is set. For example, with 1 fixed column the editor never shows while
    // FCurrent.X is 0.
    return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && FEditorMode &&
           FCurrent.X >= FFixedCols && FCurrent.Y >= FFixedRows &&
           (FOptions.Contains(goAlwaysShowEditor) || IsActiveControl());
}

TInplaceEdit* TCustomGrid::CreateEditor() {
    // Only called by UpdateEdit, which then gives the editor its grid and parent.
    return new TInplaceEdit(this);
}

String TCustomGrid::GetEditText(int, int) {
    return String();
}

void TCustomGrid::SetEditText(int, int, const String&) {}

String TCustomGrid::GetEditMask(int, int) {
    return String();
}

int TCustomGrid::GetEditLimit() {
    return 0;
}

TEditStyle TCustomGrid::GetEditStyle(int, int) {
    return esSimple;
}

void TCustomGrid::BeginColumnDrag(int&, int&, TPoint, bool& Allowed) {
    // The caller presets Allowed to true, and the base leaves the origin and destination as they
    // are; the same holds for the three hooks below.
    Allowed = true;
}

void TCustomGrid::BeginRowDrag(int&, int&, TPoint, bool& Allowed) {
    Allowed = true;
}

void TCustomGrid::CheckColumnDrag(int&, int&, TPoint, bool& Allowed) {
    Allowed = true;
}

void TCustomGrid::CheckRowDrag(int&, int&, TPoint, bool& Allowed) {
    Allowed = true;
}

bool TCustomGrid::EndColumnDrag(int&, int&, TPoint) {
    return true;
}

bool TCustomGrid::EndRowDrag(int&, int&, TPoint) {
    return true;
}

// ====================================================================================================
// the editor
// ====================================================================================================
void TCustomGrid::SetEditorMode(bool v) {
    // Setting the mode it already has does nothing. Turning it off is ignored under
    // goAlwaysShowEditor, so the mode stays on there.
    if (v == FEditorMode) return;
    if (v) {
        FEditorMode = true;
        ShowEditor();
    } else {
        if (!FOptions.Contains(goAlwaysShowEditor)) HideEditor();
    }
}

void TCustomGrid::ShowEditor() {
    // Unlike SetEditorMode, this runs UpdateEdit even when the mode is already on, which places
    // the editor again.
    FEditorMode = true;
    UpdateEdit();
}

void TCustomGrid::HideEditor() {
    // With the mode off, UpdateEdit returns at once, so the editor stays hidden until shown again
    // (unless goAlwaysShowEditor).
    FEditorMode = false;
    HideEdit();
}

void TCustomGrid::HideEdit() {
    if (!FInplaceEdit) return;
    // The text is stored while FInplaceCol and FInplaceRow still name the cell. They are then set
    // to -1, so the next UpdateEdit sees a move and loads fresh contents.
    UpdateText();
    FInplaceCol = -1;
    FInplaceRow = -1;
    FInplaceEdit->Hide();
}

// The editor's text goes to its cell before the editor leaves it, whether typed or set by a descendant
// (also when the cell was scrolled out of view, which hid the editor).
void TCustomGrid::UpdateText() {
    if (!FInplaceEdit || FInplaceCol < 0 || FInplaceRow < 0) return;
    const int c = FInplaceCol, r = FInplaceRow;
    SetEditText(c, r, FInplaceEdit->Text());
}

void TCustomGrid::UpdateEditor() {
    // Over the current cell again (after a scroll, a resize or a width change), with what was typed.
    if (!FInplaceEdit || !FEditorMode) return;
    // If the current cell changed since the editor was placed, the full UpdateEdit stores the old
    // cell's text and loads the new one. Otherwise only the position changes, and the typed text
    // stays.
    if (FInplaceCol != FCurrent.X || FInplaceRow != FCurrent.Y) {
        UpdateEdit();
        return;
    }
    FInplaceEdit->UpdateLoc(CellRect(FCurrent.X, FCurrent.Y));
}

void TCustomGrid::UpdateEdit() {
    // goAlwaysShowEditor forces the mode on, so the editor follows the current cell even after
    // HideEditor.
    if (!FEditorMode && !FOptions.Contains(goAlwaysShowEditor)) return;
    if (FOptions.Contains(goAlwaysShowEditor)) FEditorMode = true;
    if (!CanEditShow()) {
        HideEdit();
        return;
    }
    if (!FInplaceEdit) {
        FInplaceEdit = CreateEditor();
        FInplaceEdit->SetGrid(this);
        FInplaceEdit->SetParent(this);
    }
    const bool moved = FInplaceCol != FCurrent.X || FInplaceRow != FCurrent.Y;
    // The order matters: the text goes to the old cell before the editor is retargeted. Then the
    // new contents load, and all of it is selected so typing replaces it.
    if (moved) {
        UpdateText();
        FInplaceCol = FCurrent.X;
        FInplaceRow = FCurrent.Y;
        FInplaceEdit->UpdateContents();
        FInplaceEdit->SelectAll();
    }
    const TRect r = CellRect(FCurrent.X, FCurrent.Y);
    // An empty rectangle means the cell is out of view. Only Hide is called, not HideEdit, so
    // FInplaceCol and FInplaceRow are kept and UpdateText can still store into that cell later.
    if (r.IsEmpty()) {
        FInplaceEdit->Hide();
        return;
    }
    FInplaceEdit->Move(r);
    // The editor takes the focus only when the grid has it, so showing the editor does not pull
    // focus from another control.
    if (Focused()) FInplaceEdit->SetFocus();
}

void TCustomGrid::ShowEditorChar(Char Ch) {
    ShowEditor();
    // ShowEditor may leave the editor hidden (CanEditShow false or the cell out of view); the
    // character is then dropped.
    if (!FInplaceEdit || !FInplaceEdit->Visible()) return;
    // The character goes through the editor's own checks, as one typed into it.
    FInplaceEdit->SetFocus();
    // With everything selected, the delivered character replaces the cell's old text. Typing "7"
    // over "42" leaves "7".
    FInplaceEdit->SelectAll();
    TMessage m(WM_CHAR, Ch.unicode(), 0);
    DeliverKeyMessage(FInplaceEdit, m);
}

// ====================================================================================================
// keys
// ====================================================================================================
void TCustomGrid::WMGetDlgCode(TMessage& Message) {
    // Arrows are always wanted. Under goRowSelect, Tab and characters are left to the dialog
    // handling.
    Message.Result = DLGC_WANTARROWS;
    if (FOptions.Contains(goRowSelect)) return;
    if (FOptions.Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
    if (FOptions.Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
}

void TCustomGrid::WMChar(TWMKey& Message) {
    const Char ch(static_cast<char16_t>(Message.CharCode()));
    // Code 8 (Backspace) and printable codes (32 and up) go to the editor. Other control codes,
    // such as Enter (13) or Escape (27), go to the base class, where KeyPress deals with Enter.
    if (FOptions.Contains(goEditing) && (ch.unicode() == 8 || ch.unicode() >= 32)) {
        // The editor's key press (the form's preview, the grid's KeyPress, the checks) takes it.
        const Char typed = ch;
        // The first character opens the editor and goes into it. Later ones are delivered straight
        // to the visible editor.
        if (!FEditorMode || !FInplaceEdit || !FInplaceEdit->Visible()) {
            ShowEditorChar(typed);
        } else {
            // The rest of several characters at once (an input method's) follows the first one.
            TMessage m(WM_CHAR, typed.unicode(), 0);
            DeliverKeyMessage(FInplaceEdit, m);
        }
        return;
    }
    TCustomControl::WMChar(Message);
}

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
    // The base class runs first; if it set Key to 0, the key was taken there.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    if (!CanGridAcceptKey(Key, Shift)) {
        Key = 0;
        return;
    }
    const bool rowSelect = FOptions.Contains(goRowSelect);
    // Work is done on copies and applied only at the end, after clamping, so an unhandled key
    // changes nothing.
    TGridCoord cur = FCurrent, tl = FTopLeft;
    // At least 1, so paging still moves when no row or column is fully in view.
    const int pageHeight = std::max(1, VisibleRowCount());
    const int pageWidth = std::max(1, VisibleColCount());
    TDrawInfo d;
    CalcDrawInfo(d);
    bool handled = true;
    // With Ctrl, Up and Down scroll the view by a row without moving the current cell. Left and
    // Right page by columns, and the other keys jump within the view or the grid.
    if (Shift.Contains(ssCtrl)) {
        switch (Key) {
        case VK_UP:
            --tl.Y;
            break;
        case VK_DOWN:
            ++tl.Y;
            break;
        case VK_LEFT:
            if (!rowSelect) {
                cur.X -= pageWidth;
                tl.X -= pageWidth;
            }
            break;
        case VK_RIGHT:
            if (!rowSelect) {
                cur.X += pageWidth;
                tl.X += pageWidth;
            }
            break;
        case VK_PRIOR:
            // Ctrl+PgUp goes to the top row in view; Ctrl+PgDn goes to the last fully visible row.
            cur.Y = FTopLeft.Y;
            break;
        case VK_NEXT:
            cur.Y = d.Vert.LastFullVisibleCell;
            break;
        case VK_HOME:
            cur = TGridCoord{FFixedCols, FFixedRows};
            break;
        case VK_END:
            cur = TGridCoord{FColCount - 1, FRowCount - 1};
            break;
        default:
            handled = false;
        }
    } else {
        switch (Key) {
        case VK_UP:
            --cur.Y;
            break;
        case VK_DOWN:
            ++cur.Y;
            break;
        case VK_LEFT:
            if (rowSelect)
                --cur.Y;
            else
                --cur.X;
            break;
        case VK_RIGHT:
            if (rowSelect)
                ++cur.Y;
            else
                ++cur.X;
            break;
        case VK_NEXT:
            // Both the current row and the top row move by a page. For example, with pageHeight
            // 10, current 5 and top 1, they become 15 and 11, then clamping applies.
            cur.Y += pageHeight;
            tl.Y += pageHeight;
            break;
        case VK_PRIOR:
            cur.Y -= pageHeight;
            tl.Y -= pageHeight;
            break;
        case VK_HOME:
            if (rowSelect)
                cur.Y = FFixedRows;
            else
                cur.X = FFixedCols;
            break;
        case VK_END:
            if (rowSelect)
                cur.Y = FRowCount - 1;
            else
                cur.X = FColCount - 1;
            break;
        case VK_TAB:
            if (Shift.Contains(ssAlt) || !FOptions.Contains(goTabs)) {
                handled = false;
                break;
            }
            // To the next (previous) column that takes Tab, wrapping to the next (previous) row.
            for (int guard = 0; guard <= FColCount; ++guard) {
                if (Shift.Contains(ssShift)) {
                    if (--cur.X < FFixedCols) {
                        cur.X = FColCount - 1;
                        if (--cur.Y < FFixedRows) cur.Y = FRowCount - 1;
                    }
                } else if (++cur.X >= FColCount) {
                    cur.X = FFixedCols;
                    if (++cur.Y >= FRowCount) cur.Y = FFixedRows;
                }
                if (TabStops(cur.X) || cur.X == FCurrent.X) break;
            }
            // Shift is dropped so FocusCell is told to move the anchor: Shift+Tab moves without
            // extending the selection.
            Shift.Exclude(ssShift);
            break;
        case VK_F2:
            SetEditorMode(true);
            break;
        case VK_ESCAPE:
            // The cell keeps its text: the editor goes without storing what was typed.
            if (FEditorMode && !FOptions.Contains(goAlwaysShowEditor) && FInplaceEdit) {
                FInplaceEdit->SetText(GetEditText(FCurrent.X, FCurrent.Y));
                FInplaceEdit->SetModified(false);
                HideEditor();
                // The grid takes back the focus the editor had.
                SetFocus();
            } else {
                handled = false;
            }
            break;
        default:
            handled = false;
        }
    }
    if (!handled) return;
    if (tl.X != FTopLeft.X || tl.Y != FTopLeft.Y) MoveTopLeft(tl.X, tl.Y);
    // Clamping keeps the cell out of the fixed area and inside the grid. Up on the first
    // scrollable row gives FFixedRows-1, which is clamped back, so nothing moves.
    cur.X = std::clamp(cur.X, FFixedCols, FColCount - 1);
    cur.Y = std::clamp(cur.Y, FFixedRows, FRowCount - 1);
    // With Shift held, the anchor stays and the selection grows to the new cell.
    if (cur.X != FCurrent.X || cur.Y != FCurrent.Y) FocusCell(cur.X, cur.Y, !Shift.Contains(ssShift));
    // Key 0 marks the key as used.
    Key = 0;
}

void TCustomGrid::KeyPress(Char& Key) {
    TCustomControl::KeyPress(Key);
    if (Key.unicode() == 0) return;
    // Enter toggles the editor unless it is always shown. After hiding it, the grid takes the
    // focus, and the key is cleared.
    if (!FOptions.Contains(goAlwaysShowEditor) && Key.unicode() == 13) {
        if (FEditorMode)
            HideEditor();
        else
            ShowEditor();
        if (!FEditorMode) SetFocus();
        Key = QChar(0);
    }
}

// ====================================================================================================
// mouse
// ====================================================================================================
void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos,
                                  int& SizingOfs) {
    // Each line is found by adding the extents of the fixed cells, then the cells from the
    // top-left on. A grid line follows each cell, and a line's centre is the cell end plus half
    // the line width. Example: fixed column 64 wide, line width 1: the centre is 64, and a press
    // at X 61..67 starts sizing column 0 with SizingOfs = 64 - X. A press at 62 gives 2.
    State = gsNormal;
    Index = -1;
    TDrawInfo d;
    CalcDrawInfo(d);
    // Only over the fixed cells, near the line after a cell.
    auto near = [&](bool h, int p) {
        const int fixed = h ? FFixedCols : FFixedRows;
        const int first = h ? FTopLeft.X : FTopLeft.Y;
        const int count = h ? FColCount : FRowCount;
        const int limit = h ? d.Horz.GridBoundary : d.Vert.GridBoundary;
        int pos = 0;
        auto test = [&](int i) {
            pos += Extent(h, i);
            const int line = pos + FGridLineWidth / 2;
            if (std::abs(p - line) <= kSizingMargin && pos <= limit) {
                Index = i;
                SizingPos = line;
                SizingOfs = line - p;
                return true;
            }
            pos += FGridLineWidth;
            return false;
        };
        for (int i = 0; i < fixed; ++i)
            if (test(i)) return true;
        for (int i = first; i < count && pos < limit; ++i)
            if (test(i)) return true;
        return false;
    };
    // Columns are sized only from inside the fixed rows, rows only from inside the fixed columns;
    // column sizing is tested first.
    if (FOptions.Contains(goColSizing) && Y < d.Vert.FixedBoundary && Y >= 0 && near(true, X)) {
        State = gsColSizing;
        return;
    }
    if (FOptions.Contains(goRowSizing) && X < d.Horz.FixedBoundary && X >= 0 && near(false, Y)) {
        State = gsRowSizing;
        return;
    }
    Index = -1;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // A press first focuses the grid; if the focus did not arrive, the press does nothing more.
    if (CanFocus() && !IsActiveControl()) {
        SetFocus();
        if (!IsActiveControl()) return;
    }
    // A double click only raises DblClick: no sizing, moving or selecting.
    if (Button == mbLeft && Shift.Contains(ssDouble)) {
        DblClick();
    } else if (Button == mbLeft) {
        TGridState state;
        int index = -1, pos = 0, ofs = 0;
        CalcSizingState(X, Y, state, index, pos, ofs);
        // Sizing wins over moving and selecting; the grid is repainted so the line can be drawn.
        if (state != gsNormal) {
            FGridState = state;
            FSizingIndex = index;
            FSizingPos = pos;
            FSizingOfs = ofs;
            InvalidateGrid();
        } else {
            const TGridCoord hit = MouseCoord(X, Y);
            if (hit.X >= 0 && hit.Y >= 0) {
                const TPoint pt(X, Y);
                // A column is moved by pressing its cell in the fixed rows, and a row by pressing
                // its cell in the fixed columns. The hook may change the origin and destination or
                // refuse, and the timer drives drag-scrolling.
                if (FOptions.Contains(goColMoving) && hit.Y < FFixedRows && hit.X >= FFixedCols) {
                    int origin = hit.X, dest = hit.X;
                    bool allowed = true;
                    BeginColumnDrag(origin, dest, pt, allowed);
                    if (allowed) {
                        FMoveIndex = origin;
                        FMovePos = dest;
                        FGridState = gsColMoving;
                        SetTimer(this, kScrollTimer, kScrollInterval);
                        FTimerActive = true;
                    }
                } else if (FOptions.Contains(goRowMoving) && hit.X < FFixedCols && hit.Y >= FFixedRows) {
                    int origin = hit.Y, dest = hit.Y;
                    bool allowed = true;
                    BeginRowDrag(origin, dest, pt, allowed);
                    if (allowed) {
                        FMoveIndex = origin;
                        FMovePos = dest;
                        FGridState = gsRowMoving;
                        SetTimer(this, kScrollTimer, kScrollInterval);
                        FTimerActive = true;
                    }
                } else if (hit.X >= FFixedCols && hit.Y >= FFixedRows) {
                    // In an editing grid, a press on the current cell opens the editor, and a
                    // press elsewhere moves there; either way there is no drag selection.
                    if (FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect)) {
                        if (hit.X == FCurrent.X && hit.Y == FCurrent.Y) {
                            ShowEditor();
                        } else {
                            MoveCurrent(hit.X, hit.Y, true, true);
                            UpdateEdit();
                        }
                        Click();
                    } else {
                        // Drag selection: the timer scrolls when the mouse leaves the cells in
                        // view, and Shift keeps the anchor.
                        FGridState = gsSelecting;
                        SetTimer(this, kScrollTimer, kScrollInterval);
                        FTimerActive = true;
                        MoveCurrent(hit.X, hit.Y, !Shift.Contains(ssShift), true);
                    }
                }
            }
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
    switch (FGridState) {
    // The selection grows to the cell under the mouse (false keeps the anchor), ignoring fixed
    // cells and the cell already current.
    case gsSelecting: {
        const TGridCoord hit = MouseCoord(X, Y);
        if (hit.X >= FFixedCols && hit.Y >= FFixedRows && (hit.X != FCurrent.X || hit.Y != FCurrent.Y))
            MoveCurrent(hit.X, hit.Y, false, false);
        break;
    }
    case gsColMoving:
    case gsRowMoving: {
        const bool cols = FGridState == gsColMoving;
        const TGridCoord hit = MouseCoord(X, Y);
        const int to = cols ? hit.X : hit.Y;
        const int fixed = cols ? FFixedCols : FFixedRows;
        // Only a new target reaches the hook, which may change dest or refuse; the grid is
        // repainted to show the new drop place.
        if (to >= fixed && to != FMovePos) {
            int origin = FMoveIndex, dest = to;
            bool allowed = true;
            if (cols)
                CheckColumnDrag(origin, dest, TPoint(X, Y), allowed);
            else
                CheckRowDrag(origin, dest, TPoint(X, Y), allowed);
            if (allowed) {
                FMovePos = dest;
                InvalidateGrid();
            }
        }
        break;
    }
    case gsColSizing:
    case gsRowSizing: {
        // Adding the offset keeps the line at the point where it was grabbed rather than jumping
        // to the mouse.
        const int p = (FGridState == gsColSizing ? X : Y) + FSizingOfs;
        if (p != FSizingPos) {
            FSizingPos = p;
            InvalidateGrid();
        }
        break;
    }
    default:
        break;
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The state is kept in a local and cleared, and the timer stopped, before the release is
    // handled.
    const TGridState state = FGridState;
    FGridState = gsNormal;
    if (FTimerActive) {
        KillTimer(this, kScrollTimer);
        FTimerActive = false;
    }
    switch (state) {
    case gsSelecting:
        MouseMove(Shift, X, Y);
        Click();
        break;
    case gsColSizing:
    case gsRowSizing: {
        const bool cols = state == gsColSizing;
        // The new size runs from the cell's start to the line at the release point. Example: start
        // 65, release X 130, offset 2, line width 1 gives 130+2-65-0 = 67. The size is at least 1,
        // and nothing is set unless CellStart is non-negative.
        const int start = CellStart(cols, FSizingIndex);
        if (start >= 0) {
            const int size = std::max(1, (cols ? X : Y) + FSizingOfs - start - FGridLineWidth / 2);
            if (cols)
                SetColWidths(FSizingIndex, size);
            else
                SetRowHeights(FSizingIndex, size);
        }
        InvalidateGrid();
        break;
    }
    case gsColMoving:
    case gsRowMoving: {
        const bool cols = state == gsColMoving;
        int origin = FMoveIndex, dest = FMovePos;
        // The end hook may change origin and destination or refuse the move; no move happens when
        // they end up equal.
        const bool ok =
            cols ? EndColumnDrag(origin, dest, TPoint(X, Y)) : EndRowDrag(origin, dest, TPoint(X, Y));
        if (ok && origin != dest) {
            if (cols)
                MoveColumn(origin, dest);
            else
                MoveRow(origin, dest);
        }
        InvalidateGrid();
        break;
    }
    default:
        break;
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Drag-scrolling: while the mouse is held past the cells in view, the view moves a cell a tick.
void TCustomGrid::WMTimer(TWMTimer& Message) {
    // Other timers, and ticks after the drag ended, go to the base class.
    if (Message.TimerID() != kScrollTimer || FGridState == gsNormal) {
        TCustomControl::WMTimer(Message);
        return;
    }
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    TDrawInfo d;
    CalcDrawInfo(d);
    // A column move scrolls only sideways, a row move only up and down; selecting and sizing
    // scroll both ways.
    const bool horz = FGridState != gsRowMoving, vert = FGridState != gsColMoving;
    int dx = 0, dy = 0;
    if (horz) {
        if (p.X < d.Horz.FixedBoundary)
            dx = -1;
        else if (p.X >= d.Horz.FullVisBoundary && p.X >= d.Horz.GridBoundary - 1)
            dx = 1;
    }
    if (vert) {
        if (p.Y < d.Vert.FixedBoundary)
            dy = -1;
        else if (p.Y >= d.Vert.GridBoundary)
            dy = 1;
    }
    // While the pointer is inside the cells, nothing scrolls.
    if (dx == 0 && dy == 0) return;
    MoveTopLeft(FTopLeft.X + dx, FTopLeft.Y + dy);
    // When selecting, the selection is grown to the edge cell just scrolled into view. Otherwise
    // MouseMove is replayed so the drop place or sizing line follows.
    if (FGridState == gsSelecting) {
        TGridCoord to = FCurrent;
        // The top-left has changed, so the last fully visible cells must be worked out again.
        CalcDrawInfo(d);
        if (dy < 0) to.Y = FTopLeft.Y;
        if (dy > 0) to.Y = d.Vert.LastFullVisibleCell;
        if (dx < 0) to.X = FTopLeft.X;
        if (dx > 0) to.X = d.Horz.LastFullVisibleCell;
        MoveCurrent(to.X, to.Y, false, false);
    } else {
        MouseMove(TShiftState(), p.X, p.Y);
    }
}

void TCustomGrid::WMSetCursor(TWMSetCursor& Message) {
    if (Message.HitTest() == HTCLIENT) {
        TPoint p;
        GetCursorPos(p);
        p = ScreenToClient(p);
        TGridState state = FGridState;
        int index = 0, pos = 0, ofs = 0;
        // With no drag going, the split cursor already shows when the pointer is over a sizing
        // line, before any press.
        if (state == gsNormal) CalcSizingState(p.X, p.Y, state, index, pos, ofs);
        if (state == gsColSizing || state == gsRowSizing) {
            ApplyCursorTo(ClientWidget(), state == gsColSizing ? crHSplit : crVSplit);
            // A result of 1 keeps the base class from setting its own cursor.
            Message.Result = 1;
            return;
        }
        ApplyCursorTo(ClientWidget(), FCursor);
    }
    TCustomControl::WMSetCursor(Message);
}

void TCustomGrid::WMCancelMode(TMessage& Message) {
    TCustomControl::WMCancelMode(Message);
    // Cancelling ends any drag without applying it. MouseUp then sees gsNormal, so no size or move
    // is set.
    if (FTimerActive) {
        KillTimer(this, kScrollTimer);
        FTimerActive = false;
    }
    FGridState = gsNormal;
}

void TCustomGrid::CMCancelMode(TMessage& Message) {
    TCustomControl::CMCancelMode(Message);
    // Forwarded only while a drag is going.
    if (FGridState != gsNormal) {
        TMessage m(WM_CANCELMODE);
        WMCancelMode(m);
    }
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    // A fine wheel sends parts of a notch: they add up before anything moves.
    FWheelAccumulator += WheelDelta;
    bool handled = false;
    while (FWheelAccumulator >= kWheelNotch) {
        FWheelAccumulator -= kWheelNotch;
        handled = DoMouseWheelUp(Shift, MousePos) || handled;
    }
    while (FWheelAccumulator <= -kWheelNotch) {
        FWheelAccumulator += kWheelNotch;
        handled = DoMouseWheelDown(Shift, MousePos) || handled;
    }
    return true;
}

bool TCustomGrid::DoMouseWheelDown(TShiftState, TPoint) {
    // One row down per notch, stopping at the last row; up stops at the first non-fixed row.
    if (FCurrent.Y < FRowCount - 1) SetRow(FCurrent.Y + 1);
    return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState, TPoint) {
    if (FCurrent.Y > FFixedRows) SetRow(FCurrent.Y - 1);
    return true;
}

// ====================================================================================================
// focus
// ====================================================================================================
bool TCustomGrid::CanFocus() const {
    return TCustomControl::CanFocus();
}

void TCustomGrid::SetFocus() {
    TCustomControl::SetFocus();
    // An editor shown over the current cell takes the focus on (the window system's focus cannot move
    // again while it is arriving).
    if (FInplaceEdit && FInplaceEdit->Visible() && Focused()) FInplaceEdit->SetFocus();
}

void TCustomGrid::WMSetFocus(TWMSetFocus& Message) {
    TCustomControl::WMSetFocus(Message);
    // The current cell is repainted so it is drawn with the new focus state.
    InvalidateCell(FCurrent.X, FCurrent.Y);
}

void TCustomGrid::WMKillFocus(TWMKillFocus& Message) {
    TCustomControl::WMKillFocus(Message);
    InvalidateCell(FCurrent.X, FCurrent.Y);
    // Losing the focus stops drag-scrolling.
    if (FTimerActive) {
        KillTimer(this, kScrollTimer);
        FTimerActive = false;
    }
}

void TCustomGrid::CMEnter(TMessage& Message) {
    TCustomControl::CMEnter(Message);
    // The selection is repainted on entering and leaving, as its look depends on focus.
    InvalidateRect(Selection());
}

void TCustomGrid::CMExit(TMessage& Message) {
    TCustomControl::CMExit(Message);
    InvalidateRect(Selection());
}

// ====================================================================================================
// moving columns and rows
// ====================================================================================================
namespace {
// Removing and then inserting makes To the item's final index: [a,b,c,d] from 0 to 2 gives
// [b,c,a,d]. Out-of-range indices leave the vector alone.
template <class T> void MoveItem(std::vector<T>& V, int From, int To) {
    if (From < 0 || To < 0 || From >= static_cast<int>(V.size()) || To >= static_cast<int>(V.size())) return;
    T item = V[static_cast<std::size_t>(From)];
    V.erase(V.begin() + From);
    V.insert(V.begin() + To, item);
}
} // namespace

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= FColCount ||
        ToIndex >= FColCount)
        return;
    // The editor is hidden first, so its text is stored under the column's old index. UpdateEditor
    // places it again at the end.
    if (FEditorMode) HideEdit();
    MoveItem(FColWidths, FromIndex, ToIndex);
    // Tab stops move with the columns only when there is one for every column.
    if (static_cast<int>(FTabStops.size()) == FColCount) {
        std::vector<bool> stops(FTabStops.begin(), FTabStops.end());
        const bool item = stops[static_cast<std::size_t>(FromIndex)];
        stops.erase(stops.begin() + FromIndex);
        stops.insert(stops.begin() + ToIndex, item);
        FTabStops = stops;
    }
    // The current cell stays with its column.
    auto follow = [&](int& x) {
        if (x == FromIndex)
            x = ToIndex;
        else if (FromIndex < x && x <= ToIndex)
            --x;
        else if (ToIndex <= x && x < FromIndex)
            ++x;
    };
    follow(FCurrent.X);
    follow(FAnchor.X);
    ColumnMoved(FromIndex, ToIndex);
    ColWidthsChanged();
    InvalidateGrid();
    if (FEditorMode) UpdateEditor();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= FRowCount ||
        ToIndex >= FRowCount)
        return;
    if (FEditorMode) HideEdit();
    MoveItem(FRowHeights, FromIndex, ToIndex);
    // The same index rules as in MoveColumn, applied to the current and anchor rows.
    auto follow = [&](int& y) {
        if (y == FromIndex)
            y = ToIndex;
        else if (FromIndex < y && y <= ToIndex)
            --y;
        else if (ToIndex <= y && y < FromIndex)
            ++y;
    };
    follow(FCurrent.Y);
    follow(FAnchor.Y);
    RowMoved(FromIndex, ToIndex);
    RowHeightsChanged();
    InvalidateGrid();
    if (FEditorMode) UpdateEditor();
}

void TCustomGrid::DeleteColumn(int ACol) {
    // The column is moved to the end and the count drops by one, which removes it. If ACol is
    // already last, MoveColumn returns early and only the count drops.
    MoveColumn(ACol, FColCount - 1);
    SetColCount(FColCount - 1);
}

void TCustomGrid::DeleteRow(int ARow) {
    // As in DeleteColumn: the row goes to the end, then the row count drops by one.
    MoveRow(ARow, FRowCount - 1);
    SetRowCount(FRowCount - 1);
}
