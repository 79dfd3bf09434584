// Several clients, each on a connection of its own, edit, post, cancel, append and delete the same
// documents for a bounded time, their steps interleaved at random so that locks are held across each
// other's work. Afterwards every post that was reported is on the server, nothing reported as failed or
// cancelled is, and no lock is left. BRX_SOAK_SECONDS sets the time (20 s by default, 8 s under the
// sanitizers); BRX_SOAK_SEED repeats a run.
#include "data_pg/DocumentTables.h"
#include "data/BrixDBTables.h"
#include "data/BrixDrav32Global.h"
#include "platform/db/DataSource.h"

#include <chrono>
#include <iostream>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <unistd.h>

namespace {

String Env(const char* Name) {
    const char* v = std::getenv(Name);
    return v ? String::fromUtf8(v) : String();
}

void Connect(TSQLConnection& C) {
    C.Params()->SetValues("HostName", Env("BRX_PGHOST"));
    C.Params()->SetValues("Port", Env("BRX_PGPORT"));
    C.Params()->SetValues("Database", Env("BRX_PGDATABASE"));
    C.Params()->SetValues("User_Name", Env("BRX_PGUSER"));
    C.Open();
    // A step that would wait on another client's lock fails instead: the clients share one thread.
    C.ExecuteDirect("set lock_timeout = '5s'");
}

std::vector<String> Column(TSQLConnection& C, const String& SQL) {
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&C);
    q.SQL()->SetText(SQL);
    q.Open();
    std::vector<String> values;
    for (; !q.Eof(); q.Next())
        values.push_back(q.Fields()->Fields(0)->AsString());
    return values;
}

struct TClient {
    explicit TClient(int N) : Number(N) {
        Connect(Conn);
        WireDocumentTables(&Conn, View, Master, Source, Lines);
    }
    ~TClient() { Master.Close(); }
    int Number;
    TSQLConnection Conn{nullptr};
    TKeyView View{"PKG_DOCUMENT"};
    TBrixDBMasterTable Master{nullptr};
    TDataSource Source{nullptr};
    TBrixDBDetailTable Lines{nullptr};
    // The texts written in the edit under way.
    std::vector<String> Pending;
    String PendingPartener;
};

TEST(NetTablesSoak, ConcurrentClientsLoseNothingAndLeaveNoLock) {
    if (Env("BRX_PGHOST").isEmpty()) GTEST_SKIP() << "no PostgreSQL server (scripts/test starts one)";
    const int seconds = !Env("BRX_SOAK_SECONDS").isEmpty() ? Env("BRX_SOAK_SECONDS").toInt()
                        : !Env("BRX_SANITIZED").isEmpty()  ? 8
                                                           : 20;
    const unsigned seed = !Env("BRX_SOAK_SEED").isEmpty() ? Env("BRX_SOAK_SEED").toUInt()
                                                          : static_cast<unsigned>(std::random_device{}());
    SCOPED_TRACE("BRX_SOAK_SEED=" + std::to_string(seed));
    std::mt19937 rnd(seed);

    TBrixSQLConnection admin(nullptr);
    Connect(admin);
    admin.SetAdmin("BRX");
    SetMainConnection(&admin);
    struct TForget {
        ~TForget() { SetMainConnection(nullptr); }
    } forget;

    const String run = QStringLiteral("soak%1_%2").arg(getpid()).arg(seed);
    std::vector<std::int64_t> docs;
    for (int i = 0; i < 4; ++i) {
        const String id = Column(admin, "select nextval('brx.seq_document')")[0];
        admin.ExecuteDirect("insert into brx.document (id, numar, partener) values (" + id + ", '" + run +
                            "', 'start')");
        docs.push_back(id.toLongLong());
    }

    std::vector<std::unique_ptr<TClient>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(std::make_unique<TClient>(i));
    for (auto& c : clients) {
        c->View.Key = docs[0];
        c->Master.Open();
    }

    // What the clients were told: the partner last posted per document, every line posted, every text
    // of an edit that failed or was cancelled, the documents deleted.
    std::map<std::int64_t, String> lastPartener;
    std::map<String, std::int64_t> postedLines;
    std::set<String> failedTexts;
    std::set<std::int64_t> deleted;
    int counter = 0, posts = 0, failures = 0;
    auto token = [&](const TClient& c) {
        return QStringLiteral("%1c%2n%3").arg(run).arg(c.Number).arg(++counter);
    };
    auto fail = [&](TClient& c) {
        for (const String& t : c.Pending)
            failedTexts.insert(t);
        if (!c.PendingPartener.isEmpty()) failedTexts.insert(c.PendingPartener);
        c.Pending.clear();
        c.PendingPartener.clear();
        ++failures;
    };

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        TClient& c = *clients[rnd() % clients.size()];
        const int dice = static_cast<int>(rnd() % 100);
        try {
            if (!c.Master.NetEditing()) {
                if (dice < 60) {
                    c.View.Key = docs[rnd() % docs.size()];
                    c.Master.NetRefresh();
                    c.Master.NetEdit();
                } else if (dice < 70) {
                    c.Master.NetAppend();
                    c.Master.FieldByName("NUMAR")->SetAsString(run);
                    c.PendingPartener = token(c);
                    c.Master.FieldByName("PARTENER")->SetAsString(c.PendingPartener);
                } else if (dice < 75) {
                    const std::int64_t key = docs[rnd() % docs.size()];
                    if (deleted.count(key)) continue;
                    c.View.Key = key;
                    c.Master.NetDelete();
                    deleted.insert(key);
                }
                continue;
            }
            if (dice < 45) {
                c.PendingPartener = token(c);
                c.Master.FieldByName("PARTENER")->SetAsString(c.PendingPartener);
                c.Lines.Append();
                c.Pending.push_back(token(c));
                c.Lines.FieldByName("ARTICOL")->SetAsString(c.Pending.back());
                c.Lines.Post();
            } else if (dice < 80) {
                // Now and then a post the server refuses (a document needs its number).
                const bool refused = dice < 50;
                if (refused) c.Master.FieldByName("NUMAR")->Clear();
                const bool inserting = c.Master.NetState() == dsNetInsert;
                c.Master.NetPost();
                ASSERT_FALSE(refused) << "a document without a number was posted";
                const std::int64_t key = c.Master.LastRecId();
                if (inserting) docs.push_back(key);
                if (!c.PendingPartener.isEmpty()) lastPartener[key] = c.PendingPartener;
                for (const String& t : c.Pending)
                    postedLines[t] = key;
                c.Pending.clear();
                c.PendingPartener.clear();
                ++posts;
            } else {
                c.Master.NetCancel();
                fail(c);
            }
        } catch (const Exception& e) {
            // A lock held elsewhere, a document deleted meanwhile, a refused post: the client gives the
            // edit up; what it wrote must not be on the server.
            const String m = e.Message();
            ASSERT_TRUE(m.contains("Record Locked") || m.contains("Record not found") ||
                        m.contains("numar") || m.contains("null value"))
                << m.toStdString();
            if (c.Master.NetEditing()) {
                c.Master.NetCancel();
                fail(c);
            } else {
                ++failures;
            }
        }
        ASSERT_FALSE(!c.Master.NetEditing() && c.Conn.InTransaction()) << "a transaction outlived its edit";
    }
    for (auto& c : clients)
        if (c->Master.NetEditing()) {
            c->Master.NetCancel();
            fail(*c);
        }
    EXPECT_GT(posts, 0);
    EXPECT_GT(failures, 0);

    // No lock is left: no client session holds anything or sits in a transaction.
    std::vector<String> pids;
    for (auto& c : clients)
        pids.push_back(Column(c->Conn, "select pg_backend_pid()")[0]);
    const String pidList = pids[0] + "," + pids[1] + "," + pids[2];
    EXPECT_EQ(Column(admin, "select count(*) from pg_locks where pid in (" + pidList +
                                ") and locktype <> 'virtualxid'")[0],
              "0");
    EXPECT_EQ(Column(admin, "select count(*) from pg_stat_activity where pid in (" + pidList +
                                ") and state like 'idle in transaction%'")[0],
              "0");
    for (std::int64_t key : docs)
        if (!deleted.count(key)) {
            // Every live document can be locked again.
            clients[0]->View.Key = key;
            clients[0]->Master.NetRefresh();
            clients[0]->Master.NetEdit();
            clients[0]->Master.NetCancel();
        }

    // Every post reported is there; nothing reported as failed is.
    const String docList = [&] {
        String s;
        for (std::int64_t k : docs)
            s += (s.isEmpty() ? "" : ",") + String::number(k);
        return s;
    }();
    for (const auto& [key, partener] : lastPartener) {
        if (deleted.count(key)) continue;
        EXPECT_EQ(Column(admin, "select partener from brx.document where id = " + String::number(key)),
                  std::vector<String>{partener})
            << key;
    }
    const std::vector<String> lines =
        Column(admin, "select articol from brx.document_linie where id_document in (" + docList + ")");
    const std::set<String> lineSet(lines.begin(), lines.end());
    // Posted lines stay unless their document went.
    for (const auto& [line, key] : postedLines)
        if (!deleted.count(key)) {
            EXPECT_EQ(lineSet.count(line), 1u) << "posted line " << line.toStdString() << " is missing";
        }
    std::set<String> seen(lineSet);
    for (const String& p : Column(admin, "select partener from brx.document where numar = '" + run + "'"))
        seen.insert(p);
    for (const String& t : failedTexts)
        EXPECT_EQ(seen.count(t), 0u) << "failed or cancelled " << t.toStdString() << " is on the server";
    for (std::int64_t key : deleted)
        EXPECT_EQ(Column(admin, "select count(*) from brx.document where id = " + String::number(key))[0],
                  "0");
    std::cout << "soak: " << posts << " posts, " << failures << " failed or cancelled, " << deleted.size()
              << " deleted, seed " << seed << "\n";
}

} // namespace
