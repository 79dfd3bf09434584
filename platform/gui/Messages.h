#pragma once
// Window messages: the message record every control's WndProc takes, the typed views the handlers get,
// and the identifiers with the values the framework knows them by (WM_*, CM_*, CN_*, HT*, VK_*, ...).
//
// A window handle (HWND) is the windowed control itself; a device context (HDC) is a TCanvas bound to
// what is being painted. Messages in the WM_USER range and above are the framework's own.
#include "platform/gui/Types.h"

#include <cstdint>

class TWinControl;
class TCanvas;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT = std::uint32_t;
using UINT_PTR = std::uintptr_t;
using DWORD = std::uint32_t;
using HWND = TWinControl*;
using HDC = TCanvas*;

constexpr Word LOWORD(std::uintptr_t v) {
    return static_cast<Word>(v & 0xFFFF);
}
constexpr Word HIWORD(std::uintptr_t v) {
    return static_cast<Word>((v >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELONG(int lo, int hi) {
    return static_cast<LPARAM>(static_cast<std::int32_t>((static_cast<std::uint32_t>(lo) & 0xFFFF) |
                                                         ((static_cast<std::uint32_t>(hi) & 0xFFFF) << 16)));
}
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return MAKELONG(lo, hi);
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) {
    return static_cast<WPARAM>(static_cast<std::uint32_t>(MAKELONG(lo, hi)));
}
// The signed coordinates packed into a mouse message's lParam.
constexpr int GET_X_LPARAM(LPARAM l) {
    return static_cast<std::int16_t>(l & 0xFFFF);
}
constexpr int GET_Y_LPARAM(LPARAM l) {
    return static_cast<std::int16_t>((l >> 16) & 0xFFFF);
}
constexpr LPARAM PointToLParam(TPoint p) {
    return MAKELONG(p.X, p.Y);
}
constexpr TPoint LParamToPoint(LPARAM l) {
    return TPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l));
}

// --- the message record and its typed views --------------------------------------------------------------
struct TMessage {
    Cardinal Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;

    TMessage() = default;
    TMessage(Cardinal msg, WPARAM w = 0, LPARAM l = 0) : Msg(msg), WParam(w), LParam(l) {}
    Word WParamLo() const { return LOWORD(WParam); }
    Word WParamHi() const { return HIWORD(WParam); }
    Word LParamLo() const { return LOWORD(static_cast<std::uintptr_t>(LParam)); }
    Word LParamHi() const { return HIWORD(static_cast<std::uintptr_t>(LParam)); }
};

// The typed views add no data: a handler gets a copy of the record under its own type, and whatever it
// changes (Result, a cleared key) is copied back into the record that travels on.
struct TWMMouse : TMessage {
    using TMessage::TMessage;
    explicit TWMMouse(const TMessage& m) : TMessage(m) {}
    // MK_* flags.
    int Keys() const { return static_cast<int>(WParam); }
    // Client coordinates of the control that receives the message.
    int XPos() const { return GET_X_LPARAM(LParam); }
    int YPos() const { return GET_Y_LPARAM(LParam); }
    TPoint Pos() const { return LParamToPoint(LParam); }
};
using TWMMouseMove = TWMMouse;
using TWMLButtonDown = TWMMouse;
using TWMLButtonUp = TWMMouse;
using TWMLButtonDblClk = TWMMouse;
using TWMRButtonDown = TWMMouse;
using TWMRButtonUp = TWMMouse;
using TWMRButtonDblClk = TWMMouse;
using TWMMButtonDown = TWMMouse;
using TWMMButtonUp = TWMMouse;
using TWMMButtonDblClk = TWMMouse;

struct TWMMouseWheel : TMessage {
    using TMessage::TMessage;
    explicit TWMMouseWheel(const TMessage& m) : TMessage(m) {}
    int Keys() const { return LOWORD(WParam); }
    int WheelDelta() const { return static_cast<std::int16_t>(HIWORD(WParam)); }
    // Screen coordinates.
    int XPos() const { return GET_X_LPARAM(LParam); }
    int YPos() const { return GET_Y_LPARAM(LParam); }
    TPoint Pos() const { return LParamToPoint(LParam); }
};

struct TWMNCHitTest : TMessage {
    using TMessage::TMessage;
    explicit TWMNCHitTest(const TMessage& m) : TMessage(m) {}
    // Screen coordinates.
    int XPos() const { return GET_X_LPARAM(LParam); }
    int YPos() const { return GET_Y_LPARAM(LParam); }
    TPoint Pos() const { return LParamToPoint(LParam); }
};

// A press or move outside the client area: the hit-test code in wParam, the screen point in lParam.
struct TWMNCMouse : TMessage {
    using TMessage::TMessage;
    explicit TWMNCMouse(const TMessage& m) : TMessage(m) {}
    int HitTest() const { return static_cast<int>(static_cast<std::intptr_t>(WParam)); }
    int XCursor() const { return GET_X_LPARAM(LParam); }
    int YCursor() const { return GET_Y_LPARAM(LParam); }
    TPoint Pos() const { return LParamToPoint(LParam); }
};
using TWMNCLButtonDown = TWMNCMouse;
using TWMNCLButtonDblClk = TWMNCMouse;

// Sent before every mouse message: wParam the window under the cursor, lParam's low word the hit-test
// code, its high word the mouse message that follows (0 while a menu or a drag is running).
struct TWMSetCursor : TMessage {
    using TMessage::TMessage;
    explicit TWMSetCursor(const TMessage& m) : TMessage(m) {}
    HWND CursorWnd() const { return reinterpret_cast<HWND>(WParam); }
    int HitTest() const { return static_cast<std::int16_t>(LParamLo()); }
    Word MouseMsg() const { return LParamHi(); }
};

// WM_KEYDOWN/UP, WM_CHAR, WM_SYSKEYDOWN/UP, WM_SYSCHAR and their CN_ and CM_DIALOGKEY/CHAR twins. For
// the character messages CharCode is the UTF-16 code unit. A handler that clears CharCode consumes it.
struct TWMKey : TMessage {
    using TMessage::TMessage;
    explicit TWMKey(const TMessage& m) : TMessage(m) {}
    Word CharCode() const { return static_cast<Word>(WParam); }
    void SetCharCode(Word v) { WParam = v; }
    // Bit 29: Alt held; bit 30: the key was down before; bit 31: released.
    LongInt KeyData() const { return static_cast<LongInt>(LParam); }
};
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TWMChar = TWMKey;
using TWMSysKeyDown = TWMKey;
using TWMSysChar = TWMKey;
using TCMDialogKey = TWMKey;
using TCMDialogChar = TWMKey;

struct TWMEnable : TMessage {
    using TMessage::TMessage;
    explicit TWMEnable(const TMessage& m) : TMessage(m) {}
    bool Enabled() const { return WParam != 0; }
};

struct TWMTimer : TMessage {
    using TMessage::TMessage;
    explicit TWMTimer(const TMessage& m) : TMessage(m) {}
    UINT_PTR TimerID() const { return WParam; }
};

struct TWMSize : TMessage {
    using TMessage::TMessage;
    explicit TWMSize(const TMessage& m) : TMessage(m) {}
    int SizeType() const { return static_cast<int>(WParam); } // SIZE_RESTORED, SIZE_MINIMIZED, SIZE_MAXIMIZED
    int Width() const { return LParamLo(); }
    int Height() const { return LParamHi(); }
};

struct TWMMove : TMessage {
    using TMessage::TMessage;
    explicit TWMMove(const TMessage& m) : TMessage(m) {}
    int XPos() const { return GET_X_LPARAM(LParam); }
    int YPos() const { return GET_Y_LPARAM(LParam); }
};

struct TWindowPos {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

struct TWMWindowPosMsg : TMessage {
    using TMessage::TMessage;
    explicit TWMWindowPosMsg(const TMessage& m) : TMessage(m) {}
    TWindowPos* WindowPos() const { return reinterpret_cast<TWindowPos*>(LParam); }
};
using TWMWindowPosChanged = TWMWindowPosMsg;
using TWMWindowPosChanging = TWMWindowPosMsg;

// rgrc[0] holds the window rectangle (screen coordinates for a form) on entry and the client rectangle, in
// the same coordinates, on return.
struct TNCCalcSizeParams {
    TRect rgrc[3];
    TWindowPos* lppos = nullptr;
};

struct TWMNCCalcSize : TMessage {
    using TMessage::TMessage;
    explicit TWMNCCalcSize(const TMessage& m) : TMessage(m) {}
    bool CalcValidRects() const { return WParam != 0; }
    TNCCalcSizeParams* CalcSize_Params() const { return reinterpret_cast<TNCCalcSizeParams*>(LParam); }
};

struct TMinMaxInfo {
    TPoint ptReserved;
    TPoint ptMaxSize;
    TPoint ptMaxPosition;
    TPoint ptMinTrackSize;
    TPoint ptMaxTrackSize;
};

struct TWMGetMinMaxInfo : TMessage {
    using TMessage::TMessage;
    explicit TWMGetMinMaxInfo(const TMessage& m) : TMessage(m) {}
    TMinMaxInfo* MinMaxInfo() const { return reinterpret_cast<TMinMaxInfo*>(LParam); }
};

// WM_NCPAINT: draw the frame through a TWindowCanvas (Controls.h); wParam is 1 for the whole frame.
struct TWMNCPaint : TMessage {
    using TMessage::TMessage;
    explicit TWMNCPaint(const TMessage& m) : TMessage(m) {}
    WPARAM RGN() const { return WParam; }
};

// WM_PAINT and WM_ERASEBKGND carry the canvas to paint on in wParam.
struct TWMPaint : TMessage {
    using TMessage::TMessage;
    explicit TWMPaint(const TMessage& m) : TMessage(m) {}
    HDC DC() const { return reinterpret_cast<HDC>(WParam); }
};
using TWMEraseBkgnd = TWMPaint;

struct TWMActivate : TMessage {
    using TMessage::TMessage;
    explicit TWMActivate(const TMessage& m) : TMessage(m) {}
    Word Active() const { return WParamLo(); } // WA_INACTIVE, WA_ACTIVE, WA_CLICKACTIVE
    bool Minimized() const { return WParamHi() != 0; }
    HWND ActiveWindow() const { return reinterpret_cast<HWND>(LParam); }
};

struct TWMNCActivate : TMessage {
    using TMessage::TMessage;
    explicit TWMNCActivate(const TMessage& m) : TMessage(m) {}
    bool Active() const { return WParam != 0; }
};

struct TWMSysCommand : TMessage {
    using TMessage::TMessage;
    explicit TWMSysCommand(const TMessage& m) : TMessage(m) {}
    int CmdType() const { return static_cast<int>(WParam & 0xFFF0); }
    int XPos() const { return GET_X_LPARAM(LParam); }
    int YPos() const { return GET_Y_LPARAM(LParam); }
};

struct TWMCommand : TMessage {
    using TMessage::TMessage;
    explicit TWMCommand(const TMessage& m) : TMessage(m) {}
    Word ItemID() const { return WParamLo(); }
    Word NotifyCode() const { return WParamHi(); }
    HWND Ctl() const { return reinterpret_cast<HWND>(LParam); }
};

struct TWMContextMenu : TMessage {
    using TMessage::TMessage;
    explicit TWMContextMenu(const TMessage& m) : TMessage(m) {}
    HWND hWnd() const { return reinterpret_cast<HWND>(WParam); }
    // Screen coordinates; (-1, -1) when the menu key was used.
    int XPos() const { return GET_X_LPARAM(LParam); }
    int YPos() const { return GET_Y_LPARAM(LParam); }
    TPoint Pos() const { return LParamToPoint(LParam); }
};

struct TWMFocus : TMessage {
    using TMessage::TMessage;
    explicit TWMFocus(const TMessage& m) : TMessage(m) {}
    HWND FocusedWnd() const { return reinterpret_cast<HWND>(WParam); }
};
using TWMSetFocus = TWMFocus;
using TWMKillFocus = TWMFocus;

struct TWMSettingChange : TMessage {
    using TMessage::TMessage;
    explicit TWMSettingChange(const TMessage& m) : TMessage(m) {}
    int Flag() const { return static_cast<int>(WParam); }
};

// Owner drawing (CN_DRAWITEM): the canvas is bound to the control for the call.
struct TDrawItemStruct {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    TRect rcItem;
    std::uintptr_t itemData = 0;
};

struct TWMDrawItem : TMessage {
    using TMessage::TMessage;
    explicit TWMDrawItem(const TMessage& m) : TMessage(m) {}
    TDrawItemStruct* DrawItemStruct() const { return reinterpret_cast<TDrawItemStruct*>(LParam); }
};

// Sent to each ancestor of a window, nearest first, when a mouse button is pressed in it (Event is the
// button-down message; the point is in the receiving window's client coordinates) and when a child form
// is placed into or taken out of a parent (Event WM_CREATE / WM_DESTROY, ChildWnd that form). A window
// with WS_EX_NOPARENTNOTIFY tells its parent nothing, and the chain stops there.
struct TWMParentNotify : TMessage {
    using TMessage::TMessage;
    explicit TWMParentNotify(const TMessage& m) : TMessage(m) {}
    Word Event() const { return WParamLo(); }
    Word ChildID() const { return WParamHi(); }
    HWND ChildWnd() const { return reinterpret_cast<HWND>(LParam); }
    int XPos() const { return GET_X_LPARAM(LParam); }
    int YPos() const { return GET_Y_LPARAM(LParam); }
    TPoint Pos() const { return LParamToPoint(LParam); }
};

// CM_HITTEST: client coordinates of the control asked; a non-zero answer means "the point is mine".
struct TCMHitTest : TMessage {
    using TMessage::TMessage;
    explicit TCMHitTest(const TMessage& m) : TMessage(m) {}
    int XPos() const { return GET_X_LPARAM(LParam); }
    int YPos() const { return GET_Y_LPARAM(LParam); }
    TPoint Pos() const { return LParamToPoint(LParam); }
};

// --- window messages
// -----------------------------------------------------------------------------------------
constexpr Cardinal WM_NULL = 0x0000;
constexpr Cardinal WM_CREATE = 0x0001;
constexpr Cardinal WM_DESTROY = 0x0002;
constexpr Cardinal WM_MOVE = 0x0003;
constexpr Cardinal WM_SIZE = 0x0005;
constexpr Cardinal WM_ACTIVATE = 0x0006;
constexpr Cardinal WM_SETFOCUS = 0x0007;
constexpr Cardinal WM_KILLFOCUS = 0x0008;
constexpr Cardinal WM_ENABLE = 0x000A;
constexpr Cardinal WM_SETREDRAW = 0x000B;
constexpr Cardinal WM_SETTEXT = 0x000C;
constexpr Cardinal WM_GETTEXT = 0x000D;
constexpr Cardinal WM_GETTEXTLENGTH = 0x000E;
constexpr Cardinal WM_PAINT = 0x000F;
constexpr Cardinal WM_CLOSE = 0x0010;
constexpr Cardinal WM_QUERYENDSESSION = 0x0011;
constexpr Cardinal WM_QUIT = 0x0012;
constexpr Cardinal WM_ERASEBKGND = 0x0014;
constexpr Cardinal WM_SYSCOLORCHANGE = 0x0015;
constexpr Cardinal WM_SHOWWINDOW = 0x0018;
constexpr Cardinal WM_WININICHANGE = 0x001A;
constexpr Cardinal WM_SETTINGCHANGE = 0x001A;
constexpr Cardinal WM_ACTIVATEAPP = 0x001C;
constexpr Cardinal WM_CANCELMODE = 0x001F;
constexpr Cardinal WM_SETCURSOR = 0x0020;
constexpr Cardinal WM_MOUSEACTIVATE = 0x0021;
constexpr Cardinal WM_GETMINMAXINFO = 0x0024;
constexpr Cardinal WM_DRAWITEM = 0x002B;
constexpr Cardinal WM_MEASUREITEM = 0x002C;
constexpr Cardinal WM_DELETEITEM = 0x002D;
constexpr Cardinal WM_VKEYTOITEM = 0x002E;
constexpr Cardinal WM_CHARTOITEM = 0x002F;
constexpr Cardinal WM_SETFONT = 0x0030;
constexpr Cardinal WM_GETFONT = 0x0031;
constexpr Cardinal WM_WINDOWPOSCHANGING = 0x0046;
constexpr Cardinal WM_WINDOWPOSCHANGED = 0x0047;
constexpr Cardinal WM_NOTIFY = 0x004E;
constexpr Cardinal WM_HELP = 0x0053;
constexpr Cardinal WM_CONTEXTMENU = 0x007B;
constexpr Cardinal WM_STYLECHANGING = 0x007C;
constexpr Cardinal WM_STYLECHANGED = 0x007D;
constexpr Cardinal WM_NCCREATE = 0x0081;
constexpr Cardinal WM_NCDESTROY = 0x0082;
constexpr Cardinal WM_NCCALCSIZE = 0x0083;
constexpr Cardinal WM_NCHITTEST = 0x0084;
constexpr Cardinal WM_NCPAINT = 0x0085;
constexpr Cardinal WM_NCACTIVATE = 0x0086;
constexpr Cardinal WM_GETDLGCODE = 0x0087;
constexpr Cardinal WM_NCMOUSEMOVE = 0x00A0;
constexpr Cardinal WM_NCLBUTTONDOWN = 0x00A1;
constexpr Cardinal WM_NCLBUTTONUP = 0x00A2;
constexpr Cardinal WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr Cardinal WM_NCRBUTTONDOWN = 0x00A4;
constexpr Cardinal WM_NCRBUTTONUP = 0x00A5;
constexpr Cardinal WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr Cardinal WM_NCMBUTTONDOWN = 0x00A7;
constexpr Cardinal WM_NCMBUTTONUP = 0x00A8;
constexpr Cardinal WM_NCMBUTTONDBLCLK = 0x00A9;
constexpr Cardinal WM_KEYFIRST = 0x0100;
constexpr Cardinal WM_KEYDOWN = 0x0100;
constexpr Cardinal WM_KEYUP = 0x0101;
constexpr Cardinal WM_CHAR = 0x0102;
constexpr Cardinal WM_DEADCHAR = 0x0103;
constexpr Cardinal WM_SYSKEYDOWN = 0x0104;
constexpr Cardinal WM_SYSKEYUP = 0x0105;
constexpr Cardinal WM_SYSCHAR = 0x0106;
constexpr Cardinal WM_SYSDEADCHAR = 0x0107;
constexpr Cardinal WM_KEYLAST = 0x0108;
constexpr Cardinal WM_INITDIALOG = 0x0110;
constexpr Cardinal WM_COMMAND = 0x0111;
constexpr Cardinal WM_SYSCOMMAND = 0x0112;
constexpr Cardinal WM_TIMER = 0x0113;
constexpr Cardinal WM_HSCROLL = 0x0114;
constexpr Cardinal WM_VSCROLL = 0x0115;
constexpr Cardinal WM_INITMENU = 0x0116;
constexpr Cardinal WM_INITMENUPOPUP = 0x0117;
constexpr Cardinal WM_MENUSELECT = 0x011F;
constexpr Cardinal WM_ENTERIDLE = 0x0121;
constexpr Cardinal WM_MOUSEFIRST = 0x0200;
constexpr Cardinal WM_MOUSEMOVE = 0x0200;
constexpr Cardinal WM_LBUTTONDOWN = 0x0201;
constexpr Cardinal WM_LBUTTONUP = 0x0202;
constexpr Cardinal WM_LBUTTONDBLCLK = 0x0203;
constexpr Cardinal WM_RBUTTONDOWN = 0x0204;
constexpr Cardinal WM_RBUTTONUP = 0x0205;
constexpr Cardinal WM_RBUTTONDBLCLK = 0x0206;
constexpr Cardinal WM_MBUTTONDOWN = 0x0207;
constexpr Cardinal WM_MBUTTONUP = 0x0208;
constexpr Cardinal WM_MBUTTONDBLCLK = 0x0209;
constexpr Cardinal WM_MOUSEWHEEL = 0x020A;
constexpr Cardinal WM_MOUSELAST = 0x020A;
constexpr Cardinal WM_PARENTNOTIFY = 0x0210;
constexpr Cardinal WM_SIZING = 0x0214;
constexpr Cardinal WM_CAPTURECHANGED = 0x0215;
constexpr Cardinal WM_MOVING = 0x0216;
constexpr Cardinal WM_ENTERSIZEMOVE = 0x0231;
constexpr Cardinal WM_EXITSIZEMOVE = 0x0232;
constexpr Cardinal WM_MOUSEHOVER = 0x02A1;
// The mouse has left the window's non-client area: for its client area, another window or none of ours.
constexpr Cardinal WM_NCMOUSELEAVE = 0x02A2;
constexpr Cardinal WM_MOUSELEAVE = 0x02A3;
constexpr Cardinal WM_CUT = 0x0300;
constexpr Cardinal WM_COPY = 0x0301;
constexpr Cardinal WM_PASTE = 0x0302;
constexpr Cardinal WM_CLEAR = 0x0303;
constexpr Cardinal WM_UNDO = 0x0304;
constexpr Cardinal WM_PRINT = 0x0317;
constexpr Cardinal WM_PRINTCLIENT = 0x0318;
constexpr Cardinal WM_USER = 0x0400;
constexpr Cardinal WM_APP = 0x8000;

// The framework's external click: a right click at a screen point (wParam X, lParam Y) handed to the
// active form.
constexpr Cardinal ExternalClickMessage = WM_USER + 4097;

// --- the class library's own control messages --------------------------------------------------------------
constexpr Cardinal CM_BASE = 0xB000;
constexpr Cardinal CM_ACTIVATE = CM_BASE + 0;
constexpr Cardinal CM_DEACTIVATE = CM_BASE + 1;
constexpr Cardinal CM_GOTFOCUS = CM_BASE + 2;
constexpr Cardinal CM_LOSTFOCUS = CM_BASE + 3;
constexpr Cardinal CM_CANCELMODE = CM_BASE + 4;
constexpr Cardinal CM_DIALOGKEY = CM_BASE + 5;
constexpr Cardinal CM_DIALOGCHAR = CM_BASE + 6;
constexpr Cardinal CM_FOCUSCHANGED = CM_BASE + 7;
constexpr Cardinal CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr Cardinal CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr Cardinal CM_HITTEST = CM_BASE + 10;
constexpr Cardinal CM_VISIBLECHANGED = CM_BASE + 11;
constexpr Cardinal CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr Cardinal CM_COLORCHANGED = CM_BASE + 13;
constexpr Cardinal CM_FONTCHANGED = CM_BASE + 14;
constexpr Cardinal CM_CURSORCHANGED = CM_BASE + 15;
constexpr Cardinal CM_TEXTCHANGED = CM_BASE + 18;
constexpr Cardinal CM_MOUSEENTER = CM_BASE + 19;
constexpr Cardinal CM_MOUSELEAVE = CM_BASE + 20;
constexpr Cardinal CM_MENUCHANGED = CM_BASE + 21;
constexpr Cardinal CM_APPKEYDOWN = CM_BASE + 22;
constexpr Cardinal CM_APPSYSCOMMAND = CM_BASE + 23;
constexpr Cardinal CM_BUTTONPRESSED = CM_BASE + 24;
constexpr Cardinal CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr Cardinal CM_ENTER = CM_BASE + 26;
constexpr Cardinal CM_EXIT = CM_BASE + 27;
constexpr Cardinal CM_DESIGNHITTEST = CM_BASE + 28;
constexpr Cardinal CM_ICONCHANGED = CM_BASE + 29;
constexpr Cardinal CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr Cardinal CM_INVOKEHELP = CM_BASE + 31;
constexpr Cardinal CM_WINDOWHOOK = CM_BASE + 32;
constexpr Cardinal CM_RELEASE = CM_BASE + 33;
constexpr Cardinal CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr Cardinal CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr Cardinal CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr Cardinal CM_WININICHANGE = CM_BASE + 37;
constexpr Cardinal CM_FONTCHANGE = CM_BASE + 38;
constexpr Cardinal CM_TIMECHANGE = CM_BASE + 39;
constexpr Cardinal CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr Cardinal CM_UIACTIVATE = CM_BASE + 41;
constexpr Cardinal CM_UIDEACTIVATE = CM_BASE + 42;
constexpr Cardinal CM_DOCWINDOWACTIVATE = CM_BASE + 43;
constexpr Cardinal CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr Cardinal CM_GETDATALINK = CM_BASE + 45;
constexpr Cardinal CM_CHILDKEY = CM_BASE + 46;
constexpr Cardinal CM_DRAG = CM_BASE + 47;
constexpr Cardinal CM_HINTSHOW = CM_BASE + 48;
constexpr Cardinal CM_DIALOGHANDLE = CM_BASE + 49;
constexpr Cardinal CM_ISTOOLCONTROL = CM_BASE + 50;
constexpr Cardinal CM_RECREATEWND = CM_BASE + 51;
constexpr Cardinal CM_INVALIDATE = CM_BASE + 52;
constexpr Cardinal CM_SYSFONTCHANGED = CM_BASE + 53;
constexpr Cardinal CM_CONTROLCHANGE = CM_BASE + 54;
constexpr Cardinal CM_CHANGED = CM_BASE + 55;
constexpr Cardinal CM_BORDERCHANGED = CM_BASE + 59;
constexpr Cardinal CM_MOUSEWHEEL = CM_BASE + 67;

// Notifications reflected back to the control they concern.
constexpr Cardinal CN_BASE = 0xBC00;
constexpr Cardinal CN_CHARTOITEM = CN_BASE + WM_CHARTOITEM;
constexpr Cardinal CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr Cardinal CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr Cardinal CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr Cardinal CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr Cardinal CN_VSCROLL = CN_BASE + WM_VSCROLL;
constexpr Cardinal CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr Cardinal CN_KEYUP = CN_BASE + WM_KEYUP;
constexpr Cardinal CN_CHAR = CN_BASE + WM_CHAR;
constexpr Cardinal CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
constexpr Cardinal CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
constexpr Cardinal CN_NOTIFY = CN_BASE + WM_NOTIFY;

// --- codes -------------------------------------------------------------------------------------------------
// Hit-test answers.
constexpr int HTERROR = -2;
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTGROWBOX = 4;
constexpr int HTSIZE = 4;
constexpr int HTMENU = 5;
constexpr int HTHSCROLL = 6;
constexpr int HTVSCROLL = 7;
constexpr int HTMINBUTTON = 8;
constexpr int HTMAXBUTTON = 9;
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
constexpr int HTCLOSE = 20;
constexpr int HTHELP = 21;

// Mouse-message key flags.
constexpr int MK_LBUTTON = 0x0001;
constexpr int MK_RBUTTON = 0x0002;
constexpr int MK_SHIFT = 0x0004;
constexpr int MK_CONTROL = 0x0008;
constexpr int MK_MBUTTON = 0x0010;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// WM_SIZE kinds.
constexpr int SIZE_RESTORED = 0;
constexpr int SIZE_MINIMIZED = 1;
constexpr int SIZE_MAXIMIZED = 2;

// WM_ACTIVATE states.
constexpr int WA_INACTIVE = 0;
constexpr int WA_ACTIVE = 1;
constexpr int WA_CLICKACTIVE = 2;

// System commands.
constexpr int SC_SIZE = 0xF000;
constexpr int SC_MOVE = 0xF010;
constexpr int SC_MINIMIZE = 0xF020;
constexpr int SC_MAXIMIZE = 0xF030;
constexpr int SC_NEXTWINDOW = 0xF040;
constexpr int SC_PREVWINDOW = 0xF050;
constexpr int SC_CLOSE = 0xF060;
constexpr int SC_KEYMENU = 0xF100;
constexpr int SC_RESTORE = 0xF120;

// Dialog codes (WM_GETDLGCODE answers).
constexpr int DLGC_WANTARROWS = 0x0001;
constexpr int DLGC_WANTTAB = 0x0002;
constexpr int DLGC_WANTALLKEYS = 0x0004;
constexpr int DLGC_WANTMESSAGE = 0x0004;
constexpr int DLGC_HASSETSEL = 0x0008;
constexpr int DLGC_DEFPUSHBUTTON = 0x0010;
constexpr int DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr int DLGC_RADIOBUTTON = 0x0040;
constexpr int DLGC_WANTCHARS = 0x0080;
constexpr int DLGC_STATIC = 0x0100;
constexpr int DLGC_BUTTON = 0x2000;

// Window styles (what CreateParams answers and GetWindowLong/SetWindowLong read and change).
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

// Owner drawing.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODS_HOTLIGHT = 0x0040;
constexpr UINT ODS_NOACCEL = 0x0100;
constexpr UINT ODS_NOFOCUSRECT = 0x0200;

// Edit, list box, combo box and button messages the controls answer.
constexpr Cardinal EM_GETSEL = 0x00B0;
constexpr Cardinal EM_SETSEL = 0x00B1;
constexpr Cardinal EM_SCROLLCARET = 0x00B7;
constexpr Cardinal EM_GETMODIFY = 0x00B8;
constexpr Cardinal EM_SETMODIFY = 0x00B9;
constexpr Cardinal EM_GETLINECOUNT = 0x00BA;
constexpr Cardinal EM_LINEINDEX = 0x00BB;
constexpr Cardinal EM_REPLACESEL = 0x00C2;
constexpr Cardinal EM_LIMITTEXT = 0x00C5;
constexpr Cardinal EM_CANUNDO = 0x00C6;
constexpr Cardinal EM_UNDO = 0x00C7;
constexpr Cardinal EM_LINEFROMCHAR = 0x00C9;
constexpr Cardinal EM_SETREADONLY = 0x00CF;
constexpr Cardinal EM_POSFROMCHAR = 0x00D6;
constexpr Cardinal EM_CHARFROMPOS = 0x00D7;
constexpr Cardinal LB_ADDSTRING = 0x0180;
constexpr Cardinal LB_INSERTSTRING = 0x0181;
constexpr Cardinal LB_DELETESTRING = 0x0182;
constexpr Cardinal LB_RESETCONTENT = 0x0184;
constexpr Cardinal LB_SETCURSEL = 0x0186;
constexpr Cardinal LB_GETCURSEL = 0x0188;
constexpr Cardinal LB_GETTEXT = 0x0189;
constexpr Cardinal LB_GETCOUNT = 0x018B;
constexpr Cardinal LB_GETTOPINDEX = 0x018E;
constexpr Cardinal LB_SETTOPINDEX = 0x0197;
constexpr Cardinal LB_GETITEMRECT = 0x0198;
constexpr Cardinal LB_GETITEMDATA = 0x0199;
constexpr Cardinal LB_SETITEMDATA = 0x019A;
constexpr Cardinal LB_FINDSTRINGEXACT = 0x01A2;
constexpr Cardinal LB_ITEMFROMPOINT = 0x01A9;
constexpr Cardinal CB_GETEDITSEL = 0x0140;
constexpr Cardinal CB_LIMITTEXT = 0x0141;
constexpr Cardinal CB_SETEDITSEL = 0x0142;
constexpr Cardinal CB_ADDSTRING = 0x0143;
constexpr Cardinal CB_DELETESTRING = 0x0144;
constexpr Cardinal CB_GETCOUNT = 0x0146;
constexpr Cardinal CB_GETCURSEL = 0x0147;
constexpr Cardinal CB_GETLBTEXT = 0x0148;
constexpr Cardinal CB_INSERTSTRING = 0x014A;
constexpr Cardinal CB_RESETCONTENT = 0x014B;
constexpr Cardinal CB_SETCURSEL = 0x014E;
constexpr Cardinal CB_SHOWDROPDOWN = 0x014F;
constexpr Cardinal CB_GETITEMDATA = 0x0150;
constexpr Cardinal CB_SETITEMDATA = 0x0151;
constexpr Cardinal CB_GETDROPPEDSTATE = 0x0157;
constexpr Cardinal CB_FINDSTRINGEXACT = 0x0158;
// The item messages answer this for an index that does not exist.
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT CB_ERR = -1;
constexpr Cardinal BM_GETCHECK = 0x00F0;
constexpr Cardinal BM_SETCHECK = 0x00F1;
constexpr Cardinal BM_GETSTATE = 0x00F2;
constexpr Cardinal BM_SETSTATE = 0x00F3;
constexpr Cardinal BM_CLICK = 0x00F5;
constexpr int BN_CLICKED = 0;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_DBLCLK = 2;
constexpr int CBN_EDITCHANGE = 5;
constexpr int CBN_DROPDOWN = 7;
constexpr int CBN_CLOSEUP = 8;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;
constexpr int BST_PUSHED = 4;

// System metrics (GetSystemMetrics).
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;

constexpr int SPI_SETWORKAREA = 0x002F;
constexpr int SPI_GETWORKAREA = 0x0030;

// --- virtual-key codes -------------------------------------------------------------------------------------
constexpr Word VK_LBUTTON = 0x01;
constexpr Word VK_RBUTTON = 0x02;
constexpr Word VK_CANCEL = 0x03;
constexpr Word VK_MBUTTON = 0x04;
constexpr Word VK_BACK = 0x08;
constexpr Word VK_TAB = 0x09;
constexpr Word VK_CLEAR = 0x0C;
constexpr Word VK_RETURN = 0x0D;
constexpr Word VK_SHIFT = 0x10;
constexpr Word VK_CONTROL = 0x11;
constexpr Word VK_MENU = 0x12;
constexpr Word VK_PAUSE = 0x13;
constexpr Word VK_CAPITAL = 0x14;
constexpr Word VK_ESCAPE = 0x1B;
constexpr Word VK_SPACE = 0x20;
constexpr Word VK_PRIOR = 0x21;
constexpr Word VK_NEXT = 0x22;
constexpr Word VK_END = 0x23;
constexpr Word VK_HOME = 0x24;
constexpr Word VK_LEFT = 0x25;
constexpr Word VK_UP = 0x26;
constexpr Word VK_RIGHT = 0x27;
constexpr Word VK_DOWN = 0x28;
constexpr Word VK_SELECT = 0x29;
constexpr Word VK_PRINT = 0x2A;
constexpr Word VK_EXECUTE = 0x2B;
constexpr Word VK_SNAPSHOT = 0x2C;
constexpr Word VK_INSERT = 0x2D;
constexpr Word VK_DELETE = 0x2E;
constexpr Word VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their own codes.
constexpr Word VK_LWIN = 0x5B;
constexpr Word VK_RWIN = 0x5C;
constexpr Word VK_APPS = 0x5D;
constexpr Word VK_NUMPAD0 = 0x60;
constexpr Word VK_NUMPAD1 = 0x61;
constexpr Word VK_NUMPAD2 = 0x62;
constexpr Word VK_NUMPAD3 = 0x63;
constexpr Word VK_NUMPAD4 = 0x64;
constexpr Word VK_NUMPAD5 = 0x65;
constexpr Word VK_NUMPAD6 = 0x66;
constexpr Word VK_NUMPAD7 = 0x67;
constexpr Word VK_NUMPAD8 = 0x68;
constexpr Word VK_NUMPAD9 = 0x69;
constexpr Word VK_MULTIPLY = 0x6A;
constexpr Word VK_ADD = 0x6B;
constexpr Word VK_SEPARATOR = 0x6C;
constexpr Word VK_SUBTRACT = 0x6D;
constexpr Word VK_DECIMAL = 0x6E;
constexpr Word VK_DIVIDE = 0x6F;
constexpr Word VK_F1 = 0x70;
constexpr Word VK_F2 = 0x71;
constexpr Word VK_F3 = 0x72;
constexpr Word VK_F4 = 0x73;
constexpr Word VK_F5 = 0x74;
constexpr Word VK_F6 = 0x75;
constexpr Word VK_F7 = 0x76;
constexpr Word VK_F8 = 0x77;
constexpr Word VK_F9 = 0x78;
constexpr Word VK_F10 = 0x79;
constexpr Word VK_F11 = 0x7A;
constexpr Word VK_F12 = 0x7B;
constexpr Word VK_F24 = 0x87;
constexpr Word VK_NUMLOCK = 0x90;
constexpr Word VK_SCROLL = 0x91;
constexpr Word VK_LSHIFT = 0xA0;
constexpr Word VK_RSHIFT = 0xA1;
constexpr Word VK_LCONTROL = 0xA2;
constexpr Word VK_RCONTROL = 0xA3;
constexpr Word VK_LMENU = 0xA4;
constexpr Word VK_RMENU = 0xA5;
constexpr Word VK_OEM_1 = 0xBA;      // ';:'
constexpr Word VK_OEM_PLUS = 0xBB;   // '=+'
constexpr Word VK_OEM_COMMA = 0xBC;  // ',<'
constexpr Word VK_OEM_MINUS = 0xBD;  // '-_'
constexpr Word VK_OEM_PERIOD = 0xBE; // '.>'
constexpr Word VK_OEM_2 = 0xBF;      // '/?'
constexpr Word VK_OEM_3 = 0xC0;      // '`~'
constexpr Word VK_OEM_4 = 0xDB;      // '[{'
constexpr Word VK_OEM_5 = 0xDC;      // '\|'
constexpr Word VK_OEM_6 = 0xDD;      // ']}'
constexpr Word VK_OEM_7 = 0xDE;      // ''"'

// --- messages inside the process
// ------------------------------------------------------------------------------ Runs the window's WndProc at
// once and answers its Result. A null window does nothing and answers 0.
LRESULT SendMessage(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam);
// Queues the message for the window; messages arrive in the order they were posted. Key messages go
// through the same path as typed keys (dialog keys, default and cancel buttons). A null window posts to
// the application: WM_QUIT ends its message loop. Messages for a window destroyed meanwhile are dropped.
bool PostMessage(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam);

// Window timers: WM_TIMER with wParam = IDEvent every Elapse milliseconds until killed. Setting an
// existing id again restarts it with the new period. Answers IDEvent (0 for a null window).
UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse);
bool KillTimer(HWND Wnd, UINT_PTR IDEvent);

// Mouse capture: the captured window gets every mouse message (coordinates relative to it) until
// released. ReleaseCapture sends WM_CAPTURECHANGED to the window that loses it.
HWND GetCapture();
HWND SetCapture(HWND Wnd);
bool ReleaseCapture();

bool GetCursorPos(TPoint& Point);
// The key's state as the window system keeps it: negative while down.
short GetKeyState(int VirtKey);
void MessageBeep(UINT Type);
// Tests hear the beeps instead of the speaker: Hook gets each one; nullptr beeps again.
void SetMessageBeepForTests(void (*Hook)(UINT Type));
int GetSystemMetrics(int Index);

HWND GetFocus();
HWND SetFocus(HWND Wnd);
HWND GetActiveWindow();
bool SetForegroundWindow(HWND Wnd);
bool IsWindowVisible(HWND Wnd);
bool IsWindowEnabled(HWND Wnd);
// Disables or enables the window for input, sending WM_ENABLE when the state changes; answers whether
// it was disabled before.
bool EnableWindow(HWND Wnd, bool Enable);
bool BringWindowToTop(HWND Wnd);
HWND WindowFromPoint(TPoint Point);
// The child windows of a parent in z-order: GetTopWindow answers the topmost child of Parent (of the
// program's top-level forms for nullptr, the most recently active first); GetWindow walks the siblings
// (GW_HWNDNEXT goes down, GW_HWNDPREV up) or answers the topmost child (GW_CHILD). nullptr when none.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_CHILD = 5;
HWND GetTopWindow(HWND Parent);
HWND GetWindow(HWND Wnd, UINT Cmd);
bool ClientToScreen(HWND Wnd, TPoint& Point);
bool ScreenToClient(HWND Wnd, TPoint& Point);
LongInt GetWindowLong(HWND Wnd, int Index);
LongInt SetWindowLong(HWND Wnd, int Index, LongInt NewLong);
