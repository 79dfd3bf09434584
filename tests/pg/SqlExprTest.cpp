// The SQL driver against a real PostgreSQL server: scripts/test starts one and names it in BRX_PGHOST,
// BRX_PGPORT, BRX_PGDATABASE and BRX_PGUSER. Without BRX_PGHOST these tests are skipped; with it, a server
// that cannot be reached fails them.
#include "platform/db/DBClient.h"
#include "platform/db/SqlExpr.h"
#include "common/TestServer.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Each test starts with an open connection to the test server and is skipped when there is none.
class SqlExpr : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        Connect(FConn);
    }
    // Static, so tests can open further sessions of their own with the same parameters.
    static void Connect(TSQLConnection& C) {
        SetTestServerParams(C);
        C.Open();
    }
    static String Scalar(TSQLConnection& C, const String& SQL) { return ScalarOf(C, SQL); }
    // A new object in the sample package's table, with a key no other test uses.
    static String NewArticle(TSQLConnection& C, const String& Name) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&C);
        // "returning id" makes the insert give a row back, so it is opened as a query rather than
        // executed.
        q.SQL()->SetText(
            "insert into brx.articol (id, denumire) values (nextval('brx.seq_articol'), :n) returning id");
        q.ParamByName("n")->SetAsString(Name);
        q.Open();
        // The key comes back as a decimal field; its text can be spliced into SQL or bound again
        // with SetAsBCDText.
        return dynamic_cast<TFMTBCDField*>(q.Fields()->Fields(0))->AsBCDText();
    }
    TSQLConnection FConn{nullptr};
};

TEST_F(SqlExpr, ConnectsRunsAndDisconnectsClosingItsDatasets) {
    EXPECT_TRUE(FConn.Connected());
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&FConn);
    q.SQL()->SetText("select 1 as one union all select 2");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    // Field names are matched regardless of case: "ONE" and "one" find the same column.
    EXPECT_EQ(q.FieldByName("ONE")->AsInteger(), 1);
    q.Next();
    EXPECT_EQ(q.FieldByName("one")->AsInteger(), 2);
    FConn.Close();
    EXPECT_FALSE(FConn.Connected());
    EXPECT_FALSE(q.Active());
    // A dataset opens its connection when it opens.
    q.Open();
    EXPECT_TRUE(FConn.Connected());

    TSQLConnection bad(nullptr);
    // Only host, port and user come from the environment; the database name is one the server
    // lacks.
    bad.Params()->SetValues("HostName", TestServerEnv("BRX_PGHOST"));
    bad.Params()->SetValues("Port", TestServerEnv("BRX_PGPORT"));
    bad.Params()->SetValues("Database", "no_such_database");
    bad.Params()->SetValues("User_Name", TestServerEnv("BRX_PGUSER"));
    EXPECT_THROW(bad.Open(), ESQLError);
    // A failed open leaves the connection closed.
    EXPECT_FALSE(bad.Connected());
}

TEST_F(SqlExpr, ValuesAreBoundNeverSplicedIntoTheStatement) {
    FConn.ExecuteDirect("create temp table t (id int, s text)");
    // Quotes, semicolons, comment markers, parameter-like markers and backslashes; the null String
    // in fourth place is sent as SQL NULL through Clear.
    const String nasty[] = {"'); drop table t; --", "O'Brien \"x\"; select 1", ":a $1 \\' ''", String()};
    TParams params;
    params.CreateParam(ftInteger, "id", ptInput);
    params.CreateParam(ftString, "s", ptInput);
    for (int i = 0; i < 4; ++i) {
        params.ParamByName("id")->SetAsInteger(i);
        if (nasty[i].isNull())
            params.ParamByName("s")->Clear();
        else
            params.ParamByName("s")->SetAsString(nasty[i]);
        // Execute returns the affected row count: one per insert.
        EXPECT_EQ(FConn.Execute("insert into t (id, s) values (:id, :s)", &params), 1);
    }
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&FConn);
    // The second condition lets the null case find the null row, since s = NULL matches nothing;
    // the one parameter s is used twice.
    q.SQL()->SetText("select id, s from t where s = :s or (:s is null and s is null) order by id");
    for (int i = 0; i < 4; ++i) {
        q.Close();
        if (nasty[i].isNull())
            q.ParamByName("s")->Clear();
        else
            q.ParamByName("s")->SetAsString(nasty[i]);
        q.Open();
        // Exactly one row per value: each string came back unchanged and matched no other.
        ASSERT_EQ(q.RecordCount(), 1) << i;
        EXPECT_EQ(q.FieldByName("id")->AsInteger(), i);
        EXPECT_EQ(q.FieldByName("s")->AsString(), nasty[i]);
        EXPECT_EQ(q.FieldByName("s")->IsNull(), nasty[i].isNull());
    }
    // Still four rows: no value was read as statement text.
    EXPECT_EQ(Scalar(FConn, "select count(*) from t"), "4");
}

TEST_F(SqlExpr, NumericIsAnExactDecimalFieldThatFillsAClientDataSet) {
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&FConn);
    q.SQL()->SetText("select 12345678901234567.89::numeric(20,2) as lit, :v::numeric(20,2) as bound, "
                     "-0.000001::numeric as small, 9223372036854775807::int8 as big, 1.5::float8 as f");
    q.ParamByName("v")->SetAsBCDText("-98765432109876543.21");
    q.Open();
    auto* lit = dynamic_cast<TFMTBCDField*>(q.FieldByName("lit"));
    ASSERT_NE(lit, nullptr);
    // The size of the decimal field is the scale of numeric(20,2).
    EXPECT_EQ(lit->Size(), 2);
    EXPECT_EQ(lit->AsBCDText(), "12345678901234567.89");
    EXPECT_EQ(dynamic_cast<TFMTBCDField*>(q.FieldByName("bound"))->AsBCDText(), "-98765432109876543.21");
    EXPECT_EQ(dynamic_cast<TFMTBCDField*>(q.FieldByName("small"))->AsBCDText(), "-0.000001");
    // An int8 also arrives as a decimal field, with all nineteen digits.
    EXPECT_EQ(dynamic_cast<TFMTBCDField*>(q.FieldByName("big"))->AsBCDText(), "9223372036854775807");
    EXPECT_EQ(q.FieldByName("f")->DataType(), ftFloat);

    // The rows go into a client dataset with the same fields, and every digit with them.
    TClientDataSet cds(nullptr);
    // The client dataset gets each field's name, type and size, so its decimal fields keep their
    // scale.
    for (int i = 0; i < q.FieldDefs()->Count(); ++i) {
        const TFieldDef* d = q.FieldDefs()->Items(i);
        cds.FieldDefs()->Add(d->Name(), d->DataType(), d->Size());
    }
    cds.CreateDataSet();
    for (q.First(); !q.Eof(); q.Next()) {
        cds.Append();
        for (int i = 0; i < q.FieldCount(); ++i) {
            auto* from = dynamic_cast<TFMTBCDField*>(q.Fields()->Fields(i));
            auto* to = dynamic_cast<TFMTBCDField*>(cds.Fields()->Fields(i));
            // Decimal fields are copied as text, so no digit passes through a double; the rest go
            // by Value.
            if (from && to)
                to->SetAsBCDText(from->AsBCDText());
            else
                cds.Fields()->Fields(i)->SetValue(q.Fields()->Fields(i)->Value());
        }
        cds.Post();
    }
    EXPECT_EQ(dynamic_cast<TFMTBCDField*>(cds.FieldByName("lit"))->AsBCDText(), "12345678901234567.89");

    // The decimal goes back to the server as the same exact value.
    TParams p;
    // AssignField takes its type and value from the client's field.
    p.CreateParam(ftUnknown, "v", ptInput)->AssignField(cds.FieldByName("lit"));
    FConn.ExecuteDirect("create temp table n (v numeric(20,2))");
    FConn.Execute("insert into n values (:v)", &p);
    // The stored value equals the literal exactly.
    EXPECT_EQ(Scalar(FConn, "select count(*) from n where v = 12345678901234567.89"), "1");

    // Without EnableBCD the server's NUMERIC is a float, as the option asks.
    FConn.SetOption(eConnEnableBCD, "False");
    q.Close();
    // Reopening is needed before the changed option is seen in the field types.
    q.Open();
    EXPECT_EQ(q.FieldByName("lit")->DataType(), ftFloat);
}

TEST_F(SqlExpr, DatesAndTimesAreTimestampFieldsToTheMicrosecond) {
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&FConn);
    q.SQL()->SetText(
        "select date '2024-02-29' as d, timestamp '2024-02-29 13:45:30.123456' as ts, "
        "time '23:59:59.5' as t, timestamp '1850-06-15 06:00' as old, :p::timestamp as back, "
        ":p::timestamp::text as back_text, now() - now() + timestamptz '2001-02-03 04:05:06' as tz");
    // The time of day as a fraction of a day: 13:45:30.123456 is 49530.123456 seconds, divided by
    // 86400.
    const TDateTime stamp = EncodeDate(2024, 2, 29) + (13 * 3600 + 45 * 60 + 30.123456) / 86400.0;
    q.ParamByName("p")->SetAsDateTime(stamp);
    q.Open();
    // A date, a time, a timestamp and a timestamp with zone all arrive as timestamp fields.
    for (const char* f : {"d", "ts", "t", "old", "back", "tz"}) {
        EXPECT_NE(dynamic_cast<TSQLTimeStampField*>(q.FieldByName(f)), nullptr) << f;
        EXPECT_EQ(q.FieldByName(f)->DataType(), ftTimeStamp) << f;
    }
    EXPECT_EQ(q.FieldByName("d")->AsDateTime(), EncodeDate(2024, 2, 29));
    EXPECT_NEAR(q.FieldByName("ts")->AsDateTime(), stamp, 1e-11);
    // A time alone is only a fraction of day zero: 86399.5 / 86400.
    EXPECT_NEAR(q.FieldByName("t")->AsDateTime(), (86399.5) / 86400.0, 1e-11);
    // Before 1899-12-30 the day counts back and the time of day forward, as TDateTime has it.
    EXPECT_NEAR(q.FieldByName("old")->AsDateTime(), EncodeDate(1850, 6, 15) - 0.25, 1e-11);
    // The server's own text of the bound value shows that the microseconds survived the bind.
    EXPECT_EQ(q.FieldByName("back_text")->AsString(), "2024-02-29 13:45:30.123456");
    EXPECT_NEAR(q.FieldByName("back")->AsDateTime(), stamp, 1e-11);
    // A time with a zone comes in the session's zone, which is the client's.
    TSQLQuery local(nullptr);
    local.SetSQLConnection(&FConn);
    local.SQL()->SetText("select timestamptz '2001-02-03 04:05:06' at time zone current_setting('TimeZone')");
    local.Open();
    // Compared against the server's own conversion into the session zone, so the result holds
    // whatever that zone is.
    EXPECT_NEAR(q.FieldByName("tz")->AsDateTime(), local.Fields()->Fields(0)->AsDateTime(), 1e-11);
}

TEST_F(SqlExpr, TransactionsCommitAndRollBackAtReadCommitted) {
    TSQLConnection other(nullptr);
    Connect(other);
    const String id = NewArticle(FConn, "tx");
    TParams p;
    p.CreateParam(ftUnknown, "id", ptInput)->SetAsBCDText(id);

    TTransactionDesc td;
    // The ID is what Commit and Rollback are matched against.
    td.TransactionID = 7;
    td.IsolationLevel = xilREADCOMMITTED;
    FConn.StartTransaction(td);
    EXPECT_TRUE(FConn.InTransaction());
    EXPECT_EQ(Scalar(FConn, "show transaction_isolation"), "read committed");
    FConn.Execute("update brx.articol set denumire = 'changed' where id = :id", &p);
    const String sql = "select denumire from brx.articol where id = " + id;
    // The other session still sees the old name: the update is not committed.
    EXPECT_EQ(Scalar(other, sql), "tx");
    // A second start while a transaction is open is refused.
    EXPECT_THROW(FConn.StartTransaction(td), EDatabaseError);
    TTransactionDesc wrong = td;
    wrong.TransactionID = 8;
    // A commit naming another ID is refused, and the transaction stays open for the rollback
    // below.
    EXPECT_THROW(FConn.Commit(wrong), EDatabaseError);
    FConn.Rollback(td);
    EXPECT_FALSE(FConn.InTransaction());
    EXPECT_EQ(Scalar(FConn, sql), "tx");

    FConn.StartTransaction(td);
    // Read committed: what another session commits meanwhile is seen by the next statement.
    other.Execute("update brx.articol set denumire = 'other' where id = :id", &p);
    // Committed by the other session in autocommit, so the next statement here sees it inside the
    // transaction.
    EXPECT_EQ(Scalar(FConn, sql), "other");
    FConn.Execute("update brx.articol set denumire = 'committed' where id = :id", &p);
    FConn.Commit(td);
    EXPECT_EQ(Scalar(other, sql), "committed");

    // A commit after a failed statement is no commit: the server rolled the work back, and says so.
    FConn.StartTransaction(td);
    FConn.Execute("update brx.articol set denumire = 'lost' where id = :id", &p);
    // The failed division aborts the transaction on the server.
    EXPECT_THROW(FConn.ExecuteDirect("select 1/0"), ESQLError);
    // The commit reports the server's error, and the transaction is over.
    EXPECT_THROW(FConn.Commit(td), ESQLError);
    EXPECT_FALSE(FConn.InTransaction());
    // The other session never sees "lost".
    EXPECT_EQ(Scalar(other, sql), "committed");
}

TEST_F(SqlExpr, AFailedTransactionStartFreesItsId) {
    TSQLConnection other(nullptr);
    Connect(other);
    const String pid = Scalar(FConn, "select pg_backend_pid()");
    TParams p;
    p.CreateParam(ftInteger, "pid", ptInput)->SetAsInteger(pid.toInt());
    // The other session ends this connection's server process.
    other.Execute("select pg_terminate_backend(:pid)", &p);
    // The session is gone and no new one can be made.
    const String host = FConn.Params()->Values("HostName");
    // Any reconnect now fails, since no server is reached at that host.
    FConn.Params()->SetValues("HostName", "/nonexistent");
    TTransactionDesc td;
    td.TransactionID = 3;
    EXPECT_THROW(FConn.StartTransaction(td), ESQLError);
    // The failed start leaves no transaction open under ID 3.
    EXPECT_FALSE(FConn.InTransaction());
    FConn.Params()->SetValues("HostName", host);
    FConn.Close();
    FConn.Open();
    // The same ID 3 starts again once a working session exists.
    FConn.StartTransaction(td);
    EXPECT_TRUE(FConn.InTransaction());
    FConn.Commit(td);
}

TEST_F(SqlExpr, StoredProceduresTakeTheirParametersFromTheServer) {
    TSQLStoredProc post(nullptr);
    post.SetSQLConnection(&FConn);
    // The parameters are read from the server's catalogue when the name is set.
    post.SetStoredProcName("BRX.PKG_ARTICOL.SP_POSTRECORDS");
    ASSERT_EQ(post.Params()->Count(), 2);
    EXPECT_EQ(post.Params()->Items(0)->Name(), "p_new");
    EXPECT_EQ(post.Params()->Items(0)->ParamType(), ptInput);
    EXPECT_EQ(post.Params()->Items(0)->DataType(), ftFMTBcd);
    EXPECT_EQ(post.Params()->Items(1)->ParamType(), ptInputOutput);

    TSQLStoredProc insert(nullptr);
    insert.SetSQLConnection(&FConn);
    insert.SetStoredProcName("BRX.PKG_ARTICOL.SP_INSERTRECORD");
    // No parameters, so it runs with nothing bound.
    EXPECT_EQ(insert.Params()->Count(), 0);
    insert.ExecProc();
    TParams row;
    row.CreateParam(ftString, "n", ptInput)->SetAsString("posted");
    row.CreateParam(ftUnknown, "p", ptInput)->SetAsBCDText("1234.56");
    FConn.Execute("insert into brx.tmp_articol (denumire, pret) values (:n, :p)", &row);

    post.Params()->Items(0)->SetAsBCDText("1");
    post.Params()->Items(1)->SetAsInteger(0);
    post.ExecProc();
    const int key = post.Params()->Items(1)->AsInteger();
    // The second parameter comes back from the procedure with a positive key.
    EXPECT_GT(key, 0);
    EXPECT_EQ(
        Scalar(FConn, "select pret from brx.articol where id = " + String::number(key)).replace(',', '.'),
        "1234.56");

    // Outputs first, as the count procedure has them.
    TSQLStoredProc count(nullptr);
    count.SetSQLConnection(&FConn);
    // Found by a mixed-case name too.
    count.SetStoredProcName("brx.GETRECORDCOUNT");
    ASSERT_EQ(count.Params()->Count(), 2);
    EXPECT_EQ(count.Params()->Items(0)->ParamType(), ptOutput);
    count.Params()->Items(1)->SetAsString("brx.tmp_articol");
    count.ExecProc();
    // One row in brx.tmp_articol, the one inserted above.
    EXPECT_EQ(count.Params()->Items(0)->AsInteger(), 1);

    TSQLStoredProc missing(nullptr);
    missing.SetSQLConnection(&FConn);
    // An unknown routine is refused when its name is set.
    EXPECT_THROW(missing.SetStoredProcName("BRX.PKG_ARTICOL.SP_NOSUCH"), EDatabaseError);
    // So is a name carrying statement text.
    EXPECT_THROW(missing.SetStoredProcName("brx.x; drop table brx.articol"), EDatabaseError);
}

TEST_F(SqlExpr, AParameterCountMismatchIsTheServersError) {
    TParams p;
    p.CreateParam(ftInteger, "a", ptInput)->SetAsInteger(1);
    try {
        // The text asks for a second positional parameter while only one value is bound.
        FConn.Execute("select $2::int + :a", &p);
        FAIL() << "the server took one value for two parameters";
    } catch (const ESQLError& e) {
        EXPECT_EQ(e.SQLState(), "08P01");
        // The server's message names the missing count.
        EXPECT_TRUE(e.Message().contains("2")) << e.Message().toStdString();
    }
    // The connection goes on working.
    EXPECT_EQ(Scalar(FConn, "select 5"), "5");
}

TEST_F(SqlExpr, ARowLockHeldByAnotherSessionFailsAtOnce) {
    const String id = NewArticle(FConn, "locked");
    TSQLConnection other(nullptr);
    Connect(other);
    TSQLStoredProc lock1(nullptr), lock2(nullptr);
    lock1.SetSQLConnection(&FConn);
    lock2.SetSQLConnection(&other);
    lock1.SetStoredProcName("BRX.PKG_ARTICOL.SP_LOCKRECORD");
    lock2.SetStoredProcName("BRX.PKG_ARTICOL.SP_LOCKRECORD");
    // One parameter: the row's id.
    ASSERT_EQ(lock1.Params()->Count(), 1);
    lock1.Params()->Items(0)->SetAsBCDText(id);
    lock2.Params()->Items(0)->SetAsBCDText(id);

    TTransactionDesc td1, td2;
    td1.TransactionID = 11;
    td2.TransactionID = 12;
    FConn.StartTransaction(td1);
    // The first session holds the row's lock until its transaction ends.
    lock1.ExecProc();
    other.StartTransaction(td2);
    try {
        // The second session's lock must fail straight away rather than wait for the first.
        lock2.ExecProc();
        FAIL() << "a second session locked a locked row";
    } catch (const ESQLError& e) {
        EXPECT_EQ(e.SQLState(), "55P03");
        // The driver reports the server's error under this message.
        EXPECT_EQ(e.Message(), "Record Locked");
    }
    // Rolling back the second session first; committing the first releases the row.
    other.Rollback(td2);
    FConn.Commit(td1);
    // Once the first transaction ends the row is free.
    other.StartTransaction(td2);
    lock2.ExecProc();
    other.Rollback(td2);
}

TEST_F(SqlExpr, NamesGivenToServerRoutinesAreCheckedAgainstTheCatalogue) {
    TSQLStoredProc clear(nullptr);
    clear.SetSQLConnection(&FConn);
    clear.SetStoredProcName("BRX.SP_CLEARTABLE");
    ASSERT_EQ(clear.Params()->Count(), 1);
    // Refused are an existing table (it is shown to exist below), text with a statement added, a
    // name that does not exist, and a name with a WHERE clause added.
    const String refused[] = {"brx.articol", "brx.tmp_articol; drop table brx.articol", "no_such_table",
                              "brx.tmp_articol where true"};
    for (const String& name : refused) {
        clear.Params()->Items(0)->SetAsString(name);
        EXPECT_THROW(clear.ExecProc(), ESQLError) << name.toStdString();
    }
    EXPECT_EQ(Scalar(FConn, "select to_regclass('brx.articol') is not null"), "True");
    // An upper-case name of a table that is accepted.
    clear.Params()->Items(0)->SetAsString("BRX.TMP_ARTICOL");
    clear.ExecProc();
}

TEST_F(SqlExpr, TheDecodeProcedureJoinsCheckedDisplayFields) {
    const String id = NewArticle(FConn, "decoded");
    TParams p;
    p.CreateParam(ftUnknown, "id", ptInput)->SetAsBCDText(id);
    // The price is set so the displays that join it have a number to show.
    FConn.Execute("update brx.articol set pret = 2.5 where id = :id", &p);
    TSQLStoredProc decode(nullptr);
    decode.SetSQLConnection(&FConn);
    decode.SetStoredProcName("BRX.PKG_DECODE.DODECODE");
    // Five parameters, the output first.
    ASSERT_EQ(decode.Params()->Count(), 5);
    EXPECT_EQ(decode.Params()->Items(0)->ParamType(), ptOutput);
    const std::pair<const char*, String> cases[] = {
        {"DENUMIRE", "decoded"},
        {"DENUMIRE || Chr(13) || PRET", "decoded\r2.50"},
        {"DENUMIRE ||';'|| PRET", "decoded;2.50"},
    };
    for (const auto& [display, text] : cases) {
        decode.Params()->Items(1)->SetAsString("brx.articol");
        decode.Params()->Items(2)->SetAsString("ID");
        decode.Params()->Items(3)->SetAsString(display);
        decode.Params()->Items(4)->SetAsBCDText(id);
        decode.ExecProc();
        EXPECT_EQ(decode.Params()->Items(0)->AsString(), text) << display;
    }
    // A subquery, an unknown field and a literal in the display expression are each refused.
    for (const char* display : {"DENUMIRE || (select 1)", "no_such_field", "pret ||';'|| 1"}) {
        decode.Params()->Items(3)->SetAsString(display);
        EXPECT_THROW(decode.ExecProc(), ESQLError) << display;
    }
}

// A table named bare is the owner's, found in the owner's schema, never through the caller's search path
// (which here holds a table of the same name, or nothing of the owner's).
TEST_F(SqlExpr, TheDecodeProcedureFindsABareTableInTheOwnersSchema) {
    const String id = NewArticle(FConn, "of the owner");
    // A schema per process, as the suite runs twice at once.
    const String other = QStringLiteral("brxdecode%1").arg(getpid());
    const TScratchSchema scratch(FConn, other);
    FConn.ExecuteDirect("create table " + other + ".articol (id numeric, denumire text)");
    // The same id under a different name, so the text that comes back shows which table was read.
    FConn.ExecuteDirect("insert into " + other + ".articol values (" + id + ", 'of the search path')");
    TSQLStoredProc decode(nullptr);
    decode.SetSQLConnection(&FConn);
    decode.SetStoredProcName("BRX.PKG_DECODE.DODECODE");
    const std::pair<String, String> cases[] = {
        {"public", "ARTICOL"},     {other, "ARTICOL"},     {other, "articol"},
        {"public", "BRX.ARTICOL"}, {other, "\"articol\""},
    };
    for (const auto& [path, table] : cases) {
        // Set per case, since the search path is what each case varies.
        FConn.ExecuteDirect("set search_path = " + path);
        decode.Params()->Items(1)->SetAsString(table);
        decode.Params()->Items(2)->SetAsString("ID");
        decode.Params()->Items(3)->SetAsString("DENUMIRE");
        decode.Params()->Items(4)->SetAsBCDText(id);
        decode.ExecProc();
        EXPECT_EQ(decode.Params()->Items(0)->AsString(), "of the owner")
            << table.toStdString() << " on " << path.toStdString();
    }
    // A table named with its owner is that owner's.
    decode.Params()->Items(1)->SetAsString(other + ".ARTICOL");
    decode.ExecProc();
    EXPECT_EQ(decode.Params()->Items(0)->AsString(), "of the search path");
    FConn.ExecuteDirect("reset search_path");
}

TEST_F(SqlExpr, TheRightsProcedureGivesTheUsersRows) {
    FConn.ExecuteDirect(
        "insert into brixadmin.drepturi_user values (424242, 'CONFIGGRILE', 3) on conflict do nothing");
    TSQLStoredProc rights(nullptr);
    rights.SetSQLConnection(&FConn);
    rights.SetStoredProcName("BRIXADMIN.PKG_USERFIRME.GET_DREPTURI_USER");
    ASSERT_EQ(rights.Params()->Count(), 1);
    rights.Params()->Items(0)->SetAsInteger(424242);
    // The procedure gives rows, so it is opened rather than executed.
    rights.Open();
    ASSERT_EQ(rights.RecordCount(), 1);
    // The field name keeps its mixed case.
    EXPECT_EQ(rights.Fields()->Fields(0)->FieldName(), "CodExternFunctie");
    EXPECT_EQ(rights.FieldByName("CodExternFunctie")->AsString(), "CONFIGGRILE");
    EXPECT_EQ(rights.Fields()->Fields(1)->AsInteger(), 3);
}

TEST_F(SqlExpr, TheDictionaryViewsAnswerTheDictionaryReadersStatements) {
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&FConn);
    // Each row becomes its fields' text joined by "|", so a whole result compares as a list of
    // strings.
    auto rows = [&](const String& SQL) {
        q.Close();
        q.SQL()->SetText(SQL);
        q.Open();
        std::vector<String> out;
        for (; !q.Eof(); q.Next()) {
            String row;
            for (int i = 0; i < q.FieldCount(); ++i)
                row += (i ? "|" : "") + q.Fields()->Fields(i)->AsString();
            out.push_back(row);
        }
        return out;
    };
    const std::vector<String> packages =
        rows("select OWNER, OBJECT_NAME from ALL_OBJECTS where OBJECT_TYPE='PACKAGE' and OWNER='BRX' "
             "order by OBJECT_NAME");
    EXPECT_EQ(packages, (std::vector<String>{"BRX|PKG_ARTICOL", "BRX|PKG_DECODE", "BRX|PKG_DOCUMENT"}));
    const std::vector<String> procs =
        rows("select OWNER, PACKAGE_NAME, OBJECT_NAME from ALL_ARGUMENTS where PACKAGE_NAME='PKG_DECODE' "
             "and OWNER='BRX' group by OWNER, PACKAGE_NAME, OBJECT_NAME order by OBJECT_NAME");
    EXPECT_EQ(procs, (std::vector<String>{"BRX|PKG_DECODE|DODECODE", "BRX|PKG_DECODE|DODECODEMANY"}));
    const std::vector<String> spec =
        rows("select TEXT from ALL_SOURCE where OWNER='BRX' and name='PKG_ARTICOL' "
             "and type='PACKAGE' order by LINE");
    ASSERT_FALSE(spec.empty());
    // The package specification's first line declares a procedure.
    EXPECT_TRUE(spec.front().startsWith("PROCEDURE SP_BOOKMARKS(")) << spec.front().toStdString();
    EXPECT_FALSE(rows("select TEXT from ALL_SOURCE where OWNER='BRX' and name='PKG_ARTICOL' "
                      "and type='PACKAGE BODY' order by LINE")
                     .empty());
    // No errors are listed for the package body.
    EXPECT_TRUE(rows("SELECT Line, Position, Text from USER_ERRORS where Name='PKG_ARTICOL' and "
                     "Type='PACKAGE BODY' order by Sequence")
                    .empty());
}

TEST_F(SqlExpr, DriverOptionsShapeTheFields) {
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&FConn);
    q.SQL()->SetText("select 'ab'::char(5) as c, repeat('x', 300)::varchar(300) as v, 'y'::varchar(10) as s, "
                     "'t'::text as t");
    struct TCase {
        TSQLConnectionOption Option;
        const char* Value;
        const char* Field;
        TFieldType Type;
        const char* Text;
    };
    // Option values are read without regard to case or surrounding spaces; an untrimmed char(5)
    // keeps its padding; without LongStrings a varchar(300) is a memo, with it a string, while
    // text stays a memo either way.
    const TCase cases[] = {
        {eConnTrimFixedChar, "False", "c", ftString, "ab   "},
        {eConnTrimFixedChar, " true ", "c", ftString, "ab"},
        {eConnLongStrings, "False", "v", ftMemo, nullptr},
        {eConnLongStrings, "TRUE", "v", ftString, nullptr},
        {eConnLongStrings, "TRUE", "s", ftString, "y"},
        {eConnLongStrings, "TRUE", "t", ftMemo, "t"},
    };
    for (const TCase& c : cases) {
        FConn.SetOption(c.Option, c.Value);
        q.Close();
        q.Open();
        EXPECT_EQ(q.FieldByName(c.Field)->DataType(), c.Type) << c.Field << " " << c.Value;
        if (c.Text) {
            EXPECT_EQ(q.FieldByName(c.Field)->AsString(), c.Text) << c.Field << " " << c.Value;
        }
    }
    // After the last case the 300-character varchar is a string field of size 300, with every
    // character kept.
    EXPECT_EQ(q.FieldByName("v")->Size(), 300);
    EXPECT_EQ(q.FieldByName("v")->AsString(), String(300, 'x'));
    // The internal name becomes the session's application_name.
    FConn.SetOption(eConnInternalName, "brx test");
    EXPECT_EQ(Scalar(FConn, "select current_setting('application_name')"), "brx test");
}

TEST_F(SqlExpr, TablesOpenInTheirIndexOrderByCheckedNames) {
    FConn.ExecuteDirect("create temp table tt (a int, b text)");
    FConn.ExecuteDirect("insert into tt values (2, 'x'), (1, 'y'), (3, 'w')");
    TSQLTable t(nullptr);
    t.SetSQLConnection(&FConn);
    // An upper-case name finds the lower-case temporary table.
    t.SetTableName("TT");
    // Ordered by b: 'w', 'x', 'y', which are rows 3, 2 and 1.
    t.SetIndexFieldNames("B");
    t.Open();
    std::vector<int> order;
    for (; !t.Eof(); t.Next())
        order.push_back(t.FieldByName("a")->AsInteger());
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    // A table opened this way cannot be modified.
    EXPECT_FALSE(t.CanModify());
    t.Close();
    // A table name with statement text is refused at Open.
    t.SetTableName("tt; drop table tt");
    EXPECT_THROW(t.Open(), EDatabaseError);
    // tt still holds its three rows.
    EXPECT_EQ(Scalar(FConn, "select count(*) from tt"), "3");
}

TEST_F(SqlExpr, PreparedStatementsRunAgainWithNewValues) {
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&FConn);
    // Prepared once, then run again with each new value.
    q.SetPrepared(true);
    q.SQL()->SetText("select :a::int * 2 as v");
    for (int i = 1; i <= 3; ++i) {
        q.ParamByName("a")->SetAsInteger(i);
        q.Open();
        EXPECT_EQ(q.FieldByName("v")->AsInteger(), i * 2);
        q.Close();
    }
    // Three runs left a single prepared statement in this session.
    EXPECT_EQ(Scalar(FConn, "select count(*) from pg_prepared_statements"), "1");
}

} // namespace
