/*
 * Tests the touch keyboard TFrmAlphaKeys. Pure helpers place keys on a grid and keep hours and
 * minutes in range. Keyboard forms from Instance send one message per key to the target given by
 * SetKeyTarget. Execute is driven by TDialogAnswer callbacks that press keys on the shown
 * keyboard; a passed output control must sit in PBuffer while shown and return with its parent,
 * bounds, anchors and font size after OK, Cancel or an exception. The tests also cover search
 * mode, a temporary edit, the input-dialog fallback, the calendar, layout, placement and stored
 * sizes, and they undo state left on the Instance forms: key target, Caps, modal result and
 * enabled.
 */
#include "framework/BrixKeyboards.h"

#include "common/EventLoop.h"
#include "common/TestInput.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixDialogAnswer.h"
#include "framework/BrixInputDlg.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/os/SysUtils.h"

#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

// An edit that notes the key messages it gets.
class TProbeEdit : public TBrixActiveEdit {
public:
    using TBrixActiveEdit::TBrixActiveEdit;
    // Each WM_CHAR or WM_KEYDOWN as message and WParam, in arrival order; cleared by a test before
    // the key it checks.
    std::vector<std::pair<Cardinal, WPARAM>> Keys;
    // Set: taking the keyboard's font size fails.
    bool RefuseBigFont = false;
    // Records first, then hands the message unchanged to TBrixActiveEdit, so recording does not
    // alter what the edit does.
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_CHAR || Message.Msg == WM_KEYDOWN)
            Keys.emplace_back(Message.Msg, Message.WParam);
        TBrixActiveEdit::WndProc(Message);
    }

protected:
    // The base handler runs first, so the font has already changed when the exception leaves. 19
    // is the size the edit is expected to have while Execute shows it.
    void CMFontChanged(TMessage& Message) override {
        TBrixActiveEdit::CMFontChanged(Message);
        if (RefuseBigFont && Font()->Size() == 19) throw EInvalidOperation("no room");
    }
};

// Touch-screen mode and the keyboard seam for the length of a test.
class TTouch {
public:
    // Points the seam at BrixTouchKeyboardExecute whatever the mode. The destructor restores both
    // globals even when a test fails part way.
    explicit TTouch(bool Mode) : FMode(TouchScreenMode), FSeam(BrixTouchKeyboard) {
        TouchScreenMode = Mode;
        BrixTouchKeyboard = &BrixTouchKeyboardExecute;
    }
    ~TTouch() {
        TouchScreenMode = FMode;
        BrixTouchKeyboard = FSeam;
    }

private:
    bool FMode;
    TBrixTouchKeyboardFunc FSeam;
};

// ASSERT_NE in a void helper ends only the helper: a missing caption is reported with its text and
// the click is skipped.
void Press(TFrmAlphaKeys* K, const char* Caption) {
    TBrixTouchButton* key = K->FindKey(Caption);
    ASSERT_NE(key, nullptr) << Caption;
    key->Click();
}

// A form holding a panel with the edit the keyboard types into.
struct TFixture {
    std::unique_ptr<TForm> Form{new TForm(nullptr, 0)};
    TPanel* Holder = nullptr;
    TProbeEdit* Edit = nullptr;
    // The edit gets left-and-bottom anchors and font size 9, which the Execute tests compare
    // against after the keyboard closes.
    TFixture() {
        Form->SetBounds(100, 100, 500, 300);
        Holder = Place<TPanel>(Form.get(), Bounds(10, 10, 400, 200));
        Edit = Place<TProbeEdit>(Holder, Bounds(30, 40, 120, 24));
        Edit->SetAnchors(TAnchors{akLeft, akBottom});
        Edit->Font()->SetSize(9);
        Form->Show();
    }
};

} // namespace

// Worked numbers with 53x44 keys and 3-pixel gaps: column 3, row 2 starts at 3*3+2*53 = 115,
// 2*3+44 = 50. The optional last argument shifts only the left edge. A key spanning 2 columns and
// 2 rows is 2*53+3 by 2*44+3, taking in the gap it covers.
TEST(BrixKeyboards, KeysPlaceOnTheGrid) {
    EXPECT_EQ(BrixKeyRect({1, 1}, 53, 44), Bounds(3, 3, 53, 44));
    EXPECT_EQ(BrixKeyRect({3, 2}, 53, 44), Bounds(3 * 3 + 2 * 53, 2 * 3 + 44, 53, 44));
    EXPECT_EQ(BrixKeyRect({14, 2, 2, 2}, 53, 44, 10),
              Bounds(10 + 14 * 3 + 13 * 53, 6 + 44, 2 * 53 + 3, 2 * 44 + 3));
}

TEST(BrixKeyboards, HoursAndMinutesStayInTheirRanges) {
    const struct {
        int In, Hour, Minute;
    } rows[] = {{-1, 0, 0}, {0, 0, 0}, {23, 23, 23}, {24, 0, 24}, {25, 0, 25}, {59, 0, 59}, {60, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.In);
        EXPECT_EQ(BrixKeyboardHour(r.In), r.Hour);
        EXPECT_EQ(BrixKeyboardMinute(r.In), r.Minute);
    }
    // Stepping the hour past 23 lands on 0, and the minute below 0 stays 0 rather than wrapping.
    // LOra shows the hour with two digits.
    TFrmAlphaKeys* k = TFrmAlphaKeys::Instance(TFrmAlphaKeys::kdAlpha);
    k->SetOra(23);
    k->SetOra(k->Ora + 1);
    EXPECT_EQ(k->Ora, 0);
    k->SetMinut(0);
    k->SetMinut(k->Minut - 5);
    EXPECT_EQ(k->Minut, 0);
    EXPECT_EQ(k->LOra->Caption(), "00");
}

TEST(BrixKeyboards, EachKeySendsItsMessage) {
    TFixture fx;
    TFrmAlphaKeys* k = TFrmAlphaKeys::Instance(TFrmAlphaKeys::kdAlpha);
    // Printable keys, Space, Back and Esc go as WM_CHAR with the character; navigation keys go as
    // WM_KEYDOWN with their virtual key.
    k->SetKeyTarget(fx.Edit);
    const struct {
        const char* Caption;
        Cardinal Msg;
        WPARAM Param;
    } rows[] = {{"q", WM_CHAR, 'q'},
                {"1", WM_CHAR, '1'},
                {"=", WM_CHAR, '='},
                {"\\", WM_CHAR, '\\'},
                {"Space", WM_CHAR, ' '},
                {"Back", WM_CHAR, 8},
                {"Del", WM_KEYDOWN, VK_DELETE},
                {"Ins", WM_KEYDOWN, VK_INSERT},
                {"Home", WM_KEYDOWN, VK_HOME},
                {"End", WM_KEYDOWN, VK_END},
                {"PgUp", WM_KEYDOWN, VK_PRIOR},
                {"PgDn", WM_KEYDOWN, VK_NEXT},
                {"<", WM_KEYDOWN, VK_LEFT},
                {">", WM_KEYDOWN, VK_RIGHT},
                {"^", WM_KEYDOWN, VK_UP},
                {"V", WM_KEYDOWN, VK_DOWN},
                // Esc types the escape character, and ends a keyboard shown modally.
                {"Esc", WM_CHAR, 27}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Caption);
        fx.Edit->Keys.clear();
        Press(k, r.Caption);
        ASSERT_EQ(fx.Edit->Keys.size(), 1u);
        EXPECT_EQ(fx.Edit->Keys[0].first, r.Msg);
        EXPECT_EQ(fx.Edit->Keys[0].second, r.Param);
    }
    // Esc also set the keyboard's modal result, so it is cleared for later tests.
    k->SetModalResult(mrNone);
    // The numeric pad's point key types the locale's separator.
    TFrmAlphaKeys* n = TFrmAlphaKeys::Instance(TFrmAlphaKeys::kdNumeric);
    n->SetKeyTarget(fx.Edit);
    fx.Edit->Keys.clear();
    // The point key is found by a caption equal to the separator in force, so the test runs with
    // ',' or '.'.
    Press(n, QString(FormatSettings.DecimalSeparator).toUtf8().constData());
    ASSERT_EQ(fx.Edit->Keys.size(), 1u);
    EXPECT_EQ(fx.Edit->Keys[0].second, FormatSettings.DecimalSeparator.unicode());
    // Clears both targets, so the fixture's edit does not stay the target of the keyboard forms
    // after the test.
    k->SetKeyTarget(nullptr);
    n->SetKeyTarget(nullptr);
}

TEST(BrixKeyboards, DeleteAndBackspaceEditTheText) {
    TFixture fx;
    TFrmAlphaKeys* k = TFrmAlphaKeys::Instance(TFrmAlphaKeys::kdAlpha);
    k->SetKeyTarget(fx.Edit);
    // Trace on "abcd" with the caret at 1: Del removes 'b' to give "acd", and Back removes the 'a'
    // before the caret to give "cd". Then, with 'c' selected, Del removes just it.
    fx.Edit->SetText("abcd");
    fx.Edit->SetSelStart(1);
    fx.Edit->SetSelLength(0);
    Press(k, "Del");
    EXPECT_EQ(fx.Edit->Text(), "acd");
    Press(k, "Back");
    EXPECT_EQ(fx.Edit->Text(), "cd");
    fx.Edit->SetSelStart(0);
    fx.Edit->SetSelLength(1);
    Press(k, "Del"); // a selection goes, and only it
    EXPECT_EQ(fx.Edit->Text(), "d");
    k->SetKeyTarget(nullptr);
}

TEST(BrixKeyboards, CapsAndShiftStates) {
    TFixture fx;
    TFrmAlphaKeys* k = TFrmAlphaKeys::Instance(TFrmAlphaKeys::kdAlpha);
    // Shift acts on the next key only, a digit included, so "Shift 1 a" types "1a". Caps toggles
    // and turns its key red. Shift under Caps gives one lower-case letter. Two Shifts cancel out.
    // The order of Caps and Shift does not change the result.
    const struct {
        std::vector<const char*> Keys;
        const char* Typed;
        bool CapsAfter;
        bool CapsRed;
    } rows[] = {
        {{"a", "b"}, "ab", false, false},
        {{"Caps", "a", "b"}, "AB", true, true},
        {{"Shift", "a", "b"}, "Ab", false, false},
        {{"Shift", "1", "a"}, "1a", false, false},
        {{"Caps", "Shift", "a", "b"}, "aB", true, true},
        {{"Caps", "Shift", "Shift", "a"}, "A", true, true},
        {{"Caps", "Caps", "a"}, "a", false, false},
        {{"Shift", "Caps", "a", "b"}, "aB", true, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Typed);
        // Reset at each row because the keyboard carries Caps and Shift over from the row before.
        k->CapsOn = false;
        k->ShiftOn = false;
        k->SetKeyTarget(fx.Edit);
        fx.Edit->SetText("");
        for (const char* key : r.Keys) {
            TBrixTouchButton* b = k->FindKey(key);
            // With Caps on, a letter may not be found by its lower-case caption, so the upper case
            // is tried.
            if (!b) b = k->FindKey(QString(key).toUpper());
            ASSERT_NE(b, nullptr) << key;
            b->Click();
        }
        EXPECT_EQ(fx.Edit->Text(), r.Typed);
        EXPECT_EQ(k->CapsOn, r.CapsAfter);
        EXPECT_FALSE(k->ShiftOn);
        EXPECT_EQ(k->FindKey("Caps")->Font()->Color() == clRed, r.CapsRed);
        // Caps and Shift share Esc's tag but never close the keyboard.
        EXPECT_EQ(k->ModalResult(), mrNone);
    }
    // Caps is cleared and clicked twice, so the keyboard ends with Caps off after passing through
    // its own Caps handling.
    k->CapsOn = false;
    k->FindKey("Caps")->Click();
    k->FindKey("Caps")->Click();
    k->SetKeyTarget(nullptr);
}

TEST(BrixKeyboards, TheOutputControlComesBackAfterOKCancelAndAnException) {
    TTouch touch(true);
    enum TFault { fNone, fWhileShown, fBeforeShown };
    // OK uses the captioned Enter key and Cancel uses Esc. The edit refusing size 19 raises an
    // error that goes to OnException, and the keyboard still closes with Esc. A disabled keyboard
    // throws from Execute before anything is typed. Typed "x" stays even on Cancel, because keys
    // go into the edit itself.
    const struct {
        const char* Name;
        TFault Fault;
        const char* Key;
        int Want;
        const char* Text;
    } rows[] = {{"OK", fNone, "    Enter", mrOk, "vechix"},
                {"Cancel", fNone, "Esc", mrCancel, "vechix"},
                {"an error while the control moves in", fWhileShown, "Esc", mrCancel, "vechix"},
                {"an error out of Execute", fBeforeShown, nullptr, -1, "vechi"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        TFixture fx;
        fx.Edit->SetText("vechi");
        const TRect bounds = fx.Edit->BoundsRect();
        bool inBuffer = false;
        int fontWhileShown = 0;
        std::vector<String> errors;
        // Collects the messages of exceptions the application catches, so the fault raised while
        // shown is counted instead of ending the test.
        Application->OnException = [&](TObject*, Exception& E) { errors.push_back(E.Message()); };
        fx.Edit->RefuseBigFont = r.Fault == fWhileShown;
        TFrmAlphaKeys* k = TFrmAlphaKeys::Instance(TFrmAlphaKeys::kdAlpha);
        // A disabled form cannot be shown modally: the error passes through Execute.
        if (r.Fault == fBeforeShown) k->SetEnabled(false);
        // While shown, records that the edit sits in PBuffer with size 19, then types "x" after
        // the five characters and presses the row's key.
        TDialogAnswer<TFrmAlphaKeys> answer([&](TFrmAlphaKeys* k) {
            inBuffer = fx.Edit->Parent() == k->PBuffer;
            fontWhileShown = fx.Edit->Font()->Size();
            fx.Edit->SetSelStart(5);
            fx.Edit->SetSelLength(0);
            Press(k, "x");
            Press(k, r.Key);
        });
        String value = "vechi";
        if (r.Key) {
            EXPECT_EQ(TFrmAlphaKeys::Execute("Nume", false, nullptr, value, nullptr, fx.Edit), r.Want);
            EXPECT_TRUE(inBuffer);
            EXPECT_EQ(fontWhileShown, 19);
        } else {
            EXPECT_THROW(TFrmAlphaKeys::Execute("Nume", false, nullptr, value, nullptr, fx.Edit),
                         EInvalidOperation);
            // Re-enables the keyboard the row disabled, before anything else uses it.
            k->SetEnabled(true);
        }
        // Cleared at the end of each row, since the handler captures this row's errors vector.
        Application->OnException = nullptr;
        EXPECT_EQ(errors, r.Fault == fWhileShown ? std::vector<String>{"no room"} : std::vector<String>{});
        EXPECT_EQ(fx.Edit->Parent(), fx.Holder);
        EXPECT_EQ(fx.Edit->BoundsRect(), bounds);
        EXPECT_EQ(fx.Edit->Anchors(), (TAnchors{akLeft, akBottom}));
        EXPECT_EQ(fx.Edit->Font()->Size(), 9);
        // Touch-screen mode is on again after every row, the throwing one included.
        EXPECT_TRUE(TouchScreenMode);
        EXPECT_FALSE(TFrmAlphaKeys::AlphaKeysShowing());
        EXPECT_EQ(fx.Edit->Text(), r.Text);
        EXPECT_EQ(value, "vechi"); // the output control holds the text, not Value
    }
}

TEST(BrixKeyboards, AKeyboardAlreadyShowingIsNotOpenedAgain) {
    TTouch touch(true);
    TFixture fx;
    int inner = -1;
    TDialogAnswer<TFrmAlphaKeys> answer([&](TFrmAlphaKeys* k) {
        String other;
        // Touch-screen mode is off while a keyboard is up; something switched it on again meanwhile.
        TouchScreenMode = true;
        // The inner Execute should return mrCancel at once, leaving the first keyboard and its
        // edit in place. Mode is then turned off again to match the state while a keyboard is up.
        inner = TFrmAlphaKeys::Execute("Altul", false, nullptr, other);
        TouchScreenMode = false;
        EXPECT_EQ(fx.Edit->Parent(), k->PBuffer);
        Press(k, "y");
        Press(k, "    Enter");
    });
    String value;
    EXPECT_EQ(TFrmAlphaKeys::Execute("Nume", false, nullptr, value, nullptr, fx.Edit), mrOk);
    EXPECT_EQ(inner, mrCancel);
    EXPECT_EQ(fx.Edit->Text(), "y");
    EXPECT_EQ(fx.Edit->Parent(), fx.Holder);
}

TEST(BrixKeyboards, ATemporaryEditGivesItsTextOnOKOnly) {
    TTouch touch(true);
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        String value = "12";
        TDialogAnswer<TFrmAlphaKeys> answer([&](TFrmAlphaKeys* k) {
            EXPECT_TRUE(k->PNumPad->Visible());
            EXPECT_FALSE(k->PAlphaPad->Visible());
            EXPECT_TRUE(k->Clona);
            auto* edit = dynamic_cast<TBrixActiveEdit*>(k->OutPutControl);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->Parent(), k->PBuffer);
            EXPECT_EQ(edit->Text(), "12");
            edit->SetSelStart(2);
            edit->SetSelLength(0);
            Press(k, "3");
            Press(k, ok ? "Enter" : "Esc");
        });
        // With no output control and the last flag set, a temporary TBrixActiveEdit in PBuffer
        // holds value, Clona is set and the numeric pad shows. Value takes the edit's text only on
        // Enter: "12" plus "3" gives "123".
        EXPECT_EQ(TFrmAlphaKeys::Execute("Cantitate", false, nullptr, value, nullptr, nullptr, true),
                  ok ? mrOk : mrCancel);
        EXPECT_EQ(value, ok ? "123" : "12");
    }
}

TEST(BrixKeyboards, SearchOpensTheToolbarAloneAndLeavesTheControlInPlace) {
    TTouch touch(true);
    TFixture fx;
    String value = "%SEARCH%";
    TDialogAnswer<TFrmAlphaKeys> answer([&](TFrmAlphaKeys* k) {
        // "%SEARCH%" selects the search layout: Tag 3, PButt shown without the alphabetic pad and
        // with two buttons hidden, and the edit left in Holder.
        EXPECT_EQ(k->Tag(), 3);
        EXPECT_TRUE(k->PButt->Visible());
        EXPECT_FALSE(k->PAlphaPad->Visible());
        EXPECT_FALSE(k->FindKey("  &Filtru")->Visible());
        EXPECT_FALSE(k->FindKey("&Adaug")->Visible());
        EXPECT_TRUE(k->FindKey("^")->Visible());
        EXPECT_EQ(fx.Edit->Parent(), fx.Holder);
        fx.Edit->Keys.clear();
        Press(k, "V");
        Press(k, "Esc");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute("", false, nullptr, value, nullptr, fx.Edit), mrCancel);
    // Esc of the search keyboard sends nothing.
    EXPECT_EQ(fx.Edit->Keys, (std::vector<std::pair<Cardinal, WPARAM>>{{WM_KEYDOWN, VK_DOWN}}));
    // The search marker in value is left as it was.
    EXPECT_EQ(value, "%SEARCH%");
}

TEST(BrixKeyboards, WithoutTouchScreenModeTheInputDialogAsks) {
    TTouch touch(false);
    String value = "5";
    TDialogAnswer<TEInputText> answer([&](TEInputText* f) {
        EXPECT_TRUE(f->Numeric);
        f->AE->SetText("7");
        f->BOk->Click();
    });
    // Out of touch-screen mode, Execute asks through TEInputText, numeric because of the last
    // flag, and the mode stays off.
    EXPECT_EQ(TFrmAlphaKeys::Execute("Cantitate", false, nullptr, value, nullptr, nullptr, true), mrOk);
    EXPECT_EQ(value, "7");
    EXPECT_FALSE(TouchScreenMode);
}

TEST(BrixKeyboards, ATouchedActiveEditTypesThroughTheKeyboard) {
    TTouch touch(true);
    TFixture fx;
    fx.Edit->SetText("ab");
    TDialogAnswer<TFrmAlphaKeys> answer([&](TFrmAlphaKeys* k) {
        EXPECT_EQ(k->Name(), "FrmAlphaKeys");
        // Touch-screen mode is off while the keyboard is up.
        EXPECT_FALSE(TouchScreenMode);
        fx.Edit->SetSelStart(2);
        fx.Edit->SetSelLength(0);
        Press(k, "c");
        Press(k, "    Enter");
    });
    // A click on a TBrixActiveEdit in touch-screen mode opens the keyboard. After Enter, the edit
    // holds "abc", is back in Holder, and the mode is on again.
    Click(fx.Edit, TPoint(5, 5));
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(fx.Edit->Text(), "abc");
    EXPECT_EQ(fx.Edit->Parent(), fx.Holder);
    EXPECT_TRUE(TouchScreenMode);
}

TEST(BrixKeyboards, TheAlphabeticPadsKeysFitItWithoutOverlapping) {
    TFrmAlphaKeys* k = TFrmAlphaKeys::Instance(TFrmAlphaKeys::kdAlpha);
    for (int width : {680, 900}) {
        SCOPED_TRACE(width);
        k->SetBounds(0, 0, width, 330);
        const TRect pad = k->PAlphaPad->ClientRect();
        std::vector<TRect> keys;
        for (int i = 0; i < k->ComponentCount(); ++i) {
            auto* b = dynamic_cast<TBrixTouchButton*>(k->Components(i));
            if (b && b->Parent() == k->PAlphaPad) keys.push_back(b->BoundsRect());
        }
        // Rows of 15, 14, 13, 14 and 6 keys, 62 in all, counted as touch buttons parented to
        // PAlphaPad.
        ASSERT_EQ(keys.size(), 15u + 14u + 13u + 14u + 6u);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_GE(keys[i].Left, pad.Left);
            EXPECT_GE(keys[i].Top, pad.Top);
            EXPECT_LE(keys[i].Right, pad.Right);
            EXPECT_LE(keys[i].Bottom, pad.Bottom);
            EXPECT_GT(keys[i].Width(), 20);
            for (std::size_t j = i + 1; j < keys.size(); ++j) {
                // Keys that only share an edge count as apart, since the comparisons use <=.
                const bool apart = keys[i].Right <= keys[j].Left || keys[j].Right <= keys[i].Left ||
                                   keys[i].Bottom <= keys[j].Top || keys[j].Bottom <= keys[i].Top;
                EXPECT_TRUE(apart) << i << " " << j;
            }
        }
    }
}

TEST(BrixKeyboards, TheCalendarPicksDaysAndTurnsMonths) {
    TFrmAlphaKeys* k = TFrmAlphaKeys::Instance(TFrmAlphaKeys::kdAlpha);
    // The keyboard's Calendar must exist, but the checks run on a separate calendar in host, sized
    // 280x240, which the click points rely on.
    TBrixMonthCalendar* cal = k->Calendar;
    ASSERT_NE(cal, nullptr);
    std::unique_ptr<TForm> host(new TForm(nullptr, 0));
    host->SetBounds(0, 0, 400, 300);
    auto* c = Place<TBrixMonthCalendar>(host.get(), Bounds(0, 0, 280, 240));
    c->SetDate(EncodeDate(2024, 2, 29));
    // Twelve months from 29 February 2024 clamps the day to 28 February 2025; going back one month
    // keeps 28 rather than restoring 29.
    c->MoveMonth(12);
    EXPECT_EQ(c->Date(), EncodeDate(2025, 2, 28));
    c->MoveMonth(-1);
    EXPECT_EQ(c->Date(), EncodeDate(2025, 1, 28));
    // January 2025 begins on a Wednesday: the first line starts on Monday the 30th of December.
    EXPECT_EQ(c->DateAt(5, 2 * 30 + 5), EncodeDate(2024, 12, 30));
    // Cells are 40 by 30 with two 30-pixel bands above the dates. y 65 is the first date line,
    // columns run Monday to Sunday, and y 5 gives 0 for no date.
    EXPECT_EQ(c->DateAt(2 * 40 + 5, 2 * 30 + 5), EncodeDate(2025, 1, 1));
    EXPECT_EQ(c->DateAt(5, 5), 0);
    int changes = 0;
    c->OnChange = [&](TObject*) { ++changes; };
    host->Show();
    // Second line, column 4: 30 December plus 7 plus 4 days is 10 January.
    Click(c, TPoint(4 * 40 + 5, 3 * 30 + 5)); // the second line's Friday
    EXPECT_EQ(c->Date(), EncodeDate(2025, 1, 10));
    // Column 6 of the top band turns to the next month, keeping day 10. OnChange counts the two
    // clicks, not the SetDate and MoveMonth calls made before it was set.
    Click(c, TPoint(6 * 40 + 5, 5)); // the next month's arrow
    EXPECT_EQ(c->Date(), EncodeDate(2025, 2, 10));
    EXPECT_EQ(changes, 2);
}

TEST(BrixKeyboards, ATouchOnTheHourAsksForANumberAndKeepsItInRange) {
    TTouch touch(false); // as while a keyboard is up: the input dialog asks
    TFrmAlphaKeys* k = TFrmAlphaKeys::Instance(TFrmAlphaKeys::kdAlpha);
    // A typed hour goes through the hour range rule: 24 and -3 both become 0.
    const struct {
        const char* Typed;
        int Hour;
    } rows[] = {{"7", 7}, {"23", 23}, {"24", 0}, {"-3", 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Typed);
        k->SetOra(5);
        TDialogAnswer<TEInputText> answer([&](TEInputText* f) {
            EXPECT_EQ(f->PLabel->Caption(), "Ora");
            EXPECT_TRUE(f->Numeric);
            EXPECT_EQ(f->AE->Text(), "5");
            f->AE->SetText(r.Typed);
            f->BOk->Click();
        });
        // Clicking LOra opens the dialog labelled "Ora" holding the current hour, which the answer
        // replaces.
        k->LOra->Click();
        EXPECT_EQ(k->Ora, r.Hour);
    }
}

TEST(BrixKeyboards, AKeyboardGoesBelowItsClientFormAndPushesItUpWhenItWouldCoverIt) {
    TTouch touch(true);
    const int sh = Screen->Height();
    for (bool nearBottom : {false, true}) {
        SCOPED_TRACE(nearBottom);
        TFixture fx;
        std::unique_ptr<TForm> client(new TForm(nullptr, 0));
        // The client form is 400 wide at x 100, so its centre is 300, and 150 tall; the keyboard
        // is set to 400x300.
        client->SetBounds(100, nearBottom ? sh - 150 : 50, 400, 150);
        client->Show();
        TFrmAlphaKeys::Instance(TFrmAlphaKeys::kdAlpha)->SetBounds(0, 0, 400, 300);
        TRect keyboard;
        TRect clientThen;
        TDialogAnswer<TFrmAlphaKeys> answer([&](TFrmAlphaKeys* k) {
            keyboard = k->BoundsRect();
            clientThen = client->BoundsRect();
            Press(k, "Esc");
        });
        String value;
        TFrmAlphaKeys::Execute("", false, client.get(), value, nullptr, fx.Edit);
        // Centred under the client form, as far as the screen lets it.
        EXPECT_EQ(keyboard.Left,
                  std::clamp(300 - keyboard.Width() / 2, 0, Screen->Width() - keyboard.Width()));
        if (nearBottom) {
            // Near the bottom, the keyboard rests on the screen's bottom edge and the client is
            // pushed up to end 5 pixels above it. Otherwise, the keyboard starts 5 pixels under
            // the client's bottom, 50+150 = 200, and the client is not moved.
            EXPECT_EQ(keyboard.Bottom, sh);
            EXPECT_EQ(clientThen.Bottom, keyboard.Top - 5);
        } else {
            EXPECT_EQ(keyboard.Top, 200 + 5);
            EXPECT_EQ(clientThen.Top, 50);
        }
    }
}

TEST(BrixKeyboards, EachKeepsItsOwnSizeWhenSizesAreStored) {
    TTouch touch(true);
    // A fresh temporary directory as ApplicationDataPath, so pass 0 finds no stored sizes and pass
    // 1 reads only what pass 0 wrote.
    QTemporaryDir store;
    const String before = ApplicationDataPath;
    SetApplicationDataPath(store.path() + "/");
    TFixture fx;
    // Shown twice, so that the second show reads what the first stored.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        int numericWidth = 0;
        TDialogAnswer<TFrmAlphaKeys> numeric([&](TFrmAlphaKeys* k) {
            numericWidth = k->Width();
            Press(k, "Esc");
        });
        String value = "1";
        TFrmAlphaKeys::Execute("Cantitate", false, nullptr, value, nullptr, nullptr, true);
        // 350 pixels wide at 120 pixels per inch, scaled to the screen: 280 at 96.
        EXPECT_EQ(numericWidth, 350 * Screen->PixelsPerInch() / 120);
        int searchHeight = 0, barBottom = 0;
        TDialogAnswer<TFrmAlphaKeys> search([&](TFrmAlphaKeys* k) {
            searchHeight = k->ClientHeight();
            barBottom = k->PTop->Top() + k->PTop->Height();
            Press(k, "Esc");
        });
        value = "%SEARCH%";
        TFrmAlphaKeys::Execute("", false, nullptr, value, nullptr, fx.Edit);
        // The search keyboard's client area ends at PTop's bottom, so only the top bar shows, on
        // both passes, despite the numeric size stored in between.
        EXPECT_EQ(searchHeight, barBottom);
        EXPECT_LT(searchHeight, 200);
    }
    // Restores the saved data path; the QTemporaryDir removes its directory when it leaves scope.
    SetApplicationDataPath(before);
}
