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
#include "platform/gui/StdCtrls.h"

#include <memory>
#include <vector>

class TTimer;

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
    // Breaks the rows so that none is wider than Width: at blanks where it can, inside a word longer than
    // a row where it must (a single character wider than Width keeps a row of its own). The blanks a row
    // is broken at are dropped. ShortcutLine and ShortcutColumn follow the accelerator word's first part.
    void Wrap(int Width, int& ShortcutLine, int& ShortcutColumn);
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

// --- the labels --------------------------------------------------------------------------------------------

class TBrixActiveLabel : public TLabel {
public:
    explicit TBrixActiveLabel(TComponent* AOwner);
    ~TBrixActiveLabel() override;

    // The caption is markup; off, the label paints as a plain single-line label.
    bool IsFormated() const { return FIsFormated; }
    void SetIsFormated(bool Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    // Pixels the shadow lies to the right and below.
    Byte ShadowSize() const { return FShadowSize; }
    void SetShadowSize(Byte Value);
    // What blinking words are drawn in while hidden: the background, worked out again at every paint.
    TColor BlinkingColor() const { return FBlinkingColor; }
    void SetBlinkingColor(TColor Value) { FBlinkingColor = Value; }
    int BlinkingInterval() const;
    void SetBlinkingInterval(int Value);
    bool BlinkingEnabled() const;
    void SetBlinkingEnabled(bool Value);
    TColor AccelColor() const { return FAccelColor; }
    void SetAccelColor(TColor Value);

    // The click event, then the focus to FocusControl.
    void Click() override;

    // The parsed caption (empty until first parsed) and the accelerator word's place. With WordWrap the
    // rows are broken to the label's width.
    const TBrix_MultiLine& FormattedText() const { return FText; }
    // The size of the formatted text as the label lays it out now.
    TPoint TextSize();
    int ShortcutLine() const { return FShortcutLine; }
    int ShortcutColumn() const { return FShortcutColumn; }

protected:
    void Paint() override;
    // The label raises no mouse-down, -move or -up events; clicks still arrive.
    void MouseDown(TMouseButton, TShiftState, int, int) override {}
    void MouseMove(TShiftState, int, int) override {}
    void MouseUp(TMouseButton, TShiftState, int, int) override {}
    void CMTextChanged(TMessage& Message) override;
    void CMDialogChar(TCMDialogChar& Message) override;

    void ParseLabel();
    // Sizes the label to its text and places the words; with a canvas (while painting) draws them too.
    void RedrawLabel(TCanvas* Canvas);
    void OnFontChange(TObject* Sender);
    void OnBlinkingTimer(TObject* Sender);

private:
    void TextChanged();
    void ComputeBlinkingColor();
    void DrawWord(TCanvas* Canvas, TBrix_Word* Word, TColor ShadowColor, TColor TextColor);

    bool FIsFormated = false;
    bool TextIsDraw = false;
    // The width the rows were broken at; -1 when they were not.
    int FWrappedAt = -1;
    TBrix_MultiLine FText;
    int FShortcutLine = -1;
    int FShortcutColumn = -1;
    TColor FShadowColor = clBtnShadow;
    Byte FShadowSize = 1;
    TColor FBlinkingColor;
    TColor FAccelColor = clRed;
    TTimer* FBlinkingTimer = nullptr;
    std::vector<TBrix_Word*> FBlinkingList;
    bool FBlinkingState = true;
    bool FBlockTimer = false;
};

enum TBrixAlign { alMNone, alMTop, alMBottom, alMLeft, alMRight, alMCenter };

class TBrixFmtLabel : public TLabel {
public:
    explicit TBrixFmtLabel(TComponent* AOwner);

    // Where the label places itself on its parent whenever it paints (not the controls' Align).
    TBrixAlign Align() const { return FAlign; }
    void SetAlign(TBrixAlign Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    // Sizes and places the label as its painting does, without drawing: a window about to appear puts its
    // labels in place, so that its first painting does not move them and have itself painted again.
    void Place();

protected:
    void Paint() override;
    // Parses Text and draws it with its top-left corner at (X, Y).
    void TxtOut(const String& Text, int X, int Y);
    void Refresh_Canvas();
    void Listeaza(const TBrixFmtRows& Rows, int X, int Y);

private:
    struct TRowSize {
        int Width = 0;
        int Height = 0;
        int Ascent = 0;
    };
    // Steps (1) and (2) of the drawing: the rows' sizes, the label grown to hold them and placed by Align.
    std::vector<TRowSize> SizeAndPlace(const TBrixFmtRows& Rows);

private:
    bool FAcces = true;
    TBrixAlign FAlign = alMNone;
    TColor FShadowColor = clBtnShadow;
};
