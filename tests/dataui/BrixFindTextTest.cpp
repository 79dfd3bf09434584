// The grid's find dialog over a client dataset: the find table (where a search goes on, wraps, stops, what
// it does not search), the supplementary fields, F4 / F5 through the keyboard, Escape and a failing field.
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "dataui/BrixFindText.h"
#include "data/BrixDBServerFind.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"
#include "platform/db/DataSource.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SpeedButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/StringList.h"
#include "platform/os/SysUtils.h"
#include "common/EventLoop.h"
#include "common/TestKeys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

namespace {

// A grid that searches the "Note" field after its columns.
class TNoteGrid : public TBrixDBGrid {
public:
    using TBrixDBGrid::TBrixDBGrid;
    bool WithNote = false;

protected:
    void AddSuplimentare() override {
        if (WithNote) TFrmFindText::AddSuplimentar("Note");
    }
};

const char16_t* const kNames[] = {u"Ana",         u"\u0218tefan \u021aar\u0103",
                                  u"Mihai",       u"Ion",
                                  u"ana maria",   u"Radu",
                                  u"Elena",       u"Ilie",
                                  u"\u015etefan", u"Dan"};

class BrixFindText : public ::testing::Test {
protected:
    std::unique_ptr<TForm> Form;
    TClientDataSet* Data = nullptr;
    TDataSource* Source = nullptr;
    TNoteGrid* Grid = nullptr;

    // Columns: 0 Id, 1 Name, 2 City, 3 Secret (masked); the field Note is no column.
    void SetUp() override {
        delete TFrmFindText::Instance();
        InitImageSource();
        Form.reset(new TForm(nullptr, 0));
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 200, 600, 300);
        Data = new TClientDataSet(Form.get());
        Data->FieldDefs()->Add("Id", ftLargeint);
        Data->FieldDefs()->Add("Name", ftString, 40);
        Data->FieldDefs()->Add("City", ftString, 40);
        Data->FieldDefs()->Add("Secret", ftString, 20);
        Data->FieldDefs()->Add("Note", ftString, 40);
        Data->CreateDataSet();
        for (int i = 0; i < 10; ++i) {
            Data->Append();
            Data->FieldByName("Id")->SetAsString(String::number((std::int64_t(1) << 32) + i));
            Data->FieldByName("Name")->SetAsString(String::fromUtf16(kNames[i]));
            Data->FieldByName("City")->SetAsString(i % 2 ? "Cluj" : "Iasi");
            Data->FieldByName("Secret")->SetAsString(QStringLiteral("pin%1").arg(i));
            Data->FieldByName("Note")->SetAsString(i == 3 || i == 7 ? "cheia ascunsa" : "");
            Data->Post();
        }
        Data->First();
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Data);
        Grid = new TNoteGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 580, 280);
        for (const char* name : {"Id", "Name", "City", "Secret"}) {
            auto* c = static_cast<TBrixDBColumn*>(Grid->Columns()->Add());
            c->SetFieldName(name);
            c->SetWidth(110);
        }
        Column(3)->SetHidden(true);
        Grid->SetDataSource(Source);
        Form->Show();
        Grid->SetFocus();
        QApplication::processEvents();
    }
    void TearDown() override {
        delete TFrmFindText::Instance();
        Form.reset();
        DoneImageSource();
    }
    TBrixDBColumn* Column(int I) { return static_cast<TBrixDBColumn*>(Grid->Columns()->Items(I)); }
    TFrmFindText* Dialog() {
        if (!TFrmFindText::Instance()) TFrmFindText::Create(static_cast<TComponent*>(Application));
        return TFrmFindText::Instance();
    }
    // One search run as the dialog's buttons run it, from record Row and column Col.
    bool Find(int Row, int Col, const String& Text, bool FromStart = false) {
        Data->First();
        Data->MoveBy(Row);
        Grid->SetSelectedIndex(Col);
        TFrmFindText* f = Dialog();
        f->BeginSearch(Grid);
        f->Combo->SetText(Text);
        const bool found = f->FindText(FromStart);
        f->EndSearch();
        return found;
    }
    int Row() const { return Data->RecNo() - 1; }
};

// Each case starts on a record and column, searches and ends on a record and column or at "~Sfarsit !".
TEST_F(BrixFindText, TheFindTable) {
    struct TCase {
        const char* What;
        int Row, Col;
        const char16_t* Text;
        bool FromStart;
        int FoundRow, FoundCol; // -1: nothing found, the grid stays
    };
    const TCase cases[] = {
        {"a later cell of the same record", 0, 0, u"IASI", false, 0, 2},
        {"the search starts after the current cell", 0, 2, u"IASI", false, 2, 2},
        {"wraps to the first column of the next record", 1, 2, u"4294967298", false, 2, 0},
        {"lower-case text matches any case", 0, 1, u"ana maria", false, 4, 1},
        {"diacritics folded: plain letters", 0, 0, u"stefan tara", false, 1, 1},
        {"diacritics folded: cedilla finds comma", 2, 0, u"\u015eTEFAN", false, 8, 1},
        {"from the start", 9, 0, u"ANA", true, 0, 1},
        {"no further match", 5, 1, u"ANA", false, -1, -1},
        {"no match at all", 0, 0, u"ZZZ", false, -1, -1},
        {"a masked column is not searched", 0, 0, u"PIN5", false, -1, -1},
        {"a field that is no column is not searched", 0, 0, u"CHEIA", false, -1, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const bool found = Find(c.Row, c.Col, String::fromUtf16(c.Text), c.FromStart);
        EXPECT_EQ(found, c.FoundRow >= 0);
        EXPECT_EQ(TFrmFindText::Instance()->PEOF->Visible(), !found);
        if (found) {
            EXPECT_EQ(Row(), c.FoundRow);
            EXPECT_EQ(Grid->SelectedIndex(), c.FoundCol);
            EXPECT_EQ(Grid->FindedColumn(), c.FoundCol);
        } else {
            EXPECT_EQ(Row(), c.Row);
            EXPECT_EQ(Grid->SelectedIndex(), c.Col);
        }
        Grid->SetFindedColumn(-1);
    }
}

TEST_F(BrixFindText, WhatTheGridDoesNotShowIsNotSearched) {
    Column(2)->SetVisible(false);
    EXPECT_FALSE(Find(0, 0, "CLUJ"));
    Column(2)->SetVisible(true);
    Column(2)->SetIsSelector(true);
    EXPECT_FALSE(Find(0, 0, "CLUJ"));
    Column(2)->SetIsSelector(false);
    EXPECT_TRUE(Find(0, 0, "CLUJ"));
    EXPECT_EQ(Row(), 1);
    // A column its owner masks.
    Grid->OnCheckColumnIsHidden = [](TBrixDBCustomGrid*, TColumn* C, bool& Hidden) {
        if (C->FieldName() == "City") Hidden = true;
    };
    EXPECT_FALSE(Find(0, 0, "CLUJ"));
}

// The text searched is the text shown: the field's display format and its OnGetText reach the search.
TEST_F(BrixFindText, TheShownTextIsSearched) {
    const TFormatSettings saved = FormatSettings;
    FormatSettings.ThousandSeparator = ',';
    auto* id = dynamic_cast<TNumericField*>(Data->FieldByName("Id"));
    ASSERT_NE(id, nullptr);
    id->SetDisplayFormat("#,##0");
    EXPECT_TRUE(Find(0, 0, "4,294,967,298"));
    EXPECT_EQ(Row(), 2);
    FormatSettings = saved;
    Data->FieldByName("City")->OnGetText = [](TField* F, String& Text, bool) {
        Text = F->AsString() == "Cluj" ? "Napoca" : F->AsString();
    };
    EXPECT_FALSE(Find(0, 0, "CLUJ"));
    EXPECT_TRUE(Find(0, 0, "NAPOCA"));
    EXPECT_EQ(Row(), 1);
}

// The records the dataset's filter hides are not searched.
TEST_F(BrixFindText, FilteredOutRecordsAreNotSearched) {
    Data->SetOnFilterRecord(
        [](TDataSet* D, bool& Accept) { Accept = D->FieldByName("City")->AsString() != "Cluj"; });
    Data->SetFiltered(true);
    EXPECT_FALSE(Find(0, 0, "CLUJ"));
    ASSERT_TRUE(Find(0, 0, "ANA MARIA"));
    EXPECT_EQ(Data->FieldByName("Name")->AsString(), "ana maria");
}

// The supplementary fields are searched once per record, after its columns; F5 then goes on past the
// record instead of finding it again.
TEST_F(BrixFindText, SupplementaryFieldsOncePerRecord) {
    Grid->WithNote = true;
    ASSERT_TRUE(Find(0, 0, "cheia"));
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Grid->FindedColumn(), -1);
    TFrmFindText::FindNext(Grid, Grid);
    EXPECT_EQ(Row(), 7);
    TFrmFindText::FindNext(Grid, Grid);
    EXPECT_EQ(Row(), 7);
    EXPECT_TRUE(TFrmFindText::Instance()->PEOF->Visible());
    // A column match in the record before the supplementary fields of the same record.
    Data->First();
    Data->MoveBy(3);
    Data->Edit();
    Data->FieldByName("City")->SetAsString("cheia");
    Data->Post();
    ASSERT_TRUE(Find(2, 0, "CHEIA"));
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Grid->SelectedIndex(), 2);
    TFrmFindText::FindNext(Grid, Grid);
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Grid->FindedColumn(), -1);
    TFrmFindText::FindNext(Grid, Grid);
    EXPECT_EQ(Row(), 7);
}

TEST_F(BrixFindText, F5BeforeAnyF4DoesNothing) {
    Data->MoveBy(2);
    Grid->SetSelectedIndex(1);
    Press(VK_F5);
    QApplication::processEvents();
    EXPECT_EQ(TFrmFindText::Instance(), nullptr);
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(Grid->SelectedIndex(), 1);
}

// F4 opens the dialog over the grid; Enter runs the chosen search and closes it; F5 repeats it.
TEST_F(BrixFindText, F4ThenEnterThenF5) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
        ProcessUntil([] { return TFrmFindText::Instance() && TFrmFindText::Instance()->Visible(); });
        TFrmFindText* f = TFrmFindText::Instance();
        if (!f || !f->Visible()) return;
        shown = true;
        EXPECT_EQ(f->Caption(), "Cauta text in grila  = F4   (repeta ultima cautare = F5)");
        EXPECT_TRUE(f->SpeedButton2->Down());
        EXPECT_FALSE(f->PEOF->Visible());
        // Its bottom on the grid's top.
        EXPECT_EQ(f->Top() + f->Height(), Grid->ClientToScreen(TPoint(0, 0)).Y);
        f->Combo->SetFocus();
        Chars("iasi");
        Press(VK_RETURN);
        if (f->ModalResult() == mrNone) f->SetModalResult(mrCancel);
    });
    Press(VK_F4);
    ASSERT_TRUE(shown);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Grid->SelectedIndex(), 2);
    Press(VK_F5);
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(Grid->SelectedIndex(), 2);
    EXPECT_GE(TFrmFindText::Instance()->Combo->Items()->IndexOf("IASI"), 0);
}

// The Enter choice follows the speed buttons, which act as one group.
TEST_F(BrixFindText, SpeedButtonsChooseWhatEnterRuns) {
    TFrmFindText* f = Dialog();
    EXPECT_TRUE(f->BFindNext->Default());
    f->SpeedButton1->Click();
    EXPECT_TRUE(f->SpeedButton1->Down());
    EXPECT_FALSE(f->SpeedButton2->Down());
    EXPECT_TRUE(f->bFind->Default());
    EXPECT_FALSE(f->BFindNext->Default());
    f->SpeedButton1->Click();
    EXPECT_TRUE(f->SpeedButton1->Down()) << "a group without AllowAllUp keeps one button down";
    f->SpeedButton3->Click();
    EXPECT_TRUE(f->bFindNextAll->Default());
    EXPECT_FALSE(f->SpeedButton1->Down());
    // The repeated search stays open and goes on from the last find.
    f->BeginSearch(Grid);
    f->Combo->SetText("CLUJ");
    f->bFindNextAll->Click();
    EXPECT_EQ(Row(), 1);
    f->bFindNextAll->Click();
    EXPECT_EQ(Row(), 3);
    f->bHome->Click();
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Grid->SelectedIndex(), 0);
    f->EndSearch();
}

// A field whose text fails ends the search with its error; the next search runs.
TEST_F(BrixFindText, AnExceptionReleasesTheBusyFlag) {
    Data->FieldByName("City")->OnGetText = [](TField* F, String& Text, bool) {
        if (F->AsString() == "Cluj") throw Exception("no text");
        Text = F->AsString();
    };
    EXPECT_THROW(Find(0, 2, "NOWHERE"), Exception);
    EXPECT_FALSE(TFrmFindText::Instance()->Busy());
    Data->FieldByName("City")->OnGetText = nullptr;
    EXPECT_TRUE(Find(0, 2, "CLUJ"));
    EXPECT_EQ(Row(), 1);
}

// Escape during a long search stops it: the grid stays and "~Sfarsit !" is not claimed.
TEST_F(BrixFindText, EscapeInterruptsALongSearch) {
    Data->DisableControls();
    Data->Last();
    for (int i = 0; i < 200000; ++i) {
        Data->Append();
        Data->FieldByName("Id")->SetAsInteger(100 + i);
        Data->FieldByName("Name")->SetAsString("x");
        Data->Post();
    }
    Data->EnableControls();
    bool fired = false;
    // The search looks at the input every few milliseconds; the key comes while it runs.
    QTimer::singleShot(5, [&] {
        fired = true;
        SendKeyInput(VK_ESCAPE, {}, true);
        SendKeyInput(VK_ESCAPE, {}, false);
    });
    TFrmFindText* f = Dialog();
    // Slow enough that the search cannot end before the key: every cell's text fails to match slowly.
    Data->FieldByName("Name")->OnGetText = [](TField* F, String& Text, bool) {
        Text = F->AsString();
        volatile int spin = 0;
        for (int k = 0; k < 2000; ++k)
            spin = spin + k;
    };
    const bool found = Find(0, 0, "NEVER THERE");
    EXPECT_TRUE(fired);
    EXPECT_FALSE(found);
    EXPECT_TRUE(f->Interrupted());
    EXPECT_FALSE(f->PEOF->Visible());
    EXPECT_EQ(Row(), 0);
    EXPECT_FALSE(f->Busy());
}

// The folding the client and the server share.
TEST(BrixFindFold, FoldsCaseAndDiacriticsCharacterForCharacter) {
    EXPECT_EQ(BrixFindFold(QStringLiteral(u"\u0219\u015f\u0163\u021b\u0103\u00e2\u00ee")), "SSTTAAI");
    EXPECT_EQ(BrixFindFold(QStringLiteral(u"\u0130\u0131\u017f")), "IIS");
    EXPECT_EQ(BrixFindFold("o'neil 50%_x"), "O'NEIL 50%_X");
    // ß has no one-character upper case: it stays, on both sides alike.
    EXPECT_EQ(BrixFindFold(QStringLiteral(u"stra\u00dfe")), QStringLiteral(u"STRA\u00dfE"));
    EXPECT_EQ(BrixFindFoldFrom().size(), BrixFindFoldTo().size());
}

} // namespace
