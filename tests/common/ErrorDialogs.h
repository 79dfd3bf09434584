#pragma once
// Notes each message dialog that comes up while it lives and answers it with its first button, from
// inside the dialog's modal loop; OnShow runs there after the answer (the dialog is still open).
#include "framework/BrixButtons.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "platform/gui/ExtCtrls.h"
#include "common/TestInput.h"

#include <functional>
#include <vector>

class TShownDialogs {
public:
    struct TShown {
        String Text; // as the caller gave it: unescaped, without the blank lines the dialog puts around it
        String Caption;
        int Buttons = 0;
    };
    std::vector<TShown> Shown;
    std::function<void()> OnShow;
    // The result of the button clicked when the dialog has one (mrNo to refuse a question); 0: the first.
    int Answer = 0;

    TShownDialogs() {
        FTimer.SetInterval(10);
        FTimer.OnTimer = [this](TObject*) {
            for (int i = 0; i < Screen->FormCount(); ++i) {
                auto* f = dynamic_cast<TBrixMsgDlgForm*>(Screen->Forms(i));
                if (!f || !f->Visible() || !f->FormState().Contains(fsModal) || f->ModalResult() != mrNone)
                    continue;
                Shown.push_back({Unframed(ClearBxLabel(f->CurrentMess)), f->Caption(),
                                 static_cast<int>(f->Buttons.size())});
                if (!f->Buttons.empty()) {
                    TBrixNiceButton* b = f->Buttons.front();
                    for (TBrixNiceButton* o : f->Buttons)
                        if (Answer != 0 && o->ModalResult() == Answer) b = o;
                    ::Click(b, TPoint(b->Width() / 2, b->Height() / 2));
                }
                // Closed whatever the click did, so that a test never waits for ever.
                if (f->ModalResult() == mrNone) f->SetModalResult(mrAbort);
                if (OnShow) OnShow();
                return;
            }
        };
    }

private:
    static String Unframed(String Text) {
        const String blank = QStringLiteral("\r ");
        if (Text.startsWith(blank)) Text.remove(0, blank.size());
        if (Text.endsWith(blank)) Text.chop(blank.size());
        return Text;
    }

    TTimer FTimer{nullptr};
};
