// Which window is active, raising windows, and the application-wide keyboard hooks.
#include "platform/gui/Forms.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"

#include <QApplication>
#include <QWindow>

using namespace brx::gui;

namespace {

struct THook {
    int Id;
    TKeyboardHookEx Fn;
};
std::vector<THook>& Hooks() {
    static std::vector<THook> h;
    return h;
}

} // namespace

// ====================================================================================================
// activation and hooks
// ====================================================================================================
namespace brx::gui {

TCustomForm* ActiveWindowForm() {
    return GuiState().ActiveWindow;
}

void ActivateForm(TCustomForm* Form) {
    // The window system activates top-level windows only: a child form's is the form around it.
    if (Form && Form->Parent()) Form = TopForm(Form);
    if (!Form || GuiState().ActiveWindow == Form || !Form->Visible() || !IsWindowEnabled(Form)) return;
    TCustomForm* old = GuiState().ActiveWindow;
    GuiState().ActiveWindow = Form;
    if (old) {
        old->Perform(WM_NCACTIVATE, 0, 0);
        old->Perform(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(static_cast<TWinControl*>(Form)));
    }
    if (GuiState().ActiveWindow != Form) return;
    Form->Perform(WM_NCACTIVATE, 1, 0);
    Form->Perform(WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(static_cast<TWinControl*>(old)));
    RaiseWindow(TGuiAccess::Frame(Form), true);
}

namespace {
// Asks for the focus for a window once it has painted for the first time (see RaiseWindow). Found among
// the window's children by its name: without a meta-object of its own, findChild<TActivateAfterPaint*>
// would take any child for one.
class TActivateAfterPaint : public QObject {
public:
    static constexpr QLatin1StringView Name{"brx_activate_after_paint"};
    explicit TActivateAfterPaint(QWidget* Window) : QObject(Window), FWindow(Window) {
        setObjectName(Name);
        Window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == FWindow && Event->type() == QEvent::Paint) {
            FWindow->removeEventFilter(this);
            QPointer<QWidget> w = FWindow;
            // Queued: the painting, and its copy to the screen, come first.
            QMetaObject::invokeMethod(
                qApp,
                [w] {
                    if (w && w->isVisible() && QApplication::activeWindow() != w) w->activateWindow();
                },
                Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* FWindow;
};
} // namespace

void RaiseWindow(QWidget* Window, bool Activate) {
    if (!Window || !Window->isVisible() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    Window->raise();
    if (!Activate || QApplication::activeWindow() == Window) return;
    // The request for the focus waits for the window system's answer: a window that has not painted yet
    // (it has just been shown) makes it once its first picture is on the screen, which it need not hold up.
    if (Window->windowHandle() && !Window->windowHandle()->isExposed()) {
        if (!Window->findChild<QObject*>(TActivateAfterPaint::Name, Qt::FindDirectChildrenOnly))
            new TActivateAfterPaint(Window);
        return;
    }
    Window->activateWindow();
}

void ClearActiveWindow() {
    TCustomForm* old = GuiState().ActiveWindow;
    if (!old) return;
    GuiState().ActiveWindow = nullptr;
    old->Perform(WM_NCACTIVATE, 0, 0);
    old->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
}

void FormHidden(TCustomForm* Form) {
    if (TWinControl* f = GetFocus())
        if (f == Form || Form->ContainsControl(f)) SetFocusWindow(nullptr, false);
    if (GuiState().ActiveWindow != Form) return;
    ClearActiveWindow();
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f != Form && !f->Parent() && f->Visible() && IsWindowEnabled(f)) {
            ActivateForm(f);
            break;
        }
    }
}

bool RunKeyboardHooks(Word Key, TShiftState Shift, bool KeyDown, bool AutoRepeat) {
    std::uint32_t data = 1;
    if (AutoRepeat || !KeyDown) data |= 1u << 30;
    if (!KeyDown) data |= 1u << 31;
    std::vector<THook> hooks = Hooks();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        bool consumed = false;
        Guarded(nullptr, [&] { consumed = it->Fn(Key, Shift, static_cast<LongInt>(data)); });
        if (consumed) return true;
    }
    return false;
}

} // namespace brx::gui

int AddKeyboardHook(TKeyboardHook Hook) {
    return AddKeyboardHookEx([Hook = std::move(Hook)](Word Key, TShiftState Shift, LongInt KeyData) {
        return Hook(Key, Shift, (static_cast<std::uint32_t>(KeyData) & (1u << 31)) == 0);
    });
}

int AddKeyboardHookEx(TKeyboardHookEx Hook) {
    static int next = 0;
    Hooks().push_back({++next, std::move(Hook)});
    return next;
}

void RemoveKeyboardHook(int Id) {
    auto& h = Hooks();
    h.erase(std::remove_if(h.begin(), h.end(), [Id](const THook& x) { return x.Id == Id; }), h.end());
}

std::vector<TCustomForm*> DisableTaskWindows(TCustomForm* Except) {
    std::vector<TCustomForm*> list;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f != Except && !f->Parent() && f->Visible() && IsWindowEnabled(f)) list.push_back(f);
    }
    for (TCustomForm* f : list)
        EnableWindow(f, false);
    return list;
}

void EnableTaskWindows(const std::vector<TCustomForm*>& Windows) {
    for (TCustomForm* f : Windows)
        if (FormAlive(f)) EnableWindow(f, true);
}

void TGuiAccess::ScreenFormFocused(TCustomForm* F) {
    Screen->FormFocused(F);
}

void TGuiAccess::SetAppActive(bool v) {
    Application->SetActive(v);
}

void TGuiAccess::ResetApplication() {
    Application->FTerminated = false;
    Application->FEndingSession = false;
    brx::gui::ForgetEndSignal();
    Application->FCloseForSessionEnd = false;
    Application->FMainForm = nullptr;
}
