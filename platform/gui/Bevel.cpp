// A windowed control's bevel: one or two rings (outer, inner) on the chosen edges, in the control's border.
#include "platform/gui/Controls.h"

namespace {

// Each ring that is present is Width pixels thick; for example, both cuts set with width 2 gives
// 4, while bkNone gives 0 whatever the cuts.
int EdgeSize(TBevelKind Kind, TBevelCut Inner, TBevelCut Outer, int Width) {
    if (Kind == bkNone) return 0;
    return (Inner != bvNone ? Width : 0) + (Outer != bvNone ? Width : 0);
}

// The colours of one ring: top and left, bottom and right.
struct TRingColors {
    TColor TopLeft, BottomRight;
};

TRingColors RingColors(TBevelKind Kind, TBevelCut Cut, bool Outer) {
    // A flat bevel ignores the cut: the outer ring is shadow on all sides and the inner ring is
    // button face.
    if (Kind == bkFlat)
        return Outer ? TRingColors{clBtnShadow, clBtnShadow} : TRingColors{clBtnFace, clBtnFace};
    // A space cut paints face colour, so it takes room but shows no relief.
    if (Cut == bvSpace) return {clBtnFace, clBtnFace};
    const bool raised = Cut == bvRaised;
    // A soft bevel lightens its outer ring where a sharp one darkens it.
    if (Outer)
        return raised ? TRingColors{Kind == bkSoft ? clBtnHighlight : cl3DLight, cl3DDkShadow}
                      : TRingColors{clBtnShadow, clBtnHighlight};
    return raised ? TRingColors{Kind == bkSoft ? cl3DLight : clBtnHighlight, clBtnShadow}
                  : TRingColors{cl3DDkShadow, cl3DLight};
}

} // namespace

void TWinControl::SetBevelKind(TBevelKind v) {
    if (v == FBevelKind) return;
    FBevelKind = v;
    // The bevel's size changes the area inside the border, so children are restacked before the
    // repaint.
    RestackChildren();
    Invalidate();
}

void TWinControl::SetBevelEdges(TBevelEdges v) {
    if (v == FBevelEdges) return;
    FBevelEdges = v;
    RestackChildren();
    Invalidate();
}

void TWinControl::SetBevelInner(TBevelCut v) {
    if (v == FBevelInner) return;
    FBevelInner = v;
    RestackChildren();
    Invalidate();
}

void TWinControl::SetBevelOuter(TBevelCut v) {
    if (v == FBevelOuter) return;
    FBevelOuter = v;
    RestackChildren();
    Invalidate();
}

void TWinControl::SetBevelWidth(TBevelWidth v) {
    // Values below 1 are clamped before the comparison, so asking for 0 when the width is already
    // 1 changes nothing.
    if (v < 1) v = 1;
    if (v == FBevelWidth) return;
    FBevelWidth = v;
    RestackChildren();
    Invalidate();
}

TRect TWinControl::BevelInside() const {
    TRect r(0, 0, FWidth, FHeight);
    const int e = EdgeSize(FBevelKind, FBevelInner, FBevelOuter, FBevelWidth);
    if (e == 0) return r;
    if (FBevelEdges.Contains(beLeft)) r.Left += e;
    if (FBevelEdges.Contains(beTop)) r.Top += e;
    if (FBevelEdges.Contains(beRight)) r.Right -= e;
    if (FBevelEdges.Contains(beBottom)) r.Bottom -= e;
    // Clamped so an undersized control gives an empty rect rather than an inverted one; for
    // example, width 3 with an edge of 2 on both sides gives Left 2 and Right 1, and Right becomes
    // 2.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

void TWinControl::PaintBevel(TCanvas* Canvas) {
    if (FBevelKind == bkNone) return;
    TRect r(0, 0, FWidth, FHeight);
    TBrush* brush = Canvas->Brush();
    brush->SetStyle(bsSolid);
    const auto strip = [&](const TRect& s, TColor c) {
        if (s.IsEmpty()) return;
        brush->SetColor(c);
        Canvas->FillRect(s);
    };
    // The outer ring is drawn first, then the inner ring just inside it, because r keeps shrinking
    // one pixel per step.
    for (const bool outer : {true, false}) {
        const TBevelCut cut = outer ? FBevelOuter : FBevelInner;
        if (cut == bvNone) continue;
        const TRingColors c = RingColors(FBevelKind, cut, outer);
        for (int i = 0; i < FBevelWidth; ++i) {
            // Bottom and right first: the top-left colour holds the corners it shares.
            if (FBevelEdges.Contains(beBottom))
                strip(TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom), c.BottomRight);
            if (FBevelEdges.Contains(beRight))
                strip(TRect(r.Right - 1, r.Top, r.Right, r.Bottom), c.BottomRight);
            if (FBevelEdges.Contains(beTop)) strip(TRect(r.Left, r.Top, r.Right, r.Top + 1), c.TopLeft);
            if (FBevelEdges.Contains(beLeft)) strip(TRect(r.Left, r.Top, r.Left + 1, r.Bottom), c.TopLeft);
            // Only the sides in FBevelEdges shrink, so strips on the bevelled sides run all the
            // way to any side that has no bevel.
            if (FBevelEdges.Contains(beLeft)) ++r.Left;
            if (FBevelEdges.Contains(beTop)) ++r.Top;
            if (FBevelEdges.Contains(beRight)) --r.Right;
            if (FBevelEdges.Contains(beBottom)) --r.Bottom;
        }
    }
}
