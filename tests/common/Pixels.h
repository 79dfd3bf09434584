#pragma once
// Reading what a control painted.
#include "platform/gui/Graphics.h"

#include <cstdlib>

inline TColor Px(TBitmap& B, int X, int Y) {
    return B.Canvas()->Pixels(X, Y);
}

// Text is drawn with smoothed edges: its ink is the pixels within a few shades of the text colour.
inline int CountInk(TBitmap& B, const TRect& R, TColor C) {
    C = ColorToRGB(C);
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) {
            const TColor p = Px(B, x, y);
            n += std::abs(GetRValue(p) - GetRValue(C)) < 40 && std::abs(GetGValue(p) - GetGValue(C)) < 40 &&
                 std::abs(GetBValue(p) - GetBValue(C)) < 40;
        }
    return n;
}
