/*
 * Implements the pick list in three parts. TBrixListDlg owns its items in a vector and keeps them
 * in case-insensitive order lazily: the FSorted flag marks a pending sort, which is made when next
 * needed. Execute and ExecutePoint record where the window should go, then Run creates a
 * TBrixListDialogFrm, links it through FDialog and ListDlg, and shows it modally. AdjustDialog
 * sorts, sizes the grid and places the window, and every setter calls it while the window is open.
 * The window's TBrixListGrid shows the header as row 0 and item n as row n+1. The window draws the
 * cells and turns Enter, a double click, F4, typed letters and the touch keyboard into picks.
 */
#include "framework/BrixListDlg.h"

#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixColors.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixInputDlg.h"
#include "framework/BrixKeyboards.h"
#include "framework/BrixMsgDlg.h"
#include "framework/MLCtrl32.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"
#include "platform/os/SysUtils.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Throws EComponentError naming the part when the layout has no component of that name or it is of
// another type, so ReadLayout fails at once instead of leaving a null button.
template <class T> T* LayoutPart(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EComponentError(String("The layout of ") + Root->ClassName() + " lacks " + Name);
    return c;
}

// Posted by the window to itself once shown in touch-screen mode: the search keyboard comes up over it.
constexpr Cardinal WM_BRIX_LISTTOUCH = WM_USER + 0x2F1;

// False when either text is empty; otherwise compares only the first UTF-16 units, case-folded, so
// "apple" and "Avocado" match.
bool SameFirstLetter(const String& A, const String& B) {
    return !A.isEmpty() && !B.isEmpty() && A[0].toCaseFolded() == B[0].toCaseFolded();
}

} // namespace

// Add's binary search and SeekPrefix both use this comparison.
int BrixListCompare(const String& A, const String& B) {
    return QString::compare(A, B, Qt::CaseInsensitive);
}

// Obj is freed only when FreeObjOnDestroy is set; otherwise whoever made it still owns it.
TBrixListDlgItem::~TBrixListDlgItem() {
    if (FreeObjOnDestroy) delete Obj;
}

// --- the grid ----------------------------------------------------------------------------------------------

TBrixListGrid::TBrixListGrid(TComponent* AOwner) : TCustomControl(AOwner) {
    // Tab stop lets the grid take focus, which the mouse handler and the window's SetActiveControl
    // rely on.
    SetTabStop(true);
    SetColor(clWhite);
}

// At least 1, the header row. With the header alone the row is 0; otherwise the row is clamped
// into 1..count-1. For example, count 4 with row 0 gives row 1.
void TBrixListGrid::SetRowCount(int Value) {
    FRowCount = std::max(1, Value);
    FRow = FRowCount == 1 ? 0 : std::clamp(FRow, 1, FRowCount - 1);
    ScrollInView();
    Invalidate();
}

// Same clamp as SetRowCount. OnRowChange fires only when the clamped row differs: with 5 rows,
// SetRow(9) gives row 4, and SetRow(0) at row 1 changes nothing and notifies no one.
void TBrixListGrid::SetRow(int Value) {
    const int row = FRowCount == 1 ? 0 : std::clamp(Value, 1, FRowCount - 1);
    const bool changed = row != FRow;
    FRow = row;
    ScrollInView();
    Invalidate();
    if (changed && OnRowChange) OnRowChange(this);
}

// Repositions the top row because the number of rows that fit depends on the row height.
void TBrixListGrid::SetDefaultRowHeight(int Value) {
    FRowHeight = std::max(1, Value);
    ScrollInView();
    Invalidate();
}

// Only two widths are stored; any Col other than 0 addresses the second column.
void TBrixListGrid::SetColWidth(int Col, int Value) {
    FColWidths[Col == 0 ? 0 : 1] = std::max(0, Value);
    Invalidate();
}

// Each row takes its height plus one pixel of grid line, and the header takes the first pitch. For
// example, client height 100 with row height 19 gives (100-20)/20 = 4 item rows. Never less than
// 1, even when nothing fits.
int TBrixListGrid::VisibleRows() const {
    const int pitch = FRowHeight + 1;
    return std::max(1, (ClientHeight() - pitch) / pitch);
}

// The header band maps to 0; lower bands count from FTopRow. For example, with pitch 20 and
// FTopRow 3, Y 45 gives 3 + 25/20 = 4. Rows past the last give -1.
int TBrixListGrid::RowAt(int Y) const {
    const int pitch = FRowHeight + 1;
    if (Y < 0) return -1;
    if (Y < pitch) return 0;
    const int row = FTopRow + (Y - pitch) / pitch;
    return row < FRowCount ? row : -1;
}

// The header stays at the top while item rows shift with FTopRow, so rows scrolled above the top
// get tops at or above the header. Column 1 starts one pixel after column 0, past the separator.
TRect TBrixListGrid::CellRect(int Col, int Row) const {
    const int pitch = FRowHeight + 1;
    const int top = Row == 0 ? 0 : pitch + (Row - FTopRow) * pitch;
    const int left = Col == 0 ? 0 : FColWidths[0] + 1;
    return Bounds(left, top, FColWidths[Col == 0 ? 0 : 1], FRowHeight);
}

// Moves FTopRow the least needed to show FRow, then clamps it to 1..max(1, count-visible). For
// example, with visible 4, count 10, FRow 8 and FTopRow 1: 8 ≥ 5, so FTopRow becomes 5, which is
// within the limit of 6.
void TBrixListGrid::ScrollInView() {
    const int visible = VisibleRows();
    const int last = std::max(1, FRowCount - visible);
    if (FRow >= 1) {
        if (FRow < FTopRow) FTopRow = FRow;
        if (FRow >= FTopRow + visible) FTopRow = FRow - visible + 1;
    }
    FTopRow = std::clamp(FTopRow, 1, last);
}

// A new height changes VisibleRows, so the top row is recomputed.
void TBrixListGrid::Resize() {
    TCustomControl::Resize();
    ScrollInView();
}

void TBrixListGrid::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    const int visible = VisibleRows();
    for (int row = 0; row < FRowCount; ++row) {
        // The header always draws. Item rows draw from FTopRow through one row past the visible
        // count, so a partly shown last row is painted too.
        if (row != 0 && (row < FTopRow || row >= FTopRow + visible + 1)) continue;
        for (int col = 0; col < 2; ++col) {
            const TRect r = CellRect(col, row);
            // Cells starting at or below the bottom edge are skipped.
            if (r.Top >= ClientHeight()) continue;
            const bool selected = row == FRow && row > 0 && col == 1;
            // A handler replaces the whole default drawing of that cell, background included.
            if (OnDrawCell) {
                OnDrawCell(col, row, r, selected);
                continue;
            }
            c->Brush()->SetColor(row == 0 || col == 0 ? clBtnFace : selected ? clHighlight : clWindow);
            c->Font()->SetColor(selected ? clHighlightText : clWindowText);
            c->FillRect(r);
            if (CellText) c->TextRect(r, r.Left + 2, r.Top + 2, CellText(col, row));
        }
    }
    // The lines between the columns and under each row.
    c->Pen()->SetColor(clSilver);
    // The separator sits at column 0's width, the pixel CellRect leaves between the columns.
    c->MoveTo(FColWidths[0], 0);
    c->LineTo(FColWidths[0], ClientHeight());
    for (int row = 0; row <= visible; ++row) {
        // Each line is the last pixel of a row's pitch; with row height 19 the lines fall at y =
        // 19, 39, 59 and so on.
        const int y = (row + 1) * (FRowHeight + 1) - 1;
        c->MoveTo(0, y);
        c->LineTo(ClientWidth(), y);
    }
}

// Every move goes through SetRow's clamp, so Page Down near the end lands on the last item and
// Home goes to the first item, not the header. Handled keys are zeroed so nothing else acts on
// them.
void TBrixListGrid::KeyDown(Word& Key, TShiftState Shift) {
    const int page = VisibleRows();
    switch (Key) {
    case VK_UP:
        SetRow(FRow - 1);
        break;
    case VK_DOWN:
        SetRow(FRow + 1);
        break;
    case VK_PRIOR:
        SetRow(FRow - page);
        break;
    case VK_NEXT:
        SetRow(FRow + page);
        break;
    case VK_HOME:
        SetRow(1);
        break;
    case VK_END:
        SetRow(FRowCount - 1);
        break;
    default:
        TCustomControl::KeyDown(Key, Shift);
        return;
    }
    Key = 0;
}

// Focus is taken first. Only a left click on an item row moves the selection; clicks on the header
// or below the rows leave it as it is. The inherited handler still runs.
void TBrixListGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (CanFocus()) SetFocus();
    const int row = RowAt(Y);
    if (Button == mbLeft && row >= 1) SetRow(row);
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

bool TBrixListGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    // One row per 120 units of delta; a positive delta (wheel up) moves up, and deltas under 120
    // truncate to no move. The wheel is reported as handled either way.
    SetRow(FRow - WheelDelta / 120);
    return true;
}

void TBrixListGrid::WMGetDlgCode(TMessage& Message) {
    // Asking for arrows and characters keeps the dialog from using arrows to move focus, and lets
    // typed letters reach the window's type-ahead.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// --- the component -----------------------------------------------------------------------------------------

TBrixListDlg::TBrixListDlg(TComponent* AOwner)
    : TComponent(AOwner), FCaption(MLCtrl32()->mlAlege->Text()), FGridFont(new TFont) {}

// FAlive goes false first, so a Run still waiting in ShowModal sees it on return and leaves this
// object alone. ListDlg is cleared so the window's handlers stop reaching the freed list.
TBrixListDlg::~TBrixListDlg() {
    *FAlive = false;
    // An open window answers Cancel and forgets the list.
    if (FDialog) {
        FDialog->ListDlg = nullptr;
        FDialog->SetModalResult(mrCancel);
        FDialog->Hide();
    }
}

int TBrixListDlg::Add(const String& Text, TObject* Obj) {
    // The item is made without FreeObjOnDestroy, so Obj stays the caller's.
    return Add(new TBrixListDlgItem(Text, Obj));
}

int TBrixListDlg::Add(TBrixListDlgItem* Item) {
    // Ownership is taken at once, so the item is freed if anything throws before the insert.
    std::unique_ptr<TBrixListDlgItem> item(Item);
    int at = GetCount();
    if (Sorting && FUpdateCount == 0) {
        // Any pending sort is made first, because the binary search needs ordered items. For
        // example, with "apple" and "cherry", adding "Banana" lands at 1.
        SortItems();
        // Before the first item not below it: a binary search, the items being in order.
        const auto place =
            std::lower_bound(FItems.begin(), FItems.end(), item, [](const auto& i, const auto& n) {
                return BrixListCompare(i->Display, n->Display) < 0;
            });
        at = static_cast<int>(place - FItems.begin());
    } else if (!FItems.empty() &&
               !(Sorting && FSorted && BrixListCompare(FItems.back()->Display, item->Display) <= 0)) {
        // Appended out of order (or sorting is off): ordered when next needed.
        FSorted = false;
    }
    // Inside an update, or with sorting off, the item goes to the end, and the returned index may
    // change when the last EndUpdate sorts.
    FItems.insert(FItems.begin() + at, std::move(item));
    // The selected item stays the selected one.
    if (FSelectedIndex >= at) ++FSelectedIndex;
    // Inside an update the window is not refreshed; EndUpdate does that once.
    if (FDialog && FUpdateCount == 0) AdjustDialog();
    return at;
}

void TBrixListDlg::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, and nested pairs act only at the
    // outermost end.
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    SortItems();
    if (FDialog) AdjustDialog();
}

void TBrixListDlg::SortItems() {
    if (!Sorting || FSorted) return;
    // The selected item is remembered by address so it can be found again after the shuffle. An
    // out-of-range index gives nullptr and leaves FSelectedIndex untouched.
    const TBrixListDlgItem* selected = GetItem(FSelectedIndex);
    // Each text folded once, then the folded texts compared plainly: the case-insensitive order is the
    // order of the folded texts, and no comparison folds again.
    std::vector<std::pair<String, TBrixListDlgItem*>> keys;
    keys.reserve(FItems.size());
    for (auto& i : FItems) {
        String folded = i->Display.toCaseFolded();
        // Each item is released into the key vector, so FItems briefly holds empty slots; the loop
        // below refills every slot.
        keys.emplace_back(std::move(folded), i.release());
    }
    // A stable sort keeps texts that fold alike in the order they were added.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keys.size(); ++i)
        FItems[i].reset(keys[i].second);
    FSorted = true;
    if (selected)
        FSelectedIndex = static_cast<int>(
            std::find_if(FItems.begin(), FItems.end(), [&](const auto& i) { return i.get() == selected; }) -
            FItems.begin());
}

int TBrixListDlg::WidestItem(TCanvas* Measure) const {
    // A text is at most as wide as its characters set side by side (with room for kerning): only the
    // texts whose bound passes the widest measured so far are measured whole, the likeliest first.
    std::vector<int> advance(0x10000, -1);
    const auto bound = [&](const String& Text) {
        int sum = 0;
        for (const QChar c : Text) {
            // A character outside the basic plane is not measured by its halves: the text is measured.
            if (c.isSurrogate()) return std::numeric_limits<int>::max();
            int& a = advance[c.unicode()];
            if (a < 0) a = Measure->TextWidth(String(c));
            sum += a;
        }
        // A quarter is added for kerning, plus 4. For example, a character sum of 80 gives a bound
        // of 80+20+4 = 104.
        return sum + sum / 4 + 4;
    };
    std::vector<int> bounds;
    bounds.reserve(FItems.size());
    for (const auto& i : FItems)
        bounds.push_back(bound(i->Display));
    std::vector<std::size_t> order(FItems.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return bounds[a] > bounds[b]; });
    int widest = 0;
    for (const std::size_t i : order) {
        // Bounds come in falling order, so once a bound cannot beat the widest real width, no
        // later text can either. An empty list gives 0.
        if (bounds[i] <= widest) break;
        widest = std::max(widest, Measure->TextWidth(FItems[i]->Display));
    }
    return widest;
}

TBrixListDlgItem* TBrixListDlg::GetItem(int Index) const {
    if (Index < 0 || Index >= GetCount()) return nullptr;
    return FItems[static_cast<std::size_t>(Index)].get();
}

void TBrixListDlg::RemoveItem(int Index) {
    if (FItems.empty()) return;
    if (Index == -1) Index = GetCount() - 1;
    if (Index < 0 || Index >= GetCount()) return;
    TBrixListDlgItem* item = FItems[static_cast<std::size_t>(Index)].get();
    // Cleared before the erase so the window never holds a freed item; Run then answers
    // ChosenIndex.
    if (FDialog && FDialog->ChosenItem == item) FDialog->ChosenItem = nullptr;
    FItems.erase(FItems.begin() + Index);
    if (FSelectedIndex == Index)
        FSelectedIndex = -1;
    else if (FSelectedIndex > Index)
        --FSelectedIndex;
    if (!FDialog) return;
    // The grid row is saved because AdjustDialog moves it to the selection. It is then restored,
    // limited to the new last item: removing row 5 of 5 items leaves row 4.
    const int row = FDialog->Grid->Row();
    AdjustDialog();
    FDialog->Grid->SetRow(std::min(row, GetCount()));
    // Also fires from Clear, closing an open window once the last item goes.
    if (FItems.empty() && AutoCloseIfEmpty) FDialog->SetModalResult(mrCancel);
}

void TBrixListDlg::Clear() {
    // Removing from the end one item at a time puts each removal through RemoveItem's bookkeeping.
    while (!FItems.empty())
        RemoveItem(-1);
}

void TBrixListDlg::SetCaption(const String& Value) {
    FCaption = Value;
    if (FDialog) AdjustDialog();
}

void TBrixListDlg::SetLeft(int Value) {
    FLeft = Value;
    if (FDialog) AdjustDialog();
}

void TBrixListDlg::SetTop(int Value) {
    FTop = Value;
    if (FDialog) AdjustDialog();
}

void TBrixListDlg::SetWidth(int Value) {
    FWidth = Value;
    if (FDialog) AdjustDialog();
}

void TBrixListDlg::SetHeight(int Value) {
    FHeight = Value;
    if (FDialog) AdjustDialog();
}

void TBrixListDlg::SetSelectedIndex(int Value) {
    // Not range-checked; AdjustDialog shows an index outside the list as the first row.
    FSelectedIndex = Value;
    if (FDialog) AdjustDialog();
}

void TBrixListDlg::SetVisibleItems(int Value) {
    FVisibleItems = Value;
    if (FDialog) AdjustDialog();
}

int TBrixListDlg::Execute(TControl* Control, int ColWidth, int RowHeight) {
    FColWidth = ColWidth;
    FRowHeight = RowHeight;
    if (Control && Control->Parent()) {
        FControlHeight = Control->Height();
        FControlWidth = Control->Width();
        // The screen point under the control's bottom-left corner. The control's height is kept so
        // AdjustDialog can flip the window above the control.
        const TPoint p = Control->ClientToScreen(TPoint(0, Control->Height()));
        FLeft = p.X;
        FTop = p.Y;
        FCentred = false;
    } else {
        FControlHeight = 0;
        FControlWidth = 0;
        FCentred = true;
    }
    return Run();
}

int TBrixListDlg::ExecutePoint(TPoint Point) {
    FColWidth = 0;
    FRowHeight = 0;
    // With no control height, flipping the window up puts its bottom edge at the point.
    FControlHeight = 0;
    FControlWidth = 0;
    FLeft = Point.X;
    FTop = Point.Y;
    FCentred = false;
    return Run();
}

int TBrixListDlg::Run() {
    TComponent* owner = Application;
    std::unique_ptr<TBrixListDialogFrm> dialog(
        TBrixListDialogFrm::Create(owner, BrixFreeComponentName(owner, "BrixListDialogFrm")));
    dialog->ListDlg = this;
    // Set before AdjustDialog, which does nothing without a dialog.
    FDialog = dialog.get();
    // The list may be freed while its window is up: then nothing of it is touched afterwards.
    const std::shared_ptr<bool> alive = FAlive;
    // Declared after dialog, so it runs first on return or throw: FDialog is cleared before the
    // window is freed, but only while this object still lives.
    TScopeExit forget([this, alive] {
        if (*alive) FDialog = nullptr;
    });
    if (!FTitle.isEmpty()) dialog->SetCaption(FTitle);
    dialog->Grid->Font()->Assign(FGridFont.get());
    AdjustDialog();
    const int result = dialog->ShowModal();
    // After the destructor ran, nothing of the list is read.
    if (!*alive || result != mrOk) return -1;
    // The chosen item's index now; when the pick removed it, the index it was picked at (callers read -1 as
    // Cancel). The selection then names no item.
    const auto at = std::find_if(FItems.begin(), FItems.end(),
                                 [&](const auto& i) { return i.get() == dialog->ChosenItem; });
    // The chosen item is looked up by address, because OnItemSelect or removals may have moved it.
    if (dialog->ChosenItem && at != FItems.end()) {
        FSelectedIndex = static_cast<int>(at - FItems.begin());
        return FSelectedIndex;
    }
    FSelectedIndex = -1;
    return dialog->ChosenIndex;
}

void TBrixListDlg::AdjustDialog() {
    TBrixListDialogFrm* d = FDialog;
    if (!d) return;
    SortItems();
    TBrixListGrid* g = d->Grid;
    if (FRowHeight) g->SetDefaultRowHeight(FRowHeight);
    const int rowHeight = g->DefaultRowHeight();
    int w = FColWidth ? FColWidth : FWidth;
    // At least three rows plus the frame: with row height 19, (19+2)*3+38 = 101. The window's
    // current height is used when larger.
    int h = std::max(d->Height(), (rowHeight + 2) * 3 + 38);
    TCanvas* measure = g->Canvas();
    measure->Font()->Assign(g->Font());
    // Adds 24 for the glyph column when glyphs are drawn and there is something to measure.
    const int widest = WidestItem(measure) + (FItems.empty() || !UseGlife ? 0 : 24);
    // Compared against Width even when ColWidth was given. For example, Width 192 with a widest
    // text of 250 gives w = 279.
    if (widest > FWidth) w = widest + 29;
    g->SetRowCount(GetCount() + 1);
    // An out-of-range selection shows as the first item.
    const int selected = FSelectedIndex >= 0 && FSelectedIndex < GetCount() ? FSelectedIndex : 0;
    g->SetRow(selected + 1);
    // Never larger than the work area: a longer list scrolls, a longer item is cut at the edge.
    const TRect work = Screen->WorkAreaRect();
    w = std::min(w, work.Width());
    h = std::min(h, work.Height());
    // Below the control or at the point; above the control when the bottom is too near, pulled left from
    // the right edge, and centred when neither helps.
    const int sw = Screen->Width();
    const int sh = Screen->Height();
    int left = FLeft;
    int top = FTop;
    if (!FCentred) {
        // Flips above the control. For example, bottom 700, control height 24, h 200 on a
        // 768-pixel screen: 900 > 768, so top = 476.
        if (top + h > sh) top = top - FControlHeight - h;
        // Pulled left just enough to end at the screen's right edge.
        if (left + w > sw) left -= left + w - sw;
    }
    // Still off the top or left edge after both moves, so the window is centred in the work area.
    if (FCentred || top < 0 || left < 0) {
        left = work.Left + (work.Width() - w) / 2;
        top = work.Top + (work.Height() - h) / 2;
    }
    d->SetBounds(left, top, w, h);
    // Set after SetBounds so the second column fills the grid's new client width, less the
    // 12-pixel first column and its separator.
    g->SetColWidth(0, 12);
    g->SetColWidth(1, std::max(0, g->ClientWidth() - 13));
    g->Invalidate();
}

// --- the window --------------------------------------------------------------------------------------------

TBrixListDialogFrm::TBrixListDialogFrm(TComponent* AOwner) : TBrixTitleForm(AOwner) {}

TBrixListDialogFrm::TBrixListDialogFrm(TComponent* AOwner, const String& AName) : TBrixTitleForm(AOwner) {
    // The name is given before any layout is read.
    SetName(AName);
}

void TBrixListDialogFrm::ReadLayout() {
    TBrixTitleForm::ReadLayout();
    BClose = LayoutPart<TBrixNiceButton>(this, "BClose");
    BSearch = LayoutPart<TBrixNiceButton>(this, "BSearch");
    BTouchScreen = LayoutPart<TBrixNiceButton>(this, "BTouchScreen");
    // The grid is built in code rather than read from the layout, and alClient lets it fill what
    // the buttons leave.
    Grid = new TBrixListGrid(this);
    Grid->SetName("Grid");
    Grid->SetParent(this);
    Grid->SetAlign(alClient);
    Grid->OnDrawCell = [this](int Col, int Row, const TRect& R, bool Selected) {
        DrawCell(Col, Row, R, Selected);
    };
    Grid->OnDblClick = [this](TObject*) { ChooseRow(); };
    // FSeeking tells type-ahead's own row moves apart from every other move.
    Grid->OnRowChange = [this](TObject*) {
        // A row reached otherwise than by typing ends the typed prefix.
        if (!FSeeking) LastSoughtString.clear();
    };
    BSearch->OnClick = [this](TObject*) { Search(); };
    BTouchScreen->OnClick = [this](TObject* Sender) { BTouchScreenClick(Sender); };
    SetActiveControl(Grid);
}

void TBrixListDialogFrm::DoShow() {
    TBrixTitleForm::DoShow();
    // Posted, not called, so the keyboard opens from the message loop once showing has finished.
    if (TouchScreenMode) PostMessage(this, WM_BRIX_LISTTOUCH, 0, 0);
}

void TBrixListDialogFrm::WndProc(TMessage& Message) {
    if (Message.Msg == WM_BRIX_LISTTOUCH) {
        // The window may have closed before the message arrives.
        if (Visible()) BTouchScreenClick(BTouchScreen);
        return;
    }
    TBrixTitleForm::WndProc(Message);
}

void TBrixListDialogFrm::KeyDown(Word& Key, TShiftState Shift) {
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
        // Arrows end type-ahead, then still pass on to the inherited handling.
        LastSoughtString.clear();
        break;
    case VK_F4:
        Key = 0;
        Search();
        return;
    case VK_RETURN:
        Key = 0;
        ChooseRow();
        return;
    case VK_ESCAPE:
        Key = 0;
        SetModalResult(mrCancel);
        return;
    default:
        break;
    }
    TBrixTitleForm::KeyDown(Key, Shift);
}

void TBrixListDialogFrm::KeyPress(Char& Key) {
    TBrixTitleForm::KeyPress(Key);
    // Type-ahead needs the items in order, so it stays off while they are unsorted or sorting is
    // off.
    if (!ListDlg || !ListDlg->Sorting || !ListDlg->FSorted) return;
    const ushort k = Key.unicode();
    // Printable ASCII extends the prefix and backspace (8) drops its last character, which does
    // nothing on an empty prefix. Handled keys are cleared so nothing else receives them.
    if (k >= 32 && k <= 127) {
        LastSoughtString += Key;
    } else if (k == 8) {
        LastSoughtString.chop(1);
    } else {
        return;
    }
    Key = Char();
    SeekPrefix();
}

// With "Apple", "Banana" and "Cherry", typing "ba" stops at Banana and moves there with ExactMatch
// true. Typing "bx" stops at Cherry, whose first letter differs, so the row stays and the prefix
// shows in red.
void TBrixListDialogFrm::SeekPrefix() {
    ExactMatch = false;
    if (ListDlg && !LastSoughtString.isEmpty()) {
        for (int i = 0; i < ListDlg->GetCount(); ++i) {
            const String& text = ListDlg->GetItem(i)->Display;
            if (BrixListCompare(text, LastSoughtString) < 0) continue;
            // The first item not before the prefix, when it starts with the prefix's letter.
            if (SameFirstLetter(text, LastSoughtString)) {
                // Keeps OnRowChange from clearing the prefix this very move produced.
                TScopedValue<bool> seeking(FSeeking, true);
                Grid->SetRow(i + 1);
                ExactMatch = text.startsWith(LastSoughtString, Qt::CaseInsensitive);
            }
            break;
        }
    }
    // Repainted even without a move, so the current cell shows the new prefix.
    Grid->Invalidate();
}

void TBrixListDialogFrm::ChooseRow() {
    if (!ListDlg) return;
    const int row = Grid->Row();
    if (row < 1 || row > ListDlg->GetCount()) return;
    // Recorded before OnItemSelect runs, so the handler and Run both see the pick.
    ChosenItem = ListDlg->GetItem(row - 1);
    ChosenIndex = row - 1;
    if (ListDlg->OnItemSelect) ListDlg->OnItemSelect(ListDlg, row - 1);
    if (ListDlg->AutoRemoveOnSelect && ChosenItem) {
        // The handler may have moved things: the chosen item is removed where it is now.
        for (int i = 0; i < ListDlg->GetCount(); ++i)
            if (ListDlg->GetItem(i) == ChosenItem) {
                ListDlg->RemoveItem(i);
                break;
            }
    }
    // Unless several are picked, the pick closes the list, also when emptying it asked for Cancel.
    if (!ListDlg->MultiSelect) SetModalResult(mrOk);
}

void TBrixListDialogFrm::Search() {
    if (!ListDlg) return;
    String text = LastSearch;
    // Cancelling the prompt keeps the previous search text.
    if (!InputStringValue(">>", "?", text, false)) return;
    LastSearch = text;
    if (text.isEmpty()) return;
    // Starts at the current item itself, so an item that already contains the text stays current.
    // The search does not wrap past the end.
    for (int i = std::max(Grid->Row(), 1) - 1; i < ListDlg->GetCount(); ++i)
        if (ListDlg->GetItem(i)->Display.contains(text, Qt::CaseInsensitive)) {
            Grid->SetRow(i + 1);
            return;
        }
}

void TBrixListDialogFrm::BTouchScreenClick(TObject*) {
    // Keeps a second keyboard from opening over one already showing.
    if (TFrmAlphaKeys::AlphaKeysShowing()) return;
    String value = "%SEARCH%";
    if (TFrmAlphaKeys::Execute(String(), false, this, value, nullptr, Grid) == mrOk) {
        ChooseRow();
        // Several may be picked; the keyboard's OK ends the list all the same.
        if (ModalResult() == mrNone) SetModalResult(mrCancel);
    } else {
        SetModalResult(mrCancel);
    }
}

void TBrixListDialogFrm::DrawCell(int Col, int Row, const TRect& R, bool Selected) {
    TCanvas* c = Grid->Canvas();
    c->Font()->Assign(Grid->Font());
    // The header and the narrow first column are gray; only the header's second column shows the
    // caption.
    if (Row == 0 || Col == 0) {
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(R);
        if (Row == 0 && Col == 1 && ListDlg) {
            c->Font()->SetColor(clWindowText);
            c->TextRect(R, R.Left + 2, R.Top + 2, ListDlg->Caption());
        }
        return;
    }
    TBrixListDlgItem* item = ListDlg ? ListDlg->GetItem(Row - 1) : nullptr;
    if (!item) return;
    // The typed prefix shows itself in the current cell: as the selection when an item starts with it.
    if (Selected && !LastSoughtString.isEmpty()) {
        c->Brush()->SetColor(ExactMatch ? clHighlight : clRed);
        c->Font()->SetColor(ExactMatch ? clHighlightText : clWhite);
        c->Font()->SetStyle(TFontStyles{fsBold});
        c->FillRect(R);
        c->TextRect(R, R.Left + 2, R.Top + 2, LastSoughtString);
        return;
    }
    TColor back = Selected ? clHighlight : clWindow;
    if (ListDlg->UseColors) {
        back = item->BKColor;
        // Odd rows are darkened by 15 unless white, giving stripes, and the selection darkens a
        // further 5.
        if (Row % 2 == 1 && back != clWhite) back = GetDarker(back, 15);
        if (Selected) back = GetDarker(back, 5);
        c->Font()->SetColor(item->FntColor);
        c->Font()->SetStyle(item->FntStyle);
        c->Pen()->SetColor(back);
    } else {
        c->Font()->SetColor(Selected ? clHighlightText : clWindowText);
    }
    c->Brush()->SetColor(back);
    c->FillRect(R);
    int textLeft = R.Left + 2;
    if (ListDlg->UseGlife) {
        if (TBitmap* glyph = TBrixCustomImageProvider::GlifeGetImage(item->GlifeKind)) {
            // The glyph is first drawn on a 12x12 cell filled with the row's background, so its
            // transparent parts take that colour.
            TBitmap cell(12, 12);
            cell.Canvas()->Brush()->SetColor(Selected ? clPaper : back);
            cell.Canvas()->FillRect(Bounds(0, 0, 12, 12));
            // A copy: the image source's picture stays as it is.
            TBitmap picture;
            picture.Assign(glyph);
            picture.SetTransparent(true);
            cell.Canvas()->Draw(0, 0, &picture);
            c->Draw(R.Left + 2, R.Top + (R.Height() - 12) / 2, &cell);
        }
        // The text starts 24 pixels in whether or not a glyph was found, keeping the columns
        // aligned.
        textLeft = R.Left + 2 + 2 * 12;
        if (!Selected) {
            c->Pen()->SetColor(cl1);
            // A divider after the glyph column, left off on the selected row.
            c->MoveTo(R.Left + 2 + 12 + 4, R.Top);
            c->LineTo(R.Left + 2 + 12 + 4, R.Bottom);
        }
    }
    c->TextRect(R, textLeft, R.Top + 2, item->Display);
}

namespace {
const bool registered = [] {
    // Runs once at static initialisation, registering both classes under their names with their
    // base classes.
    RegisterClassInfo<TBrixListGrid, TCustomControl>("TBrixListGrid");
    RegisterClassInfo<TBrixListDialogFrm, TBrixTitleForm>("TBrixListDialogFrm");
    return true;
}();
} // namespace
