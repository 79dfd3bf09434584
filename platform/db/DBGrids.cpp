// The data grid: rows are the records of the data link's window, painted by setting the link's
// ActiveRecord for each row and putting it back; keys, clicks and the scroll bar move the dataset.
#include "platform/gui/DBGrids.h"

#include "platform/gui/Forms.h"
#include "platform/gui/PlainMessageBox.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/StringList.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Width in pixels that SetColumnAttributes gives the indicator column when dgIndicator is on. That
// column is also never a tab stop.
constexpr int kIndicatorWidth = 11;

// Shows the link's record Row for the length of a scope, whatever happens. Shown() is false when the
// window does not hold the row (a dataset moved while its controls were disabled tells its links later).
class TActiveRecordScope {
public:
    // The link's current ActiveRecord is saved before switching. If SetActiveRecord throws
    // EListError, the row is outside the window: FShown stays false and the destructor puts
    // nothing back. Any other exception propagates out of the constructor.
    TActiveRecordScope(TDataLink* Link, int Row) : FLink(Link), FOld(Link->ActiveRecord()) {
        try {
            Link->SetActiveRecord(Row);
            FShown = true;
        } catch (const EListError&) {
        }
    }
    // The old record is restored only if the switch happened and the old index still lies below
    // RecordCount. This keeps a window that shrank meanwhile from being asked for a row it no
    // longer holds.
    ~TActiveRecordScope() {
        if (FShown && FOld >= 0 && FOld < FLink->RecordCount()) FLink->SetActiveRecord(FOld);
    }
    // Copying is deleted so that the saved record is put back exactly once.
    TActiveRecordScope(const TActiveRecordScope&) = delete;
    TActiveRecordScope& operator=(const TActiveRecordScope&) = delete;
    bool Shown() const { return FShown; }

private:
    TDataLink* FLink;
    int FOld;
    bool FShown = false;
};

// Holds a grid's layout for a scope.
class TLayoutScope {
public:
    // Construction calls BeginLayout and destruction calls EndLayout, so the two stay paired even
    // when the guarded body throws. The outermost EndLayout is the one that lays the grid out.
    explicit TLayoutScope(TCustomDBGrid* Grid) : FGrid(Grid) { FGrid->BeginLayout(); }
    ~TLayoutScope() { FGrid->EndLayout(); }
    TLayoutScope(const TLayoutScope&) = delete;
    TLayoutScope& operator=(const TLayoutScope&) = delete;

private:
    TCustomDBGrid* FGrid;
};

} // namespace

// The question that ConfirmDelete asks before Ctrl+Delete removes a record when dgConfirmDelete is
// set.
String SDeleteRecordQuestion() {
    return QStringLiteral("Delete record?");
}

// --- TGridDataLink
// ------------------------------------------------------------------------------------------

TGridDataLink::TGridDataLink(TCustomDBGrid* Grid) : FGrid(Grid) {}

// If the grid has an unsaved cell edit (FModified), that edit is dropped: the row repaints,
// RecordChanged(nullptr) reloads FEditText from the field, and a visible editor reloads its
// contents. Otherwise Escape cancels the dataset's own edit or insert, provided the link is
// active.
void TGridDataLink::Reset() {
    if (FModified) {
        FModified = false;
        FGrid->RecordChanged(nullptr);
        FGrid->InvalidateEditor();
        if (TInplaceEdit* e = FGrid->InplaceEditor(); e && e->Visible()) e->UpdateContents();
    } else if (TDataSet* ds = DataSet(); ds && Active()) {
        ds->Cancel();
    }
}

// Returns 0 when there is no dataset or the link is inactive; otherwise returns what the dataset's
// MoveBy returns.
int TGridDataLink::MoveBy(int Distance) {
    TDataSet* ds = DataSet();
    return ds && Active() ? ds->MoveBy(Distance) : 0;
}

// A missing dataset or an inactive link counts as being at both ends, so Bof and Eof are both true
// then.
bool TGridDataLink::Bof() const {
    TDataSet* ds = DataSet();
    return !ds || !Active() || ds->Bof();
}

bool TGridDataLink::Eof() const {
    TDataSet* ds = DataSet();
    return !ds || !Active() || ds->Eof();
}

// Any pending cell edit belonged to the old state, so FModified is cleared before LinkActive
// re-lays the grid out.
void TGridDataLink::ActiveChanged() {
    FModified = false;
    FGrid->LinkActive(Active());
}

// FModified is cleared after DataChanged, because the refreshed records make the old pending text
// meaningless.
void TGridDataLink::DataSetChanged() {
    FGrid->DataChanged();
    FModified = false;
}

// Distance is the number of records the window moved. TCustomDBGrid::Scroll uses it to shift the
// rows already drawn instead of repainting them.
void TGridDataLink::DataSetScrolled(int Distance) {
    FGrid->Scroll(Distance);
}

// The grid lays itself out first, then the base link does its own handling.
void TGridDataLink::LayoutChanged() {
    FGrid->LayoutChanged();
    TDataLink::LayoutChanged();
}

void TGridDataLink::RecordChanged(TField* Field) {
    FGrid->RecordChanged(Field);
    FModified = false;
}

void TGridDataLink::EditingChanged() {
    FGrid->EditingChanged();
}

// Writes the grid's pending text into the selected field through TCustomDBGrid::UpdateData.
// FInUpdateData blocks re-entry while the field is being written. If the write throws, the flag is
// cleared and the exception propagates with FModified still set, so the text stays pending.
void TGridDataLink::UpdateData() {
    if (FInUpdateData || !FModified) return;
    // The editor's text is the latest: take it even when the editor still shows.
    if (TInplaceEdit* e = FGrid->InplaceEditor(); e && e->Visible() && FGrid->EditorMode())
        FGrid->FEditText = e->Text();
    FInUpdateData = true;
    try {
        FGrid->UpdateData();
    } catch (...) {
        FInUpdateData = false;
        throw;
    }
    FInUpdateData = false;
    // FModified is cleared only after a write that succeeded.
    FModified = false;
}

// --- TCustomDBGrid: construction
// ------------------------------------------------------------------------------

TCustomDBGrid::TCustomDBGrid(TComponent* AOwner)
    : TCustomGrid(AOwner), FColumns(std::make_unique<TDBGridColumns>(this, ItemClassOf<TColumn>("TColumn"))),
      FDataLink(std::make_unique<TGridDataLink>(this)), FTitleFont(std::make_unique<TFont>()) {
    // The title font starts as a copy of the grid font. Its OnChange marks it as set on its own
    // (TitleFontChanged), and from then on grid font changes stop overwriting it.
    FTitleFont->Assign(Font());
    FTitleFont->OnChange = [this](TObject*) { TitleFontChanged(); };
    // Applies the dgXxx flags in FOptions to the base grid's options.
    SetBaseOptions();
    // Starts with one fixed column, one fixed row and a 2×2 grid. The first layout replaces these
    // with real counts.
    SetFixedCols(1);
    SetFixedRows(1);
    SetColCount(2);
    SetRowCount(2);
    SetDefaultColWidth(64);
}

// OnChange is cleared first, so nothing reacts to the title font during teardown. Both locks are
// raised and never released. As a result, detaching the data source lays nothing out, and
// ColumnsChanged ignores the columns being destroyed because FUpdateLock is above zero.
TCustomDBGrid::~TCustomDBGrid() {
    FTitleFont->OnChange = nullptr;
    // Nothing is laid out while the grid goes.
    ++FLayoutLock;
    ++FUpdateLock;
    FDataLink->SetDataSource(nullptr);
    FColumns.reset();
}

// Factory for the columns collection. RecreateColumns takes ownership of the result through the
// unique_ptr.
TDBGridColumns* TCustomDBGrid::CreateColumns() {
    return new TDBGridColumns(this, ItemClassOf<TColumn>("TColumn"));
}

// Factory for the data link. RecreateDataLink takes ownership of the result.
TGridDataLink* TCustomDBGrid::CreateDataLink() {
    return new TGridDataLink(this);
}

void TCustomDBGrid::RecreateColumns() {
    FColumns.reset(CreateColumns());
}

// The old link is detached first so it sends no more notifications. The new link is then attached
// to the same data source.
void TCustomDBGrid::RecreateDataLink() {
    TDataSource* source = FDataLink->DataSource();
    FDataLink->SetDataSource(nullptr);
    FDataLink.reset(CreateDataLink());
    FDataLink->SetDataSource(source);
}

// Each base option follows its dgXxx counterpart; dgColLines, dgRowLines and dgColumnResize each
// drive two base options. Range selection is forced off in every case.
void TCustomDBGrid::SetBaseOptions() {
    TGridOptions o = TCustomGrid::Options();
    auto put = [&](TGridOption g, bool on) {
        if (on)
            o.Include(g);
        else
            o.Exclude(g);
    };
    put(goFixedVertLine, FOptions.Contains(dgColLines));
    put(goVertLine, FOptions.Contains(dgColLines));
    put(goFixedHorzLine, FOptions.Contains(dgRowLines));
    put(goHorzLine, FOptions.Contains(dgRowLines));
    put(goColSizing, FOptions.Contains(dgColumnResize));
    put(goColMoving, FOptions.Contains(dgColumnResize));
    put(goEditing, FOptions.Contains(dgEditing));
    put(goAlwaysShowEditor, FOptions.Contains(dgAlwaysShowEditor));
    put(goRowSelect, FOptions.Contains(dgRowSelect));
    put(goTabs, FOptions.Contains(dgTabs));
    put(goRangeSelect, false);
    TCustomGrid::SetOptions(o);
}

// After switching the source, LinkActive re-lays the grid out for whatever active state the new
// link has.
void TCustomDBGrid::SetDataSource(TDataSource* Value) {
    if (Value == FDataLink->DataSource()) return;
    FDataLink->SetDataSource(Value);
    LinkActive(FDataLink->Active());
}

// Assigning under one layout hold means the many column changes lay out only once, at the end.
// Every copied column is marked FStored, as ColumnMoved does for columns the user rearranged.
void TCustomDBGrid::SetColumns(TDBGridColumns* Value) {
    if (!Value || Value == FColumns.get()) return;
    TLayoutScope hold(this);
    FColumns->Assign(Value);
    for (int i = 0; i < FColumns->Count(); ++i)
        FColumns->Items(i)->FStored = true;
}

// FOptions is compared before row selection strips the editing flags. For example, {dgRowSelect,
// dgEditing, dgAlwaysShowEditor} is stored as just {dgRowSelect}.
void TCustomDBGrid::SetOptions(TDBGridOptions Value) {
    if (Value == FOptions) return;
    // Row selection and an editor always shown do not go together.
    if (Value.Contains(dgRowSelect)) {
        Value.Exclude(dgAlwaysShowEditor);
        Value.Exclude(dgEditing);
    }
    FOptions = Value;
    if (!FOptions.Contains(dgEditing) || FOptions.Contains(dgRowSelect)) HideEditor();
    // FIndicatorOffset is the raw column index of data column 0, and FTitleOffset is the raw row
    // index of data row 0; each is 0 or 1. Much of the grid converts between raw and data indices
    // with them.
    FIndicatorOffset = FOptions.Contains(dgIndicator) ? 1 : 0;
    FTitleOffset = FOptions.Contains(dgTitles) ? 1 : 0;
    SetBaseOptions();
    LayoutChanged();
}

// Turning read-only on hides the editor. The editor is invalidated in both directions so it
// reflects the new state.
void TCustomDBGrid::SetReadOnly(bool Value) {
    if (Value == FReadOnly) return;
    FReadOnly = Value;
    if (FReadOnly) HideEditor();
    InvalidateEditor();
}

// Copies the given font's properties and ignores null. The copy fires OnChange, so
// TitleFontChanged then marks the title font as set by the user.
void TCustomDBGrid::SetTitleFont(TFont* Value) {
    if (Value) FTitleFont->Assign(Value);
}

// FSettingTitleFont is true only while CMFontChanged copies the grid font across, so that copy is
// not counted as a user setting.
void TCustomDBGrid::TitleFontChanged() {
    if (FSettingTitleFont) return;
    FTitleFontSet = true;
    LayoutChanged();
}

// Until the title font is set on its own, it follows the grid font. Layout runs in both cases
// because row heights are measured from both fonts.
void TCustomDBGrid::CMFontChanged(TMessage& Message) {
    TCustomGrid::CMFontChanged(Message);
    if (!FTitleFontSet) {
        FSettingTitleFont = true;
        FTitleFont->Assign(Font());
        FSettingTitleFont = false;
    }
    LayoutChanged();
}

// Returns nullptr on the indicator column or past the last column. The column's own Field may also
// be nullptr.
TField* TCustomDBGrid::SelectedField() const {
    const int i = SelectedIndex();
    return i >= 0 && i < FColumns->Count() ? FColumns->Items(i)->Field() : nullptr;
}

// Moves to the first visible column bound to Value. Nothing happens if no column is bound to it or
// Value is null. Direction 0 tells MoveCol not to skip columns.
void TCustomDBGrid::SetSelectedField(TField* Value) {
    if (!Value) return;
    for (int i = 0; i < FColumns->Count(); ++i) {
        TColumn* c = FColumns->Items(i);
        if (c->Visible() && c->Field() == Value) {
            MoveCol(DataToRawColumn(i), 0);
            return;
        }
    }
}

int TCustomDBGrid::SelectedIndex() const {
    return RawToDataColumn(Col());
}

// Direction 0 means MoveCol does not skip a hidden column at this index.
void TCustomDBGrid::SetSelectedIndex(int Value) {
    MoveCol(DataToRawColumn(Value), 0);
}

// --- layout
// ------------------------------------------------------------------------------------------------------

bool TCustomDBGrid::AcquireLayoutLock() {
    // Succeeds only when neither an update nor a layout is in progress. On success BeginLayout has
    // already run and the caller must call EndLayout. Because of this, a change made during a
    // layout does not start a second one.
    const bool free = FUpdateLock == 0 && FLayoutLock == 0;
    if (free) BeginLayout();
    return free;
}

// Every call raises the update and layout locks. The columns' own update starts only on the
// outermost call.
void TCustomDBGrid::BeginLayout() {
    BeginUpdate();
    if (FLayoutLock == 0) FColumns->BeginUpdate();
    ++FLayoutLock;
}

// Unbalanced calls are ignored. Only the outermost call runs InternalLayout, and it does so while
// the lock is still 1, so changes made during the layout cause no new one. TRelease then lowers
// the lock in its destructor, even if the layout throws. Example: two BeginLayout calls give lock
// 2. The first EndLayout only drops it to 1; the second lays out, ends the columns' update and
// drops it to 0.
void TCustomDBGrid::EndLayout() {
    if (FLayoutLock <= 0) return;
    struct TRelease {
        TCustomDBGrid* G;
        ~TRelease() {
            if (G->FLayoutLock == 1) {
                // The columns' own update ends without laying out again: the layout below covers it.
                ++G->FUpdateLock;
                G->FColumns->EndUpdate();
                --G->FUpdateLock;
            }
            --G->FLayoutLock;
            G->EndUpdate();
        }
    } release{this};
    if (FLayoutLock == 1) InternalLayout();
}

// Lowers the update lock but never below zero.
void TCustomDBGrid::EndUpdate() {
    if (FUpdateLock > 0) --FUpdateLock;
}

// Lays out at once when nothing holds a lock. Inside a layout hold it does nothing, because the
// outer EndLayout's InternalLayout covers the change.
void TCustomDBGrid::LayoutChanged() {
    if (AcquireLayoutLock()) EndLayout();
}

// Column changes that arrive during an update or while the grid is being destroyed are ignored.
void TCustomDBGrid::ColumnsChanged(TColumn*) {
    if (FUpdateLock > 0 || ComponentState().Contains(csDestroying)) return;
    LayoutChanged();
}

void TCustomDBGrid::ColumnNotify(TColumn*, TCollectionNotification) {}

// Drops each column's cached field and its FFieldLooked flag. Called when the link's activity
// changes and around the default-column check, so a binding from an earlier dataset state is not
// kept.
void TCustomDBGrid::ForgetFields() {
    for (int i = 0; i < FColumns->Count(); ++i) {
        TColumn* c = FColumns->Items(i);
        c->FField = nullptr;
        c->FFieldLooked = false;
    }
}

// Compares visible fields and columns position by position; hidden fields are skipped and use no
// column slot. Fields A, B against columns A, B: nothing is rebuilt. Columns A, B, C: k=2 is not
// 3, so they are rebuilt. Columns B, A: the first position differs, so they are rebuilt. With the
// link inactive, default columns are cleared.
void TCustomDBGrid::UpdateDefaultColumns() {
    // Persistent columns stay as they are; default ones follow the dataset's visible fields.
    if (FColumns->State() == TDBGridColumnsState::csCustomized) return;
    if (!FDataLink->Active()) {
        FColumns->Clear();
        return;
    }
    TDataSet* ds = FDataLink->DataSet();
    bool same = true;
    int k = 0;
    for (int i = 0; i < ds->FieldCount() && same; ++i) {
        TField* f = ds->Fields()->Fields(i);
        if (!f->Visible()) continue;
        same = k < FColumns->Count() && FColumns->Items(k)->FieldName() == f->FieldName();
        ++k;
    }
    if (!same || k != FColumns->Count()) FColumns->RebuildColumns();
}

void TCustomDBGrid::InternalLayout() {
    // Skipped while loading, since Loaded calls LayoutChanged afterwards, and while destroying.
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
    ForgetFields();
    UpdateDefaultColumns();
    // Forgotten a second time so that columns created by a rebuild also start without a cached
    // field.
    ForgetFields();
    // Row heights from the fonts: the title row as high as the data rows, so that a scroll by records
    // moves whole rows of one height.
    TCanvas* cv = Canvas();
    cv->Font()->Assign(Font());
    // Example: a data text height of 13 gives 16. A title font 15 high gives 19, which then
    // becomes the default height for every row, data rows included.
    int h = cv->TextHeight("Wg") + 3;
    if (FOptions.Contains(dgTitles)) {
        cv->Font()->Assign(FTitleFont.get());
        h = std::max(h, cv->TextHeight("Wg") + 4);
        for (int i = 0; i < FColumns->Count(); ++i) {
            cv->Font()->Assign(FColumns->Items(i)->Title()->Font());
            h = std::max(h, cv->TextHeight("Wg") + 4);
        }
    }
    SetDefaultRowHeight(h);
    // Clearing per-row heights matters because Scroll shifts drawn rows only when FRowHeights is
    // empty.
    FRowHeights.clear();
    // There is at least one data column even when no columns exist, plus the indicator column. For
    // example, 3 columns with the indicator give ColCount 4.
    SetColCount(std::max(1, FColumns->Count()) + FIndicatorOffset);
    SetFixedCols(FIndicatorOffset);
    SetColumnAttributes();
    UpdateRowCount();
    // FLaidOut must be set before UpdateActive, which does nothing until the first layout. The row
    // count, and with it the link's buffer, is sized before the scroll bars are updated.
    FLaidOut = true;
    UpdateActive();
    UpdateScrollBars();
    // A scroll bar that came or went changed the rows that fit.
    if (FDataLink->Active() && FDataLink->BufferCount() != VisibleDataRowCount()) {
        UpdateRowCount();
        UpdateActive();
    }
    InvalidateGrid();
}

void TCustomDBGrid::SetColumnAttributes() {
    // Widths and tab stops are rebuilt from scratch on every layout and indexed by raw column.
    FColWidths.assign(static_cast<std::size_t>(ColCount()), DefaultColWidth());
    FTabStops.assign(static_cast<std::size_t>(ColCount()), true);
    if (FIndicatorOffset > 0) {
        FColWidths[0] = kIndicatorWidth;
        FTabStops[0] = false;
    }
    for (int i = 0; i < FColumns->Count(); ++i) {
        TColumn* c = FColumns->Items(i);
        const auto raw = static_cast<std::size_t>(DataToRawColumn(i));
        // A hidden column takes no room, its line included.
        FColWidths[raw] = c->Visible() ? std::max(0, c->Width()) : -GridLineWidth();
        FTabStops[raw] = c->Visible() && !c->ReadOnly();
    }
}

// Example: client height 200, title row 19, line width 1 and row height 19 give avail = 200 − 20 =
// 180, so 180 / 20 = 9 rows. The result is at least 1 even when nothing fits, and the divisor is
// at least 1.
int TCustomDBGrid::VisibleDataRowCount() const {
    const TRect c = ClientRect();
    const int lw = GridLineWidth();
    int avail = c.Height();
    if (FTitleOffset > 0) avail -= RowHeights(0) + lw;
    return std::max(1, avail / std::max(1, DefaultRowHeight() + lw));
}

// The link's buffer is sized to the rows that fit. The grid then gets one row per record in the
// window (at least one) plus the title row. With no active data it keeps one empty row under the
// title. Example: 25 records, 9 rows fit and titles are on: the buffer is 9, RecordCount is at
// most 9, and there are 10 rows.
void TCustomDBGrid::UpdateRowCount() {
    const int oldRows = RowCount();
    int rows = 1 + FTitleOffset;
    if (FDataLink->Active() && FDataLink->RecordCount() > 0) {
        FDataLink->SetBufferCount(VisibleDataRowCount());
        rows = std::max(1, FDataLink->RecordCount()) + FTitleOffset;
    }
    // When growing, the row count is set before the fixed rows; when shrinking, the fixed rows are
    // set first. Either way the fixed rows never reach the row count partway through.
    if (rows > FixedRows()) {
        SetRowCount(rows);
        SetFixedRows(FTitleOffset);
    } else {
        SetFixedRows(FTitleOffset);
        SetRowCount(rows);
    }
    // The first data row is pinned right under the title. It is the record window that scrolls,
    // never the grid.
    if (FTopLeft.Y != FTitleOffset) {
        FTopLeft.Y = std::max(FTitleOffset, 0);
        InvalidateGrid();
    }
    if (oldRows != RowCount()) InvalidateGrid();
}

void TCustomDBGrid::UpdateActive() {
    // Does nothing until the first layout, while loading, or with an inactive link.
    if (!FDataLink->Active() || ComponentState().Contains(csLoading) || !FLaidOut) return;
    const int newRow = FDataLink->ActiveRecord() + FTitleOffset;
    // The current row moves to the active record's row while keeping the column, though never onto
    // the indicator. The indicator cells of the old and new rows repaint. The editor hides unless
    // it is always shown.
    if (Row() != newRow && newRow < RowCount()) {
        if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
        InvalidateCell(0, Row());
        MoveCurrent(std::max(Col(), FIndicatorOffset), newRow, true, false);
        InvalidateCell(0, newRow);
        InvalidateEditor();
    }
}

// A resize changes how many rows fit. After the first layout, and outside any layout, the buffer,
// current row and scroll bars are recomputed.
void TCustomDBGrid::WMSize(TWMSize& Message) {
    TCustomGrid::WMSize(Message);
    if (FLaidOut && FLayoutLock == 0) {
        UpdateRowCount();
        UpdateActive();
        UpdateScrollBars();
    }
}

void TCustomDBGrid::Loaded() {
    TCustomGrid::Loaded();
    // Runs the layout that InternalLayout skipped while loading.
    LayoutChanged();
}

// --- the data link's notifications
// -------------------------------------------------------------------------------

void TCustomDBGrid::LinkActive(bool Value) {
    // The editor hides when the data goes away. Fields are forgotten because the dataset behind
    // them may differ now. With dgAlwaysShowEditor the editor is shown again once data is back.
    if (!Value) HideEditor();
    ForgetFields();
    LayoutChanged();
    UpdateScrollBars();
    if (Value && FOptions.Contains(dgAlwaysShowEditor)) ShowEditor();
}

// A full refresh after the dataset's records changed. It does nothing before the first layout.
void TCustomDBGrid::DataChanged() {
    if (!FLaidOut) return;
    UpdateRowCount();
    UpdateActive();
    UpdateScrollBars();
    InvalidateEditor();
    InvalidateGrid();
}

void TCustomDBGrid::Scroll(int Distance) {
    if (!FLaidOut) return;
    const int oldRow = Row();
    // The row count is recomputed when the active record lies past the grid's rows or when the
    // window's record count no longer matches them.
    if (FDataLink->ActiveRecord() >= RowCount() - FTitleOffset ||
        FDataLink->RecordCount() + FTitleOffset != RowCount())
        UpdateRowCount();
    const int newRow = FDataLink->ActiveRecord() + FTitleOffset;
    if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
    if (Distance != 0) {
        // Example with 9 rows in view: a Distance of 1 shifts the drawn rows and paints only the
        // newly exposed one. A Distance of 9 or more, or rows of differing heights, repaints the
        // whole grid.
        if (std::abs(Distance) >= VisibleDataRowCount() || !FRowHeights.empty()) {
            InvalidateGrid();
        } else {
            // The rows already drawn move; only those that came into view are painted.
            ScrollData(LeftCol(), TopRow() - Distance);
        }
    }
    // The old current row, the row where that record ended up after the shift (oldRow 5 with
    // Distance 1 gives row 4), and the new current row are all repainted, so the indicator and
    // highlight move with the record.
    InvalidateRow(oldRow);
    InvalidateRow(oldRow - Distance);
    InvalidateRow(newRow);
    if (newRow != Row() && newRow < RowCount())
        MoveCurrent(std::max(Col(), FIndicatorOffset), newRow, true, false);
    UpdateScrollBars();
    if (FOptions.Contains(dgAlwaysShowEditor)) ShowEditor();
    InvalidateEditor();
}

// A null Field means the whole record changed, so the current row repaints. Otherwise only the
// cells of columns bound to Field repaint.
void TCustomDBGrid::RecordChanged(TField* Field) {
    if (!FLaidOut) return;
    if (!Field) {
        InvalidateRow(Row());
    } else {
        for (int i = 0; i < FColumns->Count(); ++i)
            if (FColumns->Items(i)->Field() == Field) InvalidateCell(DataToRawColumn(i), Row());
    }
    TField* selected = SelectedField();
    // FEditText is reloaded when the selected field's text differs from it, and a visible editor
    // reloads its contents to match.
    if ((!Field || selected == Field) && selected && selected->EditText() != FEditText) {
        FEditText = selected->EditText();
        if (TInplaceEdit* e = InplaceEditor(); e && e->Visible() && EditorMode()) e->UpdateContents();
        InvalidateEditor();
    }
}

// Repaints the indicator at FSelRow (the row DrawCell last gave an indicator) and at the current
// row. This clears the old symbol and draws the edit or insert one.
void TCustomDBGrid::EditingChanged() {
    if (!FLaidOut) return;
    if (FIndicatorOffset > 0) {
        InvalidateCell(0, FSelRow);
        InvalidateCell(0, Row());
    }
}

void TCustomDBGrid::UpdateData() {
    // Writes FEditText as the selected field's text; with no selected field it does nothing.
    // TGridDataLink::UpdateData is the route to this method.
    if (TField* f = SelectedField()) f->SetText(FEditText);
}

// --- the scroll bar
// -------------------------------------------------------------------------------------------------

bool TCustomDBGrid::GetVertScrollInfo(TGridScrollInfo& Info) {
    // With an inactive link the info stays default-constructed. The method returns true in every
    // case.
    Info = TGridScrollInfo();
    if (!FDataLink->Active()) return true;
    TDataSet* ds = FDataLink->DataSet();
    int pos = 0, range = 0;
    // When the dataset can report its position, the bar spans the whole dataset with a page of 1.
    if (ds->GetScrollPosition(pos, range)) {
        Info.Min = 0;
        Info.Page = 1;
        Info.Max = range;
        Info.Pos = pos;
    } else {
        // No cheap position: first, somewhere between, last.
        Info.Min = 0;
        Info.Max = 4;
        Info.Page = 0;
        // Otherwise a five-step scale is used: 0 at the first record, 4 at the last, 2 anywhere
        // else. WMVScroll reads thumb positions on this same scale.
        Info.Pos = ds->Bof() ? 0 : ds->Eof() ? 4 : 2;
    }
    return true;
}

void TCustomDBGrid::WMVScroll(TWMScroll& Message) {
    if (!FDataLink->Active()) return;
    TDataSet* ds = FDataLink->DataSet();
    // Pending cell text is written before the dataset moves.
    FDataLink->UpdateDataNow();
    const int page = VisibleDataRowCount();
    switch (Message.ScrollCode()) {
    case SB_LINEUP:
        // Moves to the record just above the window. For example, ActiveRecord 3 gives MoveBy(-4).
        FDataLink->MoveBy(-FDataLink->ActiveRecord() - 1);
        break;
    case SB_LINEDOWN:
        // Moves to the record just below the window. For example, RecordCount 9 and ActiveRecord 3
        // give MoveBy(6).
        FDataLink->MoveBy(FDataLink->RecordCount() - FDataLink->ActiveRecord());
        break;
    case SB_PAGEUP:
        FDataLink->MoveBy(-page);
        break;
    case SB_PAGEDOWN:
        FDataLink->MoveBy(page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // Thumb-tracking messages are ignored unless goThumbTracking is set. The final thumb
        // position is always applied.
        if (Message.ScrollCode() == SB_THUMBTRACK && !TCustomGrid::Options().Contains(goThumbTracking)) break;
        const int pos = Message.Pos();
        int current = 0, range = 0;
        if (ds->GetScrollPosition(current, range)) {
            // Positions at or past either end go to First or Last instead of SetScrollPosition.
            if (pos <= 0)
                ds->First();
            else if (pos >= range)
                ds->Last();
            else
                ds->SetScrollPosition(pos);
        } else {
            // On the five-step scale, 0 is first, 1 a page up, 3 a page down and 4 last. Position
            // 2 stays where it is.
            switch (pos) {
            case 0:
                ds->First();
                break;
            case 1:
                FDataLink->MoveBy(-page);
                break;
            case 3:
                FDataLink->MoveBy(page);
                break;
            case 4:
                ds->Last();
                break;
            default:
                break;
            }
        }
        break;
    }
    case SB_TOP:
        ds->First();
        break;
    case SB_BOTTOM:
        ds->Last();
        break;
    default:
        break;
    }
    UpdateScrollBars();
}

// --- painting
// ---------------------------------------------------------------------------------------------------------

void TCustomDBGrid::WriteText(TCanvas* ACanvas, const TRect& ARect, int DX, int DY, const String& Text,
                              TAlignment Alignment) {
    // The whole rect is filled with the current brush first, so empty text still clears the cell.
    ACanvas->FillRect(ARect);
    if (Text.isEmpty()) return;
    int x = ARect.Left + DX;
    // Example with a rect from 0 to 100, text width 30 and DX 2: right-justified gives x = 67,
    // centred gives x = 35.
    if (Alignment == taRightJustify)
        x = ARect.Right - ACanvas->TextWidth(Text) - DX - 1;
    else if (Alignment == taCenter)
        x = ARect.Left + (ARect.Width() - ACanvas->TextWidth(Text)) / 2;
    const TBrushStyle old = ACanvas->Brush()->Style();
    // The text is drawn with a clear brush so it paints no background of its own. It is clipped to
    // the rect, and the brush style is restored afterwards.
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->TextRect(ARect, x, ARect.Top + DY, Text);
    ACanvas->Brush()->SetStyle(old);
}

bool TCustomDBGrid::HighlightCell(int, int, const String&, TGridDrawState AState) {
    // A selected cell is highlighted only when the grid has focus or dgAlwaysShowSelection is set.
    // During an update, such as a MouseDown in progress, it is highlighted only with row
    // selection.
    return AState.Contains(gdSelected) && (FOptions.Contains(dgAlwaysShowSelection) || IsActiveControl()) &&
           (FUpdateLock == 0 || FOptions.Contains(dgRowSelect));
}

// DrawCell passes 1 for an edit, 2 for an insert and 0 otherwise. Each shape is drawn in black
// around the rect's centre.
void TCustomDBGrid::DrawIndicator(const TRect& ARect, int Indicator) {
    TCanvas* cv = Canvas();
    const int cx = (ARect.Left + ARect.Right) / 2, cy = (ARect.Top + ARect.Bottom) / 2;
    cv->Brush()->SetStyle(bsSolid);
    cv->Brush()->SetColor(clBlack);
    cv->Pen()->SetColor(clBlack);
    switch (Indicator) {
    case 0: {
        // A triangle pointing right.
        cv->Polygon({TPoint(cx - 2, cy - 4), TPoint(cx + 2, cy), TPoint(cx - 2, cy + 4)});
        break;
    }
    case 1:
        // An I-beam.
        cv->FillRect(TRect(cx, cy - 4, cx + 1, cy + 5));
        cv->FillRect(TRect(cx - 2, cy - 4, cx + 3, cy - 3));
        cv->FillRect(TRect(cx - 2, cy + 4, cx + 3, cy + 5));
        break;
    default:
        // A star.
        cv->FillRect(TRect(cx, cy - 3, cx + 1, cy + 4));
        cv->FillRect(TRect(cx - 3, cy, cx + 4, cy + 1));
        cv->FillRect(TRect(cx - 2, cy - 2, cx - 1, cy - 1));
        cv->FillRect(TRect(cx + 2, cy - 2, cx + 3, cy - 1));
        cv->FillRect(TRect(cx - 2, cy + 2, cx - 1, cy + 3));
        cv->FillRect(TRect(cx + 2, cy + 2, cx + 3, cy + 3));
        break;
    }
}

void TCustomDBGrid::DrawTitleCell(int, int, TColumn* Column, TRect ARect, TGridDrawState) {
    TCanvas* cv = Canvas();
    cv->Font()->Assign(Column->Title()->Font());
    cv->Brush()->SetStyle(bsSolid);
    cv->Brush()->SetColor(Column->Title()->Color());
    // The caption is drawn with the title's own font, colour and alignment, inset 2 pixels.
    WriteText(cv, ARect, 2, 2, Column->Title()->Caption(), Column->Title()->Alignment());
}

void TCustomDBGrid::DefaultDrawColumnCell(const TRect& Rect, int, TColumn* Column, TGridDrawState) {
    // With no column or no field the cell is written blank and left-aligned. It uses whatever font
    // and brush the canvas already has.
    TField* f = Column ? Column->Field() : nullptr;
    WriteText(Canvas(), Rect, 2, 2, f ? f->DisplayText() : String(),
              Column ? Column->Alignment() : taLeftJustify);
}

void TCustomDBGrid::DrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State) {
    if (OnDrawColumnCell) OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TCustomDBGrid::DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State) {
    if (OnDrawDataCell) OnDrawDataCell(this, Rect, Field, State);
}

// Raw cells map to data cells by the two offsets. With indicator and titles on, raw (1,1) is data
// (0,0).
void TCustomDBGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    TCanvas* cv = Canvas();
    cv->Brush()->SetStyle(bsSolid);
    if (ComponentState().Contains(csLoading)) {
        cv->Brush()->SetColor(Color());
        cv->FillRect(ARect);
        return;
    }
    const int dataRow = ARow - FTitleOffset;
    const int dataCol = ACol - FIndicatorOffset;
    const bool lines = FOptions.Contains(dgRowLines) && FOptions.Contains(dgColLines);
    const bool fixed = AState.Contains(gdFixed);
    int frameOffs = 2;
    // When both line kinds are on, fixed cells shrink by 1 pixel so the raised edges drawn at the
    // end fit around them.
    if (fixed && lines) {
        ARect = TRect(ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1);
        frameOffs = 1;
    }
    (void)frameOffs;
    if (fixed && dataCol < 0) {
        cv->Brush()->SetColor(FixedColor());
        cv->FillRect(ARect);
        // The indicator goes only on the active record's row. FSelRow remembers that row for
        // EditingChanged.
        if (FDataLink->Active() && dataRow >= 0 && dataRow == FDataLink->ActiveRecord()) {
            int indicator = 0;
            switch (FDataLink->DataSet()->State()) {
            case dsEdit:
                indicator = 1;
                break;
            case dsInsert:
                indicator = 2;
                break;
            default:
                break;
            }
            DrawIndicator(ARect, indicator);
            FSelRow = ARow;
        }
    } else if (dataCol >= 0 && dataCol < FColumns->Count()) {
        TColumn* column = FColumns->Items(dataCol);
        // A hidden column paints nothing; its width is negative in any case.
        if (!column->Visible()) return;
        if (!fixed) {
            cv->Font()->Assign(column->Font());
            cv->Brush()->SetColor(column->Color());
        }
        if (dataRow < 0) {
            DrawTitleCell(ACol, ARow, column, ARect, AState);
        } else if (!FDataLink->Active() || dataRow >= FDataLink->RecordCount()) {
            cv->FillRect(ARect);
        } else {
            // Column values are read from the link's active record, so the scope shows row dataRow
            // while painting and then puts the old record back. A row that is not in the window is
            // painted blank.
            TActiveRecordScope show(FDataLink.get(), dataRow);
            if (!show.Shown()) {
                cv->FillRect(ARect);
                return;
            }
            TField* f = column->Field();
            const String value = f ? f->DisplayText() : String();
            if (HighlightCell(dataCol, dataRow, value, AState) && DefaultDrawing()) {
                cv->Brush()->SetColor(clHighlight);
                cv->Font()->SetColor(clHighlightText);
            }
            if (!Enabled()) cv->Font()->SetColor(clGrayText);
            if (DefaultDrawing()) WriteText(cv, ARect, 2, 2, value, column->Alignment());
            // The default text is written first. OnDrawDataCell fires only for default columns,
            // while OnDrawColumnCell fires for every column.
            if (FColumns->State() == TDBGridColumnsState::csDefault) DrawDataCell(ARect, f, AState);
            DrawColumnCell(ARect, dataCol, column, AState);
        }
        // The focus rectangle needs a selected data cell, no row selection, no update in progress,
        // a hidden editor and a focused grid.
        if (!fixed && dataRow >= 0 && DefaultDrawing() && AState.Contains(gdSelected) &&
            (FOptions.Contains(dgAlwaysShowSelection) || IsActiveControl()) &&
            !FOptions.Contains(dgRowSelect) && FUpdateLock == 0 && !EditorMode() && IsActiveControl())
            cv->DrawFocusRect(ARect);
    } else {
        cv->Brush()->SetColor(fixed ? FixedColor() : Color());
        cv->FillRect(ARect);
    }
    if (fixed && lines) {
        // The edges are drawn on the rect grown back by the pixel that was taken off earlier.
        TRect r(ARect.Left - 1, ARect.Top - 1, ARect.Right + 1, ARect.Bottom + 1);
        DrawEdge(cv, r, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
        DrawEdge(cv, r, BDR_RAISEDINNER, BF_TOPLEFT);
    }
}

// --- editing
// ------------------------------------------------------------------------------------------------------------

bool TCustomDBGrid::CanEditShow() {
    // There is no editor during a layout, with an inactive link, without dgEditing, on the
    // indicator or past the columns, or on the title row.
    if (FLayoutLock != 0 || !FDataLink->Active() || !FOptions.Contains(dgEditing)) return false;
    const int i = SelectedIndex();
    if (i < 0 || i >= FColumns->Count() || Row() < FTitleOffset) return false;
    // Otherwise the editor shows if it is always shown or editor mode was requested.
    return FOptions.Contains(dgAlwaysShowEditor) || EditorMode();
}

bool TCustomDBGrid::CanEditModify() {
    if (FReadOnly || !FDataLink->Active() || FDataLink->ReadOnly()) return false;
    const int i = SelectedIndex();
    if (i < 0 || i >= FColumns->Count()) return false;
    TColumn* c = FColumns->Items(i);
    TField* f = c->Field();
    if (c->ReadOnly() || !f || !f->CanModify()) return false;
    // As a side effect, the dataset is put into edit through the link and the link is marked
    // modified, so UpdateData writes the text later. If the dataset does not enter edit, the
    // method returns false.
    FDataLink->Edit();
    if (!FDataLink->Editing()) return false;
    FDataLink->Modified();
    return true;
}

bool TCustomDBGrid::CanEditAcceptKey(Char Key) {
    TField* f = SelectedField();
    // Only keys that the selected field's IsValidChar accepts get through.
    return FDataLink->Active() && f && f->IsValidChar(Key);
}

String TCustomDBGrid::GetEditText(int ACol, int) {
    String text;
    const int i = RawToDataColumn(ACol);
    if (FDataLink->Active() && i >= 0 && i < FColumns->Count())
        if (TField* f = FColumns->Items(i)->Field()) text = f->EditText();
    // The text loaded into the editor is kept in FEditText, which RecordChanged compares against
    // later.
    FEditText = text;
    return text;
}

void TCustomDBGrid::SetEditText(int, int, const String& Value) {
    FEditText = Value;
}

int TCustomDBGrid::GetEditLimit() {
    TField* f = SelectedField();
    // A string field's size is the limit; every other type returns 0.
    return f && (f->DataType() == ftString || f->DataType() == ftWideString) ? f->Size() : 0;
}

String TCustomDBGrid::GetEditMask(int ACol, int) {
    const int i = RawToDataColumn(ACol);
    if (FDataLink->Active() && i >= 0 && i < FColumns->Count())
        if (TField* f = FColumns->Items(i)->Field()) return f->EditMask();
    return String();
}

TEditStyle TCustomDBGrid::GetEditStyle(int ACol, int) {
    const int i = RawToDataColumn(ACol);
    if (i < 0 || i >= FColumns->Count()) return esSimple;
    TColumn* c = FColumns->Items(i);
    switch (c->ButtonStyle()) {
    case TColumnButtonStyle::cbsEllipsis:
        return esEllipsis;
    case TColumnButtonStyle::cbsAuto:
        // An auto button becomes a pick list only for a column that is bound to a field, not
        // read-only, and has a non-empty pick list.
        if (c->Field() && !c->ReadOnly() && c->FPickList && c->FPickList->Count() > 0) return esPickList;
        return esSimple;
    default:
        return esSimple;
    }
}

TInplaceEdit* TCustomDBGrid::CreateEditor() {
    auto* editor = new TInplaceEditList(this);
    editor->OnEditButtonClick = [this](TObject*) { EditButtonClick(); };
    // The list is refilled from the column under ACol each time it is requested. Without a pick
    // list it stays empty.
    editor->OnGetPickListItems = [this](int ACol, int, TStrings* Items) {
        Items->Clear();
        const int i = RawToDataColumn(ACol);
        if (i >= 0 && i < FColumns->Count() && FColumns->Items(i)->FPickList)
            Items->Assign(FColumns->Items(i)->FPickList.get());
    };
    return editor;
}

bool TCustomDBGrid::ConfirmDelete() {
    // Any answer other than Cancel counts as yes.
    return PlainMessageBox(SDeleteRecordQuestion(), String(), MB_OKCANCEL | MB_ICONQUESTION) != IDCANCEL;
}

void TCustomDBGrid::EditButtonClick() {
    if (OnEditButtonClick) OnEditButtonClick(this);
}

// --- clicks, moves, keys
// ---------------------------------------------------------------------------------------------------

void TCustomDBGrid::TitleClick(TColumn* Column) {
    if (OnTitleClick) OnTitleClick(Column);
}

void TCustomDBGrid::CellClick(TColumn* Column) {
    if (OnCellClick) OnCellClick(Column);
}

void TCustomDBGrid::ColEnter() {
    if (OnColEnter) OnColEnter(this);
}

void TCustomDBGrid::ColExit() {
    if (OnColExit) OnColExit(this);
}

void TCustomDBGrid::ColumnMoved(int FromIndex, int ToIndex) {
    // Moves involving the indicator column are ignored. FTitlePressCol is reset so that MouseUp
    // does not report a title click for a title that was dragged.
    const int from = RawToDataColumn(FromIndex), to = RawToDataColumn(ToIndex);
    if (from < 0 || to < 0 || from >= FColumns->Count() || to >= FColumns->Count()) return;
    FTitlePressCol = -1;
    {
        TLayoutScope hold(this);
        // Moved default columns stay where they were put: they are the grid's own columns from now on.
        for (int i = 0; i < FColumns->Count(); ++i)
            FColumns->Items(i)->FStored = true;
        FColumns->Items(from)->SetIndex(to);
    }
    // The handler receives data indices, and only after the layout hold has ended.
    if (OnColumnMoved) OnColumnMoved(this, from, to);
}

void TCustomDBGrid::ColWidthsChanged() {
    // A width the user dragged goes to its column (the layout that follows takes it back from there).
    if (FLayoutLock == 0 && FUpdateLock == 0 && FLaidOut) {
        TLayoutScope hold(this);
        // The loop stops at the first raw column with no column behind it, such as the placeholder
        // column of an empty grid. Hidden columns and negative widths are left unchanged.
        for (int raw = FIndicatorOffset; raw < ColCount(); ++raw) {
            const int i = RawToDataColumn(raw);
            if (i >= FColumns->Count()) break;
            TColumn* c = FColumns->Items(i);
            const int w = ColWidths(raw);
            if (c->Visible() && w >= 0 && w != c->Width()) c->SetWidth(w);
        }
    }
    TCustomGrid::ColWidthsChanged();
}

void TCustomDBGrid::TopLeftChanged() {
    TCustomGrid::TopLeftChanged();
    // The grid's rows are the records in view: it never scrolls down by itself.
    if (TopRow() != FTitleOffset && FTitleOffset < RowCount()) {
        // When the base grid has scrolled, the top row is forced back under the title and the grid
        // repaints.
        FTopLeft.Y = FTitleOffset;
        InvalidateGrid();
    }
}

void TCustomDBGrid::BeginColumnDrag(int& Origin, int& Destination, TPoint MousePt, bool& Allowed) {
    TCustomGrid::BeginColumnDrag(Origin, Destination, MousePt, Allowed);
    // The indicator column cannot be dragged, and dragging requires dgColumnResize.
    Allowed = Allowed && Origin >= FIndicatorOffset && FOptions.Contains(dgColumnResize);
}

void TCustomDBGrid::CheckColumnDrag(int& Origin, int& Destination, TPoint MousePt, bool& Allowed) {
    TCustomGrid::CheckColumnDrag(Origin, Destination, MousePt, Allowed);
    // A drop is allowed only onto a data column.
    Allowed = Allowed && Destination >= FIndicatorOffset && Destination < ColCount();
}

void TCustomDBGrid::MoveCol(int RawCol, int Direction) {
    // The column is clamped to the data columns. Direction ±1 then steps past columns of zero or
    // negative width. Example with data at raw 1 to 4 and raw 2 hidden: MoveCol(2, 1) lands on 3
    // and MoveCol(2, -1) lands on 1. Stepping off either end moves nothing.
    RawCol = std::clamp(RawCol, FIndicatorOffset, ColCount() - 1);
    if (Direction != 0)
        while (RawCol < ColCount() && RawCol >= FIndicatorOffset && ColWidths(RawCol) <= 0)
            RawCol += Direction;
    if (RawCol < FIndicatorOffset || RawCol >= ColCount()) return;
    const int old = Col();
    if (RawCol == old) return;
    // What was typed into the cell goes to its field before another column is edited (a refused text
    // keeps the editor where it is).
    FDataLink->UpdateDataNow();
    if (EditorMode()) HideEditor();
    // A ColExit handler may move the column itself; if it does, this move is abandoned. FInColExit
    // stops a MoveCol made from that handler from calling ColExit again. TReset clears the flag
    // even if the handler throws.
    if (!FInColExit) {
        FInColExit = true;
        struct TReset {
            bool& F;
            ~TReset() { F = false; }
        } reset{FInColExit};
        ColExit();
        if (Col() != old) return;
    }
    MoveCurrent(RawCol, Row(), true, true);
    ColEnter();
    if (FOptions.Contains(dgAlwaysShowEditor)) ShowEditor();
}

// An untouched inserted record is cancelled, except at Eof, where Down leaves it as it is.
void TCustomDBGrid::NextRow() {
    TDataSet* ds = FDataLink->DataSet();
    if (ds->State() == dsInsert && !ds->Modified() && !FDataLink->IsModified()) {
        if (ds->Eof()) return;
        ds->Cancel();
        return;
    }
    // Moving past the last record appends a new one when the dataset, the grid and dgEditing all
    // allow it.
    FDataLink->MoveBy(1);
    if (ds->Eof() && ds->CanModify() && !FReadOnly && FOptions.Contains(dgEditing)) ds->Append();
}

void TCustomDBGrid::PriorRow() {
    TDataSet* ds = FDataLink->DataSet();
    // Up from an untouched inserted record at Eof cancels it instead of moving.
    if (ds->State() == dsInsert && !ds->Modified() && ds->Eof() && !FDataLink->IsModified())
        ds->Cancel();
    else
        FDataLink->MoveBy(-1);
}

void TCustomDBGrid::Tab(bool GoForward) {
    int col = Col();
    // The guard limits the search to two passes over the columns, so a grid with no visible tab
    // stop still ends the loop. Example with an indicator and 3 data columns: moving forward from
    // raw 3, col 4 reaches ColCount 4, so NextRow runs and col becomes 1.
    for (int guard = 0; guard <= ColCount() * 2; ++guard) {
        if (GoForward) {
            ++col;
            if (col >= ColCount()) {
                NextRow();
                col = FIndicatorOffset;
            }
        } else {
            --col;
            if (col < FIndicatorOffset) {
                PriorRow();
                col = ColCount() - 1;
            }
        }
        const int i = RawToDataColumn(col);
        if (i >= 0 && i < FColumns->Count() && FColumns->Items(i)->Visible() && TabStops(col)) break;
    }
    MoveCol(col, 0);
}

void TCustomDBGrid::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // The base handler runs first. Key is set to 0 once handled and restored for any key not
    // handled here.
    if (Key == 0 || !FDataLink->Active() || !CanGridAcceptKey(Key, Shift)) return;
    TDataSet* ds = FDataLink->DataSet();
    const bool ctrl = Shift.Contains(ssCtrl);
    const Word key = Key;
    Key = 0;
    if (ctrl) {
        switch (key) {
        case VK_UP:
        case VK_PRIOR:
            // Goes to the window's first record: ActiveRecord 4 gives MoveBy(-4).
            FDataLink->MoveBy(-FDataLink->ActiveRecord());
            return;
        case VK_DOWN:
        case VK_NEXT:
            // Goes to the last buffer row: BufferCount 9 with ActiveRecord 4 gives MoveBy(4).
            FDataLink->MoveBy(FDataLink->BufferCount() - FDataLink->ActiveRecord() - 1);
            return;
        case VK_LEFT:
            MoveCol(FIndicatorOffset, 1);
            return;
        case VK_RIGHT:
            MoveCol(ColCount() - 1, -1);
            return;
        case VK_HOME:
            ds->First();
            return;
        case VK_END:
            ds->Last();
            return;
        case VK_DELETE:
            // Deleting needs a writable grid and dataset, a non-empty dataset and dgEditing, plus
            // a confirmed answer when dgConfirmDelete is set.
            if (!FReadOnly && !ds->IsEmpty() && ds->CanModify() && FOptions.Contains(dgEditing) &&
                (!FOptions.Contains(dgConfirmDelete) || ConfirmDelete()))
                ds->Delete();
            return;
        default:
            Key = key;
            return;
        }
    }
    switch (key) {
    case VK_UP:
        PriorRow();
        break;
    case VK_DOWN:
        NextRow();
        break;
    case VK_LEFT:
        MoveCol(Col() - 1, -1);
        break;
    case VK_RIGHT:
        MoveCol(Col() + 1, 1);
        break;
    case VK_HOME:
        // With only one data column, or with row selection, Home and End move through records;
        // otherwise they move through columns.
        if (ColCount() == FIndicatorOffset + 1 || FOptions.Contains(dgRowSelect))
            ds->First();
        else
            MoveCol(FIndicatorOffset, 1);
        break;
    case VK_END:
        if (ColCount() == FIndicatorOffset + 1 || FOptions.Contains(dgRowSelect))
            ds->Last();
        else
            MoveCol(ColCount() - 1, -1);
        break;
    case VK_NEXT:
        FDataLink->MoveBy(VisibleDataRowCount());
        break;
    case VK_PRIOR:
        FDataLink->MoveBy(-VisibleDataRowCount());
        break;
    case VK_INSERT:
        if (ds->CanModify() && !FReadOnly && FOptions.Contains(dgEditing)) ds->Insert();
        break;
    case VK_TAB:
        if (!Shift.Contains(ssAlt)) Tab(!Shift.Contains(ssShift));
        break;
    case VK_ESCAPE:
        // Reset drops the grid's pending text, or cancels the dataset's own edit when there is
        // none.
        FDataLink->Reset();
        if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
        break;
    case VK_F2:
        if (!FOptions.Contains(dgEditing) || FOptions.Contains(dgRowSelect)) break;
        if (EditorMode()) {
            HideEditor();
        } else {
            SetEditorMode(true);
            // F2 puts the caret after the text instead of selecting it, as typing over would.
            if (TInplaceEdit* e = InplaceEditor(); e && e->Visible())
                e->SetSelStart(static_cast<int>(e->Text().size()));
        }
        break;
    default:
        Key = key;
        break;
    }
}

void TCustomDBGrid::KeyPress(Char& Key) {
    // Enter (typed in the grid or in its editor) writes the cell and moves on to the next column, as Tab.
    if (Key == QChar(13)) {
        Key = QChar(0);
        // Enter is consumed even when the link is inactive.
        if (!FDataLink->Active()) return;
        // Written while the editor still shows: a text the field refuses stays there to be mended.
        FDataLink->UpdateDataNow();
        if (EditorMode()) HideEditor();
        Tab(true);
        return;
    }
    TCustomGrid::KeyPress(Key);
}

void TCustomDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FTitlePressCol = -1;
    // The grid takes focus first. If it still lacks focus after SetFocus, the click goes no
    // further.
    if (CanFocus() && !IsActiveControl()) {
        SetFocus();
        if (!IsActiveControl()) return;
    }
    if (Button == mbLeft && Shift.Contains(ssDouble)) {
        DblClick();
        return;
    }
    TGridState state = gsNormal;
    int index = -1, pos = 0, ofs = 0;
    CalcSizingState(X, Y, state, index, pos, ofs);
    const TGridCoord cell = MouseCoord(X, Y);
    if (state != gsNormal || (cell.Y >= 0 && cell.Y < FTitleOffset)) {
        // Titles and edges: sizing and moving columns are the grid's own.
        FDataLink->UpdateDataNow();
        // Only a press inside a title, not on an edge, is remembered for MouseUp's title click.
        if (cell.Y >= 0 && cell.Y < FTitleOffset && state == gsNormal) FTitlePressCol = cell.X;
        if (FOptions.Contains(dgColumnResize) || state != gsNormal)
            TCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (cell.X < 0 || cell.Y < 0 || !FDataLink->Active()) {
        TCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    // The update lock held during the click suppresses cell highlight (except with row selection)
    // and the focus rectangle. TEnd releases it even if a move throws.
    BeginUpdate();
    struct TEnd {
        TCustomDBGrid* G;
        ~TEnd() { G->EndUpdate(); }
    } end{this};
    FDataLink->UpdateDataNow();
    const int oldCol = Col(), oldRow = Row();
    if (EditorMode() && (cell.X != oldCol || cell.Y != oldRow)) HideEditor();
    // The clicked row's record is reached by moving the dataset by the row difference: clicked row
    // 7 with current row 3 gives MoveBy(4).
    if (cell.Y - Row() != 0) FDataLink->MoveBy(cell.Y - Row());
    if (cell.X >= FIndicatorOffset) MoveCol(cell.X, 0);
    // The editor opens on a left click of the cell that was already current, or on any cell when
    // it is always shown; both cases require dgEditing.
    if (Button == mbLeft &&
        ((cell.X == oldCol && cell.Y == oldRow) || FOptions.Contains(dgAlwaysShowEditor)) &&
        FOptions.Contains(dgEditing))
        ShowEditor();
    else
        InvalidateEditor();
}

void TCustomDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const TGridState state = GridState();
    const int pressed = FTitlePressCol;
    FTitlePressCol = -1;
    TCustomGrid::MouseUp(Button, Shift, X, Y);
    // The end of a sizing drag reports no click, and neither does a release over the editor.
    if (state == gsColSizing || state == gsRowSizing) return;
    if (TInplaceEdit* e = InplaceEditor(); e && e->Visible() && e->BoundsRect().Contains(TPoint(X, Y)))
        return;
    const TGridCoord cell = MouseCoord(X, Y);
    if (Button != mbLeft || cell.X < FIndicatorOffset || cell.Y < 0) return;
    const int i = RawToDataColumn(cell.X);
    // Clicks on the indicator column or outside the cells are not reported.
    if (cell.Y < FTitleOffset) {
        // A title click: pressed and released on the same title, the column not moved meanwhile.
        if (pressed == cell.X && i < FColumns->Count()) TitleClick(FColumns->Items(i));
    } else if (SelectedIndex() >= 0 && SelectedIndex() < FColumns->Count()) {
        // Reports the current column, which is where MouseDown moved to.
        CellClick(FColumns->Items(SelectedIndex()));
    }
}

bool TCustomDBGrid::DoMouseWheelDown(TShiftState, TPoint) {
    // Each wheel step moves one record, and the wheel always counts as handled.
    if (FDataLink->Active()) FDataLink->MoveBy(1);
    return true;
}

bool TCustomDBGrid::DoMouseWheelUp(TShiftState, TPoint) {
    if (FDataLink->Active()) FDataLink->MoveBy(-1);
    return true;
}

void TCustomDBGrid::DoExit() {
    if (FDataLink->Active()) {
        TDataSet* ds = FDataLink->DataSet();
        // With dgCancelOnExit, an untouched inserted record is dropped when focus leaves.
        // Otherwise the pending text is written.
        if (FOptions.Contains(dgCancelOnExit) && ds->State() == dsInsert && !ds->Modified() &&
            !FDataLink->IsModified())
            ds->Cancel();
        else
            FDataLink->UpdateDataNow();
    }
    TCustomGrid::DoExit();
}

// --- published properties, for layouts
// --------------------------------------------------------------------------------------

namespace {

// Runs during static initialisation. It registers the option names and the published properties
// that layouts read and write. Columns load by clearing the collection and adding one item per
// entry. The bool exists only so the initializer has a value.
const bool registered = [] {
    RegisterEnum<TDBGridOption>({{"dgEditing", dgEditing},
                                 {"dgAlwaysShowEditor", dgAlwaysShowEditor},
                                 {"dgTitles", dgTitles},
                                 {"dgIndicator", dgIndicator},
                                 {"dgColumnResize", dgColumnResize},
                                 {"dgColLines", dgColLines},
                                 {"dgRowLines", dgRowLines},
                                 {"dgTabs", dgTabs},
                                 {"dgRowSelect", dgRowSelect},
                                 {"dgAlwaysShowSelection", dgAlwaysShowSelection},
                                 {"dgConfirmDelete", dgConfirmDelete},
                                 {"dgCancelOnExit", dgCancelOnExit},
                                 {"dgMultiSelect", dgMultiSelect}});
    RegisterClassInfo<TCustomDBGrid, TCustomGrid>("TCustomDBGrid")
        .CollectionProp(
            "Columns", [](TCustomDBGrid* G) { G->Columns()->Clear(); },
            [](TCustomDBGrid* G) -> TObject* { return G->Columns()->Add(); })
        .RefProp("DataSource", &TCustomDBGrid::DataSource, &TCustomDBGrid::SetDataSource)
        .Prop("Options", &TCustomDBGrid::Options, &TCustomDBGrid::SetOptions)
        .Prop("ReadOnly", &TCustomDBGrid::ReadOnly, &TCustomDBGrid::SetReadOnly)
        .ObjectProp("TitleFont", &TCustomDBGrid::TitleFont)
        .EventProp("OnDrawColumnCell", &TCustomDBGrid::OnDrawColumnCell)
        .EventProp("OnDrawDataCell", &TCustomDBGrid::OnDrawDataCell)
        .EventProp("OnColumnMoved", &TCustomDBGrid::OnColumnMoved)
        .EventProp("OnTitleClick", &TCustomDBGrid::OnTitleClick)
        .EventProp("OnCellClick", &TCustomDBGrid::OnCellClick)
        .EventProp("OnEditButtonClick", &TCustomDBGrid::OnEditButtonClick)
        .EventProp("OnColEnter", &TCustomDBGrid::OnColEnter)
        .EventProp("OnColExit", &TCustomDBGrid::OnColExit);
    RegisterClassInfo<TDBGrid, TCustomDBGrid>("TDBGrid");
    return true;
}();

} // namespace
