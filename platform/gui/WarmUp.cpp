#include "platform/gui/WarmUp.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QGuiApplication>

#include <thread>

namespace brx::gui {
namespace {
struct TWarmUp {
    std::thread Fonts;
    std::thread Bus;
    void Join() {
        if (Fonts.joinable()) Fonts.join();
        if (Bus.joinable()) Bus.join();
    }
    // A program that never takes its GUI down still must not leave a helper running at exit.
    ~TWarmUp() { Join(); }
};

TWarmUp& WarmUp() {
    static TWarmUp warmUp;
    return warmUp;
}
} // namespace

void StartWarmUp() {
    TWarmUp& w = WarmUp();
    if (w.Fonts.joinable() || !qGuiApp) return;
    w.Fonts = std::thread([] { QFontDatabase::families(); });
    // Only the X11 platform has the bridge; the connection made here is the one it is handed later.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        w.Bus = std::thread([] { QDBusConnection::sessionBus(); });
}

void FinishWarmUp() {
    WarmUp().Join();
}
} // namespace brx::gui
