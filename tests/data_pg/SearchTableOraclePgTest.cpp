// The paging search table checked row by row against the server's own ORDER BY on generated data: NULLs,
// duplicates, mixed case, Romanian letters in comma and cedilla forms, İ ı ß ſ, the Kelvin sign, emoji,
// exact decimals of mixed scale past 10^13, date-times and 64-bit keys; a text column under the database's
// default collation and one under an ICU collation whose bookmark column keeps the default. Walks both
// ways, record numbers, FindKey, FindNearest and LocateByPK on random keys, and index switches.
// Seeded (BRX_ORACLE_SEED repeats a run); the seed is printed.
#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "common/SearchTableData.h"
#include "common/TestServer.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <unistd.h>

namespace {

constexpr int kRows = 2500;
constexpr int kDistance = 9;

struct TIndexCase {
    const char* Field;     // the search field
    const char* Order;     // the server's ORDER BY of its index, before the key
    const char* Group;     // what FindKey on the value alone takes as equal
    bool Text;             // a text column: probes are words
    const char* Collation; // a text column's (a probe is folded under it, as the column is)
};

const TIndexCase kIndexes[] = {
    {"NAME", "lower(name) nulls first", "lower(name)", true, "\"default\""},
    {"NAME_RO", "lower(name_ro) nulls first", "lower(name_ro)", true, "\"ro-RO-x-icu\""},
    {"AMOUNT", "amount nulls first", "amount", false, ""},
    {"D", "d nulls first", "d", false, ""},
    {"ID", "id", "id", false, ""},
};

// Words that fold, sort and compare differently under different rules.
const char* const kWords[] = {"Ana",
                              "ana",
                              "ANA",
                              "\u0218tefan",
                              "\u015etefan",
                              "\u0219tefan",
                              "\u015ftefan",
                              "\u021aar\u0103",
                              "\u0162ar\u0103",
                              "\u021bar\u0103",
                              "\u0163ar\u0103",
                              "\u00eenger",
                              "\u00cenger",
                              "\u00e2r",
                              "\u0102la",
                              "\u0130stanbul",
                              "istanbul",
                              "\u0131slak",
                              "ISLAK",
                              "Stra\u00dfe",
                              "STRASSE",
                              "strasse",
                              "\u017ftra\u00dfe",
                              "\u212aelvin",
                              "kelvin",
                              "KELVIN",
                              "\U0001F600 zambet",
                              "\U0001F600",
                              "zebra",
                              "Zebra",
                              "a",
                              "",
                              "z\u00e2mbet",
                              "Zambet",
                              "\u00e9cole",
                              "ecole",
                              "\u00c9COLE",
                              "\u0161tefan",
                              "mar",
                              "Mar"};

class SearchTableOracle : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        FSeed = TestSeed("BRX_ORACLE_SEED", "search table oracle");
        FRandom.seed(FSeed);
        OpenTestMainConnection(FConn);
        FTable = QStringLiteral("ORCL%1").arg(getpid());
        MakeTable();
    }
    void TearDown() override {
        SetMainConnection(nullptr);
        if (FConn.Connected() && !std::getenv("BRX_ORACLE_KEEP")) DropTables();
    }
    String T() const { return "brx." + FTable.toLower(); }
    String B(const char* Field) const {
        return "brx.bookmark_" + FTable.toLower() + "_" + String(Field).toLower();
    }
    void DropTables() {
        String list = T();
        for (const TIndexCase& c : kIndexes)
            list += ", " + B(c.Field);
        FConn.ExecuteDirect("drop table if exists " + list);
    }
    void MakeTable() {
        DropTables();
        const String words = SqlTextArray(kWords);
        FConn.ExecuteDirect(
            "create table " + T() +
            " (id bigint primary key, name varchar(60), name_ro varchar(60) collate \"ro-RO-x-icu\", "
            "amount numeric, d timestamp)");
        // The server's generator, seeded from ours: the same seed makes the same table.
        FConn.ExecuteDirect(
            QStringLiteral("select setseed(%1)").arg(double(FSeed % 1000000) / 1000000.0 - 0.5));
        FConn.ExecuteDirect(
            "insert into " + T() +
            " select (i::bigint * 1000003 + 3000000000) * case when i % 4 = 0 then -1 else 1 end, w, w, "
            "case when r2 < 0.08 then null when r2 < 0.4 then round((r3 - 0.5)::numeric * 2e14, (r4 * "
            "5)::int) "
            "when r2 < 0.7 then round((r3 * 100)::numeric, (r4 * 5)::int) else (r3 * 20)::int::numeric / 4 "
            "end, "
            "case when r4 < 0.07 then null else timestamp '2000-01-01' + (r3 * 1e8)::int * interval '1 "
            "second' end "
            "from (select i, case when random() < 0.07 then null else (" +
            words + ")[1 + (random() * " + String::number(std::size(kWords) - 1) +
            ")::int] || case when random() < 0.5 then ' ' || (random() * 20)::int else '' end end w, "
            "random() r2, random() r3, random() r4 from generate_series(1, " +
            String::number(kRows) + ") i) g");
        for (const TIndexCase& c : kIndexes) {
            const String col = c.Field == String("ID") ? "id" : String(c.Field).toLower();
            const String idx = c.Text ? "lower(" + col + ") nulls first" : col + " nulls first";
            if (col != "id") FConn.ExecuteDirect("create index on " + T() + " (" + idx + ", id)");
            // The bookmark column keeps the default collation, whatever the searched column's is.
            FConn.ExecuteDirect("create table " + B(c.Field) + " (id bigint, v " +
                                (c.Text                   ? String("varchar(60)")
                                 : c.Field == String("D") ? String("timestamp")
                                                          : String("numeric")) +
                                ")");
            FillBookmarks(FConn, B(c.Field), col, T(), c.Order, kDistance);
        }
        FConn.ExecuteDirect("analyze " + T());
    }
    void Configure(TBrixDBSearchTable& S) { ConfigureOracleTable(S, FCfg, FConn, FTable, kIndexes, kDistance); }
    // The keys in the server's order, and for each position the first position of its equal values.
    void ServerOrder(const TIndexCase& C, std::vector<std::string>& Ids, std::vector<int>& GroupFirst) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText("select id::text, first_value(n) over (partition by " + String(C.Group) +
                         " order by n) from (select *, row_number() over (order by " + C.Order +
                         ", id) n from " + T() + ") s order by n");
        q.Open();
        Ids.clear();
        GroupFirst.clear();
        for (; !q.Eof(); q.Next()) {
            Ids.push_back(q.Fields()->Fields(0)->AsString().toStdString());
            GroupFirst.push_back(q.Fields()->Fields(1)->AsInteger());
        }
    }
    // How many rows come before Probe in the index's order (the server's own comparison); with "<=", how
    // many come before it or equal it.
    int RowsBefore(const TIndexCase& C, const String& Probe, const char* Op = "<") {
        const String col = String(C.Field).toLower();
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText(C.Text ? "select count(*) from " + T() + " where " + col + " is null or lower(" +
                                      col + ") " + Op + " lower(cast(:p as text) collate " + C.Collation + ")"
                                : "select count(*) from " + T() + " where " + col + " is null or " + col +
                                      " " + Op + " cast(:p as " +
                                      (C.Field == String("D") ? "timestamp" : "numeric") + ")");
        q.ParamByName("p")->SetAsString(Probe);
        q.Open();
        return q.Fields()->Fields(0)->AsInteger();
    }
    static std::string Id(TDataSet& S) {
        const auto* f = dynamic_cast<const TDecimalField*>(S.FieldByName("ID"));
        return (f ? f->AsBCDText() : S.FieldByName("ID")->AsString()).toStdString();
    }

    // A walk forward and one backward each give every row once, in the server's order.
    static void ExpectWalksBothWays(TDataSet& S, const std::vector<std::string>& Ids) {
        std::vector<std::string> forward, backward;
        for (S.First(); !S.Eof(); S.Next())
            forward.push_back(Id(S));
        EXPECT_EQ(forward, Ids);
        for (S.Last(); !S.Bof(); S.Prior())
            backward.push_back(Id(S));
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, Ids);
    }

    int Random(int Below) { return std::uniform_int_distribution<int>(0, Below - 1)(FRandom); }
    String Probe(const TIndexCase& C) {
        if (C.Text) {
            String w = String::fromUtf8(kWords[Random(static_cast<int>(std::size(kWords)))]);
            if (Random(2)) w += " " + String::number(Random(25));
            return Random(3) ? w : w.toUpper();
        }
        // Amounts: 4 decimals, some past 10^13, some negative.
        const std::int64_t whole =
            Random(2) ? Random(100) : std::int64_t(Random(100000)) * 1000000000 + Random(1000000);
        return (Random(3) ? "" : "-") + String::number(whole) + "." +
               String::number(Random(10000)).rightJustified(4, '0');
    }

    unsigned FSeed = 0;
    std::mt19937 FRandom;
    TBrixSQLConnection FConn{nullptr};
    String FTable;
    std::unique_ptr<TBrixDBDataViewCfg> FCfg;
};

TEST_F(SearchTableOracle, EveryIndexWalksFindsAndNumbersAsTheServerOrders) {
    TBrixDBSearchTable s(nullptr);
    Configure(s);
    s.Open();
    std::string kept;
    for (const TIndexCase& c : kIndexes) {
        SCOPED_TRACE(QStringLiteral("index %1, seed %2").arg(c.Field).arg(FSeed).toStdString());
        if (!kept.empty()) {
            // The switch keeps the record it was on.
            s.SwitchToFieldIndex(c.Field);
            EXPECT_EQ(Id(s), kept);
        }
        std::vector<std::string> ids;
        std::vector<int> first;
        ServerOrder(c, ids, first);
        ASSERT_EQ(static_cast<int>(ids.size()), kRows);
        ExpectWalksBothWays(s, ids);

        for (int k = 0; k < 40; ++k) {
            const int r = 1 + Random(kRows);
            s.SetRecNo(r);
            ASSERT_EQ(Id(s), ids[static_cast<std::size_t>(r - 1)]) << "RecNo " << r;
            EXPECT_EQ(s.RecNo(), r);
            // The row's own values, as a user's search would give them (a decimal in the locale's form).
            const Variant value = s.FieldByName(c.Field)->AsVariant();
            const std::string id = Id(s);
            s.First();
            EXPECT_TRUE(s.LocateByPK(String::fromStdString(id))) << id;
            EXPECT_EQ(s.RecNo(), r);
            s.Last();
            if (c.Field != String("ID")) {
                EXPECT_TRUE(s.FindKey({value, String::fromStdString(id)})) << id;
                EXPECT_EQ(s.RecNo(), r) << id;
            }
            EXPECT_TRUE(s.FindKey({value}));
            EXPECT_EQ(s.RecNo(), first[static_cast<std::size_t>(r - 1)]) << value.AsString().toStdString();
            s.FindNearest({value});
            EXPECT_EQ(s.RecNo(), first[static_cast<std::size_t>(r - 1)]) << value.AsString().toStdString();
        }
        if (c.Text || c.Field == String("AMOUNT")) {
            for (int k = 0; k < 40; ++k) {
                const String probe = Probe(c);
                const int before = RowsBefore(c, probe);
                s.FindNearest({Variant(probe)});
                EXPECT_EQ(s.RecNo(), std::min(before + 1, kRows)) << probe.toStdString();
                const bool there = RowsBefore(c, probe, "<=") > before;
                EXPECT_EQ(s.FindKey({Variant(probe)}), there) << probe.toStdString();
                if (there) {
                    EXPECT_EQ(s.RecNo(), before + 1) << probe.toStdString();
                }
            }
        }
        if (c.Field == String("D")) {
            // A date written as text, as a search form hands it over.
            const int before = RowsBefore(c, "2001-06-01 12:00:00");
            s.FindNearest({Variant(String("2001-06-01 12:00:00"))});
            EXPECT_EQ(s.RecNo(), std::min(before + 1, kRows));
        }
        // A key that is not there is not found, and the cursor stays.
        s.SetRecNo(3);
        EXPECT_FALSE(s.LocateByPK(Variant("7")));
        EXPECT_FALSE(s.LocateByPK(Variant("9223372036854775807")));
        EXPECT_EQ(s.RecNo(), 3);
        s.SetRecNo(1 + Random(kRows));
        kept = Id(s);
    }
}

// The table changed after its bookmark tables were made: rows added, rows gone (bookmark rows among
// them), index values changed. Pages are then of other sizes, but a walk still gives every row once in the
// server's order and a search still lands on its row.
TEST_F(SearchTableOracle, ABookmarkTableOutOfStepStillWalksEveryRowOnce) {
    FConn.ExecuteDirect("insert into " + T() +
                        " select -id - 1, lower(name), lower(name_ro), amount + 1, d from " + T() +
                        " where id % 7 = 1");
    FConn.ExecuteDirect("delete from " + T() + " where id % 5 = 2 or id in (select id from " + B("NAME") +
                        " where id % 3 = 0)");
    FConn.ExecuteDirect("update " + T() +
                        " set name = upper(name), name_ro = 'ă' || name_ro, amount = -amount, "
                        "d = d + interval '1 day' where id % 11 = 4 or id in (select id from " +
                        B("AMOUNT") + " where id % 2 = 0)");
    TBrixDBSearchTable s(nullptr);
    Configure(s);
    s.Open();
    for (const TIndexCase& c : kIndexes) {
        SCOPED_TRACE(QStringLiteral("index %1, seed %2").arg(c.Field).arg(FSeed).toStdString());
        s.SwitchToFieldIndex(c.Field);
        std::vector<std::string> ids;
        std::vector<int> first;
        ServerOrder(c, ids, first);
        ExpectWalksBothWays(s, ids);
        for (int k = 0; k < 20; ++k) {
            const std::string id = ids[static_cast<std::size_t>(Random(static_cast<int>(ids.size())))];
            s.First();
            EXPECT_TRUE(s.LocateByPK(String::fromStdString(id))) << id;
            EXPECT_EQ(Id(s), id);
        }
    }
}

} // namespace
