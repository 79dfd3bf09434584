// The date and time picker and its drop-down month calendar, both drawn by the layer: the value is edited
// part by part from the keyboard, and the calendar is a control placed over the form while it is down,
// holding the mouse so that a click anywhere else closes it.
#include "platform/gui/DateTimePicker.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"

#include <algorithm>
#include <cmath>

using namespace brx::gui;

namespace {

// A TDateTime is the day (whole part, negative before 1899-12-30) and the time of day (the fraction's size).
double DatePart(TDateTime v) {
    // Truncates toward zero, so -1.25 gives -1 and not -2: the day part keeps the sign of the
    // whole value.
    return std::trunc(v);
}

double TimePart(TDateTime v) {
    // The size of the fraction whatever the sign, so the time is always within 0..1. For example,
    // -1.25 gives 0.25 and 3.75 gives 0.75.
    return std::fabs(v - std::trunc(v));
}

TDateTime Compose(double Date, double Time) {
    // Puts back together what DatePart and TimePart split. For a negative day the time is
    // subtracted, so Compose(-1, 0.25) is -1.25, and splitting that again gives -1 and 0.25.
    return Date >= 0 ? Date + Time : Date - Time;
}

// Plain ints, so a part can be stepped below zero or past its limit before Encode or Wrap brings
// it back into range.
struct TDateParts {
    int Year = 1899, Month = 12, Day = 30, Hour = 0, Min = 0, Sec = 0, MSec = 0;
};

// Splits the value with the library's DecodeDate and DecodeTime and copies the Word results into
// ints.
TDateParts Decode(TDateTime v) {
    TDateParts p;
    Word y, m, d, h, n, s, z;
    DecodeDate(v, y, m, d);
    DecodeTime(v, h, n, s, z);
    p.Year = y;
    p.Month = m;
    p.Day = d;
    p.Hour = h;
    p.Min = n;
    p.Sec = s;
    p.MSec = z;
    return p;
}

// The parts put together again, the day held within its month and the year within 1..9999.
TDateTime Encode(TDateParts p) {
    // Each field is clamped, never carried over. Month 13 becomes December of the same year, not
    // January of the next. Day 31 in a 30-day month becomes 30. Hours, minutes and seconds go to
    // EncodeTime as given, so callers keep them in range.
    p.Year = std::clamp(p.Year, 1, 9999);
    p.Month = std::clamp(p.Month, 1, 12);
    p.Day = std::clamp(p.Day, 1,
                       static_cast<int>(DaysInAMonth(static_cast<Word>(p.Year), static_cast<Word>(p.Month))));
    const TDateTime d =
        EncodeDate(static_cast<Word>(p.Year), static_cast<Word>(p.Month), static_cast<Word>(p.Day));
    const TDateTime t = EncodeTime(static_cast<Word>(p.Hour), static_cast<Word>(p.Min),
                                   static_cast<Word>(p.Sec), static_cast<Word>(p.MSec));
    return Compose(d, t);
}

// The same day Delta months on (held within that month), at midnight.
TDateTime MonthsOn(TDateTime Date, int Delta) {
    TDateParts p = Decode(Date);
    // Counts months from year 0 so that the year carries. December plus one is Year*12 + 11 + 1,
    // which divides back to Year + 1, month 1. January minus one goes back to December of the year
    // before. The day is then held within the new month by Encode, so the 31st moved into a 30-day
    // month becomes the 30th.
    const int months = p.Year * 12 + p.Month - 1 + Delta;
    p.Year = months / 12;
    p.Month = months % 12 + 1;
    p.Hour = p.Min = p.Sec = p.MSec = 0;
    return Encode(p);
}

// V + Delta within Low..High, going round.
int Wrap(int V, int Delta, int Low, int High) {
    // The number of values in the range, for example 31 for days 1..31.
    const int n = High - Low + 1;
    // Adding n before the second modulo turns a negative remainder positive. Wrap(1, -1, 1, 31) is
    // 1 + ((-1 % 31) + 31) % 31 = 31. Wrap(31, 1, 1, 31) is 1.
    return Low + (((V - Low + Delta) % n) + n) % n;
}

String DateText(TDateTime v) {
    // The short date form, used in the messages of the limit errors.
    return FormatDateTime(FormatSettings.ShortDateFormat, v);
}

// A small filled triangle pointing Dir (0 up, 1 down, 2 left, 3 right) centred in R.
void Arrow(TCanvas* C, const TRect& R, int Dir, TColor Color) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color);
    const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        switch (Dir) {
        case 0:
            C->FillRect(TRect(cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i));
            break;
        case 1:
            C->FillRect(TRect(cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i));
            break;
        case 2:
            C->FillRect(TRect(cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1));
            break;
        default:
            C->FillRect(TRect(cx - 1 + i, cy - 3 + i, cx + i, cy + 4 - i));
            break;
        }
    }
}

// Down swaps the highlight and shadow edges so the face looks pressed. The drop-down button is
// drawn this way while the calendar is down.
void RaisedButton(TCanvas* C, const TRect& R, bool Down) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(R);
    EdgeTopLeft(C, R, Down ? clBtnShadow : clBtnHighlight);
    EdgeBottomRight(C, R, Down ? clBtnHighlight : clBtnShadow);
}

} // namespace

// ====================================================================================================
// TDateTimePicker
// ====================================================================================================
TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCustomControl(AOwner) {
    // The styles take mouse capture for clicks and keep the height fixed. The value starts at the
    // current moment.
    FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csFixedHeight};
    FWidth = 186;
    FHeight = 21;
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
    FBrush->SetColor(FColor);
    FDateTime = Now();
    // Must run here so that FParts and the caret exist before the first paint, key or click.
    BuildParts();
}

TDateTimePicker::~TDateTimePicker() {
    // The calendar is the picker's: it goes with it, whatever it is placed on, quietly.
    FDroppedDown = false;
    if (FCalendar) {
        TDateTimeCalendar* c = FCalendar;
        // The pointer is cleared before the delete, so the notification the deletion may send
        // finds nothing to clear in Notification. Capture is let go before the calendar is
        // deleted.
        FCalendar = nullptr;
        if (c->MouseCapture()) c->SetMouseCapture(false);
        delete c;
    }
}

void TDateTimePicker::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    // Registered through FreeNotification when the calendar is made. When the calendar is
    // destroyed from outside, the pointer is cleared here, so later code only needs to test
    // FCalendar for null.
    if (Operation == opRemove && AComponent == FCalendar) {
        FCalendar = nullptr;
        FDroppedDown = false;
    }
}

// A limit of 0 counts as none. Only the day is compared and moved; the time of v is kept. With
// MinDate on day 45000, the value 44990.5 becomes 45000.5.
TDateTime TDateTimePicker::Clamp(TDateTime v) const {
    if (FMinDate != 0 && DatePart(v) < DatePart(FMinDate)) v = Compose(DatePart(FMinDate), TimePart(v));
    if (FMaxDate != 0 && DatePart(v) > DatePart(FMaxDate)) v = Compose(DatePart(FMaxDate), TimePart(v));
    return v;
}

// Throws instead of clamping. As in Clamp, only the day is compared and a limit of 0 is ignored.
void TDateTimePicker::CheckValid(TDateTime v) const {
    if (FMaxDate != 0 && DatePart(v) > DatePart(FMaxDate))
        throw EDateTimeError(String("Date exceeds maximum of %1").arg(DateText(FMaxDate)));
    if (FMinDate != 0 && DatePart(v) < DatePart(FMinDate))
        throw EDateTimeError(String("Date is less than minimum of %1").arg(DateText(FMinDate)));
}

void TDateTimePicker::SetDateTime(TDateTime v) {
    // A layout sets the value and the limits in any order: they are reconciled once it is read.
    if (!ComponentState().Contains(csLoading)) CheckValid(v);
    // Half-typed digits are dropped even when the value is unchanged, so the next paint shows the
    // stored value.
    FTyped.clear();
    if (v == FDateTime) return;
    // Unlike UserSet, this neither clamps nor calls Change: a value set from code must already lie
    // within the limits, and no OnChange follows.
    FDateTime = v;
    // An open calendar moves to the new day.
    if (FDroppedDown && FCalendar) FCalendar->SetDate(v);
    Invalidate();
}

TDateTime TDateTimePicker::Date() const {
    return DatePart(FDateTime);
}

void TDateTimePicker::SetDate(TDateTime v) {
    // Keeps the current time of day and takes only the day from v.
    SetDateTime(Compose(DatePart(v), TimePart(FDateTime)));
}

TDateTime TDateTimePicker::Time() const {
    return TimePart(FDateTime);
}

void TDateTimePicker::SetTime(TDateTime v) {
    // Keeps the current day and takes only the time from v.
    SetDateTime(Compose(DatePart(FDateTime), TimePart(v)));
}

void TDateTimePicker::SetMinDate(TDateTime v) {
    // Checked only against a maximum that is set, and only outside loading. Loaded sorts out
    // limits read in the wrong order.
    if (!ComponentState().Contains(csLoading) && v != 0 && FMaxDate != 0 && DatePart(v) > DatePart(FMaxDate))
        throw EDateTimeError(String("Date exceeds maximum of %1").arg(DateText(FMaxDate)));
    FMinDate = v;
    if (!ComponentState().Contains(csLoading)) {
        // Assigned directly, so neither SetDateTime's check nor Change runs. The value is moved
        // quietly to the new limit.
        FDateTime = Clamp(FDateTime);
        Invalidate();
    }
}

void TDateTimePicker::SetMaxDate(TDateTime v) {
    if (!ComponentState().Contains(csLoading) && v != 0 && FMinDate != 0 && DatePart(v) < DatePart(FMinDate))
        throw EDateTimeError(String("Date is less than minimum of %1").arg(DateText(FMinDate)));
    FMaxDate = v;
    if (!ComponentState().Contains(csLoading)) {
        // As in SetMinDate, the value is pulled within range without raising OnChange.
        FDateTime = Clamp(FDateTime);
        Invalidate();
    }
}

void TDateTimePicker::Loaded() {
    TCustomControl::Loaded();
    // Limits read the wrong way round leave only the lower one.
    if (FMinDate != 0 && FMaxDate != 0 && DatePart(FMinDate) > DatePart(FMaxDate)) FMaxDate = 0;
    // The value read from the layout is clamped here, not rejected, since SetDateTime skipped its
    // check while loading.
    FDateTime = Clamp(FDateTime);
}

void TDateTimePicker::SetKind(TDateTimeKind v) {
    if (v == FKind) return;
    // Only the date kind has a calendar, so an open calendar is closed without accepting before
    // the kind changes.
    if (FDroppedDown) CloseCalendar(false);
    FKind = v;
    BuildParts();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat v) {
    if (v == FDateFormat) return;
    // Rebuilds even for the time kind, although FormatString then ignores the date format.
    FDateFormat = v;
    BuildParts();
}

void TDateTimePicker::SetShowCheckbox(bool v) {
    if (v == FShowCheckbox) return;
    FShowCheckbox = v;
    Invalidate();
}

void TDateTimePicker::SetChecked(bool v) {
    if (v == FChecked) return;
    FChecked = v;
    Invalidate();
}

void TDateTimePicker::Change() {
    if (OnChange) OnChange(this);
}

void TDateTimePicker::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

void TDateTimePicker::CloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

// Used by changes the user makes to the value: stepping, typing and a day taken from the calendar.
// It clamps instead of throwing and ticks an unticked box. Change is called once, and only when
// the tick or the value really changed.
void TDateTimePicker::UserSet(TDateTime v) {
    v = Clamp(v);
    bool changed = false;
    if (FShowCheckbox && !FChecked) {
        FChecked = true;
        changed = true;
    }
    if (v != FDateTime) {
        FDateTime = v;
        changed = true;
    }
    if (!changed) return;
    Invalidate();
    Change();
}

// --- the parts ----------------------------------------------------------------------------------------
String TDateTimePicker::FormatString() const {
    // The time kind always uses the long time format, whatever FDateFormat is.
    if (FKind == dtkTime) return FormatSettings.LongTimeFormat;
    return FDateFormat == dfLong ? FormatSettings.LongDateFormat : FormatSettings.ShortDateFormat;
}

// The format's letters, as FormatDateTime reads them, cut into parts the caret can stand on and the text
// between them.
void TDateTimePicker::BuildParts() {
    const String f = FormatString();
    std::vector<TPart> parts;
    // Text next to text is merged, so the separator and any quoted text between two parts end up
    // in a single pkText entry.
    const auto literal = [&](const String& Text) {
        if (!parts.empty() && parts.back().Kind == pkText)
            parts.back().Format += Text;
        else
            parts.push_back({pkText, Text, TRect()});
    };
    // Tells minutes from months. An 'm' run after an hour part is read as minutes. Separators
    // between them do not reset this, since it is updated only after a non-text part: in 'h:mm'
    // the 'mm' is read as minutes.
    bool afterHour = false;
    for (int i = 0; i < f.size();) {
        const QChar c = f[i];
        const QChar lc = c.toLower();
        // A quote without its closing mate takes the rest of the format as text. For example, "d
        // 'of' mmmm" gives a day, the text ' of ', then a month.
        if (c == '\'' || c == '"') {
            const int end = f.indexOf(c, i + 1);
            literal(f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1));
            i = end < 0 ? f.size() : end + 1;
            continue;
        }
        // Tested before the single letters, so the 'a', 'm', 'p' and '/' inside are not read as
        // text, a month or the date separator.
        if (f.mid(i, 5).compare("am/pm", Qt::CaseInsensitive) == 0 ||
            f.mid(i, 3).compare("a/p", Qt::CaseInsensitive) == 0 ||
            f.mid(i, 4).compare("ampm", Qt::CaseInsensitive) == 0) {
            // The longest form wins: 'am/pm' is 5 letters, 'ampm' 4, 'a/p' 3.
            const int n = f.mid(i, 5).compare("am/pm", Qt::CaseInsensitive) == 0  ? 5
                          : f.mid(i, 4).compare("ampm", Qt::CaseInsensitive) == 0 ? 4
                                                                                  : 3;
            parts.push_back({pkAmPm, f.mid(i, n), TRect()});
            i += n;
            continue;
        }
        if (c == '/') {
            // The separator for the current settings is fixed in when the parts are built. A
            // change to FormatSettings shows only after the next BuildParts.
            literal(String(FormatSettings.DateSeparator));
            ++i;
            continue;
        }
        if (c == ':') {
            literal(String(FormatSettings.TimeSeparator));
            ++i;
            continue;
        }
        int n = 1;
        // Counts the repeats of the letter, ignoring case. For example, 'MMMM' gives n = 4.
        while (i + n < f.size() && f[i + n].toLower() == lc)
            ++n;
        const String run = f.mid(i, n).toLower();
        TPartKind kind = pkText;
        String format = run;
        if (lc == 'd') {
            // One or two d's are the day number. Three or more give the weekday name, cut to at
            // most 'dddd'.
            kind = n <= 2 ? pkDay : pkWeekDay;
            format = n <= 2 ? run : run.left(4);
        } else if (lc == 'm' && afterHour) {
            kind = pkMinute;
            format = n == 1 ? "n" : "nn";
        } else if (lc == 'm') {
            kind = pkMonth;
            // 'm' to 'mmmm': a number, a padded number, a short name or a long name.
            format = run.left(4);
        } else if (lc == 'y') {
            kind = pkYear;
            // One or two y's give two digits; three or more give four. TypeDigit counts digits by
            // this format.
            format = n <= 2 ? "yy" : "yyyy";
        } else if (lc == 'h') {
            kind = pkHour;
            format = n == 1 ? "h" : "hh";
        } else if (lc == 'n') {
            kind = pkMinute;
            format = n == 1 ? "n" : "nn";
        } else if (lc == 's') {
            kind = pkSecond;
            format = n == 1 ? "s" : "ss";
        }
        // Letters with no meaning here, such as spaces or commas, become text.
        if (kind == pkText)
            literal(f.mid(i, n));
        else
            parts.push_back({kind, format, TRect()});
        if (kind != pkText) afterHour = kind == pkHour;
        i += n;
    }
    // The caret starts on the first part for which Editable holds, or stays at -1 when there is
    // none. StepPart, TypeDigit and CommitTyped each return at once on -1.
    FParts = std::move(parts);
    FTyped.clear();
    FPart = -1;
    for (int i = 0; i < static_cast<int>(FParts.size()); ++i)
        if (Editable(i)) {
            FPart = i;
            break;
        }
    Invalidate();
}

bool TDateTimePicker::TwelveHour() const {
    // Whether the hour is shown and typed on a 12-hour clock; it depends only on the format having
    // an AM/PM part.
    return std::any_of(FParts.begin(), FParts.end(), [](const TPart& P) { return P.Kind == pkAmPm; });
}

String TDateTimePicker::PartText(const TPart& P) const {
    if (P.Kind == pkText) return P.Format;
    // A 12-hour clock when the format has an AM/PM part.
    if (P.Kind == pkHour) {
        const bool twelve = TwelveHour();
        int h = Decode(FDateTime).Hour;
        // For example, hour 0 shows 12, 13 shows 1 and 12 stays 12. With 'hh', 9 shows as '09'.
        if (twelve) h = h % 12 == 0 ? 12 : h % 12;
        const String t = String::number(h);
        return P.Format == "hh" ? t.rightJustified(2, '0') : t;
    }
    // Each other part is formatted alone with its own letters, for example 'mmm' for the month's
    // short name.
    return FormatDateTime(P.Format, FDateTime);
}

String TDateTimePicker::GetText() const {
    // Joins every part's text. Typed digits and the checkbox state are ignored, so the stored
    // value is shown.
    String t;
    for (const TPart& p : FParts)
        t += PartText(p);
    return t;
}

void TDateTimePicker::MovePart(int Delta) {
    // Typed digits are committed before the caret leaves their part.
    CommitTyped();
    // Walks by Delta past the parts that are not Editable. If none is found in that direction, the
    // caret stays where it was. Home and End start from -1 or from the size so that the first or
    // last editable part is found.
    for (int i = FPart + Delta; i >= 0 && i < static_cast<int>(FParts.size()); i += Delta)
        if (Editable(i)) {
            FPart = i;
            break;
        }
    Invalidate();
}

void TDateTimePicker::StepPart(int Delta) {
    // Only the part under the caret changes, wrapping within its own range. Stepping the day past
    // a month's last day gives the 1st of the same month, not the next month.
    CommitTyped();
    if (FPart < 0) return;
    TDateParts p = Decode(FDateTime);
    switch (FParts[FPart].Kind) {
    case pkDay:
        p.Day = Wrap(p.Day, Delta, 1, DaysInAMonth(static_cast<Word>(p.Year), static_cast<Word>(p.Month)));
        break;
    case pkWeekDay:
        // A weekday has no range of its own, so the whole value moves by Delta days.
        UserSet(FDateTime + Delta);
        return;
    case pkMonth:
        p.Month = Wrap(p.Month, Delta, 1, 12);
        break;
    case pkYear:
        // The year is not wrapped: Encode holds it within 1..9999.
        p.Year += Delta;
        break;
    case pkHour:
        p.Hour = Wrap(p.Hour, Delta, 0, 23);
        break;
    case pkMinute:
        p.Min = Wrap(p.Min, Delta, 0, 59);
        break;
    case pkSecond:
        p.Sec = Wrap(p.Sec, Delta, 0, 59);
        break;
    case pkAmPm:
        // Switches between the two halves of the day, keeping the hour on the clock: 9 becomes 21
        // and 21 becomes 9.
        p.Hour = (p.Hour + 12) % 24;
        break;
    case pkText:
        return;
    }
    UserSet(Encode(p));
}

void TDateTimePicker::TypeDigit(int Digit) {
    if (FPart < 0) return;
    const TPart& part = FParts[FPart];
    if (part.Kind == pkWeekDay || part.Kind == pkAmPm || part.Kind == pkText) return;
    // Digits gather in FTyped. Paint shows FTyped in place of the part's value while it is not
    // empty.
    FTyped += QChar('0' + Digit);
    const int n = FTyped.toInt();
    // The part is full when it has its digits, or when another digit could only make it too large.
    const int most = part.Kind == pkDay     ? 31
                     : part.Kind == pkMonth ? 12
                     : part.Kind == pkHour  ? (TwelveHour() ? 12 : 23)
                                            : 59;
    bool full;
    // A year waits for as many digits as its format shows: 2 for 'yy', 4 for 'yyyy'.
    if (part.Kind == pkYear)
        full = FTyped.size() >= (part.Format == "yy" ? 2 : 4);
    else
        full = FTyped.size() >= 2 || n * 10 > most;
    if (full) {
        // Committed, then the caret moves to the next editable part.
        CommitTyped();
        MovePart(1);
        return;
    }
    // Every digit but a year's shows at once; a year waits for its last digit.
    if (part.Kind != pkYear && n > 0) {
        // The digit is committed so it shows at once, and FTyped is restored so the next digit
        // still adds to it. Typing '1' in the month sets January, and a following '2' sets
        // December. A leading '0' is held without committing.
        const String typed = FTyped;
        CommitTyped();
        FTyped = typed;
    }
    Invalidate();
}

void TDateTimePicker::CommitTyped() {
    // FTyped is cleared before the checks, so an entry that is refused, such as day or month 0,
    // leaves the value as it was.
    if (FTyped.isEmpty() || FPart < 0) return;
    const String typed = FTyped;
    FTyped.clear();
    int n = typed.toInt();
    TDateParts p = Decode(FDateTime);
    switch (FParts[FPart].Kind) {
    case pkDay:
        if (n < 1) return;
        p.Day = n;
        break;
    case pkMonth:
        if (n < 1) return;
        p.Month = n;
        break;
    case pkYear:
        // A short year falls within 50 years of this one.
        if (typed.size() <= 2) {
            Word y, m, d;
            DecodeDate(Now(), y, m, d);
            // A two-digit year is put in the current century and moved by 100 when it lies more
            // than 50 years away. In year 2030, '85' becomes 2085, which is past 2080, so 1985;
            // '20' stays 2020.
            const int century = y / 100 * 100;
            n += century;
            if (n > y + 50) n -= 100;
            if (n < y - 50) n += 100;
        }
        if (n < 1) return;
        p.Year = n;
        break;
    case pkHour: {
        const bool twelve = TwelveHour();
        if (twelve) {
            if (n < 1 || n > 12) return;
            // n % 12 turns 12 into 0, and the half of the day comes from the current hour. Typing
            // 12 in the afternoon gives 12 and in the morning gives 0; typing 3 in the afternoon
            // gives 15.
            n = n % 12 + (p.Hour >= 12 ? 12 : 0);
        }
        // Two typed digits are held to the range. For example, 29 on a 24-hour clock becomes 23.
        p.Hour = std::min(n, 23);
        break;
    }
    case pkMinute:
        p.Min = std::min(n, 59);
        break;
    case pkSecond:
        p.Sec = std::min(n, 59);
        break;
    default:
        return;
    }
    UserSet(Encode(p));
}

// --- geometry and painting ------------------------------------------------------------------------------
TRect TDateTimePicker::ButtonRect() const {
    // As wide as a vertical scroll bar, at the right inside a 2-pixel border. std::max keeps the
    // edges from going below 2 in a very small control.
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    return TRect(std::max(2, FWidth - 2 - w), 2, std::max(2, FWidth - 2), std::max(2, FHeight - 2));
}

TRect TDateTimePicker::CheckRect() const {
    if (!FShowCheckbox) return TRect();
    // A 13-pixel box, centred in the height. When the box is hidden the rect is empty.
    const int top = (FHeight - 13) / 2;
    return TRect(4, top, 17, top + 13);
}

void TDateTimePicker::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    DrawSunkenEdge(c, r);
    const bool enabled = Enabled();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(enabled ? Color() : clBtnFace);
    c->FillRect(r);
    c->Font()->Assign(Font());
    // When the box is shown but unticked, the value is drawn grey and no part is highlighted.
    const bool showValue = !FShowCheckbox || FChecked;

    if (FShowCheckbox) {
        const TRect box = CheckRect();
        c->Brush()->SetColor(enabled ? clWindow : clBtnFace);
        c->FillRect(box);
        c->Brush()->SetColor(clBtnShadow);
        c->FrameRect(box);
        if (FChecked) {
            c->Pen()->SetColor(enabled ? clWindowText : clGrayText);
            // Three strokes, one pixel apart, make a thick tick.
            for (int i = 0; i < 3; ++i) {
                c->MoveTo(box.Left + 3, box.Top + 5 + i);
                c->LineTo(box.Left + 5, box.Top + 7 + i);
                c->LineTo(box.Left + 10, box.Top + 2 + i);
            }
        }
    }

    const TRect button = ButtonRect();
    int x = FShowCheckbox ? CheckRect().Right + 3 : r.Left + 2;
    const int y = (FHeight - c->TextHeight("0")) / 2;
    const bool focused = Focused() && !FDroppedDown;
    for (int i = 0; i < static_cast<int>(FParts.size()); ++i) {
        TPart& p = FParts[i];
        // The part being typed shows the digits typed so far in place of its value.
        const String text = (i == FPart && !FTyped.isEmpty()) ? FTyped : PartText(p);
        const int w = c->TextWidth(text);
        // Each part's Rect is stored here and read by MouseDown, so a click only finds a part
        // after a paint has placed it.
        p.Rect = TRect(x, y, x + w, y + c->TextHeight(text));
        const bool current = focused && showValue && i == FPart;
        if (current) {
            c->Brush()->SetColor(clHighlight);
            c->FillRect(p.Rect);
        }
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(current                  ? clHighlightText
                            : (enabled && showValue) ? Font()->Color()
                                                     : clGrayText);
        // Text is clipped at the button. Parts that start at or past the button are not drawn.
        if (x < button.Left) c->TextRect(TRect(x, r.Top, std::min(x + w, button.Left), r.Bottom), x, y, text);
        c->Brush()->SetStyle(bsSolid);
        x += w;
    }

    if (FKind == dtkDate) {
        // Shown pressed while the calendar is down.
        RaisedButton(c, button, FDroppedDown);
        Arrow(c, button, 1, enabled ? clBtnText : clGrayText);
    } else {
        // The time kind has two spin halves split at the middle, the same split MouseDown uses.
        const int mid = (button.Top + button.Bottom) / 2;
        const TRect up(button.Left, button.Top, button.Right, mid),
            down(button.Left, mid, button.Right, button.Bottom);
        RaisedButton(c, up, false);
        RaisedButton(c, down, false);
        Arrow(c, up, 0, enabled ? clBtnText : clGrayText);
        Arrow(c, down, 1, enabled ? clBtnText : clGrayText);
    }
}

void TDateTimePicker::CMEnter(TMessage& Message) {
    // Repainted because the caret's highlight is drawn only while the picker has focus.
    Invalidate();
    TCustomControl::CMEnter(Message);
}

void TDateTimePicker::CMExit(TMessage& Message) {
    // Typed digits are committed so they are kept when the focus leaves.
    CommitTyped();
    if (FDroppedDown) CloseCalendar(false);
    Invalidate();
    TCustomControl::CMExit(Message);
}

void TDateTimePicker::WMKillFocus(TWMKillFocus& Message) {
    // The calendar is closed without accepting, so the picker keeps its value.
    if (FDroppedDown) CloseCalendar(false);
    TCustomControl::WMKillFocus(Message);
}

void TDateTimePicker::CMFontChanged(TMessage& Message) {
    TCustomControl::CMFontChanged(Message);
    Invalidate();
}

void TDateTimePicker::CMEnabledChanged(TMessage& Message) {
    // Closes on disabling. SetDroppedDown also refuses to open while disabled.
    if (!Enabled() && FDroppedDown) CloseCalendar(false);
    TCustomControl::CMEnabledChanged(Message);
    Invalidate();
}

void TDateTimePicker::CMVisibleChanged(TMessage& Message) {
    if (!Visible() && FDroppedDown) CloseCalendar(false);
    TCustomControl::CMVisibleChanged(Message);
}

// --- input ------------------------------------------------------------------------------------------------
void TDateTimePicker::WMGetDlgCode(TMessage& Message) {
    // Asks for arrows and characters so they reach KeyDown and KeyPress. While the calendar is
    // down it asks for every key, so Return and Escape can reach the calendar.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (FDroppedDown) Message.Result |= DLGC_WANTALLKEYS;
}

void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
    // The base class runs first, so a handler that sets Key to 0 stops the picker from acting on
    // it.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    const bool alt = Shift.Contains(ssAlt);
    // While the calendar is down every key is used up. Alt+Up, Alt+Down and F4 accept and close;
    // other keys go to the calendar, since the focus stays on the picker.
    if (FDroppedDown) {
        if ((Key == VK_UP || Key == VK_DOWN) && alt) {
            CloseCalendar(true);
        } else if (Key == VK_F4) {
            CloseCalendar(true);
        } else if (FCalendar) {
            FCalendar->KeyDown(Key, Shift);
        }
        Key = 0;
        return;
    }
    // Only the date kind opens a calendar from the keyboard.
    if (FKind == dtkDate && ((Key == VK_DOWN && alt) || Key == VK_F4)) {
        SetDroppedDown(true);
        Key = 0;
        return;
    }
    if (alt) return;
    switch (Key) {
    case VK_LEFT:
        MovePart(-1);
        break;
    case VK_RIGHT:
        MovePart(1);
        break;
    case VK_UP:
        StepPart(1);
        break;
    case VK_DOWN:
        StepPart(-1);
        break;
    case VK_HOME:
        // Clearing FPart before MovePart makes the walk start from outside the list, so it lands
        // on the first (Home) or last (End) editable part.
        CommitTyped();
        FPart = -1;
        MovePart(1);
        break;
    case VK_END:
        CommitTyped();
        FPart = static_cast<int>(FParts.size());
        MovePart(-1);
        break;
    default:
        return;
    }
    Key = 0;
}

void TDateTimePicker::KeyPress(Char& Key) {
    TCustomControl::KeyPress(Key);
    // Characters are ignored while the calendar is down.
    if (Key.unicode() == 0 || FDroppedDown) return;
    if (Key.isDigit()) {
        TypeDigit(Key.digitValue());
        Key = QChar(0);
    } else if (Key == ' ' && FShowCheckbox) {
        // Typed digits are dropped here, not committed as a click on the box does.
        FTyped.clear();
        FChecked = !FChecked;
        Invalidate();
        Change();
        Key = QChar(0);
    }
}

void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Takes focus first, so a click makes the caret's highlight and keys work at once.
    if (CanFocus() && !Focused()) SetFocus();
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const TPoint p(X, Y);
    if (FShowCheckbox && CheckRect().Contains(p)) {
        CommitTyped();
        FChecked = !FChecked;
        Invalidate();
        Change();
        return;
    }
    const TRect button = ButtonRect();
    if (button.Contains(p)) {
        if (FKind == dtkDate) {
            // A second click on the button closes the calendar without accepting.
            SetDroppedDown(!FDroppedDown);
        } else {
            // The spin buttons step the part with the caret.
            StepPart(Y < (button.Top + button.Bottom) / 2 ? 1 : -1);
        }
        return;
    }
    // A click on a part puts the caret there.
    for (int i = 0; i < static_cast<int>(FParts.size()); ++i)
        if (Editable(i) && X >= FParts[i].Rect.Left && X < FParts[i].Rect.Right) {
            // A click on the part that already has the caret keeps its typed digits.
            if (i != FPart) {
                CommitTyped();
                FPart = i;
                Invalidate();
            }
            break;
        }
}

// --- the calendar -------------------------------------------------------------------------------------
void TDateTimePicker::SetDroppedDown(bool v) {
    if (v == FDroppedDown) return;
    if (!v) {
        CloseCalendar(false);
        return;
    }
    // Opens only for the date kind while enabled.
    if (FKind != dtkDate || !Enabled()) return;
    CommitTyped();
    TCustomForm* form = GetParentForm(this);
    // Placed on the form so it can reach past the picker's parent. Without a form it goes on the
    // parent, and with neither nothing opens.
    TWinControl* host = form ? static_cast<TWinControl*>(form) : Parent();
    if (!host) return;
    if (!FCalendar) {
        // Made once and kept. FreeNotification lets Notification clear the pointer if it is
        // destroyed elsewhere.
        FCalendar = new TDateTimeCalendar(this);
        FCalendar->FreeNotification(this);
    }
    // The calendar has the value before OnDropDown runs, so the handler can read or change it.
    FCalendar->SetDate(FDateTime);
    DropDown();
    if (!FCalendar) return; // the handler took the picker's calendar away
    FCalendar->SetParent(host);
    // In the picker's font, not the form's it is placed on.
    FCalendar->SetParentFont(false);
    FCalendar->Font()->Assign(Font());
    // Seven cell columns. The height covers the day-name row and six weeks under the title. This
    // leaves 2 pixels past the last row and column that DayRect places.
    const int w = FCalendar->CellWidth() * 7 + 4;
    const int h = FCalendar->TitleHeight() + FCalendar->CellHeight() * 7 + 6;
    // Under the picker, or above it when there is no room below; within the host's width.
    TPoint at = host->ScreenToClient(ClientToScreen(TPoint(0, FHeight)));
    if (at.Y + h > host->ClientHeight()) {
        const TPoint above = host->ScreenToClient(ClientToScreen(TPoint(0, 0)));
        // When it fits neither below nor above, it stays below.
        if (above.Y - h >= 0) at.Y = above.Y - h;
    }
    // Kept within the host's width. A calendar wider than the host is put at 0.
    at.X = std::max(0, std::min(at.X, host->ClientWidth() - w));
    FCalendar->SetBounds(at.X, at.Y, w, h);
    FCalendar->BringToFront();
    FCalendar->SetVisible(true);
    FDroppedDown = true;
    // The calendar holds the mouse, so a click anywhere reaches its MouseDown, which closes it on
    // a click outside.
    FCalendar->SetMouseCapture(true);
    Invalidate();
    // The focus goes to the picker, whose KeyDown passes keys on to the calendar.
    if (CanFocus() && !Focused()) SetFocus();
}

void TDateTimePicker::CloseCalendar(bool Accept) {
    if (!FDroppedDown) return;
    // Cleared first, so the capture change caused below, which reaches WMCaptureChanged, does not
    // close a second time.
    FDroppedDown = false;
    TDateTime chosen = FDateTime;
    if (FCalendar) {
        // Only the day comes from the calendar; the picker's time of day is kept.
        chosen = Compose(DatePart(FCalendar->Date()), TimePart(FDateTime));
        if (FCalendar->MouseCapture()) FCalendar->SetMouseCapture(false);
        FCalendar->SetVisible(false);
        // Hidden and taken off the host but kept for the next drop-down.
        FCalendar->SetParent(nullptr);
    }
    Invalidate();
    // On accepting, OnChange (through UserSet) runs before OnCloseUp. When cancelled, only
    // OnCloseUp runs.
    if (Accept) UserSet(chosen);
    CloseUp();
}

// ====================================================================================================
// TDateTimeCalendar
// ====================================================================================================
TDateTimeCalendar::TDateTimeCalendar(TDateTimePicker* APicker) : TCustomControl(APicker), FPicker(APicker) {
    // It holds the mouse itself while it is down, not only while a button is.
    FControlStyle = {csClickEvents, csOpaque};
    FTabStop = false;
    FColor = clWindow;
    FParentColor = false;
    FBrush->SetColor(FColor);
    // Starts hidden; only SetDroppedDown shows it.
    SetVisible(false);
}

void TDateTimeCalendar::SetDate(TDateTime v) {
    // Keeps only the day, held within the picker's limits. Arrow keys and clicks on greyed days
    // therefore stop at the nearest limit.
    FDate = FPicker->Clamp(DatePart(v));
    Invalidate();
}

int TDateTimeCalendar::CellWidth() const {
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    // The widest of two digits and of each two-letter day name, plus 8 pixels. It is measured in
    // the calendar's font, which SetDroppedDown sets before sizing.
    int w = c->TextWidth("00");
    for (const String& n : FormatSettings.ShortDayNames)
        w = std::max(w, c->TextWidth(n.left(2)));
    return w + 8;
}

int TDateTimeCalendar::CellHeight() const {
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    return c->TextHeight("0") + 3;
}

int TDateTimeCalendar::TitleHeight() const {
    // The title row is a cell row plus 6 pixels, with room for the month arrows.
    return CellHeight() + 6;
}

TDateTime TDateTimeCalendar::FirstShown() const {
    const TDateParts p = Decode(FDate);
    const TDateTime first = EncodeDate(static_cast<Word>(p.Year), static_cast<Word>(p.Month), 1);
    // Monday first: DayOfWeek counts Sunday as 1.
    return first - (DayOfWeek(first) + 5) % 7;
}

TRect TDateTimeCalendar::DayRect(TDateTime Day) const {
    const int i = static_cast<int>(DatePart(Day) - FirstShown());
    // Only the 42 cells from FirstShown have a place; any other day gets an empty rect.
    if (i < 0 || i >= 42) return TRect();
    const int cw = CellWidth(), ch = CellHeight();
    // Day i sits in column i % 7 and row i / 7. Rows start below the title, the day-name line and
    // a 2-pixel gap.
    const int left = 2 + (i % 7) * cw, top = 2 + TitleHeight() + ch + 2 + (i / 7) * ch;
    return TRect(left, top, left + cw, top + ch);
}

TRect TDateTimeCalendar::PrevRect() const {
    // One cell wide, at the left end of the title; NextRect is its mirror at the right.
    return TRect(4, 4, 4 + CellWidth(), TitleHeight() - 2);
}

TRect TDateTimeCalendar::NextRect() const {
    return TRect(Width() - 4 - CellWidth(), 4, Width() - 4, TitleHeight() - 2);
}

void TDateTimeCalendar::Paint() {
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    const TRect all = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clWindow);
    c->FillRect(all);
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(all);

    // The title: the month and its year between the arrows.
    const TRect title(1, 1, all.Right - 1, 2 + TitleHeight());
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(title);
    RaisedButton(c, PrevRect(), false);
    RaisedButton(c, NextRect(), false);
    Arrow(c, PrevRect(), 2, clBtnText);
    Arrow(c, NextRect(), 3, clBtnText);
    const TDateParts p = Decode(FDate);
    // Month names are indexed from 0, so month 1 uses element 0.
    const String caption = FormatSettings.LongMonthNames[p.Month - 1] + ' ' + String::number(p.Year);
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(clBtnText);
    c->TextOut((all.Width() - c->TextWidth(caption)) / 2, (TitleHeight() - c->TextHeight(caption)) / 2 + 2,
               caption);

    // The week's days, Monday first.
    const int cw = CellWidth(), ch = CellHeight();
    const int namesTop = 2 + TitleHeight();
    for (int i = 0; i < 7; ++i) {
        // Index 0 is taken as Sunday, so (i + 1) % 7 puts Monday in column 0 and Sunday in column
        // 6.
        const String n = FormatSettings.ShortDayNames[(i + 1) % 7].left(2);
        c->TextOut(2 + i * cw + (cw - c->TextWidth(n)) / 2, namesTop, n);
    }
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(2, namesTop + ch);
    c->LineTo(all.Right - 2, namesTop + ch);

    const TDateTime first = FirstShown();
    const TDateTime selected = DatePart(FDate);
    for (int i = 0; i < 42; ++i) {
        const TDateTime day = first + i;
        const TRect r = DayRect(day);
        const TDateParts d = Decode(day);
        // Days of other months and days beyond the limits are greyed but still clickable. SetDate
        // then holds a clicked day within the limits.
        const bool outside = d.Month != p.Month || FPicker->Clamp(day) != day;
        c->Brush()->SetStyle(bsSolid);
        // FDate holds a whole day, so it matches exactly one cell.
        if (day == selected) {
            c->Brush()->SetColor(clHighlight);
            c->FillRect(r);
        }
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(day == selected ? clHighlightText : outside ? clGrayText : clWindowText);
        const String t = String::number(d.Day);
        c->TextOut(r.Left + (cw - c->TextWidth(t)) / 2, r.Top + 1, t);
    }
    c->Brush()->SetStyle(bsSolid);
}

void TDateTimeCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    TDateTimePicker* picker = FPicker;
    const TPoint p(X, Y);
    // Because the calendar holds the mouse, clicks elsewhere arrive here with points outside its
    // client area. Any such click, with any button, closes without accepting.
    if (!ClientRect().Contains(p)) {
        picker->CloseCalendar(false);
        return;
    }
    if (Button != mbLeft) return;
    if (PrevRect().Contains(p) || NextRect().Contains(p)) {
        // The arrows change the month and keep the calendar open.
        SetDate(MonthsOn(FDate, PrevRect().Contains(p) ? -1 : 1));
        return;
    }
    const TDateTime first = FirstShown();
    for (int i = 0; i < 42; ++i)
        if (DayRect(first + i).Contains(p)) {
            // A day click sets the day and then accepts it into the picker.
            SetDate(first + i);
            picker->CloseCalendar(true);
            return;
        }
}

void TDateTimeCalendar::KeyDown(Word& Key, TShiftState Shift) {
    switch (Key) {
    case VK_LEFT:
        // Left and right move by a day, and up and down by a week, crossing months freely. SetDate
        // holds the result within the limits.
        SetDate(FDate - 1);
        break;
    case VK_RIGHT:
        SetDate(FDate + 1);
        break;
    case VK_UP:
        SetDate(FDate - 7);
        break;
    case VK_DOWN:
        SetDate(FDate + 7);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        // Page Up and Page Down move a month, holding the day within it.
        SetDate(MonthsOn(FDate, Key == VK_PRIOR ? -1 : 1));
        break;
    case VK_RETURN:
        FPicker->CloseCalendar(true);
        break;
    case VK_ESCAPE:
        FPicker->CloseCalendar(false);
        break;
    default:
        // Other keys go to the base class with Key left as it is.
        TCustomControl::KeyDown(Key, Shift);
        return;
    }
    Key = 0;
}

void TDateTimeCalendar::WMCaptureChanged(TMessage& Message) {
    TCustomControl::WMCaptureChanged(Message);
    // The calendar closes when the picker is down and the mouse passes to anything named in LParam
    // other than this calendar, so it does not hold the mouse unseen.
    if (FPicker->FDroppedDown && Message.LParam != reinterpret_cast<LPARAM>(this))
        FPicker->CloseCalendar(false);
}

namespace {
// Runs once, when the program starts, to register the enums and properties so that layouts can set
// them by name. Date and Time are separate properties; each setter keeps the other half of the
// value.
const bool registered = [] {
    RegisterEnum<TDateTimeKind>({{"dtkDate", dtkDate}, {"dtkTime", dtkTime}});
    RegisterEnum<TDTDateFormat>({{"dfShort", dfShort}, {"dfLong", dfLong}});
    RegisterClassInfo<TDateTimePicker, TWinControl>("TDateTimePicker")
        .Prop("Date", &TDateTimePicker::Date, &TDateTimePicker::SetDate)
        .Prop("Time", &TDateTimePicker::Time, &TDateTimePicker::SetTime)
        .Prop("MinDate", &TDateTimePicker::MinDate, &TDateTimePicker::SetMinDate)
        .Prop("MaxDate", &TDateTimePicker::MaxDate, &TDateTimePicker::SetMaxDate)
        .Prop("Kind", &TDateTimePicker::Kind, &TDateTimePicker::SetKind)
        .Prop("DateFormat", &TDateTimePicker::DateFormat, &TDateTimePicker::SetDateFormat)
        .Prop("ShowCheckbox", &TDateTimePicker::ShowCheckbox, &TDateTimePicker::SetShowCheckbox)
        .Prop("Checked", &TDateTimePicker::Checked, &TDateTimePicker::SetChecked)
        .EventProp("OnChange", &TDateTimePicker::OnChange)
        .EventProp("OnCloseUp", &TDateTimePicker::OnCloseUp)
        .EventProp("OnDropDown", &TDateTimePicker::OnDropDown);
    return true;
}();
} // namespace
