// Numbers formatted by a picture ("#,##0.00", "0.0E+00", '"ron" 0.00;(0.00);zero') and by kind, with the
// locale's decimal and thousand separators.
#include "platform/os/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// One section of a picture, read once.
struct TPicture {
    String Prefix;      // text before the first digit
    String Suffix;      // text after the last digit (and the exponent)
    int IntZeros = 0;   // '0's before the decimal point: the least integer digits shown
    int FracZeros = 0;  // the least decimals shown (up to the last '0' after the point)
    int FracDigits = 0; // the most decimals shown ('0' and '#' after the point)
    bool Thousands = false;
    bool HasDigits = false;
    bool Exponent = false;
    bool ExponentPlus = false; // "E+": the sign of a positive exponent is shown too
    int ExponentZeros = 0;
};

// The sections of a picture, split at ';' outside quotes.
std::vector<String> Sections(const String& Format) {
    std::vector<String> r(1);
    QChar quote;
    for (const QChar c : Format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            r.emplace_back();
            continue;
        }
        r.back() += c;
    }
    return r;
}

TPicture ReadPicture(const String& Section) {
    TPicture p;
    bool point = false, afterDigits = false;
    int fracSeen = 0;
    for (qsizetype i = 0; i < Section.size(); ++i) {
        const QChar c = Section[i];
        String& text = afterDigits ? p.Suffix : p.Prefix;
        if (c == '\'' || c == '"') {
            const qsizetype end = Section.indexOf(c, i + 1);
            text += Section.mid(i + 1, (end < 0 ? Section.size() : end) - i - 1);
            i = end < 0 ? Section.size() : end;
            continue;
        }
        const bool digit = c == '0' || c == '#';
        if (digit && !afterDigits) {
            p.HasDigits = true;
            if (point) {
                ++fracSeen;
                ++p.FracDigits;
                if (c == '0') p.FracZeros = fracSeen;
            } else if (c == '0') {
                ++p.IntZeros;
            }
            continue;
        }
        if (p.HasDigits && !afterDigits) {
            if (c == '.' && !point) {
                point = true;
                continue;
            }
            if (c == ',') {
                if (!point) p.Thousands = true;
                continue;
            }
            if ((c == 'E' || c == 'e') && i + 1 < Section.size() &&
                (Section[i + 1] == '+' || Section[i + 1] == '-')) {
                p.Exponent = true;
                p.ExponentPlus = Section[i + 1] == '+';
                i += 2;
                while (i < Section.size() && Section[i] == '0') {
                    ++p.ExponentZeros;
                    ++i;
                }
                --i;
                afterDigits = true;
                continue;
            }
            afterDigits = true;
        }
        (afterDigits ? p.Suffix : p.Prefix) += c;
    }
    return p;
}

String Grouped(const String& Digits, QChar Separator) {
    String r;
    const qsizetype n = Digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) r += Separator;
        r += Digits[i];
    }
    return r;
}

// The value's digits as the picture shows them (no sign).
String Digits(double Value, const TPicture& P, const TFormatSettings& S) {
    int exponent = 0;
    if (P.Exponent && Value != 0) {
        // As many integer digits as the picture has before its point (at least one).
        const int intDigits = std::max(1, P.IntZeros);
        exponent = static_cast<int>(std::floor(std::log10(Value))) - (intDigits - 1);
        Value /= std::pow(10.0, exponent);
        if (std::round(Value * std::pow(10.0, P.FracDigits)) >= std::pow(10.0, intDigits + P.FracDigits)) {
            Value /= 10;
            ++exponent;
        }
    }
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", P.FracDigits, Value);
    String fixed = String::fromLatin1(buf);
    const qsizetype dot = fixed.indexOf('.');
    String whole = dot < 0 ? fixed : fixed.left(dot);
    String frac = dot < 0 ? String() : fixed.mid(dot + 1);
    while (frac.size() > P.FracZeros && frac.endsWith('0'))
        frac.chop(1);
    if (whole == "0" && P.IntZeros == 0) whole.clear();
    while (whole.size() < P.IntZeros)
        whole.prepend('0');
    String r = P.Thousands ? Grouped(whole, S.ThousandSeparator) : whole;
    if (!frac.isEmpty()) r += S.DecimalSeparator + frac;
    if (P.Exponent) {
        String e = String::number(std::abs(exponent));
        while (e.size() < P.ExponentZeros)
            e.prepend('0');
        r += 'E';
        r += exponent < 0 ? "-" : (P.ExponentPlus ? "+" : "");
        r += e;
    }
    return r;
}

} // namespace

String FormatFloat(const String& Format, double Value) {
    return FormatFloat(Format, Value, FormatSettings);
}

String FormatFloat(const String& Format, double Value, const TFormatSettings& Settings) {
    if (Format.isEmpty() || std::isnan(Value) || std::isinf(Value)) return FloatToStr(Value, Settings);
    const std::vector<String> sections = Sections(Format);
    const TPicture positive = ReadPicture(sections[0]);
    // Numbers too large for a fixed picture are written in the general form.
    if (std::fabs(Value) >= 1e18 && !positive.Exponent) return FloatToStr(Value, Settings);
    TPicture p = positive;
    bool minus = Value < 0;
    if (minus && sections.size() > 1 && !sections[1].isEmpty()) {
        p = ReadPicture(sections[1]);
        minus = false;
    }
    const double magnitude = std::fabs(Value);
    // Zero is what the positive picture would show as nothing but zeros.
    bool zero = true;
    for (const QChar c : Digits(magnitude, positive, Settings))
        if (c >= '1' && c <= '9') zero = false;
    if (zero && sections.size() > 2 && !sections[2].isEmpty()) {
        p = ReadPicture(sections[2]);
        minus = false;
    }
    if (zero) minus = false;
    if (!p.HasDigits) return p.Prefix + p.Suffix;
    return p.Prefix + (minus ? "-" : "") + Digits(magnitude, p, Settings) + p.Suffix;
}

String FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits) {
    return FloatToStrF(Value, Format, Precision, Digits, FormatSettings);
}

String FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                   const TFormatSettings& Settings) {
    if (std::isnan(Value) || std::isinf(Value)) return FloatToStr(Value, Settings);
    Precision = std::clamp(Precision, 1, 18);
    switch (Format) {
    case ffFixed:
    case ffNumber: {
        // Beyond the precision the general form says it better.
        if (Value != 0 && std::log10(std::fabs(Value)) >= Precision)
            return FloatToStrF(Value, ffGeneral, Precision, 0, Settings);
        const String picture = (Format == ffNumber ? String("#,##0") : String("0")) +
                               (Digits > 0 ? "." + String(std::clamp(Digits, 0, 18), '0') : String());
        return FormatFloat(picture, Value, Settings);
    }
    case ffExponent:
        return FormatFloat("0." + String(Precision - 1, '0') + "E+" + String(std::clamp(Digits, 0, 4), '0'),
                           Value, Settings);
    case ffGeneral:
    default: {
        if (Value == 0) return "0";
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*g", Precision, Value);
        const double rounded = std::strtod(buf, nullptr);
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
        if (exponent >= Precision || exponent < -5)
            return FormatFloat("0." + String(Precision - 1, '#') + "E+0", rounded, Settings);
        return FormatFloat("0." + String(std::max(0, Precision - 1 - exponent), '#'), rounded, Settings);
    }
    }
}
