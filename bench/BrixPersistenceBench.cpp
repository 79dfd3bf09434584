// The settings store against the client-dataset engine it stands on: writing and saving 10,000 rows, and
// loading and reading them back, each next to the engine doing the same with the same rows.
#include "framework/BrixPersistence.h"
#include "platform/db/DBClient.h"
#include "platform/os/Folders.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

struct TRow {
    String Key, Property, Value;
};

// Key, property and value rows as grids and forms store them (already upper-cased, as the store keeps them).
const std::vector<TRow>& Rows(int n) {
    static std::vector<TRow> rows;
    if (static_cast<int>(rows.size()) != n) {
        rows.clear();
        for (int i = 0; i < n; ++i)
            rows.push_back({"FRMCLIENTEDITFORM.GRIDDOCUMENTE" + IntToStr(i / 20),
                            "COLUMN" + IntToStr(i % 20) + ".WIDTH",
                            IntToStr(40 + i % 200) + ";True;Arial;8;clWindowText"});
    }
    return rows;
}

class TBenchFolder {
public:
    TBenchFolder() {
        FFolder = TempFolder() + "/brx_store_bench_" + IntToStr(static_cast<int>(::getpid()));
        ForceDirectories(FFolder);
    }
    ~TBenchFolder() { std::filesystem::remove_all(FFolder.toStdString()); }
    String Name(const char* File) const { return FFolder + "/" + File; }

private:
    String FFolder;
};

void EngineWrite(const std::vector<TRow>& rows, const String& file) {
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("Key", ftString, 200);
    ds.FieldDefs()->Add("Property", ftString, 50);
    ds.FieldDefs()->Add("Value", ftString, 250);
    ds.CreateDataSet();
    TField* key = ds.FieldByName("Key");
    TField* prop = ds.FieldByName("Property");
    TField* value = ds.FieldByName("Value");
    for (const TRow& r : rows) {
        ds.Append();
        key->SetAsString(r.Key);
        prop->SetAsString(r.Property);
        value->SetAsString(r.Value);
        ds.Post();
    }
    ds.SaveToFile(file);
}

void StoreWrite(const std::vector<TRow>& rows, const String& file) {
    TBrixPersistenceConfig::SetPersistencePath(file);
    auto writer = TBrixPersistenceConfig::GetWriter();
    for (const TRow& r : rows)
        writer->WriteProperty(r.Key, r.Property, r.Value);
    writer->Flush();
    TBrixPersistenceConfig::ReleaseWriter();
    TBrixPersistenceConfig::SetPersistencePath("");
}

} // namespace

// The engine: 10,000 rows appended to a new dataset and saved.
static void BM_EngineWriteSettings(benchmark::State& state) {
    TBenchFolder folder;
    const auto& rows = Rows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(folder.Name("engine.dat").toStdString());
        state.ResumeTiming();
        EngineWrite(rows, folder.Name("engine.dat"));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineWriteSettings)->Arg(10000)->Unit(benchmark::kMillisecond);

// The store: the same rows written one property at a time into a new file, then flushed.
static void BM_StoreWriteSettings(benchmark::State& state) {
    TBenchFolder folder;
    const auto& rows = Rows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(folder.Name("store.dat").toStdString());
        state.ResumeTiming();
        StoreWrite(rows, folder.Name("store.dat"));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreWriteSettings)->Arg(10000)->Unit(benchmark::kMillisecond);

// The store over an existing file: every row rewritten with a new value.
static void BM_StoreRewriteSettings(benchmark::State& state) {
    TBenchFolder folder;
    const auto& rows = Rows(static_cast<int>(state.range(0)));
    StoreWrite(rows, folder.Name("store.dat"));
    int round = 0;
    for (auto _ : state) {
        TBrixPersistenceConfig::SetPersistencePath(folder.Name("store.dat"));
        auto writer = TBrixPersistenceConfig::GetWriter();
        const String suffix = IntToStr(++round);
        for (const TRow& r : rows)
            writer->WriteProperty(r.Key, r.Property, r.Value + suffix);
        writer->Flush();
        TBrixPersistenceConfig::ReleaseWriter();
        TBrixPersistenceConfig::SetPersistencePath("");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreRewriteSettings)->Arg(10000)->Unit(benchmark::kMillisecond);

// The engine: the file loaded and every row's three values read.
static void BM_EngineReadSettings(benchmark::State& state) {
    TBenchFolder folder;
    const auto& rows = Rows(static_cast<int>(state.range(0)));
    EngineWrite(rows, folder.Name("engine.dat"));
    for (auto _ : state) {
        TClientDataSet ds(nullptr);
        ds.LoadFromFile(folder.Name("engine.dat"));
        const TField* key = ds.FieldByName("Key");
        const TField* prop = ds.FieldByName("Property");
        const TField* value = ds.FieldByName("Value");
        std::size_t total = 0;
        for (ds.First(); !ds.Eof(); ds.Next())
            total += static_cast<std::size_t>(key->AsString().size() + prop->AsString().size() +
                                              value->AsString().size());
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineReadSettings)->Arg(10000)->Unit(benchmark::kMillisecond);

// The store: the same file opened and every row read by its key and property.
static void BM_StoreReadSettings(benchmark::State& state) {
    TBenchFolder folder;
    const auto& rows = Rows(static_cast<int>(state.range(0)));
    EngineWrite(rows, folder.Name("engine.dat"));
    for (auto _ : state) {
        TBrixPersistenceConfig::SetPersistencePath(folder.Name("engine.dat"));
        auto reader = TBrixPersistenceConfig::GetReader();
        std::size_t found = 0;
        for (const TRow& r : rows) {
            String value;
            reader->ReadProperty(r.Key, r.Property, value);
            found += !value.isEmpty();
        }
        if (found != rows.size()) state.SkipWithError("rows lost");
        TBrixPersistenceConfig::ReleaseReader();
        TBrixPersistenceConfig::SetPersistencePath("");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreReadSettings)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
