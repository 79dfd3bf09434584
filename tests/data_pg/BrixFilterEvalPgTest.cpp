// The filter texts of the grid's filter row evaluated two ways over the same rows: by the grid's own
// evaluation on a client dataset, and by the server running the SQL the same text translates to. One
// table holds the filter cases of the syntax (text, number, date, yes/no) with the rows they must keep;
// generated rows (NULLs, mixed case, Romanian letters, İ ı ß ſ, quotes and wildcards, decimals of mixed
// scale, 64-bit keys, times at the ends of days) must come out the same both ways. Seeded; the seed is
// printed (BRX_FILTER_SEED repeats a run).
#include "data/BrixFilterEval.h"
#include "data/BrixSQLConnection.h"
#include "data/Rotunjiri.h"
#include "framework/BrixMsgHolder.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"

#include "common/ErrorDialogs.h"
#include "common/TestServer.h"

#include <QDate>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <random>

namespace {

constexpr std::int64_t KeyBase = std::int64_t(1) << 32;

// Words that fold and match differently under different rules, with quotes and LIKE's wildcards.
const char* const kWords[] = {
    "Ana",
    "ana",
    "ION",
    "ion",
    "Popescu",
    "O'Neil",
    "O''NEIL",
    "50%",
    "%",
    "_",
    "a_b",
    "AXB",
    "C:\\T",
    "\\",
    "\u0218tefan",
    "\u015etefan",
    "\u0219tefan",
    "\u015ftefan",
    "\u021bar\u0103",
    "\u0162AR\u0102",
    "\u00eenger",
    "\u00e2r",
    "\u0130stanbul",
    "istanbul",
    "\u0131slak",
    "ISLAK",
    "Stra\u00dfe",
    "STRASSE",
    "\u017fun",
    "SUN",
};
// Romanian and plain letters only: an ICU column upper-cases ß as SS, which the grid does not.
const char* const kRoWords[] = {"Ana",        "ana",     "\u0218tefan", "\u015ftefan", "\u021bar\u0103",
                                "\u00eenger", "\u00c2R", "ion",         "O'Neil",      "50%",
                                "a_b"};

class BrixFilterEvalPg : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        FormatSettings = TFormatSettings::FromLocale("ro_RO");
        FormatSettings.DateSeparator = u'.';
        SetTestServerParams(FConn);
        FConn.Open();
        FConn.ExecuteDirect("create temp table flt (id bigint primary key, name text, name_ro text collate "
                            "\"ro-RO-x-icu\", amount numeric(14, 2), qty numeric, price double precision, "
                            "code int, born date, stamp timestamp, active int)");
        // The rows of the cases (ids 1..9).
        FConn.ExecuteDirect(
            "insert into flt values "
            "(1, 'ION POPESCU', 'ion', 5, 5, 5, 5, '2005-03-15', '2005-03-15 00:00', 1), "
            "(2, 'ACTIONAR', '\u0219tefan', 15.5, 15.50, 15.5, 15, '2005-12-31', '2005-12-31 23:59:59.999', "
            "0), "
            "(3, 'O''NEIL', 'O''Neil', 51, 51.000, 51, 51, '2004-02-29', '2004-02-29 23:59:59', null), "
            "(4, '50% OFF', '50%', -2.5, -2.5, -2.5, 7, '2006-01-01', '2006-01-01 00:00', 1), "
            "(5, 'A_B', 'a_b', 20, 20, 20, 20, '2005-02-28', '2005-02-28 12:00', 0), "
            "(6, 'AXB', 'AXB', 7, 7, 7, 1, null, null, 1), "
            "(7, 'C:\\T', '\u021bar\u0103', 10, 10, 10, 2, '2005-01-01', '2005-01-01 00:00', 0), "
            "(8, null, null, null, null, null, null, '2005-06-30', '2005-06-30 23:59', 1), "
            "(9, 'STRA\u00dfE \u0218TEFAN', 'ana', 0.1, 0.10, 0.1, 3, '2007-07-07', '2007-07-07 07:07', 0)");
        FSeed =
            static_cast<unsigned>(std::getenv("BRX_FILTER_SEED") ? std::atoi(std::getenv("BRX_FILTER_SEED"))
                                                                 : std::random_device{}());
        std::cout << "filter seed " << FSeed << std::endl;
        std::mt19937 rnd(FSeed);
        auto pick = [&rnd](int N) { return static_cast<int>(rnd() % static_cast<unsigned>(N)); };
        const int words = static_cast<int>(std::size(kWords));
        const int roWords = static_cast<int>(std::size(kRoWords));
        // Times at the two ends of a day and in between.
        const char* const times[] = {"00:00", "00:00:00.001", "12:00", "23:59", "23:59:59", "23:59:59.999"};
        for (int i = 0; i < 400; ++i) {
            TSQLQuery q(nullptr);
            q.SetSQLConnection(&FConn);
            q.SQL()->SetText(
                "insert into flt values (:id, :name, :ro, :amount::numeric(14,2), :qty::numeric, "
                ":price::double precision, :code::int, :born::date, :stamp::timestamp, :active::int)");
            q.Params()->ParamByName("id")->SetAsString(String::number(KeyBase + i));
            auto text = [&](const char* const* List, int N) {
                return pick(8) == 0
                           ? String()
                           : QString::fromUtf8(List[pick(N)]) + " " + QString::fromUtf8(List[pick(N)]);
            };
            auto set = [&q](const char* Name, const String& Value) {
                if (Value.isNull())
                    q.Params()->ParamByName(Name)->Clear();
                else
                    q.Params()->ParamByName(Name)->SetAsString(Value);
            };
            set("name", text(kWords, words));
            set("ro", text(kRoWords, roWords));
            const int cents = pick(40001) - 20000;
            set("amount", pick(10) == 0 ? String() : QString::number(cents / 100.0, 'f', pick(3)));
            set("qty", pick(10) == 0 ? String() : QString::number(cents) + "." + QString::number(pick(1000)));
            set("price", pick(10) == 0 ? String() : QString::number(cents / 4.0));
            set("code", pick(10) == 0 ? String() : QString::number(pick(200) - 20));
            const QDate day = QDate(2004, 1, 1).addDays(pick(1100));
            // Many rows on the ends of months and years, where whole days matter.
            const QDate edge = pick(2) ? QDate(day.year(), day.month(), day.daysInMonth()) : day;
            set("born", pick(10) == 0 ? String() : edge.toString("yyyy-MM-dd"));
            set("stamp", pick(10) == 0 ? String() : edge.toString("yyyy-MM-dd") + " " + times[pick(6)]);
            set("active", pick(4) == 0 ? String() : QString::number(pick(2)));
            q.ExecSQL();
        }
        Load();
    }
    void TearDown() override { FormatSettings = FSaved; }

    // The server's rows copied into a client dataset, field by field as the grid would show them.
    void Load() {
        FData = std::make_unique<TClientDataSet>(nullptr);
        FData->FieldDefs()->Add("id", ftLargeint);
        FData->FieldDefs()->Add("name", ftString, 80);
        FData->FieldDefs()->Add("name_ro", ftString, 80);
        FData->FieldDefs()->Add("amount", ftFMTBcd, 2);
        FData->FieldDefs()->Add("qty", ftFMTBcd, 0);
        FData->FieldDefs()->Add("price", ftFloat);
        FData->FieldDefs()->Add("code", ftInteger);
        FData->FieldDefs()->Add("born", ftDate);
        FData->FieldDefs()->Add("stamp", ftTimeStamp);
        FData->FieldDefs()->Add("active", ftInteger);
        FData->CreateDataSet();
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText(
            "select id, name, name_ro, amount::text as amount, qty::text as qty, price, code, born, "
            "stamp, active from flt order by id");
        q.Open();
        for (; !q.Eof(); q.Next()) {
            FData->Append();
            for (int i = 0; i < q.Fields()->Count(); ++i) {
                const TField* s = q.Fields()->Fields(i);
                TField* d = FData->Fields()->Fields(i);
                if (s->IsNull()) continue;
                if (auto* dec = dynamic_cast<TDecimalField*>(d))
                    dec->SetAsBCDText(s->AsString());
                else if (d->DataType() == ftFloat)
                    d->SetAsFloat(s->AsFloat());
                else if (d->DataType() == ftDate || d->DataType() == ftTimeStamp)
                    d->SetAsDateTime(s->AsDateTime());
                else
                    d->SetAsString(s->AsString());
            }
            FData->Post();
        }
    }

    // The ids the server keeps for Text on Field, in order, comma-separated; Upto limits them to the rows
    // of the cases.
    String ServerIds(const char* Field, int Kind, const String& Text, bool Cases) {
        String description, sql;
        ConditieSQLFromFilter("C", Field, Text, Kind, description, sql);
        EXPECT_FALSE(sql.isEmpty()) << Text.toStdString();
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText(
            "select coalesce(string_agg(id::text, ',' order by id), '') as ids from flt where (" + sql + ")" +
            (Cases ? " and id < 100" : ""));
        q.Open();
        return q.Fields()->Fields(0)->AsString();
    }

    String LocalIds(const char* Field, int Kind, const String& Text, bool Cases) {
        TFilterCondition condition;
        String error;
        EXPECT_TRUE(ParseFilterCondition(Text, Kind, condition, error))
            << Text.toStdString() << error.toStdString();
        String ids;
        const TField* f = FData->FieldByName(Field);
        const TField* id = FData->FieldByName("id");
        for (FData->First(); !FData->Eof(); FData->Next()) {
            if (Cases && id->AsString().toLongLong() >= 100) continue;
            if (Trece(condition, f)) ids += (ids.isEmpty() ? "" : ",") + id->AsString();
        }
        return ids;
    }

    TBrixSQLConnection FConn{nullptr};
    std::unique_ptr<TClientDataSet> FData;
    unsigned FSeed = 0;

private:
    TFormatSettings FSaved = FormatSettings;
};

struct TCase {
    const char* Field;
    int Kind;
    const char* Text; // as typed
    const char* Ids;  // the rows of the cases it keeps
};

// Both Parts' cases in one table: the syntax, its edge cases, and text that must match itself.
const TCase kCases[] = {
    {"name", fkText, "ion", "1,2"},
    {"name", fkText, "ion/", "1"},
    {"name", fkText, "!ion", "3,4,5,6,7,9"},
    {"name", fkText, "o'neil", "3"},
    {"name", fkText, "50%", "4"},
    {"name", fkText, "%", "4"},
    {"name", fkText, "_", "5"},
    {"name", fkText, "a_b", "5"},
    {"name", fkText, "c:\\t", "7"},
    {"name", fkText, "a;b&c", "2"},
    {"name", fkText, "ion;a", "1,2,5,6,9"},
    {"name", fkText, "a&!b", "2,9"},
    {"name", fkText, "\u0219tefan", "9"},
    {"name", fkText, "stra\u00dfe", "9"},
    {"name_ro", fkText, "\u0218TEFAN", "2"},
    {"name_ro", fkText, "\u021bar\u0103/", "7"},
    {"amount", fkNumber, "=5", "1"},
    {"amount", fkNumber, "=-2,5", "4"},
    {"amount", fkNumber, "=-2.50", "4"},
    {"amount", fkNumber, "10/20", "2,5,7"},
    {"amount", fkNumber, "15,5/", "2,3,5"},
    {"amount", fkNumber, "/0", "4"},
    {"amount", fkNumber, "5", "1,2,3,4"},
    {"amount", fkNumber, "5;7", "1,2,3,4,6"},
    {"amount", fkNumber, "1;2&5", "2,3,4"},
    {"amount", fkNumber, "!=5", "2,3,4,5,6,7,9"},
    {"amount", fkNumber, "=0,1", "9"},
    {"qty", fkNumber, "=51", "3"},
    {"qty", fkNumber, "0/0,1", "9"},
    {"price", fkNumber, "=0.1", "9"},
    {"price", fkNumber, "15,5", "2"},
    {"code", fkNumber, "5", "1,2,3"},
    {"code", fkNumber, "/5", "1,6,7,9"},
    {"code", fkNumber, "5;7", "1,2,3,4"},
    {"born", fkDate, "2005", "1,2,5,7,8"},
    {"born", fkDate, "02.2004", "3"},
    {"born", fkDate, "29.02.2004", "3"},
    {"born", fkDate, "15.03.2005", "1"},
    {"born", fkDate, "/2004", "3"},
    {"born", fkDate, "12.2005/", "2,4,9"},
    {"born", fkDate, "/12.2005", "1,2,3,5,7,8"},
    {"born", fkDate, "01.2005/02.2005", "5,7"},
    {"born", fkDate, "31.12.2005", "2"},
    {"born", fkDate, "30.06.2005", "8"},
    {"born", fkDate, "!2005", "3,4,9"},
    {"born", fkDate, "2004;2006", "3,4"},
    {"active", fkYesNo, "d", "1,4,6,8"},
    {"active", fkYesNo, "n", "2,3,5,7,9"},
    {"active", fkYesNo, "!d", "2,3,5,7,9"},
};

TEST_F(BrixFilterEvalPg, TheCasesKeepTheirRowsLocallyAndOnTheServer) {
    for (const TCase& c : kCases) {
        const String text = FilterUpper(QString::fromUtf8(c.Text));
        EXPECT_EQ(ServerIds(c.Field, c.Kind, text, true), c.Ids) << "server " << c.Field << " " << c.Text;
        EXPECT_EQ(LocalIds(c.Field, c.Kind, text, true), c.Ids) << "local " << c.Field << " " << c.Text;
        // A date-time column holds the same days: late times on the last day count.
        if (c.Kind == fkDate) {
            EXPECT_EQ(ServerIds("stamp", c.Kind, text, true), c.Ids) << "server stamp " << c.Text;
            EXPECT_EQ(LocalIds("stamp", c.Kind, text, true), c.Ids) << "local stamp " << c.Text;
        }
    }
}

TEST_F(BrixFilterEvalPg, GeneratedRowsComeOutTheSameBothWays) {
    std::vector<std::pair<const char*, int>> columns = {
        {"name", fkText},  {"name_ro", fkText}, {"amount", fkNumber},
        {"qty", fkNumber}, {"price", fkNumber}, {"code", fkNumber},
        {"born", fkDate},  {"stamp", fkDate},   {"active", fkYesNo}};
    std::vector<std::pair<int, String>> texts;
    for (const TCase& c : kCases)
        texts.emplace_back(c.Kind, QString::fromUtf8(c.Text));
    // Every word alone and as a prefix, on both text columns.
    for (const char* w : kWords) {
        texts.emplace_back(fkText, QString::fromUtf8(w));
        texts.emplace_back(fkText, QString::fromUtf8(w) + "/");
        texts.emplace_back(fkText, "!" + QString::fromUtf8(w));
    }
    // Ends of months and years, open and closed.
    for (const char* d : {"2004", "12.2004", "31.12.2004", "01.01.2005", "29.02.2004/", "/28.02.2005",
                          "31.01.2005/2005", "2005;!2006", "06.2006&!30.06.2006"})
        texts.emplace_back(fkDate, d);
    for (const char* n : {"=-0,5", "-50/50", "99,99/", "/-99,99", "0", "=0", "25", "1;2&!3", "=12,50"})
        texts.emplace_back(fkNumber, n);
    int compared = 0;
    for (const auto& [field, kind] : columns)
        for (const auto& [textKind, typed] : texts) {
            if (textKind != kind) continue;
            // A numeric without a scale keeps the scale it was given on the server, which its value does
            // not carry: only its values compare.
            if (String(field) == "qty" && !typed.contains(u'=') && !typed.contains(u'/')) continue;
            const String text = FilterUpper(typed);
            TFilterCondition condition;
            String error;
            if (!ParseFilterCondition(text, kind, condition, error)) continue;
            EXPECT_EQ(LocalIds(field, kind, text, false), ServerIds(field, kind, text, false))
                << field << " " << typed.toStdString() << " seed " << FSeed;
            ++compared;
        }
    EXPECT_GT(compared, 100);
}

} // namespace
