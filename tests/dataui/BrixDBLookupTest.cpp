// The lookup button against the test server: a partner view whose code (COD) is not its key (ID), an
// edited record in memory whose PARTENER field holds the code, and a search form that stands in for the
// user (it chooses a record and answers, without a modal loop). What is shown for a code, what a choice
// stores and raises, the keys that open the search, the painted options, and the lookup's exit path.
#include "dataui/BrixDBLookup.h"

#include "data/BrixDBDataConnection.h"
#include "data/BrixDBDataView.h"
#include "data/BrixSQLConnection.h"
#include "dataui/BrixDBLookupCore.h"
#include "framework/BrixDBEditForm.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "common/Pixels.h"
#include "common/SearchTableData.h"
#include "common/TestInput.h"
#include "common/TestKeys.h"
#include "common/TestServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// The search form as the user drives it: Act moves the view and gives the answer.
class TLookupProbeSearch : public TForm, public IBrixDBSearchForm {
public:
    // The class is registered below under its own name and the fixtures set SearchFormName, so the
    // lookup makes its own instance of this form; the tests never hold that instance and read what
    // it saw through the static members.
    explicit TLookupProbeSearch(TComponent* AOwner) : TForm(AOwner, 0) {}
    // The link is kept for ShowForm, which reads the edit mode and the dataset through it; with no
    // link it records a default mode and the code -1.
    void SetView(TBrixDBDataViewProps* Link) override { FLink = Link; }
    void SetSearchStart(Char Key) override { StartKey = Key; }
    void SetHiddenColl(int) override {}
    // The code handed over is kept in a static so it can be checked after the lookup has finished
    // with the form.
    void SetSearchInitCode(std::int64_t Code) override { InitCode = Code; }
    std::int64_t SearchInitCode() const override { return InitCode; }
    TControl* SearchGrid() const override { return nullptr; }
    // Each call counts one show, records the view's edit mode and the COD of its current record
    // while the search is up, then lets Act play the user; with no Act set the answer is mrCancel,
    // so a test that sets none sees a cancelled search.
    int ShowForm(TControl*, int, int) override {
        ++Shows;
        ModeWhileShown = FLink ? FLink->EditMode() : TBrixDBEditMode();
        TDataSet* view = FLink ? FLink->GetView() : nullptr;
        // -1 marks a view that is missing, closed or empty, so it can never be taken for a
        // partner's code, all of which lie from 101 up.
        CodeWhileShown =
            view && view->Active() && !view->IsEmpty() ? BrixLookupFieldCode(view->FieldByName("COD")) : -1;
        // Act gets the search's own dataset, so it can move it before answering and the lookup
        // reads the choice from there.
        return Act ? Act(view) : mrCancel;
    }

    // A click is expected to hand over the character 13 (the one VK_RETURN gives in the key test),
    // a typed key its own character, and Reset's empty QChar means no search was started.
    static inline Char StartKey;
    static inline std::int64_t InitCode = -1;
    static inline int Shows = 0;
    static inline TBrixDBEditMode ModeWhileShown;
    static inline std::int64_t CodeWhileShown = -1;
    static inline std::function<int(TDataSet* View)> Act;
    // Called from both fixtures' SetUp and TearDown and before each key case, so counts, codes and
    // a leftover Act never carry over from one test to the next.
    static void Reset() {
        StartKey = QChar();
        InitCode = -1;
        Shows = 0;
        ModeWhileShown = {};
        CodeWhileShown = -1;
        Act = nullptr;
    }

private:
    TBrixDBDataViewProps* FLink = nullptr;
};

// Runs during static initialisation, before any test, so the search form can already be created by
// name when the first lookup opens it.
const bool registered = [] {
    RegisterClassInfo<TLookupProbeSearch, TForm>("TLookupProbeSearch");
    return true;
}();

// The user picks the partner whose code is Code and presses OK.
std::function<int(TDataSet*)> Choose(std::int64_t Code) {
    // EXPECT rather than ASSERT, because an ASSERT can only stand in a function returning void and
    // this lambda returns the answer.
    return [Code](TDataSet* View) {
        EXPECT_TRUE(BrixLocateLookupKey(View, "COD", Code));
        return static_cast<int>(mrOk);
    };
}

// The view read again from the server.
void Reread(TDataSet* View) {
    // The ASSERT returns only from this helper and not from the calling test, which carries on
    // after a failed cast.
    auto* d = dynamic_cast<TBrixDBDirectSearchTable*>(View);
    ASSERT_NE(d, nullptr);
    // Refresh reads the rows again, so a name changed on the server with ExecuteDirect shows in
    // the view and in what the lookup then decodes.
    d->Refresh();
}

// A wizard step panel that is up.
class TFakeAccelPanel : public TPanel, public IBrixAccelPanel {
public:
    using TPanel::TPanel;
    // Always visible, so the lookup treats the panel as shown and recolours it while the search is
    // open.
    bool PanelVisible() const override { return true; }
};

class LookupButton : public ::testing::Test {
protected:
    // Skipped without a test server; TearDown checks the same thing so it never touches members a
    // skipped SetUp did not make.
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        InitImageSource();
        OpenTestMainConnection(FConn);
        FTag = Application->Tag();
        // The old tag is kept in FTag and put back by TearDown, so the unrestricted mode does not
        // leak into other tests.
        Application->SetTag(BrixUnrestrictedModeTag);
        static int made = 0;
        // A name from the process id and a per-process counter keeps concurrent runs and
        // successive tests apart, e.g. pid 4242 on its second test gives lkbtn4242_2.
        Table = QStringLiteral("lkbtn%1_%2").arg(getpid()).arg(++made);
        // Partner n: key n, code 100 + n, so that a key taken for a code shows another partner.
        FConn.ExecuteDirect("create table brx." + Table +
                            " (id int primary key, cod int, nume varchar(40), oras varchar(40))");
        // Rows 1 to 20: partner 3 has id 3, cod 103, nume P3 and oras Oras3, so code 103 shows P3
        // while the bare key 3 matches no code.
        FConn.ExecuteDirect("insert into brx." + Table +
                            " select g, 100 + g, 'P' || g, 'Oras' || g from generate_series(1, 20) g");
        TLookupProbeSearch::Reset();

        Info = std::make_unique<TBrixDBDataViewInfo>(nullptr);
        Info->SetSQLConnection(&FConn);
        Info->ViewMode = vmQuery;
        // Ordered by id, so RecNo k is the partner with id k and code 100 + k.
        Info->SQL()->SetText("select id, cod, nume, oras from <owner>." + Table + " order by id");
        // The full set of operations; several tests compare the view's mode with this set
        // afterwards to prove that a search which narrowed it has put it back.
        Info->EditMode = {eoAdd, eoAddChild, eoView, eoEdit, eoDelete};
        Info->SearchFormName = "LookupProbeSearch";
        // Gives the server decoder the table to look codes up in; one test clears it to show a
        // closed view then cannot decode.
        Info->InfoDecodeTable = Table;
        View.reset(Info->CustomCreateView(1));
        View->Open();
        Conn = std::make_unique<TBrixDBDataConnection>(nullptr);
        // The lookup takes this connection as its LookupSource; a plain TDataSource there opens no
        // search.
        Conn->ConnectView(View.get());

        Data = std::make_unique<TClientDataSet>(nullptr);
        Data->FieldDefs()->Add("ID", ftInteger);
        Data->FieldDefs()->Add("PARTENER", ftInteger);
        Data->CreateDataSet();
        // Records 1 to 3 hold codes 103, 104 and 105, so they show P3, P4 and P5, and the first
        // record, current after First, holds 103.
        for (int i = 1; i <= 3; ++i) {
            Data->Append();
            Data->FieldByName("ID")->SetAsInteger(i);
            Data->FieldByName("PARTENER")->SetAsInteger(102 + i);
            Data->Post();
        }
        Data->First();
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Data.get());

        // The form parents and owns every lookup made by MakeLookup, so deleting it frees them.
        Form = new TForm(nullptr, 0);
        Form->SetBounds(0, 0, 400, 300);
        Lookup = MakeLookup(Form);
    }
    void TearDown() override {
        if (!HaveTestServer()) return;
        // The form and its lookups go first, before the connection, view and data source they
        // point at are freed.
        delete Form;
        Form = nullptr;
        Conn.reset();
        View.reset();
        Info.reset();
        Source.reset();
        Data.reset();
        TLookupProbeSearch::Reset();
        // The table is dropped only after the view that reads it has been freed.
        FConn.ExecuteDirect("drop table if exists brx." + Table);
        Application->SetTag(FTag);
        SetMainConnection(nullptr);
        DoneImageSource();
    }

    // The data field PARTENER holds a code, matched against the view's COD and shown by NUME; the
    // parent passed in is also the owner, which frees the lookup.
    TBrixDBLookup* MakeLookup(TWinControl* Parent) {
        auto* l = new TBrixDBLookup(Parent);
        l->SetParent(Parent);
        l->SetBounds(10, 10, 200, 40);
        l->SetCaption("Partener");
        l->SetDataSource(Source.get());
        l->SetDataField("PARTENER");
        l->SetLookupField("COD");
        l->SetLookupDisplay("NUME");
        l->SetLookupSource(Conn.get());
        return l;
    }
    // Reads the current record of Data, which may still be in edit when called.
    std::int64_t Stored() const { return Data->FieldByName("PARTENER")->AsInteger(); }
    TBrixDBDataViewProps* Props() const { return GetDataViewProps(View.get()); }

    TBrixSQLConnection FConn{nullptr};
    NativeInt FTag = 0;
    String Table;
    std::unique_ptr<TBrixDBDataViewInfo> Info;
    std::unique_ptr<TDataSet> View;
    std::unique_ptr<TBrixDBDataConnection> Conn;
    std::unique_ptr<TClientDataSet> Data;
    std::unique_ptr<TDataSource> Source;
    TForm* Form = nullptr;
    TBrixDBLookup* Lookup = nullptr;
};

// --- the shown text --------------------------------------------------------------------------------------

TEST_F(LookupButton, ShowsTheTextOfTheCodeNotOfTheKeyAndNeverMovesTheView) {
    // First then MoveBy(6) leaves the view on record 7; each case checks it is still there, so
    // decoding a code must never move the view.
    View->First();
    View->MoveBy(6);
    const int recNo = View->RecNo();
    struct TCase {
        std::int64_t Code;
        const char* Display;
        const char* Separator;
        bool ServerDecoding;
        const char* Text;
    };
    const TCase cases[] = {
        {103, "NUME", ";", false, "P3"},
        {0, "NUME", ";", false, "?"},
        {999, "NUME", ";", false, "Cod inexistent: 999"},
        // Code 3 is a key, not a code: no partner has it.
        {3, "NUME", ";", false, "Cod inexistent: 3"},
        {105, "NUME; ORAS", "#", false, "P5\rOras5"},
        {105, "NUME;ORAS", ", ", false, "P5, Oras5"},
        {107, "NUME", ";", true, "P7"},
        {998, "NUME", ";", true, "Cod inexistent: 998"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        // The last two cases decode through the server object instead of the view.
        Info->DecodeFromServerObj = c.ServerDecoding;
        Lookup->SetLookupDisplay(c.Display);
        Lookup->SetSeparator(c.Separator);
        // Editing and posting the field is what tells the lookup the code changed; the key it
        // shows follows the field even when no partner has that code.
        Data->Edit();
        Data->FieldByName("PARTENER")->SetAsInteger(static_cast<int>(c.Code));
        Data->Post();
        EXPECT_EQ(Lookup->KeyValue(), c.Code);
        EXPECT_EQ(Lookup->Text(), String::fromUtf8(c.Text));
        EXPECT_EQ(View->RecNo(), recNo);
    }
}

TEST_F(LookupButton, ScrollingTheRecordShowsEachCodeAndTellsTheTextChange) {
    int changes = 0;
    // Counted by reference, so the handler must not outlive this test's stack frame; the lookup is
    // freed with Form in TearDown.
    Lookup->OnTextChange = [&](TObject*) { ++changes; };
    const char* const expected[] = {"P3", "P4", "P5"};
    Data->First();
    // The third Next is at the last record and moves nowhere, so the text changes only twice, P3
    // to P4 and P4 to P5; at least two notifications are required and extra ones are allowed.
    for (const char* text : expected) {
        EXPECT_EQ(Lookup->Text(), String::fromUtf8(text));
        Data->Next();
    }
    EXPECT_GE(changes, 2);
}

TEST_F(LookupButton, TheTextOfAClosedViewComesFromTheServerDecoder) {
    // With the view closed, record 3's code 105 is still shown as P5, looked up through
    // InfoDecodeTable.
    View->Close();
    Data->Last();
    EXPECT_EQ(Lookup->Text(), "P5");
    // Without the decode table the first record's code 103 cannot be decoded and is reported as
    // unknown.
    Info->InfoDecodeTable.clear();
    Data->First();
    EXPECT_EQ(Lookup->Text(), "Cod inexistent: 103");
}

// --- choosing --------------------------------------------------------------------------------------------

TEST_F(LookupButton, ChoosingStoresTheLookupFieldOfTheChosenRecord) {
    // The lookup allows only viewing; the search is expected to run under that mode and the view's
    // full set to be back afterwards.
    Lookup->SetEditMode({eoView});
    int changes = 0, comebacks = 0;
    Lookup->OnChange = [&](TObject*) { ++changes; };
    Lookup->OnComeback = [&](TObject*) { ++comebacks; };
    TLookupProbeSearch::Act = Choose(109);
    Lookup->Click();
    EXPECT_EQ(TLookupProbeSearch::Shows, 1);
    // The search opened on the record that holds the code, handed over by its key.
    EXPECT_EQ(TLookupProbeSearch::CodeWhileShown, 103);
    EXPECT_EQ(TLookupProbeSearch::InitCode, 3);
    EXPECT_EQ(TLookupProbeSearch::StartKey, QChar(13));
    // The search allowed the lookup's operations, and the view's come back.
    EXPECT_EQ(TLookupProbeSearch::ModeWhileShown, TBrixDBEditMode({eoView}));
    EXPECT_EQ(Props()->EditMode(), TBrixDBEditMode({eoAdd, eoAddChild, eoView, eoEdit, eoDelete}));
    // The chosen record's COD, 109, is stored, not its key 9, and its name P9 is shown.
    EXPECT_EQ(Stored(), 109);
    EXPECT_EQ(Lookup->KeyValue(), 109);
    EXPECT_EQ(Lookup->Text(), "P9");
    // One choice raises one OnChange and one OnComeback.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(comebacks, 1);
}

TEST_F(LookupButton, WhatAChoiceRaisesAndStores) {
    struct TCase {
        const char* Name;
        std::int64_t Chosen;
        int Answer;
        bool Refuse;
        bool RenameChosen;
        std::int64_t Stored;
        int Changes;
        const char* Text;
    };
    const TCase cases[] = {
        {"another record", 110, mrOk, false, false, 110, 1, "P10"},
        {"refused by OnValidate", 110, mrOk, true, false, 103, 0, "P3"},
        {"cancelled", 110, mrCancel, false, false, 103, 0, "P3"},
        {"the same record again", 103, mrOk, false, false, 103, 0, "P3"},
        {"the same record, renamed meanwhile", 103, mrOk, false, true, 103, 1, "Nou"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from code 103 and the name P3 read back into the view, so a rename made
        // by an earlier case cannot leak into the next.
        Data->Edit();
        Data->FieldByName("PARTENER")->SetAsInteger(103);
        Data->Post();
        FConn.ExecuteDirect("update brx." + Table + " set nume = 'P3' where id = 3");
        Reread(View.get());
        int changes = 0, comebacks = 0, validations = 0;
        Lookup->OnChange = [&](TObject*) { ++changes; };
        Lookup->OnComeback = [&](TObject*) { ++comebacks; };
        // Captures c by reference, which stays valid because the handler is replaced before the
        // next case and the lookup is freed in TearDown.
        Lookup->OnValidate = [&](TObject*, bool& CanPost) {
            ++validations;
            CanPost = !c.Refuse;
        };
        // The parameter View hides the fixture's member: it is the dataset handed to the search,
        // and the rename is read back into it.
        TLookupProbeSearch::Act = [&](TDataSet* View) {
            if (c.RenameChosen) {
                FConn.ExecuteDirect("update brx." + Table +
                                    " set nume = 'Nou' where cod = " + String::number(c.Chosen));
                Reread(View);
            }
            EXPECT_TRUE(BrixLocateLookupKey(View, "COD", c.Chosen));
            return c.Answer;
        };
        Lookup->Click();
        EXPECT_EQ(Stored(), c.Stored);
        EXPECT_EQ(Lookup->KeyValue(), c.Stored);
        EXPECT_EQ(changes, c.Changes);
        // OnValidate runs only for a choice that would change something: once when it refuses,
        // once for each change made, and never on cancel or on picking the same unchanged record.
        EXPECT_EQ(validations, c.Refuse ? 1 : c.Changes);
        // The comeback is raised on every way out: accepted, refused, cancelled or unchanged.
        EXPECT_EQ(comebacks, 1);
        EXPECT_EQ(Lookup->Text(), String::fromUtf8(c.Text));
        // The click left Data in edit, so it is posted before the next case rewrites the field.
        if (Data->State() != dsBrowse) Data->Post();
    }
}

TEST_F(LookupButton, ACodeTheViewDoesNotHoldFiltersTheViewOnTheLookupField) {
    Data->Edit();
    Data->FieldByName("PARTENER")->SetAsInteger(555);
    Data->Post();
    // No Act is set, so the search is cancelled; only the preparation is checked here.
    Lookup->Click();
    // The view holds no partner with code 555, so the lookup filters it on the lookup field, not
    // the key, and hands over no key, leaving InitCode at -1.
    EXPECT_EQ(Props()->SQLFilterText(), "COD=555");
    EXPECT_EQ(TLookupProbeSearch::InitCode, -1);
}

TEST_F(LookupButton, NothingOpensWithoutAConnectionOrAnOpenView) {
    struct TCase {
        const char* Name;
        std::function<void()> Arrange;
        int Shows;
    };
    const TCase cases[] = {
        {"no lookup source", [&] { Lookup->SetLookupSource(nullptr); }, 0},
        {"a plain data source", [&] { Lookup->SetLookupSource(Source.get()); }, 0},
        {"the view closed", [&] { View->Close(); }, 0},
        {"the view closed, opened before the search",
         [&] {
             View->Close();
             Info->GetViewClosed = true;
         },
         1},
        {"the record cannot be edited", [&] { Source->SetAutoEdit(false); }, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLookupProbeSearch::Shows = 0;
        c.Arrange();
        Lookup->Click();
        EXPECT_EQ(TLookupProbeSearch::Shows, c.Shows);
        // Each case undoes its arrangement before the next, reopening the view if a case closed
        // it.
        if (Data->State() != dsBrowse) Data->Cancel();
        Lookup->SetLookupSource(Conn.get());
        Source->SetAutoEdit(true);
        Info->GetViewClosed = false;
        if (!View->Active()) View->Open();
    }
}

TEST_F(LookupButton, OnPrepareViewReplacesTheStandardPreparation) {
    Char seen;
    // The handler gets Enter's character for a click, the lookup's own connection, and Choosing
    // already set.
    Lookup->OnPrepareView = [&](TObject*, Char& Key, TBrixDBDataConnection*& Src) {
        seen = Key;
        EXPECT_EQ(Src, Conn.get());
        EXPECT_TRUE(Lookup->Choosing());
        Props()->CreateSearch();
        // Moving to the last record, code 120, is seen by the search, which shows the lookup did
        // not then position the view on 103 itself.
        View->Last();
    };
    Lookup->Click();
    EXPECT_EQ(seen, QChar(13));
    EXPECT_EQ(TLookupProbeSearch::CodeWhileShown, 120);
    // Choosing is cleared once the search is over.
    EXPECT_FALSE(Lookup->Choosing());
}

TEST_F(LookupButton, AnErrorStoringTheCodeFocusesTheLookupAndPropagates) {
    // The form is shown so the lookup can take the focus when the error reaches it.
    Form->Show();
    // Storing the chosen code 111 throws from the field's validation; Click lets the exception out
    // after focusing the lookup, raising the comeback once and restoring the view's edit mode.
    Data->FieldByName("PARTENER")->OnValidate = [](TField*) { throw Exception("refused"); };
    int comebacks = 0;
    Lookup->OnComeback = [&](TObject*) { ++comebacks; };
    TLookupProbeSearch::Act = Choose(111);
    EXPECT_THROW(Lookup->Click(), Exception);
    EXPECT_TRUE(Lookup->Focused());
    EXPECT_EQ(comebacks, 1);
    EXPECT_EQ(Props()->EditMode(), TBrixDBEditMode({eoAdd, eoAddChild, eoView, eoEdit, eoDelete}));
    // Cancelling the edit drops the half-stored choice, and the record keeps 103.
    Data->Cancel();
    EXPECT_EQ(Stored(), 103);
}

TEST_F(LookupButton, ALookupFreedWhileItsSearchIsOpenLeavesTheViewAsItWas) {
    Lookup->SetEditMode({eoView});
    int comebacks = 0;
    Lookup->OnComeback = [&](TObject*) { ++comebacks; };
    // The lookup is freed while its search is open; Lookup is set to null so the fixture no longer
    // refers to it.
    TLookupProbeSearch::Act = [&](TDataSet* View) {
        BrixLocateLookupKey(View, "COD", 112);
        delete Lookup;
        Lookup = nullptr;
        return static_cast<int>(mrOk);
    };
    // Click is called through l because Lookup is null once Act has run.
    TBrixDBLookup* l = Lookup;
    l->Click();
    EXPECT_EQ(Lookup, nullptr);
    // A freed lookup raises no comeback and stores nothing, yet the view's edit mode is still put
    // back.
    EXPECT_EQ(comebacks, 0);
    EXPECT_EQ(Props()->EditMode(), TBrixDBEditMode({eoAdd, eoAddChild, eoView, eoEdit, eoDelete}));
    EXPECT_EQ(Stored(), 103);
}

TEST_F(LookupButton, TheWizardPanelWaitsInItsOwnColourAndComesBackHoweverTheSearchEnds) {
    // The panel maker is replaced only while the edit form builds its panel and is restored at
    // once, so later tests get the usual maker.
    const TBrixAccelPanelMaker saved = GetBrixAccelPanelMaker();
    SetBrixAccelPanelMaker([](TBrixDBEditForm*) { return std::make_unique<TFakeAccelPanel>(nullptr); });
    auto* edit = new TBrixDBEditForm(nullptr, 0);
    auto* panel = dynamic_cast<TFakeAccelPanel*>(edit->GetAccelPanel());
    SetBrixAccelPanelMaker(saved);
    ASSERT_NE(panel, nullptr);
    // A colour of the test's own, so the colour during the search and the one restored after can
    // be told apart.
    panel->SetColor(8438396);
    // The lookup is owned by the edit form and is freed with it at the end.
    TBrixDBLookup* l = MakeLookup(edit);
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        TColor during = 0;
        TLookupProbeSearch::Act = [&](TDataSet*) -> int {
            during = panel->Color();
            if (fails) throw Exception("search failed");
            return mrCancel;
        };
        if (fails)
            EXPECT_THROW(l->Click(), Exception);
        else
            l->Click();
        // Whether the search answers or throws, the panel shows a colour of its own during the
        // search, and the original colour and the view's mode come back afterwards.
        EXPECT_EQ(during, 13230052);
        EXPECT_EQ(panel->Color(), 8438396);
        EXPECT_EQ(Props()->EditMode(), TBrixDBEditMode({eoAdd, eoAddChild, eoView, eoEdit, eoDelete}));
    }
    delete edit;
}

TEST_F(LookupButton, ItsSourcesMayGoFirst) {
    // The connection is freed first; the lookup lets go of it and a click then opens nothing.
    Conn.reset();
    EXPECT_EQ(Lookup->LookupSource(), nullptr);
    Lookup->Click();
    EXPECT_EQ(TLookupProbeSearch::Shows, 0);
    // With the data source freed too, the field is gone, and the key given is still kept and
    // returned.
    Source.reset();
    EXPECT_EQ(Lookup->DataSource(), nullptr);
    EXPECT_EQ(Lookup->Field(), nullptr);
    Lookup->SetKeyValue(104);
    EXPECT_EQ(Lookup->KeyValue(), 104);
}

// --- data flow -------------------------------------------------------------------------------------------

TEST_F(LookupButton, TheCodeIsWrittenBackAndTheEventProxyTold) {
    TBrixDBEventStub stub;
    TField* told = nullptr;
    stub.OnFieldChanged = [&](TObject* Sender, TField* F) {
        EXPECT_EQ(Sender, Lookup);
        told = F;
    };
    // The proxy lives on this stack frame, so it is taken off the lookup before the test returns,
    // while the lookup lives on until TearDown.
    TBrixDBEventProxy proxy(nullptr);
    proxy.SetStub(&stub);
    Lookup->SetEventProxy(&proxy);
    Data->Edit();
    // Setting the key while the record is in edit writes the code to PARTENER, which is posted
    // below, and the stub is told which field changed.
    Lookup->SetKeyValue(114);
    EXPECT_EQ(Lookup->Text(), "P14");
    Data->Post();
    EXPECT_EQ(Stored(), 114);
    EXPECT_EQ(told, Data->FieldByName("PARTENER"));
    Lookup->SetEventProxy(nullptr);
}

TEST_F(LookupButton, EscapeTakesTheFieldsCodeBack) {
    // The lookup has to be focused for the Escape message to reach it as typed input.
    Form->Show();
    Lookup->SetFocus();
    Data->Edit();
    Lookup->SetKeyValue(115);
    ASSERT_EQ(Lookup->Text(), "P15");
    // Escape discards 115: both the shown code and the field go back to the record's 103, as the
    // Post below confirms.
    Lookup->Perform(WM_CHAR, 27, 0);
    EXPECT_EQ(Lookup->KeyValue(), 103);
    EXPECT_EQ(Lookup->Text(), "P3");
    Data->Post();
    EXPECT_EQ(Stored(), 103);
}

// --- keys ------------------------------------------------------------------------------------------------

TEST_F(LookupButton, ALetterOrDigitTypedOpensTheSearchWithIt) {
    Form->Show();
    struct TCase {
        Word VK;
        TShiftState Shift;
        int Shows;
        QChar Start;
    };
    // A letter or digit, with or without Shift, opens the search starting from that character,
    // upper case for K either way; numpad 4 gives '4', Enter gives 13, while Ctrl or Alt with a
    // digit and F2 open nothing.
    const TCase cases[] = {
        {'7', {}, 1, QChar('7')},        {'K', {}, 1, QChar('K')},
        {'K', {ssShift}, 1, QChar('K')}, {VK_NUMPAD0 + 4, {}, 1, QChar('4')},
        {VK_RETURN, {}, 1, QChar(13)},   {'7', {ssCtrl}, 0, QChar()},
        {'7', {ssAlt}, 0, QChar()},      {VK_F2, {}, 0, QChar()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.VK);
        TLookupProbeSearch::Reset();
        Lookup->SetFocus();
        Press(c.VK, c.Shift);
        EXPECT_EQ(TLookupProbeSearch::Shows, c.Shows);
        EXPECT_EQ(TLookupProbeSearch::StartKey, c.Start);
        // A key that opened the search may leave Data in edit; cancelling keeps the stored code
        // 103 for the next case.
        if (Data->State() != dsBrowse) Data->Cancel();
    }
    // A click after a key opens on the current code again.
    TLookupProbeSearch::Reset();
    // A click after typed keys hands over Enter's character again, not the last key typed.
    Lookup->Click();
    EXPECT_EQ(TLookupProbeSearch::StartKey, QChar(13));
}

// --- layouts ---------------------------------------------------------------------------------------------

TEST_F(LookupButton, ALayoutSetsItsProperties) {
    // Properties are set by name, as a stored layout would set them, and the getters must return
    // the same values.
    auto* l = new TBrixDBLookup(Form);
    SetPropValue(l, "LookupField", TValue(String("COD")));
    SetPropValue(l, "LookupDisplay", TValue(String("NUME;ORAS")));
    SetPropValue(l, "Separator", TValue(String("#")));
    SetPropValue(l, "TextToRightWidth", TValue(80));
    SetPropValue(l, "LookupShowOptions", TValue::Set({"lsoShowText", "lsoTextRight"}));
    SetPropValue(l, "EditMode", TValue::Set({"eoView", "eoEdit"}));
    EXPECT_EQ(l->LookupField(), "COD");
    EXPECT_EQ(l->LookupDisplay(), "NUME;ORAS");
    EXPECT_EQ(l->Separator(), "#");
    EXPECT_EQ(l->TextToRightWidth(), 80);
    EXPECT_EQ(l->LookupShowOptions(), TBrixLookupShowOptions({lsoShowText, lsoTextRight}));
    EXPECT_EQ(l->EditMode(), TBrixDBEditMode({eoView, eoEdit}));
    // Defaults: every option but the text at the right, every edit operation.
    TBrixDBLookup fresh(nullptr);
    EXPECT_EQ(fresh.LookupShowOptions(),
              TBrixLookupShowOptions({lsoShowCaption, lsoShowText, lsoUsePicture, lsoTextOnButton, lsoDark}));
    EXPECT_EQ(fresh.EditMode(), TBrixDBEditMode({eoAdd, eoAddChild, eoView, eoEdit, eoDelete}));
}

// --- several lookups on one record ----------------------------------------------------------------------

// Partners of an owner schema of the test's own whose batch decoder counts its calls (then asks the
// project's); an edited record with three codes, two lookups showing the names and one the towns.
class LookupButtonsOfARecord : public ::testing::Test {
protected:
    // Skipped without a test server; TearDown checks the same thing.
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        InitImageSource();
        OpenTestMainConnection(FConn);
        static int made = 0;
        Owner = QStringLiteral("brxlb%1_%2").arg(getpid()).arg(++made);
        // A schema left by an earlier run with the same name is dropped first, so its create
        // cannot fail.
        FConn.ExecuteDirect("drop schema if exists " + Owner + " cascade");
        // The schema's decoder records how many codes each call asked for in the asked table, then
        // passes the call on to the brx decoder unchanged.
        for (const char* sql :
             {"create schema %1",
              "create table %1.partener (id int primary key, cod int not null, nume varchar(40), oras "
              "varchar(40))",
              "insert into %1.partener select g, 100 + g, 'P' || g, 'Oras' || g from generate_series(1, 30) "
              "g",
              "create table %1.asked (codes int)",
              "create function %1.\"pkg_decode$dodecodemany\"(p_table text, p_keyfield text, p_display text, "
              "p_codes numeric[]) returns table (cod numeric, den text) language plpgsql as $$ begin "
              "insert into %1.asked values (cardinality(p_codes)); return query select * from "
              "brx.\"pkg_decode$dodecodemany\"(p_table, p_keyfield, p_display, p_codes); end $$"})
            FConn.ExecuteDirect(QString::fromLatin1(sql).arg(Owner));
        // Makes the new schema the owner, so the view's <owner> and the batch decoder resolve to
        // it and calls go through the counting function.
        FConn.SetAdmin(Owner.toUpper());
        FTag = Application->Tag();
        Application->SetTag(BrixUnrestrictedModeTag);
        Info = std::make_unique<TBrixDBDataViewInfo>(nullptr);
        Info->SetSQLConnection(&FConn);
        Info->ViewMode = vmQuery;
        Info->SQL()->SetText("select id, cod, nume, oras from <owner>.partener order by id");
        Info->InfoDecodeTable = Owner + ".partener";
        // The view is never opened here, so every text is decoded on the server.
        Info->DecodeFromServerObj = true;
        View.reset(Info->CustomCreateView(1));
        Conn = std::make_unique<TBrixDBDataConnection>(nullptr);
        Conn->ConnectView(View.get());
        Data = std::make_unique<TClientDataSet>(nullptr);
        for (const char* f : {"C0", "C1", "C2"})
            Data->FieldDefs()->Add(QString::fromLatin1(f), ftInteger);
        Data->CreateDataSet();
        // Record r holds 101 + 3r, 102 + 3r and 103 + 3r in C0 to C2, e.g. the second record holds
        // 104, 105 and 106.
        for (int r = 0; r < 3; ++r) {
            Data->Append();
            for (int i = 0; i < 3; ++i)
                Data->Fields()->Fields(i)->SetAsInteger(101 + r * 3 + i);
            Data->Post();
        }
        Data->First();
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Data.get());
        Form = new TForm(nullptr, 0);
        // The lookups are owned and parented by the form, and freed with it in TearDown.
        for (int i = 0; i < 3; ++i) {
            auto* l = new TBrixDBLookup(Form);
            l->SetParent(Form);
            l->SetLookupField("COD");
            l->SetLookupDisplay(i < 2 ? "NUME" : "ORAS");
            l->SetLookupSource(Conn.get());
            l->SetDataSource(Source.get());
            l->SetDataField(QStringLiteral("C%1").arg(i));
            L[i] = l;
        }
    }
    void TearDown() override {
        if (!HaveTestServer()) return;
        delete Form;
        Conn.reset();
        View.reset();
        Info.reset();
        Source.reset();
        Data.reset();
        Application->SetTag(FTag);
        SetMainConnection(nullptr);
        FConn.ExecuteDirect("drop schema if exists " + Owner + " cascade");
        DoneImageSource();
    }
    // One row is added to asked per decoder call, so the row count is the number of calls.
    int Calls() { return ScalarOf(FConn, "select count(*) from " + Owner + ".asked").toInt(); }
    int CodesAsked() {
        // Coalesce gives 0 when no call has been made yet, instead of the null that sum returns
        // over no rows.
        return ScalarOf(FConn, "select coalesce(sum(codes), 0) from " + Owner + ".asked").toInt();
    }

    TBrixSQLConnection FConn{nullptr};
    String Owner;
    NativeInt FTag = 0;
    std::unique_ptr<TBrixDBDataViewInfo> Info;
    std::unique_ptr<TDataSet> View;
    std::unique_ptr<TBrixDBDataConnection> Conn;
    std::unique_ptr<TClientDataSet> Data;
    std::unique_ptr<TDataSource> Source;
    TForm* Form = nullptr;
    TBrixDBLookup* L[3] = {};
};

TEST_F(LookupButtonsOfARecord, TheCodesOfARecordAreAskedTogetherAndKept) {
    // Whatever was asked while SetUp built the lookups is taken as the baseline.
    const int calls = Calls(), codes = CodesAsked();
    Data->Next();
    // The two name lookups share one call for their two codes; the town lookup asks for its own.
    EXPECT_EQ(Calls() - calls, 2);
    // Three codes in all: 104 and 105 in one call, 106 in the other.
    EXPECT_EQ(CodesAsked() - codes, 3);
    EXPECT_EQ(L[0]->Text(), "P4");
    EXPECT_EQ(L[1]->Text(), "P5");
    EXPECT_EQ(L[2]->Text(), "Oras6");
    // Back and forth: every text is known.
    Data->Prior();
    Data->Next();
    EXPECT_EQ(Calls() - calls, 2);
    EXPECT_EQ(L[0]->Text(), "P4");
}

} // namespace

// --- painting (no server) --------------------------------------------------------------------------------
namespace {

class LookupPaint : public ::testing::Test {
protected:
    // No server is needed; the lime background and blue font let a probed pixel tell the control's
    // own colour from its writing.
    void SetUp() override {
        InitImageSource();
        Form = new TForm(nullptr, 0);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 400, 200);
        L = Place<TBrixDBLookup>(Form, Bounds(0, 0, 200, 60));
        L->SetColor(clLime);
        L->Font()->SetColor(clBlue);
        Form->Show();
    }
    void TearDown() override {
        delete Form;
        DoneImageSource();
    }
    // The bitmap is sized to the control and painted at 0, 0, so bitmap coordinates are control
    // coordinates.
    void Paint(TBitmap& Bmp) {
        Bmp.SetSize(L->Width(), L->Height());
        L->PaintTo(Bmp.Canvas(), 0, 0);
    }
    // The middle of a strip of a face picture.
    static TColor FaceMiddle(int Face, int Strip) {
        TBitmap* f = TBrixCustomImageProvider::FacesGetImage(Face);
        // The face picture holds six strips side by side; for a width of 120 each strip is 20
        // wide, and strip 3 is probed at x 70.
        const int sw = f->Width() / 6;
        return ColorToRGB(f->Canvas()->Pixels(Strip * sw + sw / 2, f->Height() / 2));
    }
    TForm* Form = nullptr;
    TBrixDBLookup* L = nullptr;
};

TEST_F(LookupPaint, EachOptionSwitchesItsPartOfTheDrawing) {
    const TColor light = FaceMiddle(15, 0), lightDown = FaceMiddle(15, 3), dark = FaceMiddle(3, 0);
    // The cases could not tell the states apart if the pictures' colours were equal.
    ASSERT_NE(light, lightDown);
    ASSERT_NE(light, dark);
    const TColor lime = ColorToRGB(clLime), face = ColorToRGB(clBtnFace);
    struct TCase {
        const char* Name;
        TBrixLookupShowOptions Options;
        bool Down;
        TPoint Probe;
        TColor Expected;
    };
    const TCase cases[] = {
        {"light face", {lsoUsePicture}, false, TPoint(100, 30), light},
        {"light face pressed", {lsoUsePicture}, true, TPoint(100, 30), lightDown},
        {"dark face", {lsoUsePicture, lsoDark}, false, TPoint(100, 30), dark},
        {"the face's key colour shows the control's", {lsoUsePicture}, false, TPoint(0, 0), lime},
        {"plain face", {}, false, TPoint(100, 20), face},
        // The text goes below: the last 16 pixels are not the button.
        {"text below, the button above it", {lsoUsePicture, lsoShowText}, false, TPoint(150, 20), light},
        {"text below, its line", {lsoUsePicture, lsoShowText}, false, TPoint(195, 50), lime},
        // The text at the right: TextToRightWidth (60) pixels are not the button.
        {"text right, the button",
         {lsoUsePicture, lsoShowText, lsoShowCaption, lsoTextRight},
         false,
         TPoint(70, 50),
         light},
        {"text right, its area",
         {lsoUsePicture, lsoShowText, lsoShowCaption, lsoTextRight},
         false,
         TPoint(197, 5),
         lime},
    };
    // The text is short, so the probes in the text areas fall on the control's background and not
    // on its writing.
    L->SetTextToRightWidth(60);
    L->SetText("x");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        L->SetLookupShowOptions(c.Options);
        // Drawn pressed only for the case that asks for it, and released again before the next.
        L->SetForcedDown(c.Down);
        TBitmap bmp;
        Paint(bmp);
        EXPECT_EQ(ColorToRGB(Px(bmp, c.Probe.X, c.Probe.Y)), c.Expected);
        L->SetForcedDown(false);
    }
}

TEST_F(LookupPaint, CaptionAndTextAreWrittenWhereTheOptionsPutThem) {
    L->SetCaption("Partener");
    L->SetText("Popescu");
    struct TCase {
        const char* Name;
        TBrixLookupShowOptions Options;
        TRect TextArea;
        bool Ink;
    };
    const TCase cases[] = {
        {"text below", {lsoShowText}, Rect(0, 44, 200, 60), true},
        {"no text shown", {lsoShowCaption}, Rect(0, 44, 200, 60), false},
        {"text at the right", {lsoShowText, lsoShowCaption, lsoTextRight}, Rect(120, 0, 200, 60), true},
        {"caption only, nothing at the right", {lsoShowCaption, lsoTextRight}, Rect(0, 0, 200, 60), true},
    };
    // With 80 pixels at the right for the text, that area runs from x 120 to 200.
    L->SetTextToRightWidth(80);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        L->SetLookupShowOptions(c.Options);
        TBitmap bmp;
        Paint(bmp);
        EXPECT_EQ(CountInk(bmp, c.TextArea, clBlue) > 0, c.Ink);
    }
    // Disabled, the writing is greyed.
    L->SetLookupShowOptions({lsoShowText});
    // A disabled lookup writes the text in clGrayText instead of the font colour, so no blue is
    // found.
    L->SetEnabled(false);
    TBitmap bmp;
    Paint(bmp);
    EXPECT_EQ(CountInk(bmp, Rect(0, 44, 200, 60), clBlue), 0);
    EXPECT_GT(CountInk(bmp, Rect(0, 44, 200, 60), clGrayText), 0);
}

TEST_F(LookupPaint, ACarriageReturnInTheTextWritesTwoLines) {
    // Taller than the other tests so both lines fit; lsoTextOnButton writes the text on the button
    // itself.
    L->SetBounds(0, 0, 200, 80);
    L->SetLookupShowOptions({lsoShowText, lsoTextOnButton});
    // Rows with ink, from the top: two runs with a blank gap between them.
    auto runs = [&](const String& Text) {
        L->SetText(Text);
        TBitmap bmp;
        Paint(bmp);
        int count = 0;
        bool inRun = false;
        for (int y = 0; y < 80; ++y) {
            const bool ink = CountInk(bmp, Rect(0, y, 200, y + 1), clBlue) > 0;
            if (ink && !inRun) ++count;
            inRun = ink;
        }
        return count;
    };
    EXPECT_EQ(runs("Popescu"), 1);
    EXPECT_EQ(runs("Popescu\rBucuresti"), 2);
}

} // namespace
