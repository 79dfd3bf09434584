// Pick lists, typed-text checks, transaction ids, sort indexes and the scratch bitmap.
#include "data/BrixDBCtrl32Tools.h"
#include "common/Pixels.h"
#include "platform/db/DBClient.h"
#include "platform/os/ScopeGuard.h"
#include "common/ErrorOf.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds an owned list from UTF-8 literals in the given order; callers pass l.get() wherever the
// tools take a TStrings pointer, and the list lives until the end of the test.
std::unique_ptr<TStringList> List(std::initializer_list<const char*> Items) {
    auto l = std::make_unique<TStringList>();
    for (const char* i : Items)
        l->Add(QString::fromUtf8(i));
    return l;
}

// One record with a field of each kind the tools look at.
class TRecord {
public:
    // One field per type the tools handle differently. Append leaves the single row in insert
    // state, so the cases below can set and read the fields without calling Edit.
    TRecord() {
        Data.FieldDefs()->Add("S", ftString, 20);
        Data.FieldDefs()->Add("I", ftInteger);
        Data.FieldDefs()->Add("B", ftBoolean);
        Data.FieldDefs()->Add("N", ftFMTBcd, 2);
        Data.FieldDefs()->Add("F", ftFloat);
        Data.FieldDefs()->Add("D", ftDateTime);
        Data.CreateDataSet();
        Data.Append();
    }
    TField* operator[](const char* Name) { return Data.FieldByName(Name); }
    TClientDataSet Data{nullptr};
};

TEST(PickList, ItemsCarryAValueAndAText) {
    struct TCase {
        const char* Item;
        const char* Value;
        const char* Text;
    };
    // The item splits at its first "==" and both halves are trimmed, so " 1 ==  Da " gives "1" and
    // "Da" and "a==b==c" keeps "b==c" as text. Without "==", value and text are the whole item,
    // and a leading "==" gives an empty value.
    const TCase cases[] = {
        {"X==Text", "X", "Text"}, {"Text", "Text", "Text"}, {" 1 ==  Da ", "1", "Da"},
        {"a==b==c", "a", "b==c"}, {"==Gol", "", "Gol"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ExtractPickListValue(c.Item), c.Value) << c.Item;
        EXPECT_EQ(ExtractPickListText(c.Item), c.Text) << c.Item;
    }
    // Values are compared whole after trimming: "2" finds " 2==Albastru" at index 2 rather than
    // "12" at 1. Texts match on any part, so "erd" finds "Verde" at 1. A miss gives -1.
    auto l = List({"1==Rosu", "12==Verde", " 2==Albastru"});
    EXPECT_EQ(FindPickListValue("2", l.get()), 2);
    EXPECT_EQ(FindPickListValue("12", l.get()), 1);
    EXPECT_EQ(FindPickListValue("3", l.get()), -1);
    EXPECT_EQ(FindPickListText("erd", l.get()), 1);
    EXPECT_EQ(FindPickListText("Gri", l.get()), -1);
}

TEST(PickList, FieldsDecodeAndEncodeThroughTheirPickList) {
    TRecord r;
    auto coded = List({"1==Rosu", "12==Verde", "2==Rosu inchis"});
    auto plain = List({"Mic", "Mediu", "Mare"});
    auto yesNo = List({"Nu", "Da"});
    struct TCase {
        const char* Field;
        TStrings* List;
        const char* Typed;
        const char* Stored;
        const char* Shown;
    };
    // Integer field with a coded list: a whole item text stores its value, so "Rosu inchis" stores
    // 2, not the 1 of "Rosu". A typed value or an unlisted number is stored as typed. With a plain
    // list the integer is the 1-based position: "Mediu" stores 2 and 1 shows "Mic". String fields
    // store the value from a coded list but the text itself from a plain list. Booleans map list
    // index 0 to False and 1 to True.
    const TCase cases[] = {
        {"I", coded.get(), "Rosu", "1", "Rosu"},
        {"I", coded.get(), "Rosu inchis", "2", "Rosu inchis"},
        {"I", coded.get(), "12", "12", "Verde"},
        {"I", coded.get(), "7", "7", "7"},
        {"I", plain.get(), "Mediu", "2", "Mediu"},
        {"I", plain.get(), "Mare", "3", "Mare"},
        {"I", plain.get(), "1", "1", "Mic"},
        {"S", coded.get(), "Verde", "12", "Verde"},
        {"S", coded.get(), "Ros", "Ros", "Ros"},
        {"S", plain.get(), "Mare", "Mare", "Mare"},
        {"S", nullptr, "oricare", "oricare", "oricare"},
        {"N", coded.get(), "Verde", "12", "Verde"},
        {"B", yesNo.get(), "Da", "True", "Da"},
        {"B", yesNo.get(), "Nu", "False", "Nu"},
    };
    for (const TCase& c : cases) {
        TField* f = r[c.Field];
        EncodeField(f, c.List, c.Typed);
        EXPECT_EQ(f->AsString(), c.Stored) << c.Field << " " << c.Typed;
        String shown = f->AsString();
        DecodeField(f, c.List, shown);
        EXPECT_EQ(shown, c.Shown) << c.Field << " " << c.Typed;
    }
    // A typed text that only a part of an item holds matches nothing.
    EXPECT_THROW(EncodeField(r["I"], coded.get(), "inchis"), EConvertError);

    // Edge cases: a null field overwrites the text with "?!". A null string field shows one space.
    // A date of zero (the TDateTime epoch, 30/12/1899) shows empty. An integer beyond the plain
    // list's three items stays "4". A float field is not mapped by position, so 1 stays "1" rather
    // than "Mic".
    String text = "kept";
    DecodeField(nullptr, coded.get(), text);
    EXPECT_EQ(text, "?!");
    r["S"]->Clear();
    DecodeField(r["S"], coded.get(), text = "x");
    EXPECT_EQ(text, " ");
    r["D"]->SetAsFloat(0);
    DecodeField(r["D"], nullptr, text = "30/12/1899");
    EXPECT_EQ(text, "");
    r["I"]->SetAsInteger(4);
    DecodeField(r["I"], plain.get(), text = "4");
    EXPECT_EQ(text, "4");
    r["F"]->SetAsFloat(1);
    DecodeField(r["F"], plain.get(), text = "1");
    EXPECT_EQ(text, "1");
}

TEST(TypedText, NumbersAndEmptyDatesAreReadyToStoreInEitherLocale) {
    TRecord r;
    // FormatSettings is global; it is restored on scope exit so the locale switches below do not
    // leak into later tests.
    const TFormatSettings saved = FormatSettings;
    TScopeExit restore([&] { FormatSettings = saved; });
    struct TCase {
        const char* Locale;
        const char* Field;
        const char* Typed;
        const char* Checked;
    };
    // The checked text is in the current locale's form. In ro_RO a lone "." becomes the decimal
    // comma ("12.5" -> "12,5"). Dots next to a comma, or more than one dot, are thousands marks
    // and are dropped ("1.234,5" -> "1234,5", "1.234.567" -> "1234567"). An integer drops its
    // marks. A blank date mask becomes one space, a real date and a string pass unchanged, and
    // empty stays empty.
    const TCase cases[] = {
        {"ro_RO", "F", "12.5", "12,5"},
        {"ro_RO", "N", "12.5", "12,5"},
        {"ro_RO", "F", "1.234,5", "1234,5"},
        {"ro_RO", "F", "1.234.567", "1234567"},
        {"ro_RO", "I", "1.234", "1234"},
        {"ro_RO", "D", "  .  .    ", " "},
        {"ro_RO", "D", "01.02.2024", "01.02.2024"},
        {"ro_RO", "S", "1.234", "1.234"},
        {"en_US", "F", "1,234.5", "1234.5"},
        {"en_US", "I", "1,234", "1234"},
        {"en_US", "N", "12.5", "12.5"},
        {"en_US", "D", "  /  /    ", " "},
        {"en_US", "D", "", ""},
    };
    for (const TCase& c : cases) {
        FormatSettings = TFormatSettings::FromLocale(c.Locale);
        String text = c.Typed;
        ValidateEditingField(r[c.Field], text);
        EXPECT_EQ(text, c.Checked) << c.Locale << " " << c.Field << " " << c.Typed;
        // The checked text must be storable as it is: for float and BCD fields, SetAsString
        // followed by AsFloat must give what StrToFloat reads from the same text in that locale.
        if (String(c.Field) == "F" || String(c.Field) == "N") {
            r[c.Field]->SetAsString(text);
            EXPECT_DOUBLE_EQ(r[c.Field]->AsFloat(), StrToFloat(text)) << c.Typed;
        }
    }
}

TEST(TypedText, AnEmptyDateIsTheFieldsOwnEmptyMask) {
    TRecord r;
    const TFormatSettings saved = FormatSettings;
    TScopeExit restore([&] { FormatSettings = saved; });
    FormatSettings = TFormatSettings::FromLocale("ro_RO");
    struct TCase {
        const char* Mask;
        const char* Typed;
        const char* Checked;
    };
    // The text counts as empty when it is the mask with every digit slot blank (a space or the
    // mask's blank char) and each "/" shown as the locale date separator, "." in ro_RO. A shorter
    // text, such as a two-digit year or a date-only text under a date-time mask, is kept. The
    // literal "-" of the third mask must appear as "-".
    const TCase cases[] = {
        {"!99/99/9999;1;_", "  .  .    ", " "},
        {"!99/99/9999;1;_", "__.__.____", " "},
        {"!99/99/9999;1;_", "01.02.2024", "01.02.2024"},
        // Blanks with separators that are not the mask's are a typed text, not the empty mask.
        {"!99/99/9999;1;_", "  .  .  ", "  .  .  "},
        {"!99/99/9999 99:99;1;_", "  .  .       :  ", " "},
        {"!99/99/9999 99:99;1;_", "  .  .    ", "  .  .    "},
        {"!9999-99-99;1;*", "****-**-**", " "},
        {"!9999-99-99;1;*", "    -  -  ", " "},
        {"!9999-99-99;1;*", "  .  .    ", "  .  .    "},
    };
    for (const TCase& c : cases) {
        r["D"]->SetEditMask(c.Mask);
        String text = c.Typed;
        ValidateEditingField(r["D"], text);
        EXPECT_EQ(text, c.Checked) << c.Mask << " [" << c.Typed << "]";
    }
    // Numbers stay as the locale reads them whatever the mask of a date.
    String number = "12.5";
    ValidateEditingField(r["F"], number);
    EXPECT_EQ(number, "12,5");
}

TEST(TransactionIds, IdsAreTakenFirstFreeFirstAndGrowByFifty) {
    // Fifty allocations on a fresh table return 1..50 in order; ASSERT stops at the first gap.
    std::vector<int> ids(50);
    for (int& id : ids)
        ALLOCTRANSACTIONID(id);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(ids[static_cast<std::size_t>(i)], i + 1);
    // The fifty entries are all taken, so the table grows and hands out 51.
    int extra = 0;
    ALLOCTRANSACTIONID(extra);
    EXPECT_EQ(extra, 51);
    // Freeing zeroes the caller's variable, and the next allocation reuses the lowest free id, 3.
    FREETRANSACTIONID(ids[2]);
    EXPECT_EQ(ids[2], 0);
    ALLOCTRANSACTIONID(ids[2]);
    EXPECT_EQ(ids[2], 3);
    for (int& id : ids)
        FREETRANSACTIONID(id);
    FREETRANSACTIONID(extra);
    // The table has 100 entries now; id 100 is known (and free), 101 is not.
    int known = 100;
    FREETRANSACTIONID(known);
    EXPECT_EQ(known, 0);
    // Zero, a negative id and any id past the table's end all raise this exact message, spelling
    // included.
    for (int unknown : {0, -1, 101}) {
        EXPECT_EQ(ErrorOf([&] { FREETRANSACTIONID(unknown); }), "FREETRANSACTIONID: TransacionID unknown!");
    }
    // Without a connection nothing starts, and the id goes back.
    TTransactionDesc td;
    // With a null connection the id taken for td goes back before the error, leaving TransactionID
    // 0. The next allocation returning 1 shows that every id is free again.
    EXPECT_EQ(ErrorOf([&] { BEGIN_TRANSACTION(nullptr, td); }), "DBConnection not initialized!");
    EXPECT_EQ(td.TransactionID, 0u);
    int next = 0;
    ALLOCTRANSACTIONID(next);
    EXPECT_EQ(next, 1);
    FREETRANSACTIONID(next);
}

TEST(SortIndexes, AFieldsIndexIsMadeOnDemandAndSearchedForTheNearestRow) {
    TClientDataSet d(nullptr);
    d.FieldDefs()->Add("Nume", ftString, 20);
    d.FieldDefs()->Add("Cod", ftInteger);
    d.CreateDataSet();
    const std::pair<const char*, int> rows[] = {{"Pera", 30}, {"Ana", 10}, {"mara", 20}, {"Zeta", 5}};
    for (const auto& [n, c] : rows) {
        d.Append();
        d.FieldByName("Nume")->SetAsString(n);
        d.FieldByName("Cod")->SetAsInteger(c);
        d.Post();
    }
    // With the third argument false, the missing index is only reported as absent. With both flags
    // true, the descending index "Cod__IdxD" exists afterwards.
    EXPECT_FALSE(_HasIndex(&d, "Cod", false, false));
    EXPECT_TRUE(_HasIndex(&d, "Cod", true, true));
    EXPECT_TRUE(d.IndexDefs()->IndexOf("Cod__IdxD") >= 0);
    EXPECT_TRUE(CheckSwitchToFieldIndex(&d, "Cod"));

    // The dataset had no active index yet, so switching to the ascending "Cod__IdxA" leaves the
    // cursor on the first row in the new order, Cod 5.
    d.Last();
    SwitchToFieldIndex(&d, "Cod", false);
    EXPECT_EQ(d.IndexName(), "Cod__IdxA");
    EXPECT_EQ(d.FieldByName("Cod")->AsInteger(), 5)
        << "a dataset without an index before goes to its first row";
    struct TCase {
        const char* Field;
        bool Descending;
        const char* Text;
        int Cod;
    };
    // SearchField stops at the first row at or after the text in index order. Ascending Cod: "11"
    // lands on 20, "99" runs past the end and stays on the last row, 30. Descending: "11" lands on
    // 10 and "1" on 5. Names sort without case (Ana, mara, Pera, Zeta), so "B" lands on mara (20)
    // and "Pz" on Zeta (5).
    const TCase cases[] = {
        {"Cod", false, "11", 20}, {"Cod", false, "20", 20}, {"Cod", false, "99", 30},
        {"Cod", true, "11", 10},  {"Cod", true, "1", 5},    {"Nume", false, "Pe", 30},
        {"Nume", false, "Pz", 5}, {"Nume", false, "B", 20},
    };
    for (const TCase& c : cases) {
        SwitchToFieldIndex(&d, c.Field, c.Descending);
        SearchField(&d, c.Text);
        EXPECT_EQ(d.FieldByName("Cod")->AsInteger(), c.Cod)
            << c.Field << " " << c.Descending << " " << c.Text;
    }
}

TEST(ScratchBitmap, TextIsPaintedThroughTheSharedBitmap) {
    // Each UsesBitmap returns the same bitmap and adds a user, and each ReleaseBitmap removes one.
    // A release at zero users leaves the count at zero.
    EXPECT_EQ(ScratchBitmapUsers(), 0);
    TBitmap* b = UsesBitmap();
    EXPECT_EQ(UsesBitmap(), b);
    EXPECT_EQ(ScratchBitmapUsers(), 2);
    ReleaseBitmap();
    ReleaseBitmap();
    EXPECT_EQ(ScratchBitmapUsers(), 0);
    ReleaseBitmap();
    EXPECT_EQ(ScratchBitmapUsers(), 0);

    TBitmap target(200, 20);
    TCanvas* c = target.Canvas();
    struct TCase {
        TAlignment Alignment;
        bool RightToLeft;
        bool InkLeft;
    };
    // Left-justified text inks the left half of the rect and right-justified the right half.
    // RightToLeft turns left-justified text to the right side.
    for (const TCase& k : {TCase{taLeftJustify, false, true}, TCase{taRightJustify, false, false},
                           TCase{taLeftJustify, true, false}}) {
        c->Brush()->SetColor(clWhite);
        c->FillRect(TRect{0, 0, 200, 20});
        c->Brush()->SetColor(clYellow);
        c->Font()->SetColor(clBlack);
        // The whole rect is filled with the brush (yellow at 50,0 and 100,1), and nothing is
        // painted outside it: x 49 and the exclusive right edge at 150 stay white.
        WriteText(c, TRect{50, 0, 150, 20}, 2, 2, false, k.Alignment, "WWW", k.RightToLeft);
        EXPECT_EQ(Px(target, 49, 10), clWhite);
        EXPECT_EQ(Px(target, 50, 0), clYellow);
        EXPECT_EQ(Px(target, 100, 1), clYellow);
        EXPECT_EQ(Px(target, 150, 10), clWhite);
        const int left = CountInk(target, TRect{50, 0, 100, 20}, clBlack);
        const int right = CountInk(target, TRect{100, 0, 150, 20}, clBlack);
        EXPECT_EQ(left > 0, k.InkLeft);
        EXPECT_EQ(right > 0, !k.InkLeft);
    }
    // WriteText releases the scratch bitmap before returning, so no user is left after the calls.
    EXPECT_EQ(ScratchBitmapUsers(), 0);
    c->Brush()->SetColor(clYellow);
    // With the fifth argument true, "abc" paints the same pixels as "***" written with it false:
    // one asterisk per character. Both calls fill the full 200x20 rect, so earlier content does
    // not affect the comparison.
    WriteText(c, TRect{0, 0, 200, 20}, 2, 2, true, taLeftJustify, "abc");
    TBitmap plain(200, 20);
    plain.Canvas()->Brush()->SetColor(clYellow);
    plain.Canvas()->Font()->Assign(c->Font());
    WriteText(plain.Canvas(), TRect{0, 0, 200, 20}, 2, 2, false, taLeftJustify, "***");
    EXPECT_EQ(target.Image(), plain.Image());
}

} // namespace
