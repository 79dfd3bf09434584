// The yardstick of the notice benchmarks: a bare Qt plain-text editor that opens a text file, with the
// same first-paint report as the platform's (BRX_EXIT_AFTER_FIRST_PAINT=1).
// Usage: plain_editor_open FILE
#include "platform/gui/FirstPaintWatch.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (qgetenv("BRX_EXIT_AFTER_FIRST_PAINT") == "1")
        app.installEventFilter(new brx::firstpaint::TFirstPaintWatch(&app));
    QPlainTextEdit editor;
    if (argc > 1) {
        QFile f(QString::fromLocal8Bit(argv[1]));
        if (f.open(QIODevice::ReadOnly)) editor.setPlainText(QString::fromUtf8(f.readAll()));
    }
    editor.resize(1054, 584);
    editor.show();
    return app.exec();
}
