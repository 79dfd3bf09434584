#pragma once
// The first-paint report of the start-up benchmark, shared by the platform and by the bare Qt yardstick
// (bench/cold_start.sh): once the first visible window has painted, the program prints "first-paint-ns "
// and the wall-clock nanoseconds, then ends at once without closing anything down.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace brx::firstpaint {
inline void ReportAndExit() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("first-paint-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    std::_Exit(0);
}

class TFirstPaintWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (!FSeen && Event->type() == QEvent::Paint) {
            auto* w = qobject_cast<QWidget*>(Watched);
            if (w && w->window()->isVisible()) {
                FSeen = true;
                // Queued: the rest of this painting, and its copy to the screen, come first.
                QMetaObject::invokeMethod(qApp, &ReportAndExit, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    bool FSeen = false;
};

} // namespace brx::firstpaint
