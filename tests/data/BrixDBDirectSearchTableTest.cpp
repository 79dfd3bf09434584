// The direct tables without a server: the statement they run, with the owner and the filter
// placeholders, the command types they take, and their connection's lifetime.
#include "data/BrixDBDirectSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"

#include <gtest/gtest.h>

namespace {

// Fixture for every test here: the main connection's admin is "BRX", so "<owner>" expands to
// "BRX." while "<admin>" expands to "BRIXADMIN.". TearDown clears the main connection before FMain
// is destroyed, so no later test finds it set to a freed object.
class DirectTables : public ::testing::Test {
protected:
    void SetUp() override {
        FMain.SetAdmin("BRX");
        SetMainConnection(&FMain);
    }
    void TearDown() override { SetMainConnection(nullptr); }
    TBrixSQLConnection FMain{nullptr};
};

TEST_F(DirectTables, TheStatementTakesTheOwnerAndAdminSchemas) {
    TBrixDBDirectSearchTable t(nullptr);
    // Both placeholders are expanded when the text is assigned, and the result is what the SQL
    // data set holds as its CommandText.
    t.SetSQLText("select a.id, b.den from <owner>.articol a, <admin>.firme b where a.firma = b.id");
    EXPECT_EQ(t.SQLDataSet()->CommandText(),
              "select a.id, b.den from BRX.articol a, BRIXADMIN.firme b where a.firma = b.id");
    // A text of its own (nullptr) leaves the statement as it was.
    t.SetSQL(nullptr);
    EXPECT_EQ(t.SQLDataSet()->CommandText(),
              "select a.id, b.den from BRX.articol a, BRIXADMIN.firme b where a.firma = b.id");
    // The owner is read again when the statement is rebuilt.
    SetMainConnection(nullptr);
    // The main connection is now cleared, so "<owner>." is dropped entirely rather than expanded:
    // "select id from <owner>.articol" becomes "select id from articol".
    TStringList lines;
    lines.SetText("select id from <owner>.articol");
    t.SetSQL(&lines);
    EXPECT_EQ(t.SQLDataSet()->CommandText(), "select id from articol");
}

TEST_F(DirectTables, AStoredProcedureIsNoCommandType) {
    TBrixDBDirectSearchTable t(nullptr);
    // A new table runs a query. ctStoredProc is ignored whatever the current type is, as the
    // checks after ctQuery and after ctTable both show.
    EXPECT_EQ(t.CommandType(), ctQuery);
    t.SetCommandType(ctStoredProc);
    EXPECT_EQ(t.CommandType(), ctQuery);
    t.SetCommandType(ctTable);
    EXPECT_EQ(t.CommandType(), ctTable);
    t.SetCommandType(ctStoredProc);
    EXPECT_EQ(t.CommandType(), ctTable);
}

// One placeholder case. A null Filter means the setter is never called, so the table keeps its
// default filter of "1=0".
struct FilterCase {
    const char* Pattern;
    const char* Filter;
    bool Enabled;
    const char* Expected;
};

TEST_F(DirectTables, TheFilterGoesIntoThePlaceholdersOnlyWhileFilteringIsOn) {
    // Traced results: the default filter gives " WHERE 1=0"; "pret > 10" gives " WHERE pret > 10";
    // an empty filter or disabled filtering removes the placeholder without a trace;
    // "<AND_FILTER>" and "<and_filter>" are matched in either case and give " AND pret > 10".
    const FilterCase cases[] = {
        {"select * from <owner>.articol<where_filter>", nullptr, true, "select * from BRX.articol WHERE 1=0"},
        {"select * from <owner>.articol<where_filter>", "pret > 10", true,
         "select * from BRX.articol WHERE pret > 10"},
        {"select * from <owner>.articol<where_filter>", "pret > 10", false, "select * from BRX.articol"},
        {"select * from <owner>.articol<where_filter>", "", true, "select * from BRX.articol"},
        {"select * from <owner>.articol where activ = 1<AND_FILTER>", "pret > 10", true,
         "select * from BRX.articol where activ = 1 AND pret > 10"},
        {"select * from <owner>.articol where activ = 1<and_filter>", "pret > 10", false,
         "select * from BRX.articol where activ = 1"},
    };
    for (const FilterCase& c : cases) {
        // A fresh table for each case, so no filter or switch carries over from the previous case.
        TBrixDBFilteredDirectSearchTable t(nullptr);
        if (c.Filter) t.SetSimpleSQLFilter(c.Filter);
        // The filter and the switch are set before the text, and the CommandText is checked right
        // after the text is assigned.
        t.SetSQLFilteringEnabled(c.Enabled);
        t.SetSQLText(c.Pattern);
        EXPECT_EQ(t.SQLDataSet()->CommandText(), String(c.Expected))
            << c.Pattern << " / " << (c.Filter ? c.Filter : "-");
    }
}

TEST_F(DirectTables, AFilteredTableStartsWithNothingToFetch) {
    TBrixDBFilteredDirectSearchTable t(nullptr);
    EXPECT_EQ(t.SimpleSQLFilter(), "1=0");
    EXPECT_TRUE(t.SQLFilteringEnabled());
}

TEST_F(DirectTables, AConnectionFreedFirstIsForgotten) {
    // The connection is held by a unique_ptr so it can be freed while the table still refers to
    // it.
    auto conn = std::make_unique<TSQLConnection>(nullptr);
    TBrixDBFilteredDirectSearchTable t(nullptr);
    t.SetSQLConnection(conn.get());
    EXPECT_EQ(t.SQLConnection(), conn.get());
    conn.reset();
    EXPECT_EQ(t.SQLConnection(), nullptr);
    // Opening now reports the missing connection rather than reaching a freed one.
    t.SetSQLText("select 1 as id<where_filter>");
    EXPECT_THROW(t.Open(), Exception);
}

TEST_F(DirectTables, TablesOwnedByAComponentGoWithIt) {
    auto owner = std::make_unique<TComponent>(nullptr);
    // Raw new on purpose: owner.reset() frees the table, so the test must not delete it.
    auto* t = new TBrixDBFilteredDirectSearchTable(owner.get());
    t->SetName("Articole");
    // The provider is named after the table with "Provider1" appended.
    EXPECT_EQ(t->DataSetProvider()->Name(), "ArticoleProvider1");
    TSQLConnection conn(nullptr);
    t->SetSQLConnection(&conn);
    owner.reset();
    // The connection outlives the table and no longer lists it.
    EXPECT_NO_THROW(conn.Close());
}

TEST_F(DirectTables, RefreshAtPKWantsAnOpenTableAndAStatement) {
    TBrixDBFilteredDirectSearchTable t(nullptr);
    TBrixDBPatternSQLProperty pattern;
    pattern.SetText("select * from articol where id = <pk_code>");
    // Refused with no pattern, and refused again with a pattern while the table is not open.
    EXPECT_THROW(t.RefreshAtPK(nullptr, 1, dsNetEdit), Exception);
    EXPECT_THROW(t.RefreshAtPK(&pattern, 1, dsNetEdit), Exception);
}

} // namespace
