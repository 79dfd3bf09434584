#pragma once
// The image source: every framework picture is a named component of one hidden form, ImageSource, and
// painting code reaches it through five image providers by family and index:
//
//   TBitmap* glyph = TBrixCustomImageProvider::BtnGetImage(mkOK);     // button glyphs, by button kind
//   TBitmap* error = TBrixCustomImageProvider::DlgGetImage(1);        // dialog pictures, by dialog type
//   TBitmap* face = TBrixCustomImageProvider::FacesGetImage(1);       // faces, tiles, backgrounds
//   TBitmap* check = TBrixCustomImageProvider::GlifeGetImage(4);      // small glyphs
//   TCustomImageList* hand = TBrixCustomImageProvider::AnimatedGetImage(0);
//
// The name tables (slot index -> picture) are in framework/ImagePictureNames.h. A getter answers nil
// for an empty slot, for an index past its table and before InitImageSource; callers draw nothing then.
// The bitmaps belong to the image source: use them, never free or keep them past DoneImageSource.
//
// Start and end: the program calls InitImageSource() once the application is initialised (the GUI
// exists) and DoneImageSource() before DoneApplication(). InitImageSource also sets the colour scheme
// (SetupColorScheme) for the screen's colour depth. Tests do the same around each case, with
// SetProgramFolderForTests pointing at the folder whose "Design.ini" they want read.
//
// "Design.ini" in the program folder, section "BRX_IMAGE", is read when the image source is made:
//   BMP_DATE, BMP_LISTE    a picture file in the "Fundal" folder beside the program that replaces the
//                          data / list background (faces 9 / 8); "?" or absent keeps the built-in one.
//                          A name with a folder part ("/", "\", "..") or a file that is not a readable
//                          picture is skipped.
//   COLOR_DATE_START, COLOR_DATE_END, COLOR_LISTE_START, COLOR_LISTE_END
//                          the title gradients of the date and list modules (entries 0 and 1 of
//                          BrixGradientStart/BrixGradientEnd), decimal or "$" hexadecimal; a value that
//                          is not a number is skipped.
#include "framework/ImagePictureNames.h"
#include "platform/gui/Forms.h"

class TBitmap;
class TCanvas;
class TCustomImageList;
class TImage;
class TBrixImageSource;

constexpr int BtnImageCount = 98;
constexpr int GlifeImageCount = 28;
constexpr int DlgImageCount = 5;
constexpr int FacesImageCount = 28;
constexpr int AnimatedImageCount = 2;

// Faces with a role of their own for the image source (FacesGetImage indexes).
constexpr int FaceButtonFace = 1;
constexpr int FaceImageListe = 8;
constexpr int FaceImageDate = 9;
constexpr int FaceTabCtrlFace = 10;
constexpr int FaceMenuTabCtrlFace = 11;
constexpr int FaceMenuTabCtrlFaceL = 12;
constexpr int FaceImageService = 20;

// One family of pictures. Each provider holds the five slot tables (all nil when made) and fills the
// one of its own family in Load; the slots point at the image source's bitmaps and own nothing.
class TBrixCustomImageProvider {
public:
    explicit TBrixCustomImageProvider(TBrixImageSource* ImageSource) : FImageSource(ImageSource) {}
    TBrixCustomImageProvider(const TBrixCustomImageProvider&) = delete;
    TBrixCustomImageProvider& operator=(const TBrixCustomImageProvider&) = delete;
    virtual ~TBrixCustomImageProvider() = default;

    // Fills the family's table from the image source's components, matching names without regard to
    // case; a name without a component (or with an empty picture) leaves its slot nil.
    virtual void Load() = 0;

    // The slot at Index & 127 of the family's table of the global ImageSource; nil when the slot is
    // empty or lies past the table (98, 28, 5, 28 and 2 slots), or when there is no image source.
    static TBitmap* BtnGetImage(int Index);
    static TBitmap* GlifeGetImage(int Index);
    static TBitmap* DlgGetImage(int Index);
    static TBitmap* FacesGetImage(int Index);
    static TCustomImageList* AnimatedGetImage(int Index);

protected:
    // Fills Table[0..Count-1] from the image source's pictures named by Names.
    void LoadPictures(TBitmap** Table, const char* const* Names, int Count);

    TBrixImageSource* FImageSource;
    TBitmap* FBtnImages[BtnImageCount] = {};
    TBitmap* FGlifeImages[GlifeImageCount] = {};
    TBitmap* FDlgImages[DlgImageCount] = {};
    TBitmap* FFacesImages[FacesImageCount] = {};
    TCustomImageList* FAnimatedImages[AnimatedImageCount] = {};

    friend class TBrixImageSource;
};

class TBrixBtnImageProvider : public TBrixCustomImageProvider {
public:
    using TBrixCustomImageProvider::TBrixCustomImageProvider;
    void Load() override;
};

class TBrixGlifeImageProvider : public TBrixCustomImageProvider {
public:
    using TBrixCustomImageProvider::TBrixCustomImageProvider;
    void Load() override;
};

class TBrixDlgImageProvider : public TBrixCustomImageProvider {
public:
    using TBrixCustomImageProvider::TBrixCustomImageProvider;
    void Load() override;
};

// After the names: the large faces above 96 pixels per inch, then the "Design.ini" overrides.
class TBrixFacesImageProvider : public TBrixCustomImageProvider {
public:
    using TBrixCustomImageProvider::TBrixCustomImageProvider;
    void Load() override;

private:
    void ReadDesignOverrides();
};

// The image lists; their masked drawing is switched on.
class TBrixAnimatedImageProvider : public TBrixCustomImageProvider {
public:
    using TBrixCustomImageProvider::TBrixCustomImageProvider;
    void Load() override;
};

// The hidden form that holds the pictures (layout resources/forms/TBrixImageSource.dfm: one TImage per
// picture, named after it, plus the two image lists). Never shown.
class TBrixImageSource : public TForm {
public:
    BRX_FORM(TBrixImageSource)
    explicit TBrixImageSource(TComponent* AOwner);
    ~TBrixImageSource() override;

    // Reads the layout, then recolours the faces to the scheme on screens of more than 8 bits per pixel.
    void ReadLayout() override;
    // Once: the gradient tables, the untouched copies of the backgrounds, and every provider's Load.
    void Loaded() override;

    // Replaces face Index: "?" restores face 8, 9 or 20 from its untouched copy (other faces: nothing);
    // another FileName replaces the face's picture with that file when the file exists (a missing file
    // or an empty face slot changes nothing). A file that is not a picture raises EInvalidGraphic and
    // leaves the face as it was.
    void ChangeFaceBmp(int Index, const String& FileName);

    TBrixBtnImageProvider* BtnProvider() const { return FBtnProvider; }
    TBrixGlifeImageProvider* GlifeProvider() const { return FGlifeProvider; }
    TBrixDlgImageProvider* DlgProvider() const { return FDlgProvider; }
    TBrixFacesImageProvider* FacesProvider() const { return FFacesProvider; }
    TBrixAnimatedImageProvider* AnimatedProvider() const { return FAnimatedProvider; }

    // The picture of the component named Name (without regard to case), or nil when there is no such
    // picture component or its picture is empty.
    TBitmap* PictureBitmap(const String& Name) const;

private:
    void RecolorFaces();

    TBrixBtnImageProvider* FBtnProvider;
    TBrixGlifeImageProvider* FGlifeProvider;
    TBrixDlgImageProvider* FDlgProvider;
    TBrixFacesImageProvider* FFacesProvider;
    TBrixAnimatedImageProvider* FAnimatedProvider;
    bool FLoaded = false;
};

// The global image source (nil outside InitImageSource .. DoneImageSource).
extern TBrixImageSource* ImageSource;
// Makes ImageSource (once; again after DoneImageSource) and sets the colour scheme for the screen.
void InitImageSource();
// Frees ImageSource; the getters answer nil afterwards.
void DoneImageSource();

// True when the screen shows more than 8 bits per pixel (decided by SetupColorScheme).
extern bool HighColor;
// The framework's accent colour: RGB(88, 128, 152) in high colour, $800000 otherwise.
extern TColor BrixAccentColor;
// Decides HighColor for a screen of BitsPerPixel and sets the accent and the application's hint colour;
// on a screen of 8 bits or fewer the framework's first colour names take system colours (clMenuTracking
// and clTitleBarEnd clBtnShadow, cl1 and cl2 clBtnFace, clPaper and cl3 clWindow, clGrid clBackground).
void SetupColorScheme(int BitsPerPixel);

// Start and end colours of the main window's title gradient, by module kind (entry 0 the date modules,
// 1 the list modules; these two come from "Design.ini"). Set when the image source is made.
constexpr int BrixGradientCount = 6;
extern TColor BrixGradientStart[BrixGradientCount];
extern TColor BrixGradientEnd[BrixGradientCount];

// --- painting routines ----------------------------------------------------------------------------------
// Draws Text in R with Flags plus DT_HIDEPREFIX, in Color (the canvas font's colour is put back after).
void DrawDisabledText(TCanvas* Canvas, const TRect& R, const String& Text, TColor Color, unsigned Flags);
// Draws a caption whose first "&" marks its accelerator: the character after it in AccelColor, the rest in
// the canvas font's colour; the "&" is not drawn and nothing is underlined. DT_CENTER and DT_RIGHT place
// the whole caption; a text without "&" is drawn once with Flags. Reserved is not used.
void PaintLabelText(TCanvas* Canvas, const String& Text, const TRect& R, unsigned Flags, TColor AccelColor,
                    bool Reserved = false);
// Every pixel of OldColor in Picture becomes NewColor (nil or empty pictures: nothing).
void RepColor(TBitmap* Picture, TColor OldColor, TColor NewColor);
// The tab face's shades made to run from white through Middle to the dark end 2 x Middle - white; each
// shade is read just before it is replaced.
void RecolorTabFace(TBitmap* Face, TColor Middle);
// Redraws Picture over Color, its own top-left pixel's colour being transparent, so that Color takes the
// place of its background (nil or empty pictures: nothing).
void AdjustPictureTransparency(TBitmap* Picture, TColor Color);
