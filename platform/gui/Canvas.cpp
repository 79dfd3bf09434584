// The canvas: shapes, text, pixels, clipping and copying onto a painter.
#include "platform/gui/Graphics.h"

#include "platform/gui/GraphicsConvert.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

using namespace brx::gui;

// --- canvas ------------------------------------------------------------------------------------------

struct TCanvas::Impl {
    // One painter is begun on each device in turn by BeginPaint and ended by EndPaint. Draw calls
    // reach it through Ready or Painter.
    QPainter painter;
    // True only between a successful begin and EndPaint; HandleAllocated reports it.
    bool active = false;
    QPaintDevice* device = nullptr;
    QImage* image = nullptr; // the device, when it is an image that can be read back
    // The offset set by SetOrigin: logical coordinates plus origin give device pixels. It is used
    // wherever image pixels are read or written directly.
    TPoint origin;

    // Qt forms of Pen, Brush and Font, remade only when their revision moves on.
    unsigned penRevision = 0;
    QPen pen{Qt::NoPen};
    int penWidth = 0;        // 0 for a clear pen
    QBrush penBrush;         // the pen colour, for thin lines drawn as runs
    std::vector<int> dashes; // on/off lengths of a styled thin pen; empty when solid
    // The sum of dashes, or 0 when solid: psDashDot gives 9 + 6 + 3 + 6 = 24.
    int dashPeriod = 0;
    unsigned brushRevision = 0;
    QBrush brush;      // Qt::NoBrush for bsClear
    QBrush solidBrush; // the brush colour: text backgrounds
    unsigned fontRevision = 0;
    QFont font;
    // Empty until Metrics first runs.
    std::optional<QFontMetrics> metrics;
    QPen textPen;
    int ascent = 0;
    // Ascent plus descent, without the font's leading. DrawText adds the leading only for
    // DT_EXTERNALLEADING.
    int lineHeight = 0;
    bool fontSet = false; // font given to the active painter
};

namespace {

// Orders corner coordinates, so (10, 5, 2, 8) becomes (2, 5, 10, 8).
TRect Normalized(int X1, int Y1, int X2, int Y2) {
    return TRect(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
}

// Maps a pen mode to the matching Qt raster operation. pmCopy and pmNop fall back to plain
// source-over; pmNop never reaches here because PrepareShape stops first.
QPainter::CompositionMode RasterOp(TPenMode m) {
    switch (m) {
    case pmBlack:
        return QPainter::RasterOp_ClearDestination;
    case pmWhite:
        return QPainter::RasterOp_SetDestination;
    case pmNot:
        return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case pmMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    case pmCopy:
    case pmNop:
        break;
    }
    return QPainter::CompositionMode_SourceOver;
}

// Alternate pixels white (inverted under xor) and black (kept): the focus rectangle's dots.
const QBrush& FocusBrush() {
    // The 8 by 8 tile is built once, on first use. Under the xor mode of DrawFocusRect, drawing
    // the same rectangle twice gives the pixels back, which is how a focus rectangle is erased.
    static const QBrush brush = [] {
        QImage img(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                img.setPixel(x, y, (x + y) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u);
        return QBrush(img);
    }();
    return brush;
}

} // namespace

TCanvas::TCanvas()
    : d(std::make_unique<Impl>()), FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()) {}

// Ends any paint run still open, so the painter is off its device before the canvas goes.
TCanvas::~TCanvas() {
    EndPaint();
}

bool TCanvas::HandleAllocated() const {
    return d->active;
}

// Any earlier run is ended first. When Device is null or Qt cannot begin on it, the canvas stays
// inactive and draw calls find no painter. Antialiasing and smooth scaling are turned off so
// shapes land on whole pixels, and only image devices are kept for pixel reads.
void TCanvas::BeginPaint(QPaintDevice* Device) {
    EndPaint();
    if (!Device || !d->painter.begin(Device)) return;
    d->active = true;
    d->device = Device;
    d->image = Device->devType() == QInternal::Image ? static_cast<QImage*>(Device) : nullptr;
    d->origin = TPoint();
    d->fontSet = false;
    d->painter.setRenderHint(QPainter::Antialiasing, false);
    d->painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    d->painter.setBackgroundMode(Qt::TransparentMode);
}

void TCanvas::EndPaint() {
    if (!d->active) return;
    d->painter.end();
    d->active = false;
    d->device = nullptr;
    d->image = nullptr;
    d->origin = TPoint();
}

bool TCanvas::PaintsOn(const QImage* Image) const {
    return d->image == Image;
}

// May start a paint run through CreateHandle. The caller gets the raw painter and may change its
// font, so the font is marked as not given and the next text call sets it again.
QPainter* TCanvas::Painter() {
    if (!d->active) CreateHandle();
    if (!d->active) return nullptr;
    d->fontSet = false; // the caller may set its own
    return &d->painter;
}

// Serves the canvas's own drawing; unlike Painter it keeps fontSet. Without a painter it throws
// when RequiresHandle says one is needed; otherwise it answers null and the draw call does
// nothing.
QPainter* TCanvas::Ready() {
    if (!d->active) CreateHandle();
    if (d->active) return &d->painter;
    if (RequiresHandle()) throw EInvalidOperation("Canvas does not allow drawing");
    return nullptr;
}

// Rebuilds the Qt pen only when the TPen's revision differs from the one last seen. Widths below 1
// draw as 1, and penWidth 0 is kept for psClear alone, which the shape calls treat as no outline.
void TCanvas::SyncPen() {
    if (d->penRevision == FPen->Revision()) return;
    d->penRevision = FPen->Revision();
    d->dashes.clear();
    d->dashPeriod = 0;
    if (FPen->Style() == psClear) {
        d->pen = QPen(Qt::NoPen);
        d->penWidth = 0;
        return;
    }
    int w = std::max(1, FPen->Width());
    QPen pen(ToQColor(FPen->Color()), w);
    d->penBrush = QBrush(pen.color());
    // Styled patterns are kept both on the QPen, for shapes Qt strokes, and in dashes, for the
    // runs ThinLine draws.
    if (w == 1) {
        // The window system's cosmetic styles, in pixels.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        switch (FPen->Style()) {
        case psDash:
            d->dashes = {18, 6};
            break;
        case psDot:
            d->dashes = {3, 3};
            break;
        case psDashDot:
            d->dashes = {9, 6, 3, 6};
            break;
        case psDashDotDot:
            d->dashes = {9, 3, 3, 3, 3, 3};
            break;
        default:
            break;
        }
        if (!d->dashes.empty()) {
            pen.setDashPattern(QList<qreal>(d->dashes.begin(), d->dashes.end()));
            for (int len : d->dashes)
                d->dashPeriod += len;
        }
    } else {
        // Wide pens are solid whatever the style, with round ends, as the window system makes them.
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    d->pen = pen;
    d->penWidth = w;
}

// Rebuilds only on a new revision. solidBrush always holds the plain colour, even for bsClear, for
// text backgrounds and cmMergeCopy. A non-empty pattern bitmap replaces any style except bsClear,
// which returns before reaching it.
void TCanvas::SyncBrush() {
    if (d->brushRevision == FBrush->Revision()) return;
    d->brushRevision = FBrush->Revision();
    QColor color = ToQColor(FBrush->Color());
    d->solidBrush = QBrush(color);
    TBitmap* pattern = FBrush->Bitmap();
    switch (FBrush->Style()) {
    case bsClear:
        d->brush = QBrush(Qt::NoBrush);
        return;
    case bsSolid:
        d->brush = d->solidBrush;
        break;
    case bsHorizontal:
        d->brush = QBrush(color, Qt::HorPattern);
        break;
    case bsVertical:
        d->brush = QBrush(color, Qt::VerPattern);
        break;
    case bsFDiagonal:
        d->brush = QBrush(color, Qt::FDiagPattern);
        break;
    case bsBDiagonal:
        d->brush = QBrush(color, Qt::BDiagPattern);
        break;
    case bsCross:
        d->brush = QBrush(color, Qt::CrossPattern);
        break;
    case bsDiagCross:
        d->brush = QBrush(color, Qt::DiagCrossPattern);
        break;
    }
    if (pattern && !pattern->Empty()) d->brush = QBrush(pattern->Image());
}

// Remeasures when the font's revision moves on, or on first use. It also clears fontSet so the new
// font reaches the painter with the next text.
const QFontMetrics& TCanvas::Metrics() {
    if (d->fontRevision != FFont->Revision() || !d->metrics) {
        d->fontRevision = FFont->Revision();
        d->font = FFont->ToQFont();
        d->metrics.emplace(d->font);
        d->textPen = QPen(ToQColor(FFont->Color()));
        d->ascent = d->metrics->ascent();
        d->lineHeight = d->metrics->ascent() + d->metrics->descent();
        d->fontSet = false;
    }
    return *d->metrics;
}

// Text always composes with source-over, whatever pen mode the last shape left on the painter.
void TCanvas::UseFont(QPainter& P) {
    Metrics();
    if (!d->fontSet) {
        P.setFont(d->font);
        d->fontSet = true;
    }
    P.setPen(d->textPen);
    P.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Sets pen, brush and mix mode for a shape; false when the pen mode leaves the device alone.
bool TCanvas::PrepareShape(QPainter& P) {
    SyncPen();
    SyncBrush();
    // With pmNop the painter is left untouched and the caller draws nothing.
    if (FPen->Mode() == pmNop) return false;
    P.setCompositionMode(RasterOp(FPen->Mode()));
    P.setPen(d->pen);
    P.setBrush(d->brush);
    return true;
}

// Fills with the brush alone, ignoring the pen and its mode. A clear brush or an empty rectangle
// paints nothing.
void TCanvas::FillRect(const TRect& R) {
    if (R.IsEmpty()) return;
    QPainter* p = Ready();
    if (!p) return;
    SyncBrush();
    if (d->brush.style() == Qt::NoBrush) return;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(ToQRect(R), d->brush);
}

// Draws a one-pixel frame in the brush, its sides filled separately so no pixel gets the brush
// twice. A 5 by 3 rectangle takes rows of 5 at top and bottom and one pixel at each end of the
// middle row.
void TCanvas::FrameRect(const TRect& R) {
    if (R.IsEmpty()) return;
    QPainter* p = Ready();
    if (!p) return;
    SyncBrush();
    if (d->brush.style() == Qt::NoBrush) return;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    int w = R.Width(), h = R.Height();
    p->fillRect(QRect(R.Left, R.Top, w, 1), d->brush);
    if (h > 1) p->fillRect(QRect(R.Left, R.Bottom - 1, w, 1), d->brush);
    if (h > 2) {
        p->fillRect(QRect(R.Left, R.Top + 1, 1, h - 2), d->brush);
        if (w > 1) p->fillRect(QRect(R.Right - 1, R.Top + 1, 1, h - 2), d->brush);
    }
}

// With a pen the box covers X1 .. X2 - 1; without one the fill is a pixel narrower and shorter.
// Rectangle(0, 0, 10, 10) with a one-pixel pen fills x and y 1 .. 8 and outlines 0 and 9; with a
// clear pen it fills 0 .. 8.
void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    QPainter* p = Ready();
    if (!p || !PrepareShape(*p)) return;
    TRect r = Normalized(X1, Y1, X2, Y2);
    int pw = d->penWidth;
    if (pw == 0) {
        --r.Right;
        --r.Bottom;
    }
    int w = r.Width(), h = r.Height();
    if (w <= 0 || h <= 0) return;
    // Fill and outline never overlap, so that mix modes apply once per pixel.
    if (d->brush.style() != Qt::NoBrush && w > 2 * pw && h > 2 * pw)
        p->fillRect(QRect(r.Left + pw, r.Top + pw, w - 2 * pw, h - 2 * pw), d->brush);
    // One-pixel outlines share a phase so a dashed pattern runs on around the corners. A box one
    // pixel wide or high is drawn as a single line.
    if (pw == 1) {
        // Clockwise from the top-left corner, each side leaving out its last point.
        int phase = 0;
        if (w == 1 || h == 1) {
            ThinLine(*p, r.TopLeft(), w == 1 ? Point(r.Left, r.Bottom) : Point(r.Right, r.Top), phase);
        } else {
            ThinLine(*p, Point(r.Left, r.Top), Point(r.Right - 1, r.Top), phase);
            ThinLine(*p, Point(r.Right - 1, r.Top), Point(r.Right - 1, r.Bottom - 1), phase);
            ThinLine(*p, Point(r.Right - 1, r.Bottom - 1), Point(r.Left, r.Bottom - 1), phase);
            ThinLine(*p, Point(r.Left, r.Bottom - 1), Point(r.Left, r.Top), phase);
        }
    } else if (pw > 1) {
        QBrush band(d->pen.color());
        if (2 * pw >= w || 2 * pw >= h) {
            p->fillRect(ToQRect(r), band);
            return;
        }
        p->fillRect(QRect(r.Left, r.Top, w, pw), band);
        p->fillRect(QRect(r.Left, r.Bottom - pw, w, pw), band);
        p->fillRect(QRect(r.Left, r.Top + pw, pw, h - 2 * pw), band);
        p->fillRect(QRect(r.Right - pw, r.Top + pw, pw, h - 2 * pw), band);
    }
}

namespace {
// Passed to DrawCurve as its Kind.
enum CurveKind { ckEllipse, ckRoundRect, ckArc, ckPie };

// The angle (degrees, counter-clockwise from 3 o'clock) of the radial towards (x, y), in the ellipse's
// own parameter, as Qt's arcs take it.
double RadialAngle(double cx, double cy, double rx, double ry, int x, int y) {
    // Screen y grows downward, so it is negated to count counter-clockwise. Radii are held to at
    // least 0.5 so a flat box does not divide by zero. With centre (50, 50) and radius 50, the
    // point (50, 0) gives 90.
    return std::atan2(-(y - cy) / std::max(ry, 0.5), (x - cx) / std::max(rx, 0.5)) * 180.0 / std::numbers::pi;
}
} // namespace

// A1/A2: start and span in Qt's sixteenths of a degree (arcs, pies); RX/RY: corner sizes (round rects).
void TCanvas::DrawCurve(int X1, int Y1, int X2, int Y2, int Kind, double A1, double A2, int RX, int RY) {
    QPainter* p = Ready();
    if (!p || !PrepareShape(*p)) return;
    // An arc is an outline only, so its fill is dropped.
    if (Kind == ckArc) p->setBrush(Qt::NoBrush);
    TRect r = Normalized(X1, Y1, X2, Y2);
    int pw = d->penWidth;
    int w = r.Width(), h = r.Height();
    // Boxes one pixel or less across draw nothing, and neither does an arc without a pen.
    if (w <= 1 || h <= 1 || (Kind == ckArc && pw == 0)) return;
    // A one-pixel outline of QRect(x, y, w - 1, h - 1) covers x .. x + w - 1; without a pen the fill is a
    // pixel smaller, as the window system's. Wide pens are inset by half their width and clipped to the box.
    QRectF shape(r.Left, r.Top, w - 1, h - 1);
    // For box (0, 0, 10, 10), a one-pixel pen outlines QRectF(0, 0, 9, 9). A 3-pixel pen is inset
    // by 1 to QRectF(1, 1, 8, 8), and the clip, bracketed by save and restore, trims the round
    // caps that would spill past the box.
    bool clip = pw > 1;
    if (clip) {
        double inset = (pw - 1) / 2.0;
        shape =
            QRectF(r.Left + inset, r.Top + inset, std::max(0.0, w - pw + 1.0), std::max(0.0, h - pw + 1.0));
        p->save();
        p->setClipRect(ToQRect(r), Qt::IntersectClip);
    }
    // Angles are rounded to whole sixteenths of a degree, the unit Qt's arc calls take.
    int a1 = static_cast<int>(std::lround(A1)), a2 = static_cast<int>(std::lround(A2));
    switch (Kind) {
    case ckEllipse:
        p->drawEllipse(shape);
        break;
    case ckRoundRect:
        // RX and RY are full corner widths and heights, while Qt takes radii, hence the halving.
        p->drawRoundedRect(shape, RX / 2.0, RY / 2.0);
        break;
    case ckArc:
        p->drawArc(shape, a1, a2);
        break;
    case ckPie:
        p->drawPie(shape, a1, a2);
        break;
    }
    if (clip) p->restore();
}

// Negative corner sizes count as positive.
void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
    DrawCurve(X1, Y1, X2, Y2, ckRoundRect, 0, 0, std::abs(X3), std::abs(Y3));
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    DrawCurve(X1, Y1, X2, Y2, ckEllipse, 0, 0, 0, 0);
}

namespace {
// Start and span (Qt sixteenths of a degree) of the counter-clockwise arc from radial 3 to radial 4.
std::pair<double, double> ArcAngles(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    // Both radials are measured from the box's centre in the ellipse's own scaling. For box (0, 0,
    // 100, 100), radial 3 at (100, 50) gives 0 and radial 4 at (50, 0) gives 90, so the answer is
    // (0, 1440): a quarter arc counter-clockwise from 3 o'clock.
    TRect r = Normalized(X1, Y1, X2, Y2);
    double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
    double rx = r.Width() / 2.0, ry = r.Height() / 2.0;
    double a = RadialAngle(cx, cy, rx, ry, X3, Y3);
    double b = RadialAngle(cx, cy, rx, ry, X4, Y4);
    // A radial 4 behind radial 3 wraps round: from 90 to 0 the span is 270.
    double span = b - a;
    while (span <= 0)
        span += 360; // equal radials: the whole ellipse
    return {a * 16, span * 16};
}
} // namespace

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    auto [a, span] = ArcAngles(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    DrawCurve(X1, Y1, X2, Y2, ckArc, a, span, 0, 0);
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    auto [a, span] = ArcAngles(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    DrawCurve(X1, Y1, X2, Y2, ckPie, a, span, 0, 0);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
    // Fewer than two points draw nothing. The fill uses the odd-even rule, so the overlapping
    // parts of a self-crossing polygon stay empty.
    if (Points.size() < 2) return;
    QPainter* p = Ready();
    if (!p || !PrepareShape(*p)) return;
    std::vector<QPoint> pts;
    pts.reserve(Points.size());
    for (const TPoint& pt : Points)
        pts.emplace_back(pt.X, pt.Y);
    p->drawPolygon(pts.data(), static_cast<int>(pts.size()), Qt::OddEvenFill);
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
    // One-pixel polylines go segment by segment through ThinLine, so the last point itself is
    // never drawn. A clear pen draws nothing.
    if (Points.size() < 2) return;
    QPainter* p = Ready();
    if (!p || !PrepareShape(*p) || d->penWidth == 0) return;
    if (d->penWidth == 1) {
        // Segment by segment: each leaves out its end point, which the next one starts with.
        int phase = 0;
        for (std::size_t i = 1; i < Points.size(); ++i)
            ThinLine(*p, Points[i - 1], Points[i], phase);
    } else {
        std::vector<QPoint> pts;
        pts.reserve(Points.size());
        for (const TPoint& pt : Points)
            pts.emplace_back(pt.X, pt.Y);
        p->drawPolyline(pts.data(), static_cast<int>(pts.size()));
    }
}

void TCanvas::MoveTo(int X, int Y) {
    FPenPos = TPoint(X, Y);
}

// The pen position moves to (X, Y) even when nothing is drawn, so a following LineTo starts here.
// Each call starts its pen style afresh at phase 0.
void TCanvas::LineTo(int X, int Y) {
    QPainter* p = Ready();
    TPoint from = FPenPos;
    FPenPos = TPoint(X, Y);
    if (!p || !PrepareShape(*p) || d->penWidth == 0) return;
    if (d->penWidth == 1) {
        int phase = 0;
        ThinLine(*p, from, FPenPos, phase);
    } else {
        p->drawLine(QPoint(from.X, from.Y), QPoint(X, Y));
    }
}

// A one-pixel line from A up to but not including B, as the window system draws it whichever way it
// runs (Qt's stroker leaves out the end with the larger coordinate instead). Phase counts the pixels of
// the figure so far, so that the pen style runs on around corners. Drawn as runs of pixels.
void TCanvas::ThinLine(QPainter& P, TPoint A, TPoint B, int& Phase) {
    int dx = B.X - A.X, dy = B.Y - A.Y;
    int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0) return;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const bool styled = d->dashPeriod > 0;
    // For A (2, 5) to B (6, 5), n is 4 and the run ends at (5, 5), giving pixels 2 .. 5 with B
    // left out. From (6, 5) to (2, 5), the run covers 3 .. 6.
    if (!styled && (dx == 0 || dy == 0)) {
        // A solid line along an axis is one run: the walk below would find the same rectangle.
        const QPoint to = xMajor ? QPoint(A.X + (dx < 0 ? -(n - 1) : n - 1), A.Y)
                                 : QPoint(A.X, A.Y + (dy < 0 ? -(n - 1) : n - 1));
        P.fillRect(QRect(QPoint(std::min(A.X, to.x()), std::min(A.Y, to.y())),
                         QPoint(std::max(A.X, to.x()), std::max(A.Y, to.y()))),
                   d->penBrush);
        Phase += n;
        return;
    }
    // Decides whether pixel i is drawn: its place in the pattern, (Phase + i) modulo the period,
    // falls in an even (on) or odd (off) entry. With psDash {18, 6}, places 0 .. 17 are on and 18
    // .. 23 off.
    auto on = [&](int i) {
        if (!styled) return true;
        int pos = (Phase + i) % d->dashPeriod;
        for (std::size_t k = 0; k < d->dashes.size(); ++k) {
            if (pos < d->dashes[k]) return k % 2 == 0;
            pos -= d->dashes[k];
        }
        return false;
    };
    // Minor coordinate of step i, rounded half away from the start.
    auto minor = [&](int i, int delta) {
        // Computes round(i * |delta| / n) with halves rounded up, in 64-bit so the product cannot
        // overflow. From (0, 0) to (4, 2), n is 4 and steps 0 .. 3 give minor 0, 1, 1, 2, so the
        // pixels are (0,0), (1,1), (2,1), (3,2).
        long long num = 2LL * i * std::abs(delta) + n;
        int off = static_cast<int>(num / (2LL * n));
        return delta < 0 ? -off : off;
    };
    int runStart = -1;
    QPoint runFrom;
    // Paints the open run as one rectangle, from runFrom along the major axis through step end -
    // 1, keeping runFrom's minor coordinate.
    auto flush = [&](int end) {
        if (runStart < 0) return;
        QPoint to = xMajor ? QPoint(A.X + (dx < 0 ? -(end - 1) : end - 1), runFrom.y())
                           : QPoint(runFrom.x(), A.Y + (dy < 0 ? -(end - 1) : end - 1));
        P.fillRect(QRect(QPoint(std::min(runFrom.x(), to.x()), std::min(runFrom.y(), to.y())),
                         QPoint(std::max(runFrom.x(), to.x()), std::max(runFrom.y(), to.y()))),
                   d->penBrush);
        runStart = -1;
    };
    for (int i = 0; i < n; ++i) {
        bool visible = on(i);
        QPoint pt = xMajor ? QPoint(A.X + (dx < 0 ? -i : i), A.Y + minor(i, dy))
                           : QPoint(A.X + minor(i, dx), A.Y + (dy < 0 ? -i : i));
        // A run ends where the pattern turns off or the line steps to a new row or column, so a
        // shallow line becomes a few strips.
        if (runStart >= 0 && (!visible || (xMajor ? pt.y() != runFrom.y() : pt.x() != runFrom.x()))) flush(i);
        if (visible && runStart < 0) {
            runStart = i;
            runFrom = pt;
        }
    }
    flush(n);
    // The phase advances by every step, drawn or not, so the next segment of the figure continues
    // the pattern.
    Phase += n;
}

// Ignores the brush, pen and pen mode. The fixed dot tile is xored onto a one-pixel frame, its
// sides filled separately so no pixel is inverted twice.
void TCanvas::DrawFocusRect(const TRect& R) {
    if (R.IsEmpty()) return;
    QPainter* p = Ready();
    if (!p) return;
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QBrush& dots = FocusBrush();
    int w = R.Width(), h = R.Height();
    p->fillRect(QRect(R.Left, R.Top, w, 1), dots);
    if (h > 1) p->fillRect(QRect(R.Left, R.Bottom - 1, w, 1), dots);
    if (h > 2) {
        p->fillRect(QRect(R.Left, R.Top + 1, 1, h - 2), dots);
        if (w > 1) p->fillRect(QRect(R.Right - 1, R.Top + 1, 1, h - 2), dots);
    }
}

void TCanvas::FloodFill(int X, int Y, TColor Color, bool Surface) {
    QPainter* p = Ready();
    // Works only when painting on an image. With Surface true it fills the connected area of
    // pixels matching Color; with false it fills outward until pixels of Color bound it. Colours
    // compare on red, green and blue only.
    if (!p || !d->image) return;
    SyncBrush();
    if (d->brush.style() == Qt::NoBrush) return;
    const QImage& img = *d->image;
    int w = img.width(), h = img.height();
    // The seed comes in logical coordinates, while the search runs in device pixels.
    int sx = X + d->origin.X, sy = Y + d->origin.Y;
    if (sx < 0 || sy < 0 || sx >= w || sy >= h) return;
    QRgb key = ToQRgb(Color) & 0xFFFFFF;
    auto fillable = [&](int x, int y) { return ((img.pixel(x, y) & 0xFFFFFF) == key) == Surface; };
    if (!fillable(sx, sy)) return;
    // Scan-line fill on the device pixels; the spans are painted afterwards with the brush.
    std::vector<unsigned char> seen(static_cast<std::size_t>(w) * h, 0);
    // seen marks pixels already in a span, so no span is found twice. Painting waits until the
    // search ends so newly painted pixels cannot change what counts as fillable.
    auto open = [&](int x, int y) { return !seen[static_cast<std::size_t>(y) * w + x] && fillable(x, y); };
    std::vector<QPoint> stack{QPoint(sx, sy)};
    std::vector<QRect> spans;
    while (!stack.empty()) {
        QPoint s = stack.back();
        stack.pop_back();
        if (!open(s.x(), s.y())) continue;
        int y = s.y(), l = s.x(), r = s.x();
        while (l > 0 && open(l - 1, y))
            --l;
        while (r + 1 < w && open(r + 1, y))
            ++r;
        std::fill(seen.begin() + static_cast<std::ptrdiff_t>(y) * w + l,
                  seen.begin() + static_cast<std::ptrdiff_t>(y) * w + r + 1, 1);
        spans.emplace_back(l, y, r - l + 1, 1);
        // Pushes one seed for each run of open pixels in the rows just above and below the span.
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool run = false;
            for (int x = l; x <= r; ++x) {
                bool o = open(x, ny);
                if (o && !run) stack.emplace_back(x, ny);
                run = o;
            }
        }
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Spans go back to logical coordinates because the painter's transform adds the origin again.
    for (const QRect& s : spans)
        p->fillRect(s.translated(-d->origin.X, -d->origin.Y), d->brush);
}

// --- text ------------------------------------------------------------------------------------------

int TCanvas::TextWidth(const String& Text) {
    // Measures the advance of the raw text: tabs are not expanded and & is not treated as a
    // prefix.
    return Metrics().horizontalAdvance(Text);
}

// Every text has the same height, the font's ascent plus descent.
int TCanvas::TextHeight(const String&) {
    Metrics();
    return d->lineHeight;
}

TPoint TCanvas::TextExtent(const String& Text) {
    return TPoint(TextWidth(Text), TextHeight(Text));
}

int TCanvas::TextAscent() {
    return Metrics().ascent();
}

int TCanvas::TextDescent() {
    return Metrics().descent();
}

namespace {

// Tab stops every eight average characters, as the window system expands them.
template <typename F> int WalkLine(const QFontMetrics& fm, const QString& s, bool expandTabs, F&& segment) {
    if (!expandTabs || !s.contains(QLatin1Char('\t'))) {
        segment(0, s);
        return fm.horizontalAdvance(s);
    }
    // With an average width of 7 the stops are 56 pixels apart: in "ab\tc" with "ab" 14 wide, c
    // starts at 56.
    int tab = std::max(1, 8 * fm.averageCharWidth());
    int x = 0, start = 0;
    for (int i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != QLatin1Char('\t')) continue;
        QString part = s.mid(start, i - start);
        if (!part.isEmpty()) segment(x, part);
        x += fm.horizontalAdvance(part);
        // A tab always moves to the next stop, even from a point exactly on one: 56 goes to 112.
        if (i < s.size()) x = (x / tab + 1) * tab;
        start = i + 1;
    }
    return x;
}

int LineWidth(const QFontMetrics& fm, const QString& s, bool expandTabs) {
    return WalkLine(fm, s, expandTabs, [](int, const QString&) {});
}

// "&&" is "&"; "&x" shows x underlined (the first such one is returned in Marked); a trailing "&" shows
// nothing.
QString StripPrefixes(const QString& s, int& Marked) {
    QString out;
    out.reserve(s.size());
    Marked = -1;
    // "&File" gives "File" with Marked 0, and "a&&b" gives "a&b" with Marked -1.
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (c == QLatin1Char('&')) {
            if (++i >= s.size()) break;
            c = s[i];
            if (c != QLatin1Char('&') && Marked < 0) Marked = static_cast<int>(out.size());
        }
        out += c;
    }
    return out;
}

// One line to draw: its text, the index of its underlined character (or -1), and its width in
// pixels with tabs as drawn.
struct TextLine {
    QString text;
    int marked = -1;
    int width = 0;
};

bool IsBreakSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Where the wrapped line starting at Pos ends, within a paragraph ending at End: after the last word that
// fits in Limit, or after the first word however wide (cut to fit in edit-control mode).
int WrappedLineEnd(const QFontMetrics& fm, const QString& text, int pos, int end, int limit, bool expand,
                   bool editControl) {
    // lineEnd stays -1 until the first word is taken, and that word is always accepted, so each
    // line holds at least one word and wrapping always moves on. Spaces before a word belong to
    // the line. With characters and spaces 10 pixels wide and limit 50, "aa bb cc" ends its first
    // line after "bb" (index 5), since the whole is 80.
    int lineEnd = -1, i = pos;
    while (i < end) {
        int j = i;
        while (j < end && IsBreakSpace(text[j]))
            ++j;
        int k = j;
        while (k < end && !IsBreakSpace(text[k]))
            ++k;
        if (lineEnd >= 0 && LineWidth(fm, text.mid(pos, k - pos), expand) > limit) break;
        lineEnd = k;
        i = k;
    }
    // In edit-control mode, a word wider than the whole line is cut after the last character that
    // fits, keeping at least one character.
    if (editControl && LineWidth(fm, text.mid(pos, lineEnd - pos), expand) > limit) {
        int fit = 1;
        while (pos + fit < lineEnd && LineWidth(fm, text.mid(pos, fit + 1), expand) <= limit)
            ++fit;
        lineEnd = pos + fit;
    }
    return lineEnd;
}

// Cuts Line to fit Width with "..." at its end, or (path) before its last path element.
void Ellipsize(const QFontMetrics& fm, TextLine& line, int Width, bool path, bool expandTabs) {
    static const QString dots = QStringLiteral("...");
    const QString& s = line.text;
    int cut = static_cast<int>(std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/'))));
    // Path mode needs a separator after the first character. cut then points at it, so the tail
    // keeps its separator; otherwise the end ellipsis below is used.
    if (path && cut > 0) {
        QString tail = s.mid(cut);
        int lo = 0, hi = cut; // the longest head s.left(n) with head + "..." + tail fitting
        if (LineWidth(fm, dots + tail, expandTabs) <= Width) {
            // Binary search for the longest head that still fits with "..." and the tail.
            while (lo < hi) {
                int mid = (lo + hi + 1) / 2;
                if (LineWidth(fm, s.left(mid) + dots + tail, expandTabs) <= Width)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            // The marked index follows its character: in the tail it shifts by lo + 3 - cut, and
            // in the dropped middle it is lost.
            int marked = line.marked;
            if (marked >= cut)
                marked = marked - cut + lo + 3;
            else if (marked >= lo)
                marked = -1;
            line.text = s.left(lo) + dots + tail;
            line.marked = marked;
            line.width = LineWidth(fm, line.text, expandTabs);
            return;
        }
        // When even "..." plus the tail is too wide, the text becomes that and is cut again at its
        // end below.
        line.text = dots + tail;
        line.marked = line.marked >= cut ? line.marked - cut + 3 : -1;
    }
    const QString& t = line.text;
    int lo = 0, hi = static_cast<int>(t.size());
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (LineWidth(fm, t.left(mid) + dots, expandTabs) <= Width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // A marked character that is cut away loses its underline. The answer may shrink to "..."
    // alone.
    if (line.marked >= lo) line.marked = -1;
    line.text = t.left(lo) + dots;
    line.width = LineWidth(fm, line.text, expandTabs);
}

} // namespace

// Draws one line with its top at Y. A solid brush first paints the line's box, Width pixels wide,
// behind the text. The marked character is underlined with the font's line width, just below the
// baseline but kept inside the line's box.
void TCanvas::DrawTextLine(QPainter& P, int X, int Y, const String& Text, int Width, int Marked,
                           bool Expand) {
    const QFontMetrics& fm = Metrics();
    // The original paints an opaque background behind text while the brush is solid.
    if (FBrush->Style() == bsSolid && Width > 0) {
        SyncBrush();
        P.setCompositionMode(QPainter::CompositionMode_SourceOver);
        P.fillRect(QRect(X, Y, Width, d->lineHeight), d->solidBrush);
    }
    UseFont(P);
    int baseline = Y + d->ascent;
    WalkLine(fm, Text, Expand,
             [&](int x, const QString& part) { P.drawText(QPoint(X + x, baseline), part); });
    if (Marked >= 0 && Marked < Text.size()) {
        int x = LineWidth(fm, Text.left(Marked), Expand);
        int w = fm.horizontalAdvance(Text[Marked]);
        int thick = std::max(1, fm.lineWidth());
        int y = std::min(baseline + 1, Y + d->lineHeight - thick);
        P.fillRect(QRect(X + x, y, w, thick), d->textPen.color());
    }
}

// Measures the raw text, with no tabs or prefixes. It leaves the pen position at the text's end
// even when there is no painter, so LineTo can go on from there.
void TCanvas::TextOut(int X, int Y, const String& Text) {
    QPainter* p = Ready();
    int w = TextWidth(Text);
    if (p) DrawTextLine(*p, X, Y, Text, w, -1, false);
    MoveTo(X + w, Y);
}

// Draws text at (X, Y) clipped to R. Any brush except bsClear fills R with its plain colour first.
void TCanvas::TextRect(const TRect& R, int X, int Y, const String& Text) {
    QPainter* p = Ready();
    if (!p || R.IsEmpty()) return;
    int w = TextWidth(Text);
    p->save();
    p->setClipRect(ToQRect(R), Qt::IntersectClip);
    if (FBrush->Style() != bsClear) {
        SyncBrush();
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->fillRect(ToQRect(R), d->solidBrush);
    }
    DrawTextLine(*p, X, Y, Text, w, -1, false);
    p->restore();
    // The restore took back the font given inside: the next text gives it again.
    d->fontSet = false;
}

// Returns the height of the text drawn. With DT_CALCRECT nothing is drawn: R is set to the widest
// line's width and the total height.
int TCanvas::DrawText(const String& Text, TRect& R, unsigned Flags) {
    const QFontMetrics& fm = Metrics();
    const bool calc = Flags & DT_CALCRECT;
    const bool single = Flags & DT_SINGLELINE;
    const bool expand = Flags & DT_EXPANDTABS;
    int lineHeight = d->lineHeight + ((Flags & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);

    // For empty text, DT_CALCRECT gives a zero-width rectangle one line high with DT_SINGLELINE
    // and zero high otherwise. The answer is one line's height either way.
    if (Text.isEmpty()) {
        if (calc) {
            R.Right = R.Left;
            R.Bottom = R.Top + (single ? lineHeight : 0);
        }
        return lineHeight;
    }

    int marked = -1;
    QString text = (Flags & DT_NOPREFIX) ? Text : StripPrefixes(Text, marked);
    // With DT_HIDEPREFIX the & marks are still removed, but nothing is underlined.
    if (Flags & DT_HIDEPREFIX) marked = -1;

    // Lines: the whole text on one, or split at line breaks and, with DT_WORDBREAK, wrapped at spaces.
    std::vector<TextLine> lines;
    auto addLine = [&](int start, int len, int width = -1) {
        TextLine l;
        l.text = text.mid(start, len);
        // The marked index becomes relative to the line, or -1 when the underlined character falls
        // elsewhere.
        l.marked = marked >= start && marked < start + len ? marked - start : -1;
        l.width = width >= 0 ? width : LineWidth(fm, l.text, expand);
        lines.push_back(std::move(l));
    };
    const int limit = R.Width();
    if (single) {
        addLine(0, static_cast<int>(text.size()));
    } else {
        int n = static_cast<int>(text.size());
        int para = 0;
        while (para < n) {
            int end = para;
            while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
                ++end;
            // A paragraph that fits whole is one line, as the wrapping below would make it: the common
            // case is measured once instead of word by word.
            int whole = -1;
            if ((Flags & DT_WORDBREAK) && end > para) {
                whole = LineWidth(fm, text.mid(para, end - para), expand);
                if (whole > limit) whole = -1;
            }
            if (!(Flags & DT_WORDBREAK) || end == para) {
                addLine(para, end - para);
            } else if (whole >= 0) {
                addLine(para, end - para, whole);
            } else {
                int pos = para;
                while (pos < end) {
                    const int lineEnd =
                        WrappedLineEnd(fm, text, pos, end, limit, expand, Flags & DT_EDITCONTROL);
                    addLine(pos, lineEnd - pos);
                    pos = lineEnd;
                    while (pos < end && IsBreakSpace(text[pos]))
                        ++pos;
                }
            }
            para = end;
            // "\r\n", a lone "\r" and a lone "\n" each end one paragraph. A break at the very end
            // adds no empty line, but two breaks in a row give an empty line between them.
            if (para < n && text[para] == QLatin1Char('\r')) ++para;
            if (para < n && text[para] == QLatin1Char('\n')) ++para;
        }
    }

    // Only lines wider than R are shortened. Path ellipsis applies only when neither end nor word
    // ellipsis is requested, and word ellipsis cuts as end ellipsis does.
    if (Flags & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
        for (TextLine& l : lines)
            if (l.width > limit)
                Ellipsize(fm, l, limit,
                          (Flags & DT_PATH_ELLIPSIS) && !(Flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)),
                          expand);

    int total = static_cast<int>(lines.size()) * lineHeight;
    // Measuring happens before Ready, so it works without a painter.
    if (calc) {
        int widest = 0;
        for (const TextLine& l : lines)
            widest = std::max(widest, l.width);
        R.Right = R.Left + widest;
        R.Bottom = R.Top + total;
        return total;
    }

    int y = R.Top;
    // Vertical centring and bottom alignment apply only to single-line text; multi-line text
    // starts at R.Top. A 20-pixel box with 14-pixel lines centres at R.Top + 3.
    if (single && (Flags & DT_VCENTER))
        y = R.Top + (R.Height() - lineHeight) / 2;
    else if (single && (Flags & DT_BOTTOM))
        y = R.Bottom - lineHeight;

    QPainter* p = Ready();
    if (p) {
        auto left = [&](const TextLine& l) {
            if (Flags & DT_CENTER) return R.Left + (R.Width() - l.width) / 2;
            if (Flags & DT_RIGHT) return R.Right - l.width;
            return R.Left;
        };
        int count = static_cast<int>(lines.size());
        if ((Flags & DT_EDITCONTROL) && !single) // no partly visible last line
            count = std::max(1, std::min(count, R.Height() / std::max(1, lineHeight)));
        // Clipping costs a save and restore, so it is set only when some drawn line would reach
        // outside R. The restore also takes back the painter's font, hence fontSet is cleared.
        bool clip = false;
        if (!(Flags & DT_NOCLIP))
            for (int i = 0; i < count && !clip; ++i) {
                int x = left(lines[i]), ly = y + i * lineHeight;
                clip = x < R.Left || x + lines[i].width > R.Right || ly < R.Top || ly + lineHeight > R.Bottom;
            }
        if (clip) {
            p->save();
            p->setClipRect(ToQRect(R), Qt::IntersectClip);
        }
        for (int i = 0; i < count; ++i)
            DrawTextLine(*p, left(lines[i]), y + i * lineHeight, lines[i].text, lines[i].width,
                         lines[i].marked, expand);
        if (clip) {
            p->restore();
            d->fontSet = false;
        }
    }
    // Centred or bottom-aligned single-line text answers the distance from R.Top to the line's
    // bottom: 3 + 14 = 17 in the example above.
    if (single && (Flags & (DT_VCENTER | DT_BOTTOM))) return y + total - R.Top;
    return total;
}

// --- pixels, clipping, origin --------------------------------------------------------------------------

TColor TCanvas::Pixels(int X, int Y) {
    // Answers -1 when the canvas does not paint on an image or the point falls outside it. Painter
    // runs first to start a paint run if none is active.
    Painter();
    if (!d->image) return -1;
    int x = X + d->origin.X, y = Y + d->origin.Y;
    const QImage& img = *d->image;
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return -1;
    // Read straight from the line where the format allows: pictures are recoloured pixel by pixel.
    if (img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32)
        return FromQRgb(reinterpret_cast<const QRgb*>(img.constScanLine(y))[x]);
    return FromQRgb(img.pixel(x, y));
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
    QPainter* p = Ready();
    if (!p) return;
    int x = X + d->origin.X, y = Y + d->origin.Y;
    // Without clipping, the pixel is written straight into the image at device coordinates, and
    // out-of-range points are ignored. With clipping it goes through the painter so the clip
    // holds, the painter's transform adding the origin.
    if (d->image && !p->hasClipping()) {
        if (d->image->valid(x, y)) d->image->setPixel(x, y, ToQRgb(Color));
        return;
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(QRect(X, Y, 1, 1), ToQColor(Color));
}

// Answers logical coordinates: the device's area shifted by the origin, narrowed by the paint
// engine's system clip mapped back through the painter's transform, and by the painter's own clip.
// An empty result is TRect().
TRect TCanvas::ClipRect() {
    QPainter* p = Painter();
    if (!p) return TRect();
    QRect r = QRect(0, 0, d->device->width(), d->device->height()).translated(-d->origin.X, -d->origin.Y);
    // A window's paint run is limited to what needs painting, as the original's paint message is.
    QRegion sys = p->paintEngine() ? p->paintEngine()->systemClip() : QRegion();
    if (!sys.isEmpty()) r &= p->deviceTransform().inverted().map(sys).boundingRect();
    if (p->hasClipping()) r &= p->clipBoundingRect().toAlignedRect();
    return r.isEmpty() ? TRect() : FromQRect(r);
}

void TCanvas::SetClipRect(const TRect& R) {
    // Replaces any clip rather than narrowing it.
    if (QPainter* p = Painter()) p->setClipRect(ToQRect(R), Qt::ReplaceClip);
}

void TCanvas::ExcludeClipRect(const TRect& R) {
    QPainter* p = Painter();
    if (!p || R.IsEmpty()) return;
    // With no clip yet, the rectangle is cut from the whole device, in logical coordinates.
    QRegion current = p->hasClipping() ? p->clipRegion()
                                       : QRegion(QRect(0, 0, d->device->width(), d->device->height())
                                                     .translated(-d->origin.X, -d->origin.Y));
    p->setClipRegion(current.subtracted(QRegion(ToQRect(R))), Qt::ReplaceClip);
}

void TCanvas::ResetClip() {
    if (d->active) d->painter.setClipping(false);
}

void TCanvas::SetOrigin(TPoint Origin) {
    QPainter* p = Painter();
    if (!p) return;
    d->origin = Origin;
    // Replaces the painter's whole transform with a translation, so origins do not add up over
    // calls.
    p->setTransform(QTransform::fromTranslate(Origin.X, Origin.Y));
    // Pattern brushes stay aligned to the device, as the window system aligns them.
    p->setBrushOrigin(-Origin.X, -Origin.Y);
}

TPoint TCanvas::Origin() const {
    return d->origin;
}

// --- copying ---------------------------------------------------------------------------------------------

namespace brx::gui {
void DrawImageInBands(QPainter& P, const QRect& Dest, const QImage& Image, const QRect& Source) {
    // Sizes that differ, or an empty source, draw in one scaled call. Equal sizes are copied in
    // bands of 32 rows, so 100 rows go as 32, 32, 32 and 4.
    if (Source.isEmpty() || Dest.size() != Source.size()) {
        P.drawImage(QRectF(Dest), Image, QRectF(Source));
        return;
    }
    // Qt hands the drawing of more rows than this to a pool of threads, whose start costs more than the
    // drawing of a window's worth of pixels.
    constexpr int band = 32;
    for (int y = 0; y < Source.height(); y += band) {
        const int h = std::min(band, Source.height() - y);
        P.drawImage(QRect(Dest.x(), Dest.y() + y, Dest.width(), h), Image,
                    QRect(Source.x(), Source.y() + y, Source.width(), h));
    }
}
} // namespace brx::gui

void TCanvas::Blit(QPainter& P, const QRect& Dest, const QImage& Image, const QRect& Source) {
    // Blackness, whiteness, destination invert and pattern copy never read the image. The source
    // modes set a raster op and copy through DrawImageInBands; any other mode copies plainly.
    switch (FCopyMode) {
    case cmBlackness:
    case cmWhiteness:
        P.setCompositionMode(QPainter::CompositionMode_SourceOver);
        P.fillRect(Dest, FCopyMode == cmBlackness ? Qt::black : Qt::white);
        return;
    case cmDstInvert:
        P.setCompositionMode(QPainter::RasterOp_NotDestination);
        P.fillRect(Dest, Qt::black);
        return;
    case cmPatCopy:
        SyncBrush();
        P.setCompositionMode(QPainter::CompositionMode_SourceOver);
        P.fillRect(Dest, d->brush);
        return;
    case cmMergeCopy: {
        // Source and brush: the brush masks a copy of the source, which is then copied.
        SyncBrush();
        QImage masked = Image.copy(Source).convertToFormat(QImage::Format_RGB32);
        QPainter mp(&masked);
        mp.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        // A clear brush masks with the brush's plain colour instead.
        mp.fillRect(masked.rect(), d->brush.style() == Qt::NoBrush ? d->solidBrush : d->brush);
        mp.end();
        P.setCompositionMode(QPainter::CompositionMode_SourceOver);
        P.drawImage(QRectF(Dest), masked, QRectF(masked.rect()));
        return;
    }
    case cmSrcPaint:
        P.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        break;
    case cmSrcAnd:
        P.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        break;
    case cmSrcInvert:
        P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case cmNotSrcCopy:
        P.setCompositionMode(QPainter::RasterOp_NotSource);
        break;
    default:
        P.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    }
    brx::gui::DrawImageInBands(P, Dest, Image, Source);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
    // Only a canvas painting on an image can be copied from. Source is in the other canvas's
    // logical coordinates and is shifted by its origin to device pixels; Dest goes through this
    // painter's transform.
    if (!Canvas || Dest.IsEmpty() || Source.IsEmpty()) return;
    QPainter* p = Ready();
    if (!p) return;
    Canvas->Painter();
    const QImage* src = Canvas->d->image;
    if (!src) return;
    QRect from = ToQRect(Source).translated(Canvas->d->origin.X, Canvas->d->origin.Y);
    if (src == d->image) {
        // Overlapping copies within one image read a snapshot.
        QImage part = src->copy(from);
        Blit(*p, ToQRect(Dest), part, part.rect());
    } else {
        Blit(*p, ToQRect(Dest), *src, from);
    }
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
    // Draws Graphic at its own size with its top-left at (X, Y); a null graphic is ignored.
    if (Graphic) Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
    if (Graphic) Graphic->Draw(this, R);
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
    if (!Bitmap || Dest.IsEmpty() || Source.IsEmpty()) return;
    // Bitmap's FinishPainting runs before Empty and MaskedImage are asked, and an empty bitmap
    // copies nothing. The current brush fills Dest first; a clear brush fills nothing.
    Bitmap->FinishPainting();
    if (Bitmap->Empty()) return;
    QPainter* p = Ready();
    if (!p) return;
    // The brush goes under the whole rectangle and shows where the key colour was.
    FillRect(Dest);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->drawImage(QRectF(ToQRect(Dest)), Bitmap->MaskedImage(Color), QRectF(ToQRect(Source)));
}
