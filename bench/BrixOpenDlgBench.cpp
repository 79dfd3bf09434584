// The file chooser's lists over a folder of 10,000 files: the file list shown, side by side with the same
// folder listed straight (read the folder, look at each entry, sort by name); and a key typed into the
// name edit while the list reads the folder, side by side with the same key typed while nothing else runs.
#include "bench/GuiBenchMain.h"
#include "platform/gui/FileCtrl.h"
#include "platform/gui/Forms.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 10000;

// The folder, made once: files named in mixed case, written in no particular order.
QString Folder() {
    static QTemporaryDir dir;
    static const bool made = [] {
        std::vector<int> order(kFiles);
        for (int i = 0; i < kFiles; ++i)
            order[static_cast<std::size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int i : order) {
            QFile f(dir.path() +
                    QString(i % 3 ? "/Report_%1.txt" : "/data_%1.CSV").arg(i, 5, 10, QChar('0')));
            if (!f.open(QIODevice::WriteOnly)) std::abort();
        }
        return true;
    }();
    (void)made;
    return dir.path();
}

void BM_ListFolderStraight(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(Folder());
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* dir = ::opendir(path.constData());
        const int fd = ::dirfd(dir);
        while (const dirent* e = ::readdir(dir)) {
            struct stat st {};
            if (::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) names.emplace_back(e->d_name);
        }
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_FileListBoxShowsFolder(benchmark::State& state) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 400, 500);
    auto* list = new TFileListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 380, 480);
    list->SetDirectory(Folder());
    form.Show();
    QApplication::processEvents();
    for (auto _ : state) {
        list->ReadFileNames();
        QApplication::processEvents(); // and shown
        benchmark::DoNotOptimize(list->Count());
    }
    if (list->Count() != kFiles) state.SkipWithError("the list does not hold every file");
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// A key typed into the name edit, the time until its character is in the edit. With Listing, the key
// arrives just after the list began to read the folder (both wait in the queue, the reading first).
void TypeKey(benchmark::State& state, bool Listing) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 400, 500);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 380, 24);
    auto* list = new TFileListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 30, 380, 450);
    list->SetDirectory(Folder());
    form.Show();
    edit->SetFocus();
    QApplication::processEvents();
    QWidget* target = QApplication::focusWidget();
    if (!target) {
        state.SkipWithError("the edit has no focus");
        return;
    }
    for (auto _ : state) {
        edit->SetText("");
        if (Listing)
            QMetaObject::invokeMethod(
                qApp, [list] { list->ReadFileNames(); }, Qt::QueuedConnection);
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
        while (edit->Text().isEmpty())
            QApplication::processEvents();
    }
}

void BM_TypeKeyIdle(benchmark::State& state) {
    TypeKey(state, false);
}
void BM_TypeKeyWhileListing(benchmark::State& state) {
    TypeKey(state, true);
}

BENCHMARK(BM_ListFolderStraight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileListBoxShowsFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeKeyIdle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeKeyWhileListing)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv, [] { Folder(); });
}
