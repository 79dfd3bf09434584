/*
 * Keeps the working month and year in two globals, uses them to check dates and to complete partly
 * typed dates, and adds small helpers for padding, number parsing, popping a menu under a button,
 * the wait cursor, tiling a bitmap, published properties by name and opening an address in a
 * browser. Until SetLunaAnLucru sets a valid period, EsteInLunaLucru accepts every date and
 * CompleteazaDataLucru completes dates with today's month and year. The browser routines check the
 * address first, then look for the program, then start it.
 */
#include "framework/BrixCtrl32Tools.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixTouchMenu.h"

#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/Process.h"

int LunaLucru = 0;
int AnLucru = 0;

void SetLunaAnLucru(int Luna, int An) {
    LunaLucru = Luna;
    AnLucru = An;
}

bool AreLunaLucru() {
    return LunaLucru >= 1 && LunaLucru <= 12 && AnLucru > 0;
}

bool EsteInLunaLucru(TDateTime Date) {
    if (!AreLunaLucru()) return true;
    Word y = 0, m = 0, d = 0;
    DecodeDate(Date, y, m, d);
    // Counting months from year 0 compares year and month in one step: March 2005 gives 2005*12+3
    // = 24063, and only a date in that month and year gives the same number.
    return y * 12 + m == AnLucru * 12 + LunaLucru;
}

bool EsteAnBisect(Word Year) {
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

Word LastDayOfMonth(Word Month, Word Year) {
    switch (Month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        // February of 1900 has 28 days because 1900 is divisible by 100 and not by 400; February
        // of 2000 has 29.
        return EsteAnBisect(Year) ? 29 : 28;
    default:
        return 0;
    }
}

namespace {

// The part of Rest before the first separator (all of it when there is none); Rest keeps what follows.
String TakePart(String& Rest, QChar D) {
    const auto p = Rest.indexOf(D);
    if (p < 0) {
        String part = Rest;
        Rest.clear();
        return Trim(part);
    }
    String part = Rest.left(p);
    // The separator goes out with the part, so the next call starts just after it.
    Rest.remove(0, p + 1);
    return Trim(part);
}

String TwoDigits(const String& S) {
    return S.size() == 1 ? "0" + S : S;
}

} // namespace

void CompleteazaData(String& Text, Word Year, Word Month) {
    if (Year == 0 || Month == 0) {
        // No working period: the date is completed in today's month and year, never in month 0.
        Word y = 0, m = 0, d = 0;
        DecodeDate(Date(), y, m, d);
        if (Year == 0) Year = y;
        if (Month == 0) Month = m;
    }
    const QChar D = FormatSettings.DateSeparator;
    String rest = Trim(Text);
    // There is nothing to complete when the text holds only separators and blanks, as an empty
    // mask does, or when no day comes before the first separator.
    if (Trim(String(rest).remove(D)).isEmpty() || rest.startsWith(D)) return;
    // For "5 .  .    " with month 3 of 2005: the day part "5" becomes "05", the blank month part
    // becomes "03", and with nothing left for the year "2005" is used, giving "05.03.2005".
    const String day = TwoDigits(TakePart(rest, D));
    String month = TakePart(rest, D);
    if (month.isEmpty()) month = IntToStr(static_cast<int>(Month));
    month = TwoDigits(month);
    // A typed year is kept as typed, but one that still has blanks of the mask inside it is
    // replaced whole by Year.
    const String year =
        !rest.isEmpty() && !rest.contains(QLatin1Char(' ')) ? rest : IntToStr(static_cast<int>(Year));
    Text = day + D + month + D + year;
}

void CompleteazaDataLucru(String& Text) {
    if (AreLunaLucru())
        CompleteazaData(Text, static_cast<Word>(AnLucru), static_cast<Word>(LunaLucru));
    else
        CompleteazaData(Text, 0, 0);
}

String ZString(int Value, int Width, char16_t Pad) {
    // ZString(7, 3, '0') gives "007"; a number already wider than Width comes back whole.
    return IntToStr(Value).rightJustified(Width, QChar(Pad));
}

int HexVal(const String& Text) {
    return StrToInt(Text);
}

void DoPopUpFromButton(TControl* Button, TPopupMenu* Menu) {
    if (!Button || !Menu) return;
    // This is the button's lower-left corner in screen coordinates, so the menu opens just below
    // the button.
    const TPoint p = Button->ClientToScreen(Point(0, Button->Height()));
    if (TouchScreenMode)
        TFrmTouchMenu::ExecuteMenu(p.X, p.Y, Menu);
    else
        Menu->Popup(p.X, p.Y);
}

void BEGIN_DATABASE_OPERATION() {
    Screen->SetCursor(crHourGlass);
}

void END_DATABASE_OPERATION() {
    Screen->SetCursor(crDefault);
}

void TBrixGraphicUtils::FillWithBitmap(TCanvas* Canvas, const TRect& R, TBitmap* Bitmap) {
    if (!Canvas || !Bitmap || Bitmap->Empty() || R.IsEmpty()) return;
    // Only one row is drawn, as high as the smaller of the bitmap and R.
    const int h = Min(Bitmap->Height(), R.Height());
    for (int x = R.Left; x < R.Right; x += Bitmap->Width()) {
        // The last copy is narrowed to what remains of R: with R 250 wide and a bitmap 100 wide,
        // the copies are 100, 100 and 50 pixels wide.
        const int w = Min(Bitmap->Width(), R.Right - x);
        Canvas->CopyRect(Rect(x, R.Top, x + w, R.Top + h), Bitmap->Canvas(), Rect(0, 0, w, h));
    }
}

bool SetProperty(TObject* Obj, const String& PropName, TObject* Value) {
    const TPropInfo* p = Obj ? GetPropInfo(Obj, PropName) : nullptr;
    // Because of this check, a missing, non-object or read-only property answers false without
    // calling the setter.
    if (!p || p->Kind != TTypeKind::tkClass || !p->Set) return false;
    try {
        SetPropValue(Obj, PropName, TValue(Value));
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool HasProperty(TObject* Obj, const String& PropName) {
    return Obj && IsPublishedProp(Obj, PropName);
}

String GetPropertyValueAsString(TObject* Obj, const String& PropName) {
    const TValue v = GetPropValue(Obj, PropName);
    switch (v.ValueKind()) {
    case TValue::vkFloat:
        return FloatToStr(v.AsFloat());
    case TValue::vkSet: {
        String r;
        // Set members are joined with commas and no spaces; an empty set gives an empty string.
        for (const String& item : v.Items())
            r += (r.isEmpty() ? "" : ",") + item;
        return r;
    }
    default:
        return v.AsString();
    }
}

String BrowserProgram;

String GetDefaultBrowser() {
    // The desktop's handler for web addresses, unless a browser is named.
    return FindProgramInPath(BrowserName());
}

String BrowserName() {
    return BrowserProgram.isEmpty() ? String("xdg-open") : BrowserProgram;
}

namespace {

// The address as the browser gets it, or empty when it is neither a web nor a file address.
String BrowserAddress(const String& Address) {
    const String a = Trim(Address);
    qsizetype i = 0;
    // The scheme scan stops at the first character that is not an ASCII letter, digit, '+', '-' or
    // '.'.
    while (i < a.size() && (a[i].isLetterOrNumber() || a[i] == '+' || a[i] == '-' || a[i] == '.') &&
           a[i].unicode() < 128)
        ++i;
    // A scheme needs at least one character, a letter first and a colon after it; "https:" alone
    // is refused because nothing follows the colon, and any scheme besides http, https and file
    // gives empty.
    if (i > 0 && i < a.size() && a[i] == ':' && a[0].isLetter()) {
        const String scheme = a.left(i).toLower();
        const bool known = scheme == "http" || scheme == "https" || scheme == "file";
        return known && a.size() > i + 1 ? a : String();
    }
    if (a.startsWith("www.", Qt::CaseInsensitive)) return "http://" + a;
    if (a.startsWith(QLatin1Char('/'))) return a;
    return String();
}

} // namespace

void OpenInDefaultBrowser(const String& Address) {
    const String address = BrowserAddress(Address);
    // The address is checked before the browser is looked up, so a bad address is reported even
    // when no browser exists.
    if (address.isEmpty()) throw EInvalidOperation(String("Not a web or file address: %1").arg(Address));
    const String browser = GetDefaultBrowser();
    if (browser.isEmpty()) throw EOSError(String("No web browser found to open %1").arg(address));
    // The address is passed as the one argument of the started program.
    if (!StartProcess(browser, {address}))
        throw EOSError(String("Cannot start %1 for %2").arg(browser, address));
}
