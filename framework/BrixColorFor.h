#pragma once
// The control's colour for the length of a scope (the touch keyboard's green while it types).
#include "platform/gui/Controls.h"

class TColorFor {
public:
    TColorFor(TControl* Control, TColor Color) : FControl(Control), FOld(Control->Color()) {
        Control->SetColor(Color);
    }
    TColorFor(const TColorFor&) = delete;
    TColorFor& operator=(const TColorFor&) = delete;
    ~TColorFor() { FControl->SetColor(FOld); }

private:
    TControl* FControl;
    TColor FOld;
};
