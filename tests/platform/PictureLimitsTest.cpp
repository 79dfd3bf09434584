// Pictures that claim more pixels than the bound are refused from their headers, before any pixel is
// decoded, in every format; a picture that cannot be read is refused with a message naming its file.
#include "common/ErrorOf.h"
#include "common/JpegFixture.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Jpeg.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using TBytes8 = std::string;

// Overwrites the bytes at At and At + 1 with V, high byte first; the string must already be that
// long.
void Put16BE(TBytes8& B, std::size_t At, unsigned V) {
    B[At] = static_cast<char>(V >> 8);
    B[At + 1] = static_cast<char>(V & 0xFF);
}

void Add32BE(TBytes8& B, std::uint32_t V) {
    for (int s = 24; s >= 0; s -= 8)
        B.push_back(static_cast<char>((V >> s) & 0xFF));
}

void Add32LE(TBytes8& B, std::uint32_t V) {
    for (int s = 0; s < 32; s += 8)
        B.push_back(static_cast<char>((V >> s) & 0xFF));
}

void Add16LE(TBytes8& B, unsigned V) {
    B.push_back(static_cast<char>(V & 0xFF));
    B.push_back(static_cast<char>(V >> 8));
}

// The CRC-32 that PNG chunks carry, computed bit by bit over B from From to its end; 0u - (c & 1u)
// is all ones exactly when the low bit is set, so the polynomial is applied without a branch.
std::uint32_t Crc32(const TBytes8& B, std::size_t From) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = From; i < B.size(); ++i) {
        c ^= static_cast<unsigned char>(B[i]);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// A PNG whose header (with a good checksum) claims W x H and whose pixels are missing.
TBytes8 PngClaiming(std::uint32_t W, std::uint32_t H) {
    TBytes8 b("\x89PNG\r\n\x1a\n", 8);
    Add32BE(b, 13);
    // The chunk checksum covers the type and data but not the length just written, so it starts
    // from here.
    const std::size_t chunk = b.size();
    b += "IHDR";
    Add32BE(b, W);
    Add32BE(b, H);
    b += std::string("\x08\x02\x00\x00\x00", 5);
    Add32BE(b, Crc32(b, chunk));
    return b;
}

// A 24-bit BMP whose header claims W x H and whose pixels are missing.
TBytes8 BmpClaiming(std::uint32_t W, std::uint32_t H) {
    TBytes8 b = "BM";
    // File size as the full image would need it: 54 header bytes plus three per pixel,
    // 1,200,000,054 for 20000 x 20000.
    Add32LE(b, 54 + W * 3 * H);
    Add32LE(b, 0);
    // Pixels would start right after the 14-byte file header and the 40-byte info header written
    // next.
    Add32LE(b, 54);
    Add32LE(b, 40);
    Add32LE(b, W);
    Add32LE(b, H);
    Add16LE(b, 1);
    Add16LE(b, 24);
    for (int i = 0; i < 6; ++i)
        Add32LE(b, 0);
    return b;
}

class PictureLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per process and test, emptied before use, so parallel runs and leftovers from
        // an aborted run cannot mix files.
        dir = fs::temp_directory_path() / ("brx-picture-limits-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    String Write(const char* Name, const TBytes8& Bytes) const {
        std::ofstream(dir / Name, std::ios::binary) << Bytes;
        // The full path is returned because each refusal message must contain it.
        return String::fromStdString((dir / Name).string());
    }
    TBytes8 Read(const char* Name) const {
        std::ifstream in(dir / Name, std::ios::binary);
        return TBytes8((std::istreambuf_iterator<char>(in)), {});
    }
    // A small JPEG made by libjpeg whose frame header is changed to claim W x H.
    TBytes8 JpegClaiming(unsigned W, unsigned H) {
        EXPECT_TRUE(WriteQuarterJpeg((dir / "small.jpg").string(), 16, 16));
        TBytes8 b = Read("small.jpg");
        // After the marker come a two-byte length and a one-byte precision, so the height sits at
        // offset 5 and the width at offset 7.
        const std::size_t sof = b.find("\xFF\xC0");
        EXPECT_NE(sof, TBytes8::npos);
        Put16BE(b, sof + 5, H);
        Put16BE(b, sof + 7, W);
        return b;
    }
    fs::path dir;
};

String LoadError(const String& File, bool AsBitmap = false) {
    // Loads through TBitmap or TPicture and returns the text ErrorOf reports for an
    // EInvalidGraphic raised inside.
    return ErrorOf<EInvalidGraphic>([&] {
        if (AsBitmap) {
            TBitmap bmp;
            bmp.LoadFromFile(File);
        } else {
            TPicture picture;
            picture.LoadFromFile(File);
        }
    });
}

} // namespace

TEST_F(PictureLimitsTest, APictureClaimingTooManyPixelsIsRefusedFromItsHeaderInEveryFormat) {
    struct TCase {
        const char* Name;
        TBytes8 Bytes;
        bool AsBitmap; // read by content rather than by its extension
    };
    // Every claim is over the bound that the next test puts at 8192 x 8192 = 67,108,864 pixels.
    // 8193 x 8192 exceeds it by 8192 pixels, and 1000000 x 100 = 100,000,000 is over it although
    // one side is small.
    const std::vector<TCase> cases = {
        {"huge.jpg", JpegClaiming(20000, 20000), false},
        {"widest.jpg", JpegClaiming(65500, 65500), false},
        {"just-over.jpeg", JpegClaiming(8193, 8192), false},
        {"huge.png", PngClaiming(20000, 20000), false},
        {"huge.bmp", BmpClaiming(20000, 20000), false},
        {"wide.bmp", BmpClaiming(1000000, 100), false},
        {"large.bmp", BmpClaiming(10000, 10000), false},
        {"huge.ppm", "P6\n20000 20000\n255\n", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const String file = Write(c.Name, c.Bytes);
        const String message = LoadError(file, c.AsBitmap);
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
        // Requiring both the path and "too large" means a refusal for some other reason does not
        // pass.
        EXPECT_TRUE(message.contains("too large")) << message.toStdString();
    }
}

TEST_F(PictureLimitsTest, APictureAtTheBoundLoadsAndKnowsItsSize) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(Write("bound.jpg", JpegClaiming(8192, 8192)));
    // Multiplied as long long so the product cannot overflow int; the header-only claim of 8192 x
    // 8192 must load and report its size.
    EXPECT_EQ(static_cast<long long>(jpeg.Width()) * jpeg.Height(), MaxPicturePixels);
}

TEST_F(PictureLimitsTest, APictureThatCannotBeReadIsRefusedNamingItsFile) {
    ASSERT_TRUE(WriteQuarterJpeg((dir / "good.jpg").string(), 16, 16));
    const TBytes8 jpeg = Read("good.jpg");
    TBitmap bmp(8, 8);
    bmp.SaveToFile(String::fromStdString((dir / "good.png").string()));
    const TBytes8 png = Read("good.png");
    struct TCase {
        const char* Name;
        TBytes8 Bytes;
    };
    const std::vector<TCase> cases = {
        {"empty.jpg", ""},
        {"text.jpg", "this is not a picture\n"},
        {"text.bmp", "this is not a picture\n"},
        {"cut-header.jpg", jpeg.substr(0, 20)},
        {"cut-header.png", png.substr(0, 30)},
        {"png-named.jpg", png},
        {"jpeg-named.png", jpeg.substr(0, 40)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const String file = Write(c.Name, c.Bytes);
        const String message = LoadError(file);
        // A bad file that loaded without an exception would give "<no error>" here.
        EXPECT_NE(message, "<no error>");
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
    }
}
