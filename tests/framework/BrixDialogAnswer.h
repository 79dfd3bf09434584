#pragma once
// Answering a modal dialog from inside its loop: a timer waits until a form of class T is the active
// modal one, then runs the steps, one per tick, so that the loop handles what each step did before the
// next one runs.
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"

#include <functional>
#include <initializer_list>
#include <vector>

template <class T> class TDialogAnswer {
public:
    using TStep = std::function<void(T*)>;
    explicit TDialogAnswer(TStep Step) : TDialogAnswer({std::move(Step)}) {}
    TDialogAnswer(std::initializer_list<TStep> Steps) : FTimer(nullptr), FSteps(Steps) {
        FTimer.SetInterval(10);
        FTimer.OnTimer = [this](TObject*) {
            auto* f = dynamic_cast<T*>(Screen->ActiveForm());
            if (!f || !f->FormState().Contains(fsModal) || !f->Visible()) return;
            if (FNext + 1 >= FSteps.size()) FTimer.SetEnabled(false);
            FSteps[FNext++](f);
        };
    }
    bool Answered() const { return FNext == FSteps.size(); }

private:
    TTimer FTimer;
    std::vector<TStep> FSteps;
    std::size_t FNext = 0;
};

// Answers Result to every modal form of class T that comes up while it lives; Came tells whether one did.
template <class T> class TModalAnswer {
public:
    explicit TModalAnswer(int Result) : FTimer(nullptr) {
        FTimer.SetInterval(5);
        FTimer.OnTimer = [this, Result](TObject*) {
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (auto* f = dynamic_cast<T*>(Screen->Forms(i));
                    f && f->Visible() && f->FormState().Contains(fsModal) && f->ModalResult() == mrNone) {
                    Came = true;
                    f->SetModalResult(Result);
                }
        };
    }
    bool Came = false;

private:
    TTimer FTimer;
};
