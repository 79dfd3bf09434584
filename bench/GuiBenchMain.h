#pragma once
// The main of a benchmark of windowing code: off screen unless a display is asked for, the application
// set up around the run. Prepare, when given, runs once before the first benchmark.
#include "platform/gui/Forms.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

inline int RunGuiBenchmarks(int argc, char** argv, void (*Prepare)() = nullptr) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
    if (Prepare) Prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DoneApplication();
    return 0;
}
