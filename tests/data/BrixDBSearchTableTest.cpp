// The page SELECTs of the search table's page sources, as text: each page state over a string and a
// plain index, with and without the statement's own WHERE, and a grouped statement wrapped.
#include "data/BrixDBSearchTable.h"

#include <gtest/gtest.h>

namespace {

// Forces StringIndex to a fixed answer, so one source class can be tried for a string index
// (folded with lower()) and a plain one without a server.
template <class Base> class TFixedKindSource : public Base {
public:
    explicit TFixedKindSource(bool Str) : Base(nullptr), FStr(Str) {}
    bool StringIndex() const override { return FStr; }

private:
    bool FStr;
};

// One page case: the state, whether the index is a string, whether the min or max bound is null,
// and the exact condition text expected.
struct PageCase {
    TBrixDBPageState State;
    bool Str, MinNull, MaxNull;
    const char* Condition;
};

TEST(SearchTablePages, RangeConditionsAreNullSafeAndFoldStringsOnBothSides) {
    // Reading the table: psWhole has no condition, psFirst has only the "< max" bound, psLast only
    // ">= min", and psMiddle both. When the max is null, only rows with a null index and a key
    // below :maxf2 qualify. When the min is null, a non-null index or a key from :minf2 up
    // qualifies. Example: psFirst, string, max null gives "( lower(a.x) IS NULL and a.k < :maxf2
    // )".
    const PageCase cases[] = {
        {psWhole, true, false, false, ""},
        {psFirst, true, false, false,
         " where ( lower(a.x) IS NULL or ( lower(a.x), a.k ) < ( lower(:maxf1), :maxf2 ) )"},
        {psFirst, false, false, false, " where ( a.x IS NULL or ( a.x, a.k ) < ( :maxf1, :maxf2 ) )"},
        {psFirst, true, false, true, " where ( lower(a.x) IS NULL and a.k < :maxf2 )"},
        {psMiddle, true, false, false,
         " where ( lower(a.x), a.k ) >= ( lower(:minf1), :minf2 ) and ( lower(a.x), a.k ) < ( lower(:maxf1), "
         ":maxf2 )"},
        {psMiddle, false, false, false,
         " where ( a.x, a.k ) >= ( :minf1, :minf2 ) and ( a.x, a.k ) < ( :maxf1, :maxf2 )"},
        {psMiddle, true, true, false,
         " where ( lower(a.x) IS NOT NULL or a.k >= :minf2 ) and ( lower(a.x) IS NULL or ( lower(a.x), a.k ) "
         "< "
         "( lower(:maxf1), "
         ":maxf2 ) )"},
        {psMiddle, false, true, true,
         " where ( a.x IS NOT NULL or a.k >= :minf2 ) and ( a.x IS NULL and a.k < :maxf2 )"},
        {psLast, true, false, false, " where ( lower(a.x), a.k ) >= ( lower(:minf1), :minf2 )"},
        {psLast, false, false, false, " where ( a.x, a.k ) >= ( :minf1, :minf2 )"},
        {psLast, false, true, false, " where ( a.x IS NOT NULL or a.k >= :minf2 )"},
    };
    // Each non-empty condition starts with " where ", so it can be appended directly after the
    // FROM clause.
    for (const PageCase& c : cases)
        EXPECT_EQ(BuildPageCondition(c.State, c.Str, "a.x", "a.k", c.MinNull, c.MaxNull), String(c.Condition))
            << int(c.State) << c.Str << c.MinNull << c.MaxNull;
}

TEST(SearchTablePages, TheTableSourceSelectsKeyIndexAndColumnsOnce) {
    for (bool str : {true, false}) {
        TFixedKindSource<TBrixDBSearchSourceTable> s(str);
        s.SetSQLTableName("Articol");
        // The trailing ';' adds no empty field, and the first field, ID, becomes the index field
        // by default.
        s.SetFieldNames("ID;DENUMIRE;PRET;");
        EXPECT_EQ(s.IndexFieldName(), "ID");
        // With the index name cleared, choosing DENUMIRE derives "IDX_ARTICOL_DENUMIRE" from the
        // upper-cased table and field names; the bookmark table follows as "BOOKMARK_ARTICOL".
        s.SetOraIndexName(String());
        s.SetIndexFieldName("DENUMIRE");
        EXPECT_EQ(s.OraIndexName(), "IDX_ARTICOL_DENUMIRE");
        EXPECT_EQ(s.BookmarkTableName(), "BOOKMARK_ARTICOL");
        const String head =
            "select /*+ ALL_ROWS INDEX(a IDX_ARTICOL_DENUMIRE) */ a.\"id\",a.\"denumire\", a.\"pret\" "
            "from \"articol\" a";
        // Every page carries the index's order.
        const String order = str ? " order by lower(a.\"denumire\") nulls first, a.\"id\""
                                 : " order by a.\"denumire\" nulls first, a.\"id\"";
        EXPECT_EQ(s.BuildQuery(psWhole, false, false), head + order);
        // DENUMIRE is the second of the three fields, so its zero-based position is 1.
        EXPECT_EQ(s.SearchFieldPos(), 1);
        EXPECT_EQ(s.BuildQuery(psMiddle, false, false),
                  head + BuildPageCondition(psMiddle, str, "a.\"denumire\"", "a.\"id\"", false, false) +
                      order);
        // The one-record query reuses the same head, tests the key column against :key, and adds
        // no order.
        EXPECT_EQ(s.BuildOneRecordQuery(), head + " where a.\"id\" = :key");
    }
    // An index on the key stands once.
    TFixedKindSource<TBrixDBSearchSourceTable> k(false);
    // With "PK_T" as the index and ID still the index field, the key appears twice, both in the
    // range tuple and in the order.
    k.SetSQLTableName("T");
    k.SetFieldNames("ID;NAME");
    k.SetOraIndexName("PK_T");
    EXPECT_EQ(k.BuildQuery(psLast, false, false),
              "select /*+ ALL_ROWS INDEX(a PK_T) */ a.\"id\", a.\"name\" from \"t\" a where ( a.\"id\", "
              "a.\"id\" ) >= "
              "( :minf1, :minf2 ) order by a.\"id\" nulls first, a.\"id\"");
}

TEST(SearchTablePages, OnlyCollationNamesAsTheServerWritesThemAreTaken) {
    // Accepted names are quoted identifiers (with a doubled quote inside), a bare schema before a
    // quoted name, and a lower-case bare word. Refused are empty or unterminated quotes, a
    // mixed-case bare word, three parts, spaces, semicolons, a trailing dot and text after a
    // closing quote.
    for (const char* good :
         {"\"default\"", "\"ro-RO-x-icu\"", "pg_catalog.\"C.utf8\"", "\"a\"\"b\"", "ucs_basic"})
        EXPECT_TRUE(IsCollationName(good)) << good;
    for (const char* bad : {"", "\"\"", "\"x", "Upper", "a.b.c", "\"x\") or (1=1", "x y", "\"a\".", "x;"})
        EXPECT_FALSE(IsCollationName(bad)) << bad;
}

TEST(SearchTablePages, NamesThatAreNoNamesAreRefused) {
    TFixedKindSource<TBrixDBSearchSourceTable> s(false);
    s.SetSQLTableName("T");
    // A field that is not a plain name makes BuildQuery raise EDatabaseError instead of returning
    // text.
    s.SetFieldNames("ID;X) or (1=1");
    EXPECT_THROW(s.BuildQuery(psWhole, false, false), EDatabaseError);
    s.SetFieldNames("ID;NAME");
    // An index name that is not a name raises nothing; the query still builds, but that text does
    // not appear in it.
    s.SetOraIndexName("I) */ drop");
    EXPECT_FALSE(s.BuildQuery(psWhole, false, false).contains("drop"));
    // A bookmark distance of zero is refused with EDatabaseError.
    EXPECT_THROW(s.SetBookmarkDistance(0), EDatabaseError);
}

TEST(SearchTablePages, TheSQLSourceKeepsItsWhereAndWrapsAGrouping) {
    for (bool str : {true, false}) {
        // The expected condition and order come from the same helpers the source uses, so this
        // test checks where the SQL source puts them, not their wording.
        const String cond = BuildPageCondition(psMiddle, str, "p.\"name\"", "p.\"id\"", false, false);
        const String order = BuildPageOrder(str, "p.\"name\"", "p.\"id\"");
        TFixedKindSource<TBrixDBSQLSearchSourceTable> s(str);
        s.SetFieldNames("ID;NAME");
        s.SetIndexFieldName("NAME");
        // Traced: the statement's own "order by p.name" is dropped for the page order, and its
        // WHERE is wrapped in parentheses. With a page condition it follows that condition after
        // "and"; for psWhole it stays alone after "where". Columns are qualified with the alias
        // "p".
        s.SetSQLText("select p.id, p.name from produs p, grupa g where p.grupa = g.id order by p.name");
        EXPECT_EQ(s.BuildQuery(psWhole, false, false),
                  "select p.id, p.name from produs p, grupa g where  ( p.grupa = g.id ) " + order);
        EXPECT_EQ(s.BuildQuery(psMiddle, false, false),
                  "select p.id, p.name from produs p, grupa g" + cond + " and  ( p.grupa = g.id ) " + order);
        // For one record, the key test comes first and the statement's own condition follows after
        // "and".
        EXPECT_EQ(s.BuildOneRecordQuery(),
                  "select p.id, p.name from produs p, grupa g where p.\"id\" = :key and ( p.grupa = g.id )");
        // Without a WHERE of its own, the page condition goes straight after the FROM clause.
        s.SetSQLText("select p.id, p.name from produs p");
        EXPECT_EQ(s.BuildQuery(psWhole, false, false), "select p.id, p.name from produs p" + order);
        EXPECT_EQ(s.BuildQuery(psMiddle, false, false), "select p.id, p.name from produs p" + cond + order);
        // With GROUP BY and HAVING, the whole statement becomes a subquery aliased "a", and the
        // page condition and order refer to a."name" and a."id". A condition added inside the
        // statement would filter rows before grouping; outside it, the grouped rows are filtered.
        s.SetSQLText(
            "select grupa id, max(name) name from produs where pret > 0 group by grupa having count(*) > 1");
        EXPECT_EQ(s.BuildQuery(psFirst, false, false),
                  "select * from ( select grupa id, max(name) name from produs where pret > 0 group by grupa "
                  "having "
                  "count(*) > 1 ) a" +
                      BuildPageCondition(psFirst, str, "a.\"name\"", "a.\"id\"", false, false) +
                      BuildPageOrder(str, "a.\"name\"", "a.\"id\""));
    }
}

} // namespace
