// The framework grid's core: row heights, fixed data columns, the text extension, drag-scrolling,
// deleting selected rows and the read-only state over an empty dataset.
#include "BrixDBGridFixture.h"

#include "platform/gui/FormLayout.h"

// The suite adds nothing to the fixture, so every test below works on its Grid, Data and helpers
// under one suite name.
class BrixDBGridCore : public TBrixDBGridFixture {};

TEST_F(BrixDBGridCore, HeightFactorSizesTheRowsInViewAlsoAfterScrolling) {
    AddRows(60);
    Show();
    const int base = Grid->DefaultRowHeight();
    EXPECT_EQ(Grid->RowHeights(2), base);
    // Doubling the factor must double every row from TopRow through TopRow + VisibleRowCount - 1,
    // and not just row 2 checked above.
    Grid->SetHeightFactor(2);
    for (int r = Grid->TopRow(); r < Grid->TopRow() + Grid->VisibleRowCount(); ++r)
        EXPECT_EQ(Grid->RowHeights(r), 2 * base);
    // Moving 40 records forward scrolls the grid after the events run, so the rows brought into
    // view must also take the factor.
    Data->MoveBy(40);
    QApplication::processEvents();
    for (int r = Grid->TopRow(); r < Grid->TopRow() + Grid->VisibleRowCount(); ++r)
        EXPECT_EQ(Grid->RowHeights(r), 2 * base);
}

TEST_F(BrixDBGridCore, FixedDataColumnsCountWithoutTheIndicator) {
    AddRows(3);
    Show();
    // The indicator column counts as fixed: 2 data columns give NewFixedCols 2 but FixedCols 3.
    Grid->SetFixedCols(2);
    EXPECT_EQ(Grid->NewFixedCols(), 2);
    EXPECT_EQ(Grid->FixedCols(), 3);
    // A negative count is clamped to 0 data columns, which still leaves the indicator as 1 fixed
    // column.
    Grid->SetFixedCols(-4);
    EXPECT_EQ(Grid->NewFixedCols(), 0);
    EXPECT_EQ(Grid->FixedCols(), 1);
}

TEST_F(BrixDBGridCore, TheTextExtensionShowsClippedTextsInsideTheGrid) {
    AddRows(3);
    // At width 14, column 1 clips the 30-character text set below, while column 3 at width 200
    // fits its text, so both outcomes are tested.
    Column(1)->SetWidth(14);
    Column(3)->SetWidth(200);
    Show();
    // Fits: nothing shown.
    Grid->ShowFullText(false, 10, 1, Raw(3));
    EXPECT_FALSE(Grid->TextExtensionShowing());
    // Clipped, near the right edge: shown in full and kept inside the grid.
    Data->First();
    Data->Edit();
    Data->FieldByName("Name")->SetAsString(String(30, 'W'));
    Data->Post();
    // The call at x 5 and the call 10 pixels from the right edge must both keep the panel inside
    // the grid's bounds.
    for (const int x : {5, Grid->Width() - 10}) {
        SCOPED_TRACE(x);
        Grid->ShowFullText(false, x, 1, Raw(1));
        ASSERT_TRUE(Grid->TextExtensionShowing());
        EXPECT_EQ(Grid->TextExtensionText(), String(30, 'W'));
        const TPanel* p = Grid->TextExtension();
        EXPECT_GE(p->Left(), 0);
        EXPECT_LE(p->Left() + p->Width(), Grid->Width());
        EXPECT_LE(p->Top() + p->Height(), Grid->Height());
        Grid->HideTextExtension();
        EXPECT_FALSE(Grid->TextExtensionShowing());
    }
}

TEST_F(BrixDBGridCore, ADoubleClickWithoutHandlersCopiesTheCell) {
    AddRows(3);
    Show();
    int data = 0;
    const TPoint p = Middle(Raw(1), 2);
    // Filling the clipboard with "before" first shows that the double click, not an earlier value,
    // put the cell text there.
    Clipboard()->SetAsText("before");
    Click(Grid, p);
    Mouse(Grid, QEvent::MouseButtonDblClick, p);
    Mouse(Grid, QEvent::MouseButtonRelease, p);
    EXPECT_EQ(Clipboard()->AsText(), "Articol 001");
    // With a handler set, the handler gets the cell as 1, 1 for the point on grid row 2, and the
    // clipboard is left alone.
    Grid->OnDataDblClick = [&](TObject*, int X, int Y) {
        ++data;
        EXPECT_EQ(X, 1);
        EXPECT_EQ(Y, 1);
    };
    Clipboard()->SetAsText("before");
    Mouse(Grid, QEvent::MouseButtonDblClick, p);
    Mouse(Grid, QEvent::MouseButtonRelease, p);
    EXPECT_EQ(data, 1);
    EXPECT_EQ(Clipboard()->AsText(), "before");
}

TEST_F(BrixDBGridCore, HoldingTheButtonBelowTheRowsScrollsOneRecordPerTick) {
    AddRows(60);
    // Row selection is turned on before the mouse is pressed on row 2, and the drag starts from
    // there.
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowSelect});
    Show();
    const TPoint p = Middle(Raw(1), 2);
    SendMouseInput(miDown, Grid->ClientToScreen(p));
    const int at = Data->FieldByName("Code")->AsInteger();
    // Below the last row, inside the grid.
    const TRect last = Grid->CellRect(Raw(1), Grid->TopRow() + Grid->VisibleRowCount() - 1);
    // The point is clamped to ClientHeight - 1 so it stays inside the grid even when the last
    // visible row ends at the bottom edge.
    SendMouseInput(miMove,
                   Grid->ClientToScreen(TPoint(p.X, std::min(Grid->ClientHeight() - 1, last.Bottom + 2))));
    const int afterMove = Data->FieldByName("Code")->AsInteger();
    // Dispatching the timer message directly makes each Dispatch exactly one tick, with no wait
    // for a real timer.
    TMessage tick(WM_TIMER, BrixDBGridScrollTimer, 0);
    Grid->Dispatch(tick);
    EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), afterMove + 1);
    Grid->Dispatch(tick);
    EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), afterMove + 2);
    // The move below the rows has already advanced the record before any tick.
    EXPECT_GT(afterMove, at);
    // Released: the next tick stops it.
    SendMouseInput(miUp, Grid->ClientToScreen(TPoint(p.X, last.Bottom + 2)));
    const int released = Data->FieldByName("Code")->AsInteger();
    Grid->Dispatch(tick);
    EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), released);
}

TEST_F(BrixDBGridCore, DeleteSelectedRecordsDeletesEverySelectedKey) {
    AddRows(6);
    Grid->SetMultiselectField(0);
    Show();
    // Rows with codes 0 to 5: selecting offsets 1, 3 and 4 leaves codes 0, 2 and 5, which read
    // "025" below.
    for (int i : {1, 3, 4}) {
        Data->First();
        Data->MoveBy(i);
        Grid->InvertRowSelected();
    }
    int asked = 0;
    Grid->DeleteSelectedRecords();
    EXPECT_EQ(Data->RecordCount(), 3);
    EXPECT_EQ(Grid->MultiSelectCount(), 0);
    Data->First();
    String codes;
    while (!Data->Eof()) {
        codes += Data->FieldByName("Code")->AsString();
        Data->Next();
    }
    EXPECT_EQ(codes, "025");
    // A handler takes the place of the dataset's delete.
    Grid->OnDeleteSelected = [&](TObject*) { ++asked; };
    Grid->DeleteSelectedRecords();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Data->RecordCount(), 3);
}

TEST_F(BrixDBGridCore, AnEmptyDatasetMakesTheGridReadOnlyUntilRecordsComeBack) {
    // With this modifier, ReadOnly follows the dataset: true while it is empty, false after a row
    // is added, and true again once the last row is deleted.
    Grid->SetGridWorkingMods(TBrixDBGridWorkingModifiers{gwmROOnEmptyDS});
    Show();
    EXPECT_TRUE(Grid->ReadOnly());
    AddRows(1);
    EXPECT_FALSE(Grid->ReadOnly());
    Data->Delete();
    EXPECT_TRUE(Grid->ReadOnly());
}

TEST(BrixDBGridLayout, AFormLayoutSetsTheGridsPublishedProperties) {
    InitImageSource();
    {
        // The inner scope destroys the form and its grid before DoneImageSource runs.
        TForm form(nullptr, 0);
        ReadLayoutText(&form, "object F: TForm\n"
                              "  object G: TBrixDBGrid\n"
                              "    ZebraColor = clYellow\n"
                              "    HeightFactor = 2\n"
                              "    HasRefreshButton = False\n"
                              "    AutoAppendOnMove = False\n"
                              "    AllowedOps = [aoDelete]\n"
                              "    GridWorkingMods = [gwmROOnEmptyDS]\n"
                              "    Columns = <\n"
                              "      item\n"
                              "        FieldName = 'Name'\n"
                              "      end>\n"
                              "  end\n"
                              "end\n");
        // The cast gives null if no component named G exists or if G is not a TBrixDBGrid, and the
        // assertion stops the test there.
        auto* g = dynamic_cast<TBrixDBGrid*>(form.FindComponent("G"));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->ZebraColor(), clYellow);
        EXPECT_EQ(g->HeightFactor(), 2);
        EXPECT_FALSE(g->HasRefreshButton());
        EXPECT_FALSE(g->AutoAppendOnMove());
        EXPECT_EQ(g->AllowedOps(), TBrixDBAllowedOps{aoDelete});
        EXPECT_EQ(g->GridWorkingMods(), TBrixDBGridWorkingModifiers{gwmROOnEmptyDS});
        ASSERT_EQ(g->Columns()->Count(), 1);
        // The single item read from the layout must also come back as a Brix column.
        EXPECT_NE(g->BrixColumn(0), nullptr);
    }
    DoneImageSource();
}
