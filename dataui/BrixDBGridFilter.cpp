// The grid's filter row: one filter text per visible column, applied by Enter in the row. The owner may
// filter on the server (OnDoFiltrare); a paging view filters on its server; any other dataset is filtered
// by the grid itself over the records it holds, through a record-filter hook chained in front of the
// dataset's own. Every cell is checked before anything is filtered: a text the filter cannot use is
// refused once, with a message, and nothing changes.
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "dataui/BrixEditMiniFilter.h"

#include "data/BrixDBCtrl32Tools.h"
#include "data/BrixFilterEval.h"
#include "data/Rotunjiri.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/MLCtrl32.h"
#include "platform/db/DB.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Messages.h"

struct TBrixDBCustomGrid::TLocalColumnFilter {
    String FieldName;
    TFilterCondition Condition;
};

namespace {

// Controls disabled for the length of a filtering, enabled again whatever happens.
class TControlsOff {
public:
    explicit TControlsOff(TDataSet* DataSet) : FDataSet(DataSet) { FDataSet->DisableControls(); }
    ~TControlsOff() { FDataSet->EnableControls(); }
    TControlsOff(const TControlsOff&) = delete;
    TControlsOff& operator=(const TControlsOff&) = delete;

private:
    TDataSet* FDataSet;
};

String TraceTime(TDateTime Value) {
    return FormatDateTime(QStringLiteral("hh nn:ss:zzz"), Value);
}

// The text a cell filters with: letters upper-cased as the server's UPPER does them.
String CellFilterText(const String& Cell) {
    return FilterUpper(Cell);
}

} // namespace

// The editor's text, typed and not yet stored, goes to its cell; the editor then counts as unchanged, so
// that the cell's later changes show in it.
void TBrixDBCustomGrid::FlushFilterEditor() {
    if (!FFilterGrid || !FFilterGrid->EditorMode()) return;
    TInplaceEdit* editor = FFilterGrid->InplaceEditor();
    if (!editor || !editor->Modified() || FFilterGrid->Col() >= FFilterGrid->ColCount()) return;
    FFilterGrid->SetCells(FFilterGrid->Col(), FFilterGrid->Row(), editor->Text());
    editor->SetModified(false);
}

// --- the row in step with the columns ----------------------------------------------------------------------

int TBrixDBCustomGrid::FilterColumnAtCell(int Cell) const {
    if (!FFilterGrid) return -1;
    int n = FFilterGrid->FixedCols();
    for (int i = 0; i < Columns()->Count(); ++i) {
        if (!Columns()->Items(i)->Visible()) continue;
        if (n == Cell) return i;
        ++n;
    }
    return -1;
}

int TBrixDBCustomGrid::FilterCellOfColumn(int Index) const {
    if (!FFilterGrid || Index < 0 || Index >= Columns()->Count() || !Columns()->Items(Index)->Visible())
        return -1;
    int n = FFilterGrid->FixedCols();
    for (int i = 0; i < Index; ++i)
        if (Columns()->Items(i)->Visible()) ++n;
    return n;
}

namespace {

// The filter row scrolls in step with the grid only when it can scroll as far: the grid's own bar takes
// room from its cells, so the row gets an empty last cell as wide as what it has more (Cells: the fixed
// cells and one a visible column).
void FitFilterSpacer(TCustomGrid* Grid, TStringGrid* Row, int Cells) {
    const int spare = Row->ClientWidth() - Grid->ClientWidth() - Row->GridLineWidth();
    if (Cells <= Row->FixedCols() || spare <= 0) {
        if (Row->ColCount() != std::max(Cells, Row->FixedCols() + 1))
            Row->SetColCount(std::max(Cells, Row->FixedCols() + 1));
        return;
    }
    if (Row->ColCount() != Cells + 1) {
        Row->SetColCount(Cells + 1);
        Row->SetCells(Cells, 0, String());
    }
    if (Row->ColWidths(Cells) != spare) Row->SetColWidths(Cells, spare);
}

} // namespace

void TBrixDBCustomGrid::ResizeFilterColumns() {
    if (!FFilterGrid || ComponentState().Contains(csDesigning)) return;
    const int fixed = FFilterGrid->FixedCols();
    // What is being typed goes to its cell before the cells move; the editor shows its cell's new text after.
    FlushFilterEditor();
    TInplaceEdit* editor = FFilterGrid->EditorMode() ? FFilterGrid->InplaceEditor() : nullptr;
    // The texts go with the columns they were typed for; a column no longer shown gives its text up.
    std::vector<std::pair<TColumn*, String>> texts;
    for (std::size_t n = 0; n < FFilterCellColumns.size(); ++n) {
        const int cell = fixed + static_cast<int>(n);
        if (cell < FFilterGrid->ColCount())
            texts.emplace_back(FFilterCellColumns[n], FFilterGrid->Cells(cell, 0));
    }
    std::vector<TColumn*> shown;
    for (int i = 0; i < Columns()->Count(); ++i)
        if (Columns()->Items(i)->Visible()) shown.push_back(Columns()->Items(i));
    FFilterGrid->SetColCount(std::max(fixed + static_cast<int>(shown.size()), fixed + 1));
    for (std::size_t n = 0; n < shown.size(); ++n) {
        const int cell = fixed + static_cast<int>(n);
        FFilterGrid->SetColWidths(cell, shown[n]->Width() + fixed - 1);
        String text;
        for (const auto& [column, t] : texts)
            if (column == shown[n]) text = t;
        if (FFilterGrid->Cells(cell, 0) != text) FFilterGrid->SetCells(cell, 0, text);
    }
    // Without any visible column one empty cell stays, so that the row keeps a cell to stand on.
    if (shown.empty()) FFilterGrid->SetCells(fixed, 0, String());
    FFilterCellColumns = std::move(shown);
    FitFilterSpacer(this, FFilterGrid, fixed + static_cast<int>(FFilterCellColumns.size()));
    if (editor && FFilterGrid->Col() < FFilterGrid->ColCount()) {
        const String text = FFilterGrid->Cells(FFilterGrid->Col(), FFilterGrid->Row());
        if (editor->Text() != text) editor->SetText(text);
        editor->SetModified(false);
    }
}

void TBrixDBCustomGrid::InitFilterGrid() {
    if (!FFilterGrid || ComponentState().Contains(csDesigning)) return;
    StopSearch();
    if (FFilterGrid->FixedCols() < FFilterGrid->ColCount()) FFilterGrid->SetCol(FFilterGrid->FixedCols());
    if (FFilterGrid->Enabled()) {
        FFilterGrid->SetEditorMode(true);
        FFilterGrid->Invalidate();
        if (FFilterGrid->Showing() && FFilterGrid->CanFocus()) FFilterGrid->SetFocus();
    } else {
        FFilterGrid->SetEditorMode(false);
        if (Showing() && CanFocus()) SetFocus();
    }
}

void TBrixDBCustomGrid::ShowFilterColumns() {
    ResizeFilterColumns();
    InitFilterGrid();
}

void TBrixDBCustomGrid::InitFilter() {
    if (!FFilterGrid || ComponentState().Contains(csDesigning)) return;
    FFilterGrid->SetEnabled(FUseFilter);
}

void TBrixDBCustomGrid::InitFilterAfterConfig() {
    if (!FFilterGrid || ComponentState().Contains(csDesigning)) return;
    ResizeFilterColumns();
    if (FFilterGrid->FixedCols() < FFilterGrid->ColCount()) FFilterGrid->SetCol(FFilterGrid->FixedCols());
}

void TBrixDBCustomGrid::ClearAndResizeFilter() {
    // The texts follow their columns to their new places.
    ResizeFilterColumns();
}

void TBrixDBCustomGrid::AfterColumnSetChange() {
    SetRowHeights();
    ResizeFilterColumns();
    InvalidateGrid();
}

void TBrixDBCustomGrid::ClearFilterCells(int From) {
    if (!FFilterGrid) return;
    for (int c = std::max(From, 0); c < FFilterGrid->ColCount(); ++c)
        FFilterGrid->SetCells(c, 0, String());
}

void TBrixDBCustomGrid::SetFilterGrid(TStringGrid* Value) {
    if (Value == FFilterGrid) return;
    if (FFilterGrid) {
        FFilterGrid->OnKeyPress = nullptr;
        FFilterGrid->OnKeyDown = nullptr;
        FFilterGrid->OnTopLeftChanged = nullptr;
        FFilterGrid->RemoveFreeNotification(this);
    }
    FFilterGrid = Value;
    FFilterCellColumns.clear();
    if (!FFilterGrid) return;
    FFilterGrid->FreeNotification(this);
    FFilterGrid->OnKeyPress = [this](TObject* Sender, Char& Key) { GFilterKeyPress(Sender, Key); };
    FFilterGrid->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) {
        GFilterKeyDown(Sender, Key, Shift);
    };
    FFilterGrid->OnTopLeftChanged = [this](TObject* Sender) { GFilterTopLeftChanged(Sender); };
    ShowFilterColumns();
    InitFilter();
}

void TBrixDBCustomGrid::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomDBGrid::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFilterGrid) {
        FFilterGrid = nullptr;
        FFilterCellColumns.clear();
    }
}

void TBrixDBCustomGrid::GFilterTopLeftChanged(TObject*) {
    if (!FFilterGrid || FInGridScroll) return;
    const int first = FilterColumnAtCell(FFilterGrid->LeftCol());
    if (first < 0) return;
    const int raw = DataToRawColumn(first);
    if (raw < FixedCols() || raw >= ColCount() || raw == LeftCol()) return;
    FInFilterScroll = true;
    SetLeftCol(raw);
    FInFilterScroll = false;
}

void TBrixDBCustomGrid::FilterFollowsLeftCol() {
    if (!FFilterGrid || FInFilterScroll) return;
    // The grid's bar may have come or gone since the cells were laid out.
    FitFilterSpacer(this, FFilterGrid,
                    FFilterGrid->FixedCols() + static_cast<int>(FFilterCellColumns.size()));
    // The first visible column from the grid's first one in view.
    int cell = -1;
    for (int i = std::max(RawToDataColumn(LeftCol()), 0); i < Columns()->Count() && cell < 0; ++i)
        cell = FilterCellOfColumn(i);
    if (cell < FFilterGrid->FixedCols() || cell >= FFilterGrid->ColCount() || cell == FFilterGrid->LeftCol())
        return;
    FInGridScroll = true;
    FFilterGrid->SetLeftCol(cell);
    FInGridScroll = false;
}

// --- typing ------------------------------------------------------------------------------------------------

void TBrixDBCustomGrid::GFilterKeyPress(TObject*, Char& Key) {
    if (!FFilterGrid || ComponentState().Contains(csDesigning)) return;
    const int index = FilterColumnAtCell(FFilterGrid->Col());
    if (index < 0) {
        // The empty cell at the row's end (there so that the row scrolls as far as the grid) takes no
        // text; Enter there filters as anywhere in the row.
        if (FFilterGrid->Col() < FFilterGrid->FixedCols() + static_cast<int>(FFilterCellColumns.size()))
            return;
        if (Key == QChar(13)) {
            Key = QChar(0);
            DoFiltrate();
        } else if (Key != QChar(27)) {
            Key = QChar(0);
        }
        return;
    }
    if (Key == QChar(13)) {
        Key = QChar(0);
        DoFiltrate();
        return;
    }
    if (Key == QChar(27)) {
        if (TCustomForm* f = Screen->ActiveForm()) PostMessage(f, WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    const TBrixDBColumn* c = BrixColumn(index);
    if ((c && !c->IsFiltered()) || (FSeparatorMode != 0 && index == FSeparatorColumn)) {
        Key = QChar(0);
        return;
    }
    const int kind = c ? c->DataType() : fkText;
    CheckFilterKeyPress(kind, Key);
    // "=" asks for an exact number only in front of it.
    if (kind == fkNumber && Key == u'=') {
        auto* editor = dynamic_cast<TCustomEdit*>(FFilterGrid->InplaceEditor());
        if (editor && editor->SelStart() > 0) Key = QChar(0);
    }
}

void TBrixDBCustomGrid::GFilterKeyDown(TObject*, Word& Key, TShiftState Shift) {
    if (!Showing() || ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning) ||
        !CanFocus())
        return;
    switch (Key) {
    case VK_DOWN:
        SetFocus();
        Key = 0;
        break;
    case VK_F1:
        if (Shift.Contains(ssAlt)) {
            FilterPopupPopup();
            Key = 0;
        }
        break;
    case VK_F3:
        Key = 0;
        // With column sets the grid switches them itself; otherwise the form has the key.
        if (FSeparatorMode != 0) {
            ShowHideSecundaryColls();
            if (FFilterGrid->Showing() && FFilterGrid->CanFocus()) FFilterGrid->SetFocus();
        } else {
            if (TCustomForm* f = Screen->ActiveForm()) PostMessage(f, WM_KEYDOWN, VK_F3, 0);
            PostMessage(FFilterGrid, WM_SETFOCUS, 0, 0);
        }
        break;
    default:
        break;
    }
}

void TBrixDBCustomGrid::FilterPopupPopup() {
    if (!FFilterGrid) return;
    // The column shown in the cell, whatever columns to its left are hidden.
    const int index = FilterColumnAtCell(FFilterGrid->Col());
    if (index < 0) return;
    if (FSeparatorMode != 0 && index == FSeparatorColumn) return;
    const TBrixDBColumn* c = BrixColumn(index);
    if (c && !c->IsFiltered()) return;
    // The dialog adds to the cell's text: what is being typed in it counts.
    FlushFilterEditor();
    GetEditMiniFilter(FFilterGrid, Columns()->Items(index)->Title()->Caption(), c ? c->DataType() : fkText);
}

int TBrixDBCustomGrid::GetColumnFromFilter() {
    if (!FFilterGrid) return 1;
    const int index = FilterColumnAtCell(FFilterGrid->Col());
    return index >= 0 ? index : std::min(1, Columns()->Count() - 1);
}

void TBrixDBCustomGrid::MakeSortColumnFromFilter() {
    const int index = GetColumnFromFilter();
    // Making it the sorted column steps its way once (none, ascending, descending); a column that is not
    // sortable stays as it is.
    SetSortedColumn(BrixColumn(index));
}

// --- filtering ---------------------------------------------------------------------------------------------

bool TBrixDBCustomGrid::CheckFilterCells(String& Error, int& Cell) {
    Error.clear();
    Cell = -1;
    if (!FFilterGrid) return true;
    TDataSet* ds = DataLink() ? DataLink()->DataSet() : nullptr;
    // Raw conditions go to the server as typed: only where the view's description allows them.
    const bool server = static_cast<bool>(OnDoFiltrare) || (ds && CanFilterOnServer(ds));
    const bool raw = server && ds && AllowsRawSQLFilter(ds);
    for (int i = 0; i < Columns()->Count(); ++i) {
        const int cell = FilterCellOfColumn(i);
        if (cell < 0 || cell >= FFilterGrid->ColCount()) continue;
        const String text = FFilterGrid->Cells(cell, 0);
        const TBrixDBColumn* c = BrixColumn(i);
        if (text.isEmpty() || (c && !c->IsFiltered())) continue;
        const int kind = c ? c->DataType() : fkText;
        String error;
        TFilterCondition condition;
        if (text.startsWith(u'@')) {
            if (raw && text.size() > 1) continue;
            error = MLFormat(MLCtrl32()->mlEroareInConditiaS->Text(), {EscapeBxLabel(text)});
        } else if (ParseFilterCondition(CellFilterText(text), kind, condition, error)) {
            continue;
        }
        Error = error;
        Cell = cell;
        return false;
    }
    return true;
}

void TBrixDBCustomGrid::ComposeFilter(String& Filter) {
    if (!FFilterGrid || ComponentState().Contains(csDesigning)) return;
    FFilterCaption.clear();
    String result;
    TDataSet* ds = DataLink() ? DataLink()->DataSet() : nullptr;
    const bool raw = ds && AllowsRawSQLFilter(ds);
    // Every column, the last one too (the indicator column is no column).
    for (int i = 0; i < Columns()->Count(); ++i) {
        const int cell = FilterCellOfColumn(i);
        if (cell < 0 || cell >= FFilterGrid->ColCount()) continue;
        TColumn* column = Columns()->Items(i);
        const TBrixDBColumn* c = BrixColumn(i);
        if (c && !c->IsFiltered()) {
            FFilterGrid->SetCells(cell, 0, String());
            continue;
        }
        const String text = FFilterGrid->Cells(cell, 0);
        if (text.isEmpty()) continue;
        String description, sql;
        if (text.startsWith(u'@') && !raw) {
            // A raw condition the view does not allow narrows to nothing, never widens.
            sql = QStringLiteral("1=0");
            description = "@11 $1" + EscapeBxLabel(text);
        } else {
            ConditieSQLFromFilter(column->Title()->Caption(), column->FieldName(), CellFilterText(text),
                                  c ? c->DataType() : fkText, description, sql);
        }
        if (sql.isEmpty()) continue;
        if (!result.isEmpty()) {
            result += QStringLiteral("and");
            FFilterCaption += QStringLiteral(" si ");
        }
        result += "(" + sql + ")";
        FFilterCaption += description;
    }
    if (!FFilterCaption.isEmpty()) FFilterCaption.remove(0, 1);
    Filter = result;
}

void TBrixDBCustomGrid::CreateFiltered(const String& Filter) {
    if (OnCreateFiltered) OnCreateFiltered(Filter);
}

std::vector<String> TBrixDBCustomGrid::LocalFilterFields() const {
    std::vector<String> names;
    for (const auto& f : FLocalFilter)
        names.push_back(f->FieldName);
    return names;
}

void TBrixDBCustomGrid::ClearFilterList() {
    FLocalFilter.clear();
    if (!FFilterHook.Installed()) return;
    FFilterHook.Remove();
    // The dataset filters as it did before the grid's filter came.
    TDataSet* ds = DataLink() ? DataLink()->DataSet() : nullptr;
    if (ds && ds == FFilterDataSet && ds->Filtered() != FFilteredBefore) ds->SetFiltered(FFilteredBefore);
    FFilterDataSet = nullptr;
}

void TBrixDBCustomGrid::ApplyLocalFilter(TDataSet* DataSet) {
    std::vector<std::shared_ptr<const TLocalColumnFilter>> list;
    for (int i = 0; i < Columns()->Count(); ++i) {
        const int cell = FilterCellOfColumn(i);
        if (cell < 0 || cell >= FFilterGrid->ColCount()) continue;
        TColumn* column = Columns()->Items(i);
        const TBrixDBColumn* c = BrixColumn(i);
        const String text = FFilterGrid->Cells(cell, 0);
        if (text.isEmpty() || (c && !c->IsFiltered()) || !column->Field()) continue;
        auto f = std::make_shared<TLocalColumnFilter>();
        f->FieldName = column->Field()->FieldName();
        String error;
        // Checked already: a text that does not parse here filters nothing rather than everything.
        if (!ParseFilterCondition(CellFilterText(text), c ? c->DataType() : fkText, f->Condition, error))
            f->Condition.Terms.clear();
        list.push_back(std::move(f));
    }
    const bool wasFiltered = FFilterHook.Installed() ? FFilteredBefore : DataSet->Filtered();
    TDataSet* previous = FFilterDataSet;
    FLocalFilter.clear();
    FFilterHook.Remove();
    if (previous && previous != DataSet && previous->Filtered() != FFilteredBefore)
        previous->SetFiltered(FFilteredBefore);
    if (list.empty()) {
        FFilterDataSet = nullptr;
        if (DataSet->Filtered() != wasFiltered) DataSet->SetFiltered(wasFiltered);
        return;
    }
    FLocalFilter = list;
    FFilterDataSet = DataSet;
    FFilteredBefore = wasFiltered;
    // The fields are looked up once per filtering, not per record; a dataset that makes its fields anew
    // finds them again.
    struct TBound {
        std::vector<std::shared_ptr<const TLocalColumnFilter>> Filters;
        std::vector<TField*> Fields;
        const TFields* Owner = nullptr;
        int Count = -1;
        // The dataset's own record filter counts only when it was in force before the grid's came.
        bool Chained = false;
    };
    auto bound = std::make_shared<TBound>();
    bound->Filters = std::move(list);
    bound->Chained = wasFiltered;
    FFilterHook =
        HookFilterRecord(DataSet, [bound](const TFilterRecordEvent& Next, TDataSet* D, bool& Accept) {
            if (bound->Owner != D->Fields() || bound->Count != D->Fields()->Count()) {
                bound->Fields.clear();
                for (const auto& f : bound->Filters)
                    bound->Fields.push_back(D->FindField(f->FieldName));
                bound->Owner = D->Fields();
                bound->Count = D->Fields()->Count();
            }
            for (std::size_t i = 0; i < bound->Filters.size(); ++i) {
                const TFilterCondition& condition = bound->Filters[i]->Condition;
                if (condition.Terms.empty() || !Trece(condition, bound->Fields[i])) {
                    Accept = false;
                    return;
                }
            }
            if (bound->Chained && Next) Next(D, Accept);
        });
    if (!DataSet->Filtered()) DataSet->SetFiltered(true);
}

bool TBrixDBCustomGrid::DoFiltrate() {
    // What is being typed counts.
    FlushFilterEditor();
    ClearSelection();
    bool sqlFiltering = false;
    String error;
    int cell = -1;
    if (!CheckFilterCells(error, cell)) {
        // Refused once, here: the user corrects the cell the message names.
        if (FFilterGrid && cell >= 0) {
            FFilterGrid->SetCol(cell);
            if (FFilterGrid->Showing() && FFilterGrid->CanFocus()) FFilterGrid->SetFocus();
        }
        MultiLangMsgDlg(error, MLCtrl32()->mlEroareInConditie->Text(), MsgDlgWarning, taCenter, {mbOK}, mbOK,
                        0);
        return false;
    }
    if (OnDoFiltrare) {
        const TDateTime start = MsgHolderNow();
        MsgHolderTrace(TraceTime(start) + " Start filtrare ", String());
        OnDoFiltrare(sqlFiltering);
        MsgHolderTrace("crono=" + FormatDateTime(QStringLiteral("nn:ss:zzz"), MsgHolderNow() - start) +
                           " End filtrare ",
                       String());
    }
    TDataSet* ds = DataLink() ? DataLink()->DataSet() : nullptr;
    if (!ds || !ds->Active()) return true;
    String filter;
    if (!sqlFiltering) {
        if (CanFilterOnServer(ds)) {
            ClearFilterList();
            ComposeFilter(filter);
            String refused;
            if (!ApplyServerFilter(ds, filter, refused)) {
                // The server's reason is plain text, not markup.
                MultiLangMsgDlg(EscapeBxLabel(refused), MLCtrl32()->mlEroareInConditie->Text(), MsgDlgWarning,
                                taCenter, {mbOK}, mbOK, 0);
                return false;
            }
        } else {
            TControlsOff off(ds);
            ComposeFilter(filter);
            const TDateTime start = MsgHolderNow();
            if (!filter.isEmpty()) MsgHolderTrace(TraceTime(start) + " Start filtrare ", filter);
            ApplyLocalFilter(ds);
            if (!FLocalFilter.empty())
                MsgHolderTrace(
                    "crono=" + FormatDateTime(QStringLiteral("nn:ss:zzz"), MsgHolderNow() - start) +
                        " End filtrare ",
                    filter);
        }
        if (filter.isEmpty()) InvalidateGrid();
    }
    CreateFiltered(sqlFiltering ? String() : filter);
    // An empty result leaves the focus in the filter row, so that the filter can be changed.
    if (Showing() && CanFocus() && !ds->IsEmpty() && !ComponentState().Contains(csDesigning)) SetFocus();
    return true;
}
