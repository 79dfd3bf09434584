#pragma once
// The check list box: a list box whose items each carry a check box (unchecked, checked or, with
// AllowGrayed, grayed). A press on an item's box or Space on the chosen item steps its state and raises
// OnClickCheck; setting a state from code raises nothing.
#include "platform/gui/StdCtrls.h"

class TCheckListBox : public TCustomListBox {
public:
    explicit TCheckListBox(TComponent* AOwner);

    bool Checked(int Index) const;
    void SetChecked(int Index, bool Value);
    TCheckBoxState State(int Index) const;
    void SetState(int Index, TCheckBoxState Value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    // The width of the box at the left of each item, where a press steps the state.
    int CheckWidth() const;

    TNotifyEvent OnClickCheck;

protected:
    virtual void ClickCheck();
    void WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) override;
    void KeyPress(Char& Key) override;

private:
    void ToggleClickCheck(int Index);
    bool FAllowGrayed = false;
};
