// The masked editor keeps its mask's shape whatever is typed, pasted or erased, and hands over the value
// the mask describes; the field formatting reads masks the same way.
#include "platform/db/DB.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"
#include "common/TestInput.h"
#include "common/TestKeys.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counted through the beep hook installed in SetUp and reset to 0 there, so each test sees only
// its own beeps.
int Beeps = 0;
void CountBeep(UINT) {
    ++Beeps;
}

// A key whose text the made-up keyboard does not carry, pressed in the focused editor.
void Punctuation(int Key, char Text) {
    // Press and release go straight to the inner Qt widget of the focused control, with the
    // character given as the event's text.
    QWidget* w = TGuiAccess::Inner(GetFocus());
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, QString(QChar(Text)));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, QString(QChar(Text)));
    QApplication::sendEvent(w, &release);
}

// Keys for a script: letters and digits as they are (a capital with Shift), "<" Backspace, "~" Delete,
// "[" Home, "]" End, "{" Left, "}" Right, "." the full stop, "-" the minus.
void Keys(const std::string& Script) {
    for (char c : Script) {
        switch (c) {
        case '<':
            Press(VK_BACK);
            break;
        case '~':
            Press(VK_DELETE);
            break;
        case '[':
            Press(VK_HOME);
            break;
        case ']':
            Press(VK_END);
            break;
        case '{':
            Press(VK_LEFT);
            break;
        case '}':
            Press(VK_RIGHT);
            break;
        case '.':
            Punctuation(Qt::Key_Period, '.');
            break;
        case '-':
            Punctuation(Qt::Key_Minus, '-');
            break;
        default:
            // Digits go through as their own virtual key codes, which equal the characters '0' to
            // '9'.
            if (c >= 'a' && c <= 'z')
                Press(static_cast<Word>(c - 'a' + 'A'));
            else if (c >= 'A' && c <= 'Z')
                Press(static_cast<Word>(c), {ssShift});
            else
                Press(static_cast<Word>(c));
        }
    }
}

struct TMaskFixture : ::testing::Test {
    TForm* Form = nullptr;
    TMaskEdit* Edit = nullptr;
    TEdit* Other = nullptr;
    // Captured when the fixture is built, before SetUp changes the global separators, and restored
    // in TearDown.
    const TFormatSettings SavedSettings = FormatSettings;
    void SetUp() override {
        // '/' and ':' in a mask stand for these separators, so "!99/99/9999" shows as
        // "__.__.____".
        FormatSettings.DateSeparator = '.';
        FormatSettings.TimeSeparator = ':';
        Form = new TForm(nullptr, 0);
        Form->SetBounds(0, 0, 300, 200);
        Edit = Place<TMaskEdit>(Form, Bounds(10, 10, 200, 21));
        Other = Place<TEdit>(Form, Bounds(10, 40, 200, 21));
        Form->Show();
        Edit->SetFocus();
        Beeps = 0;
        SetMessageBeepForTests(&CountBeep);
    }
    void TearDown() override {
        SetMessageBeepForTests(nullptr);
        delete Form;
        FormatSettings = SavedSettings;
    }
    // Sets the mask, then empties the text and puts the caret at 0, so every case starts from the
    // mask's blank shape.
    void Start(const String& Mask) {
        Edit->SetEditMask(Mask);
        Edit->SetText(String());
        Edit->SetSelStart(0);
    }
};

// EditText is what the editor shows, with blanks drawn as the mask's blank character. Text is the
// value handed over, with blanks as spaces and literals only when the mask's second field is 1.
// Caret is SelStart after the keys.
struct TTyping {
    const char* Mask;
    const char* Keys;
    const char* EditText;
    const char* Text;
    int Caret;
};

TEST_F(TMaskFixture, TypedKeysKeepTheMasksShape) {
    const TTyping cases[] = {
        // Literals are passed over; a separator typed where it stands moves past it.
        {"!99/99/9999;1;_", "05032005", "05.03.2005", "05.03.2005", 10},
        {"!99/99/9999;1;_", "5", "5_.__.____", "5 .  .    ", 1},
        {"!99/99/9999;1;_", "5.", "5_.__.____", "5 .  .    ", 1},
        {"!99/99/9999;1;_", "05.", "05.__.____", "05.  .    ", 3},
        {"!99/99/9999;1;_", "05.0", "05.0_.____", "05.0 .    ", 4},
        {"!99/99/9999;1;_", "05x", "05.__.____", "05.  .    ", 3},
        // Literals kept out of the value; the blank character of the mask.
        {"000-000;0;*", "123456", "123-456", "123456", 7},
        {"000-000;0;*", "12", "12*-***", "12", 2},
        {"!999;0;_", "5", "5__", "5  ", 1},
        // Case changes and the letter, letter-or-digit and any-character positions.
        {">LL<ll;1;_", "abCD", "ABcd", "ABcd", 4},
        {">L<>l;1;_", "aB", "AB", "AB", 2},
        {"LL;1;_", "1a", "a_", "a ", 1},
        {"AAaa;1;_", "a1-b", "a1b_", "a1b ", 3},
        {"Ccc;1;_", "-x ", "-x ", "-x ", 3},
        {"###;1;_", "-1x", "-1_", "-1 ", 2},
        {"\\(000\\);1;_", "12", "(12_)", "(12 )", 3},
        // Backspace and Delete blank positions; the caret goes back over literals.
        {"!99/99/9999;1;_", "0503<", "05.0_.____", "05.0 .    ", 4},
        {"!99/99/9999;1;_", "050<<<", "__.__.____", "  .  .    ", 0},
        {"!99/99/9999;1;_", "0503[~", "_5.03.____", " 5.03.    ", 0},
        {"!99/99/9999;1;_", "0503[}}~", "05._3.____", "05. 3.    ", 2},
        {"!99/99/9999;1;_", "0503[}}}}~", "05.0_.____", "05.0 .    ", 4},
        // The caret placed on a literal types into the next position.
        {"00:00;1;_", "12[}}7", "12:7_", "12:7 ", 4},
        // Typing over the end changes nothing.
        {"00;1;_", "123", "12", "12", 2},
    };
    // The same fixture editor is reused for every case; Start resets it.
    for (const TTyping& c : cases) {
        Start(c.Mask);
        Keys(c.Keys);
        EXPECT_EQ(Edit->EditText(), c.EditText) << c.Mask << " " << c.Keys;
        EXPECT_EQ(Edit->Text(), c.Text) << c.Mask << " " << c.Keys;
        EXPECT_EQ(Edit->SelStart(), c.Caret) << c.Mask << " " << c.Keys;
        EXPECT_TRUE(Edit->IsMasked());
    }
}

TEST_F(TMaskFixture, RefusedCharactersBeep) {
    Start("00;1;_");
    Keys("a");
    // A letter in a digit position is refused with exactly one beep, and the shape is left blank.
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(Edit->EditText(), "__");
}

TEST_F(TMaskFixture, TypingOverASelectionBlanksItFirst) {
    Start("!99/99/9999;1;_");
    Keys("05032005");
    Edit->SetSelStart(1);
    Edit->SetSelLength(5); // "5.03."
    Keys("7");
    // The selection "5.03." is blanked to "_.__." first, then "7" goes into position 1, giving
    // "07.__.2005".
    EXPECT_EQ(Edit->EditText(), "07.__.2005");
    Edit->SetSelStart(0);
    Edit->SetSelLength(4);
    Keys("<");
    EXPECT_EQ(Edit->EditText(), "__.__.2005");
}

TEST_F(TMaskFixture, PasteAndInputMethodTextGoThroughTheMask) {
    Start("!99/99/9999;1;_");
    Clipboard()->SetAsText("12.11.1999");
    Press('V', {ssCtrl});
    EXPECT_EQ(Edit->EditText(), "12.11.1999");

    // A refused character ends the paste: what came before it stays.
    Start("000-000;0;_");
    Clipboard()->SetAsText("12a456");
    Press(VK_INSERT, {ssShift});
    // The paste fills "12", stops at "a" with one beep, and leaves "456" unused.
    EXPECT_EQ(Edit->EditText(), "12_-___");
    EXPECT_EQ(Beeps, 1);

    Start("!99/99/9999;1;_");
    QInputMethodEvent ime(QString(), {});
    // Unlike the paste above, the refused "ș" does not stop the rest: "3" and "1" both go in.
    ime.setCommitString(QStringLiteral("3ș1"));
    QApplication::sendEvent(TGuiAccess::Inner(Edit), &ime);
    EXPECT_EQ(Edit->EditText(), "31.__.____");

    // Cut keeps the shape too.
    Start("000-000;0;_");
    Keys("123456");
    Edit->SetSelStart(2);
    Edit->SetSelLength(3);
    Press('X', {ssCtrl});
    // The cut blanks positions 2 to 4 but keeps the literal "-" in place, while the clipboard
    // receives the selected text "3-4".
    EXPECT_EQ(Edit->EditText(), "12_-_56");
    EXPECT_EQ(Clipboard()->AsText(), "3-4");
}

TEST_F(TMaskFixture, ReadOnlyRefusesEveryChange) {
    Start("000;1;_");
    Edit->SetText("123");
    Edit->SetReadOnly(true);
    Edit->SetSelStart(0);
    Keys("9<~");
    Clipboard()->SetAsText("4");
    Press('V', {ssCtrl});
    EXPECT_EQ(Edit->EditText(), "123");
}

TEST_F(TMaskFixture, LineDeletingKeysDoNotCloseTheMaskUp) {
    Start("000-000;1;_");
    Keys("123456");
    Edit->SetSelStart(1);
    // Ctrl with K, U, D, W, Delete and Backspace must leave all 7 positions, with the literal
    // still at index 3.
    for (Word k : {Word('K'), Word('U'), Word('D'), Word('W')})
        Press(k, {ssCtrl});
    Press(VK_DELETE, {ssCtrl});
    Press(VK_BACK, {ssCtrl});
    EXPECT_EQ(Edit->EditText().size(), 7);
    EXPECT_EQ(Edit->EditText()[3], '-');
}

TEST_F(TMaskFixture, TextAndEditTextAndTheMaskChanging) {
    Start("000-000;0;_");
    Edit->SetText("1234");
    // "1234" fills the digit positions 0 to 2 and 4, skipping the literal at 3.
    EXPECT_EQ(Edit->EditText(), "123-4__");
    EXPECT_EQ(Edit->Text(), "1234");
    Edit->SetEditText("987-654");
    EXPECT_EQ(Edit->Text(), "987654");
    // A new mask shows the value again; no mask hands the text over as it is.
    Edit->SetEditMask("000.000;1;_");
    // The value "987654" is shown in the new shape, with "." as the literal.
    EXPECT_EQ(Edit->EditText(), "987.654");
    Edit->SetEditMask(String());
    EXPECT_FALSE(Edit->IsMasked());
    EXPECT_EQ(Edit->Text(), "987.654");
    // Without a mask, keys edit freely: "x" is appended, and two Backspaces remove it and the
    // final "4".
    Keys("x<<");
    EXPECT_EQ(Edit->Text(), "987.65");
}

TEST_F(TMaskFixture, ValidateEditRaisesOnARequiredBlankAndKeepsTheFocus) {
    Start("00/00;1;_");
    Edit->SetModified(false);
    // Modified is false, so ValidateEdit skips the check even though the mask's required positions
    // are blank.
    EXPECT_NO_THROW(Edit->ValidateEdit()) << "an unchanged value is not checked";
    Keys("123");
    try {
        Edit->ValidateEdit();
        ADD_FAILURE() << "no error";
    } catch (const EDBEditError&) {
        // After "123" the text is "12/3_", and the caret is put on the first blank required
        // position, index 4.
        EXPECT_EQ(Edit->SelStart(), 4);
    }
    // Leaving the editor checks it and keeps the focus there.
    int errors = 0;
    const TExceptionEvent saved = Application->OnException;
    // The error raised when Tab leaves the editor goes to Application's OnException; this handler
    // counts it and checks its type.
    Application->OnException = [&](TObject*, Exception& e) {
        ++errors;
        EXPECT_NE(dynamic_cast<EDBEditError*>(&e), nullptr);
    };
    Press(VK_TAB);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(GetFocus(), Edit);
    Keys("4");
    Press(VK_TAB);
    // With the value complete, Tab passes the check and the focus moves on, with no new error.
    EXPECT_EQ(GetFocus(), Other);
    Application->OnException = saved;
    EXPECT_EQ(errors, 1);
    // Optional positions may stay blank.
    Edit->SetFocus();
    // "9" marks an optional position, so blanks there pass the check.
    Start("99/99;1;_");
    Keys("1");
    EXPECT_NO_THROW(Edit->ValidateEdit());
}

TEST(MaskText, FieldFormattingAgreesWithTheEditor) {
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DateSeparator = '.';
    const struct {
        const char* Mask;
        const char* Value;
        const char* Shown;
    } cases[] = {
        {"!99/99/9999;1;_", "", "__.__.____"},
        {"!99/99/9999;1;_", "5 .  .    ", "5_.__.____"},
        {"!99/99/9999;1;_", "05.03.2005", "05.03.2005"},
        {"000-000;0;_", "1234", "123-4__"},
        {"!999;0;_", "5", "__5"},
        {"\\;00;1;#", "4", ";4#"},
    };
    TForm form(nullptr, 0);
    auto* edit = Place<TMaskEdit>(&form, Bounds(0, 0, 100, 21));
    for (const auto& c : cases) {
        EXPECT_EQ(FormatMaskText(c.Mask, c.Value), c.Shown) << c.Mask << " " << c.Value;
        edit->SetEditMask(c.Mask);
        edit->SetText(c.Value);
        EXPECT_EQ(edit->EditText(), c.Shown) << c.Mask << " " << c.Value;
        // Formatting the value the editor hands back must give the same shown text again.
        EXPECT_EQ(FormatMaskText(c.Mask, edit->Text()), c.Shown) << c.Mask << " " << c.Value;
    }
    FormatSettings = saved;
}

} // namespace
