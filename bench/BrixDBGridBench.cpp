// Painting one screen of the framework grid with a multi-selection of 1,000,000 keys, beside the same
// screen with no selection: the selection must cost next to nothing per row painted.
#include "GuiBenchMain.h"

#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataSource.h"
#include "platform/gui/Graphics.h"

#include <memory>

namespace {
// Ids run from 2^32 to 2^32 + 3998 in steps of 2, all below 2^32 + 1,000,000, so every row's key
// is among Screen1's selected keys.
constexpr int Rows = 2000;
// Far more keys than rows, so the size of the set, not the number of rows painted, is what the
// comparison tests.
constexpr std::int64_t SelectedKeys = 1'000'000;

// One form with its dataset, source, grid and bitmap; the form is the owner of the dataset, source
// and grid, and the unique_ptr frees the form.
struct TScreen {
    std::unique_ptr<TForm> Form;
    TClientDataSet* Data = nullptr;
    TDataSource* Source = nullptr;
    TBrixDBGrid* Grid = nullptr;
    TBitmap Bitmap;

    TScreen() {
        Form.reset(new TForm(nullptr, 0));
        Form->SetBounds(0, 0, 800, 600);
        Data = new TClientDataSet(Form.get());
        Data->FieldDefs()->Add("Id", ftLargeint);
        Data->FieldDefs()->Add("Name", ftString, 30);
        Data->FieldDefs()->Add("Amount", ftFloat);
        Data->CreateDataSet();
        for (int i = 0; i < Rows; ++i) {
            Data->Append();
            // Keys past 2^31, every other row among the selected ones.
            Data->Fields()->Fields(0)->SetAsString(String::number((std::int64_t(1) << 32) + i * 2));
            Data->Fields()->Fields(1)->SetAsString(QStringLiteral("Articol %1").arg(i));
            Data->Fields()->Fields(2)->SetAsFloat(i * 1.25);
            Data->Post();
        }
        Data->First();
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Data);
        Grid = new TBrixDBGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 780, 580);
        Grid->SetDataSource(Source);
        // Index 0 is the Id field, whose 64-bit values are the kind of keys Select inserts.
        Grid->SetMultiselectField(0);
        Bitmap.SetSize(780, 580);
    }

    // Clears the selection, then inserts Count consecutive keys starting at 2^32, with room for
    // all of them reserved up front.
    void Select(std::int64_t Count) {
        Grid->ClearSelection();
        auto& keys = Grid->SelectedKeys();
        keys.reserve(static_cast<size_t>(Count));
        for (std::int64_t k = 0; k < Count; ++k)
            keys.insert((std::int64_t(1) << 32) + k);
    }

    void Paint() { Grid->PaintTo(Bitmap.Canvas(), 0, 0); }
};

// Screen0 stays unselected and Screen1 gets the million keys, so the two benchmarks differ only in
// the selection.
TScreen* Screen0 = nullptr;
TScreen* Screen1 = nullptr;

void Prepare() {
    InitImageSource();
    Screen0 = new TScreen();
    Screen1 = new TScreen();
    Screen1->Select(SelectedKeys);
}

void BM_PaintNoSelection(benchmark::State& State) {
    for (auto _ : State)
        Screen0->Paint();
}
BENCHMARK(BM_PaintNoSelection)->Unit(benchmark::kMicrosecond);

void BM_PaintMillionKeySelection(benchmark::State& State) {
    for (auto _ : State)
        Screen1->Paint();
    // Read after the loop, so the counter reports the selection size that every timed paint saw.
    State.counters["selected"] = static_cast<double>(Screen1->Grid->MultiSelectCount());
}
BENCHMARK(BM_PaintMillionKeySelection)->Unit(benchmark::kMicrosecond);
} // namespace

// Uses Qt's offscreen platform when QT_QPA_PLATFORM is unset; Prepare runs before
// benchmark::Initialize, and both screens are deleted before DoneImageSource and DoneApplication.
int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
    Prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Screen0;
    delete Screen1;
    DoneImageSource();
    DoneApplication();
    return 0;
}
