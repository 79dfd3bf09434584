// The paging search table over a large table (BRX_BENCH_ROWS rows, 1,000,000 by default; the table is
// generated once per run with generate_series, which takes a while), next to the queries it stands for:
// the first page against one keyset SELECT ... ORDER BY ... LIMIT, a jump to row 900,000 against OFFSET
// paging and the first page, the rebuild of a bookmark table by the project's procedure against an ordered
// read of the table, and the memory of the open table against fetching every row, each measured in a
// fresh process of its own. Each on two indexes (argument 0: a text column under the ICU Romanian
// collation, names with Romanian letters; argument 1: an integer column). Needs the server that
// scripts/pg-server starts (BRX_PGHOST ...).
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

// The search field of a benchmark's argument, and its index's order.
const char* Field(std::int64_t Arg) {
    return Arg == 0 ? "NAME" : "CODE";
}
const char* Field(const benchmark::State& state) {
    return Field(state.range(0));
}
String Order(std::int64_t Arg) {
    return Arg == 0 ? "lower(name) nulls first, id" : "code nulls first, id";
}
String Order(const benchmark::State& state) {
    return Order(state.range(0));
}
String Bookmarks(const char* Field) {
    return "brx.bookmark_" + Table().toLower() + "_" + String(Field).toLower();
}
String BookmarkProcedureName(const char* Field) {
    return "pkg_" + Table().toLower() + "_" + String(Field).toLower() + "$sp_bookmarks";
}

// The project's bookmark procedure (server/postgresql/40_bookmarks.sql), made for one index of the
// benchmark's table: the sample object's names replaced by the table's and the field's; the integer
// index is ordered by its plain value, as the search table orders it.
String BookmarkProcedure(const char* Field) {
    std::ifstream in(BRX_SOURCE_DIR "/server/postgresql/40_bookmarks.sql");
    std::stringstream text;
    text << in.rdbuf();
    String sql = String::fromStdString(text.str());
    const qsizetype from = sql.indexOf("CREATE OR REPLACE PROCEDURE");
    if (from < 0) throw ESQLError("No bookmark procedure in 40_bookmarks.sql");
    sql = sql.mid(from);
    const String t = Table().toLower(), c = String(Field).toLower();
    sql.replace("brx.bookmark_articol", Bookmarks(Field));
    sql.replace("brx.\"pkg_articol$sp_bookmarks\"", "brx.\"" + BookmarkProcedureName(Field) + "\"");
    sql.replace("brx.articol", "brx." + t);
    if (c != "name") sql.replace("lower(denumire)", c);
    sql.replace("denumire", c);
    if (sql.contains("articol") || sql.contains("denumire"))
        throw ESQLError("The bookmark procedure names more than the sample object");
    return sql;
}

String BookmarkCall(const char* Field) {
    return "call brx.\"" + BookmarkProcedureName(Field) + "\"(" + String::number(kDistance) + ")";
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
    conn->ExecuteDirect("create table " + Bookmarks("NAME") +
                        " (id int not null, name varchar(60) collate \"ro-RO-x-icu\" not null)");
    conn->ExecuteDirect("create table " + Bookmarks("CODE") + " (id int not null, code int not null)");
    for (const char* f : {"NAME", "CODE"}) {
        conn->ExecuteDirect(BookmarkProcedure(f));
        conn->ExecuteDirect(BookmarkCall(f));
    }
    conn->ExecuteDirect("analyze " + t);
    std::atexit([] {
        conn->ExecuteDirect("drop table if exists brx." + Table().toLower() + ", " + Bookmarks("NAME") +
                            ", " + Bookmarks("CODE"));
        for (const char* f : {"NAME", "CODE"})
            conn->ExecuteDirect("drop procedure if exists brx.\"" + BookmarkProcedureName(f) + "\"");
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
        Configure(t, c, Field(state));
        t.Open();
        benchmark::DoNotOptimize(t.FieldByName("ID")->AsInteger());
    }
}
BENCHMARK(BM_SearchTableOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

// The bookmark table rebuilt by the project's procedure, next to an ordered read of the table on the
// server: the procedure's own query (every row numbered in the index's order, every distance-th kept),
// its rows read instead of written. A fixed count of runs each: their time is the server's, and the
// benchmark's own choice goes by this process's.
static void BM_BookmarkRebuild(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    for (auto _ : state)
        c->ExecuteDirect(BookmarkCall(Field(state)));
}
BENCHMARK(BM_BookmarkRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_OrderedReadOfTable(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    const String f = String(Field(state)).toLower();
    for (auto _ : state)
        OpenQuery(c, "select id, " + f + " from (select id, " + f + ", row_number() over (order by " +
                         Order(state) + ") n from brx." + Table().toLower() +
                         ") r where n > 1 and (n - 1) % " + String::number(kDistance) + " = 0");
}
BENCHMARK(BM_OrderedReadOfTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The naive peer: every row on the client.
static void BM_FetchAll(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    for (auto _ : state)
        OpenQuery(c, "select id, name, code, amount from brx." + Table().toLower() + " order by " +
                         Order(state));
}
BENCHMARK(BM_FetchAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

namespace {

// What a memory probe does in its fresh process (every row fetched, or the search table opened and
// walked over a few pages and a jump), and the growth of its resident memory with the table's page and
// bookmark rows, on stdout.
int MemoryProbe(const char* Kind, std::int64_t Arg) {
    TBrixSQLConnection* c = Connect();
    const long before = RssKb();
    long grown = 0;
    int pageRows = 0, marks = 0;
    if (std::strcmp(Kind, "fetch-all") == 0) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(c);
        q.SQL()->SetText("select id, name, code, amount from brx." + Table().toLower() + " order by " +
                         Order(Arg));
        q.Open();
        benchmark::DoNotOptimize(q.RecordCount());
        grown = RssKb() - before;
    } else {
        TBrixDBSearchTable t(nullptr);
        Configure(t, c, Field(Arg));
        t.Open();
        for (int i = 0; i < 3 * kDistance; ++i)
            t.Next();
        t.SetRecNo(std::min(900000, Rows()));
        grown = RssKb() - before;
        pageRows = t.Source()->PageRowCount();
        marks = t.Source()->BookmarkCount();
    }
    std::printf("rss_kb %ld page_rows %d bookmark_rows %d\n", grown, pageRows, marks);
    SetMainConnection(nullptr);
    delete c;
    return 0;
}

// Runs this program as a memory probe of Kind on the index of Arg over this run's table; false when it
// failed.
bool RunProbe(const char* Kind, std::int64_t Arg, long& Rss, int& PageRows, int& Marks) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    // Named here: the child only execs.
    ::setenv("BRX_BENCH_TABLE", Table().toStdString().c_str(), 1);
    const std::string arg = std::to_string(Arg);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        char* argv[] = {const_cast<char*>("SearchTableBench"), const_cast<char*>("--memory-probe"),
                        const_cast<char*>(Kind), const_cast<char*>(arg.c_str()), nullptr};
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
        if (!RunProbe(Kind, state.range(0), rss, pageRows, marks))
            state.SkipWithError("the memory probe failed");
    state.counters["rss_kb"] = static_cast<double>(rss);
    state.counters["page_rows"] = pageRows;
    state.counters["bookmark_rows"] = marks;
}

} // namespace

// In a fresh process, the memory every row on the client takes.
static void BM_FetchAllMemory(benchmark::State& state) {
    MemoryBenchmark(state, "fetch-all");
}
BENCHMARK(BM_FetchAllMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// In a fresh process, the memory of the open search table after a walk over a few pages and a jump.
static void BM_SearchTableMemory(benchmark::State& state) {
    MemoryBenchmark(state, "search-table");
}
BENCHMARK(BM_SearchTableMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--memory-probe") == 0)
        return MemoryProbe(argv[2], std::atoll(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
