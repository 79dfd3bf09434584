/*
 * Drives a master table from toolbar buttons and shows its state on them. A parent data link
 * passes the source's activation, data and editing events to the toolbar, which enables and shows
 * buttons from the navigate options, the current view's edit mode and the cursor's BOF/EOF
 * together; a record flagged in Anulat or Blocat is not offered for editing. A click maps the
 * button kind to an operation that DoOperation runs between the BeforeOperation and AfterOperation
 * events. Operations that close the form set a flag, and only then does a modal form keep its
 * modal result. A fixed-layout variant builds its own buttons, and a data-aware button enables
 * itself by the dataset's editing state.
 */
#include "dataui/BrixDBNavigator.h"

#include "data/BrixDBDataView.h"
#include "framework/BrixColors.h"
#include "framework/BrixDBEditForm.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/MLCtrl32.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

#include <typeinfo>

// ==========================================================================================================
// TBrixDBParentDataLink
// ==========================================================================================================
void TBrixDBParentDataLink::ActiveChanged() {
    // The link reaches the toolbar only while FToolbar is set; without it, dataset events are
    // dropped.
    if (FToolbar) FToolbar->ActiveChanged();
}

void TBrixDBParentDataLink::DataSetChanged() {
    if (FToolbar) FToolbar->DataSetChanged();
}

void TBrixDBParentDataLink::EditingChanged() {
    if (FToolbar) FToolbar->EditingChanged();
}

// False for a null, closed or empty dataset, so an empty table never counts as blocked.
bool BrixDBRecordBlocked(const TDataSet* DataSet) {
    if (!DataSet || !DataSet->Active() || DataSet->IsEmpty()) return false;
    for (const char* name : {"Anulat", "Blocat"}) {
        const TField* f = DataSet->FindField(QString::fromLatin1(name));
        // A field the dataset lacks, or a null value, does not block; the other name is still
        // checked.
        if (!f || f->IsNull()) continue;
        switch (f->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftLargeint:
            // Only integer-typed fields count: any nonzero key blocks, so a text or boolean field
            // of the same name is ignored.
            if (TBrixDBTable::FieldKey(f) != 0) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// ==========================================================================================================
// TBrixDBNavigatorToolbar
// ==========================================================================================================
TBrixDBNavigatorToolbar::TBrixDBNavigatorToolbar(TComponent* AOwner)
    : TBrixBtnToolbar(AOwner), FDataLink(std::make_unique<TBrixDBParentDataLink>(this)) {
    // Customizers are looked up by the owner's most derived type and are added only at run time; a
    // null factory is skipped.
    if (AOwner && !ComponentState().Contains(csDesigning))
        for (TBrixCustomizerClass make : GetCustomizersManager()->GetCustomizers(typeid(*AOwner)))
            if (make) AddCustomizer(make());
}

TBrixDBNavigatorToolbar::~TBrixDBNavigatorToolbar() {
    // The link goes first, so no dataset event reaches the toolbar while its buttons are being
    // removed.
    FDataLink.reset();
    RemoveAll(true);
}

void TBrixDBNavigatorToolbar::SetDataSource(TDataSource* Value) {
    if (Value == DataSource()) return;
    // The free notification moves with the source, so Notification can detach the link when the
    // source is destroyed.
    if (TDataSource* old = DataSource()) old->RemoveFreeNotification(this);
    FDataLink->SetDataSource(Value);
    if (Value) Value->FreeNotification(this);
    // A source whose dataset is not open tells the link nothing: the buttons follow it at once.
    if (!FDataLink->Active()) ActiveChanged();
}

void TBrixDBNavigatorToolbar::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixBtnToolbar::Notification(AComponent, Operation);
    // The check on FDataLink covers notifications that arrive during destruction, after the link
    // was reset.
    if (Operation == opRemove && FDataLink && AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
}

void TBrixDBNavigatorToolbar::SetNavigateOptions(TBrixDBNavigateOptions Value) {
    // Options are compared bit by bit, so setting the same set again does not re-enable buttons
    // the table's state had disabled.
    if (Value.Bits() == FNavigateOptions.Bits()) return;
    FNavigateOptions = Value;
    DoNavigateOptionsChanged();
}

TBrixDBMasterTable* TBrixDBNavigatorToolbar::GetTable() const {
    TDataSource* s = DataSource();
    // Any dataset other than a master table yields nullptr, and then every table-driven method
    // does nothing.
    return s ? dynamic_cast<TBrixDBMasterTable*>(s->DataSet()) : nullptr;
}

TCustomForm* TBrixDBNavigatorToolbar::GetForm() const {
    return GetParentForm(const_cast<TBrixDBNavigatorToolbar*>(this));
}

TBrixDBDataViewProps* TBrixDBNavigatorToolbar::GetView() const {
    TBrixDBMasterTable* t = GetTable();
    return t ? dynamic_cast<TBrixDBDataViewProps*>(t->CurrentView()) : nullptr;
}

bool TBrixDBNavigatorToolbar::GetInInsert() const {
    TBrixDBMasterTable* t = GetTable();
    return t && t->NetState() == dsNetInsert;
}

TBrixDBEditMode TBrixDBNavigatorToolbar::Get_ViewEditMode() const {
    TBrixDBDataViewProps* v = GetView();
    return v ? v->EditMode() : TBrixDBEditMode();
}

bool TBrixDBNavigatorToolbar::EditAllowed(TBrixDBEditMode E) const {
    // Editing needs all three: the view's eoEdit, the toolbar's noEdit option and a record that is
    // not blocked.
    return E.Contains(eoEdit) && FNavigateOptions.Contains(noEdit) && !BrixDBRecordBlocked(GetTable());
}

bool TBrixDBNavigatorToolbar::TableEditing() const {
    const TDataSet* t = DataSource() ? DataSource()->DataSet() : nullptr;
    return t && (t->State() == dsEdit || t->State() == dsInsert);
}

// --- enabling ---------------------------------------------------------------------------------------------

void TBrixDBNavigatorToolbar::ActiveChanged() {
    // Only a master table can be driven: over anything else the buttons stay disabled.
    SetEnabled(FDataLink->Active() && GetTable());
    // A disabled toolbar skips the rest, so its buttons keep their last state until a master table
    // is active again.
    if (!Enabled()) return;
    // Marks Renunt as the cancel button, so the form's cancel key also presses it.
    SetButtonIsCancel(mkCancel, true);
    EditingChanged();
    if (!ComponentState().Contains(csDesigning)) Customize();
}

void TBrixDBNavigatorToolbar::DataSetChanged() {
    if (!FDataLink->Active() || !Enabled()) return;
    TBrixDBMasterTable* t = GetTable();
    if (!t) return;
    const TBrixDBEditMode E = Get_ViewEditMode();
    // BOF and EOF are read once and drive every navigation button below.
    const bool bof = t->IsBOF(), eof = t->IsEOF();
    SetButtonEnabled(mkEdit, EditAllowed(E));
    SetButtonEnabled(mkFirst, !bof);
    SetButtonEnabled(mkLast, !eof);
    // Prev and Next also need eoView and the noNavigate option; First and Last follow BOF/EOF
    // alone.
    SetButtonEnabled(mkPrev, !bof && E.Contains(eoView) && FNavigateOptions.Contains(noNavigate));
    SetButtonEnabled(mkNext, !eof && E.Contains(eoView) && FNavigateOptions.Contains(noNavigate));
    // Delete needs eoDelete and is disabled only when the cursor is at BOF and EOF together.
    SetButtonEnabled(mkDelete, E.Contains(eoDelete) && !(bof && eof));
    if (!ComponentState().Contains(csDesigning)) Customize();
}

void TBrixDBNavigatorToolbar::EditingChanged() {
    if (!FDataLink->Active() || !Enabled()) return;
    const bool editing = TableEditing();
    // Save and Cancel are enabled only in dsEdit or dsInsert, and Edit only outside them.
    SetButtonEnabled(mkSave, editing);
    SetButtonEnabled(mkCancel, editing);
    SetButtonEnabled(mkEdit, !editing && EditAllowed(Get_ViewEditMode()));
    // Edit() and View() swap which buttons are visible. In the default layout, Save and Close
    // share one slot and Edit and Cancel another, so the swap decides which button fills each
    // slot.
    if (editing)
        Edit();
    else
        View();
}

void TBrixDBNavigatorToolbar::Edit() {
    SetButtonVisible(mkSave, true);
    SetButtonVisible(mkPlus, true);
    SetButtonVisible(mkCancel, true);
    SetButtonVisible(mkClose, false);
    SetButtonVisible(mkEdit, false);
    SetButtonEnabled(mkPlus, Get_ViewEditMode().Contains(eoAdd) && FNavigateOptions.Contains(noInsert));
}

void TBrixDBNavigatorToolbar::View() {
    SetButtonVisible(mkPlus, true);
    SetButtonVisible(mkClose, true);
    SetButtonVisible(mkSave, false);
    SetButtonVisible(mkCancel, false);
    // Edit stays hidden while the options forbid editing; Plus is shown in both states and only
    // its enabling changes.
    SetButtonVisible(mkEdit, FNavigateOptions.Contains(noEdit));
    SetButtonEnabled(mkPlus, Get_ViewEditMode().Contains(eoAdd) && FNavigateOptions.Contains(noInsert));
}

void TBrixDBNavigatorToolbar::DoNavigateOptionsChanged() {
    // Buttons first follow the options alone, so they are right at design time or with no master
    // table.
    const bool insert = FNavigateOptions.Contains(noInsert);
    const bool edit = FNavigateOptions.Contains(noEdit);
    const bool navigate = FNavigateOptions.Contains(noNavigate);
    SetButtonEnabled(mkAdd, insert);
    SetButtonEnabled(mkPlus, insert);
    SetButtonEnabled(mkEdit, edit);
    SetButtonEnabled(mkPrev, navigate);
    SetButtonEnabled(mkNext, navigate);
    TBrixDBMasterTable* t = GetTable();
    if (!t || !Enabled()) return;
    const TBrixDBEditMode E = Get_ViewEditMode();
    // A closed table counts as neither BOF nor EOF, so First and Last stay enabled there.
    const bool bof = t->Active() && t->IsBOF(), eof = t->Active() && t->IsEOF();
    SetButtonEnabled(mkAdd, insert && E.Contains(eoAdd));
    SetButtonEnabled(mkPlus, insert && E.Contains(eoAdd));
    // The same blocked-record rule as EditAllowed, applied again because the first pass enabled
    // Edit from the option alone.
    SetButtonEnabled(mkEdit, edit && E.Contains(eoEdit) && !BrixDBRecordBlocked(t));
    SetButtonEnabled(mkPrev, navigate && E.Contains(eoView) && !bof);
    SetButtonEnabled(mkNext, navigate && E.Contains(eoView) && !eof);
    SetButtonEnabled(mkFirst, !bof);
    SetButtonEnabled(mkLast, !eof);
}

void TBrixDBNavigatorToolbar::Customize() {
    FCustomizers.Customize(this);
}

// --- clicks and operations
// ----------------------------------------------------------------------------------

void TBrixDBNavigatorToolbar::ClickMe(TBrixButtonKind Kind) {
    // Cleared here and set only by CloseForm, so the modal-result reset below knows whether this
    // click closed the form.
    FFormClosed = false;
    // Without an active link on a master table, only Close works, so the user can still leave the
    // form.
    if (!FDataLink->Active() || !GetTable()) {
        if (Kind == mkClose) CloseForm();
    } else {
        // Only the kind's low seven bits select the operation.
        switch (static_cast<int>(Kind) & 127) {
        case mkPrev:
            DoOperation(nopPrev);
            break;
        case mkNext:
            DoOperation(nopNext);
            break;
        case mkDelete:
            DoOperation(nopDelete);
            break;
        case mkCancel:
            DoOperation(nopCancel);
            break;
        case mkEdit:
            DoOperation(nopEdit);
            break;
        case mkSave:
            DoOperation(nopPost);
            break;
        case mkPlus:
            DoOperation(nopAppend);
            break;
        case mkClose:
            CloseForm();
            break;
        default:
            break;
        }
    }
    // A button's kind may carry a modal result (Renunt's is Cancel), set before this click: a modal form
    // would close on it and drop an edit the user just chose to keep. Only an operation that closes the
    // form may end its loop.
    if (!FFormClosed)
        if (TCustomForm* form = GetForm()) form->SetModalResult(mrNone);
    Click();
}

bool TBrixDBNavigatorToolbar::DeleteAsked(TBrixDBMasterTable* Table) {
    // Our own lock would refuse the delete: the edit is given up first, as the user agrees.
    if (Table->NetEditing() && !TryNetCancel(Table)) return false;
    // No is the default button, and only an explicit Yes lets the delete go ahead.
    return MultiLangMsgDlg(MLCtrl32()->mlStergiInregistrareaCurenta2012sigur->Text(), String(),
                           MsgDlgConfirmation, taCenter, TMsgDlgButtons{mbYes, mbNo}, mbNo, 0) == mrYes;
}

void TBrixDBNavigatorToolbar::DoOperation(TBrixDBNavigatorOperation Op) {
    TBrixDBMasterTable* table = GetTable();
    if (!table) return;
    TScreen* screen = GetScreen();
    const TCursor savedCursor = screen->Cursor();
    // The guard puts the cursor back even when an operation throws.
    TScopeExit restore([&] { screen->SetCursor(savedCursor); });
    screen->SetCursor(crHourGlass);
    const TDateTime start = MsgHolderNow();
    const String started = FormatDateTime("hh nn:ss:zzz", start) + " Start operation ";
    if (TCustomForm* form = GetForm()) {
        if (auto* f = dynamic_cast<TBrixForm*>(form)) {
            try {
                f->ClearGridsSelections();
            } catch (const Exception&) {
                // A grid that cannot drop its selection does not stop the operation.
            }
        }
    }
    // BeforeOperation runs before the after-guard exists, so if it throws, AfterOperation is not
    // called.
    if (BeforeOperation) BeforeOperation(this, Op);
    // Captured before the operation changes the table's state, because AfterOperation and Cancel
    // need the state as it was when clicked.
    const bool inserting = GetInInsert();
    // The finally part: the after-operation traces and event run whatever the operation did.
    TScopeExit after([&] {
        MsgHolderTrace(" Start op.", "NavigatorToolbar1AfterOperation");
        // Cancelling an insert is reported as nopCancelAppend. Delete pressed while inserting
        // becomes nopCancel below, and because Op is captured by reference, it is reported as
        // nopCancelAppend too.
        if (AfterOperation) AfterOperation(this, Op == nopCancel && inserting ? nopCancelAppend : Op);
        MsgHolderTrace(" STOP.", "NavigatorToolbar1AfterOperation");
        MsgHolderTrace("crono=", FormatDateTime("nn:ss:zzz", MsgHolderNow() - start) + " End operation ");
    });
    // A record being inserted is dropped rather than deleted.
    if (Op == nopDelete && inserting) Op = nopCancel;
    switch (Op) {
    case nopCancel:
        MsgHolderTrace(started, "=Cancel");
        // The form closes only when a new record was cancelled; cancelling an edit leaves the form
        // open in view mode.
        if (TryNetCancel(table) && inserting) CloseForm();
        break;
    case nopDelete:
        MsgHolderTrace(started, "=Delete");
        if (!DeleteAsked(table)) break;
        table->NetDelete();
        // The form closes after the delete, since its record no longer exists.
        CloseForm();
        break;
    case nopEdit:
        MsgHolderTrace(started, "=Edit");
        // A second Edit click on a record already in edit does not refresh it, so unsaved changes
        // are kept.
        if (table->NetEditing()) break;
        table->NetRefresh();
        // Read again just now: a cancelled or blocked record stays as it is.
        if (BrixDBRecordBlocked(table)) {
            SetButtonEnabled(mkEdit, false);
            break;
        }
        table->NetEdit();
        break;
    case nopPost:
        MsgHolderTrace(started, "=Post");
        table->NetPost();
        break;
    case nopAppend:
        MsgHolderTrace(started, "=Append");
        // Append, Next and Prev first post any pending edit, and do nothing if that post fails, so
        // no change is lost by moving away.
        if (TryNetPost(table)) table->NetAppend();
        break;
    case nopNext:
        MsgHolderTrace(started, "=Next");
        if (TryNetPost(table)) table->NetNext();
        break;
    case nopPrev:
        MsgHolderTrace(started, "=Prev");
        if (TryNetPost(table)) table->NetPrev();
        break;
    // This value is only reported to AfterOperation; it is never run as an operation.
    case nopCancelAppend:
        break;
    }
}

void TBrixDBNavigatorToolbar::CloseForm() {
    // Set first, so ClickMe leaves the modal result in place and the form's modal loop can end.
    FFormClosed = true;
    if (TBrixDBMasterTable* t = GetTable())
        for (int i = 0; i < t->DetailCount(); ++i)
            t->Detail(i)->Close();
    View();
    if (TCustomForm* form = GetForm()) form->Close();
}

// ==========================================================================================================
// TBrixDBDefNavigatorToolbar
// ==========================================================================================================
TBrixDBDefNavigatorToolbar::TBrixDBDefNavigatorToolbar(TComponent* AOwner) : TBrixDBNavigatorToolbar(AOwner) {
    // An owner that is not a control, or a null owner, counts as width 0, giving a negative left
    // edge.
    const int ownerWidth = [AOwner] {
        auto* c = dynamic_cast<TControl*>(AOwner);
        return c ? c->Width() : 0;
    }();
    // The toolbar sits 10 pixels inside the owner's right edge: for an owner 800 wide, its left
    // edge is 800 - 152 - 10 = 638.
    SetBounds(ownerWidth - 152 - 10, 25, 152, 66);
    SetBorderStyle(bsNone);
    SetBevelInner(bvNone);
    SetBevelOuter(bvLowered);
    Font()->SetStyle(TFontStyles{fsBold});
    SetCaption(String());
    SetColor(clPaper);
    FBtnSave = MakeButton("BSave", mkSave, 4, 4, 116, 28);
    FBtnEdit = MakeButton("BEdit", mkEdit, 4, 35, 116, 28);
    FBtnIesire = MakeButton("BClose", mkClose, 4, 4, 116, 28);
    // Close carries mrCancel, so a modal form ends on it; ClickMe clears the result for every
    // click that does not close the form.
    FBtnIesire->SetModalResult(mrCancel);
    FBtnRenunt = MakeButton("BCancel", mkCancel, 4, 35, 116, 28);
    FBtnPrev = MakeButton("BPrev", mkPrev, 123, 4, 21, 19);
    FBtnAdd = MakeButton("BAdd", mkPlus, 123, 24, 21, 19);
    FBtnNext = MakeButton("BNext", mkNext, 123, 44, 21, 19);
    const struct {
        TBrixButton* Button;
        const char* Caption;
        const char* Hint;
    } small[] = {{FBtnPrev, "&p", "Precedenta#<Alt P>"},
                 {FBtnAdd, "&a", "Adauga#<Alt A>"},
                 {FBtnNext, "&u", "Urmatoarea#<Alt U>"}};
    for (const auto& s : small) {
        s.Button->SetCaption(QString::fromLatin1(s.Caption));
        // The captions only supply the Alt accelerators; the buttons show their kind's image
        // instead.
        s.Button->SetCaptionVisible(false);
        s.Button->SetHint(QString::fromLatin1(s.Hint));
    }
    // Starts in view mode, before any data link has reported a dataset.
    View();
}

TBrixButton* TBrixDBDefNavigatorToolbar::MakeButton(const char* Name, TBrixButtonKind Kind, int Left, int Top,
                                                    int Width, int Height) {
    // Owned by the toolbar, so RemoveAll or the toolbar's destruction frees it.
    auto* b = new TBrixButton(this);
    b->SetName(QString::fromLatin1(Name));
    // Naming a control captions it: the kind's caption is wanted instead.
    b->SetCaption(String());
    b->SetParent(this);
    b->SetKind(Kind);
    b->SetBounds(Left, Top, Width, Height);
    // Follows the toolbar's bold font.
    b->SetParentFont(true);
    return b;
}

// ==========================================================================================================
// TBrixDBButton
// ==========================================================================================================
TBrixDBButton::TBrixDBButton(TComponent* AOwner)
    : TBrixButton(AOwner), FDataLink(std::make_unique<TBrixDBButtonStateDataLink>(this)) {}

TBrixDBButton::~TBrixDBButton() {
    FDataLink.reset();
}

void TBrixDBButton::SetDataSource(TDataSource* Value) {
    if (Value == DataSource()) return;
    if (TDataSource* old = DataSource()) old->RemoveFreeNotification(this);
    FDataLink->SetDataSource(Value);
    if (Value) Value->FreeNotification(this);
}

void TBrixDBButton::SetInvertDSState(bool Value) {
    FDataLink->SetInverted(Value);
    if (FDataLink->Active()) {
        const TDataSet* d = FDataLink->DataSet();
        const bool editing = d && (d->State() == dsEdit || d->State() == dsInsert);
        // The state is applied at once only while the link is active; otherwise the link sets it
        // when the dataset opens. Normally the button is enabled while editing, and when inverted
        // it is enabled outside editing.
        SetEnabled(Value ? !editing : editing);
    }
}

void TBrixDBButton::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixButton::Notification(AComponent, Operation);
    if (Operation == opRemove && FDataLink && AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
}

void TBrixDBButton::Click() {
    auto* form = dynamic_cast<TBrixDBEditForm*>(Owner());
    // The highlight applies only to an edit form that has an accel panel; any other owner gets a
    // plain click.
    auto* panel = form && form->IsAccelPanel() ? dynamic_cast<TControl*>(form->GetAccelPanel()) : nullptr;
    if (!panel) return TBrixButton::Click();
    constexpr TColor kClicked = 13230052, kPanel = 8438396;
    panel->SetColor(kClicked);
    SetColor(kClicked);
    panel->Repaint();
    Repaint();
    // The panel gets its color back even if the click throws; the button keeps the clicked color.
    TScopeExit back([panel] { panel->SetColor(kPanel); });
    TBrixButton::Click();
}

namespace {
// Runs at static initialization and exposes DataSource, the operation events and InvertDSState by
// name to the class-info system.
[[maybe_unused]] const bool Registered = [] {
    RegisterClassInfo<TBrixDBNavigatorToolbar, TBrixBtnToolbar>("TBrixDBNavigatorToolbar")
        .RefProp("DataSource", &TBrixDBNavigatorToolbar::DataSource, &TBrixDBNavigatorToolbar::SetDataSource)
        .EventProp("BeforeOperation", &TBrixDBNavigatorToolbar::BeforeOperation)
        .EventProp("AfterOperation", &TBrixDBNavigatorToolbar::AfterOperation);
    RegisterClassInfo<TBrixDBDefNavigatorToolbar, TBrixDBNavigatorToolbar>("TBrixDBDefNavigatorToolbar");
    RegisterClassInfo<TBrixDBButton, TBrixButton>("TBrixDBButton")
        .RefProp("DataSource", &TBrixDBButton::DataSource, &TBrixDBButton::SetDataSource)
        .Prop("InvertDSState", &TBrixDBButton::InvertDSState, &TBrixDBButton::SetInvertDSState);
    return true;
}();
} // namespace
