// Posting an edit of a document with 100 lines through the net tables and the package procedures (lock,
// write-back of the work tables by SP_POSTRECORDS, commit, the object read again), next to the same writes
// sent straight through libpq as one transaction of bound statements (lock the row, update the document
// and its 100 lines, commit). Needs the server that scripts/pg-server starts:
//
//   eval "$(scripts/pg-server start)"; build/bench/NetTablesBench; scripts/pg-server stop "$BRX_PGDIR"
#include "data/BrixDBTables.h"
#include "bench/BenchServer.h"
#include "data/BrixDrav32Global.h"
#include "platform/db/DataSource.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <libpq-fe.h>
#include <string>

namespace {

constexpr int kLines = 100;

// A document with its lines; its key.
std::int64_t MakeDocument(TSQLConnection& C) {
    // The key comes from seq_document through a query, and the document row is written with it.
    // One insert-select then adds kLines lines, with nr_crt and cantitate 1..100 and articol
    // 'a1'..'a100'. The key is returned parsed from the text read.
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&C);
    q.SQL()->SetText("select nextval('brx.seq_document')");
    q.Open();
    const String id = q.Fields()->Fields(0)->AsString();
    C.ExecuteDirect("insert into brx.document (id, numar, partener) values (" + id + ", 'bench', 'p')");
    C.ExecuteDirect("insert into brx.document_linie (id, id_document, nr_crt, articol, cantitate) select "
                    "nextval('brx.seq_document_linie'), " +
                    id + ", i, 'a' || i, i from generate_series(1, " + String::number(kLines) + ") i");
    return id.toLongLong();
}

// A minimal net view for the master table: no dataset, the document key as its current key, and
// PKG_DOCUMENT as its package. RefreshCrtRecord only stores the key it is given.
class TView : public TComponent, public IBrixDBNetView {
public:
    TView() : TComponent(nullptr) {}
    TDataSet* NetViewDataSet() const override { return nullptr; }
    std::int64_t NetViewCurrentKey() const override { return Key; }
    String NetViewPackageName() const override { return "PKG_DOCUMENT"; }
    void RefreshCrtRecord(std::int64_t K) override { Key = K; }
    std::int64_t Key = 0;
};

} // namespace

static void BM_NetPostDocumentWith100Lines(benchmark::State& state) {
    if (!HaveBenchServer(state)) return;
    TBrixSQLConnection conn(nullptr);
    ConnectBenchServer(conn);
    conn.SetAdmin("BRX");
    SetMainConnection(&conn);
    TView view;
    view.Key = MakeDocument(conn);
    // The master works on TMP_DOCUMENT. The detail works on TMP_DOCUMENT_LINIE and follows it
    // through source, matching the master's ID with ID_DOCUMENT.
    TBrixDBMasterTable master(nullptr);
    master.SetSQLConnection(&conn);
    master.SetTableName("TMP_DOCUMENT");
    master.SetClearTempsName("SP_CLEARTEMPS");
    master.SetCurrentView(&view);
    TDataSource source(nullptr);
    source.SetDataSet(&master);
    TBrixDBDetailTable lines(nullptr);
    lines.SetTableName("TMP_DOCUMENT_LINIE");
    lines.SetMasterTable(&master);
    lines.SetMasterSource(&source);
    lines.SetMasterFields("ID");
    lines.SetIndexFieldNames("ID_DOCUMENT");
    master.Open();
    int round = 0;
    for (auto _ : state) {
        // Round changes every pass, so each post writes new values: partener becomes "1", "2", ...
        // and every line's CANTITATE becomes the same number.
        ++round;
        master.NetEdit();
        master.FieldByName("PARTENER")->SetAsString(String::number(round));
        for (lines.First(); !lines.Eof(); lines.Next()) {
            lines.Edit();
            lines.FieldByName("CANTITATE")->SetAsFloat(round);
            lines.Post();
        }
        master.NetPost();
    }
    master.Close();
    SetMainConnection(nullptr);
}
BENCHMARK(BM_NetPostDocumentWith100Lines)->Unit(benchmark::kMillisecond);

static void BM_LibpqDocumentWith100Lines(benchmark::State& state) {
    if (!HaveBenchServer(state)) return;
    std::int64_t key = 0;
    {
        TSQLConnection conn(nullptr);
        ConnectBenchServer(conn);
        key = MakeDocument(conn);
    }
    PGconn* pg = ConnectBenchServerRaw();
    if (PQstatus(pg) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(pg));
        PQfinish(pg);
        return;
    }
    // Runs one statement with its values bound as text. The result is freed before its status is
    // checked, and both plain commands and row-returning statements count as success.
    auto run = [&](const char* sql, std::initializer_list<std::string> values) {
        std::vector<const char*> v;
        for (const std::string& s : values)
            v.push_back(s.c_str());
        PGresult* r =
            PQexecParams(pg, sql, static_cast<int>(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
        const ExecStatusType st = PQresultStatus(r);
        PQclear(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) state.SkipWithError(PQerrorMessage(pg));
    };
    // The lines' keys, read once.
    std::vector<std::string> ids;
    {
        // The keys are read once, outside the timed loop, in id order, so every round updates the
        // same 100 lines.
        const std::string k = std::to_string(key);
        const char* v[] = {k.c_str()};
        PGresult* r = PQexecParams(pg, "select id from brx.document_linie where id_document = $1 order by id",
                                   1, nullptr, v, nullptr, nullptr, 0);
        for (int i = 0; i < PQntuples(r); ++i)
            ids.emplace_back(PQgetvalue(r, i, 0));
        PQclear(r);
    }
    const std::string k = std::to_string(key);
    int round = 0;
    for (auto _ : state) {
        const std::string n = std::to_string(++round);
        // Each round is 104 round trips: begin, the nowait row lock, the document update, 100 line
        // updates and commit.
        run("begin", {});
        run("select 1 from brx.document where id = $1 for update nowait", {k});
        run("update brx.document set partener = $1 where id = $2", {n, k});
        for (const std::string& id : ids)
            run("update brx.document_linie set cantitate = $1 where id = $2", {n, id});
        run("commit", {});
    }
    PQfinish(pg);
}
BENCHMARK(BM_LibpqDocumentWith100Lines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
