// The direct tables and the free-statement page source against the server: opening, filtering, the
// one-record refresh by key for a changed, a new and a deleted row, and a grouped statement paged.
#include "data/BrixDBDirectSearchTable.h"
#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "common/TestServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class DirectTablePg : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        SetTestServerParams(FConn);
        FConn.Open();
        FConn.SetAdmin("BRX");
        SetMainConnection(&FConn);
        static int made = 0;
        FTable = QStringLiteral("direct%1_%2").arg(getpid()).arg(++made);
    }
    void TearDown() override {
        SetMainConnection(nullptr);
        if (FConn.Connected()) Drop();
    }
    void Drop() {
        FConn.ExecuteDirect("drop view if exists brx." + FTable + "_g");
        FConn.ExecuteDirect("drop table if exists brx." + FTable + ", brx.bookmark_" + FTable +
                            "_g, brx.bookmark_" + FTable + "_w");
    }
    // N rows: id, a name in mixed case (NULL now and then), a group and a price.
    void MakeTable(int N) {
        Drop();
        FConn.ExecuteDirect("create table brx." + FTable +
                            " (id int primary key, name varchar(40), grupa int, pret int)");
        FConn.ExecuteDirect("insert into brx." + FTable +
                            " select i, case when i % 7 = 3 then null when i % 2 = 0 "
                            "then upper('n' || (i * 37 % 11)) else 'n' || (i * 37 % 11) end, i % 13, i * 10 "
                            "from generate_series(1, " +
                            String::number(N) + ") i");
    }
    std::vector<int> Ids(const String& SQL) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText(SQL);
        q.Open();
        std::vector<int> ids;
        for (; !q.Eof(); q.Next())
            ids.push_back(q.Fields()->Fields(0)->AsInteger());
        return ids;
    }
    static std::vector<int> Walk(TDataSet& T) {
        std::vector<int> ids;
        for (T.First(); !T.Eof(); T.Next())
            ids.push_back(T.Fields()->Fields(0)->AsInteger());
        return ids;
    }
    static int Id(TDataSet& T) { return T.Fields()->Fields(0)->AsInteger(); }

    TBrixSQLConnection FConn{nullptr};
    String FTable;
};

TEST_F(DirectTablePg, ADirectTableReadsTheStatementWithBoundValuesAndKeepsItsRecordThroughTheLocalFilter) {
    MakeTable(20);
    TBrixDBDirectSearchTable t(nullptr);
    t.SetSQLConnection(&FConn);
    t.SetSQLText("select id, name, pret from <owner>." + FTable + " where pret >= :minpret order by id");
    int binds = 0;
    int minPret = 50;
    t.OnBindParams = [&](TDataSet* Sender, TParams* Params) {
        EXPECT_EQ(Sender, &t);
        ++binds;
        Params->ParamByName("minpret")->SetAsInteger(minPret);
    };
    t.Open();
    EXPECT_EQ(binds, 1);
    EXPECT_EQ(Walk(t), Ids("select id from brx." + FTable + " where pret >= 50 order by id"));
    ASSERT_TRUE(t.LocateByPK(12));
    EXPECT_FALSE(t.LocateByPK(999));
    EXPECT_EQ(Id(t), 12);

    // Even ids pass the local filter: 12 still does and stays current; 13 does not, and the first
    // record shown becomes current.
    t.SetOnFilterRecord(
        [](TDataSet* D, bool& Accept) { Accept = D->Fields()->Fields(0)->AsInteger() % 2 == 0; });
    t.SetFiltered(true);
    EXPECT_EQ(Id(t), 12);
    // Another filter that 12 passes keeps it too.
    t.SetOnFilterRecord(
        [](TDataSet* D, bool& Accept) { Accept = D->Fields()->Fields(0)->AsInteger() % 3 == 0; });
    EXPECT_EQ(Id(t), 12);
    t.SetFiltered(false);
    EXPECT_EQ(Id(t), 12);
    ASSERT_TRUE(t.LocateByPK(13));
    t.SetFiltered(true);
    EXPECT_EQ(Id(t), 6);
    t.SetFiltered(false);
    ASSERT_TRUE(t.LocateByPK(13));

    // A refresh binds again and reads what the server has now; a result without rows is no error.
    FConn.ExecuteDirect("update brx." + FTable + " set name = 'changed' where id = 13");
    t.Refresh();
    EXPECT_EQ(binds, 2);
    ASSERT_TRUE(t.LocateByPK(13));
    EXPECT_EQ(t.FieldByName("name")->AsString(), "changed");
    minPret = 100000;
    t.Refresh();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_FALSE(t.LocateByPK(13));
}

TEST_F(DirectTablePg, AFilteredTableOpensEmptyAndReadsWhatTheFilterAsks) {
    MakeTable(20);
    TBrixDBFilteredDirectSearchTable t(nullptr);
    t.SetSQLConnection(&FConn);
    t.SetSQLText("select id, name, pret from <owner>." + FTable + "<where_filter> order by id");
    int applied = 0;
    t.AfterFilterApplied = [&](TDataSet* D) {
        EXPECT_EQ(D, &t);
        ++applied;
    };
    t.Open();
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.RecordCount(), 0);
    t.SetSimpleSQLFilter("pret > 150");
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(Walk(t), Ids("select id from brx." + FTable + " where pret > 150 order by id"));
    t.SetSQLFilteringEnabled(false);
    EXPECT_EQ(t.RecordCount(), 20);
    // With filtering off a new filter is only kept.
    t.SetSimpleSQLFilter("pret > 180");
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(t.RecordCount(), 20);
    t.SetSQLFilteringEnabled(true);
    EXPECT_EQ(Walk(t), (std::vector<int>{19, 20}));
}

TEST_F(DirectTablePg, RefreshAtPKBringsOneRowUpToDateAndNeverAddsAnEmptyOne) {
    MakeTable(10);
    TBrixDBFilteredDirectSearchTable t(nullptr);
    t.SetSQLConnection(&FConn);
    t.SetSQLText("select id, name, pret from <owner>." + FTable + "<where_filter> order by id");
    t.SetSimpleSQLFilter("id <= 5");
    t.Open();
    ASSERT_EQ(t.RecordCount(), 5);
    TBrixDBPatternSQLProperty byKey;
    // The columns in another order than the view's: they are copied by name.
    byKey.SetText("select pret, name, id from <owner>." + FTable + " where id = <pk_code>");

    // A changed row: the view's row of the key takes the server's values, even with the cursor elsewhere.
    FConn.ExecuteDirect("update brx." + FTable + " set name = 'nou', pret = 7 where id = 3");
    ASSERT_TRUE(t.LocateByPK(1));
    EXPECT_EQ(t.RefreshAtPK(&byKey, 3, dsNetEdit), rrUpdated);
    EXPECT_EQ(Id(t), 3);
    EXPECT_EQ(t.FieldByName("name")->AsString(), "nou");
    EXPECT_EQ(t.FieldByName("pret")->AsInteger(), 7);
    ASSERT_TRUE(t.LocateByPK(1));
    EXPECT_EQ(t.FieldByName("pret")->AsInteger(), 10);
    EXPECT_EQ(t.RecordCount(), 5);
    // The key went to the server as a bound value.
    EXPECT_TRUE(t.PKDataset()->CommandText().contains(":pk_code"));

    // A new row is added once; refreshing it again does not add it twice.
    FConn.ExecuteDirect("insert into brx." + FTable + " values (11, 'unsprezece', 5, 110)");
    EXPECT_EQ(t.RefreshAtPK(&byKey, 11, dsNetInsert), rrAppended);
    EXPECT_EQ(Id(t), 11);
    EXPECT_EQ(t.FieldByName("name")->AsString(), "unsprezece");
    EXPECT_EQ(t.RefreshAtPK(&byKey, 11, dsNetInsert), rrUpdated);
    EXPECT_EQ(t.RecordCount(), 6);

    // A deleted row leaves the view; a key the server never had adds nothing.
    FConn.ExecuteDirect("delete from brx." + FTable + " where id = 4");
    ASSERT_TRUE(t.LocateByPK(4));
    EXPECT_EQ(t.RefreshAtPK(&byKey, 4, dsNetEdit), rrRemoved);
    EXPECT_FALSE(t.LocateByPK(4));
    EXPECT_EQ(t.RefreshAtPK(&byKey, 404, dsNetInsert), rrNotFound);
    EXPECT_EQ(t.RefreshAtPK(&byKey, 404, dsNetEdit), rrNotFound);
    EXPECT_EQ(t.RecordCount(), 5);
    for (t.First(); !t.Eof(); t.Next())
        EXPECT_FALSE(t.Fields()->Fields(0)->IsNull()) << "an empty row was added";

    // Nothing of it waits to be sent: the table refreshes from the server as it stands.
    EXPECT_EQ(t.ChangeCount(), 0);
    t.Refresh();
    EXPECT_EQ(Walk(t), (std::vector<int>{1, 2, 3, 5}));
}

// The free-statement page source: pages over the rows of a grouped statement (the range cuts the
// grouped result, not the rows that are grouped), and over a statement with a WHERE of its own.
TEST_F(DirectTablePg, TheStatementPageSourceWalksAGroupedStatementAndOneWithItsOwnWhere) {
    const String t = "brx." + FTable;
    const String grouped = "select grupa id, max(name) name, count(*) n from " + FTable +
                           " where pret > 20 group by grupa having count(*) > 1";
    const String groupedOrder = "lower(max(name)) nulls first, grupa";
    for (int d : {2, 3}) {
        for (int n : {40, 61}) {
            SCOPED_TRACE(QStringLiteral("D=%1 N=%2").arg(d).arg(n).toStdString());
            MakeTable(n);
            // The row count comes from a view of the same rows; the bookmark rows are every d-th group.
            FConn.ExecuteDirect("create view " + t +
                                "_g as select grupa id, max(name) name, count(*) n from " + t +
                                " where pret > 20 group by grupa having count(*) > 1");
            FConn.ExecuteDirect(
                "create table brx.bookmark_" + FTable +
                "_g as select id, name from (select grupa id, "
                "max(name) name, row_number() over (order by " +
                groupedOrder + ") r from " + t +
                " where pret > 20 group by grupa having count(*) > 1) x where r > 1 and (r - 1) % " +
                String::number(d) + " = 0");
            const std::vector<int> expected =
                Ids("select grupa from " + t +
                    " where pret > 20 group by grupa having count(*) > 1 order by " + groupedOrder);
            ASSERT_GT(expected.size(), static_cast<std::size_t>(2 * d));

            TBrixDBSearchTable s(nullptr);
            s.SetSearchType(stSQL);
            s.SetSQLConnection(&FConn);
            s.SetSearchTableName(FTable + "_g");
            s.SetBookmarkTableName("BOOKMARK_" + FTable + "_G");
            s.SetBookmarkDistance(d);
            s.SetFieldNames("ID;NAME;N");
            s.SetIndexFieldName("NAME");
            TStringList sql;
            sql.SetText(grouped);
            s.SetSQL(&sql);
            s.Open();
            EXPECT_TRUE(s.Source()->CrtQuery().startsWith("select * from ( select grupa id"));
            EXPECT_EQ(Walk(s), expected);
            std::vector<int> backward;
            for (s.Last(); !s.Bof(); s.Prior())
                backward.insert(backward.begin(), Id(s));
            EXPECT_EQ(backward, expected);
            EXPECT_EQ(s.RecordCount(), static_cast<int>(expected.size()));
            for (std::size_t i = 0; i < expected.size(); ++i) {
                s.SetRecNo(static_cast<int>(i) + 1);
                EXPECT_EQ(Id(s), expected[i]);
                EXPECT_GT(s.FieldByName("n")->AsInteger(), 1);
            }
            for (int id : expected) {
                s.First();
                EXPECT_TRUE(s.LocateByPK(id)) << id;
                EXPECT_EQ(Id(s), id);
            }
        }
    }

    // Its own WHERE stays with the range: only rows with a name, paged by name.
    MakeTable(30);
    const String order = "lower(name) nulls first, id";
    FConn.ExecuteDirect("create table brx.bookmark_" + FTable +
                        "_w as select id, name from (select id, name, "
                        "row_number() over (order by " +
                        order + ") r from " + t +
                        " where name is not null) x "
                        "where r > 1 and (r - 1) % 4 = 0");
    TBrixDBSearchTable s(nullptr);
    s.SetSearchType(stSQL);
    s.SetSQLConnection(&FConn);
    s.SetSearchTableName(FTable);
    s.SetBookmarkTableName("BOOKMARK_" + FTable + "_W");
    s.SetBookmarkDistance(4);
    s.SetFieldNames("ID;NAME;PRET");
    s.SetIndexFieldName("NAME");
    TStringList sql;
    sql.SetText("select p.id, p.name, p.pret from " + FTable + " p where p.name is not null");
    s.SetSQL(&sql);
    s.Open();
    EXPECT_EQ(Walk(s), Ids("select id from " + t + " where name is not null order by " + order));
}

} // namespace
