// The column chooser: its lists, dragging items within and between them with the mouse, editing a
// column's texts, OK and Cancel, and the search position of a paging view.
#include "BrixDBColumnsFixture.h"

#include "common/ErrorDialogs.h"
#include "common/TestInput.h"
#include "data/BrixDBSearchTable.h"
#include "dataui/BrixSelCol.h"
#include "framework/BrixButtons.h"
#include "platform/db/DataSource.h"
#include "platform/gui/CheckLst.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace {

using TNames = std::vector<String>;

// Columns: Cod, Denumire, Pret, Cant, Obs, or with sets Cod Denumire | separator | Pret (secondary)
// Cant (tertiary) Obs (principal).
class TChooserGrid : public TGridOnForm {
public:
    // Builds the five data columns in the listed order. With Sets, an unnamed 14-pixel selector
    // column goes after Denumire, so Pret moves to index 3. Every column starts OldVisible. The
    // separator index 2 set after LoadedColumns is that selector column.
    explicit TChooserGrid(bool Sets) {
        Add("Cod", 50, "Cod");
        Add("Denumire", 150, "Denumire");
        // The selector has an empty field name, so Order() reports it as "" at its current
        // position.
        if (Sets) Add("", 14)->SetIsSelector(true);
        Add("Pret", 70, "Pret");
        Add("Cant", 60, "Cant");
        Add("Obs", 120, "Obs");
        for (int i = 0; i < Grid->Columns()->Count(); ++i)
            Col(i)->SetOldVisible(true);
        if (Sets) {
            Column("Pret")->SetIsSecondary(true);
            Column("Cant")->SetIsTertiary(true);
        }
        Grid->LoadedColumns();
        if (Sets) Grid->SetSeparatorColumn(2);
        Grid->ResetVisibleColls();
    }
    // Linear search by field name; returns the first match, or nullptr when no column has that
    // field.
    TBrixDBColumn* Column(const String& Field) const {
        for (int i = 0; i < Grid->Columns()->Count(); ++i)
            if (Col(i)->FieldName() == Field) return Col(i);
        return nullptr;
    }
    // Field names in the grid's current column order, read straight from the grid, so the tests
    // can tell whether the chooser has touched the grid yet.
    TNames Order() const {
        TNames r;
        for (int i = 0; i < Grid->Columns()->Count(); ++i)
            r.push_back(Col(i)->FieldName());
        return r;
    }
};

// Item texts from top to bottom, in the same order as Checks() reports check states.
TNames Items(TCheckListBox* L) {
    TNames r;
    for (int i = 0; i < L->Count(); ++i)
        r.push_back(L->Items()->Strings(i));
    return r;
}

// One entry per row, true where the row's box is checked.
std::vector<bool> Checks(TCheckListBox* L) {
    std::vector<bool> r;
    for (int i = 0; i < L->Count(); ++i)
        r.push_back(L->Checked(i));
    return r;
}

class BrixSelCol : public ::testing::Test {
protected:
    // Owns the chooser. It is replaced by each Open or CreateFor call and freed in TearDown.
    std::unique_ptr<TFrmSelCol> F;

    // Creates the chooser for Grid and shows it without a modal loop, so the tests drive it
    // directly. Events are processed last so the lists have their final geometry before any mouse
    // input is sent.
    void Open(TBrixDBCustomGrid* Grid) {
        F.reset(TFrmSelCol::CreateFor(Grid));
        F->Show();
        // The mouse reaches only what lies on the test's screen.
        if (F->Width() > Screen->Width() || F->Height() > Screen->Height())
            F->SetBounds(0, 0, std::min(F->Width(), Screen->Width()),
                         std::min(F->Height(), Screen->Height()));
        QApplication::processEvents();
    }
    // The button is released first, so a test that stopped between a press and a release leaves no
    // button down for the next test. Only then is the dialog destroyed.
    void TearDown() override {
        SendMouseInput(miUp, TPoint(0, 0));
        F.reset();
    }
    // The middle of row I's text (row Count(): just below the last row).
    static TPoint Row(TCheckListBox* L, int I) {
        // Rows are taken as evenly spaced from the first row's rectangle. An empty list uses a row
        // whose top is at y=2. Example: ItemHeight 16, first row top 0, I=2 gives y = 0 + 32 + 8 =
        // 40. X lies 20 pixels past the check box, so a press hits the text and does not toggle
        // the check.
        const int h = L->ItemHeight();
        const TRect r = L->Count() > 0 ? L->ItemRect(0) : TRect(0, 2, L->Width(), 2 + h);
        return L->ClientToScreen(TPoint(r.Left + L->CheckWidth() + 20, r.Top + I * h + h / 2));
    }
    // A drag with the mouse from row From of one list to row To of another (or the same).
    static void Drag(TCheckListBox* Src, int From, TCheckListBox* Dst, int To) {
        const TPoint start = Row(Src, From);
        SendMouseInput(miDown, start);
        SendMouseInput(miMove, TPoint(start.X, start.Y + 12));
        SendMouseInput(miMove, Row(Dst, To));
        SendMouseInput(miUp, Row(Dst, To));
        QApplication::processEvents();
    }
    // A press and release on the row's text, away from the box. The editing tests use it to choose
    // the row shown in the editors without changing its check.
    static void ClickRow(TCheckListBox* L, int I) {
        SendMouseInput(miDown, Row(L, I));
        SendMouseInput(miUp, Row(L, I));
    }
    // Aims at the middle of the check-box area of row I, so each call toggles that row's check.
    static void ClickBox(TCheckListBox* L, int I) {
        const TRect r = L->ItemRect(I);
        const TPoint p = L->ClientToScreen(TPoint(r.Left + L->CheckWidth() / 2, r.Top + r.Height() / 2));
        SendMouseInput(miDown, p);
        SendMouseInput(miUp, p);
    }
};

// Without sets there is one list. Visible columns come first in grid order, then hidden ones
// (Denumire). Cant, which cannot be selected, is absent. The set panels are hidden, Tag is 0, and
// the form is exactly as wide as the base panel plus SideMargin.
TEST_F(BrixSelCol, WithoutSetsOneListVisibleFirstAndUnselectableColumnsLeftOut) {
    TChooserGrid g(false);
    g.Column("Denumire")->SetOldVisible(false);
    g.Column("Cant")->SetCanSelect(false);
    Open(g.Grid);
    EXPECT_EQ(Items(F->Baza), (TNames{"Cod", "Pret", "Obs", "Denumire"}));
    EXPECT_EQ(Checks(F->Baza), (std::vector<bool>{true, true, true, false}));
    EXPECT_FALSE(F->PPrincipale->Visible());
    EXPECT_FALSE(F->PSecundare->Visible());
    EXPECT_FALSE(F->PTertiare->Visible());
    EXPECT_EQ(F->Tag(), 0);
    EXPECT_EQ(F->Width(), F->PBaza->Width() + F->SideMargin());
    // Filling moves nothing in the grid.
    EXPECT_EQ(g.Order(), (TNames{"Cod", "Denumire", "Pret", "Cant", "Obs"}));
}

// With sets, Tag is 1. Columns before the separator fill Baza. Obs, neither secondary nor
// tertiary, lands in Principale, unchecked because its OldVisible is false.
TEST_F(BrixSelCol, WithSetsEachColumnInTheListOfItsSet) {
    TChooserGrid g(true);
    g.Column("Obs")->SetOldVisible(false);
    Open(g.Grid);
    EXPECT_EQ(F->Tag(), 1);
    EXPECT_EQ(Items(F->Baza), (TNames{"Cod", "Denumire"}));
    EXPECT_EQ(Items(F->Principale), (TNames{"Obs"}));
    EXPECT_EQ(Checks(F->Principale), (std::vector<bool>{false}));
    EXPECT_EQ(Items(F->Secundare), (TNames{"Pret"}));
    EXPECT_EQ(Items(F->Tertiare), (TNames{"Cant"}));
    EXPECT_TRUE(F->PTertiare->Visible());
}

// After ResetVisibleColls the hidden Cod is listed last, at row 4.
TEST_F(BrixSelCol, DraggingWithinTheListReordersAndKeepsTheCheckThenOKReordersTheGrid) {
    TChooserGrid g(false);
    g.Column("Cod")->SetOldVisible(false);
    g.Grid->ResetVisibleColls();
    Open(g.Grid);
    ASSERT_EQ(Items(F->Baza), (TNames{"Denumire", "Pret", "Cant", "Obs", "Cod"}));
    // Cod (unchecked) to the top, Denumire below Cant.
    Drag(F->Baza, 4, F->Baza, 0);
    EXPECT_EQ(Items(F->Baza), (TNames{"Cod", "Denumire", "Pret", "Cant", "Obs"}));
    // Denumire is taken out first: [Cod, Pret, Cant, Obs]. Inserting it at row 3 gives [Cod, Pret,
    // Cant, Denumire, Obs]. Each row carries its own check along with it.
    Drag(F->Baza, 1, F->Baza, 3);
    EXPECT_EQ(Items(F->Baza), (TNames{"Cod", "Pret", "Cant", "Denumire", "Obs"}));
    EXPECT_EQ(Checks(F->Baza), (std::vector<bool>{false, true, true, true, true}));
    // Nothing reaches the grid before OK.
    EXPECT_EQ(g.Order(), (TNames{"Cod", "Denumire", "Pret", "Cant", "Obs"}));
    F->btOKClick(nullptr);
    EXPECT_EQ(F->ModalResult(), mrOk);
    EXPECT_EQ(g.Order(), (TNames{"Cod", "Pret", "Cant", "Denumire", "Obs"}));
    EXPECT_FALSE(g.Column("Cod")->Visible());
    EXPECT_FALSE(g.Column("Cod")->OldVisible());
    // After OK, InternalIndex follows the new order: Cant is now the third column.
    EXPECT_EQ(g.Column("Cant")->InternalIndex, 2);
}

// Rows 1 in a one-row list and 2 in a two-row list lie just below the last row, so both drops
// append.
TEST_F(BrixSelCol, DraggingBetweenListsChangesTheSet) {
    TChooserGrid g(true);
    Open(g.Grid);
    // Obs (principal) into the secondary list, below Pret; Pret to the base list's end.
    Drag(F->Principale, 0, F->Secundare, 1);
    EXPECT_EQ(Items(F->Principale), TNames{});
    EXPECT_EQ(Items(F->Secundare), (TNames{"Pret", "Obs"}));
    EXPECT_EQ(Checks(F->Secundare), (std::vector<bool>{true, true}));
    Drag(F->Secundare, 0, F->Baza, 2);
    EXPECT_EQ(Items(F->Baza), (TNames{"Cod", "Denumire", "Pret"}));
    F->btOKClick(nullptr);
    ASSERT_EQ(F->ModalResult(), mrOk);
    // Grid order after OK: base columns Cod, Denumire, Pret, then the selector, then the set
    // columns. The separator index follows the selector: 2 plus the one moved base column gives 3.
    EXPECT_EQ(g.Order(), (TNames{"Cod", "Denumire", "Pret", "", "Obs", "Cant"}));
    EXPECT_EQ(g.Grid->SeparatorColumn(), 3);
    TBrixDBColumn* obs = g.Column("Obs");
    EXPECT_TRUE(obs->IsSecondary());
    EXPECT_FALSE(obs->IsTertiary());
    EXPECT_TRUE(obs->DynamicWidth());
    TBrixDBColumn* pret = g.Column("Pret");
    EXPECT_FALSE(pret->IsSecondary());
    // A base column of a grid with sets keeps a fixed width.
    EXPECT_FALSE(pret->DynamicWidth());
}

// Cant is made secondary, so Secundare holds Pret and Cant and Tertiare starts empty. Rows 5 and 7
// are past every list's last row, so both drops append.
TEST_F(BrixSelCol, ADropBelowTheLastRowOrOnAnEmptyListAppends) {
    TChooserGrid g(true);
    g.Column("Cant")->SetIsTertiary(false);
    g.Column("Cant")->SetIsSecondary(true);
    Open(g.Grid);
    ASSERT_EQ(Items(F->Tertiare), TNames{});
    Drag(F->Secundare, 1, F->Tertiare, 5);
    EXPECT_EQ(Items(F->Tertiare), (TNames{"Cant"}));
    Drag(F->Baza, 0, F->Principale, 7);
    EXPECT_EQ(Items(F->Principale), (TNames{"Obs", "Cod"}));
}

// Focus is given to the list first so the synthetic Escape key goes to it while the drag is in
// progress.
TEST_F(BrixSelCol, EscapeDuringADragLeavesTheListsAsTheyWere) {
    TChooserGrid g(false);
    Open(g.Grid);
    F->Baza->SetFocus();
    SendMouseInput(miDown, Row(F->Baza, 0));
    SendMouseInput(miMove, Row(F->Baza, 3));
    ASSERT_TRUE(F->Baza->Dragging());
    SendKeyInput(VK_ESCAPE, {}, true);
    SendKeyInput(VK_ESCAPE, {}, false);
    SendMouseInput(miUp, Row(F->Baza, 3));
    EXPECT_EQ(Items(F->Baza), (TNames{"Cod", "Denumire", "Pret", "Cant", "Obs"}));
    // The chooser is still open: Escape ended the drag, not the dialog.
    EXPECT_TRUE(F->Visible());
}

// All five rows start checked, so one click on each box leaves every row unchecked.
TEST_F(BrixSelCol, UncheckingEveryBaseColumnLeavesNoneVisible) {
    TChooserGrid g(false);
    Open(g.Grid);
    for (int i = 0; i < F->Baza->Count(); ++i)
        ClickBox(F->Baza, i);
    EXPECT_EQ(Checks(F->Baza), (std::vector<bool>(5, false)));
    F->btOKClick(nullptr);
    for (int i = 0; i < g.Grid->Columns()->Count(); ++i) {
        EXPECT_FALSE(g.Col(i)->Visible()) << i;
        EXPECT_FALSE(g.Col(i)->OldVisible()) << i;
    }
}

// Obs has no width at all, either shown or kept. Pret keeps an invisible width of 95. Both are
// hidden, so they are listed after the visible Cod, Denumire and Cant, in grid order.
TEST_F(BrixSelCol, AColumnMadeVisibleGetsAUsableWidth) {
    TChooserGrid g(false);
    TBrixDBColumn* obs = g.Column("Obs");
    obs->SetOldVisible(false);
    obs->SetVisible(false);
    obs->SetWidth(0);
    obs->SetInvisibleWidth(0);
    TBrixDBColumn* pret = g.Column("Pret");
    pret->SetOldVisible(false);
    pret->SetVisible(false);
    pret->SetInvisibleWidth(95);
    Open(g.Grid);
    ASSERT_EQ(Items(F->Baza), (TNames{"Cod", "Denumire", "Cant", "Pret", "Obs"}));
    // Rows 3 and 4 are Pret and Obs; checking both makes them visible on OK.
    ClickBox(F->Baza, 3);
    ClickBox(F->Baza, 4);
    F->btOKClick(nullptr);
    EXPECT_TRUE(obs->Visible());
    EXPECT_GE(obs->Width(), obs->DefaultWidth());
    EXPECT_GT(obs->Width(), BrixMinColumnWidth);
    // Grid code that shows a column again takes its kept width.
    EXPECT_EQ(obs->InvisibleWidth(), obs->Width());
    EXPECT_EQ(pret->Width(), 95);
}

// Pret cannot be selected, so Secundare lists nothing. Obs and then Cant are dragged to the top of
// Baza, which leaves it as Cant, Obs, Cod, Denumire.
TEST_F(BrixSelCol, AnUnselectableColumnKeepsItsPlaceVisibilityAndFlags) {
    TChooserGrid g(true);
    TBrixDBColumn* pret = g.Column("Pret");
    pret->SetCanSelect(false);
    Open(g.Grid);
    EXPECT_EQ(Items(F->Secundare), TNames{});
    Drag(F->Principale, 0, F->Baza, 0);
    Drag(F->Tertiare, 0, F->Baza, 0);
    F->btOKClick(nullptr);
    ASSERT_EQ(F->ModalResult(), mrOk);
    // Pret stays at grid index 3. The selectable columns fill the other positions in the list's
    // order, and the selector comes after the base columns, at index 5.
    EXPECT_EQ(g.Order(), (TNames{"Cant", "Obs", "Cod", "Pret", "Denumire", ""}));
    EXPECT_EQ(pret->Index(), 3);
    EXPECT_TRUE(pret->IsSecondary());
    EXPECT_TRUE(pret->OldVisible());
    EXPECT_EQ(g.Grid->SeparatorColumn(), 5);
}

// Pret's display format is set before opening, so the format editor can be checked to show the
// column's current value.
TEST_F(BrixSelCol, TextsAreEditedOnACopyAndWrittenOnOK) {
    TChooserGrid g(false);
    g.Column("Pret")->SetDisplayFormat("0.00");
    Open(g.Grid);
    ClickRow(F->Baza, 1);
    EXPECT_EQ(F->LColoana->Caption(), "Denumire");
    EXPECT_EQ(F->Editing(), g.Column("Denumire"));
    F->eTit->SetFocus();
    F->eTit->SetText("Nume articol");
    // 300 characters are typed, but OK stores only the first 250.
    F->MObs->SetText(String(300, QChar('x')));
    F->TBold->SetState(cbChecked);
    F->CBold->SetState(cbUnchecked);
    ClickRow(F->Baza, 2);
    EXPECT_EQ(F->LColoana->Caption(), "Pret");
    EXPECT_EQ(F->eFormat->Text(), "0.00");
    EXPECT_EQ(F->eTit->Text(), "");
    // Back to the first: the editors show what was typed for it.
    ClickRow(F->Baza, 1);
    EXPECT_EQ(F->eTit->Text(), "Nume articol");
    EXPECT_EQ(F->TBold->State(), cbChecked);
    TBrixDBColumn* den = g.Column("Denumire");
    EXPECT_EQ(den->Titlu(), "");
    // -1 here means the bold setting was never written: typing alone changes nothing in the
    // column.
    EXPECT_EQ(den->TitluBold(), -1);
    F->btOKClick(nullptr);
    EXPECT_EQ(den->Titlu(), "Nume articol");
    EXPECT_EQ(den->Observatii(), String(250, QChar('x')));
    EXPECT_EQ(den->TitluBold(), 1);
    EXPECT_EQ(den->ColBold(), 0);
    EXPECT_EQ(g.Column("Pret")->DisplayFormat(), "0.00");
    EXPECT_EQ(g.Column("Cod")->TitluBold(), -1);
}

// The grid's command runs the chooser in its own modal loop. The timer fires inside that loop and
// reaches the dialog through Screen's form list.
TEST_F(BrixSelCol, CancelThroughTheGridsCommandLeavesEveryColumnAsItWas) {
    TChooserGrid g(true);
    g.Form.Show();
    g.Column("Obs")->SetOldVisible(false);
    g.Grid->ResetVisibleColls();
    struct TSnap {
        TNames Order;
        std::vector<bool> Visible, OldVisible, Secondary, Tertiary;
        std::vector<String> Titlu;
    };
    const auto snap = [&] {
        TSnap s;
        s.Order = g.Order();
        for (int i = 0; i < g.Grid->Columns()->Count(); ++i) {
            s.Visible.push_back(g.Col(i)->Visible());
            s.OldVisible.push_back(g.Col(i)->OldVisible());
            s.Secondary.push_back(g.Col(i)->IsSecondary());
            s.Tertiary.push_back(g.Col(i)->IsTertiary());
            s.Titlu.push_back(g.Col(i)->Titlu());
        }
        return s;
    };
    const TSnap before = snap();
    bool ran = false;
    // An ASSERT here leaves only the lambda. The ran flag lets the test notice, after the modal
    // call returns, that the timer never reached the dialog.
    QTimer::singleShot(0, [&] {
        TFrmSelCol* f = nullptr;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* c = dynamic_cast<TFrmSelCol*>(Screen->Forms(i))) f = c;
        ASSERT_NE(f, nullptr);
        ran = true;
        EXPECT_EQ(Items(f->Principale), (TNames{"Obs"}));
        Drag(f->Principale, 0, f->Secundare, 0);
        ClickBox(f->Secundare, 0);
        ClickBox(f->Baza, 0);
        ClickRow(f->Baza, 1);
        f->eTit->SetText("Alt titlu");
        // BRefacere closes the dialog after a drag, two check toggles and a title edit; the
        // snapshot afterwards must equal the one taken before.
        f->BRefacere->Click();
    });
    g.Grid->AratacoloaneClick(nullptr);
    ASSERT_TRUE(ran);
    const TSnap after = snap();
    EXPECT_EQ(after.Order, before.Order);
    EXPECT_EQ(after.Visible, before.Visible);
    EXPECT_EQ(after.OldVisible, before.OldVisible);
    EXPECT_EQ(after.Secondary, before.Secondary);
    EXPECT_EQ(after.Tertiary, before.Tertiary);
    EXPECT_EQ(after.Titlu, before.Titlu);
}

// The timer acts as the user: it moves Cant from the tertiary to the principal list and presses OK
// inside the modal loop.
TEST_F(BrixSelCol, OKThroughTheGridsCommandAppliesAndTheSetsFollow) {
    TChooserGrid g(true);
    g.Form.Show();
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* f = dynamic_cast<TFrmSelCol*>(Screen->Forms(i))) {
                Drag(f->Tertiare, 0, f->Principale, 0);
                f->btOK->Click();
            }
    });
    g.Grid->AratacoloaneClick(nullptr);
    EXPECT_FALSE(g.Column("Cant")->IsTertiary());
    // The principal set shows now: Cant with Obs.
    EXPECT_TRUE(g.Column("Cant")->Visible());
    EXPECT_TRUE(g.Column("Obs")->Visible());
    EXPECT_FALSE(g.Column("Pret")->Visible());
}

// Both layouts are checked. The title is a phrase repeated six times, long enough to widen a label
// that sized itself to its text.
TEST_F(BrixSelCol, TheDialogFitsA1280x1024ScreenWithLongTitles) {
    for (const bool sets : {false, true}) {
        TChooserGrid g(sets);
        const String longTitle = String("Valoarea totala a facturilor emise in anul curent ").repeated(6);
        g.Column("Denumire")->Title()->SetCaption(longTitle);
        // As made, not fitted to the test's smaller screen.
        F.reset(TFrmSelCol::CreateFor(g.Grid));
        F->Show();
        QApplication::processEvents();
        const int labelWidth = F->LColoana->Width();
        ClickRow(F->Baza, 1);
        EXPECT_EQ(F->LColoana->Caption(), longTitle);
        // The label keeps the width it had before the long caption was shown.
        EXPECT_EQ(F->LColoana->Width(), labelWidth);
        EXPECT_LE(F->Width(), 1280) << sets;
        EXPECT_LE(F->Height(), 1024) << sets;
        // Every part lies inside the form.
        for (TControl* c : std::initializer_list<TControl*>{F->Baza, F->eTit, F->MObs, F->btOK, F->BRefacere,
                                                            F->LColoana}) {
            const TPoint tl = c->ClientToScreen(TPoint(0, 0));
            const TPoint br = c->ClientToScreen(TPoint(c->Width(), c->Height()));
            EXPECT_GE(tl.X, F->Left()) << c->Name().toStdString();
            EXPECT_LE(br.X, F->Left() + F->Width()) << c->Name().toStdString();
            EXPECT_LE(br.Y, F->Top() + F->Height()) << c->Name().toStdString();
        }
        if (sets) {
            const TPoint br = F->Tertiare->ClientToScreen(TPoint(F->Tertiare->Width(), 0));
            EXPECT_LE(br.X, F->Left() + F->Width());
            EXPECT_GT(F->Tertiare->Width(), 100);
        }
        F.reset();
    }
}

// --- the search position of a paging view ---

class TPagingGrid : public TGridOnForm {
public:
    // Cfg names Denumire and Pret as search fields. Table uses Cfg, and PagingSource shows Table.
    // The data source is given to the grid only after LoadedColumns, with Denumire as the first
    // column.
    TPagingGrid() : Cfg(nullptr), Table(nullptr), PagingSource(nullptr) {
        Cfg.SearchFields()->Add("Denumire");
        Cfg.SearchFields()->Add("Pret");
        Table.SetViewCfg(&Cfg);
        PagingSource.SetDataSet(&Table);
        Add("Denumire", 150, "Denumire");
        Add("Cod", 50, "Cod");
        Add("Pret", 70, "Pret");
        for (int i = 0; i < Grid->Columns()->Count(); ++i)
            Col(i)->SetOldVisible(true);
        Grid->LoadedColumns();
        Grid->SetDataSource(&PagingSource);
    }
    // Members are destroyed before the base part, so the grid is freed here while the data source
    // it was given still exists.
    ~TPagingGrid() {
        delete Grid;
        Grid = nullptr;
    }
    TBrixDBDataViewCfg Cfg;
    TBrixDBSearchTable Table;
    TDataSource PagingSource;
};

// TShownDialogs is created after Open, so it records only dialogs shown from the OK presses below.
TEST_F(BrixSelCol, OnAPagingViewOKRefusesAColumnItCannotBeSearchedByAtTheSearchPosition) {
    TPagingGrid g;
    Open(g.Grid);
    TShownDialogs dialogs;
    // Moving Cod above Denumire puts a column that is not a search field in the first position.
    Drag(F->Baza, 1, F->Baza, 0);
    ASSERT_EQ(Items(F->Baza), (TNames{"Cod", "Denumire", "Pret"}));
    F->btOKClick(nullptr);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_TRUE(dialogs.Shown[0].Text.contains("Cod"));
    // When refused, OK leaves ModalResult at mrNone and writes nothing to the grid.
    EXPECT_EQ(F->ModalResult(), mrNone);
    EXPECT_EQ(g.Order(), (TNames{"Denumire", "Cod", "Pret"}));
    // A search field there is taken.
    Drag(F->Baza, 2, F->Baza, 0);
    ASSERT_EQ(Items(F->Baza), (TNames{"Pret", "Cod", "Denumire"}));
    F->btOKClick(nullptr);
    EXPECT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(F->ModalResult(), mrOk);
    EXPECT_EQ(g.Order(), (TNames{"Pret", "Cod", "Denumire"}));
}

// Indexes in the cases are data columns. Adding IndicatorOffset turns them into grid column
// indexes. Example: {0, 1} moves Denumire behind Cod, so Cod comes first and the drag is refused.
// {1, 2} moves Cod to the end, so Denumire stays first and it is allowed.
TEST_F(BrixSelCol, OnAPagingViewAColumnDragThatPutsANonSearchFieldFirstIsRefused) {
    TPagingGrid g;
    TTestGrid* grid = g.Grid;
    const int off = grid->IndicatorOffset();
    struct {
        int From, To;
        bool Allowed;
    } cases[] = {
        {1, 0, false},               // Cod first
        {0, 1, false},               // Denumire away: Cod first
        {0, 2, false}, {2, 0, true}, // Pret first
        {1, 2, true},                // the first column stays
        {2, 1, true},
    };
    for (const auto& c : cases) {
        int origin = c.From + off, dest = c.To + off;
        bool allowed = true;
        grid->CheckColumnDrag(origin, dest, TPoint(0, 0), allowed);
        EXPECT_EQ(allowed, c.Allowed) << c.From << "->" << c.To;
    }
    // The same with the mouse on the titles, in configuration mode.
    g.Form.Show();
    grid->SetOptions(grid->Options() + TDBGridOptions{dgColumnResize});
    QApplication::processEvents();
    const auto title = [&](int DataCol) {
        // Row 0 holds the titles; the drag points at the middle of a title cell.
        const TRect r = grid->CellRect(DataCol + off, 0);
        return grid->ClientToScreen(TPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
    };
    const auto drag = [&](int From, int To) {
        SendMouseInput(miDown, title(From));
        SendMouseInput(miMove, title(To));
        SendMouseInput(miUp, title(To));
    };
    // Cod onto Denumire is refused and the order stays. Pret onto the first title is taken, giving
    // Pret, Denumire, Cod.
    drag(1, 0);
    EXPECT_EQ(g.Order(), (TNames{"Denumire", "Cod", "Pret"}));
    drag(2, 0);
    EXPECT_EQ(g.Order(), (TNames{"Pret", "Denumire", "Cod"}));
    // Over a client dataset every column may come first.
    TChooserGrid plain(false);
    // Data column 3 is Cant, moved to the first position of a grid with no paging source.
    int origin = 3 + plain.Grid->IndicatorOffset(), dest = plain.Grid->IndicatorOffset();
    bool allowed = true;
    plain.Grid->CheckColumnDrag(origin, dest, TPoint(0, 0), allowed);
    EXPECT_TRUE(allowed);
}

} // namespace
