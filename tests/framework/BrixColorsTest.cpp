/*
 * Tests the colour table and its helpers: name and "$" hex lookup, reverse lookup, lighter and
 * darker steps, RGB to HSL conversion, contrast colours, and the colour chooser. The BrixColors
 * table is shared state: clPaper reads and writes its entry, so a test that changes it must
 * restore it. The chooser tests install a hook through TColorDialog::SetExecuteForTests in place
 * of the dialog. They point the program folder at a fresh directory so the MyColors.dat
 * custom-colours file can be checked after each call.
 */
#include "framework/BrixColors.h"

#include "common/Unprivileged.h"
#include "platform/gui/ColorDialog.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/Folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// Converts to std::string so EXPECT_EQ compares and prints standard strings.
std::string S(const String& s) {
    return s.toStdString();
}

// The textbook inverse, to check RGBtoHSL against.
TColor HSLtoRGB(double H, double Sat, double L) {
    // Maps a hue offset t, wrapped into [0,1], to a channel value between p and q. Example: H=0,
    // Sat=1, L=0.5 gives q=1 and p=0. Red takes t=1/3, which is q, so 255; green takes t=0, which
    // is 0; blue's t=-1/3 wraps to 2/3, which is p, so 0.
    auto hue = [](double p, double q, double t) {
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    // Zero saturation is a grey, so every channel equals the lightness.
    double r = L, g = L, b = L;
    if (Sat > 0) {
        // q is the brightest channel value; p mirrors it about L, so the channels average to L.
        double q = L < 0.5 ? L * (1 + Sat) : L + Sat - L * Sat;
        double p = 2 * L - q;
        r = hue(p, q, H + 1.0 / 3);
        g = hue(p, q, H);
        b = hue(p, q, H - 1.0 / 3);
    }
    // Rounds rather than truncates, because the round-trip test needs exact equality, and
    // truncating 254.9999 would give 254.
    return RGB(int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255)));
}

} // namespace

// Lookup ignores case, "$" parses hex, and unknown or empty names give white. clBtnFace and
// clBtnShadow give fixed greys, while clHighlight and clInfoBk stay flagged system values.
TEST(BrixColors, ColorByName) {
    struct Case {
        const char* name;
        TColor expected;
    };
    const Case cases[] = {
        {"clpaper", 0xB6B6B6},
        {"CLPAPER", 0xB6B6B6},
        {"$FF", 0x0000FF},
        {"$80000005", clWindow},
        {"clNone", 0x1FFFFFFF},
        {"clMenuTracking", 0x1ECDF9},
        {"clTitleBarEnd", 0x1ECDF9},
        {"clOther", 0xA7792E},
        // Fixed greys here, not the system colours.
        {"clBtnFace", 0xD6D6D6},
        {"clBtnShadow", 0x808080},
        {"clHighlight", clHighlight},
        {"clInfoBk", static_cast<TColor>(0x80000018u)},
        {"clNavy", 0x800000},
        // Not in the table: white.
        {"clNotAColour", 0xFFFFFF},
        {"clMoneyGreen", 0xFFFFFF},
        {"", 0xFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorByName(c.name), c.expected) << c.name;
    // Text after "$" that is not hex throws instead of falling back to white.
    EXPECT_THROW(ColorByName("$zz"), EConvertError);
}

TEST(BrixColors, TableHasUniqueNamesAndConvertsBothWays) {
    std::set<std::string> names;
    for (const TBrixColorEntry& e : BrixColors) {
        // Upper-casing before insert makes names that differ only in case count as duplicates.
        EXPECT_TRUE(names.insert(String(e.Name).toUpper().toStdString()).second) << e.Name;
        int c = 0;
        // Looking up the lower-cased name checks that the ident lookup also ignores case.
        ASSERT_TRUE(BrixIdentToColor(String(e.Name).toLower(), c)) << e.Name;
        EXPECT_EQ(c, e.Value) << e.Name;
    }
    EXPECT_EQ(names.size(), 53u);

    struct Case {
        TColor value;
        const char* name;
    };
    // A value shared by two names gives the first of them.
    const Case back[] = {{0x1ECDF9, "clMenuTracking"}, {0x808080, "clGray"},   {0xD6D6D6, "clBtnFace"},
                         {0xB6B6B6, "clPaper"},        {clWindow, "clWindow"}, {0x1FFFFFFF, "clNone"},
                         {0xFFFFFF, "clWhite"},        {0x000000, "clBlack"}};
    // Reverse lookup on a value held by several names returns the name that comes first in the
    // table.
    for (const Case& c : back) {
        String ident;
        ASSERT_TRUE(BrixColorToIdent(c.value, ident)) << c.name;
        EXPECT_EQ(S(ident), c.name);
    }
    // On failure the output argument is left as it was.
    String ident = "unchanged";
    EXPECT_FALSE(BrixColorToIdent(0x123456, ident));
    EXPECT_EQ(S(ident), "unchanged");
    int c = 7;
    EXPECT_FALSE(BrixIdentToColor("clSomething", c));
    EXPECT_EQ(c, 7);
}

// clPaper writes straight into BrixColors[4], so ColorByName sees the new value at once. The old
// value is put back so later tests still see 0xB6B6B6.
TEST(BrixColors, FrameworkNamesReadTheTablesCurrentValue) {
    const TColor old = clPaper;
    EXPECT_EQ(old, 0xB6B6B6);
    clPaper = 0x123456;
    EXPECT_EQ(ColorByName("clPaper"), 0x123456);
    EXPECT_EQ(BrixColors[4].Value, 0x123456);
    clPaper = old;
    EXPECT_EQ(cl1, 0x9C9C9D);
    EXPECT_EQ(clInactiveTitleBar, 0x9A9A9A);
}

// IdentToColor, used by form layouts, resolves the framework's own names as well as the standard
// ones.
TEST(BrixColors, FormLayoutsKnowTheFrameworkNames) {
    TColor c = 0;
    ASSERT_TRUE(IdentToColor("clGrid", c));
    EXPECT_EQ(c, 0xDFDFDF);
    ASSERT_TRUE(IdentToColor("clBtnFace", c));
    EXPECT_EQ(c, 0xD6D6D6);
    ASSERT_TRUE(IdentToColor("clActiveTitleBar", c));
    EXPECT_EQ(c, 0x8A4507);
}

// The expected values fit lighter = min(255, c + (255 + c) / steps) and darker = c * (steps - 1) /
// steps, both truncated. For example, 64 with 2 steps gives 64 + 319/2 = 223 and 32, and 100 with
// 3 steps gives 218 and 66.
TEST(BrixColors, LighterAndDarker) {
    struct Case {
        TColor color;
        int steps;
        TColor lighter;
        TColor darker;
    };
    const Case cases[] = {
        {RGB(64, 64, 64), 2, RGB(223, 223, 223), RGB(32, 32, 32)},
        // Capped at white; (255 + 0) / 2 truncated.
        {RGB(200, 64, 0), 2, RGB(255, 223, 127), RGB(100, 32, 0)},
        {RGB(255, 100, 3), 3, RGB(255, 218, 89), RGB(170, 66, 2)},
        {RGB(100, 100, 100), 30, RGB(111, 111, 111), RGB(96, 96, 96)},
        // White only gets darker, black only lighter.
        {clWhite, 5, clWhite, RGB(204, 204, 204)},
        {clBlack, 5, RGB(51, 51, 51), clBlack},
        // No steps: no change (and no division by zero).
        {RGB(10, 20, 30), 0, RGB(10, 20, 30), RGB(10, 20, 30)},
        {clBlack, 0, clBlack, clBlack},
        {clWindow, 0, clWindow, clWindow},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetLighter(c.color, c.steps), c.lighter) << std::hex << c.color << " " << c.steps;
        EXPECT_EQ(GetDarker(c.color, c.steps), c.darker) << std::hex << c.color << " " << c.steps;
    }
    // System colours are resolved first: one full step reaches white or black, never a flagged value.
    EXPECT_EQ(GetLighter(clWindowText, 1), clWhite);
    EXPECT_EQ(GetDarker(clBtnFace, 1), clBlack);
    // Two steps darker still leaves the high byte clear, so the result is a plain RGB value and
    // not a system-colour flag.
    EXPECT_EQ(GetDarker(clBtnFace, 2) & 0xFF000000, 0);
}

// H, S and L all lie in [0,1]. For RGB(255,0,128), max is red and blue is 128, so H = 1 -
// (128/255)/6 ≈ 0.9163. For RGB(64,128,64), L = 96/255 is below 0.5, so S = (128-64)/(128+64) =
// 1/3.
TEST(BrixColors, RGBtoHSLKnownValues) {
    struct Case {
        TColor color;
        double h, s, l;
    };
    const Case cases[] = {
        {clRed, 0, 1, 0.5},
        {clLime, 1.0 / 3, 1, 0.5},
        {clBlue, 2.0 / 3, 1, 0.5},
        {clFuchsia, 5.0 / 6, 1, 0.5},
        {clWhite, 0, 0, 1},
        {clBlack, 0, 0, 0},
        {clGray, 0, 0, 128 / 255.0},
        {RGB(255, 0, 128), 0.9163, 1, 0.5},
        {RGB(64, 128, 64), 1.0 / 3, 1.0 / 3, 96 / 255.0},
    };
    for (const Case& c : cases) {
        // The values start at -1, so an output RGBtoHSL never sets fails the check.
        double h = -1, s = -1, l = -1;
        RGBtoHSL(c.color, h, s, l);
        EXPECT_NEAR(h, c.h, 1e-3) << std::hex << c.color;
        EXPECT_NEAR(s, c.s, 1e-3) << std::hex << c.color;
        EXPECT_NEAR(l, c.l, 1e-3) << std::hex << c.color;
    }
}

// The steps 17, 51 and 15 all divide 255, so each channel hits both 0 and 255, giving 16 x 6 x 18
// colours.
TEST(BrixColors, RGBtoHSLRoundTrips) {
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 15) {
                double h, s, l;
                RGBtoHSL(RGB(r, g, b), h, s, l);
                // Hue must stay below 1, so red maps to 0 and not 1, which HSLtoRGB would also
                // accept.
                ASSERT_GE(h, 0);
                ASSERT_LT(h, 1);
                ASSERT_GE(s, 0);
                ASSERT_LE(s, 1);
                ASSERT_EQ(HSLtoRGB(h, s, l), RGB(r, g, b)) << r << "," << g << "," << b;
            }
}

// The greys pin the switch point: 128 gives black and 127 gives white.
TEST(BrixColors, ContrastColor) {
    struct Case {
        TColor color;
        TColor contrast;
    };
    const Case cases[] = {
        {clNavy, clWhite},   {clYellow, clBlack}, {clWhite, clBlack},
        {clBlack, clWhite},  {clGray, clBlack},   {RGB(127, 127, 127), clWhite},
        {0xB6B6B6, clBlack}, {clRed, clBlack},    {clMaroon, clWhite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetContrastColor(c.color), c.contrast) << std::hex << c.color;
}

// Each test gets its own program folder, named by process id and test name, and TearDown drops the
// hook and resets the folder. remove_all before creating clears anything left by an earlier run
// with the same name.
class ChooseColorTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("brx-colors-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        SetProgramFolderForTests(String::fromStdString(dir.string()));
    }
    void TearDown() override {
        TColorDialog::SetExecuteForTests(nullptr);
        SetProgramFolderForTests("");
        std::filesystem::remove_all(dir);
    }
    // MyColors.dat in the program folder is the file the chooser loads custom colours from and
    // saves them to.
    std::string ReadFile() { return ReadFileAt(dir / "MyColors.dat"); }
    static std::string ReadFileAt(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::filesystem::path dir;
};

TEST_F(ChooseColorTest, CancelGivesTheStartColourAndWritesNothingNew) {
    TColor shown = 0;
    // The hook runs instead of the modal dialog, and its return value stands for OK (true) or
    // Cancel (false).
    TColorDialog::SetExecuteForTests([&](TColorDialog& d) {
        shown = d.Color();
        d.SetColor(clRed);
        return false;
    });
    // Cancel returns the start colour even though the hook set red, and with no file to begin with
    // none is created.
    EXPECT_EQ(BrixChooseColor(0x123456), 0x123456);
    EXPECT_EQ(shown, 0x123456);
    EXPECT_FALSE(std::filesystem::exists(dir / "MyColors.dat"));
}

TEST_F(ChooseColorTest, CustomColoursAreLoadedAndSavedBack) {
    // Lines in the file become CustomColors entries, and an entry added in the dialog is appended
    // after the loaded ones.
    std::ofstream(dir / "MyColors.dat") << "ColorA=0000FF\nColorB=00FF00\n";
    std::string seenA;
    TColorDialog::SetExecuteForTests([&](TColorDialog& d) {
        seenA = d.CustomColors()->Values("ColorA").toStdString();
        d.CustomColors()->SetValues("ColorC", "ABCDEF");
        d.SetColor(0x00FF00);
        return true;
    });
    EXPECT_EQ(BrixChooseColor(clWhite), 0x00FF00);
    EXPECT_EQ(seenA, "0000FF");
    EXPECT_EQ(ReadFile(), "ColorA=0000FF\nColorB=00FF00\nColorC=ABCDEF\n");

    // Cancelling keeps the start colour but still remembers the custom colours.
    TColorDialog::SetExecuteForTests([&](TColorDialog& d) {
        d.CustomColors()->SetValues("ColorA", "111111");
        return false;
    });
    // Cancel still saves the custom colours, here the changed ColorA.
    EXPECT_EQ(BrixChooseColor(clNavy), clNavy);
    EXPECT_EQ(ReadFile(), "ColorA=111111\nColorB=00FF00\nColorC=ABCDEF\n");
}

// A program folder the user cannot write (as installed programs' folders are): the colour chosen is still
// the answer, and the custom colours that could not be kept are reported through the application.
TEST_F(ChooseColorTest, ACustomColoursFileThatCannotBeSavedIsReportedAndTheChoiceKept) {
    const brx::test::UnprivilegedTempDir folder;
    const std::filesystem::path file = std::filesystem::path(folder.Path()) / "MyColors.dat";
    std::ofstream(file) << "ColorA=0000FF\n";
    using std::filesystem::perms;
    // The file is read-only and the folder gives no write permission, so saving back must fail.
    std::filesystem::permissions(file, perms::owner_read | perms::group_read | perms::others_read);
    std::filesystem::permissions(folder.Path(), perms::owner_read | perms::owner_exec | perms::others_read |
                                                    perms::others_exec);
    // This overrides the fixture's folder, and TearDown still resets it.
    SetProgramFolderForTests(String::fromStdString(folder.Path()));
    std::string seenA;
    TColorDialog::SetExecuteForTests([&](TColorDialog& d) {
        seenA = d.CustomColors()->Values("ColorA").toStdString();
        d.CustomColors()->SetValues("ColorB", "ABCDEF");
        d.SetColor(0x00FF00);
        return true;
    });
    const auto check = [&] {
        std::vector<std::string> reported;
        // The save failure should arrive through Application->OnException, not as an exception
        // from BrixChooseColor, with exactly one message naming the file.
        Application->OnException = [&](TObject*, Exception& E) {
            reported.push_back(E.Message().toStdString());
        };
        TColor chosen = clWhite;
        EXPECT_NO_THROW(chosen = BrixChooseColor(clNavy));
        // The handler captures reported by reference, so it is cleared before reported goes out of
        // scope.
        Application->OnException = nullptr;
        EXPECT_EQ(chosen, 0x00FF00);
        EXPECT_EQ(seenA, "0000FF");
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find("MyColors.dat"), std::string::npos) << reported[0];
    };
    // The check runs through RunUnprivileged, whose result must be true.
    EXPECT_TRUE(brx::test::RunUnprivileged(check));
    // The file keeps its old contents, and the ColorB added in the dialog is not written.
    EXPECT_EQ(ReadFileAt(file), "ColorA=0000FF\n");
}
