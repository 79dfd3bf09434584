// The data-aware controls against plain line edits, side by side: a key typed and painted in a data edit
// and in a bare edit, and a one-record scroll of a form with 40 bound edits against setting the text of
// 40 edits.
#include "bench/GuiBenchMain.h"
#include "dataui/BrixDBActiveCtrls.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int Fields = 40;
constexpr int Records = 200;

std::unique_ptr<TClientDataSet> MakeData() {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    for (int f = 0; f < Fields; ++f)
        ds->FieldDefs()->Add("F" + IntToStr(f), ftString, 30);
    ds->CreateDataSet();
    for (int r = 0; r < Records; ++r) {
        ds->Append();
        for (int f = 0; f < Fields; ++f)
            ds->Fields()->Fields(f)->SetAsString("Valoare " + IntToStr(r) + "/" + IntToStr(f));
        ds->Post();
    }
    ds->First();
    return ds;
}

void Key(Word VK) {
    SendKeyInput(VK, {}, true);
    SendKeyInput(VK, {}, false);
}

// A letter and a Backspace typed into the focused edit, each painted at once.
void TypeAndPaint(benchmark::State& state, TWinControl* Edit) {
    for (auto _ : state) {
        Key('A');
        Edit->Repaint();
        Key(VK_BACK);
        Edit->Repaint();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_KeyToScreenBareEdit(benchmark::State& state) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 300, 100);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetText("Valoare");
    form.Show();
    edit->SetFocus();
    edit->SetSelStart(7);
    TypeAndPaint(state, edit);
}

void BM_KeyToScreenDataEdit(benchmark::State& state) {
    auto data = MakeData();
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 300, 100);
    auto* source = new TDataSource(&form);
    source->SetDataSet(data.get());
    auto* edit = new TBrixDBActiveEdit(&form);
    edit->SetParent(&form);
    edit->SetDataSource(source);
    edit->SetDataField("F0");
    form.Show();
    edit->SetFocus();
    edit->SetSelStart(edit->Text().size());
    TypeAndPaint(state, edit);
    data->Cancel();
}

// The next record (back to the first at the end) shown in 40 bound edits.
void BM_ScrollFortyBoundEdits(benchmark::State& state) {
    auto data = MakeData();
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 800, 900);
    auto* source = new TDataSource(&form);
    source->SetDataSet(data.get());
    for (int f = 0; f < Fields; ++f) {
        auto* edit = new TBrixDBActiveEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(10 + (f % 2) * 300, 10 + (f / 2) * 20, 280, 17);
        edit->SetDataSource(source);
        edit->SetDataField("F" + IntToStr(f));
    }
    form.Show();
    for (auto _ : state) {
        data->Next();
        if (data->Eof()) data->First();
    }
    state.SetItemsProcessed(state.iterations());
}

// The same values set into 40 plain edits.
void BM_SetFortyLineEdits(benchmark::State& state) {
    auto data = MakeData();
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 800, 900);
    std::vector<TEdit*> edits;
    for (int f = 0; f < Fields; ++f) {
        auto* edit = new TEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(10 + (f % 2) * 300, 10 + (f / 2) * 20, 280, 17);
        edits.push_back(edit);
    }
    form.Show();
    int r = 0;
    for (auto _ : state) {
        r = (r + 1) % Records;
        for (int f = 0; f < Fields; ++f)
            edits[static_cast<std::size_t>(f)]->SetText("Valoare " + IntToStr(r) + "/" + IntToStr(f));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_KeyToScreenBareEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyToScreenDataEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetFortyLineEdits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollFortyBoundEdits)->Unit(benchmark::kMicrosecond);

void Prepare() {
    InitImageSource();
}

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv, &Prepare);
}
