/*
 * Supplies input controls for a touch-capable, label-aware form framework. A template adds to
 * edit, combo and list controls an associated label that is recolored, and for lists made bold,
 * while the control has the focus and is restored on exit, on label change or on destruction. The
 * edit and combo open a global touch keyboard when touch mode is on. The list box lets an item be
 * dragged by mouse, with timer-driven scrolling past its edges, or moved with Shift plus an arrow
 * key. A glyph button base paints a glyph from an image strip beside its caption and turns
 * press-and-release inside it into a click; the check box, radio button and radio group build on
 * it, the group creating one button per string and laying them out in columns.
 */
#include "framework/BrixActiveCtrls.h"

#include "framework/BrixColorFor.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixPaint.h"
#include "platform/db/DBCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"
#include "platform/os/StringList.h"

#include <algorithm>

// Touch input is used only while this is set and a keyboard function has been installed.
bool TouchScreenMode = false;
TBrixTouchKeyboardFunc BrixTouchKeyboard = nullptr;

namespace {
// Window timer of the list box's drag-scroll.
constexpr UINT_PTR DragScrollTimer = 1;
// Drag-scroll tick in milliseconds.
constexpr UINT DragScrollInterval = 50;
// Glyph cells of the image source's "Check" and "Radio" strips.
constexpr int CheckCellChecked = 0;
constexpr int CheckCellUnchecked = 1;
constexpr int CheckCellGrayed = 2;
// Pixels between a glyph and its caption.
constexpr int GlyphSpacing = 4;
} // namespace

// --- the associated label ----------------------------------------------------------------------------------

template <class Base> TBrixLabelledControl<Base>::TBrixLabelledControl(TComponent* AOwner) : Base(AOwner) {}

// RestoreLabel does nothing unless the label is currently lit.
template <class Base> TBrixLabelledControl<Base>::~TBrixLabelledControl() {
    // A control that goes while it has the focus leaves its label as it found it.
    RestoreLabel();
}

template <class Base> void TBrixLabelledControl<Base>::SetAssocLabel(TCustomLabel* Value) {
    // Re-assigning the same label does nothing, so its saved colors stay valid.
    if (Value == FAssocLabel) return;
    // The old label gets its own colors back before it is dropped.
    RestoreLabel();
    if (FAssocLabel) FAssocLabel->RemoveFreeNotification(this);
    FAssocLabel = Value;
    if (!Value) return;
    // The free notification lets Notification clear the pointer if the label is destroyed first.
    Value->FreeNotification(this);
    Value->SetFocusControl(this);
    // A control that already has the focus lights its new label at once.
    if (this->Focused()) LightLabel();
}

template <class Base> void TBrixLabelledControl<Base>::SetLabelColor(TColor Value) {
    if (Value == FLabelColor) return;
    FLabelColor = Value;
    // The new color shows at once only while the label is lit; otherwise it is used at the next
    // LightLabel.
    if (FLabelLit && FAssocLabel) FAssocLabel->Font()->SetColor(Value);
}

template <class Base> void TBrixLabelledControl<Base>::LightLabel() {
    // The lit flag keeps a second call from saving the lit colors as the ones to restore.
    if (!FAssocLabel || FLabelLit) return;
    TFont* f = FAssocLabel->Font();
    FSavedColor = f->Color();
    FSavedStyle = f->Style();
    FLabelLit = true;
    f->SetColor(FLabelColor);
    // Only the bold style is added, keeping the label's other styles.
    if (FBoldLabel) {
        TFontStyles bold = FSavedStyle;
        bold.Include(fsBold);
        f->SetStyle(bold);
    }
}

template <class Base> void TBrixLabelledControl<Base>::RestoreLabel() {
    if (!FLabelLit) return;
    // The flag is cleared even without a label, so the next LightLabel saves afresh.
    FLabelLit = false;
    if (!FAssocLabel) return;
    TFont* f = FAssocLabel->Font();
    f->SetColor(FSavedColor);
    f->SetStyle(FSavedStyle);
}

template <class Base> void TBrixLabelledControl<Base>::CMEnter(TMessage& Message) {
    LightLabel();
    Base::CMEnter(Message);
}

template <class Base> void TBrixLabelledControl<Base>::CMExit(TMessage& Message) {
    RestoreLabel();
    Base::CMExit(Message);
}

template <class Base>
void TBrixLabelledControl<Base>::Notification(TComponent* AComponent, TOperation Operation) {
    Base::Notification(AComponent, Operation);
    // The label's pointer and lit state are cleared so the freed label's font is never touched.
    if (Operation == opRemove && AComponent && AComponent == FAssocLabel) {
        FAssocLabel = nullptr;
        FLabelLit = false;
    }
}

// The template is instantiated here for each control base it is used with.
template class TBrixLabelledControl<TCustomMaskEdit>;
template class TBrixLabelledControl<TCustomComboBox>;
template class TBrixLabelledControl<TCustomListBox>;
// The data-aware controls' labels (their classes live with the data screens).
template class TBrixLabelledControl<TDBEdit>;
template class TBrixLabelledControl<TDBComboBox>;

// --- edit
// ------------------------------------------------------------------------------------------------------

TBrixActiveEdit::TBrixActiveEdit(TComponent* AOwner) : TBrixLabelledControl<TCustomMaskEdit>(AOwner) {}

void TBrixActiveEdit::Click() {
    // The keyboard runs before the base click, and only for an enabled, writable edit.
    if (TouchScreenMode && BrixTouchKeyboard && Enabled() && !ReadOnly()) DoTouchScreen();
    TBrixLabelledControl<TCustomMaskEdit>::Click();
}

void TBrixActiveEdit::DoTouchScreen() {
    const String old = Text();
    // The TColorFor object lives for the whole keyboard call.
    TColorFor green(this, BrixTouchColor);
    String value = old;
    // The keyboard gets an empty first argument, the text by reference, whether the edit masks
    // input, and the edit; accepting sends an Enter keystroke, cancelling restores the old text.
    if (BrixTouchKeyboard(String(), value, PasswordChar().unicode() != 0, this))
        Perform(WM_CHAR, VK_RETURN, 0);
    else
        SetText(old);
}

// --- combo
// -----------------------------------------------------------------------------------------------------

TBrixActiveCombo::TBrixActiveCombo(TComponent* AOwner) : TBrixLabelledControl<TCustomComboBox>(AOwner) {}

void TBrixActiveCombo::WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) {
    // In touch mode a left press opens the keyboard and the base handler is skipped, so the combo
    // gets no press of its own.
    if (Button == mbLeft && Action == maDown && TouchScreenMode && BrixTouchKeyboard && Enabled()) {
        DoTouchScreen();
        return;
    }
    TBrixLabelledControl<TCustomComboBox>::WMMouseButton(Message, Button, Action);
}

void TBrixActiveCombo::KeyDown(Word& Key, TShiftState Shift) {
    // Records whether Escape was pressed while the list was dropped down.
    FEscapePressed = Key == VK_ESCAPE && DroppedDown();
    TBrixLabelledControl<TCustomComboBox>::KeyDown(Key, Shift);
}

void TBrixActiveCombo::DoTouchScreen() {
    const String old = Text();
    TColorFor green(this, BrixTouchColor);
    String value = old;
    // A cancelled keyboard must not leave what it typed meanwhile, as with the edit.
    if (!BrixTouchKeyboard(String(), value, false, this)) SetText(old);
}

// --- list box
// --------------------------------------------------------------------------------------------------

TBrixActiveListBox::TBrixActiveListBox(TComponent* AOwner) : TBrixLabelledControl<TCustomListBox>(AOwner) {
    // List boxes make their label bold when lit and draw without a border.
    FBoldLabel = true;
    SetBorderStyle(bsNone);
}

TBrixActiveListBox::~TBrixActiveListBox() {
    // The drag-scroll timer is stopped if a drag is still running.
    StopDrag();
}

void TBrixActiveListBox::Click() {
    TBrixLabelledControl<TCustomListBox>::Click();
    // OnChange follows the base click handling.
    if (OnChange) OnChange(this);
}

int TBrixActiveListBox::RowAt(int Y) const {
    // Points outside the client area and below the last item give -1.
    if (Y < 0 || Y >= ClientHeight()) return -1;
    return ItemAtPos(TPoint(2, Y), true);
}

void TBrixActiveListBox::MoveItem(int NewIndex) {
    const int n = Count();
    // Moves only while moving is allowed, the dragged row is valid and the target is a different
    // valid row.
    if (!FAllowMove || FDragIndex < 0 || FDragIndex >= n || NewIndex < 0 || NewIndex >= n ||
        NewIndex == FDragIndex)
        return;
    const int old = FDragIndex;
    Items()->Move(old, NewIndex);
    SetItemIndex(NewIndex);
    // The dragged index follows the item, so successive moves chain: dragging row 2 across rows 3
    // and 4 moves 2 to 3, then 3 to 4.
    FDragIndex = NewIndex;
    if (OnItemMove) OnItemMove(this, old, NewIndex);
}

void TBrixActiveListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TBrixLabelledControl<TCustomListBox>::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !FAllowMove) return;
    // A drag starts only on an item; the timer then scrolls while the cursor is outside the items.
    FDragIndex = RowAt(Y);
    if (FDragIndex < 0) return;
    FDragging = true;
    SetTimer(this, DragScrollTimer, DragScrollInterval);
}

void TBrixActiveListBox::MouseMove(TShiftState Shift, int X, int Y) {
    TBrixLabelledControl<TCustomListBox>::MouseMove(Shift, X, Y);
    if (!FDragging) return;
    const int i = RowAt(Y);
    // Rows under the cursor that are not items are left to the timer.
    if (i >= 0) MoveItem(i);
}

void TBrixActiveListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Only the left button ends the drag.
    if (Button == mbLeft) StopDrag();
    TBrixLabelledControl<TCustomListBox>::MouseUp(Button, Shift, X, Y);
}

void TBrixActiveListBox::DefaultHandler(TMessage& Message) {
    // While an item is dragged the list's own selecting by the moving mouse stays out: the item moves
    // instead, and the selection with it.
    if (FDragging && Message.Msg == WM_MOUSEMOVE) return;
    TBrixLabelledControl<TCustomListBox>::DefaultHandler(Message);
}

void TBrixActiveListBox::ScrollStep() {
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    const int n = Count();
    const int current = ItemIndex();
    int target = current;
    // Above the client area one row up, below it one row down, inside but past the last item the
    // last row.
    if (p.Y < 0)
        target = current - 1;
    else if (p.Y >= ClientHeight())
        target = current + 1;
    else if (RowAt(p.Y) < 0)
        target = n - 1; // below the last item
    // WMTimer calls this only when the list has items, so the clamp range is never empty.
    target = std::clamp(target, 0, n - 1);
    if (target != current) SetItemIndex(target);
}

void TBrixActiveListBox::WMTimer(TWMTimer& Message) {
    if (Message.TimerID() == DragScrollTimer && FDragging) {
        TPoint p;
        GetCursorPos(p);
        p = ScreenToClient(p);
        // Scrolling runs only while the cursor is not over an item; the dragged item then follows
        // the new selection.
        if (RowAt(p.Y) < 0 && Count() > 0) {
            ScrollStep();
            if (ItemIndex() >= 0 && ItemIndex() != FDragIndex) MoveItem(ItemIndex());
        }
    }
    // The base handler still gets the message, including other timers.
    TBrixLabelledControl<TCustomListBox>::WMTimer(Message);
}

void TBrixActiveListBox::WMCancelMode(TMessage& Message) {
    // A cancel-mode message (e.g. lost capture) ends the drag and its timer.
    StopDrag();
    TBrixLabelledControl<TCustomListBox>::WMCancelMode(Message);
}

void TBrixActiveListBox::StopDrag() {
    if (!FDragging) return;
    FDragging = false;
    KillTimer(this, DragScrollTimer);
}

void TBrixActiveListBox::KeyDown(Word& Key, TShiftState Shift) {
    TBrixLabelledControl<TCustomListBox>::KeyDown(Key, Shift);
    // Only Shift+Up or Shift+Down moves an item, and only when moving is allowed.
    if (!FAllowMove || (Key != VK_UP && Key != VK_DOWN) || !Shift.Contains(ssShift)) return;
    const int i = ItemIndex();
    if (i >= 0) {
        FDragIndex = i;
        MoveItem(Key == VK_UP ? i - 1 : i + 1);
    }
    // The key is consumed even when the move is refused, e.g. Shift+Up on row 0 asks for row -1,
    // which MoveItem ignores.
    Key = 0;
}

// --- check box and radio buttons
// -----------------------------------------------------------------------------

TBrixGlyphButton::TBrixGlyphButton(TComponent* AOwner) : TButtonControl(AOwner) {
    // The caption is settable and double clicks arrive as their own message.
    FControlStyle = {csSetCaption, csDoubleClicks};
}

void TBrixGlyphButton::SetAlignment(TAlignment Value) {
    if (FAlignment == Value) return;
    FAlignment = Value;
    Invalidate();
}

void TBrixGlyphButton::ButtonDblClicked() {
    FPressed = true;
    SetCaptureControl(this);
}

void TBrixGlyphButton::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        // A press takes the focus and captures the mouse, so the release comes here even off the
        // control.
        if (CanFocus() && !Focused()) SetFocus();
        FPressed = true;
        SetCaptureControl(this);
        return;
    case WM_LBUTTONDBLCLK:
        if (CanFocus() && !Focused()) SetFocus();
        // A double click is handled as another press.
        ButtonDblClicked();
        return;
    case WM_LBUTTONUP:
        if (FPressed) {
            FPressed = false;
            if (GetCaptureControl() == this) SetCaptureControl(nullptr);
            // The click fires only when the release is inside the client area; releasing outside
            // cancels it.
            if (ClientRect().Contains(LParamToPoint(Message.LParam))) ButtonClicked();
        }
        return;
    case WM_KEYUP:
        // Space clicks on release, not on press.
        if (Message.WParam == VK_SPACE) ButtonClicked();
        return;
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_CHAR:
        // These are swallowed so the base control's own handling does not run.
        return;
    default:
        TButtonControl::DefaultHandler(Message);
    }
}

void TBrixGlyphButton::WMPaint(TWMPaint& Message) {
    TCanvas* c = Message.DC();
    if (!c) return;
    const TRect client = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(client);

    TBitmap* glyph = GlyphPicture();
    int gw = 0, gh = 0;
    if (HasPicture(glyph)) {
        // The strip holds GlyphCount cells side by side, so one cell is its width divided by that
        // count.
        gw = glyph->Width() / GlyphCount();
        gh = glyph->Height();
    }
    const bool right = FAlignment == taRightJustify;
    // Right alignment puts the glyph at the left edge with the caption after it; otherwise the
    // glyph sits at the right edge. Example: a 48-pixel strip of 3 cells is 16 wide; on a 97-wide
    // control it is drawn at x 81 and the caption gets 0 to 77.
    DrawPictureState(c, glyph, GlyphCount(), GlyphIndex(), right ? 0 : client.Right - gw,
                     (client.Height() - gh) / 2);

    c->SetFont(Font());
    const int th = c->TextHeight("Wg");
    const int ty = (client.Height() - th) / 2;
    const TRect text = right ? TRect(gw + GlyphSpacing, ty, client.Right, ty + th)
                             : TRect(0, ty, client.Right - gw - GlyphSpacing, ty + th);
    // Disabled text is gray, focused text red, otherwise the font's own color.
    c->Font()->SetColor(!Enabled() ? clGrayText : Focused() ? clRed : Font()->Color());
    c->Brush()->SetStyle(bsClear);
    PaintLabelText(c, Caption(), text, DT_SINGLELINE | DT_LEFT, Enabled() ? clRed : clGrayText);
}

void TBrixGlyphButton::WMGetDlgCode(TMessage& Message) {
    // The dialog manager treats the control as a button.
    Message.Result = DLGC_BUTTON;
}

void TBrixGlyphButton::CMDialogChar(TCMDialogChar& Message) {
    // An accelerator acts only if the control takes the focus.
    if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) AccelPressed();
        Message.Result = 1;
        return;
    }
    TButtonControl::CMDialogChar(Message);
}

void TBrixGlyphButton::CMEnabledChanged(TMessage& Message) {
    TButtonControl::CMEnabledChanged(Message);
    Invalidate();
}

void TBrixGlyphButton::CMFontChanged(TMessage& Message) {
    TButtonControl::CMFontChanged(Message);
    Invalidate();
}

void TBrixGlyphButton::CMColorChanged(TMessage& Message) {
    TButtonControl::CMColorChanged(Message);
    Invalidate();
}

// --- check box
// ---------------------------------------------------------------------------------------------------

TBrixCustomCheckBox::TBrixCustomCheckBox(TComponent* AOwner) : TBrixGlyphButton(AOwner) {
    // Default size and tab stop of a new check box.
    FWidth = 97;
    FHeight = 18;
    FTabStop = true;
}

void TBrixCustomCheckBox::SetState(TCheckBoxState Value) {
    if (FState == Value) return;
    FState = Value;
    Invalidate();
    // Setting the state from code fires Click unless clicks are held off.
    if (!FClicksDisabled) Click();
}

void TBrixCustomCheckBox::Toggle() {
    TCheckBoxState next = cbChecked;
    // Unchecked goes to grayed when grayed is allowed, else to checked; checked goes to unchecked;
    // grayed goes to checked.
    switch (FState) {
    case cbUnchecked:
        next = FAllowGrayed ? cbGrayed : cbChecked;
        break;
    case cbChecked:
        next = cbUnchecked;
        break;
    case cbGrayed:
        next = cbChecked;
        break;
    }
    bool allow = true;
    // OnChanging sees the current and next states and can veto the change.
    if (OnChanging) OnChanging(this, FState, next, allow);
    if (allow) SetState(next);
}

TBitmap* TBrixCustomCheckBox::GlyphPicture() const {
    return TBrixCustomImageProvider::GlifeGetImage(4);
}

int TBrixCustomCheckBox::GlyphIndex() const {
    switch (FState) {
    case cbChecked:
        return CheckCellChecked;
    case cbGrayed:
        return CheckCellGrayed;
    default:
        return CheckCellUnchecked;
    }
}

// A user toggle fires no Click; AfterChange fires only if the state really changed, so a vetoed
// toggle reports nothing.
void TBrixCustomCheckBox::ButtonClicked() {
    const TCheckBoxState before = FState;
    {
        TScopedValue<bool> quiet(FClicksDisabled, true);
        Toggle();
    }
    if (FState != before && AfterChange) AfterChange(this);
}

// --- radio button
// ------------------------------------------------------------------------------------------------

TBrixRadioButton::TBrixRadioButton(TComponent* AOwner) : TBrixGlyphButton(AOwner) {
    FWidth = 113;
    FHeight = 17;
}

void TBrixRadioButton::SetChecked(bool Value) {
    if (FChecked == Value) return;
    FChecked = Value;
    // Only the checked button is a tab stop.
    SetTabStop(Value);
    Invalidate();
    if (!Value) return;
    // Checking unchecks every other radio button on the same parent; those calls change no further
    // buttons since they are unchecking.
    if (TWinControl* p = Parent())
        for (int i = 0; i < p->ControlCount(); ++i)
            if (auto* r = dynamic_cast<TBrixRadioButton*>(p->Controls(i)); r && r != this)
                r->SetChecked(false);
}

TBitmap* TBrixRadioButton::GlyphPicture() const {
    return TBrixCustomImageProvider::GlifeGetImage(5);
}

void TBrixRadioButton::ButtonClicked() {
    SetChecked(true);
    // Click fires even when the button was already checked.
    Click();
}

// --- radio group
// ---------------------------------------------------------------------------------------------------

TBrixGroupButton::TBrixGroupButton(TBrixCustomRadioGroup* Group) : TBrixRadioButton(Group), FGroup(Group) {}

void TBrixGroupButton::ButtonClicked() {
    // A click only asks the group to select this button, and only when the group allows changes.
    if (FGroup->CanModify()) FGroup->ButtonClick(this);
}

void TBrixGroupButton::ButtonDblClicked() {
    if (FGroup->CanModify()) TBrixRadioButton::ButtonDblClicked();
}

void TBrixGroupButton::KeyDown(Word& Key, TShiftState Shift) {
    TBrixRadioButton::KeyDown(Key, Shift);
    // Keys the button did not consume go on to the group.
    if (Key) FGroup->KeyDown(Key, Shift);
}

void TBrixGroupButton::KeyPress(Char& Key) {
    TBrixRadioButton::KeyPress(Key);
    if (Key.unicode()) FGroup->KeyPress(Key);
    // Backspace and space are swallowed when the group refuses changes.
    if ((Key == QChar(u'\b') || Key == QChar(u' ')) && !FGroup->CanModify()) Key = QChar(0);
}

TBrixCustomRadioGroup::TBrixCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>()) {
    FControlStyle = {csSetCaption, csDoubleClicks};
    // Any change to the strings rebuilds the buttons.
    FItems->OnChange = [this](TStringList*) { ItemsChange(); };
}

TBrixCustomRadioGroup::~TBrixCustomRadioGroup() {
    // The strings' handler is detached first, so deleting the buttons cannot trigger a rebuild.
    FItems->OnChange = nullptr;
    for (TBrixGroupButton* b : FButtons)
        delete b;
    FButtons.clear();
}

TStrings* TBrixCustomRadioGroup::Items() const {
    return FItems.get();
}

void TBrixCustomRadioGroup::SetItems(TStrings* Value) {
    FItems->Assign(Value);
}

void TBrixCustomRadioGroup::SetColumns(int Value) {
    // The column count is kept between 1 and 16.
    Value = std::clamp(Value, 1, 16);
    if (Value == FColumns) return;
    FColumns = Value;
    ArrangeButtons();
    Invalidate();
}

void TBrixCustomRadioGroup::SetItemIndex(int Value) {
    if (ComponentState().Contains(csLoading)) {
        // While loading the raw value is kept; Loaded runs ItemsChange, which clamps it.
        FItemIndex = Value;
        return;
    }
    // Example: 3 items, a request for 7 selects 2; -1 selects none.
    Value = std::clamp(Value, -1, FItems->Count() - 1);
    if (Value == FItemIndex) return;
    if (FItemIndex >= 0 && FItemIndex < ButtonCount())
        FButtons[static_cast<std::size_t>(FItemIndex)]->SetChecked(false);
    FItemIndex = Value;
    if (Value >= 0 && Value < ButtonCount()) FButtons[static_cast<std::size_t>(Value)]->SetChecked(true);
    // AfterChange fires for every real change, from code or from a click.
    if (AfterChange) AfterChange(this);
}

bool TBrixCustomRadioGroup::CanModify() {
    bool result = true;
    // OnModify may set the result to false to refuse changes.
    if (OnModify) OnModify(this, result);
    return result;
}

void TBrixCustomRadioGroup::Loaded() {
    TCustomGroupBox::Loaded();
    ItemsChange();
}

void TBrixCustomRadioGroup::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    // Only the background is filled; no frame or caption is drawn.
    c->FillRect(ClientRect());
}

void TBrixCustomRadioGroup::Resize() {
    TCustomGroupBox::Resize();
    ArrangeButtons();
}

void TBrixCustomRadioGroup::CMFontChanged(TMessage& Message) {
    TCustomGroupBox::CMFontChanged(Message);
    ArrangeButtons();
}

void TBrixCustomRadioGroup::CMEnabledChanged(TMessage& Message) {
    TCustomGroupBox::CMEnabledChanged(Message);
    for (TBrixGroupButton* b : FButtons)
        b->SetEnabled(Enabled());
}

void TBrixCustomRadioGroup::ArrangeButtons() {
    const int n = ButtonCount();
    // No buttons, no rows: nothing to divide the height by.
    if (n == 0) return;
    // Buttons fill columns top to bottom. Example: 5 buttons in 2 columns give 3 per column;
    // button 4 sits in column 1, row 1.
    const int perColumn = (n + FColumns - 1) / FColumns;
    const int w = Width() / FColumns;
    const int h = Height() / perColumn;
    for (int i = 0; i < n; ++i)
        FButtons[static_cast<std::size_t>(i)]->SetBounds((i / perColumn) * w, (i % perColumn) * h, w, h);
}

void TBrixCustomRadioGroup::ButtonClick(TBrixGroupButton* Button) {
    // The selected index is the button's position among the group's buttons; a foreign button is
    // ignored.
    const auto it = std::find(FButtons.begin(), FButtons.end(), Button);
    if (it == FButtons.end()) return;
    SetItemIndex(static_cast<int>(it - FButtons.begin()));
    Click();
}

void TBrixCustomRadioGroup::ItemsChange() {
    // During loading the rebuild is left to Loaded.
    if (ComponentState().Contains(csLoading)) return;
    const int n = FItems->Count();
    // The selection is clamped to the new count before buttons are made or dropped.
    FItemIndex = std::clamp(FItemIndex, -1, n - 1);
    SetButtonCount(n);
    UpdateButtons();
    ArrangeButtons();
    Invalidate();
}

void TBrixCustomRadioGroup::SetButtonCount(int Value) {
    // New buttons are parented to the group and take its enabled state.
    while (ButtonCount() < Value) {
        auto* b = new TBrixGroupButton(this);
        b->SetParent(this);
        b->SetEnabled(Enabled());
        FButtons.push_back(b);
    }
    // Surplus buttons are deleted from the end.
    while (ButtonCount() > Value) {
        delete FButtons.back();
        FButtons.pop_back();
    }
}

void TBrixCustomRadioGroup::UpdateButtons() {
    for (int i = 0; i < ButtonCount(); ++i) {
        TBrixGroupButton* b = FButtons[static_cast<std::size_t>(i)];
        b->SetCaption(FItems->Strings(i));
        // Checking a button also unchecks its siblings through SetChecked.
        b->SetChecked(i == FItemIndex);
    }
}

// --- registration
// --------------------------------------------------------------------------------------------

namespace {
template <class T> void LabelProps(TClassRegistration<T>& R) {
    // The casts pick the accessor overloads of the labelled controls.
    R.RefProp("AssocLabel", static_cast<TCustomLabel* (T::*)() const>(&T::AssocLabel),
              static_cast<void (T::*)(TCustomLabel*)>(&T::SetAssocLabel))
        .ColorProp("LabelColor", static_cast<TColor (T::*)() const>(&T::LabelColor),
                   static_cast<void (T::*)(TColor)>(&T::SetLabelColor));
}

// Registers each control class and its published properties and events under the class name.
const bool Registered = [] {
    auto edit = RegisterClassInfo<TBrixActiveEdit, TCustomMaskEdit>("TBrixActiveEdit");
    LabelProps(edit);
    auto combo = RegisterClassInfo<TBrixActiveCombo, TCustomComboBox>("TBrixActiveCombo");
    LabelProps(combo);
    auto list = RegisterClassInfo<TBrixActiveListBox, TCustomListBox>("TBrixActiveListBox");
    LabelProps(list);
    list.Prop("AllowMove", &TBrixActiveListBox::AllowMove, &TBrixActiveListBox::SetAllowMove)
        .EventProp("OnChange", &TBrixActiveListBox::OnChange)
        .EventProp("OnItemMove", &TBrixActiveListBox::OnItemMove);
    RegisterClassInfo<TBrixGlyphButton, TButtonControl>("TBrixGlyphButton")
        .Prop("Alignment", &TBrixGlyphButton::Alignment, &TBrixGlyphButton::SetAlignment);
    RegisterClassInfo<TBrixCustomCheckBox, TBrixGlyphButton>("TBrixCustomCheckBox")
        .Prop("State", &TBrixCustomCheckBox::State, &TBrixCustomCheckBox::SetState)
        .Prop("Checked", &TBrixCustomCheckBox::GetChecked, &TBrixCustomCheckBox::SetChecked)
        .Prop("AllowGrayed", &TBrixCustomCheckBox::AllowGrayed, &TBrixCustomCheckBox::SetAllowGrayed)
        .EventProp("OnChanging", &TBrixCustomCheckBox::OnChanging)
        .EventProp("AfterChange", &TBrixCustomCheckBox::AfterChange);
    RegisterClassInfo<TBrixActiveCheckBox, TBrixCustomCheckBox>("TBrixActiveCheckBox");
    RegisterClassInfo<TBrixRadioButton, TBrixGlyphButton>("TBrixRadioButton")
        .Prop("Checked", &TBrixRadioButton::GetChecked, &TBrixRadioButton::SetChecked);
    RegisterClassInfo<TBrixGroupButton, TBrixRadioButton>("TBrixGroupButton");
    RegisterClassInfo<TBrixCustomRadioGroup, TCustomGroupBox>("TBrixCustomRadioGroup")
        .StringsProp("Items", &TBrixCustomRadioGroup::Items)
        .Prop("Columns", &TBrixCustomRadioGroup::Columns, &TBrixCustomRadioGroup::SetColumns)
        .Prop("ItemIndex", &TBrixCustomRadioGroup::ItemIndex, &TBrixCustomRadioGroup::SetItemIndex)
        .EventProp("OnModify", &TBrixCustomRadioGroup::OnModify)
        .EventProp("AfterChange", &TBrixCustomRadioGroup::AfterChange);
    RegisterClassInfo<TBrixRadioGroup, TBrixCustomRadioGroup>("TBrixRadioGroup");
    return true;
}();
} // namespace
