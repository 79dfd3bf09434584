#pragma once
// Controls: the base of everything on a form. TControl has a position inside its parent and takes
// messages; TWinControl is a window (it holds other controls, takes the focus and the keyboard);
// TGraphicControl is drawn on its parent's surface and has no window of its own; TCustomControl is a
// window that paints itself.
//
// How the layer works, for the framework's authors:
// - Messages. Every control has a virtual WndProc(TMessage&). The layer turns the window system's input
//   into messages (mouse, keys, paint, size, move, enable, activate, hit test, set-cursor, timers) and
//   calls WndProc; TControl::WndProc hands the message to Dispatch, which calls the handler method named
//   after the message (WMNCHitTest, CMMouseEnter, ...); the base handlers end in DefaultHandler, which is
//   the window system's own behaviour. To handle a message, override its handler and call the base
//   class's handler where the original calls "inherited"; for a message without a handler (the
//   framework's own WM_USER-range ones), override WndProc and pass the rest on. Perform/SendMessage run
//   WndProc at once; PostMessage queues the message (Messages.h).
// - Mouse. A press first asks the window under the mouse WM_NCHITTEST (screen point), then sends it
//   WM_SETCURSOR (low word of lParam: the hit-test code; high word: the mouse message that follows),
//   then the mouse message itself: client coordinates in lParam (x low, y high, signed) and MK_* flags in
//   wParam for HTCLIENT, or WM_NCLBUTTONDOWN & co. with the hit-test code otherwise (HTCAPTION moves the
//   form, the border codes size it). A windowed control hands mouse messages on to the graphic child under
//   the point (or to the one holding the capture) with the child's coordinates. A control that takes a
//   press keeps the mouse until the release (csCaptureMouse); MouseCapture / SetCaptureControl change
//   that. CM_MOUSEENTER / CM_MOUSELEAVE follow the topmost control under the mouse.
// - Painting. Graphic controls are drawn above their parent's own painting and below its windowed
//   children, in their z-order, as the original draws them; painting happens only in WM_PAINT (Paint()),
//   with Canvas bound to the control for the call; outside painting a control's Canvas only measures text.
//   Invalidate asks for a repaint; Repaint/Update paint at once when shown. WM_ERASEBKGND (wParam: the
//   canvas) fills the background first. A form's frame is drawn in WM_NCPAINT through a TWindowCanvas.
//   PaintTo paints a control and its children onto any canvas, e.g. an off-screen bitmap's.
// - Keys. A key goes to the focused control: first through the application's keyboard hooks (Forms.h),
//   then CN_KEYDOWN (dialog keys: Tab, arrows, Enter and Escape reach the form as CM_DIALOGKEY, which
//   moves the focus or presses the default/cancel button), then WM_KEYDOWN (the form's OnKeyDown first
//   when KeyPreview, then the control's), then WM_CHAR for keys that type a character (KeyPress).
//   Clearing the key in a handler consumes it.
// - Layout. Align (alTop, alBottom, alLeft, alRight, alClient, in that order) and Anchors keep children
//   in place when their parent's client area changes, as in the original.
#include "platform/gui/Classes.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;
class QEvent;
class TWinControl;
class TCustomForm;
class TPopupMenu;
class TControlCanvas;

using Char = QChar;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using TAlignSet = TSet<TAlign>;
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
using TBevelWidth = int;
// A windowed control's own bevel, drawn in its border around what it shows.
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelEdge { beLeft, beTop, beRight, beBottom };
using TBevelEdges = TSet<TBevelEdge>;
using TBorderWidth = int;
using TTabOrder = int;

using TCursor = short;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crSize = -22;

enum TControlStyleItem {
    csAcceptsControls,
    csCaptureMouse,
    csDesignInteractive,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csDisplayDragImage,
    csReflector,
    csActionClient,
    csMenuEvents
};
using TControlStyle = TSet<TControlStyleItem>;
enum TControlStateItem {
    csLButtonDown,
    csClicked,
    csPalette,
    csReadingState,
    csAlignmentNeeded,
    csFocusing,
    csCreating,
    csPaintCopy,
    csCustomPaint,
    csDestroyingHandle,
    csDocking
};
using TControlState = TSet<TControlStateItem>;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, Char& Key)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
using TWndMethod = std::function<void(TMessage& Message)>;

// Dragging between controls: a drag starts on the source (BeginDrag, or a left press with dmAutomatic),
// asks each control under the mouse whether it takes the source (OnDragOver's Accept), drops on the
// release over one that does (OnDragDrop) and ends on the source either way (OnEndDrag, Target nullptr
// when nothing took it). Escape or another button cancels.
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TStartDragEvent = std::function<void(TObject* Sender)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
// The distance the mouse moves before a drag that was not immediate starts.
constexpr int DefaultDragThreshold = 5;

// MK_* flags and key data as shift states.
TShiftState KeysToShiftState(Word Keys);
TShiftState KeyDataToShiftState(LongInt KeyData);
// True when Str has the accelerator character VK ("&K" in "O&K").
bool IsAccel(Word VK, const String& Str);
// The hint before "|" and after it.
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);

// Size limits of a control; 0 means none.
class TSizeConstraints : public TPersistent {
public:
    explicit TSizeConstraints(class TControl* Control) : FControl(Control) {}
    void Assign(TPersistent* Source) override;
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int v);
    int MinHeight() const { return FMinHeight; }
    void SetMinHeight(int v);
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int v);
    int MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(int v);
    TNotifyEvent OnChange;

private:
    void Changed();
    class TControl* FControl;
    int FMinWidth = 0;
    int FMinHeight = 0;
    int FMaxWidth = 0;
    int FMaxHeight = 0;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    // --- messages ---
    LRESULT Perform(Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    void Perform(TMessage& Message);
    virtual void WndProc(TMessage& Message);
    // Calls the handler of the message, or DefaultHandler when the class has none for it.
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);
    // Replaces WndProc as the entry point of Perform when set (subclassing a control from outside).
    TWndMethod WindowProc;

    // --- place and size (relative to the parent's client area) ---
    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    int Left() const { return FLeft; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    int Top() const { return FTop; }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    int Width() const { return FWidth; }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    int Height() const { return FHeight; }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    virtual TRect ClientRect() const;
    int ClientWidth() const { return ClientRect().Width(); }
    void SetClientWidth(int v);
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientHeight(int v);
    virtual void SetClientSize(int W, int H);
    // The screen point of the client area's top-left corner.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint P) const;
    TPoint ScreenToClient(TPoint P) const;
    TPoint ClientToParent(TPoint P, TWinControl* AParent = nullptr) const;
    TPoint ParentToClient(TPoint P, TWinControl* AParent = nullptr) const;
    TSizeConstraints* Constraints() const { return FConstraints.get(); }
    void SetConstraints(TSizeConstraints* v) { FConstraints->Assign(v); }
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign v);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors v);
    // Scales position, size and font by M/D (a layout made at another pixel density).
    virtual void ScaleBy(int M, int D);

    // --- state ---
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool v);
    void Show();
    void Hide();
    // Visible, with every parent visible up to a shown form.
    virtual bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool v);
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool v);
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* v) { FFont->Assign(v); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool v);
    String Caption() const { return GetText(); }
    void SetCaption(const String& v) { SetText(v); }
    String Text() const { return GetText(); }
    void SetText(const String& v);
    int GetTextLen() const { return static_cast<int>(GetText().size()); }
    String Hint() const { return FHint; }
    void SetHint(const String& v) { FHint = v; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool v);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool v);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor v);
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* v);
    // The own popup menu; descendants may answer another.
    virtual TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle v) { FControlStyle = v; }
    TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState v) { FControlState = v; }
    bool IsTransparentForMouse() const;

    // --- painting and z-order ---
    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront() { SetZOrder(true); }
    void SendToBack() { SetZOrder(false); }
    virtual void SetZOrder(bool TopMost);

    // --- mouse ---
    bool MouseCapture() const;
    void SetMouseCapture(bool v);

    // --- drag and drop (DragDrop.cpp) ---
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode v) { FDragMode = v; }
    // The cursor over a control that takes the drop; crNoDrop shows elsewhere.
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor v) { FDragCursor = v; }
    // Starts a drag from the mouse's place; not Immediate, it starts once the mouse has moved Threshold
    // pixels (negative: DefaultDragThreshold) with the button held, and a release before that ends it.
    void BeginDrag(bool Immediate, int Threshold = -1);
    // Ends this control's drag: Drop drops on the control under the mouse when that one takes it.
    void EndDrag(bool Drop);
    // This control's drag has started (moved past its threshold, or immediate).
    bool Dragging() const;

    // --- component tree ---
    // A control whose caption still equals its name follows a new name (csSetCaption).
    void SetName(const String& NewName) override;
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;
    void Loaded() override;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseWheelEvent OnMouseWheel;
    TContextPopupEvent OnContextPopup;
    TNotifyEvent OnResize;
    TCanResizeEvent OnCanResize;
    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    virtual void Click();
    virtual void DblClick();
    // Whether the control takes Source at its client point (X, Y); without OnDragOver it does not.
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, int X, int Y);

protected:
    friend class TWinControl;
    friend class TCustomForm;
    friend struct TGuiAccess;

    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    virtual void DoContextPopup(TPoint MousePos, bool& Handled);
    virtual void DoStartDrag();
    virtual void DoEndDrag(TObject* Target, int X, int Y);
    virtual void Resize();
    virtual bool CanResize(int& NewWidth, int& NewHeight);
    // Constraints and CanResize applied to a proposed size; false refuses the change.
    virtual bool CheckNewSize(int& NewWidth, int& NewHeight);
    // Takes bounds the constraints allow, tells the widget and sends WM_WINDOWPOSCHANGED (Wnd in its
    // record); false when they are refused or unchanged.
    bool ApplyBounds(int ALeft, int ATop, int AWidth, int AHeight, HWND Wnd);
    virtual String GetText() const { return FText; }
    virtual void SetTextBuf(const String& Value);
    virtual void RequestAlign();
    void UpdateAnchorRules();
    virtual void ChangeScale(int M, int D);
    // The parent's font/colour given to this control (ParentFont / ParentColor).
    void ParentFontChanged();
    void ParentColorChanged();
    void FontChanged(TObject* Sender);
    // The widget that stands for this control (graphic controls: a light child of the parent's widget).
    QWidget* Widget() const { return FWidget; }
    // The widget the parent places and stacks: a form's frame, the control's own widget otherwise.
    virtual QWidget* OuterWidget() const { return FWidget; }
    // Places the widget at the control's bounds.
    virtual void UpdateWidgetGeometry();
    virtual void UpdateWidgetVisibility();

    // --- message handlers (the base versions are the class library's behaviour) ---
    // WM_LBUTTONDOWN … WM_MBUTTONDBLCLK: the button and whether it went down, up or down twice.
    virtual void WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action);
    virtual void WMMouseMove(TWMMouse& Message);
    virtual void WMMouseWheel(TWMMouseWheel& Message);
    virtual void WMContextMenu(TWMContextMenu& Message);
    virtual void WMCancelMode(TMessage& Message);
    virtual void WMPaint(TWMPaint& Message);
    virtual void WMEraseBkgnd(TWMEraseBkgnd& Message);
    virtual void WMWindowPosChanged(TWMWindowPosChanged& Message);
    virtual void WMWindowPosChanging(TWMWindowPosChanging& Message);
    virtual void WMMove(TWMMove& Message);
    virtual void WMSize(TWMSize& Message);
    virtual void WMTimer(TWMTimer& Message);
    virtual void WMEnable(TWMEnable& Message);
    virtual void WMSetCursor(TWMSetCursor& Message);
    virtual void WMNCHitTest(TWMNCHitTest& Message);
    virtual void WMNCCalcSize(TWMNCCalcSize& Message);
    virtual void WMNCPaint(TWMNCPaint& Message);
    virtual void WMNCActivate(TWMNCActivate& Message);
    virtual void WMNCCreate(TMessage& Message);
    virtual void WMNCLButtonDown(TWMNCMouse& Message);
    virtual void WMNCLButtonUp(TWMNCMouse& Message);
    virtual void WMNCLButtonDblClk(TWMNCMouse& Message);
    virtual void WMNCRButtonDown(TWMNCMouse& Message);
    virtual void WMNCMouseMove(TWMNCMouse& Message);
    virtual void WMGetMinMaxInfo(TWMGetMinMaxInfo& Message);
    virtual void WMSetFocus(TWMSetFocus& Message);
    virtual void WMKillFocus(TWMKillFocus& Message);
    virtual void WMKeyDown(TWMKey& Message);
    virtual void WMKeyUp(TWMKey& Message);
    virtual void WMChar(TWMKey& Message);
    virtual void WMSysKeyDown(TWMKey& Message);
    virtual void WMSysKeyUp(TWMKey& Message);
    virtual void WMSysChar(TWMKey& Message);
    virtual void CNKeyDown(TWMKey& Message);
    virtual void CNKeyUp(TWMKey& Message);
    virtual void CNChar(TWMKey& Message);
    virtual void CNSysKeyDown(TWMKey& Message);
    virtual void CNSysChar(TWMKey& Message);
    virtual void CNDrawItem(TWMDrawItem& Message);
    virtual void CNCommand(TWMCommand& Message);
    virtual void WMGetDlgCode(TMessage& Message);
    virtual void WMCommand(TWMCommand& Message);
    virtual void WMSysCommand(TWMSysCommand& Message);
    virtual void WMActivate(TWMActivate& Message);
    virtual void WMClose(TMessage& Message);
    virtual void WMSettingChange(TWMSettingChange& Message);
    virtual void WMCaptureChanged(TMessage& Message);
    virtual void CMEnabledChanged(TMessage& Message);
    virtual void CMVisibleChanged(TMessage& Message);
    virtual void CMShowingChanged(TMessage& Message);
    virtual void CMTextChanged(TMessage& Message);
    virtual void CMFontChanged(TMessage& Message);
    virtual void CMColorChanged(TMessage& Message);
    virtual void CMParentFontChanged(TMessage& Message);
    virtual void CMParentColorChanged(TMessage& Message);
    virtual void CMParentShowHintChanged(TMessage& Message);
    virtual void CMCursorChanged(TMessage& Message);
    virtual void CMMouseEnter(TMessage& Message);
    virtual void CMMouseLeave(TMessage& Message);
    virtual void CMHitTest(TCMHitTest& Message);
    virtual void CMEnter(TMessage& Message);
    virtual void CMExit(TMessage& Message);
    virtual void CMDialogKey(TCMDialogKey& Message);
    virtual void CMDialogChar(TCMDialogChar& Message);
    virtual void CMWantSpecialKey(TWMKey& Message);
    virtual void CMChildKey(TMessage& Message);
    virtual void CMFocusChanged(TMessage& Message);
    virtual void CMActivate(TMessage& Message);
    virtual void CMDeactivate(TMessage& Message);
    virtual void CMCancelMode(TMessage& Message);
    virtual void CMRelease(TMessage& Message);

    void SendCancelMode(TControl* Sender);

    TWinControl* FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    String FText;
    String FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    TCursor FDragCursor = crDrag;
    TDragMode FDragMode = dmManual;
    TPopupMenu* FPopupMenu = nullptr;
    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState FControlState;
    std::unique_ptr<TSizeConstraints> FConstraints;
    QWidget* FWidget = nullptr;

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift);
    void DoMouseUp(TWMMouse& Message, TMouseButton Button);
    template <class T> void Call(TMessage& Message, void (TControl::*Handler)(T&));

    // Where anchoring measures from: the bounds and the parent's client size when they were last set.
    TRect FAnchorOrigin;
    TPoint FOriginalParentSize;
    bool FAnchorMove = false;
    bool FFontChanging = false;
};

// A canvas bound to a control while it paints; outside painting it only measures.
class TControlCanvas : public TCanvas {
public:
    TControlCanvas() = default;
    TControl* Control() const { return FControl; }
    void SetControl(TControl* v) { FControl = v; }

protected:
    void CreateHandle() override;

private:
    TControl* FControl = nullptr;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // The window handle is the control itself.
    HWND Handle() { return this; }
    bool HandleAllocated() const { return true; }
    void HandleNeeded() {}

    int ControlCount() const { return static_cast<int>(FControls.size() + FWinControls.size()); }
    // Graphic controls first (in z-order, bottom first), then windowed ones, as the original lists them.
    TControl* Controls(int Index) const;
    bool ContainsControl(TControl* Control) const;
    TControl* FindChildControl(const String& ControlName) const;
    // The topmost visible child at P (client coordinates) that answers CM_HITTEST, graphic controls only
    // unless AllowWinControls.
    TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false) const;
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    void Broadcast(TMessage& Message);
    void NotifyControls(Cardinal Msg);

    // --- alignment ---
    // While alignment is disabled, the widgets of children inserted are also stacked only once, when it is
    // enabled again.
    void DisableAlign();
    void EnableAlign();
    void Realign();
    void ReAlign() { Realign(); }
    bool AlignDisabled() const { return FAlignLevel > 0; }
    // Holds the invalidating of the control's children off (nested); the last EnableRedraw has the whole
    // control drawn again once. Each child drawn again on its own costs the toolkit a pass over its
    // siblings when the window paints: thousands of them changing at once are drawn with their parent.
    void DisableRedraw();
    void EnableRedraw();
    bool RedrawDisabled() const { return FRedrawLevel > 0; }
    // The part of the client area that aligned children share (panels leave their border and bevels).
    virtual void AdjustClientRect(TRect& Rect);

    // --- focus and keyboard ---
    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    TTabOrder TabOrder() const;
    void SetTabOrder(TTabOrder v);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v);
    // Tab-ordered windowed descendants (those inside child windows follow their parent's place).
    void GetTabOrderList(std::vector<TWinControl*>& List) const;
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                 bool CheckParent) const;
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

    TBrush* Brush() const { return FBrush.get(); }
    // The bevel around the control (bkNone: none): BevelOuter outside BevelInner, each BevelWidth wide,
    // on BevelEdges. It takes its room from the editor or whatever the control shows.
    TBevelKind BevelKind() const { return FBevelKind; }
    void SetBevelKind(TBevelKind v);
    TBevelEdges BevelEdges() const { return FBevelEdges; }
    void SetBevelEdges(TBevelEdges v);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut v);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut v);
    TBevelWidth BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(TBevelWidth v);
    // The part of the control inside its bevel, in its own coordinates.
    TRect BevelInside() const;
    // Draws the bevel on a canvas of the whole control (after the control's own painting).
    void PaintBevel(TCanvas* Canvas);
    TBorderWidth BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(TBorderWidth v);
    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool v) { FDoubleBuffered = v; }
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool v) { FParentBackground = v; }

    // Moves every child by (DeltaX, DeltaY) (scrolling).
    void ScrollBy(int DeltaX, int DeltaY);

    // Paints the control, its frame and its children onto ACanvas with the top-left corner at (X, Y).
    void PaintTo(TCanvas* ACanvas, int X, int Y);

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetZOrder(bool TopMost) override;
    void Loaded() override;
    void Dispatch(TMessage& Message) override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

protected:
    friend class TControl;
    friend class TCustomForm;
    friend struct TGuiAccess;

    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void ChangeScale(int M, int D) override;
    // Lays out the aligned and anchored children inside Rect (normally the adjusted client rectangle).
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    void AlignControl(TControl* AControl);
    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyUp(Word& Key, TShiftState Shift);
    virtual void KeyPress(Char& Key);
    // True when the key was consumed (by the previewing forms around the control, the outermost first,
    // or the handler).
    bool DoKeyDown(TWMKey& Message);
    bool DoKeyUp(TWMKey& Message);
    bool DoKeyPress(TWMKey& Message);
    // WM_PARENTNOTIFY (see TWMParentNotify).
    virtual void WMParentNotify(TWMParentNotify& Message);
    // The mouse message is for a graphic child (or the one holding the capture): hand it on.
    bool IsControlMouseMsg(TWMMouse& Message);
    void UpdateWidgetGeometry() override;
    // Stacks the children's widgets in z-order: graphic controls in their order, windowed ones above.
    virtual void RestackChildren();
    // Stacks the widget of a child just inserted (the last of its kind) where it belongs, the others being
    // in order already.
    void StackNewChild(TControl* AControl);
    // Gives the graphic controls below that have none their widgets (see InsertControl).
    void MakeDeferredWidgets();
    // The widget children are placed in (the client widget); a form's differs from its own window.
    virtual QWidget* ClientWidget() const { return FWidget; }
    // A window-system editor placed inside this control's widget (edits, memos, lists, combos): it gets
    // the focus, its input runs through this control's messages first and reaches it through
    // DefaultHandler.
    void SetInnerWidget(QWidget* Inner);
    QWidget* InnerWidget() const { return FInner; }
    // The control's window is about to be seen (it, or the form it is on, is being shown): a control that
    // makes its inner editor only when it is needed makes it now.
    virtual void WindowShowing() {}
    // Hands the message to the inner editor as a window-system event (keys, characters, mouse).
    virtual bool DeliverToInner(TMessage& Message);
    // The first step of taking a control down, in the destructor of each class that holds an editor or
    // another part of the toolkit: its widgets forget the control, so that nothing the toolkit does while
    // they are hidden and destroyed (a drop-down closing, the focus leaving) calls back into it.
    void ForgetWidgets();
    // The context object to connect the toolkit parts' signals to this control with.
    QObject* SignalContext();
    // The default painting of the frame outside the client area (forms with a self-drawn frame).
    virtual void PaintNCDefault(TCanvas* Canvas);

    void WMSetCursor(TWMSetCursor& Message) override;
    void WMSize(TWMSize& Message) override;
    void WMKeyDown(TWMKey& Message) override;
    void WMKeyUp(TWMKey& Message) override;
    void WMChar(TWMKey& Message) override;
    void WMSysKeyDown(TWMKey& Message) override;
    void WMSysKeyUp(TWMKey& Message) override;
    void WMContextMenu(TWMContextMenu& Message) override;
    void CNKeyDown(TWMKey& Message) override;
    void CNKeyUp(TWMKey& Message) override;
    void CNChar(TWMKey& Message) override;
    void CNSysKeyDown(TWMKey& Message) override;
    void CNSysChar(TWMKey& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMDialogKey(TCMDialogKey& Message) override;
    void CMDialogChar(TCMDialogChar& Message) override;
    void CMFocusChanged(TMessage& Message) override;
    void CMEnter(TMessage& Message) override;
    void CMExit(TMessage& Message) override;

    std::vector<TControl*> FControls;       // graphic children, bottom first
    std::vector<TWinControl*> FWinControls; // windowed children, bottom first
    std::vector<TWinControl*> FTabList;     // windowed children in tab order
    std::unique_ptr<TBrush> FBrush;
    TBorderWidth FBorderWidth = 0;
    TBevelKind FBevelKind = bkNone;
    TBevelEdges FBevelEdges = {beLeft, beTop, beRight, beBottom};
    TBevelCut FBevelInner = bvRaised;
    TBevelCut FBevelOuter = bvLowered;
    TBevelWidth FBevelWidth = 1;
    bool FTabStop = false;
    bool FDoubleBuffered = false;
    bool FParentBackground = false;
    int FAlignLevel = 0;
    bool FAligning = false;
    bool FRestackPending = false;
    int FRedrawLevel = 0;
    QWidget* FInner = nullptr;
    // The context of the control's connections to its toolkit parts: gone with ForgetWidgets, and every
    // connection with it, while the parts' own connections stay.
    QObject* FSignals = nullptr;
    // The inner editor takes the font once the layout has been read: every font it is given lays out its
    // text and loads that font, and a layout sets a font one property at a time.
    bool FInnerFontPending = false;
    void ApplyInnerFont();

private:
    // Hands an accelerator to the forms from the focus outwards; true when one took it.
    bool SendDialogChar(const TWMKey& Message);
    // The control's own key handling, without the forms' preview.
    bool OwnKeyDown(TWMKey& Message);
    bool OwnKeyUp(TWMKey& Message);
    bool OwnKeyPress(TWMKey& Message);
    // The extended style of a control that is no form (forms keep theirs with their window style).
    DWORD FExStyleBits = 0;
    friend LongInt GetWindowLong(HWND, int);
    friend LongInt SetWindowLong(HWND, int, LongInt);
};

// Holds a windowed control's aligning off for the length of a scope; leaving the scope aligns what became
// due meanwhile (when an exception is passing, an error of that aligning is dropped).
class TAlignLock {
public:
    explicit TAlignLock(TWinControl& Control) : FControl(Control), FUncaught(std::uncaught_exceptions()) {
        FControl.DisableAlign();
    }
    TAlignLock(const TAlignLock&) = delete;
    TAlignLock& operator=(const TAlignLock&) = delete;
    ~TAlignLock() noexcept(false) {
        if (std::uncaught_exceptions() <= FUncaught) {
            FControl.EnableAlign();
            return;
        }
        try {
            FControl.EnableAlign();
        } catch (...) {
        }
    }

private:
    TWinControl& FControl;
    int FUncaught;
};

// Holds a windowed control's drawing off for the length of a scope (see DisableRedraw).
class TRedrawLock {
public:
    explicit TRedrawLock(TWinControl& Control) : FControl(Control) { FControl.DisableRedraw(); }
    TRedrawLock(const TRedrawLock&) = delete;
    TRedrawLock& operator=(const TRedrawLock&) = delete;
    ~TRedrawLock() { FControl.EnableRedraw(); }

private:
    TWinControl& FControl;
};

// A control that paints itself on its own canvas: the graphic control and the custom (windowed) one.
template <class Base> class TCanvasControl : public Base {
public:
    explicit TCanvasControl(TComponent* AOwner);
    ~TCanvasControl() override;
    TCanvas* Canvas() const;

protected:
    virtual void Paint() {}
    void WMPaint(TWMPaint& Message) override;

private:
    // Made on first use: most controls of a layout that is only read (a picture store) never paint.
    mutable std::unique_ptr<TControlCanvas> FCanvas;
};

extern template class TCanvasControl<TControl>;
extern template class TCanvasControl<TWinControl>;

class TGraphicControl : public TCanvasControl<TControl> {
public:
    using TCanvasControl<TControl>::TCanvasControl;
};

class TCustomControl : public TCanvasControl<TWinControl> {
public:
    using TCanvasControl<TWinControl>::TCanvasControl;
};

// The whole window of a form, frame included, in window coordinates: what WM_NCPAINT handlers draw on.
// What is drawn shows once the canvas is destroyed. Windows without a self-drawn frame draw nowhere.
class TWindowCanvas : public TCanvas {
public:
    explicit TWindowCanvas(TWinControl* Control);
    ~TWindowCanvas() override;

private:
    TWinControl* FControl;
};

// The control holding the mouse, or nullptr.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// The windowed control (of this program) at a screen point, and the control there including graphic ones.
TWinControl* FindVCLWindow(TPoint Pos);
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled);
TWinControl* FindControl(HWND Handle);
// The form a control is on: the top-level one, or (TopForm false) the nearest, which may be a form placed
// inside another control, or the control itself when it is a form.
TCustomForm* GetParentForm(TControl* Control, bool TopForm = true);

// Draws a 3D frame around Rect and shrinks Rect by Width on every side.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);
