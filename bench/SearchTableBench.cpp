// The paging search table over a large table (BRX_BENCH_ROWS rows, 1,000,000 by default; the table is
// generated once per run with generate_series, which takes a while), next to the queries it stands for:
// the first page against one keyset SELECT ... ORDER BY ... LIMIT, a jump to row 900,000 against OFFSET
// paging and the first page, and the memory of the open table against fetching every row. Each on two
// indexes (argument 0: a text column under the ICU Romanian collation, names with Romanian letters;
// argument 1: an integer column). Needs the server that scripts/pg-server starts (BRX_PGHOST ...).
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

// The search field of a benchmark's argument, and its index's order.
const char* Field(const benchmark::State& state) {
    return state.range(0) == 0 ? "NAME" : "CODE";
}
String Order(const benchmark::State& state) {
    return state.range(0) == 0 ? "lower(name) nulls first, id" : "code nulls first, id";
}
String Bookmarks(const char* Field) {
    return "brx.bookmark_" + Table().toLower() + "_" + String(Field).toLower();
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
    const String drop = "drop table if exists " + t + ", " + Bookmarks("NAME") + ", " + Bookmarks("CODE");
    conn->ExecuteDirect(drop);
    conn->ExecuteDirect(
        "create table " + t +
        " (id int primary key, name varchar(60) collate \"ro-RO-x-icu\", code int, amount numeric(15,2))");
    conn->ExecuteDirect(
        "insert into " + t +
        " select i, (array['Ana','Ștefan','Ţară','ălina','Îon','zoe','İlknur',"
        "'Straße'])[1 + i % 8] || ' ' || md5(i::text), (i::bigint * 7919) % 1000003, i * 0.25 "
        "from generate_series(1, " +
        String::number(Rows()) + ") i");
    conn->ExecuteDirect("create index on " + t + " (lower(name) nulls first, id)");
    conn->ExecuteDirect("create index on " + t + " (code nulls first, id)");
    for (const char* f : {"NAME", "CODE"}) {
        const String c = String(f).toLower();
        const String order = c == "name" ? "lower(name) nulls first, id" : "code nulls first, id";
        conn->ExecuteDirect("create table " + Bookmarks(f) + " as select id, " + c + " from (select id, " +
                            c + ", row_number() over (order by " + order + ") n from " + t +
                            ") r where n > 1 and (n - 1) % " + String::number(kDistance) + " = 0");
    }
    conn->ExecuteDirect("analyze " + t);
    std::atexit([] {
        conn->ExecuteDirect("drop table if exists brx." + Table().toLower() + ", " + Bookmarks("NAME") +
                            ", " + Bookmarks("CODE"));
        SetMainConnection(nullptr);
        delete conn;
    });
    return conn;
}

void Configure(TBrixDBSearchTable& T, TSQLConnection* C, const char* Field = "NAME") {
    T.SetSearchType(stTable);
    T.SetSQLConnection(C);
    T.SetSearchTableName(Table());
    T.SetBookmarkDistance(kDistance);
    T.SetFieldNames("ID;NAME;CODE;AMOUNT");
    T.SetBookmarkTableName("BOOKMARK_" + Table() + "_" + Field);
    T.SetIndexFieldName(Field);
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
        OpenQuery(c, "select id, name, code, amount from brx." + Table().toLower() + " order by " +
                         Order(state) + " limit " + String::number(kDistance));
}
BENCHMARK(BM_KeysetFirstPageQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
    Configure(t, c, Field(state));
    t.Open();
    for (auto _ : state) {
        state.PauseTiming();
        t.SetRecNo(kDistance * 10 + 1);
        state.ResumeTiming();
        t.First();
    }
}
BENCHMARK(BM_SearchTableFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// RecNo := 900,000 (a page load each time: the cursor is put elsewhere in between).
static void BM_SearchTableJumpTo900000(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    const int target = std::min(900000, Rows());
    TBrixDBSearchTable t(nullptr);
    Configure(t, c, Field(state));
    t.Open();
    for (auto _ : state) {
        state.PauseTiming();
        t.First();
        state.ResumeTiming();
        t.SetRecNo(target);
        if (t.RecNo() != target) state.SkipWithError("wrong record");
    }
}
BENCHMARK(BM_SearchTableJumpTo900000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// FindNearest on a value near the end: the server finds the row and counts the bookmark rows before it.
static void BM_SearchTableFindNearest(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    TBrixDBSearchTable t(nullptr);
    Configure(t, c, Field(state));
    t.Open();
    const Variant probe = state.range(0) == 0 ? Variant(String("zoe 9")) : Variant(std::int64_t(900000));
    for (auto _ : state) {
        state.PauseTiming();
        t.First();
        state.ResumeTiming();
        t.FindNearest({probe});
    }
}
BENCHMARK(BM_SearchTableFindNearest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The usual peer of a jump: OFFSET paging, which reads every row before the page.
static void BM_OffsetJumpTo900000(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    const int target = std::min(900000, Rows());
    for (auto _ : state)
        OpenQuery(c, "select id, name, code, amount from brx." + Table().toLower() + " order by " +
                         Order(state) + " limit " + String::number(kDistance) + " offset " +
                         String::number(target - 1));
}
BENCHMARK(BM_OffsetJumpTo900000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The naive peer: every row on the client. The counter is the memory it takes.
static void BM_FetchAll(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    long grown = 0;
    for (auto _ : state) {
        const long before = RssKb();
        TSQLQuery q(nullptr);
        q.SetSQLConnection(c);
        q.SQL()->SetText("select id, name, code, amount from brx." + Table().toLower() +
                         " order by lower(name) nulls first, id");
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
