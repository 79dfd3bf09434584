#pragma once
// Labels whose captions carry inline formatting codes.
//
// TBrixActiveLabel (the label beside the active input controls and the message dialog's text) reads:
//   CR        new row (its first word is one blank)      $1..$4  add bold, italic, underline, strike-out
//   $x        any other character after "$": no style     %       shadow on/off
//   ~         blinking on/off                            &       the next word is the accelerator word
//   @n        colour entry n (0..48) of the colour table  ^n      font size n
//   \x        x as text
// A code in the caption's last position is text.
//
// TBrixFmtLabel (the information label of the forms, "FmtLabelInfo1") reads a smaller, different set:
//   CR  new row     $n  style (0 none, 1 italic, 2 bold, 3 both)     &n  font size
//   @n  colour entry n (0..36) of BrixFmtLabelColor                  %   shadow on/off
//   \$ \% \& \@  the character as text
// The two dialects must stay apart: the same character means different things in each.
#include "platform/gui/Graphics.h"

#include <memory>
#include <vector>

// The font measurements a word keeps.
struct TBrixTextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmOverhang = 0;
};

// Font sizes from markup are kept within these points, so that a mistyped number cannot ask for a
// font the window system cannot make.
constexpr int BrixLabelMinFontSize = 4;
constexpr int BrixLabelMaxFontSize = 200;

// One word of an active label: its text in its own font, measured once.
class TBrix_Word {
public:
    TBrix_Word(const String& AWord, const TFont* AFont, bool AIsShadow, bool AIsBlinking);
    ~TBrix_Word();
    TBrix_Word(const TBrix_Word&) = delete;
    TBrix_Word& operator=(const TBrix_Word&) = delete;

    String FWord;
    std::unique_ptr<TFont> FFont;
    TBrixTextMetric FTextMetrics;
    int FWidth = 0;
    int FPozX = 0;  // x within the row
    int FPozY = 0;  // top on the label
    int FXBase = 0; // x where the row starts
    bool FIsShadow = false;
    bool FIsBlinking = false;
};

class TBrix_Row {
public:
    // The row takes the word; it is placed after the words already there.
    void AddWord(TBrix_Word* Word);
    int Count() const { return static_cast<int>(FWords.size()); }
    TBrix_Word* Words(int Index) const { return FWords[static_cast<std::size_t>(Index)].get(); }

    std::vector<std::unique_ptr<TBrix_Word>> FWords;
    int FMaxAscent = 0;
    int FHeight = 0;
    int FWidth = 0;
};

class TBrix_MultiLine {
public:
    void Clear();
    TBrix_Row* AddRow();
    int Count() const { return static_cast<int>(FRows.size()); }
    TBrix_Row* Rows(int Index) const { return FRows[static_cast<std::size_t>(Index)].get(); }
    // Total height and widest row, from the rows as they stand.
    void CalcSize();
    int Height() const { return FHeight; }
    int MaxWidth() const { return FMaxWidth; }

private:
    std::vector<std::unique_ptr<TBrix_Row>> FRows;
    int FHeight = 0;
    int FMaxWidth = 0;
};

// Parses an active label's caption into rows of measured words, starting from Font with no style.
// ShortcutLine/ShortcutColumn get the row and word index of the accelerator word (-1 when none).
void BrixParseActiveLabel(const String& Caption, const TFont* Font, TBrix_MultiLine& Text, int& ShortcutLine,
                          int& ShortcutColumn);

// One word of the information label: its text, font and shadow flag.
struct TBrixFmtWord {
    String Text;
    std::unique_ptr<TFont> Font;
    bool Shadow = false;
};
using TBrixFmtRow = std::vector<std::unique_ptr<TBrixFmtWord>>;
using TBrixFmtRows = std::vector<TBrixFmtRow>;

// Colour n of the information label's table: 0..15 the sixteen standard colours (black .. white),
// 16..36 the system colours 0..20. False for any other n.
bool BrixFmtLabelColor(int Index, TColor& Color);
// Parses an information label's caption into rows of words, starting from Font.
TBrixFmtRows BrixParseFmtLabel(const String& Caption, const TFont* Font);
