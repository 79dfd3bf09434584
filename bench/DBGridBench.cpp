// The layer's data grid over 1,000,000 client-dataset rows (BRX_BENCH_ROWS changes the count), side by side
// with a toolkit table view over a table model of the same rows: the first paint, a page step with its
// paint, 1,000 Down presses each painted, and a thumb dropped at row 900,000 with its paint. Each run paints
// the window as the screen shows it (the pending paints are let run). With a server (scripts/pg-server), the
// memory a grid over a 1,000,000-row paging view holds: its window's rows and the table's one page.
#include "bench/BenchServer.h"
#include "bench/GuiBenchMain.h"
#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "platform/db/DBClient.h"
#include "platform/gui/DBGrids.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SyntheticInput.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Any value that atoi reads as zero or less, including text it cannot parse, falls back to
// 1,000,000 rows. For example, "abc" gives 0 and "-5" gives -5, and both become 1,000,000.
int Rows() {
    const int n = std::atoi(BenchEnv("BRX_BENCH_ROWS"));
    return n > 0 ? n : 1000000;
}

// The rows both sides show: a key, a name and an amount.
struct TRowsData {
    // The three vectors run in parallel: index i in each of them holds row i.
    std::vector<int> Id;
    std::vector<QString> Name;
    std::vector<double> Amount;
};

// Built once on the first call. The table model reads these vectors directly, and the client
// dataset is filled from them, so both sides show identical rows.
const TRowsData& Data() {
    static const TRowsData data = [] {
        TRowsData d;
        const int n = Rows();
        // Reserving the full count up front stops the vectors from reallocating during a million
        // push_backs.
        d.Id.reserve(static_cast<std::size_t>(n));
        d.Name.reserve(static_cast<std::size_t>(n));
        d.Amount.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            d.Id.push_back(i + 1);
            // The product is taken in 64 bits because i * 7919 overflows int once i passes about
            // 271,000 (999,999 * 7919 is about 7.9e9). For example, i = 1 gives "Articol 7919".
            d.Name.push_back(QStringLiteral("Articol %1").arg(static_cast<std::int64_t>(i) * 7919 % 100003));
            // Amounts repeat every 10,007 rows, from 0 up to 10006 * 0.25 = 2501.5. For example, i
            // = 10008 gives 1 * 0.25 = 0.25.
            d.Amount.push_back((i % 10007) * 0.25);
        }
        return d;
    }();
    return data;
}

// The client dataset, filled once.
TClientDataSet* ClientData() {
    // Filled once on the first call and kept for the rest of the process. The dataset is created
    // with no owner.
    static TClientDataSet* ds = [] {
        auto* d = new TClientDataSet(nullptr);
        d->FieldDefs()->Add("ID", ftInteger);
        d->FieldDefs()->Add("NAME", ftString, 30);
        d->FieldDefs()->Add("AMOUNT", ftFloat);
        // The field definitions must be added before CreateDataSet, and FieldByName only works
        // after it.
        d->CreateDataSet();
        // The three fields are looked up once, outside the fill loop.
        TField* id = d->FieldByName("ID");
        TField* name = d->FieldByName("NAME");
        TField* amount = d->FieldByName("AMOUNT");
        const TRowsData& data = Data();
        for (std::size_t i = 0; i < data.Id.size(); ++i) {
            d->Append();
            id->SetAsInteger(data.Id[i]);
            name->SetAsString(data.Name[i]);
            amount->SetAsFloat(data.Amount[i]);
            d->Post();
        }
        // Leaves the cursor on record 1 for the first grid that is built.
        d->First();
        return d;
    }();
    return ds;
}

// The model stores nothing of its own: every call reads Data(), so its row count always equals the
// dataset's.
class TRowsModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = QModelIndex()) const override {
        return static_cast<int>(Data().Id.size());
    }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 3; }
    // Answers only DisplayRole. Column 2, and any other column number, falls through to Amount.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return QVariant();
        const auto r = static_cast<std::size_t>(index.row());
        switch (index.column()) {
        case 0:
            return Data().Id[r];
        case 1:
            return Data().Name[r];
        default:
            return Data().Amount[r];
        }
    }
    // Returns an empty header for the vertical side, and for any role other than display.
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole || o != Qt::Horizontal) return QVariant();
        static const char* const names[] = {"ID", "NAME", "AMOUNT"};
        return QString::fromLatin1(names[section]);
    }
};

// Both screens use this size, so each shows the same area of rows.
constexpr int kWidth = 640, kHeight = 480;

// A form with the grid over the client dataset, shown and painted.
struct TGridScreen {
    TForm Form{nullptr, 0};
    TDataSource Source{nullptr};
    TDBGrid* Grid;
    TGridScreen() {
        // The cursor is shared with every other benchmark, so it is rewound here and each screen
        // starts on record 1.
        ClientData()->First();
        Form.SetBounds(0, 0, kWidth, kHeight);
        Grid = new TDBGrid(&Form);
        Grid->SetParent(&Form);
        Grid->SetAlign(alClient);
        Source.SetDataSet(ClientData());
        Grid->SetDataSource(&Source);
        Form.Show();
        Grid->SetFocus();
        // Lets the pending paints run, so building a screen includes its first paint.
        QApplication::processEvents();
    }
};

struct TViewScreen {
    QWidget Window;
    TRowsModel Model;
    QTableView* View;
    TViewScreen() {
        Window.resize(kWidth, kHeight);
        View = new QTableView(&Window);
        View->setGeometry(0, 0, kWidth, kHeight);
        // A fixed row height of 18 pixels keeps the scroll distance per row uniform.
        View->verticalHeader()->setDefaultSectionSize(18);
        View->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        View->setModel(&Model);
        // Down and PageDown start from the top row.
        View->setCurrentIndex(Model.index(0, 0));
        Window.show();
        View->setFocus();
        QApplication::processEvents();
    }
};

// Press and release, then let the queued events and paints run inside the timed region.
void Key(Word VK) {
    SendKeyInput(VK, {}, true);
    SendKeyInput(VK, {}, false);
    QApplication::processEvents();
}

// sendEvent delivers each key to the view synchronously; processEvents then runs the paint.
void QtKey(QWidget* W, int K) {
    QKeyEvent press(QEvent::KeyPress, K, Qt::NoModifier);
    QApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, K, Qt::NoModifier);
    QApplication::sendEvent(W, &release);
    QApplication::processEvents();
}

// --- first paint -------------------------------------------------------------------------------------

void BM_DBGridFirstPaint(benchmark::State& state) {
    // Makes sure the rows exist before the first timed iteration.
    ClientData();
    for (auto _ : state) {
        TGridScreen s;
        benchmark::DoNotOptimize(s.Grid->RowCount());
    }
}

void BM_QtTableViewFirstPaint(benchmark::State& state) {
    Data();
    for (auto _ : state) {
        TViewScreen s;
        benchmark::DoNotOptimize(s.View->model());
    }
}

// --- a page step ------------------------------------------------------------------------------------------

void BM_DBGridPageDownPaint(benchmark::State& state) {
    TGridScreen s;
    int steps = 0;
    for (auto _ : state) {
        // Every 1,000th step rewinds to record 1 with the clock paused, so the page steps never
        // reach the end of the data, where they would stop moving.
        if (++steps % 1000 == 0) {
            state.PauseTiming();
            ClientData()->First();
            QApplication::processEvents();
            state.ResumeTiming();
        }
        Key(VK_NEXT);
    }
}

void BM_QtTableViewPageDownPaint(benchmark::State& state) {
    TViewScreen s;
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 1000 == 0) {
            state.PauseTiming();
            // Rewinds the current row to 0, for the same reason as the grid.
            s.View->setCurrentIndex(s.Model.index(0, 0));
            QApplication::processEvents();
            state.ResumeTiming();
        }
        QtKey(s.View, Qt::Key_PageDown);
    }
}

// --- 1,000 Down presses
// -------------------------------------------------------------------------------------

void BM_DBGrid1000Down(benchmark::State& state) {
    TGridScreen s;
    for (auto _ : state) {
        // The rewind and its repaint stay outside the measured time.
        state.PauseTiming();
        ClientData()->First();
        QApplication::processEvents();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            Key(VK_DOWN);
    }
    // The cursor starts on ID 1 and 1,000 Down presses land on ID 1001, because ID is the row
    // index plus one. This assumes at least 1,001 rows.
    if (ClientData()->FieldByName("ID")->AsInteger() != 1001) state.SkipWithError("keys lost");
}

void BM_QtTableView1000Down(benchmark::State& state) {
    TViewScreen s;
    for (auto _ : state) {
        state.PauseTiming();
        s.View->setCurrentIndex(s.Model.index(0, 0));
        QApplication::processEvents();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            QtKey(s.View, Qt::Key_Down);
    }
    // The row is zero-based, so after 1,000 Down presses from row 0 the current row is 1000.
    if (s.View->currentIndex().row() != 1000) state.SkipWithError("keys lost");
}

// --- a thumb dropped at row 900,000
// ---------------------------------------------------------------------------

void BM_DBGridThumbTo900000(benchmark::State& state) {
    TGridScreen s;
    // The target is zero-based: 899,999 by default, or 999 when BRX_BENCH_ROWS is 1000.
    const int target = std::min(900000, Rows()) - 1;
    for (auto _ : state) {
        state.PauseTiming();
        ClientData()->First();
        QApplication::processEvents();
        state.ResumeTiming();
        // The thumb position is zero-based, but RecNo is one-based, hence the check for target + 1
        // below.
        s.Grid->Perform(WM_VSCROLL, SB_THUMBPOSITION, target);
        QApplication::processEvents();
    }
    if (ClientData()->RecNo() != target + 1) state.SkipWithError("not there");
}

void BM_QtTableViewThumbTo900000(benchmark::State& state) {
    TViewScreen s;
    const int target = std::min(900000, Rows()) - 1;
    for (auto _ : state) {
        state.PauseTiming();
        s.View->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        state.ResumeTiming();
        // The value is in rows because every row has the same fixed height.
        s.View->verticalScrollBar()->setValue(target);
        QApplication::processEvents();
    }
    // The scroll bar's maximum can be smaller than the target, and setValue clamps to it, so the
    // expected value is the smaller of the two.
    if (s.View->verticalScrollBar()->value() != std::min(target, s.View->verticalScrollBar()->maximum()))
        state.SkipWithError("not there");
}

// --- memory of a grid over a paging view
// ---------------------------------------------------------------------

long RssKb() {
    // The second field of statm is the resident page count; multiplying by the page size in KB
    // gives kilobytes, for example 4096 / 1024 = 4 KB per page. If the file cannot be read, both
    // counts stay 0.
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_DBGridOverPagingViewMemory(benchmark::State& state) {
    if (!HaveBenchServer(state)) return;
    // The bookmark table below keeps one row out of every 250 in name order, and
    // SetBookmarkDistance gets the same spacing.
    constexpr int kDistance = 250;
    const int n = Rows();
    TBrixSQLConnection conn(nullptr);
    SetBenchServerParams(conn);
    conn.Params()->SetValues("EnableBCD", "true");
    conn.Open();
    conn.SetAdmin("BRX");
    SetMainConnection(&conn);
    // The process id makes the table name unique, so runs happening at the same time do not
    // collide.
    const String table = QStringLiteral("gridbench%1").arg(getpid());
    const String t = "brx." + table, b = "brx.bookmark_" + table + "_name";
    // Drops any tables a previous run left behind before creating them again.
    conn.ExecuteDirect("drop table if exists " + t + ", " + b);
    conn.ExecuteDirect("create table " + t + " (id int primary key, name varchar(40), amount numeric(15,2))");
    // Uses the same name and amount formulas as Data(), so these rows match the client dataset.
    conn.ExecuteDirect("insert into " + t +
                       " select i, 'Articol ' || (i::bigint * 7919 % 100003), (i % 10007) * 0.25 " +
                       "from generate_series(1, " + String::number(n) + ") i");
    // The index follows the same order the bookmarks are numbered in: lower(name) nulls first,
    // then id.
    conn.ExecuteDirect("create index on " + t + " (lower(name) nulls first, id)");
    // Keeps the rows at positions k = 251, 501 and so on, where (k - 1) is a multiple of 250.
    // Position 1 is left out. With 1,000,000 rows the last kept position is 999,751, so 3,999
    // bookmarks are stored.
    conn.ExecuteDirect("create table " + b +
                       " as select id, name from (select id, name, row_number() over (order "
                       "by lower(name) nulls first, id) k from " +
                       t + ") r where k > 1 and (k - 1) % " + String::number(kDistance) + " = 0");
    // Gives the planner fresh statistics on the newly filled table.
    conn.ExecuteDirect("analyze " + t);
    TBrixDBDataViewCfg cfg(nullptr);
    cfg.SearchTableName = table.toUpper();
    cfg.SearchFields()->SetText("NAME");
    cfg.SearchBookmarks()->SetText("BOOKMARK_" + table.toUpper() + "_NAME");
    cfg.Fields()->SetText("ID\nNAME\nAMOUNT");
    cfg.PrimaryKeyField = "ID";
    cfg.DefaultBookmarkIdx = 0;
    long grown = 0;
    int window = 0, pageRows = 0;
    for (auto _ : state) {
        // Measured again in each iteration, so the growth covers only what this iteration builds.
        const long before = RssKb();
        TBrixDBSearchTable s(nullptr);
        s.SetSearchType(stTable);
        s.SetSQLConnection(&conn);
        s.SetBookmarkDistance(kDistance);
        s.SetViewCfg(&cfg);
        s.Open();
        TForm form(nullptr, 0);
        form.SetBounds(0, 0, kWidth, kHeight);
        TDataSource source(nullptr);
        source.SetDataSet(&s);
        auto* grid = new TDBGrid(&form);
        grid->SetParent(&form);
        grid->SetAlign(alClient);
        grid->SetDataSource(&source);
        form.Show();
        grid->SetFocus();
        QApplication::processEvents();
        // 750 presses carry the cursor across three bookmark spacings of 250 rows each.
        for (int i = 0; i < 3 * kDistance; ++i)
            Key(VK_DOWN);
        grid->Perform(WM_VSCROLL, SB_THUMBPOSITION, std::min(900000, n) - 1);
        QApplication::processEvents();
        grown = RssKb() - before;
        window = grid->DataLink()->RecordCount();
        pageRows = s.Source()->PageRowCount();
        // The grid has to reach the thumb position without asking the server for a row count.
        if (s.Source()->CountCalls() != 0) state.SkipWithError("the server was asked for a row count");
        // Locals are destroyed in reverse order, so source goes before form and the grid that form
        // owns. Detaching first stops the grid from holding a source that has already been
        // destroyed.
        grid->SetDataSource(nullptr);
    }
    conn.ExecuteDirect("drop table if exists " + t + ", " + b);
    SetMainConnection(nullptr);
    // The counters come from the last iteration; the benchmark is registered to run exactly one.
    state.counters["rss_growth_kb"] = static_cast<double>(grown);
    state.counters["window_rows"] = window;
    state.counters["page_rows"] = pageRows;
    state.counters["table_rows"] = n;
}

} // namespace

BENCHMARK(BM_DBGridFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtTableViewFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DBGridPageDownPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtTableViewPageDownPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DBGrid1000Down)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtTableView1000Down)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DBGridThumbTo900000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtTableViewThumbTo900000)->Unit(benchmark::kMillisecond);
// One iteration, because each run builds and drops a table of a million server rows.
BENCHMARK(BM_DBGridOverPagingViewMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    // The rows are made before the clock runs.
    return RunGuiBenchmarks(argc, argv, [] { ClientData(); });
}
