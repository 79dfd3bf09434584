#include "platform/gui/Controls.h"
#include "platform/gui/GuiState.h"
#include "platform/os/ScopeGuard.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TypInfo.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace brx::gui;

namespace {

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    long long r = static_cast<long long>(a) * b;
    return static_cast<int>(r >= 0 ? (r + c / 2) / c : (r - c / 2) / c);
}

TAnchors AnchorAlign(TAlign a) {
    switch (a) {
    case alTop:
        return {akLeft, akTop, akRight};
    case alBottom:
        return {akLeft, akRight, akBottom};
    case alLeft:
        return {akLeft, akTop, akBottom};
    case alRight:
        return {akRight, akTop, akBottom};
    case alClient:
        return {akLeft, akTop, akRight, akBottom};
    default:
        return {akLeft, akTop};
    }
}

// The form (top-level window) a windowed control belongs to.
TCustomForm* TopForm(TControl* c) {
    TCustomForm* f = nullptr;
    for (TControl* p = c; p; p = p->Parent())
        if (auto* cf = dynamic_cast<TCustomForm*>(p)) f = cf;
    return f;
}

bool WindowInputEnabled(TWinControl* c) {
    TCustomForm* f = TopForm(c);
    return !f || TGuiAccess::WindowEnabled(f);
}

} // namespace

// ====================================================================================================
// helpers shared by the layer
// ====================================================================================================
namespace brx::gui {

TEventContext* CurrentContext() {
    return GuiState().Context;
}
TContextScope::TContextScope(TEventContext& C) : FContext(C) {
    C.Prev = GuiState().Context;
    GuiState().Context = &C;
}
TContextScope::~TContextScope() {
    GuiState().Context = FContext.Prev;
}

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

QColor ToQColor(TColor C) {
    TColor rgb = ColorToRGB(C);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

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

Word QtKeyToVK(int Key, Qt::KeyboardModifiers Modifiers) {
    bool keypad = Modifiers & Qt::KeypadModifier;
    if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return static_cast<Word>('A' + (Key - Qt::Key_A));
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9)
        return static_cast<Word>(keypad ? VK_NUMPAD0 + (Key - Qt::Key_0) : '0' + (Key - Qt::Key_0));
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) return static_cast<Word>(VK_F1 + (Key - Qt::Key_F1));
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return VK_MENU;
    case Qt::Key_Meta:
        return VK_LWIN;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Help:
        return VK_HELP;
    case Qt::Key_Asterisk:
        return keypad ? VK_MULTIPLY : Word('8');
    case Qt::Key_Plus:
        return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period:
        return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    case Qt::Key_Question:
        return VK_OEM_2;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return VK_OEM_1;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return VK_OEM_7;
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    default:
        return 0;
    }
}

int VKToQtKey(Word VK) {
    if (VK >= 'A' && VK <= 'Z') return Qt::Key_A + (VK - 'A');
    if (VK >= '0' && VK <= '9') return Qt::Key_0 + (VK - '0');
    if (VK >= VK_NUMPAD0 && VK <= VK_NUMPAD9) return Qt::Key_0 + (VK - VK_NUMPAD0);
    if (VK >= VK_F1 && VK <= VK_F24) return Qt::Key_F1 + (VK - VK_F1);
    switch (VK) {
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_SHIFT:
        return Qt::Key_Shift;
    case VK_CONTROL:
        return Qt::Key_Control;
    case VK_MENU:
        return Qt::Key_Alt;
    case VK_MULTIPLY:
        return Qt::Key_Asterisk;
    case VK_ADD:
    case VK_OEM_PLUS:
        return Qt::Key_Plus;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        return Qt::Key_Minus;
    case VK_DECIMAL:
    case VK_OEM_PERIOD:
        return Qt::Key_Period;
    case VK_DIVIDE:
    case VK_OEM_2:
        return Qt::Key_Slash;
    case VK_OEM_COMMA:
        return Qt::Key_Comma;
    case VK_OEM_1:
        return Qt::Key_Semicolon;
    case VK_OEM_3:
        return Qt::Key_QuoteLeft;
    case VK_OEM_4:
        return Qt::Key_BracketLeft;
    case VK_OEM_5:
        return Qt::Key_Backslash;
    case VK_OEM_6:
        return Qt::Key_BracketRight;
    case VK_OEM_7:
        return Qt::Key_Apostrophe;
    case VK_PAUSE:
        return Qt::Key_Pause;
    case VK_CAPITAL:
        return Qt::Key_CapsLock;
    case VK_APPS:
        return Qt::Key_Menu;
    default:
        return 0;
    }
}

void ReportException(TObject* Sender) {
    try {
        Application->HandleException(Sender);
    } catch (...) {
        std::fprintf(stderr, "Unhandled error in a message handler\n");
    }
}

void SetFocusWindow(TWinControl* Control, bool MoveQtFocus) {
    TWinControl* old = GuiState().Focus;
    if (Control == old) return;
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
    GuiState().Focus = Control;
    if (old) old->Perform(WM_KILLFOCUS, reinterpret_cast<WPARAM>(Control), 0);
    if (GuiState().Focus != Control) return;
    if (Control) {
        Control->Perform(WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        if (MoveQtFocus && GuiState().Focus == Control) {
            QWidget* w = TGuiAccess::Widget(Control);
            if (w) w->setFocus(Qt::OtherFocusReason);
        }
    }
}

TWinControl* PendingFocus() {
    return GuiState().SettingFocus;
}

void ControlDestroyed(TControl* Control) {
    GuiState().Forget(Control);
}

void KillTimersOf(TWinControl* Control) {
    auto& t = GuiState().Timers;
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

TControlCanvas* TGuiAccess::CanvasOf(TControl* C) {
    if (auto* g = dynamic_cast<TGraphicControl*>(C)) return static_cast<TControlCanvas*>(g->Canvas());
    if (auto* cc = dynamic_cast<TCustomControl*>(C)) return static_cast<TControlCanvas*>(cc->Canvas());
    if (auto* f = dynamic_cast<TCustomForm*>(C)) return static_cast<TControlCanvas*>(f->Canvas());
    return nullptr;
}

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
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return RouteMouse(wc, this, static_cast<QMouseEvent*>(e), nullptr);
    case QEvent::Wheel:
        return RouteWheel(wc, static_cast<QWheelEvent*>(e), nullptr);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return RouteKey(wc, static_cast<QKeyEvent*>(e), nullptr);
    case QEvent::ShortcutOverride:
        e->accept();
        return true;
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
    });
}

} // namespace brx::gui

// ====================================================================================================
// input routing
// ====================================================================================================
namespace {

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
    if (c == GuiState().MouseControl) return;
    TControl* old = GuiState().MouseControl;
    GuiState().MouseControl = c;
    if (old && (!GuiState().CaptureControl || old == GuiState().CaptureControl))
        old->Perform(CM_MOUSELEAVE, 0, 0);
    if (GuiState().MouseControl == c && c && (!GuiState().CaptureControl || c == GuiState().CaptureControl))
        c->Perform(CM_MOUSEENTER, 0, 0);
}

void UpdateNCMouseWindow(TWinControl* w) {
    if (w == GuiState().NCMouseWindow) return;
    TWinControl* old = GuiState().NCMouseWindow;
    GuiState().NCMouseWindow = w;
    if (old) old->Perform(WM_NCMOUSELEAVE, 0, 0);
}

void ApplyCursorTo(QWidget* w, TCursor c) {
    if (!w) return;
    if (c == crDefault)
        w->unsetCursor();
    else
        w->setCursor(ToQCursor(c));
}

// A windowed control that cannot take input hands the point on to its parent, as disabled windows do.
TWinControl* InputWindow(TWinControl* wc) {
    while (wc && !dynamic_cast<TCustomForm*>(wc) && (!wc->Enabled() || !wc->Visible()) && wc->Parent())
        wc = wc->Parent();
    return wc;
}

TWinControl* WindowAt(TPoint screen, TWinControl* fallback) {
    QWidget* w = QApplication::widgetAt(screen.X, screen.Y);
    while (w) {
        if (auto* cw = dynamic_cast<TControlWidget*>(w))
            if (cw->Control && !cw->Graphic) return static_cast<TWinControl*>(cw->Control);
        if (auto* fw = dynamic_cast<TFrameWidget*>(w)) return fw->Form;
        w = w->parentWidget();
    }
    return fallback;
}

void NCDragMove(TPoint p) {
    TCustomForm* f = GuiState().NCDrag.Form;
    if (!f) return;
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
    if (GuiState().NCDrag.HitTest != HTCAPTION) {
        TMinMaxInfo mmi;
        mmi.ptMinTrackSize = TPoint(1, 1);
        mmi.ptMaxTrackSize = TPoint(32767, 32767);
        mmi.ptMaxSize = TPoint(Screen->Width(), Screen->Height());
        f->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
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
    return GuiState().NCDrag.Form && !GuiState().NCDrag.Armed;
}

namespace {
// Hands the move or resize to the window system when it can take it; otherwise the layer follows the
// mouse from the press until the button goes up.
void BeginNCDrag() {
    TCustomForm* f = GuiState().NCDrag.Form;
    const int ht = GuiState().NCDrag.HitTest;
    GuiState().NCDrag.Armed = false;
    QWidget* frame = TGuiAccess::Frame(f);
    QWindow* win = frame ? frame->windowHandle() : nullptr;
    bool done = false;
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
    GuiState().NCDrag.Start = GuiState().MousePos;
    GuiState().NCDrag.StartBounds = f->BoundsRect();
    GuiState().NCDrag.Armed = true;
}

bool RouteMouse(TWinControl* Control, QWidget* Source, QMouseEvent* E, QObject* Inner) {
    TPoint screen(qRound(E->globalPosition().x()), qRound(E->globalPosition().y()));
    GuiState().MousePos = screen;
    GuiState().Modifiers = E->modifiers();
    GuiState().CursorWidget = Source;
    Cardinal msg = MouseMessageFor(E->type(), E->button());
    int keys = MouseKeys(E->buttons(), E->modifiers());
    if (E->type() == QEvent::MouseButtonPress || E->type() == QEvent::MouseButtonDblClick)
        keys |= MouseKeys(E->button(), {});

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
        int ht = static_cast<int>(target->Perform(WM_NCHITTEST, 0, PointToLParam(screen)));
        while (ht == HTTRANSPARENT && target->Parent()) {
            target = target->Parent();
            ht = static_cast<int>(target->Perform(WM_NCHITTEST, 0, PointToLParam(screen)));
        }
        target->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELONG(ht, msg));

        TEventContext ctx;
        ctx.Event = E;
        ctx.Receiver = (Inner && target == Control) ? Inner : nullptr;
        ctx.Target = target;
        ctx.Origin = msg;
        TContextScope scope(ctx);
        if (ht == HTCLIENT) {
            TPoint p = target->ScreenToClient(screen);
            target->Perform(msg, static_cast<WPARAM>(keys), PointToLParam(p));
            if (msg == WM_MOUSEMOVE) {
                UpdateNCMouseWindow(nullptr);
                TControl* under = target->ControlAtPos(p, false);
                UpdateMouseControl(under ? under : target);
            }
        } else {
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
    return result;
}

bool RouteWheel(TWinControl* Control, QWheelEvent* E, QObject* Inner) {
    TPoint screen(qRound(E->globalPosition().x()), qRound(E->globalPosition().y()));
    GuiState().Modifiers = E->modifiers();
    int delta = E->angleDelta().y();
    if (delta == 0) return true;
    Guarded(Control, [&] {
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
    if (vk) GuiState().KeysDown[vk] = down;
    TShiftState shift = ModifiersToShift(E->modifiers());
    E->accept();
    if (RunKeyboardHooks(vk, shift, down, E->isAutoRepeat())) return true;
    Guarded(Control, [&] {
        // Keys go to the focused window of this form (the window system may have sent them elsewhere).
        TWinControl* target = Control;
        QObject* receiver = Inner;
        if (GuiState().Focus && GuiState().Focus != Control &&
            TopForm(GuiState().Focus) == TopForm(Control)) {
            target = GuiState().Focus;
            receiver = TGuiAccess::Inner(target);
        }
        if (!WindowInputEnabled(target)) return;
        bool alt = E->modifiers() & Qt::AltModifier;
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
        if (vk && target->Perform(CN_BASE + kmsg, vk, keyData) != 0) return;
        if (!guard || ctx.Target != target) return;
        target->Perform(kmsg, vk, keyData);
        if (!guard || ctx.Target != target || text.isEmpty()) return;
        Cardinal cmsg = alt ? WM_SYSCHAR : WM_CHAR;
        ctx.Origin = cmsg;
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
            if (GuiState().Focus != Control) SetFocusWindow(Control, false);
        } else {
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
        if (GuiState().NCMouseWindow && TopForm(GuiState().NCMouseWindow) == Form)
            UpdateNCMouseWindow(nullptr);
        if (GuiState().MouseControl && TopForm(GuiState().MouseControl) == Form) UpdateMouseControl(nullptr);
    });
}

bool ShowHintAt(TWinControl* Control, QEvent* E) {
    auto* he = static_cast<QHelpEvent*>(E);
    TPoint p(he->pos().x(), he->pos().y());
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
        if (m.Msg >= WM_KEYFIRST && m.Msg <= WM_KEYLAST)
            DeliverKeyMessage(Control, m);
        else
            Control->Perform(m);
    });
}

void DeliverKeyMessage(TWinControl* Control, TMessage& M) {
    QPointer<QObject> guard(TGuiAccess::Widget(Control));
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
        if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB || vk == VK_SPACE) ch = vk;
        if (ch) {
            TMessage c(WM_CHAR, static_cast<WPARAM>(ch), M.LParam);
            if (Control->Perform(CN_CHAR, c.WParam, c.LParam) == 0 && guard) Control->Perform(c);
        }
    }
}

} // namespace brx::gui

// ====================================================================================================
// free functions
// ====================================================================================================
TShiftState KeysToShiftState(Word Keys) {
    TShiftState s;
    if (Keys & MK_SHIFT) s.Include(ssShift);
    if (Keys & MK_CONTROL) s.Include(ssCtrl);
    if (Keys & MK_LBUTTON) s.Include(ssLeft);
    if (Keys & MK_RBUTTON) s.Include(ssRight);
    if (Keys & MK_MBUTTON) s.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

TShiftState KeyDataToShiftState(LongInt KeyData) {
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
    if (KeyData & (1 << 29)) s.Include(ssAlt);
    return s;
}

bool IsAccel(Word VK, const String& Str) {
    QChar c(static_cast<char16_t>(VK));
    for (int i = 0; i + 1 < Str.size(); ++i) {
        if (Str[i] != '&') continue;
        if (Str[i + 1] == '&') {
            ++i;
            continue;
        }
        return Str[i + 1].toUpper() == c.toUpper();
    }
    return false;
}

String GetShortHint(const String& Hint) {
    int i = Hint.indexOf('|');
    return i < 0 ? Hint : Hint.left(i);
}

String GetLongHint(const String& Hint) {
    int i = Hint.indexOf('|');
    return i < 0 ? Hint : Hint.mid(i + 1);
}

TControl* GetCaptureControl() {
    return GuiState().CaptureControl;
}

void SetCaptureControl(TControl* Control) {
    TControl* old = GuiState().CaptureControl;
    if (old == Control) return;
    GuiState().CaptureControl = Control;
    if (old) {
        TWinControl* w = dynamic_cast<TWinControl*>(old);
        if (!w) w = old->Parent();
        if (w) w->Perform(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Control));
    }
}

TWinControl* FindVCLWindow(TPoint Pos) {
    return WindowAt(Pos, nullptr);
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
    TWinControl* w = FindVCLWindow(Pos);
    if (!w) return nullptr;
    TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
    return c ? c : w;
}

TWinControl* FindControl(HWND Handle) {
    return Handle;
}

TCustomForm* GetParentForm(TControl* Control) {
    while (Control && Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TCustomForm*>(Control);
}

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
    Canvas->Pen()->SetWidth(1);
    Rect.Bottom -= 1;
    Rect.Right -= 1;
    while (Width > 0) {
        --Width;
        Canvas->Pen()->SetColor(TopColor);
        Canvas->Polyline(
            {TPoint(Rect.Left, Rect.Bottom), TPoint(Rect.Left, Rect.Top), TPoint(Rect.Right, Rect.Top)});
        Canvas->Pen()->SetColor(BottomColor);
        Canvas->Polyline({TPoint(Rect.Right, Rect.Top), TPoint(Rect.Right, Rect.Bottom),
                          TPoint(Rect.Left - 1, Rect.Bottom)});
        InflateRect(Rect, -1, -1);
    }
    Rect.Bottom += 1;
    Rect.Right += 1;
}

// --- Messages.h
// ----------------------------------------------------------------------------------------------
namespace {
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
    static QPointer<TThreadReceiver> r;
    if (!r && QCoreApplication::instance()) r = new TThreadReceiver;
    return r;
}
} // namespace

LRESULT SendMessage(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
    if (!Wnd) return 0;
    return Wnd->Perform(Msg, WParam, LParam);
}

bool PostMessage(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
    QObject* receiver = Wnd ? static_cast<QObject*>(TGuiAccess::Widget(Wnd)) : ThreadReceiver();
    if (!receiver) return false;
    QCoreApplication::postEvent(receiver, new TPostedMessageEvent(TMessage(Msg, WParam, LParam)));
    return true;
}

void PostQuitMessage(int) {
    PostMessage(nullptr, WM_QUIT, 0, 0);
}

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
    timer->start(static_cast<int>(std::max<UINT>(Elapse, 1)));
    return IDEvent;
}

bool KillTimer(HWND Wnd, UINT_PTR IDEvent) {
    auto& t = GuiState().Timers;
    auto it = t.find(TTimerKey{Wnd, IDEvent});
    if (it == t.end()) return false;
    delete it->second.data();
    t.erase(it);
    return true;
}

HWND GetCapture() {
    if (!GuiState().CaptureControl) return nullptr;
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

bool SetCursorPos(int X, int Y) {
    GuiState().MousePos = TPoint(X, Y);
    QCursor::setPos(X, Y);
    return true;
}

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
    case VK_LBUTTON:
        down = QGuiApplication::mouseButtons() & Qt::LeftButton;
        break;
    case VK_RBUTTON:
        down = QGuiApplication::mouseButtons() & Qt::RightButton;
        break;
    case VK_MBUTTON:
        down = QGuiApplication::mouseButtons() & Qt::MiddleButton;
        break;
    default: {
        auto it = GuiState().KeysDown.find(VirtKey);
        down = it != GuiState().KeysDown.end() && it->second;
    }
    }
    return down ? static_cast<short>(0x8000) : 0;
}

short GetAsyncKeyState(int VirtKey) {
    return GetKeyState(VirtKey);
}

namespace {
void (*gBeepHook)(UINT) = nullptr;
}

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

bool SystemParametersInfo(UINT Action, UINT, void* Param, UINT) {
    if (Action == SPI_GETWORKAREA && Param) {
        *static_cast<TRect*>(Param) = Screen->WorkAreaRect();
        return true;
    }
    return false;
}

HWND GetFocus() {
    return GuiState().Focus;
}

HWND SetFocus(HWND Wnd) {
    HWND old = GuiState().Focus;
    if (Wnd && !IsWindowVisible(Wnd)) return old;
    SetFocusWindow(Wnd, true);
    return old;
}

HWND GetActiveWindow() {
    return ActiveWindowForm();
}
HWND GetForegroundWindow() {
    return Application->Active() ? ActiveWindowForm() : nullptr;
}

bool SetForegroundWindow(HWND Wnd) {
    TCustomForm* f = TopForm(Wnd);
    if (!f) return false;
    ActivateForm(f);
    RaiseWindow(TGuiAccess::Frame(f), true);
    return true;
}

bool IsWindow(HWND Wnd) {
    return Wnd && TGuiAccess::Widget(Wnd);
}
bool IsWindowVisible(HWND Wnd) {
    return Wnd && Wnd->Showing();
}
bool IsWindowEnabled(HWND Wnd) {
    if (!Wnd) return false;
    if (auto* f = dynamic_cast<TCustomForm*>(Wnd)) return f->FWindowEnabled;
    return Wnd->Enabled();
}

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

bool ShowWindow(HWND Wnd, int CmdShow) {
    if (!Wnd) return false;
    bool was = Wnd->Visible();
    auto* f = dynamic_cast<TCustomForm*>(Wnd);
    switch (CmdShow) {
    case SW_HIDE:
        Wnd->SetVisible(false);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (f) f->SetWindowState(wsMinimized);
        Wnd->SetVisible(true);
        break;
    case SW_SHOWMAXIMIZED:
        if (f) f->SetWindowState(wsMaximized);
        Wnd->SetVisible(true);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (f) f->SetWindowState(wsNormal);
        Wnd->SetVisible(true);
        break;
    default:
        Wnd->SetVisible(true);
        break;
    }
    return was;
}

bool BringWindowToTop(HWND Wnd) {
    if (!Wnd) return false;
    Wnd->BringToFront();
    return true;
}

bool IsChild(HWND Parent, HWND Wnd) {
    for (TWinControl* p = Wnd ? Wnd->Parent() : nullptr; p; p = p->Parent())
        if (p == Parent) return true;
    return false;
}

HWND GetParent(HWND Wnd) {
    return Wnd ? Wnd->Parent() : nullptr;
}

HWND WindowFromPoint(TPoint Point) {
    return FindVCLWindow(Point);
}

bool GetWindowRect(HWND Wnd, TRect& Rect) {
    if (!Wnd) return false;
    TPoint o = Wnd->Parent() ? Wnd->Parent()->ClientToScreen(TPoint(Wnd->Left(), Wnd->Top()))
                             : TPoint(Wnd->Left(), Wnd->Top());
    Rect = Bounds(o.X, o.Y, Wnd->Width(), Wnd->Height());
    return true;
}

bool GetClientRect(HWND Wnd, TRect& Rect) {
    if (!Wnd) return false;
    Rect = Wnd->ClientRect();
    return true;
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

bool SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int CX, int CY, UINT Flags) {
    if (!Wnd) return false;
    int l = (Flags & SWP_NOMOVE) ? Wnd->Left() : X;
    int t = (Flags & SWP_NOMOVE) ? Wnd->Top() : Y;
    int w = (Flags & SWP_NOSIZE) ? Wnd->Width() : CX;
    int h = (Flags & SWP_NOSIZE) ? Wnd->Height() : CY;
    Wnd->SetBounds(l, t, w, h);
    if (!(Flags & SWP_NOZORDER)) Wnd->SetZOrder(InsertAfter == nullptr);
    if (Flags & SWP_FRAMECHANGED)
        if (auto* f = dynamic_cast<TCustomForm*>(Wnd)) f->FrameChanged();
    if (Flags & SWP_SHOWWINDOW) Wnd->SetVisible(true);
    if (Flags & SWP_HIDEWINDOW) Wnd->SetVisible(false);
    return true;
}

bool InvalidateRect(HWND Wnd, const TRect*, bool) {
    if (!Wnd) return false;
    Wnd->Invalidate();
    return true;
}

bool UpdateWindow(HWND Wnd) {
    if (!Wnd) return false;
    Wnd->Update();
    return true;
}

// ====================================================================================================
// TSizeConstraints
// ====================================================================================================
void TSizeConstraints::Assign(TPersistent* Source) {
    if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
        FMinWidth = s->FMinWidth;
        FMinHeight = s->FMinHeight;
        FMaxWidth = s->FMaxWidth;
        FMaxHeight = s->FMaxHeight;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TSizeConstraints::SetMinWidth(int v) {
    if (v == FMinWidth) return;
    FMinWidth = v;
    if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMaxWidth = FMinWidth;
    Changed();
}
void TSizeConstraints::SetMinHeight(int v) {
    if (v == FMinHeight) return;
    FMinHeight = v;
    if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
    Changed();
}
void TSizeConstraints::SetMaxWidth(int v) {
    if (v == FMaxWidth) return;
    FMaxWidth = v;
    if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMinWidth = FMaxWidth;
    Changed();
}
void TSizeConstraints::SetMaxHeight(int v) {
    if (v == FMaxHeight) return;
    FMaxHeight = v;
    if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMinHeight = FMaxHeight;
    Changed();
}

void TSizeConstraints::Changed() {
    if (FControl && !FControl->ComponentState().Contains(csLoading))
        FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
    if (OnChange) OnChange(this);
}

// ====================================================================================================
// TControl
// ====================================================================================================
TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    FFont = std::make_unique<TFont>();
    FFont->OnChange = [this](TObject* s) { FontChanged(s); };
    FConstraints = std::make_unique<TSizeConstraints>(this);
    // A graphic control's widget is made right inside its parent (InsertControl): until then it has
    // nowhere to be seen.
}

TControl::~TControl() {
    ControlDestroyed(this);
    if (FParent) FParent->RemoveControl(this);
    if (FWidget) {
        if (auto* cw = dynamic_cast<TControlWidget*>(FWidget)) cw->Control = nullptr;
        QWidget* w = FWidget;
        FWidget = nullptr;
        delete w;
    }
}

LRESULT TControl::Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m(Msg, WParam, LParam);
    Perform(m);
    return m.Result;
}

void TControl::Perform(TMessage& Message) {
    if (WindowProc)
        WindowProc(Message);
    else
        WndProc(Message);
}

void TControl::WndProc(TMessage& Message) {
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MBUTTONDBLCLK) {
        if (!FControlStyle.Contains(csDoubleClicks) &&
            (Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK ||
             Message.Msg == WM_MBUTTONDBLCLK))
            Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        switch (Message.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            FControlState.Include(csLButtonDown);
            break;
        case WM_LBUTTONUP:
            FControlState.Exclude(csLButtonDown);
            break;
        default:
            break;
        }
    }
    Dispatch(Message);
}

template <class T> void TControl::Call(TMessage& Message, void (TControl::*Handler)(T&)) {
    T typed(Message);
    (this->*Handler)(typed);
    Message = static_cast<const TMessage&>(typed);
}

void TControl::Dispatch(TMessage& M) {
    switch (M.Msg) {
    case WM_LBUTTONDOWN:
        return Call<TWMMouse>(M, &TControl::WMLButtonDown);
    case WM_LBUTTONUP:
        return Call<TWMMouse>(M, &TControl::WMLButtonUp);
    case WM_LBUTTONDBLCLK:
        return Call<TWMMouse>(M, &TControl::WMLButtonDblClk);
    case WM_RBUTTONDOWN:
        return Call<TWMMouse>(M, &TControl::WMRButtonDown);
    case WM_RBUTTONUP:
        return Call<TWMMouse>(M, &TControl::WMRButtonUp);
    case WM_RBUTTONDBLCLK:
        return Call<TWMMouse>(M, &TControl::WMRButtonDblClk);
    case WM_MBUTTONDOWN:
        return Call<TWMMouse>(M, &TControl::WMMButtonDown);
    case WM_MBUTTONUP:
        return Call<TWMMouse>(M, &TControl::WMMButtonUp);
    case WM_MBUTTONDBLCLK:
        return Call<TWMMouse>(M, &TControl::WMMButtonDblClk);
    case WM_MOUSEMOVE:
        return Call<TWMMouse>(M, &TControl::WMMouseMove);
    case WM_MOUSEWHEEL:
        return Call<TWMMouseWheel>(M, &TControl::WMMouseWheel);
    case WM_CONTEXTMENU:
        return Call<TWMContextMenu>(M, &TControl::WMContextMenu);
    case WM_CANCELMODE:
        return Call<TMessage>(M, &TControl::WMCancelMode);
    case WM_PAINT:
        return Call<TWMPaint>(M, &TControl::WMPaint);
    case WM_ERASEBKGND:
        return Call<TWMEraseBkgnd>(M, &TControl::WMEraseBkgnd);
    case WM_WINDOWPOSCHANGED:
        return Call<TWMWindowPosChanged>(M, &TControl::WMWindowPosChanged);
    case WM_WINDOWPOSCHANGING:
        return Call<TWMWindowPosChanging>(M, &TControl::WMWindowPosChanging);
    case WM_MOVE:
        return Call<TWMMove>(M, &TControl::WMMove);
    case WM_SIZE:
        return Call<TWMSize>(M, &TControl::WMSize);
    case WM_TIMER:
        return Call<TWMTimer>(M, &TControl::WMTimer);
    case WM_ENABLE:
        return Call<TWMEnable>(M, &TControl::WMEnable);
    case WM_SETCURSOR:
        return Call<TWMSetCursor>(M, &TControl::WMSetCursor);
    case WM_NCHITTEST:
        return Call<TWMNCHitTest>(M, &TControl::WMNCHitTest);
    case WM_NCCALCSIZE:
        return Call<TWMNCCalcSize>(M, &TControl::WMNCCalcSize);
    case WM_NCPAINT:
        return Call<TWMNCPaint>(M, &TControl::WMNCPaint);
    case WM_NCACTIVATE:
        return Call<TWMNCActivate>(M, &TControl::WMNCActivate);
    case WM_NCCREATE:
        return Call<TMessage>(M, &TControl::WMNCCreate);
    case WM_NCLBUTTONDOWN:
        return Call<TWMNCMouse>(M, &TControl::WMNCLButtonDown);
    case WM_NCLBUTTONUP:
        return Call<TWMNCMouse>(M, &TControl::WMNCLButtonUp);
    case WM_NCLBUTTONDBLCLK:
        return Call<TWMNCMouse>(M, &TControl::WMNCLButtonDblClk);
    case WM_NCRBUTTONDOWN:
        return Call<TWMNCMouse>(M, &TControl::WMNCRButtonDown);
    case WM_NCMOUSEMOVE:
        return Call<TWMNCMouse>(M, &TControl::WMNCMouseMove);
    case WM_GETMINMAXINFO:
        return Call<TWMGetMinMaxInfo>(M, &TControl::WMGetMinMaxInfo);
    case WM_SETFOCUS:
        return Call<TWMSetFocus>(M, &TControl::WMSetFocus);
    case WM_KILLFOCUS:
        return Call<TWMKillFocus>(M, &TControl::WMKillFocus);
    case WM_KEYDOWN:
        return Call<TWMKey>(M, &TControl::WMKeyDown);
    case WM_KEYUP:
        return Call<TWMKey>(M, &TControl::WMKeyUp);
    case WM_CHAR:
        return Call<TWMKey>(M, &TControl::WMChar);
    case WM_SYSKEYDOWN:
        return Call<TWMKey>(M, &TControl::WMSysKeyDown);
    case WM_SYSKEYUP:
        return Call<TWMKey>(M, &TControl::WMSysKeyUp);
    case WM_SYSCHAR:
        return Call<TWMKey>(M, &TControl::WMSysChar);
    case CN_KEYDOWN:
        return Call<TWMKey>(M, &TControl::CNKeyDown);
    case CN_KEYUP:
        return Call<TWMKey>(M, &TControl::CNKeyUp);
    case CN_CHAR:
        return Call<TWMKey>(M, &TControl::CNChar);
    case CN_SYSKEYDOWN:
        return Call<TWMKey>(M, &TControl::CNSysKeyDown);
    case CN_SYSCHAR:
        return Call<TWMKey>(M, &TControl::CNSysChar);
    case CN_DRAWITEM:
        return Call<TWMDrawItem>(M, &TControl::CNDrawItem);
    case CN_COMMAND:
        return Call<TWMCommand>(M, &TControl::CNCommand);
    case WM_GETDLGCODE:
        return Call<TMessage>(M, &TControl::WMGetDlgCode);
    case WM_COMMAND:
        return Call<TWMCommand>(M, &TControl::WMCommand);
    case WM_SYSCOMMAND:
        return Call<TWMSysCommand>(M, &TControl::WMSysCommand);
    case WM_ACTIVATE:
        return Call<TWMActivate>(M, &TControl::WMActivate);
    case WM_CLOSE:
        return Call<TMessage>(M, &TControl::WMClose);
    case WM_SETTINGCHANGE:
        return Call<TWMSettingChange>(M, &TControl::WMSettingChange);
    case WM_CAPTURECHANGED:
        return Call<TMessage>(M, &TControl::WMCaptureChanged);
    case CM_ENABLEDCHANGED:
        return Call<TMessage>(M, &TControl::CMEnabledChanged);
    case CM_VISIBLECHANGED:
        return Call<TMessage>(M, &TControl::CMVisibleChanged);
    case CM_SHOWINGCHANGED:
        return Call<TMessage>(M, &TControl::CMShowingChanged);
    case CM_TEXTCHANGED:
        return Call<TMessage>(M, &TControl::CMTextChanged);
    case CM_FONTCHANGED:
        return Call<TMessage>(M, &TControl::CMFontChanged);
    case CM_COLORCHANGED:
        return Call<TMessage>(M, &TControl::CMColorChanged);
    case CM_PARENTFONTCHANGED:
        return Call<TMessage>(M, &TControl::CMParentFontChanged);
    case CM_PARENTCOLORCHANGED:
        return Call<TMessage>(M, &TControl::CMParentColorChanged);
    case CM_PARENTSHOWHINTCHANGED:
        return Call<TMessage>(M, &TControl::CMParentShowHintChanged);
    case CM_CURSORCHANGED:
        return Call<TMessage>(M, &TControl::CMCursorChanged);
    case CM_MOUSEENTER:
        return Call<TMessage>(M, &TControl::CMMouseEnter);
    case CM_MOUSELEAVE:
        return Call<TMessage>(M, &TControl::CMMouseLeave);
    case CM_HITTEST:
        return Call<TCMHitTest>(M, &TControl::CMHitTest);
    case CM_ENTER:
        return Call<TMessage>(M, &TControl::CMEnter);
    case CM_EXIT:
        return Call<TMessage>(M, &TControl::CMExit);
    case CM_DIALOGKEY:
        return Call<TCMDialogKey>(M, &TControl::CMDialogKey);
    case CM_DIALOGCHAR:
        return Call<TCMDialogChar>(M, &TControl::CMDialogChar);
    case CM_WANTSPECIALKEY:
        return Call<TWMKey>(M, &TControl::CMWantSpecialKey);
    case CM_CHILDKEY:
        return Call<TMessage>(M, &TControl::CMChildKey);
    case CM_FOCUSCHANGED:
        return Call<TMessage>(M, &TControl::CMFocusChanged);
    case CM_ACTIVATE:
        return Call<TMessage>(M, &TControl::CMActivate);
    case CM_DEACTIVATE:
        return Call<TMessage>(M, &TControl::CMDeactivate);
    case CM_CANCELMODE:
        return Call<TMessage>(M, &TControl::CMCancelMode);
    case CM_RELEASE:
        return Call<TMessage>(M, &TControl::CMRelease);
    default:
        DefaultHandler(M);
    }
}

void TControl::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
        Message.Result = GetTextLen();
        break;
    case CM_HITTEST:
        Message.Result = HTCLIENT;
        break;
    default:
        break;
    }
}

// --- place and size ---
void TControl::SetParent(TWinControl* AParent) {
    if (FParent == AParent) return;
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent) FParent->RemoveControl(this);
    if (AParent) {
        AParent->InsertControl(this);
        UpdateAnchorRules();
    }
}

TComponent* TControl::GetParentComponent() const {
    return FParent;
}

void TControl::SetName(const String& NewName) {
    bool follow =
        FControlStyle.Contains(csSetCaption) && !ComponentState().Contains(csLoading) && Name() == GetText();
    TComponent::SetName(NewName);
    if (follow) SetText(NewName);
}

void TControl::SetParentComponent(TComponent* Value) {
    if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

bool TControl::CheckNewSize(int& NewWidth, int& NewHeight) {
    if (NewWidth < 0) NewWidth = 0;
    if (NewHeight < 0) NewHeight = 0;
    if (!CanResize(NewWidth, NewHeight)) return false;
    const TSizeConstraints* c = FConstraints.get();
    if (c->MaxWidth() > 0 && NewWidth > c->MaxWidth()) NewWidth = c->MaxWidth();
    if (c->MinWidth() > 0 && NewWidth < c->MinWidth()) NewWidth = c->MinWidth();
    if (c->MaxHeight() > 0 && NewHeight > c->MaxHeight()) NewHeight = c->MaxHeight();
    if (c->MinHeight() > 0 && NewHeight < c->MinHeight()) NewHeight = c->MinHeight();
    return true;
}

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
    bool ok = true;
    if (OnCanResize && (NewWidth != FWidth || NewHeight != FHeight))
        OnCanResize(this, NewWidth, NewHeight, ok);
    return ok;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (!CheckNewSize(AWidth, AHeight)) return;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    bool sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdateAnchorRules();
    UpdateWidgetGeometry();
    TWindowPos wp;
    wp.x = FLeft;
    wp.y = FTop;
    wp.cx = FWidth;
    wp.cy = FHeight;
    Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    RequestAlign();
    if (sized && !ComponentState().Contains(csLoading)) Resize();
}

TRect TControl::ClientRect() const {
    return TRect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(int v) {
    SetClientSize(v, ClientHeight());
}
void TControl::SetClientHeight(int v) {
    SetClientSize(ClientWidth(), v);
}

void TControl::SetClientSize(int W, int H) {
    TRect c = ClientRect();
    SetBounds(FLeft, FTop, FWidth - c.Width() + W, FHeight - c.Height() + H);
}

TPoint TControl::ClientOrigin() const {
    if (!FParent) return TPoint(FLeft, FTop);
    TPoint p = FParent->ClientOrigin();
    return TPoint(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(TPoint P) const {
    TPoint o = ClientOrigin();
    return TPoint(P.X + o.X, P.Y + o.Y);
}

TPoint TControl::ScreenToClient(TPoint P) const {
    TPoint o = ClientOrigin();
    return TPoint(P.X - o.X, P.Y - o.Y);
}

TPoint TControl::ClientToParent(TPoint P, TWinControl* AParent) const {
    if (!AParent) AParent = FParent;
    TPoint s = ClientToScreen(P);
    return AParent ? AParent->ScreenToClient(s) : s;
}

TPoint TControl::ParentToClient(TPoint P, TWinControl* AParent) const {
    if (!AParent) AParent = FParent;
    TPoint s = AParent ? AParent->ClientToScreen(P) : P;
    return ScreenToClient(s);
}

void TControl::SetAlign(TAlign v) {
    if (FAlign == v) return;
    TAlign old = FAlign;
    FAlign = v;
    FAnchors = AnchorAlign(v);
    if (!ComponentState().Contains(csLoading) && old != alNone && old != alClient && v != alNone &&
        v != alClient && ((old == alTop || old == alBottom) == (v == alLeft || v == alRight)))
        SetBounds(FLeft, FTop, FHeight, FWidth);
    RequestAlign();
}

void TControl::SetAnchors(TAnchors v) {
    if (FAnchors == v) return;
    FAnchors = v;
    UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
    if (FAnchorMove || ComponentState().Contains(csLoading)) return;
    if (FAnchors == TAnchors{akLeft, akTop} || !FParent) {
        FOriginalParentSize = TPoint(0, 0);
        return;
    }
    FAnchorOrigin = BoundsRect();
    TRect pc = FParent->ClientRect();
    FOriginalParentSize = TPoint(pc.Width(), pc.Height());
}

void TControl::RequestAlign() {
    if (FParent) FParent->AlignControl(this);
}

void TControl::ScaleBy(int M, int D) {
    ChangeScale(M, D);
}

void TControl::ChangeScale(int M, int D) {
    if (M == D) return;
    int l = MulDiv(FLeft, M, D), t = MulDiv(FTop, M, D);
    int r = MulDiv(FLeft + FWidth, M, D), b = MulDiv(FTop + FHeight, M, D);
    SetBounds(l, t, r - l, b - t);
    if (!FParentFont) FFont->SetHeight(MulDiv(FFont->Height(), M, D));
}

// --- state ---
void TControl::SetVisible(bool v) {
    if (FVisible == v) return;
    FVisible = v;
    Perform(CM_VISIBLECHANGED, v ? 1 : 0, 0);
    RequestAlign();
}

void TControl::Show() {
    SetVisible(true);
}

void TControl::Hide() {
    SetVisible(false);
}

bool TControl::Showing() const {
    return FVisible && FParent && FParent->Showing();
}

void TControl::SetEnabled(bool v) {
    if (FEnabled == v) return;
    FEnabled = v;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor v) {
    if (FColor != v) {
        FColor = v;
        FParentColor = false;
        Perform(CM_COLORCHANGED, 0, 0);
    }
}

void TControl::SetParentColor(bool v) {
    if (FParentColor == v) return;
    FParentColor = v;
    if (FParent && v && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetParentFont(bool v) {
    if (FParentFont == v) return;
    FParentFont = v;
    if (FParent && v && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*) {
    if (FFontChanging) return;
    FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::ParentFontChanged() {
    Perform(CM_PARENTFONTCHANGED, 0, 0);
}
void TControl::ParentColorChanged() {
    Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetText(const String& v) {
    if (GetText() == v) return;
    SetTextBuf(v);
    Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetTextBuf(const String& Value) {
    FText = Value;
}

void TControl::SetShowHint(bool v) {
    if (FShowHint == v) return;
    FShowHint = v;
    FParentShowHint = false;
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool v) {
    if (FParentShowHint == v) return;
    FParentShowHint = v;
    if (v && FParent) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor v) {
    if (FCursor == v) return;
    FCursor = v;
    Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TPopupMenu* v) {
    if (FPopupMenu == v) return;
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = v;
    if (v) v->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

bool TControl::IsTransparentForMouse() const {
    return false;
}

// --- painting and z-order ---
void TControl::Invalidate() {
    if (FWidget) FWidget->update();
}

void TControl::Update() {
    if (FWidget && FWidget->isVisible()) FWidget->repaint();
}

void TControl::Repaint() {
    if (FWidget && FWidget->isVisible()) FWidget->repaint();
}

namespace {
// Moves Item to the top (end) or bottom (start) of its sibling list; false when it is not in it.
template <class T> bool MoveInZOrder(std::vector<T*>& List, T* Item, bool TopMost) {
    auto it = std::find(List.begin(), List.end(), Item);
    if (it == List.end()) return false;
    List.erase(it);
    if (TopMost)
        List.push_back(Item);
    else
        List.insert(List.begin(), Item);
    return true;
}
} // namespace

void TControl::SetZOrder(bool TopMost) {
    if (!FParent || !MoveInZOrder(FParent->FControls, this, TopMost)) return;
    FParent->RestackChildren();
    Invalidate();
}

void TControl::UpdateWidgetGeometry() {
    if (FWidget) FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
}

void TControl::UpdateWidgetVisibility() {
    if (!FWidget) return;
    bool parented = FWidget->parentWidget() != nullptr;
    FWidget->setVisible(parented && FVisible);
}

// --- mouse ---
bool TControl::MouseCapture() const {
    return GuiState().CaptureControl == this;
}

void TControl::SetMouseCapture(bool v) {
    if (MouseCapture() == v) return;
    SetCaptureControl(v ? this : nullptr);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift) {
    if (FControlStyle.Contains(csNoStdEvents)) return;
    MouseDown(Button, KeysToShiftState(static_cast<Word>(Message.Keys())) + Shift, Message.XPos(),
              Message.YPos());
}

void TControl::DoMouseUp(TWMMouse& Message, TMouseButton Button) {
    if (FControlStyle.Contains(csNoStdEvents)) return;
    MouseUp(Button, KeysToShiftState(static_cast<Word>(Message.Keys())), Message.XPos(), Message.YPos());
}

void TControl::SendCancelMode(TControl* Sender) {
    TCustomForm* f = GetParentForm(this);
    if (f && f->Active()) f->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

void TControl::Loaded() {
    TComponent::Loaded();
    UpdateAnchorRules();
    if (FParent) {
        if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
        if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    }
}

// --- handlers ---
void TControl::WMLButtonDown(TWMMouse& Message) {
    SendCancelMode(this);
    DefaultHandler(Message);
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
    DoMouseDown(Message, mbLeft, {});
}

void TControl::WMLButtonUp(TWMMouse& Message) {
    DefaultHandler(Message);
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (FControlState.Contains(csClicked)) {
        FControlState.Exclude(csClicked);
        if (ClientRect().Contains(Message.Pos())) Click();
    }
    DoMouseUp(Message, mbLeft);
}

void TControl::WMLButtonDblClk(TWMMouse& Message) {
    SendCancelMode(this);
    DefaultHandler(Message);
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (FControlStyle.Contains(csClickEvents)) DblClick();
    DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMRButtonDown(TWMMouse& Message) {
    DefaultHandler(Message);
    DoMouseDown(Message, mbRight, {});
}

void TControl::WMRButtonUp(TWMMouse& Message) {
    DefaultHandler(Message);
    DoMouseUp(Message, mbRight);
}

void TControl::WMRButtonDblClk(TWMMouse& Message) {
    DefaultHandler(Message);
    DoMouseDown(Message, mbRight, {ssDouble});
}

void TControl::WMMButtonDown(TWMMouse& Message) {
    DefaultHandler(Message);
    DoMouseDown(Message, mbMiddle, {});
}

void TControl::WMMButtonUp(TWMMouse& Message) {
    DefaultHandler(Message);
    DoMouseUp(Message, mbMiddle);
}

void TControl::WMMButtonDblClk(TWMMouse& Message) {
    DefaultHandler(Message);
    DoMouseDown(Message, mbMiddle, {ssDouble});
}

void TControl::WMMouseMove(TWMMouse& Message) {
    DefaultHandler(Message);
    if (!FControlStyle.Contains(csNoStdEvents))
        MouseMove(KeysToShiftState(static_cast<Word>(Message.Keys())), Message.XPos(), Message.YPos());
}

void TControl::WMMouseWheel(TWMMouseWheel& Message) {
    TShiftState shift = KeysToShiftState(static_cast<Word>(Message.Keys()));
    if (DoMouseWheel(shift, Message.WheelDelta(), Message.Pos())) {
        Message.Result = 1;
        return;
    }
    DefaultHandler(Message);
}

void TControl::WMContextMenu(TWMContextMenu& Message) {
    if (Message.Result != 0) return;
    TPoint pt = Message.Pos();
    bool invalid = pt.X == -1 && pt.Y == -1;
    TPoint local = invalid ? TPoint(-1, -1) : ScreenToClient(pt);
    bool handled = false;
    DoContextPopup(local, handled);
    Message.Result = handled ? 1 : 0;
    if (handled) return;
    TPopupMenu* menu = GetPopupMenu();
    if (menu && menu->AutoPopup()) {
        SendCancelMode(nullptr);
        menu->SetPopupComponent(this);
        if (invalid) pt = ClientToScreen(TPoint(0, 0));
        menu->Popup(pt.X, pt.Y);
        Message.Result = 1;
    }
    if (Message.Result == 0) DefaultHandler(Message);
}

void TControl::WMCancelMode(TMessage& Message) {
    DefaultHandler(Message);
    if (MouseCapture()) SetMouseCapture(false);
}

void TControl::WMPaint(TWMPaint& Message) {
    DefaultHandler(Message);
}
void TControl::WMEraseBkgnd(TWMEraseBkgnd& Message) {
    DefaultHandler(Message);
}
void TControl::WMWindowPosChanged(TWMWindowPosChanged& Message) {
    DefaultHandler(Message);
}
void TControl::WMWindowPosChanging(TWMWindowPosChanging& Message) {
    DefaultHandler(Message);
}
void TControl::WMMove(TWMMove& Message) {
    DefaultHandler(Message);
}
void TControl::WMSize(TWMSize& Message) {
    DefaultHandler(Message);
}
void TControl::WMTimer(TWMTimer& Message) {
    DefaultHandler(Message);
}
void TControl::WMEnable(TWMEnable& Message) {
    DefaultHandler(Message);
}
void TControl::WMSetCursor(TWMSetCursor& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCHitTest(TWMNCHitTest& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCCalcSize(TWMNCCalcSize& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCPaint(TWMNCPaint& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCActivate(TWMNCActivate& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCCreate(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCLButtonDown(TWMNCMouse& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCLButtonUp(TWMNCMouse& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCLButtonDblClk(TWMNCMouse& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCRButtonDown(TWMNCMouse& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCMouseMove(TWMNCMouse& Message) {
    DefaultHandler(Message);
}
void TControl::WMGetMinMaxInfo(TWMGetMinMaxInfo& Message) {
    DefaultHandler(Message);
}
void TControl::WMSetFocus(TWMSetFocus& Message) {
    DefaultHandler(Message);
}
void TControl::WMKillFocus(TWMKillFocus& Message) {
    DefaultHandler(Message);
}
void TControl::WMKeyDown(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::WMKeyUp(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::WMChar(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::WMSysKeyDown(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::WMSysKeyUp(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::WMSysChar(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CNKeyDown(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CNKeyUp(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CNChar(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CNSysKeyDown(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CNSysChar(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CNDrawItem(TWMDrawItem& Message) {
    DefaultHandler(Message);
}
void TControl::CNCommand(TWMCommand& Message) {
    DefaultHandler(Message);
}
void TControl::WMGetDlgCode(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::WMCommand(TWMCommand& Message) {
    DefaultHandler(Message);
}
void TControl::WMSysCommand(TWMSysCommand& Message) {
    DefaultHandler(Message);
}
void TControl::WMActivate(TWMActivate& Message) {
    DefaultHandler(Message);
}
void TControl::WMClose(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::WMSettingChange(TWMSettingChange& Message) {
    DefaultHandler(Message);
}
void TControl::WMCaptureChanged(TMessage& Message) {
    DefaultHandler(Message);
}

void TControl::CMEnabledChanged(TMessage&) {
    Invalidate();
}
void TControl::CMVisibleChanged(TMessage&) {
    UpdateWidgetVisibility();
}
void TControl::CMShowingChanged(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMTextChanged(TMessage&) {
    Invalidate();
}
void TControl::CMFontChanged(TMessage&) {
    Invalidate();
}
void TControl::CMColorChanged(TMessage&) {
    Invalidate();
}

void TControl::CMParentFontChanged(TMessage& Message) {
    if (!FParentFont) return;
    TFont* src =
        Message.WParam ? reinterpret_cast<TFont*>(Message.LParam) : (FParent ? FParent->Font() : nullptr);
    if (src) {
        SetFont(src);
        FParentFont = true;
    }
}

void TControl::CMParentColorChanged(TMessage& Message) {
    if (!FParentColor) return;
    if (Message.WParam)
        SetColor(static_cast<TColor>(Message.LParam));
    else if (FParent)
        SetColor(FParent->Color());
    FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
    if (FParentShowHint && FParent) {
        FShowHint = FParent->ShowHint();
        if (auto* w = dynamic_cast<TWinControl*>(this)) w->NotifyControls(CM_PARENTSHOWHINTCHANGED);
    }
}

void TControl::CMCursorChanged(TMessage& Message) {
    DefaultHandler(Message);
}

void TControl::CMMouseEnter(TMessage& Message) {
    if (Message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& Message) {
    if (Message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
}

void TControl::CMHitTest(TCMHitTest& Message) {
    DefaultHandler(Message);
}
void TControl::CMEnter(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMExit(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMDialogKey(TCMDialogKey& Message) {
    DefaultHandler(Message);
}
void TControl::CMDialogChar(TCMDialogChar& Message) {
    DefaultHandler(Message);
}
void TControl::CMWantSpecialKey(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CMChildKey(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMFocusChanged(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMActivate(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMDeactivate(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMCancelMode(TMessage& Message) {
    if (Message.LParam != reinterpret_cast<LPARAM>(this) && MouseCapture()) SetMouseCapture(false);
}
void TControl::CMRelease(TMessage& Message) {
    DefaultHandler(Message);
}

// ====================================================================================================
// TControlCanvas / TWindowCanvas
// ====================================================================================================
void TControlCanvas::CreateHandle() {
    // Outside painting there is nothing to draw on; a scratch image lets the canvas measure text.
    static QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    BeginPaint(&scratch);
}

// ====================================================================================================
// TWinControl
// ====================================================================================================
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    FBrush = std::make_unique<TBrush>();
    FBrush->SetColor(FColor);
    FWidget = new TControlWidget(this, false);
    FWidget->hide();
}

TWinControl::~TWinControl() {
    ForgetWidgets();
    KillTimersOf(this);
    if (FParent) {
        TCustomForm* f = GetParentForm(this);
        if (f) f->DefocusControl(this, true);
    }
    if (GuiState().Focus == this) GuiState().Focus = nullptr;
    // Children go first, as the original destroys the controls it parents.
    while (!FWinControls.empty() || !FControls.empty()) {
        TControl* c = !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back()) : FControls.back();
        RemoveControl(c);
        c->BeforeDestruction();
        delete c;
    }
    if (FInner) FInner = nullptr;
    if (FParent) FParent->RemoveControl(this);
}

TControl* TWinControl::Controls(int Index) const {
    int n = static_cast<int>(FControls.size());
    if (Index < 0 || Index >= ControlCount())
        throw EListError(QString("List index out of bounds (%1)").arg(Index));
    return Index < n ? FControls[Index] : FWinControls[Index - n];
}

bool TWinControl::ContainsControl(TControl* Control) const {
    while (Control && Control != this)
        Control = Control->Parent();
    return Control == this;
}

TControl* TWinControl::FindChildControl(const String& ControlName) const {
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->Name().compare(ControlName, Qt::CaseInsensitive) == 0) return c;
    }
    return nullptr;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const {
    auto hit = [&](TControl* c) {
        TPoint p(Pos.X - c->Left(), Pos.Y - c->Top());
        return c->ClientRect().Contains(p) && c->Visible() && (c->Enabled() || AllowDisabled) &&
               c->Perform(CM_HITTEST, 0, PointToLParam(p)) != 0;
    };
    if (AllowWinControls)
        for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
            if (hit(*it)) return *it;
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if (hit(*it)) return *it;
    return nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
        FWinControls.push_back(w);
        FTabList.push_back(w);
    } else {
        FControls.push_back(AControl);
    }
    AControl->FParent = this;
    // A graphic control's widget only serves to show it: in a form that has never been on screen (one
    // whose layout only holds pictures, say) it is made when the form first shows.
    TCustomForm* form = GetParentForm(this);
    if (QWidget* cw = AControl->FWidget)
        cw->setParent(ClientWidget());
    else if (!form || TGuiAccess::ShownOnce(form))
        AControl->FWidget = new TControlWidget(AControl, true, ClientWidget());
    if (AControl->FWidget) {
        AControl->UpdateWidgetGeometry();
        RestackChildren();
        AControl->UpdateWidgetVisibility();
    }
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AlignControl(AControl);
}

void TWinControl::RemoveControl(TControl* AControl) {
    if (AControl->FParent != this) return;
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
        if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(w, true);
        FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), w), FWinControls.end());
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
    } else {
        FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
        Invalidate();
    }
    AControl->FParent = nullptr;
    if (QWidget* cw = AControl->FWidget) {
        cw->hide();
        cw->setParent(nullptr);
    }
    if (!ComponentState().Contains(csDestroying)) Realign();
}

void TWinControl::Broadcast(TMessage& Message) {
    for (int i = 0; i < ControlCount(); ++i) {
        Controls(i)->Perform(Message);
        if (Message.Result != 0) return;
    }
}

void TWinControl::NotifyControls(Cardinal Msg) {
    TMessage m(Msg, 0, 0);
    std::vector<TControl*> all(FControls.begin(), FControls.end());
    all.insert(all.end(), FWinControls.begin(), FWinControls.end());
    for (TControl* c : all)
        c->Perform(m);
}

// --- alignment ---
void TWinControl::DisableAlign() {
    ++FAlignLevel;
}

void TWinControl::EnableAlign() {
    if (FAlignLevel > 0 && --FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() {
    AlignControl(nullptr);
}

void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::AlignControl(TControl* AControl) {
    if (ComponentState().Contains(csDestroying)) return;
    if (FAlignLevel != 0 || ComponentState().Contains(csLoading) || FAligning) {
        FControlState.Include(csAlignmentNeeded);
        return;
    }
    // Aligned once this is done: what became due meanwhile is done by it.
    ++FAlignLevel;
    TScopedValue<bool> aligning(FAligning, true);
    TScopeExit aligned([this] {
        FControlState.Exclude(csAlignmentNeeded);
        --FAlignLevel;
    });
    TRect r = ClientRect();
    AlignControls(AControl, r);
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    if (ControlCount() == 0) return;
    AdjustClientRect(Rect);
    auto insertBefore = [](TControl* c1, TControl* c2, TAlign a) {
        switch (a) {
        case alTop:
            return c1->Top() < c2->Top();
        case alBottom:
            return c1->Top() + c1->Height() >= c2->Top() + c2->Height();
        case alLeft:
            return c1->Left() < c2->Left();
        case alRight:
            return c1->Left() + c1->Width() >= c2->Left() + c2->Width();
        default:
            return false;
        }
    };
    auto doPosition = [&](TControl* c, TAlign a) {
        if (a == alNone || c->FAnchors != AnchorAlign(a)) {
            if (c->FOriginalParentSize.X != 0 && c->FOriginalParentSize.Y != 0) {
                TRect pc = ClientRect();
                TPoint ps(pc.Width(), pc.Height());
                TRect o = c->FAnchorOrigin;
                int nl = c->Left(), nt = c->Top(), nw = c->Width(), nh = c->Height();
                int dx = ps.X - c->FOriginalParentSize.X, dy = ps.Y - c->FOriginalParentSize.Y;
                if (c->FAnchors.Contains(akRight)) {
                    if (c->FAnchors.Contains(akLeft))
                        nw = o.Width() + dx;
                    else
                        nl = o.Left + dx;
                } else if (!c->FAnchors.Contains(akLeft)) {
                    nl = MulDiv(o.Left + o.Width() / 2, ps.X, c->FOriginalParentSize.X) - nw / 2;
                }
                if (c->FAnchors.Contains(akBottom)) {
                    if (c->FAnchors.Contains(akTop))
                        nh = o.Height() + dy;
                    else
                        nt = o.Top + dy;
                } else if (!c->FAnchors.Contains(akTop)) {
                    nt = MulDiv(o.Top + o.Height() / 2, ps.Y, c->FOriginalParentSize.Y) - nh / 2;
                }
                TScopedValue<bool> anchorMove(c->FAnchorMove, true);
                c->SetBounds(nl, nt, nw, nh);
            }
            if (a == alNone) return;
        }
        int nw = Rect.Right - Rect.Left;
        if (nw < 0 || a == alLeft || a == alRight || a == alCustom) nw = c->Width();
        int nh = Rect.Bottom - Rect.Top;
        if (nh < 0 || a == alTop || a == alBottom || a == alCustom) nh = c->Height();
        int nl = Rect.Left, nt = Rect.Top;
        switch (a) {
        case alTop:
            Rect.Top += nh;
            break;
        case alBottom:
            Rect.Bottom -= nh;
            nt = Rect.Bottom;
            break;
        case alLeft:
            Rect.Left += nw;
            break;
        case alRight:
            Rect.Right -= nw;
            nl = Rect.Right;
            break;
        case alCustom:
            nl = c->Left();
            nt = c->Top();
            break;
        default:
            break;
        }
        {
            TScopedValue<bool> anchorMove(c->FAnchorMove, true);
            c->SetBounds(nl, nt, nw, nh);
        }
        if (c->Width() != nw || c->Height() != nh) {
            switch (a) {
            case alTop:
                Rect.Top -= nh - c->Height();
                break;
            case alBottom:
                Rect.Bottom += nh - c->Height();
                break;
            case alLeft:
                Rect.Left -= nw - c->Width();
                break;
            case alRight:
                Rect.Right += nw - c->Width();
                break;
            case alClient:
                Rect.Right += nw - c->Width();
                Rect.Bottom += nh - c->Height();
                break;
            default:
                break;
            }
        }
    };
    // The controls of each alignment are found in one pass (a form may hold many); each group is put in
    // order (AControl first, the others by position) as its turn comes, after the groups before it moved.
    std::vector<TControl*> groups[7];
    auto groupOf = [&](TAlign a) -> std::vector<TControl*>& { return groups[static_cast<int>(a)]; };
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c != AControl) groupOf(c->Align()).push_back(c);
    }
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone}) {
        std::vector<TControl*> list;
        if (AControl && AControl->Parent() == this && (a == alNone || AControl->Visible()) &&
            AControl->Align() == a)
            list.push_back(AControl);
        const bool byPosition = a == alTop || a == alBottom || a == alLeft || a == alRight;
        for (TControl* c : groupOf(a)) {
            if (c->Align() != a || (a != alNone && !c->Visible())) continue;
            // The other groups keep the controls' order: each goes last.
            std::size_t j = byPosition ? 0 : list.size();
            while (j < list.size() && !insertBefore(c, list[j], a))
                ++j;
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), c);
        }
        for (TControl* c : list)
            doPosition(c, a);
    }
}

// --- focus and keys ---
bool TWinControl::CanFocus() const {
    TCustomForm* form = GetParentForm(const_cast<TWinControl*>(this));
    if (!form) return false;
    for (const TControl* c = this; c && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() const {
    return GuiState().Focus == this;
}

void TWinControl::SetFocus() {
    TCustomForm* f = GetParentForm(this);
    if (f)
        f->FocusControl(this);
    else
        ::SetFocus(this);
}

TTabOrder TWinControl::TabOrder() const {
    if (!FParent) return -1;
    auto& l = FParent->FTabList;
    auto it = std::find(l.begin(), l.end(), this);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

void TWinControl::SetTabOrder(TTabOrder v) {
    if (!FParent) return;
    auto& l = FParent->FTabList;
    auto it = std::find(l.begin(), l.end(), this);
    if (it == l.end()) return;
    l.erase(it);
    int n = static_cast<int>(l.size());
    if (v < 0 || v > n) v = n;
    l.insert(l.begin() + v, this);
}

void TWinControl::SetTabStop(bool v) {
    if (FTabStop == v) return;
    FTabStop = v;
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
    for (TWinControl* c : FTabList) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), CurControl);
    int start = it == list.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
    int i = start;
    do {
        if (GoForward) {
            if (++i == n) i = 0;
        } else {
            if (i == 0) i = n;
            --i;
        }
        TWinControl* c = list[i];
        if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
    TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
    if (c) c->SetFocus();
}

void TWinControl::SetBorderWidth(TBorderWidth v) {
    if (FBorderWidth == v) return;
    FBorderWidth = v;
    Realign();
    Invalidate();
}

void TWinControl::ScrollBy(int DeltaX, int DeltaY) {
    if (DeltaX == 0 && DeltaY == 0) return;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        c->FLeft += DeltaX;
        c->FTop += DeltaY;
        c->UpdateWidgetGeometry();
    }
    Invalidate();
}

void TWinControl::PaintTo(TCanvas* ACanvas, int X, int Y) {
    MakeDeferredWidgets();
    QWidget* w = this->FWidget;
    if (auto* f = dynamic_cast<TCustomForm*>(this))
        if (QWidget* fr = TGuiAccess::Frame(f)) w = fr;
    if (!w || !ACanvas) return;
    QPainter* p = ACanvas->Painter();
    if (!p) return;
    w->ensurePolished();
    w->render(p, QPoint(X, Y), QRegion(), QWidget::DrawChildren);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    int ow = FWidth, oh = FHeight;
    TRect oc = ClientRect();
    if (!CheckNewSize(AWidth, AHeight)) return;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    bool moved = ALeft != FLeft || ATop != FTop;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdateAnchorRules();
    UpdateWidgetGeometry();
    TWindowPos wp;
    wp.hwnd = this;
    wp.x = FLeft;
    wp.y = FTop;
    wp.cx = FWidth;
    wp.cy = FHeight;
    Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (moved) Perform(WM_MOVE, 0, MAKELPARAM(FLeft, FTop));
    TRect nc = ClientRect();
    if (ow != FWidth || oh != FHeight || oc != nc)
        Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(nc.Width(), nc.Height()));
    RequestAlign();
}

void TWinControl::SetZOrder(bool TopMost) {
    if (!FParent || !MoveInZOrder(FParent->FWinControls, this, TopMost)) return;
    FParent->RestackChildren();
}

void TWinControl::ChangeScale(int M, int D) {
    TAlignLock align(*this);
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->ChangeScale(M, D);
    TControl::ChangeScale(M, D);
}

void TWinControl::Loaded() {
    TControl::Loaded();
    FBrush->SetColor(FColor);
    if (FInnerFontPending) ApplyInnerFont();
}

void TWinControl::UpdateWidgetGeometry() {
    TControl::UpdateWidgetGeometry();
    RestackChildren();
}

namespace {
// Whether the widget children of Host are exactly Order, bottom first.
bool StackedAs(const QWidget* Host, const std::vector<QWidget*>& Order) {
    std::size_t k = 0;
    for (const QObject* o : Host->children()) {
        if (!o->isWidgetType()) continue;
        if (k == Order.size() || o != Order[k]) return false;
        ++k;
    }
    return k == Order.size();
}
} // namespace

void TWinControl::MakeDeferredWidgets() {
    bool made = false;
    for (TControl* c : FControls)
        if (!c->FWidget) {
            c->FWidget = new TControlWidget(c, true, ClientWidget());
            c->UpdateWidgetGeometry();
            c->UpdateWidgetVisibility();
            made = true;
        }
    if (made) RestackChildren();
    for (TWinControl* w : FWinControls)
        w->MakeDeferredWidgets();
}

void TWinControl::RestackChildren() {
    if (FInner) FInner->setGeometry(0, 0, FWidth, FHeight);
    // Raising costs a pass over the siblings each time, and this runs on every insert and every move:
    // widgets that already stand in order (inner editor, graphic controls, windowed controls) stay.
    std::vector<QWidget*> order;
    order.reserve(FControls.size() + FWinControls.size() + 1);
    if (FInner) order.push_back(FInner);
    for (TControl* c : FControls)
        if (c->FWidget) order.push_back(c->FWidget);
    for (TWinControl* c : FWinControls)
        if (c->FWidget) order.push_back(c->FWidget);
    if (order.empty()) return;
    if (const QWidget* host = order.front()->parentWidget(); host && StackedAs(host, order)) return;
    for (TControl* c : FControls)
        if (c->FWidget) c->FWidget->raise();
    for (TWinControl* c : FWinControls)
        if (c->FWidget) c->FWidget->raise();
    if (FInner) FInner->lower();
}

namespace {
// Lets an inner editor's input run through the control's messages first.
class TInnerFilter : public QObject {
public:
    explicit TInnerFilter(TWinControl* c) : QObject(nullptr), Control(c) {}
    TWinControl* Control;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (IsBeingDelivered(e) || !Control) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* w = qobject_cast<QWidget*>(obj);
            RouteMouse(Control, w, static_cast<QMouseEvent*>(e), obj);
            return true;
        }
        case QEvent::Wheel:
            RouteWheel(Control, static_cast<QWheelEvent*>(e), obj);
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            RouteKey(Control, static_cast<QKeyEvent*>(e), obj);
            return true;
        case QEvent::ShortcutOverride:
            // Keys reach the editor through the control; the window system's shortcuts stay out.
            e->accept();
            return false;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            RouteFocus(Control, static_cast<QFocusEvent*>(e));
            return false;
        case QEvent::ContextMenu:
            return true;
        // Text dropped from elsewhere would enter the editor past every check: editors take no drops,
        // as the window system's own edit controls take none.
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            e->ignore();
            return true;
        case QEvent::InputMethod:
            return InputMethodText(obj, static_cast<QInputMethodEvent*>(e));
        default:
            return false;
        }
    }

    // Text an input method gives is typed through the control, a character at a time as WM_CHAR, so that
    // a control can check or refuse each; what it is still composing goes to the editor to show.
    bool InputMethodText(QObject* Editor, QInputMethodEvent* E) {
        const String text = E->commitString();
        if (text.isEmpty()) return false;
        QPointer<QObject> alive(Editor);
        for (const QChar c : text) {
            if (!Control) break;
            TMessage m(WM_CHAR, c.unicode(), 1);
            Guarded(Control, [&] { DeliverKeyMessage(Control, m); });
        }
        if (alive) {
            QInputMethodEvent rest(E->preeditString(), E->attributes());
            DeliverEvent(Editor, &rest);
        }
        return true;
    }
};
} // namespace

void TWinControl::ForgetWidgets() {
    Destroying();
    if (auto* w = dynamic_cast<TControlWidget*>(FWidget)) w->Control = nullptr;
    // Nothing the editor or its parts signal while they are taken down may reach this control.
    delete FSignals;
    FSignals = nullptr;
    if (!FInner) return;
    if (auto* filter = dynamic_cast<TInnerFilter*>(FInner->property("brxFilter").value<QObject*>()))
        filter->Control = nullptr;
}

QObject* TWinControl::SignalContext() {
    if (!FSignals && !ComponentState().Contains(csDestroying)) FSignals = new QObject;
    return FSignals;
}

void TWinControl::SetInnerWidget(QWidget* Inner) {
    if (FInner != Inner) {
        FInner = Inner;
        if (!Inner) return;
        // In the control's font before it joins the control, so that it is not laid out again in the
        // font it would take from there.
        Inner->setFont(FFont->ToQFont());
        Inner->setParent(FWidget);
        Inner->setGeometry(0, 0, FWidth, FHeight);
        Inner->show();
        FWidget->setFocusProxy(Inner);
    }
    // The editor and every part of it (viewport, line edit, scroll bars) pass their input through us; a
    // part made later (a combo box's line edit) is taken in when this is called again.
    QObject* filter = Inner->property("brxFilter").value<QObject*>();
    if (!filter) {
        filter = new TInnerFilter(this);
        filter->setParent(Inner);
        Inner->setProperty("brxFilter", QVariant::fromValue<QObject*>(filter));
    }
    std::vector<QWidget*> all{Inner};
    for (QWidget* child : Inner->findChildren<QWidget*>())
        all.push_back(child);
    for (QWidget* w : all) {
        if (w->property("brxFiltered").toBool()) continue;
        w->setProperty("brxFiltered", true);
        w->installEventFilter(filter);
        if (w->focusPolicy() != Qt::NoFocus) w->setFocusPolicy(Qt::ClickFocus);
    }
}

bool TWinControl::DeliverToInner(TMessage& Message) {
    TEventContext* ctx = CurrentContext();
    if (ctx && ctx->Target == this && ctx->Origin == Message.Msg && !ctx->Delivered && ctx->Event) {
        if (!ctx->Receiver) {
            ctx->Delivered = true;
            return true;
        }
        // A key that types a character reaches the editor with its WM_CHAR.
        if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) && ctx->HasText) return true;
        ctx->Delivered = true;
        // A character typed with Alt is a menu key, as the window system has it, never text.
        if (Message.Msg == WM_SYSCHAR) return true;
        if (Message.Msg == WM_CHAR) {
            auto* ke = static_cast<QKeyEvent*>(ctx->Event);
            QChar ch(static_cast<char16_t>(Message.WParam));
            if (ch.unicode() == 0) return true;
            if (!ke->text().isEmpty() && ke->text()[0] == ch) {
                DeliverEvent(ctx->Receiver, ke);
            } else {
                int key = ke->key();
                Qt::KeyboardModifiers mods = ke->modifiers();
                if (ch.isLetter() && ch.unicode() < 128) {
                    key = Qt::Key_A + (ch.toUpper().unicode() - 'A');
                    mods &= ~Qt::ControlModifier;
                }
                QKeyEvent changed(QEvent::KeyPress, key, mods, QString(ch));
                DeliverEvent(ctx->Receiver, &changed);
            }
            return true;
        }
        DeliverEvent(ctx->Receiver, ctx->Event);
        return true;
    }
    if (!FInner) return false;
    // Sent or posted messages without a window-system event behind them.
    QWidget* target = FInner->focusProxy() ? FInner->focusProxy() : FInner;
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
        int key = VKToQtKey(static_cast<Word>(Message.WParam));
        if (!key) return true;
        QKeyEvent ke(Message.Msg == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease, key,
                     GuiState().Modifiers);
        DeliverEvent(target, &ke);
        return true;
    }
    case WM_CHAR: {
        QChar ch(static_cast<char16_t>(Message.WParam));
        if (ch.unicode() == 0) return true;
        int key = 0;
        if (ch == '\r')
            key = Qt::Key_Return;
        else if (ch.unicode() == 8)
            key = Qt::Key_Backspace;
        else if (ch.unicode() == 27)
            key = Qt::Key_Escape;
        else if (ch == '\t')
            key = Qt::Key_Tab;
        else if (ch.isLetter() && ch.unicode() < 128)
            key = Qt::Key_A + (ch.toUpper().unicode() - 'A');
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        if (ch.unicode() >= 1 && ch.unicode() <= 26 && key == 0) {
            // Ctrl+A .. Ctrl+Z as characters (copy, paste ...).
            key = Qt::Key_A + (ch.unicode() - 1);
            mods = Qt::ControlModifier;
        }
        QKeyEvent ke(QEvent::KeyPress, key, mods, QString(ch));
        DeliverEvent(target, &ke);
        return true;
    }
    default:
        return false;
    }
}

void TWinControl::PaintNCDefault(TCanvas*) {}

void TWinControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_SETFOCUS: {
        TCustomForm* f = GetParentForm(this);
        if (f && f != this && !f->SetFocusedControl(this)) return;
        if (f == this) f->SetFocusedControl(this);
        break;
    }
    case WM_KILLFOCUS:
        break;
    default:
        if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MBUTTONDBLCLK) {
            TWMMouse mm(Message);
            if (IsControlMouseMsg(mm)) {
                Message.Result = mm.Result;
                if (Message.Result == 0) DefaultHandler(Message);
                return;
            }
        }
        break;
    }
    TControl::WndProc(Message);
}

bool TWinControl::IsControlMouseMsg(TWMMouse& Message) {
    TControl* c = nullptr;
    if (GetCapture() == this) {
        if (GuiState().CaptureControl && GuiState().CaptureControl->Parent() == this)
            c = GuiState().CaptureControl;
    } else {
        c = ControlAtPos(Message.Pos(), false);
    }
    if (!c) return false;
    TPoint p(Message.XPos() - c->Left(), Message.YPos() - c->Top());
    Message.Result = c->Perform(Message.Msg, Message.WParam, PointToLParam(p));
    return true;
}

void TWinControl::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_NCHITTEST:
        Message.Result = HTCLIENT;
        return;
    case WM_SETCURSOR: {
        if (FParent) {
            Message.Result = FParent->Perform(WM_SETCURSOR, Message.WParam, Message.LParam);
            if (Message.Result != 0) return;
        }
        int ht = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(Message.LParam)));
        TCursor c = crDefault;
        switch (ht) {
        case HTLEFT:
        case HTRIGHT:
            c = crSizeWE;
            break;
        case HTTOP:
        case HTBOTTOM:
            c = crSizeNS;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            c = crSizeNWSE;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            c = crSizeNESW;
            break;
        default:
            break;
        }
        if (reinterpret_cast<TWinControl*>(Message.WParam) == this) ApplyCursorTo(GuiState().CursorWidget, c);
        Message.Result = 0;
        return;
    }
    case WM_CONTEXTMENU:
        if (FParent) Message.Result = FParent->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
        return;
    case WM_RBUTTONUP: {
        DeliverToInner(Message);
        if (FInner && GuiState().CaptureControl == this && QGuiApplication::mouseButtons() == Qt::NoButton)
            SetCaptureControl(nullptr);
        TPoint s = ClientToScreen(LParamToPoint(Message.LParam));
        Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(this), PointToLParam(s));
        return;
    }
    case WM_MOUSEWHEEL:
        if (DeliverToInner(Message)) return;
        if (FParent) Message.Result = FParent->Perform(WM_MOUSEWHEEL, Message.WParam, Message.LParam);
        return;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        if (dc) {
            dc->Brush()->Assign(FBrush.get());
            dc->FillRect(FWidget ? TRect(0, 0, FWidget->width(), FWidget->height()) : ClientRect());
        }
        Message.Result = 1;
        return;
    }
    case WM_NCCALCSIZE:
        Message.Result = 0;
        return;
    case WM_NCPAINT: {
        TWindowCanvas canvas(this);
        PaintNCDefault(&canvas);
        return;
    }
    case WM_NCACTIVATE:
        Perform(WM_NCPAINT, 1, 0);
        Message.Result = 1;
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        // An editor keeps the mouse from a press to the release, as the window system's editors do.
        DeliverToInner(Message);
        if (FInner && !GuiState().CaptureControl) SetCaptureControl(this);
        return;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
        DeliverToInner(Message);
        if (FInner && GuiState().CaptureControl == this && QGuiApplication::mouseButtons() == Qt::NoButton)
            SetCaptureControl(nullptr);
        return;
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        DeliverToInner(Message);
        return;
    case CM_CHILDKEY:
        if (FParent) FParent->Perform(Message);
        return;
    default:
        TControl::DefaultHandler(Message);
    }
}

void TWinControl::WMSetCursor(TWMSetCursor& Message) {
    if (Message.CursorWnd() == this) {
        int ht = Message.HitTest();
        if (ht == HTCLIENT) {
            TCursor c = Screen->Cursor();
            if (c == crDefault) {
                TPoint p;
                GetCursorPos(p);
                TControl* ctl = ControlAtPos(ScreenToClient(p), false);
                if (ctl) c = ctl->Cursor();
                if (c == crDefault) c = FCursor;
            }
            if (c != crDefault) {
                ApplyCursorTo(GuiState().CursorWidget, c);
                Message.Result = 1;
                return;
            }
        }
    }
    DefaultHandler(Message);
}

void TWinControl::WMSize(TWMSize& Message) {
    DefaultHandler(Message);
    Realign();
    if (!ComponentState().Contains(csLoading)) Resize();
}

bool TWinControl::DoKeyDown(TWMKey& Message) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyDown(Message)) return true;
    if (!FControlStyle.Contains(csNoStdEvents)) {
        Word key = Message.CharCode();
        KeyDown(key, KeyDataToShiftState(Message.KeyData()));
        Message.SetCharCode(key);
        if (key == 0) return true;
    }
    return false;
}

bool TWinControl::DoKeyUp(TWMKey& Message) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyUp(Message)) return true;
    if (!FControlStyle.Contains(csNoStdEvents)) {
        Word key = Message.CharCode();
        KeyUp(key, KeyDataToShiftState(Message.KeyData()));
        Message.SetCharCode(key);
        if (key == 0) return true;
    }
    return false;
}

bool TWinControl::DoKeyPress(TWMKey& Message) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyPress(Message)) return true;
    if (!FControlStyle.Contains(csNoStdEvents)) {
        Char ch(static_cast<char16_t>(Message.CharCode()));
        KeyPress(ch);
        Message.SetCharCode(ch.unicode());
        if (ch.unicode() == 0) return true;
    }
    return false;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::WMKeyDown(TWMKey& Message) {
    if (!DoKeyDown(Message)) TControl::WMKeyDown(Message);
}

void TWinControl::WMSysKeyDown(TWMKey& Message) {
    if (!DoKeyDown(Message)) TControl::WMSysKeyDown(Message);
}

void TWinControl::WMKeyUp(TWMKey& Message) {
    if (!DoKeyUp(Message)) TControl::WMKeyUp(Message);
}

void TWinControl::WMSysKeyUp(TWMKey& Message) {
    if (!DoKeyUp(Message)) TControl::WMSysKeyUp(Message);
}

void TWinControl::WMChar(TWMKey& Message) {
    if (!DoKeyPress(Message)) TControl::WMChar(Message);
}

void TWinControl::WMContextMenu(TWMContextMenu& Message) {
    if (Message.Result != 0) return;
    TPoint pt = Message.Pos();
    if (!(pt.X == -1 && pt.Y == -1)) {
        TControl* c = ControlAtPos(ScreenToClient(pt), false);
        if (c) {
            Message.Result = c->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
            if (Message.Result != 0) return;
        }
    }
    TControl::WMContextMenu(Message);
}

void TWinControl::CNKeyDown(TWMKey& Message) {
    Message.Result = 1;
    Word code = Message.CharCode();
    if (Perform(CM_CHILDKEY, code, reinterpret_cast<LPARAM>(this)) != 0) return;
    int mask = 0;
    switch (code) {
    case VK_TAB:
        mask = DLGC_WANTTAB;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        mask = DLGC_WANTARROWS;
        break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL:
        mask = DLGC_WANTALLKEYS;
        break;
    default:
        break;
    }
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, code, 0) == 0 && (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
        TCustomForm* f = GetParentForm(this);
        if (f && f->Perform(CM_DIALOGKEY, code, Message.KeyData()) != 0) return;
    }
    Message.Result = 0;
}

void TWinControl::CNKeyUp(TWMKey& Message) {
    Message.Result = 0;
}

void TWinControl::CNChar(TWMKey& Message) {
    Message.Result = 1;
    if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
        TCustomForm* f = GetParentForm(this);
        if (f && f->Perform(CM_DIALOGCHAR, Message.CharCode(), Message.KeyData()) != 0) return;
    }
    Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TWMKey& Message) {
    Message.Result = 0;
}

void TWinControl::CNSysChar(TWMKey& Message) {
    Message.Result = 1;
    TCustomForm* f = GetParentForm(this);
    if (Message.CharCode() != VK_SPACE && f &&
        f->Perform(CM_DIALOGCHAR, Message.CharCode(), Message.KeyData()) != 0)
        return;
    Message.Result = 0;
}

void TWinControl::CMEnabledChanged(TMessage&) {
    if (!FEnabled && FParent)
        if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, false);
    if (!dynamic_cast<TCustomForm*>(this)) EnableWindow(this, FEnabled);
    Invalidate();
}

void TWinControl::CMColorChanged(TMessage& Message) {
    FBrush->SetColor(FColor);
    if (FInner) {
        QPalette pal = FInner->palette();
        pal.setColor(QPalette::Base, ToQColor(FColor));
        FInner->setPalette(pal);
    }
    NotifyControls(CM_PARENTCOLORCHANGED);
    TControl::CMColorChanged(Message);
}

void TWinControl::ApplyInnerFont() {
    FInnerFontPending = false;
    if (!FInner) return;
    FInner->setFont(FFont->ToQFont());
    QPalette pal = FInner->palette();
    pal.setColor(QPalette::Text, ToQColor(FFont->Color()));
    FInner->setPalette(pal);
}

void TWinControl::CMFontChanged(TMessage& Message) {
    if (ComponentState().Contains(csLoading))
        FInnerFontPending = FInner != nullptr;
    else
        ApplyInnerFont();
    NotifyControls(CM_PARENTFONTCHANGED);
    TControl::CMFontChanged(Message);
}

void TWinControl::CMDialogKey(TCMDialogKey& Message) {
    Broadcast(Message);
}
void TWinControl::CMDialogChar(TCMDialogChar& Message) {
    Broadcast(Message);
}

void TWinControl::CMFocusChanged(TMessage& Message) {
    Broadcast(Message);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

void TWinControl::CMEnter(TMessage&) {
    DoEnter();
}
void TWinControl::CMExit(TMessage&) {
    DoExit();
}

// ====================================================================================================
// TGraphicControl / TCustomControl
// ====================================================================================================
namespace {
TControlCanvas* EnsureCanvas(std::unique_ptr<TControlCanvas>& Canvas, const TControl* Control) {
    if (!Canvas) {
        Canvas = std::make_unique<TControlCanvas>();
        Canvas->SetControl(const_cast<TControl*>(Control));
    }
    return Canvas.get();
}
} // namespace

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() const {
    return EnsureCanvas(FCanvas, this);
}

void TGraphicControl::WMPaint(TWMPaint&) {
    Paint();
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

TCustomControl::~TCustomControl() = default;

TCanvas* TCustomControl::Canvas() const {
    return EnsureCanvas(FCanvas, this);
}

void TCustomControl::WMPaint(TWMPaint&) {
    Paint();
}

// ====================================================================================================
// registration
// ====================================================================================================
namespace {
const bool registered = [] {
    RegisterEnum<TAlign>({{"alNone", alNone},
                          {"alTop", alTop},
                          {"alBottom", alBottom},
                          {"alLeft", alLeft},
                          {"alRight", alRight},
                          {"alClient", alClient},
                          {"alCustom", alCustom}});
    RegisterEnum<TAnchorKind>(
        {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}});
    RegisterEnum<TAlignment>(
        {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}});
    RegisterEnum<TTextLayout>({{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}});
    RegisterEnum<TFormBorderStyle>({{"bsNone", bsNone},
                                    {"bsSingle", bsSingle},
                                    {"bsSizeable", bsSizeable},
                                    {"bsDialog", bsDialog},
                                    {"bsToolWindow", bsToolWindow},
                                    {"bsSizeToolWin", bsSizeToolWin}});
    RegisterEnum<TBevelCut>(
        {{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}});

    RegisterClassInfo<TSizeConstraints, TPersistent>("TSizeConstraints")
        .Prop("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight)
        .Prop("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth)
        .Prop("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight)
        .Prop("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth);

    RegisterClassInfo<TControl, TComponent>("TControl")
        .Prop("Left", &TControl::Left, &TControl::SetLeft)
        .Prop("Top", &TControl::Top, &TControl::SetTop)
        .Prop("Width", &TControl::Width, &TControl::SetWidth)
        .Prop("Height", &TControl::Height, &TControl::SetHeight)
        .Prop("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth)
        .Prop("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight)
        .Prop("Align", &TControl::Align, &TControl::SetAlign)
        .Prop("Anchors", &TControl::Anchors, &TControl::SetAnchors)
        .ObjectProp("Constraints", &TControl::Constraints)
        .Prop("Visible", &TControl::Visible, &TControl::SetVisible)
        .Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled)
        .ColorProp("Color", &TControl::Color, &TControl::SetColor)
        .Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
        .ObjectProp("Font", &TControl::Font)
        .Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
        .Prop("Caption", &TControl::Caption, &TControl::SetCaption)
        .Prop("Text", &TControl::Text, &TControl::SetText)
        .Prop("Hint", &TControl::Hint, &TControl::SetHint)
        .Prop("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
        .Prop("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
        .Prop("Cursor", &TControl::Cursor, &TControl::SetCursor)
        .RefProp("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu)
        .EventProp("OnClick", &TControl::OnClick)
        .EventProp("OnDblClick", &TControl::OnDblClick)
        .EventProp("OnMouseDown", &TControl::OnMouseDown)
        .EventProp("OnMouseMove", &TControl::OnMouseMove)
        .EventProp("OnMouseUp", &TControl::OnMouseUp)
        .EventProp("OnMouseEnter", &TControl::OnMouseEnter)
        .EventProp("OnMouseLeave", &TControl::OnMouseLeave)
        .EventProp("OnMouseWheel", &TControl::OnMouseWheel)
        .EventProp("OnContextPopup", &TControl::OnContextPopup)
        .EventProp("OnResize", &TControl::OnResize)
        .EventProp("OnCanResize", &TControl::OnCanResize);

    RegisterClassInfo<TWinControl, TControl>("TWinControl")
        .Prop("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
        .Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
        .Prop("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth)
        .Prop("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered)
        .Prop("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground)
        .EventProp("OnEnter", &TWinControl::OnEnter)
        .EventProp("OnExit", &TWinControl::OnExit)
        .EventProp("OnKeyDown", &TWinControl::OnKeyDown)
        .EventProp("OnKeyPress", &TWinControl::OnKeyPress)
        .EventProp("OnKeyUp", &TWinControl::OnKeyUp);
    RegisterClassInfo<TGraphicControl, TControl>("TGraphicControl");
    RegisterClassInfo<TCustomControl, TWinControl>("TCustomControl");
    return true;
}();
} // namespace
