// Data views against the server that scripts/test starts: the user's rights bits before any row is read,
// moving to a key, the filtered view that shows nothing until it is filtered.
#include "data/BrixDBDataView.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "data/Permissions.h"
#include "platform/gui/Forms.h"
#include "common/TestServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Each test gets its own schema holding a produs table of 20 rows (cod 1 to 20, nume 'p1' to
// 'p20'), a test user with four rights rows, and FInfo set to read that table; TearDown deletes
// those rights rows, drops the schema and clears the main connection and user again.
class DataViewPg : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        SetTestServerParams(FConn);
        FConn.Open();
        // The counter is static, so several tests in one process still get distinct schema names:
        // with pid 4242 the second test builds BRXDV4242_2.
        static int made = 0;
        FOwner = QStringLiteral("BRXDV%1_%2").arg(getpid()).arg(++made);
        // The schema is made from the lower-cased name, the form PostgreSQL folds an unquoted
        // identifier to; TearDown drops it under the same form.
        const String s = FOwner.toLower();
        for (const char* sql : {"create schema %1", "create table %1.produs (cod int primary key, nume text)",
                                "insert into %1.produs select g, 'p' || g from generate_series(1, 20) g"})
            FConn.ExecuteDirect(QString::fromLatin1(sql).arg(s));
        // The tests read "<owner>.produs" and expect its 20 rows, so the owner given here must
        // lead to the schema just made.
        FConn.SetAdmin(FOwner);
        SetMainConnection(&FConn);
        // The user number stays between 800000 and 899999 and follows the process (pid 12345 gives
        // 812345); the delete clears rows that an earlier run with the same pid left behind.
        FUser = 800000 + getpid() % 100000;
        FConn.ExecuteDirect(
            QStringLiteral("delete from brixadmin.drepturi_user where cod_user = %1").arg(FUser));
        // The function names are shared by every run, so "on conflict do nothing" lets this insert
        // run again without failing once a former run has written them.
        FConn.ExecuteDirect(
            "insert into brixadmin.functii values ('T_DV_ALL', 'all'), ('T_DV_NOEDIT', 'no edit'), "
            "('T_DV_NOACCES', 'none'), ('T_DV_VIEWONLY', 'view') on conflict do nothing");
        // One value per right name; the first test expects T_DV_ALL to read and keep every edit
        // mode, T_DV_NOEDIT to lose eoEdit, T_DV_VIEWONLY to keep only eoView, and T_DV_NOACCES to
        // read nothing.
        FConn.ExecuteDirect(
            QStringLiteral("insert into brixadmin.drepturi_user values (%1, 'T_DV_ALL', 63), "
                           "(%1, 'T_DV_NOEDIT', 23), (%1, 'T_DV_NOACCES', 62), (%1, 'T_DV_VIEWONLY', 3)")
                .arg(FUser));
        // Called only after the four rows are inserted; TearDown calls it again with 0 once those
        // rows are deleted.
        GetDrepturiUser(FUser);
        FInfo.SetSQLConnection(&FConn);
        FInfo.ViewMode = vmQuery;
        FInfo.SQL()->SetText("select cod, nume from <owner>.produs order by cod");
        FInfo.EditMode = {eoAdd, eoAddChild, eoView, eoEdit, eoDelete};
        // Each read binds its values once, so FStatements counts the statements sent, and the
        // tests compare it with the reads they expect.
        FInfo.OnBindParams = [this](TDataSet*, TParams*) { ++FStatements; };
    }
    void TearDown() override {
        // FUser and FOwner keep 0 and an empty name when SetUp returned early, and these checks
        // then skip the cleanup.
        if (FUser)
            FConn.ExecuteDirect(
                QStringLiteral("delete from brixadmin.drepturi_user where cod_user = %1").arg(FUser));
        GetDrepturiUser(0);
        SetMainConnection(nullptr);
        if (!FOwner.isEmpty()) FConn.ExecuteDirect("drop schema if exists " + FOwner.toLower() + " cascade");
    }
    TBrixSQLConnection FConn{nullptr};
    TBrixDBDataViewInfo FInfo{nullptr};
    String FOwner;
    int FUser = 0;
    int FStatements = 0;
};

TEST_F(DataViewPg, TheRightsBitsDecideWhetherRowsAreReadAndWhatMayBeEdited) {
    struct TCase {
        const char* Right;
        bool Opens;
        TBrixDBEditMode Mode;
        bool FiltruVid;
    };
    // One FInfo serves every case, so EditMode, FiltruVid and FStatements are reset before each
    // view; a name with no rights row, T_DV_UNKNOWN, is expected to behave like T_DV_NOACCES.
    for (const TCase& c :
         {TCase{"T_DV_ALL", true, {eoAdd, eoAddChild, eoView, eoEdit, eoDelete}, true},
          TCase{"T_DV_NOEDIT", true, {eoAdd, eoAddChild, eoView, eoDelete}, false},
          TCase{"T_DV_VIEWONLY", true, {eoView}, false},
          TCase{"T_DV_NOACCES", false, {eoAdd, eoAddChild, eoView, eoEdit, eoDelete}, false},
          TCase{"T_DV_UNKNOWN", false, {eoAdd, eoAddChild, eoView, eoEdit, eoDelete}, false}}) {
        FInfo.PermissionName = c.Right;
        FInfo.EditMode = {eoAdd, eoAddChild, eoView, eoEdit, eoDelete};
        FInfo.FiltruVid = false;
        FStatements = 0;
        std::unique_ptr<TDataSet> view(FInfo.CustomCreateView(1));
        EXPECT_EQ(view->Active(), c.Opens) << c.Right;
        EXPECT_EQ(FStatements, c.Opens ? 1 : 0) << c.Right << ": no statement without the right";
        if (c.Opens) {
            EXPECT_EQ(view->RecordCount(), 20);
        } else {
            // Without the right a later Open throws EAbort, and the count checked after it shows
            // that no statement was sent then either.
            EXPECT_THROW(view->Open(), EAbort);
        }
        EXPECT_EQ(FStatements, c.Opens ? 1 : 0) << c.Right;
        EXPECT_EQ(GetDataViewProps(view.get())->EditMode(), c.Mode) << c.Right;
        EXPECT_EQ(FInfo.FiltruVid, c.FiltruVid) << c.Right;
    }
}

TEST_F(DataViewPg, MoveToPKFindsAKeyAndReportsOneThatIsNotThere) {
    FInfo.PermissionName = "T_DV_ALL";
    std::unique_ptr<TDataSet> view(FInfo.CustomCreateView(1));
    auto* v = dynamic_cast<IBrixDBDataView*>(view.get());
    ASSERT_NE(v, nullptr);
    TBrixDBDataViewProps* props = GetDataViewProps(view.get());
    EXPECT_TRUE(v->MoveToPK(7));
    EXPECT_EQ(props->CrtRecCod(), 7);
    // No row has code 700, since cod only runs from 1 to 20.
    EXPECT_FALSE(v->MoveToPK(700)) << "not found";
    EXPECT_EQ(props->CrtRecCod(), 7) << "the cursor stays, not on the first record";
    // SetToPos with first argument 13 moves to code 12; a negative code or the first argument ' '
    // is refused and the cursor stays on 12.
    EXPECT_TRUE(props->SetToPos(13, 12));
    EXPECT_EQ(props->CrtRecCod(), 12);
    EXPECT_FALSE(props->SetToPos(13, -5));
    EXPECT_EQ(props->CrtRecCod(), 12);
    EXPECT_FALSE(props->SetToPos(' ', 3));
    EXPECT_EQ(props->CrtRecCod(), 12);
}

TEST_F(DataViewPg, AFilteredViewShowsNothingUntilItIsFiltered) {
    FInfo.PermissionName = "T_DV_ALL";
    FInfo.SQLFiltered = true;
    // With SQLFiltered set, the view opens with no rows until a filter text is given; "cod <= 5"
    // then reads codes 1 to 5.
    FInfo.SQL()->SetText("select cod, nume from <owner>.produs <where_filter> order by cod");
    FInfo.SQLFilteredByPK()->SetText("select cod, nume from <owner>.produs where cod = <pk_code>");
    std::unique_ptr<TDataSet> view(FInfo.CustomCreateView(1));
    ASSERT_TRUE(view->Active());
    EXPECT_EQ(view->RecordCount(), 0) << "1=0";
    TBrixDBDataViewProps* props = GetDataViewProps(view.get());
    props->SetSQLFilterText("cod <= 5");
    EXPECT_EQ(view->RecordCount(), 5);
    FConn.ExecuteDirect("update " + FOwner.toLower() + ".produs set nume = 'nou' where cod = 3");
    auto* f = dynamic_cast<TBrixDBFilteredDirectDataView*>(view.get());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->MoveToPK(3));
    // RefreshAtPK reads the single key through the by-key statement, so the name 'nou' written on
    // the server after the filter read arrives in the view.
    f->RefreshAtPK(FInfo.SQLFilteredByPK(), 3, dsNetEdit);
    EXPECT_EQ(view->FieldByName("nume")->AsString(), "nou");
    // Key 999 is not on the server, so dsNetInsert must leave the count at 5.
    f->RefreshAtPK(FInfo.SQLFilteredByPK(), 999, dsNetInsert);
    EXPECT_EQ(view->RecordCount(), 5) << "no empty row for a key the server does not have";
}

TEST_F(DataViewPg, RefreshAtPKWhileEditingWritesOnlyTheRowOfItsKey) {
    FInfo.PermissionName = "T_DV_ALL";
    FInfo.SQLFiltered = true;
    FInfo.SQL()->SetText("select cod, nume from <owner>.produs <where_filter> order by cod");
    FInfo.SQLFilteredByPK()->SetText("select cod, nume from <owner>.produs where cod = <pk_code>");
    std::vector<TDataSet*> applied;
    FInfo.AfterFilterApplied = [&](TDataSet* D) { applied.push_back(D); };
    std::unique_ptr<TDataSet> view(FInfo.CustomCreateView(1));
    auto* f = dynamic_cast<TBrixDBFilteredDirectDataView*>(view.get());
    ASSERT_NE(f, nullptr);
    GetDataViewProps(f)->SetSQLFilterText("cod <= 5");
    // The hook ran once, for the filter text, and not for the empty open before it.
    EXPECT_EQ(applied, std::vector<TDataSet*>{f});
    FConn.ExecuteDirect("update " + FOwner.toLower() + ".produs set nume = 'nou' where cod = 3");

    // The cursor is on another row than the one read again.
    f->First();
    // The cursor is on code 1, so the refreshed values must go to the row of code 3; the walk
    // below expects every other row to keep its 'p' name.
    EXPECT_EQ(f->RefreshAtPK(FInfo.SQLFilteredByPK(), 3, dsNetEdit), rrUpdated);
    std::vector<String> names;
    for (f->First(); !f->Eof(); f->Next())
        names.push_back(f->FieldByName("cod")->AsString() + "=" + f->FieldByName("nume")->AsString());
    EXPECT_EQ(names, (std::vector<String>{"1=p1", "2=p2", "3=nou", "4=p4", "5=p5"}));
}

TEST_F(DataViewPg, TheDescriptionsStatementIsTakenAgainBeforeEveryRead) {
    FInfo.PermissionName = "T_DV_ALL";
    int upTo = 3;
    // The statement is rebuilt from upTo on every read: 3 rows on open, then 8 after upTo changes
    // and Refresh runs, and FStatements reaches 2 for the open and the refresh.
    FInfo.OnCustomizeSqlText = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &FInfo);
        FInfo.SQL()->SetText(
            QStringLiteral("select cod, nume from <owner>.produs where cod <= %1").arg(upTo));
    };
    std::unique_ptr<TDataSet> view(FInfo.CustomCreateView(1));
    EXPECT_EQ(view->RecordCount(), 3);
    upTo = 8;
    auto* d = dynamic_cast<TBrixDBDirectDataView*>(view.get());
    ASSERT_NE(d, nullptr);
    d->Refresh();
    EXPECT_EQ(view->RecordCount(), 8);
    EXPECT_EQ(FStatements, 2) << "the values are bound before each read";
}

} // namespace
