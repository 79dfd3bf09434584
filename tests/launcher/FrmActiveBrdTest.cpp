// The board inspector: loading a button (or none), the values it writes back, the number edits and their
// keys, steps and moves, group alignment and spreading, the modes, and the buttons that go while it shows.
#include "BoardFixture.h"

#include "launcher/FrmActiveBrd.h"

#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FontDialog.h"
#include "platform/gui/StdCtrls.h"

#include <algorithm>

namespace {

class Inspector : public BoardTest {
protected:
    TFrmActiveBrd* Frm = nullptr;

    void SetUp() override {
        BoardTest::SetUp();
        InitImageSource();
        MakeBoard();
    }
    void TearDown() override {
        BoardTest::TearDown();
        TFontDialog::SetExecuteForTests(nullptr);
        DoneImageSource();
    }
    // The inspector as the board opens it, showing the current button.
    TFrmActiveBrd* Open() {
        Board->RunInspector();
        Frm = Board->FrmActiveBrd();
        return Frm;
    }
    // Selects the buttons (in the order given) and opens the inspector in its group mode on R.
    TFrmActiveBrd* Group(std::initializer_list<TBrixGraph*> Buttons, TBrixGraph* R) {
        for (TBrixGraph* b : Buttons)
            b->SetSelectat(true);
        Board->SetLastIcon(R);
        Open();
        EXPECT_TRUE(Frm->MultiSelect());
        EXPECT_TRUE(Frm->PAll->Visible());
        return Frm;
    }
    static void Key(Word VK, TShiftState Shift = {}) {
        SendKeyInput(VK, Shift, true);
        SendKeyInput(VK, Shift, false);
    }
};

std::string S(const String& s) {
    return s.toStdString();
}

// --- loading -------------------------------------------------------------------------------------------

TEST_F(Inspector, InitWithoutAButtonEmptiesTheEditsAndDisablesTheEditingPanels) {
    TBrixGraph* b = Add(100, 100);
    b->SetCommand("/bin/true");
    Open();
    EXPECT_EQ(S(Frm->eComanda->Text()), "/bin/true");
    Frm->Init(nullptr, Board.get());
    EXPECT_EQ(Frm->Nod(), nullptr);
    EXPECT_EQ(Frm->FirstSelected(), nullptr);
    EXPECT_TRUE(Frm->IsLoaded());
    EXPECT_EQ(S(Frm->eComanda->Text()), "");
    EXPECT_EQ(S(Frm->eActiune->Text()), "");
    EXPECT_FALSE(Frm->PEdit->Enabled());
    EXPECT_FALSE(Frm->PPozitie->Enabled());
    // Nothing to write to: changes and moves touch no button.
    const int changes = Board->Changes();
    Frm->eColor->SetColor(0x123456);
    Frm->ValueChanged(Frm->eColor);
    Frm->MoveObj(10, 10);
    EXPECT_EQ(b->Color(), 0x94AD65);
    EXPECT_EQ(b->Left(), 100);
    EXPECT_EQ(Board->Changes(), changes);
    // No board at all either.
    Frm->Init(nullptr, nullptr);
    EXPECT_EQ(S(Frm->PCount->Caption()), "0 (obiecte selectate)");
}

TEST_F(Inspector, InitShowsTheButtonsValues) {
    TBrixGraph* b = Add(30, 40, 120, 50);
    b->SetText("Doua#randuri");
    b->SetCommand("/usr/bin/gimp");
    b->SetShape(gsEllipse);
    b->SetIs3D(false);
    b->SetTxtShadow(true);
    b->SetIsTxtBottom(true);
    b->SetColor(0x336699);
    Open();
    EXPECT_EQ(Frm->Nod(), b);
    EXPECT_EQ(Frm->FirstSelected(), b);
    EXPECT_EQ(Frm->eText->Lines()->Count(), 2);
    EXPECT_EQ(S(Frm->eText->Lines()->Strings(1)), "randuri");
    EXPECT_EQ(S(Frm->eComanda->Text()), "/usr/bin/gimp");
    EXPECT_EQ(Frm->eShape->ItemIndex(), 2);
    EXPECT_FALSE(Frm->eIs3D->Checked());
    EXPECT_TRUE(Frm->eUmbra->Checked());
    EXPECT_EQ(Frm->eAlign->ItemIndex(), 2);
    EXPECT_EQ(Frm->eColor->Color(), 0x336699);
    EXPECT_EQ(Frm->eText->Color(), 0x336699);
    EXPECT_EQ((std::vector<std::string>{S(Frm->eLeft->Text()), S(Frm->eTop->Text()), S(Frm->eWidth->Text()),
                                        S(Frm->eHeight->Text())}),
              (std::vector<std::string>{"30", "40", "120", "50"}));
    // Loading wrote nothing back.
    EXPECT_EQ(S(b->Text()), "Doua#randuri");
    EXPECT_TRUE(Frm->MultiSelect() == false && Frm->PPozitie->Visible() && !Frm->PAll->Visible());
}

TEST_F(Inspector, TheBoardOpensItOnlyWithButtonsAndFollowsTheCurrentButton) {
    Board->RunInspector();
    EXPECT_EQ(Board->FrmActiveBrd(), nullptr);
    TBrixGraph* a = Add(10, 10);
    TBrixGraph* b = Add(200, 10);
    Board->SetLastIcon(nullptr);
    Open();
    ASSERT_NE(Frm, nullptr);
    EXPECT_TRUE(Frm->Visible());
    EXPECT_EQ(Frm->Nod(), a);
    // A press on another button makes it current, and the inspector shows it.
    Click(220, 30);
    EXPECT_EQ(Frm->Nod(), b);
    // In edit mode the click runs nothing; with the board locked the click loads the button and runs nothing.
    int runs = 0;
    SetExecuteCommand([&](TCustomForm*, const String&, const String&, TField*) { ++runs; });
    a->SetCommand("/bin/true");
    Board->EditLevelDEXECUTE(nullptr);
    Click(20, 30);
    EXPECT_EQ(Frm->Nod(), a);
    EXPECT_EQ(runs, 0);
    // Closed by its picture on the title strip, the board's buttons run again.
    const TPoint close = Frm->ClientToScreen(TPoint(Frm->BClose->Left() + 8, Frm->BClose->Top() + 8));
    SendMouseInput(miMove, close);
    SendMouseInput(miDown, close);
    SendMouseInput(miUp, close);
    EXPECT_FALSE(Frm->Visible());
    EXPECT_EQ(Frm->Nod(), nullptr);
    Click(20, 30);
    EXPECT_EQ(runs, 1);
}

// --- values written back --------------------------------------------------------------------------------

TEST_F(Inspector, ValuesGoToTheShownButtonOrToEverySelectedOneAndCountAsChanges) {
    TBrixGraph* a = Add(10, 10);
    TBrixGraph* b = Add(200, 10);
    TBrixGraph* c = Add(400, 10);
    Board->SetLastIcon(a);
    Open();
    int changes = Board->Changes();
    Frm->eUmbra->SetChecked(false);
    EXPECT_FALSE(a->TxtShadow());
    EXPECT_TRUE(b->TxtShadow());
    EXPECT_GT(Board->Changes(), changes);

    b->SetSelectat(true);
    c->SetSelectat(true);
    EXPECT_TRUE(Frm->MultiSelect());
    EXPECT_EQ(S(Frm->PCount->Caption()), "2 (obiecte selectate)");
    changes = Board->Changes();
    Frm->PaletaClick(Frm->FindComponent("BPaleta3"));
    EXPECT_EQ(b->Color(), 0x36D6AE);
    EXPECT_EQ(c->Color(), 0x36D6AE);
    EXPECT_EQ(a->Color(), 0x94AD65);
    EXPECT_GE(Board->Changes(), changes + 2);
    // The alignment radio group: top, middle, bottom.
    Frm->eAlign->SetItemIndex(0);
    EXPECT_TRUE(b->IsTxtTop() && !b->IsTxtBottom());
    Frm->eAlign->SetItemIndex(1);
    EXPECT_TRUE(!c->IsTxtTop() && !c->IsTxtBottom());
}

TEST_F(Inspector, ALineShapeSwitches3DOffAndLeavesTheBoxTicked) {
    TBrixGraph* a = Add(10, 10);
    a->SetIs3D(true);
    Open();
    ASSERT_TRUE(Frm->eIs3D->Checked());
    Frm->eShape->SetItemIndex(3);
    Frm->ValueChanged(Frm->eShape);
    EXPECT_EQ(a->Shape(), gsLineNS);
    EXPECT_FALSE(a->Is3D());
    EXPECT_TRUE(Frm->eIs3D->Checked());
    // A filled shape leaves 3D as it is.
    a->SetIs3D(true);
    Frm->eShape->SetItemIndex(2);
    Frm->ValueChanged(Frm->eShape);
    EXPECT_TRUE(a->Is3D());
}

TEST_F(Inspector, TheCommandGivesTheCaptionItsFileNameWithoutTheLastExtension) {
    TBrixGraph* a = Add(10, 10);
    Open();
    Frm->eComanda->SetText("/home/ana/rapoarte/luna.mai.pdf");
    EXPECT_EQ(S(a->Command()), "/home/ana/rapoarte/luna.mai.pdf");
    EXPECT_EQ(S(Frm->eText->Text()), "luna.mai");
    EXPECT_TRUE(S(a->Text()).starts_with("luna.mai"));

    struct Case {
        const char* Path;
        const char* Name;
    };
    for (const Case& c : {Case{"raport.txt.txt", "raport.txt"}, Case{"/opt/ab.c/Makefile", "Makefile"},
                          Case{"/srv/a.txt.b.txt", "a.txt.b"}, Case{"notes", "notes"}, Case{"", ""}})
        EXPECT_EQ(S(TFrmActiveBrd::GetNumeFaraExtensie(c.Path)), c.Name) << c.Path;
}

TEST_F(Inspector, TheFontGoesToTheButtonAndTheTextMemo) {
    TBrixGraph* a = Add(10, 10);
    Open();
    TFontDialog::SetExecuteForTests([](TFontDialog& D) {
        D.Font()->SetName("DejaVu Serif");
        D.Font()->SetSize(14);
        D.Font()->SetStyle({fsItalic});
        return true;
    });
    Frm->BFontClick(nullptr);
    EXPECT_EQ(S(a->Font()->Name()), "DejaVu Serif");
    EXPECT_EQ(a->Font()->Size(), 14);
    EXPECT_EQ(S(Frm->eText->Font()->Name()), "DejaVu Serif");
    // Cancelled, nothing changes.
    TFontDialog::SetExecuteForTests([](TFontDialog& D) {
        D.Font()->SetName("Nimic");
        return false;
    });
    Frm->BFontClick(nullptr);
    EXPECT_EQ(S(a->Font()->Name()), "DejaVu Serif");
}

// --- the number edits ---------------------------------------------------------------------------------

TEST_F(Inspector, NumberEditsTakeDigitsBackspaceAndEnterWhichApplies) {
    TBrixGraph* a = Add(100, 100);
    Open();
    const int changes = Board->Changes();
    Frm->eLeft->SetFocus();
    Frm->eLeft->SelectAll();
    for (Word vk :
         {Word('A'), Word('2'), Word(VK_SPACE), Word('5'), Word('0'), Word('9'), Word(VK_OEM_MINUS)})
        Key(vk);
    EXPECT_EQ(S(Frm->eLeft->Text()), "2509");
    Key(VK_BACK);
    EXPECT_EQ(S(Frm->eLeft->Text()), "250");
    // Typed, not yet applied.
    EXPECT_EQ(a->Left(), 100);
    Key(VK_RETURN);
    EXPECT_EQ(a->Left(), 250);
    EXPECT_GT(Board->Changes(), changes);
}

TEST_F(Inspector, TypedValuesStayInsideTheWindowAndAtTheSmallestSide) {
    TBrixGraph* a = Add(100, 100, 200, 60);
    Open();
    const int w = Form->ClientWidth(), h = Form->ClientHeight();
    struct Case {
        TBrixActiveEdit* Edit;
        const char* Typed;
        TRect Expected; // left, top, right, bottom
    };
    const Case cases[] = {
        {Frm->eLeft, "5000", TRect(w - 200, 100, w, 160)},
        {Frm->eLeft, "0", TRect(0, 100, 200, 160)},
        {Frm->eTop, "9999", TRect(0, h - 60, 200, h)},
        {Frm->eTop, "20", TRect(0, 20, 200, 80)},
        {Frm->eWidth, "3", TRect(0, 20, 21, 80)},
        {Frm->eWidth, "99999", TRect(0, 20, w, 80)},
        {Frm->eHeight, "0", TRect(0, 20, w, 41)},
        {Frm->eHeight, "300", TRect(0, 20, w, 320)},
        {Frm->eLeft, "40", TRect(0, 20, w, 320)},
        {Frm->eWidth, "100", TRect(0, 20, 100, 320)},
        {Frm->eLeft, "300", TRect(300, 20, 400, 320)},
        // From where it stands, up to the edge.
        {Frm->eWidth, "99999", TRect(300, 20, w, 320)},
        {Frm->eTop, "100", TRect(300, 100, w, 400)},
        {Frm->eHeight, "99999", TRect(300, 100, w, h)},
    };
    for (const Case& c : cases) {
        c.Edit->SetText(c.Typed);
        Char enter = u'\r';
        Frm->NumberKeyPress(c.Edit, enter);
        EXPECT_EQ(a->BoundsRect(), c.Expected) << S(c.Edit->Name()) << " " << c.Typed;
        // The edits show what the button took.
        EXPECT_EQ(S(Frm->eLeft->Text()), std::to_string(a->Left()));
        EXPECT_EQ(S(Frm->eWidth->Text()), std::to_string(a->Width()));
    }
    // An empty edit applies nothing.
    Frm->eTop->SetText("");
    Char enter = u'\r';
    Frm->NumberKeyPress(Frm->eTop, enter);
    EXPECT_EQ(a->Top(), 100);
}

TEST_F(Inspector, StepsAddOrTakeTenNotBelowZero) {
    TBrixGraph* a = Add(100, 100);
    a->SetLeft(14);
    Open();
    Frm->DecrementClick(Frm->FindComponent("BLeftMinus"));
    EXPECT_EQ(a->Left(), 4);
    Frm->DecrementClick(Frm->FindComponent("BLeftMinus"));
    EXPECT_EQ(a->Left(), 0);
    EXPECT_EQ(S(Frm->eLeft->Text()), "0");
    Frm->IncrementClick(Frm->FindComponent("BHeightPlus"));
    EXPECT_EQ(a->Height(), 70);
    Frm->IncrementClick(Frm->FindComponent("BTopPlus"));
    EXPECT_EQ(a->Top(), 110);
}

TEST_F(Inspector, MovesGoByTenAndCountAsChanges) {
    TBrixGraph* a = Add(100, 100);
    TBrixGraph* b = Add(300, 100);
    Board->SetLastIcon(a);
    Open();
    int changes = Board->Changes();
    Frm->MutaClick(Frm->FindComponent("BMutaDreapta"));
    Frm->MutaClick(Frm->FindComponent("BMutaJos"));
    EXPECT_EQ(a->BoundsRect().TopLeft(), TPoint(110, 110));
    EXPECT_EQ(b->Left(), 300);
    EXPECT_GT(Board->Changes(), changes);
    EXPECT_EQ(S(Frm->eLeft->Text()), "110");

    // In group mode every selected button moves.
    a->SetSelectat(true);
    b->SetSelectat(true);
    changes = Board->Changes();
    Frm->MoveObj(-10, 0);
    Frm->MutaClick(Frm->FindComponent("BMutaSus"));
    EXPECT_EQ(a->BoundsRect().TopLeft(), TPoint(100, 100));
    EXPECT_EQ(b->BoundsRect().TopLeft(), TPoint(290, 90));
    EXPECT_GE(Board->Changes(), changes + 4);
}

// --- groups ----------------------------------------------------------------------------------------------

TEST_F(Inspector, GroupAlignmentTakesItsTargetFromTheReferenceButton) {
    struct Case {
        const char* Button;
        std::vector<int> Expected; // Left (tags 1-3) or Top (11-13) of a, b, c
    };
    const Case cases[] = {
        {"BSt", {50, 50, 50}},
        // Right edges all at 150.
        {"BDr", {50, 0, -50}},
        {"BCo", {50, 25, 0}},
        {"bsus", {300, 300, 300}},
        {"bjos", {300, 280, 260}},
        // The reference stays; the others are centred on its middle (330).
        {"bcentrate", {300, 290, 280}},
    };
    for (const Case& c : cases) {
        Board->ClearIcons();
        TBrixGraph* a = Add(50, 300, 100, 60);
        TBrixGraph* b = Add(400, 100, 150, 80);
        TBrixGraph* x = Add(600, 200, 200, 100);
        Group({a, b, x}, a);
        const int changes = Board->Changes();
        Frm->AlignClick(Frm->FindComponent(c.Button));
        const bool across = Frm->FindComponent(c.Button)->Tag() < 10;
        std::vector<int> got;
        for (TBrixGraph* g : {a, b, x})
            got.push_back(across ? g->Left() : g->Top());
        EXPECT_EQ(got, c.Expected) << c.Button;
        EXPECT_GE(Board->Changes(), changes + 3);
        Frm->BCloseClick(nullptr);
    }
}

TEST_F(Inspector, GroupOperationsNeedTheGroupMode) {
    TBrixGraph* a = Add(50, 300);
    TBrixGraph* b = Add(400, 100);
    Open();
    Frm->SetMultiSelect(false);
    b->SetSelectat(true);
    Frm->SetMultiSelect(false);
    Frm->AlignClick(Frm->FindComponent("BSt"));
    Frm->beoClick(nullptr);
    EXPECT_EQ(a->Left(), 50);
    EXPECT_EQ(b->Left(), 400);
}

TEST_F(Inspector, SpreadingPlacesTheSelectedButtonsInListOrderWithEqualGaps) {
    // List order differs from left-to-right order; the leftmost (c) stays where it is.
    TBrixGraph* a = Add(500, 10, 100, 40);
    TBrixGraph* b = Add(300, 60, 60, 40);
    TBrixGraph* c = Add(20, 110, 80, 40);
    TBrixGraph* d = Add(650, 160, 100, 40);
    Group({a, b, c, d}, a);
    Frm->beoClick(nullptr);
    // gap = ((650 - 20) - (340 - 100)) / 3 = 130; c, then a, b, d.
    EXPECT_EQ(c->Left(), 20);
    EXPECT_EQ(a->Left(), 20 + 80 + 130);
    EXPECT_EQ(b->Left(), a->Left() + 100 + 130);
    EXPECT_EQ(d->Left(), b->Left() + 60 + 130);
    // The tops stay.
    EXPECT_EQ(d->Top(), 160);
}

TEST_F(Inspector, ButtonsBroughtToTheFrontStayOnTopWhenTheBoardIsReadAgain) {
    // Three overlapping buttons; a press in edit mode lifts the lowest, spreading lifts each it places.
    TBrixGraph* a = Add(100, 100, 200, 60);
    TBrixGraph* b = Add(150, 120, 200, 60);
    Add(200, 140, 200, 60);
    Click(110, 110);
    EXPECT_GT(a->IndexLocal(), b->IndexLocal());
    Board->SaveIcons(File("front.ABO"), true);
    Board->LoadIcons(File("front.ABO"), true);
    // The one pressed was read last, so it lies on top.
    ASSERT_EQ(Board->IconsColl().size(), 3u);
    EXPECT_EQ(Board->IconsColl().back()->Left(), 100);

    TBrixGraph* x = Board->IconsColl()[0];
    TBrixGraph* y = Board->IconsColl()[1];
    TBrixGraph* z = Board->IconsColl()[2];
    Group({x, y, z}, x);
    Frm->beoClick(nullptr);
    // The leftmost (z, the one pressed) first, then the others in list order.
    EXPECT_LT(z->IndexLocal(), x->IndexLocal());
    EXPECT_LT(x->IndexLocal(), y->IndexLocal());
    const std::vector<int> stacked{z->Left(), x->Left(), y->Left()};
    Frm->BCloseClick(nullptr);
    Board->SaveIcons(File("front.ABO"), true);
    Board->LoadIcons(File("front.ABO"), true);
    std::vector<int> read;
    for (TBrixGraph* g : Board->IconsColl())
        read.push_back(g->Left());
    EXPECT_EQ(read, stacked);
}

TEST_F(Inspector, SpreadingButtonsThatAllStandAtZeroDoesNotFail) {
    for (bool vertical : {false, true}) {
        Board->ClearIcons();
        TBrixGraph* a = Add(0, 0, 100, 40);
        TBrixGraph* b = Add(0, 0, 100, 40);
        TBrixGraph* c = Add(0, 0, 100, 40);
        Group({a, b, c}, a);
        if (vertical)
            Frm->bevClick(nullptr);
        else
            Frm->beoClick(nullptr);
        // Nothing apart to spread over: they stay together where they were.
        for (TBrixGraph* g : {a, b, c})
            EXPECT_EQ(vertical ? g->Top() : g->Left(), 0);
        Frm->BCloseClick(nullptr);
    }
    // Every button left of the window (an alignment may put them there) as well.
    Board->ClearIcons();
    TBrixGraph* a = Add(0, 0, 100, 40);
    TBrixGraph* b = Add(0, 100, 100, 40);
    TBrixGraph* c = Add(0, 200, 100, 40);
    for (TBrixGraph* g : {a, b, c})
        g->SetLeft(-30);
    Group({a, b, c}, a);
    Frm->beoClick(nullptr);
    EXPECT_EQ(a->Left(), -30);
}

TEST_F(Inspector, SpreadingNeedsThreeButtonsOnTheBoardAndTwoSelected) {
    TBrixGraph* a = Add(0, 0, 100, 40);
    TBrixGraph* b = Add(400, 0, 100, 40);
    Group({a, b}, a);
    Frm->beoClick(nullptr);
    EXPECT_EQ(b->Left(), 400);
    TBrixGraph* c = Add(0, 300, 100, 40);
    a->SetSelectat(false);
    Board->SetLastIcon(b);
    Frm->beoClick(nullptr);
    EXPECT_EQ(b->Left(), 400);
    EXPECT_EQ(c->Left(), 0);
}

// --- buttons that go --------------------------------------------------------------------------------------

TEST_F(Inspector, ADeletedButtonLeavesTheInspector) {
    TBrixGraph* a = Add(10, 10);
    TBrixGraph* b = Add(200, 10);
    Board->SetLastIcon(a);
    Open();
    Board->DelNodExecute();
    EXPECT_EQ(Frm->Nod(), nullptr);
    EXPECT_EQ(Frm->FirstSelected(), nullptr);
    EXPECT_FALSE(Frm->Visible());
    // Whatever reaches it later touches no freed button.
    Frm->MoveObj(10, 0);
    Frm->ValueChanged(Frm->eUmbra);
    Frm->AlignClick(Frm->FindComponent("BSt"));
    EXPECT_EQ(b->Left(), 200);

    // A button freed while it shows, with its group reference elsewhere.
    Open();
    ASSERT_EQ(Frm->Nod(), b);
    TBrixGraph* c = Add(400, 10);
    EXPECT_EQ(Frm->Nod(), c);
    c->Free();
    EXPECT_EQ(Frm->Nod(), nullptr);
    EXPECT_FALSE(Frm->PEdit->Enabled());
}

TEST_F(Inspector, ReadingTheBoardAgainLeavesNoFreedButtonInTheInspector) {
    TBrixGraph* a = Add(10, 10);
    Add(200, 10);
    Board->SaveIcons(File("board.ABO"), true);
    a->SetSelectat(true);
    Board->SetLastIcon(a);
    Open();
    ASSERT_EQ(Frm->FirstSelected(), a);
    ASSERT_TRUE(Frm->MultiSelect());
    Board->LoadIcons(File("board.ABO"), true);
    // It shows one of the buttons read, or none; the group went with the old buttons.
    const auto& now = Board->IconsColl();
    for (TBrixGraph* shown : {Frm->Nod(), Frm->FirstSelected()})
        EXPECT_TRUE(!shown || std::find(now.begin(), now.end(), shown) != now.end());
    EXPECT_FALSE(Frm->MultiSelect());
    EXPECT_EQ(S(Frm->PCount->Caption()), "0 (obiecte selectate)");
    Frm->MoveObj(0, 10);
    Frm->AlignClick(Frm->FindComponent("BDr"));
    int moved = 0;
    for (TBrixGraph* g : now)
        moved += g->Top() == 20 ? 1 : 0;
    EXPECT_EQ(moved, Frm->Nod() ? 1 : 0);
}

TEST_F(Inspector, TheBoardFreesItsInspectorAndAFreedInspectorIsForgotten) {
    Add(10, 10);
    Open();
    Frm->Free();
    EXPECT_EQ(Board->FrmActiveBrd(), nullptr);
    Open();
    ASSERT_NE(Frm, nullptr);
    // The board goes first; the window still stands.
    Board.reset();
    EXPECT_EQ(Form->FindComponent("FrmActiveBrd"), nullptr);
}

} // namespace
