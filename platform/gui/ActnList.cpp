/*
 * Defines when actions run and registers the three action classes with the type-info system by
 * name.
 */
#include "platform/gui/ActnList.h"
#include "platform/gui/TypInfo.h"

bool TBasicAction::Execute() {
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

bool TCustomAction::Execute() {
    // A disabled action returns false before OnExecute is reached, the same answer as having no
    // handler.
    return FEnabled && TBasicAction::Execute();
}

namespace {
// Runs once at static initialization; the stored value only triggers it.
const bool registered = [] {
    RegisterClassInfo<TBasicAction, TComponent>("TBasicAction")
        .EventProp("OnExecute", &TBasicAction::OnExecute);
    RegisterClassInfo<TCustomAction, TBasicAction>("TCustomAction")
        .Prop("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption)
        .Prop("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled);
    RegisterClassInfo<TAction, TCustomAction>("TAction");
    return true;
}();
} // namespace
