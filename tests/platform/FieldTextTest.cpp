// What fields show and accept: display and edit texts per field class, formats, OnGetText, IsValidChar,
// exact decimals, masks; under a point and a comma locale.
#include "platform/db/DBClient.h"
#include "common/ErrorOf.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Puts the global format settings back whatever happens.
class TSettingsGuard {
public:
    // FSaved is built from FormatSettings before the body runs, so the copy is taken before the
    // assignment overwrites it.
    explicit TSettingsGuard(const TFormatSettings& Settings) : FSaved(FormatSettings) {
        FormatSettings = Settings;
    }
    ~TSettingsGuard() { FormatSettings = FSaved; }

private:
    TFormatSettings FSaved;
};

TFormatSettings Locale(bool Comma) {
    TFormatSettings s = TFormatSettings::Invariant();
    // The comma locale uses a comma for decimals, a point for thousands and for dates, and
    // day.month.year dates. Without it the invariant settings stand as they are.
    if (Comma) {
        s.DecimalSeparator = ',';
        s.ThousandSeparator = '.';
        s.DateSeparator = '.';
        s.ShortDateFormat = "dd.mm.yyyy";
    }
    return s;
}

// One record with a field of each class.
std::unique_ptr<TClientDataSet> AllTypes() {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->FieldDefs()->Add("S", ftString, 10);
    ds->FieldDefs()->Add("I", ftInteger);
    ds->FieldDefs()->Add("SI", ftSmallint);
    ds->FieldDefs()->Add("W", ftWord);
    ds->FieldDefs()->Add("L", ftLargeint);
    ds->FieldDefs()->Add("F", ftFloat);
    ds->FieldDefs()->Add("C", ftCurrency);
    ds->FieldDefs()->Add("B", ftBCD, 4);
    ds->FieldDefs()->Add("FB", ftFMTBcd, 30);
    ds->FieldDefs()->Add("D", ftDate);
    ds->FieldDefs()->Add("T", ftTime);
    ds->FieldDefs()->Add("DT", ftDateTime);
    ds->FieldDefs()->Add("TS", ftTimeStamp);
    ds->FieldDefs()->Add("BL", ftBoolean);
    ds->FieldDefs()->Add("M", ftMemo);
    ds->FieldDefs()->Add("BY", ftBytes, 2);
    // Creates the fields from the defs, leaving the dataset open and empty.
    ds->CreateDataSet();
    return ds;
}

} // namespace

TEST(FieldText, EachTypeGetsItsOwnFieldClass) {
    auto ds = AllTypes();
    EXPECT_TRUE(dynamic_cast<TSmallintField*>(ds->FieldByName("SI")));
    EXPECT_TRUE(dynamic_cast<TWordField*>(ds->FieldByName("W")));
    EXPECT_TRUE(dynamic_cast<TLargeintField*>(ds->FieldByName("L")));
    EXPECT_TRUE(dynamic_cast<TCurrencyField*>(ds->FieldByName("C")));
    EXPECT_TRUE(dynamic_cast<TBCDField*>(ds->FieldByName("B")));
    // A plain BCD field is not made with the FMTBcd class.
    EXPECT_FALSE(dynamic_cast<TFMTBCDField*>(ds->FieldByName("B")));
    EXPECT_TRUE(dynamic_cast<TFMTBCDField*>(ds->FieldByName("FB")));
    EXPECT_TRUE(dynamic_cast<TDateField*>(ds->FieldByName("D")));
    EXPECT_TRUE(dynamic_cast<TTimeField*>(ds->FieldByName("T")));
    EXPECT_TRUE(dynamic_cast<TSQLTimeStampField*>(ds->FieldByName("TS")));
    EXPECT_TRUE(dynamic_cast<TBytesField*>(ds->FieldByName("BY")));
    EXPECT_EQ(ds->FieldByName("I")->Alignment(), taRightJustify);
    EXPECT_EQ(ds->FieldByName("S")->Alignment(), taLeftJustify);
    // A string's display width is its size, 10, and a date's display width is 10 as well.
    EXPECT_EQ(ds->FieldByName("S")->DisplayWidth(), 10);
    EXPECT_EQ(ds->FieldByName("D")->DisplayWidth(), 10);
}

TEST(FieldText, DisplayAndEditTextsFollowFormatsAndTheLocale) {
    for (const bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "comma" : "point");
        // The guard lasts one loop pass, so the settings in force before the test are back after
        // each pass.
        TSettingsGuard guard(Locale(comma));
        auto ds = AllTypes();
        auto* f = static_cast<TFloatField*>(ds->FieldByName("F"));
        auto* fb = static_cast<TFMTBCDField*>(ds->FieldByName("FB"));
        auto* i = static_cast<TIntegerField*>(ds->FieldByName("I"));
        auto* d = static_cast<TDateField*>(ds->FieldByName("D"));
        // "#,##0.00" groups thousands and keeps two decimals, and "0000" pads the integer to four
        // digits.
        f->SetDisplayFormat("#,##0.00");
        fb->SetDisplayFormat("#,##0.00");
        i->SetDisplayFormat("0000");
        d->SetDisplayFormat("yyyy-mm-dd");
        ds->Append();
        // Null fields show nothing.
        EXPECT_EQ(f->DisplayText(), "");
        // Before this set, the field is still null and shows nothing.
        f->SetAsFloat(1234.5);
        fb->SetAsBCDText("1234567.125");
        i->SetAsInteger(42);
        // Adding 0.75 gives a time of day, which the date field drops, as the D case shows.
        d->SetAsDateTime(EncodeDate(2005, 3, 5) + 0.75);
        ds->FieldByName("C")->SetAsFloat(1234.5);
        ds->FieldByName("BL")->SetAsBoolean(true);
        ds->FieldByName("M")->SetAsString("long text");
        ds->FieldByName("T")->SetAsString("10:20:30");
        ds->Post();

        // The invariant form with the locale's separators.
        auto loc = [comma](String t) {
            // Points and commas are swapped in a single pass, so "1,234.50" becomes "1.234,50"
            // without the second replacement undoing the first.
            if (comma)
                for (QChar& c : t)
                    c = c == '.' ? QChar(',') : c == ',' ? QChar('.') : c;
            return t;
        };
        struct TCase {
            const char* Field;
            String Display;
            String Edit;
        };
        // FB displays 1234567.125 rounded to .13, half away from zero. Currency edit text keeps
        // two decimals (1234.50) where a float gives 1234.5. The date's edit text uses the
        // locale's short date, and a memo shows "(MEMO)" but edits its text.
        const TCase cases[] = {
            {"F", loc("1,234.50"), loc("1234.5")},
            {"FB", loc("1,234,567.13"), loc("1234567.125")},
            {"I", "0042", "42"},
            {"C", loc("1,234.50"), loc("1234.50")},
            // A date field keeps the day only.
            {"D", "2005-03-05", comma ? "05.03.2005" : "05/03/2005"},
            {"T", "10:20:30", "10:20:30"},
            {"BL", "True", "True"},
            {"M", "(MEMO)", "long text"},
        };
        for (const TCase& c : cases) {
            TField* field = ds->FieldByName(c.Field);
            EXPECT_EQ(field->DisplayText(), c.Display) << c.Field;
            EXPECT_EQ(field->EditText(), c.Edit) << c.Field;
            // While the dataset is browsing, Text() gives the display text. Once in edit state it
            // gives the edit text, as the check after Edit() shows.
            EXPECT_EQ(field->Text(), c.Display) << c.Field;
        }
        ds->Edit();
        EXPECT_EQ(f->Text(), loc("1234.5"));
        // Edit text typed back gives the same value.
        fb->SetText(fb->EditText());
        // The round trip through the edit text keeps all three decimals, which the two-decimal
        // display would have lost.
        EXPECT_EQ(fb->AsBCDText(), "1234567.125");
        ds->Cancel();
    }
}

TEST(FieldText, OnGetTextAndOnSetTextReplaceTheFieldsOwnTextAndCanCallIt) {
    auto ds = AllTypes();
    TField* s = ds->FieldByName("S");
    // DisplayText is true when the display text is wanted and false when the edit text is.
    s->OnGetText = [](TField* Sender, String& Text, bool DisplayText) {
        Text = (DisplayText ? "<" : "[") + Sender->AsString() + (DisplayText ? ">" : "]");
    };
    ds->Append();
    s->SetAsString("ab");
    EXPECT_EQ(s->DisplayText(), "<ab>");
    EXPECT_EQ(s->EditText(), "[ab]");
    // A replacement keeps the former handler and builds on it.
    TFieldGetTextEvent former = s->OnGetText;
    // The former handler is captured by value, so assigning the new one to OnGetText does not lose
    // it.
    s->OnGetText = [former](TField* Sender, String& Text, bool DisplayText) {
        former(Sender, Text, DisplayText);
        Text = Text.toUpper();
    };
    EXPECT_EQ(s->DisplayText(), "<AB>");
    // OnSetText takes the place of the field's own parsing, so the typed text is trimmed before it
    // is stored.
    s->OnSetText = [](TField* Sender, const String& Text) { Sender->SetAsString(Text.trimmed()); };
    s->SetText("  cd  ");
    EXPECT_EQ(s->AsString(), "cd");
}

TEST(FieldText, OnValidateSeesTheNewValueAndCanRefuseItOnChangeFollows) {
    auto ds = AllTypes();
    TField* i = ds->FieldByName("I");
    int changes = 0;
    // The throw refuses -1: the field keeps 5, and OnChange counted only the change to 5.
    i->OnValidate = [](TField* Sender) {
        if (Sender->AsInteger() < 0) throw EDatabaseError("negative");
    };
    i->OnChange = [&](TField*) { ++changes; };
    ds->Append();
    i->SetAsInteger(5);
    EXPECT_EQ(ErrorOf([&] { i->SetAsInteger(-1); }), "negative");
    EXPECT_EQ(i->AsInteger(), 5);
    EXPECT_EQ(changes, 1);
}

TEST(FieldText, IsValidCharPerFieldClass) {
    for (const bool comma : {false, true}) {
        TSettingsGuard guard(Locale(comma));
        auto ds = AllTypes();
        // dp is the locale's decimal separator, and other is the separator that is not.
        const QChar dp = comma ? ',' : '.', other = comma ? '.' : ',';
        struct TCase {
            const char* Field;
            QChar Char;
            bool Valid;
        };
        // Integer fields take digits and signs but no separator. Float takes dp and an exponent
        // 'E', while FMTBcd takes dp without 'E'. BCD refuses the other separator. A string takes
        // any character, including one outside ASCII, and a date takes '/'.
        const TCase cases[] = {
            {"I", '7', true},           {"I", '-', true}, {"I", dp, false},    {"I", 'a', false},
            {"SI", '+', true},          {"L", '9', true}, {"L", 'e', false},   {"F", dp, true},
            {"F", other, false},        {"F", 'E', true}, {"F", 'x', false},   {"FB", dp, true},
            {"FB", 'E', false},         {"B", '-', true}, {"B", other, false}, {"S", 'x', true},
            {"S", QChar(0x0103), true}, {"D", '/', true},
        };
        for (const TCase& c : cases)
            EXPECT_EQ(ds->FieldByName(c.Field)->IsValidChar(c.Char), c.Valid)
                << c.Field << " '" << String(c.Char).toStdString() << "' comma " << comma;
    }
}

TEST(FieldText, ExactDecimalsNeverPassThroughAFloat) {
    auto ds = AllTypes();
    auto* fb = static_cast<TFMTBCDField*>(ds->FieldByName("FB"));
    auto* b = static_cast<TBCDField*>(ds->FieldByName("B"));
    ds->Append();
    // 0.1 + 0.2 summed as decimals is 0.3 exactly, stored and read as text.
    fb->SetAsBCDText("0.3");
    EXPECT_EQ(fb->AsBCDText(), "0.3");
    // Thirty digits on each side of the point, far beyond what a double keeps.
    const String big = "123456789012345678901234567890.123456789012345678901234567891";
    fb->SetAsBCDText(big);
    b->SetAsBCDText("-98765432109876543210.0001");
    ds->Post();
    ds->First();
    // After Post and First the value comes back from the stored record unchanged.
    EXPECT_EQ(fb->AsBCDText(), big);
    EXPECT_EQ(b->AsBCDText(), "-98765432109876543210.0001");
    // Formats round the exact digits, half away from zero.
    b->SetDisplayFormat("#,##0.000");
    // The format keeps three places, so .0001 rounds to .000, and the grouping runs through all
    // twenty integer digits.
    EXPECT_EQ(FormatDecimal("#,##0.000", "-98765432109876543210.0001", TFormatSettings::Invariant()),
              "-98,765,432,109,876,543,210.000");
    const TFormatSettings inv = TFormatSettings::Invariant();
    // As a double 2.675 lies just below 2.675. Rounding the exact digits gives 2.68, and its
    // negative gives -2.68.
    EXPECT_EQ(FormatDecimal("0.00", "2.675", inv), "2.68");
    EXPECT_EQ(FormatDecimal("0.00", "-2.675", inv), "-2.68");
    // '#' drops a zero integer digit, giving ".5", and 99.5 rounds up with a carry into a new
    // digit, giving 100.
    EXPECT_EQ(FormatDecimal("#.##", "0.5", inv), ".5");
    EXPECT_EQ(FormatDecimal("0", "99.5", inv), "100");
    // The sections are for positive, negative and zero values. The negative section shows no sign
    // of its own, only the parentheses, and 0.001 rounds to zero at two places, so the quoted zero
    // text is chosen.
    EXPECT_EQ(FormatDecimal("0.00;(0.00);'zero'", "-1.5", inv), "(1.50)");
    EXPECT_EQ(FormatDecimal("0.00;(0.00);'zero'", "0.001", inv), "zero");
    // .995 rounds up and carries through the integer part, and the quoted literal follows the
    // number.
    EXPECT_EQ(FormatDecimal("#,##0.00 'lei'", "1234567890123456789.995", inv),
              "1,234,567,890,123,456,790.00 lei");
    // Locate finds an exact decimal key.
    EXPECT_TRUE(ds->Locate("FB", big, {}));
}

TEST(FieldText, MasksShowTheirBlanksAndLiterals) {
    TSettingsGuard guard(Locale(false));
    // The second section, 1, keeps the literals, and the third, '_', is the blank character. Empty
    // text shows only blanks and slashes.
    EXPECT_EQ(FormatMaskText("!99/99/9999;1;_", ""), "__/__/____");
    EXPECT_EQ(FormatMaskText("!99/99/9999;1;_", "05/03/2005"), "05/03/2005");
    // Partial text fills the first two digits, and the remaining places show the space blank.
    EXPECT_EQ(FormatMaskText("!99/99/9999;1; ", "05"), "05/  /    ");
    auto ds = AllTypes();
    TField* d = ds->FieldByName("D");
    d->SetEditMask("!99/99/9999;1;_");
    EXPECT_EQ(FormatMaskText(d->EditMask(), ""), "__/__/____");
}

TEST(FieldText, PresentationPropertiesAndRangeChecks) {
    auto ds = AllTypes();
    TField* s = ds->FieldByName("S");
    EXPECT_EQ(s->DisplayLabel(), "S");
    s->SetDisplayLabel("Nume");
    EXPECT_EQ(s->DisplayName(), "Nume");
    EXPECT_EQ(s->FieldName(), "S");
    s->SetDisplayWidth(33);
    EXPECT_EQ(s->DisplayWidth(), 33);
    s->SetVisible(false);
    EXPECT_FALSE(s->Visible());
    ds->Append();
    // Smallint and word values outside their ranges are refused with the allowed range in the
    // message.
    EXPECT_EQ(ErrorOf([&] { ds->FieldByName("SI")->SetAsInteger(40000); }),
              "40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767");
    EXPECT_EQ(ErrorOf([&] { ds->FieldByName("W")->SetAsInteger(-1); }),
              "-1 is not a valid value for field 'W'. The allowed range is 0 to 65535");
    // The largest 64-bit value goes through text intact.
    ds->FieldByName("L")->SetAsString("9223372036854775807");
    EXPECT_EQ(ds->FieldByName("L")->AsString(), "9223372036854775807");
    ds->FieldByName("S")->SetReadOnly(true);
    // The message names the display label "Nume", set earlier, not the field name.
    EXPECT_EQ(ErrorOf([&] { ds->FieldByName("S")->SetAsString("x"); }), "Field 'Nume' cannot be modified");
}
