#pragma once
// JPEG pictures, decoded with the IJG library's release-6 interface (libjpeg). Loading reads the file's
// bytes and its header (so the size is known and a file that is no JPEG fails at once); the pixels are
// decoded when first needed, with the decoding settings in force then.
#include "platform/gui/Graphics.h"

#include <memory>
#include <vector>

enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum TJPEGPerformance { jpBestQuality, jpBestSpeed };
// The decoded pixels are always 24-bit colour (or 8-bit grey with Grayscale); the setting is kept for the
// callers that state it.
enum TJPEGPixelFormat { jf24Bit, jf8Bit };

class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;
    void Assign(TPersistent* Source) override;

    // The decoded size (the header's, divided by the scale).
    int Width() const override;
    int Height() const override;
    // A JPEG's size is its data's: setting it raises EInvalidGraphic.
    void SetWidth(int v) override;
    void SetHeight(int v) override;
    bool Empty() const override { return FSize == 0; }

    // EFOpenError when the file cannot be read, EInvalidGraphic naming it when it is empty, holds no JPEG or
    // one beyond MaxPicturePixels.
    void LoadFromFile(const String& FileName) override;
    void LoadFromBytes(const unsigned char* Data, std::size_t Size);
    // Writes the compressed data as it was loaded.
    void SaveToFile(const String& FileName) override;
    void Draw(TCanvas* ACanvas, const TRect& R) override;

    TJPEGPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TJPEGPixelFormat v) { FPixelFormat = v; }
    TJPEGScale Scale() const { return FScale; }
    void SetScale(TJPEGScale v);
    bool Grayscale() const { return FGrayscale; }
    void SetGrayscale(bool v);
    TJPEGPerformance Performance() const { return FPerformance; }
    void SetPerformance(TJPEGPerformance v);
    bool ProgressiveDisplay() const { return FProgressiveDisplay; }
    void SetProgressiveDisplay(bool v) { FProgressiveDisplay = v; }

    // Decodes now (when not decoded yet); EInvalidGraphic when the data cannot be decoded.
    void DIBNeeded();
    // The decoded picture as a bitmap of its own.
    void AssignTo(TBitmap* Dest);

private:
    void Reset();
    void Adopt(std::shared_ptr<unsigned char[]> Data, std::size_t Size, const String& FileName);
    const QImage* Decoded();
    // The compressed data, shared by copies; the file it came from names it in errors.
    std::shared_ptr<unsigned char[]> FData;
    std::size_t FSize = 0;
    String FFileName;
    int FFullWidth = 0;
    int FFullHeight = 0;
    std::unique_ptr<QImage> FImage;
    TJPEGPixelFormat FPixelFormat = jf24Bit;
    TJPEGScale FScale = jsFullSize;
    bool FGrayscale = false;
    TJPEGPerformance FPerformance = jpBestQuality;
    bool FProgressiveDisplay = false;
};
