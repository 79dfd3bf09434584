// The filter row over a paging search table: Enter filters on the server, over every page, with the rows
// the same text keeps on the server's own SQL; user text stays literal (quotes, "%", "_"), and a raw "@"
// condition is refused where the view has no right to it, even an always-true one.
#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "data/Rotunjiri.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DataSource.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "common/ErrorDialogs.h"
#include "common/TestKeys.h"
#include "common/SearchTableData.h"
#include "common/TestServer.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

// One bookmark row every three data rows. The same number sets both the bookmark tables built
// below and the search table's distance.
constexpr int kDistance = 3;

class BrixDBGridFilterPg : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        OpenTestMainConnection(FConn);
        // The process id in the table name keeps parallel test runs from using the same tables.
        FTable = QStringLiteral("GFLT%1").arg(getpid());
        // Tables left over from an earlier run with the same name are dropped first.
        Drop();
        FConn.ExecuteDirect("create table " + T() +
                            " (id bigint primary key, name varchar(60), d timestamp)");
        // More rows than a page, most of them filtered away; keys past 2^32.
        FConn.ExecuteDirect(
            "insert into " + T() +
            " select 4294967296 + i, 'ROW ' || i, timestamp '2005-01-01' + i * interval '1 day' "
            "from generate_series(1, 60) i");
        // These rows hold a quote, a "%", an "_" beside a look-alike "AXB", a null name, and dates
        // at day edges and on a leap day.
        FConn.ExecuteDirect(
            "insert into " + T() +
            " values (1, 'O''NEIL', '2005-12-31 23:59:59'), (2, '50% OFF', '2006-01-01 00:00'), "
            "(3, 'A_B', null), (4, 'AXB', '2005-12-31 00:00'), (5, null, '2004-02-29 12:00'), "
            "(6, 'NO%NE', '2004-03-01 00:00')");
        for (const String& col : {String("name"), String("id")}) {
            FConn.ExecuteDirect("create table " + B(col) + " (id bigint, v " +
                                (col == "id" ? String("bigint") : String("varchar(60)")) + ")");
            // Each bookmark table keeps the rows at positions 4, 7, 10 and so on in that field's
            // order. Names use lower(name) with nulls first and then id, ids use id alone.
            FConn.ExecuteDirect("insert into " + B(col) + " select id, v from (select id, " + col +
                                " as v, row_number() over (order by " +
                                (col == "id" ? String("id") : String("lower(name) nulls first, id")) +
                                ") n from " + T() + ") r where n > 1 and (n - 1) % " +
                                String::number(kDistance) + " = 0");
        }
        InitImageSource();
        Form = std::make_unique<TForm>(nullptr, 0);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 600, 300);
        Cfg = std::make_unique<TBrixDBDataViewCfg>(nullptr);
        Cfg->SearchTableName = FTable;
        // The search fields and the bookmark tables are listed in the same order, NAME first,
        // matching DefaultBookmarkIdx 0.
        Cfg->SearchFields()->SetText("NAME\nID");
        Cfg->SearchBookmarks()->SetText("BOOKMARK_" + FTable + "_NAME\nBOOKMARK_" + FTable + "_ID");
        Cfg->Fields()->SetText("ID\nNAME\nD");
        Cfg->PrimaryKeyField = "ID";
        Cfg->DefaultBookmarkIdx = 0;
        Table = new TBrixDBSearchTable(Form.get());
        Table->SetSearchType(stTable);
        Table->SetSQLConnection(&FConn);
        Table->SetBookmarkDistance(kDistance);
        Table->SetViewCfg(Cfg.get());
        Table->Open();
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Table);
        Grid = new TBrixDBGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 30, 580, 260);
        const int kinds[] = {fkNumber, fkText, fkDate};
        int i = 0;
        for (const char* name : {"ID", "NAME", "D"}) {
            auto* c = static_cast<TBrixDBColumn*>(Grid->Columns()->Add());
            c->SetFieldName(name);
            c->SetWidth(150);
            c->SetDataType(kinds[i++]);
        }
        Grid->SetDataSource(Source);
        // The single editable row of this string grid serves as the grid's filter row.
        Row = new TStringGrid(Form.get());
        Row->SetParent(Form.get());
        Row->SetBounds(0, 0, 580, 28);
        Row->SetRowCount(1);
        Row->SetFixedRows(0);
        Row->SetOptions(Row->Options() + TGridOptions{goEditing, goAlwaysShowEditor});
        Form->Show();
        QApplication::processEvents();
        // The filter row is attached only after the form is shown and its events are processed.
        Grid->SetUseFilter(true);
        Grid->SetFilterGrid(Row);
        QApplication::processEvents();
        // The dot separator matches the dates typed in the cases, such as "31.12.2005".
        FormatSettings.DateSeparator = u'.';
    }
    void TearDown() override {
        Form.reset();
        Cfg.reset();
        DoneImageSource();
        SetMainConnection(nullptr);
        // If the connection never opened, no drop is attempted.
        if (FConn.Connected()) Drop();
        FormatSettings = FSaved;
    }
    String T() const { return "brx." + FTable.toLower(); }
    String B(const String& Field) const { return "brx.bookmark_" + FTable.toLower() + "_" + Field.toLower(); }
    void Drop() { FConn.ExecuteDirect("drop table if exists " + T() + ", " + B("name") + ", " + B("id")); }

    void Type(int Index, const String& Text) {
        // A negative cell means the column has no filter cell, and the helper stops there.
        const int cell = Grid->FilterCellOfColumn(Index);
        ASSERT_GE(cell, 0);
        Row->SetFocus();
        Row->SetCol(cell);
        Row->SetEditorMode(true);
        QApplication::processEvents();
        // Selecting all and pressing Backspace clears the old filter text before the new text is
        // typed. Enter then applies it.
        Row->InplaceEditor()->SelectAll();
        Press(VK_BACK);
        Chars(Text);
        Press(VK_RETURN);
        QApplication::processEvents();
    }
    // The ids the table shows, walking every page.
    String Shown() {
        String r;
        // Walking from First to Eof makes the table fetch every page, not just the first.
        for (Table->First(); !Table->Eof(); Table->Next())
            r += (r.isEmpty() ? "" : ",") + Table->FieldByName("ID")->AsString();
        return r;
    }
    // The ids the server keeps for the same text, in the table's order.
    String Server(const char* Field, int Kind, const String& Text) {
        String description, sql;
        // The same condition builder is used on the upper-cased text, so the server's answer is an
        // independent count of the expected rows.
        ConditieSQLFromFilter("C", Field, FilterUpperForTest(Text), Kind, description, sql);
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText(
            "select coalesce(string_agg(id::text, ',' order by lower(name) nulls first, id), '') from " +
            T() + " where " + sql);
        q.Open();
        return q.Fields()->Fields(0)->AsString();
    }
    static String FilterUpperForTest(const String& S) { return S.toUpper(); }

    TBrixSQLConnection FConn{nullptr};
    String FTable;
    std::unique_ptr<TForm> Form;
    std::unique_ptr<TBrixDBDataViewCfg> Cfg;
    TBrixDBSearchTable* Table = nullptr;
    TDataSource* Source = nullptr;
    TBrixDBGrid* Grid = nullptr;
    TStringGrid* Row = nullptr;
    // The settings are captured when the fixture is built, before SetUp changes the date
    // separator, and TearDown restores them.
    TFormatSettings FSaved = FormatSettings;
};

TEST_F(BrixDBGridFilterPg, EnterFiltersOnTheServerOverEveryPage) {
    const struct {
        int Column;
        const char* Field;
        int Kind;
        const char* Text;
        const char* Ids;
    } cases[] = {
        {1, "name", fkText, "o'neil", "1"},  {1, "name", fkText, "%", "2,6"},
        {1, "name", fkText, "_", "3"},       {1, "name", fkText, "a_b", "3"},
        {1, "name", fkText, "no%", "6"},     {2, "d", fkDate, "31.12.2005", "4,1"},
        {2, "d", fkDate, "29.02.2004", "5"},
    };
    for (const auto& c : cases) {
        Type(c.Column, c.Text);
        EXPECT_EQ(Shown().toStdString(), c.Ids) << c.Text;
        EXPECT_EQ(Shown(), Server(c.Field, c.Kind, c.Text)) << c.Text;
        // Filtering must happen on the server, never as a local filter over fetched rows.
        EXPECT_FALSE(Grid->LocalFilterActive());
        // The filter is cleared before the next case.
        Type(c.Column, "");
    }
    // A filter that keeps rows on many pages: every one of them, in the table's order.
    Type(1, "row 1");
    EXPECT_EQ(Shown(), Server("name", fkText, "row 1"));
    EXPECT_EQ(Shown().count(QChar(u',')) + 1, 11); // ROW 1 and ROW 10 to ROW 19
    Type(1, "");
    // With the filter cleared, all 66 rows come back: the 60 generated ones and the 6 special
    // ones.
    EXPECT_EQ(Shown().count(',') + 1, 66);
}

TEST_F(BrixDBGridFilterPg, ARawConditionIsRefusedWhereTheViewHasNoRightToIt) {
    Type(1, "row 1");
    const String before = Shown();
    TShownDialogs dialogs;
    // A leading "@" asks for a raw SQL condition, which this view has no right to.
    Type(1, "@1=1");
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_TRUE(dialogs.Shown[0].Text.contains("@1=1")) << dialogs.Shown[0].Text.toStdString();
    // The refused condition leaves the earlier "row 1" result in place.
    EXPECT_EQ(Shown(), before);
    // Composed for an owner all the same, it narrows to nothing instead of widening.
    String sql;
    Grid->ComposeFilter(sql);
    // Even composed directly, the refused condition becomes one that matches no rows.
    EXPECT_EQ(sql, "(1=0)");
}

} // namespace
