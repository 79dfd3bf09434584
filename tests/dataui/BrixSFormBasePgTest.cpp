// The search form base over a paging view on the test server: adding and editing through the view's edit
// form (what counts as an added record, what every way out leaves behind), the first record shown, and
// the after-scroll handler of the form.
#include "dataui/SearchFormPgData.h"
#include "dataui/SearchFormProbe.h"

#include "framework/BrixDBEditForm.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/PlainMessageBox.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Fixture for a search form bound to the view on the test server. Its edit-form factory and
// callbacks let each test script what happens inside the edit form, make the form fail at chosen
// points, and count the records reported as added.
class BrixSFormBasePg : public TSearchFormPgTest {
protected:
    // The factory runs the MakeEditForm hook before it creates anything, so a hook that throws
    // fails before any edit form exists. It registers OnShow, and from there Script is queued on a
    // zero-delay timer, so it runs inside the form's modal loop.
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        InitImageSource();
        SetUpServer(120);
        Info.EditClass = [this](TComponent* Owner) -> TBrixDBEditForm* {
            // A throwing hook here is the "making the edit form" failure.
            if (MakeEditForm) MakeEditForm();
            TBrixDBEditForm* f = TBrixDBEditForm::Create(Owner);
            ++EditFormsMade;
            // A form shown already cannot be shown modally: showing it raises.
            if (ShowBeforeModal) f->Show();
            // Alive records the last edit form that reached its OnShow.
            f->OnShow = [this, f](TObject*) {
                Alive = f;
                // Inside the form's modal loop, as a user would.
                QTimer::singleShot(0, [this, f] {
                    if (Script) Script(f);
                });
            };
            return f;
        };
        // Added counts each AfterRecordAdded, so a test can check that only a real add reports
        // one.
        Info.AfterRecordAdded = [this](TObject*) { ++Added; };
        Form.reset(new TProbeSearchForm(nullptr));
        // The grid is added before Loaded, so Loaded can find it. SetView then binds the ready
        // form to Props.
        Form->AddGrid();
        Form->Loaded();
        Form->SetView(Props);
    }
    // The message box hook is cleared, and the form is freed before the base fixture's own
    // teardown runs.
    void TearDown() override {
        SetPlainMessageBoxForTests(nullptr);
        Form.reset();
        TSearchFormPgTest::TearDown();
    }
    // Counts the table's rows on the server, so a test can compare the count before and after each
    // add or edit.
    int Rows() { return Scalar("select count(*) from " + Data->Table()).toInt(); }
    // What every way out of an add or edit leaves: the table closed, the buttons back, no edit form.
    void ExpectRestored() {
        EXPECT_FALSE(Master.Active());
        EXPECT_EQ(Form->EditForm(), nullptr);
        // The assertion guards the front() and back() calls that follow against an empty log.
        ASSERT_FALSE(Form->Log.empty());
        EXPECT_EQ(Form->Log.back(), "enable");
        EXPECT_EQ(Form->Log.front(), "disable");
    }

    std::unique_ptr<TProbeSearchForm> Form;
    // Runs inside the edit form's modal loop. It must end by setting a modal result, or the modal
    // call does not return.
    std::function<void(TBrixDBEditForm*)> Script;
    // When set, this runs before each edit form is created. It throws to simulate a failure while
    // making the form.
    std::function<void()> MakeEditForm;
    // When true, each new edit form is shown before it goes modal, so showing it modally raises.
    bool ShowBeforeModal = false;
    TBrixDBEditForm* Alive = nullptr;
    int EditFormsMade = 0;
    int Added = 0;
};

// The row count tracks posting, but only a post answered OK counts as an add. Take "posted, then
// closed with Escape": the table gains one row, yet AddRecord returns 0 and AfterRecordAdded is
// not raised.
TEST_F(BrixSFormBasePg, OnlyAnInsertPostedAndAnsweredOKAddsARecord) {
    const struct {
        const char* Name;
        bool Post;
        TModalResult Answer;
        bool Adds;
    } cases[] = {
        {"cancelled", false, mrCancel, false},
        {"closed with OK, nothing posted", false, mrOk, false},
        {"posted, then closed with Escape", true, mrCancel, false},
        {"posted and answered OK", true, mrOk, true},
    };
    // Each case gets its own name, "NOU 1" to "NOU 4", so the max(id) lookup finds only the row
    // that case posted.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Form->Log.clear();
        Added = 0;
        const String name = QStringLiteral("NOU %1").arg(++n);
        // Script captures the case and the name by reference. This holds because AddRecord runs
        // the whole modal loop before the iteration ends.
        Script = [&](TBrixDBEditForm* F) {
            // AddRecord must already have put the net table into insert before the edit form
            // shows.
            ASSERT_EQ(Master.NetState(), dsNetInsert);
            EXPECT_EQ(F->MainSource()->DataSet(), &Master);
            Master.FieldByName("DENUMIRE")->SetAsString(name);
            if (c.Post)
                ASSERT_TRUE(Master.NetPost());
            else
                Master.NetCancel();
            F->SetModalResult(c.Answer);
        };
        const int before = Rows();
        const std::int64_t key = Form->AddRecord(0, 0);
        // coalesce yields 0 when nothing with this name was posted, which matches the 0 key of the
        // cases that do not add.
        const String posted =
            Scalar("select coalesce(max(id), 0) from " + Data->Table() + " where denumire = '" + name + "'");
        EXPECT_EQ(Rows(), before + (c.Post ? 1 : 0));
        if (c.Adds) {
            EXPECT_EQ(key, posted.toLongLong());
            EXPECT_GT(key, 1000);
            EXPECT_EQ(Added, 1);
            // The view shows the new record.
            EXPECT_EQ(TBrixDBTable::FieldKey(View->FieldByName("ID")), key);
        } else {
            EXPECT_EQ(key, 0);
            EXPECT_EQ(Added, 0);
        }
        ExpectRestored();
    }
}

TEST_F(BrixSFormBasePg, AnEditFormThatFailsLeavesNothingHalfDone) {
    // Any error message raised by a failure is answered OK at once, so nothing waits on a dialog.
    SetPlainMessageBoxForTests([](const String&, const String&, int) { return IDOK; });
    const struct {
        const char* Name;
        bool Adding;
        int Where; // 0 making the form, 1 placing it, 2 showing it
    } cases[] = {
        {"add: making the edit form", true, 0},    {"add: placing the edit form", true, 1},
        {"add: showing the edit form", true, 2},   {"edit: making the edit form", false, 0},
        {"edit: showing the edit form", false, 2},
    };
    // Placing fails only after the base placement has run, so the form already exists and is
    // positioned when the exception leaves.
    struct TFailingProbe : TProbeSearchForm {
        using TProbeSearchForm::TProbeSearchForm;
        bool Fail = false;
        void SetEditPos() override {
            TProbeSearchForm::SetEditPos();
            if (Fail) throw Exception("placing failed");
        }
    };
    auto* probe = new TFailingProbe(nullptr);
    probe->AddGrid();
    probe->Loaded();
    probe->SetView(Props);
    Form.reset(probe);
    // The view is put on record 7, which the closing edit checks it still reaches.
    ASSERT_TRUE(Props->SetToPos(13, 7));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Form->Log.clear();
        Added = 0;
        Alive = nullptr;
        probe->Fail = c.Where == 1;
        MakeEditForm = [&] {
            if (c.Where == 0) throw Exception("making failed");
        };
        ShowBeforeModal = c.Where == 2;
        Script = [](TBrixDBEditForm* F) { F->SetModalResult(mrCancel); };
        const int before = Rows();
        // The key starts at -1 and stays there if the call throws. EXPECT_LE(key, 0) therefore
        // accepts both a throw and a returned 0.
        std::int64_t key = -1;
        try {
            // EditRecord returns nothing here, so the comma operator yields 0 for the edit cases.
            key = c.Adding ? Form->AddRecord(0, 0) : (Form->EditRecord(0), 0);
        } catch (const Exception&) {
        }
        EXPECT_LE(key, 0);
        EXPECT_EQ(Added, 0);
        EXPECT_EQ(Rows(), before);
        ExpectRestored();
        // The failed form is gone (its destruction is noticed through the free notification).
        EXPECT_EQ(Form->EditForm(), nullptr);
    }
    // After all that the form still edits.
    MakeEditForm = nullptr;
    ShowBeforeModal = false;
    probe->Fail = false;
    // After every failure, a normal edit of record 7 must still post and close with OK.
    Script = [&](TBrixDBEditForm* F) {
        ASSERT_EQ(Master.FieldByName("ID")->AsInteger(), 7);
        Master.NetEdit();
        Master.FieldByName("DENUMIRE")->SetAsString("ART SCHIMBAT");
        ASSERT_TRUE(Master.NetPost());
        F->SetModalResult(mrOk);
    };
    Form->Log.clear();
    Form->EditRecord(0);
    EXPECT_EQ(Scalar("select denumire from " + Data->Table() + " where id = 7"), "ART SCHIMBAT");
    ExpectRestored();
}

TEST_F(BrixSFormBasePg, ATableSharedByViewsGoesBackToTheViewItEditedFor) {
    // A second view on the same net table. Making it current means the edit has to switch Master
    // to Props and then switch it back.
    std::unique_ptr<TDataSet> other = Data->MakeView(Info);
    TBrixDBDataViewProps* otherLink = GetDataViewProps(other.get());
    Master.SetCurrentView(otherLink);
    // Props is put on record 9, which the edit form must see even though another view was current.
    ASSERT_TRUE(Props->SetToPos(13, 9));
    Script = [&](TBrixDBEditForm* F) {
        // The form edits the record of its own view.
        EXPECT_EQ(Master.FieldByName("ID")->AsInteger(), 9);
        EXPECT_EQ(Master.CurrentView(), Props);
        F->SetModalResult(mrCancel);
    };
    Form->EditRecord(0);
    EXPECT_EQ(Master.CurrentView(), otherLink);
    // A former view that went meanwhile is not gone back to.
    Script = [&](TBrixDBEditForm* F) {
        // Freeing the other view while the edit form is still open means it cannot be switched
        // back to, so Master is left on Props.
        other.reset();
        F->SetModalResult(mrCancel);
    };
    Master.SetCurrentView(otherLink);
    Form->EditRecord(0);
    EXPECT_EQ(Master.CurrentView(), Props);
}

// An initial code that exists is gone to, here 77. Otherwise the view stays on record 3, where
// SetToPos put it: this covers both -1 and a code that matches no record, 5000.
TEST_F(BrixSFormBasePg, ShowingGoesToTheInitialRecordAndRaisesBeforeShowSearch) {
    const struct {
        const char* Name;
        std::int64_t Code;
        int Expected; // the record shown after showing
    } cases[] = {
        {"an initial record", 77, 77}, {"none (negative)", -1, 3}, {"one that is not there", 5000, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Props->SetToPos(13, 3));
        int raised = 0;
        Props->BeforeShowSearch = [&](TObject* Sender, TDataSet* DataSet) {
            EXPECT_EQ(Sender, &Info);
            EXPECT_EQ(DataSet, View.get());
            ++raised;
        };
        Form->SetSearchStart(QChar(13));
        Form->SetSearchInitCode(c.Code);
        // Show raises BeforeShowSearch once, with Info as sender and View as data set, and binds
        // BaseDS to View and the grid to BaseDS.
        Form->Show();
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(Form->BaseDS()->DataSet(), View.get());
        EXPECT_EQ(Form->BaseGrid()->DataSource(), Form->BaseDS());
        EXPECT_EQ(View->FieldByName("ID")->AsInteger(), c.Expected);
        Form->Close();
        // Closing lets go of the view.
        EXPECT_EQ(Form->BaseDS()->DataSet(), nullptr);
    }
}

TEST_F(BrixSFormBasePg, TheFormsAfterScrollHandlerGoesWithTheForm) {
    std::vector<String> calls;
    View->AfterScroll = [&](TDataSet*) { calls.push_back("view"); };
    // The form's handler is chained after the view's own handler. Once the form is freed, only the
    // view's handler is left, so scrolling does not call into a freed form.
    Form->HookViewAfterScroll([&](TObject*) { calls.push_back("form"); });
    View->Next();
    EXPECT_EQ(calls, (std::vector<String>{"view", "form"}));
    calls.clear();
    Form.reset();
    View->Next();
    EXPECT_EQ(calls, (std::vector<String>{"view"}));
}

} // namespace
