// Named parameters and exact decimals: what needs no server.
#include "platform/db/DBClient.h"
#include "platform/db/SqlExpr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One case: the input SQL, the expected text with $n placeholders, and the parameter names in
// order of first appearance.
struct TTranslateCase {
    const char* SQL;
    const char* Expected;
    std::vector<const char*> Names;
};

TEST(SqlParams, NamedParametersBecomeNumberedOnesOutsideQuotesAndComments) {
    // Left untouched: "::" casts, single- and double-quoted text, E'' strings with backslash
    // escapes, line comments, nested block comments, dollar-quoted bodies with or without a tag,
    // "$" inside an identifier, a[1:2], ":1" and ":=". Non-ASCII names are accepted, and an empty
    // text gives no names.
    const TTranslateCase cases[] = {
        {"select * from t where a = :a and b = :B", "select * from t where a = $1 and b = $2", {"a", "B"}},
        // One name used twice is one parameter, without regard to case.
        {"where a = :x or b = :X or c = :y", "where a = $1 or b = $1 or c = $2", {"x", "y"}},
        {"select :a::numeric, x::text from t", "select $1::numeric, x::text from t", {"a"}},
        {"select ':a', 'it''s :b', \"col:c\" from t where d = :d",
         "select ':a', 'it''s :b', \"col:c\" from t where d = $1",
         {"d"}},
        {"select E'\\':a' , :b", "select E'\\':a' , $1", {"b"}},
        {"select 1 -- :a\n, :b", "select 1 -- :a\n, $1", {"b"}},
        {"select /* :a /* nested :b */ :c */ :d", "select /* :a /* nested :b */ :c */ $1", {"d"}},
        {"do $$ begin x := :a; end $$; select :b", "do $$ begin x := :a; end $$; select $1", {"b"}},
        {"select $body$ :a $body$, :b_2", "select $body$ :a $body$, $1", {"b_2"}},
        {"select pkg$proc(:p)", "select pkg$proc($1)", {"p"}},
        {"select a[1:2], :1, x := 5", "select a[1:2], :1, x := 5", {}},
        {"select :ăla", "select $1", {"ăla"}},
        {"", "", {}},
    };
    for (const TTranslateCase& c : cases) {
        // A fresh vector per case, so names cannot carry over between cases.
        std::vector<String> names;
        EXPECT_EQ(brx::db::TranslateParams(String::fromUtf8(c.SQL), names), String::fromUtf8(c.Expected))
            << c.SQL;
        std::vector<String> expected;
        for (const char* n : c.Names)
            expected.push_back(String::fromUtf8(n));
        EXPECT_EQ(names, expected) << c.SQL;
    }
}

TEST(SqlParams, QueryParamsFollowItsTextAndKeepValues) {
    TSQLQuery q(nullptr);
    q.SQL()->SetText("select * from t where a = :a and b = :b");
    ASSERT_EQ(q.Params()->Count(), 2);
    // Lookup ignores case: "B" finds the parameter named "b".
    q.ParamByName("B")->SetAsInteger(7);
    // When the text changes, "b" keeps its value 7, "a" is dropped and "c" is added as null. The
    // list follows the new text's order.
    q.SQL()->SetText("select * from t where b = :b and c = :c");
    ASSERT_EQ(q.Params()->Count(), 2);
    EXPECT_EQ(q.Params()->Items(0)->Name(), "b");
    EXPECT_EQ(q.Params()->Items(0)->AsInteger(), 7);
    EXPECT_TRUE(q.Params()->Items(1)->IsNull());
    EXPECT_THROW(q.ParamByName("a"), EDatabaseError);
}

TEST(SqlParams, ADecimalParameterReadsAsANumberInEveryLocale) {
    TParam p("v");
    p.SetAsBCDText("-1234.56");
    EXPECT_EQ(p.DataType(), ftFMTBcd);
    EXPECT_EQ(p.AsBCDText(), "-1234.56");
    EXPECT_DOUBLE_EQ(p.AsFloat(), -1234.56);
    // AsInteger truncates toward zero: -1234.56 gives -1234.
    EXPECT_EQ(p.AsInteger(), -1234);
    // A comma is rejected whatever the locale, since the text form always uses a point.
    EXPECT_THROW(p.SetAsBCDText("1,5"), EDatabaseError);
}

TEST(SqlParams, DecimalsNormalizeAndCompareAsNumbers) {
    // Leading zeros and trailing zeros after the point go, a bare point gets a leading 0 (+.5
    // gives 0.5), a "+" sign is dropped, and any negative zero becomes "0".
    const std::pair<const char*, const char*> forms[] = {
        {"12345678901234567.89", "12345678901234567.89"},
        {"-0.000", "0"},
        {"007.50", "7.5"},
        {"+.5", "0.5"},
        {"-12.", "-12"},
        {"0", "0"},
        {"-0", "0"},
        {"00", "0"},
        {"0.0", "0"},
        {"10.0", "10"},
        {"100", "100"},
        {"-5.25", "-5.25"},
        {"-007.10", "-7.1"},
        {"0.05", "0.05"},
    };
    // The server's bytes go through the same rules as a text.
    for (const auto& [in, out] : forms) {
        // Filled with "stale" first, so each call must replace the output, not append to it.
        String n = "stale", b = "stale";
        ASSERT_TRUE(brx::db::NormalizeDecimal(in, n)) << in;
        EXPECT_EQ(n, out) << in;
        // The pointer-and-length overload must give the same result as the text overload.
        ASSERT_TRUE(brx::db::NormalizeDecimal(in, std::strlen(in), b)) << in;
        EXPECT_EQ(b, out) << in;
    }
    // Rejected: empty text, a sign or point alone, exponents, commas, doubled signs, two points,
    // and surrounding spaces.
    for (const char* bad : {"", ".", "-", "+.", "1e5", "1,5", "--1", "1.2.3", " 1", "1 "}) {
        String n;
        EXPECT_FALSE(brx::db::NormalizeDecimal(bad, n)) << bad;
        EXPECT_FALSE(brx::db::NormalizeDecimal(bad, std::strlen(bad), n)) << bad;
    }
    // Compared by sign, then value: "1.5" against "1.45" is 1.50 against 1.45, giving 1. For
    // negatives the order flips.
    const std::tuple<const char*, const char*, int> order[] = {
        {"9.99", "10", -1},
        {"-10", "-9.99", -1},
        {"1.5", "1.45", 1},
        {"-1.5", "-1.45", -1},
        {"0", "0", 0},
        {"-0.1", "0", -1},
        {"123.4", "123.40001", -1},
        // A whole number beside one with a fraction: no padding against the point.
        {"5", "5.5", -1},
        {"0", "0.5", -1},
        {"-5", "-5.5", 1},
        {"4.99", "5", -1},
        // Texts not in stored form compare by value too.
        {"5.50", "5.5", 0},
        {"-0", "0", 0},
        {"007", "7.000", 0},
        {"+1", "1", 0},
    };
    for (const auto& [a, b, c] : order) {
        EXPECT_EQ(brx::db::CompareDecimals(a, b), c) << a << " " << b;
        // Swapping the arguments must negate the result.
        EXPECT_EQ(brx::db::CompareDecimals(b, a), -c) << a << " " << b;
    }
}

TEST(SqlParams, ExactDecimalFieldKeepsEveryDigitAndSortsByValue) {
    TClientDataSet cds(nullptr);
    cds.FieldDefs()->Add("V", ftFMTBcd, 2);
    cds.CreateDataSet();
    auto* v = dynamic_cast<TFMTBCDField*>(cds.FieldByName("V"));
    ASSERT_NE(v, nullptr);
    // The first value has 19 significant digits, more than a double holds exactly. The rows are
    // appended unsorted.
    for (const char* s : {"12345678901234567.89", "9.5", "-3", "100"}) {
        cds.Append();
        v->SetAsBCDText(s);
        cds.Post();
    }
    cds.First();
    EXPECT_EQ(v->AsBCDText(), "12345678901234567.89");
    // The index sorts by value. Sorting by text would put "100" before "9.5".
    cds.SetIndexFieldNames("V");
    cds.First();
    std::vector<String> sorted;
    for (; !cds.Eof(); cds.Next())
        sorted.push_back(v->AsBCDText());
    EXPECT_EQ(sorted, (std::vector<String>{"-3", "9.5", "100", "12345678901234567.89"}));
    // "9.50" finds the stored 9.5 because the match compares by value.
    EXPECT_TRUE(cds.Locate("V", String("9.50"), {}));
    EXPECT_EQ(v->AsInteger(), 9);
    // The text a user sees and types follows the locale's decimal separator.
    const QChar sep = FormatSettings.DecimalSeparator;
    // AsString uses the locale's separator, while AsBCDText always uses a point.
    EXPECT_EQ(v->AsString(), String("9") + sep + "5");
    cds.Edit();
    v->SetAsString(String("0") + sep + "25");
    cds.Post();
    EXPECT_EQ(v->AsBCDText(), "0.25");
    EXPECT_THROW(v->SetAsString("abc"), EDatabaseError);
}

TEST(SqlParams, ExactDecimalsAndTimestampsSurviveTheEnginesFile) {
    TClientDataSet cds(nullptr);
    cds.FieldDefs()->Add("V", ftFMTBcd, 2);
    cds.FieldDefs()->Add("T", ftTimeStamp);
    cds.CreateDataSet();
    cds.Append();
    dynamic_cast<TFMTBCDField*>(cds.FieldByName("V"))->SetAsBCDText("-98765432109876543.21");
    // The fractional part .5 of a TDateTime is noon.
    cds.FieldByName("T")->SetAsDateTime(45000.5);
    cds.Post();
    TMemoryStream s;
    cds.SaveToStream(s);
    TClientDataSet back(nullptr);
    // Rewound so LoadFromStream reads from the start of what was saved.
    s.SetPosition(0);
    back.LoadFromStream(s);
    // The field type, size, all 19 digits and the timestamp field class must survive the round
    // trip.
    EXPECT_EQ(back.FieldByName("V")->DataType(), ftFMTBcd);
    EXPECT_EQ(back.FieldByName("V")->Size(), 2);
    EXPECT_EQ(dynamic_cast<TFMTBCDField*>(back.FieldByName("V"))->AsBCDText(), "-98765432109876543.21");
    EXPECT_NE(dynamic_cast<TSQLTimeStampField*>(back.FieldByName("T")), nullptr);
    EXPECT_EQ(back.FieldByName("T")->AsDateTime(), 45000.5);
}

} // namespace
