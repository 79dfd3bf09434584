/*
 * Tests the input dialog in two layers. The first layer is pure helpers, each driven by a table of
 * rows: one filters a typed key against the text and selection, one checks a finished number, and
 * one places the dialog beside a control. The second layer runs InputAsText modally: a TAnswer
 * holds the steps taken on the TEInputText form while it is up, and the test then checks the modal
 * result and the value. The decimal separator, touch-screen mode and keyboard seam are changed for
 * one test and put back at its end.
 */
#include "framework/BrixInputDlg.h"

#include "common/EventLoop.h"
#include "common/TestInput.h"
#include "framework/BrixDialogAnswer.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixKeyboards.h"
#include "framework/BrixMsgDlg.h"
#include "platform/os/ScopeGuard.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/os/SysUtils.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

template <class T> using TAnswer = TDialogAnswer<T>;

// The decimal separator for the length of a test.
class TSeparator {
public:
    // Saves the global separator before overwriting it, so the destructor restores it even when an
    // expectation in the test fails.
    explicit TSeparator(QChar Sep) : FOld(FormatSettings.DecimalSeparator) {
        FormatSettings.DecimalSeparator = Sep;
    }
    ~TSeparator() { FormatSettings.DecimalSeparator = FOld; }

private:
    QChar FOld;
};

// Sends each character as a WM_CHAR through SendMessage, so the dialog's key handling sees it the
// way it sees typing.
void Type(TWinControl* Target, const String& Text) {
    for (QChar c : Text)
        SendMessage(Target, WM_CHAR, c.unicode(), 0);
}

} // namespace

TEST(BrixInputDlg, NumericTypingPerDecimalSeparator) {
    struct Row {
        char Sep;
        const char* Text;
        int SelStart, SelLength;
        char16_t Key;
        char16_t Want; // 0: refused
    };
    // Want 0 marks a refused key. With ',' in force, a typed '.' turns into ','. A second
    // separator is refused unless the selection covers the first ("1,2", start 0, length 3). A
    // minus is taken only at position 0 with no minus left outside the selection. Nothing goes in
    // front of a leading minus. Control codes 8 and 22 pass, 13 does not.
    const Row rows[] = {
        {',', "12", 2, 0, u'.', u','},  {',', "12", 2, 0, u',', u','},  {'.', "12", 2, 0, u'.', u'.'},
        {'.', "12", 2, 0, u',', 0},     {',', "1,2", 3, 0, u'.', 0},    {',', "1,2", 0, 3, u'.', u','},
        {'.', "1.2", 1, 2, u'.', u'.'}, {',', "12", 0, 0, u'-', u'-'},  {',', "12", 1, 0, u'-', 0},
        {',', "-12", 0, 0, u'-', 0},    {',', "-12", 0, 1, u'-', u'-'}, {',', "-12", 0, 0, u'5', 0},
        {',', "-12", 0, 0, u',', 0},    {',', "-12", 1, 0, u'5', u'5'}, {'.', "", 0, 0, u'a', 0},
        {'.', "", 0, 0, u' ', 0},       {'.', "1", 1, 0, u'+', 0},      {'.', "1", 1, 0, u'e', 0},
        {'.', "1", 1, 0, 8, 8},         {'.', "1", 1, 0, 22, 22},       {'.', "1", 1, 0, 13, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(QString("%1 | %2 | %3").arg(r.Sep).arg(r.Text).arg(QChar(r.Key)).toStdString());
        TFormatSettings s;
        s.DecimalSeparator = QChar(r.Sep);
        EXPECT_EQ(InputNumericKey(QChar(r.Key), r.Text, r.SelStart, r.SelLength, s).unicode(), r.Want);
    }
}

TEST(BrixInputDlg, NumericValueCheckedOnOK) {
    struct Row {
        char Sep;
        const char* Text;
        bool Want;
    };
    // Valid means an optional leading minus, digits and at most one separator of the given locale,
    // with at least one digit: "7." and "-.5" pass, while "-", "." and "" fail, and "1.5" fails
    // once ',' is the separator.
    const Row rows[] = {{',', "1,5", true}, {',', "-0,25", true}, {',', "1.5", false}, {'.', "1.5", true},
                        {'.', "-", false},  {'.', ".", false},    {'.', "-.5", true},  {'.', "1.2.3", false},
                        {'.', "", false},   {'.', "1-2", false},  {'.', "12a", false}, {'.', "7.", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Text);
        TFormatSettings s;
        s.DecimalSeparator = QChar(r.Sep);
        EXPECT_EQ(InputNumericValid(r.Text, s), r.Want);
    }
}

TEST(BrixInputDlg, PlacedBelowAboveOrBelowAgain) {
    const TPoint size(600, 170), screen(1024, 768);
    struct Row {
        const char* Name;
        TRect Control;
        TPoint Want;
    };
    // Worked numbers for 600x170 on 1024x768. X centres on the control, 300+100-300 = 100, clamped
    // to 0..424. Y is the control's bottom plus 5, 130+5 = 135. At y 700 the dialog would end at
    // 905 > 768, so it goes above, 700-5-170 = 525. The 600-tall control has no room above either
    // (100-5-170 < 0), so the dialog goes below again at 705.
    const Row rows[] = {
        {"below, centred", Bounds(300, 100, 200, 30), TPoint(100, 135)},
        {"near the bottom: above", Bounds(300, 700, 200, 30), TPoint(100, 525)},
        {"tall control: below again", Bounds(300, 100, 200, 600), TPoint(100, 705)},
        {"kept off the left edge", Bounds(0, 100, 40, 30), TPoint(0, 135)},
        {"kept off the right edge", Bounds(1000, 100, 24, 30), TPoint(424, 135)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        const TPoint p = InputDlgPosition(r.Control, size, screen);
        EXPECT_EQ(p.X, r.Want.X);
        EXPECT_EQ(p.Y, r.Want.Y);
    }
}

TEST(BrixInputDlg, OKGivesTheTextCancelLeavesTheValue) {
    struct Row {
        Word Key;
        int Want;
        const char* Value;
    };
    const Row rows[] = {{VK_RETURN, mrOk, "vechi nou"}, {VK_ESCAPE, mrCancel, "vechi"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Key);
        String value = "vechi";
        // Checks what a call with no flags puts in PLabel and AE, then puts the caret after the
        // five start characters and types a suffix.
        TAnswer<TEInputText> answer([&](TEInputText* f) {
            EXPECT_EQ(f->PLabel->Caption(), "Denumire");
            EXPECT_EQ(f->AE->Text(), "vechi");
            EXPECT_EQ(f->AE->Color(), BrixInputColor);
            EXPECT_EQ(f->AE->PasswordChar(), QChar(0));
            f->AE->SetSelStart(5);
            f->AE->SetSelLength(0);
            Type(f->AE, " nou");
            // PostMessage queues the key, so it is handled by the dialog's modal loop after the
            // callback returns. Return should give mrOk and copy the text into value; Escape
            // should give mrCancel and leave value untouched.
            PostMessage(f->AE, WM_KEYDOWN, r.Key, 0);
        });
        EXPECT_EQ(InputAsText("Denumire", nullptr, value), r.Want);
        EXPECT_EQ(value, r.Value);
    }
}

TEST(BrixInputDlg, StornoAndPasswordShowInTheEdit) {
    String value = "x";
    TAnswer<TEInputText> answer([&](TEInputText* f) {
        EXPECT_EQ(f->AE->Color(), BrixStornoColor);
        EXPECT_EQ(f->AE->PasswordChar(), QChar(u'*'));
        f->BRenunt->Click();
    });
    // With the fourth and sixth flags set, AE should show BrixStornoColor and mask with '*';
    // BRenunt cancels and value stays "x".
    EXPECT_EQ(InputAsText("Parola", nullptr, value, true, false, true), mrCancel);
    EXPECT_EQ(value, "x");
}

TEST(BrixInputDlg, NumericModeTypesTheLocalesSeparatorAndRefusesANonNumberOnOK) {
    for (QChar sep : {QChar(u','), QChar(u'.')}) {
        SCOPED_TRACE(QString(sep).toStdString());
        TSeparator separator(sep);
        String value = "";
        bool refused = false;
        // The message that tells of the wrong number answers without a window.
        TScopedValue<bool> noUI(MsgDlgNoUI, true);
        // Two callbacks run in order on the same dialog: the first's BOk click with a lone minus
        // leaves the dialog open, which the second sees as ModalResult still being mrNone.
        TAnswer<TEInputText> answer({[&](TEInputText* f) {
                                         f->AE->SetText("");
                                         Type(f->AE, "-");
                                         f->BOk->Click(); // a lone minus is no number: the dialog stays
                                     },
                                     [&](TEInputText* f) {
                                         refused = f->ModalResult() == mrNone;
                                         f->AE->SetText("");
                                         // Traced with ',' in force: '-' is taken at the start and
                                         // 'x' is refused. '.' becomes ','. The later ',' is
                                         // refused as a second separator and the later '-' as not
                                         // leading. The result is "-12,57", and with '.' in force
                                         // "-12.57".
                                         Type(f->AE, "-1x2.5,-7");
                                         f->BOk->Click();
                                     }});
        EXPECT_EQ(InputAsText("Suma", nullptr, value, false, true), mrOk);
        EXPECT_TRUE(refused);
        EXPECT_EQ(value, String("-12") + sep + "57");
    }
}

TEST(BrixInputDlg, APositionControlNearTheBottomPutsTheDialogAboveIt) {
    // The owner fills the screen, so the panel 40 pixels above its client bottom leaves too little
    // room below for the dialog.
    std::unique_ptr<TForm> owner(new TForm(nullptr, 0));
    owner->SetBounds(0, 0, Screen->Width(), Screen->Height());
    owner->Show();
    auto* near = Place<TPanel>(owner.get(), Bounds(100, owner->ClientHeight() - 40, 200, 30));
    String value;
    TRect shown;
    TPoint control;
    TAnswer<TEInputText> answer([&](TEInputText* f) {
        shown = f->BoundsRect();
        control = near->ClientToScreen(TPoint(0, 0));
        f->BRenunt->Click();
    });
    InputAsText("Cod", near, value);
    // The dialog's bottom sits 5 pixels above the panel's screen top. Its left must match
    // InputDlgPosition fed with the dialog's real size.
    EXPECT_EQ(shown.Bottom, control.Y - 5);
    const TPoint want =
        InputDlgPosition(Bounds(control.X, control.Y, 200, 30), TPoint(shown.Width(), shown.Height()),
                         TPoint(Screen->Width(), Screen->Height()));
    EXPECT_EQ(shown.Left, want.X);
}

TEST(BrixInputDlg, InTouchScreenModeItsEditOpensTheNumericKeyboard) {
    const bool touch = TouchScreenMode;
    // Saves both globals, which the last two lines put back. The seam then points at
    // BrixTouchKeyboardExecute, so a touch opens the real keyboard.
    const TBrixTouchKeyboardFunc seam = BrixTouchKeyboard;
    TouchScreenMode = true;
    BrixTouchKeyboard = &BrixTouchKeyboardExecute;
    String value = "1";
    bool numericPad = false;
    TAnswer<TEInputText> answer([&](TEInputText* f) {
        // Answers the keyboard that the click on AE opens. It expects the numeric pad alone, puts
        // the caret after "1" and presses 4 then Enter, giving "14".
        TDialogAnswer<TFrmAlphaKeys> keys([&](TFrmAlphaKeys* k) {
            numericPad = k->PNumPad->Visible() && !k->PAlphaPad->Visible();
            auto* edit = dynamic_cast<TCustomEdit*>(k->OutPutControl);
            ASSERT_NE(edit, nullptr);
            edit->SetSelStart(1);
            edit->SetSelLength(0);
            k->FindKey("4")->Click();
            k->FindKey("Enter")->Click();
        });
        Click(f->AE, TPoint(5, 5));
        EXPECT_TRUE(keys.Answered());
        // AE is back inside PEdit once the keyboard has closed.
        EXPECT_EQ(f->AE->Parent(), f->PEdit);
        f->BOk->Click();
    });
    EXPECT_EQ(InputAsText("Cantitate", nullptr, value, false, true), mrOk);
    EXPECT_TRUE(numericPad);
    EXPECT_EQ(value, "14");
    TouchScreenMode = touch;
    BrixTouchKeyboard = seam;
}
