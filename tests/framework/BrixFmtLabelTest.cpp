/*
 * Tests the markup of two labels, TBrixActiveLabel and TBrixFmtLabel, by turning each parse into
 * one string and by checking the pixels of labels painted off-screen. ParseActive and ParseFmt
 * walk the parsed rows and words, and Describe turns each word into "'text'{attributes}", so a
 * whole caption can be checked against one expected string. The paint tests put a label on a Stage
 * form and paint it into the Stage's bitmap. FindColor then finds the box around the pixels of one
 * exact colour, and TextWidthIn gives the width a word should take. The last test reads a layout
 * text to check that the published properties are set from it.
 */
#include "framework/BrixFmtLabel.h"

#include "framework/BrixColors.h"
#include "framework/BrixCtrl32Tools.h"
#include "framework/BrixMsgHolder.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/gui/FormLayout.h"
#include "common/TestInput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A word as "text{attributes}": the style, then what differs from the base font, then the flags.
std::string Describe(const String& Text, const TFont* Font, const TFont* Base, bool Shadow, bool Blinking,
                     bool Accel) {
    // Attributes come in a fixed order, styles first, then colour, size and the flags. A bold word
    // in clRed is therefore described as "bold,clRed".
    std::string Attrs;
    // A comma goes in only before the second and later attributes.
    auto Add = [&](const std::string& A) { Attrs += (Attrs.empty() ? "" : ",") + A; };
    TFontStyles St = Font->Style();
    if (St.Contains(fsBold)) Add("bold");
    if (St.Contains(fsItalic)) Add("italic");
    if (St.Contains(fsUnderline)) Add("underline");
    if (St.Contains(fsStrikeOut)) Add("strike");
    // Colour is listed only when it differs from the base font, so a word set back to the base
    // black shows no colour.
    if (Font->Color() != Base->Color()) {
        String Name;
        // The identifier is used when BrixColorToIdent knows the colour; otherwise the colour is
        // written as a decimal number.
        Add(BrixColorToIdent(Font->Color(), Name) ? Name.toStdString() : std::to_string(Font->Color()));
    }
    // Size is also relative to the base; with BaseFont's size of 10, "size10" can never appear.
    if (Font->Size() != Base->Size()) Add("size" + std::to_string(Font->Size()));
    if (Shadow) Add("shadow");
    if (Blinking) Add("blink");
    if (Accel) Add("accel");
    String Shown = Text;
    // A row-break character left inside a word is shown as a pilcrow, which is why the caption
    // "line\r" expects 'line¶'.
    Shown.replace(u'\r', u'\u00b6');
    // The braces are left out when the word has no attributes at all.
    return "'" + Shown.toStdString() + "'" + (Attrs.empty() ? "" : "{" + Attrs + "}");
}

// Rows separated by " / ", words by " | ".
std::string ParseActive(const String& Caption, const TFont* Base) {
    TBrix_MultiLine Text;
    int Line, Column;
    // Line and Column receive the row and word index of the accelerator word; the loop compares
    // them with R and W to set the accel flag.
    BrixParseActiveLabel(Caption, Base, Text, Line, Column);
    std::string Out;
    for (int R = 0; R < Text.Count(); ++R) {
        if (R) Out += " / ";
        TBrix_Row* Row = Text.Rows(R);
        for (int W = 0; W < Row->Count(); ++W) {
            TBrix_Word* Word = Row->Words(W);
            if (W) Out += " | ";
            // The accelerator flag is set for only the one word whose row and word index both
            // match.
            Out += Describe(Word->FWord, Word->FFont.get(), Base, Word->FIsShadow, Word->FIsBlinking,
                            R == Line && W == Column);
        }
    }
    return Out;
}

// The format label's parser has no blinking and no accelerator, so Describe gets false for both
// flags here.
std::string ParseFmt(const String& Caption, const TFont* Base) {
    TBrixFmtRows Rows = BrixParseFmtLabel(Caption, Base);
    std::string Out;
    for (std::size_t R = 0; R < Rows.size(); ++R) {
        if (R) Out += " / ";
        for (std::size_t W = 0; W < Rows[R].size(); ++W) {
            if (W) Out += " | ";
            Out += Describe(Rows[R][W]->Text, Rows[R][W]->Font.get(), Base, Rows[R][W]->Shadow, false, false);
        }
    }
    return Out;
}

// A caption and the string ParseActive or ParseFmt must produce for it.
struct ParseCase {
    const char* Caption;
    const char* Expected;
};

// Arial 10 black; Describe compares every word against this font, so only the differences from it
// show in the expected strings.
std::unique_ptr<TFont> BaseFont() {
    auto F = std::make_unique<TFont>();
    F->SetName("Arial");
    F->SetSize(10);
    F->SetColor(clBlack);
    return F;
}

} // namespace

TEST(BrixActiveLabelMarkup, RowsAndWords) {
    // In "a$1\rb", "$1" ends 'a' and opens an empty bold word. The break finds that word empty, so
    // a bold blank ends row 0. Row 1 then starts with its own bold blank, followed by 'b'.
    const ParseCase Cases[] = {
        {"plain text", "'plain text'"},
        // A code in the last position is text.
        {"abc$", "'abc$'"},
        {"abc&", "'abc&'"},
        {"line\r", "'line\u00b6'"},
        // The escape draws the code and what follows it as text.
        {"a\\@12b", "'a@12b'"},
        {"\\\\x\\~", "'\\x~'"},
        {"end\\", "'end\\'"},
        // Colours: entry n of the colour table; no digits means entry 0; 49 and up change nothing.
        {"@20red", "'red'{clRed}"},
        {"@xword", "'xword'{clMenuTracking}"},
        {"@49word", "'word'"},
        {"@26one@48two", "'one'{clWhite} | 'two'{cl3DDkShadow}"},
        // Sizes: the whole number; without a digit only the "^" goes.
        {"^14big", "'big'{size14}"},
        {"^xword", "'xword'"},
        {"^1tiny", "'tiny'{size4}"},
        {"^99999huge", "'huge'{size200}"},
        // Styles add up; any other character after "$" clears them.
        {"$1bold $0plain", "'bold '{bold} | 'plain'"},
        {"$2it$3both", "'it'{italic} | 'both'{italic,underline}"},
        {"$4s$xn", "'s'{strike} | 'n'"},
        {"%sh%no", "'sh'{shadow} | 'no'"},
        {"~bl~no", "'bl'{blink} | 'no'"},
        // Row breaks: each later row starts with one blank; a break without a pending word adds one.
        {"one\rtwo", "'one' / ' ' | 'two'"},
        {"a$1\rb", "'a' | ' '{bold} / ' '{bold} | 'b'{bold}"},
        {"%a\rb", "'a'{shadow} / ' ' | 'b'{shadow}"},
        // The accelerator is the word that follows "&", on any row.
        {"&File", "'File'{accel}"},
        {"Save as &File", "'Save as ' | 'File'{accel}"},
        {"Open\r&File", "'Open' / ' ' | 'File'{accel}"},
        {"Open\rnew &File", "'Open' / ' ' | 'new ' | 'File'{accel}"},
        {"a\rb\r$1x &y", "'a' / ' ' | 'b' / ' ' | 'x '{bold} | 'y'{bold,accel}"},
        // The message dialog's greeting line.
        {"@26^12Ion ! $0^8@11$1\r\rText",
         "'Ion ! '{clWhite,size12} | ' '{bold,size8} / ' '{bold,size8} | ' '{bold,size8} / "
         "' '{bold,size8} | 'Text'{bold,size8}"},
    };
    // One base font serves every case; each call parses into a fresh TBrix_MultiLine, so no case
    // can affect another.
    auto Base = BaseFont();
    for (const ParseCase& C : Cases)
        EXPECT_EQ(ParseActive(C.Caption, Base.get()), C.Expected) << "caption: " << C.Caption;
}

TEST(BrixActiveLabelMarkup, WordsShareARowsBaselineAndSize) {
    auto Base = BaseFont();
    TBrix_MultiLine Text;
    int Line, Column;
    // "small" is in the base size 10, and "^30" starts a size-30 word on the same row; "next" is
    // row 1.
    BrixParseActiveLabel("small^30BIG\rnext", Base.get(), Text, Line, Column);
    ASSERT_EQ(Text.Count(), 2);
    TBrix_Row* Row = Text.Rows(0);
    ASSERT_EQ(Row->Count(), 2);
    TBrix_Word* Small = Row->Words(0);
    TBrix_Word* Big = Row->Words(1);
    // Words are laid left to right, so the second word starts where the first one ends.
    EXPECT_EQ(Big->FPozX, Small->FWidth);
    EXPECT_EQ(Row->FWidth, Small->FWidth + Big->FWidth);
    // A row's ascent and height are those of its tallest word, here the size-30 one, so both words
    // share one baseline.
    EXPECT_EQ(Row->FMaxAscent, Big->FTextMetrics.tmAscent);
    EXPECT_EQ(Row->FHeight, Big->FTextMetrics.tmHeight);
    EXPECT_GT(Big->FTextMetrics.tmAscent, Small->FTextMetrics.tmAscent);
    // The whole text is as tall as its rows together and as wide as its widest row.
    EXPECT_EQ(Text.Height(), Row->FHeight + Text.Rows(1)->FHeight);
    EXPECT_EQ(Text.MaxWidth(), std::max(Row->FWidth, Text.Rows(1)->FWidth));
}

TEST(BrixFmtLabelMarkup, RowsAndWords) {
    // This parser differs from the active one. A code in the last position is dropped ("$" gives
    // ''), and "&" sets a size rather than an accelerator. A code with no digits just disappears:
    // "@9red @x" stays one red word, 'red x'. A backslash before a character that is not a code is
    // kept as text ("a\\nb").
    const ParseCase Cases[] = {
        {"", "''"},
        {"plain", "'plain'"},
        // A change before any text goes to the row's empty word.
        {"@9red", "'red'{clRed}"},
        {"@9red @x", "'red x'{clRed}"},
        {"$2b$1i$3bi$0n", "'b'{bold} | 'i'{italic} | 'bi'{bold,italic} | 'n'"},
        {"$7same", "'same'"},
        {"$", "''"},
        {"x&12", "'x' | ''{size12}"},
        {"&65550x", "'x'{size14}"},
        {"&0x", "'x'{size4}"},
        {"%sh%no", "'sh'{shadow} | 'no'"},
        {"@16a@36b@37c", "'a'{clScrollBar} | 'bc'{clBtnHighlight}"},
        {"\\$1\\%\\&\\@", "'$1%&@'"},
        {"a\\nb", "'a\\nb'"},
        {"ab\\", "'ab\\'"},
        {"one\r@12two\rthree", "'one' / 'two'{clBlue} / 'three'{clBlue}"},
        {"%Application group", "'Application group'{shadow}"},
    };
    // One base font again; each ParseFmt call builds its rows from nothing.
    auto Base = BaseFont();
    for (const ParseCase& C : Cases)
        EXPECT_EQ(ParseFmt(C.Caption, Base.get()), C.Expected) << "caption: " << C.Caption;
}

// --- painted labels
// ------------------------------------------------------------------------------------------

namespace {

// The box of the pixels of one colour; empty when there are none.
struct Box {
    // The starting values let the first matching pixel set all four edges. Right and Bottom are
    // exclusive: one hit at (5,7) gives Left 5, Top 7, Right 6 and Bottom 8.
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1, Count = 0;
    bool Empty() const { return Count == 0; }
};

// Scans the half-open Area and counts only exact colour matches, so a blended pixel at a glyph's
// edge belongs to no colour's box.
Box FindColor(TBitmap& Bmp, TColor Color, const TRect& Area) {
    Box B;
    for (int Y = Area.Top; Y < Area.Bottom; ++Y)
        for (int X = Area.Left; X < Area.Right; ++X)
            if (Bmp.Canvas()->Pixels(X, Y) == Color) {
                B.Left = std::min(B.Left, X);
                B.Top = std::min(B.Top, Y);
                B.Right = std::max(B.Right, X + 1);
                B.Bottom = std::max(B.Bottom, Y + 1);
                ++B.Count;
            }
    return B;
}

// A white borderless form to put labels on and paint off-screen.
struct Stage {
    // The bitmap is the size of the form, so PaintTo fills all of it.
    TForm Form{nullptr, 0};
    TBitmap Bmp{320, 200};
    Stage() {
        Form.SetBorderStyle(bsNone);
        Form.SetBounds(0, 0, 320, 200);
        Form.SetColor(clWhite);
    }
    // The form owns each label and frees it. The font is Arial 20 black, so the painted words are
    // large enough to find by colour; each test changes only what it checks.
    template <class L> L* Add(int Left, int Top, int Width, int Height) {
        auto* Label = new L(&Form);
        Label->SetAutoSize(false);
        Label->SetParent(&Form);
        Label->SetBounds(Left, Top, Width, Height);
        Label->SetColor(clWhite);
        Label->Font()->SetName("Arial");
        Label->Font()->SetSize(20);
        Label->Font()->SetColor(clBlack);
        return Label;
    }
    // The same bitmap comes back every time, so a test that holds a reference to it sees each
    // later paint after calling Paint again.
    TBitmap& Paint() {
        Form.Show();
        Form.PaintTo(Bmp.Canvas(), 0, 0);
        return Bmp;
    }
};

// Returns the first TTimer among the components the label owns, or null when it owns none.
TTimer* BlinkTimerOf(TComponent* Label) {
    for (int I = 0; I < Label->ComponentCount(); ++I)
        if (auto* T = dynamic_cast<TTimer*>(Label->Components(I))) return T;
    return nullptr;
}

} // namespace

namespace {

// Measures the text on a 1x1 canvas with the font copied and its style replaced. This gives the
// width a word of that style should take on screen.
int TextWidthIn(const TFont* Font, TFontStyles Style, const String& Text) {
    TBitmap B(1, 1);
    B.Canvas()->Font()->Assign(const_cast<TFont*>(Font));
    B.Canvas()->Font()->SetStyle(Style);
    return B.Canvas()->TextWidth(Text);
}

} // namespace

TEST(BrixActiveLabelPaint, WordsInTheirColourWithTheirShadowBehind) {
    Stage S;
    auto* L = S.Add<TBrixActiveLabel>(10, 10, 200, 40);
    // Markup applies only while IsFormated is on; without it the caption is drawn as plain text,
    // as the later test shows.
    L->SetIsFormated(true);
    L->SetShadowColor(clBlue);
    L->SetShadowSize(3);
    // "$1@20%" makes 'RED' bold, red and shadowed; the next "%" turns the shadow off, and "@23"
    // makes " blue" blue.
    L->SetCaption("$1@20%RED%@23 blue");
    TBitmap& B = S.Paint();
    const TRect All = Rect(0, 0, 320, 200);
    Box Red = FindColor(B, clRed, All);
    ASSERT_FALSE(Red.Empty());
    // The shadow is the same word moved right and down; the second word has none.
    Box Shadow = FindColor(B, clBlue, Rect(0, 0, Red.Right + 3, 200));
    ASSERT_FALSE(Shadow.Empty());
    // Each edge of the shadow is offset by ShadowSize, 3, from the same edge of the red word.
    EXPECT_EQ(Shadow.Left, Red.Left + 3);
    EXPECT_EQ(Shadow.Top, Red.Top + 3);
    EXPECT_EQ(Shadow.Right, Red.Right + 3);
    EXPECT_EQ(Shadow.Bottom, Red.Bottom + 3);
    Box Blue = FindColor(B, clBlue, Rect(Red.Right + 3, 0, 320, 200));
    ASSERT_FALSE(Blue.Empty());
    // Nothing red lies right of the first word: the colour change in the markup took effect.
    EXPECT_EQ(FindColor(B, clRed, Rect(Red.Right, 0, 320, 200)).Count, 0);
    // Black is nowhere: the first word's style and colour came from the markup.
    EXPECT_EQ(FindColor(B, clBlack, All).Count, 0);
}

TEST(BrixActiveLabelPaint, RowsAlignAsTheLabelDoes) {
    for (TAlignment A : {taLeftJustify, taRightJustify, taCenter}) {
        Stage S;
        auto* L = S.Add<TBrixActiveLabel>(10, 10, 240, 40);
        L->SetIsFormated(true);
        L->SetAlignment(A);
        L->SetCaption("@20MMM");
        TBitmap& B = S.Paint();
        const int W = TextWidthIn(L->Font(), {}, "MMM");
        // With W = 60 in the 240-wide label, right alignment starts the text at 180 and centring
        // starts it at 90; the label's own left edge, 10, is added below.
        const int Start = A == taLeftJustify ? 0 : A == taRightJustify ? 240 - W : (240 - W) / 2;
        Box Red = FindColor(B, clRed, Rect(0, 0, 320, 200));
        ASSERT_FALSE(Red.Empty()) << A;
        // The glyphs must lie inside the word's advance width, starting no earlier than the
        // aligned start.
        EXPECT_GE(Red.Left, 10 + Start) << A;
        EXPECT_LE(Red.Right, 10 + Start + W) << A;
        // The ink must also cover more than three quarters of that width, so a word drawn from the
        // wrong start would fail one of these checks.
        EXPECT_GT(Red.Right - Red.Left, W * 3 / 4) << A;
    }
}

TEST(BrixActiveLabelPaint, GrowsToItsTextButNeverShrinks) {
    Stage S;
    // The label starts at 20x10, far too small, to show that setting the caption grows it.
    auto* L = S.Add<TBrixActiveLabel>(10, 10, 20, 10);
    L->SetIsFormated(true);
    L->SetCaption("a fairly long first row\rsecond\rthird");
    const TBrix_MultiLine& Text = L->FormattedText();
    EXPECT_EQ(L->Width(), Text.MaxWidth());
    EXPECT_EQ(L->Height(), Text.Height());
    // The first row is the widest, and an unstyled row measures exactly as TextWidthIn does.
    EXPECT_EQ(Text.MaxWidth(), TextWidthIn(L->Font(), {}, "a fairly long first row"));
    const int Grown = L->Width();
    // A shorter caption does not bring the width back down.
    L->SetCaption("x");
    EXPECT_EQ(L->Width(), Grown);
}

TEST(BrixActiveLabelPaint, WithWordWrapRowsBreakToTheLabelsWidthAndKeepEveryCharacter) {
    String longLine;
    // Builds a line of about 190 characters out of numbered words separated by blanks.
    for (int i = 0; longLine.size() < 190; ++i)
        longLine += QString("cuvant%1 ").arg(i);
    // One 1,600-character word with no blank in it, so the rows must be cut inside the word
    // itself.
    const String longWord = String(1600, QChar(u'x')) + "/capat";
    struct TCase {
        const char* Name;
        String Caption;
        int MinRows;
    };
    const std::vector<TCase> cases = {
        {"a 190-character line", "\r " + longLine.trimmed() + "\r ", 3},
        {"a 1,600-character word", "\r " + longWord + "\r ", 10},
        {"styles kept across the break", "$1" + longLine + "%@11" + longLine, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Stage S;
        auto* L = S.Add<TBrixActiveLabel>(10, 10, 150, 10);
        L->Font()->SetSize(9);
        L->SetIsFormated(true);
        L->SetWordWrap(true);
        L->SetCaption(c.Caption);
        const TPoint size = L->TextSize();
        const TBrix_MultiLine& Text = L->FormattedText();
        // The minimum row counts assume a 150-pixel width at size 9; the 1,600-character word
        // needs at least 10 rows.
        EXPECT_GE(Text.Count(), c.MinRows);
        EXPECT_LE(size.X, 150);
        String all;
        for (int r = 0; r < Text.Count(); ++r) {
            const TBrix_Row* row = Text.Rows(r);
            String shown;
            for (int w = 0; w < row->Count(); ++w)
                shown += row->Words(w)->FWord;
            // The text of each row, without the blanks at its ends, must fit the label's width.
            EXPECT_LE(TextWidthIn(L->Font(), {}, shown.trimmed()), 150) << shown.toStdString();
            all += shown;
        }
        // Nothing is lost but the blanks the rows were broken at.
        String want = ClearBxLabel(c.Caption);
        // Breaks and blanks are taken out on both sides, so the comparison is only about whether
        // every other character is still there.
        want.remove(QChar(u'\r'));
        want.remove(QChar(u' '));
        all.remove(QChar(u' '));
        EXPECT_EQ(all.toStdString(), want.toStdString());
        // Painted, the label keeps its width and every row shows.
        S.Paint();
        // With word wrap the width stays at 150, unlike the growing in the test above. The height
        // is the one TextSize reported before painting.
        EXPECT_EQ(L->Width(), 150);
        EXPECT_EQ(L->Height(), size.Y);
    }
}

TEST(BrixActiveLabelPaint, AcceleratorLetterDrawnAgainUnderlinedInAccelColor) {
    Stage S;
    auto* L = S.Add<TBrixActiveLabel>(10, 10, 200, 40);
    L->SetIsFormated(true);
    L->SetAccelColor(clLime);
    // The accelerator is the bold 'S' of "Save", which starts the label's only row at its left
    // edge.
    L->SetCaption("$1&Save");
    TBitmap& B = S.Paint();
    const int WS = TextWidthIn(L->Font(), {fsBold}, "S");
    Box Accel = FindColor(B, clLime, Rect(0, 0, 320, 200));
    ASSERT_FALSE(Accel.Empty());
    EXPECT_GE(Accel.Left, 10);
    // The extra pixel allows the letter's ink to reach just past its advance width.
    EXPECT_LE(Accel.Right, 10 + WS + 1);
    // The underline runs under the letter, below the rest of it.
    Box Letter = FindColor(B, clBlack, Rect(10, 10, 10 + WS, 50));
    // The lime box reaches below the black letter drawn first; that lower part is the underline.
    EXPECT_GT(Accel.Bottom, Letter.Bottom);
    // Takes only the lowest lime pixel row, which is the underline, and requires it to span nearly
    // the whole letter.
    Box Underline = FindColor(B, clLime, Rect(0, Accel.Bottom - 1, 320, Accel.Bottom));
    EXPECT_GE(Underline.Count, WS - 2);
    // The rest of the word keeps its own colour.
    EXPECT_FALSE(FindColor(B, clBlack, Rect(10 + WS + 1, 10, 210, 50)).Empty());

    // With the accelerator hidden, nothing is drawn in the accelerator colour. B still refers to
    // the bitmap that was just painted again.
    L->SetShowAccelChar(false);
    S.Paint();
    EXPECT_TRUE(FindColor(B, clLime, Rect(0, 0, 320, 200)).Empty());
}

TEST(BrixActiveLabelPaint, AcceleratorOnALaterRowMarksTheWordAfterTheAmpersand) {
    Stage S;
    auto* L = S.Add<TBrixActiveLabel>(10, 10, 200, 80);
    L->SetIsFormated(true);
    L->SetAccelColor(clLime);
    L->SetCaption("First\rmy &Second");
    // Row 1 holds the blank that starts it, then "my ", then "Second", so the accelerator word has
    // index 2.
    EXPECT_EQ(L->ShortcutLine(), 1);
    EXPECT_EQ(L->ShortcutColumn(), 2);
    TBitmap& B = S.Paint();
    const TBrix_Row* Row = L->FormattedText().Rows(1);
    const int Start = 10 + Row->Words(2)->FPozX;
    EXPECT_EQ(Row->Words(2)->FWord, "Second");
    // The word starts after the row's leading blank and after "my ".
    EXPECT_EQ(Start, 10 + TextWidthIn(L->Font(), {}, " ") + TextWidthIn(L->Font(), {}, "my "));
    Box Accel = FindColor(B, clLime, Rect(0, 0, 320, 200));
    ASSERT_FALSE(Accel.Empty());
    // The lime letter lies below the first row, so it was drawn on the second row.
    EXPECT_GE(Accel.Top, 10 + L->FormattedText().Rows(0)->FHeight);
    EXPECT_GE(Accel.Left, Start);
    EXPECT_LE(Accel.Right, Start + TextWidthIn(L->Font(), {}, "S") + 1);
}

TEST(BrixActiveLabelPaint, BlinkTicksHideAndShowTheBlinkingWords) {
    Stage S;
    auto* L = S.Add<TBrixActiveLabel>(10, 10, 240, 40);
    L->SetIsFormated(true);
    // "~" makes 'Blink' a blinking word; "Still " is an ordinary black word.
    L->SetCaption("Still ~@20Blink");
    L->SetBlinkingEnabled(true);
    TTimer* Timer = BlinkTimerOf(L);
    ASSERT_NE(Timer, nullptr);
    // No interval was set here, so 400 is the value the label starts with.
    EXPECT_EQ(Timer->Interval(), 400);
    const TRect All = Rect(0, 0, 320, 200);
    TBitmap& B = S.Paint();
    EXPECT_FALSE(FindColor(B, clRed, All).Empty());
    const int Black = FindColor(B, clBlack, All).Count;
    EXPECT_GT(Black, 0);

    // Calling the handler directly moves to the next phase without waiting for the timer.
    Timer->OnTimer(Timer); // hidden phase: drawn in the background colour
    S.Paint();
    EXPECT_TRUE(FindColor(B, clRed, All).Empty());
    // The ordinary black word is untouched by the blinking: its pixel count is unchanged.
    EXPECT_EQ(FindColor(B, clBlack, All).Count, Black);
    EXPECT_EQ(L->BlinkingColor(), clWhite);

    // A second tick shows the blinking word again, and blinking is still enabled.
    Timer->OnTimer(Timer);
    S.Paint();
    EXPECT_FALSE(FindColor(B, clRed, All).Empty());
    EXPECT_TRUE(L->BlinkingEnabled());
}

TEST(BrixActiveLabelPaint, HiddenBlinkingWordsTakeTheColourOfATransparentLabelsPanel) {
    Stage S;
    // The panel is yellow with no bevel, so the transparent label has the panel's colour behind
    // it.
    auto* Panel = Place<TPanel>(&S.Form, Bounds(0, 0, 300, 100));
    Panel->SetBevelOuter(bvNone);
    Panel->SetColor(clYellow);
    auto* L = new TBrixActiveLabel(&S.Form);
    L->SetParent(Panel);
    L->SetBounds(10, 10, 200, 40);
    L->SetTransparent(true);
    L->Font()->SetSize(20);
    L->SetIsFormated(true);
    L->SetCaption("~@20Blink");
    L->SetBlinkingEnabled(true);
    TBitmap& B = S.Paint();
    EXPECT_FALSE(FindColor(B, clRed, Rect(0, 0, 320, 200)).Empty());
    BlinkTimerOf(L)->OnTimer(nullptr);
    S.Paint();
    // The hidden colour is taken from the transparent label's parent panel, not from the form.
    EXPECT_EQ(L->BlinkingColor(), clYellow);
    EXPECT_TRUE(FindColor(B, clRed, Rect(0, 0, 320, 200)).Empty());
    // While hidden, every pixel of the 200x40 label, 8,000 in all, is yellow: the word leaves no
    // trace.
    EXPECT_EQ(FindColor(B, clYellow, Rect(10, 10, 210, 50)).Count, 200 * 40);
}

TEST(BrixActiveLabelPaint, WithoutMarkupAPlainLineWithTheAcceleratorInRed) {
    Stage S;
    auto* L = S.Add<TBrixActiveLabel>(10, 10, 200, 40);
    // Markup is off, so "%1" is plain text and only "&" has a meaning: it marks 'S' as the
    // accelerator.
    L->SetCaption("&Save %1");
    TBitmap& B = S.Paint();
    const TRect All = Rect(0, 0, 320, 200);
    const int WS = TextWidthIn(L->Font(), {}, "S");
    Box Red = FindColor(B, clRed, All);
    ASSERT_FALSE(Red.Empty());
    EXPECT_GE(Red.Left, 10);
    EXPECT_LE(Red.Right, 10 + WS + 1);
    // The markup characters are plain text here.
    Box Black = FindColor(B, clBlack, All);
    EXPECT_GT(Black.Right, 10 + TextWidthIn(L->Font(), {}, "Save %"));
    // In this mode the accelerator letter is red but has no underline below the text.
    EXPECT_LE(Red.Bottom, Black.Bottom); // shown by colour, not underlined

    L->SetShowAccelChar(false);
    S.Paint();
    EXPECT_TRUE(FindColor(B, clRed, All).Empty());
    // With the accelerator hidden, black ink now starts at the left edge, where the red letter
    // was.
    EXPECT_LE(FindColor(B, clBlack, All).Left, 10 + TextWidthIn(L->Font(), {}, "&") / 2);

    L->SetEnabled(false);
    S.Paint();
    EXPECT_TRUE(FindColor(B, clBlack, All).Empty());
    // A disabled label draws no black; its text uses clBtnShadow, turned into RGB because the
    // pixels are read as RGB.
    EXPECT_FALSE(FindColor(B, ColorToRGB(clBtnShadow), All).Empty());
}

TEST(BrixActiveLabel, CaptionAndFontChangesParseAgain) {
    Stage S;
    auto* L = S.Add<TBrixActiveLabel>(10, 10, 20, 10);
    L->SetIsFormated(true);
    L->SetCaption("one\rtwo");
    EXPECT_EQ(L->FormattedText().Count(), 2);
    const int Height = L->FormattedText().Height();
    // Changing the font parses the caption again, so the rows measure taller.
    L->Font()->SetSize(40);
    EXPECT_GT(L->FormattedText().Height(), Height);
    // A caption set while markup is off is parsed when it is switched on.
    L->SetIsFormated(false);
    L->SetCaption("a\rb\rc");
    L->SetIsFormated(true);
    // The caption is parsed once formatting is back on and the label is painted.
    S.Paint();
    EXPECT_EQ(L->FormattedText().Count(), 3);
}

TEST(BrixActiveLabel, ClicksAndAcceleratorFocusTheFocusControl) {
    Stage S;
    auto* Edit = Place<TEdit>(&S.Form, Bounds(100, 100, 80, 20));
    auto* Other = Place<TEdit>(&S.Form, Bounds(100, 140, 80, 20));
    auto* L = S.Add<TBrixActiveLabel>(10, 10, 80, 20);
    L->SetIsFormated(true);
    L->SetCaption("$1&Name");
    L->SetFocusControl(Edit);
    int Clicks = 0, Downs = 0, Ups = 0;
    L->OnClick = [&](TObject*) { ++Clicks; };
    L->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++Downs; };
    L->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++Ups; };
    S.Form.Show();
    Other->SetFocus();
    ASSERT_TRUE(Other->Focused());

    // CM_DIALOGCHAR returns 1 only for the accelerator letter. 'n' matches 'N' of "Name", and the
    // match moves the focus to FocusControl and raises OnClick once.
    EXPECT_EQ(L->Perform(CM_DIALOGCHAR, 'x', 0), 0);
    EXPECT_TRUE(Other->Focused());
    EXPECT_EQ(L->Perform(CM_DIALOGCHAR, 'n', 0), 1);
    EXPECT_TRUE(Edit->Focused());
    EXPECT_EQ(Clicks, 1);

    Other->SetFocus();
    L->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // A mouse press and release on the label count as a click and focus the edit. OnMouseDown and
    // OnMouseUp are not called for them.
    L->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(Clicks, 2);
    EXPECT_EQ(Downs, 0);
    EXPECT_EQ(Ups, 0);
    EXPECT_TRUE(Edit->Focused());
}

// --- the information label
// -----------------------------------------------------------------------------------

TEST(BrixFmtLabelPaint, ColourIndexStyleAndShadow) {
    Stage S;
    auto* L = S.Add<TBrixFmtLabel>(10, 10, 200, 40);
    L->SetShadowColor(clBlue);
    // In this label's markup "$2" is bold (see ParseFmt above), "@9" red and "@12" blue; "%" turns
    // the shadow on and then off.
    L->SetCaption("%@9$2RED%@12 blue");
    TBitmap& B = S.Paint();
    Box Red = FindColor(B, clRed, Rect(0, 0, 320, 200));
    ASSERT_FALSE(Red.Empty());
    Box Shadow = FindColor(B, clBlue, Rect(0, 0, Red.Right + 1, 200));
    // No shadow size is set, so the shadow is offset by one pixel.
    EXPECT_EQ(Shadow.Right, Red.Right + 1);
    EXPECT_EQ(Shadow.Bottom, Red.Bottom + 1);
    // The blue second word starts past the one-pixel shadow.
    EXPECT_FALSE(FindColor(B, clBlue, Rect(Red.Right + 2, 0, 320, 200)).Empty());
    // Bold: wider than the same word in the plain font.
    EXPECT_GT(Red.Right - Red.Left, TextWidthIn(L->Font(), {}, "RED") - 2);
    // No black pixel remains: every word had its colour from the markup.
    EXPECT_EQ(FindColor(B, clBlack, Rect(0, 0, 320, 200)).Count, 0);
}

TEST(BrixFmtLabelPaint, GrowsToTheWidestRowAndTheSumOfTheRows) {
    Stage S;
    auto* L = S.Add<TBrixFmtLabel>(10, 10, 20, 10);
    // The label starts at 20x10 and grows when it is painted.
    L->SetCaption("short\rthe widest row\rmid");
    S.Paint();
    EXPECT_EQ(L->Width(), TextWidthIn(L->Font(), {}, "the widest row"));
    TBitmap M(1, 1);
    M.Canvas()->Font()->Assign(L->Font());
    // Each of the three rows is one base-font line tall: ascent plus descent.
    EXPECT_EQ(L->Height(), 3 * (M.Canvas()->TextAscent() + M.Canvas()->TextDescent()));
}

TEST(BrixFmtLabelPaint, PlacesItselfOnItsParent) {
    struct Case {
        TBrixAlign Align;
        int Left, Top; // -1: unchanged
    };
    // The form's client area is 320 x 200; the label is 60 x 30 and its text fits.
    const Case Cases[] = {
        {alMNone, 50, 40},
        {alMTop, 50, 1},
        {alMBottom, 50, 200 - 30 - 1},
        {alMLeft, 1, 40},
        {alMRight, 320 - 60 - 2, 40},
        {alMCenter, (320 - 60) / 2, (200 - 30) / 2},
    };
    for (const Case& C : Cases) {
        // Painted, or only placed (as a window about to appear has it done): the same place.
        for (bool Paint : {true, false}) {
            Stage S;
            auto* L = S.Add<TBrixFmtLabel>(50, 40, 60, 30);
            L->Font()->SetSize(8);
            L->SetCaption("x");
            L->SetAlign(C.Align);
            if (Paint)
                S.Paint();
            else
                L->Place();
            EXPECT_EQ(L->Left(), C.Left) << C.Align << " " << Paint;
            EXPECT_EQ(L->Top(), C.Top) << C.Align << " " << Paint;
            // "x" at size 8 fits in 60x30, so placing moves the label but never resizes it.
            EXPECT_EQ(L->Width(), 60);
        }
    }
    // Placing grows the label to its text as painting does.
    Stage S;
    auto* L = S.Add<TBrixFmtLabel>(10, 10, 20, 10);
    L->SetCaption("short\rthe widest row\rmid");
    // Place alone, without painting, already measures the text and grows the label.
    L->Place();
    EXPECT_EQ(L->Width(), TextWidthIn(L->Font(), {}, "the widest row"));
}

TEST(BrixFmtLabelPaint, TransparentLeavesTheBackground) {
    Stage S;
    S.Form.SetColor(clYellow);
    auto* L = S.Add<TBrixFmtLabel>(10, 10, 100, 30);
    L->SetColor(clAqua);
    L->SetCaption("@9x");
    TBitmap& B = S.Paint();
    // The pixel (105,35) lies inside the label, whose box is 10..110 by 10..40, and right of the
    // small 'x'.
    EXPECT_EQ(B.Canvas()->Pixels(105, 35), clAqua);
    L->SetTransparent(true);
    S.Paint();
    // Transparent, the label shows the form's yellow in the same place while its red text is still
    // drawn.
    EXPECT_EQ(B.Canvas()->Pixels(105, 35), clYellow);
    EXPECT_FALSE(FindColor(B, clRed, Rect(0, 0, 320, 200)).Empty());
}

// --- published properties
// ---------------------------------------------------------------------------------------

TEST(BrixLabels, LayoutsSetThePublishedProperties) {
    TForm Form(nullptr, 0);
    // The layout is read as it would be at run time; each property line goes through its published
    // setter.
    ReadLayoutText(&Form, "object Form1: TForm\n"
                          "  object FmtLabelInfo1: TBrixFmtLabel\n"
                          "    Left = 60\n"
                          "    Caption = '%Info'\n"
                          "    Align = alMRight\n"
                          "    ShadowColor = clBlack\n"
                          "    Transparent = True\n"
                          "  end\n"
                          "  object Message: TBrixActiveLabel\n"
                          "    IsFormated = True\n"
                          "    ShadowColor = clPaper\n"
                          "    ShadowSize = 3\n"
                          "    AccelColor = clLime\n"
                          "    BlinkingInterval = 250\n"
                          "    BlinkingEnabled = True\n"
                          "    Caption = '$1&Text'\n"
                          "  end\n"
                          "end\n");
    auto* Info = dynamic_cast<TBrixFmtLabel*>(Form.FindComponent("FmtLabelInfo1"));
    ASSERT_NE(Info, nullptr);
    EXPECT_EQ(Info->Align(), alMRight);
    EXPECT_EQ(Info->ShadowColor(), clBlack);
    EXPECT_EQ(Info->Caption(), "%Info");
    auto* Msg = dynamic_cast<TBrixActiveLabel*>(Form.FindComponent("Message"));
    ASSERT_NE(Msg, nullptr);
    EXPECT_TRUE(Msg->IsFormated());
    EXPECT_EQ(Msg->ShadowColor(), clPaper);
    EXPECT_EQ(Msg->ShadowSize(), 3);
    EXPECT_EQ(Msg->AccelColor(), clLime);
    EXPECT_EQ(Msg->BlinkingInterval(), 250);
    EXPECT_TRUE(Msg->BlinkingEnabled());
    // AutoSize is not in the layout, so this is the value the label starts with.
    EXPECT_FALSE(Msg->AutoSize());
    // "$1&Text" puts the accelerator on the first word of row 0, so its column is 0.
    EXPECT_EQ(Msg->ShortcutColumn(), 0);
    // Align is read back through the property system by its identifier name.
    EXPECT_EQ(GetPropertyValueAsString(Info, "Align"), "alMRight");
}
