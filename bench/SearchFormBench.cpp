// The standard search form over BRX_BENCH_ROWS articles (1,000,000 by default), each beside its
// yardstick in one run:
//   - opening the form on a paging view (the view read from its start, the form made, shown and its grid
//     painted) beside one keyset query of the first page through libpq plus one paint of the same grid;
//   - Enter in the filter row to the rows painted, for the paging view (argument 0) and for a view filtered
//     on the server and read whole (argument 1), beside the same query through libpq.
// The target: each within twice its yardstick. Needs the server that scripts/pg-server starts.
#include <QApplication>

#include "bench/BenchServer.h"
#include "bench/GuiBenchMain.h"
#include "data/BrixDBDataView.h"
#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "data/Rotunjiri.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBSearchForms.h"
#include "dataui/BrixDBSearchGrid.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Grids.h"
#include "platform/os/StringList.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kDistance = 250;
// A hundred rows (the keys 100 to 199).
const char* const kFilterText = "ART 00001";

int Rows() {
    const int n = std::atoi(BenchEnv("BRX_BENCH_ROWS"));
    return n > 0 ? n : 1000000;
}

String Name() {
    static const String n = QStringLiteral("sfbench%1").arg(getpid());
    return n;
}
// The schema the bench's object lives in, so that the owner "BRX" keeps only the project's packages.
String Owner() {
    return Name() + "_o";
}

// The sample article's script with the bench's name.
void RunScript(TSQLConnection& C, const char* File) {
    std::ifstream in(std::string(BRX_SOURCE_DIR "/server/postgresql/") + File);
    std::stringstream text;
    text << in.rdbuf();
    const String script = String::fromStdString(text.str())
                              .replace("articol", Name())
                              .replace("brx.", Owner() + ".")
                              .replace(Owner() + ".session_id()", "brx.session_id()");
    String statement;
    bool body = false;
    for (const String& line : script.split('\n')) {
        const String t = line.trimmed();
        if (!body && (t.isEmpty() || t.startsWith("--"))) continue;
        statement += line + '\n';
        if (line.count("$$") % 2 == 1) body = !body;
        if (!body && t.endsWith(';')) {
            C.ExecuteDirect(statement);
            statement.clear();
        }
    }
}

struct TBench {
    TBrixSQLConnection Conn{nullptr};
    TBrixDBMasterTable Master{nullptr};
    TBrixDBDataViewInfo Paging{nullptr};
    TBrixDBDataViewInfo Filtered{nullptr};
    std::unique_ptr<TDataSet> PagingView;
    std::unique_ptr<TDataSet> FilteredView;
};
TBench* Bench = nullptr;

void AddColumns(TBrixDBDataViewInfo& Info) {
    for (const char* f : {"DENUMIRE", "ID", "PRET"}) {
        TColumn* c = Info.Columns()->Add();
        c->SetFieldName(QString::fromLatin1(f));
        c->SetWidth(200);
        if (auto* b = dynamic_cast<TBrixDBColumn*>(c))
            b->SetDataType(String(f) == "DENUMIRE" ? fkText : fkNumber);
    }
}

TBench* Server(benchmark::State& State) {
    if (!HaveBenchServer(State)) return nullptr;
    if (Bench) return Bench;
    Bench = new TBench();
    TBrixSQLConnection& c = Bench->Conn;
    ConnectBenchServer(c, true);
    c.ExecuteDirect("drop schema if exists " + Owner() + " cascade");
    c.ExecuteDirect("create schema " + Owner());
    c.SetAdmin(Owner().toUpper());
    // The owner-level routines the data layer calls: the project's own, called through.
    c.ExecuteDirect("create procedure " + Owner() +
                    ".getrecordcount(out p_count numeric, in p_table text) language plpgsql as $$ begin "
                    "call brx.getrecordcount(p_count, p_table); end $$");
    c.ExecuteDirect(
        "create procedure " + Owner() +
        ".sp_cleartable(p_table text) language plpgsql as $$ begin call brx.sp_cleartable(p_table); "
        "end $$");
    SetMainConnection(&c);
    Application->SetTag(BrixUnrestrictedModeTag);
    RunScript(c, "10_sample_package.sql");
    RunScript(c, "40_bookmarks.sql");
    const String table = Owner() + "." + Name();
    c.ExecuteDirect(QStringLiteral("insert into %1 select i, 'ART ' || lpad(i::text, 7, '0'), i * 0.25, null "
                                   "from generate_series(1, %2) i")
                        .arg(table)
                        .arg(Rows()));
    c.ExecuteDirect(
        QStringLiteral("call %1.\"pkg_%2$sp_bookmarks\"(%3)").arg(Owner(), Name()).arg(kDistance));
    c.ExecuteDirect("analyze " + table);
    std::atexit([] {
        Bench->PagingView.reset();
        Bench->FilteredView.reset();
        Bench->Conn.ExecuteDirect("drop schema if exists " + Owner() + " cascade");
        SetMainConnection(nullptr);
    });

    const String upper = Name().toUpper();
    TBrixDBDataViewInfo& p = Bench->Paging;
    p.SetName("Articole");
    TBrixDBDataViewCfg* cfg = p.ViewConfig();
    cfg->SearchTableName = upper;
    cfg->SearchFields()->SetText("DENUMIRE");
    cfg->SearchBookmarks()->SetText("BOOKMARK_" + upper);
    cfg->SearchIndexes()->SetText("IDX_" + upper + "_DENUMIRE");
    cfg->Fields()->SetText("ID\nDENUMIRE\nPRET\nDATA_CRT");
    cfg->PrimaryKeyField = "ID";
    cfg->DefaultBookmarkIdx = 0;
    p.SetSQLConnection(&c);
    p.ViewMode = vmSQLTable;
    p.Package = "PKG_" + upper;
    p.EditMode = {eoView};
    Bench->Master.SetSQLConnection(&c);
    Bench->Master.SetTableName("TMP_" + upper);
    p.SetTable(&Bench->Master);
    AddColumns(p);
    Bench->PagingView.reset(p.CustomCreateView(1));
    if (auto* s = dynamic_cast<TBrixDBSearchTable*>(Bench->PagingView.get())) {
        s->SetSQLConnection(&c);
        s->SetBookmarkDistance(kDistance);
    }

    TBrixDBDataViewInfo& f = Bench->Filtered;
    f.SetName("ArticoleFiltrate");
    f.SetSQLConnection(&c);
    f.ViewMode = vmQuery;
    f.SQLFiltered = true;
    f.SQL()->SetText("select id, denumire, pret from <owner>." + Name() + " <where_filter> order by id");
    AddColumns(f);
    Bench->FilteredView.reset(f.CustomCreateView(2));
    return Bench;
}

TBrixSForm* FormOf(TDataSet* View) {
    TBrixDBDataViewProps* props = GetDataViewProps(View);
    if (!props->SearchForm()) props->CreateSearch();
    return dynamic_cast<TBrixSForm*>(props->SearchForm());
}

void Paint(TBrixSForm* Form, TBitmap& Shot) {
    Shot.SetSize(Form->Grid->Width(), Form->Grid->Height());
    Form->Grid->PaintTo(Shot.Canvas(), 0, 0);
}

void FreeForm(TDataSet* View) {
    TBrixDBDataViewProps* props = GetDataViewProps(View);
    TForm* form = props->SearchForm();
    props->SetSearchForm(nullptr);
    delete form;
}

PGconn* Raw(benchmark::State& State) {
    PGconn* pg = ConnectBenchServerRaw();
    if (PQstatus(pg) != CONNECTION_OK) State.SkipWithError(PQerrorMessage(pg));
    return pg;
}

// Runs Sql (its $1 bound to Value) and reads every value; answers the row count.
int Query(benchmark::State& State, PGconn* Pg, const std::string& Sql, const char* Value) {
    const char* values[] = {Value};
    PGresult* r =
        PQexecParams(Pg, Sql.c_str(), Value ? 1 : 0, nullptr, Value ? values : nullptr, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) State.SkipWithError(PQresultErrorMessage(r));
    const int rows = PQntuples(r);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < PQnfields(r); ++j)
            benchmark::DoNotOptimize(PQgetvalue(r, i, j));
    PQclear(r);
    return rows;
}

String ConditionOf(const char* Text) {
    String description, sql;
    ConditieSQLFromFilter("Denumire", "DENUMIRE", Text, fkText, description, sql);
    return sql;
}

} // namespace

// The form opened on the view from its start: the first page read, the form shown, its grid painted.
// Argument 0: the form made anew (a view's first showing); 1: the form the link keeps from its first
// showing (ShowSearch reuses it).
static void BM_OpenSearchFormToFirstPaintedPage(benchmark::State& State) {
    TBench* b = Server(State);
    if (!b) return;
    TDataSet* view = b->PagingView.get();
    const bool anew = State.range(0) == 0;
    TBitmap shot;
    for (auto _ : State) {
        State.PauseTiming();
        if (anew) FreeForm(view);
        view->Close();
        QApplication::processEvents();
        State.ResumeTiming();
        view->Open();
        TBrixSForm* form = FormOf(view);
        form->Show();
        Paint(form, shot);
        State.PauseTiming();
        form->Hide();
        State.ResumeTiming();
    }
    State.counters["grid_rows"] = FormOf(view)->Grid->VisibleRowCount();
}
BENCHMARK(BM_OpenSearchFormToFirstPaintedPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The yardstick: one keyset query of the first page through libpq and one paint of the same grid.
static void BM_KeysetQueryAndOnePaint(benchmark::State& State) {
    TBench* b = Server(State);
    if (!b) return;
    TDataSet* view = b->PagingView.get();
    if (!view->Active()) view->Open();
    TBrixSForm* form = FormOf(view);
    form->Show();
    PGconn* pg = Raw(State);
    const std::string sql =
        ("select id, denumire, pret, data_crt from " + Owner() + "." + Name() +
         " order by lower(denumire) nulls first, id limit " + String::number(kDistance + 1))
            .toStdString();
    TBitmap shot;
    for (auto _ : State) {
        Query(State, pg, sql, nullptr);
        Paint(form, shot);
    }
    form->Hide();
    PQfinish(pg);
}
BENCHMARK(BM_KeysetQueryAndOnePaint)->Unit(benchmark::kMillisecond)->Iterations(10);

// Enter in the filter row to the rows painted: argument 0 the paging view, 1 the view filtered on the server.
static void BM_FilterEnterToPaintedRows(benchmark::State& State) {
    TBench* b = Server(State);
    if (!b) return;
    TDataSet* view = State.range(0) == 0 ? b->PagingView.get() : b->FilteredView.get();
    if (!view->Active()) view->Open();
    TBrixSForm* form = FormOf(view);
    form->Show();
    const int cell = form->Grid->FilterCellOfColumn(0);
    TBitmap shot;
    for (auto _ : State) {
        State.PauseTiming();
        form->GFilter->SetCells(cell, 0, String());
        if (State.range(0) == 0) form->Grid->DoFiltrate();
        form->GFilter->SetCells(cell, 0, QString::fromLatin1(kFilterText));
        QApplication::processEvents();
        State.ResumeTiming();
        form->Grid->DoFiltrate();
        Paint(form, shot);
    }
    State.counters["rows"] = view->RecordCount();
    form->Hide();
}
BENCHMARK(BM_FilterEnterToPaintedRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The yardstick: the same query through libpq, the condition's value bound (argument as above).
static void BM_LibpqSameFilterQuery(benchmark::State& State) {
    if (!Server(State)) return;
    PGconn* pg = Raw(State);
    const String condition = ConditionOf(kFilterText);
    const std::string sql =
        State.range(0) == 0
            ? ("select id, denumire, pret, data_crt from " + Owner() + "." + Name() + " where " + condition +
               " order by lower(denumire) nulls first, id limit " + String::number(kDistance + 1))
                  .toStdString()
            : ("select id, denumire, pret from " + Owner() + "." + Name() + " where " + condition +
               " order by id")
                  .toStdString();
    int rows = 0;
    for (auto _ : State)
        rows = Query(State, pg, sql, nullptr);
    State.counters["rows"] = rows;
    PQfinish(pg);
}
BENCHMARK(BM_LibpqSameFilterQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv, [] { InitImageSource(); });
}
