#pragma once
// Forms, the application and the screen.
//
// Making a form: a form class's constructor cannot read the layout of the class being made (the derived
// parts do not exist yet), so forms are made in two steps, which CreateForm<T>(owner, ...) runs:
// `new T(owner, ...)`, then ReadLayout() (the layouts of the class chain, raising EResNotFound naming the
// class when there is none; a form made with the CreateNew constructor TCustomForm(owner, 0) reads none),
// then AfterConstruction() (OnCreate). A form class that must act after its layout is read overrides
// ReadLayout and calls the base first. Application->CreateForm<T>() does the same with the application as
// owner and makes the first form the main form; BRX_FORM(TClass) in a class body adds TClass::Create(...).
// Free(), Release() or the owner run OnDestroy before the destructors; a plain delete does not (the
// derived parts an OnDestroy handler uses are gone by the time a base destructor runs).
//
// Self-drawn frames: a form whose window style (CreateParams, after WM_NCCREATE) lacks WS_CAPTION has no
// frame from the window system. Its client area is what WM_NCCALCSIZE answers; WM_NCPAINT draws the rest
// through a TWindowCanvas; WM_NCHITTEST answers decide what a press there does (HTCAPTION moves the form,
// the border codes size it, other codes reach WM_NCLBUTTONDOWN & co. for the form to act on).
//
// A form inside another control: SetParent(Control) places the form in Control's client area at Left/Top,
// a child window without the window system's frame (a self-drawn one stays), clipped by Control and moving
// with it; SetParent(nullptr) makes it a top-level window again. The top-level form around it stays the
// active window; the child form has an activation of its own: the focus moving into it (or a click in it)
// makes it active (Activate, OnActivate; Deactivate, OnDeactivate on the child form that was), and a
// child form made active again gives the focus back to its ActiveControl. Keys work in it as in a top-level
// form: KeyPreview (the outer forms' first), Tab among its own controls, Enter and Escape to its own
// default and cancel buttons (then to the forms around it). Maximised, it fills the parent's client area
// (WM_GETMINMAXINFO). Its ancestors hear of it through WM_PARENTNOTIFY (WM_CREATE when placed, WM_DESTROY
// when taken out or destroyed). A parent destroyed frees its child forms with it.
#include "platform/gui/Controls.h"

#include <functional>
#include <memory>
#include <vector>

class TAppWindow;
namespace brx::gui {
class TGuiState;
TGuiState& GuiState();
} // namespace brx::gui
class TStringList;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateItem>;

struct TCreateParams {
    String Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND WndParent = nullptr;
};

class TCustomForm : public TWinControl {
public:
    // The layout constructor: the layout is read by CreateForm (see above).
    explicit TCustomForm(TComponent* AOwner);
    // CreateNew: a form without a layout.
    TCustomForm(TComponent* AOwner, int Dummy);
    ~TCustomForm() override;

    // Reads the layouts of the class chain (stopping before TForm). Raises EResNotFound naming the class
    // when none is found; does nothing for a form made by CreateNew.
    virtual void ReadLayout();
    // Runs OnCreate (unless the layout asked for the old creation order, which runs it in ReadLayout).
    virtual void AfterConstruction();
    // Makes the window now (a form made by CreateNew has none until it is first shown), so that its frame,
    // and with it the difference between its size and its client size, is known before it shows.
    void HandleNeeded() { EnsureWindow(); }
    // Runs OnDestroy.
    void BeforeDestruction() override;

    void Show();
    void Hide();
    // Asks CloseQuery, then OnClose; the action decides (hide, free, minimise, nothing). Closing the main
    // form ends the application; closing a modal form sets ModalResult to mrCancel.
    void Close();
    // Shows the form, disables the other forms (WM_ENABLE false, then true again), runs the messages until
    // ModalResult is set (or the application ends: mrCancel), hides the form and answers ModalResult.
    virtual int ShowModal();
    // Frees the form once the messages waiting now have been handled.
    void Release();
    virtual bool CloseQuery();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult v);

    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Control);
    // Moves the keyboard focus to Control (sending CM_EXIT/CM_ENTER along the way); false when refused.
    bool SetFocusedControl(TWinControl* Control);
    void FocusControl(TWinControl* Control);
    void DefocusControl(TWinControl* Control, bool Removing);
    bool Active() const { return FActive; }
    TFormState FormState() const { return FFormState; }

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle v);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons v);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle v);
    // A window shown without activation (a notice beside a control) leaves the focus where it is.
    bool ShowsWithoutActivating() const { return FShowsWithoutActivating; }
    void SetShowsWithoutActivating(bool v);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition v);
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState v);
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool v) { FKeyPreview = v; }
    // The window is drawn see-through, AlphaBlendValue from 0 (clear) to 255 (opaque), where the window
    // system can.
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool v);
    int AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(int v);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int v);
    bool Scaled() const { return FScaled; }
    void SetScaled(bool v) { FScaled = v; }
    bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool v) { FOldCreateOrder = v; }
    TCanvas* Canvas() const;
    // The client area's colour-free size as a layout gives it (ClientWidth/ClientHeight are kept while the
    // frame is not known yet).
    void SetClientSize(int W, int H) override;

    bool CanFocus() const override;
    void SetFocus() override;
    void SetVisible(bool v) override;
    void SetParent(TWinControl* AParent) override;
    void Loaded() override;
    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;
    bool Showing() const override;
    // The window is on the screen: false until Visible has shown it, and so still false in OnShow.
    bool OnScreen() const;
    void SetZOrder(bool TopMost) override;
    // Re-reads the window style (CreateParams, WM_NCCREATE) and rebuilds the frame.
    void RecreateWnd();
    // Recomputes the client area (WM_NCCALCSIZE) and repaints the frame.
    void FrameChanged();
    // A self-drawn frame is painted again (WM_NCPAINT) at its next paint event: several changes in a row
    // cost one painting.
    void InvalidateFrame();
    // True while the window paints its self-drawn frame (its WM_NCPAINT then draws straight onto the
    // window): the whole frame is wanted then, as after the window was uncovered. Drawing sent outside
    // that goes nowhere; it has the frame painted again at the window's next paint.
    bool PaintingFrame() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;

protected:
    friend class TApplication;
    friend class TScreen;
    friend struct TGuiAccess;

    // Reads the layouts of the class chain up to (not including) StopClass; raises EResNotFound when none.
    void ReadLayoutUpTo(const String& StopClass);
    virtual void CreateParams(TCreateParams& Params);
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    virtual void Activate();
    virtual void Deactivate();
    virtual void Paint();
    void SetActive(bool Value);
    void SetWindowFocus();
    QWidget* ClientWidget() const override;
    QWidget* OuterWidget() const override { return FFrame; }
    void UpdateWidgetGeometry() override;
    void UpdateWidgetVisibility() override;
    void SetTextBuf(const String& Value) override;
    void PaintNCDefault(TCanvas* Canvas) override;

    void WMPaint(TWMPaint& Message) override;
    void WMNCHitTest(TWMNCHitTest& Message) override;
    void WMNCCalcSize(TWMNCCalcSize& Message) override;
    void WMNCPaint(TWMNCPaint& Message) override;
    void WMNCActivate(TWMNCActivate& Message) override;
    void WMNCLButtonDown(TWMNCMouse& Message) override;
    void WMNCLButtonDblClk(TWMNCMouse& Message) override;
    void WMSysCommand(TWMSysCommand& Message) override;
    void WMActivate(TWMActivate& Message) override;
    void WMClose(TMessage& Message) override;
    void WMSetFocus(TWMSetFocus& Message) override;
    void WMGetMinMaxInfo(TWMGetMinMaxInfo& Message) override;
    void CMActivate(TMessage& Message) override;
    void CMDeactivate(TMessage& Message) override;
    void CMDialogKey(TCMDialogKey& Message) override;
    void CMDialogChar(TCMDialogChar& Message) override;
    void CMShowingChanged(TMessage& Message) override;
    void CMRelease(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    void ChangeScale(int M, int D) override;

private:
    void Construct();
    void EnsureWindow();
    void ApplyWindowFlags();
    void LayoutFrame(bool SendSize);
    void ApplyPosition();
    void ApplyMinMax();
    // The maximised place and the tracking limits: the work area, frame outside it, as WM_GETMINMAXINFO
    // handlers leave them.
    TMinMaxInfo QueryMinMaxInfo();
    void CloseModal();
    void SetWindowEnabledFlag(bool v) { FWindowEnabled = v; }
    // The frame's size from the window system (user resize, maximise).
    void FrameResized(int W, int H);
    // The window system changed the window's state (minimised, restored, maximised).
    void FrameStateChanged(TWindowState State);
    void FrameMoved(int X, int Y);
    int FrameThickness() const;
    // The screen point of the window's top-left corner (frame included).
    TPoint WindowOrigin() const;
    // A maximised child window takes its maximised place again (its parent's size changed).
    void FitMaximized();

    QWidget* FFrame = nullptr;
    std::unique_ptr<TControlCanvas> FCanvas;
    bool FShownOnce = false;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    TModalResult FModalResult = mrNone;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TFormStyle FFormStyle = fsNormal;
    // Shown modally while another form of the program stays on top: it stays on top too, or it would
    // wait hidden behind that form.
    bool FModalOverTopmost = false;
    bool FShowsWithoutActivating = false;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    // The state a minimised window goes back to.
    TWindowState FRestoreState = wsNormal;
    TFormState FFormState;
    bool FKeyPreview = false;
    bool FAlphaBlend = false;
    int FAlphaBlendValue = 255;
    int FPixelsPerInch = 96;
    bool FScaled = true;
    bool FOldCreateOrder = false;
    bool FCreatedNew = false;
    bool FInitialized = false;
    bool FDestroyRun = false;
    bool FActive = false;
    bool FWindowCreated = false;
    bool FSelfFrame = false;
    bool FPositionPending = true;
    bool FWindowEnabled = true;
    bool FInLayout = false;
    bool FInLayoutCalc = false;
    bool FInCreate = false;
    TPoint FPendingClient{-1, -1};
    DWORD FStyle = 0;
    DWORD FExStyle = 0;
    TRect FClientInWindow;
    TRect FNormalBounds;
    struct TModalLoop* FModalLoop = nullptr;
    friend bool EnableWindow(HWND, bool);
    friend bool IsWindowEnabled(HWND);
    friend LongInt GetWindowLong(HWND, int);
    friend LongInt SetWindowLong(HWND, int, LongInt);
    friend class TWindowCanvas;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
    TForm(TComponent* AOwner, int Dummy) : TCustomForm(AOwner, Dummy) {}
};

// --- scrolling
// -------------------------------------------------------------------------------------------------
enum TScrollBarKind { sbHorizontal, sbVertical };

class TScrollingWinControl;

// One scroll bar of a scrolling control. Scrolling moves the children, as the original does: a child
// scrolled out of view has a negative Left or Top.
class TControlScrollBar : public TPersistent {
public:
    TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind) : FControl(Control), FKind(Kind) {}
    TScrollBarKind Kind() const { return FKind; }
    int Position() const { return FPosition; }
    void SetPosition(int v);
    // The scrolled extent; with AutoScroll it follows the children.
    int Range() const { return FRange; }
    void SetRange(int v);
    bool Visible() const { return FVisible; }
    void SetVisible(bool v);
    int Increment() const { return FIncrement; }
    void SetIncrement(int v) { FIncrement = v > 0 ? v : 1; }
    // Shown now (the range exceeds the client area).
    bool IsScrollBarVisible() const;
    int ScrollPos() const { return IsScrollBarVisible() ? FPosition : 0; }

private:
    friend class TScrollingWinControl;
    TScrollingWinControl* FControl;
    TScrollBarKind FKind;
    int FPosition = 0;
    int FRange = 0;
    bool FVisible = true;
    int FIncrement = 8;
};

class TScrollingWinControl : public TWinControl {
public:
    explicit TScrollingWinControl(TComponent* AOwner);
    ~TScrollingWinControl() override;

    TControlScrollBar* HorzScrollBar() const { return FHorz.get(); }
    TControlScrollBar* VertScrollBar() const { return FVert.get(); }
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool v);
    // Scrolls so that the control is in view.
    void ScrollInView(TControl* AControl);

    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;

protected:
    friend class TControlScrollBar;
    // The width of the border drawn around the client area (and the scroll bars).
    virtual int BorderSize() const { return 0; }
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void UpdateScrollBars();
    QWidget* ClientWidget() const override { return FClient; }
    void UpdateWidgetGeometry() override;
    void RestackChildren() override;
    void WMNCHitTest(TWMNCHitTest& Message) override;
    // The wheel scrolls (sideways with Shift) when no handler took it: three increments a notch.
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
    void CalcAutoRange();
    int FWheelRest = 0;
    std::unique_ptr<TControlScrollBar> FHorz;
    std::unique_ptr<TControlScrollBar> FVert;
    bool FAutoScroll = true;
    bool FUpdating = false;
    QWidget* FClient = nullptr;
    class QScrollBar* FHorzBar = nullptr;
    class QScrollBar* FVertBar = nullptr;
};

// A scrolling area for other controls, with a sunken border when BorderStyle is bsSingle.
class TScrollBox : public TScrollingWinControl {
public:
    explicit TScrollBox(TComponent* AOwner);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);

protected:
    int BorderSize() const override { return FBorderStyle == bsSingle ? 2 : 0; }
    void WMPaint(TWMPaint& Message) override;

private:
    TBorderStyle FBorderStyle = bsSingle;
};

// Makes a form in the two steps described above; a failure frees the half-made form and raises on.
template <class T, class... A> T* CreateForm(A&&... Args) {
    T* Form = new T(std::forward<A>(Args)...);
    try {
        Form->ReadLayout();
        Form->AfterConstruction();
    } catch (...) {
        delete Form;
        throw;
    }
    return Form;
}

#define BRX_FORM(TClass)                                                                                     \
    template <class... A> static TClass* Create(A&&... Args) {                                               \
        return ::CreateForm<TClass>(std::forward<A>(Args)...);                                               \
    }

// --- the application
// -------------------------------------------------------------------------------------------
using TExceptionEvent = std::function<void(TObject* Sender, Exception& E)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

// MessageBox buttons and icons, and the answers.
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_ABORTRETRYIGNORE = 0x02;
constexpr int MB_YESNOCANCEL = 0x03;
constexpr int MB_YESNO = 0x04;
constexpr int MB_RETRYCANCEL = 0x05;
constexpr int MB_ICONHAND = 0x10;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONASTERISK = 0x40;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Attaches to the program's QApplication, making one when there is none, and makes the hidden
    // application window that carries the title.
    void Initialize();
    void Initialize(int& argc, char** argv);
    String Title() const { return FTitle; }
    void SetTitle(const String& v);
    String ExeName() const;

    // Makes a form with the application as owner (see CreateForm); the first one becomes the main form.
    template <class T, class... A> T* CreateForm(A&&... Args) {
        T* Form = ::CreateForm<T>(static_cast<TComponent*>(this), std::forward<A>(Args)...);
        FormCreated(Form);
        return Form;
    }
    template <class T> void CreateForm(T*& Reference) { Reference = CreateForm<T>(); }
    TCustomForm* MainForm() const { return FMainForm; }
    bool ShowMainForm() const { return FShowMainForm; }
    void SetShowMainForm(bool v) { FShowMainForm = v; }

    // Shows the main form and runs the messages until Terminate (or the main form closes); OnIdle runs
    // each time the waiting messages are done.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Handles every message waiting now.
    void ProcessMessages();
    // Waits for a message and handles it (and whatever waits with it).
    void HandleMessage();
    // True while one of the program's windows is the active one.
    bool Active() const { return FActive; }
    // The program is asked from outside to end (SIGTERM, or SIGHUP as the session ends): the main form is
    // closed as the user would close it, and from then on nobody is there to answer a question.
    bool EndingSession() const { return FEndingSession; }
    // Asks the program to end as a termination signal does (tests; the signals come here).
    void EndSession();
    // The program is asked to end, also by a termination signal the message loop has not taken yet: long
    // work done in one go (a large board being read) stops early, so that the end is answered.
    bool EndRequested() const;
    // Runs when the program is made to end in the middle of the message loop (the display went away):
    // saves what can still be saved, without the GUI. The program then ends at once.
    std::function<void()> OnDisplayLost;
    void BringToFront();
    // Restores, shows and activates the main form (another copy asked for it); false without one.
    bool BringMainFormForward();
    // The main form is shown, not minimised, and it or a window of ours in front of it is the active one.
    bool MainFormInFront() const;
    void Minimize();
    void Restore();

    // Call inside a catch block: the exception goes to OnException, or to ShowException. EAbort is silent.
    void HandleException(TObject* Sender);
    // Reports the error on the standard error stream.
    void ShowException(const Exception& E);
    // A plain message box (QMessageBox) with MB_* buttons; answers ID*.
    int MessageBox(const String& Text, const String& Caption, int Flags = MB_OK);

    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool v) { FShowHint = v; }
    // The background of the hint windows.
    TColor HintColor() const { return FHintColor; }
    void SetHintColor(TColor v);
    int ExitCode() const { return FExitCode; }

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TExceptionEvent OnException;
    TIdleEvent OnIdle;

private:
    friend struct TGuiAccess;
    friend void DoneApplication();
    friend brx::gui::TGuiState& brx::gui::GuiState();
    friend class TCustomForm;
    void FormCreated(TCustomForm* Form);
    void EnsureGui();
    void AttachToGui();
    void ShutdownGui();
    void SetActive(bool v);
    void DoIdle();
    static void PostRoutine();

    String FTitle;
    TCustomForm* FMainForm = nullptr;
    bool FShowMainForm = true;
    bool FTerminated = false;
    bool FActive = false;
    bool FEndingSession = false;
    // The session end closes the main form from the outermost loop, once the loops opened inside it (modal
    // forms, menus) have given up: its close may free what they still run in.
    bool FCloseForSessionEnd = false;
    bool FShowHint = true;
    TColor FHintColor = clInfoBk;
    bool FAttached = false;
    bool FOwnsGui = false;
    int FExitCode = 0;
    int FRunLevel = 0;
    std::unique_ptr<TAppWindow> FAppWindow;
    std::unique_ptr<brx::gui::TGuiState> FGuiState;
    class QApplication* FGui = nullptr;
    class QObject* FStateWatcher = nullptr;
};

// --- the screen
// ---------------------------------------------------------------------------------------------
class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    int Width() const;
    int Height() const;
    int DesktopWidth() const { return Width(); }
    int DesktopHeight() const { return Height(); }
    // The desktop without panels and docks.
    TRect WorkAreaRect() const;
    int WorkAreaLeft() const { return WorkAreaRect().Left; }
    int WorkAreaTop() const { return WorkAreaRect().Top; }
    int WorkAreaWidth() const { return WorkAreaRect().Width(); }
    int WorkAreaHeight() const { return WorkAreaRect().Height(); }
    int PixelsPerInch() const;

    // The form that last had the focus (it stays while another program is active).
    TCustomForm* ActiveForm() const { return FActiveForm; }
    TCustomForm* ActiveCustomForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const { return FActiveControl; }
    // Every form, the most recently active first.
    int FormCount() const { return static_cast<int>(FForms.size()); }
    TCustomForm* Forms(int Index) const;
    int CustomFormCount() const { return FormCount(); }
    TCustomForm* CustomForms(int Index) const { return Forms(Index); }

    // A cursor for the whole application while not crDefault (crHourGlass around long work); setting
    // crDefault gives every control its own cursor back.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor v);
    // Font family names, sorted.
    TStringList* Fonts();

    TNotifyEvent OnActiveFormChange;
    TNotifyEvent OnActiveControlChange;

private:
    friend class TCustomForm;
    friend struct TGuiAccess;
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    void FormFocused(TCustomForm* Form);
    void SetActiveForm(TCustomForm* Form);
    void SetActiveControl(TWinControl* Control);

    std::vector<TCustomForm*> FForms;
    TCustomForm* FActiveForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    TCursor FCursor = crDefault;
    std::unique_ptr<TStringList> FFonts;
};

// The global objects, made on first use and alive for the program's run.
TApplication* GetApplication();
// Ends the application object's work while the GUI still runs: frees its forms (their OnDestroy runs),
// its application window and the GUI it made. The program's entry calls it after Run; left to the end
// of the process it would come after the GUI's own state is gone.
void DoneApplication();
TScreen* GetScreen();
struct TApplicationRef {
    TApplication* operator->() const { return GetApplication(); }
    operator TApplication*() const { return GetApplication(); }
};
struct TScreenRef {
    TScreen* operator->() const { return GetScreen(); }
    operator TScreen*() const { return GetScreen(); }
};
inline constexpr TApplicationRef Application{};
inline constexpr TScreenRef Screen{};

// The hourglass for the whole application while long work runs, the former cursor back however it ends.
class TScreenHourGlass {
public:
    TScreenHourGlass() : FOld(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~TScreenHourGlass() { Screen->SetCursor(FOld); }
    TScreenHourGlass(const TScreenHourGlass&) = delete;
    TScreenHourGlass& operator=(const TScreenHourGlass&) = delete;

private:
    TCursor FOld;
};

// --- the application-wide keyboard hook
// ---------------------------------------------------------------------- Every key press and release of the
// program's windows passes the hooks (the latest added first) before any control sees it; a hook answers true
// to consume the key. Key is the virtual-key code.
using TKeyboardHook = std::function<bool(Word Key, TShiftState Shift, bool KeyDown)>;
int AddKeyboardHook(TKeyboardHook Hook);
// The same with the key data the window system's keyboard hook gets: bit 30 set when the key was down
// already (an auto-repeat, and every release), bit 31 set on release.
using TKeyboardHookEx = std::function<bool(Word Key, TShiftState Shift, LongInt KeyData)>;
int AddKeyboardHookEx(TKeyboardHookEx Hook);
void RemoveKeyboardHook(int Id);

// The windows of the program's forms other than Except, enabled and visible, are disabled; Enable gives
// them back.
std::vector<TCustomForm*> DisableTaskWindows(TCustomForm* Except);
void EnableTaskWindows(const std::vector<TCustomForm*>& Windows);
