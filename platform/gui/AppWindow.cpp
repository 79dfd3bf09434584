#include "platform/gui/AppWindow.h"
#include "platform/gui/WindowSystem.h"
#include "platform/os/ScopeGuard.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QTimer>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// How long a request to come forward waits for the window system to activate the main form.
constexpr int kInFrontWaitMs = 1500;

class THiddenAppWidget : public QWidget {
public:
    THiddenAppWidget() : QWidget(nullptr, Qt::Window) { setAttribute(Qt::WA_QuitOnClose, false); }
    std::function<void()> OnWindowSystemClose;

protected:
    // The window system's close request (WM_DELETE_WINDOW) arrives here; the window itself stays.
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (e->spontaneous() && OnWindowSystemClose) OnWindowSystemClose();
    }
};

xcb_connection_t* X11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

struct TAppWindow::TImpl : public QAbstractNativeEventFilter {
    TAppWindow* Owner = nullptr;
    String Title;
    QPointer<THiddenAppWidget> Widget;
    xcb_connection_t* Conn = nullptr;
    xcb_atom_t ActivateAtom = XCB_ATOM_NONE;

    // The native window needs the GUI; a TAppWindow made before it gets its window on first use.
    void EnsureWindow() {
        if (Widget || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        Conn = X11Connection();
        if (!Conn) return;
        Widget = new THiddenAppWidget;
        Widget->setWindowTitle(Title);
        Widget->OnWindowSystemClose = [this] {
            QMetaObject::invokeMethod(
                Widget,
                [this] {
                    if (Owner->OnCloseRequest) Owner->OnCloseRequest();
                },
                Qt::QueuedConnection);
        };
        Widget->winId();
        TReply atom(xcb_intern_atom_reply(
            Conn,
            xcb_intern_atom(Conn, 0, static_cast<uint16_t>(std::strlen(ActivateRequestAtomName)),
                            ActivateRequestAtomName),
            nullptr));
        if (atom.p) ActivateAtom = atom.p->atom;
        qApp->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (ActivateAtom == XCB_ATOM_NONE || !Widget || eventType != "xcb_generic_event_t") return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        switch (ev->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            auto* cm = reinterpret_cast<xcb_client_message_event_t*>(ev);
            if (cm->type != ActivateAtom || cm->format != 32) return false;
            // Such a message only reaches us when it was sent to one of our windows: whichever of them
            // the other copy found, the answer is the same.
            Pending.push_back({cm->data.data32[0], cm->data.data32[1]});
            // The window system only lets a window take the focus with a time later than the last focus
            // change, and the GUI's idea of the time is that of its last event, which may be older. A
            // property change on our own window brings a current time (PropertyNotify); the request is
            // served once the GUI has seen it.
            xcb_change_property(Conn, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(Widget->winId()),
                                ActivateAtom, XCB_ATOM_INTEGER, 32, 0, nullptr);
            xcb_flush(Conn);
            return true;
        }
        case XCB_PROPERTY_NOTIFY: {
            auto* pn = reinterpret_cast<xcb_property_notify_event_t*>(ev);
            if (pn->atom != ActivateAtom || pn->window != static_cast<xcb_window_t>(Widget->winId()))
                return false;
            for (const TRequest& r : Pending)
                QMetaObject::invokeMethod(
                    Widget, [this, r] { Serve(r); }, Qt::QueuedConnection);
            Pending.clear();
            return false; // the GUI takes the time from it
        }
        default:
            return false;
        }
    }

    struct TRequest {
        uint32_t ReplyTo;
        uint32_t Serial;
    };
    std::vector<TRequest> Pending;

    void Serve(const TRequest& r) {
        // The asking copy hears "no" unless the form is on its way forward (also when bringing it raises).
        bool brought = false;
        {
            TScopeExit refused([&] {
                if (!brought) Answer(r.ReplyTo, r.Serial, false);
            });
            brought = Owner->OnActivateRequest && Owner->OnActivateRequest();
        }
        if (!brought) return;
        // The window system activates the window after a while, or not at all: the answer says which,
        // in time for the asking copy (which waits two seconds).
        auto* poll = new QTimer(Widget);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(poll, &QTimer::timeout, poll, [this, r, poll, started] {
            bool inFront = false;
            try {
                inFront = Owner->OnInFront && Owner->OnInFront();
            } catch (...) {
            }
            if (!inFront && started->elapsed() < kInFrontWaitMs) return;
            poll->stop();
            poll->deleteLater();
            if (inFront)
                // The active window may still be ours in the GUI's eyes after the focus went elsewhere,
                // and then nothing above asked for it again.
                if (QWidget* w = QApplication::activeWindow())
                    if (QWindow* h = w->windowHandle()) h->requestActivate();
            Answer(r.ReplyTo, r.Serial, inFront);
        });
        poll->start(20);
    }

    void Answer(uint32_t replyTo, uint32_t serial, bool inFront) {
        if (!Widget) return;
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = replyTo;
        ev.type = ActivateAtom;
        ev.data.data32[0] = static_cast<uint32_t>(Widget->winId());
        ev.data.data32[1] = serial;
        ev.data.data32[2] = inFront ? 1 : 0;
        // The asker may have given up and destroyed its reply window: that error is nobody's business.
        xcb_void_cookie_t c = xcb_send_event_checked(Conn, 0, replyTo, XCB_EVENT_MASK_NO_EVENT,
                                                     reinterpret_cast<const char*>(&ev));
        xcb_discard_reply(Conn, c.sequence);
        xcb_flush(Conn);
    }

    struct TReply {
        xcb_intern_atom_reply_t* p;
        explicit TReply(xcb_intern_atom_reply_t* r) : p(r) {}
        ~TReply() { std::free(p); }
    };
};

TAppWindow::TAppWindow() : FImpl(std::make_unique<TImpl>()) {
    FImpl->Owner = this;
    FImpl->EnsureWindow();
}

TAppWindow::~TAppWindow() {
    // After the GUI is gone its widgets may no longer be touched; the process is ending then anyway.
    if (QCoreApplication::instance() && FImpl->Widget) delete FImpl->Widget.data();
}

const String& TAppWindow::Title() const {
    return FImpl->Title;
}

void TAppWindow::SetTitle(const String& Value) {
    FImpl->Title = Value;
    FImpl->EnsureWindow();
    if (FImpl->Widget) FImpl->Widget->setWindowTitle(Value);
}

unsigned long TAppWindow::NativeId() const {
    FImpl->EnsureWindow();
    return FImpl->Widget ? static_cast<unsigned long>(FImpl->Widget->winId()) : 0;
}
