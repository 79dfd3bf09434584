/*
 * Two label controls that draw a caption with inline markup. TBrixActiveLabel parses its caption
 * with BrixParseActiveLabel into rows of TBrix_Word, each holding its own font copy measured on
 * one shared canvas, and may break them again to its width with Wrap. RedrawLabel then places
 * every word on a common baseline and draws shadows, the accelerator and the blinking phase that
 * its timer flips. ParseLabel must run before RedrawLabel; TextIsDraw and FWrappedAt tell when it
 * has to run again. TBrixFmtLabel uses the other syntax of BrixParseFmtLabel, parses its caption
 * on every paint, and grows and places itself on its parent before drawing.
 */
#include "framework/BrixFmtLabel.h"

#include "framework/BrixPaint.h"
#include "framework/BrixColors.h"
#include "framework/BrixImageSource.h"
#include "platform/os/ScopeGuard.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"

#include <algorithm>
#include <cstdint>

namespace {

// All living words measure on one canvas, made with the first word and freed with the last.
TCanvas* MeasureCanvas = nullptr;
// Count of TBrix_Word objects alive: the constructor makes MeasureCanvas when the count goes from
// 0 to 1, and the destructor frees it when the count returns to 0.
int LivingWords = 0;

bool IsDigit(QChar C) {
    return C >= u'0' && C <= u'9';
}

// Reads the decimal digits from Pos on; Pos ends after them. Large numbers stay large without
// overflowing: callers only compare them with small limits.
int ReadNumber(const String& S, int& Pos) {
    // The value is capped at 1000000000 while Pos still moves past every digit, so "@99999999999"
    // is read whole and then rejected as greater than 48.
    std::int64_t Value = 0;
    while (Pos < S.size() && IsDigit(S[Pos])) {
        Value = std::min<std::int64_t>(Value * 10 + (S[Pos].unicode() - u'0'), 1000000000);
        ++Pos;
    }
    return static_cast<int>(Value);
}

int ClampFontSize(int Size) {
    return std::clamp(Size, BrixLabelMinFontSize, BrixLabelMaxFontSize);
}

} // namespace

// --- the active label's text ----------------------------------------------------------------------------

TBrix_Word::TBrix_Word(const String& AWord, const TFont* AFont, bool AIsShadow, bool AIsBlinking)
    : FWord(AWord), FFont(std::make_unique<TFont>()), FIsShadow(AIsShadow), FIsBlinking(AIsBlinking) {
    FFont->Assign(const_cast<TFont*>(AFont));
    if (LivingWords++ == 0) MeasureCanvas = new TCanvas();
    MeasureCanvas->Font()->Assign(FFont.get());
    FTextMetrics.tmAscent = MeasureCanvas->TextAscent();
    FTextMetrics.tmDescent = MeasureCanvas->TextDescent();
    // Height is ascent plus descent, with no leading; rows and CalcSize sum and compare these
    // heights.
    FTextMetrics.tmHeight = FTextMetrics.tmAscent + FTextMetrics.tmDescent;
    FTextMetrics.tmOverhang = 0; // outline fonts have none
    FWidth = MeasureCanvas->TextWidth(FWord);
    // An italic raster font leans past its advance; a font without ascent adds nothing.
    if (FTextMetrics.tmAscent > 0)
        FWidth += FTextMetrics.tmDescent * FTextMetrics.tmOverhang / FTextMetrics.tmAscent;
}

TBrix_Word::~TBrix_Word() {
    if (--LivingWords == 0) {
        delete MeasureCanvas;
        MeasureCanvas = nullptr;
    }
}

// Words are laid side by side: widths 30 and 12 give FPozX 0 and 30 and a row width of 42.
// FMaxAscent is the baseline RedrawLabel aligns to, and FHeight is the tallest word.
void TBrix_Row::AddWord(TBrix_Word* Word) {
    FWords.emplace_back(Word);
    Word->FPozX = FWidth;
    FWidth += Word->FWidth;
    FMaxAscent = std::max(FMaxAscent, Word->FTextMetrics.tmAscent);
    FHeight = std::max(FHeight, Word->FTextMetrics.tmHeight);
}

void TBrix_MultiLine::Clear() {
    FRows.clear();
    FHeight = 0;
    FMaxWidth = 0;
}

TBrix_Row* TBrix_MultiLine::AddRow() {
    FRows.push_back(std::make_unique<TBrix_Row>());
    return FRows.back().get();
}

// Height is the sum of the rows' heights and MaxWidth the widest row; RedrawLabel grows the label
// to these.
void TBrix_MultiLine::CalcSize() {
    FHeight = 0;
    FMaxWidth = 0;
    for (const auto& Row : FRows) {
        FHeight += Row->FHeight;
        int W = Row->FWidth;
        if (!Row->FWords.empty()) W += Row->FWords.back()->FTextMetrics.tmOverhang;
        FMaxWidth = std::max(FMaxWidth, W);
    }
}

namespace {

// A piece of a row while it is broken: text in the look of the word it came from.
struct TPiece {
    String Text;
    const TBrix_Word* From;
    bool Shortcut;
};

bool IsBlank(QChar C) {
    return C == u' ' || C == u'\t';
}

} // namespace

// Breaks the rows again so that none is wider than Width, keeping every existing row break and
// each word's font, shadow and blinking. Each word is cut into pieces, each a run of non-blanks
// with the blanks after it. A piece whose text does not fit moves to a new row, and one wider than
// a whole row is split. The shortcut mark travels with the first piece of its word, and
// ShortcutLine and ShortcutColumn end where that piece lands, or at -1 when it leaves no word.
void TBrix_MultiLine::Wrap(int Width, int& ShortcutLine, int& ShortcutColumn) {
    if (Width <= 0) return;
    TCanvas measure;
    auto widthOf = [&](const String& Text, const TBrix_Word* From) {
        measure.Font()->Assign(From->FFont.get());
        return measure.TextWidth(Text);
    };
    std::vector<std::vector<TPiece>> rows;
    for (int r = 0; r < Count(); ++r) {
        rows.emplace_back();
        int used = 0;
        auto breakRow = [&] {
            // The blanks the row ends in go with the break.
            auto& row = rows.back();
            while (!row.empty()) {
                String& t = row.back().Text;
                while (!t.isEmpty() && IsBlank(t.back()))
                    t.chop(1);
                // A piece emptied by the trim is dropped unless it is the row's only one; empty
                // pieces are skipped when the rows are rebuilt.
                if (!t.isEmpty() || row.size() == 1) break;
                row.pop_back();
            }
            rows.emplace_back();
            used = 0;
        };
        const TBrix_Row* row = Rows(r);
        for (int w = 0; w < row->Count(); ++w) {
            const TBrix_Word* word = row->Words(w);
            bool first = r == ShortcutLine && w == ShortcutColumn;
            // Pieces of a word: a run of text with the blanks after it.
            const String& text = word->FWord;
            int i = 0;
            while (i < text.size()) {
                int j = i;
                while (j < text.size() && !IsBlank(text[j]))
                    ++j;
                const int textEnd = j;
                while (j < text.size() && IsBlank(text[j]))
                    ++j;
                String piece = text.mid(i, j - i);
                const String solid = text.mid(i, textEnd - i);
                i = j;
                int solidWidth = widthOf(solid, word);
                // Only a row that already holds text breaks here; a blanks-only piece never breaks
                // the row and only adds its width to used.
                if (used > 0 && !solid.isEmpty() && used + solidWidth > Width) breakRow();
                // Longer than a whole row: as much as fits, row after row.
                while (!solid.isEmpty() && solidWidth > Width - used && piece.size() > 1) {
                    // Binary search for the longest prefix that fits, never less than one
                    // character and never the whole piece. Example with 10-pixel characters, 50
                    // pixels left and "abcdefgh": 4 fits (lo=4), 6 does not (hi=5) and 5 fits, so
                    // "abcde" stays and "fgh" goes on to the next row.
                    int lo = 1, hi = static_cast<int>(piece.size()) - 1;
                    while (lo < hi) {
                        const int mid = (lo + hi + 1) / 2;
                        if (widthOf(piece.left(mid), word) <= Width - used)
                            lo = mid;
                        else
                            hi = mid - 1;
                    }
                    // A surrogate pair stays whole.
                    if (lo > 1 && piece[lo - 1].isHighSurrogate()) --lo;
                    rows.back().push_back({piece.left(lo), word, first});
                    first = false;
                    piece = piece.mid(lo);
                    breakRow();
                    solidWidth = widthOf(piece.trimmed(), word);
                }
                rows.back().push_back({piece, word, first});
                first = false;
                used += widthOf(piece, word);
            }
        }
    }
    // The new rows, each word made again in the look of the one it came from.
    std::vector<std::unique_ptr<TBrix_Row>> old = std::move(FRows);
    FRows.clear();
    ShortcutLine = -1;
    ShortcutColumn = -1;
    for (const auto& pieces : rows) {
        TBrix_Row* row = AddRow();
        for (const TPiece& p : pieces) {
            if (p.Text.isEmpty()) continue;
            if (p.Shortcut) {
                ShortcutLine = Count() - 1;
                ShortcutColumn = row->Count();
            }
            row->AddWord(new TBrix_Word(p.Text, p.From->FFont.get(), p.From->FIsShadow, p.From->FIsBlinking));
        }
    }
    CalcSize();
}

// Parses the active label's markup into Text, starting from Font with its style removed. A
// backslash makes the next character literal and CR starts a row. A $ with 1 to 4 adds bold,
// italic, underline or strike-out, and any other following character clears the style. % and ~
// toggle shadow and blinking, & marks the next word as the accelerator, @n takes colour n of
// BrixColors and ^n sets a clamped font size. A code that is the caption's last character is plain
// text.
void BrixParseActiveLabel(const String& Caption, const TFont* Font, TBrix_MultiLine& Text, int& ShortcutLine,
                          int& ShortcutColumn) {
    Text.Clear();
    ShortcutLine = -1;
    ShortcutColumn = -1;
    TFont Cur;
    Cur.Assign(const_cast<TFont*>(Font));
    Cur.SetStyle({});
    bool Shadow = false;
    bool Blinking = false;
    int Line = 0;
    TBrix_Row* Row = Text.AddRow();
    String Word;
    // Returns whether a word was flushed, which the CR case uses to decide on a filler blank.
    auto AddPending = [&] {
        if (Word.isEmpty()) return false;
        Row->AddWord(new TBrix_Word(Word, &Cur, Shadow, Blinking));
        Word.clear();
        return true;
    };

    const int N = static_cast<int>(Caption.size());
    int I = 0;
    while (I < N) {
        const QChar C = Caption[I];
        const bool Last = I == N - 1;
        if (C == u'\\' && !Last) {
            Word += Caption[I + 1];
            I += 2;
            continue;
        }
        const bool Code =
            C == u'\r' || C == u'$' || C == u'%' || C == u'&' || C == u'@' || C == u'^' || C == u'~';
        if (!Code || Last) {
            Word += C;
            ++I;
            continue;
        }
        // Any code ends the pending text, so every change of look starts a new word: "$1Hi$0
        // there" gives the bold word "Hi" and the plain word " there".
        const bool Pending = AddPending();
        switch (C.unicode()) {
        case u'\r':
            // A row ended with nothing pending gets a blank word in the current look; for an empty
            // first row this is what gives it a height.
            if (!Pending) Row->AddWord(new TBrix_Word(" ", &Cur, Shadow, Blinking));
            Row = Text.AddRow();
            ++Line;
            // Every later row opens with a plain blank word, so an "&" just after a CR marks
            // column 1, not column 0.
            Row->AddWord(new TBrix_Word(" ", &Cur, false, false));
            ++I;
            break;
        case u'$': {
            TFontStyles Style = Cur.Style();
            // The character after '$' is always consumed, digit or not, and styles add up, so
            // "$1$2" gives bold italic.
            switch (Caption[I + 1].unicode()) {
            case u'1':
                Style.Include(fsBold);
                break;
            case u'2':
                Style.Include(fsItalic);
                break;
            case u'3':
                Style.Include(fsUnderline);
                break;
            case u'4':
                Style.Include(fsStrikeOut);
                break;
            default:
                Style = TFontStyles();
            }
            Cur.SetStyle(Style);
            I += 2;
            break;
        }
        case u'%':
            Shadow = !Shadow;
            ++I;
            break;
        case u'~':
            Blinking = !Blinking;
            ++I;
            break;
        case u'&':
            // The index the next word will take: a later row's leading blank is a word of the row too.
            ShortcutLine = Line;
            ShortcutColumn = Row->Count();
            ++I;
            break;
        case u'@': {
            int Pos = I + 1;
            int Index = ReadNumber(Caption, Pos);
            // Without digits Index is 0, so a lone '@' takes entry 0; an index above 48 leaves the
            // colour unchanged.
            if (Index <= 48) Cur.SetColor(BrixColors[Index].Value);
            I = Pos;
            break;
        }
        case u'^': {
            int Pos = I + 1;
            // A '^' with no digit after it is dropped and the size stays.
            if (IsDigit(Caption[Pos])) Cur.SetSize(ClampFontSize(ReadNumber(Caption, Pos)));
            I = Pos;
            break;
        }
        }
    }
    AddPending();
    Text.CalcSize();
}

// --- the information label's text -------------------------------------------------------------------------

bool BrixFmtLabelColor(int Index, TColor& Color) {
    static const TColor Standard[16] = {clBlack, clMaroon,  clGreen,  clOlive, clNavy, clPurple,
                                        clTeal,  clGray,    clSilver, clRed,   clLime, clYellow,
                                        clBlue,  clFuchsia, clAqua,   clWhite};
    if (Index >= 0 && Index < 16) {
        Color = Standard[Index];
        return true;
    }
    if (Index >= 16 && Index <= 36) {
        Color = clSystemColor | (Index - 16);
        return true;
    }
    return false;
}

// Parses the information label's markup into rows of words; each row begins with one word, so
// Rows.back().back() is always valid. CR starts a row, and a backslash escapes only $, %, & and @
// and is otherwise kept. $n sets the style outright (0 none, 1 italic, 2 bold, 3 bold italic), &n
// sets a clamped font size, @n picks a colour through BrixFmtLabelColor and % toggles shadow.
// Unlike the active label, the starting font keeps its style.
TBrixFmtRows BrixParseFmtLabel(const String& Caption, const TFont* Font) {
    TBrixFmtRows Rows;
    TFont Cur;
    Cur.Assign(const_cast<TFont*>(Font));
    bool Shadow = false;
    auto NewWord = [&] {
        auto W = std::make_unique<TBrixFmtWord>();
        W->Font = std::make_unique<TFont>();
        W->Font->Assign(&Cur);
        W->Shadow = Shadow;
        Rows.back().push_back(std::move(W));
    };
    auto NewRow = [&] {
        Rows.emplace_back();
        NewWord();
    };
    // A change goes to the row's last word while it is still empty, otherwise to a new word.
    auto Changed = [&] {
        TBrixFmtWord* W = Rows.back().back().get();
        if (W->Text.isEmpty()) {
            W->Font->Assign(&Cur);
            W->Shadow = Shadow;
        } else {
            NewWord();
        }
    };
    NewRow();

    const int N = static_cast<int>(Caption.size());
    int I = 0;
    while (I < N) {
        const QChar C = Caption[I];
        if (C == u'\r') {
            NewRow();
            ++I;
        } else if (C == u'\\') {
            const bool Escapes = I + 1 < N && (Caption[I + 1] == u'$' || Caption[I + 1] == u'%' ||
                                               Caption[I + 1] == u'&' || Caption[I + 1] == u'@');
            if (Escapes) {
                Rows.back().back()->Text += Caption[I + 1];
                I += 2;
            } else {
                Rows.back().back()->Text += C;
                ++I;
            }
        } else if (C == u'$' || C == u'&' || C == u'@') {
            int Pos = I + 1;
            if (Pos >= N || !IsDigit(Caption[Pos])) {
                ++I; // a code without its number is dropped
                continue;
            }
            // The number is kept as the original's 16-bit value.
            std::uint16_t Value = 0;
            while (Pos < N && IsDigit(Caption[Pos])) {
                // The value wraps at 65536: "@65552" is read as 16 and picks system colour 0.
                Value = static_cast<std::uint16_t>(Value * 10 + (Caption[Pos].unicode() - u'0'));
                ++Pos;
            }
            I = Pos;
            if (C == u'$') {
                switch (Value) {
                case 0:
                    Cur.SetStyle({});
                    break;
                case 1:
                    Cur.SetStyle({fsItalic});
                    break;
                case 2:
                    Cur.SetStyle({fsBold});
                    break;
                case 3:
                    Cur.SetStyle({fsBold, fsItalic});
                    break;
                default:
                    continue; // other numbers leave the style as it is
                }
            } else if (C == u'&') {
                Cur.SetSize(ClampFontSize(Value));
            } else {
                TColor Color;
                if (!BrixFmtLabelColor(Value, Color)) continue; // no such entry: the colour stays
                Cur.SetColor(Color);
            }
            Changed();
        } else if (C == u'%') {
            Shadow = !Shadow;
            Changed();
            ++I;
        } else {
            Rows.back().back()->Text += C;
            ++I;
        }
    }
    return Rows;
}

// --- TBrixActiveLabel
// ---------------------------------------------------------------------------------------

TBrixActiveLabel::TBrixActiveLabel(TComponent* AOwner) : TLabel(AOwner), FBlinkingColor(Color()) {
    // AutoSize is off because RedrawLabel grows the label to its text itself.
    SetAutoSize(false);
    FBlinkingTimer = new TTimer(this);
    FBlinkingTimer->SetEnabled(false);
    // The timer belongs to the label and starts stopped; BlinkingEnabled switches it on, and each
    // tick flips the blinking phase.
    FBlinkingTimer->SetInterval(400);
    FBlinkingTimer->OnTimer = [this](TObject* Sender) { OnBlinkingTimer(Sender); };
    // The font's own change handling stays; the label re-parses after it.
    TNotifyEvent Inherited = Font()->OnChange;
    Font()->OnChange = [this, Inherited](TObject* Sender) {
        if (Inherited) Inherited(Sender);
        OnFontChange(Sender);
    };
}

TBrixActiveLabel::~TBrixActiveLabel() {
    // The font's handler captures this label, so it is removed first; the blinking list only
    // points into FText's words.
    Font()->OnChange = nullptr;
    FBlinkingList.clear();
}

void TBrixActiveLabel::SetIsFormated(bool Value) {
    if (FIsFormated == Value) return;
    FIsFormated = Value;
    Invalidate();
}

void TBrixActiveLabel::SetShadowColor(TColor Value) {
    if (FShadowColor == Value) return;
    FShadowColor = Value;
    // Once the text is parsed, it is laid out again without drawing before the repaint.
    if (FIsFormated && TextIsDraw) RedrawLabel(nullptr);
    Invalidate();
}

void TBrixActiveLabel::SetShadowSize(Byte Value) {
    if (FShadowSize == Value) return;
    FShadowSize = Value;
    if (FIsFormated && TextIsDraw) RedrawLabel(nullptr);
    Invalidate();
}

void TBrixActiveLabel::SetAccelColor(TColor Value) {
    if (FAccelColor == Value) return;
    FAccelColor = Value;
    if (FIsFormated && TextIsDraw) RedrawLabel(nullptr);
    Invalidate();
}

int TBrixActiveLabel::BlinkingInterval() const {
    return FBlinkingTimer->Interval();
}

void TBrixActiveLabel::SetBlinkingInterval(int Value) {
    FBlinkingTimer->SetInterval(Value);
}

bool TBrixActiveLabel::BlinkingEnabled() const {
    return FBlinkingTimer->Enabled();
}

void TBrixActiveLabel::SetBlinkingEnabled(bool Value) {
    FBlinkingTimer->SetEnabled(Value);
}

void TBrixActiveLabel::Click() {
    TLabel::Click();
    if (TWinControl* Target = FocusControl(); Target && Target->CanFocus()) Target->SetFocus();
}

void TBrixActiveLabel::CMDialogChar(TCMDialogChar& Message) {
    TWinControl* Target = FocusControl();
    // The key must match the caption's accelerator and the label must have a focus target that can
    // take focus; Result 1 marks the key as handled.
    if (Target && Enabled() && ShowAccelChar() && IsAccel(Message.CharCode(), Caption()) &&
        Target->CanFocus()) {
        Click();
        Message.Result = 1;
    }
}

void TBrixActiveLabel::TextChanged() {
    // A formatted label parses and lays out at once; a plain one only marks its text as unparsed.
    if (FIsFormated) {
        ParseLabel();
        RedrawLabel(nullptr);
    } else {
        // Parsed again when markup is switched on.
        TextIsDraw = false;
    }
    Invalidate();
}

void TBrixActiveLabel::CMTextChanged(TMessage& Message) {
    if (!FIsFormated) TLabel::CMTextChanged(Message);
    TextChanged();
}

void TBrixActiveLabel::OnFontChange(TObject*) {
    TextChanged();
}

void TBrixActiveLabel::ParseLabel() {
    // The timer is stopped while FBlinkingList is emptied and the words it points at are replaced,
    // and it is restarted only if it was running.
    const bool Running = FBlinkingTimer->Enabled();
    FBlinkingTimer->SetEnabled(false);
    FBlinkingList.clear();
    BrixParseActiveLabel(Caption(), Font(), FText, FShortcutLine, FShortcutColumn);
    // FWrappedAt is the width the rows were broken for, or -1 when they were not broken; Paint and
    // TextSize parse again when Width no longer matches it.
    FWrappedAt = -1;
    if (WordWrap() && Width() > 0) {
        FText.Wrap(Width(), FShortcutLine, FShortcutColumn);
        FWrappedAt = Width();
    }
    TextIsDraw = true;
    if (Running) FBlinkingTimer->SetEnabled(true);
}

void TBrixActiveLabel::DrawWord(TCanvas* Canvas, TBrix_Word* Word, TColor ShadowColor, TColor TextColor) {
    Canvas->Font()->Assign(Word->FFont.get());
    if (Word->FIsShadow) {
        Canvas->Font()->SetColor(ShadowColor);
        // The shadow is drawn first, FShadowSize pixels right and down, and the text is drawn over
        // it.
        Canvas->TextOut(Word->FXBase + Word->FPozX + FShadowSize, Word->FPozY + FShadowSize, Word->FWord);
    }
    Canvas->Font()->SetColor(TextColor);
    Canvas->TextOut(Word->FXBase + Word->FPozX, Word->FPozY, Word->FWord);
}

void TBrixActiveLabel::RedrawLabel(TCanvas* Canvas) {
    // While the timer runs, the phase its last tick showed is kept by every repaint.
    const bool Running = FBlinkingTimer->Enabled();
    // In the hidden phase blinking words are drawn in FBlinkingColor, the background, for both
    // shadow and text.
    const bool Hidden = Running && !FBlinkingState;
    FBlinkingTimer->SetEnabled(false);

    // Rows broken to the width keep it (a row's closing blanks may reach past it); only the height grows.
    const bool wrapped = WordWrap() && FWrappedAt == Width();
    // The label only grows: unwrapped text 120 wide in a 100-wide label widens it to 120, while
    // wrapped text keeps the width and may only add height.
    if (FText.Height() > Height() || (!wrapped && FText.MaxWidth() > Width()))
        SetBounds(Left(), Top(), wrapped ? Width() : std::max(Width(), FText.MaxWidth()),
                  std::max(Height(), FText.Height()));

    // With no canvas the pass only places the words and rebuilds the blinking list, which is how
    // the setters use it.
    if (Canvas) {
        if (!Transparent()) {
            Canvas->Brush()->SetStyle(bsSolid);
            Canvas->Brush()->SetColor(Color());
            Canvas->FillRect(ClientRect());
        }
        Canvas->Brush()->SetStyle(bsClear);
    }

    FBlinkingList.clear();
    int Y = 0;
    for (int R = 0; R < FText.Count(); ++R) {
        TBrix_Row* Row = FText.Rows(R);
        int X = 0;
        if (Alignment() == taRightJustify)
            X = Width() - Row->FWidth;
        else if (Alignment() == taCenter)
            X = (Width() - Row->FWidth) / 2;
        for (int W = 0; W < Row->Count(); ++W) {
            TBrix_Word* Word = Row->Words(W);
            // Words share the row's baseline: in a row whose largest ascent is 20, a word of
            // ascent 12 starts 8 pixels lower.
            Word->FPozY = Y + Row->FMaxAscent - Word->FTextMetrics.tmAscent;
            Word->FXBase = X;
            const bool WordHidden = Hidden && Word->FIsBlinking;
            if (Canvas) {
                if (WordHidden)
                    DrawWord(Canvas, Word, FBlinkingColor, FBlinkingColor);
                else
                    DrawWord(Canvas, Word, FShadowColor, Word->FFont->Color());
                // The accelerator's first character is written again over the word, underlined and
                // in FAccelColor, except while the word is blinked out.
                if (!WordHidden && ShowAccelChar() && R == FShortcutLine && W == FShortcutColumn &&
                    !Word->FWord.isEmpty()) {
                    TFontStyles Style = Word->FFont->Style();
                    Style.Include(fsUnderline);
                    Canvas->Font()->SetStyle(Style);
                    Canvas->Font()->SetColor(FAccelColor);
                    Canvas->TextOut(Word->FXBase + Word->FPozX, Word->FPozY, Word->FWord.left(1));
                }
            }
            // The list holds pointers to this layout's words and is rebuilt by every pass.
            if (Word->FIsBlinking) FBlinkingList.push_back(Word);
        }
        Y += Row->FHeight;
    }

    if (Running) FBlinkingTimer->SetEnabled(true);
}

void TBrixActiveLabel::ComputeBlinkingColor() {
    TWinControl* P = Parent();
    // The colour that hides a blinking word is the background: the label's own colour when it is
    // opaque, else the parent's Color for a form, panel or group box, else the parent's brush
    // colour. With no parent the colour stays as it was.
    if (!Transparent())
        FBlinkingColor = Color();
    else if (dynamic_cast<TCustomForm*>(P) || dynamic_cast<TCustomPanel*>(P) ||
             dynamic_cast<TCustomGroupBox*>(P))
        FBlinkingColor = P->Color();
    else if (P)
        FBlinkingColor = P->Brush()->Color();
}

void TBrixActiveLabel::Paint() {
    TCanvas* C = Canvas();
    if (FIsFormated) {
        C->Brush()->SetStyle(bsClear);
        // Rows broken for another width are broken again for this one.
        if (!TextIsDraw || (WordWrap() && FWrappedAt != Width())) ParseLabel();
        ComputeBlinkingColor();
        RedrawLabel(C);
        return;
    }
    // Without markup: one line, tabs expanded, the accelerator shown in red.
    const TRect R = ClientRect();
    if (!Transparent()) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(Color());
        C->FillRect(R);
    }
    C->Brush()->SetStyle(bsClear);
    C->Font()->Assign(Font());
    unsigned Flags = DT_SINGLELINE | DT_EXPANDTABS;
    if (Alignment() == taRightJustify)
        Flags |= DT_RIGHT;
    else if (Alignment() == taCenter)
        Flags |= DT_CENTER;
    // A disabled label, or one showing its accelerator, goes through DrawButtonCaption; otherwise
    // DT_NOPREFIX writes '&' as it stands.
    if (!Enabled() || ShowAccelChar())
        DrawButtonCaption(C, Caption(), R, Flags, {Enabled()});
    else {
        TRect Box = R;
        C->DrawText(Caption(), Box, Flags | DT_NOPREFIX);
    }
}

TPoint TBrixActiveLabel::TextSize() {
    if (!TextIsDraw || (WordWrap() && FWrappedAt != Width())) ParseLabel();
    FText.CalcSize();
    return TPoint(FText.MaxWidth(), FText.Height());
}

void TBrixActiveLabel::OnBlinkingTimer(TObject*) {
    // Nothing flips before the text is parsed, while a tick is still running, or when no word
    // blinks.
    if (!TextIsDraw || FBlockTimer || FBlinkingList.empty()) return;
    TScopedValue<bool> blocked(FBlockTimer, true);
    // The paint draws the phase this tick shows: hidden when the state was true.
    FBlinkingState = !FBlinkingState;
    Invalidate();
}

// --- TBrixFmtLabel
// --------------------------------------------------------------------------------------------

TBrixFmtLabel::TBrixFmtLabel(TComponent* AOwner) : TLabel(AOwner) {}

void TBrixFmtLabel::SetAlign(TBrixAlign Value) {
    if (FAlign == Value) return;
    FAlign = Value;
    Invalidate();
}

void TBrixFmtLabel::SetShadowColor(TColor Value) {
    if (FShadowColor == Value) return;
    FShadowColor = Value;
    Invalidate();
}

void TBrixFmtLabel::Refresh_Canvas() {
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
}

void TBrixFmtLabel::Paint() {
    // FAcces is false while SizeAndPlace moves or resizes the label, so a paint raised by that
    // change does nothing.
    if (!FAcces) return;
    if (!Transparent()) Refresh_Canvas();
    if (Caption().isEmpty()) return;
    TxtOut(Caption(), 0, 0);
}

void TBrixFmtLabel::TxtOut(const String& Text, int X, int Y) {
    TCanvas* C = Canvas();
    C->Font()->Assign(Font());
    C->Brush()->SetStyle(bsClear);
    // The caption is parsed again on every paint; nothing parsed is kept between paints.
    Listeaza(BrixParseFmtLabel(Text, Font()), X, Y);
}

void TBrixFmtLabel::Place() {
    if (!FAcces || Caption().isEmpty()) return;
    Canvas()->Font()->Assign(Font());
    SizeAndPlace(BrixParseFmtLabel(Caption(), Font()));
}

std::vector<TBrixFmtLabel::TRowSize> TBrixFmtLabel::SizeAndPlace(const TBrixFmtRows& Rows) {
    TCanvas* C = Canvas();
    std::vector<TRowSize> Sizes;
    int TotalHeight = 0;
    int MaxWidth = 0;
    for (const TBrixFmtRow& Row : Rows) {
        TRowSize S;
        for (const auto& Word : Row) {
            C->Font()->Assign(Word->Font.get());
            // A row's width is the sum of its words' widths, its height is the tallest ascent plus
            // descent, and its ascent is the largest one, which Listeaza uses as the baseline.
            S.Width += C->TextWidth(Word->Text);
            S.Height = std::max(S.Height, C->TextAscent() + C->TextDescent());
            S.Ascent = std::max(S.Ascent, C->TextAscent());
        }
        TotalHeight += S.Height;
        MaxWidth = std::max(MaxWidth, S.Width);
        Sizes.push_back(S);
    }

    FAcces = false;
    // The label only grows to its text. FAlign then puts it against an edge of the parent with a
    // 1-pixel margin (2 on the right) or centres it, and alMNone leaves it where it is.
    if (TotalHeight > Height() || MaxWidth > Width())
        SetBounds(Left(), Top(), std::max(Width(), MaxWidth), std::max(Height(), TotalHeight));
    if (TWinControl* P = Parent()) {
        switch (FAlign) {
        case alMNone:
            break;
        case alMTop:
            SetTop(1);
            break;
        case alMBottom:
            SetTop(P->ClientHeight() - Height() - 1);
            break;
        case alMLeft:
            SetLeft(1);
            break;
        case alMRight:
            SetLeft(P->ClientWidth() - Width() - 2);
            break;
        case alMCenter:
            SetBounds((P->Width() - Width()) / 2, (P->ClientHeight() - Height()) / 2, Width(), Height());
            break;
        }
    }
    FAcces = true;
    return Sizes;
}

void TBrixFmtLabel::Listeaza(const TBrixFmtRows& Rows, int X, int Y) {
    TCanvas* C = Canvas();
    const std::vector<TRowSize> Sizes = SizeAndPlace(Rows);

    int RowY = Y;
    for (std::size_t R = 0; R < Rows.size(); ++R) {
        const TRowSize& S = Sizes[R];
        int WordX = X;
        if (Alignment() == taRightJustify)
            WordX = X + Width() - S.Width;
        else if (Alignment() == taCenter)
            WordX = X + (Width() - S.Width) / 2;
        for (const auto& Word : Rows[R]) {
            C->Font()->Assign(Word->Font.get());
            // Each word's top is lowered so that its baseline meets the row's largest ascent.
            const int WordY = RowY + S.Ascent - C->TextAscent();
            if (Word->Shadow) {
                const TColor Own = C->Font()->Color();
                C->Font()->SetColor(FShadowColor);
                // The shadow goes 1 pixel right and down in FShadowColor, and the word's own
                // colour is put back before the text is drawn.
                C->TextOut(WordX + 1, WordY + 1, Word->Text);
                C->Font()->SetColor(Own);
            }
            C->TextOut(WordX, WordY, Word->Text);
            WordX += C->TextWidth(Word->Text);
        }
        RowY += S.Height;
    }
}

// --- published properties ---------------------------------------------------------------------------------

namespace {
const bool Registered = [] {
    // Registers both classes, their extra properties and the TBrixAlign names so that layouts can
    // name and set them.
    RegisterClassInfo<TBrixActiveLabel, TLabel>("TBrixActiveLabel")
        .Prop("IsFormated", &TBrixActiveLabel::IsFormated, &TBrixActiveLabel::SetIsFormated)
        .ColorProp("ShadowColor", &TBrixActiveLabel::ShadowColor, &TBrixActiveLabel::SetShadowColor)
        .Prop("ShadowSize", &TBrixActiveLabel::ShadowSize, &TBrixActiveLabel::SetShadowSize)
        .ColorProp("BlinkingColor", &TBrixActiveLabel::BlinkingColor, &TBrixActiveLabel::SetBlinkingColor)
        .Prop("BlinkingInterval", &TBrixActiveLabel::BlinkingInterval, &TBrixActiveLabel::SetBlinkingInterval)
        .Prop("BlinkingEnabled", &TBrixActiveLabel::BlinkingEnabled, &TBrixActiveLabel::SetBlinkingEnabled)
        .ColorProp("AccelColor", &TBrixActiveLabel::AccelColor, &TBrixActiveLabel::SetAccelColor);
    RegisterEnum<TBrixAlign>({{"alMNone", alMNone},
                              {"alMTop", alMTop},
                              {"alMBottom", alMBottom},
                              {"alMLeft", alMLeft},
                              {"alMRight", alMRight},
                              {"alMCenter", alMCenter}});
    RegisterClassInfo<TBrixFmtLabel, TLabel>("TBrixFmtLabel")
        .Prop("Align", &TBrixFmtLabel::Align, &TBrixFmtLabel::SetAlign)
        .ColorProp("ShadowColor", &TBrixFmtLabel::ShadowColor, &TBrixFmtLabel::SetShadowColor);
    return true;
}();
} // namespace
