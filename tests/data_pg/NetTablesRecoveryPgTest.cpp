// Net-edited tables across a restart of the server: the edit survives, the next post writes it once, or says
// that the object changed meanwhile and keeps it. The test restarts a server of its own (scripts/pg-server),
// never the one the other tests share.
#include "common/ErrorOf.h"
#include "common/TestServer.h"
#include "data/BrixDBCtrl32Tools.h"
#include "data/BrixDBTables.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "data_pg/DocumentTables.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a program with its arguments (no shell) and answers what it wrote on its output; a failure throws.
std::string Run(const std::vector<std::string>& Args) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (const std::string& a : Args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(Args[0] + " failed");
    return text;
}

// A PostgreSQL server of the test's own, with the project's server objects.
class TOwnServer {
public:
    TOwnServer() {
        const std::string out = Run({FScript, "start"});
        // "export NAME=value NAME=value ..." (the values are plain paths and names).
        std::size_t pos = out.find("export ");
        if (pos == std::string::npos) throw std::runtime_error("pg-server said: " + out);
        pos += 7;
        while (pos < out.size()) {
            const std::size_t end = out.find_first_of(" \n", pos);
            const std::string item =
                out.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            const std::size_t eq = item.find('=');
            if (eq != std::string::npos) FValues[item.substr(0, eq)] = item.substr(eq + 1);
            if (end == std::string::npos) break;
            pos = end + 1;
        }
    }
    ~TOwnServer() {
        try {
            Run({FScript, "stop", FValues["BRX_PGDIR"]});
        } catch (...) {
        }
    }
    TOwnServer(const TOwnServer&) = delete;
    TOwnServer& operator=(const TOwnServer&) = delete;
    // Every session ends, as at a restart of the server.
    void Restart() { Run({FScript, "restart", FValues["BRX_PGDIR"]}); }
    void Connect(TSQLConnection& C) {
        C.Params()->SetValues("HostName", String::fromStdString(FValues["BRX_PGHOST"]));
        C.Params()->SetValues("Port", String::fromStdString(FValues["BRX_PGPORT"]));
        C.Params()->SetValues("Database", String::fromStdString(FValues["BRX_PGDATABASE"]));
        C.Params()->SetValues("User_Name", String::fromStdString(FValues["BRX_PGUSER"]));
        C.Open();
    }

private:
    std::string FScript = BRX_PG_SERVER_SCRIPT;
    std::map<std::string, std::string> FValues;
};

// A view that reads the object again through a connection of its own, as a data view may.
class TReadingView : public TKeyView {
public:
    explicit TReadingView(TOwnServer& Server) : TKeyView("PKG_DOCUMENT") { Server.Connect(Conn); }
    void RefreshCrtRecord(std::int64_t K) override {
        Numar =
            ScalarOf(Conn, "select coalesce((select numar from brx.document where id = " + String::number(K) +
                               "), '<none>')");
        TKeyView::RefreshCrtRecord(K);
    }
    TSQLConnection Conn{nullptr};
    String Numar;
};

// One editing client: its own connection, a master over the document and its lines.
struct TClient {
    explicit TClient(TOwnServer& Server) : View(Server) {
        Server.Connect(Conn);
        Conn.SetAdmin("BRX");
        Master.SetName("Document");
        WireDocumentTables(&Conn, View, Master, MasterSource, Lines);
    }
    ~TClient() { Master.Close(); }
    void Open(std::int64_t Id) {
        View.Key = Id;
        Master.Open();
    }
    void AddLine(const String& Articol) {
        Lines.Append();
        Lines.FieldByName("ARTICOL")->SetAsString(Articol);
        Lines.Post();
    }
    TBrixSQLConnection Conn{nullptr};
    TReadingView View;
    TBrixDBMasterTable Master{nullptr};
    TDataSource MasterSource{nullptr};
    TBrixDBDetailTable Lines{nullptr};
};

class NetTablesRecovery : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        FServer = std::make_unique<TOwnServer>();
        FServer->Connect(FCheck);
        FCheck.SetAdmin("BRX");
        SetMainConnection(&FCheck);
    }
    void TearDown() override { SetMainConnection(nullptr); }

    std::int64_t MakeDocument(const String& Numar) {
        const String id = ScalarOf(FCheck, "select nextval('brx.seq_document')");
        FCheck.ExecuteDirect("insert into brx.document (id, numar, partener) values (" + id + ", '" + Numar +
                             "', 'P')");
        FCheck.ExecuteDirect("insert into brx.document_linie (id, id_document, nr_crt, articol) values "
                             "(nextval('brx.seq_document_linie'), " +
                             id + ", 1, 'A')");
        return id.toLongLong();
    }
    String Of(std::int64_t Id, const String& What) {
        return ScalarOf(FCheck, "select " + What + " from brx.document d where d.id = " + String::number(Id));
    }
    static String Lines(const String& Document) {
        return "(select string_agg(articol, ',' order by articol) from brx.document_linie where id_document "
               "= " +
               Document + ")";
    }

    std::unique_ptr<TOwnServer> FServer;
    TBrixSQLConnection FCheck{nullptr};
};

// Four users are in the middle of their work when the server restarts: each one's next step works on a new
// session, and what reaches the server is what each posted, once.
TEST_F(NetTablesRecovery, ARestartWhileTablesAreInEditKeepsTheEdits) {
    const std::int64_t edited = MakeDocument("E"), contested = MakeDocument("C"),
                       cancelled = MakeDocument("X");
    TClient editor(*FServer), loser(*FServer), inserter(*FServer), canceller(*FServer);

    editor.Open(edited);
    editor.Master.NetEdit();
    editor.Master.FieldByName("PARTENER")->SetAsString("Nou");
    editor.AddLine("B");
    // A dataset of the same connection, open at its second row.
    TSQLQuery rows(nullptr);
    rows.SetSQLConnection(&editor.Conn);
    rows.SQL()->SetText("select generate_series(1, 3) as n");
    rows.Open();
    rows.Next();

    loser.Open(contested);
    loser.Master.NetEdit();
    loser.Master.FieldByName("PARTENER")->SetAsString("Pierdut");

    inserter.Master.NetAppend();
    inserter.Master.FieldByName("NUMAR")->SetAsString("NOU-RESTART");
    inserter.AddLine("Z");

    canceller.Open(cancelled);
    canceller.Master.NetEdit();
    canceller.Master.FieldByName("PARTENER")->SetAsString("Renuntat");

    FServer->Restart();
    EXPECT_THROW(FCheck.ExecuteDirect("select 1"), ESQLError) << "a call on the lost session";
    EXPECT_EQ(ScalarOf(FCheck, "select 2"), "2") << "the next call connects again";

    // The editor's post: the lock is taken again on a new session, the object read again is what was
    // read before, and the changes go once.
    EXPECT_TRUE(editor.Master.NetPost());
    EXPECT_EQ(editor.Master.NetState(), dsNetBrowse);
    EXPECT_EQ(Of(edited, "partener || ' ' || " + Lines("d.id")), "Nou A,B");
    EXPECT_EQ(editor.View.Numar, "E") << "the view read the object again on its own new session";
    EXPECT_TRUE(rows.Active());
    EXPECT_EQ(rows.FieldByName("n")->AsInteger(), 2) << "the dataset stays where it was";

    // Another user changed the contested object after the restart: the post says so and keeps the edit.
    {
        TClient other(*FServer);
        other.Open(contested);
        other.Master.NetEdit();
        other.Master.FieldByName("PARTENER")->SetAsString("Altul");
        EXPECT_TRUE(other.Master.NetPost());
    }
    EXPECT_TRUE(ErrorOf([&] { loser.Master.NetPost(); }).startsWith("Record changed by another user"));
    EXPECT_EQ(loser.Master.NetState(), dsNetEdit);
    EXPECT_EQ(loser.Master.FieldByName("PARTENER")->AsString(), "Pierdut") << "the changes are kept";
    EXPECT_FALSE(loser.Master.IsLocked());
    EXPECT_EQ(Of(contested, "partener"), "Altul");
    loser.Master.NetCancel();
    EXPECT_EQ(loser.Master.FieldByName("PARTENER")->AsString(), "Altul");

    // A new object posts once.
    EXPECT_TRUE(inserter.Master.NetPost());
    EXPECT_EQ(ScalarOf(FCheck, "select count(*) from brx.document where numar = 'NOU-RESTART'"), "1");
    EXPECT_EQ(Of(inserter.Master.LastRecId(), Lines("d.id")), "Z");

    // A cancel works and reads the object from the server.
    canceller.Master.NetCancel();
    EXPECT_EQ(canceller.Master.NetState(), dsNetBrowse);
    EXPECT_EQ(canceller.Master.FieldByName("PARTENER")->AsString(), "P");
    EXPECT_EQ(Of(cancelled, "partener"), "P");

    // No lock is left: each object can be edited again.
    TClient after(*FServer);
    for (const std::int64_t id : {edited, contested, cancelled}) {
        after.Open(id);
        EXPECT_NO_THROW(after.Master.NetEdit()) << id;
        after.Master.NetCancel();
        after.Master.Close();
    }
}

} // namespace
