/*
 * Draws and drives one ActiveBoard button: a graphic control painted as layered figures for its
 * shape, with a caption, that runs either a window action or a command, never both, since setting
 * one clears the other. FigureOf gives each shape's four layers (shadow, highlight, 3D face, flat
 * face) for the button's size, and PaintShape draws shadow, highlight and face for the 3D look or
 * a single face for the flat one. While the button may be resized, a press records a start point,
 * ZoneAt picks a move or resize mode from where the pointer sits, and Step applies each mouse
 * step, asking the board to move the selected buttons too. Throughout, the button reports changes,
 * its selection, its being current and its own freeing to its board (FABOObj), and its right-click
 * menu copies a look to and from the board's new-button look and restacks the button.
 */
#include "launcher/BrixGraph.h"

#include "framework/BrixColors.h"
#include "framework/BrixMainWnd.h"
#include "launcher/ABO_Obj.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

#include <array>
#include <vector>

namespace {

// The face and caption of the disabled look.
constexpr TColor kDisabledFace = 0x94AD65;
constexpr TColor kDisabledFont = 0x808080;

// The enum values index the four-element arrays in FigureOf, so their order must match the order
// of the figures there.
enum TLayer { lyShadow, lyHighlight, lyFace3D, lyFaceFlat };

// One figure of a layer: a closed shape in a box, a line, or an outline through points.
struct TFigure {
    enum { Box, Line, Outline } Kind;
    std::vector<TPoint> Points;
};

// The geometry of each shape's layers (the button W x H).
TFigure FigureOf(int Shape, TLayer Layer, int W, int H) {
    // S is the shadow offset. For the box shapes, the 3D face spans S..W-S, which leaves an S-wide
    // strip of highlight along the top and left edges and of shadow along the bottom and right.
    constexpr int S = TBrixGraph::ShadowSize;
    const int cx = W / 2, cy = H / 2;
    auto box = [](int l, int t, int r, int b) { return TFigure{TFigure::Box, {{l, t}, {r, b}}}; };
    auto line = [](int x1, int y1, int x2, int y2) { return TFigure{TFigure::Line, {{x1, y1}, {x2, y2}}}; };
    auto outline = [](std::vector<TPoint> P) { return TFigure{TFigure::Outline, std::move(P)}; };
    switch (Shape) {
    case gsRectangle:
    case gsRoundRect:
    case gsEllipse: {
        // The flat face fills the whole box, except for the ellipse, which keeps the inset box of
        // the 3D face.
        const std::array<TFigure, 4> f{box(S, S, W, H), box(0, 0, W - S, H - S), box(S, S, W - S, H - S),
                                       Shape == gsEllipse ? box(S, S, W - S, H - S) : box(0, 0, W, H)};
        return f[Layer];
    }
    case gsLineNS: {
        const std::array<TFigure, 4> f{line(2 * S, S, 2 * S, H), line(S, 0, S, H - S), line(S, S, S, H),
                                       line(S, S, S, H - S)};
        return f[Layer];
    }
    case gsLineEV: {
        const std::array<TFigure, 4> f{line(S, 2 * S, W, 2 * S), line(0, S, W - S, S), line(S, S, W, S),
                                       line(S, S, W - S, S)};
        return f[Layer];
    }
    case gsLineNVSE: {
        const std::array<TFigure, 4> f{line(S, S, W, H), line(0, 0, W - S, H - S), line(S, S, W, H),
                                       line(0, 0, W - S, H - S)};
        return f[Layer];
    }
    case gsLineNESV: {
        const std::array<TFigure, 4> f{line(S, H, W, S), line(0, H - S, W - S, 0), line(S, H, W, S),
                                       line(0, H - S, W - S, 0)};
        return f[Layer];
    }
    case gsFrame: {
        // Each frame outline repeats its first point to close itself. Its shadow and highlight are
        // offset by a fixed 2 pixels rather than by ShadowSize.
        const std::array<TFigure, 4> f{outline({{2, 2}, {2, H}, {W, H}, {W, 2}, {2, 2}}),
                                       outline({{0, 0}, {0, H - 2}, {W - 2, H - 2}, {W - 2, 0}, {0, 0}}),
                                       outline({{1, 1}, {1, H - 1}, {W - 1, H - 1}, {W - 1, 1}, {1, 1}}),
                                       outline({{0, 0}, {0, H - 1}, {W - 1, H - 1}, {W - 1, 0}, {0, 0}})};
        return f[Layer];
    }
    case gsConnectorNS: {
        // The connectors are step-shaped lines that turn at the middle. For W = 100, cx = 50, and
        // the NS face runs along the top to x = 50, down to the bottom, then on to the right edge.
        const std::array<TFigure, 4> f{outline({{2, 2}, {cx + 2, 2}, {cx + 2, H}, {W, H}}),
                                       outline({{0, 0}, {cx, 0}, {cx, H - 2}, {W - 2, H - 2}}),
                                       outline({{1, 1}, {cx - 1, 1}, {cx - 1, H - 1}, {W - 1, H - 1}}),
                                       outline({{0, 0}, {cx, 0}, {cx, H - 1}, {W - 1, H - 1}})};
        return f[Layer];
    }
    case gsConnectorSN: {
        const std::array<TFigure, 4> f{outline({{2, H}, {cx + 2, H}, {cx + 2, 2}, {W, 2}}),
                                       outline({{0, H - 2}, {cx, H - 2}, {cx, 0}, {W - 2, 0}}),
                                       outline({{1, H - 1}, {cx, H - 1}, {cx, 1}, {W - 1, 1}}),
                                       outline({{0, H - 1}, {cx, H - 1}, {cx, 0}, {W - 1, 0}})};
        return f[Layer];
    }
    case gsConnectorEV: {
        // EV and VE turn at the vertical middle cy instead of cx.
        const std::array<TFigure, 4> f{outline({{W, 2}, {W, cy + 2}, {2, cy + 2}, {2, H}}),
                                       outline({{W - 2, 0}, {W - 2, cy}, {0, cy}, {0, H - 2}}),
                                       outline({{W - 1, 1}, {W - 1, cy}, {1, cy}, {1, H - 1}}),
                                       outline({{W - 1, 0}, {W - 1, cy}, {0, cy}, {0, H - 1}})};
        return f[Layer];
    }
    case gsConnectorVE: {
        const std::array<TFigure, 4> f{outline({{2, 2}, {2, cy + 2}, {W, cy + 2}, {W, H}}),
                                       outline({{0, 0}, {0, cy}, {W - 2, cy}, {W - 2, H - 2}}),
                                       outline({{1, 1}, {1, cy}, {W - 1, cy}, {W - 1, H - 1}}),
                                       outline({{0, 0}, {0, cy}, {W - 1, cy}, {W - 1, H - 1}})};
        return f[Layer];
    }
    // A shape number with no case here gets an outline with no points.
    default:
        return TFigure{TFigure::Outline, {}};
    }
}

// Box figures take the button's shape to choose between a round rectangle, an ellipse and a
// rectangle, with the two points as opposite corners. Lines and outlines ignore Shape.
void DrawFigure(TCanvas* C, int Shape, const TFigure& F) {
    const std::vector<TPoint>& p = F.Points;
    switch (F.Kind) {
    case TFigure::Box:
        if (Shape == gsRoundRect)
            C->RoundRect(p[0].X, p[0].Y, p[1].X, p[1].Y, TBrixGraph::CornerSize, TBrixGraph::CornerSize);
        else if (Shape == gsEllipse)
            C->Ellipse(p[0].X, p[0].Y, p[1].X, p[1].Y);
        else
            C->Rectangle(p[0].X, p[0].Y, p[1].X, p[1].Y);
        break;
    case TFigure::Line:
        C->MoveTo(p[0].X, p[0].Y);
        C->LineTo(p[1].X, p[1].Y);
        break;
    case TFigure::Outline:
        C->Polyline(p);
        break;
    }
}

struct TShades {
    TColor Dark, Light, SlightDark, SlightLight;
};

// The colour is resolved to RGB first, so that system colours can be compared with black and
// white. The stronger pair of shades is used for the normal 3D look, and the slighter pair for the
// current button.
TShades ShadesOf(TColor Color) {
    const TColor c = ColorToRGB(Color);
    // Black and white have no shades of their own: greys stand in.
    if (c == 0 || c == 0xFFFFFF) return {0x808080, 0xC0C0C0, 0, 0xFFFFFF};
    return {GetDarker(c, 15), GetLighter(c, 15), GetDarker(c, 5), GetLighter(c, 5)};
}

// The modes come from ZoneAt: 1 moves the whole button, 2/6 are the bottom/top edges, 4/8 the
// right/left edges, 3/7 the bottom-right/top-left corners and 5/9 the top-right/bottom-left
// corners.
TCursor CursorOfMode(int Mode) {
    switch (Mode) {
    case 1:
        return crSizeAll;
    case 2:
    case 6:
        return crSizeNS;
    case 3:
    case 7:
        return crSizeNWSE;
    case 4:
    case 8:
        return crSizeWE;
    case 5:
    case 9:
        return crSizeNESW;
    default:
        return crDefault;
    }
}

} // namespace

TBrixGraph::TBrixGraph(TComponent* AOwner) : TGraphicControl(AOwner) {
    // It hears of its action going through the action's free notification; a window of thousands of
    // buttons need not tell each of every other one coming and going.
    SetNotifiedByOwner(false);
    // Together with WMEraseBkgnd answering 1, this tells the framework that Paint covers the whole
    // button, so no background is erased first.
    FControlStyle.Include(csOpaque);
    Font()->SetName("MS Sans Serif");
    Font()->SetStyle({fsBold});
    Font()->SetSize(9);
    SetColor(clBtnFace);
    // The shades are worked out here so that they are ready before the first paint.
    ComputeShades();
}

TBrixGraph::~TBrixGraph() {
    // The board is told while the button still exists, so it can drop it from its list, its
    // selection and the current mark; the loss also counts as an unsaved change.
    if (FABOObj) {
        IncABOObjChanges();
        FABOObj->ButtonFreed(this);
    }
    // Removes the free notification from the action, so the action never notifies a button that is
    // gone.
    SetAction(nullptr);
}

void TBrixGraph::IncABOObjChanges() {
    if (FABOObj) FABOObj->IncChanges();
}

bool TBrixGraph::Editing() const {
    // With no board the button is never in edit mode; edit level 0 means the board is being
    // edited.
    return FABOObj && FABOObj->EditLevel() == 0;
}

// --- what it runs --------------------------------------------------------------------------------------

void TBrixGraph::SetCommand(const String& Value) {
    if (FCommand == Value) return;
    FCommand = Value;
    // Only a non-empty command drops the action; clearing the command leaves any action in place.
    if (!Value.isEmpty()) SetAction(nullptr);
    Invalidate();
}

void TBrixGraph::SetAction(TCustomAction* Value) {
    if (FAction == Value) return;
    if (FAction) FAction->RemoveFreeNotification(this);
    FAction = Value;
    if (!Value) return;
    // The free notification makes Notification clear FAction when the action is destroyed. The
    // button also takes the action's caption as its text. Setting nullptr keeps the command and
    // the text.
    Value->FreeNotification(this);
    FCommand.clear();
    SetText(Value->Caption());
}

void TBrixGraph::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    // The action is already going, so its pointer is just dropped, with no call to remove the
    // notification.
    if (Operation == opRemove && AComponent == FAction) FAction = nullptr;
}

void TBrixGraph::Click() {
    // While the button can be moved or sized, a press does not reach the inherited click handling,
    // so dragging it never counts as a click.
    if (!FAllowResize) TGraphicControl::Click();
}

void TBrixGraph::DblClick() {
    if (FABOObj) {
        // A double click makes this the board's current button before the inspector opens, so the
        // inspector shows this button.
        if (FABOObj->LastIcon() != this) FABOObj->SetLastIcon(this);
        FABOObj->RunInspector();
    }
    // The press this double click brings starts no drag.
    FDblClicked = true;
    TGraphicControl::DblClick();
}

// --- look ----------------------------------------------------------------------------------------------

void TBrixGraph::ComputeShades() {
    const TShades s = ShadesOf(Color());
    FDark = s.Dark;
    FLight = s.Light;
    FSlightDark = s.SlightDark;
    FSlightLight = s.SlightLight;
}

void TBrixGraph::CMColorChanged(TMessage& Message) {
    // Shades are recomputed before the message is passed on, so any repaint it leads to uses the
    // new colour.
    ComputeShades();
    TGraphicControl::CMColorChanged(Message);
}

void TBrixGraph::CMFontChanged(TMessage& Message) {
    TGraphicControl::CMFontChanged(Message);
    // A font change counts as an unsaved change on the board.
    IncABOObjChanges();
}

namespace {
// Answers true only on a real change, so the setters below repaint only when something differs.
template <class T> bool Store(T& Field, const T& Value) {
    if (Field == Value) return false;
    Field = Value;
    return true;
}
} // namespace

void TBrixGraph::SetTextAlign(TAlignment Value) {
    if (Store(FTextAlign, Value)) Invalidate();
}
void TBrixGraph::SetIsTxtTop(bool Value) {
    if (Store(FTxtTop, Value)) Invalidate();
}
void TBrixGraph::SetIsTxtBottom(bool Value) {
    if (Store(FTxtBottom, Value)) Invalidate();
}
void TBrixGraph::SetTxtShadow(bool Value) {
    if (Store(FTxtShadow, Value)) Invalidate();
}
void TBrixGraph::SetNoText(bool Value) {
    if (Store(FNoText, Value)) Invalidate();
}
void TBrixGraph::SetIs3D(bool Value) {
    if (Store(FIs3D, Value)) Invalidate();
}
void TBrixGraph::SetShape(int Value) {
    if (Store(FShape, Value)) Invalidate();
}
void TBrixGraph::SetStare(int Value) {
    if (Store(FStare, Value)) Invalidate();
}
void TBrixGraph::SetCurrent(bool Value) {
    if (Store(FCurrent, Value)) Invalidate();
}
void TBrixGraph::SetPressed(bool Value) {
    // No repaint follows, because Paint does not draw the pressed state.
    FPressed = Value;
}
void TBrixGraph::SetMoved(bool Value) {
    if (Store(FMoved, Value)) Invalidate();
}

void TBrixGraph::SetSelectat(bool Value) {
    if (!Store(FSelectat, Value)) return;
    // The board's count moves only on a real change. Selecting an already selected button twice
    // adds 1 once.
    if (FABOObj) FABOObj->SetSelectedCount(FABOObj->SelectedCount() + (Value ? 1 : -1));
    Invalidate();
}

void TBrixGraph::SetAllowResize(bool Value) {
    if (!Store(FAllowResize, Value)) return;
    // Turning resizing off also resets the mode, and with it the cursor.
    if (!Value) SetResizeMode(0);
    Invalidate();
}

void TBrixGraph::SetResizeMode(int Value) {
    FResizeMode = Value;
    SetCursor(CursorOfMode(Value));
}

// --- painting ------------------------------------------------------------------------------------------

void TBrixGraph::WMEraseBkgnd(TWMEraseBkgnd& Message) {
    Message.Result = 1;
}

void TBrixGraph::Paint() {
    TCanvas* c = Canvas();
    // While the button is being dragged, only the resize frame is drawn; the shape and the text
    // are skipped.
    if (FMoved) {
        DrawResizeFrame(c, Width(), Height());
        return;
    }
    PaintShape(c);
    c->Brush()->SetStyle(bsClear);
    if (FAllowResize) {
        c->Pen()->SetStyle(psDot);
        c->Pen()->SetWidth(1);
        c->Pen()->SetColor(FSlightLight);
        c->Rectangle(2, 2, Width() - 2, Height() - 2);
    }
    // The 2-pixel red dotted frame of the selection is drawn over the resize outline at the same
    // place.
    if (FSelectat) {
        c->Pen()->SetStyle(psDot);
        c->Pen()->SetWidth(2);
        c->Pen()->SetColor(clRed);
        c->Rectangle(2, 2, Width() - 2, Height() - 2);
    }
    PaintText(c);
    if (FAllowResize && FMouseOver) DrawResizeFrame(c, Width(), Height());
}

void TBrixGraph::PaintShape(TCanvas* C) {
    const int w = Width(), h = Height();
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetWidth(1);
    C->Pen()->SetMode(pmCopy);
    auto layer = [&](TLayer Layer, TColor Color) {
        C->Pen()->SetColor(Color);
        C->Brush()->SetColor(Color);
        C->Brush()->SetStyle(bsSolid);
        DrawFigure(C, FShape, FigureOf(FShape, Layer, w, h));
    };
    // The disabled look has a face of its own, with its shades.
    const TColor face = FStare == 1 ? kDisabledFace : Color();
    const TShades shades =
        FStare == 1 ? ShadesOf(kDisabledFace) : TShades{FDark, FLight, FSlightDark, FSlightLight};
    if (FIs3D) {
        // The current button uses the slighter shades.
        layer(lyShadow, FCurrent ? shades.SlightDark : shades.Dark);
        layer(lyHighlight, FCurrent ? shades.SlightLight : shades.Light);
        layer(lyFace3D, face);
    } else {
        // A selected flat button draws the inset 3D face instead of the full flat face.
        layer(FSelectat ? lyFace3D : lyFaceFlat, face);
    }
}

void TBrixGraph::PaintText(TCanvas* C) {
    if (FNoText || Text().isEmpty()) return;
    String text = Text();
    // A '#' in the caption becomes a line break.
    text.replace(QLatin1Char('#'), QLatin1Char('\r'));
    C->SetFont(Font());
    // The hot state underlines the caption; the button's own font stays as it is.
    TFontStyles style = Font()->Style();
    if (FStare == 2) style.Include(fsUnderline);
    C->Font()->SetStyle(style);
    constexpr unsigned flags = DT_WORDBREAK | DT_NOPREFIX;
    // Measured with word breaks within half the screen.
    TRect measure(0, 0, Screen->Width() / 2, 0);
    C->DrawText(text, measure, flags | DT_CALCRECT);
    const int th = measure.Height();
    // With Height 60 and a text 16 pixels high, the text starts at 10 for top, 34 for bottom and
    // 22 when centred.
    const int top = FTxtTop ? 10 : FTxtBottom ? Height() - th - 10 : (Height() - th) / 2;
    const unsigned align = FTextAlign == taCenter         ? DT_CENTER
                           : FTextAlign == taRightJustify ? DT_RIGHT
                                                          : DT_LEFT;
    C->Brush()->SetStyle(bsClear);
    const TColor fontColor = FStare == 1 ? kDisabledFont : Font()->Color();
    // Only a button that runs something (an action or a command) gets the shadow. It is drawn
    // first, 1 pixel right and down, in grey, lighter or darker according to the caption colour's
    // contrast colour, so that the caption lies over it.
    if (FTxtShadow && (FAction || !FCommand.isEmpty())) {
        C->Font()->SetColor(GetContrastColor(fontColor) == clBlack ? 0x808080 : 0xC0C0C0);
        TRect shadow(1, top + 1, Width() + 1, top + th + 1);
        C->DrawText(text, shadow, flags | align);
    }
    C->Font()->SetColor(fontColor);
    TRect r(0, top, Width(), top + th);
    C->DrawText(text, r, flags | align);
}

// --- mouse ---------------------------------------------------------------------------------------------

void TBrixGraph::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Any press makes this the board's current button, before any other check.
    if (FABOObj) FABOObj->SetLastIcon(this);
    // While editing, the board keys are for this button, not for a text the window has the focus in.
    if (Editing())
        if (TCustomForm* form = GetParentForm(this); form && form->ActiveControl())
            form->SetActiveControl(nullptr);
    // The right button only opens the item menu, and only while editing; it never starts a drag.
    if (Button == mbRight) {
        FDblClicked = false;
        if (Editing()) ShowItemMenu(X, Y);
        return;
    }
    // Shift with a press toggles the selection while editing and starts no drag.
    if (Shift.Contains(ssShift) && Editing()) {
        FDblClicked = false;
        SetSelectat(!FSelectat);
        return;
    }
    if (!FDblClicked) {
        SetPressed(true);
        // The start point is kept in parent coordinates, and Step measures each delta from it.
        FOldPoint = TPoint(Left() + X, Top() + Y);
        if (FAllowResize) {
            FMouseOver = true;
            // On top from now on, also once the board is saved and read again.
            if (FABOObj) FIndexLocal = ++FABOObj->MaxActionIndex;
            BringToFront();
            Invalidate();
            IncABOObjChanges();
            // The inherited press handling runs only while the button is resizable.
            TGraphicControl::MouseDown(Button, Shift, X, Y);
        }
    }
    FDblClicked = false;
}

// Each zone is a 10-pixel band on each side of an edge, or a 20 by 20 square at a corner; the rest
// of the inside moves the button. For a 250 x 60 button at 0,0, the point (5,30) lies on the left
// edge (mode 8) and (125,30) in the middle (mode 1).
int TBrixGraph::ZoneAt(TPoint P) const {
    const int L = Left(), T = Top(), W = Width(), H = Height();
    const std::array<std::pair<TRect, int>, 9> zones{{
        {TRect(L + 10, T + H - 10, L + W - 10, T + H + 10), 2},
        {TRect(L - 10, T - 10, L + 10, T + 10), 7},
        {TRect(L + W - 10, T - 10, L + W + 10, T + 10), 5},
        {TRect(L - 10, T + H - 10, L + 10, T + H + 10), 9},
        {TRect(L + W - 10, T + H - 10, L + W + 10, T + H + 10), 3},
        {TRect(L + W - 10, T + 10, L + W + 10, T + H - 10), 4},
        {TRect(L + 10, T - 10, L + W - 10, T + 10), 6},
        {TRect(L - 10, T + 10, L + 10, T + H - 10), 8},
        {TRect(L + 10, T + 10, L + W - 10, T + H - 10), 1},
    }};
    for (const auto& [r, mode] : zones)
        if (r.Contains(P)) return mode;
    return 0;
}

void TBrixGraph::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FAllowResize || !FMouseOver) {
        SetResizeMode(0);
        return;
    }
    const TPoint p(Left() + X, Top() + Y);
    // The mode is re-read only until the drag starts, so the dragged edge stays the same even when
    // the pointer leaves its zone.
    if (!FMoved) SetResizeMode(ZoneAt(p));
    if (FPressed) {
        SetMoved(true);
        Step(p);
    }
}

void TBrixGraph::Step(TPoint P) {
    TWinControl* parent = Parent();
    if (!parent) return;
    const TRect area(0, 0, parent->ClientWidth(), parent->ClientHeight());
    // A pointer outside the parent's client area is ignored, and the start point stays where it
    // was.
    if (!area.Contains(P)) return;
    const int dx = P.X - FOldPoint.X, dy = P.Y - FOldPoint.Y;
    int l = Left(), t = Top(), w = Width(), h = Height();
    switch (FResizeMode) {
    // Modes 1–4 add the delta. Modes 5–9 put the dragged top or left edge at the pointer and
    // change the size by the opposite amount. For mode 4, a start X of 300 and a pointer at 310
    // add 10 to the width.
    case 1:
        l += dx;
        t += dy;
        break;
    case 2:
        h += dy;
        break;
    case 3:
        w += dx;
        h += dy;
        break;
    case 4:
        w += dx;
        break;
    case 5:
        t = P.Y;
        w += dx;
        h -= dy;
        break;
    case 6:
        t = P.Y;
        h -= dy;
        break;
    case 7:
        l = P.X;
        t = P.Y;
        w -= dx;
        h -= dy;
        break;
    case 8:
        l = P.X;
        w -= dx;
        break;
    case 9:
        l = P.X;
        w -= dx;
        h += dy;
        break;
    default:
        return;
    }
    // The whole button must stay in the parent. Leaving it beeps, while a side below MinSide is
    // refused without a sound.
    const bool inside = l >= 0 && t >= 0 && l + w <= area.Right && t + h <= area.Bottom;
    if (!inside) MessageBeep(0);
    if (!inside || w < MinSide || h < MinSide) return;
    // The selection follows, or the step is refused for all of them.
    if (FABOObj && FABOObj->SelectedCount() > 0 &&
        !FABOObj->ReflectDims(l - Left(), t - Top(), h - Height(), w - Width())) {
        MessageBeep(0);
        return;
    }
    SetBounds(l, t, w, h);
    // The start point moves only when a step is taken, so the movement of a refused step carries
    // over into the next delta.
    FOldPoint = P;
}

void TBrixGraph::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    SetPressed(false);
    if (FMoved) {
        SetMoved(false);
        if (FABOObj) {
            // After a drag, the board shows the new bounds in the inspector and, when there is a
            // selection, resets the resize state of the selected buttons.
            FABOObj->ReflectState();
            if (FABOObj->SelectedCount() > 0) FABOObj->ResetResize();
        }
    }
    if (FResizeMode != 0) SetResizeMode(0);
}

void TBrixGraph::CMMouseEnter(TMessage& Message) {
    TGraphicControl::CMMouseEnter(Message);
    Invalidate();
}

void TBrixGraph::CMMouseLeave(TMessage& Message) {
    TGraphicControl::CMMouseLeave(Message);
    // Leaving ends the hover and the drag look. FMoved is cleared directly here, and the repaint
    // happens only when the button is resizable.
    if (!FMouseOver) return;
    FMouseOver = false;
    FMoved = false;
    SetResizeMode(0);
    if (FAllowResize) Invalidate();
}

// --- the right-click menu ------------------------------------------------------------------------------

void TBrixGraph::ShowItemMenu(int X, int Y) {
    // The menu is built on the first right click and belongs to the button. Each entry's index is
    // both its tag and the case it runs in ItemMenuClick.
    if (!FItemMenu) {
        FItemMenu = new TPopupMenu(this);
        static const char* const captions[] = {"Inspector ActiveBoard", "Selecteaza obiect ActiveBoard",
                                               "Copy proprietati",      "Paste proprietati",
                                               "Obiect ToFront",        "Obiect ToBack"};
        for (int i = 0; i < 6; ++i) {
            auto* item = new TMenuItem(FItemMenu);
            item->SetCaption(captions[i]);
            item->SetTag(i);
            item->OnClick = [this, i](TObject*) { ItemMenuClick(i); };
            FItemMenu->Items()->Add(item);
        }
    }
    const TPoint at = ClientToScreen(TPoint(X, Y));
    FItemMenu->SetPopupComponent(this);
    FItemMenu->Popup(at.X, at.Y);
}

void TBrixGraph::ItemMenuClick(int Item) {
    TABO_Obj* board = FABOObj;
    if (!board) return;
    switch (Item) {
    case 0:
        board->SetLastIcon(this);
        board->RunInspector();
        IncABOObjChanges();
        Invalidate();
        break;
    case 1:
        SetSelectat(!FSelectat);
        board->RunInspector();
        break;
    case 2:
        // Copies this button's size and look into the board's look for new buttons.
        board->NewWidth = Width();
        board->NewHeight = Height();
        board->TxtShadow = FTxtShadow;
        board->LastColor = Color();
        board->LastIS3D = FIs3D;
        board->LastShape = FShape;
        board->LastFont->Assign(Font());
        break;
    case 3:
        // Gives this button the board's look for new buttons, keeping its position.
        SetBounds(Left(), Top(), board->NewWidth, board->NewHeight);
        SetTxtShadow(board->TxtShadow);
        SetColor(board->LastColor);
        SetIs3D(board->LastIS3D);
        SetShape(board->LastShape);
        Font()->Assign(board->LastFont.get());
        IncABOObjChanges();
        break;
    case 4:
        // The new highest index keeps the button on top once the board is saved and read again.
        board->MaxActionIndex += 1;
        FIndexLocal = board->MaxActionIndex;
        BringToFront();
        IncABOObjChanges();
        break;
    case 5:
        // The new lowest goes back to the board as well, so that no two buttons share it.
        board->MinActionIndex -= 1;
        FIndexLocal = board->MinActionIndex;
        SendToBack();
        IncABOObjChanges();
        break;
    default:
        break;
    }
}
