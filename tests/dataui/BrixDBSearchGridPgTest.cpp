// The search grid over a paging search table on the real server: typing lands on the row the server's own
// ORDER BY puts first at or after the typed text (NULLs, duplicates, mixed case, Romanian letters in comma
// and cedilla forms, İ ı ß ſ; a column under the default collation and one under an ICU collation, reached
// by moving it into the first place), and while a page loads the grid paints its background, then the
// new page. Seeded (BRX_SEARCHGRID_SEED repeats a run); the seed is printed.
#include "dataui/BrixDBSearchGrid.h"

#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "dataui/BrixDBColumns.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBFields.h"
#include "platform/db/DataSource.h"
#include "platform/gui/Forms.h"
#include "common/Pixels.h"
#include "common/TestInput.h"
#include "common/WindowKeys.h"
#include "common/SearchTableData.h"
#include "common/TestServer.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

constexpr int kRows = 300;
constexpr int kDistance = 9;

const char* const kWords[] = {"Ana",
                              "ana",
                              "ANA",
                              "\u0218tefan",
                              "\u015etefan",
                              "\u0219tefan",
                              "\u015ftefan",
                              "\u021aar\u0103",
                              "\u0162ar\u0103",
                              "\u0130stanbul",
                              "istanbul",
                              "\u0131slak",
                              "ISLAK",
                              "Stra\u00dfe",
                              "STRASSE",
                              "\u017ftra\u00dfe",
                              "zebra",
                              "Zebra",
                              "",
                              "\u00e2r",
                              "Mar",
                              "mara",
                              "Maria Ion",
                              "Maria ion"};

class TProbeSearchGrid : public TBrixDBSearchGrid {
public:
    using TBrixDBSearchGrid::CheckColumnDrag;
    using TBrixDBSearchGrid::TBrixDBSearchGrid;
};

class TProbeSearchGridExt : public TBrixDBSearchGridExt {
public:
    using TBrixDBSearchGridExt::CheckColumnDrag;
    using TBrixDBSearchGridExt::TBrixDBSearchGridExt;
};

class BrixDBSearchGridPg : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        FSeed = TestSeed("BRX_SEARCHGRID_SEED", "search grid");
        FRandom.seed(FSeed);
        InitImageSource();
        OpenTestMainConnection(FConn);
        FTable = QStringLiteral("SGRID%1").arg(getpid());
        MakeTable();
    }
    void TearDown() override {
        if (!HaveTestServer()) return;
        FForm.reset();
        FSource.reset();
        FData.reset();
        SetMainConnection(nullptr);
        if (FConn.Connected() && !std::getenv("BRX_SEARCHGRID_KEEP")) DropTables();
        DoneImageSource();
    }
    String T() const { return "brx." + FTable.toLower(); }
    String B(const String& Field) const { return "brx.bookmark_" + FTable.toLower() + "_" + Field.toLower(); }
    void DropTables() {
        FConn.ExecuteDirect("drop table if exists " + T() + ", " + B("NAME") + ", " + B("NAME_RO") + ", " +
                            B("ID"));
    }
    void MakeTable() {
        DropTables();
        const String words = SqlTextArray(kWords);
        FConn.ExecuteDirect("create table " + T() +
                            " (id bigint primary key, name varchar(60), name_ro varchar(60) collate "
                            "\"ro-RO-x-icu\", note varchar(60))");
        FConn.ExecuteDirect(
            QStringLiteral("select setseed(%1)").arg(double(FSeed % 1000000) / 1000000.0 - 0.5));
        FConn.ExecuteDirect("insert into " + T() +
                            " select (i::bigint * 1000003 + 3000000000) * case when i % 4 = 0 then -1 else 1 "
                            "end, w, w, w from (select i, case when random() < 0.08 then null else (" +
                            words + ")[1 + (random() * " + String::number(std::size(kWords) - 1) +
                            ")::int] || case when random() < 0.5 then ' ' || (random() * 20)::int else '' "
                            "end end w from generate_series(1, " +
                            String::number(kRows) + ") i) g");
        for (const String& col : {String("name"), String("name_ro")}) {
            FConn.ExecuteDirect("create index on " + T() + " (lower(" + col + ") nulls first, id)");
            FConn.ExecuteDirect("create table " + B(col) + " (id bigint, v varchar(60))");
            FillBookmarks(FConn, B(col), col, T(), "lower(" + col + ") nulls first", kDistance);
        }
        FConn.ExecuteDirect("create table " + B("ID") + " (id bigint, v bigint)");
        FillBookmarks(FConn, B("ID"), "id", T(), "id", kDistance);
    }
    // The search grid (or its extended variant) over the open paging table, its columns in that order
    // (NOTE is no search field), on a shown form.
    template <class TGrid = TProbeSearchGrid>
    TGrid* Show(std::initializer_list<const char*> Columns = {"NAME", "NAME_RO", "ID"}) {
        FCfg = std::make_unique<TBrixDBDataViewCfg>(nullptr);
        FCfg->SearchTableName = FTable;
        FCfg->SearchFields()->SetText("NAME\nNAME_RO\nID");
        FCfg->SearchBookmarks()->SetText("BOOKMARK_" + FTable + "_NAME\nBOOKMARK_" + FTable +
                                         "_NAME_RO\nBOOKMARK_" + FTable + "_ID");
        FCfg->Fields()->SetText("ID\nNAME\nNAME_RO\nNOTE");
        FCfg->PrimaryKeyField = "ID";
        FCfg->DefaultBookmarkIdx = 2;
        FData = std::make_unique<TBrixDBSearchTable>(nullptr);
        FData->SetSearchType(stTable);
        FData->SetSQLConnection(&FConn);
        FData->SetBookmarkDistance(kDistance);
        FData->SetViewCfg(FCfg.get());
        FForm = std::make_unique<TForm>(nullptr, 0);
        FForm->SetBorderStyle(bsNone);
        FForm->SetBounds(0, 0, 520, 260);
        auto* grid = Place<TGrid>(FForm.get(), Bounds(0, 0, 500, 7 * 19 + 30));
        FGrid = grid;
        for (const char* name : Columns) {
            auto* c = static_cast<TBrixDBColumn*>(FGrid->Columns()->Add());
            c->SetFieldName(name);
            c->SetWidth(150);
        }
        FSource = std::make_unique<TDataSource>(nullptr);
        FSource->SetDataSet(FData.get());
        FGrid->SetDataSource(FSource.get());
        FData->Open();
        FForm->Show();
        FGrid->SetFocus();
        QApplication::processEvents();
        return grid;
    }
    String Id() {
        const auto* f = dynamic_cast<const TDecimalField*>(FData->FieldByName("ID"));
        return f ? f->AsBCDText() : FData->FieldByName("ID")->AsString();
    }
    static String Quoted(const String& Text) {
        String t = Text;
        t.replace("'", "''");
        return "'" + t + "'";
    }
    // The key of the first row at or after Text in the server's order of Column (the last row when every
    // row comes before it).
    String ServerNearest(const String& Column, const String& Collation, const String& Text) {
        const String order = " order by lower(" + Column + ") nulls first, id";
        const String probe =
            "lower(" + Quoted(Text) + (Collation.isEmpty() ? "" : " collate " + Collation) + ")";
        String key = ScalarOfOrEmpty("select id::text as key_text from " + T() + " where lower(" + Column +
                                     ") >= " + probe + order + " limit 1");
        if (key.isEmpty())
            key = ScalarOfOrEmpty("select id::text as key_text from " + T() + " order by lower(" + Column +
                                  ") desc nulls last, id desc limit 1");
        return key;
    }
    String ScalarOfOrEmpty(const String& SQL) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText(SQL);
        q.Open();
        return q.Eof() ? String() : q.Fields()->Fields(0)->AsString();
    }
    // What a user types: a word's first letters, as stored or in another case, now and then one more
    // letter that no word has there.
    String RandomTyping() {
        String w = String::fromUtf8(kWords[FRandom() % std::size(kWords)]);
        if (w.isEmpty()) w = "m";
        const int n = 1 + static_cast<int>(FRandom() % static_cast<unsigned>(w.size()));
        String t = w.left(n);
        switch (FRandom() % 4) {
        case 0:
            t = t.toLower();
            break;
        case 1:
            t = t.toUpper();
            break;
        case 2:
            t += "q";
            break;
        default:
            break;
        }
        return t;
    }

    unsigned FSeed = 0;
    std::mt19937 FRandom;
    TBrixSQLConnection FConn{nullptr};
    String FTable;
    std::unique_ptr<TBrixDBDataViewCfg> FCfg;
    std::unique_ptr<TBrixDBSearchTable> FData;
    std::unique_ptr<TDataSource> FSource;
    std::unique_ptr<TForm> FForm;
    TBrixDBSearchGrid* FGrid = nullptr;
};

TEST_F(BrixDBSearchGridPg, TypingLandsOnTheServersFirstRowAtOrAfterTheTextUnderBothCollations) {
    Show();
    struct TIndex {
        const char* Column;
        const char* Collation;
    };
    for (const TIndex& ix : {TIndex{"name", ""}, TIndex{"name_ro", "\"ro-RO-x-icu\""}}) {
        SCOPED_TRACE(QStringLiteral("column %1, seed %2").arg(ix.Column).arg(FSeed).toStdString());
        if (String(ix.Column) == "name_ro") {
            // The column moved into the first place becomes the order and the search.
            FGrid->MoveColumn(2, 1);
            ASSERT_EQ(FGrid->Columns()->Items(0)->FieldName(), "NAME_RO");
        }
        EXPECT_EQ(FData->Source()->IndexFieldName().toUpper(), String(ix.Column).toUpper());
        for (int probe = 0; probe < 40; ++probe) {
            FGrid->SetSearch(String());
            FData->First();
            const String typed = RandomTyping();
            Type(typed);
            const String searched = FGrid->SearchText();
            ASSERT_FALSE(searched.isEmpty()) << typed.toStdString();
            EXPECT_EQ(Id(), ServerNearest(ix.Column, ix.Collation, searched))
                << "typed " << typed.toStdString() << " searched " << searched.toStdString();
            // Grown to a whole word from the current row, the search stays on a row that begins with it.
            Key(VK_RIGHT, TShiftState{ssCtrl});
            EXPECT_EQ(Id(), ServerNearest(ix.Column, ix.Collation, FGrid->SearchText()))
                << "grown to " << FGrid->SearchText().toStdString();
        }
    }
}

TEST_F(BrixDBSearchGridPg, WhileAPageLoadsTheGridPaintsItsBackgroundThenThePage) {
    Show();
    TBitmap during;
    during.SetSize(FGrid->Width(), FGrid->Height());
    int duringPaints = 0;
    int rowsPaintedDuring = 0;
    FGrid->OnDrawColumnCell = [&](TObject*, const TRect&, int, TColumn*, TGridDrawState) {
        if (FData->IsReloading()) ++rowsPaintedDuring;
    };
    FData->Source()->OnBindParams = [&](TCustomSQLDataSet*) {
        if (!FData->IsReloading()) return;
        ++duringPaints;
        FGrid->PaintTo(during.Canvas(), 0, 0);
    };
    // From the first page far away: the search loads another page.
    FData->First();
    QApplication::processEvents();
    Type("Z");
    ASSERT_GT(duringPaints, 0) << "no page was loaded";
    EXPECT_EQ(rowsPaintedDuring, 0) << "rows of the old page were painted";
    const TPoint origin = FGrid->ClientToScreen(TPoint(0, 0));
    const TPoint corner = FForm->ClientToScreen(TPoint(FGrid->Left(), FGrid->Top()));
    const int dx = origin.X - corner.X, dy = origin.Y - corner.Y;
    const TColor bg = ColorToRGB(FGrid->Color());
    // The indicator column shows no record's mark: every row of it alike.
    const TRect firstMark = FGrid->CellRect(0, 1);
    for (int row = 2; row < FGrid->RowCount(); ++row) {
        const TRect r = FGrid->CellRect(0, row);
        if (r.IsEmpty()) continue;
        bool alike = true;
        for (int y = 0; y < std::min(r.Height(), firstMark.Height()); ++y)
            for (int x = 0; x < r.Width(); ++x)
                alike = alike && Px(during, r.Left + x + dx, r.Top + y + dy) ==
                                     Px(during, firstMark.Left + x + dx, firstMark.Top + y + dy);
        EXPECT_TRUE(alike) << "indicator of row " << row;
    }
    for (int row = 1; row < FGrid->RowCount(); ++row)
        for (int col = 1; col < FGrid->ColCount(); ++col) {
            const TRect r = FGrid->CellRect(col, row);
            if (r.IsEmpty()) continue;
            bool plain = true;
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    plain = plain && Px(during, x + dx, y + dy) == bg;
            EXPECT_TRUE(plain) << "cell " << col << "," << row;
        }
    FData->Source()->OnBindParams = nullptr;

    // Then the page: the rows shown are the server's from the first one in view.
    std::vector<String> shown;
    FGrid->OnDrawColumnCell = [&](TObject*, const TRect&, int, TColumn* Column, TGridDrawState) {
        if (Column->FieldName() == "ID") {
            const auto* f = dynamic_cast<const TDecimalField*>(Column->Field());
            shown.push_back(f ? f->AsBCDText() : Column->Field()->AsString());
        }
    };
    TBitmap after;
    after.SetSize(FGrid->Width(), FGrid->Height());
    FGrid->PaintTo(after.Canvas(), 0, 0);
    ASSERT_FALSE(shown.empty());
    const String current = Id();
    EXPECT_EQ(shown[static_cast<std::size_t>(FGrid->DataLink()->ActiveRecord())], current);
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&FConn);
    q.SQL()->SetText("select id::text as key_text from " + T() + " order by lower(name) nulls first, id");
    q.Open();
    std::vector<String> order;
    for (; !q.Eof(); q.Next())
        order.push_back(q.Fields()->Fields(0)->AsString());
    const auto at = std::find(order.begin(), order.end(), shown.front());
    ASSERT_NE(at, order.end());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], order[static_cast<std::size_t>(at - order.begin()) + i]) << "row " << i;
}

} // namespace

namespace {

// A column that is no search field of the paging table may not become the first column of the extended
// grid, whichever way the drag goes; the plain grid lets it (its order then stays as it is). The extended
// grid leaves the paging table in the order it was opened in.
TEST_F(BrixDBSearchGridPg, TheExtendedGridRefusesAFirstColumnThePagingTableCannotSortOn) {
    auto* ext = Show<TProbeSearchGridExt>({"NAME", "NOTE", "ID"});
    EXPECT_EQ(FData->Source()->IndexFieldName().toUpper(), "ID") << "the opened order stays";
    struct TDrag {
        int From, To;
        bool Allowed;
        const char* Why;
    };
    const TDrag drags[] = {
        {2, 1, false, "NOTE dragged onto the first place"},
        {3, 1, true, "ID dragged onto the first place"},
        {1, 2, false, "NAME dragged right: NOTE would come first"},
        {1, 3, false, "NAME dragged to the end: NOTE would come first"},
        {3, 2, true, "a move away from the first place"},
    };
    for (const TDrag& d : drags) {
        int from = d.From, to = d.To;
        bool allowed = true;
        ext->CheckColumnDrag(from, to, TPoint(0, 0), allowed);
        EXPECT_EQ(allowed, d.Allowed) << d.Why;
    }
    // Moved anyway (as a layout does), the table is not asked to sort on it and keeps its order; a search
    // field moved there becomes the order.
    ext->MoveColumn(2, 1);
    EXPECT_EQ(FData->Source()->IndexFieldName().toUpper(), "ID");
    ext->MoveColumn(2, 1);
    EXPECT_EQ(FData->Source()->IndexFieldName().toUpper(), "NAME");
}

TEST_F(BrixDBSearchGridPg, ThePlainGridSortsTheOpenedPagingTableOnItsFirstColumn) {
    auto* plain = Show<TProbeSearchGrid>({"NAME_RO", "NOTE", "ID"});
    EXPECT_EQ(FData->Source()->IndexFieldName().toUpper(), "NAME_RO");
    int from = 2, to = 1;
    bool allowed = true;
    plain->CheckColumnDrag(from, to, TPoint(0, 0), allowed);
    // Every framework grid refuses to put first a column its paging view cannot be searched by: the
    // layout saved with it could not be opened again.
    EXPECT_FALSE(allowed) << "NOTE is no search field of the paging view";
    plain->MoveColumn(2, 1);
    EXPECT_EQ(FData->Source()->IndexFieldName().toUpper(), "NAME_RO")
        << "no order on a column that is no search field";
}

} // namespace
