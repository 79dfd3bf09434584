// The data-bound pick list opened on a lookup table of 100,000 rows (loaded, ordered and shown, then
// closed; and its loading alone), side by side with one walk over the same rows reading (key, text) plus
// one sort of them in the list's order.
#include "bench/GuiBenchMain.h"
#include "data/BrixDBTables.h"
#include "dataui/BrixDBKeyboards.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"
#include "platform/gui/ExtCtrls.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// A lookup table of Count rows, made once: 64-bit keys, texts in mixed case with Romanian letters and
// repeats, written in no order.
TClientDataSet* Table(int Count) {
    // One table per row count, kept for the whole run, so later benchmarks with the same count
    // reuse it instead of building it again.
    static std::map<int, std::unique_ptr<TClientDataSet>> tables;
    std::unique_ptr<TClientDataSet>& t = tables[Count];
    if (t) return t.get();
    t = std::make_unique<TClientDataSet>(nullptr);
    t->FieldDefs()->Add("Cod", ftLargeint);
    t->FieldDefs()->Add("Denumire", ftString, 60);
    t->CreateDataSet();
    // The fixed seed makes every run write the same texts.
    std::mt19937 random(31);
    const char16_t* words[] = {u"șurub",   u"Țeavă",   u"cablu", u"Înveliș",   u"ARTICOL",
                               u"piuliță", u"Ștecher", u"bandă", u"Garnitură", u"robinet"};
    for (int i = 0; i < Count; ++i) {
        t->Append();
        t->FieldByName("Cod")->SetAsString(QString::number((std::int64_t(1) << 32) + i));
        // Each text is a word, a number below 5,000 and another word: 10 × 5,000 × 10 = 500,000
        // possible texts for 100,000 rows.
        t->FieldByName("Denumire")
            ->SetAsString(QString("%1 %2 %3")
                              .arg(QString::fromUtf16(words[random() % 10]))
                              .arg(random() % 5000)
                              .arg(QString::fromUtf16(words[random() % 10])));
        t->Post();
    }
    // The current record is left in the middle of the table, not on the first row.
    t->SetRecNo(Count / 2);
    return t.get();
}

void BM_ListDialogOpen(benchmark::State& state) {
    TClientDataSet* table = Table(static_cast<int>(state.range(0)));
    TDataSource source(nullptr);
    source.SetDataSet(table);
    for (auto _ : state) {
        TBrixDBListDlg list(nullptr);
        list.SetLookupSource(&source);
        list.SetLookupField("Cod");
        list.SetLookupDisplay("Denumire");
        // Closed as soon as it is shown.
        TTimer close(nullptr);
        close.SetInterval(1);
        close.OnTimer = [&](TObject*) {
            if (list.Dialog() && list.Dialog()->Visible()) list.Dialog()->SetModalResult(mrCancel);
        };
        list.Execute(nullptr);
        benchmark::DoNotOptimize(list.GetCount());
    }
    // Items per second counts the table's rows once per opening.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ListLoadOnly(benchmark::State& state) {
    TClientDataSet* table = Table(static_cast<int>(state.range(0)));
    TDataSource source(nullptr);
    source.SetDataSet(table);
    for (auto _ : state) {
        TBrixDBListDlg list(nullptr);
        list.SetLookupSource(&source);
        list.SetLookupField("Cod");
        list.SetLookupDisplay("Denumire");
        // Loads the items without the dialog ever being shown.
        list.LoadItems();
        benchmark::DoNotOptimize(list.GetCount());
    }
}

// The yardstick: the same (key, text) rows read by hand and sorted with the list's comparison.
void BM_FetchAndSortRows(benchmark::State& state) {
    TClientDataSet* table = Table(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        struct TRow {
            std::int64_t Key;
            String Text;
        };
        std::vector<TRow> rows;
        rows.reserve(static_cast<std::size_t>(table->RecordCount()));
        TField* key = table->FieldByName("Cod");
        TField* text = table->FieldByName("Denumire");
        // The bookmark is restored after the walk, so the table is left on the record it started
        // from for the benchmarks that follow.
        const TBookmark mark = table->GetBookmark();
        table->DisableControls();
        for (table->First(); !table->Eof(); table->Next())
            rows.push_back({TBrixDBTable::FieldKey(key), text->AsString()});
        table->GotoBookmark(mark);
        table->EnableControls();
        // stable_sort keeps rows with equal texts in the order the walk read them, and
        // BrixListCompare decides the order.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const TRow& a, const TRow& b) { return BrixListCompare(a.Text, b.Text) < 0; });
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The first benchmark registered with 100,000 builds that table in its setup, outside the timed
// loop, and the next two reuse it.
BENCHMARK(BM_FetchAndSortRows)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListLoadOnly)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListDialogOpen)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

// Only the image source is readied before the benchmarks run.
int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv, [] { InitImageSource(); });
}
