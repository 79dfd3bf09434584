// The paging search table under a server filter, checked against the server's own WHERE and ORDER BY on
// generated data: NULLs, duplicates, mixed case, Romanian letters in comma and cedilla forms, İ ı ß ſ,
// exact decimals of mixed scale, date-times on day boundaries and 64-bit keys past 2^31; a text column
// under the default collation and one under an ICU collation. Filters come from the filter-row syntax
// (ConditieSQLFromFilter), among them O'NEIL, "%" and "_", which must match themselves. Walks, record
// numbers, counts and searches under each filter on each index. Seeded (BRX_ORACLE_SEED repeats a run).
#include "data/BrixDBCtrl32Tools.h"
#include "data/BrixDBDataView.h"
#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "data/Rotunjiri.h"
#include "common/SearchTableData.h"
#include "common/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <unistd.h>

namespace {

constexpr int kRows = 1500;
constexpr int kDistance = 7;

struct TIndexCase {
    const char* Field;
    const char* Order; // the server's ORDER BY of the index, before the key
    const char* Group; // what FindKey on the value alone takes as equal
};

const TIndexCase kIndexes[] = {
    {"NAME", "lower(name) nulls first", "lower(name)"},
    {"NAME_RO", "lower(name_ro) nulls first", "lower(name_ro)"},
    {"AMOUNT", "amount nulls first", "amount"},
    {"D", "d nulls first", "d"},
    {"ID", "id", "id"},
};

const char* const kWords[] = {"Ana",       "ana",         "ANA",       "\u0218tefan", "\u015etefan", "\u0219tefan",
                              "\u015ftefan", "\u021aar\u0103", "\u0162ar\u0103", "\u00eenger",  "\u0130stanbul",
                              "istanbul",  "\u0131slak",  "Stra\u00dfe", "STRASSE",   "\u017ftra\u00dfe",
                              "O'Neil",    "o'neil jr",   "ONEIL",     "100%",      "100 la suta",
                              "a_b",       "AXB",         "A_B_C",     "zebra",     ""};

// One filter of a column as the filter row types it, and what the rows it keeps must satisfy (an
// independent condition, :p bound to Probe), or nullptr when the translated condition is its own oracle.
struct TFilterCase {
    const char* Field;
    const char* Text;
    int Kind;
    const char* Oracle;
    const char* Probe;
};

const TFilterCase kFilters[] = {
    {"NAME", "O'NEIL", fkText, "strpos(upper(name), :p) > 0", "O'NEIL"},
    {"NAME", "%", fkText, "strpos(name, :p) > 0", "%"},
    {"NAME", "_", fkText, "strpos(name, :p) > 0", "_"},
    {"NAME", "A_B/", fkText, "upper(name) like 'A\\_B%'", ""},
    {"NAME", "ANA;ZEBRA", fkText, nullptr, nullptr},
    {"NAME_RO", "\u021aAR\u0102;\u0162AR\u0102", fkText, nullptr, nullptr},
    {"AMOUNT", "-1000/1000", fkNumber, "amount between -1000 and 1000", ""},
    {"AMOUNT", "!-1000/1000", fkNumber, nullptr, nullptr},
    {"D", "2001", fkDate, "d >= '2001-01-01' and d < '2002-01-01'", ""},
    {"D", "31.12.2001", fkDate, "d >= '2001-12-31' and d < '2002-01-01'", ""},
    {"ID", "3000000000/3900000000", fkNumber, "id between 3000000000 and 3900000000", ""},
    {"NAME", "@amount is null", fkText, "amount is null", ""},
    {"NAME", "QQQNOTHERE", fkText, "false", ""},
};

class SearchTableFilterOracle : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        FSeed = TestSeed("BRX_ORACLE_SEED", "search table filter oracle");
        FRandom.seed(FSeed);
        OpenTestMainConnection(FConn);
        FTable = QStringLiteral("FORC%1").arg(getpid());
        MakeTable();
        // Dates typed as the filter row's users type them.
        FSavedFormat = FormatSettings;
        FormatSettings = TFormatSettings::FromLocale("ro_RO");
        FormatSettings.DateSeparator = u'.';
    }
    void TearDown() override {
        FormatSettings = FSavedFormat;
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
        FConn.ExecuteDirect("create table " + T() +
                            " (id bigint primary key, name varchar(60), name_ro varchar(60) collate "
                            "\"ro-RO-x-icu\", amount numeric, d timestamp)");
        FConn.ExecuteDirect(
            QStringLiteral("select setseed(%1)").arg(double(FSeed % 1000000) / 1000000.0 - 0.5));
        FConn.ExecuteDirect(
            "insert into " + T() +
            " select (i::bigint * 1000003 + 3000000000) * case when i % 4 = 0 then -1 else 1 end, w, w, "
            "case when r2 < 0.08 then null when r2 < 0.4 then round((r3 - 0.5)::numeric * 2e14, (r4 * 5)::int) "
            "when r2 < 0.7 then round(((r3 - 0.5) * 3000)::numeric, (r4 * 5)::int) "
            "else (r3 * 20)::int::numeric / 4 end, "
            "case when r4 < 0.07 then null when r4 < 0.2 then timestamp '2001-12-31' + (r3 * 172800)::int * "
            "interval '1 second' else timestamp '2000-01-01' + (r3 * 1e8)::int * interval '1 second' end "
            "from (select i, case when random() < 0.07 then null else (" +
            words + ")[1 + (random() * " + String::number(std::size(kWords) - 1) +
            ")::int] || case when random() < 0.5 then ' ' || (random() * 20)::int else '' end end w, "
            "random() r2, random() r3, random() r4 from generate_series(1, " +
            String::number(kRows) + ") i) g");
        for (const TIndexCase& c : kIndexes) {
            const String col = String(c.Field).toLower();
            const bool text = col.startsWith("name");
            FConn.ExecuteDirect("create table " + B(c.Field) + " (id bigint, v " +
                                (text ? String("varchar(60)")
                                      : col == "d" ? String("timestamp") : String("numeric")) +
                                ")");
            FillBookmarks(FConn, B(c.Field), col, T(), c.Order, kDistance);
        }
        FConn.ExecuteDirect("analyze " + T());
    }
    void Configure(TBrixDBSearchTable& S) { ConfigureOracleTable(S, FCfg, FConn, FTable, kIndexes, kDistance); }
    static String Condition(const TFilterCase& F) {
        String description, sql;
        ConditieSQLFromFilter("C", F.Field, String::fromUtf8(F.Text), F.Kind, description, sql);
        return sql;
    }
    // The ids that Where keeps, in the index's order, and for each the first position of its equal values.
    void ServerOrder(const TIndexCase& C, const String& Where, const char* Probe, std::vector<std::string>& Ids,
                     std::vector<int>& GroupFirst) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText("select id::text, first_value(n) over (partition by " + String(C.Group) +
                         " order by n) from (select *, row_number() over (order by " + C.Order +
                         ", id) n from " + T() + " where " + Where + ") s order by n");
        if (Probe && *Probe) q.ParamByName("p")->SetAsString(String::fromUtf8(Probe));
        q.Open();
        Ids.clear();
        GroupFirst.clear();
        for (; !q.Eof(); q.Next()) {
            Ids.push_back(q.Fields()->Fields(0)->AsString().toStdString());
            GroupFirst.push_back(q.Fields()->Fields(1)->AsInteger());
        }
    }
    static std::string Id(TDataSet& S) {
        const auto* f = dynamic_cast<const TDecimalField*>(S.FieldByName("ID"));
        return (f ? f->AsBCDText() : S.FieldByName("ID")->AsString()).toStdString();
    }
    int Random(int Below) { return std::uniform_int_distribution<int>(0, Below - 1)(FRandom); }

    TFormatSettings FSavedFormat = FormatSettings;
    unsigned FSeed = 0;
    std::mt19937 FRandom;
    TBrixSQLConnection FConn{nullptr};
    String FTable;
    std::unique_ptr<TBrixDBDataViewCfg> FCfg;
};

TEST_F(SearchTableFilterOracle, EveryFilterOnEveryIndexPagesCountsAndFindsAsTheServer) {
    TBrixDBSearchTable s(nullptr);
    Configure(s);
    s.Open();
    ASSERT_TRUE(CanFilterOnServer(&s));
    for (const TIndexCase& c : kIndexes) {
        s.SwitchToFieldIndex(c.Field);
        for (const TFilterCase& f : kFilters) {
            const String cond = Condition(f);
            SCOPED_TRACE(QStringLiteral("index %1, filter %2 (%3), seed %4")
                             .arg(c.Field, String::fromUtf8(f.Text), cond)
                             .arg(FSeed)
                             .toStdString());
            ASSERT_FALSE(cond.isEmpty());
            std::vector<std::string> ids, oracle;
            std::vector<int> first, unused;
            ServerOrder(c, "(" + cond + ")", nullptr, ids, first);
            if (f.Oracle) {
                // The translated condition keeps exactly the rows the plain condition keeps.
                ServerOrder(c, f.Oracle, f.Probe, oracle, unused);
                EXPECT_EQ(ids, oracle);
            }
            String error;
            ASSERT_TRUE(ApplyServerFilter(&s, cond, error)) << error.toStdString();
            EXPECT_EQ(s.RecordCount(), static_cast<int>(ids.size()));
            // Forward first: the pages are found one after the other.
            std::vector<std::string> walked;
            for (s.First(); !s.Eof(); s.Next()) {
                walked.push_back(Id(s));
                EXPECT_EQ(s.RecNo(), static_cast<int>(walked.size()));
            }
            EXPECT_EQ(walked, ids);
            walked.clear();
            for (s.Last(); !s.Bof(); s.Prior())
                walked.push_back(Id(s));
            std::reverse(walked.begin(), walked.end());
            EXPECT_EQ(walked, ids);
            EXPECT_EQ(s.RecordCount(), static_cast<int>(ids.size()));
            if (ids.empty()) {
                EXPECT_TRUE(s.IsEmpty());
                continue;
            }
            const int n = static_cast<int>(ids.size());
            for (int k = 0; k < 6; ++k) {
                const int r = 1 + Random(n);
                s.SetRecNo(r);
                ASSERT_EQ(Id(s), ids[static_cast<std::size_t>(r - 1)]) << "RecNo " << r;
                const Variant value = s.FieldByName(c.Field)->AsVariant();
                const std::string id = Id(s);
                s.First();
                EXPECT_TRUE(s.LocateByPK(String::fromStdString(id))) << id;
                EXPECT_EQ(s.RecNo(), r);
                s.Last();
                EXPECT_TRUE(s.FindKey({value}));
                EXPECT_EQ(s.RecNo(), first[static_cast<std::size_t>(r - 1)]);
                s.FindNearest({value});
                EXPECT_EQ(s.RecNo(), first[static_cast<std::size_t>(r - 1)]);
            }
            // A row the filter leaves out is not found, and the cursor stays.
            TSQLQuery out(nullptr);
            out.SetSQLConnection(&FConn);
            out.SQL()->SetText("select id::text from " + T() + " where not coalesce((" + cond +
                               "), false) limit 1");
            out.Open();
            if (!out.IsEmpty()) {
                s.SetRecNo(std::min(2, n));
                EXPECT_FALSE(s.LocateByPK(out.Fields()->Fields(0)->AsString()));
                EXPECT_EQ(s.RecNo(), std::min(2, n));
            }
        }
    }
    String error;
    ASSERT_TRUE(ApplyServerFilter(&s, String(), error));
    EXPECT_EQ(s.RecordCount(), kRows);
}

// Record numbers asked first (no walk before), under a fresh filter; a search first; the count first.
TEST_F(SearchTableFilterOracle, AFreshFilterJumpsSearchesAndCountsWithoutAWalk) {
    TBrixDBSearchTable s(nullptr);
    Configure(s);
    s.Open();
    s.SwitchToFieldIndex("NAME_RO");
    const TIndexCase& c = kIndexes[1];
    const String cond = Condition({"AMOUNT", "-1000/1000", fkNumber, nullptr, nullptr});
    std::vector<std::string> ids;
    std::vector<int> first;
    ServerOrder(c, "(" + cond + ")", nullptr, ids, first);
    ASSERT_GT(ids.size(), std::size_t(kDistance * 3));
    const int n = static_cast<int>(ids.size());
    String error;
    for (int k = 0; k < 10; ++k) {
        ASSERT_TRUE(ApplyServerFilter(&s, cond, error));
        const int r = 1 + Random(n);
        s.SetRecNo(r);
        EXPECT_EQ(Id(s), ids[static_cast<std::size_t>(r - 1)]);
        ASSERT_TRUE(ApplyServerFilter(&s, cond, error));
        EXPECT_TRUE(s.LocateByPK(String::fromStdString(ids[static_cast<std::size_t>(r - 1)])));
        EXPECT_EQ(s.RecNo(), r);
        ASSERT_TRUE(ApplyServerFilter(&s, cond, error));
        s.Last();
        EXPECT_EQ(s.RecNo(), n);
        EXPECT_TRUE(s.IsEOF());
    }
    // A search field typed into under the filter lands among the filtered rows.
    ASSERT_TRUE(ApplyServerFilter(&s, cond, error));
    SearchField(&s, "\u0162");
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&FConn);
    q.SQL()->SetText("select count(*) from " + T() + " where (" + cond +
                     ") and (name_ro is null or lower(name_ro) < lower(cast(:p as text) collate \"ro-RO-x-icu\"))");
    q.ParamByName("p")->SetAsString("\u0162");
    q.Open();
    EXPECT_EQ(s.RecNo(), std::min(q.Fields()->Fields(0)->AsInteger() + 1, n));
    // The filter stays across an index switch.
    s.SwitchToFieldIndex("ID");
    ServerOrder(kIndexes[4], "(" + cond + ")", nullptr, ids, first);
    EXPECT_EQ(s.RecordCount(), n);
    s.Last();
    EXPECT_EQ(Id(s), ids.back());
}

// What the server refuses, and what is no single condition, leaves the former filter in force.
TEST_F(SearchTableFilterOracle, ARefusedFilterKeepsTheFormerOne) {
    TBrixDBSearchTable s(nullptr);
    Configure(s);
    s.Open();
    String error;
    const String cond = Condition({"NAME", "ANA", fkText, nullptr, nullptr});
    const TField* id = s.FieldByName("ID");
    s.SetRecNo(5);
    ASSERT_TRUE(ApplyServerFilter(&s, cond, error));
    // Read again in place, on the first filtered row: the fields a grid shows stay.
    EXPECT_EQ(s.FieldByName("ID"), id);
    EXPECT_EQ(s.RecNo(), 1);
    EXPECT_TRUE(s.Bof());
    const int kept = s.RecordCount();
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, kRows);
    const char* const refused[] = {"no_such_column = 1", "1=1) or (1=1", "1=1; delete from brx.x",
                                   "1=1 -- rest",         "name = 'a",    "(1=1",
                                   "name = $$a$$",        "1=1 /* x */"};
    for (const char* r : refused) {
        SCOPED_TRACE(r);
        error.clear();
        EXPECT_FALSE(ApplyServerFilter(&s, r, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(s.Active());
        EXPECT_EQ(s.ServerFilter(), cond);
        EXPECT_EQ(s.RecordCount(), kept);
    }
    // Quotes and brackets inside literals are the literal's own.
    EXPECT_TRUE(ApplyServerFilter(&s, "name <> ') -- ;' and name <> E'\\') ;' and \"name\" is not null", error))
        << error.toStdString();
    EXPECT_FALSE(ApplyServerFilter(&s, "name <> E'\\') ; '' ' --", error));
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&FConn);
    q.SQL()->SetText("select count(*) from " + T() + " where name is not null");
    q.Open();
    EXPECT_EQ(s.RecordCount(), q.Fields()->Fields(0)->AsInteger());
    // A dataset that is no paging table does not filter on the server.
    TClientDataSet other(nullptr);
    EXPECT_FALSE(CanFilterOnServer(&other));
    EXPECT_FALSE(ApplyServerFilter(&other, "1=1", error));
    EXPECT_FALSE(AllowsRawSQLFilter(&other));
    EXPECT_FALSE(AllowsRawSQLFilter(&s));
}

// Over a free statement: its own WHERE stays with the filter; over a grouped statement the filter keeps
// result rows (it may name what the grouping makes).
TEST_F(SearchTableFilterOracle, AStatementsOwnWhereAndItsGroupingStayUnderTheFilter) {
    struct TCase {
        String Sql, Fields, Filter, Expected;
    };
    const String order = " order by lower(name) nulls first, id";
    const TCase cases[] = {
        {"select x.id, x.name, x.amount from " + FTable + " x where x.amount is not null", "ID;NAME;AMOUNT",
         Condition({"NAME", "ANA;ZEBRA", fkText, nullptr, nullptr}),
         "select id from " + T() + " x where x.amount is not null and (upper(name) like '%ANA%' or "
         "upper(name) like '%ZEBRA%')" + order},
        {"select min(id) id, name, count(*) n from " + FTable + " group by name", "ID;NAME;N",
         Condition({"N", "3/", fkNumber, nullptr, nullptr}),
         "select id from (select min(id) id, name, count(*) n from " + T() + " group by name) a where n >= 3" +
             order},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Sql.toStdString());
        TBrixDBSearchTable s(nullptr);
        s.SetSearchType(stSQL);
        s.SetSQLConnection(&FConn);
        s.SetSearchTableName(FTable);
        s.SetBookmarkTableName("BOOKMARK_" + FTable + "_NAME");
        s.SetBookmarkDistance(kDistance);
        s.SetFieldNames(c.Fields);
        s.SetIndexFieldName("NAME");
        TStringList sql;
        sql.SetText(c.Sql);
        s.SetSQL(&sql);
        s.Open();
        String error;
        ASSERT_TRUE(ApplyServerFilter(&s, c.Filter, error)) << error.toStdString();
        std::vector<std::string> expected;
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText(c.Expected);
        for (q.Open(); !q.Eof(); q.Next())
            expected.push_back(q.Fields()->Fields(0)->AsString().toStdString());
        ASSERT_GT(expected.size(), std::size_t(2 * kDistance));
        EXPECT_EQ(s.RecordCount(), static_cast<int>(expected.size()));
        std::vector<std::string> walked;
        for (s.First(); !s.Eof(); s.Next())
            walked.push_back(Id(s));
        EXPECT_EQ(walked, expected);
        for (int k = 0; k < 5; ++k) {
            const int r = 1 + Random(static_cast<int>(expected.size()));
            ASSERT_TRUE(ApplyServerFilter(&s, c.Filter, error));
            EXPECT_TRUE(s.LocateByPK(String::fromStdString(expected[static_cast<std::size_t>(r - 1)])));
            EXPECT_EQ(s.RecNo(), r);
        }
    }
}

// A paging view filters on the server; raw conditions are its description's to allow.
TEST_F(SearchTableFilterOracle, APagingViewFiltersOnTheServerAndItsDescriptionAllowsRawConditions) {
    TBrixDBDataViewInfo info(nullptr);
    info.SetSQLConnection(&FConn);
    TBrixDBDataView view(nullptr);
    view.Props()->SetInfo(&info);
    EXPECT_TRUE(CanFilterOnServer(&view));
    EXPECT_FALSE(AllowsRawSQLFilter(&view));
    info.SQLFiltered = true;
    EXPECT_TRUE(AllowsRawSQLFilter(&view));
    view.Props()->SetInfo(nullptr);
}

} // namespace
