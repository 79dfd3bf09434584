/*
 * Paints the title strip. The gradient styles (isHoriz, isVert) fill the client area from
 * StartColor to EndColor. The other styles draw one of two cached pictures tiled from the image
 * source's slices, using the grey picture while greyed. The caption is then written over the strip
 * in one or two passes. The caption's left edge and width are kept by SetLabelBounds, which runs
 * at construction, on every bounds or size change and on every style change. The cached pictures
 * are rebuilt when the style changes to a picture style, and by Paint whenever their size no
 * longer matches the client size.
 */
#include "framework/BrixTitleBar.h"

#include "framework/BrixPaint.h"
#include "framework/BrixColors.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"

#include <cmath>

namespace {

// Faces of the image source the strip is made of.
constexpr int FaceLogo = 13;
constexpr int FaceLogoGray = 14;
constexpr int FaceMainSlice = 16;
constexpr int FaceSlice = 18;
constexpr int FaceSliceGray = 19;

// The colour under the tiles, showing where a slice is missing.
constexpr TColor TitleBackColor = 0x3D1D01;
constexpr TColor CaptionGrayColor = 0x535353;
constexpr TColor ShadowGrayColor = 0x808080;

// std::nearbyint rounds in the current rounding mode, which is half to even by default: 12.5 gives
// 12 and 37.5 gives 38.
int RoundHalfEven(double Value) {
    return static_cast<int>(std::nearbyint(Value));
}

// The face may be nil or empty, so every caller checks it with HasPicture or a null test before
// using it.
TBitmap* Face(int Index) {
    return TBrixCustomImageProvider::FacesGetImage(Index);
}

// Size indexes PPITable directly, so it must lie within the table; the result comes from the
// table, not from FScara.
int Scaled(int Size) {
    return PPITable[Size];
}

} // namespace

TBrixTitleBar::TBrixTitleBar(TComponent* AOwner)
    : TGraphicControl(AOwner), FTitleBitmapGray(std::make_unique<TBitmap>()),
      FTitleBitmap(std::make_unique<TBitmap>()) {
    auto* form = dynamic_cast<TCustomForm*>(AOwner);
    // The scale is read from the owner, so construction fails with EInvalidOperation unless AOwner
    // is a form.
    if (!form) throw EInvalidOperation("Invalid class typecast");
    FScara = form->PixelsPerInch() / 96.0;
    Font()->SetName("Ms Sans Serif");
    Font()->SetStyle({fsBold});
    Font()->SetSize(10);
    Font()->SetColor(clBlack);
    SetParentFont(false);
    SetColor(clActiveCaption);
    SetParentColor(false);
    FIconStyle = isNone;
    // At 144 pixels per inch FScara is 1.5, so the height is 25 * 1.5 = 37.5, which rounds to 38.
    SetHeight(RoundHalfEven(25 * FScara));
    FStartColor = clOther;
    FEndColor = clActiveTitleBar;
    SetAlign(alTop);
    SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
    FCanGray = true;
    // Runs after the style has been set above, so the caption bounds start from isNone and the
    // initial width.
    SetLabelBounds();
}

TBrixTitleBar::~TBrixTitleBar() = default;

void TBrixTitleBar::SetGrayed(bool Value) {
    // With CanGray off every request becomes ungreyed; turning CanGray off does not ungrey the
    // strip by itself, only the next SetGrayed call does.
    const bool grayed = FCanGray ? Value : false;
    if (grayed == FGrayed) return;
    FGrayed = grayed;
    // Repaint paints at once, whereas the other setters only Invalidate and wait for the next
    // paint.
    Repaint();
}

void TBrixTitleBar::SetIconStyle(TBrixIconStyle Value) {
    if (Value == FIconStyle) return;
    FIconStyle = Value;
    // The gradient styles paint without the cached pictures, so only a change to a picture style
    // rebuilds them.
    if (Value != isHoriz && Value != isVert) DrawTitleBitmap();
    SetLabelBounds();
    Invalidate();
}

void TBrixTitleBar::SetStartColor(TColor Value) {
    FStartColor = Value;
    Invalidate();
}

void TBrixTitleBar::SetEndColor(TColor Value) {
    FEndColor = Value;
    Invalidate();
}

void TBrixTitleBar::SetCaption(const String& Value) {
    if (Value == Text()) return;
    SetText(Value);
    Invalidate();
}

int TBrixTitleBar::LabelTop() const {
    // Fixed, unscaled offsets: 20 for the main style, 5 for every other style.
    return FIconStyle == isMain ? 20 : 5;
}

void TBrixTitleBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    SetLabelBounds();
}

void TBrixTitleBar::WMSize(TWMSize& Message) {
    TGraphicControl::WMSize(Message);
    SetLabelBounds();
}

void TBrixTitleBar::SetLabelBounds() {
    switch (FIconStyle) {
    case isNone:
        FLabelLeft = Scaled(15);
        break;
    case isHoriz:
    case isVert:
        FLabelLeft = Scaled(30);
        break;
    case isDetail:
        FLabelLeft = Scaled(40);
        break;
    case isMain: {
        TBitmap* logo = Face(FaceLogo);
        // Without a logo face only the Scaled(25) gap remains.
        FLabelLeft = (logo ? logo->Width() : 0) + Scaled(25);
        break;
    }
    }
    // The right margin is Scaled(15) for every style; on a strip narrower than both margins
    // together the width comes out negative.
    FLabelWidth = Width() - FLabelLeft - Scaled(15);
}

void TBrixTitleBar::DrawTitleBitmap() {
    const int w = ClientWidth();
    const int h = ClientHeight();
    const bool main = FIconStyle == isMain;
    struct Layer {
        TBitmap* Bitmap;
        int Slice;
        int Logo;
    } layers[2] = {{FTitleBitmap.get(), main ? FaceMainSlice : FaceSlice, FaceLogo},
                   {FTitleBitmapGray.get(), main ? FaceMainSlice : FaceSliceGray, FaceLogoGray}};
    // The colour and grey pictures differ only in their slice and logo faces; the main style uses
    // the main slice for both, so only its logo changes when greyed.
    for (const Layer& layer : layers) {
        TBitmap* b = layer.Bitmap;
        b->SetSize(w, h);
        // A zero size still resizes the bitmap, leaving it empty, so Paint's HasPicture check
        // skips drawing it.
        if (w <= 0 || h <= 0) continue;
        TCanvas* c = b->Canvas();
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(TitleBackColor);
        // The background is filled first so that any area the slice tiles leave uncovered shows
        // TitleBackColor.
        c->FillRect(Rect(0, 0, w, h));
        TBitmap* slice = Face(layer.Slice);
        if (HasPicture(slice)) TileAcross(c, slice, Rect(0, 0, slice->Width(), slice->Height()), 0, w, 0);
        if (main) {
            TBitmap* logo = Face(layer.Logo);
            // The logo goes on top of the tiles, Scaled(10) from the left edge at the top.
            if (HasPicture(logo)) c->Draw(Scaled(10), 0, logo);
        }
    }
}

void TBrixTitleBar::PaintGradient(bool Horizontal) {
    TCanvas* c = Canvas();
    const TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    // Without HighColor the strip is a flat fill in Color, whatever the start and end colours are.
    if (!HighColor) {
        c->Brush()->SetColor(Color());
        c->FillRect(r);
    } else {
        TColor a = FStartColor;
        TColor b = FEndColor;
        // Greyed, the horizontal gradient runs from the inactive caption colour to the inactive
        // caption text colour, while the vertical one keeps EndColor as its end.
        if (FGrayed) {
            a = clInactiveCaption;
            b = Horizontal ? clInactiveCaptionText : FEndColor;
        }
        // System colours such as clActiveTitleBar must be turned into RGB values before their
        // channels can be split.
        a = ColorToRGB(a);
        b = ColorToRGB(b);
        // Each channel advances by (B - A) / extent per pixel; equal neighbours are filled as one run.
        const int extent = Horizontal ? r.Width() : r.Height();
        if (extent > 0) {
            // Example: red going from 0 to 255 over 100 pixels gives a step of 2.55, so pixel 10
            // gets 25 and pixel 99 gets 252; truncation means the end colour itself is never
            // reached.
            const double dr = double(GetRValue(b) - GetRValue(a)) / extent;
            const double dg = double(GetGValue(b) - GetGValue(a)) / extent;
            const double db = double(GetBValue(b) - GetBValue(a)) / extent;
            auto colorAt = [&](int i) {
                return RGB(GetRValue(a) + static_cast<int>(dr * i), GetGValue(a) + static_cast<int>(dg * i),
                           GetBValue(a) + static_cast<int>(db * i));
            };
            auto fill = [&](int From, int To, TColor Run) {
                c->Brush()->SetColor(Run);
                if (Horizontal)
                    c->FillRect(Rect(r.Left + From, r.Top, r.Left + To, r.Bottom));
                else
                    c->FillRect(Rect(r.Left, r.Top + From, r.Right, r.Top + To));
            };
            int runStart = 0;
            TColor runColor = colorAt(0);
            // Neighbouring pixels of the same colour are merged into one run: a 600-pixel span
            // whose channels differ by 100 needs about one FillRect per 6 pixels.
            for (int i = 1; i < extent; ++i) {
                const TColor next = colorAt(i);
                if (next == runColor) continue;
                fill(runStart, i, runColor);
                runStart = i;
                runColor = next;
            }
            // The last run is closed at extent, so the final pixels are filled as well.
            fill(runStart, extent, runColor);
        }
    }
}

void TBrixTitleBar::Paint() {
    TCanvas* c = Canvas();
    const int w = ClientWidth();
    const int h = ClientHeight();
    auto bottomLine = [&] {
        if (Align() != alTop) return;
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetColor(clWhite);
        c->Pen()->SetWidth(2);
        c->MoveTo(0, h - 1);
        c->LineTo(w, h - 1);
        c->Pen()->SetWidth(1);
    };
    if (FIconStyle == isHoriz || FIconStyle == isVert) {
        PaintGradient(FIconStyle == isHoriz);
        bottomLine();
    } else {
        if (FIconStyle != isMain) bottomLine();
        // The cache is rebuilt lazily whenever the client size has changed since it was last
        // drawn, for example after a resize.
        if (FTitleBitmap->Width() != w || FTitleBitmap->Height() != h) DrawTitleBitmap();
        TBitmap* picture = FGrayed ? FTitleBitmapGray.get() : FTitleBitmap.get();
        if (HasPicture(picture)) c->Draw(1, 0, picture);
    }
    PaintCaption();
}

void TBrixTitleBar::PaintCaption() {
    TCanvas* c = Canvas();
    c->SetFont(Font());
    c->Brush()->SetStyle(bsClear);
    const TRect r = Bounds(FLabelLeft, LabelTop(), FLabelWidth, RoundHalfEven(20 * FScara));
    TRect shifted = r;
    // The shifted rectangle is one pixel up and one left at 96 pixels per inch, and two left at
    // any other scale.
    OffsetRect(shifted, FScara == 1.0 ? -1 : -2, -1);
    const String caption = Caption();
    auto pass = [&](const TRect& R, TColor Color) {
        c->Font()->SetColor(Color);
        c->TextRect(R, R.Left, R.Top, caption);
    };
    // The Tag bits choose the passes and the first match wins, so a Tag of 5 takes the bit 1
    // branch. Bits 1 and 4 draw a single pass in the shifted rectangle. Otherwise the font colour
    // is drawn first and the shifted pass, white or grey, is painted over it.
    const NativeInt tag = Tag();
    if (tag & 1) {
        pass(shifted, FGrayed ? CaptionGrayColor : clBlack);
    } else if (tag & 4) {
        pass(shifted, FGrayed ? CaptionGrayColor : clWhite);
    } else if (tag & 8) {
        pass(r, Font()->Color());
        pass(shifted, FGrayed ? CaptionGrayColor : clWhite);
    } else {
        pass(r, Font()->Color());
        pass(shifted, FGrayed ? ShadowGrayColor : clWhite);
    }
}

namespace {
// Runs during static initialisation, before any strip is created, so the icon style names and the
// properties are known to the type information from the start.
const bool registered = [] {
    RegisterEnum<TBrixIconStyle>({{"isNone", isNone},
                                  {"isHoriz", isHoriz},
                                  {"isDetail", isDetail},
                                  {"isMain", isMain},
                                  {"isVert", isVert}});
    RegisterClassInfo<TBrixTitleBar, TGraphicControl>("TBrixTitleBar")
        .Prop("Grayed", &TBrixTitleBar::Grayed, &TBrixTitleBar::SetGrayed)
        .Prop("IconStyle", &TBrixTitleBar::IconStyle, &TBrixTitleBar::SetIconStyle)
        .ColorProp("StartColor", &TBrixTitleBar::StartColor, &TBrixTitleBar::SetStartColor)
        .ColorProp("EndColor", &TBrixTitleBar::EndColor, &TBrixTitleBar::SetEndColor)
        .Prop("Caption", &TBrixTitleBar::Caption, &TBrixTitleBar::SetCaption);
    return true;
}();
} // namespace
