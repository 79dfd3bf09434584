// The client-dataset engine: building an index over many records and walking it, next to sorting and
// walking the same values in a plain vector; and saving and loading a settings store of 10,000 rows.
#include "platform/db/DBClient.h"
#include "platform/os/Folders.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

// Values with repeats, so that the sort's stability matters.
std::vector<int> Values(int n) {
    // Seed 42 makes every call with the same n return the same values. The benchmarks and their
    // yardsticks therefore see identical data.
    std::mt19937 rng(42);
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int& x : v)
        x = static_cast<int>(rng() % static_cast<unsigned>(n / 4 + 1));
    return v;
}

} // namespace

static void BM_ClientDataSetAddIndexAndWalk(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("N", ftInteger);
    ds.CreateDataSet();
    TField* field = ds.FieldByName("N");
    // Filling happens before the loop and is untimed, and no index is active yet.
    for (int v : Values(n)) {
        ds.Append();
        field->SetAsInteger(v);
        ds.Post();
    }
    for (auto _ : state) {
        // Building the index, switching to it and walking it are all timed.
        ds.AddIndex("ByN", "N", {});
        ds.SetIndexName("ByN");
        long long sum = 0;
        for (ds.First(); !ds.Eof(); ds.Next())
            sum += field->AsInteger();
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        // The index is dropped untimed, so the next iteration builds it afresh.
        ds.DeleteIndex("ByN");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ClientDataSetAddIndexAndWalk)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The yardstick: the same values stable-sorted in a vector and summed.
static void BM_StableSortAndWalk(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> values = Values(n);
    for (auto _ : state) {
        // Each iteration sorts a fresh copy, so it always starts from the unsorted order.
        std::vector<int> v = values;
        std::stable_sort(v.begin(), v.end());
        long long sum = 0;
        for (int x : v)
            sum += x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StableSortAndWalk)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Texts without regard to case: the engine's index next to stable-sorting the same texts by the same rule.
std::vector<String> Texts(int n) {
    std::vector<String> r;
    for (int v : Values(n))
        r.push_back((v % 2 ? "Name " : "name ") + String::number(v * 7919 % n));
    return r;
}

static void BM_ClientDataSetAddTextIndex(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("S", ftString, 40);
    ds.CreateDataSet();
    // No change log is kept, as in the settings store, so appends record nothing to undo.
    ds.SetLogChanges(false);
    TField* field = ds.FieldByName("S");
    for (const String& s : Texts(n)) {
        ds.Append();
        field->SetAsString(s);
        ds.Post();
    }
    for (auto _ : state) {
        // Only the case-insensitive index build is timed. No walk follows it.
        ds.AddIndex("ByS", "S", {ixCaseInsensitive});
        state.PauseTiming();
        ds.DeleteIndex("ByS");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ClientDataSetAddTextIndex)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_StableSortTexts(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<String> texts = Texts(n);
    for (auto _ : state) {
        std::vector<const String*> v;
        v.reserve(texts.size());
        for (const String& s : texts)
            v.push_back(&s);
        // Sorting pointers avoids moving the strings. AnsiCompareText supplies the
        // case-insensitive order.
        std::stable_sort(v.begin(), v.end(), [](const String* a, const String* b) { return AnsiCompareText(*a, *b) < 0; });
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StableSortTexts)->Arg(100000)->Unit(benchmark::kMillisecond);

// A record posted into a large indexed dataset: the index takes it in place, with no re-sort.
static void BM_ClientDataSetPostIntoIndex(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("N", ftInteger);
    ds.CreateDataSet();
    // The index is active before filling, so every post, including the timed ones, goes into it.
    ds.AddIndex("ByN", "N", {});
    ds.SetIndexName("ByN");
    TField* field = ds.FieldByName("N");
    for (int v : Values(n)) {
        ds.Append();
        field->SetAsInteger(v);
        ds.Post();
    }
    std::mt19937 rng(1);
    // Each iteration adds one record, so the dataset grows past n as the benchmark runs.
    for (auto _ : state) {
        ds.Append();
        field->SetAsInteger(static_cast<int>(rng() % static_cast<unsigned>(n)));
        ds.Post();
    }
}
BENCHMARK(BM_ClientDataSetPostIntoIndex)->Arg(1000)->Arg(100000);

namespace {

// The folder is named by process id and removed with everything in it when the object is
// destroyed.
class TSettingsFile {
public:
    TSettingsFile() {
        FFolder = TempFolder() + "/brx_cds_bench_" + IntToStr(static_cast<int>(::getpid()));
        ForceDirectories(FFolder);
    }
    ~TSettingsFile() { std::filesystem::remove_all(FFolder.toStdString()); }
    String Name() const { return FFolder + "/settings.dat"; }

    // Key, property and value rows as the settings store keeps them.
    static void Fill(TClientDataSet& ds, int rows) {
        ds.FieldDefs()->Add("Key", ftString, 200);
        ds.FieldDefs()->Add("Property", ftString, 50);
        ds.FieldDefs()->Add("Value", ftString, 250);
        ds.CreateDataSet();
        // As the settings store keeps it: without a change log.
        ds.SetLogChanges(false);
        for (int i = 0; i < rows; ++i) {
            ds.Append();
            // Fields are looked up by name on every row. This is untimed, since filling happens
            // before each benchmark's loop.
            ds.FieldByName("Key")->SetAsString("FRMCLIENTEDITFORM.GRIDDOCUMENTE" + IntToStr(i / 20));
            ds.FieldByName("Property")->SetAsString("COLUMN" + IntToStr(i % 20) + ".WIDTH");
            ds.FieldByName("Value")->SetAsString(IntToStr(40 + i % 200) + ";True;Arial;8;clWindowText");
            ds.Post();
        }
    }

private:
    String FFolder;
};

} // namespace

static void BM_ClientDataSetSaveSettings(benchmark::State& state) {
    TSettingsFile file;
    TClientDataSet ds(nullptr);
    TSettingsFile::Fill(ds, static_cast<int>(state.range(0)));
    for (auto _ : state)
        ds.SaveToFile(file.Name());
}
BENCHMARK(BM_ClientDataSetSaveSettings)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_ClientDataSetLoadSettings(benchmark::State& state) {
    TSettingsFile file;
    {
        TClientDataSet ds(nullptr);
        TSettingsFile::Fill(ds, static_cast<int>(state.range(0)));
        ds.SaveToFile(file.Name());
    }
    TClientDataSet ds(nullptr);
    for (auto _ : state) {
        // One dataset is reloaded on every iteration. The record count check flags any load that
        // loses rows.
        ds.LoadFromFile(file.Name());
        if (ds.RecordCount() != state.range(0)) state.SkipWithError("rows lost");
    }
}
BENCHMARK(BM_ClientDataSetLoadSettings)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
