/*
 * Holds a JPEG picture as its compressed bytes and decodes it with libjpeg only when it is drawn,
 * copied to a bitmap or asked for. Loading reads just the header, to reject non-JPEG data and
 * record the full size, before any field changes. The decoded QImage is cached in FImage until the
 * scale, grayscale or performance setting changes or new bytes are adopted. libjpeg's fatal errors
 * return through setjmp/longjmp into ReadHeader or Decode, which hand back a message the class
 * throws as EInvalidGraphic. The format is registered for the jpg and jpeg extensions during
 * static initialization.
 */
#include "platform/gui/Jpeg.h"

#include "platform/gui/ExtCtrls.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <sys/mman.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the
// routine that started the work, with the library's message kept.
struct TJpegError {
    // Manager must stay the first member: libjpeg holds a pointer to it, and ErrorExit casts that
    // pointer back to the whole TJpegError.
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr Info) {
    auto* e = reinterpret_cast<TJpegError*>(Info->err);
    (*Info->err->format_message)(Info, e->Message);
    std::longjmp(e->Jump, 1);
}

// Warnings (a truncated file, a damaged segment) are not fatal: the picture decodes as far as it can.
void OutputNothing(j_common_ptr) {}

// This gives the scale's divisor: jsQuarter gives 4, and any other value gives 1, the full size.
int Denominator(TJPEGScale Scale) {
    switch (Scale) {
    case jsHalf:
        return 2;
    case jsQuarter:
        return 4;
    case jsEighth:
        return 8;
    default:
        return 1;
    }
}

// A large picture's pixels in memory of their own, mapped in one step: decoding touches every page of it
// once, and tens of thousands of page faults taken one by one cost as much as a fifth of the decode.
QImage NewImage(int W, int H, QImage::Format Format) {
    // Each line is padded to a multiple of 4 bytes. For example, a 1001-pixel grayscale line takes
    // (1001 + 3) & ~3 = 1004 bytes; RGB32 lines are already multiples of 4.
    const int depth = Format == QImage::Format_Grayscale8 ? 1 : 4;
    const qsizetype line = (static_cast<qsizetype>(W) * depth + 3) & ~qsizetype(3);
    const std::size_t bytes = static_cast<std::size_t>(line) * static_cast<std::size_t>(H);
    constexpr std::size_t kLarge = std::size_t(16) << 20;
    // Pictures under 16 MiB use an ordinary QImage.
    if (bytes < kLarge) return QImage(W, H, Format);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    // A null image makes Decode report that memory ran out.
    if (p == MAP_FAILED) return QImage();
    struct TMapping {
        void* At;
        std::size_t Bytes;
    };
    // The mapping's address and size outlive this function. QImage calls release when it lets go
    // of the buffer, which unmaps the memory and frees this record.
    auto* mapping = new TMapping{p, bytes};
    auto release = [](void* Info) {
        auto* m = static_cast<TMapping*>(Info);
        munmap(m->At, m->Bytes);
        delete m;
    };
    return QImage(static_cast<uchar*>(p), W, H, line, Format, release, mapping);
}

struct TDecodeOptions {
    // Denom becomes libjpeg's scale_denom. Fast selects the integer fast DCT and turns off fancy
    // upsampling.
    int Denom = 1;
    bool Grayscale = false;
    bool Fast = false;
};

// Reads the header of Data; false (Message filled) when it is not a JPEG.
bool ReadHeader(const unsigned char* Data, std::size_t Size, int& W, int& H, String& Message) {
    jpeg_decompress_struct info;
    TJpegError err;
    info.err = jpeg_std_error(&err.Manager);
    err.Manager.error_exit = ErrorExit;
    err.Manager.output_message = OutputNothing;
    // setjmp returns 0 now; it returns nonzero only when ErrorExit jumps back, and then the
    // decompressor is destroyed before returning.
    if (setjmp(err.Jump)) {
        Message = String::fromLocal8Bit(err.Message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, Data, static_cast<unsigned long>(Size));
    jpeg_read_header(&info, TRUE);
    // These are the full, unscaled dimensions; Width and Height scale them.
    W = static_cast<int>(info.image_width);
    H = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    return true;
}

// Decodes Data into Image, straight into its rows. CMYK pictures (Adobe's, stored inverted) are turned
// into RGB here, since the library does not convert them.
bool Decode(const unsigned char* Data, std::size_t Size, const TDecodeOptions& Options, QImage& Image,
            String& Message) {
    jpeg_decompress_struct info;
    TJpegError err;
    info.err = jpeg_std_error(&err.Manager);
    err.Manager.error_exit = ErrorExit;
    err.Manager.output_message = OutputNothing;
    // Kept outside the jump's reach: the row buffer of a CMYK picture.
    std::vector<unsigned char> cmyk;
    if (setjmp(err.Jump)) {
        Message = String::fromLocal8Bit(err.Message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, Data, static_cast<unsigned long>(Size));
    jpeg_read_header(&info, TRUE);
    // libjpeg rounds the scaled size up, the same rounding Width and Height use.
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(Options.Denom);
    info.dct_method = Options.Fast ? JDCT_IFAST : JDCT_ISLOW;
    info.do_fancy_upsampling = Options.Fast ? FALSE : TRUE;
    // Both CMYK and YCCK pictures are decoded to CMYK, and the loop below converts them.
    const bool isCmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (Options.Grayscale)
        info.out_color_space = JCS_GRAYSCALE;
    else if (isCmyk)
        info.out_color_space = JCS_CMYK;
    else
        info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width);
    const int h = static_cast<int>(info.output_height);
    // The output size is known only after jpeg_start_decompress.
    Image = NewImage(w, h, Options.Grayscale ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (Image.isNull()) {
        // The error buffer is reused here to format this message.
        std::snprintf(err.Message, sizeof err.Message, "Not enough memory for a %d x %d picture", w, h);
        Message = String::fromLatin1(err.Message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Whether the cmyk buffer is empty is what chooses between the two paths in the loop below.
    if (isCmyk && !Options.Grayscale) cmyk.resize(static_cast<std::size_t>(w) * 4);
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        if (cmyk.empty()) {
            JSAMPROW rows[4];
            int n = 0;
            // Up to 4 rows are decoded at once, straight into the image, and n stops at the last
            // row. The loop rereads output_scanline, so a call that returns fewer rows simply
            // continues.
            for (; n < 4 && y + n < h; ++n)
                rows[n] = Image.scanLine(y + n);
            jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(n));
        } else {
            JSAMPROW row = cmyk.data();
            jpeg_read_scanlines(&info, &row, 1);
            auto* out = reinterpret_cast<QRgb*>(Image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = &cmyk[static_cast<std::size_t>(x) * 4];
                // The stored values are already inverted, so each channel times K over 255 gives
                // RGB. For example, p0 200 with k 128 gives 200 * 128 / 255 = 100.
                const int k = p[3];
                out[x] = qRgb(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The lambda runs during static initialization, registering one factory under both extensions.
const bool registered = [] {
    TPicture::RegisterFileFormat("jpg", "JPEG Image File", [] { return new TJPEGImage; });
    TPicture::RegisterFileFormat("jpeg", "JPEG Image File", [] { return new TJPEGImage; });
    return true;
}();

} // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(TPersistent* Source) {
    // The compressed bytes are shared through the shared_ptr. The cached picture gets a QImage
    // object of its own.
    if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
        FData = j->FData;
        FSize = j->FSize;
        FFileName = j->FFileName;
        FFullWidth = j->FFullWidth;
        FFullHeight = j->FFullHeight;
        FImage = j->FImage ? std::make_unique<QImage>(*j->FImage) : nullptr;
        FPixelFormat = j->FPixelFormat;
        FScale = j->FScale;
        FGrayscale = j->FGrayscale;
        FPerformance = j->FPerformance;
        FProgressiveDisplay = j->FProgressiveDisplay;
        if (OnChange) OnChange(this);
        return;
    }
    // Sources other than TJPEGImage are left to TGraphic::Assign.
    TGraphic::Assign(Source);
}

int TJPEGImage::Width() const {
    const int d = Denominator(FScale);
    // This rounds up: a full width of 1001 at jsHalf gives (1001 + 1) / 2 = 501.
    return (FFullWidth + d - 1) / d;
}

int TJPEGImage::Height() const {
    const int d = Denominator(FScale);
    return (FFullHeight + d - 1) / d;
}

void TJPEGImage::SetWidth(int) {
    throw EInvalidGraphic("Cannot change the size of a JPEG image");
}

void TJPEGImage::SetHeight(int) {
    throw EInvalidGraphic("Cannot change the size of a JPEG image");
}

// Dropping the cache makes the next Decoded call decode again with the current settings.
void TJPEGImage::Reset() {
    FImage.reset();
}

void TJPEGImage::SetScale(TJPEGScale v) {
    // An unchanged value keeps the cache and avoids a new decode.
    if (v == FScale) return;
    FScale = v;
    Reset();
}

void TJPEGImage::SetGrayscale(bool v) {
    if (v == FGrayscale) return;
    FGrayscale = v;
    Reset();
}

void TJPEGImage::SetPerformance(TJPEGPerformance v) {
    if (v == FPerformance) return;
    FPerformance = v;
    Reset();
}

void TJPEGImage::LoadFromFile(const String& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(String("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    const qint64 size = f.size();
    // An empty file is rejected before anything is allocated.
    if (size <= 0) throw EInvalidGraphic(PictureError(FileName, "the file is empty"));
    // Read straight into the buffer the decoder reads: a photograph is tens of megabytes, and neither
    // clearing it first nor copying it again is free.
    std::shared_ptr<unsigned char[]> data(new unsigned char[static_cast<std::size_t>(size)]);
    // A short read throws, and the picture keeps its previous contents.
    if (f.read(reinterpret_cast<char*>(data.get()), size) != size)
        throw EReadError(String("Cannot read file \"%1\". %2").arg(FileName, f.errorString()));
    Adopt(std::move(data), static_cast<std::size_t>(size), FileName);
}

void TJPEGImage::LoadFromBytes(const unsigned char* Data, std::size_t Size) {
    std::shared_ptr<unsigned char[]> data(new unsigned char[Size > 0 ? Size : 1]);
    // A zero Size still reaches Adopt, which throws the empty-file error.
    if (Size > 0) std::memcpy(data.get(), Data, Size);
    Adopt(std::move(data), Size, String());
}

void TJPEGImage::Adopt(std::shared_ptr<unsigned char[]> Data, std::size_t Size, const String& FileName) {
    int w = 0;
    int h = 0;
    String message;
    // Every check runs before any field changes, so a failed load leaves the previous picture
    // untouched.
    if (Size == 0) throw EInvalidGraphic(PictureError(FileName, "JPEG error: empty file"));
    if (!ReadHeader(Data.get(), Size, w, h, message))
        throw EInvalidGraphic(PictureError(FileName, "JPEG error: " + message));
    // The header size must pass CheckPictureSize before it is adopted.
    CheckPictureSize(w, h, FileName);
    FData = std::move(Data);
    FSize = Size;
    FFileName = FileName;
    FFullWidth = w;
    FFullHeight = h;
    // The old decoded picture belongs to the old bytes, so it is dropped before OnChange is
    // called.
    Reset();
    if (OnChange) OnChange(this);
}

// Writes the stored compressed bytes unchanged, so nothing is re-encoded. With nothing loaded, the
// file is created empty.
void TJPEGImage::SaveToFile(const String& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(String("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
    if (FSize > 0 && f.write(reinterpret_cast<const char*>(FData.get()), static_cast<qint64>(FSize)) !=
                         static_cast<qint64>(FSize))
        throw EWriteError(String("Cannot write file \"%1\". %2").arg(FileName, f.errorString()));
}

const QImage* TJPEGImage::Decoded() {
    // With nothing loaded there is no picture, and callers treat null as empty.
    if (FSize == 0) return nullptr;
    if (!FImage) {
        // Decoding goes into a temporary, so a failed decode leaves FImage empty and the next call
        // tries again.
        auto image = std::make_unique<QImage>();
        String message;
        // Only jpBestSpeed selects the fast options.
        TDecodeOptions o{Denominator(FScale), FGrayscale, FPerformance == jpBestSpeed};
        if (!Decode(FData.get(), FSize, o, *image, message))
            throw EInvalidGraphic(PictureError(FFileName, "JPEG error: " + message));
        FImage = std::move(image);
    }
    return FImage.get();
}

// Forces the decode so the pixels are ready.
void TJPEGImage::DIBNeeded() {
    Decoded();
}

void TJPEGImage::AssignTo(TBitmap* Dest) {
    if (!Dest) return;
    const QImage* img = Decoded();
    if (!img) {
        // With nothing loaded, the bitmap becomes 0 x 0.
        Dest->SetSize(0, 0);
        return;
    }
    // Grayscale pictures are converted here to the bitmap's RGB32.
    Dest->Image() = img->convertToFormat(QImage::Format_RGB32);
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& R) {
    if (!ACanvas || R.IsEmpty()) return;
    const QImage* img = Decoded();
    if (!img) return;
    QPainter* p = ACanvas->Painter();
    if (!p) return;
    p->save();
    // Source mode replaces the canvas pixels instead of blending with them.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    const QRect dest(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
    // A rectangle of the picture's own size draws it unscaled; any other rectangle stretches it to
    // fit.
    if (dest.size() == img->size())
        p->drawImage(dest.topLeft(), *img);
    else
        p->drawImage(dest, *img);
    // The painter's state is restored so the caller's composition mode is back in place.
    p->restore();
}
