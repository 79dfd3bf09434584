#pragma once
// Made-up keys for the focused window, each followed by the events it causes.
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Messages.h"
#include "platform/gui/SyntheticInput.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

inline void Key(Word VK, TShiftState Shift = TShiftState()) {
    SendKeyInput(VK, Shift, true);
    SendKeyInput(VK, Shift, false);
    QApplication::processEvents();
}

// Characters typed into the focused window, each as a key press the window system delivers.
inline void Type(const String& Text) {
    for (QChar c : Text) {
        QWidget* w = nullptr;
        if (TWinControl* f = GetFocus())
            w = TGuiAccess::Inner(f) ? TGuiAccess::Inner(f) : TGuiAccess::Widget(f);
        ASSERT_NE(w, nullptr);
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, String(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, String(c));
        QApplication::sendEvent(w, &release);
    }
    QApplication::processEvents();
}
