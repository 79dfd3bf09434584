#pragma once
// Colours, fonts, pens, brushes, the canvas and bitmaps. A canvas paints a window (during its paint
// message) or an off-screen bitmap; tests read the pixels of the latter.
#include "platform/gui/Classes.h"

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QImage;
class QFont;
class QFontMetrics;
class QRect;
class QPen;
class QBrush;

BRX_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

// The most pixels a picture may have (256 MB at 32 bits a pixel): a larger one is refused from its header,
// before its pixels are decoded, so that a small file cannot claim gigabytes.
constexpr long long MaxPicturePixels = 1LL << 26;
// EInvalidGraphic, naming FileName when there is one, for a W x H picture beyond MaxPicturePixels.
void CheckPictureSize(long long W, long long H, const String& FileName);
// The message of a picture FileName that cannot be read for Reason.
String PictureError(const String& FileName, const String& Reason);

// --- colours ---------------------------------------------------------------------------------------
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor RGB(int r, int g, int b) {
    return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) {
    return c & 0xFF;
}
constexpr int GetGValue(TColor c) {
    return (c >> 8) & 0xFF;
}
constexpr int GetBValue(TColor c) {
    return (c >> 16) & 0xFF;
}
// System colours resolved to their current RGB value; other colours unchanged (high byte cleared, so
// clNone reads as white and clDefault as black).
TColor ColorToRGB(TColor Color);
// The RGB value of a system colour index (COLOR_BTNFACE = 15, ...).
TColor GetSysColor(int Index);

// --- fonts, pens, brushes --------------------------------------------------------------------------
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = Byte;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset EASTEUROPE_CHARSET = 238;

class TGraphicsObject : public TPersistent {
public:
    TNotifyEvent OnChange;
    // Moves on with every change; canvases compare it to keep their Qt conversions until it does.
    unsigned Revision() const { return FRevision; }

protected:
    void Changed();
    // Stores a new value and reports the change; an equal value changes nothing.
    template <typename T> void Update(T& Field, const T& Value) {
        if (Field == Value) return;
        Field = Value;
        Changed();
    }

private:
    unsigned FRevision = 1;
};

class TFont : public TGraphicsObject {
public:
    TFont();
    ~TFont() override;
    // Copies the font; with a different PixelsPerInch the point size is kept, as the original does.
    void Assign(TPersistent* Source) override;
    String Name() const { return FName; }
    void SetName(const String& v);
    // Points; Height is the negative pixel height at PixelsPerInch, as the original keeps both.
    int Size() const;
    void SetSize(int v);
    int Height() const { return FHeight; }
    void SetHeight(int v);
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles v);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset v);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch v);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int v) { FPixelsPerInch = v; }
    // The Qt font this one stands for: the family mapped to an installed one, the pixel size from Height.
    QFont ToQFont() const;

private:
    mutable std::unique_ptr<QFont> FQFont;
    mutable unsigned FQFontRevision = 0;
    String FName = "MS Sans Serif";
    int FHeight = -11;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFontPitch FPitch = fpDefault;
    int FPixelsPerInch = 96;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

class TPen : public TGraphicsObject {
public:
    void Assign(TPersistent* Source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    int Width() const { return FWidth; }
    void SetWidth(int v);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle v);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode v);

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
class TBitmap;

class TBrush : public TGraphicsObject {
public:
    TBrush();
    ~TBrush() override;
    void Assign(TPersistent* Source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle v);
    // A pattern bitmap (8 x 8 as a rule), tiled from the device origin; the brush keeps a copy. As in the
    // original, setting it (or nullptr, which clears it) resets the brush to white bsSolid.
    TBitmap* Bitmap() const { return FBitmap.get(); }
    void SetBitmap(TBitmap* v);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    std::unique_ptr<TBitmap> FBitmap;
};

// --- DrawText flags ----------------------------------------------------------------------------------
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_EXPANDTABS = 0x40;
constexpr unsigned DT_TABSTOP = 0x80;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_EXTERNALLEADING = 0x200;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_INTERNAL = 0x1000;
constexpr unsigned DT_EDITCONTROL = 0x2000;
constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_MODIFYSTRING = 0x10000;
constexpr unsigned DT_RTLREADING = 0x20000;
constexpr unsigned DT_WORD_ELLIPSIS = 0x40000;
constexpr unsigned DT_HIDEPREFIX = 0x100000;

// --- canvas ------------------------------------------------------------------------------------------
class TGraphic;
enum TCopyMode : unsigned {
    cmSrcCopy = 0x00CC0020,
    cmSrcPaint = 0x00EE0086,
    cmSrcAnd = 0x008800C6,
    cmSrcInvert = 0x00660046,
    cmBlackness = 0x00000042,
    cmWhiteness = 0x00FF0062,
    cmDstInvert = 0x00550009,
    cmMergeCopy = 0x00C000CA,
    cmNotSrcCopy = 0x00330008,
    cmPatCopy = 0x00F00021
};

class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;

    TFont* Font() const { return FFont.get(); }
    TPen* Pen() const { return FPen.get(); }
    TBrush* Brush() const { return FBrush.get(); }
    void SetFont(TFont* v) { FFont->Assign(v); }
    void SetPen(TPen* v) { FPen->Assign(v); }
    void SetBrush(TBrush* v) { FBrush->Assign(v); }
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint p) { FPenPos = p; }
    unsigned CopyMode() const { return FCopyMode; }
    void SetCopyMode(unsigned v) { FCopyMode = v; }

    void FillRect(const TRect& R);
    void FrameRect(const TRect& R);
    // The pen stays inside the box X1..X2-1 x Y1..Y2-1 and the brush fills what it encloses; with a
    // clear pen the fill is one pixel smaller on the right and bottom, as the window system draws it.
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
    void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
    void Polygon(const std::vector<TPoint>& Points);
    void Polyline(const std::vector<TPoint>& Points);
    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    void DrawFocusRect(const TRect& R);
    // Surface: fills the area of Color around (X, Y) (fsSurface); otherwise the area up to a border of
    // Color (fsBorder). Needs a device that can be read back (bitmaps, images).
    void FloodFill(int X, int Y, TColor Color, bool Surface);

    void TextOut(int X, int Y, const String& Text);
    void TextRect(const TRect& R, int X, int Y, const String& Text);
    int TextWidth(const String& Text);
    int TextHeight(const String& Text);
    TPoint TextExtent(const String& Text);
    // As the window system's DrawText: returns the text height; with DT_CALCRECT it only measures and
    // widens or heightens R.
    int DrawText(const String& Text, TRect& R, unsigned Flags);
    // Ascent and descent of the current font (TextHeight is their sum).
    int TextAscent();
    int TextDescent();

    void Draw(int X, int Y, TGraphic* Graphic);
    void StretchDraw(const TRect& R, TGraphic* Graphic);
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
    // Copies Source of Bitmap to Dest, with pixels of Color replaced by the brush (key-colour transparency).
    void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);

    // -1 (the window system's invalid colour) outside the device, or where the device cannot be read back
    // (windows).
    TColor Pixels(int X, int Y);
    void SetPixel(int X, int Y, TColor Color);

    // Clipping, in canvas coordinates; the clip rectangle is the visible part.
    TRect ClipRect();
    void SetClipRect(const TRect& R);
    void ExcludeClipRect(const TRect& R);
    void ResetClip();
    // Puts the logical (0, 0) at device point Origin (used when painting children into a parent's canvas).
    // Clipping already set stays where it is on the device, as the window system keeps it.
    void SetOrigin(TPoint Origin);
    TPoint Origin() const;

    bool HandleAllocated() const;
    // Binds the canvas to a paint device for a run of painting; the layer's controls and bitmaps call it.
    // Any QPaintDevice works (a widget during its paint event, an image, a pixmap); the origin starts at 0.
    void BeginPaint(QPaintDevice* Device);
    void EndPaint();
    // The active painter (made through CreateHandle when none is bound), or nullptr. Pen, brush and
    // composition mode are set again by every canvas call; a font set on it directly is replaced.
    QPainter* Painter();

protected:
    // Asked to make a painter when none is bound (bitmaps bind themselves lazily).
    virtual void CreateHandle() {}
    // Drawing without a painter raises EInvalidOperation unless this says otherwise (an empty bitmap
    // silently draws nothing).
    virtual bool RequiresHandle() const { return true; }

private:
    friend class TBitmap;
    struct Impl;
    QPainter* Ready();
    void SyncPen();
    void SyncBrush();
    const QFontMetrics& Metrics();
    void UseFont(QPainter& P);
    bool PrepareShape(QPainter& P);
    void ThinLine(QPainter& P, TPoint A, TPoint B, int& Phase);
    void DrawCurve(int X1, int Y1, int X2, int Y2, int Kind, double A1, double A2, int RX, int RY);
    void DrawTextLine(QPainter& P, int X, int Y, const String& Text, int Width, int Marked, bool Expand);
    void Blit(QPainter& P, const QRect& Dest, const QImage& Image, const QRect& Source);
    // The canvas paints on Image now.
    bool PaintsOn(const QImage* Image) const;
    std::unique_ptr<Impl> d;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TPoint FPenPos;
    unsigned FCopyMode = cmSrcCopy;
};

// --- graphics and bitmaps ------------------------------------------------------------------------------
enum TTransparentMode { tmAuto, tmFixed };
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TGraphic : public TPersistent {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int v) = 0;
    virtual void SetHeight(int v) = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool v) { FTransparent = v; }
    virtual void LoadFromFile(const String& FileName) = 0;
    virtual void SaveToFile(const String& FileName) = 0;
    // Paints itself stretched into R of ACanvas.
    virtual void Draw(TCanvas* ACanvas, const TRect& R) = 0;
    TNotifyEvent OnChange;

protected:
    bool FTransparent = false;
};

class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int AWidth, int AHeight);
    ~TBitmap() override;
    void Assign(TPersistent* Source) override;

    int Width() const override;
    int Height() const override;
    void SetWidth(int v) override;
    void SetHeight(int v) override;
    void SetSize(int AWidth, int AHeight);
    TCanvas* Canvas();
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat v) { FPixelFormat = v; }
    bool Monochrome() const { return FMonochrome; }
    void SetMonochrome(bool v) { FMonochrome = v; }

    // The transparent colour: the bottom-left pixel in tmAuto, as the original takes it.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor v);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode v);

    // PNG or BMP by content; SaveToFile writes PNG for a ".png" name and BMP otherwise. An empty bitmap
    // is an empty file both ways. A picture that cannot be read, or one beyond MaxPicturePixels, raises
    // EInvalidGraphic (naming the file when loaded from one).
    void LoadFromFile(const String& FileName) override;
    void SaveToFile(const String& FileName) override;
    void LoadFromBytes(const unsigned char* Data, std::size_t Size);
    // A picture compiled into the program ("pictures/<Name>.png"); EResNotFound when there is none.
    void LoadFromResourceName(const String& Name);
    void Draw(TCanvas* ACanvas, const TRect& R) override;

    // Every pixel of OldColor takes NewColor, as Canvas()->SetPixel would one by one.
    void ReplaceColor(TColor OldColor, TColor NewColor);

    // Direct access for the layer and for tests (finishes any painting first).
    QImage& Image();
    const QImage& Image() const;

private:
    friend class TCanvas;
    struct Impl;
    void FinishPainting() const;
    // Decodes a compiled-in picture whose decoding was put off (nothing otherwise).
    void Decode() const;
    void Changed();
    void Adopt(const QImage& Decoded);
    // The image with the pixels of Key made fully transparent (cached until the image changes).
    const QImage& MaskedImage(TColor Key) const;
    std::unique_ptr<Impl> d;
    TPixelFormat FPixelFormat = pfDevice;
    bool FMonochrome = false;
    TTransparentMode FTransparentMode = tmAuto;
    TColor FTransparentColor = clDefault;
};
