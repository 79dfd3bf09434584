#pragma once
// The speed button: a flat-faced button without a window of its own that takes no focus. Buttons of one
// parent sharing a GroupIndex above 0 act as one choice: pressing one puts it down and lets the others
// of its group up; with AllowAllUp a click on the button that is down lets it up too.
#include "platform/gui/Buttons.h"
#include "platform/gui/Controls.h"

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    // Only a grouped button stays down; setting it down lets the rest of its group up. A button of a group
    // that does not allow all up cannot be let up by itself: another one of the group must go down.
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);

    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WndProc(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;

private:
    // Tells the buttons of the same parent that this one went down (or that the group's AllowAllUp changed).
    void UpdateExclusive();
    int FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    bool FFlat = false;
    // The mouse holds the button pressed (shown down while it stays inside).
    bool FDragging = false;
    bool FPressedInside = false;
};
