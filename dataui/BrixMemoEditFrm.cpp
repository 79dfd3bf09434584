/*
 * Edits the wizard's templates: a client dataset of steps, shown in a grid, that is loaded from
 * and saved to Folder's Template.XML file, while Wizzard.ini in Folder keeps the template last
 * chosen. Execute shows a modal editor. Mode 1 shows Start in place of Save and Save As, and the
 * Folder and Template the user ends with are handed back. Modificat tracks unsaved changes: data
 * changes, deletes and flag toggles set it, a successful save or open clears it, and both closing
 * and Open ask before dropping them. The registration installs Execute as the wizard's editor
 * runner.
 */
#include "dataui/BrixMemoEditFrm.h"

#include "dataui/BrixAccelObj.h"
#include "dataui/BrixAccelPanel.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "framework/BrixButtons.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixInputDlg.h"
#include "framework/BrixListDlg.h"
#include "framework/BrixMsgDlg.h"
#include "framework/MLCtrl32.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataSource.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/FileSearch.h"
#include "platform/os/Streams.h"

#include <algorithm>
#include <memory>

namespace {

// A layout without a part of this name and type throws, so the editor fails on opening instead of
// leaving a null member.
template <class T> T* LayoutPart(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EResNotFound(QStringLiteral("Component %1 not found in %2").arg(Name, Root->ClassName()));
    return c;
}

// Matches either of the two 0/1 flag fields, ignoring case.
bool IsFlagField(const String& FieldName) {
    return SameText(FieldName, "IsDefault") || SameText(FieldName, "IsModify");
}

// The section and key in Wizzard.ini that hold the current template's name.
const char* const TemplateSection = "TEMPLATE";
const char* const TemplateKey = "NAME";

// Shows why a template file could not be written or read.
void ShowFileError(const String& What, const Exception& E) {
    SHOW_ERROR_MESSAGE(What + "#" + E.Message());
}

} // namespace

// The path is built from Folder, the template name and ".XML": Folder "C:\T" with template "A"
// gives "C:\T\A.XML".
String BrixTemplateFile(const String& Folder, const String& Template) {
    return IncludeTrailingPathDelimiter(Folder) + Template + ".XML";
}

void BrixCreateTemplateTable(TClientDataSet* Table) {
    // The wizard's own empty table, taken over through a packet: one definition of the fields.
    TMemoryStream packet;
    BrixAccelMakeTable(false)->SaveToStream(packet);
    packet.Seek(0, soBeginning);
    // The table is closed and its index name cleared before the packet replaces its fields.
    Table->Close();
    Table->SetIndexName(String());
    Table->LoadFromStream(packet);
    BrixIndexTemplateTable(Table);
}

void BrixIndexTemplateTable(TClientDataSet* Table) {
    // A table read again keeps the index it had.
    if (Table->IndexDefs()->IndexOf("Order") < 0) Table->AddIndex("Order", "Order", TIndexOptions());
    Table->SetIndexName("Order");
    Table->First();
    // The seven fields side by side in the editor's grid; the texts' full sizes would push the flags out.
    const std::pair<const char*, int> widths[] = {{"Order", 6},   {"Name", 20},  {"Type", 4},
                                                  {"Label", 20},  {"Value", 20}, {"IsDefault", 8},
                                                  {"IsModify", 8}};
    for (const auto& [name, width] : widths)
        if (TField* field = Table->FindField(name)) field->SetDisplayWidth(width);
}

// The second constructor takes the name Execute chooses, one that is free among Application's
// components.
TBrixMemoEditFrm::TBrixMemoEditFrm(TComponent* AOwner) : TBrixDBEditForm(AOwner) {}

TBrixMemoEditFrm::TBrixMemoEditFrm(TComponent* AOwner, const String& AName) : TBrixDBEditForm(AOwner) {
    SetName(AName);
}

// Detaches the handlers that capture this, so that none of them runs on a form being destroyed.
TBrixMemoEditFrm::~TBrixMemoEditFrm() {
    if (FadeTimer) FadeTimer->OnTimer = nullptr;
    if (DataSource1) DataSource1->OnDataChange = nullptr;
    if (CD) CD->AfterDelete = nullptr;
}

void TBrixMemoEditFrm::ReadLayout() {
    TBrixDBEditForm::ReadLayout();
    CD = LayoutPart<TClientDataSet>(this, "CD");
    DataSource1 = LayoutPart<TDataSource>(this, "DataSource1");
    Grid = LayoutPart<TBrixDBGrid>(this, "Grid");
    BOpen = LayoutPart<TBrixButton>(this, "BOpen");
    PSave = LayoutPart<TPanel>(this, "PSave");
    BSave = LayoutPart<TBrixButton>(this, "BSave");
    PSaveAs = LayoutPart<TPanel>(this, "PSaveAs");
    BSaveAs = LayoutPart<TBrixButton>(this, "BSaveAs");
    PStart = LayoutPart<TPanel>(this, "PStart");
    BStart = LayoutPart<TBrixButton>(this, "BStart");
    BDelArt = LayoutPart<TBrixButton>(this, "BDelArt");
    BDelAll = LayoutPart<TBrixButton>(this, "BDelAll");
    FadeTimer = LayoutPart<TTimer>(this, "FadeTimer");
    FadeTimer->SetEnabled(false);
    // Read once here; FormShow fades the form in only when it is false.
    FaraBlend = BrixAccelFadingOff();
    // A typed value or a deleted step is a change to save.
    DataSource1->OnDataChange = [this](TObject*, TField* Field) {
        // A null Field means the cursor moved; only a changed field counts as an edit.
        if (Field) Modificat = true;
    };
    CD->AfterDelete = [this](TDataSet*) { Modificat = true; };
}

int TBrixMemoEditFrm::Execute(int Mode, String& Folder, String& Template) {
    // The editor is freed when Execute returns, on an exception too.
    std::unique_ptr<TBrixMemoEditFrm> editor(
        TBrixMemoEditFrm::Create(Application, BrixFreeComponentName(Application, "BrixMemoEditFrm")));
    editor->Folder = Folder;
    editor->Template = Template;
    editor->Mode = Mode;
    // Mode 1 shows Start; every other mode shows Save and Save As.
    editor->PStart->SetVisible(Mode == 1);
    editor->BStart->SetVisible(Mode == 1);
    editor->PSave->SetVisible(Mode != 1);
    editor->BSave->SetVisible(Mode != 1);
    editor->PSaveAs->SetVisible(Mode != 1);
    editor->BSaveAs->SetVisible(Mode != 1);
    const int result = editor->ShowModal();
    // Save As and Open may have changed these; the caller gets them back.
    Folder = editor->Folder;
    Template = editor->Template;
    return result;
}

// --- handlers --------------------------------------------------------------------------------------------

void TBrixMemoEditFrm::FormShow(TObject*) {
    if (!FaraBlend) {
        // The form starts fully transparent; FadeTimerTimer raises it step by step.
        SetAlphaBlendValue(0);
        SetAlphaBlend(true);
        FadeTimer->SetEnabled(true);
    }
    LoadTemplate();
    // After recording the steps in hand are not yet the editor's to lose.
    Modificat = Mode == 0;
    Grid->InitConfig(Name(), "0");
    // The flag columns get an edit button, which GridEditButtonClick turns into ToggleFlag.
    for (int i = 0; i < Grid->Columns()->Count(); ++i) {
        TColumn* column = Grid->Columns()->Items(i);
        if (!column->Field() || !IsFlagField(column->Field()->FieldName())) continue;
        if (TBrixDBColumn* own = Grid->BrixColumn(i))
            own->SetButtonStyle(TBrixDBColumnButtonStyle::cbsComboEdit);
        else
            column->SetButtonStyle(TColumnButtonStyle::cbsEllipsis);
    }
}

void TBrixMemoEditFrm::FadeTimerTimer(TObject*) {
    // Adds 50 per tick and caps at 255: 0, 50, ... 250, 255, so six ticks and then the timer
    // stops.
    const int value = std::min(AlphaBlendValue() + 50, 255);
    SetAlphaBlendValue(value);
    if (value >= 255) FadeTimer->SetEnabled(false);
}

void TBrixMemoEditFrm::FormResize(TObject*) {
    if (Grid) Grid->ExpandToGridWidth();
}

void TBrixMemoEditFrm::FormCloseQuery(TObject*, bool& CanClose) {
    // Closing with OK, or with nothing changed, leaves CanClose as it is; otherwise the user is
    // asked.
    if (ModalResult() == mrOk || !Modificat) return;
    CanClose =
        MultiLangMsgDlg(MLCtrl32()->mlObiectulAFostModificatRenuntiLaModificarileFacute->Text(), String(),
                        MsgDlgConfirmation, taCenter, TMsgDlgButtons{mbYes, mbNo}, mbYes, 0) == mrYes;
}

void TBrixMemoEditFrm::LoadTemplate() {
    const String file = BrixTemplateFile(Folder, Template);
    // An invalid name or a missing file gives a new empty table instead.
    if (IsValidTemplateName(Template) && FileExists(file)) {
        try {
            CD->Close();
            CD->SetIndexName(String());
            CD->LoadFromFile(file);
            BrixIndexTemplateTable(CD);
            ShowTemplateName();
            return;
        } catch (const Exception& E) {
            // A damaged file is told; the editor opens on an empty template rather than not at all.
            ShowFileError(file, E);
        }
    }
    BrixCreateTemplateTable(CD);
    ShowTemplateName();
}

void TBrixMemoEditFrm::ShowTemplateName() {
    BOpen->SetCaption("Wizzard=" + Template);
}

// Answers false, after showing the error, when the ini cannot be written.
bool TBrixMemoEditFrm::WriteTemplateName() {
    try {
        WriteDefaultValue(TemplateSection, TemplateKey, Template,
                          IncludeTrailingPathDelimiter(Folder) + "Wizzard.ini");
        return true;
    } catch (const Exception& E) {
        ShowFileError(IncludeTrailingPathDelimiter(Folder) + "Wizzard.ini", E);
        return false;
    }
}

void TBrixMemoEditFrm::BSaveClick(TObject*) {
    // A pending edit is posted first, so that the saved file holds it.
    if (CD->State() == dsEdit || CD->State() == dsInsert) CD->Post();
    const String file = BrixTemplateFile(Folder, Template);
    try {
        if (!IsValidTemplateName(Template)) throw Exception("Nume sablon invalid: " + Template);
        // An empty table removes the file instead of writing an empty template.
        if (CD->IsEmpty()) {
            if (FileExists(file) && !DeleteFile(file)) throw Exception("Nu pot sterge " + file);
        } else {
            if (!ForceDirectories(Folder)) throw Exception("Nu pot crea " + Folder);
            CD->SaveToFile(file, TDataPacketFormat::dfXMLUTF8);
        }
        // Reached only when the file step succeeded; after a failure the change stays unsaved.
        Modificat = false;
    } catch (const Exception& E) {
        ShowFileError(file, E);
    }
}

void TBrixMemoEditFrm::BSaveAsClick(TObject*) {
    // An empty table is never saved under a new name.
    if (CD->IsEmpty()) return;
    String name;
    if (!InputStringValue(MLCtrl32()->mlNumeSablon->Text(), MLCtrl32()->mlDenumirePentruIdentificare->Text(),
                          name, false))
        return;
    name = name.trimmed();
    // A blank name becomes "Default".
    if (name.isEmpty()) name = "Default";
    if (!IsValidTemplateName(name)) {
        SHOW_ERROR_MESSAGE(MLCtrl32()->mlNumeSablon->Text() + ": " + name);
        return;
    }
    // Another template of that name is not overwritten without asking.
    if (!SameText(name, Template) && FileExists(BrixTemplateFile(Folder, name)) &&
        !GET_CONFIRMATION(MLFormat(MLCtrl32()->mlFisierulSExistaDejaSalveziNouaVersiune->Text(), {name})))
        return;
    SaveAs(name);
}

bool TBrixMemoEditFrm::SaveAs(const String& Name) {
    if (CD->State() == dsEdit || CD->State() == dsInsert) CD->Post();
    const String file = BrixTemplateFile(Folder, Name);
    try {
        if (!ForceDirectories(Folder)) throw Exception("Nu pot crea " + Folder);
        CD->SaveToFile(file, TDataPacketFormat::dfXMLUTF8);
    } catch (const Exception& E) {
        ShowFileError(file, E);
        return false;
    }
    // The template name changes only after its file has been written.
    Template = Name;
    ShowTemplateName();
    Modificat = false;
    // The answer reflects the ini write; the template file is already saved either way.
    return WriteTemplateName();
}

void TBrixMemoEditFrm::BOpenClick(TObject*) {
    // Edits not saved are not dropped without asking.
    if (Modificat &&
        MultiLangMsgDlg(MLCtrl32()->mlObiectulAFostModificatRenuntiLaModificarileFacute->Text(), String(),
                        MsgDlgConfirmation, taCenter, TMsgDlgButtons{mbYes, mbNo}, mbYes, 0) != mrYes)
        return;
    const String name = GetTemplate();
    if (name.isEmpty()) return;
    const String file = BrixTemplateFile(Folder, name);
    // A file gone since it was listed is ignored.
    if (!FileExists(file)) return;
    try {
        CD->Close();
        CD->SetIndexName(String());
        CD->LoadFromFile(file);
        BrixIndexTemplateTable(CD);
    } catch (const Exception& E) {
        ShowFileError(file, E);
        // After a failed load the current template is read again, so that the grid is not left on
        // a closed table.
        LoadTemplate();
        return;
    }
    Template = name;
    Modificat = false;
    ShowTemplateName();
    WriteTemplateName();
}

String TBrixMemoEditFrm::GetTemplate() {
    std::vector<String> names;
    TSearchRec rec;
    if (FindFirst(IncludeTrailingPathDelimiter(Folder) + "*", faAnyFile, rec) == 0) {
        do {
            if (rec.Attr & faDirectory) continue;
            if (UpperCase(ExtractFileExt(rec.Name)) != ".XML") continue;
            // Strips the four characters of ".XML" from the name.
            const String name = rec.Name.left(rec.Name.size() - 4);
            // A file name the wizard could not have written is not offered.
            if (IsValidTemplateName(name)) names.push_back(name);
        } while (FindNext(rec) == 0);
        FindClose(rec);
    }
    if (names.empty()) return String();
    // With no file there is nothing to choose, and a single file is taken without a list.
    if (names.size() == 1) return names.front();
    TBrixListDlg list(nullptr);
    list.BeginUpdate();
    for (const String& name : names) {
        const int index = list.Add(name);
        // The current template starts out selected.
        if (SameText(name, Template)) list.SetSelectedIndex(index);
    }
    list.EndUpdate();
    // The list is one row taller than the names, up to 20 rows: 3 names give 4 rows.
    list.SetVisibleItems(std::min(static_cast<int>(names.size()) + 1, 20));
    const int chosen = list.Execute(BOpen);
    if (chosen < 0) return String();
    TBrixListDlgItem* item = list.GetItem(chosen);
    return item ? item->Display : String();
}

void TBrixMemoEditFrm::BDelArtClick(TObject*) {
    if (CD->Active() && !CD->IsEmpty()) CD->Delete();
}

void TBrixMemoEditFrm::BDelAllClick(TObject*) {
    if (!CD->Active()) return;
    // Each pass deletes the last record until the table is empty; AfterDelete marks each delete as
    // a change.
    CD->Last();
    while (!CD->IsEmpty()) {
        CD->Last();
        CD->Delete();
    }
}

void TBrixMemoEditFrm::GridEditButtonClick(TObject*) {
    ToggleFlag(Grid->SelectedField());
}

void TBrixMemoEditFrm::ToggleFlag(TField* Field) {
    // Acts only on a flag field of a non-empty table.
    if (!Field || !IsFlagField(Field->FieldName()) || CD->IsEmpty()) return;
    if (CD->State() != dsEdit && CD->State() != dsInsert) CD->Edit();
    // A value of 1 becomes 0, and any other value becomes 1; the record is posted at once.
    Field->SetAsInteger(Field->AsInteger() == 1 ? 0 : 1);
    CD->Post();
    Modificat = true;
}

namespace {
// The layout's event names are tied to these methods, so the layout can attach them by name.
const bool registered = [] {
    RegisterClassInfo<TBrixMemoEditFrm, TBrixDBEditForm>("TBrixMemoEditFrm");
    RegisterMethod<TBrixMemoEditFrm>("FormShow", &TBrixMemoEditFrm::FormShow);
    RegisterMethod<TBrixMemoEditFrm>("FormResize", &TBrixMemoEditFrm::FormResize);
    RegisterMethod<TBrixMemoEditFrm>("FormCloseQuery", &TBrixMemoEditFrm::FormCloseQuery);
    RegisterMethod<TBrixMemoEditFrm>("BOpenClick", &TBrixMemoEditFrm::BOpenClick);
    RegisterMethod<TBrixMemoEditFrm>("BSaveClick", &TBrixMemoEditFrm::BSaveClick);
    RegisterMethod<TBrixMemoEditFrm>("BSaveAsClick", &TBrixMemoEditFrm::BSaveAsClick);
    RegisterMethod<TBrixMemoEditFrm>("BDelArtClick", &TBrixMemoEditFrm::BDelArtClick);
    RegisterMethod<TBrixMemoEditFrm>("BDelAllClick", &TBrixMemoEditFrm::BDelAllClick);
    RegisterMethod<TBrixMemoEditFrm>("GridEditButtonClick", &TBrixMemoEditFrm::GridEditButtonClick);
    RegisterMethod<TBrixMemoEditFrm>("FadeTimerTimer", &TBrixMemoEditFrm::FadeTimerTimer);
    // The wizard chooses and saves its templates here.
    SetBrixAccelEditorRunner(&TBrixMemoEditFrm::Execute);
    return true;
}();
} // namespace
