// Filter texts to SQL, filter-cell keys, rounding and the expression evaluator.
#include "data/Rotunjiri.h"

#include "common/ErrorDialogs.h"
#include "platform/os/ScopeGuard.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Locale settings with "." as the date separator, the only one the date filters read.
TFormatSettings Settings(const char* Locale) {
    // The locale supplies the decimal separator (a point for en_US, a comma for ro_RO), and only
    // the date separator is overridden.
    TFormatSettings s = TFormatSettings::FromLocale(Locale);
    s.DateSeparator = u'.';
    return s;
}

// Copies the global FormatSettings when the fixture is built and puts them back in TearDown, so a
// test's Use cannot leak into later tests.
class Rotunjiri : public ::testing::Test {
protected:
    void Use(const TFormatSettings& S) { FormatSettings = S; }
    void TearDown() override { FormatSettings = FSaved; }

private:
    TFormatSettings FSaved = FormatSettings;
};

// Kind picks the filter kind. SQL is the expected condition, which is empty when the text gives
// none.
struct TFilterCase {
    int Kind;
    const char* Text;
    const char* SQL;
    const char* Description; // nullptr: not checked
    const char* Warning;     // the warning shown, nullptr for none
};

void RunFilterTable(const std::vector<TFilterCase>& Cases, const char* Locale) {
    for (const TFilterCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << Locale << " kind " << c.Kind << " [" << c.Text << "]");
        TShownDialogs dialogs;
        // Both outputs start as "stale", so a call that leaves them untouched fails the checks
        // below.
        String description = "stale";
        String sql = "stale";
        // The name passed second is the one that appears in the SQL and as the caption of any
        // warning.
        ConditieSQLFromFilter("C", "X", QString::fromUtf8(c.Text), c.Kind, description, sql);
        EXPECT_EQ(sql, QString::fromUtf8(c.SQL));
        if (c.Description) {
            EXPECT_EQ(description, QString::fromUtf8(c.Description));
        }
        // A refused text must leave no description behind either.
        if (sql.isEmpty()) {
            EXPECT_EQ(description, "");
        }
        if (c.Warning) {
            // ASSERT stops this case before Shown[0] is read when no dialog was shown.
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Shown[0].Text, QString::fromUtf8(c.Warning));
            EXPECT_EQ(dialogs.Shown[0].Caption, "X");
            EXPECT_EQ(dialogs.Shown[0].Buttons, 1);
        } else {
            EXPECT_TRUE(dialogs.Shown.empty());
        }
    }
}

// The same answers whatever the locale's decimal separator.
const std::vector<TFilterCase> AnyLocale = {
    {0, "", "", "", nullptr},
    {0, "ION", "UPPER(X) like '%ION%'", "~=~@11 $1C $5@9  'contine ION $5", nullptr},
    {0, "ION/", "UPPER(X) like 'ION%'", "~=~@11 $1C $5@9  'incepe cu ION $5", nullptr},
    {0, "!ION", "NOT(UPPER(X) like '%ION%')", "~=~@11 $1C $5@9 NU 'contine ION $5", nullptr},
    {0, "=ION", "UPPER(X) like '%ION%'", nullptr, nullptr},
    {0, "A;B", "UPPER(X) like '%A%' OR UPPER(X) like '%B%'",
     "~=~@11 $1C $5@9  'contine A $5$5 sau $1 'contine B $5", nullptr},
    {0, "A;", "UPPER(X) like '%A%'", "~=~@11 $1C $5@9  'contine A $5", nullptr},
    {0, "A&", "UPPER(X) like '%A%'", "~=~@11 $1C $5@9  'contine A $5", nullptr},
    // Left to right, as the grid filters locally: (A or B) and C.
    {0, "A;B&C", "(UPPER(X) like '%A%' OR UPPER(X) like '%B%') AND UPPER(X) like '%C%'",
     "~=~@11 $1C $5@9  'contine A $5$5 sau $1 'contine B $5$5 si $1 'contine C $5", nullptr},
    {0, "A&B;C&D",
     "((UPPER(X) like '%A%' AND UPPER(X) like '%B%') OR UPPER(X) like '%C%') AND UPPER(X) like '%D%'",
     nullptr, nullptr},
    // An empty term ends the text without leaving a joiner behind.
    {0, "A;;B", "UPPER(X) like '%A%'", "~=~@11 $1C $5@9  'contine A $5", nullptr},
    {0, ";A", "", "", nullptr},
    // Values are literals: quotes doubled, wildcards and the escape character escaped.
    {0, "O'NEIL", "UPPER(X) like '%O''NEIL%'", "~=~@11 $1C $5@9  'contine O'NEIL $5", nullptr},
    {0, "50%/", "UPPER(X) like '50\\%%' ESCAPE '\\'", nullptr, nullptr},
    {0, "A_B", "UPPER(X) like '%A\\_B%' ESCAPE '\\'", nullptr, nullptr},
    {0, "C:\\T", "UPPER(X) like '%C:\\\\T%' ESCAPE '\\'", nullptr, nullptr},
    {0, "'&' OR 1=1 --", "UPPER(X) like '%''%' AND UPPER(X) like '%'' OR 11 --%'", nullptr, nullptr},
    // "@" makes raw SQL only at the start; elsewhere it is a character of the value.
    {0, "@X>1", "X>1", "@11 $1X>1", nullptr},
    {1, "@X IN (1,2)", "X IN (1,2)", "@11 $1X IN (1,2)", nullptr},
    {0, "ION@X>1", "UPPER(X) like '%ION@X>1%'", "~=~@11 $1C $5@9  'contine ION\\@X>1 $5", nullptr},
    {0, "@", "", "", nullptr},

    {1, "=5", "X=5", "~=~@11 $1C $5@9  =5 $5", nullptr},
    {1, "!=5", "NOT(X=5)", "~=~@11 $1C $5@9 <> =5 $5", nullptr},
    {1, "5", "CAST(X AS TEXT) like '%5%'", "~=~@11 $1C $5@9  'contine 5 $5", nullptr},
    {1, "10/20", "X between 10 and 20", "~=~@11 $1C $5@9  10..20 $5", nullptr},
    {1, "20/10", "", "", "Eroare in conditie!"},
    {1, "/20", "X<=20", "~=~@11 $1C $5@9  <=20 $5", nullptr},
    {1, "10/", "X>=10", "~=~@11 $1C $5@9  >=10 $5", nullptr},
    {1, "-5/-1", "X between -5 and -1", nullptr, nullptr},
    {1, "ABC", "", "", nullptr},
    {1, "5'", "", "", nullptr},
    // A term that gives no condition is left out with its joiner; the rest still counts.
    {1, "=5;20/10;=7", "X=5 OR X=7", "~=~@11 $1C $5@9  =5 $5$5 sau $1 =7 $5", "Eroare in conditie!"},
    {1, "=5;A&=7", "X=5 AND X=7", nullptr, nullptr},
    {1, "A;=7", "X=7", "~=~@11 $1C $5@9  =7 $5", nullptr},
    {1, "=1;=2&=3", "(X=1 OR X=2) AND X=3", nullptr, nullptr},
    {1, "2.5/", "X>=2.5", nullptr, nullptr},

    {2, "2005", "(X>= to_date('01.01.2005', 'dd.mm.yyyy') AND X< to_date('01.01.2006', 'dd.mm.yyyy'))",
     "~=~@11 $1C $5@9  01.01.2005..31.12.2005 $5", nullptr},
    {2, "5", "(X>= to_date('01.01.2005', 'dd.mm.yyyy') AND X< to_date('01.01.2006', 'dd.mm.yyyy'))", nullptr,
     nullptr},
    {2, "02.2004", "(X>= to_date('01.02.2004', 'dd.mm.yyyy') AND X< to_date('01.03.2004', 'dd.mm.yyyy'))",
     "~=~@11 $1C $5@9  01.02.2004..29.02.2004 $5", nullptr},
    {2, "15.3.05", "(X>= to_date('15.03.2005', 'dd.mm.yyyy') AND X< to_date('16.03.2005', 'dd.mm.yyyy'))",
     "~=~@11 $1C $5@9  =15.03.2005 $5", nullptr},
    {2, "=15.3.05", "(X>= to_date('15.03.2005', 'dd.mm.yyyy') AND X< to_date('16.03.2005', 'dd.mm.yyyy'))",
     nullptr, nullptr},
    {2, "03.2005/", "X>= to_date('01.03.2005', 'dd.mm.yyyy')", "~=~@11 $1C $5@9  >=01.03.2005 $5", nullptr},
    {2, "2005/", "X>= to_date('01.01.2005', 'dd.mm.yyyy')", nullptr, nullptr},
    {2, "/2005", "X< to_date('01.01.2006', 'dd.mm.yyyy')", "~=~@11 $1C $5@9  <=31.12.2005 $5", nullptr},
    {2, "31.12.2005", "(X>= to_date('31.12.2005', 'dd.mm.yyyy') AND X< to_date('01.01.2006', 'dd.mm.yyyy'))",
     "~=~@11 $1C $5@9  =31.12.2005 $5", nullptr},
    {2, "31.12.9999", "(X>= to_date('31.12.9999', 'dd.mm.yyyy') AND X< to_date('01.01.10000', 'dd.mm.yyyy'))",
     nullptr, nullptr},
    {2, "/02.1900", "X< to_date('01.03.1900', 'dd.mm.yyyy')", nullptr, nullptr},
    {2, "10.2004/02.2005",
     "(X>= to_date('01.10.2004', 'dd.mm.yyyy') AND X< to_date('01.03.2005', 'dd.mm.yyyy'))", nullptr,
     nullptr},
    {2, "!2005", "NOT((X>= to_date('01.01.2005', 'dd.mm.yyyy') AND X< to_date('01.01.2006', 'dd.mm.yyyy')))",
     "~=~@11 $1C $5@9 <> 01.01.2005..31.12.2005 $5", nullptr},
    {2, "31.02.2005", "", "", "Eroare in conditia 31.02.2005!"},
    {2, "13.2005", "", "", "Eroare in conditia 01.13.2005!"},
    {2, "2006/2005", "", "", "Eroare in conditie! 01.01.2006>31.12.2005"},
    {2, "1.2.3.2005", "", "", nullptr},
    {2, "AB.2005", "", "", nullptr},
    {2, "2005;2006",
     "(X>= to_date('01.01.2005', 'dd.mm.yyyy') AND X< to_date('01.01.2006', 'dd.mm.yyyy')) OR "
     "(X>= to_date('01.01.2006', 'dd.mm.yyyy') AND X< to_date('01.01.2007', 'dd.mm.yyyy'))",
     nullptr, nullptr},

    {3, "D", "COALESCE(X,0)=1", "~=~@11 $1C $5@9  Da $5", nullptr},
    {3, "DA", "COALESCE(X,0)=1", nullptr, nullptr},
    {3, "N", "COALESCE(X,0)=0", "~=~@11 $1C $5@9  Nu $5", nullptr},
    {3, "NU", "COALESCE(X,0)=0", nullptr, nullptr},
    {3, "!D", "NOT(COALESCE(X,0)=1)", "~=~@11 $1C $5@9 <> Da $5", nullptr},
    {3, "D;N", "COALESCE(X,0)=1 OR COALESCE(X,0)=0", nullptr, nullptr},

    {4, "ION", "", "", nullptr},
    {-1, "@X>1", "", "", nullptr},
};

// The same table passes under both a point and a comma locale, for example "2.5/" gives X>=2.5 in
// each.
TEST_F(Rotunjiri, FilterTextsBecomeConditionsAndDescriptions) {
    Use(Settings("en_US"));
    RunFilterTable(AnyLocale, "en_US");
    Use(Settings("ro_RO"));
    RunFilterTable(AnyLocale, "ro_RO");
}

TEST_F(Rotunjiri, NumbersAreWrittenWithAPointUnderACommaLocale) {
    Use(Settings("ro_RO"));
    // Guards the premise: without a comma locale the cases below would test nothing.
    ASSERT_EQ(FormatSettings.DecimalSeparator, u',');
    // The SQL always uses a point while the description keeps the comma as typed. "/,5" gives
    // X<=.5 with no leading zero added, and two commas, as in "1,2,3", give no condition and no
    // warning.
    RunFilterTable(
        {
            {1, "=2,5", "X=2.5", "~=~@11 $1C $5@9  =2,5 $5", nullptr},
            {1, "1,5/2,25", "X between 1.5 and 2.25", "~=~@11 $1C $5@9  1,5..2,25 $5", nullptr},
            {1, "-1,5/", "X>=-1.5", nullptr, nullptr},
            {1, "/,5", "X<=.5", nullptr, nullptr},
            {1, "2,5", "CAST(X AS TEXT) like '%2.5%'", "~=~@11 $1C $5@9  'contine 2,5 $5", nullptr},
            {1, "2,5/2,4", "", "", "Eroare in conditie!"},
            {1, "1,2,3", "", "", nullptr},
        },
        "ro_RO");
}

TEST_F(Rotunjiri, AnIntervalSeparatorOfSeveralCharacters) {
    Use(Settings("en_US"));
    // Restored when the scope ends. With ".." as the separator, ".." makes the range, so "AB.."
    // means "starts with", and "/" is no longer a separator, so "1/2" gives nothing for a number.
    TScopedValue<String> separator(IntervalSeparator, "..");
    RunFilterTable({{1, "10..20", "X between 10 and 20", nullptr, nullptr},
                    {0, "AB..", "UPPER(X) like 'AB%'", nullptr, nullptr},
                    {1, "1/2", "", "", nullptr}},
                   "en_US");
}

// IntoarceData splits a date by the locale's date separator into day, month and year, leaving 0
// for parts not given. A year of fewer than four digits gets 2000 added, so "05" gives 2005 and
// "999" gives 2999. Four parts, a non-digit, an empty part or a foreign separator give all zeros,
// and so does "1-3-2005" with "-" as the separator.
TEST_F(Rotunjiri, DatesSplitByTheLocalesSeparators) {
    struct TCase {
        QChar Separator;
        const char* Text;
        int Zi, Luna, An;
    };
    const TCase cases[] = {
        {u'.', "2005", 0, 0, 2005},    {u'.', "05", 0, 0, 2005},    {u'.', "999", 0, 0, 2999},
        {u'.', "03.2005", 0, 3, 2005}, {u'.', "1.3.5", 1, 3, 2005}, {u'.', "1.2.3.4", 0, 0, 0},
        {u'.', "1.X.2005", 0, 0, 0},   {u'.', "", 0, 0, 0},         {u'.', "1..2005", 0, 0, 0},
        {u'/', "03.2005", 0, 0, 0},    {u'-', "1-3-2005", 0, 0, 0}, {u'/', "2005", 0, 0, 2005},
    };
    for (const TCase& c : cases) {
        TFormatSettings s = Settings("en_US");
        s.DateSeparator = c.Separator;
        Use(s);
        // Starts at -1 so that each field must be written, even with 0.
        int zi = -1, luna = -1, an = -1;
        IntoarceData(c.Text, zi, luna, an);
        EXPECT_EQ(zi, c.Zi) << c.Text;
        EXPECT_EQ(luna, c.Luna) << c.Text;
        EXPECT_EQ(an, c.An) << c.Text;
    }
}

// CheckFilterKeyPress rewrites the key in place, and 0 means refused. Text takes printable ASCII
// from space to '}' and the keys 8, 13 and 27, but not tab, '~', DEL or 'ă'. Numbers take digits
// and the operator characters, and turn '.' into the locale's decimal separator. Dates take
// digits, '.', '/', '!' and '@'. Kind 3 takes D and N in either case, while kinds 4 and -1 refuse
// every key, even Enter.
TEST_F(Rotunjiri, FilterCellsTakeTheKeysOfTheirKind) {
    struct TCase {
        int Kind;
        char16_t Key;
        char16_t Result; // 0: refused
    };
    const TCase cases[] = {
        {0, u'a', u'a'}, {0, u'Z', u'Z'},   {0, u' ', u' '}, {0, u'}', u'}'}, {0, u'@', u'@'},
        {0, u'%', u'%'}, {0, u'\'', u'\''}, {0, u'~', 0},    {0, 0x7F, 0},    {0, u'ă', 0},
        {0, 8, 8},       {0, 13, 13},       {0, 27, 27},     {0, 9, 0},       {0, u'/', u'/'},
        {1, u'5', u'5'}, {1, u'.', u','},   {1, u',', u','}, {1, u'/', u'/'}, {1, u'=', u'='},
        {1, u'!', u'!'}, {1, u'&', u'&'},   {1, u';', u';'}, {1, u'-', u'-'}, {1, u'@', u'@'},
        {1, u'a', 0},    {1, u'+', 0},      {1, u' ', 0},    {1, 8, 8},       {1, 13, 13},
        {2, u'.', u'.'}, {2, u'9', u'9'},   {2, u'/', u'/'}, {2, u'=', 0},    {2, u',', 0},
        {2, u'-', 0},    {2, u'!', u'!'},   {2, u'@', u'@'}, {2, 27, 27},     {2, u'D', 0},
        {3, u'D', u'D'}, {3, u'n', u'n'},   {3, u'@', u'@'}, {3, u'A', 0},    {3, u'1', 0},
        {3, 8, 8},       {4, u'A', 0},      {4, 13, 0},      {-1, u'1', 0},
    };
    TFormatSettings ro = Settings("ro_RO");
    // ro_RO, so a typed point is expected to come back as a comma.
    Use(ro);
    for (const TCase& c : cases) {
        QChar key(c.Key);
        CheckFilterKeyPress(c.Kind, key);
        EXPECT_EQ(key.unicode(), c.Result) << "kind " << c.Kind << " key " << int(c.Key);
    }
    // With a point locale the typed point stays a point.
    Use(Settings("en_US"));
    // Under en_US a point stays a point and a comma is refused.
    QChar point(u'.');
    CheckFilterKeyPress(1, point);
    EXPECT_EQ(point, u'.');
    QChar comma(u',');
    CheckFilterKeyPress(1, comma);
    EXPECT_EQ(comma.unicode(), 0);
}

// BxRound rounds half away from zero at the given number of decimals. 2.675 gives 2.68 even though
// its double is slightly below 2.675, and 1e-11 rounds to 0. Rumburak does the same to whole
// numbers, keeps 1e17 and infinity as they are, and sends 0.49999999 to 0.
TEST_F(Rotunjiri, RoundingGoesHalfAwayFromZero) {
    struct TCase {
        int Decimals;
        double X, Result;
    };
    const TCase cases[] = {
        {2, 2.675, 2.68},   {2, -2.675, -2.68},
        {0, 0.5, 1},        {0, -0.5, -1},
        {0, 1.5, 2},        {0, 2.5, 3},
        {0, -2.5, -3},      {0, 2.4999, 2},
        {2, 1e-11, 0},      {2, -1e-11, 0},
        {2, 1.005, 1.01},   {2, 1.004, 1.0},
        {3, 1.0005, 1.001}, {1, 0.05, 0.1},
        {1, -0.05, -0.1},   {2, 123456.785, 123456.79},
        {0, 0, 0},          {4, 3.14159265, 3.1416},
        {2, 10, 10},        {2, -7.125, -7.13},
    };
    for (const TCase& c : cases)
        EXPECT_DOUBLE_EQ(BxRound(c.Decimals, c.X), c.Result) << c.X << " to " << c.Decimals;

    struct TWhole {
        double X, Result;
    };
    const TWhole whole[] = {{0.5, 1}, {-0.5, -1}, {1.49999, 1}, {-1.49999, -1}, {2.5, 3},       {-2.5, -3},
                            {0, 0},   {7, 7},     {-7, -7},     {1e17, 1e17},   {0.49999999, 0}};
    for (const TWhole& w : whole)
        EXPECT_DOUBLE_EQ(Rumburak(w.X), w.Result) << w.X;
    EXPECT_TRUE(std::isinf(Rumburak(INFINITY)));
}

// SCGetStr writes at most eight decimals, rounding the last, so 0.123456789 gives 0.12345679. It
// drops trailing zeros and a bare separator, uses the locale's separator and no grouping, and
// writes -1e-9 as "0" with no sign.
TEST_F(Rotunjiri, NumbersAreWrittenWithoutTrailingZeros) {
    struct TCase {
        double X;
        const char* Point;
        const char* Comma;
    };
    const TCase cases[] = {
        {100, "100", "100"},
        {0.1, "0.1", "0,1"},
        {2.5, "2.5", "2,5"},
        {3, "3", "3"},
        {-2.25, "-2.25", "-2,25"},
        {1.0 / 3, "0.33333333", "0,33333333"},
        {0.123456789, "0.12345679", "0,12345679"},
        {1e-9, "0", "0"},
        {-1e-9, "0", "0"},
        {1234567.5, "1234567.5", "1234567,5"},
        {0, "0", "0"},
    };
    for (const TCase& c : cases) {
        Use(Settings("en_US"));
        EXPECT_EQ(SCGetStr(c.X), c.Point) << c.X;
        Use(Settings("ro_RO"));
        EXPECT_EQ(SCGetStr(c.X), c.Comma) << c.X;
    }
}

struct TExprCase {
    const char* Expr;
    double Value;
    bool Error;
    // Expected value of the product flag that SCExpresie reports.
    bool HasProduct;
    const char* Why; // the reason of an error
};

void RunExprTable(const std::vector<TExprCase>& Cases, const char* Locale) {
    for (const TExprCase& c : Cases) {
        // The flags start as the opposite of the expected ones and why starts as "stale", so each
        // output must really be written.
        bool error = !c.Error;
        bool product = !c.HasProduct;
        String why = "stale";
        const double v = SCExpresie(QString::fromUtf8(c.Expr), error, product, why);
        EXPECT_EQ(error, c.Error) << Locale << " [" << c.Expr << "]";
        EXPECT_EQ(product, c.HasProduct) << Locale << " [" << c.Expr << "]";
        EXPECT_DOUBLE_EQ(v, c.Value) << Locale << " [" << c.Expr << "]";
        EXPECT_EQ(why, QString::fromUtf8(c.Why)) << Locale << " [" << c.Expr << "]";
    }
}

// Under ro_RO the comma is the decimal separator and both a space and a point group thousands, so
// "1 000,5+1" gives 1001.5. The product flag comes back true for "2+3*4" and false for "10-2+3"
// and "*5". Every error gives 0, and ".?." marks an unreadable number, including "1e5", since no
// exponent is read.
TEST_F(Rotunjiri, ExpressionsAreEvaluatedWithPrecedenceAndSigns) {
    Use(Settings("ro_RO"));
    const char* z = "Impartire la zero !...";
    const char* op = "Verifica operatorii !...";
    const char* open = "Nu ai inchis parantezele !...";
    const char* close = "Ai inchis prea multe paranteze !...";
    const char* num = ".?.";
    RunExprTable(
        {
            {"", 0, false, false, ""},
            {"   ", 0, false, false, ""},
            {"100", 100, false, false, ""},
            {"12*3,5+(4-1)/2", 43.5, false, true, ""},
            {"2*(3+4)", 14, false, true, ""},
            {"2+3*4", 14, false, true, ""},
            {"(2+3)*4", 20, false, true, ""},
            {"10-2+3", 11, false, false, ""},
            {"10-2-3", 5, false, false, ""},
            {"100/10/5", 2, false, true, ""},
            {"2*-3", -6, false, true, ""},
            {"2/-4", -0.5, false, true, ""},
            {"-2*3", -6, false, true, ""},
            {"-(2+3)", -5, false, false, ""},
            {"--5", 5, false, false, ""},
            {"2--3", 5, false, false, ""},
            {"2+-3", -1, false, false, ""},
            {"+5", 5, false, false, ""},
            {"1 000,5+1", 1001.5, false, false, ""},
            {"1.000,5+1", 1001.5, false, false, ""},
            {"0,1+0,2", 0.1 + 0.2, false, false, ""},
            {",5*2", 1, false, true, ""},
            {"5,", 5, false, false, ""},
            {"((((1))))", 1, false, false, ""},
            {"1/3*3", 1.0 / 3 * 3, false, true, ""},
            // A sign left at the end of a sum is dropped, as typing leaves it.
            {"12+", 12, false, false, ""},
            {"(5-)*2", 10, false, true, ""},
            {"5/0", 0, true, true, z},
            {"5/(2-2)", 0, true, true, z},
            {"(2+3", 0, true, false, open},
            {"2+3)", 0, true, false, close},
            {")(", 0, true, false, close},
            {"(2+3)(4)", 0, true, false, op},
            {"2(3)", 0, true, false, op},
            {"(2)3", 0, true, false, op},
            {"*5", 0, true, false, op},
            {"5*", 0, true, true, op},
            {"5**2", 0, true, true, op},
            {"(2*)", 0, true, true, op},
            {"2*)", 0, true, false, close},
            {"()", 0, true, false, num},
            {"1,2,3", 0, true, false, num},
            {"2a", 0, true, false, num},
            {"abc", 0, true, false, num},
            {",", 0, true, false, num},
            {"1e5", 0, true, false, num},
        },
        "ro_RO");
}

// Under en_US the comma groups thousands, operands keep full precision with no cut at eight
// decimals, and long or deeply nested inputs still evaluate.
TEST_F(Rotunjiri, ExpressionsReadTheLocalesNumbersWithoutLimitsOfLengthOrDigits) {
    Use(Settings("en_US"));
    RunExprTable({{"12*3.5+(4-1)/2", 43.5, false, true, ""},
                  {"1,000.5+1", 1001.5, false, false, ""},
                  // No rewriting through eight decimals: the operands keep their precision.
                  {"0.000000001*1000000000", 1, false, true, ""},
                  {"1/3", 1.0 / 3, false, true, ""},
                  {"123456789.123456789*1", 123456789.123456789, false, true, ""}},
                 "en_US");
    // No cut at 255 characters: a long sum counts every term.
    String sum = "0";
    for (int i = 0; i < 200; ++i)
        sum += "+1.5";
    bool error = true, product = true;
    // The sum is "0" followed by 200 terms of "+1.5", which is 801 characters and gives 0+300.
    EXPECT_DOUBLE_EQ(SCExpresie(sum, error, product), 300);
    EXPECT_FALSE(error);
    EXPECT_FALSE(product);
    // 150 brackets deep around 7, then doubled, gives 14.
    String nested = String(150, u'(') + "7" + String(150, u')') + "*2";
    EXPECT_DOUBLE_EQ(SCExpresie(nested, error, product), 14);
    EXPECT_FALSE(error);
    // Nesting deep enough to exhaust the stack is refused instead.
    String deep = String(100000, u'(') + "7" + String(100000, u')');
    EXPECT_EQ(SCExpresie(deep, error, product), 0);
    EXPECT_TRUE(error);
    // Results beyond the range of a double are no number.
    EXPECT_EQ(SCExpresie("1" + String(400, u'0'), error, product), 0);
    EXPECT_TRUE(error);
    // Each operand fits in a double, but 1e300*1e300 = 1e600 does not.
    EXPECT_EQ(SCExpresie("1" + String(300, u'0') + "*1" + String(300, u'0'), error, product), 0);
    EXPECT_TRUE(error);
}

} // namespace
