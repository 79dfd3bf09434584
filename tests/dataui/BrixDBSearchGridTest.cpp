// The search grid over a client dataset: the keys that grow, shrink and move the search, characters the
// field refuses, a column moved into the first place, the refresh button, the mouse, and the title and
// prefix box as painted (masked columns show nothing of their values).
#include "dataui/BrixDBSearchGrid.h"

#include "data/BrixDBCtrl32Tools.h"
#include "dataui/BrixDBColumns.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"
#include "platform/db/DataSource.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "common/Pixels.h"
#include "common/TestInput.h"
#include "common/WindowKeys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace {

// The names are appended in this order. Code falls from 70 by 9 (70, 61, 52, 43, 34, 25, 16), and
// Secret is "pin" plus the code, so every Secret has five characters. Sorted on Name, the rows run
// Ana Maria Pop, Ana Popescu, Andrei, Bogdan Ionescu, Bogdan Vlad, Maria, Mihai, and the key cases
// below rely on that order.
const char* const kNames[] = {"Mihai",         "Ana Popescu", "Bogdan Vlad",   "Andrei",
                              "Ana Maria Pop", "Maria",       "Bogdan Ionescu"};

// A client dataset whose refresh is only noted (it has no provider to read from).
class TNotedRefreshDataSet : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
    // When set, each refresh appends "refresh" here. The refresh button test reads this to check
    // that the reload comes before the event. Left null, a refresh does nothing at all.
    std::vector<String>* Log = nullptr;

protected:
    // Overridden so that a refresh needs no provider and leaves the appended records as they are.
    void InternalRefresh() override {
        if (Log) Log->push_back("refresh");
    }
};

// The grid's painting and key paths as a test drives them.
class TProbeSearchGrid : public TBrixDBSearchGridExt {
public:
    using TBrixDBSearchGridExt::CheckColumnDrag;
    using TBrixDBSearchGridExt::TBrixDBSearchGridExt;
};

// Set by the beep hook installed in SetUp: the type of the last beep and how many have sounded.
// SetUp resets Beeps for each test, but not LastBeep.
UINT LastBeep = 0;
int Beeps = 0;

// Fixture with a borderless form that owns a noted-refresh dataset, a data source and the probe
// grid, which has three 140-pixel columns. The source gets the dataset only in Show, so a test can
// reorder columns before the grid opens and sorts.
class BrixDBSearchGrid : public ::testing::Test {
protected:
    std::unique_ptr<TForm> Form;
    TNotedRefreshDataSet* Data = nullptr;
    TDataSource* Source = nullptr;
    TProbeSearchGrid* Grid = nullptr;

    // Columns: 0 Name, 1 Code (integer), 2 Secret (masked).
    void SetUp() override {
        InitImageSource();
        Beeps = 0;
        // Every beep the grid makes lands in this hook instead of sounding, so tests can count
        // beeps and read their type.
        SetMessageBeepForTests([](UINT Type) {
            LastBeep = Type;
            ++Beeps;
        });
        // The form owns the dataset, source and grid through their Owner argument, so resetting it
        // in TearDown frees them all.
        Form.reset(new TForm(nullptr, 0));
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 520, 300);
        Data = new TNotedRefreshDataSet(Form.get());
        Data->FieldDefs()->Add("Name", ftString, 40);
        Data->FieldDefs()->Add("Code", ftInteger);
        Data->FieldDefs()->Add("Secret", ftString, 20);
        Data->CreateDataSet();
        int code = 70;
        for (const char* n : kNames) {
            Data->Append();
            Data->FieldByName("Name")->SetAsString(n);
            Data->FieldByName("Code")->SetAsInteger(code);
            Data->FieldByName("Secret")->SetAsString(QStringLiteral("pin%1").arg(code));
            code -= 9;
            Data->Post();
        }
        Source = new TDataSource(Form.get());
        Grid = new TProbeSearchGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 500, 280);
        // These are Columns items 0 to 2. In grid cell coordinates they sit at columns 1 to 3,
        // because cell column 0 is the refresh button column that the refresh test clicks at
        // CellRect(0, 0).
        for (const char* name : {"Name", "Code", "Secret"}) {
            auto* c = static_cast<TBrixDBColumn*>(Grid->Columns()->Add());
            c->SetFieldName(name);
            c->SetWidth(140);
        }
        // Masks Secret's values. Secret becomes the search column only when a test moves it to
        // index 0 before Show.
        static_cast<TBrixDBColumn*>(Grid->Columns()->Items(2))->SetHidden(true);
        Grid->SetDataSource(Source);
    }
    void TearDown() override {
        Form.reset();
        SetMessageBeepForTests(nullptr);
        DoneImageSource();
    }
    // Opens the grid on the data (the link's activation sorts on the first column).
    void Show() {
        // Linking the dataset activates the grid's link, which sets the index on whichever column
        // is first at that moment.
        Source->SetDataSet(Data);
        Form->Show();
        // Lets the show and focus events run, so that keys typed afterwards reach the grid.
        QApplication::processEvents();
        Grid->SetFocus();
        QApplication::processEvents();
    }
    // Reads the current record, so it reflects wherever the last search or key moved the cursor.
    String Current(const char* Field = "Name") { return Data->FieldByName(Field)->AsString(); }
    std::unique_ptr<TBitmap> Shot() {
        // Paints the whole grid, border included, into a bitmap of the grid's outer size; InShot
        // maps client rectangles into it.
        auto b = std::make_unique<TBitmap>();
        b->SetSize(Grid->Width(), Grid->Height());
        Grid->PaintTo(b->Canvas(), 0, 0);
        return b;
    }
    // A client rectangle of the grid as it lies in a shot (the shot holds the border too).
    TRect InShot(TRect R) const {
        // Subtracting the grid's outer top-left on the screen from its client origin gives the
        // border offset. For example, with a 2-pixel border, client point (0,0) lies at (2,2) in a
        // shot.
        const TPoint origin = Grid->ClientToScreen(TPoint(0, 0));
        const TPoint corner = Grid->Parent()->ClientToScreen(TPoint(Grid->Left(), Grid->Top()));
        const int dx = origin.X - corner.X, dy = origin.Y - corner.Y;
        return TRect(R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy);
    }
    // The row of the grid that shows the record whose Name is Name.
    int RowOf(const String& Name) {
        // Walks the records from the first, counting rows from 1 because row 0 is the title, then
        // puts the cursor back. With the Name sort, "Andrei" is row 3. A name that is not present
        // yields the record count plus one.
        const int old = Data->RecNo();
        Data->First();
        int row = 1;
        for (; !Data->Eof(); Data->Next(), ++row)
            if (Current() == Name) break;
        Data->SetRecNo(old);
        return row;
    }
    static bool IsSearchRed(TColor C) { return C == TColor(0xFF); }
    // How many pixels of R in the shot are the search colour.
    static int RedPixels(TBitmap& B, const TRect& R) {
        // Counts only exact matches of the colour IsSearchRed accepts; antialiased edges in a near
        // shade are not counted.
        int n = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x)
                n += IsSearchRed(Px(B, x, y));
        return n;
    }
    // R in A and S (of the same size) in A hold the same pixels.
    static bool SameAt(TBitmap& A, const TRect& R, const TRect& S) {
        // Offsets are taken from the top-left of R and of S, and the size comes from R alone.
        for (int y = 0; y < R.Height(); ++y)
            for (int x = 0; x < R.Width(); ++x)
                if (Px(A, R.Left + x, R.Top + y) != Px(A, S.Left + x, S.Top + y)) return false;
        return true;
    }
    static bool SamePixels(TBitmap& A, TBitmap& B, const TRect& R) {
        // Both bitmaps must cover R, so both should be shots of the same grid.
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x)
                if (Px(A, x, y) != Px(B, x, y)) return false;
        return true;
    }
};

struct TKeyStep {
    // A step with Key 0 types Text; any other step presses Key with Shift and ignores Text.
    Word Key; // 0: type Text instead
    TShiftState Shift;
    const char* Text;
};

struct TKeysCase {
    const char* Name;
    // Set on the grid before the steps run. WholeValue is the flag expected afterwards.
    bool SearchAlways;
    std::vector<TKeyStep> Steps;
    const char* Search; // the search text after the steps
    const char* Row;    // the current record's Name after them
    bool WholeValue;
};

// Builds a typing step for the case table.
TKeyStep Typed(const char* Text) {
    return {0, {}, Text};
}
TKeyStep Pressed(Word K, TShiftState S = {}) {
    return {K, S, ""};
}

} // namespace

// After Show the grid is read-only with row select, and the index sorts ascending on Name, so the
// first record is Ana Maria Pop.
TEST_F(BrixDBSearchGrid, OpeningSortsOnTheFirstColumnWithRowSelectAndReadOnly) {
    Show();
    EXPECT_TRUE(Grid->ReadOnly());
    EXPECT_TRUE(Grid->Options().Contains(dgRowSelect));
    EXPECT_TRUE(Grid->Options().Contains(dgAlwaysShowSelection));
    EXPECT_EQ(Data->IndexName(), FieldIndexName("Name", false));
    Data->First();
    EXPECT_EQ(Current(), "Ana Maria Pop");
}

TEST_F(BrixDBSearchGrid, KeysTable) {
    const TShiftState ctrl{ssCtrl};
    // Each case starts from an empty search on Ana Maria Pop. "and" lands on Andrei, the first
    // name at or after "And". "bov" finds nothing, and a backspace leaves "Bo", which matches
    // Bogdan Ionescu before Bogdan Vlad. Down from the first record reaches Ana Popescu. In
    // search-always mode, Down or End copies the reached record's whole Name into the search.
    const std::vector<TKeysCase> cases = {
        {"first letter upper-cased", false, {Typed("an")}, "An", "Ana Maria Pop", false},
        {"grows to the nearest row", false, {Typed("and")}, "And", "Andrei", false},
        {"backspace", false, {Typed("bov"), Pressed(VK_BACK)}, "Bo", "Bogdan Ionescu", false},
        {"left types a backspace", false, {Typed("bo"), Pressed(VK_LEFT)}, "B", "Bogdan Ionescu", false},
        {"backspace to empty", false, {Typed("b"), Pressed(VK_BACK)}, "", "Bogdan Ionescu", false},
        {"ctrl+left removes the last word",
         false,
         {Typed("Bogdan V"), Pressed(VK_LEFT, ctrl)},
         "Bogdan ",
         "Bogdan Ionescu",
         false},
        {"ctrl+left over trailing blanks",
         false,
         {Typed("Ana Maria  "), Pressed(VK_LEFT, ctrl)},
         "Ana ",
         "Ana Maria Pop",
         false},
        {"ctrl+left of one word empties", false, {Typed("mih"), Pressed(VK_LEFT, ctrl)}, "", "Mihai", false},
        {"ctrl+right to the next blank",
         false,
         {Typed("a"), Pressed(VK_RIGHT, ctrl)},
         "Ana ",
         "Ana Maria Pop",
         false},
        {"ctrl+right twice",
         false,
         {Typed("a"), Pressed(VK_RIGHT, ctrl), Pressed(VK_RIGHT, ctrl)},
         "Ana Maria ",
         "Ana Maria Pop",
         false},
        {"ctrl+right to the end",
         false,
         {Typed("Ana Maria "), Pressed(VK_RIGHT, ctrl)},
         "Ana Maria Pop",
         "Ana Maria Pop",
         false},
        {"ctrl+right on empty types the first letter",
         false,
         {Pressed(VK_DOWN), Pressed(VK_RIGHT, ctrl)},
         "A",
         "Ana Maria Pop",
         false},
        {"left on empty is ignored", false, {Pressed(VK_DOWN), Pressed(VK_LEFT)}, "", "Ana Popescu", false},
        {"right on empty is ignored", false, {Pressed(VK_DOWN), Pressed(VK_RIGHT)}, "", "Ana Popescu", false},
        {"right without the whole value",
         false,
         {Typed("bo"), Pressed(VK_RIGHT)},
         "Bo",
         "Bogdan Ionescu",
         false},
        {"down clears", false, {Typed("bo"), Pressed(VK_DOWN)}, "", "Bogdan Vlad", false},
        {"page down clears", false, {Typed("an"), Pressed(VK_NEXT)}, "", "Mihai", false},
        {"search always: down takes the whole value",
         true,
         {Pressed(VK_DOWN)},
         "Ana Popescu",
         "Ana Popescu",
         true},
        {"search always: end", true, {Pressed(VK_END)}, "Mihai", "Mihai", true},
        {"search always: right grows by one letter",
         true,
         {Pressed(VK_DOWN), Pressed(VK_LEFT, ctrl), Pressed(VK_RIGHT)},
         "Ana M",
         "Ana Maria Pop",
         true},
        {"search always: right at the value's end",
         true,
         {Pressed(VK_DOWN), Pressed(VK_RIGHT)},
         "Ana Popescu",
         "Ana Popescu",
         true},
        {"search always: emptied clears the flag",
         true,
         {Pressed(VK_DOWN), Pressed(VK_LEFT, ctrl), Pressed(VK_LEFT, ctrl)},
         "",
         "Ana Maria Pop",
         false},
    };
    // The grid is shown once, and the cases share it, so the loop resets the search flag, the text
    // and the cursor before each case.
    Show();
    for (const TKeysCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid->SetSearchAlways(c.SearchAlways);
        Grid->SetSearch(String());
        Data->First();
        // Lets the cursor move settle before the case's keys.
        QApplication::processEvents();
        for (const TKeyStep& s : c.Steps) {
            if (s.Key == 0)
                Type(String::fromUtf8(s.Text));
            else
                Key(s.Key, s.Shift);
        }
        // All three expectations are checked after the case's last step only.
        EXPECT_EQ(Grid->SearchText(), String::fromUtf8(c.Search));
        EXPECT_EQ(Current(), String::fromUtf8(c.Row));
        EXPECT_EQ(Grid->WholeValue(), c.WholeValue);
    }
}

TEST_F(BrixDBSearchGrid, ACharacterTheFieldRefusesChangesNothing) {
    // Moving Code to index 0 before Show makes the integer field the search column. A letter is
    // refused and changes nothing, while digits are taken. "34" finds Ana Maria Pop, whose code is
    // 70 minus 4×9.
    Grid->Columns()->Items(1)->SetIndex(0);
    Show();
    EXPECT_EQ(Data->IndexName(), FieldIndexName("Code", false));
    Data->First();
    const String before = Current();
    Type("x");
    EXPECT_EQ(Grid->SearchText(), "");
    EXPECT_EQ(Current(), before);
    Type("34");
    EXPECT_EQ(Grid->SearchText(), "34");
    EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), 34);
    Type("x");
    EXPECT_EQ(Grid->SearchText(), "34");
}

TEST_F(BrixDBSearchGrid, AnUnsuccessfulSearchBeepsAndASuccessfulOneDoesNot) {
    Show();
    // "an" matches and does not beep. The "q" that makes "Anq" matches nothing and beeps once, and
    // the hook's type argument is compared as given.
    Type("an");
    EXPECT_EQ(Beeps, 0);
    Type("q");
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(LastBeep, 48u);
}

TEST_F(BrixDBSearchGrid, MovingAColumnIntoTheFirstPlaceSortsOnIt) {
    Show();
    Type("bo");
    // Grid column numbers include the button column, so MoveColumn(2, 1) puts Code first. The grid
    // then resorts on Code, clears the "Bo" search, and the lowest code, 16, comes first.
    Grid->MoveColumn(2, 1);
    EXPECT_EQ(Grid->Columns()->Items(0)->FieldName(), "Code");
    EXPECT_EQ(Data->IndexName(), FieldIndexName("Code", false));
    EXPECT_EQ(Grid->SearchText(), "");
    Data->First();
    EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), 16);
    // A move that neither starts nor ends there keeps the order.
    Grid->MoveColumn(3, 2);
    EXPECT_EQ(Data->IndexName(), FieldIndexName("Code", false));
    // Moving Code from the first place to the last leaves Secret, Name, Code, so the grid sorts on
    // Secret.
    Grid->MoveColumn(1, 3);
    EXPECT_EQ(Grid->Columns()->Items(0)->FieldName(), "Secret");
    EXPECT_EQ(Data->IndexName(), FieldIndexName("Secret", false));
}

TEST_F(BrixDBSearchGrid, TheExtendedGridChecksTheColumnThatWouldBecomeTheSearchColumn) {
    Show();
    bool allowed = true;
    int from = 2, to = 1;
    // The probe's using declaration makes this method callable. Dragging from 2 to 1 would make
    // Code the search column.
    Grid->CheckColumnDrag(from, to, TPoint(0, 0), allowed);
    EXPECT_TRUE(allowed) << "a client dataset sorts on any column";
}

TEST_F(BrixDBSearchGrid, TheRefreshButtonReloadsBeforeTheEventFires) {
    std::vector<String> log;
    Data->Log = &log;
    // The handler runs after the dataset's refresh has logged, and it checks that the dataset is
    // still open at that point.
    Grid->OnRefreshButtonClick = [&](TObject*) {
        log.push_back("event");
        EXPECT_TRUE(Data->Active());
    };
    Show();
    const TRect r = Grid->CellRect(0, 0);
    // Clicks the middle of cell (0, 0), the title of the button column.
    Click(Grid, TPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
    EXPECT_EQ(log, (std::vector<String>{"refresh", "event"}));
}

TEST_F(BrixDBSearchGrid, AMousePressOrAWheelTurnClearsTheSearch) {
    Show();
    Type("bo");
    ASSERT_EQ(Grid->SearchText(), "Bo");
    // Cell column 1, row 2 is the Name cell of the second row.
    const TRect cell = Grid->CellRect(1, 2);
    Mouse(Grid, QEvent::MouseButtonPress, TPoint(cell.Left + 5, cell.Top + 5));
    Mouse(Grid, QEvent::MouseButtonRelease, TPoint(cell.Left + 5, cell.Top + 5));
    EXPECT_EQ(Grid->SearchText(), "");

    Type("bo");
    ASSERT_EQ(Grid->SearchText(), "Bo");
    const String before = Current();
    // The wheel event goes straight to the underlying Qt widget. An angle delta of -120 is one
    // notch down, which also moves the current record.
    QWidget* w = TGuiAccess::Widget(Grid);
    const QPointF at(cell.Left + 5, cell.Top + 5);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
    EXPECT_EQ(Grid->SearchText(), "");
    EXPECT_NE(Current(), before);
}

TEST_F(BrixDBSearchGrid, EditingClearsTheSearch) {
    Show();
    Type("bo");
    // Putting the dataset into edit mode clears the search. Cancel then leaves the record as it
    // was.
    Data->Edit();
    EXPECT_EQ(Grid->SearchText(), "");
    Data->Cancel();
}

TEST_F(BrixDBSearchGrid, TheTitleShowsTheSearchInItsColours) {
    Show();
    // Title of the search column. Before typing it has no pixel of the search colour. After "an",
    // the point near its bottom-left has that colour, with white letters over it. After
    // search-always Down copies a whole value, the same point takes another fixed colour.
    const TRect title = InShot(Grid->CellRect(1, 0));
    auto none = Shot();
    EXPECT_EQ(RedPixels(*none, title), 0);
    Type("an");
    auto typed = Shot();
    EXPECT_EQ(Px(*typed, title.Left + 3, title.Bottom - 3), TColor(0xFF));
    EXPECT_GT(CountInk(*typed, title, clWhite), 5);
    Grid->SetSearch(String());
    Grid->SetSearchAlways(true);
    Key(VK_DOWN);
    ASSERT_TRUE(Grid->WholeValue());
    auto whole = Shot();
    EXPECT_EQ(Px(*whole, title.Left + 3, title.Bottom - 3), TColor(8551528));
}

TEST_F(BrixDBSearchGrid, ThePrefixBoxStartsWhereTheTextStartsForEachAlignment) {
    struct TCase {
        TAlignment Alignment;
        const char* Name;
    };
    // Each alignment moves where the cell text starts, and the highlighted box must follow it.
    const TCase cases[] = {{taLeftJustify, "left"}, {taRightJustify, "right"}, {taCenter, "centre"}};
    Show();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid->Columns()->Items(0)->SetAlignment(c.Alignment);
        Grid->SetSearch(String());
        Data->First();
        Type("ana");
        ASSERT_EQ(Grid->SearchText(), "Ana");
        auto b = Shot();
        // The grid's canvas, with the column font assigned, is used only to measure, so the widths
        // match what the cells paint.
        TCanvas* cv = Grid->Canvas();
        cv->Font()->Assign(Grid->Columns()->Items(0)->Font());
        for (const char* name : {"Ana Maria Pop", "Ana Popescu"}) {
            const String text = String::fromUtf8(name);
            const TRect cell = Grid->CellRect(1, RowOf(text));
            const int full = cv->TextWidth(text);
            int left = cell.Left;
            // The expected left edge of the text depends on the alignment. Right-justified text
            // starts at Right minus the text width minus 3. Centred text starts half the spare
            // width in, minus 2: for a cell from 12 to 152 with text 80 wide, that is 12 + 30 - 2
            // = 40. The box covers "Ana" plus 3 pixels.
            if (c.Alignment == taRightJustify) left = cell.Right - full - 3;
            if (c.Alignment == taCenter) left = cell.Left + (cell.Width() - full) / 2 - 2;
            const int width = cv->TextWidth("Ana") + 3;
            const TRect box = InShot(TRect(left, cell.Top, left + width, cell.Bottom));
            // The box is the search colour around its letters, and nothing of it lies outside.
            EXPECT_TRUE(IsSearchRed(Px(*b, box.Left, box.Top + 1))) << name;
            EXPECT_TRUE(IsSearchRed(Px(*b, box.Right - 1, box.Bottom - 2))) << name;
            EXPECT_GT(CountInk(*b, box, clWhite), 5) << name;
            const TRect whole = InShot(cell);
            // The count over the whole cell equals the count inside the box, so no search colour
            // lies outside it.
            EXPECT_EQ(RedPixels(*b, whole), RedPixels(*b, box)) << name;
        }
        // Rows that do not begin with the search have no box.
        const TRect other = InShot(Grid->CellRect(1, RowOf("Bogdan Vlad")));
        // Bogdan Vlad does not begin with "Ana", so its Name cell must have no search colour.
        EXPECT_EQ(RedPixels(*b, other), 0);
        // Nor do the other columns.
        const TRect code = InShot(Grid->CellRect(2, RowOf("Ana Popescu")));
        EXPECT_EQ(RedPixels(*b, code), 0);
    }
}

TEST_F(BrixDBSearchGrid, AMaskedSearchColumnShowsNothingOfItsValues) {
    // Secret, the masked column, becomes the search column. "pin" matches every row, yet no row
    // shows any search colour.
    Grid->Columns()->Items(2)->SetIndex(0);
    Show();
    ASSERT_EQ(Data->IndexName(), FieldIndexName("Secret", false));
    Type("pin");
    ASSERT_EQ(Grid->SearchText(), "Pin");
    auto b = Shot();
    Data->First();
    for (int row = 1; row <= Data->RecordCount(); ++row)
        EXPECT_EQ(RedPixels(*b, InShot(Grid->CellRect(1, row))), 0) << "row " << row;
    // Two rows of one shade whose values differ but have one length paint alike (row 1 is current).
    EXPECT_TRUE(SameAt(*b, InShot(Grid->CellRect(1, 3)), InShot(Grid->CellRect(1, 5))));

    // A whole value copied into the search is masked in the title as well.
    Grid->SetSearch(String());
    Grid->SetSearchAlways(true);
    Data->First();
    Key(VK_DOWN);
    ASSERT_TRUE(Grid->WholeValue());
    const String copied = Grid->SearchText();
    ASSERT_EQ(copied, Current("Secret"));
    auto withValue = Shot();
    // A string of '#' of the same length changes only the characters. Identical title pixels then
    // mean the title shows nothing of the copied value.
    Grid->SetSearch(String(copied.size(), QChar('#')));
    auto withOther = Shot();
    EXPECT_TRUE(SamePixels(*withValue, *withOther, InShot(Grid->CellRect(1, 0))));
}
