/*
 * Checks the Delphi-style number, string, file-name and date routines against fixed expected texts
 * and numbers. Most tests pass an explicit TFormatSettings built by Fixed, so separators and
 * formats never come from the machine's locale. The date-parsing test instead swaps the global
 * FormatSettings for its run and restores it afterwards. Date values are day counts with the time
 * of day as the fraction, so a sum such as EncodeDate(...) + EncodeTime(...) builds one moment.
 */
#include "platform/os/SysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>

namespace {

// Starts from the invariant settings and pins the separators and formats the expected strings rely
// on. Because DateSeparator is '.', a '/' in a date format prints as '.', as in "5.3.24".
TFormatSettings Fixed(QChar decimal = '.') {
    TFormatSettings s = TFormatSettings::Invariant();
    s.DecimalSeparator = decimal;
    s.DateSeparator = '.';
    s.TimeSeparator = ':';
    s.ShortDateFormat = "dd/mm/yyyy";
    s.LongTimeFormat = "hh:nn:ss";
    s.ShortTimeFormat = "hh:nn";
    return s;
}

} // namespace

TEST(SysUtils, StrToIntAcceptsDecimalAndHexAndRejectsTheRest) {
    const struct {
        const char* text;
        int value;
    } good[] = {{"123", 123},
                {"  -5", -5},
                {"+7", 7},
                {"$1F", 31},
                {"0x1f", 31},
                {"x10", 16},
                {"-$10", -16},
                {"$FFFFFFFF", -1},
                {"2147483647", INT_MAX},
                {"-2147483648", INT_MIN},
                {"007", 7}};
    // The table shows that leading spaces and a sign are allowed and that '$', "0x" and a bare "x"
    // all start hex. Hex is read as 32 bits, so "$FFFFFFFF" wraps to -1.
    for (const auto& c : good)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;

    // Each of these fails: trailing text, a lone sign or prefix, a fraction, an exponent,
    // "2147483648" (one past INT_MAX) and "$100000000", which needs more than 32 bits.
    for (const char* bad : {"", " ", "-", "$", "12 ", "1.5", "abc", "2147483648", "$100000000", "1e3"}) {
        int v = 42;
        EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
        // A failed TryStrToInt leaves its output untouched, so the 42 stored beforehand must
        // survive.
        EXPECT_EQ(v, 42);
        EXPECT_EQ(StrToIntDef(bad, -9), -9);
    }
    try {
        StrToInt("12a");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12a' is not a valid integer value");
    }
}

TEST(SysUtils, IntToHexPadsAndShowsNegativesAsTwosComplement) {
    // The second argument is only a minimum width: 255 is padded to four digits, while 0x12345
    // keeps all five.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0x12345, 2), "12345");
    // -1 prints as the eight hex digits of its 32-bit two's complement form.
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
}

TEST(SysUtils, FloatToStrUsesGeneralFormatWith15Digits) {
    const TFormatSettings s = Fixed();
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},
                 {1.5, "1.5"},
                 {-2.5, "-2.5"},
                 {100, "100"},
                 {0.1, "0.1"},
                 {0.0001, "0.0001"},
                 {0.00001, "1E-5"},
                 {1.5e-7, "1.5E-7"},
                 {1e20, "1E20"},
                 {1e15, "1E15"},
                 {999999999999999.0, "999999999999999"},
                 {1.0 / 3, "0.333333333333333"},
                 {123456789012345678.0, "1.23456789012346E17"},
                 {2.675, "2.675"}};
    // In these cases plain notation covers decimal exponents from -4 to 14. So 0.0001 stays plain
    // but 0.00001 becomes 1E-5, and the fifteen-digit 999999999999999 stays plain while 1e15
    // becomes 1E15. Rounding to 15 significant digits gives fifteen 3s for 1/3 and
    // 1.23456789012346E17 for 123456789012345678. It also turns the binary value nearest 2.675,
    // which lies just below it, back into 2.675.
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value, s), c.text) << c.value;
    // The decimal separator comes from the settings passed in, not from a fixed '.'.
    EXPECT_EQ(FloatToStr(2.5, Fixed(',')), "2,5");
}

TEST(SysUtils, StrToFloatFollowsTheDecimalSeparator) {
    const TFormatSettings dot = Fixed('.'), comma = Fixed(',');
    // Surrounding spaces are skipped, an exponent needs no decimal point, and a number may start
    // at the separator.
    EXPECT_DOUBLE_EQ(StrToFloat(" 1.5 ", dot), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloat("-1e3", dot), -1000);
    EXPECT_DOUBLE_EQ(StrToFloat(".5", dot), 0.5);
    EXPECT_DOUBLE_EQ(StrToFloat("2,25", comma), 2.25);
    double v = 0;
    // Each of these fails: the other separator, a second separator, an exponent with no mantissa,
    // an exponent with no digits, and an inner space.
    for (const char* bad : {"", "1,5", "1.5.1", "e3", "1e", "1 5", "abc"})
        EXPECT_FALSE(TryStrToFloat(bad, v, dot)) << bad;
    try {
        StrToFloat("x1", dot);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x1' is not a valid floating point value");
    }
}

TEST(SysUtils, StringRoutinesUseOneBasedPositions) {
    // Positions count from 1, so 0 means not found; an empty needle also gives 0.
    EXPECT_EQ(Pos("c", "abcabc"), 3);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    // Copy raises a start below 1 to 1 and cuts a count that runs past the end. A start past the
    // end or a negative count yields an empty string.
    EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
    EXPECT_EQ(Copy("abc", 3, 10), "c");
    EXPECT_EQ(Copy("abc", 4, 1), "");
    EXPECT_EQ(Copy("abc", 2, -1), "");
    // Tabs, carriage returns and line feeds count as white space, not only blanks.
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    // Inner quotes are doubled and the whole text is wrapped in single quotes.
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
}

TEST(SysUtils, CaseRoutinesKeepTheOriginalsAsciiAndFullAlphabetForms) {
    // The plain routines change ASCII letters only and leave ă alone; the Ansi ones also map it to
    // Ă.
    EXPECT_EQ(UpperCase(QString::fromUtf8("abă")), QString::fromUtf8("ABă"));
    EXPECT_EQ(AnsiUpperCase(QString::fromUtf8("abă")), QString::fromUtf8("ABĂ"));
    EXPECT_TRUE(SameText("Key", "KEY"));
    EXPECT_FALSE(SameText(QString::fromUtf8("ă"), QString::fromUtf8("Ă")));
    EXPECT_TRUE(AnsiSameText(QString::fromUtf8("ă"), QString::fromUtf8("Ă")));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    // AnsiCompareStr does not follow code-unit order. "apple" sorts before "Banana" although 'B'
    // precedes 'a' in ASCII, and lowercase "a" sorts before "A".
    EXPECT_LT(AnsiCompareStr("apple", "Banana"), 0);
    EXPECT_LT(AnsiCompareStr("a", "A"), 0);
}

// Case-blind order folds plain ASCII itself: it must agree with the full Unicode folding everywhere,
// also where ASCII meets letters that fold onto ASCII (the Kelvin sign, the long s) and surrogate pairs.
TEST(SysUtils, CaseBlindOrderAgreesWithUnicodeFolding) {
    const std::vector<String> words = {
        "", "a", "A", "ab", "aB", "abc", "Ab_", "a[", "a`", "A@", "z", "Z", "_", "Name 1", "NAME 10", "name 2",
        QString::fromUtf8("Straße"), "STRASSE", QString::fromUtf8("ſ"), "s", "S", QString::fromUtf8("\u212A"), "k",
        "K", QString::fromUtf8("ă"), QString::fromUtf8("Ă"), QString::fromUtf8("aĂ"), QString::fromUtf8("AĂb"),
        QString::fromUcs4(U"\U00010400"), QString::fromUcs4(U"\U00010428"), QString::fromUcs4(U"x\U00010400"),
        QString::fromUcs4(U"X\U00010428y"), QString::fromUtf8("\uFFFF"), QString(1, QChar(0x7F))};
    // Only the sign of each comparison is checked, because the two functions need not return the
    // same magnitude.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    // Every ordered pair, each word paired with itself included, must agree with Qt's
    // case-insensitive compare.
    for (const String& a : words)
        for (const String& b : words)
            EXPECT_EQ(sign(AnsiCompareText(a, b)), sign(a.compare(b, Qt::CaseInsensitive)))
                << a.toStdString() << " / " << b.toStdString();
}

TEST(SysUtils, StringReplaceFlags) {
    // Without flags only the first exact-case match is replaced; rfIgnoreCase lets "X" match as
    // well.
    EXPECT_EQ(StringReplace("aXbxc", "x", "-", {}), "aXb-c");
    EXPECT_EQ(StringReplace("aXbxc", "x", "-", {rfIgnoreCase}), "a-bxc");
    EXPECT_EQ(StringReplace("aXbxc", "x", "-", {rfReplaceAll, rfIgnoreCase}), "a-b-c");
    // The search resumes after the inserted text, so the new "aa" is never rescanned and each of
    // the three a's is replaced exactly once.
    EXPECT_EQ(StringReplace("aaa", "a", "aa", {rfReplaceAll}), "aaaaaa");
    // An empty pattern leaves the text unchanged instead of matching at every position.
    EXPECT_EQ(StringReplace("abc", "", "-", {rfReplaceAll}), "abc");
}

TEST(SysUtils, FileNameParts) {
    const struct {
        const char *name, *path, *file, *ext, *changed;
    } cases[] = {
        {"/a/b/c.txt", "/a/b/", "c.txt", ".txt", "/a/b/c.ini"},
        {"c.tar.gz", "", "c.tar.gz", ".gz", "c.tar.ini"},
        {"/a.b/c", "/a.b/", "c", "", "/a.b/c.ini"},
        {"/a/b/", "/a/b/", "", "", "/a/b/.ini"},
    };
    // The extension starts at the last dot of the name part only, so "/a.b/c" has none. A name
    // ending in a delimiter has an empty file name, and ChangeFileExt then just appends ".ini".
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
        EXPECT_EQ(ChangeFileExt(c.name, ".ini"), c.changed) << c.name;
    }
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    // An empty path cannot be created, so ForceDirectories raises EInOutError instead of
    // returning.
    EXPECT_THROW(ForceDirectories(""), EInOutError);
}

TEST(SysUtils, DatesCountDaysFrom1899_12_30) {
    // Day 0 is 1899-12-30 and earlier days are negative; 2000-01-01 lies 36526 days later.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
    // With 7 for the Saturday at day 0 and 3 for a Tuesday, the numbering runs from 1 for Sunday
    // to 7 for Saturday.
    EXPECT_EQ(DayOfWeek(0), 7);                      // a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3); // a Tuesday
    // A century year is a leap year only when it divides by 400.
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
    // Out-of-range parts raise EConvertError: February 29 in a common year, month 13 and hour 24.
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2023, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);

    Word y, m, d, h, n, s, z;
    // A time fraction, even one millisecond before midnight, does not move the decoded date.
    DecodeDate(EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999), y, m, d);
    EXPECT_EQ(std::tuple(y, m, d), std::tuple(Word(2024), Word(2), Word(29)));
    DecodeTime(EncodeTime(13, 7, 5, 250), h, n, s, z);
    EXPECT_EQ(std::tuple(h, n, s, z), std::tuple(Word(13), Word(7), Word(5), Word(250)));
    // Less than half a millisecond before midnight is midnight of the next day.
    DecodeDate(36526.99999999999, y, m, d);
    // The value lacks 1e-11 of a day, under a microsecond. The time therefore rounds up to 24:00,
    // and the date advances with it so the two stay consistent.
    DecodeTime(36526.99999999999, h, n, s, z);
    EXPECT_EQ(std::tuple(y, m, d, h, n, s, z),
              std::tuple(Word(2000), Word(1), Word(2), Word(0), Word(0), Word(0), Word(0)));
    // Before 1899-12-30 the time is still the fraction's size, counted forward.
    DecodeTime(-1.25, h, n, s, z);
    // -1.25 is day -1 plus a quarter day, and a quarter of 24 hours is 6.
    EXPECT_EQ(h, 6);
}

TEST(SysUtils, FormatDateTimeLetters) {
    const TFormatSettings st = Fixed();
    // 15:04:09.007 on a Tuesday; hour 15 exercises the 12-hour forms and 7 ms shows the zzz
    // padding.
    const TDateTime v = EncodeDate(2024, 3, 5) + EncodeTime(15, 4, 9, 7);
    const struct {
        const char *format, *text;
    } cases[] = {
        {"d/m/yy h:n:s z", "5.3.24 15:4:9 7"},
        {"dd/mm/yyyy hh:nn:ss.zzz", "05.03.2024 15:04:09.007"},
        {"dddd, d mmmm yyyy", "Tuesday, 5 March 2024"},
        {"ddd mmm", "Tue Mar"},
        {"hh:mm", "15:04"}, // m right after an hour is the minute
        {"hh nn:ss:zzz", "15 04:09:007"},
        {"h:nn am/pm", "3:04 pm"},
        {"h:nn AM/PM", "3:04 PM"},
        {"h:nn a/p", "3:04 p"},
        {"h:nn ampm", "3:04 PM"},
        {"'dd' \"mm\" dd", "dd mm 05"},
        {"YYYY-MM-DD", "2024-03-05"},
        {"c", "05.03.2024 15:04:09"},
        {"ddddd t", "05.03.2024 15:04"},
    };
    // Single letters print without padding, doubled ones pad to two digits and zzz to three. dddd
    // and mmmm give full English names, ddd and mmm abbreviations. An am/pm marker switches h to a
    // 12-hour clock and keeps the marker's case; a/p gives one letter and ampm gives PM here.
    // Quoted text in either quote style is copied literally, and upper-case letters act like
    // lower-case ones. "c" is the short date then the long time, "ddddd" the short date and "t"
    // the short time.
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, v, st), c.text) << c.format;
    // "c" leaves out the time when the value has no fraction.
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5), st), "05.03.2024");
    // Hour 0 shows as 12 on a 12-hour clock.
    EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(0, 30, 0, 0), st), "12 am");
}

TEST(SysUtils, StrToDateTimeReadsTheLocaleOrderAndSeparators) {
    // Puts back the global FormatSettings when the test ends, even when an assertion returns
    // early. StrToDateTime without a settings argument reads that global.
    struct TRestore {
        TFormatSettings Saved = FormatSettings;
        ~TRestore() { FormatSettings = Saved; }
    } restore;
    FormatSettings = Fixed();
    Word thisYear, m, d;
    // The current year fills in a date that omits it, as "5.3" does below.
    DecodeDate(Now(), thisYear, m, d);
    const struct {
        const char* text;
        TDateTime value;
    } good[] = {
        {"05.03.2024", EncodeDate(2024, 3, 5)},
        {" 5 . 3 . 2024 ", EncodeDate(2024, 3, 5)},
        {"05.03.2024 15:04:09", EncodeDate(2024, 3, 5) + EncodeTime(15, 4, 9, 0)},
        {"05.03.2024 15:04:09.250", EncodeDate(2024, 3, 5) + EncodeTime(15, 4, 9, 250)},
        {"5.3.0024", EncodeDate(24, 3, 5)}, // four digits are taken as written
        {"15:04", EncodeTime(15, 4, 0, 0)},
        {"3:04 pm", EncodeTime(15, 4, 0, 0)},
        {"12:30 AM", EncodeTime(0, 30, 0, 0)},
        {"5.3", EncodeDate(thisYear, 3, 5)},
    };
    // Spaces around the parts are accepted, and milliseconds follow the seconds after a '.'. A
    // time alone gives day 0, and "12:30 AM" is hour 0.
    for (const auto& c : good)
        EXPECT_EQ(StrToDateTime(c.text), c.value) << c.text;
    // Two-digit years fall within fifty years of today.
    Word y;
    // For example, if the current year ends in 30, the text is "1.1.40" and the year must be
    // thisYear + 10. rightJustified keeps the two digits when the result is below 10.
    DecodeDate(StrToDate("1.1." + String::number((thisYear + 10) % 100).rightJustified(2, '0')), y, m, d);
    EXPECT_EQ(y, thisYear + 10);
    // Sixty years ahead lies outside the window, so the same two digits must resolve a century
    // earlier, to thisYear - 40.
    DecodeDate(StrToDate("1.1." + String::number((thisYear + 60) % 100).rightJustified(2, '0')), y, m, d);
    EXPECT_EQ(y, thisYear + 60 - 100);

    // The bad texts cover a word, a lone number, day 32, February 29 in a common year, hour 25,
    // trailing characters, hour 13 with a pm marker, an empty year and four time parts.
    for (const char* bad : {"", "abc", "5", "32.01.2024", "29.02.2023", "05.03.2024 25:00", "05.03.2024x",
                            "13:00 pm", "05.03.", "1:2:3:4"}) {
        TDateTime v = -1;
        EXPECT_FALSE(TryStrToDateTime(bad, v)) << bad;
        // A failure leaves the output at the value it had before.
        EXPECT_EQ(v, -1) << bad;
    }
    try {
        // StrToDate rejects a text that holds only a time.
        StrToDate("15:04");
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'15:04' is not a valid date");
    }
    const TDateTime t = EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 58, 0);
    // DateTimeToStr writes whole seconds here, so reading its output back gives exactly the same
    // value.
    EXPECT_EQ(StrToDateTime(DateTimeToStr(t)), t);
}
