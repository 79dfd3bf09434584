/*
 * Grid columns that persist their layout, sort the grid's dataset, and copy one value down many
 * rows, plus the grid's side that drives them. Writing a layout goes grid to keys to each column's
 * LayoutRows; reading checks every column's rows before any column changes, then applies them and
 * moves the columns into the stored order. A sort runs from a title click through SetSortedColumn
 * and SortOn to the column's SetSortedWay, which keeps the dataset's former order to return to.
 * The grid holds the one sorted column in FSortedColumn, which a dying column clears through
 * ColumnGone. The grid also sets up the separator column of the column sets and shares spare width
 * among resizable columns.
 */
#include "dataui/BrixDBColumns.h"

#include "dataui/BrixDBGrid.h"
#include "data/BrixDBCtrl32Tools.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixMsgHolder.h"
#include "data/BrixDBDataView.h"
#include "data/BrixDBSearchTable.h"
#include "platform/db/DBClient.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

#include <optional>

// --- the column ------------------------------------------------------------------------------------------

TBrixDBColumn::TBrixDBColumn(TCollection* Collection) : TColumn(Collection) {
    MakeLookupState();
}

TBrixDBColumn::~TBrixDBColumn() {
    // The field's hook and the lookup cache go before anything else of the column.
    FLookup.reset();
    // The grid forgets this column if it is the sorted one, so FSortedColumn does not point at a
    // deleted column.
    if (TBrixDBCustomGrid* grid = BrixGrid()) grid->ColumnGone(this);
}

TColumnTitle* TBrixDBColumn::CreateTitle() {
    // Every title is made here, which is what lets BrixTitle cast it without a check.
    return new TBrixDBColumnTitle(this);
}

TBrixDBColumnTitle* TBrixDBColumn::BrixTitle() const {
    return static_cast<TBrixDBColumnTitle*>(Title());
}

TBrixDBCustomGrid* TBrixDBColumn::BrixGrid() const {
    // Null when the column sits in no grid, or in one that is not a TBrixDBCustomGrid; callers
    // then skip the grid's part.
    return dynamic_cast<TBrixDBCustomGrid*>(Grid());
}

void TBrixDBColumn::Assign(TPersistent* Source) {
    // The base part is copied from any column; the rest only when Source is of this class.
    TColumn::Assign(Source);
    auto* s = dynamic_cast<TBrixDBColumn*>(Source);
    if (!s) return;
    std::optional<TCollectionUpdate> update;
    // The update is held until the method returns, so the setters below run inside one update of
    // the collection. FSortable, LookupKey, LookupText and the lock flags are copied straight into
    // their fields, without a setter.
    if (Collection()) update.emplace(Collection());
    FSortable = s->FSortable;
    SetButtonStyle(s->FButtonStyle);
    SetTranslateValue(s->FTranslateValue);
    SetHidden(s->FHidden);
    SetDataType(s->FDataType);
    SetIsSelector(s->FIsSelector);
    SetCanSelect(s->FCanSelect);
    SetIsFiltered(s->FIsFiltered);
    SetIsAutoComplete(s->FIsAutoComplete);
    SetIsSecondary(s->FIsSecondary);
    SetIsTertiary(s->FIsTertiary);
    SetDynamicWidth(s->FDynamicWidth);
    SetInvisibleWidth(s->FInvisibleWidth);
    SetLookupDisplay(s->FLookupDisplay);
    LookupKey = s->LookupKey;
    LookupText = s->LookupText;
    SetLookupStyle(s->FLookupStyle);
    SetSeparator(s->FSeparator);
    AssignLookup(s);
    FLockable = s->FLockable;
    FLockableCheck = s->FLockableCheck;
    SetTreeColumn(s->FTreeColumn);
    SetTreeIconNode(s->TreeIconNode());
    SetTreeIconLeaf(s->TreeIconLeaf());
}

// Each generated setter ignores a value equal to the current one and otherwise reports the change
// with Changed(false).
#define BRX_COLUMN_SETTER(Name, Type)                                                                        \
    void TBrixDBColumn::Set##Name(Type Value) {                                                              \
        if (F##Name == Value) return;                                                                        \
        F##Name = Value;                                                                                     \
        Changed(false);                                                                                      \
    }
BRX_COLUMN_SETTER(Observatii, const String&)
BRX_COLUMN_SETTER(DisplayFormat, const String&)
BRX_COLUMN_SETTER(TranslateValue, bool)
BRX_COLUMN_SETTER(Hidden, bool)
BRX_COLUMN_SETTER(UseZebraColor, bool)
BRX_COLUMN_SETTER(IsSelector, bool)
BRX_COLUMN_SETTER(IsFiltered, bool)
BRX_COLUMN_SETTER(IsSecondary, bool)
BRX_COLUMN_SETTER(IsTertiary, bool)
BRX_COLUMN_SETTER(DynamicWidth, bool)
BRX_COLUMN_SETTER(InvisibleWidth, int)
BRX_COLUMN_SETTER(DefaultMonthYear, bool)
BRX_COLUMN_SETTER(MonthYearReadOnly, bool)
BRX_COLUMN_SETTER(DataType, int)
BRX_COLUMN_SETTER(TreeColumn, bool)
#undef BRX_COLUMN_SETTER

void TBrixDBColumn::SetTitlu(const String& Value) {
    if (FTitlu == Value) return;
    FTitlu = Value;
    // An empty title shows the caption kept by KeepDesignValues, so clearing a layout title brings
    // back the designed one.
    Title()->SetCaption(Value.isEmpty() ? FOldTitlu : Value);
    Changed(false);
}

void TBrixDBColumn::SetBoldOf(TFont* Font, int Value) {
    // Only 0 and 1 change the font; any other value, such as -1, leaves it as it is.
    TFontStyles style = Font->Style();
    if (Value == 0)
        style.Exclude(fsBold);
    else if (Value == 1)
        style.Include(fsBold);
    else
        return;
    Font->SetStyle(style);
}

void TBrixDBColumn::SetColBold(int Value) {
    if (FColBold == Value) return;
    FColBold = Value;
    // -1 means the layout sets no boldness, so the font goes back to the designed boldness.
    SetBoldOf(Font(), Value == -1 ? FOldColBold : Value);
    Changed(false);
}

void TBrixDBColumn::SetTitluBold(int Value) {
    if (FTitluBold == Value) return;
    FTitluBold = Value;
    SetBoldOf(Title()->Font(), Value == -1 ? FOldTitluBold : Value);
    Changed(false);
}

void TBrixDBColumn::SetIsAutoComplete(bool Value) {
    if (FIsAutoComplete == Value) return;
    FIsAutoComplete = Value;
    // Turning auto-complete on makes the title a client-aligned button that runs AutoComplete;
    // turning it off changes only the flag.
    if (Value) {
        Title()->SetAlignment(taCenter);
        TBrixDBColumnTitleCtrlProps* p = BrixTitle()->ButtonProps();
        p->SetActive(true);
        p->SetAlign(alClient);
        p->Font()->SetStyle(TFontStyles());
        p->SetAlignment(taLeftJustify);
        p->SetCtrlType(ctctButton);
        p->SetLeft(0);
        p->SetTop(0);
        p->SetWidth(20);
        p->SetHeight(10);
        p->SetShowHint(true);
        OnTitleButtonClick = [this](TObject* Sender) { AutoComplete(Sender); };
    }
    Changed(false);
}

void TBrixDBColumn::SetCanSelect(bool Value) {
    if (FCanSelect == Value) return;
    TCustomDBGrid* grid = Grid();
    // The grid's selected column cannot lose CanSelect; the request is dropped without notice.
    if (!Value && grid && grid->SelectedIndex() == Index()) return;
    FCanSelect = Value;
    Changed(false);
}

TBitmap* TBrixDBColumn::TreeIconNode() const {
    // An empty bitmap counts as no icon.
    return FTreeIconNode && !FTreeIconNode->Empty() ? FTreeIconNode.get() : nullptr;
}

TBitmap* TBrixDBColumn::TreeIconLeaf() const {
    return FTreeIconLeaf && !FTreeIconLeaf->Empty() ? FTreeIconLeaf.get() : nullptr;
}

void TBrixDBColumn::SetTreeIconNode(TBitmap* Value) {
    // Null drops the icon, and does nothing when none is held; any other bitmap is copied into the
    // column's own.
    if (!Value) {
        if (!FTreeIconNode) return;
        FTreeIconNode.reset();
    } else {
        if (!FTreeIconNode) FTreeIconNode = std::make_unique<TBitmap>();
        FTreeIconNode->Assign(Value);
    }
    Changed(false);
}

void TBrixDBColumn::SetTreeIconLeaf(TBitmap* Value) {
    if (!Value) {
        if (!FTreeIconLeaf) return;
        FTreeIconLeaf.reset();
    } else {
        if (!FTreeIconLeaf) FTreeIconLeaf = std::make_unique<TBitmap>();
        FTreeIconLeaf->Assign(Value);
    }
    Changed(false);
}

bool TBrixDBColumn::DoLockCheck(int ACol, int ARow) {
    bool lock = FLockable;
    // The handler is asked only for a column that is Lockable with LockableCheck on, so it can
    // unlock such a cell but never lock a column that is not Lockable.
    if (FLockable && FLockableCheck && LockCheck) LockCheck(this, ACol, ARow, lock);
    return lock;
}

// --- sorting ---------------------------------------------------------------------------------------------

namespace {

// The order a dataset is in, to come back to.
struct TOrder {
    String IndexName, IndexFieldNames, SearchField;
};

TOrder OrderOf(TDataSet* DataSet) {
    // Only client datasets and search tables have an order to keep; for any other dataset the
    // order is empty and Reorder does nothing.
    TOrder o;
    if (auto* cds = dynamic_cast<TClientDataSet*>(DataSet)) {
        o.IndexName = cds->IndexName();
        o.IndexFieldNames = cds->IndexFieldNames();
    } else if (auto* search = dynamic_cast<TBrixDBSearchTable*>(DataSet)) {
        o.SearchField = search->IndexFieldName();
    }
    return o;
}

void Reorder(TDataSet* DataSet, const TOrder& Order) {
    if (auto* cds = dynamic_cast<TClientDataSet*>(DataSet)) {
        // Index fields come first; otherwise the index name is set when it is empty (the natural
        // order) or still defined, so an index that no longer exists is not restored.
        if (!Order.IndexFieldNames.isEmpty())
            cds->SetIndexFieldNames(Order.IndexFieldNames);
        else if (Order.IndexName.isEmpty() || cds->IndexDefs()->IndexOf(Order.IndexName) >= 0)
            cds->SetIndexName(Order.IndexName);
    } else if (auto* search = dynamic_cast<TBrixDBSearchTable*>(DataSet)) {
        // The search table switches only when its index field differs from the kept one.
        if (!Order.SearchField.isEmpty() && search->IndexFieldName() != Order.SearchField)
            search->SwitchToFieldIndex(Order.SearchField);
    }
}

} // namespace

TDataSet* TBrixDBColumn::GridDataSet() const {
    TCustomDBGrid* grid = Grid();
    TDataSource* source = grid ? grid->DataSource() : nullptr;
    return source ? source->DataSet() : nullptr;
}

void TBrixDBColumn::SetSortedWay(int Way) {
    // Way 0 is unsorted, 1 ascending and 2 descending. The search column is cleared first and set
    // again only once the dataset is sorted.
    if (FSortedWay == Way) return;
    TBrixDBCustomGrid* grid = BrixGrid();
    if (grid) grid->SetSearchColumn(-1);
    const int was = FSortedWay;
    FSortedWay = Way;
    // Without a grid, or with no open dataset or no field, only the value is stored.
    if (!grid) return;
    TDataSet* ds = GridDataSet();
    if (!ds || !ds->Active() || FieldName().isEmpty()) return;
    if (Way <= 0) {
        // Unsorted is what it shows: the rows go back to the order they had before this column sorted them.
        if (was > 0 && FOrderKept && ds == FOrderOf)
            Reorder(ds, TOrder{FDefaultIndexName, FDefaultIndexFields, FDefaultSearchField});
        FOrderKept = false;
        return;
    }
    // The order is kept once per dataset, so going from ascending to descending does not keep this
    // column's own index. Example: a dataset on index fields "Code" sorted 1, then 2, then 0 ends
    // back on "Code".
    if (!FOrderKept || ds != FOrderOf) {
        const TOrder o = OrderOf(ds);
        FDefaultIndexName = o.IndexName;
        FDefaultIndexFields = o.IndexFieldNames;
        FDefaultSearchField = o.SearchField;
        FOrderOf = ds;
        FOrderKept = true;
    }
    const bool descending = Way == 2;
    _HasIndex(ds, FieldName(), true, descending);
    SwitchToFieldIndex(ds, FieldName(), descending);
    // The search column is one more than the column's index.
    grid->SetSearchColumn(Index() + 1);
}

// --- the layout rows -------------------------------------------------------------------------------------

namespace {

String BoolText(bool Value) {
    return Value ? "True" : "False";
}

String BoldText(int Value) {
    // -1 is written as an empty row, which ApplyLayoutRows then leaves alone.
    return Value == -1 ? String() : IntToStr(Value);
}

bool FontBold(const TFont* Font) {
    return Font->Style().Contains(fsBold);
}

} // namespace

TBrixDBColumnRows TBrixDBColumn::LayoutRows() const {
    TBrixDBColumnRows r;
    r.Index = IntToStr(Index());
    // A hidden or zero-width column stores InvisibleWidth. Example: hidden, Width 80,
    // InvisibleWidth 60 stores "60".
    r.Width = IntToStr(Visible() && Width() > 0 ? Width() : FInvisibleWidth);
    r.SortedWay = IntToStr(FSortedWay);
    r.Visible = BoolText(Visible());
    // Without column sets the visibility outside them is the one shown.
    const TBrixDBCustomGrid* grid = BrixGrid();
    r.OldVisible = BoolText(grid && grid->SeparatorMode() == 0 ? Visible() : FOldVisible);
    r.IsSecondary = BoolText(FIsSecondary);
    r.IsTertiary = BoolText(FIsTertiary);
    r.Observatii = FObservatii;
    r.TitluBold = BoldText(FTitluBold);
    r.ColBold = BoldText(FColBold);
    r.Titlu = FTitlu;
    r.DisplayFormat = FDisplayFormat;
    return r;
}

void TBrixDBColumn::WriteChildObj(const String& Key, IBrixWriter* Writer) const {
    WriteColumnRows(*Writer, Key, LayoutRows());
}

void TBrixDBColumn::KeepDesignValues() {
    // These are the values that a -1 boldness or an empty title falls back to.
    FOldColBold = FontBold(Font()) ? 1 : 0;
    FOldTitluBold = FontBold(Title()->Font()) ? 1 : 0;
    FOldTitlu = Title()->Caption();
    FOldObservatii = FObservatii;
}

void TBrixDBColumn::ReadChildObj(const String& Key, IBrixReader* Reader) {
    TBrixDBCustomGrid* grid = BrixGrid();
    // The set rows are read only when the grid has column sets.
    const bool sets = grid && grid->SeparatorMode() != 0;
    ApplyLayoutRows(ReadColumnRows(*Reader, Key, sets));
}

void TBrixDBColumn::ApplyLayoutRows(const TBrixDBColumnRows& Rows) {
    KeepDesignValues();
    int n = 0;
    // n is shared by both bold rows and later by the index; each is parsed again before use.
    if (!Rows.TitluBold.isEmpty() && TryStrToInt(Rows.TitluBold, n)) SetTitluBold(n);
    if (!Rows.ColBold.isEmpty() && TryStrToInt(Rows.ColBold, n)) SetColBold(n);
    // A stored empty text never clears a design value.
    if (FObservatii.isEmpty() || !Rows.Observatii.isEmpty()) SetObservatii(Rows.Observatii);
    if (FTitlu.isEmpty() || !Rows.Titlu.isEmpty()) SetTitlu(Rows.Titlu);
    if (FDisplayFormat.isEmpty() || !Rows.DisplayFormat.isEmpty()) SetDisplayFormat(Rows.DisplayFormat);
    bool b = false;
    // OldVisible is remembered whenever it parses, whatever the grid.
    const bool hasOldVisible = TryTextToBool(Rows.OldVisible, b);
    if (hasOldVisible) FOldVisible = b;
    TBrixDBCustomGrid* grid = BrixGrid();
    if (grid) {
        // Without column sets, OldVisible decides the visibility, and when absent the current
        // visibility is recorded. With sets, visibility is left alone and only the set flags are
        // read. With no grid, the Visible row applies.
        if (grid->SeparatorMode() == 0) {
            if (hasOldVisible)
                SetVisible(FOldVisible);
            else
                FOldVisible = Visible();
        } else {
            if (TryTextToBool(Rows.IsSecondary, b)) SetIsSecondary(b);
            if (TryTextToBool(Rows.IsTertiary, b)) SetIsTertiary(b);
        }
    } else if (TryTextToBool(Rows.Visible, b)) {
        SetVisible(b);
    }
    int w = 0;
    // A valid width always becomes InvisibleWidth and becomes the width only of a visible column.
    if (StoredWidth(Rows.Width, w)) {
        SetInvisibleWidth(w);
        if (Visible()) SetWidth(w);
    }
    if (Visible() && Width() < BrixMinColumnWidth) SetWidth(BrixMinColumnWidth);
    // The stored index only marks the column; the grid's ReadChildObj does the moving.
    if (TryStrToInt(Rows.Index, n)) InternalIndex = n;
    const int way = StoredSortedWay(Rows.SortedWay);
    // Sorting goes through the grid so that any other sorted column is unsorted first.
    if (way > 0 && grid) grid->SortOn(this, way);
}

// --- auto-complete ---------------------------------------------------------------------------------------

void TBrixDBColumn::AutoComplete(TObject*) {
    TBrixDBCustomGrid* grid = BrixGrid();
    TField* field = Field();
    if (!grid || !field) return;
    // With a state data source, auto-complete runs only while its dataset is editing, inserting or
    // setting a key.
    if (TDataSource* state = grid->StateDataSource()) {
        TDataSet* s = state->DataSet();
        if (!s || !(s->State() == dsEdit || s->State() == dsInsert || s->State() == dsSetKey)) return;
    }
    TDataSet* ds = field->DataSet();
    // A pending edit is posted first, so the copied value is the saved one.
    if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
    const Variant value = field->Value();

    // The rows are named first: writing the value may move a row in the dataset's order (an index on this
    // very field), and a walk by Next would then skip rows or meet some twice.
    std::vector<TBookmark> rows;
    {
        ds->DisableControls();
        // The guards run in reverse order at the end of the block: first back to the starting row,
        // then controls enabled again.
        const auto enable = TScopeExit([ds] { ds->EnableControls(); });
        const TBookmark here = ds->GetBookmark();
        const auto back = TScopeExit([ds, &here] {
            if (ds->BookmarkValid(here)) ds->GotoBookmark(here);
        });
        // All rows when there is no multi-select field or nothing is selected; otherwise each
        // selected key is located in that field, and keys not found are skipped.
        if (grid->MultiSelectField() < 0 || grid->MultiSelectCount() == 0) {
            for (ds->First(); !ds->Eof(); ds->Next())
                rows.push_back(ds->GetBookmark());
        } else {
            TField* key = ds->Fields()->Fields(grid->MultiSelectField());
            for (const std::int64_t k : grid->SelectedKeys())
                if (ds->Locate(key->FieldName(), Variant(k), {})) rows.push_back(ds->GetBookmark());
        }
    }

    int changed = 0;
    try {
        ds->DisableControls();
        const auto enable = TScopeExit([ds] { ds->EnableControls(); });
        for (const TBookmark& b : rows) {
            // Rows gone since they were named are skipped; the handler may refuse any row, and
            // refused rows are not counted.
            if (!ds->BookmarkValid(b)) continue;
            ds->GotoBookmark(b);
            bool allowed = true;
            if (grid->OnCheckAutoCompleteCol) grid->OnCheckAutoCompleteCol(grid, this, allowed);
            if (!allowed) continue;
            ds->Edit();
            try {
                field->SetValue(value);
                ds->Post();
            } catch (...) {
                ds->Cancel();
                throw;
            }
            ++changed;
        }
    } catch (Exception& e) {
        throw Exception(QStringLiteral("Auto-complete stopped after %1 of %2 rows were changed: %3")
                            .arg(changed)
                            .arg(rows.size())
                            .arg(e.Message()));
    }
}

// --- the collection --------------------------------------------------------------------------------------

TMyDBGridColumns::TMyDBGridColumns(TCustomDBGrid* Grid)
    : TDBGridColumns(Grid, ItemClassOf<TBrixDBColumn>("TBrixDBColumn")) {}

void TMyDBGridColumns::Update(TCollectionItem* Item) {
    TCustomDBGrid* grid = Grid();
    // Updates are ignored while the grid loads; an update of the whole collection (null Item) also
    // makes the grid recompute its width.
    if (grid && grid->ComponentState().Contains(csLoading)) return;
    TDBGridColumns::Update(Item);
    if (!Item)
        if (auto* g = dynamic_cast<TBrixDBCustomGrid*>(grid)) g->UpdateGridWidth();
}

void RegisterBrixDBColumnClass() {
    SetDefaultColumnClass(ItemClassOf<TBrixDBColumn>("TBrixDBColumn"));
    RegisterColumnClass(ItemClassOf<TBrixDBColumn>("TBrixDBColumn"));
}

namespace {

// Runs once during static initialisation: the stream names of the enums, the streamed properties
// of the column, then the column class itself.
const bool registered = [] {
    using B = TBrixDBColumnButtonStyle;
    RegisterEnum<TBrixDBColumnButtonStyle>({{"cbsNone", B::cbsNone},
                                            {"cbsComboOnly", B::cbsComboOnly},
                                            {"cbsComboEdit", B::cbsComboEdit},
                                            {"cbsLookupOnly", B::cbsLookupOnly},
                                            {"cbsLookupEdit", B::cbsLookupEdit}});
    RegisterEnum<TBrixDBLookupColumnStyle>({{"lcsView", lcsView}, {"lcsDialog", lcsDialog}});
    using C = TBrixDBColumn;
    RegisterClassInfo<C, TColumn>("TBrixDBColumn")
        .Prop("ButtonStyle", &C::ButtonStyle, &C::SetButtonStyle)
        .Prop("Observatii", &C::Observatii, &C::SetObservatii)
        .Prop("Titlu", &C::Titlu, &C::SetTitlu)
        .Prop("ColBold", &C::ColBold, &C::SetColBold)
        .Prop("TitluBold", &C::TitluBold, &C::SetTitluBold)
        .Prop("DisplayFormat", &C::DisplayFormat, &C::SetDisplayFormat)
        .Prop("TranslateValue", &C::GetTranslateValue, &C::SetTranslateValue)
        .Prop("Hidden", &C::Hidden, &C::SetHidden)
        .Prop("UseZebraColor", &C::UseZebraColor, &C::SetUseZebraColor)
        .Prop("IsSelector", &C::IsSelector, &C::SetIsSelector)
        .Prop("IsFiltered", &C::IsFiltered, &C::SetIsFiltered)
        .Prop("IsAutoComplete", &C::IsAutoComplete, &C::SetIsAutoComplete)
        .Prop("IsSecondary", &C::IsSecondary, &C::SetIsSecondary)
        .Prop("IsTertiary", &C::IsTertiary, &C::SetIsTertiary)
        .Prop("DynamicWidth", &C::DynamicWidth, &C::SetDynamicWidth)
        .Prop("InvisibleWidth", &C::InvisibleWidth, &C::SetInvisibleWidth)
        .Prop("LookupField", &C::LookupField, &C::SetLookupField)
        .Prop("LookupDisplay", &C::LookupDisplay, &C::SetLookupDisplay)
        .RefProp("LookupSource", &C::LookupSource, &C::SetLookupSource)
        .Prop("LookupStyle", &C::LookupStyle, &C::SetLookupStyle)
        .Prop("DefaultMonthYear", &C::DefaultMonthYear, &C::SetDefaultMonthYear)
        .Prop("MonthYearReadOnly", &C::MonthYearReadOnly, &C::SetMonthYearReadOnly)
        .Prop("Separator", &C::Separator, &C::SetSeparator)
        .Prop("DataType", &C::DataType, &C::SetDataType)
        .Prop("Lockable", &C::Lockable, &C::SetLockable)
        .Prop("LockableCheck", &C::LockableCheck, &C::SetLockableCheck)
        .EventProp("LockCheck", &C::LockCheck)
        .Prop("TreeColumn", &C::TreeColumn, &C::SetTreeColumn)
        .Prop("OldVisible", &C::OldVisible, &C::SetOldVisible)
        .Prop("CanSelect", &C::CanSelect, &C::SetCanSelect)
        .Prop("Sortable", &C::Sortable, &C::SetSortable)
        .EventProp("OnTitleButtonClick", &C::OnTitleButtonClick);
    RegisterBrixDBColumnClass();
    return true;
}();

} // namespace

// --- the grid's column side ------------------------------------------------------------------------------

TBrixDBColumn* TBrixDBCustomGrid::BrixColumn(int Index) const {
    // Null for an item of another column class; every caller below skips those.
    return dynamic_cast<TBrixDBColumn*>(Columns()->Items(Index));
}

void TBrixDBCustomGrid::ColumnGone(TBrixDBColumn* Column) {
    if (FSortedColumn == Column) FSortedColumn = nullptr;
}

std::vector<String> TBrixDBCustomGrid::LayoutKeys(const String& Root) const {
    std::vector<String> fields;
    fields.reserve(Columns()->Count());
    for (int i = 0; i < Columns()->Count(); ++i)
        fields.push_back(static_cast<TColumn*>(Columns()->Items(i))->FieldName());
    // Key i belongs to the column at index i now, so keys are made before any column moves.
    // Columns of other classes still take part, which keeps the others' keys unchanged.
    return ColumnLayoutKeys(Root + "@" + Name(), fields);
}

void TBrixDBCustomGrid::WriteChildObj(const String& Root, IBrixWriter* Writer) {
    const std::vector<String> keys = LayoutKeys(Root);
    for (int i = 0; i < Columns()->Count(); ++i) {
        TBrixDBColumn* c = BrixColumn(i);
        // Columns of other classes write nothing.
        if (!c) continue;
        c->WriteChildObj(keys[i], Writer);
        MsgHolderTrace("-" + c->FieldName() + ":", IntToStr(c->InternalIndex));
    }
}

void TBrixDBCustomGrid::ReadChildObj(const String& Root, IBrixReader* Reader) {
    const int count = Columns()->Count();
    const std::vector<String> keys = LayoutKeys(Root);
    // Every row is read and checked before anything changes: a layout that cannot be applied whole is
    // not applied at all.
    std::vector<TBrixDBColumnRows> rows(count);
    std::vector<int> positions(count, -1);
    const bool sets = FSeparatorMode != 0;
    for (int i = 0; i < count; ++i) {
        rows[i] = ReadColumnRows(*Reader, keys[i], sets);
        int p = -1;
        // Only a non-negative stored index is a position; any other index row leaves -1.
        if (TryStrToInt(rows[i].Index, p) && p >= 0) positions[i] = p;
    }
    // The layout is refused here, before any column has changed.
    if (!StoredPositionsValid(positions))
        throw EBrixPersistenceError("The grid's layout gives one position to two columns");

    TCollectionUpdate update(Columns());
    std::vector<TBrixDBColumn*> columns(count);
    for (int i = 0; i < count; ++i) {
        columns[i] = BrixColumn(i);
        if (!columns[i]) continue;
        // A layout read under the root "View" makes every column sortable.
        if (Root == "View") columns[i]->SetSortable(true);
        // Columns whose rows hold no index keep -1.
        columns[i]->InternalIndex = -1;
        columns[i]->ApplyLayoutRows(rows[i]);
    }
    // The sort stays with the column it was saved for, whatever moves.
    TBrixDBColumn* sorted = FSortedColumn;
    // The sorted column may be the one ApplyLayoutRows just chose through SortOn. Its sort is
    // dropped during the moves and set again afterwards.
    const int way = sorted ? sorted->SortedWay() : 0;
    if (sorted) sorted->SetSortedWay(0);
    const std::vector<int> order = StoredOrder(positions);
    // Columns take their slots from the first position on. Example: order [2,1,0] moves column 2
    // to slot 0, then column 1 to 1, then column 0 to 2.
    for (int p = 0; p < count; ++p)
        if (columns[order[p]]) columns[order[p]]->SetIndex(p);
    for (TBrixDBColumn* c : columns)
        if (c) c->SetDynamicWidth(true);
    if (sorted) {
        FSortedColumn = sorted;
        sorted->SetSortedWay(way);
    }
    ResetVisibleColls();
}

void TBrixDBCustomGrid::SortOn(TBrixDBColumn* Column, int Way) {
    // At most one column is sorted: the previous one is unsorted and both titles repaint.
    if (FSortedColumn && FSortedColumn != Column) {
        FSortedColumn->SetSortedWay(0);
        InvalidateTitle(FSortedColumn);
    }
    FSortedColumn = Column;
    if (Column) {
        Column->SetSortedWay(Way);
        InvalidateTitle(Column);
    }
}

void TBrixDBCustomGrid::InvalidateTitle(TBrixDBColumn* Column) {
    if (!Column || Column->Index() < 0) return;
    // Row 0 is the title row; a column outside the grid's columns is not repainted.
    const int raw = DataToRawColumn(Column->Index());
    if (raw < ColCount()) InvalidateCell(raw, 0);
}

void TBrixDBCustomGrid::SetSortedColumn(TBrixDBColumn* Column) {
    if (!Column || !Column->Sortable()) return;
    // A new column starts ascending, and each further click on it goes 1, 2, 0, 1, ... by (way +
    // 1) % 3.
    if (Column != FSortedColumn)
        SortOn(Column, 1);
    else
        SortOn(Column, (Column->SortedWay() + 1) % 3);
    if (FOnSortedOrderChanged) FOnSortedOrderChanged(this);
}

void TBrixDBCustomGrid::TitleClick(TColumn* Column) {
    auto* column = dynamic_cast<TBrixDBColumn*>(Column);
    // Only a release over the title that was pressed counts. With FNoteMarkClick and a note
    // present, the note is shown instead of sorting.
    if (column && column == FTitleDownColumn) {
        HideTextExtension(-1, -1);
        if (FNoteMarkClick && !column->Observatii().isEmpty())
            ShowFullText(true, FMouseUpX, 0, DataToRawColumn(column->Index()));
        else if (column->Sortable())
            SetSortedColumn(column);
    }
    TCustomDBGrid::TitleClick(Column);
    // With gwmFocusOnTitleClick the clicked column also becomes the selected one.
    if (column && FGridWorkingMods.Contains(gwmFocusOnTitleClick)) SetSelectedIndex(column->Index());
}

namespace {

// The columns that share free width under column-set state Mode.
bool InShownSet(const TBrixDBColumn* C, int Mode) {
    // Mode 1 takes the principal columns, which are neither secondary nor tertiary; 0 takes every
    // column.
    switch (Mode) {
    case 1:
        return !C->IsSecondary() && !C->IsTertiary();
    case 2:
        return C->IsSecondary();
    case 3:
        return C->IsTertiary();
    default:
        return true;
    }
}

} // namespace

void TBrixDBCustomGrid::ShareFreeWidthAmong(const std::vector<TBrixDBColumn*>& Columns, int Free) {
    if (Columns.empty()) return;
    std::vector<int> widths;
    widths.reserve(Columns.size());
    for (const TBrixDBColumn* c : Columns)
        widths.push_back(c->Width());
    // Whatever ShareFreeWidth could not place is dropped; only changed widths are set, inside one
    // update.
    ShareFreeWidth(widths, Free);
    TCollectionUpdate update(this->Columns());
    for (size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i]->Width() != widths[i]) Columns[i]->SetWidth(widths[i]);
}

void TBrixDBCustomGrid::ExpandToGridWidth() {
    if (FGridWorkingMods.Contains(gwmAutoResizeOnColChange)) return;
    // Example: grid 500, margin 20, visible columns 100 and 150 with 1-pixel lines leave
    // 500-20-101-151 = 228, or 114 more each when both may grow.
    int free = Width() - ReservedMargin();
    std::vector<TBrixDBColumn*> eligible;
    for (int i = 0; i < Columns()->Count(); ++i) {
        TBrixDBColumn* c = BrixColumn(i);
        if (!c || !c->Visible()) continue;
        free -= c->Width() + GridLineWidth();
        if (c->DynamicWidth() && InShownSet(c, FSeparatorMode)) eligible.push_back(c);
    }
    ShareFreeWidthAmong(eligible, free);
}

void TBrixDBCustomGrid::SetSeparatorColumn(int Index) {
    if (Index == FSeparatorColumn) return;
    FSeparatorColumn = Index;
    if (Index >= 0 && Index < Columns()->Count()) {
        if (TBrixDBColumn* c = BrixColumn(Index)) {
            // The separator never resizes; InitSelector does nothing unless the grid has column
            // sets.
            c->SetDynamicWidth(false);
            InitSelector();
        }
    }
}

void TBrixDBCustomGrid::InitSelector() {
    // The separator becomes a 14-pixel, read-only, centred column that stays visible, with a
    // right-aligned title button that switches the column sets.
    if (FSeparatorMode == 0 || FSeparatorColumn < 0 || FSeparatorColumn >= Columns()->Count()) return;
    TBrixDBColumn* c = BrixColumn(FSeparatorColumn);
    if (!c) return;
    c->SetCanSelect(true);
    c->SetVisible(true);
    c->SetOldVisible(true);
    c->SetAlignment(taCenter);
    c->SetButtonStyle(TBrixDBColumnButtonStyle::cbsNone);
    c->SetDynamicWidth(false);
    c->SetExpanded(false);
    c->SetReadOnly(true);
    c->Title()->SetAlignment(taCenter);
    TBrixDBColumnTitleCtrlProps* p = c->BrixTitle()->ButtonProps();
    p->SetActive(true);
    p->SetAlign(alRight);
    p->Font()->SetStyle(TFontStyles{fsBold});
    p->SetAlignment(taRightJustify);
    p->SetCtrlType(ctctButton);
    p->SetCaption("");
    c->Title()->SetCaption("");
    p->SetLeft(0);
    p->SetTop(0);
    p->SetWidth(14);
    p->SetHeight(10);
    p->SetShowHint(true);
    c->SetInvisibleWidth(14);
    c->SetWidth(14);
    c->OnTitleButtonClick = [this](TObject*) { ShowHideSecundaryColls(); };
    InitSeparatorHint();
}

void TBrixDBCustomGrid::LoadedColumns() {
    FSeparatorColumn = 0;
    // The counts and the separator are rebuilt from the columns. At run time only, a column's
    // width is kept as InvisibleWidth and secondary and tertiary columns start hidden; a column
    // flagged as both counts as secondary.
    FSecondaryCount = FTertiaryCount = FPrincipalCount = 0;
    FSeparatorMode = 0;
    const bool running = !ComponentState().Contains(csDesigning);
    for (int i = 0; i < Columns()->Count(); ++i) {
        TBrixDBColumn* c = BrixColumn(i);
        if (!c) continue;
        PPI_FontSize(c->Font());
        PPI_FontSize(c->Title()->Font());
        PPI_FontSize(c->BrixTitle()->ButtonProps()->Font());
        c->SetLoadedFieldName(c->FieldName());
        if (running) {
            if (c->Width() > 0) c->SetInvisibleWidth(c->Width());
            if (c->IsSecondary()) {
                ++FSecondaryCount;
                c->SetVisible(false);
            } else if (c->IsTertiary()) {
                ++FTertiaryCount;
                c->SetVisible(false);
            } else {
                ++FPrincipalCount;
            }
        }
        if (c->IsAutoComplete()) {
            // Off then on, because the setter skips an equal value; this reruns the title button
            // setup for columns loaded with the flag already on.
            c->SetIsAutoComplete(false);
            c->SetIsAutoComplete(true);
        }
        if (c->IsSelector()) {
            FSeparatorMode = 1;
            // Set to -1 first so SetSeparatorColumn does not skip index 0, which was set just
            // above.
            FSeparatorColumn = -1;
            SetSeparatorColumn(i);
        }
    }
}

void TBrixDBCustomGrid::SetMultiselectField(int Index) {
    // Any negative index becomes -1 and clears the selection.
    FMultiSelectField = Index < 0 ? -1 : Index;
    if (FMultiSelectField < 0) ClearSelection();
}

int TBrixDBCustomGrid::GetMultiselectField() {
    // When no field is set, the open dataset is probed once: a first field of type ftFMTBcd
    // becomes the multi-select key.
    if (FMultiSelectField < 0 && !FMultiSelectProbed && DataLink()->Active()) {
        FMultiSelectProbed = true;
        TDataSet* ds = DataLink()->DataSet();
        if (ds && ds->FieldCount() > 0 && ds->Fields()->Fields(0)->DataType() == ftFMTBcd)
            FMultiSelectField = 0;
    }
    return FMultiSelectField;
}
