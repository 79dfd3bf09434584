// Grouped speed buttons: one button of a group down at a time, AllowAllUp, ungrouped buttons never stay
// down, the mouse clicks only on a release inside, and a down button is drawn sunken.
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SpeedButton.h"
#include "platform/gui/SyntheticInput.h"
#include "common/Pixels.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

class SpeedButtons : public ::testing::Test {
protected:
    void SetUp() override {
        Form.reset(new TForm(nullptr, 0));
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 300, 100);
        Other = new TPanel(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(200, 0, 90, 90);
        for (int i = 0; i < 3; ++i)
            B[i] = Make(Form.get(), 1, i * 40);
        Alien = Make(Other, 1, 0);
        Form->Show();
        QApplication::processEvents();
    }
    TSpeedButton* Make(TWinControl* Parent, int Group, int Left) {
        auto* b = new TSpeedButton(Form.get());
        b->SetParent(Parent);
        b->SetBounds(Left, 10, 30, 24);
        b->SetGroupIndex(Group);
        b->OnClick = [this](TObject* S) { Clicks.push_back(static_cast<TSpeedButton*>(S)); };
        return b;
    }
    std::unique_ptr<TForm> Form;
    TPanel* Other = nullptr;
    TSpeedButton* B[3] = {};
    TSpeedButton* Alien = nullptr;
    std::vector<TSpeedButton*> Clicks;
};

TEST_F(SpeedButtons, OneOfAGroupIsDown) {
    B[1]->SetDown(true);
    Alien->SetDown(true);
    B[0]->Click();
    EXPECT_TRUE(B[0]->Down());
    EXPECT_FALSE(B[1]->Down());
    EXPECT_FALSE(B[2]->Down());
    EXPECT_TRUE(Alien->Down()) << "another parent's buttons are another group";
    // Without AllowAllUp the one that is down stays down; the click is still told.
    B[0]->Click();
    EXPECT_TRUE(B[0]->Down());
    B[0]->SetDown(false);
    EXPECT_TRUE(B[0]->Down());
    EXPECT_EQ(Clicks.size(), 2u);
    // AllowAllUp spreads over the group: any of them may be let up.
    B[2]->SetAllowAllUp(true);
    EXPECT_TRUE(B[0]->AllowAllUp());
    B[0]->Click();
    EXPECT_FALSE(B[0]->Down());
    // Another group on the same parent is left alone.
    B[2]->SetGroupIndex(2);
    B[2]->SetDown(true);
    B[1]->SetDown(true);
    EXPECT_TRUE(B[2]->Down());
    EXPECT_TRUE(B[1]->Down());
}

TEST_F(SpeedButtons, AnUngroupedButtonNeverStaysDown) {
    B[0]->SetGroupIndex(0);
    B[0]->SetDown(true);
    EXPECT_FALSE(B[0]->Down());
    B[0]->Click();
    EXPECT_FALSE(B[0]->Down());
    EXPECT_EQ(Clicks.size(), 1u);
}

TEST_F(SpeedButtons, TheMouseClicksOnAReleaseInside) {
    const TPoint at = B[2]->ClientToScreen(TPoint(15, 12));
    SendMouseInput(miDown, at);
    SendMouseInput(miUp, at);
    EXPECT_TRUE(B[2]->Down());
    ASSERT_EQ(Clicks.size(), 1u);
    EXPECT_EQ(Clicks[0], B[2]);
    // Pressed, then let go outside: nothing.
    SendMouseInput(miDown, B[1]->ClientToScreen(TPoint(15, 12)));
    SendMouseInput(miMove, B[1]->ClientToScreen(TPoint(15, 60)));
    SendMouseInput(miUp, B[1]->ClientToScreen(TPoint(15, 60)));
    EXPECT_FALSE(B[1]->Down());
    EXPECT_EQ(Clicks.size(), 1u);
}

TEST_F(SpeedButtons, ADownButtonIsDrawnSunken) {
    B[1]->SetDown(true);
    TBitmap shot(300, 100);
    Form->PaintTo(shot.Canvas(), 0, 0);
    // A raised face is light on its top-left edge, a sunken one dark.
    EXPECT_EQ(Px(shot, B[0]->Left(), B[0]->Top()), ColorToRGB(clBtnHighlight));
    EXPECT_NE(Px(shot, B[1]->Left(), B[1]->Top()), ColorToRGB(clBtnHighlight));
}

} // namespace
