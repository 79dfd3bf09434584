// Button kinds, the glyph-and-caption layout, the button classes and their drawing.
#include "framework/BrixButtons.h"
#include "platform/gui/TypInfo.h"

#include <gtest/gtest.h>

#include <functional>

TEST(BrixButtonKinds, TableMatchesTheKindsCaptionsResultsWidthsAndPictures) {
    struct Row {
        TBrixButtonKind Kind;
        const char* Caption;
        int ModalResult;
        int Width;
        const char* Name;
    };
    const Row rows[] = {
        {mkFirst, "f", 0, 42, "BFirst"},
        {mkPrev, "&p", 0, 42, "BPrior"},
        {mkLast, "", 0, 42, "BLast"},
        {mkOK, "O&K", 1, 70, "BOk"},
        {mkCancel, "&Renunt", 2, 70, "BCancel"},
        {mkCustom, "", 0, 90, "BCustom"},
        {mkYes, "&Da", 6, 90, "BYes"},
        {mkClose, "I&esire", 2, 90, "BExit"},
        {mkAll, "&Toate", 8, 90, "BAll"},
        {mkMail, "E&Mail", 0, 45, "BMail"},
        {mkPlus, "", 0, 42, "BPlus"},
        {mkUnelte, "", 0, 45, "BUnelte"},
        {mkPrevPag, "", 0, 45, "BNextPag"},
        {mkNextPag, "", 0, 45, "BPrevPag"},
        {mknPrev, "", 0, 45, "BnPrev"},
        {mkSaveAs, "", 0, 45, "BsaveAs"},
        {mkYesToAll, "Toate=DA", 10, 90, "BAllYes"},
        {mkNoToAll, "Toate=NU", 9, 90, "BAllNo"},
        {mkCodBare, "", 0, 45, "BCodBare"},
        {mkClasif, "", 0, 45, "Clasif"},
        {mkRubic, "", 0, 45, "Rubic"},
        {mkBluePlay, "", 0, 24, "BluePlay"},
        {mkBlueRec, "", 0, 24, "BlueRec"},
        {mkConstante, "", 0, 24, "BConstante"},
        {mkMainExit, "", 0, 24, "BMainExit"},
        {mkExit, "", 0, 24, "BExitMic"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        const TBrixButtonKindInfo& info = ButtonKindInfo(r.Kind);
        EXPECT_STREQ(info.Caption, r.Caption);
        EXPECT_EQ(info.ModalResult, r.ModalResult);
        EXPECT_EQ(info.Width, r.Width);
        EXPECT_STREQ(info.Name, r.Name);
    }
    EXPECT_EQ(static_cast<int>(mkExit), 97);
    EXPECT_EQ(static_cast<int>(mkCustom), 12);
    EXPECT_EQ(static_cast<int>(mkYesToAll), 60);
}

TEST(BrixButtonKinds, OnlyTheListedKindsHaveACaptionOrAModalResult) {
    int withCaption = 0;
    int withResult = 0;
    for (const TBrixButtonKindInfo& info : BrixButtonKinds) {
        withCaption += info.Caption[0] != 0;
        withResult += info.ModalResult != 0;
    }
    EXPECT_EQ(withCaption, 26);
    EXPECT_EQ(withResult, 11);
}

TEST(BrixButtonKinds, KindsAreKnownByNameToLayouts) {
    const TEnumInfo* info = brx::typinfo::FindEnum(typeid(TBrixButtonKind));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ValueOf("mkBlueEkiv"), static_cast<int>(mkBlueEkiv));
    EXPECT_EQ(info->NameOf(mkNoToAll), "mkNoToAll");
    EXPECT_EQ(static_cast<int>(info->Values.size()), BrixButtonKindCount);
}

namespace {

struct LayoutCase {
    const char* Name;
    bool WithCaption;
    TPoint Glyph;
    TButtonLayout Layout;
    int Margin;
    int Spacing;
    // Expected glyph point and caption origin, given the caption's measured size.
    std::function<TPoint(int TW, int TH)> GlyphAt;
    std::function<TPoint(int TW, int TH)> TextAt;
};

} // namespace

TEST(CalcButtonLayout, PlacesGlyphAndCaptionAsTheLayoutAsks) {
    // R is 10,20 .. 110,60: W = 100, H = 40.
    const TRect R = Rect(10, 20, 110, 60);
    const LayoutCase cases[] = {
        {"left, centred (margin -1, spacing 4)", true, TPoint(16, 10), blGlyphLeft, -1, 4,
         [](int TW, int) { return TPoint(50 - (16 + 4 + TW) / 2, 15); },
         [](int TW, int TH) { return TPoint(50 - (16 + 4 + TW) / 2 + 16 + 4, 20 - TH / 2); }},
        {"left, three equal parts", true, TPoint(16, 10), blGlyphLeft, -1, -1,
         [](int TW, int) { return TPoint((100 - 16 - TW) / 3, 15); },
         [](int TW, int TH) { return TPoint(2 * ((100 - 16 - TW) / 3) + 16, 20 - TH / 2); }},
        {"left, fixed margin, spacing spreads", true, TPoint(16, 10), blGlyphLeft, 5, -1,
         [](int, int) { return TPoint(5, 15); },
         [](int TW, int) { return TPoint(5 + 16 + (100 - 21) / 2 - TW / 2, 0); }},
        {"right, fixed margin and spacing", true, TPoint(16, 10), blGlyphRight, 3, 2,
         [](int, int) { return TPoint(100 - 3 - 16, 15); },
         [](int TW, int) { return TPoint(100 - 3 - 16 - 2 - TW, 0); }},
        {"top, centred", true, TPoint(16, 10), blGlyphTop, -1, 2,
         [](int, int TH) { return TPoint(42, 20 - (10 + 2 + TH) / 2); },
         [](int TW, int TH) { return TPoint(50 - TW / 2, 20 - (10 + 2 + TH) / 2 + 12); }},
        {"bottom, three equal parts", true, TPoint(16, 10), blGlyphBottom, -1, -1,
         [](int, int TH) { return TPoint(42, 40 - (40 - 10 - TH) / 3 - 10); },
         [](int TW, int TH) {
             return TPoint(50 - TW / 2, 40 - (40 - 10 - TH) / 3 - 10 - (40 - 10 - TH) / 3 - TH);
         }},
        {"no caption ignores spacing: glyph centred", false, TPoint(16, 10), blGlyphLeft, -1, 30,
         [](int, int) { return TPoint(42, 15); }, [](int, int) { return TPoint(58, 20); }},
        {"no caption with spacing -1: still centred", false, TPoint(16, 10), blGlyphLeft, -1, -1,
         [](int, int) { return TPoint(42, 15); }, [](int, int) { return TPoint(58, 20); }},
        {"no glyph ignores spacing", true, TPoint(0, 0), blGlyphLeft, -1, 30,
         [](int TW, int) { return TPoint(50 - TW / 2, 20); },
         [](int TW, int TH) { return TPoint(50 - TW / 2, 20 - TH / 2); }},
        {"odd sizes truncate toward zero", true, TPoint(15, 9), blGlyphLeft, -1, 3,
         [](int TW, int) { return TPoint(50 - (15 + 3 + TW) / 2, 20 - 4); },
         [](int TW, int TH) { return TPoint(50 - (15 + 3 + TW) / 2 + 18, 20 - TH / 2); }},
    };
    TBitmap bmp(1, 1);
    TCanvas* canvas = bmp.Canvas();
    TRect measured = Rect(0, 0, 100, 0);
    canvas->DrawText("&Renunt", measured, DT_CALCRECT);
    const int TW = measured.Width();
    const int TH = measured.Height();
    ASSERT_GT(TW, 0);
    ASSERT_GT(TH, 0);
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPoint glyph(-99, -99);
        TRect text;
        CalcButtonLayout(canvas, R, c.WithCaption ? "&Renunt" : "", c.Layout, c.Margin, c.Spacing, c.Glyph,
                         glyph, text);
        const int tw = c.WithCaption ? TW : 0;
        const int th = c.WithCaption ? TH : 0;
        const TPoint g = c.GlyphAt(tw, th);
        EXPECT_EQ(glyph.X, R.Left + g.X);
        EXPECT_EQ(glyph.Y, R.Top + g.Y);
        const TPoint t = c.TextAt(tw, th);
        // Layouts along one axis leave the other as the centring set it; only the tested axis is given.
        if (c.Layout == blGlyphLeft || c.Layout == blGlyphRight) {
            EXPECT_EQ(text.Left, R.Left + t.X);
            EXPECT_EQ(text.Top, R.Top + 20 - th / 2);
        } else {
            EXPECT_EQ(text.Left, R.Left + t.X);
            EXPECT_EQ(text.Top, R.Top + t.Y);
        }
        EXPECT_EQ(text.Width(), tw);
        EXPECT_EQ(text.Height(), th);
    }
}
