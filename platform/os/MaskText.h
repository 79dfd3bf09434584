#pragma once
// Edit masks ("picture;save literals;blank"), read once and used by the masked editor and by the
// formatting of field values, so that both agree on every position.
//   0 digit, 9 optional digit, # optional digit or sign, L letter, l optional letter, A letter or digit,
//   a optional letter or digit, C any character, c optional character; > upper-cases and < lower-cases
//   what follows (<> neither); ! keeps optional blanks at the front; \ takes the next character as a
//   literal; / and : are the date and time separators; anything else is a literal.
// "0" as the second part keeps literals out of the value; the third part is the blank character ("_").
#include "platform/os/SysUtils.h"

#include <vector>

class TEditMask {
public:
    TEditMask() = default;
    explicit TEditMask(const String& EditMask);

    // No picture: the text is free.
    bool Empty() const { return FSlots.empty(); }
    // The length of the edit text.
    int Size() const { return static_cast<int>(FSlots.size()); }
    bool IsLiteral(int Pos) const;
    // The character shown at a literal position.
    QChar Literal(int Pos) const;
    // The position must be filled before the value is valid.
    bool IsRequired(int Pos) const;
    QChar Blank() const { return FBlank; }
    bool SaveLiterals() const { return FSaveLiterals; }
    // Optional blanks go at the front of the value ("!").
    bool LeadingBlanks() const { return FLeadingBlanks; }

    // Whether C may stand at input position Pos; C becomes the character stored (its case changed).
    bool Accepts(int Pos, QChar& C) const;
    // The first input position at or after Pos, or Size() when there is none.
    int NextInput(int Pos) const;
    // The last input position before Pos, or -1 when there is none.
    int PrevInput(int Pos) const;

    // A value as the editor shows it: literals in place, the value's characters in the input positions
    // (a value character equal to the literal in its place is taken as that literal), blanks elsewhere.
    String Format(const String& Value) const;
    // The editor's text as a value: blanks become spaces; without saved literals only the input
    // positions, with the optional blanks at the end (or, with "!", at the front) left out.
    String Value(const String& EditText) const;
    // The first input position that must be filled and is not, or -1.
    int FirstMissing(const String& EditText) const;
    // The edit text with every position blank.
    String EmptyText() const { return Format(String()); }

private:
    enum TKind : unsigned char { skLiteral, skDigit, skDigitSign, skLetter, skAlnum, skAny };
    enum TCase : unsigned char { scNone, scUpper, scLower };
    struct TSlot {
        QChar Ch;
        TKind Kind = skLiteral;
        TCase Case = scNone;
        bool Required = false;
    };
    std::vector<TSlot> FSlots;
    QChar FBlank = QChar('_');
    bool FSaveLiterals = true;
    bool FLeadingBlanks = false;
};
