// Button kinds, the glyph-and-caption layout, the button classes and their drawing.
#include "framework/BrixButtons.h"
#include "framework/BrixColors.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/gui/TypInfo.h"
#include "common/Pixels.h"
#include "common/TestInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

// Both button classes take a new kind's caption and result, unless the user gave them; kinds are stored
// by number in layouts and boards, so their numbers stay.
TEST(BrixButtonKinds, ChangingTheKindGivesItsCaptionAndResultUnlessTheUserGaveThem) {
    // The kind, and the caption and result that kind gives.
    struct Row {
        TBrixButtonKind Kind;
        const char* Caption;
        TModalResult Result;
    } rows[] = {
        {mkOK, "O&K", mrOk},
        {mkCancel, "&Renunt", mrCancel},
        {mkYes, "&Da", mrYes},
        {mkClose, "I&esire", mrCancel},
        {mkYesToAll, "Toate=DA", mrYesToAll},
        {mkMail, "E&Mail", mrNone},
        {mkPlus, "", mrNone},
    };
    using TMake = std::function<TBrixKindButton*(TComponent*)>;
    // Both classes are built through their common TBrixKindButton pointer, so the same rows run on
    // each.
    const std::pair<const char*, TMake> classes[] = {
        {"TBrixButton", [](TComponent* o) -> TBrixKindButton* { return new TBrixButton(o); }},
        {"TBrixNiceButton", [](TComponent* o) -> TBrixKindButton* { return new TBrixNiceButton(o); }},
    };
    for (const auto& [name, make] : classes)
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(name) + " " + r.Caption);
            TForm form(nullptr, 0);
            TBrixKindButton* b = make(&form);
            // A new button takes the kind's caption and result: mkClose gives mrCancel, mkMail and
            // mkPlus give mrNone, and mkPlus has an empty caption.
            b->SetKind(r.Kind);
            EXPECT_EQ(b->Caption(), r.Caption);
            EXPECT_EQ(b->ModalResult(), r.Result);
            // Once the user has set both, a switch to another kind changes neither: OK for every
            // row but OK's own, which goes to Cancel.
            b->SetCaption("Mine");
            b->SetModalResult(mrRetry);
            b->SetKind(r.Kind == mkOK ? mkCancel : mkOK);
            EXPECT_EQ(b->Caption(), "Mine");
            EXPECT_EQ(b->ModalResult(), mrRetry);
        }
    EXPECT_EQ(static_cast<int>(mkCustom), 12);
    EXPECT_EQ(static_cast<int>(mkYesToAll), 60);
    EXPECT_EQ(static_cast<int>(mkExit), 97);
    EXPECT_STREQ(ButtonKindInfo(mkPrevPag).Name,
                 "BNextPag"); // the pictures of the two page kinds are swapped
    EXPECT_STREQ(ButtonKindInfo(mkNextPag).Name, "BPrevPag");
}

TEST(BrixButtonKinds, KindsAreKnownByNameToLayouts) {
    // The enum's name table is looked up by its type.
    const TEnumInfo* info = brx::typinfo::FindEnum(typeid(TBrixButtonKind));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ValueOf("mkBlueEkiv"), static_cast<int>(mkBlueEkiv));
    EXPECT_EQ(info->NameOf(mkNoToAll), "mkNoToAll");
    // The table holds one name per kind, BrixButtonKindCount in all.
    EXPECT_EQ(static_cast<int>(info->Values.size()), BrixButtonKindCount);
}

namespace {

// One CalcButtonLayout call: caption or none, glyph size, layout, margin and spacing.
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
    // R is 100 x 40 and the glyph 16 x 10, so a centred glyph sits at x = (100 - 16) / 2 = 42, y =
    // 20 - 5 = 15. Margin -1 centres glyph, spacing and caption as one block. With margin and
    // spacing both -1 the free width 100 - 16 - TW is cut into three equal gaps: TW = 40 gives 14,
    // glyph at 14 and caption at 2 * 14 + 16 = 44.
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
             // Bottom: with gap = (40 - 10 - TH) / 3 the glyph's top is 40 - gap - 10, and the
             // caption sits above it by one more gap plus its own height.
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
    // The 1 x 1 bitmap only supplies a canvas to measure with.
    TBitmap bmp(1, 1);
    TCanvas* canvas = bmp.Canvas();
    TRect measured = Rect(0, 0, 100, 0);
    // DT_CALCRECT measures the caption into the rectangle without drawing; its width and height
    // are the TW and TH the cases use.
    canvas->DrawText("&Renunt", measured, DT_CALCRECT);
    const int TW = measured.Width();
    const int TH = measured.Height();
    ASSERT_GT(TW, 0);
    ASSERT_GT(TH, 0);
    // The odd case centres by halves: 40 / 2 - 9 / 2 = 20 - 4 = 16, where (40 - 9) / 2 would give
    // 15.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Filled with -99 so that an out-parameter left unset fails.
        TPoint glyph(-99, -99);
        TRect text;
        CalcButtonLayout(canvas, R, c.WithCaption ? "&Renunt" : "", c.Layout, c.Margin, c.Spacing, c.Glyph,
                         glyph, text);
        // Without a caption the cases are given a zero size.
        const int tw = c.WithCaption ? TW : 0;
        const int th = c.WithCaption ? TH : 0;
        const TPoint g = c.GlyphAt(tw, th);
        EXPECT_EQ(glyph.X, R.Left + g.X);
        EXPECT_EQ(glyph.Y, R.Top + g.Y);
        const TPoint t = c.TextAt(tw, th);
        // Layouts along one axis leave the other as the centring set it; only the tested axis is given.
        if (c.Layout == blGlyphLeft || c.Layout == blGlyphRight) {
            EXPECT_EQ(text.Left, R.Left + t.X);
            // Across the axis the caption is centred by halves: 20 - TH / 2, e.g. TH = 13 gives
            // 14.
            EXPECT_EQ(text.Top, R.Top + 20 - th / 2);
        } else {
            EXPECT_EQ(text.Left, R.Left + t.X);
            EXPECT_EQ(text.Top, R.Top + t.Y);
        }
        // The caption rectangle has exactly the measured size, and is empty without a caption.
        EXPECT_EQ(text.Width(), tw);
        EXPECT_EQ(text.Height(), th);
    }
}

// --- kinds on the buttons --------------------------------------------------------------------------------

TEST(BrixNiceButton, KindGivesCaptionResultAndWidthUnlessTheUserGaveThem) {
    TForm form(nullptr, 0);
    // Created with a kind, the caption, result and width come from it, and neither caption nor
    // result counts as the user's.
    auto* ok = new TBrixNiceButton(&form, mkOK);
    EXPECT_EQ(ok->Caption(), "O&K");
    EXPECT_EQ(ok->ModalResult(), mrOk);
    EXPECT_EQ(ok->Width(), 70);
    EXPECT_FALSE(ok->CpAssigned());
    EXPECT_FALSE(ok->MRAssigned());

    struct Case {
        const char* Name;
        const char* Caption;     // given before the kind changes; nullptr for none
        TModalResult Result;     // given before the kind changes; -1 for none
        const char* WantCaption; // after SetKind(mkCancel)
        TModalResult WantResult;
    };
    // Only what was given survives the change to mkCancel; an empty caption counts as given and
    // stays empty.
    const Case cases[] = {
        {"nothing given", nullptr, -1, "&Renunt", mrCancel},    {"caption given", "Da", -1, "Da", mrCancel},
        {"result given", nullptr, mrRetry, "&Renunt", mrRetry}, {"both given", "Da", mrYes, "Da", mrYes},
        {"empty caption given", "", -1, "", mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* b = new TBrixNiceButton(&form, mkOK);
        if (c.Caption) b->SetCaption(c.Caption);
        // -1 marks no result given.
        if (c.Result >= 0) b->SetModalResult(c.Result);
        b->SetKind(mkCancel);
        EXPECT_EQ(b->Caption(), c.WantCaption);
        EXPECT_EQ(b->ModalResult(), c.WantResult);
        EXPECT_EQ(b->Width(), 70); // the width stays the one of creation
    }
    // Without a kind: mkCustom, an empty caption and a 120 x 30 size, in bold.
    auto* plain = new TBrixNiceButton(&form);
    EXPECT_EQ(plain->Kind(), mkCustom);
    EXPECT_EQ(plain->Caption(), "");
    EXPECT_EQ(plain->Width(), 120);
    EXPECT_EQ(plain->Height(), 30);
    EXPECT_TRUE(plain->Font()->Style().Contains(fsBold));
}

TEST(BrixButton, KindGivesCaptionOnlyToAnEmptyCaptionAndResultUntilOneIsAssigned) {
    TForm form(nullptr, 0);
    auto* b = new TBrixButton(&form);
    EXPECT_EQ(b->Kind(), mkCustom);
    // A new TBrixButton is 90 x 40 with margin -1, spacing 0, three glyph states and LightButton
    // on.
    EXPECT_EQ(b->Width(), 90);
    EXPECT_EQ(b->Height(), 40);
    EXPECT_EQ(b->Margin(), -1);
    EXPECT_EQ(b->Spacing(), 0);
    EXPECT_EQ(b->NumGlyphs(), 3);
    EXPECT_TRUE(b->LightButton());
    EXPECT_EQ(b->Color(), clBtnFace);

    // The empty caption takes the kind's.
    b->SetKind(mkOK);
    EXPECT_EQ(b->Caption(), "O&K");
    EXPECT_EQ(b->ModalResult(), mrOk);
    // The caption is no longer empty: the next kind keeps it, while the result still follows the kind.
    b->SetKind(mkNo);
    EXPECT_EQ(b->Caption(), "O&K");
    EXPECT_EQ(b->ModalResult(), mrNo);
    // Now the result is assigned and the caption emptied: mkYes refills the caption but leaves
    // mrAbort.
    b->SetModalResult(mrAbort);
    b->SetCaption("");
    b->SetKind(mkYes);
    EXPECT_EQ(b->Caption(), "&Da");
    EXPECT_EQ(b->ModalResult(), mrAbort);
}

TEST(BrixButton, PublishedPropertiesAreSetByName) {
    TForm form(nullptr, 0);
    auto* b = new TBrixButton(&form);
    // Enumerations go in as identifiers and are looked up by name.
    SetPropValue(b, "Kind", TValue::Ident("mkSave"));
    SetPropValue(b, "ButtonLayout", TValue::Ident("blGlyphTop"));
    SetPropValue(b, "Style", TValue::Ident("bsNew"));
    SetPropValue(b, "Margin", TValue(4));
    SetPropValue(b, "LightButton", TValue(false));
    // The number 3 is read back as mrAbort.
    SetPropValue(b, "ModalResult", TValue(3));
    EXPECT_EQ(b->Kind(), mkSave);
    // Setting Kind through the property also gives the kind's caption to the empty one.
    EXPECT_EQ(b->Caption(), "Salve&z");
    EXPECT_EQ(b->ButtonLayout(), blGlyphTop);
    EXPECT_EQ(b->Style(), bsNew);
    EXPECT_EQ(b->Margin(), 4);
    EXPECT_FALSE(b->LightButton());
    EXPECT_EQ(b->ModalResult(), mrAbort);
    b->SetKind(mkOK);
    EXPECT_EQ(b->ModalResult(), mrAbort); // assigned through the layout path as well

    auto* t = new TBrixTouchButton(&form);
    SetPropValue(t, "UsedBorderColor", TValue::Ident("clRed"));
    SetPropValue(t, "TipBulina", TValue(3));
    // A caption set through the property counts as the user's.
    SetPropValue(t, "Caption", TValue("Plata#cash"));
    EXPECT_EQ(t->UsedBorderColor(), clRed);
    EXPECT_EQ(t->TipBulina(), 3);
    EXPECT_TRUE(t->CpAssigned());
    // The touch button then reports SkipOverButton, and its margin and spacing are -1.
    EXPECT_TRUE(t->SkipOverButton());
    EXPECT_EQ(t->Margin(), -1);
    EXPECT_EQ(t->Spacing(), -1);
}

TEST(CalcTouchButtonLayout, PlacesTheGlyphBoxAndTheCaption) {
    // One call per case on a fixed size, with the expected glyph-box and caption origins.
    struct Case {
        const char* Name;
        TButtonLayout Layout;
        int Margin, Spacing;
        bool Centered, CaptionOver;
        TPoint Box, Text;
    };
    // A 200 x 100 button, a 40 x 30 glyph box and a 60 x 20 caption.
    const Case cases[] = {
        {"left, spread", blGlyphLeft, -1, 4, false, false, TPoint(32, 35), TPoint(2 * 32 + 40 + 4, 40)},
        {"right, spread", blGlyphRight, -1, 4, false, false, TPoint(2 * 32 + 60 + 4, 35), TPoint(32, 40)},
        {"top, spread", blGlyphTop, -1, 2, false, false, TPoint(80, 16), TPoint(70, 2 * 16 + 30 + 2)},
        {"bottom, spread", blGlyphBottom, -1, 2, false, false, TPoint(80, 2 * 16 + 20 + 2), TPoint(70, 16)},
        {"left, margin", blGlyphLeft, 10, 5, false, false, TPoint(10, 35),
         TPoint(65 + (200 - 65 - 60) / 2, 40)},
        {"right, margin", blGlyphRight, 10, 5, false, false, TPoint(85 + (200 - 85 - 40) / 2, 35),
         TPoint(10, 40)},
        {"top, margin", blGlyphTop, 3, -1, false, false, TPoint(80, 3), TPoint(70, 35 + (100 - 35 - 20) / 2)},
        {"bottom, margin", blGlyphBottom, 3, 0, false, false, TPoint(80, 26 + (100 - 26 - 30) / 2),
         TPoint(70, 3)},
        {"centred", blGlyphLeft, 10, 5, true, false, TPoint(80, 35), TPoint(70, 40)},
        {"caption over", blGlyphLeft, 10, 5, false, true, TPoint(10, 35), TPoint(70, 40)},
        {"negative room truncates toward zero", blGlyphLeft, -1, 150, false, false, TPoint(-16, 35),
         TPoint(-32 + 40 + 150, 40)},
    };
    // Spread along x shares 200 - 40 - 60 - 4 = 96 into three gaps of 32: box at 32, caption at 2
    // * 32 + 40 + 4 = 108. Along y, 100 - 30 - 20 - 2 = 48 gives gaps of 16. Across the axis each
    // part is centred: box y (100 - 30) / 2 = 35, caption y 40. With spacing 150 the room is -50,
    // and -50 / 3 truncates to -16.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPoint box, text;
        CalcTouchButtonLayout(200, 100, TPoint(40, 30), TPoint(60, 20), c.Layout, c.Margin, c.Spacing,
                              c.Centered, c.CaptionOver, box, text);
        // With a margin the box sits at it and the caption is centred in the rest, e.g. 65 + (200
        // - 65 - 60) / 2 = 102; Centered puts both in the middle, CaptionOver only the caption.
        EXPECT_EQ(box, c.Box);
        EXPECT_EQ(text, c.Text);
    }
}

// --- painting -------------------------------------------------------------------------------------------
namespace {

class ButtonPaintTest : public ::testing::Test {
protected:
    // Each test gets the image source and a white borderless 300 x 200 form; TearDown deletes the
    // form before the image source is shut down.
    void SetUp() override {
        InitImageSource();
        Form = new TForm(nullptr, 0);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 300, 200);
        Form->SetColor(clWhite);
    }
    void TearDown() override {
        delete Form;
        DoneImageSource();
    }

    // The control painted alone into a bitmap of its size.
    void Paint(TWinControl* C, TBitmap& Bmp) {
        // The bitmap takes the control's size and the control paints at its origin, so bitmap
        // points are client points.
        Bmp.SetSize(C->Width(), C->Height());
        C->PaintTo(Bmp.Canvas(), 0, 0);
    }

    TForm* Form = nullptr;
};

// A point of the glyph picture where its three states all differ from each other and from the key colour.
TPoint DistinctGlyphPoint(TBitmap* Glyph, int States) {
    // w is one state's width; the scan covers the first state and compares the same point one and
    // two widths over.
    const int w = Glyph->Width() / States;
    const TColor key = Glyph->Canvas()->Pixels(0, 0);
    for (int y = 0; y < Glyph->Height(); ++y)
        for (int x = 0; x < w; ++x) {
            const TColor a = Glyph->Canvas()->Pixels(x, y);
            const TColor b = Glyph->Canvas()->Pixels(x + w, y);
            const TColor c = Glyph->Canvas()->Pixels(x + 2 * w, y);
            if (a != key && b != key && c != key && a != b && b != c && a != c) return TPoint(x, y);
        }
    return TPoint(-1, -1);
}

TColor GlyphState(TBitmap* Glyph, int States, int State, TPoint P) {
    // States lie side by side, each Width / States wide: with 72 pixels and 3 states, state 2 at
    // P.X = 5 reads x = 53.
    return Glyph->Canvas()->Pixels(State * (Glyph->Width() / States) + P.X, P.Y);
}

int CountColor(TBitmap& B, const TRect& R, TColor C) {
    // Counts exact colour matches; the right and bottom edges are excluded.
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            n += Px(B, x, y) == C;
    return n;
}

} // namespace

TEST_F(ButtonPaintTest, BrixButtonDrawsFlatThenItsFaceWhenHoveredPressedOrDisabled) {
    auto* edit = new TEdit(Form); // holds the focus, so that the button starts flat
    edit->SetParent(Form);
    edit->SetBounds(150, 10, 100, 20);
    auto* b = Place<TBrixButton>(Form, Bounds(10, 10, 90, 40));
    b->SetColor(clYellow);
    b->SetKind(mkOK);
    Form->Show();
    TBitmap* glyph = TBrixCustomImageProvider::BtnGetImage(mkOK);
    ASSERT_NE(glyph, nullptr);
    const TPoint probe = DistinctGlyphPoint(glyph, 3);
    ASSERT_GE(probe.X, 0);
    // ColorToRGB turns the font colour, which may be a system colour, into the value the painted
    // pixels are compared with.
    const TColor text = ColorToRGB(b->Font()->Color());
    edit->SetFocus();
    // With the focus on the edit the button starts without its face.
    ASSERT_FALSE(b->DrawFace());

    // Where glyph and caption go inside R, measured in the button's font.
    auto layout = [&](const TRect& R, TPoint& At, TRect& Caption) {
        TBitmap m(1, 1);
        m.Canvas()->SetFont(b->Font());
        CalcButtonLayout(m.Canvas(), R, b->Caption(), blGlyphLeft, -1, 0, TPoint(24, 24), At, Caption);
    };
    struct State {
        const char* Name;
        std::function<void()> Enter, Leave;
        TRect Inner;     // the rectangle glyph and caption are laid out in
        int GlyphState;  // 0 up, 1 disabled, 2 down
        TColor Corner;   // pixel (0,0)
        TColor Opposite; // pixel (W-1, H-1)
        bool Enabled;
    };
    // Hovered draws a one-pixel frame, light at the top left and dark at the bottom right, and
    // lays out inside it; pressed swaps the two colours and lays out one pixel further right and
    // down, 2,2 to 89,39, with the down glyph.
    const State states[] = {
        {"flat", [] {}, [] {}, Rect(0, 0, 90, 40), 0, clYellow, clYellow, true},
        {"hovered", [&] { b->Perform(CM_MOUSEENTER, 0, 0); }, [&] { b->Perform(CM_MOUSELEAVE, 0, 0); },
         Rect(1, 1, 88, 38), 0, ColorToRGB(clBtnHighlight), ColorToRGB(cl3DDkShadow), true},
        {"pressed", [&] { b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); },
         [&] {
             // Released far outside the button; then the focus and the mouse go back to where the
             // flat state started.
             b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
             edit->SetFocus();
             b->Perform(CM_MOUSELEAVE, 0, 0);
         },
         Rect(2, 2, 89, 39), 2, ColorToRGB(cl3DDkShadow), ColorToRGB(clBtnHighlight), true},
        {"disabled", [&] { b->SetEnabled(false); }, [&] { b->SetEnabled(true); }, Rect(0, 0, 90, 40), 1,
         clYellow, clYellow, false},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.Name);
        s.Enter();
        TBitmap bmp;
        Paint(b, bmp);
        EXPECT_EQ(Px(bmp, 0, 0), s.Corner);
        // (89,39) is the last pixel of the 90 x 40 button.
        EXPECT_EQ(Px(bmp, 89, 39), s.Opposite);
        TPoint at;
        TRect caption;
        layout(s.Inner, at, caption);
        // The probe point tells the three glyph states apart in one pixel.
        EXPECT_EQ(Px(bmp, at.X + probe.X, at.Y + probe.Y), GlyphState(glyph, 3, s.GlyphState, probe));
        // "O&K": the K in red, the O in the font's colour; disabled, both in the shadow colour.
        EXPECT_EQ(CountInk(bmp, caption, clRed) > 0, s.Enabled);
        EXPECT_EQ(CountInk(bmp, caption, text) > 0, s.Enabled);
        // Smoothed dark text on the grey face has greys of its own; only the disabled caption is asked.
        if (!s.Enabled) {
            EXPECT_GT(CountInk(bmp, caption, clBtnShadow), 0);
        }
        s.Leave();
    }
}

TEST_F(ButtonPaintTest, BrixButtonOfAnAddKindShowsOnlyItsCentredGlyph) {
    auto* b = Place<TBrixButton>(Form, Bounds(0, 0, 60, 40));
    b->SetColor(clAqua);
    // Not light and focused below, yet nothing but the glyph is painted.
    b->SetLightButton(false);
    // The caption is set, yet not drawn for this kind.
    b->SetCaption("Adauga");
    b->SetKind(mkPlusAdd);
    Form->Show();
    b->SetFocus();
    TBitmap* glyph = TBrixCustomImageProvider::BtnGetImage(mkPlusAdd);
    ASSERT_NE(glyph, nullptr);
    TBitmap bmp;
    Paint(b, bmp);
    // Centred: margin -1 with spacing 0 and no caption.
    const int gx = (60 - 24) / 2, gy = (40 - 24) / 2;
    const TColor key = glyph->Canvas()->Pixels(0, 0);
    int glyphPixels = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inGlyph = x >= gx && x < gx + 24 && y >= gy && y < gy + 24;
            // Inside the glyph each non-key pixel is the glyph's own; everything else, key pixels
            // included, is the aqua of the control.
            const TColor want = inGlyph && glyph->Canvas()->Pixels(x - gx, y - gy) != key
                                    ? glyph->Canvas()->Pixels(x - gx, y - gy)
                                    : clAqua;
            // Counts the glyph's own pixels, so an all-aqua bitmap cannot pass.
            glyphPixels += inGlyph && want != clAqua;
            ASSERT_EQ(Px(bmp, x, y), want) << x << "," << y; // no face, no caption, no focus rectangle
        }
    EXPECT_GT(glyphPixels, 0);
}

TEST_F(ButtonPaintTest, BrixButtonWithAMissingOrShortGlyphStillDraws) {
    auto* b = Place<TBrixButton>(Form, Bounds(0, 0, 90, 40));
    b->SetColor(clYellow);
    b->SetCaption("X");
    Form->Show();
    // mkCustom has an empty picture; NumGlyphs 0 would divide by zero; one state cannot show "disabled".
    TBitmap own(10, 10);
    // Fuchsia all round, the colour at (0,0), with a blue 6 x 6 square inside: 36 blue pixels.
    own.Canvas()->Brush()->SetColor(clFuchsia);
    own.Canvas()->FillRect(Rect(0, 0, 10, 10));
    own.Canvas()->Brush()->SetColor(clBlue);
    own.Canvas()->FillRect(Rect(2, 2, 8, 8));
    // 0, 1 and a negative count are each painted with no glyph, and with the own picture while
    // disabled.
    for (int glyphs : {0, 1, -2}) {
        SCOPED_TRACE(glyphs);
        b->SetNumGlyphs(glyphs);
        // A null glyph must paint as well.
        b->SetGlyph(nullptr);
        TBitmap bmp;
        ASSERT_NO_THROW(Paint(b, bmp));
        b->SetGlyph(&own);
        b->SetEnabled(false);
        ASSERT_NO_THROW(Paint(b, bmp));
        // The whole picture is its one state, drawn for the disabled state as well.
        EXPECT_GT(CountColor(bmp, Rect(0, 0, 90, 40), clBlue), 30);
        b->SetEnabled(true);
    }
}

TEST_F(ButtonPaintTest, NiceButtonFaceFollowsHoverPressAndEnabledState) {
    auto* edit = new TEdit(Form); // holds the focus: a focused nice button shows the hover face
    edit->SetParent(Form);
    edit->SetBounds(150, 100, 100, 20);
    auto* b = Place<TBrixNiceButton>(Form, Bounds(20, 20, 120, 30));
    b->SetColor(clWhite);
    b->SetKind(mkOK);
    Form->Show();
    TBitmap* face = TBrixCustomImageProvider::FacesGetImage(1);
    TBitmap* glyph = TBrixCustomImageProvider::BtnGetImage(mkOK);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(glyph, nullptr);
    // The face strip holds nine slices of width S: three for each of normal, hot and down, a left
    // end, a middle and a right end.
    const int S = face->Width() / 9, F = face->Height();
    // The face is centred in the button's 30-pixel height.
    const int faceTop = (30 - F) / 2;
    const TPoint probe = DistinctGlyphPoint(glyph, 3);
    ASSERT_GE(probe.X, 0);
    // The 24 x 24 glyph ends at x = 34 and is vertically centred at (30 - 24) / 2 = 3.
    const int gx = 34 - 24, gy = (30 - 24) / 2;
    // Between the face's end slices, 2 pixels in from its top and bottom.
    const TRect captionBand(35 + S, faceTop + 2, 120 - S, faceTop + F - 2);
    edit->SetFocus();
    ASSERT_FALSE(b->DrawFace());
    struct State {
        const char* Name;
        std::function<void()> Enter, Leave;
        int Slice;      // 0 normal, 1 hot, 2 down
        int GlyphState; // 0 normal, 1 disabled, 2 hot
        TColor Caption;
    };
    const TColor text = ColorToRGB(b->Font()->Color());
    const State states[] = {
        {"normal", [] {}, [] {}, 0, 0, text},
        {"hovered", [&] { SendMouseInput(miMove, b->ClientToScreen(TPoint(80, 15))); },
         [&] { SendMouseInput(miMove, Form->ClientToScreen(TPoint(250, 150))); }, 1, 0, clRed},
        {"forced down", [&] { b->SetForcedDown(true); }, [&] { b->SetForcedDown(false); }, 2, 0, text},
        {"disabled", [&] { b->SetEnabled(false); }, [&] { b->SetEnabled(true); }, 0, 1,
         ColorToRGB(clBtnShadow)},
    };
    // Hover is real mouse input at a point of the button and ends with a move to an empty spot of
    // the form; forced down shows the down slice without a press.
    for (const State& s : states) {
        SCOPED_TRACE(s.Name);
        s.Enter();
        TBitmap bmp;
        Paint(b, bmp);
        // Picks the slice group of the state: 0, 3 S or 6 S.
        const int shift = 3 * S * s.Slice;
        // The middle slice tiles along the strip; its top row is clear of the caption.
        for (int x = 35 + S; x < 120 - S; x += 5)
            EXPECT_EQ(Px(bmp, x, faceTop), face->Canvas()->Pixels(shift + S + (x - 35 - S) % S, 0)) << x;
        // Past x = 120 - S the right end slice is drawn, read at its middle.
        EXPECT_EQ(Px(bmp, 120 - S / 2, faceTop + F / 2),
                  face->Canvas()->Pixels(shift + 2 * S + S / 2, F / 2));
        // The corner outside the face shows the control's white.
        EXPECT_EQ(Px(bmp, 0, 0), clWhite);
        // A hot face with an enabled glyph uses the glyph's third state.
        const int glyphState = s.GlyphState == 0 && s.Slice == 1 ? 2 : s.GlyphState;
        EXPECT_EQ(Px(bmp, gx + probe.X, gy + probe.Y), GlyphState(glyph, 3, glyphState, probe));
        EXPECT_GT(CountInk(bmp, captionBand, s.Caption), 0);
        if (s.Caption != clRed) {
            EXPECT_EQ(CountInk(bmp, captionBand, clRed) > 0, s.GlyphState == 0); // the accelerator
        } else {
            EXPECT_EQ(CountInk(bmp, captionBand, text), 0); // hovered: all of it red
        }
        s.Leave();
    }
}

TEST_F(ButtonPaintTest, NiceButtonOverAFaceTooSmallForItsSlicesDrawsNoFace) {
    // Made with a kind and given no bounds, so it keeps the size it was created with.
    auto* b = new TBrixNiceButton(Form, mkYes);
    b->SetParent(Form);
    b->SetColor(clWhite);
    Form->Show();
    TBitmap* face = TBrixCustomImageProvider::FacesGetImage(1);
    ASSERT_NE(face, nullptr);
    // 8 / 9 gives slices 0 pixels wide; painting must cope with that.
    face->SetSize(8, face->Height()); // narrower than nine slices
    TBitmap bmp;
    ASSERT_NO_THROW(Paint(b, bmp));
    // Focused, hence hovered: the caption is red.
    EXPECT_GT(CountInk(bmp, Rect(35, 0, b->Width(), b->Height()), clRed), 0);
    // With no face at all, painting must cope too.
    face->SetSize(0, 0);
    ASSERT_NO_THROW(Paint(b, bmp));
    // Without a face the caption's strip is the whole height: the button can still be pressed.
    EXPECT_TRUE(b->OverButton(b->ClientToScreen(TPoint(60, 1))));
}

TEST_F(ButtonPaintTest, NiceButtonShapeAnswersTheHitTest) {
    auto* b = Place<TBrixNiceButton>(Form, Bounds(0, 0, 120, 40));
    b->SetKind(mkOK);
    Form->Show();
    const int F = TBrixCustomImageProvider::FacesGetImage(1)->Height();
    // The face, F high, and the 24-pixel glyph are both centred in the 40-pixel height.
    const int faceTop = (40 - F) / 2, glyphTop = (40 - 24) / 2;
    struct Case {
        TPoint P;
        bool Over;
    };
    // The face band covers faceTop to faceTop + F - 1, so the row above it and the row at faceTop
    // + F miss. The glyph square reaches left to x = 10 and down to glyphTop + 23, so (9,20) and
    // the row under the glyph miss.
    const Case withCaption[] = {{TPoint(80, faceTop), true},      {TPoint(80, faceTop - 1), false},
                                {TPoint(80, faceTop + F), false}, {TPoint(35, 20), true},
                                {TPoint(34, glyphTop), true},     {TPoint(10, glyphTop + 23), true},
                                {TPoint(9, 20), false},           {TPoint(20, glyphTop + 24), false}};
    for (const Case& c : withCaption) {
        EXPECT_EQ(b->OverButton(b->ClientToScreen(c.P)), c.Over) << c.P.X << "," << c.P.Y;
        const LRESULT ht = b->Perform(WM_NCHITTEST, 0, PointToLParam(b->ClientToScreen(c.P)));
        // The hit test answers HTNOWHERE exactly where OverButton says no.
        EXPECT_EQ(ht == HTNOWHERE, !c.Over) << c.P.X << "," << c.P.Y;
    }
    b->SetCaptionVisible(false);
    // Without the caption the shape on the glyph row ends at x = 23.
    EXPECT_TRUE(b->OverButton(b->ClientToScreen(TPoint(23, glyphTop))));
    EXPECT_FALSE(b->OverButton(b->ClientToScreen(TPoint(24, glyphTop))));
    b->SetKind(mkCustom); // no glyph, no caption: the whole rectangle
    EXPECT_TRUE(b->OverButton(b->ClientToScreen(TPoint(100, 0))));
    // With SkipOverButton on, (100,0) still counts once the caption shows again.
    b->SetSkipOverButton(true);
    b->SetCaptionVisible(true);
    EXPECT_TRUE(b->OverButton(b->ClientToScreen(TPoint(100, 0))));
}

TEST_F(ButtonPaintTest, OnlyOneNiceButtonShowsTheHoverFace) {
    auto* first = new TBrixNiceButton(Form, mkYes);
    first->SetParent(Form);
    first->SetBounds(0, 0, 120, 30);
    auto* second = new TBrixNiceButton(Form, mkNo);
    second->SetParent(Form);
    second->SetBounds(0, 50, 120, 30);
    Form->Show();
    SendMouseInput(miMove, first->ClientToScreen(TPoint(80, 15)));
    EXPECT_TRUE(first->DrawFace());
    // HoveredNiceButton names the button that has the hover face.
    EXPECT_EQ(HoveredNiceButton, first);
    SendMouseInput(miMove, second->ClientToScreen(TPoint(80, 15)));
    EXPECT_TRUE(second->DrawFace());
    // Hovering the second takes the face from the first.
    EXPECT_FALSE(first->DrawFace());
    EXPECT_EQ(HoveredNiceButton, second);
    // Disabling the hovered button forgets it; destroying one does as well.
    second->SetEnabled(false);
    EXPECT_EQ(HoveredNiceButton, nullptr);
    EXPECT_FALSE(second->DrawFace());
    // The first is hovered again before it is deleted.
    SendMouseInput(miMove, first->ClientToScreen(TPoint(80, 15)));
    ASSERT_EQ(HoveredNiceButton, first);
    delete first;
    EXPECT_EQ(HoveredNiceButton, nullptr);
}

TEST_F(ButtonPaintTest, TouchButtonDrawsBulletGlyphCaptionAndFrames) {
    auto* panel = Place<TPanel>(Form, Bounds(0, 0, 300, 200));
    panel->SetColor(clNavy);
    auto* edit = new TEdit(Form); // holds the focus: a focused touch button shows its hover frame
    edit->SetParent(panel);
    edit->SetBounds(10, 150, 100, 20);
    auto* t = Place<TBrixTouchButton>(panel, Bounds(10, 10, 200, 80));
    t->SetColor(clSilver);
    // Bullet kind 1 is compared below with the two-state picture named TouchGreen.
    t->SetTipBulina(1);
    t->SetMargin(6);
    t->SetSpacing(4);
    t->SetCaption("Unu#Doi");
    t->SetUseBorderColor(true);
    t->SetUsedBorderColor(clRed);
    Form->Show();
    TBitmap bullet;
    bullet.LoadFromResourceName("TouchGreen");
    // The bullet holds two states side by side, enabled then disabled.
    const int BW = bullet.Width() / 2, BH = bullet.Height();
    const TColor key = bullet.Canvas()->Pixels(0, 0);
    // A bullet pixel away from the key colour, different in the two states.
    TPoint probe(-1, -1);
    for (int y = 0; y < BH && probe.X < 0; ++y)
        for (int x = 0; x < BW; ++x) {
            const TColor a = bullet.Canvas()->Pixels(x, y), d = bullet.Canvas()->Pixels(x + BW, y);
            if (a != key && d != key && a != d) {
                probe = TPoint(x, y);
                break;
            }
        }
    ASSERT_GE(probe.X, 0);
    // The bullet sits at the margin of 6, vertically centred in the 80-pixel height.
    const int bx = 6, by = (80 - BH) / 2;
    // The focus goes to the edit, so the button is painted without it.
    edit->SetFocus();
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        t->SetEnabled(enabled);
        TBitmap bmp;
        Paint(t, bmp);
        EXPECT_EQ(Px(bmp, bx + probe.X, by + probe.Y),
                  bullet.Canvas()->Pixels((enabled ? 0 : BW) + probe.X, probe.Y));
        EXPECT_EQ(Px(bmp, 0, 40), clNavy); // outer frame in the parent's colour
        EXPECT_EQ(Px(bmp, 1, 40), clRed);  // inner frame in the used border colour
        // Inside the frames the face is silver.
        EXPECT_EQ(Px(bmp, 100, 2), clSilver);
        // "#" breaks the caption into two lines: text in the upper and in the lower half of the button.
        const TColor ink = enabled ? ColorToRGB(t->Font()->Color()) : ColorToRGB(clBtnShadow);
        EXPECT_GT(CountInk(bmp, Rect(bx + BW, 2, 198, 40), ink), 0);
        EXPECT_GT(CountInk(bmp, Rect(bx + BW, 40, 198, 78), ink), 0);
    }
    // Forced down is drawn as pressed without any mouse input.
    t->SetForcedDown(true);
    TBitmap bmp;
    Paint(t, bmp);
    EXPECT_EQ(Px(bmp, 1, 40), GetLighter(clSilver, 30)); // pressed: the light frame inside the outer one
    EXPECT_EQ(Px(bmp, 0, 40), clNavy);
    t->SetForcedDown(false);
}

TEST_F(ButtonPaintTest, EnterPressesTheDefaultButtonAndEscapeTheCancelOne) {
    auto* edit = Place<TEdit>(Form, Bounds(10, 10, 100, 20));
    auto* ok = new TBrixNiceButton(Form, mkOK);
    ok->SetParent(Form);
    ok->SetBounds(10, 50, 70, 30);
    // Default: an Enter typed in the edit goes to this button.
    ok->SetDefault(true);
    auto* cancel = Place<TBrixButton>(Form, Bounds(100, 50, 70, 30));
    cancel->SetKind(mkCancel);
    // Cancel: an Escape goes to this TBrixButton.
    cancel->SetCancel(true);
    int okClicks = 0, cancelClicks = 0;
    ok->OnClick = [&](TObject*) { ++okClicks; };
    cancel->OnClick = [&](TObject*) { ++cancelClicks; };
    Form->Show();
    edit->SetFocus();
    ASSERT_TRUE(edit->Focused());

    SendKeyInput(VK_RETURN, TShiftState(), true);
    SendKeyInput(VK_RETURN, TShiftState(), false);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(cancelClicks, 0);
    // The kind's result reaches the form.
    EXPECT_EQ(Form->ModalResult(), mrOk);
    // A click from the keyboard shows the pressed face for a moment, then the timer takes it away.
    EXPECT_TRUE(ok->ForcedDown());
    // Messages are pumped until the timer clears the pressed face, for at most 5 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ok->ForcedDown() && std::chrono::steady_clock::now() < deadline)
        Application->ProcessMessages();
    EXPECT_FALSE(ok->ForcedDown());

    // Cleared so that the escape's mrCancel is seen on its own.
    Form->SetModalResult(mrNone);
    SendKeyInput(VK_ESCAPE, TShiftState(), true);
    SendKeyInput(VK_ESCAPE, TShiftState(), false);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(Form->ModalResult(), mrCancel);
}

TEST_F(ButtonPaintTest, FocusAndHoverGiveALightButtonItsFaceAndTheDefaultNoticeIsKept) {
    auto* edit = Place<TEdit>(Form, Bounds(150, 10, 100, 20));
    auto* light = Place<TBrixButton>(Form, Bounds(0, 0, 90, 40));
    auto* other = Place<TBrixButton>(Form, Bounds(0, 50, 90, 40));
    Form->Show();
    edit->SetFocus();
    // Neither focused nor hovered: no face.
    EXPECT_FALSE(light->DrawFace());
    light->SetFocus();
    // The focus alone gives the face.
    EXPECT_TRUE(light->DrawFace());
    // Entering another light button moves the focus there.
    other->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(other->Focused());
    EXPECT_TRUE(other->DrawFace());
    EXPECT_FALSE(light->DrawFace());
    other->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(other->DrawFace()); // it keeps the focus, so it keeps its face
    // Entering from a control that is not a light button leaves the focus where it is.
    edit->SetFocus();
    light->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(edit->Focused());
    // The hover alone gives the face, and the leave takes it away.
    EXPECT_TRUE(light->DrawFace());
    light->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(light->DrawFace());

    // The default-button notice: the Default button while no button has the focus, else the focused one.
    light->SetDefault(true);
    // With no button focused, the Default button shows the notice.
    EXPECT_TRUE(light->IsDefaultStyle());
    other->SetFocus();
    // Focusing another button moves the notice there.
    EXPECT_FALSE(light->IsDefaultStyle());
    EXPECT_TRUE(other->IsDefaultStyle());
    edit->SetFocus();
    // Back on the edit, the notice returns to the Default button.
    EXPECT_TRUE(light->IsDefaultStyle());
    EXPECT_FALSE(other->IsDefaultStyle());
}

TEST_F(ButtonPaintTest, ADialogButtonsCaptionFitsIt) {
    // Made by kind, as the dialogs make them, in the dialogs' font: every caption shows whole, as on a wide
    // button. The caption's pixels are those that change when it is taken away.
    Form->Font()->SetName("MS Sans Serif");
    Form->Font()->SetHeight(-11);
    Form->Show();
    // Paints with and without the caption and counts the pixels that differ; the caption is put
    // back afterwards.
    const auto captionPixels = [&](TBrixNiceButton* B) {
        TBitmap with, without;
        Paint(B, with);
        const String caption = B->Caption();
        B->SetCaption("");
        Paint(B, without);
        B->SetCaption(caption);
        int n = 0;
        for (int y = 0; y < with.Height(); ++y)
            for (int x = 0; x < with.Width(); ++x)
                n += Px(with, x, y) != Px(without, x, y);
        return n;
    };
    for (TBrixButtonKind kind : {mkCancel, mkOK, mkYes, mkNo, mkAbort, mkRetry, mkIgnore, mkAll, mkHelp}) {
        auto* b = new TBrixNiceButton(Form, kind);
        SCOPED_TRACE(b->Caption().toStdString());
        b->SetParent(Form); // the form's font comes with the parent
        b->SetColor(clWhite);
        // Keeps the width its kind gave it, at 35 high.
        b->SetBounds(0, 0, b->Width(), 35);
        auto* wide = new TBrixNiceButton(Form, kind);
        wide->SetParent(Form);
        wide->SetColor(clWhite);
        // A 290-wide twin shows the caption whole.
        wide->SetBounds(0, 40, 290, 35);
        const int whole = captionPixels(wide);
        EXPECT_GT(whole, 20);
        // The same count at the kind's own width means no part of the caption is cut off.
        EXPECT_EQ(captionPixels(b), whole);
        // The kind's button is never narrower than ButtonKindWidth for that kind.
        EXPECT_GE(b->Width(), ButtonKindWidth(kind));
        delete b;
        delete wide;
    }
}
