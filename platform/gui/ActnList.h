#pragma once
// Actions: a named command with a caption that menus, buttons and boards run through Execute.
#include "platform/gui/Classes.h"

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}
    // Runs OnExecute; false when there is none to run.
    virtual bool Execute();
    TNotifyEvent OnExecute;
};

class TCustomAction : public TBasicAction {
public:
    explicit TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}
    String Caption() const { return FCaption; }
    void SetCaption(const String& v) { FCaption = v; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v) { FEnabled = v; }
    // A disabled action does not run.
    bool Execute() override;

private:
    String FCaption;
    bool FEnabled = true;
};

class TAction : public TCustomAction {
public:
    explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};
