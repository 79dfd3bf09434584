/*
 * Presents a board file as an editable table and writes it back. Execute loads the file into the
 * client dataset CD before the form shows, and saves it in binary once the modal loop ends with
 * OK. ReadLayout binds the layout's components by name and routes every data change, post and
 * delete into Modificat; FormShow then adds the range checks, the scroll handler that selects the
 * current row's button on the board, and the edit buttons of the colour and flag columns. Apply
 * posts pending edits, writes the file and has the board reload it, while closing without OK asks
 * first whenever Modificat is set.
 */
#include "dataui/BrixABOEditFrm.h"

#include "framework/BrixButtons.h"
#include "framework/BrixColors.h"
#include "framework/BrixMsgDlg.h"
#include "framework/MLCtrl32.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataSource.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/TypInfo.h"

#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"

#include <memory>
#include <optional>

namespace {

// Finds a layout component by name and checks its class at once: a missing or differently typed
// component raises EResNotFound naming the component and the form's class, so no handler ever
// meets a null member.
template <class T> T* LayoutComponent(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EResNotFound(QStringLiteral("Component %1 not found in %2").arg(Name, Root->ClassName()));
    return c;
}

// Any field whose upper-cased name contains "COLOR" (say "FONTCOLOR" or "BkColor") is painted as a
// colour patch, a wider set than the two names that open the chooser.
bool IsColorField(const TField* Field) {
    return UpperCase(Field->FieldName()).contains(QLatin1String("COLOR"));
}

bool OpensColorChooser(const String& FieldName) {
    return SameText(FieldName, "Color") || SameText(FieldName, "FONTCOLOR");
}

// Flags flipped between 0 and 1 by the edit button.
bool Toggles(const String& FieldName) {
    return SameText(FieldName, "Is3D") || SameText(FieldName, "TxtShadow");
}

bool HasEditButton(const String& FieldName) {
    return OpensColorChooser(FieldName) || Toggles(FieldName);
}

} // namespace

TBrixABOEditFrm::TBrixABOEditFrm(TComponent* AOwner) : TBrixDBEditForm(AOwner) {}

TBrixABOEditFrm::~TBrixABOEditFrm() {
    // The table closes with the form's parts: neither the board nor this form hears of it.
    if (CD) {
        CD->AfterScroll = nullptr;
        CD->AfterPost = nullptr;
        CD->AfterDelete = nullptr;
    }
    // The data-change handler also captures this, so it is cleared too.
    if (DataSource1) DataSource1->OnDataChange = nullptr;
}

void TBrixABOEditFrm::ReadLayout() {
    TBrixDBEditForm::ReadLayout();
    CD = LayoutComponent<TClientDataSet>(this, "CD");
    DataSource1 = LayoutComponent<TDataSource>(this, "DataSource1");
    PBottom = LayoutComponent<TPanel>(this, "PBottom");
    BDel = LayoutComponent<TBrixButton>(this, "BDel");
    BApply = LayoutComponent<TBrixButton>(this, "BApply");
    BOk = LayoutComponent<TBrixButton>(this, "BOk");
    BCancel = LayoutComponent<TBrixButton>(this, "BCancel");
    Grid = LayoutComponent<TBrixDBGrid>(this, "Grid");
    // Whatever changes the table (a typed value, a posted or deleted row) makes closing without OK ask.
    DataSource1->OnDataChange = [this](TObject*, TField* Field) {
        // Only a change naming a field is counted; a call without a field is not.
        if (Field) Modificat = true;
    };
    CD->AfterPost = [this](TDataSet*) { Modificat = true; };
    CD->AfterDelete = [this](TDataSet*) { Modificat = true; };
}

int TBrixABOEditFrm::Execute(IBrixBoardCollection* ABO, const String& FileName) {
    if (!FileExists(FileName)) return mrNone;
    // The editor is owned here and freed when Execute returns, normally or by an exception from
    // loading, showing or saving.
    std::unique_ptr<TBrixABOEditFrm> editor(TBrixABOEditFrm::Create(Application));
    editor->FPath = FileName;
    editor->ABO = ABO;
    // Read before the editor shows: a file that cannot be read gives no editor, and its error reaches the
    // caller.
    editor->CD->LoadFromFile(FileName);
    const int result = editor->ShowModal();
    // The file is written only after the modal loop has ended; a write error reaches the caller
    // and the editor is still freed.
    if (result == mrOk) editor->CD->SaveToFile(editor->FPath, dfBinary);
    return result;
}

// --- handlers --------------------------------------------------------------------------------------------

void TBrixABOEditFrm::FormShow(TObject*) {
    if (!CD->Active()) CD->LoadFromFile(FPath);
    InstallChecks();
    // Hooked only after the table is open, so loading the file never moves the board's selection.
    CD->AfterScroll = [this](TDataSet* DataSet) { DoAfterScroll(DataSet); };
    Grid->InitConfig(Name(), "0");
    Grid->SetMultiselectField(0);
    ShowEditButtons();
}

void TBrixABOEditFrm::FormResize(TObject*) {
    if (Grid) Grid->ExpandToGridWidth();
}

void TBrixABOEditFrm::FormCloseQuery(TObject*, bool& CanClose) {
    if (ModalResult() == mrOk) {
        // OK takes the cell being typed into; a value refused by its check keeps the editor open.
        try {
            PostEdits();
        } catch (...) {
            // The form stays up and the refused value's error is shown through the application's
            // handler instead of leaving FormCloseQuery.
            CanClose = false;
            Application->HandleException(this);
        }
        return;
    }
    if (CD->Active() && (CD->State() == dsEdit || CD->State() == dsInsert)) {
        // Text typed and not yet in the row counts as a change too. It is being given up, so it is not
        // checked: a refused value would otherwise show its error at every attempt to leave.
        if (CD->Modified() || (Grid && Grid->DataLink()->IsModified())) Modificat = true;
    }
    if (!Modificat) return;
    // The user's answer decides: declining keeps the editor and its changes open.
    CanClose = GET_CONFIRMATION(MLCtrl32()->mlObiectulAFostModificatRenuntiLaModificarileFacute->Text());
}

void TBrixABOEditFrm::BDelClick(TObject*) {
    // Nothing happens on a closed or empty table; a delete fires AfterDelete, which sets
    // Modificat.
    if (CD->Active() && !CD->IsEmpty()) CD->Delete();
}

void TBrixABOEditFrm::BApplyClick(TObject*) {
    // The value being typed goes into the row first so the file holds it; if its check refuses it,
    // nothing is written. Modificat is not reset, so a later close without OK still asks.
    PostEdits();
    CD->SaveToFile(FPath, dfBinary);
    if (ABO) ABO->LoadCollection(FPath);
}

void TBrixABOEditFrm::DoAfterScroll(TDataSet* DataSet) {
    if (!ABO) return;
    std::optional<int> index;
    if (!DataSet->IsEmpty()) {
        TField* first = DataSet->Fields()->Fields(0);
        // The row's first field is the button index: a row starting with 3 selects button 3; an
        // empty table or a null first field passes an empty index.
        if (!first->IsNull()) index = first->AsInteger();
    }
    ABO->ShowIndexLocal(index);
}

void TBrixABOEditFrm::GridEditButtonClick(TObject*) {
    EditButtonFor(Grid->SelectedField());
}

void TBrixABOEditFrm::GridDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column,
                                         TGridDrawState State) {
    // Only colour cells are redrawn here, after SetColorCell has set brush and font to the same
    // colour so the number vanishes into the patch.
    if (SetColorCell(Grid->Canvas(), Column->Field()))
        Grid->DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

void TBrixABOEditFrm::ShowEditButtons() {
    for (int i = 0; i < Grid->Columns()->Count(); ++i) {
        TColumn* column = Grid->Columns()->Items(i);
        if (!column->Field() || !HasEditButton(column->Field()->FieldName())) continue;
        // The framework's own columns take the combo-edit button, plain columns the ellipsis;
        // columns without a field or outside the four names are left alone.
        if (TBrixDBColumn* own = Grid->BrixColumn(i))
            own->SetButtonStyle(TBrixDBColumnButtonStyle::cbsComboEdit);
        else
            column->SetButtonStyle(TColumnButtonStyle::cbsEllipsis);
    }
}

// --- the grid's halves -----------------------------------------------------------------------------------

bool TBrixABOEditFrm::SetColorCell(TCanvas* Canvas, TField* Field) {
    if (!Field || !IsColorField(Field)) return false;
    const TColor color = static_cast<TColor>(Field->AsInteger());
    Canvas->Brush()->SetColor(color);
    Canvas->Font()->SetColor(color);
    return true;
}

void TBrixABOEditFrm::EditButtonFor(TField* Field) {
    // An empty table has no row to change.
    if (!Field || CD->IsEmpty()) return;
    const String name = Field->FieldName();
    if (OpensColorChooser(name)) {
        // The chooser starts from the current colour; its answer is stored and posted at once.
        const TColor chosen = BrixChooseColor(static_cast<TColor>(Field->AsInteger()));
        StoreValue(Field, static_cast<int>(chosen));
    } else if (Toggles(name)) {
        // A null flag counts as off.
        StoreValue(Field, (Field->AsInteger() + 1) % 2);
    }
}

void TBrixABOEditFrm::StoreValue(TField* Field, int Value) {
    // An edit already under way is joined, so values typed elsewhere in the row are posted with
    // this one; the post fires AfterPost, which sets Modificat.
    if (CD->State() != dsEdit && CD->State() != dsInsert) CD->Edit();
    Field->SetAsInteger(Value);
    CD->Post();
}

void TBrixABOEditFrm::PostEdits() {
    if (!CD->Active() || (CD->State() != dsEdit && CD->State() != dsInsert)) return;
    // Pulls the grid editor's text into the field, which runs the field's check and may raise
    // before anything is posted.
    CD->UpdateRecord();
    // An unchanged row is cancelled, which drops an untouched inserted row.
    if (CD->Modified())
        CD->Post();
    else
        CD->Cancel();
}

void TBrixABOEditFrm::InstallChecks() {
    for (int i = 0; i < CD->Fields()->Count(); ++i) {
        TField* field = CD->Fields()->Fields(i);
        int min = 0, max = 0;
        if (!BrixBoardValueRange(field->FieldName(), min, max)) continue;
        // Bounds are captured per field. With bounds 1 and 10, a value of 12 raises "… must lie
        // between 1 and 10, not 12"; a null value always passes.
        field->OnValidate = [min, max](TField* Sender) {
            if (Sender->IsNull()) return;
            const int value = Sender->AsInteger();
            if (value < min || value > max)
                throw Exception(String("%1 must lie between %2 and %3, not %4")
                                    .arg(Sender->FieldName())
                                    .arg(min)
                                    .arg(max)
                                    .arg(value));
        };
    }
}

namespace {
// Registers the class and its handlers by name at static initialisation, so the layout's event
// names bind to these methods.
const bool registered = [] {
    RegisterClassInfo<TBrixABOEditFrm, TBrixDBEditForm>("TBrixABOEditFrm");
    RegisterMethod<TBrixABOEditFrm>("FormShow", &TBrixABOEditFrm::FormShow);
    RegisterMethod<TBrixABOEditFrm>("FormResize", &TBrixABOEditFrm::FormResize);
    RegisterMethod<TBrixABOEditFrm>("FormCloseQuery", &TBrixABOEditFrm::FormCloseQuery);
    RegisterMethod<TBrixABOEditFrm>("BDelClick", &TBrixABOEditFrm::BDelClick);
    RegisterMethod<TBrixABOEditFrm>("BApplyClick", &TBrixABOEditFrm::BApplyClick);
    RegisterMethod<TBrixABOEditFrm>("GridEditButtonClick", &TBrixABOEditFrm::GridEditButtonClick);
    RegisterMethod<TBrixABOEditFrm>("GridDrawColumnCell", &TBrixABOEditFrm::GridDrawColumnCell);
    return true;
}();
} // namespace
