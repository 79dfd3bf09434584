// A key typed into the grid's in-place editor until it is on the screen, side by side with the same key
// typed into a bare toolkit line edit (and into the layer's own edit). Each iteration types a letter and
// takes it back with Backspace, and lets the window paint after each key.
#include "bench/GuiBenchMain.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

// Press, release, then processEvents, so the paint after each key falls inside the timed region.
void Key(Word VK) {
    SendKeyInput(VK, {}, true);
    SendKeyInput(VK, {}, false);
    QApplication::processEvents();
}

// An 8 by 100 grid with editing on. F2 opens the in-place editor and End puts the caret after the
// cell's text.
void BM_KeyIntoInplaceEditor(benchmark::State& state) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 640, 480);
    auto* grid = new TStringGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 640, 480);
    grid->SetColCount(8);
    grid->SetRowCount(100);
    grid->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing});
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 100; ++r)
            grid->SetCells(c, r, QStringLiteral("cell %1 %2").arg(c).arg(r));
    form.Show();
    grid->SetFocus();
    Key(VK_F2);
    Key(VK_END);
    if (!grid->InplaceEditor() || !grid->InplaceEditor()->Focused()) state.SkipWithError("no editor");
    // Typing 'A' and then Backspace returns the text to where it started, so every iteration does
    // the same work.
    for (auto _ : state) {
        Key('A');
        Key(VK_BACK);
    }
    // The editor should still hold the text of the cell at column 1, row 1.
    if (grid->InplaceEditor()->Text() != QStringLiteral("cell 1 1")) state.SkipWithError("keys lost");
    // Two keys are counted per iteration.
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_KeyIntoLayerEdit(benchmark::State& state) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 640, 480);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    // Same place, size and text as the bare line edit, so the two runs match.
    edit->SetBounds(65, 25, 64, 24);
    edit->SetText("cell 1 1");
    form.Show();
    edit->SetFocus();
    Key(VK_END);
    for (auto _ : state) {
        Key('A');
        Key(VK_BACK);
    }
    if (edit->Text() != QStringLiteral("cell 1 1")) state.SkipWithError("keys lost");
    state.SetItemsProcessed(state.iterations() * 2);
}

// The event carries text because the line edit inserts what the event's text holds. Backspace is
// given character 8.
void QtKey(QWidget* W, int QtKey, const QString& Text) {
    QKeyEvent press(QEvent::KeyPress, QtKey, Qt::NoModifier, Text);
    QApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, QtKey, Qt::NoModifier, Text);
    QApplication::sendEvent(W, &release);
    QApplication::processEvents();
}

void BM_KeyIntoBareLineEdit(benchmark::State& state) {
    QWidget window;
    window.resize(640, 480);
    auto* line = new QLineEdit(&window);
    line->setGeometry(65, 25, 64, 24);
    line->setText(QStringLiteral("cell 1 1"));
    window.show();
    line->setFocus();
    // Moving the caret to the end makes Backspace remove the 'a' that was just typed.
    line->setCursorPosition(static_cast<int>(line->text().size()));
    QApplication::processEvents();
    for (auto _ : state) {
        QtKey(line, Qt::Key_A, QStringLiteral("a"));
        QtKey(line, Qt::Key_Backspace, QString(QChar(8)));
    }
    if (line->text() != QStringLiteral("cell 1 1")) state.SkipWithError("keys lost");
    state.SetItemsProcessed(state.iterations() * 2);
}

BENCHMARK(BM_KeyIntoInplaceEditor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyIntoLayerEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyIntoBareLineEdit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
