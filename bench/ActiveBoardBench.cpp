// The ActiveBoard in the launcher's own window (its panels, splitter and notice memo around it): boards of
// 1,000, 5,000 and 20,000 buttons read from their file and painted once, all selected, dragged, saved and
// closed, next to the yardstick of painting the same shapes with their captions straight onto an off-screen
// image with Qt's painter.
#include "framework/BrixMainWnd.h"
#include "launcher/ABO_Obj.h"
#include "launcher/FrmGroupMain.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PlainMessageBox.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/os/Folders.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

struct TSpec {
    int Left, Top, Width, Height, Shape;
    TColor Color;
    String Text;
};

// The free area of the launcher's window the buttons are spread over (its client coordinates).
TRect gArea;

std::vector<TSpec> Specs(int Count) {
    std::mt19937 rng(7);
    std::vector<TSpec> specs;
    const int aw = gArea.Width(), ah = gArea.Height();
    for (int i = 0; i < Count; ++i) {
        const int w = 80 + static_cast<int>(rng() % 120), h = 30 + static_cast<int>(rng() % 50);
        specs.push_back({gArea.Left + static_cast<int>(rng() % (aw - w)),
                         gArea.Top + static_cast<int>(rng() % (ah - h)), w, h, i % gsShapeCount,
                         static_cast<TColor>(rng() & 0xFFFFFF), "Button " + IntToStr(i)});
    }
    return specs;
}

struct TFree {
    void operator()(TComponent* c) const { c->Free(); }
};

// The launcher's window, shown, in a program folder of its own, with a board file per size beside it.
struct TLauncherPlace {
    String Base, Folder;
    std::unique_ptr<TFrmGroupMain, TFree> Window;
    std::map<int, String> Files;

    TLauncherPlace() {
        Base = TempFolder() + "/brx_boardbench_" + IntToStr(static_cast<int>(::getpid()));
        Folder = Base + "/program";
        std::filesystem::create_directories((Base + "/config").toStdString());
        std::filesystem::create_directories(Folder.toStdString());
        SetProgramFolderForTests(Folder);
        setenv("XDG_CONFIG_HOME", (Base + "/config").toUtf8().constData(), 1);
        static TBrixMainWndScreen screen;
        screen.Width = 1600;
        screen.PixelsPerInch = 96;
        screen.WorkArea = TRect(0, 0, 1600, 1000);
        SetBrixMainWndScreen(&screen);
        SetPlainMessageBoxForTests([](const String&, const String&, int) { return IDOK; });
        SetGroupBoardMaker(MakeActiveBoard);
        Window.reset(TFrmGroupMain::Create(static_cast<TComponent*>(nullptr)));
        Window->Show();
        gArea = TRect(0, Window->Panel3->Top() + Window->Panel3->Height(), Window->ClientWidth(),
                      Window->Splitter1->Top());
    }
    ~TLauncherPlace() {
        if (Board()) Board()->ClearIcons();
        Window.reset();
        SetGroupBoardMaker(nullptr);
        SetPlainMessageBoxForTests(nullptr);
        SetBrixMainWndScreen(nullptr);
        SetApplicationDataPath(String());
        SetProgramFolderForTests("");
        std::filesystem::remove_all(Base.toStdString());
    }
    TABO_Obj* Board() const { return Window ? dynamic_cast<TABO_Obj*>(Window->ABO_Obj) : nullptr; }

    // The board file of Count buttons, written by the board itself the first time.
    const String& File(int Count) {
        auto it = Files.find(Count);
        if (it != Files.end()) return it->second;
        TABO_Obj* board = Board();
        board->ClearIcons();
        board->EditLevelDEXECUTE(nullptr);
        TAlignLock align(*Window);
        for (const TSpec& s : Specs(Count)) {
            board->ADDNODEXECUTE(nullptr);
            TBrixGraph* b = board->LastIcon();
            b->SetBounds(s.Left, s.Top, s.Width, s.Height);
            b->SetShape(s.Shape);
            b->SetColor(s.Color);
            b->SetText(s.Text);
            b->SetCommand("notes.txt");
        }
        const String name = Folder + "/board" + IntToStr(Count) + ".ABO";
        board->SaveIcons(name, true);
        board->EditLevelDEXECUTE(nullptr);
        board->ClearIcons();
        return Files[Count] = name;
    }
    void Load(benchmark::State& State, int Count) {
        Board()->LoadIcons(File(Count), true);
        if (static_cast<int>(Board()->IconsColl().size()) != Count)
            State.SkipWithError("the board did not load");
    }
};

std::unique_ptr<TLauncherPlace> gPlace;

TLauncherPlace& Place() {
    if (!gPlace) gPlace = std::make_unique<TLauncherPlace>();
    return *gPlace;
}

void Sizes(benchmark::internal::Benchmark* B) {
    B->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

// Read from its file and painted once, with the window around it.
static void BM_BoardLoadAndPaint(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TLauncherPlace& place = Place();
    const String file = place.File(n);
    TBitmap shot(place.Window->Width(), place.Window->Height());
    for (auto _ : state) {
        place.Load(state, n);
        // The loop's turn after the load: what the toolkit posted meanwhile, and the window's paint.
        Application->ProcessMessages();
        state.PauseTiming();
        place.Window->PaintTo(shot.Canvas(), 0, 0);
        const TBrixGraph* top = place.Board()->IconsColl().back();
        if (shot.Canvas()->Pixels(top->Left() + top->Width() / 2, top->Top() + 4) == clWhite)
            state.SkipWithError("the board did not paint");
        // The window settles before the next load, as a window that has just opened has.
        place.Board()->ClearIcons();
        Application->ProcessMessages();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BoardLoadAndPaint)->Apply(Sizes);

// The yardstick: the same shapes in their three layers and their shadowed captions, painted with Qt's own
// painter on an image of the window's size.
static void BM_QtPaintsTheSameShapes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TLauncherPlace& place = Place();
    const std::vector<TSpec> specs = Specs(n);
    QImage image(place.Window->Width(), place.Window->Height(), QImage::Format_RGB32);
    QFont font("MS Sans Serif");
    font.setBold(true);
    font.setPointSize(9);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setFont(font);
        for (const TSpec& s : specs) {
            const QColor face(s.Color & 0xFF, (s.Color >> 8) & 0xFF, (s.Color >> 16) & 0xFF);
            const QColor layers[3] = {face.darker(115), face.lighter(115), face};
            const QRect boxes[3] = {QRect(s.Left + 2, s.Top + 2, s.Width - 2, s.Height - 2),
                                    QRect(s.Left, s.Top, s.Width - 2, s.Height - 2),
                                    QRect(s.Left + 2, s.Top + 2, s.Width - 4, s.Height - 4)};
            for (int i = 0; i < 3; ++i) {
                p.setPen(layers[i]);
                p.setBrush(layers[i]);
                const QRect& r = boxes[i];
                switch (s.Shape) {
                case gsRectangle:
                    p.drawRect(r.adjusted(0, 0, -1, -1));
                    break;
                case gsRoundRect:
                    p.drawRoundedRect(r.adjusted(0, 0, -1, -1), 5, 5);
                    break;
                case gsEllipse:
                    p.drawEllipse(r.adjusted(0, 0, -1, -1));
                    break;
                case gsLineNS:
                case gsLineEV:
                case gsLineNVSE:
                case gsLineNESV:
                    p.drawLine(r.topLeft(), s.Shape == gsLineNS   ? r.bottomLeft()
                                            : s.Shape == gsLineEV ? r.topRight()
                                                                  : r.bottomRight());
                    break;
                default: {
                    const QPoint pts[5] = {r.topLeft(), r.bottomLeft(), r.bottomRight(), r.topRight(),
                                           r.topLeft()};
                    p.drawPolyline(pts, 5);
                }
                }
            }
            // The caption with its shadow, as the board's buttons that run a command show it.
            p.setPen(QColor(0xC0, 0xC0, 0xC0));
            p.drawText(QRect(s.Left + 1, s.Top + 1, s.Width, s.Height), Qt::AlignCenter | Qt::TextWordWrap,
                       s.Text);
            p.setPen(Qt::black);
            p.drawText(QRect(s.Left, s.Top, s.Width, s.Height), Qt::AlignCenter | Qt::TextWordWrap, s.Text);
        }
        p.end();
        benchmark::DoNotOptimize(image.pixel(10, 10));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QtPaintsTheSameShapes)->Apply(Sizes);

// "Selecteaza toate obiectele", taking turns with its "Deselecteaza".
static void BM_BoardSelectAll(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TLauncherPlace& place = Place();
    place.Load(state, n);
    place.Board()->EditLevelDEXECUTE(nullptr);
    Application->ProcessMessages();
    for (auto _ : state) {
        place.Board()->Selecteazatoate(nullptr);
        Application->ProcessMessages(); // and painted
    }
    place.Board()->EditLevelDEXECUTE(nullptr);
    place.Board()->ClearIcons();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BoardSelectAll)->Apply(Sizes);

// Everything selected, the top button dragged 10 pixels with the mouse (and back, the next time).
static void BM_BoardDragSelected(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TLauncherPlace& place = Place();
    place.Load(state, n);
    Application->ProcessMessages();
    TABO_Obj* board = place.Board();
    board->EditLevelDEXECUTE(nullptr);
    board->Selecteazatoate(nullptr);
    if (board->SelectedCount() != n) board->Selecteazatoate(nullptr);
    int step = 10;
    for (auto _ : state) {
        TBrixGraph* top = board->IconsColl().back();
        const TPoint from = place.Window->ClientToScreen(
            TPoint(top->Left() + top->Width() / 2, top->Top() + top->Height() / 2));
        const TPoint to(from.X + step, from.Y + step);
        SendMouseInput(miMove, from);
        SendMouseInput(miDown, from);
        SendMouseInput(miMove, to);
        SendMouseInput(miUp, to);
        Application->ProcessMessages(); // and painted
        step = -step;
    }
    if (board->SelectedCount() != n) state.SkipWithError("the selection was lost");
    board->EditLevelDEXECUTE(nullptr);
    board->ClearIcons();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BoardDragSelected)->Apply(Sizes);

// The whole board written to its file.
static void BM_BoardSave(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TLauncherPlace& place = Place();
    place.Load(state, n);
    const String out = place.Folder + "/saved.ABO";
    for (auto _ : state)
        place.Board()->SaveIcons(out, true);
    place.Board()->ClearIcons();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BoardSave)->Apply(Sizes);

// Every button taken off the window, as closing the board does.
static void BM_BoardClose(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TLauncherPlace& place = Place();
    for (auto _ : state) {
        state.PauseTiming();
        place.Load(state, n);
        Application->ProcessMessages();
        state.ResumeTiming();
        place.Board()->ClearIcons();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BoardClose)->Apply(Sizes);

// Off screen unless a display is asked for: the board paints into an image either way.
int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gPlace.reset();
    DoneApplication();
    return 0;
}
