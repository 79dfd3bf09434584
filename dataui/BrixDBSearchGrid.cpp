// The search forms' grid: typing searches the sorted first column, the typed text shows in its title and
// the matched prefix is marked in the rows that begin with it.
#include "dataui/BrixDBSearchGrid.h"

#include "data/BrixDBCtrl32Tools.h"
#include "data/BrixDBSearchTable.h"
#include "dataui/BrixDBColumns.h"
#include "platform/db/DB.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"
#include "platform/gui/Grids.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>

namespace {
constexpr TColor WholeValueTitleColor = TColor(8551528);
constexpr TColor SearchColor = TColor(0xFF);
constexpr UINT SearchBeep = 48;

bool IsTimeStamp(const TField* F) {
    return F && (F->DataType() == ftTimeStamp || F->DataType() == ftDateTime || F->DataType() == ftDate);
}

bool IsNavigation(Word Key) {
    switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
        return true;
    default:
        return false;
    }
}

// The folded form both sides of a case-insensitive compare take.
String Fold(const String& Text, bool Fold) {
    return Fold ? Text.toUpper() : Text;
}
} // namespace

TBrixDBSearchGrid::TBrixDBSearchGrid(TComponent* AOwner) : TBrixDBCustomGrid(AOwner) {
    SetOptions(Options() + TDBGridOptions{dgRowSelect, dgAlwaysShowSelection});
    SetReadOnly(true);
    SetDefaultDrawing(true);
    FSearchCol = GetFixedCols() + IndicatorOffset();
}

// --- search state ----------------------------------------------------------------------------------------

void TBrixDBSearchGrid::SetSearch(const String& Text) {
    FSearch = Text;
    if (FSearch.isEmpty()) FWholeValue = false;
}

TDataSet* TBrixDBSearchGrid::GetTable() const {
    return DataLink() ? DataLink()->DataSet() : nullptr;
}

int TBrixDBSearchGrid::GetSearchTextPoz(const String& Text) const {
    if (FSearch.isEmpty()) return 0;
    return static_cast<int>(Fold(Text, FCaseInsensitive).indexOf(Fold(FSearch, FCaseInsensitive)) + 1);
}

int TBrixDBSearchGrid::MatchedLength(const String& Text) const {
    if (FSearch.isEmpty()) return 0;
    const String wanted = Fold(FSearch, FCaseInsensitive);
    if (!Fold(Text, FCaseInsensitive).startsWith(wanted)) return 0;
    // Upper-casing may lengthen a letter (ß): the prefix is as many of Text's characters as cover it.
    for (qsizetype n = 1; n <= Text.size(); ++n)
        if (Fold(Text.left(n), FCaseInsensitive).size() >= wanted.size()) return static_cast<int>(n);
    return static_cast<int>(Text.size());
}

void TBrixDBSearchGrid::SetFixedCols(int Value) {
    TBrixDBCustomGrid::SetFixedCols(Value);
    FSearchCol = GetFixedCols() + IndicatorOffset();
}

TColumn* TBrixDBSearchGrid::SearchColumnItem() const {
    const int dc = RawToDataColumn(FSearchCol);
    return dc >= 0 && dc < Columns()->Count() ? Columns()->Items(dc) : nullptr;
}

TField* TBrixDBSearchGrid::SearchFieldItem() const {
    TColumn* c = SearchColumnItem();
    return c ? c->Field() : nullptr;
}

String TBrixDBSearchGrid::CurrentValue() {
    TColumn* c = SearchColumnItem();
    if (!c || !c->Field() || !DataLink() || !DataLink()->Active()) return String();
    return CellDisplayText(c);
}

bool TBrixDBSearchGrid::SearchColumnMasked() {
    TColumn* c = SearchColumnItem();
    return c && ColumnIsHidden(c);
}

bool TBrixDBSearchGrid::Reloading() const {
    auto* t = dynamic_cast<TBrixDBSearchTable*>(GetTable());
    return t && t->IsReloading();
}

void TBrixDBSearchGrid::InvalidateSearch() {
    // Every row whose value began with the old text shows its prefix: the rows go with the title.
    InvalidateGrid();
}

void TBrixDBSearchGrid::ClearSearch() {
    if (FSearch.isEmpty()) return;
    SetSearch(String());
    InvalidateSearch();
}

void TBrixDBSearchGrid::ApplySearch() {
    TDataSet* ds = GetTable();
    if (ds && ds->Active() && !FSearch.isEmpty()) SearchField(ds, FSearch);
    // The rows under the search move with it: every visible prefix may have changed.
    InvalidateGrid();
    if (!FWholeValue && !FSearch.isEmpty() && MatchedLength(CurrentValue()) == 0) MessageBeep(SearchBeep);
}

void TBrixDBSearchGrid::SortOnSearchColumn() {
    TDataSet* ds = GetTable();
    TField* f = SearchFieldItem();
    if (!ds || !f) return;
    // A paging table sorts only on its search fields: another column stays unsorted rather than failing
    // the open that activated the link.
    if (!CheckSwitchToFieldIndex(ds, f->FieldName())) return;
    SwitchToFieldIndex(ds, f->FieldName(), false);
}

// --- link and columns --------------------------------------------------------------------------------------

void TBrixDBSearchGrid::LinkActive(bool Value) {
    TBrixDBCustomGrid::LinkActive(Value);
    InternalLinkActive(Value);
}

void TBrixDBSearchGrid::InternalLinkActive(bool Value) {
    if (FInLinkActive) return;
    TScopedValue<bool> guard(FInLinkActive, true);
    if (!Value) SetSearch(String());
    if (!ComponentState().Contains(csLoading) && GetTable() && Value) SortOnSearchColumn();
}

void TBrixDBSearchGrid::ColumnMoved(int FromIndex, int ToIndex) {
    TBrixDBCustomGrid::ColumnMoved(FromIndex, ToIndex);
    InternalColumnMoved(FromIndex, ToIndex);
}

void TBrixDBSearchGrid::InternalColumnMoved(int FromIndex, int ToIndex) {
    if (FromIndex != FSearchCol && ToIndex != FSearchCol) return;
    SetSearch(String());
    if (DataLink() && DataLink()->Active()) SortOnSearchColumn();
    InvalidateGrid();
}

void TBrixDBSearchGrid::CheckColumnDrag(int& Origin, int& Destination, TPoint MousePt, bool& Allowed) {
    TBrixDBCustomGrid::CheckColumnDrag(Origin, Destination, MousePt, Allowed);
    if (Allowed && (Origin == FSearchCol || Destination == FSearchCol))
        InternalValidateColMoving(Origin, Destination, Allowed);
}

void TBrixDBSearchGrid::InternalValidateColMoving(int&, int&, bool&) {}

void TBrixDBSearchGrid::EditingChanged() {
    TBrixDBCustomGrid::EditingChanged();
    TDataSet* ds = GetTable();
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) ClearSearch();
}

void TBrixDBSearchGrid::DoRefreshButtonClick() {
    TDataSet* ds = GetTable();
    if (ds && ds->Active()) {
        if (auto* t = dynamic_cast<TBrixDBSearchTable*>(ds))
            t->Refresh();
        else if (auto* cds = dynamic_cast<TClientDataSet*>(ds))
            cds->Refresh();
    }
    TBrixDBCustomGrid::DoRefreshButtonClick();
}

// --- keys and mouse ----------------------------------------------------------------------------------------

void TBrixDBSearchGrid::KeyPress(Char& Key) {
    TDataSet* ds = GetTable();
    const bool active = ds && DataLink()->Active();
    if (!active) SetSearch(String());
    TField* f = active ? SearchFieldItem() : nullptr;
    if (f && !IsTimeStamp(f)) {
        String t = FSearch;
        bool consumed = false;
        if (Key == '\b') {
            if (!t.isEmpty()) t.chop(1);
            consumed = true;
        } else if (Key.unicode() >= 32) {
            if (f->IsValidChar(Key)) t += (t.isEmpty() && ChangeCase()) ? Key.toUpper() : Key;
            consumed = true;
        }
        if (t != FSearch) {
            SetSearch(t);
            ApplySearch();
        }
        if (consumed) Key = QChar(0);
    }
    if (Key != QChar(0)) TBrixDBCustomGrid::KeyPress(Key);
}

void TBrixDBSearchGrid::KeyDown(Word& Key, TShiftState Shift) {
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool active = DataLink() && DataLink()->Active() && SearchFieldItem();
    if (active && (Key == VK_LEFT || Key == VK_RIGHT)) {
        const String value = CurrentValue();
        const Word key = Key;
        Key = 0;
        if (FSearch.isEmpty()) {
            if (key == VK_RIGHT && ctrl && !value.isEmpty()) {
                Char c = value[0];
                KeyPress(c);
            }
            return;
        }
        if (key == VK_LEFT && !ctrl) {
            Char c = '\b';
            KeyPress(c);
            return;
        }
        if (key == VK_LEFT) {
            String t = FSearch;
            while (!t.isEmpty() && t.back() == ' ')
                t.chop(1);
            const qsizetype blank = t.lastIndexOf(' ');
            SetSearch(blank < 0 ? String() : t.left(blank + 1));
            ApplySearch();
            return;
        }
        if (ctrl) {
            const int matched = MatchedLength(value);
            if (matched == 0) return;
            const qsizetype blank = value.indexOf(' ', matched);
            // The value's own letters: typed ones that folded to other lengths (ß, SS) would mix with it.
            SetSearch(value.left(blank < 0 ? value.size() : blank + 1));
            InvalidateSearch();
            return;
        }
        if (FWholeValue && value.size() > FSearch.size()) {
            const int matched = MatchedLength(value);
            if (matched == 0 || matched >= value.size()) return;
            SetSearch(value.left(matched + 1));
            ApplySearch();
        }
        return;
    }
    const Word key = Key;
    TBrixDBCustomGrid::KeyDown(Key, Shift);
    if (!IsNavigation(key) || !DataLink() || !DataLink()->Active()) return;
    if (FSearchAlways) {
        SetSearch(CurrentValue());
        FWholeValue = !FSearch.isEmpty();
    } else {
        SetSearch(String());
    }
    InvalidateSearch();
}

void TBrixDBSearchGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) ClearSearch();
    TBrixDBCustomGrid::MouseDown(Button, Shift, X, Y);
}

bool TBrixDBSearchGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    ClearSearch();
    return TBrixDBCustomGrid::DoMouseWheelDown(Shift, MousePos);
}

bool TBrixDBSearchGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    ClearSearch();
    return TBrixDBCustomGrid::DoMouseWheelUp(Shift, MousePos);
}

// --- painting ----------------------------------------------------------------------------------------------

void TBrixDBSearchGrid::PaintSearchTitle(const TRect& ARect, TColumn* Column) {
    TCanvas* c = Canvas();
    c->Font()->Assign(Column->Title()->Font());
    c->Brush()->SetColor(FWholeValue ? WholeValueTitleColor : SearchColor);
    c->Font()->SetColor(FWholeValue ? clHighlightText : clWhite);
    const bool lines = Options().Contains(dgColLines) && Options().Contains(dgRowLines);
    TRect r = ARect;
    if (lines) InflateRect(r, -1, -1);
    // A masked column's search text may be its value (copied from a row): it is masked as the value is.
    ::WriteText(c, r, 2, 2, SearchColumnMasked(), Column->Alignment(), FSearch);
    if (lines) {
        TRect f = ARect;
        Frame3D(c, f, clBtnHighlight, clBtnShadow, 1);
    }
}

void TBrixDBSearchGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    const int dr = DataRow(ARow);
    if (dr >= 0 && Reloading()) {
        // The rows held are the old page's: the background now, the new page once it is there. The
        // indicator column keeps its face, without a record's mark.
        Canvas()->Brush()->SetColor(ACol < IndicatorOffset() ? FixedColor() : Color());
        Canvas()->FillRect(ARect);
        if (!FPaintedWhileReloading) {
            FPaintedWhileReloading = true;
            Invalidate();
        }
        return;
    }
    FPaintedWhileReloading = false;
    if (dr < 0 && ACol == FSearchCol && !FSearch.isEmpty() && !ComponentState().Contains(csLoading)) {
        if (TColumn* column = SearchColumnItem()) {
            PaintSearchTitle(ARect, column);
            return;
        }
    }
    TBrixDBCustomGrid::DrawCell(ACol, ARow, ARect, AState);
}

void TBrixDBSearchGrid::DrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column,
                                       TGridDrawState State) {
    if (DefaultDrawing()) DoDefaultDrawColumnCell(Rect, DataCol, Column, State);
    TBrixDBCustomGrid::DrawColumnCell(Rect, DataCol, Column, State);
}

void TBrixDBSearchGrid::DoDefaultDrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column,
                                                TGridDrawState) {
    // The cell itself is painted by the framework grid (zebra, selection, masking); the prefix goes over it.
    if (FSearch.isEmpty() || !Column || !Column->Field() || DataToRawColumn(DataCol) != FSearchCol) return;
    // A masked value shows nothing of itself, not even which rows begin with the typed text.
    if (ColumnIsHidden(Column)) return;
    const String text = CellDisplayText(Column);
    const int matched = GetSearchTextPoz(text) == 1 ? MatchedLength(text) : 0;
    if (matched == 0) return;
    TCanvas* c = Canvas();
    c->Font()->Assign(Column->Font());
    const String prefix = text.left(matched);
    const int full = c->TextWidth(text);
    int left = Rect.Left;
    switch (Column->Alignment()) {
    case taRightJustify:
        left = Rect.Right - full - 3;
        break;
    case taCenter:
        left = Rect.Left + (Rect.Width() - full) / 2 - 2;
        break;
    default:
        break;
    }
    left = std::max(left, static_cast<int>(Rect.Left));
    const TRect box(left, Rect.Top, std::min(static_cast<int>(Rect.Right), left + c->TextWidth(prefix) + 3),
                    Rect.Bottom);
    c->Brush()->SetColor(SearchColor);
    c->Font()->SetColor(clWhite);
    ::WriteText(c, box, 2, 2, false, taLeftJustify, prefix);
}

// --- the extended variant ----------------------------------------------------------------------------------

void TBrixDBSearchGridExt::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    TBrixDBSearchGrid::DrawCell(ACol, ARow, ARect, AState);
}

void TBrixDBSearchGridExt::InternalLinkActive(bool Value) {
    if (!Value) {
        SetSearch(String());
        return;
    }
    // A paging table keeps the order it was opened in; a client dataset is sorted here.
    if (dynamic_cast<TClientDataSet*>(GetTable())) TBrixDBSearchGrid::InternalLinkActive(Value);
}

void TBrixDBSearchGridExt::InternalColumnMoved(int FromIndex, int ToIndex) {
    TBrixDBSearchGrid::InternalColumnMoved(FromIndex, ToIndex);
}

void TBrixDBSearchGridExt::InternalValidateColMoving(int& Origin, int& Destination, bool& Allowed) {
    TDataSet* ds = GetTable();
    if (!ds || Origin == Destination) return;
    // The column that would stand first: the one moved when it goes right onto the search column, the
    // one before the target when it goes left (the dragged column then takes the target's place).
    int becomes = -1;
    if (Destination == SearchCol())
        becomes = Origin;
    else if (Origin == SearchCol())
        becomes = Origin < Destination ? Origin + 1 : Origin - 1;
    const int dc = RawToDataColumn(becomes);
    TColumn* c = dc >= 0 && dc < Columns()->Count() ? Columns()->Items(dc) : nullptr;
    Allowed = c && c->Field() && CheckSwitchToFieldIndex(ds, c->Field()->FieldName());
}
