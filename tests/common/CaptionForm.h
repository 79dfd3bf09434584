#pragma once
// A form with a self-drawn frame: a 20-pixel caption of its own above the client area, drawn in navy;
// a press there moves the form.
#include "platform/gui/Forms.h"

class TCaptionedForm : public TForm {
public:
    TCaptionedForm() : TForm(nullptr, 0) { SetBorderStyle(bsNone); }

protected:
    void WMNCCalcSize(TWMNCCalcSize& M) override {
        TForm::WMNCCalcSize(M);
        M.CalcSize_Params()->rgrc[0].Top += 20;
    }
    void WMNCPaint(TWMNCPaint& M) override {
        TForm::WMNCPaint(M);
        TWindowCanvas c(this);
        c.Brush()->SetColor(clNavy);
        c.FillRect(Rect(0, 0, Width(), 20));
    }
    void WMNCHitTest(TWMNCHitTest& M) override {
        TForm::WMNCHitTest(M);
        if (ScreenToClient(M.Pos()).Y < 0) M.Result = HTCAPTION;
    }
};
