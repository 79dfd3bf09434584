// Type-ahead in the search grid, from the key to the painted row, over 1,000,000 rows (BRX_BENCH_ROWS):
// on a client dataset (the target is 5 ms a key), and on a paging search table on the server next to its
// yardstick, one keyset query for the typed prefix through libpq (as many rows as a page holds). Each key
// is the second letter of a prefix; the first is typed, and the search cleared, outside the timing. The
// paging benchmarks need the server that scripts/pg-server starts (BRX_PGHOST ...).
#include "platform/gui/ControlWidgets.h"

#include <QApplication>
#include <QKeyEvent>

#include "data/BrixDBSearchTable.h"
#include "GuiBenchMain.h"
#include "bench/BenchServer.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBSearchGrid.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataSource.h"
#include "platform/gui/Graphics.h"

#include <cstdlib>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

// Used three ways, which must agree: the bookmark distance the paging table is given, the spacing
// of rows in the server's bookmark table, and the row limit of the keyset query.
constexpr int kDistance = 250;

int Rows() {
    // atoi gives 0 for text that is not a number, so unset, unparsable, zero or negative settings
    // all fall back to 1,000,000 rows.
    const int n = std::atoi(BenchEnv("BRX_BENCH_ROWS"));
    return n > 0 ? n : 1000000;
}

const char* const kFirst[] = {"Ana",   "Bogdan", "Cristina", "Dan",    "Elena",  "Florin", "Gabriela", "Ion",
                              "Maria", "Mihai",  "Radu",     "Șerban", "Ștefan", "Țara",   "Vlad",     "Zoe"};

// The prefixes typed: a name's first two letters, in a fixed random order.
std::vector<String> Prefixes() {
    std::vector<String> p;
    std::mt19937 r(7);
    for (int i = 0; i < 512; ++i) {
        // Seed 7 gives the same 512 prefixes on every run, so every benchmark types the same keys
        // in the same order.
        const String w = String::fromUtf8(kFirst[r() % std::size(kFirst)]);
        // The second letter is shifted by -1, 0 or +1 from the name's own second letter. From
        // "Ana", r() % 3 of 0, 1 or 2 gives "Am", "An" or "Ao", so some prefixes match no name.
        p.push_back(w.left(1) + QChar(w[1].unicode() + static_cast<char16_t>(r() % 3) - 1));
    }
    return p;
}

// One character typed into the grid's window.
void Type(TWinControl* Target, QChar C) {
    // The inner widget is preferred when the control has one. sendEvent delivers the key before
    // returning, so the grid has handled it when Type ends. The key code is 0 and only the event
    // text carries the character.
    QWidget* w = TGuiAccess::Inner(Target) ? TGuiAccess::Inner(Target) : TGuiAccess::Widget(Target);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
    QApplication::sendEvent(w, &press);
}

// Form, grid and source are built once per benchmark. Run then times the keys typed into the
// focused grid.
struct TSearchScreen {
    std::unique_ptr<TForm> Form;
    std::unique_ptr<TDataSource> Source;
    TBrixDBSearchGrid* Grid = nullptr;

    explicit TSearchScreen(TDataSet* Data, const char* First) {
        Form.reset(new TForm(nullptr, 0));
        Form->SetBounds(0, 0, 700, 500);
        Grid = new TBrixDBSearchGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 680, 480);
        // The searched field is the first column. ID and CODE are added beside it, each 200 wide.
        for (const char* name : {First, "ID", "CODE"}) {
            auto* c = static_cast<TBrixDBColumn*>(Grid->Columns()->Add());
            c->SetFieldName(name);
            c->SetWidth(200);
        }
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Data);
        Grid->SetDataSource(Source.get());
        Form->Show();
        // The grid needs focus so that the typed keys reach it. processEvents lets the show and
        // focus settle before any timing.
        Grid->SetFocus();
        QApplication::processEvents();
    }
    ~TSearchScreen() {
        // The grid was created with the form as owner. It is detached from the source first, and
        // the form goes before the Source member is destroyed after this body.
        Grid->SetDataSource(nullptr);
        Form.reset();
    }

    // The search cleared and the prefix's first letter typed (untimed), then its second letter typed and
    // the grid painted (timed).
    void Run(benchmark::State& state, TDataSet* Data) {
        const std::vector<String> prefixes = Prefixes();
        std::size_t i = 0;
        for (auto _ : state) {
            state.PauseTiming();
            // The index wraps with modulo, so runs longer than 512 iterations cycle through the
            // prefixes again.
            const String& p = prefixes[i++ % prefixes.size()];
            Grid->SetSearch(String());
            Type(Grid, p[0]);
            // Painting the first letter's result untimed keeps its cost out of the timing. Only
            // the second letter's search and paint are measured.
            Grid->Repaint();
            state.ResumeTiming();
            Type(Grid, p[1]);
            Grid->Repaint();
            // Reading the record number keeps the grid's positioning from being optimised away.
            benchmark::DoNotOptimize(Data->RecNo());
        }
    }
};

// --- client dataset ------------------------------------------------------------------------------------

TClientDataSet* ClientData() {
    // The dataset is built on the first call and kept for the whole process, so both grid
    // benchmark runs reuse it. It is never freed.
    static TClientDataSet* data = nullptr;
    if (data) return data;
    data = new TClientDataSet(nullptr);
    data->FieldDefs()->Add("NAME", ftString, 60);
    data->FieldDefs()->Add("ID", ftLargeint);
    data->FieldDefs()->Add("CODE", ftInteger);
    data->CreateDataSet();
    std::mt19937 r(11);
    TField* name = data->Fields()->Fields(0);
    TField* id = data->Fields()->Fields(1);
    TField* code = data->Fields()->Fields(2);
    for (int i = 0; i < Rows(); ++i) {
        data->Append();
        name->SetAsString(String::fromUtf8(kFirst[r() % std::size(kFirst)]) + " " +
                          String::number(r() % 1000000));
        // The id is 2^32 plus the row number, so every id needs 64 bits. Row 0 gets 4294967296.
        id->SetAsString(String::number((std::int64_t(1) << 32) + i));
        code->SetAsInteger(static_cast<int>(r() % 1000003));
        data->Post();
    }
    // Moving back to the first record leaves the grid starting at the top rather than at the last
    // appended row.
    data->First();
    return data;
}

// --- paging search table ---------------------------------------------------------------------------------

String Table() {
    // The process id keeps concurrent runs on one server apart. Pid 4242 gives SGRIDBENCH4242.
    return QStringLiteral("SGRIDBENCH%1").arg(getpid());
}
String Bookmarks() {
    // This is the same table name PagingTable passes as its bookmark table, here in lower case
    // with the brx schema.
    return "brx.bookmark_" + Table().toLower() + "_name";
}

TBrixSQLConnection* Server(benchmark::State& state) {
    static TBrixSQLConnection* conn = nullptr;
    // The server check runs on every call, before the cached connection is used. Without a server
    // the callers return at once.
    if (!HaveBenchServer(state)) return nullptr;
    if (conn) return conn;
    conn = new TBrixSQLConnection(nullptr);
    SetBenchServerParams(*conn);
    conn->Params()->SetValues("EnableBCD", "true");
    conn->Open();
    conn->SetAdmin("BRX");
    SetMainConnection(conn);
    const String t = "brx." + Table().toLower();
    // Dropping first clears tables left by an earlier process that had the same pid.
    conn->ExecuteDirect("drop table if exists " + t + ", " + Bookmarks());
    conn->ExecuteDirect("create table " + t +
                        " (id bigint primary key, name varchar(60) collate \"ro-RO-x-icu\", code int)");
    String names = "array[";
    for (std::size_t i = 0; i < std::size(kFirst); ++i)
        names += (i ? "," : "") + QStringLiteral("'%1'").arg(String::fromUtf8(kFirst[i]));
    names += "]";
    // SQL arrays start at 1, so row i gets name number 1 + i % 16 (row 1 gets "Bogdan"), followed
    // by a space and md5 of i. Ids start at 4294967297.
    conn->ExecuteDirect("insert into " + t + " select i::bigint + 4294967296, (" + names + ")[1 + i % " +
                        String::number(std::size(kFirst)) +
                        "] || ' ' || md5(i::text), (i::bigint * 7919) % 1000003 from generate_series(1, " +
                        String::number(Rows()) + ") i");
    // The index matches the ordering used both to number the bookmarks and by the keyset query.
    // Both can then read it in order.
    conn->ExecuteDirect("create index on " + t + " (lower(name) nulls first, id)");
    conn->ExecuteDirect("create table " + Bookmarks() +
                        " (id bigint not null, name varchar(60) collate "
                        "\"ro-RO-x-icu\")");
    // This keeps row n of that ordering for n = 251, 501, … (n > 1 and n - 1 divisible by 250).
    // Over 1,000,000 rows that gives 3,999 bookmarks.
    conn->ExecuteDirect("insert into " + Bookmarks() +
                        " select id, name from (select id, name, row_number() over (order by lower(name) "
                        "nulls first, id) n from " +
                        t + ") r where n > 1 and (n - 1) % " + String::number(kDistance) + " = 0");
    // Statistics are gathered so the planner sees the freshly loaded sizes.
    conn->ExecuteDirect("analyze " + t);
    conn->ExecuteDirect("analyze " + Bookmarks());
    // The lambda captures nothing. It reaches the static conn, so at exit it drops both tables and
    // then frees the connection.
    std::atexit([] {
        conn->ExecuteDirect("drop table if exists brx." + Table().toLower() + ", " + Bookmarks());
        SetMainConnection(nullptr);
        delete conn;
    });
    return conn;
}

std::unique_ptr<TBrixDBSearchTable> PagingTable(TSQLConnection* C) {
    auto t = std::make_unique<TBrixDBSearchTable>(nullptr);
    t->SetSearchType(stTable);
    t->SetSQLConnection(C);
    t->SetSearchTableName(Table());
    // The distance must equal kDistance, the spacing the bookmark table was built with.
    t->SetBookmarkDistance(kDistance);
    t->SetFieldNames("ID;NAME;CODE");
    t->SetBookmarkTableName("BOOKMARK_" + Table() + "_NAME");
    t->SetIndexFieldName("NAME");
    return t;
}

} // namespace

static void BM_TypeAheadClientDataSet(benchmark::State& state) {
    TClientDataSet* data = ClientData();
    TSearchScreen screen(data, "NAME");
    screen.Run(state, data);
}
BENCHMARK(BM_TypeAheadClientDataSet)->Unit(benchmark::kMillisecond);

static void BM_TypeAheadPagingView(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    // Without a server the benchmark returns without iterating.
    if (!c) return;
    auto table = PagingTable(c);
    table->Open();
    TSearchScreen screen(table.get(), "NAME");
    screen.Run(state, table.get());
}
BENCHMARK(BM_TypeAheadPagingView)->Unit(benchmark::kMillisecond);

// The yardstick: one keyset query for the prefix, a page of rows from the first at or after it, through
// libpq with the prefix bound.
static void BM_KeysetQueryForPrefix(benchmark::State& state) {
    if (!Server(state)) return;
    // This is a separate libpq connection, so the yardstick bypasses the connection the grid uses.
    PGconn* raw = ConnectBenchServerRaw();
    if (PQstatus(raw) != CONNECTION_OK) {
        state.SkipWithError("no libpq connection");
        PQfinish(raw);
        return;
    }
    // It selects kDistance rows, in index order, starting from the first whose lower-cased name is
    // at or after the lower-cased prefix.
    const std::string sql = ("select id, name, code from brx." + Table().toLower() +
                             " where lower(name) >= lower($1::text collate \"ro-RO-x-icu\") order by "
                             "lower(name) nulls first, id limit " +
                             String::number(kDistance))
                                .toStdString();
    // The statement is prepared once. Only execution is timed, and the prepare result is freed at
    // once.
    PGresult* prep = PQprepare(raw, "prefix", sql.c_str(), 1, nullptr);
    PQclear(prep);
    const std::vector<String> prefixes = Prefixes();
    std::size_t i = 0;
    for (auto _ : state) {
        // The prefix as the grid searches it: first letter upper-cased.
        const std::string p = prefixes[i++ % prefixes.size()].toStdString();
        const char* values[] = {p.c_str()};
        PGresult* res = PQexecPrepared(raw, "prefix", 1, values, nullptr, nullptr, 0);
        // A failed query marks the benchmark as errored with the server's message.
        if (PQresultStatus(res) != PGRES_TUPLES_OK) state.SkipWithError(PQerrorMessage(raw));
        benchmark::DoNotOptimize(PQntuples(res));
        PQclear(res);
    }
    PQfinish(raw);
}
BENCHMARK(BM_KeysetQueryForPrefix)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv, [] { InitImageSource(); });
}
