/*
 * Drives a page control of three tab sheets on a shown form, both through mouse clicks and through
 * program calls. After each step it checks that exactly one sheet is visible and that this sheet
 * is the control's active page and tab index. OnChange counts only the user's selection, and
 * OnChanging can refuse that selection. Freeing the active sheet passes the display to the sheet
 * that follows it.
 */
#include "platform/gui/ComCtrls.h"

#include "../common/TestInput.h"
#include "platform/gui/Forms.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TPages {
    TPages() {
        Form = std::make_unique<TForm>(nullptr, 0);
        Form->SetBounds(50, 50, 400, 300);
        Control = Place<TPageControl>(Form.get(), Bounds(10, 10, 300, 200));
        for (const char* c : {"One", "Two", "Three"}) {
            auto* p = new TTabSheet(Form.get());
            p->SetCaption(QLatin1String(c));
            p->SetPageControl(Control);
            Pages.push_back(p);
        }
        Form->Show();
    }
    void ClickTab(int Tab) {
        // Clicks the centre of the tab's rectangle: a tab at (10,0)-(50,20) is clicked at (30,10).
        const TRect r = Control->TabRect(Tab);
        Click(Control, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    void ExpectShown(TTabSheet* Page) {
        EXPECT_EQ(Control->ActivePage(), Page);
        for (TTabSheet* p : Pages)
            EXPECT_EQ(p->Visible(), p == Page) << p->PageIndex();
        if (Page) {
            EXPECT_EQ(Control->TabIndex(), Page->TabIndex());
        }
    }
    std::unique_ptr<TForm> Form;
    TPageControl* Control;
    std::vector<TTabSheet*> Pages;
};

TEST(PageControl, TheFirstPageIsShownAndTheShownPageFollowsTheSelection) {
    TPages f;
    f.ExpectShown(f.Pages[0]);
    EXPECT_EQ(f.Pages[0]->BoundsRect(), f.Control->DisplayRect());
    int changes = 0;
    f.Control->OnChange = [&](TObject*) { ++changes; };
    f.ClickTab(2);
    f.ExpectShown(f.Pages[2]);
    EXPECT_EQ(changes, 1);
    f.Control->SetTabIndex(1); // the program: no change event
    f.ExpectShown(f.Pages[1]);
    EXPECT_EQ(changes, 1);
    f.Control->SetTabIndex(7); // no such tab
    f.ExpectShown(f.Pages[1]);
}

TEST(PageControl, OnChangingRefusesTheUsersChange) {
    TPages f;
    bool allow = false;
    f.Control->OnChanging = [&](TObject*, bool& Allow) { Allow = allow; };
    f.ClickTab(1);
    f.ExpectShown(f.Pages[0]);
    allow = true;
    f.ClickTab(1);
    f.ExpectShown(f.Pages[1]);
}

TEST(PageControl, ThePageAfterAFreedActivePageIsShown) {
    TPages f;
    f.Control->SetActivePage(f.Pages[1]);
    delete f.Pages[1];
    // Removed from Pages as well, so ExpectShown never reads the freed sheet; the former third
    // sheet now sits at index 1 and must be the one shown.
    f.Pages.erase(f.Pages.begin() + 1);
    ASSERT_EQ(f.Control->PageCount(), 2);
    f.ExpectShown(f.Pages[1]);
    EXPECT_EQ(f.Control->TabCount(), 2);
}

} // namespace
