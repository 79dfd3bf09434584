// The extended search form over a view of the sample articles on the real server, which is the judge of
// what a delete did: a delete refused, failed (the row locked by another session) and done (the row gone
// on the server and from the view, a neighbour current); Enter and a double click open or add; the Delete
// button's rule; maximise and restore. The form is shown modally and driven from inside its loop.
#include "dataui/BrixSFormExt.h"

#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "dataui/BrixDBKeyboards.h"
#include "dataui/BrixDBSearchGrid.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixMsgDlg.h"
#include "platform/db/DBFields.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Menus.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"
#include "common/ErrorDialogs.h"
#include "common/TestInput.h"
#include "common/TestServer.h"
#include "dataui/SearchFormPgData.h"
#include "common/WindowKeys.h"
#include "framework/BrixDialogAnswer.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The form with its add and edit steps noted instead of run (they open the view's edit form).
class TProbeSFormExt : public TBrixSFormExt {
public:
    using TBrixSFormExt::TBrixSFormExt;
    BRX_FORM(TProbeSFormExt)
    void EditRecord(int) override { ++Edits; }
    std::int64_t AddRecord(int, int) override {
        ++Adds;
        return 0;
    }
    int Edits = 0, Adds = 0;
};

const bool registered = [] {
    RegisterClassInfo<TProbeSFormExt, TBrixSFormExt>("TProbeSFormExt");
    return true;
}();

// The server, the rights and the form the data views make, as every test here wants them; a view of the
// test's own and its net table.
class SFormExtServer : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        ConnectToTestServer(FConn);
        FConn.SetAdmin("BRX");
        SetMainConnection(&FConn);
        FTag = Application->Tag();
        Application->SetTag(BrixUnrestrictedModeTag);
        ClearMsgDlgAnswers();
        SetExtendedSearchFormMaker(
            [](TComponent* Owner) -> TForm* { return CreateSearchForm<TProbeSFormExt>(Owner); });
    }
    void TearDown() override {
        SetExtendedSearchFormMaker(MakeSFormExt);
        FView.reset();
        Application->SetTag(FTag);
        SetMainConnection(nullptr);
    }
    TBrixDBDataViewProps* Link() const { return GetDataViewProps(FView.get()); }
    std::int64_t Current() const { return Link()->CrtRecCod(); }
    // Shows the form modally; Steps run inside its loop, then it closes.
    int Run(std::initializer_list<std::function<void(TProbeSFormExt*)>> Steps) {
        std::vector<std::function<void(TProbeSFormExt*)>> all(Steps);
        all.push_back([](TProbeSFormExt* F) { F->SetModalResult(mrCancel); });
        TDialogAnswer<TProbeSFormExt> answer{[&](TProbeSFormExt* F) {
            for (auto& s : all)
                s(F);
        }};
        Char key(13);
        const int result = Link()->ShowSearch(key, nullptr, 0, -1);
        EXPECT_TRUE(answer.Answered());
        return result;
    }
    static void Press(TWinControl* Button) {
        Click(Button, TPoint(Button->Width() / 2, Button->Height() / 2));
    }

    void GoTo(std::int64_t Key) { ASSERT_TRUE(Link()->SetToPos(13, Key)); }

    TBrixSQLConnection FConn{nullptr};
    TBrixDBDataViewInfo FInfo{nullptr};
    TBrixDBMasterTable FTable{nullptr};
    std::unique_ptr<TDataSet> FView;
    NativeInt FTag = 0;
};

class SFormExt : public SFormExtServer {
protected:
    void SetUp() override {
        SFormExtServer::SetUp();
        if (IsSkipped()) return;
        FPrefix = QStringLiteral("SFX%1-").arg(getpid());
        // Keys far above the system's own, apart per process.
        FBase = 9000000000LL + (getpid() % 100000) * 10;
        Exec(QStringLiteral("delete from brx.articol where denumire like '%1%%'").arg(FPrefix));
        for (int i = 0; i < 3; ++i)
            Exec(QStringLiteral("insert into brx.articol (id, denumire, pret) values (%1, '%2%3', 1)")
                     .arg(FBase + i)
                     .arg(FPrefix)
                     .arg(QChar('a' + i)));
        FInfo.SetName("SFormExtArticole");
        FInfo.Caption = "Articole";
        FInfo.SetSQLConnection(&FConn);
        FInfo.ViewMode = vmQuery;
        FInfo.Detailed = true;
        FInfo.Width = 700;
        FInfo.Height = 400;
        FInfo.Package = "PKG_ARTICOL";
        FInfo.EditMode = {eoAdd, eoView, eoEdit, eoDelete};
        // A row of the system's own (key 50) goes first; it is not in the table.
        FInfo.SQL()->SetText(
            QStringLiteral("select id, denumire from (select 50::numeric(10) as id, '%1 0' as "
                           "denumire union all select id, denumire from brx.articol where "
                           "denumire like '%1%%') v order by denumire")
                .arg(FPrefix));
        FTable.SetName("SFormExtArticol");
        FTable.SetSQLConnection(&FConn);
        FTable.SetTableName("TMP_ARTICOL");
        FInfo.SetTable(&FTable);
        FView.reset(FInfo.CustomCreateView(1));
    }
    void TearDown() override {
        if (FConn.Connected())
            Exec(QStringLiteral("delete from brx.articol where denumire like '%1%%'").arg(FPrefix));
        SFormExtServer::TearDown();
    }
    void Exec(const String& SQL) { FConn.ExecuteDirect(SQL); }
    int OnServer(std::int64_t Key) {
        return ScalarOf(FConn, QStringLiteral("select count(*) from brx.articol where id = %1").arg(Key))
            .toInt();
    }
    static void DoubleClick(TBrixDBSearchGridExt* Grid, const TRect& Cell) {
        const TPoint p(Cell.Left + 3, Cell.Top + 3);
        Mouse(Grid, QEvent::MouseButtonPress, p);
        Mouse(Grid, QEvent::MouseButtonRelease, p);
        Mouse(Grid, QEvent::MouseButtonDblClick, p);
        Mouse(Grid, QEvent::MouseButtonRelease, p);
    }
    TProbeSFormExt* Form() const { return dynamic_cast<TProbeSFormExt*>(Link()->SearchForm()); }

    String FPrefix;
    std::int64_t FBase = 0;
};

TEST(SFormExtArithmetic, TheEditFormGoesByTheScreensWidth) {
    const TRect form = Bounds(100, 50, 600, 400);
    struct TCase {
        int W, H, Bar;
        TRect Form;
        int EW, EH;
        TPoint Expected;
    } cases[] = {
        {800, 600, 30, form, 300, 200, {0, 0}},      // narrow: top left
        {999, 700, 30, form, 300, 200, {0, 0}},      // still narrow
        {1000, 700, 30, form, 300, 200, {350, 244}}, // centred, 12 pixels above the middle
        {1024, 768, 30, form, 400, 300, {312, 228}}, // centred
        {1280, 1024, 40, form, 300, 200, {700, 50}}, // right of the form
        {1280, 1024, 40, form, 900, 200, {380, 50}}, // kept inside on the right
        {1280, 1024, 40, Bounds(0, 900, 600, 100), 300, 200, {600, 784}}, // above the task bar
        {1280, 600, 40, form, 300, 900, {700, 0}},                        // taller than the room: at the top
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SFormExtEditPos(c.W, c.H, c.Bar, c.Form, c.EW, c.EH), c.Expected)
            << c.W << "x" << c.H << " edit " << c.EW << "x" << c.EH;
}

TEST(SFormExtArithmetic, RestoringShrinksASideThatWouldNotChange) {
    const TRect area = Bounds(0, 0, 1000, 700);
    EXPECT_EQ(SFormExtRestoreBounds(Bounds(10, 20, 600, 400), area), Bounds(10, 20, 600, 400));
    EXPECT_EQ(SFormExtRestoreBounds(Bounds(0, 0, 1000, 400), area), Bounds(0, 0, 900, 400));
    EXPECT_EQ(SFormExtRestoreBounds(area, area), Bounds(0, 0, 900, 600));
}

TEST_F(SFormExt, ADeleteRefusedByTheUserChangesNothing) {
    TShownDialogs no;
    no.Answer = mrNo;
    Run({[&](TProbeSFormExt* F) {
        GoTo(FBase + 1);
        ASSERT_TRUE(F->BDelete->Enabled());
        Press(F->BDelete);
    }});
    ASSERT_EQ(no.Shown.size(), 1u);
    EXPECT_TRUE(no.Shown[0].Text.contains("Stergi inregistrarea curenta.")) << no.Shown[0].Text.toStdString();
    EXPECT_EQ(OnServer(FBase + 1), 1);
    EXPECT_EQ(Current(), FBase + 1);
    EXPECT_FALSE(FTable.Active());
}

TEST_F(SFormExt, ADeleteThatFailsClosesWhatItOpenedAndSaysWhy) {
    // Another session holds the row.
    TBrixSQLConnection other{nullptr};
    ConnectToTestServer(other);
    other.ExecuteDirect("begin");
    other.ExecuteDirect(QStringLiteral("select 1 from brx.articol where id = %1 for update").arg(FBase + 1));
    TShownDialogs yes;
    yes.Answer = mrYes;
    Run({[&](TProbeSFormExt* F) {
        GoTo(FBase + 1);
        Press(F->BDelete);
        EXPECT_FALSE(FTable.Active()) << "the net table opened for the delete is closed";
        EXPECT_EQ(F->EditForm(), nullptr);
        EXPECT_TRUE(F->BDelete->Enabled());
        EXPECT_TRUE(F->BAdaug->Enabled());
    }});
    other.ExecuteDirect("rollback");
    ASSERT_EQ(yes.Shown.size(), 2u);
    EXPECT_TRUE(yes.Shown[1].Text.contains("Inregistrarea nu poate fi stearsa !"))
        << yes.Shown[1].Text.toStdString();
    EXPECT_TRUE(yes.Shown[1].Text.contains("Locked")) << "says why: " << yes.Shown[1].Text.toStdString();
    EXPECT_EQ(OnServer(FBase + 1), 1);
}

TEST_F(SFormExt, ADeleteDoneTakesTheRowAwayAndANeighbourBecomesCurrent) {
    TShownDialogs yes;
    yes.Answer = mrYes;
    std::int64_t after = -1;
    bool stillShown = true;
    Run({[&](TProbeSFormExt* F) {
        GoTo(FBase + 1);
        Press(F->BDelete);
        after = Current();
        stillShown = Link()->SetToPos(13, FBase + 1);
    }});
    ASSERT_EQ(yes.Shown.size(), 1u) << "no error after the question";
    EXPECT_EQ(OnServer(FBase + 1), 0);
    EXPECT_FALSE(stillShown) << "the view no longer shows the row";
    EXPECT_TRUE(after == FBase || after == FBase + 2) << after;
    EXPECT_FALSE(FTable.Active());
}

TEST_F(SFormExt, TheDeleteButtonFollowsTheRightsTheRowsAndTheReservedKeys) {
    struct TCase {
        TBrixDBEditMode Mode;
        std::int64_t At;
        bool Delete, Add, Edit;
    } cases[] = {
        {{eoAdd, eoView, eoEdit, eoDelete}, 0, true, true, true},
        {{eoAdd, eoView, eoEdit, eoDelete}, 50, false, true, true}, // a key of 100 or less
        {{eoAdd, eoView, eoEdit}, 0, false, true, true},
        {{eoView}, 0, false, false, true},
        {{eoAdd}, 0, false, true, false},
    };
    for (const TCase& c : cases) {
        FInfo.EditMode = c.Mode;
        Run({[&](TProbeSFormExt* F) {
            GoTo(c.At ? c.At : FBase);
            F->EnableButtons();
            EXPECT_EQ(F->BDelete->Enabled(), c.Delete) << c.At;
            EXPECT_EQ(F->Sterg1->Enabled(), c.Delete);
            EXPECT_EQ(F->BAdaug->Enabled(), c.Add);
            EXPECT_EQ(F->Adaug1->Enabled(), c.Add);
            EXPECT_EQ(F->BEdit->Enabled(), c.Edit);
            EXPECT_EQ(F->Detalii1->Enabled(), c.Edit);
            // Moving follows the rule without another call.
            if (c.Delete) {
                GoTo(50);
                EXPECT_FALSE(F->BDelete->Enabled());
                GoTo(FBase + 2);
                EXPECT_TRUE(F->BDelete->Enabled());
            }
        }});
    }
}

TEST_F(SFormExt, EnterOpensTheRecordOrAddsOnAnEmptyView) {
    Run({[&](TProbeSFormExt* F) {
        F->Grid->SetFocus();
        const std::int64_t before = Current();
        ::Key(VK_RETURN);
        EXPECT_EQ(F->Edits, 1);
        EXPECT_EQ(F->Adds, 0);
        // The key, character and all, went to opening the record: the view stays on it.
        EXPECT_EQ(Current(), before);
    }});
    Exec(QStringLiteral("delete from brx.articol where denumire like '%1%%'").arg(FPrefix));
    FInfo.SQL()->SetText(
        QStringLiteral("select id, denumire from brx.articol where denumire like '%1%%'").arg(FPrefix));
    FView.reset(FInfo.CustomCreateView(1));
    Run({[&](TProbeSFormExt* F) {
        ASSERT_TRUE(F->Get_View()->IsEmpty());
        F->Grid->SetFocus();
        ::Key(VK_RETURN);
        EXPECT_EQ(F->Adds, 1);
        EXPECT_EQ(F->Edits, 0);
    }});
}

TEST_F(SFormExt, ADoubleClickOnARowOpensItAndOnTheTitleAdds) {
    Run({[&](TProbeSFormExt* F) {
        TBrixDBSearchGridExt* g = F->Grid;
        const TRect title = g->CellRect(1, 0);
        const TRect row = g->CellRect(1, 1);
        DoubleClick(g, title);
        EXPECT_EQ(F->Adds, 1);
        EXPECT_EQ(F->Edits, 0);
        DoubleClick(g, row);
        EXPECT_EQ(F->Edits, 1);
    }});
}

TEST_F(SFormExt, AModalFormTakesTheScreensWidthAndMaximisesAndRestores) {
    const TRect work = Screen->WorkAreaRect();
    Run({[&](TProbeSFormExt* F) {
        EXPECT_TRUE(F->ModalShow());
        EXPECT_EQ(F->Width(), Screen->Width());
        EXPECT_EQ(F->Left(), 0);
        F->SetBounds(30, 40, 500, 300);
        const TRect before = F->BoundsRect();
        Press(F->BMax);
        EXPECT_TRUE(F->Maximized());
        EXPECT_EQ(F->BoundsRect(), work);
        EXPECT_FALSE(F->BMax->Visible());
        EXPECT_TRUE(F->BMin->Visible());
        F->BMaxClick(); // already maximised: nothing
        EXPECT_EQ(F->BoundsRect(), work);
        Press(F->BMin);
        EXPECT_FALSE(F->Maximized());
        EXPECT_EQ(F->BoundsRect(), before);
        EXPECT_TRUE(F->BMax->Visible());
        EXPECT_FALSE(F->BMin->Visible());
        // A form as large as the area it maximises to comes back smaller, so that the restore shows.
        F->SetBoundsRect(work);
        F->BMaxClick();
        F->BMinClick();
        EXPECT_EQ(F->Width(), work.Width() - 100);
        EXPECT_EQ(F->Height(), work.Height() - 100);
    }});
    // Kept and reused: a modal form is not freed when it closes.
    ASSERT_NE(Form(), nullptr);
    EXPECT_FALSE(Form()->ViewAfterScrollHooked());
}

} // namespace

namespace {

// A view filtered on the server: the filter row's condition goes there once, and only there.
class SFormExtFiltered : public SFormExt {
protected:
    void SetUp() override {
        SFormExt::SetUp();
        if (IsSkipped()) return;
        FInfo.SQLFiltered = true;
        FInfo.SQL()->SetText(QStringLiteral("select id, denumire from brx.articol where denumire like '%1%%' "
                                            "<and_filter> order by denumire")
                                 .arg(FPrefix));
        FView.reset(FInfo.CustomCreateView(1));
    }
    // Types Text into the filter cell of DENUMIRE and filters as Enter there does.
    static void Filter(TProbeSFormExt* F, const String& Text) {
        for (int c = 0; c < F->GFilter->ColCount(); ++c)
            F->GFilter->SetCells(c, 0, String());
        for (int i = 0; i < F->Grid->Columns()->Count(); ++i)
            if (F->Grid->Columns()->Items(i)->FieldName().compare("DENUMIRE", Qt::CaseInsensitive) == 0)
                F->GFilter->SetCells(F->Grid->FilterCellOfColumn(i), 0, Text);
        F->Grid->DoFiltrate();
    }
    int Rows() const { return FView->Active() ? FView->RecordCount() : -1; }
};

} // namespace

TEST_F(SFormExtFiltered, TheServerFiltersOnceAndTheRightToSeeAllIsKept) {
    struct TCase {
        const char* Text;
        bool FiltruVid;
        int Rows; // -1: what the server answers for the condition
    } cases[] = {
        {"", true, 3},      // the right to see every row
        {"", false, 0},     // without it an empty filter shows nothing
        {"@1=1", false, 0}, // nor does the user's own SQL
        {"@1=1", true, 3},  {"b", true, -1},
    };
    for (const TCase& c : cases) {
        Run({[&](TProbeSFormExt* F) {
            FInfo.FiltruVid = c.FiltruVid;
            Filter(F, QString::fromLatin1(c.Text));
            EXPECT_FALSE(F->Grid->LocalFilterActive()) << c.Text << ": filtered again on the client";
            int expected = c.Rows;
            if (expected < 0) {
                const String condition = Link()->SQLFilterText();
                expected =
                    ScalarOf(FConn, QStringLiteral("select count(*) from brx.articol where denumire like "
                                                   "'%1%%' and %2")
                                        .arg(FPrefix, condition))
                        .toInt();
                EXPECT_GT(expected, 0) << condition.toStdString();
            }
            EXPECT_EQ(Rows(), expected) << c.Text << " FiltruVid " << c.FiltruVid;
            EXPECT_TRUE(F->LAll->Caption().startsWith("Filtru : ")) << F->LAll->Caption().toStdString();
        }});
    }
}

namespace {

// A paging view over an object of the test's own, 300 rows keyed 1..300 in name order, 50 to a page.
class SFormExtPaging : public SFormExtServer {
protected:
    void SetUp() override {
        SFormExtServer::SetUp();
        if (IsSkipped()) return;
        FArticles = std::make_unique<TScratchArticles>(FConn, 300);
        FInfo.SetName("SFormExtPaging");
        FArticles->Describe(FInfo, FTable);
        FInfo.Detailed = true;
        FView = FArticles->MakeView(FInfo);
    }
    void TearDown() override {
        SFormExtServer::TearDown();
        FArticles.reset();
    }
    std::unique_ptr<TScratchArticles> FArticles;
};

} // namespace

TEST_F(SFormExtPaging, ADeletedRowLeavesThePagesAndANeighbourBecomesCurrent) {
    // Inside a page, first of a page (a bookmark row), the last row.
    for (const std::int64_t key : {200, 151, 300}) {
        TShownDialogs yes;
        yes.Answer = mrYes;
        std::int64_t after = -1;
        bool stillThere = true;
        Run({[&](TProbeSFormExt* F) {
            GoTo(key);
            Press(F->BDelete);
            after = Current();
            stillThere = Link()->SetToPos(13, key);
        }});
        EXPECT_EQ(yes.Shown.size(), 1u) << key << ": an error after the question";
        EXPECT_EQ(
            ScalarOf(FConn,
                     QStringLiteral("select count(*) from %1 where id = %2").arg(FArticles->Table()).arg(key))
                .toInt(),
            0)
            << key;
        EXPECT_FALSE(stillThere) << key;
        EXPECT_TRUE(after == key - 1 || after == key + 1) << key << " -> " << after;
        EXPECT_FALSE(FTable.Active());
    }
}

TEST_F(SFormExt, InTouchModeTheKeyboardsAnswerOpensAddsOrCloses) {
    const bool touch = TouchScreenMode;
    TScopeExit back([touch] { TouchScreenMode = touch; });
    const struct {
        const char* Name;
        bool Touch;
        int Answer;
        int Result; // the search form's
        int Edits, Adds;
        bool Keyboard; // the keyboard came up
    } cases[] = {
        {"OK opens the record, as Enter", true, mrOk, mrCancel, 1, 0, true},
        {"Yes adds", true, mrYes, mrCancel, 0, 1, true},
        {"Yes to all opens the details", true, mrYesToAll, mrCancel, 1, 0, true},
        {"anything else closes", true, mrNo, mrCancel, 0, 0, true},
        {"nothing outside touch mode", false, mrOk, mrCancel, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TouchScreenMode = c.Touch;
        TModalAnswer<TFrmDBAlphaKeys> keyboard(c.Answer);
        int edits = -1, adds = -1;
        const int result = Run({[&](TProbeSFormExt* F) {
            // The form is kept between the cases: what this one added counts.
            const int e0 = F->Edits, a0 = F->Adds;
            F->BTouchScreenClick();
            edits = F->Edits - e0;
            adds = F->Adds - a0;
        }});
        EXPECT_EQ(keyboard.Came, c.Keyboard);
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(edits, c.Edits);
        EXPECT_EQ(adds, c.Adds);
    }
}
