/*
 * Keeps one process-wide thread that lists Qt's font families once; a joinable thread means it was
 * started, and finishing joins it.
 */
#include "platform/gui/FontWarmUp.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <thread>

namespace {
std::thread& WarmUpThread() {
    static std::thread thread;
    return thread;
}
} // namespace

void StartFontWarmUp() {
    if (WarmUpThread().joinable() || !qGuiApp) return;
    WarmUpThread() = std::thread([] { QFontDatabase::families(); });
}

void FinishFontWarmUp() {
    if (WarmUpThread().joinable()) WarmUpThread().join();
}
