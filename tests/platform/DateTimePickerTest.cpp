// The date picker edits its value part by part from the keyboard, keeps it within its limits, drops a month
// calendar down that keys and clicks choose from, tells the user's changes, and is read from layouts.
#include "platform/gui/DateTimePicker.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"
#include "common/Pixels.h"
#include "common/TestInput.h"
#include "common/TestKeys.h"

#include <QApplication>
#include <QFocusEvent>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

namespace {

// Keys for a script: digits as they are, "<" Left, ">" Right, "^" Up, "v" Down, " " Space.
void Keys(const std::string& Script) {
    for (char c : Script) {
        switch (c) {
        case '<':
            Press(VK_LEFT);
            break;
        case '>':
            Press(VK_RIGHT);
            break;
        case '^':
            Press(VK_UP);
            break;
        case 'v':
            Press(VK_DOWN);
            break;
        case ' ':
            Press(VK_SPACE);
            break;
        default:
            Press(static_cast<Word>(c));
        }
    }
}

void ClickAt(TControl* C, TPoint Client) {
    const TPoint s = C->ClientToScreen(Client);
    SendMouseInput(miDown, s);
    SendMouseInput(miUp, s);
}

TPoint Middle(const TRect& R) {
    return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

// The leftmost column holding a colour, INT_MAX when none.
int LeftmostInk(TBitmap& B, TColor C) {
    C = ColorToRGB(C);
    for (int x = 0; x < B.Width(); ++x)
        for (int y = 0; y < B.Height(); ++y)
            if (Px(B, x, y) == C) return x;
    return INT_MAX;
}

struct TPickerFixture : ::testing::Test {
    TForm* Form = nullptr;
    TDateTimePicker* Picker = nullptr;
    TEdit* Other = nullptr;
    int Changes = 0, DropDowns = 0, CloseUps = 0;
    const TFormatSettings SavedSettings = FormatSettings;
    void SetUp() override {
        FormatSettings.ShortDateFormat = "dd/mm/yyyy";
        FormatSettings.DateSeparator = '.';
        FormatSettings.LongTimeFormat = "hh:nn:ss";
        FormatSettings.TimeSeparator = ':';
        Form = new TForm(nullptr, 0);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 400, 300);
        Picker = Place<TDateTimePicker>(Form, Bounds(10, 10, 150, 21));
        Picker->Font()->SetHeight(-15); // the calendar shows in the picker's font, not the form's
        Other = Place<TEdit>(Form, Bounds(200, 10, 100, 21));
        Picker->OnChange = [this](TObject*) { ++Changes; };
        Picker->OnDropDown = [this](TObject*) { ++DropDowns; };
        Picker->OnCloseUp = [this](TObject*) { ++CloseUps; };
        Picker->SetDateTime(EncodeDate(2024, 2, 28) + EncodeTime(10, 30, 0, 0));
        Form->Show();
        Picker->SetFocus();
    }
    void TearDown() override {
        delete Form;
        FormatSettings = SavedSettings;
    }
    std::unique_ptr<TBitmap> Paint(TWinControl* C) {
        auto bmp = std::make_unique<TBitmap>(C->Width(), C->Height());
        C->PaintTo(bmp->Canvas(), 0, 0);
        return bmp;
    }
};

TEST_F(TPickerFixture, KeysEditThePartUnderTheCaret) {
    struct TCase {
        TDateTime Start;
        const char* Keys;
        TDateTime Expected;
    };
    const TCase cases[] = {
        {EncodeDate(2024, 2, 28), "^", EncodeDate(2024, 2, 29)},
        {EncodeDate(2024, 2, 28), "^^", EncodeDate(2024, 2, 1)}, // a day goes round within its month
        {EncodeDate(2024, 2, 1), "v", EncodeDate(2024, 2, 29)},
        {EncodeDate(2024, 2, 28), ">^", EncodeDate(2024, 3, 28)},
        {EncodeDate(2024, 12, 5), ">^", EncodeDate(2024, 1, 5)},  // a month within its year
        {EncodeDate(2024, 1, 31), ">^", EncodeDate(2024, 2, 29)}, // the day held within the new month
        {EncodeDate(2024, 2, 29), ">>v", EncodeDate(2023, 2, 28)},
        {EncodeDate(2024, 2, 28), "<<^", EncodeDate(2024, 2, 29)},   // Left stops at the first part
        {EncodeDate(2024, 2, 28), ">>>>^", EncodeDate(2025, 2, 28)}, // Right stops at the last
        {EncodeDate(2024, 2, 28), "153", EncodeDate(2024, 3, 15)},   // a full part moves the caret on
        {EncodeDate(2024, 2, 28), "0711", EncodeDate(2024, 11, 7)},
        {EncodeDate(2024, 2, 28), "422025", EncodeDate(2025, 2, 4)},
        {EncodeDate(2024, 2, 28), "31^", EncodeDate(2024, 3, 29)},   // 31 Feb is held to the 29th
        {EncodeDate(2024, 2, 28), ">>19", EncodeDate(2024, 2, 28)},  // a year waits for its last digit
        {EncodeDate(2024, 2, 28), ">>19<", EncodeDate(2019, 2, 28)}, // ... or for the caret to leave
    };
    for (const TCase& c : cases) {
        Picker->SetDateTime(c.Start);
        Press(VK_HOME);
        Keys(c.Keys);
        EXPECT_EQ(Picker->Date(), c.Expected)
            << c.Keys << " from " << FormatDateTime("dd.mm.yyyy", c.Start).toStdString();
    }

    // Times step and take digits the same way, the date left alone.
    Picker->SetKind(dtkTime);
    Picker->SetDateTime(EncodeDate(2024, 2, 28) + EncodeTime(0, 59, 30, 0));
    EXPECT_EQ(Picker->Text(), "00:59:30");
    Keys("v>^");
    EXPECT_EQ(Picker->Text(), "23:00:30");
    Keys("<1745");
    EXPECT_EQ(Picker->Text(), "17:45:30");
    EXPECT_EQ(Picker->Date(), EncodeDate(2024, 2, 28));
    // The spin buttons step the part with the caret.
    ClickAt(Picker, TPoint(Picker->Width() - 6, 5));
    EXPECT_EQ(Picker->Text(), "17:45:31");
    ClickAt(Picker, TPoint(Picker->Width() - 6, Picker->Height() - 5));
    ClickAt(Picker, TPoint(Picker->Width() - 6, Picker->Height() - 5));
    EXPECT_EQ(Picker->Text(), "17:45:29");
    EXPECT_FALSE(Picker->DroppedDown());

    // A twelve-hour clock: the hour counts 1..12 and its half of the day is a part of its own.
    FormatSettings.LongTimeFormat = "h:nn ampm";
    FormatSettings.TimeAMString = "AM";
    FormatSettings.TimePMString = "PM";
    Picker->SetKind(dtkDate);
    Picker->SetKind(dtkTime);
    Picker->SetTime(EncodeTime(13, 5, 0, 0));
    EXPECT_EQ(Picker->Text(), "1:05 PM");
    Press(VK_HOME);
    Keys("^");
    EXPECT_EQ(Picker->Text(), "2:05 PM");
    Keys(">>^");
    EXPECT_EQ(Picker->Text(), "2:05 AM");
    Press(VK_HOME);
    Keys("12");
    EXPECT_EQ(Picker->Text(), "12:05 AM");
    EXPECT_NEAR(Picker->Time(), EncodeTime(0, 5, 0, 0), 1e-9);
    Press(VK_HOME);
    Keys("3^"); // no twelve-hour hour starts with 3: the caret moved on to the minutes
    EXPECT_EQ(Picker->Text(), "3:06 AM");
}

TEST_F(TPickerFixture, OnlyTheUsersChangesAreTold) {
    Picker->SetDate(EncodeDate(2024, 5, 5));
    Picker->SetTime(EncodeTime(8, 0, 0, 0));
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Picker->DateTime(), EncodeDate(2024, 5, 5) + EncodeTime(8, 0, 0, 0));
    Keys("^");
    EXPECT_EQ(Changes, 1);
    Keys("6"); // the day is 6 already: nothing changed
    EXPECT_EQ(Changes, 1);
    EXPECT_NEAR(Picker->Time(), EncodeTime(8, 0, 0, 0), 1e-9); // editing the date keeps the time of day
}

TEST_F(TPickerFixture, TheLimitsRefuseTheProgramsDatesAndHoldTheUsers) {
    Picker->SetMinDate(EncodeDate(2024, 2, 10));
    Picker->SetMaxDate(EncodeDate(2024, 3, 10));
    EXPECT_THROW(Picker->SetDate(EncodeDate(2024, 2, 9)), EDateTimeError);
    EXPECT_THROW(Picker->SetDate(EncodeDate(2024, 3, 11)), EDateTimeError);
    EXPECT_EQ(Picker->Date(), EncodeDate(2024, 2, 28));
    EXPECT_THROW(Picker->SetMinDate(EncodeDate(2024, 4, 1)), EDateTimeError);
    EXPECT_THROW(Picker->SetMaxDate(EncodeDate(2024, 1, 1)), EDateTimeError);

    struct TCase {
        TDateTime Start;
        const char* Keys;
        TDateTime Expected;
    };
    const TCase cases[] = {
        {EncodeDate(2024, 3, 1), ">^", EncodeDate(2024, 3, 10)},   // 1 April is held to the last day allowed
        {EncodeDate(2024, 2, 28), ">>v", EncodeDate(2024, 2, 10)}, // 2023 to the first
        {EncodeDate(2024, 2, 28), "05", EncodeDate(2024, 2, 10)},
    };
    for (const TCase& c : cases) {
        Picker->SetDate(c.Start);
        Press(VK_HOME);
        Keys(c.Keys);
        EXPECT_EQ(Picker->Date(), c.Expected) << c.Keys;
    }

    // A new limit moves a date it leaves outside onto it; 0 takes the limit away.
    Picker->SetDate(EncodeDate(2024, 2, 20));
    Picker->SetMinDate(EncodeDate(2024, 2, 25));
    EXPECT_EQ(Picker->Date(), EncodeDate(2024, 2, 25));
    Picker->SetMinDate(0);
    Picker->SetMaxDate(0);
    Picker->SetDate(EncodeDate(1990, 1, 1));
    EXPECT_EQ(Picker->Date(), EncodeDate(1990, 1, 1));
}

TEST_F(TPickerFixture, TheCheckBoxGreysTheValueAndTheUserTicksIt) {
    Picker->SetShowCheckbox(true);
    Picker->SetChecked(false);
    Picker->Font()->SetColor(clBlue);
    Other->SetFocus();
    auto bmp = Paint(Picker);
    EXPECT_EQ(CountInk(*bmp, Picker->ClientRect(), clBlue), 0);
    EXPECT_GT(CountInk(*bmp, Picker->ClientRect(), clGrayText), 10);

    ClickAt(Picker, TPoint(10, 10));
    EXPECT_TRUE(Picker->Checked());
    EXPECT_EQ(Changes, 1);
    bmp = Paint(Picker);
    EXPECT_GT(CountInk(*bmp, Picker->ClientRect(), clBlue), 10);
    Keys(" ");
    EXPECT_FALSE(Picker->Checked());
    // Editing an unticked value ticks it.
    Keys("^");
    EXPECT_TRUE(Picker->Checked());
    EXPECT_EQ(Changes, 3);
}

TEST_F(TPickerFixture, TheFocusedPickerMarksThePartUnderTheCaret) {
    auto bmp = Paint(Picker);
    const int day = LeftmostInk(*bmp, clHighlight);
    ASSERT_LT(day, 20);
    Keys(">");
    bmp = Paint(Picker);
    const int month = LeftmostInk(*bmp, clHighlight);
    Keys(">");
    bmp = Paint(Picker);
    const int year = LeftmostInk(*bmp, clHighlight);
    EXPECT_LT(day, month);
    EXPECT_LT(month, year);
    EXPECT_LT(year, Picker->Width());
    Other->SetFocus();
    bmp = Paint(Picker);
    EXPECT_EQ(LeftmostInk(*bmp, clHighlight), INT_MAX);
}

TEST_F(TPickerFixture, TheCalendarDropsDownAndKeysChooseInIt) {
    Press(VK_DOWN, {ssAlt});
    ASSERT_TRUE(Picker->DroppedDown());
    ASSERT_NE(Picker->Calendar(), nullptr);
    EXPECT_EQ(DropDowns, 1);
    TDateTimeCalendar* cal = Picker->Calendar();
    EXPECT_TRUE(cal->Visible());
    EXPECT_EQ(cal->Font()->Height(), Picker->Font()->Height());
    EXPECT_GE(cal->Top(), Picker->Top() + Picker->Height());
    // The day shown selected is painted so.
    auto bmp = Paint(cal);
    const TPoint selected = Middle(cal->DayRect(EncodeDate(2024, 2, 28)));
    EXPECT_EQ(Px(*bmp, selected.X - 8, selected.Y), ColorToRGB(clHighlight));

    Keys(">>^"); // two days on, a week back
    EXPECT_EQ(cal->Date(), EncodeDate(2024, 2, 23));
    Press(VK_NEXT); // a month on
    EXPECT_EQ(cal->Date(), EncodeDate(2024, 3, 23));
    EXPECT_EQ(Changes, 0);
    Press(VK_RETURN);
    EXPECT_FALSE(Picker->DroppedDown());
    EXPECT_FALSE(cal->Visible());
    EXPECT_EQ(Picker->DateTime(), EncodeDate(2024, 3, 23) + EncodeTime(10, 30, 0, 0));
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(CloseUps, 1);

    // Escape leaves the date as it was; F4 opens and takes.
    Press(VK_F4);
    Keys(">");
    Press(VK_ESCAPE);
    EXPECT_EQ(Picker->Date(), EncodeDate(2024, 3, 23));
    EXPECT_EQ(CloseUps, 2);
    Press(VK_F4);
    Keys("<");
    Press(VK_UP, {ssAlt});
    EXPECT_EQ(Picker->Date(), EncodeDate(2024, 3, 22));
    EXPECT_EQ(CloseUps, 3);
    EXPECT_EQ(Changes, 2);

    // Months go round into the years around them, the day held within its month.
    Picker->SetDate(EncodeDate(2024, 1, 31));
    Press(VK_F4);
    Press(VK_PRIOR);
    EXPECT_EQ(Picker->Calendar()->Date(), EncodeDate(2023, 12, 31));
    Press(VK_NEXT);
    Press(VK_NEXT);
    EXPECT_EQ(Picker->Calendar()->Date(), EncodeDate(2024, 2, 29));
    Press(VK_RETURN);
    EXPECT_EQ(Picker->Date(), EncodeDate(2024, 2, 29));
}

TEST_F(TPickerFixture, ClicksChooseInTheCalendarAndAClickElsewhereClosesIt) {
    // The button drops it down.
    ClickAt(Picker, TPoint(Picker->Width() - 6, 10));
    ASSERT_TRUE(Picker->DroppedDown());
    TDateTimeCalendar* cal = Picker->Calendar();
    ClickAt(cal, Middle(cal->NextRect()));
    EXPECT_TRUE(Picker->DroppedDown());
    ClickAt(cal, Middle(cal->DayRect(EncodeDate(2024, 3, 14))));
    EXPECT_FALSE(Picker->DroppedDown());
    EXPECT_EQ(Picker->Date(), EncodeDate(2024, 3, 14));
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(CloseUps, 1);

    // A day outside the limits is held to them.
    Picker->SetMaxDate(EncodeDate(2024, 3, 20));
    ClickAt(Picker, TPoint(Picker->Width() - 6, 10));
    ASSERT_TRUE(Picker->DroppedDown());
    cal = Picker->Calendar();
    ClickAt(cal, Middle(cal->DayRect(EncodeDate(2024, 3, 25))));
    EXPECT_EQ(Picker->Date(), EncodeDate(2024, 3, 20));

    // A click on the form beside it closes it and changes nothing.
    ClickAt(Picker, TPoint(Picker->Width() - 6, 10));
    ASSERT_TRUE(Picker->DroppedDown());
    ClickAt(Form, TPoint(380, 280));
    EXPECT_FALSE(Picker->DroppedDown());
    EXPECT_EQ(Picker->Date(), EncodeDate(2024, 3, 20));
    EXPECT_EQ(CloseUps, 3);

    // So do the focus going elsewhere, another control taking the mouse, and the picker being hidden.
    const std::function<void()> elsewhere[] = {
        [&] { Other->SetFocus(); },
        [&] { SetCaptureControl(Other); },
        [&] { Picker->SetVisible(false); },
        [&] { // another program's window activated
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(TGuiAccess::Widget(Picker), &out);
        },
    };
    for (const auto& away : elsewhere) {
        Picker->SetVisible(true);
        Picker->SetFocus();
        Press(VK_F4);
        ASSERT_TRUE(Picker->DroppedDown());
        away();
        EXPECT_FALSE(Picker->DroppedDown());
        EXPECT_FALSE(cal->Visible());
        SetCaptureControl(nullptr);
    }
    EXPECT_EQ(Picker->Date(), EncodeDate(2024, 3, 20));
}

TEST_F(TPickerFixture, APickerGoingWhileItsCalendarIsDownTakesTheCalendarWithIt) {
    Press(VK_DOWN, {ssAlt});
    ASSERT_TRUE(Picker->DroppedDown());
    const int before = Form->ControlCount();
    Picker->OnCloseUp = [](TObject*) { FAIL() << "a picker going tells nothing"; };
    delete Picker;
    Picker = nullptr;
    EXPECT_EQ(Form->ControlCount(), before - 2);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Other->SetFocus();
    EXPECT_TRUE(Other->Focused());

    // And a form going with a calendar down on it takes both.
    auto* form = new TForm(nullptr, 0);
    form->SetBounds(0, 0, 300, 300);
    auto* picker = Place<TDateTimePicker>(form, Bounds(10, 10, 150, 21));
    form->Show();
    picker->SetFocus();
    Press(VK_F4);
    ASSERT_TRUE(picker->DroppedDown());
    delete form;
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST(DateTimePicker, ALayoutDeclaresItAndItsLimitsHoldWhateverTheirOrder) {
    const TFormatSettings saved = FormatSettings;
    FormatSettings.LongDateFormat = "dddd, d mmmm yyyy";
    TForm form(nullptr, 0);
    // 45352 is 2024-03-01; the lower limit read after it lies later.
    ReadLayoutText(&form, "object F: TForm\n"
                          "  BorderStyle = bsNone\n"
                          "  ClientWidth = 300\n"
                          "  ClientHeight = 200\n"
                          "  object XD: TDateTimePicker\n"
                          "    Left = 10\n"
                          "    Top = 10\n"
                          "    Width = 250\n"
                          "    Height = 21\n"
                          "    Date = 45352.000000000000000000\n"
                          "    Time = 45352.500000000000000000\n"
                          "    MinDate = 45353.000000000000000000\n"
                          "    DateFormat = dfLong\n"
                          "    ShowCheckbox = True\n"
                          "    Checked = False\n"
                          "    Kind = dtkDate\n"
                          "    TabOrder = 0\n"
                          "  end\n"
                          "end\n");
    auto* xd = dynamic_cast<TDateTimePicker*>(form.FindComponent("XD"));
    ASSERT_NE(xd, nullptr);
    EXPECT_EQ(xd->DateTime(), EncodeDate(2024, 3, 2) + 0.5);
    EXPECT_EQ(xd->MinDate(), EncodeDate(2024, 3, 2));
    EXPECT_EQ(xd->DateFormat(), dfLong);
    EXPECT_TRUE(xd->ShowCheckbox());
    EXPECT_FALSE(xd->Checked());
    EXPECT_EQ(xd->Text(), FormatDateTime("dddd, d mmmm yyyy", EncodeDate(2024, 3, 2)));
    FormatSettings = saved;
}

} // namespace
