#pragma once
// Made-up mouse input for controls, and placing a new control on its parent.
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Controls.h"

#include <QApplication>
#include <QMouseEvent>

// A mouse event at a client point of the control, sent to its widget, or to the toolkit's own part of it
// under the point (an editor's line, a list's rows). A move carries Button as held, unless it is NoButton.
inline void Mouse(TWinControl* Target, QEvent::Type Type, TPoint Client,
                  Qt::MouseButton Button = Qt::LeftButton, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    QWidget* w = TGuiAccess::Widget(Target);
    QPoint local(Client.X, Client.Y);
    if (QWidget* child = w->childAt(local)) {
        bool ownPart = true;
        for (QWidget* p = child; p && p != w; p = p->parentWidget())
            if (dynamic_cast<brx::gui::TControlWidget*>(p) || dynamic_cast<brx::gui::TFrameWidget*>(p))
                ownPart = false;
        if (ownPart) {
            local = child->mapFrom(w, local);
            w = child;
        }
    }
    const TPoint s = Target->ClientToScreen(Client);
    const Qt::MouseButtons held =
        Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Button);
    QMouseEvent e(Type, QPointF(local), QPointF(s.X, s.Y), Type == QEvent::MouseMove ? Qt::NoButton : Button,
                  held, Mods);
    QApplication::sendEvent(w, &e);
}

// A press and a release at one client point.
inline void Click(TWinControl* Target, TPoint Client, Qt::MouseButton Button = Qt::LeftButton) {
    Mouse(Target, QEvent::MouseButtonPress, Client, Button);
    Mouse(Target, QEvent::MouseButtonRelease, Client, Button);
}

// A new control of class T on Parent (which owns it) at Bounds.
template <class T> T* Place(TWinControl* Parent, TRect Bounds) {
    auto* c = new T(Parent);
    c->SetParent(Parent);
    c->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    return c;
}
