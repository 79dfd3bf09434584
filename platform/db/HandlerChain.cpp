/*
 * Binds the generic InstallHook to concrete field and dataset events. Each function gives it a
 * getter and a setter for the event slot, the hook, and what Next runs when the event held
 * nothing.
 */
#include "platform/db/HandlerChain.h"

using brx::db::InstallHook;

// With nothing underneath, Next fills Text with the field's OwnText for the requested display
// mode.
THandlerHook HookGetText(TField* Field, TFieldGetTextHook Hook) {
    return InstallHook<TField*, String&, bool>(
        [Field] { return Field->OnGetText; },
        [Field](TFieldGetTextEvent E) { Field->OnGetText = std::move(E); }, std::move(Hook),
        [](TField* Sender, String& Text, bool DisplayText) { Text = Sender->OwnText(DisplayText); });
}

// With nothing underneath, Next stores the text through SetAsString.
THandlerHook HookSetText(TField* Field, TFieldSetTextHook Hook) {
    return InstallHook<TField*, const String&>(
        [Field] { return Field->OnSetText; },
        [Field](TFieldSetTextEvent E) { Field->OnSetText = std::move(E); }, std::move(Hook),
        [](TField* Sender, const String& Text) { Sender->SetAsString(Text); });
}

// No default is given, so with nothing underneath Next does nothing.
THandlerHook HookFieldEvent(TField* Field, TFieldNotifyEvent TField::*Event, TFieldNotifyHook Hook) {
    return InstallHook<TField*>([Field, Event] { return Field->*Event; },
                                [Field, Event](TFieldNotifyEvent E) { Field->*Event = std::move(E); },
                                std::move(Hook));
}

// Reapply makes every install and removal call SetOnFilterRecord again, which lets the dataset
// filter anew. Without a default, Next leaves Accept as it was passed.
THandlerHook HookFilterRecord(TDataSet* DataSet, TFilterRecordHook Hook) {
    return InstallHook<TDataSet*, bool&>(
        [DataSet] { return DataSet->OnFilterRecord(); },
        [DataSet](TFilterRecordEvent E) { DataSet->SetOnFilterRecord(std::move(E)); }, std::move(Hook),
        nullptr, true);
}

THandlerHook HookDataSetEvent(TDataSet* DataSet, TDataSetNotifyEvent TDataSet::*Event,
                              TDataSetNotifyHook Hook) {
    // As with field events, no default is given, so Next does nothing when the event was empty.
    return InstallHook<TDataSet*>([DataSet, Event] { return DataSet->*Event; },
                                  [DataSet, Event](TDataSetNotifyEvent E) { DataSet->*Event = std::move(E); },
                                  std::move(Hook));
}
