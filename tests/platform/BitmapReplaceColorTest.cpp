// Replacing one colour of a bitmap: every pixel of it and no other, whatever the image's format.
#include "platform/gui/Graphics.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The picture is drawn first and only then converted, so ReplaceColor meets each listed format;
// the format check afterwards shows the replacement keeps the format it was given.
TEST(BitmapReplaceColor, EveryPixelOfTheOldColourAndNoOtherTakesTheNewOneInEachFormat) {
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888,
                                      QImage::Format_ARGB32_Premultiplied};
    for (QImage::Format format : formats) {
        SCOPED_TRACE(format);
        TBitmap bmp(6, 4);
        TCanvas* c = bmp.Canvas();
        c->Brush()->SetColor(clWhite);
        c->FillRect(Rect(0, 0, 6, 4));
        c->SetPixel(1, 1, RGB(10, 20, 30));
        c->SetPixel(5, 3, RGB(10, 20, 30));
        // This pixel differs from the target only by one in its blue byte, so it shows that just
        // an exact match is replaced.
        c->SetPixel(2, 2, RGB(10, 20, 31));
        bmp.Image() = bmp.Image().convertToFormat(format);
        bmp.ReplaceColor(RGB(10, 20, 30), clRed);
        EXPECT_EQ(bmp.Image().format(), format);
        EXPECT_EQ(bmp.Canvas()->Pixels(1, 1), clRed);
        EXPECT_EQ(bmp.Canvas()->Pixels(5, 3), clRed);
        EXPECT_EQ(bmp.Canvas()->Pixels(2, 2), RGB(10, 20, 31));
        EXPECT_EQ(bmp.Canvas()->Pixels(0, 0), clWhite);
    }
}

} // namespace
