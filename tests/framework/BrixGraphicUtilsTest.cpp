/*
 * Checks that FillWithBitmap repeats a bitmap across a canvas rectangle, starting at its top-left
 * corner and cutting copies at its edges, while leaving every pixel outside untouched. An empty or
 * null bitmap draws nothing. MakeTile builds a striped tile, Clear paints a white target, and each
 * test then compares every target pixel.
 */
#include "framework/BrixCtrl32Tools.h"

#include <gtest/gtest.h>

namespace {

// Colour of each tile column. A filled pixel at column x of a rectangle starting at column L is
// expected to be columns[(x - L) % 3].
const TColor columns[3] = {clRed, clLime, clBlue};

// A 3 x 2 picture whose columns are red, green and blue.
void MakeTile(TBitmap& tile) {
    tile.SetSize(3, 2);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            tile.Canvas()->SetPixel(x, y, columns[x]);
}

// White marks every pixel the fill must not reach.
void Clear(TBitmap& b, int w, int h) {
    b.SetSize(w, h);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(Rect(0, 0, w, h));
}

} // namespace

TEST(BrixGraphicUtils, FillWithBitmapTilesLeftToRightAndCutsTheLastCopy) {
    TBitmap tile;
    MakeTile(tile);
    TBitmap target;
    Clear(target, 12, 6);
    TBrixGraphicUtils::FillWithBitmap(target.Canvas(), Rect(1, 1, 9, 5), &tile);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x) {
            // The tile is 2 rows high, so only rows 1 and 2 fill and rows 3 and 4 of the rectangle
            // stay white. At x = 8, (8 - 1) % 3 = 1 gives lime, so the third copy is cut after two
            // columns.
            const bool inside = x >= 1 && x < 9 && y >= 1 && y < 3;
            const TColor expected = inside ? columns[(x - 1) % 3] : clWhite;
            EXPECT_EQ(target.Canvas()->Pixels(x, y), expected) << x << "," << y;
        }
}

TEST(BrixGraphicUtils, FillWithBitmapStaysInsideALowRectangle) {
    TBitmap tile;
    MakeTile(tile);
    TBitmap target;
    Clear(target, 8, 4);
    TBrixGraphicUtils::FillWithBitmap(target.Canvas(), Rect(0, 2, 4, 3), &tile);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // The rectangle is one row high, so only the tile's top row lands on y = 2. Column 3
            // starts a second copy in red.
            const bool inside = x < 4 && y == 2;
            EXPECT_EQ(target.Canvas()->Pixels(x, y), inside ? columns[x % 3] : clWhite) << x << "," << y;
        }
}

TEST(BrixGraphicUtils, FillWithAnEmptyBitmapDrawsNothing) {
    TBitmap target;
    Clear(target, 4, 4);
    TBitmap empty;
    // Both an empty bitmap and a null pointer must leave the target all white.
    TBrixGraphicUtils::FillWithBitmap(target.Canvas(), Rect(0, 0, 4, 4), &empty);
    TBrixGraphicUtils::FillWithBitmap(target.Canvas(), Rect(0, 0, 4, 4), nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.Canvas()->Pixels(x, y), clWhite);
}
