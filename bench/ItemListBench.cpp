// Filling a combo box and a list box item by item, side by side with the toolkit's own combo and list
// filled the same way.
#include "bench/GuiBenchMain.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Each iteration builds a new form and control. The form owns the control, so destroying it at the
// end of the iteration is part of the measured time. n comes from the benchmark's argument.
template <class T> void FillControl(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TForm form(nullptr, 0);
        auto* c = new T(&form);
        c->SetParent(&form);
        form.Show();
        for (int i = 0; i < n; ++i)
            c->Items()->Add("Item number " + IntToStr(i));
        benchmark::DoNotOptimize(c->Items()->Count());
    }
    // Items per second count n additions per iteration.
    state.SetItemsProcessed(state.iterations() * n);
}

// The same loop as above, with the toolkit's own widgets and addItem.
template <class W> void FillWidget(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QWidget window;
        auto* w = new W(&window);
        window.show();
        for (int i = 0; i < n; ++i)
            w->addItem(QStringLiteral("Item number %1").arg(i));
        benchmark::DoNotOptimize(w->count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FillComboBox(benchmark::State& state) {
    FillControl<TComboBox>(state);
}
void BM_FillQtComboBox(benchmark::State& state) {
    FillWidget<QComboBox>(state);
}
void BM_FillListBox(benchmark::State& state) {
    FillControl<TListBox>(state);
}
void BM_FillQtListWidget(benchmark::State& state) {
    FillWidget<QListWidget>(state);
}
// Combo boxes are filled with 5,000 items, and lists with 100,000.
BENCHMARK(BM_FillComboBox)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillQtComboBox)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillListBox)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillQtListWidget)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
