// Applying a client dataset's change log through the provider, next to the same bound UPDATE statements sent
// straight through libpq in one transaction: 10,000 changed rows. Needs the server that scripts/pg-server
// starts (BRX_PGHOST ...).
#include "platform/db/Provider.h"
#include "bench/BenchServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <libpq-fe.h>
#include <string>
#include <unistd.h>

namespace {

// Each iteration of both benchmarks rewrites this many rows, so SetItemsProcessed reports
// iterations times kRows; for example, 5 iterations report 50,000 items.
constexpr int kRows = 10000;

// The process id in the name keeps runs sharing one server from dropping each other's table.
std::string Table() {
    return "provbench_" + std::to_string(getpid());
}

// Drops any leftover table first, then fills ids 1 to kRows; row 3, for example, holds 'name 3'
// and 3.25.
void MakeTable(TSQLConnection& C) {
    const String t = String::fromStdString(Table());
    C.ExecuteDirect("drop table if exists " + t);
    C.ExecuteDirect("create table " + t + " (id int primary key, name text, amount numeric(15,2))");
    C.ExecuteDirect("insert into " + t + " select i, 'name ' || i, i + 0.25 from generate_series(1, " +
                    String::number(kRows) + ") i");
}

} // namespace

static void BM_ProviderApply10000Updates(benchmark::State& state) {
    if (!HaveBenchServer(state)) return;
    TSQLConnection conn(nullptr);
    ConnectBenchServer(conn);
    MakeTable(conn);
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&conn);
    q.SQL()->SetText("select id, name, amount from " + String::fromStdString(Table()));
    TDataSetProvider provider(nullptr);
    provider.SetDataSet(&q);
    // Only the key goes into each UPDATE's WHERE clause, which is the statement the libpq
    // benchmark prepares.
    provider.SetUpdateMode(upWhereKeyOnly);
    TClientDataSet cds(nullptr);
    cds.SetProvider(&provider);
    cds.Open();
    TField* name = cds.FieldByName("name");
    int round = 0;
    for (auto _ : state) {
        // Editing the rows stays outside the timing, so only ApplyUpdates is measured.
        state.PauseTiming();
        ++round;
        for (cds.First(); !cds.Eof(); cds.Next()) {
            cds.Edit();
            // The round number makes every value new in each iteration, so every row is really
            // changed; round 2, record 7 becomes "r2 7".
            name->SetAsString(QStringLiteral("r%1 %2").arg(round).arg(cds.RecNo()));
            cds.Post();
        }
        state.ResumeTiming();
        // Any non-zero result marks the benchmark as failed.
        if (cds.ApplyUpdates(0) != 0) state.SkipWithError("rows failed");
    }
    conn.ExecuteDirect("drop table " + String::fromStdString(Table()));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ProviderApply10000Updates)->Unit(benchmark::kMillisecond);

// The yardstick: the statement the provider writes, prepared once and run for each row in one transaction.
static void BM_LibpqApply10000Updates(benchmark::State& state) {
    if (!HaveBenchServer(state)) return;
    {
        TSQLConnection conn(nullptr);
        ConnectBenchServer(conn);
        MakeTable(conn);
    }
    PGconn* c = ConnectBenchServerRaw();
    const std::string sql = "update \"" + Table() + "\" set \"name\" = $1 where \"id\" = $2";
    // Preparing once, outside the loop, leaves each iteration only binding and executing.
    PQclear(PQprepare(c, "upd", sql.c_str(), 2, nullptr));
    int round = 0;
    for (auto _ : state) {
        ++round;
        // One transaction per round of kRows updates, ended by the COMMIT after the loop.
        PQclear(PQexec(c, "BEGIN ISOLATION LEVEL READ COMMITTED"));
        for (int i = 1; i <= kRows; ++i) {
            const std::string id = std::to_string(i), name = "r" + std::to_string(round) + " " + id;
            const char* params[] = {name.c_str(), id.c_str()};
            PGresult* r = PQexecPrepared(c, "upd", 2, params, nullptr, nullptr, 0);
            // PQcmdTuples gives the affected row count as text, so anything but "1" means no row
            // matched that id.
            if (std::string(PQcmdTuples(r)) != "1") state.SkipWithError("row not updated");
            PQclear(r);
        }
        PQclear(PQexec(c, "COMMIT"));
    }
    PQclear(PQexec(c, ("drop table " + Table()).c_str()));
    PQfinish(c);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LibpqApply10000Updates)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
