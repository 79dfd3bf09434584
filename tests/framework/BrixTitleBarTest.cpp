/*
 * Tests the title bar control: its caption rectangle for each icon style and scale, its
 * construction on a form, and what it paints in each style. The painting covers colour gradients,
 * tiled picture slices, the logo, greyed variants, the low-colour fallback and the caption's
 * drawing passes chosen by Tag. TBarFixture places one bar on a borderless form, so it aligns to
 * the top and takes the client width. PaintBar renders the form into a bitmap the size of the bar.
 * Pictures are indexed face images from the image source, which is set up and torn down around
 * every test; HighColor is saved when the fixture is built and restored at teardown, and a guard
 * object resets the scale factor.
 */
#include "framework/BrixTitleBar.h"

#include "framework/BrixColors.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

namespace {

// A borderless form without a layout holding one title bar.
struct TBarFixture {
    // PixelsPerInch is set before the bar is created, because the bar takes the form's scale
    // during construction.
    explicit TBarFixture(int ClientWidth = 400, int PixelsPerInch = 96) {
        Form = std::make_unique<TForm>(nullptr, 0);
        Form->SetBorderStyle(bsNone);
        Form->SetPixelsPerInch(PixelsPerInch);
        Form->SetClientSize(ClientWidth, 200);
        // Owned by the form and parented to it; aligned to the top, it fills the form's client
        // width.
        Bar = new TBrixTitleBar(Form.get());
        Bar->SetParent(Form.get());
    }
    std::unique_ptr<TForm> Form;
    TBrixTitleBar* Bar;
};

// The bar as its form paints it, in a bitmap of the bar's size (the bar lies at the client's origin).
std::unique_ptr<TBitmap> PaintBar(TBrixTitleBar* Bar) {
    auto b = std::make_unique<TBitmap>(Bar->Width(), Bar->Height());
    // Painting the parent at the origin captures the bar, because the bar lies at the client's (0,
    // 0).
    static_cast<TWinControl*>(Bar->Parent())->PaintTo(b->Canvas(), 0, 0);
    return b;
}

// Returns the shared face image the bar draws from, so resizing it here changes what the bar
// paints.
TBitmap* Face(int Index) {
    return TBrixCustomImageProvider::FacesGetImage(Index);
}

// The exact colours found inside R.
std::set<TColor> ColorsIn(TBitmap& B, const TRect& R) {
    std::set<TColor> s;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            s.insert(B.Canvas()->Pixels(x, y));
    return s;
}

// Sets the global scale factor for one case and resets it to 1.0 on scope exit, including when an
// ASSERT ends the test early.
struct TPPIFactorGuard {
    explicit TPPIFactorGuard(double Factor) { SetPPIFactor(Factor); }
    ~TPPIFactorGuard() { SetPPIFactor(1.0); }
};

} // namespace

class BrixTitleBar : public ::testing::Test {
protected:
    void SetUp() override { InitImageSource(); }
    void TearDown() override {
        DoneImageSource();
        HighColor = SavedHighColor;
    }
    // Read when the fixture object is constructed, before the test body runs, so the low-colour
    // test's change is undone in TearDown.
    bool SavedHighColor = HighColor;
};

TEST_F(BrixTitleBar, CaptionBoundsFollowTheStyleAndTheScaledSizes) {
    // Face 13 is the logo that the main style leaves room for before its caption.
    const int logoWidth = Face(13)->Width();
    struct Case {
        double Factor;
        TBrixIconStyle Style;
        int Left, Top, Width;
    } cases[] = {
        {1.0, isNone, 15, 5, 400 - 15 - 15},
        {1.0, isHoriz, 30, 5, 400 - 30 - 15},
        {1.0, isDetail, 40, 5, 400 - 40 - 15},
        {1.0, isMain, logoWidth + 25, 20, 400 - logoWidth - 25 - 15},
        {1.0, isVert, 30, 5, 400 - 30 - 15},
        // 1.25: 15 -> 19, 30 -> 38 (37.5 to even), 40 -> 50, 25 -> 31.
        {1.25, isNone, 19, 5, 400 - 19 - 19},
        {1.25, isHoriz, 38, 5, 400 - 38 - 19},
        {1.25, isDetail, 50, 5, 400 - 50 - 19},
        {1.25, isMain, logoWidth + 31, 20, 400 - logoWidth - 31 - 19},
        {1.25, isVert, 38, 5, 400 - 38 - 19},
    };
    // Each case gives the caption's left offset for a style and a right margin of 15 (19 at 1.25,
    // from 18.75); the width is the bar's 400 less both, and only the main style adds the logo
    // width to the offset and moves the caption down to 20.
    for (const Case& c : cases) {
        // The guard must come before the fixture, so the bar is built under this case's factor.
        TPPIFactorGuard factor(c.Factor);
        TBarFixture f;
        ASSERT_EQ(f.Bar->Width(), 400);
        f.Bar->SetIconStyle(c.Style);
        // Recomputes the caption rectangle after the style change, before it is read.
        f.Bar->SetLabelBounds();
        EXPECT_EQ(f.Bar->LabelLeft(), c.Left) << c.Factor << " " << c.Style;
        EXPECT_EQ(f.Bar->LabelTop(), c.Top) << c.Factor << " " << c.Style;
        EXPECT_EQ(f.Bar->LabelWidth(), c.Width) << c.Factor << " " << c.Style;
    }
}

TEST_F(BrixTitleBar, TheCaptionWidthFollowsTheBarsWidth) {
    TBarFixture f;
    f.Bar->SetIconStyle(isDetail);
    // Resizing the form's client resizes the top-aligned bar, and the caption width follows: 250 -
    // 40 - 15 = 195.
    f.Form->SetClientSize(250, 200);
    EXPECT_EQ(f.Bar->Width(), 250);
    EXPECT_EQ(f.Bar->LabelWidth(), 250 - 40 - 15);
    f.Bar->SetAlign(alNone);
    f.Bar->SetBounds(0, 0, 100, 25);
    // Unaligned, explicit bounds drive the width as well: 100 - 40 - 15 = 45.
    EXPECT_EQ(f.Bar->LabelWidth(), 100 - 40 - 15);
}

TEST_F(BrixTitleBar, ConstructionTakesTheFormsScale) {
    struct Case {
        int PixelsPerInch;
        int Height;
    } cases[] = {{96, 25}, {120, 31}, {144, 38}, {192, 50}};
    // Height is 25 scaled by PixelsPerInch / 96: 120 gives 31.25 -> 31, 144 gives 37.5 -> 38, and
    // 192 gives 50.
    for (const Case& c : cases) {
        TBarFixture f(400, c.PixelsPerInch);
        EXPECT_DOUBLE_EQ(f.Bar->Scara(), c.PixelsPerInch / 96.0);
        EXPECT_EQ(f.Bar->Height(), c.Height) << c.PixelsPerInch;
        EXPECT_EQ(f.Bar->Top(), 0);
        EXPECT_EQ(f.Bar->Align(), alTop);
    }
    EXPECT_EQ(TBarFixture().Bar->StartColor(), clOther);
    EXPECT_EQ(TBarFixture().Bar->EndColor(), clActiveTitleBar);
    TComponent plainOwner(nullptr);
    // An owner that is a plain component rather than a form makes construction throw.
    EXPECT_THROW(TBrixTitleBar bar(&plainOwner), Exception);
}

TEST_F(BrixTitleBar, HorizontalGradientRunsFromStartToEndColour) {
    TBarFixture f(100);
    f.Bar->SetIconStyle(isHoriz);
    f.Bar->SetStartColor(RGB(0, 200, 10));
    f.Bar->SetEndColor(RGB(200, 0, 10));
    auto b = PaintBar(f.Bar);
    // Row 12 lies in the middle of the 25-pixel bar.
    const int mid = 12;
    // Each channel advances by (end - start) / width per column.
    EXPECT_EQ(b->Canvas()->Pixels(0, mid), RGB(0, 200, 10));
    // With width 100, red rises and green falls by 200 / 100 = 2 per column, so column 7 is (14,
    // 186, 10) and column 99 is (198, 2, 10).
    EXPECT_EQ(b->Canvas()->Pixels(50, mid), RGB(100, 100, 10));
    EXPECT_EQ(b->Canvas()->Pixels(99, mid), RGB(198, 2, 10));
    // The same colour down a column, and a white line along the bottom of a bar aligned to the top.
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(b->Canvas()->Pixels(7, y), RGB(14, 186, 10)) << y;
    for (int x = 0; x < 100; x += 9)
        EXPECT_EQ(b->Canvas()->Pixels(x, 24), clWhite) << x;

    // Row 24 carries the white line only while the bar is aligned to the top; unaligned, it shows
    // the gradient.
    f.Bar->SetAlign(alNone);
    b = PaintBar(f.Bar);
    EXPECT_EQ(b->Canvas()->Pixels(50, 24), RGB(100, 100, 10));
}

TEST_F(BrixTitleBar, VerticalGradientRunsDownTheRows) {
    TBarFixture f(100);
    f.Bar->SetIconStyle(isVert);
    f.Bar->SetStartColor(RGB(250, 0, 0));
    f.Bar->SetEndColor(RGB(0, 0, 250));
    auto b = PaintBar(f.Bar); // 25 rows: 10 per row
    EXPECT_EQ(b->Canvas()->Pixels(3, 0), RGB(250, 0, 0));
    // Rows step by 250 / 25 = 10 per channel: row 10 is (250 - 100, 0, 100) and row 22 is (250 -
    // 220, 0, 220).
    EXPECT_EQ(b->Canvas()->Pixels(3, 10), RGB(150, 0, 100));
    EXPECT_EQ(b->Canvas()->Pixels(97, 10), RGB(150, 0, 100));
    EXPECT_EQ(b->Canvas()->Pixels(97, 22), RGB(30, 0, 220));
    EXPECT_EQ(b->Canvas()->Pixels(50, 24), clWhite);
}

TEST_F(BrixTitleBar, GreyedGradientsTakeTheInactiveCaptionColours) {
    const TColor inactive = ColorToRGB(clInactiveCaption);
    const TColor inactiveText = ColorToRGB(clInactiveCaptionText);
    const TColor end = RGB(10, 240, 60);
    // A per-channel tolerance that allows for rounding in the blend.
    auto near = [](TColor Actual, TColor Expected, int Tolerance) {
        return std::abs(GetRValue(Actual) - GetRValue(Expected)) <= Tolerance &&
               std::abs(GetGValue(Actual) - GetGValue(Expected)) <= Tolerance &&
               std::abs(GetBValue(Actual) - GetBValue(Expected)) <= Tolerance;
    };
    TBarFixture f(256);
    f.Bar->SetStartColor(RGB(1, 2, 3));
    f.Bar->SetEndColor(end);
    f.Bar->SetGrayed(true);
    ASSERT_TRUE(f.Bar->Grayed());

    f.Bar->SetIconStyle(isHoriz);
    auto b = PaintBar(f.Bar);
    // When greyed, the horizontal gradient runs from the inactive caption colour to the inactive
    // caption text colour, and neither set colour appears at its ends.
    EXPECT_EQ(b->Canvas()->Pixels(0, 12), inactive);
    EXPECT_TRUE(near(b->Canvas()->Pixels(255, 12), inactiveText, 1))
        << std::hex << b->Canvas()->Pixels(255, 12);

    f.Bar->SetIconStyle(isVert);
    b = PaintBar(f.Bar);
    // Vertically, the greyed gradient starts from the inactive caption colour but still runs
    // towards the set end colour.
    EXPECT_EQ(b->Canvas()->Pixels(100, 0), inactive);
    // Row 22 of 25 lies 22/25 of the way to the end colour.
    const TColor row22 = b->Canvas()->Pixels(100, 22);
    const TColor expected = RGB(GetRValue(inactive) + (GetRValue(end) - GetRValue(inactive)) * 22 / 25,
                                GetGValue(inactive) + (GetGValue(end) - GetGValue(inactive)) * 22 / 25,
                                GetBValue(inactive) + (GetBValue(end) - GetBValue(inactive)) * 22 / 25);
    EXPECT_TRUE(near(row22, expected, 1)) << std::hex << row22;
}

TEST_F(BrixTitleBar, ALowColourScreenShowsAPlainStripInTheBarsColour) {
    // Restored from SavedHighColor in TearDown.
    HighColor = false;
    for (TBrixIconStyle style : {isHoriz, isVert}) {
        TBarFixture f(100);
        f.Bar->SetIconStyle(style);
        // With HighColor off, both gradient styles paint only the bar's Color, still with the
        // white bottom line.
        f.Bar->SetColor(clTeal);
        auto b = PaintBar(f.Bar);
        for (int x : {0, 40, 99})
            EXPECT_EQ(b->Canvas()->Pixels(x, 3), clTeal) << style << " " << x;
        EXPECT_EQ(b->Canvas()->Pixels(50, 24), clWhite);
    }
}

TEST_F(BrixTitleBar, PictureStylesTileTheTitleSlicesAndSwapThemWhenGreyed) {
    // Faces 18 and 19 are the slices for the normal look and the greyed look.
    TBitmap* sliceE = Face(18);
    TBitmap* sliceD = Face(19);
    const int sw = sliceE->Width();
    for (TBrixIconStyle style : {isNone, isDetail}) {
        TBarFixture f(100);
        f.Bar->SetIconStyle(style);
        for (bool grayed : {false, true}) {
            f.Bar->SetGrayed(grayed);
            auto b = PaintBar(f.Bar);
            // Tiles repeat every sw pixels starting one pixel in, so bar column x shows slice
            // column (x - 1) mod sw; x = 1 shows column 0.
            TBitmap* slice = grayed ? sliceD : sliceE;
            // The picture starts at x = 1; the caption is empty.
            for (int x = 1; x < 100; x += 5)
                for (int y = 0; y < 20; y += 3)
                    ASSERT_EQ(b->Canvas()->Pixels(x, y), slice->Canvas()->Pixels((x - 1) % sw, y))
                        << style << " " << grayed << " " << x << "," << y;
        }
    }
}

TEST_F(BrixTitleBar, TheMainStyleCarriesTheLogoOverTheMainSlice) {
    TBitmap* mainSlice = Face(16);
    TBitmap* logo = Face(13);
    TBitmap* logoGray = Face(14);
    TBarFixture f(400);
    f.Bar->SetHeight(38);
    f.Bar->SetIconStyle(isMain);
    // The logo starts 10 pixels after the one-pixel inset, and the main slice is checked 20 pixels
    // past the logo's right edge.
    const int logoLeft = 1 + 10;
    const int sliceX = logoLeft + logo->Width() + 20;
    for (bool grayed : {false, true}) {
        f.Bar->SetGrayed(grayed);
        auto b = PaintBar(f.Bar);
        // Greying swaps face 13 for face 14 in the logo position.
        TBitmap* l = grayed ? logoGray : logo;
        for (int x = 0; x < l->Width(); x += 7)
            for (int y = 0; y < 38; y += 5)
                ASSERT_EQ(b->Canvas()->Pixels(logoLeft + x, y), l->Canvas()->Pixels(x, y))
                    << grayed << x << "," << y;
        // Right of the logo the main slice, the same for both looks; no white line at the bottom.
        for (int y = 0; y < 38; y += 5)
            EXPECT_EQ(b->Canvas()->Pixels(sliceX, y),
                      mainSlice->Canvas()->Pixels((sliceX - 1) % mainSlice->Width(), y))
                << grayed << " " << y;
    }
}

TEST_F(BrixTitleBar, GreyingThatIsNotAllowedLeavesTheNormalLook) {
    TBarFixture f(100);
    // With CanGray off, SetGrayed(true) is ignored and Grayed stays false.
    f.Bar->SetCanGray(false);
    f.Bar->SetGrayed(true);
    EXPECT_FALSE(f.Bar->Grayed());
    auto b = PaintBar(f.Bar);
    TBitmap* sliceE = Face(18);
    // Bar column 3 matching slice column 2, after the one-pixel inset, shows that the normal slice
    // 18 is painted.
    EXPECT_EQ(b->Canvas()->Pixels(3, 3), sliceE->Canvas()->Pixels(2, 3));
    f.Bar->SetCanGray(true);
    f.Bar->SetGrayed(true);
    // Once greying is allowed, the same call takes effect.
    EXPECT_TRUE(f.Bar->Grayed());
}

// The caption's passes by Tag, on a plain strip: which pure colours appear.
TEST_F(BrixTitleBar, CaptionPassesFollowTheTagAndTheGreyedLook) {
    // Dark and Shadow are the greyed caption colours searched for, beside pure black and white.
    constexpr TColor Dark = 0x535353;
    constexpr TColor Shadow = 0x808080;
    struct Case {
        int Tag;
        bool Grayed;
        std::set<TColor> Present;
        std::set<TColor> Absent;
    } cases[] = {
        {0, false, {clBlack, clWhite}, {Dark, Shadow}}, {0, true, {clBlack, Shadow}, {clWhite, Dark}},
        {1, false, {clBlack}, {clWhite, Dark, Shadow}}, {1, true, {Dark}, {clBlack, clWhite, Shadow}},
        {4, false, {clWhite}, {clBlack, Dark, Shadow}}, {4, true, {Dark}, {clBlack, clWhite, Shadow}},
        {8, false, {clBlack, clWhite}, {Dark, Shadow}}, {8, true, {clBlack, Dark}, {clWhite, Shadow}},
        {5, false, {clBlack}, {clWhite, Dark, Shadow}}, // bit 0 wins over bit 2
    };
    // Tag 0 draws black and a white pass; bit 0 (Tag 1) keeps only black and bit 2 (Tag 4) only
    // white, and both turn Dark when greyed. Greyed, Tag 0 swaps white for Shadow and Tag 8 swaps
    // it for Dark, while Tag 5 behaves as bit 0.
    for (const Case& c : cases) {
        TBarFixture f(300);
        f.Bar->SetIconStyle(isHoriz);
        f.Bar->SetStartColor(clNavy);
        f.Bar->SetEndColor(clNavy);
        // Unaligned, so the bottom white line does not add white to the strip.
        f.Bar->SetAlign(alNone);
        f.Bar->SetCaption("WMWMWM Titlu");
        f.Bar->SetTag(c.Tag);
        f.Bar->SetGrayed(c.Grayed);
        auto b = PaintBar(f.Bar);
        const std::set<TColor> found = ColorsIn(*b, Rect(0, 0, 300, 25));
        for (TColor p : c.Present)
            EXPECT_TRUE(found.count(p)) << c.Tag << " " << c.Grayed << " missing " << std::hex << p;
        for (TColor a : c.Absent)
            EXPECT_FALSE(found.count(a)) << c.Tag << " " << c.Grayed << " has " << std::hex << a;
    }
}

TEST_F(BrixTitleBar, TheCaptionIsClippedToItsRectangle) {
    TBarFixture f(120);
    f.Bar->SetIconStyle(isHoriz);
    f.Bar->SetStartColor(clNavy);
    f.Bar->SetEndColor(clNavy);
    f.Bar->SetAlign(alNone);
    // Forty W's run well past the caption rectangle of a 120-pixel bar, which is 120 - 30 - 15 =
    // 75 wide.
    f.Bar->SetCaption("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    auto b = PaintBar(f.Bar);
    // Caption rectangle: 30 .. 120 - 15, rows 5 .. 25; the shadow pass moves one pixel up and left.
    const int right = f.Bar->LabelLeft() + f.Bar->LabelWidth();
    EXPECT_EQ(ColorsIn(*b, Rect(right, 0, 120, 25)), std::set<TColor>{clNavy});
    // Stops at LabelLeft - 1 because the shadow pass reaches one column left of the rectangle.
    EXPECT_EQ(ColorsIn(*b, Rect(0, 0, f.Bar->LabelLeft() - 1, 25)), std::set<TColor>{clNavy});
    EXPECT_TRUE(ColorsIn(*b, Rect(f.Bar->LabelLeft(), 5, right, 25)).count(clBlack));
}

TEST_F(BrixTitleBar, PaintingWithoutSizeDoesNotFail) {
    for (TBrixIconStyle style : {isNone, isHoriz, isDetail, isMain, isVert}) {
        // Zero and one-pixel sizes in either direction, for each style and for both looks.
        for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 25}, std::pair{100, 0}, std::pair{1, 1}}) {
            TBarFixture f(100);
            f.Bar->SetAlign(alNone);
            f.Bar->SetIconStyle(style);
            f.Bar->SetBounds(0, 0, w, h);
            f.Bar->SetCaption("Titlu");
            for (bool grayed : {false, true}) {
                f.Bar->SetGrayed(grayed);
                // Through the form, and straight into the bar's own canvas whatever its size.
                TBitmap b(10, 10);
                f.Form->PaintTo(b.Canvas(), 0, 0);
                // The canvas pointer travels in WPARAM; the test passes if neither paint path
                // throws or crashes.
                f.Bar->Perform(WM_PAINT, reinterpret_cast<WPARAM>(b.Canvas()), 0);
            }
        }
    }
}

TEST_F(BrixTitleBar, MissingOrEmptyPicturesLeaveTheBackingColour) {
    // A zero-width slice and an empty logo: no tiles, no logo, the caption starts after the logo's room.
    Face(18)->SetSize(0, 32);
    Face(16)->SetSize(0, 38);
    Face(13)->SetSize(0, 0);
    for (TBrixIconStyle style : {isNone, isMain}) {
        TBarFixture f(60);
        f.Bar->SetIconStyle(style);
        auto b = PaintBar(f.Bar);
        EXPECT_EQ(b->Canvas()->Pixels(10, 5), TColor(0x3D1D01)) << style;
    }
    TBarFixture f(60);
    f.Bar->SetIconStyle(isMain);
    // Logo width 0 plus the main style's offset of 25 gives 25.
    EXPECT_EQ(f.Bar->LabelLeft(), 25);

    // Without an image source at all.
    DoneImageSource();
    for (TBrixIconStyle style : {isNone, isDetail, isMain}) {
        TBarFixture g(60);
        g.Bar->SetIconStyle(style);
        g.Bar->SetGrayed(true);
        auto b = PaintBar(g.Bar);
        EXPECT_EQ(b->Canvas()->Pixels(30, 3), TColor(0x3D1D01)) << style;
    }
}

TEST_F(BrixTitleBar, CachedPicturesAreRebuiltWhenThePictureStyleReturns) {
    TBitmap* sliceE = Face(18);
    TBarFixture f(400);
    f.Bar->SetIconStyle(isMain);
    // The returned bitmap is dropped; only the caching done while painting matters here.
    PaintBar(f.Bar); // the main slice and the logo are cached at this size
    f.Bar->SetIconStyle(isHoriz);
    // After passing through isHoriz, the return to a picture style must repaint from slice 18, not
    // from the cached main slice.
    f.Bar->SetIconStyle(isNone);
    auto b = PaintBar(f.Bar);
    for (int x = 1; x < 200; x += 7)
        ASSERT_EQ(b->Canvas()->Pixels(x, 3), sliceE->Canvas()->Pixels((x - 1) % sliceE->Width(), 3)) << x;
}

TEST_F(BrixTitleBar, LayoutsSetThePublishedProperties) {
    TBarFixture f;
    // Sets each property by name from identifiers or raw values, then reads it back through the
    // getters and, for IconStyle, as text again.
    SetPropValue(f.Bar, "IconStyle", TValue::Ident("isVert"));
    SetPropValue(f.Bar, "StartColor", TValue::Ident("clRed"));
    SetPropValue(f.Bar, "EndColor", TValue(0x123456));
    SetPropValue(f.Bar, "Caption", TValue("Furnizori"));
    SetPropValue(f.Bar, "Grayed", TValue(true));
    EXPECT_EQ(f.Bar->IconStyle(), isVert);
    EXPECT_EQ(f.Bar->StartColor(), clRed);
    EXPECT_EQ(f.Bar->EndColor(), 0x123456);
    EXPECT_EQ(f.Bar->Caption(), "Furnizori");
    EXPECT_TRUE(f.Bar->Grayed());
    EXPECT_EQ(GetPropValue(f.Bar, "IconStyle").AsString(), "isVert");
    ASSERT_NE(FindClassInfo("TBrixTitleBar"), nullptr);
}
