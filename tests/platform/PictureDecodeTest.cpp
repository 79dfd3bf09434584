// The program's compiled pictures are read straight with libpng: each must come out as Qt's own reader
// gives it.
#include "platform/gui/Graphics.h"
#include "platform/os/Resources.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(CompiledPictures, EachDecodesToThePixelsQtsReaderGives) {
    const std::vector<std::string> names = brx::ResourceNames("pictures");
    // More than a hundred names shows the pictures were registered at all, so the loop cannot pass
    // over an empty list.
    ASSERT_GT(names.size(), 100u);
    for (const std::string& file : names) {
        SCOPED_TRACE(file);
        const brx::ResourceEntry* res = brx::FindResource("pictures/" + file);
        ASSERT_NE(res, nullptr);
        QImage want = QImage::fromData(res->data, static_cast<int>(res->size));
        ASSERT_FALSE(want.isNull());
        // Converted to a 32-bit format so pixel() gives comparable RGB values whatever format the
        // file decoded to; alpha is never compared below.
        want = want.convertToFormat(want.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);

        TBitmap got;
        // The last four characters are dropped, so a resource named "logo.png" is loaded by the
        // name "logo".
        got.LoadFromResourceName(String::fromStdString(file.substr(0, file.size() - 4)));
        ASSERT_EQ(got.Width(), want.width());
        ASSERT_EQ(got.Height(), want.height());
        TCanvas* c = got.Canvas();
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const QRgb p = want.pixel(x, y);
                ASSERT_EQ(c->Pixels(x, y), static_cast<TColor>(RGB(qRed(p), qGreen(p), qBlue(p))))
                    << x << "," << y;
            }
    }
}
