// The framework grid's columns: their layout rows through a real settings file, the edge cases of reading
// them, sorting by title clicks, auto-complete and sharing the grid's width.
#include "BrixDBColumnsFixture.h"

#include "data/BrixDBCtrl32Tools.h"
#include "data/BrixDBDataView.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"

#include <QFile>

namespace {

class BrixDBColumns : public ::testing::Test {
protected:
    TLayoutFolder Folder;
};

TEST_F(BrixDBColumns, ALayoutWrittenAndReadIntoAFreshGridGivesTheSameColumns) {
    // The name follows the form_Grid_suffix pattern, so it is the file that InitConfig("FrmX",
    // "0") builds in the config tests.
    const String file = Folder.File("FrmX_Grid_0");
    {
        TGridOnForm g;
        g.AddStandard();
        // Only sortable columns accept SetSortedColumn, so all five are made sortable before the
        // sort below.
        for (int i = 0; i < 5; ++i)
            g.Col(i)->SetSortable(true);
        // Denumire to the end, Obs hidden, Pret wider, a second title, a bold cell font, a sort.
        g.ByField("Denumire")->SetIndex(4);
        // Both flags are cleared, because a grid without column sets takes visibility from
        // OldVisible when it reads a layout.
        g.ByField("Obs")->SetVisible(false);
        g.ByField("Obs")->SetOldVisible(false);
        g.ByField("Pret")->SetWidth(95);
        g.ByField("Cant")->SetTitlu("Bucati");
        g.ByField("Cod")->SetColBold(1);
        // Two calls on one column step its sort from none to ascending (1) and then to descending
        // (2), so the layout stores a descending sort.
        g.Grid->SetSortedColumn(g.ByField("Pret"));
        g.Grid->SetSortedColumn(g.ByField("Pret"));
        ASSERT_EQ(g.ByField("Pret")->SortedWay(), 2);
        // The inner scope destroys the writing grid before a fresh grid reads the file, so nothing
        // is carried over in memory.
        WriteLayout(g.Grid, file);
    }
    TGridOnForm g;
    g.AddStandard();
    ReadLayout(g.Grid, file);
    // Moving Denumire from index 1 to index 4 shifts Pret, Cant and Obs left by one, giving this
    // order.
    EXPECT_EQ(g.Order(), (std::vector<String>{"Cod", "Pret", "Cant", "Obs", "Denumire"}));
    EXPECT_EQ(g.ByField("Pret")->Width(), 95);
    // A width that was never changed comes back as designed.
    EXPECT_EQ(g.ByField("Denumire")->Width(), 150);
    EXPECT_FALSE(g.ByField("Obs")->Visible());
    EXPECT_TRUE(g.ByField("Cant")->Visible());
    EXPECT_EQ(g.ByField("Cant")->Titlu(), "Bucati");
    // One stored title drives both Titlu and the visible caption of the title.
    EXPECT_EQ(g.ByField("Cant")->Title()->Caption(), "Bucati");
    EXPECT_EQ(g.ByField("Cod")->ColBold(), 1);
    // ColBold 1 shows up as the bold style of the cell font, not only as the flag.
    EXPECT_TRUE(g.ByField("Cod")->Font()->Style().Contains(fsBold));
    EXPECT_EQ(g.ByField("Pret")->SortedWay(), 2);
    EXPECT_EQ(g.Grid->SortedColumn(), g.ByField("Pret"));
    // The sort is restored into the dataset's index as well as into the title mark.
    EXPECT_EQ(g.Data.IndexName(), FieldIndexName("Pret", true));
}

// Fault: two columns on one field wrote under one key, so the second's rows replaced the first's.
TEST_F(BrixDBColumns, TwoColumnsOnOneFieldAndColumnsWithoutOneKeepTheirOwnRows) {
    const String file = Folder.File("dup");
    {
        TGridOnForm g;
        g.Add("Cod", 40);
        g.Add("Denumire", 150);
        // A second column on Cod with its own width, followed by two columns that have no field at
        // all.
        g.Add("Cod", 80);
        g.Add("", 33);
        g.Add("", 44);
        // Only the second Cod column gets a title, so an empty title on column 0 shows that its
        // rows did not mix with column 2's rows.
        g.Col(2)->SetTitlu("Cod din nou");
        WriteLayout(g.Grid, file);
    }
    TGridOnForm g;
    // The reading grid has the same five columns, all at width 10, so any other width can only
    // come from the file.
    g.Add("Cod", 10);
    g.Add("Denumire", 10);
    g.Add("Cod", 10);
    g.Add("", 10);
    g.Add("", 10);
    ReadLayout(g.Grid, file);
    EXPECT_EQ(g.Col(0)->Width(), 40);
    EXPECT_EQ(g.Col(2)->Width(), 80);
    EXPECT_EQ(g.Col(0)->Titlu(), "");
    EXPECT_EQ(g.Col(2)->Titlu(), "Cod din nou");
    EXPECT_EQ(g.Col(3)->Width(), 33);
    EXPECT_EQ(g.Col(4)->Width(), 44);
    // The first column of a field keeps the key layouts always had.
    TBrixPersistenceConfig::SetPersistencePath(file);
    String width;
    // Keys are "Grid@Grid@" plus the field name, and the plain Cod key holds the first Cod
    // column's width 40, not 80.
    TBrixPersistenceConfig::GetReader()->ReadProperty("Grid@Grid@Cod", "Width", width);
    TBrixPersistenceConfig::ReleaseReader();
    EXPECT_EQ(width, "40");
}

// One stored row (or a few) and what the column makes of it.
struct TRowCase {
    // Used as the test's name by the instantiation below and by PrintTo.
    const char* Name;
    // May be null; it runs after the standard columns are added and made sortable.
    std::function<void(TGridOnForm&)> Design;     // before the layout is read
    // Each entry is written under "Grid@Grid@" plus the field, so a case can store values the grid
    // itself would never write, such as "abc".
    std::vector<std::array<const char*, 3>> Rows; // field, property, value
    // Runs after ReadLayout, on the grid as the stored rows left it.
    std::function<void(TGridOnForm&)> Check;
};

// Lets gtest print a failing case by its name instead of by its bytes.
void PrintTo(const TRowCase& C, std::ostream* Os) {
    *Os << C.Name;
}

// Adds a TRowCase parameter to the fixture's private layout folder.
class BrixDBColumnRowCases : public BrixDBColumns, public ::testing::WithParamInterface<TRowCase> {};

TEST_P(BrixDBColumnRowCases, StoredRowsAreReadAsTheColumnKeepsThem) {
    const TRowCase& c = GetParam();
    const String file = Folder.File("rows");
    TBrixPersistenceConfig::SetPersistencePath(file);
    {
        // The rows are flushed and the writer is released before any grid reads the same path.
        auto writer = TBrixPersistenceConfig::GetWriter();
        for (const auto& r : c.Rows)
            writer->WriteProperty(String("Grid@Grid@") + r[0], r[1], r[2]);
        writer->Flush();
        TBrixPersistenceConfig::ReleaseWriter();
    }
    TGridOnForm g;
    g.AddStandard();
    for (int i = 0; i < 5; ++i)
        g.Col(i)->SetSortable(true);
    // Design settings are made before the rows are read, so a case can show which of the two wins.
    if (c.Design) c.Design(g);
    ReadLayout(g.Grid, file);
    c.Check(g);
}

const TRowCase kRowCases[] = {
    {"NeverConfiguredBoldFlagsComeBackAsDesignLook",
     nullptr,
     {{"Cod", "Width", "50"}},
     [](TGridOnForm& g) {
         // Only a Width row is stored, so both bold flags stay at -1 and LayoutRows offers no text
         // for them.
         EXPECT_EQ(g.ByField("Cod")->TitluBold(), -1);
         EXPECT_EQ(g.ByField("Cod")->ColBold(), -1);
         EXPECT_TRUE(g.ByField("Cod")->LayoutRows().TitluBold.isEmpty());
         EXPECT_TRUE(g.ByField("Cod")->LayoutRows().ColBold.isEmpty());
     }},
    {"BoldFlagsReturnToTheDesignFontOnMinusOne",
     [](TGridOnForm& g) { g.ByField("Cod")->Title()->Font()->SetStyle(TFontStyles{fsBold}); },
     {{"Cod", "TitluBold", "0"}, {"Pret", "ColBold", "1"}},
     [](TGridOnForm& g) {
         // The design makes Cod's title bold, the stored TitluBold 0 turns that off, and setting
         // -1 brings back the design font's bold.
         TBrixDBColumn* cod = g.ByField("Cod");
         EXPECT_EQ(cod->TitluBold(), 0);
         EXPECT_FALSE(cod->Title()->Font()->Style().Contains(fsBold));
         cod->SetTitluBold(-1);
         EXPECT_TRUE(cod->Title()->Font()->Style().Contains(fsBold));
         // Pret's stored ColBold "1" makes its cell font bold.
         EXPECT_TRUE(g.ByField("Pret")->Font()->Style().Contains(fsBold));
     }},
    {"AHiddenColumnWritesTheWidthItKeeps",
     [](TGridOnForm& g) {
         // No rows are stored here; the check looks at what the hidden column would write, which
         // is the 77 it keeps rather than its current width.
         g.ByField("Obs")->SetInvisibleWidth(77);
         g.ByField("Obs")->SetVisible(false);
     },
     {},
     [](TGridOnForm& g) { EXPECT_EQ(g.ByField("Obs")->LayoutRows().Width, "77"); }},
    {"AWidthOfThreeBecomesTen",
     nullptr,
     {{"Pret", "Width", "3"}},
     [](TGridOnForm& g) {
         // A stored 3 is raised to the minimum of 10, and the width kept for hiding follows it.
         EXPECT_EQ(g.ByField("Pret")->Width(), 10);
         EXPECT_EQ(g.ByField("Pret")->InvisibleWidth(), 10);
     }},
    // Fault: widths came in unchecked; a huge one pushed every other column off the screen.
    {"AHugeOrNegativeWidthIsBroughtIntoRange",
     nullptr,
     {{"Pret", "Width", "2000000000"}, {"Cant", "Width", "-5"}, {"Cod", "Width", "abc"}},
     [](TGridOnForm& g) {
         // 2000000000 is lowered to BrixMaxColumnWidth and -5 is raised to 10, while "abc" is not
         // a number and Cod keeps its width of 50.
         EXPECT_EQ(g.ByField("Pret")->Width(), BrixMaxColumnWidth);
         EXPECT_EQ(g.ByField("Cant")->Width(), 10);
         EXPECT_EQ(g.ByField("Cod")->Width(), 50);
     }},
    {"AStoredEmptyTitluKeepsTheDesignOne",
     [](TGridOnForm& g) { g.ByField("Cant")->SetTitlu("Buc"); },
     {{"Cant", "Titlu", ""}, {"Cant", "Width", "61"}},
     [](TGridOnForm& g) {
         // The stored empty title leaves the design title "Buc" in place.
         EXPECT_EQ(g.ByField("Cant")->Titlu(), "Buc");
         EXPECT_EQ(g.ByField("Cant")->Title()->Caption(), "Buc");
     }},
    {"AnEmptiedTitluPutsTheDesignCaptionBack",
     nullptr,
     {{"Cant", "Titlu", "Bucati"}},
     [](TGridOnForm& g) {
         EXPECT_EQ(g.ByField("Cant")->Title()->Caption(), "Bucati");
         g.ByField("Cant")->SetTitlu("");
         // Emptying the title at run time puts the design caption "Cantitate" back.
         EXPECT_EQ(g.ByField("Cant")->Title()->Caption(), "Cantitate");
     }},
    {"SortedWayTwoIsADescendingSort",
     nullptr,
     {{"Pret", "SortedWay", "2"}},
     [](TGridOnForm& g) {
         // A SortedWay row alone makes Pret the grid's sorted column and sets the descending
         // index.
         EXPECT_EQ(g.Grid->SortedColumn(), g.ByField("Pret"));
         EXPECT_EQ(g.ByField("Pret")->SortedWay(), 2);
         EXPECT_EQ(g.Data.IndexName(), FieldIndexName("Pret", true));
     }},
    {"SortedWaySevenOrXIsIgnored",
     nullptr,
     {{"Pret", "SortedWay", "7"}, {"Cant", "SortedWay", "x"}},
     [](TGridOnForm& g) {
         // Only 1 and 2 are taken; 7 and "x" leave every column unsorted and the dataset without
         // an index.
         EXPECT_EQ(g.Grid->SortedColumn(), nullptr);
         EXPECT_EQ(g.ByField("Pret")->SortedWay(), 0);
         EXPECT_EQ(g.ByField("Cant")->SortedWay(), 0);
         EXPECT_EQ(g.Data.IndexName(), "");
     }},
    {"PermutedIndexesPutTheColumnsInThatOrder",
     nullptr,
     {{"Cod", "Index", "4"},
      {"Denumire", "Index", "3"},
      {"Pret", "Index", "0"},
      {"Cant", "Index", "1"},
      {"Obs", "Index", "2"}},
     [](TGridOnForm& g) {
         // The indexes form a full permutation of 0 to 4, so each column lands exactly where its
         // row says.
         EXPECT_EQ(g.Order(), (std::vector<String>{"Pret", "Cant", "Obs", "Denumire", "Cod"}));
     }},
    {"APositionNoStoredIndexNamesKeepsItsColumn",
     nullptr,
     {{"Cod", "Index", "1"}, {"Denumire", "Index", "0"}},
     [](TGridOnForm& g) {
         // With only positions 0 and 1 stored, Pret, Cant and Obs keep their design order in
         // positions 2 to 4.
         EXPECT_EQ(g.Order(), (std::vector<String>{"Denumire", "Cod", "Pret", "Cant", "Obs"}));
     }},
    // Fault: the sort went back to the position it had been saved at, now another column's.
    {"ASavedSortReturnsToItsColumnWhateverMoves",
     nullptr,
     {{"Cod", "Index", "2"}, {"Denumire", "Index", "0"}, {"Pret", "Index", "1"}, {"Cod", "SortedWay", "1"}},
     [](TGridOnForm& g) {
         // The indexes give Denumire, Pret, Cod, Cant and Obs, so Cod's sort follows Cod to
         // position 2, and Denumire, now at Cod's old position 0, stays unsorted.
         EXPECT_EQ(g.Order()[2], "Cod");
         EXPECT_EQ(g.Grid->SortedColumn(), g.ByField("Cod"));
         EXPECT_EQ(g.ByField("Cod")->SortedWay(), 1);
         EXPECT_EQ(g.ByField("Denumire")->SortedWay(), 0);
         EXPECT_EQ(g.Data.IndexName(), FieldIndexName("Cod", false));
     }},
    {"WithoutColumnSetsVisibilityComesFromOldVisible",
     nullptr,
     {{"Obs", "OldVisible", "False"}, {"Obs", "Visible", "True"}, {"Pret", "OldVisible", "maybe"}},
     [](TGridOnForm& g) {
         // Obs's OldVisible "False" wins over its Visible "True", and Pret's "maybe" is not a
         // boolean, so both of Pret's flags stay true.
         EXPECT_FALSE(g.ByField("Obs")->Visible());
         EXPECT_FALSE(g.ByField("Obs")->OldVisible());
         EXPECT_TRUE(g.ByField("Pret")->Visible());
         EXPECT_TRUE(g.ByField("Pret")->OldVisible());
     }},
};

// The name generator reports each case by its Name, so names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, BrixDBColumnRowCases, ::testing::ValuesIn(kRowCases),
                         [](const ::testing::TestParamInfo<TRowCase>& I) {
                             return std::string(I.param.Name);
                         });

TEST_F(BrixDBColumns, ThreeTitleClicksSortAscendingDescendingAndBackToTheDefaultOrder) {
    TGridOnForm g;
    g.AddStandard();
    TBrixDBColumn* name = g.ByField("Denumire");
    name->SetSortable(true);
    // Both lambdas go to the first row first, so each reports the head of the current order.
    const auto firstName = [&] {
        g.Data.First();
        return g.Data.FieldByName("Denumire")->AsString();
    };
    const auto firstCod = [&] {
        g.Data.First();
        return g.Data.FieldByName("Cod")->AsInteger();
    };
    // Before any sort the rows are in their default order, headed by Cod 1.
    ASSERT_EQ(firstCod(), 1);
    // The first call sorts ascending and puts N0 first; the second sorts descending and puts N4
    // first.
    g.Grid->SetSortedColumn(name);
    EXPECT_EQ(name->SortedWay(), 1);
    EXPECT_EQ(firstName(), "N0");
    g.Grid->SetSortedColumn(name);
    EXPECT_EQ(name->SortedWay(), 2);
    EXPECT_EQ(firstName(), "N4");
    // Fault: the title showed no sort while the rows stayed in descending order.
    g.Grid->SetSortedColumn(name);
    EXPECT_EQ(name->SortedWay(), 0);
    EXPECT_EQ(g.Data.IndexName(), "");
    EXPECT_EQ(firstCod(), 1);
    // A column that is not sortable takes no click.
    g.Grid->SetSortedColumn(g.ByField("Cod"));
    EXPECT_EQ(g.ByField("Cod")->SortedWay(), 0);
}

TEST_F(BrixDBColumns, ASortOnAnotherColumnClearsTheFirst) {
    TGridOnForm g;
    g.AddStandard();
    g.ByField("Pret")->SetSortable(true);
    g.ByField("Cant")->SetSortable(true);
    int told = 0;
    // Counts every sort-order notice the grid sends.
    g.Grid->SetOnSortedOrderChanged([&](TObject*) { ++told; });
    g.Grid->SetSortedColumn(g.ByField("Pret"));
    g.Grid->SetSortedColumn(g.ByField("Cant"));
    EXPECT_EQ(g.ByField("Pret")->SortedWay(), 0);
    EXPECT_EQ(g.ByField("Cant")->SortedWay(), 1);
    EXPECT_EQ(g.Data.IndexName(), FieldIndexName("Cant", false));
    // One notice per call: moving the sort from Pret to Cant sends a single notice, not a second
    // one for clearing Pret.
    EXPECT_EQ(told, 2);
}

// Fault: auto-complete walked with Next while writing the sort field, so rows moved under it and some
// were never reached.
TEST_F(BrixDBColumns, AutoCompleteChangesEveryRowAlsoWhenTheDatasetIsIndexedOnTheColumn) {
    // The grid's dataset is built with 12 rows.
    TGridOnForm g(12);
    g.AddStandard();
    TBrixDBColumn* pret = g.ByField("Pret");
    pret->SetSortable(true);
    pret->SetIsAutoComplete(true);
    g.Grid->SetSortedColumn(pret); // ascending on Pret: 89 .. 100
    // The third row in ascending order supplies the value that every row must end up with.
    g.Data.First();
    g.Data.Next();
    g.Data.Next();
    const int value = g.Data.FieldByName("Pret")->AsInteger();
    // Making the column auto-complete installs this handler, so it can be called directly.
    ASSERT_TRUE(pret->OnTitleButtonClick);
    // The handler copies the current row's Pret into every row, while each write can move rows
    // within the Pret index.
    pret->OnTitleButtonClick(nullptr);
    int rows = 0;
    for (g.Data.First(); !g.Data.Eof(); g.Data.Next()) {
        ++rows;
        EXPECT_EQ(g.Data.FieldByName("Pret")->AsInteger(), value) << "row " << rows;
    }
    // All 12 rows are counted, so none were skipped and none were visited twice.
    EXPECT_EQ(rows, 12);
}

// Fault: a failed post stopped the walk silently, half the rows changed and no one told.
TEST_F(BrixDBColumns, AFailedPostStopsAutoCompleteAndSaysHowManyRowsChanged) {
    TGridOnForm g(6);
    g.AddStandard();
    TBrixDBColumn* cant = g.ByField("Cant");
    cant->SetIsAutoComplete(true);
    int posts = 0;
    // Every post is counted, and the fourth one is refused with an exception.
    g.Data.BeforePost = [&](TDataSet*) {
        if (++posts == 4) throw Exception("refused by the test");
    };
    g.Data.First();
    g.Data.Edit();
    g.Data.FieldByName("Cant")->SetAsInteger(7);
    g.Data.Post(); // posts = 1
    String message;
    try {
        // The manual post took count 1, so the walk's posts 2 and 3 succeed and post 4 throws,
        // which is why the message says 2 of 6.
        cant->OnTitleButtonClick(nullptr);
    } catch (Exception& e) {
        message = e.Message();
    }
    // The hook is removed so that nothing after this point can be refused.
    g.Data.BeforePost = nullptr;
    EXPECT_TRUE(message.contains("2 of 6")) << message.toStdString();
    EXPECT_TRUE(message.contains("refused by the test")) << message.toStdString();
    // The refused row must not be left in edit state.
    EXPECT_NE(g.Data.State(), dsEdit);
    int sevens = 0;
    for (g.Data.First(); !g.Data.Eof(); g.Data.Next())
        sevens += g.Data.FieldByName("Cant")->AsInteger() == 7;
    // Only two rows hold 7 after the refusal.
    EXPECT_EQ(sevens, 2); // the two rows completed before the refusal
}

// Fault: what was left after sharing went to the last column of the collection, hidden or not.
TEST_F(BrixDBColumns, ExpandToGridWidthFillsTheGridAndGivesTheLeftoverToAVisibleColumn) {
    TGridOnForm g;
    g.AddStandard();
    // Obs is hidden at 120 and not dynamic, while the four visible columns share the width.
    g.ByField("Obs")->SetVisible(false);
    g.ByField("Obs")->SetWidth(120);
    for (const char* f : {"Cod", "Denumire", "Pret", "Cant"})
        g.ByField(f)->SetDynamicWidth(true);
    // Uneven widths such as 333 and 351 leave a remainder after sharing; every visible width plus
    // one grid line each must add up exactly to the grid width minus ReservedMargin.
    for (int width : {600, 333, 351, 190}) {
        g.Grid->SetWidth(width);
        g.Grid->ExpandToGridWidth();
        int used = 0;
        for (int i = 0; i < 5; ++i)
            if (g.Col(i)->Visible()) used += g.Col(i)->Width() + g.Grid->GridLineWidth();
        EXPECT_EQ(used, width - g.Grid->ReservedMargin()) << width;
        EXPECT_EQ(g.ByField("Obs")->Width(), 120) << width;
    }
}

TEST_F(BrixDBColumns, AViewsColumnsAreFrameworkColumnsAndAGridTakesThemWithTheirSettings) {
    TBrixDBDataViewInfo info(nullptr);
    // dynamic_cast gives nullptr unless the view's collection makes TBrixDBColumn items.
    auto* c = dynamic_cast<TBrixDBColumn*>(info.Columns()->Add());
    ASSERT_NE(c, nullptr) << "the data views' column class is the framework's";
    c->SetFieldName("Pret");
    c->SetWidth(80);
    c->SetIsSecondary(true);
    c->SetHidden(true);
    c->SetSortable(true);
    c->SetTitlu("not copied");
    TGridOnForm g;
    // The grid copies the view's columns: flags, width and field carry over, but Titlu does not.
    g.Grid->SetColumns(info.Columns());
    ASSERT_EQ(g.Grid->Columns()->Count(), 1);
    EXPECT_TRUE(g.Col(0)->IsSecondary());
    EXPECT_TRUE(g.Col(0)->Hidden());
    EXPECT_TRUE(g.Col(0)->Sortable());
    EXPECT_EQ(g.Col(0)->Titlu(), "");
    EXPECT_EQ(g.Col(0)->Width(), 80);
    EXPECT_EQ(g.Col(0)->FieldName(), "Pret");
}

} // namespace

namespace {

TEST(BrixDBColumnsLayout, AFormLayoutSetsTheFrameworkPropertiesOfAColumnAndItsTitleButton) {
    TGridOnForm g;
    TBrixDBColumn* c = g.Add("Pret", 70);
    // Properties are set by name, as a form layout would set them, including dotted paths into the
    // title's button properties.
    SetPropValue(c, "Titlu", TValue(String("Pret unitar")));
    SetPropValue(c, "IsSecondary", TValue(true));
    // Enumerations are given by their identifier names.
    SetPropValue(c, "ButtonStyle", TValue::Ident("cbsLookupOnly"));
    SetPropValue(c, "Title.ButtonProps.Active", TValue(true));
    // An active title with CtrlType checkbox must produce a checkbox control.
    SetPropValue(c, "Title.ButtonProps.CtrlType", TValue::Ident("ctctCheckbox"));
    EXPECT_EQ(c->Titlu(), "Pret unitar");
    EXPECT_TRUE(c->IsSecondary());
    EXPECT_EQ(c->ButtonStyle(), TBrixDBColumnButtonStyle::cbsLookupOnly);
    EXPECT_TRUE(c->BrixTitle()->ButtonProps()->Active());
    ASSERT_NE(c->BrixTitle()->Ctrl(), nullptr);
    EXPECT_NE(dynamic_cast<TBrixDBColumnTitleCheckbox*>(c->BrixTitle()->Ctrl()->Control()), nullptr);
}

} // namespace
