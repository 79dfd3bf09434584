/*
 * Draws a pair of eyes whose pupils follow the screen cursor. A window timer calls Track, which
 * composes a new picture in FBitmap only when the cursor has moved or the picture was marked
 * stale. Paint just copies that bitmap. SetBitmap derives every geometry field from the control's
 * size, and CalcEye keeps each pupil inside its eye.
 */
#include "framework/BrixEyes.h"

#include "platform/gui/TypInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// A * B / C rounded half away from zero, as the window system's MulDiv.
int RoundedMulDiv(int A, int B, int C) {
    // Example: A=7, B=1, C=2 is 3.5, and (14 + 2) / 4 gives 4; with A=-7 the sign test gives -4.
    // CalcEye only calls it with a C that is not 0.
    const std::int64_t n = static_cast<std::int64_t>(A) * B;
    const std::int64_t q = (2 * std::llabs(n) + std::llabs(C)) / (2 * std::llabs(C));
    return static_cast<int>((n < 0) != (C < 0) ? -q : q);
}

} // namespace

// A point is inside when B²X² + A²Y² ≤ A²B², the integer form of X²/A² + Y²/B² ≤ 1, kept in 64
// bits. Example with A=10, B=5 and DX=DY=20: the walk stops at (5,5), where 3125 > 2500, steps
// back to x=4, and y falls from 5 to 4, where 400 + 1600 = 2000 fits, giving (4,4).
TPoint CalcEye(int A, int B, int DX, int DY) {
    const std::int64_t a2 = static_cast<std::int64_t>(A) * A;
    const std::int64_t b2 = static_cast<std::int64_t>(B) * B;
    const auto reach = [&](int X, int Y) { return b2 * X * X + a2 * Y * Y; };
    const int sign = DY < 0 ? -1 : 1;
    if (DX == 0) return TPoint(0, sign * std::min(std::abs(B), std::abs(DY)));
    const int step = DX > 0 ? 1 : -1;
    int x = 0;
    int y = 0;
    while (x != DX) {
        x += step;
        y = RoundedMulDiv(x, DY, DX);
        if (reach(x, y) >= a2 * b2) break;
    }
    if (reach(x, y) > a2 * b2) {
        // Back to the last column inside, then down the column until the point is inside too.
        x -= step;
        int ay = std::min(std::abs(y), std::abs(B));
        while (ay > 0 && reach(x, ay) > a2 * b2)
            --ay;
        y = sign * ay;
    }
    return TPoint(x, y);
}

TBrixEyes::TBrixEyes(TComponent* AOwner) : TCustomControl(AOwner), FBitmap(std::make_unique<TBitmap>()) {
    SetBounds(Left(), Top(), 82, 32);
    SetTimer(this, TimerId, TimerPeriod);
}

TBrixEyes::~TBrixEyes() {
    KillTimer(this, TimerId);
}

void TBrixEyes::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    SetBitmap();
}

void TBrixEyes::WMSize(TWMSize& Message) {
    TCustomControl::WMSize(Message);
    SetBitmap();
}

void TBrixEyes::SetBitmap() {
    if (!FBitmap || Width() <= 0 || Height() <= 0) return;
    FBitmap->SetSize(Width(), Height());
    // Example for the default 82 x 32: a=20, b=15 and r=8, then a=11 and b=6 become the pupil
    // centre's half-axes, e=21, and the eyes sit at x=20 and x=62 with y=16.
    a = (Width() - 2) / 4;
    b = Height() / 2 - 1;
    r = std::min(a, b) / 2 + 1;
    a = a - r - 1;
    b = b - r - 1;
    e = a + r + 2;
    FLeftX = Width() / 2 - e;
    FRightX = Width() / 2 + e;
    FCenterY = Height() / 2;
    // Marks the picture stale, so the next tick composes one even without a mouse move.
    OldMouse = TPoint(-1, -1);
    FHasPicture = false;
}

// A move, a new parent or a change of what lies beneath: the next tick draws over the new background.
void TBrixEyes::WMMove(TWMMove& Message) {
    TCustomControl::WMMove(Message);
    OldMouse = TPoint(-1, -1);
}

void TBrixEyes::SetParent(TWinControl* AParent) {
    TCustomControl::SetParent(AParent);
    OldMouse = TPoint(-1, -1);
}

void TBrixEyes::CMParentColorChanged(TMessage& Message) {
    TCustomControl::CMParentColorChanged(Message);
    OldMouse = TPoint(-1, -1);
}

void TBrixEyes::CMShowingChanged(TMessage& Message) {
    TCustomControl::CMShowingChanged(Message);
    OldMouse = TPoint(-1, -1);
}

void TBrixEyes::WMTimer(TWMTimer& Message) {
    if (Message.TimerID() != TimerId) {
        TCustomControl::WMTimer(Message);
        return;
    }
    Track();
}

void TBrixEyes::Track() {
    TPoint cursor;
    GetCursorPos(cursor);
    // A reset OldMouse or a missing picture forces a redraw even when the cursor has not moved.
    if (cursor == OldMouse && FHasPicture) return;
    Compose(cursor);
    Invalidate();
}

void TBrixEyes::Compose(TPoint Cursor) {
    if (!Parent() || FBitmap->Width() <= 0 || FBitmap->Height() <= 0) return;
    OldMouse = Cursor;
    const auto pupil = [&](int CentreX) {
        const TPoint c = ClientToScreen(TPoint(CentreX, FCenterY));
        const TPoint d = CalcEye(a, b, Cursor.X - c.X, Cursor.Y - c.Y);
        return TPoint(CentreX + d.X, FCenterY + d.Y);
    };
    const TPoint left = pupil(FLeftX);
    const TPoint right = pupil(FRightX);
    OldS = left.X;
    OldYS = left.Y;
    OldD = right.X;
    OldYD = right.Y;

    // What lies beneath: the parent (and whatever it shows there) painted without this control.
    TCanvas* c = FBitmap->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Parent()->Color());
    c->FillRect(TRect(0, 0, FBitmap->Width(), FBitmap->Height()));
    // PaintTo makes this control paint too, and Paint returns while FCapturing is set, so the old
    // picture is not copied into the new one; the flag is cleared on an exception as well.
    FCapturing = true;
    try {
        Parent()->PaintTo(c, -Left(), -Top());
    } catch (...) {
        FCapturing = false;
        throw;
    }
    FCapturing = false;

    c->Pen()->SetWidth(2);
    c->Pen()->SetColor(clWhite);
    c->Brush()->SetColor(clWhite);
    for (int x : {FLeftX, FRightX})
        c->Ellipse(x - a - r, FCenterY - b - r, x + a + r + 1, FCenterY + b + r + 1);
    c->Pen()->SetWidth(3);
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clBlack);
    for (TPoint p : {left, right})
        c->Ellipse(p.X - r, p.Y - r, p.X + r + 1, p.Y + r + 1);
    c->Pen()->SetWidth(1);
    FHasPicture = true;
}

void TBrixEyes::WMEraseBkgnd(TWMEraseBkgnd& Message) {
    // Transparent: the picture carries the background.
    Message.Result = 1;
}

void TBrixEyes::Paint() {
    if (FCapturing || !FHasPicture) return;
    Canvas()->Draw(0, 0, FBitmap.get());
}

namespace {
const bool registered = [] {
    RegisterClassInfo<TBrixEyes, TCustomControl>("TBrixEyes");
    return true;
}();
} // namespace
