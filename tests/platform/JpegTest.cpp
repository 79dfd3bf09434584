// JPEG pictures decoded through libjpeg: the header gives the size at once, the pixels come out as
// written, the decoding settings apply, and data that is no JPEG is refused.
#include "common/JpegFixture.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Jpeg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test works in its own temporary directory, named after the process id and the test name, so
// runs in parallel never share files; TearDown removes the directory again.
class JpegTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brx-jpeg-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever a run that stopped early left under the same name, so every test starts
        // from an empty directory.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    String Path(const char* name) const { return String::fromStdString((dir / name).string()); }
    fs::path dir;
};

// Compares each channel within 8 levels, because JPEG compression is lossy and never gives the
// written colour back exactly; SCOPED_TRACE adds the x,y of the point to any failure.
void ExpectNear(TColor Got, TRgb Want, int X, int Y) {
    SCOPED_TRACE(testing::Message() << X << "," << Y);
    EXPECT_NEAR(GetRValue(Got), Want.R, 8);
    EXPECT_NEAR(GetGValue(Got), Want.G, 8);
    EXPECT_NEAR(GetBValue(Got), Want.B, 8);
}

} // namespace

TEST_F(JpegTest, DecodesThePixelsWrittenAndKnowsItsSizeFromTheHeader) {
    ASSERT_TRUE(WriteQuarterJpeg(Path("q.jpg").toStdString(), 64, 48));
    TJPEGImage jpeg;
    jpeg.LoadFromFile(Path("q.jpg"));
    EXPECT_EQ(jpeg.Width(), 64);
    EXPECT_EQ(jpeg.Height(), 48);
    TBitmap bmp;
    jpeg.AssignTo(&bmp);
    ASSERT_EQ(bmp.Width(), 64);
    // One point in each quadrant of the 64×48 picture, well away from the midlines x=32 and y=24,
    // where compression blurs neighbouring colours together.
    for (auto [x, y] : {std::pair{8, 8}, {56, 8}, {8, 40}, {56, 40}})
        ExpectNear(bmp.Canvas()->Pixels(x, y), QuarterColor(x, y, 64, 48), x, y);
}

TEST_F(JpegTest, DrawsStretchedOnACanvas) {
    ASSERT_TRUE(WriteQuarterJpeg(Path("q.jpg").toStdString(), 32, 32));
    TJPEGImage jpeg;
    jpeg.LoadFromFile(Path("q.jpg"));
    TBitmap target(64, 64);
    target.Canvas()->StretchDraw(Rect(0, 0, 64, 64), &jpeg);
    // The 32×32 picture is stretched to 64×64, so each target pixel maps back to half its
    // coordinates: (60,4) reads source (30,2), and (4,60) reads source (2,30).
    ExpectNear(target.Canvas()->Pixels(60, 4), QuarterColor(30, 2, 32, 32), 60, 4);
    ExpectNear(target.Canvas()->Pixels(4, 60), QuarterColor(2, 30, 32, 32), 4, 60);
}

TEST_F(JpegTest, ScaleAndGreySettingsApplyWhenDecoding) {
    ASSERT_TRUE(WriteQuarterJpeg(Path("q.jpg").toStdString(), 64, 48));
    TJPEGImage jpeg;
    jpeg.LoadFromFile(Path("q.jpg"));
    // A quarter scale divides each side by 4: 64×48 becomes 16×12, and Width and Height report the
    // scaled size before anything is decoded.
    jpeg.SetScale(jsQuarter);
    EXPECT_EQ(jpeg.Width(), 16);
    EXPECT_EQ(jpeg.Height(), 12);
    jpeg.SetGrayscale(true);
    TBitmap bmp;
    jpeg.AssignTo(&bmp);
    ASSERT_EQ(bmp.Width(), 16);
    const TColor red = bmp.Canvas()->Pixels(2, 2);
    EXPECT_EQ(GetRValue(red), GetGValue(red));
    EXPECT_EQ(GetGValue(red), GetBValue(red));
    // Grey from pure red by the usual luma weights: 0.299 × 255 ≈ 76.
    EXPECT_NEAR(GetRValue(red), 76, 8); // red's luminance
}

TEST_F(JpegTest, DataThatIsNoJpegIsRefusedWhenLoaded) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before it is loaded.
    std::ofstream(Path("bad.jpg").toStdString()) << "this is not a picture";
    TJPEGImage jpeg;
    EXPECT_THROW(jpeg.LoadFromFile(Path("bad.jpg")), EInvalidGraphic);
    // A refused load leaves the image empty rather than half filled.
    EXPECT_TRUE(jpeg.Empty());
    // A file that cannot be opened raises a different exception from one that is no JPEG.
    EXPECT_THROW(jpeg.LoadFromFile(Path("missing.jpg")), EFOpenError);
}

TEST_F(JpegTest, ATruncatedFileDecodesAsFarAsItGoes) {
    ASSERT_TRUE(WriteQuarterJpeg(Path("q.jpg").toStdString(), 64, 64));
    // The end of the scan is lost: its top rows are still there.
    fs::resize_file(dir / "q.jpg", fs::file_size(dir / "q.jpg") - 40);
    TJPEGImage jpeg;
    jpeg.LoadFromFile(Path("q.jpg"));
    // DIBNeeded forces the decode, and with a shortened scan it must not throw.
    EXPECT_NO_THROW(jpeg.DIBNeeded());
    TBitmap bmp;
    jpeg.AssignTo(&bmp);
    // (8,8) lies in the top rows, which the remaining part of the scan still holds.
    ExpectNear(bmp.Canvas()->Pixels(8, 8), QuarterColor(8, 8, 64, 64), 8, 8);
}

TEST_F(JpegTest, APictureTakesTheJpegKindByExtensionInAnyCase) {
    ASSERT_TRUE(WriteQuarterJpeg(Path("Photo.Jpeg").toStdString(), 20, 10));
    ASSERT_TRUE(WriteQuarterJpeg(Path("photo.JPG").toStdString(), 20, 10));
    for (const char* name : {"Photo.Jpeg", "photo.JPG"}) {
        TPicture picture;
        picture.LoadFromFile(Path(name));
        EXPECT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr) << name;
        EXPECT_EQ(picture.Width(), 20);
    }
}
