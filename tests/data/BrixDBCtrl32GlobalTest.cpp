// The schema owner, names qualified with it, and the SQL-text classes.
#include "data/BrixDBCtrl32Global.h"
#include "data/BrixDrav32Global.h"

#include <gtest/gtest.h>

namespace {

// With no main connection the owner and its prefix are empty; PrepareOwnerPrefix then swaps
// <owner> for the prefix (dropping it with its dot when the prefix is empty) and <admin> for
// BRIXADMIN, whatever their case. It prefixes a bare name, adds the dot a prefix lacks ("SCH" +
// "T" gives "SCH.T"), and keeps a name already qualified with another schema.
TEST(SchemaOwner, NamesAreQualifiedWithTheOwner) {
    SetMainConnection(nullptr);
    EXPECT_EQ(DB_GET_OWNER(), "");
    EXPECT_EQ(DB_GET_OWNERPREFIX(), "");
    struct TCase {
        const char* Prefix;
        const char* Name;
        const char* Expected;
    };
    const TCase cases[] = {
        {"", "T", "T"},
        {"SCH.", "<admin>.PKG_X", "BRIXADMIN.PKG_X"},
        {"SCH.", "T", "SCH.T"},
        {"SCH", "T", "SCH.T"},
        {"", "<owner>.T", "T"},
        {"SCH.", "<owner>.T", "SCH.T"},
        {"SCH", "<Owner>.PKG.P", "SCH.PKG.P"},
        {"SCH.", "<ADMIN>.PKG_USERFIRME.GET", "BRIXADMIN.PKG_USERFIRME.GET"},
        {"SCH.", "OTHER.T", "OTHER.T"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PrepareOwnerPrefix(c.Prefix, c.Name), c.Expected) << c.Prefix << " " << c.Name;

    // Once a main connection is set, the owner is its admin name and the prefix is that name plus
    // a dot.
    TBrixSQLConnection main(nullptr);
    main.SetAdmin("BRX");
    SetMainConnection(&main);
    EXPECT_EQ(DB_GET_OWNER(), "BRX");
    EXPECT_EQ(DB_GET_OWNERPREFIX(), "BRX.");
    EXPECT_EQ(PrepareOwnerPrefix(DB_GET_OWNERPREFIX(), "<owner>.PKG_DECODE.DODECODE"),
              "BRX.PKG_DECODE.DODECODE");
    // The main connection is global; it is cleared so that later tests never reach this stack
    // object after it is gone.
    SetMainConnection(nullptr);
}

// SQLWithOwner rebuilds a select. Keywords come out in lower case and runs of spaces, tabs and
// line breaks become one space. Each table in FROM gets the prefix and keeps its alias, and a
// GROUP BY written after ORDER BY moves before it. String literals and the tables of a subselect
// in WHERE are left as written. A text that is no select is one name: it is trimmed, and it is
// prefixed only when it has no qualifier.
TEST(SQLProperty, SelectsAreRebuiltWithTheOwner) {
    struct TCase {
        const char* Prefix;
        const char* Text;
        const char* Expected;
    };
    const TCase cases[] = {
        {"SCH.", "select a, b from T x, U where a=1 order by b",
         "select a, b from SCH.T x, SCH.U where a=1 order by b"},
        {"", "select a from T", "select a from T"},
        {"SCH", "SELECT a, count(*) FROM T GROUP BY a ORDER BY a",
         "select a, count(*) from SCH.T group by a order by a"},
        {"SCH.", "select a, count(*) from T where b > 0 order by a group by a",
         "select a, count(*) from SCH.T where b > 0 group by a order by a"},
        {"SCH.", "select\ta,\n  b\r\nfrom T\n\twhere s = 'order by x'\norder by\tb",
         "select a, b from SCH.T where s = 'order by x' order by b"},
        {"SCH.", "select a from T where a in (select b from U where c = 1) order by a",
         "select a from SCH.T where a in (select b from U where c = 1) order by a"},
        {"SCH.", "select a from <admin>.T, T2 y", "select a from BRIXADMIN.T, SCH.T2 y"},
        {"SCH.", "  PKG_X.PROC", "PKG_X.PROC"},
        {"SCH.", "  PROC  ", "SCH.PROC"},
        {"", "<owner>.PKG_X.PROC", "PKG_X.PROC"},
    };
    for (const TCase& c : cases) {
        TBrixDBSQLProperty p;
        p.SetDBOwnerPrefix(c.Prefix);
        p.SetText(c.Text);
        EXPECT_EQ(p.SQLWithOwner(), c.Expected) << c.Text;
    }
    // TableList and AliasesList run in step: a table without an alias still has an empty line, so
    // "x\n\n" pairs x with T and nothing with U.
    TBrixDBSQLProperty p;
    p.SetText("select a, b from T x, U where a=1 order by b");
    EXPECT_TRUE(p.IsSQL());
    EXPECT_EQ(p.TableList()->Text(), "T\nU\n");
    EXPECT_EQ(p.AliasesList()->Text(), "x\n\n");
    // A text that is no select reports IsSQL false and an empty FROM, and it empties the table
    // list left from the previous text.
    p.SetText("update T set a = 1");
    EXPECT_FALSE(p.IsSQL());
    EXPECT_EQ(p.FromClauseWithOwner(), "");
    EXPECT_EQ(p.TableList()->Count(), 0);
}

// <where_filter> becomes " WHERE " plus the filter and <and_filter> becomes " AND " plus the
// filter, matched in any case. Both vanish when filtering is off or the filter is empty. Each
// <pk_code> takes the filter value, or nothing when filtering is off. The results are trimmed, so
// only surrounding space is ignored.
TEST(SQLProperty, MarkedAndPatternTextsReplaceTheirPlaceholders) {
    struct TCase {
        const char* Owner;
        const char* Text;
        const char* Filter;
        bool Filtering;
        const char* Expected;
    };
    const TCase cases[] = {
        {"", "select * from T<where_filter>", "A=1", true, "select * from T WHERE A=1"},
        {"", "select * from T<where_filter>", "A=1", false, "select * from T"},
        {"", "select * from T<where_filter>", "", true, "select * from T"},
        {"SCH", "select * from <owner>.T where b=2<AND_FILTER>", "A=1", true,
         "select * from SCH.T where b=2 AND A=1"},
        {"SCH", "select * from <owner>.T where b=2<and_filter>", "A=1", false,
         "select * from SCH.T where b=2"},
        {"", "select * from <owner>.T where id=<pk_code> and <admin>.f(id)=<Pk_Code>", "7", true,
         "select * from T where id=7 and BRIXADMIN.f(id)=7"},
        {"", "select * from <owner>.T where id=<pk_code>", "7", false, "select * from T where id="},
    };
    for (const TCase& c : cases) {
        TBrixDBPatternSQLProperty p;
        p.SetDBOwnerPrefix(c.Owner);
        p.SetText(c.Text);
        p.SetSimpleFilter(c.Filter);
        p.SetFilteringEnabled(c.Filtering);
        EXPECT_EQ(p.SQLWithOwner().trimmed(), c.Expected)
            << c.Text << " / " << c.Filter << " " << c.Filtering;
    }
    // A marked property replaces only owner and admin placeholders, so <where_filter> stays as
    // literal text. The prefix can be changed after SetText and the next SQLWithOwner uses it.
    TBrixDBMarkedSQLProperty m;
    m.SetDBOwnerPrefix("");
    m.SetText("select * from <owner>.T, <OWNER>.U where x = '<where_filter>'");
    EXPECT_TRUE(m.IsSQL());
    EXPECT_EQ(m.SQLWithOwner().trimmed(), "select * from T, U where x = '<where_filter>'");
    m.SetDBOwnerPrefix("SCH");
    EXPECT_EQ(m.SQLWithOwner().trimmed(), "select * from SCH.T, SCH.U where x = '<where_filter>'");
}

// Each clause is the text between its keyword and the next one, kept with its leading space.
TEST(SQLSplitter, StatementsSplitIntoTheirParts) {
    TSQLClauses parts;
    ParseSQL("select a, b from T x, U where a=1 order by b", parts);
    EXPECT_EQ(parts.Select, " a, b");
    EXPECT_EQ(parts.From, " T x, U");
    EXPECT_EQ(parts.Where, " a=1");
    EXPECT_EQ(parts.OrderBy, " b");
    EXPECT_EQ(parts.GroupBy, "");

    struct TCase {
        const char* Text;
        TSQLClauses Expected;
    };
    // The clause keywords are still found when split by a line break ("order\nby"), but never
    // inside quotes or parentheses. "order x by" is no ORDER BY and stays in From. The struct is
    // reused, so the update case also checks that every clause left from the previous call is
    // emptied.
    const TCase cases[] = {
        {"select a,\n\tb\r\nfrom T\twhere a=1\norder\nby b", {" a, b", " T", " a=1", " b", ""}},
        {"  -- x\nSELECT a FROM T WHERE s = 'a  from  b' ORDER BY a",
         {" a", " T", " s = 'a  from  b'", " a", ""}},
        {"select (select max(x) from U where y = 'a b') m from T where c in (1, 2) group by m",
         {" (select max(x) from U where y = 'a b') m", " T", " c in (1, 2)", "", " m"}},
        {"select a from T order x by", {" a", " T order x by", "", "", ""}},
        {"select a, count(*) from T group by a order by 2 desc", {" a, count(*)", " T", "", " 2 desc", " a"}},
        {"update T set a = 1", {"", "", "", "", ""}},
    };
    for (const TCase& c : cases) {
        ParseSQL(c.Text, parts);
        EXPECT_EQ(parts.Select, c.Expected.Select) << c.Text;
        EXPECT_EQ(parts.From, c.Expected.From) << c.Text;
        EXPECT_EQ(parts.Where, c.Expected.Where) << c.Text;
        EXPECT_EQ(parts.OrderBy, c.Expected.OrderBy) << c.Text;
        EXPECT_EQ(parts.GroupBy, c.Expected.GroupBy) << c.Text;
    }

    // Tables and aliases are filled as parallel lists, one entry per table.
    TStringList tables, aliases;
    ParseFromClause(" T x, U", &tables, &aliases);
    EXPECT_EQ(tables.Text(), "T\nU\n");
    EXPECT_EQ(aliases.Text(), "x\n\n");
    ParseFromClause("T, (select a, b from U) y, V  z", &tables, &aliases);
    // The comma inside the parentheses parts nothing.
    ASSERT_EQ(tables.Count(), 3);
    // Three tables after the earlier call's two show that the lists are replaced. The double space
    // before z still yields the alias z.
    EXPECT_EQ(tables.Strings(2), "V");
    EXPECT_EQ(aliases.Strings(2), "z");
}

// Leading spaces are skipped and, with Remove, the word and its delimiter are cut from the text,
// with the rest trimmed. With Any off the delimiter is matched as a whole string, so ",;" never
// splits "a;b,c". Without Remove the text is left as it was. With no delimiter the whole text is
// the word.
TEST(SQLSplitter, GetNextWordCutsAtADelimiterOrAnyOfItsCharacters) {
    struct TCase {
        const char* Text;
        const char* Delimiters;
        bool Remove;
        bool Any;
        const char* Word;
        const char* Rest;
    };
    const TCase cases[] = {
        {"  select a from T ", " ", true, false, "select", "a from T"},
        {"a;b,c", ",;", true, true, "a", "b,c"},
        {"a;b,c", ",;", true, false, "a;b,c", ""},
        {"a, b,c", ", ", true, false, "a", "b,c"},
        {"a b", " ", false, false, "a", "a b"},
        {"word", " ", true, false, "word", ""},
    };
    for (const TCase& c : cases) {
        String text = c.Text, word;
        GetNextWord(text, c.Delimiters, c.Remove, word, c.Any);
        EXPECT_EQ(word, c.Word) << c.Text;
        EXPECT_EQ(text, c.Rest) << c.Text;
    }
}

} // namespace
