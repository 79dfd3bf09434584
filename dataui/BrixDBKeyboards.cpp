/*
 * Gives the on-screen keyboard a data-bound mode and fills the data controls' and data grids'
 * touch hooks when this unit is initialised. ExecuteDB picks one of three kept keyboards by the
 * field's type and refuses unless the dataset is editing. It wraps an output that is not a data
 * edit in a hidden temporary edit, sets the keyboard's targets and colours, and shows it modally.
 * A scope guard then clears every target and restores the touch mode, whichever way the call ends.
 * Typing keys first put the bound dataset into edit, and Enter on the date pad writes the picked
 * date itself. The pick list dialog reloads its items from a lookup data link before each showing
 * and keeps the dataset's current record.
 */
#include "dataui/BrixDBKeyboards.h"

#include "data/BrixDBTables.h"
#include "dataui/BrixDBActiveCtrls.h"
#include "dataui/BrixDBGrid.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixInputDlg.h"
#include "platform/db/DBCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"
#include "platform/os/SysUtils.h"

#include <algorithm>
#include <array>

namespace {

// One slot per TDBKind, indexed by the kind's value. The destructor clears a slot whose keyboard
// is freed, so DBInstance makes a new one on its next call.
std::array<TFrmDBAlphaKeys*, 3> DBInstances{};

// Indexed by TDBKind like DBInstances: each kind's settings key, and, prefixed with "DB", the base
// of its component name.
const char* const DBInstanceNames[3] = {"FrmAlphaKeys", "FrmNumPad", "FrmDateKeys"};

// Fields whose value also carries a time of day; ExecuteDB passes the result as TimeVisible, so
// the picked hour and minute are kept.
bool HasTime(TFieldType Type) {
    return Type == ftTimeStamp || Type == ftDateTime;
}

// dsSetKey counts as editing too. ExecuteDB opens nothing for a dataset in any other state.
bool Editing(const TDataSet* DataSet) {
    const TDataSetState s = DataSet->State();
    return s == dsEdit || s == dsInsert || s == dsSetKey;
}

// Only TDBEdit and TDBComboBox give a data source. Any other control makes FieldKeyboard answer
// false.
TDataSource* SourceOf(TWinControl* Control) {
    if (auto* e = dynamic_cast<TDBEdit*>(Control)) return e->DataSource();
    if (auto* c = dynamic_cast<TDBComboBox*>(Control)) return c->DataSource();
    return nullptr;
}

// The data controls' touch path: the data-bound keyboard for the control's field.
bool FieldKeyboard(TField* Field, String& Value, bool Password, bool, TWinControl* OutputControl) {
    if (!Field) return false;
    TDataSource* source = SourceOf(OutputControl);
    if (!source) return false;
    // The unnamed fourth flag is not used. With no client form and no second control, the keys go
    // to OutputControl, or to a temporary data edit put in its place.
    const int result = TFrmDBAlphaKeys::ExecuteDB(Password, 0, HasTime(Field->DataType()), nullptr, Value,
                                                  Field->FieldName(), source, nullptr, OutputControl);
    // A cancel, a dataset not editing, or a keyboard of that kind already open all answer false
    // and leave Value as it was.
    if (result != mrOk) return false;
    // Typed straight into the edit: its text is the value.
    if (auto* e = dynamic_cast<TBrixDBActiveEdit*>(OutputControl)) Value = e->Text();
    return true;
}

// Focus for a control of the form behind the keyboard: only when that form takes input, as a window that
// a modal keyboard disabled cannot take the focus from it.
void FocusIfFree(TWinControl* Control) {
    if (!Control || !Control->CanFocus()) return;
    TCustomForm* form = GetParentForm(Control);
    if (form && IsWindowEnabled(form)) Control->SetFocus();
}

// Runs when this unit is initialised, so linking it in is enough to route both hooks here; the
// flag itself is not read anywhere in this file.
const bool HooksFilled = [] {
    BrixDBFieldKeyboard = &FieldKeyboard;
    BrixDBGridTouchScreenEdit = &BrixDBGridKeyboardEdit;
    return true;
}();

} // namespace

// --- the keyboard ------------------------------------------------------------------------------------------

TFrmDBAlphaKeys::TFrmDBAlphaKeys(TComponent* AOwner) : TFrmAlphaKeys(AOwner) {}

TFrmDBAlphaKeys::TFrmDBAlphaKeys(TComponent* AOwner, const String& AName) : TFrmAlphaKeys(AOwner, AName) {}

// Clears the kept slot that points at this keyboard, so DBInstance never hands out a freed one.
TFrmDBAlphaKeys::~TFrmDBAlphaKeys() {
    for (TFrmDBAlphaKeys*& k : DBInstances)
        if (k == this) k = nullptr;
}

// Example: ExecuteDB for an ftDate field asks for dkDate (2). The first call creates a keyboard
// owned by Application, named from "DBFrmDateKeys", tags it 2 and sets its SaveName to
// "FrmDateKeys". Later calls return that same keyboard until it is freed.
TFrmDBAlphaKeys* TFrmDBAlphaKeys::DBInstance(TDBKind Kind) {
    TFrmDBAlphaKeys*& k = DBInstances[static_cast<std::size_t>(Kind)];
    if (!k) {
        // Named apart from the plain keyboards, which may be kept too; the settings go by the kind's key.
        TComponent* owner = Application;
        k = TFrmDBAlphaKeys::Create(owner,
                                    BrixFreeComponentName(owner, String("DB") + DBInstanceNames[Kind]));
        // The tag is the kind. DoShow, b1Click and ExecuteDB's call to DressTemporaryEdit test it
        // (0 alphabetic, 2 date).
        k->SetTag(static_cast<int>(Kind));
        k->SaveName = DBInstanceNames[Kind];
    }
    return k;
}

// Whole and decimal number types get the numeric pad and the three date types get the date pad.
// Strings and every other type fall to the alphabetic pad.
TFrmDBAlphaKeys::TDBKind TFrmDBAlphaKeys::KindForField(TFieldType Type) {
    switch (Type) {
    case ftInteger:
    case ftSmallint:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return dkNumeric;
    case ftTimeStamp:
    case ftDateTime:
    case ftDate:
        return dkDate;
    default:
        return dkAlpha;
    }
}

int TFrmDBAlphaKeys::ExecuteDB(bool Password, int Target, bool TimeVisible, TCustomForm* ClientForm,
                               String& Value, const String& FieldName, TDataSource* DataSource,
                               TWinControl* SecondControl, TWinControl* OutputControl) {
    TDBKind kind = dkAlpha;
    TField* field = nullptr;
    if (DataSource) {
        TDataSet* ds = DataSource->DataSet();
        // A dataset that is missing, inactive or not editing gives Cancel before any keyboard is
        // made or touched. FieldByName's result is used directly, so FieldName must name a field
        // of the dataset.
        if (!ds || !ds->Active() || !Editing(ds)) return mrCancel;
        field = ds->FieldByName(FieldName);
        kind = KindForField(field->DataType());
    }
    TFrmDBAlphaKeys* k = DBInstance(kind);
    // One keyboard of a kind at a time.
    if (k->Visible()) return mrCancel;

    // A second control means search style: the keys go to a grid and its filter rather than to a
    // single edit.
    const bool search = SecondControl != nullptr;
    std::unique_ptr<TCustomEdit> temp;
    // With a data source, any output that is not a data edit (a grid, an in-place editor, none)
    // gets a temporary data edit. Without a data source, a temporary plain edit holding Value is
    // made only when there is neither an output nor a search.
    const bool needTemp =
        DataSource ? !dynamic_cast<TBrixDBActiveEdit*>(OutputControl) : !OutputControl && !search;
    if (needTemp) {
        TWinControl* parent = OutputControl ? OutputControl->Parent()
                              : ClientForm  ? ClientForm
                                            : Application->MainForm();
        // The temporary edit takes the output's place, or a 200 by 30 box at the parent's corner.
        // Its size is then raised to at least 200 wide and 20 high.
        TRect at = OutputControl ? OutputControl->BoundsRect() : Bounds(0, 0, 200, 30);
        if (DataSource) {
            auto* e = new TBrixDBActiveEdit(nullptr);
            e->SetDataSource(DataSource);
            e->SetDataField(FieldName);
            temp.reset(e);
        } else {
            auto* e = new TBrixActiveEdit(nullptr);
            e->SetText(Value);
            temp.reset(e);
        }
        temp->SetVisible(false);
        if (parent) temp->SetParent(parent);
        temp->SetBounds(at.Left, at.Top, std::max(at.Width(), 200), std::max(at.Height(), 20));
        // The last argument is true only for the alphabetic keyboard.
        k->DressTemporaryEdit(temp.get(), Password, k->Tag() == 0);
        OutputControl = temp.get();
    }

    const bool touch = TouchScreenMode;
    // Touch mode stays off while the keyboard is open. The guard below restores the saved value on
    // every exit, including an exception from ShowModal.
    TouchScreenMode = false;
    // Runs on every return after this point. It hides the keyboard, clears all its target pointers
    // so the next call starts clean, and frees the temporary edit, which happens only after its
    // text has been read into Value.
    TScopeExit restore([&] {
        k->RestoreAlignControl();
        if (k->Visible()) k->Hide();
        // Closing forgot the key targets: the colours go back through the controls given.
        if (search) {
            if (OutputControl) OutputControl->SetColor(k->OldAlignColor);
            SecondControl->SetColor(k->OldFilterColor);
        }
        k->OutPutControl = nullptr;
        k->OutPutControlPrim = nullptr;
        k->OutPutControlSec = nullptr;
        k->SetKeyTarget(nullptr);
        k->ClientForm = nullptr;
        k->FilterControl = nullptr;
        temp.reset();
        TouchScreenMode = touch;
    });
    // Clona is set exactly when a temporary edit was made.
    k->Clona = temp != nullptr;
    k->Centrat = false;
    k->DBStyle = true;
    k->SearchStyle = search;
    k->PasswordStyle = Password;
    k->TimeVisible = TimeVisible;
    k->OutPutControl = OutputControl;
    k->OutPutControlPrim = OutputControl;
    k->OutPutControlSec = SecondControl;
    k->FilterControl = DataSource;
    k->FieldName = FieldName;
    k->Target = Target;
    k->ClientForm = ClientForm;
    k->PositionControl = nullptr;
    if (field) k->SetCaption(field->DisplayName());
    // The keyboard holds pointers to all four components while it is open, so each one given will
    // notify it when freed.
    for (TComponent* c : {static_cast<TComponent*>(OutputControl), static_cast<TComponent*>(SecondControl),
                          static_cast<TComponent*>(ClientForm), static_cast<TComponent*>(DataSource)})
        if (c) c->FreeNotification(k);
    if (search) {
        // Here Value carries flags, not text: "A" enables the "&Adaug" key and "D" enables
        // "&Detalii". For example, "AD" enables both and "" enables neither.
        if (TBrixTouchButton* add = k->FindKey("&Adaug")) add->SetEnabled(Value.contains(u'A'));
        if (TBrixTouchButton* details = k->FindKey("&Detalii")) details->SetEnabled(Value.contains(u'D'));
        // Saved before any recolouring, so the guard can put the grid's and the filter's colours
        // back.
        k->OldAlignColor = OutputControl ? OutputControl->Color() : clWindow;
        k->OldFilterColor = SecondControl->Color();
        // Target 1 starts the keys on the filter; any other value starts them on the grid.
        if (Target == 1)
            k->Do_BFiltruClick();
        else
            k->SeteazaOutPutControlPrim();
    } else {
        // Outside search style, every key goes to the one output control.
        k->SetKeyTarget(OutputControl);
    }
    // The date pad starts at the field's value.
    if (kind == dkDate) {
        // field is set whenever kind is dkDate. A null field starts the pad at the current date
        // and time.
        const TDateTime v = field->IsNull() ? ::Now() : field->AsDateTime();
        k->Calendar->SetDate(v);
        Word h = 0, m = 0, s = 0, ms = 0;
        DecodeTime(v, h, m, s, ms);
        k->SetOra(h);
        k->SetMinut(m);
    }
    const int result = k->ShowModal();
    // Only a temporary edit's text is copied back. With a data edit as the output, Value is left
    // as it was.
    if (temp && result == mrOk) Value = temp->Text();
    return result;
}

// Runs after the base class's own show. Tag 2 is the date pad, which gets no buffer strip.
void TFrmDBAlphaKeys::DoShow() {
    TFrmAlphaKeys::DoShow();
    if (SearchStyle) {
        // The search bar over the pad: every key of the bar is offered; the pad's own Esc gives way.
        PButt->SetVisible(true);
        if (TBrixTouchButton* esc = FindKey("Esc")) esc->SetVisible(false);
    } else if (Tag() != 2) {
        // The output control sits in the buffer strip: what is typed shows there.
        PBuffer->SetVisible(true);
    }
}

// FilterControl holds the data source given to ExecuteDB. It is null when there was none and after
// the keyboard closes.
TDataSet* TFrmDBAlphaKeys::BoundDataSet() const {
    auto* source = dynamic_cast<TDataSource*>(FilterControl);
    return source ? source->DataSet() : nullptr;
}

// Outside DB style, or when the sender is not a control, the base class alone handles the key.
void TFrmDBAlphaKeys::b1Click(TObject* Sender) {
    auto* key = dynamic_cast<TControl*>(Sender);
    if (!DBStyle || !key) {
        TFrmAlphaKeys::b1Click(Sender);
        return;
    }
    switch (key->Tag()) {
    case ktEnter:
        // Enter on the date pad outside search style stores the date and closes with OK; the key
        // never reaches the base class.
        if (!SearchStyle && Tag() == 2) {
            StorePickedDate();
            SetModalResult(mrOk);
            return;
        }
        break;
    // For typing keys, the bound dataset is put into edit before the base class handles the key. A
    // dataset already editing or inserting is left alone.
    case ktChar:
    case ktLetter:
    case ktSymbol:
    case ktSpace:
    case ktDel:
    case ktBack:
        // A typed key edits the record.
        if (TDataSet* ds = BoundDataSet();
            ds && ds->Active() && ds->State() != dsEdit && ds->State() != dsInsert)
            ds->Edit();
        break;
    default:
        break;
    }
    TFrmAlphaKeys::b1Click(Sender);
}

// Nothing is written without an active dataset that has the field, or when BrixDBAcceptPickedDate
// answers false. Without TimeVisible the hour and minute passed are both 0.
void TFrmDBAlphaKeys::StorePickedDate() {
    TDataSet* ds = BoundDataSet();
    TField* f = ds && ds->Active() ? ds->FindField(FieldName) : nullptr;
    if (!f) return;
    TDateTime value = 0;
    if (!BrixDBAcceptPickedDate(OutPutControl, Calendar->Date(), TimeVisible ? Ora : 0,
                                TimeVisible ? Minut : 0, value))
        return;
    if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
    f->SetAsDateTime(value);
}

// Green gets BrixTouchColor to mark where the keys go, and Own gets its saved colour back. Either
// one may be null.
void TFrmDBAlphaKeys::Recolor(TWinControl* Green, TWinControl* Own, TColor OwnColor) {
    if (Green) {
        Green->SetColor(BrixTouchColor);
        Green->Repaint();
    }
    if (Own) {
        Own->SetColor(OwnColor);
        Own->Repaint();
    }
}

// The keys go to the grid. The colours change only when a filter exists: the grid is marked and
// the filter gets its saved colour back.
void TFrmDBAlphaKeys::SeteazaOutPutControlPrim() {
    SetKeyTarget(OutPutControlPrim);
    if (OutPutControlSec) Recolor(OutPutControlPrim, OutPutControlSec, OldFilterColor);
}

void TFrmDBAlphaKeys::Do_BGrilaClick() {
    SeteazaOutPutControlPrim();
    FocusIfFree(OutPutControlPrim);
}

// The mirror of SeteazaOutPutControlPrim: the filter is marked and targeted, and the grid gets its
// saved colour back.
void TFrmDBAlphaKeys::Do_BFiltruClick() {
    if (!OutPutControlSec) return;
    Recolor(OutPutControlSec, OutPutControlPrim, OldAlignColor);
    SetKeyTarget(OutPutControlSec);
    FocusIfFree(OutPutControlSec);
}

// Acts only in search style. Apasa(VK_UP) runs before the grid builds its sort column, and focus
// then goes to whichever control now receives the keys.
void TFrmDBAlphaKeys::Do_SortColClick() {
    if (!OutPutControlSec) return;
    Apasa(VK_UP);
    if (auto* grid = dynamic_cast<TBrixDBCustomGrid*>(OutPutControlPrim)) grid->MakeSortColumnFromFilter();
    FocusIfFree(KeyTarget());
}

void TFrmDBAlphaKeys::Do_FindCol2Click() {
    if (!OutPutControlSec) return;
    if (auto* grid = dynamic_cast<TBrixDBCustomGrid*>(OutPutControlPrim)) grid->FindText();
    FocusIfFree(KeyTarget());
}

// --- the grid's touch path ---------------------------------------------------------------------------------

bool BrixDBGridKeyboardEdit(TBrixDBCustomGrid* Grid, TField* Field, bool Hidden) {
    // Value starts as the field's display text. The output is a visible in-place editor, otherwise
    // the grid itself, which ExecuteDB covers with a temporary data edit.
    if (!Grid || !Field || !Grid->DataSource()) return false;
    String value = Field->Text();
    TWinControl* output = Grid;
    if (TInplaceEdit* editor = Grid->InplaceEditor(); editor && editor->Visible()) output = editor;
    const int result = TFrmDBAlphaKeys::ExecuteDB(Hidden, 0, HasTime(Field->DataType()), nullptr, value,
                                                  Field->FieldName(), Grid->DataSource(), nullptr, output);
    // The date pad writes the field itself; a typed text is stored when it changed.
    if (result != mrOk || value == Field->Text()) return false;
    // The value is stored through the field's text, so the field's own conversion applies. A grid
    // with an in-place editor then has the editor redrawn.
    Field->SetText(value);
    if (Grid->InplaceEditor()) Grid->InvalidateEditor();
    return true;
}

// --- the list ----------------------------------------------------------------------------------------------

void TBrixDBLookupDataLink::ActiveChanged() {
    // Called when the link's active state changes; only a change to active selects the first item.
    if (Active()) FList->SetSelectedIndex(0);
}

TBrixDBListDlg::TBrixDBListDlg(TComponent* AOwner)
    : TBrixListDlg(AOwner), FLink(std::make_unique<TBrixDBLookupDataLink>(this)) {}

TBrixDBListDlg::~TBrixDBListDlg() = default;

void TBrixDBListDlg::SetLookupSource(TDataSource* Value) {
    FLink->SetDataSource(Value);
}

// Any item that is not a TBrixDBListDlgItem answers 0.
std::int64_t TBrixDBListDlg::ItemKey(int Index) const {
    auto* item = dynamic_cast<TBrixDBListDlgItem*>(GetItem(Index));
    return item ? item->Key : 0;
}

void TBrixDBListDlg::LoadItems() {
    TDataSet* ds = FLink->DataSet();
    // Without a dataset or a key field name, the old items stay. An inactive link leaves the list
    // empty.
    if (!ds || FLookupField.isEmpty()) return;
    Clear();
    if (!FLink->Active()) return;
    TField* key = ds->FieldByName(FLookupField);
    TField* text = ds->FieldByName(FLookupDisplay);
    // Example: if the current record's key is 42, the item keyed 42 is selected after loading. An
    // empty dataset or a null key keeps item 0 selected.
    const bool hasCurrent = !ds->IsEmpty() && !key->IsNull();
    const std::int64_t current = hasCurrent ? TBrixDBTable::FieldKey(key) : 0;
    {
        // Appended, then put in order once; the cursor goes back to its record, unseen by the controls.
        const TBookmark mark = ds->GetBookmark();
        // Bound controls are held off while the loop below moves the cursor record by record.
        TControlsDisabled quiet(ds);
        TScopeExit back([&] {
            // The cursor returns to the bookmark only if the dataset still has records and the
            // bookmark is still valid.
            if (!ds->IsEmpty() && ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
        });
        BeginUpdate();
        // Declared after back, so EndUpdate runs before the cursor returns; both also run on an
        // exception.
        TScopeExit ordered([this] { EndUpdate(); });
        for (ds->First(); !ds->Eof(); ds->Next())
            Add(new TBrixDBListDlgItem(text->AsString(), TBrixDBTable::FieldKey(key)));
    }
    int selected = 0;
    if (hasCurrent)
        for (int i = 0; i < GetCount(); ++i)
            if (ItemKey(i) == current) {
                selected = i;
                break;
            }
    // An empty list gets -1. A current key that is not found leaves item 0 selected.
    SetSelectedIndex(GetCount() ? selected : -1);
}

int TBrixDBListDlg::Execute(TControl* Control, int ColWidth, int RowHeight) {
    LoadItems();
    return TBrixListDlg::Execute(Control, ColWidth, RowHeight);
}

int TBrixDBListDlg::ExecutePoint(TPoint Point) {
    LoadItems();
    return TBrixListDlg::ExecutePoint(Point);
}

namespace {
// Registers the class under its name with TFrmAlphaKeys as its parent when this unit is
// initialised.
const bool registered = [] {
    RegisterClassInfo<TFrmDBAlphaKeys, TFrmAlphaKeys>("TFrmDBAlphaKeys");
    return true;
}();
} // namespace
