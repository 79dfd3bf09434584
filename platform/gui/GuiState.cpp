/*
 * Keeps the application's GUI state from pointing at destroyed controls and can return it to a
 * fresh program's state. Forget, reached through ControlDestroyed, clears each listed field that
 * names the dying control, including the drag, the child-form list and the chain of event
 * contexts. Reset empties the held, pressed and under-way state in one step.
 */
#include "platform/gui/GuiState.h"

namespace brx::gui {

void TGuiState::Forget(TControl* Control) {
    if (CaptureControl == Control) CaptureControl = nullptr;
    if (MouseControl == Control) MouseControl = nullptr;
    if (NCMouseWindow == Control) NCMouseWindow = nullptr;
    if (Focus == Control) Focus = nullptr;
    if (SettingFocus == Control) SettingFocus = nullptr;
    if (NCDrag.Form == Control) NCDrag.Form = nullptr;
    // Losing the drag's source ends the whole drag. The saved cursor is put back only if the drag
    // had become active and its end handlers are not already running.
    if (Drag.Source == Control) {
        // The drag's cursor goes with it.
        if (Drag.Active && !Drag.Ending && Screen) Screen->SetCursor(Drag.SavedCursor);
        Drag = TControlDrag();
    }
    // Losing only the target keeps the drag going, but nothing accepts it until a new target is
    // found.
    if (Drag.Target == Control) {
        Drag.Target = nullptr;
        Drag.Accepted = false;
    }
    if (ActiveWindow == Control) ActiveWindow = nullptr;
    if (FocusedForm == Control) FocusedForm = nullptr;
    if (DialogKeyForm == Control) DialogKeyForm = nullptr;
    std::erase(ActiveChildForms, Control);
    // Contexts of events still being routed form a stack linked through Prev. Any context aimed at
    // the control loses its target and receiver, and the routing code checks ctx.Target to stop
    // delivering further messages.
    for (TEventContext* c = Context; c; c = c->Prev)
        if (c->Target == Control) {
            c->Target = nullptr;
            c->Receiver = nullptr;
        }
}

void TGuiState::Reset() {
    CaptureControl = nullptr;
    MouseControl = nullptr;
    NCMouseWindow = nullptr;
    MousePos = TPoint();
    CursorWidget = nullptr;
    NCDrag = TNCDrag();
    Drag = TControlDrag();
    Focus = nullptr;
    SettingFocus = nullptr;
    Modifiers = Qt::NoModifier;
    KeysDown.clear();
    ActiveWindow = nullptr;
    FocusedForm = nullptr;
    ActiveChildForms.clear();
    DialogKeyForm = nullptr;
    PaintingFrame = nullptr;
    Grab = nullptr;
    GrabOrigin = QPoint();
    Buttons = Qt::NoButton;
    Under = nullptr;
}

// Every destroyed control passes through here, so GuiState() must be usable for as long as
// controls can be destroyed.
void ControlDestroyed(TControl* Control) {
    GuiState().Forget(Control);
}

} // namespace brx::gui
