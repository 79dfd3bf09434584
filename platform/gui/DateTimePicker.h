#pragma once
// The date and time picker: a date (or a time of day) shown in the locale's format, edited part by part
// from the keyboard, and, for dates, chosen from a month calendar that drops down under it.
//
// Keys: Left and Right move between the parts (day, month, year, hours ...), Up and Down step the part
// with the caret (a day goes round within its month, a month within its year), digits type the part's
// value (the caret moves on once the part cannot take another digit), Space ticks the check box, Alt+Down
// or F4 drops the calendar down. In the calendar the arrows move by a day or a week, Page Up and Page Down
// by a month, Enter takes the day and Escape leaves the date as it was; a click on a day takes it, a click
// anywhere else closes the calendar.
//
// MinDate and MaxDate (0: no limit) bound the date. Setting Date or DateTime outside them raises
// EDateTimeError naming the limit; a new limit that leaves the date outside moves the date onto it; what
// the user types or picks is held within them. OnChange tells the user's changes (keys, calendar, check
// box), not those made by the program.
#include "platform/gui/Controls.h"
#include "platform/os/SysUtils.h"

#include <vector>

BRX_DECLARE_EXCEPTION(EDateTimeError, Exception)

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateFormat { dfShort, dfLong };

class TDateTimeCalendar;

class TDateTimePicker : public TCustomControl {
public:
    explicit TDateTimePicker(TComponent* AOwner);
    ~TDateTimePicker() override;

    TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(TDateTime v);
    // The date part; setting it keeps the time of day.
    TDateTime Date() const;
    void SetDate(TDateTime v);
    // The time of day; setting it keeps the date.
    TDateTime Time() const;
    void SetTime(TDateTime v);
    TDateTime MinDate() const { return FMinDate; }
    void SetMinDate(TDateTime v);
    TDateTime MaxDate() const { return FMaxDate; }
    void SetMaxDate(TDateTime v);
    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind v);
    TDTDateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat v);
    // A check box before the value: unticked, the value is shown greyed and stands for "no value".
    bool ShowCheckbox() const { return FShowCheckbox; }
    void SetShowCheckbox(bool v);
    bool Checked() const { return FChecked; }
    void SetChecked(bool v);
    bool DroppedDown() const { return FDroppedDown; }
    // Drops the calendar down (dates only) or closes it, taking nothing.
    void SetDroppedDown(bool v);
    // The calendar while it is down, else nullptr.
    TDateTimeCalendar* Calendar() const { return FDroppedDown ? FCalendar : nullptr; }

    void Loaded() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;

protected:
    virtual void Change();
    virtual void DropDown();
    virtual void CloseUp();
    String GetText() const override;
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMGetDlgCode(TMessage& Message) override;
    void CMEnter(TMessage& Message) override;
    void CMExit(TMessage& Message) override;
    // The focus leaving the window (another program activated) closes the calendar too.
    void WMKillFocus(TWMKillFocus& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDateTimeCalendar;
    enum TPartKind { pkText, pkDay, pkWeekDay, pkMonth, pkYear, pkHour, pkMinute, pkSecond, pkAmPm };
    struct TPart {
        TPartKind Kind = pkText;
        String Format; // the part's format letters, or its literal text
        TRect Rect;    // where it was last drawn
    };
    String FormatString() const;
    void BuildParts();
    String PartText(const TPart& P) const;
    // The format has an AM/PM part: hours count 1..12.
    bool TwelveHour() const;
    bool Editable(int Index) const { return FParts[Index].Kind != pkText; }
    void MovePart(int Delta);
    void StepPart(int Delta);
    void TypeDigit(int Digit);
    // The digits typed into the current part so far become its value.
    void CommitTyped();
    // A value the user made: held within the limits, checked, told.
    void UserSet(TDateTime v);
    void CloseCalendar(bool Accept);
    TRect ButtonRect() const;
    TRect CheckRect() const;
    TDateTime Clamp(TDateTime v) const;
    void CheckValid(TDateTime v) const;

    TDateTime FDateTime = 0;
    TDateTime FMinDate = 0;
    TDateTime FMaxDate = 0;
    TDateTimeKind FKind = dtkDate;
    TDTDateFormat FDateFormat = dfShort;
    bool FShowCheckbox = false;
    bool FChecked = true;
    bool FDroppedDown = false;
    std::vector<TPart> FParts;
    int FPart = -1; // the part with the caret
    String FTyped;  // digits typed into it so far
    TDateTimeCalendar* FCalendar = nullptr;
};

// The month calendar dropped down under a picker: a title with the month and the arrows to the months
// around it, the week's day names, and six weeks of days, Monday first.
class TDateTimeCalendar : public TCustomControl {
public:
    explicit TDateTimeCalendar(TDateTimePicker* APicker);
    // The day shown selected, and the month shown (that day's).
    TDateTime Date() const { return FDate; }
    void SetDate(TDateTime v);
    // The rectangle of a day shown (client coordinates); empty when it is not in the month's six weeks.
    TRect DayRect(TDateTime Day) const;
    // The arrows to the month before and after.
    TRect PrevRect() const;
    TRect NextRect() const;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    // The mouse taken away (by another control, or a cancelled mode) closes the calendar.
    void WMCaptureChanged(TMessage& Message) override;

private:
    friend class TDateTimePicker;
    // The first day of the six weeks shown.
    TDateTime FirstShown() const;
    int CellWidth() const;
    int CellHeight() const;
    int TitleHeight() const;
    TDateTimePicker* FPicker;
    TDateTime FDate = 0;
};
