/*
 * Lets the user pick which of a grid's selectable columns are visible, in which order and in which
 * set, and edit each column's note, second title, display format and bold flags. Fill copies the
 * columns into up to four check lists and their editable values into FEdits. The exit handlers
 * write editor changes back into FEdits for the column in FEditing. Drag handlers move items
 * within or between lists. Only btOKClick touches the grid: it checks the search position, then
 * Apply writes visibility, sets, widths, edits and the new order from NewOrder.
 */
#include "dataui/BrixSelCol.h"

#include "data/BrixDBCtrl32Tools.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "framework/BrixButtons.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixTitleBar.h"
#include "platform/db/DBFields.h"
#include "platform/gui/CheckLst.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"

#include <algorithm>
#include <memory>

namespace {

// Looks up a layout component by name and casts it to T; a missing name or a component of another
// type both throw EResNotFound naming the component and the form's class.
template <class T> T* LayoutComponent(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EResNotFound(QStringLiteral("Component %1 not found in %2").arg(Name, Root->ClassName()));
    return c;
}

// Maps a stored bold value to a check state: 1 checked, 0 unchecked, anything else (the -1
// default, or e.g. 7) grayed.
TCheckBoxState BoldState(int Value) {
    return Value == 1 ? cbChecked : Value == 0 ? cbUnchecked : cbGrayed;
}

// Inverse of BoldState, with grayed giving -1, so -1 round-trips but any other stray value comes
// back as -1.
int BoldValue(TCheckBoxState State) {
    return State == cbChecked ? 1 : State == cbUnchecked ? 0 : -1;
}

// Only float and BCD fields count, and a null field counts as none.
bool FormattedNumber(const TField* Field) {
    return Field &&
           (Field->DataType() == ftFloat || Field->DataType() == ftBCD || Field->DataType() == ftFMTBcd);
}

// The width a column made visible shows at: the one kept while it was hidden, else its own when usable,
// else what its field needs.
int UsableWidth(TBrixDBColumn* Column) {
    // The kept width wins only when it is above the minimum, so a column hidden while shrunk to
    // the minimum falls through to its current width or its default.
    if (Column->InvisibleWidth() > BrixMinColumnWidth) return Column->InvisibleWidth();
    if (Column->Width() > BrixMinColumnWidth) return Column->Width();
    return std::max(Column->DefaultWidth(), BrixMinColumnWidth);
}

} // namespace

// The layout components stay null until ReadLayout binds them.
TFrmSelCol::TFrmSelCol(TComponent* AOwner) : TBrixDBEditForm(AOwner) {}

TFrmSelCol::~TFrmSelCol() = default;

// The base layout is read first; each component after it must exist with the stated type or
// loading stops with EResNotFound.
void TFrmSelCol::ReadLayout() {
    TBrixDBEditForm::ReadLayout();
    BrixTitleBar1 = LayoutComponent<TBrixTitleBar>(this, "BrixTitleBar1");
    PBaza = LayoutComponent<TPanel>(this, "PBaza");
    PEdit = LayoutComponent<TPanel>(this, "PEdit");
    PPrincipale = LayoutComponent<TPanel>(this, "PPrincipale");
    PSecundare = LayoutComponent<TPanel>(this, "PSecundare");
    PTertiare = LayoutComponent<TPanel>(this, "PTertiare");
    PButtons = LayoutComponent<TPanel>(this, "PButtons");
    Baza = LayoutComponent<TCheckListBox>(this, "Baza");
    Principale = LayoutComponent<TCheckListBox>(this, "Principale");
    Secundare = LayoutComponent<TCheckListBox>(this, "Secundare");
    Tertiare = LayoutComponent<TCheckListBox>(this, "Tertiare");
    LColoana = LayoutComponent<TLabel>(this, "LColoana");
    MObs = LayoutComponent<TMemo>(this, "MObs");
    eTit = LayoutComponent<TEdit>(this, "eTit");
    eFormat = LayoutComponent<TEdit>(this, "eFormat");
    TBold = LayoutComponent<TCheckBox>(this, "TBold");
    CBold = LayoutComponent<TCheckBox>(this, "CBold");
    btOK = LayoutComponent<TBrixButton>(this, "btOK");
    BRefacere = LayoutComponent<TBrixButton>(this, "BRefacere");
}

// The form is held in a unique_ptr until configured, so an exception from any setup step frees it;
// the caller owns the released pointer.
TFrmSelCol* TFrmSelCol::CreateFor(TBrixDBCustomGrid* Grid) {
    std::unique_ptr<TFrmSelCol> f(TFrmSelCol::Create(nullptr));
    f->FGrid = Grid;
    // A separator at index 0 or below means the grid has no column sets.
    f->FNoSets = Grid->SeparatorColumn() <= 0;
    if (f->FNoSets) {
        f->PPrincipale->SetVisible(false);
        f->PSecundare->SetVisible(false);
        f->PTertiare->SetVisible(false);
        // Without sets only the base panel remains, so the form shrinks to it plus the side
        // margins.
        f->SetWidth(f->PBaza->Width() + f->SideMargin());
        f->SetTag(0);
    } else {
        f->SetTag(1);
    }
    return f.release();
}

void DoConfigCol(TBrixDBCustomGrid* Grid) {
    if (!Grid) return;
    // ShowModal blocks until the form closes, and the unique_ptr then frees it whether OK or
    // Cancel was chosen.
    std::unique_ptr<TFrmSelCol> f(TFrmSelCol::CreateFor(Grid));
    f->ShowModal();
}

int TFrmSelCol::SideMargin() const {
    // Example: form border 2 and base panel border 2 give 2 x (2 + 2) = 8.
    return 2 * (BorderWidth() + (PBaza ? PBaza->BorderWidth() : 0));
}

// Returns null for columns that Fill skipped (not selectable, or the separator itself).
const TFrmSelCol::TColumnEdit* TFrmSelCol::EditOf(TBrixDBColumn* Column) const {
    auto it = FEdits.find(Column);
    return it == FEdits.end() ? nullptr : &it->second;
}

// --- filling ---------------------------------------------------------------------------------------------

void TFrmSelCol::BrixDBEditFormShow(TObject*) {
    // The lists are rebuilt each time the form is shown, from the grid's current columns.
    Fill();
}

// The lists and the edit copies are cleared first and the editors blanked, so a refill never mixes
// with a previous one.
void TFrmSelCol::Fill() {
    for (TCheckListBox* list : {Baza, Principale, Secundare, Tertiare})
        list->Clear();
    FEdits.clear();
    ShowColumn(nullptr);
    if (!FGrid) return;
    const int count = FGrid->Columns()->Count();
    const int sep = FNoSets ? -1 : FGrid->SeparatorColumn();
    // The numbering of the spec's fill, kept here: the grid's columns are not moved before OK.
    // Group: 0 left of the separator (or every column), then principal, secondary, tertiary; in each the
    // visible columns come before the hidden ones, in grid order.
    struct TEntry {
        TBrixDBColumn* Column;
        int Group;
        bool Visible;
        int Index;
    };
    std::vector<TEntry> entries;
    for (int i = 0; i < count; ++i) {
        TBrixDBColumn* c = FGrid->BrixColumn(i);
        // The separator column never enters a list; NewOrder and Apply place it between the base
        // list and the set lists.
        if (!c || !c->CanSelect() || i == sep) continue;
        int group = 0;
        // Columns right of the separator go to group 2 when secondary, 3 when tertiary, else 1;
        // without sets sep is -1 and all stay in group 0.
        if (sep >= 0 && i > sep) group = c->IsSecondary() ? 2 : c->IsTertiary() ? 3 : 1;
        // Visibility is read from OldVisible, the same flag Apply writes back from the check
        // marks.
        entries.push_back({c, group, c->OldVisible(), i});
        TColumnEdit e;
        e.Observatii = c->Observatii();
        e.Titlu = c->Titlu();
        e.DisplayFormat = c->DisplayFormat();
        e.ColBold = c->ColBold();
        e.TitluBold = c->TitluBold();
        FEdits[c] = e;
    }
    // stable_sort keeps grid order inside each group and visibility class; e.g. grid order
    // A(hidden), B(visible), C(visible) in one group lists as B, C, A.
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
        if (a.Group != b.Group) return a.Group < b.Group;
        return a.Visible && !b.Visible;
    });
    for (const TEntry& e : entries) {
        TBrixDBColumn* c = e.Column;
        // The list is chosen by the set flags before the position, so a secondary or tertiary
        // column left of the separator still goes to its set list when sets exist.
        TCheckListBox* list = Baza;
        if (c->IsSecondary() && !FNoSets)
            list = Secundare;
        else if (c->IsTertiary() && !FNoSets)
            list = Tertiare;
        else if (sep >= 0 && e.Index > sep)
            list = Principale;
        // The item's object is the column itself; every later lookup (ItemColumn, IndexOfObject)
        // goes through it.
        const int row = list->Items()->AddObject(c->Title()->Caption(), c);
        list->SetChecked(row, c->OldVisible());
    }
}

// --- the chosen column -----------------------------------------------------------------------------------

TCheckListBox* TFrmSelCol::ListOf(TObject* Sender) const {
    // Maps an event's sender to one of the four lists, or null for any other control, so the
    // shared handlers ignore foreign sources.
    for (TCheckListBox* list : {Baza, Principale, Secundare, Tertiare})
        if (Sender == list) return list;
    return nullptr;
}

TBrixDBColumn* TFrmSelCol::ItemColumn(TCheckListBox* List, int Index) const {
    // Out-of-range indexes, including the -1 of no selection, give null.
    if (!List || Index < 0 || Index >= List->Count()) return nullptr;
    return dynamic_cast<TBrixDBColumn*>(List->Items()->Objects(Index));
}

void TFrmSelCol::BazaClick(TObject* Sender) {
    TCheckListBox* list = ListOf(Sender);
    if (!list) return;
    // The previous column's editor values are saved before the editors are overwritten by the
    // newly chosen column.
    StoreEdits();
    ShowColumn(ItemColumn(list, list->ItemIndex()));
}

void TFrmSelCol::ShowColumn(TBrixDBColumn* Column) {
    // FEditing stays null while the editors are refilled, so any exit handler run meanwhile stores
    // nothing, and it is set only once every editor shows the new column.
    FEditing = nullptr;
    const TColumnEdit* e = Column ? EditOf(Column) : nullptr;
    if (!e) {
        LColoana->SetCaption("?");
        MObs->Lines()->Clear();
        eTit->SetText(String());
        eFormat->SetText(String());
        TBold->SetState(cbGrayed);
        CBold->SetState(cbGrayed);
        return;
    }
    LColoana->SetCaption(Column->Title()->Caption());
    MObs->SetText(e->Observatii);
    eTit->SetText(e->Titlu);
    CBold->SetState(BoldState(e->ColBold));
    TBold->SetState(BoldState(e->TitluBold));
    // When the column has no format of its own, the numeric field's format is shown instead;
    // eFormatExit keeps it from being copied into the column unchanged.
    String format = e->DisplayFormat;
    if (format.isEmpty() && FormattedNumber(Column->Field()))
        if (auto* n = dynamic_cast<TNumericField*>(Column->Field())) format = n->DisplayFormat();
    eFormat->SetText(format);
    FEditing = Column;
}

void TFrmSelCol::StoreEdits() {
    // Each exit handler is called directly, because leaving the form by a click or OK need not
    // move the focus out of the editor.
    MObsExit(nullptr);
    eTitExit(nullptr);
    eFormatExit(nullptr);
    CBoldExit(nullptr);
    TBoldExit(nullptr);
}

void TFrmSelCol::MObsExit(TObject*) {
    // Notes are cut to their first 250 characters.
    if (FEditing) FEdits[FEditing].Observatii = MObs->Text().left(250);
}

void TFrmSelCol::eTitExit(TObject*) {
    if (FEditing) FEdits[FEditing].Titlu = eTit->Text();
}

void TFrmSelCol::eFormatExit(TObject*) {
    if (!FEditing) return;
    // The field's own format is only shown: it becomes the column's when the user changes it.
    TColumnEdit& e = FEdits[FEditing];
    const TField* f = FEditing->Field();
    const auto* n = FormattedNumber(f) ? dynamic_cast<const TNumericField*>(f) : nullptr;
    // Example: the column has no format and its float field shows "0.00"; if the editor still
    // reads "0.00" the column keeps no format of its own and goes on following the field, while
    // "0.000" becomes the column's format.
    if (e.DisplayFormat.isEmpty() && n && eFormat->Text() == n->DisplayFormat()) return;
    e.DisplayFormat = eFormat->Text();
}

void TFrmSelCol::CBoldExit(TObject*) {
    if (FEditing) FEdits[FEditing].ColBold = BoldValue(CBold->State());
}

void TFrmSelCol::TBoldExit(TObject*) {
    if (FEditing) FEdits[FEditing].TitluBold = BoldValue(TBold->State());
}

// --- dragging items --------------------------------------------------------------------------------------

int TFrmSelCol::RowAt(TCheckListBox* List, int Y, bool Extra) const {
    // Guarded against a zero item height. Example: height 16, Y 40, top index 3 gives 40 / 16 + 3
    // = 5, then clamped to Count - 1, or to Count when Extra allows a drop past the last item.
    const int h = std::max(1, List->ItemHeight());
    const int row = (Y < 0 ? 0 : Y / h) + List->TopIndex();
    const int last = Extra ? List->Count() : List->Count() - 1;
    return std::clamp(row, 0, std::max(0, last));
}

void TFrmSelCol::BazaStartDrag(TObject* Sender) {
    TCheckListBox* list = ListOf(Sender);
    FDropList = nullptr;
    FDropIndex = -1;
    // The drag's column and its check state are taken when the drag starts, since dropping inserts
    // a fresh item that must receive that state.
    FDragIndex = list ? list->ItemIndex() : -1;
    FDragColumn = ItemColumn(list, FDragIndex);
    FDragChecked = FDragColumn && list->Checked(FDragIndex);
}

void TFrmSelCol::BazaDragOver(TObject* Sender, TObject* Source, int, int Y, TDragState State, bool& Accept) {
    TCheckListBox* list = ListOf(Sender);
    // Drops are accepted only between this form's lists and only while a column is being dragged.
    Accept = list && ListOf(Source) && FDragColumn;
    // An empty list has no row to highlight.
    if (!Accept || State == dsDragLeave || list->Count() == 0) return;
    list->SetItemIndex(RowAt(list, Y, false));
}

void TFrmSelCol::BazaDragDrop(TObject* Sender, TObject* Source, int, int Y) {
    TCheckListBox* target = ListOf(Sender);
    TCheckListBox* source = ListOf(Source);
    if (!target || !source || !FDragColumn) return;
    // The item is looked up by its column: the drag's row may have moved meanwhile.
    const int from = source->Items()->IndexOfObject(FDragColumn);
    if (from < 0) return;
    // The drop row is computed before the source item is deleted; it is clamped again afterwards
    // because deleting from the same list shortens it, e.g. 5 items with a drop at row 5 become 4
    // items and the item is appended at row 4.
    int row = RowAt(target, Y, true);
    // The editors are saved before ShowColumn below replaces them with the dragged column.
    StoreEdits();
    source->Items()->Delete(from);
    row = std::clamp(row, 0, target->Count());
    target->Items()->InsertObject(row, FDragColumn->Title()->Caption(), FDragColumn);
    target->SetChecked(row, FDragChecked);
    target->SetItemIndex(row);
    FDropList = target;
    FDropIndex = row;
    ShowColumn(FDragColumn);
}

void TFrmSelCol::BazaEndDrag(TObject*, TObject*, int, int) {
    // The check is set again only if the drop row still holds the dragged column, to the state
    // recorded when the drag began.
    if (FDropList && FDropIndex >= 0 && FDropIndex < FDropList->Count() &&
        ItemColumn(FDropList, FDropIndex) == FDragColumn)
        FDropList->SetChecked(FDropIndex, FDragChecked);
    // All drag state is reset whether or not a drop happened.
    FDragColumn = nullptr;
    FDragIndex = -1;
    FDropList = nullptr;
    FDropIndex = -1;
}

void TFrmSelCol::BrixTitleFormResize(TObject*) {
    // Without sets the set panels are hidden and the base panel keeps the form's width.
    if (FNoSets || !PPrincipale) return;
    // The width is split into quarters and each set panel gets one, e.g. width 808 with margin 8
    // gives 200 each.
    const int w = (Width() - SideMargin()) / 4;
    for (TPanel* p : {PPrincipale, PSecundare, PTertiare})
        p->SetWidth(w);
}

// --- OK --------------------------------------------------------------------------------------------------

std::vector<TColumn*> TFrmSelCol::NewOrder() const {
    // The listed columns in list order, the separator after the base list; every column not listed
    // keeps its place.
    std::vector<TColumn*> listed;
    // Collects a list's columns in list order, skipping items without a column.
    const auto take = [&](TCheckListBox* List) {
        for (int i = 0; i < List->Count(); ++i)
            if (TBrixDBColumn* c = ItemColumn(List, i)) listed.push_back(c);
    };
    take(Baza);
    TDBGridColumns* columns = FGrid->Columns();
    if (!FNoSets) {
        const int sep = FGrid->SeparatorColumn();
        // The separator column goes straight after the base list, so every set list stays to its
        // right.
        if (sep >= 0 && sep < columns->Count()) listed.push_back(columns->Items(sep));
        take(Principale);
        take(Secundare);
        take(Tertiare);
    }
    const int count = columns->Count();
    std::vector<TColumn*> order(count, nullptr);
    for (int i = 0; i < count; ++i) {
        TColumn* c = columns->Items(i);
        // Unlisted columns (not selectable ones) stay at their indexes; the listed ones fill the
        // free slots in list order. Example: grid A, X, S, B, C with X not selectable, base [A]
        // and principal [C, B] give A, X, S, C, B.
        if (std::find(listed.begin(), listed.end(), c) == listed.end()) order[i] = c;
    }
    auto next = listed.begin();
    for (TColumn*& slot : order)
        if (!slot && next != listed.end()) slot = *next++;
    return order;
}

bool TFrmSelCol::CheckSearchPosition(TBrixDBColumn*& Refused) const {
    Refused = nullptr;
    const std::vector<TColumn*> order = NewOrder();
    // A position outside the new order means there is nothing to check.
    const int pos = FGrid->NewFixedCols();
    if (pos < 0 || pos >= static_cast<int>(order.size())) return true;
    TColumn* now = FGrid->Columns()->Items(pos);
    // A position whose column stays the same is accepted without asking the grid.
    if (order[pos] == now || FGrid->CanBeSearchColumn(order[pos])) return true;
    Refused = dynamic_cast<TBrixDBColumn*>(order[pos]);
    return false;
}

void TFrmSelCol::btOKClick(TObject*) {
    // Editor values are saved before the check, so Apply sees the last typing.
    StoreEdits();
    TBrixDBColumn* refused = nullptr;
    // On refusal the form stays open with the lists unchanged, and nothing has been written to the
    // grid.
    if (!CheckSearchPosition(refused)) {
        SHOW_ERROR_MESSAGE(String("Coloana \"%1\" nu poate fi prima coloana a grilei: lista nu se poate "
                                  "ordona si cauta dupa ea.")
                               .arg(refused ? refused->Title()->Caption() : String()));
        return;
    }
    Apply();
    // The modal result is set only after the columns were written.
    SetModalResult(mrOk);
}

void TFrmSelCol::Apply() {
    if (!FGrid) return;
    const std::vector<TColumn*> order = NewOrder();
    // Numbering starts at -1 so the first column gets 0.
    int number = -1;
    const auto apply = [&](TCheckListBox* List, bool Secondary, bool Tertiary, bool Dynamic) {
        for (int i = 0; i < List->Count(); ++i) {
            TBrixDBColumn* c = ItemColumn(List, i);
            if (!c) continue;
            const bool checked = List->Checked(i);
            // A visible column's width is kept before it may be hidden, so it can come back at
            // that width.
            if (c->Visible()) c->SetInvisibleWidth(c->Width());
            const bool madeVisible = checked && !c->Visible();
            c->SetOldVisible(checked);
            c->SetVisible(checked);
            if (madeVisible) {
                const int w = UsableWidth(c);
                c->SetWidth(w);
                c->SetInvisibleWidth(w);
            }
            c->SetIsSecondary(Secondary);
            c->SetIsTertiary(Tertiary);
            c->SetDynamicWidth(Dynamic);
            // Columns are numbered consecutively across the lists in list order.
            c->InternalIndex = ++number;
            if (const TColumnEdit* e = EditOf(c)) {
                // Each value is written only when it differs from the column's, so unchanged
                // properties are left alone.
                if (c->Observatii() != e->Observatii) c->SetObservatii(e->Observatii);
                if (c->Titlu() != e->Titlu) c->SetTitlu(e->Titlu);
                if (c->DisplayFormat() != e->DisplayFormat) c->SetDisplayFormat(e->DisplayFormat);
                if (c->ColBold() != e->ColBold) c->SetColBold(e->ColBold);
                if (c->TitluBold() != e->TitluBold) c->SetTitluBold(e->TitluBold);
            }
        }
    };
    TDBGridColumns* columns = FGrid->Columns();
    {
        // The update object spans the flag changes and the reordering, and ends at the block's
        // closing brace.
        TCollectionUpdate update(columns);
        // Without sets the base columns get dynamic width; with sets only the set lists do.
        apply(Baza, false, false, FNoSets);
        if (!FNoSets) {
            const int sep = FGrid->SeparatorColumn();
            // The separator takes the number after the base list (e.g. base list of 3: 0, 1, 2,
            // then 3), and the principal list continues from 4.
            number = Baza->Count();
            if (TBrixDBColumn* s = FGrid->BrixColumn(sep)) s->InternalIndex = number;
            apply(Principale, false, false, true);
            apply(Secundare, true, false, true);
            apply(Tertiare, false, true, true);
        }
        // The order the lists give, the columns not listed where they were.
        for (int i = 0; i < static_cast<int>(order.size()); ++i)
            if (order[i] && order[i]->Index() != i) order[i]->SetIndex(i);
    }
    // After reordering, the separator index is set to the first column flagged as selector, if
    // any.
    if (!FNoSets)
        for (int i = 0; i < columns->Count(); ++i)
            if (TBrixDBColumn* c = FGrid->BrixColumn(i); c && c->IsSelector()) {
                FGrid->SetSeparatorColumn(i);
                break;
            }
}

namespace {
// Registers the form class and its handlers under their names so they can be found by name.
const bool registered = [] {
    RegisterClassInfo<TFrmSelCol, TBrixDBEditForm>("TFrmSelCol");
    RegisterMethod<TFrmSelCol>("BrixDBEditFormShow", &TFrmSelCol::BrixDBEditFormShow);
    RegisterMethod<TFrmSelCol>("BazaClick", &TFrmSelCol::BazaClick);
    RegisterMethod<TFrmSelCol>("MObsExit", &TFrmSelCol::MObsExit);
    RegisterMethod<TFrmSelCol>("eTitExit", &TFrmSelCol::eTitExit);
    RegisterMethod<TFrmSelCol>("eFormatExit", &TFrmSelCol::eFormatExit);
    RegisterMethod<TFrmSelCol>("CBoldExit", &TFrmSelCol::CBoldExit);
    RegisterMethod<TFrmSelCol>("TBoldExit", &TFrmSelCol::TBoldExit);
    RegisterMethod<TFrmSelCol>("BazaStartDrag", &TFrmSelCol::BazaStartDrag);
    RegisterMethod<TFrmSelCol>("BazaDragOver", &TFrmSelCol::BazaDragOver);
    RegisterMethod<TFrmSelCol>("BazaDragDrop", &TFrmSelCol::BazaDragDrop);
    RegisterMethod<TFrmSelCol>("BazaEndDrag", &TFrmSelCol::BazaEndDrag);
    RegisterMethod<TFrmSelCol>("BrixTitleFormResize", &TFrmSelCol::BrixTitleFormResize);
    RegisterMethod<TFrmSelCol>("btOKClick", &TFrmSelCol::btOKClick);
    return true;
}();
} // namespace
