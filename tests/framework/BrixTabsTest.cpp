/*
 * Tests the custom tab control and its pages. Selection by mouse, arrows, Ctrl+Tab, accelerators
 * and program calls passes over disabled tabs, and hidden tabs leave their pages out of the tab
 * order. Layout and painting come from a shared face bitmap supplied by the image source.
 * TTabsFixture builds a shown form with four pages, paints the control into a bitmap, and checks
 * that the active page belongs to the selected tab and is the only visible page. Pixel helpers
 * collect the colours in a rectangle or compare two bitmaps exactly, and the fixture class wraps
 * every test in its own Init/Done of the image source, since several tests resize the shared face.
 */
#include "framework/BrixTabs.h"

#include "../common/TestInput.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/gui/TypInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <algorithm>
#include <set>

namespace {

// The unrecoloured face held by the image provider; tests read its size, and some shrink it before
// building a control.
TBitmap* TabFace() {
    return TBrixCustomImageProvider::FacesGetImage(FaceTabCtrlFace);
}

// Collects the distinct colours in R, with Right and Bottom exclusive; an empty R gives an empty
// set.
std::set<TColor> ColorsIn(TBitmap& B, const TRect& R) {
    std::set<TColor> s;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            s.insert(B.Canvas()->Pixels(x, y));
    return s;
}

// Sizes are compared first, so the pixel loops never read outside the smaller bitmap.
bool SamePixels(TBitmap* A, TBitmap* B) {
    if (A->Width() != B->Width() || A->Height() != B->Height()) return false;
    for (int y = 0; y < A->Height(); ++y)
        for (int x = 0; x < A->Width(); ++x)
            if (A->Canvas()->Pixels(x, y) != B->Canvas()->Pixels(x, y)) return false;
    return true;
}

class BrixTabs : public ::testing::Test {
protected:
    void SetUp() override { InitImageSource(); }
    void TearDown() override { DoneImageSource(); }
};

// A shown form with a tab control of four pages at (10, 10, 320 x 200); Disabled pages have TabEnabled
// off.
template <class T = TBrixTabCtrl32> struct TTabsFixture {
    // Height is the control's height, lowered by the menu-variant tests; each index in Disabled
    // must lie in 0..3 because it indexes Pages directly.
    explicit TTabsFixture(std::initializer_list<int> Disabled = {}, int Height = 200) {
        Form = std::make_unique<TForm>(nullptr, 0);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(50, 50, 400, 300);
        Tabs = Place<T>(Form.get(), Bounds(10, 10, 320, Height));
        // The ampersand makes U the accelerator of page 0, which the painting test looks for in
        // red.
        const char* captions[] = {"&Unu", "Doi", "Trei", "Patru"};
        for (const char* c : captions) {
            auto* page = new TBrixTabSheet(Form.get());
            page->SetCaption(QLatin1String(c));
            // Attaching in caption order makes page i the tab at index i while every tab is
            // visible.
            page->SetPageControl(Tabs);
            Pages.push_back(page);
        }
        for (int d : Disabled)
            Pages[static_cast<std::size_t>(d)]->SetTabEnabled(false);
        Form->Show();
    }
    std::unique_ptr<TBitmap> Paint() {
        // The bitmap has the control's own size and the control paints at its origin, so bitmap
        // pixels line up with control coordinates such as TabRect.
        auto b = std::make_unique<TBitmap>(Tabs->Width(), Tabs->Height());
        Tabs->PaintTo(b->Canvas(), 0, 0);
        return b;
    }
    void ExpectPageMatchesTab(const std::string& Step) {
        // With a negative index TabPage has nothing to compare, so the check stops here; as an
        // ASSERT inside a helper it returns only from this helper, not from the test.
        ASSERT_GE(Tabs->TabIndex(), 0) << Step;
        EXPECT_EQ(Tabs->ActivePage(), Tabs->TabPage(Tabs->TabIndex())) << Step;
        for (TBrixTabSheet* p : Pages)
            EXPECT_EQ(p->Visible(), p == Tabs->ActivePage()) << Step << " page " << p->PageIndex();
    }
    std::unique_ptr<TForm> Form;
    T* Tabs;
    std::vector<TBrixTabSheet*> Pages;
};

// A full key press followed by its release.
void Key(Word VK, TShiftState Shift = {}) {
    SendKeyInput(VK, Shift, true);
    SendKeyInput(VK, Shift, false);
}

TEST_F(BrixTabs, DisabledTabsAreRefusedWhateverMovesTheSelection) {
    enum TAction { Mouse, Right, Left, CtrlTab, CtrlShiftTab, SetIndex, SetPage, AltLetter };
    struct Case {
        std::initializer_list<int> Disabled;
        int From;
        TAction Action;
        int Arg;
        int Expected;
    } cases[] = {
        {{1}, 0, Mouse, 1, 0},         // a click on a disabled tab
        {{1}, 0, Mouse, 2, 2},         // on an enabled one
        {{1}, 0, Right, 0, 2},         // the arrow passes over the disabled tab
        {{1}, 2, Left, 0, 0},          //
        {{1, 2, 3}, 0, Right, 0, 0},   // nothing to go to
        {{1}, 0, CtrlTab, 0, 2},       // Ctrl+Tab passes over it too
        {{1}, 2, CtrlShiftTab, 0, 0},  //
        {{3}, 0, CtrlShiftTab, 0, 2},  // backwards round the end
        {{1, 2, 3}, 0, CtrlTab, 0, 0}, // nothing to go to
        {{1}, 0, SetIndex, 1, 0},      // the program is refused as well
        {{1}, 0, SetPage, 1, 0},       //
        {{1}, 0, SetPage, 3, 3},       //
        {{1}, 0, AltLetter, 1, 0},     // the accelerator of a disabled tab
        {{1}, 0, AltLetter, 2, 2},     // of an enabled one
    };
    // Each case starts from page From with the Disabled tabs off, performs one action, and expects
    // the selected tab Expected; for example {1}, 0, Right ends on 2 because tab 1 is passed over.
    for (const Case& c : cases) {
        const std::string step = "case from " + std::to_string(c.From) + " action " +
                                 std::to_string(c.Action) + " arg " + std::to_string(c.Arg);
        // A fresh form for each case, so disabled tabs and changed captions never carry over.
        TTabsFixture<> f(c.Disabled);
        f.Tabs->SetActivePageIndex(c.From);
        ASSERT_EQ(f.Tabs->TabIndex(), c.From) << step;
        // The keyboard cases act on the focused control, so the control takes focus before any key
        // is sent.
        f.Tabs->SetFocus();
        int changes = 0;
        // Hooked only after the starting page is set, so that setup is not counted; the lambda
        // captures this iteration's counter.
        f.Tabs->OnChange = [&](TObject*) { ++changes; };
        switch (c.Action) {
        case Mouse: {
            const TRect r = f.Tabs->TabRect(c.Arg);
            // Clicks the centre of the target tab's rectangle.
            Click(f.Tabs, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
            break;
        }
        case Right:
            Key(VK_RIGHT);
            break;
        case Left:
            Key(VK_LEFT);
            break;
        case CtrlTab:
            Key(VK_TAB, {ssCtrl});
            break;
        case CtrlShiftTab:
            Key(VK_TAB, {ssCtrl, ssShift});
            break;
        case SetIndex:
            f.Tabs->SetTabIndex(c.Arg);
            break;
        case SetPage:
            f.Tabs->SetActivePage(f.Pages[static_cast<std::size_t>(c.Arg)]);
            break;
        case AltLetter:
            // Gives the target tab the accelerator Z, so Alt+Z names it whether or not it is
            // enabled.
            f.Pages[static_cast<std::size_t>(c.Arg)]->SetCaption("&Zece");
            Key('Z', {ssAlt});
            break;
        }
        EXPECT_EQ(f.Tabs->TabIndex(), c.Expected) << step;
        f.ExpectPageMatchesTab(step);
        // OnChange is counted only for user actions: one event when the selection moved, none when
        // it was refused, as in {1}, 0, Mouse, 1, which expects 0 and no event.
        if (c.Action != SetIndex && c.Action != SetPage) {
            EXPECT_EQ(changes, c.Expected != c.From ? 1 : 0) << step;
        }
    }
}

TEST_F(BrixTabs, CtrlTabWorksFromAControlOnThePage) {
    TTabsFixture<> f({1});
    // Focus goes to an edit on page 0 rather than the tab control, yet Ctrl+Tab still moves past
    // the disabled tab 1 to tab 2.
    auto* inner = Place<TEdit>(f.Pages[0], Bounds(5, 5, 100, 24));
    inner->SetFocus();
    ASSERT_EQ(GetFocus(), inner);
    Key(VK_TAB, {ssCtrl});
    EXPECT_EQ(f.Tabs->TabIndex(), 2);
    f.ExpectPageMatchesTab("ctrl+tab");
}

TEST_F(BrixTabs, APageWithoutItsTabIsPassedOverAndAHiddenTabsPageIsShownAlone) {
    TTabsFixture<> f;
    // Hiding page 1's tab leaves three tabs, renumbered so that tab 1 is page 2.
    f.Pages[1]->SetTabVisible(false);
    ASSERT_EQ(f.Tabs->TabCount(), 3);
    EXPECT_EQ(f.Tabs->TabPage(1), f.Pages[2]);
    const TRect r = f.Tabs->TabRect(1);
    Click(f.Tabs, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    EXPECT_EQ(f.Tabs->ActivePage(), f.Pages[2]);
    f.ExpectPageMatchesTab("click");
    // Activating a page whose tab is hidden leaves no selected tab (-1), shows that page, and
    // hides all the others.
    f.Tabs->SetActivePage(f.Pages[1]);
    EXPECT_EQ(f.Tabs->TabIndex(), -1);
    for (TBrixTabSheet* p : f.Pages)
        EXPECT_EQ(p->Visible(), p == f.Pages[1]);
}

TEST_F(BrixTabs, TheLayoutFollowsTheFaceThePagesAndTabHSize) {
    const int faceW = TabFace()->Width();
    const int faceH = TabFace()->Height();
    TForm form(nullptr, 0);
    auto* tabs = Place<TBrixTabCtrl32>(&form, Bounds(0, 0, 320, 200));
    // With no pages, the tab width is half the face width and the tab height is the face height.
    EXPECT_EQ(tabs->TabWidth(), faceW / 2); // no pages
    EXPECT_EQ(tabs->TabHeight(), faceH);
    for (int i = 0; i < 4; ++i)
        (new TBrixTabSheet(&form))->SetPageControl(tabs);
    tabs->RecalcTabLayout(-1);
    // With four pages the control width is shared among them: 320 / 4 = 80, less 2, gives 78.
    EXPECT_EQ(tabs->TabWidth(), 320 / 4 - 2);
    struct Case {
        int HSize, Height;
    } cases[] = {{0, faceH}, {faceH - 13, faceH - 12}, {faceH - 12, faceH - 12}, {faceH + 5, faceH + 5}};
    for (const Case& c : cases) {
        tabs->SetTabHSize(c.HSize);
        EXPECT_EQ(tabs->TabHeight(), c.Height) << c.HSize;
    }
    tabs->SetMultiLine(true);
    tabs->RecalcTabLayout(-1);
    // Multi-line tabs take the control's width less 2: 320 - 2 = 318.
    EXPECT_EQ(tabs->TabWidth(), 318);
}

TEST_F(BrixTabs, RecolouringAlwaysStartsFromTheOriginalFace) {
    TForm form(nullptr, 0);
    auto* once = Place<TBrixTabCtrl32>(&form, Bounds(0, 0, 320, 200));
    // With 0x4080C0 read as red C0, green 80, blue 40, three quarters of the way from white gives
    // red 255 - 0.75*63 ≈ 0xD0, green 255 - 0.75*127 ≈ 0xA0 and blue 255 - 0.75*191 ≈ 0x70, the
    // pixel checked below.
    once->SetMiddleColor(0x4080C0);
    auto* back = Place<TBrixTabCtrl32>(&form, Bounds(0, 0, 320, 200));
    // The last colour equals the one given to once, so identical faces show that each call
    // recolours the original face and not the previous result.
    for (TColor c : {TColor(0x4080C0), TColor(0x20E020), TColor(0xD6D6D6), TColor(0x4080C0)})
        back->SetMiddleColor(c);
    EXPECT_TRUE(SamePixels(once->Face(), back->Face()));
    EXPECT_FALSE(SamePixels(once->Face(), TabFace()));
    // The shade at (3, 15) is three quarters of the way from white to the middle colour.
    EXPECT_EQ(once->Face()->Canvas()->Pixels(3, 15), RGB(0xD0, 0xA0, 0x70));
}

TEST_F(BrixTabs, AChangedMiddleColourReachesTheActivePage) {
    TTabsFixture<> f;
    f.Tabs->SetMiddleColor(0x4080C0);
    TBitmap* face = f.Tabs->Face();
    // The active page's colour is read from the recoloured face at x 3 on its bottom row.
    EXPECT_EQ(f.Tabs->ActivePage()->Color(), face->Canvas()->Pixels(3, face->Height() - 1));
}

TEST_F(BrixTabs, AFaceNarrowerThanTenPixelsPaintsWithoutHanging) {
    // A tenth of 8 rounds down to 0, so each tab piece is zero wide; the test needs only that
    // painting finishes and that the first tab shows more than one colour.
    TabFace()->SetSize(8, 28);
    TTabsFixture<> f;
    auto painted = f.Paint();
    TBitmap& b = *painted; // before the mend the middle pieces were laid forever
    const TRect r = f.Tabs->TabRect(0);
    EXPECT_GT(ColorsIn(b, r).size(), 1u); // the caption is still drawn
}

TEST_F(BrixTabs, PaintsTheFrameTheFillAndTheTabsFromTheFace) {
    TTabsFixture<> f({2});
    auto painted = f.Paint();
    TBitmap& b = *painted;
    TBitmap* face = f.Tabs->Face();
    const int h = face->Height();
    // The face is cut into ten pieces of width w; the checks below read the second piece of the
    // first five for the selected tab and the second piece of the last five for the others.
    const int w = face->Width() / 10;
    const TRect dr = f.Tabs->DisplayRect();
    // The fill three pixels above the display area is the face's second-to-last row.
    EXPECT_EQ(b.Canvas()->Pixels(dr.Left + 60, dr.Top - 3), face->Canvas()->Pixels(20, h - 2)); // the fill
    EXPECT_EQ(b.Canvas()->Pixels(2, dr.Top + 50), clWhite);                                     // light left
    EXPECT_EQ(b.Canvas()->Pixels(f.Tabs->Width() - 1, dr.Top + 50), ColorToRGB(clBtnShadow));   // dark right
    EXPECT_EQ(b.Canvas()->Pixels(100, f.Tabs->Height() - 1), ColorToRGB(clBtnShadow));          // dark bottom
    // The top band of a middle piece: the selected half for tab 0, the other half for tab 1.
    const TRect r0 = f.Tabs->TabRect(0);
    const TRect r1 = f.Tabs->TabRect(1);
    const TColor sel = face->Canvas()->Pixels(w + 2, 4);
    const TColor other = face->Canvas()->Pixels(5 * w + w + 2, 4);
    // The two halves must differ, or the next checks could not tell the selected tab from the
    // others.
    ASSERT_NE(sel, other);
    EXPECT_EQ(b.Canvas()->Pixels(r0.Left + w + 2, r0.Top + 4), sel);
    EXPECT_EQ(b.Canvas()->Pixels(r1.Left + w + 2, r1.Top + 4), other);
    // Captions (smoothed): the enabled one dark as the title font, the disabled one light (the button
    // shadow), the accelerator of "&Unu" red.
    const auto darkest = [&](const TRect& R) {
        // Starts at the largest possible sum, 765, and keeps the smallest R+G+B in the rectangle;
        // under 150 counts as dark text and over 300 as light text.
        int d = 3 * 255;
        for (TColor c : ColorsIn(b, R))
            d = std::min(d, GetRValue(c) + GetGValue(c) + GetBValue(c));
        return d;
    };
    // Tab 3 is enabled in this fixture and tab 2 is disabled.
    EXPECT_LT(darkest(f.Tabs->TabRect(3)), 150);
    EXPECT_GT(darkest(f.Tabs->TabRect(2)), 300);
    bool red = false;
    // Any pixel in tab 0 with red above 200 and green and blue below 60 is taken as the red
    // accelerator mark.
    for (TColor c : ColorsIn(b, r0))
        red = red || (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60);
    EXPECT_TRUE(red);
}

TEST_F(BrixTabs, NoFaceOrSideTabsPaintNoFrame) {
    {
        TTabsFixture<> f;
        // Tabs on the left drop the white left frame line but still fill from the face's
        // second-to-last row.
        f.Tabs->SetTabPosition(tpLeft);
        auto painted = f.Paint();
        TBitmap& b = *painted;
        const TRect dr = f.Tabs->DisplayRect();
        EXPECT_NE(b.Canvas()->Pixels(2, dr.Top + 50), clWhite);
        EXPECT_EQ(b.Canvas()->Pixels(dr.Left + 60, dr.Top - 3),
                  f.Tabs->Face()->Canvas()->Pixels(20, f.Tabs->Face()->Height() - 2));
    }
    // An empty face makes Face() null; then no frame is drawn and tab 0 shows a single colour.
    TabFace()->SetSize(0, 0);
    TTabsFixture<> f;
    ASSERT_EQ(f.Tabs->Face(), nullptr);
    auto painted = f.Paint();
    TBitmap& b = *painted;
    const TRect dr = f.Tabs->DisplayRect();
    EXPECT_NE(b.Canvas()->Pixels(2, dr.Top + 50), clWhite);
    EXPECT_EQ(ColorsIn(b, f.Tabs->TabRect(0)).size(), 1u);
}

TEST_F(BrixTabs, TheMenuVariantPaintsItsPanelOnlyWhenTallEnough) {
    struct Case {
        int Height;
        bool TipTab;
        bool Panel;
    } cases[] = {{80, false, false}, {81, false, true}, {120, true, true}};
    for (const Case& c : cases) {
        TTabsFixture<TBrixMenuTabCtrl32> f({}, c.Height);
        f.Tabs->SetBounds(10, 10, 320, c.Height);
        f.Tabs->SetTipTab(c.TipTab);
        auto painted = f.Paint();
        TBitmap& b = *painted;
        const TColor panel = c.TipTab ? 0x3499C8 : 0xBDB8B0;
        // Row Height - 4 lies inside the panel whenever a panel is drawn.
        EXPECT_EQ(b.Canvas()->Pixels(100, c.Height - 4) == panel, c.Panel) << c.Height;
    }
    TTabsFixture<TBrixMenuTabCtrl32> f({}, 120);
    f.Tabs->SetBounds(10, 10, 320, 120);
    auto beforePaint = f.Paint();
    TBitmap& before = *beforePaint;
    // Clearing the active page leaves no selected tab, and the pixel that held the panel colour
    // before no longer does.
    f.Tabs->SetActivePage(nullptr);
    ASSERT_EQ(f.Tabs->TabIndex(), -1);
    auto painted = f.Paint();
    TBitmap& b = *painted;
    EXPECT_NE(b.Canvas()->Pixels(100, 116), TColor(0xBDB8B0)); // nothing at all without a selected tab
    EXPECT_EQ(before.Canvas()->Pixels(100, 116), TColor(0xBDB8B0));
}

TEST_F(BrixTabs, TheControlsAreRegistered) {
    // Checks the stock names TPageControl and TTabSheet alongside the control's own classes.
    for (const char* name :
         {"TBrixTabSheet", "TBrixTabCtrl32", "TBrixMenuTabCtrl32", "TPageControl", "TTabSheet"})
        EXPECT_NE(FindClassInfo(QLatin1String(name)), nullptr) << name;
}

} // namespace
