// The compiled pictures against the picture table and the geometry that the painting code relies on.
#include "framework/ImagePictureNames.h"
#include "platform/gui/Graphics.h"
#include "common/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace {

std::unique_ptr<TBitmap> Load(const char* Name) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->LoadFromResourceName(String::fromLatin1(Name));
    return bmp;
}


int R(TColor C) {
    return C & 0xFF;
}
int G(TColor C) {
    return (C >> 8) & 0xFF;
}
int B(TColor C) {
    return (C >> 16) & 0xFF;
}

} // namespace

TEST(ImagePictures, EveryPictureIsCompiledInWithItsSizeAndTransparentColour) {
    for (const TBrixPictureInfo& info : BrixPictures) {
        SCOPED_TRACE(info.Name);
        std::unique_ptr<TBitmap> bmp;
        ASSERT_NO_THROW(bmp = Load(info.Name));
        EXPECT_EQ(bmp->Width(), info.Width);
        EXPECT_EQ(bmp->Height(), info.Height);
        if (info.Key != PictureNoKey) {
            EXPECT_EQ(Px(*bmp, 0, 0), info.Key);
            EXPECT_EQ(Px(*bmp, 0, bmp->Height() - 1), info.Key);
            EXPECT_EQ(bmp->TransparentColor(), info.Key); // the automatic colour agrees
        }
    }
}

TEST(ImagePictures, NamesAreFoundWithoutRegardToCaseAndAnUnknownOneIsNot) {
    auto lower = Load("nfirst");
    auto upper = Load("NFIRST");
    EXPECT_EQ(lower->Width(), upper->Width());
    ASSERT_NE(FindBrixPicture("NU"), nullptr);
    EXPECT_EQ(FindBrixPicture("NU"), FindBrixPicture("Nu"));
    EXPECT_EQ(FindBrixPicture("NoSuchPicture"), nullptr);
    TBitmap none;
    EXPECT_THROW(none.LoadFromResourceName("NoSuchPicture"), EResNotFound);
}

TEST(ImagePictures, ACopyTakenBeforeFirstUseDrawsThePictureAndStaysApart) {
    auto original = Load("ButtonFace");
    TBitmap copy;
    copy.Assign(original.get()); // neither has been looked at yet
    ASSERT_EQ(copy.Width(), original->Width());
    ASSERT_EQ(copy.Height(), original->Height());
    TBitmap drawn(copy.Width(), copy.Height());
    drawn.Canvas()->Draw(0, 0, &copy);
    const int w = copy.Width(), h = copy.Height();
    for (auto [x, y] :
         {std::pair{0, 0}, std::pair{w / 2, h / 2}, std::pair{w - 1, h - 1}, std::pair{w / 9 + 2, 3}})
        EXPECT_EQ(Px(drawn, x, y), Px(*original, x, y)) << x << "," << y;
    const TColor before = Px(*original, 1, 1);
    copy.Canvas()->SetPixel(1, 1, before ^ 0xFFFFFF);
    EXPECT_EQ(Px(*original, 1, 1), before);
}

TEST(ImagePictures, OneRowPerPictureAndTablesOfTheirProviderSizes) {
    std::set<std::string> seen;
    for (const TBrixPictureInfo& info : BrixPictures) {
        std::string up(info.Name);
        for (char& c : up)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(seen.insert(up).second) << info.Name;
    }
    EXPECT_EQ(std::size(BtnImageNames), 98u);
    EXPECT_EQ(std::size(GlifeImageNames), 28u);
    EXPECT_EQ(std::size(DlgImageNames), 5u);
    EXPECT_EQ(std::size(FacesImageNames), 28u);
    EXPECT_STREQ(DlgImageNames[1], "Error");
    EXPECT_STREQ(BtnImageNames[9], BtnImageNames[60]); // OK shared by mkOK and mkYesToAll
}

TEST(ImagePictures, FramesSlicesAndColumnsDivideTheWidth) {
    for (const TBrixPictureInfo& info : BrixPictures) {
        SCOPED_TRACE(info.Name);
        switch (info.Kind) {
        case pkGlyph:
        case pkImageList:
            if (info.States > 1) {
                EXPECT_EQ(info.Width, info.States * info.Height); // square frames side by side
            }
            break;
        case pkFace9:
            EXPECT_EQ(info.States, 9);
            EXPECT_EQ(info.Width % 9, 0);
            break;
        case pkTabFace:
            EXPECT_EQ(info.States, 10);
            EXPECT_EQ(info.Width % 10, 0);
            break;
        case pkFaceStrips:
            EXPECT_EQ(info.Width % info.States, 0);
            break;
        default:
            EXPECT_EQ(info.States, 1);
        }
    }
    // Button glyph frames fit left of a nice button's caption (x < 35) and in a 30-pixel button.
    for (const char* name : BtnImageNames) {
        const TBrixPictureInfo* info = FindBrixPicture(name);
        EXPECT_LE(info->Width / 3, 34) << name;
        EXPECT_LE(info->Height, 32) << name;
    }
    // The empty picture has no frame a button would reserve room for.
    EXPECT_EQ(FindBrixPicture("EmptyBitmap")->Width / 3, 0);
}

TEST(ImagePictures, NineSliceFacesHaveOpaqueMiddlesThatTile) {
    for (const char* name : {"ButtonFace", "ButtonFace120", "SpeedFace"}) {
        SCOPED_TRACE(name);
        auto face = Load(name);
        const int s = face->Width() / 9;
        const TColor key = Px(*face, 0, 0);
        for (int state = 0; state < 3; ++state) {
            const int x0 = (3 * state + 1) * s; // the middle slice of this state
            for (int y = 0; y < face->Height(); ++y) {
                const TColor first = Px(*face, x0, y);
                EXPECT_NE(first, key) << "row " << y;
                for (int x = x0 + 1; x < x0 + s; ++x)
                    ASSERT_EQ(Px(*face, x, y), first) << "column " << x << " row " << y;
            }
        }
    }
}

TEST(ImagePictures, LookupFacesHavePlainMiddlesInsideEightPixelBorders) {
    for (const char* name : {"LookupFace", "LookupFaceLight"}) {
        SCOPED_TRACE(name);
        auto face = Load(name);
        const int w = face->Width() / 6;
        for (int f = 0; f < 6; ++f) {
            const TColor middle = Px(*face, f * w + 8, 8);
            for (int y = 8; y < face->Height() - 8; ++y)
                for (int x = f * w + 8; x < (f + 1) * w - 8; ++x)
                    ASSERT_EQ(Px(*face, x, y), middle) << "frame " << f;
        }
    }
}

TEST(ImagePictures, EscapeKeyColourIsTheLookupFaceColour) {
    auto esc = Load("EscapeImg");
    auto lookup = Load("LookupFace");
    const TColor c = Px(*esc, 2, 2);
    EXPECT_NE(c, Px(*esc, 0, 0));
    bool found = false;
    for (int y = 0; y < lookup->Height() && !found; ++y)
        for (int x = 0; x < lookup->Width() && !found; ++x)
            found = Px(*lookup, x, y) == c;
    EXPECT_TRUE(found);
}

TEST(ImagePictures, TabFacesKeepDistinctShadesWhereTheyAreRecoloured) {
    // The shades for the default middle colour $D6D6D6, at the pixels the tab control reads, in its order.
    const int xs[7] = {1, 2, 3, 67, 71, 68, 69};
    const double m = 214, w = 255, d = 2 * m - w;
    const double expected[7] = {w + (m - w) / 4,
                                w + 2 * (m - w) / 4,
                                w + 3 * (m - w) / 4,
                                m + (d - m) / 10,
                                m + (d - m) / 4,
                                m + 2 * (d - m) / 4,
                                d};
    for (const char* name : {"TabCtrlFace", "TabCtrlFace120"}) {
        SCOPED_TRACE(name);
        auto face = Load(name);
        std::set<TColor> shades;
        for (int i = 0; i < 7; ++i) {
            const TColor c = Px(*face, xs[i], 15);
            shades.insert(c);
            EXPECT_EQ(R(c), G(c));
            EXPECT_EQ(G(c), B(c));
            EXPECT_NEAR(R(c), expected[i], 1.0) << "x " << xs[i];
        }
        EXPECT_EQ(shades.size(), 7u);
        const int h = face->Height();
        // The page takes the selected tab's body colour, and so does the frame fill around the pages.
        EXPECT_EQ(Px(*face, 3, h - 1), Px(*face, 20, h - 2));
        EXPECT_EQ(Px(*face, 3, h - 1), Px(*face, 3, 15));
        EXPECT_EQ(face->Width() / 10, 14); // the recoloured pixels stay in the same columns in both sizes
    }
}

TEST(ImagePictures, MenuTabFacesGiveThePageColourAtTheirBottomRow) {
    for (const char* name :
         {"MenuTabCtrlFace", "MenuTabCtrlFaceL", "MenuTabCtrlFace120", "MenuTabCtrlFace120L"}) {
        SCOPED_TRACE(name);
        auto face = Load(name);
        const int h = face->Height();
        EXPECT_NE(Px(*face, 1, h - 1), Px(*face, 0, 0));
        EXPECT_EQ(Px(*face, 1, h - 1), Px(*face, face->Width() / 10 * 2, h - 1)); // the foot is the page
    }
}

TEST(ImagePictures, TitleStripLogosAndSliceShareTheMarginColour) {
    auto slice = Load("MainTitleBarSliceE");
    for (const char* name : {"SiglaDravoliskImg", "SiglaDravolisk2Img"}) {
        auto logo = Load(name);
        EXPECT_EQ(logo->Height(), slice->Height()) << name;
        EXPECT_EQ(Px(*logo, 0, 0), Px(*slice, 0, 0)) << name;
    }
    // Dialog title slices cover a 25-pixel bar and its 120-ppi height of 31.
    for (const char* name : {"TitleBarSliceE", "TitleBarSliceD"})
        EXPECT_GE(Load(name)->Height(), 31) << name;
}

TEST(ImagePictures, PicturesThatGiveABackgroundColourHaveIt) {
    // The blue close button is filled with its glyph's (1,1): the tile, not the transparent colour.
    auto blueClose = Load("BlueClose");
    EXPECT_NE(Px(*blueClose, 1, 1), Px(*blueClose, 0, 0));
    EXPECT_GT(B(Px(*blueClose, 1, 1)), R(Px(*blueClose, 1, 1)));
    // Timed notices fill their window with (1,1).
    for (const char* name :
         {"StopModi", "NewTask", "NoFilter", "Compuse", "Serii", "Info", "NewMsg", "Adaugare"}) {
        auto notice = Load(name);
        EXPECT_EQ(Px(*notice, 1, 1), Px(*notice, 0, 0)) << name;
    }
    // Backgrounds: the fill colour at (1, height - 1) is the tile's own light colour.
    for (const char* name : {"ImageDate", "ImageListe", "ImageService"}) {
        auto bg = Load(name);
        EXPECT_GT(R(Px(*bg, 1, bg->Height() - 1)), 180) << name;
        EXPECT_LT(bg->Height(), 600) << name; // tiled
    }
}
