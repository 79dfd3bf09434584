// The provider against a real PostgreSQL server (see SqlExprTest.cpp): client datasets filled from an SQL
// dataset and their change logs applied back.
#include "platform/db/Provider.h"
#include "common/ErrorOf.h"
#include "common/TestServer.h"

#include <QStringList>

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

void Connect(TSQLConnection& C) {
    SetTestServerParams(C);
    C.Open();
}

class Provider : public ::testing::Test {
protected:
    // Skipping comes first, so without a test server nothing tries to connect. The wiring order
    // matters: the query needs its connection and SQL before the provider can fetch from it, and
    // the client needs its provider before Open.
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        Connect(FConn);
        // Its own table per process: the suite runs twice at once (the second time under another locale).
        FTable = QStringLiteral("prov_%1").arg(getpid());
        // Dropped before it is created, so a table left by an earlier run that stopped before
        // TearDown (and had the same process id) does not make the create fail.
        FConn.ExecuteDirect("drop table if exists " + FTable);
        FConn.ExecuteDirect("create table " + FTable +
                            " (id int primary key, name varchar(20) not null, amount numeric(12,2) "
                            "check (amount >= 0), at timestamp, note text)");
        FConn.ExecuteDirect("insert into " + FTable +
                            " values (1, 'one', 1.10, '2024-01-02 03:04:05.123456', null), "
                            "(2, 'two', 2.20, null, 'x'), (3, 'three', 3.30, null, null)");
        FQuery.SetSQLConnection(&FConn);
        // The computed column twice is read but is no column of the table; ordering by id makes
        // the fetched rows come in a known order.
        FQuery.SQL()->SetText("select id, name, amount, at, note, id * 2 as twice from " + FTable +
                              " order by id");
        FProvider.SetDataSet(&FQuery);
        FClient.SetProvider(&FProvider);
        // Open fetches every row through the provider into the client; the query is not left open
        // afterwards.
        FClient.Open();
    }
    void TearDown() override {
        // Guarded so a test that was skipped, or never connected, does not reach for the server
        // here.
        if (FConn.Connected()) FConn.ExecuteDirect("drop table if exists " + FTable);
    }
    // "id name amount" rows as the server holds them.
    QStringList ServerRows() {
        // A query of its own on the same connection, so the rows shown are the server's, not the
        // client dataset's cached copy.
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText("select id, name, amount from " + FTable + " order by id");
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.Fields()->Fields(0)->AsString() + " " + q.Fields()->Fields(1)->AsString() + " " +
                     dynamic_cast<TFMTBCDField*>(q.Fields()->Fields(2))->AsBCDText();
        return r;
    }
    void EditName(int Id, const String& Name) {
        // An ASSERT in a void helper returns only from the helper; the calling test goes on with
        // the failure recorded, so later steps may run against an unexpected row.
        ASSERT_TRUE(FClient.Locate("id", Id, {}));
        FClient.Edit();
        FClient.FieldByName("name")->SetAsString(Name);
        // Post only records the edit in the client's change log; nothing reaches the server until
        // ApplyUpdates.
        FClient.Post();
    }

    TSQLConnection FConn{nullptr};
    TSQLQuery FQuery{nullptr};
    TDataSetProvider FProvider{nullptr};
    TClientDataSet FClient{nullptr};
    String FTable;
};

} // namespace

TEST_F(Provider, OpensWithTheDriversFieldClassesAndEveryRow) {
    EXPECT_EQ(FClient.RecordCount(), 3);
    EXPECT_NE(dynamic_cast<TFMTBCDField*>(FClient.FieldByName("amount")), nullptr);
    // The size of a decimal field is its scale: 2 for numeric(12,2).
    EXPECT_EQ(FClient.FieldByName("amount")->Size(), 2);
    EXPECT_NE(dynamic_cast<TSQLTimeStampField*>(FClient.FieldByName("at")), nullptr);
    EXPECT_EQ(dynamic_cast<TFMTBCDField*>(FClient.FieldByName("amount"))->AsBCDText(), "1.1");
    EXPECT_EQ(FClient.ChangeCount(), 0);
    EXPECT_FALSE(FQuery.Active()); // opened for the fetch only

    // The client's own SQL only where the provider allows it.
    TClientDataSet other(nullptr);
    other.SetProvider(&FProvider);
    other.SetCommandText("select 1 as x");
    // Without poAllowCommandText the provider refuses a client's own CommandText, and the open
    // throws.
    EXPECT_THROW(other.Open(), EDatabaseError);
    FProvider.SetOptions({poAllowCommandText});
    other.Open();
    EXPECT_EQ(other.FieldByName("x")->AsInteger(), 1);
}

TEST_F(Provider, AppliesEditsInsertsAndDeletesAsBoundStatementsAndMergesThem) {
    // Quotes, a semicolon and a comment marker; the name can land on the server unchanged only if
    // it is sent as a bound value.
    EditName(1, "O'B\"'); drop t; --");
    FClient.Append();
    FClient.FieldByName("id")->SetAsInteger(4);
    FClient.FieldByName("name")->SetAsString("four");
    dynamic_cast<TFMTBCDField*>(FClient.FieldByName("amount"))->SetAsBCDText("12345678.91");
    FClient.Post();
    ASSERT_TRUE(FClient.Locate("id", 3, {}));
    FClient.Delete();
    // One edit, one insert and one delete.
    ASSERT_EQ(FClient.ChangeCount(), 3);

    // Zero errors are returned, and a fully applied log is merged into the data, which empties it.
    EXPECT_EQ(FClient.ApplyUpdates(0), 0);
    EXPECT_EQ(FClient.ChangeCount(), 0);
    // Row 3 is gone, row 4 is new, and row 1's name is stored character for character.
    EXPECT_EQ(ServerRows(), QStringList({"1 O'B\"'); drop t; -- 1.1", "2 two 2.2", "4 four 12345678.91"}));
    // The timestamp's microseconds were compared and kept (upWhereAll compares every field).
    FClient.Refresh();
    // Refresh fetches again from the server and finds the same three rows.
    EXPECT_EQ(FClient.RecordCount(), 3);
}

TEST_F(Provider, AFailingRowStopsEverythingWithMaxErrorsZeroAndOnlyItselfWithMinusOne) {
    EditName(1, "uno");
    FClient.Append(); // a key that is taken
    FClient.FieldByName("id")->SetAsInteger(2);
    FClient.FieldByName("name")->SetAsString("again");
    FClient.Post();
    ASSERT_TRUE(FClient.Locate("id", 3, {}));
    FClient.Delete();

    std::vector<String> seen;
    // Records the update kind, the failing row's name and its error, with any duplicate-key
    // message shortened to "duplicate".
    FClient.OnReconcileError = [&](TClientDataSet* ds, const EDatabaseError& e, TUpdateKind kind,
                                   TReconcileAction&) {
        seen.push_back(QStringLiteral("%1 %2 %3")
                           .arg(static_cast<int>(kind))
                           .arg(ds->FieldByName("name")->AsString())
                           .arg(e.Message().contains("duplicate key") ? "duplicate" : e.Message()));
    };
    // With MaxErrors 0 the first failure undoes the whole apply: the edit and the delete are not
    // kept either, all three changes stay in the log, and the server keeps its rows.
    EXPECT_EQ(FClient.ApplyUpdates(0), 1);
    EXPECT_EQ(seen, std::vector<String>({"1 again duplicate"}));
    EXPECT_EQ(FClient.ChangeCount(), 3);
    EXPECT_EQ(ServerRows(), QStringList({"1 one 1.1", "2 two 2.2", "3 three 3.3"}));

    seen.clear();
    // With -1 a failing row skips only itself: the edit and the delete are applied and leave the
    // log, and the insert stays in it as a pending insert.
    EXPECT_EQ(FClient.ApplyUpdates(-1), 1);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(ServerRows(), QStringList({"1 uno 1.1", "2 two 2.2"}));
    EXPECT_EQ(FClient.ChangeCount(), 1);
    ASSERT_TRUE(FClient.Locate("name", "again", {}));
    EXPECT_EQ(FClient.UpdateStatus(), usInserted);

    // Put right and applied again, only the insert goes.
    FClient.Edit();
    // Changing the key of a pending insert leaves it an insert; id 5 is free.
    FClient.FieldByName("id")->SetAsInteger(5);
    FClient.Post();
    EXPECT_EQ(FClient.ApplyUpdates(-1), 0);
    // The insert gave no amount, so its BCD text is empty and the row ends in a space.
    EXPECT_EQ(ServerRows(), QStringList({"1 uno 1.1", "2 two 2.2", "5 again "}));
    EXPECT_EQ(FClient.ChangeCount(), 0);
}

TEST_F(Provider, ARowChangedByAnotherUserIsReportedByTheWhereModes) {
    TSQLConnection other(nullptr);
    Connect(other);
    // The other session changes row 1's amount, while the client still holds the 1.10 it fetched.
    other.ExecuteDirect("update " + FTable + " set amount = 9 where id = 1");
    EditName(1, "mine");
    String error;
    FClient.OnReconcileError = [&](TClientDataSet*, const EDatabaseError& e, TUpdateKind, TReconcileAction&) {
        error = e.Message();
    };
    // upWhereAll puts every original value in the WHERE clause; the server's amount is no longer
    // 1.10, so no row matches and the change is reported.
    FProvider.SetUpdateMode(upWhereAll);
    EXPECT_EQ(FClient.ApplyUpdates(-1), 1);
    EXPECT_EQ(error, "Record not found or changed by another user");
    FProvider.SetUpdateMode(upWhereChanged); // the name was not changed by the other user
    EXPECT_EQ(FClient.ApplyUpdates(-1), 0);
    // The name is ours and the amount is the other session's 9.
    EXPECT_EQ(ServerRows().first(), "1 mine 9");

    // A row deleted meanwhile cannot be found by its key either.
    other.ExecuteDirect("delete from " + FTable + " where id = 2");
    // Only the key goes into the WHERE clause, and no row has key 2 now.
    FProvider.SetUpdateMode(upWhereKeyOnly);
    ASSERT_TRUE(FClient.Locate("id", 2, {}));
    FClient.Delete();
    error.clear();
    EXPECT_EQ(FClient.ApplyUpdates(-1), 1);
    EXPECT_EQ(error, "Record not found or changed by another user");
    // The failed delete stays in the log.
    EXPECT_EQ(FClient.ChangeCount(), 1);
}

TEST_F(Provider, KeysComeFromFieldFlagsWhenTheTableHasNoPrimaryKey) {
    // The table's primary key constraint, under PostgreSQL's default name of table plus "_pkey",
    // is dropped, so the server gives no key columns.
    FConn.ExecuteDirect("alter table " + FTable + " drop constraint " + FTable + "_pkey");
    FProvider.SetUpdateMode(upWhereKeyOnly);
    EditName(2, "doi");
    // Any row reaching reconciliation fails the test: a missing key must be raised as an
    // exception, not reported per row.
    FClient.OnReconcileError = [](TClientDataSet*, const EDatabaseError& e, TUpdateKind, TReconcileAction&) {
        ADD_FAILURE() << e.Message().toStdString();
    };
    EXPECT_THROW(FClient.ApplyUpdates(-1), EDatabaseError); // no key at all
    // Marking id as a key in the client's provider flags gives the WHERE clause its column.
    FClient.FieldByName("id")->SetProviderFlags({pfInKey, pfInUpdate, pfInWhere});
    EXPECT_EQ(FClient.ApplyUpdates(-1), 0);
    EXPECT_EQ(ServerRows()[1], "2 doi 2.2");
}

TEST_F(Provider, ATextWithANulIsRefusedByItsFieldBeforeAnythingIsWritten) {
    // A NUL in the middle of the text: "a", NUL, "b".
    const String nul = String("a") + QChar(u'\0') + "b";
    for (const char* field : {"name", "note"}) {
        SCOPED_TRACE(field);
        EditName(1, "uno"); // a good change before the bad one: it is not written either
        FClient.Append();
        FClient.FieldByName("id")->SetAsInteger(4);
        FClient.FieldByName("name")->SetAsString("four");
        FClient.FieldByName(field)->SetAsString(nul);
        FClient.Post();
        // The client field itself accepts the NUL; only the apply refuses it.
        ASSERT_EQ(FClient.FieldByName(field)->AsString(), nul);
        // The apply throws with the field's name before any statement is run.
        EXPECT_EQ(
            ErrorOf<EDatabaseError>([&] { FClient.ApplyUpdates(-1); }),
            QStringLiteral("Field '%1' holds a NUL character, which the server cannot store").arg(field));
        // Both the good edit and the bad insert stay in the log.
        EXPECT_EQ(FClient.ChangeCount(), 2);
        EXPECT_EQ(ServerRows(), QStringList({"1 one 1.1", "2 two 2.2", "3 three 3.3"}));
        // Neither row 1's new name nor a row 4 reached the server.
        EXPECT_EQ(ScalarOf(FConn, "select count(*) from " + FTable + " where name = 'uno' or id = 4"), "0");
        // Dropping both changes lets the next pass start from the fetched rows, with id 4 free
        // again.
        FClient.CancelUpdates();
    }

    // A bound parameter likewise; bytes go whole, NULs and all.
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&FConn);
    q.SQL()->SetText("insert into " + FTable + " (id, name) values (5, :n)");
    q.ParamByName("n")->SetAsString(nul);
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { q.ExecSQL(); }),
              "Parameter 'n' holds a NUL character, which the server cannot store");
    // Still the three rows from SetUp: the statement never ran.
    EXPECT_EQ(ScalarOf(FConn, "select count(*) from " + FTable), "3");
    // Hex encoding on the server shows the bytes that arrived, so the NULs can be checked.
    q.SQL()->SetText("select encode(:b::bytea, 'hex') as h");
    q.ParamByName("b")->SetAsBytes(TBytes{0x00, 0x41, 0x00, 0xFF});
    q.Open();
    // All four bytes came through, NULs and 0xFF included.
    EXPECT_EQ(q.FieldByName("h")->AsString(), "004100ff");
}
