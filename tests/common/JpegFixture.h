#pragma once
// JPEG files made by the tests themselves, with libjpeg's compressor: four flat colour quarters, so that
// a decoded pixel well inside a quarter is that colour within a few levels.
#include <cstdio>
#include <jpeglib.h>
#include <string>
#include <vector>

struct TRgb {
    int R, G, B;
};

// Top-left red, top-right green, bottom-left blue, bottom-right white.
inline TRgb QuarterColor(int X, int Y, int W, int H) {
    const bool right = X >= W / 2;
    const bool bottom = Y >= H / 2;
    if (!bottom) return right ? TRgb{0, 255, 0} : TRgb{255, 0, 0};
    return right ? TRgb{255, 255, 255} : TRgb{0, 0, 255};
}

// Writes a W x H JPEG to Path, each pixel's colour from Pixel(X, Y) (rows in order, left to right);
// false when the file cannot be made.
template <class F> bool WriteJpeg(const std::string& Path, int W, int H, int Quality, F Pixel) {
    FILE* f = std::fopen(Path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = static_cast<JDIMENSION>(W);
    info.image_height = static_cast<JDIMENSION>(H);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, Quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(W) * 3);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < W; ++x) {
            const TRgb c = Pixel(x, y);
            row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(c.R);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(c.G);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(c.B);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(f) == 0;
}

// Writes a W x H JPEG of the four quarters to Path; false when the file cannot be made.
inline bool WriteQuarterJpeg(const std::string& Path, int W, int H, int Quality = 95) {
    return WriteJpeg(Path, W, H, Quality, [W, H](int X, int Y) { return QuarterColor(X, Y, W, H); });
}
