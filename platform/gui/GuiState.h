#pragma once
// Inside the layer: the GUI's state, in one object the application owns. Which control has the focus or
// holds the mouse, which is under it, the active and the focused form, a move or resize by the mouse
// under way, the window-system event being turned into messages and the window timers: all of it is
// here, a control being destroyed is forgotten here in one place, and tests put it back to the state of
// a new program between cases.
#include "platform/gui/ControlWidgets.h"

#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <map>
#include <vector>

namespace brx::gui {

// A form being moved (its caption) or sized (a border) by the mouse.
struct TNCDrag {
    TCustomForm* Form = nullptr;
    int HitTest = 0;
    TPoint Start;
    TRect StartBounds;
    // Pressed, not yet moved: a press released where it was is a click (a tap), never a move.
    bool Armed = false;
};

// A drag between controls (DragDrop.cpp): pending until the mouse has moved past the threshold.
struct TControlDrag {
    TControl* Source = nullptr;
    TControl* Target = nullptr;
    TPoint Start;
    int Threshold = 0;
    bool Active = false;
    bool Accepted = false;
    // Its drop and end handlers are running: the mouse and keys go their usual way again.
    bool Ending = false;
    TCursor SavedCursor = 0;
};

struct TTimerKey {
    TWinControl* Control;
    UINT_PTR Id;
    bool operator<(const TTimerKey& o) const {
        return Control != o.Control ? Control < o.Control : Id < o.Id;
    }
};

class TGuiState {
public:
    // --- the mouse ---
    TControl* CaptureControl = nullptr;
    // The control under the mouse, for CM_MOUSEENTER/CM_MOUSELEAVE.
    TControl* MouseControl = nullptr;
    // The window whose non-client area the mouse is over, told with WM_NCMOUSELEAVE when it leaves.
    TWinControl* NCMouseWindow = nullptr;
    TPoint MousePos;
    // The widget whose cursor WM_SETCURSOR sets.
    QPointer<QWidget> CursorWidget;
    TNCDrag NCDrag;
    TControlDrag Drag;

    // --- keys and focus ---
    TWinControl* Focus = nullptr;
    // The window SetFocus is moving the focus to while it activates that window's form.
    TWinControl* SettingFocus = nullptr;
    Qt::KeyboardModifiers Modifiers;
    std::map<int, bool> KeysDown;

    // --- forms ---
    TCustomForm* ActiveWindow = nullptr;
    // The form the focus is in (CM_ACTIVATE / CM_DEACTIVATE).
    TCustomForm* FocusedForm = nullptr;
    TFrameWidget* PaintingFrame = nullptr;
    // The child forms around the focus, the outermost first (ChildFormsFocused).
    std::vector<TCustomForm*> ActiveChildForms;
    // The form a dialog key (CM_DIALOGKEY) is being sent to directly: a child form that another form's
    // broadcast reaches leaves the key alone.
    TCustomForm* DialogKeyForm = nullptr;

    // --- the event being turned into messages ---
    TEventContext* Context = nullptr;
    // The event handed on past the layer's filters (its default handling).
    QEvent* Delivering = nullptr;

    std::map<TTimerKey, QPointer<QTimer>> Timers;

    // --- input the program makes up (SyntheticInput) ---
    QPointer<QWidget> Grab;
    QPoint GrabOrigin; // the grabbing widget's local point minus the screen point at the press
    Qt::MouseButtons Buttons;
    QPointer<QWidget> Under; // the top-level window the mouse is over

    // A control being destroyed is held nowhere any more.
    void Forget(TControl* Control);
    // Back to the state of a program just started (tests, between cases): nothing held, pressed or
    // under way. Timers stay with the controls that run them.
    void Reset();
};

// The application's GUI state.
TGuiState& GuiState();

// A drag between controls takes the mouse event (true) or the Escape key (true) while it runs.
bool RouteDragMouse(QMouseEvent* E);
bool RouteDragKey(Word VK, bool Down);

} // namespace brx::gui
