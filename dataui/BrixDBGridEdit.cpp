// The framework grid's keyboard and editing: its in-place editor, the grid's key table, type-to-search on
// the sorted column, copying cells, and the checks that run before a typed text reaches its field.
#include "dataui/BrixDBGrid.h"

#include "data/BrixDBCtrl32Tools.h"
#include "data/Rotunjiri.h"
#include "dataui/BrixDBColumns.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixCtrl32Tools.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/MLCtrl32.h"
#include "platform/db/DB.h"
#include "platform/db/DBFields.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Grids.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>

// Touch-screen editor used by DoLikeTouchScreen only when the grid has no OnTouchScreenEdit
// handler; while it stays null, nothing is called.
TBrixDBGridTouchEditFunc BrixDBGridTouchScreenEdit = nullptr;
namespace {
// True for float, BCD, FMTBcd and currency fields, and false for null. These are the fields whose
// text is evaluated as an expression before it is written and on Enter or "=".
bool IsFractional(const TField* F) {
    return F && (F->DataType() == ftFloat || F->DataType() == ftBCD || F->DataType() == ftFMTBcd ||
                 F->DataType() == ftCurrency);
}

// Date, date-time and timestamp fields. TypeToSearch never searches them, and a failed write on
// them always reports the wrong-date message.
bool IsTimeStamp(const TField* F) {
    return F && (F->DataType() == ftTimeStamp || F->DataType() == ftDateTime || F->DataType() == ftDate);
}

// Decimals a computed value is rounded to: the field's scale for exact decimals.
int FieldDecimals(const TField* F) {
    // The scale comes from Size, clamped at 0. For example, an FMTBcd field of size 2 rounds to 2
    // decimals; every other type rounds to 8.
    if (F && (F->DataType() == ftFMTBcd || F->DataType() == ftBCD)) return std::max(0, F->Size());
    return 8;
}

// A text that is a number as typed (sign, digits, separators): it is stored as it stands, so that an exact
// decimal never passes through floating point.
bool IsPlainNumber(const String& Text) {
    // Surrounding blanks are ignored, so " 12 " still counts as a plain number.
    const String t = Text.trimmed();
    bool digit = false;
    // A sign is allowed only as the first character, and separators may appear anywhere and any
    // number of times. For example, "-1.234,5" passes with either locale pair, while "2*3" fails
    // at "*".
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit())
            digit = true;
        else if ((c == '-' || c == '+') && i == 0)
            continue;
        else if (c != FormatSettings.DecimalSeparator && c != FormatSettings.ThousandSeparator)
            return false;
    }
    // A text made only of a sign or separators, such as "-", is not plain and goes to the
    // evaluator.
    return digit;
}

// Evaluates the text of a numeric cell. An empty text stays empty (the field becomes null); a plain number
// stays as typed; an expression becomes its value's text. False with the evaluator's reason otherwise.
bool EvaluateNumber(const TField* F, String& Text, String& Error) {
    // Blank text and plain numbers return true with Text untouched, so the evaluator is never
    // called for them.
    if (Text.trimmed().isEmpty() || IsPlainNumber(Text)) return true;
    bool failed = false;
    bool product = false;
    // The evaluator reports failure, whether its result is a product, and a reason, all through
    // its reference arguments.
    double v = SCExpresie(Text, failed, product, Error);
    if (failed) {
        // When the evaluator gives no reason, the generic wrong-value message is used.
        if (Error.isEmpty()) Error = MLCtrl32()->mlValoareEronata->Text();
        return false;
    }
    // Only a product is rounded, to FieldDecimals; any other result is kept as computed.
    if (product) v = BxRound(FieldDecimals(F), v);
    Text = SCGetStr(v);
    return true;
}

// The working month and year; today's while the host has set none.
void WorkingPeriod(Word& Year, Word& Month) {
    // A working period set by the host takes precedence over the calendar.
    if (AreLunaLucru()) {
        Year = static_cast<Word>(AnLucru);
        Month = static_cast<Word>(LunaLucru);
        return;
    }
    Word d = 0;
    // Without a working period, today's year and month are used and the day is discarded.
    DecodeDate(Date(), Year, Month, d);
}

// Stores the item at Index of a translated pick list: its value part, or for an item without one on a
// number field its position counted from 1.
void StoreChosenItem(TField* F, const TStrings* PickList, int Index) {
    // Index is the item's position in PickList, the same position CloseUp takes from the
    // drop-down's ItemIndex.
    EncodePickListItem(F, PickList, Index);
}
} // namespace

// --- the grid's keys -------------------------------------------------------------------------------------

bool TBrixDBCustomGrid::KeyDownMultiSelect(Word& Key, TShiftState Shift) {
    // Returning true means the key was consumed. Without a multi-select field (index below 0) or
    // an active link, nothing is done.
    if (FMultiSelectField < 0 || !DataLink() || !DataLink()->Active()) return false;
    TDataSet* ds = DataLink()->DataSet();
    // Exact comparisons, so Ctrl+Shift counts as neither.
    const bool shiftAlone = Shift == TShiftState{ssShift};
    const bool ctrlAlone = Shift == TShiftState{ssCtrl};
    switch (Key) {
    // Shift+Enter or Ctrl+Enter toggles the current row, but returns false so the grid still acts
    // on Enter.
    case VK_RETURN:
        if (shiftAlone || ctrlAlone) {
            InvertRowSelected();
            InvalidateGrid();
        }
        return false;
    // Shift+End toggles every row from the current one through the last, and Shift+Home toggles
    // back through the first. The row the cursor steps off last is toggled before Eof or Bof ends
    // the loop.
    case VK_END:
    case VK_HOME:
        if (!shiftAlone) return false;
        {
            // off holds the dataset for the length of the walk and is released at the end of the
            // block.
            TControlsDisabled off(ds);
            while (true) {
                InvertRowSelected();
                if (Key == VK_END)
                    ds->Next();
                else
                    ds->Prior();
                if (Key == VK_END ? ds->Eof() : ds->Bof()) break;
            }
        }
        InvalidateGrid();
        // The key is consumed so the grid does not move again after the walk.
        Key = 0;
        return true;
    case VK_UP:
    case VK_DOWN:
        // Shift+Up deselects and Shift+Down selects the current row before the grid moves, because
        // false lets the key go on.
        if (shiftAlone) {
            if (Key == VK_UP)
                DelRowSelected();
            else
                AddRowSelected();
            InvalidateGrid();
            return false;
        }
        // Up and Down without Shift alone continue here, so Ctrl+Up and Ctrl+Down clear the
        // selection like Ctrl+Left and Ctrl+Right.
        [[fallthrough]];
    case VK_LEFT:
    case VK_RIGHT:
        if (ctrlAlone) {
            ClearSelection();
            InvalidateGrid();
        }
        return false;
    default:
        return false;
    }
}

// KeyDown ignores the result; what matters is whether Key is zeroed.
bool TBrixDBCustomGrid::KeyDownSearch(Word& Key, TShiftState Shift) {
    const bool ctrl = Shift.Contains(ssCtrl);
    // FSearchColumn counts from 1. Zero or out of range gives no column, and so an empty cell
    // text.
    TColumn* column = FSearchColumn > 0 && FSearchColumn <= Columns()->Count()
                          ? Columns()->Items(FSearchColumn - 1)
                          : nullptr;
    // The current record's shown text in the search column, which the word steps below match
    // against.
    const String cell = column && column->Field() ? column->Field()->DisplayText() : String();
    // With nothing typed yet, Ctrl+Right seeds the search with the cell's first character.
    // Navigation keys fall through to the rules below, and any other key is left alone.
    if (FSearchText.isEmpty()) {
        if (Key == VK_RIGHT && ctrl) {
            if (!cell.isEmpty()) SetSearchText(cell.left(1));
            InvalidateSearchCells();
            Key = 0;
            return true;
        }
        switch (Key) {
        case VK_RETURN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            break;
        default:
            return false;
        }
    }
    // Ctrl+Left drops the last word. For example, "ABC DE" becomes "ABC " when the cell still
    // starts with that; otherwise one character is dropped. "ABC" becomes empty.
    if (Key == VK_LEFT && ctrl) {
        String t = FSearchText;
        while (!t.isEmpty() && t.back() == ' ')
            t.chop(1);
        const qsizetype blank = t.lastIndexOf(' ');
        t = blank < 0 ? String() : t.left(blank + 1);
        if (cell.toUpper().startsWith(t.toUpper()))
            SetSearchText(t);
        else
            SetSearchText(FSearchText.left(FSearchText.size() - 1));
        InvalidateSearchCells();
        Key = 0;
        return true;
    }
    // Ctrl+Right takes the next word from the cell. For example, with search "AB" and cell "ABC
    // DEF", the search becomes "ABC " and then "ABC DEF". A mismatch adds nothing.
    if (Key == VK_RIGHT && ctrl) {
        if (cell.toUpper().startsWith(FSearchText.toUpper())) {
            const qsizetype from = FSearchText.size();
            qsizetype blank = cell.indexOf(' ', from);
            String add = blank < 0 ? cell.mid(from) : cell.mid(from, blank - from);
            // A blank is added only when more text follows it, so the search never ends with a
            // blank the cell does not continue.
            if (blank >= 0 && blank + 1 < cell.size()) add += ' ';
            SetSearchText(FSearchText + add);
        }
        InvalidateSearchCells();
        Key = 0;
        return true;
    }
    // Any plain navigation key ends the search and still reaches the grid, since Key is kept.
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_RETURN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
        StopSearch();
        InvalidateGrid();
        return false;
    default:
        return false;
    }
}

void TBrixDBCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
    TDataSet* ds = DataLink() && DataLink()->Active() ? DataLink()->DataSet() : nullptr;
    // Plain Up on the first record ends any search and moves focus to the filter row when it can
    // take it.
    if (Key == VK_UP && Shift.Empty() && ds && ds->RecNo() == 1) {
        if (FSearchMode) {
            StopSearch();
            InvalidateGrid();
        }
        if (FFilterGrid && FFilterGrid->CanFocus()) {
            FFilterGrid->SetFocus();
            Key = 0;
            return;
        }
    }
    // In search mode, keys go only through KeyDownSearch, and the Insert, Delete and F-key rules
    // below are skipped.
    if (FSearchMode) {
        KeyDownSearch(Key, Shift);
        if (Key != 0) TCustomDBGrid::KeyDown(Key, Shift);
        return;
    }
    switch (Key) {
    case VK_DOWN:
        // Plain Down without auto-append gets the multi-select handling first, then reaches the
        // base with the grid read-only.
        if (!Shift.Contains(ssCtrl) && !FAutoAppendOnMove) {
            KeyDownMultiSelect(Key, Shift);
            // Read-only while the layer moves, so that moving past the last record appends nothing.
            const bool old = ReadOnly();
            // The exit guard restores the flag even if the base KeyDown throws.
            auto restore = TScopeExit([this, old] { SetReadOnly(old); });
            SetReadOnly(true);
            TCustomDBGrid::KeyDown(Key, Shift);
            return;
        }
        break;
    case VK_INSERT:
        // Ctrl+Insert copies the selected column's cell instead of the base handling.
        if (Shift.Contains(ssCtrl)) {
            TryCopyToClipboard(SelectedIndex());
            Key = 0;
            return;
        }
        // Shift+Insert is swallowed, and plain Insert is swallowed unless aoInsert is allowed.
        if (Shift.Contains(ssShift) || !FAllowedOps.Contains(aoInsert)) {
            Key = 0;
            return;
        }
        break;
    case VK_DELETE:
        // Ctrl+Delete is swallowed unless aoDelete is allowed.
        if (Shift.Contains(ssCtrl) && !FAllowedOps.Contains(aoDelete)) {
            Key = 0;
            return;
        }
        break;
    case VK_F3:
        // F3 switches column sets only in separator mode; otherwise it goes to the base.
        if (FSeparatorMode != 0) {
            ShowHideSecundaryColls();
            Key = 0;
            return;
        }
        break;
    case VK_F4:
        FindText();
        Key = 0;
        return;
    case VK_F5:
        FindNext();
        Key = 0;
        return;
    default:
        break;
    }
    // Keys not handled above pass through multi-select, then reach the base unless they were
    // zeroed.
    KeyDownMultiSelect(Key, Shift);
    if (Key != 0) TCustomDBGrid::KeyDown(Key, Shift);
}

// --- type-to-search ------------------------------------------------------------------------------------

void TBrixDBCustomGrid::KeyPress(Char& Key) {
    // An inactive link drops any search text, and the key still reaches the base.
    const bool active = DataLink() && DataLink()->Active();
    if (!active) {
        FSearchText.clear();
    } else if (Key != '\r' && SelectedIndex() >= 0) {
        // Backspace in search mode shortens the search text instead of editing the cell.
        if (FSearchMode && Key == '\b') {
            AddSearchChar(Key);
            Key = QChar(0);
        } else if (Key.unicode() >= 32 && Key.unicode() <= 127) {
            TypeToSearch(Key);
            if (FSearchMode) {
                AddSearchChar(Key);
                Key = QChar(0);
            }
        }
    }
    if (Key != QChar(0)) TCustomDBGrid::KeyPress(Key);
}

void TBrixDBCustomGrid::TypeToSearch(Char /*Key*/) {
    auto* c = ColumnAt(SelectedIndex());
    if (!c) return;
    // Outside the editor, typing in a sortable column that is not the sorted one makes it the
    // sorted column first.
    if (!EditorMode() && c->Sortable() && c != FSortedColumn) SetSortedColumn(c);
    // A search starts only on the sorted column with a direction (SortedWay not 0), and never when
    // one is already running.
    if (FSearchMode || c != FSortedColumn || c->SortedWay() == 0) return;
    if (IsTimeStamp(c->Field())) return;
    // The number counts from 1, and SetSearchColumn clears the old search text.
    SetSearchColumn(SelectedIndex() + 1);
    SetSearchMode(true);
}

void TBrixDBCustomGrid::WMChar(TWMKey& Message) {
    TCustomDBGrid::WMChar(Message);
}

void TBrixDBCustomGrid::WMGetDlgCode(TMessage& Message) {
    TCustomDBGrid::WMGetDlgCode(Message);
    // DLGC_WANTCHARS is added so character messages reach the grid and type-to-search works.
    Message.Result |= DLGC_WANTCHARS;
}

void TBrixDBCustomGrid::AddSearchChar(Char Ch) {
    if (!FSearchMode) return;
    TColumn* column = FSearchColumn > 0 && FSearchColumn <= Columns()->Count()
                          ? Columns()->Items(FSearchColumn - 1)
                          : nullptr;
    String t = FSearchText;
    // Backspace on an empty text changes nothing. A printable character must pass the field's
    // IsValidChar, and the first one is upper-cased when FChangeCase is set.
    if (Ch == '\b') {
        if (!t.isEmpty()) t.chop(1);
    } else if (Ch.unicode() > 31 && (!column || !column->Field() || column->Field()->IsValidChar(Ch))) {
        t += (t.isEmpty() && FChangeCase) ? Ch.toUpper() : Ch;
    }
    // A rejected character or a backspace on empty text does no search or repaint.
    if (t == FSearchText) return;
    FSearchText = t;
    // Unlike SetSearchText, this also searches with an empty text after the last character is
    // removed.
    if (DataLink() && DataLink()->Active()) SearchField(DataLink()->DataSet(), FSearchText);
    InvalidateSearchCells();
}

void TBrixDBCustomGrid::InvalidateSearchCells() {
    // Only the search column's title cell (row 0, when titles show) and its cell in the current
    // row are repainted.
    if (FSearchColumn <= 0) return;
    const int raw = DataToRawColumn(FSearchColumn - 1);
    if (Options().Contains(dgTitles)) InvalidateCell(raw, 0);
    InvalidateCell(raw, Row());
}

// FSearchColumn is kept, so the cells repainted are those of the column just searched.
void TBrixDBCustomGrid::StopSearch() {
    FSearchText.clear();
    SetSearchMode(false);
    FFindedColumn = -1;
    InvalidateSearchCells();
}

void TBrixDBCustomGrid::SetSearchText(const String& Value) {
    FSearchText = Value;
    // An empty value is stored without searching.
    if (DataLink() && DataLink()->Active() && !FSearchText.isEmpty())
        SearchField(DataLink()->DataSet(), FSearchText);
}

// Setting the same value again is ignored, so FSearchRemovedEditing is not overwritten.
void TBrixDBCustomGrid::SetSearchMode(bool Value) {
    if (Value == FSearchMode) return;
    FSearchMode = Value;
    if (Value) {
        // Editing is switched off during the search, and restored on leaving only when this step
        // removed it.
        FSearchRemovedEditing = Options().Contains(dgEditing);
        if (FSearchRemovedEditing) {
            HideEditor();
            SetOptions(Options() - TDBGridOptions{dgEditing});
        }
    } else if (FSearchRemovedEditing) {
        FSearchRemovedEditing = false;
        SetOptions(Options() + TDBGridOptions{dgEditing});
    }
}

void TBrixDBCustomGrid::SetSearchColumn(int Value) {
    FSearchColumn = Value;
    FSearchText.clear();
    FFindedColumn = -1;
}

// Returns the 1-based position of a case-insensitive match, or 0 when there is no search text or
// no match. For example, search "bc" in "ABCD" gives 2.
int TBrixDBCustomGrid::GetSearchTextPoz(const String& Text) const {
    if (FSearchText.isEmpty()) return 0;
    return static_cast<int>(Text.toUpper().indexOf(FSearchText.toUpper()) + 1);
}

bool TBrixDBCustomGrid::SelectCell(int ACol, int ARow) {
    // The indicator column and columns out of range skip the column's CanSelect and OnSelectCell.
    const int dc = RawToDataColumn(ACol);
    bool allowed = true;
    if (dc >= 0 && dc < Columns()->Count()) {
        if (auto* c = ColumnAt(dc)) allowed = c->CanSelect();
        // OnSelectCell sees the column's verdict and may change it either way.
        if (OnSelectCell) OnSelectCell(this, dc, allowed, ARow);
    }
    if (!allowed) return false;
    // Moving to another column ends the search; moving between rows in the same column keeps it.
    if (FSearchMode && ACol != Col()) {
        const int old = FSearchColumn;
        StopSearch();
        FSearchColumn = old;
        InvalidateSearchCells();
    }
    return TCustomDBGrid::SelectCell(ACol, ARow);
}

// --- copying -------------------------------------------------------------------------------------------

void TBrixDBCustomGrid::TryCopyToClipboard(int Index) {
    // Index is a data column. An out-of-range index, an inactive link, an empty dataset or a
    // column without a field all copy nothing.
    if (Index < 0 || Index >= Columns()->Count() || !DataLink() || !DataLink()->Active()) return;
    TDataSet* ds = DataLink()->DataSet();
    if (ds->IsEmpty()) return;
    TColumn* c = Columns()->Items(Index);
    if (!c->Field()) return;
    // A masked value never leaves the screen.
    if (ColumnIsHidden(c)) return;
    String text = c->Field()->DisplayText();
    auto* bc = dynamic_cast<TBrixDBColumn*>(c);
    // For translated columns the text goes through DecodeField with the column's pick list, as
    // CloseUp does for the editor.
    if (bc && bc->GetTranslateValue()) DecodeField(c->Field(), c->PickList(), text);
    Clipboard()->SetAsText(text);
}

// --- editing -------------------------------------------------------------------------------------------

TInplaceEdit* TBrixDBCustomGrid::CreateEditor() {
    // The editor's handlers capture this grid.
    auto* e = new TBrixDBInplaceEdit(this);
    e->OnPaintInplaceEdit = FOnPaintInplaceEdit;
    // The text extension is hidden before the column's button action runs.
    e->OnEditButtonClick = [this](TObject*) {
        HideTextExtension();
        EditButtonClick();
    };
    // A translated pick list shows the text part of each item, in the column's order.
    e->OnGetPickListItems = [this](int ACol, int, TStrings* Items) {
        Items->Clear();
        const int i = RawToDataColumn(ACol);
        TColumn* c = i >= 0 && i < Columns()->Count() ? Columns()->Items(i) : nullptr;
        if (!c || !c->PickList()) return;
        auto* bc = dynamic_cast<TBrixDBColumn*>(c);
        if (!bc || !bc->GetTranslateValue()) {
            Items->Assign(c->PickList());
            return;
        }
        for (int k = 0; k < c->PickList()->Count(); ++k)
            Items->Add(ExtractPickListText(c->PickList()->Strings(k)));
    };
    return e;
}

bool TBrixDBCustomGrid::CanEditAcceptKey(Char Key) {
    // "*" and "/" belong to the expressions a number cell takes.
    const TField* f = SelectedField();
    // Only float and FMTBcd fields take these characters here; other types follow the base rule.
    if ((Key == '*' || Key == '/') && f && (f->DataType() == ftFloat || f->DataType() == ftFMTBcd))
        return true;
    return TCustomDBGrid::CanEditAcceptKey(Key);
}

bool TBrixDBCustomGrid::CanEditModify() {
    const bool can = TCustomDBGrid::CanEditModify();
    // When editing is allowed, the link is marked modified so the record gets written.
    if (can) DataLink()->Modified();
    return can;
}

void TBrixDBCustomGrid::SetEditText(int ACol, int ARow, const String& Value) {
    // Kept for DoAfterUpdateData, which reports the last text set.
    FEditedText = Value;
    TCustomDBGrid::SetEditText(ACol, ARow, Value);
}

// Runs in this order: capture the typed text, complete the date, evaluate the number, call the
// owner's hook, validate, then write. A throw at any step stops the write.
void TBrixDBCustomGrid::DoBeforeUpdateData() {
    TField* f = SelectedField();
    if (!f) return;
    // The editor's text is the latest when it still shows.
    TInplaceEdit* e = InplaceEditor();
    const bool shown = e && e->Visible() && EditorMode();
    String text = shown ? e->Text() : EditingText();
    // The text as typed, before completion or evaluation, is what DoErrorUpdateData puts back.
    FTypedText = text;
    auto* c = ColumnAt(SelectedIndex());
    if (IsTimeStamp(f) && c && c->DefaultMonthYear()) CompleteazaDataLucru(text);
    if (IsFractional(f)) {
        String error;
        // A failed expression aborts the write with the evaluator's reason.
        if (!EvaluateNumber(f, text, error)) throw Exception(error);
    }
    // The hook receives the text by reference and may change it before validation.
    if (OnBeforeUpdateData) OnBeforeUpdateData(this, text);
    ValidateEditingField(f, text);
    FEditedText = text;
    TCustomDBGrid::SetEditText(Col(), Row(), text);
    // The layer writes what the editor holds.
    if (shown && e->Text() != text) {
        const bool modified = e->Modified();
        e->SetText(text);
        e->SetModified(modified);
    }
    String first;
    // The trace pairs field=text with the record's first field value, or an empty text when there
    // are no fields.
    if (DataLink()->DataSet()->FieldCount() > 0)
        first = DataLink()->DataSet()->Fields()->Fields(0)->AsString();
    MsgHolderTrace(f->FieldName() + "=" + text, first);
}

void TBrixDBCustomGrid::DoAfterUpdateData() {
    // A successful write clears the error left by an earlier failure.
    FLastUpdateError.clear();
    if (OnAfterUpdateData) OnAfterUpdateData(this, FEditedText);
}

void TBrixDBCustomGrid::DoErrorUpdateData(const String& Message) {
    String text = FTypedText;
    if (OnErrorUpdateData) OnErrorUpdateData(this, text);
    TField* f = SelectedField();
    // Date fields always get the wrong-date message. Others get the given message, or the generic
    // one when it is empty.
    FLastUpdateError = IsTimeStamp(f) ? MLCtrl32()->mlDataEsteEronata->Text() : Message;
    if (FLastUpdateError.isEmpty()) FLastUpdateError = MLCtrl32()->mlValoareEronata->Text();
    // The editor stays open with what was typed, still to be written: nothing typed is dropped.
    TCustomDBGrid::SetEditText(Col(), Row(), text);
    FEditedText = text;
    DataLink()->Modified();
    if (Options().Contains(dgEditing)) {
        SetEditorMode(true);
        if (TInplaceEdit* e = InplaceEditor()) {
            e->SetText(text);
            e->SetModified(true);
            e->SelectAll();
        }
    }
    SHOW_ERROR_MESSAGE(FLastUpdateError);
    // The message has already been shown, so EAbort ends the write silently.
    throw EAbort(String());
}

void TBrixDBCustomGrid::DoLikeTouchScreen() {
    TField* f = SelectedField();
    TColumn* c = CurrentColumn();
    if (!f || !c || !DataLink() || !DataLink()->Active()) return;
    TDataSet* ds = DataLink()->DataSet();
    // The dataset is put into editing unless it is already editing or inserting.
    if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
    const TColor old = Color();
    // The grid's colour comes back and it repaints even if the handler throws.
    auto restore = TScopeExit([this, old] {
        SetColor(old);
        Invalidate();
    });
    SetColor(BrixDBGridTouchColor);
    Repaint();
    // The grid's own handler wins over the global one, and both are told whether the column is
    // masked.
    if (OnTouchScreenEdit)
        OnTouchScreenEdit(this, f, ColumnIsHidden(c));
    else if (BrixDBGridTouchScreenEdit)
        BrixDBGridTouchScreenEdit(this, f, ColumnIsHidden(c));
}

// --- the in-place editor -------------------------------------------------------------------------------

TBrixDBInplaceEdit::TBrixDBInplaceEdit(TComponent* AOwner) : TInplaceEditList(AOwner) {}

TBrixDBCustomGrid* TBrixDBInplaceEdit::BrixGrid() const {
    // The editor is made by the grid's CreateEditor, so its grid is this class.
    return static_cast<TBrixDBCustomGrid*>(Grid());
}

bool TBrixDBInplaceEdit::SendToGrid(Word& Key, TShiftState Shift) {
    // The grid handles the key, and zeroing it keeps the editor from acting on it too. The result
    // is always true.
    BrixGrid()->KeyDown(Key, Shift);
    Key = 0;
    return true;
}

void TBrixDBInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
    TBrixDBCustomGrid* g = BrixGrid();
    auto* c = g->ColumnAt(g->SelectedIndex());
    // An open list or a missing column leaves every key to the base editor.
    if (ListVisible() || !c) {
        TInplaceEditList::KeyDown(Key, Shift);
        return;
    }
    const TBrixDBColumnButtonStyle style = c->ButtonStyle();
    // Combo-only and lookup-only cells hold no typed text: Enter runs the button, and cursor keys,
    // Tab and Delete go to the grid.
    if (style == TBrixDBColumnButtonStyle::cbsComboOnly || style == TBrixDBColumnButtonStyle::cbsLookupOnly) {
        switch (Key) {
        case VK_RETURN:
            DoEditButtonClick();
            Key = 0;
            return;
        case VK_RIGHT:
        case VK_TAB:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_DELETE:
            SendToGrid(Key, Shift);
            return;
        case VK_INSERT:
            if (Shift.Contains(ssCtrl)) {
                g->TryCopyToClipboard(g->SelectedIndex());
                Key = 0;
                return;
            }
            break;
        default:
            break;
        }
    } else if (style == TBrixDBColumnButtonStyle::cbsNone) {
        switch (Key) {
        case VK_TAB:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_RIGHT:
            if (SelLength() == Text().size()) {
                SendToGrid(Key, Shift);
                return;
            }
            break;
        default:
            break;
        }
    }
    // Ctrl+Enter on an ellipsis cell runs its button.
    if (Key == VK_RETURN && Shift.Contains(ssCtrl) && EditStyle() == esEllipsis) {
        DoEditButtonClick();
        Key = 0;
        return;
    }
    if (Key == VK_INSERT && Shift.Contains(ssCtrl)) {
        g->TryCopyToClipboard(g->SelectedIndex());
        Key = 0;
        return;
    }
    TInplaceEditList::KeyDown(Key, Shift);
}

void TBrixDBInplaceEdit::KeyPress(Char& Key) {
    TBrixDBCustomGrid* g = BrixGrid();
    TField* f = g->SelectedField();
    auto* c = g->ColumnAt(g->SelectedIndex());
    if (f && IsFractional(f)) {
        // A typed "." becomes the locale decimal separator, and is dropped if the text already has
        // one.
        if (Key == '.' && FormatSettings.DecimalSeparator != '.') {
            if (Text().contains(FormatSettings.DecimalSeparator)) {
                Key = QChar(0);
                return;
            }
            Key = FormatSettings.DecimalSeparator;
        }
        // Enter or "=" evaluates the cell in place, so a text like 2*3 is replaced by its value's
        // text. "=" is then swallowed, while Enter goes on to the base.
        if (Key == '\r' || Key == '=') {
            const bool equals = Key == '=';
            String text = Text();
            String error;
            if (!EvaluateNumber(f, text, error)) {
                // The typed text stays, with the evaluator's reason.
                g->FLastUpdateError = error;
                Key = QChar(0);
                SHOW_ERROR_MESSAGE(error);
                return;
            }
            if (text != Text()) {
                SetText(text);
                SetSelStart(static_cast<int>(text.size()));
                SetModified(true);
                // The replaced text counts as an edit, so the link is marked modified.
                g->CanEditModify();
            }
            if (equals) {
                Key = QChar(0);
                return;
            }
        }
    }
    // With MonthYearReadOnly, only the first two characters can be typed; any key past them is
    // dropped, except Enter and Escape.
    if (f && c && IsTimeStamp(f) && c->MonthYearReadOnly() && Key != '\r' && Key != QChar(27) &&
        SelStart() > 1) {
        Key = QChar(0);
        return;
    }
    TInplaceEditList::KeyPress(Key);
    if (f && c && IsTimeStamp(f) && c->DefaultMonthYear()) {
        const String t = Text();
        // A 10-character date whose month and year parts are blank is completed with the working
        // period; for example, month 3 is written as "03".
        if (t.size() == 10 && t.mid(3, 7) == "  .    ") {
            Word y = 0, m = 0;
            WorkingPeriod(y, m);
            const int at = SelStart();
            SetText(t.left(2) + "." + String::number(m).rightJustified(2, '0') + "." + String::number(y));
            // The caret goes back where the typing left it.
            SetSelStart(at);
            SetModified(true);
        }
    }
}

void TBrixDBInplaceEdit::Click() {
    TInplaceEditList::Click();
    TBrixDBCustomGrid* g = BrixGrid();
    TColumn* c = g->CurrentColumn();
    // In touch-screen mode, a click on an editable simple or pick-list cell opens the touch
    // editor.
    if (TouchScreenMode && c && !c->ReadOnly() && (EditStyle() == esSimple || EditStyle() == esPickList))
        g->DoLikeTouchScreen();
}

void TBrixDBInplaceEdit::CloseUp(bool Accept) {
    TBrixDBCustomGrid* g = BrixGrid();
    auto* c = g->ColumnAt(g->SelectedIndex());
    const int chosen = PickList() ? PickList()->ItemIndex() : -1;
    // Any other close, such as a cancelled one, a non-translated column or no item chosen, is left
    // to the base.
    if (!(Accept && c && c->GetTranslateValue() && c->Field() && chosen >= 0 && EditStyle() == esPickList)) {
        TInplaceEditList::CloseUp(Accept);
        return;
    }
    // The item chosen is the one stored: by its position, never looked up again by its text.
    TInplaceEditList::CloseUp(false);
    // When the record cannot go into editing, nothing is stored.
    if (!g->DataLink()->Edit()) return;
    StoreChosenItem(c->Field(), c->PickList(), chosen);
    // The field holds the item now: no edited text is left to write over it.
    if (g->DataLink()->IsModified()) g->DataLink()->Reset();
    // The editor shows the decoded text of the value just stored.
    String shown = c->Field()->DisplayText();
    DecodeField(c->Field(), c->PickList(), shown);
    SetText(shown);
    SelectAll();
}

void TBrixDBInplaceEdit::DoEditButtonClick() {
    TInplaceEditList::DoEditButtonClick();
}

void TBrixDBInplaceEdit::DropDown() {
    TInplaceEditList::DropDown();
}

void TBrixDBInplaceEdit::UpdateContents() {
    TInplaceEditList::UpdateContents();
    TBrixDBCustomGrid* g = BrixGrid();
    auto* c = g->ColumnAt(g->SelectedIndex());
    if (!c) return;
    // Read-only state and colour follow the column, and the font is reset from it each time.
    SetReadOnly(c->ReadOnly());
    if (c->ReadOnly()) SetColor(clBtnFace);
    Font()->Assign(c->Font());
    switch (c->ButtonStyle()) {
    case TBrixDBColumnButtonStyle::cbsLookupOnly:
        // The lookup button spans the whole column width; other button styles get a scroll bar's
        // width.
        SetButtonWidth(c->Width());
        SetReadOnly(true);
        break;
    case TBrixDBColumnButtonStyle::cbsComboOnly:
        SetReadOnly(true);
        break;
    default:
        SetButtonWidth(GetSystemMetrics(SM_CXVSCROLL));
        break;
    }
}

void TBrixDBInplaceEdit::BoundsChanged() {
    TInplaceEditList::BoundsChanged();
}

void TBrixDBInplaceEdit::WndProc(TMessage& Message) {
    // Lookup-only cells ignore mouse moves.
    if (Message.Msg == EM_SETSEL || Message.Msg == WM_MOUSEMOVE) {
        TBrixDBCustomGrid* g = BrixGrid();
        TBrixDBColumn* c = g ? g->ColumnAt(g->SelectedIndex()) : nullptr;
        const bool lookupOnly = c && c->ButtonStyle() == TBrixDBColumnButtonStyle::cbsLookupOnly;
        if (Message.Msg == WM_MOUSEMOVE && lookupOnly) return;
        // On lookup-only or read-only cells, selection requests are turned into 0,0, so no text
        // gets selected.
        if (Message.Msg == EM_SETSEL && (lookupOnly || (c && c->ReadOnly()))) {
            Message.WParam = 0;
            Message.LParam = 0;
        }
    }
    TInplaceEditList::WndProc(Message);
}

void TBrixDBInplaceEdit::PaintButton(TCanvas* Canvas) {
    TInplaceEditList::PaintButton(Canvas);
    // FPainted records that the button was painted; the handler then draws over the editor's
    // client area.
    FPainted = true;
    if (OnPaintInplaceEdit) OnPaintInplaceEdit(BrixGrid(), Canvas, ClientRect());
}

void TBrixDBInplaceEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TInplaceEditList::MouseUp(Button, Shift, X, Y);
}

// --- clicking a cell -----------------------------------------------------------------------------------

void TBrixDBCustomGrid::ClickCell() {
    // FInClick blocks re-entry while this click is handled and is reset on exit.
    if (FInClick) return;
    TScopedValue<bool> busy(FInClick, true);
    if (!EditorMode()) {
        const int dc = SelectedIndex();
        auto* c = ColumnAt(dc);
        // A click shows the editor only with dgEditing and dgAlwaysShowEditor both set, on a
        // column that is editable, not masked and not locked; with no column it is always shown.
        const bool opts = Options().Contains(dgEditing) && Options().Contains(dgAlwaysShowEditor);
        if (opts && (dc < 0 || (c && !c->ReadOnly() && !ColumnIsHidden(c) && !c->DoLockCheck(Col(), Row()))))
            ShowEditor();
    }
    TInplaceEdit* e = InplaceEditor();
    TField* f = SelectedField();
    // Only FMTBcd cells in an open editor are changed further.
    if (!EditorMode() || !e || !f || f->DataType() != ftFMTBcd) return;
    // Grouping marks go so that the number can be typed over; a mark that is the decimal point stays.
    const QChar thousands = FormatSettings.ThousandSeparator;
    String t = e->Text();
    // For example, with "." as the grouping mark and "," as the decimal separator, "1.234,50"
    // becomes "1234,50".
    if (thousands != FormatSettings.DecimalSeparator && t.contains(thousands)) {
        t.remove(thousands);
        // Not an edit of the value: the field and the link keep their state.
        const bool modified = e->Modified();
        e->SetText(t);
        e->SetModified(modified);
    }
    // The whole text is selected, so typing replaces the value.
    e->SelectAll();
}
