// The lookup side of the framework grid's column: a column whose field holds a code into another table
// shows that table's description and lets the user choose a new code, through the data view's search
// form (lcsView) or a pick list (lcsDialog).
#include "dataui/BrixDBColumns.h"

#include "data/BrixDBDataConnection.h"
#include "data/BrixDBDataView.h"
#include "data/BrixDBTables.h"
#include "dataui/BrixDBGrid.h"
#include "dataui/BrixDBKeyboards.h"
#include "dataui/BrixDBLookupCore.h"
#include "platform/db/DBFields.h"
#include "platform/db/HandlerChain.h"
#include "platform/gui/Forms.h"
#include "platform/os/StringList.h"

#include <unordered_set>

struct TBrixDBLookupColumnState {
    TBrixLookupResolver Resolver;
    // The field the get-text hook sits on, and the hook.
    TField* HookedField = nullptr;
    THandlerHook GetTextHook;
    // Cleared when the column goes: a choose that outlives it (its grid freed meanwhile) touches nothing.
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
    // The view's AfterChoose the column put its own in front of, while a search form is shown.
    TNotifyEvent SavedChoose;
    TStringList Names, Values;
    std::unique_ptr<TBrixDBListDlg> ListDlg;

    ~TBrixDBLookupColumnState() { *Alive = false; }
};

void TBrixDBColumn::TLookupStateDeleter::operator()(TBrixDBLookupColumnState* State) const {
    delete State;
}

void TBrixDBColumn::MakeLookupState() {
    FLookup.reset(new TBrixDBLookupColumnState);
    SyncLookup();
}

void TBrixDBColumn::SyncLookup() {
    TBrixLookupResolver& r = FLookup->Resolver;
    r.SetSource(r.Source(), FLookupStyle == lcsView);
    r.SetLookupField(FLookupField);
    r.SetLookupDisplay(FLookupDisplay);
    r.SetSeparator(FSeparator);
}

void TBrixDBColumn::AssignLookup(const TBrixDBColumn* Source) {
    SetLookupField(Source->FLookupField);
    SetLookupSource(Source->LookupSource());
    FLookup->Resolver.CopyCacheFrom(Source->FLookup->Resolver);
}

TBrixLookupResolver* TBrixDBColumn::LookupResolver() const {
    return &FLookup->Resolver;
}

// --- properties ------------------------------------------------------------------------------------------

void TBrixDBColumn::SetButtonStyle(TBrixDBColumnButtonStyle Value) {
    if (FButtonStyle == Value) return;
    FButtonStyle = Value;
    UpdateFieldLink();
    Changed(false);
}

void TBrixDBColumn::SetLookupField(const String& Value) {
    if (FLookupField == Value) return;
    FLookupField = Value;
    SyncLookup();
    ClearLookupCache();
    Changed(false);
}

void TBrixDBColumn::SetLookupDisplay(const String& Value) {
    const String v = Value.trimmed();
    if (FLookupDisplay == v) return;
    FLookupDisplay = v;
    SyncLookup();
    UpdateText();
    Changed(false);
}

void TBrixDBColumn::SetLookupStyle(TBrixDBLookupColumnStyle Value) {
    if (FLookupStyle == Value) return;
    FLookupStyle = Value;
    SyncLookup();
    Changed(false);
}

void TBrixDBColumn::SetSeparator(const String& Value) {
    if (FSeparator == Value) return;
    FSeparator = Value;
    SyncLookup();
    Changed(false);
}

TDataSource* TBrixDBColumn::LookupSource() const {
    return FLookup->Resolver.Source();
}

void TBrixDBColumn::SetLookupSource(TDataSource* Value) {
    if (LookupSource() == Value) return;
    FLookup->Resolver.SetSource(Value, FLookupStyle == lcsView);
    ClearLookupCache();
    if (FLookup->ListDlg) FLookup->ListDlg->SetLookupSource(Value);
    UpdateFieldLink();
    Changed(false);
}

bool TBrixDBColumn::GetIsLookupBtn() const {
    return FButtonStyle == TBrixDBColumnButtonStyle::cbsLookupOnly && LookupSource();
}

TBrixDBDataConnection* TBrixDBColumn::Get_Source() const {
    return dynamic_cast<TBrixDBDataConnection*>(LookupSource());
}

TDataSet* TBrixDBColumn::Get_LookupTable() const {
    return FLookup->Resolver.LookupTable();
}

// --- texts -----------------------------------------------------------------------------------------------

String TBrixDBColumn::GetLookupText(std::int64_t Code) {
    TBrixDBCustomGrid* grid = BrixGrid();
    if (grid && grid->ComponentState().Contains(csDesigning)) return String();
    if (FLookupStyle == lcsView ? !Get_Source() : !LookupSource()) return String();
    String text;
    FKeyNotFound = !FLookup->Resolver.Text(Code, text);
    return text;
}

void TBrixDBColumn::UpdateText() {
    LookupText = GetIsLookupBtn() ? GetLookupText(LookupKey) : String();
}

void TBrixDBColumn::SetKeyValue(std::int64_t Code) {
    LookupKey = Code;
    if (GetIsLookupBtn()) UpdateText();
}

void TBrixDBColumn::UpdateKeyValue(TField* Field) {
    SetKeyValue(BrixLookupFieldCode(Field));
}

String TBrixDBColumn::GetCachedText(TField* Field) {
    const std::int64_t code = BrixLookupFieldCode(Field);
    TBrixLookupResolver& r = FLookup->Resolver;
    TBrixDBCustomGrid* grid = BrixGrid();
    // A miss while the grid paints: the codes of every row it shows are resolved together, so that a
    // screen of new codes costs one read of the lookup table, not one per row.
    if (!r.Known(code) && grid && Field && Field->DataSet() == grid->DataLink()->DataSet()) {
        TDataLink* link = grid->DataLink();
        std::vector<std::int64_t> codes{code};
        const int old = link->ActiveRecord();
        for (int i = 0; i < link->RecordCount(); ++i) {
            link->SetActiveRecord(i);
            codes.push_back(BrixLookupFieldCode(Field));
        }
        link->SetActiveRecord(old);
        r.Prefetch(codes);
    }
    LookupKey = code;
    LookupText = GetLookupText(code);
    return LookupText;
}

void TBrixDBColumn::ClearLookupCache() {
    FLookup->Resolver.Clear();
}

void TBrixDBColumn::DoOnGetText(TField* Sender, String& Text, bool DisplayText) {
    if (!GetIsLookupBtn()) {
        Text = Sender->OwnText(DisplayText);
        return;
    }
    Text = GetCachedText(Sender);
}

void TBrixDBColumn::UpdateFieldLink() {
    TBrixDBLookupColumnState& s = *FLookup;
    TField* field = GetIsLookupBtn() ? Field() : nullptr;
    // A pick list's table opens with the grid's data.
    if (field && FLookupStyle == lcsDialog)
        if (TDataSet* table = Get_LookupTable(); table && !table->Active()) table->Open();
    if (field == s.HookedField && (s.GetTextHook.Installed() || !field)) return;
    s.GetTextHook.Remove();
    s.HookedField = nullptr;
    if (!field) return;
    // A handler of the field's own (not a chain of hooks with nothing under it) keeps the field.
    using TCall = brx::db::TChainCall<TField*, String&, bool>;
    if (field->OnGetText) {
        const TCall* call = field->OnGetText.target<TCall>();
        if (!call || call->Chain->Base()) return;
    }
    s.HookedField = field;
    std::weak_ptr<bool> alive = s.Alive;
    s.GetTextHook = HookGetText(field, [this, alive](const TFieldGetTextEvent& Next, TField* Sender,
                                                      String& Text, bool DisplayText) {
        const std::shared_ptr<bool> a = alive.lock();
        if (!a || !*a || !DisplayText) {
            Next(Sender, Text, DisplayText);
            return;
        }
        DoOnGetText(Sender, Text, DisplayText);
    });
}

void TBrixDBColumn::GetLookupRecord() {
    TBrixDBLookupColumnState& s = *FLookup;
    s.Names.Clear();
    s.Values.Clear();
    if (!GetIsLookupBtn()) return;
    TDataSet* table = Get_LookupTable();
    for (const String& name : BrixLookupDisplayNames(FLookupDisplay)) {
        s.Names.Add(name);
        TField* f = table && table->Active() ? table->FindField(name) : nullptr;
        s.Values.Add(BrixLookupFieldText(f));
    }
}

const TStringList* TBrixDBColumn::LookupNames() const {
    return &FLookup->Names;
}

const TStringList* TBrixDBColumn::LookupValues() const {
    return &FLookup->Values;
}

TBrixDBListDlg* TBrixDBColumn::GetDBListDlg() {
    TBrixDBLookupColumnState& s = *FLookup;
    if (!s.ListDlg) s.ListDlg = std::make_unique<TBrixDBListDlg>(nullptr);
    s.ListDlg->SetLookupSource(LookupSource());
    s.ListDlg->SetLookupField(FLookupField);
    s.ListDlg->SetLookupDisplay(FLookupDisplay);
    return s.ListDlg.get();
}

// --- choosing --------------------------------------------------------------------------------------------

namespace {
// The column's field takes Code and the grid's record is written through its link.
void StoreCode(TField* Field, std::int64_t Code) {
    if (!Field) return;
    TDataSet* data = Field->DataSet();
    if (data && data->State() == dsBrowse) data->Edit();
    Field->SetAsVariant(Variant(Code));
}
} // namespace

void TBrixDBColumn::Edit() {
    if (!GetIsLookupBtn()) return;
    TBrixDBCustomGrid* grid = BrixGrid();
    if (!grid) return;
    TField* field = Field();
    const std::int64_t code = BrixLookupFieldCode(field);
    LookupKey = code;
    const std::shared_ptr<bool> alive = FLookup->Alive;

    if (FLookupStyle == lcsDialog) {
        TDataSet* table = Get_LookupTable();
        if (!table) return;
        if (!table->Active()) table->Open();
        if (!TryEdit(grid, grid->DataSource())) return;
        BrixLocateLookupKey(table, FLookupField, code);
        TBrixDBListDlg* dlg = GetDBListDlg();
        const int chosen = dlg->Execute(grid);
        if (!*alive || chosen < 0) return;
        const std::int64_t key = dlg->ItemKey(chosen);
        if (key != LookupKey) SetKeyValue(key);
        FLookup->Resolver.Forget(key);
        StoreCode(Field(), key);
        UpdateText();
        return;
    }

    TBrixDBDataConnection* connection = Get_Source();
    TBrixDBDataViewProps* props = connection ? connection->Props() : nullptr;
    if (!props) return;
    TBrixDBDataViewInfo* info = props->Info();
    if (info && info->GetViewClosed && connection->DataSet()) connection->DataSet()->Open();
    if (!connection->DataSet() || !connection->DataSet()->Active()) return;
    if (!TryEdit(grid, grid->DataSource())) return;

    // The view's edit operations and choose handler come back however the search ends.
    TBrixLookupChooseScope scope(props, props->EditMode());
    if (props->MultiSelect) {
        // Once the column is gone (its grid freed while the form is open) the choice goes on to the
        // view's own handler alone.
        auto saved = std::make_shared<TNotifyEvent>();
        scope.InstallAfterChoose([this, alive, saved](TObject* Sender) {
            if (*alive)
                DoAfterChoose(dynamic_cast<TDataSet*>(Sender));
            else if (*saved)
                (*saved)(Sender);
        });
        *saved = scope.SavedAfterChoose();
        FLookup->SavedChoose = scope.SavedAfterChoose();
    }
    struct TForgetSaved {
        std::shared_ptr<bool> Alive;
        TBrixDBLookupColumnState* State;
        ~TForgetSaved() {
            if (*Alive) State->SavedChoose = nullptr;
        }
    } forget{alive, FLookup.get()};

    props->CreateSearch();
    if (code > 0) BrixFindLookupRecord(props, FLookupField, code);
    TDataSet* view = props->GetView();
    GetLookupRecord();
    // The search form starts on the record found above, named by the view's own key.
    const std::int64_t start = view && view->Active() && !view->IsEmpty() ? props->CrtRecCod() : 0;
    Char key = QChar(13);
    const int result = props->ShowSearch(key, grid, 0, start);
    if (!*alive || !scope.Props()) return;
    // With its own handler in front, the column took every choice as it was made.
    if (result == mrOk && !scope.Installed()) DoAfterChoose(props->GetView());
}

void TBrixDBColumn::DoAfterChoose(TDataSet* View) {
    if (Get_Source() && View && View->Active() && !View->IsEmpty()) {
        TField* key = View->FindField(FLookupField.trimmed());
        if (key) {
            const std::int64_t code = BrixLookupFieldCode(key);
            if (code != LookupKey) LookupKey = code;
            // The chosen record may have been edited in the search form.
            FLookup->Resolver.Forget(code);
            StoreCode(Field(), code);
            UpdateText();
        }
    }
    if (FLookup->SavedChoose) FLookup->SavedChoose(View);
}
