// The paging search table against the server: walks, record numbers, searches and index switches over
// generated tables and their bookmark tables, for several distances and sizes around page edges.
#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "common/TestServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Each test builds a table in the brx schema named from the pid and a counter, with indexes and
// bookmark tables for the NAME, NUM and ID orders and a TBrixDBDataViewCfg naming them; a test
// that loops over sizes drops and builds the same names again.
class SearchTablePg : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        SetTestServerParams(FConn);
        FConn.Params()->SetValues("EnableBCD", "true");
        FConn.Open();
        // GETRECORDCOUNT lives in the sample owner's schema; the tables get names of their own there.
        FConn.SetAdmin("BRX");
        SetMainConnection(&FConn);
        static int made = 0;
        // FTable stays upper case for the configuration, while each statement here uses the
        // lower-case form that PostgreSQL folds unquoted names to.
        FTable = QStringLiteral("SRCH%1_%2").arg(getpid()).arg(++made);
    }
    void TearDown() override {
        SetMainConnection(nullptr);
        if (FConn.Connected()) DropTables();
    }
    void DropTables() {
        const String t = FTable.toLower();
        // The drop covers the table and its three bookmark tables, so MakeTable can run several
        // times within one test.
        FConn.ExecuteDirect("drop table if exists brx." + t + ", brx.bookmark_" + t + ", brx.bookmark_" + t +
                            "_num, brx.bookmark_" + t + "_id");
    }
    // N rows: names repeat in mixed case with NULLs among them, numbers repeat with NULLs too.
    void MakeTable(int N, int D) {
        DropTables();
        const String t = "brx." + FTable.toLower();
        FConn.ExecuteDirect("create table " + t + " (id int primary key, name varchar(40), num int)");
        // Names are null when i % 7 = 3 and upper case when i % 3 = 0: i = 3 gives null, i = 6
        // gives 'N2' since 6 * 37 % 11 = 2; num is null every fifth row, else i * 13 % 17, so i =
        // 1 gives 13.
        FConn.ExecuteDirect("insert into " + t + " select i, case when i % 7 = 3 then null when i % 3 = 0 "
                            "then upper('n' || (i * 37 % 11)) else 'n' || (i * 37 % 11) end, case when i % 5 = 0 "
                            "then null else i * 13 % 17 end from generate_series(1, " + String::number(N) + ") i");
        // Both indexes end in id, the same tie-break that ServerOrder and the bookmarks add, so
        // each order is total despite repeated or null names and numbers.
        FConn.ExecuteDirect("create index on " + t + " (lower(name), id)");
        FConn.ExecuteDirect("create index on " + t + " (num, id)");
        // A row every D rows from row D + 1 on, in the order of each index.
        auto bookmarks = [&](const String& Suffix, const String& Column, const String& Order) {
            const String b = "brx.bookmark_" + FTable.toLower() + Suffix;
            FConn.ExecuteDirect("create table " + b + " as select id, " + Column + " from (select id, " + Column +
                                ", row_number() over (order by " + Order + ", id) n from " + t +
                                ") r where n > 1 and (n - 1) % " + String::number(D) + " = 0");
        };
        bookmarks("", "name", "lower(name) nulls first");
        bookmarks("_num", "num", "num nulls first");
        // The id order keeps its key as id2 because "select id, id" would give two columns named
        // id, which create table as refuses.
        bookmarks("_id", "id as id2", "id");
    }
    // Returns the ids in the server's sort order, ties broken by id, as the order a walk is
    // expected to give.
    std::vector<int> ServerOrder(const String& Order) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText("select id from brx." + FTable.toLower() + " order by " + Order + ", id");
        q.Open();
        std::vector<int> ids;
        for (; !q.Eof(); q.Next())
            ids.push_back(q.Fields()->Fields(0)->AsInteger());
        return ids;
    }
    // The three search lists are given in one order, NAME, NUM, ID, with their bookmark tables and
    // index names; DefaultBookmarkIdx 0 picks the first, and the tests expect the table to open in
    // the NAME order.
    void Configure(TBrixDBSearchTable& T, int D) {
        // FCfg lives in the fixture, so it outlasts the table of a test body that is handed its
        // pointer.
        FCfg = std::make_unique<TBrixDBDataViewCfg>(nullptr);
        FCfg->SearchTableName = FTable;
        FCfg->SearchFields()->SetText("NAME\nNUM\nID");
        FCfg->SearchBookmarks()->SetText("BOOKMARK_" + FTable + "\nBOOKMARK_" + FTable + "_NUM\nBOOKMARK_" + FTable + "_ID");
        FCfg->SearchIndexes()->SetText("IDX_NAME\nIDX_NUM\nIDX_ID");
        FCfg->Fields()->SetText("ID\nNAME\nNUM");
        FCfg->PrimaryKeyField = "ID";
        FCfg->DefaultBookmarkIdx = 0;
        T.SetSearchType(stTable);
        T.SetSQLConnection(&FConn);
        T.SetBookmarkDistance(D);
        T.SetViewCfg(FCfg.get());
    }
    static int Id(TDataSet& T) { return T.FieldByName("ID")->AsInteger(); }

    TBrixSQLConnection FConn{nullptr};
    String FTable;
    std::unique_ptr<TBrixDBDataViewCfg> FCfg;
};

// The same order as the first bookmark table, so it is what a walk in the NAME order must give.
const char* const NameOrder = "lower(name) nulls first";

TEST_F(SearchTablePg, WalksEveryRowOnceEachWayAndNumbersThemAcrossPages) {
    for (int d = 2; d <= 5; ++d) {
        // The sizes sit around the page edges of distance d: for d = 3 they are 1, 8, 9, 10 and
        // 13.
        for (int n : {1, 3 * d - 1, 3 * d, 3 * d + 1, 4 * d + 1}) {
            SCOPED_TRACE(QStringLiteral("D=%1 N=%2").arg(d).arg(n).toStdString());
            MakeTable(n, d);
            const std::vector<int> expected = ServerOrder(NameOrder);
            TBrixDBSearchTable t(nullptr);
            Configure(t, d);
            t.Open();
            std::vector<int> forward;
            for (t.First(); !t.Eof(); t.Next())
                forward.push_back(Id(t));
            EXPECT_EQ(forward, expected);
            std::vector<int> backward;
            for (t.Last(); !t.Bof(); t.Prior())
                backward.insert(backward.begin(), Id(t));
            EXPECT_EQ(backward, expected);
            // Each position is reached by SetRecNo directly, so rows on later pages are reached
            // without a walk.
            for (int r = 1; r <= n; ++r) {
                t.SetRecNo(r);
                EXPECT_EQ(t.RecNo(), r);
                EXPECT_EQ(Id(t), expected[static_cast<std::size_t>(r - 1)]) << "RecNo " << r;
            }
            // One past the end is refused and the cursor stays.
            t.SetRecNo(1);
            EXPECT_THROW(t.SetRecNo(n + 1), EDatabaseError);
            EXPECT_EQ(t.RecNo(), 1);
            // Next after the refused move reaching the second row shows that the cursor really
            // stayed on the first.
            t.Next();
            if (n > 1) {
                EXPECT_EQ(Id(t), expected[1]);
            }
        }
    }
}

TEST_F(SearchTablePg, FindKeyAndLocateByPKFindEveryRow) {
    for (int d : {2, 3, 5}) {
        const int n = 4 * d + 1;
        SCOPED_TRACE(QStringLiteral("D=%1").arg(d).toStdString());
        MakeTable(n, d);
        const std::vector<int> expected = ServerOrder(NameOrder);
        TBrixDBSearchTable t(nullptr);
        Configure(t, d);
        t.Open();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            t.SetRecNo(static_cast<int>(i) + 1);
            const Variant name = t.FieldByName("NAME")->AsVariant();
            const int id = expected[i];
            // Moving away first makes FindKey search instead of finding the row that is already
            // current.
            t.First();
            // Case does not matter to the search, as it does not to the order.
            const Variant other = name.IsNull() ? name : Variant(name.AsString().toUpper());
            EXPECT_TRUE(t.FindKey({other, id})) << id;
            EXPECT_EQ(Id(t), id);
            EXPECT_EQ(t.RecNo(), static_cast<int>(i) + 1);
            t.Last();
            EXPECT_TRUE(t.LocateByPK(id)) << id;
            EXPECT_EQ(Id(t), id);
        }
        // After the loop the cursor is on the last row located; the failed searches below, with a
        // key above every id, must leave it there.
        const int before = Id(t);
        EXPECT_FALSE(t.LocateByPK(n + 100));
        EXPECT_FALSE(t.FindKey({Variant("zz"), n + 100}));
        EXPECT_EQ(Id(t), before);
    }
}

TEST_F(SearchTablePg, SwitchingTheIndexKeepsTheRecordAndWalksTheNewOrder) {
    const int d = 3, n = 4 * d + 1;
    MakeTable(n, d);
    TBrixDBSearchTable t(nullptr);
    Configure(t, d);
    t.Open();
    // Positions 1, 5 and n = 13 cover the first row, one inside the order and the last row of the
    // NAME order.
    for (int r : {1, 5, n}) {
        t.SwitchToFieldIndex("NAME");
        t.SetRecNo(r);
        const int id = Id(t);
        t.SwitchToFieldIndex("NUM");
        EXPECT_EQ(Id(t), id);
        std::vector<int> walk;
        for (t.First(); !t.Eof(); t.Next())
            walk.push_back(Id(t));
        EXPECT_EQ(walk, ServerOrder("num nulls first"));
        EXPECT_TRUE(t.LocateByPK(id));
        t.SwitchToPK();
        EXPECT_EQ(Id(t), id);
        // In the key order RecNo equals id because ids run from 1 to n without gaps: id 5 is the
        // fifth row.
        EXPECT_EQ(t.RecNo(), id);
    }
}

TEST_F(SearchTablePg, AFailedSwitchKeepsTheFormerOrder) {
    const int d = 2, n = 7;
    MakeTable(n, d);
    TBrixDBSearchTable t(nullptr);
    Configure(t, d);
    // GONE and BOOKMARK_NOT_THERE are added at the same place in their lists, so the switch below
    // meets a field whose bookmark table does not exist.
    FCfg->SearchFields()->Add("GONE");
    FCfg->SearchBookmarks()->Add("BOOKMARK_NOT_THERE");
    t.Open();
    t.SetRecNo(4);
    const int id = Id(t);
    try {
        t.SwitchToFieldIndex("GONE");
        FAIL() << "switched to a missing bookmark table";
    } catch (const EDatabaseError& E) {
        EXPECT_TRUE(E.Message().startsWith("Cannot switch to index: GONE! Error: ")) << E.Message().toStdString();
    }
    EXPECT_EQ(t.IndexFieldName(), "NAME");
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(Id(t), id);
    // PRICE is not among the search fields at all; that switch throws too, and the record is kept.
    EXPECT_THROW(t.SwitchToFieldIndex("PRICE"), EDatabaseError);
    EXPECT_EQ(Id(t), id);
}

TEST_F(SearchTablePg, TheRowCountIsAskedOnceAMinute) {
    MakeTable(10, 3);
    TBrixDBSearchTable t(nullptr);
    Configure(t, 3);
    std::uint64_t now = 1000;
    // The test sets the time itself: the count read at Open at 1000 is still given at 60999, 59999
    // later, and at 61000 a new count, 11, is asked for.
    t.Source()->SetTickSource([&now] { return now; });
    // Before Open the count is 0 without asking the server, since CountCalls is only 1 after the
    // reads that follow.
    EXPECT_EQ(t.RecordCount(), 0);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 10);
    FConn.ExecuteDirect("insert into brx." + FTable.toLower() + " values (11, 'x', 1)");
    now += 59999;
    EXPECT_EQ(t.RecordCount(), 10);
    EXPECT_EQ(t.Source()->CountCalls(), 1);
    now += 1;
    EXPECT_EQ(t.RecordCount(), 11);
    EXPECT_EQ(t.Source()->CountCalls(), 2);
}

TEST_F(SearchTablePg, RefreshingARecordReadsItAgainAndAGoneRowIsNotCopied) {
    MakeTable(9, 3);
    TBrixDBSearchTable t(nullptr);
    Configure(t, 3);
    t.Open();
    ASSERT_TRUE(t.LocateByPK(4));
    FConn.ExecuteDirect("update brx." + FTable.toLower() + " set num = 99 where id = 4");
    // The current row is read again, so num 99 arrives for id 4; once the row is deleted the
    // cursor leaves id 4 and LocateByPK no longer finds it.
    t.RefreshRecord();
    EXPECT_EQ(Id(t), 4);
    EXPECT_EQ(t.FieldByName("NUM")->AsInteger(), 99);
    FConn.ExecuteDirect("delete from brx." + FTable.toLower() + " where id = 4");
    t.RefreshRecord();
    EXPECT_NE(Id(t), 4);
    EXPECT_FALSE(t.LocateByPK(4));
}

} // namespace
