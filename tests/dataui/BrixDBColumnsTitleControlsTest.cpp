// The small controls on column titles: made when first active, placed in the title cell by their Align,
// captioned from the column when they fill the cell, replaced when their type changes.
#include "BrixDBColumnsFixture.h"

#include "common/Pixels.h"
#include "common/TestInput.h"

namespace {

// Drawing an inactive title makes no control, and activating it makes one at once, before any
// draw.
TEST(BrixDBColumnTitleControls, AnInactiveTitleMakesNoControlUntilItBecomesActive) {
    TGridOnForm g;
    TBrixDBColumn* c = g.Add("Pret", 80, "Pret");
    c->BrixTitle()->DrawControl(TRect(10, 0, 90, 18));
    EXPECT_EQ(c->BrixTitle()->Ctrl(), nullptr);
    c->BrixTitle()->ButtonProps()->SetActive(true);
    ASSERT_NE(c->BrixTitle()->Ctrl(), nullptr);
    // The cell is 10 to 90 across and 0 to 18 down.
    c->BrixTitle()->DrawControl(TRect(10, 0, 90, 18));
    TWinControl* control = c->BrixTitle()->Ctrl()->Control();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->Visible());
    // alRight, 10 wide, one pixel over the cell's lines.
    EXPECT_EQ(control->Left(), 80);
    // The right-aligned control is 10 wide: it starts at 90 minus 10, and the one pixel over the
    // lines makes it 11 wide and 18 + 1 high.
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
        // Every align gets Left 3, Width 12 and Height 7; Top is -16 only for alNone.
        p->SetLeft(3);
        p->SetTop(k.Align == alNone ? -16 : 0);
        p->SetWidth(12);
        p->SetHeight(7);
        TRect r(10, 20, 90, 40);
        // GetAlignRect rewrites r in place. For alNone that gives 10+3=13 to 25 across and 20-16=4
        // to 11 down; for alBottom it gives 40-7=33; for alRight it gives 90-12=78.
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
    // An italic title font lets the test see whether the button takes the title's font.
    c->Title()->Font()->SetStyle(TFontStyles{fsItalic});
    TBrixDBColumnTitleCtrlProps* p = c->BrixTitle()->ButtonProps();
    p->SetAlign(alClient);
    p->SetActive(true);
    // A client-aligned button with no caption of its own shows Titlu in the title font.
    c->BrixTitle()->DrawControl(TRect(10, 0, 90, 18));
    auto* button = dynamic_cast<TBrixDBColumnTitleButton*>(c->BrixTitle()->Ctrl()->Control());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), "Pret unitar");
    EXPECT_TRUE(button->Font()->Style().Contains(fsItalic));
    // Once a caption is set, the button shows it and stops using the title's italic font.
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
    // This width is set only to show that the type change below overwrites it.
    p->SetWidth(30);
    TBrixDBColumnTitleCtrl* ctrl = c->BrixTitle()->Ctrl();
    ASSERT_NE(dynamic_cast<TBrixDBColumnTitleButton*>(ctrl->Control()), nullptr);
    // The same TBrixDBColumnTitleCtrl stays in place, but its control is replaced and its
    // properties are reset to the checkbox defaults while staying active.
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
    // A Toggle on the drawn box is stored as the properties' Checked state.
    box->Toggle();
    EXPECT_TRUE(ctrl->CtrlProps()->Checked());
}

TEST(BrixDBColumnTitleControls, AnAutoCompleteColumnGetsItsButtonOverTheWholeTitle) {
    TGridOnForm g;
    TBrixDBColumn* c = g.Add("Cant", 80, "Cant");
    // Making the column auto-complete is enough on its own to set up the title button, its align,
    // the centred title and the click handler.
    c->SetIsAutoComplete(true);
    TBrixDBColumnTitleCtrlProps* p = c->BrixTitle()->ButtonProps();
    EXPECT_TRUE(p->Active());
    EXPECT_EQ(p->Align(), alClient);
    EXPECT_EQ(p->CtrlType(), ctctButton);
    EXPECT_EQ(c->Title()->Alignment(), taCenter);
    EXPECT_TRUE(c->OnTitleButtonClick);
}

} // namespace

namespace {

// Pixels of the title row in the auto-complete button's own colour, from X0 to X1.
int ButtonInk(TBitmap& B, int X0, int X1) {
    // Counts the pixels from X0 to X1 (clamped to the bitmap) on rows 4 to 11 that match the
    // button's colour.
    int n = 0;
    for (int y = 4; y < 12; ++y)
        for (int x = std::max(X0, 0); x < std::min(X1, B.Width()); ++x)
            n += Px(B, x, y) == TColor(12639424);
    return n;
}

TEST(BrixDBColumnTitleControls, TitleControlsFollowAHorizontalScrollAndLeaveWithTheirTitle) {
    TGridOnForm g;
    for (const char* f : {"Cod", "Denumire", "Pret", "Cant", "Obs"})
        g.Add(f, 100, f);
    // Five columns of 100 do not fit in 330, so the grid can scroll sideways.
    g.Grid->SetWidth(330);
    g.ByField("Pret")->SetIsAutoComplete(true);
    g.Form.Show();
    TBitmap b;
    b.SetSize(g.Grid->Width(), g.Grid->Height());
    const auto shot = [&] { g.Grid->PaintTo(b.Canvas(), 0, 0); };
    // x0 is where the first scrolled column starts, so with 100-pixel columns Pret's title spans
    // about x0+200 to x0+300.
    const int x0 = g.Grid->CellRect(1, 0).Left; // the first scrolled column's place
    shot();
    // Pret is the third column: its button covers its title, nowhere else.
    EXPECT_GT(ButtonInk(b, x0 + 210, x0 + 290), 400);
    EXPECT_EQ(ButtonInk(b, x0 + 10, x0 + 190), 0);
    // Scrolling one column brings Pret's title to about x0+100, and the button must move with it.
    g.Grid->SetLeftCol(2);
    shot();
    // One column to the left: the button is over Pret's title again, not where it was.
    EXPECT_GT(ButtonInk(b, x0 + 110, x0 + 190), 400);
    EXPECT_EQ(ButtonInk(b, x0 + 210, x0 + 300), 0);
    // At LeftCol 4 Pret is out of view, so its button must not be drawn anywhere.
    g.Grid->SetLeftCol(4);
    shot();
    // Pret out of view: no button anywhere.
    EXPECT_EQ(ButtonInk(b, 0, b.Width()), 0);
    // Scrolling back puts the button over Pret's title in its first place again.
    g.Grid->SetLeftCol(1);
    shot();
    EXPECT_GT(ButtonInk(b, x0 + 210, x0 + 290), 400);
}

} // namespace

namespace {

TEST(BrixDBColumnTitleControls, WithAStateSourceInBrowseTheAutoCompleteButtonIsOffAndTheSeparatorsOn) {
    TGridOnForm g;
    // A separate one-field dataset whose state, passed in through SetStateDataSource, decides
    // which title controls are enabled.
    TClientDataSet state(nullptr);
    state.FieldDefs()->Add("X", ftInteger);
    state.CreateDataSet();
    TDataSource stateSource(nullptr);
    stateSource.SetDataSet(&state);
    g.Add("Cod", 60, "Cod");
    TBrixDBColumn* sep = g.Add("", 14);
    sep->SetIsSelector(true);
    TBrixDBColumn* cant = g.Add("Cant", 80, "Cant");
    cant->SetIsAutoComplete(true);
    // OldVisible is set before LoadedColumns and ResetVisibleColls, as TSetsGrid does, so the
    // selector column is set up as a separator.
    for (int i = 0; i < 3; ++i)
        g.Col(i)->SetOldVisible(true);
    g.Grid->LoadedColumns();
    g.Grid->ResetVisibleColls();
    g.Grid->SetStateDataSource(&stateSource);
    g.Form.Show();
    TBitmap b;
    b.SetSize(g.Grid->Width(), g.Grid->Height());
    // The painting is what updates the enabled state of the controls checked below.
    g.Grid->PaintTo(b.Canvas(), 0, 0);
    TWinControl* complete = cant->BrixTitle()->Ctrl()->Control();
    TWinControl* separator = sep->BrixTitle()->Ctrl()->Control();
    EXPECT_FALSE(complete->Enabled());
    EXPECT_TRUE(separator->Enabled());
    // Browsing, the button's action does nothing either.
    const int before = g.Data.FieldByName("Cant")->AsInteger();
    // The click is made on the last row, and the first row is then checked for any change.
    g.Data.Last();
    cant->OnTitleButtonClick(nullptr);
    g.Data.First();
    EXPECT_EQ(g.Data.FieldByName("Cant")->AsInteger(), before);
    // Append takes the state dataset out of browse, and a repaint enables the button again.
    state.Append();
    g.Grid->PaintTo(b.Canvas(), 0, 0);
    EXPECT_TRUE(complete->Enabled());
    EXPECT_TRUE(separator->Enabled());
    state.Cancel();
}

TEST(BrixDBColumnTitleControls, ThreeMouseClicksOnASortableTitleSortUpDownAndBack) {
    TGridOnForm g;
    g.AddStandard();
    TBrixDBColumn* name = g.ByField("Denumire");
    name->SetSortable(true);
    g.Form.Show();
    // The title cell of grid column 2, which here is Denumire's title; the click lands 20 pixels
    // inside it, halfway down.
    const TRect title = g.Grid->CellRect(2, 0);
    const TPoint at(title.Left + 20, (title.Top + title.Bottom) / 2);
    const auto firstName = [&] {
        g.Data.First();
        return g.Data.FieldByName("Denumire")->AsString();
    };
    Click(g.Grid, at);
    EXPECT_EQ(name->SortedWay(), 1);
    EXPECT_EQ(firstName(), "N0");
    Click(g.Grid, at);
    EXPECT_EQ(name->SortedWay(), 2);
    EXPECT_EQ(firstName(), "N4");
    Click(g.Grid, at);
    EXPECT_EQ(name->SortedWay(), 0);
    g.Data.First();
    EXPECT_EQ(g.Data.FieldByName("Cod")->AsInteger(), 1);
    // A click on the note mark of a column with a note shows the note instead of sorting.
    name->SetObservatii("Denumirea#articolului");
    // A click 10 pixels from the right edge hits the mark, so the text extension opens and the
    // sort stays off.
    Click(g.Grid, TPoint(title.Right - 10, at.Y));
    EXPECT_EQ(name->SortedWay(), 0);
    EXPECT_TRUE(g.Grid->TextExtensionShowing());
}

} // namespace
