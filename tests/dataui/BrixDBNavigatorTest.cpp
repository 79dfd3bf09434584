// The navigator toolbar and the data button. The toolbar drives a master table over a package of the
// test's own on the real server (objects with "Blocat" and "Anulat" flags, 64-bit keys), through a data
// view; questions are answered from inside their dialogs and the server is asked what was written.
#include "common/ErrorDialogs.h"
#include "common/EventLoop.h"
#include "common/TestServer.h"
#include "data/BrixDBCtrl32Global.h"
#include "data/BrixDBDataView.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "dataui/BrixDBNavigator.h"
#include "framework/BrixCustomizers.h"
#include "framework/BrixErrorHandler.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixMsgDlg.h"
#include "platform/db/DBClient.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/os/ScopeGuard.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

// Answers every message dialog with the next of the given results (No once they run out), noting its text
// and the result of its default button.
class TAnswers {
public:
    // A 10 ms timer polls the screen's forms; a timer tick can only run inside an event loop, such
    // as a dialog's own modal loop, so questions are answered while their dialogs wait for input.
    explicit TAnswers(std::vector<TModalResult> Results) : FResults(std::move(Results)) {
        FTimer.SetInterval(10);
        FTimer.OnTimer = [this](TObject*) {
            for (int i = 0; i < Screen->FormCount(); ++i) {
                auto* f = dynamic_cast<TBrixMsgDlgForm*>(Screen->Forms(i));
                // Hidden forms, non-modal forms and forms that are not message dialogs are
                // skipped. So is a dialog whose ModalResult is already set, which keeps one dialog
                // from being noted and answered twice on two ticks before it has closed.
                if (!f || !f->Visible() || !f->FormState().Contains(fsModal) || f->ModalResult() != mrNone)
                    continue;
                // The message is noted without its label markup and trimmed, so tests compare only
                // its start with startsWith.
                Texts.push_back(ClearBxLabel(f->CurrentMess).trimmed());
                TModalResult def = mrNone;
                // If several buttons are marked Default, the last one wins; with none the noted
                // default stays mrNone.
                for (TBrixNiceButton* b : f->Buttons)
                    if (b->Default()) def = b->ModalResult();
                Defaults.push_back(def);
                // Results are used in order and then fall back to mrNo. For example,
                // TAnswers({mrYes}) answers the first question Yes and any second question No.
                f->SetModalResult(FNext < FResults.size() ? FResults[FNext++] : mrNo);
                // At most one dialog is answered per tick, so a follow-up question is handled on a
                // later tick.
                return;
            }
        };
    }
    std::vector<String> Texts;
    std::vector<TModalResult> Defaults;

private:
    // FNext indexes the next unused entry of FResults.
    std::vector<TModalResult> FResults;
    std::size_t FNext = 0;
    // FTimer is declared last, so it is destroyed first and stops polling before the vectors it
    // touches go away. Tests scope a TAnswers to a block so that only the clicks inside that block
    // are answered.
    TTimer FTimer{nullptr};
};

// Only prefixes of the question texts; the dialogs are matched with startsWith.
const String kDeleteQuestion = "Stergi inregistrarea curenta.";
const String kCancelQuestion = "Obiectul a fost modificat !";

// This is bounds-checked: it gives false, instead of reading past the end, when fewer dialogs
// appeared than expected.
bool StartsWith(const std::vector<String>& Texts, std::size_t I, const String& Head) {
    return I < Texts.size() && Texts[I].startsWith(Head);
}

// The objects: id, name, blocked, cancelled. Keys past 2^32.
constexpr std::int64_t kBase = std::int64_t(5) << 32;
// One seeded object. In the tests below, any nonzero Blocat or Anulat makes the row read-only.
struct TRow {
    std::int64_t Id;
    const char* Name;
    int Blocat;
    int Anulat;
};
// kBase is 5 << 32 = 21474836480, so the first key is 21474836481, beyond 32 bits. The client
// orders by id, which makes these rows the navigation order: free, blocked, cancelled, free.
const TRow kRows[] = {{kBase + 1, "Unu", 0, 0},
                      {kBase + 2, "Doi blocat", 1, 0},
                      {kBase + 3, "Trei anulat", 0, 2},
                      {kBase + 4, "Patru", 0, 0}};

// A package of the test's own: the object table, its work table and the package procedures.
void MakePackage(TSQLConnection& C, const String& S) {
    // Each "S." becomes the schema name plus a dot. tmp_obiect shows only the rows whose sid is
    // the caller's brx.session_id(), and the check option holds inserts through the view to that
    // session. The lock and delete procedures take the row with nowait and raise 'Record Locked',
    // the text the lock test looks for. sp_postrecords inserts when p_new is 1, using the work
    // row's id or max(id)+1. Otherwise it updates only denumire, and it returns the key in p_key.
    const String sql = QStringLiteral(R"(
create table S.obiect (id bigint primary key, denumire varchar(100) not null, blocat integer default 0,
  anulat smallint default 0);
--
create unlogged table S.tmp_obiect_rows (sid bigint not null default brx.session_id(), id bigint,
  denumire varchar(100), blocat integer, anulat smallint);
--
create view S.tmp_obiect as select id, denumire, blocat, anulat from S.tmp_obiect_rows
  where sid = brx.session_id() with cascaded check option;
--
create procedure S.sp_cleartable(p_table text) language plpgsql as $$
begin call brx.sp_cleartable(p_table); end $$;
--
create procedure S."pkg_nav$sp_gotorecord"(p_id numeric) language plpgsql as $$
begin
  delete from S.tmp_obiect;
  insert into S.tmp_obiect select id, denumire, blocat, anulat from S.obiect where id = p_id;
end $$;
--
create procedure S."pkg_nav$sp_lockrecord"(p_id numeric) language plpgsql as $$
begin
  perform 1 from S.obiect where id = p_id for update nowait;
exception when lock_not_available then
  raise exception 'Record Locked' using errcode = 'lock_not_available';
end $$;
--
create procedure S."pkg_nav$sp_deleterecord"(p_id numeric) language plpgsql as $$
begin
  begin
    perform 1 from S.obiect where id = p_id for update nowait;
  exception when lock_not_available then
    raise exception 'Record Locked' using errcode = 'lock_not_available';
  end;
  delete from S.obiect where id = p_id;
end $$;
--
create procedure S."pkg_nav$sp_insertrecord"() language plpgsql as $$
begin delete from S.tmp_obiect; end $$;
--
create procedure S."pkg_nav$sp_postrecords"(p_new numeric, inout p_key numeric) language plpgsql as $$
declare r S.tmp_obiect%rowtype;
begin
  select * into r from S.tmp_obiect limit 1;
  if p_new = 1 then
    p_key := coalesce(r.id, (select coalesce(max(id), 0) + 1 from S.obiect));
    insert into S.obiect values (p_key, r.denumire, coalesce(r.blocat, 0), coalesce(r.anulat, 0));
  else
    update S.obiect set denumire = r.denumire where id = r.id;
    p_key := r.id;
  end if;
  update S.tmp_obiect set id = p_key;
end $$;
)")
                           .replace(QStringLiteral("S."), S + '.');
    // One statement at a time: the driver prepares what it runs.
    for (const String& statement : sql.split(QStringLiteral("\n--\n")))
        C.ExecuteDirect(statement);
    // The seed rows go in once the tables exist. The names are Latin-1 and contain no quote, so
    // they are spliced into the SQL as they stand.
    for (const TRow& r : kRows)
        C.ExecuteDirect(QStringLiteral("insert into %1.obiect values (%2, '%3', %4, %5)")
                            .arg(S)
                            .arg(r.Id)
                            .arg(QString::fromLatin1(r.Name))
                            .arg(r.Blocat)
                            .arg(r.Anulat));
}

// One editing client: the view over the objects, its master table and a form with the default toolbar.
struct TClient {
    // The client takes ownership of AForm or makes its own form. Info describes a query view over
    // the objects in package PKG_NAV. CustomCreateView builds the view dataset. Master is the
    // TMP_OBIECT work table tied to that view, and Source links Master to the toolbar.
    TClient(TBrixSQLConnection* Conn, const String& Schema, TForm* AForm = nullptr)
        : Form(AForm ? AForm : new TForm(nullptr, 0)) {
        Info.SetSQLConnection(Conn);
        Info.ViewMode = vmQuery;
        Info.Package = "PKG_NAV";
        Info.SQL()->SetText("select id, denumire, blocat, anulat from " + Schema + ".obiect order by id");
        // These are the operations the view allows.
        Info.EditMode = {eoAdd, eoAddChild, eoView, eoEdit, eoDelete};
        View.reset(Info.CustomCreateView(1));
        Master.SetSQLConnection(Conn);
        Master.SetTableName("TMP_OBIECT");
        Master.SetCurrentView(GetDataViewProps(View.get()));
        Source.SetDataSet(&Master);
        Form->SetBounds(50, 50, 400, 200);
        // The form owns the toolbar, so it is freed with the form and never deleted here.
        Toolbar = new TBrixDBDefNavigatorToolbar(Form.get());
        Toolbar->SetParent(Form.get());
        Toolbar->SetDataSource(&Source);
        // Each finished operation is recorded in order, and the tests compare the whole sequence.
        Toolbar->AfterOperation = [this](TObject*, TBrixDBNavigatorOperation Op) { After.push_back(Op); };
    }
    // The toolbar is detached before Master closes so that it does not react to the close. Members
    // are destroyed in reverse order, so the form (and its toolbar) goes before Source and Master.
    ~TClient() {
        Toolbar->SetDataSource(nullptr);
        Master.Close();
    }
    // The view is positioned on Key before Master opens. The ASSERT inside this void helper ends
    // only Open, not the calling test.
    void Open(std::int64_t Key) {
        ASSERT_TRUE(dynamic_cast<IBrixDBDataView*>(View.get())->MoveToPK(Key));
        Master.Open();
        Form->Show();
    }
    // FieldKey reads ID into 64 bits, keeping keys past 2^32 whole.
    std::int64_t Key() const { return TBrixDBTable::FieldKey(Master.FieldByName("ID")); }
    // Both flags are needed: the toolbar hides Edit while editing and disables it on read-only
    // rows.
    bool EditOffered() const { return Toolbar->BtnEdit()->Enabled() && Toolbar->BtnEdit()->Visible(); }

    TBrixDBDataViewInfo Info{nullptr};
    std::unique_ptr<TDataSet> View;
    TBrixDBMasterTable Master{nullptr};
    TDataSource Source{nullptr};
    std::unique_ptr<TForm> Form;
    TBrixDBDefNavigatorToolbar* Toolbar = nullptr;
    std::vector<TBrixDBNavigatorOperation> After;
};

class Navigator : public ::testing::Test {
protected:
    // Two connections are opened so one client can hold a row lock against the other. The schema
    // name carries the process id, so parallel runs do not collide. The application tag is saved
    // here and restored in TearDown.
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        InitImageSource();
        ConnectToTestServer(FConn);
        ConnectToTestServer(FOther);
        FSchema = QStringLiteral("nav_%1").arg(getpid());
        FScratch = std::make_unique<TScratchSchema>(FConn, FSchema);
        MakePackage(FConn, FSchema);
        FConn.SetAdmin(FSchema.toUpper());
        FOther.SetAdmin(FSchema.toUpper());
        SetMainConnection(&FConn);
        FTag = Application->Tag();
        Application->SetTag(BrixUnrestrictedModeTag);
    }
    // The early return matches the skip in SetUp, which left nothing to undo. Teardown runs in the
    // reverse order of SetUp.
    void TearDown() override {
        if (!HaveTestServer()) return;
        Application->SetTag(FTag);
        SetMainConnection(nullptr);
        FScratch.reset();
        DoneImageSource();
    }
    String Name(std::int64_t Id) {
        return ScalarOf(FConn, QStringLiteral("select coalesce(max(denumire), '<none>') from %1.obiect where "
                                              "id = %2")
                                   .arg(FSchema)
                                   .arg(Id));
    }

    TBrixSQLConnection FConn{nullptr};
    TBrixSQLConnection FOther{nullptr};
    String FSchema;
    std::unique_ptr<TScratchSchema> FScratch;
    NativeInt FTag = 0;
};

TEST_F(Navigator, EditPostCancelAppendAndRefreshReachTheServer) {
    TClient c(&FConn, FSchema);
    c.Open(kRows[0].Id);
    ASSERT_TRUE(c.Toolbar->Enabled());
    EXPECT_TRUE(c.EditOffered());
    EXPECT_FALSE(c.Toolbar->BtnSave()->Visible());

    // Another client's post is what an edit starts from.
    FConn.ExecuteDirect(QStringLiteral("update %1.obiect set denumire = 'Altul' where id = %2")
                            .arg(FSchema)
                            .arg(kRows[0].Id));
    // The update above ran after the client had read the row; Edit reads it again, so the edit
    // starts from 'Altul' rather than 'Unu'.
    c.Toolbar->BtnEdit()->Click();
    EXPECT_EQ(c.Master.NetState(), dsNetEdit);
    EXPECT_EQ(c.Master.FieldByName("DENUMIRE")->AsString(), "Altul");
    // Save and Cancel take the places of Close and Edit; their rectangles are shared, as the
    // layout test shows.
    EXPECT_TRUE(c.Toolbar->BtnSave()->Visible() && c.Toolbar->BtnSave()->Enabled());
    EXPECT_TRUE(c.Toolbar->BtnRenunt()->Visible());
    EXPECT_FALSE(c.Toolbar->BtnEdit()->Visible());
    c.Master.FieldByName("DENUMIRE")->SetAsString("Scris");
    c.Toolbar->BtnSave()->Click();
    EXPECT_EQ(c.Master.NetState(), dsNetBrowse);
    // Reading through the fixture's connection confirms that the post reached the server.
    EXPECT_EQ(Name(kRows[0].Id), "Scris");
    EXPECT_TRUE(c.EditOffered());

    // Cancel of an edit: nothing written, the form stays.
    c.Toolbar->BtnEdit()->Click();
    c.Master.FieldByName("DENUMIRE")->SetAsString("Renuntat");
    {
        // Only this click is answered; the cancel question gets Yes.
        TAnswers yes({mrYes});
        c.Toolbar->BtnRenunt()->Click();
        ASSERT_EQ(yes.Texts.size(), 1u);
        EXPECT_TRUE(yes.Texts[0].startsWith(kCancelQuestion));
    }
    EXPECT_EQ(c.Master.NetState(), dsNetBrowse);
    // The cancelled text never reached the server.
    EXPECT_EQ(Name(kRows[0].Id), "Scris");
    EXPECT_TRUE(c.Form->Visible());
    EXPECT_EQ(c.After.back(), nopCancel);

    // Append, then post: a new object.
    c.Toolbar->BtnAdd()->Click();
    EXPECT_EQ(c.Master.NetState(), dsNetInsert);
    c.Master.FieldByName("DENUMIRE")->SetAsString("Nou");
    c.Toolbar->BtnSave()->Click();
    // Exactly one row with the new name confirms a single insert.
    EXPECT_EQ(ScalarOf(FConn, "select count(*) from " + FSchema + ".obiect where denumire = 'Nou'"), "1");
}

// Each case starts a fresh client on the first object, runs Arrange, clicks one button with the
// given answers, and checks the form, the reported operations, the state and the key.
TEST_F(Navigator, TheEdgeCasesOfTheToolbar) {
    struct Case {
        const char* Name;
        // What happens before the click; the client is open on the first object.
        std::function<void(TClient&)> Arrange;
        // A pointer to the toolbar accessor picks the button to click.
        TBrixButton* (TBrixDBDefNavigatorToolbar::*Button)() const;
        std::vector<TModalResult> Answers;
        bool FormStays;
        std::vector<TBrixDBNavigatorOperation> After;
        TBrixDBNetState State;
        // Zero or -1 means the key is not checked.
        std::int64_t Key;
    };
    const std::int64_t first = kRows[0].Id;
    const Case cases[] = {
        {"close with an inactive link closes the form",
         [](TClient& c) { c.Master.Close(); },
         &TBrixDBDefNavigatorToolbar::BtnIesire,
         {},
         false,
         {},
         dsNetInactive,
         0},
        {"any other button with an inactive link does nothing",
         [](TClient& c) { c.Master.Close(); },
         &TBrixDBDefNavigatorToolbar::BtnNext,
         {},
         true,
         {},
         dsNetInactive,
         0},
        {"cancel of a new record closes the form and reports the cancelled append",
         [](TClient& c) { c.Toolbar->BtnAdd()->Click(); },
         &TBrixDBDefNavigatorToolbar::BtnRenunt,
         {mrYes},
         false,
         {nopAppend, nopCancelAppend},
         dsNetBrowse,
         -1},
        {"cancel of an edited record keeps the form",
         [](TClient& c) {
             c.Toolbar->BtnEdit()->Click();
             c.Master.FieldByName("DENUMIRE")->SetAsString("x");
         },
         &TBrixDBDefNavigatorToolbar::BtnRenunt,
         {mrYes},
         true,
         {nopEdit, nopCancel},
         dsNetBrowse,
         first},
        {"delete of a record being inserted is a cancel",
         [](TClient& c) {
             c.Toolbar->BtnAdd()->Click();
             // Set to mkDelete, the close button deletes; on a record being inserted it cancels
             // the append instead, and the form closes.
             c.Toolbar->BtnIesire()->SetKind(mkDelete);
         },
         &TBrixDBDefNavigatorToolbar::BtnIesire,
         {mrYes},
         false,
         {nopAppend, nopCancelAppend},
         dsNetBrowse,
         -1},
        {"cancel of an edited record refused in the question keeps the form and the edit",
         [](TClient& c) {
             // Refusing the question keeps the edit, yet nopCancel is still reported in After.
             c.Toolbar->BtnEdit()->Click();
             c.Master.FieldByName("DENUMIRE")->SetAsString("x");
         },
         &TBrixDBDefNavigatorToolbar::BtnRenunt,
         {mrNo},
         true,
         {nopEdit, nopCancel},
         dsNetEdit,
         first},
        {"next with changes refused in the question stays on the record",
         [](TClient& c) {
             // Answering Cancel to the question about unsaved changes keeps both the edit and the
             // current row.
             c.Toolbar->BtnEdit()->Click();
             c.Master.FieldByName("DENUMIRE")->SetAsString("y");
         },
         &TBrixDBDefNavigatorToolbar::BtnNext,
         {mrCancel},
         true,
         {nopEdit, nopNext},
         dsNetEdit,
         first},
        {"next moves on",
         nullptr,
         &TBrixDBDefNavigatorToolbar::BtnNext,
         {},
         true,
         {nopNext},
         dsNetBrowse,
         kRows[1].Id},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TClient c(&FConn, FSchema);
        c.Open(first);
        if (k.Arrange) k.Arrange(c);
        // The answers are created after Arrange, so they cover only the click below.
        TAnswers answers(k.Answers);
        (c.Toolbar->*k.Button)()->Click();
        EXPECT_EQ(c.Form->Visible(), k.FormStays);
        // A modal form would end its loop on any result the click left.
        if (k.FormStays) {
            EXPECT_EQ(c.Form->ModalResult(), mrNone);
        }
        EXPECT_EQ(c.After, k.After);
        EXPECT_EQ(c.Master.NetState(), k.State);
        if (k.Key > 0) {
            EXPECT_EQ(c.Key(), k.Key);
        }
        // A leftover edit is cancelled before the client is destroyed.
        if (c.Master.NetEditing()) c.Master.NetCancel();
    }
}

TEST_F(Navigator, BlockedAndCancelledRecordsStayReadOnlyAfterEveryScrollAndRefresh) {
    TClient c(&FConn, FSchema);
    c.Open(kRows[0].Id);
    // Each step is an action with the key it should land on and whether editing should be offered
    // there.
    const struct {
        const char* Step;
        std::function<void()> Do;
        std::int64_t Key;
        bool EditOffered;
    } steps[] = {
        {"first", [] {}, kRows[0].Id, true},
        {"next onto the blocked one", [&] { c.Toolbar->BtnNext()->Click(); }, kRows[1].Id, false},
        {"options changed there",
         [&] {
             // Changing the options makes the toolbar set its buttons again; Edit must stay
             // refused on the blocked row.
             c.Toolbar->SetNavigateOptions({noEdit, noNavigate});
         },
         kRows[1].Id, false},
        {"options back",
         [&] {
             c.Toolbar->SetNavigateOptions({noEdit, noNavigate, noInsert});
         },
         kRows[1].Id, false},
        {"refreshed", [&] { c.Master.NetRefresh(); }, kRows[1].Id, false},
        {"next onto the cancelled one", [&] { c.Toolbar->BtnNext()->Click(); }, kRows[2].Id, false},
        {"refreshed", [&] { c.Master.NetRefresh(); }, kRows[2].Id, false},
        {"next onto a free one", [&] { c.Toolbar->BtnNext()->Click(); }, kRows[3].Id, true},
        {"back onto the cancelled one", [&] { c.Toolbar->BtnPrev()->Click(); }, kRows[2].Id, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Step);
        s.Do();
        EXPECT_EQ(c.Key(), s.Key);
        EXPECT_EQ(c.EditOffered(), s.EditOffered);
        // The operation itself refuses too.
        c.Toolbar->DoOperation(nopEdit);
        EXPECT_EQ(c.Master.NetState(), s.EditOffered ? dsNetEdit : dsNetBrowse);
        EXPECT_EQ(c.Master.IsLocked(), s.EditOffered);
        // Cancelling ends the edit before the next step.
        if (c.Master.NetEditing()) c.Master.NetCancel();
    }

    // Blocked on the server after it was read: the edit reads it again and refuses.
    c.Toolbar->BtnNext()->Click();
    // The steps ended on kRows[2], so one Next reaches the last, free object.
    ASSERT_EQ(c.Key(), kRows[3].Id);
    FConn.ExecuteDirect(
        QStringLiteral("update %1.obiect set blocat = 1 where id = %2").arg(FSchema).arg(kRows[3].Id));
    // The toolbar still goes by the value read before the server change.
    EXPECT_TRUE(c.EditOffered()) << "as read before";
    c.Toolbar->BtnEdit()->Click();
    EXPECT_EQ(c.Master.NetState(), dsNetBrowse);
    EXPECT_FALSE(c.Master.IsLocked());
    EXPECT_FALSE(c.EditOffered());
}

// The close button is turned into delete; a No answer must keep the object and the form, and a Yes
// must remove both.
TEST_F(Navigator, DeleteAsksWithNoAsTheDefault) {
    TClient c(&FConn, FSchema);
    c.Open(kRows[3].Id);
    c.Toolbar->BtnIesire()->SetKind(mkDelete);
    {
        TAnswers no({mrNo});
        c.Toolbar->BtnIesire()->Click();
        ASSERT_EQ(no.Texts.size(), 1u);
        EXPECT_TRUE(no.Texts[0].startsWith(kDeleteQuestion)) << no.Texts[0].toStdString();
        // This is the result of the dialog's default button, which is No.
        EXPECT_EQ(no.Defaults[0], mrNo);
    }
    EXPECT_EQ(Name(kRows[3].Id), "Patru");
    EXPECT_TRUE(c.Form->Visible());
    {
        TAnswers yes({mrYes});
        c.Toolbar->BtnIesire()->Click();
        EXPECT_EQ(yes.Texts.size(), 1u);
    }
    EXPECT_EQ(Name(kRows[3].Id), "<none>");
    EXPECT_FALSE(c.Form->Visible());
}

TEST_F(Navigator, DeleteWhileEditingAsksToGiveUpTheEditFirst) {
    TClient c(&FConn, FSchema);
    c.Open(kRows[0].Id);
    c.Toolbar->BtnEdit()->Click();
    c.Master.FieldByName("DENUMIRE")->SetAsString("Schimbat");
    c.Toolbar->BtnIesire()->SetKind(mkDelete);
    {
        // The edit is kept: nothing is deleted, nothing else asked.
        TAnswers no({mrNo});
        c.Toolbar->BtnIesire()->Click();
        ASSERT_EQ(no.Texts.size(), 1u);
        EXPECT_TRUE(no.Texts[0].startsWith(kCancelQuestion)) << no.Texts[0].toStdString();
    }
    EXPECT_EQ(c.Master.NetState(), dsNetEdit);
    EXPECT_EQ(c.Master.FieldByName("DENUMIRE")->AsString(), "Schimbat");
    EXPECT_EQ(Name(kRows[0].Id), "Unu");
    {
        // The first Yes gives up the edit and the second confirms the delete.
        TAnswers yes({mrYes, mrYes});
        c.Toolbar->BtnIesire()->Click();
        ASSERT_EQ(yes.Texts.size(), 2u);
        EXPECT_TRUE(StartsWith(yes.Texts, 0, kCancelQuestion));
        EXPECT_TRUE(StartsWith(yes.Texts, 1, kDeleteQuestion));
    }
    EXPECT_EQ(Name(kRows[0].Id), "<none>");
    // No transaction is left open after the delete.
    EXPECT_FALSE(FConn.InTransaction());
}

// A form class of its own, so that its customizers touch no other test's toolbar.
class TCustomizedForm : public TForm {
public:
    using TForm::TForm;
};

// Hides the add button and counts its runs.
class TCountingCustomizer : public TBrixCustomizer {
public:
    // The count is shared by every instance and reset by the test.
    static inline int Runs = 0;
    // Every run is counted, but only navigator toolbars lose their add button.
    void Customize(TObject* Target) override {
        ++Runs;
        if (auto* t = dynamic_cast<TBrixDBNavigatorToolbar*>(Target)) t->SetButtonVisible(mkPlus, false);
    }
};

TEST_F(Navigator, TheOwnersCustomizersRunOnceTheButtonsAreSet) {
    // The function-local static registers the customizer once per process, even when the test is
    // repeated.
    static const bool registered = [] {
        GetCustomizersManager()->RegisterCustomizer(typeid(TCustomizedForm),
                                                    TBrixCustomizerClassOf<TCountingCustomizer>);
        return true;
    }();
    ASSERT_TRUE(registered);
    TCountingCustomizer::Runs = 0;
    TClient c(&FConn, FSchema, new TCustomizedForm(nullptr, 0));
    // The toolbar picks up the one customizer registered for its owner's form class.
    EXPECT_EQ(c.Toolbar->CustomizerCount(), 1);
    c.Open(kRows[0].Id);
    EXPECT_GT(TCountingCustomizer::Runs, 0);
    EXPECT_FALSE(c.Toolbar->BtnAdd()->Visible());
    const int runs = TCountingCustomizer::Runs;
    c.Toolbar->BtnNext()->Click();
    // A move sets the buttons again, and the customizer runs after that, so the add button stays
    // hidden.
    EXPECT_GT(TCountingCustomizer::Runs, runs) << "a move runs them again";
    EXPECT_FALSE(c.Toolbar->BtnAdd()->Visible());
    // A toolbar of another owner class has none.
    TClient plain(&FConn, FSchema);
    EXPECT_EQ(plain.Toolbar->CustomizerCount(), 0);
}

TEST_F(Navigator, ARecordLockedByASecondClientIsShownToTheUser) {
    TClient other(&FOther, FSchema);
    other.Open(kRows[0].Id);
    // The other client's edit holds the row lock on its own connection, so this client's nowait
    // lock fails with 'Record Locked'.
    other.Master.NetEdit();
    TClient c(&FConn, FSchema);
    c.Open(kRows[0].Id);
    TShownDialogs errors;
    InstallBrixGlobalException();
    // The handler is removed even when an ASSERT ends the test early.
    TScopeExit remove([] { RemoveBrixGlobalException(); });
    // The user's click, through the event loop that reports what a handler raised.
    TBrixButton* edit = c.Toolbar->BtnEdit();
    // This is the centre of the Edit button in screen coordinates.
    const TPoint at = edit->ClientToScreen(TPoint(edit->Width() / 2, edit->Height() / 2));
    // The click is sent from the event loop, so whatever its handler raises passes through the
    // global handler, not into the test.
    QTimer::singleShot(0, [at] {
        SendMouseInput(miDown, at);
        SendMouseInput(miUp, at);
    });
    // The test waits until an error dialog has been shown and stops if none appears.
    ASSERT_TRUE(ProcessUntil([&] { return !errors.Shown.empty(); }));
    EXPECT_TRUE(errors.Shown[0].Text.contains("Record Locked")) << errors.Shown[0].Text.toStdString();
    // After the refused lock, the client is back in browse, no transaction is left open, and Edit
    // is still offered.
    EXPECT_EQ(c.Master.NetState(), dsNetBrowse);
    EXPECT_FALSE(FConn.InTransaction());
    EXPECT_TRUE(c.EditOffered());
    // Once the other client releases the lock, the same edit succeeds.
    other.Master.NetCancel();
    c.Toolbar->BtnEdit()->Click();
    EXPECT_EQ(c.Master.NetState(), dsNetEdit);
    c.Master.NetCancel();
}

} // namespace

// Without a server: a source over a plain dataset, and the data button.
TEST(NavigatorToolbar, ASourceOverAnythingButAMasterTableDisablesTheButtons) {
    // An in-memory dataset with one row is not a master table, so the toolbar has no table to
    // drive.
    TClientDataSet data(nullptr);
    data.FieldDefs()->Add("ID", ftInteger);
    data.CreateDataSet();
    data.Append();
    data.FieldByName("ID")->SetAsInteger(1);
    data.Post();
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    std::unique_ptr<TForm> form(new TForm(nullptr, 0));
    auto* toolbar = new TBrixDBDefNavigatorToolbar(form.get());
    toolbar->SetParent(form.get());
    toolbar->SetDataSource(&source);
    EXPECT_FALSE(toolbar->Enabled());
    EXPECT_EQ(toolbar->GetTable(), nullptr);
    for (TBrixButton* b : {toolbar->BtnEdit(), toolbar->BtnNext(), toolbar->BtnPrev(), toolbar->BtnAdd()})
        EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
    // Neither operations nor clicks may throw or start an edit on a foreign dataset; the check
    // below shows it is still in dsBrowse.
    for (auto op : {nopCancel, nopDelete, nopAppend, nopEdit, nopPost, nopNext, nopPrev})
        EXPECT_NO_THROW(toolbar->DoOperation(op));
    for (TBrixButtonKind k : {mkEdit, mkNext, mkPrev, mkPlus, mkSave, mkCancel, mkDelete})
        EXPECT_NO_THROW(toolbar->ClickMe(k));
    EXPECT_EQ(data.State(), dsBrowse);
    data.Close();
    EXPECT_FALSE(toolbar->Enabled());
    toolbar->SetDataSource(nullptr);
}

TEST(NavigatorToolbar, TheDefaultToolbarsButtonsAndPlace) {
    std::unique_ptr<TForm> form(new TForm(nullptr, 0));
    form->SetBounds(0, 0, 500, 300);
    auto* t = new TBrixDBDefNavigatorToolbar(form.get());
    // The toolbar's left edge is the form width minus the toolbar width minus 10: 500 − 152 − 10 =
    // 338.
    EXPECT_EQ(t->Left(), 500 - 152 - 10);
    EXPECT_EQ(t->Top(), 25);
    EXPECT_EQ(t->Width(), 152);
    EXPECT_EQ(t->Height(), 66);
    // Bounds takes left, top, width and height. Save shares Close's rectangle and Edit shares
    // Cancel's. The three small buttons are stacked at x 123, 19 pixels high, with tops at 4, 24
    // and 44.
    const struct {
        TBrixButton* B;
        const char* Name;
        TBrixButtonKind Kind;
        TRect R;
    } rows[] = {{t->BtnSave(), "BSave", mkSave, Bounds(4, 4, 116, 28)},
                {t->BtnEdit(), "BEdit", mkEdit, Bounds(4, 35, 116, 28)},
                {t->BtnIesire(), "BClose", mkClose, Bounds(4, 4, 116, 28)},
                {t->BtnRenunt(), "BCancel", mkCancel, Bounds(4, 35, 116, 28)},
                {t->BtnPrev(), "BPrev", mkPrev, Bounds(123, 4, 21, 19)},
                {t->BtnAdd(), "BAdd", mkPlus, Bounds(123, 24, 21, 19)},
                {t->BtnNext(), "BNext", mkNext, Bounds(123, 44, 21, 19)}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        EXPECT_EQ(r.B->Name(), QString::fromLatin1(r.Name));
        EXPECT_EQ(r.B->Kind(), r.Kind);
        // Looking a button up by its kind must give the same object as its accessor.
        EXPECT_EQ(t->Buttons(r.Kind), r.B);
        EXPECT_EQ(r.B->BoundsRect(), r.R);
    }
    // Close carries mrCancel, which ends the modal loop of a form shown modally.
    EXPECT_EQ(t->BtnIesire()->ModalResult(), mrCancel);
    EXPECT_EQ(t->BtnNext()->Hint(), "Urmatoarea#<Alt U>");
}

// The button is enabled while its dataset edits or inserts; with inversion set, it is enabled only
// in browse.
TEST(DBButton, EnabledFollowsTheEditingStateOrItsOpposite) {
    TClientDataSet data(nullptr);
    data.FieldDefs()->Add("ID", ftInteger);
    data.CreateDataSet();
    data.Append();
    data.FieldByName("ID")->SetAsInteger(1);
    data.Post();
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "plain");
        TBrixDBButton b(nullptr);
        b.SetInvertDSState(invert);
        b.SetDataSource(&source);
        // In browse, Enabled equals the inversion flag.
        EXPECT_EQ(b.Enabled(), invert);
        data.Edit();
        EXPECT_EQ(b.Enabled(), !invert);
        data.Cancel();
        EXPECT_EQ(b.Enabled(), invert);
        data.Append();
        EXPECT_EQ(b.Enabled(), !invert);
        data.Cancel();
        EXPECT_EQ(b.Enabled(), invert);
        // Flipping the flag updates Enabled at once, without a state change.
        b.SetInvertDSState(!invert);
        EXPECT_EQ(b.Enabled(), !invert);
    }
    // A source freed first leaves the button alone.
    auto* gone = new TDataSource(nullptr);
    gone->SetDataSet(&data);
    TBrixDBButton b(nullptr);
    b.SetDataSource(gone);
    delete gone;
    EXPECT_EQ(b.DataSource(), nullptr);
}
