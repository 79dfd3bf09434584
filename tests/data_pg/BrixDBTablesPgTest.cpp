// Net-edited tables against the real server: the sample package PKG_DOCUMENT of the owner BRX (a document,
// its lines, their lots), locks seen from a second connection, and what is left on the server after each
// path.
#include "common/TestServer.h"
#include "data_pg/DocumentTables.h"
#include "data/BrixDBCtrl32Tools.h"
#include "data/BrixDBTables.h"
#include "data/BrixDrav32Global.h"
#include "framework/BrixMsgDlg.h"
#include "platform/db/DataSource.h"
#include "platform/os/ScopeGuard.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

String Env(const char* Name) {
    const char* v = std::getenv(Name);
    return v ? String::fromUtf8(v) : String();
}

String ErrorText(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "<no error>";
}

void Connect(TSQLConnection& C) {
    C.Params()->SetValues("HostName", Env("BRX_PGHOST"));
    C.Params()->SetValues("Port", Env("BRX_PGPORT"));
    C.Params()->SetValues("Database", Env("BRX_PGDATABASE"));
    C.Params()->SetValues("User_Name", Env("BRX_PGUSER"));
    C.Open();
}

String Scalar(TSQLConnection& C, const String& SQL) {
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&C);
    q.SQL()->SetText(SQL);
    q.Open();
    return q.IsEmpty() ? String("<none>") : q.Fields()->Fields(0)->AsString();
}

// A master that writes down each procedure it runs, whether a transaction was open then, and each commit.
class TLoggedMaster : public TBrixDBMasterTable {
public:
    using TBrixDBMasterTable::TBrixDBMasterTable;
    std::vector<String> Calls;
    // Binding while the table opens (the procedures' check) runs nothing.
    void Note(const char* Name) {
        if (State() != dsInactive)
            Calls.push_back(String(Name) + (SQLConnection()->InTransaction() ? "*" : ""));
    }
    void BindGoToProcParams() override {
        Note("goto");
        TBrixDBMasterTable::BindGoToProcParams();
    }
    void BindClearProcParams() override {
        Note("clear");
        TBrixDBMasterTable::BindClearProcParams();
    }
    void BindLockProcParams() override {
        Note("lock");
        TBrixDBMasterTable::BindLockProcParams();
    }
    void BindInsertProcParams() override {
        Note("insert");
        TBrixDBMasterTable::BindInsertProcParams();
    }
    void BindDeleteProcParams() override {
        Note("delete");
        TBrixDBMasterTable::BindDeleteProcParams();
    }
    void BindPostProcParams() override {
        Note("post");
        TBrixDBMasterTable::BindPostProcParams();
    }
    void DoBeforeUnlockRecord() override { Note("commit"); }
    int Count(const String& Call) const {
        return static_cast<int>(std::count(Calls.begin(), Calls.end(), Call));
    }
};

// One editing client: a master over the document and its two detail levels.
struct TDocumentTables {
    explicit TDocumentTables(TSQLConnection* Conn, bool WithLots = true) : View("PKG_DOCUMENT") {
        Master.SetName("Document");
        WireDocumentTables(Conn, View, Master, MasterSource, Lines);
        LinesSource.SetDataSet(&Lines);
        if (WithLots) {
            Lots.SetTableName("TMP_DOCUMENT_LOT");
            Lots.SetMasterTable(&Master);
            Lots.SetMasterSource(&LinesSource);
            Lots.SetMasterFields("ID");
            Lots.SetIndexFieldNames("ID_LINIE");
        }
    }
    ~TDocumentTables() { Master.Close(); }
    TKeyView View;
    TLoggedMaster Master{nullptr};
    TDataSource MasterSource{nullptr};
    TBrixDBDetailTable Lines{nullptr};
    TDataSource LinesSource{nullptr};
    TBrixDBDetailTable Lots{nullptr};
};

class NetTables : public ::testing::Test {
protected:
    void SetUp() override {
        if (Env("BRX_PGHOST").isEmpty()) GTEST_SKIP() << "no PostgreSQL server (scripts/test starts one)";
        Connect(FConn);
        Connect(FOther);
        FConn.SetAdmin("BRX");
        SetMainConnection(&FConn);
    }
    void TearDown() override { SetMainConnection(nullptr); }

    // A document with lines "A", "B" (the second with lot "L1"); its key.
    std::int64_t MakeDocument(const String& Numar = "D1") {
        const String id = Scalar(FConn, "select nextval('brx.seq_document')");
        FConn.ExecuteDirect("insert into brx.document (id, numar, partener) values (" + id + ", '" + Numar +
                            "', 'P')");
        for (const char* a : {"A", "B"})
            FConn.ExecuteDirect("insert into brx.document_linie (id, id_document, nr_crt, articol) values "
                                "(nextval('brx.seq_document_linie'), " +
                                id + ", 1, '" + a + "')");
        FConn.ExecuteDirect("insert into brx.document_lot (id, id_linie, lot) select "
                            "nextval('brx.seq_document_lot'), id, 'L1' from brx.document_linie where "
                            "id_document = " +
                            id + " and articol = 'B'");
        return id.toLongLong();
    }
    // An edit of the document whose post fails: the number may not be empty (SP_POSTRECORDS refuses it).
    void StartFailingEdit(TDocumentTables& T, std::int64_t Id) {
        T.View.Key = Id;
        T.Master.Open();
        T.Master.NetEdit();
        T.Master.FieldByName("PARTENER")->SetAsString("Schimbat");
        T.Master.FieldByName("NUMAR")->Clear();
    }
    // Another client edits the document and cancels: nobody holds its lock.
    void ExpectAnotherCanEdit(std::int64_t Id) {
        TDocumentTables other(&FOther);
        other.View.Key = Id;
        other.Master.Open();
        EXPECT_NO_THROW(other.Master.NetEdit());
        other.Master.NetCancel();
    }
    String Partener(std::int64_t Id) {
        return Scalar(FConn, "select coalesce(partener, '<null>') from brx.document where id = " +
                                 String::number(Id));
    }

    TBrixSQLConnection FConn{nullptr};
    TBrixSQLConnection FOther{nullptr};
};

TEST_F(NetTables, EditThenPostRunsTheProceduresInOrderAndCommitsAfterTheWriteBack) {
    const std::int64_t id = MakeDocument();
    ASSERT_GT(id, std::int64_t(1) << 32) << "keys past 32 bits";
    TDocumentTables t(&FConn);
    t.View.Key = id;
    t.Master.Open();
    EXPECT_EQ(t.Master.NetState(), dsNetBrowse);
    EXPECT_EQ(t.Master.Calls, (std::vector<String>{"clear", "goto"}));
    EXPECT_EQ(t.Master.RecordCount(), 1);
    EXPECT_EQ(t.Lines.RecordCount(), 2);
    EXPECT_EQ(t.Lots.RecordCount(), 1);
    EXPECT_EQ(t.Master.FieldByName("PARTENER")->AsString(), "P");

    t.Master.Calls.clear();
    t.Master.NetEdit();
    EXPECT_EQ(t.Master.NetState(), dsNetEdit);
    EXPECT_EQ(t.Lines.NetState(), dsNetEdit);
    EXPECT_TRUE(t.Master.IsLocked());
    t.Master.FieldByName("PARTENER")->SetAsString("Nou");
    t.Lines.First();
    t.Lines.Edit();
    t.Lines.FieldByName("ARTICOL")->SetAsString("A2");
    t.Lines.Post();
    EXPECT_TRUE(t.Master.GlobalChanged());
    // Nothing is on the server before the post.
    EXPECT_EQ(Partener(id), "P");
    EXPECT_TRUE(t.Master.NetPost());
    // The lock, the object read again under it, the write-back inside the lock's transaction, the commit,
    // and the object read again.
    EXPECT_EQ(t.Master.Calls,
              (std::vector<String>{"lock*", "clear*", "goto*", "post*", "commit*", "clear", "goto"}));
    EXPECT_EQ(t.Master.LastRecId(), id);
    EXPECT_EQ(t.View.Refreshed, (std::vector<std::int64_t>{id}));
    EXPECT_EQ(t.Master.NetState(), dsNetBrowse);
    EXPECT_FALSE(t.Master.IsLocked());
    EXPECT_FALSE(FConn.InTransaction());
    EXPECT_EQ(t.Master.ChangeCount(), 0);
    EXPECT_EQ(Partener(id), "Nou");
    EXPECT_EQ(Scalar(FConn, "select string_agg(articol, ',' order by articol) from brx.document_linie where "
                            "id_document = " +
                                String::number(id)),
              "A2,B");
}

TEST_F(NetTables, TheEditingRulesOfTheScenarioTable) {
    const std::int64_t id = MakeDocument();
    TDocumentTables t(&FConn);
    t.View.Key = id;
    t.Master.Open();
    // Posting while browsing.
    EXPECT_EQ(ErrorText([&] { t.Master.NetPost(); }), "Database not in edit/insert mode");
    // A detail follows its master's editing.
    EXPECT_EQ(ErrorText([&] { t.Lines.Append(); }), "Master table not in edit/insert mode!");

    t.Master.Calls.clear();
    t.Master.NetEdit();
    t.Master.NetEdit();
    EXPECT_EQ(t.Master.Count("lock*"), 1) << "a second NetEdit takes no second lock";
    const std::uint32_t tranz = t.Master.Tranz().TransactionID;
    EXPECT_NE(tranz, 0u);
    EXPECT_EQ(ErrorText([&] { t.Master.NetDelete(); }), "Record Locked");

    // Cancel after an edit reads the object again; the rows already sent to the work table are rolled back.
    t.Master.SetMaxCachedChanges(1);
    t.Master.FieldByName("PARTENER")->SetAsString("Abandonat");
    t.Master.Post();
    t.Master.Calls.clear();
    t.Master.NetCancel();
    EXPECT_EQ(t.Master.Calls, (std::vector<String>{"clear", "goto"}));
    EXPECT_FALSE(FConn.InTransaction());
    EXPECT_EQ(t.Master.Tranz().TransactionID, 0u);
    EXPECT_EQ(t.Master.FieldByName("PARTENER")->AsString(), "P");
    EXPECT_EQ(Partener(id), "P");
    EXPECT_EQ(Scalar(FConn, "select count(*) from brx.tmp_document where partener = 'Abandonat'"), "0");

    // Cancel after an append does not read anything again.
    t.Master.NetAppend();
    EXPECT_EQ(t.Master.NetState(), dsNetInsert);
    t.Master.Calls.clear();
    t.Master.NetCancel();
    EXPECT_EQ(t.Master.Count("goto"), 0);
    EXPECT_EQ(t.Master.NetState(), dsNetBrowse);
    EXPECT_FALSE(FConn.InTransaction());
}

TEST_F(NetTables, TwoConnectionsContendingForOneObject) {
    const std::int64_t id = MakeDocument();
    TDocumentTables a(&FConn);
    TDocumentTables b(&FOther);
    a.View.Key = b.View.Key = id;
    a.Master.Open();
    b.Master.Open();
    a.Master.NetEdit();
    int next = 0;
    ALLOCTRANSACTIONID(next);
    const int free = next;
    FREETRANSACTIONID(next);
    EXPECT_EQ(ErrorText([&] { b.Master.NetEdit(); }), "Record Locked");
    EXPECT_EQ(b.Master.NetState(), dsNetBrowse);
    EXPECT_FALSE(b.Master.IsLocked());
    EXPECT_FALSE(FOther.InTransaction()) << "the failed lock rolled its transaction back";
    int again = 0;
    ALLOCTRANSACTIONID(again);
    EXPECT_EQ(again, free) << "and gave its id back";
    FREETRANSACTIONID(again);
    EXPECT_EQ(ErrorText([&] { b.Master.NetDelete(); }), "Record Locked");

    a.Master.FieldByName("PARTENER")->SetAsString("A");
    a.Master.NetPost();
    EXPECT_EQ(b.Master.FieldByName("PARTENER")->AsString(), "P");
    b.Master.NetEdit();
    EXPECT_EQ(b.Master.FieldByName("PARTENER")->AsString(), "A") << "b edits what a posted, not what it read";
    b.Master.FieldByName("PARTENER")->SetAsString("B");
    b.Master.NetPost();
    EXPECT_EQ(Partener(id), "B");
}

TEST_F(NetTables, AMasterWithTwoDetailLevels) {
    TDocumentTables t(&FConn);
    // Added lines first, lots second: the lots (one level deeper) come first once the master opened.
    t.Master.NetAppend();
    ASSERT_EQ(t.Master.DetailCount(), 2);
    EXPECT_EQ(t.Lines.Level(), 0);
    EXPECT_EQ(t.Lots.Level(), 1);
    EXPECT_EQ(t.Master.Detail(0), &t.Lots);
    EXPECT_EQ(t.Master.Detail(1), &t.Lines);
    EXPECT_EQ(t.Master.Calls, (std::vector<String>{"clear", "insert"}));

    t.Master.FieldByName("NUMAR")->SetAsString("NOU");
    for (const char* a : {"X", "Y", "Z"}) {
        t.Lines.Append();
        t.Lines.FieldByName("ARTICOL")->SetAsString(a);
        t.Lines.Post();
    }
    std::vector<std::int64_t> keys;
    for (t.Lines.First(); !t.Lines.Eof(); t.Lines.Next())
        keys.push_back(t.Lines.FieldByName("ID")->AsString().toLongLong());
    EXPECT_EQ(keys, (std::vector<std::int64_t>{-1, -2, -3}));
    // A lot of line Y takes Y's temporary key.
    t.Lines.Locate("ARTICOL", "Y", {});
    t.Lots.Append();
    t.Lots.FieldByName("LOT")->SetAsString("LY");
    t.Lots.Post();
    EXPECT_EQ(t.Lots.FieldByName("ID")->AsString(), "-1");
    EXPECT_EQ(t.Lots.FieldByName("ID_LINIE")->AsString(), "-2");
    // Line X goes: the rest are numbered again when the lines post.
    t.Lines.Locate("ARTICOL", "X", {});
    t.Lines.Delete();

    EXPECT_TRUE(t.Master.NetPost());
    const std::int64_t id = t.Master.LastRecId();
    EXPECT_GT(id, std::int64_t(1) << 32);
    EXPECT_EQ(t.View.Key, id);
    const String doc = String::number(id);
    EXPECT_EQ(
        Scalar(FConn, "select string_agg(articol || nr_crt, ',' order by nr_crt) from brx.document_linie "
                      "where id_document = " +
                          doc),
        "Y1,Z2");
    EXPECT_EQ(Scalar(FConn, "select l.articol from brx.document_lot t join brx.document_linie l on l.id = "
                            "t.id_linie where l.id_document = " +
                                doc),
              "Y");
    // What was posted is what the tables show now, with the server's keys.
    EXPECT_EQ(t.Lines.RecordCount(), 2);
    EXPECT_EQ(t.Lots.RecordCount(), 1);
    EXPECT_GT(t.Lots.FieldByName("ID_LINIE")->AsString().toLongLong(), 0);

    // Editing again hands out temporary keys from -1 once more.
    t.Master.NetEdit();
    t.Lines.Append();
    EXPECT_EQ(t.Lines.FieldByName("ID")->AsString(), "-1");
    EXPECT_EQ(t.Lines.FieldByName("ID_DOCUMENT")->AsString(), doc);
    t.Lines.Cancel();
    t.Master.NetCancel();
}

// A record saved where its view cannot show it (filtered out) is still the one shown and edited, until
// the view moves; before, the table read the view's current record again and showed an empty one.
TEST_F(NetTables, ARecordSavedOutsideItsViewStaysShownUntilTheViewMoves) {
    const std::int64_t other = MakeDocument("ALT");
    TDocumentTables t(&FConn);
    for (const std::int64_t viewKey : {std::int64_t(0), other}) {
        SCOPED_TRACE(viewKey);
        t.View.Key = viewKey;
        t.View.Shows = false;
        if (t.Master.Active()) t.Master.NetRefresh();
        t.Master.NetAppend();
        t.Master.FieldByName("NUMAR")->SetAsString("FILTRAT");
        ASSERT_TRUE(t.Master.NetPost());
        const std::int64_t id = t.Master.LastRecId();
        EXPECT_EQ(t.View.Key, viewKey) << "the view did not take it";
        EXPECT_EQ(t.Master.FieldByName("NUMAR")->AsString(), "FILTRAT");
        EXPECT_EQ(t.Master.FieldByName("ID")->AsString(), String::number(id));
        // An edit locks and writes the record shown, not the view's.
        t.Master.NetEdit();
        t.Master.FieldByName("NUMAR")->SetAsString("FILTRAT2");
        ASSERT_TRUE(t.Master.NetPost());
        EXPECT_EQ(Scalar(FConn, "select numar from brx.document where id = " + String::number(id)), "FILTRAT2");
        EXPECT_EQ(Scalar(FConn, "select numar from brx.document where id = " + String::number(other)), "ALT");
        EXPECT_EQ(t.Master.FieldByName("NUMAR")->AsString(), "FILTRAT2");
    }
    // Once the view moves, the table follows it again.
    t.View.Key = MakeDocument("ALT3");
    t.Master.NetRefresh();
    EXPECT_EQ(t.Master.FieldByName("NUMAR")->AsString(), "ALT3");
}

TEST_F(NetTables, AFailingWriteBackLeavesTheTableInEditWithTheChanges) {
    const std::int64_t id = MakeDocument();
    TDocumentTables t(&FConn);
    StartFailingEdit(t, id);
    t.Lines.Append();
    t.Lines.FieldByName("ARTICOL")->SetAsString("C");
    t.Lines.Post();
    EXPECT_THROW(t.Master.NetPost(), ESQLError);
    EXPECT_EQ(t.Master.NetState(), dsNetEdit);
    EXPECT_EQ(t.Master.State(), dsEdit);
    EXPECT_EQ(t.Lines.NetState(), dsNetInsert);
    EXPECT_TRUE(t.Master.IsLocked()) << "the write-back went back, the lock stays";
    EXPECT_TRUE(FConn.InTransaction());
    EXPECT_EQ(t.Master.FieldByName("PARTENER")->AsString(), "Schimbat");
    EXPECT_GT(t.Lines.ChangeCount(), 0);
    EXPECT_EQ(Partener(id), "P");
    // Nobody else can post in between: the next try would write over it.
    TDocumentTables other(&FOther);
    other.View.Key = id;
    other.Master.Open();
    EXPECT_EQ(ErrorText([&] { other.Master.NetEdit(); }), "Record Locked");
    EXPECT_EQ(other.Master.NetState(), dsNetBrowse);

    // Corrected, the same changes go through under the same lock, once.
    t.Master.Calls.clear();
    t.Master.FieldByName("NUMAR")->SetAsString("D2");
    EXPECT_TRUE(t.Master.NetPost());
    EXPECT_EQ(t.Master.Count("lock*"), 0);
    EXPECT_FALSE(FConn.InTransaction());
    EXPECT_EQ(Partener(id), "Schimbat");
    EXPECT_EQ(
        Scalar(FConn, "select count(*) from brx.document_linie where id_document = " + String::number(id)),
        "3");
    EXPECT_EQ(Scalar(FConn, "select count(*) from brx.document_lot l join brx.document_linie d on d.id = "
                            "l.id_linie where d.id_document = " +
                                String::number(id)),
              "1")
        << "the failed try's rows are not written twice";
    ExpectAnotherCanEdit(id);
}

// A failed post that ends in a cancel gives the lock up and writes nothing.
TEST_F(NetTables, ACancelAfterAFailedPostReleasesTheLock) {
    const std::int64_t id = MakeDocument();
    TDocumentTables t(&FConn);
    StartFailingEdit(t, id);
    EXPECT_THROW(t.Master.NetPost(), ESQLError);
    t.Master.NetCancel();
    EXPECT_FALSE(t.Master.IsLocked());
    EXPECT_FALSE(FConn.InTransaction());
    EXPECT_EQ(Partener(id), "P");
    EXPECT_EQ(t.Master.FieldByName("PARTENER")->AsString(), "P");
    ExpectAnotherCanEdit(id);
}

TEST_F(NetTables, ARefusedValidationStopsTheCallers) {
    const std::int64_t id = MakeDocument();
    TDocumentTables t(&FConn);
    t.View.Key = id;
    t.Master.Open();
    bool allow = false;
    t.Master.OnValidatePost = [&](TBrixDBTable*, bool& CanPost) { CanPost = allow; };
    t.Master.NetEdit();
    t.Master.FieldByName("PARTENER")->SetAsString("V");
    EXPECT_FALSE(t.Master.NetPost());
    EXPECT_THROW(t.Master.NetNext(), EAbort);
    EXPECT_THROW(t.Master.NetAppend(), EAbort);
    EXPECT_EQ(t.Master.NetState(), dsNetEdit);
    EXPECT_TRUE(t.Master.IsLocked());
    // The question answers Yes without a window; the refused post is what TryNetPost reports.
    TScopedValue<bool> noUI(MsgDlgNoUI, true);
    EXPECT_FALSE(TryNetPost(&t.Master));
    allow = true;
    EXPECT_TRUE(TryNetPost(&t.Master));
    EXPECT_EQ(Partener(id), "V");
}

TEST_F(NetTables, ADeleteRefreshesTheViewForTheDeletedKey) {
    const std::int64_t id = MakeDocument();
    TDocumentTables t(&FConn);
    t.View.Key = id;
    t.Master.Open();
    t.Master.NetDelete();
    EXPECT_EQ(t.View.Refreshed, (std::vector<std::int64_t>{id}));
    EXPECT_EQ(Scalar(FConn, "select count(*) from brx.document where id = " + String::number(id)), "0");
    EXPECT_EQ(t.Master.RecordCount(), 0);
    EXPECT_EQ(t.Lines.RecordCount(), 0);
}

// A session's rows in the work tables go when its tables close, and those of a session that ended without
// closing them go when another session starts.
TEST_F(NetTables, WorkTableRowsOfEndedSessionsAreCleaned) {
    const std::int64_t id = MakeDocument();
    auto rowsOf = [&](const String& Sid) {
        return Scalar(FConn, "select (select count(*) from brx.tmp_document_rows where sid = " + Sid +
                                 ") + (select count(*) from brx.tmp_document_linie_rows where sid = " + Sid +
                                 ") + (select count(*) from brx.tmp_document_lot_rows where sid = " + Sid +
                                 ")");
    };
    {
        TSQLConnection conn(nullptr);
        Connect(conn);
        const String sid = Scalar(conn, "select brx.session_id()");
        TDocumentTables t(&conn);
        t.View.Key = id;
        t.Master.Open();
        EXPECT_EQ(rowsOf(sid), "4") << "the document, two lines, one lot";
        t.Master.Close();
        EXPECT_EQ(rowsOf(sid), "0");
    }
    TSQLConnection dying(nullptr);
    Connect(dying);
    const String sid = Scalar(dying, "select brx.session_id()");
    TDocumentTables t(&dying);
    t.View.Key = id;
    t.Master.Open();
    // Checked while the session lives: once it is gone, any session another test starts may clean up.
    EXPECT_EQ(rowsOf(sid), "4") << "nobody closed the tables";
    FOther.ExecuteDirect("select pg_terminate_backend(" + Scalar(dying, "select pg_backend_pid()") +
                         ", 10000)");
    TSQLConnection next(nullptr);
    Connect(next);
    Scalar(next, "select brx.session_id()");
    EXPECT_EQ(rowsOf(sid), "0") << "the next session to start cleaned them";
}

TEST_F(NetTables, AProcedureWithAnotherParameterCountStopsTheOpen) {
    const String schema = QStringLiteral("brxnet%1").arg(getpid());
    const TScratchSchema scratch(FConn, schema);
    for (const char* sql :
         {"procedure %1.\"pkg_x$sp_gotorecord\"(p numeric) language sql as $$ select 1 $$",
          "procedure %1.sp_cleartable(p text) language sql as $$ select 1 $$",
          "procedure %1.\"pkg_x$sp_lockrecord\"(p numeric) language sql as $$ select 1 $$",
          "procedure %1.\"pkg_x$sp_deleterecord\"(p numeric) language sql as $$ select 1 $$",
          "procedure %1.\"pkg_x$sp_insertrecord\"() language sql as $$ select 1 $$",
          "procedure %1.\"pkg_x$sp_postrecords\"(p numeric) language sql as $$ select 1 $$"})
        FConn.ExecuteDirect(QStringLiteral("create ") + QString::fromLatin1(sql).arg(schema));
    FConn.SetAdmin(schema.toUpper());
    TBrixDBMasterTable m(nullptr);
    m.SetSQLConnection(&FConn);
    m.SetTableName("brx.tmp_document");
    m.SetPackageName("PKG_X");
    EXPECT_EQ(ErrorText([&] { m.Open(); }), "SP_POSTRECORDS - Stored procedure params error!");
    EXPECT_FALSE(m.Active());
    EXPECT_FALSE(m.AlreadyLoaded()) << "checked again at the next open";
    EXPECT_EQ(m.NetState(), dsNetInactive);
}

} // namespace
