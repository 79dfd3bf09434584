/*
 * Records and replays templates of steps on a data-edit form's controls. DoRec classifies a
 * control, asks through a list dialog what the step should do, and appends a TRecordObj to
 * FAccelColl. Save copies the steps into a client dataset and writes it as XML in a per-form
 * folder under the writable program folder, while Load reads one back and rebinds each step to its
 * control by name through Refresh. Execute plays the steps through the form's step panel, or a
 * runner set by SetBrixAccelStepRunner, turning back whenever a step answers negative; the shared
 * FAlive flag lets a play notice that a step destroyed this object.
 */
#include "dataui/BrixAccelObj.h"

#include "dataui/BrixAccelPanel.h"
#include "dataui/BrixDBActiveCtrls.h"
#include "dataui/BrixDBGrid.h"
#include "dataui/BrixDBLookup.h"
#include "dataui/BrixDBNavigator.h"
#include "dataui/BrixMemoEditFrm.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixListDlg.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/BrixTabs.h"
#include "framework/MLCtrl32.h"
#include "platform/db/DBClient.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/Folders.h"
#include "platform/os/ScopeGuard.h"

// Joined between "Accel/" and the wizard name with no separator of its own: "Vanzari/" gives
// …/Accel/Vanzari/FDoc_Factura/. Backslashes become slashes when an object is built.
String BrixAccelFolderPart;

// Keeps a template name a single file name in the template folder: blank names, either slash, any
// "..", even inside "a..b", control and format characters and line or paragraph separators are
// refused.
bool IsValidTemplateName(const String& Name) {
    if (Name.trimmed().isEmpty() || Name.contains(u'/') || Name.contains(u'\\') ||
        Name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : Name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

namespace {

// Always item 0 of the action list; picking it aborts the step.
constexpr auto kCancelItem = "...cancel...";

// A function-local static exists from its first use, whatever the order of static initialisation.
TBrixAccelStepRunner& StepRunner() {
    static TBrixAccelStepRunner runner;
    return runner;
}

TBrixAccelEditorRunner& EditorRunner() {
    static TBrixAccelEditorRunner runner;
    return runner;
}

// The form's step panel plays the step; without one the step is passed over.
int RunStep(TBrixDBEditForm* Form, TRecordObj* Step) {
    // A runner set through SetBrixAccelStepRunner replaces the panel entirely.
    if (StepRunner()) return StepRunner()(Form, Step);
    auto* panel = dynamic_cast<TBrixAccelPanelFrm*>(Form->GetAccelPanel());
    // 1 means forward to PlayRec, so an unplayed step never turns the play back.
    return panel ? panel->Execute(Step) : 1;
}

int RunEditor(int Mode, String& Folder, String& Template) {
    // Folder and Template go by reference; callers take back only the template name, and only
    // after IsValidTemplateName accepts it.
    if (EditorRunner()) return EditorRunner()(Mode, Folder, Template);
    return TBrixMemoEditFrm::Execute(Mode, Folder, Template);
}

void ShowError(const String& Text) {
    SHOW_ERROR_MESSAGE(Text);
}

// The template's fields of a step table.
struct TStepFields {
    explicit TStepFields(TDataSet* Table)
        : Order(Table->FieldByName("Order")), Name(Table->FieldByName("Name")),
          Type(Table->FieldByName("Type")), Label(Table->FieldByName("Label")),
          Value(Table->FieldByName("Value")), IsDefault(Table->FieldByName("IsDefault")),
          IsModify(Table->FieldByName("IsModify")) {}
    TField *Order, *Name, *Type, *Label, *Value, *IsDefault, *IsModify;
};

// A control that must never give its text to a template: a password edit.
bool KeepsSecrets(TComponent* Control) {
    auto* edit = dynamic_cast<TCustomEdit*>(Control);
    // A set password character marks a masked edit; its text is never offered as a default.
    return edit && !edit->PasswordChar().isNull();
}

String LabelText(TCustomLabel* Label) {
    return Label ? Label->Caption() : String();
}

// The text of a bound field, or of the item index when the control is not bound.
String FieldOrIndex(TField* Field, int ItemIndex) {
    return Field ? Field->Text() : IntToStr(ItemIndex);
}

} // namespace

void SetBrixAccelStepRunner(TBrixAccelStepRunner Runner) {
    StepRunner() = std::move(Runner);
}

void SetBrixAccelEditorRunner(TBrixAccelEditorRunner Runner) {
    EditorRunner() = std::move(Runner);
}

recType BrixAccelClassify(TComponent* Control, TComponent*& Recorded) {
    Recorded = Control;
    if (!Control) return recNone;
    // A framework radio button stands for its group; the group itself is the same step.
    if (auto* radio = dynamic_cast<TBrixRadioButton*>(Control)) {
        // A radio button outside a framework radio group cannot be recorded.
        auto* group = dynamic_cast<TBrixCustomRadioGroup*>(radio->Parent());
        Recorded = group;
        return group ? recRadio : recNone;
    }
    if (dynamic_cast<TBrixCustomRadioGroup*>(Control)) return recRadio;
    // The grid's in-place editor is the grid: it has no name to be found by, and a masked column's text
    // must not become a default value.
    if (auto* editor = dynamic_cast<TInplaceEdit*>(Control)) {
        Recorded = dynamic_cast<TBrixDBCustomGrid*>(editor->Grid());
        return Recorded ? recGrid : recNone;
    }
    // Most derived first: a lookup is a button too.
    if (dynamic_cast<TBrixDBLookup*>(Control)) return recLookup;
    if (dynamic_cast<TBasicAction*>(Control)) return recAction;
    if (dynamic_cast<TButton*>(Control)) return recButton;
    if (dynamic_cast<TBrixDBCustomGrid*>(Control)) return recGrid;
    if (dynamic_cast<TCustomMaskEdit*>(Control)) return recEdit;
    if (dynamic_cast<TBrixCustomCheckBox*>(Control)) return recCheckbox;
    if (dynamic_cast<TCustomComboBox*>(Control)) return recCombobox;
    if (dynamic_cast<TBrixTabCtrl32*>(Control)) return recTab;
    return recNone;
}

// Keeps each character whose upper case lies in A–Z, in its own case: form "FDoc" with caption
// "Factura nr. 1" gives "FDoc_Facturanr"; digits, blanks, dots and letters such as "ș" are
// dropped.
String BrixAccelWizardName(const String& FormName, const String& Caption) {
    String letters;
    for (const QChar c : Caption) {
        const QChar up = c.toUpper();
        if (up >= u'A' && up <= u'Z') letters += c;
    }
    return FormName + "_" + letters;
}

TComponent* BrixAccelFindControl(TComponent* Form, const String& Name, recType Type) {
    if (!Form || Name.isEmpty()) return nullptr;
    if (TComponent* c = Form->FindComponent(Name)) return c;
    // Only buttons get a second search, among the components each navigator toolbar owns; when
    // several toolbars hold the name, the last one wins.
    if (Type != recButton) return nullptr;
    TComponent* found = nullptr;
    for (int i = 0; i < Form->ComponentCount(); ++i)
        if (auto* bar = dynamic_cast<TBrixDBNavigatorToolbar*>(Form->Components(i)))
            if (TComponent* c = bar->FindComponent(Name)) found = c;
    return found;
}

std::unique_ptr<TClientDataSet> BrixAccelMakeTable(bool Indexed) {
    auto table = std::make_unique<TClientDataSet>(nullptr);
    TFieldDefs* defs = table->FieldDefs();
    // Seven columns, the ones TStepFields reads; indexed, the table keeps its rows in Order.
    defs->Add("Order", ftInteger);
    defs->Add("Name", ftString, BrixAccelNameSize);
    defs->Add("Type", ftInteger);
    defs->Add("Label", ftString, BrixAccelLabelSize);
    defs->Add("Value", ftString, BrixAccelValueSize);
    defs->Add("IsDefault", ftInteger);
    defs->Add("IsModify", ftInteger);
    table->CreateDataSet();
    if (Indexed) {
        table->AddIndex("Order", "Order", TIndexOptions());
        table->SetIndexName("Order");
    }
    return table;
}

// ====================================================================================================
// TAccellObj
// ====================================================================================================

TAccellObj::TAccellObj(TBrixDBEditForm* Form) : FForm(Form) {
    if (MsgDlgUserName.isEmpty()) MsgDlgUserName = "USER";
    FWizardName = BrixAccelWizardName(Form->Name(), Form->Caption());
    // Without a writable folder FTablePath stays empty, so TemplateFile is empty, Load finds
    // nothing and WriteTable reports the folder.
    const String base = WritableProgramFolder();
    if (!base.isEmpty()) {
        String part = BrixAccelFolderPart;
        part.replace(u'\\', u'/');
        FTablePath = IncludeTrailingPathDelimiter(base) + "Accel/" + part + FWizardName + "/";
    }
    String name = "Default";
    if (!FTablePath.isEmpty()) {
        // The last template used is kept in Wizzard.ini, section TEMPLATE, key NAME.
        name = ReadValueWithDefault("TEMPLATE", "NAME", "Default", FTablePath + "Wizzard.ini");
        // A name that would lead out of the folder is not taken from the file.
        if (!IsValidTemplateName(name)) {
            MsgHolderTrace("Wizzard.ini: template name refused", name);
            name = "Default";
        }
    }
    FTemplate = name;
}

TAccellObj::~TAccellObj() {
    *FAlive = false;
    EmptyColl();
}

void TAccellObj::EmptyColl() {
    // Cleared before the steps are freed, so it never points at a freed step.
    FCurrent = nullptr;
    FAccelColl.clear();
}

String TAccellObj::TemplateFile() const {
    return FTablePath.isEmpty() ? String() : FTablePath + FTemplate + ".XML";
}

void TAccellObj::TakeTemplate(const String& Name) {
    // Takes the name unchecked; each caller here runs IsValidTemplateName first.
    FTemplate = Name;
}

// --- templates -------------------------------------------------------------------------------------------

bool TAccellObj::MakeStruct() {
    String folder = FTablePath;
    String name = FTemplate;
    // False when the editor does not end with OK, the name is refused or an existing template
    // cannot be read; a new name starts an empty recording with a fresh table.
    if (RunEditor(1, folder, name) != mrOk) return false;
    if (!IsValidTemplateName(name)) {
        ShowError("Nume de sablon nepermis:#" + EscapeBxLabel(name));
        return false;
    }
    TakeTemplate(name);
    if (FileExists(TemplateFile())) return Load();
    EmptyColl();
    FTable = BrixAccelMakeTable();
    return true;
}

bool TAccellObj::FillTable() {
    // Every step is checked before the table is replaced, so a too-long value or name leaves the
    // previous table in place.
    for (const auto& step : FAccelColl)
        if (step->Value.size() > BrixAccelValueSize || step->CtrlName.size() > BrixAccelNameSize) {
            ShowError(MLCtrl32()->mlValoareEronata->Text() + "#" + EscapeBxLabel(step->CtrlName) + "#" +
                      QStringLiteral("Un sablon pastreaza cel mult %1 caractere.").arg(BrixAccelValueSize));
            return false;
        }
    // A new table each time, filled unindexed and unlogged (the rows go in in their order), indexed after.
    FTable = BrixAccelMakeTable(false);
    FTable->SetLogChanges(false);
    const TStepFields f(FTable.get());
    int order = 10;
    for (const auto& step : FAccelColl) {
        String label = step->sLabel;
        const int amp = label.indexOf(u'&');
        // Only the first "&" goes: "&Salvare" becomes "Salvare", "A&&B" becomes "A&B".
        if (amp >= 0) label.remove(amp, 1);
        FTable->Append();
        f.Order->SetAsInteger(order);
        f.Name->SetAsString(step->CtrlName);
        // The recorded type comes first, so a step whose control is not found now keeps its kind
        // in the file.
        f.Type->SetAsInteger(
            static_cast<int>(step->RecordedType != recNone ? step->RecordedType : step->CtrlType));
        f.Label->SetAsString(label);
        f.Value->SetAsString(step->Value);
        f.IsDefault->SetAsInteger(step->IsValueDefault ? 1 : 0);
        f.IsModify->SetAsInteger(step->IsValueModify ? 1 : 0);
        FTable->Post();
        order += 10;
    }
    FTable->SetLogChanges(true);
    FTable->AddIndex("Order", "Order", TIndexOptions());
    FTable->SetIndexName("Order");
    return true;
}

bool TAccellObj::WriteTable() {
    // Errors here are shown to the user and answered with false, never raised.
    if (FTablePath.isEmpty() || (!DirectoryExists(FTablePath) && !ForceDirectories(FTablePath))) {
        ShowError(MLFormat(MLCtrl32()->mlNuPotCreaDirectorulS->Text(), {EscapeBxLabel(FTablePath)}));
        return false;
    }
    try {
        FTable->SaveToFile(TemplateFile(), dfXMLUTF8);
        return true;
    } catch (Exception& e) {
        ShowError("Sablonul nu a fost salvat:#" + EscapeBxLabel(TemplateFile()) + "#" +
                  EscapeBxLabel(e.Message()));
        return false;
    }
}

int TAccellObj::Save() {
    // 2 when no template was ever made or loaded, 1 when the steps could not be written, otherwise
    // the editor's result.
    if (!FTable) return 2;
    // A recording that cannot be written stays in hand: recording goes on and nothing is lost.
    if (!FillTable()) return 1;
    // An empty recording writes no file, yet the editor is still shown.
    if (FTable->RecordCount() > 0 && !WriteTable()) return 1;
    String folder = FTablePath;
    String name = FTemplate;
    const int result = RunEditor(0, folder, name);
    if (IsValidTemplateName(name)) TakeTemplate(name);
    return result;
}

bool TAccellObj::Load() {
    // Cleared first, so a failed read leaves no table and no steps; a good read is built in locals
    // and swapped in only at the end.
    FTable.reset();
    EmptyColl();
    const String file = TemplateFile();
    if (file.isEmpty() || !FileExists(file)) return false;
    auto table = std::make_unique<TClientDataSet>(nullptr);
    std::vector<std::unique_ptr<TRecordObj>> steps;
    try {
        table->LoadFromFile(file);
        if (!table->Active()) table->Open();
        table->AddIndex("Order", "Order", TIndexOptions());
        table->SetIndexName("Order");
        const TStepFields f(table.get());
        for (table->First(); !table->Eof(); table->Next())
            steps.push_back(InitForPlay(f.Name->AsString(), f.IsModify->AsInteger() == 1,
                                        f.IsDefault->AsInteger() == 1, f.Type->AsInteger(),
                                        f.Value->AsString(), f.Label->AsString()));
    } catch (Exception& e) {
        ShowError("Sablonul nu poate fi citit:#" + EscapeBxLabel(file) + "#" + EscapeBxLabel(e.Message()));
        return false;
    }
    FTable = std::move(table);
    FAccelColl = std::move(steps);
    return true;
}

std::unique_ptr<TRecordObj> TAccellObj::InitForPlay(const String& Name, bool IsModify, bool IsDefault,
                                                    int Type, const String& Value, const String& Label) {
    auto step = std::make_unique<TRecordObj>();
    step->CtrlName = Name;
    step->sLabel = Label;
    step->Value = Value;
    step->IsValueDefault = IsDefault;
    step->IsValueModify = IsModify;
    // A stored type outside 0 to recTab becomes recNone; such a step has no control and Refresh
    // leaves it unbound, so play passes over it.
    const recType stored =
        Type >= 0 && Type <= static_cast<int>(recTab) ? static_cast<recType>(Type) : recNone;
    step->CtrlType = stored;
    Refresh(step.get());
    return step;
}

void TAccellObj::Refresh(TRecordObj* Step) {
    // A step that never had a type stays as it is.
    if (!Step->Ctrl && Step->CtrlType == recNone && Step->RecordedType == recNone) return;
    if (Step->RecordedType == recNone) Step->RecordedType = Step->CtrlType;
    TComponent* found = BrixAccelFindControl(FForm, Step->CtrlName, Step->RecordedType);
    // A control of another kind under the old name is not the recorded one.
    TComponent* recorded = nullptr;
    // The name must lead to a control of the recorded kind that stands for itself: a radio button
    // named like a recorded group classifies as its group and is refused.
    if (found && (BrixAccelClassify(found, recorded) != Step->RecordedType || recorded != found))
        found = nullptr;
    Step->Ctrl = found;
    // After a miss RecordedType is kept, so a later Refresh can find the control again.
    Step->CtrlType = found ? Step->RecordedType : recNone;
}

// --- recording -------------------------------------------------------------------------------------------

void TAccellObj::DoRec(TWinControl* Control) {
    if (!Control) return;
    // Built on the stack and copied to the heap only when kept, so a cancelled or refused step
    // leaves no trace.
    TRecordObj step;
    InitForRec(Control, step);
    if (step.CtrlType == recNone) return;
    ExecuteRec(step);
    if (step.AbortRec || step.CtrlType == recNone) return;
    step.RecordedType = step.CtrlType;
    FAccelColl.push_back(std::make_unique<TRecordObj>(step));
}

void TAccellObj::InitForRec(TComponent* Control, TRecordObj& Step) {
    TComponent* recorded = nullptr;
    Step.CtrlType = BrixAccelClassify(Control, recorded);
    Step.Ctrl = recorded;
    Step.CtrlName = recorded ? recorded->Name() : String();
    // Only a control the form can find again by its name can be played.
    if (Step.CtrlType != recNone && (Step.CtrlName.isEmpty() || Step.CtrlName.size() > BrixAccelNameSize ||
                                     BrixAccelFindControl(FForm, Step.CtrlName, Step.CtrlType) != recorded))
        Step.CtrlType = recNone;
}

void TAccellObj::ExecuteRec(TRecordObj& Step) {
    if (Step.CtrlType == recNone) return;
    TComponent* ctrl = Step.Ctrl;
    const bool canDefault = !KeepsSecrets(ctrl);
    std::vector<String> items{kCancelItem};
    switch (Step.CtrlType) {
    case recButton:
        items.push_back("Click");
        // Toolbar buttons of a TBrixDBDefNavigatorToolbar are offered only the plain click.
        if (auto* button = dynamic_cast<TControl*>(ctrl);
            !button || !dynamic_cast<TBrixDBDefNavigatorToolbar*>(button->Parent()))
            items.push_back("Click; Urmeaza alegere");
        break;
    case recLookup:
        items.insert(items.end(), {"Alegere", "Cod implicit", "Cod implicit; Urmeaza alegere"});
        break;
    case recGrid:
        items.push_back("Editare");
        break;
    case recEdit:
    case recCheckbox:
    case recRadio:
    case recCombobox:
        items.push_back("Editare");
        // A password edit offers only "Editare", so its choice is 1 and takeValue clears the
        // value: its text is never stored.
        if (canDefault)
            items.insert(items.end(), {"Valoare implicita", "Valoare implicita; Urmeaza editare"});
        break;
    case recTab:
        items.push_back("Pagina curenta");
        break;
    default:
        break;
    }

    TBrixListDlg list(nullptr);
    list.Sorting = false;
    list.SetCaption(MLCtrl32()->mlAlegeActiunea->Text());
    list.GridFont()->SetStyle(TFontStyles{fsBold});
    for (const String& item : items)
        list.Add(item);
    list.SetSelectedIndex(0);
    auto* control = dynamic_cast<TControl*>(ctrl);
    const int choice = list.Execute(control);
    // Picking the cancel item (0) or a result below 0 drops the step.
    if (choice <= 0) {
        Step.Value.clear();
        Step.IsValueDefault = false;
        Step.IsValueModify = false;
        Step.AbortRec = true;
        return;
    }

    // Choice 1 edits, 2 puts the value and goes on, 3 puts the value and leaves it to the user.
    auto takeValue = [&](const String& Value) {
        Step.IsValueModify = choice != 2;
        if (choice == 1) {
            Step.Value.clear();
            Step.IsValueDefault = false;
        } else {
            Step.Value = Value;
            Step.IsValueDefault = true;
        }
    };
    switch (Step.CtrlType) {
    case recButton:
        Step.sLabel = control->Caption();
        // For buttons only choice 2, "Click; Urmeaza alegere", marks the step as left to the user.
        Step.IsValueModify = choice == 2;
        break;
    case recLookup: {
        auto* lookup = static_cast<TBrixDBLookup*>(ctrl);
        Step.sLabel = lookup->Caption();
        takeValue(QString::number(lookup->KeyValue()));
        break;
    }
    case recGrid:
        Step.sLabel = ctrl->Name();
        break;
    case recEdit: {
        if (auto* edit = dynamic_cast<TBrixDBActiveEdit*>(ctrl)) Step.sLabel = LabelText(edit->AssocLabel());
        takeValue(static_cast<TCustomMaskEdit*>(ctrl)->Text());
        break;
    }
    case recCheckbox: {
        auto* box = static_cast<TBrixCustomCheckBox*>(ctrl);
        Step.sLabel = box->Caption();
        takeValue(box->Checked() ? "1" : "0");
        break;
    }
    case recRadio: {
        auto* group = static_cast<TBrixCustomRadioGroup*>(ctrl);
        Step.sLabel = group->Caption();
        auto* bound = dynamic_cast<TBrixDBActiveRadioGroup*>(group);
        takeValue(bound ? FieldOrIndex(bound->Field(), group->ItemIndex()) : IntToStr(group->ItemIndex()));
        break;
    }
    case recCombobox: {
        auto* combo = static_cast<TCustomComboBox*>(ctrl);
        auto* bound = dynamic_cast<TBrixDBActiveCombo*>(combo);
        if (bound) Step.sLabel = LabelText(bound->AssocLabel());
        takeValue(bound ? FieldOrIndex(bound->Field(), combo->ItemIndex()) : IntToStr(combo->ItemIndex()));
        break;
    }
    case recTab: {
        Step.sLabel = ctrl->Name();
        TTabSheet* page = static_cast<TBrixTabCtrl32*>(ctrl)->ActivePage();
        // The active page's name becomes the value; without a page it is empty.
        Step.Value = page ? page->Name() : String();
        break;
    }
    default:
        break;
    }

    // A value the template cannot hold whole is refused, never cut.
    if (Step.Value.size() > BrixAccelValueSize) {
        ShowError(MLCtrl32()->mlValoareEronata->Text() + "#" +
                  QStringLiteral("Valoarea are %1 caractere; un sablon pastreaza cel mult %2.")
                      .arg(Step.Value.size())
                      .arg(BrixAccelValueSize));
        Step.Value.clear();
        Step.IsValueDefault = false;
        Step.IsValueModify = false;
        Step.AbortRec = true;
        return;
    }

    // MsgDlgTimeOut is 5 only for the confirmation below and regains its old value when this scope
    // ends.
    TScopedValue<int> timeOut(MsgDlgTimeOut, 5);
    MultiLangMsgDlg(MLCtrl32()->mlInregistrat->Text(), "", MsgDlgInformation, taCenter, TMsgDlgButtons{mbOK},
                    mbOK, -1);
}

// --- playing ---------------------------------------------------------------------------------------------

int TAccellObj::PlayRec(TRecordObj* Step, int Direction) {
    Refresh(Step);
    // A step without a control is passed over in the direction already taken, so walking back
    // skips it too.
    if (Step->CtrlType == recNone) return Direction < 0 ? -1 : 1;
    return RunStep(FForm, Step) < 0 ? -1 : 1;
}

void TAccellObj::Execute(bool& Running) {
    // A copy of the flag, alive even when a step destroys this object.
    const std::shared_ptr<bool> alive = FAlive;
    const int count = static_cast<int>(FAccelColl.size());
    int pos = 0;
    int direction = 1;
    while (pos < count && Running) {
        // A step that closed or hid the form ends the play (a modal form closes once its loop runs again).
        if (!FForm->Visible() || (FForm->FormState().Contains(fsModal) && FForm->ModalResult() != mrNone))
            break;
        FCurrent = FAccelColl[pos].get();
        direction = PlayRec(FCurrent, direction);
        // Nothing of this object is touched after it was destroyed.
        if (!*alive) return;
        FCurrent = nullptr;
        // With 3 steps, step 0 answering -1 gives position -1: a beep, then position 0 going
        // forward, so step 0 plays again. Reaching position 3 beeps and ends the play.
        pos += direction;
        if (pos == count) {
            MessageBeep(0);
        } else if (pos < 0) {
            MessageBeep(0);
            pos = 0;
            direction = 1;
        }
    }
}

// ====================================================================================================
// registration
// ====================================================================================================
namespace {
const bool registered = [] {
    // Makes a form's accelerator object a TAccellObj from static initialisation on.
    SetBrixAccelObjMaker([](TBrixDBEditForm* Form) { return std::make_unique<TAccellObj>(Form); });
    return true;
}();
} // namespace
