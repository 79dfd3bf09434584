#include "platform/gui/Forms.h"
#include "platform/os/ScopeGuard.h"

#include "platform/gui/AppWindow.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/TypInfo.h"
#include "platform/gui/WarmUp.h"
#include "platform/os/StringList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cstdio>
#include <exception>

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

bool FormAlive(TCustomForm* f) {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i) == f) return true;
    return false;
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
        if (f != Form && f->Visible() && IsWindowEnabled(f)) {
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
        if (f != Except && f->Visible() && IsWindowEnabled(f)) list.push_back(f);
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
    Application->FMainForm = nullptr;
}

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
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return RouteMouse(f, this, static_cast<QMouseEvent*>(e), nullptr);
    case QEvent::Wheel:
        return RouteWheel(f, static_cast<QWheelEvent*>(e), nullptr);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return RouteKey(f, static_cast<QKeyEvent*>(e), nullptr);
    case QEvent::ShortcutOverride:
        e->accept();
        return true;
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
            if (IsWindowEnabled(f)) ActivateForm(f);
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

// ====================================================================================================
// TWindowCanvas
// ====================================================================================================
TWindowCanvas::TWindowCanvas(TWinControl* Control) : FControl(Control) {
    auto* f = dynamic_cast<TCustomForm*>(Control);
    if (f && f->FSelfFrame && f->PaintingFrame()) {
        BeginPaint(f->FFrame);
        // The client window covers its place: the frame is drawn around it only.
        if (QWidget* client = f->FWidget; client && client->parentWidget() == f->FFrame)
            ExcludeClipRect(Bounds(client->x(), client->y(), client->width(), client->height()));
    }
    if (!HandleAllocated()) {
        // Nothing to draw on now (a window with the system's frame, or a self-drawn frame outside its
        // paint event): the drawing goes nowhere, and a self-drawn frame is painted again, whole, when its
        // window next paints.
        static QImage scratch(1, 1, QImage::Format_RGB32);
        BeginPaint(&scratch);
    }
}

TWindowCanvas::~TWindowCanvas() {
    if (HandleAllocated()) EndPaint();
    if (auto* f = dynamic_cast<TCustomForm*>(FControl))
        if (!f->PaintingFrame()) f->InvalidateFrame();
}

// ====================================================================================================
// TCustomForm
// ====================================================================================================
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    Construct();
}

TCustomForm::TCustomForm(TComponent* AOwner, int) : TWinControl(AOwner) {
    FCreatedNew = true;
    Construct();
}

void TCustomForm::Construct() {
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FVisible = false;
    FParentColor = false;
    FParentFont = false;
    FColor = clBtnFace;
    FBrush->SetColor(FColor);
    FWidth = 320;
    FHeight = 240;
    FPixelsPerInch = Screen->PixelsPerInch();
    FCanvas = std::make_unique<TControlCanvas>();
    FCanvas->SetControl(this);
    auto* frame = new TFrameWidget(this);
    FFrame = frame;
    FWidget->setParent(FFrame);
    FWidget->show();
    FFrame->setGeometry(FLeft, FTop, FWidth, FHeight);
    FWidget->setGeometry(0, 0, FWidth, FHeight);
    FClientInWindow = TRect(0, 0, FWidth, FHeight);
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
    Destroying();
    if (FModalLoop) FModalResult = mrCancel;
    if (Application->FMainForm == this) Application->FMainForm = nullptr;
    // A form going away is told of no deactivation while another one takes its place.
    if (GuiState().FocusedForm == this) GuiState().FocusedForm = nullptr;
    FormHidden(this);
    GuiState().Forget(this);
    Screen->RemoveForm(this);
    if (FWidget) FWidget->setParent(nullptr);
    if (FFrame) {
        static_cast<TFrameWidget*>(FFrame)->Form = nullptr;
        QWidget* fr = FFrame;
        FFrame = nullptr;
        delete fr;
    }
}

void TCustomForm::ReadLayout() {
    ReadLayoutUpTo("TForm");
}

void TCustomForm::ReadLayoutUpTo(const String& StopClass) {
    FInitialized = true;
    if (FCreatedNew) {
        EnsureWindow();
        return;
    }
    {
        TAlignLock align(*this);
        {
            FFormState.Include(fsCreating);
            TScopeExit created([this] { FFormState.Exclude(fsCreating); });
            if (!ReadFormLayout(this, StopClass))
                throw EResNotFound(QString("Resource %1 not found").arg(ClassName()));
        }
        EnsureWindow();
    }
    // Every windowed control lays out its children once the whole layout stands.
    std::function<void(TWinControl*)> realign = [&](TWinControl* w) {
        w->Realign();
        for (int i = 0; i < w->ControlCount(); ++i)
            if (auto* c = dynamic_cast<TWinControl*>(w->Controls(i))) realign(c);
    };
    realign(this);
    if (FOldCreateOrder) DoCreate();
}

void TCustomForm::AfterConstruction() {
    FInitialized = true;
    if (!FOldCreateOrder) DoCreate();
    if (FFormState.Contains(fsVisible)) {
        FFormState.Exclude(fsVisible);
        SetVisible(true);
    }
}

void TCustomForm::BeforeDestruction() {
    if (FDestroyRun) return;
    FDestroyRun = true;
    if (FVisible) Guarded(this, [&] { SetVisible(false); });
    Guarded(this, [&] { DoDestroy(); });
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
    int screenPPI = Screen->PixelsPerInch();
    if (FScaled && FPixelsPerInch > 0 && FPixelsPerInch != screenPPI) {
        ChangeScale(screenPPI, FPixelsPerInch);
        FPixelsPerInch = screenPPI;
    }
}

void TCustomForm::ChangeScale(int M, int D) {
    if (M == D) return;
    auto mul = [&](int v) { return static_cast<int>((static_cast<long long>(v) * M + D / 2) / D); };
    TAlignLock align(*this);
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->ChangeScale(M, D);
    FFont->SetHeight(mul(FFont->Height()));
    if (FPendingClient.X >= 0) {
        FPendingClient = TPoint(mul(FPendingClient.X), mul(FPendingClient.Y));
        SetBounds(FLeft, FTop, FPendingClient.X, FPendingClient.Y);
    } else {
        TRect c = ClientRect();
        SetClientSize(mul(c.Width()), mul(c.Height()));
    }
}

void TCustomForm::SetPixelsPerInch(int v) {
    if (v > 0) FPixelsPerInch = v;
}

void TCustomForm::CreateParams(TCreateParams& Params) {
    Params.Caption = FText;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
    Params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    Params.ExStyle = 0;
    switch (FBorderStyle) {
    case bsNone:
        Params.Style |= WS_POPUP;
        break;
    case bsSingle:
    case bsToolWindow:
        Params.Style |= WS_CAPTION | WS_BORDER;
        break;
    case bsSizeable:
    case bsSizeToolWin:
        Params.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        Params.Style |= WS_POPUP | WS_CAPTION;
        Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    }
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
    if (FBorderStyle != bsNone && FBorderStyle != bsDialog) {
        if (FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
        if (FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
    if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
    if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::EnsureWindow() {
    if (FWindowCreated) return;
    TCreateParams p;
    CreateParams(p);
    FStyle = p.Style;
    FExStyle = p.ExStyle;
    FWindowCreated = true;
    {
        TScopedValue<bool> creating(FInCreate, true);
        Perform(WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&p));
    }
    FSelfFrame = (FStyle & WS_CAPTION) != WS_CAPTION;
    ApplyWindowFlags();
    LayoutFrame(true);
    if (FPendingClient.X >= 0) {
        TPoint c = FPendingClient;
        FPendingClient = TPoint(-1, -1);
        SetClientSize(c.X, c.Y);
    }
}

bool TCustomForm::PaintingFrame() const {
    return FFrame && GuiState().PaintingFrame == FFrame;
}

void TCustomForm::InvalidateFrame() {
    if (!FFrame) return;
    // The client window is not under the frame: its contents need no painting for the frame's sake.
    QRegion frame(FFrame->rect());
    if (FWidget && FWidget->parentWidget() == FFrame && !FWidget->isHidden()) frame -= FWidget->geometry();
    FFrame->update(frame);
}

void TCustomForm::RecreateWnd() {
    if (!FWindowCreated) return;
    FWindowCreated = false;
    TRect client = ClientRect();
    (void)client;
    EnsureWindow();
    if (FFrame) FFrame->update();
}

void TCustomForm::ApplyWindowFlags() {
    if (!FFrame) return;
    Qt::WindowFlags f = Qt::Window;
    if (FSelfFrame) {
        f |= Qt::FramelessWindowHint;
    } else {
        if (FExStyle & WS_EX_TOOLWINDOW)
            f = Qt::Tool;
        else if (FBorderStyle == bsDialog)
            f = Qt::Dialog;
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (FStyle & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (FStyle & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
        if (FStyle & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
    }
    if (FExStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    if (FFrame->windowFlags() == f) return;
    bool wasVisible = FFrame->isVisible();
    TScopedValue<bool> inLayout(FInLayout, true);
    FFrame->setWindowFlags(f);
    FFrame->setWindowTitle(FText);
    FFrame->setGeometry(FLeft, FTop, FWidth, FHeight);
    if (wasVisible) FFrame->show();
}

int TCustomForm::FrameThickness() const {
    if (!FSelfFrame) return 0;
    if (FStyle & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if (FStyle & WS_DLGFRAME) return GetSystemMetrics(SM_CXDLGFRAME);
    if (FStyle & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

void TCustomForm::LayoutFrame(bool SendSize) {
    TRect old = FClientInWindow;
    TRect c(0, 0, FWidth, FHeight);
    if (FWindowCreated && !FInLayoutCalc) {
        TNCCalcSizeParams params;
        params.rgrc[0] = Bounds(FLeft, FTop, FWidth, FHeight);
        params.rgrc[1] = params.rgrc[0];
        params.rgrc[2] = params.rgrc[0];
        {
            TScopedValue<bool> calculating(FInLayoutCalc, true);
            Perform(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&params));
        }
        c = params.rgrc[0];
        OffsetRect(c, -FLeft, -FTop);
        if (c.Right < c.Left) c.Right = c.Left;
        if (c.Bottom < c.Top) c.Bottom = c.Top;
    }
    FClientInWindow = c;
    if (FWidget) FWidget->setGeometry(c.Left, c.Top, c.Width(), c.Height());
    if (FFrame) FFrame->update();
    if (SendSize && (old.Width() != c.Width() || old.Height() != c.Height()))
        Perform(WM_SIZE, FWindowState == wsMaximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                MAKELPARAM(c.Width(), c.Height()));
}

void TCustomForm::FrameChanged() {
    LayoutFrame(true);
    ApplyMinMax();
}

TRect TCustomForm::ClientRect() const {
    return TRect(0, 0, FClientInWindow.Width(), FClientInWindow.Height());
}

TPoint TCustomForm::ClientOrigin() const {
    return TPoint(FLeft + FClientInWindow.Left, FTop + FClientInWindow.Top);
}

void TCustomForm::SetClientSize(int W, int H) {
    if (!FWindowCreated) {
        FPendingClient = TPoint(W, H);
        SetBounds(FLeft, FTop, W, H);
        return;
    }
    TWinControl::SetClientSize(W, H);
}

QWidget* TCustomForm::ClientWidget() const {
    return FWidget;
}

void TCustomForm::UpdateWidgetGeometry() {
    if (!FFrame) return;
    QRect want(FLeft, FTop, FWidth, FHeight);
    if (FFrame->geometry() != want) {
        bool saved = FInLayout;
        FInLayout = true;
        FFrame->setGeometry(want);
        FInLayout = saved;
    }
    LayoutFrame(false);
    RestackChildren();
}

void TCustomForm::UpdateWidgetVisibility() {}

void TCustomForm::FrameStateChanged(TWindowState State) {
    // Restored from minimised, a window takes the state it had before (maximised stays maximised).
    if (FWindowState == wsMinimized && State == wsNormal) State = FRestoreState;
    FWindowState = State;
    // A size the window system gives comes with its own resize.
    if (State != wsMinimized) LayoutFrame(true);
}

void TCustomForm::FrameResized(int W, int H) {
    if (FInLayout || (W == FWidth && H == FHeight)) return;
    SetBounds(FLeft, FTop, W, H);
}

void TCustomForm::FrameMoved(int X, int Y) {
    if (FInLayout || (X == FLeft && Y == FTop)) return;
    SetBounds(X, Y, FWidth, FHeight);
}

TMinMaxInfo TCustomForm::QueryMinMaxInfo() {
    TMinMaxInfo mmi;
    TRect wa = Screen->WorkAreaRect();
    int t = FrameThickness();
    mmi.ptMaxSize = TPoint(wa.Width() + 2 * t, wa.Height() + 2 * t);
    mmi.ptMaxPosition = TPoint(wa.Left - t, wa.Top - t);
    mmi.ptMinTrackSize = TPoint(0, 0);
    mmi.ptMaxTrackSize = TPoint(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi;
}

void TCustomForm::ApplyMinMax() {
    if (!FFrame || !FWindowCreated) return;
    TMinMaxInfo mmi = QueryMinMaxInfo();
    QSize mn(std::max(0, mmi.ptMinTrackSize.X), std::max(0, mmi.ptMinTrackSize.Y));
    QSize mx(std::clamp(mmi.ptMaxTrackSize.X, 1, QWIDGETSIZE_MAX),
             std::clamp(mmi.ptMaxTrackSize.Y, 1, QWIDGETSIZE_MAX));
    if (!FSelfFrame && !(FStyle & WS_THICKFRAME)) mn = mx = QSize(FWidth, FHeight);
    bool saved = FInLayout;
    FInLayout = true;
    FFrame->setMinimumSize(mn);
    FFrame->setMaximumSize(mx);
    FInLayout = saved;
    if (FFrame->width() != FWidth || FFrame->height() != FHeight)
        SetBounds(FLeft, FTop, FFrame->width(), FFrame->height());
}

void TCustomForm::ApplyPosition() {
    if (!FPositionPending) return;
    FPositionPending = false;
    int x = FLeft, y = FTop;
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        x = (Screen->Width() - FWidth) / 2;
        y = (Screen->Height() - FHeight) / 2;
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TCustomForm* center = Application->MainForm();
        if (FPosition == poOwnerFormCenter)
            if (auto* o = dynamic_cast<TCustomForm*>(Owner())) center = o;
        if (center) {
            x = (center->Width() - FWidth) / 2 + center->Left();
            y = (center->Height() - FHeight) / 2 + center->Top();
        } else {
            x = (Screen->Width() - FWidth) / 2;
            y = (Screen->Height() - FHeight) / 2;
        }
        break;
    }
    default:
        return;
    }
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    SetBounds(x, y, FWidth, FHeight);
}

void TCustomForm::SetVisible(bool v) {
    if (FFormState.Contains(fsCreating)) {
        if (v)
            FFormState.Include(fsVisible);
        else
            FFormState.Exclude(fsVisible);
        return;
    }
    TWinControl::SetVisible(v);
}

void TCustomForm::CMVisibleChanged(TMessage&) {
    Perform(CM_SHOWINGCHANGED, 0, 0);
}

void TCustomForm::CMShowingChanged(TMessage&) {
    if (FFormState.Contains(fsShowing)) throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
    FFormState.Include(fsShowing);
    struct TExclude {
        TCustomForm* f;
        ~TExclude() { f->FFormState.Exclude(fsShowing); }
    } ex{this};
    if (FVisible) {
        EnsureWindow();
        if (!FShownOnce) {
            FShownOnce = true;
            MakeDeferredWidgets();
        }
        Guarded(this, [&] { DoShow(); });
        ApplyPosition();
        ApplyMinMax();
        if (FWindowState == wsMaximized) {
            FWindowState = wsNormal;
            FFrame->show();
            SetWindowState(wsMaximized);
        } else if (FWindowState == wsMinimized) {
            FFrame->showMinimized();
        } else {
            FFrame->show();
        }
        // As on the window system, a window that appears is activated first and then has its self-drawn
        // frame painted, in the state it is in: whatever that painting works out (such as where its title
        // items go) holds from then on, and the first paint event finds the frame already drawn.
        ActivateForm(this);
        if (FSelfFrame && FWindowState != wsMinimized && FVisible) Perform(WM_NCPAINT, 1, 0);
    } else {
        Guarded(this, [&] { DoHide(); });
        if (FFrame) FFrame->hide();
        FormHidden(this);
    }
}

bool TCustomForm::Showing() const {
    return FVisible;
}

bool TCustomForm::OnScreen() const {
    return FFrame && FFrame->isVisible();
}

void TCustomForm::Show() {
    SetVisible(true);
    BringToFront();
}

void TCustomForm::Hide() {
    SetVisible(false);
}

void TCustomForm::SetZOrder(bool TopMost) {
    if (!FFrame || !FVisible) return;
    if (TopMost) {
        RaiseWindow(FFrame, false);
        ActivateForm(this);
    } else {
        FFrame->lower();
    }
}

void TCustomForm::Close() {
    if (FFormState.Contains(fsModal)) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    if (Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

bool TCustomForm::CloseQuery() {
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

void TCustomForm::Release() {
    PostMessage(this, CM_RELEASE, 0, 0);
}

void TCustomForm::CMRelease(TMessage&) {
    // Freed on the next turn of the message loop, once the window's own event has returned.
    QPointer<QWidget> guard(FFrame);
    QMetaObject::invokeMethod(
        qApp,
        [guard, this] {
            if (guard) Free();
        },
        Qt::QueuedConnection);
}

void TCustomForm::SetModalResult(TModalResult v) {
    FModalResult = v;
}

struct TModalLoop {
    bool Running = true;
};

int TCustomForm::ShowModal() {
    if (FVisible || !FEnabled || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
        throw EInvalidOperation("Cannot make a visible window modal");
    if (GetCapture()) SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    FFormState.Include(fsModal);
    TCustomForm* activeBefore = ActiveWindowForm();
    std::vector<TCustomForm*> disabled = DisableTaskWindows(this);
    TModalLoop loop;
    FModalLoop = &loop;
    int result = mrNone;
    auto restore = [&] {
        FModalLoop = nullptr;
        EnableTaskWindows(disabled);
        if (activeBefore && FormAlive(activeBefore) && activeBefore != this) ActivateForm(activeBefore);
        FFormState.Exclude(fsModal);
    };
    // The window system keeps a modal form above the one it was opened from.
    EnsureWindow();
    TCustomForm* over = activeBefore ? activeBefore : Application->MainForm();
    if (FFrame && over && over != this && TGuiAccess::Frame(over) &&
        TGuiAccess::Frame(over)->windowHandle()) {
        FFrame->winId();
        if (QWindow* w = FFrame->windowHandle())
            w->setTransientParent(TGuiAccess::Frame(over)->windowHandle());
    }
    TScopeExit restored(restore);
    Show();
    TScopeExit hidden([this] { Hide(); });
    FModalResult = mrNone;
    while (true) {
        if (Application->Terminated())
            FModalResult = mrCancel;
        else if (FModalResult != mrNone)
            CloseModal();
        if (FModalResult != mrNone) break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    result = FModalResult;
    return result;
}

void TCustomForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone)
        FModalResult = mrNone;
    else if (action == caFree)
        Release();
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
    if (FActiveControl == Control) return;
    bool loading = ComponentState().Contains(csLoading);
    if (Control && !(Control != this && GetParentForm(Control) == this && (loading || Control->CanFocus())))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FActiveControl = Control;
    if (!loading && FActive) SetWindowFocus();
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
    if (Control != this)
        FActiveControl = Control;
    else
        FActiveControl = nullptr;
    Screen->SetActiveControl(Control);
    Screen->FormFocused(this);
    if (Control->ControlState().Contains(csFocusing)) return true;
    Control->SetControlState(Control->ControlState() + TControlState{csFocusing});
    struct TClear {
        TWinControl* c;
        ~TClear() { c->SetControlState(c->ControlState() - TControlState{csFocusing}); }
    } clear{Control};
    if (GuiState().FocusedForm != this) {
        if (GuiState().FocusedForm) {
            TCustomForm* old = GuiState().FocusedForm;
            GuiState().FocusedForm = nullptr;
            old->Perform(CM_DEACTIVATE, 0, 0);
            if (GetFocus() != Control) return false;
        }
        GuiState().FocusedForm = this;
        Perform(CM_ACTIVATE, 0, 0);
        if (GetFocus() != Control) return false;
    }
    if (!FFocusedControl) FFocusedControl = this;
    if (FFocusedControl != Control) {
        while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
            TWinControl* leaving = FFocusedControl;
            FFocusedControl = FFocusedControl->Parent();
            leaving->Perform(CM_EXIT, 0, 0);
            if (GetFocus() != Control) return false;
        }
        while (FFocusedControl != Control) {
            TWinControl* c = Control;
            while (c->Parent() != FFocusedControl)
                c = c->Parent();
            FFocusedControl = c;
            c->Perform(CM_ENTER, 0, 0);
            if (GetFocus() != Control) return false;
        }
        Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(static_cast<TWinControl*>(Control)));
    }
    return true;
}

void TCustomForm::FocusControl(TWinControl* Control) {
    bool was = FActive;
    SetActiveControl(Control);
    if (!was) SetFocus();
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
    if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
    if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
    if (TWinControl* f = GetFocus())
        if (Control->ContainsControl(f)) SetFocusWindow(nullptr, false);
    if (Screen->ActiveControl() && Control->ContainsControl(Screen->ActiveControl()))
        Screen->SetActiveControl(nullptr);
}

void TCustomForm::SetActive(bool Value) {
    FActive = Value;
    if (Value) {
        if (!FActiveControl) FActiveControl = FindNextControl(nullptr, true, true, false);
        SetWindowFocus();
    }
}

void TCustomForm::SetWindowFocus() {
    // SetFocus on a control of this form activates the form first; the focus then goes to that control.
    if (TWinControl* pending = PendingFocus(); pending && (pending == this || ContainsControl(pending)))
        return;
    TWinControl* target = FActiveControl ? FActiveControl : this;
    if (GetFocus() == target) return;
    ::SetFocus(target);
}

bool TCustomForm::CanFocus() const {
    return FVisible && FEnabled;
}

void TCustomForm::SetFocus() {
    if (!FActive) {
        if (!(FVisible && FEnabled)) throw EInvalidOperation("Cannot focus a disabled or invisible window");
        SetWindowFocus();
    }
}

TCanvas* TCustomForm::Canvas() const {
    return FCanvas.get();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
    if (FBorderStyle == v) return;
    FBorderStyle = v;
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons v) {
    if (FBorderIcons == v) return;
    FBorderIcons = v;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle v) {
    if (FFormStyle == v) return;
    FFormStyle = v;
    RecreateWnd();
}

void TCustomForm::SetPosition(TPosition v) {
    FPosition = v;
    FPositionPending = true;
}

void TCustomForm::SetWindowState(TWindowState v) {
    if (FWindowState == v) return;
    if (!FVisible || !FFrame) {
        FWindowState = v;
        return;
    }
    TWindowState old = FWindowState;
    if (v == wsMinimized) {
        FRestoreState = old;
        FWindowState = v;
        FFrame->showMinimized();
        return;
    }
    if (FSelfFrame) {
        if (old == wsMinimized) FFrame->showNormal();
        if (v == wsMaximized) {
            FNormalBounds = BoundsRect();
            TMinMaxInfo mmi = QueryMinMaxInfo();
            FWindowState = wsMaximized;
            SetBounds(mmi.ptMaxPosition.X, mmi.ptMaxPosition.Y, mmi.ptMaxSize.X, mmi.ptMaxSize.Y);
        } else {
            FWindowState = wsNormal;
            if (!FNormalBounds.IsEmpty() && old == wsMaximized) SetBoundsRect(FNormalBounds);
        }
        LayoutFrame(false);
        return;
    }
    FWindowState = v;
    if (v == wsMaximized)
        FFrame->showMaximized();
    else
        FFrame->showNormal();
}

void TCustomForm::SetTextBuf(const String& Value) {
    FText = Value;
    if (FFrame) FFrame->setWindowTitle(Value);
}

void TCustomForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
    if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activate() {
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Paint() {
    if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintNCDefault(TCanvas* Canvas) {
    if (!FSelfFrame) return;
    int t = FrameThickness();
    TRect r(0, 0, FWidth, FHeight);
    if (t <= 0) return;
    if (t == 1) {
        Canvas->Brush()->SetColor(clWindowFrame);
        Canvas->FrameRect(r);
        return;
    }
    Canvas->Brush()->SetColor(clBtnFace);
    for (int i = 0; i < t; ++i) {
        Canvas->FrameRect(r);
        InflateRect(r, -1, -1);
    }
    r = TRect(0, 0, FWidth, FHeight);
    Frame3D(Canvas, r, cl3DLight, cl3DDkShadow, 1);
    Frame3D(Canvas, r, clBtnHighlight, clBtnShadow, 1);
}

void TCustomForm::WMPaint(TWMPaint&) {
    Paint();
}

void TCustomForm::WMNCHitTest(TWMNCHitTest& Message) {
    TPoint p = Message.Pos();
    TRect wr = Bounds(FLeft, FTop, FWidth, FHeight);
    if (!wr.Contains(p)) {
        Message.Result = HTNOWHERE;
        return;
    }
    TRect cr = FClientInWindow;
    OffsetRect(cr, FLeft, FTop);
    if (cr.Contains(p) || !FSelfFrame) {
        Message.Result = HTCLIENT;
        return;
    }
    int t = FrameThickness();
    int x = p.X - wr.Left, y = p.Y - wr.Top;
    bool inFrame = t > 0 && (x < t || y < t || x >= FWidth - t || y >= FHeight - t);
    if (!inFrame) {
        Message.Result = HTNOWHERE;
        return;
    }
    if ((FStyle & WS_THICKFRAME) && FWindowState != wsMaximized) {
        const int corner = 16;
        bool left = x < t, right = x >= FWidth - t, top = y < t, bottom = y >= FHeight - t;
        bool nearTop = y < corner, nearBottom = y >= FHeight - corner;
        bool nearLeft = x < corner, nearRight = x >= FWidth - corner;
        if ((left && nearTop) || (top && nearLeft))
            Message.Result = HTTOPLEFT;
        else if ((right && nearTop) || (top && nearRight))
            Message.Result = HTTOPRIGHT;
        else if ((left && nearBottom) || (bottom && nearLeft))
            Message.Result = HTBOTTOMLEFT;
        else if ((right && nearBottom) || (bottom && nearRight))
            Message.Result = HTBOTTOMRIGHT;
        else if (left)
            Message.Result = HTLEFT;
        else if (right)
            Message.Result = HTRIGHT;
        else if (top)
            Message.Result = HTTOP;
        else
            Message.Result = HTBOTTOM;
        return;
    }
    Message.Result = HTBORDER;
}

void TCustomForm::WMNCCalcSize(TWMNCCalcSize& Message) {
    TNCCalcSizeParams* p = Message.CalcSize_Params();
    int t = FrameThickness();
    if (p && t > 0 && FWindowState != wsMinimized) InflateRect(p->rgrc[0], -t, -t);
    Message.Result = 0;
}

void TCustomForm::WMNCPaint(TWMNCPaint& Message) {
    DefaultHandler(Message);
}

void TCustomForm::WMNCActivate(TWMNCActivate& Message) {
    DefaultHandler(Message);
}

namespace brx::gui {
void StartNCDrag(TCustomForm* f, int ht);
}

void TCustomForm::WMNCLButtonDown(TWMNCMouse& Message) {
    int ht = Message.HitTest();
    if (ht == HTCAPTION || (ht >= HTLEFT && ht <= HTBOTTOMRIGHT)) {
        if (ht == HTCAPTION && FWindowState == wsMaximized) return;
        brx::gui::StartNCDrag(this, ht);
        return;
    }
    switch (ht) {
    case HTCLOSE:
        Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case HTMINBUTTON:
        Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case HTMAXBUTTON:
        Perform(WM_SYSCOMMAND, FWindowState == wsMaximized ? SC_RESTORE : SC_MAXIMIZE, 0);
        break;
    default:
        DefaultHandler(Message);
    }
}

void TCustomForm::WMNCLButtonDblClk(TWMNCMouse& Message) {
    if (Message.HitTest() == HTCAPTION && (FStyle & WS_MAXIMIZEBOX)) {
        Perform(WM_SYSCOMMAND, FWindowState == wsMaximized ? SC_RESTORE : SC_MAXIMIZE, 0);
        return;
    }
    DefaultHandler(Message);
}

void TCustomForm::WMSysCommand(TWMSysCommand& Message) {
    switch (Message.CmdType()) {
    case SC_CLOSE:
        Perform(WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        SetWindowState(wsMinimized);
        break;
    case SC_MAXIMIZE:
        SetWindowState(wsMaximized);
        break;
    case SC_RESTORE:
        SetWindowState(wsNormal);
        break;
    default:
        DefaultHandler(Message);
    }
}

void TCustomForm::WMActivate(TWMActivate& Message) {
    SetActive(Message.Active() != WA_INACTIVE);
}

void TCustomForm::WMClose(TMessage&) {
    Close();
}

void TCustomForm::WMGetMinMaxInfo(TWMGetMinMaxInfo& Message) {
    TMinMaxInfo* mmi = Message.MinMaxInfo();
    if (mmi && !ComponentState().Contains(csReading)) {
        const TSizeConstraints* c = Constraints();
        if (c->MinWidth() > 0) mmi->ptMinTrackSize.X = c->MinWidth();
        if (c->MinHeight() > 0) mmi->ptMinTrackSize.Y = c->MinHeight();
        if (c->MaxWidth() > 0) mmi->ptMaxTrackSize.X = c->MaxWidth();
        if (c->MaxHeight() > 0) mmi->ptMaxTrackSize.Y = c->MaxHeight();
    }
    DefaultHandler(Message);
}

void TCustomForm::CMActivate(TMessage&) {
    Activate();
}
void TCustomForm::CMDeactivate(TMessage&) {
    Deactivate();
}

void TCustomForm::CMDialogKey(TCMDialogKey& Message) {
    if (GetKeyState(VK_MENU) >= 0) {
        switch (Message.CharCode()) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (FActiveControl && FActiveControl->Parent()) {
                FActiveControl->Parent()->SelectNext(
                    FActiveControl, Message.CharCode() == VK_RIGHT || Message.CharCode() == VK_DOWN, false);
                Message.Result = 1;
            }
            return;
        default:
            break;
        }
    }
    TWinControl::CMDialogKey(Message);
}

// ====================================================================================================
// scrolling
// ====================================================================================================
void TControlScrollBar::SetPosition(int v) {
    int extent = FKind == sbHorizontal ? FControl->ClientWidth() : FControl->ClientHeight();
    int maxPos = std::max(0, FRange - extent);
    v = std::clamp(v, 0, maxPos);
    if (v == FPosition) return;
    int delta = FPosition - v;
    FPosition = v;
    if (FKind == sbHorizontal)
        FControl->ScrollBy(delta, 0);
    else
        FControl->ScrollBy(0, delta);
    FControl->UpdateScrollBars();
}

void TControlScrollBar::SetRange(int v) {
    FRange = std::max(0, v);
    FControl->FAutoScroll = false;
    FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool v) {
    FVisible = v;
    FControl->UpdateScrollBars();
}

bool TControlScrollBar::IsScrollBarVisible() const {
    QScrollBar* bar = FKind == sbHorizontal ? FControl->FHorzBar : FControl->FVertBar;
    return bar && !bar->isHidden();
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner), FHorz(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVert(std::make_unique<TControlScrollBar>(this, sbVertical)) {
    FClient = new QWidget(FWidget);
    FClient->setMouseTracking(true);
    FClient->show();
    FHorzBar = new QScrollBar(Qt::Horizontal, FWidget);
    FVertBar = new QScrollBar(Qt::Vertical, FWidget);
    FHorzBar->hide();
    FVertBar->hide();
    QObject::connect(FHorzBar, &QScrollBar::valueChanged, SignalContext(),
                     [this](int v) { Guarded(this, [&] { FHorz->SetPosition(v); }); });
    QObject::connect(FVertBar, &QScrollBar::valueChanged, SignalContext(),
                     [this](int v) { Guarded(this, [&] { FVert->SetPosition(v); }); });
}

TScrollingWinControl::~TScrollingWinControl() {
    ForgetWidgets();
}

void TScrollingWinControl::SetAutoScroll(bool v) {
    FAutoScroll = v;
    if (v) Realign();
}

TRect TScrollingWinControl::ClientRect() const {
    int b = BorderSize();
    int w = FWidth - 2 * b - (FVertBar && !FVertBar->isHidden() ? FVertBar->sizeHint().width() : 0);
    int h = FHeight - 2 * b - (FHorzBar && !FHorzBar->isHidden() ? FHorzBar->sizeHint().height() : 0);
    return TRect(0, 0, std::max(0, w), std::max(0, h));
}

TPoint TScrollingWinControl::ClientOrigin() const {
    TPoint o = TWinControl::ClientOrigin();
    int b = BorderSize();
    return TPoint(o.X + b, o.Y + b);
}

void TScrollingWinControl::CalcAutoRange() {
    int h = 0, v = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->Visible()) continue;
        if ((c->Align() == alNone || c->Align() == alLeft) && !c->Anchors().Contains(akRight))
            h = std::max(h, c->Left() + c->Width() + FHorz->FPosition);
        if ((c->Align() == alNone || c->Align() == alTop) && !c->Anchors().Contains(akBottom))
            v = std::max(v, c->Top() + c->Height() + FVert->FPosition);
    }
    FHorz->FRange = h;
    FVert->FRange = v;
}

void TScrollingWinControl::UpdateScrollBars() {
    if (FUpdating || !FHorzBar || !FVertBar) return;
    TRect c;
    {
        TScopedValue<bool> updating(FUpdating, true);
        if (FAutoScroll) CalcAutoRange();
        int b = BorderSize();
        int bw = FVertBar->sizeHint().width(), bh = FHorzBar->sizeHint().height();
        bool hv = false, vv = false;
        for (int pass = 0; pass < 2; ++pass) {
            int cw = FWidth - 2 * b - (vv ? bw : 0);
            int ch = FHeight - 2 * b - (hv ? bh : 0);
            hv = FHorz->FVisible && FHorz->FRange > cw;
            vv = FVert->FVisible && FVert->FRange > ch;
        }
        FHorzBar->setVisible(hv);
        FVertBar->setVisible(vv);
        c = ClientRect();
        FClient->setGeometry(b, b, c.Width(), c.Height());
        FHorzBar->setGeometry(b, FHeight - b - bh, c.Width(), bh);
        FVertBar->setGeometry(FWidth - b - bw, b, bw, c.Height());
    }
    // Positions stay within the new ranges.
    auto settle = [&](TControlScrollBar* sb, QScrollBar* bar, int extent) {
        int maxPos = std::max(0, sb->FRange - extent);
        if (!bar->isVisible() && bar->isHidden()) maxPos = 0;
        if (sb->FPosition > maxPos) sb->SetPosition(maxPos);
        QSignalBlocker block(bar);
        bar->setRange(0, maxPos);
        bar->setPageStep(std::max(1, extent));
        bar->setSingleStep(sb->FIncrement);
        bar->setValue(sb->FPosition);
    };
    settle(FHorz.get(), FHorzBar, c.Width());
    settle(FVert.get(), FVertBar, c.Height());
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    UpdateScrollBars();
    Rect = ClientRect();
    TWinControl::AlignControls(AControl, Rect);
    UpdateScrollBars();
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
    if (!AControl || !ContainsControl(AControl)) return;
    TRect r = AControl->BoundsRect();
    for (TWinControl* p = AControl->Parent(); p && p != this; p = p->Parent())
        OffsetRect(r, p->Left(), p->Top());
    TRect c = ClientRect();
    if (r.Left < 0)
        FHorz->SetPosition(FHorz->FPosition + r.Left);
    else if (r.Right > c.Right)
        FHorz->SetPosition(FHorz->FPosition + std::min(r.Right - c.Right, r.Left));
    if (r.Top < 0)
        FVert->SetPosition(FVert->FPosition + r.Top);
    else if (r.Bottom > c.Bottom)
        FVert->SetPosition(FVert->FPosition + std::min(r.Bottom - c.Bottom, r.Top));
}

void TScrollingWinControl::UpdateWidgetGeometry() {
    TWinControl::UpdateWidgetGeometry();
    UpdateScrollBars();
}

void TScrollingWinControl::RestackChildren() {
    TWinControl::RestackChildren();
    if (FHorzBar) FHorzBar->raise();
    if (FVertBar) FVertBar->raise();
}

void TScrollingWinControl::WMNCHitTest(TWMNCHitTest& Message) {
    TPoint p = ScreenToClient(Message.Pos());
    TRect c = ClientRect();
    if (c.Contains(p))
        Message.Result = HTCLIENT;
    else if (p.X >= c.Right && FVertBar && !FVertBar->isHidden())
        Message.Result = HTVSCROLL;
    else if (p.Y >= c.Bottom && FHorzBar && !FHorzBar->isHidden())
        Message.Result = HTHSCROLL;
    else
        Message.Result = HTBORDER;
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FWidth = 185;
    FHeight = 41;
    FColor = clBtnFace;
    FBrush->SetColor(FColor);
    UpdateScrollBars();
}

void TScrollBox::SetBorderStyle(TBorderStyle v) {
    if (FBorderStyle == v) return;
    FBorderStyle = v;
    UpdateScrollBars();
    Realign();
    Invalidate();
}

void TScrollBox::WMPaint(TWMPaint& Message) {
    TCanvas* c = Message.DC();
    if (!c || FBorderStyle != bsSingle) return;
    TRect r(0, 0, FWidth, FHeight);
    Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
    Frame3D(c, r, cl3DDkShadow, cl3DLight, 1);
}

// ====================================================================================================
// window styles
// ====================================================================================================
LongInt GetWindowLong(HWND Wnd, int Index) {
    if (!Wnd) return 0;
    DWORD style = 0;
    if (auto* f = dynamic_cast<TCustomForm*>(Wnd)) {
        if (!f->FWindowCreated) {
            TCreateParams p;
            f->CreateParams(p);
            style = Index == GWL_STYLE ? p.Style : p.ExStyle;
        } else {
            style = Index == GWL_STYLE ? f->FStyle : f->FExStyle;
        }
        if (Index == GWL_STYLE && !f->FWindowEnabled) style |= WS_DISABLED;
    } else if (Index == GWL_STYLE) {
        style = WS_CHILD | WS_CLIPSIBLINGS;
        if (!Wnd->Enabled()) style |= WS_DISABLED;
        if (Wnd->TabStop()) style |= WS_TABSTOP;
    }
    if (Index == GWL_STYLE && Wnd->Visible()) style |= WS_VISIBLE;
    return static_cast<LongInt>(style);
}

LongInt SetWindowLong(HWND Wnd, int Index, LongInt NewLong) {
    auto* f = dynamic_cast<TCustomForm*>(Wnd);
    LongInt old = GetWindowLong(Wnd, Index);
    if (!f || (Index != GWL_STYLE && Index != GWL_EXSTYLE)) return old;
    DWORD v = static_cast<DWORD>(NewLong);
    if (Index == GWL_STYLE)
        f->FStyle = v & ~(WS_VISIBLE | WS_DISABLED);
    else
        f->FExStyle = v;
    if (f->FWindowCreated && !f->FInCreate) {
        f->FSelfFrame = (f->FStyle & WS_CAPTION) != WS_CAPTION;
        f->ApplyWindowFlags();
        f->FrameChanged();
    }
    return old;
}

// ====================================================================================================
// TApplication
// ====================================================================================================
TApplication::TApplication(TComponent* AOwner)
    : TComponent(AOwner), FGuiState(std::make_unique<brx::gui::TGuiState>()) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) AttachToGui();
}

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
    if (!QCoreApplication::instance()) {
        FGui = MakeGui(argc, argv);
        FOwnsGui = true;
    }
    AttachToGui();
}

void TApplication::EnsureGui() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char arg0[] = "brxgroup";
        static char* argv[] = {arg0, nullptr};
        FGui = MakeGui(argc, argv);
        FOwnsGui = true;
    }
    AttachToGui();
}

void TApplication::AttachToGui() {
    if (FAttached || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    FAttached = true;
    qApp->setQuitOnLastWindowClosed(false);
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
    FStateWatcher = new QObject;
    QObject::connect(
        qApp, &QGuiApplication::applicationStateChanged, FStateWatcher,
        [this](Qt::ApplicationState s) { Guarded(this, [&] { SetActive(s == Qt::ApplicationActive); }); });
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) FActive = true;
}

bool TApplication::BringMainFormForward() {
    bool ok = false;
    Guarded(this, [&] {
        TCustomForm* f = FMainForm;
        if (!f) return;
        if (f->WindowState() == wsMinimized) f->SetWindowState(wsNormal);
        f->Show();
        QWidget* frame = TGuiAccess::Frame(f);
        RaiseWindow(frame, true);
        ActivateForm(f);
        // The GUI hears late that the focus went elsewhere and may still take the form for the active
        // window, in which case nothing above asked the window system: ask it all the same.
        if (frame && QApplication::activeWindow() == frame) frame->activateWindow();
        ok = true;
    });
    return ok;
}

bool TApplication::MainFormInFront() const {
    const TCustomForm* f = FMainForm;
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
    Guarded(this, [&] { DestroyComponents(); });
    FMainForm = nullptr;
    FAppWindow.reset();
    delete FStateWatcher;
    FStateWatcher = nullptr;
    FAttached = false;
}

void TApplication::SetHintColor(TColor v) {
    FHintColor = v;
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
    if (!FMainForm) FMainForm = Form;
}

void TApplication::Run() {
    EnsureGui();
    brx::gui::WatchSessionEnd();
    brx::gui::TInMessageLoop inLoop;
    ++FRunLevel;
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
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DoIdle();
    }
}

void TApplication::Terminate() {
    FTerminated = true;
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
    if (!std::current_exception()) return;
    try {
        throw;
    } catch (EAbort&) {
    } catch (Exception& e) {
        if (OnException)
            OnException(Sender, e);
        else
            ShowException(e);
    } catch (std::exception& e) {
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
    EnsureGui();
    QMessageBox box;
    box.setText(Text);
    box.setWindowTitle(Caption.isEmpty() ? FTitle : Caption);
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
    std::vector<TCustomForm*> disabled = DisableTaskWindows(nullptr);
    int answer = box.exec();
    EnableTaskWindows(disabled);
    for (auto& b : buttons)
        if (answer == b.first) return b.second;
    return (Flags & 0x0F) == MB_OK ? IDOK : IDCANCEL;
}

// ====================================================================================================
// TScreen
// ====================================================================================================
TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}
TScreen::~TScreen() = default;

int TScreen::Width() const {
    QScreen* s = QCoreApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const {
    QScreen* s = QCoreApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().height() : 768;
}

TRect TScreen::WorkAreaRect() const {
    QScreen* s = QCoreApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    if (!s) return TRect(0, 0, 1024, 768);
    QRect r = s->availableGeometry();
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

int TScreen::PixelsPerInch() const {
    QScreen* s = QCoreApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    return s ? qRound(s->logicalDotsPerInchY()) : 96;
}

TCustomForm* TScreen::Forms(int Index) const {
    if (Index < 0 || Index >= FormCount())
        throw EListError(QString("List index out of bounds (%1)").arg(Index));
    return FForms[Index];
}

void TScreen::SetCursor(TCursor v) {
    if (v == FCursor) return;
    FCursor = v;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (v == crDefault) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(ToQCursor(v));
    } else {
        QGuiApplication::setOverrideCursor(ToQCursor(v));
    }
}

TStringList* TScreen::Fonts() {
    if (!FFonts) {
        FFonts = std::make_unique<TStringList>();
        FFonts->SetSorted(true);
        if (QCoreApplication::instance())
            for (const QString& f : QFontDatabase::families())
                FFonts->Add(f);
    }
    return FFonts.get();
}

void TScreen::AddForm(TCustomForm* Form) {
    FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    if (FActiveForm == Form) SetActiveForm(nullptr);
    if (FActiveControl && (FActiveControl == Form || Form->ContainsControl(FActiveControl)))
        FActiveControl = nullptr;
}

void TScreen::FormFocused(TCustomForm* Form) {
    auto it = std::find(FForms.begin(), FForms.end(), Form);
    if (it != FForms.end() && it != FForms.begin()) {
        FForms.erase(it);
        FForms.insert(FForms.begin(), Form);
    }
    SetActiveForm(Form);
}

void TScreen::SetActiveForm(TCustomForm* Form) {
    if (FActiveForm == Form) return;
    FActiveForm = Form;
    if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* Control) {
    if (FActiveControl == Control) return;
    FActiveControl = Control;
    if (OnActiveControlChange) OnActiveControlChange(this);
}

TApplication* GetApplication() {
    static TApplication app(nullptr);
    return &app;
}

void DoneApplication() {
    TApplication* app = GetApplication();
    app->ShutdownGui();
    brx::gui::FinishWarmUp();
    if (app->FOwnsGui && app->FGui) {
        delete app->FGui;
        app->FGui = nullptr;
        app->FOwnsGui = false;
    }
}

brx::gui::TGuiState& brx::gui::GuiState() {
    return *GetApplication()->FGuiState;
}

TScreen* GetScreen() {
    static TScreen screen(nullptr);
    return &screen;
}

// ====================================================================================================
// registration
// ====================================================================================================
namespace {
int gTextHeightDummy = 0;
const bool registered = [] {
    RegisterEnum<TPosition>({{"poDesigned", poDesigned},
                             {"poDefault", poDefault},
                             {"poDefaultPosOnly", poDefaultPosOnly},
                             {"poDefaultSizeOnly", poDefaultSizeOnly},
                             {"poScreenCenter", poScreenCenter},
                             {"poDesktopCenter", poDesktopCenter},
                             {"poMainFormCenter", poMainFormCenter},
                             {"poOwnerFormCenter", poOwnerFormCenter}});
    RegisterEnum<TBorderIcon>({{"biSystemMenu", biSystemMenu},
                               {"biMinimize", biMinimize},
                               {"biMaximize", biMaximize},
                               {"biHelp", biHelp}});
    RegisterEnum<TFormStyle>({{"fsNormal", fsNormal},
                              {"fsMDIChild", fsMDIChild},
                              {"fsMDIForm", fsMDIForm},
                              {"fsStayOnTop", fsStayOnTop}});
    RegisterEnum<TWindowState>(
        {{"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}});
    TPropInfo textHeight;
    textHeight.Name = "TextHeight";
    textHeight.Kind = TTypeKind::tkInteger;
    textHeight.Get = [](TObject*) { return TValue(gTextHeightDummy); };
    textHeight.Set = [](TObject*, const TValue&, TComponent*) {};
    RegisterClassInfo<TCustomForm, TWinControl>("TCustomForm")
        .Prop("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
        .Prop("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
        .Prop("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle)
        .Prop("Position", &TCustomForm::Position, &TCustomForm::SetPosition)
        .Prop("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState)
        .Prop("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview)
        .Prop("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch)
        .Prop("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled)
        .Prop("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder)
        .RefProp("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
        .Custom(textHeight)
        .EventProp("OnCreate", &TCustomForm::OnCreate)
        .EventProp("OnDestroy", &TCustomForm::OnDestroy)
        .EventProp("OnShow", &TCustomForm::OnShow)
        .EventProp("OnHide", &TCustomForm::OnHide)
        .EventProp("OnClose", &TCustomForm::OnClose)
        .EventProp("OnCloseQuery", &TCustomForm::OnCloseQuery)
        .EventProp("OnActivate", &TCustomForm::OnActivate)
        .EventProp("OnDeactivate", &TCustomForm::OnDeactivate)
        .EventProp("OnPaint", &TCustomForm::OnPaint);
    RegisterClassInfo<TForm, TCustomForm>("TForm");
    RegisterClassInfo<TControlScrollBar, TPersistent>("TControlScrollBar")
        .Prop("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition)
        .Prop("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange)
        .Prop("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible)
        .Prop("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement);
    RegisterClassInfo<TScrollingWinControl, TWinControl>("TScrollingWinControl")
        .Prop("AutoScroll", &TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll)
        .ObjectProp("HorzScrollBar", &TScrollingWinControl::HorzScrollBar)
        .ObjectProp("VertScrollBar", &TScrollingWinControl::VertScrollBar);
    RegisterClassInfo<TScrollBox, TScrollingWinControl>("TScrollBox")
        .Prop("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle);
    return true;
}();
} // namespace
