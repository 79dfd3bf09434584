// Colours, fonts, pens and brushes.
#include "platform/gui/Graphics.h"

#include "platform/gui/GraphicsConvert.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace brx::gui;

// --- colours ---------------------------------------------------------------------------------------

namespace {

// The Windows 7 default scheme (the one the program's screens were laid out against): a light
// button face of $F0F0F0, white windows, black text and the blue highlight. Index = COLOR_* constant.
constexpr TColor kSysColors[] = {
    RGB(200, 200, 200), // COLOR_SCROLLBAR
    RGB(0, 0, 0),       // COLOR_BACKGROUND
    RGB(153, 180, 209), // COLOR_ACTIVECAPTION
    RGB(191, 205, 219), // COLOR_INACTIVECAPTION
    RGB(240, 240, 240), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(100, 100, 100), // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(0, 0, 0),       // COLOR_CAPTIONTEXT
    RGB(180, 180, 180), // COLOR_ACTIVEBORDER
    RGB(244, 247, 252), // COLOR_INACTIVEBORDER
    RGB(171, 171, 171), // COLOR_APPWORKSPACE
    RGB(51, 153, 255),  // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240), // COLOR_BTNFACE
    RGB(160, 160, 160), // COLOR_BTNSHADOW
    RGB(109, 109, 109), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(67, 78, 84),    // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105), // COLOR_3DDKSHADOW
    RGB(227, 227, 227), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(0, 0, 0),       // (unused)
    RGB(0, 102, 204),   // COLOR_HOTLIGHT
    RGB(185, 209, 234), // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242), // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),  // COLOR_MENUHILIGHT
    RGB(240, 240, 240), // COLOR_MENUBAR
};

} // namespace

// Indices outside the table, negative ones included, give 0 rather than reading past the array.
TColor GetSysColor(int Index) {
    if (Index < 0 || Index >= static_cast<int>(std::size(kSysColors))) return 0;
    return kSysColors[Index];
}

TColor ColorToRGB(TColor Color) {
    // A top byte of exactly 0x80 marks a system colour whose low byte is the table index; for
    // example 0x8000000F picks entry 15, COLOR_BTNFACE, so the result is RGB(240, 240, 240). Any
    // other top byte is stripped, leaving only the low 24 bits. A system index above 30 falls
    // through GetSysColor to 0.
    if ((static_cast<std::uint32_t>(Color) & 0xFF000000u) == 0x80000000u) return GetSysColor(Color & 0xFF);
    return Color & 0x00FFFFFF;
}

// --- pictures --------------------------------------------------------------------------------------

void CheckPictureSize(long long W, long long H, const String& FileName) {
    // Zero or negative sizes pass without error, so only the pixel count triggers the exception.
    // The long long product avoids overflow: 20000 x 20000 is 400000000, which is compared as it
    // stands against MaxPicturePixels.
    if (W <= 0 || H <= 0 || W * H <= MaxPicturePixels) return;
    const String what = String("%1 x %2 pixels, more than %3").arg(W).arg(H).arg(MaxPicturePixels);
    throw EInvalidGraphic(PictureError(FileName, "the picture is too large (" + what + ")"));
}

String PictureError(const String& FileName, const String& Reason) {
    // With no file name the message leaves out the quoted name instead of showing empty quotes.
    if (FileName.isEmpty()) return "Cannot read the picture: " + Reason;
    return String("Cannot read the picture \"%1\": %2").arg(FileName, Reason);
}

// --- fonts, pens, brushes --------------------------------------------------------------------------

void TGraphicsObject::Changed() {
    // The revision bump is what makes TFont::ToQFont rebuild its cached QFont, so it must happen
    // before OnChange listeners read the object.
    ++FRevision;
    if (OnChange) OnChange(this);
}

namespace {

// The original's faces are not on Linux: each maps to the first installed family of a list of look-alikes
// of similar width (Liberation is metric-compatible with the Microsoft faces; DejaVu Sans is Verdana's
// width and its condensed cut Tahoma's).
struct FaceClass {
    // Names are matched case-insensitively; candidates are tried in order, and the last one serves
    // as the fallback when none is installed.
    std::initializer_list<const char*> faces;
    std::initializer_list<const char*> candidates;
    QFont::StyleHint hint;
};

const FaceClass kFaceClasses[] = {
    {{"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "Segoe UI",
      "System", "Small Fonts"},
     {"DejaVu Sans Condensed", "Liberation Sans", "DejaVu Sans"},
     QFont::SansSerif},
    {{"Arial", "Helvetica", "Arial Narrow"},
     {"Liberation Sans", "Arimo", "DejaVu Sans Condensed", "DejaVu Sans"},
     QFont::SansSerif},
    {{"Verdana"}, {"DejaVu Sans", "Bitstream Vera Sans"}, QFont::SansSerif},
    {{"Times New Roman", "Times", "MS Serif", "Georgia"},
     {"Liberation Serif", "Tinos", "DejaVu Serif"},
     QFont::Serif},
    {{"Courier New", "Courier", "Lucida Console", "Consolas", "Fixedsys", "Terminal"},
     {"Liberation Mono", "Cousine", "DejaVu Sans Mono"},
     QFont::TypeWriter},
};

struct Face {
    QString family;
    QFont::StyleHint hint;
};

// Results are cached per lower-cased name plus a fixed-pitch flag. A name listed in a class
// ignores pitch, so "Arial" gives Liberation Sans when installed either way. An unlisted but
// installed name is used as is. An unknown name falls back to the monospace class when fixed, else
// to the first class.
Face ResolveFace(const QString& name, TFontPitch pitch) {
    static QHash<QString, Face> cache;
    QString key = name.toLower() + (pitch == fpFixed ? "|f" : "|");
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;

    // The installed-family set is built once on first use, so families added later are not seen.
    static QSet<QString> installed = [] {
        QSet<QString> set;
        for (const QString& f : QFontDatabase::families())
            set.insert(f.toLower());
        return set;
    }();
    auto pick = [&](const FaceClass& fc) {
        for (const char* c : fc.candidates)
            if (installed.contains(QString::fromLatin1(c).toLower()))
                return Face{QString::fromLatin1(c), fc.hint};
        // The returned family may itself be missing; QFont then applies its own substitution
        // guided by the hint.
        return Face{QString::fromLatin1(*(fc.candidates.end() - 1)), fc.hint};
    };

    Face face;
    const FaceClass* cls = nullptr;
    for (const FaceClass& fc : kFaceClasses)
        for (const char* f : fc.faces)
            if (name.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) cls = &fc;
    if (cls)
        face = pick(*cls);
    else if (installed.contains(name.toLower()))
        face = Face{name, pitch == fpFixed ? QFont::TypeWriter : QFont::AnyStyle};
    else
        face = pick(pitch == fpFixed ? kFaceClasses[4] : kFaceClasses[0]);
    cache.insert(key, face);
    return face;
}

} // namespace

TFont::TFont() = default;
TFont::~TFont() = default;

void TFont::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TFont*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this) return;
    // When the two fonts use different resolutions, the height travels through the point size. For
    // example, -16 at 96 ppi is 12 pt, which becomes -20 at 120 ppi.
    int height =
        src->FPixelsPerInch == FPixelsPerInch ? src->FHeight : -MulDiv(src->Size(), FPixelsPerInch, 72);
    bool same = FName == src->FName && FHeight == height && FColor == src->FColor && FStyle == src->FStyle &&
                FCharset == src->FCharset && FPitch == src->FPitch;
    // An identical font returns without calling Changed, so the revision and the cached QFont stay
    // untouched.
    if (same) return;
    FName = src->FName;
    FHeight = height;
    FColor = src->FColor;
    FStyle = src->FStyle;
    FCharset = src->FCharset;
    FPitch = src->FPitch;
    Changed();
}

void TFont::SetName(const String& v) {
    Update(FName, v);
}

int TFont::Size() const {
    // A negative (character) height gives a positive point size: -16 at 96 ppi is 12 pt. A
    // positive cell height gives a negative size.
    return -MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(int v) {
    // Point sizes are stored as negative character heights, so 12 pt at 96 ppi becomes -16.
    SetHeight(-MulDiv(v, FPixelsPerInch, 72));
}

void TFont::SetHeight(int v) {
    Update(FHeight, v);
}

void TFont::SetColor(TColor v) {
    Update(FColor, v);
}

void TFont::SetStyle(TFontStyles v) {
    Update(FStyle, v);
}

void TFont::SetCharset(TFontCharset v) {
    Update(FCharset, v);
}

void TFont::SetPitch(TFontPitch v) {
    Update(FPitch, v);
}

QFont TFont::ToQFont() const {
    // The cached QFont is reused until any change bumps the revision.
    if (FQFont && FQFontRevision == Revision()) return *FQFont;
    Face face = ResolveFace(FName, FPitch);
    QFont f(face.family);
    f.setStyleHint(face.hint);
    f.setFixedPitch(FPitch == fpFixed);
    f.setBold(FStyle.Contains(fsBold));
    f.setItalic(FStyle.Contains(fsItalic));
    f.setUnderline(FStyle.Contains(fsUnderline));
    f.setStrikeOut(FStyle.Contains(fsStrikeOut));
    // The window system does not kern by default; widths then also add up word by word.
    f.setKerning(false);
    // A height of 0 falls back to 11 pixels.
    int pixels = 11;
    if (FHeight < 0) {
        pixels = -FHeight; // character height: the em size
    } else if (FHeight > 0) {
        // Cell height (ascent + descent): scale by the face's em-to-cell ratio.
        QFont probe(f);
        // The face is probed at 256 px to get its em-to-cell ratio. If ascent plus descent is 298
        // there, a cell height of 16 gives 16 * 256 / 298 = 13.7, which rounds to 14 pixels.
        probe.setPixelSize(256);
        QFontMetricsF fm(probe);
        double cell = fm.ascent() + fm.descent();
        pixels = cell > 0 ? static_cast<int>(std::lround(FHeight * 256.0 / cell)) : FHeight;
    }
    // The pixel size is clamped to at least 1.
    f.setPixelSize(std::max(1, pixels));
    FQFont = std::make_unique<QFont>(f);
    FQFontRevision = Revision();
    return f;
}

void TPen::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TPen*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // As with fonts, equal values return without calling Changed.
    if (src == this ||
        (FColor == src->FColor && FWidth == src->FWidth && FStyle == src->FStyle && FMode == src->FMode))
        return;
    FColor = src->FColor;
    FWidth = src->FWidth;
    FStyle = src->FStyle;
    FMode = src->FMode;
    Changed();
}

void TPen::SetColor(TColor v) {
    Update(FColor, v);
}

void TPen::SetWidth(int v) {
    Update(FWidth, v);
}

void TPen::SetStyle(TPenStyle v) {
    Update(FStyle, v);
}

void TPen::SetMode(TPenMode v) {
    Update(FMode, v);
}

TBrush::TBrush() = default;
TBrush::~TBrush() = default;

void TBrush::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TBrush*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Unlike the font and the pen, the brush calls Changed on every assignment from another brush,
    // even when nothing differs. An existing bitmap object is reused and filled by Assign rather
    // than replaced.
    if (src == this) return;
    FColor = src->FColor;
    FStyle = src->FStyle;
    if (src->FBitmap) {
        if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
        FBitmap->Assign(src->FBitmap.get());
    } else {
        FBitmap.reset();
    }
    Changed();
}

void TBrush::SetColor(TColor v) {
    Update(FColor, v);
}

void TBrush::SetStyle(TBrushStyle v) {
    Update(FStyle, v);
}

void TBrush::SetBitmap(TBitmap* v) {
    // Clearing a brush that has no bitmap does nothing and sends no notification. Otherwise the
    // brush keeps its own TBitmap filled from v, never v itself.
    if (!v && !FBitmap) return;
    if (v) {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(v);
        FBitmap = std::move(copy);
    } else {
        FBitmap.reset();
    }
    // Both setting and clearing a bitmap reset the colour to white and the style to solid before
    // notifying.
    FColor = clWhite;
    FStyle = bsSolid;
    Changed();
}
