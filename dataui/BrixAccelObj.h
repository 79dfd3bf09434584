#pragma once
// The fill-in wizard of an edit form: records which controls the user fills and how (focus, default value,
// click, open the choice), keeps the steps as named templates in the wizard's folder and plays them back
// one step at a time through the form's step panel.
#include "framework/BrixDBEditForm.h"
#include "platform/gui/Classes.h"
#include "platform/os/SysUtils.h"

#include <memory>
#include <vector>

class TClientDataSet;

// The kind of a recorded control; stored as its ordinal in the template file.
enum class recType { recNone, recAction, recButton, recLookup, recGrid, recEdit, recCheckbox, recRadio,
                     recCombobox, recTab };
using enum recType;

// One step of a template.
struct TRecordObj {
    TComponent* Ctrl = nullptr;
    String CtrlName, Value, sLabel;
    bool IsValueDefault = false, IsValueModify = false, AbortRec = false;
    recType CtrlType = recType::recNone;
};

// A template name that can only name a file inside the wizard's folder: not empty, no path separators,
// no "..", no control characters.
bool IsValidTemplateName(const String& Name);
