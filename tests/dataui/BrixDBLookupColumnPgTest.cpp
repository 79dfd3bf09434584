// Lookup columns against the test server: a view whose lookup field is not its first field, texts read
// on a clone of the view or through the server's decoder (counted on the server), never moving the view,
// kept until the view is read again; choosing through the search form, and a grid freed while it is open.
#include "data/BrixDBCtrl32Global.h"
#include "data/BrixDBDataConnection.h"
#include "data/BrixDBDataView.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "dataui/BrixDBLookupCore.h"
#include "platform/db/HandlerChain.h"
#include "common/SearchTableData.h"
#include "SearchFormPgData.h"
#include "common/TestServer.h"

#include "BrixDBGridFixture.h"

#include <unistd.h>

namespace {

// A search form that runs the test's code when shown.
class TScriptedSearchForm : public TForm, public IBrixDBSearchForm {
public:
    explicit TScriptedSearchForm(TComponent* AOwner) : TForm(AOwner, 0) {}
    void SetView(TBrixDBDataViewProps* Link) override { View = Link; }
    // The search start character and hidden column are accepted and ignored; only the view, the
    // initial code and ShowForm matter to these tests.
    void SetSearchStart(Char) override {}
    void SetHiddenColl(int) override {}
    // The initial code is stored and read back so a test can see which key the search started on;
    // -1 means nothing was set.
    void SetSearchInitCode(std::int64_t Code) override { InitCode = Code; }
    std::int64_t SearchInitCode() const override { return InitCode; }
    TControl* SearchGrid() const override { return nullptr; }
    // The modal result is whatever the script returns, or mrCancel when no script is set, so an
    // unscripted lookup leaves the code as it was.
    int ShowForm(TControl*, int, int) override { return OnShow ? OnShow(this) : mrCancel; }
    TBrixDBDataViewProps* View = nullptr;
    std::int64_t InitCode = -1;
    std::function<int(TScriptedSearchForm*)> OnShow;
};

// Partners keyed by Id 1..N whose lookup code is Cod = 1000 + Id, in an owner schema of the test's own
// whose decode routines count what they are asked (then ask the project's).
class LookupColumnPg : public TBrixDBGridFixture {
protected:
    // The test's own connection. The schema setup, the updates made by tests and the asked-table
    // counters all run through it.
    TBrixSQLConnection FConn{nullptr};
    String Owner;
    // The application tag and the former search form factory are saved here by SetUp and put back
    // by TearDown.
    NativeInt FTag = 0;
    TBrixDBSearchFormFactory FFormerFactory;
    // The script for the next search form. Tests assign it after the grid exists; the factory's
    // forwarder reads it only when a form is shown.
    std::function<int(TScriptedSearchForm*)> OnShow;
    std::unique_ptr<TBrixDBDataViewInfo> Info;
    std::unique_ptr<TDataSet> View;
    std::unique_ptr<TBrixDBDataConnection> Connection;

    void SetUp() override {
        // This skips before the base SetUp runs, which is why TearDown returns early without a
        // server instead of tearing down a grid that was never built.
        BRX_SKIP_WITHOUT_TEST_SERVER();
        TBrixDBGridFixture::SetUp();
        OpenTestMainConnection(FConn);
        static int made = 0;
        // The process id plus a per-process counter keeps schema names apart across runs and
        // fixtures, e.g. "brxlk4711_1" then "brxlk4711_2".
        Owner = QStringLiteral("brxlk%1_%2").arg(getpid()).arg(++made);
        // A leftover schema of the same name is dropped first so that "create schema" cannot fail.
        FConn.ExecuteDirect("drop schema if exists " + Owner + " cascade");
        // Each %1 becomes the owner. The asked table gets one row per decoder call holding how
        // many codes it carried: the many-code function inserts the array's cardinality, the
        // one-code procedure inserts 1, and both then delegate to the brx routines.
        for (const char* sql :
             {"create schema %1",
              "create table %1.partener (id int primary key, cod int not null, den text, oras text)",
              "insert into %1.partener select g, 1000 + g, 'Partener ' || g, 'Oras ' || g "
              "from generate_series(1, 60) g",
              "create table %1.asked (codes int)",
              "create function %1.\"pkg_decode$dodecodemany\"(p_table text, p_keyfield text, p_display text, "
              "p_codes numeric[]) returns table (cod numeric, den text) language plpgsql as $$ begin "
              "insert into %1.asked values (cardinality(p_codes)); return query select * from "
              "brx.\"pkg_decode$dodecodemany\"(p_table, p_keyfield, p_display, p_codes); end $$",
              "create procedure %1.\"pkg_decode$dodecode\"(out p_text text, p_table text, p_keyfield text, "
              "p_display text, p_code numeric) language plpgsql as $$ begin insert into %1.asked values (1); "
              "call brx.\"pkg_decode$dodecode\"(p_text, p_table, p_keyfield, p_display, p_code); end $$"})
            FConn.ExecuteDirect(QString::fromLatin1(sql).arg(Owner));
        // The owner schema, in upper case, is set as the connection's admin. The Calls and
        // CodesAsked expectations depend on the decoder being reached through this schema's
        // counting routines.
        FConn.SetAdmin(Owner.toUpper());
        FTag = Application->Tag();
        Application->SetTag(BrixUnrestrictedModeTag);
        FFormerFactory = SearchFormFactory();
        SetSearchFormFactory([this](TBrixDBSearchFormKind, TComponent* AOwner) -> TForm* {
            auto* f = new TScriptedSearchForm(AOwner);
            // The form's script is a forwarder to the fixture's OnShow, read at show time, so a
            // test may set or replace OnShow at any point before choosing.
            f->OnShow = [this](TScriptedSearchForm* F) { return OnShow ? OnShow(F) : mrCancel; };
            return f;
        });
        Info = std::make_unique<TBrixDBDataViewInfo>(nullptr);
        Info->SetSQLConnection(&FConn);
        Info->ViewMode = vmQuery;
        Info->SQL()->SetText("select id, cod, den, oras from <owner>.partener order by id");
        // The decode table names the owner's partner table, so server-side decoding looks codes up
        // there.
        Info->InfoDecodeTable = Owner + ".partener";
        Info->EditMode = {eoAdd, eoView, eoEdit, eoDelete};
    }
    void TearDown() override {
        if (!HaveTestServer()) return;
        // The grid goes first. Then the connection goes before the view it is connected to, and
        // the view goes before the Info that created it.
        TBrixDBGridFixture::TearDown();
        Connection.reset();
        View.reset();
        Info.reset();
        // The factory and the tag are restored before the schema is dropped, so later fixtures see
        // the application as it was.
        SetSearchFormFactory(FFormerFactory);
        Application->SetTag(FTag);
        SetMainConnection(nullptr);
        FConn.ExecuteDirect("drop schema if exists " + Owner + " cascade");
    }

    // The view (opened unless the description keeps it closed) and the grid's "Code" column looking into it.
    void MakeLookup(const String& Separator = ";") {
        // Each call replaces the view. The old view is freed by the reset while the old connection
        // still holds it, so MakeLookup is called once per test.
        View.reset(Info->CustomCreateView(1));
        Connection = std::make_unique<TBrixDBDataConnection>(nullptr);
        Connection->ConnectView(View.get());
        TBrixDBColumn* c = Column(4);
        c->SetButtonStyle(TBrixDBColumnButtonStyle::cbsLookupOnly);
        c->SetLookupStyle(lcsView);
        // The lookup key is COD, not the view's first field ID; the tests rely on the two
        // differing, e.g. Id 3 has Cod 1003.
        c->SetLookupField("COD");
        c->SetLookupDisplay("DEN;ORAS");
        c->SetSeparator(Separator);
        c->SetLookupSource(Connection.get());
    }
    void SetCodes(const std::vector<int>& Codes) {
        for (std::size_t i = 0; i < Codes.size(); ++i) {
            Data->Append();
            // Ids start at the fixture's KeyBase, one per code; only the Code values matter to the
            // lookups.
            Data->FieldByName("Id")->SetAsString(String::number(KeyBase + std::int64_t(i)));
            Data->FieldByName("Code")->SetAsInteger(Codes[i]);
            Data->Post();
        }
        // The grid's data set ends on its first row, so painting and Text start from the top.
        Data->First();
    }
    String Text(int Row) {
        Data->First();
        // This moves the grid's data set, not the lookup view. The text comes from the grid's
        // column, so it goes through the column's lookup.
        Data->MoveBy(Row);
        return Grid->FieldDisplayText(Column(4), Data->FieldByName("Code"));
    }
    // Calls of the server's decoder, and the codes they carried.
    int Calls() { return ScalarOf(FConn, "select count(*) from " + Owner + ".asked").toInt(); }
    // coalesce gives 0 when the decoder was never called, instead of a null sum.
    int CodesAsked() { return ScalarOf(FConn, "select coalesce(sum(codes), 0) from " + Owner + ".asked").toInt(); }
    void PaintEveryPage() {
        Data->First();
        // Painting goes one visible page at a time. The 200-page cap ends the loop even if Eof
        // never becomes true, and the final Shot paints the last position reached.
        for (int page = 0; page < 200 && !Data->Eof(); ++page) {
            Shot();
            Data->MoveBy(Grid->VisibleRowCount());
        }
        Shot();
    }
};

TEST_F(LookupColumnPg, TheLookupFieldIsTheKeyAndPaintingNeverMovesTheView) {
    MakeLookup(" / ");
    SetCodes({1003, 1040, 3, 0});
    View->First();
    // The view is left on record 10 so that a lookup moving the view's cursor would change RecNo
    // or fire AfterScroll.
    View->MoveBy(9);
    const int recNo = View->RecNo();
    int scrolls = 0;
    THandlerHook scrolled = HookDataSetEvent(View.get(), &TDataSet::AfterScroll,
                                             [&](const TDataSetNotifyEvent&, TDataSet*) { ++scrolls; });
    Show();
    Shot();
    EXPECT_EQ(Text(0), "Partener 3 / Oras 3");
    EXPECT_EQ(Text(1), "Partener 40 / Oras 40");
    // Row 2 holds 3, which is the Id of the record with Cod 1003 but no partner's code, so the
    // missing-code text comes out.
    EXPECT_EQ(Text(2), "Cod inexistent: 3") << "3 is the Id of a partner, not its code";
    // The code 0 gets "?" rather than the missing-code text.
    EXPECT_EQ(Text(3), "?");
    EXPECT_EQ(View->RecNo(), recNo);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(Calls(), 0) << "the open view answered, on a clone";
    // All four codes are resolved in a single read of the open view's clone.
    EXPECT_EQ(Column(4)->LookupResolver()->Reads(), 1);
}

TEST_F(LookupColumnPg, ServerDecodingAsksEachCodeOnceForAThousandRows) {
    Info->DecodeFromServerObj = true;
    MakeLookup();
    std::vector<int> codes;
    for (int i = 0; i < 1000; ++i)
        codes.push_back(1001 + i % 10);
    SetCodes(codes);
    Show();
    PaintEveryPage();
    EXPECT_EQ(CodesAsked(), 10) << "ten distinct codes, each asked once";
    // Only the first screen made a server call. Since all ten codes were already answered in it,
    // later pages found every code kept and asked nothing.
    EXPECT_EQ(Calls(), 1) << "one statement for the first screen's codes";
    EXPECT_EQ(Text(999), "Partener 10;Oras 10");
    PaintEveryPage();
    EXPECT_EQ(Calls(), 1) << "a repaint asks nothing";
}

TEST_F(LookupColumnPg, AClosedViewTakesItsTextsFromTheServerInOneStatementPerScreen) {
    Info->GetViewClosed = true;
    MakeLookup();
    ASSERT_FALSE(View->Active());
    std::vector<int> codes;
    for (int i = 0; i < 40; ++i)
        codes.push_back(1001 + i);
    codes.push_back(5000);
    SetCodes(codes);
    // The height is enough for all 41 rows (codes 1001..1040 plus 5000) to be visible at once, so
    // one statement covers the whole grid.
    Grid->SetHeight(1400);
    Show();
    Shot();
    EXPECT_EQ(Calls(), 1);
    ASSERT_EQ(Grid->VisibleRowCount(), 41);
    EXPECT_EQ(CodesAsked(), 41) << "every code on the screen in that one statement";
    EXPECT_EQ(Text(0), "Partener 1;Oras 1");
    EXPECT_EQ(Text(39), "Partener 40;Oras 40");
    EXPECT_EQ(Text(40), "Cod inexistent: 5000");
    Shot();
    // Reading the missing row again must not ask the server, since the missing answer is kept like
    // the found ones.
    Text(40);
    EXPECT_EQ(Calls(), 1) << "found and missing codes are kept";
    // What the server says changes only what is asked after the code was forgotten.
    FConn.ExecuteDirect("update " + Owner + ".partener set den = 'Nou' where cod = 1001");
    // The server's text changed, but the kept answer for 1001 is still shown until Forget drops
    // it; after that a second call fetches "Nou".
    EXPECT_EQ(Text(0), "Partener 1;Oras 1");
    Column(4)->LookupResolver()->Forget(1001);
    EXPECT_EQ(Text(0), "Nou;Oras 1");
    EXPECT_EQ(Calls(), 2);
}

TEST_F(LookupColumnPg, AMissingCodeIsAskedAgainOnlyAfterTheViewIsReadAgain) {
    MakeLookup();
    SetCodes({1002, 1999});
    Show();
    EXPECT_EQ(Text(1), "Cod inexistent: 1999");
    const int reads = Column(4)->LookupResolver()->Reads();
    Shot();
    Shot();
    EXPECT_EQ(Text(1), "Cod inexistent: 1999");
    // Two repaints and a second Text read the view no more times, because the missing answer is
    // kept.
    EXPECT_EQ(Column(4)->LookupResolver()->Reads(), reads);
    FConn.ExecuteDirect("insert into " + Owner + ".partener values (999, 1999, 'Tarziu', 'Iasi')");
    // Refreshing the view re-reads it, which is what lets 1999, now inserted, be found.
    static_cast<TClientDataSet*>(View.get())->Refresh();
    EXPECT_EQ(Text(1), "Tarziu;Iasi");
}

TEST_F(LookupColumnPg, ChoosingStoresTheChosenRecordsLookupCodeAndGivesTheViewBack) {
    MakeLookup();
    SetCodes({1005});
    Show();
    TBrixDBDataViewProps* props = GetDataViewProps(View.get());
    bool viewsOwnRan = false;
    // The view's own AfterChoose. The test checks below that the column neither ran it on a plain
    // choice nor left it replaced.
    props->AfterChoose = [&](TObject*) { viewsOwnRan = true; };
    std::int64_t initCode = -1;
    OnShow = [&](TScriptedSearchForm* F) {
        initCode = F->InitCode;
        EXPECT_EQ(View->FieldByName("COD")->AsInteger(), Data->FieldByName("Code")->AsInteger())
            << "the view stands on the current code";
        // The script moves the view to Id 17, whose code is 1017; on mrOk the column stores the
        // COD of the record the view stands on.
        BrixLocateLookupKey(View.get(), "ID", 17);
        return int(mrOk);
    };
    Data->First();
    // The edit button of the lookup column's editor (the whole cell is the button).
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgEditing});
    Grid->SetSelectedIndex(4);
    Grid->SetEditorMode(true);
    auto* editor = dynamic_cast<TInplaceEditList*>(Grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    editor->OnEditButtonClick(editor);
    // Code 1005 is the record with Id 5, so the search starts on 5, the view's key, not on the
    // lookup code.
    EXPECT_EQ(initCode, 5) << "the search starts on the view's own key of that record";
    EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), 1017) << "the chosen record's code, not its Id";
    EXPECT_EQ(Text(0), "Partener 17;Oras 17");
    // The view's edit operations are as the description set them once the form has gone.
    EXPECT_EQ(props->EditMode(), TBrixDBEditMode({eoAdd, eoView, eoEdit, eoDelete}));
    EXPECT_FALSE(viewsOwnRan) << "the view's handler was never replaced";
    ASSERT_TRUE(static_cast<bool>(props->AfterChoose));
    // The same record chosen again: the value stays, the record is still written.
    ASSERT_EQ(Data->State(), dsBrowse);
    // The row is still on 1017. Choosing again is scripted to return mrOk on Id 17 once more, and
    // the row is put into dsEdit even though the value is unchanged.
    Column(4)->Edit();
    EXPECT_EQ(Data->State(), dsEdit);
    EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), 1017);
    Data->Post();

    // A multi-select view: the column's handler goes before the view's while the form is shown, then goes.
    props->MultiSelect = true;
    std::vector<String> order;
    props->AfterChoose = [&](TObject*) { order.push_back("view"); };
    OnShow = [&](TScriptedSearchForm*) {
        BrixLocateLookupKey(View.get(), "ID", 21);
        // The scripted form fires the view's AfterChoose itself, the way a multi-select form
        // would. The column's handler, installed in front, runs the view's first ("view") and then
        // stores the code, which is read as 1021.
        props->AfterChoose(View.get());
        order.push_back(String::number(Data->FieldByName("Code")->AsInteger()));
        return int(mrOk);
    };
    Column(4)->Edit();
    EXPECT_EQ(order, (std::vector<String>{"view", "1021"}));
    // After the form is gone, firing AfterChoose again adds only "view", so the column's handler
    // was removed.
    props->AfterChoose(View.get());
    EXPECT_EQ(order.size(), 3u) << "the view's own handler is back alone";
}

// A view filtered on the server that does not hold the current code is filtered on it (by the lookup
// field) before its search form opens.
TEST_F(LookupColumnPg, AFilteredViewIsFilteredOnTheCurrentCodesLookupField) {
    Info->SQLFiltered = true;
    Info->SQL()->SetText("select id, cod, den, oras from <owner>.partener <where_filter> order by id");
    MakeLookup();
    SetCodes({1033});
    Show();
    // With a server filter and nothing filtered yet, the view holds no rows.
    ASSERT_EQ(View->RecordCount(), 0) << "nothing until filtered";
    int rows = -1;
    std::int64_t cod = 0;
    OnShow = [&](TScriptedSearchForm*) {
        rows = View->RecordCount();
        cod = View->FieldByName("COD")->AsInteger();
        return int(mrCancel);
    };
    Data->First();
    Column(4)->Edit();
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(cod, 1033);
    // The filter text is built from the lookup field and the current code, as BrixLookupKeyFilter
    // does in the other test file.
    EXPECT_EQ(GetDataViewProps(View.get())->SQLFilterText(), "COD=1033");
    EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), 1033) << "cancelled: the code stays";
}

// A paged view holds one page in memory: codes on it are read there, the others asked of the server on the
// table the view reads; the view does not move.
TEST_F(LookupColumnPg, APagedViewAnswersFromItsPageAndTheServerForTheRest) {
    TScratchArticles articles(FConn, 500);
    FConn.ExecuteDirect(
        "create function " + articles.Owner +
        ".\"pkg_decode$dodecodemany\"(p_table text, p_keyfield text, p_display text, p_codes numeric[]) "
        "returns table (cod numeric, den text) language sql as $$ select * from "
        "brx.\"pkg_decode$dodecodemany\"(p_table, p_keyfield, p_display, p_codes) $$");
    TBrixDBMasterTable master(nullptr);
    TBrixDBDataViewInfo info(nullptr);
    articles.Describe(info, master);
    View = articles.MakeView(info);
    Connection = std::make_unique<TBrixDBDataConnection>(nullptr);
    Connection->ConnectView(View.get());
    TBrixDBColumn* c = Column(4);
    c->SetButtonStyle(TBrixDBColumnButtonStyle::cbsLookupOnly);
    // The lookup here is by PRET, showing DENUMIRE; codes 3 and 400 are found, 9999 is not.
    c->SetLookupField("PRET");
    c->SetLookupDisplay("DENUMIRE");
    c->SetLookupSource(Connection.get());
    SetCodes({3, 400, 9999});
    // The view is moved off its first record, and the test checks below that decoding left it
    // there.
    View->MoveBy(2);
    const int recNo = View->RecNo();
    Show();
    Shot();
    EXPECT_EQ(Text(0), "ART 0000003");
    EXPECT_EQ(Text(1), "ART 0000400") << "past the loaded page: from the server";
    EXPECT_EQ(Text(2), "Cod inexistent: 9999");
    EXPECT_EQ(View->RecNo(), recNo);
    const int reads = c->LookupResolver()->Reads();
    Shot();
    EXPECT_EQ(c->LookupResolver()->Reads(), reads) << "kept";
    // The column lets go of the source before the connection and view are freed, because the view
    // belongs to the articles' scratch table, which is destroyed when the test ends.
    c->SetLookupSource(nullptr);
    Connection.reset();
    View.reset();
}

TEST_F(LookupColumnPg, AGridFreedWhileItsSearchFormIsOpenLeavesTheViewWhole) {
    MakeLookup();
    SetCodes({1005});
    Show();
    TBrixDBDataViewProps* props = GetDataViewProps(View.get());
    props->MultiSelect = true;
    bool viewsOwnRan = false;
    props->AfterChoose = [&](TObject*) { viewsOwnRan = true; };
    OnShow = [&](TScriptedSearchForm*) {
        // Inside the form's script the whole form, and with it the grid and the column, is freed
        // before the choice is passed on. The fixture's Grid and Data were cleared first so that
        // teardown does not touch them.
        Form.reset();
        props->AfterChoose(View.get());
        return int(mrOk);
    };
    TBrixDBColumn* column = Column(4);
    Grid = nullptr;
    Data = nullptr;
    column->Edit();
    // With the column gone, its installed handler still forwards to the view's own handler, and on
    // exit the view's edit operations and handler are restored.
    EXPECT_TRUE(viewsOwnRan) << "the column had gone: its handler passed the choice on";
    EXPECT_EQ(props->EditMode(), TBrixDBEditMode({eoAdd, eoView, eoEdit, eoDelete}));
    viewsOwnRan = false;
    props->AfterChoose(View.get());
    EXPECT_TRUE(viewsOwnRan);
}

TEST_F(LookupColumnPg, TheBatchDecoderAnswersFoundCodesOnlyAndRefusesExpressions) {
    std::unordered_map<std::int64_t, String> texts;
    // The duplicate 1002 is asked only once, so three codes go to the server. 7 is not a code, so
    // two texts come back. The "#" separator joins with "\r".
    GetTextsFromServer(Owner + ".partener", "COD", "DEN;ORAS", "#", {1001, 1002, 7, 1002}, texts);
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1001], "Partener 1\rOras 1");
    EXPECT_EQ(Calls(), 1);
    EXPECT_EQ(CodesAsked(), 3);
    texts.clear();
    GetTextsFromServer(Owner + ".partener", "COD", "DEN;ORAS", "#", {1001, 1002}, texts);
    EXPECT_EQ(texts.size(), 2u);
    // Both codes were already answered by the first call, so no second call is made.
    EXPECT_EQ(Calls(), 1) << "kept from the first call";
    // Display lists holding an expression, an unknown field or a literal are refused with
    // ESQLError, as is a key field that is an expression.
    for (const char* display : {"DEN || (select 1)", "no_such_field", "den;1"}) {
        texts.clear();
        EXPECT_THROW(GetTextsFromServer(Owner + ".partener", "COD", display, ";", {1003}, texts), ESQLError)
            << display;
    }
    EXPECT_THROW(GetTextsFromServer(Owner + ".partener", "cod = 1 or true", "DEN", ";", {1003}, texts), ESQLError);
}

// Codes are compared as the key column's own type: a text key decodes too, one code or many.
TEST_F(LookupColumnPg, TheDecodersCompareCodesAsTheKeysOwnType) {
    // The key is varchar, so integer codes must be compared as text: 40 and 373 are found, 1 is
    // not.
    FConn.ExecuteDirect("create table " + Owner + ".tara (cod varchar(5) primary key, den text)");
    FConn.ExecuteDirect("insert into " + Owner + ".tara values ('40', 'Romania'), ('373', 'Moldova')");
    std::unordered_map<std::int64_t, String> texts;
    GetTextsFromServer(Owner + ".tara", "COD", "DEN", ";", {40, 373, 1}, texts);
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[373], "Moldova");
    String text;
    int tableNo = -1;
    // The one-code decoder is given the table name in another case and still finds '40'.
    GetTextFromServer(Owner + ".TARA", "COD", "DEN", text, tableNo, ";", 40);
    EXPECT_EQ(text, "Romania");
}

} // namespace
