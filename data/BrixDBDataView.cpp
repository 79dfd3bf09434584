/*
 * Implements the description, the link and the views. CustomCreateView makes a view that owns a
 * link, and SetInfo points that link back at the description, copying its connection, table and
 * events. SetInfo then marks the link allocated, which opens the view when rights allow. Detailed
 * descriptions also list their views and push connection changes to them. Teardown runs through
 * free notifications: a view's destructor calls ViewGone to detach the link, unlist the view and
 * release the module, and a description's destructor frees the views still listed. The link also
 * builds and shows the search form and keeps the cursor on the right record after edits.
 */
#include "data/BrixDBDataView.h"

#include "data/BrixDBTableAdmin.h"
#include "data/Permissions.h"
#include "framework/BrixDBEditForm.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"

namespace {

// A function-local static, so the factory exists on first use whatever the order of static
// initialization.
TBrixDBSearchFormFactory& Factory() {
    static TBrixDBSearchFormFactory factory;
    return factory;
}

// The view datasets have their connection as a member; any other dataset may publish one.
void SetViewConnection(TDataSet* View, TSQLConnection* C) {
    // The two view table classes use their own setter. Other datasets go through RTTI only if they
    // publish SQLConnection, and a null View does nothing.
    if (auto* s = dynamic_cast<TBrixDBSearchTable*>(View))
        s->SetSQLConnection(C);
    else if (auto* d = dynamic_cast<TBrixDBDirectSearchTable*>(View))
        d->SetSQLConnection(C);
    else if (View && IsPublishedProp(View, "SQLConnection"))
        SetPropValue(View, "SQLConnection", TValue(static_cast<TObject*>(C)));
}

bool Gone(const TComponent* C) {
    // Null counts as gone, so callers skip both missing and dying components with one test.
    return !C || C->ComponentState().Contains(csDestroying);
}

// What a view does as it goes, before its dataset parts do: the link lets its search form go, a detailed
// description forgets the view, and the view's data module is released once. A module or description
// already going is left alone: it is what frees the view.
void ViewGone(TDataSet* View, TBrixDBDataViewProps* Props) {
    // Props is null once the link has been freed and cleared by the view's Notification.
    if (!Props) return;
    TBrixDBDataViewInfo* info = Props->Info();
    // Un-allocating first frees the search form, then clearing Info detaches the link from the
    // description.
    Props->SetAllocated(false);
    Props->SetInfo(nullptr);
    // Only a detailed description lists views and holds the module for them. A description that is
    // already destroying itself is skipped, because its destructor is what frees this view.
    if (Gone(info) || !info->Detailed) return;
    // Found by Tag, which CustomCreateView gave the view.
    info->RemoveView(View->Tag());
    auto* module = dynamic_cast<TBrixDBModule*>(info->GetModule());
    if (Gone(module)) return;
    // The module may go now; it must not free this view a second time.
    if (View->Owner() == module) module->RemoveComponent(View);
    TBrixDBModule* m = module;
    TBrixDBModule::ReleaseModule(m);
}

} // namespace

// Replaces the factory; with an empty one CustomCreateSearch makes a form only when SearchFormName
// names a class.
void SetSearchFormFactory(TBrixDBSearchFormFactory Value) {
    Factory() = std::move(Value);
}

const TBrixDBSearchFormFactory& SearchFormFactory() {
    return Factory();
}

// --- the description -------------------------------------------------------------------------------------

TBrixDBDataViewInfo::TBrixDBDataViewInfo(TComponent* AOwner)
    : TComponent(AOwner), FColumns(std::make_unique<TDBGridColumns>(nullptr, DefaultColumnClass())),
      FViewConfig(new TBrixDBDataViewCfg(this)), FSQL(std::make_unique<TBrixDBSQLProperty>()),
      FSQLFilteredByPK(std::make_unique<TBrixDBPatternSQLProperty>()),
      FEventStub(std::make_unique<TBrixDBEventStub>()), FTableAdmin(new TBrixDBTableAdmin(this)),
      FPackageAdmin(new TBrixDBPackagesAdmin(this)), FErrorsAdmin(new TBrixDBErrorsAdmin(this)) {
    FViewConfig->SetName("SearchTableConfiguration");
}

TBrixDBDataViewInfo::~TBrixDBDataViewInfo() {
    // Destroying comes first, so views freed below see the description as going and ViewGone
    // leaves it alone. The list is swapped out, and each view's free notification is removed
    // before Free, so nothing calls back into the vector being walked.
    Destroying();
    std::vector<TDataSet*> views;
    views.swap(FViews);
    for (TDataSet* v : views) {
        v->RemoveFreeNotification(this);
        v->Free();
    }
}

void TBrixDBDataViewInfo::Assign(TPersistent* Source) {
    // Copies only from another description; any other source goes to the base Assign. The event
    // handlers and the view list stay as they were.
    auto* s = dynamic_cast<TBrixDBDataViewInfo*>(Source);
    if (!s) {
        TComponent::Assign(Source);
        return;
    }
    Caption = s->Caption;
    NoTitle = s->NoTitle;
    Width = s->Width;
    Height = s->Height;
    FColumns->Assign(s->FColumns.get());
    IndexName = s->IndexName;
    Detailed = s->Detailed;
    FiltruVid = s->FiltruVid;
    EditMode = s->EditMode;
    EditClass = s->EditClass;
    Package = s->Package;
    // Goes through the setters, so free notification moves to the new table and connection.
    SetTable(s->Table());
    PermissionName = s->PermissionName;
    ViewMode = s->ViewMode;
    // Uses the stored field, not SQLConnection(), so a connection coming from the source's module
    // is not copied.
    SetSQLConnection(s->FSQLConnection);
    FViewConfig->Assign(s->FViewConfig);
    FSQL->Assign(s->FSQL.get());
    FSQLFilteredByPK->Assign(s->FSQLFilteredByPK.get());
    SearchFormName = s->SearchFormName;
}

void TBrixDBDataViewInfo::SetColumns(TDBGridColumns* Value) {
    // Null or its own collection is ignored; otherwise the items are copied and the description
    // keeps its own collection.
    if (Value && Value != FColumns.get()) FColumns->Assign(Value);
}

void TBrixDBDataViewInfo::SetTable(TBrixDBTable* Value) {
    SetNotified(FTable, Value);
}

TSQLConnection* TBrixDBDataViewInfo::SQLConnection() const {
    // For example, a description owned by a module that has a connection returns that connection
    // even when one was set here. Without a module connection it returns FSQLConnection.
    if (auto* module = dynamic_cast<TBrixDBModule*>(Owner()); module && module->SQLConnection())
        return module->SQLConnection();
    return FSQLConnection;
}

void TBrixDBDataViewInfo::SetSQLConnection(TSQLConnection* Value) {
    // Free notification moves to the new connection, so Notification can null the field if it is
    // freed.
    if (FSQLConnection != Value) {
        if (FSQLConnection) FSQLConnection->RemoveFreeNotification(this);
        FSQLConnection = Value;
        if (FSQLConnection) FSQLConnection->FreeNotification(this);
    }
    // This runs even when the value is unchanged, and pushes Value to every listed view;
    // non-detailed descriptions list none.
    if (!Detailed) return;
    for (TDataSet* v : FViews)
        SetViewConnection(v, Value);
}

void TBrixDBDataViewInfo::SetSQL(const TStrings* Value) {
    // Null is ignored; the const_cast only suits the Assign signature.
    if (Value) FSQL->Assign(const_cast<TStrings*>(Value));
}

TDataSet* TBrixDBDataViewInfo::CustomCreateView(NativeInt Tag) {
    TDataSet* view = nullptr;
    // vmSQL and vmSQLTable make a paging view, with the SQL text given only for vmSQL. vmTable and
    // vmQuery make a direct view, the filtered kind when SQLFiltered.
    switch (ViewMode) {
    case vmSQLTable:
    case vmSQL: {
        auto* v = new TBrixDBDataView(nullptr);
        v->SetSearchType(ViewMode == vmSQL ? stSQL : stTable);
        if (ViewMode == vmSQL) v->SetSQL(FSQL.get());
        v->SetViewCfg(FViewConfig);
        view = v;
        break;
    }
    case vmTable:
    case vmQuery: {
        TBrixDBDirectSearchTable* v;
        if (SQLFiltered)
            v = new TBrixDBFilteredDirectDataView(nullptr);
        else
            v = new TBrixDBDirectDataView(nullptr);
        // Through the link, not this description: the view may outlive it.
        v->OnBindParams = [v](TDataSet* Sender, TParams* Params) {
            // Looked up on each call, so once the link's Info is cleared nothing is bound.
            if (TBrixDBDataViewProps* props = GetDataViewProps(v))
                if (TBrixDBDataViewInfo* info = props->Info()) info->DoOnBindParams(Sender, Params);
        };
        v->SetCommandType(ViewMode == vmQuery ? ctQuery : ctTable);
        v->SetSQL(FSQL.get());
        // An empty IndexName keeps the table's default order.
        if (!IndexName.isEmpty()) v->SetIndexName(IndexName);
        view = v;
        break;
    }
    case vmUnknown:
        // Returns before any view exists, so nothing is listed or tagged.
        return nullptr;
    }
    if (Detailed) {
        FViews.push_back(view);
        // Lets Notification unlist the view if it is freed elsewhere.
        view->FreeNotification(this);
    }
    view->SetTag(Tag);
    // The module's Tag always follows the most recently created view.
    if (Owner()) Owner()->SetTag(Tag);
    try {
        // SetInfo wires the link and may open the view. On any throw the view is unlisted and
        // freed before rethrowing, so the caller never receives a half-made view.
        GetDataViewProps(view)->SetInfo(this);
    } catch (...) {
        RemoveView(Tag);
        view->Free();
        throw;
    }
    return view;
}

bool TBrixDBDataViewInfo::InitDrepturi(String& Prefix, bool Quiet) {
    Prefix.clear();
    // The unrestricted Tag grants everything and leaves EditMode untouched.
    if (Application->Tag() == BrixUnrestrictedModeTag) {
        FiltruVid = true;
        return true;
    }
    // No PermissionName gives 0, which lacks the access bit and so denies. For example, r with
    // only the access and view bits strips add, add-child, edit and delete from EditMode and
    // clears FiltruVid.
    const int r = PermissionName.isEmpty() ? 0 : GetDrepturiCodExtern(PermissionName);
    if (!(r & drAcces)) {
        if (!Quiet) MessageAccesDenied();
        return false;
    }
    // Rights only remove operations; a set bit never adds one back, so repeated calls can only
    // narrow EditMode.
    if (!(r & drVizualizare)) EditMode.Exclude(eoView);
    if (!(r & drAdaugare)) {
        EditMode.Exclude(eoAdd);
        EditMode.Exclude(eoAddChild);
    }
    if (!(r & drModificare)) EditMode.Exclude(eoEdit);
    if (!(r & drStergere)) EditMode.Exclude(eoDelete);
    FiltruVid = (r & drFiltruVid) != 0;
    return true;
}

void TBrixDBDataViewInfo::RemoveView(NativeInt Tag) {
    // Removes only the first view with that Tag and drops its free notification; an unknown Tag
    // does nothing.
    for (auto it = FViews.begin(); it != FViews.end(); ++it)
        if ((*it)->Tag() == Tag) {
            (*it)->RemoveFreeNotification(this);
            FViews.erase(it);
            return;
        }
}

void TBrixDBDataViewInfo::DoOnBindParams(TDataSet* Sender, TParams* Params) {
    if (OnBindParams) OnBindParams(Sender, Params);
}

void TBrixDBDataViewInfo::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FTable) FTable = nullptr;
    if (AComponent == FSQLConnection) FSQLConnection = nullptr;
    // A freed view is unlisted by pointer, whatever its Tag.
    std::erase(FViews, AComponent);
}

// --- the link --------------------------------------------------------------------------------------------

TBrixDBDataViewProps::TBrixDBDataViewProps(TComponent* AOwner) : TComponent(AOwner) {}

TBrixDBDataViewProps::~TBrixDBDataViewProps() {
    // The search form goes with the link.
    FreeSearchForm();
}

void TBrixDBDataViewProps::SetInfo(TBrixDBDataViewInfo* Value) {
    // The same value is a no-op, so the events are not copied again.
    if (Value == FInfo) return;
    if (FInfo) FInfo->RemoveFreeNotification(this);
    FInfo = Value;
    TDataSet* view = GetView();
    if (FInfo) {
        FInfo->FreeNotification(this);
        // The module's connection when it has one, applied to both the view and the net table.
        TSQLConnection* c = FInfo->SQLConnection();
        SetViewConnection(view, c);
        SetTable(FInfo->Table());
        if (FTable) FTable->SetSQLConnection(c);
        // The events are copied as they stand now; later changes on the description do not reach
        // this link.
        OnChoose = FInfo->OnChoose;
        OnInfo = FInfo->OnInfo;
        OnEkiv = FInfo->OnEkiv;
        OnObj = FInfo->OnObj;
        AfterChoose = FInfo->AfterChoose;
        BeforeShowSearch = FInfo->BeforeShowSearch;
        AfterShowSearch = FInfo->AfterShowSearch;
        OnCustomizeSearchGridProps = FInfo->OnCustomizeSearchGridProps;
        // Last, so the view opens only after its connection and table are in place.
        SetAllocated(true);
    } else {
        // A view that is being destroyed is not touched.
        if (!Gone(view)) SetViewConnection(view, nullptr);
        SetTable(nullptr);
        OnChoose = nullptr;
        OnInfo = nullptr;
        OnEkiv = nullptr;
        OnObj = nullptr;
        AfterChoose = nullptr;
        BeforeShowSearch = nullptr;
        AfterShowSearch = nullptr;
        OnCustomizeSearchGridProps = nullptr;
    }
}

void TBrixDBDataViewProps::SetTable(TBrixDBTable* Value) {
    SetNotified(FTable, Value);
}

bool TBrixDBDataViewProps::RightsGranted() const {
    if (!FInfo) return false;
    String prefix;
    // Quiet, so no notice is shown; the prefix is discarded.
    return FInfo->InitDrepturi(prefix, true);
}

void TBrixDBDataViewProps::SetAllocated(bool Value) {
    // The early return keeps repeated calls from reopening the view or freeing the form again.
    if (Value == FAllocated) return;
    FAllocated = Value;
    if (Value) {
        // The rows are read only for a user who may see them.
        if (FInfo && !FInfo->GetViewClosed && RightsGranted())
            if (TDataSet* view = GetView()) view->Open();
    } else {
        // A link that is no longer allocated keeps no search form.
        FreeSearchForm();
    }
}

void TBrixDBDataViewProps::FreeSearchForm() {
    TForm* form = FSearchForm;
    if (!form) return;
    // The field is cleared before Free, so the form's free notification finds nothing to clear; a
    // form already being destroyed is only forgotten.
    FSearchForm = nullptr;
    form->RemoveFreeNotification(this);
    if (!Gone(form)) form->Free();
}

TBrixDBEditMode TBrixDBDataViewProps::EditMode() const {
    return FInfo ? FInfo->EditMode : TBrixDBEditMode();
}

void TBrixDBDataViewProps::SetEditMode(TBrixDBEditMode Value) {
    if (FInfo) FInfo->EditMode = Value;
}

TDataSet* TBrixDBDataViewProps::GetView() const {
    // The link's owner is the view; for any other owner this is null.
    return dynamic_cast<TDataSet*>(Owner());
}

void TBrixDBDataViewProps::SetSearchForm(TForm* Form) {
    SetNotified(FSearchForm, Form);
}

std::int64_t TBrixDBDataViewProps::CrtRecCod() const {
    // A record being inserted has no key yet, so 0.
    if (FTable && FTable->NetState() == dsNetInsert) return 0;
    TDataSet* view = GetView();
    // Each case without a readable current row gives 0, as does a negative key below.
    if (!view || !view->Active() || view->IsEmpty() || view->FieldCount() == 0) return 0;
    // Keys are 64-bit (a bigint key reaches the view as an exact decimal).
    return std::max<std::int64_t>(0, TBrixDBTable::FieldKey(view->Fields()->Fields(0)));
}

bool TBrixDBDataViewProps::IsBof() const {
    TDataSet* view = GetView();
    if (!view) return true;
    if (auto* s = dynamic_cast<TBrixDBSearchTable*>(view)) return s->IsBOF();
    // Other datasets also count the first record as the start even before Bof is set.
    return view->Bof() || view->RecNo() == 1;
}

bool TBrixDBDataViewProps::IsEof() const {
    TDataSet* view = GetView();
    if (!view) return true;
    if (auto* s = dynamic_cast<TBrixDBSearchTable*>(view)) return s->IsEOF();
    // For example, with 10 records RecNo 10 counts as the end.
    return view->Eof() || view->RecNo() == view->RecordCount();
}

bool TBrixDBDataViewProps::SetToPos(int Kind, std::int64_t Code) {
    TDataSet* view = GetView();
    // The refresh runs whatever Kind is; only then is Kind checked.
    if (ForceRefresh && view) {
        if (auto* s = dynamic_cast<TBrixDBSearchTable*>(view))
            s->Refresh();
        else if (auto* c = dynamic_cast<TClientDataSet*>(view))
            c->Refresh();
    }
    if (Kind != 13) return false;
    auto* v = dynamic_cast<IBrixDBDataView*>(view);
    // A view without the view interface gives false.
    return v && v->MoveToPK(Code);
}

void TBrixDBDataViewProps::RefreshCrtRecord(std::int64_t Code) {
    TDataSet* view = GetView();
    if (!view || !view->Active()) return;
    // Decides, for direct views, between relocating by key and by saved index values.
    const bool editing = FTable && (FTable->NetState() == dsNetInsert || FTable->NetState() == dsNetEdit);
    if (auto* s = dynamic_cast<TBrixDBSearchTable*>(view)) {
        // Found where the server orders it now, then read again: its loaded page holds it as it was (a
        // deleted one is still there, and gives way to its neighbour). A new one that the pages read so far
        // do not lead to is looked for again in pages read anew.
        if (Code >= 0) {
            // Reached only for a Code of 0 or above; a negative Code leaves the paging view as it
            // is.
            const Variant key(static_cast<std::int64_t>(Code));
            // Where the record stands: once it is gone (deleted), its neighbour in the order is current.
            const std::vector<Variant> place =
                CrtRecCod() == Code ? s->CurrentPlace() : std::vector<Variant>();
            if (!s->LocateByPK(key)) {
                s->Refresh();
                // The nearest place is used only when the record was current before, since place
                // is empty otherwise.
                if (!s->LocateByPK(key) && !place.empty()) s->FindNearest(place);
            }
            // Rereads the current row however it was reached.
            s->RefreshRecord();
        }
        return;
    }
    if (auto* f = dynamic_cast<TBrixDBFilteredDirectSearchTable*>(view);
        f && FInfo && FInfo->SQLFiltered && editing) {
        // A filtered direct view in edit or insert rereads through the by-key pattern statement,
        // given the net state.
        f->RefreshAtPK(FInfo->SQLFilteredByPK(), Code, FTable->NetState());
        return;
    }
    auto* d = dynamic_cast<TBrixDBDirectSearchTable*>(view);
    if (!d) return;
    // The current index values, to find the record again in an ordered view.
    String order = d->IndexFieldNames();
    // IndexFieldNames wins; otherwise the named index's fields are used, and an unknown index
    // leaves order empty.
    if (order.isEmpty() && !d->IndexName().isEmpty())
        if (const TIndexDef* def = d->IndexDefs()->Find(d->IndexName())) order = def->Fields();
    std::vector<Variant> values;
    // Read before Refresh, so the values describe the row that was current.
    if (!order.isEmpty() && !d->IsEmpty())
        for (TField* k : d->GetFieldList(order))
            values.push_back(k->Value());
    d->Refresh();
    // In edit with a key the cursor goes by key. Otherwise it goes to the row nearest the saved
    // values, and with none it stays where Refresh left it.
    if (editing && Code >= 0)
        d->LocateByPK(Variant(Code));
    else if (!values.empty())
        d->FindNearest(values);
}

void TBrixDBDataViewProps::SetSQLFilterText(const String& Value) {
    // Kept even when the view is not filtered, so enabling filtering later applies it.
    FSQLFilterText = Value;
    if (FInfo && FInfo->SQLFiltered)
        if (auto* f = dynamic_cast<TBrixDBFilteredDirectSearchTable*>(GetView()))
            f->SetSimpleSQLFilter(Value);
}

void TBrixDBDataViewProps::SetSQLFilteringEnabled(bool Value) {
    if (Value == FSQLFilteringEnabled) return;
    FSQLFilteringEnabled = Value;
    if (FInfo && FInfo->SQLFiltered)
        if (auto* f = dynamic_cast<TBrixDBFilteredDirectSearchTable*>(GetView())) {
            // Switching filtering re-applies the stored filter text.
            f->SetSQLFilteringEnabled(Value);
            f->SetSimpleSQLFilter(FSQLFilterText);
        }
}

void TBrixDBDataViewProps::CreateSearch() {
    // The guard sets FCreating for the call and clears it on return or throw.
    struct TFlag {
        bool& F;
        explicit TFlag(bool& f) : F(f) { F = true; }
        ~TFlag() { F = false; }
    } flag(FCreating);
    CustomCreateSearch();
}

void TBrixDBDataViewProps::CustomCreateSearch() {
    if (!FInfo) return;
    String prefix;
    // Denied rights stop here after showing the access-denied notice.
    if (!FInfo->InitDrepturi(prefix)) return;
    // The form is made once per link and reused; hints and caption are refreshed on every call.
    if (!FSearchForm) {
        TForm* form = nullptr;
        if (!FInfo->SearchFormName.isEmpty()) {
            // The class name is SearchFormName with a T prefix; for example, X is looked up as TX.
            const TClassInfo& c = GetClassInfoByName("T" + FInfo->SearchFormName);
            TComponent* made = c.Create ? c.Create(Application) : nullptr;
            form = dynamic_cast<TForm*>(made);
            if (!form) {
                // Whatever was made that is not a form is deleted before the class-not-found
                // error.
                delete made;
                throw EClassNotFound(QStringLiteral("Class %1 not found").arg("T" + FInfo->SearchFormName));
            }
        } else if (SearchFormFactory()) {
            // Detailed descriptions get the extended form.
            form = SearchFormFactory()(FInfo->Detailed ? sfkExtended : sfkStandard, Application);
        }
        // With no name and no factory, no form is made and FSearchForm stays null.
        if (!form) return;
        SetSearchForm(form);
        // A form without the search interface is kept but not bound to the link.
        if (auto* s = dynamic_cast<IBrixDBSearchForm*>(form)) s->SetView(this);
    }
    if (FInfo->OnGetHints) FInfo->OnGetHints(this);
    FSearchForm->SetCaption(FInfo->Caption);
}

int TBrixDBDataViewProps::ShowSearch(Char& Key, TControl* AlignControl, int HiddenColl,
                                     std::int64_t InitCode) {
    // The guard runs on every exit, a throw included, and pumps pending messages before Key is
    // set.
    struct TEnter {
        Char& K;
        ~TEnter() {
            Application->ProcessMessages();
            K = QChar(13);
        }
    } enter{Key};
    // The control a docked form sits in may go before the view: the link forgets it then.
    SetNotified(FCurrentAlignControl, AlignControl);
    CustomCreateSearch();
    // No form (rights denied or no way to make one) returns 0.
    if (!FSearchForm) return 0;
    TForm* form = FSearchForm;
    if (auto* s = dynamic_cast<IBrixDBSearchForm*>(form)) {
        s->SetSearchStart(Key);
        s->SetHiddenColl(HiddenColl);
        s->SetSearchInitCode(InitCode);
        if (OnCustomizeSearchGridProps && s->SearchGrid())
            OnCustomizeSearchGridProps(s->SearchGrid(), GetView());
        const int result = s->ShowForm(AlignControl, FInfo->Width, FInfo->Height);
        // FInfo is checked again because the description can go while the form is shown, and
        // Notification then clears it.
        if (AfterShowSearch && FInfo) AfterShowSearch(FInfo, GetView());
        return result;
    }
    // A form without the search interface is only shown, and 0 is returned.
    form->Show();
    return 0;
}

void TBrixDBDataViewProps::DoOnDrawTreeIcon(TObject* Sender, TCanvas* Canvas, TBitmap* Icon, TColumn* Column,
                                            int Col, int Row, bool IsLeaf, int Level, bool& Painted) {
    if (FInfo && FInfo->OnDrawTreeIcon)
        FInfo->OnDrawTreeIcon(Sender, Canvas, Icon, Column, Col, Row, IsLeaf, Level, Painted);
}

void TBrixDBDataViewProps::DoOnCheckNodeType(TObject* Sender, TColumn* Column, int Col, int Row, bool& IsLeaf,
                                             int& Level) {
    if (FInfo && FInfo->OnCheckNodeType) FInfo->OnCheckNodeType(Sender, Column, Col, Row, IsLeaf, Level);
}

void TBrixDBDataViewProps::DoOnDrawACell(TObject* Sender, TCanvas* Canvas, const TRect& Rect, int DataCol,
                                         TColumn* Column, TGridDrawState State, bool& Handled) {
    if (FInfo && FInfo->OnDrawACell)
        FInfo->OnDrawACell(Sender, Canvas, Rect, DataCol, Column, State, Handled);
}

void TBrixDBDataViewProps::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // Each watched component is forgotten when it is freed.
    if (Operation != opRemove) return;
    if (AComponent == FSearchForm) FSearchForm = nullptr;
    if (AComponent == FTable) FTable = nullptr;
    if (AComponent == FCurrentAlignControl) FCurrentAlignControl = nullptr;
    if (AComponent == FInfo) {
        // The description goes first: the view keeps its rows but loses what came from it.
        FInfo = nullptr;
        SetInfo(nullptr);
    }
}

TBrixDBDataViewProps* GetDataViewProps(const TObject* DataSet) {
    // Works through the interface, so both paging and direct views are found; null or any other
    // object gives null.
    auto* v = dynamic_cast<const IBrixDBDataView*>(DataSet);
    return v ? v->GetProps() : nullptr;
}

// --- views -----------------------------------------------------------------------------------------------

namespace {
// The view's rows are never read for a user without the right to them.
void CheckRights(TBrixDBDataViewProps* Props) {
    // A link without a description is not checked; denial throws EAbort, which cancels the open.
    if (Props->Info() && !Props->RightsGranted()) throw EAbort("Access denied");
}
} // namespace

// The link is the view's child, so it goes with the view, and its GetView returns this view.
TBrixDBDataView::TBrixDBDataView(TComponent* AOwner)
    : TBrixDBSearchTable(AOwner), FProps(new TBrixDBDataViewProps(this)) {}

TBrixDBDataView::~TBrixDBDataView() {
    // Runs in the destructor body, before the child link is freed.
    ViewGone(this, FProps);
}

bool TBrixDBDataView::MoveToPK(std::int64_t Code) {
    return LocateByPK(Variant(Code));
}

void TBrixDBDataView::DoBeforeOpen() {
    // Rights are checked before the base prepares the read.
    CheckRights(FProps);
    TBrixDBSearchTable::DoBeforeOpen();
}

void TBrixDBDataView::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixDBSearchTable::Notification(AComponent, Operation);
    // Nulled if the link is freed first, which makes ViewGone do nothing.
    if (Operation == opRemove && AComponent == FProps) FProps = nullptr;
}

template <class TTable>
TBrixDBDirectViewOf<TTable>::TBrixDBDirectViewOf(TComponent* AOwner)
    : TTable(AOwner), FProps(new TBrixDBDataViewProps(this)) {}

template <class TTable> TBrixDBDirectViewOf<TTable>::~TBrixDBDirectViewOf() {
    ViewGone(this, FProps);
}

template <class TTable> bool TBrixDBDirectViewOf<TTable>::MoveToPK(std::int64_t Code) {
    return this->LocateByPK(Variant(Code));
}

template <class TTable> void TBrixDBDirectViewOf<TTable>::DoBeforeOpen() {
    CheckRights(FProps);
    TTable::DoBeforeOpen();
}

template <class TTable> void TBrixDBDirectViewOf<TTable>::DoCustomizeSqlText() {
    // The base builds the text first; the description's handler may then rewrite its SQL, which
    // replaces the table's.
    TTable::DoCustomizeSqlText();
    TBrixDBDataViewInfo* info = FProps ? FProps->Info() : nullptr;
    if (!info || !info->OnCustomizeSqlText) return;
    info->OnCustomizeSqlText(info);
    // The table puts the owner in and hands the text on right after this.
    this->SQL()->SetText(info->SQL()->Text());
}

template <class TTable>
void TBrixDBDirectViewOf<TTable>::Notification(TComponent* AComponent, TOperation Operation) {
    TTable::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FProps) FProps = nullptr;
}

// Explicit instantiations for the two tables, matching the header's extern declarations.
template class TBrixDBDirectViewOf<TBrixDBDirectSearchTable>;
template class TBrixDBDirectViewOf<TBrixDBFilteredDirectSearchTable>;

void TBrixDBFilteredDirectDataView::DoAfterFilterApplied() {
    // The description's handler runs first. A search form with a non-negative initial code then
    // moves the cursor there through Kind 13.
    TBrixDBFilteredDirectSearchTable::DoAfterFilterApplied();
    TBrixDBDataViewProps* props = Props();
    TBrixDBDataViewInfo* info = props ? props->Info() : nullptr;
    if (info && info->AfterFilterApplied) info->AfterFilterApplied(this);
    if (auto* s = props ? dynamic_cast<IBrixDBSearchForm*>(props->SearchForm()) : nullptr;
        s && s->SearchInitCode() >= 0)
        props->SetToPos(13, s->SearchInitCode());
}
