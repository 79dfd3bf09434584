// Mouse, keys and the focus: window-system events become the controls' messages.
#include "platform/gui/Controls.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"
#include "platform/os/ScopeGuard.h"

#include <QApplication>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

using namespace brx::gui;

// ====================================================================================================
// helpers shared by the layer
// ====================================================================================================
namespace brx::gui {

// The innermost event being turned into messages: the top of the stack kept by TContextScope.
TEventContext* CurrentContext() {
    return GuiState().Context;
}
// A scope pushes C for its lifetime, and its destructor restores C.Prev, so scopes must end in
// reverse order of creation.
TContextScope::TContextScope(TEventContext& C) : FContext(C) {
    C.Prev = GuiState().Context;
    GuiState().Context = &C;
}
TContextScope::~TContextScope() {
    GuiState().Context = FContext.Prev;
}

// Records E as the event being delivered while the receiver handles it, so IsBeingDelivered can
// recognise it. The previous value is restored afterwards, so nested deliveries unwind correctly.
void DeliverEvent(QObject* Receiver, QEvent* E) {
    if (!Receiver) return;
    QEvent* saved = GuiState().Delivering;
    GuiState().Delivering = E;
    QCoreApplication::sendEvent(Receiver, E);
    GuiState().Delivering = saved;
}
bool IsBeingDelivered(QEvent* E) {
    return E && E == GuiState().Delivering;
}

void SetCurrentModifiers(Qt::KeyboardModifiers M) {
    GuiState().Modifiers = M;
}
Qt::KeyboardModifiers CurrentModifiers() {
    return GuiState().Modifiers;
}
// Only Shift, Ctrl and Alt are carried over; other modifiers are dropped.
TShiftState ModifiersToShift(Qt::KeyboardModifiers M) {
    TShiftState s;
    if (M & Qt::ShiftModifier) s.Include(ssShift);
    if (M & Qt::ControlModifier) s.Include(ssCtrl);
    if (M & Qt::AltModifier) s.Include(ssAlt);
    return s;
}
void SetLastMousePos(TPoint P) {
    GuiState().MousePos = P;
}
TPoint LastMousePos() {
    return GuiState().MousePos;
}

void SetFocusWindow(TWinControl* Control, bool MoveQtFocus) {
    TWinControl* old = GuiState().Focus;
    if (Control == old) return;
    // Moving the focus into a form other than the active one activates that form first, with
    // SettingFocus naming the window the focus is headed for. Activation can move the focus
    // itself, so old is read again, and if Control already has the focus, nothing more is sent.
    if (Control) {
        TCustomForm* form = TopForm(Control);
        if (form && ActiveWindowForm() != form) {
            TWinControl* saved = GuiState().SettingFocus;
            GuiState().SettingFocus = Control;
            ActivateForm(form);
            GuiState().SettingFocus = saved;
            old = GuiState().Focus;
            if (Control == old) return;
        }
    }
    // Focus changes before WM_KILLFOCUS goes out, so the losing window already sees its successor.
    // If a kill-focus handler moves the focus elsewhere, Control receives no WM_SETFOCUS.
    GuiState().Focus = Control;
    if (old) old->Perform(WM_KILLFOCUS, reinterpret_cast<WPARAM>(Control), 0);
    if (GuiState().Focus != Control) return;
    if (Control) {
        Control->Perform(WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        // The window-system focus follows only when the caller asks for it and no WM_SETFOCUS
        // handler has moved the focus on. RouteFocus passes false because the window system has
        // already moved it.
        if (MoveQtFocus && GuiState().Focus == Control) {
            QWidget* w = TGuiAccess::Widget(Control);
            if (w) w->setFocus(Qt::OtherFocusReason);
        }
    }
}

TWinControl* PendingFocus() {
    return GuiState().SettingFocus;
}

} // namespace brx::gui

// ====================================================================================================
// input routing
// ====================================================================================================
namespace {

// This relies on each button's down, up and double-click messages being consecutive. A right press
// gives WM_RBUTTONDOWN, its release +1 and its double click +2. Buttons other than right and
// middle count as left, and every other event type gives WM_MOUSEMOVE.
Cardinal MouseMessageFor(QEvent::Type type, Qt::MouseButton button) {
    Cardinal base;
    switch (button) {
    case Qt::RightButton:
        base = WM_RBUTTONDOWN;
        break;
    case Qt::MiddleButton:
        base = WM_MBUTTONDOWN;
        break;
    default:
        base = WM_LBUTTONDOWN;
        break;
    }
    switch (type) {
    case QEvent::MouseButtonPress:
        return base;
    case QEvent::MouseButtonRelease:
        return base + 1;
    case QEvent::MouseButtonDblClick:
        return base + 2;
    default:
        return WM_MOUSEMOVE;
    }
}

// The MK_ flags come from the held buttons plus Shift and Ctrl. Alt has no flag of its own.
int MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    int k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

// The control under the mouse, for CM_MOUSEENTER/CM_MOUSELEAVE.
void UpdateMouseControl(TControl* c) {
    // While a control holds the capture, only that control hears CM_MOUSELEAVE or CM_MOUSEENTER;
    // other changes are recorded silently. The enter message is skipped if the leave handler has
    // already changed MouseControl again.
    if (c == GuiState().MouseControl) return;
    TControl* old = GuiState().MouseControl;
    GuiState().MouseControl = c;
    if (old && (!GuiState().CaptureControl || old == GuiState().CaptureControl))
        old->Perform(CM_MOUSELEAVE, 0, 0);
    if (GuiState().MouseControl == c && c && (!GuiState().CaptureControl || c == GuiState().CaptureControl))
        c->Perform(CM_MOUSEENTER, 0, 0);
}

// Only the old window is told, with WM_NCMOUSELEAVE; the new one receives no message here.
void UpdateNCMouseWindow(TWinControl* w) {
    if (w == GuiState().NCMouseWindow) return;
    TWinControl* old = GuiState().NCMouseWindow;
    GuiState().NCMouseWindow = w;
    if (old) old->Perform(WM_NCMOUSELEAVE, 0, 0);
}

// A windowed control that cannot take input hands the point on to its parent, as disabled windows do.
TWinControl* InputWindow(TWinControl* wc) {
    // The climb stops at a form or at the top of the parent chain, so the result can still be
    // disabled or hidden. Callers check WindowInputEnabled afterwards.
    while (wc && !dynamic_cast<TCustomForm*>(wc) && (!wc->Enabled() || !wc->Visible()) && wc->Parent())
        wc = wc->Parent();
    return wc;
}

void NCDragMove(TPoint p) {
    TCustomForm* f = GuiState().NCDrag.Form;
    if (!f) return;
    // The offset is measured from the press and applied to the bounds held at the press, not to
    // the current bounds, so rounding never builds up. Only the edges the hit-test code names are
    // moved, and any other code leaves the form alone.
    int dx = p.X - GuiState().NCDrag.Start.X, dy = p.Y - GuiState().NCDrag.Start.Y;
    TRect r = GuiState().NCDrag.StartBounds;
    switch (GuiState().NCDrag.HitTest) {
    case HTCAPTION:
        OffsetRect(r, dx, dy);
        break;
    case HTLEFT:
        r.Left += dx;
        break;
    case HTRIGHT:
        r.Right += dx;
        break;
    case HTTOP:
        r.Top += dy;
        break;
    case HTBOTTOM:
        r.Bottom += dy;
        break;
    case HTTOPLEFT:
        r.Left += dx;
        r.Top += dy;
        break;
    case HTTOPRIGHT:
        r.Right += dx;
        r.Top += dy;
        break;
    case HTBOTTOMLEFT:
        r.Left += dx;
        r.Bottom += dy;
        break;
    case HTBOTTOMRIGHT:
        r.Right += dx;
        r.Bottom += dy;
        break;
    default:
        return;
    }
    // For a resize, the form's WM_GETMINMAXINFO limits clamp the size, and the edge that moved is
    // the one adjusted. For example, dragging the left edge of a 200-wide form 300 pixels right
    // gives width -100, which is clamped up to the minimum. Left then becomes Right - w, so the
    // right edge stays fixed.
    if (GuiState().NCDrag.HitTest != HTCAPTION) {
        TMinMaxInfo mmi;
        mmi.ptMinTrackSize = TPoint(1, 1);
        mmi.ptMaxTrackSize = TPoint(32767, 32767);
        mmi.ptMaxSize = TPoint(Screen->Width(), Screen->Height());
        f->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        // The max(1, ...) keeps both limits at one pixel or more, whatever the handler wrote into
        // them.
        int w = std::clamp(r.Width(), std::max(1, mmi.ptMinTrackSize.X), std::max(1, mmi.ptMaxTrackSize.X));
        int h = std::clamp(r.Height(), std::max(1, mmi.ptMinTrackSize.Y), std::max(1, mmi.ptMaxTrackSize.Y));
        if (r.Left != GuiState().NCDrag.StartBounds.Left)
            r.Left = r.Right - w;
        else
            r.Right = r.Left + w;
        if (r.Top != GuiState().NCDrag.StartBounds.Top)
            r.Top = r.Bottom - h;
        else
            r.Bottom = r.Top + h;
    }
    f->SetBoundsRect(r);
}

} // namespace

namespace brx::gui {

bool NCDragActive() {
    // This is true only while the layer itself follows the mouse. A press that is armed but not
    // yet moved does not count, nor does a drag handed to the window system, which clears Form.
    return GuiState().NCDrag.Form && !GuiState().NCDrag.Armed;
}

namespace {
// Hands the move or resize to the window system when it can take it; otherwise the layer follows the
// mouse from the press until the button goes up.
void BeginNCDrag() {
    TCustomForm* f = GuiState().NCDrag.Form;
    const int ht = GuiState().NCDrag.HitTest;
    // Once the drag begins, whoever carries it out, a release can no longer count as a click.
    GuiState().NCDrag.Armed = false;
    QWidget* frame = TGuiAccess::Frame(f);
    QWindow* win = frame ? frame->windowHandle() : nullptr;
    bool done = false;
    // The offscreen platform has no window system to take the drag, so the layer follows the mouse
    // there.
    if (win && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        if (ht == HTCAPTION)
            done = win->startSystemMove();
        else {
            Qt::Edges edges;
            if (ht == HTLEFT || ht == HTTOPLEFT || ht == HTBOTTOMLEFT) edges |= Qt::LeftEdge;
            if (ht == HTRIGHT || ht == HTTOPRIGHT || ht == HTBOTTOMRIGHT) edges |= Qt::RightEdge;
            if (ht == HTTOP || ht == HTTOPLEFT || ht == HTTOPRIGHT) edges |= Qt::TopEdge;
            if (ht == HTBOTTOM || ht == HTBOTTOMLEFT || ht == HTBOTTOMRIGHT) edges |= Qt::BottomEdge;
            done = win->startSystemResize(edges);
        }
    }
    // If the window system took the drag, the layer lets go of the form. Otherwise the form moves
    // at once to the mouse's current position.
    if (done)
        GuiState().NCDrag.Form = nullptr;
    else
        NCDragMove(GuiState().MousePos);
}
} // namespace

// A press on the caption (HTCAPTION) or a border (the border codes) of a form: moving or sizing starts
// once the mouse moves with the button down. Handing it to the window system at the press would leave
// the window stuck to the pointer after a tap, whose release has already gone by.
void StartNCDrag(TCustomForm* f, int ht) {
    GuiState().NCDrag.Form = f;
    GuiState().NCDrag.HitTest = ht;
    // The start is the last recorded mouse position, which RouteMouse sets before routing the
    // press.
    GuiState().NCDrag.Start = GuiState().MousePos;
    GuiState().NCDrag.StartBounds = f->BoundsRect();
    GuiState().NCDrag.Armed = true;
}

bool RouteMouse(TWinControl* Control, QWidget* Source, QMouseEvent* E, QObject* Inner) {
    // Each mouse event first records the screen point, the modifiers and the widget whose cursor
    // WM_SETCURSOR sets, so code run during routing, such as StartNCDrag, reads this event's
    // values.
    TPoint screen(qRound(E->globalPosition().x()), qRound(E->globalPosition().y()));
    GuiState().MousePos = screen;
    GuiState().Modifiers = E->modifiers();
    GuiState().CursorWidget = Source;
    Cardinal msg = MouseMessageFor(E->type(), E->button());
    int keys = MouseKeys(E->buttons(), E->modifiers());
    // The pressed button is always added to the key flags of a press or double click, whatever
    // buttons() reports.
    if (E->type() == QEvent::MouseButtonPress || E->type() == QEvent::MouseButtonDblClick)
        keys |= MouseKeys(E->button(), {});

    // A drag between controls has the mouse.
    if (RouteDragMouse(E)) {
        E->accept();
        return true;
    }

    // A caption or border pressed: the move or resize starts beyond the drag distance.
    if (GuiState().NCDrag.Form && GuiState().NCDrag.Armed) {
        if (msg == WM_MOUSEMOVE && (E->buttons() & Qt::LeftButton)) {
            const QPoint d(screen.X - GuiState().NCDrag.Start.X, screen.Y - GuiState().NCDrag.Start.Y);
            if (d.manhattanLength() < QApplication::startDragDistance()) return true;
            Guarded(GuiState().NCDrag.Form, [&] { BeginNCDrag(); });
            return true;
        }
        if (msg == WM_MOUSEMOVE || E->type() == QEvent::MouseButtonRelease) GuiState().NCDrag.Form = nullptr;
    }
    // The layer moving or sizing a form.
    if (GuiState().NCDrag.Form && !GuiState().NCDrag.Armed) {
        if (msg == WM_MOUSEMOVE)
            Guarded(GuiState().NCDrag.Form, [&] { NCDragMove(screen); });
        else if (E->type() == QEvent::MouseButtonRelease)
            GuiState().NCDrag.Form = nullptr;
        return true;
    }

    bool result = true;
    Guarded(Control, [&] {
        // A control holding the mouse gets everything.
        if (GuiState().CaptureControl) {
            // Under capture, the event goes to the capturing control if it is windowed, otherwise
            // to its parent, in that window's client coordinates, wherever the mouse actually is.
            // The inner receiver is used only when that window is the one the event arrived at.
            TControl* cap = GuiState().CaptureControl;
            TWinControl* target = dynamic_cast<TWinControl*>(cap);
            if (!target) target = cap->Parent();
            if (!target) return;
            TEventContext ctx;
            ctx.Event = E;
            ctx.Receiver = (Inner && target == Control) ? Inner : nullptr;
            ctx.Target = target;
            ctx.Origin = msg;
            TContextScope scope(ctx);
            TPoint p = target->ScreenToClient(screen);
            target->Perform(msg, static_cast<WPARAM>(keys), PointToLParam(p));
            // Under capture, the control under the point is still tracked, but UpdateMouseControl
            // sends enter and leave only to the capturing control.
            if (msg == WM_MOUSEMOVE && GuiState().CaptureControl) {
                TControl* under = FindDragTarget(screen, true);
                UpdateMouseControl(under);
            }
            return;
        }

        TWinControl* target = Control;
        if (msg == WM_MOUSEMOVE && (E->buttons() != Qt::NoButton)) {
            // The window system keeps sending moves to the pressed widget; the original sends them to the
            // window under the mouse unless it is captured.
            TRect r(TPoint(0, 0), TPoint(target->Width(), target->Height()));
            TPoint local = target->ScreenToClient(screen);
            // The window under the mouse is looked up only when the point has left the pressed
            // window's client rect.
            if (!r.Contains(local)) target = WindowAt(screen, target);
        }
        target = InputWindow(target);
        if (!target) return;
        if (!WindowInputEnabled(target)) {
            // A form disabled by a modal one: only WM_SETCURSOR with HTERROR reaches it, and no further.
            TWinControl* top = TopForm(target);
            if (msg != WM_MOUSEMOVE && top)
                top->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(top), MAKELONG(HTERROR, msg));
            return;
        }
        // WM_NCHITTEST decides whether the point is in the client area or the frame. HTTRANSPARENT
        // passes the question up to each parent in turn until one answers differently or there is
        // no parent left.
        int ht = static_cast<int>(target->Perform(WM_NCHITTEST, 0, PointToLParam(screen)));
        while (ht == HTTRANSPARENT && target->Parent()) {
            target = target->Parent();
            ht = static_cast<int>(target->Perform(WM_NCHITTEST, 0, PointToLParam(screen)));
        }
        // Every routed event first sets the cursor, with the hit code in the low word and the
        // mouse message in the high word.
        target->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELONG(ht, msg));
        // A press is told to the windows around the one pressed, before it gets the press itself.
        const bool press = E->type() == QEvent::MouseButtonPress || E->type() == QEvent::MouseButtonDblClick;
        // Handlers of the parents' notification may destroy the target. QPointer notices this, and
        // the press is then dropped.
        QPointer<QWidget> targetAlive(TGuiAccess::Widget(target));
        if (press) {
            NotifyParents(target, static_cast<Word>(MouseMessageFor(QEvent::MouseButtonPress, E->button())),
                          screen);
            if (!targetAlive) return;
        }
        // A press in a child form that the focus did not follow makes that form the active one.
        TScopeExit activated([&] {
            if (press && targetAlive) ActivateChildFormOf(target);
        });

        TEventContext ctx;
        ctx.Event = E;
        ctx.Receiver = (Inner && target == Control) ? Inner : nullptr;
        ctx.Target = target;
        ctx.Origin = msg;
        TContextScope scope(ctx);
        // Client-area hits get client coordinates. Other hits become the non-client messages, with
        // the hit code in wParam and the screen point in lParam.
        if (ht == HTCLIENT) {
            TPoint p = target->ScreenToClient(screen);
            target->Perform(msg, static_cast<WPARAM>(keys), PointToLParam(p));
            if (msg == WM_MOUSEMOVE) {
                // Moving over the client area ends any non-client hover, and the mouse control
                // becomes the child control at the point, or the window itself.
                UpdateNCMouseWindow(nullptr);
                TControl* under = target->ControlAtPos(p, false);
                UpdateMouseControl(under ? under : target);
            }
        } else {
            // This relies on the non-client messages lying at the same offsets from WM_NCMOUSEMOVE
            // as the client messages do from WM_MOUSEMOVE, so a left press maps to the non-client
            // left press.
            Cardinal nc = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
            ctx.Origin = nc;
            target->Perform(nc, static_cast<WPARAM>(static_cast<std::intptr_t>(ht)), PointToLParam(screen));
            if (msg == WM_MOUSEMOVE) {
                UpdateNCMouseWindow(target);
                UpdateMouseControl(target);
            }
        }
    });
    if (Inner) {
        // The inner editor had its share through DefaultHandler already (or was refused it).
        E->accept();
    }
    // Always true: once routed, the event is treated as handled.
    return result;
}

bool RouteWheel(TWinControl* Control, QWheelEvent* E, QObject* Inner) {
    TPoint screen(qRound(E->globalPosition().x()), qRound(E->globalPosition().y()));
    GuiState().Modifiers = E->modifiers();
    // Only the vertical wheel is used. A purely horizontal wheel event is swallowed without any
    // message.
    int delta = E->angleDelta().y();
    if (delta == 0) return true;
    Guarded(Control, [&] {
        // The wheel goes to the window the event arrived at, or its nearest enabled ancestor, not
        // to the focus. The key flags go in the low word, the delta in the high word, and the
        // screen point in lParam.
        TWinControl* target = InputWindow(Control);
        if (!target || !WindowInputEnabled(target)) return;
        int keys = MouseKeys(E->buttons(), E->modifiers());
        TEventContext ctx;
        ctx.Event = E;
        ctx.Receiver = Inner;
        ctx.Target = target;
        ctx.Origin = WM_MOUSEWHEEL;
        TContextScope scope(ctx);
        target->Perform(WM_MOUSEWHEEL, MAKEWPARAM(keys, delta), PointToLParam(screen));
    });
    E->accept();
    return true;
}

// Windows' character for a key typed with Ctrl (Ctrl+A is 1 ...).
static QString KeyText(QKeyEvent* E, Word vk) {
    QString text = E->text();
    Qt::KeyboardModifiers m = E->modifiers();
    // Ctrl with a letter and without Alt gives a control code from 1 to 26; for example, Ctrl+C
    // gives 3. Return, Escape, Backspace and Tab always give their fixed control characters. A DEL
    // character from the window system gives no text, and so no WM_CHAR.
    if ((m & Qt::ControlModifier) && !(m & Qt::AltModifier) && vk >= 'A' && vk <= 'Z')
        return QString(QChar(vk - 'A' + 1));
    if (vk == VK_RETURN) return QStringLiteral("\r");
    if (vk == VK_ESCAPE) return QString(QChar(27));
    if (vk == VK_BACK) return QString(QChar(8));
    if (vk == VK_TAB) return QStringLiteral("\t");
    if (!text.isEmpty() && text[0].unicode() == 127) return QString();
    return text;
}

bool RouteKey(TWinControl* Control, QKeyEvent* E, QObject* Inner) {
    bool down = E->type() == QEvent::KeyPress;
    Word vk = QtKeyToVK(E->key(), E->modifiers());
    GuiState().Modifiers = E->modifiers();
    // The latest state of each mapped key is kept; keys that map to no virtual key code are not
    // recorded.
    if (vk) GuiState().KeysDown[vk] = down;
    TShiftState shift = ModifiersToShift(E->modifiers());
    E->accept();
    // The running drag, which uses Escape, sees the key first, then the keyboard hooks. Either one
    // can consume the key before any control sees it.
    if (RouteDragKey(vk, down)) return true;
    if (RunKeyboardHooks(vk, shift, down, E->isAutoRepeat())) return true;
    Guarded(Control, [&] {
        // Keys go to the focused window of this form (the window system may have sent them elsewhere).
        TWinControl* target = Control;
        QObject* receiver = Inner;
        // If the focus is in another window of the same form, the key goes there instead, through
        // that window's inner object.
        if (GuiState().Focus && GuiState().Focus != Control &&
            TopForm(GuiState().Focus) == TopForm(Control)) {
            target = GuiState().Focus;
            receiver = TGuiAccess::Inner(target);
        }
        if (!WindowInputEnabled(target)) return;
        bool alt = E->modifiers() & Qt::AltModifier;
        // keyData follows the Windows lParam layout: a repeat count of 1, bit 29 for Alt, and bit
        // 30 for auto-repeat. On release, bits 30 and 31 are both set, and the 32-bit cast makes
        // that value negative when it is widened to LPARAM.
        LPARAM keyData = 1;
        if (alt) keyData |= (1 << 29);
        if (E->isAutoRepeat()) keyData |= (1 << 30);
        if (!down)
            keyData = static_cast<LPARAM>(static_cast<std::int32_t>(keyData | (1u << 30) | (1u << 31)));
        Cardinal kmsg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        QString text = down ? KeyText(E, vk) : QString();

        TEventContext ctx;
        ctx.Event = E;
        ctx.Receiver = receiver;
        ctx.Target = target;
        ctx.Origin = kmsg;
        ctx.HasText = !text.isEmpty();
        TContextScope scope(ctx);
        QPointer<QObject> guard(TGuiAccess::Widget(target));
        // Each message goes first as its CN_BASE notification, and a nonzero answer consumes it.
        // Before each later step, delivery stops if the target's widget is gone or if ctx.Target
        // was changed or cleared, for example by Forget.
        if (vk && target->Perform(CN_BASE + kmsg, vk, keyData) != 0) return;
        if (!guard || ctx.Target != target) return;
        target->Perform(kmsg, vk, keyData);
        if (!guard || ctx.Target != target || text.isEmpty()) return;
        Cardinal cmsg = alt ? WM_SYSCHAR : WM_CHAR;
        ctx.Origin = cmsg;
        // Only the first UTF-16 unit of the text becomes a character message; the rest of a longer
        // text is not sent.
        WPARAM ch = text[0].unicode();
        if (target->Perform(CN_BASE + cmsg, ch, keyData) != 0) return;
        if (!guard || ctx.Target != target) return;
        target->Perform(cmsg, ch, keyData);
    });
    return true;
}

void RouteFocus(TWinControl* Control, QFocusEvent* E) {
    Guarded(Control, [&] {
        if (E->type() == QEvent::FocusIn) {
            // Focus-in adopts Control as the layer's focus without moving the window-system focus
            // again.
            if (GuiState().Focus != Control) SetFocusWindow(Control, false);
        } else {
            // Popup focus changes are ignored. Only a focus loss caused by the window being
            // deactivated clears the layer's focus, sending WM_KILLFOCUS with no successor. Other
            // focus-outs leave the focus to the next widget's focus-in.
            if (E->reason() == Qt::PopupFocusReason) return;
            if (GuiState().Focus == Control && E->reason() == Qt::ActiveWindowFocusReason) {
                GuiState().Focus = nullptr;
                Control->Perform(WM_KILLFOCUS, 0, 0);
            }
        }
    });
}

void MouseLeftWindow(TCustomForm* Form) {
    Guarded(Form, [&] {
        // Only hover state that belongs to Form is cleared, so a leave from one form does not
        // disturb another form.
        if (GuiState().NCMouseWindow && TopForm(GuiState().NCMouseWindow) == Form)
            UpdateNCMouseWindow(nullptr);
        if (GuiState().MouseControl && TopForm(GuiState().MouseControl) == Form) UpdateMouseControl(nullptr);
    });
}

bool ShowHintAt(TWinControl* Control, QEvent* E) {
    auto* he = static_cast<QHelpEvent*>(E);
    TPoint p(he->pos().x(), he->pos().y());
    // The hint comes from the control at the help event's point, or from the window itself, and
    // only its short part is used. It is shown only if the control and the application both allow
    // hints and the text is not empty; otherwise any tooltip is hidden.
    TControl* c = Control->ControlAtPos(p, true);
    if (!c) c = Control;
    String hint = GetShortHint(c->Hint());
    bool show = c->ShowHint() && Application->ShowHint() && !hint.isEmpty();
    if (show)
        QToolTip::showText(he->globalPos(), hint, TGuiAccess::Widget(Control));
    else
        QToolTip::hideText();
    return true;
}

void DeliverPosted(TWinControl* Control, TPostedMessageEvent* E) {
    Guarded(Control, [&] {
        TMessage m = E->Message;
        // Posted key messages take the same notification and character path as typed keys; all
        // other messages are performed directly.
        if (m.Msg >= WM_KEYFIRST && m.Msg <= WM_KEYLAST)
            DeliverKeyMessage(Control, m);
        else
            Control->Perform(m);
    });
}

void DeliverKeyMessage(TWinControl* Control, TMessage& M) {
    QPointer<QObject> guard(TGuiAccess::Widget(Control));
    // For key and character messages, the CN_BASE notification comes first, and a nonzero answer
    // consumes the message. The guard stops delivery if a handler destroyed the control's widget.
    if (M.Msg == WM_KEYDOWN || M.Msg == WM_SYSKEYDOWN || M.Msg == WM_KEYUP || M.Msg == WM_SYSKEYUP ||
        M.Msg == WM_CHAR || M.Msg == WM_SYSCHAR) {
        if (Control->Perform(CN_BASE + M.Msg, M.WParam, M.LParam) != 0) return;
    }
    if (!guard) return;
    Control->Perform(M);
    // The message loop's translation: a posted key that types a character brings its WM_CHAR.
    if (guard && (M.Msg == WM_KEYDOWN)) {
        Word vk = static_cast<Word>(M.WParam);
        int ch = 0;
        // Only these keys produce a WM_CHAR here, with the virtual key code reused as the
        // character: VK_RETURN is 13, which is '\r'. Letters and other keys produce no character.
        if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB || vk == VK_SPACE) ch = vk;
        if (ch) {
            TMessage c(WM_CHAR, static_cast<WPARAM>(ch), M.LParam);
            if (Control->Perform(CN_CHAR, c.WParam, c.LParam) == 0 && guard) Control->Perform(c);
        }
    }
}

} // namespace brx::gui
