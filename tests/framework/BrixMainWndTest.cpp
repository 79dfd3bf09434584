// The main-window frame: layout and hit testing, clicks on the title items, painting, the module
// background, child windows, the chooser shortcuts and the board's rubber band.
#include "framework/BrixColors.h"
#include "framework/BrixForms.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixMainWnd.h"
#include "framework/BrixFmtLabel.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SyntheticInput.h"
#include "common/TestInput.h"

#include <gtest/gtest.h>

#include <set>

#include <array>
#include <memory>
#include <ostream>
#include <vector>

// gtest prints TRect values in failure messages through this overload, as (Left, Top, Right,
// Bottom).
void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

// A main window whose layout gives it a kind, with its items in reach.
class TTestMainWnd : public TBrixMainWnd {
public:
    // Keeps the kind and the optional layout text until ReadLayout applies them.
    TTestMainWnd(TComponent* AOwner, TBrixModuleKind LayoutKind, String Layout = String())
        : TBrixMainWnd(AOwner, 0), FLayoutKind(LayoutKind), FLayout(std::move(Layout)) {}
    // SetKind comes before the layout text, so a Kind line in the text wins, as the frame-sizes
    // test shows; the base's own reading runs last.
    void ReadLayout() override {
        SetKind(FLayoutKind);
        if (!FLayout.isEmpty()) ReadLayoutText(this, FLayout);
        TBrixMainWnd::ReadLayout();
    }
    // Give tests access to the base window's title items: the company and month choosers, the
    // module item and the close glyph.
    TBrixTitleBarCombo* Firma() const { return FFirmaCB.get(); }
    TBrixTitleBarCombo* Luna() const { return FLunaCB.get(); }
    TBrixTitleBarModule* Modul() const { return FModulCB.get(); }
    TBrixTitleBarClose* Close() const { return FCloseBtn.get(); }
    // Whether any title item is highlighted.
    bool AnyHover() const {
        return FFirmaCB->Active() || FLunaCB->Active() || FLunaPrevCB->Active() || FLunaNextCB->Active() ||
               FModulCB->Active() || FMinimizeBtn->Active() || FMaximizeBtn->Active() || FCloseBtn->Active();
    }
    // Counts WM_NCPAINT messages, so a test can tell when the frame was painted.
    int FramePaints = 0;

protected:
    void WndProc(TMessage& Message) override {
        // Counted before the base handles the message, so every frame paint is seen.
        if (Message.Msg == WM_NCPAINT) ++FramePaints;
        TBrixMainWnd::WndProc(Message);
    }

private:
    TBrixModuleKind FLayoutKind;
    String FLayout;
};

// Windows are freed through Free() rather than delete; TWndPtr owns a test window that way.
struct TFree {
    void operator()(TComponent* c) const { c->Free(); }
};
using TWndPtr = std::unique_ptr<TTestMainWnd, TFree>;

// A window that takes the focus and notes the keys that reach it.
class TKeyProbe : public TCustomControl {
public:
    explicit TKeyProbe(TComponent* AOwner) : TCustomControl(AOwner) {
        // A tab stop lets the probe take the focus; every key-down that reaches it is appended to
        // Keys.
        SetTabStop(true);
        OnKeyDown = [this](TObject*, Word& Key, TShiftState) { Keys.push_back(Key); };
    }
    std::vector<Word> Keys;
};

// Stands in for the board: EditLevel answers Level, with -1 as the locked case, and each
// rubber-band selection is recorded as X, Y, W, H.
class TFakeBoard : public IBrixBoard {
public:
    int Level = 0;
    std::vector<std::array<int, 4>> Selected;
    int EditLevel() const override { return Level; }
    void SelectItems(int X, int Y, int W, int H) override { Selected.push_back({X, Y, W, H}); }
};

class BrixMainWnd : public ::testing::Test {
protected:
    // Describes the screen to the main-window code: width, pixel density and work area, which
    // defaults to 1280 by 1024 at the origin.
    void UseScreen(int Width, int PPI, TRect WorkArea = TRect(0, 0, 1280, 1024)) {
        TBrixMainWndScreen s;
        s.Width = Width;
        s.PixelsPerInch = PPI;
        s.WorkArea = WorkArea;
        SetBrixMainWndScreen(&s);
    }
    // Every test starts on a 1280-wide, 96 ppi screen with the image source up; the logo depends
    // on it, as the test run without one shows.
    void SetUp() override {
        UseScreen(1280, 96);
        InitImageSource();
    }
    void TearDown() override {
        DoneImageSource();
        SetBrixMainWndScreen(nullptr);
        // UseScreen at another density changes PPIFactor, so it is reset for the next test.
        SetPPIFactor(1.0);
    }
    // Places the window at (100, 50), so At can turn window coordinates into screen ones, and
    // shows it so it becomes active.
    TWndPtr Make(TBrixModuleKind Kind, int Width = 1200, int Height = 700, const String& Layout = String()) {
        TWndPtr w(CreateForm<TTestMainWnd>(static_cast<TComponent*>(nullptr), Kind, Layout));
        w->SetBounds(100, 50, Width, Height);
        w->Show();
        return w;
    }
    // The window as the application's main form, whose shortcuts are the program's.
    static TWndPtr MakeMain(TBrixModuleKind Kind) {
        // Created through Application, the window becomes MainForm when there is none yet, which
        // the shortcut tests assert.
        TWndPtr w(Application->CreateForm<TTestMainWnd>(Kind));
        w->SetBounds(100, 50, 1200, 700);
        w->Show();
        return w;
    }
    static TKeyProbe* AddKeyProbe(TBrixMainWnd* W) {
        // A 100 by 30 probe at (10, 10) in the window's client area.
        auto* probe = Place<TKeyProbe>(W, Bounds(10, 10, 100, 30));
        return probe;
    }
    static TPoint At(TBrixMainWnd* W, int X, int Y) { return TPoint(W->Left() + X, W->Top() + Y); }
    // Asks the window for its hit code at window coordinates, with the screen point packed into
    // the LParam.
    static int Hit(TBrixMainWnd* W, int X, int Y) {
        return static_cast<int>(W->Perform(WM_NCHITTEST, 0, PointToLParam(At(W, X, Y))));
    }
    // Moves before pressing and again before releasing, so the press and the release can land on
    // different items.
    static void Click(TBrixMainWnd* W, TPoint Down, TPoint Up) {
        SendMouseInput(miMove, At(W, Down.X, Down.Y));
        SendMouseInput(miDown, At(W, Down.X, Down.Y));
        SendMouseInput(miMove, At(W, Up.X, Up.Y));
        SendMouseInput(miUp, At(W, Up.X, Up.Y));
    }
    // The whole window, frame included, as it shows.
    static std::unique_ptr<TBitmap> Snapshot(TBrixMainWnd* W) {
        auto bmp = std::make_unique<TBitmap>(W->Width(), W->Height());
        W->PaintTo(bmp->Canvas(), 0, 0);
        return bmp;
    }
    // The frame of the close glyph's strip that the window shows (0 normal, 1 disabled, 2 hovered), or -1.
    static int CloseFrameShown(TTestMainWnd* W) {
        // The close glyph's strip holds its frames side by side, each as wide as the close item's
        // rectangle.
        TBitmap* strip = TBrixCustomImageProvider::GlifeGetImage(20);
        auto shot = Snapshot(W);
        TRect r = W->Close()->GetBoundingRect();
        // Shifting by the window width turns the rectangle into window coordinates, since its x is
        // counted from the right edge.
        OffsetRect(r, W->Width(), 0);
        for (int frame = 0; frame < 3; ++frame) {
            bool same = true;
            for (int y = 0; same && y < r.Height(); ++y)
                for (int x = 0; same && x < r.Width(); ++x) {
                    TColor g = strip->Canvas()->Pixels(frame * r.Width() + x, y);
                    // Red in the strip matches any pixel, so only the glyph's other pixels decide
                    // the frame.
                    same = g == clRed || shot->Canvas()->Pixels(r.Left + x, r.Top + y) == g;
                }
            if (same) return frame;
        }
        return -1;
    }
    // Whether the maximise and minimise glyphs (their interiors) show highlighted.
    static bool MaxLit(TBrixMainWnd* W) {
        // Width - 46 + 7 at y 22 lies inside the maximise glyph and equals pMax.X in a 1200-wide
        // window; white means highlighted.
        return Snapshot(W)->Canvas()->Pixels(W->Width() - 46 + 7, 22) == clWhite;
    }
    static bool MinLit(TBrixMainWnd* W) {
        // Width - 63 + 7 at y 20 lies inside the minimise glyph, at pMin.X in a 1200-wide window.
        return Snapshot(W)->Canvas()->Pixels(W->Width() - 63 + 7, 20) == clWhite;
    }
};

// Centres of the title items (window coordinates) for a 1200-wide window at 96 pixels per inch on a
// screen wider than 1024: logo 150 wide at 10, company 260..460, month 475..665, arrows 666..686 and
// 687..707 (choosers are hit-tested 4 pixels lower and to the right, from the title strip's corner);
// module, minimise, maximise and close 73, 49, 32 and 9 pixels from the right edge.
const TPoint pFirma(364, 20), pLuna(574, 20), pPrev(680, 20), pNext(701, 20);
const TPoint pModul(1077, 20), pMin(1144, 20), pMax(1161, 20), pClose(1182, 21);

TEST_F(BrixMainWnd, HitTestAnswersByKindAndActivation) {
    struct Row {
        TBrixModuleKind Kind;
        bool Active;
        int Firma, Luna, Prev, Next, Modul, Min, Max, Close;
    };
    // Items that do not act report HTCAPTION, so a press on them drags the window like the plain
    // strip.
    const int C = HTCAPTION;
    // By kind, mListe drops minimise and maximise, mDocument keeps only close, and mService keeps
    // the module item but no choosers. An inactive window turns its choosers and module item into
    // caption while keeping minimise, maximise and close.
    const Row rows[] = {
        {mDate, true, HTFIRMA, HTLUNA, HTLUNAPREV, HTLUNANEXT, HTMODUL, HTMINIMIZE, HTMAXIMIZE, HTEXIT},
        {mDate, false, C, C, C, C, C, HTMINIMIZE, HTMAXIMIZE, HTEXIT},
        {mListe, true, HTFIRMA, HTLUNA, HTLUNAPREV, HTLUNANEXT, HTMODUL, C, C, HTEXIT},
        {mListe, false, C, C, C, C, C, C, C, HTEXIT},
        {mDocument, true, C, C, C, C, C, C, C, HTEXIT},
        {mService, true, C, C, C, C, HTMODUL, HTMINIMIZE, HTMAXIMIZE, HTEXIT},
        {mService, false, C, C, C, C, C, HTMINIMIZE, HTMAXIMIZE, HTEXIT},
        {mRetail, true, HTFIRMA, HTLUNA, HTLUNAPREV, HTLUNANEXT, HTMODUL, HTMINIMIZE, HTMAXIMIZE, HTEXIT},
        {mRestaurant, true, HTFIRMA, HTLUNA, HTLUNAPREV, HTLUNANEXT, HTMODUL, HTMINIMIZE, HTMAXIMIZE, HTEXIT},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "kind " << r.Kind << (r.Active ? " active" : " inactive"));
        TWndPtr w = Make(r.Kind);
        // Shown only for the inactive rows, another form takes the activation.
        TForm other(nullptr, 0);
        if (!r.Active) {
            other.SetBounds(0, 0, 200, 100);
            other.Show();
        }
        // Checks the row's premise before the hit codes are read.
        ASSERT_EQ(GetActiveWindow() == w.get(), r.Active);
        EXPECT_EQ(Hit(w.get(), pFirma.X, pFirma.Y), r.Firma);
        EXPECT_EQ(Hit(w.get(), pLuna.X, pLuna.Y), r.Luna);
        EXPECT_EQ(Hit(w.get(), pPrev.X, pPrev.Y), r.Prev);
        EXPECT_EQ(Hit(w.get(), pNext.X, pNext.Y), r.Next);
        EXPECT_EQ(Hit(w.get(), pModul.X, pModul.Y), r.Modul);
        EXPECT_EQ(Hit(w.get(), pMin.X, pMin.Y), r.Min);
        EXPECT_EQ(Hit(w.get(), pMax.X, pMax.Y), r.Max);
        EXPECT_EQ(Hit(w.get(), pClose.X, pClose.Y), r.Close);
        // Plain strip, edges and client area, the same for every kind.
        EXPECT_EQ(Hit(w.get(), 80, 20), HTCAPTION);
        // The side margins answer HTBORDER one pixel in from either edge, while the top and bottom
        // rows answer HTTOP and HTBOTTOM.
        EXPECT_EQ(Hit(w.get(), 1, 300), HTBORDER);
        EXPECT_EQ(Hit(w.get(), 1198, 300), HTBORDER);
        EXPECT_EQ(Hit(w.get(), 600, 1), HTTOP);
        EXPECT_EQ(Hit(w.get(), 600, 698), HTBOTTOM);
        EXPECT_EQ(Hit(w.get(), 600, 300), HTCLIENT);
    }
}

TEST_F(BrixMainWnd, ChooserRectanglesFollowThePixelDensityAndTheScreenWidth) {
    struct Row {
        int ScreenWidth, PPI;
        // Hit-tested spans [left, right) in window coordinates.
        std::array<int, 2> Firma, Luna, Prev, Next;
    };
    // At 96 ppi on a wide screen the company span is 264..464, 200 wide; at 120 ppi it is 250 wide
    // and the month span grows from 190 to 238 (190 × 1.25 = 237.5). The arrows stay 20 wide, and
    // a 1024-wide screen shifts everything 90 to the left (264 becomes 174).
    const Row rows[] = {
        {1280, 96, {264, 464}, {479, 669}, {670, 690}, {691, 711}},
        {1280, 120, {264, 514}, {529, 767}, {768, 788}, {789, 809}},
        {1024, 96, {174, 374}, {384, 574}, {575, 595}, {596, 616}},
        {1024, 120, {174, 424}, {434, 672}, {673, 693}, {694, 714}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.ScreenWidth << " wide, " << r.PPI << " ppi");
        UseScreen(r.ScreenWidth, r.PPI);
        TWndPtr w = Make(mDate);
        // PPIFactor follows the density given to UseScreen: 120 ppi gives 1.25.
        EXPECT_DOUBLE_EQ(PPIFactor, r.PPI / 96.0);
        const std::pair<std::array<int, 2>, int> spans[] = {
            {r.Firma, HTFIRMA}, {r.Luna, HTLUNA}, {r.Prev, HTLUNAPREV}, {r.Next, HTLUNANEXT}};
        for (auto [span, code] : spans) {
            SCOPED_TRACE(code);
            // Spans are half-open: both ends are inside, while the pixel before the left end and
            // the pixel at the right end are not.
            EXPECT_EQ(Hit(w.get(), span[0], 20), code);
            EXPECT_EQ(Hit(w.get(), span[1] - 1, 20), code);
            EXPECT_NE(Hit(w.get(), span[0] - 1, 20), code);
            EXPECT_NE(Hit(w.get(), span[1], 20), code);
        }
        // The right-hand items do not scale.
        EXPECT_EQ(w->GetExitButtonRect(),
                  TRect(w->Left() + 1173, w->Top() + 12, w->Left() + 1191, w->Top() + 30));
        // Like the close item just checked, 18 by 18 from x 1173 and y 12, the module item stays
        // 100 by 30 from x 1027 at every density; both rectangles are in screen coordinates.
        EXPECT_EQ(w->GetModulButtonRect(),
                  TRect(w->Left() + 1027, w->Top() + 6, w->Left() + 1127, w->Top() + 36));
    }
}

TEST_F(BrixMainWnd, ClientAreaLiesInsideTheMarginsAndTheTitleStrip) {
    TWndPtr w = Make(mDate, 1200, 700);
    // Margins of 5 at the sides and bottom and a 39-pixel title strip: 1200 - 10 = 1190 wide and
    // 700 - 39 - 5 = 656 high, and the child area takes the same size.
    EXPECT_EQ(w->ClientOrigin(), TPoint(w->Left() + 5, w->Top() + 39));
    EXPECT_EQ(w->ClientWidth(), 1190);
    EXPECT_EQ(w->ClientHeight(), 656);
    EXPECT_EQ(w->MaxRightChild(), 1190);
    EXPECT_EQ(w->MaxBottomChild(), 656);
}

TEST_F(BrixMainWnd, AWindowNarrowerThan1125OnAWideScreenSlidesTheChoosers90PixelsLeft) {
    // 1100 is under 1125 on a 1280-wide screen, so the company span starts at 264 - 90 = 174.
    TWndPtr w = Make(mDate, 1100, 700);
    EXPECT_EQ(Hit(w.get(), 174, 20), HTFIRMA);
    EXPECT_EQ(Hit(w.get(), 173, 20), HTCAPTION);
    EXPECT_EQ(Hit(w.get(), pLuna.X - 90, 20), HTLUNA);
    EXPECT_EQ(Hit(w.get(), pNext.X - 90, 20), HTLUNANEXT);
    // The company chooser's arrow (10 wide at the item's left, from y 18) is drawn at the new place.
    TColor arrow = ColorToRGB(clOther);
    auto shot = Snapshot(w.get());
    // The arrow is drawn 4 pixels left of the hit span, from 170, and sampled 5 into it; the old
    // place at 260 no longer shows it.
    EXPECT_EQ(shot->Canvas()->Pixels(170 + 5, 21), arrow);
    EXPECT_NE(shot->Canvas()->Pixels(260 + 5, 21), arrow);

    // At exactly 1125 the choosers are back at 264; one pixel narrower, they slide again.
    w->SetWidth(1125);
    EXPECT_EQ(Hit(w.get(), 264, 20), HTFIRMA);
    EXPECT_EQ(Hit(w.get(), 263, 20), HTCAPTION);
    shot = Snapshot(w.get());
    EXPECT_EQ(shot->Canvas()->Pixels(260 + 5, 21), arrow);
    EXPECT_NE(shot->Canvas()->Pixels(170 + 5, 21), arrow);
    w->SetWidth(1124);
    EXPECT_EQ(Hit(w.get(), 174, 20), HTFIRMA);
}

TEST_F(BrixMainWnd, AHiddenWindowPaintsNoFrameUntilItAppearsAndThenOnce) {
    // Created and changed while hidden, the window gets no frame paint.
    TWndPtr w(CreateForm<TTestMainWnd>(static_cast<TComponent*>(nullptr), mDate, String()));
    w->SetBounds(100, 50, 1100, 700);
    w->SetWidth(1150);
    w->SetKind(mService);
    EXPECT_EQ(w->FramePaints, 0);
    // Showing it paints the frame once, with the width and kind already set.
    w->Show();
    EXPECT_EQ(w->FramePaints, 1);
    // Painted as it appeared: the title items already stand where a 1150-wide window has them.
    EXPECT_EQ(Hit(w.get(), 264, 20), HTCAPTION);
    // A width change on the shown window paints the frame once more.
    w->SetWidth(1100);
    EXPECT_EQ(w->FramePaints, 2);
}

// Its self-placing labels are in place as the window appears, before it first paints: that painting then
// moves nothing and has nothing painted again.
TEST_F(BrixMainWnd, SelfPlacingLabelsTakeTheirPlacesAsTheWindowIsShown) {
    // A top-aligned strip 40 high holding one label centred by alMCenter, with layout bounds 3, 4,
    // 10, 10.
    TWndPtr w(CreateForm<TTestMainWnd>(static_cast<TComponent*>(nullptr), mDate,
                                       String("object W: TTestMainWnd\n"
                                              "  object Strip: TPanel\n"
                                              "    Align = alTop\n"
                                              "    Height = 40\n"
                                              "    object Title: TBrixFmtLabel\n"
                                              "      Left = 3\n"
                                              "      Top = 4\n"
                                              "      Width = 10\n"
                                              "      Height = 10\n"
                                              "      Align = alMCenter\n"
                                              "      Caption = 'Application group'\n"
                                              "    end\n"
                                              "  end\n"
                                              "end\n")));
    auto* label = dynamic_cast<TBrixFmtLabel*>(w->FindComponent("Title"));
    auto* strip = dynamic_cast<TWinControl*>(w->FindComponent("Strip"));
    ASSERT_TRUE(label && strip);
    w->SetBounds(100, 50, 900, 600);
    // Before Show the label keeps its layout position.
    EXPECT_EQ(label->Left(), 3);
    w->Show();
    // On Show it grows to fit its caption and is centred: Left is half the strip width left over
    // and Top half the strip's client height left over, in integer division.
    EXPECT_GT(label->Width(), 10);
    EXPECT_EQ(label->Left(), (strip->Width() - label->Width()) / 2);
    EXPECT_EQ(label->Top(), (strip->ClientHeight() - label->Height()) / 2);
}

TEST_F(BrixMainWnd, WithoutAnImageSourceTheLayoutCountsNoLogoAndTheMarginIsDark) {
    // Without an image source there is no logo, so the company span starts 150 earlier, at 114,
    // and the close item has no width.
    DoneImageSource();
    TWndPtr w = Make(mDate);
    EXPECT_EQ(Hit(w.get(), 114, 20), HTFIRMA);
    EXPECT_EQ(Hit(w.get(), 113, 20), HTCAPTION);
    EXPECT_EQ(w->GetExitButtonRect().Width(), 0);
    auto shot = Snapshot(w.get());
    // The margin is painted in one fixed colour at the left edge and in the bottom row.
    EXPECT_EQ(shot->Canvas()->Pixels(0, 300), 0x3D1D01);
    EXPECT_EQ(shot->Canvas()->Pixels(600, 699), 0x3D1D01);
}

TEST_F(BrixMainWnd, ScreensUpTo1024PixelsWideNeverSlideTheChoosers) {
    // On a screen 1024 wide the company span stays at 174 whether the window is 900 or 1200 wide,
    // so the 1125 rule never applies.
    UseScreen(1024, 96);
    TWndPtr w = Make(mDate, 900, 600);
    EXPECT_EQ(Hit(w.get(), 174, 20), HTFIRMA);
    w->SetWidth(1200);
    EXPECT_EQ(Hit(w.get(), 174, 20), HTFIRMA);
}

TEST_F(BrixMainWnd, TheFrameIsPaintedByKindAndActivation) {
    struct Row {
        TBrixModuleKind Kind;
        bool Firma, Luna, MinMax;
    };
    // By kind, mListe draws the choosers but no minimise or maximise, mDocument none of these,
    // mService only minimise and maximise, and mRetail and mRestaurant the company chooser but not
    // the month one.
    const Row rows[] = {
        {mDate, true, true, true},      {mListe, true, true, false},  {mDocument, false, false, false},
        {mService, false, false, true}, {mRetail, true, false, true}, {mRestaurant, true, false, true},
    };
    const TColor on = ColorToRGB(clOther);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Kind);
        TWndPtr w = Make(r.Kind);
        auto shot = Snapshot(w.get());
        TCanvas* c = shot->Canvas();
        // Arrow interiors: company and month choosers, maximise (pointing up) and minimise (down).
        EXPECT_EQ(c->Pixels(265, 21) == on, r.Firma);
        // 480 is 5 pixels into the month arrow, which is drawn from 475.
        EXPECT_EQ(c->Pixels(480, 21) == on, r.Luna);
        EXPECT_EQ(c->Pixels(1200 - 46 + 7, 22) == on, r.MinMax);
        EXPECT_EQ(c->Pixels(1200 - 63 + 7, 20) == on, r.MinMax);
        // The margin's outer line, left and bottom, takes the logo's corner colour.
        TColor margin = c->Pixels(0, 300);
        EXPECT_EQ(c->Pixels(600, 699), margin);
        EXPECT_EQ(c->Pixels(1199, 300), margin);
    }
}

TEST_F(BrixMainWnd, AnInactiveWindowDrawsItsItemsDisabled) {
    TWndPtr w = Make(mDate);
    // Another shown form leaves the window inactive.
    TForm other(nullptr, 0);
    other.SetBounds(0, 0, 200, 100);
    other.Show();
    EXPECT_FALSE(w->WindowActiveFlag());
    auto shot = Snapshot(w.get());
    // Inactive, the company arrow and the maximise glyph are drawn in clGrid.
    EXPECT_EQ(shot->Canvas()->Pixels(265, 21), ColorToRGB(clGrid));
    EXPECT_EQ(shot->Canvas()->Pixels(1200 - 46 + 7, 22), ColorToRGB(clGrid));
    // Showing the window again activates it and brings back clOther.
    w->Show();
    EXPECT_TRUE(w->WindowActiveFlag());
    shot = Snapshot(w.get());
    EXPECT_EQ(shot->Canvas()->Pixels(265, 21), ColorToRGB(clOther));
}

TEST_F(BrixMainWnd, HoveringAnItemHighlightsItAndMovingOnPutsItOut) {
    TWndPtr w = Make(mDate);
    // Hovering the maximise glyph lights its interior white.
    SendMouseInput(miMove, At(w.get(), pMax.X, pMax.Y));
    EXPECT_EQ(Snapshot(w.get())->Canvas()->Pixels(1200 - 46 + 7, 22), clWhite);
    // Moving to the company chooser lights it and puts the maximise glyph back to clOther: one
    // item is lit at a time.
    SendMouseInput(miMove, At(w.get(), pFirma.X, pFirma.Y));
    EXPECT_TRUE(w->Firma()->Active());
    auto shot = Snapshot(w.get());
    EXPECT_EQ(shot->Canvas()->Pixels(1200 - 46 + 7, 22), ColorToRGB(clOther));
    EXPECT_EQ(shot->Canvas()->Pixels(265, 21), clWhite);
    SendMouseInput(miMove, At(w.get(), pModul.X, pModul.Y));
    EXPECT_TRUE(w->Modul()->Active());
    // In the client area no item stays active, and the frame's pending paint is wtncpAll.
    SendMouseInput(miMove, At(w.get(), 600, 300));
    EXPECT_FALSE(w->Modul()->Active());
    EXPECT_EQ(w->WhatToNCPaint(), TWhatToNCPaints{wtncpAll});
}

TEST_F(BrixMainWnd, AHighlightGoesOutWhenTheMouseLeavesTheStrip) {
    struct Row {
        const char* Item;
        TPoint Hover;
        TPoint Away; // window coordinates
    };
    // Out of the window straight from the item (above it, or right of the close glyph), or down into the
    // client area.
    const Row rows[] = {
        {"close", pClose, TPoint(pClose.X, -30)},   {"close", pClose, TPoint(1230, pClose.Y)},
        {"close", pClose, TPoint(600, 300)},        {"maximise", pMax, TPoint(pMax.X, -30)},
        {"maximise", pMax, TPoint(pMax.X, 300)},    {"minimise", pMin, TPoint(pMin.X, -30)},
        {"company", pFirma, TPoint(pFirma.X, -30)}, {"company", pFirma, TPoint(pFirma.X, 300)},
        {"module", pModul, TPoint(pModul.X, -30)},
    };
    // Each row hovers an item, then jumps straight to a point outside the strip with no move in
    // between.
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.Item << " to " << r.Away.X << ", " << r.Away.Y);
        TWndPtr w = Make(mDate);
        SendMouseInput(miMove, At(w.get(), r.Hover.X, r.Hover.Y));
        ASSERT_TRUE(w->AnyHover());
        // Frame 2 of the close strip is the hovered frame.
        if (r.Hover == pClose) {
            ASSERT_EQ(CloseFrameShown(w.get()), 2);
        }
        SendMouseInput(miMove, At(w.get(), r.Away.X, r.Away.Y));
        EXPECT_FALSE(w->AnyHover());
        // After leaving, close shows frame 0, and neither glyph nor the company arrow stays lit.
        EXPECT_EQ(CloseFrameShown(w.get()), 0);
        EXPECT_FALSE(MaxLit(w.get()));
        EXPECT_FALSE(MinLit(w.get()));
        EXPECT_EQ(Snapshot(w.get())->Canvas()->Pixels(265, 21), ColorToRGB(clOther));
    }
}

TEST_F(BrixMainWnd, MaximisingRestoringOrMinimisingPutsTheHighlightOut) {
    TWndPtr w = Make(mDate);
    // Maximising clears the highlight although the mouse is still on the glyph.
    Click(w.get(), pMax, pMax);
    ASSERT_EQ(w->WindowState(), wsMaximized);
    EXPECT_FALSE(w->AnyHover());
    EXPECT_FALSE(MaxLit(w.get()));

    // Restored while the mouse stays where it was, the glyph that was under it goes out.
    const TPoint max(w->Width() - 39, 20);
    // In the maximised window the glyph is again 39 from the right edge.
    SendMouseInput(miMove, At(w.get(), max.X, max.Y));
    ASSERT_TRUE(MaxLit(w.get()));
    // Restoring by system command clears the highlight too.
    w->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_EQ(w->WindowState(), wsNormal);
    EXPECT_FALSE(w->AnyHover());
    EXPECT_FALSE(MaxLit(w.get()));

    // Minimised by the glyph and then restored by code, the window does not leave the minimise
    // glyph lit.
    Click(w.get(), pMin, pMin);
    ASSERT_EQ(w->WindowState(), wsMinimized);
    w->SetWindowState(wsNormal);
    EXPECT_FALSE(w->AnyHover());
    EXPECT_FALSE(MinLit(w.get()));
}

TEST_F(BrixMainWnd, AnotherWindowComingForwardPutsTheHighlightOut) {
    TWndPtr w = Make(mDate);
    SendMouseInput(miMove, At(w.get(), pFirma.X, pFirma.Y));
    ASSERT_TRUE(w->Firma()->Active());
    TForm other(nullptr, 0);
    other.SetBounds(0, 0, 200, 100);
    // Activating another window clears the hover, and once the window is back in front the company
    // arrow shows unlit.
    other.Show();
    ASSERT_NE(GetActiveWindow(), w.get());
    EXPECT_FALSE(w->AnyHover());
    w->Show();
    EXPECT_EQ(Snapshot(w.get())->Canvas()->Pixels(265, 21), ColorToRGB(clOther));
}

TEST_F(BrixMainWnd, ThePressAndTheReleaseOnTitleItemsDecideTogether) {
    struct Row {
        TPoint Down, Up;
        int Combo; // -1: none
        bool Closed;
    };
    // The release decides: a press on the month chooser released on close closes the window with
    // no chooser clicked, and a press on close released on the month chooser clicks the month
    // chooser. A press on the plain strip starts a move, so its release over close does nothing,
    // and a release in the client area clicks nothing.
    const Row rows[] = {
        {pLuna, pClose, -1, true}, // the item under the release decides
        {pClose, pLuna, ctLuna, false},
        {pFirma, pFirma, ctFirma, false},
        {pPrev, pPrev, ctLunaPrev, false},
        {pNext, pNext, ctLunaNext, false},
        {pModul, pModul, ctModul, false},
        {TPoint(80, 20), pClose, -1, false}, // a press on the plain strip moves the window instead
        {pFirma, TPoint(600, 300), -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.Down.X << " -> " << r.Up.X);
        TWndPtr w = Make(mDate);
        std::vector<int> combos;
        bool closed = false;
        // OnClickCombo gets the window as Sender and the chooser that was clicked.
        w->OnClickCombo = [&](TObject* Sender, TComboType What) {
            EXPECT_EQ(Sender, w.get());
            combos.push_back(What);
        };
        w->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
        Click(w.get(), r.Down, r.Up);
        EXPECT_EQ(combos, r.Combo < 0 ? std::vector<int>{} : std::vector<int>{r.Combo});
        EXPECT_EQ(closed, r.Closed);
        // A closed window is hidden.
        EXPECT_EQ(w->Visible(), !r.Closed);
    }
}

TEST_F(BrixMainWnd, MaximisingTakesTheWorkAreaOneRowShortAndTheCaptionRestores) {
    // The work area is 1200 by 960 from (40, 25).
    UseScreen(1280, 96, TRect(40, 25, 1240, 985));
    TWndPtr w = Make(mDate);
    Click(w.get(), pMax, pMax);
    ASSERT_EQ(w->WindowState(), wsMaximized);
    // The maximised bounds end one row above the work area's bottom, at 984 instead of 985.
    EXPECT_EQ(w->BoundsRect(), TRect(40, 25, 1240, 984));
    // The last row of the maximised window answers HTBORDER rather than HTBOTTOM.
    EXPECT_EQ(Hit(w.get(), 600, w->Height() - 1), HTBORDER);
    // A double click on the strip restores the window.
    SendMouseInput(miDown, At(w.get(), 80, 20));
    SendMouseInput(miUp, At(w.get(), 80, 20));
    SendMouseInput(miDblClick, At(w.get(), 80, 20));
    SendMouseInput(miUp, At(w.get(), 80, 20));
    // Restoring brings back the bounds from before: (100, 50), 1200 by 700.
    EXPECT_EQ(w->WindowState(), wsNormal);
    EXPECT_EQ(w->BoundsRect(), TRect(100, 50, 1300, 750));
}

TEST_F(BrixMainWnd, MinimiseGlyphMinimises) {
    TWndPtr w = Make(mService);
    Click(w.get(), pMin, pMin);
    EXPECT_EQ(w->WindowState(), wsMinimized);
}

TEST_F(BrixMainWnd, TheWindowCannotBeMadeNarrowerThanItsTitleItems) {
    TWndPtr w = Make(mDate);
    TMinMaxInfo mmi;
    w->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The minimum height is 42. In the width, 173 is the distance from the module item's left at
    // 1027 to the right edge of a 1200-wide window.
    EXPECT_EQ(mmi.ptMinTrackSize.Y, 42);
    // The month arrows end at 707 - 90 in a narrow window; then the gap and the right-hand items.
    EXPECT_EQ(mmi.ptMinTrackSize.X, 617 + 15 + 173);
}

TEST_F(BrixMainWnd, TheLayoutsKindGivesTheModuleCaptionOnce) {
    // The module caption comes from the kind the layout gives; mService has none.
    const std::pair<TBrixModuleKind, const char*> rows[] = {
        {mDate, "Spre LISTE"}, {mListe, "Spre DATE"}, {mRetail, "Spre LISTE"}, {mService, ""}};
    for (auto [kind, caption] : rows) {
        TWndPtr w = Make(kind);
        EXPECT_EQ(w->Modul()->Caption(), caption);
        // A later SetKind leaves the caption as it was.
        w->SetKind(kind == mListe ? mDate : mListe);
        EXPECT_EQ(w->Modul()->Caption(), caption);
    }
}

TEST_F(BrixMainWnd, LoadedKeepsTheFrameSizesAndResetsTheChildArea) {
    // The layout's frame sizes and child origin do not survive loading: TitleBarHeight reverts to
    // 34, MarginWidth to 4, SiglaPoz to 10 and MinLeftChild to 0, while the layout's Kind is kept
    // and sets the module caption.
    TWndPtr w = Make(mDate, 1200, 700,
                     "object W: TTestMainWnd\n"
                     "  TitleBarHeight = 50\n"
                     "  MarginWidth = 9\n"
                     "  SiglaPoz = 3\n"
                     "  MinLeftChild = 7\n"
                     "  Kind = mListe\n"
                     "end\n");
    EXPECT_EQ(w->TitleBarHeight(), 34);
    EXPECT_EQ(w->MarginWidth(), 4);
    EXPECT_EQ(w->SiglaPoz(), 10);
    EXPECT_EQ(w->MinLeftChild(), 0);
    EXPECT_EQ(w->Kind(), mListe);
    EXPECT_EQ(w->Modul()->Caption(), "Spre DATE");
}

// --- background ------------------------------------------------------------------------------------

TEST_F(BrixMainWnd, BackgroundUsesTheGradientWithoutAUsablePicture) {
    struct Row {
        int PicW, PicH;
    };
    // Empty, zero in one dimension, or 20 by 20: none of these pictures is used, so no red shows.
    const Row rows[] = {{0, 0}, {20, 20}, {0, 60}, {60, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.PicW << "x" << r.PicH);
        TBitmap pic(r.PicW, r.PicH);
        if (!pic.Empty()) {
            pic.Canvas()->Brush()->SetColor(clRed);
            pic.Canvas()->FillRect(TRect(0, 0, r.PicW, r.PicH));
        }
        TBitmap out(100, 200);
        bool tile = false;
        // A vertical gradient over 200 rows from (0, 0, 200) to (200, 100, 0): row 100 gives (100,
        // 50, 100) and row 199 gives (199, 99, 1), where 100 × 199 / 200 = 99.5 rounds down.
        PaintMainWndBackground(out.Canvas(), TRect(0, 0, 100, 200), &pic, RGB(0, 0, 200), RGB(200, 100, 0),
                               tile);
        EXPECT_EQ(out.Canvas()->Pixels(50, 0), RGB(0, 0, 200));
        EXPECT_EQ(out.Canvas()->Pixels(50, 100), RGB(100, 50, 100));
        EXPECT_EQ(out.Canvas()->Pixels(50, 199), RGB(199, 99, 1));
        // Every seventh row of the left column is checked for red.
        for (int y = 0; y < 200; y += 7)
            EXPECT_NE(out.Canvas()->Pixels(10, y), clRed);
    }
}

TEST_F(BrixMainWnd, BackgroundOfAnEmptyAreaPaintsNothing) {
    TBitmap out(100, 20);
    bool tile = false;
    // For a zero-high and a zero-wide area, the bitmap keeps its white at both sample points.
    PaintMainWndBackground(out.Canvas(), TRect(0, 0, 100, 0), nullptr, clBlack, clWhite, tile);
    PaintMainWndBackground(out.Canvas(), TRect(0, 0, 0, 20), nullptr, clBlack, clWhite, tile);
    EXPECT_EQ(out.Canvas()->Pixels(5, 5), clWhite);
    EXPECT_EQ(out.Canvas()->Pixels(5, 0), clWhite);
}

TEST_F(BrixMainWnd, BackgroundPicturesAreTiledOrCentredByTheirSize) {
    struct Row {
        int PicW, PicH;
        bool Tile;
        TPoint Probe;
        bool Picture; // the probe shows the picture, else the fill colour
    };
    // A 64 by 40 picture is tiled both ways. A 64 by 700 one is laid once along the top, with the
    // fill colour below row 700. A 900 by 40 one, wider than the 800 canvas, is repeated downward.
    // A 900 by 700 one is drawn once, centred: (800 - 700) / 2 = 50 leaves (30, 30) in the fill
    // colour.
    const Row rows[] = {
        {64, 40, true, TPoint(64 * 3 + 2, 40 * 5 + 2), true}, // tiled both ways
        {64, 700, false, TPoint(64 * 2 + 2, 600), true},      // tall: one row along the top
        {64, 700, false, TPoint(30, 760), false},             // ... and the fill colour below it
        {900, 40, true, TPoint(50, 80), true},                // wide: repeated down the middle column
        {900, 40, true, TPoint(10, 80), true},
        {900, 700, false, TPoint(30, 100), true}, // wide and tall: centred once
        {900, 700, false, TPoint(30, 30), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message()
                     << r.PicW << "x" << r.PicH << " at " << r.Probe.X << "," << r.Probe.Y);
        TBitmap pic(r.PicW, r.PicH);
        pic.Canvas()->Brush()->SetColor(clBlue);
        pic.Canvas()->FillRect(TRect(0, 0, r.PicW, r.PicH));
        pic.Canvas()->SetPixel(1, r.PicH - 1, clLime); // the fill colour
        TBitmap out(800, 800);
        // Starts opposite the expected value, so the check shows the call set it.
        bool tile = !r.Tile;
        PaintMainWndBackground(out.Canvas(), TRect(0, 0, 800, 800), &pic, clBlack, clWhite, tile);
        EXPECT_EQ(tile, r.Tile);
        EXPECT_EQ(out.Canvas()->Pixels(r.Probe.X, r.Probe.Y), r.Picture ? clBlue : clLime);
    }
}

// Tiles laid from the canvas's corner go down in one fill; from elsewhere one by one: the same pixels.
TEST_F(BrixMainWnd, TiledBackgroundsAreTheSameFromTheCornerOrElsewhere) {
    TBitmap pic(37, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            pic.Canvas()->SetPixel(x, y, RGB(x * 6, y * 10, (x + y) * 4));
    TBitmap atCorner(200, 150), elsewhere(260, 200);
    bool tile = false;
    PaintMainWndBackground(atCorner.Canvas(), TRect(0, 0, 200, 150), &pic, clBlack, clWhite, tile);
    EXPECT_TRUE(tile);
    // The same area moved one tile in, by (37, 23), in a larger canvas: tiles start at the area's
    // corner, so each pixel matches the corner painting shifted by (37, 23).
    PaintMainWndBackground(elsewhere.Canvas(), TRect(37, 23, 237, 173), &pic, clBlack, clWhite, tile);
    for (int y = 0; y < 150; y += 3)
        for (int x = 0; x < 200; x += 2)
            ASSERT_EQ(atCorner.Canvas()->Pixels(x, y), elsewhere.Canvas()->Pixels(x + 37, y + 23))
                << x << "," << y;
    // (116, 99) is 3 tiles across and 4 down plus (5, 7), so it shows the picture's pixel (5, 7).
    EXPECT_EQ(atCorner.Canvas()->Pixels(37 * 3 + 5, 23 * 4 + 7), pic.Canvas()->Pixels(5, 7));
    // The canvas's brush is as it was.
    EXPECT_EQ(atCorner.Canvas()->Brush()->Bitmap(), nullptr);
}

TEST_F(BrixMainWnd, WindowBackgroundFollowsItsKind) {
    // Gradient colours are looked up by kind.
    BrixGradientStart[mRestaurant] = RGB(0, 0, 0);
    BrixGradientEnd[mRestaurant] = RGB(0, 0, 250);
    // 1200 by 289 leaves 289 - 39 - 5 = 245 rows of client area.
    TWndPtr w = Make(mRestaurant, 1200, 289); // a client area 245 high
    auto shot = Snapshot(w.get());
    EXPECT_EQ(shot->Canvas()->Pixels(600, 39), RGB(0, 0, 0));
    // The last client row, 244, expects blue 248, which is 250 × 244 / 245 rounded down.
    EXPECT_EQ(shot->Canvas()->Pixels(600, 39 + 244), RGB(0, 0, 248));

    // Services show their picture, tiled from the client area's corner.
    TWndPtr s = Make(mService, 1200, 289);
    // Services draw the service face picture.
    TBitmap* service = TBrixCustomImageProvider::FacesGetImage(FaceImageService);
    ASSERT_NE(service, nullptr);
    shot = Snapshot(s.get());
    // One picture width in from the client's left at 5, the picture's pixel (3, 7) shows again, in
    // the second tile.
    EXPECT_EQ(shot->Canvas()->Pixels(5 + service->Width() + 3, 39 + 7), service->Canvas()->Pixels(3, 7));
    EXPECT_TRUE(s->TileBmp);
}

TEST_F(BrixMainWnd, AWindowWithoutClientHeightPaintsWithoutFailing) {
    // 44 is the title strip plus the bottom margin, which leaves no client height.
    TWndPtr w = Make(mRestaurant, 1200, 44);
    EXPECT_EQ(w->ClientHeight(), 0);
    auto shot = Snapshot(w.get());
    ASSERT_EQ(shot->Width(), 1200);
    // The title strip looks as it does on a window with room below it.
    TWndPtr tall = Make(mRestaurant, 1200, 600);
    auto tallShot = Snapshot(tall.get());
    int differing = 0;
    std::set<TColor> colours;
    // Every seventh pixel of rows 8, 12, … 28 in the title strip.
    for (int y = 8; y < 32; y += 4)
        for (int x = 0; x < 1200; x += 7) {
            differing += shot->Canvas()->Pixels(x, y) != tallShot->Canvas()->Pixels(x, y);
            colours.insert(shot->Canvas()->Pixels(x, y));
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(colours.size(), 3u); // drawn, not one flat fill
}

// --- children ----------------------------------------------------------------------------------------

class TMaximizableChild : public TForm, public IBrixMaximizedChild {
public:
    // Records what the main window tells it through IBrixMaximizedChild.
    TMaximizableChild() : TForm(nullptr, 0) {}
    void SetMaximized(bool Value) override { Maximized = Value; }
    bool Maximized = false;
};

TEST_F(BrixMainWnd, ChildrenCascadeFromTheChildOriginAndStayInsideTheArea) {
    TWndPtr w = Make(mDate, 1000, 700); // children's area 990 x 656
    // Children start at the given origin plus 5, at (105, 15).
    w->SetMinLeftChild(100);
    w->SetMinTopChild(10);
    std::vector<std::unique_ptr<TForm>> kids;
    for (int i = 0; i < 3; ++i) {
        kids.push_back(std::make_unique<TForm>(nullptr, 0));
        kids.back()->SetBounds(0, 0, 300, 200);
        // Each new child cascades 20 pixels further, so the third lands at (145, 55).
        w->AddChild(kids.back().get());
    }
    EXPECT_EQ(w->GetChildCount(), 3);
    EXPECT_EQ(kids[0]->BoundsRect(), Bounds(105, 15, 300, 200));
    EXPECT_EQ(kids[2]->BoundsRect(), Bounds(145, 55, 300, 200));

    // A registered child is not moved again, only kept inside.
    kids[0]->SetBounds(800, 600, 300, 200);
    // A second AddChild of a registered child only pulls it back inside: 990 - 300 = 690 and 656 -
    // 200 = 456.
    w->AddChild(kids[0].get());
    EXPECT_EQ(w->GetChildCount(), 3);
    EXPECT_EQ(kids[0]->BoundsRect(), Bounds(690, 456, 300, 200));

    // Too wide and too high: narrowed and lowered to the area, at its corner.
    TForm big(nullptr, 0);
    big.SetBounds(0, 0, 2000, 900);
    w->AddChild(&big);
    EXPECT_EQ(big.BoundsRect(), Bounds(0, 0, 990, 656));

    // After the big child there are four; removing one leaves three.
    w->RemoveChild(kids[1].get());
    EXPECT_EQ(w->GetChildCount(), 3);
    w->RemoveChild(&big);
    w->RemoveChild(kids[0].get());
    w->RemoveChild(kids[2].get());
    EXPECT_EQ(w->GetChildCount(), 0);
}

TEST_F(BrixMainWnd, AChildFillingTheAreaIsMarkedMaximisedWhenItKeepsTheFlag) {
    TWndPtr w = Make(mDate, 1000, 700);
    TMaximizableChild fills, smaller;
    // A child that is exactly the child area is marked maximised; one 500 high is not.
    fills.SetBounds(0, 0, 990, 656);
    smaller.SetBounds(0, 0, 990, 500);
    w->AddChild(&fills);
    w->AddChild(&smaller);
    EXPECT_TRUE(fills.Maximized);
    EXPECT_FALSE(smaller.Maximized);
    TForm plain(nullptr, 0);
    plain.SetBounds(0, 0, 990, 656);
    w->AddChild(&plain);
    // A form without the interface is left where it is.
    EXPECT_EQ(plain.BoundsRect(), Bounds(0, 0, 990, 656));
}

TEST_F(BrixMainWnd, AChildFreedWithoutLeavingIsForgotten) {
    TWndPtr w = Make(mDate, 1000, 700);
    auto gone = std::make_unique<TForm>(nullptr, 0);
    TForm stays(nullptr, 0);
    gone->SetBounds(0, 0, 300, 200);
    stays.SetBounds(0, 0, 300, 200);
    w->AddChild(gone.get());
    w->AddChild(&stays);
    // Freed while still registered, the child drops out of the count.
    gone.reset();
    EXPECT_EQ(w->GetChildCount(), 1);
    // The next one cascades from what is left, and a removed one is not heard of again.
    TForm next(nullptr, 0);
    next.SetBounds(0, 0, 300, 200);
    w->AddChild(&next);
    EXPECT_EQ(next.Left(), 25);
    // Removing stays leaves only next; the freed child is not counted again.
    w->RemoveChild(&stays);
    EXPECT_EQ(w->GetChildCount(), 1);
}

TEST_F(BrixMainWnd, ButtonsGetTheirOwnStateBackWhenTheWindowIsEnabledAgain) {
    TWndPtr w = Make(mDate);
    auto* on = new TKeyProbe(w.get());
    auto* off = new TKeyProbe(w.get());
    on->SetParent(w.get());
    off->SetParent(w.get());
    off->SetEnabled(false);
    // Each control is registered with its own enabled state, true or false.
    w->Botoane()->Add(on, true);
    w->Botoane()->Add(off, false);
    // Disabling the window disables both; enabling it again gives each back its registered state.
    EnableWindow(w.get(), false);
    EXPECT_FALSE(on->Enabled());
    EXPECT_FALSE(off->Enabled());
    EnableWindow(w.get(), true);
    EXPECT_TRUE(on->Enabled());
    EXPECT_FALSE(off->Enabled());
}

TEST_F(BrixMainWnd, OnlyTheActiveFormPopsItsMenuUpOnARightClick) {
    TWndPtr w = Make(mService);
    auto* menu = new TPopupMenu(w.get());
    w->SetPopupMenu(menu);
    // A right-button press over the client area, sent as WM_SETCURSOR with the hit code and the
    // mouse message packed into the LParam.
    auto rightPress = [&] {
        w->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(static_cast<TWinControl*>(w.get())),
                   MAKELONG(HTCLIENT, WM_RBUTTONDOWN));
    };
    TForm other(nullptr, 0);
    other.SetBounds(0, 0, 200, 100);
    other.Show();
    other.SetFocus();
    ASSERT_EQ(Screen->ActiveForm(), &other);
    rightPress();
    // With another form active, the menu's AutoPopup is switched off.
    EXPECT_FALSE(menu->AutoPopup());
    w->Show();
    w->SetFocus();
    ASSERT_EQ(Screen->ActiveForm(), w.get());
    rightPress();
    // With this window active, AutoPopup is switched on.
    EXPECT_TRUE(menu->AutoPopup());
}

TEST_F(BrixMainWnd, ARightClickAnswersTheOpenMessageDialogWithEnter) {
    TWndPtr w = Make(mService);
    std::unique_ptr<TBrixMessageForm, TFree> dialog(CreateForm<TBrixMessageForm>(nullptr, 0));
    std::vector<Word> keys;
    // KeyPreview lets the dialog's OnKeyDown see keys sent to its controls.
    dialog->SetKeyPreview(true);
    dialog->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keys.push_back(Key); };
    dialog->SetBounds(0, 0, 300, 200);
    dialog->Show();
    dialog->SetFocus();
    ASSERT_EQ(Screen->ActiveForm(), dialog.get());
    LRESULT r = w->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(static_cast<TWinControl*>(w.get())),
                           MAKELONG(HTCLIENT, WM_RBUTTONDOWN));
    // With a message dialog as the active form, the right press answers -1.
    EXPECT_EQ(r, -1);
    // The Return reaches the dialog only once queued messages are processed.
    Application->ProcessMessages();
    EXPECT_EQ(keys, std::vector<Word>{VK_RETURN});
}

// --- hooks -------------------------------------------------------------------------------------------

TEST_F(BrixMainWnd, BaseHooksAnswerNothingAndTheNullActionBeeps) {
    TWndPtr w = Make(mDate);
    // The base answers TopActionCenter 34, finds no action by name or tag, and gives "?" as the
    // list name.
    EXPECT_EQ(w->TopActionCenter(), 34);
    EXPECT_EQ(w->GetActionByName("Anything"), nullptr);
    EXPECT_EQ(w->GetActionByTag(3), nullptr);
    EXPECT_EQ(w->GetListNameByTag(3), "?");
    ASSERT_NE(w->NullAction, nullptr);
    // The null action has Tag -1, is owned by Application, and its Execute answers true.
    EXPECT_EQ(w->NullAction->Tag(), -1);
    EXPECT_EQ(w->NullAction->Caption(), "...?...");
    EXPECT_EQ(w->NullAction->Owner(), static_cast<TComponent*>(Application));
    EXPECT_TRUE(w->NullAction->Execute());
}

TEST_F(BrixMainWnd, TheApplicationMayFreeTheNullActionBeforeTheWindow) {
    TWndPtr w = Make(mDate);
    w->NullAction->Free(); // as the application does when it ends first
    // The window learns of the free and clears its pointer.
    EXPECT_EQ(w->NullAction, nullptr);
    w.reset(); // must not free it again
}

// --- keyboard shortcuts --------------------------------------------------------------------------------

TEST_F(BrixMainWnd, ShortcutsClickTheHighlightedChooserOncePerPressAndTheKeyGoesOn) {
    TWndPtr w = MakeMain(mDate);
    ASSERT_EQ(Application->MainForm(), w.get());
    auto* probe = AddKeyProbe(w.get());
    probe->SetFocus();
    ASSERT_EQ(GetFocus(), probe);
    std::vector<int> combos;
    w->OnClickCombo = [&](TObject*, TComboType What) { combos.push_back(What); };

    struct Row {
        TPoint Hover; // the item under the mouse
        Word Key;
        TShiftState Shift;
        bool Repeat;
        std::vector<int> Expected;
    };
    const TShiftState ctrl{ssCtrl};
    // Ctrl+F clicks the company chooser only while it is highlighted, with or without Shift; an
    // auto-repeated key-down clicks nothing further, and F without Ctrl does nothing. Ctrl+L needs
    // the month chooser under the mouse and Ctrl+T the module item; Ctrl+M clicks nothing.
    const Row rows[] = {
        {TPoint(600, 300), 'F', ctrl, false, {}}, // nothing highlighted
        {pFirma, 'F', ctrl, false, {ctFirma}},
        {pFirma, 'F', ctrl, true, {}}, // the key held down: no further click
        {pFirma, 'F', TShiftState{ssCtrl, ssShift}, false, {ctFirma}},
        {pFirma, 'F', TShiftState(), false, {}},
        {pFirma, 'L', ctrl, false, {}},
        {pLuna, 'L', ctrl, false, {ctLuna}},
        {pModul, 'T', ctrl, false, {ctModul}},
        {pModul, 'M', ctrl, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message()
                     << char(r.Key) << " at " << r.Hover.X << (r.Repeat ? " repeated" : ""));
        combos.clear();
        probe->Keys.clear();
        SendMouseInput(miMove, At(w.get(), r.Hover.X, r.Hover.Y));
        // Key down, with the row's repeat flag, then key up.
        SendKeyInput(r.Key, r.Shift, true, r.Repeat);
        SendKeyInput(r.Key, r.Shift, false);
        EXPECT_EQ(combos, r.Expected);
        // In every row the key also reaches the focused probe.
        EXPECT_EQ(probe->Keys, std::vector<Word>{r.Key});
    }

    // Ctrl went down, but its release was lost to another program: F alone is not Ctrl+F.
    SendMouseInput(miMove, At(w.get(), pFirma.X, pFirma.Y));
    combos.clear();
    // The Ctrl press is sent, but F then goes with no Ctrl in its shift state.
    SendKeyInput(VK_CONTROL, ctrl, true);
    SendKeyInput('F', TShiftState(), true);
    SendKeyInput('F', TShiftState(), false);
    EXPECT_TRUE(combos.empty());
}

TEST_F(BrixMainWnd, ShortcutsDoNothingWhenTheMainFormIsAnotherForm) {
    // A plain form created first becomes MainForm, so the test window is not the application's
    // main form.
    TForm* main = Application->CreateForm<TForm>(0);
    ASSERT_EQ(Application->MainForm(), main);
    TWndPtr w = Make(mDate);
    int errors = 0;
    Application->OnException = [&](TObject*, Exception&) { ++errors; };
    std::vector<int> combos;
    w->OnClickCombo = [&](TObject*, TComboType What) { combos.push_back(What); };
    auto* probe = AddKeyProbe(w.get());
    SendMouseInput(miMove, At(w.get(), pFirma.X, pFirma.Y));
    ASSERT_TRUE(w->Firma()->Active());
    probe->SetFocus();
    SendKeyInput('F', TShiftState{ssCtrl}, true);
    EXPECT_TRUE(combos.empty());
    // No exception is raised, and the key still reaches the probe.
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(probe->Keys, std::vector<Word>{'F'});
    Application->OnException = nullptr;
    main->Free();
}

TEST_F(BrixMainWnd, ShortcutsActOnlyWhileTheMainWindowOrAWindowInsideItIsActive) {
    TWndPtr w = MakeMain(mDate);
    std::vector<int> combos;
    w->OnClickCombo = [&](TObject*, TComboType What) { combos.push_back(What); };
    // A window opened inside the main one (as the search forms are) keeps the shortcuts.
    TForm* inner = new TForm(w.get(), 0);
    // Owned and parented by the main window.
    inner->SetParent(w.get());
    inner->SetBounds(20, 20, 300, 200);
    inner->Show();
    auto* innerProbe = Place<TKeyProbe>(inner, Bounds(10, 10, 100, 30));
    innerProbe->SetFocus();
    SendMouseInput(miMove, At(w.get(), pFirma.X, pFirma.Y));
    SendKeyInput('F', TShiftState{ssCtrl}, true);
    SendKeyInput('F', TShiftState{ssCtrl}, false);
    // Ctrl+F inside the inner form clicks the company chooser.
    EXPECT_EQ(combos, std::vector<int>{ctFirma});

    // Another window in front: its Ctrl+F is its own, even with the mouse back over the company chooser.
    combos.clear();
    TForm other(nullptr, 0);
    other.SetBounds(0, 0, 200, 100);
    auto* probe = new TKeyProbe(&other);
    probe->SetParent(&other);
    other.Show();
    probe->SetFocus();
    // The other top-level form is active.
    ASSERT_EQ(GetActiveWindow(), &other);
    SendMouseInput(miMove, At(w.get(), pFirma.X, pFirma.Y));
    SendKeyInput('F', TShiftState{ssCtrl}, true);
    SendKeyInput('F', TShiftState{ssCtrl}, false);
    // Even with the chooser highlighted, the key stays with the other form's probe.
    EXPECT_TRUE(combos.empty());
    EXPECT_EQ(probe->Keys, std::vector<Word>{'F'});
}

TEST_F(BrixMainWnd, AFailingChooserHandlerDoesNotStopTheKey) {
    TWndPtr w = MakeMain(mDate);
    auto* probe = AddKeyProbe(w.get());
    probe->SetFocus();
    std::vector<String> errors;
    Application->OnException = [&](TObject*, Exception& E) { errors.push_back(E.Message()); };
    // The handler throws at the first click.
    w->OnClickCombo = [&](TObject*, TComboType) { throw Exception("no companies"); };
    SendMouseInput(miMove, At(w.get(), pFirma.X, pFirma.Y));
    SendKeyInput('F', TShiftState{ssCtrl}, true);
    // The exception goes to Application->OnException with its message, and the key still reaches
    // the probe.
    EXPECT_EQ(errors, std::vector<String>{"no companies"});
    EXPECT_EQ(probe->Keys, std::vector<Word>{'F'});
    Application->OnException = nullptr;
}

// --- the rubber band -----------------------------------------------------------------------------------

TEST_F(BrixMainWnd, TheRubberBandSelectsThroughTheBoard) {
    TWndPtr w = Make(mService);
    TFakeBoard board;
    // Selection goes through the board set in ABO_Obj.
    w->ABO_Obj = &board;
    auto client = [&](int x, int y) { return w->ClientToScreen(TPoint(x, y)); };

    // A left press in the client area starts the band.
    SendMouseInput(miDown, client(100, 100));
    ASSERT_NE(w->SelectionBand(), nullptr);
    EXPECT_TRUE(w->InSelect());
    SendMouseInput(miMove, client(250, 180));
    // Dragged to (250, 180), the band spans 150 by 80 from the press.
    EXPECT_EQ(w->SelectionBand()->BoundsRect(), Bounds(100, 100, 150, 80));
    SendMouseInput(miUp, client(250, 180));
    // The release removes the band and hands the board the rectangle.
    EXPECT_EQ(w->SelectionBand(), nullptr);
    EXPECT_FALSE(w->InSelect());

    // Drawn up and to the left: the board gets the signed size, the band shows the right way round.
    SendMouseInput(miDown, client(300, 300));
    SendMouseInput(miMove, client(200, 250));
    // The band shows from (200, 250), 100 by 50, while the board later gets the press point and a
    // size of -100 by -50.
    EXPECT_EQ(w->SelectionBand()->BoundsRect(), Bounds(200, 250, 100, 50));
    SendMouseInput(miUp, client(200, 250));

    // The middle button draws one too; the right one does not.
    SendMouseInput(miDown, client(10, 10), mbMiddle);
    // With no move since the press, the board gets 1 by 1 at the press, although this release is
    // elsewhere.
    SendMouseInput(miUp, client(20, 30), mbMiddle);
    SendMouseInput(miDown, client(10, 10), mbRight);
    // The right button starts no band.
    EXPECT_EQ(w->SelectionBand(), nullptr);
    SendMouseInput(miUp, client(10, 10), mbRight);

    const std::vector<std::array<int, 4>> expected{
        {100, 100, 150, 80}, {300, 300, -100, -50}, {10, 10, 1, 1}};
    EXPECT_EQ(board.Selected, expected);
    // The board is destroyed before w, so the window's pointer to it is cleared first.
    w->ABO_Obj = nullptr;
}

TEST_F(BrixMainWnd, NoBandWhileTheBoardIsLockedOrMissing) {
    TWndPtr w = Make(mService);
    auto client = [&](int x, int y) { return w->ClientToScreen(TPoint(x, y)); };
    // With no board set, a press starts no band.
    SendMouseInput(miDown, client(100, 100));
    EXPECT_EQ(w->SelectionBand(), nullptr);
    SendMouseInput(miUp, client(150, 150));

    TFakeBoard board;
    // A level of -1 locks the board: no band and nothing selected.
    board.Level = -1;
    w->ABO_Obj = &board;
    SendMouseInput(miDown, client(100, 100));
    SendMouseInput(miMove, client(150, 150));
    EXPECT_EQ(w->SelectionBand(), nullptr);
    EXPECT_FALSE(w->InSelect());
    SendMouseInput(miUp, client(150, 150));
    EXPECT_TRUE(board.Selected.empty());
    w->ABO_Obj = nullptr;
}

TEST_F(BrixMainWnd, ThePressThatEndsADoubleClickStartsNoBand) {
    TWndPtr w = Make(mService);
    TFakeBoard board;
    w->ABO_Obj = &board;
    auto client = [&](int x, int y) { return w->ClientToScreen(TPoint(x, y)); };
    int dblClicks = 0;
    w->OnDblClick = [&](TObject*) { ++dblClicks; };
    // Press and release, then the double click's second press.
    SendMouseInput(miDown, client(50, 60));
    SendMouseInput(miUp, client(50, 60));
    SendMouseInput(miDblClick, client(50, 60));
    // The double click's press starts no band, even when dragged afterwards.
    EXPECT_EQ(w->SelectionBand(), nullptr);
    SendMouseInput(miMove, client(120, 160));
    SendMouseInput(miUp, client(120, 160));
    // OnDblClick fired once.
    EXPECT_EQ(dblClicks, 1);
    // Only the first press of the double click drew a band; the next press draws one again.
    SendMouseInput(miDown, client(5, 6));
    EXPECT_NE(w->SelectionBand(), nullptr);
    SendMouseInput(miUp, client(5, 6));
    // Only the first press and the later one reached the board, each as 1 by 1.
    const std::vector<std::array<int, 4>> expected{{50, 60, 1, 1}, {5, 6, 1, 1}};
    EXPECT_EQ(board.Selected, expected);
    w->ABO_Obj = nullptr;
}

} // namespace
