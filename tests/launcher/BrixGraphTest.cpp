// The board button: its painting (each shape in each look, probed by pixels), its caption, and moving and
// resizing it with the mouse while its board is being edited.
#include "BoardFixture.h"

#include "framework/BrixColors.h"

#include <set>

namespace {

// --- painting ------------------------------------------------------------------------------------------

enum TLook { lk3D, lkFlat, lkFlatSelected, lkCurrent };
// The kind of pixel a probe expects; Expected turns each kind into the colour it must have on the
// button being painted.
enum TKind { F, D, L, SD, SL, B, R };

// One pixel check: the shape and the look it applies to, an offset from the button's top-left
// corner inside the 100 x 60 button, and the kind of pixel expected there.
struct TProbe {
    int Shape;
    TLook Look;
    int X, Y; // Y -1: somewhere in column X (B: nowhere in it)
    // For a probe with Y -1 only F and B are meaningful: the column search succeeds exactly when
    // the probe is F.
    TKind Kind;
};

// A 100 x 60 button; where each look of each shape shows its face (F), its dark and light shades (D, L),
// the slight ones of the current button (SD, SL), the window behind it (B) and the selection frame (R).
// The current look is the 3D one with the slight shades.
const TProbe kProbes[] = {
    {gsRectangle, lk3D, 99, 30, D},
    {gsRectangle, lk3D, 98, 59, D},
    {gsRectangle, lk3D, 0, 30, L},
    {gsRectangle, lk3D, 1, 1, L},
    {gsRectangle, lk3D, 50, 30, F},
    {gsRectangle, lkFlat, 0, 0, F},
    {gsRectangle, lkFlat, 99, 59, F},
    {gsRectangle, lkFlat, 50, 30, F},
    {gsRectangle, lkFlatSelected, 0, 30, B},
    {gsRectangle, lkFlatSelected, 99, 30, B},
    {gsRectangle, lkFlatSelected, 2, 30, R},
    {gsRectangle, lkFlatSelected, 50, 30, F},

    {gsRoundRect, lk3D, 99, 30, D},
    {gsRoundRect, lk3D, 0, 30, L},
    {gsRoundRect, lk3D, 50, 30, F},
    {gsRoundRect, lk3D, 0, 0, B},
    {gsRoundRect, lkFlat, 0, 0, B},
    {gsRoundRect, lkFlat, 0, 30, F},
    {gsRoundRect, lkFlat, 99, 30, F},
    {gsRoundRect, lkFlatSelected, 0, 30, B},
    {gsRoundRect, lkFlatSelected, 99, 30, B},
    {gsRoundRect, lkFlatSelected, 50, 30, F},

    {gsEllipse, lk3D, 98, 31, D},
    {gsEllipse, lk3D, 1, 29, L},
    {gsEllipse, lk3D, 50, 30, F},
    {gsEllipse, lk3D, 0, 0, B},
    {gsEllipse, lkFlat, 50, 30, F},
    {gsEllipse, lkFlat, 1, 29, B},
    {gsEllipse, lkFlat, 98, 31, B},
    {gsEllipse, lkFlatSelected, 50, 30, F},
    {gsEllipse, lkFlatSelected, 1, 29, B},

    {gsLineNS, lk3D, 2, 0, L},
    {gsLineNS, lk3D, 2, 30, F},
    {gsLineNS, lk3D, 4, 30, D},
    {gsLineNS, lk3D, 3, 30, B},
    {gsLineNS, lkFlat, 2, 30, F},
    {gsLineNS, lkFlat, 2, 59, B},
    {gsLineNS, lkFlat, 2, 0, B},
    {gsLineNS, lkFlat, 4, 30, B},
    {gsLineNS, lkFlatSelected, 2, 59, F},
    {gsLineNS, lkFlatSelected, 2, 0, B},

    {gsLineEV, lk3D, 0, 2, L},
    {gsLineEV, lk3D, 50, 2, F},
    {gsLineEV, lk3D, 50, 4, D},
    {gsLineEV, lk3D, 50, 3, B},
    {gsLineEV, lkFlat, 50, 2, F},
    {gsLineEV, lkFlat, 99, 2, B},
    {gsLineEV, lkFlat, 0, 2, B},
    {gsLineEV, lkFlat, 50, 4, B},
    {gsLineEV, lkFlatSelected, 99, 2, F},
    {gsLineEV, lkFlatSelected, 0, 2, B},

    {gsLineNVSE, lk3D, 0, 0, L},
    {gsLineNVSE, lk3D, 2, 2, F},
    {gsLineNVSE, lk3D, 99, -1, F},
    {gsLineNVSE, lkFlat, 0, 0, F},
    {gsLineNVSE, lkFlat, 99, -1, B},
    {gsLineNVSE, lkFlatSelected, 0, 0, B},
    {gsLineNVSE, lkFlatSelected, 99, -1, F},

    {gsLineNESV, lk3D, 0, 58, L},
    {gsLineNESV, lk3D, 99, -1, F},
    {gsLineNESV, lkFlat, 0, 58, F},
    {gsLineNESV, lkFlat, 99, -1, B},
    {gsLineNESV, lkFlatSelected, 0, 58, B},
    {gsLineNESV, lkFlatSelected, 99, -1, F},

    // The frame and the connectors are outlines: nothing inside them is filled.
    {gsFrame, lk3D, 0, 30, L},
    {gsFrame, lk3D, 1, 30, F},
    {gsFrame, lk3D, 2, 30, D},
    {gsFrame, lk3D, 98, 30, L},
    {gsFrame, lk3D, 99, 30, F},
    {gsFrame, lk3D, 50, 0, L},
    {gsFrame, lk3D, 50, 1, F},
    {gsFrame, lk3D, 50, 2, D},
    {gsFrame, lk3D, 50, 58, L},
    {gsFrame, lk3D, 50, 59, F},
    {gsFrame, lk3D, 50, 30, B},
    {gsFrame, lkFlat, 0, 30, F},
    {gsFrame, lkFlat, 99, 30, F},
    {gsFrame, lkFlat, 50, 0, F},
    {gsFrame, lkFlat, 50, 59, F},
    {gsFrame, lkFlat, 50, 30, B},
    {gsFrame, lkFlat, 1, 30, B},
    {gsFrame, lkFlatSelected, 1, 30, F},
    {gsFrame, lkFlatSelected, 99, 30, F},
    {gsFrame, lkFlatSelected, 0, 30, B},
    {gsFrame, lkFlatSelected, 50, 30, B},

    {gsConnectorNS, lk3D, 25, 0, L},
    {gsConnectorNS, lk3D, 25, 1, F},
    {gsConnectorNS, lk3D, 25, 2, D},
    {gsConnectorNS, lk3D, 50, 30, L},
    {gsConnectorNS, lk3D, 49, 30, F},
    {gsConnectorNS, lk3D, 52, 30, D},
    {gsConnectorNS, lk3D, 75, 58, L},
    {gsConnectorNS, lk3D, 75, 59, F},
    {gsConnectorNS, lk3D, 25, 30, B},
    {gsConnectorNS, lk3D, 75, 30, B},
    {gsConnectorNS, lkFlat, 25, 0, F},
    {gsConnectorNS, lkFlat, 50, 30, F},
    {gsConnectorNS, lkFlat, 75, 59, F},
    {gsConnectorNS, lkFlat, 25, 30, B},
    {gsConnectorNS, lkFlat, 75, 30, B},
    {gsConnectorNS, lkFlat, 25, 1, B},
    {gsConnectorNS, lkFlatSelected, 25, 1, F},
    {gsConnectorNS, lkFlatSelected, 49, 30, F},
    {gsConnectorNS, lkFlatSelected, 25, 0, B},
    {gsConnectorNS, lkFlatSelected, 50, 30, B},

    {gsConnectorSN, lk3D, 25, 58, L},
    {gsConnectorSN, lk3D, 25, 59, F},
    {gsConnectorSN, lk3D, 50, 30, F},
    {gsConnectorSN, lk3D, 52, 30, D},
    {gsConnectorSN, lk3D, 75, 0, L},
    {gsConnectorSN, lk3D, 75, 1, F},
    {gsConnectorSN, lk3D, 75, 2, D},
    {gsConnectorSN, lk3D, 25, 30, B},
    {gsConnectorSN, lkFlat, 25, 59, F},
    {gsConnectorSN, lkFlat, 50, 30, F},
    {gsConnectorSN, lkFlat, 75, 0, F},
    {gsConnectorSN, lkFlat, 25, 30, B},
    {gsConnectorSN, lkFlat, 75, 1, B},
    {gsConnectorSN, lkFlatSelected, 25, 59, F},
    {gsConnectorSN, lkFlatSelected, 75, 1, F},
    {gsConnectorSN, lkFlatSelected, 75, 0, B},
    {gsConnectorSN, lkFlatSelected, 25, 58, B},

    {gsConnectorEV, lk3D, 98, 15, L},
    {gsConnectorEV, lk3D, 99, 15, F},
    {gsConnectorEV, lk3D, 50, 30, F},
    {gsConnectorEV, lk3D, 50, 32, D},
    {gsConnectorEV, lk3D, 0, 45, L},
    {gsConnectorEV, lk3D, 1, 45, F},
    {gsConnectorEV, lk3D, 2, 45, D},
    {gsConnectorEV, lk3D, 50, 15, B},
    {gsConnectorEV, lkFlat, 99, 15, F},
    {gsConnectorEV, lkFlat, 50, 30, F},
    {gsConnectorEV, lkFlat, 0, 45, F},
    {gsConnectorEV, lkFlat, 50, 15, B},
    {gsConnectorEV, lkFlat, 1, 45, B},
    {gsConnectorEV, lkFlatSelected, 99, 15, F},
    {gsConnectorEV, lkFlatSelected, 1, 45, F},
    {gsConnectorEV, lkFlatSelected, 0, 45, B},
    {gsConnectorEV, lkFlatSelected, 98, 15, B},

    {gsConnectorVE, lk3D, 0, 15, L},
    {gsConnectorVE, lk3D, 1, 15, F},
    {gsConnectorVE, lk3D, 2, 15, D},
    {gsConnectorVE, lk3D, 50, 30, F},
    {gsConnectorVE, lk3D, 50, 32, D},
    {gsConnectorVE, lk3D, 98, 45, L},
    {gsConnectorVE, lk3D, 99, 45, F},
    {gsConnectorVE, lk3D, 50, 15, B},
    {gsConnectorVE, lkFlat, 0, 15, F},
    {gsConnectorVE, lkFlat, 50, 30, F},
    {gsConnectorVE, lkFlat, 99, 45, F},
    {gsConnectorVE, lkFlat, 50, 15, B},
    {gsConnectorVE, lkFlat, 1, 15, B},
    {gsConnectorVE, lkFlatSelected, 1, 15, F},
    {gsConnectorVE, lkFlatSelected, 99, 45, F},
    {gsConnectorVE, lkFlatSelected, 0, 15, B},
};

// Builds one button at a fixed place on Form and compares snapshot pixels against the colours the
// button reports, so probe offsets are added to X0 and Y0 before sampling.
class BrixGraphPaint : public BoardTest {
protected:
    // The button sits 20 pixels in from the form's corner, so its own edge pixels (offset 0 or 99)
    // are never the form's edge.
    static constexpr int X0 = 20, Y0 = 20;
    // Sets bounds, colour, shape and the look flags before SetParent, so the button is fully set
    // before it is shown. lkCurrent turns on both the 3D flag and the current flag; only
    // lkFlatSelected sets the Selectat flag. The paint test frees each button it builds; the other
    // tests leave theirs on the form.
    TBrixGraph* Button(int Shape, TLook Look) {
        auto* b = new TBrixGraph(Form);
        b->SetBounds(X0, Y0, 100, 60);
        b->SetColor(0x94AD65);
        b->SetShape(Shape);
        b->SetIs3D(Look == lk3D || Look == lkCurrent);
        b->SetSelectat(Look == lkFlatSelected);
        b->SetCurrent(Look == lkCurrent);
        b->SetParent(Form);
        return b;
    }
    // Reads the shades from the button itself, so the probes check where each layer lies, not how
    // its shade is derived. R is fixed red; every other kind not listed, B included, is the white
    // window behind the button.
    static TColor Expected(const TBrixGraph* b, TKind Kind) {
        switch (Kind) {
        case F:
            return b->Color();
        case D:
            return b->DarkColor();
        case L:
            return b->LightColor();
        case SD:
            return b->SlightDarkColor();
        case SL:
            return b->SlightLightColor();
        case R:
            return clRed;
        default:
            return clWhite;
        }
    }
};

// Each shape id from 0 to gsShapeCount - 1 is built in all four looks and checked against the
// probes for that pair. A pair with no probes still gets painted but checks nothing.
TEST_F(BrixGraphPaint, EachShapeInEachLookPaintsItsLayersWhereTheyBelong) {
    // Copies the table into a vector so the lkCurrent probes can be added without touching the
    // constant table.
    std::vector<TProbe> probes(std::begin(kProbes), std::end(kProbes));
    // The current button is the 3D one with the slight shades.
    for (const TProbe& p : kProbes)
        if (p.Look == lk3D)
            probes.push_back({p.Shape, lkCurrent, p.X, p.Y, p.Kind == D ? SD : p.Kind == L ? SL : p.Kind});
    // Shapes are walked by number, so the gs constants in the table must be ids in this range for
    // their probes ever to match.
    for (int shape = 0; shape < gsShapeCount; ++shape) {
        for (TLook look : {lk3D, lkFlat, lkFlatSelected, lkCurrent}) {
            // A fresh button for each pair. It is freed before the next pair is built, so only one
            // button is on the form at a time.
            TBrixGraph* b = Button(shape, look);
            // Six distinct colours are needed. If Dark equalled the face colour, for example, a D
            // probe would also pass on a face pixel, and the probes could no longer tell the
            // layers apart.
            std::set<TColor> shades{b->Color(),           b->DarkColor(),        b->LightColor(),
                                    b->SlightDarkColor(), b->SlightLightColor(), clWhite};
            ASSERT_EQ(shades.size(), 6u) << "the probes need six colours apart";
            // One snapshot per button; every probe for this pair reads the same image.
            auto shot = Snapshot();
            for (const TProbe& p : probes) {
                // Keeps only the probes written for this shape and look, including the lkCurrent
                // copies added above.
                if (p.Shape != shape || p.Look != look) continue;
                const TColor want = Expected(b, p.Kind);
                SCOPED_TRACE("shape " + std::to_string(shape) + " look " + std::to_string(look) + " at " +
                             std::to_string(p.X) + "," + std::to_string(p.Y));
                // A probe with a row checks that exact pixel; Y -1 falls through to the column
                // search below.
                if (p.Y >= 0) {
                    EXPECT_EQ(shot->Canvas()->Pixels(X0 + p.X, Y0 + p.Y), want);
                    continue;
                }
                // Scans all 60 rows of column X for the face colour. {gsLineNVSE, lk3D, 99, -1, F}
                // passes if the diagonal's face reaches the right column on any row; a B probe for
                // the same column demands no face pixel in it at all.
                bool found = false;
                for (int y = 0; y < 60; ++y)
                    found = found || shot->Canvas()->Pixels(X0 + p.X, Y0 + y) == b->Color();
                EXPECT_EQ(found, p.Kind == F) << "the face in the column";
            }
            // Frees the button before the next look, so its painting cannot bleed into the next
            // snapshot.
            b->Free();
        }
    }
}

// A general colour derives its four shades through GetDarker and GetLighter, by 15 for the strong
// shades and 5 for the slight ones. Pure black and pure white instead get fixed grey and
// black-and-white shades.
TEST_F(BrixGraphPaint, ShadesFollowTheColourAndBlackAndWhiteHaveFixedOnes) {
    struct TCase {
        TColor Color, Dark, Light, SlightDark, SlightLight;
    } cases[] = {
        {0x94AD65, GetDarker(0x94AD65, 15), GetLighter(0x94AD65, 15), GetDarker(0x94AD65, 5),
         GetLighter(0x94AD65, 5)},
        {0x000000, 0x808080, 0xC0C0C0, 0x000000, 0xFFFFFF},
        {0xFFFFFF, 0x808080, 0xC0C0C0, 0x000000, 0xFFFFFF},
    };
    // One button is reused for every case, so SetColor on its own must bring all four shade
    // getters up to date.
    TBrixGraph* b = Button(gsRectangle, lk3D);
    for (const TCase& c : cases) {
        b->SetColor(c.Color);
        EXPECT_EQ(b->DarkColor(), c.Dark);
        EXPECT_EQ(b->LightColor(), c.Light);
        EXPECT_EQ(b->SlightDarkColor(), c.SlightDark);
        EXPECT_EQ(b->SlightLightColor(), c.SlightLight);
    }
}

// An editable flat button shows its face plus a dotted inner frame. Once marked as moved, it shows
// no face and only a dotted outer frame.
TEST_F(BrixGraphPaint, AMovedButtonShowsOnlyItsDottedFrameAndAnEditableOneItsInnerFrame) {
    TBrixGraph* b = Button(gsRectangle, lkFlat);
    // Allowing resize is what makes the button editable here, and that is what brings out the
    // inner frame.
    b->SetAllowResize(true);
    auto shot = Snapshot();
    EXPECT_EQ(shot->Canvas()->Pixels(X0 + 50, Y0 + 30), b->Color());
    bool dotted = false;
    // Looks down column 2, rows 2 to 57, for any pixel in the slight light shade. A dotted line
    // only needs one hit.
    for (int y = 2; y < 58; ++y)
        dotted = dotted || shot->Canvas()->Pixels(X0 + 2, Y0 + y) == b->SlightLightColor();
    EXPECT_TRUE(dotted) << "the editable button's frame, 2 pixels in";
    // Once moved, the middle is the white window and the corner pixel at offset 0,0 is black.
    b->SetMoved(true);
    shot = Snapshot();
    EXPECT_EQ(shot->Canvas()->Pixels(X0 + 50, Y0 + 30), clWhite) << "no face while it moves";
    EXPECT_EQ(shot->Canvas()->Pixels(X0, Y0), clBlack) << "the dotted frame";
}

// The look the test name calls disabled comes from SetStare(1); it overrides both the navy face
// and the white caption.
TEST_F(BrixGraphPaint, TheDisabledLookHasItsOwnFaceAndCaptionColours) {
    TBrixGraph* b = Button(gsRectangle, lkFlat);
    b->SetColor(clNavy);
    b->Font()->SetColor(clWhite);
    b->SetText("Off");
    b->SetStare(1);
    auto shot = Snapshot();
    // The expected face is the same literal that Button() gives every new button, not the navy set
    // above. The disabled face therefore does not follow the button's colour.
    EXPECT_EQ(shot->Canvas()->Pixels(X0 + 5, Y0 + 5), 0x94AD65);
    // Searches the whole 100 x 60 button for a single 0x808080 pixel and stops at the first one
    // found.
    bool grey = false;
    for (int y = 0; y < 60 && !grey; ++y)
        for (int x = 0; x < 100 && !grey; ++x)
            grey = shot->Canvas()->Pixels(X0 + x, Y0 + y) == 0x808080;
    EXPECT_TRUE(grey) << "the caption in grey";
    // Going back to state 0 must restore the button's own navy face.
    b->SetStare(0);
    EXPECT_EQ(Snapshot()->Canvas()->Pixels(X0 + 5, Y0 + 5), clNavy) << "its own colour again";
}

// State 2 adds an underline as long as the caption while keeping the button's own face colour. Six
// capital I's on white give short horizontal black runs, which an underline makes much longer.
TEST_F(BrixGraphPaint, TheHotStateUnderlinesTheCaptionInTheButtonsOwnColours) {
    TBrixGraph* b = Button(gsRectangle, lkFlat);
    b->SetColor(clWhite);
    b->Font()->SetColor(clBlack);
    b->Font()->SetSize(14);
    b->SetText("IIIIII");
    // The longest run of caption pixels along any row: the letters are upright strokes, an underline is
    // as long as the caption.
    auto longestRun = [&] {
        // Takes a fresh snapshot on each call, so each call sees the state set just before it.
        auto shot = Snapshot();
        int longest = 0;
        for (int y = 0; y < 60; ++y) {
            int run = 0;
            for (int x = 0; x < 100; ++x) {
                // A non-black pixel resets the run, so the result is the longest unbroken black
                // span within one row, capped by the 100-pixel width.
                run = shot->Canvas()->Pixels(X0 + x, Y0 + y) == clBlack ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    };
    const int plain = longestRun();
    // The plain caption's strokes must be under 6 pixels wide for the underline test below to mean
    // anything.
    EXPECT_LT(plain, 6);
    b->SetStare(2);
    // With plain at 2, for example, some row must now hold more than 10 black pixels in a row,
    // which only a horizontal line across the caption gives.
    EXPECT_GT(longestRun(), 5 * plain);
    EXPECT_EQ(Snapshot()->Canvas()->Pixels(X0 + 5, Y0 + 5), clWhite) << "its own face colour";
    b->SetStare(0);
    // Back in state 0 the longest run equals the plain one again, so the underline is gone.
    EXPECT_EQ(longestRun(), plain);
}

// Rows of the button holding pixels of Color, as runs of rows (first, last).
std::vector<std::pair<int, int>> InkRows(TBitmap& Shot, TColor Color, int X0, int Y0, int W, int H) {
    // Merges consecutive inked rows into one (first, last) pair. Ink on rows 10 to 12 and 30 to 31
    // gives {10,12} and {30,31}; no ink at all gives an empty vector.
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < H; ++y) {
        bool ink = false;
        // Stops scanning a row at its first pixel of the colour, since one pixel is enough to
        // count the row.
        for (int x = 0; x < W && !ink; ++x)
            ink = Shot.Canvas()->Pixels(X0 + x, Y0 + y) == Color;
        if (!ink) continue;
        // Extends the last run only when this row directly follows it; any inkless row in between
        // starts a new run.
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.push_back({y, y});
    }
    return runs;
}

TEST_F(BrixGraphPaint, AHashInTheCaptionBreaksTheLine) {
    TBrixGraph* b = Button(gsRectangle, lkFlat);
    // Widens the button to 200 x 80 so "Alpha Beta" fits on one line and the single-band check is
    // not spoiled by a wrap.
    b->SetBounds(X0, Y0, 200, 80);
    b->Font()->SetColor(clBlack);
    b->SetText("Alpha Beta");
    auto one = Snapshot();
    b->SetText("Alpha#Beta");
    auto two = Snapshot();
    EXPECT_EQ(InkRows(*one, clBlack, X0, Y0, 200, 80).size(), 1u);
    const auto rows = InkRows(*two, clBlack, X0, Y0, 200, 80);
    // Two separate bands mean the '#' split the caption into two lines with a gap between them.
    ASSERT_EQ(rows.size(), 2u);
    // The block stays centred.
    EXPECT_NEAR((rows.front().first + rows.back().second) / 2.0, 40, 3);
}

// With the top flag set, the first inked row must lie 10 to 14 pixels down. With the bottom flag,
// the last inked row must end above row 90 (100 - 10) and no higher than row 84. The few rows of
// slack allow for the font's own spacing above and below the letters.
TEST_F(BrixGraphPaint, TheCaptionSitsTenPixelsFromTheTopOrBottomWhenAskedTo) {
    TBrixGraph* b = Button(gsRectangle, lkFlat);
    b->SetBounds(X0, Y0, 200, 100);
    b->Font()->SetColor(clBlack);
    b->SetText("Top");
    b->SetIsTxtTop(true);
    auto rows = InkRows(*Snapshot(), clBlack, X0, Y0, 200, 100);
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front().first, 10);
    EXPECT_LE(rows.front().first, 14);
    // The top flag is cleared before the bottom flag is set, so only one placement is in force for
    // the second snapshot.
    b->SetIsTxtTop(false);
    b->SetIsTxtBottom(true);
    rows = InkRows(*Snapshot(), clBlack, X0, Y0, 200, 100);
    ASSERT_FALSE(rows.empty());
    EXPECT_LT(rows.back().second, 90);
    EXPECT_GE(rows.back().second, 84);
}

// The shadow is checked by its colour alone: light grey 0xC0C0C0 under a dark caption, and
// 0x808080 under a light caption on a navy face. None appears while the button has no command.
TEST_F(BrixGraphPaint, TheCaptionsShadowShowsOnlyOnButtonsThatRunSomething) {
    TBrixGraph* b = Button(gsRectangle, lkFlat);
    b->SetBounds(X0, Y0, 200, 80);
    b->Font()->SetColor(clBlack);
    b->SetText("Shadow");
    b->SetTxtShadow(true);
    // A dark caption gets a light grey shadow.
    EXPECT_TRUE(InkRows(*Snapshot(), 0xC0C0C0, X0, Y0, 200, 80).empty()) << "nothing to run: no shadow";
    // Any non-empty command is enough for the shadow to appear; the file named is never opened
    // here.
    b->SetCommand("notes.txt");
    EXPECT_FALSE(InkRows(*Snapshot(), 0xC0C0C0, X0, Y0, 200, 80).empty());
    b->Font()->SetColor(clWhite);
    b->SetColor(clNavy);
    EXPECT_FALSE(InkRows(*Snapshot(), 0x808080, X0, Y0, 200, 80).empty()) << "a light caption, a dark shadow";
}

// --- the mouse -----------------------------------------------------------------------------------------

class BrixGraphMouse : public BoardTest {
protected:
    // Every mouse test starts with the fixture's board made by MakeBoard, before any button is
    // added.
    void SetUp() override {
        BoardTest::SetUp();
        MakeBoard();
    }
};

// Edge zones are 10 pixels deep. Offsets 0 to 9 from an edge pick that edge's mode, and 10 onward
// are the inside. On the 250 x 60 button, x L+9 is the left edge (8) while L+10 is inside (1), and
// x L+W-10 is the right edge (4) while L+W-11 is inside. Corners take 7, 5, 3 and 9, the top 6 and
// the bottom 2.
TEST_F(BrixGraphMouse, ZonesAtTheirEdgesChooseTheResizeMode) {
    TBrixGraph* b = Add(100, 100, 250, 60);
    // These mirror the arguments given to Add, so the zone table can be written in offsets from
    // the button's corner.
    const int L = 100, T = 100, W = 250, H = 60;
    MoveTo(L + 125, T + 30);
    EXPECT_EQ(b->ResizeMode(), 0) << "before a press the button does not offer to move";
    // The zone modes are only checked after a click on the button; hovering before it leaves the
    // mode at 0.
    Click(L + 125, T + 30);
    struct TZone {
        int X, Y, Mode;
        TCursor Cursor;
    } zones[] = {
        {L, T, 7, crSizeNWSE},
        {L + 9, T + 9, 7, crSizeNWSE},
        {L + 10, T + 9, 6, crSizeNS},
        {L + W - 11, T + 9, 6, crSizeNS},
        {L + W - 10, T + 9, 5, crSizeNESW},
        {L + W - 1, T, 5, crSizeNESW},
        {L + 9, T + 10, 8, crSizeWE},
        {L + 10, T + 10, 1, crSizeAll},
        {L + W - 11, T + H - 11, 1, crSizeAll},
        {L + W - 10, T + H - 11, 4, crSizeWE},
        {L + W - 11, T + H - 10, 2, crSizeNS},
        {L + W - 10, T + H - 10, 3, crSizeNWSE},
        {L + 9, T + H - 10, 9, crSizeNESW},
        {L + 9, T + H - 11, 8, crSizeWE},
        {L + 10, T + H - 10, 2, crSizeNS},
    };
    // Each hover sets both the mode and the cursor. A failure reports the offset from the button's
    // corner.
    for (const TZone& z : zones) {
        MoveTo(z.X, z.Y);
        EXPECT_EQ(b->ResizeMode(), z.Mode) << z.X - L << "," << z.Y - T;
        EXPECT_EQ(b->Cursor(), z.Cursor) << z.X - L << "," << z.Y - T;
    }
    // Leaving the button resets the mode to 0 and the cursor to the default.
    MoveTo(L - 20, T - 20);
    EXPECT_EQ(b->ResizeMode(), 0) << "the mouse left";
    EXPECT_EQ(b->Cursor(), crDefault);
}

// A press on column 0 grabs the left edge while the right edge stays at x 350. Moving to 101 gives
// left 101 and width 249. At 330 the width would be 20, so the bounds stay as they were; at 329
// the width of 21 is accepted. Release sounds no beep, clears Moved and resets the mode.
TEST_F(BrixGraphMouse, TheLeftEdgeStopsAtTwentyOnePixels) {
    TBrixGraph* b = Add(100, 100, 250, 60);
    Press(100, 130);
    MoveTo(101, 130);
    EXPECT_EQ(b->ResizeMode(), 8);
    EXPECT_EQ(b->BoundsRect(), Bounds(101, 100, 249, 60));
    MoveTo(330, 130);
    EXPECT_EQ(b->BoundsRect(), Bounds(101, 100, 249, 60)) << "20 pixels wide is refused";
    MoveTo(329, 130);
    EXPECT_EQ(b->BoundsRect(), Bounds(329, 100, 21, 60)) << "21 is taken";
    Release(329, 130);
    EXPECT_EQ(BeepCount(), 0);
    EXPECT_FALSE(b->Moved());
    EXPECT_EQ(b->ResizeMode(), 0);
}

// The press on row 57 lies within 10 pixels of the bottom, and the height follows the vertical
// change. 60 + (117 - 157) = 20 is refused, while 118 gives 21. The top stays at 100 throughout.
TEST_F(BrixGraphMouse, TheBottomEdgeStopsAtTwentyOnePixels) {
    TBrixGraph* b = Add(100, 100, 250, 60);
    Press(200, 157);
    MoveTo(200, 156);
    EXPECT_EQ(b->ResizeMode(), 2);
    EXPECT_EQ(b->BoundsRect(), Bounds(100, 100, 250, 59));
    MoveTo(200, 117);
    EXPECT_EQ(b->BoundsRect(), Bounds(100, 100, 250, 59)) << "20 pixels high is refused";
    MoveTo(200, 118);
    EXPECT_EQ(b->BoundsRect(), Bounds(100, 100, 250, 21)) << "21 is taken";
    Release(200, 118);
    EXPECT_EQ(BeepCount(), 0);
}

// Both selected buttons resize by the same change. The drag from 197 to 188 is -9, which takes a
// to 91 and the 30-wide c to 21. One pixel more would make c 20, so neither changes and one beep
// sounds. The later moves further left are refused too, which leaves a at 91.
TEST_F(BrixGraphMouse, ResizingAGroupStopsWhenAnyOfItWouldGoBelowTwentyOnePixels) {
    TBrixGraph* a = Add(100, 100, 100, 60);
    TBrixGraph* c = Add(300, 100, 30, 60);
    Click(110, 110, {ssShift});
    Click(310, 110, {ssShift});
    ASSERT_EQ(Board->SelectedCount(), 2);
    Press(197, 130);
    MoveTo(196, 130);
    EXPECT_EQ(a->ResizeMode(), 4);
    MoveTo(188, 130);
    EXPECT_EQ(a->BoundsRect(), Bounds(100, 100, 91, 60));
    EXPECT_EQ(c->BoundsRect(), Bounds(300, 100, 21, 60));
    MoveTo(187, 130);
    EXPECT_EQ(a->BoundsRect(), Bounds(100, 100, 91, 60)) << "the other would be 20 pixels wide";
    EXPECT_EQ(c->BoundsRect(), Bounds(300, 100, 21, 60));
    EXPECT_EQ(BeepCount(), 1);
    for (int x = 180; x >= 110; x -= 10)
        MoveTo(x, 130);
    Release(110, 130);
    EXPECT_GE(c->Width(), TBrixGraph::MinSide);
    EXPECT_EQ(a->Width(), 91);
}

// Moves go by the mouse's offset from the press point. c starts at 690 with width 100. +5 takes it
// to 695; +20 would put its right side at 810, so neither button moves and a beep sounds. +10,+10
// puts c at 700, its right side at 800, which is accepted.
TEST_F(BrixGraphMouse, MovingAGroupStopsWhenAnyOfItWouldLeaveTheWindow) {
    TBrixGraph* a = Add(100, 100);
    TBrixGraph* c = Add(690, 100);
    Click(110, 110, {ssShift});
    Click(700, 110, {ssShift});
    ASSERT_EQ(Board->SelectedCount(), 2);
    Press(150, 130);
    MoveTo(155, 130);
    EXPECT_EQ(c->BoundsRect(), Bounds(695, 100, 100, 60));
    MoveTo(170, 130);
    EXPECT_EQ(a->BoundsRect(), Bounds(105, 100, 100, 60)) << "the other would pass the right edge";
    EXPECT_EQ(c->BoundsRect(), Bounds(695, 100, 100, 60));
    EXPECT_EQ(BeepCount(), 1);
    MoveTo(160, 140);
    EXPECT_EQ(c->BoundsRect(), Bounds(700, 110, 100, 60)) << "up to the edge";
    Release(160, 140);
}

// The position is always the start plus the mouse's offset from the press: 50 to 45 gives left 5,
// while 30 would give -10 and is refused. 48,45 gives 8,15, not a continuation of the refused
// step. Steps of 30 reach left 698. 740 lands at 700, whose right side is 800; 741 is refused with
// a second beep.
TEST_F(BrixGraphMouse, ADragOutOfTheWindowIsRefusedWithABeep) {
    TBrixGraph* b = Add(10, 10, 100, 60);
    Press(50, 40);
    MoveTo(45, 40);
    EXPECT_EQ(b->BoundsRect(), Bounds(5, 10, 100, 60));
    MoveTo(30, 40);
    EXPECT_EQ(b->BoundsRect(), Bounds(5, 10, 100, 60)) << "its left edge would leave the window";
    EXPECT_EQ(BeepCount(), 1);
    MoveTo(48, 45);
    EXPECT_EQ(b->BoundsRect(), Bounds(8, 15, 100, 60)) << "the drag goes on from where it was taken";
    for (int x = 78; x <= 738; x += 30)
        MoveTo(x, 45);
    MoveTo(740, 45);
    EXPECT_EQ(b->BoundsRect(), Bounds(700, 15, 100, 60)) << "up to the right edge";
    MoveTo(741, 45);
    EXPECT_EQ(b->BoundsRect(), Bounds(700, 15, 100, 60)) << "and not past it";
    EXPECT_EQ(BeepCount(), 2);
    Release(741, 45);
}

// The press is 3 pixels below the top edge at 200. Moving to 150 puts the top exactly at 150, not
// at 200 + (150 - 203) = 147, so the grab offset is dropped for this edge.
TEST_F(BrixGraphMouse, APressThreePixelsInsideTheTopEdgePutsTheEdgeAtTheMouse) {
    TBrixGraph* b = Add(100, 200, 250, 60);
    Press(200, 203);
    MoveTo(200, 202);
    EXPECT_EQ(b->ResizeMode(), 6);
    MoveTo(200, 150);
    EXPECT_EQ(b->Top(), 150);
    Release(200, 150);
    EXPECT_EQ(b->Top(), 150);
}

// Only a and c are selected, so dragging a by 10,10 shifts c the same way while d stays put. c is
// shown as moved only while the drag lasts.
TEST_F(BrixGraphMouse, SelectedButtonsFollowTheOneBeingDragged) {
    TBrixGraph* a = Add(100, 100);
    TBrixGraph* c = Add(300, 100);
    TBrixGraph* d = Add(500, 100);
    Click(110, 110, {ssShift});
    Click(310, 110, {ssShift});
    EXPECT_TRUE(a->Selectat());
    EXPECT_TRUE(c->Selectat());
    EXPECT_EQ(Board->SelectedCount(), 2);
    Press(150, 130);
    MoveTo(160, 140);
    EXPECT_TRUE(c->Moved()) << "the others show as frames while they follow";
    Release(160, 140);
    EXPECT_EQ(a->BoundsRect(), Bounds(110, 110, 100, 60));
    EXPECT_EQ(c->BoundsRect(), Bounds(310, 110, 100, 60));
    EXPECT_EQ(d->BoundsRect(), Bounds(500, 100, 100, 60));
    EXPECT_FALSE(c->Moved());
}

// The hook replaces the board's command runner and records each command. It also checks that a run
// passes the board's form, an empty title and no blob.
TEST_F(BrixGraphMouse, ClicksRunTheButtonOnlyWhileTheBoardIsLocked) {
    std::vector<std::string> ran;
    SetExecuteCommand([&](TCustomForm* F, const String& Title, const String& Command, TField* Blob) {
        EXPECT_EQ(F, Form);
        EXPECT_TRUE(Title.isEmpty());
        EXPECT_EQ(Blob, nullptr);
        ran.push_back(Command.toStdString());
    });
    TBrixGraph* b = Add(100, 100);
    b->SetCommand("https://example.org");
    const int changes = Board->Changes();
    // In edit mode the press runs nothing but still raises the board's change count.
    Click(150, 130);
    EXPECT_TRUE(ran.empty()) << "editing";
    EXPECT_GT(Board->Changes(), changes) << "an edit-mode press counts as a change";
    // Per the test name, this call locks the board, and only after it does a click run the command
    // and record the button as LastIcon.
    Board->EditLevelDEXECUTE(nullptr);
    Click(150, 130);
    EXPECT_EQ(ran, std::vector<std::string>{"https://example.org"});
    EXPECT_EQ(Board->LastIcon(), b);
    // A click at 20,20 falls outside the button's 100,100 corner, so nothing more runs.
    Click(20, 20);
    EXPECT_EQ(ran.size(), 1u) << "beside the button";
}

TEST_F(BrixGraphMouse, TheRightClickMenuIsMadeOnceAndOnlyWhileEditing) {
    TBrixGraph* b = Add(100, 100);
    // Sends the press and the release at one point, which is a full right click on the button.
    auto rightClick = [&] {
        SendMouseInput(miDown, At(150, 130), mbRight);
        SendMouseInput(miUp, At(150, 130), mbRight);
    };
    rightClick();
    // The menu is kept on the button after the first right click; Popups records each shown menu
    // as its captions in order.
    TPopupMenu* menu = b->ItemMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(Popups.empty());
    EXPECT_EQ(Popups[0], (std::vector<std::string>{"Inspector ActiveBoard", "Selecteaza obiect ActiveBoard",
                                                   "Copy proprietati", "Paste proprietati", "Obiect ToFront",
                                                   "Obiect ToBack"}));
    Popups.clear();
    rightClick();
    // The same pointer and still six items show the second right click reuses the menu without
    // adding its items again.
    EXPECT_EQ(b->ItemMenu(), menu) << "the same menu again";
    EXPECT_EQ(menu->Items()->Count(), 6);
    // While the board is locked, a right click shows the window's menu, and no shown menu starts
    // with the button menu's first caption.
    Board->EditLevelDEXECUTE(nullptr);
    Popups.clear();
    rightClick();
    ASSERT_FALSE(Popups.empty()) << "the window's menu";
    for (const auto& p : Popups)
        EXPECT_NE(p.front(), "Inspector ActiveBoard") << "locked: no button menu";
}

TEST_F(BrixGraphMouse, ToBackAndToFrontKeepTheZOrderKeysApart) {
    TBrixGraph* a = Add(100, 100);
    TBrixGraph* b = Add(150, 120);
    // The Choose hook is set only while the press is sent, so it picks an item from the menu that
    // the press brings up. It is cleared before the release.
    auto choose = [&](TBrixGraph* Target, const char* Caption) {
        Choose = [Caption](TPopupMenu* M) { return M->Items()->Find(Caption); };
        SendMouseInput(miDown, Target->ClientToScreen(TPoint(30, 30)), mbRight);
        Choose = nullptr;
        SendMouseInput(miUp, Target->ClientToScreen(TPoint(30, 30)), mbRight);
    };
    choose(b, "Obiect ToBack");
    // Sending b back gives it key -1, and the board's lowest key follows it.
    EXPECT_EQ(b->IndexLocal(), -1);
    EXPECT_EQ(Board->MinActionIndex, -1);
    choose(a, "Obiect ToBack");
    // a gets -2, below b's -1, rather than sharing -1 with it.
    EXPECT_EQ(a->IndexLocal(), -2) << "a new lowest, not the same one again";
    choose(b, "Obiect ToFront");
    // Bringing b forward gives it key 3 and makes it the last control on the form, which is drawn
    // on top.
    EXPECT_EQ(b->IndexLocal(), 3);
    EXPECT_EQ(Board->MaxActionIndex, 3);
    EXPECT_EQ(Form->Controls(Form->ControlCount() - 1), b) << "on top";

    // Copy proprietati takes the look for new buttons, Paste proprietati gives it.
    b->SetShape(gsEllipse);
    // Copy records b's shape and colour on the board as LastShape and LastColor; paste then
    // applies them to a.
    b->SetColor(clNavy);
    choose(b, "Copy proprietati");
    EXPECT_EQ(Board->LastShape, gsEllipse);
    EXPECT_EQ(Board->LastColor, clNavy);
    choose(a, "Paste proprietati");
    EXPECT_EQ(a->Shape(), gsEllipse);
    EXPECT_EQ(a->Color(), clNavy);
}

} // namespace
