// The SQL driver next to libpq itself: 10,000 bound inserts by a prepared statement in one transaction,
// and reading 10,000 rows field by field. Needs the server that scripts/pg-server starts (BRX_PGHOST ...).
#include "platform/db/SqlExpr.h"
#include "bench/BenchServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <libpq-fe.h>
#include <string>

namespace {

// Rows written per iteration of the insert benchmarks; the read benchmarks produce the same count
// through their literal generate_series(1, 10000).
constexpr int kRows = 10000;

// Runs a statement whose result is not needed and frees that result straight away.
void Run(PGconn* C, const char* SQL) {
    PQclear(PQexec(C, SQL));
}

} // namespace

static void BM_SqlQueryBoundInserts(benchmark::State& state) {
    if (!HaveBenchServer(state)) return;
    TSQLConnection conn(nullptr);
    ConnectBenchServer(conn);
    // A temp table lives only in this connection's session, so each benchmark creates its own;
    // both insert benchmarks define the same table b, so both write identical rows.
    conn.ExecuteDirect("create temp table b (id int, name text, amount numeric(15,2))");
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&conn);
    // Prepared so the insert is planned once and only rebound for each row, matching PQprepare in
    // the libpq benchmark.
    q.SetPrepared(true);
    q.SQL()->SetText("insert into b (id, name, amount) values (:id, :name, :amount)");
    TTransactionDesc td;
    td.TransactionID = 1;
    for (auto _ : state) {
        conn.StartTransaction(td);
        for (int i = 0; i < kRows; ++i) {
            q.ParamByName("id")->SetAsInteger(i);
            q.ParamByName("name")->SetAsString("name " + String::number(i));
            // The amount is passed as decimal text: for i = 7 it is "7.25", which fits
            // numeric(15,2) exactly.
            q.ParamByName("amount")->SetAsBCDText(String::number(i) + ".25");
            q.ExecSQL();
        }
        // Rolling back discards the rows, so every iteration inserts into an empty table and the
        // table never grows across iterations.
        conn.Rollback(td);
    }
}
BENCHMARK(BM_SqlQueryBoundInserts)->Unit(benchmark::kMillisecond);

static void BM_LibpqBoundInserts(benchmark::State& state) {
    if (!HaveBenchServer(state)) return;
    PGconn* c = ConnectBenchServerRaw();
    Run(c, "create temp table b (id int, name text, amount numeric(15,2))");
    // Standard PostgreSQL type OIDs: 23 is int4 and 1700 is numeric; 0 leaves the server to infer
    // the type of the name parameter.
    const Oid types[] = {23, 0, 1700};
    PQclear(PQprepare(c, "ins", "insert into b (id, name, amount) values ($1, $2, $3)", 3, types));
    for (auto _ : state) {
        // BEGIN and ROLLBACK wrap each iteration as StartTransaction and Rollback do in the driver
        // benchmark.
        Run(c, "BEGIN ISOLATION LEVEL READ COMMITTED");
        for (int i = 0; i < kRows; ++i) {
            // All values go as text: for i = 7 they are "7", "name 7" and "7.25".
            const std::string id = std::to_string(i), name = "name " + id, amount = id + ".25";
            const char* values[] = {id.c_str(), name.c_str(), amount.c_str()};
            // Null lengths and formats mark every parameter as text, and result format 0 asks for
            // text results.
            PQclear(PQexecPrepared(c, "ins", 3, values, nullptr, nullptr, 0));
        }
        Run(c, "ROLLBACK");
    }
    PQfinish(c);
}
BENCHMARK(BM_LibpqBoundInserts)->Unit(benchmark::kMillisecond);

static void BM_SqlQueryReadRows(benchmark::State& state) {
    if (!HaveBenchServer(state)) return;
    TSQLConnection conn(nullptr);
    ConnectBenchServer(conn);
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&conn);
    // The server generates the rows, so no table is needed.
    q.SQL()->SetText("select i as id, 'name ' || i as name, (i + 0.25)::numeric(15,2) as amount "
                     "from generate_series(1, 10000) i");
    for (auto _ : state) {
        q.Open();
        // Fields are looked up once per opening rather than once per row.
        TField* id = q.FieldByName("id");
        TField* name = q.FieldByName("name");
        auto* amount = dynamic_cast<TFMTBCDField*>(q.FieldByName("amount"));
        std::size_t n = 0;
        // Reading every field of every row into n keeps the work observable.
        for (; !q.Eof(); q.Next())
            n += static_cast<std::size_t>(id->AsInteger()) + name->AsString().size() +
                 amount->AsBCDText().size();
        benchmark::DoNotOptimize(n);
        q.Close();
    }
}
BENCHMARK(BM_SqlQueryReadRows)->Unit(benchmark::kMillisecond);

static void BM_LibpqReadRows(benchmark::State& state) {
    if (!HaveBenchServer(state)) return;
    PGconn* c = ConnectBenchServerRaw();
    for (auto _ : state) {
        PGresult* r =
            PQexecParams(c,
                         "select i as id, 'name ' || i as name, (i + 0.25)::numeric(15,2) as amount "
                         "from generate_series(1, 10000) i",
                         0, nullptr, nullptr, nullptr, nullptr, 0);
        std::size_t n = 0;
        for (int row = 0; row < PQntuples(r); ++row)
            n += static_cast<std::size_t>(std::atoi(PQgetvalue(r, row, 0))) +
                 String::fromUtf8(PQgetvalue(r, row, 1)).size() + std::string(PQgetvalue(r, row, 2)).size();
        benchmark::DoNotOptimize(n);
        PQclear(r);
    }
    PQfinish(c);
}
BENCHMARK(BM_LibpqReadRows)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
