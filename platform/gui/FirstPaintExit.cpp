// Start-up timing: with BRX_EXIT_AFTER_FIRST_PAINT=1 in its environment a program prints the wall-clock
// time at which its first window has been painted ("first-paint-ns " and nanoseconds since the epoch)
// and ends at once, without closing anything down. bench/cold_start.sh measures start-up with it.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void ReportAndExit() {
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

void InstallFirstPaintWatch() {
    if (qgetenv("BRX_EXIT_AFTER_FIRST_PAINT") != "1") return;
    qApp->installEventFilter(new TFirstPaintWatch(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintWatch)
