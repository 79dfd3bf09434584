// The data grid over a client dataset: rows are the records of the link's window, painted without moving
// the dataset; keys, clicks and titles act on the dataset and the columns.
#include "platform/db/DBClient.h"
#include "platform/gui/DBGrids.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PlainMessageBox.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/StringList.h"
#include "platform/os/Streams.h"
#include "common/Pixels.h"
#include "common/TestInput.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A client dataset that counts the records it reads and the counts it is asked for.
class TCountingDataSet : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
    // Incremented on every GetRecord call, the path each record fetch takes. Tests zero it just
    // before the span they measure and then bound it.
    mutable int Reads = 0;
    // Incremented on every RecordCount call, including calls through a const dataset, which is why
    // it is mutable. The scrolling test requires it to stay at zero while Sequenced is false.
    mutable int Counts = 0;
    // When false, IsSequenced reports false whatever the base class says. This lets a test take
    // away cheap record numbers from an otherwise ordinary dataset.
    bool Sequenced = true;
    // Counts the call, then returns the base count unchanged, so the grid sees the same numbers it
    // would see without the counter.
    int RecordCount() const override {
        ++Counts;
        return TClientDataSet::RecordCount();
    }
    // Both this flag and the base class must agree for the dataset to be treated as sequenced.
    bool IsSequenced() const override { return Sequenced && TClientDataSet::IsSequenced(); }

protected:
    // Counts the fetch before delegating, so a fetch that fails or returns no record is counted as
    // well.
    TGetResult GetRecord(TRecordBuffer& Buffer, TGetMode GetMode) override {
        ++Reads;
        return TClientDataSet::GetRecord(Buffer, GetMode);
    }
};

// The grid with its protected parts reachable, a deletion answer of its own and its clicks noted.
class TTestGrid : public TDBGrid {
public:
    using TCustomDBGrid::CellRect;
    using TCustomDBGrid::GetVertScrollInfo;
    using TCustomDBGrid::MouseCoord;
    using TDBGrid::TDBGrid;
    // The value ConfirmDelete returns. It defaults to true, so Ctrl+Delete in the test grid
    // deletes without any dialog appearing.
    bool DeleteAnswer = true;
    // Counts how many times the grid asked before a deletion, whatever answer it got.
    int DeleteAsked = 0;

protected:
    // Replaces the grid's question with a counter and a fixed answer, so a deletion test never
    // blocks on a message box.
    bool ConfirmDelete() override {
        ++DeleteAsked;
        return DeleteAnswer;
    }
};

// Members are constructed in declaration order, so the form, dataset and source exist before the
// constructor body fills and wires them. The grid itself is made last, by Place, inside the body.
struct TFixture {
    TForm Form{nullptr, 0};
    TCountingDataSet Data{nullptr};
    TDataSource Source{nullptr};
    // Holds nothing until the constructor body sets it through Place.
    TTestGrid* Grid;

    // Builds Rows records with ID 1..Rows and Name "Nume 1".."Nume Rows". With Rows of 0 the loop
    // adds nothing and the dataset stays empty.
    explicit TFixture(int Rows = 100) {
        Data.FieldDefs()->Add("ID", ftInteger);
        Data.FieldDefs()->Add("Name", ftString, 20);
        // The field definitions must be complete before CreateDataSet, and the dataset must exist
        // before the first Append.
        Data.CreateDataSet();
        for (int i = 1; i <= Rows; ++i) {
            // Each record goes through Append, field assignment and Post, so every record is
            // stored before the next one starts.
            Data.Append();
            Data.FieldByName("ID")->SetAsInteger(i);
            Data.FieldByName("Name")->SetAsString(QStringLiteral("Nume %1").arg(i));
            Data.Post();
        }
        // Goes back to record 1 so every test starts with the first record current and at the top
        // of the grid's window.
        Data.First();
        // The source gets the dataset before the grid gets the source, so the grid links to an
        // already active dataset.
        Source.SetDataSet(&Data);
        Form.SetBounds(0, 0, 400, 300);
        // A 300x200 grid inside the 400x300 form leaves room below it for a second control in the
        // focus tests.
        Grid = Place<TTestGrid>(&Form, Bounds(0, 0, 300, 200));
        Grid->SetDataSource(&Source);
        Form.Show();
        // The grid is made the active control and given focus, and events are processed, so later
        // synthetic keys reach the grid.
        Form.SetActiveControl(Grid);
        Grid->SetFocus();
        QApplication::processEvents();
    }
    // Paints the grid synchronously into a 300x200 bitmap. Every draw handler runs during this
    // call, and Shown depends on that.
    std::unique_ptr<TBitmap> Shot() {
        auto b = std::make_unique<TBitmap>(300, 200);
        Grid->PaintTo(b->Canvas(), 0, 0);
        return b;
    }
    // Sends key-down and then key-up, then processes events, so the key's effect on the grid and
    // dataset is complete when Press returns.
    void Press(Word VK, TShiftState Shift = {}) {
        SendKeyInput(VK, Shift, true);
        SendKeyInput(VK, Shift, false);
        QApplication::processEvents();
    }
    // The ID of the dataset's current record.
    int ID() { return Data.FieldByName("ID")->AsInteger(); }
    // The IDs the grid paints, row by row.
    std::vector<int> Shown() {
        std::vector<int> ids;
        // The handler captures the local vector by reference. It is therefore removed right after
        // the paint, before the vector goes out of scope.
        Grid->OnDrawColumnCell = [&](TObject*, const TRect&, int, TColumn* Column, TGridDrawState) {
            // Matches by field name rather than by data column, so the result stays right after
            // columns are moved.
            if (Column->FieldName() == "ID") ids.push_back(Column->Field()->AsInteger());
        };
        Shot();
        Grid->OnDrawColumnCell = nullptr;
        return ids;
    }
    // The run of consecutive IDs First..First+Count-1; for example Expected(51, 4) gives {51, 52,
    // 53, 54}.
    static std::vector<int> Expected(int First, int Count) {
        std::vector<int> v;
        for (int i = 0; i < Count; ++i)
            v.push_back(First + i);
        return v;
    }
    // The centre of a data cell (data column, data row).
    TPoint CellCentre(int DataCol, int DataRow) {
        // CellRect takes raw coordinates. The data column is shifted past the indicator and the
        // data row past the title row, so data cell (1, 4) with both shown is raw (2, 5).
        const TRect r = Grid->CellRect(Grid->DataToRawColumn(DataCol), DataRow + Grid->TitleOffset());
        // Integer centre of the cell rectangle, which keeps a click well away from the grid lines.
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

} // namespace

TEST(DBGrid, DefaultColumnsFollowTheFieldsAndRowsTheRecordsInView) {
    TFixture f;
    // The two field definitions give exactly two default columns.
    ASSERT_EQ(f.Grid->Columns()->Count(), 2);
    EXPECT_EQ(f.Grid->Columns()->State(), TDBGridColumnsState::csDefault);
    EXPECT_EQ(f.Grid->Columns()->Items(1)->Field(), f.Data.FieldByName("Name"));
    EXPECT_EQ(f.Grid->Columns()->Items(1)->Title()->Caption(), "Name");
    // One extra raw column for the indicator.
    EXPECT_EQ(f.Grid->ColCount(), 3) << "indicator + two columns";
    const int rows = f.Grid->VisibleDataRowCount();
    EXPECT_GT(rows, 3);
    // The link buffers exactly one record per visible row, which is the window the grid paints.
    EXPECT_EQ(f.Grid->DataLink()->BufferCount(), rows);
    // One extra raw row for the titles.
    EXPECT_EQ(f.Grid->RowCount(), rows + 1);
    // Record 1 is current and shown at the first data row, raw row 1, just under the titles.
    EXPECT_EQ(f.Grid->Row(), 1);

    // A field hidden: its default column goes.
    f.Data.FieldByName("ID")->SetVisible(false);
    // The layout is rebuilt explicitly after hiding the field, so the default columns are made
    // again from the visible fields only.
    f.Grid->LayoutChanged();
    ASSERT_EQ(f.Grid->Columns()->Count(), 1);
    EXPECT_EQ(f.Grid->Columns()->Items(0)->FieldName(), "Name");
}

// A dataset that changed its fields while its controls were disabled (read anew, a field hidden) has
// the grid lay its columns out again: they take the new fields, never the ones that went.
TEST(DBGrid, ColumnsFollowFieldsThatChangedWhileTheControlsWereDisabled) {
    TFixture f;
    ASSERT_EQ(f.Grid->Columns()->Count(), 2);
    // A second dataset with one more field, Pret, whose saved contents replace the fixture's data.
    TClientDataSet other(nullptr);
    other.FieldDefs()->Add("ID", ftInteger);
    other.FieldDefs()->Add("Name", ftString, 20);
    other.FieldDefs()->Add("Pret", ftInteger);
    other.CreateDataSet();
    other.Append();
    other.FieldByName("ID")->SetAsInteger(1);
    other.FieldByName("Name")->SetAsString("Unu");
    other.FieldByName("Pret")->SetAsInteger(10);
    other.Post();
    TMemoryStream saved;
    other.SaveToStream(saved);
    // Rewinds the stream so LoadFromStream reads from the start of what was just saved.
    saved.Seek(0, soBeginning);
    {
        // The scope's end re-enables controls, and only then does the grid learn that the fields
        // were replaced.
        TControlsDisabled disabled(&f.Data);
        f.Data.LoadFromStream(saved);
    }
    // Three columns, one for each field of the loaded data.
    ASSERT_EQ(f.Grid->Columns()->Count(), 3);
    // The column points at the new field object, found by name, not at one from before the load.
    EXPECT_EQ(f.Grid->Columns()->Items(1)->Field(), f.Data.FindField("Name"));
    EXPECT_EQ(f.Grid->Columns()->Items(2)->Title()->Caption(), "Pret");
    {
        TControlsDisabled disabled(&f.Data);
        // Hiding a field while controls are disabled must also reach the grid when they are
        // enabled again.
        f.Data.FieldByName("ID")->SetVisible(false);
    }
    ASSERT_EQ(f.Grid->Columns()->Count(), 2);
    EXPECT_EQ(f.Grid->Columns()->Items(0)->Field(), f.Data.FindField("Name"));
    // The grid paints with the rebuilt columns; the test fails if this raises.
    f.Shot();
}

// Every visible row shows its own record; painting the whole grid moves nothing.
TEST(DBGrid, PaintingShowsEachRowsRecordAndNeverMovesTheDataset) {
    TFixture f;
    // Record 6 becomes current, so the window no longer starts at the current record.
    f.Data.MoveBy(5);
    QApplication::processEvents();
    int scrolls = 0;
    // Both scroll events are hooked only after the move, so any count here comes from painting
    // alone.
    f.Data.AfterScroll = [&](TDataSet*) { ++scrolls; };
    f.Data.BeforeScroll = [&](TDataSet*) { ++scrolls; };
    const int recNo = f.Data.RecNo();
    // The current record's index inside the window, which matches its visible row.
    const int active = f.Grid->DataLink()->ActiveRecord();
    std::vector<String> shown;
    // Data column 0 is the ID column, so each row contributes one ID text.
    f.Grid->OnDrawColumnCell = [&](TObject*, const TRect&, int DataCol, TColumn* Column, TGridDrawState) {
        if (DataCol == 0) shown.push_back(Column->Field()->DisplayText());
    };
    auto b = f.Shot();
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(f.Data.RecNo(), recNo);
    EXPECT_EQ(f.Grid->DataLink()->ActiveRecord(), active);
    // The handler runs once per visible row for column 0.
    ASSERT_EQ(static_cast<int>(shown.size()), f.Grid->VisibleDataRowCount());
    // The window: the records from the first one in view, in order.
    const int first = recNo - active;
    for (int i = 0; i < static_cast<int>(shown.size()); ++i)
        EXPECT_EQ(shown[static_cast<std::size_t>(i)], QString::number(first + i)) << "row " << i;
}

TEST(DBGrid, PixelsOfAColouredColumnTheSelectionAndTheIndicator) {
    TFixture f;
    // The columns are customized before the colour is set on one of them, so the column keeps the
    // colour.
    f.Grid->Columns()->SetState(TDBGridColumnsState::csCustomized);
    f.Grid->Columns()->Items(1)->SetColor(clRed);
    // Record 2 becomes current and sits in raw row 2, leaving raw row 1 as an ordinary row.
    f.Data.Next();
    QApplication::processEvents();
    auto b = f.Shot();
    // Row 0 (not current): the red column's background, at its right end away from the text.
    const TRect r0 = f.Grid->CellRect(2, 1);
    // Sampling 3 pixels inside the right and top edges reads background, not text.
    EXPECT_EQ(Px(*b, r0.Right - 3, r0.Top + 3), ColorToRGB(clRed));
    // The current record's row: its cell in the current column is highlighted (focused grid).
    const TRect cur = f.Grid->CellRect(f.Grid->Col(), 2);
    // Col is the raw column of the current cell.
    EXPECT_EQ(Px(*b, cur.Right - 3, cur.Top + 3), ColorToRGB(clHighlight));
    // The indicator arrow sits in row 2 only.
    const TRect ind1 = f.Grid->CellRect(0, 1), ind2 = f.Grid->CellRect(0, 2);
    // Inside the cells' raised edges.
    auto inner = [](TRect R) { return TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2); };
    // The indicator cell of a row that is not current has no black at all.
    EXPECT_EQ(CountInk(*b, inner(ind1), clBlack), 0);
    // The current row's indicator carries more than four black pixels, its arrow.
    EXPECT_GT(CountInk(*b, inner(ind2), clBlack), 4);
    // Titles carry the field names on the fixed colour.
    const TRect t = f.Grid->CellRect(2, 0);
    EXPECT_EQ(Px(*b, t.Right - 3, t.Top + 3), ColorToRGB(clBtnFace));
    // The title text adds window-text pixels over the button-face background.
    EXPECT_GT(CountInk(*b, t, clWindowText), 5);
}

// Down at the window's bottom edge slides the window by the one record the move read: no window re-read,
// and never a count on a dataset that cannot count cheaply.
TEST(DBGrid, DownAtTheWindowsEdgeReadsOneRecordAndNeverCounts) {
    // The same run is made with a sequenced dataset and with one that is not.
    for (bool sequenced : {true, false}) {
        // 300 records, so the current record reaches the window's edge and then scrolls 50 more
        // without meeting the end.
        TFixture f(300);
        f.Data.Sequenced = sequenced;
        // The current record is put at the top of the window so that rows-1 presses bring it to
        // the bottom row exactly.
        f.Grid->DataLink()->SetActiveRecord(0);
        const int rows = f.Grid->VisibleDataRowCount();
        for (int i = 1; i < rows; ++i)
            f.Press(VK_DOWN);
        ASSERT_EQ(f.Grid->DataLink()->ActiveRecord(), rows - 1) << "at the bottom edge";
        // Counters are zeroed only now, so the moves up to the edge are not measured.
        f.Data.Reads = 0;
        f.Data.Counts = 0;
        for (int i = 0; i < 50; ++i) {
            f.Press(VK_DOWN);
            f.Shot();
        }
        // Starting at record 1, rows-1 presses reach record rows and 50 more reach rows+50; with 8
        // rows that is record 58.
        EXPECT_EQ(f.ID(), rows + 50);
        // At most two reads for each press together with its paint, instead of a re-read of the
        // whole window.
        EXPECT_LE(f.Data.Reads, 50 * 2) << "sequenced " << sequenced;
        if (!sequenced) {
            // Only checked for the unsequenced dataset.
            EXPECT_EQ(f.Data.Counts, 0);
        }
        // The current record stays on the bottom row while the window slides.
        EXPECT_EQ(f.Grid->DataLink()->ActiveRecord(), rows - 1);
        // The window ends at record rows+50 with the current record on the bottom row, so it
        // starts at (rows+50)-(rows-1) = 51.
        EXPECT_EQ(f.Shown(), f.Expected(51, rows)) << "the rows the scroll moved and the one painted";

        // Up at the top edge likewise.
        for (int i = 1; i < rows; ++i)
            f.Press(VK_UP);
        // rows-1 ups move the current record from the bottom row to the top row, record 51,
        // without scrolling.
        ASSERT_EQ(f.Grid->DataLink()->ActiveRecord(), 0);
        f.Data.Reads = 0;
        for (int i = 0; i < 20; ++i) {
            f.Press(VK_UP);
            f.Shot();
        }
        // Twenty more ups scroll the window to start at 31, again reading at most two records per
        // press.
        EXPECT_LE(f.Data.Reads, 20 * 2);
        EXPECT_EQ(f.Shown(), f.Expected(31, rows));
    }
}

// One key press and the record number it should lead to from a given start.
struct TKeyCase {
    const char* Name;
    int StartRecNo;
    Word Key;
    TShiftState Shift;
    int RecNoAfter; // 0: the last record
};

// Parameterised suite that runs MoveTheDataset once for each TKeyCase.
class DBGridKeys : public testing::TestWithParam<TKeyCase> {};

TEST_P(DBGridKeys, MoveTheDataset) {
    const TKeyCase& c = GetParam();
    TFixture f(100);
    // Moves the dataset to the start record before the key, and the processed events let the grid
    // catch up.
    f.Data.SetRecNo(c.StartRecNo);
    QApplication::processEvents();
    f.Press(c.Key, c.Shift);
    // A RecNoAfter of 0 stands for the last of the 100 records.
    EXPECT_EQ(f.Data.RecNo(), c.RecNoAfter == 0 ? 100 : c.RecNoAfter);
    // No navigation key may leave the dataset inserting or editing.
    EXPECT_EQ(f.Data.State(), dsBrowse);
}

// Each case is named after its Name field. UpAtFirst shows that Up on record 1 stays there and
// does not insert.
INSTANTIATE_TEST_SUITE_P(Table, DBGridKeys,
                         testing::Values(TKeyCase{"Down", 1, VK_DOWN, {}, 2}, TKeyCase{"Up", 5, VK_UP, {}, 4},
                                         TKeyCase{"UpAtFirst", 1, VK_UP, {}, 1},
                                         TKeyCase{"CtrlEnd", 3, VK_END, {ssCtrl}, 0},
                                         TKeyCase{"CtrlHome", 50, VK_HOME, {ssCtrl}, 1}),
                         [](const testing::TestParamInfo<TKeyCase>& I) { return I.param.Name; });

TEST(DBGrid, PageKeysMoveByTheRowsInView) {
    TFixture f(100);
    const int rows = f.Grid->VisibleDataRowCount();
    // Page Down from record 1 moves by one full window, to record 1+rows.
    f.Press(VK_NEXT);
    EXPECT_EQ(f.ID(), 1 + rows);
    // Page Up goes back by the same number of rows.
    f.Press(VK_PRIOR);
    EXPECT_EQ(f.ID(), 1);
}

TEST(DBGrid, DownPastTheLastRecordAppendsOnlyWhenEditingIsAllowed) {
    {
        TFixture f(3);
        // On the last record, Down moves past the end, which appends a new record when editing is
        // allowed.
        f.Data.Last();
        f.Press(VK_DOWN);
        EXPECT_EQ(f.Data.State(), dsInsert);
        // An untouched new record goes again on Up.
        f.Press(VK_UP);
        EXPECT_EQ(f.Data.State(), dsBrowse);
        EXPECT_EQ(f.Data.RecordCount(), 3);
    }
    {
        TFixture f(3);
        // A read-only grid never appends.
        f.Grid->SetReadOnly(true);
        f.Data.Last();
        f.Press(VK_DOWN);
        EXPECT_EQ(f.Data.State(), dsBrowse);
    }
    {
        TFixture f(3);
        // Removing dgEditing from the options also stops the append.
        f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgEditing});
        f.Data.Last();
        f.Press(VK_DOWN);
        EXPECT_EQ(f.Data.State(), dsBrowse);
    }
}

TEST(DBGrid, InsertInsertsAndCtrlDeleteAsksBeforeDeleting) {
    TFixture f(5);
    // Record 3 is current.
    f.Data.SetRecNo(3);
    f.Press(VK_INSERT);
    EXPECT_EQ(f.Data.State(), dsInsert);
    // Escape cancels the inserted record, so the count stays at five.
    f.Press(VK_ESCAPE);
    EXPECT_EQ(f.Data.State(), dsBrowse);
    EXPECT_EQ(f.Data.RecordCount(), 5);

    // A refusal: the grid asks once and nothing is deleted.
    f.Grid->DeleteAnswer = false;
    f.Press(VK_DELETE, {ssCtrl});
    EXPECT_EQ(f.Grid->DeleteAsked, 1);
    EXPECT_EQ(f.Data.RecordCount(), 5);
    f.Grid->DeleteAnswer = true;
    f.Press(VK_DELETE, {ssCtrl});
    EXPECT_EQ(f.Data.RecordCount(), 4);
    // With record 3 deleted, the record after it, ID 4, becomes current.
    EXPECT_EQ(f.ID(), 4);
}

TEST(DBGrid, TheDefaultDeleteQuestionIsTheLayersMessageBox) {
    TFixture f(2);
    String asked;
    // Every message box now returns IDCANCEL and records its text, so the deletion is refused and
    // the question can be compared.
    SetPlainMessageBoxForTests([&](const String& Text, const String&, int) {
        asked = Text;
        return IDCANCEL;
    });
    // A plain TDBGrid keeps the default ConfirmDelete, and it is placed over the same data source
    // and focused so it gets the key.
    TDBGrid* plain = Place<TDBGrid>(&f.Form, Bounds(0, 0, 200, 150));
    plain->SetDataSource(&f.Source);
    plain->SetFocus();
    QApplication::processEvents();
    f.Press(VK_DELETE, {ssCtrl});
    // The default message box is put back right after the key, before the checks.
    SetPlainMessageBoxForTests(nullptr);
    // The question shown is the layer's own delete-record text.
    EXPECT_EQ(asked, SDeleteRecordQuestion());
    EXPECT_EQ(f.Data.RecordCount(), 2);
}

// F2 opens the editor on the field's edit text; typed text goes back through the data link when the
// record is posted; Escape brings the field's text back.
TEST(DBGrid, TheEditorWritesBackThroughTheDataLinkAndEscapeUndoes) {
    TFixture f(5);
    // Data column 1 is the Name column.
    f.Grid->SetSelectedIndex(1);
    f.Press(VK_F2);
    ASSERT_TRUE(f.Grid->EditorMode());
    ASSERT_NE(f.Grid->InplaceEditor(), nullptr);
    // The editor opens on the current record's text.
    EXPECT_EQ(f.Grid->InplaceEditor()->Text(), "Nume 1");
    // Typing with no Shift adds a lower-case x at the end, as the value after posting shows.
    f.Press('X');
    EXPECT_EQ(f.Data.State(), dsEdit);
    // Leaving the record posts it and returns the dataset to browse.
    f.Press(VK_DOWN);
    EXPECT_EQ(f.Data.State(), dsBrowse);
    f.Data.First();
    EXPECT_EQ(f.Data.FieldByName("Name")->AsString(), "Nume 1x");

    f.Press(VK_F2);
    f.Press('Y');
    // The first Escape only restores the editor text, so the field keeps the posted value.
    f.Press(VK_ESCAPE);
    EXPECT_EQ(f.Data.FieldByName("Name")->AsString(), "Nume 1x");
    // A second Escape cancels the record's edit state.
    f.Press(VK_ESCAPE);
    EXPECT_EQ(f.Data.State(), dsBrowse);
}

TEST(DBGrid, EnterAndTabMoveAcrossTheColumnsWritingTheCell) {
    TFixture f(5);
    f.Grid->SetSelectedIndex(0);
    // Tab moves from the ID column to the Name column.
    f.Press(VK_TAB);
    EXPECT_EQ(f.Grid->SelectedIndex(), 1);
    f.Press(VK_F2);
    // End puts the caret after the text, so the typed z is appended.
    f.Press(VK_END);
    f.Press('Z');
    // Return on the last column goes to the first column of the next record, writing the cell on
    // the way.
    f.Press(VK_RETURN);
    EXPECT_EQ(f.Grid->SelectedIndex(), 0);
    EXPECT_EQ(f.ID(), 2) << "past the last column: the next record";
    f.Data.First();
    EXPECT_EQ(f.Data.FieldByName("Name")->AsString(), "Nume 1z") << "written when the cell was left";
}

TEST(DBGrid, ClickingACellMovesToItsRecordAndTitleClicksReachTheirColumn) {
    TFixture f(50);
    TColumn* titled = nullptr;
    TColumn* clicked = nullptr;
    f.Grid->OnTitleClick = [&](TColumn* C) { titled = C; };
    f.Grid->OnCellClick = [&](TColumn* C) { clicked = C; };
    // In a window starting at record 1, data row 4 holds record 5.
    Click(f.Grid, f.CellCentre(1, 4));
    EXPECT_EQ(f.ID(), 5);
    EXPECT_EQ(f.Grid->SelectedIndex(), 1);
    // OnCellClick gets the column that was clicked.
    EXPECT_EQ(clicked, f.Grid->Columns()->Items(1));
    // Raw column 1 of the title row belongs to the ID column.
    const TRect t = f.Grid->CellRect(1, 0);
    Click(f.Grid, TPoint(t.Left + 10, t.Top + 5));
    EXPECT_EQ(titled, f.Grid->Columns()->Items(0));
    // A title click reports its column and leaves the current record alone.
    EXPECT_EQ(f.ID(), 5) << "a title click moves nothing";
}

TEST(DBGrid, DraggingATitleMovesTheColumnAndSizingWritesItsWidth) {
    TFixture f(10);
    std::vector<std::pair<int, int>> moves;
    TColumn* titled = nullptr;
    f.Grid->OnColumnMoved = [&](TObject*, int From, int To) { moves.emplace_back(From, To); };
    f.Grid->OnTitleClick = [&](TColumn* C) { titled = C; };
    // a is the ID title and b is the Name title, in raw columns 1 and 2.
    const TRect a = f.Grid->CellRect(1, 0), b = f.Grid->CellRect(2, 0);
    // Pressing on one title, moving over the next one to its right end and releasing there drags
    // the column.
    Mouse(f.Grid, QEvent::MouseButtonPress, TPoint(a.Left + 10, a.Top + 5));
    Mouse(f.Grid, QEvent::MouseMove, TPoint(b.Left + 20, b.Top + 5));
    Mouse(f.Grid, QEvent::MouseMove, TPoint(b.Right - 3, b.Top + 5));
    Mouse(f.Grid, QEvent::MouseButtonRelease, TPoint(b.Right - 3, b.Top + 5));
    ASSERT_EQ(moves.size(), 1u);
    // The move is reported in column indexes, from 0 to 1.
    EXPECT_EQ(moves[0], std::make_pair(0, 1));
    EXPECT_EQ(titled, nullptr) << "a drag is no click";
    // After the move the Name column is first.
    EXPECT_EQ(f.Grid->Columns()->Items(0)->FieldName(), "Name");
    EXPECT_EQ(f.Grid->Columns()->Items(1)->FieldName(), "ID");

    // Sizing: drag the right edge of the first column's title 30 pixels further.
    const TRect c = f.Grid->CellRect(1, 0);
    const int before = f.Grid->Columns()->Items(0)->Width();
    // A press on a title's right edge starts sizing instead of a drag.
    Mouse(f.Grid, QEvent::MouseButtonPress, TPoint(c.Right, c.Top + 5));
    Mouse(f.Grid, QEvent::MouseMove, TPoint(c.Right + 30, c.Top + 5));
    Mouse(f.Grid, QEvent::MouseButtonRelease, TPoint(c.Right + 30, c.Top + 5));
    // A tolerance of 2 pixels covers the grid line.
    EXPECT_NEAR(f.Grid->Columns()->Items(0)->Width(), before + 30, 2);
    // The raw column width and the column's Width stay in step.
    EXPECT_EQ(f.Grid->ColWidths(1), f.Grid->Columns()->Items(0)->Width());
}

TEST(DBGrid, TheScrollBarFollowsRecNoOrTellsOnlyTopMiddleAndBottom) {
    TFixture f(100);
    // Reads the scroll bar's current state each time it is called.
    auto info = [&] {
        TGridScrollInfo i;
        f.Grid->GetVertScrollInfo(i);
        return i;
    };
    f.Data.SetRecNo(40);
    // Positions are zero-based record numbers: record 40 is position 39, and 100 records give a
    // maximum of 99.
    EXPECT_EQ(info().Pos, 39);
    EXPECT_EQ(info().Max, 99);
    // Moving the thumb to 79 goes to record 80.
    f.Grid->Perform(WM_VSCROLL, SB_THUMBPOSITION, 79);
    EXPECT_EQ(f.ID(), 80);
    f.Data.Sequenced = false;
    // Without record numbers the bar has only five positions, 0 to 4, and record 80 is neither
    // first nor last, so it sits at the middle, 2.
    EXPECT_EQ(info().Max, 4);
    EXPECT_EQ(info().Pos, 2);
    f.Data.First();
    EXPECT_EQ(info().Pos, 0);
    // The last position goes to the last record.
    f.Grid->Perform(WM_VSCROLL, SB_THUMBPOSITION, 4);
    EXPECT_EQ(f.ID(), 100);
    EXPECT_EQ(info().Pos, 4);
}

// A layout reads the grid's columns as the class library writes them.
TEST(DBGrid, ALayoutReadsTheColumnsCollection) {
    TFixture f(3);
    TForm form(nullptr, 0);
    // The text describes two grids: G with two listed columns and options without dgEditing, and
    // Empty with an empty column list.
    ReadLayoutText(&form, "object F: TForm\n"
                          "  object G: TDBGrid\n"
                          "    Options = [dgTitles, dgIndicator, dgColLines, dgRowLines, dgTabs]\n"
                          "    Columns = <\n"
                          "      item\n"
                          "        Expanded = False\n"
                          "        FieldName = 'Name'\n"
                          "        Title.Caption = 'Numele'\n"
                          "        Title.Font.Style = [fsBold]\n"
                          "        Font.Color = clRed\n"
                          "        Width = 120\n"
                          "        Visible = True\n"
                          "      end\n"
                          "      item\n"
                          "        FieldName = 'ID'\n"
                          "        Title.Alignment = taRightJustify\n"
                          "        PickList.Strings = (\n"
                          "          'a'\n"
                          "          'b')\n"
                          "        ReadOnly = True\n"
                          "        Color = clYellow\n"
                          "      end>\n"
                          "  end\n"
                          "  object Empty: TDBGrid\n"
                          "    Columns = <>\n"
                          "  end\n"
                          "end\n");
    auto* g = static_cast<TDBGrid*>(form.FindComponent("G"));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Columns()->Count(), 2);
    // Columns read from a layout are customized, not default.
    EXPECT_EQ(g->Columns()->State(), TDBGridColumnsState::csCustomized);
    TColumn* c0 = g->Columns()->Items(0);
    TColumn* c1 = g->Columns()->Items(1);
    EXPECT_EQ(c0->FieldName(), "Name");
    EXPECT_EQ(c0->Title()->Caption(), "Numele");
    EXPECT_EQ(c0->Width(), 120);
    EXPECT_FALSE(c0->Expanded());
    EXPECT_TRUE(c0->Title()->Font()->Style().Contains(fsBold));
    EXPECT_EQ(c0->Font()->Color(), clRed);
    // The second column sets no title font style, so it keeps the grid's title font, which is not
    // bold.
    EXPECT_FALSE(c1->Title()->Font()->Style().Contains(fsBold)) << "the grid's title font";
    auto* empty = static_cast<TDBGrid*>(form.FindComponent("Empty"));
    ASSERT_NE(empty, nullptr);
    // An empty list in the layout gives no columns.
    EXPECT_EQ(empty->Columns()->Count(), 0);
    EXPECT_EQ(c1->Title()->Alignment(), taRightJustify);
    EXPECT_EQ(c1->PickList()->Count(), 2);
    EXPECT_TRUE(c1->ReadOnly());
    EXPECT_EQ(c1->Color(), clYellow);
    EXPECT_FALSE(g->Options().Contains(dgEditing));
    // Field names are resolved once a data source is set.
    g->SetDataSource(&f.Source);
    EXPECT_EQ(c0->Field(), f.Data.FieldByName("Name"));
    // The columns read from the layout are kept and not replaced by defaults.
    EXPECT_EQ(g->Columns()->Count(), 2) << "persistent columns stay";
}

// Assign copies what was set on a column; what was not set keeps following the field and grid.
TEST(DBGridColumns, AssignCopiesTheSetValuesIntoTheListsOwnClass) {
    // A column list outside any grid, making TColumn items.
    TDBGridColumns source(nullptr, ItemClassOf<TColumn>("TColumn"));
    // The first column sets width, title, alignment and a pick list. The second sets only its
    // field name.
    TColumn* c = source.Add();
    c->SetFieldName("Name");
    c->SetWidth(77);
    c->Title()->SetCaption("Numele");
    c->SetAlignment(taCenter);
    c->PickList()->Add("x");
    source.Add()->SetFieldName("ID");

    TFixture f(3);
    // SetColumns copies the list into the grid's own columns.
    f.Grid->SetColumns(&source);
    ASSERT_EQ(f.Grid->Columns()->Count(), 2);
    TColumn* g = f.Grid->Columns()->Items(0);
    EXPECT_EQ(g->Field(), f.Data.FieldByName("Name"));
    EXPECT_EQ(g->Width(), 77);
    EXPECT_EQ(g->Title()->Caption(), "Numele");
    EXPECT_EQ(g->Alignment(), taCenter);
    EXPECT_EQ(g->PickList()->Strings(0), "x");
    // The colour was never set, so it is not among the assigned values.
    EXPECT_FALSE(g->AssignedValues().Contains(cvColor));
    EXPECT_EQ(g->Color(), f.Grid->Color()) << "an unset colour follows the grid";
    // The second column's alignment is unset, so it takes the ID field's own alignment,
    // right-justified.
    EXPECT_EQ(f.Grid->Columns()->Items(1)->Alignment(), taRightJustify) << "the integer field's own";
    // Raw column 1 is the first data column and takes its width of 77.
    EXPECT_EQ(f.Grid->ColWidths(1), 77);
}

// A higher layer's column class is made by the lists it is handed to, and by lists outside a grid once
// it is the default.
class TOwnTitle : public TColumnTitle {
public:
    using TColumnTitle::TColumnTitle;
};

// A column subclass with its own title class and an extra value that Assign copies.
class TOwnColumn : public TColumn {
public:
    explicit TOwnColumn(TCollection* C) : TColumn(C) {}
    // Defaults to 5, so a copied 9 can only come from Assign.
    int Extra = 5;
    // Each column of this class makes its title as a TOwnTitle.
    TColumnTitle* CreateTitle() override { return new TOwnTitle(this); }
    // The base copy runs first; Extra is copied only when the source is also a TOwnColumn.
    void Assign(TPersistent* Source) override {
        TColumn::Assign(Source);
        if (auto* o = dynamic_cast<TOwnColumn*>(Source)) Extra = o->Extra;
    }
};

TEST(DBGridColumns, TheColumnClassIsTheListsAndTheDefaultOneCanBeReplaced) {
    // Makes TOwnColumn the default column class for lists built after this point.
    SetDefaultColumnClass(ItemClassOf<TOwnColumn>("TOwnColumn"));
    TDBGridColumns list(nullptr, DefaultColumnClass());
    auto* c = dynamic_cast<TOwnColumn*>(list.Add());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(dynamic_cast<TOwnTitle*>(c->Title()), nullptr) << "the column's own title class";
    // A value different from the default, so the copy proves that Extra was carried over.
    c->Extra = 9;
    TDBGridColumns copy(nullptr, DefaultColumnClass());
    copy.Assign(&list);
    EXPECT_EQ(static_cast<TOwnColumn*>(copy.Items(0))->Extra, 9);
    // An empty class restores the default, so later tests get TColumn again.
    SetDefaultColumnClass(TColumnClass{});
    EXPECT_EQ(DefaultColumnClass().Name, "TColumn");
}

TEST(Collection, ChangesReachUpdateOnceWhileHeldAndItemsMoveAndGo) {
    // A collection that counts Update calls and records every notification.
    struct TList : TCollection {
        TList() : TCollection(nullptr, ItemClassOf<TCollectionItem>("TCollectionItem")) {}
        int Updates = 0;
        std::vector<std::pair<TCollectionItem*, TCollectionNotification>> Notes;
        void Update(TCollectionItem*) override { ++Updates; }
        void Notify(TCollectionItem* I, TCollectionNotification A) override { Notes.emplace_back(I, A); }
    } list;
    TCollectionItem* a = list.Add();
    TCollectionItem* b = list.Add();
    // Each Add outside an update hold gives one Update.
    EXPECT_EQ(list.Updates, 2);
    {
        // While the hold lasts, changes are gathered, and its end gives a single Update.
        TCollectionUpdate hold(&list);
        list.Insert(0);
        list.Add();
        // Insert(0) and Add give the order new, a, b, new2. Moving b to index 0 gives b, new, a,
        // new2, so a ends at index 2.
        b->SetIndex(0);
    }
    EXPECT_EQ(list.Updates, 3) << "one for the held changes";
    EXPECT_EQ(list.Items(0), b);
    EXPECT_EQ(a->Index(), 2);
    EXPECT_NE(a->ID(), b->ID());
    EXPECT_EQ(list.FindItemID(a->ID()), a);
    list.Notes.clear();
    // Deleting index 2 removes a, with one deleting notification.
    list.Delete(2);
    ASSERT_EQ(list.Notes.size(), 1u);
    EXPECT_EQ(list.Notes[0].second, cnDeleting);
    EXPECT_EQ(list.Count(), 3);
    // Deleting an item directly removes it from its list.
    delete list.Items(0);
    EXPECT_EQ(list.Count(), 2) << "an item freed leaves its list";
}

TEST(DBGrid, AHiddenColumnTakesNoRoomAndTabPassesOverIt) {
    TFixture f(5);
    // The columns are customized so that a third column can be added.
    f.Grid->Columns()->SetState(TDBGridColumnsState::csCustomized);
    TColumn* extra = f.Grid->Columns()->Add();
    extra->SetFieldName("ID");
    // Hiding the first column, ID, leaves Name and the added ID column.
    f.Grid->Columns()->Items(0)->SetVisible(false);
    const TRect name = f.Grid->CellRect(2, 1);
    const TRect indicator = f.Grid->CellRect(0, 1);
    // The hidden column takes no width: Name starts one grid line after the indicator.
    EXPECT_EQ(name.Left, indicator.Right + f.Grid->GridLineWidth()) << "the name right after the indicator";
    f.Grid->SetSelectedIndex(1);
    // Tab goes from Name to the added ID column.
    f.Press(VK_TAB);
    EXPECT_EQ(f.Grid->SelectedIndex(), 2);
    f.Press(VK_TAB);
    // Tab on the last column wraps to the next record and skips the hidden column, landing on
    // Name.
    EXPECT_EQ(f.Grid->SelectedIndex(), 1) << "the hidden first column passed over";
    EXPECT_EQ(f.ID(), 2);
}

TEST(DBGrid, AnUntouchedNewRecordIsCancelledWhenTheGridLosesTheFocus) {
    TFixture f(3);
    // A second grid below the first, to take the focus away.
    auto* other = Place<TDBGrid>(&f.Form, Bounds(0, 210, 100, 80));
    f.Press(VK_INSERT);
    ASSERT_EQ(f.Data.State(), dsInsert);
    // Moving the focus away cancels the new record, which had nothing typed into it.
    other->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.Data.State(), dsBrowse);
    EXPECT_EQ(f.Data.RecordCount(), 3);
}

TEST(DBGrid, TheEllipsisButtonOfAColumnReachesOnEditButtonClick) {
    TFixture f(3);
    f.Grid->Columns()->SetState(TDBGridColumnsState::csCustomized);
    // The Name column gets an ellipsis button.
    f.Grid->Columns()->Items(1)->SetButtonStyle(TColumnButtonStyle::cbsEllipsis);
    int clicks = 0;
    f.Grid->OnEditButtonClick = [&](TObject* Sender) {
        // The event's sender is the grid, not the editor.
        EXPECT_EQ(Sender, f.Grid);
        ++clicks;
    };
    f.Grid->SetSelectedIndex(1);
    f.Press(VK_F2);
    // With a button style set, the editor is a list editor showing the ellipsis.
    auto* editor = dynamic_cast<TInplaceEditList*>(f.Grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->EditStyle(), esEllipsis);
    // The button is clicked through the editor directly, not with the mouse.
    editor->DoEditButtonClick();
    EXPECT_EQ(clicks, 1);
}

// The options decide which raw row and column hold the first record and the first column.
TEST(DBGrid, TitlesAndIndicatorOptionsShiftRawRowsAndColumns) {
    struct TCase {
        TDBGridOptions Options;
        int IndicatorOffset, TitleOffset;
    };
    // Each combination of titles and indicator, with the offsets it should give.
    for (const TCase& c : {TCase{{dgTitles, dgIndicator}, 1, 1}, TCase{{dgTitles}, 0, 1},
                           TCase{{dgIndicator}, 1, 0}, TCase{{}, 0, 0}}) {
        TFixture f(20);
        // SetOptions replaces the whole option set, so dgEditing and the other options are off in
        // every case.
        f.Grid->SetOptions(c.Options);
        EXPECT_EQ(f.Grid->IndicatorOffset(), c.IndicatorOffset);
        EXPECT_EQ(f.Grid->TitleOffset(), c.TitleOffset);
        EXPECT_EQ(f.Grid->RawToDataColumn(c.IndicatorOffset), 0);
        // With the indicator shown, data column 1 is raw column 2; without it, raw column 1.
        EXPECT_EQ(f.Grid->DataToRawColumn(1), 1 + c.IndicatorOffset);
        EXPECT_EQ(f.Grid->ColCount(), 2 + c.IndicatorOffset);
        EXPECT_EQ(f.Grid->RowCount(), f.Grid->VisibleDataRowCount() + c.TitleOffset);
        f.Data.SetRecNo(3);
        // The grid's current raw row is the current record's window index plus the title offset.
        EXPECT_EQ(f.Grid->Row(), f.Grid->DataLink()->ActiveRecord() + c.TitleOffset);
        // A click on the second data row goes to the record shown there.
        const int first = 3 - f.Grid->DataLink()->ActiveRecord();
        Click(f.Grid, f.CellCentre(1, 1));
        EXPECT_EQ(f.ID(), first + 1);
    }
}

// Without default drawing the grid leaves the cell to OnDrawColumnCell; OnDrawDataCell is for default
// columns only.
TEST(DBGrid, WithoutDefaultDrawingTheHandlersPaintTheCells) {
    TFixture f(5);
    int dataCells = 0;
    // Counts the calls of the handler meant for default columns.
    f.Grid->OnDrawDataCell = [&](TObject*, const TRect&, TField*, TGridDrawState) { ++dataCells; };
    // With default drawing off, the grid draws no text of its own.
    f.Grid->SetDefaultDrawing(false);
    // Fills every cell with lime, through the canvas of the grid that sent the event.
    f.Grid->OnDrawColumnCell = [&](TObject* Sender, const TRect& R, int, TColumn*, TGridDrawState) {
        auto* g = static_cast<TDBGrid*>(Sender);
        g->Canvas()->Brush()->SetColor(clLime);
        g->Canvas()->FillRect(R);
    };
    auto b = f.Shot();
    const TRect r = f.Grid->CellRect(2, 2);
    EXPECT_EQ(Px(*b, r.Left + 3, r.Top + 3), ColorToRGB(clLime));
    EXPECT_EQ(CountInk(*b, r, clWindowText), 0) << "no text of the grid's own";
    // With default columns, OnDrawDataCell is called too.
    EXPECT_GT(dataCells, 0);
    // Once the columns are customized, OnDrawDataCell is no longer called.
    f.Grid->Columns()->SetState(TDBGridColumnsState::csCustomized);
    dataCells = 0;
    f.Shot();
    EXPECT_EQ(dataCells, 0);
}

// A dataset moved far while its controls are disabled: a paint meanwhile shows nothing wrong and raises
// nothing; once enabled the grid shows the new place.
TEST(DBGrid, PaintingWhileTheControlsAreDisabledRaisesNothing) {
    TFixture f(100);
    // While controls are disabled, the grid is not told about the move to record 61.
    f.Data.DisableControls();
    f.Data.MoveBy(60);
    // The paint meanwhile must not throw, whatever it shows.
    EXPECT_NO_THROW(f.Shot());
    f.Data.EnableControls();
    std::vector<String> shown;
    f.Grid->OnDrawColumnCell = [&](TObject*, const TRect&, int DataCol, TColumn* Column, TGridDrawState) {
        if (DataCol == 0) shown.push_back(Column->Field()->DisplayText());
    };
    f.Shot();
    // After enabling, the window contains record 61 at its active index, so the first row shows 61
    // minus that index.
    const int first = 61 - f.Grid->DataLink()->ActiveRecord();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), QString::number(first));
}

// With the editor always shown it follows the current cell from record to record, showing each one's text.
TEST(DBGrid, AnEditorAlwaysShownFollowsTheRecords) {
    TFixture f(10);
    // With dgAlwaysShowEditor, the editor shows without F2.
    f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgAlwaysShowEditor});
    f.Grid->SetSelectedIndex(1);
    QApplication::processEvents();
    ASSERT_NE(f.Grid->InplaceEditor(), nullptr);
    EXPECT_TRUE(f.Grid->InplaceEditor()->Visible());
    EXPECT_EQ(f.Grid->InplaceEditor()->Text(), "Nume 1");
    f.Press(VK_DOWN);
    // Two downs move from record 1 to record 3.
    f.Press(VK_DOWN);
    EXPECT_EQ(f.ID(), 3);
    EXPECT_TRUE(f.Grid->InplaceEditor()->Visible());
    EXPECT_EQ(f.Grid->InplaceEditor()->Text(), "Nume 3");
    // The editor being visible puts no record into edit.
    EXPECT_EQ(f.Data.State(), dsBrowse) << "showing the editor edits nothing";
}

// Row selection highlights the whole current row and keeps the editor away.
TEST(DBGrid, RowSelectHighlightsTheWholeRow) {
    TFixture f(10);
    // Turning on row selection also turns dgEditing off.
    f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgRowSelect});
    EXPECT_FALSE(f.Grid->Options().Contains(dgEditing));
    // Record 2 becomes current, in raw row 2.
    f.Data.Next();
    QApplication::processEvents();
    auto b = f.Shot();
    // Both data columns, raw 1 and 2, are checked in the current row and in the row below it.
    for (int raw : {1, 2}) {
        const TRect r = f.Grid->CellRect(raw, 2);
        EXPECT_EQ(Px(*b, r.Right - 3, r.Top + 3), ColorToRGB(clHighlight)) << "column " << raw;
        const TRect other = f.Grid->CellRect(raw, 3);
        EXPECT_EQ(Px(*b, other.Right - 3, other.Top + 3), ColorToRGB(clWindow)) << "column " << raw;
    }
    // F2 opens no editor while rows are selected.
    f.Press(VK_F2);
    EXPECT_FALSE(f.Grid->EditorMode());
}

// A move by one past the window's edge scrolls the rows already on the screen and paints only the one that
// came into view (and the rows whose current mark changed); what the window shows is each row's record.
TEST(DBGrid, AScrollByOneRecordMovesThePixelsAndPaintsTheNewRow) {
    TFixture f(200);
    // A colour for each ID, different for neighbouring records; for example ID 1 gives RGB(37, 91,
    // 128) and ID 10 gives RGB(114, 142, 128).
    auto colourOf = [](int Id) { return RGB(Id * 37 % 256, Id * 91 % 256, 128); };
    std::vector<int> painted;
    // Fills each cell with its record's colour and notes each row painted, once per row through
    // data column 0.
    f.Grid->OnDrawColumnCell = [&](TObject* Sender, const TRect& R, int DataCol, TColumn* Column,
                                   TGridDrawState) {
        auto* g = static_cast<TDBGrid*>(Sender);
        // Reads the ID of the row being painted through the column's dataset, so the colour
        // matches that row's record.
        const int id = Column->Field()->DataSet()->FieldByName("ID")->AsInteger();
        if (DataCol == 0) painted.push_back(id);
        g->Canvas()->Brush()->SetColor(colourOf(id));
        g->Canvas()->FillRect(R);
    };
    const int rows = f.Grid->VisibleDataRowCount();
    // Brings the current record to the bottom row before the measured scrolls.
    for (int i = 1; i < rows; ++i)
        f.Press(VK_DOWN);
    QApplication::processEvents();
    // Update flushes any pending paint so the measured steps start clean.
    f.Grid->Update();
    for (int step = 0; step < 5; ++step) {
        painted.clear();
        f.Press(VK_DOWN);
        f.Grid->Update();
        // At most three rows are painted: the new row and the rows whose current mark changed.
        EXPECT_LE(painted.size(), 3u) << "step " << step;
        EXPECT_NE(std::find(painted.begin(), painted.end(), f.ID()), painted.end()) << "the new row";
    }
    QWidget* window = TGuiAccess::Widget(f.Grid)->window();
    // Grabs the window from the screen, so rows that were moved as pixels count as well as rows
    // that were painted.
    const QImage all = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    // The grid's offset inside the window, needed to map cell coordinates to the grabbed image.
    const QPoint o = TGuiAccess::Widget(f.Grid)->mapTo(window, QPoint(0, 0));
    const int first = f.ID() - f.Grid->DataLink()->ActiveRecord();
    for (int r = 0; r < rows; ++r) {
        // Raw column 2 is the Name column, sampled inside the cell in each data row.
        const TRect cell = f.Grid->CellRect(2, r + 1);
        const TColor c = colourOf(first + r);
        const QRgb p = all.pixel(o.x() + cell.Right - 3, o.y() + cell.Top + 3);
        // Drops the alpha byte and builds 0xRRGGBB from the colour's parts to compare with the
        // pixel.
        EXPECT_EQ(static_cast<unsigned>(p & 0xFFFFFF),
                  static_cast<unsigned>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)))
            << "row " << r << " shows record " << first + r;
    }
}

// Enter inside a record writes the edited cell into its field at once and goes to the next column; the
// record stays in edit until it is left.
TEST(DBGrid, EnterWritesTheCellAndMovesToTheNextColumnOfTheSameRecord) {
    TFixture f(3);
    // The ID column; the typed 2 after the existing 1 gives 12.
    f.Grid->SetSelectedIndex(0);
    f.Press(VK_F2);
    f.Press('2');
    f.Press(VK_RETURN);
    EXPECT_EQ(f.Grid->SelectedIndex(), 1);
    EXPECT_EQ(f.Data.State(), dsEdit);
    // The field already holds 12 after Return, while the record is still in edit.
    EXPECT_EQ(f.Data.FieldByName("ID")->AsInteger(), 12);
    EXPECT_FALSE(f.Grid->DataLink()->IsModified()) << "nothing left to write";
    // Leaving the record posts it.
    f.Press(VK_DOWN);
    EXPECT_EQ(f.Data.State(), dsBrowse);
    f.Data.First();
    EXPECT_EQ(f.Data.FieldByName("ID")->AsInteger(), 12);
}

// A text the field refuses stays in the editor; the cell is not left.
TEST(DBGrid, ATextTheFieldRefusesKeepsTheCell) {
    TFixture f(3);
    // Any ID over 100 is refused with an error.
    f.Data.FieldByName("ID")->OnValidate = [](TField* F) {
        if (F->AsInteger() > 100) throw EDatabaseError("Too big");
    };
    f.Grid->SetSelectedIndex(0);
    f.Press(VK_F2);
    f.Press('0');
    f.Press('0');
    // The editor text is now 1000, above the limit.
    f.Press('0');
    std::vector<String> errors;
    // Errors raised in event handling are collected here instead of being shown.
    Application->OnException = [&](TObject*, const Exception& E) { errors.push_back(E.Message()); };
    // Return and Tab each raise the error once, stay on the cell, keep the editor text and leave
    // the field at 1.
    for (Word key : {Word(VK_RETURN), Word(VK_TAB)}) {
        errors.clear();
        f.Press(key);
        EXPECT_EQ(errors, std::vector<String>{"Too big"});
        EXPECT_EQ(f.Grid->SelectedIndex(), 0);
        ASSERT_TRUE(f.Grid->InplaceEditor()->Visible());
        EXPECT_EQ(f.Grid->InplaceEditor()->Text(), "1000");
        EXPECT_EQ(f.Data.FieldByName("ID")->AsInteger(), 1);
    }
    // The default exception handling is restored.
    Application->OnException = nullptr;
}

// A taller grid shows more records at once, a shorter one fewer, each row its own record.
TEST(DBGrid, ResizingChangesTheRecordsInView) {
    TFixture f(100);
    // Record 50 is current, so there are records above and below the window.
    f.Data.SetRecNo(50);
    QApplication::processEvents();
    const int before = f.Grid->VisibleDataRowCount();
    // Grows the grid, shrinks it, then returns to the original height of 200.
    for (int height : {400, 120, 200}) {
        f.Grid->SetBounds(0, 0, 300, height);
        QApplication::processEvents();
        const int rows = f.Grid->VisibleDataRowCount();
        // The link's window is resized to match the visible rows.
        EXPECT_EQ(f.Grid->DataLink()->BufferCount(), rows) << height;
        EXPECT_EQ(f.ID(), 50) << "resizing moves no record";
        // Record 50 keeps its place, and the window starts at its index above it.
        const int first = 50 - f.Grid->DataLink()->ActiveRecord();
        EXPECT_EQ(f.Shown(), TFixture::Expected(first, rows)) << height;
        if (height == 400) {
            EXPECT_GT(rows, before);
        }
    }
}
