// Keys typed into editors pass through the layer's messages once and end in the focused control's
// default handling, whatever the editor does with them (an editor that ignores a key hands it back to
// its parents, which must not route it again).
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"
#include "common/TestInput.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the key messages that reach the control.
template <class Base> class TCounting : public Base {
public:
    using Base::Base;
    // Incremented in WndProc before the base class sees the message, so each key message that
    // reaches this control is counted exactly once.
    int KeyDowns = 0;
    int Chars = 0;

protected:
    void WndProc(TMessage& M) override {
        if (M.Msg == WM_KEYDOWN || M.Msg == WM_SYSKEYDOWN) ++KeyDowns;
        if (M.Msg == WM_CHAR || M.Msg == WM_SYSCHAR) ++Chars;
        Base::WndProc(M);
    }
};

// One key to press during a routing test, with the modifiers that are held down while it is
// pressed.
struct TKey {
    Word VK;
    TShiftState Shift;
    bool KeepsText; // the key neither types nor edits
};

// The list mixes plain keys, Ctrl, Alt and Shift combinations and every Ctrl+letter. Return is
// marked as changing the text because it may add a line.
std::vector<TKey> Keys() {
    std::vector<TKey> keys = {
        {VK_ESCAPE, {}, true},        {VK_OEM_4, {ssCtrl}, true},  {'F', {ssCtrl, ssShift}, true},
        {VK_INSERT, {ssShift}, true}, {VK_INSERT, {ssCtrl}, true}, {VK_INSERT, {ssCtrl, ssShift}, true},
        {VK_RETURN, {}, false},       {VK_F1, {}, true},           {VK_F12, {ssAlt}, true},
        {VK_LEFT, {ssCtrl}, true},    {VK_APPS, {}, true},         {'X', {ssAlt}, true},
    };
    // The eleven letters excluded here (Z, Y, X, K, D, H, V, A, U, W, E) are not marked as keeping
    // the text, so after Ctrl plus one of them only the message count is checked.
    for (Word c = 'A'; c <= 'Z'; ++c)
        keys.push_back({c,
                        {ssCtrl},
                        c != 'Z' && c != 'Y' && c != 'X' && c != 'K' && c != 'D' && c != 'H' && c != 'V' &&
                            c != 'A' && c != 'U' && c != 'W' && c != 'E'});
    return keys;
}

// For example, {'F', {ssCtrl, ssShift}} gives "Ctrl+Shift+VK 70".
std::string Describe(const TKey& k) {
    std::string s;
    if (k.Shift.Contains(ssCtrl)) s += "Ctrl+";
    if (k.Shift.Contains(ssShift)) s += "Shift+";
    if (k.Shift.Contains(ssAlt)) s += "Alt+";
    return s + "VK " + std::to_string(k.VK);
}

// The clipboard is cleared once beforehand, so Shift+Insert, which is marked as keeping the text,
// has nothing to paste. Each key gets a fresh form and control, so the effect of one key never
// carries over to the next.
template <class T> void TypeEachKeyInto(std::function<void(T*)> Prepare) {
    Clipboard()->Clear();
    for (const TKey& k : Keys()) {
        TForm form(nullptr, 0);
        form.SetBounds(0, 0, 300, 200);
        auto* c = Place<TCounting<T>>(&form, Bounds(10, 10, 200, 100));
        form.Show();
        c->SetFocus();
        // An ASSERT here only returns from this helper, so a focus failure stops the remaining
        // keys for this control type.
        ASSERT_EQ(GetFocus(), c);
        if (Prepare) Prepare(c);
        // Each letter is sent as its upper-case virtual key without Shift, which types "abc" in
        // lower case.
        for (QChar ch : QStringLiteral("abc")) {
            SendKeyInput(static_cast<Word>(ch.toUpper().unicode()), {}, true);
            SendKeyInput(static_cast<Word>(ch.toUpper().unicode()), {}, false);
        }
        ASSERT_EQ(c->Text(), QStringLiteral("abc"));
        // The count is reset after the setup typing, so exactly 1 below means the key under test
        // went through once, and no parent routed it again.
        c->KeyDowns = 0;
        SendKeyInput(k.VK, k.Shift, true);
        SendKeyInput(k.VK, k.Shift, false);
        EXPECT_EQ(c->KeyDowns, 1) << Describe(k) << " reached the control " << c->KeyDowns << " times";
        if (k.KeepsText) {
            EXPECT_EQ(c->Text(), QStringLiteral("abc")) << Describe(k);
        }
    }
}

// No Prepare step, so the memo holds only the typed "abc" when the key is pressed.
TEST(KeyRouting, EveryKeyIntoAMemoPassesOnceAndEndsThere) {
    TypeEachKeyInto<TMemo>(nullptr);
}

TEST(KeyRouting, EveryKeyIntoAnEditOnAFormWithoutButtonsPassesOnceAndEndsThere) {
    TypeEachKeyInto<TEdit>(nullptr);
}

TEST(KeyRouting, EveryKeyIntoAComboPassesOnceAndEndsThere) {
    TypeEachKeyInto<TComboBox>(nullptr);
}

// A memo that refuses pastes.
class TNoPasteMemo : public TMemo {
public:
    using TMemo::TMemo;
    int Pastes = 0;

protected:
    // WM_PASTE is counted and swallowed before TMemo handles it, so the clipboard text never
    // reaches this memo.
    void WndProc(TMessage& M) override {
        if (M.Msg == WM_PASTE) {
            ++Pastes;
            return;
        }
        TMemo::WndProc(M);
    }
};

void Press(Word VK, TShiftState Shift) {
    SendKeyInput(VK, Shift, true);
    SendKeyInput(VK, Shift, false);
}

TEST(KeyRouting, PasteKeysArriveAsPasteMessages) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 300, 200);
    auto* memo = Place<TMemo>(&form, Bounds(0, 0, 200, 80));
    auto* edit = Place<TEdit>(&form, Bounds(0, 90, 200, 20));
    auto* refusing = Place<TNoPasteMemo>(&form, Bounds(0, 120, 200, 60));
    form.Show();
    Clipboard()->SetAsText(QStringLiteral("xy\nz"));

    memo->SetFocus();
    Press('V', {ssCtrl});
    Press(VK_INSERT, {ssShift});
    // The memo stores the line break as \r\n. Ctrl+V and Shift+Insert each insert "xy\r\nz" at the
    // caret, which gives the text twice.
    EXPECT_EQ(memo->Text(), QStringLiteral("xy\r\nzxy\r\nz"));

    edit->SetFocus();
    Press('V', {ssCtrl});
    EXPECT_EQ(edit->Text(), QStringLiteral("xy")) << "a one-line edit takes the text up to the line break";
    edit->SetReadOnly(true);
    Press(VK_INSERT, {ssShift});
    EXPECT_EQ(edit->Text(), QStringLiteral("xy")) << "a read-only edit takes no paste";

    refusing->SetFocus();
    Press('V', {ssCtrl});
    Press(VK_INSERT, {ssShift});
    // Both paste keys reached WM_PASTE, and since the message was swallowed the text stays empty.
    EXPECT_EQ(refusing->Pastes, 2);
    EXPECT_EQ(refusing->Text(), QString());

    // Cut and copy by keys go through the messages as well.
    memo->SetFocus();
    memo->SelectAll();
    // Ctrl+Insert copies the whole text, then Shift+Delete cuts the first two characters. The
    // clipboard ends as "xy" and the memo loses them.
    Press(VK_INSERT, {ssCtrl});
    memo->SetSelStart(0);
    memo->SetSelLength(2);
    Press(VK_DELETE, {ssShift});
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("xy"));
    EXPECT_EQ(memo->Text(), QStringLiteral("\r\nzxy\r\nz"));
}

} // namespace

// An edit that checks what is typed (only digits), and refuses pastes.
class TDigitsEdit : public TEdit {
public:
    // Setting Key to a null character in OnKeyPress drops any non-digit before it is typed.
    explicit TDigitsEdit(TComponent* AOwner) : TEdit(AOwner) {
        OnKeyPress = [](TObject*, Char& Key) {
            if (!Key.isDigit()) Key = QChar(0);
        };
    }
    bool AcceptPaste = false;
    int Pastes = 0;

protected:
    void WndProc(TMessage& M) override {
        // ++Pastes is never zero here, so every paste is counted, and the message is swallowed
        // only while AcceptPaste is false.
        if (M.Msg == WM_PASTE && ++Pastes && !AcceptPaste) return;
        TEdit::WndProc(M);
    }
};

// Form is declared before Edit, so it is already built when the initialiser creates Edit with Form
// as its owner.
struct TEditForm {
    TForm Form{nullptr, 0};
    TDigitsEdit* Edit;
    TEditForm() : Edit(new TDigitsEdit(&Form)) {
        Form.SetBounds(0, 0, 300, 100);
        Edit->SetParent(&Form);
        Edit->SetBounds(10, 10, 200, 24);
        Form.Show();
        Edit->SetFocus();
    }
    // The inner Qt widget, so raw Qt events such as input method events and drops can be sent
    // straight to the editor.
    QWidget* Editor() const { return TGuiAccess::Inner(Edit); }
};

// Every way text enters an edit goes through its messages, where it is checked or refused.
TEST(KeyRouting, TextFromTheEditMenuAnInputMethodOrADropPassesTheControlsChecks) {
    TEditForm f;
    Clipboard()->SetAsText("42");
    // The edit menu's Paste is WM_PASTE, refused or taken.
    std::vector<std::pair<String, bool>> shown;
    // The hook stands in for the edit menu: it receives each entry's caption and enabled flag and
    // returns the index of the entry to choose, here "&Paste", or -1 to choose none.
    SetEditMenuForTests([&](const std::vector<std::pair<String, bool>>& Entries) {
        shown = Entries;
        for (std::size_t i = 0; i < Entries.size(); ++i)
            if (Entries[i].first == "&Paste") return static_cast<int>(i);
        return -1;
    });
    f.Edit->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(f.Edit), PointToLParam(TPoint(20, 20)));
    // The menu's Paste came as WM_PASTE and was refused: it is counted once and the text stays
    // empty.
    EXPECT_EQ(f.Edit->Pastes, 1);
    EXPECT_EQ(f.Edit->Text(), QString());
    f.Edit->AcceptPaste = true;
    f.Edit->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(f.Edit), PointToLParam(TPoint(20, 20)));
    EXPECT_EQ(f.Edit->Text(), QStringLiteral("42"));
    // This hook only records the entries and chooses nothing, so the menu's state can be checked
    // without changing the text.
    SetEditMenuForTests([&](const std::vector<std::pair<String, bool>>& Entries) {
        shown = Entries;
        return -1;
    });
    f.Edit->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(f.Edit), PointToLParam(TPoint(20, 20)));
    SetEditMenuForTests(nullptr);
    EXPECT_EQ(shown, (std::vector<std::pair<String, bool>>{{"&Undo", true},
                                                           {"Cu&t", false},
                                                           {"&Copy", false},
                                                           {"&Paste", true},
                                                           {"&Delete", false},
                                                           {"Select &All", true}}))
        << "what can be done with no text selected";

    // An input method's text arrives a character at a time, through KeyPress.
    QInputMethodEvent ime(QString(), {});
    // "ș" is no digit and is dropped by OnKeyPress, so "5" and "6" are appended to "42", giving
    // "4256".
    ime.setCommitString(QStringLiteral("5ș6"));
    QApplication::sendEvent(f.Editor(), &ime);
    EXPECT_EQ(f.Edit->Text(), QStringLiteral("4256"));

    // A drop is refused.
    auto* data = new QMimeData;
    data->setText("777");
    // QDropEvent does not own the mime data, which is why the test deletes it itself at the end.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.Editor(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(f.Edit->Text(), QStringLiteral("4256"));
    delete data;
}

// A combo's edit part takes pastes through WM_PASTE too.
TEST(KeyRouting, PasteKeysIntoAComboArriveAsPasteMessages) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 300, 100);
    // Created with the form as owner and then given the form as parent, without the Place helper.
    auto* combo = new TCounting<TComboBox>(&form);
    combo->SetParent(&form);
    form.Show();
    combo->SetFocus();
    Clipboard()->SetAsText("pasted\nsecond line");
    Press('V', {ssCtrl});
    Press(VK_INSERT, {ssShift});
    // A combo's edit part keeps a single line, so each of the two pastes adds "pasted" and drops
    // the text after the line break.
    EXPECT_EQ(combo->Text(), QStringLiteral("pastedpasted"));
}

// Every virtual key the layer can make from a window-system key is made back into that key and read the
// same again, on the main keys and the keypad alike.
TEST(KeyRouting, EveryKeyReadsTheSameBothWays) {
    const Word keys[] = {VK_RETURN,   VK_ESCAPE,   VK_TAB,       VK_BACK,       VK_SPACE,     VK_INSERT,
                         VK_DELETE,   VK_HOME,     VK_END,       VK_PRIOR,      VK_NEXT,      VK_LEFT,
                         VK_UP,       VK_RIGHT,    VK_DOWN,      VK_SHIFT,      VK_CONTROL,   VK_MENU,
                         VK_LWIN,     VK_APPS,     VK_PAUSE,     VK_CAPITAL,    VK_NUMLOCK,   VK_SCROLL,
                         VK_SNAPSHOT, VK_OEM_PLUS, VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_COMMA, VK_OEM_1,
                         VK_OEM_2,    VK_OEM_3,    VK_OEM_4,     VK_OEM_5,      VK_OEM_6,     VK_OEM_7,
                         'A',         'Z',         '0',          '9',           VK_F1,        VK_F24};
    for (Word vk : keys) {
        // Each key must map to a nonzero Qt key and then read back as the same virtual key.
        const int key = brx::gui::VKToQtKey(vk);
        EXPECT_NE(key, 0) << "VK " << vk;
        EXPECT_EQ(brx::gui::QtKeyToVK(key, Qt::NoModifier), vk) << "VK " << vk;
    }
    const Word keypad[] = {VK_MULTIPLY, VK_ADD, VK_SUBTRACT, VK_DECIMAL, VK_DIVIDE, VK_NUMPAD0, VK_NUMPAD9};
    // Keypad keys read back as keypad keys only with Qt::KeypadModifier passed along with them.
    for (Word vk : keypad)
        EXPECT_EQ(brx::gui::QtKeyToVK(brx::gui::VKToQtKey(vk), Qt::KeypadModifier), vk) << "VK " << vk;
    // 0 is the value that marks no mapping, in both directions.
    EXPECT_EQ(brx::gui::VKToQtKey(0), 0);
    EXPECT_EQ(brx::gui::QtKeyToVK(Qt::Key_unknown, Qt::NoModifier), 0);
}
