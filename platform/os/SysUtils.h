#pragma once
// Strings, exceptions and conversions as the framework expects them of its class library.
#include <QString>
#include <cstdint>
#include <stdexcept>

using String = QString;

// Base of every error the framework raises: a plain message.
class Exception : public std::exception {
public:
    explicit Exception(const String& msg) : FMessage(msg), FUtf8(msg.toUtf8().toStdString()) {}
    ~Exception() override = default;
    const String& Message() const { return FMessage; }
    void SetMessage(const String& msg) {
        FMessage = msg;
        FUtf8 = msg.toUtf8().toStdString();
    }
    const char* what() const noexcept override { return FUtf8.c_str(); }
    // The class name as the original library reports it ("EConvertError", ...).
    virtual const char* ClassName() const { return "Exception"; }

private:
    String FMessage;
    std::string FUtf8;
};

#define BRX_DECLARE_EXCEPTION(Name, Base)                                                                    \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
        const char* ClassName() const override { return #Name; }                                             \
    };

BRX_DECLARE_EXCEPTION(EConvertError, Exception)
BRX_DECLARE_EXCEPTION(EInOutError, Exception)
BRX_DECLARE_EXCEPTION(EStreamError, Exception)
BRX_DECLARE_EXCEPTION(EFCreateError, EStreamError)
BRX_DECLARE_EXCEPTION(EFOpenError, EStreamError)
BRX_DECLARE_EXCEPTION(EReadError, EStreamError)
BRX_DECLARE_EXCEPTION(EWriteError, EStreamError)
BRX_DECLARE_EXCEPTION(EResNotFound, Exception)
BRX_DECLARE_EXCEPTION(EComponentError, Exception)
BRX_DECLARE_EXCEPTION(EListError, Exception)
BRX_DECLARE_EXCEPTION(EStringListError, Exception)
BRX_DECLARE_EXCEPTION(EPropertyError, Exception)
BRX_DECLARE_EXCEPTION(EClassNotFound, Exception)
BRX_DECLARE_EXCEPTION(EInvalidOperation, Exception)
BRX_DECLARE_EXCEPTION(EInvalidPointer, Exception)
BRX_DECLARE_EXCEPTION(EAbort, Exception)
BRX_DECLARE_EXCEPTION(EOSError, Exception)
BRX_DECLARE_EXCEPTION(EIntError, Exception)
BRX_DECLARE_EXCEPTION(ERangeError, EIntError)
BRX_DECLARE_EXCEPTION(EIntOverflow, EIntError)
BRX_DECLARE_EXCEPTION(EDivByZero, EIntError)
BRX_DECLARE_EXCEPTION(EOutOfResources, Exception)

// ---------------------------------------------------------------------------------------------------------
// Conversions, string routines, file names and dates, with the original library's rules and messages.
// ---------------------------------------------------------------------------------------------------------
#include "platform/gui/Types.h"

#include <QChar>

// Locale-dependent formats, taken from the user's locale at start as the original takes them from the
// system; callers may change the global (tests set fixed values).
struct TFormatSettings {
    QChar DecimalSeparator = '.';
    QChar ThousandSeparator = ',';
    QChar DateSeparator = '/';
    QChar TimeSeparator = ':';
    String ShortDateFormat = "dd/mm/yyyy";
    String LongDateFormat = "dddd, d mmmm yyyy";
    String ShortTimeFormat = "hh:nn";
    String LongTimeFormat = "hh:nn:ss";
    String TimeAMString = "AM";
    String TimePMString = "PM";
    String ShortMonthNames[12];
    String LongMonthNames[12];
    String ShortDayNames[7]; // Sunday first, as DayOfWeek counts
    String LongDayNames[7];

    // English names and the formats above.
    static TFormatSettings Invariant();
    // The user's locale.
    static TFormatSettings FromSystem();
    // A locale by its name ("ro_RO", "en_US"); the invariant settings for "C" or one not known.
    static TFormatSettings FromLocale(const String& Name);
};
extern TFormatSettings FormatSettings;

// --- integers and floats ---
String IntToStr(int Value);
String IntToStr(std::int64_t Value);
// Decimal, or hexadecimal after "$", "0x" or "x"; an optional sign and leading blanks. Anything else
// raises EConvertError "'x' is not a valid integer value".
int StrToInt(const String& S);
int StrToIntDef(const String& S, int Default);
bool TryStrToInt(const String& S, int& Value);
// Upper-case hex digits, at least Digits of them; negative values as their 32-bit two's complement.
String IntToHex(int Value, int Digits);
// General format with 15 significant digits: "1.5", "0.0001", "1E-5", "1.5E20".
String FloatToStr(double Value);
// The shortest text that reads back as Value, with "." and no thousands separators (for comparing values as
// text, never for showing them).
String FloatToShortestText(double Value);
String FloatToStr(double Value, const TFormatSettings& Settings);
// Blanks around the number are allowed; anything else raises EConvertError
// "'x' is not a valid floating point value".
double StrToFloat(const String& S);
double StrToFloat(const String& S, const TFormatSettings& Settings);
double StrToFloatDef(const String& S, double Default);
bool TryStrToFloat(const String& S, double& Value);
bool TryStrToFloat(const String& S, double& Value, const TFormatSettings& Settings);

// A number by a picture: sections "positive;negative;zero"; '0' a digit always shown, '#' one shown when
// there is one, the first '.' the decimal separator, ',' before it groups thousands, "E+00"/"E-00" an
// exponent, text in '...' or "..." and other characters copied. An empty picture (or a number too large
// for one without an exponent) gives the general form of FloatToStr.
String FormatFloat(const String& Format, double Value);
String FormatFloat(const String& Format, double Value, const TFormatSettings& Settings);
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };
// By kind: Precision significant digits (general, exponent), Digits decimals (fixed, number, which also
// groups thousands) or exponent digits.
String FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits);
String FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                   const TFormatSettings& Settings);

// --- strings ---
// Trimming removes control characters and blanks (everything up to ' ').
String Trim(const String& S);
String TrimLeft(const String& S);
String TrimRight(const String& S);
// UpperCase/LowerCase/SameText/CompareText touch only 'a'..'z'; the Ansi forms follow the full alphabet.
String UpperCase(const String& S);
String LowerCase(const String& S);
String AnsiUpperCase(const String& S);
String AnsiLowerCase(const String& S);
bool SameText(const String& S1, const String& S2);
int CompareText(const String& S1, const String& S2);
bool AnsiSameText(const String& S1, const String& S2);
// Alphabetical order; AnsiCompareStr puts a lower-case letter before its upper-case form.
int AnsiCompareText(const String& S1, const String& S2);
int AnsiCompareStr(const String& S1, const String& S2);
// 1-based position of SubStr in S, 0 when absent.
int Pos(const String& SubStr, const String& S);
// Count characters from the 1-based Index; out-of-range parts are clipped.
String Copy(const String& S, int Index, int Count);
enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag>;
String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags);
// 'S' with quotes inside doubled.
String QuotedStr(const String& S);

// --- file names and files ---
constexpr char PathDelim = '/';
// The folder part with its trailing delimiter ("/a/b/" of "/a/b/c.txt"), or "".
String ExtractFilePath(const String& FileName);
String ExtractFileName(const String& FileName);
// ".txt", including the dot; "" when the name has none.
String ExtractFileExt(const String& FileName);
String ChangeFileExt(const String& FileName, const String& Extension);
String IncludeTrailingPathDelimiter(const String& S);
String ExcludeTrailingPathDelimiter(const String& S);
// True for an existing file that is not a folder.
bool FileExists(const String& FileName);
bool DirectoryExists(const String& Directory);
// Creates the folder with every missing parent; an empty name raises EInOutError.
bool ForceDirectories(const String& Dir);
// Creates one folder; its parent must exist.
bool CreateDir(const String& Dir);
bool DeleteFile(const String& FileName);
// Fails when NewName exists already, as on the original's system.
bool RenameFile(const String& OldName, const String& NewName);

// --- dates and times (TDateTime: days since 1899-12-30, the time of day as the fraction) ---
constexpr double MSecsPerDay = 86400000.0;
TDateTime Now();
TDateTime Date();
TDateTime Time();
// Invalid parts raise EConvertError "Invalid argument to date encode" / "... time encode".
TDateTime EncodeDate(Word Year, Word Month, Word Day);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Value);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Value);
void DecodeDate(TDateTime Value, Word& Year, Word& Month, Word& Day);
void DecodeTime(TDateTime Value, Word& Hour, Word& Min, Word& Sec, Word& MSec);
bool IsLeapYear(Word Year);
Word DaysInAMonth(Word Year, Word Month);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime Value);
// Format letters (any case): c, d..dddddd, m..mmmm (minutes right after an hour), yy, yyyy, h, hh, n, nn,
// s, ss, z, zzz, t, tt, am/pm, a/p, ampm; "/" and ":" give the locale's separators; text in '...' or
// "..." is copied; any other character is copied as it stands.
String FormatDateTime(const String& Format, TDateTime Value);
String FormatDateTime(const String& Format, TDateTime Value, const TFormatSettings& Settings);
// FormatDateTime with "c".
String DateTimeToStr(TDateTime Value);
// Dates in the order of ShortDateFormat with DateSeparator (a missing year is this year; two-digit years
// fall within 50 years of today), times as h[:n[:s[.z]]] with TimeSeparator and an optional AM/PM.
// Failures raise EConvertError "'x' is not a valid date" / "... time" / "... date and time".
bool TryStrToDate(const String& S, TDateTime& Value);
bool TryStrToTime(const String& S, TDateTime& Value);
bool TryStrToDateTime(const String& S, TDateTime& Value);
TDateTime StrToDate(const String& S);
TDateTime StrToTime(const String& S);
TDateTime StrToDateTime(const String& S);
