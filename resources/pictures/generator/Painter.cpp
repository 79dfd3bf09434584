/*
 * Draws icons with QPainter and builds glyph strips from them. Render scales a drawing callback so
 * that a square of Box units fills the image height. DisabledOf and HotOf recolour that image, and
 * SideBySide joins the frames. Flatten then turns the result into an opaque RGB32 image with a key
 * colour, and GlyphStrip3 runs these steps in that order. The remaining functions build shapes in
 * drawing units (paths, documents, folders, badges, gears, stroked letters) and paint them through
 * Fill and Line, which set the painter's pen and brush each time they are called.
 */
#include "Painter.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace pic {

QImage Render(int Width, int Height, double Box, const Drawing& Draw) {
    // Premultiplied ARGB is QPainter's fast raster format; filling with transparent leaves every
    // pixel the drawing does not touch at alpha 0.
    QImage img(Width, Height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Both axes use Height / Box, so the drawing keeps its proportions; a Width larger than Height
    // only leaves extra space on the right.
    p.scale(Height / Box, Height / Box);
    Draw(p);
    // Ending the painter before returning the image ensures all drawing has reached the pixels.
    p.end();
    return img;
}

// Converts to straight ARGB so the per-pixel colour math below works on real channel values, not
// values already multiplied by alpha.
static QImage Unpremultiplied(const QImage& Argb) {
    return Argb.convertToFormat(QImage::Format_ARGB32);
}

QImage DisabledOf(const QImage& Argb) {
    QImage img = Unpremultiplied(Argb);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            // Weighted luminance, 0 to 255; the weights sum to 1.
            const double lum = 0.30 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c);
            // Compresses luminance into a light grey band. Black gives 128, and white gives 128 +
            // 255 * 0.36 = 219.8, which rounds to 220.
            const int v = std::clamp(static_cast<int>(std::lround(128 + lum * 0.36)), 0, 255);
            // Blue is raised by 4, capped at 255, for a slight cool tint, and alpha drops to 90%.
            // White at alpha 255 becomes (220, 220, 224, 229).
            line[x] = qRgba(v, v, v + 4 > 255 ? 255 : v + 4, qAlpha(c) * 9 / 10);
        }
    }
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage HotOf(const QImage& Argb) {
    QImage img = Unpremultiplied(Argb);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            // Lighter and a little warmer.
            auto up = [](int v, double k) { return std::clamp(static_cast<int>(v + (255 - v) * k), 0, 255); };
            line[x] = qRgba(up(qRed(c), 0.24), up(qGreen(c), 0.18), up(qBlue(c), 0.10), qAlpha(c));
        }
    }
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage SideBySide(const std::vector<QImage>& Frames) {
    // The output is as wide as all frames together and as tall as the tallest frame.
    int w = 0, h = 0;
    for (const auto& f : Frames) {
        w += f.width();
        h = std::max(h, f.height());
    }
    QImage out(w, h, Frames.front().format());
    out.fill(Qt::transparent);
    QPainter p(&out);
    // Source mode copies each frame's pixels, alpha included, instead of blending them over the
    // transparent fill.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    int x = 0;
    for (const auto& f : Frames) {
        p.drawImage(x, 0, f);
        x += f.width();
    }
    return out;
}

QImage Flatten(const QImage& Argb, QRgb Key, const QColor& Matte) {
    const QImage src = Unpremultiplied(Argb);
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = in[x];
            const int a = qAlpha(c);
            // Pixels with alpha below 110 are replaced outright by the opaque key colour, so soft
            // edges below that level vanish rather than blending.
            if (a < 110) {
                o[x] = Key | 0xFF000000u;
                continue;
            }
            // Blends the straight colour over the matte using alpha, with +127 for rounding. For a
            // = 200, a channel value of 255 over a matte of 0 gives (51000 + 127) / 255 = 200.
            auto mix = [a](int v, int m) { return (v * a + m * (255 - a) + 127) / 255; };
            QRgb v =
                qRgb(mix(qRed(c), Matte.red()), mix(qGreen(c), Matte.green()), mix(qBlue(c), Matte.blue()));
            // A blended pixel that lands exactly on the key RGB would read as background, so its
            // red is lowered by one, or set to 1 when red is 0.
            if ((v & 0xFFFFFFu) == (Key & 0xFFFFFFu))
                v = qRgb(qRed(v) > 0 ? qRed(v) - 1 : 1, qGreen(v), qBlue(v));
            o[x] = v;
        }
    }
    return out;
}

void MarkKeyCorners(QImage& Img, QRgb Key) {
    // Writes the opaque key colour into the top-left and bottom-left pixels, overwriting whatever
    // was drawn there.
    Img.setPixel(0, 0, Key | 0xFF000000u);
    Img.setPixel(0, Img.height() - 1, Key | 0xFF000000u);
}

QImage GlyphStrip3(int Size, double Box, const Drawing& Draw, QRgb Key, const QColor& Matte) {
    const QImage normal = Render(Size, Box, Draw);
    // The frames are joined in the order normal, disabled, hot, and the whole strip is flattened
    // once, so all three share the same key and matte.
    QImage strip = Flatten(SideBySide({normal, DisabledOf(normal), HotOf(normal)}), Key, Matte);
    MarkKeyCorners(strip, Key);
    return strip;
}

// --- shapes ---------------------------------------------------------------------------------------

QPainterPath RoundRect(const QRectF& R, double Radius) {
    // The same radius on both axes gives circular corners in drawing units.
    QPainterPath path;
    path.addRoundedRect(R, Radius, Radius);
    return path;
}

QPainterPath Poly(std::initializer_list<QPointF> Points) {
    QPainterPath path;
    bool first = true;
    // The first point starts the path and each later point adds an edge. closeSubpath then joins
    // the last point back to the first.
    for (const auto& pt : Points) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    path.closeSubpath();
    return path;
}

QPainterPath Circle(double Cx, double Cy, double R) {
    QPainterPath path;
    path.addEllipse(QPointF(Cx, Cy), R, R);
    return path;
}

QPainterPath Arrow(QPointF From, QPointF To, double Shaft, double Head, double HeadLen) {
    const double dx = To.x() - From.x(), dy = To.y() - From.y();
    const double len = std::hypot(dx, dy);
    // Unit vectors along the arrow and perpendicular to it. Every outline point is an offset
    // across the axis from either From or the head base.
    const double ux = dx / len, uy = dy / len; // along
    const double nx = -uy, ny = ux;            // across
    const QPointF base(To.x() - ux * HeadLen, To.y() - uy * HeadLen);
    auto at = [&](QPointF o, double across) { return QPointF(o.x() + nx * across, o.y() + ny * across); };
    // The outline goes up one side of the shaft, out to the head's half-width, to the tip at To,
    // and back down the other side: seven points in all.
    return Poly({at(From, Shaft / 2), at(base, Shaft / 2), at(base, Head / 2), To, at(base, -Head / 2),
                 at(base, -Shaft / 2), at(From, -Shaft / 2)});
}

QPainterPath PlusShape(double Cx, double Cy, double Size, double Thick) {
    // h is the arm reach and t the half-thickness. The twelve points trace the plus outline
    // clockwise, starting at the top of the upper arm.
    const double h = Size / 2, t = Thick / 2;
    return Poly({{Cx - t, Cy - h},
                 {Cx + t, Cy - h},
                 {Cx + t, Cy - t},
                 {Cx + h, Cy - t},
                 {Cx + h, Cy + t},
                 {Cx + t, Cy + t},
                 {Cx + t, Cy + h},
                 {Cx - t, Cy + h},
                 {Cx - t, Cy + t},
                 {Cx - h, Cy + t},
                 {Cx - h, Cy - t},
                 {Cx - t, Cy - t}});
}

QPainterPath CrossShape(double Cx, double Cy, double Size, double Thick) {
    QTransform t;
    t.translate(Cx, Cy);
    // Translating, rotating and translating back turns the path 45° about (Cx, Cy) instead of
    // about the origin.
    t.rotate(45);
    t.translate(-Cx, -Cy);
    // The arms are lengthened by 1.3 before rotating, so a cross spans about as far as a plus of
    // the given size.
    return t.map(PlusShape(Cx, Cy, Size * 1.3, Thick));
}

QPainterPath CheckShape(double X, double Y, double Scale, double Thick) {
    QPainterPath line;
    // A two-segment polyline on a grid of 12 by 9 units, scaled by Scale: (0,5) to (4,9) to
    // (12,0).
    line.moveTo(X, Y + 5 * Scale);
    line.lineTo(X + 4 * Scale, Y + 9 * Scale);
    line.lineTo(X + 12 * Scale, Y);
    QPainterPathStroker s;
    s.setWidth(Thick);
    s.setCapStyle(Qt::RoundCap);
    s.setJoinStyle(Qt::RoundJoin);
    // Stroking turns the polyline into a fillable outline. simplified() merges the overlapping
    // pieces at the joint, so a fill paints it as one solid shape.
    return s.createStroke(line).simplified();
}

QColor Shade(const QColor& C, int Factor) {
    return C.darker(Factor);
}

void Fill(QPainter& P, const QPainterPath& Path, const QColor& FillColour, const QColor& Outline,
          double Width) {
    // An invalid Outline, such as a default QColor, falls back to the fill colour darkened by 150.
    const QColor pen = Outline.isValid() ? Outline : FillColour.darker(150);
    P.setBrush(FillColour);
    // A Width of 0 or less draws no outline. PlusBadge and CrossBadge pass 0 for that reason.
    if (Width > 0) {
        QPen pn(pen, Width);
        pn.setJoinStyle(Qt::RoundJoin);
        P.setPen(pn);
    } else {
        P.setPen(Qt::NoPen);
    }
    P.drawPath(Path);
}

void Line(QPainter& P, QPointF A, QPointF B, const QColor& C, double Width, bool Round) {
    QPen pn(C, Width);
    pn.setCapStyle(Round ? Qt::RoundCap : Qt::FlatCap);
    P.setPen(pn);
    P.drawLine(A, B);
}

void Document(QPainter& P, const QRectF& R, int Lines, const QColor& Sheet) {
    // The folded corner is 32% of the shorter side, so it scales with the sheet.
    const double fold = std::min(R.width(), R.height()) * 0.32;
    Fill(P,
         Poly({R.topLeft(),
               {R.right() - fold, R.top()},
               {R.right(), R.top() + fold},
               R.bottomRight(),
               R.bottomLeft()}),
         Sheet, pal::Slate);
    Fill(P,
         Poly({{R.right() - fold, R.top()}, {R.right() - fold, R.top() + fold}, {R.right(), R.top() + fold}}),
         pal::Ice, pal::Slate);
    // Spaces the text lines through the height below the fold. For a 20 by 24 sheet with 4 lines:
    // fold = 6.4 and gap = (24 - 6.4 - 3) / 4 = 3.65. max(Lines, 1) keeps a Lines value of 0 from
    // dividing by zero.
    const double gap = (R.height() - fold - 3) / std::max(Lines, 1);
    for (int i = 0; i < Lines; ++i) {
        const double y = R.top() + fold + 1.5 + i * gap;
        // The last line stops at 55% of the width, like the short end of a paragraph.
        const double right = (i == Lines - 1) ? R.left() + R.width() * 0.55 : R.right() - 3;
        Line(P, {R.left() + 3, y}, {right, y}, pal::PaperLine, 1.2, false);
    }
}

void Folder(QPainter& P, const QRectF& R, const QColor& C) {
    // The tab height is 22% of the rectangle. The back piece, drawn darker, rises by the tab on
    // the right, and the front piece starts 1.9 tabs down so the back shows above it.
    const double tab = R.height() * 0.22;
    Fill(P,
         Poly({{R.left(), R.top()},
               {R.left() + R.width() * 0.38, R.top()},
               {R.left() + R.width() * 0.46, R.top() + tab},
               {R.right(), R.top() + tab},
               R.bottomRight(),
               R.bottomLeft()}),
         C.darker(115), C.darker(170));
    Fill(P,
         Poly({{R.left(), R.top() + tab * 1.9},
               {R.right(), R.top() + tab * 1.9},
               R.bottomRight(),
               R.bottomLeft()}),
         C, C.darker(170));
}

void Disk(QPainter& P, const QRectF& R, const QColor& C) {
    // The cut-off top-right corner is 18% of the width.
    const double cut = R.width() * 0.18;
    Fill(P,
         Poly({R.topLeft(),
               {R.right() - cut, R.top()},
               {R.right(), R.top() + cut},
               R.bottomRight(),
               R.bottomLeft()}),
         C, C.darker(170));
    // shutter and label
    Fill(P, RoundRect(QRectF(R.left() + R.width() * 0.25, R.top(), R.width() * 0.45, R.height() * 0.32), 0.5),
         pal::Grey, pal::Slate);
    Fill(P,
         RoundRect(QRectF(R.left() + R.width() * 0.18, R.top() + R.height() * 0.5, R.width() * 0.64,
                          R.height() * 0.44),
                   1),
         pal::Paper, pal::Slate);
}

void Magnifier(QPainter& P, QPointF Centre, double R, const QColor& Rim) {
    // a is R times cos 45°, so the handle runs along the diagonal toward the lower right.
    const double a = R * 0.7071;
    QPen handle(pal::Ink, R * 0.55);
    handle.setCapStyle(Qt::RoundCap);
    P.setPen(handle);
    // The handle is drawn before the lens, so the lens and its thick rim cover the handle's inner
    // end.
    P.drawLine(QPointF(Centre.x() + a * 1.25, Centre.y() + a * 1.25),
               QPointF(Centre.x() + a * 2.3, Centre.y() + a * 2.3));
    QPainterPath lens = Circle(Centre.x(), Centre.y(), R);
    Fill(P, lens, QColor(220, 238, 250), Rim, R * 0.32);
    // glint
    QPen g(QColor(255, 255, 255, 220), R * 0.16);
    g.setCapStyle(Qt::RoundCap);
    P.setPen(g);
    P.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree: the glint starts at 100° and spans 70° on a
    // circle at 0.6R.
    P.drawArc(QRectF(Centre.x() - R * 0.6, Centre.y() - R * 0.6, R * 1.2, R * 1.2), 100 * 16, 70 * 16);
}

void Badge(QPainter& P, QPointF Centre, double R, const QColor& C) {
    Fill(P, Circle(Centre.x(), Centre.y(), R), C, C.darker(140));
}

void PlusBadge(QPainter& P, QPointF Centre, double R) {
    Badge(P, Centre, R, pal::Green);
    Fill(P, PlusShape(Centre.x(), Centre.y(), R * 1.3, R * 0.42), pal::White, QColor(), 0);
}

void CrossBadge(QPainter& P, QPointF Centre, double R) {
    Badge(P, Centre, R, pal::Red);
    Fill(P, CrossShape(Centre.x(), Centre.y(), R * 1.05, R * 0.4), pal::White, QColor(), 0);
}

void Person(QPainter& P, double Cx, double Top, double Scale, const QColor& Shirt) {
    // The head is a circle of radius 3 scaled, centred 3.2 units below Top.
    Fill(P, Circle(Cx, Top + 3.2 * Scale, 3.0 * Scale), pal::Skin, QColor(170, 120, 80), 0.9);
    QPainterPath body;
    body.moveTo(Cx - 5.5 * Scale, Top + 14 * Scale);
    // The shoulders are two cubic curves from the body's bottom corners up to a peak at Top + 7.
    // closeSubpath forms the flat bottom edge.
    body.cubicTo(Cx - 5.5 * Scale, Top + 8 * Scale, Cx - 3 * Scale, Top + 7 * Scale, Cx, Top + 7 * Scale);
    body.cubicTo(Cx + 3 * Scale, Top + 7 * Scale, Cx + 5.5 * Scale, Top + 8 * Scale, Cx + 5.5 * Scale,
                 Top + 14 * Scale);
    body.closeSubpath();
    Fill(P, body, Shirt);
}

void Gear(QPainter& P, QPointF Centre, double R, int Teeth, const QColor& C) {
    QPainterPath path;
    // Tooth roots sit at 78% of the outer radius R.
    const double inner = R * 0.78;
    for (int i = 0; i < Teeth * 4; ++i) {
        // Each tooth uses four vertices, starting at the top (-π/2). Phases 1 and 2 lie on the
        // outer radius and phases 0 and 3 on the root. With 8 teeth there are 32 vertices and each
        // tooth spans 45°.
        const double ang = (i / double(Teeth * 4)) * 2 * M_PI - M_PI / 2;
        const int phase = i % 4;
        const double r = (phase == 1 || phase == 2) ? R : inner;
        const QPointF pt(Centre.x() + r * std::cos(ang), Centre.y() + r * std::sin(ang));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    path.addEllipse(Centre, R * 0.32, R * 0.32);
    // Under the odd-even rule, the inner ellipse of radius 0.32R becomes a hole instead of being
    // filled over.
    path.setFillRule(Qt::OddEvenFill);
    Fill(P, path, C);
}

// Each letter on a 6 x 10 grid (x to the right, y down), drawn as strokes.
static QPainterPath Letter(QChar Ch) {
    // Most letters are open strokes with several subpaths (moveTo starts a new one), so they are
    // meant to be drawn with a pen rather than filled. Any character outside the cases gives an
    // empty path, and non-Latin-1 characters map to 0 and fall to the default.
    QPainterPath p;
    switch (Ch.toLatin1()) {
    case 'A':
        p.moveTo(0, 10);
        p.lineTo(3, 0);
        p.lineTo(6, 10);
        p.moveTo(1.1, 6.5);
        p.lineTo(4.9, 6.5);
        break;
    case 'D':
        p.moveTo(0, 0);
        p.lineTo(0, 10);
        p.lineTo(2.5, 10);
        p.cubicTo(5, 10, 6, 8, 6, 5);
        p.cubicTo(6, 2, 5, 0, 2.5, 0);
        p.closeSubpath();
        break;
    case 'C':
        p.moveTo(5.8, 1.6);
        p.cubicTo(5, 0.5, 4, 0, 3.2, 0);
        p.cubicTo(1.2, 0, 0, 2.2, 0, 5);
        p.cubicTo(0, 7.8, 1.2, 10, 3.2, 10);
        p.cubicTo(4, 10, 5, 9.5, 5.8, 8.4);
        break;
    case 'E':
        p.moveTo(5, 0);
        p.lineTo(0, 0);
        p.lineTo(0, 10);
        p.lineTo(5, 10);
        p.moveTo(0, 5);
        p.lineTo(4.2, 5);
        break;
    case 'I':
        p.moveTo(0, 0);
        p.lineTo(0, 10);
        break;
    case 'K':
        p.moveTo(0, 0);
        p.lineTo(0, 10);
        p.moveTo(5.8, 0);
        p.lineTo(0.4, 6);
        p.moveTo(2.2, 4.2);
        p.lineTo(6, 10);
        break;
    case 'L':
        p.moveTo(0, 0);
        p.lineTo(0, 10);
        p.lineTo(5, 10);
        break;
    case 'O':
        p.addEllipse(QRectF(0, 0, 6.4, 10));
        break;
    case 'R':
        p.moveTo(0, 10);
        p.lineTo(0, 0);
        p.lineTo(3.5, 0);
        p.cubicTo(5.5, 0, 6, 1.4, 6, 2.7);
        p.cubicTo(6, 4.2, 5, 5.4, 3.2, 5.4);
        p.lineTo(0, 5.4);
        p.moveTo(3.2, 5.4);
        p.lineTo(6, 10);
        break;
    case 'S':
        p.moveTo(5.6, 1.2);
        p.cubicTo(4.8, 0.2, 3.8, 0, 3, 0);
        p.cubicTo(1.4, 0, 0.3, 1, 0.3, 2.5);
        p.cubicTo(0.3, 5.5, 5.9, 4.3, 5.9, 7.4);
        p.cubicTo(5.9, 9, 4.6, 10, 3, 10);
        p.cubicTo(2, 10, 0.8, 9.6, 0, 8.6);
        break;
    case 'V':
        p.moveTo(0, 0);
        p.lineTo(3, 10);
        p.lineTo(6, 0);
        break;
    case 'B':
        p.moveTo(0, 0);
        p.lineTo(0, 10);
        p.lineTo(3.6, 10);
        p.cubicTo(5.3, 10, 6, 8.9, 6, 7.5);
        p.cubicTo(6, 6, 5, 5, 3.4, 5);
        p.lineTo(0, 5);
        p.moveTo(3.4, 5);
        p.cubicTo(4.8, 5, 5.6, 4, 5.6, 2.6);
        p.cubicTo(5.6, 1, 4.6, 0, 3.2, 0);
        p.lineTo(0, 0);
        break;
    case 'X':
        p.moveTo(0, 0);
        p.lineTo(6, 10);
        p.moveTo(6, 0);
        p.lineTo(0, 10);
        break;
    default:
        break;
    }
    return p;
}

static double LetterWidth(QChar Ch) {
    switch (Ch.toLatin1()) {
    case 'I':
        return 0;
    case 'L':
    case 'E':
        return 5;
    case 'O':
        return 6.4;
    default:
        return 6;
    }
}

QPainterPath Lettering(const QString& Text, QPointF Origin, double Height, double Tracking) {
    QPainterPath all;
    // k converts grid units (10 high) into drawing units. x advances in grid units and is
    // multiplied by k only when placing each letter.
    const double k = Height / 10.0;
    double x = 0;
    for (QChar ch : Text) {
        QTransform t;
        t.translate(Origin.x() + x * k, Origin.y());
        t.scale(k, k);
        all.addPath(t.map(Letter(ch)));
        // A character with no strokes still advances by the default width of 6, so it leaves a
        // blank space.
        x += LetterWidth(ch) + Tracking;
    }
    return all;
}

} // namespace pic
