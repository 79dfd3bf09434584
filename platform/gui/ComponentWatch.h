#pragma once
// A reference to a component that is forgotten when the component goes: for code that must hear of an
// end without owning what it points at (a search that outlives the control that opened it).
#include "platform/gui/Classes.h"

class TComponentWatch : public TComponent {
public:
    explicit TComponentWatch(TComponent* Target) : TComponent(nullptr) { SetNotified(FTarget, Target); }
    ~TComponentWatch() override { SetNotified(FTarget, static_cast<TComponent*>(nullptr)); }
    TComponent* Target() const { return FTarget; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FTarget) FTarget = nullptr;
    }

private:
    TComponent* FTarget = nullptr;
};
