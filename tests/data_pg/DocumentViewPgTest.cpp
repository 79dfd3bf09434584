// 64-bit keys end to end over the sample document (bigint keys past 2^31): a view's current key, moving
// to a key, reading one record again, the decode cache and its reset after a post. Each key has a twin
// that a cut to 32 bits (or a double) would take it for.
#include "common/TestServer.h"
#include "data_pg/DocumentTables.h"
#include "data/BrixDBCtrl32Global.h"
#include "data/BrixDBDataView.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "platform/gui/Forms.h"
#include "platform/os/ScopeGuard.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Fixture for the 64-bit key tests: it connects to the test server as the main connection in
// unrestricted mode, writes four documents whose keys are built to collide under a narrowing, and
// sets FInfo up as a query view over exactly those rows.
class DocumentView : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        ConnectToTestServer(FConn);
        FConn.SetAdmin("BRX");
        SetMainConnection(&FConn);
        // The tag is kept here so TearDown can put the application's mode back.
        FTag = Application->Tag();
        Application->SetTag(BrixUnrestrictedModeTag);
        // A key from the document sequence (past 2^32), the key its lower 32 bits make, and two keys past
        // 2^53 that one double holds alike.
        FBig = ScalarOf(FConn, "select nextval('brx.seq_document')").toLongLong();
        // For example FBig = 2^32 + 5 gives FCut = 5; when bit 31 of FBig is set, FCut comes out
        // negative.
        FCut = static_cast<std::int32_t>(static_cast<std::uint32_t>(FBig));
        // The offset is even, so FHuge is exact in a double while FHuge + 1 is not; it also
        // depends on the process id, so processes running at once usually pick different keys.
        FHuge = (std::int64_t(1) << 53) + 2 * (getpid() % 1000000);
        // The upsert lets a key left behind by an earlier run be reused instead of failing the
        // insert.
        for (auto [id, numar] : {std::pair{FBig, "BIG"}, std::pair{FCut, "CUT"}, std::pair{FHuge, "HUGE"},
                                 std::pair{FHuge + 1, "HUGE1"}})
            FConn.ExecuteDirect(
                QStringLiteral("insert into brx.document (id, numar, partener) values (%1, '%2', "
                               "'P') on conflict (id) do update set numar = excluded.numar")
                    .arg(id)
                    .arg(numar));
        FInfo.SetSQLConnection(&FConn);
        FInfo.ViewMode = vmQuery;
        FInfo.SQL()->SetText(Keys("select id, numar from brx.document where id in (%1) order by id"));
        FInfo.EditMode = {eoAdd, eoAddChild, eoView, eoEdit, eoDelete};
    }
    void TearDown() override {
        Application->SetTag(FTag);
        SetMainConnection(nullptr);
        // The delete runs only on a live connection, since a skipped SetUp never connects.
        if (FConn.Connected()) FConn.ExecuteDirect(Keys("delete from brx.document where id in (%1)"));
    }
    // Puts the four keys, comma-separated, in place of %1, e.g. "id in (%1)" becomes "id in (FBig,
    // FCut, FHuge, FHuge+1)".
    String Keys(const char* Pattern) const {
        return QString::fromLatin1(Pattern).arg(
            QStringLiteral("%1, %2, %3, %4").arg(FBig).arg(FCut).arg(FHuge).arg(FHuge + 1));
    }
    // Returns whatever text GetTextFromServer fills in for NUMAR of the DOCUMENT row whose ID is
    // Key.
    String Decode(std::int64_t Key) {
        String text;
        int tableNo = -1;
        GetTextFromServer("DOCUMENT", "ID", "NUMAR", text, tableNo, ";", Key);
        return text;
    }

    TBrixSQLConnection FConn{nullptr};
    TBrixDBDataViewInfo FInfo{nullptr};
    std::int64_t FBig = 0, FCut = 0, FHuge = 0;
    NativeInt FTag = 0;
};

TEST_F(DocumentView, AViewMovesToAndReportsKeysPast32Bits) {
    // Unless FBig is past 2^32, FCut would equal it and the test would prove nothing.
    ASSERT_GT(FBig, std::int64_t(1) << 32);
    std::unique_ptr<TDataSet> view(FInfo.CustomCreateView(1));
    ASSERT_TRUE(view->Active());
    auto* v = dynamic_cast<IBrixDBDataView*>(view.get());
    ASSERT_NE(v, nullptr);
    TBrixDBDataViewProps* props = GetDataViewProps(view.get());
    for (std::int64_t key : {FBig, FHuge + 1, FHuge, FCut}) {
        // This skips FCut when the cut made it negative.
        if (key < 0) continue; // the view's key is never negative
        EXPECT_TRUE(v->MoveToPK(key)) << key;
        EXPECT_EQ(props->CrtRecCod(), key);
        // Moving by SetToPos must land on the same full key as MoveToPK did.
        EXPECT_TRUE(props->SetToPos(13, key)) << key;
        EXPECT_EQ(props->CrtRecCod(), key);
    }
    // The key is absent, and its lower 32 bits equal FBig's, so a cut key would wrongly be found.
    EXPECT_FALSE(v->MoveToPK(FBig + (std::int64_t(1) << 40)));
}

TEST_F(DocumentView, RefreshingAKeyReadsThatKeysRow) {
    FInfo.SQLFiltered = true;
    FInfo.SQL()->SetText(
        Keys("select id, numar from brx.document where id in (%1) <and_filter> order by id"));
    FInfo.SQLFilteredByPK()->SetText("select id, numar from brx.document where id = <pk_code>");
    std::unique_ptr<TDataSet> view(FInfo.CustomCreateView(1));
    auto* f = dynamic_cast<TBrixDBFilteredDirectDataView*>(view.get());
    ASSERT_NE(f, nullptr);
    // With the filter "1 = 1" all four rows are in the view.
    GetDataViewProps(f)->SetSQLFilterText("1 = 1");
    ASSERT_EQ(f->RecordCount(), 4);
    FConn.ExecuteDirect(QStringLiteral("update brx.document set numar = 'BIG2' where id = %1").arg(FBig));
    FConn.ExecuteDirect(
        QStringLiteral("update brx.document set numar = 'HUGE2' where id = %1").arg(FHuge + 1));
    f->First();
    // Both rows were changed behind the view, and only the refreshed keys are read again.
    EXPECT_EQ(f->RefreshAtPK(FInfo.SQLFilteredByPK(), FBig, dsNetEdit), rrUpdated);
    EXPECT_EQ(f->RefreshAtPK(FInfo.SQLFilteredByPK(), FHuge + 1, dsNetEdit), rrUpdated);
    std::vector<String> rows;
    for (f->First(); !f->Eof(); f->Next())
        rows.push_back(f->FieldByName("numar")->AsString());
    // Sorting makes the check independent of where a refreshed row ends up.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<String>{"BIG2", "CUT", "HUGE", "HUGE2"}));
}

TEST_F(DocumentView, TheDecodeCacheKeepsAndForgetsEachKeyWhole) {
    EXPECT_EQ(Decode(FBig), "BIG");
    EXPECT_EQ(Decode(FCut), "CUT");
    EXPECT_EQ(Decode(FHuge), "HUGE");
    EXPECT_EQ(Decode(FHuge + 1), "HUGE1");
    FConn.ExecuteDirect(
        QStringLiteral("update brx.document set numar = numar || '2' where id in (%1, %2, %3, %4)")
            .arg(FBig)
            .arg(FCut)
            .arg(FHuge)
            .arg(FHuge + 1));
    // Cached: the server is not asked again.
    EXPECT_EQ(Decode(FBig), "BIG");
    // Only these two keys are dropped from the cache.
    ResetTextFromServer("DOCUMENT", FBig);
    ResetTextFromServer("DOCUMENT", FHuge + 1);
    EXPECT_EQ(Decode(FBig), "BIG2");
    // The cached "HUGE1" was dropped, and the server now has it with '2' appended.
    EXPECT_EQ(Decode(FHuge + 1), "HUGE12");
    EXPECT_EQ(Decode(FCut), "CUT") << "another key's text stays";
    EXPECT_EQ(Decode(FHuge), "HUGE") << "another key's text stays";
}

TEST_F(DocumentView, APostOfTheDocumentForgetsItsDecodedText) {
    EXPECT_EQ(Decode(FBig), "BIG");
    EXPECT_EQ(Decode(FCut), "CUT");
    TKeyView view("PKG_DOCUMENT");
    TBrixDBMasterTable master(nullptr);
    TDataSource source(nullptr);
    TBrixDBDetailTable lines(nullptr);
    WireDocumentTables(&FConn, view, master, source, lines);
    // The guard closes the master even when an ASSERT returns early.
    TScopeExit closing([&] { master.Close(); });
    view.Key = FBig;
    master.Open();
    master.NetEdit();
    master.FieldByName("NUMAR")->SetAsString("POSTED");
    ASSERT_TRUE(master.NetPost());
    // The post asks the view to read its key again exactly once.
    EXPECT_EQ(view.Refreshed, (std::vector<std::int64_t>{FBig}));
    EXPECT_EQ(Decode(FBig), "POSTED");
    FConn.ExecuteDirect(QStringLiteral("update brx.document set numar = 'CUT2' where id = %1").arg(FCut));
    // The server now has CUT2, yet the cached text remains.
    EXPECT_EQ(Decode(FCut), "CUT") << "only the posted key is forgotten";
}

} // namespace
