// Filter conditions run by the server: they parse, and pick the rows the filter syntax means (terms left to
// right, values matched literally). Needs the server that scripts/test starts; skipped without one.
#include "data/BrixSQLConnection.h"
#include "data/Rotunjiri.h"

#include "common/ErrorDialogs.h"
#include "common/TestServer.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class RotunjiriPg : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        SetTestServerParams(FConn);
        FConn.Open();
        FConn.ExecuteDirect("create temp table flt (id int, name text, amount numeric(10, 2), born date, "
                            "active int)");
        FConn.ExecuteDirect("insert into flt values "
                            "(1, 'ION POPESCU', 5, '2005-03-15', 1), (2, 'ACTIONAR', 15.5, '2005-12-31', 0), "
                            "(3, 'O''NEIL', 51, '2004-02-29', null), (4, '50% OFF', -2.5, '2006-01-01', 1), "
                            "(5, 'A_B', 20, '2005-02-28', 0), (6, 'AXB', 7, null, 1), "
                            "(7, 'C:\\T', 10, '2005-01-01', 0)");
        // The same days with times, late in the day for the ends of years and months.
        FConn.ExecuteDirect("alter table flt add column stamp timestamp");
        FConn.ExecuteDirect("update flt set stamp = born + case id when 1 then time '00:00' when 2 then "
                            "time '18:30' when 3 then time '23:59:59.999999' when 5 then time '12:00' "
                            "else time '23:59' end");
        FormatSettings = TFormatSettings::FromLocale("ro_RO");
        FormatSettings.DateSeparator = u'.';
    }
    void TearDown() override { FormatSettings = FSaved; }

    // The ids of the rows the filter keeps, in order, comma-separated.
    String Ids(const char* Field, int Kind, const char* Text) {
        String description, sql;
        ConditieSQLFromFilter("C", Field, QString::fromUtf8(Text), Kind, description, sql);
        EXPECT_FALSE(sql.isEmpty()) << Text;
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        q.SQL()->SetText("select coalesce(string_agg(id::text, ',' order by id), '') as ids from flt where " +
                         sql);
        q.Open();
        return q.Fields()->Fields(0)->AsString();
    }

    TBrixSQLConnection FConn{nullptr};

private:
    TFormatSettings FSaved = FormatSettings;
};

TEST_F(RotunjiriPg, TheServerKeepsTheRowsTheFilterMeans) {
    struct TCase {
        const char* Field;
        int Kind;
        const char* Text;
        const char* Ids;
    };
    const TCase cases[] = {
        {"name", 0, "ION", "1,2"},
        {"name", 0, "ION/", "1"},
        {"name", 0, "!ION", "3,4,5,6,7"},
        {"name", 0, "O'NEIL", "3"},
        {"name", 0, "50%", "4"},
        {"name", 0, "A_B", "5"},
        {"name", 0, "C:\\T", "7"},
        {"name", 0, "@id>5", "6,7"},
        // (A or B) and C, as the grid filters its own rows; A or (B and C) would keep 5 and 6 too.
        {"name", 0, "A;B&C", "2"},
        {"name", 0, "ION;;A", "1,2"},
        {"amount", 1, "=5", "1"},
        {"amount", 1, "=-2,5", "4"},
        {"amount", 1, "10/20", "2,5,7"},
        {"amount", 1, "15,5/", "2,3,5"},
        {"amount", 1, "/0", "4"},
        {"amount", 1, "5", "1,2,3,4"},
        {"amount", 1, "=7;=5&/6", "1"},
        {"amount", 1, "!=5", "2,3,4,5,6,7"},
        {"born", 2, "2005", "1,2,5,7"},
        {"born", 2, "02.2004", "3"},
        {"born", 2, "15.03.2005", "1"},
        {"born", 2, "/2004", "3"},
        {"born", 2, "12.2005/", "2,4"},
        {"born", 2, "01.2005/02.2005", "5,7"},
        {"born", 2, "12.2005", "2"},
        {"born", 2, "31.12.2005", "2"},
        {"born", 2, "29.02.2004", "3"},
        {"born", 2, "/12.2005", "1,2,3,5,7"},
        {"born", 2, "03.2005/31.12.2005", "1,2"},
        {"born", 2, "!2005", "3,4"},
        {"born", 2, "2004;2006", "3,4"},
        {"active", 3, "D", "1,4,6"},
        {"active", 3, "N", "2,3,5,7"},
        {"active", 3, "!D", "2,3,5,7"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Ids(c.Field, c.Kind, c.Text), c.Ids) << c.Field << " " << c.Text;
        // A date-time column holds the same days: a day, month, year or interval covers them whole.
        if (c.Kind == fkDate) {
            EXPECT_EQ(Ids("stamp", c.Kind, c.Text), c.Ids) << "stamp " << c.Text;
        }
    }
}

} // namespace
