#pragma once
// The search-form tests' data on the test server: an object of their own made from the sample article's
// scripts (server/postgresql) with the name replaced, so that tests running side by side never share rows:
// the table, its work table and package procedures, its name index and bookmark table. A paging view over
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

inline String SampleScriptAs(const char* File, const String& Name) {
    QFile f(TestServerEnv("BRX_SOURCE_DIR") + "/server/postgresql/" + QString::fromLatin1(File));
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("%1 not found").arg(f.fileName()));
    return String::fromUtf8(f.readAll()).replace("articol", Name);
}

// Object Name (lower case) in schema brx, with Rows articles "ART nnnnnnn" keyed 1..Rows.
class TScratchArticles {
public:
    TScratchArticles(TBrixSQLConnection& Conn, int Rows) : FConn(Conn) {
        static int made = 0;
        Name = QStringLiteral("sfa%1_%2").arg(getpid()).arg(++made);
        Drop();
        RunSqlScript(FConn, SampleScriptAs("10_sample_package.sql", Name));
        RunSqlScript(FConn, SampleScriptAs("40_bookmarks.sql", Name));
        FConn.ExecuteDirect(QStringLiteral("insert into brx.%1 select i, 'ART ' || lpad(i::text, 7, '0'), i, "
                                           "null from generate_series(1, %2) i")
                                .arg(Name)
                                .arg(Rows));
        FConn.ExecuteDirect(QStringLiteral("select setval('brx.seq_%1', %2)").arg(Name).arg(Rows + 1000));
        Bookmarks();
    }
    ~TScratchArticles() {
        try {
            Drop();
        } catch (...) {
        }
    }
    TScratchArticles(const TScratchArticles&) = delete;
    TScratchArticles& operator=(const TScratchArticles&) = delete;

    // The bookmark rows made anew (after rows were added or removed).
    void Bookmarks() {
        FConn.ExecuteDirect(QStringLiteral("call brx.\"pkg_%1$sp_bookmarks\"(%2)").arg(Name).arg(Distance));
    }
    String Upper() const { return Name.toUpper(); }
    String Table() const { return "brx." + Name; }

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

private:
    void Drop() {
        FConn.ExecuteDirect(QStringLiteral("drop view if exists brx.tmp_%1").arg(Name));
        FConn.ExecuteDirect(
            QStringLiteral("drop table if exists brx.%1, brx.tmp_%1_rows, brx.bookmark_%1").arg(Name));
        FConn.ExecuteDirect(QStringLiteral("drop sequence if exists brx.seq_%1").arg(Name));
        FConn.ExecuteDirect(
            QStringLiteral(
                "do $$ declare r record; begin for r in select p.oid::regprocedure as f from pg_proc p "
                "join pg_namespace n on n.oid = p.pronamespace where n.nspname = 'brx' and "
                "p.proname like 'pkg\\_%1$%%' loop execute 'drop routine ' || r.f; end loop; end $$")
                .arg(Name));
    }
    TBrixSQLConnection& FConn;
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
