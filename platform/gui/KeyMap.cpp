// The window system's keys and the original's virtual keys, both ways.
#include "platform/gui/Controls.h"

#include "platform/gui/Forms.h"

using namespace brx::gui;

namespace {

// One row per window-system key: its virtual key, and the one its keypad twin gives (0: the same). Read
// from Qt to virtual keys, the first row of a Qt key answers; read back, the first row naming a virtual key
// (or its keypad twin) does, so the unshifted key of each pair comes first.
struct TKeyRow {
    int Qt;
    Word VK;
    Word KeypadVK;
};

constexpr TKeyRow KeyRows[] = {
    {Qt::Key_Return, VK_RETURN, 0},
    {Qt::Key_Enter, VK_RETURN, 0},
    {Qt::Key_Escape, VK_ESCAPE, 0},
    {Qt::Key_Tab, VK_TAB, 0},
    {Qt::Key_Backtab, VK_TAB, 0},
    {Qt::Key_Backspace, VK_BACK, 0},
    {Qt::Key_Space, VK_SPACE, 0},
    {Qt::Key_Insert, VK_INSERT, 0},
    {Qt::Key_Delete, VK_DELETE, 0},
    {Qt::Key_Home, VK_HOME, 0},
    {Qt::Key_End, VK_END, 0},
    {Qt::Key_PageUp, VK_PRIOR, 0},
    {Qt::Key_PageDown, VK_NEXT, 0},
    {Qt::Key_Left, VK_LEFT, 0},
    {Qt::Key_Up, VK_UP, 0},
    {Qt::Key_Right, VK_RIGHT, 0},
    {Qt::Key_Down, VK_DOWN, 0},
    {Qt::Key_Shift, VK_SHIFT, 0},
    {Qt::Key_Control, VK_CONTROL, 0},
    {Qt::Key_Alt, VK_MENU, 0},
    {Qt::Key_AltGr, VK_MENU, 0},
    {Qt::Key_Meta, VK_LWIN, 0},
    {Qt::Key_Menu, VK_APPS, 0},
    {Qt::Key_Pause, VK_PAUSE, 0},
    {Qt::Key_CapsLock, VK_CAPITAL, 0},
    {Qt::Key_NumLock, VK_NUMLOCK, 0},
    {Qt::Key_ScrollLock, VK_SCROLL, 0},
    {Qt::Key_Print, VK_SNAPSHOT, 0},
    {Qt::Key_Clear, VK_CLEAR, 0},
    {Qt::Key_Help, VK_HELP, 0},
    {Qt::Key_Asterisk, '8', VK_MULTIPLY},
    {Qt::Key_Plus, VK_OEM_PLUS, VK_ADD},
    {Qt::Key_Minus, VK_OEM_MINUS, VK_SUBTRACT},
    {Qt::Key_Period, VK_OEM_PERIOD, VK_DECIMAL},
    {Qt::Key_Slash, VK_OEM_2, VK_DIVIDE},
    {Qt::Key_Equal, VK_OEM_PLUS, 0},
    {Qt::Key_Comma, VK_OEM_COMMA, 0},
    {Qt::Key_Less, VK_OEM_COMMA, 0},
    {Qt::Key_Underscore, VK_OEM_MINUS, 0},
    {Qt::Key_Greater, VK_OEM_PERIOD, 0},
    {Qt::Key_Question, VK_OEM_2, 0},
    {Qt::Key_Semicolon, VK_OEM_1, 0},
    {Qt::Key_Colon, VK_OEM_1, 0},
    {Qt::Key_QuoteLeft, VK_OEM_3, 0},
    {Qt::Key_AsciiTilde, VK_OEM_3, 0},
    {Qt::Key_BracketLeft, VK_OEM_4, 0},
    {Qt::Key_BraceLeft, VK_OEM_4, 0},
    {Qt::Key_Backslash, VK_OEM_5, 0},
    {Qt::Key_Bar, VK_OEM_5, 0},
    {Qt::Key_BracketRight, VK_OEM_6, 0},
    {Qt::Key_BraceRight, VK_OEM_6, 0},
    {Qt::Key_Apostrophe, VK_OEM_7, 0},
    {Qt::Key_QuoteDbl, VK_OEM_7, 0},
    // The shifted digits: the key under them.
    {Qt::Key_Exclam, '1', 0},
    {Qt::Key_At, '2', 0},
    {Qt::Key_NumberSign, '3', 0},
    {Qt::Key_Dollar, '4', 0},
    {Qt::Key_Percent, '5', 0},
    {Qt::Key_AsciiCircum, '6', 0},
    {Qt::Key_Ampersand, '7', 0},
    {Qt::Key_ParenLeft, '9', 0},
    {Qt::Key_ParenRight, '0', 0},
};

} // namespace

namespace brx::gui {

Word QtKeyToVK(int Key, Qt::KeyboardModifiers Modifiers) {
    const bool keypad = Modifiers & Qt::KeypadModifier;
    if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return static_cast<Word>('A' + (Key - Qt::Key_A));
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9)
        return static_cast<Word>(keypad ? VK_NUMPAD0 + (Key - Qt::Key_0) : '0' + (Key - Qt::Key_0));
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) return static_cast<Word>(VK_F1 + (Key - Qt::Key_F1));
    for (const TKeyRow& row : KeyRows)
        if (row.Qt == Key) return keypad && row.KeypadVK ? row.KeypadVK : row.VK;
    return 0;
}

int VKToQtKey(Word VK) {
    if (VK >= 'A' && VK <= 'Z') return Qt::Key_A + (VK - 'A');
    if (VK >= '0' && VK <= '9') return Qt::Key_0 + (VK - '0');
    if (VK >= VK_NUMPAD0 && VK <= VK_NUMPAD9) return Qt::Key_0 + (VK - VK_NUMPAD0);
    if (VK >= VK_F1 && VK <= VK_F24) return Qt::Key_F1 + (VK - VK_F1);
    for (const TKeyRow& row : KeyRows)
        if (row.VK == VK || (row.KeypadVK && row.KeypadVK == VK)) return row.Qt;
    return 0;
}

} // namespace brx::gui
