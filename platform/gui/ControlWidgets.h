#pragma once
// Inside the layer: the widgets that stand for controls and forms, and how window-system events become
// messages. Nothing outside platform/gui includes this.
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GraphicsConvert.h"

#include <QColor>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

class QAbstractScrollArea;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QFocusEvent;
class QImage;
class QPainter;

namespace brx::gui {

// The widget of a control: windowed controls get their own, graphic controls a light one that lets the
// mouse through to the parent (which hands mouse messages on as the original does).
class TControlWidget : public QWidget {
public:
    TControlWidget(TControl* Control, bool Graphic, QWidget* Parent = nullptr);
    ~TControlWidget() override;
    TControl* Control;
    bool Graphic;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// The top-level window of a form: it draws the frame (the image WM_NCPAINT fills) around the client widget.
class TFrameWidget : public QWidget {
public:
    explicit TFrameWidget(TCustomForm* Form);
    ~TFrameWidget() override;
    TCustomForm* Form;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// A message waiting in the queue (PostMessage).
class TPostedMessageEvent : public QEvent {
public:
    explicit TPostedMessageEvent(const TMessage& M);
    static QEvent::Type EventType();
    TMessage Message;
};

// The window-system event being turned into messages: DefaultHandler of the message it became hands it
// on to the inner editor (once).
struct TEventContext {
    QEvent* Event = nullptr;
    QObject* Receiver = nullptr; // the inner editor (or its viewport) that got the event, else nullptr
    TWinControl* Target = nullptr;
    Cardinal Origin = 0;
    bool Delivered = false;
    bool HasText = false;
    TEventContext* Prev = nullptr;
};
TEventContext* CurrentContext();
class TContextScope {
public:
    explicit TContextScope(TEventContext& C);
    ~TContextScope();

private:
    TEventContext& FContext;
};

// Sends E to Receiver past the layer's own filters (the event's default handling).
void DeliverEvent(QObject* Receiver, QEvent* E);
bool IsBeingDelivered(QEvent* E);

// Input routing (the widget's control, the widget that got it, the inner editor when it was one).
bool RouteMouse(TWinControl* Control, QWidget* Source, QMouseEvent* E, QObject* Inner);
bool RouteWheel(TWinControl* Control, QWheelEvent* E, QObject* Inner);
bool RouteKey(TWinControl* Control, QKeyEvent* E, QObject* Inner);
void RouteFocus(TWinControl* Control, QFocusEvent* E);
void MouseLeftWindow(TCustomForm* Form);
bool ShowHintAt(TWinControl* Control, QEvent* E);
void DeliverPosted(TWinControl* Control, TPostedMessageEvent* E);
// Runs the key messages of a posted or synthesized key through the same path as a typed one.
void DeliverKeyMessage(TWinControl* Control, TMessage& M);
// Moves or sizes a form by the mouse when the window system cannot (offscreen).
bool NCDragActive();

Word QtKeyToVK(int Key, Qt::KeyboardModifiers Modifiers);
int VKToQtKey(Word VK);
QCursor ToQCursor(TCursor C);
void SetCurrentModifiers(Qt::KeyboardModifiers M);
Qt::KeyboardModifiers CurrentModifiers();
TShiftState ModifiersToShift(Qt::KeyboardModifiers M);
void SetLastMousePos(TPoint P);
TPoint LastMousePos();

// The focus as the layer keeps it (the window that gets the keys).
void SetFocusWindow(TWinControl* Control, bool MoveQtFocus);
// The window SetFocus is moving the focus to while it activates that window's form.
TWinControl* PendingFocus();
void ActivateForm(TCustomForm* Form);
// Raises a top-level window (and asks the window system to activate it); nothing on platforms without
// window stacking.
void RaiseWindow(QWidget* Window, bool Activate);
void FormHidden(TCustomForm* Form);
// Child forms (ChildForms.cpp). The focus went to Control (nullptr: nowhere): the child forms around it
// become the active ones and remember it, the others that were active are told they are no more.
void ChildFormsFocused(TWinControl* Control);
// The child form was hidden or taken out of its parent: it and the child forms inside it are no longer
// active, and the forms around it forget the controls on it.
void ChildFormLeft(TCustomForm* Form);
// After a press in Target: the child form around it that the focus did not move into is made active.
void ActivateChildFormOf(TWinControl* Target);
// Tells the ancestors of Child, nearest first, of Event (WM_PARENTNOTIFY); for a button press, Screen is
// the point pressed.
void NotifyParents(TWinControl* Child, Word Event, TPoint Screen = TPoint());
TCustomForm* ActiveWindowForm();
void ClearActiveWindow();
void ControlDestroyed(TControl* Control);

// Small helpers the layer's files share.
// One-pixel lines inside R: along its top and left edges, and along its bottom and right edges.
void EdgeTopLeft(TCanvas* C, const TRect& R, TColor Color);
void EdgeBottomRight(TCanvas* C, const TRect& R, TColor Color);
// The two-pixel sunken edge of an editor's or a check box's well; R ends up inside it.
void DrawSunkenEdge(TCanvas* C, TRect& R);
// The anchors an alignment stands for.
TAnchors AnchorAlign(TAlign A);
// The form (top-level window) a control belongs to.
TCustomForm* TopForm(TControl* C);
// The control's form takes input (no modal form holds it off).
bool WindowInputEnabled(TWinControl* C);
// The windowed control (or form) under a screen point; Fallback when none of ours is.
TWinControl* WindowAt(TPoint Screen, TWinControl* Fallback);
// The form is still one of the screen's (not destroyed meanwhile).
bool FormAlive(TCustomForm* F);
// Gives a widget the cursor of a control (crDefault: the widget's own).
void ApplyCursorTo(QWidget* W, TCursor C);
// Moves Item to the top (end) or bottom (start) of its sibling list; false when it is not in it.
template <class T> bool MoveInZOrder(std::vector<T*>& List, T* Item, bool TopMost) {
    // Already there: nothing moves (a board brings each button it reads to the front).
    if (!List.empty() && (TopMost ? List.back() : List.front()) == Item) return false;
    auto it = std::find(List.begin(), List.end(), Item);
    if (it == List.end()) return false;
    List.erase(it);
    if (TopMost)
        List.push_back(Item);
    else
        List.insert(List.begin(), Item);
    return true;
}

// Exceptions leaving a message handler reach the application here.
void ReportException(TObject* Sender);
template <class F> void Guarded(TObject* Sender, F&& Fn) {
    try {
        Fn();
    } catch (...) {
        ReportException(Sender);
    }
}

// Termination signals end the program through the message loop; an exit inside the loop saves first.
void WatchSessionEnd();
// Forgets a termination signal the message loop has not taken yet (tests).
void ForgetEndSignal();
// Marks the outermost message loop for as long as it runs.
class TInMessageLoop {
public:
    TInMessageLoop();
    ~TInMessageLoop();
    TInMessageLoop(const TInMessageLoop&) = delete;
    TInMessageLoop& operator=(const TInMessageLoop&) = delete;

private:
    bool FOuter;
};

// Before an editor is first made: the application takes the font editors usually keep.
void UseDefaultFontForEditors();
// A multi-line editor's scroll bars (each always shown or never, as the original's) and its frame.
void ApplyEditorScrollBars(QAbstractScrollArea* Editor, bool Horizontal, bool Vertical, bool Frame);
// Text in the disabled look: a light copy one pixel down-right under the shadow-coloured one.
void DrawEmbossed(TCanvas* c, const String& text, TRect r, unsigned flags);
// The clipboard message (WM_PASTE, WM_CUT, WM_COPY, WM_UNDO) an editor's key stands for, or 0.
Cardinal ClipboardMessageFor(const TMessage& M);
// The text a paste gives: the clipboard's, or (Selection) the desktop's selection; a one-line editor takes
// it up to its first line break.
String ClipboardTextToPaste(bool Selection, bool OneLine);

bool RunKeyboardHooks(Word Key, TShiftState Shift, bool KeyDown, bool AutoRepeat = false);
void KillTimersOf(TWinControl* Control);

} // namespace brx::gui

// Access to the protected parts of controls for the layer's own routines.
struct TGuiAccess {
    static QWidget* Widget(const TControl* C) { return C->FWidget; }
    static QWidget* ClientWidget(const TWinControl* C) { return C->ClientWidget(); }
    static QWidget* Inner(const TWinControl* C) { return C->FInner; }
    static QWidget* Frame(const TCustomForm* F) { return F->FFrame; }
    static void SetWidget(TControl* C, QWidget* W) { C->FWidget = W; }
    static void WindowShowing(TWinControl* C) { C->WindowShowing(); }
    static bool DeliverToInner(TWinControl* C, TMessage& M) { return C->DeliverToInner(M); }
    static void PaintNC(TWinControl* C, TCanvas* Canvas) { C->PaintNCDefault(Canvas); }
    static void EndDrag(TControl* C, TObject* Target, int X, int Y) { C->DoEndDrag(Target, X, Y); }
    static TControlCanvas* CanvasOf(TControl* C);
    static void FrameResized(TCustomForm* F, int W, int H) { F->FrameResized(W, H); }
    static void FrameMoved(TCustomForm* F, int X, int Y) { F->FrameMoved(X, Y); }
    static void FrameStateChanged(TCustomForm* F, TWindowState S) { F->FrameStateChanged(S); }
    static bool WindowEnabled(const TCustomForm* F) { return F->FWindowEnabled; }
    static bool SelfFrame(const TCustomForm* F) { return F->FSelfFrame; }
    static bool ShownOnce(const TCustomForm* F) { return F->FShownOnce; }
    static void SetActiveFlag(TCustomForm* F, bool v) { F->SetActive(v); }
    // A child form's activation: the flag alone, and the control it gives the focus back to.
    static void SetChildActive(TCustomForm* F, bool v) { F->FActive = v; }
    static void RememberControl(TCustomForm* F, TWinControl* C) { F->FActiveControl = C; }
    static TWinControl* FocusedControl(const TCustomForm* F) { return F->FFocusedControl; }
    static TWinControl* ActiveControl(const TCustomForm* F) { return F->FActiveControl; }
    static void ScreenFormFocused(TCustomForm* F);
    static void SetWindowState(TCustomForm* F, TWindowState S) { F->FWindowState = S; }
    static void FitMaximized(TCustomForm* F) { F->FitMaximized(); }
    static TRect& NormalBounds(TCustomForm* F) { return F->FNormalBounds; }
    static void SetAppActive(bool v);
    // Lets the application run again after Terminate (tests run several programs' lives in one).
    static void ResetApplication();
};
