// The grid's filter row driven by keys: Enter filters the rows the texts mean, a malformed text is refused
// once with a message, the texts and the filter in force follow their fields when columns move, hide or
// switch sets, the last column filters without an indicator, an empty result leaves the row usable, and
// the dataset's own record filter keeps working under the grid's.
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "dataui/BrixEditMiniFilter.h"
#include "data/Rotunjiri.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"
#include "platform/db/DataSource.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "common/ErrorDialogs.h"
#include "common/EventLoop.h"
#include "common/TestInput.h"
#include "common/TestKeys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <algorithm>
#include <memory>

inline void PrintTo(const QString& S, std::ostream* Os) {
    *Os << '"' << S.toStdString() << '"';
}

namespace {

int Beeps = 0;
void CountBeep(UINT) {
    ++Beeps;
}

struct TRow {
    const char* Name; // nullptr: NULL
    int Code;
    const char* Day; // yyyy-mm-dd hh:nn
};

const TRow kRows[] = {
    {"ION POPESCU", 5, "2005-03-15 00:00"}, {"ACTIONAR", 15, "2005-12-31 23:59"},
    {"O'NEIL", 51, "2004-02-29 12:00"},     {"50% OFF", 7, "2006-01-01 00:00"},
    {"A_B", 20, "2005-02-28 08:00"},        {"AXB", 1, "2005-01-01 00:00"},
    {nullptr, 2, "2005-06-30 23:59"},       {"\u0218TEFAN", 3, "2007-07-07 07:07"},
};

class BrixDBGridFilter : public ::testing::Test {
protected:
    std::unique_ptr<TForm> Form;
    TClientDataSet* Data = nullptr;
    TDataSource* Source = nullptr;
    TBrixDBGrid* Grid = nullptr;
    TStringGrid* Row = nullptr;
    TFormatSettings Saved = FormatSettings;
    // Answers any message, so that an unexpected one fails a test instead of holding it.
    std::unique_ptr<TShownDialogs> Messages;

    // Columns: 0 Id, 1 Name, 2 Code (number), 3 Day (date).
    void SetUp() override {
        FormatSettings.DecimalSeparator = '.';
        FormatSettings.DateSeparator = '.';
        Beeps = 0;
        SetMessageBeepForTests(&CountBeep);
        Messages = std::make_unique<TShownDialogs>();
        InitImageSource();
        Form.reset(new TForm(nullptr, 0));
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 700, 420);
        Data = new TClientDataSet(Form.get());
        Data->FieldDefs()->Add("Id", ftLargeint);
        Data->FieldDefs()->Add("Name", ftString, 40);
        Data->FieldDefs()->Add("Code", ftInteger);
        Data->FieldDefs()->Add("Day", ftTimeStamp);
        Data->CreateDataSet();
        std::int64_t id = (std::int64_t(1) << 32);
        for (const TRow& r : kRows) {
            Data->Append();
            Data->FieldByName("Id")->SetAsString(String::number(++id));
            if (r.Name) Data->FieldByName("Name")->SetAsString(QString::fromUtf8(r.Name));
            Data->FieldByName("Code")->SetAsInteger(r.Code);
            const QDateTime t = QDateTime::fromString(r.Day, "yyyy-MM-dd hh:mm");
            Data->FieldByName("Day")->SetAsDateTime(EncodeDate(static_cast<Word>(t.date().year()),
                                                               static_cast<Word>(t.date().month()),
                                                               static_cast<Word>(t.date().day())) +
                                                    (t.time().hour() * 60 + t.time().minute()) / 1440.0);
            Data->Post();
        }
        Data->First();
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Data);
        Grid = new TBrixDBGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 30, 680, 380);
        const int kinds[] = {fkNumber, fkText, fkNumber, fkDate};
        int i = 0;
        for (const char* name : {"Id", "Name", "Code", "Day"}) {
            auto* c = static_cast<TBrixDBColumn*>(Grid->Columns()->Add());
            c->SetFieldName(name);
            c->SetWidth(120);
            c->Title()->SetCaption(QStringLiteral("T%1").arg(name));
            c->SetDataType(kinds[i++]);
        }
        Grid->SetDataSource(Source);
        Row = new TStringGrid(Form.get());
        Row->SetParent(Form.get());
        Row->SetBounds(0, 0, 680, 28);
        Row->SetRowCount(1);
        Row->SetFixedRows(0);
        Row->SetFixedCols(1);
        Row->SetColWidths(0, 11);
        Row->SetOptions(Row->Options() + TGridOptions{goEditing, goAlwaysShowEditor});
        Form->Show();
        QApplication::processEvents();
        Grid->SetUseFilter(true);
        Grid->SetFilterGrid(Row);
        QApplication::processEvents();
    }

    void TearDown() override {
        for (const auto& m : Messages->Shown)
            ADD_FAILURE() << "unexpected message: " << m.Text.toStdString();
        Messages.reset();
        Form.reset();
        DoneImageSource();
        SetMessageBeepForTests(nullptr);
        FormatSettings = Saved;
    }

    TBrixDBColumn* Column(int I) { return static_cast<TBrixDBColumn*>(Grid->Columns()->Items(I)); }

    // Types Text into the filter cell of column Index (replacing what it held) and presses Enter.
    void Type(int Index, const String& Text, bool Enter = true) {
        const int cell = Grid->FilterCellOfColumn(Index);
        ASSERT_GE(cell, 0);
        Row->SetFocus();
        Row->SetCol(cell);
        Row->SetEditorMode(true);
        QApplication::processEvents();
        ASSERT_TRUE(Row->InplaceEditor());
        Row->InplaceEditor()->SelectAll();
        Press(VK_BACK);
        // Letters past ASCII are no keys of a filter cell: such a text comes in as the mini filter puts it.
        bool ascii = true;
        for (QChar c : Text)
            ascii = ascii && c.unicode() < 128;
        if (ascii) {
            Chars(Text);
        } else {
            Row->SetCells(cell, 0, Text);
            Row->InplaceEditor()->SetText(Text);
        }
        if (Enter) Press(VK_RETURN);
        QApplication::processEvents();
    }

    // The names of the rows shown, in order ("-" for none).
    std::string Names() {
        String r;
        TBookmark keep = Data->GetBookmark();
        for (Data->First(); !Data->Eof(); Data->Next()) {
            const TField* f = Data->FieldByName("Name");
            r += (r.isEmpty() ? "" : "|") + (f->IsNull() ? QStringLiteral("-") : f->AsString());
        }
        if (Data->BookmarkValid(keep)) Data->GotoBookmark(keep);
        return r.toStdString();
    }
};

TEST_F(BrixDBGridFilter, EnterFiltersTheRowsTheTextsMean) {
    struct TCase {
        int Column;
        const char* Text;
        const char* Names;
    } cases[] = {
        {1, "ion", "ION POPESCU|ACTIONAR"},
        {1, "ion/", "ION POPESCU"},
        // A row without a name matches neither a text nor its negation, as on the server.
        {1, "!ion", "O'NEIL|50% OFF|A_B|AXB|\u0218TEFAN"},
        {1, "o'neil", "O'NEIL"},
        {1, "50%", "50% OFF"},
        {1, "a_b", "A_B"},
        {1, "\u0219tefan", "\u0218TEFAN"},
        {2, "5;7", "ION POPESCU|ACTIONAR|O'NEIL|50% OFF"},
        {2, "=5", "ION POPESCU"},
        {2, "/5", "ION POPESCU|AXB|-|\u0218TEFAN"},
        {2, "1;2&5", "ACTIONAR|O'NEIL"},
        {3, "2005", "ION POPESCU|ACTIONAR|A_B|AXB|-"},
        {3, "02.2005", "A_B"},
        {3, "30.06.2005", "-"},
        {3, "31.12.2005/", "ACTIONAR|50% OFF|\u0218TEFAN"},
    };
    // Outlives every filtering below: the handler stays on the grid.
    String caption;
    Grid->OnCreateFiltered = [&caption](const String& Filter) { caption = Filter; };
    for (const TCase& c : cases) {
        caption.clear();
        Type(c.Column, QString::fromUtf8(c.Text));
        EXPECT_EQ(Names(), c.Names) << c.Text;
        EXPECT_FALSE(caption.isEmpty()) << c.Text;
        EXPECT_FALSE(Grid->FilterCaption().isEmpty()) << c.Text;
        Type(c.Column, String());
    }
    // Texts in several columns: a row matches them all.
    Type(1, "a", false);
    Type(2, "/10");
    EXPECT_EQ(Names(), "AXB|\u0218TEFAN");
    EXPECT_EQ(Beeps, 0);
}

// As a user does it: the grid has the keys, a click into the filter row's cell takes them there.
TEST_F(BrixDBGridFilter, AClickIntoTheFilterRowTakesTheKeys) {
    Grid->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(GetFocus(), Grid);
    const int cell = Grid->FilterCellOfColumn(1);
    const TRect r = Row->CellRect(cell, 0);
    Click(Row, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    QApplication::processEvents();
    ASSERT_TRUE(Row->InplaceEditor());
    EXPECT_TRUE(Row->InplaceEditor()->Focused());
    EXPECT_EQ(Row->Col(), cell);
    Chars("ion");
    Press(VK_RETURN);
    QApplication::processEvents();
    EXPECT_EQ(Row->Cells(cell, 0), "ion");
    EXPECT_TRUE(Grid->LocalFilterActive());
}

// The grid's vertical bar takes room from its cells and the row has none: scrolled to its last column, the
// grid's cells and the row's still stand one over the other.
TEST_F(BrixDBGridFilter, TheRowScrollsAsFarAsTheGridWithItsBar) {
    Row->SetScrollBars(ssNone);
    Grid->SetHeight(90);
    // Cells that fit beside the row's fixed cell but not beside the grid's bar.
    for (int i = 0; i < 4; ++i)
        Column(i)->SetWidth(i < 3 ? 160 : 170);
    QApplication::processEvents();
    ASSERT_LT(Grid->ClientWidth(), Row->ClientWidth()) << "the grid shows its vertical bar";
    Grid->SetLeftCol(Grid->ColCount() - 1);
    QApplication::processEvents();
    ASSERT_GT(Grid->LeftCol(), Grid->FixedCols());
    for (int i = 0; i < 4; ++i) {
        const int raw = i + Grid->FixedCols();
        if (raw < Grid->LeftCol()) continue;
        EXPECT_EQ(Row->CellRect(Grid->FilterCellOfColumn(i), 0).Left, Grid->CellRect(raw, 0).Left)
            << "column " << i;
    }
    // The cell past the last column takes no text, and Enter there still filters the others.
    Type(1, "o", false);
    Row->SetCol(Row->ColCount() - 1);
    ASSERT_EQ(Grid->FilterColumnAtCell(Row->Col()), -1);
    Chars("zz");
    Press(VK_RETURN);
    QApplication::processEvents();
    EXPECT_EQ(Row->Cells(Row->ColCount() - 1, 0), "");
    EXPECT_TRUE(Grid->LocalFilterActive());
}

// A row whose layout left its fixed cell at the default width still puts every cell over its column.
TEST_F(BrixDBGridFilter, EveryCellStandsOverItsColumnWhateverTheRowsFixedWidth) {
    Row->SetColWidths(0, 64);
    Column(1)->SetWidth(150);
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Row->CellRect(Grid->FilterCellOfColumn(i), 0).Left,
                  Grid->CellRect(i + Grid->FixedCols(), 0).Left)
            << "column " << i;
}

// After a filter, a click into the cell that holds it takes the keys to that cell again.
TEST_F(BrixDBGridFilter, AClickAfterAFilterEditsTheClickedCell) {
    Row->SetScrollBars(ssNone);
    Grid->SetHeight(90);
    QApplication::processEvents();
    const int cell = Grid->FilterCellOfColumn(1);
    const TRect r = Row->CellRect(cell, 0);
    const TPoint mid((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Click(Row, mid);
    QApplication::processEvents();
    Chars("o");
    Press(VK_RETURN);
    QApplication::processEvents();
    ASSERT_TRUE(Grid->LocalFilterActive());
    for (int round = 0; round < 2; ++round) {
        Click(Row, mid);
        QApplication::processEvents();
        EXPECT_EQ(Row->Col(), cell) << "round " << round;
        ASSERT_TRUE(Row->InplaceEditor());
        EXPECT_TRUE(Row->InplaceEditor()->Focused()) << "round " << round;
        Press(VK_END);
        Press(VK_BACK);
        QApplication::processEvents();
        EXPECT_EQ(Row->InplaceEditor()->Text(), "") << "round " << round;
        Chars("o");
        Press(VK_RETURN);
        QApplication::processEvents();
    }
}

// The search bar's Sort key: the column under the filter row's cell becomes the sorted one, its way
// stepping none, ascending, descending, none; hidden columns to its left change nothing.
TEST_F(BrixDBGridFilter, TheSortKeySortsTheColumnOfTheFilterCell) {
    Column(0)->SetVisible(false);
    Column(2)->SetSortable(true);
    QApplication::processEvents();
    Row->SetCol(Grid->FilterCellOfColumn(2));
    for (int way : {1, 2, 0, 1}) {
        Grid->MakeSortColumnFromFilter();
        ASSERT_EQ(Grid->SortedColumn(), Column(2));
        EXPECT_EQ(Column(2)->SortedWay(), way);
    }
    // A column that may not be sorted on is left alone.
    Row->SetCol(Grid->FilterCellOfColumn(1));
    Grid->MakeSortColumnFromFilter();
    EXPECT_EQ(Grid->SortedColumn(), Column(2));
    EXPECT_EQ(Column(1)->SortedWay(), 0);
}

TEST_F(BrixDBGridFilter, AMalformedTextIsRefusedOnceAtEnterAndNothingChanges) {
    Type(1, "a");
    const std::string before = Names();
    ASSERT_EQ(before, "ACTIONAR|A_B|AXB|\u0218TEFAN");
    const struct {
        int Column;
        const char* Text;
        const char* Says;
    } cases[] = {
        {3, "31.02.2005", "31.02.2005"},
        {3, "12.2006/01.2006", "01.12.2006"},
        {2, "10/5", "10"},
        {2, "-", "-"},
        {1, "a;;b", "A;;B"},
        {2, "!", "!"},
        // No raw SQL where the view has no right to it: not even an always-true one.
        {1, "@1=1", "@1=1"},
        // ("=" goes only at the start of a number cell.)
        {2, "@1=1", "@11"},
    };
    for (const auto& c : cases) {
        TShownDialogs& dialogs = *Messages;
        dialogs.Shown.clear();
        Type(c.Column, QString::fromUtf8(c.Text));
        ASSERT_EQ(dialogs.Shown.size(), 1u) << c.Text;
        EXPECT_TRUE(dialogs.Shown[0].Text.contains(QString::fromUtf8(c.Says)))
            << dialogs.Shown[0].Text.toStdString();
        EXPECT_EQ(Names(), before) << c.Text;
        // The row keeps the focus on the refused cell, to be corrected.
        EXPECT_EQ(Grid->FilterColumnAtCell(Row->Col()), c.Column);
        Type(c.Column, String(), false);
        dialogs.Shown.clear();
    }
    EXPECT_EQ(Beeps, 0);
}

TEST_F(BrixDBGridFilter, TheFilterFollowsItsFieldWhenColumnsMoveOrHide) {
    Type(1, "a");
    ASSERT_EQ(Names(), "ACTIONAR|A_B|AXB|\u0218TEFAN");
    // Name goes to the end: its text goes with it, and the filter in force still filters names.
    Column(1)->SetIndex(3);
    QApplication::processEvents();
    const int nameAt = 3;
    ASSERT_EQ(Column(nameAt)->FieldName(), "Name");
    EXPECT_EQ(Row->Cells(Grid->FilterCellOfColumn(nameAt), 0), "a");
    EXPECT_EQ(Row->Cells(Grid->FilterCellOfColumn(1), 0), "");
    EXPECT_EQ(Grid->LocalFilterFields(), std::vector<String>{"Name"});
    EXPECT_EQ(Names(), "ACTIONAR|A_B|AXB|\u0218TEFAN");
    // A column to its left hidden: the cells close up and the text stays with Name.
    Column(0)->SetVisible(false);
    QApplication::processEvents();
    EXPECT_EQ(Row->Cells(Grid->FilterCellOfColumn(nameAt), 0), "a");
    EXPECT_EQ(Grid->FilterCellOfColumn(nameAt), Row->FixedCols() + 2);
    // Enter again filters the same field, with a second text beside it.
    Type(1, "/10");
    EXPECT_EQ(Names(), "AXB|\u0218TEFAN");
    EXPECT_EQ(Beeps, 0);
}

TEST_F(BrixDBGridFilter, AColumnSetSwitchKeepsTheFilterOnItsField) {
    // Id Name | separator | Code (secondary) Day (tertiary).
    auto* sep = static_cast<TBrixDBColumn*>(Grid->Columns()->Add());
    sep->SetIsSelector(true);
    sep->SetIndex(2);
    Column(3)->SetIsSecondary(true);
    Column(4)->SetIsTertiary(true);
    for (int i = 0; i < Grid->Columns()->Count(); ++i)
        Column(i)->SetOldVisible(true);
    Grid->LoadedColumns();
    Grid->ResetVisibleColls();
    QApplication::processEvents();
    ASSERT_TRUE(Column(3)->Visible());
    ASSERT_FALSE(Column(4)->Visible());
    Type(3, "/5");
    ASSERT_EQ(Names(), "ION POPESCU|AXB|-|\u0218TEFAN");
    // F3 in the filter row shows the dates instead of the codes: the filter on the codes stays in force.
    Row->SetFocus();
    Press(VK_F3);
    QApplication::processEvents();
    ASSERT_FALSE(Column(3)->Visible());
    ASSERT_TRUE(Column(4)->Visible());
    EXPECT_EQ(Grid->LocalFilterFields(), std::vector<String>{"Code"});
    EXPECT_EQ(Names(), "ION POPESCU|AXB|-|\u0218TEFAN");
    // The cell in the codes' place now belongs to the dates and starts empty.
    EXPECT_EQ(Row->Cells(Grid->FilterCellOfColumn(4), 0), "");
    Type(4, "2005");
    EXPECT_EQ(Names(), "ION POPESCU|ACTIONAR|A_B|AXB|-");
    EXPECT_EQ(Grid->LocalFilterFields(), std::vector<String>{"Day"});
}

TEST_F(BrixDBGridFilter, TheLastColumnFiltersWithoutAnIndicator) {
    Grid->SetOptions(Grid->Options() - TDBGridOptions{dgIndicator});
    QApplication::processEvents();
    Type(3, "2004");
    EXPECT_EQ(Names(), "O'NEIL");
    String sql;
    Grid->ComposeFilter(sql);
    EXPECT_TRUE(sql.contains("Day")) << sql.toStdString();
}

TEST_F(BrixDBGridFilter, AFilterThatMatchedNothingCanBeChanged) {
    Type(1, "zzz");
    EXPECT_EQ(Names(), "");
    EXPECT_TRUE(Row->Focused() || (Row->InplaceEditor() && Row->InplaceEditor()->Focused()));
    Type(1, "ion/");
    EXPECT_EQ(Names(), "ION POPESCU");
    Type(1, "");
    const std::string all = Names();
    EXPECT_EQ(std::count(all.begin(), all.end(), '|'), 7);
    EXPECT_FALSE(Grid->LocalFilterActive());
}

TEST_F(BrixDBGridFilter, TheDatasetsOwnRecordFilterIsChainedNotReplaced) {
    for (const bool filtered : {true, false}) {
        Data->SetOnFilterRecord(
            [](TDataSet* D, bool& Accept) { Accept = D->FieldByName("Code")->AsInteger() < 10; });
        Data->SetFiltered(filtered);
        Type(1, "a");
        // Both filters: the grid's on names, the dataset's own on codes when it was in force.
        EXPECT_EQ(Names(), filtered ? "AXB|\u0218TEFAN" : "ACTIONAR|A_B|AXB|\u0218TEFAN");
        Type(1, "");
        EXPECT_EQ(Data->Filtered(), filtered);
        EXPECT_TRUE(static_cast<bool>(Data->OnFilterRecord()));
        const std::string names = Names();
        EXPECT_EQ(std::count(names.begin(), names.end(), '|') + 1, filtered ? 5 : 8);
        Data->SetFiltered(false);
        Data->SetOnFilterRecord(nullptr);
    }
}

TEST_F(BrixDBGridFilter, TheMiniFilterOpensForTheColumnOfTheCell) {
    Column(0)->SetVisible(false);
    QApplication::processEvents();
    String shown;
    TTimer answer(nullptr);
    answer.SetInterval(10);
    answer.OnTimer = [&shown](TObject*) {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* f = dynamic_cast<TEditMiniFilterForm*>(Screen->Forms(i)); f && f->Visible()) {
                shown = f->PDisplayName->Caption().trimmed();
                f->SetModalResult(mrCancel);
            }
    };
    // The cell right of the fixed one shows Name, whatever the hidden Id before it.
    Row->SetFocus();
    Row->SetCol(Grid->FilterCellOfColumn(2));
    Press(VK_F1, TShiftState{ssAlt});
    QApplication::processEvents();
    EXPECT_EQ(shown, "TCode");
}

TEST_F(BrixDBGridFilter, TheMiniFilterAddsToWhatIsBeingTyped) {
    TTimer answer(nullptr);
    answer.SetInterval(10);
    answer.OnTimer = [](TObject*) {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* f = dynamic_cast<TEditMiniFilterForm*>(Screen->Forms(i)); f && f->Visible()) {
                f->EEgal->SetText("o'n");
                f->SetModalResult(mrOk);
            }
    };
    // "ion" typed, not yet stored in its cell, when the dialog opens.
    Type(1, "ion", false);
    Press(VK_F1, TShiftState{ssAlt});
    QApplication::processEvents();
    EXPECT_EQ(Row->Cells(Grid->FilterCellOfColumn(1), 0), "ion;o'n");
    Press(VK_RETURN);
    QApplication::processEvents();
    EXPECT_EQ(Names(), "ION POPESCU|ACTIONAR|O'NEIL");
}

TEST_F(BrixDBGridFilter, TheRowScrollsWithTheGridBothWays) {
    for (int i = 0; i < 4; ++i)
        Column(i)->SetWidth(300);
    Column(0)->SetVisible(false);
    QApplication::processEvents();
    ASSERT_EQ(Row->ColWidths(Grid->FilterCellOfColumn(2)), 300);
    Grid->SetLeftCol(Grid->DataToRawColumn(2));
    EXPECT_EQ(Row->LeftCol(), Grid->FilterCellOfColumn(2));
    Row->SetLeftCol(Grid->FilterCellOfColumn(1));
    EXPECT_EQ(Grid->LeftCol(), Grid->DataToRawColumn(1));
}

} // namespace
