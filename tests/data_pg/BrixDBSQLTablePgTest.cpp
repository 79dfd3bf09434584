// The SQL table against the server that scripts/test starts: "<owner>" texts, bound values, refresh with
// its clone, and changes written back.
#include "data/BrixDBVirtualTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "common/TestServer.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <typeindex>
#include <unistd.h>

namespace {

// Each test gets a schema with an items table of three rows, one whose name holds a quote and one
// whose price has 20 significant digits; EnableBCD is set before Open, and the first test expects
// that price column as a TBrixDBVTFMTBCDField.
class SQLTablePg : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        SetTestServerParams(FConn);
        FConn.Params()->SetValues("EnableBCD", "true");
        FConn.Open();
        static int made = 0;
        FOwner = QStringLiteral("BRXVT%1_%2").arg(getpid()).arg(++made);
        const String s = FOwner.toLower();
        // The drop first clears a schema left by an earlier run with the same pid and counter;
        // 'O''Brien' is how SQL writes one quote inside a literal.
        for (const char* sql : {"drop schema if exists %1 cascade", "create schema %1",
                                "create table %1.items (id int primary key, name text, price numeric(20, 6))",
                                "insert into %1.items values (1, 'a', 1.5), (2, 'O''Brien', "
                                "12345678901234.123456), (3, 'c', 3)"})
            FConn.ExecuteDirect(QString::fromLatin1(sql).arg(s));
        FConn.SetAdmin(FOwner);
        SetMainConnection(&FConn);
    }
    void TearDown() override {
        SetMainConnection(nullptr);
        if (!FOwner.isEmpty()) FConn.ExecuteDirect("drop schema if exists " + FOwner.toLower() + " cascade");
    }
    // A separate query with the id bound reads what the server stored, independent of the table
    // under test.
    String NameOnServer(int Id) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText("select name from " + FOwner.toLower() + ".items where id = :id");
        q.ParamByName("id")->SetAsInteger(Id);
        q.Open();
        return q.Fields()->Fields(0)->AsString();
    }
    TBrixSQLConnection FConn{nullptr};
    String FOwner;
};

TEST_F(SQLTablePg, OpensTheStatementWithTheOwnerAndItsValuesBound) {
    TBrixDBSQLTable t(nullptr);
    t.SetSQLConnection(&FConn);
    t.SetCommandType(ctQuery);
    t.SetSQLText("select id, name, price from <owner>.items\nwhere id >= :lo and name <> :skip\norder by id");
    // With lo = 2 only ids 2 and 3 pass, and neither name equals the skip text, so 2 rows; the
    // text with its quote must be compared as a plain value.
    t.OnBindParams = [](TBrixDBSQLTable*, TParams* Params) {
        Params->ParamByName("lo")->SetAsInteger(2);
        // A value never becomes part of the statement.
        Params->ParamByName("skip")->SetAsString("x'; drop table items; --");
    };
    t.SetAutoNumbering(true);
    t.Open();
    ASSERT_EQ(t.RecordCount(), 2);
    TField* price = t.FieldByName("price");
    EXPECT_EQ(std::type_index(typeid(*price)), std::type_index(typeid(TBrixDBVTFMTBCDField)));
    t.First();
    EXPECT_EQ(t.FieldByName("name")->AsString().toStdString(), "O'Brien");
    // 12345678901234.123456 has 14 + 6 = 20 significant digits, more than a double keeps, so the
    // exact text shows the value came through unrounded.
    EXPECT_EQ(static_cast<TDecimalField*>(price)->AsBCDText().toStdString(), "12345678901234.123456");
    // The row numbers follow the cursor order from 1: id 2 gets 1 and id 3 gets 2.
    EXPECT_EQ(t.FieldByName("AutoNumbering")->AsInteger(), 1);
    t.Next();
    EXPECT_EQ(t.FieldByName("AutoNumbering")->AsInteger(), 2);

    // The whole table by its qualified name.
    TBrixDBSQLTable all(nullptr);
    all.SetSQLConnection(&FConn);
    all.SetSQLText("<owner>.items");
    all.Open();
    EXPECT_EQ(all.RecordCount(), 3);
}

TEST_F(SQLTablePg, RefreshingCustomizesTheTextAgainAndRefreshesTheClone) {
    TBrixDBSQLTable t(nullptr);
    t.SetSQLConnection(&FConn);
    t.SetCommandType(ctQuery);
    int customized = 0;
    int lo = 1;
    // Runs once on Open and again on each Refresh, as customized going from 1 to 2 shows; the :lo
    // it writes is filled from lo by OnBindParams.
    t.OnCustomizeSqlText = [&](TBrixDBSQLTable* Sender) {
        ++customized;
        Sender->SetSQLText("select id, name from <owner>.items where id >= :lo order by id");
    };
    t.OnBindParams = [&](TBrixDBSQLTable*, TParams* Params) { Params->ParamByName("lo")->SetAsInteger(lo); };
    t.SetAutoNumbering(true);
    t.Open();
    EXPECT_EQ(customized, 1);
    EXPECT_EQ(t.RecordCount(), 3);

    // A change written back through the provider; the row number is no column of the server's.
    t.Locate("id", 3, {});
    t.Edit();
    t.FieldByName("name")->SetAsString("changed");
    t.Post();
    // Besides the returned 0, the name read back from the server confirms that the edit was
    // written.
    EXPECT_EQ(t.ApplyUpdates(0), 0);
    EXPECT_EQ(NameOnServer(3).toStdString(), "changed");

    // The clone is taken before the insert and the Refresh; afterwards t.Clone() is still this
    // pointer and sees ids 2 to 4 (lo = 2 plus the new row 4), so the refresh renews the clone
    // instead of replacing it.
    TBrixDBVirtualTable* clone = t.GetClone();
    clone->Last();
    FConn.ExecuteDirect("insert into " + FOwner.toLower() + ".items values (4, 'd', 4)");
    lo = 2;
    t.Refresh();
    EXPECT_EQ(customized, 2);
    EXPECT_EQ(t.RecordCount(), 3);
    ASSERT_EQ(t.Clone(), clone);
    EXPECT_EQ(clone->RecordCount(), 3);
    clone->Last();
    EXPECT_EQ(clone->FieldByName("id")->AsInteger(), 4);
    // Both cursors read the same new data.
    clone->First();
    // The edit made through the clone on id 2 is read back through t without any apply.
    clone->Edit();
    clone->FieldByName("name")->SetAsString("via clone");
    clone->Post();
    t.First();
    EXPECT_EQ(t.FieldByName("name")->AsString().toStdString(), "via clone");

    // Closing drops the clone, so Clone() gives nullptr afterwards.
    t.Close();
    EXPECT_EQ(t.Clone(), nullptr);
}

} // namespace
