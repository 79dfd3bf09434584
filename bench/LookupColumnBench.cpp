// A grid of 40 rows whose lookup column holds 40 distinct codes of a 100,000-partner table, the texts coming
// from the server's decoder (the lookup view kept closed), each beside its yardstick in one run:
//   - a cold paint (nothing known of the codes, in the column or the decode cache) beside one libpq query
//     of those 40 codes' texts plus one paint of the same grid showing the same texts from a plain column;
//   - a warm repaint beside the paint of the plain column.
// The targets: cold within twice its yardstick, warm within 1.1 times. Needs the server that
// scripts/pg-server starts.
#include "bench/BenchServer.h"
#include "bench/GuiBenchMain.h"
#include "data/BrixDBCtrl32Global.h"
#include "data/BrixDBDataConnection.h"
#include "data/BrixDBDataView.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "dataui/BrixDBLookupCore.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"
#include "platform/gui/Graphics.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kPartners = 100000;
constexpr int kRows = 40;
// Codes spread over the table: 1000 + 2,437 * (i + 1).
std::int64_t CodeOfRow(int Row) {
    // Row 0 gives 3437 and row 39 gives 1000 + 2437 * 40 = 97480, so all 40 codes are distinct and
    // fall inside the partner codes 1001..101000. The partner id is the code minus 1000 (2437 for
    // row 0), which the Text column and the decoded texts both use.
    return 1000 + std::int64_t(2437) * (Row + 1);
}

// The process id keeps two runs at once in separate schemas. The static holds one name for the
// whole run, so the atexit handler drops the same schema that was created.
String Schema() {
    static const String s = QStringLiteral("lkbench%1").arg(getpid());
    return s;
}

// Built once by Server and shared by every benchmark in the run. Data, Source and both grids are
// owned by Form and go with it; Info, View and Connection are the lookup source the lookup column
// reads through.
struct TBench {
    TBrixSQLConnection Conn{nullptr};
    std::unique_ptr<TForm> Form;
    TClientDataSet* Data = nullptr;
    TDataSource* Source = nullptr;
    TBrixDBGrid* Lookup = nullptr;
    TBrixDBGrid* Plain = nullptr;
    TBrixDBDataViewInfo Info{nullptr};
    std::unique_ptr<TDataSet> View;
    std::unique_ptr<TBrixDBDataConnection> Connection;
};
TBench* Bench = nullptr;

// Both grids get the same bounds and the same two columns, Id (80 wide) and Shown (400 wide), over
// the one data source. They differ only in which field the second column shows.
TBrixDBGrid* MakeGrid(TBench* B, const char* Shown) {
    auto* g = new TBrixDBGrid(B->Form.get());
    g->SetParent(B->Form.get());
    g->SetBounds(0, 0, 600, 60 + 22 * kRows);
    for (const char* f : {"Id", Shown}) {
        auto* c = static_cast<TBrixDBColumn*>(g->Columns()->Add());
        c->SetFieldName(QString::fromLatin1(f));
        c->SetWidth(f == String("Id") ? 80 : 400);
    }
    g->SetDataSource(B->Source);
    return g;
}

// The first call that finds the server builds everything; later calls return the same Bench.
// Without the server it returns null, and every benchmark returns at once.
TBench* Server(benchmark::State& State) {
    if (!HaveBenchServer(State)) return nullptr;
    if (Bench) return Bench;
    Bench = new TBench();
    TBrixSQLConnection& c = Bench->Conn;
    ConnectBenchServer(c, true);
    c.SetAdmin("BRX");
    SetMainConnection(&c);
    Application->SetTag(BrixUnrestrictedModeTag);
    // Dropping with cascade first removes whatever a schema of the same name still holds, so the
    // create and insert start from nothing.
    c.ExecuteDirect("drop schema if exists " + Schema() + " cascade");
    c.ExecuteDirect("create schema " + Schema());
    c.ExecuteDirect("create table " + Schema() +
                    ".partener (id int primary key, cod int not null unique, den text, oras text)");
    // Partner g has code 1000 + g, den 'Partener g' and oras 'Oras g'. Code 3437 therefore decodes
    // to 'Partener 2437' and 'Oras 2437'.
    c.ExecuteDirect(QStringLiteral("insert into %1.partener select g, 1000 + g, 'Partener ' || g, 'Oras ' || g "
                                   "from generate_series(1, %2) g")
                        .arg(Schema())
                        .arg(kPartners));
    c.ExecuteDirect("analyze " + Schema() + ".partener");
    // Teardown order matters: the form and its grids go first, then the data connection that wraps
    // the view, then the view. The schema is dropped while Conn is still open.
    std::atexit([] {
        Bench->Form.reset();
        Bench->Connection.reset();
        Bench->View.reset();
        Bench->Conn.ExecuteDirect("drop schema if exists " + Schema() + " cascade");
        SetMainConnection(nullptr);
    });

    Bench->Form.reset(new TForm(nullptr, 0));
    Bench->Form->SetBounds(0, 0, 620, 80 + 22 * kRows);
    TClientDataSet* d = Bench->Data = new TClientDataSet(Bench->Form.get());
    d->FieldDefs()->Add("Id", ftInteger);
    d->FieldDefs()->Add("Code", ftInteger);
    d->FieldDefs()->Add("Text", ftString, 60);
    d->CreateDataSet();
    // Each row stores its code and, in Text, the same "Partener N;Oras N" the yardstick builds
    // with concat_ws. Row 0, for example, holds Code 3437 and Text "Partener 2437;Oras 2437", so
    // the plain grid paints texts of the same length.
    for (int i = 0; i < kRows; ++i) {
        d->Append();
        d->FieldByName("Id")->SetAsInteger(i + 1);
        d->FieldByName("Code")->SetAsInteger(int(CodeOfRow(i)));
        const std::int64_t id = CodeOfRow(i) - 1000;
        d->FieldByName("Text")->SetAsString(QStringLiteral("Partener %1;Oras %1").arg(id));
        d->Post();
    }
    d->First();
    Bench->Source = new TDataSource(Bench->Form.get());
    Bench->Source->SetDataSet(d);

    TBrixDBDataViewInfo& info = Bench->Info;
    info.SetSQLConnection(&c);
    info.ViewMode = vmQuery;
    info.GetViewClosed = true;
    info.SQL()->SetText("select id, cod, den, oras from " + Schema() + ".partener order by id");
    info.InfoDecodeTable = Schema() + ".partener";
    Bench->View.reset(info.CustomCreateView(1));
    Bench->Connection = std::make_unique<TBrixDBDataConnection>(nullptr);
    Bench->Connection->ConnectView(Bench->View.get());

    // Column 1 of the first grid shows Code through the lookup: key COD, display DEN and ORAS,
    // read through Connection.
    Bench->Lookup = MakeGrid(Bench, "Code");
    auto* lc = static_cast<TBrixDBColumn*>(Bench->Lookup->Columns()->Items(1));
    lc->SetButtonStyle(TBrixDBColumnButtonStyle::cbsLookupOnly);
    lc->SetLookupField("COD");
    lc->SetLookupDisplay("DEN;ORAS");
    lc->SetLookupSource(Bench->Connection.get());
    Bench->Plain = MakeGrid(Bench, "Text");
    Bench->Form->Show();
    return Bench;
}

// Index 1 is the Code column, the second one MakeGrid adds.
TBrixDBColumn* LookupColumn(TBench* B) {
    return static_cast<TBrixDBColumn*>(B->Lookup->Columns()->Items(1));
}

// Nothing known of the codes: neither in the column nor in the decode cache.
void Forget(TBench* B) {
    // Both steps are needed for a cold paint: each of the 40 codes is dropped from the resolver
    // one by one, then the column's own cache is emptied.
    TBrixDBColumn* c = LookupColumn(B);
    for (int i = 0; i < kRows; ++i)
        c->LookupResolver()->Forget(CodeOfRow(i));
    c->ClearLookupCache();
}

// The bitmap is resized to the grid on every call, and PaintTo renders the whole grid onto its
// canvas from the origin.
void Paint(TBrixDBGrid* Grid, TBitmap& Shot) {
    Shot.SetSize(Grid->Width(), Grid->Height());
    Grid->PaintTo(Shot.Canvas(), 0, 0);
}

} // namespace

static void BM_ColdLookupPaint(benchmark::State& State) {
    TBench* b = Server(State);
    if (!b) return;
    TBitmap shot;
    for (auto _ : State) {
        // The forgetting runs with the clock stopped, so only the paint, with the decoding it
        // triggers, is timed.
        State.PauseTiming();
        Forget(b);
        State.ResumeTiming();
        Paint(b->Lookup, shot);
    }
    // The resolver's total Reads() is divided by the iteration count; for example, 50 reads over
    // 50 paints reports 1.0 per paint.
    State.counters["rows"] = b->Lookup->VisibleRowCount();
    State.counters["reads_per_paint"] =
        double(LookupColumn(b)->LookupResolver()->Reads()) / double(State.iterations());
}
BENCHMARK(BM_ColdLookupPaint)->Unit(benchmark::kMillisecond)->Iterations(50);

// The yardstick: the texts of the same 40 codes in one bound query through libpq, and one paint of the
// plain grid.
static void BM_OneQueryAndPlainPaint(benchmark::State& State) {
    TBench* b = Server(State);
    if (!b) return;
    PGconn* pg = ConnectBenchServerRaw();
    if (PQstatus(pg) != CONNECTION_OK) State.SkipWithError(PQerrorMessage(pg));
    // The array literal "{3437,5874,...}" is built once, outside the timed loop.
    std::string codes = "{";
    for (int i = 0; i < kRows; ++i)
        codes += (i ? "," : "") + std::to_string(CodeOfRow(i));
    codes += "}";
    const std::string sql = ("select cod, concat_ws(';', den, oras) from " + Schema() +
                             ".partener where cod = any($1::int[])")
                                .toStdString();
    TBitmap shot;
    for (auto _ : State) {
        const char* values[] = {codes.c_str()};
        PGresult* r = PQexecParams(pg, sql.c_str(), 1, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) State.SkipWithError(PQresultErrorMessage(r));
        for (int i = 0; i < PQntuples(r); ++i)
            benchmark::DoNotOptimize(PQgetvalue(r, i, 1));
        PQclear(r);
        // One plain paint per query makes the yardstick the sum of both parts of a cold paint.
        Paint(b->Plain, shot);
    }
    PQfinish(pg);
}
BENCHMARK(BM_OneQueryAndPlainPaint)->Unit(benchmark::kMillisecond)->Iterations(50);

static void BM_WarmLookupRepaint(benchmark::State& State) {
    TBench* b = Server(State);
    if (!b) return;
    TBitmap shot;
    // An untimed paint first fills the column. The reads counter then counts only the reads made
    // by the timed repaints.
    Paint(b->Lookup, shot);
    const int reads = LookupColumn(b)->LookupResolver()->Reads();
    for (auto _ : State)
        Paint(b->Lookup, shot);
    State.counters["reads"] = LookupColumn(b)->LookupResolver()->Reads() - reads;
}
BENCHMARK(BM_WarmLookupRepaint)->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_PlainRepaint(benchmark::State& State) {
    TBench* b = Server(State);
    if (!b) return;
    TBitmap shot;
    // The same untimed first paint, so both repaint rows start from an already painted grid.
    Paint(b->Plain, shot);
    for (auto _ : State)
        Paint(b->Plain, shot);
}
BENCHMARK(BM_PlainRepaint)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv, [] { InitImageSource(); });
}
