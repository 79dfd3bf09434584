// The grid's find (F4) on a paging search table of 1,000,000 server rows, the match in the last row of the
// order, side by side with the same bound keyset query sent straight through libpq.
//
//   eval "$(scripts/pg-server start)"; build/bench/FindTextPagingBench; scripts/pg-server stop "$BRX_PGDIR"
#include <QCoreApplication>

#include "bench/BenchServer.h"
#include "data/BrixDBSearchTable.h"
#include "data/BrixDBServerFind.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "dataui/BrixFindText.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DataSource.h"
#include "platform/gui/StdCtrls.h"
#include "GuiBenchMain.h"

#include <unistd.h>

namespace {

constexpr int kRows = 1000000;
// Used both for the bookmark table's spacing and for SetBookmarkDistance, so the two agree.
constexpr int kDistance = 250;

// State that Prepare fills once and both benchmarks read. It stays empty when no server host is
// set.
struct TWorld {
    TBrixSQLConnection* Conn = nullptr;
    String Table;
    std::unique_ptr<TBrixDBDataViewCfg> Cfg;
    TBrixDBSearchTable* Search = nullptr;
    TForm* Form = nullptr;
    TBrixDBGrid* Grid = nullptr;
};
TWorld W;

// W.Table holds the upper-case name given to the view configuration, while SQL uses the lower-case
// form under schema brx.
String T() {
    return "brx." + W.Table.toLower();
}
String B() {
    return "brx.bookmark_" + W.Table.toLower() + "_name";
}

void Prepare() {
    // With no server host set, nothing is built. Each benchmark returns at HaveBenchServer before
    // it touches W.
    if (!*BenchEnv("BRX_PGHOST")) return;
    InitImageSource();
    // The process id keeps the table names of concurrent runs apart.
    W.Table = QStringLiteral("FINDBENCH%1").arg(getpid());
    W.Conn = new TBrixSQLConnection(nullptr);
    SetBenchServerParams(*W.Conn);
    W.Conn->Params()->SetValues("EnableBCD", "true");
    W.Conn->Open();
    W.Conn->SetAdmin("BRX");
    SetMainConnection(W.Conn);
    W.Conn->ExecuteDirect("create table " + T() +
                          " (id bigint primary key, name varchar(60), city varchar(30))");
    // The ids start at 3,000,000,001, beyond 32-bit int. Names are padded to seven digits, so text
    // order follows i. The last row, i = 1,000,000, is named 'Ultimul rand', which comes after
    // every 'articol' under lower(), so the match is the last row in the order.
    W.Conn->ExecuteDirect("insert into " + T() +
                          " select 3000000000 + i, case when i = " + String::number(kRows) +
                          " then 'Ultimul rand' else 'Articol ' || lpad(i::text, 7, '0') end, (array['Iasi', "
                          "'Cluj', 'Brasov', 'Timisoara'])[1 + i % 4] from generate_series(1, " +
                          String::number(kRows) + ") i");
    W.Conn->ExecuteDirect("create index on " + T() + " (lower(name) nulls first, id)");
    W.Conn->ExecuteDirect("create table " + B() + " (id bigint, v varchar(60))");
    // Bookmarks are kept at every 250th position of the index order, starting at position 251.
    W.Conn->ExecuteDirect("insert into " + B() +
                          " select id, v from (select id, name as v, row_number() over (order by lower(name) "
                          "nulls first, id) n from " +
                          T() + ") r where n > 1 and (n - 1) % " + String::number(kDistance) + " = 0");
    W.Conn->ExecuteDirect("analyze " + T());
    // Drops both tables when the process exits, through the connection that is still open.
    std::atexit([] { W.Conn->ExecuteDirect("drop table if exists " + T() + ", " + B()); });
    W.Cfg = std::make_unique<TBrixDBDataViewCfg>(nullptr);
    W.Cfg->SearchTableName = W.Table;
    W.Cfg->SearchFields()->SetText("NAME");
    W.Cfg->SearchBookmarks()->SetText("BOOKMARK_" + W.Table + "_NAME");
    W.Cfg->Fields()->SetText("ID\nNAME\nCITY");
    W.Cfg->PrimaryKeyField = "ID";
    W.Cfg->DefaultBookmarkIdx = 0;
    W.Form = new TForm(nullptr, 0);
    W.Form->SetBounds(0, 0, 600, 300);
    W.Search = new TBrixDBSearchTable(W.Form);
    W.Search->SetSearchType(stTable);
    W.Search->SetSQLConnection(W.Conn);
    W.Search->SetBookmarkDistance(kDistance);
    W.Search->SetViewCfg(W.Cfg.get());
    W.Search->Open();
    auto* source = new TDataSource(W.Form);
    source->SetDataSet(W.Search);
    W.Grid = new TBrixDBGrid(W.Form);
    W.Grid->SetParent(W.Form);
    W.Grid->SetBounds(0, 0, 580, 280);
    for (const char* name : {"ID", "NAME", "CITY"}) {
        auto* c = static_cast<TBrixDBColumn*>(W.Grid->Columns()->Add());
        c->SetFieldName(name);
        c->SetWidth(150);
    }
    W.Grid->SetDataSource(source);
    W.Form->Show();
    TFrmFindText::Create(static_cast<TComponent*>(Application));
}

void BM_PagingFindMatchInLastRow(benchmark::State& State) {
    if (!HaveBenchServer(State)) return;
    TFrmFindText* f = TFrmFindText::Instance();
    for (auto _ : State) {
        State.PauseTiming();
        // Rewinds to the first row with the clock paused, so every find walks the whole order.
        W.Search->First();
        W.Grid->SetSelectedIndex(0);
        State.ResumeTiming();
        f->BeginSearch(W.Grid);
        f->Combo->SetText("ULTIMUL");
        const bool found = f->FindText(false);
        f->EndSearch();
        // The expected key is 3,000,000,000 + 1,000,000 = 3,001,000,000.
        if (!found || W.Search->FieldByName("ID")->AsString() != String::number(3000000000LL + kRows))
            State.SkipWithError("not found in the last row");
    }
}
BENCHMARK(BM_PagingFindMatchInLastRow)->Unit(benchmark::kMillisecond);

// The yardstick: the statement the find sends, bound the same way, through libpq.
void BM_FindQueryThroughLibpq(benchmark::State& State) {
    if (!HaveBenchServer(State)) return;
    // The query is bound to the first row's name and key, as the find starts from it.
    W.Search->First();
    String sql = BrixServerFindQuery(W.Search, {"ID", "NAME", "CITY"}, false, false);
    // libpq takes positional parameters, so each named one is replaced by its $ number. The key is
    // cast to bigint because the ids exceed int.
    sql.replace(":ffrom", "$1").replace(":fto", "$2").replace(":ftext", "$3").replace(":fvalue", "$4");
    sql.replace(":fkey", "$5::bigint");
    const String text = BrixFindFold("ULTIMUL");
    String from, to;
    BrixFindFoldPairs(text, from, to);
    const QByteArray q = sql.toUtf8(), p1 = from.toUtf8(), p2 = to.toUtf8(), p3 = text.toUtf8(),
                     p4 = W.Search->FieldByName("NAME")->AsString().toUtf8(),
                     p5 = W.Search->FieldByName("ID")->AsString().toUtf8();
    // All five values are passed as text; with no types given, the server infers them from the
    // statement.
    const char* values[] = {p1.constData(), p2.constData(), p3.constData(), p4.constData(), p5.constData()};
    PGconn* raw = ConnectBenchServerRaw();
    for (auto _ : State) {
        PGresult* r = PQexecParams(raw, q.constData(), 5, nullptr, values, nullptr, nullptr, 0);
        // Exactly one row, the match, is expected.
        if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1)
            State.SkipWithError(PQerrorMessage(raw));
        PQclear(r);
    }
    PQfinish(raw);
}
BENCHMARK(BM_FindQueryThroughLibpq)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv, Prepare);
}
