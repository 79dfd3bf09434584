// Drawing follows the original's rules: probed on off-screen bitmaps.
#include "platform/gui/Graphics.h"
#include "platform/gui/GraphicsConvert.h"

#include <QDir>
#include <QImage>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A white bitmap to paint on.
struct Board {
    TBitmap bmp;
    // Most tests use the 40x30 default; the others pass sizes that fit their drawing.
    Board(int w = 40, int h = 30) : bmp(w, h) {}
    TCanvas* C() { return bmp.Canvas(); }
    // Reads through the canvas, so the result is a TColor that compares directly with the cl
    // constants.
    TColor At(int x, int y) { return bmp.Canvas()->Pixels(x, y); }
    // Bounding box of the pixels that differ from Background (empty when none do).
    TRect Ink(TColor Background = clWhite) {
        const QImage& img = bmp.Image();
        // The box starts inverted (left at the width, right at zero), so the first differing pixel
        // sets all four edges; a lone pixel at (3,4) gives (3,4,4,5), with right and bottom
        // exclusive.
        TRect r(img.width(), img.height(), 0, 0);
        // Both sides are masked to 0xFFFFFF, so the image's alpha byte never counts as a
        // difference.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) !=
                    (static_cast<QRgb>(
                         qRgb(GetRValue(Background), GetGValue(Background), GetBValue(Background))) &
                     0xFFFFFF)) {
                    r.Left = std::min(r.Left, x);
                    r.Top = std::min(r.Top, y);
                    r.Right = std::max(r.Right, x + 1);
                    r.Bottom = std::max(r.Bottom, y + 1);
                }
        // With no differing pixel the edges stay inverted, and the result becomes the default
        // TRect that the tests compare against.
        return r.IsEmpty() ? TRect() : r;
    }
};

} // namespace

TEST(Canvas, RectangleKeepsPenInsideExclusiveBoxAndFillsInside) {
    // In Rectangle(2,2,12,10) the box is exclusive: a thin pen covers x 2..11 and y 2..9. A clear
    // pen leaves the fill one pixel short on the right and bottom (x up to 10, y up to 8). A
    // width-3 pen grows inward, so 2..4 and 9..11 are black and 5 is red.
    struct Case {
        const char* name;
        TPenStyle style;
        int width;
        TBrushStyle brush;
        // Each probe pairs a pixel with the colour expected there.
        std::vector<std::pair<TPoint, TColor>> probes;
    };
    // Rectangle(2, 2, 12, 10) with a black pen and a red brush.
    const std::vector<Case> cases = {
        {"thin pen",
         psSolid,
         1,
         bsSolid,
         {{{2, 2}, clBlack},
          {{11, 9}, clBlack},
          {{11, 2}, clBlack},
          {{12, 9}, clWhite},
          {{11, 10}, clWhite},
          {{3, 3}, clRed},
          {{10, 8}, clRed},
          {{1, 1}, clWhite}}},
        {"clear pen fills one pixel less",
         psClear,
         1,
         bsSolid,
         {{{2, 2}, clRed}, {{10, 8}, clRed}, {{11, 9}, clWhite}, {{11, 5}, clWhite}, {{5, 9}, clWhite}}},
        {"wide pen stays inside",
         psSolid,
         3,
         bsSolid,
         {{{2, 2}, clBlack},
          {{4, 4}, clBlack},
          {{5, 5}, clRed},
          {{9, 7}, clBlack},
          {{11, 9}, clBlack},
          {{12, 9}, clWhite},
          {{1, 5}, clWhite}}},
        {"clear brush", psSolid, 1, bsClear, {{{2, 2}, clBlack}, {{5, 5}, clWhite}}},
    };
    for (const Case& c : cases) {
        // A fresh board per case, so no case sees another's pixels or pen state.
        Board b;
        b.C()->Pen()->SetStyle(c.style);
        b.C()->Pen()->SetWidth(c.width);
        b.C()->Brush()->SetColor(clRed);
        b.C()->Brush()->SetStyle(c.brush);
        b.C()->Rectangle(2, 2, 12, 10);
        for (auto [pt, color] : c.probes)
            EXPECT_EQ(b.At(pt.X, pt.Y), color) << c.name << " at " << pt.X << "," << pt.Y;
    }
}

TEST(Canvas, FillRectAndFrameRectCoverExactlyTheirBounds) {
    Board b;
    b.C()->Brush()->SetColor(clBlue);
    b.C()->FillRect(Rect(3, 4, 9, 7));
    EXPECT_EQ(b.Ink(), Rect(3, 4, 9, 7));
    b.C()->Brush()->SetColor(clWhite);
    // The board is whitened again so that Ink measures only the frame.
    b.C()->FillRect(Rect(0, 0, 40, 30));
    b.C()->Brush()->SetColor(clGreen);
    b.C()->FrameRect(Rect(3, 4, 9, 7));
    EXPECT_EQ(b.Ink(), Rect(3, 4, 9, 7));
    // (8,6) is the bottom-right corner just inside the exclusive box. (4,5) is inside it, so the
    // frame is one pixel wide.
    EXPECT_EQ(b.At(8, 6), clGreen);
    EXPECT_EQ(b.At(4, 5), clWhite);
}

TEST(Canvas, PenModesMixWithTheDestination) {
    struct Case {
        TPenMode mode;
        TColor pen, dest, expected;
    };
    // The expected values follow the bitwise rules on the RGB bytes. NotXor with black is NOT
    // dest, so (12,34,56 hex) becomes (ED,CB,A9). White xor red gives aqua. Not ignores the pen
    // and turns blue into yellow. Yellow AND aqua gives lime. Red OR blue gives fuchsia. NOT red
    // gives aqua. White AND NOT red gives aqua.
    const Case cases[] = {
        {pmCopy, clRed, clBlue, clRed},
        {pmNotXor, clBlack, clWhite, clBlack},
        {pmNotXor, clBlack, RGB(0x12, 0x34, 0x56), RGB(0xED, 0xCB, 0xA9)},
        {pmNotXor, clWhite, clBlue, clBlue},
        {pmXor, clWhite, clRed, clAqua},
        {pmNot, clRed, clBlue, clYellow},
        {pmBlack, clRed, clBlue, clBlack},
        {pmWhite, clRed, clBlue, clWhite},
        {pmNop, clRed, clBlue, clBlue},
        {pmMask, clYellow, clAqua, clLime},
        {pmMerge, clRed, clBlue, clFuchsia},
        {pmNotCopy, clRed, clBlue, clAqua},
        {pmMaskPenNot, clWhite, clRed, clAqua},
    };
    for (const Case& c : cases) {
        Board b(8, 4);
        b.C()->Brush()->SetColor(c.dest);
        b.C()->FillRect(Rect(0, 0, 8, 4));
        b.C()->Pen()->SetColor(c.pen);
        b.C()->Pen()->SetMode(c.mode);
        // The line runs along row 1. (2,1) lies on it, and (2,2) just below it must still hold the
        // destination colour.
        b.C()->MoveTo(0, 1);
        b.C()->LineTo(6, 1);
        EXPECT_EQ(b.At(2, 1), c.expected) << "mode " << c.mode;
        EXPECT_EQ(b.At(2, 2), c.dest) << "mode " << c.mode;
    }
}

TEST(Canvas, NotXorDrawnTwiceRestoresTheBackground) {
    Board b;
    b.C()->Brush()->SetColor(clTeal);
    b.C()->FillRect(Rect(10, 0, 20, 30));
    // copy() takes a detached snapshot, so later painting cannot alter the reference image.
    QImage before = b.bmp.Image().copy();
    // The resize frame: dotted, not-xor, clear brush.
    auto frame = [&] {
        b.C()->Pen()->SetStyle(psDot);
        b.C()->Pen()->SetMode(pmNotXor);
        b.C()->Brush()->SetStyle(bsClear);
        // Three nested rectangles, each one pixel further in, drawn with the dotted pen.
        for (int i = 0; i < 3; ++i)
            b.C()->Rectangle(i, i, 30 - i, 20 - i);
        b.C()->MoveTo(0, 25);
        b.C()->LineTo(39, 25);
    };
    frame();
    EXPECT_EQ(b.At(0, 0), clBlack); // dots of three, gaps of three
    EXPECT_EQ(b.At(3, 0), clWhite);
    EXPECT_EQ(b.At(12, 25), RGB(255, 127, 127)); // teal inverted
    EXPECT_NE(b.bmp.Image(), before);
    // A second pass inverts exactly the same pixels again, because the dots land in the same
    // places. Each inverted pixel returns to its former colour, so the image must equal the
    // snapshot.
    frame();
    EXPECT_EQ(b.bmp.Image(), before);
}

TEST(Canvas, LineToLeavesOutItsEndPointAndMovesThePen) {
    Board b;
    b.C()->MoveTo(2, 3);
    b.C()->LineTo(10, 3);
    // The line from x 2 to 10 inks only x 2..9, so the box ends at the exclusive edge 10.
    EXPECT_EQ(b.Ink(), Rect(2, 3, 10, 4));
    EXPECT_EQ(b.C()->PenPos(), Point(10, 3));
    b.C()->LineTo(10, 8); // starts where the last one left off
    // (10,3), left out by the first line, is now inked because the second line starts there.
    EXPECT_EQ(b.At(10, 3), clBlack);
    EXPECT_EQ(b.At(10, 8), clWhite);
    b.C()->MoveTo(20, 20);
    b.C()->LineTo(25, 25);
    // Diagonal lines leave out their end point too: (24,24) is drawn and (25,25) is not.
    EXPECT_EQ(b.At(24, 24), clBlack);
    EXPECT_EQ(b.At(25, 25), clWhite);
}

TEST(Canvas, PolylineUnderXorDrawsEveryPointOnce) {
    Board b;
    b.C()->Pen()->SetColor(clWhite);
    b.C()->Pen()->SetMode(pmXor);
    // Under xor, a corner drawn by two segments would be inverted twice and turn white again.
    // Black corners show that each point is drawn once.
    b.C()->Polyline({{2, 2}, {12, 2}, {12, 10}, {2, 10}});
    // Corners are inverted once (black), the last point is left out.
    EXPECT_EQ(b.At(12, 2), clBlack);
    EXPECT_EQ(b.At(12, 10), clBlack);
    // The last segment runs from x 12 back to x 2, so (3,10) is drawn and its end point (2,10) is
    // not.
    EXPECT_EQ(b.At(3, 10), clBlack);
    EXPECT_EQ(b.At(2, 10), clWhite);
}

TEST(Canvas, CurvesStayInsideTheirBox) {
    // The box's vertical centre is (4+22)/2 = 13, so the radial points (31,13) and (3,13) sit at 3
    // and 9 o'clock. Its horizontal centre is x 17.
    const TRect box(3, 4, 31, 22);
    for (int width : {1, 3}) {
        for (int shape = 0; shape < 4; ++shape) {
            Board b;
            b.C()->Pen()->SetWidth(width);
            b.C()->Brush()->SetColor(clRed);
            switch (shape) {
            case 0:
                b.C()->Ellipse(box);
                break;
            case 1:
                b.C()->RoundRect(box.Left, box.Top, box.Right, box.Bottom, 10, 8);
                break;
            case 2:
                b.C()->Pie(box.Left, box.Top, box.Right, box.Bottom, 31, 13, 3, 13);
                break;
            case 3:
                b.C()->Arc(box.Left, box.Top, box.Right, box.Bottom, 31, 13, 3, 13);
                break;
            }
            TRect ink = b.Ink();
            EXPECT_GE(ink.Left, box.Left) << shape << "/" << width;
            EXPECT_GE(ink.Top, box.Top) << shape << "/" << width;
            EXPECT_LE(ink.Right, box.Right) << shape << "/" << width;
            EXPECT_LE(ink.Bottom, box.Bottom) << shape << "/" << width;
            // The shape must nearly span the box: at least 28-2 = 26 pixels wide.
            EXPECT_GE(ink.Width(), box.Width() - 2) << shape << "/" << width;
            // Pie and arc run counter-clockwise from 3 to 9 o'clock: the upper half only.
            if (shape >= 2) {
                // The upper half ends at the centre row 13 plus half the pen: bottom at most 14
                // for width 1 and 15 for width 3.
                EXPECT_LE(ink.Bottom, 14 + width / 2) << shape << "/" << width;
            }
            // The arc is not filled, so only the ellipse, the round rectangle and the pie are
            // probed at (17,10), above the centre.
            if (shape < 3) {
                EXPECT_EQ(b.At(17, 10), clRed) << shape << "/" << width;
            }
        }
    }
}

TEST(Canvas, TextChangesPixelsOnlyInsideItsExtent) {
    for (TBrushStyle style : {bsClear, bsSolid}) {
        Board b(120, 40);
        b.C()->Brush()->SetStyle(style);
        b.C()->Brush()->SetColor(clYellow);
        b.C()->TextOut(5, 7, "Hxgj|W");
        TPoint ext = b.C()->TextExtent("Hxgj|W");
        ASSERT_GT(ext.X, 20);
        // The extent's height is the whole line cell, ascent plus descent.
        EXPECT_EQ(ext.Y, b.C()->TextAscent() + b.C()->TextDescent());
        TRect ink = b.Ink();
        EXPECT_FALSE(ink.IsEmpty());
        EXPECT_GE(ink.Left, 5);
        EXPECT_GE(ink.Top, 7);
        EXPECT_LE(ink.Right, 5 + ext.X);
        EXPECT_LE(ink.Bottom, 7 + ext.Y);
        if (style == bsSolid) { // the opaque background fills the whole cell
            // Bounds takes a width and height, matching the 5 + ext.X limit checked above.
            EXPECT_EQ(ink, Bounds(5, 7, ext.X, ext.Y));
        }
        // TextOut leaves the pen at the end of the text on the same row.
        EXPECT_EQ(b.C()->PenPos(), Point(5 + ext.X, 7));
    }
}

TEST(Canvas, DrawTextAlignsWithinTheRectangle) {
    struct Case {
        unsigned flags;
        int left; // expected cell left, -1: centred
        int top;
    };
    const int w = 100, h = 30;
    for (const Case& c :
         {Case{DT_LEFT | DT_SINGLELINE, 0, 0}, Case{DT_RIGHT | DT_SINGLELINE | DT_BOTTOM, -2, -2},
          Case{DT_CENTER | DT_SINGLELINE | DT_VCENTER, -1, -1}}) {
        Board b(w, h);
        b.C()->Brush()->SetStyle(bsSolid);
        b.C()->Brush()->SetColor(clSilver);
        TPoint ext = b.C()->TextExtent("Mid");
        TRect r(0, 0, w, h);
        int height = b.C()->DrawText("Mid", r, c.flags);
        // Expected cell: -1 centres, for example (100 - 24) / 2 = 38 for a 24-pixel extent; -2
        // sets it flush with the right or bottom edge; anything else puts it at 0.
        int left = c.left == -1 ? (w - ext.X) / 2 : c.left == -2 ? w - ext.X : 0;
        int top = c.top == -1 ? (h - ext.Y) / 2 : c.top == -2 ? h - ext.Y : 0;
        EXPECT_EQ(b.Ink(), Bounds(left, top, ext.X, ext.Y)) << c.flags;
        // The returned height is the bottom of the drawn cell measured from the rectangle's top.
        EXPECT_EQ(height, top + ext.Y) << c.flags;
    }
}

TEST(Canvas, DrawTextCalcRectMeasuresWithoutDrawing) {
    Board b(200, 100);
    TCanvas* c = b.C();
    const int line = c->TextHeight("X");
    // The width fits "one two" plus two pixels, so "three" wraps onto its own line and "four"
    // follows the newline: three lines in all.
    TRect r(10, 10, 10 + c->TextWidth("one two") + 2, 10);
    int height = c->DrawText("one two three\nfour", r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(b.Ink(), TRect());
    EXPECT_EQ(height, 3 * line);
    EXPECT_EQ(r.Bottom, 10 + 3 * line);
    // With DT_CALCRECT the right edge shrinks to the widest line that was laid out.
    EXPECT_EQ(r.Right, 10 + c->TextWidth("one two"));
    // A line that fits keeps its blanks, whether it wraps or not.
    TRect wide(0, 0, 500, 0);
    // The two trailing blanks stay in the measured width.
    EXPECT_EQ(c->DrawText("one two  ", wide, DT_CALCRECT | DT_WORDBREAK), line);
    EXPECT_EQ(wide.Right, c->TextWidth("one two  "));

    TRect single(0, 0, 0, 0);
    EXPECT_EQ(c->DrawText("one two three", single, DT_CALCRECT | DT_SINGLELINE), line);
    EXPECT_EQ(single, Rect(0, 0, c->TextWidth("one two three"), line));

    // Measuring needs no device at all.
    TCanvas unbound;
    TRect u(0, 0, 0, 0);
    // An unbound canvas can measure, but drawing on it throws EInvalidOperation.
    EXPECT_EQ(unbound.DrawText("Abc", u, DT_CALCRECT | DT_SINGLELINE), unbound.TextHeight("Abc"));
    EXPECT_EQ(u.Right, unbound.TextWidth("Abc"));
    EXPECT_THROW(unbound.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

TEST(Canvas, DrawTextPrefixUnderlinesTheMarkedCharacter) {
    struct Case {
        unsigned flags;
        const char* measured; // what the line is as wide as
        bool underline;
    };
    for (const Case& c :
         {Case{0, "W", true}, Case{DT_HIDEPREFIX, "W", false}, Case{DT_NOPREFIX, "&W", false}}) {
        Board b(60, 30);
        b.C()->Brush()->SetStyle(bsClear);
        TRect calc(0, 0, 0, 0);
        b.C()->DrawText("&W", calc, DT_CALCRECT | DT_SINGLELINE | c.flags);
        EXPECT_EQ(calc.Right, b.C()->TextWidth(c.measured)) << c.flags;
        TRect r(0, 0, 60, 30);
        b.C()->DrawText("&W", r, DT_SINGLELINE | c.flags);
        // "W" has no descender: anything below the baseline is the underline.
        TRect below = b.Ink();
        // The baseline is the ascent from the top, so ink reaching below that row can only be the
        // underline.
        int baseline = b.C()->TextAscent();
        EXPECT_EQ(below.Bottom > baseline, c.underline) << c.flags;
    }
    Board b(60, 30);
    TRect r(0, 0, 0, 0);
    // A doubled ampersand stands for one literal ampersand.
    b.C()->DrawText("a&&b", r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Right, b.C()->TextWidth("a&b"));
}

TEST(Canvas, DrawTextEllipsisAndClipping) {
    Board b(200, 30);
    TCanvas* c = b.C();
    const int limit = c->TextWidth("abcdef");
    TRect r(0, 0, limit, 20);
    c->DrawText("abcdefghijklmnop", r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    // The ellipsis text must fit the limit yet keep more than the three dots alone.
    EXPECT_LE(r.Right, limit);
    EXPECT_GT(r.Right, c->TextWidth("..."));
    r = TRect(0, 0, limit, 20);
    c->DrawText("C:\\Program Files\\Folder\\file.txt", r, DT_CALCRECT | DT_SINGLELINE | DT_PATH_ELLIPSIS);
    // The bound allows the last path element to be kept whole, even past the limit.
    EXPECT_LE(r.Right, limit + c->TextWidth("\\file.txt"));
    // Clipped to the rectangle unless DT_NOCLIP.
    c->Brush()->SetStyle(bsClear);
    TRect clip(0, 0, limit, 20);
    c->DrawText("abcdefghijklmnop", clip, DT_SINGLELINE);
    EXPECT_LE(b.Ink().Right, limit);
    TRect noclip(0, 0, limit, 20);
    c->DrawText("abcdefghijklmnop", noclip, DT_SINGLELINE | DT_NOCLIP);
    // Ink covers both draws, and only the unclipped one can reach past the limit.
    EXPECT_GT(b.Ink().Right, limit);
}

TEST(Canvas, PatternBrushTilesFromTheDeviceOrigin) {
    TBitmap pattern(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.Canvas()->SetPixel(x, y, (x + y) % 2 ? clBlack : clWhite);
    Board b(20, 10);
    b.C()->Brush()->SetBitmap(&pattern);
    b.C()->FillRect(Rect(0, 0, 20, 10));
    // The board's tiles line up with the pattern's own: device (x,3) is black when x+3 is odd.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(b.At(x, 3), (x + 3) % 2 ? clBlack : clWhite) << x;
    // Moving the origin moves the shapes but not the pattern.
    b.C()->SetOrigin(Point(1, 0));
    b.C()->FillRect(Rect(0, 5, 10, 6));
    EXPECT_EQ(b.At(0, 5), clWhite);
    EXPECT_EQ(b.At(1, 5), clBlack);
}

TEST(Canvas, TransparentDrawKeepsTheDestinationUnderTheKeyColour) {
    TBitmap glyph(4, 4);
    glyph.Canvas()->Brush()->SetColor(clFuchsia);
    glyph.Canvas()->FillRect(Rect(0, 0, 4, 4));
    glyph.Canvas()->Brush()->SetColor(clNavy);
    glyph.Canvas()->FillRect(Rect(1, 1, 3, 3));
    EXPECT_EQ(glyph.TransparentColor(), clFuchsia); // bottom-left pixel
    glyph.SetTransparent(true);

    Board b(10, 10);
    b.C()->Brush()->SetColor(clLime);
    b.C()->FillRect(Rect(0, 0, 10, 10));
    // Glyph pixels in fuchsia keep the lime below. Glyph (1,1) and (2,2) land at board (3,3) and
    // (4,4) as navy, and glyph (3,3) at (5,5) keeps lime.
    b.C()->Draw(2, 2, &glyph);
    EXPECT_EQ(b.At(2, 2), clLime);
    EXPECT_EQ(b.At(3, 3), clNavy);
    EXPECT_EQ(b.At(4, 4), clNavy);
    EXPECT_EQ(b.At(5, 5), clLime);

    glyph.SetTransparentColor(clNavy); // fixed key
    // Setting a key colour explicitly switches the mode from the bottom-left pick to tmFixed.
    EXPECT_EQ(glyph.TransparentMode(), tmFixed);
    b.C()->Draw(2, 2, &glyph);
    EXPECT_EQ(b.At(2, 2), clFuchsia);
    // With navy as the key, the fuchsia border is now drawn, and the navy pixels keep what the
    // first draw left there.
    EXPECT_EQ(b.At(3, 3), clNavy); // kept from before

    glyph.SetTransparent(false);
    b.C()->StretchDraw(Rect(0, 0, 8, 8), &glyph);
    EXPECT_EQ(b.At(0, 0), clFuchsia);
    EXPECT_EQ(b.At(2, 2), clNavy);
    // The opaque 4x4 glyph is doubled onto 8x8. Board (2,2) comes from glyph (1,1), which is navy.
    // (8,8) lies outside the target and stays lime.
    EXPECT_EQ(b.At(8, 8), clLime);
}

TEST(Canvas, BrushCopyReplacesTheKeyColourWithTheBrush) {
    TBitmap strip(6, 3); // two 3x3 states side by side
    strip.Canvas()->Brush()->SetColor(clOlive);
    strip.Canvas()->FillRect(Rect(0, 0, 6, 3));
    strip.Canvas()->SetPixel(1, 1, clRed);
    strip.Canvas()->SetPixel(4, 1, clBlue);
    Board b(10, 10);
    b.C()->Brush()->SetColor(clBtnFace);
    // The right half of the strip is copied to the board's top-left, and its olive pixels become
    // the brush colour, resolved to RGB.
    b.C()->BrushCopy(Rect(0, 0, 3, 3), &strip, Rect(3, 0, 6, 3), clOlive);
    EXPECT_EQ(b.At(0, 0), ColorToRGB(clBtnFace));
    EXPECT_EQ(b.At(1, 1), clBlue);
    // (3,3) is outside the 3x3 target, so it stays white.
    EXPECT_EQ(b.At(3, 3), clWhite);
}

TEST(Canvas, DrawFocusRectInvertsDotsAndUndoesItself) {
    Board b;
    QImage before = b.bmp.Image().copy();
    b.C()->DrawFocusRect(Rect(2, 2, 12, 8));
    EXPECT_EQ(b.At(2, 2), clBlack);
    EXPECT_EQ(b.At(3, 2), clWhite);
    // The dots invert every other pixel along the edge, so a second call inverts the same pixels
    // back.
    EXPECT_EQ(b.At(4, 2), clBlack);
    EXPECT_EQ(b.At(5, 5), clWhite);
    EXPECT_EQ(b.Ink(), Rect(2, 2, 12, 8));
    b.C()->DrawFocusRect(Rect(2, 2, 12, 8));
    EXPECT_EQ(b.bmp.Image(), before);
}

TEST(Canvas, FloodFillSurfaceAndBorder) {
    Board b(20, 20);
    b.C()->Brush()->SetStyle(bsClear);
    b.C()->Rectangle(2, 2, 12, 12);
    b.C()->Brush()->SetStyle(bsSolid);
    b.C()->Brush()->SetColor(clRed);
    // The surface fill spreads over the white connected to (5,5); the black frame stops it.
    b.C()->FloodFill(5, 5, clWhite, true); // the white area inside the frame
    EXPECT_EQ(b.At(3, 3), clRed);
    EXPECT_EQ(b.At(2, 2), clBlack);
    EXPECT_EQ(b.At(15, 15), clWhite);
    b.C()->Brush()->SetColor(clBlue);
    // The border fill spreads from outside until it meets black, so the enclosed red interior is
    // left as it was.
    b.C()->FloodFill(15, 15, clBlack, false); // up to the black border: the outside
    EXPECT_EQ(b.At(0, 0), clBlue);
    EXPECT_EQ(b.At(3, 3), clRed);
}

TEST(Canvas, CopyRectHonoursTheCopyMode) {
    Board src(4, 4);
    src.C()->Brush()->SetColor(clRed);
    src.C()->FillRect(Rect(0, 0, 2, 4));
    Board b(10, 10);
    b.C()->CopyRect(Rect(0, 0, 4, 4), src.C(), Rect(0, 0, 4, 4));
    EXPECT_EQ(b.At(1, 1), clRed);
    EXPECT_EQ(b.At(2, 1), clWhite);
    b.C()->SetCopyMode(cmSrcInvert);
    // cmSrcInvert xors source with destination: red over red and white over white both give black.
    b.C()->CopyRect(Rect(0, 0, 4, 4), src.C(), Rect(0, 0, 4, 4));
    EXPECT_EQ(b.At(1, 1), clBlack);
    EXPECT_EQ(b.At(2, 1), clBlack);
}

TEST(Bitmap, ResizeKeepsContentAndWhitensNewPixels) {
    TBitmap bmp(4, 4);
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->FillRect(Rect(0, 0, 4, 4));
    // Resizing keeps the top-left content. Column 4..5 is new and white, and x 6 is past the new
    // width, so Pixels returns -1 there.
    bmp.SetSize(6, 3);
    EXPECT_EQ(bmp.Canvas()->Pixels(3, 2), clRed);
    EXPECT_EQ(bmp.Canvas()->Pixels(5, 0), clWhite);
    EXPECT_EQ(bmp.Canvas()->Pixels(6, 0), -1);

    // Nothing of an empty bitmap ever fails.
    bmp.SetSize(0, 0);
    EXPECT_TRUE(bmp.Empty());
    // On an empty bitmap, drawing and text do nothing, and drawing it elsewhere leaves no ink.
    bmp.Canvas()->Rectangle(0, 0, 5, 5);
    bmp.Canvas()->TextOut(0, 0, "x");
    Board b(4, 4);
    b.C()->Draw(0, 0, &bmp);
    b.C()->StretchDraw(Rect(0, 0, 4, 4), &bmp);
    EXPECT_EQ(b.Ink(), TRect());
}

TEST(Bitmap, AssignCopiesDeeply) {
    TBitmap a(3, 3);
    a.Canvas()->SetPixel(1, 1, clRed);
    TBitmap b;
    b.Assign(&a);
    // Only a deep copy lets b keep red after a is changed.
    a.Canvas()->SetPixel(1, 1, clBlue);
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(a.Canvas()->Pixels(1, 1), clBlue);
}

TEST(Bitmap, SavesAndLoadsByContent) {
    QTemporaryDir dir;
    TBitmap a(5, 4);
    a.Canvas()->SetPixel(2, 3, clNavy);
    // The third name carries a misleading extension, so loading must go by the file's content and
    // not by its name.
    for (const char* name : {"pic.png", "pic.bmp", "named-png-but-bmp.dat"}) {
        QString path = QDir(dir.path()).filePath(name);
        a.SaveToFile(path);
        TBitmap b;
        b.LoadFromFile(path);
        EXPECT_EQ(b.Width(), 5) << name;
        EXPECT_EQ(b.Canvas()->Pixels(2, 3), clNavy) << name;
    }
    EXPECT_THROW(a.LoadFromFile(QDir(dir.path()).filePath("missing.bmp")), EFOpenError);
}

TEST(Bitmap, MissingResourceRaisesResNotFound) {
    TBitmap bmp;
    try {
        // Reaching FAIL means no exception was thrown.
        bmp.LoadFromResourceName("NoSuchPicture");
        FAIL();
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource NoSuchPicture not found");
    }
}

TEST(Font, SizeAndHeightFollowPixelsPerInch) {
    struct Case {
        int ppi, size, height;
    };
    for (Case c :
         {Case{96, 8, -11}, Case{96, 10, -13}, Case{96, 12, -16}, Case{120, 8, -13}, Case{120, 10, -17}}) {
        TFont f;
        f.SetPixelsPerInch(c.ppi);
        f.SetSize(c.size);
        EXPECT_EQ(f.Height(), c.height) << c.ppi << "/" << c.size;
        EXPECT_EQ(f.Size(), c.size) << c.ppi << "/" << c.size;
    }
    // Assigning across resolutions keeps the point size.
    TFont at96, at120;
    at96.SetSize(10);
    at120.SetPixelsPerInch(120);
    // Assign carries the point size, so the height is recomputed for 120 ppi.
    at120.Assign(&at96);
    EXPECT_EQ(at120.Size(), 10);
    EXPECT_EQ(at120.Height(), -17);
}

TEST(Font, ChangeEventOnlyOnRealChanges) {
    TFont f;
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    // Setting a property to its current value fires no change; only the style and colour changes
    // below count.
    f.SetHeight(f.Height());
    f.SetName(f.Name());
    f.SetStyle(f.Style());
    EXPECT_EQ(changes, 0);
    f.SetStyle({fsBold});
    f.SetColor(clRed);
    EXPECT_EQ(changes, 2);
    // The Qt font follows: bold, character height as pixel size.
    f.SetHeight(-15);
    EXPECT_TRUE(f.ToQFont().bold());
    // A negative height is the character height, so -15 becomes a pixel size of 15.
    EXPECT_EQ(f.ToQFont().pixelSize(), 15);
}

TEST(Colors, SystemColoursResolveToTheDefaultScheme) {
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
    EXPECT_EQ(ColorToRGB(clHighlight), RGB(51, 153, 255));
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clTeal), clTeal);
    EXPECT_EQ(GetSysColor(5), clWhite);
}

namespace {
// A widget whose paint run goes through a canvas, as the controls bind theirs.
class TPaintedWidget : public QWidget {
public:
    // Filled during paintEvent, so the test can read the clip rectangle afterwards.
    TRect Clip;

protected:
    void paintEvent(QPaintEvent*) override {
        // A local canvas bound with BeginPaint for this paint run only; EndPaint releases it
        // before the canvas goes away.
        TCanvas canvas;
        canvas.BeginPaint(this);
        canvas.Brush()->SetColor(clYellow);
        canvas.Rectangle(0, 0, width(), height());
        // After this, logical (0,0)-(3,0) lands on device x 5..7 of row 5. pmNot turns yellow into
        // blue there, and the excluded end point at x 8 stays yellow.
        canvas.SetOrigin(Point(5, 5));
        canvas.Pen()->SetMode(pmNot);
        canvas.MoveTo(0, 0);
        canvas.LineTo(3, 0);
        // The clip is in logical coordinates: the 20x10 widget shifted by the origin gives
        // (-5,-5,15,5).
        Clip = canvas.ClipRect();
        canvas.EndPaint();
    }
};
} // namespace

TEST(Canvas, PaintsOnAWidget) {
    TPaintedWidget w;
    w.resize(20, 10);
    // grab renders the widget, which runs paintEvent.
    QImage img = w.grab().toImage();
    auto at = [&](int x, int y) { return img.pixel(x, y) & 0xFFFFFF; };
    // The two corners hold the black pen of the full-size Rectangle.
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(19, 9), 0u);
    EXPECT_EQ(at(1, 1), qRgb(255, 255, 0) & 0xFFFFFF);
    EXPECT_EQ(at(6, 5), qRgb(0, 0, 255) & 0xFFFFFF); // yellow inverted
    EXPECT_EQ(at(8, 5), qRgb(255, 255, 0) & 0xFFFFFF);
    EXPECT_EQ(w.Clip, Rect(-5, -5, 15, 5));
}

// Scaling by MulDiv rounds halves away from zero whatever the signs, as the window system's does.
TEST(Graphics, MulDivRoundsHalvesAwayFromZeroForEverySign) {
    struct Case {
        int a, b, c, want;
    } cases[] = {
        {10, 3, 4, 8}, {-10, 3, 4, -8}, {10, 3, -4, -8}, {-10, -3, -4, -8},
        {1, 1, 3, 0},  {2, 1, 3, 1},    {1, 1, 0, -1},   {1000000, 3000, 1000, 3000000},
    };
    for (const Case& t : cases)
        EXPECT_EQ(brx::gui::MulDiv(t.a, t.b, t.c), t.want) << t.a << "*" << t.b << "/" << t.c;
}

TEST(Canvas, TextAfterAClippedTextKeepsTheCanvasFont) {
    // The clipped texts restore the painter's state; the font they gave it must not be taken as still set.
    struct TCase {
        const char* Name;
        std::function<void(TCanvas*, const TRect&)> Clipped;
    };
    const std::vector<TCase> cases = {
        {"TextRect", [](TCanvas* C, const TRect& R) { C->TextRect(R, R.Left, R.Top, "H"); }},
        {"DrawText clipped",
         [](TCanvas* C, const TRect& R) {
             TRect r = R;
             C->DrawText("HHHHHHHHHHHHHHHH", r, DT_SINGLELINE);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap bmp(300, 120);
        TCanvas* canvas = bmp.Canvas();
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(Rect(0, 0, 300, 120));
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetName("Arial");
        canvas->Font()->SetColor(clBlack);
        canvas->Font()->SetHeight(-10);
        // This text gives the painter the 10-pixel font. The clipped call below saves and restores
        // the painter's state, which brings that small font back.
        canvas->TextOut(0, 0, "x"); // the painter has the small font
        canvas->Font()->SetHeight(-40);
        // If the canvas took the 40-pixel font as still set after the restore, the following
        // TextOut would draw with the small one.
        c.Clipped(canvas, Rect(0, 40, 40, 100));
        canvas->TextOut(100, 40, "H");
        auto inkHeight = [&](int Left, int Right) {
            // Scans each row from 40 down and records the first and last rows that contain any ink
            // in the column range; with no ink at all it returns 0.
            int top = -1, bottom = -1;
            for (int y = 40; y < 120; ++y)
                for (int x = Left; x < Right; ++x)
                    if (bmp.Canvas()->Pixels(x, y) != clWhite) {
                        if (top < 0) top = y;
                        bottom = y;
                        break;
                    }
            return bottom - top;
        };
        EXPECT_GT(inkHeight(0, 40), 20);
        // The later "H" must be as tall as the one drawn by the clipped call.
        EXPECT_EQ(inkHeight(100, 160), inkHeight(0, 40));
    }
}
