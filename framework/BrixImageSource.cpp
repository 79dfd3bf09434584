/*
 * Keeps every framework picture as a named component of one hidden form and hands them out through
 * five providers, one per picture family. The global ImageSource is made by InitImageSource and
 * cleared by DoneImageSource. Loaded runs once: it resets the gradient tables, copies the three
 * backgrounds into their "X" twins, then has each provider fill its slot table from the form's
 * pictures by name. The faces provider runs after the reset, so its "Design.ini" colours land on
 * top, and its background replacements go through ChangeFaceBmp. The painting routines below are
 * free functions that also recolour the faces.
 */
#include "framework/BrixImageSource.h"

#include "framework/BrixColors.h"
#include "framework/BrixCtrl32Global.h"
#include "platform/gui/DeviceCaps.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/Folders.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Nil until InitImageSource, so every getter answers nil before it.
TBrixImageSource* ImageSource = nullptr;
bool HighColor = true;
TColor BrixAccentColor = RGB(88, 128, 152);

namespace {

// The values Loaded copies back into BrixGradientStart/BrixGradientEnd, so each load starts from
// the built-in gradients.
constexpr TColor InitialGradientStart[BrixGradientCount] = {0x8D7747, 0x5B5B5B, 0xCFCFCF,
                                                            0xCFCFCF, 0xCFCFCF, 0xC0C0C0};
constexpr TColor InitialGradientEnd[BrixGradientCount] = {0x9AD8AE, 0x84CFE6, 0x008000,
                                                          0x5C8B67, 0x5C8B67, 0xC0C0C0};

// Case-insensitive, so "Hand" matches a name written "HAND".
bool SameName(const String& A, const char* B) {
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

TBitmap* NonEmpty(TBitmap* Picture) {
    return Picture && !Picture->Empty() ? Picture : nullptr;
}

// Rounds first, then clamps: 300.4 gives 255, -3.2 gives 0, 127.5 gives 128.
int Clamp255(double V) {
    return static_cast<int>(std::clamp(std::lround(V), 0L, 255L));
}

// A + (B - A) * F per channel, rounded to the nearest integer.
TColor Blend(TColor A, TColor B, double F) {
    // For one channel a=0, b=200 and F=0.25: 0 + 200 x 0.25 = 50.
    auto ch = [F](int a, int b) { return Clamp255(a + (b - a) * F); };
    return RGB(ch(GetRValue(A), GetRValue(B)), ch(GetGValue(A), GetGValue(B)),
               ch(GetBValue(A), GetBValue(B)));
}

// Whether a "Design.ini" picture name stays inside the "Fundal" folder.
bool IsPlainFileName(const String& Name) {
    // "back.bmp" passes, while "sub/back.bmp", "..\back.bmp" and an empty name are refused.
    return !Name.isEmpty() && !Name.contains('/') && !Name.contains('\\') && !Name.contains("..");
}

} // namespace

TColor BrixGradientStart[BrixGradientCount] = {0x8D7747, 0x5B5B5B, 0xCFCFCF, 0xCFCFCF, 0xCFCFCF, 0xC0C0C0};
TColor BrixGradientEnd[BrixGradientCount] = {0x9AD8AE, 0x84CFE6, 0x008000, 0x5C8B67, 0x5C8B67, 0xC0C0C0};

// --- providers -------------------------------------------------------------------------------------------

namespace {
// Only the low 7 bits of Index count. Index 130 reads slot 2, and on the 5-slot dialog table Index
// 7 is past the end and gives nil.
template <typename T, std::size_t N> T* Slot(T* const (&Table)[N], int Index) {
    const std::size_t i = static_cast<std::size_t>(Index & 127);
    return i < N ? Table[i] : nullptr;
}
} // namespace

TBitmap* TBrixCustomImageProvider::BtnGetImage(int Index) {
    return ImageSource ? Slot(ImageSource->BtnProvider()->FBtnImages, Index) : nullptr;
}

TBitmap* TBrixCustomImageProvider::GlifeGetImage(int Index) {
    return ImageSource ? Slot(ImageSource->GlifeProvider()->FGlifeImages, Index) : nullptr;
}

TBitmap* TBrixCustomImageProvider::DlgGetImage(int Index) {
    return ImageSource ? Slot(ImageSource->DlgProvider()->FDlgImages, Index) : nullptr;
}

TBitmap* TBrixCustomImageProvider::FacesGetImage(int Index) {
    return ImageSource ? Slot(ImageSource->FacesProvider()->FFacesImages, Index) : nullptr;
}

TCustomImageList* TBrixCustomImageProvider::AnimatedGetImage(int Index) {
    return ImageSource ? Slot(ImageSource->AnimatedProvider()->FAnimatedImages, Index) : nullptr;
}

// Names and Table must each hold Count entries; a name with no usable picture stores nil in its
// slot.
void TBrixCustomImageProvider::LoadPictures(TBitmap** Table, const char* const* Names, int Count) {
    for (int i = 0; i < Count; ++i)
        Table[i] = FImageSource->PictureBitmap(QLatin1String(Names[i]));
}

void TBrixBtnImageProvider::Load() {
    LoadPictures(FBtnImages, BtnImageNames, BtnImageCount);
}

void TBrixGlifeImageProvider::Load() {
    LoadPictures(FGlifeImages, GlifeImageNames, GlifeImageCount);
}

void TBrixDlgImageProvider::Load() {
    LoadPictures(FDlgImages, DlgImageNames, DlgImageCount);
}

void TBrixFacesImageProvider::Load() {
    LoadPictures(FFacesImages, FacesImageNames, FacesImageCount);
    // Above 96 pixels per inch, four slots take the larger picture named at the same position in
    // Faces120Names. When that picture is absent, the ordinary one stays.
    if (FImageSource->PixelsPerInch() > 96) {
        const int large[4] = {FaceMenuTabCtrlFace, FaceMenuTabCtrlFaceL, FaceButtonFace, FaceTabCtrlFace};
        for (int i = 0; i < 4; ++i)
            if (TBitmap* face = FImageSource->PictureBitmap(Faces120Names[i])) FFacesImages[large[i]] = face;
    }
    // Runs after the name tables, so a "Design.ini" background replaces the face bitmap that is
    // finally in slot 8 or 9.
    ReadDesignOverrides();
}

void TBrixFacesImageProvider::ReadDesignOverrides() {
    const String file = "Design.ini";
    const String section = "BRX_IMAGE";
    // "?" stands for an absent key and is later taken as "keep the built-in picture".
    const String bmpDate = ReadValueWithDefault(section, "BMP_DATE", "?", file);
    const String bmpListe = ReadValueWithDefault(section, "BMP_LISTE", "?", file);
    struct TColorKey {
        const char* Key;
        TColor* Entry;
    };
    const TColorKey colors[] = {{"COLOR_DATE_START", &BrixGradientStart[0]},
                                {"COLOR_DATE_END", &BrixGradientEnd[0]},
                                {"COLOR_LISTE_START", &BrixGradientStart[1]},
                                {"COLOR_LISTE_END", &BrixGradientEnd[1]}};
    for (const TColorKey& c : colors) {
        const String text = ReadValueWithDefault(section, QLatin1String(c.Key), String(), file);
        int value = 0;
        // An empty or non-numeric value leaves the gradient entry as Loaded set it.
        if (!text.isEmpty() && TryStrToInt(text, value)) *c.Entry = value;
    }
    // A background that cannot be used leaves the built-in one: the program starts either way.
    auto replace = [this](int Index, const String& Name) {
        if (Name == "?" || !IsPlainFileName(Name)) return;
        // ChangeFaceBmp throws EInvalidGraphic for an unreadable file; catching it here keeps
        // startup going.
        try {
            FImageSource->ChangeFaceBmp(Index, ProgramFolder() + "/Fundal/" + Name);
        } catch (const Exception&) {
        }
    };
    replace(FaceImageDate, bmpDate);
    replace(FaceImageListe, bmpListe);
}

void TBrixAnimatedImageProvider::Load() {
    // Cleared first so a list that no longer matches leaves no stale pointer. When two components
    // match one name, the later one wins.
    std::fill(std::begin(FAnimatedImages), std::end(FAnimatedImages), nullptr);
    for (int c = 0; c < FImageSource->ComponentCount(); ++c) {
        auto* list = dynamic_cast<TCustomImageList*>(FImageSource->Components(c));
        if (!list) continue;
        for (int i = 0; i < AnimatedImageCount; ++i)
            if (SameName(list->Name(), AnimatedImageNames[i]) && list->Count() > 0) {
                list->SetMasked(true);
                FAnimatedImages[i] = list;
            }
    }
}

// --- the image source ------------------------------------------------------------------------------------

TBrixImageSource::TBrixImageSource(TComponent* AOwner)
    : TForm(AOwner), FBtnProvider(new TBrixBtnImageProvider(this)),
      FGlifeProvider(new TBrixGlifeImageProvider(this)), FDlgProvider(new TBrixDlgImageProvider(this)),
      FFacesProvider(new TBrixFacesImageProvider(this)),
      FAnimatedProvider(new TBrixAnimatedImageProvider(this)) {}

// The providers are plain objects made in the constructor, so the form deletes them itself.
TBrixImageSource::~TBrixImageSource() {
    delete FBtnProvider;
    delete FGlifeProvider;
    delete FDlgProvider;
    delete FFacesProvider;
    delete FAnimatedProvider;
}

void TBrixImageSource::ReadLayout() {
    TForm::ReadLayout();
    // On 8 bits per pixel or fewer the faces keep their stored colours.
    if (ScreenBitsPerPixel() > 8) RecolorFaces();
}

void TBrixImageSource::Loaded() {
    TForm::Loaded();
    // Guards against a second Loaded call, which would reset the gradients (losing the
    // "Design.ini" colours) and reload every provider.
    if (FLoaded) return;
    FLoaded = true;
    std::copy(std::begin(InitialGradientStart), std::end(InitialGradientStart), BrixGradientStart);
    std::copy(std::begin(InitialGradientEnd), std::end(InitialGradientEnd), BrixGradientEnd);
    // Entries 2 to 4 start at cl3, which SetupColorScheme may have turned into clWindow on
    // low-colour screens.
    BrixGradientStart[2] = BrixGradientStart[3] = BrixGradientStart[4] = cl3;
    const char* backgrounds[3] = {"ImageListe", "ImageDate", "ImageService"};
    for (const char* name : backgrounds) {
        auto* original = dynamic_cast<TImage*>(FindComponent(QLatin1String(name)));
        auto* copy = dynamic_cast<TImage*>(FindComponent(String("X") + QLatin1String(name)));
        // The copies are taken before the providers load, because ChangeFaceBmp may overwrite the
        // face bitmaps and "?" restores from these untouched twins.
        if (original && copy) copy->Picture()->Assign(original->Picture());
    }
    FBtnProvider->Load();
    FGlifeProvider->Load();
    FDlgProvider->Load();
    FFacesProvider->Load();
    FAnimatedProvider->Load();
}

TBitmap* TBrixImageSource::PictureBitmap(const String& Name) const {
    auto* image = dynamic_cast<TImage*>(FindComponent(Name));
    // A picture with no graphic answers nil without asking it for a bitmap.
    if (!image || !image->Picture()->Graphic()) return nullptr;
    return NonEmpty(image->Picture()->Bitmap());
}

void TBrixImageSource::ChangeFaceBmp(int Index, const String& FileName) {
    // An index outside 0 to 27, or an empty slot, changes nothing.
    if (Index < 0 || Index >= FacesImageCount) return;
    TBitmap* face = FFacesProvider->FFacesImages[Index];
    if (!face) return;
    if (FileName == "?") {
        // Only faces 8, 9 and 20 have untouched copies, so "?" on any other face does nothing.
        const char* copy = Index == FaceImageListe     ? "XImageListe"
                           : Index == FaceImageDate    ? "XImageDate"
                           : Index == FaceImageService ? "XImageService"
                                                       : nullptr;
        if (!copy) return;
        if (TBitmap* original = PictureBitmap(QLatin1String(copy))) face->Assign(original);
        return;
    }
    if (!FileExists(FileName)) return;
    // Read into a bitmap of its own first, so that a file that is no picture leaves the face as it was.
    TBitmap picture;
    picture.LoadFromFile(FileName);
    if (picture.Empty()) throw EInvalidGraphic(QString("Bitmap image is not valid (%1)").arg(FileName));
    // Assign copies into the existing face bitmap, so pointers already handed out by FacesGetImage
    // keep working.
    face->Assign(&picture);
}

void TBrixImageSource::RecolorFaces() {
    // The lookup face's grey follows the button face colour.
    TBitmap* escape = PictureBitmap("EscapeImg");
    // Needs both pictures, and the escape picture at least 3 x 3 so that pixel (2, 2) lies inside
    // it.
    if (TBitmap* lookup = PictureBitmap("LookupFace");
        lookup && escape && escape->Width() > 2 && escape->Height() > 2)
        RepColor(lookup, escape->Canvas()->Pixels(2, 2), 0xD6D6D6);
    RecolorTabFace(PictureBitmap("TabCtrlFace"), clGreen);
}

void RecolorTabFace(TBitmap* Face, TColor Middle) {
    if (!Face) return;
    const TColor white = clWhite;
    const TColor middle = ColorToRGB(Middle);
    // Per channel dark = 2 x middle - 255, clamped. A channel of 200 gives 145, and one of 100
    // gives 0 (from -55).
    const TColor dark = RGB(Clamp255(2.0 * GetRValue(middle) - 255), Clamp255(2.0 * GetGValue(middle) - 255),
                            Clamp255(2.0 * GetBValue(middle) - 255));
    struct TShade {
        int X;
        TColor From;
        TColor To;
        double Part;
    };
    // Each entry names a column on row 15 and the colour its pixel should become. For example,
    // column 2 becomes halfway between white and Middle.
    const TShade shades[] = {{1, white, middle, 0.25}, {2, white, middle, 0.5},  {3, white, middle, 0.75},
                             {67, middle, dark, 0.1},  {71, middle, dark, 0.25}, {68, middle, dark, 0.5},
                             {69, middle, dark, 1.0}};
    constexpr int y = 15;
    // Pixels are read in table order, so each read sees the picture as earlier replacements left
    // it. A column or row outside the face is skipped.
    for (const TShade& s : shades)
        if (s.X < Face->Width() && y < Face->Height())
            RepColor(Face, Face->Canvas()->Pixels(s.X, y), Blend(s.From, s.To, s.Part));
}

// --- start and end ---------------------------------------------------------------------------------------

void InitImageSource() {
    // A second call while a source exists does nothing.
    if (ImageSource) return;
    ImageSource = CreateForm<TBrixImageSource>(nullptr);
    SetupColorScheme(ScreenBitsPerPixel());
}

void DoneImageSource() {
    TBrixImageSource* source = ImageSource;
    // The global is cleared before Free, so a getter called during teardown answers nil rather
    // than reaching a half-freed form.
    ImageSource = nullptr;
    if (source) source->Free();
}

void SetupColorScheme(int BitsPerPixel) {
    // More than 8 bits per pixel counts as high colour, so 16, 24 and 32 do and 8 does not.
    HighColor = BitsPerPixel > 8;
    if (HighColor) {
        BrixAccentColor = RGB(88, 128, 152);
        Application->SetHintColor(RGB(217, 226, 230));
        return;
    }
    BrixAccentColor = 0x800000;
    Application->SetHintColor(0x00FFFF);
    // The low-colour branch maps the framework's colour names onto system colours before
    // RegisterBrixColorIdents runs.
    clMenuTracking = clBtnShadow;
    clTitleBarEnd = clBtnShadow;
    cl1 = clBtnFace;
    cl2 = clBtnFace;
    clPaper = clWindow;
    cl3 = clWindow;
    clGrid = clBackground;
    RegisterBrixColorIdents();
}

// --- painting routines -----------------------------------------------------------------------------------

void DrawDisabledText(TCanvas* Canvas, const TRect& R, const String& Text, TColor Color, unsigned Flags) {
    if (!Canvas) return;
    const TColor saved = Canvas->Font()->Color();
    Canvas->Font()->SetColor(Color);
    // DrawText takes a modifiable rectangle, so a copy keeps R unchanged for the caller.
    TRect r = R;
    Canvas->DrawText(Text, r, Flags | DT_HIDEPREFIX);
    Canvas->Font()->SetColor(saved);
}

void PaintLabelText(TCanvas* Canvas, const String& Text, const TRect& R, unsigned Flags, TColor AccelColor,
                    bool /*Reserved*/) {
    if (!Canvas) return;
    const int amp = Text.indexOf('&');
    if (amp < 0) {
        TRect r = R;
        Canvas->DrawText(Text, r, Flags);
        return;
    }
    TRect box = R;
    // Measures the whole caption first, 2 pixels wider. With R from 0 to 100 and a 40-pixel text,
    // centring puts the box at 29 to 71.
    Canvas->DrawText(Text, box, Flags | DT_CALCRECT);
    const int width = box.Width() + 2;
    if (Flags & DT_CENTER) {
        box.Left = R.Left + (R.Width() - width) / 2;
        // The alignment flag is dropped because each of the three pieces is then drawn
        // left-aligned from box.Left.
        Flags &= ~DT_CENTER;
    } else if (Flags & DT_RIGHT) {
        box.Left = R.Right - width;
        Flags &= ~DT_RIGHT;
    }
    box.Right = box.Left + width;
    box.Top = R.Top;
    box.Bottom = R.Bottom;

    const String before = Text.left(amp);
    const String accel = Text.mid(amp + 1, 1);
    const String rest = Text.mid(amp + 2);
    TRect r = box;
    Canvas->DrawText(before, r, Flags);
    box.Left += Canvas->TextWidth(before);
    const TColor saved = Canvas->Font()->Color();
    Canvas->Font()->SetColor(AccelColor);
    r = box;
    // The accelerator itself may be an "&" ("&&"): drawn as it is.
    Canvas->DrawText(accel, r, Flags | DT_NOPREFIX);
    box.Left += Canvas->TextWidth(accel);
    Canvas->Font()->SetColor(saved);
    // The tail is clipped to R, so a caption wider than R does not spill past its right edge.
    box.Right = std::min(box.Right, R.Right);
    r = box;
    Canvas->DrawText(rest, r, Flags);
}

void RepColor(TBitmap* Picture, TColor OldColor, TColor NewColor) {
    if (!Picture || Picture->Empty()) return;
    Picture->ReplaceColor(OldColor, NewColor);
}

void AdjustPictureTransparency(TBitmap* Picture, TColor Color) {
    if (!Picture || Picture->Empty()) return;
    const int w = Picture->Width(), h = Picture->Height();
    // The result is built in a separate bitmap of the same size and then assigned back over
    // Picture.
    TBitmap result(w, h);
    TCanvas* c = result.Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color);
    // BrushCopy fills with the brush and lays the picture over it without its key colour.
    c->BrushCopy(Rect(0, 0, w, h), Picture, Rect(0, 0, w, h), Picture->Canvas()->Pixels(0, 0));
    Picture->Assign(&result);
}

namespace {
// Runs during static initialisation and registers the form class under the name
// "TBrixImageSource".
const bool registered = [] {
    RegisterClassInfo<TBrixImageSource, TForm>("TBrixImageSource");
    return true;
}();
} // namespace
