/*
 * Standard controls over two models. Labels and group boxes are painted on their own canvas.
 * Buttons, check boxes and radio buttons paint themselves and take input as window-system messages
 * in DefaultHandler. The edit, list box and combo box wrap toolkit widgets and turn EM_, LB_, CB_
 * and clipboard messages into calls on those widgets. Widget signals come back as Change, Click
 * and Select. Any change the program makes blocks signals, so only the user's actions report. Item
 * lists go through IItemWidget adaptors, and a registration block at the end publishes each
 * class's properties.
 */
#include "platform/gui/StdCtrls.h"
#include "platform/os/ScopeGuard.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/ItemStrings.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/StringList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

using namespace brx::gui;

// The toolkit's editors lay their text out as they are made, in the application's font. Before the first
// one is made the application takes the class library's default font (the one the original's controls
// start in), so that first layout is already in the font an editor usually keeps and no other font is
// loaded for it; by then the font database has been loaded beside the GUI.
void brx::gui::UseDefaultFontForEditors() {
    // The application font is replaced only when it differs, so later editors leave it alone.
    QFont font = TFont().ToQFont();
    if (QApplication::font() != font) QApplication::setFont(font);
}

namespace {

// Text in the disabled look: a light copy one pixel down-right under the shadow-coloured one.
void DrawEmbossed(TCanvas* c, const String& text, TRect r, unsigned flags) {
    TRect r2 = r;
    OffsetRect(r2, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    c->DrawText(text, r2, flags);
    c->Font()->SetColor(clBtnShadow);
    c->DrawText(text, r, flags);
}

// The frame and the check mark. The box is filled with the button face when grayed or disabled.
// The mark is three parallel strokes, one pixel apart. Each goes down 2 pixels from (x, y+2+i) to
// (x+2, y+4+i), then up 5 to (x+7, y-1+i).
void DrawCheckGlyph(TCanvas* c, TRect box, TCheckBoxState state, bool enabled) {
    TRect r = box;
    Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
    Frame3D(c, r, cl3DDkShadow, cl3DLight, 1);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(state == cbGrayed || !enabled ? clBtnFace : clWindow);
    c->FillRect(r);
    if (state == cbUnchecked) return;
    c->Pen()->SetColor(state == cbGrayed || !enabled ? clBtnShadow : clWindowText);
    c->Pen()->SetWidth(1);
    int x = r.Left + 1, y = r.Top + 3;
    for (int i = 0; i < 3; ++i) {
        c->MoveTo(x, y + 2 + i);
        c->LineTo(x + 2, y + 4 + i);
        c->LineTo(x + 7, y - 1 + i);
    }
}

void DrawRadioGlyph(TCanvas* c, TRect box, bool checked, bool enabled) {
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsSolid);
    c->Pen()->SetColor(clBtnShadow);
    c->Brush()->SetColor(enabled ? clWindow : clBtnFace);
    c->Ellipse(box);
    if (checked) {
        TRect dot = box;
        // In a 13-pixel box the inset of 4 on each side leaves a 5-pixel dot.
        InflateRect(dot, -4, -4);
        c->Pen()->SetColor(enabled ? clWindowText : clBtnShadow);
        c->Brush()->SetColor(enabled ? clWindowText : clBtnShadow);
        c->Ellipse(dot);
    }
}

// The caption of a check box or radio button beside its 13-pixel glyph; answers the text's rectangle.
TRect PaintCheckCaption(TWinControl* ctl, TCanvas* c, TAlignment alignment, TRect& glyph) {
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
    unsigned flags = DT_SINGLELINE | DT_VCENTER | (alignment == taRightJustify ? DT_LEFT : DT_RIGHT);
    if (ctl->Enabled())
        c->DrawText(ctl->Caption(), text, flags);
    else
        DrawEmbossed(c, ctl->Caption(), text, flags);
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
    // The caption is drawn before the glyph. The focus rectangle is left out when there is no
    // caption to surround.
    TRect glyph;
    TRect text = PaintCheckCaption(ctl, c, alignment, glyph);
    DrawGlyph(glyph);
    if (ctl->Focused() && !ctl->Caption().isEmpty()) {
        InflateRect(text, 1, 1);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(ctl->Color());
        c->DrawFocusRect(text);
    }
}

} // namespace

// ====================================================================================================
// TCustomLabel
// ====================================================================================================
TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    // These styles are added to the base's styles rather than replacing them.
    FControlStyle += TControlStyle{csOpaque, csReplicatable};
    FWidth = 65;
    FHeight = 17;
}

void TCustomLabel::SetAlignment(TAlignment v) {
    if (FAlignment == v) return;
    FAlignment = v;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout v) {
    if (FLayout == v) return;
    FLayout = v;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool v) {
    if (FAutoSize == v) return;
    FAutoSize = v;
    AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool v) {
    if (FWordWrap == v) return;
    FWordWrap = v;
    AdjustBounds();
    Invalidate();
}

// Clearing csOpaque when transparent tells the framework that whatever is behind the label shows
// through.
void TCustomLabel::SetTransparent(bool v) {
    if (FTransparent == v) return;
    FTransparent = v;
    if (v)
        FControlStyle.Exclude(csOpaque);
    else
        FControlStyle.Include(csOpaque);
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool v) {
    if (FShowAccelChar == v) return;
    FShowAccelChar = v;
    AdjustBounds();
    Invalidate();
}

// The free notification moves from the old control to the new one. Notification can then clear
// FFocusControl when that control is destroyed, so the label never holds a freed pointer.
void TCustomLabel::SetFocusControl(TWinControl* v) {
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = v;
    if (v) v->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// AdjustBounds does nothing while loading, so the size is computed once, after the properties are
// all in.
void TCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TCustomLabel::DoDrawText(TRect& Rect, unsigned Flags) {
    String text = GetLabelText();
    // When measuring, empty text or a lone "&" (which shows nothing when it is taken as an
    // accelerator) is measured as a space. An auto-sized label therefore keeps one line's height.
    if ((Flags & DT_CALCRECT) && (text.isEmpty() || (FShowAccelChar && text == "&"))) text += " ";
    // With ShowAccelChar off, "&" is drawn literally rather than underlining the next character.
    if (!FShowAccelChar) Flags |= DT_NOPREFIX;
    TCanvas* c = Canvas();
    c->SetFont(Font());
    // Only real drawing uses the embossed look. Measuring goes through DrawText in either state.
    if (!Enabled() && !(Flags & DT_CALCRECT)) {
        DrawEmbossed(c, text, Rect, Flags);
        return;
    }
    c->DrawText(text, Rect, Flags);
}

void TCustomLabel::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    if (!FTransparent) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(r);
    }
    c->Brush()->SetStyle(bsClear);
    unsigned flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0);
    if (FAlignment == taRightJustify)
        flags |= DT_RIGHT;
    else if (FAlignment == taCenter)
        flags |= DT_CENTER;
    // For tlCenter or tlBottom the text is measured first and the rectangle moved down. With
    // Height 30 and a measured bottom of 14, tlCenter moves it 8 pixels and tlBottom moves it 16.
    if (FLayout != tlTop) {
        TRect calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        OffsetRect(r, 0, FLayout == tlBottom ? Height() - calc.Bottom : (Height() - calc.Bottom) / 2);
    }
    DoDrawText(r, flags);
}

// The text is measured from the client rectangle, so word wrap breaks at the current width. The
// measured right and bottom become the new width and height. A right-justified label keeps its
// right edge: Left 10, Width 100 and a measured width of 40 give a new Left of 70.
void TCustomLabel::AdjustBounds() {
    if (ComponentState().Contains(csLoading) || !FAutoSize) return;
    TRect r = ClientRect();
    DoDrawText(r, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
    int x = Left();
    if (FAlignment == taRightJustify) x += Width() - r.Right;
    SetBounds(x, Top(), r.Right, r.Bottom);
}

void TCustomLabel::CMTextChanged(TMessage&) {
    Invalidate();
    AdjustBounds();
}

void TCustomLabel::CMFontChanged(TMessage& Message) {
    TGraphicControl::CMFontChanged(Message);
    AdjustBounds();
}

// The label's accelerator moves focus to FocusControl. Result 1 marks the key as taken, so it is
// not offered to other controls.
void TCustomLabel::CMDialogChar(TCMDialogChar& Message) {
    if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Message.CharCode(), Caption()) &&
        FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
    }
}

// ====================================================================================================
// buttons
// ====================================================================================================
TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {}

// Repainted on entering and leaving so the focus rectangle appears and goes away.
void TButtonControl::CMEnter(TMessage& Message) {
    Invalidate();
    TWinControl::CMEnter(Message);
}

void TButtonControl::CMExit(TMessage& Message) {
    Invalidate();
    TWinControl::CMExit(Message);
}

void TButtonControl::CMTextChanged(TMessage&) {
    Invalidate();
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
    FControlStyle = {csSetCaption, csDoubleClicks};
    FWidth = 75;
    FHeight = 25;
    FTabStop = true;
    FColor = clBtnFace;
    FParentColor = false;
    FBrush->SetColor(FColor);
}

// With a parent form, the form re-sends CM_FOCUSCHANGED for its active control, so every button
// recomputes FActive from the new Default. Without a form the button applies the value to itself.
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

void TButton::Click() {
    // The button's ModalResult goes to the parent form before OnClick runs.
    if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(FModalResult);
    TButtonControl::Click();
}

void TButton::SetButtonStyle(bool ADefault) {
    if (ADefault == FDefaultStyle) return;
    FDefaultStyle = ADefault;
    Invalidate();
}

void TButton::WndProc(TMessage& Message) {
    // Losing the mouse capture while the mouse holds the button drops the pressed look. A press
    // made with the space bar is kept.
    if (Message.Msg == WM_CAPTURECHANGED && FPressed && !FSpaceDown) {
        FPressed = false;
        Invalidate();
    }
    TButtonControl::WndProc(Message);
}

// Push-button behaviour in the window system's manner. Every route to a click (mouse, space bar,
// BM_CLICK) sends CN_COMMAND with BN_CLICKED, and CNCommand calls Click. The mouse is ignored
// while the space bar holds the button down.
void TButton::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Focus is taken on the press, and capture keeps the moves and the release coming even
        // outside the button.
        if (CanFocus() && !Focused()) SetFocus();
        FPressed = true;
        FMouseInside = true;
        SetCaptureControl(this);
        Invalidate();
        return;
    }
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
        if (FPressed && !FSpaceDown) {
            bool in = ClientRect().Contains(LParamToPoint(Message.LParam));
            FPressed = false;
            FMouseInside = false;
            if (GetCaptureControl() == this) SetCaptureControl(nullptr);
            Invalidate();
            // The click happens only when the release is inside. The pressed state and capture
            // were already cleared above.
            if (in)
                Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                        reinterpret_cast<LPARAM>(static_cast<TWinControl*>(this)));
        }
        return;
    case WM_KEYDOWN:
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
    // Losing focus while space is held cancels the press without a click.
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
        Message.Result = (Pressed() ? BST_PUSHED : 0) | (Focused() ? 8 : 0);
        return;
    default:
        TButtonControl::DefaultHandler(Message);
    }
}

void TButton::WMPaint(TWMPaint& Message) {
    TCanvas* c = Message.DC();
    if (!c) return;
    TRect r = ClientRect();
    // An owner-drawn button reports its pressed, focused, disabled and default states in the
    // draw-item record and sends CN_DRAWITEM, so the owner paints the whole button.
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
    // A default or focused button gets a one-pixel window-frame border, and the face is drawn one
    // pixel inside it.
    bool framed = FDefaultStyle || Focused();
    TRect face = r;
    if (framed) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(clWindowFrame);
        c->FrameRect(face);
        InflateRect(face, -1, -1);
    }
    TRect inner = DrawButtonFace(c, face, 1, bsNew, false, Pressed(), framed);
    c->SetFont(Font());
    c->Brush()->SetStyle(bsClear);
    TRect tr = inner;
    unsigned flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (Enabled())
        c->DrawText(Caption(), tr, flags);
    else
        DrawEmbossed(c, Caption(), tr, flags);
    if (Focused()) {
        // The focus rectangle sits 4 pixels inside the face.
        TRect fr = face;
        InflateRect(fr, -4, -4);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->DrawFocusRect(fr);
    }
}

void TButton::WMGetDlgCode(TMessage& Message) {
    // FActive, which CMFocusChanged sets, chooses between the default and plain push-button codes.
    Message.Result = DLGC_BUTTON | (FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void TButton::CNCommand(TWMCommand& Message) {
    if (Message.NotifyCode() == BN_CLICKED) Click();
}

void TButton::CMDialogKey(TCMDialogKey& Message) {
    Word code = Message.CharCode();
    // Enter clicks the active (default-styled) button and Escape clicks a Cancel button. Neither
    // works with Shift, Ctrl or Alt held, or on a button that cannot take focus.
    if (((code == VK_RETURN && FActive) || (code == VK_ESCAPE && FCancel)) &&
        KeyDataToShiftState(Message.KeyData()).Empty() && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
    }
    TButtonControl::CMDialogKey(Message);
}

void TButton::CMDialogChar(TCMDialogChar& Message) {
    if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
    }
    TButtonControl::CMDialogChar(Message);
}

// Focus moving to any button makes that button the active one and every other button not active.
// Focus moving to a control that is not a button gives the style back to the Default button. So
// while OK is focused, Enter presses OK even when another button is the default.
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
    FControlStyle = {csSetCaption, csDoubleClicks};
    FWidth = 97;
    FHeight = 17;
    FTabStop = true;
}

// Every change of state fires Click, including changes the program makes, unless FClicksDisabled
// is set.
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

// Cycles unchecked, grayed (only when AllowGrayed is set), checked, then unchecked again.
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

void TCustomCheckBox::CMDialogChar(TCMDialogChar& Message) {
    if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        SetFocus();
        // The toggle happens only if focus actually arrived, so a control that refuses focus does
        // not change.
        if (Focused()) Toggle();
        Message.Result = 1;
        return;
    }
    TButtonControl::CMDialogChar(Message);
}

// --- radio button ---
TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
    FControlStyle = {csSetCaption, csDoubleClicks};
    FWidth = 113;
    FHeight = 17;
}

void TRadioButton::SetAlignment(TAlignment v) {
    if (FAlignment == v) return;
    FAlignment = v;
    Invalidate();
}

// The tab stop follows the check, so tabbing lands on the checked button of a group. Siblings of
// the same parent are unchecked with FClicksDisabled held on for the call, so only this button
// fires Click. Unchecking returns before Click, so it never reports.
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
    // A double click reports as DblClick and does not go through the check again.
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
        if (Focused()) SetChecked(true);
        Message.Result = 1;
        return;
    }
    TButtonControl::CMDialogChar(Message);
}

// ====================================================================================================
// TCustomEdit
// ====================================================================================================
struct TEditAccess {
    // With a forced case, text typed in the other case is rewritten in place and the cursor is
    // kept. setText emits textChanged again, and that second call finds nothing to change and
    // reports. For example, typing "a" into an upper-case editor sets "A", which then reports
    // Change once.
    static void Changed(TCustomEdit* e) {
        Guarded(e, [&] {
            if (e->FCharCase != ecNormal && e->FLine) {
                QString t = e->FLine->text();
                QString want = e->FCharCase == ecUpperCase ? t.toUpper() : t.toLower();
                if (want != t) {
                    int pos = e->FLine->cursorPosition();
                    e->FLine->setText(want);
                    e->FLine->setCursorPosition(pos);
                    return; // the second change reports
                }
            }
            e->Change();
        });
    }
};

TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner, false) {}

TCustomEdit::TCustomEdit(TComponent* AOwner, bool MultiLine) : TWinControl(AOwner) {
    FControlStyle = {csClickEvents, csSetCaption, csDoubleClicks};
    FWidth = 121;
    FHeight = 21;
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
    FBrush->SetColor(FColor);
    // The multi-line form makes no line widget. FLine stays null, and every member falls back to
    // FText and FModified or does nothing.
    if (!MultiLine) {
        UseDefaultFontForEditors();
        FLine = new QLineEdit;
        QObject::connect(FLine, &QLineEdit::textChanged, SignalContext(),
                         [this] { TEditAccess::Changed(this); });
        SetInnerWidget(FLine);
        ApplyEditorSettings();
        TMessage m;
        TWinControl::CMFontChanged(m);
        TWinControl::CMColorChanged(m);
    }
}

TCustomEdit::~TCustomEdit() {
    ForgetWidgets();
}

void TCustomEdit::ApplyEditorSettings() {
    if (!FLine) return;
    // A MaxLength of 0 or less means 32767.
    FLine->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    FLine->setReadOnly(FReadOnly);
    // Any non-zero PasswordChar masks the text, using the widget's own mask character.
    FLine->setEchoMode(FPasswordChar.unicode() ? QLineEdit::Password : QLineEdit::Normal);
    FLine->setFrame(FBorderStyle != bsNone);
}

void TCustomEdit::SetMaxLength(int v) {
    FMaxLength = v;
    ApplyEditorSettings();
}

void TCustomEdit::SetReadOnly(bool v) {
    FReadOnly = v;
    ApplyEditorSettings();
}

void TCustomEdit::SetPasswordChar(Char v) {
    FPasswordChar = v;
    ApplyEditorSettings();
}

void TCustomEdit::SetCharCase(TEditCharCase v) {
    // Existing text is converted when the case is set to upper or lower. ecNormal leaves the text
    // as it is.
    FCharCase = v;
    if (v == ecUpperCase)
        SetText(Text().toUpper());
    else if (v == ecLowerCase)
        SetText(Text().toLower());
}

void TCustomEdit::SetBorderStyle(TBorderStyle v) {
    FBorderStyle = v;
    ApplyEditorSettings();
}

bool TCustomEdit::Modified() const {
    return FLine ? FLine->isModified() : FModified;
}

void TCustomEdit::SetModified(bool v) {
    FModified = v;
    if (FLine) FLine->setModified(v);
}

String TCustomEdit::GetText() const {
    return FLine ? FLine->text() : FText;
}

// FText keeps the value as given, while the widget gets it in the forced case. setText is not
// blocked, so this reports through Change.
void TCustomEdit::SetTextBuf(const String& Value) {
    FText = Value;
    if (FLine) {
        String v = Value;
        if (FCharCase == ecUpperCase)
            v = v.toUpper();
        else if (FCharCase == ecLowerCase)
            v = v.toLower();
        FLine->setText(v);
    }
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

int TCustomEdit::EditorSelStart() const {
    if (!FLine) return 0;
    // Without a selection the start is the cursor position.
    return FLine->hasSelectedText() ? FLine->selectionStart() : FLine->cursorPosition();
}

int TCustomEdit::EditorSelLength() const {
    return FLine ? static_cast<int>(FLine->selectedText().size()) : 0;
}

void TCustomEdit::EditorSetSel(int Start, int Length) {
    if (!FLine) return;
    // Both values are clamped to the text. With "hello" (n = 5), Start 7 becomes 5 and Length 3
    // becomes 0, leaving the cursor at the end. Start 2 with Length 10 selects 3 characters.
    int n = static_cast<int>(FLine->text().size());
    Start = std::clamp(Start, 0, n);
    Length = std::clamp(Length, 0, n - Start);
    if (Length == 0) {
        FLine->deselect();
        FLine->setCursorPosition(Start);
    } else {
        FLine->setSelection(Start, Length);
    }
}

String TCustomEdit::EditorSelText() const {
    return FLine ? FLine->selectedText() : String();
}

void TCustomEdit::EditorReplaceSel(const String& S) {
    if (FLine) FLine->insert(S);
}

int TCustomEdit::EditorCharFromPos(TPoint P) const {
    return FLine ? FLine->cursorPositionAt(QPoint(P.X, P.Y)) : 0;
}

int TCustomEdit::SelStart() const {
    return EditorSelStart();
}
void TCustomEdit::SetSelStart(int v) {
    EditorSetSel(v, 0);
}
int TCustomEdit::SelLength() const {
    return EditorSelLength();
}
void TCustomEdit::SetSelLength(int v) {
    // The start is kept and only the length changes.
    EditorSetSel(EditorSelStart(), v);
}
String TCustomEdit::SelText() const {
    return EditorSelText();
}
void TCustomEdit::SetSelText(const String& v) {
    EditorReplaceSel(v);
}
void TCustomEdit::SelectAll() {
    EditorSetSel(0, static_cast<int>(Text().size()));
}
void TCustomEdit::ClearSelection() {
    EditorReplaceSel(String());
}
void TCustomEdit::CopyToClipboard() {
    // The clipboard operations go out as messages, so DefaultHandler and any handler in a derived
    // class carry them out.
    Perform(WM_COPY, 0, 0);
}
void TCustomEdit::CutToClipboard() {
    Perform(WM_CUT, 0, 0);
}
void TCustomEdit::PasteFromClipboard() {
    Perform(WM_PASTE, 0, 0);
}
void TCustomEdit::Undo() {
    Perform(WM_UNDO, 0, 0);
}
bool TCustomEdit::CanUndo() const {
    return FLine ? FLine->isUndoAvailable() : false;
}

namespace {
// The clipboard message an editor's key stands for, as the window system's editors have them: Ctrl+V,
// Ctrl+X, Ctrl+C and Ctrl+Z as typed characters; Shift+Insert, Ctrl+Insert and Shift+Delete as keys.
Cardinal ClipboardMessageFor(const TMessage& M) {
    if (M.Msg == WM_CHAR) {
        switch (M.WParam) {
        case 0x16:
            return WM_PASTE;
        case 0x18:
            return WM_CUT;
        case 0x03:
            return WM_COPY;
        case 0x1A:
            return WM_UNDO;
        default:
            return 0;
        }
    }
    if (M.Msg != WM_KEYDOWN) return 0;
    // A key with both Shift and Ctrl held matches none of these three. Ctrl+Shift+Insert is caught
    // by the desktop paste check below.
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    if (M.WParam == VK_INSERT && shift && !ctrl) return WM_PASTE;
    if (M.WParam == VK_INSERT && ctrl && !shift) return WM_COPY;
    if (M.WParam == VK_DELETE && shift && !ctrl) return WM_CUT;
    // The desktop's own paste keys (a Paste key, Ctrl+Shift+Insert) too: the editor never pastes by itself.
    const TEventContext* c = CurrentContext();
    // Only a key press that produces no text is taken, so a key that types a character is never
    // turned into a paste.
    if (c && c->Origin == WM_KEYDOWN && !c->HasText && c->Event && c->Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(c->Event)->matches(QKeySequence::Paste))
        return WM_PASTE;
    return 0;
}

// The text a paste gives: the clipboard's, or (Selection) the desktop's selection; a one-line editor takes
// it up to its first line break.
String PasteText(bool Selection, bool OneLine) {
    QClipboard* cb = QGuiApplication::clipboard();
    // A request for the selection on a platform without one gives empty text.
    if (Selection && !cb->supportsSelection()) return String();
    String t = cb->text(Selection ? QClipboard::Selection : QClipboard::Clipboard);
    // For a one-line editor, "ab\r\ncd" gives "ab".
    if (OneLine)
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t[i] == QChar('\r') || t[i] == QChar('\n')) {
                t.truncate(i);
                break;
            }
    return t;
}
} // namespace

void TCustomEdit::PasteText(bool Selection) {
    // A read-only editor ignores pastes. A line editor (FLine set) takes only the first line.
    if (FReadOnly) return;
    const String t = ::PasteText(Selection, FLine != nullptr);
    // Nothing to paste leaves the editor untouched (the toolkit's own paste of nothing is not safe).
    if (!t.isEmpty()) EditorReplaceSel(t);
}

namespace {
// A static inside the function, made on first use. When it holds a script, ShowEditMenu asks the
// script instead of showing the menu.
TEditMenuScript& EditMenuScript() {
    static TEditMenuScript script;
    return script;
}
} // namespace

void SetEditMenuForTests(TEditMenuScript Script) {
    EditMenuScript() = std::move(Script);
}

// The window system's edit menu; each entry is the control's own message.
void TCustomEdit::ShowEditMenu(TPoint ScreenPos) {
    QMenu menu;
    const bool selected = EditorSelLength() > 0, editable = !FReadOnly;
    const auto add = [&menu](const char* Caption, bool Enabled, Cardinal Msg, LPARAM LParam = 0) {
        QAction* a = menu.addAction(QString::fromLatin1(Caption));
        a->setEnabled(Enabled);
        a->setData(QVariant::fromValue(QPair<uint, qlonglong>(Msg, LParam)));
    };
    add("&Undo", editable && Perform(EM_CANUNDO, 0, 0) != 0, WM_UNDO);
    menu.addSeparator();
    add("Cu&t", editable && selected && FPasswordChar.unicode() == 0, WM_CUT);
    add("&Copy", selected && FPasswordChar.unicode() == 0, WM_COPY);
    add("&Paste", editable && !::PasteText(false, false).isEmpty(), WM_PASTE);
    add("&Delete", editable && selected, WM_CLEAR);
    menu.addSeparator();
    add("Select &All", !GetText().isEmpty(), EM_SETSEL, -1);
    QPointer<QWidget> alive(TGuiAccess::Widget(this));
    QAction* chosen = nullptr;
    if (EditMenuScript()) {
        std::vector<std::pair<String, bool>> entries;
        for (QAction* a : menu.actions())
            if (!a->isSeparator()) entries.emplace_back(a->text(), a->isEnabled());
        // The script sees the entries without separators and answers an index among them. In that
        // list Undo is 0, Cut 1, Copy 2, Paste 3, Delete 4 and Select All 5. A disabled pick, or
        // an index out of range, chooses nothing.
        int pick = EditMenuScript()(entries);
        for (QAction* a : menu.actions())
            if (!a->isSeparator() && pick-- == 0) chosen = a->isEnabled() ? a : nullptr;
    } else {
        chosen = menu.exec(QPoint(ScreenPos.X, ScreenPos.Y));
    }
    if (!chosen || !alive) return;
    const auto m = chosen->data().value<QPair<uint, qlonglong>>();
    Perform(m.first, 0, static_cast<LPARAM>(m.second));
}

void TCustomEdit::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CHAR:
    case WM_KEYDOWN:
        // Clipboard keys are turned into their messages, so a key and a menu entry run the same
        // code.
        if (Cardinal m = ClipboardMessageFor(Message)) {
            Perform(m, 0, 0);
            return;
        }
        TWinControl::DefaultHandler(Message);
        return;
    case WM_MBUTTONDOWN:
    // The middle button's press is swallowed. Only its release acts.
    case WM_MBUTTONDBLCLK:
        return;
    case WM_MBUTTONUP:
        // The desktop's middle-button paste of the selection, at the point clicked.
        EditorSetSel(EditorCharFromPos(LParamToPoint(Message.LParam)), 0);
        Perform(WM_PASTE, 1, 0);
        return;
    case EM_SETSEL: {
        // A negative start drops the selection and keeps the start. A negative end means the end
        // of the text. A reversed pair is swapped, so (5, 2) selects 2..5, a length of 3.
        int s = static_cast<int>(static_cast<std::intptr_t>(Message.WParam));
        int e = static_cast<int>(Message.LParam);
        int n = static_cast<int>(Text().size());
        if (s < 0) {
            EditorSetSel(EditorSelStart(), 0);
            return;
        }
        if (e < 0) e = n;
        if (e < s) std::swap(s, e);
        EditorSetSel(s, e - s);
        return;
    }
    case EM_GETSEL: {
        int s = EditorSelStart();
        // The selection start goes in the low word and its end in the high word.
        Message.Result = MAKELONG(s, s + EditorSelLength());
        return;
    }
    case EM_REPLACESEL:
        // LParam points to the String to insert. A null pointer does nothing.
        if (Message.LParam) EditorReplaceSel(*reinterpret_cast<const String*>(Message.LParam));
        return;
    case EM_LIMITTEXT:
        SetMaxLength(static_cast<int>(Message.WParam));
        return;
    case EM_SETREADONLY:
        SetReadOnly(Message.WParam != 0);
        Message.Result = 1;
        return;
    case EM_GETMODIFY:
        Message.Result = Modified() ? 1 : 0;
        return;
    case EM_SETMODIFY:
        SetModified(Message.WParam != 0);
        return;
    case EM_CANUNDO:
        Message.Result = CanUndo() ? 1 : 0;
        return;
    case EM_CHARFROMPOS:
        Message.Result = MAKELONG(EditorCharFromPos(LParamToPoint(Message.LParam)), 0);
        return;
    case WM_CUT:
        if (FLine) FLine->cut();
        return;
    case WM_COPY:
        if (FLine) FLine->copy();
        return;
    case WM_PASTE:
        PasteText(Message.WParam == 1);
        return;
    case WM_CLEAR:
        EditorReplaceSel(String());
        return;
    case WM_UNDO:
    case EM_UNDO:
        if (FLine) FLine->undo();
        return;
    case WM_CONTEXTMENU:
        // The built-in menu appears only when nothing has handled the message yet and the control
        // has no popup menu of its own.
        if (Message.Result == 0 && !GetPopupMenu()) {
            ShowEditMenu(LParamToPoint(Message.LParam));
            Message.Result = 1;
            return;
        }
        TWinControl::DefaultHandler(Message);
        return;
    default:
        TWinControl::DefaultHandler(Message);
    }
}

void TCustomEdit::WMGetDlgCode(TMessage& Message) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
}

void TCustomEdit::CMEnter(TMessage& Message) {
    // AutoSelect is skipped when focus comes with the left button held down, so a click places the
    // cursor rather than selecting everything.
    if (FAutoSelect && !FControlState.Contains(csLButtonDown)) SelectAll();
    TWinControl::CMEnter(Message);
}

// ====================================================================================================
// TCustomListBox
// ====================================================================================================
class TListDelegate : public QStyledItemDelegate {
public:
    // Owner-drawn styles paint each row into an image through the list box's canvas. The origin is
    // shifted by the row's ItemRect, so DrawItem works in control coordinates while the drawing
    // lands at the image's corner. For example, a rect starting at (2, 36) gets origin (-2, -36),
    // and its corner draws at (0, 0). Standard styles use the toolkit's painting.
    TListDelegate(TCustomListBox* box) : QStyledItemDelegate(nullptr), Box(box) {}
    TCustomListBox* Box;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (Box->FStyle != lbOwnerDrawFixed && Box->FStyle != lbOwnerDrawVariable) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QRect qr = option.rect;
        if (qr.isEmpty()) return;
        QImage img(qr.size(), QImage::Format_RGB32);
        img.fill(ToQColor(Box->Color()));
        TRect r = Box->ItemRect(index.row());
        TOwnerDrawState state;
        if (option.state & QStyle::State_Selected) state.Include(odSelected);
        if (option.state & QStyle::State_HasFocus) state.Include(odFocused);
        if (!Box->Enabled()) state.Include(odDisabled);
        TControlCanvas* c = Box->FCanvas.get();
        c->BeginPaint(&img);
        c->SetOrigin(TPoint(-r.Left, -r.Top));
        Guarded(Box, [&] { Box->DrawItem(index.row(), r, state); });
        c->EndPaint();
        painter->drawImage(qr.topLeft(), img);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // A positive ItemHeight overrides the height the style would give every row.
        if (Box->FItemHeight > 0) s.setHeight(Box->FItemHeight);
        return s;
    }
};

namespace {
// A list box's items in its list widget; changing them never reports a click.
class TListWidgetItems : public IItemWidget {
public:
    explicit TListWidgetItems(QListWidget* List) : L(List) {}
    int Count() const override { return L->count(); }
    String Text(int Index) const override { return L->item(Index)->text(); }
    void InsertText(int Index, const String& S) override {
        QSignalBlocker block(L);
        L->insertItem(Index, S);
    }
    void Remove(int Index) override {
        QSignalBlocker block(L);
        // The selected item gone, nothing is selected (the toolkit's list would select its neighbour).
        const bool selected = L->currentRow() == Index;
        delete L->takeItem(Index);
        if (selected) {
            L->setCurrentRow(-1);
            L->clearSelection();
        }
    }
    void RemoveAll() override {
        QSignalBlocker block(L);
        L->clear();
    }
    TObject* Data(int Index) const override {
        // Each item keeps its object pointer as an integer under UserRole.
        return reinterpret_cast<TObject*>(L->item(Index)->data(Qt::UserRole).value<quintptr>());
    }
    void SetData(int Index, TObject* Obj) override {
        L->item(Index)->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(Obj)));
    }
    void SetUpdates(bool Enabled) override { L->setUpdatesEnabled(Enabled); }

private:
    QListWidget* L;
};
} // namespace

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TItemStrings>(this, ListBoxItemMessages)),
      FCanvas(std::make_unique<TControlCanvas>()) {
    FControlStyle = {csSetCaption, csDoubleClicks};
    FWidth = 121;
    FHeight = 97;
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
    FBrush->SetColor(FColor);
    FCanvas->SetControl(this);
    UseDefaultFontForEditors();
    FList = new QListWidget;
    FItemWidget = std::make_unique<TListWidgetItems>(FList);
    FList->setItemDelegate(new TListDelegate(this));
    // The delegate is given to the list as its parent, so it is freed with the list.
    FList->itemDelegate()->setParent(FList);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setUniformItemSizes(true);
    QObject::connect(FList, &QListWidget::currentRowChanged, SignalContext(), [this](int) { RowChanged(); });
    SetInnerWidget(FList);
    TMessage m;
    TWinControl::CMFontChanged(m);
    TWinControl::CMColorChanged(m);
}

TCustomListBox::~TCustomListBox() {
    ForgetWidgets();
}

void TCustomListBox::SetItems(TStrings* v) {
    FItems->Assign(v);
}

void TCustomListBox::RowChanged() {
    // A change of the selected item by the user reports as a click.
    Guarded(this, [&] { Click(); });
}

int TCustomListBox::Count() const {
    return FList->count();
}

int TCustomListBox::ItemIndex() const {
    return FList->currentRow();
}

void TCustomListBox::SetItemIndex(int v) {
    // Any index outside 0..Count()-1 means no selection. Signals are blocked, so setting the index
    // does not click.
    if (v < -1 || v >= Count()) v = -1;
    QSignalBlocker block(FList);
    FList->setCurrentRow(v);
    if (v < 0) FList->clearSelection();
}

void TCustomListBox::SetMultiSelect(bool v) {
    FMultiSelect = v;
    FList->setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TCustomListBox::Selected(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(QString("List index out of bounds (%1)").arg(Index));
    QListWidgetItem* it = FList->item(Index);
    return it && it->isSelected();
}

void TCustomListBox::SetSelected(int Index, bool v) {
    if (Index < 0 || Index >= Count()) throw EListError(QString("List index out of bounds (%1)").arg(Index));
    QSignalBlocker block(FList);
    // In single selection, selecting an item makes it current. Deselecting clears the selection
    // only when the item is the current one.
    if (!FMultiSelect) {
        if (v)
            FList->setCurrentRow(Index);
        else if (FList->currentRow() == Index)
            FList->clearSelection();
        return;
    }
    if (QListWidgetItem* it = FList->item(Index)) it->setSelected(v);
}

int TCustomListBox::SelCount() const {
    // -1 tells the caller that the list is not multi-select.
    return FMultiSelect ? static_cast<int>(FList->selectedItems().size()) : -1;
}

void TCustomListBox::SetSorted(bool v) {
    // Switching sorting on sorts the present items once. Switching it off leaves their order
    // alone.
    if (v && !FSorted) SortItems(*FItemWidget);
    FSorted = v;
}

int TCustomListBox::TopIndex() const {
    // The index of the row under point (1, 1), or 0 when no row is there, as in an empty list.
    QListWidgetItem* it = FList->itemAt(QPoint(1, 1));
    return it ? FList->row(it) : 0;
}

void TCustomListBox::SetTopIndex(int v) {
    if (v < 0 || v >= FList->count()) return;
    FList->scrollToItem(FList->item(v), QAbstractItemView::PositionAtTop);
}

void TCustomListBox::SetStyle(TListBoxStyle v) {
    FStyle = v;
    FList->viewport()->update();
}

int TCustomListBox::ItemHeight() const {
    if (FItemHeight > 0) return FItemHeight;
    // Without an explicit height, the first row's hint is used, or the font's line height for an
    // empty list.
    int h = FList->count() > 0 ? FList->sizeHintForRow(0) : -1;
    return h > 0 ? h : FList->fontMetrics().height();
}

void TCustomListBox::SetItemHeight(int v) {
    FItemHeight = v;
    FList->doItemsLayout();
}

void TCustomListBox::SetBorderStyle(TBorderStyle v) {
    FBorderStyle = v;
    FList->setFrameShape(v == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
    // Pos is in the list widget's coordinates and is mapped into its viewport. A miss gives -1
    // when Existing is set, otherwise Count(), one past the last item.
    QPoint vp = FList->viewport()->mapFrom(FList, QPoint(Pos.X, Pos.Y));
    QListWidgetItem* it = FList->itemAt(vp);
    if (it) return FList->row(it);
    if (Existing) return -1;
    return Count();
}

TRect TCustomListBox::ItemRect(int Index) const {
    QListWidgetItem* it = FList->item(Index);
    if (!it) return TRect();
    QRect r = FList->visualItemRect(it);
    // Mapped back from the viewport, so ItemRect and ItemAtPos use the same coordinates. An index
    // with no item gives an empty rectangle.
    QPoint tl = FList->viewport()->mapTo(FList, r.topLeft());
    return Bounds(tl.x(), tl.y(), r.width(), r.height());
}

void TCustomListBox::Clear() {
    FItems->Clear();
}

void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    // An OnDrawItem handler replaces the default drawing of the row completely.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    TCanvas* c = FCanvas.get();
    c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : Color());
    c->FillRect(Rect);
    c->SetFont(Font());
    if (State.Contains(odSelected)) c->Font()->SetColor(clHighlightText);
    if (Index >= 0 && Index < Count()) c->TextOut(Rect.Left + 2, Rect.Top, FItemWidget->Text(Index));
}

void TCustomListBox::WMGetDlgCode(TMessage& Message) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void TCustomListBox::DefaultHandler(TMessage& Message) {
    // Item messages are handled first, then the selection and scrolling messages.
    if (HandleItemMessage(ListBoxItemMessages, Message, *FItemWidget, FSorted)) return;
    switch (Message.Msg) {
    case LB_GETCURSEL:
        Message.Result = ItemIndex();
        return;
    case LB_SETCURSEL:
        SetItemIndex(static_cast<int>(static_cast<std::intptr_t>(Message.WParam)));
        Message.Result = ItemIndex();
        return;
    case LB_GETTOPINDEX:
        Message.Result = TopIndex();
        return;
    case LB_SETTOPINDEX:
        SetTopIndex(static_cast<int>(Message.WParam));
        return;
    case LB_ITEMFROMPOINT: {
        int i = ItemAtPos(LParamToPoint(Message.LParam), true);
        // The high word is 1 when the point is on no item, and the low word then holds Count().
        Message.Result = i < 0 ? MAKELONG(Count(), 1) : MAKELONG(i, 0);
        return;
    }
    default:
        TWinControl::DefaultHandler(Message);
    }
}

// ====================================================================================================
// TCustomComboBox
// ====================================================================================================
class TQtComboBox : public QComboBox {
public:
    // DropDown runs before the list opens, so its handler can still fill the items. CloseUp runs
    // after the list closes. A null Box reports neither.
    explicit TQtComboBox(TCustomComboBox* box) : Box(box) {}
    TCustomComboBox* Box;
    void showPopup() override {
        if (Box) Guarded(Box, [&] { Box->DropDown(); });
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (Box) Guarded(Box, [&] { Box->CloseUp(); });
    }
};

namespace {
// A combo box's items in its widget. As the window system's combo boxes do, a change of the items leaves
// the edit text and the selected item alone (the toolkit's combo would select the first item added to an
// empty list, and move the selection off a deleted item).
class TComboItems : public IItemWidget {
public:
    explicit TComboItems(QComboBox* Combo) : C(Combo) {}
    int Count() const override { return C->count(); }
    String Text(int Index) const override { return C->itemText(Index); }
    void InsertText(int Index, const String& S) override {
        // For example, with current index 2, inserting at 1 keeps index 3 and inserting at 3 keeps
        // 2. For an empty list the index stays -1, so the first item added is not selected.
        TKeep keep(C, C->count() == 0 ? -1 : C->currentIndex() + (Index <= C->currentIndex() ? 1 : 0));
        C->insertItem(Index, S);
    }
    void Remove(int Index) override {
        const int current = C->currentIndex();
        // Removing the current item leaves no selection. Removing an item before it moves the
        // index down by one.
        TKeep keep(C, current == Index ? -1 : current - (Index < current ? 1 : 0));
        C->removeItem(Index);
    }
    void RemoveAll() override {
        QSignalBlocker block(C);
        C->clear();
    }
    TObject* Data(int Index) const override {
        return reinterpret_cast<TObject*>(C->itemData(Index).value<quintptr>());
    }
    void SetData(int Index, TObject* Obj) override {
        C->setItemData(Index, QVariant::fromValue(reinterpret_cast<quintptr>(Obj)));
    }
    void SetUpdates(bool Enabled) override { C->setUpdatesEnabled(Enabled); }

private:
    // The selection (by its index after the change) and the edit text as they were, quietly.
    struct TKeep {
        QComboBox* C;
        int Index;
        String Text;
        QSignalBlocker Block;
        // The destructor body runs before the Block member is destroyed. The selection and then
        // the edit text are therefore put back while signals are still blocked, and nothing
        // reports.
        TKeep(QComboBox* Combo, int After)
            : C(Combo), Index(After), Text(Combo->currentText()), Block(Combo) {}
        ~TKeep() {
            if (C->currentIndex() != Index) C->setCurrentIndex(Index);
            if (C->isEditable() && C->currentText() != Text) C->setEditText(Text);
        }
    };
    QComboBox* C;
};
} // namespace

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TItemStrings>(this, ComboBoxItemMessages)) {
    FControlStyle = {csSetCaption, csDoubleClicks, csFixedHeight};
    FWidth = 145;
    FHeight = 21;
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
    FBrush->SetColor(FColor);
    UseDefaultFontForEditors();
    auto* combo = new TQtComboBox(this);
    FCombo = combo;
    // The combo starts editable, with no automatic insert of typed text into the list.
    FCombo->setEditable(true);
    FCombo->setInsertPolicy(QComboBox::NoInsert);
    FCombo->setMaxVisibleItems(FDropDownCount);
    FItemWidget = std::make_unique<TComboItems>(FCombo);
    // activated is the user's pick from the list. It reports Click, then Select.
    QObject::connect(FCombo, QOverload<int>::of(&QComboBox::activated), SignalContext(), [this](int) {
        Guarded(this, [&] {
            Click();
            Select();
        });
    });
    Rewire();
    SetInnerWidget(FCombo);
    TMessage m;
    TWinControl::CMFontChanged(m);
    TWinControl::CMColorChanged(m);
}

TCustomComboBox::~TCustomComboBox() {
    ForgetWidgets();
    // Its drop-down closes as it goes, and tells nobody.
    static_cast<TQtComboBox*>(FCombo)->Box = nullptr;
    FCombo->hidePopup();
}

// The line edit is remade when the style changes; its signals and input filter follow it.
void TCustomComboBox::Rewire() {
    // textEdited comes only from typing, not from setText, so the case rewrite here does not
    // trigger a second Change. The length limit follows the same rule as the edit: 0 or less means
    // 32767.
    if (QLineEdit* le = FCombo->lineEdit()) {
        le->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
        QObject::connect(le, &QLineEdit::textEdited, SignalContext(), [this](const QString&) {
            Guarded(this, [&] {
                if (FCharCase != ecNormal) {
                    QLineEdit* l = FCombo->lineEdit();
                    QString t = l->text();
                    QString want = FCharCase == ecUpperCase ? t.toUpper() : t.toLower();
                    if (want != t) {
                        int pos = l->cursorPosition();
                        l->setText(want);
                        l->setCursorPosition(pos);
                    }
                }
                Change();
            });
        });
    }
}

void TCustomComboBox::SetItems(TStrings* v) {
    FItems->Assign(v);
}

int TCustomComboBox::ItemIndex() const {
    int i = FCombo->currentIndex();
    // In an editable combo, text that differs from the current item counts as no selection. Item
    // "Red" with text "Re" gives -1.
    if (FCombo->isEditable() && i >= 0 && FCombo->itemText(i) != FCombo->currentText()) return -1;
    return i;
}

void TCustomComboBox::SetItemIndex(int v) {
    if (v < -1 || v >= FCombo->count()) v = -1;
    QSignalBlocker block(FCombo);
    FCombo->setCurrentIndex(v);
    // Clearing the selection of an editable combo also empties its text.
    if (v < 0 && FCombo->isEditable()) FCombo->setEditText(String());
}

void TCustomComboBox::SetStyle(TComboBoxStyle v) {
    if (FStyle == v) return;
    FStyle = v;
    String text = GetText();
    // csDropDown and csSimple are editable, and the other styles are list-only. The text is saved
    // before the switch and put back only when the new style is editable.
    bool editable = v == csDropDown || v == csSimple;
    FCombo->setEditable(editable);
    if (editable) {
        FCombo->setInsertPolicy(QComboBox::NoInsert);
        Rewire();
        SetInnerWidget(FCombo);
        FCombo->setEditText(text);
    }
}

void TCustomComboBox::SetDropDownCount(int v) {
    FDropDownCount = v;
    // The widget shows at least one row. FDropDownCount keeps the value given.
    FCombo->setMaxVisibleItems(std::max(1, v));
}

void TCustomComboBox::SetSorted(bool v) {
    if (v && !FSorted) SortItems(*FItemWidget);
    FSorted = v;
}

void TCustomComboBox::SetMaxLength(int v) {
    FMaxLength = v;
    if (QLineEdit* le = FCombo->lineEdit()) le->setMaxLength(v > 0 ? v : 32767);
}

void TCustomComboBox::SetCharCase(TEditCharCase v) {
    // The case is only stored. It applies to text typed from now on, through Rewire's handler.
    FCharCase = v;
}

bool TCustomComboBox::DroppedDown() const {
    return FCombo->view() && FCombo->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool v) {
    if (v == DroppedDown()) return;
    if (v)
        FCombo->showPopup();
    else
        FCombo->hidePopup();
}

int TCustomComboBox::SelStart() const {
    QLineEdit* le = FCombo->lineEdit();
    if (!le) return 0;
    return le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
}

void TCustomComboBox::SetSelStart(int v) {
    if (QLineEdit* le = FCombo->lineEdit()) {
        le->deselect();
        le->setCursorPosition(v);
    }
}

int TCustomComboBox::SelLength() const {
    QLineEdit* le = FCombo->lineEdit();
    return le ? static_cast<int>(le->selectedText().size()) : 0;
}

void TCustomComboBox::SetSelLength(int v) {
    if (QLineEdit* le = FCombo->lineEdit()) le->setSelection(SelStart(), v);
}

void TCustomComboBox::SelectAll() {
    if (QLineEdit* le = FCombo->lineEdit()) le->selectAll();
}

void TCustomComboBox::Clear() {
    FItems->Clear();
    SetText(String());
}

String TCustomComboBox::GetText() const {
    return FCombo ? FCombo->currentText() : FText;
}

void TCustomComboBox::SetTextBuf(const String& Value) {
    FText = Value;
    QSignalBlocker block(FCombo);
    if (FCombo->isEditable()) {
        FCombo->setEditText(Value);
    } else {
        // A list-only combo selects the first item matching the text without regard to case. Text
        // that matches no item leaves the selection as it was.
        int i = FCombo->findText(Value, Qt::MatchFixedString);
        if (i >= 0) FCombo->setCurrentIndex(i);
    }
}

void TCustomComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
    // With no OnSelect handler, a pick reports as OnChange.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::WMGetDlgCode(TMessage& Message) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // While the list is open, every key goes to the combo, so Enter and Escape act on the list.
    if (DroppedDown()) Message.Result |= DLGC_WANTALLKEYS;
}

void TCustomComboBox::DefaultHandler(TMessage& Message) {
    if (HandleItemMessage(ComboBoxItemMessages, Message, *FItemWidget, FSorted)) return;
    // Two stages. The first switch handles the edit part's clipboard and middle-button messages,
    // and only when there is an edit part. Anything it breaks out of goes on to the combo messages
    // in the second switch.
    QLineEdit* edit = FCombo->lineEdit();
    switch (Message.Msg) {
    // The edit part's text comes and goes through the same messages as an edit's.
    case WM_CHAR:
    case WM_KEYDOWN:
        if (Cardinal m = edit ? ClipboardMessageFor(Message) : 0) {
            Perform(m, 0, 0);
            return;
        }
        break;
    case WM_PASTE:
        if (edit) {
            // A paste takes only the first line, since the edit part holds one line.
            const String t = ::PasteText(Message.WParam == 1, true);
            if (!t.isEmpty()) edit->insert(t);
        }
        return;
    case WM_CUT:
        if (edit) edit->cut();
        return;
    case WM_COPY:
        if (edit) edit->copy();
        return;
    case WM_CLEAR:
        // Clearing does nothing without a selection.
        if (edit && edit->hasSelectedText()) edit->insert(String());
        return;
    case WM_UNDO:
        if (edit) edit->undo();
        return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        if (edit) return;
        break;
    case WM_MBUTTONUP:
        if (edit) {
            const TPoint p = LParamToPoint(Message.LParam);
            edit->setCursorPosition(edit->cursorPositionAt(edit->mapFrom(FCombo, QPoint(p.X, p.Y))));
            Perform(WM_PASTE, 1, 0);
            return;
        }
        break;
    default:
        break;
    }
    switch (Message.Msg) {
    case CB_GETCURSEL:
        Message.Result = ItemIndex();
        return;
    case CB_SETCURSEL:
        SetItemIndex(static_cast<int>(static_cast<std::intptr_t>(Message.WParam)));
        Message.Result = ItemIndex();
        return;
    case CB_SHOWDROPDOWN:
        SetDroppedDown(Message.WParam != 0);
        return;
    case CB_GETDROPPEDSTATE:
        Message.Result = DroppedDown() ? 1 : 0;
        return;
    case CB_LIMITTEXT:
        SetMaxLength(static_cast<int>(Message.WParam));
        return;
    default:
        TWinControl::DefaultHandler(Message);
    }
}

// ====================================================================================================
// TCustomGroupBox
// ====================================================================================================
TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents,
                     csSetCaption,      csDoubleClicks, csReplicatable};
    FWidth = 185;
    FHeight = 105;
}

// Children are placed below the caption's height, 2 pixels inside the border.
void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
    TCanvas* c = Canvas();
    c->SetFont(Font());
    Rect.Top += c->TextHeight("0");
    InflateRect(Rect, -2, -2);
}

void TCustomGroupBox::Paint() {
    TCanvas* c = Canvas();
    c->SetFont(Font());
    int h = c->TextHeight("0");
    // The frame starts at half the text height less one, so the line runs through the caption's
    // middle: h = 14 gives a top of 6. The highlight frame and the shadow frame one pixel up and
    // left give the etched look.
    TRect r(0, h / 2 - 1, Width(), Height());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnHighlight);
    c->FrameRect(r);
    OffsetRect(r, -1, -1);
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(r);
    if (!Caption().isEmpty()) {
        // The caption is measured from x = 8, and the area behind it is filled in the box's colour
        // to hide the line under it.
        TRect tr(8, 0, 0, h);
        c->DrawText(Caption(), tr, DT_CALCRECT | DT_SINGLELINE);
        c->Brush()->SetColor(Color());
        c->FillRect(tr);
        c->Brush()->SetStyle(bsClear);
        if (Enabled())
            c->DrawText(Caption(), tr, DT_SINGLELINE);
        else
            DrawEmbossed(c, Caption(), tr, DT_SINGLELINE);
    }
}

void TCustomGroupBox::CMTextChanged(TMessage&) {
    Invalidate();
}

void TCustomGroupBox::CMFontChanged(TMessage& Message) {
    TCustomControl::CMFontChanged(Message);
    // The client area depends on the text height, so the children are aligned again when the font
    // changes.
    Realign();
}

// ====================================================================================================
// registration
// ====================================================================================================
namespace {
const bool registered = [] {
    // Enumerations are registered with their names, so properties of these types can be read and
    // set by name.
    RegisterEnum<TCheckBoxState>(
        {{"cbUnchecked", cbUnchecked}, {"cbChecked", cbChecked}, {"cbGrayed", cbGrayed}});
    RegisterEnum<TEditCharCase>(
        {{"ecNormal", ecNormal}, {"ecUpperCase", ecUpperCase}, {"ecLowerCase", ecLowerCase}});
    RegisterEnum<TScrollStyle>(
        {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}});
    RegisterEnum<TListBoxStyle>({{"lbStandard", lbStandard},
                                 {"lbOwnerDrawFixed", lbOwnerDrawFixed},
                                 {"lbOwnerDrawVariable", lbOwnerDrawVariable},
                                 {"lbVirtual", lbVirtual},
                                 {"lbVirtualOwnerDraw", lbVirtualOwnerDraw}});
    RegisterEnum<TComboBoxStyle>({{"csDropDown", csDropDown},
                                  {"csSimple", csSimple},
                                  {"csDropDownList", csDropDownList},
                                  {"csOwnerDrawFixed", csOwnerDrawFixed},
                                  {"csOwnerDrawVariable", csOwnerDrawVariable}});

    RegisterClassInfo<TCustomLabel, TGraphicControl>("TCustomLabel")
        .Prop("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment)
        .Prop("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout)
        .Prop("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize)
        .Prop("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap)
        .Prop("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent)
        .Prop("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar)
        .RefProp("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
    RegisterClassInfo<TLabel, TCustomLabel>("TLabel");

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

    RegisterClassInfo<TCustomEdit, TWinControl>("TCustomEdit")
        .Prop("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength)
        .Prop("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly)
        .Prop("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase)
        .Prop("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect)
        .Prop("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle)
        .Prop("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection)
        .Custom([] {
            TPropInfo p;
            p.Name = "PasswordChar";
            p.Kind = TTypeKind::tkString;
            p.Get = [](TObject* o) { return TValue(String(static_cast<TCustomEdit*>(o)->PasswordChar())); };
            // Either a string (its first character is used) or an integer character code is taken.
            // An empty string sets 0, which turns masking off.
            p.Set = [](TObject* o, const TValue& v, TComponent*) {
                String s = v.AsString();
                if (v.ValueKind() == TValue::vkInt) s = QString(QChar(static_cast<char16_t>(v.AsInt())));
                static_cast<TCustomEdit*>(o)->SetPasswordChar(s.isEmpty() ? QChar(0) : s[0]);
            };
            return p;
        }())
        .EventProp("OnChange", &TCustomEdit::OnChange);
    RegisterClassInfo<TEdit, TCustomEdit>("TEdit");
    RegisterClassInfo<TCustomMaskEdit, TCustomEdit>("TCustomMaskEdit")
        .Prop("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask);
    RegisterClassInfo<TMaskEdit, TCustomMaskEdit>("TMaskEdit");
    RegisterClassInfo<TCustomMemo, TCustomEdit>("TCustomMemo")
        .StringsProp("Lines", &TCustomMemo::Lines)
        .Prop("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars)
        .Prop("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap)
        .Prop("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns)
        .Prop("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs);
    RegisterClassInfo<TMemo, TCustomMemo>("TMemo");

    RegisterClassInfo<TCustomListBox, TWinControl>("TCustomListBox")
        .StringsProp("Items", &TCustomListBox::Items)
        .Prop("ItemIndex", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex)
        .Prop("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect)
        .Prop("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted)
        .Prop("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle)
        .Prop("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight)
        .Prop("BorderStyle", &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle)
        .EventProp("OnDrawItem", &TCustomListBox::OnDrawItem);
    RegisterClassInfo<TListBox, TCustomListBox>("TListBox");
    RegisterClassInfo<TCustomComboBox, TWinControl>("TCustomComboBox")
        .StringsProp("Items", &TCustomComboBox::Items)
        .Prop("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex)
        .Prop("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle)
        .Prop("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount)
        .Prop("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted)
        .Prop("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength)
        .Prop("CharCase", &TCustomComboBox::CharCase, &TCustomComboBox::SetCharCase)
        .EventProp("OnChange", &TCustomComboBox::OnChange)
        .EventProp("OnSelect", &TCustomComboBox::OnSelect)
        .EventProp("OnDropDown", &TCustomComboBox::OnDropDown)
        .EventProp("OnCloseUp", &TCustomComboBox::OnCloseUp);
    RegisterClassInfo<TComboBox, TCustomComboBox>("TComboBox");
    RegisterClassInfo<TCustomGroupBox, TCustomControl>("TCustomGroupBox");
    RegisterClassInfo<TGroupBox, TCustomGroupBox>("TGroupBox");
    return true;
}();
} // namespace
