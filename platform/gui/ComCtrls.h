#pragma once
// The page control: a row of tabs over a stack of pages (tab sheets), one page shown at a time.
//
// The tabs are the pages whose TabVisible is set, in page order; TabIndex is the selected tab (-1: none)
// and ActivePage the page shown, always the selected tab's page (or a page without a tab, shown with no
// tab selected). Selection goes through the window system's tab-control messages, so that a descendant
// can refuse a tab:
// - the user's changes (a click on a tab, the arrow keys while the control has the focus, Ctrl+Tab and
//   Ctrl+Shift+Tab while it or a control on it has the focus) send CN_NOTIFY TCN_SELCHANGING first (a
//   non-zero answer refuses; lParam is a TNMTabChange naming the tab asked for), then select the tab and
//   send CN_NOTIFY TCN_SELCHANGE, whose default handling calls Change (the page follows, then OnChange);
//   the keys pass over a refused tab to the next one in their direction;
// - TabIndex and ActivePage send TCM_SETCURSEL (wParam: the tab), whose default handling selects the tab;
//   the page is shown only when the tab was selected;
// - a page added or removed sends TCM_INSERTITEM / TCM_DELETEITEM (wParam: the tab) after the tabs
//   changed.
// Owner-drawn controls paint in PaintWindow; the default look is plain tabs over a framed page area.
#include "platform/gui/Controls.h"

#include <functional>
#include <vector>

class TPageControl;

// Tab-control messages and notifications.
constexpr Cardinal TCM_FIRST = 0x1300;
constexpr Cardinal TCM_DELETEITEM = TCM_FIRST + 8;
constexpr Cardinal TCM_GETCURSEL = TCM_FIRST + 11;
constexpr Cardinal TCM_SETCURSEL = TCM_FIRST + 12;
constexpr Cardinal TCM_INSERTITEM = TCM_FIRST + 62;
constexpr int TCN_FIRST = -550;
constexpr int TCN_SELCHANGE = TCN_FIRST - 1;
constexpr int TCN_SELCHANGING = TCN_FIRST - 2;

struct TNMHdr {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    int code = 0;
};
// The layer's tab-change notification: the header and the tab the change goes to.
struct TNMTabChange {
    TNMHdr hdr;
    int NewTab = -1;
};
struct TWMNotify : TMessage {
    using TMessage::TMessage;
    explicit TWMNotify(const TMessage& m) : TMessage(m) {}
    TNMHdr* NMHdr() const { return reinterpret_cast<TNMHdr*>(LParam); }
};

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    // The page's place among the pages, and its tab's among the tabs (-1 without a tab).
    int PageIndex() const;
    void SetPageIndex(int Value);
    int TabIndex() const;
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);

    // On a page control the page joins its pages (and leaves those of the one it was on).
    void SetParent(TWinControl* AParent) override;

protected:
    void CMTextChanged(TMessage& Message) override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
};

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTabSheet* Pages(int Index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* Page);
    int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
    void SetActivePageIndex(int Value);
    // The pages next to CurPage in page order, going round (only those with a tab when CheckTabVisible).
    TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
    // Selects the next page that accepts the selection, going round (Ctrl+Tab).
    void SelectNextPage(bool GoForward, bool CheckTabVisible = true);

    int TabCount() const { return static_cast<int>(FTabs.size()); }
    // The page of a tab, and the page index of a tab (-1 outside the tabs).
    TTabSheet* TabPage(int Tab) const;
    int TabIndex() const { return FTabIndex; }
    // Through TCM_SETCURSEL; the tab's page is shown when the tab was selected.
    void SetTabIndex(int Value);
    // The tab at a client point, -1 for none.
    int IndexOfTabAt(int X, int Y) const;
    TRect TabRect(int Tab) const;
    // The page area inside the tabs and the frame (client coordinates).
    TRect DisplayRect() const;

    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool Value);
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition Value);
    // 0: as wide as the caption / as high as the font.
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int Value);
    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int Value);

    void AdjustClientRect(TRect& Rect) override;
    void Loaded() override;

    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;

protected:
    friend class TTabSheet;

    void WndProc(TMessage& Message) override;
    virtual bool CanChange();
    virtual void Change();
    // Paints the control on DC: the default look, or an owner-drawn descendant's.
    virtual void PaintWindow(HDC DC);
    // A user's change to Tab through the selection notifications; false when it was refused.
    bool UserSelectTab(int Tab);
    void WMPaint(TWMPaint& Message) override;
    void WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) override;
    void WMGetDlgCode(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void CMDialogKey(TCMDialogKey& Message) override;
    // A tab whose caption has the letter as its accelerator is selected (Alt+letter).
    void CMDialogChar(TCMDialogChar& Message) override;
    void WMSize(TWMSize& Message) override;
    void CMFontChanged(TMessage& Message) override;

private:
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void PageMoved();
    // Rebuilds the tab list after a page came, went, moved or changed its TabVisible.
    void UpdateTabs();
    // Shows Page (the others are hidden) and makes it the active page.
    void ShowPage(TTabSheet* Page);
    int TabSize(int Tab) const;
    int TabThickness() const;
    int TabRows() const;
    void Relayout();

    std::vector<TTabSheet*> FPages;
    std::vector<TTabSheet*> FTabs;
    TTabSheet* FActivePage = nullptr;
    int FTabIndex = -1;
    bool FOwnerDraw = false;
    bool FMultiLine = false;
    TTabPosition FTabPosition = tpTop;
    int FTabWidth = 0;
    int FTabHeight = 0;
};
