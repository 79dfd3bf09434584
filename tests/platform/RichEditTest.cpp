// The rich edit keeps attributes with the characters they were given to, lays out its paragraphs by their
// alignment and indents, tells changes of its text (not of its attributes), and is read from layouts.
#include "platform/gui/FormLayout.h"
#include "platform/gui/Forms.h"
#include "platform/gui/RichEdit.h"
#include "common/Pixels.h"
#include "common/TestInput.h"
#include "common/TestKeys.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// Text is drawn with smoothed edges: its ink is the pixels within a few shades of its colour.
bool IsInk(TBitmap& B, int X, int Y, TColor C) {
    return CountInk(B, Rect(X, Y, X + 1, Y + 1), C) == 1;
}

// Where ink of a colour lies in a painted picture: the smallest box around it (empty when none).
TRect InkBox(TBitmap& B, TColor C) {
    TRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x)
            if (IsInk(B, x, y, C)) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box.Left == INT_MAX ? TRect() : box;
}

struct TRichFixture : ::testing::Test {
    TForm* Form = nullptr;
    TRichEdit* Rich = nullptr;
    int Changes = 0;
    void SetUp() override {
        Form = new TForm(nullptr, 0);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 400, 300);
        Rich = Place<TRichEdit>(Form, Bounds(0, 0, 300, 200));
        Rich->SetBorderStyle(bsNone);
        Rich->OnChange = [this](TObject*) { ++Changes; };
        Form->Show();
        Rich->SetFocus();
    }
    void TearDown() override { delete Form; }
    std::unique_ptr<TBitmap> Paint() {
        auto bmp = std::make_unique<TBitmap>(Rich->Width(), Rich->Height());
        Rich->PaintTo(bmp->Canvas(), 0, 0);
        return bmp;
    }
    // The attributes of the characters [Start, Start + Length).
    TTextAttributes* At(int Start, int Length = 1) {
        Rich->SetSelStart(Start);
        Rich->SetSelLength(Length);
        return Rich->SelAttributes();
    }
};

TEST_F(TRichFixture, LinesAddedAfterSettingSelectionAttributesTakeThemUntilTheyAreSetAgain) {
    Rich->SelAttributes()->SetColor(clRed);
    Rich->SelAttributes()->SetStyle({fsBold});
    Rich->Lines()->Add("Stoc");
    Rich->Lines()->Add("Rezervat");
    Rich->SelAttributes()->SetColor(clBlue);
    Rich->SelAttributes()->SetStyle({fsUnderline}); // the underline is ink of the colour itself
    Rich->Lines()->Add("Comandat");
    EXPECT_EQ(Rich->Lines()->Count(), 3);
    EXPECT_EQ(Rich->Text(), "Stoc\r\nRezervat\r\nComandat\r\n");

    // A line break is one character: "Rezervat" starts at 5, "Comandat" at 14.
    for (int start : {0, 5, 12}) {
        EXPECT_EQ(At(start)->Color(), clRed) << start;
        EXPECT_TRUE(At(start)->Style().Contains(fsBold)) << start;
    }
    EXPECT_EQ(At(14, 8)->Color(), clBlue);
    EXPECT_FALSE(At(14, 8)->Style().Contains(fsBold));
    EXPECT_EQ(Rich->SelText(), "Comandat");

    // The red lines are painted above the blue one.
    Rich->SetSelLength(0);
    auto bmp = Paint();
    const TRect red = InkBox(*bmp, clRed), blue = InkBox(*bmp, clBlue);
    ASSERT_FALSE(red.IsEmpty());
    ASSERT_FALSE(blue.IsEmpty());
    EXPECT_LE(red.Bottom, blue.Top);
}

TEST_F(TRichFixture, AttributesGivenToASelectionStayWithThoseCharacters) {
    Rich->SetText("abc def ghi");
    const int plainSize = Rich->SelAttributes()->Size();
    const String plainName = Rich->SelAttributes()->Name();
    struct TCase {
        int Start, Length;
        bool Bold;
        int Size;
        const char* Name;
    };
    At(4, 3)->SetStyle({fsBold, fsUnderline});
    At(4, 3)->SetSize(16);
    At(8, 3)->SetName("Courier New");
    const TCase cases[] = {
        {0, 3, false, plainSize, nullptr},
        {4, 3, true, 16, nullptr},
        {8, 3, false, plainSize, "Courier New"},
        {3, 1, false, plainSize, nullptr}, // the blank before "def"
    };
    for (const TCase& c : cases) {
        TTextAttributes* a = At(c.Start, c.Length);
        EXPECT_EQ(a->Style().Contains(fsBold), c.Bold) << c.Start;
        EXPECT_EQ(a->Style().Contains(fsUnderline), c.Bold) << c.Start;
        EXPECT_EQ(a->Size(), c.Size) << c.Start;
        EXPECT_EQ(a->Name(), c.Name ? String(c.Name) : plainName) << c.Start;
    }
    EXPECT_EQ(Rich->Text(), "abc def ghi");

    // The default attributes given back to a selection: it looks as the text around it again.
    At(4, 3)->Assign(Rich->DefAttributes());
    EXPECT_FALSE(At(4, 3)->Style().Contains(fsBold));
    EXPECT_EQ(At(4, 3)->Size(), plainSize);
    TFont big;
    big.SetSize(20);
    big.SetColor(clMaroon);
    At(0, 3)->Assign(&big);
    EXPECT_EQ(At(0, 3)->Size(), 20);
    EXPECT_EQ(At(0, 3)->Color(), clMaroon);
}

TEST_F(TRichFixture, OnlyChangesOfTheTextAreChanges) {
    Rich->Lines()->Add("unu");
    EXPECT_EQ(Changes, 1);
    At(0, 3)->SetColor(clRed);
    Rich->Paragraph()->SetAlignment(taCenter);
    Rich->DefAttributes()->SetSize(14);
    EXPECT_EQ(Changes, 1);
    // Typed at the caret, in the attributes set there.
    Rich->SetSelStart(3);
    Rich->SelAttributes()->SetColor(clGreen);
    Chars("xy");
    EXPECT_EQ(Changes, 3);
    EXPECT_EQ(Rich->Lines()->Strings(0), "unuxy");
    EXPECT_EQ(At(3, 2)->Color(), clGreen);
    EXPECT_EQ(At(0, 3)->Color(), clRed);
    // The selection's text replaced in one change; a line break in it makes a line of its own.
    Rich->SetSelStart(1);
    Rich->SetSelLength(2);
    EXPECT_EQ(Rich->SelText(), "nu");
    Rich->SetSelText("n\r\nd");
    EXPECT_EQ(Changes, 4);
    EXPECT_EQ(Rich->Text(), "un\r\ndxy\r\n");
    EXPECT_EQ(Rich->SelStart(), 4);
    Rich->SetText("alt text");
    EXPECT_EQ(Changes, 5);
    EXPECT_EQ(At(0, 3)->Color(), Rich->DefAttributes()->Color()); // new text has no attributes of its own

    // A read-only editor takes no typing, and tells nothing.
    Rich->SetReadOnly(true);
    Rich->SetSelStart(0);
    Chars("z");
    EXPECT_EQ(Rich->Text(), "alt text");
    EXPECT_EQ(Changes, 5);
}

TEST_F(TRichFixture, TextWithoutAttributesOfItsOwnFollowsTheDefaultOnesAndTheFont) {
    Rich->Lines()->Add("implicit");
    Rich->SelAttributes()->SetColor(clRed);
    Rich->Lines()->Add("explicit");
    Rich->DefAttributes()->SetColor(clGreen);
    auto bmp = Paint();
    const TRect green = InkBox(*bmp, clGreen), red = InkBox(*bmp, clRed);
    ASSERT_FALSE(green.IsEmpty());
    ASSERT_FALSE(red.IsEmpty());
    EXPECT_LE(green.Bottom, red.Top);

    Rich->Font()->SetColor(clBlue);
    EXPECT_EQ(Rich->DefAttributes()->Color(), clBlue);
    bmp = Paint();
    EXPECT_TRUE(InkBox(*bmp, clGreen).IsEmpty());
    EXPECT_FALSE(InkBox(*bmp, clBlue).IsEmpty());
    EXPECT_FALSE(InkBox(*bmp, clRed).IsEmpty());

    // Cleared, nothing of the attributes is left for what comes next, wherever the caret stood.
    for (int caret : {0, 5}) {
        Rich->SetSelStart(caret);
        Rich->SelAttributes()->SetColor(clRed);
        Rich->SelAttributes()->SetStyle({fsItalic});
        Rich->Lines()->Clear();
        Rich->Lines()->Add("nou");
        EXPECT_EQ(At(0, 3)->Color(), clBlue) << caret;
        EXPECT_TRUE(At(0, 3)->Style().Empty()) << caret;
    }
}

TEST_F(TRichFixture, ParagraphsAreLaidOutByTheirAlignmentAndIndents) {
    Rich->SelAttributes()->SetColor(clRed);
    struct TCase {
        TAlignment Alignment;
        int FirstIndent, LeftIndent;
        int InkLeftAtLeast, InkLeftBelow; // where the line's ink starts
    };
    const int w = Rich->ClientWidth();
    const TCase cases[] = {
        {taLeftJustify, 0, 0, 0, 12},
        {taLeftJustify, 30, 0, 40, 52}, // 30 points are 40 pixels
        {taRightJustify, 0, 0, w / 2, w},
        {taCenter, 0, 0, w / 4, w / 2},
    };
    for (const TCase& c : cases) {
        Rich->Lines()->Clear();
        Rich->SelAttributes()->SetColor(clRed);
        Rich->Paragraph()->SetAlignment(c.Alignment);
        Rich->Paragraph()->SetFirstIndent(c.FirstIndent);
        Rich->Paragraph()->SetLeftIndent(c.LeftIndent);
        Rich->Lines()->Add("Info");
        EXPECT_EQ(Rich->Paragraph()->Alignment(), c.Alignment);
        EXPECT_EQ(Rich->Paragraph()->FirstIndent(), c.FirstIndent);
        auto bmp = Paint();
        const TRect ink = InkBox(*bmp, clRed);
        ASSERT_FALSE(ink.IsEmpty()) << c.Alignment;
        EXPECT_GE(ink.Left, c.InkLeftAtLeast) << c.Alignment << " " << c.FirstIndent;
        EXPECT_LT(ink.Left, c.InkLeftBelow) << c.Alignment << " " << c.FirstIndent;
    }

    // A hanging indent: the lines after the first of a wrapped paragraph start further in.
    Rich->Lines()->Clear();
    Rich->SelAttributes()->SetColor(clRed);
    Rich->Paragraph()->SetAlignment(taLeftJustify);
    Rich->Paragraph()->SetFirstIndent(0);
    Rich->Paragraph()->SetLeftIndent(60); // 80 pixels
    Rich->Lines()->Add("unu doi trei patru cinci sase sapte opt noua zece unsprezece doisprezece");
    auto bmp = Paint();
    const TRect ink = InkBox(*bmp, clRed);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_LT(ink.Left, 12);
    int secondLineLeft = INT_MAX;
    for (int y = ink.Top + 20; y < ink.Bottom; ++y)
        for (int x = 0; x < bmp->Width(); ++x)
            if (IsInk(*bmp, x, y, clRed)) secondLineLeft = std::min(secondLineLeft, x);
    EXPECT_GE(secondLineLeft, 80);
}

TEST(RichEdit, ALayoutDeclaresItWithItsLinesAndSettings) {
    TForm form(nullptr, 0);
    ReadLayoutText(&form, "object F: TForm\n"
                          "  BorderStyle = bsNone\n"
                          "  ClientWidth = 300\n"
                          "  ClientHeight = 200\n"
                          "  object InfoText: TRichEdit\n"
                          "    Left = 0\n"
                          "    Top = 0\n"
                          "    Width = 300\n"
                          "    Height = 200\n"
                          "    BorderStyle = bsNone\n"
                          "    Color = clYellow\n"
                          "    Font.Color = clRed\n"
                          "    Font.Height = -13\n"
                          "    Lines.Strings = (\n"
                          "      'Stoc'\n"
                          "      'Rezervari')\n"
                          "    ParentFont = False\n"
                          "    PlainText = True\n"
                          "    ReadOnly = True\n"
                          "    ScrollBars = ssVertical\n"
                          "    TabOrder = 0\n"
                          "    WordWrap = False\n"
                          "  end\n"
                          "end\n");
    auto* rich = dynamic_cast<TRichEdit*>(form.FindComponent("InfoText"));
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->Lines()->Count(), 2);
    EXPECT_EQ(rich->Lines()->Strings(1), "Rezervari");
    EXPECT_TRUE(rich->PlainText());
    EXPECT_TRUE(rich->ReadOnly());
    EXPECT_FALSE(rich->WordWrap());
    EXPECT_EQ(rich->ScrollBars(), ssVertical);
    EXPECT_EQ(rich->DefAttributes()->Color(), clRed);
    form.Show();
    EXPECT_EQ(rich->BoundsRect(), Rect(0, 0, 300, 200));
    TBitmap bmp(300, 200);
    rich->PaintTo(bmp.Canvas(), 0, 0);
    EXPECT_EQ(Px(bmp, 150, 150), clYellow);
    EXPECT_GT(CountInk(bmp, Rect(0, 0, 280, 60), clRed), 20);
}

} // namespace
