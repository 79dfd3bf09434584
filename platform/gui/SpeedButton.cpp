/*
 * A button without a window, painted entirely by Paint. A press with the left button follows the
 * mouse through MouseDown, MouseMove and MouseUp: the button is drawn down while the pointer stays
 * inside, and releasing inside calls Click. Buttons in a group (GroupIndex above 0) keep to one
 * choice by message. A button going down, or a change to AllowAllUp, is broadcast as
 * CM_BUTTONPRESSED to the parent's controls. Each sibling in the same group lets itself up and
 * takes over the sender's AllowAllUp.
 */
#include "platform/gui/SpeedButton.h"

#include "platform/gui/Messages.h"
#include "platform/gui/TypInfo.h"

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    // It clicks itself on the release (a grouped button goes down first), not through the base.
    FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque, csSetCaption};
    FWidth = 23;
    FHeight = 22;
}

void TSpeedButton::SetGroupIndex(int Value) {
    if (Value == FGroupIndex) return;
    FGroupIndex = Value;
    UpdateExclusive();
}

// An ungrouped button is forced to up. A down button in a group that does not allow all up ignores
// a request to go up. Only going down is broadcast. Siblings are let up in WndProc, which clears
// FDown directly and skips this rule.
void TSpeedButton::SetDown(bool Value) {
    if (FGroupIndex == 0) Value = false;
    if (Value == FDown) return;
    if (FDown && !FAllowAllUp) return;
    FDown = Value;
    Invalidate();
    if (Value) UpdateExclusive();
}

// Broadcasting makes every sibling in the group copy the new value, so the group agrees on it.
void TSpeedButton::SetAllowAllUp(bool Value) {
    if (Value == FAllowAllUp) return;
    FAllowAllUp = Value;
    UpdateExclusive();
}

void TSpeedButton::SetFlat(bool Value) {
    if (Value == FFlat) return;
    FFlat = Value;
    Invalidate();
}

void TSpeedButton::UpdateExclusive() {
    // With no group or no parent there is no one to tell.
    if (FGroupIndex == 0 || !Parent()) return;
    TMessage m(CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex), reinterpret_cast<LPARAM>(this));
    Parent()->Broadcast(m);
}

void TSpeedButton::WndProc(TMessage& Message) {
    if (Message.Msg == CM_BUTTONPRESSED) {
        auto* sender = reinterpret_cast<TSpeedButton*>(Message.LParam);
        // Messages for another group, and the echo of this button's own broadcast, are ignored.
        if (static_cast<int>(Message.WParam) != FGroupIndex || sender == this) return;
        // A sibling is let up only when the sender is down. A broadcast that only changes
        // AllowAllUp leaves the sibling's state alone.
        if (sender->Down() && FDown) {
            FDown = false;
            Invalidate();
        }
        FAllowAllUp = sender->AllowAllUp();
        return;
    }
    TGraphicControl::WndProc(Message);
}

// A button that is up goes down. A button that is down goes up only when AllowAllUp is set. The
// OnClick event then runs in either case.
void TSpeedButton::Click() {
    if (FGroupIndex != 0) {
        if (!FDown)
            SetDown(true);
        else if (FAllowAllUp)
            SetDown(false);
    }
    TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // Only the left button pressed on an enabled button starts the pressed look.
    if (Button != mbLeft || !Enabled()) return;
    FDragging = true;
    FPressedInside = true;
    Invalidate();
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragging) return;
    const bool inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
    if (inside != FPressedInside) {
        FPressedInside = inside;
        Invalidate();
    }
}

// Click runs only when the release is inside the button, so dragging off the button and letting go
// cancels the click. The base handler runs after the click.
void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const bool wasDragging = FDragging && Button == mbLeft;
    if (wasDragging) {
        FDragging = false;
        const bool inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
        FPressedInside = false;
        Invalidate();
        if (inside) Click();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::CMTextChanged(TMessage& Message) {
    TGraphicControl::CMTextChanged(Message);
    Invalidate();
}

void TSpeedButton::CMEnabledChanged(TMessage& Message) {
    TGraphicControl::CMEnabledChanged(Message);
    // Disabling the button in the middle of a press cancels it, so no click follows.
    if (!Enabled()) {
        FDragging = false;
        FPressedInside = false;
    }
    Invalidate();
}

void TSpeedButton::Paint() {
    TCanvas* c = Canvas();
    // The button looks down when it is down or while it is held with the pointer inside. A flat
    // button that is up is just filled, with no raised face.
    const bool down = FDown || (FDragging && FPressedInside);
    TRect client(0, 0, Width(), Height());
    TRect inner = client;
    if (FFlat && !down) {
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(client);
    } else {
        inner = DrawButtonFace(c, client, 1, bsNew, false, down, false);
    }
    if (Caption().isEmpty()) return;
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    if (!Enabled()) c->Font()->SetColor(clGrayText);
    c->DrawText(Caption(), inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c->Brush()->SetStyle(bsSolid);
}

namespace {
const bool registered = [] {
    RegisterClassInfo<TSpeedButton, TGraphicControl>("TSpeedButton")
        .Prop("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex)
        .Prop("Down", &TSpeedButton::Down, &TSpeedButton::SetDown)
        .Prop("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp)
        .Prop("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat);
    return true;
}();
} // namespace
