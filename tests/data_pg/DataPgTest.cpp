// The data layer against a real PostgreSQL server: scripts/test starts one and names it in BRX_PGHOST,
// BRX_PGPORT, BRX_PGDATABASE and BRX_PGUSER. Without BRX_PGHOST these tests are skipped.
#include "data/BrixDBCtrl32Global.h"
#include "data/BrixDrav32Global.h"
#include "common/TestServer.h"
#include "common/ErrorOf.h"
#include "common/SearchTableData.h"

#include <cstdlib>
#include <map>
#include <random>
#include <unordered_map>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Each test gets its own FConn, opened against the test server. TearDown clears the main
// connection because some tests point it at FConn, and FConn is destroyed with the fixture.
class DataPg : public ::testing::Test {
protected:
    void SetUp() override {
        // When no server is named, the skip only returns from this SetUp, so a derived SetUp must
        // check IsSkipped() before it uses FConn.
        BRX_SKIP_WITHOUT_TEST_SERVER();
        Connect(FConn);
    }
    void TearDown() override { SetMainConnection(nullptr); }
    // Parameters are set before Open. Tests that build their own connection, with extra parameters
    // already in place, call this too.
    static void Connect(TSQLConnection& C) {
        SetTestServerParams(C);
        C.Open();
    }
    static String Scalar(TSQLConnection& C, const String& SQL) { return ScalarOf(C, SQL); }
    TBrixSQLConnection FConn{nullptr};
};

// Three spellings of EnableBCD are checked: "true" and " TRUE" (leading space, upper case) both
// give an FMTBcd field and "no" gives a float field. InternalName is expected back from the server
// as application_name.
TEST_F(DataPg, DriverParametersShapeTheFieldsOfTheServersNumbers) {
    struct TCase {
        const char* EnableBCD;
        TFieldType Type;
    };
    for (const TCase& c : {TCase{"true", ftFMTBcd}, TCase{"no", ftFloat}, TCase{" TRUE", ftFMTBcd}}) {
        TBrixSQLConnection conn(nullptr);
        conn.Params()->SetValues("EnableBCD", c.EnableBCD);
        conn.Params()->SetValues("InternalName", "brx data test");
        Connect(conn);
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&conn);
        q.SQL()->SetText("select 12.25::numeric(10, 2) as n, current_setting('application_name') as a");
        q.Open();
        EXPECT_EQ(q.FieldByName("n")->DataType(), c.Type) << c.EnableBCD;
        // 12.25 is exact in binary floating point, so the same value holds whether the field is
        // BCD or float.
        EXPECT_DOUBLE_EQ(q.FieldByName("n")->AsFloat(), 12.25);
        EXPECT_EQ(q.FieldByName("a")->AsString(), "brx data test");
    }
}

// An owner schema of this test's own whose decode procedure counts its calls and echoes what it got.
class DecodeCache : public DataPg {
protected:
    // Builds a schema of its own holding a call counter and a decode procedure that echoes its
    // four inputs joined by '|'. It then makes that schema the owner and FConn the main
    // connection, which GetTextFromServer needs.
    void SetUp() override {
        DataPg::SetUp();
        // A skipped test has no open connection, so none of the SQL below may run.
        if (IsSkipped()) return;
        // An owner of its own per test, so that no test finds texts another one left in memory.
        static int made = 0;
        // The process id together with a counter that grows with every test gives names like
        // BRXDEC1234_1 and then BRXDEC1234_2. No test then meets an owner, or its cached texts,
        // that another test left behind.
        FOwner = QStringLiteral("BRXDEC%1_%2").arg(getpid()).arg(++made);
        const String s = FOwner.toLower();
        for (const char* sql : {"drop schema if exists %1 cascade", "create schema %1",
                                "create table %1.calls (n int)", "insert into %1.calls values (0)"})
            FConn.ExecuteDirect(QString::fromLatin1(sql).arg(s));
        // The package and procedure pair is spelled as one name joined by '$'. Each call bumps
        // calls.n, so Calls() counts exactly the requests that reached the server.
        FConn.ExecuteDirect(
            QStringLiteral(
                "create procedure %1.\"pkg_decode$dodecode\"(out p_text text, p_table text, "
                "p_keyfield text, p_display text, p_code numeric) language plpgsql as $$ begin "
                "update %1.calls set n = n + 1; "
                "p_text := p_table || '|' || p_keyfield || '|' || p_display || '|' || p_code; end $$")
                .arg(s));
        // FOwner is given in upper case. The second test relies on that exact spelling when it
        // switches owners.
        FConn.SetAdmin(FOwner);
        SetMainConnection(&FConn);
    }
    void TearDown() override {
        // FOwner stays empty when SetUp was skipped, and then there is no schema to drop.
        if (!FOwner.isEmpty()) FConn.ExecuteDirect("drop schema if exists " + FOwner.toLower() + " cascade");
        DataPg::TearDown();
    }
    int Calls() { return Scalar(FConn, "select n from " + FOwner.toLower() + ".calls").toInt(); }
    // The text starts as "stale" so that a call that leaves it untouched shows up in the
    // comparison. The table number is thrown away and the key field is always ID.
    String Decode(const String& Table, const String& Display, int Code, const String& Separator = ";") {
        String text = "stale";
        int tableNo = -1;
        GetTextFromServer(Table, "ID", Display, text, tableNo, Separator, Code);
        return text;
    }
    String FOwner;
};

TEST_F(DecodeCache, ASecondRequestIsAnsweredFromMemory) {
    EXPECT_EQ(Decode("T1", "DEN", 7), "T1|ID|DEN|7");
    EXPECT_EQ(Calls(), 1);
    EXPECT_EQ(Decode("T1", "DEN", 7), "T1|ID|DEN|7");
    EXPECT_EQ(Calls(), 1);
    // Another code, table or separator is another text.
    EXPECT_EQ(Decode("T1", "DEN", 8), "T1|ID|DEN|8");
    EXPECT_EQ(Decode("T2", "DEN", 7), "T2|ID|DEN|7");
    // The echo shows how the display list is rewritten: with "#" the fields are joined by " ||
    // Chr(13) || ", and with ";" they are joined by " ||';'|| ".
    EXPECT_EQ(Decode("T1", "DEN;PRET", 7, "#"), "T1|ID|DEN || Chr(13) || PRET|7");
    EXPECT_EQ(Decode("T1", "DEN;PRET", 7), "T1|ID|DEN ||';'|| PRET|7");
    // Five calls: the first request, plus code 8, table T2, the "#" list and the ";" list. The
    // repeated request at the top cost nothing.
    EXPECT_EQ(Calls(), 5);
    // Display-field lists that begin alike are told apart by their whole text.
    const String a = "DENUMIRE_LUNGA_A_ARTICOLULUI;PRET";
    const String b = "DENUMIRE_LUNGA_A_ARTICOLULUI;COD";
    EXPECT_EQ(Decode("T1", a, 7), "T1|ID|DENUMIRE_LUNGA_A_ARTICOLULUI ||';'|| PRET|7");
    EXPECT_EQ(Decode("T1", b, 7), "T1|ID|DENUMIRE_LUNGA_A_ARTICOLULUI ||';'|| COD|7");
    EXPECT_EQ(Calls(), 7);
    EXPECT_EQ(Decode("T1", a, 7), "T1|ID|DENUMIRE_LUNGA_A_ARTICOLULUI ||';'|| PRET|7");
    EXPECT_EQ(Calls(), 7);

    // A table keeps its number.
    int first = -1, again = -1, other = -1;
    String text;
    GetTextFromServer("T1", "ID", "DEN", text, first, ";", 7);
    GetTextFromServer("T1", "ID", "DEN", text, again, ";", 7);
    GetTextFromServer("T3", "ID", "DEN", text, other, ";", 7);
    EXPECT_GT(first, 0);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(DecodeCache, ResettingACodeAndChangingTheOwnerAskTheServerAgain) {
    Decode("T1", "DEN", 7);
    Decode("T1", "DEN;PRET", 7);
    Decode("T1", "DEN", 8);
    EXPECT_EQ(Calls(), 3);
    // Resetting T1 for code 7 drops both display lists cached for that code, so both are asked
    // again (3 to 5). Code 8 stays cached, so Calls() is still 3. Resetting a table that was never
    // asked does not throw.
    ResetTextFromServer("T1", 7);
    ResetTextFromServer("NEVER_ASKED", 7);
    Decode("T1", "DEN", 8);
    EXPECT_EQ(Calls(), 3);
    Decode("T1", "DEN", 7);
    Decode("T1", "DEN;PRET", 7);
    EXPECT_EQ(Calls(), 5);

    // The same schema by another spelling is another owner: the cache starts again.
    FConn.SetAdmin(FOwner.toLower());
    Decode("T1", "DEN", 8);
    EXPECT_EQ(Calls(), 6);
    FConn.SetAdmin(FOwner);
    Decode("T1", "DEN", 8);
    EXPECT_EQ(Calls(), 7);

    // Without a main connection the decode throws this message instead of reaching the server.
    SetMainConnection(nullptr);
    EXPECT_EQ(ErrorOf([&] { Decode("T1", "DEN", 9); }), "DBConnection not initialized!");
}

// Uses the sample owner BRX and its table brx.articol. "#" joins the fields with a carriage return
// and ";" joins them with ';'. The price appears as the server renders it.
TEST_F(DataPg, TheSampleOwnersDecodeProcedureGivesTheDisplayFields) {
    FConn.SetAdmin("BRX");
    SetMainConnection(&FConn);
    const String id = Scalar(FConn, "insert into brx.articol (id, denumire, pret) values "
                                    "(nextval('brx.seq_articol'), 'decodat', 3.5) returning id");
    String text;
    int tableNo = -1;
    GetTextFromServer("brx.articol", "ID", "DENUMIRE;PRET", text, tableNo, "#", id.toInt());
    EXPECT_EQ(text, "decodat\r3.50");
    GetTextFromServer("brx.articol", "ID", "DENUMIRE;PRET", text, tableNo, ";", id.toInt());
    EXPECT_EQ(text, "decodat;3.50");
    // The row changes on the server, yet the cached text is returned until ResetTextFromServer
    // drops it.
    FConn.ExecuteDirect("update brx.articol set denumire = 'schimbat' where id = " + id);
    GetTextFromServer("brx.articol", "ID", "DENUMIRE;PRET", text, tableNo, "#", id.toInt());
    EXPECT_EQ(text, "decodat\r3.50") << "the same table, code and fields: from memory";
    ResetTextFromServer("brx.articol", id.toInt());
    GetTextFromServer("brx.articol", "ID", "DENUMIRE;PRET", text, tableNo, "#", id.toInt());
    EXPECT_EQ(text, "schimbat\r3.50");
    // Anything but the table's columns joined by the separators is refused by the server.
    for (const char* display : {"DENUMIRE || (select 1)", "DENUMIRE;PRET) --", "DENUMIRE;nope"}) {
        EXPECT_THROW(GetTextFromServer("brx.articol", "ID", display, text, tableNo, "#", id.toInt()),
                     ESQLError)
            << display;
    }
    // The procedure is called directly, skipping the rewriting GetTextFromServer does, with a list
    // that mixes both separator forms. Items 1 to 4 are filled.
    TSQLStoredProc decode(nullptr);
    decode.SetSQLConnection(&FConn);
    decode.SetStoredProcName("BRX.PKG_DECODE.DODECODE");
    decode.Params()->Items(1)->SetAsString("brx.articol");
    decode.Params()->Items(2)->SetAsString("ID");
    decode.Params()->Items(3)->SetAsString("DENUMIRE || Chr(13) || PRET ||';'|| ID");
    decode.Params()->Items(4)->SetAsBCDText(id);
    EXPECT_THROW(decode.ExecProc(), ESQLError) << "one kind of separator at a time";
}

// The batch decoder against the server's own SQL on generated rows: 64-bit keys past 2^31 and a text key
// under an ICU collation, Romanian letters in both forms and letters whose folding differs, NULL and
// duplicate texts, exact decimals of mixed scale, times; codes asked twice, missing, or 0. Seeded
// (BRX_ORACLE_SEED repeats a run).
TEST_F(DataPg, TheBatchDecoderAnswersAsTheServersOwnSQL) {
    // The seed drives every random choice below, so BRX_ORACLE_SEED replays the same rows and
    // requests.
    const unsigned seed = TestSeed("BRX_ORACLE_SEED", "batch decoder oracle");
    std::mt19937 random(seed);
    FConn.SetAdmin("BRX");
    SetMainConnection(&FConn);
    const String schema = QStringLiteral("brxbatch%1").arg(getpid());
    FConn.ExecuteDirect("drop schema if exists " + schema + " cascade");
    FConn.ExecuteDirect("create schema " + schema);
    // The destructor drops the schema on any exit from this scope, including an exception thrown
    // by the statements that follow.
    struct TDrop {
        TBrixSQLConnection& C;
        String S;
        ~TDrop() { C.ExecuteDirect("drop schema if exists " + S + " cascade"); }
    } drop{FConn, schema};
    // The words include an apostrophe, which is doubled when quoted, and '%' and '_', which are
    // wildcards in LIKE.
    const char* const words[] = {"Șură",   "Şură",   "Țeavă",  "Ţeavă", "İstanbul", "ısı",
                                 "Straße", "ſtrada", "o'neil", "50%",   "a_b",      "ăâî"};
    struct TCase {
        const char* Table;
        const char* KeyType;
        bool TextKey;
    };
    // Keys are generated as integers for both tables. The text-keyed table stores them as quoted
    // digits under an ICU collation.
    for (const TCase& c :
         {TCase{"num", "bigint", false}, TCase{"txt", "varchar(20) collate \"ro-RO-x-icu\"", true}}) {
        SCOPED_TRACE(c.Table);
        const String table = schema + "." + c.Table;
        FConn.ExecuteDirect(
            "create table " + table + " (id " + c.KeyType +
            " primary key, den varchar(40) collate \"ro-RO-x-icu\", alt text, pret numeric(14,4), "
            "data timestamp)");
        std::vector<std::int64_t> keys;
        for (int i = 0; i < 60; ++i) {
            // Text keys fall in 1..100000. Numeric keys fall in 2^31 up to 2^31+3999999999, all
            // beyond 32-bit int. A repeated key is skipped, so fewer than 60 rows may be inserted.
            const std::int64_t key = c.TextKey
                                         ? 1 + std::int64_t(random() % 100000)
                                         : (std::int64_t(1) << 31) + std::int64_t(random() % 4000000000LL);
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
            keys.push_back(key);
            const auto word = [&] {
                return random() % 5 == 0 ? String("null")
                                         : "'" + String(words[random() % 12]).replace("'", "''") + "'";
            };
            // The fraction is not zero-padded: 5 and 7 give 5.7 while 5 and 1234 give 5.1234. This
            // mixes scales within numeric(14,4), and one price in six is NULL.
            const String pret = random() % 6 == 0
                                    ? String("null")
                                    : QStringLiteral("%1.%2").arg(random() % 100000).arg(random() % 10000);
            FConn.ExecuteDirect("insert into " + table + " values ('" + String::number(key) + "', " + word() +
                                ", " + word() + ", " + pret + ", timestamp '2026-01-01' + interval '" +
                                String::number(random() % 100000) + " minutes')");
        }
        // A quarter of the 40 requests are codes 0..999 that may not exist. The rest are existing
        // keys. Code 0 and a repeat of the first request are added at the end.
        std::vector<std::int64_t> asked;
        for (int i = 0; i < 40; ++i)
            asked.push_back(random() % 4 == 0 ? std::int64_t(random() % 1000) : keys[random() % keys.size()]);
        asked.push_back(0);
        asked.push_back(asked.front());
        for (const char* separator : {";", "#"}) {
            SCOPED_TRACE(separator);
            std::unordered_map<std::int64_t, String> texts;
            // The texts map gets one entry per key that was found. Both sides go into ordered
            // maps, so missing codes are simply absent from each.
            GetTextsFromServer(table, "ID", "DEN;ALT;PRET;DATA", separator, asked, texts);
            std::map<std::int64_t, String> got(texts.begin(), texts.end()), want;
            String list;
            for (const std::int64_t a : asked)
                list += (list.isEmpty() ? "'" : ",'") + String::number(a) + "'";
            TSQLQuery q(nullptr);
            q.SetSQLConnection(&FConn);
            // concat_ws skips NULL arguments, so the expected text leaves out NULL fields together
            // with their separators.
            q.SQL()->SetText(
                QStringLiteral("select id::text, concat_ws(%1, den::text, alt, pret::text, data::text) "
                               "from %2 where id in (%3)")
                    .arg(String(separator) == "#" ? "chr(13)" : "';'", table, list));
            q.Open();
            for (; !q.Eof(); q.Next())
                want[q.Fields()->Fields(0)->AsString().toLongLong()] = q.Fields()->Fields(1)->AsString();
            // Requires more than ten found rows, so an empty result on both sides cannot pass.
            EXPECT_GT(want.size(), 10u);
            EXPECT_EQ(got, want) << "seed " << seed;
        }
    }
}

TEST_F(DataPg, NumberedTransactionsCommitRollBackAndGiveTheirIdsBack) {
    FConn.ExecuteDirect("create temp table tr (a int)");
    TTransactionDesc td;
    // The first start hands out an id of at least 1, a GlobalID 10 above it and read-committed
    // isolation. Rollback sets the id back to 0.
    BEGIN_TRANSACTION(&FConn, td);
    const std::uint32_t id = td.TransactionID;
    EXPECT_GE(id, 1u);
    EXPECT_EQ(td.GlobalID, id + 10);
    EXPECT_EQ(td.IsolationLevel, xilREADCOMMITTED);
    EXPECT_EQ(Scalar(FConn, "select current_setting('transaction_isolation')"), "read committed");
    FConn.ExecuteDirect("insert into tr values (1)");
    ROLLBACK_TRANSACTION(&FConn, td);
    EXPECT_EQ(td.TransactionID, 0u);
    EXPECT_EQ(Scalar(FConn, "select count(*) from tr"), "0");

    BEGIN_TRANSACTION(&FConn, td);
    EXPECT_EQ(td.TransactionID, id) << "the id was given back";
    FConn.ExecuteDirect("insert into tr values (1)");
    // A second start on the same connection fails and gives its own id back at once.
    TTransactionDesc second;
    EXPECT_THROW(BEGIN_TRANSACTION(&FConn, second), EDatabaseError);
    EXPECT_EQ(second.TransactionID, 0u);
    COMMIT_TRANSACTION(&FConn, td);
    EXPECT_EQ(Scalar(FConn, "select count(*) from tr"), "1");

    // A start that fails (its session is gone and no new one can be made) frees its id.
    TSQLConnection other(nullptr);
    Connect(other);
    TParams p;
    p.CreateParam(ftInteger, "pid", ptInput)->SetAsInteger(Scalar(FConn, "select pg_backend_pid()").toInt());
    other.Execute("select pg_terminate_backend(:pid)", &p);
    FConn.Params()->SetValues("HostName", "/nonexistent");
    EXPECT_THROW(BEGIN_TRANSACTION(&FConn, td), ESQLError);
    int next = 0;
    ALLOCTRANSACTIONID(next);
    EXPECT_EQ(static_cast<std::uint32_t>(next), id);
    FREETRANSACTIONID(next);
}

} // namespace

// The server procedures a net table calls, with the parameter counts it relies on; a count read from the
// server that differs stops with the procedure's name.
namespace {

// One procedure a net table calls, with the parameter count expected for it.
struct TProcCount {
    const char* Package; // "" for a procedure outside a package
    const char* Name;
    int Count;
};

const TProcCount kNetProcs[] = {
    {"PKG_ARTICOL", "SP_GOTORECORD", 1},   {"", "SP_CLEARTABLE", 1},
    {"PKG_ARTICOL", "SP_LOCKRECORD", 1},   {"PKG_ARTICOL", "SP_DELETERECORD", 1},
    {"PKG_ARTICOL", "SP_INSERTRECORD", 0}, {"PKG_ARTICOL", "SP_POSTRECORDS", 2},
    {"PKG_ARTICOL", "SP_CLEARTEMPS", 0},
};

// The count as the caller compares it: the parameter list TSQLStoredProc fetched from the server.
void CheckProcParams(TSQLConnection& C, const String& Called, const String& Bare, int Count) {
    TSQLStoredProc proc(nullptr);
    proc.SetSQLConnection(&C);
    proc.SetStoredProcName(Called);
    if (proc.Params()->Count() != Count) throw Exception(Bare + " - Stored procedure params error!");
}

// Produces, for example, "BRX.PKG_ARTICOL.SP_GOTORECORD", or "BRX.SP_CLEARTABLE" when the package
// is empty.
String Qualified(const String& Owner, const TProcCount& P) {
    return Owner + "." + (QString::fromLatin1(P.Package).isEmpty() ? String() : P.Package + String(".")) +
           P.Name;
}

} // namespace

TEST_F(DataPg, EveryServerProcedureHasTheParameterCountItsCallersRelyOn) {
    for (const TProcCount& p : kNetProcs)
        EXPECT_EQ(ErrorOf([&] { CheckProcParams(FConn, Qualified("BRX", p), p.Name, p.Count); }),
                  "<no error>")
            << Qualified("BRX", p).toStdString();
    // The decode, rights and count procedures, with their result and output parameters counted.
    const std::pair<const char*, int> others[] = {{"BRX.PKG_DECODE.DODECODE", 5},
                                                  {"BRIXADMIN.PKG_USERFIRME.GET_DREPTURI_USER", 1},
                                                  {"BRX.GETRECORDCOUNT", 2}};
    for (const auto& [name, count] : others) {
        TSQLStoredProc proc(nullptr);
        proc.SetSQLConnection(&FConn);
        proc.SetStoredProcName(name);
        EXPECT_EQ(proc.Params()->Count(), count) << name;
    }
}

TEST_F(DataPg, AProcedureWithAnotherParameterCountIsRefusedByName) {
    const String schema = QStringLiteral("brxcnt%1").arg(getpid());
    const TScratchSchema scratch(FConn, schema);
    // Each of the package's procedures, right but for the one made wrong: an extra input, an output of a
    // function, a function's result where a procedure takes none, an output missing.
    struct TCase {
        const char* Wrong;
        const char* Definition;
    };
    const TCase cases[] = {
        {"SP_GOTORECORD", "procedure %1.\"pkg_x$sp_gotorecord\"(p_id numeric, p_more numeric) language "
                          "plpgsql as $$ begin null; end $$"},
        {"SP_LOCKRECORD", "function %1.\"pkg_x$sp_lockrecord\"(p_id numeric, out p_ok integer) language "
                          "plpgsql as $$ begin p_ok := 1; "
                          "end $$"},
        {"SP_INSERTRECORD",
         "function %1.\"pkg_x$sp_insertrecord\"() returns integer language sql as $$ select 1 $$"},
        {"SP_POSTRECORDS",
         "procedure %1.\"pkg_x$sp_postrecords\"(p_new numeric) language plpgsql as $$ begin null; end $$"},
    };
    // The correct definitions, one per entry of kNetProcs. SP_CLEARTABLE stays outside the
    // package.
    const char* right[] = {
        "procedure %1.\"pkg_x$sp_gotorecord\"(p_id numeric) language plpgsql as $$ begin null; end $$",
        "procedure %1.\"pkg_x$sp_lockrecord\"(p_id numeric) language plpgsql as $$ begin null; end $$",
        "procedure %1.\"pkg_x$sp_deleterecord\"(p_id numeric) language plpgsql as $$ begin null; end $$",
        "procedure %1.\"pkg_x$sp_insertrecord\"() language plpgsql as $$ begin null; end $$",
        "procedure %1.\"pkg_x$sp_postrecords\"(p_new numeric, inout p_key numeric) language plpgsql as $$ "
        "begin null; end $$",
        "procedure %1.\"pkg_x$sp_cleartemps\"() language plpgsql as $$ begin null; end $$",
        "procedure %1.sp_cleartable(p_table text) language plpgsql as $$ begin null; end $$",
    };
    // Checks run in kNetProcs order with the package renamed to PKG_X, and the first mismatch
    // throws. Since the others are correct, the message names the wrong one.
    auto checkAll = [&] {
        for (const TProcCount& p : kNetProcs) {
            TProcCount own = p;
            if (QString::fromLatin1(p.Package) == "PKG_ARTICOL") own.Package = "PKG_X";
            CheckProcParams(FConn, Qualified(schema.toUpper(), own), p.Name, p.Count);
        }
    };
    for (const char* sql : right)
        FConn.ExecuteDirect(QStringLiteral("create or replace ") + QString::fromLatin1(sql).arg(schema));
    EXPECT_EQ(ErrorOf(checkAll), "<no error>");
    for (const TCase& c : cases) {
        const String name = QString::fromLatin1(c.Wrong).toLower();
        // The routine is dropped before its replacement is created. A new argument list would
        // otherwise add an overload, and CREATE OR REPLACE cannot turn a procedure into a
        // function.
        FConn.ExecuteDirect(QStringLiteral("drop routine %1.\"pkg_x$%2\"").arg(schema, name));
        FConn.ExecuteDirect(QStringLiteral("create ") + QString::fromLatin1(c.Definition).arg(schema));
        EXPECT_EQ(ErrorOf(checkAll), QString::fromLatin1(c.Wrong) + " - Stored procedure params error!")
            << c.Wrong;
        FConn.ExecuteDirect(QStringLiteral("drop routine %1.\"pkg_x$%2\"").arg(schema, name));
        // Only the correct definition of the routine just changed is recreated. It is matched by
        // its quoted name, which keeps the next case's starting point fully correct.
        for (const char* sql : right)
            if (QString::fromLatin1(sql).contains("pkg_x$" + name + "\""))
                FConn.ExecuteDirect(QStringLiteral("create ") + QString::fromLatin1(sql).arg(schema));
    }
    EXPECT_EQ(ErrorOf(checkAll), "<no error>");
}
