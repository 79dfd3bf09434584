/*
 * Keeps a set of tab sheets as pages, draws a tab for each page whose TabVisible is set, and shows
 * one page at a time in the area inside the tabs. Each sheet links itself through SetParent, which
 * calls InsertPage or RemovePage; these keep FPages in page order and rebuild FTabs, the
 * tab-visible pages, with FTabIndex as the active page's place among them. Selection goes through
 * the TCM_SETCURSEL message to WndProc, which stores FTabIndex, and ShowPage then makes the
 * matching page the only visible one. Mouse, arrow keys and accelerators select through
 * UserSelectTab, which asks OnChanging first and raises OnChange after; setting TabIndex or
 * ActivePage in code does neither. Tab places are measured anew from the font and captions on each
 * layout, hit test and paint.
 */
#include "platform/gui/ComCtrls.h"
#include "platform/gui/TypInfo.h"

#include <algorithm>

namespace {

// Drops only the first '&', so "&File" measures as "File" and "A&&B" as "A&B".
String WithoutAccelerator(String Text) {
    const int amp = static_cast<int>(Text.indexOf(QLatin1Char('&')));
    if (amp >= 0) Text.remove(amp, 1);
    return Text;
}

} // namespace

// ====================================================================================================
// TTabSheet
// ====================================================================================================
TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    SetAlign(alClient);
    SetVisible(false);
    FControlStyle.Include(csAcceptsControls);
}

TTabSheet::~TTabSheet() {
    // Unlinks from the page control so that its page and tab lists hold no pointer to a destroyed
    // sheet.
    if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
    SetParent(Value);
}

void TTabSheet::SetParent(TWinControl* AParent) {
    // pc is null for a parent that is not a page control, which detaches the sheet without
    // attaching it anywhere.
    TPageControl* pc = dynamic_cast<TPageControl*>(AParent);
    if (FPageControl && pc != FPageControl) {
        TPageControl* old = FPageControl;
        // The link is cleared before the old control is told, so the sheet's own PageIndex and
        // TabIndex answer -1 while RemovePage runs.
        FPageControl = nullptr;
        old->RemovePage(this);
    }
    TWinControl::SetParent(AParent);
    // Reparenting to the control already linked changes nothing here, so the page is not inserted
    // twice.
    if (pc && pc != FPageControl) {
        FPageControl = pc;
        pc->InsertPage(this);
    }
}

int TTabSheet::PageIndex() const {
    if (!FPageControl) return -1;
    const auto& pages = FPageControl->FPages;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
    if (!FPageControl) return;
    auto& pages = FPageControl->FPages;
    // Clamped against the count taken before the erase; the largest value, n-1, is the end of the
    // list after it. Example: pages A, B, C and B.SetPageIndex(5) clamps to 2, giving A, C, B.
    Value = std::clamp(Value, 0, static_cast<int>(pages.size()) - 1);
    pages.erase(std::find(pages.begin(), pages.end(), this));
    pages.insert(pages.begin() + Value, this);
    // The page order is also the tab order, so FTabs and FTabIndex are rebuilt for the page's new
    // place.
    FPageControl->UpdateTabs();
}

int TTabSheet::TabIndex() const {
    if (!FPageControl) return -1;
    const auto& tabs = FPageControl->FTabs;
    const auto it = std::find(tabs.begin(), tabs.end(), this);
    // -1 for a page whose tab is hidden, as well as for an unlinked sheet.
    return it == tabs.end() ? -1 : static_cast<int>(it - tabs.begin());
}

void TTabSheet::SetTabVisible(bool Value) {
    if (FTabVisible == Value) return;
    FTabVisible = Value;
    // Hiding the active page's tab leaves that page shown but sets FTabIndex to -1.
    if (FPageControl) FPageControl->UpdateTabs();
}

void TTabSheet::CMTextChanged(TMessage& Message) {
    TWinControl::CMTextChanged(Message);
    // The caption sets the tab's width, so the tabs and the display area are laid out again.
    if (FPageControl) {
        FPageControl->Relayout();
        FPageControl->Invalidate();
    }
}

// ====================================================================================================
// TPageControl
// ====================================================================================================
TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
    FTabStop = true;
    FControlStyle.Include(csAcceptsControls);
    SetBounds(Left(), Top(), 289, 193);
}

TPageControl::~TPageControl() {
    // The pages go with the control's children; they need not tell it.
    for (TTabSheet* p : FPages)
        p->FPageControl = nullptr;
    FPages.clear();
    FTabs.clear();
    FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const {
    // Throws EListError outside 0..PageCount()-1, where TabPage answers nullptr instead.
    if (Index < 0 || Index >= PageCount())
        throw EListError(QString("List index out of bounds (%1)").arg(Index));
    return FPages[static_cast<std::size_t>(Index)];
}

TTabSheet* TPageControl::TabPage(int Tab) const {
    return Tab >= 0 && Tab < TabCount() ? FTabs[static_cast<std::size_t>(Tab)] : nullptr;
}

void TPageControl::InsertPage(TTabSheet* Page) {
    FPages.push_back(Page);
    UpdateTabs();
    const int tab = Page->TabIndex();
    // WndProc only acknowledges TCM_INSERTITEM with the index; the tab list was already rebuilt by
    // UpdateTabs.
    if (tab >= 0) Perform(TCM_INSERTITEM, static_cast<WPARAM>(tab));
    // The first tab is selected as it comes, and its page shown with it.
    if (!FActivePage && tab >= 0 && !ComponentState().Contains(csLoading)) SetTabIndex(tab);
}

// A page not in FPages returns at once, so a second removal has no effect.
void TPageControl::RemovePage(TTabSheet* Page) {
    const auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end()) return;
    const int tab = Page->TabIndex();
    TTabSheet* next = nullptr;
    if (Page == FActivePage) {
        // FindNextPage checks Page itself last, so it comes back when Page holds the only visible
        // tab; the next line turns that into no successor.
        next = FindNextPage(Page, true, true);
        if (next == Page) next = nullptr;
        // With the active page cleared before the erase, UpdateTabs finds no active tab and
        // FTabIndex stays -1 until a successor is shown.
        FActivePage = nullptr;
        FTabIndex = -1;
    }
    FPages.erase(it);
    Page->FPageControl = nullptr;
    UpdateTabs();
    if (tab >= 0) Perform(TCM_DELETEITEM, static_cast<WPARAM>(tab));
    // The successor is activated only after the page is gone; when there is none, the control is
    // left with no active page.
    if (next && !FActivePage) SetActivePage(next);
}

// Example: pages A, B (tab hidden) and C, with C active, give FTabs A, C and FTabIndex 1.
void TPageControl::UpdateTabs() {
    FTabs.clear();
    for (TTabSheet* p : FPages)
        if (p->FTabVisible) FTabs.push_back(p);
    const auto it = std::find(FTabs.begin(), FTabs.end(), FActivePage);
    FTabIndex = it == FTabs.end() ? -1 : static_cast<int>(it - FTabs.begin());
    Relayout();
    Invalidate();
}

// Shows Page and hides every other page; nullptr hides them all.
void TPageControl::ShowPage(TTabSheet* Page) {
    TTabSheet* old = FActivePage;
    FActivePage = Page;
    if (Page) {
        Page->BringToFront();
        Page->SetVisible(true);
    }
    for (TTabSheet* p : FPages)
        if (p != Page) p->SetVisible(false);
    // The focus does not stay on a hidden page.
    if (old && old != Page)
        if (TWinControl* f = GetFocus(); f && old->ContainsControl(f) && CanFocus()) SetFocus();
    Invalidate();
}

// WndProc stores Value only within -1..TabCount()-1, so an out-of-range Value shows nothing, while
// -1 hides the active page. Neither OnChanging nor OnChange is raised.
void TPageControl::SetTabIndex(int Value) {
    Perform(TCM_SETCURSEL, static_cast<WPARAM>(Value));
    if (FTabIndex == Value && TabPage(Value) != FActivePage) ShowPage(TabPage(Value));
}

void TPageControl::SetActivePage(TTabSheet* Page) {
    // A page linked to another control, or to none, is ignored without error.
    if (Page && Page->FPageControl != this) return;
    if (Page == FActivePage) return;
    const int tab = Page ? Page->TabIndex() : -1;
    if (tab < 0) {
        // A page without a tab (or none): shown with no tab selected.
        FTabIndex = -1;
        ShowPage(Page);
        return;
    }
    SetTabIndex(tab);
}

void TPageControl::SetActivePageIndex(int Value) {
    // An index outside the pages reaches SetActivePage as nullptr and hides every page.
    SetActivePage(Value >= 0 && Value < PageCount() ? FPages[static_cast<std::size_t>(Value)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
    if (FPages.empty()) return nullptr;
    const int n = PageCount();
    int start = CurPage ? CurPage->PageIndex() : -1;
    // With no current page the walk's first candidate is the first page going forward and the last
    // page going back.
    if (start < 0 || start >= n) start = GoForward ? n - 1 : 0;
    int i = start;
    do {
        // Example: three pages from index 2 going forward give (2+1)%3 = 0; going back from 0 give
        // (0+3-1)%3 = 2.
        i = GoForward ? (i + 1) % n : (i + n - 1) % n;
        TTabSheet* p = FPages[static_cast<std::size_t>(i)];
        if (!CheckTabVisible || p->FTabVisible) return p;
    } while (i != start);
    return nullptr;
}

// At most PageCount() steps, so one full circle ends the search.
void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
    TTabSheet* p = FActivePage;
    bool asked = false;
    for (int n = 0; n < PageCount(); ++n) {
        p = FindNextPage(p, GoForward, CheckTabVisible);
        // Coming back to the active page means no other page qualifies.
        if (!p || p == FActivePage) return;
        const int tab = p->TabIndex();
        // A page without a tab cannot be selected through the tab index, so it is passed over.
        if (tab < 0) continue;
        if (!asked) {
            // OnChanging is asked once, before the first selection, and a refusal stops the whole
            // move.
            if (!CanChange()) return;
            asked = true;
        }
        Perform(TCM_SETCURSEL, static_cast<WPARAM>(tab));
        // The selection took when FTabIndex now holds tab; Change then shows the page and raises
        // OnChange.
        if (FTabIndex == tab) {
            Change();
            return;
        }
    }
}

// Selects as the user does; -1, an out-of-range tab or the current tab answer false without asking
// OnChanging.
bool TPageControl::UserSelectTab(int Tab) {
    if (Tab < 0 || Tab >= TabCount() || Tab == FTabIndex) return false;
    TNMTabChange n;
    n.hdr.hwndFrom = this;
    n.hdr.code = TCN_SELCHANGING;
    n.NewTab = Tab;
    // WndProc answers 1 to TCN_SELCHANGING when OnChanging refuses, and the selection then stays
    // as it was.
    if (Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)) != 0) return false;
    // Set before TCN_SELCHANGE so that Change finds the new tab's page.
    FTabIndex = Tab;
    Invalidate();
    n.hdr.code = TCN_SELCHANGE;
    Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    return true;
}

bool TPageControl::CanChange() {
    bool allow = true;
    // A handler may set allow to false; with no handler the change is allowed.
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TPageControl::Change() {
    // Shows the current tab's page when it is not already shown, then raises OnChange in either
    // case.
    if (TTabSheet* p = TabPage(FTabIndex); p && p != FActivePage) ShowPage(p);
    if (OnChange) OnChange(this);
}

void TPageControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case TCM_SETCURSEL: {
        // Cast through the signed LPARAM so that -1 sent as a WPARAM arrives as -1.
        const int tab = static_cast<int>(static_cast<LPARAM>(Message.WParam));
        // Answers -1 and keeps the selection for anything outside -1..TabCount()-1; on success it
        // answers the previous selection.
        if (tab < -1 || tab >= TabCount()) {
            Message.Result = -1;
            return;
        }
        Message.Result = FTabIndex;
        if (tab != FTabIndex) {
            FTabIndex = tab;
            Invalidate();
        }
        return;
    }
    case TCM_GETCURSEL:
        Message.Result = FTabIndex;
        return;
    case TCM_INSERTITEM:
        Message.Result = static_cast<LRESULT>(Message.WParam);
        return;
    case TCM_DELETEITEM:
        Message.Result = 1;
        return;
    case CN_NOTIFY: {
        // Result 0 allows the change, 1 refuses it.
        const TNMHdr* h = TWMNotify(Message).NMHdr();
        if (h && h->code == TCN_SELCHANGING)
            Message.Result = CanChange() ? 0 : 1;
        else if (h && h->code == TCN_SELCHANGE)
            Change();
        return;
    }
    default:
        TWinControl::WndProc(Message);
    }
}

// --- input -------------------------------------------------------------------------------------------------

void TPageControl::WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) {
    if (Button == mbLeft && Action == maDown) {
        if (CanFocus() && !Focused()) SetFocus();
        // IndexOfTabAt answers -1 away from the tabs and UserSelectTab rejects it, so a click on
        // the page area only focuses.
        UserSelectTab(IndexOfTabAt(Message.XPos(), Message.YPos()));
    }
    TWinControl::WMMouseButton(Message, Button, Action);
}

void TPageControl::WMGetDlgCode(TMessage& Message) {
    // The dialog passes the arrow keys to the control, where KeyDown handles them.
    Message.Result = DLGC_WANTARROWS;
}

void TPageControl::KeyDown(Word& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    if (Key != VK_LEFT && Key != VK_RIGHT && Key != VK_UP && Key != VK_DOWN) return;
    // The next tab in the key's direction that takes the selection; a refused one is passed over.
    const int step = Key == VK_RIGHT || Key == VK_DOWN ? 1 : -1;
    // No wrap: the search stops at either end. Example: four tabs with tab 1 selected, Right tries
    // 2 and, if refused, 3.
    for (int t = FTabIndex + step; t >= 0 && t < TabCount(); t += step)
        if (UserSelectTab(t)) break;
    // The key is consumed even when no tab changed.
    Key = 0;
}

void TPageControl::CMDialogKey(TCMDialogKey& Message) {
    // GetKeyState is negative while the key is held down, so this is Ctrl+Tab.
    if (Message.CharCode() == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
        TWinControl* f = GetFocus();
        // Only while the focus lies within the control; Shift held moves backward.
        if (f && ContainsControl(f)) {
            SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
            Message.Result = 1;
            return;
        }
    }
    TWinControl::CMDialogKey(Message);
}

void TPageControl::CMDialogChar(TCMDialogChar& Message) {
    for (int i = 0; i < TabCount(); ++i)
        if (IsAccel(Message.CharCode(), FTabs[i]->Caption()) && CanFocus()) {
            // Result 1 claims the key even when OnChanging refuses the tab.
            Message.Result = 1;
            UserSelectTab(i);
            return;
        }
    TWinControl::CMDialogChar(Message);
}

// --- layout ------------------------------------------------------------------------------------------------

void TPageControl::SetOwnerDraw(bool Value) {
    if (FOwnerDraw == Value) return;
    FOwnerDraw = Value;
    // Only repaints; the setters below change tab sizes and so lay out again.
    Invalidate();
}

void TPageControl::SetMultiLine(bool Value) {
    if (FMultiLine == Value) return;
    FMultiLine = Value;
    Relayout();
}

void TPageControl::SetTabPosition(TTabPosition Value) {
    if (FTabPosition == Value) return;
    FTabPosition = Value;
    Relayout();
}

void TPageControl::SetTabWidth(int Value) {
    if (FTabWidth == Value) return;
    FTabWidth = Value;
    Relayout();
}

void TPageControl::SetTabHeight(int Value) {
    if (FTabHeight == Value) return;
    FTabHeight = Value;
    Relayout();
}

void TPageControl::Relayout() {
    // Realign fits the alClient pages into DisplayRect through AdjustClientRect.
    Realign();
    Invalidate();
}

void TPageControl::WMSize(TWMSize& Message) {
    TWinControl::WMSize(Message);
    Invalidate();
}

void TPageControl::CMFontChanged(TMessage& Message) {
    TWinControl::CMFontChanged(Message);
    // Tab sizes are measured in the font, so a font change moves the tabs and the display area.
    Relayout();
}

void TPageControl::Loaded() {
    TWinControl::Loaded();
    // InsertPage selects nothing while loading, so the first tab is selected here once all pages
    // are in.
    if (!FActivePage && TabCount() > 0) SetTabIndex(0);
}

// A set TabHeight wins; otherwise the height of "Ag" in the control's font plus 6 pixels, measured
// on a 1x1 bitmap's canvas.
int TPageControl::TabThickness() const {
    if (FTabHeight > 0) return FTabHeight;
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(Font());
    return measure.Canvas()->TextHeight("Ag") + 6;
}

int TPageControl::TabSize(int Tab) const {
    if (FTabWidth > 0) return FTabWidth;
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(Font());
    // Tab must be a valid tab index, since TabPage answers nullptr otherwise; the caption is
    // measured without its '&' plus 12 pixels.
    return measure.Canvas()->TextWidth(WithoutAccelerator(TabPage(Tab)->Caption())) + 12;
}

namespace {
// Where each tab lies along the tab rows: its row and its offset in the row.
struct TTabPlace {
    int Row;
    int Offset;
};
} // namespace

// Wraps greedily, and a tab starts a new row only when the row already holds one, so a tab wider
// than Room gets a row of its own. Example: sizes 50, 60, 40 with Room 100 give {0,0}, {1,0},
// {1,60}.
static std::vector<TTabPlace> PlaceTabs(const std::vector<int>& Sizes, int Room, bool MultiLine) {
    std::vector<TTabPlace> places;
    int row = 0;
    int offset = 0;
    for (int s : Sizes) {
        if (MultiLine && offset > 0 && offset + s > Room) {
            ++row;
            offset = 0;
        }
        places.push_back({row, offset});
        offset += s;
    }
    return places;
}

int TPageControl::TabRows() const {
    if (!FMultiLine || FTabs.empty()) return 1;
    std::vector<int> sizes;
    for (int t = 0; t < TabCount(); ++t)
        sizes.push_back(TabSize(t));
    const bool across = FTabPosition == tpTop || FTabPosition == tpBottom;
    // 4 pixels come off the room, 2 at each end, matching TabRect's start 2 pixels in.
    return PlaceTabs(sizes, (across ? Width() : Height()) - 4, true).back().Row + 1;
}

TRect TPageControl::TabRect(int Tab) const {
    if (Tab < 0 || Tab >= TabCount()) return TRect();
    std::vector<int> sizes;
    for (int t = 0; t < TabCount(); ++t)
        sizes.push_back(TabSize(t));
    const bool across = FTabPosition == tpTop || FTabPosition == tpBottom;
    // Without MultiLine every tab lies on row 0 and may run past the control's edge.
    const TTabPlace p =
        PlaceTabs(sizes, (across ? Width() : Height()) - 4, FMultiLine)[static_cast<std::size_t>(Tab)];
    const int thick = TabThickness();
    const int along = 2 + p.Offset;
    const int size = sizes[static_cast<std::size_t>(Tab)];
    switch (FTabPosition) {
    case tpTop:
        // Example: thickness 20, row 1, offset 60 and size 40 give (62, 22, 102, 42).
        return TRect(along, 2 + p.Row * thick, along + size, 2 + (p.Row + 1) * thick);
    case tpBottom:
        // Bottom and right rows count inward from the far edge.
        return TRect(along, Height() - 2 - (p.Row + 1) * thick, along + size, Height() - 2 - p.Row * thick);
    case tpLeft:
        return TRect(2 + p.Row * thick, along, 2 + (p.Row + 1) * thick, along + size);
    case tpRight:
        return TRect(Width() - 2 - (p.Row + 1) * thick, along, Width() - 2 - p.Row * thick, along + size);
    }
    return TRect();
}

int TPageControl::IndexOfTabAt(int X, int Y) const {
    for (int t = 0; t < TabCount(); ++t) {
        const TRect r = TabRect(t);
        // The right and bottom edges lie outside, so neighbouring tabs never both match.
        if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return t;
    }
    return -1;
}

TRect TPageControl::DisplayRect() const {
    // Example: one top row of thickness 20 gives a band of 22 and a display area starting at 26.
    const int band = 2 + TabRows() * TabThickness();
    TRect r(4, 4, Width() - 4, Height() - 4);
    switch (FTabPosition) {
    case tpTop:
        r.Top = band + 4;
        break;
    case tpBottom:
        r.Bottom = Height() - band - 4;
        break;
    case tpLeft:
        r.Left = band + 4;
        break;
    case tpRight:
        r.Right = Width() - band - 4;
        break;
    }
    // Collapses to an empty rectangle, not a reversed one, when the tabs take up the whole
    // control.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

void TPageControl::AdjustClientRect(TRect& Rect) {
    // Pages aligned alClient fill the display area instead of the whole control.
    Rect = DisplayRect();
}

// --- painting ----------------------------------------------------------------------------------------------

void TPageControl::WMPaint(TWMPaint& Message) {
    PaintWindow(Message.DC());
}

void TPageControl::PaintWindow(HDC DC) {
    if (!DC) return;
    TRect frame = DisplayRect();
    // The frame runs 2 pixels outside the display area.
    frame = TRect(frame.Left - 2, frame.Top - 2, frame.Right + 2, frame.Bottom + 2);
    Frame3D(DC, frame, clBtnHighlight, clBtnShadow, 2);
    DC->Font()->Assign(Font());
    for (int t = 0; t < TabCount(); ++t) {
        TRect r = TabRect(t);
        // The selected tab is drawn 2 pixels larger on every side.
        if (t == FTabIndex) r = TRect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2);
        DC->Brush()->SetStyle(bsSolid);
        DC->Brush()->SetColor(clBtnFace);
        DC->FillRect(r);
        TRect edge = r;
        Frame3D(DC, edge, clBtnHighlight, clBtnShadow, 1);
        DC->Brush()->SetStyle(bsClear);
        // A clear brush, so the caption's text leaves the filled face as it is.
        DC->DrawText(TabPage(t)->Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

namespace {
// Runs at static initialization, so streamed values go through the setters registered here.
const bool registered = [] {
    RegisterEnum<TTabPosition>(
        {{"tpTop", tpTop}, {"tpBottom", tpBottom}, {"tpLeft", tpLeft}, {"tpRight", tpRight}});
    RegisterClassInfo<TTabSheet, TWinControl>("TTabSheet")
        .Prop("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible)
        .Prop("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex);
    RegisterClassInfo<TPageControl, TWinControl>("TPageControl")
        .Prop("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine)
        .Prop("OwnerDraw", &TPageControl::OwnerDraw, &TPageControl::SetOwnerDraw)
        .Prop("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition)
        .Prop("TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth)
        .Prop("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight);
    return true;
}();
} // namespace
