// The paging search table over a large table (BRX_BENCH_ROWS rows, 1,000,000 by default; the table is
// generated once per run with generate_series, which takes a while), next to the queries it stands for:
// the first page against one keyset SELECT ... ORDER BY ... LIMIT, a jump to row 900,000 against OFFSET
// paging and the first page, the rebuild of the bookmark table by the project's procedure against an
// ordered read of the table, and the memory of the open table against fetching every row, each measured in
// a fresh process of its own. Needs the server that scripts/pg-server starts (BRX_PGHOST ...).
#include "data/BrixDBSearchTable.h"
#include "bench/BenchServer.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kDistance = 250;

int Rows() {
    const int n = std::atoi(BenchEnv("BRX_BENCH_ROWS"));
    return n > 0 ? n : 1000000;
}

// The memory probes run in processes of their own, over the table their parent made.
String Table() {
    if (const char* t = std::getenv("BRX_BENCH_TABLE"); t && *t) return String::fromLatin1(t);
    return QStringLiteral("SRCHBENCH%1").arg(getpid());
}

// The project's bookmark procedure (server/postgresql/40_bookmarks.sql), made for the benchmark's table:
// the sample object's names replaced by the table's.
String BookmarkProcedure() {
    std::ifstream in(BRX_SOURCE_DIR "/server/postgresql/40_bookmarks.sql");
    std::stringstream text;
    text << in.rdbuf();
    String sql = String::fromStdString(text.str());
    const qsizetype from = sql.indexOf("CREATE OR REPLACE PROCEDURE");
    if (from < 0) throw ESQLError("No bookmark procedure in 40_bookmarks.sql");
    sql = sql.mid(from);
    const String t = Table().toLower();
    sql.replace("bookmark_articol", "bookmark_" + t);
    sql.replace("pkg_articol$", "pkg_" + t + "$");
    sql.replace("brx.articol", "brx." + t);
    sql.replace("denumire", "name");
    return sql;
}

String BookmarkCall() {
    return "call brx.\"pkg_" + Table().toLower() + "$sp_bookmarks\"(" + String::number(kDistance) + ")";
}

// Connected as the benchmarks are.
TBrixSQLConnection* Connect() {
    auto* conn = new TBrixSQLConnection(nullptr);
    SetBenchServerParams(*conn);
    conn->Params()->SetValues("EnableBCD", "true");
    conn->Open();
    conn->SetAdmin("BRX");
    SetMainConnection(conn);
    return conn;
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
    conn = Connect();
    const String t = "brx." + Table().toLower();
    conn->ExecuteDirect("drop table if exists " + t + ", brx.bookmark_" + Table().toLower());
    conn->ExecuteDirect("create table " + t +
                        " (id int primary key, name varchar(40), amount numeric(15,2))");
    conn->ExecuteDirect("insert into " + t +
                        " select i, 'Name ' || md5(i::text), i * 0.25 from generate_series(1, " +
                        String::number(Rows()) + ") i");
    conn->ExecuteDirect("create index on " + t + " (lower(name) nulls first, id)");
    conn->ExecuteDirect("create table brx.bookmark_" + Table().toLower() +
                        " (id int not null, name varchar(40) not null)");
    conn->ExecuteDirect(BookmarkProcedure());
    conn->ExecuteDirect(BookmarkCall());
    conn->ExecuteDirect("analyze " + t);
    std::atexit([] {
        conn->ExecuteDirect("drop table if exists brx." + Table().toLower() + ", brx.bookmark_" +
                            Table().toLower());
        conn->ExecuteDirect("drop procedure if exists brx.\"pkg_" + Table().toLower() + "$sp_bookmarks\"");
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

// The bookmark table rebuilt by the project's procedure, next to an ordered read of the table on the
// server: the procedure's own read (the rows numbered in the index's order, every distance-th kept),
// counted instead of written.
static void BM_BookmarkRebuild(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    for (auto _ : state)
        c->ExecuteDirect(BookmarkCall());
}
BENCHMARK(BM_BookmarkRebuild)->Unit(benchmark::kMillisecond);

static void BM_OrderedReadOfTable(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    for (auto _ : state)
        OpenQuery(c, "select count(*) from (select id, name, row_number() over (order by lower(name) nulls "
                     "first, id) n from brx." +
                         Table().toLower() + ") r where n > 1 and (n - 1) % " + String::number(kDistance) +
                         " = 0");
}
BENCHMARK(BM_OrderedReadOfTable)->Unit(benchmark::kMillisecond);

namespace {

// What a memory probe does in its fresh process (the rows fetched or the search table walked), and the
// growth of its resident memory, with the table's page and bookmark rows.
int MemoryProbe(const char* Kind) {
    TBrixSQLConnection* c = Connect();
    const long before = RssKb();
    int pageRows = 0, marks = 0;
    if (std::strcmp(Kind, "fetch-all") == 0) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(c);
        q.SQL()->SetText("select id, name, amount from brx." + Table().toLower() +
                         " order by lower(name), id");
        q.Open();
        benchmark::DoNotOptimize(q.RecordCount());
        std::printf("rss_kb %ld page_rows 0 bookmark_rows 0\n", RssKb() - before);
        return 0;
    }
    TBrixDBSearchTable t(nullptr);
    Configure(t, c);
    t.Open();
    for (int i = 0; i < 3 * kDistance; ++i)
        t.Next();
    t.SetRecNo(std::min(900000, Rows()));
    pageRows = t.Source()->PageRowCount();
    marks = t.Source()->BookmarkCount();
    std::printf("rss_kb %ld page_rows %d bookmark_rows %d\n", RssKb() - before, pageRows, marks);
    return 0;
}

// Runs this program as a memory probe of Kind over this run's table; false when it failed.
bool RunProbe(const char* Kind, long& Rss, int& PageRows, int& Marks) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const std::string table = Table().toStdString();
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::setenv("BRX_BENCH_TABLE", table.c_str(), 1);
        char* argv[] = {const_cast<char*>("SearchTableBench"), const_cast<char*>("--memory-probe"),
                        const_cast<char*>(Kind), nullptr};
        ::execv("/proc/self/exe", argv);
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(out.c_str(), "rss_kb %ld page_rows %d bookmark_rows %d", &Rss, &PageRows, &Marks) == 3;
}

void MemoryBenchmark(benchmark::State& state, const char* Kind) {
    if (!Server(state)) return;
    long rss = 0;
    int pageRows = 0, marks = 0;
    for (auto _ : state)
        if (!RunProbe(Kind, rss, pageRows, marks)) state.SkipWithError("the memory probe failed");
    state.counters["rss_kb"] = static_cast<double>(rss);
    state.counters["page_rows"] = pageRows;
    state.counters["bookmark_rows"] = marks;
}

} // namespace

// The naive peer: every row on the client.
static void BM_FetchAll(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    for (auto _ : state) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(c);
        q.SQL()->SetText("select id, name, amount from brx." + Table().toLower() +
                         " order by lower(name), id");
        q.Open();
        benchmark::DoNotOptimize(q.RecordCount());
    }
}
BENCHMARK(BM_FetchAll)->Unit(benchmark::kMillisecond)->Iterations(2);

// In a fresh process, the memory every row on the client takes.
static void BM_FetchAllMemory(benchmark::State& state) {
    MemoryBenchmark(state, "fetch-all");
}
BENCHMARK(BM_FetchAllMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// In a fresh process, the memory of the open search table after a walk over a few pages and a jump.
static void BM_SearchTableMemory(benchmark::State& state) {
    MemoryBenchmark(state, "search-table");
}
BENCHMARK(BM_SearchTableMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--memory-probe") == 0) return MemoryProbe(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
