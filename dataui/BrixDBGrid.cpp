// The framework grid's core: creation, properties, the multi-selection, mouse and drag-scrolling, the
// text extension, row heights and fixed data columns, the data link, deleting selected rows.
#include "dataui/BrixDBGrid.h"

#include "data/BrixDBCtrl32Tools.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixFindText.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DB.h"
#include "platform/db/DBFields.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>

// --- data link ---------------------------------------------------------------------------------------------

TBrixDBGridDataLink::TBrixDBGridDataLink(TCustomDBGrid* AGrid) : TGridDataLink(AGrid) {}

// Nil while the grid is being taken down (only the layer's part of it is left then).
TBrixDBCustomGrid* TBrixDBGridDataLink::BrixGrid() const {
    // dynamic_cast yields nullptr whenever the grid is not a framework grid. Every handler below
    // checks for that and then keeps to the library's behaviour alone.
    return dynamic_cast<TBrixDBCustomGrid*>(Grid());
}

// The library's handling comes first. The read-only-on-empty rule is then checked again, so
// opening or closing the dataset switches the grid's read-only state.
void TBrixDBGridDataLink::ActiveChanged() {
    TGridDataLink::ActiveChanged();
    if (auto* g = BrixGrid()) g->ApplyROOnEmptyDS();
}

// The base call refreshes the record buffers first, so the emptiness check and the width sum below
// see the new data.
void TBrixDBGridDataLink::DataSetChanged() {
    TGridDataLink::DataSetChanged();
    if (auto* g = BrixGrid()) {
        g->ApplyROOnEmptyDS();
        g->UpdateGridWidth();
        // A jump comes as a change, not a scroll: the rows now in view get their height as a scroll's do.
        g->SetRowHeights();
    }
}

void TBrixDBGridDataLink::EditingChanged() {
    TGridDataLink::EditingChanged();
    if (auto* g = BrixGrid()) g->EditingChanged();
}

void TBrixDBGridDataLink::UpdateData() {
    // FInUpdateData stops re-entry: a nested call from a before/after handler returns at once. A
    // link with nothing modified has nothing to post.
    if (FInUpdateData || !IsModified()) return;
    TBrixDBCustomGrid* g = BrixGrid();
    if (!g) {
        TGridDataLink::UpdateData();
        return;
    }
    // TScopedValue sets the flag for this block only and puts it back even when an exception
    // leaves.
    TScopedValue<bool> busy(FInUpdateData, true);
    // EAbort is passed on untouched, so a silent abort still cancels, and the after-handler is
    // skipped. Any other Exception is handed to the error handler and goes no further, so
    // DoAfterUpdateData still runs after it.
    try {
        g->DoBeforeUpdateData();
        TGridDataLink::UpdateData();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& E) {
        g->DoErrorUpdateData(E.Message());
    }
    g->DoAfterUpdateData();
}

// --- creation ----------------------------------------------------------------------------------------------

TBrixDBCustomGrid::TBrixDBCustomGrid(TComponent* AOwner) : TCustomDBGrid(AOwner), FZebraColor(clBtnFace) {
    // By default the grid allows insert and delete, but not search.
    FAllowedOps = TBrixDBAllowedOps{aoInsert, aoDelete};
    RecreateColumns();
    RecreateDataLink();
    SetDefaultDrawing(true);
    FStateDataLink = std::make_unique<TBrixDBGridStateDataLink>(this);
    // FScratch holds the bitmap taken from UsesBitmap. The destructor gives it back only when one
    // was taken.
    FScratch = UsesBitmap();
    // At design time no indicator list is made. FIndicators then stays nullptr, and the
    // destructor's delete of it does nothing.
    if (!ComponentState().Contains(csDesigning)) CreateIndicators();
    CreateTextExtension();
}

// The scroll timer is stopped first because KillTimer needs the grid's window handle while it
// still exists.
TBrixDBCustomGrid::~TBrixDBCustomGrid() {
    StopScrollTimer();
    // The filter row's handlers and the record-filter hook point at this grid.
    SetFilterGrid(nullptr);
    FFilterHook.Remove();
    // With no multi-select field and an empty set, CurrentRowKey reports no key for any call made
    // during teardown.
    FMultiSelectField = -1;
    FSelectedRows.clear();
    FStateDataLink.reset();
    if (ColumnEditorCallBack) ColumnEditorCallBack(this, true);
    delete FIndicators;
    FIndicators = nullptr;
    delete FTmpTreeIcon;
    FTmpTreeIcon = nullptr;
    // The panel has no owner: it goes with the grid.
    delete FTextExtension;
    FTextExtension = nullptr;
    if (FScratch) ReleaseBitmap();
    FScratch = nullptr;
}

// Builds one masked image list, with white as the transparent colour. The first picture decides
// the width and height of every entry. An empty name list leaves the size unset.
void TBrixDBCustomGrid::CreateIndicators() {
    FIndicators = new TCustomImageList(nullptr);
    FIndicators->SetMasked(true);
    bool sized = false;
    for (const char* name : GridIndicatorNames) {
        TBitmap b;
        b.LoadFromResourceName(name);
        if (!sized) {
            // The list takes the first picture's size.
            FIndicators->SetWidth(b.Width());
            FIndicators->SetHeight(b.Height());
            sized = true;
        }
        FIndicators->AddMasked(&b, clWhite);
    }
}

// Makes an ownerless, hidden panel with an auto-sized bold label. The label is created with the
// panel as its owner. A click on either the panel or the label hides the extension.
void TBrixDBCustomGrid::CreateTextExtension() {
    FTextExtension = new TPanel(nullptr);
    FTextExtension->SetVisible(false);
    FTextExtension->SetColor(TColor(0x80FF80));
    FTextExtension->SetBevelInner(bvNone);
    FTextExtension->SetBevelOuter(bvNone);
    FTextExtension->SetBorderWidth(10);
    FTextExtension->SetBorderStyle(bsSingle);
    FTextLabel = new TLabel(FTextExtension);
    FTextLabel->SetName("Message");
    FTextLabel->SetParent(FTextExtension);
    FTextLabel->SetLeft(12);
    FTextLabel->SetTop(12);
    FTextLabel->Font()->SetStyle(FTextLabel->Font()->Style() + TFontStyles{fsBold});
    FTextLabel->SetAutoSize(true);
    auto hide = [this](TObject*) { HideTextExtension(); };
    FTextExtension->OnClick = hide;
    FTextLabel->OnClick = hide;
}

// Any index outside [0, Count), negative ones included, gives nullptr. Callers can pass a
// converted raw column without checking it first.
TBrixDBColumn* TBrixDBCustomGrid::ColumnAt(int Index) const {
    return Index >= 0 && Index < Columns()->Count() ? BrixColumn(Index) : nullptr;
}

TBrixDBGridDataLink* TBrixDBCustomGrid::BrixDataLink() const {
    return static_cast<TBrixDBGridDataLink*>(DataLink());
}

TGridDataLink* TBrixDBCustomGrid::CreateDataLink() {
    return new TBrixDBGridDataLink(this);
}

TDBGridColumns* TBrixDBCustomGrid::CreateColumns() {
    return new TMyDBGridColumns(this);
}

// The library finishes loading first; only then does LoadedColumns run on the finished column
// list.
void TBrixDBCustomGrid::Loaded() {
    TCustomDBGrid::Loaded();
    LoadedColumns();
}

void TBrixDBCustomGrid::SetParent(TWinControl* AParent) {
    TCustomDBGrid::SetParent(AParent);
}

// --- properties --------------------------------------------------------------------------------------------

void TBrixDBCustomGrid::SetZebraColor(TColor Value) {
    // Only a real change repaints the grid.
    if (Value == FZebraColor) return;
    FZebraColor = Value;
    InvalidateGrid();
}

void TBrixDBCustomGrid::SetHeightFactor(int Value) {
    // There is no equality check here, so row heights are always recomputed. A factor of 0 leaves
    // the heights as they are, because SetRowHeights returns early.
    FHeightFactor = Value;
    SetRowHeights();
    InvalidateGrid();
}

void TBrixDBCustomGrid::SetHasRefreshButton(bool Value) {
    if (Value == FHasRefreshButton) return;
    FHasRefreshButton = Value;
    // Only cell (0,0), where the refresh button is drawn, is repainted.
    InvalidateCell(0, 0);
}

TDataSource* TBrixDBCustomGrid::StateDataSource() const {
    // Returns nullptr after the destructor has reset the state link.
    return FStateDataLink ? FStateDataLink->DataSource() : nullptr;
}

void TBrixDBCustomGrid::SetStateDataSource(TDataSource* Value) {
    if (FStateDataLink) FStateDataLink->SetDataSource(Value);
}

void TBrixDBCustomGrid::SetGridWorkingMods(TBrixDBGridWorkingModifiers Value) {
    FGridWorkingMods = Value;
    // The new modifiers take effect at once: with gwmROOnEmptyDS on an empty open dataset, the
    // grid turns read-only right away.
    ApplyROOnEmptyDS();
}

void TBrixDBCustomGrid::SetOnPaintInplaceEdit(TBrixDBPaintInplaceEditEvent Value) {
    FOnPaintInplaceEdit = std::move(Value);
    // An in-place editor that already exists receives the new handler too, when it is a framework
    // editor.
    if (auto* e = dynamic_cast<TBrixDBInplaceEdit*>(InplaceEditor()))
        e->OnPaintInplaceEdit = FOnPaintInplaceEdit;
}

void TBrixDBCustomGrid::SetFindedColumn(int Value) {
    FFindedColumn = Value;
}

// --- filter row and find: hooks ---------------------------------------------------------------------------

void TBrixDBCustomGrid::FindText() {
    // An OnFindText handler replaces the built-in find dialog completely. FindNext below follows
    // the same rule.
    if (OnFindText)
        OnFindText(this);
    else
        TFrmFindText::Execute(this, this, String());
}

void TBrixDBCustomGrid::FindNext() {
    if (OnFindNext)
        OnFindNext(this);
    else
        TFrmFindText::FindNext(this, this);
}

// --- multi-selection ---------------------------------------------------------------------------------------

namespace {
// The record's key: the integer value of the field, widened to 64 bits (decimals cut).
bool FieldKey(const TField* F, std::int64_t& Key) {
    // A null field or a null value gives no key.
    if (!F || F->IsNull()) return false;
    if (auto* l = dynamic_cast<const TLargeintField*>(F)) {
        Key = l->AsLargeInt();
        return true;
    }
    switch (F->DataType()) {
    case ftInteger:
    case ftSmallint:
    case ftWord:
    case ftAutoInc:
        Key = F->AsInteger();
        return true;
    default:
        break;
    }
    // Other field types are parsed from their trimmed text: an optional sign, then leading digits
    // only. For example "12.7" gives 12 and "-5abc" gives -5. "abc" or a lone "+" leave nothing to
    // parse, so toLongLong fails and the row has no key.
    const String s = F->AsString().trimmed();
    qsizetype end = 0;
    if (end < s.size() && (s[end] == '-' || s[end] == '+')) ++end;
    while (end < s.size() && s[end].isDigit())
        ++end;
    bool ok = false;
    Key = s.left(end).toLongLong(&ok);
    return ok;
}
} // namespace

bool TBrixDBCustomGrid::CurrentRowKey(std::int64_t& Key) const {
    // No key when multi-selection is off (field -1) or the link is inactive.
    if (FMultiSelectField < 0 || !DataLink() || !DataLink()->Active()) return false;
    TDataSet* ds = DataLink()->DataSet();
    // A field index past the dataset's fields gives no key; for example field 5 of a 3-field
    // dataset.
    if (FMultiSelectField >= ds->FieldCount()) return false;
    return FieldKey(ds->Fields()->Fields(FMultiSelectField), Key);
}

bool TBrixDBCustomGrid::RowIsMultiSelected() const {
    // An empty selection answers at once, without reading the current record.
    if (FSelectedRows.empty()) return false;
    std::int64_t key = 0;
    return CurrentRowKey(key) && FSelectedRows.contains(key);
}

void TBrixDBCustomGrid::ClearSelection() {
    FSelectedRows.clear();
}

void TBrixDBCustomGrid::AddRowSelected() {
    std::int64_t key = 0;
    if (CurrentRowKey(key)) FSelectedRows.insert(key);
}

void TBrixDBCustomGrid::DelRowSelected() {
    std::int64_t key = 0;
    if (CurrentRowKey(key)) FSelectedRows.erase(key);
}

bool TBrixDBCustomGrid::FindRowSelected() {
    std::int64_t key = 0;
    return CurrentRowKey(key) && FSelectedRows.contains(key);
}

void TBrixDBCustomGrid::InvertRowSelected() {
    std::int64_t key = 0;
    if (!CurrentRowKey(key)) return;
    // erase returns how many keys it removed. 0 means the key was absent, so it is inserted. The
    // row's selection is toggled either way.
    if (!FSelectedRows.erase(key)) FSelectedRows.insert(key);
}

// OldRow is the row that was current before the click. The current record is now the clicked row.
void TBrixDBCustomGrid::SelectRange(const TBookmark& OldRow) {
    TDataSet* ds = DataLink()->DataSet();
    const TBookmark clicked = ds->GetBookmark();
    const int way = ds->CompareBookmarks(clicked, OldRow);
    // The same row, or an old row that no longer exists, selects nothing.
    if (way == 0 || !ds->BookmarkValid(OldRow)) return;
    // From the clicked row towards the row that was current, inverting each until that row is reached;
    // the clicked row is current again afterwards.
    ds->DisableControls();
    // The scope guard returns to the clicked row and re-enables controls even if a move throws.
    // Controls stay disabled so the grid does not repaint at each step.
    auto back = TScopeExit([ds, &clicked] {
        ds->GotoBookmark(clicked);
        ds->EnableControls();
    });
    // For example, with the clicked row 3 and the old row 7, way is negative: rows 3, 4, 5 and 6
    // are inverted and row 7 keeps its state. If the end or the start of the dataset is reached
    // first, the walk stops there.
    while (ds->CompareBookmarks(ds->GetBookmark(), OldRow) != 0) {
        InvertRowSelected();
        if (way < 0)
            ds->Next();
        else
            ds->Prior();
        if (ds->Eof() || ds->Bof()) break;
    }
}

void TBrixDBCustomGrid::DeleteSelectedRecords() {
    if (!DataLink() || !DataLink()->Active()) return;
    TDataSet* ds = DataLink()->DataSet();
    // With a state data source, deleting goes ahead only while that source's dataset is in edit,
    // insert or set-key state. A pending edit in the grid's own dataset is posted first.
    if (TDataSource* s = StateDataSource()) {
        TDataSet* sds = s->DataSet();
        if (!sds || !(sds->State() == dsEdit || sds->State() == dsInsert || sds->State() == dsSetKey)) return;
        if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
    }
    // Each selected key is found by the multi-select field's name and deleted through
    // TryDeleteSelected. Keys that are no longer found are skipped. Without a selection, only the
    // current row is deleted.
    if (FMultiSelectField >= 0 && !FSelectedRows.empty()) {
        const String name = ds->Fields()->Fields(FMultiSelectField)->FieldName();
        // A copy: deleting may move the dataset and repaint.
        const std::vector<std::int64_t> keys(FSelectedRows.begin(), FSelectedRows.end());
        for (const std::int64_t k : keys)
            if (ds->Locate(name, Variant(k), TLocateOptions())) TryDeleteSelected();
        ClearSelection();
    } else {
        TryDeleteSelected();
    }
    InvalidateGrid();
}

void TBrixDBCustomGrid::TryDeleteSelected() {
    // An OnDeleteSelected handler takes the place of the dataset's Delete entirely.
    if (OnDeleteSelected)
        OnDeleteSelected(this);
    else if (DataLink() && DataLink()->Active())
        DataLink()->DataSet()->Delete();
}

// --- geometry ----------------------------------------------------------------------------------------------

void TBrixDBCustomGrid::SetRowHeights() {
    // Only the rows in view are sized, from TopRow to the last visible row, capped at RowCount-1.
    // For example, a default height of 18 with factor 2 gives 36. Rows that already have that
    // height are skipped.
    if (FHeightFactor == 0) return;
    const int h = DefaultRowHeight() * FHeightFactor;
    const int first = TopRow();
    const int last = std::min(RowCount() - 1, TopRow() + VisibleRowCount() - 1);
    for (int r = first; r <= last; ++r)
        if (RowHeights(r) != h) TCustomGrid::SetRowHeights(r, h);
}

void TBrixDBCustomGrid::SetFixedCols(int Value) {
    // Value counts data columns only. The indicator offset is added to get the library's
    // fixed-column count, and negative values count as 0.
    const int off = IndicatorOffset();
    int f = std::max(Value, 0) + off;
    // The count reaches the library only with an active link, outside loading, and with more than
    // one data column. Otherwise it is just stored, and SetColumnAttributes applies it later.
    if (DataLink() && DataLink()->Active() && !ComponentState().Contains(csLoading) && ColCount() > off + 1) {
        f = std::min(f, ColCount() - 1);
        const int held = FNewFixedCols;
        TCustomGrid::SetFixedCols(f);
        for (int c = 1; c <= std::min(held, ColCount() - 1); ++c)
            SetTabStops(c, false);
    }
    // The stored count leaves out the indicator and reflects the cap. For example, with offset 1,
    // Value 5 and ColCount 4: f = min(6, 3) = 3, so 2 is stored.
    FNewFixedCols = f - off;
    InvalidateGrid();
}

void TBrixDBCustomGrid::SetColumnAttributes() {
    // The library's column setup can reset the fixed columns, so the stored count is applied
    // again, except during loading. The indicator column is then set to width 11.
    TCustomDBGrid::SetColumnAttributes();
    if (!ComponentState().Contains(csLoading)) SetFixedCols(FNewFixedCols);
    if (Options().Contains(dgIndicator)) SetColWidths(0, 11);
}

void TBrixDBCustomGrid::LayoutChanged() {
    TCustomDBGrid::LayoutChanged();
    HideTitleControlsOutOfView(this);
    // This keeps the current column out of the fixed area. For example, with FixedCols 3 and Col
    // 1, the current column moves to 3.
    if (FNewFixedCols >= 1 && (Col() < FixedCols() || Col() > ColCount() - 1))
        SetCol(std::clamp(Col(), FixedCols(), ColCount() - 1));
    SetRowHeights();
    // Columns moved, shown or hidden: the filter cells follow them.
    ResizeFilterColumns();
    // A layout change can bring new fields, so the lookup columns hook their fields again.
    HookLookupColumns();
}

void TBrixDBCustomGrid::ColWidthsChanged() {
    TCustomDBGrid::ColWidthsChanged();
    if (FNewFixedCols >= 1 && (Col() < FixedCols() || Col() > ColCount() - 1))
        SetCol(std::clamp(Col(), FixedCols(), ColCount() - 1));
    ResizeFilterColumns();
}

void TBrixDBCustomGrid::TopLeftChanged() {
    // LeftCol is corrected before the base handler runs, so the title controls and the filter row
    // follow the corrected scroll position.
    if (LeftCol() < FixedCols() && FixedCols() < ColCount()) SetLeftCol(FixedCols());
    TCustomDBGrid::TopLeftChanged();
    HideTitleControlsOutOfView(this);
    FilterFollowsLeftCol();
}

void TBrixDBCustomGrid::Scroll(int Distance) {
    TCustomDBGrid::Scroll(Distance);
    // Rows that scroll into view get the height factor too.
    SetRowHeights();
}

void TBrixDBCustomGrid::Resize() {
    TCustomDBGrid::Resize();
    SetRowHeights();
}

void TBrixDBCustomGrid::LinkActive(bool Value) {
    TCustomDBGrid::LinkActive(Value);
    // Opening or closing the link rechecks the read-only rule and re-hooks the lookup columns to
    // the fields of the new dataset.
    ApplyROOnEmptyDS();
    HookLookupColumns();
}

void TBrixDBCustomGrid::HookLookupColumns() {
    for (int i = 0; i < Columns()->Count(); ++i)
        if (auto* c = dynamic_cast<TBrixDBColumn*>(Columns()->Items(i))) c->UpdateFieldLink();
}

void TBrixDBCustomGrid::EditButtonClick() {
    // A lookup column chooses its code itself.
    if (auto* c = dynamic_cast<TBrixDBColumn*>(CurrentColumn()); c && c->GetIsLookupBtn()) {
        c->Edit();
        return;
    }
    // Columns that are not lookups keep the library's edit-button behaviour.
    TCustomDBGrid::EditButtonClick();
}

int TBrixDBCustomGrid::CalcGridWidth() const {
    int w = 0;
    for (int c = 0; c < ColCount(); ++c)
        w += ColWidths(c) + GridLineWidth();
    return w + (Width() - ClientWidth());
}

void TBrixDBCustomGrid::UpdateGridWidth() {
    // The grid resizes only with gwmAutoResizeOnColChange. A zero sum or an unchanged width leaves
    // it alone.
    if (!FGridWorkingMods.Contains(gwmAutoResizeOnColChange)) return;
    const int w = CalcGridWidth();
    if (w > 0 && w != Width()) SetWidth(w);
}

int TBrixDBCustomGrid::ReservedMargin() const {
    // This is the vertical scroll bar's width plus four grid lines plus 11. For example, 17 + 4 +
    // 11 = 32.
    return GetSystemMetrics(SM_CXVSCROLL) + 4 * GridLineWidth() + 11;
}

void TBrixDBCustomGrid::MoveCol(int RawCol, int Offset) {
    // The target is clamped between the first non-fixed data column and the last column. For
    // example, with offset 1, 2 fixed columns and ColCount 6, raw 1 with offset -1 becomes 3.
    const int c = std::clamp(RawCol + Offset, IndicatorOffset() + FNewFixedCols, ColCount() - 1);
    if (c != Col()) SetCol(c);
}

void TBrixDBCustomGrid::ApplyROOnEmptyDS() {
    if (!FGridWorkingMods.Contains(gwmROOnEmptyDS) || !DataLink() || !DataLink()->Active()) return;
    TDataSet* ds = DataLink()->DataSet();
    if (ds->IsEmpty()) {
        // The user's read-only value is saved once, on the first empty check. Later empty checks
        // therefore never overwrite it with the forced true, and the first non-empty check
        // restores it.
        if (!FROHeld) {
            FOldReadOnly = ReadOnly();
            FROHeld = true;
        }
        SetReadOnly(true);
        HideEditor();
    } else if (FROHeld) {
        FROHeld = false;
        SetReadOnly(FOldReadOnly);
    }
}

void TBrixDBCustomGrid::EditingChanged() {
    TCustomDBGrid::EditingChanged();
    // The indicator of the current row shows the edit state.
    if (Options().Contains(dgIndicator)) InvalidateCell(0, Row());
}

// --- editor showing and texts ------------------------------------------------------------------------------

TField* TBrixDBCustomGrid::CurrentField() const {
    return SelectedField();
}

TColumn* TBrixDBCustomGrid::CurrentColumn() const {
    const int i = SelectedIndex();
    return i >= 0 && i < Columns()->Count() ? Columns()->Items(i) : nullptr;
}

bool TBrixDBCustomGrid::CanEditShow() {
    // The editor is refused when there are no columns, in search mode, or when the library refuses
    // it. The checks below also refuse read-only columns and masked columns, except lookup-only
    // ones. A column whose lock check reports locked is refused as well.
    bool show = Columns()->Count() > 0 && !FSearchMode && TCustomDBGrid::CanEditShow();
    if (show) {
        TColumn* c = CurrentColumn();
        TBrixDBColumn* bc = dynamic_cast<TBrixDBColumn*>(c);
        if (!c || c->ReadOnly())
            show = false;
        else if (ColumnIsHidden(c) && !(bc && bc->ButtonStyle() == TBrixDBColumnButtonStyle::cbsLookupOnly))
            show = false;
        else if (bc && bc->DoLockCheck(Col(), Row()))
            show = false;
    }
    // An editor that is already open is closed when the cell may no longer be edited.
    if (!show && EditorMode()) SetEditorMode(false);
    return show;
}

TEditStyle TBrixDBCustomGrid::GetEditStyle(int ACol, int /*ARow*/) {
    auto* c = ColumnAt(RawToDataColumn(ACol));
    if (!c) return esSimple;
    // Ellipsis is used for combo-edit and lookup-only. A pick list needs a field, a non-empty list
    // and an editable column. Every other case, cbsLookupEdit included, gets a plain edit.
    switch (c->ButtonStyle()) {
    case TBrixDBColumnButtonStyle::cbsComboEdit:
    case TBrixDBColumnButtonStyle::cbsLookupOnly:
        return esEllipsis;
    case TBrixDBColumnButtonStyle::cbsNone:
    case TBrixDBColumnButtonStyle::cbsComboOnly:
        if (c->Field() && c->PickList() && c->PickList()->Count() > 0 && !c->ReadOnly()) return esPickList;
        return esSimple;
    default:
        return esSimple;
    }
}

String TBrixDBCustomGrid::GetEditText(int ACol, int ARow) {
    String text = TCustomDBGrid::GetEditText(ACol, ARow);
    auto* c = ColumnAt(RawToDataColumn(ACol));
    // A translated column shows the decoded text for its stored value, using the column's pick
    // list.
    if (c && c->Field() && c->GetTranslateValue()) DecodeField(c->Field(), c->PickList(), text);
    // A masked column opens only the lookup editor, which takes no typing: it shows the value masked.
    if (c && ColumnIsHidden(c)) text = String(text.size(), QChar('*'));
    return text;
}

// --- text extension ----------------------------------------------------------------------------------------

bool TBrixDBCustomGrid::ColumnIsHidden(TColumn* Column) {
    // Only framework columns can be masked. The OnCheckColumnIsHidden handler may turn the
    // column's own flag either way.
    auto* c = dynamic_cast<TBrixDBColumn*>(Column);
    if (!c) return false;
    bool hidden = c->Hidden();
    if (OnCheckColumnIsHidden) OnCheckColumnIsHidden(this, Column, hidden);
    return hidden;
}

void TBrixDBCustomGrid::ShowFullText(bool IsTitle, int X, int Row, int Col) {
    const int dc = RawToDataColumn(Col);
    if (dc < 0 || dc >= Columns()->Count()) return;
    TColumn* column = Columns()->Items(dc);
    const TRect cell = CellRect(Col, Row);
    String text;
    if (IsTitle) {
        auto* bc = dynamic_cast<TBrixDBColumn*>(column);
        if (!bc || bc->Observatii().isEmpty()) return;
        text = bc->Observatii();
        // The title note's '#' marks become line breaks. A title note is shown whatever its width.
        text.replace('#', '\n');
    } else {
        if (!DataLink() || !DataLink()->Active() || !column->Field()) return;
        // A masked value never leaves the screen.
        if (ColumnIsHidden(column)) return;
        // DataRow maps the grid row to a record buffer. Rows outside the buffered records show
        // nothing.
        const int dr = DataRow(Row);
        if (dr < 0 || dr >= DataLink()->RecordCount()) return;
        const int old = DataLink()->ActiveRecord();
        {
            // The active record is switched to the hovered row only long enough to read its
            // display text. The guard restores it even if reading throws.
            auto restore = TScopeExit([&] { DataLink()->SetActiveRecord(old); });
            DataLink()->SetActiveRecord(dr);
            text = CellDisplayText(column);
        }
        Canvas()->Font()->Assign(column->Font());
        int widest = 0;
        // Each line is measured on its own with the column's font. "from <= size" makes a trailing
        // '\n' count as an empty last line. For example, "ab\ncdefg" is measured by "cdefg".
        for (qsizetype from = 0; from <= text.size();) {
            qsizetype end = text.indexOf('\n', from);
            if (end < 0) end = text.size();
            widest = std::max(widest, Canvas()->TextWidth(text.mid(from, end - from)));
            from = end + 1;
        }
        if (widest <= column->Width()) return;
    }
    ShowTextExtension(Col, Row, TPoint(X, cell.Top), text);
}

void TBrixDBCustomGrid::ShowTextExtension(int Col, int Row, TPoint Point, const String& Text) {
    if (!FTextExtension) return;
    // An extension that is open for another cell is hidden before it is reused.
    if (FTextExtension->Visible() && (Col != FTextExtCol || Row != FTextExtRow)) HideTextExtension();
    FTextLabel->SetWordWrap(false);
    FTextLabel->SetCaption(Text);
    FTextExtCol = Col;
    FTextExtRow = Row;
    FTextExtension->SetParent(this);
    // The panel opens 5 pixels right of the point and 25 below it. It is sized to the label plus
    // 32 by 31.
    FTextExtension->SetLeft(Point.X + 5);
    FTextExtension->SetTop(Point.Y + 25);
    auto fit = [this] {
        FTextExtension->SetWidth(FTextLabel->Width() + 32);
        FTextExtension->SetHeight(FTextLabel->Height() + 31);
    };
    fit();
    // Past the right edge (less a 20 margin), the panel flips to the left of the point. For
    // example, with a grid width of 400, X 300 and a panel of 150: Left 305 + 150 > 380, so Left
    // becomes 155.
    if (FTextExtension->Left() + FTextExtension->Width() > Width() - 20)
        FTextExtension->SetLeft(FTextExtension->Left() - FTextExtension->Width());
    // A panel that still does not fit is pinned at 0, and its text wraps at the grid width minus
    // 50 (at least 1).
    if (FTextExtension->Left() < 0) {
        FTextExtension->SetLeft(0);
        FTextLabel->SetAutoSize(false);
        FTextLabel->SetWidth(std::max(1, Width() - 50));
        FTextLabel->SetWordWrap(true);
        FTextLabel->SetAutoSize(true);
        fit();
    }
    if (FTextExtension->Top() < 0) FTextExtension->SetTop(0);
    if (FTextExtension->Top() + FTextExtension->Height() > Height())
        FTextExtension->SetTop(std::max(0, Height() - FTextExtension->Height()));
    FTextExtension->SetVisible(true);
    FTextExtension->BringToFront();
}

void TBrixDBCustomGrid::HideTextExtension(int Col, int Row) {
    if (!FTextExtension || !FTextExtension->Visible()) return;
    // A call naming the cell the extension shows leaves it open. Negative coordinates always hide
    // it.
    if (Col >= 0 && Row >= 0 && Col == FTextExtCol && Row == FTextExtRow) return;
    FTextExtension->SetVisible(false);
    FTextExtCol = FTextExtRow = -1;
}

bool TBrixDBCustomGrid::TextExtensionShowing() const {
    return FTextExtension && FTextExtension->Visible();
}

String TBrixDBCustomGrid::TextExtensionText() const {
    return FTextLabel ? FTextLabel->Caption() : String();
}

TBitmap* TBrixDBCustomGrid::GetTmpTreeIcon() {
    // The picture is made on first use at 12 by 12 and reused after that. The destructor deletes
    // it.
    if (!FTmpTreeIcon) {
        FTmpTreeIcon = new TBitmap();
        FTmpTreeIcon->SetSize(12, 12);
    }
    return FTmpTreeIcon;
}

// --- mouse -------------------------------------------------------------------------------------------------

void TBrixDBCustomGrid::StopScrollTimer() {
    // The flag makes repeat calls do nothing, with no second KillTimer.
    if (!FScrollTimerOn) return;
    FScrollTimerOn = false;
    KillTimer(Handle(), BrixDBGridScrollTimer);
}

void TBrixDBCustomGrid::DoRefreshButtonClick() {
    if (OnRefreshButtonClick) OnRefreshButtonClick(this);
}

void TBrixDBCustomGrid::DataDblClick(int X, int Y) {
    // An OnDataDblClick handler takes over entirely. With OnDblClickInPoint or OnDblClick set,
    // nothing is copied. Otherwise the selected column's cell goes to the clipboard, unless X is
    // -1 (a double-click outside the rows).
    if (OnDataDblClick) {
        OnDataDblClick(this, X, Y);
        return;
    }
    if (OnDblClickInPoint || OnDblClick) return;
    if (X >= 0) TryCopyToClipboard(SelectedIndex());
}

void TBrixDBCustomGrid::DblClick() {
    TCustomDBGrid::DblClick();
}

void TBrixDBCustomGrid::Click() {
    TCustomDBGrid::Click();
    ClickCell();
}

void TBrixDBCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const TGridCoord cell = MouseCoord(X, Y);
    const int titleRows = Options().Contains(dgTitles) ? 1 : 0;
    // A double-click is handled fully here, and the library's MouseDown is not called for it.
    if (Button == mbLeft && Shift.Contains(ssDouble)) {
        if (OnDblClickInPoint) OnDblClickInPoint(this, TPoint(X, Y));
        if (cell.Y >= titleRows && cell.X >= IndicatorOffset()) {
            DataDblClick(RawToDataColumn(cell.X), DataRow(cell.Y));
            DblClick();
        } else if (cell.Y < 0) {
            DataDblClick(-1, -1);
            DblClick();
        }
        return;
    }
    if (Button == mbLeft && cell.Y >= titleRows) {
        if (FSearchMode) StopSearch();
        if (Options().Contains(dgRowSelect)) {
            // In row-select mode, a left press on the data starts the drag-scroll timer.
            // ScrollTick and MouseMove then follow the cursor until release.
            SetTimer(Handle(), BrixDBGridScrollTimer, BrixDBGridScrollInterval);
            FScrollTimerOn = true;
        }
    }
    if (Button == mbLeft && FHasRefreshButton && cell.X == 0 && cell.Y == 0 &&
        Options().Contains(dgIndicator) && titleRows) {
        // A press on the refresh button is only marked and drawn pressed. MouseUp decides whether
        // it fires.
        FRefreshPressed = true;
        InvalidateCell(0, 0);
        return;
    }
    FTitleDownColumn = (titleRows && cell.Y == 0 && cell.X >= IndicatorOffset())
                           ? ColumnAt(RawToDataColumn(cell.X))
                           : nullptr;
    FLastDownCol = cell.X;

    // The bookmark of the row before the click is taken before the library moves the current
    // record. Shift-click needs it as the range's other end.
    const bool hadKey =
        FMultiSelectField >= 0 && DataLink() && DataLink()->Active() && !DataLink()->DataSet()->IsEmpty();
    const TBookmark oldRow = hadKey ? DataLink()->DataSet()->GetBookmark() : TBookmark();
    TCustomDBGrid::MouseDown(Button, Shift, X, Y);

    if (hadKey && cell.Y >= titleRows) {
        // The keys held, exactly.
        const TShiftState keys = Shift - TShiftState{ssLeft, ssRight, ssMiddle, ssDouble};
        if (Button == mbRight && keys.Empty()) {
            ClearSelection();
            InvalidateGrid();
        } else if (Button == mbLeft && keys == TShiftState{ssCtrl}) {
            InvertRowSelected();
            InvalidateGrid();
        } else if (Button == mbLeft && keys == TShiftState{ssShift}) {
            SelectRange(oldRow);
            InvalidateGrid();
        }
    }
    // The hovered cell's full text may be shown after any press on the data.
    if (cell.Y >= titleRows && cell.X >= IndicatorOffset()) ShowFullText(false, X, cell.Y, cell.X);
}

void TBrixDBCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
    const TGridCoord cell = MouseCoord(X, Y);
    // Moving off the cell whose text is shown hides the extension.
    if (cell.X != FTextExtCol || cell.Y != FTextExtRow) HideTextExtension(cell.X, cell.Y);
    if (FScrollTimerOn && DataLink() && DataLink()->Active()) {
        const int titleRows = Options().Contains(dgTitles) ? 1 : 0;
        if (cell.X >= IndicatorOffset() + FNewFixedCols && cell.X != Col()) MoveCol(cell.X, 0);
        // While dragging, the current row follows the cursor. It does not while Shift is held or a
        // column is being moved.
        if (GridState() != gsColMoving && !Shift.Contains(ssShift) && cell.Y >= titleRows && cell.Y != Row())
            DataLink()->DataSet()->MoveBy(cell.Y - Row());
    }
    TCustomDBGrid::MouseMove(Shift, X, Y);
}

void TBrixDBCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The timer stops on any release.
    StopScrollTimer();
    const TGridCoord cell = MouseCoord(X, Y);
    FLastUpCell = cell;
    FMouseUpX = X;
    if (FRefreshPressed) {
        FRefreshPressed = false;
        InvalidateCell(0, 0);
        // The refresh button fires only when the release is also on cell (0,0).
        if (cell.X == 0 && cell.Y == 0) DoRefreshButtonClick();
        TCustomDBGrid::MouseUp(Button, Shift, X, Y);
        return;
    }
    const TRect r = CellRect(cell.X, cell.Y);
    // A release in the rightmost 30 pixels of a cell marks a note-mark click for the library's
    // handling. The guard clears the mark once the library's handling returns.
    FNoteMarkClick = X > r.Right - 30;
    if (FNoteMarkClick) HideTextExtension();
    auto clear = TScopeExit([this] { FNoteMarkClick = false; });
    TCustomDBGrid::MouseUp(Button, Shift, X, Y);
}

bool TBrixDBCustomGrid::DoMouseWheelDown(TShiftState, TPoint) {
    // Each wheel step moves one record. Returning true marks the wheel as handled.
    if (DataLink() && DataLink()->Active()) DataLink()->DataSet()->MoveBy(1);
    return true;
}

bool TBrixDBCustomGrid::DoMouseWheelUp(TShiftState, TPoint) {
    if (DataLink() && DataLink()->Active()) DataLink()->DataSet()->MoveBy(-1);
    return true;
}

void TBrixDBCustomGrid::ScrollTick() {
    // A released left button, its high bit clear, ends the drag-scroll, including a release made
    // outside the grid.
    if (GetKeyState(VK_LBUTTON) >= 0) {
        StopScrollTimer();
        return;
    }
    if (!DataLink() || !DataLink()->Active()) return;
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (!shift && GridState() != gsColMoving) {
        const TRect first = CellRect(0, TopRow());
        const TRect last = CellRect(0, std::min(RowCount() - 1, TopRow() + VisibleRowCount() - 1));
        // A row a tick inside the grid, a page outside it.
        const bool inside = p.Y >= 0 && p.Y < Height();
        // The step is one row per tick while the cursor is within the grid's height, and a page of
        // visible rows outside it (at least 1).
        const int step = inside ? 1 : std::max(1, VisibleRowCount());
        // Empty cell rectangles fall back to the title offset and the client height as the edges.
        const int top = first.IsEmpty() ? TitleOffset() : first.Top;
        const int bottom = last.IsEmpty() ? ClientHeight() : last.Bottom;
        if (p.Y < top)
            DataLink()->DataSet()->MoveBy(-step);
        else if (p.Y >= bottom)
            DataLink()->DataSet()->MoveBy(step);
    }
    const TRect left = CellRect(LeftCol(), 0);
    const TRect right = CellRect(std::min(ColCount() - 1, LeftCol() + VisibleColCount() - 1), 0);
    // Past the left edge of the first visible column, or the right edge of the last, the current
    // column moves one step.
    if (p.X < left.Left)
        MoveCol(Col(), -1);
    else if (p.X >= right.Right)
        MoveCol(Col(), 1);
}

void TBrixDBCustomGrid::WMTimer(TWMTimer& Message) {
    // Only the grid's own scroll timer is handled here. Other timers go to the library.
    if (Message.TimerID() == BrixDBGridScrollTimer) {
        ScrollTick();
        return;
    }
    TCustomDBGrid::WMTimer(Message);
}

void TBrixDBCustomGrid::WMKillFocus(TWMKillFocus& Message) {
    // Losing focus stops drag-scrolling, so the timer does not keep moving the rows.
    StopScrollTimer();
    TCustomDBGrid::WMKillFocus(Message);
}

void TBrixDBCustomGrid::CMMouseLeave(TMessage& Message) {
    // Leaving the grid ends search mode and hides any full-text extension.
    if (FSearchMode) StopSearch();
    HideTextExtension();
    TCustomDBGrid::CMMouseLeave(Message);
}

// --- published properties ---------------------------------------------------------------------------------

namespace {
// The grid's sets, properties and events are registered by name once, during static
// initialization.
const bool Registered = [] {
    RegisterEnum<TBrixDBAllowedOp>({{"aoInsert", aoInsert}, {"aoDelete", aoDelete}, {"aoSearch", aoSearch}});
    RegisterEnum<TBrixDBGridWorkingModifier>({{"gwmROOnEmptyDS", gwmROOnEmptyDS},
                                              {"gwmAutoResizeOnColChange", gwmAutoResizeOnColChange},
                                              {"gwmFocusOnTitleClick", gwmFocusOnTitleClick}});
    using G = TBrixDBCustomGrid;
    RegisterClassInfo<G, TCustomDBGrid>("TBrixDBCustomGrid")
        .ColorProp("ZebraColor", &G::ZebraColor, &G::SetZebraColor)
        .Prop("UseFilter", &G::UseFilter, &G::SetUseFilter)
        .RefProp("FilterGrid", &G::FilterGrid, &G::SetFilterGrid)
        .Prop("HeightFactor", &G::HeightFactor, &G::SetHeightFactor)
        .Prop("NewFixedCols", &G::NewFixedCols, &G::SetNewFixedCols)
        .Prop("HasRefreshButton", &G::HasRefreshButton, &G::SetHasRefreshButton)
        .RefProp("StateDataSource", &G::StateDataSource, &G::SetStateDataSource)
        .Prop("AutoAppendOnMove", &G::AutoAppendOnMove, &G::SetAutoAppendOnMove)
        .Prop("AllowedOps", &G::AllowedOps, &G::SetAllowedOps)
        .Prop("GridWorkingMods", &G::GridWorkingMods, &G::SetGridWorkingMods)
        .EventProp("OnDataDblClick", &G::OnDataDblClick)
        .EventProp("OnStartConfig", &G::OnStartConfig)
        .EventProp("OnStopConfig", &G::OnStopConfig)
        .EventProp("OnDrawTreeIcon", &G::OnDrawTreeIcon)
        .EventProp("OnCheckNodeType", &G::OnCheckNodeType)
        .EventProp("OnDrawACell", &G::OnDrawACell)
        .EventProp("OnRefreshButtonClick", &G::OnRefreshButtonClick)
        .EventProp("OnDblClickInPoint", &G::OnDblClickInPoint)
        .EventProp("OnSelectCell", &G::OnSelectCell)
        .EventProp("OnBeforeUpdateData", &G::OnBeforeUpdateData)
        .EventProp("OnAfterUpdateData", &G::OnAfterUpdateData)
        .EventProp("OnErrorUpdateData", &G::OnErrorUpdateData)
        .EventProp("OnDoToate", &G::OnDoToate)
        .EventProp("OnDoFiltrare", &G::OnDoFiltrare)
        .EventProp("OnCreateFiltered", &G::OnCreateFiltered);
    RegisterClassInfo<TBrixDBGrid, G>("TBrixDBGrid");
    return true;
}();
} // namespace
