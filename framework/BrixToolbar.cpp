/*
 * The plain toolbar is a panel that starts 100 by 210, hands its enabled state to every child and
 * asks for the arrow keys. The button toolbar keeps a fixed array of button pointers indexed by
 * kind. Notification fills a slot through SetChildAt when a framework button it owns is inserted,
 * and clears slots through RemoveChild on any other operation. The getters and setters all go
 * through Buttons, which bounds-checks the kind.
 */
#include "framework/BrixToolbar.h"

#include "framework/BrixCtrl32Global.h"
#include "platform/gui/TypInfo.h"

// ==========================================================================================================
// TBrixToolbar
// ==========================================================================================================
TBrixToolbar::TBrixToolbar(TComponent* AOwner) : TPanel(AOwner) {
    // Keeps the current position and sets only the default size.
    SetBounds(Left(), Top(), 100, 210);
    FControlStyle.Include(csOpaque);
    // Without csSetCaption the panel does not take its component name as its caption.
    FControlStyle.Exclude(csSetCaption);
}

void TBrixToolbar::ClickMe(TBrixButtonKind) {}

void TBrixToolbar::WMGetDlgCode(TMessage& Message) {
    // Replaces the default codes entirely, so the arrow keys are the only keys claimed.
    Message.Result = DLGC_WANTARROWS;
}

void TBrixToolbar::CMEnabledChanged(TMessage& Message) {
    TPanel::CMEnabledChanged(Message);
    // Every child copies the state, not only buttons, so a child that was disabled on its own is
    // enabled again when the toolbar is.
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->SetEnabled(Enabled());
}

// ==========================================================================================================
// TBrixBtnToolbar
// ==========================================================================================================
namespace {

// The kind of a framework button, or -1 for any other component.
int KindOf(TComponent* Component) {
    // Plain buttons and other components yield -1, so they never get a slot.
    if (auto* b = dynamic_cast<TBrixKindButton*>(Component)) return b->Kind();
    return -1;
}

} // namespace

TBrixBtnToolbar::TBrixBtnToolbar(TComponent* AOwner) : TBrixToolbar(AOwner) {}

TBrixBtnToolbar::~TBrixBtnToolbar() = default;

TButton* TBrixBtnToolbar::Buttons(TBrixButtonKind Kind) const {
    const int k = static_cast<int>(Kind);
    // Negative or too-large kinds give nullptr, so the Button setters do nothing for them and the
    // getters answer False.
    return k >= 0 && k < BrixButtonKindCount ? FButtons[k] : nullptr;
}

void TBrixBtnToolbar::SetChildAt(TButton* Button, int Kind) {
    // Kinds are taken modulo 128 as the original's slots are addressed, but only 98 slots exist.
    const int k = Kind & 127;
    // Example: kind 130 becomes 130 & 127 = 2 and lands in slot 2.
    if (k < BrixButtonKindCount) FButtons[k] = Button;
}

void TBrixBtnToolbar::RemoveChild(TComponent* Button) {
    if (!Button) return;
    // Every slot is checked, so a button stored under two kinds leaves both of them.
    for (TButton*& slot : FButtons)
        if (slot && static_cast<TComponent*>(slot) == Button) slot = nullptr;
}

bool TBrixBtnToolbar::ButtonEnabled(TBrixButtonKind Kind) const {
    TButton* b = Buttons(Kind);
    return b && b->Enabled();
}

void TBrixBtnToolbar::SetButtonEnabled(TBrixButtonKind Kind, bool Value) {
    if (TButton* b = Buttons(Kind)) b->SetEnabled(Value);
}

bool TBrixBtnToolbar::ButtonVisible(TBrixButtonKind Kind) const {
    TButton* b = Buttons(Kind);
    return b && b->Visible();
}

void TBrixBtnToolbar::SetButtonVisible(TBrixButtonKind Kind, bool Value) {
    if (TButton* b = Buttons(Kind)) b->SetVisible(Value);
}

bool TBrixBtnToolbar::ButtonIsCancel(TBrixButtonKind Kind) const {
    TButton* b = Buttons(Kind);
    return b && b->Cancel();
}

void TBrixBtnToolbar::SetButtonIsCancel(TBrixButtonKind Kind, bool Value) {
    if (TButton* b = Buttons(Kind)) b->SetCancel(Value);
}

void TBrixBtnToolbar::ExportButtons(TBrixButtonList* List) const {
    if (!List) return;
    for (TButton* b : FButtons)
        if (b) List->Add(b, b->Enabled());
}

void TBrixBtnToolbar::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixToolbar::Notification(AComponent, Operation);
    if (Operation == opInsert) {
        // A button made with this toolbar as its owner is still being built here: it takes its slot at the
        // end of its constructor. This finds the buttons handed over afterwards.
        const int kind = KindOf(AComponent);
        // Only buttons this toolbar owns are slotted here; one owned elsewhere but parented here
        // waits for its kind to be set.
        if (kind >= 0 && AComponent->Owner() == this) SetChildAt(static_cast<TButton*>(AComponent), kind);
    } else {
        // Any operation other than insert clears the component's slots; a component that holds no
        // slot changes nothing.
        RemoveChild(AComponent);
    }
}

static const bool BrixToolbarRegistered = [] {
    RegisterClassInfo<TBrixToolbar, TPanel>("TBrixToolbar");
    RegisterClassInfo<TBrixBtnToolbar, TBrixToolbar>("TBrixBtnToolbar");
    return true;
}();
