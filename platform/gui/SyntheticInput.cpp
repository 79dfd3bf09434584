/*
 * Turns made-up key and mouse actions into Qt events and sends them straight to the widget that
 * the window system would pick. Keys go to the focused control's inner widget or its own widget,
 * or else to the active form's frame. Mouse events go to the widget hit-tested under the screen
 * point, except while a button is held: then the widget that got the first press keeps receiving
 * them, with coordinates shifted by the offset stored at that press. GuiState keeps that grab, the
 * buttons held and the window under the mouse from one call to the next, so presses and releases
 * must come in pairs.
 */
#include "platform/gui/SyntheticInput.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace brx::gui;

namespace {

Qt::KeyboardModifiers ToModifiers(TShiftState Shift) {
    Qt::KeyboardModifiers m;
    if (Shift.Contains(ssShift)) m |= Qt::ShiftModifier;
    if (Shift.Contains(ssCtrl)) m |= Qt::ControlModifier;
    if (Shift.Contains(ssAlt)) m |= Qt::AltModifier;
    return m;
}

Qt::MouseButton ToButton(TMouseButton B) {
    switch (B) {
    case mbRight:
        return Qt::RightButton;
    case mbMiddle:
        return Qt::MiddleButton;
    default:
        return Qt::LeftButton;
    }
}

// The text a typed key carries (what the keyboard layout would give).
QString KeyText(Word VK, TShiftState Shift) {
    // Ctrl with a letter gives the control character, e.g. Ctrl+C (VK 67) gives 67 - 65 + 1 = 3.
    if (Shift.Contains(ssCtrl) && VK >= 'A' && VK <= 'Z') return QString(QChar(VK - 'A' + 1));
    // Letter virtual keys are the upper-case codes, and adding 32 gives the lower case, so 'A'
    // (65) without Shift yields 'a' (97).
    if (VK >= 'A' && VK <= 'Z') return QString(QChar(Shift.Contains(ssShift) ? VK : VK + 32));
    if (VK >= '0' && VK <= '9') return QString(QChar(VK));
    if (VK == VK_SPACE) return QStringLiteral(" ");
    if (VK == VK_RETURN) return QStringLiteral("\r");
    if (VK == VK_ESCAPE) return QString(QChar(27));
    if (VK == VK_BACK) return QString(QChar(8));
    if (VK == VK_TAB) return QStringLiteral("\t");
    // Other keys, such as arrows and function keys, carry no text.
    return QString();
}

struct TMouseTarget {
    QWidget* Widget = nullptr;
    QPoint Local;
};

bool FormAt(TCustomForm* f, TPoint p) {
    return !f->Parent() && f->Visible() && f->BoundsRect().Contains(p);
}

TMouseTarget TargetAt(TPoint p) {
    TMouseTarget t;
    TCustomForm* form = nullptr;
    // The active form wins when it covers the point, so a form behind it is never picked;
    // otherwise the first visible top-level form in Screen's order that contains the point is
    // used.
    if (TCustomForm* a = ActiveWindowForm(); a && FormAt(a, p)) form = a;
    for (int i = 0; !form && i < Screen->FormCount(); ++i)
        if (FormAt(Screen->Forms(i), p)) form = Screen->Forms(i);
    if (!form) return t;
    TPoint c = form->ScreenToClient(p);
    // The point is inside the form's bounds but outside its client area, so it is on the frame;
    // the frame gets it relative to the form's top-left.
    if (!form->ClientRect().Contains(c)) {
        t.Widget = TGuiAccess::Frame(form);
        t.Local = QPoint(p.X - form->Left(), p.Y - form->Top());
        return t;
    }
    TWinControl* w = form;
    // Descends through windowed children under the point until none is deeper; controls that are
    // not TWinControl fail the cast and end the descent.
    while (true) {
        TPoint local = w->ScreenToClient(p);
        auto* child = dynamic_cast<TWinControl*>(w->ControlAtPos(local, true, true));
        if (!child) break;
        // A form inside: its self-drawn frame is its window's, outside the client area.
        if (auto* cf = dynamic_cast<TCustomForm*>(child);
            cf && !cf->ClientRect().Contains(cf->ScreenToClient(p))) {
            // The embedded form's Left/Top are in its parent's client coordinates, so they are
            // turned into screen coordinates before being subtracted from the point.
            const TPoint o = w->ClientToScreen(TPoint(cf->Left(), cf->Top()));
            t.Widget = TGuiAccess::Frame(cf);
            t.Local = QPoint(p.X - o.X, p.Y - o.Y);
            return t;
        }
        w = child;
    }
    TPoint local = w->ScreenToClient(p);
    t.Widget = TGuiAccess::Inner(w) ? TGuiAccess::Inner(w) : TGuiAccess::Widget(w);
    t.Local = QPoint(local.X, local.Y);
    // The window system hands the event to the toolkit's part under the point (a list's rows, a memo's
    // page), as it does for the user's.
    if (TGuiAccess::Inner(w)) {
        const QPoint inInner = t.Widget->mapFrom(TGuiAccess::Widget(w), t.Local);
        if (QWidget* part = t.Widget->childAt(inInner)) {
            t.Local = part->mapFrom(t.Widget, inInner);
            t.Widget = part;
        } else {
            t.Local = inInner;
        }
    }
    return t;
}

// The window the mouse leaves is told so, as the window system tells it.
void MouseOver(QWidget* Window) {
    // While the mouse stays over the same window, repeated moves send no Leave.
    if (Window == GuiState().Under) return;
    QPointer<QWidget> left = GuiState().Under;
    GuiState().Under = Window;
    // If the previous window has been destroyed, the guarded pointer reads null and no Leave is
    // sent.
    if (!left) return;
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(left, &leave);
}

} // namespace

void SendKeyInput(Word VK, TShiftState Shift, bool Down, bool AutoRepeat) {
    QWidget* w = nullptr;
    // The inner widget is preferred when there is one, so the toolkit part that handles typing
    // receives the key.
    if (TWinControl* f = GetFocus()) w = TGuiAccess::Inner(f) ? TGuiAccess::Inner(f) : TGuiAccess::Widget(f);
    if (!w)
        if (TCustomForm* a = ActiveWindowForm()) w = TGuiAccess::Frame(a);
    if (!w) return;
    int key = VKToQtKey(VK);
    QKeyEvent e(Down ? QEvent::KeyPress : QEvent::KeyRelease, key, ToModifiers(Shift),
                Down ? KeyText(VK, Shift) : QString(), AutoRepeat);
    QApplication::sendEvent(w, &e);
}

void SendMouseInput(TMouseInputKind Kind, TPoint ScreenPos, TMouseButton Button, TShiftState Shift) {
    Qt::MouseButton button = ToButton(Button);
    QEvent::Type type = QEvent::MouseMove;
    switch (Kind) {
    case miDown:
        type = QEvent::MouseButtonPress;
        break;
    case miUp:
        type = QEvent::MouseButtonRelease;
        break;
    case miDblClick:
        type = QEvent::MouseButtonDblClick;
        break;
    default:
        break;
    }
    QWidget* w = nullptr;
    QPoint local;
    QPoint global(ScreenPos.X, ScreenPos.Y);
    // A grab applies only while a button is down. GrabOrigin is local minus global at the press: a
    // press at global (500,300) that lands at local (20,10) stores (-480,-290), so a later move to
    // (510,305) gives local (30,15).
    if (GuiState().Grab && GuiState().Buttons != Qt::NoButton) {
        w = GuiState().Grab;
        local = global + GuiState().GrabOrigin;
    } else {
        TMouseTarget t = TargetAt(ScreenPos);
        w = t.Widget;
        local = t.Local;
        MouseOver(w ? w->window() : nullptr);
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // Only the first button pressed sets the grab; pressing a second button keeps the original
        // target.
        if (GuiState().Buttons == Qt::NoButton && w) {
            GuiState().Grab = w;
            GuiState().GrabOrigin = local - global;
        }
        GuiState().Buttons |= button;
    } else if (type == QEvent::MouseButtonRelease) {
        // Button state is updated even when there is no target, so a release over empty screen
        // still clears the button.
        GuiState().Buttons &= ~button;
    }
    if (!w) return;
    // A move reports NoButton as the acting button; the held buttons travel in the buttons
    // argument.
    QMouseEvent e(type, QPointF(local), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : button,
                  GuiState().Buttons, ToModifiers(Shift));
    QApplication::sendEvent(w, &e);
    // The grab is dropped only after the last release has been sent, so that release itself
    // reaches the grabbing widget.
    if (GuiState().Buttons == Qt::NoButton) GuiState().Grab = nullptr;
}
