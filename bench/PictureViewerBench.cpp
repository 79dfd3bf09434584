// The picture viewer opening a 24-megapixel JPEG to its first painted picture, side by side with libjpeg's
// own djpeg decoding the same file to /dev/null (the decode is the floor: reading and decoding the file,
// without writing the pixels anywhere); and ExecuteCommand opening a
// document with its registered program, which must come back at once whatever the program does.
#include "bench/GuiBenchMain.h"
#include "launcher/CommandLauncher.h"
#include "launcher/FrmPoza.h"
#include "platform/gui/Forms.h"
#include "platform/os/Folders.h"
#include "tests/common/JpegFixture.h"

#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// A photograph-like picture: smooth gradients under fine noise, so that it compresses as photographs do.
bool WritePhoto(const std::string& Path) {
    std::mt19937 rng(3);
    return WriteJpeg(Path, kWidth, kHeight, 90, [&rng](int X, int Y) {
        const int n = static_cast<int>(rng() % 24);
        return TRgb{(X * 255 / kWidth + n) & 0xFF, (Y * 255 / kHeight + n) & 0xFF,
                    ((X + Y) * 127 / kWidth + n) & 0xFF};
    });
}

struct TPlace {
    fs::path Dir;
    std::string Photo;
    TPlace() {
        Dir = fs::temp_directory_path() / ("brx-viewerbench-" + std::to_string(getpid()));
        fs::create_directories(Dir);
        Photo = (Dir / "photo.jpg").string();
        WritePhoto(Photo);
    }
    ~TPlace() { fs::remove_all(Dir); }
};

TPlace& Place() {
    static TPlace place;
    return place;
}

int Run(const std::vector<std::string>& Args) {
    std::vector<char*> argv;
    for (const std::string& a : Args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// From ShowPoza to the window painted with the picture in it.
static void BM_ViewerOpensA24MegapixelJpeg(benchmark::State& state) {
    const String photo = String::fromStdString(Place().Photo);
    TBitmap shot(Screen->Width(), Screen->Height());
    int painted = 0;
    for (auto _ : state) {
        QTimer::singleShot(0, [&] {
            if (!FrmPoza) return;
            FrmPoza->PaintTo(shot.Canvas(), 0, 0);
            painted += shot.Canvas()->Pixels(100, 150) != clWhite;
            FrmPoza->SetModalResult(mrCancel);
        });
        ShowPoza(photo, "JPG", "", nullptr);
    }
    if (painted != static_cast<int>(state.iterations())) state.SkipWithError("the picture was not painted");
}
BENCHMARK(BM_ViewerOpensA24MegapixelJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: libjpeg's own program decoding the same file, its output thrown away.
static void BM_DjpegDecodesTheSameFile(benchmark::State& state) {
    for (auto _ : state) {
        if (Run({"djpeg", "-outfile", "/dev/null", Place().Photo}) != 0) {
            state.SkipWithError("djpeg is not installed (libjpeg-turbo-progs)");
            break;
        }
    }
}
BENCHMARK(BM_DjpegDecodesTheSameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A document whose registered program takes its time: the launcher starts it and comes straight back.
static void BM_ExecuteCommandOpensADocument(benchmark::State& state) {
    const fs::path program = Place().Dir / "slow-reader";
    std::ofstream(program) << "#!/bin/sh\nsleep 1\n";
    fs::permissions(program, fs::perms::owner_all);
    const fs::path document = Place().Dir / "raport.pdf";
    std::ofstream(document) << "%PDF-1.4\n";
    CommandLauncher::LauncherCalls().Associations = [&](const String&) {
        return "\"" + String::fromStdString(program.string()) + "\" %U";
    };
    const String command = String::fromStdString(document.string());
    for (auto _ : state)
        CommandLauncher::ExecuteCommand(nullptr, "", command, nullptr);
    CommandLauncher::ResetLauncherCalls();
}
BENCHMARK(BM_ExecuteCommandOpensADocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
