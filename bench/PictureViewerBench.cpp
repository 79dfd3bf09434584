// The picture viewer opening a 24-megapixel JPEG to its first painted picture, side by side with libjpeg's
// own djpeg decoding the same file to a file (the decode is the floor); and ExecuteCommand opening a
// document with its registered program, which must come back at once whatever the program does.
#include "launcher/CommandLauncher.h"
#include "launcher/FrmPoza.h"
#include "platform/gui/Forms.h"
#include "platform/os/Folders.h"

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
    FILE* f = std::fopen(Path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::mt19937 rng(3);
    std::vector<unsigned char> row(kWidth * 3);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < kWidth; ++x) {
            const int n = static_cast<int>(rng() % 24);
            row[x * 3] = static_cast<unsigned char>((x * 255 / kWidth + n) & 0xFF);
            row[x * 3 + 1] = static_cast<unsigned char>((y * 255 / kHeight + n) & 0xFF);
            row[x * 3 + 2] = static_cast<unsigned char>(((x + y) * 127 / kWidth + n) & 0xFF);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(f) == 0;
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

// The floor: libjpeg's own program decoding the same file to a file.
static void BM_DjpegDecodesTheSameFile(benchmark::State& state) {
    const std::string out = (Place().Dir / "photo.ppm").string();
    for (auto _ : state) {
        if (Run({"djpeg", "-outfile", out, Place().Photo}) != 0) {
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
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DoneApplication();
    return 0;
}
