// The ActiveBoard: a board of 1,000 buttons read from its file and painted once, next to the yardstick of
// painting the same 1,000 shapes with their captions straight onto an off-screen image with Qt's painter.
#include "bench/GuiBenchMain.h"
#include "launcher/ABO_Obj.h"
#include "platform/gui/Forms.h"
#include "platform/os/Folders.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kButtons = 1000;
constexpr int kWidth = 1280, kHeight = 900;

struct TSpec {
    int Left, Top, Width, Height, Shape;
    TColor Color;
    String Text;
};

std::vector<TSpec> Specs() {
    std::mt19937 rng(7);
    std::vector<TSpec> specs;
    for (int i = 0; i < kButtons; ++i) {
        const int w = 80 + static_cast<int>(rng() % 120), h = 30 + static_cast<int>(rng() % 50);
        specs.push_back({static_cast<int>(rng() % (kWidth - w)), static_cast<int>(rng() % (kHeight - h)), w,
                         h, i % gsShapeCount, static_cast<TColor>(rng() & 0xFFFFFF),
                         "Button " + IntToStr(i)});
    }
    return specs;
}

// A window with a board file of the specs beside it, in a program folder of its own.
struct TBoardSetup {
    String Folder;
    TForm* Form = nullptr;
    std::unique_ptr<TABO_Obj> Board;

    TBoardSetup() {
        Folder = TempFolder() + "/brx_boardbench_" + IntToStr(static_cast<int>(::getpid()));
        std::filesystem::create_directories(Folder.toStdString());
        SetProgramFolderForTests(Folder);
        Form = new TForm(nullptr, 0);
        Form->SetName("FrmBench");
        Form->SetBorderStyle(bsNone);
        Form->SetColor(clWhite);
        Form->SetBounds(0, 0, kWidth, kHeight);
        Form->Show();
        Board = std::make_unique<TABO_Obj>(Form, nullptr);
        Board->EditLevelDEXECUTE(nullptr);
        for (const TSpec& s : Specs()) {
            Board->ADDNODEXECUTE(nullptr);
            TBrixGraph* b = Board->LastIcon();
            b->SetBounds(s.Left, s.Top, s.Width, s.Height);
            b->SetShape(s.Shape);
            b->SetColor(s.Color);
            b->SetText(s.Text);
            b->SetCommand("notes.txt");
        }
        Board->SaveIcons(Board->CfgName(), true);
        Board->EditLevelDEXECUTE(nullptr);
        Board->ClearIcons();
    }
    ~TBoardSetup() {
        Board.reset();
        Form->Free();
        SetProgramFolderForTests("");
        std::filesystem::remove_all(Folder.toStdString());
    }
};

} // namespace

static void BM_BoardLoadAndPaint(benchmark::State& state) {
    TBoardSetup setup;
    TBitmap shot(kWidth, kHeight);
    for (auto _ : state) {
        setup.Board->LoadIcons(setup.Board->CfgName(), true);
        setup.Form->PaintTo(shot.Canvas(), 0, 0);
        benchmark::DoNotOptimize(shot.Canvas()->Pixels(10, 10));
        state.PauseTiming();
        if (setup.Board->IconsColl().size() != kButtons) state.SkipWithError("the board did not load");
        setup.Board->ClearIcons();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kButtons);
}
BENCHMARK(BM_BoardLoadAndPaint)->Unit(benchmark::kMillisecond);

// The yardstick: the same shapes in their three layers and their shadowed captions, painted with Qt's own
// painter.
static void BM_QtPaintsTheSameShapes(benchmark::State& state) {
    const std::vector<TSpec> specs = Specs();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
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
    state.SetItemsProcessed(state.iterations() * kButtons);
}
BENCHMARK(BM_QtPaintsTheSameShapes)->Unit(benchmark::kMillisecond);

// Off screen unless a display is asked for: the board paints into an image either way.
int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
