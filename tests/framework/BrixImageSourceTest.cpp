// The image source: the providers' tables and their bounds, the "Design.ini" overrides (and the ones it
// must skip), the large faces, the recolouring at creation and the painting routines, probed in pixels.
#include "framework/BrixColors.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/os/Folders.h"
#include "platform/os/StringList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

// Each test gets its own folder, named by process id and a running serial, so no Design.ini or
// Fundal picture carries over. The program folder points there, so the image source reads its
// overrides from it.
class ImageSourceTest : public ::testing::Test {
protected:
    String Folder;

    void SetUp() override {
        // The serial rises with every SetUp, which keeps folder names apart within one process.
        static int serial = 0;
        Folder =
            TempFolder() + "/brx_images_" + IntToStr(static_cast<int>(::getpid())) + "_" + IntToStr(++serial);
        // Background pictures named in Design.ini are looked up in this Fundal subfolder.
        ASSERT_TRUE(ForceDirectories(Folder + "/Fundal"));
        SetProgramFolderForTests(Folder);
    }
    void TearDown() override {
        // The image source is freed first so the global ImageSource is nil for the next test,
        // before the folder it read is deleted.
        DoneImageSource();
        SetProgramFolderForTests("");
        std::filesystem::remove_all(Folder.toStdString());
    }

    void WriteDesign(const String& Lines) {
        TStringList l;
        // Every override sits under the [BRX_IMAGE] section. Lines holds newline-separated
        // key=value pairs.
        l.SetText("[BRX_IMAGE]\n" + Lines);
        l.SaveToFile(Folder + "/Design.ini");
    }
    // A W x H picture of one colour saved as PNG.
    static void WritePicture(const String& FileName, int W, int H, TColor Color) {
        TBitmap b(W, H);
        b.Canvas()->Brush()->SetColor(Color);
        b.Canvas()->FillRect(Rect(0, 0, W, H));
        b.SaveToFile(FileName);
    }
    static void WriteBytes(const String& FileName, const std::string& Bytes) {
        // Writes raw bytes in binary mode, for files that must not be valid pictures.
        std::ofstream out(FileName.toStdString(), std::ios::binary);
        out << Bytes;
    }
};

// Loads a built-in picture by resource name, to serve as the reference for pixel comparisons.
std::unique_ptr<TBitmap> Resource(const char* Name) {
    auto b = std::make_unique<TBitmap>();
    b->LoadFromResourceName(QLatin1String(Name));
    return b;
}

bool SamePixels(TBitmap* A, TBitmap* B) {
    // Answers false for a missing bitmap or a size mismatch before comparing any pixels.
    if (!A || !B || A->Width() != B->Width() || A->Height() != B->Height()) return false;
    for (int y = 0; y < A->Height(); ++y)
        for (int x = 0; x < A->Width(); ++x)
            if (A->Canvas()->Pixels(x, y) != B->Canvas()->Pixels(x, y)) return false;
    return true;
}

using TB = TBrixCustomImageProvider;

} // namespace

// --- tables and bounds -----------------------------------------------------------------------------------

TEST_F(ImageSourceTest, EverySlotHoldsThePictureOfItsNameAndSharedNamesShareOneBitmap) {
    InitImageSource();
    ASSERT_NE(ImageSource, nullptr);
    // Pairs a provider's getter with its name table, so each slot can be matched to the picture of
    // the same name.
    struct Family {
        TBitmap* (*Get)(int);
        const char* const* Names;
        int Count;
    };
    const Family families[] = {{TB::BtnGetImage, BtnImageNames, BtnImageCount},
                               {TB::GlifeGetImage, GlifeImageNames, GlifeImageCount},
                               {TB::DlgGetImage, DlgImageNames, DlgImageCount},
                               {TB::FacesGetImage, FacesImageNames, FacesImageCount}};
    for (const Family& f : families)
        for (int i = 0; i < f.Count; ++i) {
            SCOPED_TRACE(f.Names[i]);
            TBitmap* slot = f.Get(i);
            ASSERT_NE(slot, nullptr);
            // The slot must be the very bitmap the image source holds under that name, not a copy.
            EXPECT_EQ(slot, ImageSource->PictureBitmap(QLatin1String(f.Names[i])));
        }
    // Some indices share one bitmap, so a change to one slot shows through all of them.
    EXPECT_EQ(TB::BtnGetImage(9), TB::BtnGetImage(13));
    EXPECT_EQ(TB::BtnGetImage(9), TB::BtnGetImage(60));
    EXPECT_EQ(TB::BtnGetImage(14), TB::BtnGetImage(61)); // "Nu" and "NU"
    EXPECT_TRUE(SamePixels(TB::DlgGetImage(1), Resource("Error").get()));

    // Each animated list must carry its table name and a mask.
    for (int i = 0; i < AnimatedImageCount; ++i) {
        TCustomImageList* list = TB::AnimatedGetImage(i);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Name(), QLatin1String(AnimatedImageNames[i]));
        EXPECT_TRUE(list->Masked());
    }
    EXPECT_EQ(TB::AnimatedGetImage(0)->Count(), 6);
    EXPECT_EQ(TB::AnimatedGetImage(1)->Count(), 8);
}

TEST_F(ImageSourceTest, IndexesAreMaskedTo127AndAnIndexPastItsTableAnswersNil) {
    InitImageSource();
    // Only the low 7 bits of an index count, so 128 reaches slot 0.
    EXPECT_EQ(TB::BtnGetImage(128), TB::BtnGetImage(0));
    EXPECT_NE(TB::BtnGetImage(0), nullptr);
    struct Case {
        TBitmap* (*Get)(int);
        int Index;
        bool Present;
    };
    // Masking is applied before the table bound. For example, -1 becomes 127, 128 + 97 becomes 97,
    // 156 becomes 28, 133 becomes 5 and -100 becomes 28. Whether a slot is present then depends
    // only on the masked index against each table's last present slot: 97, 27, 4 and 27.
    const Case cases[] = {
        {TB::BtnGetImage, 97, true},     {TB::BtnGetImage, 98, false},   {TB::BtnGetImage, 100, false},
        {TB::BtnGetImage, 127, false},   {TB::BtnGetImage, -1, false},   {TB::BtnGetImage, 128 + 97, true},
        {TB::GlifeGetImage, 27, true},   {TB::GlifeGetImage, 28, false}, {TB::GlifeGetImage, 100, false},
        {TB::GlifeGetImage, 156, false}, {TB::DlgGetImage, 4, true},     {TB::DlgGetImage, 5, false},
        {TB::DlgGetImage, 127, false},   {TB::DlgGetImage, 133, false},  {TB::FacesGetImage, 27, true},
        {TB::FacesGetImage, 28, false},  {TB::FacesGetImage, 99, false}, {TB::FacesGetImage, -100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Get(c.Index) != nullptr, c.Present) << c.Index;
    EXPECT_NE(TB::AnimatedGetImage(1), nullptr);
    // 129 masks to 1. Index 2 is already past the animated table.
    EXPECT_EQ(TB::AnimatedGetImage(129), TB::AnimatedGetImage(1));
    EXPECT_EQ(TB::AnimatedGetImage(2), nullptr);
    EXPECT_EQ(TB::AnimatedGetImage(127), nullptr);
}

TEST_F(ImageSourceTest, WithoutAnImageSourceEveryGetterAnswersNil) {
    InitImageSource();
    // Once the source is freed, every getter must answer nil rather than reach the freed object.
    DoneImageSource();
    EXPECT_EQ(ImageSource, nullptr);
    EXPECT_EQ(TB::BtnGetImage(0), nullptr);
    EXPECT_EQ(TB::GlifeGetImage(0), nullptr);
    EXPECT_EQ(TB::DlgGetImage(1), nullptr);
    EXPECT_EQ(TB::FacesGetImage(1), nullptr);
    EXPECT_EQ(TB::AnimatedGetImage(0), nullptr);
}

// --- creation --------------------------------------------------------------------------------------------

TEST_F(ImageSourceTest, GradientsStartAtTheirInitialValuesWithoutDesignIni) {
    // A stale value shows that InitImageSource resets the gradients even when no Design.ini
    // exists.
    BrixGradientStart[0] = 1; // whatever an earlier image source left
    InitImageSource();
    // Start and end colours of each gradient, by index, when nothing overrides them.
    const TColor start[] = {0x8D7747, 0x5B5B5B, cl3, cl3, cl3, 0xC0C0C0};
    const TColor end[] = {0x9AD8AE, 0x84CFE6, 0x008000, 0x5C8B67, 0x5C8B67, 0xC0C0C0};
    for (int i = 0; i < BrixGradientCount; ++i) {
        EXPECT_EQ(BrixGradientStart[i], start[i]) << i;
        EXPECT_EQ(BrixGradientEnd[i], end[i]) << i;
    }
    EXPECT_TRUE(SamePixels(TB::FacesGetImage(FaceImageDate), Resource("ImageDate").get()));
}

TEST_F(ImageSourceTest, FacesAreRecolouredToTheSchemeOnAHighColourScreen) {
    InitImageSource();
    // Recolouring is only checked on a high-colour screen.
    ASSERT_TRUE(HighColor);
    auto lookup = Resource("LookupFace");
    // The grey to be replaced is taken from a built-in picture, so the test does not hard-code it.
    TColor grey = Resource("EscapeImg")->Canvas()->Pixels(2, 2);
    TBitmap* face = TB::FacesGetImage(3);
    ASSERT_NE(face, nullptr);
    int changed = 0;
    for (int y = 0; y < lookup->Height(); ++y)
        for (int x = 0; x < lookup->Width(); ++x) {
            TColor was = lookup->Canvas()->Pixels(x, y);
            if (was == grey) ++changed;
            // Every lookup pixel of that grey must become 0xD6D6D6 in face 3, and every other
            // pixel must stay as it was.
            EXPECT_EQ(face->Canvas()->Pixels(x, y), was == grey ? TColor(0xD6D6D6) : was) << x << "," << y;
        }
    // Guards against a vacuous pass in which the grey never occurs.
    EXPECT_GT(changed, 0);

    // White through green ($008000) to its dark end RGB(0, 1, 0).
    TBitmap* tab = TB::FacesGetImage(FaceTabCtrlFace);
    struct Shade {
        int X;
        TColor Color;
    };
    // Listed by shade rather than by column: columns 67, 71, 68 and 69 darken in that order, green
    // 115, 96, 65 and 1.
    const Shade shades[] = {{1, RGB(191, 223, 191)}, {2, RGB(128, 192, 128)}, {3, RGB(64, 160, 64)},
                            {67, RGB(0, 115, 0)},    {71, RGB(0, 96, 0)},     {68, RGB(0, 65, 0)},
                            {69, RGB(0, 1, 0)}};
    for (const Shade& s : shades)
        EXPECT_EQ(tab->Canvas()->Pixels(s.X, 15), s.Color) << s.X;
    // The 120 ppi face is not the one recoloured.
    EXPECT_TRUE(SamePixels(ImageSource->PictureBitmap("TabCtrlFace120"), Resource("TabCtrlFace120").get()));
}

TEST_F(ImageSourceTest, Above96PixelsPerInchTheLargeFacesAreUsed) {
    InitImageSource();
    ImageSource->SetPixelsPerInch(96);
    // The provider must be reloaded after SetPixelsPerInch, because the getters keep answering the
    // faces loaded before it.
    ImageSource->FacesProvider()->Load();
    EXPECT_EQ(TB::FacesGetImage(1), ImageSource->PictureBitmap("ButtonFace"));
    ImageSource->SetPixelsPerInch(120);
    ImageSource->FacesProvider()->Load();
    // At 120 pixels per inch only these four face slots switch to their large variants. Slot 2
    // keeps SpeedFace.
    const std::pair<int, const char*> large[] = {{1, "ButtonFace120"},
                                                 {10, "TabCtrlFace120"},
                                                 {11, "MenuTabCtrlFace120"},
                                                 {12, "MenuTabCtrlFace120L"}};
    for (auto& [index, name] : large) {
        EXPECT_EQ(TB::FacesGetImage(index), ImageSource->PictureBitmap(name)) << name;
        EXPECT_NE(TB::FacesGetImage(index), nullptr);
    }
    EXPECT_EQ(TB::FacesGetImage(1)->Height(), 30);
    EXPECT_EQ(TB::FacesGetImage(2), ImageSource->PictureBitmap("SpeedFace"));
}

// --- "Design.ini" ----------------------------------------------------------------------------------------

TEST_F(ImageSourceTest, BackgroundsFromTheFundalFolderReplaceTheFacesAndQuestionMarkRestoresThem) {
    // BMP_ names are resolved inside Fundal. A colour may be written in hex with "$" or in
    // decimal.
    WritePicture(Folder + "/Fundal/Date.png", 10, 12, clRed);
    WritePicture(Folder + "/Fundal/Liste.bmp", 7, 5, clBlue);
    WriteDesign("BMP_DATE=Date.png\nBMP_LISTE=Liste.bmp\nCOLOR_DATE_START=$123456\nCOLOR_LISTE_END=255\n");
    InitImageSource();
    TBitmap* date = TB::FacesGetImage(FaceImageDate);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->Width(), 10);
    EXPECT_EQ(date->Height(), 12);
    EXPECT_EQ(date->Canvas()->Pixels(5, 5), clRed);
    EXPECT_EQ(TB::FacesGetImage(FaceImageListe)->Canvas()->Pixels(3, 3), clBlue);
    // Gradient 0 takes the DATE colours and gradient 1 the LISTE ones. A key left out keeps its
    // initial value, as End[0] shows.
    EXPECT_EQ(BrixGradientStart[0], 0x123456);
    EXPECT_EQ(BrixGradientEnd[1], 255);
    EXPECT_EQ(BrixGradientEnd[0], 0x9AD8AE);

    // "?" loads the built-in picture back into the existing slot, so pointers held elsewhere stay
    // valid.
    ImageSource->ChangeFaceBmp(FaceImageDate, "?");
    EXPECT_EQ(TB::FacesGetImage(FaceImageDate), date); // same slot, built-in picture back
    EXPECT_TRUE(SamePixels(date, Resource("ImageDate").get()));
    ImageSource->ChangeFaceBmp(FaceImageListe, "?");
    EXPECT_TRUE(SamePixels(TB::FacesGetImage(FaceImageListe), Resource("ImageListe").get()));

    // A file that does not exist changes nothing; "?" leaves faces without a copy alone.
    ImageSource->ChangeFaceBmp(FaceImageDate, Folder + "/Fundal/Missing.png");
    EXPECT_TRUE(SamePixels(date, Resource("ImageDate").get()));
    // ChangeFaceBmp also takes a full path, and a face with no Design.ini entry can still be
    // replaced. The 10-pixel width proves the load.
    ImageSource->ChangeFaceBmp(FaceImageService, Folder + "/Fundal/Date.png");
    EXPECT_EQ(TB::FacesGetImage(FaceImageService)->Width(), 10);
    ImageSource->ChangeFaceBmp(FaceImageService, "?");
    EXPECT_TRUE(SamePixels(TB::FacesGetImage(FaceImageService), Resource("ImageService").get()));
    ImageSource->ChangeFaceBmp(1, "?");
    EXPECT_TRUE(SamePixels(TB::FacesGetImage(1), Resource("ButtonFace").get()));
    ImageSource->ChangeFaceBmp(FacesImageCount, Folder + "/Fundal/Date.png"); // past the table: nothing
}

// Each Design.ini case must let InitImageSource succeed, keeping built-in faces and initial
// gradients.
TEST_F(ImageSourceTest, OverridesThatCannotBeUsedAreSkippedAndTheProgramStillStarts) {
    WritePicture(Folder + "/Outside.png", 4, 4, clRed);
    ASSERT_TRUE(ForceDirectories(Folder + "/Fundal/sub"));
    WritePicture(Folder + "/Fundal/sub/Nested.png", 4, 4, clRed);
    WriteBytes(Folder + "/Fundal/Corrupt.png", "\x89PNG\r\n\x1a\n this is no picture");
    WriteBytes(Folder + "/Fundal/Empty.png", "");
    struct Case {
        const char* Design;
        const char* What;
    };
    // Names that leave Fundal, whether through ".." or a subfolder and with either separator, are
    // rejected like missing or unreadable files.
    const Case cases[] = {
        {"BMP_DATE=Corrupt.png\nBMP_LISTE=Corrupt.png\n", "a corrupt picture"},
        {"BMP_DATE=Empty.png\nBMP_LISTE=Empty.png\n", "an empty file"},
        {"BMP_DATE=../Outside.png\nBMP_LISTE=..\\Outside.png\n", "a name going up"},
        {"BMP_DATE=sub/Nested.png\nBMP_LISTE=sub\\Nested.png\n", "a name with a folder"},
        {"BMP_DATE=Missing.png\nBMP_LISTE=Missing.png\n", "a missing file"},
        {"COLOR_DATE_START=red\nCOLOR_DATE_END=12abc\nCOLOR_LISTE_START=\nCOLOR_LISTE_END=$\n",
         "colours that are not numbers"},
    };
    auto dateFace = Resource("ImageDate");
    auto listeFace = Resource("ImageListe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        WriteDesign(QString::fromLatin1(c.Design));
        ASSERT_NO_THROW(InitImageSource());
        ASSERT_NE(ImageSource, nullptr);
        EXPECT_TRUE(SamePixels(TB::FacesGetImage(FaceImageDate), dateFace.get()));
        EXPECT_TRUE(SamePixels(TB::FacesGetImage(FaceImageListe), listeFace.get()));
        EXPECT_EQ(BrixGradientStart[0], 0x8D7747);
        EXPECT_EQ(BrixGradientEnd[0], 0x9AD8AE);
        EXPECT_EQ(BrixGradientStart[1], 0x5B5B5B);
        EXPECT_EQ(BrixGradientEnd[1], 0x84CFE6);
        // Freed after each case so the next InitImageSource builds a fresh source from the new
        // Design.ini.
        DoneImageSource();
    }
    // A readable value next to a bad one still counts.
    WriteDesign("COLOR_DATE_START=red\nCOLOR_DATE_END=$00FF00\n");
    InitImageSource();
    EXPECT_EQ(BrixGradientStart[0], 0x8D7747);
    EXPECT_EQ(BrixGradientEnd[0], 0x00FF00);
}

TEST_F(ImageSourceTest, ACorruptPictureGivenToChangeFaceBmpRaisesAndLeavesTheFace) {
    WriteBytes(Folder + "/Corrupt.png", "no picture at all");
    InitImageSource();
    TBitmap* date = TB::FacesGetImage(FaceImageDate);
    // Called directly, an unreadable picture raises EInvalidGraphic instead of being skipped. The
    // slot pointer and its pixels stay untouched.
    EXPECT_THROW(ImageSource->ChangeFaceBmp(FaceImageDate, Folder + "/Corrupt.png"), EInvalidGraphic);
    EXPECT_EQ(TB::FacesGetImage(FaceImageDate), date);
    EXPECT_TRUE(SamePixels(date, Resource("ImageDate").get()));
}

// --- colour scheme ---------------------------------------------------------------------------------------

TEST(ImageSourceColorScheme, ALowColourScreenTakesSystemColoursAndAHighColourOneTheAccent) {
    TBrixColorEntry saved[BrixColorCount];
    // SetupColorScheme changes the global scheme other tests rely on. The table is saved here and
    // restored, with its names registered again, at the end.
    std::copy(std::begin(BrixColors), std::end(BrixColors), saved);
    // 8 bits per pixel counts as a low-colour screen, so scheme colours fall back to system
    // colours.
    SetupColorScheme(8);
    EXPECT_FALSE(HighColor);
    EXPECT_EQ(BrixAccentColor, 0x800000);
    EXPECT_EQ(Application->HintColor(), 0x00FFFF);
    EXPECT_EQ(clMenuTracking, clBtnShadow);
    EXPECT_EQ(clTitleBarEnd, clBtnShadow);
    EXPECT_EQ(cl1, clBtnFace);
    EXPECT_EQ(cl2, clBtnFace);
    EXPECT_EQ(clPaper, clWindow);
    EXPECT_EQ(cl3, clWindow);
    EXPECT_EQ(clGrid, clBackground);
    EXPECT_EQ(clEdit, 0xEFEFEF);
    EXPECT_EQ(ColorByName("cl3"), clWindow); // names read the new values
    // 24 bits per pixel switches to the high-colour accent and hint colours.
    SetupColorScheme(24);
    EXPECT_TRUE(HighColor);
    EXPECT_EQ(BrixAccentColor, RGB(88, 128, 152));
    EXPECT_EQ(Application->HintColor(), RGB(217, 226, 230));
    std::copy(std::begin(saved), std::end(saved), BrixColors);
    RegisterBrixColorIdents();
}

// --- painting routines -----------------------------------------------------------------------------------

namespace {

// Left starts huge and Right at -1, so the first matching pixel sets both. With Count 0 they keep
// those values.
struct TInk {
    int Count = 0;
    int Left = 1 << 30;
    int Right = -1;
};

// Text may be drawn with smoothed edges: ink is told by its hue, not by one exact colour.
bool Reddish(TColor C) {
    // Red must exceed green and blue by more than 60, which also accepts the blended edge pixels
    // of red letters.
    return GetRValue(C) > GetGValue(C) + 60 && GetRValue(C) > GetBValue(C) + 60;
}
bool Greyish(TColor C) {
    // White is excluded, so the background never counts as ink. Black and the grey edges of black
    // text both count.
    return C != clWhite && std::abs(GetRValue(C) - GetGValue(C)) < 24 &&
           std::abs(GetGValue(C) - GetBValue(C)) < 24;
}
bool Dark(TColor C) {
    // Only the darker greys, below 112 in red, as black text would leave.
    return Greyish(C) && GetRValue(C) < 112;
}

// The pixels that Is picks, and the columns they span.
template <typename P> TInk InkOf(TBitmap& B, P Is) {
    TInk ink;
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x)
            if (Is(B.Canvas()->Pixels(x, y))) {
                ++ink.Count;
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
            }
    return ink;
}

std::unique_ptr<TBitmap> TextCanvas(int W, int H) {
    auto b = std::make_unique<TBitmap>(W, H);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, W, H));
    // A clear brush keeps text from painting its own background, so only glyph pixels differ from
    // white.
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetName("Arial");
    c->Font()->SetSize(10);
    c->Font()->SetColor(clBlack);
    return b;
}

} // namespace

TEST(PaintLabelText, TheAcceleratorIsDrawnInItsColourAndTheAmpersandNowhere) {
    const unsigned flags = DT_SINGLELINE | DT_VCENTER;
    struct Case {
        const char* Text;
        const char* Before;
        const char* Accel;
        unsigned Align;
    };
    const Case cases[] = {{"&File", "", "F", 0},
                          {"Sa&ve as", "Sa", "v", 0},
                          {"Sa&ve as", "Sa", "v", DT_CENTER},
                          {"Sa&ve as", "Sa", "v", DT_RIGHT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " align " + std::to_string(c.Align));
        auto b = TextCanvas(200, 24);
        TCanvas* cv = b->Canvas();
        const String text = QLatin1String(c.Text);
        String plain = text;
        plain.remove('&');
        // Expected span of the text without the "&", widened by 2 pixels. The rectangle runs from
        // 10 to 190, 180 wide, so centred text with full = 40 would start at 10 + 70 = 80.
        const int full = cv->TextWidth(plain) + 2;
        const int left = c.Align == DT_CENTER ? 10 + (180 - full) / 2 : c.Align == DT_RIGHT ? 190 - full : 10;
        // The accelerator letter starts after the text before it and is as wide as the letter
        // itself.
        const int accelLeft = left + cv->TextWidth(QLatin1String(c.Before));
        const int accelRight = accelLeft + cv->TextWidth(QLatin1String(c.Accel));
        PaintLabelText(cv, text, Rect(10, 0, 190, 24), flags | c.Align, clRed);

        TInk red = InkOf(*b, Reddish);
        TInk black = InkOf(*b, Greyish);
        EXPECT_GT(red.Count, 0);
        // Red ink must stay within the accelerator's columns, and black within the whole text.
        EXPECT_GE(red.Left, accelLeft);
        EXPECT_LE(red.Right, accelRight);
        EXPECT_GT(black.Count, 0);
        EXPECT_GE(black.Left, left);
        EXPECT_LE(black.Right, left + full);
        EXPECT_EQ(cv->Font()->Color(), clBlack); // the font colour is put back
        // The red ink is the letter alone, without an underline.
        auto letter = TextCanvas(200, 24);
        letter->Canvas()->Font()->SetColor(clRed);
        TRect r = Rect(accelLeft, 0, 190, 24);
        letter->Canvas()->DrawText(QLatin1String(c.Accel), r, flags | DT_NOPREFIX);
        // Counts match only if the red letter in the label has exactly the ink of the letter drawn
        // alone, without a prefix underline.
        EXPECT_EQ(red.Count, InkOf(*letter, Reddish).Count);
    }
}

TEST(PaintLabelText, ATextWithoutAmpersandIsDrawnOnceInTheFontColour) {
    auto a = TextCanvas(120, 20);
    auto b = TextCanvas(120, 20);
    PaintLabelText(a->Canvas(), "Plain", Rect(0, 0, 120, 20), DT_SINGLELINE | DT_CENTER, clRed);
    TRect r = Rect(0, 0, 120, 20);
    // The reference is plain DrawText. Identical pixels and no red show the text was drawn once in
    // the font colour.
    b->Canvas()->DrawText("Plain", r, DT_SINGLELINE | DT_CENTER);
    EXPECT_EQ(InkOf(*a, Reddish).Count, 0);
    EXPECT_TRUE(SamePixels(a.get(), b.get()));
}

TEST(PaintLabelText, TheRestIsCutAtTheRectangle) {
    auto b = TextCanvas(200, 20);
    // The canvas is 200 wide but the rectangle only 40, so ink stopping before column 40 proves
    // clipping.
    PaintLabelText(b->Canvas(), "&Wide caption text", Rect(0, 0, 40, 20), DT_SINGLELINE, clRed);
    TInk black = InkOf(*b, Greyish);
    EXPECT_GT(black.Count, 0);
    EXPECT_LT(black.Right, 40);
}

TEST(DrawDisabledText, DrawsInTheColourWithoutTheAmpersandAndPutsTheFontColourBack) {
    auto a = TextCanvas(120, 20);
    auto b = TextCanvas(120, 20);
    DrawDisabledText(a->Canvas(), Rect(0, 0, 120, 20), "&Save", clGray, DT_SINGLELINE);
    EXPECT_EQ(a->Canvas()->Font()->Color(), clBlack);
    // No dark ink shows nothing was drawn in the black font colour, and the font colour is back to
    // black afterwards.
    EXPECT_EQ(InkOf(*a, Dark).Count, 0);
    EXPECT_GT(InkOf(*a, Greyish).Count, 0);
    b->Canvas()->Font()->SetColor(clGray);
    TRect r = Rect(0, 0, 120, 20);
    // Drawing "Save" in gray without prefix handling is the expected result.
    b->Canvas()->DrawText("Save", r, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_TRUE(SamePixels(a.get(), b.get())); // no "&", no underline
}

TEST(RepColor, ReplacesEveryPixelOfTheOldColourAndNothingElse) {
    TBitmap b(4, 3);
    b.Canvas()->Brush()->SetColor(clRed);
    b.Canvas()->FillRect(Rect(0, 0, 4, 3));
    b.Canvas()->SetPixel(1, 1, clBlue);
    b.Canvas()->SetPixel(3, 2, clBlue);
    // Only exact matches of the old colour change. The two blue pixels stay.
    RepColor(&b, clRed, clLime);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            bool blue = (x == 1 && y == 1) || (x == 3 && y == 2);
            EXPECT_EQ(b.Canvas()->Pixels(x, y), blue ? clBlue : clLime) << x << "," << y;
        }
    TBitmap empty;
    // An empty bitmap and a null pointer are both accepted and change nothing.
    RepColor(&empty, clRed, clLime);
    RepColor(nullptr, clRed, clLime);
    EXPECT_TRUE(empty.Empty());
}

TEST(AdjustPictureTransparency, TheTopLeftColourGivesWayToTheGivenOne) {
    TBitmap b(3, 3);
    b.Canvas()->Brush()->SetColor(clFuchsia);
    b.Canvas()->FillRect(Rect(0, 0, 3, 3));
    b.Canvas()->SetPixel(1, 1, clRed);
    // The top-left colour, fuchsia, stands for transparency. Every pixel of it becomes blue, while
    // the size and the red centre stay.
    AdjustPictureTransparency(&b, clBlue);
    ASSERT_EQ(b.Width(), 3);
    ASSERT_EQ(b.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(b.Canvas()->Pixels(x, y), x == 1 && y == 1 ? clRed : clBlue) << x << "," << y;
    TBitmap empty;
    // As with RepColor, empty and null input are left alone.
    AdjustPictureTransparency(&empty, clBlue);
    AdjustPictureTransparency(nullptr, clBlue);
    EXPECT_TRUE(empty.Empty());
}
