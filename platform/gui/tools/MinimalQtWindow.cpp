// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show one window, with
// the same first-paint report as the platform's (BRX_EXIT_AFTER_FIRST_PAINT=1).
#include <QApplication>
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
                QMetaObject::invokeMethod(qApp, &ReportAndExit, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    bool FSeen = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (qgetenv("BRX_EXIT_AFTER_FIRST_PAINT") == "1") app.installEventFilter(new TFirstPaintWatch(&app));
    QWidget window;
    window.setWindowTitle("Minimal");
    window.resize(1054, 584);
    window.show();
    return app.exec();
}
