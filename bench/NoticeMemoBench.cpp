// The notice memo when it holds a long history, side by side with a bare Qt plain-text editor holding the
// same text: one key typed, to the changed picture; one notice merged, to the saved file.
#include "bench/GuiBenchMain.h"
#include "launcher/NoticeBoard.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/os/Folders.h"
#include "platform/os/TextFiles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSaveFile>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// Each line is a fixed sentence with its number, Lines * 60 characters being reserved up front; at
// 100000 lines that is 6,000,000.
String History(int Lines) {
    String text;
    text.reserve(Lines * 60);
    for (int i = 1; i <= Lines; ++i)
        text +=
            QStringLiteral("  []   Notice %1 from the accounting program, kept since the spring\n").arg(i);
    return text;
}

// Two lines, so each merge adds the same fixed text.
const String kNotice = "The server restarts at noon.\nSave your work before then.\n";

// Everything waiting, painting included, done.
void Settle() {
    // Events posted while the first pass runs are handled by the second.
    QApplication::processEvents();
    QApplication::processEvents();
}

// A form with the memo filling it, as the launcher's notice panel, shown and holding Lines lines.
struct TMemoWindow {
    TForm Form{nullptr, 0};
    TMemo* Memo;
    // The memo, owned by Form, fills a 1054 by 584 form, the same size as the bare editor. The
    // caret is put at the end of the text, so a typed key appends rather than inserts at the top.
    explicit TMemoWindow(int Lines) : Memo(new TMemo(&Form)) {
        Form.SetBounds(0, 0, 1054, 584);
        Memo->SetParent(&Form);
        Memo->SetAlign(alClient);
        Memo->SetScrollBars(ssVertical);
        Memo->Lines()->SetText(History(Lines));
        Form.Show();
        Memo->SetFocus();
        Memo->SetSelStart(static_cast<int>(Memo->Text().size()));
        Settle();
    }
};

// The same size, text, focus and caret at the end as the memo window, on a bare Qt widget.
struct TBareEditor {
    QPlainTextEdit Editor;
    explicit TBareEditor(int Lines) {
        Editor.resize(1054, 584);
        Editor.setPlainText(History(Lines));
        Editor.show();
        Editor.setFocus();
        Editor.moveCursor(QTextCursor::End);
        Settle();
    }
};

void BM_TypeIntoNoticeMemo(benchmark::State& state) {
    TMemoWindow w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SendKeyInput('A', {}, true);
        SendKeyInput('A', {}, false);
        Settle();
    }
}
BENCHMARK(BM_TypeIntoNoticeMemo)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TypeIntoBareEditor(benchmark::State& state) {
    TBareEditor b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Press and release go to the editor synchronously through sendEvent, and Settle then
        // takes in the repaint.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(&b.Editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(&b.Editor, &release);
        Settle();
    }
}
BENCHMARK(BM_TypeIntoBareEditor)->Arg(100000)->Unit(benchmark::kMillisecond);

// A program folder of its own for the notice files.
struct TFolder {
    // The path is made per process. While the object lives, the program folder points to it; the
    // destructor resets the folder and removes the whole tree.
    String Path = TempFolder() + "/brx_memo_bench_" + IntToStr(static_cast<int>(::getpid()));
    TFolder() {
        ForceDirectories(Path);
        SetProgramFolderForTests(Path);
    }
    ~TFolder() {
        SetProgramFolderForTests("");
        std::filesystem::remove_all(Path.toStdString());
    }
};

void BM_MergeOneNoticeIntoNoticeMemo(benchmark::State& state) {
    TFolder folder;
    const int lines = static_cast<int>(state.range(0));
    // The history file is written before the board loads it, so the memo starts with that many
    // lines while the window itself is built empty.
    brx::WriteTextFile(folder.Path + "/BRXNotice.txt", History(lines));
    TMemoWindow w(0);
    TNoticeBoard board(*w.Memo->Lines());
    // The notices dropped count as complete.
    const auto now = board.NowMs;
    // The wrapped clock keeps the original and adds 60000 ms, so a file just written already reads
    // as a minute old.
    board.NowMs = [now] { return now() + 60000; };
    board.LoadNotice();
    board.CreateInbox();
    Settle();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each file gets a new name (n1.txt, n2.txt, ...), so none overwrites one not yet merged,
        // and the writing is not timed.
        brx::WriteTextFile(board.MemoAddPath() + "n" + IntToStr(++n) + ".txt", kNotice);
        state.ResumeTiming();
        if (board.MergeInbox().Merged != 1) state.SkipWithError("the notice was not merged");
        Settle();
    }
}
BENCHMARK(BM_MergeOneNoticeIntoNoticeMemo)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AppendToBareEditorAndSave(benchmark::State& state) {
    TFolder folder;
    TBareEditor b(static_cast<int>(state.range(0)));
    const String file = folder.Path + "/saved.txt";
    for (auto _ : state) {
        // Each pass appends the notice and saves the whole text through QSaveFile, which writes
        // aside and replaces the file on commit.
        b.Editor.appendPlainText("  []   " + kNotice);
        QSaveFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(b.Editor.toPlainText().toUtf8());
        f.commit();
        Settle();
    }
}
BENCHMARK(BM_AppendToBareEditorAndSave)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

// Unlike the lookup benchmarks, no start-up callback is passed.
int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
