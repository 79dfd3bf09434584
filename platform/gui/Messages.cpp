// Messages sent and posted, window timers, capture, keys' state and the window functions.
#include "platform/gui/Messages.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"

#include <QApplication>

#include <algorithm>

using namespace brx::gui;

// --- Messages.h
// ----------------------------------------------------------------------------------------------
namespace {
// Receives messages posted with no window. WM_QUIT terminates the application, and every other
// posted message is accepted and dropped.
class TThreadReceiver : public QObject {
protected:
    bool event(QEvent* e) override {
        if (e->type() == TPostedMessageEvent::EventType()) {
            auto* pm = static_cast<TPostedMessageEvent*>(e);
            if (pm->Message.Msg == WM_QUIT) Guarded(nullptr, [] { Application->Terminate(); });
            return true;
        }
        return QObject::event(e);
    }
};
QObject* ThreadReceiver() {
    // Through the QPointer, a receiver that has been deleted is made again. Before a
    // QCoreApplication exists this returns null, so PostMessage fails.
    static QPointer<TThreadReceiver> r;
    if (!r && QCoreApplication::instance()) r = new TThreadReceiver;
    return r;
}
} // namespace

// The message is handled at once through Perform, and the handler's result is returned. A null
// window gives 0.
LRESULT SendMessage(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
    if (!Wnd) return 0;
    return Wnd->Perform(Msg, WParam, LParam);
}

bool PostMessage(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
    // The event is queued, and Qt takes ownership of it. It is delivered later, from the event
    // loop, to the window's widget or to the thread receiver.
    QObject* receiver = Wnd ? static_cast<QObject*>(TGuiAccess::Widget(Wnd)) : ThreadReceiver();
    if (!receiver) return false;
    QCoreApplication::postEvent(receiver, new TPostedMessageEvent(TMessage(Msg, WParam, LParam)));
    return true;
}

// There is one QTimer per window and id, so calling again with the same pair restarts that timer
// with the new interval. The timer is a child of the widget, so it dies with it. Its map entry
// then reads null, and the next call makes a new timer.
UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse) {
    if (!Wnd || !TGuiAccess::Widget(Wnd)) return 0;
    auto& t = GuiState().Timers;
    TTimerKey key{Wnd, IDEvent};
    QPointer<QTimer>& timer = t[key];
    if (!timer) {
        timer = new QTimer(TGuiAccess::Widget(Wnd));
        QObject::connect(timer, &QTimer::timeout,
                         [Wnd, IDEvent] { Guarded(Wnd, [&] { Wnd->Perform(WM_TIMER, IDEvent, 0); }); });
    }
    // An interval of 0 becomes 1 ms.
    timer->start(static_cast<int>(std::max<UINT>(Elapse, 1)));
    return IDEvent;
}

bool KillTimer(HWND Wnd, UINT_PTR IDEvent) {
    auto& t = GuiState().Timers;
    auto it = t.find(TTimerKey{Wnd, IDEvent});
    if (it == t.end()) return false;
    // Deleting through data() is harmless when the timer is already gone with its widget.
    delete it->second.data();
    t.erase(it);
    return true;
}

HWND GetCapture() {
    if (!GuiState().CaptureControl) return nullptr;
    // Capture can be held by a control that has no window of its own; the window reported is then
    // its parent.
    if (auto* w = dynamic_cast<TWinControl*>(GuiState().CaptureControl)) return w;
    return GuiState().CaptureControl->Parent();
}

HWND SetCapture(HWND Wnd) {
    HWND old = GetCapture();
    SetCaptureControl(Wnd);
    return old;
}

bool ReleaseCapture() {
    SetCaptureControl(nullptr);
    return true;
}

bool GetCursorPos(TPoint& Point) {
    Point = GuiState().MousePos;
    return true;
}

// Only the high bit is ever set, for a key that is down; there is no toggle bit. Modifiers come
// from the state the program keeps, and other keys from its KeysDown map.
short GetKeyState(int VirtKey) {
    bool down = false;
    switch (VirtKey) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        down = GuiState().Modifiers & Qt::ShiftModifier;
        break;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        down = GuiState().Modifiers & Qt::ControlModifier;
        break;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        down = GuiState().Modifiers & Qt::AltModifier;
        break;
    // The buttons of input the program made up count as the window system's own.
    case VK_LBUTTON:
        down = (QGuiApplication::mouseButtons() | GuiState().Buttons) & Qt::LeftButton;
        break;
    case VK_RBUTTON:
        down = (QGuiApplication::mouseButtons() | GuiState().Buttons) & Qt::RightButton;
        break;
    case VK_MBUTTON:
        down = (QGuiApplication::mouseButtons() | GuiState().Buttons) & Qt::MiddleButton;
        break;
    default: {
        auto it = GuiState().KeysDown.find(VirtKey);
        down = it != GuiState().KeysDown.end() && it->second;
    }
    }
    return down ? static_cast<short>(0x8000) : 0;
}

namespace {
void (*gBeepHook)(UINT) = nullptr;
}

// While a hook is set it gets every beep in place of the sound; passing nullptr restores the
// sound.
void SetMessageBeepForTests(void (*Hook)(UINT Type)) {
    gBeepHook = Hook;
}

void MessageBeep(UINT Type) {
    if (gBeepHook) {
        gBeepHook(Type);
        return;
    }
    QApplication::beep();
}

// Screen sizes come from Screen and the drag distance from Qt. The other metrics are fixed values,
// and unknown indexes give 0.
int GetSystemMetrics(int Index) {
    switch (Index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
        return Screen->Width();
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYMAXIMIZED:
        return Screen->Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 16;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 19;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return QApplication::startDragDistance();
    default:
        return 0;
    }
}

HWND GetFocus() {
    return GuiState().Focus;
}

HWND SetFocus(HWND Wnd) {
    HWND old = GuiState().Focus;
    // A hidden window is refused and focus stays where it was. A null window is passed on.
    if (Wnd && !IsWindowVisible(Wnd)) return old;
    SetFocusWindow(Wnd, true);
    return old;
}

HWND GetActiveWindow() {
    return ActiveWindowForm();
}
bool SetForegroundWindow(HWND Wnd) {
    TCustomForm* f = TopForm(Wnd);
    if (!f) return false;
    ActivateForm(f);
    RaiseWindow(TGuiAccess::Frame(f), true);
    return true;
}

bool IsWindowVisible(HWND Wnd) {
    return Wnd && Wnd->Showing();
}
bool IsWindowEnabled(HWND Wnd) {
    if (!Wnd) return false;
    // A form's enabled state is a flag of its own, separate from its widget's.
    if (auto* f = dynamic_cast<TCustomForm*>(Wnd)) return f->FWindowEnabled;
    return Wnd->Enabled();
}

// The result tells whether the window was disabled before the call. WM_ENABLE is sent only when
// the state really changes, but a control's widget is set every time.
bool EnableWindow(HWND Wnd, bool Enable) {
    if (!Wnd) return false;
    bool wasDisabled = !IsWindowEnabled(Wnd);
    if (auto* f = dynamic_cast<TCustomForm*>(Wnd)) {
        if (f->FWindowEnabled == Enable) return wasDisabled;
        f->FWindowEnabled = Enable;
    } else {
        if (QWidget* w = TGuiAccess::Widget(Wnd)) w->setEnabled(Enable);
        if (!wasDisabled == Enable) return wasDisabled;
    }
    Wnd->Perform(WM_ENABLE, Enable ? 1 : 0, 0);
    return wasDisabled;
}

bool BringWindowToTop(HWND Wnd) {
    if (!Wnd) return false;
    Wnd->BringToFront();
    return true;
}

HWND WindowFromPoint(TPoint Point) {
    return FindVCLWindow(Point);
}

bool ClientToScreen(HWND Wnd, TPoint& Point) {
    if (!Wnd) return false;
    Point = Wnd->ClientToScreen(Point);
    return true;
}

bool ScreenToClient(HWND Wnd, TPoint& Point) {
    if (!Wnd) return false;
    Point = Wnd->ScreenToClient(Point);
    return true;
}

namespace brx::gui {

void KillTimersOf(TWinControl* Control) {
    auto& t = GuiState().Timers;
    // erase returns the next iterator, which lets entries be removed while walking the map.
    for (auto it = t.begin(); it != t.end();) {
        if (it->first.Control == Control) {
            delete it->second.data();
            it = t.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace brx::gui

// ====================================================================================================
// window styles
// ====================================================================================================
LongInt GetWindowLong(HWND Wnd, int Index) {
    if (!Wnd) return 0;
    DWORD style = 0;
    if (auto* f = dynamic_cast<TCustomForm*>(Wnd)) {
        // Before its window exists, a form reports the styles that CreateParams would give. After
        // that, it reports the ones stored.
        if (!f->FWindowCreated) {
            TCreateParams p;
            f->CreateParams(p);
            style = Index == GWL_STYLE ? p.Style : p.ExStyle;
        } else {
            style = Index == GWL_STYLE ? f->FStyle : f->FExStyle;
        }
        // WS_DISABLED and WS_VISIBLE always come from the current state, never from what is
        // stored.
        if (Index == GWL_STYLE && !f->FWindowEnabled) style |= WS_DISABLED;
    } else if (Index == GWL_STYLE) {
        style = WS_CHILD | WS_CLIPSIBLINGS;
        if (!Wnd->Enabled()) style |= WS_DISABLED;
        if (Wnd->TabStop()) style |= WS_TABSTOP;
    } else if (Index == GWL_EXSTYLE) {
        style = Wnd->FExStyleBits;
    }
    if (Index == GWL_STYLE && Wnd->Visible()) style |= WS_VISIBLE;
    return static_cast<LongInt>(style);
}

LongInt SetWindowLong(HWND Wnd, int Index, LongInt NewLong) {
    auto* f = dynamic_cast<TCustomForm*>(Wnd);
    LongInt old = GetWindowLong(Wnd, Index);
    if (Wnd && !f && Index == GWL_EXSTYLE) Wnd->FExStyleBits = static_cast<DWORD>(NewLong);
    // For a control that is not a form, only the extended style is kept, and style writes are
    // ignored. The old value is returned either way.
    if (!f || (Index != GWL_STYLE && Index != GWL_EXSTYLE)) return old;
    DWORD v = static_cast<DWORD>(NewLong);
    if (Index == GWL_STYLE)
        f->FStyle = v & ~(WS_VISIBLE | WS_DISABLED);
    else
        f->FExStyle = v;
    // Changes take effect only once the window exists and is not being created. The form draws its
    // own frame when not every bit of WS_CAPTION is set.
    if (f->FWindowCreated && !f->FInCreate) {
        f->FSelfFrame = (f->FStyle & WS_CAPTION) != WS_CAPTION;
        f->ApplyWindowFlags();
        f->FrameChanged();
    }
    return old;
}
