// TControl and the light controls: place, state, painting, the mouse and the messages every control
// answers.
#include "platform/gui/Controls.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TypInfo.h"

using namespace brx::gui;

// ====================================================================================================
// TSizeConstraints
// ====================================================================================================
void TSizeConstraints::Assign(TPersistent* Source) {
    // Copies all four limits straight into the fields, so the setters' cross-adjustment between
    // min and max is skipped. Then a single Changed re-applies the control's bounds. A source of
    // any other type goes to TPersistent::Assign.
    if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
        FMinWidth = s->FMinWidth;
        FMinHeight = s->FMinHeight;
        FMaxWidth = s->FMaxWidth;
        FMaxHeight = s->FMaxHeight;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

// Raising the minimum above a positive maximum pulls the maximum up with it. For example, with
// MaxWidth 100, setting MinWidth to 150 makes MaxWidth 150 too. A maximum of 0 means no upper
// limit and is left alone. An unchanged value returns before Changed.
void TSizeConstraints::SetMinWidth(int v) {
    if (v == FMinWidth) return;
    FMinWidth = v;
    if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMaxWidth = FMinWidth;
    Changed();
}
void TSizeConstraints::SetMinHeight(int v) {
    if (v == FMinHeight) return;
    FMinHeight = v;
    if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
    Changed();
}
// Lowering a positive maximum below the minimum pulls the minimum down with it. For example, with
// MinWidth 80, setting MaxWidth to 50 makes MinWidth 50. Setting the maximum to 0 removes the
// limit and leaves the minimum untouched.
void TSizeConstraints::SetMaxWidth(int v) {
    if (v == FMaxWidth) return;
    FMaxWidth = v;
    if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMinWidth = FMaxWidth;
    Changed();
}
void TSizeConstraints::SetMaxHeight(int v) {
    if (v == FMaxHeight) return;
    FMaxHeight = v;
    if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMinHeight = FMaxHeight;
    Changed();
}

// Re-applies the control's current bounds through SetBounds, so CheckNewSize clamps them to the
// new limits at once. This is skipped while the control is loading, and also when no control is
// bound. OnChange fires in every case that reaches here.
void TSizeConstraints::Changed() {
    if (FControl && !FControl->ComponentState().Contains(csLoading))
        FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
    if (OnChange) OnChange(this);
}

// ====================================================================================================
// TControl
// ====================================================================================================
TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    FFont = std::make_unique<TFont>();
    // Any change to the font object reaches FontChanged, which cuts the link to the parent's font
    // unless FFontChanging is set.
    FFont->OnChange = [this](TObject* s) { FontChanged(s); };
    // The constraints hold this control, so their Changed re-applies this control's bounds.
    FConstraints = std::make_unique<TSizeConstraints>(this);
    // A graphic control's widget is made right inside its parent (InsertControl): until then it has
    // nowhere to be seen.
}

TControl::~TControl() {
    // The layer is told before any widget or parent link below is torn down.
    ControlDestroyed(this);
    // A windowed control has left its parent already: this is a graphic one, whose widget has no children
    // and goes first. Taken off its parent alive, the toolkit would walk the window's whole focus chain.
    if (FParent && FWidget) {
        // The widget stops pointing at this control before it is deleted, so it is not left
        // holding a control that is going away.
        if (auto* cw = dynamic_cast<TControlWidget*>(FWidget)) cw->Control = nullptr;
        QWidget* w = FWidget;
        // FWidget is cleared before the delete, so the second widget block below sees no widget
        // and does not delete it a second time.
        FWidget = nullptr;
        delete w;
    }
    if (FParent) FParent->RemoveControl(this);
    // Reached with a widget still present when the control had no parent, for example a windowed
    // control that has already left its parent.
    if (FWidget) {
        if (auto* cw = dynamic_cast<TControlWidget*>(FWidget)) cw->Control = nullptr;
        QWidget* w = FWidget;
        FWidget = nullptr;
        delete w;
    }
}

// Wraps the three values in a TMessage, runs it through Perform, and hands back whatever Result
// the handlers left in it.
LRESULT TControl::Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m(Msg, WParam, LParam);
    Perform(m);
    return m.Result;
}

void TControl::Perform(TMessage& Message) {
    // A WindowProc hook, when set, replaces WndProc entirely, so WndProc runs only if the hook
    // calls it itself.
    if (WindowProc)
        WindowProc(Message);
    else
        WndProc(Message);
}

void TControl::WndProc(TMessage& Message) {
    // Covers the mouse range up to the middle double click. If the control lacks csDoubleClicks, a
    // double click becomes a plain press of the same button: because the messages run down, up,
    // double click for each button, subtracting the distance from WM_LBUTTONDBLCLK to
    // WM_LBUTTONDOWN turns WM_RBUTTONDBLCLK into WM_RBUTTONDOWN.
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MBUTTONDBLCLK) {
        if (!FControlStyle.Contains(csDoubleClicks) &&
            (Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK ||
             Message.Msg == WM_MBUTTONDBLCLK))
            Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        // csLButtonDown is set or cleared before Dispatch, so handlers of the same message already
        // see the new button state.
        switch (Message.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            FControlState.Include(csLButtonDown);
            break;
        case WM_LBUTTONUP:
            FControlState.Exclude(csLButtonDown);
            break;
        default:
            break;
        }
    }
    Dispatch(Message);
}

// Builds the typed view of the message and runs the handler on it. The view is then copied back,
// so Result and any other changes reach the caller's TMessage.
template <class T> void TControl::Call(TMessage& Message, void (TControl::*Handler)(T&)) {
    T typed(Message);
    (this->*Handler)(typed);
    Message = static_cast<const TMessage&>(typed);
}

// Maps each known message to its handler. Messages not listed go straight to DefaultHandler.
void TControl::Dispatch(TMessage& M) {
    switch (M.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: {
        // The nine messages run left, right, middle, each as down, up, double click.
        const Cardinal n = M.Msg - WM_LBUTTONDOWN;
        TWMMouse typed(M);
        WMMouseButton(typed, static_cast<TMouseButton>(n / 3), static_cast<TMouseAction>(n % 3));
        M = static_cast<const TMessage&>(typed);
        return;
    }
    case WM_MOUSEMOVE:
        return Call<TWMMouse>(M, &TControl::WMMouseMove);
    case WM_MOUSEWHEEL:
        return Call<TWMMouseWheel>(M, &TControl::WMMouseWheel);
    case WM_CONTEXTMENU:
        return Call<TWMContextMenu>(M, &TControl::WMContextMenu);
    case WM_CANCELMODE:
        return Call<TMessage>(M, &TControl::WMCancelMode);
    case WM_PAINT:
        return Call<TWMPaint>(M, &TControl::WMPaint);
    case WM_ERASEBKGND:
        return Call<TWMEraseBkgnd>(M, &TControl::WMEraseBkgnd);
    case WM_WINDOWPOSCHANGED:
        return Call<TWMWindowPosChanged>(M, &TControl::WMWindowPosChanged);
    case WM_WINDOWPOSCHANGING:
        return Call<TWMWindowPosChanging>(M, &TControl::WMWindowPosChanging);
    case WM_MOVE:
        return Call<TWMMove>(M, &TControl::WMMove);
    case WM_SIZE:
        return Call<TWMSize>(M, &TControl::WMSize);
    case WM_TIMER:
        return Call<TWMTimer>(M, &TControl::WMTimer);
    case WM_ENABLE:
        return Call<TWMEnable>(M, &TControl::WMEnable);
    case WM_SETCURSOR:
        return Call<TWMSetCursor>(M, &TControl::WMSetCursor);
    case WM_NCHITTEST:
        return Call<TWMNCHitTest>(M, &TControl::WMNCHitTest);
    case WM_NCCALCSIZE:
        return Call<TWMNCCalcSize>(M, &TControl::WMNCCalcSize);
    case WM_NCPAINT:
        return Call<TWMNCPaint>(M, &TControl::WMNCPaint);
    case WM_NCACTIVATE:
        return Call<TWMNCActivate>(M, &TControl::WMNCActivate);
    case WM_NCCREATE:
        return Call<TMessage>(M, &TControl::WMNCCreate);
    case WM_NCLBUTTONDOWN:
        return Call<TWMNCMouse>(M, &TControl::WMNCLButtonDown);
    case WM_NCLBUTTONUP:
        return Call<TWMNCMouse>(M, &TControl::WMNCLButtonUp);
    case WM_NCLBUTTONDBLCLK:
        return Call<TWMNCMouse>(M, &TControl::WMNCLButtonDblClk);
    case WM_NCRBUTTONDOWN:
        return Call<TWMNCMouse>(M, &TControl::WMNCRButtonDown);
    case WM_NCMOUSEMOVE:
        return Call<TWMNCMouse>(M, &TControl::WMNCMouseMove);
    case WM_GETMINMAXINFO:
        return Call<TWMGetMinMaxInfo>(M, &TControl::WMGetMinMaxInfo);
    case WM_SETFOCUS:
        return Call<TWMSetFocus>(M, &TControl::WMSetFocus);
    case WM_KILLFOCUS:
        return Call<TWMKillFocus>(M, &TControl::WMKillFocus);
    case WM_KEYDOWN:
        return Call<TWMKey>(M, &TControl::WMKeyDown);
    case WM_KEYUP:
        return Call<TWMKey>(M, &TControl::WMKeyUp);
    case WM_CHAR:
        return Call<TWMKey>(M, &TControl::WMChar);
    case WM_SYSKEYDOWN:
        return Call<TWMKey>(M, &TControl::WMSysKeyDown);
    case WM_SYSKEYUP:
        return Call<TWMKey>(M, &TControl::WMSysKeyUp);
    case WM_SYSCHAR:
        return Call<TWMKey>(M, &TControl::WMSysChar);
    case CN_KEYDOWN:
        return Call<TWMKey>(M, &TControl::CNKeyDown);
    case CN_KEYUP:
        return Call<TWMKey>(M, &TControl::CNKeyUp);
    case CN_CHAR:
        return Call<TWMKey>(M, &TControl::CNChar);
    case CN_SYSKEYDOWN:
        return Call<TWMKey>(M, &TControl::CNSysKeyDown);
    case CN_SYSCHAR:
        return Call<TWMKey>(M, &TControl::CNSysChar);
    case CN_DRAWITEM:
        return Call<TWMDrawItem>(M, &TControl::CNDrawItem);
    case CN_COMMAND:
        return Call<TWMCommand>(M, &TControl::CNCommand);
    case WM_GETDLGCODE:
        return Call<TMessage>(M, &TControl::WMGetDlgCode);
    case WM_COMMAND:
        return Call<TWMCommand>(M, &TControl::WMCommand);
    case WM_SYSCOMMAND:
        return Call<TWMSysCommand>(M, &TControl::WMSysCommand);
    case WM_ACTIVATE:
        return Call<TWMActivate>(M, &TControl::WMActivate);
    case WM_CLOSE:
        return Call<TMessage>(M, &TControl::WMClose);
    case WM_SETTINGCHANGE:
        return Call<TWMSettingChange>(M, &TControl::WMSettingChange);
    case WM_CAPTURECHANGED:
        return Call<TMessage>(M, &TControl::WMCaptureChanged);
    case CM_ENABLEDCHANGED:
        return Call<TMessage>(M, &TControl::CMEnabledChanged);
    case CM_VISIBLECHANGED:
        return Call<TMessage>(M, &TControl::CMVisibleChanged);
    case CM_SHOWINGCHANGED:
        return Call<TMessage>(M, &TControl::CMShowingChanged);
    case CM_TEXTCHANGED:
        return Call<TMessage>(M, &TControl::CMTextChanged);
    case CM_FONTCHANGED:
        return Call<TMessage>(M, &TControl::CMFontChanged);
    case CM_COLORCHANGED:
        return Call<TMessage>(M, &TControl::CMColorChanged);
    case CM_PARENTFONTCHANGED:
        return Call<TMessage>(M, &TControl::CMParentFontChanged);
    case CM_PARENTCOLORCHANGED:
        return Call<TMessage>(M, &TControl::CMParentColorChanged);
    case CM_PARENTSHOWHINTCHANGED:
        return Call<TMessage>(M, &TControl::CMParentShowHintChanged);
    case CM_CURSORCHANGED:
        return Call<TMessage>(M, &TControl::CMCursorChanged);
    case CM_MOUSEENTER:
        return Call<TMessage>(M, &TControl::CMMouseEnter);
    case CM_MOUSELEAVE:
        return Call<TMessage>(M, &TControl::CMMouseLeave);
    case CM_HITTEST:
        return Call<TCMHitTest>(M, &TControl::CMHitTest);
    case CM_ENTER:
        return Call<TMessage>(M, &TControl::CMEnter);
    case CM_EXIT:
        return Call<TMessage>(M, &TControl::CMExit);
    case CM_DIALOGKEY:
        return Call<TCMDialogKey>(M, &TControl::CMDialogKey);
    case CM_DIALOGCHAR:
        return Call<TCMDialogChar>(M, &TControl::CMDialogChar);
    case CM_WANTSPECIALKEY:
        return Call<TWMKey>(M, &TControl::CMWantSpecialKey);
    case CM_CHILDKEY:
        return Call<TMessage>(M, &TControl::CMChildKey);
    case CM_FOCUSCHANGED:
        return Call<TMessage>(M, &TControl::CMFocusChanged);
    case CM_ACTIVATE:
        return Call<TMessage>(M, &TControl::CMActivate);
    case CM_DEACTIVATE:
        return Call<TMessage>(M, &TControl::CMDeactivate);
    case CM_CANCELMODE:
        return Call<TMessage>(M, &TControl::CMCancelMode);
    case CM_RELEASE:
        return Call<TMessage>(M, &TControl::CMRelease);
    default:
        DefaultHandler(M);
    }
}

// Answers only two messages: the text length from GetTextLen, and HTCLIENT for CM_HITTEST, so
// every point of a control counts as its client area. Every other message leaves Result as it was.
void TControl::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
        Message.Result = GetTextLen();
        break;
    case CM_HITTEST:
        Message.Result = HTCLIENT;
        break;
    default:
        break;
    }
}

// --- place and size ---
void TControl::SetParent(TWinControl* AParent) {
    // Setting the same parent does nothing, and making a control its own parent throws. The old
    // parent lets go before the new one inserts the control, and the anchor reference is then
    // taken against the new parent's client area. Passing nullptr only removes the control.
    if (FParent == AParent) return;
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent) FParent->RemoveControl(this);
    if (AParent) {
        AParent->InsertControl(this);
        UpdateAnchorRules();
    }
}

TComponent* TControl::GetParentComponent() const {
    return FParent;
}

void TControl::SetName(const String& NewName) {
    // Decided before the rename, since Name() changes afterwards. The caption follows the name
    // only if it still equals the old name. For example, a button named and captioned Button1
    // renamed to OK gets the caption OK, while a caption of Save stays Save.
    bool follow =
        FControlStyle.Contains(csSetCaption) && !ComponentState().Contains(csLoading) && Name() == GetText();
    TComponent::SetName(NewName);
    if (follow) SetText(NewName);
}

void TControl::SetParentComponent(TComponent* Value) {
    // Only a windowed component can be a parent; any other value is ignored without notice.
    if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

// Negative sizes become 0 before OnCanResize sees them, and a veto returns false. The maximum is
// applied before the minimum, so the minimum wins if both apply. For example, with MinWidth 50 and
// MaxWidth 200, a width of -10 becomes 0 and then 50, and a width of 300 becomes 200.
bool TControl::CheckNewSize(int& NewWidth, int& NewHeight) {
    if (NewWidth < 0) NewWidth = 0;
    if (NewHeight < 0) NewHeight = 0;
    if (!CanResize(NewWidth, NewHeight)) return false;
    const TSizeConstraints* c = FConstraints.get();
    if (c->MaxWidth() > 0 && NewWidth > c->MaxWidth()) NewWidth = c->MaxWidth();
    if (c->MinWidth() > 0 && NewWidth < c->MinWidth()) NewWidth = c->MinWidth();
    if (c->MaxHeight() > 0 && NewHeight > c->MaxHeight()) NewHeight = c->MaxHeight();
    if (c->MinHeight() > 0 && NewHeight < c->MinHeight()) NewHeight = c->MinHeight();
    return true;
}

// OnCanResize is asked only when the size would actually change. It may clear ok to refuse the
// change, or alter the proposed width and height through its reference arguments.
bool TControl::CanResize(int& NewWidth, int& NewHeight) {
    bool ok = true;
    if (OnCanResize && (NewWidth != FWidth || NewHeight != FHeight))
        OnCanResize(this, NewWidth, NewHeight, ok);
    return ok;
}

// Returns false on a veto or when nothing changes. Otherwise it stores the bounds, renews the
// anchor reference and moves the widget. It then sends WM_WINDOWPOSCHANGED with a TWindowPos that
// lives on the stack, valid only during that Perform; Wnd is passed on as its hwnd.
bool TControl::ApplyBounds(int ALeft, int ATop, int AWidth, int AHeight, HWND Wnd) {
    if (!CheckNewSize(AWidth, AHeight)) return false;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return false;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdateAnchorRules();
    UpdateWidgetGeometry();
    TWindowPos wp;
    wp.hwnd = Wnd;
    wp.x = FLeft;
    wp.y = FTop;
    wp.cx = FWidth;
    wp.cy = FHeight;
    Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return true;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // The old size is kept so that Resize fires only for a change of size, not for a pure move,
    // and never while loading. RequestAlign lets the parent re-align its children after any
    // accepted change.
    const int ow = FWidth, oh = FHeight;
    if (!ApplyBounds(ALeft, ATop, AWidth, AHeight, nullptr)) return;
    RequestAlign();
    if ((ow != FWidth || oh != FHeight) && !ComponentState().Contains(csLoading)) Resize();
}

// The base client area is the whole control, with its origin at its own top-left corner.
TRect TControl::ClientRect() const {
    return TRect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(int v) {
    SetClientSize(v, ClientHeight());
}
void TControl::SetClientHeight(int v) {
    SetClientSize(ClientWidth(), v);
}

// Keeps whatever space lies between the bounds and ClientRect. For example, a control 120 wide
// with a client area 100 wide that gets client width 150 becomes 170 wide. For the base ClientRect
// the difference is 0.
void TControl::SetClientSize(int W, int H) {
    TRect c = ClientRect();
    SetBounds(FLeft, FTop, FWidth - c.Width() + W, FHeight - c.Height() + H);
}

// Adds each Left and Top up the parent chain. For example, a control at (10,20) in a parent whose
// client origin is (100,50) gets origin (110,70). A control without a parent uses its own Left and
// Top as its origin.
TPoint TControl::ClientOrigin() const {
    if (!FParent) return TPoint(FLeft, FTop);
    TPoint p = FParent->ClientOrigin();
    return TPoint(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(TPoint P) const {
    TPoint o = ClientOrigin();
    return TPoint(P.X + o.X, P.Y + o.Y);
}

TPoint TControl::ScreenToClient(TPoint P) const {
    TPoint o = ClientOrigin();
    return TPoint(P.X - o.X, P.Y - o.Y);
}

// Converts through screen coordinates. A null AParent means the control's own parent, and with no
// parent at all the screen point itself is returned.
TPoint TControl::ClientToParent(TPoint P, TWinControl* AParent) const {
    if (!AParent) AParent = FParent;
    TPoint s = ClientToScreen(P);
    return AParent ? AParent->ScreenToClient(s) : s;
}

// The reverse of ClientToParent, with the same defaults: P is taken as screen coordinates if there
// is no parent to convert from.
TPoint TControl::ParentToClient(TPoint P, TWinControl* AParent) const {
    if (!AParent) AParent = FParent;
    TPoint s = AParent ? AParent->ClientToScreen(P) : P;
    return ScreenToClient(s);
}

// Switching between a top or bottom alignment and a left or right one swaps width and height. For
// example, a 300x40 panel set from alTop to alLeft becomes 40x300. The anchors always become those
// of the new alignment, and the parent re-aligns afterwards.
void TControl::SetAlign(TAlign v) {
    if (FAlign == v) return;
    TAlign old = FAlign;
    FAlign = v;
    FAnchors = AnchorAlign(v);
    if (!ComponentState().Contains(csLoading) && old != alNone && old != alClient && v != alNone &&
        v != alClient && ((old == alTop || old == alBottom) == (v == alLeft || v == alRight)))
        SetBounds(FLeft, FTop, FHeight, FWidth);
    RequestAlign();
}

void TControl::SetAnchors(TAnchors v) {
    if (FAnchors == v) return;
    FAnchors = v;
    UpdateAnchorRules();
}

// Skipped during an anchor-driven move and while loading; Loaded runs it later. With the default
// left and top anchors, or without a parent, the recorded parent size is reset to (0,0). Otherwise
// it records the current bounds and the parent's client size as the reference the anchors work
// from.
void TControl::UpdateAnchorRules() {
    if (FAnchorMove || ComponentState().Contains(csLoading)) return;
    if (FAnchors == TAnchors{akLeft, akTop} || !FParent) {
        FOriginalParentSize = TPoint(0, 0);
        return;
    }
    FAnchorOrigin = BoundsRect();
    TRect pc = FParent->ClientRect();
    FOriginalParentSize = TPoint(pc.Width(), pc.Height());
}

// Alignment is the parent's job, so a control without a parent does nothing here.
void TControl::RequestAlign() {
    if (FParent) FParent->AlignControl(this);
}

void TControl::ScaleBy(int M, int D) {
    ChangeScale(M, D);
}

// Scales the edges rather than the width, so controls that touch before scaling still touch after
// it. For example, with M=3 and D=2, left 10 and width 20 become left 15 and right 45, so width
// 30. The font height is scaled only if the control does not take its parent's font.
void TControl::ChangeScale(int M, int D) {
    if (M == D) return;
    int l = MulDiv(FLeft, M, D), t = MulDiv(FTop, M, D);
    int r = MulDiv(FLeft + FWidth, M, D), b = MulDiv(FTop + FHeight, M, D);
    SetBounds(l, t, r - l, b - t);
    if (!FParentFont) FFont->SetHeight(MulDiv(FFont->Height(), M, D));
}

// --- state ---
void TControl::SetVisible(bool v) {
    // CM_VISIBLECHANGED carries the new value in WParam. The parent re-aligns afterwards, because
    // the control may now need space or give it up.
    if (FVisible == v) return;
    FVisible = v;
    Perform(CM_VISIBLECHANGED, v ? 1 : 0, 0);
    RequestAlign();
}

void TControl::Show() {
    SetVisible(true);
}

void TControl::Hide() {
    SetVisible(false);
}

// True only if the control is visible and every parent up the chain is showing, so a control with
// no parent never counts as showing here.
bool TControl::Showing() const {
    return FVisible && FParent && FParent->Showing();
}

// Handlers of CM_ENABLEDCHANGED read the new value from the field; the base handler only repaints.
void TControl::SetEnabled(bool v) {
    if (FEnabled == v) return;
    FEnabled = v;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor v) {
    // Setting a colour explicitly cuts the link to the parent's colour. CMParentColorChanged
    // restores the flag after it calls this.
    if (FColor != v) {
        FColor = v;
        FParentColor = false;
        Perform(CM_COLORCHANGED, 0, 0);
    }
}

// Turning the link on takes the parent's colour at once, except while reading, when Loaded does it
// instead. Turning it off keeps the current colour.
void TControl::SetParentColor(bool v) {
    if (FParentColor == v) return;
    FParentColor = v;
    if (FParent && v && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetParentFont(bool v) {
    if (FParentFont == v) return;
    FParentFont = v;
    if (FParent && v && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

// Any direct change to the font cuts the link to the parent's font, unless FFontChanging marks the
// change as one that must not do that.
void TControl::FontChanged(TObject*) {
    if (FFontChanging) return;
    FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::ParentFontChanged() {
    Perform(CM_PARENTFONTCHANGED, 0, 0);
}
void TControl::ParentColorChanged() {
    Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

// Equal text does nothing. SetTextBuf stores the value before CM_TEXTCHANGED is sent, so handlers
// see the new text.
void TControl::SetText(const String& v) {
    if (GetText() == v) return;
    SetTextBuf(v);
    Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetTextBuf(const String& Value) {
    FText = Value;
}

// An explicit value cuts the link to the parent. A windowed control then tells its children, so
// those linked to it copy the new value.
void TControl::SetShowHint(bool v) {
    if (FShowHint == v) return;
    FShowHint = v;
    FParentShowHint = false;
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

// Turning the link on copies the parent's value at once through CM_PARENTSHOWHINTCHANGED, but only
// if there is a parent.
void TControl::SetParentShowHint(bool v) {
    if (FParentShowHint == v) return;
    FParentShowHint = v;
    if (v && FParent) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor v) {
    if (FCursor == v) return;
    FCursor = v;
    Perform(CM_CURSORCHANGED, 0, 0);
}

// Registers for the menu's free notification so Notification clears the pointer when the menu is
// destroyed. It also unregisters from the previous menu.
void TControl::SetPopupMenu(TPopupMenu* v) {
    if (FPopupMenu == v) return;
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = v;
    if (v) v->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// By default every control takes the mouse itself.
bool TControl::IsTransparentForMouse() const {
    return false;
}

// --- painting and z-order ---
void TControl::Invalidate() {
    // Does nothing while the parent has redrawing turned off. Otherwise update() queues a repaint
    // instead of painting now.
    if (FParent && FParent->RedrawDisabled()) return;
    if (FWidget) FWidget->update();
}

// Paints at once, but only a visible widget.
void TControl::Update() {
    if (FWidget && FWidget->isVisible()) FWidget->repaint();
}

void TControl::Repaint() {
    if (FWidget && FWidget->isVisible()) FWidget->repaint();
}

void TControl::SetZOrder(bool TopMost) {
    // The order of the parent's FControls is the z-order, with the end on top. If MoveInZOrder
    // finds the control already at that end, or not in the list, nothing is restacked or
    // repainted.
    if (!FParent || !MoveInZOrder(FParent->FControls, this, TopMost)) return;
    FParent->RestackChildren();
    Invalidate();
}

// The bounds are in the parent's client coordinates, which is also where the widget sits.
void TControl::UpdateWidgetGeometry() {
    if (FWidget) FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
}

void TControl::UpdateWidgetVisibility() {
    if (!FWidget) return;
    // A widget without a parent stays hidden even if Visible is set, since a QWidget shown without
    // a parent becomes a top-level window of its own.
    bool parented = FWidget->parentWidget() != nullptr;
    FWidget->setVisible(parented && FVisible);
}

// --- mouse ---
bool TControl::MouseCapture() const {
    // One control at a time holds the capture, kept in the shared GuiState.
    return GuiState().CaptureControl == this;
}

void TControl::SetMouseCapture(bool v) {
    // Releasing goes through only if this control holds the capture, so it cannot take the capture
    // away from another control.
    if (MouseCapture() == v) return;
    SetCaptureControl(v ? this : nullptr);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// handled starts false, so the wheel counts as unhandled unless OnMouseWheel sets it.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift) {
    // csNoStdEvents suppresses the mouse events. The keys held come from the message, and Shift
    // adds ssDouble for a double click.
    if (FControlStyle.Contains(csNoStdEvents)) return;
    MouseDown(Button, KeysToShiftState(static_cast<Word>(Message.Keys())) + Shift, Message.XPos(),
              Message.YPos());
}

void TControl::DoMouseUp(TWMMouse& Message, TMouseButton Button) {
    // Unlike DoMouseDown, no extra shift state is added on release.
    if (FControlStyle.Contains(csNoStdEvents)) return;
    MouseUp(Button, KeysToShiftState(static_cast<Word>(Message.Keys())), Message.XPos(), Message.YPos());
}

void TControl::SendCancelMode(TControl* Sender) {
    // Only the active form is told. The Sender travels in LParam so that CMCancelMode lets it keep
    // its own capture.
    TCustomForm* f = GetParentForm(this);
    if (f && f->Active()) f->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

void TControl::Loaded() {
    // Loading is over now, so the anchor reference that UpdateAnchorRules skipped is taken, and
    // parent colour and font are pulled in because their setters skipped this while reading.
    TComponent::Loaded();
    UpdateAnchorRules();
    if (FParent) {
        if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
        if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    }
}

// --- handlers ---
void TControl::WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) {
    // A left press or double click on a control with automatic drag starts the drag and ends here.
    // No cancel mode, capture or mouse events follow; outside design time this comes before any
    // other handling.
    const bool left = Button == mbLeft;
    // An automatic drag takes the press (a list box lets its press choose the item first).
    if (left && Action != maUp && FDragMode == dmAutomatic && !ComponentState().Contains(csDesigning)) {
        BeginDrag(true);
        return;
    }
    // A left press first cancels any capture other controls on the active form hold.
    if (left && Action != maUp) SendCancelMode(this);
    DefaultHandler(Message);
    // With csCaptureMouse, a left press or double click takes the capture and a left release gives
    // it up.
    if (left && FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(Action != maUp);
    switch (Action) {
    case maDown:
        if (left && FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
        DoMouseDown(Message, Button, {});
        break;
    case maDblClk:
        // DblClick fires before MouseDown, and MouseDown carries ssDouble.
        if (left && FControlStyle.Contains(csClickEvents)) DblClick();
        DoMouseDown(Message, Button, {ssDouble});
        break;
    case maUp:
        if (left && FControlState.Contains(csClicked)) {
            FControlState.Exclude(csClicked);
            // Click fires only if the left press began on this control and the release lands
            // inside ClientRect. For example, pressing inside, dragging out and releasing outside
            // gives MouseUp but no Click.
            if (ClientRect().Contains(Message.Pos())) Click();
        }
        DoMouseUp(Message, Button);
        break;
    }
}

void TControl::WMMouseMove(TWMMouse& Message) {
    DefaultHandler(Message);
    if (!FControlStyle.Contains(csNoStdEvents))
        MouseMove(KeysToShiftState(static_cast<Word>(Message.Keys())), Message.XPos(), Message.YPos());
}

// Result 1 tells the sender that OnMouseWheel handled the wheel. Otherwise DefaultHandler gets it.
void TControl::WMMouseWheel(TWMMouseWheel& Message) {
    TShiftState shift = KeysToShiftState(static_cast<Word>(Message.Keys()));
    if (DoMouseWheel(shift, Message.WheelDelta(), Message.Pos())) {
        Message.Result = 1;
        return;
    }
    DefaultHandler(Message);
}

void TControl::WMContextMenu(TWMContextMenu& Message) {
    // A nonzero Result on entry means the message was handled already, so nothing runs. The point
    // (-1,-1) stands for a menu asked for without a mouse position; OnContextPopup then gets
    // (-1,-1) unchanged, and the popup menu opens at the control's top-left corner.
    if (Message.Result != 0) return;
    TPoint pt = Message.Pos();
    bool invalid = pt.X == -1 && pt.Y == -1;
    TPoint local = invalid ? TPoint(-1, -1) : ScreenToClient(pt);
    bool handled = false;
    DoContextPopup(local, handled);
    Message.Result = handled ? 1 : 0;
    if (handled) return;
    TPopupMenu* menu = GetPopupMenu();
    if (menu && menu->AutoPopup()) {
        // Passing nullptr as the sender cancels every capture on the active form, this control's
        // included, before the menu opens.
        SendCancelMode(nullptr);
        menu->SetPopupComponent(this);
        if (invalid) pt = ClientToScreen(TPoint(0, 0));
        menu->Popup(pt.X, pt.Y);
        Message.Result = 1;
    }
    if (Message.Result == 0) DefaultHandler(Message);
}

void TControl::WMCancelMode(TMessage& Message) {
    // A cancel aimed at this window drops its mouse capture.
    DefaultHandler(Message);
    if (MouseCapture()) SetMouseCapture(false);
}

// These handlers only pass the message on to DefaultHandler. They are the points that derived
// controls override, reached through the Dispatch table.
void TControl::WMPaint(TWMPaint& Message) {
    DefaultHandler(Message);
}
void TControl::WMEraseBkgnd(TWMEraseBkgnd& Message) {
    DefaultHandler(Message);
}
void TControl::WMWindowPosChanged(TWMWindowPosChanged& Message) {
    DefaultHandler(Message);
}
void TControl::WMWindowPosChanging(TWMWindowPosChanging& Message) {
    DefaultHandler(Message);
}
void TControl::WMMove(TWMMove& Message) {
    DefaultHandler(Message);
}
void TControl::WMSize(TWMSize& Message) {
    DefaultHandler(Message);
}
void TControl::WMTimer(TWMTimer& Message) {
    DefaultHandler(Message);
}
void TControl::WMEnable(TWMEnable& Message) {
    DefaultHandler(Message);
}
void TControl::WMSetCursor(TWMSetCursor& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCHitTest(TWMNCHitTest& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCCalcSize(TWMNCCalcSize& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCPaint(TWMNCPaint& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCActivate(TWMNCActivate& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCCreate(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCLButtonDown(TWMNCMouse& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCLButtonUp(TWMNCMouse& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCLButtonDblClk(TWMNCMouse& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCRButtonDown(TWMNCMouse& Message) {
    DefaultHandler(Message);
}
void TControl::WMNCMouseMove(TWMNCMouse& Message) {
    DefaultHandler(Message);
}
void TControl::WMGetMinMaxInfo(TWMGetMinMaxInfo& Message) {
    DefaultHandler(Message);
}
void TControl::WMSetFocus(TWMSetFocus& Message) {
    DefaultHandler(Message);
}
void TControl::WMKillFocus(TWMKillFocus& Message) {
    DefaultHandler(Message);
}
void TControl::WMKeyDown(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::WMKeyUp(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::WMChar(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::WMSysKeyDown(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::WMSysKeyUp(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::WMSysChar(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CNKeyDown(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CNKeyUp(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CNChar(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CNSysKeyDown(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CNSysChar(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CNDrawItem(TWMDrawItem& Message) {
    DefaultHandler(Message);
}
void TControl::CNCommand(TWMCommand& Message) {
    DefaultHandler(Message);
}
void TControl::WMGetDlgCode(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::WMCommand(TWMCommand& Message) {
    DefaultHandler(Message);
}
void TControl::WMSysCommand(TWMSysCommand& Message) {
    DefaultHandler(Message);
}
void TControl::WMActivate(TWMActivate& Message) {
    DefaultHandler(Message);
}
void TControl::WMClose(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::WMSettingChange(TWMSettingChange& Message) {
    DefaultHandler(Message);
}
void TControl::WMCaptureChanged(TMessage& Message) {
    DefaultHandler(Message);
}

void TControl::CMEnabledChanged(TMessage&) {
    // Being enabled or not, text, font and colour all change only how the control looks, so each
    // just repaints.
    Invalidate();
}
void TControl::CMVisibleChanged(TMessage&) {
    // Shows or hides the widget to match Visible; a widget without a parent stays hidden.
    UpdateWidgetVisibility();
}
void TControl::CMShowingChanged(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMTextChanged(TMessage&) {
    Invalidate();
}
void TControl::CMFontChanged(TMessage&) {
    Invalidate();
}
void TControl::CMColorChanged(TMessage&) {
    Invalidate();
}

void TControl::CMParentFontChanged(TMessage& Message) {
    // Ignored unless the control takes its parent's font. A nonzero WParam means LParam carries
    // the font itself; otherwise the parent's font is used. The flag is set back after SetFont in
    // case the change cleared it through FontChanged.
    if (!FParentFont) return;
    TFont* src =
        Message.WParam ? reinterpret_cast<TFont*>(Message.LParam) : (FParent ? FParent->Font() : nullptr);
    if (src) {
        SetFont(src);
        FParentFont = true;
    }
}

void TControl::CMParentColorChanged(TMessage& Message) {
    // A nonzero WParam means LParam carries the colour; otherwise the parent's colour is used.
    // SetColor clears the flag, so it is set back afterwards. With no parent and WParam 0, the
    // colour stays as it is but the link is kept.
    if (!FParentColor) return;
    if (Message.WParam)
        SetColor(static_cast<TColor>(Message.LParam));
    else if (FParent)
        SetColor(FParent->Color());
    FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
    // Copies the parent's value and, if this is a windowed control, passes the change on to its
    // own children.
    if (FParentShowHint && FParent) {
        FShowHint = FParent->ShowHint();
        if (auto* w = dynamic_cast<TWinControl*>(this)) w->NotifyControls(CM_PARENTSHOWHINTCHANGED);
    }
}

void TControl::CMCursorChanged(TMessage& Message) {
    DefaultHandler(Message);
}

void TControl::CMMouseEnter(TMessage& Message) {
    // The events fire only for messages whose LParam is 0; the others pass without raising them.
    if (Message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& Message) {
    if (Message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
}

void TControl::CMHitTest(TCMHitTest& Message) {
    DefaultHandler(Message);
}
void TControl::CMEnter(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMExit(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMDialogKey(TCMDialogKey& Message) {
    DefaultHandler(Message);
}
void TControl::CMDialogChar(TCMDialogChar& Message) {
    DefaultHandler(Message);
}
void TControl::CMWantSpecialKey(TWMKey& Message) {
    DefaultHandler(Message);
}
void TControl::CMChildKey(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMFocusChanged(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMActivate(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMDeactivate(TMessage& Message) {
    DefaultHandler(Message);
}
void TControl::CMCancelMode(TMessage& Message) {
    // The control named in LParam, the one that sent the cancel, keeps its capture; any other
    // control holding it lets go. For example, a press on one button releases a capture another
    // button still held.
    if (Message.LParam != reinterpret_cast<LPARAM>(this) && MouseCapture()) SetMouseCapture(false);
}
void TControl::CMRelease(TMessage& Message) {
    DefaultHandler(Message);
}

// ====================================================================================================
// TControlCanvas / TWindowCanvas
// ====================================================================================================
void TControlCanvas::CreateHandle() {
    // Outside painting there is nothing to draw on; a scratch image lets the canvas measure text.
    static QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    // A single static 1x1 image is shared by every canvas outside painting, enough for measuring
    // text but not meant to show anything.
    BeginPaint(&scratch);
}

TControlCanvas* TGuiAccess::CanvasOf(TControl* C) {
    // Only graphic controls, custom controls and forms own a canvas; for every other control the
    // result is nullptr.
    if (auto* g = dynamic_cast<TGraphicControl*>(C)) return static_cast<TControlCanvas*>(g->Canvas());
    if (auto* cc = dynamic_cast<TCustomControl*>(C)) return static_cast<TControlCanvas*>(cc->Canvas());
    if (auto* f = dynamic_cast<TCustomForm*>(C)) return static_cast<TControlCanvas*>(f->Canvas());
    return nullptr;
}

// ====================================================================================================
// TGraphicControl / TCustomControl
// ====================================================================================================
template <class Base> TCanvasControl<Base>::TCanvasControl(TComponent* AOwner) : Base(AOwner) {}

template <class Base> TCanvasControl<Base>::~TCanvasControl() = default;

template <class Base> TCanvas* TCanvasControl<Base>::Canvas() const {
    // The canvas is made on first use, even through a const call, and is bound to this control.
    if (!FCanvas) {
        FCanvas = std::make_unique<TControlCanvas>();
        FCanvas->SetControl(const_cast<TCanvasControl*>(this));
    }
    return FCanvas.get();
}

template <class Base> void TCanvasControl<Base>::WMPaint(TWMPaint&) {
    // Canvas controls paint through their own Paint instead of the default handling.
    Paint();
}

// The template members are defined only in this file, so each base the canvas controls use needs
// an explicit instantiation here.
template class TCanvasControl<TControl>;
template class TCanvasControl<TWinControl>;

// ====================================================================================================
// registration
// ====================================================================================================
namespace {
// Runs once when the program starts, because initialising this variable calls the lambda. It
// registers the enum value names and class properties that TypInfo uses to read and write them by
// name.
const bool registered = [] {
    RegisterEnum<TDragMode>({{"dmManual", dmManual}, {"dmAutomatic", dmAutomatic}});
    RegisterEnum<TAlign>({{"alNone", alNone},
                          {"alTop", alTop},
                          {"alBottom", alBottom},
                          {"alLeft", alLeft},
                          {"alRight", alRight},
                          {"alClient", alClient},
                          {"alCustom", alCustom}});
    RegisterEnum<TAnchorKind>(
        {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}});
    RegisterEnum<TAlignment>(
        {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}});
    RegisterEnum<TTextLayout>({{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}});
    RegisterEnum<TFormBorderStyle>({{"bsNone", bsNone},
                                    {"bsSingle", bsSingle},
                                    {"bsSizeable", bsSizeable},
                                    {"bsDialog", bsDialog},
                                    {"bsToolWindow", bsToolWindow},
                                    {"bsSizeToolWin", bsSizeToolWin}});
    RegisterEnum<TBevelKind>(
        {{"bkNone", bkNone}, {"bkTile", bkTile}, {"bkSoft", bkSoft}, {"bkFlat", bkFlat}});
    RegisterEnum<TBevelEdge>(
        {{"beLeft", beLeft}, {"beTop", beTop}, {"beRight", beRight}, {"beBottom", beBottom}});
    RegisterEnum<TBevelCut>(
        {{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}});

    // The four limits go through their setters, so limits read by name get the same min/max
    // adjustment as limits set in code.
    RegisterClassInfo<TSizeConstraints, TPersistent>("TSizeConstraints")
        .Prop("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight)
        .Prop("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth)
        .Prop("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight)
        .Prop("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth);

    // Constraints and Font are object properties whose objects the control owns. PopupMenu is a
    // reference to another component, set through SetPopupMenu.
    RegisterClassInfo<TControl, TComponent>("TControl")
        .Prop("Left", &TControl::Left, &TControl::SetLeft)
        .Prop("Top", &TControl::Top, &TControl::SetTop)
        .Prop("Width", &TControl::Width, &TControl::SetWidth)
        .Prop("Height", &TControl::Height, &TControl::SetHeight)
        .Prop("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth)
        .Prop("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight)
        .Prop("Align", &TControl::Align, &TControl::SetAlign)
        .Prop("Anchors", &TControl::Anchors, &TControl::SetAnchors)
        .ObjectProp("Constraints", &TControl::Constraints)
        .Prop("Visible", &TControl::Visible, &TControl::SetVisible)
        .Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled)
        .ColorProp("Color", &TControl::Color, &TControl::SetColor)
        .Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
        .ObjectProp("Font", &TControl::Font)
        .Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
        .Prop("Caption", &TControl::Caption, &TControl::SetCaption)
        .Prop("Text", &TControl::Text, &TControl::SetText)
        .Prop("Hint", &TControl::Hint, &TControl::SetHint)
        .Prop("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
        .Prop("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
        .Prop("Cursor", &TControl::Cursor, &TControl::SetCursor)
        .RefProp("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu)
        .EventProp("OnClick", &TControl::OnClick)
        .EventProp("OnDblClick", &TControl::OnDblClick)
        .EventProp("OnMouseDown", &TControl::OnMouseDown)
        .EventProp("OnMouseMove", &TControl::OnMouseMove)
        .EventProp("OnMouseUp", &TControl::OnMouseUp)
        .EventProp("OnMouseEnter", &TControl::OnMouseEnter)
        .EventProp("OnMouseLeave", &TControl::OnMouseLeave)
        .EventProp("OnMouseWheel", &TControl::OnMouseWheel)
        .EventProp("OnContextPopup", &TControl::OnContextPopup)
        .EventProp("OnResize", &TControl::OnResize)
        .EventProp("OnCanResize", &TControl::OnCanResize)
        .Prop("DragMode", &TControl::DragMode, &TControl::SetDragMode)
        .Prop("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor)
        .EventProp("OnStartDrag", &TControl::OnStartDrag)
        .EventProp("OnDragOver", &TControl::OnDragOver)
        .EventProp("OnDragDrop", &TControl::OnDragDrop)
        .EventProp("OnEndDrag", &TControl::OnEndDrag);

    // Only the properties TWinControl adds are listed here; those of TControl come from its
    // registration as the base.
    RegisterClassInfo<TWinControl, TControl>("TWinControl")
        .Prop("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
        .Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
        .Prop("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth)
        .Prop("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered)
        .Prop("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground)
        .Prop("BevelKind", &TWinControl::BevelKind, &TWinControl::SetBevelKind)
        .Prop("BevelEdges", &TWinControl::BevelEdges, &TWinControl::SetBevelEdges)
        .Prop("BevelInner", &TWinControl::BevelInner, &TWinControl::SetBevelInner)
        .Prop("BevelOuter", &TWinControl::BevelOuter, &TWinControl::SetBevelOuter)
        .Prop("BevelWidth", &TWinControl::BevelWidth, &TWinControl::SetBevelWidth)
        .EventProp("OnEnter", &TWinControl::OnEnter)
        .EventProp("OnExit", &TWinControl::OnExit)
        .EventProp("OnKeyDown", &TWinControl::OnKeyDown)
        .EventProp("OnKeyPress", &TWinControl::OnKeyPress)
        .EventProp("OnKeyUp", &TWinControl::OnKeyUp);
    // These two add no properties of their own, but they are registered so the classes are known
    // by name.
    RegisterClassInfo<TGraphicControl, TControl>("TGraphicControl");
    RegisterClassInfo<TCustomControl, TWinControl>("TCustomControl");
    return true;
}();
} // namespace
