// The label: text in its font, wrapped or sized to fit, with an accelerator that focuses its control.
#include "platform/gui/StdCtrls.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/TypInfo.h"

using namespace brx::gui;

// Text in the disabled look: a light copy one pixel down-right under the shadow-coloured one.
void brx::gui::DrawEmbossed(TCanvas* c, const String& text, TRect r, unsigned flags) {
    // The highlight copy is drawn first, one pixel down and right, and the shadow copy over it at
    // the given rectangle, so only a light rim shows at the lower right. Drawing them the other
    // way round would cover the shadow text with the highlight.
    TRect r2 = r;
    OffsetRect(r2, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    c->DrawText(text, r2, flags);
    c->Font()->SetColor(clBtnShadow);
    c->DrawText(text, r, flags);
}

// The label starts opaque because Transparent starts false; SetTransparent keeps csOpaque in step
// with that flag.
TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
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

// Turning AutoSize on resizes at once; turning it off leaves the current bounds as they are.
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

void TCustomLabel::SetTransparent(bool v) {
    if (FTransparent == v) return;
    FTransparent = v;
    // Without csOpaque the parent paints under the label, and Paint skips its own background fill.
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

// The old control's free notification is dropped and the new one's taken, so Notification can
// clear the pointer when that control is freed.
void TCustomLabel::SetFocusControl(TWinControl* v) {
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = v;
    if (v) v->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// AdjustBounds does nothing while csLoading is set, so the size is worked out once here, after all
// properties have been read.
void TCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TCustomLabel::DoDrawText(TRect& Rect, unsigned Flags) {
    String text = GetLabelText();
    // When measuring, an empty caption or a lone "&" (shown as nothing when accelerators are on)
    // is measured as a space, so an auto-sized label keeps one line's height.
    if ((Flags & DT_CALCRECT) && (text.isEmpty() || (FShowAccelChar && text == "&"))) text += " ";
    if (!FShowAccelChar) Flags |= DT_NOPREFIX;
    TCanvas* c = Canvas();
    c->SetFont(Font());
    // Only real drawing uses the embossed look; measuring with DT_CALCRECT goes through DrawText
    // so the rectangle gets computed.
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
    // The text is measured first and the drawing rectangle moved down. For example, with Height 17
    // and a measured bottom of 13, tlCenter shifts it by (17-13)/2 = 2 and tlBottom by 4.
    if (FLayout != tlTop) {
        TRect calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        OffsetRect(r, 0, FLayout == tlBottom ? Height() - calc.Bottom : (Height() - calc.Bottom) / 2);
    }
    DoDrawText(r, flags);
}

// The size comes from the measured text. A right-justified label keeps its right edge: Left 10,
// Width 65 and a measured width of 40 give x = 10 + 65 - 40 = 35.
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

void TCustomLabel::CMDialogChar(TCMDialogChar& Message) {
    // Result 1 marks the accelerator as handled, and only when the focus control exists and can
    // take the focus.
    if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Message.CharCode(), Caption()) &&
        FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
    }
}

namespace {
// Runs during static initialisation, so both classes are known by name before any form is read.
const bool registered = [] {
    RegisterClassInfo<TCustomLabel, TGraphicControl>("TCustomLabel")
        .Prop("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment)
        .Prop("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout)
        .Prop("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize)
        .Prop("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap)
        .Prop("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent)
        .Prop("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar)
        .RefProp("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
    RegisterClassInfo<TLabel, TCustomLabel>("TLabel");
    return true;
}();
} // namespace
