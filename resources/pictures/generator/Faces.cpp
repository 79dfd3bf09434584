// Faces, tab faces, title slices, logos, backgrounds, dialog and notice pictures, bullets and the
// grid's indicators.
#include "Painter.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

namespace pic {

namespace {

// Passes the same Key to Flatten and then to MarkKeyCorners, so the two agree on the key colour.
// The defaults are KeyFuchsia over pal::BtnFace.
QImage Keyed(const QImage& Argb, const QColor& Matte = pal::BtnFace, QRgb Key = KeyFuchsia) {
    QImage img = Flatten(Argb, Key, Matte);
    MarkKeyCorners(img, Key);
    return img;
}

// A straight per-channel blend where K 0 gives A and K 1 gives B: red 0.2 to 0.6 at K 0.25 gives
// 0.3. Alpha is not blended, so the result is opaque.
QColor Mix(const QColor& A, const QColor& B, double K) {
    return QColor::fromRgbF(A.redF() + (B.redF() - A.redF()) * K, A.greenF() + (B.greenF() - A.greenF()) * K,
                            A.blueF() + (B.blueF() - A.blueF()) * K);
}

// --- button faces -------------------------------------------------------------------------------------

struct FaceLook {
    // Top and Bottom are the ends of the fill gradient, Border is the outline and Gloss is the
    // one-pixel line under the top edge.
    QColor Top, Bottom, Border, Gloss;
};

// Normal, hot and down looks, in the order NineSliceFace draws them from left to right.
const FaceLook NiceNormal{{250, 251, 253}, {212, 219, 228}, {118, 132, 150}, {255, 255, 255}};
const FaceLook NiceHot{{255, 250, 230}, {250, 218, 136}, {194, 142, 36}, {255, 255, 244}};
const FaceLook NiceDown{{196, 207, 221}, {230, 235, 242}, {86, 104, 130}, {182, 194, 210}};

// Three states, each three slices of S pixels, F high: a rounded bar whose middle columns are alike.
QImage NineSliceFace(int S, int F, double Radius, const FaceLook (&Looks)[3]) {
    // The picture is 9*S wide: ButtonFace's S of 8 gives 72 pixels, three frames of 24.
    return Keyed(Render(9 * S, F, F, [&](QPainter& p) {
        for (int st = 0; st < 3; ++st) {
            const FaceLook& l = Looks[st];
            // Half-pixel offsets put the one-pixel pen on pixel centres. A width of 3*S - 1 keeps
            // each frame's outline inside its own third.
            const QRectF r(st * 3 * S + 0.5, 0.5, 3 * S - 1, F - 1);
            // The gradient spans the full height F, the same in every frame.
            QLinearGradient g(0, 0, 0, F);
            g.setColorAt(0, l.Top);
            g.setColorAt(1, l.Bottom);
            p.setBrush(g);
            p.setPen(QPen(l.Border, 1));
            p.drawRoundedRect(r, Radius, Radius);
            p.setPen(QPen(l.Gloss, 1));
            // The gloss stops Radius short of each end so it does not cross the rounded corners.
            p.drawLine(QPointF(r.left() + Radius, 1.5), QPointF(r.right() - Radius, 1.5));
        }
    }));
}

// States frames of W x H with B-pixel borders, every frame flat inside its border.
struct StripLook {
    QColor Body, Border, Light, Dark;
};

// One frame of width W per look: LookupFace's six looks at 24 give 144 pixels.
QImage StripFace(int W, int H, double Radius, const std::vector<StripLook>& Looks) {
    return Keyed(Render(W * static_cast<int>(Looks.size()), H, H, [&](QPainter& p) {
        for (std::size_t i = 0; i < Looks.size(); ++i) {
            const StripLook& l = Looks[i];
            const double x = i * W;
            p.setPen(QPen(l.Border, 1));
            p.setBrush(l.Body);
            p.drawRoundedRect(QRectF(x + 0.5, 0.5, W - 1, H - 1), Radius, Radius);
            // Light goes on the top and left edges and Dark on the bottom and right, each kept
            // Radius away from the corners.
            p.setPen(QPen(l.Light, 1));
            p.drawLine(QPointF(x + Radius, 1.5), QPointF(x + W - Radius, 1.5));
            p.drawLine(QPointF(x + 1.5, Radius), QPointF(x + 1.5, H - Radius));
            p.setPen(QPen(l.Dark, 1));
            p.drawLine(QPointF(x + Radius, H - 1.5), QPointF(x + W - Radius, H - 1.5));
            p.drawLine(QPointF(x + W - 1.5, Radius), QPointF(x + W - 1.5, H - Radius));
        }
    }));
}

// --- tab faces ------------------------------------------------------------------------------------

// The tab control face: ten columns of 14, the selected tab in 0-4 and the others in 5-9. Its shades
// sit where the tab control reads them when it recolours the face (row 15): highlights at x = 1, 2, 3,
// shadows at 67, 68, 69 and the other tabs' body at 71. They are the shades for the default middle
// colour $D6D6D6, so that recolouring to the default changes nothing.
QImage TabFace(int H) {
    // L1..L3 step from the highlight into the selected body; S1..S4 are the shadows and the body
    // of the other tabs.
    const QColor L1(245, 245, 245), L2(235, 235, 235), L3(224, 224, 224); // selected: light to body
    const QColor S1(210, 210, 210), S2(204, 204, 204), S3(194, 194, 194), S4(173, 173, 173);
    const QColor Outline(128, 134, 142);
    // 140 is 10 columns of 14, so the two halves span x 0..69 and 70..139.
    QImage img(140, H, QImage::Format_RGB32);
    img.fill(KeyFuchsia);
    auto col = [&](int x, int y0, int y1, const QColor& c) {
        for (int y = y0; y <= y1; ++y)
            img.setPixelColor(x, y, c);
    };
    auto row = [&](int x0, int x1, int y, const QColor& c) {
        for (int x = x0; x <= x1; ++x)
            img.setPixelColor(x, y, c);
    };
    // Rounded top corners: the first rows start further in.
    const int inset[4] = {3, 1, 1, 0};
    // selected tab, x 0..69
    for (int y = 0; y < H; ++y) {
        // Row 0 spans x 3..66, rows 1 and 2 start at x 1, and row 3 and below start at x 0, which
        // gives the rounded top.
        const int in = y < 4 ? inset[y] : 0;
        if (y == 0) {
            row(in, 69 - in, 0, Outline);
            continue;
        }
        // Each row is first filled with the body; the outline, highlight and shadow pixels then go
        // over its ends.
        row(in, 69 - in, y, L3);
        if (y == 1) {
            row(in + 1, 69 - in - 1, 1, L1);
        }
        if (y >= 1) {
            img.setPixelColor(in, y, Outline);
            img.setPixelColor(69 - in, y, Outline);
        }
        if (y >= 2) {
            img.setPixelColor(in + 1, y, L1);
            img.setPixelColor(in + 2, y, L2);
        }
        if (y >= 2) {
            // In the loop the shadows sit at x 66..68 beside the outline. The col calls below
            // repaint x 67..69 from row 2 down, and those are the pixels the control reads.
            img.setPixelColor(69 - in - 3, y, S1);
            img.setPixelColor(69 - in - 2, y, S3);
            img.setPixelColor(69 - in - 1, y, S4);
        }
    }
    // The selected tab's sides run down to the page; its shades must sit exactly where they are read.
    col(0, 4, H - 1, L1);
    col(1, 2, H - 1, L1);
    col(2, 2, H - 1, L2);
    col(67, 2, H - 1, S1);
    col(68, 2, H - 1, S3);
    col(69, 4, H - 1, S4);
    // other tabs, x 70..139: darker body, a light left line, dark right lines and a bottom line
    for (int y = 0; y < H; ++y) {
        const int in = y < 4 ? inset[y] : 0;
        if (y == 0) {
            row(70 + in, 139 - in, 0, Outline);
            continue;
        }
        // The other tabs use S2 as their body. Rows 1..3 get outline at the side pixels; lower
        // rows get L2 on the left and S4 on the right.
        row(70 + in, 139 - in, y, S2);
        img.setPixelColor(70 + in, y, y < 4 ? Outline : L2);
        img.setPixelColor(139 - in, y, y < 4 ? Outline : S4);
        if (y >= 2) img.setPixelColor(139 - in - 1, y, S3);
    }
    // Two bottom lines run across the unselected half, S1 above S3.
    row(70, 139, H - 1, S3);
    row(70, 139, H - 2, S1);
    img.setPixel(0, 0, KeyFuchsia);
    // col(0, 4, H - 1) painted this pixel L1; it goes back to the key, as (0, 0) already is
    // because row 0 starts at x 3.
    img.setPixel(0, H - 1, KeyFuchsia);
    return img;
}

// The menu tab face: ten columns of W; the selected tab (0-4) merges with the page below it, whose
// colour is the face's bottom row at x = 1.
QImage MenuTabFace(int W, int H, bool Warm) {
    const QColor selTop = Warm ? QColor(255, 250, 236) : QColor(255, 255, 255);
    const QColor selBottom = Warm ? QColor(250, 232, 190) : QColor(236, 239, 242);
    const QColor othTop = Warm ? QColor(236, 200, 130) : QColor(204, 212, 222);
    const QColor othBottom = Warm ? QColor(214, 166, 80) : QColor(176, 186, 198);
    const QColor border = Warm ? QColor(150, 100, 30) : QColor(96, 110, 130);
    // Scale against the 28-pixel design, 1 at H 28 and 1.25 at H 35. It sets the width of the
    // unselected half's bottom line.
    const double k = H / 28.0;
    QImage argb = Render(10 * W, H, H, [&](QPainter& p) {
        for (int half = 0; half < 2; ++half) {
            const double x0 = half * 5 * W, x1 = x0 + 5 * W;
            // W 12 gives a 14.4-pixel slope on each side of a 60-pixel half.
            const double slant = 1.2 * W; // the sloping side inside the two edge columns
            QPainterPath tab;
            // The path starts and ends at y H + 1, below the picture, so its closing segment falls
            // outside. Only the top and the sloping sides show a border.
            tab.moveTo(x0 + 0.2, H + 1);
            tab.cubicTo(x0 + slant * 0.55, H, x0 + slant * 0.45, 1.5, x0 + slant, 0.5);
            tab.lineTo(x1 - slant, 0.5);
            tab.cubicTo(x1 - slant * 0.45, 1.5, x1 - slant * 0.55, H, x1 - 0.2, H + 1);
            tab.closeSubpath();
            QLinearGradient g(0, 0, 0, H);
            g.setColorAt(0, half ? othTop : selTop);
            g.setColorAt(1, half ? othBottom : selBottom);
            p.setBrush(g);
            p.setPen(QPen(border, 1));
            p.drawPath(tab);
            if (half) {
                p.setPen(QPen(border, 1.0 * k));
                // Only the unselected half gets this line along its last row.
                p.drawLine(QPointF(x0, H - 0.5), QPointF(x1, H - 0.5));
            }
        }
    });
    // Flatten is called directly rather than through Keyed, so the bottom row can be repainted
    // before MarkKeyCorners runs.
    QImage img = Flatten(argb, KeyFuchsia, pal::BtnFace);
    // The selected tab's foot is the page colour all along the bottom row.
    for (int x = 0; x < 5 * W; ++x)
        img.setPixelColor(x, H - 1, selBottom);
    MarkKeyCorners(img, KeyFuchsia);
    // Set after MarkKeyCorners, so the pixel the page colour is read from holds selBottom in the
    // returned image.
    img.setPixelColor(1, H - 1, selBottom);
    return img;
}

// --- title strips and logos ---------------------------------------------------------------------------

QColor MainTitleRow(int Y, bool Active) {
    // Dark at the rims, lighter in the upper middle; the first row is the frame's margin colour.
    const QColor rim = pal::Margin;
    const QColor mid = Active ? QColor(18, 72, 132) : QColor(70, 78, 92);
    // Rows 0..37 map to t 0..1. k climbs to 1 at t 0.35 (about row 13) and falls back to 0 at row
    // 37.
    const double t = Y / 37.0;
    const double k = t < 0.35 ? t / 0.35 : 1.0 - (t - 0.35) / 0.65;
    // max keeps the base non-negative for pow. The power of 0.8 lifts middle values, so 0.5
    // becomes about 0.57.
    QColor c = Mix(rim, mid, std::pow(std::max(0.0, k), 0.8));
    if (Y == 0) return rim;
    return c;
}

QImage MainTitleSlice(bool Active) {
    // 16 x 38 pixels with rows from MainTitleRow; Logo builds its background from the same rows.
    QImage img(16, 38, QImage::Format_RGB32);
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 16; ++x)
            img.setPixelColor(x, y, MainTitleRow(y, Active));
    // A fine highlight line near the top.
    for (int x = 0; x < 16; ++x)
        img.setPixelColor(x, 1, Mix(MainTitleRow(1, Active), QColor(120, 170, 220), Active ? 0.45 : 0.2));
    return img;
}

QImage TitleSlice(bool Active) {
    const QColor top = Active ? QColor(104, 148, 198) : QColor(196, 199, 204);
    const QColor mid = Active ? QColor(58, 108, 166) : QColor(166, 170, 176);
    const QColor bottom = Active ? QColor(34, 80, 138) : QColor(148, 152, 158);
    QImage img(16, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y) {
        // t reaches 1 at row 24. Rows 0..11 blend top to mid, rows 12..23 blend mid to bottom, and
        // rows 24..31 stay bottom because of min. Example: row 18 gives t 0.75 and (0.75 - 0.5) *
        // 2 = 0.5.
        const double t = y / 24.0;
        const QColor c = t < 0.5 ? Mix(top, mid, t * 2) : Mix(mid, bottom, std::min(1.0, (t - 0.5) * 2));
        for (int x = 0; x < 16; ++x)
            img.setPixelColor(x, y, c);
    }
    // Row 0 gets a lighter edge line over the gradient.
    for (int x = 0; x < 16; ++x)
        img.setPixelColor(x, 0, Active ? QColor(160, 192, 226) : QColor(220, 222, 226));
    return img;
}

void MarkOnTitle(QPainter& P, bool Active) {
    // The mark: a tile with an open "D" and a diamond; the inactive one is greyed.
    const QColor tile = Active ? QColor(46, 121, 167) : QColor(96, 104, 116);
    const QColor letter = Active ? QColor(255, 255, 255) : QColor(196, 200, 206);
    const QColor dot = Active ? pal::Amber : QColor(170, 170, 170);
    const QRectF r(3, 5, 28, 28);
    // The mark is designed on 24 units and scaled to the 28-pixel tile, so k is about 1.167. The
    // stem at 7 units lands at x 3 + 8.17, about 11.2.
    const double k = r.width() / 24.0;
    Fill(P, RoundRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6 * k), tile, tile.lighter(130), 1);
    QPainterPath d;
    d.moveTo(r.left() + 7 * k, r.top() + 5.5 * k);
    d.lineTo(r.left() + 7 * k, r.top() + 18.5 * k);
    // moveTo starts a second subpath, so the bowl is not joined to the stem and the D stays open.
    d.moveTo(r.left() + 10 * k, r.top() + 5.5 * k);
    d.cubicTo(r.left() + 21 * k, r.top() + 5.5 * k, r.left() + 21 * k, r.top() + 18.5 * k, r.left() + 10 * k,
              r.top() + 18.5 * k);
    QPen pen(letter, 2.6 * k);
    pen.setCapStyle(Qt::RoundCap);
    P.setPen(pen);
    P.setBrush(Qt::NoBrush);
    P.drawPath(d);
    // The diamond sits inside the bowl, with a half-diagonal rr of 2.6 units.
    const double cx = r.left() + 12.5 * k, cy = r.top() + 12 * k, rr = 2.6 * k;
    Fill(P, Poly({{cx, cy - rr}, {cx + rr, cy}, {cx, cy + rr}, {cx - rr, cy}}), dot, QColor(), 0);
}

QImage Logo(bool Active) {
    QImage img(150, 38, QImage::Format_RGB32);
    // The background always uses the active title rows and highlight; Active changes only the
    // mark, lettering and accent colours.
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 150; ++x)
            img.setPixelColor(x, y, MainTitleRow(y, true));
    for (int x = 0; x < 150; ++x)
        img.setPixelColor(x, 1, Mix(MainTitleRow(1, true), QColor(120, 170, 220), 0.45));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    MarkOnTitle(p, Active);
    QPen pen(Active ? QColor(240, 244, 250) : QColor(150, 158, 170), 1.7);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(Lettering("DRAVOLISK", QPointF(38, 12.5), 12, 3.4));
    // an accent under the name
    p.setPen(QPen(Active ? pal::Amber : QColor(130, 130, 130), 1.4));
    p.drawLine(QPointF(38.5, 29), QPointF(70, 29));
    p.end();
    // Set after all drawing, so this corner pixel is the margin colour whatever the drawing
    // covered.
    img.setPixelColor(0, 0, pal::Margin);
    return img;
}

// --- module backgrounds --------------------------------------------------------------------------------

QImage Background(const QColor& Base, const QColor& Line, const QColor& Dot) {
    const int N = 128;
    QImage img(N, N, QImage::Format_RGB32);
    img.fill(Base);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A light diamond lattice that tiles seamlessly (period 32), drawn with copies across the edges.
    p.setPen(QPen(Line, 1));
    // Lines run every 32 pixels in both diagonal directions, starting one tile to the left and
    // ending one to the right, so every line that crosses the tile is drawn. Because 128 is a
    // multiple of 32, the right edge continues the left.
    for (int i = -N; i <= 2 * N; i += 32) {
        p.drawLine(QPointF(i, 0), QPointF(i + N, N));
        p.drawLine(QPointF(i, N), QPointF(i + N, 0));
    }
    // A dot in the middle of every diamond, repeated across the edges.
    p.setPen(Qt::NoPen);
    p.setBrush(Dot);
    // Dots go at x 16, 48, 80 and 112 on rows 0, 32, 64 and 96. Each is drawn nine times, shifted
    // by a tile, so a dot cut by one edge is completed at the opposite edge.
    for (int y = 0; y < N; y += 32)
        for (int x = 16; x < N; x += 32)
            for (int dx : {-N, 0, N})
                for (int dy : {-N, 0, N})
                    p.drawEllipse(QPointF(x + dx, y + dy), 1.6, 1.6);
    p.end();
    return img;
}

// --- dialog and notice pictures ------------------------------------------------------------------------

void QuestionMark(QPainter& P, double Cx, double Top, double K, const QColor& C) {
    QPainterPath q;
    // The hook is a curve over the top and a second curve down to the stem's end at Top + 9.2K;
    // the dot follows at Top + 13K.
    q.moveTo(Cx - 3.4 * K, Top + 3.6 * K);
    q.cubicTo(Cx - 3.4 * K, Top - 0.6 * K, Cx + 3.4 * K, Top - 0.6 * K, Cx + 3.4 * K, Top + 3.4 * K);
    q.cubicTo(Cx + 3.4 * K, Top + 6.2 * K, Cx, Top + 6.4 * K, Cx, Top + 9.2 * K);
    QPen pen(C, 2.8 * K);
    pen.setCapStyle(Qt::RoundCap);
    P.setPen(pen);
    P.setBrush(Qt::NoBrush);
    P.drawPath(q);
    Fill(P, Circle(Cx, Top + 13 * K, 1.7 * K), C, QColor(), 0);
}

void InfoMark(QPainter& P, double Cx, double Cy, double K, const QColor& C) {
    // A dot above a rounded bar that runs from Cy - 2.6K to Cy + 8.4K, all scaled by K.
    Fill(P, Circle(Cx, Cy - 6.5 * K, 2.2 * K), C, QColor(), 0);
    Fill(P, RoundRect(QRectF(Cx - 2 * K, Cy - 2.6 * K, 4 * K, 11 * K), 1 * K), C, QColor(), 0);
}

QImage DialogPicture(const Drawing& D) {
    // 32 x 32 pixels, keyed over the dialog panel colour rather than the button face.
    return Keyed(Render(32, 32, D), pal::DialogPanel);
}

// The background of the timed-message notices drawn at 26 pixels.
const QColor NoticeBack(255, 249, 222);

QImage Notice(int Size, const QColor& Back, const Drawing& D) {
    QImage argb(Size, Size, QImage::Format_ARGB32_Premultiplied);
    argb.fill(Back);
    QPainter p(&argb);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawings are designed on 26 units, so Size 26 draws at scale 1 and Size 40 at about 1.54.
    p.scale(Size / 26.0, Size / 26.0);
    D(p);
    p.end();
    QImage img = argb.convertToFormat(QImage::Format_RGB32);
    // The background colour is read at (1,1); keep the corners plain as well.
    for (QPoint pt : {QPoint(0, 0), QPoint(1, 1), QPoint(0, Size - 1)})
        img.setPixelColor(pt, Back);
    return img;
}

// --- bullets ----------------------------------------------------------------------------------------

void Bullet(QPainter& P, double Cx, double Cy, double R, const QColor& C) {
    // The gradient centre sits up and to the left of the bullet, so the light falls on the upper
    // left. Its radius of 1.3R carries the darkening past the rim.
    QRadialGradient g(QPointF(Cx - R * 0.3, Cy - R * 0.35), R * 1.3);
    g.setColorAt(0, C.lighter(150));
    g.setColorAt(0.55, C);
    g.setColorAt(1, C.darker(135));
    P.setBrush(g);
    // Outline width is R/12 with a floor of 1 pixel: R 18 gives 1.5 and R 6.5 gives 1.
    P.setPen(QPen(C.darker(170), std::max(1.0, R / 12)));
    P.drawEllipse(QPointF(Cx, Cy), R, R);
    QRadialGradient gl(QPointF(Cx - R * 0.25, Cy - R * 0.45), R * 0.55);
    gl.setColorAt(0, QColor(255, 255, 255, 190));
    gl.setColorAt(1, QColor(255, 255, 255, 0));
    P.setBrush(gl);
    P.setPen(Qt::NoPen);
    // A soft white glint, alpha 190 at its focus, fading to clear 0.55R away.
    P.drawEllipse(QPointF(Cx - R * 0.2, Cy - R * 0.42), R * 0.62, R * 0.42);
}

// In the same order as bulletNames and the BulineImgList frames.
const QColor BulletColours[8] = {{60, 176, 86},   {242, 146, 40}, {232, 230, 236}, {250, 250, 250},
                                 {255, 226, 150}, {52, 128, 208}, {236, 120, 170}, {214, 52, 44}};

// --- grid indicators ------------------------------------------------------------------------------

QImage Indicator(const Drawing& D) {
    // 12 x 12 pixels with white as the key, unlike the fuchsia used by the other faces.
    QImage img = Flatten(Render(12, 12, D), KeyWhite, pal::BtnFace);
    MarkKeyCorners(img, KeyWhite);
    return img;
}

} // namespace

void AddFaces(Registry& R) {
    // A single pixel of the key colour.
    R.Add("EmptyBitmap", [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.fill(KeyFuchsia);
        return img;
    });
    R.Add("HatchB", [] {
        QImage img(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                img.setPixel(x, y, (x + y) % 4 == 2 ? qRgb(118, 130, 146) : KeyFuchsia);
        return img;
    });

    // [=] copies the array into each lambda, so the registered functions keep their own looks
    // after AddFaces returns.
    const FaceLook nice[3] = {NiceNormal, NiceHot, NiceDown};
    R.Add("ButtonFace", [=] { return NineSliceFace(8, 24, 6, nice); });
    // 1.25 times ButtonFace: S 8 becomes 10, F 24 becomes 30 and radius 6 becomes 7.5.
    R.Add("ButtonFace120", [=] { return NineSliceFace(10, 30, 7.5, nice); });
    const FaceLook speed[3] = {{{242, 244, 247}, {226, 230, 236}, {150, 160, 172}, {255, 255, 255}},
                               {{232, 242, 252}, {206, 226, 246}, {92, 160, 214}, {250, 252, 255}},
                               {{188, 208, 230}, {210, 224, 240}, {46, 121, 167}, {170, 192, 218}}};
    // The same geometry as ButtonFace with a tighter radius of 2.
    R.Add("SpeedFace", [=] { return NineSliceFace(8, 24, 2, speed); });

    // Lookup faces: normal, hot, disabled, down, focused, down and hot.
    const QColor silver(192, 192, 192);
    R.Add("LookupFace", [=] {
        // Six frames in the order of the comment above. The focused frame reuses the normal body
        // with a blue border, and down and hot reuses the down body with the hot border.
        return StripFace(24, 24, 4,
                         {{silver, {112, 116, 122}, {236, 236, 236}, {150, 150, 150}},
                          {silver, {194, 142, 36}, {250, 238, 200}, {170, 140, 90}},
                          {{214, 214, 214}, {168, 168, 168}, {232, 232, 232}, {196, 196, 196}},
                          {{168, 168, 168}, {96, 100, 106}, {140, 140, 140}, {206, 206, 206}},
                          {silver, {46, 121, 167}, {236, 236, 236}, {150, 150, 150}},
                          {{168, 168, 168}, {194, 142, 36}, {140, 140, 140}, {206, 206, 206}}});
    });
    R.Add("LookupFaceLight", [] {
        return StripFace(24, 24, 4,
                         {{{234, 241, 248}, {120, 150, 180}, {255, 255, 255}, {196, 210, 226}},
                          {{255, 246, 220}, {194, 142, 36}, {255, 255, 255}, {236, 208, 150}},
                          {{236, 236, 236}, {180, 180, 180}, {248, 248, 248}, {214, 214, 214}},
                          {{204, 220, 236}, {80, 110, 146}, {180, 196, 214}, {228, 236, 246}},
                          {{234, 241, 248}, {46, 121, 167}, {255, 255, 255}, {196, 210, 226}},
                          {{246, 226, 178}, {194, 142, 36}, {226, 200, 150}, {255, 244, 214}}});
    });
    R.Add("IconFace", [] {
        // Three 36 x 36 frames from the shared looks, without the gloss line NineSliceFace adds.
        return Keyed(Render(108, 36, 36, [](QPainter& p) {
            for (int st = 0; st < 3; ++st) {
                const FaceLook& l = st == 0 ? NiceNormal : st == 1 ? NiceHot : NiceDown;
                QLinearGradient g(0, 0, 0, 36);
                g.setColorAt(0, l.Top);
                g.setColorAt(1, l.Bottom);
                p.setBrush(g);
                p.setPen(QPen(l.Border, 1));
                p.drawRoundedRect(QRectF(st * 36 + 0.5, 0.5, 35, 35), 7, 7);
            }
        }));
    });

    // A 32 x 48 sheet whose top 24 rows are one colour and the rest another. Holes adds a plain
    // 8-column left margin, two punched holes at y 12 and 36, and a dotted line at x 8.5.
    auto paper = [](bool Holes) {
        QImage img(32, 48, QImage::Format_RGB32);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 32; ++x)
                img.setPixelColor(x, y, y < 24 ? QColor(250, 252, 248) : QColor(224, 240, 226));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        if (Holes) {
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 48; ++y)
                    img.setPixelColor(x, y, QColor(246, 246, 242));
            p.setPen(QPen(QColor(176, 184, 192), 1));
            p.setBrush(QColor(150, 160, 172));
            for (double y : {12.0, 36.0})
                p.drawEllipse(QPointF(4, y), 2.3, 2.3);
            p.setPen(QPen(QColor(190, 196, 204), 1, Qt::DotLine));
            p.drawLine(QPointF(8.5, 0), QPointF(8.5, 48));
        }
        p.setPen(QPen(QColor(208, 224, 210), 1));
        // The rule between the two halves starts past the margin when there is one.
        p.drawLine(QPointF(Holes ? 9 : 0, 23.5), QPointF(32, 23.5));
        return img;
    };
    R.Add("Mijloc", [=] { return paper(false); });
    R.Add("Hartie", [=] { return paper(true); });

    R.Add("StopModi", [] {
        return Notice(40, QColor(252, 236, 232), [](QPainter& p) {
            // Notice scales by 40/26 and this line by 26/40, so the octagon is drawn in pixels:
            // radius 16 about (20, 20).
            p.scale(26.0 / 40, 26.0 / 40); // design on 40
            QPainterPath oct;
            for (int i = 0; i < 8; ++i) {
                // Starting at pi/8 puts edges rather than corners at the top, bottom and sides.
                const double a = M_PI / 8 + i * M_PI / 4;
                const QPointF pt(20 + 16 * std::cos(a), 20 + 16 * std::sin(a));
                if (i == 0)
                    oct.moveTo(pt);
                else
                    oct.lineTo(pt);
            }
            oct.closeSubpath();
            Fill(p, oct, pal::Red, pal::RedDk, 1.5);
            // A white bar across the middle, 22 wide and 7 high.
            Fill(p, RoundRect(QRectF(9, 16.5, 22, 7), 1.5), pal::White, QColor(), 0);
        });
    });
    // Three module backgrounds that differ only in their base, lattice line and dot colours.
    R.Add("ImageDate", [] { return Background({214, 224, 236}, {204, 215, 229}, {190, 204, 222}); });
    R.Add("ImageListe", [] { return Background({218, 232, 222}, {207, 223, 211}, {190, 212, 196}); });
    R.Add("ImageService", [] { return Background({234, 228, 216}, {225, 218, 204}, {212, 202, 184}); });

    R.Add("TabCtrlFace", [] { return TabFace(28); });
    // 35 is 1.25 x 28, just as MenuTabFace's 15 and 35 are of 12 and 28.
    R.Add("TabCtrlFace120", [] { return TabFace(35); });
    R.Add("MenuTabCtrlFace", [] { return MenuTabFace(12, 28, false); });
    R.Add("MenuTabCtrlFaceL", [] { return MenuTabFace(12, 28, true); });
    R.Add("MenuTabCtrlFace120", [] { return MenuTabFace(15, 35, false); });
    R.Add("MenuTabCtrlFace120L", [] { return MenuTabFace(15, 35, true); });

    // Both register the same picture; false greys the mark and lettering.
    R.Add("SiglaDravoliskImg", [] { return Logo(true); });
    R.Add("SiglaDravolisk2Img", [] { return Logo(false); });
    R.Add("MainTitleBarSliceE", [] { return MainTitleSlice(true); });
    R.Add("MainTitleBarSliceD", [] { return MainTitleSlice(false); });
    R.Add("TitleBarSliceE", [] { return TitleSlice(true); });
    R.Add("TitleBarSliceD", [] { return TitleSlice(false); });

    // dialog pictures
    R.Add("Warning", [] {
        return DialogPicture([](QPainter& p) {
            // Uniting the triangle with its 3-pixel round-joined stroke rounds the corners, and
            // simplified merges the two into one outline.
            QPainterPath tri = Poly({{16, 2.5}, {30.5, 28.5}, {1.5, 28.5}});
            QPainterPathStroker s;
            s.setWidth(3);
            s.setJoinStyle(Qt::RoundJoin);
            tri = (tri + s.createStroke(tri)).simplified();
            Fill(p, tri, pal::Amber, pal::AmberDk, 1.2);
            // An exclamation mark, a bar and a dot in ink.
            Fill(p, RoundRect(QRectF(14.4, 10, 3.2, 11), 1.4), pal::Ink, QColor(), 0);
            Fill(p, Circle(16, 24.6, 1.8), pal::Ink, QColor(), 0);
        });
    });
    R.Add("Error", [] {
        return DialogPicture([](QPainter& p) {
            Badge(p, {16, 16}, 14, pal::Red);
            Fill(p, CrossShape(16, 16, 13, 4), pal::White, QColor(), 0);
        });
    });
    R.Add("Information", [] {
        return DialogPicture([](QPainter& p) {
            Badge(p, {16, 16}, 14, pal::Blue);
            // At scale 1.15 the mark's dot lands at y 16 - 7.5, about 8.5.
            InfoMark(p, 16, 16, 1.15, pal::White);
        });
    });
    R.Add("Confirmation", [] {
        return DialogPicture([](QPainter& p) {
            Badge(p, {16, 16}, 14, QColor(34, 146, 134));
            // Top 7.2 at K 1.15 puts the hook's end at 7.2 + 10.6, about 17.8, and the dot at 7.2
            // + 15, about 22.2.
            QuestionMark(p, 16, 7.2, 1.15, pal::White);
        });
    });

    // notices of the timed message
    R.Add("NewTask", [] {
        return Notice(26, NoticeBack, [](QPainter& p) {
            // A board with a document on it and a clip at its top, plus a green plus badge at the
            // lower right.
            Fill(p, RoundRect(QRectF(5.5, 4.5, 14, 18), 1.5), pal::Wood, pal::Wood.darker(160));
            Document(p, QRectF(8, 7.5, 9, 13), 3);
            Fill(p, RoundRect(QRectF(9.5, 2.5, 6, 3.5), 1), pal::Grey, pal::Slate);
            Fill(p, Circle(19.5, 19.5, 4.2), pal::Green, pal::GreenDk);
            Fill(p, PlusShape(19.5, 19.5, 5, 1.6), pal::White, QColor(), 0);
        });
    });
    R.Add("NoFilter", [] {
        return Notice(26, NoticeBack, [](QPainter& p) {
            // A funnel struck through by a red line from the lower left to the upper right.
            Fill(p, Poly({{4, 5}, {22, 5}, {15, 13}, {15, 21}, {11, 23}, {11, 13}}), pal::Sky, pal::Navy);
            Line(p, {4, 22}, {22, 4}, pal::Red, 2.4);
        });
    });
    R.Add("Compuse", [] {
        return Notice(26, NoticeBack, [](QPainter& p) {
            // Drawn bottom first (i 2), so the top diamond, i 0 at y 8, lies over the others.
            for (int i = 2; i >= 0; --i) {
                const double y = 8 + i * 4.5;
                const QColor c = i == 0 ? pal::Sky : i == 1 ? pal::Blue : pal::Navy;
                Fill(p, Poly({{13, y - 5}, {23, y}, {13, y + 5}, {3, y}}), c, c.darker(150));
            }
        });
    });
    R.Add("Serii", [] {
        return Notice(26, NoticeBack, [](QPainter& p) {
            for (int i = 0; i < 3; ++i) {
                // Each square steps 6 right and 4 up; square i carries i + 1 dots, and the last
                // square is amber.
                const double x = 3.5 + i * 6, y = 13.5 - i * 4;
                Fill(p, RoundRect(QRectF(x, y, 9, 9), 1.2), i == 2 ? pal::Amber : QColor(250, 226, 160),
                     pal::AmberDk);
                for (int d = 0; d <= i; ++d)
                    Fill(p, Circle(x + 2.5 + d * 2, y + 4.5, 0.9), pal::Ink, QColor(), 0);
            }
        });
    });
    R.Add("Info", [] {
        return Notice(26, NoticeBack, [](QPainter& p) {
            Badge(p, {13, 13}, 10.5, pal::Blue);
            // The mark from the Information dialog at a smaller scale, on a 10.5 badge.
            InfoMark(p, 13, 13, 0.85, pal::White);
        });
    });
    R.Add("NewMsg", [] {
        return Notice(26, NoticeBack, [](QPainter& p) {
            // An envelope body and its flap, plus a red badge with an exclamation mark at the top
            // right.
            Fill(p, QPainterPath(RoundRect(QRectF(2.5, 7.5, 18, 13), 0.8)), pal::Paper, pal::Slate);
            Fill(p, Poly({{2.5, 7.5}, {20.5, 7.5}, {11.5, 15}}), pal::Ice, pal::Slate);
            Fill(p, Circle(20, 7, 4.5), pal::Red, pal::RedDk);
            Fill(p, RoundRect(QRectF(19.1, 4, 1.8, 4), 0.6), pal::White, QColor(), 0);
            Fill(p, Circle(20, 9.6, 0.9), pal::White, QColor(), 0);
        });
    });
    R.Add("Adaugare", [] {
        return Notice(26, NoticeBack, [](QPainter& p) { PlusBadge(p, {13, 13}, 10.5); });
    });

    // touch bullets: two states (normal, disabled) except the pearls
    const char* bulletNames[8] = {"TouchGreen", "TouchOrange", "TouchPerl", "TouchPerlW",
                                  "TouchPerlH", "TouchBLUE",   "TouchPink", "TOUCHRED"};
    for (int i = 0; i < 8; ++i) {
        const QColor c = BulletColours[i];
        // Indices 2..4 are TouchPerl, TouchPerlW and TouchPerlH, which get a single frame.
        const bool twoStates = !(i >= 2 && i <= 4);
        R.Add(bulletNames[i], [=] {
            // c and twoStates are captured by value, so each registration keeps its own colour
            // after the loop moves on.
            const QImage normal = Render(40, 40, [=](QPainter& p) { Bullet(p, 20, 20, 18, c); });
            if (!twoStates) return Keyed(normal);
            return Keyed(SideBySide({normal, DisabledOf(normal)}));
        });
    }
    R.Add("BulineImgList", [] {
        std::vector<QImage> frames;
        // Eight 16-pixel frames, one per colour in BulletColours order.
        for (const QColor& c : BulletColours)
            frames.push_back(Render(16, 16, [=](QPainter& p) { Bullet(p, 8, 8, 6.5, c); }));
        return Keyed(SideBySide(frames));
    });

    // grid indicators (white is transparent)
    R.Add("BRIXDBGARROW", [] {
        return Indicator([](QPainter& p) {
            // A triangle pointing right.
            Fill(p, Poly({{3.5, 1.5}, {3.5, 10.5}, {9, 6}}), pal::Ink, QColor(), 0);
        });
    });
    R.Add("BRIXDBEDIT", [] {
        return Indicator([](QPainter& p) {
            // An I-beam: one stem and two serifs.
            Line(p, {6, 1.5}, {6, 10.5}, pal::Ink, 1.3, false);
            Line(p, {3.5, 1.5}, {8.5, 1.5}, pal::Ink, 1.3, false);
            Line(p, {3.5, 10.5}, {8.5, 10.5}, pal::Ink, 1.3, false);
        });
    });
    R.Add("BRIXDBINSERT", [] {
        return Indicator([](QPainter& p) {
            for (int i = 0; i < 3; ++i) {
                // Three diameters 60 degrees apart, starting vertical, make a six-pointed star 8.4
                // across.
                const double a = M_PI / 2 + i * M_PI / 3;
                Line(p, {6 + 4.2 * std::cos(a), 6 + 4.2 * std::sin(a)},
                     {6 - 4.2 * std::cos(a), 6 - 4.2 * std::sin(a)}, pal::Ink, 1.5);
            }
        });
    });
    R.Add("BRIXDBMULTIDOT",
          [] { return Indicator([](QPainter& p) { Fill(p, Circle(6, 6, 2.8), pal::Navy, QColor(), 0); }); });
    R.Add("BRIXDBMULTIARROW", [] {
        return Indicator([](QPainter& p) {
            // The arrow sits 2 pixels further right than BRIXDBARROW's, to leave room for the dot
            // at its left.
            Fill(p, Poly({{5.5, 1.5}, {5.5, 10.5}, {11, 6}}), pal::Ink, QColor(), 0);
            Fill(p, Circle(2.6, 6, 2), pal::Navy, QColor(), 0);
        });
    });
}

} // namespace pic
