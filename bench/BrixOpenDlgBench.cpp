// The file chooser's lists over folders of 10,000 and 100,000 files: the file list shown, side by side
// with the same folder listed straight (read the folder with its entry types, looking at an entry itself
// only where the list does, for a link; sort the names without regard to case as the list does); and a key
// typed into the name edit while the list reads the folder, side by side with the same key typed while
// nothing else runs.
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
#include <map>
#include <memory>
#include <unistd.h>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// A folder of Count files, made once: files named in mixed case, written in no particular order.
QString Folder(int Count) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    std::unique_ptr<QTemporaryDir>& dir = dirs[Count];
    if (dir) return dir->path();
    dir = std::make_unique<QTemporaryDir>();
    std::vector<int> order(static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (int i : order) {
        const QByteArray name = QFile::encodeName(
            dir->path() + QString(i % 3 ? "/Report_%1.txt" : "/data_%1.CSV").arg(i, 6, 10, QChar('0')));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) std::abort();
        ::close(fd);
    }
    return dir->path();
}

void Sizes(benchmark::internal::Benchmark* B) {
    B->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

void BM_ListFolderStraight(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const QByteArray path = QFile::encodeName(Folder(n));
    for (auto _ : state) {
        std::vector<QString> names;
        DIR* dir = ::opendir(path.constData());
        const int fd = ::dirfd(dir);
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            unsigned char type = e->d_type;
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(fd, e->d_name, &st, 0) != 0) continue;
                type = S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_REG) names.push_back(QFile::decodeName(e->d_name));
        }
        ::closedir(dir);
        // Without regard to case, each name folded once.
        std::vector<std::pair<QString, std::size_t>> keys;
        keys.reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            keys.emplace_back(names[i].toCaseFolded(), i);
        std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
            const int c = QStringView(a.first).compare(QStringView(b.first));
            return c != 0 ? c < 0 : names[a.second] < names[b.second];
        });
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FileListBoxShowsFolder(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 400, 500);
    auto* list = new TFileListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 380, 480);
    list->SetDirectory(Folder(n));
    form.Show();
    QApplication::processEvents();
    for (auto _ : state) {
        list->ReadFileNames();
        while (list->Count() != n) // every name shown
            QApplication::processEvents();
        QApplication::processEvents(); // and painted
        benchmark::DoNotOptimize(list->Count());
    }
    if (list->Count() != n) state.SkipWithError("the list does not hold every file");
    state.SetItemsProcessed(state.iterations() * n);
}

// A key typed into the name edit, the time until its character is in the edit. With Listing, the key
// arrives just after the list began to read the folder (both wait in the queue, the reading first).
void TypeKey(benchmark::State& state, bool Listing) {
    const int n = static_cast<int>(state.range(0));
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 400, 500);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 380, 24);
    auto* list = new TFileListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 30, 380, 450);
    list->SetDirectory(Folder(n));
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

BENCHMARK(BM_ListFolderStraight)->Apply(Sizes);
BENCHMARK(BM_FileListBoxShowsFolder)->Apply(Sizes);
BENCHMARK(BM_TypeKeyIdle)->Apply(Sizes);
BENCHMARK(BM_TypeKeyWhileListing)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv, [] {
        Folder(10000);
        Folder(100000);
    });
}
