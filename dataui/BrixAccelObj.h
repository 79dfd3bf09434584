#pragma once
// The fill-in wizard of an edit form: records which controls the user fills and how (focus, default value,
// click, open the choice), keeps the steps as named templates in the wizard's folder and plays them back
// one step at a time through the form's step panel.
//
// The folder is WritableProgramFolder() + "/Accel/" + BrixAccelFolderPart + the wizard's name + "/"; it
// holds one "<template>.XML" per template (a client dataset in XML form) and "Wizzard.ini" naming the
// template in use.
#include "framework/BrixDBEditForm.h"
#include "platform/gui/Classes.h"
#include "platform/os/SysUtils.h"

#include <functional>
#include <memory>
#include <vector>

class TClientDataSet;

// The kind of a recorded control; stored as its ordinal in the template file.
enum class recType {
    recNone,
    recAction,
    recButton,
    recLookup,
    recGrid,
    recEdit,
    recCheckbox,
    recRadio,
    recCombobox,
    recTab
};
using enum recType;

// One step of a template.
struct TRecordObj {
    TComponent* Ctrl = nullptr;
    String CtrlName, Value, sLabel;
    bool IsValueDefault = false, IsValueModify = false, AbortRec = false;
    recType CtrlType = recType::recNone;
    // The kind as recorded or read from the template: kept while the control is missing, so that saving
    // again does not lose the step.
    recType RecordedType = recType::recNone;
};

// A template name that can only name a file inside the wizard's folder: not empty, no path separators,
// no "..", no control characters.
bool IsValidTemplateName(const String& Name);

// The template file's field sizes: a longer name or value is refused, never cut (a label, text shown
// while playing, is shortened).
constexpr int BrixAccelNameSize = 100;
constexpr int BrixAccelLabelSize = 50;
constexpr int BrixAccelValueSize = 100;

// An empty, open step table with the template file's fields in their order, indexed on "Order" (index
// "Order") when Indexed.
std::unique_ptr<TClientDataSet> BrixAccelMakeTable(bool Indexed = true);

// A folder level between "Accel" and the wizards' folders (ends in "/" when set); empty by default.
extern String BrixAccelFolderPart;

// The kind a control is recorded as, tested from the most derived classes down (a lookup is also a
// button). Recorded is what the step keeps: a framework radio button's group, a grid's in-place editor's
// grid, else the control itself.
recType BrixAccelClassify(TComponent* Control, TComponent*& Recorded);

// The form's name + "_" + the letters A to Z (either case) of its caption.
String BrixAccelWizardName(const String& FormName, const String& Caption);

// A control's name as the step records it: a component of the form, or a button of one of the form's
// navigator toolbars (the last one that has it); nullptr when there is none.
TComponent* BrixAccelFindControl(TComponent* Form, const String& Name, recType Type);

// Plays one step on Form: +1 to go on, -1 to go back. The step panel's Execute by default.
using TBrixAccelStepRunner = std::function<int(TBrixDBEditForm* Form, TRecordObj* Step)>;
// The records editor: Mode 1 chooses a template before recording, 0 follows a recording. Folder and
// Template come back as the user left them; answers the editor's modal result.
using TBrixAccelEditorRunner = std::function<int(int Mode, String& Folder, String& Template)>;
// nullptr restores the default one.
void SetBrixAccelStepRunner(TBrixAccelStepRunner Runner);
void SetBrixAccelEditorRunner(TBrixAccelEditorRunner Runner);

class TAccellObj : public IBrixAccelObj {
public:
    explicit TAccellObj(TBrixDBEditForm* Form);
    ~TAccellObj() override;
    TAccellObj(const TAccellObj&) = delete;
    TAccellObj& operator=(const TAccellObj&) = delete;

    String WizardName() const override { return FWizardName; }
    bool MakeStruct() override;
    int Save() override;
    void DoRec(TWinControl* Control) override;
    bool Load() override;
    void Execute(bool& Running) override;

    // Frees every step.
    void EmptyColl();
    // The wizard's folder, ending in "/".
    const String& TablePath() const { return FTablePath; }
    const String& TemplateName() const { return FTemplate; }
    // The template's file: folder + template + ".XML".
    String TemplateFile() const;
    TClientDataSet* Table() const { return FTable.get(); }
    const std::vector<std::unique_ptr<TRecordObj>>& AccelColl() const { return FAccelColl; }
    TBrixDBEditForm* Form() const { return FForm; }

    // Recording one step of Control: classifies it, then asks what to do. The step is appended when the
    // answer was not cancelled.
    void InitForRec(TComponent* Control, TRecordObj& Step);
    void ExecuteRec(TRecordObj& Step);
    // A step read from the template: the control is looked up on the form (a step whose control is gone
    // becomes recNone).
    std::unique_ptr<TRecordObj> InitForPlay(const String& Name, bool IsModify, bool IsDefault, int Type,
                                            const String& Value, const String& Label);
    // Plays one step: a recNone step answers Direction without showing anything.
    int PlayRec(TRecordObj* Step, int Direction = 1);

private:
    // The steps into the table's rows; false (reported) when a step does not fit its fields.
    bool FillTable();
    // Writes the table to the template's file; false (reported) when it could not be.
    bool WriteTable();
    void TakeTemplate(const String& Name);
    // Step's control again from the form: it may have been freed or replaced since the template was read.
    void Refresh(TRecordObj* Step);

    TBrixDBEditForm* FForm;
    String FWizardName;
    String FTablePath;
    String FTemplate;
    std::unique_ptr<TClientDataSet> FTable;
    std::vector<std::unique_ptr<TRecordObj>> FAccelColl;
    TRecordObj* FCurrent = nullptr;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
