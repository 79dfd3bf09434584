/*
 * Provides the window bases that the framework's forms derive from, each class adding to the one
 * it inherits. TBrixForm lists its buttons and grids at the first show and keeps the buttons'
 * enabled states across WMEnable. It handles right clicks and background moves in WMSetCursor and
 * draws its own border ring and sizing grip when the window style lacks a full caption.
 * TBrixPaintedForm fills its client area with a checker, and TBrixTitleForm clears WS_DLGFRAME so
 * that its own strip and information label take the caption's place. TBrixMessageForm turns right
 * clicks and repeated picture clicks into answers. The class registration at the end makes the
 * published properties known under the classes' names.
 */
#include "framework/BrixForms.h"

#include "framework/BrixColors.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixMsgHolder.h"
#include "framework/BrixTitleBar.h"
#include "framework/BrixToolbar.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/StringList.h"

#include <cmath>
#include <typeinfo>

namespace {

// std::nearbyint follows the current floating-point rounding mode; under the default
// round-to-nearest-even mode 22.5 gives 22 and 23.5 gives 24.
int RoundHalfEven(double Value) {
    return static_cast<int>(std::nearbyint(Value));
}

} // namespace

// ====================================================================================================
// shared pieces
// ====================================================================================================
TBitmap* BrixCheckerBitmap() {
    // The lambda runs once, on the first call, and the unique_ptr frees the bitmap at program
    // exit; pixel (0,0) is black and (1,0) is white.
    static const std::unique_ptr<TBitmap> checker = [] {
        auto b = std::make_unique<TBitmap>(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                b->Canvas()->SetPixel(x, y, (x + y) % 2 == 0 ? clBlack : clWhite);
        b->Image(); // finishes the drawing: the bitmap outlives the GUI
        return b;
    }();
    return checker.get();
}

TBrixCommonInfo BrixCommonInfo;

void ClearCommonInfo() {
    // Replacing the whole struct with a default-constructed one resets Owner to nullptr.
    BrixCommonInfo = TBrixCommonInfo();
}

// WMNCCreate copies these six entries in this order; only SC_CLOSE becomes a disabled item.
const TBrixSystemMenuText BrixSystemMenuTexts[6] = {
    {SC_RESTORE, "&Restaureaza"},  {SC_MOVE, "&Muta"},
    {SC_SIZE, "&Dimensioneaza"},   {SC_MINIMIZE, "Mi&nimizeaza"},
    {SC_MAXIMIZE, "Ma&ximizeaza"}, {SC_CLOSE, "&Inchide    ALT+F4"},
};

// Walks from the component's own class up through the registered parents and compares names, so
// any subclass of TCustomGrid also matches; the walk ends with false once Parent() yields null.
bool IsGridComponent(const TComponent* Component) {
    for (const TClassInfo* c = GetClassInfo(Component); c; c = c->Parent())
        if (c->Name == QLatin1String("TCustomGrid")) return true;
    return false;
}

// ====================================================================================================
// TBrixForm
// ====================================================================================================
TBrixForm::TBrixForm(TComponent* AOwner) : TForm(AOwner) {
    Construct();
}

// FMadeNew is set before Construct, so IsBareBaseClass reports false for every form built this
// way, whatever its class.
TBrixForm::TBrixForm(TComponent* AOwner, int Dummy) : TForm(AOwner, Dummy) {
    FMadeNew = true;
    Construct();
}

// PrimaData starts true so that the first GetButtons call, made from DoShow, does the listing.
void TBrixForm::Construct() {
    FBotoane = std::make_unique<TBrixButtonList>();
    FGriduri = std::make_unique<TStringList>();
    PrimaData = true;
    FBackgroundMoveEnabled = false;
    FForegroundHandle = nullptr;
}

TBrixForm::~TBrixForm() = default;

// typeid(*this) gives the dynamic type, and the comparison is exact, so any class derived from one
// of the four bases yields false.
bool TBrixForm::IsBareBaseClass() const {
    if (FMadeNew) return false;
    const std::type_info& t = typeid(*this);
    return t == typeid(TBrixForm) || t == typeid(TBrixPaintedForm) || t == typeid(TBrixTitleForm) ||
           t == typeid(TBrixMessageForm);
}

void TBrixForm::ReadLayout() {
    // The bases have no layout of their own; their window is made when they are first shown.
    if (IsBareBaseClass()) return;
    TForm::ReadLayout();
}

// The base Loaded runs first so that the layout's values are in place before each colour is
// mapped; Color is read as an int and written back as the mapped int.
void TBrixForm::Loaded() {
    TForm::Loaded();
    SetColor(GetRuntimeColor(Color()));
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (IsPublishedProp(c, "Color")) {
            TColor value = static_cast<TColor>(GetPropValue(c, "Color").AsInt());
            SetPropValue(c, "Color", TValue(static_cast<int>(GetRuntimeColor(value))));
        }
        if (auto* bar = dynamic_cast<TBrixTitleBar*>(c)) {
            bar->SetGrayed(false);
            bar->SetStartColor(GetRuntimeColor(bar->StartColor()));
            bar->SetEndColor(GetRuntimeColor(bar->EndColor()));
        }
    }
}

// A null button is ignored, and a linear search keeps each control at most once, keeping the first
// enabled state recorded for it.
void TBrixForm::AddButton(TControl* Button, bool Enabled) {
    if (!Button) return;
    for (int i = 0; i < FBotoane->Count(); ++i)
        if (FBotoane->GetButton(i) == Button) return;
    FBotoane->Add(Button, Enabled);
}

// The grid test comes first, so a grid is never also taken as a button; grids are not checked for
// duplicates. After the loop PrimaData is false, and every later call returns at once.
void TBrixForm::GetButtons() {
    if (!PrimaData) return;
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (IsGridComponent(c)) {
            FGriduri->AddObject(c->Name(), c);
        } else if (auto* button = dynamic_cast<TButton*>(c)) {
            AddButton(button, button->Enabled());
        } else if (auto* toolbar = dynamic_cast<TBrixBtnToolbar*>(c)) {
            // The toolbar's buttons come through a temporary list and pass through AddButton, so a
            // button that is also one of the form's components is listed once.
            TBrixButtonList exported;
            toolbar->ExportButtons(&exported);
            for (int k = 0; k < exported.Count(); ++k)
                AddButton(exported.GetButton(k), exported.GetEnabled(k));
        }
    }
    PrimaData = false;
}

void TBrixForm::DoShow() {
    // The listing follows the base DoShow, so components created while that runs are included; the
    // trace shows the time elapsed since the last click.
    TForm::DoShow();
    GetButtons();
    ShowStart = Now();
    // The caption is plain text: escaped, so that the trace's markup stripping leaves it whole.
    MsgHolderTrace(FormatDateTime("hh nn:ss:zzz", MsgHolderNow() - MsgHolderLastClick) + " ShowFORM: ",
                   EscapeBxLabel(Caption()));
    // Showing raises and activates the form right after this; no separate bringing to the front.
}

// Sets the controls directly; the enabled states remembered in the list are left as they are.
void TBrixForm::EnableBotoane(bool Enable) {
    for (int i = 0; i < FBotoane->Count(); ++i) {
        TControl* b = FBotoane->GetButton(i);
        if (!b) continue;
        b->SetEnabled(Enable);
        b->Invalidate();
    }
}

TWinControl* TBrixForm::FirstControl() {
    return ActiveControl();
}

void TBrixForm::SetBorderWidth(TBorderWidth v) {
    // An unchanged width returns early, so FrameChanged runs only when the ring size really
    // changes.
    if (v == BorderWidth()) return;
    TForm::SetBorderWidth(v);
    FrameChanged();
}

bool TBrixForm::DrawsOwnFrame() const {
    // WS_CAPTION is WS_BORDER | WS_DLGFRAME, so a style missing either bit counts as a self-drawn
    // frame; TBrixTitleForm clears WS_DLGFRAME to get this.
    auto style = static_cast<DWORD>(GetWindowLong(const_cast<TBrixForm*>(this), GWL_STYLE));
    return (style & WS_CAPTION) != WS_CAPTION;
}

void TBrixForm::Notification(TComponent* AComponent, TOperation Operation) {
    TForm::Notification(AComponent, Operation);
    // Only removals are handled, and none while the form itself is being destroyed.
    if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
    // Only addresses are compared: the component may be half destroyed.
    if (static_cast<TComponent*>(FocusButton) == AComponent) FocusButton = nullptr;
    if (static_cast<TComponent*>(LastActiveControl) == AComponent) LastActiveControl = nullptr;
    // The grid list is walked backwards so that Delete does not shift an entry that has not been
    // checked yet.
    for (int i = FGriduri->Count() - 1; i >= 0; --i)
        if (FGriduri->Objects(i) == AComponent) FGriduri->Delete(i);
    bool listed = false;
    for (int i = 0; i < FBotoane->Count() && !listed; ++i)
        listed = static_cast<TComponent*>(FBotoane->GetButton(i)) == AComponent;
    if (listed) {
        // A freed button leaves the list, so that enabling never reaches it.
        auto kept = std::make_unique<TBrixButtonList>();
        for (int i = 0; i < FBotoane->Count(); ++i)
            if (static_cast<TComponent*>(FBotoane->GetButton(i)) != AComponent)
                kept->Add(FBotoane->GetButton(i), FBotoane->GetEnabled(i));
        FBotoane = std::move(kept);
    }
}

bool AnswerRightClick(TCustomForm* Form, TMessage& Message) {
    // For WM_SETCURSOR the high word of LParam carries the mouse message that triggered it, here a
    // right press.
    if (Message.Msg != WM_SETCURSOR || HIWORD(static_cast<std::uintptr_t>(Message.LParam)) != WM_RBUTTONDOWN)
        return false;
    // A right click anywhere answers an open message dialog (Enter) or list dialog (Escape); only the
    // active form pops its own menu up.
    TCustomForm* active = Screen->ActiveForm();
    // AutoPopup is recomputed on every right press, so only the active form's own popup menu
    // opens.
    if (TPopupMenu* menu = Form->PopupMenu()) menu->SetAutoPopup(active == Form);
    if (auto* dialog = dynamic_cast<TBrixForm*>(active)) {
        // A RightClickKey of 0 takes nothing; the click then goes on to the usual handling.
        if (Word key = dialog->RightClickKey()) {
            PostMessage(dialog, WM_KEYDOWN, key, 0);
            Message.Result = -1;
            return true;
        }
    }
    return false;
}

void TBrixForm::WndProc(TMessage& Message) {
    // A click taken by the rule never reaches TForm::WndProc, so no popup or mouse handling
    // follows it.
    if (AnswerRightClick(this, Message)) return;
    TForm::WndProc(Message);
}

// On disable, each button's current state is stored in the list before it is turned off, and on
// enable the stored state comes back. For example, A enabled and B disabled are both off while the
// form is disabled, then return as A on and B off.
void TBrixForm::WMEnable(TWMEnable& Message) {
    TForm::WMEnable(Message);
    bool enable = Message.Enabled();
    // Clearing first means that only a button focused during this disable is remembered.
    if (!enable) FocusButton = nullptr;
    for (int i = 0; i < FBotoane->Count(); ++i) {
        TControl* b = FBotoane->GetButton(i);
        if (!b) continue;
        if (enable) {
            b->SetEnabled(FBotoane->GetEnabled(i));
        } else {
            FBotoane->SetEnabled(i, b->Enabled());
            auto* w = dynamic_cast<TWinControl*>(b);
            if (w && w->Focused()) FocusButton = w;
            b->SetEnabled(false);
        }
        b->Invalidate();
    }
    // The focus goes back only if that button can still take it after the states have been
    // restored.
    if (enable && FocusButton && FocusButton->Visible() && FocusButton->CanFocus()) FocusButton->SetFocus();
}

void TBrixForm::WMSetCursor(TWMSetCursor& Message) {
    Word mouse = Message.MouseMsg();
    // The cursor position is in screen coordinates and is sent as wParam/lParam to whichever form
    // is active.
    if (mouse == WM_RBUTTONDOWN) {
        // The active form hears of the right click (the edit-form base notes the control under it).
        TPoint p;
        GetCursorPos(p);
        if (TCustomForm* active = Screen->ActiveForm())
            PostMessage(active, ExternalClickMessage, static_cast<WPARAM>(p.X), static_cast<LPARAM>(p.Y));
    } else if (mouse == WM_LBUTTONDOWN && FBackgroundMoveEnabled) {
        TPoint p;
        GetCursorPos(p);
        // MAKELONG puts X in the low word and Y in the high word, the layout WM_NCHITTEST expects.
        LPARAM packed = MAKELONG(p.X, p.Y);
        HWND active = GetActiveWindow();
        if (Perform(WM_NCHITTEST, 0, packed) == HTCAPTION && active)
            PostMessage(active, ExternalClickMessage, 0, packed);
        // Mouse capture goes to the active window whether or not the press hit the caption, and
        // its previous holder is kept in FForegroundHandle.
        FForegroundHandle = SetCapture(active);
    }
    // The base handler runs in every case, so the cursor is still set as usual.
    TForm::WMSetCursor(Message);
}

void TBrixForm::WMNCCreate(TMessage& Message) {
    TForm::WMNCCreate(Message);
    // Each window creation rebuilds the list; without a border or a system menu icon it stays
    // empty.
    FSystemMenu.clear();
    if (BorderStyle() == bsNone || !BorderIcons().Contains(biSystemMenu)) return;
    for (const TBrixSystemMenuText& t : BrixSystemMenuTexts)
        FSystemMenu.push_back({t.Command, String::fromLatin1(t.Text), t.Command != SC_CLOSE});
}

void TBrixForm::WMNCCalcSize(TWMNCCalcSize& Message) {
    TForm::WMNCCalcSize(Message);
    // The border ring lies outside the client area, as the class library keeps BorderWidth.
    TNCCalcSizeParams* p = Message.CalcSize_Params();
    // For example, BorderWidth 4 turns a proposed 200 x 100 client area into 192 x 92; a minimized
    // window and a frame drawn by the window system are left alone.
    if (p && BorderWidth() > 0 && WindowState() != wsMinimized && DrawsOwnFrame())
        InflateRect(p->rgrc[0], -BorderWidth(), -BorderWidth());
}

void TBrixForm::WMNCPaint(TWMNCPaint& Message) {
    TForm::WMNCPaint(Message);
    if (!DrawsOwnFrame()) return; // the window system draws this frame
    TWindowCanvas canvas(this);
    TPoint origin = ClientOrigin();
    // ClientOrigin is in screen coordinates, so subtracting Left and Top gives the client
    // rectangle in window coordinates; for example, Left 100 with origin x 104 gives x 4.
    TRect r = Bounds(origin.X - Left(), origin.Y - Top(), ClientWidth(), ClientHeight());
    // With the client area clipped out, the fills below touch only the non-client ring.
    canvas.ExcludeClipRect(r);
    // Inflating the client rectangle by BorderWidth gives the outer edge of the ring and of the
    // grip.
    InflateRect(r, BorderWidth(), BorderWidth());
    if (BorderWidth() > 0) {
        canvas.Brush()->Assign(Brush());
        canvas.FillRect(r);
    }
    if (BorderStyle() != bsSizeable && BorderStyle() != bsSizeToolWin) return;
    // The checker grip: only its part outside the client area shows.
    canvas.Brush()->Assign(Brush());
    canvas.Brush()->SetBitmap(BrixCheckerBitmap());
    // The 34-pixel square sits at the ring's bottom-right, and the clip hides the part over the
    // client area.
    canvas.FillRect(TRect(r.Right - BrixGripSize, r.Bottom - BrixGripSize, r.Right, r.Bottom));
    canvas.Brush()->SetBitmap(nullptr);
    canvas.Brush()->SetColor(clBlack);
    // One-pixel black lines finish the grip's bottom and right edges.
    canvas.FillRect(TRect(r.Right - BrixGripSize, r.Bottom - 1, r.Right, r.Bottom));
    canvas.FillRect(TRect(r.Right - 1, r.Bottom - BrixGripSize, r.Right, r.Bottom));
}

// ====================================================================================================
// TBrixPaintedForm
// ====================================================================================================
void TBrixPaintedForm::Paint() {
    // When MustPaint is false, only the inherited painting runs.
    if (MustPaint) {
        TColor color = ColorToRGB(Color());
        TBitmap pattern(8, 8);
        TRect cell(0, 0, 8, 8);
        pattern.Canvas()->Brush()->SetColor(color);
        pattern.Canvas()->FillRect(cell);
        // The checker's black pixels take the form's colour: the form's colour alternates with white.
        pattern.Canvas()->BrushCopy(cell, BrixCheckerBitmap(), cell, clBlack);
        Canvas()->Brush()->SetBitmap(&pattern);
        Canvas()->FillRect(ClientRect());
        Canvas()->Brush()->SetBitmap(nullptr);
        // Detaching the temporary pattern and restoring the form's brush keeps the later painting
        // from using the local bitmap after it is destroyed.
        Canvas()->Brush()->Assign(Brush());
    }
    TBrixForm::Paint();
}

// ====================================================================================================
// TBrixTitleForm
// ====================================================================================================
TBrixTitleForm::TBrixTitleForm(TComponent* AOwner) : TBrixPaintedForm(AOwner) {
    // The base constructor has already run TBrixForm::Construct; this adds the title form's own
    // defaults.
    Construct();
}

TBrixTitleForm::TBrixTitleForm(TComponent* AOwner, int Dummy) : TBrixPaintedForm(AOwner, Dummy) {
    Construct();
}

void TBrixTitleForm::Construct() {
    // KeyPreview lets the form see keys before its focused control does.
    SetKeyPreview(true);
    FVisibleTitleBar = true;
    FVisibleLabelInfo = true;
    NoteDesignBounds();
}

void TBrixTitleForm::NoteDesignBounds() {
    LoadedCount = 0;
    BufMaxWidth = Width();
    BufMaxHeight = Height();
    BufTop = Top();
    BufLeft = Left();
}

TBrixTitleForm::~TBrixTitleForm() = default;

int TBrixTitleForm::Scaled(int Size) const {
    // Scales a size given for 96 dpi; at 144 dpi 70 becomes 105 and 18 becomes 27, while at 120
    // dpi 18 is 22.5 and becomes 22.
    return RoundHalfEven(Size * PixelsPerInch() / 96.0);
}

void TBrixTitleForm::ReadLayout() {
    // Bare bases skip the layout but still note their bounds and get double buffering.
    if (!IsBareBaseClass()) ReadLayoutUpTo("TBrixTitleForm");
    NoteDesignBounds();
    SetDoubleBuffered(true);
}

void TBrixTitleForm::Loaded() {
    TBrixPaintedForm::Loaded();
    // The pointers are reset and then found again, so only components that exist after loading are
    // used.
    FTitleBar = nullptr;
    FLabelInfo = nullptr;
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (!FTitleBar)
            if (auto* bar = dynamic_cast<TBrixTitleBar*>(c)) FTitleBar = bar;
        // The name match ignores case, and the component must also be a TBrixFmtLabel.
        if (!FLabelInfo && c->Name().compare(QLatin1String("FmtLabelInfo1"), Qt::CaseInsensitive) == 0)
            if (auto* label = dynamic_cast<TBrixFmtLabel*>(c)) FLabelInfo = label;
    }
    if (!FTitleBar) CreateTitleBar();
    if (!FLabelInfo) CreateLabelInfo();
}

void TBrixTitleForm::CreateTitleBar() {
    // The form owns the strip, so its removal reaches Notification, which clears FTitleBar.
    auto* bar = new TBrixTitleBar(this);
    bar->SetName("BrixTitleBar1");
    bar->SetParent(this);
    bar->SetGrayed(false);
    // The caption changed before the strip existed.
    bar->SetCaption(Caption());
    FTitleBar = bar;
}

void TBrixTitleForm::CreateLabelInfo() {
    auto* label = new TBrixFmtLabel(this);
    label->SetName("FmtLabelInfo1");
    label->SetAutoSize(false);
    label->SetLeft(60);
    // Left 60 plus a scaled right margin of 70, with right anchoring, lets the label grow with the
    // form; WMNCHitTest applies the same width rule again.
    label->SetWidth(Width() - 60 - Scaled(70));
    label->SetParent(this);
    label->SetHeight(Scaled(18));
    label->SetAlignment(taRightJustify);
    label->SetAnchors({akLeft, akTop, akRight});
    label->SetTop(Scaled(5));
    label->SetTransparent(true);
    label->SetCaption(String());
    TFont* font = label->Font();
    font->SetCharset(DEFAULT_CHARSET);
    font->SetColor(clWhite);
    font->SetHeight(Scaled(-11));
    font->SetName("MS Sans Serif");
    font->SetStyle({fsUnderline});
    label->SetParentFont(false);
    label->SetShadowColor(clBlack);
    FLabelInfo = label;
}

void TBrixTitleForm::SetVisibleTitleBar(bool v) {
    // The flag is stored even before the control exists; WMNCCreate applies it again once the
    // window is created.
    FVisibleTitleBar = v;
    if (FTitleBar) FTitleBar->SetVisible(v);
}

void TBrixTitleForm::SetVisibleLabelInfo(bool v) {
    FVisibleLabelInfo = v;
    if (FLabelInfo) FLabelInfo->SetVisible(v);
}

void TBrixTitleForm::SetCommonInfo() {
    ClearCommonInfo();
    BrixCommonInfo.Owner = this;
}

TBrixCustomizer* TBrixTitleForm::GetCustomizer(int Index) {
    return FCustomizers.GetCustomizer(Index);
}

void TBrixTitleForm::AddCustomizer(TBrixCustomizer* Item) {
    FCustomizers.AddCustomizer(Item);
}

void TBrixTitleForm::RemoveCustomizer(TBrixCustomizer* Item) {
    FCustomizers.RemoveCustomizer(Item);
}

void TBrixTitleForm::RemoveAll(bool FreeThem) {
    FCustomizers.RemoveAll(FreeThem);
}

void TBrixTitleForm::Customize() {
    FCustomizers.Customize(this);
}

// Unlike the base, this clears the pointers during the form's own destruction as well.
void TBrixTitleForm::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixPaintedForm::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (static_cast<TComponent*>(FTitleBar) == AComponent) FTitleBar = nullptr;
    if (static_cast<TComponent*>(FLabelInfo) == AComponent) FLabelInfo = nullptr;
}

void TBrixTitleForm::WMNCHitTest(TWMNCHitTest& Message) {
    TBrixPaintedForm::WMNCHitTest(Message);
    // The form moves by its title strip.
    if (FTitleBar && FTitleBar->Visible() && FTitleBar->BoundsRect().Contains(ScreenToClient(Message.Pos())))
        Message.Result = HTCAPTION;
    if (FLabelInfo) FLabelInfo->SetWidth(Width() - FLabelInfo->Left() - Scaled(70));
}

void TBrixTitleForm::WMGetMinMaxInfo(TWMGetMinMaxInfo& Message) {
    TBrixPaintedForm::WMGetMinMaxInfo(Message);
    TMinMaxInfo* mmi = Message.MinMaxInfo();
    if (!mmi) return;
    if (FTitleBar && FTitleBar->Visible() && ClientHeight() > 0)
        mmi->ptMinTrackSize.Y = FTitleBar->Height() + (Height() - ClientHeight());
    mmi->ptMinTrackSize.X = 30;
}

void TBrixTitleForm::WMEnable(TWMEnable& Message) {
    TBrixPaintedForm::WMEnable(Message);
    if (FTitleBar) FTitleBar->SetGrayed(!Message.Enabled());
    if (FLabelInfo) FLabelInfo->Invalidate();
    // The customizers run again after each enable or disable, once the strip and label have been
    // updated.
    Customize();
}

void TBrixTitleForm::WMNCCreate(TMessage& Message) {
    // The title strip replaces the system caption: the frame is the form's own.
    auto style = static_cast<DWORD>(GetWindowLong(this, GWL_STYLE));
    // The bit is cleared before the base handler runs, so DrawsOwnFrame is already true when the
    // system menu and frame are set up.
    SetWindowLong(this, GWL_STYLE, static_cast<LongInt>(style & ~WS_DLGFRAME));
    SetVisibleTitleBar(FVisibleTitleBar);
    SetVisibleLabelInfo(FVisibleLabelInfo);
    TBrixPaintedForm::WMNCCreate(Message);
}

void TBrixTitleForm::CMTextChanged(TMessage& Message) {
    TBrixPaintedForm::CMTextChanged(Message);
    if (FTitleBar) FTitleBar->SetCaption(Caption());
}

// ====================================================================================================
// TBrixMessageForm
// ====================================================================================================
TBrixMessageForm::TBrixMessageForm(TComponent* AOwner, int Dummy) : TBrixTitleForm(AOwner, Dummy) {
    // The create calls set FTitleBar and FLabelInfo, so the two lines that follow have non-null
    // pointers.
    CreateTitleBar();
    CreateLabelInfo();
    FTitleBar->SetVisible(true);
    FLabelInfo->SetVisible(true);
}

void TBrixMessageForm::WndProc(TMessage& Message) {
    // ExternalClickMessage is consumed here and never reaches the base WndProc.
    if (Message.Msg == ExternalClickMessage) {
        ExternalClick(Message);
        return;
    }
    if (Message.Msg == WM_SETCURSOR && HIWORD(static_cast<std::uintptr_t>(Message.LParam)) == WM_RBUTTONDOWN)
        // A right click on this form while it is active is answered by the Enter that the right-click
        // rule posts; the press that follows must not click as well.
        SkipRightClick = Screen->ActiveForm() == this;
    TBrixTitleForm::WndProc(Message);
}

void TBrixMessageForm::ExternalClick(TMessage&) {
    PostMessage(this, WM_KEYDOWN, VK_RETURN, 0);
}

void TBrixMessageForm::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TBrixTitleForm::MouseDown(Button, Shift, X, Y);
    // Sender is the form and not a TImage, so only a right press on the form's own surface has an
    // effect in Mouse.
    Mouse(this, Button, Shift, X, Y);
}

void TBrixMessageForm::Mouse(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
    // The form's push buttons and the last of them that is a default one.
    auto defaultButton = [this](int& Count) {
        TButton* found = nullptr;
        Count = 0;
        for (int i = 0; i < ComponentCount(); ++i)
            if (auto* b = dynamic_cast<TButton*>(Components(i))) {
                ++Count;
                if (b->Default()) found = b;
            }
        return found;
    };
    int count = 0;
    if (Button == mbRight) {
        // The text is copied before the skip check, so every right click copies it.
        Clipboard()->SetAsText(CurrentMess);
        if (SkipRightClick) {
            SkipRightClick = false;
            return;
        }
        if (TButton* b = defaultButton(count)) b->Click();
        return;
    }
    if (!dynamic_cast<TImage*>(Sender)) return;
    Clipboard()->SetAsText(CurrentMess);
    ++Clickuri;
    // Every button other than the right one counts here; the first two clicks only copy. On the
    // third, a dialog with fewer than two buttons closes as mrIgnore, and otherwise the default
    // button, if there is one, is clicked.
    if (Clickuri < 3) return;
    TButton* b = defaultButton(count);
    if (count < 2)
        SetModalResult(mrIgnore);
    else if (b)
        b->Click();
}

// ====================================================================================================
// registration
// ====================================================================================================
namespace {
// Runs once during the static initialization of this file; each class is registered under its name
// with its parent, and the published properties get their getters and setters.
const bool registered = [] {
    RegisterClassInfo<TBrixForm, TForm>("TBrixForm")
        .Prop("BackgroundMoveEnabled", &TBrixForm::BackgroundMoveEnabled,
              &TBrixForm::SetBackgroundMoveEnabled)
        .Prop("DynamicWidth", &TBrixForm::DynamicWidth, &TBrixForm::SetDynamicWidth);
    RegisterClassInfo<TBrixPaintedForm, TBrixForm>("TBrixPaintedForm");
    RegisterClassInfo<TBrixTitleForm, TBrixPaintedForm>("TBrixTitleForm")
        .Prop("VisibleTitleBar", &TBrixTitleForm::VisibleTitleBar, &TBrixTitleForm::SetVisibleTitleBar)
        .ObjectProp("TitleBar", &TBrixTitleForm::TitleBar)
        .Prop("VisibleLabelInfo", &TBrixTitleForm::VisibleLabelInfo, &TBrixTitleForm::SetVisibleLabelInfo)
        .ObjectProp("LabelInfo", &TBrixTitleForm::LabelInfo);
    RegisterClassInfo<TBrixMessageForm, TBrixTitleForm>("TBrixMessageForm");
    return true;
}();
} // namespace
