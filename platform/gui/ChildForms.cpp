// Forms inside other controls: their own activation, the parents told of their children
// (WM_PARENTNOTIFY) and the child windows' z-order.
#include "platform/gui/Forms.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"

#include <algorithm>

using namespace brx::gui;

namespace {

bool IsChildForm(TControl* C) {
    auto* f = dynamic_cast<TCustomForm*>(C);
    return f && f->Parent();
}

// The child forms around Control (itself included), the outermost first.
std::vector<TCustomForm*> ChildFormsAround(TControl* Control) {
    std::vector<TCustomForm*> chain;
    for (TControl* c = Control; c; c = c->Parent())
        if (IsChildForm(c)) chain.push_back(static_cast<TCustomForm*>(c));
    std::reverse(chain.begin(), chain.end());
    return chain;
}

bool Contains(const std::vector<TCustomForm*>& List, TCustomForm* F) {
    return std::find(List.begin(), List.end(), F) != List.end();
}

// A handler run for one form may have moved the focus on meanwhile: each form is told only what still
// holds for it, once.
void TellDeactivated(TCustomForm* F) {
    if (!F->Active() || Contains(GuiState().ActiveChildForms, F)) return;
    TGuiAccess::SetChildActive(F, false);
    F->Perform(CM_DEACTIVATE, 0, 0);
}

void TellActivated(TCustomForm* F) {
    if (F->Active() || !Contains(GuiState().ActiveChildForms, F)) return;
    TGuiAccess::SetChildActive(F, true);
    F->Perform(CM_ACTIVATE, 0, 0);
}

} // namespace

namespace brx::gui {

void ChildFormsFocused(TWinControl* Control) {
    std::vector<TCustomForm*> chain = ChildFormsAround(Control);
    // A child form focused itself keeps what it remembers: it hands the focus on to that (WMSetFocus).
    for (TCustomForm* f : chain)
        if (Control != f) TGuiAccess::RememberControl(f, Control);
    std::vector<TCustomForm*> old = GuiState().ActiveChildForms;
    GuiState().ActiveChildForms = chain;
    // The innermost of those left is told first, the outermost of those entered first.
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        if (!Contains(chain, *it) && FormAlive(*it)) TellDeactivated(*it);
    for (TCustomForm* f : chain)
        if (!Contains(old, f) && FormAlive(f)) TellActivated(f);
}

void ChildFormLeft(TCustomForm* Form) {
    // The forms around it forget the controls on it (it keeps its own memory for when it comes back).
    if (TWinControl* p = Form->Parent())
        if (TCustomForm* outer = GetParentForm(p, false)) outer->DefocusControl(Form, false);
    std::vector<TCustomForm*> leaving;
    auto& active = GuiState().ActiveChildForms;
    for (TCustomForm* f : active)
        if (f == Form || Form->ContainsControl(f)) leaving.push_back(f);
    if (leaving.empty()) return;
    std::erase_if(active, [&](TCustomForm* f) { return Contains(leaving, f); });
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
        if (FormAlive(*it)) TellDeactivated(*it);
}

void ActivateChildFormOf(TWinControl* Target) {
    std::vector<TCustomForm*> chain = ChildFormsAround(Target);
    if (chain.empty()) return;
    TCustomForm* inner = chain.back();
    if (inner->Active() || !inner->CanFocus()) return;
    if (TWinControl* f = GetFocus(); f && inner->ContainsControl(f)) return;
    // The form hands the focus on to the control it had it on (TCustomForm::WMSetFocus).
    ::SetFocus(inner);
}

void NotifyParents(TWinControl* Child, Word Event, TPoint Screen) {
    const bool press = Event != WM_CREATE && Event != WM_DESTROY;
    // Every window on the way is watched: a handler may free any of them.
    std::vector<std::pair<TWinControl*, QPointer<QWidget>>> chain;
    for (TWinControl* c = Child; c; c = c->Parent())
        chain.emplace_back(c, QPointer<QWidget>(TGuiAccess::Widget(c)));
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        auto& [child, childAlive] = chain[i];
        auto& [parent, parentAlive] = chain[i + 1];
        if (!childAlive || !parentAlive) return;
        if (static_cast<DWORD>(GetWindowLong(child, GWL_EXSTYLE)) & WS_EX_NOPARENTNOTIFY) return;
        if (parent->ComponentState().Contains(csDestroying)) return;
        if (press)
            parent->Perform(WM_PARENTNOTIFY, MAKEWPARAM(Event, 0),
                            PointToLParam(parent->ScreenToClient(Screen)));
        else
            parent->Perform(WM_PARENTNOTIFY, MAKEWPARAM(Event, 0), reinterpret_cast<LPARAM>(Child));
    }
}

} // namespace brx::gui

// ====================================================================================================
// z-order
// ====================================================================================================
namespace {
// The windowed children of Parent, bottom first.
std::vector<TWinControl*> ChildWindows(TWinControl* Parent) {
    std::vector<TWinControl*> list;
    for (int i = 0; i < Parent->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Parent->Controls(i))) list.push_back(w);
    return list;
}
} // namespace

HWND GetTopWindow(HWND Parent) {
    if (!Parent) {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (!Screen->Forms(i)->Parent()) return Screen->Forms(i);
        return nullptr;
    }
    std::vector<TWinControl*> list = ChildWindows(Parent);
    return list.empty() ? nullptr : list.back();
}

HWND GetWindow(HWND Wnd, UINT Cmd) {
    if (!Wnd) return nullptr;
    if (Cmd == GW_CHILD) return GetTopWindow(Wnd);
    if (!Wnd->Parent()) return nullptr;
    std::vector<TWinControl*> list = ChildWindows(Wnd->Parent());
    auto it = std::find(list.begin(), list.end(), Wnd);
    if (it == list.end()) return nullptr;
    switch (Cmd) {
    case GW_HWNDFIRST:
        return list.back();
    case GW_HWNDLAST:
        return list.front();
    case GW_HWNDNEXT:
        return it == list.begin() ? nullptr : *(it - 1);
    case GW_HWNDPREV:
        return it + 1 == list.end() ? nullptr : *(it + 1);
    default:
        return nullptr;
    }
}
