// Start-up timing: with BRX_EXIT_AFTER_FIRST_PAINT=1 in its environment a program reports the moment its
// first window has been painted and ends there (FirstPaintWatch.h); bench/cold_start.sh measures with it.
#include "platform/gui/FirstPaintWatch.h"

namespace {

void InstallFirstPaintWatch() {
    if (qgetenv("BRX_EXIT_AFTER_FIRST_PAINT") != "1") return;
    qApp->installEventFilter(new brx::firstpaint::TFirstPaintWatch(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintWatch)
