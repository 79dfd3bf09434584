// The grid's in-place editors (plain, and with a button and a pick list), the draw grid, the string grid
// and the window system's 3-D edges.
#include "platform/gui/Grids.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Forms.h"
#include "platform/os/ScopeGuard.h"

#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

using namespace brx::gui;

// ====================================================================================================
// DrawEdge
// ====================================================================================================
bool DrawEdge(TCanvas* Canvas, TRect& Rect, unsigned Edge, unsigned Flags) {
    // Returns false and draws nothing without a canvas. The edges are painted on a copy of Rect,
    // and the copy is written back only under BF_ADJUST.
    if (!Canvas) return false;
    TRect r = Rect;
    // One ring of lines: top-left in one colour, bottom-right in another.
    auto ring = [&](TColor TopLeft, TColor BottomRight) {
        // Once the rectangle has shrunk to nothing, further rings paint nothing.
        if (r.IsEmpty()) return;
        Canvas->Brush()->SetStyle(bsSolid);
        // BF_MONO overrides whatever pair the caller chose, so every ring is drawn in
        // clWindowFrame.
        if (Flags & BF_MONO) TopLeft = BottomRight = clWindowFrame;
        if (Flags & BF_LEFT) {
            Canvas->Brush()->SetColor(TopLeft);
            Canvas->FillRect(TRect(r.Left, r.Top, r.Left + 1, r.Bottom));
        }
        if (Flags & BF_TOP) {
            Canvas->Brush()->SetColor(TopLeft);
            Canvas->FillRect(TRect(r.Left, r.Top, r.Right, r.Top + 1));
        }
        if (Flags & BF_RIGHT) {
            Canvas->Brush()->SetColor(BottomRight);
            Canvas->FillRect(TRect(r.Right - 1, r.Top, r.Right, r.Bottom));
        }
        if (Flags & BF_BOTTOM) {
            Canvas->Brush()->SetColor(BottomRight);
            Canvas->FillRect(TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
        }
        // Worked example: with all four side flags, (0,0,10,10) becomes (1,1,9,9) after one ring
        // and (2,2,8,8) after two. This inner area is what BF_MIDDLE fills and what BF_ADJUST
        // returns.
        if (Flags & BF_LEFT) ++r.Left;
        if (Flags & BF_TOP) ++r.Top;
        if (Flags & BF_RIGHT) --r.Right;
        if (Flags & BF_BOTTOM) --r.Bottom;
    };
    // A flat edge ignores the raised and sunken bits and draws its rings in plain shadow and face
    // colours.
    const bool flat = (Flags & BF_FLAT) != 0;
    // The outer ring uses the light and dark shadows, the inner one the highlight and shadow.
    if (Edge & BDR_OUTER) {
        if (flat)
            ring(clBtnShadow, clBtnShadow);
        else if (Edge & BDR_RAISEDOUTER)
            ring((Flags & BF_SOFT) ? clBtnHighlight : cl3DLight, cl3DDkShadow);
        else
            ring(clBtnShadow, clBtnHighlight);
    }
    // The inner ring is drawn inside whatever the outer ring left, because ring has already shrunk
    // r.
    if (Edge & BDR_INNER) {
        if (flat)
            ring(clBtnFace, clBtnFace);
        else if (Edge & BDR_RAISEDINNER)
            ring((Flags & BF_SOFT) ? cl3DLight : clBtnHighlight, clBtnShadow);
        else
            ring(cl3DDkShadow, cl3DLight);
    }
    // The face is filled only if something is left inside the rings.
    if ((Flags & BF_MIDDLE) && !r.IsEmpty()) {
        Canvas->Brush()->SetColor(clBtnFace);
        Canvas->FillRect(r);
    }
    if (Flags & BF_ADJUST) Rect = r;
    return true;
}

// ====================================================================================================
// TInplaceEdit
// ====================================================================================================
TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
    // The editor starts hidden, borderless and outside the tab order. It appears only when
    // UpdateLoc gives it a non-empty cell rectangle.
    FTabStop = false;
    SetBorderStyle(bsNone);
    SetAutoSelect(false);
    SetVisible(false);
}

TInplaceEdit::~TInplaceEdit() {
    // Clears the grid's pointer to this editor so the grid does not keep a pointer to a destroyed
    // editor.
    if (FGrid && FGrid->FInplaceEdit == this) FGrid->FInplaceEdit = nullptr;
}

// The previous cell's text is cleared before the new cell's mask is set, so that mask is never
// applied to old text. With no grid, the editor stays empty.
void TInplaceEdit::UpdateContents() {
    SetText(String());
    if (!FGrid) return;
    SetEditMask(FGrid->GetEditMask(FGrid->Col(), FGrid->Row()));
    SetText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
    SetMaxLength(FGrid->GetEditLimit());
    // Modified is reset last, so loading the cell's text does not count as the user's edit.
    SetModified(false);
}

void TInplaceEdit::Move(const TRect& Loc) {
    UpdateLoc(Loc);
}

void TInplaceEdit::UpdateLoc(const TRect& Loc) {
    // An empty cell rectangle hides the editor instead of sizing it to nothing.
    if (Loc.IsEmpty()) {
        Hide();
        return;
    }
    // FPosChanging is true only for the duration of this placement and returns to its earlier
    // value when the scope ends.
    TScopedValue<bool> placing(FPosChanging, true);
    SetBounds(Loc.Left, Loc.Top, Loc.Width(), Loc.Height());
    BringToFront();
    SetVisible(true);
    // Called after the bounds are set, so overrides such as TInplaceEditList's can lay out their
    // inner parts at the new size.
    BoundsChanged();
}

void TInplaceEdit::BoundsChanged() {}

// If the editor had the focus, the focus goes back to the grid, so keyboard input is not lost when
// the editor vanishes.
void TInplaceEdit::Hide() {
    if (!Visible()) return;
    const bool had = Focused();
    SetVisible(false);
    if (had && FGrid && FGrid->CanFocus()) FGrid->SetFocus();
}

void TInplaceEdit::SetFocus() {
    if (Visible() && CanFocus()) TCustomMaskEdit::SetFocus();
}

// While the grid is in editor mode, the cell underneath is repainted along with the editor.
void TInplaceEdit::Invalidate() {
    TCustomMaskEdit::Invalidate();
    if (FGrid && FGrid->FEditorMode) FGrid->InvalidateCell(FGrid->Col(), FGrid->Row());
}

TRect TInplaceEdit::EditRect() const {
    return TRect(0, 0, FWidth, FHeight);
}

// The grid handles the key itself. Key is zeroed so that neither the grid's OnKeyDown handler nor
// the edit acts on it again.
void TInplaceEdit::SendToParent(Word& Key, TShiftState Shift) {
    if (FGrid) FGrid->KeyDown(Key, Shift);
    Key = 0;
}

void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
    if (!FGrid) {
        TCustomMaskEdit::KeyDown(Key, Shift);
        return;
    }
    // Left/Right/Home/End move between cells only with goAlwaysShowEditor, and only when Ctrl is
    // held or the caret is already at the relevant end.
    const bool forward = FGrid->Options().Contains(goAlwaysShowEditor);
    const bool ctrl = Shift.Contains(ssCtrl);
    const int len = static_cast<int>(Text().size());
    const int start = SelStart(), end = start + SelLength();
    // Example with text "abc" (len 3): a caret at 3 with no selection, or a selection of 0..3,
    // counts as the right side. A selection of 1..3 counts as neither side. Selecting everything
    // counts as both sides.
    const bool rightSide = (start == 0 || end == start) && end == len;
    const bool leftSide = start == 0 && (end == 0 || end == len);
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
        SendToParent(Key, Shift);
        break;
    // Unshifted Insert goes to the grid. Shift+Insert is swallowed when the grid forbids edits.
    case VK_INSERT:
        if (Shift.Empty())
            SendToParent(Key, Shift);
        else if (Shift == TShiftState{ssShift} && !FGrid->CanEditModify())
            Key = 0;
        break;
    case VK_LEFT:
    case VK_HOME:
        if (forward && (ctrl || leftSide)) SendToParent(Key, Shift);
        break;
    case VK_RIGHT:
    case VK_END:
        if (forward && (ctrl || rightSide)) SendToParent(Key, Shift);
        break;
    // The grid's OnKeyDown sees F2 first and may consume it. The early return keeps F2 from
    // reaching OnKeyDown a second time or the edit's own handling.
    case VK_F2:
        if (FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, Key, Shift);
        if (Key == VK_F2) {
            // F2 puts the caret at the end instead of selecting the whole text.
            SetSelStart(len);
            Key = 0;
        }
        return;
    case VK_TAB:
        if (!Shift.Contains(ssAlt)) SendToParent(Key, Shift);
        break;
    case VK_DELETE:
        // Ctrl+Delete belongs to the grid. A plain Delete is dropped when the cell may not be
        // changed.
        if (ctrl)
            SendToParent(Key, Shift);
        else if (!FGrid->CanEditModify())
            Key = 0;
        break;
    default:
        break;
    }
    // Keys that were neither forwarded nor swallowed go to the grid's OnKeyDown handler, then to
    // the mask edit if the handler leaves them nonzero.
    if (Key != 0) {
        if (FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, Key, Shift);
        if (Key != 0) TCustomMaskEdit::KeyDown(Key, Shift);
    }
}

void TInplaceEdit::KeyPress(Char& Key) {
    if (!FGrid) {
        TCustomMaskEdit::KeyPress(Key);
        return;
    }
    // The grid sees the character first and may change or clear it before the checks below.
    FGrid->KeyPress(Key);
    const char16_t k = Key.unicode();
    // Printable characters the grid refuses are dropped with a beep.
    if (k >= 32 && !FGrid->CanEditAcceptKey(Key)) {
        Key = QChar(0);
        MessageBeep(0);
    }
    switch (Key.unicode()) {
    // Tab and Escape arrive here after KeyDown has already handed them to the grid, so the edit
    // ignores their characters.
    case 9:
    case 27:
        Key = QChar(0);
        break;
    // Enter is consumed. It moves the caret to the start when nothing is selected and otherwise
    // selects the whole text.
    case 13:
        if (SelLength() == 0)
            SetSelStart(0);
        else
            SelectAll();
        Key = QChar(0);
        break;
    // Backspace and the other two listed control codes change the text, so they are dropped when
    // the grid forbids edits.
    case 8:
    case 0x16:
    case 0x18:
        if (!FGrid->CanEditModify()) Key = QChar(0);
        break;
    default:
        if (Key.unicode() >= 32 && !FGrid->CanEditModify()) Key = QChar(0);
        break;
    }
    if (Key.unicode() != 0) TCustomMaskEdit::KeyPress(Key);
}

void TInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
    // The grid's OnKeyUp handler runs first, and a key it zeroes does not reach the edit.
    if (FGrid && FGrid->OnKeyUp) FGrid->OnKeyUp(FGrid, Key, Shift);
    if (Key != 0) TCustomMaskEdit::KeyUp(Key, Shift);
}

bool TInplaceEdit::EditCanModify() {
    // An editor without a grid always allows edits.
    return !FGrid || FGrid->CanEditModify();
}

void TInplaceEdit::Change() {
    TCustomMaskEdit::Change();
}

void TInplaceEdit::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_PASTE: {
        // Pasted text passes the checks of typed text: a character at a time through KeyPress.
        if (ReadOnly()) return;
        // Each character is wrapped in a WM_CHAR message and kept only if DoKeyPress leaves it
        // unhandled and nonzero. This applies the grid's filters and mask. The kept characters
        // then replace the selection in one step.
        const String text = ClipboardTextToPaste(Message.WParam == 1, true);
        String accepted;
        for (QChar c : text) {
            TWMKey m(WM_CHAR, c.unicode(), 0);
            if (!DoKeyPress(m) && m.CharCode() != 0) accepted += QChar(static_cast<char16_t>(m.CharCode()));
        }
        if (!accepted.isEmpty()) EditorReplaceSel(accepted);
        return;
    }
    case WM_CUT:
    case WM_CLEAR:
        // Cut and Clear change the text, so they are ignored when the grid forbids edits.
        if (FGrid && !FGrid->CanEditModify()) return;
        break;
    default:
        break;
    }
    TCustomMaskEdit::WndProc(Message);
}

void TInplaceEdit::DefaultHandler(TMessage& Message) {
    TCustomMaskEdit::DefaultHandler(Message);
}

void TInplaceEdit::WMGetDlgCode(TMessage& Message) {
    // The editor asks for the arrow keys and characters. It asks for Tab only when the grid's
    // goTabs option is set, so Tab moves between cells.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (FGrid && FGrid->Options().Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
}

void TInplaceEdit::CMExit(TMessage& Message) {
    TCustomMaskEdit::CMExit(Message);
}

// ====================================================================================================
// TPopupListbox
// ====================================================================================================
TPopupListbox::TPopupListbox(TComponent* AOwner) : TCustomListBox(AOwner) {
    // The list stays hidden until DropDown places it.
    FTabStop = false;
    SetVisible(false);
    // The editor keeps the focus while the list is down; the list takes the keys from it.
    if (QWidget* inner = TGuiAccess::Inner(this)) inner->setFocusPolicy(Qt::NoFocus);
    if (QWidget* w = TGuiAccess::Widget(this)) w->setFocusPolicy(Qt::NoFocus);
}

void TPopupListbox::KeyPress(Char& Key) {
    // Typing picks the first item that starts with what was typed.
    if (Key.unicode() >= 32) {
        // The typed prefix builds up and is matched case-insensitively from the top. Example: with
        // "Apple", "Banana", "Berry", typing "b" selects Banana, then "e" selects Berry. When
        // nothing matches, the selection stays where it was.
        FSearchText += Key;
        for (int i = 0; i < Items()->Count(); ++i)
            if (Items()->Strings(i).startsWith(FSearchText, Qt::CaseInsensitive)) {
                SetItemIndex(i);
                break;
            }
        Key = QChar(0);
        return;
    }
    // Backspace shortens the prefix and then goes on to the list's own handling.
    if (Key.unicode() == 8 && !FSearchText.isEmpty()) FSearchText.chop(1);
    TCustomListBox::KeyPress(Key);
}

void TPopupListbox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomListBox::MouseUp(Button, Shift, X, Y);
    // Releasing the left button closes the list. The item is accepted only if the release falls
    // inside the list.
    if (Button == mbLeft && FEditor) FEditor->CloseUp(ClientRect().Contains(TPoint(X, Y)));
}

// ====================================================================================================
// TInplaceEditList
// ====================================================================================================
TInplaceEditList::TInplaceEditList(TComponent* AOwner) : TInplaceEdit(AOwner) {
    // The button is as wide as a vertical scroll bar by default.
    FButtonWidth = GetSystemMetrics(SM_CXVSCROLL);
}

TInplaceEditList::~TInplaceEditList() = default;

// The pick list is created on first use, owned by the editor and linked back to it. It becomes the
// active list only if no other list has been set.
TCustomListBox* TInplaceEditList::PickList() {
    if (!FPickList) {
        FPickList = new TPopupListbox(this);
        FPickList->FEditor = this;
        if (!FActiveList) FActiveList = FPickList;
    }
    return FPickList;
}

void TInplaceEditList::SetEditStyle(TEditStyle v) {
    if (v == FEditStyle) return;
    // An open list is closed without accepting, so the list is never left open under a style that
    // has no list.
    if (FListVisible) CloseUp(false);
    FEditStyle = v;
    UpdateWidgetGeometry();
    Invalidate();
}

void TInplaceEditList::SetButtonWidth(int v) {
    if (v == FButtonWidth) return;
    // Negative widths are clamped to 0, which makes ButtonRect empty.
    FButtonWidth = std::max(0, v);
    UpdateWidgetGeometry();
    Invalidate();
}

TRect TInplaceEditList::ButtonRect() const {
    if (FEditStyle == esSimple) return TRect();
    // Example: an editor 100 wide with a 17-pixel button gets a button at (83,0,100,H). An editor
    // narrower than the button gives the button the full width.
    return TRect(std::max(0, FWidth - FButtonWidth), 0, FWidth, FHeight);
}

bool TInplaceEditList::OverButton(TPoint P) const {
    return FEditStyle != esSimple && ButtonRect().Contains(P);
}

TRect TInplaceEditList::EditRect() const {
    TRect r(0, 0, FWidth, FHeight);
    // The text area ends where the button starts, so typed text never runs under the button.
    if (FEditStyle != esSimple) r.Right = std::max(0, FWidth - FButtonWidth);
    return r;
}

void TInplaceEditList::UpdateWidgetGeometry() {
    TInplaceEdit::UpdateWidgetGeometry();
    if (QWidget* inner = InnerWidget()) {
        const TRect r = EditRect();
        // The inner edit widget is resized to EditRect, leaving the button strip uncovered for
        // PaintButton.
        inner->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    }
}

void TInplaceEditList::BoundsChanged() {
    TInplaceEdit::BoundsChanged();
    UpdateWidgetGeometry();
}

void TInplaceEditList::UpdateContents() {
    // Each cell starts with the pick list as its active list.
    FActiveList = PickList();
    // Another cell: its items are asked for again when its list first drops down.
    FPickList->Items()->Clear();
    // The new cell's edit style is applied before the base class loads its text and mask.
    if (FGrid) SetEditStyle(FGrid->GetEditStyle(FGrid->Col(), FGrid->Row()));
    TInplaceEdit::UpdateContents();
}

void TInplaceEditList::WMPaint(TWMPaint& Message) {
    TInplaceEdit::WMPaint(Message);
    // The button is painted after the edit's own painting, so it is drawn on top.
    if (TCanvas* c = Message.DC()) PaintButton(c);
}

void TInplaceEditList::PaintButton(TCanvas* Canvas) {
    if (FEditStyle == esSimple) return;
    TRect r = ButtonRect();
    if (r.IsEmpty()) return;
    // A pick-list button also looks pressed for as long as its list is open.
    const bool down = FPressed || (FListVisible && FEditStyle == esPickList);
    // BF_ADJUST shrinks r to the face inside the edge, so the glyph is centred on the face. When
    // the button is down, the glyph is shifted one pixel right and down.
    DrawEdge(Canvas, r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    Canvas->Brush()->SetColor(clBtnText);
    const int cx = (r.Left + r.Right) / 2 + (down ? 1 : 0), cy = (r.Top + r.Bottom) / 2 + (down ? 1 : 0);
    if (FEditStyle == esPickList) {
        // A small down arrow.
        for (int i = 0; i < 4; ++i)
            Canvas->FillRect(TRect(cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i));
    } else {
        // Three dots.
        for (int i = -1; i <= 1; ++i)
            Canvas->FillRect(TRect(cx + i * 4 - 1, cy, cx + i * 4 + 1, cy + 2));
    }
}

void TInplaceEditList::DropDown() {
    // The list is parented to the form rather than the grid, so it can extend beyond the grid's
    // edges.
    if (FListVisible || !FActiveList) return;
    TCustomListBox* list = FActiveList;
    TCustomForm* form = GetParentForm(this);
    TWinControl* host = form ? static_cast<TWinControl*>(form) : Parent();
    if (!host) return;
    if (list == FPickList) {
        // A descendant may have filled the items itself before coming here.
        DoGetPickListItems();
        FPickList->SetColor(Color());
        FPickList->Font()->Assign(Font());
        const int count = FPickList->Items()->Count();
        // The list has between 1 and FDropDownRows rows. Example: 12 items, 8 drop-down rows and
        // an item height of 16 give 8*16+4 = 132 pixels.
        const int rows = std::max(1, std::min(count, FDropDownRows));
        FPickList->SetParent(host);
        const int h = rows * FPickList->ItemHeight() + 4;
        FPickList->SetBounds(0, 0, FWidth, h);
        // The item matching the current text is preselected. Empty text selects nothing.
        FPickList->SetItemIndex(Text().isEmpty() ? -1 : FPickList->Items()->IndexOf(Text()));
        FPickList->FSearchText.clear();
    } else {
        list->SetParent(host);
    }
    // Under the editor, or above it when there is no room below.
    TPoint p = host->ScreenToClient(ClientToScreen(TPoint(0, FHeight)));
    // If the list does not fit below the editor, it moves above the editor. If it fits in neither
    // place, it stays below.
    if (p.Y + list->Height() > host->ClientHeight()) {
        const TPoint above = host->ScreenToClient(ClientToScreen(TPoint(0, 0)));
        if (above.Y - list->Height() >= 0) p.Y = above.Y - list->Height();
    }
    // The list is at least as wide as the editor.
    list->SetBounds(p.X, p.Y, std::max(list->Width(), FWidth), list->Height());
    list->BringToFront();
    list->SetVisible(true);
    FListVisible = true;
    FChosenIndex = -1;
    Invalidate();
    // The focus stays in the editor, which passes the keys on to the list through WndProc.
    SetFocus();
}

void TInplaceEditList::CloseUp(bool Accept) {
    if (!FListVisible) return;
    TCustomListBox* list = FActiveList;
    // Any mouse capture, such as a drag inside the list, is cancelled before the list is hidden.
    if (GetCaptureControl()) GetCaptureControl()->Perform(WM_CANCELMODE, 0, 0);
    // The choice is read before the list is hidden.
    const int index = list ? list->ItemIndex() : -1;
    const String value = index >= 0 ? list->Items()->Strings(index) : String();
    if (list) list->SetVisible(false);
    FListVisible = false;
    Invalidate();
    // FChosenIndex is the accepted index, or -1 on cancel or when nothing was selected.
    FChosenIndex = Accept ? index : -1;
    // The text changes only if the choice was accepted, an item was selected and the grid allows
    // edits. The new text is marked as modified and selected whole.
    if (Accept && index >= 0 && FGrid && FGrid->CanEditModify()) {
        SetText(value);
        SetModified(true);
        SelectAll();
    }
}

void TInplaceEditList::DoGetPickListItems() {
    // Items already filled by a descendant or by an earlier drop-down stay as they are.
    if (PickList()->Items()->Count() > 0) return;
    if (OnGetPickListItems && FGrid) OnGetPickListItems(FGrid->Col(), FGrid->Row(), PickList()->Items());
}

void TInplaceEditList::DoEditButtonClick() {
    // The grid is passed as the sender, not the editor.
    if (OnEditButtonClick) OnEditButtonClick(FGrid);
}

void TInplaceEditList::StopTracking() {
    if (!FTracking) return;
    FTracking = false;
    FPressed = false;
    Invalidate();
}

void TInplaceEditList::KeyDown(Word& Key, TShiftState Shift) {
    // Ctrl+Enter acts like clicking an ellipsis button.
    if (FEditStyle == esEllipsis && Key == VK_RETURN && Shift == TShiftState{ssCtrl}) {
        DoEditButtonClick();
        Key = 0;
        return;
    }
    TInplaceEdit::KeyDown(Key, Shift);
}

void TInplaceEditList::WndProc(TMessage& Message) {
    if (FEditStyle == esPickList &&
        (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN || Message.Msg == WM_CHAR)) {
        TWMKey& key = static_cast<TWMKey&>(Message);
        Word code = key.CharCode();
        const TShiftState shift = KeyDataToShiftState(key.KeyData());
        if (Message.Msg != WM_CHAR) {
            // Alt+Up or Alt+Down toggles the list. Closing this way accepts the selected item.
            if ((code == VK_UP || code == VK_DOWN) && shift.Contains(ssAlt)) {
                if (FListVisible)
                    CloseUp(true);
                else
                    DropDown();
                return;
            }
            // Enter accepts and Escape cancels while the list is open. The key is remembered so
            // that its WM_CHAR is swallowed below.
            if ((code == VK_RETURN || code == VK_ESCAPE) && FListVisible && !shift.Contains(ssAlt)) {
                CloseUp(code == VK_RETURN);
                FClosingKey = code;
                return;
            }
            // Any other key down forgets the closing key, so a later character with the same code
            // is not swallowed.
            FClosingKey = 0;
        } else if (FClosingKey != 0 && code == FClosingKey) {
            // The character of the key that closed the list closes nothing more.
            FClosingKey = 0;
            return;
        }
        // While the list is open, the remaining keys and characters are forwarded to it. Arrows
        // move its selection and characters drive its search.
        if (FListVisible && FActiveList && code != 0) {
            FActiveList->Perform(Message.Msg, Message.WParam, Message.LParam);
            return;
        }
    }
    TInplaceEdit::WndProc(Message);
}

void TInplaceEditList::WMGetDlgCode(TMessage& Message) {
    TInplaceEdit::WMGetDlgCode(Message);
    // While the list is open, all keys are requested, so Enter and Escape reach the editor and are
    // not taken by the dialog.
    if (FListVisible) Message.Result |= DLGC_WANTALLKEYS;
}

void TInplaceEditList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // A click on the button while the list is open closes it without accepting. Otherwise the
    // button is pressed, and a pick list drops down at once.
    if (Button == mbLeft && OverButton(TPoint(X, Y))) {
        if (FListVisible) {
            CloseUp(false);
        } else {
            FTracking = true;
            FPressed = true;
            Invalidate();
            if (FEditStyle == esPickList) DropDown();
        }
    }
    TInplaceEdit::MouseDown(Button, Shift, X, Y);
}

void TInplaceEditList::MouseMove(TShiftState Shift, int X, int Y) {
    if (FTracking) {
        const bool over = OverButton(TPoint(X, Y));
        // An ellipsis button pops up when the mouse leaves it and goes down again when it returns.
        // A pick-list button stays down.
        if (over != FPressed && FEditStyle != esPickList) {
            FPressed = over;
            Invalidate();
        }
    }
    TInplaceEdit::MouseMove(Shift, X, Y);
}

void TInplaceEditList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Whether the button was pressed is read before StopTracking clears it. An ellipsis click
    // counts only if the button was pressed and the release is over the button.
    const bool wasPressed = FPressed && FTracking;
    StopTracking();
    if (Button == mbLeft && FEditStyle == esEllipsis && wasPressed && OverButton(TPoint(X, Y)))
        DoEditButtonClick();
    TInplaceEdit::MouseUp(Button, Shift, X, Y);
}

void TInplaceEditList::DblClick() {
    // A double click on a pick list's text steps to the next item.
    if (FEditStyle == esPickList && FGrid && FGrid->CanEditModify() && !FListVisible) {
        DoGetPickListItems();
        TStrings* items = PickList()->Items();
        if (items->Count() > 0) {
            const int i = items->IndexOf(Text());
            // Example: with 3 items and the text equal to item 2, the text becomes item 0. Text
            // not in the list gives IndexOf -1, so it becomes item 0.
            SetText(items->Strings((i + 1) % items->Count()));
            SetModified(true);
            SelectAll();
        }
    }
    TInplaceEdit::DblClick();
}

void TInplaceEditList::CMExit(TMessage& Message) {
    // Losing the focus closes an open list without accepting it.
    if (FListVisible) CloseUp(false);
    TInplaceEdit::CMExit(Message);
}

// ====================================================================================================
// TDrawGrid
// ====================================================================================================
void TDrawGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

String TDrawGrid::GetEditText(int ACol, int ARow) {
    String v;
    if (OnGetEditText) OnGetEditText(this, ACol, ARow, v);
    return v;
}

void TDrawGrid::SetEditText(int ACol, int ARow, const String& Value) {
    if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

String TDrawGrid::GetEditMask(int ACol, int ARow) {
    String v;
    if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, v);
    return v;
}

bool TDrawGrid::SelectCell(int ACol, int ARow) {
    bool can = true;
    // A cell may be selected unless OnSelectCell says otherwise.
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
    return can;
}

void TDrawGrid::TopLeftChanged() {
    TCustomGrid::TopLeftChanged();
}

void TDrawGrid::ColumnMoved(int FromIndex, int ToIndex) {
    if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TDrawGrid::RowMoved(int FromIndex, int ToIndex) {
    if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

// ====================================================================================================
// TStringGrid
// ====================================================================================================
// A column or a row of a string grid as a list: its strings are the cells.
class TStringGridStrings : public TStrings {
public:
    // The view stores only the grid and a fixed column or row number. Cells are reached through
    // the grid on each call.
    TStringGridStrings(TStringGrid* Grid, bool Column, int Index)
        : FGrid(Grid), FColumn(Column), FIndex(Index) {}
    // A column has one string per row, and a row has one per column.
    int Count() const override { return FColumn ? FGrid->RowCount() : FGrid->ColCount(); }
    // The number of cells is fixed by the grid's size, so inserting or deleting cells through the
    // list throws.
    void Insert(int, const String&) override { throw Exception("Grid index out of range"); }
    void Delete(int) override { throw Exception("Grid index out of range"); }
    // Clearing empties the text and the object of every cell. The number of cells stays the same.
    void Clear() override {
        for (int i = 0; i < Count(); ++i)
            Set(i, String(), nullptr);
    }
    int Add(const String& S) override { return AddObject(S, nullptr); }
    // Adding fills the first empty cell from the start, as the class library's grid lists do.
    int AddObject(const String& S, TObject* Obj) override {
        // Example: for a column holding "a", "", "b", "", Add("x") writes row 1 and returns 1.
        // Returns -1 when no cell is empty.
        for (int i = 0; i < Count(); ++i)
            if (Get(i).isEmpty() && !GetObject(i)) {
                Set(i, S, Obj);
                return i;
            }
        return -1;
    }

protected:
    String Get(int Index) const override {
        CheckIndex(Index);
        // For a column, FIndex is the column and Index is the row. For a row view the two are
        // swapped.
        return FColumn ? FGrid->Cells(FIndex, Index) : FGrid->Cells(Index, FIndex);
    }
    void Put(int Index, const String& S) override {
        CheckIndex(Index);
        if (FColumn)
            FGrid->SetCells(FIndex, Index, S);
        else
            FGrid->SetCells(Index, FIndex, S);
    }
    TObject* GetObject(int Index) const override {
        CheckIndex(Index);
        return FColumn ? FGrid->Objects(FIndex, Index) : FGrid->Objects(Index, FIndex);
    }
    void PutObject(int Index, TObject* Obj) override {
        CheckIndex(Index);
        if (FColumn)
            FGrid->SetObjects(FIndex, Index, Obj);
        else
            FGrid->SetObjects(Index, FIndex, Obj);
    }

private:
    void Set(int i, const String& S, TObject* Obj) {
        Put(i, S);
        PutObject(i, Obj);
    }
    TStringGrid* FGrid;
    bool FColumn;
    int FIndex;
};

// Builds the cell storage for the grid's starting size.
TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) {
    SizeChanged(0, 0);
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::SizeChanged(int OldColCount, int OldRowCount) {
    TDrawGrid::SizeChanged(OldColCount, OldRowCount);
    // Storage is indexed [column][row]. Resizing keeps each existing cell at its position and adds
    // empty cells.
    FCells.resize(static_cast<std::size_t>(FColCount));
    for (auto& col : FCells)
        col.resize(static_cast<std::size_t>(FRowCount));
    // The column and row lists handed out stay valid: they read the grid's size as they go.
}

TStringGrid::TCell* TStringGrid::CellAt(int ACol, int ARow) {
    // Out-of-range coordinates, including negative ones, give nullptr rather than an exception.
    if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount) return nullptr;
    return &FCells[static_cast<std::size_t>(ACol)][static_cast<std::size_t>(ARow)];
}

const TStringGrid::TCell* TStringGrid::CellAt(int ACol, int ARow) const {
    return const_cast<TStringGrid*>(this)->CellAt(ACol, ARow);
}

// Reading outside the grid gives an empty string. Writing outside it throws.
String TStringGrid::Cells(int ACol, int ARow) const {
    const TCell* c = CellAt(ACol, ARow);
    return c ? c->Text : String();
}

void TStringGrid::SetCells(int ACol, int ARow, const String& v) {
    TCell* c = CellAt(ACol, ARow);
    if (!c) throw Exception("Grid index out of range");
    // Setting the same text does not trigger a repaint.
    if (c->Text == v) return;
    c->Text = v;
    InvalidateCell(ACol, ARow);
    // An editor over the cell shows the new text.
    if (FInplaceEdit && FInplaceCol == ACol && FInplaceRow == ARow && !FInplaceEdit->Modified())
        FInplaceEdit->SetText(v);
}

TObject* TStringGrid::Objects(int ACol, int ARow) const {
    const TCell* c = CellAt(ACol, ARow);
    return c ? c->Object : nullptr;
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject* v) {
    TCell* c = CellAt(ACol, ARow);
    if (!c) throw Exception("Grid index out of range");
    // Only the pointer is stored. No repaint follows.
    c->Object = v;
}

TStrings* TStringGrid::Cols(int Index) {
    if (Index < 0 || Index >= FColCount) throw Exception("Grid index out of range");
    // Lists are created when first asked for and cached, so the same pointer is returned each
    // time. The cache grows with the grid but never shrinks.
    if (FColLists.size() < static_cast<std::size_t>(FColCount))
        FColLists.resize(static_cast<std::size_t>(FColCount));
    auto& l = FColLists[static_cast<std::size_t>(Index)];
    if (!l) l = std::make_unique<TStringGridStrings>(this, true, Index);
    return l.get();
}

TStrings* TStringGrid::Rows(int Index) {
    if (Index < 0 || Index >= FRowCount) throw Exception("Grid index out of range");
    if (FRowLists.size() < static_cast<std::size_t>(FRowCount))
        FRowLists.resize(static_cast<std::size_t>(FRowCount));
    auto& l = FRowLists[static_cast<std::size_t>(Index)];
    if (!l) l = std::make_unique<TStringGridStrings>(this, false, Index);
    return l.get();
}

void TStringGrid::SetCols(int Index, TStrings* v) {
    TStrings* l = Cols(Index);
    // Cells beyond the end of v, or every cell when v is null, get empty text.
    for (int i = 0; i < l->Count(); ++i)
        l->SetStrings(i, v && i < v->Count() ? v->Strings(i) : String());
}

void TStringGrid::SetRows(int Index, TStrings* v) {
    TStrings* l = Rows(Index);
    for (int i = 0; i < l->Count(); ++i)
        l->SetStrings(i, v && i < v->Count() ? v->Strings(i) : String());
}

void TStringGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    if (FDefaultDrawing) {
        TCanvas* c = Canvas();
        // The text is drawn 2 pixels inside the cell and clipped to it. The clear brush leaves the
        // cell background as it is, and the solid brush is restored afterwards.
        c->Brush()->SetStyle(bsClear);
        c->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
        c->Brush()->SetStyle(bsSolid);
    }
    // OnDrawCell runs after the default text, so a handler can paint over it.
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

String TStringGrid::GetEditText(int ACol, int ARow) {
    // The edit text starts as the cell's text, and OnGetEditText may replace it.
    String v = Cells(ACol, ARow);
    if (OnGetEditText) OnGetEditText(this, ACol, ARow, v);
    return v;
}

void TStringGrid::SetEditText(int ACol, int ARow, const String& Value) {
    if (CellAt(ACol, ARow)) {
        // Stored without repainting the editor's own text back into it.
        FCells[static_cast<std::size_t>(ACol)][static_cast<std::size_t>(ARow)].Text = Value;
        InvalidateCell(ACol, ARow);
    }
    TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
    if (FromIndex >= 0 && ToIndex >= 0 && FromIndex < static_cast<int>(FCells.size()) &&
        ToIndex < static_cast<int>(FCells.size())) {
        // Example: with columns A B C, moving column 0 to 2 gives B C A. The insert index applies
        // to the vector after the erase, so the moved column ends up at ToIndex.
        auto col = std::move(FCells[static_cast<std::size_t>(FromIndex)]);
        FCells.erase(FCells.begin() + FromIndex);
        FCells.insert(FCells.begin() + ToIndex, std::move(col));
    }
    TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
    // Each column moves its own cell, so a row moves as a whole. Moves with an out-of-range index
    // leave the cells unchanged, but OnRowMoved is still called.
    for (auto& col : FCells) {
        if (FromIndex < 0 || ToIndex < 0 || FromIndex >= static_cast<int>(col.size()) ||
            ToIndex >= static_cast<int>(col.size()))
            continue;
        TCell cell = col[static_cast<std::size_t>(FromIndex)];
        col.erase(col.begin() + FromIndex);
        col.insert(col.begin() + ToIndex, cell);
    }
    TDrawGrid::RowMoved(FromIndex, ToIndex);
}
