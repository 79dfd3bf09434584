// Opening a framework grid of 150 columns (made, layout read, fitted, shown and painted once) with a
// saved layout that moves every column, retitles it and sorts on one, side by side with the same grid
// whose form has no layout file yet.
#include <QTemporaryDir>

#include "bench/GuiBenchMain.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "framework/BrixCtrl32Global.h"
#include "platform/db/DBClient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

constexpr int kColumns = 150;
constexpr int kRows = 200;

std::unique_ptr<QTemporaryDir> Folder;
TClientDataSet* Data = nullptr;

String FieldName(int I) {
    return "F" + IntToStr(I);
}

void OpenGrid(const String& FormName) {
    TForm form(nullptr, 0);
    form.SetName(FormName);
    form.SetBounds(0, 0, 1000, 600);
    TDataSource source(nullptr);
    source.SetDataSet(Data);
    auto* grid = new TBrixDBGrid(&form);
    grid->SetName("Grid");
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 980, 560);
    {
        TCollectionUpdate update(grid->Columns());
        for (int i = 0; i < kColumns; ++i) {
            auto* c = static_cast<TBrixDBColumn*>(grid->Columns()->Add());
            c->SetFieldName(FieldName(i));
            c->SetWidth(60);
            c->Title()->SetCaption("Coloana " + IntToStr(i));
            c->SetSortable(true);
        }
    }
    grid->SetDataSource(&source);
    grid->InitConfig(FormName, "0");
    form.Show();
    // The first paint, into a picture of the grid's size.
    TBitmap shot;
    shot.SetSize(grid->Width(), grid->Height());
    grid->PaintTo(shot.Canvas(), 0, 0);
    benchmark::DoNotOptimize(grid->Columns()->Count());
    delete grid;
}

void Prepare() {
    Folder = std::make_unique<QTemporaryDir>();
    SetApplicationDataPath(Folder->path() + "/");
    Data = new TClientDataSet(nullptr);
    for (int i = 0; i < kColumns; ++i)
        Data->FieldDefs()->Add(FieldName(i), ftInteger);
    Data->CreateDataSet();
    for (int r = 0; r < kRows; ++r) {
        Data->Append();
        for (int i = 0; i < kColumns; ++i)
            Data->Fields()->Fields(i)->SetAsInteger(r * 1000 + i);
        Data->Post();
    }
    Data->First();
    // The saved layout: every column at another place, its own title, one sort.
    std::vector<int> place(kColumns);
    for (int i = 0; i < kColumns; ++i)
        place[i] = i;
    std::shuffle(place.begin(), place.end(), std::mt19937(29));
    TBrixPersistenceConfig::SetPersistencePath(ApplicationDataPath + "FrmSaved_Grid_0");
    auto writer = TBrixPersistenceConfig::GetWriter();
    for (int i = 0; i < kColumns; ++i) {
        TBrixDBColumnRows rows;
        rows.Index = IntToStr(place[i]);
        // The design's width, so that both grids fit the same columns to the screen and paint alike.
        rows.Width = "60";
        rows.SortedWay = i == 7 ? "1" : "0";
        rows.Visible = "True";
        rows.OldVisible = "True";
        rows.IsSecondary = rows.IsTertiary = "False";
        rows.Titlu = "Titlul " + IntToStr(i);
        WriteColumnRows(*writer, "Grid@Grid@" + FieldName(i), rows);
    }
    writer->Flush();
    TBrixPersistenceConfig::ReleaseWriter();
}

void BM_OpenGridWithoutLayout(benchmark::State& state) {
    for (auto _ : state)
        OpenGrid("FrmPlain");
}

void BM_OpenGridWithPermutedLayout(benchmark::State& state) {
    for (auto _ : state)
        OpenGrid("FrmSaved");
}

BENCHMARK(BM_OpenGridWithoutLayout)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OpenGridWithPermutedLayout)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    const int r = RunGuiBenchmarks(argc, argv, Prepare);
    delete Data;
    Folder.reset();
    return r;
}
