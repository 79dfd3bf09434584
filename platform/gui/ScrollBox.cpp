// Scrolling windowed controls: TScrollingWinControl, its scroll bars, and TScrollBox.
#include "platform/gui/Forms.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"
#include "platform/os/ScopeGuard.h"

#include <QScrollBar>

#include <algorithm>

using namespace brx::gui;

// ====================================================================================================
// scrolling
// ====================================================================================================
void TControlScrollBar::SetPosition(int v) {
    // Positions run from 0 to range minus the visible extent: a range of 500 in a client 200 high
    // allows 0 to 300.
    int extent = FKind == sbHorizontal ? FControl->ClientWidth() : FControl->ClientHeight();
    int maxPos = std::max(0, FRange - extent);
    v = std::clamp(v, 0, maxPos);
    if (v == FPosition) return;
    // The children move opposite to the position: going from 0 to 50 moves them by -50.
    int delta = FPosition - v;
    FPosition = v;
    if (FKind == sbHorizontal)
        FControl->ScrollBy(delta, 0);
    else
        FControl->ScrollBy(0, delta);
    FControl->UpdateScrollBars();
}

void TControlScrollBar::SetRange(int v) {
    FRange = std::max(0, v);
    // An explicit range turns AutoScroll off, so CalcAutoRange does not overwrite it.
    FControl->FAutoScroll = false;
    FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool v) {
    FVisible = v;
    FControl->UpdateScrollBars();
}

bool TControlScrollBar::IsScrollBarVisible() const {
    // This reads the widget, not FVisible: a bar that is wanted but whose range fits the client is
    // hidden.
    QScrollBar* bar = FKind == sbHorizontal ? FControl->FHorzBar : FControl->FVertBar;
    return bar && !bar->isHidden();
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner), FHorz(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVert(std::make_unique<TControlScrollBar>(this, sbVertical)) {
    FClient = new QWidget(FWidget);
    FClient->setMouseTracking(true);
    FClient->show();
    FHorzBar = new QScrollBar(Qt::Horizontal, FWidget);
    FVertBar = new QScrollBar(Qt::Vertical, FWidget);
    FHorzBar->hide();
    FVertBar->hide();
    // User drags reach SetPosition here; UpdateScrollBars blocks these signals while setting
    // values, so its updates do not come back this way.
    QObject::connect(FHorzBar, &QScrollBar::valueChanged, SignalContext(),
                     [this](int v) { Guarded(this, [&] { FHorz->SetPosition(v); }); });
    QObject::connect(FVertBar, &QScrollBar::valueChanged, SignalContext(),
                     [this](int v) { Guarded(this, [&] { FVert->SetPosition(v); }); });
}

TScrollingWinControl::~TScrollingWinControl() {
    ForgetWidgets();
}

void TScrollingWinControl::SetAutoScroll(bool v) {
    FAutoScroll = v;
    if (v) Realign();
}

TRect TScrollingWinControl::ClientRect() const {
    int b = BorderSize();
    // The border is taken off both sides, and a shown bar's thickness off the client; a negative
    // result is clamped to 0.
    int w = FWidth - 2 * b - (FVertBar && !FVertBar->isHidden() ? FVertBar->sizeHint().width() : 0);
    int h = FHeight - 2 * b - (FHorzBar && !FHorzBar->isHidden() ? FHorzBar->sizeHint().height() : 0);
    return TRect(0, 0, std::max(0, w), std::max(0, h));
}

TPoint TScrollingWinControl::ClientOrigin() const {
    TPoint o = TWinControl::ClientOrigin();
    int b = BorderSize();
    return TPoint(o.X + b, o.Y + b);
}

void TScrollingWinControl::CalcAutoRange() {
    int h = 0, v = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->Visible()) continue;
        // Only children not stretched to the right or bottom count. Adding the position turns
        // scrolled coordinates into content ones: Left -40, Width 100 at position 60 reaches 120.
        if ((c->Align() == alNone || c->Align() == alLeft) && !c->Anchors().Contains(akRight))
            h = std::max(h, c->Left() + c->Width() + FHorz->FPosition);
        if ((c->Align() == alNone || c->Align() == alTop) && !c->Anchors().Contains(akBottom))
            v = std::max(v, c->Top() + c->Height() + FVert->FPosition);
    }
    FHorz->FRange = h;
    FVert->FRange = v;
}

void TScrollingWinControl::UpdateScrollBars() {
    // A call made while the block below is running returns at once.
    if (FUpdating || !FHorzBar || !FVertBar) return;
    TRect c;
    {
        TScopedValue<bool> updating(FUpdating, true);
        if (FAutoScroll) CalcAutoRange();
        int b = BorderSize();
        int bw = FVertBar->sizeHint().width(), bh = FHorzBar->sizeHint().height();
        bool hv = false, vv = false;
        // Showing one bar narrows the other side, so two passes are made. With 200 by 200, no
        // border, 16-pixel bars and ranges 190 and 300, the first pass shows only the vertical
        // bar; the second, with width 184, shows the horizontal one too.
        for (int pass = 0; pass < 2; ++pass) {
            int cw = FWidth - 2 * b - (vv ? bw : 0);
            int ch = FHeight - 2 * b - (hv ? bh : 0);
            hv = FHorz->FVisible && FHorz->FRange > cw;
            vv = FVert->FVisible && FVert->FRange > ch;
        }
        FHorzBar->setVisible(hv);
        FVertBar->setVisible(vv);
        c = ClientRect();
        FClient->setGeometry(b, b, c.Width(), c.Height());
        FHorzBar->setGeometry(b, FHeight - b - bh, c.Width(), bh);
        FVertBar->setGeometry(FWidth - b - bw, b, bw, c.Height());
    }
    // Positions stay within the new ranges.
    auto settle = [&](TControlScrollBar* sb, QScrollBar* bar, int extent) {
        int maxPos = std::max(0, sb->FRange - extent);
        // A hidden bar allows no scrolling, so its position returns to 0.
        if (!bar->isVisible() && bar->isHidden()) maxPos = 0;
        if (sb->FPosition > maxPos) sb->SetPosition(maxPos);
        QSignalBlocker block(bar);
        bar->setRange(0, maxPos);
        bar->setPageStep(std::max(1, extent));
        bar->setSingleStep(sb->FIncrement);
        bar->setValue(sb->FPosition);
    };
    settle(FHorz.get(), FHorzBar, c.Width());
    settle(FVert.get(), FVertBar, c.Height());
}

namespace {
// One notch of a wheel, in the units of a wheel message's delta.
constexpr int kWheelNotch = 120;
} // namespace

bool TScrollingWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    TControlScrollBar* bar = Shift.Contains(ssShift) ? FHorz.get() : FVert.get();
    if (!bar->IsScrollBarVisible()) return false;
    // A fine wheel sends less than a notch at a time: the rest waits for the next turn.
    FWheelRest += WheelDelta;
    // The division truncates toward zero. With a delta of 200, one notch scrolls and 80 is kept; a
    // further 40 makes 120, one more notch. A delta of -60 scrolls nothing yet.
    const int notches = FWheelRest / kWheelNotch;
    FWheelRest -= notches * kWheelNotch;
    // Each notch moves three increments; a positive delta lowers the position. Shift turns the
    // wheel to the horizontal bar.
    if (notches != 0) bar->SetPosition(bar->Position() - notches * 3 * bar->Increment());
    return true;
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    // Bars are settled first so ClientRect is right for aligning, and again after, since aligned
    // children can change the automatic range.
    UpdateScrollBars();
    Rect = ClientRect();
    TWinControl::AlignControls(AControl, Rect);
    UpdateScrollBars();
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
    if (!AControl || !ContainsControl(AControl)) return;
    TRect r = AControl->BoundsRect();
    // The rectangle is moved through each parent between the control and this one, into this
    // control's client coordinates.
    for (TWinControl* p = AControl->Parent(); p && p != this; p = p->Parent())
        OffsetRect(r, p->Left(), p->Top());
    TRect c = ClientRect();
    if (r.Left < 0)
        FHorz->SetPosition(FHorz->FPosition + r.Left);
    else if (r.Right > c.Right)
        FHorz->SetPosition(FHorz->FPosition + std::min(r.Right - c.Right, r.Left));
    if (r.Top < 0)
        FVert->SetPosition(FVert->FPosition + r.Top);
    else if (r.Bottom > c.Bottom)
        FVert->SetPosition(FVert->FPosition + std::min(r.Bottom - c.Bottom, r.Top));
}

void TScrollingWinControl::UpdateWidgetGeometry() {
    TWinControl::UpdateWidgetGeometry();
    UpdateScrollBars();
}

void TScrollingWinControl::RestackChildren() {
    TWinControl::RestackChildren();
    // The bars are raised above the restacked children so they are drawn over them.
    if (FHorzBar) FHorzBar->raise();
    if (FVertBar) FVertBar->raise();
}

void TScrollingWinControl::WMNCHitTest(TWMNCHitTest& Message) {
    TPoint p = ScreenToClient(Message.Pos());
    TRect c = ClientRect();
    // Where both bars show, the corner counts as the vertical bar, because the right strip is
    // tested first.
    if (c.Contains(p))
        Message.Result = HTCLIENT;
    else if (p.X >= c.Right && FVertBar && !FVertBar->isHidden())
        Message.Result = HTVSCROLL;
    else if (p.Y >= c.Bottom && FHorzBar && !FHorzBar->isHidden())
        Message.Result = HTHSCROLL;
    else
        Message.Result = HTBORDER;
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FWidth = 185;
    FHeight = 41;
    FColor = clBtnFace;
    FBrush->SetColor(FColor);
    // Lays out the client area and bars for the starting size.
    UpdateScrollBars();
}

void TScrollBox::SetBorderStyle(TBorderStyle v) {
    if (FBorderStyle == v) return;
    FBorderStyle = v;
    // The border changes BorderSize, and so the client area, before the children are realigned and
    // the control repainted.
    UpdateScrollBars();
    Realign();
    Invalidate();
}

void TScrollBox::WMPaint(TWMPaint& Message) {
    TCanvas* c = Message.DC();
    // Only a single border draws anything here: a sunken edge around the whole bounds.
    if (!c || FBorderStyle != bsSingle) return;
    TRect r(0, 0, FWidth, FHeight);
    DrawSunkenEdge(c, r);
}
