/*
 * Provides string, number, file-name and date/time helpers on top of Qt. A date is a double
 * counting days from 1899-12-30, with the time of day as its fraction. DaysFromCivil and
 * CivilFromDays convert between calendar dates and a day count from 0001-01-01, and SplitStamp
 * rounds a value into that count plus milliseconds before any decoding. The global FormatSettings
 * is built once from the system locale; every overload without a settings argument reads it, and
 * so does the date scanner. FormatDateTime walks a format with TDateFormatter, and the StrToDate
 * family reads text with TDateScanner.
 */
#include "platform/os/SysUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// English names used by Invariant, which a C locale keeps unchanged.
const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

// Qt's date/time pattern letters turned into the original's (M month, m minute, AP marker).
String FromQtFormat(const String& f) {
    String r;
    // Qt's "dd.MM.yyyy" becomes "dd.mm.yyyy", "HH:mm" becomes "hh:nn" and "h:mm AP" becomes "h:nn
    // ampm". The zone letter t is dropped, and the final trim removes the blank it leaves in
    // "HH:mm:ss t".
    for (qsizetype i = 0; i < f.size();) {
        QChar c = f[i];
        // Text in single quotes becomes double-quoted literal text, which the formatter copies as
        // it stands. An unclosed quote runs to the end.
        if (c == '\'') {
            qsizetype j = f.indexOf('\'', i + 1);
            if (j < 0) j = f.size();
            r += '"' + f.mid(i + 1, j - i - 1) + '"';
            i = j + 1;
            continue;
        }
        // Letters are mapped a run at a time, so the run length survives: MMM becomes mmm, a short
        // month name.
        qsizetype n = 1;
        while (i + n < f.size() && f[i + n] == c)
            ++n;
        String run(n, c);
        if (c == 'M')
            run = String(n, 'm');
        else if (c == 'm')
            run = String(n, 'n');
        else if (c == 'H')
            run = String(n, 'h');
        else if (c == 'A' || c == 'a') {
            run = "ampm";
            // Qt's AP or ap is a single marker; taking the P as well keeps it from being copied as
            // a letter.
            if (i + n < f.size() && (f[i + n] == 'P' || f[i + n] == 'p')) ++n;
        } else if (c == 't')
            run.clear();
        r += run;
        i += n;
    }
    return r.trimmed();
}

// Answers the first character outside single quotes that is neither a letter nor a space: '.' for
// "dd.MM.yyyy", ':' for "h:mm AP". A format with none answers the fallback.
QChar FirstSeparator(const String& f, QChar fallback) {
    bool quoted = false;
    for (QChar c : f) {
        if (c == '\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && c != ' ')
            return c;
    }
    return fallback;
}

// Every code unit up to 32, control characters and 0 included, counts as blank for Trim and the
// float reader.
bool IsBlank(QChar c) {
    return c.unicode() <= ' ';
}

constexpr int kDateDelta = 693594; // days from 0001-01-01 (day 1) to 1899-12-30

// Days since 0001-01-01 counted from 1, as the original's time stamp does.
std::int64_t DaysFromCivil(int y, int m, int d) {
    // January and February are counted with the previous year, so the year starts in March and a
    // leap day falls at its end.
    y -= m <= 2;
    // C++ division rounds toward zero, so negative years are shifted before dividing to get the
    // floor.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from March 1 as 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Gives 1 for 0001-01-01 and 693594 (kDateDelta) for 1899-12-30, so TryEncodeDate's
    // subtraction makes 1899-12-30 zero.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468 +
           719163; // 719163: 1970-01-01 from 0001-01-01
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // Undoes the shift made in DaysFromCivil, so CivilFromDays(DaysFromCivil(y, m, d)) gives back
    // y, m and d.
    z += 719468 - 719163;
    // Floor division again, so negative counts land in the right era.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February move from the March-based year back to the calendar year.
    y = static_cast<int>(yoe + era * 400) + (m <= 2);
}

// The value rounded to whole milliseconds and split into a day (from 0001-01-01) and a time of day,
// as the original does before decoding, so 23:59:59.9999 becomes the next midnight.
void SplitStamp(TDateTime v, std::int64_t& day, std::int64_t& msec) {
    // Rounding comes before the split: a value a fraction of a millisecond short of 1.0 rounds to
    // exactly one day, giving day kDateDelta + 1 and msec 0.
    const std::int64_t total = std::llround(v * MSecsPerDay);
    const std::int64_t perDay = static_cast<std::int64_t>(MSecsPerDay);
    // The division truncates toward zero. So for -1.25 the day is kDateDelta - 1, which is
    // 1899-12-29, and the magnitude of the remainder, a quarter day, becomes the time. A negative
    // value thus keeps its time of day as a distance away from its day number.
    day = kDateDelta + total / perDay;
    msec = (total < 0 ? -total : total) % perDay;
}

} // namespace

// Only the names are set here; every other field keeps the default TFormatSettings declares.
TFormatSettings TFormatSettings::Invariant() {
    TFormatSettings s;
    for (int i = 0; i < 12; ++i) {
        s.ShortMonthNames[i] = kShortMonths[i];
        s.LongMonthNames[i] = kLongMonths[i];
    }
    for (int i = 0; i < 7; ++i) {
        s.ShortDayNames[i] = kShortDays[i];
        s.LongDayNames[i] = kLongDays[i];
    }
    return s;
}

TFormatSettings TFormatSettings::FromSystem() {
    return FromLocale(QLocale::system().name());
}

TFormatSettings TFormatSettings::FromLocale(const String& Name) {
    TFormatSettings s = Invariant();
    const QLocale loc(Name);
    // The C locale keeps the invariant settings unchanged.
    if (loc.language() == QLocale::C) return s;
    const String dec = loc.decimalPoint();
    // Qt gives separators as strings; one longer than a single character cannot go into a QChar,
    // so the invariant one stays.
    if (dec.size() == 1) s.DecimalSeparator = dec[0];
    const String group = loc.groupSeparator();
    if (group.size() == 1) s.ThousandSeparator = group[0];
    const String sd = loc.dateFormat(QLocale::ShortFormat);
    const String st = loc.timeFormat(QLocale::ShortFormat);
    // The separators come from Qt's patterns before conversion; FirstSeparator skips Qt's quoted
    // text.
    s.DateSeparator = FirstSeparator(sd, s.DateSeparator);
    s.TimeSeparator = FirstSeparator(st, s.TimeSeparator);
    s.ShortDateFormat = FromQtFormat(sd);
    s.LongDateFormat = FromQtFormat(loc.dateFormat(QLocale::LongFormat));
    s.ShortTimeFormat = FromQtFormat(st);
    s.LongTimeFormat = FromQtFormat(loc.timeFormat(QLocale::LongFormat));
    // These are what the ampm token prints and what the time scanner accepts besides plain AM and
    // PM.
    s.TimeAMString = loc.amText();
    s.TimePMString = loc.pmText();
    for (int i = 0; i < 12; ++i) {
        s.ShortMonthNames[i] = loc.monthName(i + 1, QLocale::ShortFormat);
        s.LongMonthNames[i] = loc.monthName(i + 1, QLocale::LongFormat);
    }
    for (int i = 0; i < 7; ++i) {
        // Index 0 is Sunday here, matching DayOfWeek minus one.
        const int qtDay = i == 0 ? 7 : i; // Qt counts Monday = 1 ... Sunday = 7
        s.ShortDayNames[i] = loc.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames[i] = loc.dayName(qtDay, QLocale::LongFormat);
    }
    return s;
}

// Built during static initialisation. Every conversion without a settings argument, and the date
// scanner, read this object, so changing it changes them process-wide.
TFormatSettings FormatSettings = TFormatSettings::FromSystem();

// --- integers and floats ---------------------------------------------------------------------------------

String IntToStr(int Value) {
    return String::number(Value);
}
String IntToStr(std::int64_t Value) {
    return String::number(static_cast<qlonglong>(Value));
}

// Accepts leading spaces (not trailing ones), an optional sign and a hex prefix $, x or 0x: "
// -0x10" gives -16 and "$FF" gives 255.
bool TryStrToInt(const String& S, int& Value) {
    qsizetype i = 0;
    const qsizetype n = S.size();
    while (i < n && S[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (S[i] == '-' || S[i] == '+')) {
        negative = S[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && S[i] == '$') {
        hex = true;
        ++i;
    } else if (i < n && (S[i] == 'x' || S[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Text holding only spaces, a sign or a prefix has no digits and fails.
    if (i >= n) return false;
    std::uint64_t acc = 0;
    for (; i < n; ++i) {
        const char16_t c = S[i].unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        acc = acc * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        // Checked after every digit, so acc stays within 64 bits. "4294967296" fails here.
        if (acc > 0xFFFFFFFFull) return false;
    }
    if (hex) {
        // Hexadecimal covers the whole 32 bits: $FFFFFFFF is -1.
        std::int64_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(acc));
        Value = static_cast<int>(negative ? -v : v);
        if (negative && v == std::numeric_limits<std::int32_t>::min()) return false;
        return true;
    }
    // Decimal text must fit a signed 32-bit int: "-2147483648" is accepted, "2147483648" fails.
    const std::int64_t v = negative ? -static_cast<std::int64_t>(acc) : static_cast<std::int64_t>(acc);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return false;
    Value = static_cast<int>(v);
    return true;
}

int StrToInt(const String& S) {
    int v = 0;
    if (!TryStrToInt(S, v)) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
    return v;
}

int StrToIntDef(const String& S, int Default) {
    int v = 0;
    return TryStrToInt(S, v) ? v : Default;
}

// The value prints as unsigned 32 bits, so IntToHex(-1, 2) is "FFFFFFFF". Digits only pads, never
// cuts: IntToHex(255, 4) is "00FF".
String IntToHex(int Value, int Digits) {
    String r = String::number(static_cast<std::uint32_t>(Value), 16).toUpper();
    if (r.size() < Digits) r = String(Digits - r.size(), '0') + r;
    return r;
}

// Uses the global FormatSettings, whose decimal separator follows the system locale.
String FloatToStr(double Value) {
    return FloatToStr(Value, FormatSettings);
}

String FloatToStr(double Value, const TFormatSettings& Settings) {
    constexpr int kPrecision = 15;
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
    if (Value == 0) return "0";
    char buf[64];
    // Fifteen significant digits in exponent form; the mantissa digits and exponent are then laid
    // out as fixed or exponent text below.
    std::snprintf(buf, sizeof buf, "%.*e", kPrecision - 1, Value);
    // buf: [-]d.dddddddddddddde[+-]xx
    String text = String::fromLatin1(buf);
    const bool negative = text.startsWith('-');
    if (negative) text.remove(0, 1);
    const qsizetype e = text.indexOf('e');
    String digits = text.left(e);
    digits.remove('.');
    // 1234.5 prints as 1.23450000000000e+03: digits 123450000000000, exponent 4, trimmed to 12345.
    // The last branch then gives 1234 and 5 around the separator.
    const int exponent = text.mid(e + 1).toInt() + 1; // digits before the decimal point
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    String r;
    // Exponent form is used past 15 integer digits or below 0.0001. So 1e15 gives "1E15" and
    // 0.00001 gives "1E-5", while 0.0001 still prints as 0.0001 and 1e14 as 100000000000000.
    if (exponent > kPrecision || exponent < -3) {
        r = digits.left(1);
        if (digits.size() > 1) r += Settings.DecimalSeparator + digits.mid(1);
        r += 'E' + String::number(exponent - 1);
    } else if (exponent <= 0) {
        // 0.00123 has exponent -2, giving "0", the separator, two zeros and 123.
        r = String("0") + Settings.DecimalSeparator + String(-exponent, '0') + digits;
    } else if (digits.size() <= exponent) {
        // Whole numbers are padded with zeros: digits 15 with exponent 4 give 1500.
        r = digits + String(exponent - digits.size(), '0');
    } else {
        r = digits.left(exponent) + Settings.DecimalSeparator + digits.mid(exponent);
    }
    return negative ? '-' + r : r;
}

bool TryStrToFloat(const String& S, double& Value) {
    return TryStrToFloat(S, Value, FormatSettings);
}

// Reads an optional sign, digits with at most one Settings.DecimalSeparator, and an optional
// exponent. It builds an ASCII copy with '.' so from_chars can parse it whatever the locale.
// Blanks at either end are ignored, and anything else left over fails. With ',' as separator, "
// -1,5e3 " gives -1500; thousands separators are not accepted.
bool TryStrToFloat(const String& S, double& Value, const TFormatSettings& Settings) {
    qsizetype i = 0, n = S.size();
    while (i < n && IsBlank(S[i]))
        ++i;
    while (n > i && IsBlank(S[n - 1]))
        --n;
    std::string ascii;
    if (i < n && (S[i] == '-' || S[i] == '+')) ascii += static_cast<char>(S[i++].unicode());
    int mantissaDigits = 0;
    while (i < n && S[i].unicode() >= '0' && S[i].unicode() <= '9') {
        ascii += static_cast<char>(S[i++].unicode());
        ++mantissaDigits;
    }
    if (i < n && S[i] == Settings.DecimalSeparator) {
        ascii += '.';
        ++i;
        while (i < n && S[i].unicode() >= '0' && S[i].unicode() <= '9') {
            ascii += static_cast<char>(S[i++].unicode());
            ++mantissaDigits;
        }
    }
    // At least one digit is needed on either side of the separator: ".5" and "5." pass, while "."
    // and "e5" fail.
    if (mantissaDigits == 0) return false;
    if (i < n && (S[i] == 'e' || S[i] == 'E')) {
        ascii += 'e';
        ++i;
        if (i < n && (S[i] == '-' || S[i] == '+')) ascii += static_cast<char>(S[i++].unicode());
        int expDigits = 0;
        while (i < n && S[i].unicode() >= '0' && S[i].unicode() <= '9') {
            ascii += static_cast<char>(S[i++].unicode());
            ++expDigits;
        }
        // An exponent letter without digits, as in "1e", fails.
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    const char* first = ascii.data();
    // from_chars does not accept a leading '+', so it is skipped.
    if (*first == '+') ++first;
    double v = 0;
    const auto res = std::from_chars(first, ascii.data() + ascii.size(), v);
    // A value too large for a double makes from_chars report an error, and the call fails.
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size()) return false;
    Value = v;
    return true;
}

double StrToFloat(const String& S) {
    return StrToFloat(S, FormatSettings);
}

double StrToFloat(const String& S, const TFormatSettings& Settings) {
    double v = 0;
    if (!TryStrToFloat(S, v, Settings))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(S));
    return v;
}

double StrToFloatDef(const String& S, double Default) {
    double v = 0;
    return TryStrToFloat(S, v) ? v : Default;
}

// --- strings ---------------------------------------------------------------------------------------------

String Trim(const String& S) {
    // Blanks include control characters, since IsBlank counts every code unit up to 32.
    qsizetype a = 0, b = S.size();
    while (a < b && IsBlank(S[a]))
        ++a;
    while (b > a && IsBlank(S[b - 1]))
        --b;
    return S.mid(a, b - a);
}

String TrimLeft(const String& S) {
    qsizetype a = 0;
    while (a < S.size() && IsBlank(S[a]))
        ++a;
    return S.mid(a);
}

String TrimRight(const String& S) {
    qsizetype b = S.size();
    while (b > 0 && IsBlank(S[b - 1]))
        --b;
    return S.left(b);
}

// Only ASCII a-z change, so é stays as it is; AnsiUpperCase uses Qt's Unicode mapping instead.
String UpperCase(const String& S) {
    String r = S;
    for (QChar& c : r)
        if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 32);
    return r;
}

String LowerCase(const String& S) {
    String r = S;
    for (QChar& c : r)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
    return r;
}

// Qt's full Unicode case mapping, unlike UpperCase.
String AnsiUpperCase(const String& S) {
    return S.toUpper();
}
String AnsiLowerCase(const String& S) {
    return S.toLower();
}

// Compares upper-cased ASCII by code unit, so '_' (95) sorts after the letters. CompareText("a_",
// "ab") is positive, while AnsiCompareText, which folds to lower case, answers negative for the
// same pair.
int CompareText(const String& S1, const String& S2) {
    const String a = UpperCase(S1), b = UpperCase(S2);
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i].unicode() - b[i].unicode();
    // When one string is a prefix of the other, the shorter one sorts first.
    return static_cast<int>(a.size() - b.size());
}

bool SameText(const String& S1, const String& S2) {
    // Strings of different lengths cannot be equal, so they are rejected before both are
    // upper-cased.
    return S1.size() == S2.size() && CompareText(S1, S2) == 0;
}

bool AnsiSameText(const String& S1, const String& S2) {
    // Qt's case-insensitive comparison, so non-ASCII letters fold too, unlike SameText.
    return S1.compare(S2, Qt::CaseInsensitive) == 0;
}

int AnsiCompareText(const String& S1, const String& S2) {
    // Sorting and searching call this for every step: plain ASCII is folded here, and the toolkit's
    // folding takes over from the first character that is not.
    const QChar* a = S1.constData();
    const QChar* b = S2.constData();
    const qsizetype n = std::min(S1.size(), S2.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        // The fallback compares the whole strings; everything before i already matched up to ASCII
        // case.
        if (x >= 128 || y >= 128) return S1.compare(S2, Qt::CaseInsensitive);
        const int fx = x >= 'A' && x <= 'Z' ? x + 32 : x, fy = y >= 'A' && y <= 'Z' ? y + 32 : y;
        if (fx != fy) return fx - fy;
    }
    // Equal up to the shorter length: the shorter one sorts first, answering -1, 0 or 1.
    return (S1.size() > S2.size()) - (S1.size() < S2.size());
}

int AnsiCompareStr(const String& S1, const String& S2) {
    // Letters decide first, so "b" follows "A" whatever the case; case only breaks ties, putting
    // "apple" before "Apple".
    const int r = S1.compare(S2, Qt::CaseInsensitive);
    if (r != 0) return r;
    // Same letters: lower case first, as the original's alphabetical order has it.
    return -S1.compare(S2, Qt::CaseSensitive);
}

// Positions are 1-based, with 0 when SubStr is absent or empty: Pos("c", "abc") is 3.
int Pos(const String& SubStr, const String& S) {
    if (SubStr.isEmpty()) return 0;
    return static_cast<int>(S.indexOf(SubStr)) + 1;
}

// Index is 1-based and raised to 1 when smaller. Copy("abc", 0, 2) is "ab" and Copy("abc", 2, 10)
// is "bc"; an Index past the end gives "".
String Copy(const String& S, int Index, int Count) {
    if (Index < 1) Index = 1;
    if (Count <= 0 || Index > S.size()) return String();
    return S.mid(Index - 1, Count);
}

String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags) {
    // An empty pattern would match everywhere, so S comes back unchanged.
    if (OldPattern.isEmpty()) return S;
    const Qt::CaseSensitivity cs = Flags.Contains(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (Flags.Contains(rfReplaceAll)) {
        String r = S;
        return r.replace(OldPattern, NewPattern, cs);
    }
    // Without rfReplaceAll only the first match is replaced.
    const qsizetype p = S.indexOf(OldPattern, 0, cs);
    if (p < 0) return S;
    return S.left(p) + NewPattern + S.mid(p + OldPattern.size());
}

// it's becomes 'it''s'.
String QuotedStr(const String& S) {
    String r = S;
    r.replace('\'', QStringLiteral("''"));
    return '\'' + r + '\'';
}

// --- file names and files --------------------------------------------------------------------------------

String ExtractFilePath(const String& FileName) {
    // Keeps the trailing delimiter. With no delimiter, lastIndexOf gives -1 and the result is "".
    return FileName.left(FileName.lastIndexOf(PathDelim) + 1);
}

String ExtractFileName(const String& FileName) {
    return FileName.mid(FileName.lastIndexOf(PathDelim) + 1);
}

String ExtractFileExt(const String& FileName) {
    // A dot counts only after the last delimiter, and the extension includes it: "a.tar.gz" gives
    // ".gz", while a dot in a directory name gives "".
    const qsizetype dot = FileName.lastIndexOf('.');
    if (dot < 0 || dot < FileName.lastIndexOf(PathDelim)) return String();
    return FileName.mid(dot);
}

String ChangeFileExt(const String& FileName, const String& Extension) {
    const qsizetype dot = FileName.lastIndexOf('.');
    // With no extension, Extension is appended: "readme" and ".txt" give "readme.txt".
    if (dot < 0 || dot < FileName.lastIndexOf(PathDelim)) return FileName + Extension;
    return FileName.left(dot) + Extension;
}

String IncludeTrailingPathDelimiter(const String& S) {
    return S.endsWith(PathDelim) ? S : S + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& S) {
    String r = S;
    // Only one trailing delimiter is removed.
    if (r.endsWith(PathDelim)) r.chop(1);
    return r;
}

bool FileExists(const String& FileName) {
    const QFileInfo fi(FileName);
    // Directories and the empty name answer false.
    return !FileName.isEmpty() && fi.exists() && !fi.isDir();
}

bool DirectoryExists(const String& Directory) {
    return !Directory.isEmpty() && QFileInfo(Directory).isDir();
}

bool ForceDirectories(const String& Dir) {
    const String d = ExcludeTrailingPathDelimiter(Dir);
    // Raises instead of answering false when nothing is left after the trailing delimiter is
    // removed, as for a lone delimiter.
    if (d.isEmpty()) throw EInOutError("Unable to create directory");
    if (DirectoryExists(d)) return true;
    // mkpath also creates every missing parent.
    return QDir().mkpath(d);
}

bool CreateDir(const String& Dir) {
    // mkdir makes one level only, so a missing parent makes it fail.
    return !Dir.isEmpty() && QDir().mkdir(Dir);
}

bool DeleteFile(const String& FileName) {
    // Only an existing path that is not a directory is removed.
    return FileExists(FileName) && QFile::remove(FileName);
}

bool RenameFile(const String& OldName, const String& NewName) {
    // Never overwrites: an existing NewName, or a missing OldName, answers false without trying.
    if (QFileInfo::exists(NewName) || !QFileInfo::exists(OldName)) return false;
    return QDir().rename(OldName, NewName);
}

// --- dates and times -------------------------------------------------------------------------------------

bool IsLeapYear(Word Year) {
    // 1900 is not a leap year, 2000 is.
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

Word DaysInAMonth(Word Year, Word Month) {
    static const Word days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1..12 answers 0, so TryEncodeDate's day check rejects every day of it.
    if (Month < 1 || Month > 12) return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : days[Month - 1];
}

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Value) {
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return false;
    // Days since 1899-12-30: EncodeDate(1899, 12, 30) is 0 and 1900-01-01 is 2; earlier dates are
    // negative.
    Value = static_cast<double>(DaysFromCivil(Year, Month, Day) - kDateDelta);
    return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
    TDateTime v = 0;
    if (!TryEncodeDate(Year, Month, Day, v)) throw EConvertError("Invalid argument to date encode");
    return v;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Value) {
    if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000) return false;
    // Milliseconds since midnight as a fraction of a day; the seconds part stays below 86400, so
    // the int arithmetic is exact.
    Value = ((Hour * 60 + Min) * 60 + Sec) * 1000.0 + MSec;
    Value /= MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
    TDateTime v = 0;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, v)) throw EConvertError("Invalid argument to time encode");
    return v;
}

void DecodeDate(TDateTime Value, Word& Year, Word& Month, Word& Day) {
    std::int64_t day, msec;
    SplitStamp(Value, day, msec);
    // Day numbers below 1 lie before 0001-01-01 and decode as all zeros.
    if (day < 1) {
        Year = Month = Day = 0;
        return;
    }
    int y, m, d;
    CivilFromDays(day, y, m, d);
    Year = static_cast<Word>(y);
    Month = static_cast<Word>(m);
    Day = static_cast<Word>(d);
}

void DecodeTime(TDateTime Value, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
    std::int64_t day, msec;
    SplitStamp(Value, day, msec);
    // msec is below one day, so Hour stays within 0..23.
    Hour = static_cast<Word>(msec / 3600000);
    Min = static_cast<Word>(msec / 60000 % 60);
    Sec = static_cast<Word>(msec / 1000 % 60);
    MSec = static_cast<Word>(msec % 1000);
}

int DayOfWeek(TDateTime Value) {
    std::int64_t day, msec;
    SplitStamp(Value, day, msec);
    // Day 1 (0001-01-01) gives 2, so 1 is Sunday and 7 is Saturday; 1899-12-30, day 693594, gives
    // 7. The double modulo keeps negative day numbers in range.
    return static_cast<int>(((day % 7) + 7) % 7) + 1;
}

TDateTime Now() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Local time, with the date and the time of day taken from the same currentDateTime reading.
    return EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

TDateTime Date() {
    // trunc drops the time of day; current values are positive, so this is the whole day number.
    return std::trunc(Now());
}

TDateTime Time() {
    // Reads the clock on its own, without going through Now.
    const QTime t = QTime::currentTime();
    return EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

namespace {

// Decodes the value once and appends the formatted pieces to Result. Tokens that stand for a whole
// settings format (c, t, tt, ddddd, dddddd) recurse through Append.
class TDateFormatter {
public:
    TDateFormatter(TDateTime v, const TFormatSettings& s) : FValue(v), FSettings(s) {
        DecodeDate(v, FYear, FMonth, FDay);
        DecodeTime(v, FHour, FMin, FSec, FMSec);
    }

    String Result;

    void Append(const String& format, int depth) {
        // Settings formats may name each other, such as a ShortDateFormat holding c, so recursion
        // stops after two nested levels.
        if (depth > 2) return;
        const qsizetype n = format.size();
        QChar lastToken = ' ';
        bool use12Hour = false;
        bool use12Known = false;
        for (qsizetype i = 0; i < n;) {
            const QChar start = format[i];
            QChar token = start.toUpper();
            if (token.unicode() >= 'A' && token.unicode() <= 'Z') {
                // m right after an hour token (the last letter seen) means minutes, so "hh:mm"
                // prints minutes while "dd/mm" prints the month.
                if (token == 'M' && lastToken == 'H') token = 'N';
                lastToken = token;
            }
            // Run length ignores case, so "Mm" is a two-letter month.
            const qsizetype count = RunLength(format, i);
            switch (token.unicode()) {
            case 'C':
                Append(FSettings.ShortDateFormat, depth + 1);
                // The time part is left off at exactly midnight.
                if (FHour || FMin || FSec || FMSec) {
                    Result += ' ';
                    Append(FSettings.LongTimeFormat, depth + 1);
                }
                i += count;
                break;
            case 'Y':
                // y and yy give the last two digits, zero-padded; three or more y's give four
                // digits.
                Result += count <= 2 ? Num(FYear % 100, 2) : Num(FYear, 4);
                i += count;
                break;
            case 'M':
                // m and mm are digits, mmm the short name and longer runs the long name. (FMonth +
                // 11) % 12 maps 1..12 to 0..11.
                if (count == 1)
                    Result += Num(FMonth, 1);
                else if (count == 2)
                    Result += Num(FMonth, 2);
                else if (count == 3)
                    Result += FSettings.ShortMonthNames[(FMonth + 11) % 12];
                else
                    Result += FSettings.LongMonthNames[(FMonth + 11) % 12];
                i += count;
                break;
            case 'D': {
                // DayOfWeek answers 1 for Sunday, matching index 0 of the day-name arrays.
                const int dow = DayOfWeek(FValue) - 1;
                // d and dd pad to one or two digits, ddd and dddd are day names, ddddd is the
                // short date format and longer runs the long one.
                if (count <= 2)
                    Result += Num(FDay, static_cast<int>(count));
                else if (count == 3)
                    Result += FSettings.ShortDayNames[dow];
                else if (count == 4)
                    Result += FSettings.LongDayNames[dow];
                else if (count == 5)
                    Append(FSettings.ShortDateFormat, depth + 1);
                else
                    Append(FSettings.LongDateFormat, depth + 1);
                i += count;
                break;
            }
            case 'H': {
                // Decided once per Append call from the whole current format, so an hour before
                // its marker, as in "h:nn am/pm", still uses the 12-hour clock.
                if (!use12Known) {
                    use12Hour = HasAmPm(format);
                    use12Known = true;
                }
                int h = FHour;
                if (use12Hour) {
                    h %= 12;
                    // On the 12-hour clock, hours 0 and 12 both print as 12, and 13 prints as 1.
                    if (h == 0) h = 12;
                }
                Result += Num(h, count >= 2 ? 2 : 1);
                i += count;
                break;
            }
            case 'N':
                Result += Num(FMin, count >= 2 ? 2 : 1);
                i += count;
                break;
            case 'S':
                Result += Num(FSec, count >= 2 ? 2 : 1);
                i += count;
                break;
            case 'Z':
                // z prints milliseconds unpadded; zz or longer pads to three digits.
                Result += Num(FMSec, count >= 2 ? 3 : 1);
                i += count;
                break;
            case 'T':
                // t stands for the short time format; tt or longer for the long one.
                Append(count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, depth + 1);
                i += count;
                break;
            case 'A': {
                const String rest = format.mid(i);
                if (rest.startsWith("am/pm", Qt::CaseInsensitive)) {
                    // The marker text comes from the format itself, so its case is kept: "AM/PM"
                    // at 13:00 gives "PM", and "a/p" at 9:00 gives "a".
                    Result += FHour >= 12 ? rest.mid(3, 2) : rest.mid(0, 2);
                    i += 5;
                } else if (rest.startsWith("a/p", Qt::CaseInsensitive)) {
                    Result += FHour >= 12 ? rest.mid(2, 1) : rest.mid(0, 1);
                    i += 3;
                } else if (rest.startsWith("ampm", Qt::CaseInsensitive)) {
                    // ampm prints the settings' own strings.
                    Result += FHour >= 12 ? FSettings.TimePMString : FSettings.TimeAMString;
                    i += 4;
                } else {
                    // Any other a is copied as a plain letter.
                    Result += start;
                    i += 1;
                }
                break;
            }
            case '/':
                // '/' and ':' stand for the settings' separators, not for themselves.
                Result += FSettings.DateSeparator;
                i += 1;
                break;
            case ':':
                Result += FSettings.TimeSeparator;
                i += 1;
                break;
            case '\'':
            case '"': {
                // Text between single or double quotes is copied without them; an unclosed quote
                // runs to the end of the format.
                qsizetype j = format.indexOf(start, i + 1);
                if (j < 0) j = n;
                Result += format.mid(i + 1, j - i - 1);
                i = j + 1;
                break;
            }
            default:
                Result += start;
                i += 1;
                break;
            }
        }
    }

private:
    TDateTime FValue;
    const TFormatSettings& FSettings;
    Word FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMin = 0, FSec = 0, FMSec = 0;

    static qsizetype RunLength(const String& f, qsizetype i) {
        const QChar c = f[i].toUpper();
        qsizetype j = i + 1;
        while (j < f.size() && f[j].toUpper() == c)
            ++j;
        return j - i;
    }

    // rightJustified only pads; longer numbers print in full.
    static String Num(int v, int digits) { return String::number(v).rightJustified(digits, '0'); }

    // Hours run on the 12-hour clock when an am/pm marker appears anywhere outside quotes.
    static bool HasAmPm(const String& f) {
        // quote holds the open quote character, and is null outside quotes.
        QChar quote;
        for (qsizetype i = 0; i < f.size(); ++i) {
            const QChar c = f[i];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
                continue;
            }
            if (c == 'a' || c == 'A') {
                const String rest = f.mid(i);
                if (rest.startsWith("am/pm", Qt::CaseInsensitive) ||
                    rest.startsWith("a/p", Qt::CaseInsensitive) ||
                    rest.startsWith("ampm", Qt::CaseInsensitive))
                    return true;
            }
        }
        return false;
    }
};

} // namespace

String FormatDateTime(const String& Format, TDateTime Value) {
    return FormatDateTime(Format, Value, FormatSettings);
}

String FormatDateTime(const String& Format, TDateTime Value, const TFormatSettings& Settings) {
    TDateFormatter f(Value, Settings);
    // An empty format means "c": the short date, plus the long time unless the time is midnight.
    f.Append(Format.isEmpty() ? String("c") : Format, 0);
    return f.Result;
}

String DateTimeToStr(TDateTime Value) {
    return FormatDateTime("c", Value);
}

namespace {

// Reads dates and times the way the original's StrToDateTime does.
class TDateScanner {
public:
    // Keeps a reference to the text, so the scanner must not outlive its string. FPos moves
    // forward as it reads, and a failed scan puts it back where that scan began. Separators and
    // markers come from the global FormatSettings.
    explicit TDateScanner(const String& s) : FText(s) {}

    // Spaces are skipped first, so trailing spaces still count as the end.
    bool AtEnd() {
        SkipBlanks();
        return FPos >= FText.size();
    }

    bool ScanDate(TDateTime& value) {
        const qsizetype start = FPos;
        // Reads up to three numbers, each after the first preceded by DateSeparator.
        int n[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
        int count = 0;
        while (count < 3) {
            if (count > 0 && !ScanChar(FormatSettings.DateSeparator)) break;
            if (!ScanNumber(n[count], digits[count])) {
                if (count > 0) --FPos; // the separator belongs to what follows
                break;
            }
            ++count;
        }
        // A single number is never a date.
        if (count < 2) {
            FPos = start;
            return false;
        }
        Word thisYear, m0, d0;
        DecodeDate(Now(), thisYear, m0, d0);
        int y = thisYear, m = 0, d = 0, yearDigits = 4;
        // The order is the first D, M or Y in ShortDateFormat, or day-first when there is none.
        const char order = DateOrder();
        // Three numbers follow the order. With two, the year stays the current one, and only a
        // D-first format reads day then month, so a Y-first format reads month then day.
        if (count == 3) {
            if (order == 'Y') {
                y = n[0], m = n[1], d = n[2], yearDigits = digits[0];
            } else if (order == 'M') {
                m = n[0], d = n[1], y = n[2], yearDigits = digits[2];
            } else {
                d = n[0], m = n[1], y = n[2], yearDigits = digits[2];
            }
        } else if (order == 'D') {
            d = n[0], m = n[1];
        } else {
            m = n[0], d = n[1];
        }
        // A year of one or two digits falls in the hundred years from the pivot, current year
        // minus 50. The pivot's century is added, and another 100 if the result is still below the
        // pivot. A year written with three or more digits, such as 080, is taken as it stands.
        if (y <= 99 && yearDigits <= 2) {
            const int pivot = thisYear - 50;
            y += pivot / 100 * 100;
            if (y < pivot) y += 100;
        }
        TDateTime v;
        // The year is range-checked before its cast to Word; an invalid date puts the position
        // back.
        if (y < 1 || y > 9999 ||
            !TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), v)) {
            FPos = start;
            return false;
        }
        value = v;
        return true;
    }

    // Reads h, h:n, h:n:s or h:n:s with DecimalSeparator and milliseconds, then an optional AM or
    // PM marker.
    bool ScanTime(TDateTime& value) {
        const qsizetype start = FPos;
        int h = 0, mi = 0, s = 0, ms = 0, digits = 0;
        if (!ScanNumber(h, digits)) return false;
        if (ScanChar(FormatSettings.TimeSeparator)) {
            if (!ScanNumber(mi, digits)) return Fail(start);
            if (ScanChar(FormatSettings.TimeSeparator)) {
                if (!ScanNumber(s, digits)) return Fail(start);
                if (ScanChar(FormatSettings.DecimalSeparator) && !ScanNumber(ms, digits)) return Fail(start);
            }
        } else if (!AtMarker()) {
            return Fail(start); // a bare number is not a time
        }
        SkipBlanks();
        // Markers compare without regard to case, trying the settings' strings before plain AM and
        // PM. 12 AM becomes hour 0 and 12 PM stays 12; an hour of 0 or above 12 with a marker
        // fails.
        if (ScanMarker(FormatSettings.TimeAMString) || ScanMarker("AM")) {
            if (h == 0 || h > 12) return Fail(start);
            if (h == 12) h = 0;
        } else if (ScanMarker(FormatSettings.TimePMString) || ScanMarker("PM")) {
            if (h == 0 || h > 12) return Fail(start);
            if (h != 12) h += 12;
        }
        TDateTime v;
        // Bounds are checked before the Word casts, and an out-of-range part puts the position
        // back.
        if (h > 23 || mi > 59 || s > 59 || ms > 999 ||
            !TryEncodeTime(static_cast<Word>(h), static_cast<Word>(mi), static_cast<Word>(s),
                           static_cast<Word>(ms), v))
            return Fail(start);
        value = v;
        return true;
    }

private:
    const String& FText;
    qsizetype FPos = 0;

    bool Fail(qsizetype start) {
        FPos = start;
        return false;
    }
    void SkipBlanks() {
        while (FPos < FText.size() && FText[FPos] == ' ')
            ++FPos;
    }
    bool ScanChar(QChar c) {
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }
    bool ScanNumber(int& value, int& digits) {
        SkipBlanks();
        value = 0;
        digits = 0;
        // At most nine digits are read, so the value fits an int; a longer run leaves the rest
        // unread for the next step.
        while (FPos < FText.size() && FText[FPos].unicode() >= '0' && FText[FPos].unicode() <= '9' &&
               digits < 9) {
            value = value * 10 + (FText[FPos].unicode() - '0');
            ++digits;
            ++FPos;
        }
        return digits > 0;
    }
    bool AtMarker() {
        SkipBlanks();
        // Any letter counts here; ScanTime then decides whether it is a known marker.
        return FPos < FText.size() && FText[FPos].isLetter();
    }
    bool ScanMarker(const String& marker) {
        // An empty settings string is skipped, since it would match anywhere.
        if (marker.isEmpty() || FText.mid(FPos, marker.size()).compare(marker, Qt::CaseInsensitive) != 0)
            return false;
        FPos += marker.size();
        return true;
    }
    static char DateOrder() {
        for (QChar c : FormatSettings.ShortDateFormat) {
            const char16_t u = c.toUpper().unicode();
            if (u == 'D' || u == 'M' || u == 'Y') return static_cast<char>(u);
        }
        return 'D';
    }
};

} // namespace

bool TryStrToDate(const String& S, TDateTime& Value) {
    TDateScanner scan(S);
    TDateTime v;
    // The whole text must be a date, trailing spaces aside.
    if (!scan.ScanDate(v) || !scan.AtEnd()) return false;
    Value = v;
    return true;
}

bool TryStrToTime(const String& S, TDateTime& Value) {
    TDateScanner scan(S);
    TDateTime v;
    if (!scan.ScanTime(v) || !scan.AtEnd()) return false;
    Value = v;
    return true;
}

bool TryStrToDateTime(const String& S, TDateTime& Value) {
    TDateScanner scan(S);
    TDateTime date = 0, time = 0;
    // Accepts a date alone, a date followed by a time, or a time alone. When no date can be read,
    // ScanDate has restored the position, so the text is tried as a time from the start.
    if (scan.ScanDate(date)) {
        if (!scan.AtEnd() && !scan.ScanTime(time)) return false;
    } else if (!scan.ScanTime(time)) {
        return false;
    }
    // Anything left over fails. A date of 1899-12-29 (-1) at 06:00 (0.25) then gives -1.25, which
    // SplitStamp decodes back to that day and time.
    if (!scan.AtEnd()) return false;
    // Before 1899-12-30 the time of day counts away from zero, as the original stores it.
    Value = date < 0 ? date - time : date + time;
    return true;
}

namespace {

// Turns a failed Try into EConvertError naming the text and What, as in "'x' is not a valid date".
TDateTime ConvertDate(bool (*Try)(const String&, TDateTime&), const String& S, const char* What) {
    TDateTime v = 0;
    if (!Try(S, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(S, QString::fromLatin1(What)));
    return v;
}

} // namespace

TDateTime StrToDate(const String& S) {
    return ConvertDate(TryStrToDate, S, "date");
}

TDateTime StrToTime(const String& S) {
    return ConvertDate(TryStrToTime, S, "time");
}

TDateTime StrToDateTime(const String& S) {
    return ConvertDate(TryStrToDateTime, S, "date and time");
}

// Qt's shortest text that reads back as the same double, always with '.' whatever FormatSettings
// holds.
String FloatToShortestText(double Value) {
    return String::number(Value, 'g', QLocale::FloatingPointShortest);
}
