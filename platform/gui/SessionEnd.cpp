// Ending the program from outside. A termination signal (SIGTERM, or SIGHUP as the session ends) is turned
// into a close of the main form through the message loop, so that its close handler saves as when the
// user closes it. An exit in the middle of the message loop (the window system's library ends the program
// when its display goes away) saves what can still be saved and ends at once, before the windows are torn
// down over a connection that is gone.
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Forms.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};
bool gInLoop = false;
// A termination signal has come and the message loop has not taken it yet.
volatile std::sig_atomic_t gEndSignalled = 0;

void OnTerminationSignal(int) {
    gEndSignalled = 1;
    const int saved = errno;
    const char c = 1;
    if (::write(gSignalPipe[1], &c, 1) < 0) {
        // The pipe is full: an end is already on its way.
    }
    errno = saved;
}

void ExitInLoop() {
    if (!gInLoop) return;
    gInLoop = false;
    try {
        if (Application->OnDisplayLost) Application->OnDisplayLost();
    } catch (...) {
    }
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

namespace brx::gui {

void WatchSessionEnd() {
    static bool watching = false;
    if (watching || !qApp) return;
    watching = true;
    std::atexit(ExitInLoop);
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char buffer[16];
        while (::read(gSignalPipe[0], buffer, sizeof buffer) > 0) {
        }
        gEndSignalled = 0;
        Application->EndSession();
    });
    struct sigaction sa {};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

void ForgetEndSignal() {
    gEndSignalled = 0;
}

TInMessageLoop::TInMessageLoop() : FOuter(!gInLoop) {
    gInLoop = true;
}

TInMessageLoop::~TInMessageLoop() {
    if (FOuter) gInLoop = false;
}

} // namespace brx::gui

bool TApplication::EndRequested() const {
    return FEndingSession || gEndSignalled != 0;
}

void TApplication::EndSession() {
    FEndingSession = true;
    // Questions still open are answered by nobody: modal forms and boxes give up.
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (TCustomForm* f = Screen->Forms(i); f->FormState().Contains(fsModal)) f->SetModalResult(mrCancel);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    // An open menu is closed unchosen, or its loop would hold the end until someone picks from it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Popup) w->close();
    if (FMainForm && FRunLevel > 0) {
        FCloseForSessionEnd = true;
        PostMessage(nullptr, WM_NULL, 0, 0);
    } else if (FMainForm) {
        PostMessage(FMainForm, WM_CLOSE, 0, 0);
    } else {
        Terminate();
    }
}
