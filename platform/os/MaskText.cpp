/*
 * Turns a mask string into one slot per edit position, each either a literal character or an input
 * class with its case rule and whether it is required. The editor asks the slots what may go where
 * and where inputs lie, while Format and Value convert between a stored value and the edit text,
 * both walking the same slots. The blank character, the save-literals flag and "!" decide how
 * unfilled positions and literals are kept in or left out of a value.
 */
#include "platform/os/MaskText.h"

#include <QStringList>

#include <algorithm>

TEditMask::TEditMask(const String& EditMask) {
    // The picture ends at the first ";" that is not taken literally.
    qsizetype end = EditMask.size();
    // A backslash skips the next character, so an escaped ";" stays part of the picture.
    for (qsizetype i = 0; i < EditMask.size(); ++i) {
        if (EditMask[i] == '\\') {
            ++i;
            continue;
        }
        if (EditMask[i] == ';') {
            end = i;
            break;
        }
    }
    if (end < EditMask.size()) {
        // A missing or empty second part is not "0", so literals are saved unless "0" is given;
        // only the first character of the third part becomes the blank.
        const QStringList parts = EditMask.mid(end + 1).split(';');
        FSaveLiterals = parts.value(0) != QStringLiteral("0");
        if (parts.size() > 1 && !parts[1].isEmpty()) FBlank = parts[1][0];
    }
    // The case rule carries on to every later slot until another ">", "<" or "<>" changes it.
    TCase kase = scNone;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = EditMask[i];
        TSlot s;
        s.Case = kase;
        switch (c.unicode()) {
        case '!':
            FLeadingBlanks = true;
            continue;
        case '>':
            // "><" and "<>" both end case changes and take up two characters.
            if (i + 1 < end && EditMask[i + 1] == '<') {
                kase = scNone;
                ++i;
            } else {
                kase = scUpper;
            }
            continue;
        case '<':
            if (i + 1 < end && EditMask[i + 1] == '>') {
                kase = scNone;
                ++i;
            } else {
                kase = scLower;
            }
            continue;
        case '\\':
            // A trailing backslash with nothing after it adds no slot.
            if (i + 1 < end)
                s.Ch = EditMask[++i];
            else
                continue;
            break;
        case '0':
        case '9':
            s.Kind = skDigit;
            s.Required = c == '0';
            break;
        case '#':
            s.Kind = skDigitSign;
            break;
        case 'L':
        case 'l':
            s.Kind = skLetter;
            s.Required = c == 'L';
            break;
        case 'A':
        case 'a':
            s.Kind = skAlnum;
            s.Required = c == 'A';
            break;
        case 'C':
        case 'c':
            s.Kind = skAny;
            s.Required = c == 'C';
            break;
        case '/':
            // The separator is taken when the mask is read, so it is fixed into the literal slot
            // from then on.
            s.Ch = FormatSettings.DateSeparator;
            break;
        case ':':
            s.Ch = FormatSettings.TimeSeparator;
            break;
        default:
            s.Ch = c;
        }
        FSlots.push_back(s);
    }
}

bool TEditMask::IsLiteral(int Pos) const {
    return Pos >= 0 && Pos < Size() && FSlots[static_cast<std::size_t>(Pos)].Kind == skLiteral;
}

QChar TEditMask::Literal(int Pos) const {
    return IsLiteral(Pos) ? FSlots[static_cast<std::size_t>(Pos)].Ch : QChar();
}

bool TEditMask::IsRequired(int Pos) const {
    return Pos >= 0 && Pos < Size() && FSlots[static_cast<std::size_t>(Pos)].Required;
}

bool TEditMask::Accepts(int Pos, QChar& C) const {
    if (Pos < 0 || Pos >= Size()) return false;
    const TSlot& s = FSlots[static_cast<std::size_t>(Pos)];
    bool ok = false;
    switch (s.Kind) {
    case skLiteral:
        return false;
    case skDigit:
        ok = C.isDigit();
        break;
    case skDigitSign:
        ok = C.isDigit() || C == '+' || C == '-';
        break;
    case skLetter:
        ok = C.isLetter();
        break;
    case skAlnum:
        ok = C.isLetterOrNumber();
        break;
    case skAny:
        // Any character but control codes below 32 and DEL.
        ok = C.unicode() >= 32 && C.unicode() != 127;
        break;
    }
    if (!ok) return false;
    // The case change runs only after the check, so C is left as given when refused.
    if (s.Case == scUpper)
        C = C.toUpper();
    else if (s.Case == scLower)
        C = C.toLower();
    return true;
}

int TEditMask::NextInput(int Pos) const {
    for (int i = std::max(Pos, 0); i < Size(); ++i)
        if (!IsLiteral(i)) return i;
    return Size();
}

int TEditMask::PrevInput(int Pos) const {
    for (int i = std::min(Pos, Size()) - 1; i >= 0; --i)
        if (!IsLiteral(i)) return i;
    return -1;
}

String TEditMask::Format(const String& Value) const {
    String v = Value;
    // With "!" and no saved literals a short value is right-aligned: "!999;0;_" with "7" pads to "
    // 7", which shows as "__7".
    if (!FSaveLiterals && FLeadingBlanks) {
        // A value without literals fills the input positions from the end.
        int inputs = 0;
        for (const TSlot& s : FSlots)
            if (s.Kind != skLiteral) ++inputs;
        if (v.size() < inputs) v = String(inputs - v.size(), QChar(' ')) + v;
    }
    String out;
    out.reserve(Size());
    qsizetype next = 0;
    for (const TSlot& s : FSlots) {
        if (s.Kind == skLiteral) {
            out += s.Ch;
            // A value character equal to this literal is consumed, so "(123)" and "123" both
            // format as "(123)" under "(000)".
            if (next < v.size() && v[next] == s.Ch) ++next;
        } else if (next < v.size()) {
            const QChar c = v[next++];
            // Spaces in the value show as the blank character.
            out += c == ' ' ? FBlank : c;
        } else {
            out += FBlank;
        }
    }
    return out;
}

String TEditMask::Value(const String& EditText) const {
    // With saved literals the text keeps its full length; only blanks at input positions become
    // spaces.
    if (FSaveLiterals) {
        String out = EditText;
        for (qsizetype i = 0; i < out.size(); ++i)
            if (out[i] == FBlank && !IsLiteral(static_cast<int>(i))) out[i] = ' ';
        return out;
    }
    String out;
    for (qsizetype i = 0; i < EditText.size(); ++i)
        if (!IsLiteral(static_cast<int>(i))) out += EditText[i];
    // Only the blanks on the side the optional positions sit on are cut, e.g. "12_" under "999;0"
    // gives "12"; blanks left inside become spaces below.
    if (FLeadingBlanks) {
        qsizetype n = 0;
        while (n < out.size() && out[n] == FBlank)
            ++n;
        out.remove(0, n);
    } else {
        qsizetype n = out.size();
        while (n > 0 && out[n - 1] == FBlank)
            --n;
        out.truncate(n);
    }
    out.replace(FBlank, QChar(' '));
    return out;
}

int TEditMask::FirstMissing(const String& EditText) const {
    for (int i = 0; i < Size(); ++i) {
        if (!IsRequired(i)) continue;
        // Text shorter than the mask counts as blank from its end on.
        const QChar c = i < EditText.size() ? EditText[i] : FBlank;
        // A space counts as missing too, except where any character is allowed, since there a
        // space is valid input.
        if (c == FBlank || (c == ' ' && FSlots[static_cast<std::size_t>(i)].Kind != skAny)) return i;
    }
    return -1;
}
