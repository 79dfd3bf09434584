// The locale's number and date settings, and the conversions and formatting that follow them, under the
// invariant settings and a comma-decimal locale.
#include "platform/os/SysUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Converts to std::string so failures print readable text.
std::string S(const String& s) {
    return s.toStdString();
}

// Each row gives a picture and value with the expected text under invariant and Romanian settings.
// Some rows stand out. "#" shows nothing for zero and "#.##" drops the leading zero of 0.5. "0.0%"
// prints 12.34 as "12.3%" without scaling it. "E+00" always carries a sign and two digits, while
// "E-0" shows a sign only for negative exponents. An empty picture gives the general form.
TEST(FormatSettings, PicturesFormatNumbersWithTheLocalesSeparators) {
    const TFormatSettings en = TFormatSettings::Invariant();
    const TFormatSettings ro = TFormatSettings::FromLocale("ro_RO");
    const String money = "\"lei \"#,##0.00;(\"lei \"#,##0.00);\"nimic\"";
    const struct {
        const char* Picture;
        double Value;
        const char* Invariant;
        const char* Romanian;
    } cases[] = {
        {"#,##0.00", 1234567.891, "1,234,567.89", "1.234.567,89"},
        {"#,##0", -1234, "-1,234", "-1.234"},
        {"0.00", 2.5, "2.50", "2,50"},
        {"000", 7, "007", "007"},
        {"#.##", 0.5, ".5", ",5"},
        {"#", 0, "", ""},
        {"0", 0.4, "0", "0"},
        {"0.0E+00", 12345, "1.2E+04", "1,2E+04"},
        {"0.###E-0", 0.000123, "1.23E-4", "1,23E-4"},
        {"0.0%", 12.34, "12.3%", "12,3%"},
        {"", 1.5, "1.5", "1,5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S(FormatFloat(c.Picture, c.Value, en)), c.Invariant) << c.Picture << " " << c.Value;
        EXPECT_EQ(S(FormatFloat(c.Picture, c.Value, ro)), c.Romanian) << c.Picture << " " << c.Value;
    }
    // A section per sign: positive, negative (without its minus), zero.
    EXPECT_EQ(S(FormatFloat(money, 12.5, ro)), "lei 12,50");
    EXPECT_EQ(S(FormatFloat(money, -12.5, ro)), "(lei 12,50)");
    // 0.001 rounds to 0.00 at two decimals, so the zero section "nimic" is used.
    EXPECT_EQ(S(FormatFloat(money, 0.001, ro)), "nimic");
    // Too large for a picture without an exponent: the general form.
    EXPECT_EQ(S(FormatFloat("#,##0", 1e20, en)), "1E20");
}

TEST(FormatSettings, NumbersByKind) {
    const TFormatSettings en = TFormatSettings::Invariant();
    const TFormatSettings ro = TFormatSettings::FromLocale("ro_RO");
    // ffNumber adds thousands separators and ffFixed does not. ffExponent with precision 3 keeps 3
    // significant digits and pads the exponent to 2 digits. ffGeneral with precision 6 prints
    // 1234.57. With precision 3, 1234567 needs 7 digits, so it goes to exponent form.
    EXPECT_EQ(S(FloatToStrF(1234.5678, ffNumber, 15, 2, en)), "1,234.57");
    EXPECT_EQ(S(FloatToStrF(1234.5678, ffNumber, 15, 2, ro)), "1.234,57");
    EXPECT_EQ(S(FloatToStrF(1234.5678, ffFixed, 15, 1, en)), "1234.6");
    EXPECT_EQ(S(FloatToStrF(0.000012345, ffExponent, 3, 2, en)), "1.23E-05");
    EXPECT_EQ(S(FloatToStrF(1234.5678, ffGeneral, 6, 0, ro)), "1234,57");
    EXPECT_EQ(S(FloatToStrF(1234567, ffGeneral, 3, 0, en)), "1.23E+6");
}

// Text and numbers and dates go back and forth in a locale's own form.
TEST(FormatSettings, ConversionsFollowTheSettings) {
    const TFormatSettings ro = TFormatSettings::FromLocale("ro_RO");
    EXPECT_EQ(ro.DecimalSeparator, QChar(','));
    EXPECT_EQ(ro.ThousandSeparator, QChar('.'));
    EXPECT_EQ(ro.DateSeparator, QChar('.'));
    EXPECT_EQ(S(FloatToStr(1.5, ro)), "1,5");
    // Surrounding spaces are ignored when parsing.
    EXPECT_DOUBLE_EQ(StrToFloat(" 2,25 ", ro), 2.25);
    double v = 0;
    EXPECT_FALSE(TryStrToFloat("2.25", v, ro)) << "the other locale's separator is not this one's";
    const TDateTime d = EncodeDate(2026, 12, 13) + EncodeTime(9, 5, 0, 0);
    // The '/' in the picture becomes the locale's date separator, and "nn" is minutes.
    EXPECT_EQ(S(FormatDateTime("dd/mm/yyyy hh:nn", d, ro)), "13.12.2026 09:05");
    // A copy of the invariant settings is changed field by field; the formatting follows the copy.
    TFormatSettings mine = TFormatSettings::Invariant();
    mine.DecimalSeparator = ',';
    mine.ThousandSeparator = ' ';
    EXPECT_EQ(S(FormatFloat("#,##0.0", 9876.54, mine)), "9 876,5") << "settable by the program";
}

// At start the settings are the user's locale's (ctest runs this once more under a Romanian locale).
TEST(FormatSettings, TheGlobalSettingsAreTheUsersLocale) {
    // The variable is optional; when it is set, its first character is the decimal separator the
    // run expects.
    const char* expected = std::getenv("BRX_EXPECT_DECIMAL_SEPARATOR");
    if (expected) {
        EXPECT_EQ(FormatSettings.DecimalSeparator, QChar(expected[0]));
    }
    const TFormatSettings system = TFormatSettings::FromSystem();
    EXPECT_EQ(FormatSettings.DecimalSeparator, system.DecimalSeparator);
    EXPECT_EQ(FormatSettings.ThousandSeparator, system.ThousandSeparator);
    EXPECT_EQ(FormatSettings.ShortDateFormat, system.ShortDateFormat);
    double v = 0;
    // Without a settings argument the global settings are used both ways, so the text written must
    // parse back.
    EXPECT_TRUE(TryStrToFloat(FloatToStr(1234.5), v));
    EXPECT_DOUBLE_EQ(v, 1234.5);
    TDateTime d = 0;
    const TDateTime day = EncodeDate(2026, 3, 14);
    EXPECT_TRUE(TryStrToDate(FormatDateTime(FormatSettings.ShortDateFormat, day), d));
    EXPECT_DOUBLE_EQ(d, day);
}

} // namespace
