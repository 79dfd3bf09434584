#include "framework/BrixFmtLabel.h"

#include "framework/BrixColors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A word as "text{attributes}": the style, then what differs from the base font, then the flags.
std::string Describe(const String& Text, const TFont* Font, const TFont* Base, bool Shadow, bool Blinking,
                     bool Accel) {
    std::string Attrs;
    auto Add = [&](const std::string& A) { Attrs += (Attrs.empty() ? "" : ",") + A; };
    TFontStyles St = Font->Style();
    if (St.Contains(fsBold)) Add("bold");
    if (St.Contains(fsItalic)) Add("italic");
    if (St.Contains(fsUnderline)) Add("underline");
    if (St.Contains(fsStrikeOut)) Add("strike");
    if (Font->Color() != Base->Color()) {
        String Name;
        Add(BrixColorToIdent(Font->Color(), Name) ? Name.toStdString() : std::to_string(Font->Color()));
    }
    if (Font->Size() != Base->Size()) Add("size" + std::to_string(Font->Size()));
    if (Shadow) Add("shadow");
    if (Blinking) Add("blink");
    if (Accel) Add("accel");
    String Shown = Text;
    Shown.replace(u'\r', u'\u00b6');
    return "'" + Shown.toStdString() + "'" + (Attrs.empty() ? "" : "{" + Attrs + "}");
}

// Rows separated by " / ", words by " | ".
std::string ParseActive(const String& Caption, const TFont* Base) {
    TBrix_MultiLine Text;
    int Line, Column;
    BrixParseActiveLabel(Caption, Base, Text, Line, Column);
    std::string Out;
    for (int R = 0; R < Text.Count(); ++R) {
        if (R) Out += " / ";
        TBrix_Row* Row = Text.Rows(R);
        for (int W = 0; W < Row->Count(); ++W) {
            TBrix_Word* Word = Row->Words(W);
            if (W) Out += " | ";
            Out += Describe(Word->FWord, Word->FFont.get(), Base, Word->FIsShadow, Word->FIsBlinking,
                            R == Line && W == Column);
        }
    }
    return Out;
}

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

struct ParseCase {
    const char* Caption;
    const char* Expected;
};

std::unique_ptr<TFont> BaseFont() {
    auto F = std::make_unique<TFont>();
    F->SetName("Arial");
    F->SetSize(10);
    F->SetColor(clBlack);
    return F;
}

} // namespace

TEST(BrixActiveLabelMarkup, RowsAndWords) {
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
    auto Base = BaseFont();
    for (const ParseCase& C : Cases)
        EXPECT_EQ(ParseActive(C.Caption, Base.get()), C.Expected) << "caption: " << C.Caption;
}

TEST(BrixActiveLabelMarkup, WordsShareARowsBaselineAndSize) {
    auto Base = BaseFont();
    TBrix_MultiLine Text;
    int Line, Column;
    BrixParseActiveLabel("small^30BIG\rnext", Base.get(), Text, Line, Column);
    ASSERT_EQ(Text.Count(), 2);
    TBrix_Row* Row = Text.Rows(0);
    ASSERT_EQ(Row->Count(), 2);
    TBrix_Word* Small = Row->Words(0);
    TBrix_Word* Big = Row->Words(1);
    EXPECT_EQ(Big->FPozX, Small->FWidth);
    EXPECT_EQ(Row->FWidth, Small->FWidth + Big->FWidth);
    EXPECT_EQ(Row->FMaxAscent, Big->FTextMetrics.tmAscent);
    EXPECT_EQ(Row->FHeight, Big->FTextMetrics.tmHeight);
    EXPECT_GT(Big->FTextMetrics.tmAscent, Small->FTextMetrics.tmAscent);
    EXPECT_EQ(Text.Height(), Row->FHeight + Text.Rows(1)->FHeight);
    EXPECT_EQ(Text.MaxWidth(), std::max(Row->FWidth, Text.Rows(1)->FWidth));
}

TEST(BrixFmtLabelMarkup, RowsAndWords) {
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
    auto Base = BaseFont();
    for (const ParseCase& C : Cases)
        EXPECT_EQ(ParseFmt(C.Caption, Base.get()), C.Expected) << "caption: " << C.Caption;
}
