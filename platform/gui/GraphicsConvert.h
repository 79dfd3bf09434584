#pragma once
// The layer's colours and rectangles in the toolkit's terms and back, the window system's MulDiv, and
// the image drawing the canvas and bitmaps share.
#include "platform/gui/Graphics.h"

#include <QColor>
#include <QRect>

class QImage;
class QPainter;

namespace brx::gui {

inline QColor ToQColor(TColor C) {
    const TColor rgb = ColorToRGB(C);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

inline QRgb ToQRgb(TColor C) {
    const TColor rgb = ColorToRGB(C);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

inline TColor FromQRgb(QRgb V) {
    return RGB(qRed(V), qGreen(V), qBlue(V));
}

inline QRect ToQRect(const TRect& R) {
    return QRect(R.Left, R.Top, R.Width(), R.Height());
}

inline TRect FromQRect(const QRect& R) {
    return TRect(R.x(), R.y(), R.x() + R.width(), R.y() + R.height());
}

// A * B / C rounded half away from zero, as the window system's MulDiv; -1 when C is 0.
inline int MulDiv(int A, int B, int C) {
    if (C == 0) return -1;
    const long long p = static_cast<long long>(A) * B;
    const bool negative = (p < 0) != (C < 0);
    const long long ap = p < 0 ? -p : p, ac = C < 0 ? -static_cast<long long>(C) : C;
    const long long q = (ap + ac / 2) / ac;
    return static_cast<int>(negative ? -q : q);
}

// Draws Source of Image into Dest (of the same size: in bands of rows; otherwise stretched at once).
void DrawImageInBands(QPainter& P, const QRect& Dest, const QImage& Image, const QRect& Source);

} // namespace brx::gui
