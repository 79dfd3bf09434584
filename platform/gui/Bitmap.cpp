// Bitmaps: pictures in memory, read from files, resources and bytes, drawn with a transparent colour.
#include "platform/gui/Graphics.h"

#include "platform/gui/GraphicsConvert.h"
#include "platform/os/Resources.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <cstdint>
#include <cstring>
#include <png.h>

using namespace brx::gui;

// --- bitmaps ---------------------------------------------------------------------------------------------

namespace {

class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(QImage* Image) : FImage(Image) {}

protected:
    void CreateHandle() override {
        if (!FImage->isNull()) BeginPaint(FImage);
    }
    bool RequiresHandle() const override { return false; }

private:
    QImage* FImage;
};

// The width and height in a PNG's header; empty when the bytes do not start as a PNG does.
QSize PngHeaderSize(const unsigned char* Data, std::size_t Size) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (Size < 24 || std::memcmp(Data, signature, 8) != 0 || std::memcmp(Data + 12, "IHDR", 4) != 0)
        return QSize();
    auto be32 = [](const unsigned char* p) {
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    };
    std::uint32_t w = be32(Data + 16), h = be32(Data + 20);
    if (w == 0 || h == 0 || w > 0x7FFF || h > 0x7FFF) return QSize();
    return QSize(int(w), int(h));
}

// The size a PNG or BMP header claims, read here since the toolkit's readers give none for a header they
// find too large or for a file cut after it; -1 x -1 for other data.
std::pair<long long, long long> ClaimedSize(const unsigned char* Data, std::size_t Size) {
    auto be32 = [&](std::size_t At) {
        return (std::uint32_t(Data[At]) << 24) | (std::uint32_t(Data[At + 1]) << 16) |
               (std::uint32_t(Data[At + 2]) << 8) | Data[At + 3];
    };
    auto le32 = [&](std::size_t At) {
        return std::uint32_t(Data[At]) | (std::uint32_t(Data[At + 1]) << 8) |
               (std::uint32_t(Data[At + 2]) << 16) | (std::uint32_t(Data[At + 3]) << 24);
    };
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (Size >= 24 && std::memcmp(Data, png, 8) == 0 && std::memcmp(Data + 12, "IHDR", 4) == 0)
        return {be32(16), be32(20)};
    if (Size >= 26 && Data[0] == 'B' && Data[1] == 'M') {
        const std::uint32_t header = le32(14);
        if (header == 12) return {Data[18] | (Data[19] << 8), Data[20] | (Data[21] << 8)};
        if (header >= 40) {
            const auto w = static_cast<std::int32_t>(le32(18));
            const auto h = static_cast<std::int32_t>(le32(22));
            return {std::llabs(w), std::llabs(h)};
        }
    }
    return {-1, -1};
}

// A PNG goes straight to Qt's own reader: asking every image plugin whether it knows the data loads them
// all, which costs more than a program's start-up pictures. Anything else is recognised by content. The
// size in the header is checked before any pixel is decoded; a null image when the data is no picture.
QImage DecodePicture(const unsigned char* Data, std::size_t Size, const String& FileName = String()) {
    const auto [claimedW, claimedH] = ClaimedSize(Data, Size);
    CheckPictureSize(claimedW, claimedH, FileName);
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const bool png = !PngHeaderSize(Data, Size).isEmpty();
    QImageReader reader(&buffer, png ? QByteArray("png") : QByteArray());
    if (png) reader.setAutoDetectImageFormat(false);
    if (claimedW < 0) {
        const QSize size = reader.size();
        if (size.isValid()) CheckPictureSize(size.width(), size.height(), FileName);
    }
    return reader.read();
}

// A compiled picture (one of the program's own PNGs: 8-bit palette or RGB, opaque) straight from libpng
// into the bitmap's pixel layout: the image plugins' lookup and a conversion from the reader's format cost
// more than the pixels. A null image for any other kind of PNG, or when libpng cannot read it.
struct TPngSource {
    const unsigned char* Data;
    std::size_t Size;
    std::size_t At;
};

void ReadPngBytes(png_structp Png, png_bytep Out, png_size_t Count) {
    auto* src = static_cast<TPngSource*>(png_get_io_ptr(Png));
    if (Count > src->Size - src->At) png_error(Png, "truncated");
    std::memcpy(Out, src->Data + src->At, Count);
    src->At += Count;
}

QImage DecodeCompiledPng(const unsigned char* Data, std::size_t Size) {
    TPngSource src{Data, Size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return QImage();
    png_infop info = png_create_info_struct(png);
    // On the heap: what libpng's error jump leaves of the locals here is not to be relied on.
    QImage* volatile out = nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        delete out;
        return QImage();
    }
    png_set_read_fn(png, &src, ReadPngBytes);
    // The program's own bytes: their checksums were checked when they were made.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    png_colorp palette = nullptr;
    int colours = 0;
    const bool simple = png_get_bit_depth(png, info) == 8 &&
                        png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
                        !png_get_valid(png, info, PNG_INFO_tRNS) &&
                        (type == PNG_COLOR_TYPE_RGB ||
                         (type == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &palette, &colours)));
    if (!simple || w == 0 || h == 0 || w > 0x7FFF || h > 0x7FFF) {
        png_destroy_read_struct(&png, &info, nullptr);
        return QImage();
    }
    if (type == PNG_COLOR_TYPE_RGB) {
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_read_update_info(png, info);
    out = new QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    QRgb table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = i < colours ? qRgb(palette[i].red, palette[i].green, palette[i].blue) : qRgb(0, 0, 0);
    for (png_uint_32 y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out->scanLine(static_cast<int>(y)));
        png_read_row(png, reinterpret_cast<png_bytep>(line), nullptr);
        if (type == PNG_COLOR_TYPE_PALETTE) {
            // The indices came in at the start of the line: spread them out from its end.
            const auto* index = reinterpret_cast<const unsigned char*>(line);
            for (png_uint_32 x = w; x-- > 0;)
                line[x] = table[index[x]];
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    QImage result = std::move(*out);
    delete out;
    return result;
}

QImage DecodeCompiledPicture(const unsigned char* Data, std::size_t Size) {
    QImage img = DecodeCompiledPng(Data, Size);
    return img.isNull() ? DecodePicture(Data, Size) : img;
}

// New bitmaps are white, as the original's are; pictures with an alpha channel keep it.
QImage Normalize(QImage img) {
    if (img.isNull()) return img;
    return img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                     : QImage::Format_RGB32);
}

} // namespace

struct TBitmap::Impl {
    QImage image;
    // A compiled-in picture not decoded yet (the bytes live as long as the program) and the size its
    // header gives: most pictures are never drawn in a run, so decoding waits for the first look at them.
    const unsigned char* pending = nullptr;
    std::size_t pendingLength = 0;
    QSize pendingSize;
    std::unique_ptr<TBitmapCanvas> canvas; // after image: ends its painter before the image goes
    mutable QImage masked;
    mutable qint64 maskedKey = 0;
    mutable QRgb maskedColor = 0;
};

TBitmap::TBitmap() : d(std::make_unique<Impl>()) {}

TBitmap::TBitmap(int AWidth, int AHeight) : TBitmap() {
    SetSize(AWidth, AHeight);
}

TBitmap::~TBitmap() = default;

void TBitmap::FinishPainting() const {
    Decode();
    if (d->canvas) d->canvas->EndPaint();
}

void TBitmap::Decode() const {
    if (!d->pending) return;
    QImage img = DecodeCompiledPicture(d->pending, d->pendingLength);
    d->pending = nullptr;
    d->image = Normalize(img);
}

void TBitmap::Changed() {
    if (OnChange) OnChange(this);
}

void TBitmap::Assign(TPersistent* Source) {
    if (Source == this) return;
    if (!Source) {
        d->pending = nullptr;
        FinishPainting();
        d->image = QImage();
        Changed();
        return;
    }
    auto* src = dynamic_cast<TBitmap*>(Source);
    if (!src) {
        TGraphic::Assign(Source);
        return;
    }
    d->pending = nullptr;
    FinishPainting();
    // A canvas already handed out keeps drawing on the decoded image, so only a bitmap without one waits.
    if (src->d->pending && !d->canvas) {
        d->image = QImage();
        d->pending = src->d->pending;
        d->pendingLength = src->d->pendingLength;
        d->pendingSize = src->d->pendingSize;
    } else {
        src->FinishPainting();
        d->image = src->d->image; // shared until either side paints
    }
    FTransparent = src->FTransparent;
    FTransparentMode = src->FTransparentMode;
    FTransparentColor = src->FTransparentColor;
    FPixelFormat = src->FPixelFormat;
    FMonochrome = src->FMonochrome;
    Changed();
}

int TBitmap::Width() const {
    return d->pending ? d->pendingSize.width() : d->image.width();
}

int TBitmap::Height() const {
    return d->pending ? d->pendingSize.height() : d->image.height();
}

void TBitmap::SetWidth(int v) {
    SetSize(v, Height());
}

void TBitmap::SetHeight(int v) {
    SetSize(Width(), v);
}

void TBitmap::SetSize(int AWidth, int AHeight) {
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (AWidth == Width() && AHeight == Height()) return;
    FinishPainting();
    QImage img;
    if (AWidth > 0 && AHeight > 0) {
        QImage::Format format = d->image.isNull() ? QImage::Format_RGB32 : d->image.format();
        img = QImage(AWidth, AHeight, format);
        img.fill(Qt::white);
        if (!d->image.isNull()) {
            QPainter p(&img);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, d->image);
        }
    }
    d->image = img;
    Changed();
}

TCanvas* TBitmap::Canvas() {
    Decode();
    if (!d->canvas) d->canvas = std::make_unique<TBitmapCanvas>(&d->image);
    return d->canvas.get();
}

TColor TBitmap::TransparentColor() const {
    if (FTransparentColor != clDefault) return ColorToRGB(FTransparentColor);
    Decode();
    if (d->image.isNull()) return clNone;
    if (FMonochrome) return clWhite;
    return FromQRgb(d->image.pixel(0, d->image.height() - 1));
}

void TBitmap::SetTransparentColor(TColor v) {
    if (v == FTransparentColor) return;
    FTransparentMode = v == clDefault ? tmAuto : tmFixed;
    FTransparentColor = v;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode v) {
    if (v == FTransparentMode) return;
    SetTransparentColor(v == tmAuto ? clDefault : TransparentColor());
}

const QImage& TBitmap::MaskedImage(TColor Key) const {
    QRgb key = ToQRgb(Key) & 0xFFFFFF;
    Decode();
    if (!d->masked.isNull() && d->maskedKey == d->image.cacheKey() && d->maskedColor == key) return d->masked;
    QImage m = d->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < m.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m.scanLine(y));
        for (int x = 0; x < m.width(); ++x)
            if (qAlpha(line[x]) == 255 && (line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
    d->masked = m;
    d->maskedKey = d->image.cacheKey();
    d->maskedColor = key;
    return d->masked;
}

void TBitmap::LoadFromFile(const String& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QString("Cannot open file \"%1\". %2")
                              .arg(QFileInfo(FileName).absoluteFilePath(), file.errorString()));
    QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    QImage img = size > 0 ? DecodePicture(data, size, FileName) : QImage();
    if (size > 0 && img.isNull())
        throw EInvalidGraphic(PictureError(FileName, "the file holds no picture of a known kind"));
    Adopt(img);
}

void TBitmap::SaveToFile(const String& FileName) {
    FinishPainting();
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QString("Cannot create file \"%1\". %2")
                                .arg(QFileInfo(FileName).absoluteFilePath(), file.errorString()));
    if (d->image.isNull()) return;
    const char* format = FileName.endsWith(".png", Qt::CaseInsensitive) ? "PNG" : "BMP";
    if (!d->image.save(&file, format)) throw EWriteError(QString("Cannot write file \"%1\"").arg(FileName));
}

void TBitmap::LoadFromBytes(const unsigned char* Data, std::size_t Size) {
    QImage img = Size > 0 ? DecodePicture(Data, Size) : QImage();
    if (Size > 0 && img.isNull()) throw EInvalidGraphic("Bitmap image is not valid");
    Adopt(img);
}

void TBitmap::Adopt(const QImage& Decoded) {
    d->pending = nullptr;
    FinishPainting();
    d->image = Normalize(Decoded);
    Changed();
}

void TBitmap::LoadFromResourceName(const String& Name) {
    const brx::ResourceEntry* res = brx::FindResource(("pictures/" + Name + ".png").toStdString());
    if (!res) throw EResNotFound(QString("Resource %1 not found").arg(Name));
    QSize size = PngHeaderSize(res->data, res->size);
    if (size.isEmpty() || d->canvas) {
        LoadFromBytes(res->data, res->size);
        return;
    }
    d->pending = nullptr;
    FinishPainting();
    d->image = QImage();
    d->pending = res->data;
    d->pendingLength = res->size;
    d->pendingSize = size;
    Changed();
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) {
    if (!ACanvas || R.IsEmpty()) return;
    FinishPainting();
    if (d->image.isNull()) return;
    QPainter* p = ACanvas->Ready();
    if (!p) return;
    if (FTransparent) {
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        brx::gui::DrawImageInBands(*p, ToQRect(R), MaskedImage(TransparentColor()), d->image.rect());
    } else if (ACanvas->PaintsOn(&d->image)) {
        QImage snapshot = d->image.copy();
        ACanvas->Blit(*p, ToQRect(R), snapshot, snapshot.rect());
    } else {
        ACanvas->Blit(*p, ToQRect(R), d->image, d->image.rect());
    }
}

void TBitmap::ReplaceColor(TColor OldColor, TColor NewColor) {
    QImage& img = Image();
    if (img.isNull()) return;
    const TColor from = ColorToRGB(OldColor);
    const QRgb to = ToQRgb(ColorToRGB(NewColor));
    if (img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32) {
        // The colour alone is compared, whatever the alpha: the pixel's red, green and blue bits.
        const QRgb fromBits = ToQRgb(from) & RGB_MASK;
        const int w = img.width();
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                if ((line[x] & RGB_MASK) == fromBits) line[x] = to;
        }
        return;
    }
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (FromQRgb(img.pixel(x, y)) == from) img.setPixel(x, y, to);
}

QImage& TBitmap::Image() {
    FinishPainting();
    return d->image;
}

const QImage& TBitmap::Image() const {
    FinishPainting();
    return d->image;
}
