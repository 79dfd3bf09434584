// The widgets that stand for controls, their colours and cursors, and where an exception leaving a handler
// is reported.
#include "platform/gui/ControlWidgets.h"

#include "platform/gui/GuiState.h"

#include <QPainter>
#include <QWheelEvent>

#include <cstdio>

using namespace brx::gui;

namespace brx::gui {

QCursor ToQCursor(TCursor C) {
    switch (C) {
    case crNone:
        return QCursor(Qt::BlankCursor);
    case crCross:
        return QCursor(Qt::CrossCursor);
    case crIBeam:
        return QCursor(Qt::IBeamCursor);
    case crSizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS:
        return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE:
        return QCursor(Qt::SizeHorCursor);
    case crUpArrow:
        return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
    case crSQLWait:
        return QCursor(Qt::WaitCursor);
    case crDrag:
    case crMultiDrag:
        return QCursor(Qt::DragCopyCursor);
    case crNoDrop:
    case crNo:
        return QCursor(Qt::ForbiddenCursor);
    case crHSplit:
        return QCursor(Qt::SplitHCursor);
    case crVSplit:
        return QCursor(Qt::SplitVCursor);
    case crAppStart:
        return QCursor(Qt::BusyCursor);
    case crHelp:
        return QCursor(Qt::WhatsThisCursor);
    case crHandPoint:
        return QCursor(Qt::PointingHandCursor);
    case crSizeAll:
        return QCursor(Qt::SizeAllCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

void ApplyCursorTo(QWidget* w, TCursor c) {
    if (!w) return;
    if (c == crDefault)
        w->unsetCursor();
    else
        w->setCursor(ToQCursor(c));
}

void ReportException(TObject* Sender) {
    try {
        Application->HandleException(Sender);
    } catch (...) {
        std::fprintf(stderr, "Unhandled error in a message handler\n");
    }
}

} // namespace brx::gui

// ====================================================================================================
// TControlWidget / posted messages
// ====================================================================================================
namespace brx::gui {

TPostedMessageEvent::TPostedMessageEvent(const TMessage& M) : QEvent(EventType()), Message(M) {}
QEvent::Type TPostedMessageEvent::EventType() {
    static const QEvent::Type t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}

TControlWidget::TControlWidget(TControl* C, bool G, QWidget* Parent)
    : QWidget(Parent), Control(C), Graphic(G) {
    setAttribute(Qt::WA_NoMousePropagation);
    setAttribute(Qt::WA_DontShowOnScreen, false);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    if (Graphic) setAttribute(Qt::WA_TransparentForMouseEvents);
}

TControlWidget::~TControlWidget() {
    if (Control && TGuiAccess::Widget(Control) == this) TGuiAccess::SetWidget(Control, nullptr);
}

} // namespace brx::gui

namespace {

// The mouse, wheel and key events a control's or a form's widget hands to the router; false with Handled
// untouched for any other event.
bool RouteInput(TWinControl* Control, QWidget* Widget, QEvent* E, bool& Handled) {
    switch (E->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        Handled = RouteMouse(Control, Widget, static_cast<QMouseEvent*>(E), nullptr);
        return true;
    case QEvent::Wheel:
        Handled = RouteWheel(Control, static_cast<QWheelEvent*>(E), nullptr);
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        Handled = RouteKey(Control, static_cast<QKeyEvent*>(E), nullptr);
        return true;
    case QEvent::ShortcutOverride:
        E->accept();
        Handled = true;
        return true;
    default:
        return false;
    }
}

} // namespace

namespace brx::gui {

bool TControlWidget::event(QEvent* e) {
    if (!Control || Graphic) return QWidget::event(e);
    // An event our editor left unhandled comes back up to its parents: it has had its default handling
    // and ends here, never back in the router (which would hand it to the editor again).
    if (IsBeingDelivered(e)) {
        e->accept();
        return true;
    }
    auto* wc = static_cast<TWinControl*>(Control);
    if (e->type() == TPostedMessageEvent::EventType()) {
        DeliverPosted(wc, static_cast<TPostedMessageEvent*>(e));
        return true;
    }
    if (bool handled; RouteInput(wc, this, e, handled)) return handled;
    switch (e->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        RouteFocus(wc, static_cast<QFocusEvent*>(e));
        return true;
    case QEvent::ContextMenu:
        return true;
    case QEvent::ToolTip:
        return ShowHintAt(wc, e);
    case QEvent::Show:
        Guarded(wc, [&] { TGuiAccess::WindowShowing(wc); });
        return QWidget::event(e);
    default:
        return QWidget::event(e);
    }
}

void TControlWidget::paintEvent(QPaintEvent*) {
    if (!Control) return;
    TControl* c = Control;
    Guarded(c, [&] {
        TControlCanvas* canvas = TGuiAccess::CanvasOf(c);
        std::unique_ptr<TCanvas> temp;
        TCanvas* cv = canvas;
        if (!cv) {
            temp = std::make_unique<TCanvas>();
            cv = temp.get();
        }
        if (cv->HandleAllocated()) cv->EndPaint();
        cv->BeginPaint(this);
        struct TEnd {
            TCanvas* c;
            ~TEnd() {
                if (c->HandleAllocated()) c->EndPaint();
            }
        } end{cv};
        if (!Graphic) {
            TMessage erase(WM_ERASEBKGND, reinterpret_cast<WPARAM>(cv), 0);
            c->Perform(erase);
        }
        TMessage paint(WM_PAINT, reinterpret_cast<WPARAM>(cv), 0);
        c->Perform(paint);
        // The bevel lies in the control's border, outside what it paints.
        if (auto* wc = dynamic_cast<TWinControl*>(c);
            wc && wc->BevelKind() != bkNone && cv->HandleAllocated())
            wc->PaintBevel(cv);
    });
}

} // namespace brx::gui

// ====================================================================================================
// TFrameWidget
// ====================================================================================================
namespace brx::gui {

TFrameWidget::TFrameWidget(TCustomForm* F) : QWidget(nullptr, Qt::Window), Form(F) {
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

TFrameWidget::~TFrameWidget() = default;

bool TFrameWidget::event(QEvent* e) {
    if (!Form) return QWidget::event(e);
    TCustomForm* f = Form;
    if (bool handled; RouteInput(f, this, e, handled)) return handled;
    // Inside a parent the frame is a child widget: the window system's doings are for windows.
    if (!isWindow()) {
        switch (e->type()) {
        case QEvent::Close:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            return QWidget::event(e);
        default:
            break;
        }
    }
    switch (e->type()) {
    case QEvent::Close:
        e->ignore();
        Guarded(f, [&] { f->Perform(WM_SYSCOMMAND, SC_CLOSE, 0); });
        return true;
    case QEvent::Resize: {
        bool r = QWidget::event(e);
        Guarded(f, [&] { TGuiAccess::FrameResized(f, width(), height()); });
        return r;
    }
    case QEvent::Move: {
        bool r = QWidget::event(e);
        Guarded(f, [&] { TGuiAccess::FrameMoved(f, geometry().x(), geometry().y()); });
        return r;
    }
    case QEvent::WindowActivate:
        Guarded(f, [&] {
            // A window that becomes active is not minimised, whatever the window system did (or did
            // not) tell of its state on the way.
            if (f->WindowState() == wsMinimized) {
                TGuiAccess::FrameStateChanged(f, wsNormal);
                setWindowState(windowState() & ~Qt::WindowMinimized);
            }
            if (IsWindowEnabled(f)) {
                ActivateForm(f);
                return;
            }
            // A form disabled by a modal one hands its activation on to that one (the window manager
            // activates whatever was clicked), so that the keys go where the user can answer.
            for (int i = 0; i < Screen->FormCount(); ++i) {
                TCustomForm* m = Screen->Forms(i);
                if (m != f && !m->Parent() && m->FormState().Contains(fsModal) && m->Visible() &&
                    IsWindowEnabled(m))
                    if (QWidget* w = TGuiAccess::Frame(m)) {
                        w->raise();
                        w->activateWindow();
                        return;
                    }
            }
        });
        return QWidget::event(e);
    case QEvent::WindowStateChange: {
        bool r = QWidget::event(e);
        Guarded(f, [&] {
            TWindowState s = f->WindowState();
            if (windowState() & Qt::WindowMinimized)
                s = wsMinimized;
            else if (windowState() & Qt::WindowMaximized)
                s = wsMaximized;
            else if (s == wsMinimized)
                s = wsNormal;
            // A state the window system changed (restored from its taskbar, say) lays the frame out
            // anew: its size may have changed meanwhile, and a frame may differ by state.
            if (s != f->WindowState()) TGuiAccess::FrameStateChanged(f, s);
        });
        return r;
    }
    case QEvent::Leave:
        MouseLeftWindow(f);
        return QWidget::event(e);
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
        return true;
    default:
        return QWidget::event(e);
    }
}

void TFrameWidget::paintEvent(QPaintEvent* e) {
    if (!Form || !TGuiAccess::SelfFrame(Form)) return;
    TCustomForm* f = Form;
    // The frame is what lies around the client window, which paints itself: the form draws it (its
    // WM_NCPAINT) straight onto the window whenever part of it is to be painted, so no picture of the
    // whole window is kept beside the window's own.
    QRegion area = e->region();
    QWidget* client = TGuiAccess::Widget(f);
    if (client && client->parentWidget() != this) client = nullptr;
    if (client) area -= client->geometry();
    if (!area.isEmpty()) {
        TFrameWidget* saved = GuiState().PaintingFrame;
        GuiState().PaintingFrame = this;
        Guarded(f, [&] { f->Perform(WM_NCPAINT, 1, 0); });
        GuiState().PaintingFrame = saved;
    }
    // Nothing is drawn there: a client window put out of sight leaves the face colour.
    if (client && client->isHidden()) {
        QPainter p(this);
        p.fillRect(client->geometry() & e->rect(), ToQColor(clBtnFace));
    }
}

} // namespace brx::gui
