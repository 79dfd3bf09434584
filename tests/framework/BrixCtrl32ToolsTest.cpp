/*
 * Tests the date helpers (leap years, month lengths, completing partly typed dates, the working
 * period), ZString, HexVal and browser launching. CompleteazaDataTest saves and restores
 * FormatSettings.DateSeparator because its cases change it. The working period is global; tests
 * that set it with SetLunaAnLucru return it to 0/0. BrowserTest sets BrowserProgram to a shell
 * script that writes its argument count and each argument to args.txt. Received reads that file
 * back, so a test can see exactly what the browser would get.
 */
#include "framework/BrixCtrl32Tools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Converts a String to std::string for comparisons against literals in the checks.
std::string S(const String& s) {
    return s.toStdString();
}

} // namespace

// Gregorian rules apply: centuries are leap years only when divisible by 400. That makes year 0 a
// leap year.
TEST(BrixTools, EsteAnBisectFollowsTheCenturyRules) {
    const std::pair<Word, bool> cases[] = {{1900, false}, {2000, true}, {2004, true}, {2100, false},
                                           {2001, false}, {2400, true}, {1996, true}, {0, true}};
    for (auto [year, leap] : cases)
        EXPECT_EQ(EsteAnBisect(year), leap) << year;
}

// A month outside 1..12 gives 0 instead of an error.
TEST(BrixTools, LastDayOfMonth) {
    struct Case {
        Word month, year, last;
    };
    const Case cases[] = {{1, 2005, 31},  {2, 1900, 28},  {2, 2000, 29}, {2, 2004, 29},
                          {2, 2005, 28},  {2, 2100, 28},  {3, 2005, 31}, {4, 2005, 30},
                          {6, 2005, 30},  {7, 2005, 31},  {8, 2005, 31}, {9, 2005, 30},
                          {11, 2005, 30}, {12, 2005, 31}, {0, 2005, 0},  {13, 2005, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LastDayOfMonth(c.month, c.year), c.last) << c.month << "/" << c.year;
}

class CompleteazaDataTest : public ::testing::Test {
protected:
    void SetUp() override { saved = FormatSettings.DateSeparator; }
    void TearDown() override { FormatSettings.DateSeparator = saved; }
    QChar saved;
};

TEST_F(CompleteazaDataTest, CompletesMaskedDates) {
    struct Case {
        const char* text;
        Word year, month;
        const char* expected;
    };
    // A day alone is padded to two digits, and the working month and year fill the blank fields.
    // Complete dates, including two-digit years, stay as they are.
    const Case cases[] = {
        // A day only: working month and year.
        {"5 .  .    ", 2005, 3, "05.03.2005"},
        {"17.  .    ", 2005, 11, "17.11.2005"},
        // Already complete: unchanged.
        {"12.11.99", 2005, 3, "12.11.99"},
        {"12.11.2004", 2005, 3, "12.11.2004"},
        // Day and month typed, year missing.
        {"7. 4.    ", 2010, 1, "07.04.2010"},
        // A year with a blank in it is not a year.
        {"7.4.20 1", 2010, 1, "07.04.2010"},
        // Nothing typed, or no day: left as it is.
        {" .  .    ", 2005, 3, " .  .    "},
        {"", 2005, 3, ""},
        {".03.2005", 2005, 4, ".03.2005"},
        // Without a second separator the rest is the month.
        {"5.3", 2005, 1, "05.03.2005"},
        {"5", 2005, 3, "05.03.2005"},
    };
    FormatSettings.DateSeparator = '.';
    for (const Case& c : cases) {
        String text = c.text;
        CompleteazaData(text, c.year, c.month);
        EXPECT_EQ(S(text), c.expected) << "'" << c.text << "'";
    }
}

TEST_F(CompleteazaDataTest, UsesThePlatformsDateSeparator) {
    FormatSettings.DateSeparator = '/';
    String text = "5 /  /    ";
    CompleteazaData(text, 2005, 3);
    EXPECT_EQ(S(text), "05/03/2005");
    text = "5 .  .    ";
    CompleteazaData(text, 2005, 3);
    // This text contains no '/', so all of it counts as the day. It is longer than one character,
    // so it is not padded, and the month and year are appended after it.
    EXPECT_EQ(S(text), "5 .  ./03/2005");
}

TEST(BrixTools, WorkingPeriodStartsEmptyAndIsSetByTheHost) {
    // These checks hold only if no earlier test left a working period set.
    EXPECT_EQ(LunaLucru, 0);
    EXPECT_EQ(AnLucru, 0);
    SetLunaAnLucru(3, 2005);
    EXPECT_EQ(LunaLucru, 3);
    EXPECT_EQ(AnLucru, 2005);
    SetLunaAnLucru(0, 0);
}

// Without a working period a date is completed in today's month and year (it became "05.00.0") and no
// date is refused; with one, the period completes and bounds it.
TEST_F(CompleteazaDataTest, TheWorkingPeriodOrTodayCompletesADate) {
    // today is "05/MM/YYYY" for the current month, the expected result when no working period is
    // set. The other separators are made by replacing '/'.
    Word y = 0, m = 0, d = 0;
    DecodeDate(Date(), y, m, d);
    const String today = QStringLiteral("05/%1/%2").arg(m, 2, 10, QChar('0')).arg(y);
    const struct {
        char16_t Separator;
        int Luna, An;
        const char* Text;
        String Expected;
        bool March2005, Today;
    } cases[] = {
        {u'/', 0, 0, "5 /  /    ", today, true, true},
        {u'.', 0, 0, "5 .  .    ", String(today).replace('/', '.'), true, true},
        {u'-', 0, 0, "5", String(today).replace('/', '-'), true, true},
        {u'.', 3, 2005, "5 .  .    ", "05.03.2005", true, y == 2005 && m == 3},
        {u'.', 4, 2005, "5", "05.04.2005", false, y == 2005 && m == 4},
        // A month outside 1..12 is no working period.
        {u'.', 13, 2005, "5", String(today).replace('/', '.'), true, true},
    };
    // For each case, the working period completes the date and bounds EsteInLunaLucru. With no
    // period, both 31 Mar 2005 and today count as inside. With 4/2005, 31 March 2005 is outside.
    for (const auto& c : cases) {
        FormatSettings.DateSeparator = QChar(c.Separator);
        SetLunaAnLucru(c.Luna, c.An);
        String text = c.Text;
        CompleteazaDataLucru(text);
        EXPECT_EQ(text, c.Expected) << c.Luna << "/" << c.An << " '" << c.Text << "'";
        EXPECT_EQ(EsteInLunaLucru(EncodeDate(2005, 3, 31)), c.March2005) << c.Luna << "/" << c.An;
        EXPECT_EQ(EsteInLunaLucru(Date()), c.Today) << c.Luna << "/" << c.An;
    }
    SetLunaAnLucru(0, 0);
    String text = "5 .  .    ";
    FormatSettings.DateSeparator = '.';
    // Passing year 0 and month 0 directly also falls back to today's month and year.
    CompleteazaData(text, 0, 0);
    EXPECT_EQ(text, String(today).replace('/', '.'));
}

// ZString left-pads to width with the pad character and never cuts: 1234 at width 3 stays "1234".
TEST(BrixTools, ZStringPadsButNeverCuts) {
    struct Case {
        int value, width;
        char16_t pad;
        const char* expected;
    };
    const Case cases[] = {{7, 3, u'0', "007"}, {1234, 3, u'0', "1234"}, {5, 4, u' ', "   5"},
                          {0, 0, u'0', "0"},   {42, 2, u'0', "42"},     {3, 2, u'*', "*3"}};
    for (const Case& c : cases)
        EXPECT_EQ(S(ZString(c.value, c.width, c.pad)), c.expected);
}

TEST(BrixTools, HexValReadsThePlatformsIntegerSyntax) {
    EXPECT_EQ(HexVal("$FF"), 255);
    // '$' marks hex digits, and a plain string is decimal.
    EXPECT_EQ(HexVal("$1ecdf9"), 0x1ECDF9);
    // A hex value above INT_MAX keeps its bit pattern as a negative int.
    EXPECT_EQ(HexVal("$80000005"), static_cast<int>(0x80000005u));
    EXPECT_EQ(HexVal("123"), 123);
    EXPECT_THROW(HexVal("$"), EConvertError);
    EXPECT_THROW(HexVal("clRed"), EConvertError);
}

// The browser tests put a small program in place of the browser that writes down the arguments it got.
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name make the folder unique. Removing it first clears
        // leftovers from an earlier run.
        dir = fs::temp_directory_path() / ("brx-browser-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        program = dir / "fakebrowser";
        // The script writes to a .tmp file and then renames it, so Received never reads a
        // half-written args.txt.
        std::ofstream(program)
            << "#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/args.txt\"\n"
               "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
               "mv \"$out.tmp\" \"$out\"\n";
        // owner_all makes the script executable, so it can be run as the browser.
        fs::permissions(program, fs::perms::owner_all);
        BrowserProgram = String::fromStdString(program.string());
    }
    void TearDown() override {
        BrowserProgram.clear();
        fs::remove_all(dir);
    }
    // The arguments the fake browser received (count first), or empty when it did not run.
    std::vector<std::string> Received(bool wait) {
        const fs::path out = dir / "args.txt";
        // Polls for up to 1000 × 10 ms = 10 s. With wait false it reads at once, which is how a
        // test shows that the script never ran.
        for (int i = 0; wait && i < 1000 && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    fs::path dir;
    fs::path program;
};

TEST_F(BrowserTest, DefaultBrowserIsTheConfiguredProgram) {
    // The configured program is returned only while the file exists; a missing file gives an empty
    // name.
    EXPECT_EQ(S(GetDefaultBrowser()), program.string());
    BrowserProgram = String::fromStdString((dir / "missing").string());
    EXPECT_TRUE(GetDefaultBrowser().isEmpty());
}

TEST_F(BrowserTest, AddressReachesTheBrowserAsOneArgumentWithoutAShell) {
    const std::string marker = (dir / "marker").string();
    struct Case {
        std::string address;
        std::string received;
    };
    // Shell characters (;, $(), backticks, &, quotes, spaces) arrive unchanged. The marker file
    // must never appear, which shows no shell ran.
    const Case cases[] = {
        {"http://example.com/a;touch " + marker, "http://example.com/a;touch " + marker},
        {"https://example.com/$(touch " + marker + ")?q=`touch " + marker + "`",
         "https://example.com/$(touch " + marker + ")?q=`touch " + marker + "`"},
        {"file:///tmp/a b & c.html", "file:///tmp/a b & c.html"},
        {"  WWW.Example.com/x y ", "http://WWW.Example.com/x y"},
        {"/tmp/page 'quoted'.html", "/tmp/page 'quoted'.html"},
        {"HTTP://EXAMPLE.COM", "HTTP://EXAMPLE.COM"},
    };
    for (const Case& c : cases) {
        // Removes the previous run's output so Received waits for this run's file.
        fs::remove(dir / "args.txt");
        OpenInDefaultBrowser(String::fromStdString(c.address));
        const auto got = Received(true);
        // Two lines: the count "1" and the single argument.
        ASSERT_EQ(got.size(), 2u) << c.address;
        EXPECT_EQ(got[0], "1") << c.address;
        EXPECT_EQ(got[1], c.received);
    }
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(BrowserTest, RefusesAddressesThatAreNotWebOrFile) {
    const char* cases[] = {"ftp://example.com/x",
                           "javascript:alert(1)",
                           "mailto:a@b.ro",
                           "smb://host/share",
                           "-h",
                           "--help",
                           "notes.txt",
                           "example.com",
                           "",
                           "   ",
                           "http:",
                           "1http://x"};
    for (const char* a : cases)
        EXPECT_THROW(OpenInDefaultBrowser(a), EInvalidOperation) << a;
    EXPECT_TRUE(Received(false).empty());
}

TEST_F(BrowserTest, MissingBrowserIsReported) {
    BrowserProgram = String::fromStdString((dir / "missing").string());
    // A browser program that does not exist is reported as EOSError.
    EXPECT_THROW(OpenInDefaultBrowser("http://example.com"), EOSError);
}
