// A filter on a paging search table (the dataset of a paging view) over BRX_BENCH_ROWS rows (1,000,000 by
// default): from the filter put in force (the filter row's Enter) to the first page on the client, and to
// the first page painted in a data grid, next to the same bound query through libpq. Argument 0: a text filter (contains "ZOE", one row in eight) on the
// name order under the ICU Romanian collation; argument 1: a rare text filter (one row in about 4,000);
// argument 2: a number range on the code order. Needs the server that scripts/pg-server starts.
#include "bench/BenchServer.h"
#include "bench/GuiBenchMain.h"
#include "data/BrixDBCtrl32Tools.h"
#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "data/Rotunjiri.h"
#include "platform/db/DBClient.h"
#include "platform/gui/DBGrids.h"
#include "platform/gui/Forms.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int kDistance = 250;

int Rows() {
    const int n = std::atoi(BenchEnv("BRX_BENCH_ROWS"));
    return n > 0 ? n : 1000000;
}

String Table() {
    static const String t = QStringLiteral("PFLTBENCH%1").arg(getpid());
    return t;
}
String Bookmarks(const char* Field) {
    return "brx.bookmark_" + Table().toLower() + "_" + String(Field).toLower();
}

struct TCase {
    const char* Field;     // the order
    const char* Order;     // its ORDER BY
    const char* Filtered;  // the filtered column
    const char* Text;      // typed into the filter row
    int Kind;
    const char* Condition; // the same condition with its value bound as $1
    const char* Value;
};

const TCase kCases[] = {
    {"NAME", "lower(name) nulls first, id", "NAME", "ZOE", fkText, "upper(name) like $1", "%ZOE%"},
    {"NAME", "lower(name) nulls first, id", "NAME", "ABCD", fkText, "upper(name) like $1", "%ABCD%"},
    {"CODE", "code nulls first, id", "CODE", "500000/500999", fkNumber, "code between $1::int and 500999",
     "500000"},
};

TBrixSQLConnection* Server(benchmark::State& state) {
    static TBrixSQLConnection* conn = nullptr;
    if (!HaveBenchServer(state)) return nullptr;
    if (conn) return conn;
    conn = new TBrixSQLConnection(nullptr);
    SetBenchServerParams(*conn);
    conn->Params()->SetValues("EnableBCD", "true");
    conn->Open();
    conn->SetAdmin("BRX");
    SetMainConnection(conn);
    const String t = "brx." + Table().toLower();
    conn->ExecuteDirect("drop table if exists " + t + ", " + Bookmarks("NAME") + ", " + Bookmarks("CODE"));
    conn->ExecuteDirect(
        "create table " + t +
        " (id int primary key, name varchar(60) collate \"ro-RO-x-icu\", code int, amount numeric(15,2))");
    conn->ExecuteDirect("insert into " + t +
                        " select i, (array['Ana','Ștefan','Ţară','ălina','Îon','zoe','İlknur',"
                        "'Straße'])[1 + i % 8] || ' ' || md5(i::text), (i::bigint * 7919) % 1000003, i * 0.25 "
                        "from generate_series(1, " +
                        String::number(Rows()) + ") i");
    conn->ExecuteDirect("create index on " + t + " (lower(name) nulls first, id)");
    conn->ExecuteDirect("create index on " + t + " (code nulls first, id)");
    conn->ExecuteDirect("create table " + Bookmarks("NAME") +
                        " as select id, name from (select id, name, row_number() over (order by lower(name) "
                        "nulls first, id) n from " + t + ") r where n > 1 and (n - 1) % " +
                        String::number(kDistance) + " = 0");
    conn->ExecuteDirect("create table " + Bookmarks("CODE") +
                        " as select id, code from (select id, code, row_number() over (order by code nulls "
                        "first, id) n from " + t + ") r where n > 1 and (n - 1) % " +
                        String::number(kDistance) + " = 0");
    conn->ExecuteDirect("analyze " + t);
    std::atexit([] {
        conn->ExecuteDirect("drop table if exists brx." + Table().toLower() + ", " + Bookmarks("NAME") + ", " +
                            Bookmarks("CODE"));
        SetMainConnection(nullptr);
        delete conn;
    });
    return conn;
}

void Configure(TBrixDBSearchTable& T, TSQLConnection* C, const TCase& K) {
    T.SetSearchType(stTable);
    T.SetSQLConnection(C);
    T.SetSearchTableName(Table());
    T.SetBookmarkDistance(kDistance);
    T.SetFieldNames("ID;NAME;CODE;AMOUNT");
    T.SetBookmarkTableName("BOOKMARK_" + Table() + "_" + K.Field);
    T.SetIndexFieldName(K.Field);
}

String ConditionOf(const TCase& C) {
    String description, sql;
    ConditieSQLFromFilter("C", C.Filtered, C.Text, C.Kind, description, sql);
    return sql;
}

} // namespace

// Enter in the filter row: the condition put in force on an open table, the first filtered page read.
static void BM_ServerFilterToFirstPage(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    const TCase& k = kCases[state.range(0)];
    TBrixDBSearchTable t(nullptr);
    Configure(t, c, k);
    t.Open();
    const String cond = ConditionOf(k);
    String error;
    for (auto _ : state) {
        state.PauseTiming();
        ApplyServerFilter(&t, String(), error);
        state.ResumeTiming();
        if (!ApplyServerFilter(&t, cond, error)) state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(t.FieldByName("ID")->AsInteger());
    }
    state.counters["page_rows"] = t.Source()->PageRowCount();
}
BENCHMARK(BM_ServerFilterToFirstPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same, up to the first page painted in a data grid on a shown form.
static void BM_ServerFilterToPaintedFirstPage(benchmark::State& state) {
    TSQLConnection* c = Server(state);
    if (!c) return;
    const TCase& k = kCases[state.range(0)];
    TBrixDBSearchTable t(nullptr);
    Configure(t, c, k);
    t.Open();
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 640, 480);
    TDataSource source(nullptr);
    source.SetDataSet(&t);
    auto* grid = new TDBGrid(&form);
    grid->SetParent(&form);
    grid->SetAlign(alClient);
    grid->SetDataSource(&source);
    form.Show();
    QApplication::processEvents();
    const String cond = ConditionOf(k);
    String error;
    for (auto _ : state) {
        state.PauseTiming();
        ApplyServerFilter(&t, String(), error);
        QApplication::processEvents();
        state.ResumeTiming();
        if (!ApplyServerFilter(&t, cond, error)) state.SkipWithError(error.toStdString().c_str());
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ServerFilterToPaintedFirstPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The yardstick: the same first page as one bound query through libpq, every value read.
static void BM_LibpqBoundFirstPage(benchmark::State& state) {
    if (!Server(state)) return;
    const TCase& k = kCases[state.range(0)];
    PGconn* pg = ConnectBenchServerRaw();
    if (PQstatus(pg) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(pg));
        PQfinish(pg);
        return;
    }
    const std::string sql = ("select id, name, code, amount from brx." + Table().toLower() + " where " +
                             k.Condition + " order by " + k.Order + " limit " + String::number(kDistance + 1))
                                .toStdString();
    const char* values[] = {k.Value};
    int rows = 0;
    for (auto _ : state) {
        PGresult* r = PQexecParams(pg, sql.c_str(), 1, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) state.SkipWithError(PQresultErrorMessage(r));
        rows = PQntuples(r);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < PQnfields(r); ++j)
                benchmark::DoNotOptimize(PQgetvalue(r, i, j));
        PQclear(r);
    }
    state.counters["page_rows"] = rows;
    PQfinish(pg);
}
BENCHMARK(BM_LibpqBoundFirstPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
