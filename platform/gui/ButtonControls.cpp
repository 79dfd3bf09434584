// Push buttons, check boxes and radio buttons.
#include "platform/gui/StdCtrls.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

using namespace brx::gui;

namespace {

// Paints the check box glyph into box: a sunken edge, then a face filled with clWindow, or
// clBtnFace when grayed or disabled. An unchecked box stops there. Checked and grayed both draw
// the same tick; only its colour differs (clWindowText, or clBtnShadow when grayed or disabled).
void DrawCheckGlyph(TCanvas* c, TRect box, TCheckBoxState state, bool enabled) {
    TRect r = box;
    DrawSunkenEdge(c, r);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(state == cbGrayed || !enabled ? clBtnFace : clWindow);
    c->FillRect(r);
    if (state == cbUnchecked) return;
    c->Pen()->SetColor(state == cbGrayed || !enabled ? clBtnShadow : clWindowText);
    c->Pen()->SetWidth(1);
    // The tick is three one-pixel polylines stacked one pixel apart. Each runs two pixels
    // down-right from (x, y + 2 + i), then five up-right. A one-pixel LineTo leaves out its end
    // point, so each stroke stops a pixel short of the coordinates named.
    int x = r.Left + 1, y = r.Top + 3;
    for (int i = 0; i < 3; ++i) {
        c->MoveTo(x, y + 2 + i);
        c->LineTo(x + 2, y + 4 + i);
        c->LineTo(x + 7, y - 1 + i);
    }
}

// Draws the radio circle with a one-pixel clBtnShadow outline over clWindow (clBtnFace when
// disabled). A checked button adds a filled dot inset by 4 on each side, so in the 13-pixel box
// from PaintCheckCaption the dot's box is 5 pixels across.
void DrawRadioGlyph(TCanvas* c, TRect box, bool checked, bool enabled) {
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsSolid);
    c->Pen()->SetColor(clBtnShadow);
    c->Brush()->SetColor(enabled ? clWindow : clBtnFace);
    c->Ellipse(box);
    if (checked) {
        TRect dot = box;
        InflateRect(dot, -4, -4);
        c->Pen()->SetColor(enabled ? clWindowText : clBtnShadow);
        c->Brush()->SetColor(enabled ? clWindowText : clBtnShadow);
        c->Ellipse(dot);
    }
}

// The caption of a check box or radio button beside its 13-pixel glyph; answers the text's rectangle.
TRect PaintCheckCaption(TWinControl* ctl, TCanvas* c, TAlignment alignment, TRect& glyph) {
    // The glyph is centred vertically: in a 17-pixel-high control, gy is (17 - 13) / 2 = 2. With
    // taRightJustify the glyph sits at the left and the text starts at 17 (13 for the glyph plus 4
    // of gap). Otherwise the glyph is flush right and the text ends 17 pixels before the right
    // edge.
    TRect client = ctl->ClientRect();
    int gy = (client.Height() - 13) / 2;
    TRect text;
    if (alignment == taRightJustify) {
        glyph = Bounds(0, gy, 13, 13);
        text = TRect(17, 0, client.Right, client.Bottom);
    } else {
        glyph = Bounds(client.Right - 13, gy, 13, 13);
        text = TRect(0, 0, client.Right - 17, client.Bottom);
    }
    c->SetFont(ctl->Font());
    c->Brush()->SetStyle(bsClear);
    // The caption is aligned against the glyph: left when the glyph is on the left, right when it
    // is on the right.
    unsigned flags = DT_SINGLELINE | DT_VCENTER | (alignment == taRightJustify ? DT_LEFT : DT_RIGHT);
    if (ctl->Enabled())
        c->DrawText(ctl->Caption(), text, flags);
    else
        DrawEmbossed(c, ctl->Caption(), text, flags);
    // DT_CALCRECT only measures: it keeps Left and Top and sets Right and Bottom from the text's
    // size. The box is therefore re-centred as DT_VCENTER placed the text, and right-aligned text
    // is moved to end at text.Right. For a 40-pixel caption with text.Right at 80, measured runs
    // 0..40 and moves by 40 to 40..80.
    TRect measured = text;
    c->DrawText(ctl->Caption(), measured, flags | DT_CALCRECT);
    int h = measured.Height();
    measured.Top = (client.Height() - h) / 2;
    measured.Bottom = measured.Top + h;
    if (alignment != taRightJustify) OffsetRect(measured, text.Right - measured.Right, 0);
    return measured;
}

// A check box or radio button: the caption, the glyph (DrawGlyph paints it into its box) and, when focused,
// the focus rectangle around the caption.
template <class F> void PaintCheckControl(TWinControl* ctl, TCanvas* c, TAlignment alignment, F DrawGlyph) {
    // PaintCheckCaption fills glyph as an out-parameter, so the caption must be painted before
    // DrawGlyph is called.
    TRect glyph;
    TRect text = PaintCheckCaption(ctl, c, alignment, glyph);
    DrawGlyph(glyph);
    // The focus rectangle surrounds the measured caption, one pixel out on each side. A control
    // with an empty caption shows no focus rectangle at all.
    if (ctl->Focused() && !ctl->Caption().isEmpty()) {
        InflateRect(text, 1, 1);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(ctl->Color());
        c->DrawFocusRect(text);
    }
}

} // namespace

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {}

// Entering and leaving both repaint, since the painting of every control here depends on
// Focused().
void TButtonControl::CMEnter(TMessage& Message) {
    Invalidate();
    TWinControl::CMEnter(Message);
}

void TButtonControl::CMExit(TMessage& Message) {
    Invalidate();
    TWinControl::CMExit(Message);
}

// A new caption changes the painted text and the measured focus rectangle, so the whole control is
// repainted. The message is not passed on to TWinControl.
void TButtonControl::CMTextChanged(TMessage&) {
    Invalidate();
}

// A new push button defaults to 75 by 25 pixels, in the tab order, painted in clBtnFace. The brush
// takes that colour too because the button does not take its parent's colour.
TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
    FControlStyle = {csSetCaption, csDoubleClicks};
    FWidth = 75;
    FHeight = 25;
    FTabStop = true;
    FColor = clBtnFace;
    FParentColor = false;
    FBrush->SetColor(FColor);
}

// With a parent form, the new Default is not applied directly. The form performs CM_FOCUSCHANGED
// for its active control, the message CMFocusChanged answers by recomputing FActive from FDefault.
// Without a form there is no focus to consult, so FActive and the default look follow v at once.
void TButton::SetDefault(bool v) {
    FDefault = v;
    if (TCustomForm* f = GetParentForm(this))
        f->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(f->ActiveControl()));
    else {
        FActive = v;
        SetButtonStyle(v);
    }
}

void TButton::SetOwnerDraw(bool v) {
    if (FOwnerDraw == v) return;
    FOwnerDraw = v;
    Invalidate();
}

// The form's modal result is set before the base Click runs. A button outside any form only
// clicks.
void TButton::Click() {
    if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(FModalResult);
    TButtonControl::Click();
}

// FDefaultStyle drives the painted default look (the extra frame and ODS_DEFAULT). Repainting only
// on a change keeps repeated focus messages from causing paints.
void TButton::SetButtonStyle(bool ADefault) {
    if (ADefault == FDefaultStyle) return;
    FDefaultStyle = ADefault;
    Invalidate();
}

// If the mouse capture is taken away during a mouse press, the button stops looking pressed and no
// click can follow. A space-bar press does not depend on capture and is left alone.
void TButton::WndProc(TMessage& Message) {
    if (Message.Msg == WM_CAPTURECHANGED && FPressed && !FSpaceDown) {
        FPressed = false;
        Invalidate();
    }
    TButtonControl::WndProc(Message);
}

// Runs the push button's own press logic: FPressed means armed, FMouseInside whether the pointer
// is over the armed button, and FSpaceDown that the keyboard holds the press. A click is raised
// only as CN_COMMAND with BN_CLICKED, which CNCommand turns into Click, so the mouse, the space
// bar and BM_CLICK all end in the same place.
void TButton::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (CanFocus() && !Focused()) SetFocus();
        FPressed = true;
        FMouseInside = true;
        // Capturing the mouse keeps WM_MOUSEMOVE and WM_LBUTTONUP arriving after the pointer
        // leaves the button, so the release is always seen.
        SetCaptureControl(this);
        Invalidate();
        return;
    }
    // While a mouse press is held, crossing the edge toggles the pressed look. Moves that stay on
    // one side cause no repaint.
    case WM_MOUSEMOVE:
        if (FPressed && !FSpaceDown) {
            bool in = ClientRect().Contains(LParamToPoint(Message.LParam));
            if (in != FMouseInside) {
                FMouseInside = in;
                Invalidate();
            }
        }
        return;
    case WM_LBUTTONUP:
        // A release outside the button disarms it without a click. The capture is released only if
        // it is still this button's, so a capture some other control took is kept.
        if (FPressed && !FSpaceDown) {
            bool in = ClientRect().Contains(LParamToPoint(Message.LParam));
            FPressed = false;
            FMouseInside = false;
            if (GetCaptureControl() == this) SetCaptureControl(nullptr);
            Invalidate();
            if (in)
                Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                        reinterpret_cast<LPARAM>(static_cast<TWinControl*>(this)));
        }
        return;
    case WM_KEYDOWN:
        // The !FSpaceDown test ignores the key's auto-repeat. While the space bar holds the press,
        // the mouse branches above do nothing.
        if (Message.WParam == VK_SPACE && !FSpaceDown) {
            FSpaceDown = true;
            FPressed = true;
            FMouseInside = true;
            Invalidate();
        }
        return;
    case WM_KEYUP:
        if (Message.WParam == VK_SPACE && FSpaceDown) {
            FSpaceDown = false;
            FPressed = false;
            Invalidate();
            Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                    reinterpret_cast<LPARAM>(static_cast<TWinControl*>(this)));
        }
        return;
    // Losing focus with the space bar down cancels the press without a click.
    case WM_KILLFOCUS:
        if (FSpaceDown) {
            FSpaceDown = false;
            FPressed = false;
            Invalidate();
        }
        return;
    case BM_CLICK:
        Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                reinterpret_cast<LPARAM>(static_cast<TWinControl*>(this)));
        return;
    case BM_GETSTATE:
        // Answers BST_PUSHED while Pressed() holds, ORed with 8 while focused.
        Message.Result = (Pressed() ? BST_PUSHED : 0) | (Focused() ? 8 : 0);
        return;
    default:
        TButtonControl::DefaultHandler(Message);
    }
}

// With FOwnerDraw the button paints nothing itself. It fills a TDrawItemStruct with the whole
// client rectangle and its state flags, then performs CN_DRAWITEM with it.
void TButton::WMPaint(TWMPaint& Message) {
    TCanvas* c = Message.DC();
    if (!c) return;
    TRect r = ClientRect();
    if (FOwnerDraw) {
        TDrawItemStruct dis;
        dis.CtlType = ODT_BUTTON;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (Pressed() ? ODS_SELECTED : 0) | (Focused() ? ODS_FOCUS : 0) |
                        (!Enabled() ? ODS_DISABLED : 0) | (FDefaultStyle ? ODS_DEFAULT : 0);
        dis.hwndItem = this;
        dis.hDC = c;
        dis.rcItem = r;
        Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // A default or focused button gets a one-pixel clWindowFrame frame. Its face shrinks by one
    // pixel on each side to sit inside that frame.
    bool framed = FDefaultStyle || Focused();
    TRect face = r;
    if (framed) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(clWindowFrame);
        c->FrameRect(face);
        InflateRect(face, -1, -1);
    }
    // DrawButtonFace answers the caption rectangle, already moved one pixel right and down while
    // pressed, so the text moves with the sunken face.
    TRect inner = DrawButtonFace(c, face, 1, bsNew, false, Pressed(), framed);
    c->SetFont(Font());
    c->Brush()->SetStyle(bsClear);
    TRect tr = inner;
    unsigned flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (Enabled())
        c->DrawText(Caption(), tr, flags);
    else
        DrawEmbossed(c, Caption(), tr, flags);
    // The focus rectangle lies 4 pixels inside the face: a framed 75 by 25 button has face (1, 1,
    // 74, 24) and focus rectangle (5, 5, 70, 20).
    if (Focused()) {
        TRect fr = face;
        InflateRect(fr, -4, -4);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->DrawFocusRect(fr);
    }
}

void TButton::WMGetDlgCode(TMessage& Message) {
    // A button whose FActive is set reports itself as the default push button; any other reports
    // itself as an ordinary push button.
    Message.Result = DLGC_BUTTON | (FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void TButton::CNCommand(TWMCommand& Message) {
    if (Message.NotifyCode() == BN_CLICKED) Click();
}

// Enter clicks the button currently active as default, and Escape clicks the button with FCancel
// set. Either works only with an empty shift state and only if the button can take focus. Result 1
// marks the key as handled; anything else goes on to the base handler.
void TButton::CMDialogKey(TCMDialogKey& Message) {
    Word code = Message.CharCode();
    if (((code == VK_RETURN && FActive) || (code == VK_ESCAPE && FCancel)) &&
        KeyDataToShiftState(Message.KeyData()).Empty() && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
    }
    TButtonControl::CMDialogKey(Message);
}

void TButton::CMDialogChar(TCMDialogChar& Message) {
    // The accelerator is the character marked with & in the caption. It clicks without moving
    // focus.
    if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
    }
    TButtonControl::CMDialogChar(Message);
}

// LParam carries the control that now has focus. Focusing any button makes that button alone
// active; focusing anything else gives the role back to the button with FDefault. Example: with an
// OK button marked Default and a Cancel button, focus on Cancel makes Cancel active and OK not,
// and focus in an edit makes OK active again.
void TButton::CMFocusChanged(TMessage& Message) {
    auto* sender = reinterpret_cast<TWinControl*>(Message.LParam);
    if (dynamic_cast<TButton*>(sender))
        FActive = sender == this;
    else
        FActive = FDefault;
    SetButtonStyle(FActive);
    TButtonControl::CMFocusChanged(Message);
}

// --- check box ---
TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
    // A new check box defaults to 97 by 17 pixels, in the tab order.
    FControlStyle = {csSetCaption, csDoubleClicks};
    FWidth = 97;
    FHeight = 17;
    FTabStop = true;
}

// Each real change of state fires Click unless FClicksDisabled is set, including changes made from
// code. Setting the current state again does nothing.
void TCustomCheckBox::SetState(TCheckBoxState v) {
    if (FState == v) return;
    FState = v;
    Invalidate();
    if (!FClicksDisabled) Click();
}

void TCustomCheckBox::SetAlignment(TAlignment v) {
    if (FAlignment == v) return;
    FAlignment = v;
    Invalidate();
}

// Cycles unchecked, grayed, checked when AllowGrayed is set; otherwise it cycles only unchecked
// and checked. A box grayed from code goes to checked next.
void TCustomCheckBox::Toggle() {
    switch (FState) {
    case cbUnchecked:
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

namespace {
// Press, release inside and the space bar, as the window system's check boxes and radio buttons take them.
template <class F> bool ButtonLikeInput(TButtonControl* b, TMessage& m, bool& pressed, F activate) {
    // Handles the mouse and space-bar messages of a check box or radio button, answering true for
    // those it consumes so the caller skips the base handler. Unlike TButton, a press paints
    // nothing. Mouse moves and key downs are swallowed, and a space key-up activates on its own.
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (b->CanFocus() && !b->Focused()) b->SetFocus();
        pressed = true;
        SetCaptureControl(b);
        return true;
    case WM_LBUTTONUP:
        if (pressed) {
            pressed = false;
            if (GetCaptureControl() == b) SetCaptureControl(nullptr);
            // Releasing outside the control cancels the press without activating.
            if (b->ClientRect().Contains(LParamToPoint(m.LParam))) activate();
        }
        return true;
    case WM_KEYUP:
        if (m.WParam == VK_SPACE) activate();
        return true;
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
        return true;
    default:
        return false;
    }
}
} // namespace

void TCustomCheckBox::DefaultHandler(TMessage& Message) {
    if (!ButtonLikeInput(this, Message, FMousePressed, [this] { Toggle(); }))
        TButtonControl::DefaultHandler(Message);
}

void TCustomCheckBox::WMPaint(TWMPaint& Message) {
    TCanvas* c = Message.DC();
    if (!c) return;
    PaintCheckControl(this, c, FAlignment, [&](TRect glyph) { DrawCheckGlyph(c, glyph, FState, Enabled()); });
}

void TCustomCheckBox::WMGetDlgCode(TMessage& Message) {
    Message.Result = DLGC_BUTTON;
}

// SetFocus may be refused, so the box toggles only if it really took focus. The character counts
// as handled either way.
void TCustomCheckBox::CMDialogChar(TCMDialogChar& Message) {
    if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) Toggle();
        Message.Result = 1;
        return;
    }
    TButtonControl::CMDialogChar(Message);
}

// --- radio button ---
TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
    // No tab stop is set here: SetChecked gives it to the checked button only.
    FControlStyle = {csSetCaption, csDoubleClicks};
    FWidth = 113;
    FHeight = 17;
}

void TRadioButton::SetAlignment(TAlignment v) {
    if (FAlignment == v) return;
    FAlignment = v;
    Invalidate();
}

// Only the checked button is a tab stop. Checking unchecks every other checked TRadioButton with
// the same parent, each with its FClicksDisabled set to true during that call. Unchecking returns
// before the sibling loop and fires no Click, which also ends the recursion.
void TRadioButton::SetChecked(bool v) {
    if (FChecked == v) return;
    FChecked = v;
    SetTabStop(v);
    Invalidate();
    if (!v) return;
    if (TWinControl* p = Parent())
        for (int i = 0; i < p->ControlCount(); ++i)
            if (auto* r = dynamic_cast<TRadioButton*>(p->Controls(i)); r && r != this && r->FChecked) {
                TScopedValue<bool> quiet(r->FClicksDisabled, true);
                r->SetChecked(false);
            }
    if (!FClicksDisabled) Click();
}

void TRadioButton::DefaultHandler(TMessage& Message) {
    // A double click only calls DblClick. It bypasses ButtonLikeInput, so the second click neither
    // arms the button nor takes the capture.
    if (Message.Msg == WM_LBUTTONDBLCLK) {
        DblClick();
        return;
    }
    if (!ButtonLikeInput(this, Message, FMousePressed, [this] { SetChecked(true); }))
        TButtonControl::DefaultHandler(Message);
}

void TRadioButton::WMPaint(TWMPaint& Message) {
    TCanvas* c = Message.DC();
    if (!c) return;
    PaintCheckControl(this, c, FAlignment,
                      [&](TRect glyph) { DrawRadioGlyph(c, glyph, FChecked, Enabled()); });
}

void TRadioButton::WMGetDlgCode(TMessage& Message) {
    Message.Result = DLGC_BUTTON | DLGC_RADIOBUTTON;
}

void TRadioButton::CMDialogChar(TCMDialogChar& Message) {
    if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        SetFocus();
        // The button is checked only if focus really moved to it.
        if (Focused()) SetChecked(true);
        Message.Result = 1;
        return;
    }
    TButtonControl::CMDialogChar(Message);
}

namespace {
// Runs once during static initialization. It registers the names of TCheckBoxState and, for each
// class, its published properties with getter and setter; each class is listed with its base
// class.
const bool registered = [] {
    RegisterEnum<TCheckBoxState>(
        {{"cbUnchecked", cbUnchecked}, {"cbChecked", cbChecked}, {"cbGrayed", cbGrayed}});
    RegisterClassInfo<TButtonControl, TWinControl>("TButtonControl");
    RegisterClassInfo<TButton, TButtonControl>("TButton")
        .Prop("Default", &TButton::Default, &TButton::SetDefault)
        .Prop("Cancel", &TButton::Cancel, &TButton::SetCancel)
        .Prop("ModalResult", &TButton::ModalResult, &TButton::SetModalResult);
    RegisterClassInfo<TCustomCheckBox, TButtonControl>("TCustomCheckBox")
        .Prop("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState)
        .Prop("Checked", &TCustomCheckBox::GetChecked, &TCustomCheckBox::SetChecked)
        .Prop("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed)
        .Prop("Alignment", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment);
    RegisterClassInfo<TCheckBox, TCustomCheckBox>("TCheckBox");
    RegisterClassInfo<TRadioButton, TButtonControl>("TRadioButton")
        .Prop("Checked", &TRadioButton::GetChecked, &TRadioButton::SetChecked)
        .Prop("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment);
    return true;
}();
} // namespace
