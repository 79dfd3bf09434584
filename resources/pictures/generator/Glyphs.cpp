// Button glyphs and small state glyphs. Button glyphs are designed on a 24-unit square (16 for the
// small ones), small glyphs on their own size; each becomes a strip of normal, disabled and hot frames.
#include "Painter.h"

#include <QRadialGradient>
#include <QtMath>

#include <cmath>

namespace pic {

namespace {

// Orange fills the arrows of BIes, DiskOut, FileOut and Descrescator. Their counterparts BIntr,
// DiskIn, FileIn and Crescator use pal::Green, so the two colours tell opposite directions apart.
const QColor Orange(232, 112, 38);
// Cardboard is shared by the Stoc boxes and the openBox body; openBox also uses
// Cardboard.darker(112) for its flaps.
const QColor Cardboard(214, 172, 112);

// Translating by Box and then scaling x by -1 maps a design x to Box - x. For example, with Box 24
// the tip of DrawPrev at x 6.5 lands at 17.5. Box must equal the design square, which is 24 for
// buttons and 32 for HandLeft, or the mirror image shifts. save/restore keeps the flip from
// leaking into whatever is drawn afterwards.
void Mirrored(QPainter& P, double Box, const Drawing& D) {
    P.save();
    P.translate(Box, 0);
    P.scale(-1, 1);
    D(P);
    P.restore();
}

// Translating to the centre, rotating, then translating back keeps (Cx, Cy) fixed. With Qt's
// downward y axis, a positive Deg turns the drawing clockwise on screen.
void Rotated(QPainter& P, double Cx, double Cy, double Deg, const Drawing& D) {
    P.save();
    P.translate(Cx, Cy);
    P.rotate(Deg);
    P.translate(-Cx, -Cy);
    D(P);
    P.restore();
}

// Translate-then-scale places a design point (x, y) at (Dx + K*x, Dy + K*y), and pen widths scale
// with it. In SaveAs (9, 9, 0.62) the 24-unit pencil covers about 9 to 23.9, filling the lower
// right quarter.
void Moved(QPainter& P, double Dx, double Dy, double K, const Drawing& D) {
    P.save();
    P.translate(Dx, Dy);
    P.scale(K, K);
    D(P);
    P.restore();
}

// --- navigation -------------------------------------------------------------------------------------

void TriLeft(QPainter& P, double Tip, double Back, double Half = 7) {
    // The back edge stands at x = Back from 12 - Half to 12 + Half, and the tip sits at (Tip, 12),
    // so every triangle is centred on the row y = 12.
    Fill(P, Poly({{Back, 12 - Half}, {Back, 12 + Half}, {Tip, 12}}), pal::Blue, pal::Navy);
}

// Only left-pointing navigation shapes are drawn here. AddGlyphs derives each right-pointing twin
// by passing the same function through Mirrored with Box 24.
void DrawPrev(QPainter& P) {
    TriLeft(P, 6.5, 16.5, 7.5);
}
void DrawFirst(QPainter& P) {
    // The bar spans x 4.5 to 7.5 and the triangle tip starts at 9.5, leaving a two-unit gap
    // between them.
    Fill(P, QPainterPath(RoundRect(QRectF(4.5, 4.5, 3, 15), 0.6)), pal::Blue, pal::Navy);
    TriLeft(P, 9.5, 19.5, 7.5);
}
void DrawPrevPag(QPainter& P) {
    // The first triangle spans x 3.5 to 12.5 and the second 11.5 to 20.5. They overlap by one
    // unit, and the later one is painted over the earlier one's back edge.
    TriLeft(P, 3.5, 12.5, 7);
    TriLeft(P, 11.5, 20.5, 7);
}
void DrawFirstPag(QPainter& P) {
    // The bar ends at x 5 and the first tip begins at 6.5. The two triangles again overlap by half
    // a unit, from 13.5 to 14.
    Fill(P, RoundRect(QRectF(2.5, 5, 2.5, 14), 0.6), pal::Blue, pal::Navy);
    TriLeft(P, 6.5, 14, 7);
    TriLeft(P, 13.5, 21, 7);
}
void DrawRoundPrev(QPainter& P) {
    Badge(P, {12, 12}, 9.5, pal::Blue);
    // The triangle's back at x 14.5 and tip at 7 place it just left of the badge centre, so the
    // mirrored copy for nNext sits just right of it.
    Fill(P, Poly({{14.5, 6.5}, {14.5, 17.5}, {7, 12}}), pal::White, QColor(), 0);
}

void BlockArrow(QPainter& P, double Deg, const QColor& C) {
    // The arrow runs from (21, 12) to (3, 12), so at 0 degrees it points left. Rotating about (12,
    // 12) by 180 points it right, by 90 points it up and by -90 points it down, as SagRight, SagUp
    // and SagDown use.
    Rotated(P, 12, 12, Deg, [&](QPainter& p) { Fill(p, Arrow({21, 12}, {3, 12}, 7, 16, 8.5), C); });
}

// --- documents and records --------------------------------------------------------------------------

void Pencil(QPainter& P) {
    // A pencil lying from the lower left to the upper right, in the 24 square.
    Rotated(P, 12, 12, -45, [](QPainter& p) {
        // The parts are laid along the line y = 12 and each begins where the previous one ends:
        // cone 2 to 6.5, graphite point 2 to 3.6, body 6.5 to 18, band 18 to 19.8, end cap 19.8 to
        // 22.4. The -45 degree turn then tilts the whole row.
        Fill(p, Poly({{2, 12}, {6.5, 9.2}, {6.5, 14.8}}), pal::Skin, QColor(150, 110, 70));
        Fill(p, Poly({{2, 12}, {3.6, 11}, {3.6, 13}}), pal::Ink, pal::Ink, 0.5);
        Fill(p, QPainterPath(RoundRect(QRectF(6.5, 9.2, 11.5, 5.6), 0.4)), pal::Amber, pal::AmberDk);
        // The thin stroke along y = 12 is drawn after the body so it sits on top of it, without
        // round caps.
        Line(p, {7, 12}, {17.5, 12}, pal::AmberDk, 0.8, false);
        Fill(p, QPainterPath(RoundRect(QRectF(18, 9.2, 1.8, 5.6), 0.3)), pal::Grey, pal::Slate);
        Fill(p, QPainterPath(RoundRect(QRectF(19.8, 9.2, 2.6, 5.6), 1.2)), QColor(232, 138, 150),
             QColor(170, 80, 95));
    });
}

// The handle is painted first so the lid, drawn last, covers its lower edge at y 5.5. The lid's
// bottom at y 8.5 meets the top of the tapered body exactly.
void TrashCan(QPainter& P) {
    Fill(P, RoundRect(QRectF(9.5, 2.5, 5, 3), 1), pal::Slate, pal::Ink);
    Fill(P, Poly({{5.5, 8.5}, {18.5, 8.5}, {17.2, 21.5}, {6.8, 21.5}}), pal::Red, pal::RedDk);
    Fill(P, RoundRect(QRectF(3.5, 5.5, 17, 3), 1), pal::RedDk, pal::RedDk.darker(130));
    // Three light stripes at x 9.5, 12 and 14.5 run from y 11 to 19, inside the body's slanted
    // sides.
    for (double x : {9.5, 12.0, 14.5})
        Line(P, {x, 11}, {x, 19}, QColor(246, 196, 190), 1.3);
}

void Star(QPainter& P, QPointF C, double R, const QColor& Col) {
    QPainterPath path;
    // Ten vertices alternate between the outer radius R (even i) and 0.45 R (odd i), 36 degrees
    // apart. Starting at -90 degrees puts the first point straight above C; for example, i = 1
    // lies at -54 degrees on the inner radius.
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2) ? R * 0.45 : R;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(C.x() + r * std::cos(a), C.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    Fill(P, path, Col);
}

void Binoculars(QPainter& P) {
    // Both barrels and the bridge are drawn before the loop, so the lenses painted inside it cover
    // their lower ends.
    Fill(P, RoundRect(QRectF(4.5, 5.5, 5, 8), 1.2), pal::Slate, pal::Ink);
    Fill(P, RoundRect(QRectF(14.5, 5.5, 5, 8), 1.2), pal::Slate, pal::Ink);
    Fill(P, RoundRect(QRectF(9.5, 8.5, 5, 4), 0.8), pal::Ink, pal::Ink);
    // For each eyepiece centre the shapes are painted from back to front: a dark disc of radius 5,
    // a coloured lens of 3.2 and a small highlight offset one unit up and left.
    for (double cx : {7.0, 17.0}) {
        Fill(P, Circle(cx, 15.5, 5), pal::Ink, pal::Ink);
        Fill(P, Circle(cx, 15.5, 3.2), pal::Sky, pal::Navy, 0.8);
        Fill(P, Circle(cx - 1, 14.5, 1), QColor(235, 245, 255), QColor(), 0);
    }
}

void SuiteMark(QPainter& P, const QRectF& R, const QColor& Tile, const QColor& Letter, const QColor& Dot) {
    // A rounded tile with an open "D" of two strokes and a diamond at its heart.
    const double k = R.width() / 24.0;
    // Insetting by half a unit keeps an outline of width k, centred on the path, inside R.
    Fill(P, RoundRect(R.adjusted(0.5 * k, 0.5 * k, -0.5 * k, -0.5 * k), 5 * k), Tile, Tile.darker(150), k);
    // The path holds two open subpaths: a straight upright at 7k and a bowl from 10k whose control
    // points reach 21k. It is only stroked, so nothing is filled between them.
    QPainterPath d;
    d.moveTo(R.left() + 7 * k, R.top() + 5.5 * k);
    d.lineTo(R.left() + 7 * k, R.top() + 18.5 * k);
    d.moveTo(R.left() + 10 * k, R.top() + 5.5 * k);
    d.cubicTo(R.left() + 21 * k, R.top() + 5.5 * k, R.left() + 21 * k, R.top() + 18.5 * k, R.left() + 10 * k,
              R.top() + 18.5 * k);
    QPen pen(Letter, 2.6 * k);
    pen.setCapStyle(Qt::RoundCap);
    P.setPen(pen);
    P.setBrush(Qt::NoBrush);
    P.drawPath(d);
    // The diamond has half-diagonal r = 2.6k around (12.5k, 12k), just right of the bowl's
    // opening.
    const double cx = R.left() + 12.5 * k, cy = R.top() + 12 * k, r = 2.6 * k;
    Fill(P, Poly({{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}}), Dot, QColor(), 0);
}

void Tile(QPainter& P, double Box) {
    // The corner cut c scales with the box: Box 24 gives 1.5 and Box 16 gives 1. The eight
    // vertices trace an octagon clockwise from the top left.
    const double c = 1.5 * Box / 24;
    Fill(
        P,
        Poly(
            {{c, 0}, {Box - c, 0}, {Box, c}, {Box, Box - c}, {Box - c, Box}, {c, Box}, {0, Box - c}, {0, c}}),
        pal::Blue, QColor(), 0);
}

void Door(QPainter& P, const QColor& ArrowColour) {
    Fill(P, QPainterPath(RoundRect(QRectF(3.5, 2.5, 11, 19), 0.5)), QColor(70, 62, 56), pal::Ink);
    // The leaf's right edge at x 10.5 runs down to y 23, past the frame's bottom at 21.5. This
    // skews the leaf like an opened door, while the left edge stays on the frame.
    Fill(P, Poly({{3.5, 2.5}, {10.5, 4.5}, {10.5, 23}, {3.5, 21.5}}), pal::Wood, pal::Wood.darker(160));
    Fill(P, Circle(9, 13, 0.9), pal::Amber, QColor(), 0);
    // The arrow starts at x 11, over the leaf's edge, and runs out past the frame to 22.5. The
    // colour is left to the caller; both Exit and BigExit pass pal::Green.
    Fill(P, Arrow({11, 12}, {22.5, 12}, 4, 10, 5.5), ArrowColour);
}

QPainterPath Ring(double Cx, double Cy, double R, double W) {
    QPainterPath p;
    // The outer and inner ellipses sit at R plus or minus W/2. Odd-even filling turns the inner
    // one into a hole, leaving a band W wide centred on radius R. For example, (5, 2.2) fills
    // radii 3.9 to 6.1.
    p.addEllipse(QPointF(Cx, Cy), R + W / 2, R + W / 2);
    p.addEllipse(QPointF(Cx, Cy), R - W / 2, R - W / 2);
    p.setFillRule(Qt::OddEvenFill);
    return p;
}

void Padlock(QPainter& P, double K) {
    // The whole lock is designed on the 24 square and scaled by K. Blocaj passes 1 and Blocat
    // passes 16/24. restore undoes both the scale and the pen and brush set for the shackle.
    P.save();
    P.scale(K, K);
    QPainterPath shackle;
    // The shackle is an open stroked path whose legs end at y 11. The body, filled afterwards from
    // y 10.5, hides those ends.
    shackle.moveTo(7.5, 11);
    shackle.lineTo(7.5, 7.5);
    shackle.cubicTo(7.5, 2.5, 16.5, 2.5, 16.5, 7.5);
    shackle.lineTo(16.5, 11);
    QPen pen(pal::Slate, 2.6);
    P.setPen(pen);
    P.setBrush(Qt::NoBrush);
    P.drawPath(shackle);
    Fill(P, RoundRect(QRectF(4.5, 10.5, 15, 11), 2), pal::Amber, pal::AmberDk);
    // The keyhole is a disc plus a trapezoid below it, which together form one dark shape.
    Fill(P, Circle(12, 14.8, 1.7), pal::Ink, QColor(), 0);
    Fill(P, Poly({{11.2, 15.5}, {12.8, 15.5}, {13.3, 19}, {10.7, 19}}), pal::Ink, QColor(), 0);
    P.restore();
}

void HandLeft(QPainter& P) {
    // A hand pointing to the left, on a 32 square.
    Fill(P, RoundRect(QRectF(24.5, 9.5, 6, 14), 1.2), pal::Blue, pal::Navy);              // cuff
    Fill(P, RoundRect(QRectF(14.5, 10.5, 11, 13), 3.5), pal::Skin, QColor(176, 120, 80)); // palm
    Fill(P, RoundRect(QRectF(3.5, 10.5, 14, 4), 2), pal::Skin, QColor(176, 120, 80));     // index finger
    for (int i = 0; i < 3; ++i)
        Fill(P, RoundRect(QRectF(11.5 + i * 0.6, 14.5 + i * 3, 6, 3), 1.5), pal::Skin, QColor(176, 120, 80));
    Fill(P, RoundRect(QRectF(17.5, 7.5, 6, 4), 2), pal::Skin, QColor(176, 120, 80)); // thumb
}

// --- registrations ------------------------------------------------------------------------------------

void Btn(Registry& R, const QString& Name, const Drawing& D, int Size = 24, double Box = 24) {
    // The lambda copies Size, Box and D, because it runs later, when the registry asks for the
    // image, after this call has returned. Size is the pixel size and Box the design square:
    // BigExit passes 32 and 24 to draw the 24-unit door at 32 pixels.
    R.Add(Name, [=] { return GlyphStrip3(Size, Box, D); });
}

void Small(Registry& R, const QString& Name, int Size, const Drawing& D) {
    // D arrives by reference, so the [=] copy is what keeps the drawing alive until the deferred
    // call. The image is rendered at Size by Size, flattened with KeyFuchsia against pal::BtnFace,
    // then marked at its corners with the same key.
    R.Add(Name, [=] {
        QImage img = Flatten(Render(Size, Size, D), KeyFuchsia, pal::BtnFace);
        MarkKeyCorners(img, KeyFuchsia);
        return img;
    });
}

void Led(QPainter& P, const QColor& C) {
    // The gradient centre (4.6, 4.4) sits up and left of the disc centre (6, 6), and the colour
    // runs from C lightened to plain C at radius 5.5. The disc of radius 4.6 fits the 12-pixel box
    // used by Permis and Interzis.
    QRadialGradient g(QPointF(4.6, 4.4), 5.5);
    g.setColorAt(0, C.lighter(170));
    g.setColorAt(1, C);
    P.setBrush(g);
    P.setPen(QPen(C.darker(160), 1));
    P.drawEllipse(QPointF(6, 6), 4.6, 4.6);
}

} // namespace

// Names are registered with deferred drawings. Btn entries use the default 24 pixels on a 24 box
// unless they pass other sizes, Small entries give their own pixel size, and direct R.Add calls
// build multi-frame strips themselves.
void AddGlyphs(Registry& R) {
    // navigation
    Btn(R, "Precedent", DrawPrev);
    // Each right-hand twin reuses its left-hand drawing through Mirrored with Box 24, the design
    // square shared by all these buttons.
    Btn(R, "Urmator", [](QPainter& p) { Mirrored(p, 24, DrawPrev); });
    Btn(R, "nFirst", DrawFirst);
    Btn(R, "nLast", [](QPainter& p) { Mirrored(p, 24, DrawFirst); });
    Btn(R, "PrevPag", DrawPrevPag);
    Btn(R, "NextPag", [](QPainter& p) { Mirrored(p, 24, DrawPrevPag); });
    Btn(R, "FirstPag", DrawFirstPag);
    Btn(R, "LastPag", [](QPainter& p) { Mirrored(p, 24, DrawFirstPag); });
    Btn(R, "nPrev", DrawRoundPrev);
    Btn(R, "nNext", [](QPainter& p) { Mirrored(p, 24, DrawRoundPrev); });
    // The angle picks the direction of the same left-pointing arrow: 0 left, 180 right, 90 up, -90
    // down.
    Btn(R, "SagLeft", [](QPainter& p) { BlockArrow(p, 0, pal::Green); });
    Btn(R, "SagRight", [](QPainter& p) { BlockArrow(p, 180, pal::Green); });
    Btn(R, "SagUp", [](QPainter& p) { BlockArrow(p, 90, pal::Green); });
    Btn(R, "SagDown", [](QPainter& p) { BlockArrow(p, -90, pal::Green); });

    // records
    Btn(R, "Add", [](QPainter& p) {
        Document(p, QRectF(3.5, 2.5, 13, 17), 3);
        // The badge centred at (17, 17) overlaps the document's lower right corner and is drawn
        // after it, so it sits on top.
        PlusBadge(p, {17, 17}, 5.6);
    });
    Btn(R, "Delete", TrashCan);
    Btn(R, "Jurnal", [](QPainter& p) {
        Fill(p, RoundRect(QRectF(5.5, 2.5, 14, 19), 1.2), pal::Blue, pal::Navy);
        // The spine is drawn over the cover's left strip, from x 5.5 to 9.
        Fill(p, QPainterPath(RoundRect(QRectF(5.5, 2.5, 3.5, 19), 1)), pal::Navy, pal::Navy);
        Fill(p, RoundRect(QRectF(11, 6, 6.5, 4), 0.5), pal::Paper, pal::Navy, 0.8);
        // Four rings at y 5, 9, 13 and 17 stick out past the cover's left edge to x 3.5.
        for (double y : {5.0, 9.0, 13.0, 17.0})
            Fill(p, RoundRect(QRectF(3.5, y, 4, 1.8), 0.9), pal::Grey, pal::Slate, 0.6);
    });
    Btn(R, "Vizual", [](QPainter& p) {
        QPainterPath eye;
        // Two mirrored cubic curves join (2, 12) to (22, 12), the upper through control points at
        // y 4.5 and the lower at 19.5, forming an almond shape.
        eye.moveTo(2, 12);
        eye.cubicTo(6, 4.5, 18, 4.5, 22, 12);
        eye.cubicTo(18, 19.5, 6, 19.5, 2, 12);
        eye.closeSubpath();
        Fill(p, eye, pal::Paper, pal::Ink, 1.2);
        // Iris, pupil and highlight are stacked on the same centre, with the highlight offset up
        // and left.
        Fill(p, Circle(12, 12, 4.6), pal::Blue, pal::Navy);
        Fill(p, Circle(12, 12, 2), pal::Ink, QColor(), 0);
        Fill(p, Circle(10.6, 10.6, 1.1), pal::White, QColor(), 0);
    });
    Btn(R, "Print", [](QPainter& p) {
        // The sheet at the top is painted before the body and the lower sheet after it, so one
        // sheet looks tucked behind the body and the other lies in front.
        Fill(p, QPainterPath(RoundRect(QRectF(6.5, 2.5, 11, 8), 0.3)), pal::Paper, pal::Slate);
        Fill(p, RoundRect(QRectF(2.5, 8.5, 19, 9), 2), pal::Slate, pal::Ink);
        Fill(p, QPainterPath(RoundRect(QRectF(6.5, 14.5, 11, 7), 0.3)), pal::Paper, pal::Slate);
        Line(p, {8.5, 17}, {15.5, 17}, pal::PaperLine, 1, false);
        Line(p, {8.5, 19.3}, {13.5, 19.3}, pal::PaperLine, 1, false);
        Fill(p, Circle(18.5, 11.5, 1.1), QColor(120, 230, 120), QColor(), 0);
    });
    Btn(R, "OK", [](QPainter& p) { Fill(p, CheckShape(4, 6.5, 1.3, 4.2), pal::Green, pal::GreenDk); });
    Btn(R, "Cancel", [](QPainter& p) { Fill(p, CrossShape(12, 12, 13, 4.2), pal::Red, pal::RedDk); });
    Btn(R, "Help", [](QPainter& p) {
        Badge(p, {12, 12}, 9.5, pal::Blue);
        QPainterPath q;
        // The hook of the mark is an open path of two cubic segments, stroked with round caps; its
        // dot is a separate disc at y 17.6.
        q.moveTo(8.8, 9.3);
        q.cubicTo(8.8, 5.6, 15.2, 5.6, 15.2, 9.2);
        q.cubicTo(15.2, 11.6, 12, 11.8, 12, 14.2);
        QPen pen(pal::White, 2.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(q);
        Fill(p, Circle(12, 17.6, 1.45), pal::White, QColor(), 0);
    });
    Btn(R, "Nu", [](QPainter& p) {
        Badge(p, {12, 12}, 9.5, pal::Red);
        Fill(p, CrossShape(12, 12, 8.5, 2.8), pal::White, QColor(), 0);
    });
    Btn(R, "Exit", [](QPainter& p) { Door(p, pal::Green); });
    Btn(
        R, "BigExit", [](QPainter& p) { Door(p, pal::Green); }, 32, 24);
    Btn(R, "Retry", [](QPainter& p) {
        QPen pen(pal::Green, 3.4);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arc starts at 100 degrees and sweeps 280, ending at 20, which leaves an 80-degree
        // gap at the upper right.
        p.drawArc(QRectF(5, 5, 14, 14), 100 * 16, 280 * 16);
        // arrowhead at the arc's start (upper right)
        Fill(p, Poly({{12.8, 1.6}, {18.2, 5.6}, {12.6, 9.2}}), pal::Green, pal::GreenDk, 0.8);
        p.setPen(QPen(pal::GreenDk, 0.8));
        p.setBrush(Qt::NoBrush);
        // The thin arcs have radii 8.7 and 5.3, which is 7 plus or minus half of the 3.4 pen. They
        // therefore trace both edges of the thick band.
        p.drawArc(QRectF(3.3, 3.3, 17.4, 17.4), 100 * 16, 280 * 16);
        p.drawArc(QRectF(6.7, 6.7, 10.6, 10.6), 100 * 16, 280 * 16);
    });
    Btn(R, "Buget", [](QPainter& p) {
        // The coins are painted from the bottom up, so each higher coin covers the top of the one
        // below it.
        for (double y : {16.5, 13.0, 9.5, 6.0})
            Fill(p, QPainterPath([&] {
                     QPainterPath c;
                     // The radii 7.5 and 2.75 are half of the rect's 15 by 5.5 size, so each
                     // coin's ends are fully rounded.
                     c.addRoundedRect(QRectF(4.5, y, 15, 5.5), 7.5, 2.75);
                     return c;
                 }()),
                 pal::Amber, pal::AmberDk);
        // The line at y 8.7 runs across the top coin, which spans y 6 to 11.5.
        Line(p, {8, 8.7}, {16, 8.7}, pal::AmberDk, 0.8, false);
    });
    Btn(R, "Edit", Pencil);
    Btn(R, "Analitic", [](QPainter& p) {
        Fill(p, QPainterPath(RoundRect(QRectF(2.5, 3.5, 19, 17), 0.5)), pal::Paper, pal::Slate);
        // The header band is drawn over the top 4 units of the sheet, and the grid lines start
        // below it at y 7.5.
        Fill(p, QPainterPath(RoundRect(QRectF(2.5, 3.5, 19, 4), 0.5)), pal::Blue, pal::Slate);
        for (double x : {8.5, 14.5})
            Line(p, {x, 7.5}, {x, 20.5}, pal::PaperLine, 1, false);
        for (double y : {11.5, 15.5})
            Line(p, {2.5, y}, {21.5, y}, pal::PaperLine, 1, false);
        // One cell, from x 9 to 14 and y 12 to 15, is highlighted between the grid lines.
        Fill(p, QPainterPath(RoundRect(QRectF(9, 12, 5, 3), 0)), QColor(255, 226, 140), QColor(), 0);
    });
    Btn(R, "Detalii", [](QPainter& p) {
        Document(p, QRectF(3.5, 2.5, 13, 18), 4);
        Magnifier(p, {16, 15}, 3.6, pal::Slate);
    });
    Btn(R, "Dravol",
        [](QPainter& p) { SuiteMark(p, QRectF(1, 1, 22, 22), pal::Navy, pal::White, pal::Amber); });
    Btn(R, "Save", [](QPainter& p) { Disk(p, QRectF(3.5, 3.5, 17, 17), pal::Blue); });
    Btn(R, "SaveAs", [](QPainter& p) {
        Disk(p, QRectF(2.5, 2.5, 15, 15), pal::Blue);
        // The pencil is shrunk to 0.62 and moved to (9, 9), so it overlaps the disk's lower right.
        Moved(p, 9, 9, 0.62, Pencil);
    });
    Btn(R, "Plus", [](QPainter& p) { Fill(p, PlusShape(12, 12, 18, 5.6), pal::Green, pal::GreenDk); });
    Btn(R, "PlusAdd", [](QPainter& p) { PlusBadge(p, {12, 12}, 10); });
    Btn(R, "MinusDel", [](QPainter& p) {
        Badge(p, {12, 12}, 10, pal::Red);
        Fill(p, RoundRect(QRectF(6, 10.2, 12, 3.6), 0.6), pal::White, QColor(), 0);
    });
    Btn(R, "BUnelte", [](QPainter& p) {
        // Two tools are crossed: the first is laid along y = 12 and turned 45 degrees, the second
        // turned -45 degrees.
        Rotated(p, 12, 12, 45, [](QPainter& q) {
            Fill(q, RoundRect(QRectF(1.5, 9.5, 8, 5), 1.5), pal::Red, pal::RedDk);
            Fill(q, QPainterPath(RoundRect(QRectF(9.5, 11, 10, 2), 0.3)), pal::Grey, pal::Slate, 0.8);
            Fill(q, Poly({{19.5, 11}, {22, 11.6}, {22, 12.4}, {19.5, 13}}), pal::Grey, pal::Slate, 0.8);
        });
        Rotated(p, 12, 12, -45, [](QPainter& q) {
            QPainterPath w;
            w.addRoundedRect(QRectF(5, 10.4, 12, 3.2), 1, 1);
            w.addEllipse(QPointF(19, 12), 4.2, 4.2);
            w.addEllipse(QPointF(4, 12), 3.0, 3.0);
            // simplified() merges the bar and the two discs into one outline, so the later
            // subtractions and the outline stroke act on their union.
            w = w.simplified();
            QPainterPath jaw;
            // The rect from x 19 to 25 cuts the open jaw out of the right disc, and the hole of
            // radius 1.3 pierces the left one.
            jaw.addRect(QRectF(19, 10.6, 6, 2.8));
            QPainterPath hole;
            hole.addEllipse(QPointF(4, 12), 1.3, 1.3);
            Fill(q, w.subtracted(jaw).subtracted(hole), pal::Slate.lighter(125), pal::Ink);
        });
    });
    Btn(R, "Config", [](QPainter& p) {
        const double ys[] = {5.5, 12, 18.5};
        // Each slider line has its knob at the matching xs entry, 4 wide and 6 tall; the middle
        // one (i == 1) is filled pal::Amber.
        const double xs[] = {8, 16, 11};
        for (int i = 0; i < 3; ++i) {
            Line(p, {3, ys[i]}, {21, ys[i]}, pal::Slate, 2, true);
            Fill(p, RoundRect(QRectF(xs[i] - 2, ys[i] - 3, 4, 6), 1), i == 1 ? pal::Amber : pal::Blue);
        }
    });
    Btn(R, "Stoc", [](QPainter& p) {
        // The helper draws one box with a light tape stroke down the middle of its top edge. Three
        // calls stack two boxes side by side and one above, centred between them.
        auto box = [&](double x, double y) {
            Fill(p, QPainterPath(RoundRect(QRectF(x, y, 9, 8), 0.4)), Cardboard, pal::Wood.darker(150));
            Line(p, {x + 4.5, y + 0.5}, {x + 4.5, y + 3.5}, QColor(236, 214, 170), 2, false);
        };
        box(2.5, 13.5);
        box(12.5, 13.5);
        box(7.5, 4.5);
    });
    Btn(R, "Sold", [](QPainter& p) {
        Line(p, {3, 6}, {21, 6}, pal::Ink, 2.2, true);
        Line(p, {12, 6}, {12, 21}, pal::Ink, 2.2, true);
        for (int i = 0; i < 3; ++i) {
            // (i == 2) * 2.0 shortens only the third left line, which ends at 7.5 instead of 9.5;
            // on the right, (i == 1) shortens the second line to 18.
            Line(p, {4, 10.5 + i * 3.5}, {9.5 - (i == 2) * 2.0, 10.5 + i * 3.5}, pal::Green, 1.6);
            Line(p, {14.5, 10.5 + i * 3.5}, {20 - (i == 1) * 2.0, 10.5 + i * 3.5}, pal::Red, 1.6);
        }
    });
    // openBox is copied into both BIntr and BIes by their [=] captures. Its flaps splay out past
    // the body's edges to x 0.8 and 23.2.
    auto openBox = [](QPainter& p) {
        Fill(p, QPainterPath(RoundRect(QRectF(3.5, 12.5, 17, 9), 0.4)), Cardboard, pal::Wood.darker(150));
        Fill(p, Poly({{3.5, 12.5}, {0.8, 9.5}, {6.5, 9.5}, {8.5, 12.5}}), Cardboard.darker(112),
             pal::Wood.darker(150));
        Fill(p, Poly({{20.5, 12.5}, {23.2, 9.5}, {17.5, 9.5}, {15.5, 12.5}}), Cardboard.darker(112),
             pal::Wood.darker(150));
    };
    Btn(R, "BIntr", [=](QPainter& p) {
        openBox(p);
        // The arrow runs downward from y 1 to 16.5, into the box; BIes reverses the endpoints.
        Fill(p, Arrow({12, 1}, {12, 16.5}, 4.4, 10, 5.5), pal::Green);
    });
    Btn(R, "BIes", [=](QPainter& p) {
        openBox(p);
        Fill(p, Arrow({12, 16}, {12, 1}, 4.4, 10, 5.5), Orange);
    });
    Btn(R, "BSediu", [](QPainter& p) {
        Fill(p, QPainterPath(RoundRect(QRectF(5.5, 2.5, 13, 19), 0.3)), pal::Sky, pal::Navy);
        // The windows form 4 rows by 3 columns on a 3.5 step, at x 7.5, 11 and 14.5 and y 4.5 to
        // 15. The last row ends at y 17, just above the door, which starts at 17.5.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                Fill(p, QPainterPath(RoundRect(QRectF(7.5 + c * 3.5, 4.5 + r * 3.5, 2, 2), 0)), pal::Ice,
                     QColor(), 0);
        Fill(p, QPainterPath(RoundRect(QRectF(10.5, 17.5, 3, 4), 0)), pal::Navy, QColor(), 0);
        Line(p, {2, 21.5}, {22, 21.5}, pal::Ink, 1.2);
    });
    Btn(R, "BBani", [](QPainter& p) {
        Fill(p, RoundRect(QRectF(1.5, 6.5, 21, 11), 1.2), QColor(160, 210, 160), pal::GreenDk);
        // The inner panel is inset 2 units inside the outer one; the coin and the two small dots
        // are drawn over it.
        Fill(p, RoundRect(QRectF(3.5, 8.5, 17, 7), 0.8), QColor(196, 230, 196), QColor(110, 170, 110), 0.8);
        Fill(p, Circle(12, 12, 2.9), pal::Green, pal::GreenDk);
        Fill(p, Circle(5.5, 12, 1), pal::Green, QColor(), 0);
        Fill(p, Circle(18.5, 12, 1), pal::Green, QColor(), 0);
    });
    Btn(R, "Mail", [](QPainter& p) {
        Fill(p, QPainterPath(RoundRect(QRectF(2.5, 5.5, 19, 13), 0.8)), pal::Paper, pal::Slate);
        // The flap triangle joins the top corners to (12, 13.5). The two strokes from the bottom
        // corners suggest the lower folds.
        Fill(p, Poly({{2.5, 5.5}, {21.5, 5.5}, {12, 13.5}}), pal::Ice, pal::Slate);
        Line(p, {2.8, 18.2}, {9.5, 11.5}, pal::Slate, 1);
        Line(p, {21.2, 18.2}, {14.5, 11.5}, pal::Slate, 1);
    });
    Btn(R, "Find", Binoculars);
    Btn(R, "FindNext", [](QPainter& p) {
        // The binoculars are shrunk to 0.8 and moved left by 1 and down by 4, which clears space
        // at the top right for the arrow at y 4.5.
        Moved(p, -1, 4, 0.8, Binoculars);
        Fill(p, Arrow({13, 4.5}, {23, 4.5}, 3, 8, 4.5), pal::Green);
    });
    Btn(R, "Grafic", [](QPainter& p) {
        // The bars share a bottom at y 20.5 and grow in height 8, 13, 17. The axes are drawn last,
        // over the left and bottom edges.
        Fill(p, QPainterPath(RoundRect(QRectF(5.5, 12.5, 4, 8), 0)), pal::Blue);
        Fill(p, QPainterPath(RoundRect(QRectF(10.5, 7.5, 4, 13), 0)), pal::Green);
        Fill(p, QPainterPath(RoundRect(QRectF(15.5, 3.5, 4, 17), 0)), pal::Amber);
        Line(p, {3, 2.5}, {3, 21}, pal::Ink, 1.4, false);
        Line(p, {2.3, 21}, {22, 21}, pal::Ink, 1.4, false);
    });
    Btn(
        R, "AddMic", [](QPainter& p) { Fill(p, PlusShape(8, 8, 12, 4), pal::Green, pal::GreenDk); }, 16, 16);
    Btn(
        R, "DeleteMic", [](QPainter& p) { Fill(p, CrossShape(8, 8, 9, 3.2), pal::Red, pal::RedDk); }, 16, 16);
    Btn(
        R, "DetaliiMic",
        [](QPainter& p) {
            Fill(p, QPainterPath(RoundRect(QRectF(2.5, 1.5, 11, 13), 0.3)), pal::Paper, pal::Slate);
            for (double y : {4.5, 7.5, 10.5})
                Line(p, {4.5, y}, {y > 10 ? 8.5 : 11.5, y}, pal::Blue, 1.2, false);
        },
        16, 16);
    Btn(
        R, "ExitMic",
        [](QPainter& p) {
            Fill(p, QPainterPath(RoundRect(QRectF(1.5, 1.5, 7, 13), 0.3)), QColor(70, 62, 56), pal::Ink);
            // The leaf runs from x 1.5 to 6, inside the 7-wide frame, matching the 24-unit Door
            // shape at a smaller size.
            Fill(p, Poly({{1.5, 1.5}, {6, 3}, {6, 15.5}, {1.5, 14.5}}), pal::Wood, pal::Wood.darker(160),
                 0.8);
            Fill(p, Arrow({6.5, 8}, {15, 8}, 2.8, 7, 3.8), pal::Green);
        },
        16, 16);
    Btn(R, "Foaie", [](QPainter& p) { Document(p, QRectF(4.5, 2.5, 15, 19), 0); });
    Btn(R, "Split", [](QPainter& p) {
        // The sheet is split by a line at x 12; the two arrows start 1.5 units either side of it
        // and point outward.
        Fill(p, QPainterPath(RoundRect(QRectF(2.5, 3.5, 19, 17), 0.8)), pal::Paper, pal::Slate);
        Fill(p, QPainterPath(RoundRect(QRectF(2.5, 3.5, 19, 3.5), 0.8)), pal::Blue, pal::Slate);
        Line(p, {12, 7}, {12, 20.5}, pal::Ink, 1.6, false);
        Fill(p, Arrow({10.5, 14}, {4, 14}, 1.8, 5.5, 3), pal::Amber, pal::AmberDk, 0.6);
        Fill(p, Arrow({13.5, 14}, {20, 14}, 1.8, 5.5, 3), pal::Amber, pal::AmberDk, 0.6);
    });
    Btn(R, "Ceas", [](QPainter& p) {
        Fill(p, Circle(12, 12, 9.5), pal::Paper, pal::Navy, 1.8);
        for (int i = 0; i < 12; ++i) {
            // The ticks sit 30 degrees apart, with angle 0 at three o'clock and i = 3 pointing
            // down because y grows downward. Ticks with i % 3 == 0 start at radius 6 and are
            // thicker; the rest start at 7, and all end at 8.
            const double a = i * M_PI / 6;
            const double r1 = (i % 3 == 0) ? 6 : 7;
            Line(p, {12 + r1 * std::cos(a), 12 + r1 * std::sin(a)},
                 {12 + 8 * std::cos(a), 12 + 8 * std::sin(a)}, pal::Slate, i % 3 == 0 ? 1.4 : 0.8);
        }
        // The long hand points straight up to y 6 and the short one down and right to (16, 14),
        // both from the centre; the red cap covers where they meet.
        Line(p, {12, 12}, {12, 6}, pal::Ink, 1.8);
        Line(p, {12, 12}, {16, 14}, pal::Ink, 1.5);
        Fill(p, Circle(12, 12, 1.2), pal::Red, QColor(), 0);
    });
    Btn(R, "Clock", [](QPainter& p) {
        // The two bells and the legs are drawn before the face, so the face, painted last, covers
        // their inner ends.
        Fill(p, Poly({{3, 7}, {7, 2.5}, {9, 4.5}}), pal::Amber, pal::AmberDk);
        Fill(p, Poly({{21, 7}, {17, 2.5}, {15, 4.5}}), pal::Amber, pal::AmberDk);
        Line(p, {7, 19}, {5, 22}, pal::Ink, 1.6);
        Line(p, {17, 19}, {19, 22}, pal::Ink, 1.6);
        Fill(p, Circle(12, 13, 8), pal::Paper, pal::Red, 2);
        Line(p, {12, 13}, {12, 8.5}, pal::Ink, 1.6);
        Line(p, {12, 13}, {15.5, 13}, pal::Ink, 1.6);
    });

    // blue tiles
    Btn(R, "BlueClose", [](QPainter& p) {
        // Each blue tile is the same octagon at the full 24 size, with the white mark drawn over
        // it.
        Tile(p, 24);
        Fill(p, CrossShape(12, 12, 11, 3), pal::White, QColor(), 0);
    });
    Btn(R, "BlueSearch", [](QPainter& p) {
        Tile(p, 24);
        // The lens is a ring with inner radius 3.9 and outer radius 6.1 at (10.5, 10.5). The
        // handle starts at (14.5, 14.5), just beyond the ring's outer edge on the diagonal.
        Fill(p, Ring(10.5, 10.5, 5, 2.2), pal::White, QColor(), 0);
        Line(p, {14.5, 14.5}, {19, 19}, pal::White, 3);
    });
    Btn(R, "BlueAdd", [](QPainter& p) {
        Tile(p, 24);
        Fill(p, PlusShape(12, 12, 14, 3.4), pal::White, QColor(), 0);
    });
    Btn(R, "BlueDetalii", [](QPainter& p) {
        Tile(p, 24);
        for (double y : {7.0, 12.0, 17.0}) {
            Fill(p, QPainterPath(Circle(6.5, y, 1.4)), pal::White, QColor(), 0);
            // The third row (y 17) gets a shorter line, ending at 15 instead of 18.5.
            Line(p, {9.5, y}, {y > 16 ? 15.0 : 18.5, y}, pal::White, 2);
        }
    });
    Btn(R, "BlueEkiv", [](QPainter& p) {
        Tile(p, 24);
        // The upper arrow runs right and the lower one runs left, at y 8.5 and 15.5.
        Fill(p, Arrow({5, 8.5}, {19.5, 8.5}, 2.4, 7, 4), pal::White, QColor(), 0);
        Fill(p, Arrow({19, 15.5}, {4.5, 15.5}, 2.4, 7, 4), pal::White, QColor(), 0);
    });
    Btn(R, "BlueInfo", [](QPainter& p) {
        Tile(p, 24);
        Fill(p, Circle(12, 6.5, 1.9), pal::White, QColor(), 0);
        Fill(p, RoundRect(QRectF(10.3, 9.8, 3.4, 9.5), 0.8), pal::White, QColor(), 0);
    });
    Btn(
        R, "BluePlay",
        [](QPainter& p) {
            // BluePlay and BlueRec pass 16 as both pixel size and box, and Tile(p, 16) cuts its
            // corners by 1 to match.
            Tile(p, 16);
            Fill(p, Poly({{5.5, 3.5}, {5.5, 12.5}, {12.5, 8}}), pal::White, QColor(), 0);
        },
        16, 16);
    Btn(
        R, "BlueRec",
        [](QPainter& p) {
            Tile(p, 16);
            Fill(p, Circle(8, 8, 4.2), QColor(236, 70, 60), pal::White, 1.2);
        },
        16, 16);
    Btn(
        R, "Constante",
        [](QPainter& p) {
            Fill(p, RoundRect(QRectF(0.5, 0.5, 15, 15), 2.5), pal::Navy, pal::Navy.darker(140));
            // The shape is built from a crossbar, a slanted left leg and a right leg that curves
            // out at the foot; the curved leg is stroked with round caps.
            Line(p, {3.5, 5}, {12.5, 5}, pal::White, 1.8);
            Line(p, {6.3, 5}, {5.5, 12.5}, pal::White, 1.8);
            QPainterPath leg;
            leg.moveTo(10, 5);
            leg.lineTo(10, 11);
            leg.quadTo(10, 12.6, 12, 12.4);
            QPen pen(pal::White, 1.8);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(leg);
        },
        16, 16);

    // business
    Btn(R, "CodBare", [](QPainter& p) {
        Fill(p, QPainterPath(RoundRect(QRectF(2.5, 4.5, 19, 15), 1)), pal::Paper, pal::Slate);
        // Each bar is followed by a gap of 1.1 when i % 3 == 0 and 0.8 otherwise. For example, x
        // goes 4.5, then 4.5 + 1.4 + 1.1 = 7.0, then 7.0 + 0.7 + 0.8 = 8.5.
        const double widths[] = {1.4, 0.7, 0.7, 2, 0.7, 1.4, 0.7, 2, 0.7, 1.4};
        double x = 4.5;
        for (int i = 0; i < 10; ++i) {
            Fill(p, QPainterPath(RoundRect(QRectF(x, 6.5, widths[i], 11), 0)), pal::Ink, QColor(), 0);
            x += widths[i] + (i % 3 == 0 ? 1.1 : 0.8);
        }
    });
    Btn(R, "Balanta", [](QPainter& p) {
        // The post is drawn first, then the base, beam and pivot, so the pivot disc at (12, 4)
        // caps the top of the post.
        Line(p, {12, 4}, {12, 19.5}, pal::Ink, 1.8, false);
        Fill(p, RoundRect(QRectF(6.5, 19.5, 11, 2.5), 1), pal::Slate, pal::Ink);
        Line(p, {3, 6.5}, {21, 6.5}, pal::Slate, 1.8);
        Fill(p, Circle(12, 4, 1.6), pal::Amber, pal::AmberDk, 0.8);
        for (double cx : {5.5, 18.5}) {
            // For each pan, two cords run from just either side of the hanging point down to the
            // pan's rim at y 13.5.
            Line(p, {cx - 0.2, 6.5}, {cx - 3.5, 13.5}, pal::Slate, 0.9);
            Line(p, {cx + 0.2, 6.5}, {cx + 3.5, 13.5}, pal::Slate, 0.9);
            QPainterPath pan;
            pan.moveTo(cx - 4.5, 13.5);
            pan.lineTo(cx + 4.5, 13.5);
            // The bowl is a straight rim plus one cubic curve dipping to about y 17.5 and back;
            // Fill closes it.
            pan.cubicTo(cx + 4, 17.5, cx - 4, 17.5, cx - 4.5, 13.5);
            Fill(p, pan, pal::Amber, pal::AmberDk);
        }
    });
    Btn(R, "Guys", [](QPainter& p) {
        // The green figure is drawn first so the blue one, lower and to the left, overlaps it in
        // front.
        Person(p, 15.5, 3.5, 1.15, pal::Green);
        Person(p, 8.5, 5.5, 1.2, pal::Blue);
    });
    Btn(R, "Semafor", [](QPainter& p) {
        Fill(p, RoundRect(QRectF(7.5, 1.5, 9, 21), 2.5), pal::Ink, pal::Ink.darker(150));
        // The three lamps share x 12 on a 6-unit step, inside the dark housing from y 1.5 to 22.5.
        Fill(p, Circle(12, 6, 2.5), QColor(236, 70, 56), QColor(), 0);
        Fill(p, Circle(12, 12, 2.5), pal::Amber, QColor(), 0);
        Fill(p, Circle(12, 18, 2.5), QColor(90, 206, 110), QColor(), 0);
    });
    Btn(R, "Lupa", [](QPainter& p) { Magnifier(p, {10, 10}, 6.2, pal::Slate); });
    Btn(R, "DiskIn", [](QPainter& p) {
        Disk(p, QRectF(2.5, 8.5, 13, 13), pal::Blue);
        // The arrow points down, from y 1.5 to 15, beside the smaller disk; DiskOut reverses it.
        Fill(p, Arrow({18.5, 1.5}, {18.5, 15}, 3.8, 9, 5), pal::Green);
    });
    Btn(R, "DiskOut", [](QPainter& p) {
        Disk(p, QRectF(2.5, 8.5, 13, 13), pal::Blue);
        Fill(p, Arrow({18.5, 15}, {18.5, 1.5}, 3.8, 9, 5), Orange);
    });
    Btn(R, "DocStar", [](QPainter& p) {
        Document(p, QRectF(3.5, 2.5, 13, 18), 3);
        // The star sits over the document's lower right corner and is painted after it.
        Star(p, {17, 16.5}, 6, pal::Amber);
    });
    Btn(R, "Certif", [](QPainter& p) {
        Fill(p, QPainterPath(RoundRect(QRectF(1.5, 3.5, 21, 14), 0.6)), QColor(252, 246, 226), pal::AmberDk);
        Fill(p, QPainterPath(RoundRect(QRectF(3.5, 5.5, 17, 10), 0.3)), QColor(252, 246, 226),
             QColor(226, 196, 130), 0.8);
        Line(p, {6, 8.5}, {15, 8.5}, pal::PaperLine, 1, false);
        Line(p, {6, 11}, {12, 11}, pal::PaperLine, 1, false);
        // The ribbon tails are drawn before the seal discs, so the seal covers their top ends.
        Fill(p, Poly({{14.5, 16}, {13, 22.5}, {15.5, 21}, {17, 22.5}, {17.5, 16}}), pal::Red, pal::RedDk,
             0.7);
        Fill(p, Circle(16.5, 15, 3.5), pal::Red, pal::RedDk);
        Fill(p, Circle(16.5, 15, 1.6), QColor(240, 140, 130), QColor(), 0);
    });
    Btn(R, "Contract", [](QPainter& p) {
        Document(p, QRectF(3.5, 2, 15, 20), 3);
        QPainterPath sig;
        // The signature is two cubic segments stroked in pal::Navy with no fill, across the lower
        // part of the sheet.
        sig.moveTo(5.5, 18);
        sig.cubicTo(7, 14.5, 8.5, 20, 10, 17);
        sig.cubicTo(11, 15, 12, 19.5, 15.5, 17);
        p.setPen(QPen(pal::Navy, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(sig);
    });
    Btn(R, "DocIn", [](QPainter& p) {
        Document(p, QRectF(8.5, 2.5, 13, 18), 3);
        // The arrow enters from x 0.8, over the sheet's left edge at 8.5.
        Fill(p, Arrow({0.8, 14}, {12.5, 14}, 3.8, 9, 5), pal::Green);
    });
    Btn(R, "Suport", [](QPainter& p) {
        // The ring has radius 7 and width 5.4, covering radii 4.3 to 9.7.
        Fill(p, Ring(12, 12, 7, 5.4), pal::Paper, pal::Slate, 0.9);
        QPen pen(pal::Red, 5.4);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (int q = 0; q < 4; ++q)
            p.drawArc(QRectF(5, 5, 14, 14), (q * 90 + 25) * 16, 40 * 16);
        p.setPen(QPen(pal::RedDk, 0.9));
        // The outlines at 9.7 and 4.3 are redrawn after the red segments so both edges of the ring
        // stay unbroken over them.
        p.drawEllipse(QPointF(12, 12), 9.7, 9.7);
        p.drawEllipse(QPointF(12, 12), 4.3, 4.3);
    });
    Btn(R, "Subunit", [](QPainter& p) {
        // The connector lines are drawn before the boxes, so the top box covers the line's start
        // at y 8 and the lower boxes cover its ends at y 15.
        Line(p, {12, 8}, {12, 12}, pal::Ink, 1.2, false);
        Line(p, {5, 12}, {19, 12}, pal::Ink, 1.2, false);
        for (double x : {5.0, 12.0, 19.0})
            Line(p, {x, 12}, {x, 15}, pal::Ink, 1.2, false);
        Fill(p, QPainterPath(RoundRect(QRectF(7.5, 2.5, 9, 6), 1)), pal::Navy, pal::Navy.darker(140));
        for (double x : {1.5, 8.5, 15.5})
            Fill(p, QPainterPath(RoundRect(QRectF(x, 15.5, 7, 5.5), 1)), pal::Sky, pal::Blue);
    });
    Btn(R, "FileIn", [](QPainter& p) {
        Folder(p, QRectF(2.5, 6.5, 19, 15), pal::Amber);
        // The arrow points down into the folder; FileOut swaps the endpoints so it points up.
        Fill(p, Arrow({12, 0.5}, {12, 17}, 4, 9.5, 5.5), pal::Green);
    });
    Btn(R, "FileOut", [](QPainter& p) {
        Folder(p, QRectF(2.5, 6.5, 19, 15), pal::Amber);
        Fill(p, Arrow({12, 17}, {12, 0.5}, 4, 9.5, 5.5), Orange);
    });
    Btn(R, "Clasif", [](QPainter& p) {
        Fill(p, Poly({{2.5, 12}, {9, 4.5}, {21.5, 4.5}, {21.5, 19.5}, {9, 19.5}}), pal::Amber, pal::AmberDk);
        // The punched hole at (8.5, 12) sits just right of the tag's point at x 2.5.
        Fill(p, Circle(8.5, 12, 1.7), pal::Paper, pal::AmberDk, 0.8);
        Line(p, {12.5, 9.5}, {19, 9.5}, pal::AmberDk, 1.2);
        Line(p, {12.5, 12.5}, {19, 12.5}, pal::AmberDk, 1.2);
        Line(p, {12.5, 15.5}, {16.5, 15.5}, pal::AmberDk, 1.2);
    });
    Btn(R, "FilesBlue", [](QPainter& p) {
        // The three sheets are painted back to front, each offset 3 left and 3 down from the one
        // before; only the front sheet passes 3 as its last argument.
        Document(p, QRectF(8.5, 1.5, 12, 15), 0, pal::Ice);
        Document(p, QRectF(5.5, 4.5, 12, 15), 0, QColor(220, 236, 250));
        Document(p, QRectF(2.5, 7.5, 12, 15), 3, pal::Paper);
    });
    Btn(R, "Tools", [](QPainter& p) {
        QPainterPath handle;
        // The handle is an open stroked path with two small quadratic corners. Its legs end at y
        // 9, where the box body drawn after it begins at 8.5.
        handle.moveTo(8, 9);
        handle.lineTo(8, 5.5);
        handle.quadTo(8, 4.5, 9, 4.5);
        handle.lineTo(15, 4.5);
        handle.quadTo(16, 4.5, 16, 5.5);
        handle.lineTo(16, 9);
        p.setPen(QPen(pal::Ink, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(handle);
        Fill(p, RoundRect(QRectF(2.5, 8.5, 19, 12.5), 1.5), pal::Red, pal::RedDk);
        Line(p, {2.5, 12.5}, {21.5, 12.5}, pal::RedDk, 1.2, false);
        Fill(p, RoundRect(QRectF(10, 11, 4, 3.5), 0.6), pal::Amber, pal::AmberDk, 0.8);
    });
    Btn(R, "Angrenaj", [](QPainter& p) {
        // The larger gear is drawn first so the smaller one at (17, 17) overlaps it.
        Gear(p, {9.5, 9.5}, 7.8, 8, pal::Slate.lighter(120));
        Gear(p, {17, 17}, 5.6, 6, pal::Amber);
    });
    Btn(R, "Blocaj", [](QPainter& p) { Padlock(p, 1); });
    Btn(R, "Keie", [](QPainter& p) {
        QPainterPath key;
        // The bow, shaft and two teeth are merged by simplified(), then the hole at 5.6 (left of
        // the bow centre at 7) is cut out of the union.
        key.addEllipse(QPointF(7, 12), 5, 5);
        key.addRoundedRect(QRectF(11, 10.7, 11.5, 2.8), 0.5, 0.5);
        key.addRect(QRectF(17.5, 13, 1.8, 3.6));
        key.addRect(QRectF(20.5, 13, 1.8, 2.6));
        key = key.simplified();
        QPainterPath hole;
        hole.addEllipse(QPointF(5.6, 12), 1.8, 1.8);
        Fill(p, key.subtracted(hole), pal::Amber, pal::AmberDk);
    });
    Btn(R, "Steag", [](QPainter& p) {
        QPainterPath flag;
        // The top and bottom edges are matching cubic waves between the pole side at x 5.5 and the
        // free edge at x 20.5. The pole is drawn afterwards, over the flag's left edge.
        flag.moveTo(5.5, 3.5);
        flag.cubicTo(10, 1.5, 14, 6, 20.5, 3.5);
        flag.lineTo(20.5, 12.5);
        flag.cubicTo(14, 15, 10, 10.5, 5.5, 12.5);
        flag.closeSubpath();
        Fill(p, flag, pal::Red, pal::RedDk);
        Line(p, {4.5, 2.5}, {4.5, 22}, pal::Ink, 1.8);
    });
    Btn(R, "Blitz", [](QPainter& p) {
        // The seven vertices trace the bolt's outline in one polygon, from the top at y 1.5 to the
        // point at y 22.5.
        Fill(p, Poly({{14, 1.5}, {4.5, 13.5}, {11, 13.5}, {8.5, 22.5}, {19.5, 9.5}, {13, 9.5}, {16.5, 1.5}}),
             pal::Amber, pal::AmberDk);
    });
    Btn(R, "Dosare", [](QPainter& p) {
        // The blue folder is drawn first, higher and to the right, and the amber one in front
        // covers most of it.
        Folder(p, QRectF(6.5, 2.5, 15, 12), pal::Sky);
        Folder(p, QRectF(2.5, 8.5, 16, 13), pal::Amber);
    });
    Btn(R, "Expert", [](QPainter& p) {
        Line(p, {3.5, 20.5}, {14, 10}, pal::Ink, 2.6);
        // The white stroke covers the last stretch of the black stick, from (12.8, 11.2) to its
        // end at (14, 10).
        Line(p, {12.8, 11.2}, {14, 10}, pal::White, 2.2);
        Star(p, {17, 7}, 6, pal::Amber);
        Fill(p, Circle(7, 6, 1), pal::Sky, QColor(), 0);
        Fill(p, Circle(20, 16, 1.1), pal::Sky, QColor(), 0);
    });
    Btn(R, "Rubic", [](QPainter& p) {
        // The seven points outline an isometric cube: the top face is t, r, c, l, and the left and
        // right faces hang from c down to b.
        const QPointF c(12, 12.5), t(12, 2), l(3, 7.25), r(21, 7.25), b(12, 23), bl(3, 17.75), br(21, 17.75);
        Fill(p, Poly({t, r, c, l}), pal::Amber, pal::Ink, 1.1);
        Fill(p, Poly({l, c, b, bl}), pal::Red, pal::Ink, 1.1);
        Fill(p, Poly({c, r, br, b}), pal::Blue, pal::Ink, 1.1);
        // lerp returns the point a fraction k along the way from a to b2. For example, lerp(l, t,
        // 1/3) = (3, 7.25) + (9, -5.25)/3 = (6, 5.5).
        auto lerp = [](QPointF a, QPointF b2, double k) { return a + (b2 - a) * k; };
        // For k at one and two thirds, each face gets two lines parallel to each pair of its
        // edges, which splits every face into a 3 by 3 grid.
        for (double k : {1 / 3.0, 2 / 3.0}) {
            Line(p, lerp(l, t, k), lerp(c, r, k), pal::Ink, 0.8, false); // top face
            Line(p, lerp(t, r, k), lerp(l, c, k), pal::Ink, 0.8, false);
            Line(p, lerp(l, c, k), lerp(bl, b, k), pal::Ink, 0.8, false); // left face
            Line(p, lerp(l, bl, k), lerp(c, b, k), pal::Ink, 0.8, false);
            Line(p, lerp(c, r, k), lerp(b, br, k), pal::Ink, 0.8, false); // right face
            Line(p, lerp(c, b, k), lerp(r, br, k), pal::Ink, 0.8, false);
        }
    });

    // The main window's close glyph sits on the dark title strip; pure red is its transparent colour.
    R.Add("MainExitImg", [] {
        // Each frame is 18 pixels square: a cross in the given colour, with a filled rounded
        // square behind it only when Lit is true.
        auto cross = [](const QColor& C, bool Lit) {
            return Render(18, 18, [=](QPainter& p) {
                if (Lit)
                    Fill(p, RoundRect(QRectF(0.5, 0.5, 17, 17), 3), QColor(200, 52, 44), QColor(150, 30, 26));
                Fill(p, CrossShape(9, 9, 9.5, 2.6), C, QColor(), 0);
            });
        };
        // The strip runs left to right as pale cross, darker cross, then white cross on the filled
        // square. It is flattened with KeyRed against pal::TitleNavy rather than the button key
        // and face.
        QImage strip = Flatten(SideBySide({cross(QColor(214, 226, 240), false),
                                           cross(QColor(104, 124, 150), false), cross(pal::White, true)}),
                               KeyRed, pal::TitleNavy);
        MarkKeyCorners(strip, KeyRed);
        return strip;
    });

    // --- small glyphs -------------------------------------------------------------------------------
    Small(R, "Permis", 12, [](QPainter& p) { Led(p, QColor(60, 186, 80)); });
    Small(R, "Interzis", 12, [](QPainter& p) { Led(p, QColor(222, 60, 48)); });
    Small(R, "Surub", 16, [](QPainter& p) {
        // The gradient centre (6, 6) is up and left of the head's centre (8, 8), with light at the
        // centre fading to pal::Grey at radius 8. The slot runs diagonally across it.
        QRadialGradient g(QPointF(6, 6), 8);
        g.setColorAt(0, QColor(236, 240, 244));
        g.setColorAt(1, pal::Grey);
        p.setBrush(g);
        p.setPen(QPen(pal::Slate, 1));
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        Line(p, {4.5, 11.5}, {11.5, 4.5}, pal::Ink, 1.6, false);
    });
    Small(R, "Linii", 16, [](QPainter& p) {
        // Four rows on a 3-unit step, each a 2-unit square marker at x 1.5 to 3.5 followed by a
        // line from 5.5 to 14.5.
        for (double y : {3.5, 6.5, 9.5, 12.5}) {
            Fill(p, QPainterPath(RoundRect(QRectF(1.5, y - 1, 2, 2), 0)), pal::Blue, QColor(), 0);
            Line(p, {5.5, y}, {14.5, y}, pal::Slate, 1.3, false);
        }
    });
    R.Add("Check", [] {
        // State 0 is a white box with a navy check, 1 a white empty box, and 2 a greyed box with a
        // grey check; only state 1 skips the check.
        auto box = [](int State) {
            return Render(16, 16, [=](QPainter& p) {
                const bool grey = State == 2;
                Fill(p, QPainterPath(RoundRect(QRectF(1.5, 1.5, 13, 13), 0)),
                     grey ? QColor(228, 228, 228) : pal::White, grey ? pal::Grey : pal::Slate);
                if (State != 1)
                    Fill(p, CheckShape(3.8, 4.6, 0.68, 2.2), grey ? QColor(150, 150, 150) : pal::Navy,
                         QColor(), 0);
            });
        };
        // The frames are laid side by side in state order 0, 1, 2, then flattened and
        // corner-marked the same way Small does.
        QImage strip = Flatten(SideBySide({box(0), box(1), box(2)}), KeyFuchsia, pal::BtnFace);
        MarkKeyCorners(strip, KeyFuchsia);
        return strip;
    });
    R.Add("Radio", [] {
        // The frames are off then on; only On adds the navy dot of radius 3.2 inside the white
        // circle.
        auto dot = [](bool On) {
            return Render(16, 16, [=](QPainter& p) {
                Fill(p, Circle(8, 8, 6.5), pal::White, pal::Slate);
                if (On) Fill(p, Circle(8, 8, 3.2), pal::Navy, QColor(), 0);
            });
        };
        QImage strip = Flatten(SideBySide({dot(false), dot(true)}), KeyFuchsia, pal::BtnFace);
        MarkKeyCorners(strip, KeyFuchsia);
        return strip;
    });
    Small(R, "Anulat", 16, [](QPainter& p) {
        // The ring covers radii 4.6 to 6.6 around (8, 8), and the diagonal from (4, 12) to (12, 4)
        // crosses its centre.
        Fill(p, Ring(8, 8, 5.6, 2), pal::Red, QColor(), 0);
        Line(p, {4, 12}, {12, 4}, pal::Red, 2, false);
    });
    Small(R, "GrupX", 16, [](QPainter& p) {
        // The folder is drawn, then the sheet, then the same folder again, so the second folder
        // paints over whatever part of the sheet it overlaps.
        Folder(p, QRectF(1.5, 3.5, 13, 10), pal::Amber);
        Fill(p, QPainterPath(RoundRect(QRectF(4.5, 1.5, 7, 5), 0)), pal::Paper, pal::Slate, 0.8);
        Folder(p, QRectF(1.5, 3.5, 13, 10), pal::Amber);
    });
    Small(R, "Grup0", 16, [](QPainter& p) { Folder(p, QRectF(1.5, 3.5, 13, 10), QColor(250, 226, 150)); });
    Small(R, "Crescator", 16, [](QPainter& p) {
        // The bar heights grow 3.5, 7, 10.5 while y moves up by the same step, so every bar ends
        // at y 15. Descrescator uses the reverse order with the same bottom.
        for (int i = 0; i < 3; ++i)
            Fill(p, QPainterPath(RoundRect(QRectF(1.5 + i * 3.5, 11.5 - i * 3.5, 2.5, 3.5 + i * 3.5), 0)),
                 pal::Blue, QColor(), 0);
        Fill(p, Arrow({13, 14.5}, {13, 1.5}, 1.8, 5.5, 3.5), pal::Green, QColor(), 0);
    });
    Small(R, "Descrescator", 16, [](QPainter& p) {
        for (int i = 0; i < 3; ++i)
            Fill(p, QPainterPath(RoundRect(QRectF(1.5 + i * 3.5, 4.5 + i * 3.5, 2.5, 10.5 - i * 3.5), 0)),
                 pal::Blue, QColor(), 0);
        Fill(p, Arrow({13, 1.5}, {13, 14.5}, 1.8, 5.5, 3.5), Orange, QColor(), 0);
    });
    Small(R, "ToolbVert", 16, [](QPainter& p) {
        // Three blue buttons sit on a 4-unit step inside the bar; ToolbOriz lays the same parts
        // out horizontally.
        Fill(p, QPainterPath(RoundRect(QRectF(4.5, 0.5, 7, 15), 1)), pal::Ice, pal::Slate);
        for (int i = 0; i < 3; ++i)
            Fill(p, QPainterPath(RoundRect(QRectF(6, 2.5 + i * 4, 4, 3), 0.5)), pal::Blue, QColor(), 0);
    });
    Small(R, "ToolbOriz", 16, [](QPainter& p) {
        Fill(p, QPainterPath(RoundRect(QRectF(0.5, 4.5, 15, 7), 1)), pal::Ice, pal::Slate);
        for (int i = 0; i < 3; ++i)
            Fill(p, QPainterPath(RoundRect(QRectF(2.5 + i * 4, 6, 3, 4), 0.5)), pal::Blue, QColor(), 0);
    });
    R.Add("EscapeImg", [] {
        // The key's face is silver; the lookup face uses the same colour (read back at (2,2)).
        QImage img = Flatten(Render(24, 16, 16,
                                    [](QPainter& p) {
                                        // The key cap fills almost the whole 24 by 16 area. A
                                        // lighter stroke at y 14 marks its lower edge, and the
                                        // letters are stroked with flat caps and no fill.
                                        Fill(p, RoundRect(QRectF(0.5, 0.5, 23, 15), 2.5),
                                             QColor(192, 192, 192), pal::Slate);
                                        Line(p, {2, 14}, {22, 14}, QColor(150, 154, 160), 1, false);
                                        QPen pen(pal::Ink, 1.15);
                                        pen.setCapStyle(Qt::FlatCap);
                                        p.setPen(pen);
                                        p.setBrush(Qt::NoBrush);
                                        p.drawPath(Lettering("ESC", QPointF(5.2, 4), 7, 1.6));
                                    }),
                             KeyFuchsia, pal::BtnFace);
        MarkKeyCorners(img, KeyFuchsia);
        return img;
    });
    Small(R, "SCLogo", 32,
          [](QPainter& p) { SuiteMark(p, QRectF(1, 1, 30, 30), pal::Navy, pal::White, pal::Amber); });
    Small(R, "Pag", 16, [](QPainter& p) { Document(p, QRectF(2.5, 1.5, 11, 13), 3); });
    Small(R, "GridSortDown", 12, [](QPainter& p) {
        // Down and up are the same triangle flipped, with base 1.5 to 10.5. GridSortUpDown uses
        // two smaller slate triangles pointing apart.
        Fill(p, Poly({{1.5, 3.5}, {10.5, 3.5}, {6, 9}}), pal::Navy, QColor(), 0);
    });
    Small(R, "GridSortUp", 12, [](QPainter& p) {
        Fill(p, Poly({{1.5, 8.5}, {10.5, 8.5}, {6, 3}}), pal::Navy, QColor(), 0);
    });
    Small(R, "GridSortUpDown", 12, [](QPainter& p) {
        Fill(p, Poly({{2.5, 5}, {9.5, 5}, {6, 1.5}}), pal::Slate, QColor(), 0);
        Fill(p, Poly({{2.5, 7}, {9.5, 7}, {6, 10.5}}), pal::Slate, QColor(), 0);
    });
    Small(R, "Operat", 16, [](QPainter& p) {
        // The badge has radius 6.8 at (8, 8) inside the 16 box, with a white check over it.
        Badge(p, {8, 8}, 6.8, pal::Green);
        Fill(p, CheckShape(4.5, 5.2, 0.55, 2), pal::White, QColor(), 0);
    });
    Small(R, "Hand", 16, [](QPainter& p) {
        // Scaling by 0.5 first makes the mirror act in the hand's 32-unit design space, so
        // Mirrored gets Box 32. For example, design x 3.5 mirrors to 28.5, which becomes 14.25
        // pixels.
        p.scale(0.5, 0.5);
        Mirrored(p, 32, HandLeft);
    });
    Small(R, "Blocat", 16, [](QPainter& p) { Padlock(p, 16.0 / 24); });
    Small(R, "Selector", 16, [](QPainter& p) {
        // Three columns 4.5 apart, with the middle one (i == 1) filled pal::Sky. The red marker's
        // point at x 8 is centred over that column, which spans 6 to 10.
        for (int i = 0; i < 3; ++i)
            Fill(p, QPainterPath(RoundRect(QRectF(1.5 + i * 4.5, 5.5, 4, 9), 0)),
                 i == 1 ? pal::Sky : pal::Paper, pal::Slate, 0.8);
        Fill(p, Poly({{5.5, 0.5}, {10.5, 0.5}, {8, 3.5}}), pal::Red, QColor(), 0);
    });

    // --- the hand animation: a hand pointing left that moves to and fro ---------------------------
    R.Add("LeftHandImglist", [] {
        std::vector<QImage> frames;
        // The offsets rise 0, 1.5, 3, 4.5 and fall back through 3 and 1.5. A looping strip
        // therefore swings out and back without repeating the end positions.
        for (double dx : {0.0, 1.5, 3.0, 4.5, 3.0, 1.5})
            frames.push_back(Render(32, 32, [=](QPainter& p) {
                p.translate(dx - 2, 0);
                HandLeft(p);
            }));
        // The six frames are placed side by side in loop order, flattened with KeyFuchsia against
        // pal::BtnFace and then marked at the corners.
        QImage strip = Flatten(SideBySide(frames), KeyFuchsia, pal::BtnFace);
        MarkKeyCorners(strip, KeyFuchsia);
        return strip;
    });
}

} // namespace pic
