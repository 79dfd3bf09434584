#pragma once
// Toolbars: panels that collect their buttons by kind and receive their clicks by kind.
#include "framework/BrixButtons.h"
#include "platform/gui/ExtCtrls.h"

class TBrixButtonList;

// A panel whose buttons report their clicks to ClickMe with their kind. Enabling or disabling the
// toolbar does the same to every child control; it wants the arrow keys.
class TBrixToolbar : public TPanel {
public:
    explicit TBrixToolbar(TComponent* AOwner);

    // A button of this kind on the toolbar was clicked; nothing here.
    virtual void ClickMe(TBrixButtonKind Kind);

protected:
    void WMGetDlgCode(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
};

// A toolbar that knows its framework buttons by kind: one slot per kind. A button takes the slot of its
// kind when the toolbar owns it (from its construction on) or when it sits on the toolbar and its kind
// is set; the slots never free it, and it leaves its slot when it is removed or destroyed.
class TBrixBtnToolbar : public TBrixToolbar {
public:
    explicit TBrixBtnToolbar(TComponent* AOwner);
    ~TBrixBtnToolbar() override;

    // The button in the slot of a kind, or nullptr.
    TButton* Buttons(TBrixButtonKind Kind) const;
    // Stores Button in the slot of Kind (taken modulo 128); a kind without a slot stores nothing.
    void SetChildAt(TButton* Button, int Kind);
    // Empties every slot that holds Button (compared by address: it may be half destroyed).
    void RemoveChild(TComponent* Button);

    // Act on the button of the kind when there is one; the getters answer False when there is none.
    bool ButtonEnabled(TBrixButtonKind Kind) const;
    void SetButtonEnabled(TBrixButtonKind Kind, bool Value);
    bool ButtonVisible(TBrixButtonKind Kind) const;
    void SetButtonVisible(TBrixButtonKind Kind, bool Value);
    bool ButtonIsCancel(TBrixButtonKind Kind) const;
    void SetButtonIsCancel(TBrixButtonKind Kind, bool Value);

    // Adds every button in a slot with its current enabled state, in kind order.
    void ExportButtons(TBrixButtonList* List) const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TButton* FButtons[BrixButtonKindCount] = {};
};
