#include "framework/BrixFmtLabel.h"

#include "framework/BrixColors.h"

#include <algorithm>
#include <cstdint>

namespace {

// All living words measure on one canvas, made with the first word and freed with the last.
TCanvas* MeasureCanvas = nullptr;
int LivingWords = 0;

bool IsDigit(QChar C) {
    return C >= u'0' && C <= u'9';
}

// Reads the decimal digits from Pos on; Pos ends after them. Large numbers stay large without
// overflowing: callers only compare them with small limits.
int ReadNumber(const String& S, int& Pos) {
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
        const bool Pending = AddPending();
        switch (C.unicode()) {
        case u'\r':
            if (!Pending) Row->AddWord(new TBrix_Word(" ", &Cur, Shadow, Blinking));
            Row = Text.AddRow();
            ++Line;
            Row->AddWord(new TBrix_Word(" ", &Cur, false, false));
            ++I;
            break;
        case u'$': {
            TFontStyles Style = Cur.Style();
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
            if (Index <= 48) Cur.SetColor(BrixColors[Index].Value);
            I = Pos;
            break;
        }
        case u'^': {
            int Pos = I + 1;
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
