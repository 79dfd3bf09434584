#include "framework/BrixEyes.h"

#include "../common/EventLoop.h"
#include "../common/TestInput.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SyntheticInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(BrixEyes, CalcEyeStopsAtTheCursorOrInsideTheEllipse) {
    struct Case {
        int A, B, DX, DY;
        TPoint Expected;
    } cases[] = {
        {11, 6, 0, 100, TPoint(0, 6)},       // straight down: at most b
        {11, 6, 0, -3, TPoint(0, -3)},       // straight up, nearer than b
        {11, 6, 0, 0, TPoint(0, 0)},         // on the centre
        {11, 6, 5, 0, TPoint(5, 0)},         // the cursor is inside: the pupil reaches it
        {11, 6, 100, 0, TPoint(11, 0)},      // on the ellipse counts as inside
        {11, 6, -100, 0, TPoint(-11, 0)},    // to the left
        {11, 6, 3, 2, TPoint(3, 2)},         // inside, slanted
        {11, 6, 100, 100, TPoint(5, 5)},     // x=6 is outside: back to 5, y from 6 down to 5
        {11, 6, -100, -100, TPoint(-5, -5)}, // the same up and left
        {11, 6, 100, 30, TPoint(9, 3)},      // (10, 3) is outside, (9, 3) inside
        {11, 6, 100, -30, TPoint(9, -3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcEye(c.A, c.B, c.DX, c.DY), c.Expected)
            << c.A << " " << c.B << " " << c.DX << " " << c.DY;
}

TEST(BrixEyes, TheGeometryFollowsTheSize) {
    struct Case {
        int W, H, A, B, R, E, LeftX, RightX, Y;
    } cases[] = {
        {82, 32, 11, 6, 8, 21, 20, 62, 16},
        {40, 20, 3, 3, 5, 10, 10, 30, 10},
    };
    for (const Case& c : cases) {
        TForm form(nullptr, 0);
        auto* eyes = Place<TBrixEyes>(&form, Bounds(0, 0, c.W, c.H));
        EXPECT_EQ(eyes->A(), c.A) << c.W;
        EXPECT_EQ(eyes->B(), c.B) << c.W;
        EXPECT_EQ(eyes->R(), c.R) << c.W;
        EXPECT_EQ(eyes->E(), c.E) << c.W;
        EXPECT_EQ(eyes->LeftEye(), TPoint(c.LeftX, c.Y)) << c.W;
        EXPECT_EQ(eyes->RightEye(), TPoint(c.RightX, c.Y)) << c.W;
    }
    TForm form(nullptr, 0);
    TBrixEyes eyes(&form);
    EXPECT_EQ(eyes.Width(), 82);
    EXPECT_EQ(eyes.Height(), 32);
}

// A shown form in a plain colour with the eyes at (150, 100) and a red panel beside them.
struct TEyesFixture {
    TEyesFixture() {
        Form = std::make_unique<TForm>(nullptr, 0);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 400, 300);
        Form->SetColor(Paper);
        Red = Place<TPanel>(Form.get(), Bounds(250, 200, 150, 100));
        Red->SetColor(clRed);
        Red->SetBevelOuter(bvNone);
        Eyes = Place<TBrixEyes>(Form.get(), Bounds(150, 100, 82, 32));
        Form->Show();
    }
    void MouseAt(int X, int Y) { SendMouseInput(miMove, Form->ClientToScreen(TPoint(X, Y))); }
    // The control's pixel at (X, Y) as the form paints it.
    TColor Pixel(int X, int Y) {
        TBitmap b(Form->ClientWidth(), Form->ClientHeight());
        Form->PaintTo(b.Canvas(), 0, 0);
        return b.Canvas()->Pixels(Eyes->Left() + X, Eyes->Top() + Y);
    }
    static constexpr TColor Paper = 0x30A0C0;
    std::unique_ptr<TForm> Form;
    TPanel* Red;
    TBrixEyes* Eyes;
};

TEST(BrixEyes, ThePupilsFollowTheMouseAtTheNextTick) {
    TEyesFixture f;
    struct Case {
        TPoint Mouse; // form client
        TPoint Left, Right;
    } cases[] = {
        {TPoint(390, 116), TPoint(31, 16), TPoint(73, 16)}, // far right, level with the eyes
        {TPoint(5, 116), TPoint(9, 16), TPoint(51, 16)},    // far left
        {TPoint(170, 290), TPoint(20, 22), TPoint(61, 21)}, // straight below the left eye
        {TPoint(172, 116), TPoint(22, 16), TPoint(51, 16)}, // between them, near the left eye
    };
    for (const Case& c : cases) {
        f.MouseAt(c.Mouse.X, c.Mouse.Y);
        EXPECT_TRUE(ProcessUntil([&] { return f.Eyes->LeftPupil() == c.Left; }))
            << c.Mouse.X << "," << c.Mouse.Y;
        EXPECT_EQ(f.Eyes->RightPupil(), c.Right) << c.Mouse.X << "," << c.Mouse.Y;
    }
}

TEST(BrixEyes, PaintsWhiteEyesAndBlackPupilsOverWhatLiesBeneath) {
    TEyesFixture f;
    f.MouseAt(390, 116);
    f.Eyes->Track();
    struct Probe {
        TPoint At;
        TColor Color;
    } probes[] = {
        {TPoint(31, 16), clBlack},             // left pupil's centre (pushed right)
        {TPoint(73, 16), clBlack},             // right pupil's centre
        {TPoint(8, 16), clWhite},              // left eye, left of its pupil
        {TPoint(50, 16), clWhite},             // right eye, left of its pupil
        {TPoint(0, 0), TEyesFixture::Paper},   // outside the eyes: the form
        {TPoint(41, 1), TEyesFixture::Paper},  // between the eyes, above
        {TPoint(81, 31), TEyesFixture::Paper}, // bottom-right corner
    };
    for (const Probe& p : probes)
        EXPECT_EQ(f.Pixel(p.At.X, p.At.Y), p.Color) << p.At.X << "," << p.At.Y;
}

TEST(BrixEyes, AnUncoveredControlShowsItsEyesAgainWithoutAMouseMove) {
    TEyesFixture f;
    f.MouseAt(5, 116);
    f.Eyes->Track();
    ASSERT_EQ(f.Pixel(9, 16), clBlack);
    // Covered and uncovered: the window system asks for paints while the cursor stays where it was.
    for (int i = 0; i < 3; ++i) {
        f.Eyes->Track();
        ProcessFor(TBrixEyes::TimerPeriod);
        EXPECT_EQ(f.Pixel(9, 16), clBlack) << i;
        EXPECT_EQ(f.Pixel(30, 16), clWhite) << i;
    }
}

TEST(BrixEyes, AfterAMoveTheEyesAreDrawnOverTheNewBackground) {
    TEyesFixture f;
    f.MouseAt(5, 116);
    f.Eyes->Track();
    ASSERT_EQ(f.Pixel(0, 0), TEyesFixture::Paper);
    f.Eyes->SetBounds(260, 210, 82, 32); // onto the red panel
    EXPECT_TRUE(ProcessUntil([&] { return f.Pixel(30, 16) == clWhite; }));
    EXPECT_EQ(f.Pixel(9, 16), clBlack);
    EXPECT_EQ(f.Pixel(0, 0), clRed);
    EXPECT_EQ(f.Pixel(41, 1), clRed);
}

} // namespace
