// The layer's data grid over the paging search table, checked row by row against the server's own ORDER BY
// on generated data (NULLs, duplicates, mixed case, Romanian letters in comma and cedilla forms, İ ı ß ſ,
// exact decimals of mixed scale, date-times, 64-bit keys), under the default collation and under an ICU
// one, across page boundaries and under a filter. The window moves by one record's read at its edge and
// nobody asks the server for a row count. Seeded (BRX_GRID_SEED repeats a run); the seed is printed.
#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "platform/db/HandlerChain.h"
#include "platform/gui/DBGrids.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SyntheticInput.h"
#include "common/TestInput.h"
#include "common/SearchTableData.h"
#include "common/TestKeys.h"
#include "common/TestServer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <random>
#include <unistd.h>

namespace {

constexpr int kRows = 230;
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
                              "\u00e2r"};

// Counts the records the grid's moves read.
class TCountingSearchTable : public TBrixDBSearchTable {
public:
    using TBrixDBSearchTable::TBrixDBSearchTable;
    int Reads = 0;

protected:
    TGetResult GetRecord(TRecordBuffer& Buffer, TGetMode GetMode) override {
        ++Reads;
        return TBrixDBSearchTable::GetRecord(Buffer, GetMode);
    }
};

// The grid with what a test reads of it.
class TProbeGrid : public TDBGrid {
public:
    using TCustomDBGrid::GetVertScrollInfo;
    using TDBGrid::TDBGrid;
};

class DBGridSearchTable : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        FSeed = TestSeed("BRX_GRID_SEED", "grid over search table");
        OpenTestMainConnection(FConn);
        FTable = QStringLiteral("GRID%1").arg(getpid());
        MakeTable();
    }
    void TearDown() override {
        SetMainConnection(nullptr);
        if (FConn.Connected()) DropTables();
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
                            "\"ro-RO-x-icu\", amount numeric, d timestamp)");
        FConn.ExecuteDirect(
            QStringLiteral("select setseed(%1)").arg(double(FSeed % 1000000) / 1000000.0 - 0.5));
        FConn.ExecuteDirect(
            "insert into " + T() +
            " select (i::bigint * 1000003 + 3000000000) * case when i % 4 = 0 then -1 else 1 "
            "end, w, w, case when r2 < 0.1 then null when r2 < 0.5 then round((r3 - "
            "0.5)::numeric * 2e14, (r3 * 5)::int) else (r3 * 20)::int::numeric / 4 end, "
            "case when r2 > 0.9 then null else timestamp '2000-01-01' + (r3 * 1e8)::int * "
            "interval '1 second' end from (select i, case when random() < 0.08 then null else (" +
            words + ")[1 + (random() * " + String::number(std::size(kWords) - 1) +
            ")::int] end w, random() r2, random() r3 from generate_series(1, " + String::number(kRows) +
            ") i) g");
        for (const String& col : {String("name"), String("name_ro")}) {
            FConn.ExecuteDirect("create index on " + T() + " (lower(" + col + ") nulls first, id)");
            FConn.ExecuteDirect("create table " + B(col) + " (id bigint, v varchar(60))");
            FillBookmarks(FConn, B(col), col, T(), "lower(" + col + ") nulls first", kDistance);
        }
        FConn.ExecuteDirect("create table " + B("ID") + " (id bigint, v bigint)");
        FillBookmarks(FConn, B("ID"), "id", T(), "id", kDistance);
    }
    // The configured table, open, in a focused grid that shows Rows data rows.
    struct TShown {
        TCountingSearchTable Table{nullptr};
        TDataSource Source{nullptr};
        TForm Form{nullptr, 0};
        TProbeGrid* Grid = nullptr;
    };
    void Show(TShown& G, int Rows) {
        Configure(G.Table);
        G.Table.Open();
        G.Source.SetDataSet(&G.Table);
        G.Form.SetBounds(0, 0, 500, 300);
        G.Grid = Place<TProbeGrid>(&G.Form, Bounds(0, 0, 480, Rows * 19 + 30));
        G.Grid->SetDataSource(&G.Source);
        G.Form.Show();
        G.Grid->SetFocus();
        QApplication::processEvents();
    }
    void Configure(TBrixDBSearchTable& S) {
        FCfg = std::make_unique<TBrixDBDataViewCfg>(nullptr);
        FCfg->SearchTableName = FTable;
        FCfg->SearchFields()->SetText("NAME\nNAME_RO\nID");
        FCfg->SearchBookmarks()->SetText("BOOKMARK_" + FTable + "_NAME\nBOOKMARK_" + FTable +
                                         "_NAME_RO\nBOOKMARK_" + FTable + "_ID");
        FCfg->Fields()->SetText("ID\nNAME\nNAME_RO\nAMOUNT\nD");
        FCfg->PrimaryKeyField = "ID";
        FCfg->DefaultBookmarkIdx = 0;
        S.SetSearchType(stTable);
        S.SetSQLConnection(&FConn);
        S.SetBookmarkDistance(kDistance);
        S.SetViewCfg(FCfg.get());
    }
    // The keys as the server orders them; Where narrows the rows as the filter does.
    std::vector<String> ServerOrder(const String& Column, const String& Where = String()) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText("select id::text as key_text from " + T() + Where + " order by lower(" + Column +
                         ") nulls first, id");
        q.Open();
        std::vector<String> ids;
        for (; !q.Eof(); q.Next())
            ids.push_back(q.Fields()->Fields(0)->AsString());
        return ids;
    }
    static String Id(TDataSet& S) {
        const auto* f = dynamic_cast<const TDecimalField*>(S.FieldByName("ID"));
        return f ? f->AsBCDText() : S.FieldByName("ID")->AsString();
    }
    // The keys the grid shows, row by row, as it paints them.
    static std::vector<String> Shown(TProbeGrid& G) {
        std::vector<String> shown;
        G.OnDrawColumnCell = [&](TObject*, const TRect&, int, TColumn* Column, TGridDrawState) {
            if (Column->FieldName().compare("ID", Qt::CaseInsensitive) == 0) {
                const auto* f = dynamic_cast<const TDecimalField*>(Column->Field());
                shown.push_back(f ? f->AsBCDText() : Column->Field()->AsString());
            }
        };
        TBitmap b(G.Width(), G.Height());
        G.PaintTo(b.Canvas(), 0, 0);
        G.OnDrawColumnCell = nullptr;
        return shown;
    }
    // Walks the grid with Down from the first record to the last; after each key the rows shown are the
    // server's from the first one in view.
    // Hidden: how many records a filter hides (each is read and passed over).
    void WalkDown(TProbeGrid& G, TCountingSearchTable& S, const std::vector<String>& Ids, int Hidden = 0) {
        S.First();
        QApplication::processEvents();
        const int rows = G.VisibleDataRowCount();
        ASSERT_LT(rows, static_cast<int>(Ids.size()));
        int walkReads = 0;
        for (std::size_t step = 0; step < Ids.size(); ++step) {
            const String id = Id(S);
            const auto at = std::find(Ids.begin(), Ids.end(), id);
            ASSERT_NE(at, Ids.end()) << id.toStdString();
            ASSERT_EQ(static_cast<std::size_t>(at - Ids.begin()), step) << "the dataset is on the wrong row";
            const int first = static_cast<int>(step) - G.DataLink()->ActiveRecord();
            const std::vector<String> shown = Shown(G);
            ASSERT_EQ(static_cast<int>(shown.size()),
                      std::min<int>(rows, static_cast<int>(Ids.size()) - first));
            for (std::size_t r = 0; r < shown.size(); ++r)
                ASSERT_EQ(shown[r], Ids[static_cast<std::size_t>(first) + r])
                    << "step " << step << " row " << r;
            if (step + 1 == Ids.size()) break;
            const int reads = S.Reads;
            SendKeyInput(VK_DOWN, {}, true);
            SendKeyInput(VK_DOWN, {}, false);
            // One record's read for the move (the page's rows come in with it when a page is crossed).
            if (Hidden == 0) {
                EXPECT_LE(S.Reads - reads, 2) << "step " << step;
            }
            walkReads += S.Reads - reads;
        }
        // Under a filter the hidden records are read and passed over, once each.
        EXPECT_LE(walkReads, 2 * (static_cast<int>(Ids.size()) + Hidden));
        EXPECT_EQ(S.Source()->CountCalls(), 0) << "nobody asked the server for a row count";
        EXPECT_LE(S.Source()->PageRowCount(), kDistance + 1) << "one page held, not the table";
        EXPECT_LE(G.DataLink()->RecordCount(), rows);
    }

    unsigned FSeed = 0;
    TBrixSQLConnection FConn{nullptr};
    String FTable;
    std::unique_ptr<TBrixDBDataViewCfg> FCfg;
};

TEST_F(DBGridSearchTable, TheGridShowsTheServersOrderRowByRowAcrossPagesUnderBothCollations) {
    TShown shown;
    Show(shown, 7);
    TCountingSearchTable& s = shown.Table;
    TProbeGrid* grid = shown.Grid;
    // A window that is no divisor of the page: its edge meets page boundaries at every offset.
    ASSERT_NE(kDistance % grid->VisibleDataRowCount(), 0) << grid->VisibleDataRowCount();
    for (const char* index : {"NAME", "NAME_RO"}) {
        SCOPED_TRACE(QStringLiteral("index %1, seed %2").arg(index).arg(FSeed).toStdString());
        s.SwitchToFieldIndex(index);
        WalkDown(*grid, s, ServerOrder(String(index).toLower()));
        // The scroll bar follows the page and row (no count asked): at the bottom on the last row, and a
        // thumb dropped anywhere goes to the row there.
        const std::vector<String> ids = ServerOrder(String(index).toLower());
        TGridScrollInfo info;
        grid->GetVertScrollInfo(info);
        EXPECT_EQ(info.Max, kRows - 1);
        EXPECT_EQ(info.Pos, kRows - 1);
        for (int at : {kRows / 2, kDistance, kDistance - 1, 1, kRows - 2}) {
            grid->Perform(WM_VSCROLL, SB_THUMBPOSITION, at);
            EXPECT_EQ(Id(s), ids[static_cast<std::size_t>(at)]) << "thumb at " << at;
            grid->GetVertScrollInfo(info);
            EXPECT_EQ(info.Pos, at);
        }
        EXPECT_EQ(s.Source()->CountCalls(), 0);
    }
}

// What the window system shows of the grid: each data row's key cell is filled with a colour of its key,
// and the screen is read back from the window's pixels. A row the grid forgets to paint again keeps its
// old record there, as it would for the user.
class TScreen {
public:
    explicit TScreen(TProbeGrid& G) : FGrid(G) {
        G.OnDrawColumnCell = [this](TObject*, const TRect& Rect, int, TColumn* Column, TGridDrawState) {
            if (Column->FieldName().compare("ID", Qt::CaseInsensitive) != 0) return;
            FGrid.Canvas()->Brush()->SetColor(ColourOf(Id(Column->Field())));
            FGrid.Canvas()->FillRect(Rect);
            FX = (Rect.Left + Rect.Right) / 2;
        };
        G.InvalidateGrid();
        Settle();
    }
    ~TScreen() { FGrid.OnDrawColumnCell = nullptr; }
    static String Id(const TField* F) {
        const auto* d = dynamic_cast<const TDecimalField*>(F);
        return d ? d->AsBCDText() : F->AsString();
    }
    static TColor ColourOf(const String& Id) {
        const std::size_t h = qHash(Id);
        return RGB(h & 0xFF, (h >> 8) & 0xFF, (h >> 16) & 0xFF);
    }
    // Lets the pending paints happen.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // The keys of the first Count data rows as the pixels show them, among Known ("?" for none of them).
    std::vector<std::string> Rows(int Count, const std::vector<String>& Known) {
        Settle();
        QWidget* window = TGuiAccess::Widget(&FGrid)->window();
        const QImage all = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
        const QPoint o = TGuiAccess::Widget(&FGrid)->mapTo(window, QPoint(0, 0));
        std::vector<std::string> rows;
        for (int r = 0; r < Count; ++r) {
            const TRect cell = FGrid.CellRect(1, r + FGrid.FixedRows());
            const QRgb p = all.pixel(o.x() + FX, o.y() + (cell.Top + cell.Bottom) / 2) & 0xFFFFFF;
            std::string id = "?";
            for (const String& k : Known) {
                const TColor c = ColourOf(k);
                if (p == static_cast<QRgb>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c))) {
                    id = k.toStdString();
                    break;
                }
            }
            rows.push_back(id);
        }
        return rows;
    }

private:
    TProbeGrid& FGrid;
    int FX = 0;
};

// After jumps (Ctrl+End, Ctrl+Home, a thumb at either end, a find far away) and the moves around them, the
// rows the grid's window holds and the rows on the screen are the server's, from the first one in view,
// with the current record's row the grid's current row.
TEST_F(DBGridSearchTable, AfterJumpsTheScreenShowsTheServersRowsAroundTheCurrentRecord) {
    TShown shown;
    Show(shown, 7);
    TCountingSearchTable& s = shown.Table;
    TProbeGrid* grid = shown.Grid;
    const int rows = grid->VisibleDataRowCount();
    for (const char* index : {"NAME", "NAME_RO"}) {
        SCOPED_TRACE(QStringLiteral("index %1, seed %2").arg(index).arg(FSeed).toStdString());
        s.SwitchToFieldIndex(index);
        const std::vector<String> ids = ServerOrder(String(index).toLower());
        const int n = static_cast<int>(ids.size());
        s.First();
        TScreen screen(*grid);
        // First: the row of the screen that shows the server's first record in view, -1 for any.
        auto check = [&](const char* What, int First, int At) {
            SCOPED_TRACE(What);
            TScreen::Settle();
            const auto at = std::find(ids.begin(), ids.end(), Id(s));
            ASSERT_NE(at, ids.end());
            const int pos = static_cast<int>(at - ids.begin());
            if (At >= 0) {
                EXPECT_EQ(pos, At);
            }
            TGridDataLink* link = grid->DataLink();
            const int active = link->ActiveRecord();
            const int first = pos - active;
            if (First >= 0) {
                EXPECT_EQ(first, First);
            }
            EXPECT_EQ(grid->Row() - grid->FixedRows(), active) << "the grid's current row";
            std::vector<std::string> expected;
            for (int r = first; r < std::min(n, first + rows); ++r)
                expected.push_back(ids[static_cast<std::size_t>(r)].toStdString());
            std::vector<std::string> window;
            for (int r = 0; r < link->RecordCount(); ++r) {
                link->SetActiveRecord(r);
                window.push_back(Id(s).toStdString());
            }
            link->SetActiveRecord(active);
            EXPECT_EQ(window, expected) << "the grid's window";
            EXPECT_EQ(screen.Rows(static_cast<int>(expected.size()), ids), expected) << "the screen";
        };
        for (int i = 0; i < 3; ++i)
            Press(VK_DOWN);
        check("three rows down", 0, 3);
        Press(VK_END, TShiftState{ssCtrl});
        check("Ctrl+End", n - rows, n - 1);
        Press(VK_UP);
        check("Up from the last", n - rows, n - 2);
        Press(VK_PRIOR);
        check("PgUp", -1, n - 2 - rows);
        Press(VK_END, TShiftState{ssCtrl});
        Press(VK_NEXT);
        check("PgDn at the end", n - rows, n - 1);
        Press(VK_HOME, TShiftState{ssCtrl});
        check("Ctrl+Home", 0, 0);
        Press(VK_DOWN);
        Press(VK_DOWN);
        ASSERT_TRUE(s.LocateByPK(ids[static_cast<std::size_t>(n / 2 + 5)]));
        check("found far away", -1, n / 2 + 5);
        ASSERT_TRUE(s.LocateByPK(ids[1]));
        check("found near the start", -1, 1);
        grid->Perform(WM_VSCROLL, SB_THUMBPOSITION, n - 1);
        check("thumb at the bottom", n - rows, n - 1);
        grid->Perform(WM_VSCROLL, SB_THUMBPOSITION, n / 3);
        check("thumb in the middle", -1, n / 3);
        grid->Perform(WM_VSCROLL, SB_THUMBPOSITION, 0);
        check("thumb at the top", 0, 0);
    }
}

// A filter hung on the search table (through the handler chain) narrows what the grid shows exactly as the
// server's WHERE does; a second hook narrows it further, and taking out the first leaves the second.
TEST_F(DBGridSearchTable, UnderAFilterTheGridShowsTheServersFilteredRows) {
    TShown shown;
    Show(shown, 5);
    TCountingSearchTable& s = shown.Table;
    TProbeGrid* grid = shown.Grid;
    s.SetFiltered(true);
    THandlerHook positive =
        HookFilterRecord(&s, [](const TFilterRecordEvent& Next, TDataSet* D, bool& Accept) {
            Next(D, Accept);
            if (Accept) Accept = !D->FieldByName("ID")->AsString().startsWith('-');
        });
    THandlerHook named = HookFilterRecord(&s, [](const TFilterRecordEvent& Next, TDataSet* D, bool& Accept) {
        Next(D, Accept);
        if (Accept) Accept = !D->FieldByName("NAME")->IsNull();
    });
    const std::vector<String> both = ServerOrder("name", " where id > 0 and name is not null");
    WalkDown(*grid, s, both, kRows - static_cast<int>(both.size()));
    // Under a filter no position can be told cheaply: first, between, last.
    TGridScrollInfo info;
    grid->GetVertScrollInfo(info);
    EXPECT_EQ(info.Max, 4);
    positive.Remove();
    const std::vector<String> withName = ServerOrder("name", " where name is not null");
    WalkDown(*grid, s, withName, kRows - static_cast<int>(withName.size()));
}

} // namespace
