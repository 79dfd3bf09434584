// The grid's local filter on a client dataset of 1,000,000 rows, from Enter in the filter row to the
// filtered rows painted, beside a plain loop that evaluates the same parsed condition over the same rows:
// the grid must stay within twice the loop.
#include "GuiBenchMain.h"

#include "data/BrixFilterEval.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"
#include "platform/db/DataSource.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Grids.h"

#include <memory>

namespace {
// Code cycles through 0 to 999, so each of its values repeats 1,000 times.
constexpr int Rows = 1'000'000;
// About one row in a thousand matches.
const char* const FilterText = "A 777";

struct TScreen {
    std::unique_ptr<TForm> Form;
    TClientDataSet* Data = nullptr;
    TDataSource* Source = nullptr;
    TBrixDBGrid* Grid = nullptr;
    // The single-row string grid given to the grid as its filter row; the Name column's cell in it
    // holds the filter text.
    TStringGrid* Row = nullptr;
    TBitmap Bitmap;

    TScreen() {
        Form.reset(new TForm(nullptr, 0));
        Form->SetBounds(0, 0, 800, 600);
        Data = new TClientDataSet(Form.get());
        Data->FieldDefs()->Add("Id", ftLargeint);
        Data->FieldDefs()->Add("Name", ftString, 30);
        Data->FieldDefs()->Add("Code", ftInteger);
        Data->CreateDataSet();
        // Controls stay disabled during the million appends and are enabled once the table is
        // filled.
        Data->DisableControls();
        for (int i = 0; i < Rows; ++i) {
            Data->Append();
            // Ids start at 2^32: row 5 gets 4294967301.
            Data->Fields()->Fields(0)->SetAsString(String::number((std::int64_t(1) << 32) + i));
            Data->Fields()->Fields(1)->SetAsString(QStringLiteral("Articola %1").arg(i));
            Data->Fields()->Fields(2)->SetAsInteger(i % 1000);
            Data->Post();
        }
        Data->EnableControls();
        Data->First();
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Data);
        Grid = new TBrixDBGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 30, 780, 550);
        for (const char* name : {"Id", "Name", "Code"}) {
            auto* c = static_cast<TBrixDBColumn*>(Grid->Columns()->Add());
            c->SetFieldName(name);
            c->SetWidth(200);
            // Name is marked fkText, the same kind the loop benchmark passes to
            // ParseFilterCondition.
            c->SetDataType(String(name) == "Name" ? fkText : fkNumber);
        }
        Grid->SetDataSource(Source);
        Row = new TStringGrid(Form.get());
        Row->SetParent(Form.get());
        Row->SetBounds(0, 0, 780, 28);
        Row->SetRowCount(1);
        Row->SetFixedRows(0);
        // goEditing is added to the options already set, so the others are kept.
        Row->SetOptions(Row->Options() + TGridOptions{goEditing});
        Grid->SetUseFilter(true);
        Grid->SetFilterGrid(Row);
        Bitmap.SetSize(780, 550);
    }

    void Paint() { Grid->PaintTo(Bitmap.Canvas(), 0, 0); }
};

TScreen* Screen0 = nullptr;

void BM_GridFilterEnterToPaintedRows(benchmark::State& State) {
    // Looked up once: the filter-row cell that belongs to grid column 1, Name.
    const int cell = Screen0->Grid->FilterCellOfColumn(1);
    for (auto _ : State) {
        // With timing paused, the cell is cleared and the filter run again, so every timed
        // DoFiltrate starts from the unfiltered rows.
        State.PauseTiming();
        Screen0->Row->SetCells(cell, 0, String());
        Screen0->Grid->DoFiltrate();
        Screen0->Row->SetCells(cell, 0, FilterText);
        State.ResumeTiming();
        // Only filtering on the text and one paint are timed.
        Screen0->Grid->DoFiltrate();
        Screen0->Paint();
    }
    // Read after the loop, while the filter is still applied, so it counts the matching rows.
    State.counters["shown"] = Screen0->Data->RecordCount();
}
// Five iterations, since each one goes over a million rows.
BENCHMARK(BM_GridFilterEnterToPaintedRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoopOverTheSameParsedCondition(benchmark::State& State) {
    TFilterCondition condition;
    String error;
    ParseFilterCondition(FilterText, fkText, condition, error);
    TClientDataSet* d = Screen0->Data;
    // Filtering is turned off whatever the grid benchmark left set, so the loop walks all million
    // rows.
    d->SetFiltered(false);
    const TField* name = d->FieldByName("Name");
    int shown = 0;
    d->DisableControls();
    for (auto _ : State) {
        shown = 0;
        // shown is reset each pass, so the counter holds the matches of a single walk.
        for (d->First(); !d->Eof(); d->Next())
            if (Trece(condition, name)) ++shown;
    }
    d->EnableControls();
    State.counters["shown"] = shown;
}
BENCHMARK(BM_LoopOverTheSameParsedCondition)->Unit(benchmark::kMillisecond)->Iterations(5);

void Prepare() {
    InitImageSource();
    Screen0 = new TScreen();
}
} // namespace

int main(int argc, char** argv) {
    const int r = RunGuiBenchmarks(argc, argv, &Prepare);
    return r;
}
