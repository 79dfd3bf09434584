// How a connection is made and kept: libpq's conventions for its settings (connection strings and URIs as
// the database, service names, any libpq keyword, the environment), the bounds every session gets (lock
// waits, keepalives), and a session that is lost and made again.
#include "common/ErrorOf.h"
#include "common/TestServer.h"
#include "platform/db/PgDriver.h"
#include "platform/db/SqlExpr.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Sets (or, with nullptr, removes) an environment variable for the length of a scope.
class TScopedEnv {
public:
    TScopedEnv(const char* Name, const char* Value) : FName(Name) {
        if (const char* old = std::getenv(Name)) FOld = old;
        if (Value)
            setenv(Name, Value, 1);
        else
            unsetenv(Name);
    }
    ~TScopedEnv() {
        if (FOld)
            setenv(FName.c_str(), FOld->c_str(), 1);
        else
            unsetenv(FName.c_str());
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    std::string FName;
    std::optional<std::string> FOld;
};

class Connection : public ::testing::Test {
protected:
    void SetUp() override { BRX_SKIP_WITHOUT_TEST_SERVER(); }
    static String Setting(TSQLConnection& C, const char* Name) {
        return ScalarOf(C, QStringLiteral("select current_setting('%1')").arg(Name));
    }
    static String Host() { return TestServerEnv("BRX_PGHOST"); }
    static String Port() { return TestServerEnv("BRX_PGPORT"); }
    static String Database() { return TestServerEnv("BRX_PGDATABASE"); }
    static String User() { return TestServerEnv("BRX_PGUSER"); }
    // A new object of the sample package; its key.
    static String NewArticle(TSQLConnection& C) {
        return ScalarOf(C, "insert into brx.articol (id, denumire) values (nextval('brx.seq_articol'), 'x') "
                           "returning id");
    }
};

// The database given as a connection string, a URI or a service name reaches the server it names; any
// libpq keyword passes through the parameters.
TEST_F(Connection, TheDatabaseMayBeAConnectionStringAURIOrAServiceAndAnyKeywordPassesThrough) {
    const std::filesystem::path services =
        std::filesystem::temp_directory_path() / ("brx_services_" + std::to_string(getpid()));
    {
        std::ofstream f(services);
        f << "[brxtest]\nhost=" << Host().toStdString() << "\nport=" << Port().toStdString()
          << "\ndbname=" << Database().toStdString() << "\nuser=" << User().toStdString()
          << "\napplication_name=from service\n";
    }
    const TScopedEnv serviceFile("PGSERVICEFILE", services.c_str());
    struct TCase {
        const char* Name;
        std::vector<std::pair<String, String>> Params;
        const char* AppName;
    };
    const String keywords = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 application_name='from string'")
                                .arg(Host(), Port(), Database(), User());
    const String uri = QStringLiteral("postgresql:///%1?host=%2&port=%3&user=%4&application_name=from%20uri")
                           .arg(Database(), Host(), Port(), User());
    const TCase cases[] = {
        {"connection string", {{"Database", keywords}}, "from string"},
        {"URI", {{"Database", uri}}, "from uri"},
        {"service", {{"Database", "service=brxtest"}}, "from service"},
        // The parameters given beside a connection string do not override it.
        {"string over parameters", {{"HostName", "/nonexistent"}, {"Database", keywords}}, "from string"},
        {"keywords in the parameters",
         {{"HostName", Host()},
          {"Port", Port()},
          {"Database", Database()},
          {"User_Name", User()},
          {"Application_Name", "from keyword"},
          {"sslmode", "disable"}},
         "from keyword"},
    };
    for (const TCase& c : cases) {
        TSQLConnection conn(nullptr);
        for (const auto& [name, value] : c.Params)
            conn.Params()->SetValues(name, value);
        ASSERT_NO_THROW(conn.Open()) << c.Name;
        EXPECT_EQ(ScalarOf(conn, "select current_database()"), Database()) << c.Name;
        EXPECT_EQ(Setting(conn, "application_name"), c.AppName) << c.Name;
        EXPECT_EQ(Setting(conn, "client_encoding"), "UTF8") << c.Name;
    }
    std::filesystem::remove(services);

    // A keyword's value reaches libpq: one it refuses says so.
    TSQLConnection bad(nullptr);
    SetTestServerParams(bad);
    bad.Params()->SetValues("SSLMode", "no-such-mode");
    EXPECT_TRUE(ErrorOf([&] { bad.Open(); }).contains("sslmode"))
        << ErrorOf([&] { bad.Open(); }).toStdString();
}

// What the user sets (parameters, the environment) is kept; only what nobody set takes the layer's
// defaults: a bound on lock waits, keepalives, a connect timeout, the program's name.
TEST_F(Connection, TheEnvironmentFillsWhatIsNotSetAndTheLayersDefaultsComeLast) {
    struct TCase {
        const char* Name;
        const char* PgOptions;
        const char* PgConnectTimeout;
        const char* PgAppName;
        std::vector<std::pair<String, String>> Params;
        // Expected: the session's lock_timeout and work_mem, libpq's connect_timeout and keepalives_idle,
        // the application name.
        const char *LockTimeout, *WorkMem, *ConnectTimeout, *KeepalivesIdle, *AppName;
    };
    const TCase cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, {}, "10s", "4MB", "30", "60", "brxgroup"},
        {"environment",
         "-c lock_timeout=1500ms -c work_mem=5MB",
         "7",
         "env app",
         {},
         "1500ms",
         "5MB",
         "7",
         "60",
         "env app"},
        {"parameters",
         "-c work_mem=5MB",
         "7",
         "env app",
         {{"options", "-c lock_timeout=2s"}, {"connect_timeout", "9"}, {"keepalives_idle", "20"}},
         "2s",
         "4MB",
         "9",
         "20",
         "env app"},
    };
    for (const TCase& c : cases) {
        const TScopedEnv options("PGOPTIONS", c.PgOptions), timeout("PGCONNECT_TIMEOUT", c.PgConnectTimeout),
            app("PGAPPNAME", c.PgAppName);
        TSQLConnection conn(nullptr);
        SetTestServerParams(conn);
        for (const auto& [name, value] : c.Params)
            conn.Params()->SetValues(name, value);
        ASSERT_NO_THROW(conn.Open()) << c.Name;
        EXPECT_EQ(Setting(conn, "lock_timeout"), c.LockTimeout) << c.Name;
        EXPECT_EQ(Setting(conn, "work_mem"), c.WorkMem) << c.Name;
        EXPECT_EQ(conn.Session().Setting("connect_timeout"), c.ConnectTimeout) << c.Name;
        EXPECT_EQ(conn.Session().Setting("keepalives_idle"), c.KeepalivesIdle) << c.Name;
        EXPECT_EQ(Setting(conn, "application_name"), c.AppName) << c.Name;
        // What the driver needs holds whatever the user set.
        EXPECT_EQ(Setting(conn, "DateStyle"), "ISO, YMD") << c.Name;
        EXPECT_EQ(Setting(conn, "extra_float_digits"), "3") << c.Name;
    }
    // The program's own name for the session wins over the environment's.
    const TScopedEnv app("PGAPPNAME", "env app");
    TSQLConnection named(nullptr);
    SetTestServerParams(named);
    named.SetOption(eConnInternalName, "brx named");
    named.Open();
    EXPECT_EQ(Setting(named, "application_name"), "brx named");
}

// A delete of an object another session is editing answers at once; a statement of the layer that waits
// for a lock ends at the bound with the protocol's message.
TEST_F(Connection, EveryLockAnswersAtOnceOrWithinTheBound) {
    TSQLConnection editor(nullptr), other(nullptr);
    ConnectToTestServer(editor);
    SetTestServerParams(other);
    other.Params()->SetValues("options", "-c lock_timeout=100ms");
    other.Open();
    const String id = NewArticle(editor);
    TSQLStoredProc lock(nullptr), remove(nullptr);
    lock.SetSQLConnection(&editor);
    lock.SetStoredProcName("BRX.PKG_ARTICOL.SP_LOCKRECORD");
    lock.Params()->Items(0)->SetAsBCDText(id);
    remove.SetSQLConnection(&other);
    remove.SetStoredProcName("BRX.PKG_ARTICOL.SP_DELETERECORD");
    remove.Params()->Items(0)->SetAsBCDText(id);
    TTransactionDesc td;
    td.TransactionID = 1;
    editor.StartTransaction(td);
    lock.ExecProc();

    // NOWAIT: the protocol's answer, not the bound's.
    EXPECT_EQ(ErrorOf([&] { remove.ExecProc(); }), "Record Locked");
    // A plain statement on the row waits no longer than the bound, and says why it stopped.
    TParams p;
    p.CreateParam(ftUnknown, "id", ptInput)->SetAsBCDText(id);
    try {
        other.Execute("update brx.articol set denumire = 'y' where id = :id", &p);
        ADD_FAILURE() << "the update did not wait for the lock";
    } catch (const ESQLError& e) {
        EXPECT_EQ(e.SQLState(), "55P03");
        EXPECT_TRUE(e.Message().startsWith("Record Locked: ")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("lock timeout")) << e.Message().toStdString();
    }
    editor.Commit(td);
    EXPECT_EQ(ScalarOf(editor, "select count(*) from brx.articol where id = " + id), "1")
        << "the refused delete is not queued on the server";
    remove.ExecProc();
    EXPECT_EQ(ScalarOf(editor, "select count(*) from brx.articol where id = " + id), "0");
}

// A session the server ends is noticed by the call that fails, and the next call connects again: the open
// datasets stay, prepared statements are made again, the lost transaction is gone.
TEST_F(Connection, ALostSessionIsNoticedAndMadeAgainOnTheNextCall) {
    TSQLConnection conn(nullptr), killer(nullptr);
    ConnectToTestServer(conn);
    ConnectToTestServer(killer);
    TSQLQuery rows(nullptr);
    rows.SetSQLConnection(&conn);
    rows.SQL()->SetText("select generate_series(1, 3) as n");
    rows.Open();
    rows.Next();
    TSQLQuery prepared(nullptr);
    prepared.SetSQLConnection(&conn);
    prepared.SetPrepared(true);
    prepared.SQL()->SetText("select :a::int + 1 as n");
    prepared.ParamByName("a")->SetAsInteger(1);
    prepared.Open();
    EXPECT_EQ(prepared.FieldByName("n")->AsInteger(), 2);
    prepared.Close();
    TTransactionDesc td;
    td.TransactionID = 3;
    conn.StartTransaction(td);

    const int pid = conn.Session().BackendPid();
    killer.ExecuteDirect("select pg_terminate_backend(" + String::number(pid) + ")");
    try {
        ScalarOf(conn, "select 1");
        ADD_FAILURE() << "a call on the ended session succeeded";
    } catch (const ESQLError& e) {
        EXPECT_EQ(e.SQLState(), "08006");
        EXPECT_TRUE(e.Message().contains("connection to the database server was lost"))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(conn.Connected());
    EXPECT_TRUE(rows.Active());
    EXPECT_EQ(rows.FieldByName("n")->AsInteger(), 2) << "the dataset keeps its rows and its position";

    // The next call connects again.
    EXPECT_EQ(ScalarOf(conn, "select 7"), "7");
    EXPECT_TRUE(conn.Connected());
    EXPECT_NE(conn.Session().BackendPid(), pid);
    EXPECT_FALSE(conn.InTransaction()) << "the transaction went with the session";
    EXPECT_EQ(Setting(conn, "lock_timeout"), "10s") << "the new session has the settings of the first";
    prepared.ParamByName("a")->SetAsInteger(5);
    prepared.Open();
    EXPECT_EQ(prepared.FieldByName("n")->AsInteger(), 6);
    prepared.Close();
    // A transaction starts again on the new session.
    conn.StartTransaction(td);
    conn.Rollback(td);

    // A commit or a rollback of a transaction whose session was found lost says what became of it.
    for (const bool commit : {true, false}) {
        conn.StartTransaction(td);
        killer.ExecuteDirect("select pg_terminate_backend(" + String::number(conn.Session().BackendPid()) +
                             ", 10000)");
        EXPECT_THROW(conn.ExecuteDirect("select 1"), ESQLError);
        if (commit)
            EXPECT_EQ(ErrorOf([&] { conn.Commit(td); }),
                      "The connection to the database server was lost: the transaction was rolled back");
        else
            EXPECT_NO_THROW(conn.Rollback(td));
        EXPECT_FALSE(conn.InTransaction());
        EXPECT_EQ(ScalarOf(conn, "select 8"), "8");
    }

    // While the server cannot be reached every call says so and the next one tries again; closing the
    // connection closes its datasets.
    const String host = conn.Params()->Values("HostName");
    conn.Params()->SetValues("HostName", "/nonexistent");
    killer.ExecuteDirect("select pg_terminate_backend(" + String::number(conn.Session().BackendPid()) +
                         ", 10000)");
    EXPECT_THROW(ScalarOf(conn, "select 1"), ESQLError);
    EXPECT_TRUE(ErrorOf([&] { ScalarOf(conn, "select 1"); }).startsWith("Cannot connect"));
    EXPECT_FALSE(conn.Connected());
    EXPECT_TRUE(rows.Active());
    conn.Close();
    EXPECT_FALSE(rows.Active());
    conn.Params()->SetValues("HostName", host);
    EXPECT_EQ(ScalarOf(conn, "select 9"), "9");
}

} // namespace
