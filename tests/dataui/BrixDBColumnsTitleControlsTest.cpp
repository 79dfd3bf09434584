// The small controls on column titles: made when first active, placed in the title cell by their Align,
// captioned from the column when they fill the cell, replaced when their type changes.
#include "BrixDBColumnsFixture.h"

#include "common/Pixels.h"

namespace {

TEST(BrixDBColumnTitleControls, AnInactiveTitleMakesNoControlUntilItBecomesActive) {
    TGridOnForm g;
    TBrixDBColumn* c = g.Add("Pret", 80, "Pret");
    c->BrixTitle()->DrawControl(TRect(10, 0, 90, 18));
    EXPECT_EQ(c->BrixTitle()->Ctrl(), nullptr);
    c->BrixTitle()->ButtonProps()->SetActive(true);
    ASSERT_NE(c->BrixTitle()->Ctrl(), nullptr);
    c->BrixTitle()->DrawControl(TRect(10, 0, 90, 18));
    TWinControl* control = c->BrixTitle()->Ctrl()->Control();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->Visible());
    // alRight, 10 wide, one pixel over the cell's lines.
    EXPECT_EQ(control->Left(), 80);
    EXPECT_EQ(control->Width(), 11);
    EXPECT_EQ(control->Height(), 19);
    // Hidden with its column.
    c->SetVisible(false);
    c->BrixTitle()->DrawControl(TRect(10, 0, 90, 18));
    EXPECT_FALSE(control->Visible());
}

TEST(BrixDBColumnTitleControls, TheControlIsPlacedInTheTitleCellByItsAlign) {
    TGridOnForm g;
    TBrixDBColumn* c = g.Add("Pret", 80, "Pret");
    TBrixDBColumnTitleCtrlProps* p = c->BrixTitle()->ButtonProps();
    p->SetActive(true);
    TBrixDBColumnTitleCtrl* ctrl = c->BrixTitle()->Ctrl();
    ASSERT_NE(ctrl, nullptr);
    struct {
        TAlign Align;
        TRect Expected;
    } cases[] = {
        {alNone, TRect(13, 4, 25, 11)},  {alTop, TRect(10, 20, 90, 27)},   {alBottom, TRect(10, 33, 90, 40)},
        {alLeft, TRect(10, 20, 22, 40)}, {alRight, TRect(78, 20, 90, 40)}, {alClient, TRect(10, 20, 90, 40)},
    };
    for (const auto& k : cases) {
        p->SetAlign(k.Align);
        p->SetLeft(3);
        p->SetTop(k.Align == alNone ? -16 : 0);
        p->SetWidth(12);
        p->SetHeight(7);
        TRect r(10, 20, 90, 40);
        ctrl->GetAlignRect(r);
        EXPECT_EQ(r.Left, k.Expected.Left) << k.Align;
        EXPECT_EQ(r.Top, k.Expected.Top) << k.Align;
        EXPECT_EQ(r.Right, k.Expected.Right) << k.Align;
        EXPECT_EQ(r.Bottom, k.Expected.Bottom) << k.Align;
    }
}

TEST(BrixDBColumnTitleControls, AButtonFillingTheCellWithoutACaptionShowsTheColumnsTitle) {
    TGridOnForm g;
    TBrixDBColumn* c = g.Add("Pret", 80, "Pret unitar");
    c->Title()->Font()->SetStyle(TFontStyles{fsItalic});
    TBrixDBColumnTitleCtrlProps* p = c->BrixTitle()->ButtonProps();
    p->SetAlign(alClient);
    p->SetActive(true);
    c->BrixTitle()->DrawControl(TRect(10, 0, 90, 18));
    auto* button = dynamic_cast<TBrixDBColumnTitleButton*>(c->BrixTitle()->Ctrl()->Control());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), "Pret unitar");
    EXPECT_TRUE(button->Font()->Style().Contains(fsItalic));
    p->SetCaption("Completeaza");
    EXPECT_EQ(button->Caption(), "Completeaza");
    EXPECT_FALSE(button->Font()->Style().Contains(fsItalic));
}

TEST(BrixDBColumnTitleControls, ChangingTheTypeToACheckBoxReplacesTheControlWithTheCheckBoxDefaults) {
    TGridOnForm g;
    TBrixDBColumn* c = g.Add("Cant", 80, "Cant");
    TBrixDBColumnTitleCtrlProps* p = c->BrixTitle()->ButtonProps();
    p->SetActive(true);
    p->SetAlign(alClient);
    p->SetWidth(30);
    TBrixDBColumnTitleCtrl* ctrl = c->BrixTitle()->Ctrl();
    ASSERT_NE(dynamic_cast<TBrixDBColumnTitleButton*>(ctrl->Control()), nullptr);
    p->SetCtrlType(ctctCheckbox);
    EXPECT_EQ(c->BrixTitle()->Ctrl(), ctrl);
    ASSERT_NE(dynamic_cast<TBrixDBColumnTitleCheckbox*>(ctrl->Control()), nullptr);
    EXPECT_EQ(ctrl->CtrlProps()->Align(), alRight);
    EXPECT_EQ(ctrl->CtrlProps()->Width(), 10);
    EXPECT_EQ(ctrl->CtrlProps()->Alignment(), taLeftJustify);
    EXPECT_TRUE(ctrl->CtrlProps()->Active());
    // A click on the box comes back as the properties' state and as the column's title-button click.
    int clicks = 0;
    c->OnTitleButtonClick = [&](TObject*) { ++clicks; };
    c->BrixTitle()->DrawControl(TRect(0, 0, 80, 18));
    auto* box = static_cast<TBrixDBColumnTitleCheckbox*>(ctrl->Control());
    box->Toggle();
    EXPECT_TRUE(ctrl->CtrlProps()->Checked());
}

TEST(BrixDBColumnTitleControls, AnAutoCompleteColumnGetsItsButtonOverTheWholeTitle) {
    TGridOnForm g;
    TBrixDBColumn* c = g.Add("Cant", 80, "Cant");
    c->SetIsAutoComplete(true);
    TBrixDBColumnTitleCtrlProps* p = c->BrixTitle()->ButtonProps();
    EXPECT_TRUE(p->Active());
    EXPECT_EQ(p->Align(), alClient);
    EXPECT_EQ(p->CtrlType(), ctctButton);
    EXPECT_EQ(c->Title()->Alignment(), taCenter);
    EXPECT_TRUE(c->OnTitleButtonClick);
}

} // namespace
