// A paging view told that one of its objects was posted or deleted (what the net tables do after NetPost
// and NetDelete) shows the object as the server has it now: the rows of its loaded page were read before.
#include "common/TestServer.h"
#include "data/BrixDBDataView.h"
#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "platform/gui/Forms.h"

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

class DataViewRefresh : public ::testing::Test {
protected:
    // Skips the test when no test server is set up. Otherwise it opens the connection with BCD on,
    // makes it the main connection, and saves the application tag before switching to unrestricted
    // mode. It then builds a 30-row table and its bookmark table and opens a search-table view
    // over them.
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        SetTestServerParams(FConn);
        FConn.Params()->SetValues("EnableBCD", "true");
        FConn.Open();
        FConn.SetAdmin("BRX");
        SetMainConnection(&FConn);
        FTag = Application->Tag();
        Application->SetTag(BrixUnrestrictedModeTag);
        static int made = 0;
        // The process id and a per-process counter give each test its own table. Parallel runs and
        // the successive tests of one run never share rows.
        FTable = QStringLiteral("VREF%1_%2").arg(getpid()).arg(++made);
        const String t = "brx." + FTable.toLower();
        FConn.ExecuteDirect("create table " + t + " (id numeric(10) primary key, name varchar(40))");
        // Ids 1 to 30 get names n001 to n030, so the name order and the id order are the same.
        FConn.ExecuteDirect("insert into " + t +
                            " select i, 'n' || lpad(i::text, 3, '0') from generate_series(1, 30) i");
        // This index covers lower(name) and id, the same key the bookmark query below orders by.
        FConn.ExecuteDirect("create index on " + t + " (lower(name), id)");
        // A bookmark row every 5 rows: six pages.
        FConn.ExecuteDirect("create table brx.bookmark_" + FTable.toLower() +
                            " as select id, name from (select id, name, row_number() over (order by "
                            "lower(name) nulls first, id) n from " +
                            t + ") r where n > 1 and (n - 1) % 5 = 0");
        TBrixDBDataViewCfg* cfg = FInfo.ViewConfig();
        cfg->SearchTableName = FTable;
        cfg->SearchFields()->SetText("NAME");
        cfg->SearchBookmarks()->SetText("BOOKMARK_" + FTable);
        cfg->SearchIndexes()->SetText("IDX_NAME");
        cfg->Fields()->SetText("ID\nNAME");
        cfg->PrimaryKeyField = "ID";
        cfg->DefaultBookmarkIdx = 0;
        FInfo.SetSQLConnection(&FConn);
        FInfo.ViewMode = vmSQLTable;
        FInfo.EditMode = {eoAdd, eoView, eoEdit, eoDelete};
        FView.reset(FInfo.CustomCreateView(1));
        // The view must be a TBrixDBSearchTable. If it is not, ASSERT_NE returns from SetUp and
        // the test fails there.
        auto* s = dynamic_cast<TBrixDBSearchTable*>(FView.get());
        ASSERT_NE(s, nullptr);
        s->SetSQLConnection(&FConn);
        // This matches the bookmark table, which starts pages at rows 6, 11, 16, 21 and 26. Ids
        // 1-5 are the first page and ids 26-30 the last.
        s->SetBookmarkDistance(5);
        if (!s->Active()) s->Open();
    }
    // When the server is absent, SetUp skipped before creating anything, so there is nothing to
    // undo. The view is released before the tag and the main connection it was made under are
    // restored.
    void TearDown() override {
        if (!HaveTestServer()) return;
        FView.reset();
        Application->SetTag(FTag);
        SetMainConnection(nullptr);
        FConn.ExecuteDirect("drop table if exists brx." + FTable.toLower() + ", brx.bookmark_" +
                            FTable.toLower());
    }
    TBrixDBDataViewProps* Props() const { return GetDataViewProps(FView.get()); }
    int Id() const { return FView->FieldByName("ID")->AsInteger(); }
    String Name() const { return FView->FieldByName("NAME")->AsString(); }

    TBrixSQLConnection FConn{nullptr};
    TBrixDBDataViewInfo FInfo{nullptr};
    std::unique_ptr<TDataSet> FView;
    String FTable;
    NativeInt FTag = 0;
};

// Each case moves to the key, renames the row directly on the server behind the view, then
// refreshes. "n012 nou" still sorts between n012 and n013, inside page 11-15. Id 3, as "n027
// mutat", leaves the first page for page 26-30. The cases share one table, so later ones run on
// the rows earlier ones changed.
TEST_F(DataViewRefresh, APostedObjectIsShownAsTheServerHasItNow) {
    const String t = "brx." + FTable.toLower();
    const struct {
        const char* Name;
        int Key;
        const char* NewName; // nullptr: deleted
    } cases[] = {
        {"renamed within its page", 12, "n012 nou"},
        {"renamed onto another page", 3, "n027 mutat"},
        {"renamed on the last page", 30, "n030 ultim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(dynamic_cast<IBrixDBDataView*>(FView.get())->MoveToPK(c.Key));
        ASSERT_EQ(Id(), c.Key);
        FConn.ExecuteDirect(QStringLiteral("update %1 set name = '%2' where id = %3")
                                .arg(t)
                                .arg(QString::fromLatin1(c.NewName))
                                .arg(c.Key));
        Props()->RefreshCrtRecord(c.Key);
        EXPECT_EQ(Id(), c.Key);
        EXPECT_EQ(Name(), QString::fromLatin1(c.NewName));
    }
}

// New ids 31-33 are inserted one per case, each while the view sits on id 22. "n013 b" falls
// between n013 and n014, "a" before n001 and "z" after n030. The row count asked beforehand is
// stale once the row is added.
TEST_F(DataViewRefresh, ANewObjectIsGoneTo) {
    const String t = "brx." + FTable.toLower();
    const struct {
        const char* Name;
        int Key;
        const char* NewName;
    } cases[] = {{"inside a page", 31, "n013 b"}, {"before the first", 32, "a"}, {"after the last", 33, "z"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(dynamic_cast<IBrixDBDataView*>(FView.get())->MoveToPK(22));
        // A grid asks the row count, which the view keeps a while.
        ASSERT_GT(FView->RecordCount(), 0);
        FConn.ExecuteDirect(QStringLiteral("insert into %1 values (%2, '%3')")
                                .arg(t)
                                .arg(c.Key)
                                .arg(QString::fromLatin1(c.NewName)));
        Props()->RefreshCrtRecord(c.Key);
        EXPECT_EQ(Id(), c.Key);
        EXPECT_EQ(Name(), QString::fromLatin1(c.NewName));
    }
}

// After the refresh the cursor has left id 17. A full walk of the view finds 29 rows, none of them
// 17.
TEST_F(DataViewRefresh, ADeletedObjectLeavesTheView) {
    ASSERT_TRUE(dynamic_cast<IBrixDBDataView*>(FView.get())->MoveToPK(17));
    FConn.ExecuteDirect(QStringLiteral("delete from brx.%1 where id = 17").arg(FTable.toLower()));
    Props()->RefreshCrtRecord(17);
    EXPECT_NE(Id(), 17);
    std::vector<int> ids;
    for (FView->First(); !FView->Eof(); FView->Next())
        ids.push_back(Id());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 17), 0);
    EXPECT_EQ(ids.size(), 29u);
}

} // namespace
