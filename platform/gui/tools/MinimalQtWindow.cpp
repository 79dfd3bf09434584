// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show one window, with
// the same first-paint report as the platform's (BRX_EXIT_AFTER_FIRST_PAINT=1).
#include "platform/gui/FirstPaintWatch.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (qgetenv("BRX_EXIT_AFTER_FIRST_PAINT") == "1")
        app.installEventFilter(new brx::firstpaint::TFirstPaintWatch(&app));
    QWidget window;
    window.setWindowTitle("Minimal");
    window.resize(1054, 584);
    window.show();
    return app.exec();
}
