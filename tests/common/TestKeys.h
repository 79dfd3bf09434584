#pragma once
// Made-up keyboard input for the focused control.
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Messages.h"
#include "platform/gui/SyntheticInput.h"

#include <QApplication>
#include <QKeyEvent>

// A key pressed and released.
inline void Press(Word VK, TShiftState Shift = {}) {
    SendKeyInput(VK, Shift, true);
    SendKeyInput(VK, Shift, false);
}

// Characters typed on the keyboard into the focused control, one key each.
inline void Chars(const String& Text) {
    for (const QChar c : Text) {
        QWidget* w = TGuiAccess::Inner(GetFocus());
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
