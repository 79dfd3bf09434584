// The paging search table over a large table (BRX_BENCH_ROWS rows, 1,000,000 by default; the table is
// generated once per run with generate_series, which takes a while), next to the queries it stands for:
// the first page against one keyset SELECT ... ORDER BY ... LIMIT, a jump to row 900,000 against OFFSET
// paging and the first page, and the memory of the open table against fetching every row. Needs the
// server that scripts/pg-server starts (BRX_PGHOST ...).
#include "data/BrixDBSearchTable.h"
#include "bench/BenchServer.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int kDistance = 250;

int Rows() {
    const int n = std::atoi(BenchEnv("BRX_BENCH_ROWS"));
    return n > 0 ? n : 1000000;
}

String Table() {
    return QStringLiteral("SRCHBENCH%1").arg(getpid());
}

// Resident memory of the process, in kilobytes.
long RssKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One connection and one generated table for the whole run.
TBrixSQLConnection* Server(benchmark::State& state) {
    static TBrixSQLConnection* conn = nullptr;
    if (!*BenchEnv("BRX_PGHOST")) {
        state.SkipWithError("no PostgreSQL server: run under scripts/pg-server");
        return nullptr;
    }
    if (conn) return conn;
    conn = new TBrixSQLConnection(nullptr);
    SetBenchServerParams(*conn);
    conn->Params()->SetValues("EnableBCD", "true");
    conn->Open();
    conn->SetAdmin("BRX");
    SetMainConnection(conn);
    const String t = "brx." + Table().toLower();
    conn->ExecuteDirect("drop table if exists " + t + ", brx.bookmark_" + Table().toLower());
    conn->ExecuteDirect("create table " + t +
                        " (id int primary key, name varchar(40), amount numeric(15,2))");
    conn->ExecuteDirect("insert into " + t +
                        " select i, 'Name ' || md5(i::text), i * 0.25 from generate_series(1, " +
                        String::number(Rows()) + ") i");
    conn->ExecuteDirect("create index on " + t + " (lower(name) nulls first, id)");
    conn->ExecuteDirect("create table brx.bookmark_" + Table().toLower() +
                        " as select id, name from (select id, name, "
                        "row_number() over (order by lower(name) nulls first, id) n from " +
                        t + ") r where n > 1 and (n - 1) % " + String::number(kDistance) + " = 0");
    conn->ExecuteDirect("analyze " + t);
    std::atexit([] {
        conn->ExecuteDirect("drop table if exists brx." + Table().toLower() + ", brx.bookmark_" +
                            Table().toLower());
        SetMainConnection(nullptr);
        delete conn;
    });
    return conn;
}

void Configure(TBrixDBSearchTable& T, TSQLConnection* C) {
    T.SetSearchType(stTable);
    T.SetSQLConnection(C);
    T.SetSearchTableName(Table());
    T.SetBookmarkDistance(kDistance);
    T.SetFieldNames("ID;NAME;AMOUNT");
    T.SetIndexFieldName("NAME");
}

void OpenQuery(TSQLConnection* C, const String& SQL) {
    TSQLQuery q(nullptr);
    q.SetSQLConnection(C);
    q.SQL()->SetText(SQL);
    q.Open();
    benchmark::DoNotOptimize(q.RecordCount());
}

} // namespace

// The yardstick of the first page: one keyset query for as many rows as a page holds.
static void BM_KeysetFirstPageQuery(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    for (auto _ : state)
        OpenQuery(c, "select id, name, amount from brx." + Table().toLower() +
                         " order by lower(name) nulls first, id limit " + String::number(kDistance));
}
BENCHMARK(BM_KeysetFirstPageQuery)->Unit(benchmark::kMillisecond);

// Opening the search table: the catalogue check, the bookmark rows, the count procedure and the first page.
static void BM_SearchTableOpen(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    for (auto _ : state) {
        TBrixDBSearchTable t(nullptr);
        Configure(t, c);
        t.Open();
        benchmark::DoNotOptimize(t.FieldByName("ID")->AsInteger());
    }
}
BENCHMARK(BM_SearchTableOpen)->Unit(benchmark::kMillisecond);

// The first page again on an open table (First from another page).
static void BM_SearchTableFirstPage(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    TBrixDBSearchTable t(nullptr);
    Configure(t, c);
    t.Open();
    for (auto _ : state) {
        state.PauseTiming();
        t.SetRecNo(kDistance * 10 + 1);
        state.ResumeTiming();
        t.First();
    }
}
BENCHMARK(BM_SearchTableFirstPage)->Unit(benchmark::kMillisecond);

// RecNo := 900,000 (a page load each time: the cursor is put elsewhere in between).
static void BM_SearchTableJumpTo900000(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    const int target = std::min(900000, Rows());
    TBrixDBSearchTable t(nullptr);
    Configure(t, c);
    t.Open();
    for (auto _ : state) {
        state.PauseTiming();
        t.First();
        state.ResumeTiming();
        t.SetRecNo(target);
        if (t.RecNo() != target) state.SkipWithError("wrong record");
    }
}
BENCHMARK(BM_SearchTableJumpTo900000)->Unit(benchmark::kMillisecond);

// The usual peer of a jump: OFFSET paging, which reads every row before the page.
static void BM_OffsetJumpTo900000(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    const int target = std::min(900000, Rows());
    for (auto _ : state)
        OpenQuery(c, "select id, name, amount from brx." + Table().toLower() +
                         " order by lower(name) nulls first, id limit " + String::number(kDistance) +
                         " offset " + String::number(target - 1));
}
BENCHMARK(BM_OffsetJumpTo900000)->Unit(benchmark::kMillisecond);

// The naive peer: every row on the client. The counter is the memory it takes.
static void BM_FetchAll(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    long grown = 0;
    for (auto _ : state) {
        const long before = RssKb();
        TSQLQuery q(nullptr);
        q.SetSQLConnection(c);
        q.SQL()->SetText("select id, name, amount from brx." + Table().toLower() +
                         " order by lower(name), id");
        q.Open();
        grown = std::max(grown, RssKb() - before);
        benchmark::DoNotOptimize(q.RecordCount());
    }
    state.counters["rss_kb"] = static_cast<double>(grown);
}
BENCHMARK(BM_FetchAll)->Unit(benchmark::kMillisecond)->Iterations(2);

// The memory of the open search table after a walk over a few pages and a jump.
static void BM_SearchTableMemory(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    long grown = 0;
    int pageRows = 0, marks = 0;
    for (auto _ : state) {
        const long before = RssKb();
        TBrixDBSearchTable t(nullptr);
        Configure(t, c);
        t.Open();
        for (int i = 0; i < 3 * kDistance; ++i)
            t.Next();
        t.SetRecNo(std::min(900000, Rows()));
        grown = std::max(grown, RssKb() - before);
        pageRows = t.Source()->PageRowCount();
        marks = t.Source()->BookmarkCount();
    }
    state.counters["rss_kb"] = static_cast<double>(grown);
    state.counters["page_rows"] = pageRows;
    state.counters["bookmark_rows"] = marks;
}
BENCHMARK(BM_SearchTableMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
