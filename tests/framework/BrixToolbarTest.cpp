// Toolbars: buttons registered by kind, clicks reported by kind, slots and their bounds.
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixToolbar.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/Forms.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TRecordingToolbar : public TBrixBtnToolbar {
public:
    using TBrixBtnToolbar::TBrixBtnToolbar;
    std::vector<TBrixButtonKind> Clicks;
    void ClickMe(TBrixButtonKind Kind) override { Clicks.push_back(Kind); }
};

// A button of the given kind, owned by the form and placed on the toolbar as a layout does it: parent
// first, then the kind.
template <class B> B* AddButton(TForm& Form, TBrixBtnToolbar* Toolbar, TBrixButtonKind Kind) {
    auto* b = new B(&Form);
    b->SetParent(Toolbar);
    b->SetKind(Kind);
    return b;
}

} // namespace

TEST(BrixBtnToolbar, ButtonsTakeTheSlotOfTheirKindAndMoveWithIt) {
    TForm form(nullptr, 0);
    auto* bar = new TBrixBtnToolbar(&form);
    bar->SetParent(&form);
    EXPECT_EQ(bar->Width(), 100);
    EXPECT_EQ(bar->Height(), 210);
    auto* save = AddButton<TBrixButton>(form, bar, mkSave);
    auto* next = AddButton<TBrixNiceButton>(form, bar, mkNext);
    EXPECT_EQ(bar->Buttons(mkSave), save);
    EXPECT_EQ(bar->Buttons(mkNext), next);
    next->SetKind(mkLast);
    EXPECT_EQ(bar->Buttons(mkNext), nullptr);
    EXPECT_EQ(bar->Buttons(mkLast), next);
    // A button elsewhere on the form is nobody's slot.
    auto* loose = new TBrixButton(&form);
    loose->SetParent(&form);
    loose->SetKind(mkPrint);
    EXPECT_EQ(bar->Buttons(mkPrint), nullptr);
    // A button made with the toolbar as its owner is registered on insertion.
    auto* owned = new TBrixButton(nullptr);
    owned->SetKind(mkHelp);
    bar->InsertComponent(owned);
    EXPECT_EQ(bar->Buttons(mkHelp), owned);
}

TEST(BrixBtnToolbar, ButtonsMadeWithTheToolbarAsOwnerTakeTheirSlots) {
    TForm form(nullptr, 0);
    auto* bar = new TBrixBtnToolbar(&form);
    bar->SetParent(&form);
    // Made the usual way in code, the kind given before or after the parent, or to the constructor.
    auto* ok = new TBrixButton(bar);
    ok->SetKind(mkOK);
    ok->SetParent(bar);
    auto* find = new TBrixTouchButton(bar);
    find->SetParent(bar);
    find->SetKind(mkFind);
    auto* plain = new TBrixButton(bar);
    plain->SetParent(bar);
    auto* save = new TBrixNiceButton(bar, mkSave);
    EXPECT_EQ(bar->Buttons(mkOK), ok);
    EXPECT_EQ(bar->Buttons(mkFind), find);
    EXPECT_EQ(bar->Buttons(mkCustom), plain); // the kind given to the constructor is the only slot taken
    EXPECT_EQ(bar->Buttons(mkSave), save);

    bar->SetButtonEnabled(mkOK, false);
    bar->SetButtonVisible(mkSave, false);
    bar->SetButtonIsCancel(mkFind, true);
    EXPECT_FALSE(ok->Enabled());
    EXPECT_FALSE(save->Visible());
    EXPECT_TRUE(find->Cancel());
    TBrixButtonList list;
    bar->ExportButtons(&list);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetButton(0), ok);
    EXPECT_FALSE(list.GetEnabled(0));
    EXPECT_EQ(list.GetButton(1), plain);
    EXPECT_EQ(list.GetButton(2), save);
    EXPECT_EQ(list.GetButton(3), find);

    // Still owned by the toolbar, a button shown elsewhere keeps its slot; freed, it leaves it.
    ok->SetParent(&form);
    EXPECT_EQ(bar->Buttons(mkOK), ok);
    delete ok;
    EXPECT_EQ(bar->Buttons(mkOK), nullptr);
}

TEST(BrixBtnToolbar, ButtonsReadFromALayoutTakeTheirSlots) {
    TForm form(nullptr, 0);
    ReadLayoutText(&form, "object F: TForm\n"
                          "  object Bar: TBrixBtnToolbar\n"
                          "    object BOk: TBrixButton\n"
                          "      Kind = mkOK\n"
                          "    end\n"
                          "    object BNext: TBrixNiceButton\n"
                          "      Kind = mkNext\n"
                          "    end\n"
                          "  end\n"
                          "end\n");
    auto* bar = dynamic_cast<TBrixBtnToolbar*>(form.FindComponent("Bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Buttons(mkOK), form.FindComponent("BOk"));
    EXPECT_EQ(bar->Buttons(mkNext), form.FindComponent("BNext"));
}

TEST(BrixBtnToolbar, SlotsAreBoundsCheckedAndKindsTakenModulo128) {
    TForm form(nullptr, 0);
    auto* bar = new TBrixBtnToolbar(&form);
    auto* b = new TBrixButton(&form);
    bar->SetChildAt(b, 128 + mkOK);
    EXPECT_EQ(bar->Buttons(mkOK), b);
    // Kinds 98..127 have no slot: nothing is written and nothing is read.
    for (int kind : {98, 127, 255, -1}) {
        bar->SetChildAt(b, kind);
        EXPECT_EQ(bar->Buttons(static_cast<TBrixButtonKind>(kind)), nullptr) << kind;
    }
    TBrixButtonList list;
    bar->ExportButtons(&list);
    EXPECT_EQ(list.Count(), 1);
    // Acting on a kind without a button does nothing.
    bar->SetButtonEnabled(mkFind, false);
    bar->SetButtonVisible(mkFind, false);
    bar->SetButtonIsCancel(mkFind, true);
    EXPECT_FALSE(bar->ButtonEnabled(mkFind));
    EXPECT_FALSE(bar->ButtonVisible(mkFind));
    EXPECT_FALSE(bar->ButtonIsCancel(mkFind));
}

TEST(BrixBtnToolbar, RemovingOrDestroyingAButtonEmptiesOnlyItsOwnSlot) {
    TForm form(nullptr, 0);
    auto* bar = new TBrixBtnToolbar(&form);
    bar->SetParent(&form);
    auto* first = AddButton<TBrixButton>(form, bar, mkDelete);
    auto* second = AddButton<TBrixNiceButton>(form, bar, mkDelete); // takes the slot over
    ASSERT_EQ(bar->Buttons(mkDelete), second);
    delete first;
    EXPECT_EQ(bar->Buttons(mkDelete), second);
    form.RemoveComponent(second);
    EXPECT_EQ(bar->Buttons(mkDelete), nullptr);
    delete second;

    // Buttons without an owner tell the toolbar themselves when they go.
    auto* free1 = new TBrixButton(nullptr);
    free1->SetParent(bar);
    free1->SetKind(mkPrint);
    auto* free2 = new TBrixNiceButton(nullptr, mkAdd);
    free2->SetParent(bar);
    free2->SetKind(mkFind);
    ASSERT_EQ(bar->Buttons(mkPrint), free1);
    ASSERT_EQ(bar->Buttons(mkFind), free2);
    delete free1;
    delete free2;
    EXPECT_EQ(bar->Buttons(mkPrint), nullptr);
    EXPECT_EQ(bar->Buttons(mkFind), nullptr);

    // Moving to another parent leaves the slot as well.
    auto* moved = AddButton<TBrixButton>(form, bar, mkView);
    ASSERT_EQ(bar->Buttons(mkView), moved);
    moved->SetParent(&form);
    EXPECT_EQ(bar->Buttons(mkView), nullptr);
}

TEST(BrixBtnToolbar, ExportsItsButtonsInKindOrderWithTheirEnabledState) {
    TForm form(nullptr, 0);
    auto* bar = new TBrixBtnToolbar(&form);
    bar->SetParent(&form);
    auto* close = AddButton<TBrixNiceButton>(form, bar, mkClose);
    auto* first = AddButton<TBrixButton>(form, bar, mkFirst);
    auto* add = AddButton<TBrixButton>(form, bar, mkAdd);
    bar->SetButtonEnabled(mkAdd, false);
    bar->SetButtonIsCancel(mkClose, true);
    EXPECT_TRUE(close->Cancel());
    EXPECT_TRUE(bar->ButtonIsCancel(mkClose));
    TBrixButtonList list;
    list.Add(nullptr, true);
    bar->ExportButtons(&list);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetButton(1), first);
    EXPECT_TRUE(list.GetEnabled(1));
    EXPECT_EQ(list.GetButton(2), add);
    EXPECT_FALSE(list.GetEnabled(2));
    EXPECT_EQ(list.GetButton(3), close);
    EXPECT_TRUE(list.GetEnabled(3));
}

TEST(BrixBtnToolbar, ClicksReachTheToolbarByKindAndItsEnabledStateReachesItsChildren) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 300, 300);
    auto* bar = new TRecordingToolbar(&form);
    bar->SetParent(&form);
    auto* next = AddButton<TBrixButton>(form, bar, mkNext);
    auto* ok = AddButton<TBrixNiceButton>(form, bar, mkOK);
    form.Show();
    next->Click();
    ok->Click();
    EXPECT_EQ(bar->Clicks, (std::vector<TBrixButtonKind>{mkNext, mkOK}));
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(bar->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    bar->SetEnabled(false);
    EXPECT_FALSE(next->Enabled());
    EXPECT_FALSE(ok->Enabled());
    bar->SetEnabled(true);
    EXPECT_TRUE(next->Enabled());
    EXPECT_TRUE(ok->Enabled());
}
