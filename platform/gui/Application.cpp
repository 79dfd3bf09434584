// TApplication: the program's message loop, its hidden window, exceptions and message boxes.
#include "platform/gui/Forms.h"

#include "platform/gui/AppWindow.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"
#include "platform/gui/WarmUp.h"

#include <QApplication>
#include <QMessageBox>
#include <QToolTip>

#include <cstdio>
#include <exception>

using namespace brx::gui;

// ====================================================================================================
// TApplication
// ====================================================================================================
TApplication::TApplication(TComponent* AOwner)
    : TComponent(AOwner), FGuiState(std::make_unique<brx::gui::TGuiState>()) {
    // Attaches only when a QApplication already exists, not a bare QCoreApplication; otherwise
    // Initialize, EnsureGui or Run attach later.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) AttachToGui();
}

// ShutdownGui returns at once if PostRoutine or DoneApplication already ran it; the GUI object is
// deleted only when this object made it.
TApplication::~TApplication() {
    ShutdownGui();
    if (FOwnsGui && FGui) {
        delete FGui;
        FGui = nullptr;
    }
}

void TApplication::Initialize() {
    EnsureGui();
}

namespace {
// The GUI is made with its warm-ups started beside it (WarmUp.h).
QApplication* MakeGui(int& argc, char** argv) {
    auto* gui = new QApplication(argc, argv);
    brx::gui::StartWarmUp();
    return gui;
}
} // namespace

void TApplication::Initialize(int& argc, char** argv) {
    // A QApplication made by the host is reused but not owned, so neither the destructor nor
    // DoneApplication deletes it.
    if (!QCoreApplication::instance()) {
        FGui = MakeGui(argc, argv);
        FOwnsGui = true;
    }
    AttachToGui();
}

void TApplication::EnsureGui() {
    if (!QCoreApplication::instance()) {
        // Static because the QApplication keeps referring to argc and argv for its whole life;
        // locals would dangle once EnsureGui returns.
        static int argc = 1;
        static char arg0[] = "brxgroup";
        static char* argv[] = {arg0, nullptr};
        FGui = MakeGui(argc, argv);
        FOwnsGui = true;
    }
    AttachToGui();
}

void TApplication::AttachToGui() {
    // Repeated calls from the constructor, Initialize, EnsureGui and Run attach only once, and a
    // non-GUI core application is never attached.
    if (FAttached || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    FAttached = true;
    // Closing the last window must not end the loop; Run ends only when Terminate sets
    // FTerminated.
    qApp->setQuitOnLastWindowClosed(false);
    // Qt runs post routines while the QApplication is being destroyed, so forms and the hidden
    // window are torn down while the GUI still exists.
    qAddPostRoutine(&TApplication::PostRoutine);
    FAppWindow = std::make_unique<TAppWindow>();
    FAppWindow->SetTitle(FTitle);
    FAppWindow->OnCloseRequest = [this] {
        Guarded(this, [&] {
            if (FMainForm) FMainForm->Close();
        });
    };
    FAppWindow->OnActivateRequest = [this] { return BringMainFormForward(); };
    FAppWindow->OnInFront = [this] { return MainFormInFront(); };
    // The connection lives on this watcher; deleting it in ShutdownGui cuts the slot so later
    // state changes no longer reach this object.
    FStateWatcher = new QObject;
    QObject::connect(
        qApp, &QGuiApplication::applicationStateChanged, FStateWatcher,
        [this](Qt::ApplicationState s) { Guarded(this, [&] { SetActive(s == Qt::ApplicationActive); }); });
    // The signal reports only changes, so a state already active at attach time is recorded
    // directly, without calling OnActivate.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) FActive = true;
}

bool TApplication::BringMainFormForward() {
    bool ok = false;
    Guarded(this, [&] {
        TCustomForm* f = FMainForm;
        if (!f) return;
        // Restores first, so that Show does not leave a minimized form iconified.
        if (f->WindowState() == wsMinimized) f->SetWindowState(wsNormal);
        f->Show();
        QWidget* frame = TGuiAccess::Frame(f);
        RaiseWindow(frame, true);
        ActivateForm(f);
        // The GUI hears late that the focus went elsewhere and may still take the form for the active
        // window, in which case nothing above asked the window system: ask it all the same.
        if (frame && QApplication::activeWindow() == frame) frame->activateWindow();
        // True whenever a main form exists, even if the window system has not activated it yet;
        // MainFormInFront answers that part later.
        ok = true;
    });
    return ok;
}

bool TApplication::MainFormInFront() const {
    const TCustomForm* f = FMainForm;
    // A missing, hidden or minimized main form never counts as in front.
    if (!f || !f->Visible() || f->WindowState() == wsMinimized) return false;
    // The main form, or a modal form of ours in front of it, is the active window.
    const TCustomForm* active = ActiveWindowForm();
    return active && active->Visible() &&
           (active == f || (active->FormState().Contains(fsModal) && active->WindowState() != wsMinimized));
}

void TApplication::PostRoutine() {
    GetApplication()->ShutdownGui();
}

void TApplication::ShutdownGui() {
    if (!FAttached) return;
    // Owned components go before FMainForm is cleared and the hidden window is reset.
    Guarded(this, [&] { DestroyComponents(); });
    FMainForm = nullptr;
    FAppWindow.reset();
    delete FStateWatcher;
    FStateWatcher = nullptr;
    // Clearing the flag makes further ShutdownGui calls return early and lets a later AttachToGui
    // attach again.
    FAttached = false;
}

void TApplication::SetHintColor(TColor v) {
    FHintColor = v;
    // Without a QApplication only the field changes; the tooltip palette is GUI-wide state.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, ToQColor(v));
    QToolTip::setPalette(palette);
}

void TApplication::SetTitle(const String& v) {
    FTitle = v;
    if (FAppWindow) FAppWindow->SetTitle(v);
}

String TApplication::ExeName() const {
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : String();
}

void TApplication::FormCreated(TCustomForm* Form) {
    // The first form created becomes the main form; later forms never replace it.
    if (!FMainForm) FMainForm = Form;
}

void TApplication::Run() {
    EnsureGui();
    brx::gui::WatchSessionEnd();
    brx::gui::TInMessageLoop inLoop;
    ++FRunLevel;
    // The guard's destructor lowers FRunLevel on every exit, including an exception thrown out of
    // the loop.
    struct TLevel {
        int& l;
        ~TLevel() { --l; }
    } level{FRunLevel};
    if (FMainForm && FShowMainForm && !FTerminated) {
        Guarded(this, [&] {
            if (FMainForm->WindowState() == wsMinimized) Minimize();
            FMainForm->SetVisible(true);
        });
    }
    // The original's loop: handle what waits, then idle (OnIdle) until something else arrives.
    while (!FTerminated) {
        // Blocks until an event arrives; Terminate posts WM_NULL so this call wakes and the loop
        // sees FTerminated.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents called by hand does not deliver deleteLater requests, so they are
        // delivered here on each pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The flag is cleared before the WM_CLOSE goes out, so the main form is asked to close
        // only once per request.
        if (FCloseForSessionEnd) {
            FCloseForSessionEnd = false;
            if (FMainForm) Guarded(this, [&] { FMainForm->Perform(WM_CLOSE, 0, 0); });
        }
        // OnIdle runs once per pass, after each batch of events.
        DoIdle();
    }
}

void TApplication::Terminate() {
    FTerminated = true;
    // The empty message only wakes a Run blocked in WaitForMoreEvents.
    if (QCoreApplication::instance()) PostMessage(nullptr, WM_NULL, 0, 0);
}

void TApplication::ProcessMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleMessage() {
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    DoIdle();
}

void TApplication::DoIdle() {
    if (!OnIdle) return;
    bool done = true;
    Guarded(this, [&] { OnIdle(this, done); });
}

void TApplication::SetActive(bool v) {
    // A repeated report of the same state fires no event.
    if (FActive == v) return;
    FActive = v;
    if (v) {
        if (OnActivate) OnActivate(this);
    } else {
        ClearActiveWindow();
        if (OnDeactivate) OnDeactivate(this);
    }
}

void TApplication::BringToFront() {
    if (FMainForm && FMainForm->Visible()) FMainForm->BringToFront();
}

void TApplication::Minimize() {
    if (FMainForm) FMainForm->SetWindowState(wsMinimized);
}

void TApplication::Restore() {
    if (FMainForm && FMainForm->WindowState() == wsMinimized) FMainForm->SetWindowState(wsNormal);
}

void TApplication::HandleException(TObject* Sender) {
    // With no exception in flight a bare throw would terminate the program, so the call returns
    // instead.
    if (!std::current_exception()) return;
    try {
        // Rethrown to sort the exception by type; EAbort is dropped with no message and no
        // OnException.
        throw;
    } catch (EAbort&) {
    } catch (Exception& e) {
        if (OnException)
            OnException(Sender, e);
        else
            ShowException(e);
    } catch (std::exception& e) {
        // what() is read as UTF-8 and wrapped, so OnException always receives an Exception.
        Exception wrapped(QString::fromUtf8(e.what()));
        if (OnException)
            OnException(Sender, wrapped);
        else
            ShowException(wrapped);
    } catch (...) {
        Exception wrapped("Unknown error");
        if (OnException)
            OnException(Sender, wrapped);
        else
            ShowException(wrapped);
    }
}

void TApplication::ShowException(const Exception& E) {
    std::fprintf(stderr, "%s: %s\n", E.ClassName(), E.what());
    std::fflush(stderr);
}

int TApplication::MessageBox(const String& Text, const String& Caption, int Flags) {
    // As a modal form, a box asked for after the session's end does not open.
    if (FEndingSession) return (Flags & 0x0F) == MB_OK ? IDOK : IDCANCEL;
    EnsureGui();
    QMessageBox box;
    box.setText(Text);
    box.setWindowTitle(Caption.isEmpty() ? FTitle : Caption);
    // The next nibble picks the icon and the low nibble picks the buttons; for example, MB_YESNO |
    // MB_ICONQUESTION gives a Question icon with Yes and No.
    switch (Flags & 0xF0) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
    switch (Flags & 0x0F) {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (auto& b : buttons)
        all |= b.first;
    box.setStandardButtons(all);
    // The other windows are disabled while exec runs and re-enabled afterwards from the list this
    // call returns.
    std::vector<TCustomForm*> disabled = DisableTaskWindows(nullptr);
    int answer = box.exec();
    EnableTaskWindows(disabled);
    // exec returns the StandardButton that was clicked, which is mapped back to its ID; an answer
    // matching no listed button falls to the default below.
    for (auto& b : buttons)
        if (answer == b.first) return b.second;
    return (Flags & 0x0F) == MB_OK ? IDOK : IDCANCEL;
}

TApplication* GetApplication() {
    // Made on first use and destroyed at program exit; its destructor's ShutdownGui returns early
    // if DoneApplication already ran it.
    static TApplication app(nullptr);
    return &app;
}

void DoneApplication() {
    TApplication* app = GetApplication();
    app->ShutdownGui();
    brx::gui::FinishWarmUp();
    // Ownership is cleared as well, so the destructor at exit does not delete the GUI a second
    // time.
    if (app->FOwnsGui && app->FGui) {
        delete app->FGui;
        app->FGui = nullptr;
        app->FOwnsGui = false;
    }
}

// Reaches the shared state through the singleton, creating the application on the first call.
brx::gui::TGuiState& brx::gui::GuiState() {
    return *GetApplication()->FGuiState;
}
