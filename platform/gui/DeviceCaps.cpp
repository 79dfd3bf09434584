/*
 * Reports the primary screen's colour depth, or 32 when no GUI application exists to ask.
 */
#include "platform/gui/DeviceCaps.h"

#include <QGuiApplication>
#include <QScreen>

int ScreenBitsPerPixel() {
    // The cast fails for a console-only QCoreApplication, so primaryScreen is asked only when a
    // QGuiApplication is running.
    QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                     ? QGuiApplication::primaryScreen()
                     : nullptr;
    return s ? s->depth() : 32;
}
