// TCustomForm: top-level windows, their frames, showing, closing, modal loops and the focus inside them.
#include "platform/gui/Forms.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/GuiState.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

#include <QApplication>
#include <QWindow>

#include <algorithm>

using namespace brx::gui;

// ====================================================================================================
// TWindowCanvas
// ====================================================================================================
TWindowCanvas::TWindowCanvas(TWinControl* Control) : FControl(Control) {
    // Only a form whose self-drawn frame is being painted right now gets its frame widget as the
    // drawing surface.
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
        // A single 1x1 image, shared by every canvas that has nothing else to draw on, swallows
        // the drawing.
        BeginPaint(&scratch);
    }
}

// Ends only a paint that was begun. A form canvas used outside its frame paint has its drawing
// thrown away, so the frame is scheduled for a full repaint instead.
TWindowCanvas::~TWindowCanvas() {
    if (HandleAllocated()) EndPaint();
    if (auto* f = dynamic_cast<TCustomForm*>(FControl))
        if (!f->PaintingFrame()) f->InvalidateFrame();
}

// ====================================================================================================
// TCustomForm
// ====================================================================================================
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    // The layout is read later, in ReadLayoutUpTo.
    Construct();
}

// The int overload marks the form as made without a layout, so ReadLayoutUpTo only creates its
// window.
TCustomForm::TCustomForm(TComponent* AOwner, int) : TWinControl(AOwner) {
    FCreatedNew = true;
    Construct();
}

// The frame widget is the top-level window and carries the client widget as its child. Both start
// at 320x240, with the client covering the whole frame until EnsureWindow and LayoutFrame work out
// the frame's thickness.
void TCustomForm::Construct() {
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FVisible = false;
    FParentColor = false;
    FParentFont = false;
    FColor = clBtnFace;
    FBrush->SetColor(FColor);
    FWidth = 320;
    FHeight = 240;
    // Loaded compares this value with the PixelsPerInch a layout sets, to decide whether to scale
    // the form.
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

// The form leaves the application, the focus state, its parent and the screen's list before its
// widgets are deleted.
TCustomForm::~TCustomForm() {
    Destroying();
    if (FModalLoop) FModalResult = mrCancel;
    if (Application->FMainForm == this) Application->FMainForm = nullptr;
    // A form going away is told of no deactivation while another one takes its place.
    if (GuiState().FocusedForm == this) GuiState().FocusedForm = nullptr;
    std::erase(GuiState().ActiveChildForms, this);
    // A child form leaves its parent before its window goes: the parent's window keeps no part of it.
    if (FParent) {
        NotifyParents(this, WM_DESTROY);
        if (FParent) FParent->RemoveControl(this);
    }
    FormHidden(this);
    GuiState().Forget(this);
    Screen->RemoveForm(this);
    // Detached first, because deleting a QWidget deletes its children too.
    if (FWidget) FWidget->setParent(nullptr);
    if (FFrame) {
        // The frame widget's pointer back to the form is cleared, and FFrame is nulled, before the
        // delete, so code reached while the frame is being deleted finds neither.
        static_cast<TFrameWidget*>(FFrame)->Form = nullptr;
        QWidget* fr = FFrame;
        FFrame = nullptr;
        delete fr;
    }
}

// Also feeds ApplyWindowFlags, which turns such a form into a tool-tip type window.
void TCustomForm::SetShowsWithoutActivating(bool v) {
    FShowsWithoutActivating = v;
    FFrame->setAttribute(Qt::WA_ShowWithoutActivating, v);
    ApplyWindowFlags();
}

void TCustomForm::ReadLayout() {
    ReadLayoutUpTo("TForm");
}

// The align lock spans both reading and window creation, so nothing aligns against a half-read
// layout. fsCreating makes Visible only a recorded value during the read (see SetVisible). A form
// made without a layout only gets its window, and a class with no layout at all raises
// EResNotFound.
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
    // Parents are realigned before their children, so each child aligns inside its parent's final
    // bounds.
    realign(this);
    // With OldCreateOrder, OnCreate runs here, right after the layout; otherwise AfterConstruction
    // runs it.
    if (FOldCreateOrder) DoCreate();
}

// A Visible recorded while the layout was read is applied now, after OnCreate in the new order;
// the record is cleared first.
void TCustomForm::AfterConstruction() {
    FInitialized = true;
    if (!FOldCreateOrder) DoCreate();
    if (FFormState.Contains(fsVisible)) {
        FFormState.Exclude(fsVisible);
        SetVisible(true);
    }
}

// Runs only once: it hides a visible form, which fires OnHide, and then fires OnDestroy.
void TCustomForm::BeforeDestruction() {
    if (FDestroyRun) return;
    FDestroyRun = true;
    if (FVisible) Guarded(this, [&] { SetVisible(false); });
    Guarded(this, [&] { DoDestroy(); });
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
    int screenPPI = Screen->PixelsPerInch();
    // Scales only when the layout's PixelsPerInch differs from the screen's. A layout at 96 on a
    // 144 screen scales by 144/96, and PixelsPerInch then becomes 144, so a second Loaded does not
    // scale again.
    if (FScaled && FPixelsPerInch > 0 && FPixelsPerInch != screenPPI) {
        ChangeScale(screenPPI, FPixelsPerInch);
        FPixelsPerInch = screenPPI;
    }
}

void TCustomForm::ChangeScale(int M, int D) {
    if (M == D) return;
    // Rounds to the nearest value using 64-bit arithmetic: at 144/96, a height of 13 gives (1872 +
    // 48) / 96 = 20.
    auto mul = [&](int v) { return static_cast<int>((static_cast<long long>(v) * M + D / 2) / D); };
    TAlignLock align(*this);
    // Children are scaled first, under the align lock, so aligning waits for the form's new size.
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->ChangeScale(M, D);
    FFont->SetHeight(mul(FFont->Height()));
    // Before the window exists, the client size waits in FPendingClient; it is scaled and used as
    // the bounds until EnsureWindow applies it. Otherwise the current client area is scaled.
    if (FPendingClient.X >= 0) {
        FPendingClient = TPoint(mul(FPendingClient.X), mul(FPendingClient.Y));
        SetBounds(FLeft, FTop, FPendingClient.X, FPendingClient.Y);
    } else {
        TRect c = ClientRect();
        SetClientSize(mul(c.Width()), mul(c.Height()));
    }
}

void TCustomForm::SetPixelsPerInch(int v) {
    // Values of 0 or below are ignored.
    if (v > 0) FPixelsPerInch = v;
}

// Translates the form's properties into window styles. From these, EnsureWindow decides whether
// the frame belongs to the window system (full WS_CAPTION) or is self-drawn, and FrameThickness
// decides how thick a self-drawn one is.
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
    // Minimise and maximise boxes are added only for framed, non-dialog styles; the system menu is
    // added for any framed style.
    if (FBorderStyle != bsNone && FBorderStyle != bsDialog) {
        if (FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
        if (FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
    if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
    // A modal form opened while a stay-on-top form is showing is made topmost as well (see
    // ShowModal).
    if (FFormStyle == fsStayOnTop || FModalOverTopmost) Params.ExStyle |= WS_EX_TOPMOST;
    // A child form drops popup and topmost in favour of WS_CHILD, with its parent as the owning
    // window.
    if (FParent) {
        Params.Style = (Params.Style & ~WS_POPUP) | WS_CHILD;
        Params.ExStyle &= ~WS_EX_TOPMOST;
        Params.WndParent = FParent;
    }
}

// Runs once, until RecreateWnd clears FWindowCreated. The styles are fixed first and WM_NCCREATE
// is sent with FInCreate set; then the frame kind, window flags and client layout follow from
// them. A client size asked for earlier is applied last, because only now is the frame's thickness
// known.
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
    // Only a style with the whole of WS_CAPTION keeps the window system's frame.
    FSelfFrame = (FStyle & WS_CAPTION) != WS_CAPTION;
    ApplyWindowFlags();
    LayoutFrame(true);
    if (FPendingClient.X >= 0) {
        TPoint c = FPendingClient;
        // Cleared before the call, so SetClientSize takes its created-window path instead of
        // storing the size again.
        FPendingClient = TPoint(-1, -1);
        SetClientSize(c.X, c.Y);
    }
}

bool TCustomForm::PaintingFrame() const {
    return FFrame && GuiState().PaintingFrame == FFrame;
}

// Repaints the frame minus the client widget's rectangle, which covers that part.
void TCustomForm::InvalidateFrame() {
    if (!FFrame) return;
    // The client window is not under the frame: its contents need no painting for the frame's sake.
    QRegion frame(FFrame->rect());
    if (FWidget && FWidget->parentWidget() == FFrame && !FWidget->isHidden()) frame -= FWidget->geometry();
    FFrame->update(frame);
}

// Does nothing before the first EnsureWindow. Afterwards it reruns it, so styles, frame kind,
// flags and client layout follow the changed properties; the widgets themselves are kept.
void TCustomForm::RecreateWnd() {
    if (!FWindowCreated) return;
    FWindowCreated = false;
    TRect client = ClientRect();
    (void)client;
    EnsureWindow();
    if (FFrame) FFrame->update();
}

// Builds the Qt window flags from the styles. setWindowFlags hides a widget, so the call is
// skipped when nothing changed, and a frame that was visible is shown again afterwards. FInLayout
// keeps the resize and move events this causes from feeding back through FrameResized and
// FrameMoved. The title and geometry are set again.
void TCustomForm::ApplyWindowFlags() {
    // A child window has its parent's place and clipping, and no frame from the window system.
    if (!FFrame || FParent) return;
    Qt::WindowFlags f = Qt::Window;
    if (FSelfFrame) {
        f |= Qt::FramelessWindowHint;
    } else {
        // Tool and dialog types replace the plain window type; a self-drawn frame stays a
        // frameless plain window.
        if (FExStyle & WS_EX_TOOLWINDOW)
            f = Qt::Tool;
        else if (FBorderStyle == bsDialog)
            f = Qt::Dialog;
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (FStyle & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (FStyle & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
        if (FStyle & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
    }
    // A modal form is a dialog to the window system: X11 window managers keep only windows of the
    // transient kinds above the window they were opened from, so a plain window went behind the disabled
    // form it was opened from at the first click there, and the program looked frozen.
    if (FFormState.Contains(fsModal) && (f & Qt::WindowType_Mask) == Qt::Window)
        f = (f & ~Qt::WindowType_Mask) | Qt::Dialog;
    if (FExStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    // A window of the tool-tip kind is one that no platform activates, whatever its window manager.
    if (FShowsWithoutActivating) f = (f & ~Qt::WindowType_Mask) | Qt::ToolTip;
    if (FFrame->windowFlags() == f) return;
    bool wasVisible = FFrame->isVisible();
    TScopedValue<bool> inLayout(FInLayout, true);
    FFrame->setWindowFlags(f);
    FFrame->setWindowTitle(FText);
    FFrame->setGeometry(FLeft, FTop, FWidth, FHeight);
    if (wasVisible) FFrame->show();
}

// Returns 0 for the window system's frame. Otherwise the first of thick frame, dialog frame and
// border found in the style decides the thickness, checked in that order.
int TCustomForm::FrameThickness() const {
    if (!FSelfFrame) return 0;
    if (FStyle & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if (FStyle & WS_DLGFRAME) return GetSystemMetrics(SM_CXDLGFRAME);
    if (FStyle & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

// Works out where the client widget sits inside the window. Once the window exists, WM_NCCALCSIZE
// is sent with the window's bounds, and WMNCCalcSize insets them by the frame's thickness: with
// thickness 4, a 320x240 window gets a 312x232 client at (4, 4). FInLayoutCalc keeps this from
// running again inside that message. Before the window exists, the client covers the whole window.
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
        // A frame thicker than half the window leaves an empty client area, never a negative one.
        if (c.Right < c.Left) c.Right = c.Left;
        if (c.Bottom < c.Top) c.Bottom = c.Top;
    }
    FClientInWindow = c;
    if (FWidget) FWidget->setGeometry(c.Left, c.Top, c.Width(), c.Height());
    if (FFrame) FFrame->update();
    // WM_SIZE goes out only when asked for and only if the client size really changed; it is
    // flagged as maximised or restored.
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

// A child form's position is in its parent's client coordinates and is mapped to the screen here.
TPoint TCustomForm::WindowOrigin() const {
    return FParent ? FParent->ClientToScreen(TPoint(FLeft, FTop)) : TPoint(FLeft, FTop);
}

TPoint TCustomForm::ClientOrigin() const {
    const TPoint o = WindowOrigin();
    return TPoint(o.X + FClientInWindow.Left, o.Y + FClientInWindow.Top);
}

// Before the window exists, the frame's thickness is unknown. The wanted size is kept and used for
// the whole window meanwhile, and EnsureWindow applies it again as the client size.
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

// Moves the frame to the form's bounds with FInLayout set, so the move and resize events this
// causes are not taken for the user's own. It then lays out the client without sending WM_SIZE and
// restacks the children.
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

// A form's visibility is carried by its frame, which is shown and hidden in CMShowingChanged.
void TCustomForm::UpdateWidgetVisibility() {}

void TCustomForm::FrameStateChanged(TWindowState State) {
    // Restored from minimised, a window takes the state it had before (maximised stays maximised).
    if (FWindowState == wsMinimized && State == wsNormal) State = FRestoreState;
    FWindowState = State;
    // A size the window system gives comes with its own resize.
    if (State != wsMinimized) LayoutFrame(true);
}

// Takes a size from the window system, unless it is the echo of the layer's own change or no
// change at all.
void TCustomForm::FrameResized(int W, int H) {
    if (FInLayout || (W == FWidth && H == FHeight)) return;
    SetBounds(FLeft, FTop, W, H);
}

void TCustomForm::FrameMoved(int X, int Y) {
    if (FInLayout || (X == FLeft && Y == FTop)) return;
    SetBounds(X, Y, FWidth, FHeight);
}

// Maximised by default means the work area with the frame pushed outside it on every side: a
// 1920x1040 work area at (0, 0) with thickness 4 gives 1928x1048 at (-4, -4). Tracking sizes start
// unbounded, and WM_GETMINMAXINFO then lets constraints and handlers narrow them.
TMinMaxInfo TCustomForm::QueryMinMaxInfo() {
    TMinMaxInfo mmi;
    TRect wa = Screen->WorkAreaRect();
    int t = FrameThickness();
    mmi.ptMaxSize = TPoint(wa.Width() + 2 * t, wa.Height() + 2 * t);
    mmi.ptMaxPosition = TPoint(wa.Left - t, wa.Top - t);
    if (FParent) {
        // A child window is maximised into its parent's client area, frame and all.
        const TRect pc = FParent->ClientRect();
        mmi.ptMaxSize = TPoint(pc.Width(), pc.Height());
        mmi.ptMaxPosition = TPoint(0, 0);
    }
    mmi.ptMinTrackSize = TPoint(0, 0);
    mmi.ptMaxTrackSize = TPoint(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi;
}

// Passes the tracking limits to the frame, keeping the maximum at 1 or more. A window-system frame
// without WS_THICKFRAME is pinned to its current size. Qt may resize the frame to fit the new
// limits, so a changed size is taken back into the bounds.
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

// Applies a Position once after SetPosition: centred on the screen, or on the main or owner form
// (the owner only when it is a form), falling back to the screen when there is no such form. For
// example, a 320x240 form on a 1920x1080 screen goes to (800, 420). Negative results become 0.
// Other positions leave the bounds alone but still clear the pending flag.
void TCustomForm::ApplyPosition() {
    // A child window stays where its parent has it.
    if (!FPositionPending || FParent) return;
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
    // While a layout is being read, Visible is only recorded; AfterConstruction applies it.
    if (FFormState.Contains(fsCreating)) {
        if (v)
            FFormState.Include(fsVisible);
        else
            FFormState.Exclude(fsVisible);
        return;
    }
    TWinControl::SetVisible(v);
}

// Showing and hiding both run through CM_SHOWINGCHANGED.
void TCustomForm::CMVisibleChanged(TMessage&) {
    Perform(CM_SHOWINGCHANGED, 0, 0);
}

// fsShowing is held for the whole change, so OnShow or OnHide setting Visible again raises an
// error instead of recursing. Showing creates the window, calls MakeDeferredWidgets on the first
// show only, fires OnShow, and then applies Position and the size limits before the frame appears.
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
        // The state is set back to normal first, so SetWindowState takes its maximise path with
        // the frame already shown.
        if (FWindowState == wsMaximized) {
            FWindowState = wsNormal;
            FFrame->show();
            SetWindowState(wsMaximized);
        } else if (FWindowState == wsMinimized && !FParent) {
            FFrame->showMinimized();
        } else {
            FFrame->show();
        }
        // As on the window system, a window that appears is activated first and then has its self-drawn
        // frame painted, in the state it is in: whatever that painting works out (such as where its title
        // items go) holds from then on, and the first paint event finds the frame already drawn. A child
        // window leaves the activation where it is.
        if (!FShowsWithoutActivating && !FParent) ActivateForm(this);
        if (FSelfFrame && FWindowState != wsMinimized && FVisible) Perform(WM_NCPAINT, 1, 0);
    } else {
        Guarded(this, [&] { DoHide(); });
        if (FFrame) FFrame->hide();
        if (FParent)
            ChildFormLeft(this);
        else
            FormHidden(this);
    }
}

// A child form is showing only while its parent is.
bool TCustomForm::Showing() const {
    return FVisible && (!FParent || FParent->Showing());
}

// Moves a form into or out of a parent. A form cannot go inside itself or inside a control it
// contains, and a modal form cannot go inside anything. Afterwards the window is recreated for the
// new style and shown again if visible. A form made top-level is activated, unless activation is
// switched off for it or a show is in progress.
void TCustomForm::SetParent(TWinControl* AParent) {
    if (FParent == AParent) return;
    if (AParent && (AParent == this || ContainsControl(AParent)))
        throw EInvalidOperation("A form cannot be placed inside itself");
    if (AParent && FFormState.Contains(fsModal))
        throw EInvalidOperation("Cannot place a modal form inside a control");
    if (FParent) {
        NotifyParents(this, WM_DESTROY);
        // FParent is tested again, because the WM_DESTROY notification may already have removed
        // the form from it.
        if (FParent) ChildFormLeft(this);
    } else {
        // A top-level window going inside another gives its activation up.
        FormHidden(this);
    }
    TWinControl::SetParent(AParent);
    // The window style follows (WS_CHILD), and with it the frame: the window system's is gone inside a
    // parent, a self-drawn one stays.
    RecreateWnd();
    ApplyWindowFlags();
    UpdateWidgetGeometry();
    if (FVisible && FFrame) {
        FFrame->show();
        if (!FParent && !FShowsWithoutActivating && !FFormState.Contains(fsShowing)) ActivateForm(this);
    }
    if (FParent) NotifyParents(this, WM_CREATE);
}

// Whether the frame is really on screen, which Visible alone does not tell.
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

// A top-level form is raised and activated, or lowered; a hidden form, or one without a frame, is
// left where it is.
void TCustomForm::SetZOrder(bool TopMost) {
    // A child window moves among its siblings only; the activation stays where it is.
    if (FParent) return TWinControl::SetZOrder(TopMost);
    if (!FFrame || !FVisible) return;
    if (TopMost) {
        RaiseWindow(FFrame, false);
        if (!FShowsWithoutActivating) ActivateForm(this);
    } else {
        FFrame->lower();
    }
}

// A modal form only gets mrCancel; its loop then runs CloseModal, which asks OnCloseQuery and
// OnClose. Otherwise OnClose starts from caHide. Closing the main form ends the application
// whatever the action, unless it is caNone. caMinimize minimises the form; caFree, or any other
// action, frees it later through Release.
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

// Freeing is deferred twice: first the posted CM_RELEASE, then a queued call from CMRelease.
void TCustomForm::Release() {
    PostMessage(this, CM_RELEASE, 0, 0);
}

void TCustomForm::CMRelease(TMessage&) {
    // Freed on the next turn of the message loop, once the window's own event has returned.
    QPointer<QWidget> guard(FFrame);
    // The QPointer tracks the frame, which the destructor deletes; if the form was destroyed in
    // the meantime, the queued call does nothing.
    QMetaObject::invokeMethod(
        qApp,
        [guard, this] {
            if (guard) Free();
        },
        Qt::QueuedConnection);
}

// Only records the result; a running ShowModal loop acts on it at its next turn.
void TCustomForm::SetModalResult(TModalResult v) {
    FModalResult = v;
}

// While the loop runs, FModalLoop points at one of these on ShowModal's stack; otherwise it is
// null.
struct TModalLoop {
    bool Running = true;
};

// Runs a nested event loop until a result stands. It raises for a form that is already visible,
// disabled, modal, an MDI child or a child form. The other windows are disabled for the duration.
// On exit, in reverse order of the guards below, the form is hidden, the other windows are enabled
// again, the previously active form is reactivated, fsModal is cleared, and a temporary topmost
// style is removed.
int TCustomForm::ShowModal() {
    // Once the session's end has been asked nobody is there to answer: no question opens, and the end
    // goes on.
    if (Application->EndingSession()) return mrCancel;
    if (FVisible || !FEnabled || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
        throw EInvalidOperation("Cannot make a visible window modal");
    if (FParent) throw EInvalidOperation("Cannot make a child window modal");
    // A control holding the mouse capture is told to cancel, and the capture is released.
    if (GetCapture()) SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    // Set before the window flags are applied below, which makes the frame a dialog to the window
    // system.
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
        ApplyWindowFlags();
    };
    bool topmostShown = false;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f != this && !f->Parent() && f->Visible() && f->FormStyle() == fsStayOnTop) topmostShown = true;
    }
    // A form that is not itself stay-on-top is made topmost while a stay-on-top form is showing,
    // and set back when the loop ends.
    if (topmostShown && FFormStyle != fsStayOnTop) {
        FModalOverTopmost = true;
        RecreateWnd();
    }
    TScopeExit overTopmost([this] {
        if (!FModalOverTopmost) return;
        FModalOverTopmost = false;
        RecreateWnd();
    });
    // The window system keeps a modal form above the one it was opened from.
    EnsureWindow();
    ApplyWindowFlags();
    TCustomForm* over = activeBefore ? activeBefore : Application->MainForm();
    if (FFrame && over && over != this && TGuiAccess::Frame(over) &&
        TGuiAccess::Frame(over)->windowHandle()) {
        // winId forces a native window, so windowHandle exists for the transient parent.
        FFrame->winId();
        if (QWindow* w = FFrame->windowHandle())
            w->setTransientParent(TGuiAccess::Frame(over)->windowHandle());
    }
    TScopeExit restored(restore);
    Show();
    TScopeExit hidden([this] { Hide(); });
    // Reset after Show, so a result set during OnShow does not count.
    FModalResult = mrNone;
    // On each turn, termination forces mrCancel. A result set by SetModalResult runs CloseModal,
    // which sets it back to mrNone when the close is refused, and the loop goes on. For example,
    // an OK button sets mrOk, OnCloseQuery answers false, and the dialog stays open. Otherwise the
    // loop waits for events.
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

// caNone, from a refusing OnCloseQuery or OnClose, keeps the dialog open by clearing the result.
// caFree keeps the result, so the loop ends and the form is freed later.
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

// The control must be inside this form and must not be the form itself. While loading, it need not
// be focusable yet. The focus moves at once only when the form is active and not loading.
void TCustomForm::SetActiveControl(TWinControl* Control) {
    if (FActiveControl == Control) return;
    bool loading = ComponentState().Contains(csLoading);
    // A child form not shown yet may be given the control it is to focus, as a top-level one may: only the
    // way from the control up to this form counts.
    auto canFocus = [this](TWinControl* c) {
        if (!FParent) return c->CanFocus();
        for (TControl* p = c; p && p != this; p = p->Parent())
            if (!p->Visible() || !p->Enabled()) return false;
        return true;
    };
    if (Control && !(Control != this && ContainsControl(Control) && (loading || canFocus(Control))))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FActiveControl = Control;
    if (!loading && FActive) SetWindowFocus();
}

// Control must not be null. Records the control, then sends the notifications a focus change
// takes: deactivation of the previously focused form and activation of this one, then CM_EXIT for
// each control left and CM_ENTER for each control entered. After every notification the focus is
// checked; if a handler moved it elsewhere, the rest is dropped and false is returned.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
    if (Control != this)
        FActiveControl = Control;
    else
        FActiveControl = nullptr;
    Screen->SetActiveControl(Control);
    Screen->FormFocused(this);
    // csFocusing marks a change already under way for this control, so a nested call for it
    // returns at once.
    if (Control->ControlState().Contains(csFocusing)) return true;
    Control->SetControlState(Control->ControlState() + TControlState{csFocusing});
    struct TClear {
        TWinControl* c;
        ~TClear() { c->SetControlState(c->ControlState() - TControlState{csFocusing}); }
    } clear{Control};
    if (GuiState().FocusedForm != this) {
        if (GuiState().FocusedForm) {
            TCustomForm* old = GuiState().FocusedForm;
            // The old form is taken out of GuiState before its CM_DEACTIVATE, so its handler sees
            // no focused form.
            GuiState().FocusedForm = nullptr;
            old->Perform(CM_DEACTIVATE, 0, 0);
            if (GetFocus() != Control) return false;
        }
        GuiState().FocusedForm = this;
        Perform(CM_ACTIVATE, 0, 0);
        if (GetFocus() != Control) return false;
    }
    {
        ChildFormsFocused(Control);
        if (GetFocus() != Control) return false;
    }
    if (!FFocusedControl) FFocusedControl = this;
    // Exits climb from the last focused control to the first ancestor that contains Control;
    // entries then go down from there one level at a time. Moving from Edit1 in Panel1 to Edit2 in
    // Panel2 exits Edit1 and Panel1, then enters Panel2 and Edit2. FFocusedControl moves before
    // each message, so handlers see the new position.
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

// Forgets Control wherever it holds the focus. With Removing, the focused-control chain falls back
// to Control's parent. A child form passes the rest on to the forms around it; the top-level form
// clears the real focus and the screen's active control when they lie inside Control.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
    if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
    if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
    // The forms around a child form forget the control too; the top-level one takes the focus from it.
    if (FParent)
        if (TCustomForm* outer = GetParentForm(FParent, false))
            return outer->DefocusControl(Control, Removing);
    if (TWinControl* f = GetFocus())
        if (Control->ContainsControl(f)) SetFocusWindow(nullptr, false);
    if (Screen->ActiveControl() && Control->ContainsControl(Screen->ActiveControl()))
        Screen->SetActiveControl(nullptr);
}

// On activation, a form with no active control picks its first tab stop and then takes the focus.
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
    // Focuses the active control, or the form itself when there is none, unless the focus is
    // already there.
    TWinControl* target = FActiveControl ? FActiveControl : this;
    if (GetFocus() == target) return;
    ::SetFocus(target);
}

// A top-level form only needs to be visible and enabled itself; a child form also needs its
// parents to allow it.
bool TCustomForm::CanFocus() const {
    if (FParent) return TWinControl::CanFocus() && Showing();
    return FVisible && FEnabled;
}

// A child form focuses itself only when the focus is not already inside it, and WMSetFocus then
// passes the focus on. A top-level form that is already active is left alone.
void TCustomForm::SetFocus() {
    if (FParent) {
        if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
        if (TWinControl* f = GetFocus(); !f || !ContainsControl(f)) ::SetFocus(this);
        return;
    }
    if (!FActive) {
        if (!(FVisible && FEnabled)) throw EInvalidOperation("Cannot focus a disabled or invisible window");
        SetWindowFocus();
    }
}

TCanvas* TCustomForm::Canvas() const {
    return FCanvas.get();
}

// Each of these setters recreates the window, which does nothing before the window first exists;
// EnsureWindow reads the new value at that point.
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

// The value maps 0..255 onto opacity, so 128 gives about 0.5; when blending is switched off, the
// window is fully opaque.
void TCustomForm::SetAlphaBlend(bool v) {
    FAlphaBlend = v;
    FFrame->setWindowOpacity(FAlphaBlend ? FAlphaBlendValue / 255.0 : 1.0);
}

void TCustomForm::SetAlphaBlendValue(int v) {
    // Out-of-range values are clamped: 300 becomes 255.
    FAlphaBlendValue = std::clamp(v, 0, 255);
    SetAlphaBlend(FAlphaBlend);
}

// Takes effect at the next show, through ApplyPosition.
void TCustomForm::SetPosition(TPosition v) {
    FPosition = v;
    FPositionPending = true;
}

// A hidden form only records the state, which its next show applies. Minimising remembers the
// state to come back to. A child form or a self-drawn frame is maximised by the layer, to the
// bounds QueryMinMaxInfo gives, with the normal bounds kept for restoring. A window-system frame
// is left to Qt.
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
        // A child form has no minimised window; only its state changes.
        if (!FParent) FFrame->showMinimized();
        return;
    }
    // A child window and a self-drawn frame are placed by the layer: the window system knows of neither.
    if (FSelfFrame || FParent) {
        if (old == wsMinimized && !FParent) FFrame->showNormal();
        if (v == wsMaximized) {
            FNormalBounds = BoundsRect();
            TMinMaxInfo mmi = QueryMinMaxInfo();
            // The state is set before SetBounds, so whatever runs from it already sees a maximised
            // form.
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

// Refits a visible, maximised child form to its parent's client area, and does nothing otherwise.
void TCustomForm::FitMaximized() {
    if (!FParent || !FVisible || FWindowState != wsMaximized) return;
    const TMinMaxInfo mmi = QueryMinMaxInfo();
    SetBounds(mmi.ptMaxPosition.X, mmi.ptMaxPosition.Y, mmi.ptMaxSize.X, mmi.ptMaxSize.Y);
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

// Action arrives with the caller's default, caHide from both Close and CloseModal, and the handler
// may change it.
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

// Draws a self-drawn frame. A thickness of 1 is a single line in the window-frame colour. A
// thicker frame is filled with nested one-pixel rectangles in the face colour and then given two
// 3-D edges, starting at the outer rectangle.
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

// Answers in screen coordinates. Outside the window is nowhere; the client area, or anywhere on a
// window-system frame, counts as client. On a self-drawn frame only the band of frame thickness
// counts: a sizing frame on a form that is not maximised answers edges and corners, and otherwise
// the band is plain border.
void TCustomForm::WMNCHitTest(TWMNCHitTest& Message) {
    TPoint p = Message.Pos();
    const TPoint o = WindowOrigin();
    TRect wr = Bounds(o.X, o.Y, FWidth, FHeight);
    if (!wr.Contains(p)) {
        Message.Result = HTNOWHERE;
        return;
    }
    TRect cr = FClientInWindow;
    OffsetRect(cr, o.X, o.Y);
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
        // A corner reaches 16 pixels along each edge: for a 320x240 form with thickness 4, a point
        // at (2, 10) is top-left and a point at (2, 100) is left.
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

// Insets the proposed rectangle by the frame's thickness, which gives LayoutFrame its client area;
// a minimised window keeps the whole rectangle.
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

// A press on the caption or an edge starts a move or resize drag, except a move of a maximised
// window. The title buttons become system commands and are handled by WMSysCommand.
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

// A double-click on the caption toggles maximise only when the style has a maximise box.
void TCustomForm::WMNCLButtonDblClk(TWMNCMouse& Message) {
    if (Message.HitTest() == HTCAPTION && (FStyle & WS_MAXIMIZEBOX)) {
        Perform(WM_SYSCOMMAND, FWindowState == wsMaximized ? SC_RESTORE : SC_MAXIMIZE, 0);
        return;
    }
    DefaultHandler(Message);
}

void TCustomForm::WMSysCommand(TWMSysCommand& Message) {
    switch (Message.CmdType()) {
    // Closing goes through WM_CLOSE to Close, so OnCloseQuery and OnClose run.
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

// The active control is used only if it is inside this form and can take the focus; otherwise the
// first tab stop is used.
void TCustomForm::WMSetFocus(TWMSetFocus& Message) {
    TWinControl::WMSetFocus(Message);
    // A child form given the focus itself hands it on to the control it last had it on (to its first tab
    // stop when there is none), as a dialog does.
    if (!FParent || GetFocus() != this) return;
    TWinControl* target = FActiveControl;
    if (target && !(target != this && ContainsControl(target) && target->CanFocus())) target = nullptr;
    if (!target) target = FindNextControl(nullptr, true, true, false);
    if (target) ::SetFocus(target);
}

// Constraints above 0 override the defaults, except while the form is being read; 0 leaves that
// bound as it is.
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

void TCustomForm::CMDialogChar(TCMDialogChar& Message) {
    // As with the dialog keys: a child form's accelerators answer only when it is asked itself.
    if (FParent && GuiState().DialogKeyForm != this) return;
    TWinControl::CMDialogChar(Message);
}

void TCustomForm::CMDialogKey(TCMDialogKey& Message) {
    // A child form takes the keys sent to it, never those another form hands round to its controls.
    if (FParent && GuiState().DialogKeyForm != this) return;
    // A negative key state means the key is down, so with Alt down these keys go to the inherited
    // handling. Tab without Ctrl moves through the tab order, backwards with Shift; the arrow keys
    // move among the active control's siblings.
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
// registration
// ====================================================================================================
namespace {
int gTextHeightDummy = 0;
// Registers the form's enums and published properties during static initialisation, under the
// class names that layouts and StopClass use. TextHeight is accepted and discarded, so layouts
// that carry it read without error; reading it gives 0.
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
        .Prop("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend)
        .Prop("AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue)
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
