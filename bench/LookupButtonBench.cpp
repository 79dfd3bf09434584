// A one-record scroll of an edit form with ten lookup buttons, beside its yardstick in one run: one query
// of the same ten codes (WHERE cod = ANY($1)) through libpq. The target: within twice the yardstick.
//
// The ten lookups point into one partner table whose texts the server decodes, and every record holds ten
// codes never seen before (the cold case). The lookups of one table, key field, display fields and
// separator share one resolver; the first of them told of the scroll gathers the codes its siblings on
// the same record show and has them resolved together, in one call of the server's batch decoder, so
// that the other nine find theirs known. The buttons repaint later, from the event loop; the scroll
// measured is the texts made. Two more rows put the scroll in its place: the same query through the data
// layer's query class, and the batch decoder called alone with the ten codes (what a scroll costs at
// least). Needs the server that scripts/pg-server starts.
#include <QApplication>

#include "bench/BenchServer.h"
#include "bench/GuiBenchMain.h"
#include "data/BrixDBDataConnection.h"
#include "data/BrixDBDataView.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "dataui/BrixDBLookup.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/gui/Forms.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLookups = 10;
// Records of the edited table; each holds kLookups codes of its own.
constexpr int kRecords = 3000;
// Codes are the partner's key plus this: the key is not the code.
constexpr int kCodeBase = 1000000;

String Table() {
    static const String n = QStringLiteral("lkbench%1").arg(getpid());
    return n;
}

int CodeOf(int Record, int Lookup) {
    return kCodeBase + Record * kLookups + Lookup + 1;
}

// The ten codes of a record as an array literal.
String CodesOf(int Record) {
    String codes = "{";
    for (int i = 0; i < kLookups; ++i)
        codes += (i ? "," : "") + String::number(CodeOf(Record, i));
    return codes + "}";
}

struct TBench {
    TBrixSQLConnection Conn{nullptr};
    TBrixDBDataViewInfo Info{nullptr};
    std::unique_ptr<TDataSet> View;
    std::unique_ptr<TBrixDBDataConnection> Source;
    std::unique_ptr<TClientDataSet> Data;
    std::unique_ptr<TDataSource> DataSource;
    TForm* Form = nullptr;
};
TBench* Bench = nullptr;

TBench* Server(benchmark::State& State) {
    if (!HaveBenchServer(State)) return nullptr;
    if (Bench) return Bench;
    Bench = new TBench();
    TBrixSQLConnection& c = Bench->Conn;
    ConnectBenchServer(c, true);
    c.SetAdmin("BRX");
    SetMainConnection(&c);
    Application->SetTag(BrixUnrestrictedModeTag);
    const String table = "brx." + Table();
    c.ExecuteDirect("drop table if exists " + table);
    c.ExecuteDirect("create table " + table + " (id int primary key, cod int unique, nume varchar(40))");
    c.ExecuteDirect(QStringLiteral("insert into %1 select g, %2 + g, 'Partener ' || g from "
                                   "generate_series(1, %3) g")
                        .arg(table)
                        .arg(kCodeBase)
                        .arg((kRecords + 1) * kLookups));
    c.ExecuteDirect("analyze " + table);
    std::atexit([] {
        delete Bench->Form;
        Bench->Source.reset();
        Bench->View.reset();
        Bench->Conn.ExecuteDirect("drop table if exists brx." + Table());
        SetMainConnection(nullptr);
    });

    TBrixDBDataViewInfo& info = Bench->Info;
    info.SetSQLConnection(&c);
    info.ViewMode = vmQuery;
    info.SQL()->SetText("select id, cod, nume from <owner>." + Table() + " order by id");
    info.InfoDecodeTable = Table();
    info.DecodeFromServerObj = true;
    Bench->View.reset(info.CustomCreateView(1));
    Bench->Source = std::make_unique<TBrixDBDataConnection>(nullptr);
    Bench->Source->ConnectView(Bench->View.get());

    Bench->Data = std::make_unique<TClientDataSet>(nullptr);
    for (int i = 0; i < kLookups; ++i)
        Bench->Data->FieldDefs()->Add(QStringLiteral("C%1").arg(i), ftInteger);
    Bench->Data->CreateDataSet();
    for (int r = 0; r < kRecords; ++r) {
        Bench->Data->Append();
        for (int i = 0; i < kLookups; ++i)
            Bench->Data->Fields()->Fields(i)->SetAsInteger(CodeOf(r, i));
        Bench->Data->Post();
    }
    Bench->DataSource = std::make_unique<TDataSource>(nullptr);
    Bench->DataSource->SetDataSet(Bench->Data.get());
    return Bench;
}

// The form of ten lookups, on the first record.
void MakeForm(TBench* B) {
    delete B->Form;
    B->Form = new TForm(nullptr, 0);
    B->Form->SetBounds(0, 0, 900, 600);
    B->Data->First();
    for (int i = 0; i < kLookups; ++i) {
        auto* l = new TBrixDBLookup(B->Form);
        l->SetParent(B->Form);
        l->SetBounds(10 + (i % 2) * 420, 10 + (i / 2) * 50, 400, 40);
        l->SetLookupField("COD");
        l->SetLookupDisplay("NUME");
        l->SetLookupSource(B->Source.get());
        l->SetDataSource(B->DataSource.get());
        l->SetDataField(QStringLiteral("C%1").arg(i));
    }
}

void BM_LookupScroll(benchmark::State& State) {
    TBench* b = Server(State);
    if (!b) return;
    MakeForm(b);
    for (auto _ : State)
        b->Data->Next();
    auto* last = dynamic_cast<TBrixDBLookup*>(b->Form->Components(kLookups - 1));
    if (!last || !last->Text().startsWith("Partener")) State.SkipWithError("the lookups show no partner");
}
// Every scroll reaches codes never decoded in the run: the records are not walked twice.
BENCHMARK(BM_LookupScroll)->Iterations(kRecords - 1)->Unit(benchmark::kMicrosecond);

// The yardstick: the ten codes of a record in one query, every value read.
void BM_TenCodesOneQuery(benchmark::State& State) {
    if (!Server(State)) return;
    PGconn* pg = ConnectBenchServerRaw();
    if (PQstatus(pg) != CONNECTION_OK) {
        State.SkipWithError(PQerrorMessage(pg));
        return;
    }
    const std::string sql =
        "select cod, nume from brx." + Table().toStdString() + " where cod = any($1::int[])";
    int record = 0;
    for (auto _ : State) {
        const std::string codes = CodesOf(record).toStdString();
        record = (record + 1) % kRecords;
        const char* values[] = {codes.c_str()};
        PGresult* r = PQexecParams(pg, sql.c_str(), 1, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) State.SkipWithError(PQresultErrorMessage(r));
        for (int row = 0; row < PQntuples(r); ++row)
            for (int col = 0; col < 2; ++col)
                benchmark::DoNotOptimize(PQgetvalue(r, row, col));
        PQclear(r);
    }
    PQfinish(pg);
}
BENCHMARK(BM_TenCodesOneQuery)->Unit(benchmark::kMicrosecond);

// Sql run through the data layer's query class with :codes bound to a record's codes in turn (and :t, when
// the statement has it, to the partner table), every text read.
void RunLayerQuery(benchmark::State& State, const String& Sql) {
    TBench* b = Server(State);
    if (!b) return;
    int record = 0;
    for (auto _ : State) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&b->Conn);
        q.SQL()->SetText(Sql);
        if (TParam* t = q.Params()->FindParam("t")) t->SetAsString(Table());
        q.ParamByName("codes")->SetAsString(CodesOf(record));
        record = (record + 1) % kRecords;
        q.Open();
        for (; !q.Eof(); q.Next())
            benchmark::DoNotOptimize(q.Fields()->Fields(1)->AsString());
    }
}

// For the record: the same query through the data layer's own query class, the floor of any decoding
// that goes through it.
void BM_TenCodesLayerQuery(benchmark::State& State) {
    RunLayerQuery(State, "select cod, nume from brx." + Table() + " where cod = any(cast(:codes as int[]))");
}
BENCHMARK(BM_TenCodesLayerQuery)->Unit(benchmark::kMicrosecond);

// For the record: the server's batch decoder called alone with the ten codes.
void BM_TenCodesDecoderCall(benchmark::State& State) {
    RunLayerQuery(State, "select cod, den from brx.\"pkg_decode$dodecodemany\"(:t, 'COD', 'NUME', "
                         "cast(:codes as numeric[]))");
}
BENCHMARK(BM_TenCodesDecoderCall)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv, [] { InitImageSource(); });
}
