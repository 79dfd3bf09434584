// The group box: a captioned frame around its controls.
#include "platform/gui/StdCtrls.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/TypInfo.h"

using namespace brx::gui;

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents,
                     csSetCaption,      csDoubleClicks, csReplicatable};
    FWidth = 185;
    FHeight = 105;
}

// The client area starts one text line down, measured as the height of "0" in the box's font, and
// then shrinks by 2 pixels on every side. For example, a 185x105 rect with a 13-pixel font becomes
// (2, 15)-(183, 103).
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
    // The frame's top edge runs through the middle of the caption line: h / 2 - 1, which is 5 when
    // h is 13.
    TRect r(0, h / 2 - 1, Width(), Height());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnHighlight);
    c->FrameRect(r);
    // The highlight frame is drawn first, then the same rect shifted one pixel up and left is
    // drawn in the shadow colour, so the two lines together look etched.
    OffsetRect(r, -1, -1);
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(r);
    if (!Caption().isEmpty()) {
        // Right and Bottom start at 0. DT_CALCRECT then grows tr to fit the caption, starting 8
        // pixels in from the left.
        TRect tr(8, 0, 0, h);
        c->DrawText(Caption(), tr, DT_CALCRECT | DT_SINGLELINE);
        // Filling the text rect with the box's colour erases the frame line behind the caption
        // before the text is drawn over it without a background.
        c->Brush()->SetColor(Color());
        c->FillRect(tr);
        c->Brush()->SetStyle(bsClear);
        if (Enabled())
            c->DrawText(Caption(), tr, DT_SINGLELINE);
        else
            DrawEmbossed(c, Caption(), tr, DT_SINGLELINE);
    }
}

// A caption change alters only what Paint draws, so a repaint is enough.
void TCustomGroupBox::CMTextChanged(TMessage&) {
    Invalidate();
}

// The font sets the caption height that AdjustClientRect uses, so the child controls are laid out
// again after the base handling.
void TCustomGroupBox::CMFontChanged(TMessage& Message) {
    TCustomControl::CMFontChanged(Message);
    Realign();
}

namespace {
const bool registered = [] {
    RegisterClassInfo<TCustomGroupBox, TCustomControl>("TCustomGroupBox");
    RegisterClassInfo<TGroupBox, TCustomGroupBox>("TGroupBox");
    return true;
}();
} // namespace
