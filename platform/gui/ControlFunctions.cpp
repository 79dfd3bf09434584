// The free functions of the controls' unit, and the small helpers the layer's files share.
#include "platform/gui/Controls.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"

#include <QApplication>

using namespace brx::gui;

namespace brx::gui {

void EdgeTopLeft(TCanvas* C, const TRect& R, TColor Color) {
    C->Pen()->SetColor(Color);
    // The left edge runs up from the bottom-left corner, then the top edge runs right to R.Right.
    C->Polyline({TPoint(R.Left, R.Bottom - 1), TPoint(R.Left, R.Top), TPoint(R.Right, R.Top)});
}

void EdgeBottomRight(TCanvas* C, const TRect& R, TColor Color) {
    C->Pen()->SetColor(Color);
    // The bottom row and the right column, drawn one pixel inside R.Bottom and R.Right, up to just
    // above R.Top.
    C->Polyline(
        {TPoint(R.Left, R.Bottom - 1), TPoint(R.Right - 1, R.Bottom - 1), TPoint(R.Right - 1, R.Top - 1)});
}

void DrawSunkenEdge(TCanvas* C, TRect& R) {
    // The outer ring uses shadow and highlight, the inner one dark shadow and light; R comes back
    // 2 pixels smaller on each side.
    Frame3D(C, R, clBtnShadow, clBtnHighlight, 1);
    Frame3D(C, R, cl3DDkShadow, cl3DLight, 1);
}

// The edges a control with that alignment keeps to; any other alignment gives left and top.
TAnchors AnchorAlign(TAlign a) {
    switch (a) {
    case alTop:
        return {akLeft, akTop, akRight};
    case alBottom:
        return {akLeft, akRight, akBottom};
    case alLeft:
        return {akLeft, akTop, akBottom};
    case alRight:
        return {akRight, akTop, akBottom};
    case alClient:
        return {akLeft, akTop, akRight, akBottom};
    default:
        return {akLeft, akTop};
    }
}

// The form (top-level window) a windowed control belongs to.
TCustomForm* TopForm(TControl* c) {
    TCustomForm* f = nullptr;
    // The walk goes on past inner forms, so a form embedded in another form gives the outer one.
    for (TControl* p = c; p; p = p->Parent())
        if (auto* cf = dynamic_cast<TCustomForm*>(p)) f = cf;
    return f;
}

bool WindowInputEnabled(TWinControl* c) {
    TCustomForm* f = TopForm(c);
    // A control on no form takes input.
    return !f || TGuiAccess::WindowEnabled(f);
}

TWinControl* WindowAt(TPoint screen, TWinControl* fallback) {
    QWidget* w = QApplication::widgetAt(screen.X, screen.Y);
    while (w) {
        // The nearest windowed control or form frame above the widget under the point; graphic
        // controls are passed over.
        if (auto* cw = dynamic_cast<TControlWidget*>(w))
            if (cw->Control && !cw->Graphic) return static_cast<TWinControl*>(cw->Control);
        if (auto* fw = dynamic_cast<TFrameWidget*>(w)) return fw->Form;
        w = w->parentWidget();
    }
    return fallback;
}

bool FormAlive(TCustomForm* f) {
    // A linear search of Screen's forms, for telling whether a form pointer still names a live
    // form.
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i) == f) return true;
    return false;
}

} // namespace brx::gui

// ====================================================================================================
// free functions
// ====================================================================================================
TShiftState KeysToShiftState(Word Keys) {
    TShiftState s;
    if (Keys & MK_SHIFT) s.Include(ssShift);
    if (Keys & MK_CONTROL) s.Include(ssCtrl);
    if (Keys & MK_LBUTTON) s.Include(ssLeft);
    if (Keys & MK_RBUTTON) s.Include(ssRight);
    if (Keys & MK_MBUTTON) s.Include(ssMiddle);
    // Keys carries no Alt flag, so it is read from the keyboard state, where a negative value
    // means the key is down.
    if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

TShiftState KeyDataToShiftState(LongInt KeyData) {
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
    // Bit 29 of the key data is set when Alt is down.
    if (KeyData & (1 << 29)) s.Include(ssAlt);
    return s;
}

bool IsAccel(Word VK, const String& Str) {
    QChar c(static_cast<char16_t>(VK));
    // The first single & decides, and && is a literal ampersand that is skipped. For example,
    // "Save && &Exit" with 'E' matches. An & in the last place is never read.
    for (int i = 0; i + 1 < Str.size(); ++i) {
        if (Str[i] != '&') continue;
        if (Str[i + 1] == '&') {
            ++i;
            continue;
        }
        return Str[i + 1].toUpper() == c.toUpper();
    }
    return false;
}

String GetShortHint(const String& Hint) {
    // With "Open|Opens a file", the short hint is "Open" and the long one "Opens a file"; without
    // a bar, both are the whole hint.
    int i = Hint.indexOf('|');
    return i < 0 ? Hint : Hint.left(i);
}

String GetLongHint(const String& Hint) {
    int i = Hint.indexOf('|');
    return i < 0 ? Hint : Hint.mid(i + 1);
}

TControl* GetCaptureControl() {
    return GuiState().CaptureControl;
}

void SetCaptureControl(TControl* Control) {
    TControl* old = GuiState().CaptureControl;
    if (old == Control) return;
    GuiState().CaptureControl = Control;
    if (old) {
        TWinControl* w = dynamic_cast<TWinControl*>(old);
        // A graphic control has no window, so its parent hears that the capture moved; lParam
        // names the new capturing control.
        if (!w) w = old->Parent();
        if (w) w->Perform(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Control));
    }
}

TWinControl* FindVCLWindow(TPoint Pos) {
    return WindowAt(Pos, nullptr);
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
    TWinControl* w = FindVCLWindow(Pos);
    if (!w) return nullptr;
    TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
    // Without a control at the point, the window itself is the target.
    return c ? c : w;
}

TWinControl* FindControl(HWND Handle) {
    // A handle here is the control itself, so it is returned as it is.
    return Handle;
}

TCustomForm* GetParentForm(TControl* Control, bool TopForm) {
    // With TopForm false, the walk stops at the first form; otherwise it climbs to the top and
    // returns that only when it is a form.
    while (Control && Control->Parent() && (TopForm || !dynamic_cast<TCustomForm*>(Control)))
        Control = Control->Parent();
    return dynamic_cast<TCustomForm*>(Control);
}

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
    Canvas->Pen()->SetWidth(1);
    for (; Width > 0; --Width) {
        EdgeTopLeft(Canvas, TRect(Rect.Left, Rect.Top, Rect.Right - 1, Rect.Bottom - 1), TopColor);
        EdgeBottomRight(Canvas, Rect, BottomColor);
        // Each ring shrinks Rect by 1, so Width 2 on (0,0,10,10) leaves (2,2,8,8). The top-left
        // edges stop one short, so the corners take the bottom colour.
        InflateRect(Rect, -1, -1);
    }
}
