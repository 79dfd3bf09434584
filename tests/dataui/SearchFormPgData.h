#pragma once
// The search-form tests' data on the test server: an object of their own made from the sample article's
// scripts (server/postgresql) in an owner schema of its own, so that tests running side by side never share
// rows and the owner "BRX" keeps only the project's packages: the table, its work table and package
// procedures, its name index and bookmark table. A paging view over
// it through a view description, and the net table that edits it, as a data module wires them.
#include "common/SearchTableData.h"
#include "data/BrixDBDataView.h"
#include "data/BrixDBTables.h"
#include "platform/os/StringList.h"

#include <QFile>

#include <memory>
#include <unistd.h>

// Runs a script statement by statement (a statement ends with ";" at the end of a line outside a "$$" body).
inline void RunSqlScript(TSQLConnection& Conn, const String& Script) {
    String statement;
    bool inBody = false;
    for (const String& line : Script.split('\n')) {
        const String t = line.trimmed();
        if (!inBody && (t.isEmpty() || t.startsWith("--"))) continue;
        statement += line + '\n';
        if (line.count("$$") % 2 == 1) inBody = !inBody;
        if (!inBody && t.endsWith(';')) {
            Conn.ExecuteDirect(statement);
            statement.clear();
        }
    }
}

// The owner-level routines the data layer calls, in schema Owner: the project's own, called through.
inline void OwnerRoutines(TSQLConnection& Conn, const String& Owner) {
    Conn.ExecuteDirect("create procedure " + Owner +
                       ".getrecordcount(out p_count numeric, in p_table text) language plpgsql as $$ begin "
                       "call brx.getrecordcount(p_count, p_table); end $$");
    Conn.ExecuteDirect(
        "create procedure " + Owner +
        ".sp_cleartable(p_table text) language plpgsql as $$ begin call brx.sp_cleartable(p_table); "
        "end $$");
}

// The sample script File with its object named Name in schema Owner (the session's key stays the project's).
inline String SampleScriptAs(const char* File, const String& Owner, const String& Name) {
    QFile f(QStringLiteral(BRX_SOURCE_DIR "/server/postgresql/") + QString::fromLatin1(File));
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("%1 not found").arg(f.fileName()));
    return String::fromUtf8(f.readAll())
        .replace("articol", Name)
        .replace("brx.", Owner + ".")
        .replace(Owner + ".session_id()", "brx.session_id()");
}

// Object Name (lower case) in schema Owner (the connection's owner while it lives), with Rows articles
// "ART nnnnnnn" keyed 1..Rows.
class TScratchArticles {
public:
    TScratchArticles(TBrixSQLConnection& Conn, int Rows) : FConn(Conn), FFormerOwner(Conn.Admin()) {
        static int made = 0;
        Name = QStringLiteral("sfa%1_%2").arg(getpid()).arg(++made);
        Owner = Name + "_o";
        Drop();
        FConn.ExecuteDirect("create schema " + Owner);
        FConn.SetAdmin(Owner.toUpper());
        OwnerRoutines(FConn, Owner);
        RunSqlScript(FConn, SampleScriptAs("10_sample_package.sql", Owner, Name));
        RunSqlScript(FConn, SampleScriptAs("40_bookmarks.sql", Owner, Name));
        FConn.ExecuteDirect(QStringLiteral("insert into %1 select i, 'ART ' || lpad(i::text, 7, '0'), i, "
                                           "null from generate_series(1, %2) i")
                                .arg(Table())
                                .arg(Rows));
        FConn.ExecuteDirect(
            QStringLiteral("select setval('%1.seq_%2', %3)").arg(Owner, Name).arg(Rows + 1000));
        Bookmarks();
    }
    ~TScratchArticles() {
        FConn.SetAdmin(FFormerOwner);
        try {
            Drop();
        } catch (...) {
        }
    }
    TScratchArticles(const TScratchArticles&) = delete;
    TScratchArticles& operator=(const TScratchArticles&) = delete;

    // The bookmark rows made anew (after rows were added or removed).
    void Bookmarks() {
        FConn.ExecuteDirect(
            QStringLiteral("call %1.\"pkg_%2$sp_bookmarks\"(%3)").arg(Owner, Name).arg(Distance));
    }
    String Upper() const { return Name.toUpper(); }
    String Table() const { return Owner + "." + Name; }

    // Info describes a paging view over the object, edited through Master (the caller's).
    void Describe(TBrixDBDataViewInfo& Info, TBrixDBMasterTable& Master) {
        TBrixDBDataViewCfg* cfg = Info.ViewConfig();
        cfg->SearchTableName = Upper();
        cfg->SearchFields()->SetText("DENUMIRE");
        cfg->SearchBookmarks()->SetText("BOOKMARK_" + Upper());
        cfg->SearchIndexes()->SetText("IDX_" + Upper() + "_DENUMIRE");
        cfg->Fields()->SetText("ID\nDENUMIRE\nPRET\nDATA_CRT");
        cfg->PrimaryKeyField = "ID";
        cfg->DefaultBookmarkIdx = 0;
        Info.SetSQLConnection(&FConn);
        Info.ViewMode = vmSQLTable;
        Info.Package = "PKG_" + Upper();
        Info.EditMode = {eoAdd, eoView, eoEdit, eoDelete};
        Master.SetSQLConnection(&FConn);
        Master.SetTableName("TMP_" + Upper());
        Info.SetTable(&Master);
    }

    // A paging view of Info (its Tag 1), opened; the caller frees it.
    std::unique_ptr<TDataSet> MakeView(TBrixDBDataViewInfo& Info) {
        std::unique_ptr<TDataSet> view(Info.CustomCreateView(1));
        if (auto* s = dynamic_cast<TBrixDBSearchTable*>(view.get())) {
            s->SetSQLConnection(&FConn);
            s->SetBookmarkDistance(Distance);
        }
        if (!view->Active()) view->Open();
        return view;
    }

    static constexpr int Distance = 50;
    String Name;
    String Owner;

private:
    void Drop() { FConn.ExecuteDirect("drop schema if exists " + Owner + " cascade"); }
    TBrixSQLConnection& FConn;
    String FFormerOwner;
};

// What the search-form tests on the server share: the connection as the main one, the unrestricted mode,
// the scratch object described by Info (edited through Master, with the search grid's columns) and its
// paging view.
class TSearchFormPgTest : public ::testing::Test {
protected:
    // False (the test skipped) without a server.
    bool SetUpServer(int Rows) {
        if (!HaveTestServer()) return false;
        OpenTestMainConnection(FConn);
        FTag = Application->Tag();
        Application->SetTag(BrixUnrestrictedModeTag);
        MakeData(Rows);
        return true;
    }
    // A new object of Rows articles and its view (the former ones go).
    void MakeData(int Rows) {
        View.reset();
        // The former object goes first: it gives the connection's owner back.
        Data.reset();
        Data = std::make_unique<TScratchArticles>(FConn, Rows);
        Data->Describe(Info, Master);
        Info.SetName("Articole");
        Info.Caption = "Articole";
        Info.Columns()->Clear();
        for (const char* f : {"DENUMIRE", "ID", "PRET"}) {
            TColumn* c = Info.Columns()->Add();
            c->SetFieldName(QString::fromLatin1(f));
            c->Title()->SetCaption(QString::fromLatin1(f));
            c->SetWidth(150);
        }
        View = Data->MakeView(Info);
        Props = GetDataViewProps(View.get());
    }
    void TearDown() override {
        if (!HaveTestServer()) return;
        Master.Close();
        View.reset();
        Data.reset();
        Application->SetTag(FTag);
        SetMainConnection(nullptr);
    }
    String Scalar(const String& Sql) { return ScalarOf(FConn, Sql); }

    TBrixSQLConnection FConn{nullptr};
    NativeInt FTag = 0;
    std::unique_ptr<TScratchArticles> Data;
    TBrixDBMasterTable Master{nullptr};
    TBrixDBDataViewInfo Info{nullptr};
    std::unique_ptr<TDataSet> View;
    TBrixDBDataViewProps* Props = nullptr;
};
