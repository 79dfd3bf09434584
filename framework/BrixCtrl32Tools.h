#pragma once
// Small routines the framework shares: dates of the working period, padding, minimum and maximum,
// number parsing, tiling a picture, and the default web browser.
#include "platform/gui/Graphics.h"

// The working period (month 1..12 and year) that date completion and date checks use; 0 until the
// host application sets it through SetLunaAnLucru.
extern int LunaLucru;
extern int AnLucru;
void SetLunaAnLucru(int Luna, int An);
// Whether the host has set a working period.
bool AreLunaLucru();
// Whether the date lies in the working month and year; every date does while no period is set.
bool EsteInLunaLucru(TDateTime Date);

// Divisible by 4 and not by 100, or divisible by 400.
bool EsteAnBisect(Word Year);
// The last day of the month; 0 for a month that is not 1..12.
Word LastDayOfMonth(Word Month, Word Year);
// Completes a date typed into a masked date field ("5 .  .    " becomes "05.03.2005" for month 3 of
// 2005): a missing month or year is taken from Month and Year, one-digit days and months get a
// leading "0". A text without a day is left as it is. The separator is the platform's date separator.
// A Year or Month of 0 (no working period) takes today's.
void CompleteazaData(String& Text, Word Year, Word Month);
// CompleteazaData with the working period (today's month and year while none is set).
void CompleteazaDataLucru(String& Text);

// Value in decimal, padded on the left with Pad up to Width characters (never cut).
String ZString(int Value, int Width, char16_t Pad);

inline int Min(int A, int B) {
    return A < B ? A : B;
}
inline int Max(int A, int B) {
    return A > B ? A : B;
}
inline double Min(double A, double B) {
    return A < B ? A : B;
}
inline double Max(double A, double B) {
    return A > B ? A : B;
}

// The text as an integer: decimal, or hexadecimal after "$" (or "0x"); EConvertError otherwise.
int HexVal(const String& Text);

class TControl;
class TPopupMenu;

// Opens Menu under Button's lower-left corner; in touch-screen mode as the touch menu.
void DoPopUpFromButton(TControl* Button, TPopupMenu* Menu);

// The hourglass for the whole application during a database operation, and back to the default cursor.
void BEGIN_DATABASE_OPERATION();
void END_DATABASE_OPERATION();
// Keeps the hourglass for its lifetime, so that the cursor comes back even when an exception passes.
class TDatabaseOperationCursor {
public:
    TDatabaseOperationCursor() { BEGIN_DATABASE_OPERATION(); }
    ~TDatabaseOperationCursor() { END_DATABASE_OPERATION(); }
    TDatabaseOperationCursor(const TDatabaseOperationCursor&) = delete;
    TDatabaseOperationCursor& operator=(const TDatabaseOperationCursor&) = delete;
};

class TBrixGraphicUtils {
public:
    // Tiles Bitmap across R from left to right, the last copy cut to R.
    static void FillWithBitmap(TCanvas* Canvas, const TRect& R, TBitmap* Bitmap);
};

// Published properties by name. SetProperty sets an object property to Value (which must be of the
// property's class) and answers whether it did: false when there is no such property, when it does not
// hold objects, or when setting it fails.
bool SetProperty(TObject* Obj, const String& PropName, TObject* Value);
bool HasProperty(TObject* Obj, const String& PropName);
// The value as text: numbers in decimal, enumerations and sets by their names ("fsBold,fsItalic").
// EPropertyError when there is no such property.
String GetPropertyValueAsString(TObject* Obj, const String& PropName);

// The program that opens web addresses; empty means the desktop's handler for them.
extern String BrowserProgram;
// The path of the program that opens web addresses, empty when there is none.
String GetDefaultBrowser();
// The browser by name, for telling that it is missing: BrowserProgram, else the desktop's handler.
String BrowserName();
// Opens a web (http, https; a bare "www." address is taken as http) or file address in the default
// browser. The address reaches the browser as one argument. Raises an exception for any other
// address, when there is no browser, or when it cannot be started.
void OpenInDefaultBrowser(const String& Address);
