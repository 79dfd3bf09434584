// The grid's find (F4) over 1,000,000 records of a client dataset, the match in the last record, side by
// side with a plain scan of the same display texts on a cursor; and how soon Escape stops a search that
// finds nothing (the time from the key to the search's return, in milliseconds).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>

#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "dataui/BrixFindText.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"
#include "platform/db/DataSource.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/ControlWidgets.h"
#include "GuiBenchMain.h"

namespace {

constexpr int kRows = 1000000;
const char* const kFields[] = {"Id", "Name", "City", "Code"};

struct TWorld {
    TForm* Form = nullptr;
    TClientDataSet* Data = nullptr;
    TBrixDBGrid* Grid = nullptr;
};
TWorld W;

void Prepare() {
    InitImageSource();
    W.Form = new TForm(nullptr, 0);
    W.Form->SetBounds(0, 0, 600, 300);
    W.Data = new TClientDataSet(W.Form);
    W.Data->FieldDefs()->Add("Id", ftLargeint);
    W.Data->FieldDefs()->Add("Name", ftString, 30);
    W.Data->FieldDefs()->Add("City", ftString, 20);
    W.Data->FieldDefs()->Add("Code", ftInteger);
    W.Data->CreateDataSet();
    const char* cities[] = {"Iasi", "Cluj", "Brasov", "Timisoara"};
    for (int i = 0; i < kRows; ++i) {
        W.Data->Append();
        W.Data->Fields()->Fields(0)->SetAsString(String::number((std::int64_t(1) << 32) + i));
        W.Data->Fields()->Fields(1)->SetAsString(i == kRows - 1 ? String("Ultimul rand")
                                                                : QStringLiteral("Articol %1").arg(i));
        W.Data->Fields()->Fields(2)->SetAsString(cities[i % 4]);
        W.Data->Fields()->Fields(3)->SetAsInteger(i % 1000);
        W.Data->Post();
    }
    W.Data->First();
    auto* source = new TDataSource(W.Form);
    source->SetDataSet(W.Data);
    W.Grid = new TBrixDBGrid(W.Form);
    W.Grid->SetParent(W.Form);
    W.Grid->SetBounds(0, 0, 580, 280);
    for (const char* name : kFields) {
        auto* c = static_cast<TBrixDBColumn*>(W.Grid->Columns()->Add());
        c->SetFieldName(name);
        c->SetWidth(120);
    }
    W.Grid->SetDataSource(source);
    W.Form->Show();
    W.Grid->SetFocus();
    TFrmFindText::Create(static_cast<TComponent*>(Application));
}

TFrmFindText* Dialog() {
    return TFrmFindText::Instance();
}

void BM_FindMatchInLastRow(benchmark::State& State) {
    TFrmFindText* f = Dialog();
    for (auto _ : State) {
        W.Data->First();
        W.Grid->SetSelectedIndex(0);
        f->BeginSearch(W.Grid);
        f->Combo->SetText("ULTIMUL");
        const bool found = f->FindText(true);
        f->EndSearch();
        if (!found || W.Data->RecNo() != kRows) State.SkipWithError("not found in the last record");
    }
}
BENCHMARK(BM_FindMatchInLastRow)->Unit(benchmark::kMillisecond);

// The reference: the same cells' display texts, upper-cased and searched, on a cursor clone.
void BM_ScanDisplayTexts(benchmark::State& State) {
    for (auto _ : State) {
        TClientDataSet clone(nullptr);
        clone.CloneCursor(W.Data, false, false);
        TField* fields[4];
        for (int i = 0; i < 4; ++i)
            fields[i] = clone.FieldByName(kFields[i]);
        int at = 0;
        for (clone.First(); !clone.Eof() && !at; clone.Next())
            for (TField* field : fields)
                if (field->DisplayText().toUpper().contains(QLatin1String("ULTIMUL"))) {
                    at = clone.RecNo();
                    break;
                }
        if (at != kRows) State.SkipWithError("not found in the last record");
    }
}
BENCHMARK(BM_ScanDisplayTexts)->Unit(benchmark::kMillisecond);

// From Escape to the search's return; the search would walk all 1,000,000 records for nothing. The key is
// queued from another thread while the search runs, as the window system queues the user's key.
void BM_EscapeLatency(benchmark::State& State) {
    TFrmFindText* f = Dialog();
    QWidget* target = TGuiAccess::Widget(W.Grid);
    double worst = 0;
    for (auto _ : State) {
        W.Data->First();
        W.Grid->SetSelectedIndex(0);
        std::atomic<std::int64_t> queuedAt{0};
        QElapsedTimer clock;
        clock.start();
        // Made here: an event is no object of the other thread's.
        auto* press = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        auto* release = new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        std::thread key([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            queuedAt = clock.nsecsElapsed();
            QCoreApplication::postEvent(target, press);
            QCoreApplication::postEvent(target, release);
        });
        f->BeginSearch(W.Grid);
        f->Combo->SetText("NU EXISTA");
        f->FindText(true);
        const std::int64_t returnedAt = clock.nsecsElapsed();
        f->EndSearch();
        key.join();
        QCoreApplication::processEvents();
        if (!f->Interrupted() || queuedAt == 0) {
            State.SkipWithError("the search ended before Escape");
            break;
        }
        const double ms = (returnedAt - queuedAt) / 1e6;
        worst = std::max(worst, ms);
        State.SetIterationTime(ms / 1000.0);
    }
    State.counters["worst_ms"] = worst;
}
BENCHMARK(BM_EscapeLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv, Prepare);
}
