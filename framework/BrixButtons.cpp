/*
 * Owner-drawn push buttons built around a table of button kinds, and the layout arithmetic they
 * share. The kind table gives each kind a default caption, modal result and width. TBrixKindButton
 * applies these on SetKind unless the caption or modal result was set by hand, and keeps the
 * button in its kind's slot on the button toolbar that owns it or that it sits on. TBrixButton
 * draws a bevelled face, TBrixNiceButton a sliced face strip from the image source with one
 * program-wide hovered button, and TBrixTouchButton a bullet behind its glyph with a wrapped
 * caption and borders. Every click is traced, then handled, then reported to a parent toolbar.
 */
#include "framework/BrixButtons.h"

#include "framework/BrixColors.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixMsgHolder.h"
#include "framework/BrixPaint.h"
#include "framework/BrixToolbar.h"
#include "platform/os/ScopeGuard.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"

#include <algorithm>

// One row per TBrixButtonKind, read by position, so the rows must stay in the enum's order. Each
// row holds a caption (an ampersand marks the accelerator letter), a modal result, a width in
// pixels and a name string. An empty caption leaves a button of that kind without text.
const TBrixButtonKindInfo BrixButtonKinds[BrixButtonKindCount] = {
    {"f", 0, 42, "BFirst"},            // mkFirst
    {"&p", 0, 42, "BPrior"},           // mkPrev
    {"&u", 0, 42, "BNext"},            // mkNext
    {"", 0, 42, "BLast"},              // mkLast
    {"&Adaug", 0, 70, "BAdd"},         // mkAdd
    {"&Sterg", 0, 70, "BDelete"},      // mkDelete
    {"&Jurnal", 0, 70, "BRecord"},     // mkRecord
    {"&w", 0, 70, "BView"},            // mkView
    {"&Listare", 0, 70, "BPrint"},     // mkPrint
    {"O&K", 1, 70, "BOk"},             // mkOK
    {"&Renunt", 2, 70, "BCancel"},     // mkCancel
    {"S&faturi", 0, 70, "BHelp"},      // mkHelp
    {"", 0, 90, "BCustom"},            // mkCustom
    {"&Da", 6, 90, "BYes"},            // mkYes
    {"&Nu", 7, 90, "BNo"},             // mkNo
    {"I&esire", 2, 90, "BExit"},       // mkClose
    {"&Abandon", 3, 90, "BAbandon"},   // mkAbort
    {"&Retry", 4, 90, "BRetry"},       // mkRetry
    {"&Ignora", 5, 90, "BIgnore"},     // mkIgnore
    {"&Toate", 8, 90, "BAll"},         // mkAll
    {"&Modific", 0, 90, "BEdit"},      // mkEdit
    {"Analiti&c", 0, 90, "BAnalitic"}, // mkAnalitic
    {"&Detalii", 0, 90, "BDetalii"},   // mkDetalii
    {"Drav&ol", 0, 90, "BDravol"},     // mkDravol
    {"Salve&z", 0, 90, "BSave"},       // mkSave
    {"", 0, 42, "BPlus"},              // mkPlus
    {"", 0, 45, "BUnelte"},            // mkUnelte
    {"", 0, 45, "BConfig"},            // mkConfig
    {"", 0, 45, "BStoc"},              // mkStoc
    {"", 0, 45, "BSold"},              // mkSold
    {"", 0, 45, "BIntr"},              // mkIntr
    {"", 0, 45, "BTransf"},            // mkTransf
    {"", 0, 45, "BIes"},               // mkIes
    {"", 0, 45, "BBani"},              // mkBani
    {"E&Mail", 0, 45, "BMail"},        // mkMail
    {"", 0, 45, "BBigExit"},           // mkBigExit
    {"", 0, 45, "BPlusAdd"},           // mkPlusAdd
    {"", 0, 45, "BMinusDel"},          // mkMinusDel
    {"", 0, 45, "BFirstPag"},          // mkFirstPag
    {"", 0, 45, "BLastPag"},           // mkLastPag
    {"", 0, 45, "BNextPag"},           // mkPrevPag
    {"", 0, 45, "BPrevPag"},           // mkNextPag
    {"", 0, 45, "BnPrev"},             // mknPrev
    {"", 0, 45, "BnNext"},             // mknNext
    {"", 0, 45, "BFind"},              // mkFind
    {"", 0, 45, "BFindNext"},          // mkFindNext
    {"", 0, 45, "BGrafic"},            // mkGrafic
    {"", 0, 45, "BsaveAs"},            // mkSaveAs
    {"", 0, 45, "BAddMic"},            // mkAddMic
    {"", 0, 45, "BDetaliiMic"},        // mkDetaliiMic
    {"", 0, 45, "BDeleteMic"},         // mkDeleteMic
    {"", 0, 45, "BFoaie"},             // mkFoaie
    {"", 0, 45, "BSplit"},             // mkSplit
    {"", 0, 45, "BCeas"},              // mkCeas
    {"", 0, 45, "BBlueClose"},         // mkBlueClose
    {"", 0, 45, "BBlueSearch"},        // mkBlueSearch
    {"", 0, 45, "BBlueAdd"},           // mkBlueAdd
    {"", 0, 45, "BBlueDetalii"},       // mkBlueDetalii
    {"", 0, 45, "BBlueEkiv"},          // mkBlueEkiv
    {"", 0, 45, "BBlueInfo"},          // mkBlueInfo
    {"Toate=DA", 10, 90, "BAllYes"},   // mkYesToAll
    {"Toate=NU", 9, 90, "BAllNo"},     // mkNoToAll
    {"", 0, 45, "BSagLeft"},           // mkSagLeft
    {"", 0, 45, "BSagRight"},          // mkSagRight
    {"", 0, 45, "BSagDown"},           // mkSagDown
    {"", 0, 45, "BSagUp"},             // mkSagUp
    {"", 0, 45, "BCodBare"},           // mkCodBare
    {"", 0, 45, "BBalanta"},           // mkBalanta
    {"", 0, 45, "BGuys"},              // mkGuys
    {"", 0, 45, "BSemafor"},           // mkSemafor
    {"", 0, 45, "BLupa"},              // mkLupa
    {"", 0, 45, "BDiskIn"},            // mkDiskIn
    {"", 0, 45, "BDiskOut"},           // mkDiskOut
    {"", 0, 45, "BDocStar"},           // mkDocStar
    {"", 0, 45, "BCertif"},            // mkCertif
    {"", 0, 45, "BContract"},          // mkContract
    {"", 0, 45, "BDocIn"},             // mkDocIn
    {"", 0, 45, "BSuport"},            // mkSuport
    {"", 0, 45, "BSubunit"},           // mkSubunit
    {"", 0, 45, "BFileIn"},            // mkFileIn
    {"", 0, 45, "BFileOut"},           // mkFileOut
    {"", 0, 45, "Clasif"},             // mkClasif
    {"", 0, 45, "FilesBlue"},          // mkFilesBlue
    {"", 0, 45, "Tools"},              // mkTools
    {"", 0, 45, "Angrenaj"},           // mkAngrenaj
    {"", 0, 45, "Blocaj"},             // mkBlocaj
    {"", 0, 45, "Keie"},               // mkKeie
    {"", 0, 45, "Steag"},              // mkSteag
    {"", 0, 45, "Blitz"},              // mkBlitz
    {"", 0, 45, "Clock"},              // mkClock
    {"", 0, 45, "Dosare"},             // mkDosare
    {"", 0, 45, "Expert"},             // mkExpert
    {"", 0, 45, "Rubic"},              // mkRubic
    {"", 0, 24, "BluePlay"},           // mkBluePlay
    {"", 0, 24, "BlueRec"},            // mkBlueRec
    {"", 0, 24, "BConstante"},         // mkConstante
    {"", 0, 24, "BMainExit"},          // mkMainExit
    {"", 0, 24, "BExitMic"},           // mkExit
};

// Any kind outside 0..BrixButtonKindCount - 1 reads mkCustom's row, so the three lookups below
// never index past the table. For example, Kind = -1 gives an empty caption, modal result 0 and
// width 90.
const TBrixButtonKindInfo& ButtonKindInfo(TBrixButtonKind Kind) {
    const int I = static_cast<int>(Kind);
    return BrixButtonKinds[I >= 0 && I < BrixButtonKindCount ? I : static_cast<int>(mkCustom)];
}

String ButtonKindCaption(TBrixButtonKind Kind) {
    // The table's captions are narrow strings, read here as Latin-1.
    return QString::fromLatin1(ButtonKindInfo(Kind).Caption);
}

int ButtonKindModalResult(TBrixButtonKind Kind) {
    return ButtonKindInfo(Kind).ModalResult;
}

int ButtonKindWidth(TBrixButtonKind Kind) {
    return ButtonKindInfo(Kind).Width;
}

// Places a glyph of GlyphSize and the caption inside R by Layout. GlyphPos gets the glyph's
// top-left corner and TextBounds the caption's rectangle, both in canvas coordinates. A Margin of
// -1 centres the pair along the layout axis. A Spacing of -1 shares the free space out: three
// equal parts when Margin is also -1, otherwise the caption is centred in what lies past the
// glyph.
void CalcButtonLayout(TCanvas* Canvas, const TRect& R, const String& Caption, TButtonLayout Layout,
                      int Margin, int Spacing, TPoint GlyphSize, TPoint& GlyphPos, TRect& TextBounds) {
    const int W = R.Width();
    const int H = R.Height();
    const int GW = GlyphSize.X;
    const int GH = GlyphSize.Y;
    TPoint TextSize(0, 0);
    // The caption is measured by DT_CALCRECT inside a box as wide as R, so a long caption is
    // measured against the button's own width.
    if (!Caption.isEmpty()) {
        TextBounds = Rect(0, 0, W, 0);
        Canvas->DrawText(Caption, TextBounds, DT_CALCRECT);
        TextSize = TPoint(TextBounds.Right - TextBounds.Left, TextBounds.Bottom - TextBounds.Top);
    } else {
        TextBounds = Rect(0, 0, 0, 0);
    }
    // Left and right layouts run along X, and top and bottom layouts along Y. The other axis is
    // simply centred just below.
    const bool Horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    TPoint TextPos(0, 0);
    if (Horizontal) {
        GlyphPos.Y = H / 2 - GH / 2;
        TextPos.Y = H / 2 - TextSize.Y / 2;
    } else {
        GlyphPos.X = W / 2 - GW / 2;
        TextPos.X = W / 2 - TextSize.X / 2;
    }
    // Without a caption or without a glyph there is nothing to space apart, so the gap is dropped
    // before Margin and Spacing are derived from it.
    if (TextSize.X == 0 || GW == 0) Spacing = 0;
    if (Margin == -1) {
        if (Spacing == -1) {
            // Worked example, horizontal with W = 100, a 20-pixel glyph and a 40-pixel caption:
            // Free = 40, so Margin = Spacing = 13. The glyph then lands at 13 and the caption at
            // 13 + 20 + 13 = 46.
            const int Free = Horizontal ? W - (GW + TextSize.X) : H - (GH + TextSize.Y);
            Margin = Free / 3;
            Spacing = Margin;
        } else {
            // The glyph, gap and caption are centred as a block. With W = 100, glyph 20, Spacing 4
            // and caption 40: Margin = 50 - 64 / 2 = 18.
            Margin = Horizontal ? W / 2 - (GW + Spacing + TextSize.X) / 2
                                : H / 2 - (GH + Spacing + TextSize.Y) / 2;
        }
    } else if (Spacing == -1) {
        // With W = 100, Margin 5, glyph 20 and caption 40: Spacing = 75 / 2 - 20 = 17, so the
        // caption starts at 5 + 20 + 17 = 42.
        Spacing =
            Horizontal ? (W - (Margin + GW)) / 2 - TextSize.X / 2 : (H - (Margin + GH)) / 2 - TextSize.Y / 2;
    }
    switch (Layout) {
    case blGlyphLeft:
        GlyphPos.X = Margin;
        TextPos.X = Margin + GW + Spacing;
        break;
    // The glyph is measured in from the right edge, and the caption is laid out leftward from it.
    case blGlyphRight:
        GlyphPos.X = W - Margin - GW;
        TextPos.X = GlyphPos.X - Spacing - TextSize.X;
        break;
    case blGlyphTop:
        GlyphPos.Y = Margin;
        TextPos.Y = Margin + GH + Spacing;
        break;
    case blGlyphBottom:
        GlyphPos.Y = H - Margin - GH;
        TextPos.Y = GlyphPos.Y - Spacing - TextSize.Y;
        break;
    }
    // The results so far are relative to R's corner. They are shifted here, so that callers may
    // pass any sub-rectangle of the canvas.
    GlyphPos.X += R.Left;
    GlyphPos.Y += R.Top;
    OffsetRect(TextBounds, R.Left + TextPos.X, R.Top + TextPos.Y);
}

// ==========================================================================================================
// drawing helpers
// ==========================================================================================================
TBrixNiceButton* HoveredNiceButton = nullptr;

namespace {

// The toolbar the button sits on, or null when its parent is anything else.
TBrixBtnToolbar* ButtonToolbarOf(TControl* Button) {
    return dynamic_cast<TBrixBtnToolbar*>(Button->Parent());
}

// The toolbar that owns the button as a component, which may differ from its parent.
TBrixBtnToolbar* OwnerToolbarOf(TControl* Button) {
    return dynamic_cast<TBrixBtnToolbar*>(Button->Owner());
}

// A button that changes its kind moves from its old slot to the new one on the toolbar that owns it and
// on the one it sits on.
void MoveToolbarSlot(TButton* Button, TBrixButtonKind Old, TBrixButtonKind New) {
    auto move = [&](TBrixBtnToolbar* Toolbar) {
        // The old slot is emptied only when it still holds this button, so another button that has
        // since taken that slot keeps it.
        if (Toolbar->Buttons(Old) == Button) Toolbar->SetChildAt(nullptr, Old);
        Toolbar->SetChildAt(Button, New);
    };
    TBrixBtnToolbar* owner = OwnerToolbarOf(Button);
    if (owner) move(owner);
    // When one toolbar is both owner and parent, it is updated once, not twice.
    if (TBrixBtnToolbar* parent = ButtonToolbarOf(Button); parent && parent != owner) move(parent);
}

} // namespace

// ==========================================================================================================
// TBrixKindButton
// ==========================================================================================================
TBrixKindButton::TBrixKindButton(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {
    // The platform then sends the drawing to CNDrawItem instead of drawing a native button.
    SetOwnerDraw(true);
}

TBrixKindButton::~TBrixKindButton() {
    // Frees the slot on the toolbar the button sits on, so that toolbar keeps no pointer to the
    // destroyed button.
    if (TBrixBtnToolbar* toolbar = ButtonToolbarOf(this)) toolbar->RemoveChild(this);
}

void TBrixKindButton::SetKind(TBrixButtonKind Value) {
    // Setting the same kind again changes nothing, not even a caption or modal result that was
    // edited since.
    if (Value == FKind) return;
    // The caption follows the kind only while KeepsCaption allows it. The modal result follows
    // only until SetModalResult has been called once.
    if (!KeepsCaption()) SetKindCaption(Value);
    if (!FMRAssigned) TButton::SetModalResult(ButtonKindModalResult(Value));
    // Runs while FKind still holds the old kind, since MoveToolbarSlot must find the old slot to
    // empty it.
    MoveToolbarSlot(this, FKind, Value);
    FKind = Value;
    Invalidate();
}

void TBrixKindButton::SetKindCaption(TBrixButtonKind Kind) {
    // FSettingCaption stays true only for this call. CMTextChanged therefore does not count a
    // caption that comes from the kind as one set by hand.
    TScopedValue<bool> setting(FSettingCaption, true);
    SetCaption(ButtonKindCaption(Kind));
}

void TBrixKindButton::SetGlyph(TBitmap* Value) {
    // A null glyph leaves an empty 0x0 bitmap rather than no bitmap, so the drawing code can
    // always test the glyph's width.
    if (Value)
        FGlyph->Assign(Value);
    else
        FGlyph->SetSize(0, 0);
    Invalidate();
}

void TBrixKindButton::SetCaptionVisible(bool Value) {
    if (Value == FCaptionVisible) return;
    FCaptionVisible = Value;
    Invalidate();
}

void TBrixKindButton::SetModalResult(TModalResult Value) {
    TButton::SetModalResult(Value);
    // From now on SetKind leaves the modal result alone.
    FMRAssigned = true;
}

void TBrixKindButton::CMTextChanged(TMessage& Message) {
    TButton::CMTextChanged(Message);
    // Any caption change outside SetKindCaption marks the caption as set by hand.
    if (!FSettingCaption) FCpAssigned = true;
}

// A button that a button toolbar owns sits in the slot of its kind there from the moment it is made. The
// toolbar's own notice of the insertion comes while the button is still being built and cannot tell it
// from any other component, so each constructor ends by taking the slot.
void TBrixKindButton::JoinOwnerToolbar() {
    if (TBrixBtnToolbar* toolbar = OwnerToolbarOf(this)) toolbar->SetChildAt(this, FKind);
}

void TBrixKindButton::TraceClick() {
    MsgHolderTraceButton(this);
}

void TBrixKindButton::TellToolbar() {
    // Only a parent that is a TBrixToolbar hears of the click, with the button's kind. Other
    // parents are not told.
    if (auto* toolbar = dynamic_cast<TBrixToolbar*>(Parent())) toolbar->ClickMe(FKind);
}

void TBrixKindButton::SetParent(TWinControl* AParent) {
    // Leaving the toolbar the button sits on frees its slot there. When that toolbar also owns the
    // button, the slot is kept.
    if (TBrixBtnToolbar* toolbar = ButtonToolbarOf(this);
        toolbar && AParent != toolbar && toolbar != OwnerToolbarOf(this))
        toolbar->RemoveChild(this);
    TButton::SetParent(AParent);
}

void TBrixKindButton::CNDrawItem(TWMDrawItem& Message) {
    // The message is marked handled even when it carries no drawing data, so the platform does not
    // draw a native button over the control.
    if (const TDrawItemStruct* dis = Message.DrawItemStruct()) DrawItem(*dis);
    Message.Result = 1;
}

// ==========================================================================================================
// TBrixButton
// ==========================================================================================================
TBrixButton::TBrixButton(TComponent* AOwner) : TBrixKindButton(AOwner) {
    SetColor(clBtnFace);
    // Keeps the position and takes the kind's width from the table, with a height of 40.
    SetBounds(Left(), Top(), ButtonKindWidth(FKind), 40);
    JoinOwnerToolbar();
}

void TBrixButton::SetStyle(TButtonStyle Value) {
    // Each setter below repaints only on a real change.
    if (Value == FStyle) return;
    FStyle = Value;
    Invalidate();
}

void TBrixButton::SetMargin(int Value) {
    if (Value == FMargin) return;
    FMargin = Value;
    Invalidate();
}

void TBrixButton::SetSpacing(int Value) {
    if (Value == FSpacing) return;
    FSpacing = Value;
    Invalidate();
}

void TBrixButton::SetNumGlyphs(int Value) {
    if (Value == FNumGlyphs) return;
    FNumGlyphs = Value;
    Invalidate();
}

void TBrixButton::SetButtonLayout(TButtonLayout Value) {
    if (Value == FLayout) return;
    FLayout = Value;
    Invalidate();
}

void TBrixButton::SetButtonStyle(bool ADefault) {
    if (ADefault == FIsDefaultStyle) return;
    FIsDefaultStyle = ADefault;
    // Refresh repaints at once instead of waiting, as Invalidate does.
    Refresh();
}

void TBrixButton::Click() {
    // Order of a click: the trace first, then the platform's click and its handlers, then the
    // parent toolbar.
    TraceClick();
    TButton::Click();
    TellToolbar();
}

void TBrixButton::SetDrawFace(bool Value) {
    if (Value == FDrawFace) return;
    FDrawFace = Value;
    Invalidate();
}

void TBrixButton::WMSetFocus(TWMSetFocus& Message) {
    TButton::WMSetFocus(Message);
    // A focused button always shows its face. WMKillFocus hides it again, and for a light button
    // the face then appears only under the mouse.
    SetDrawFace(true);
}

void TBrixButton::WMKillFocus(TWMKillFocus& Message) {
    TButton::WMKillFocus(Message);
    SetDrawFace(false);
}

void TBrixButton::CMMouseEnter(TMessage& Message) {
    TButton::CMMouseEnter(Message);
    // Among light buttons, the one under the mouse takes the focus from another focused light
    // button, so that only one face shows.
    if (FLightButton) {
        auto* active = dynamic_cast<TBrixButton*>(Screen->ActiveControl());
        if (active && active != this && active->LightButton() && CanFocus()) SetFocus();
    }
    SetDrawFace(true);
}

void TBrixButton::CMMouseLeave(TMessage& Message) {
    TButton::CMMouseLeave(Message);
    // A focused button keeps its face after the mouse leaves.
    if (!Focused()) SetDrawFace(false);
}

void TBrixButton::CMEnabledChanged(TMessage& Message) {
    TButton::CMEnabledChanged(Message);
    Invalidate();
}

TBitmap* TBrixButton::CurrentGlyph() const {
    // A loaded glyph wins. An empty one falls back to the image source's picture for the kind.
    if (FGlyph->Width() >= 1) return FGlyph.get();
    return TBrixCustomImageProvider::BtnGetImage(FKind);
}

// Draws one cell of the glyph strip and the caption, placed by CalcButtonLayout within R.
// TextBounds returns where the caption went, for the focus rectangle.
void TBrixButton::DrawGlyphAndCaption(TCanvas* Canvas, const TRect& R, const String& Caption, int State,
                                      TRect& TextBounds) {
    TBitmap* glyph = CurrentGlyph();
    // A picture always holds at least one state; a state it does not hold is drawn as the first.
    const int states = FNumGlyphs < 1 ? 1 : FNumGlyphs;
    TPoint size(0, 0);
    // The strip holds `states` cells side by side, each as wide as the strip divided by `states`.
    if (HasPicture(glyph)) size = TPoint(glyph->Width() / states, glyph->Height());
    TPoint at;
    CalcButtonLayout(Canvas, R, Caption, FLayout, FMargin, FSpacing, size, at, TextBounds);
    if (size.X >= 1 && size.Y >= 1) {
        // Example: a 60-pixel strip with NumGlyphs 3 has 20-pixel cells, and the down state (2)
        // copies x 40..60. With NumGlyphs 2, state 2 is not held, so cell 0 is copied.
        const int index = State < states ? State : 0;
        // The cell is copied into its own bitmap so that its transparency can be matched to the
        // brush colour without touching the shared strip.
        TBitmap part(size.X, size.Y);
        part.Canvas()->CopyRect(Rect(0, 0, size.X, size.Y), glyph->Canvas(),
                                Rect(index * size.X, 0, (index + 1) * size.X, size.Y));
        AdjustPictureTransparency(&part, Canvas->Brush()->Color());
        DrawKeyed(Canvas, &part, Rect(0, 0, size.X, size.Y), at.X, at.Y);
    }
    if (Caption.isEmpty()) return;
    Canvas->SetFont(Font());
    Canvas->Brush()->SetStyle(bsClear);
    DrawButtonCaption(Canvas, Caption, TextBounds, DT_CENTER | DT_VCENTER | DT_SINGLELINE, {Enabled()});
}

void TBrixButton::DrawItem(const TDrawItemStruct& DrawItemStruct) {
    TCanvas* canvas = DrawItemStruct.hDC;
    if (!canvas) return;
    const TRect client = ClientRect();
    const bool pressed = DrawItemStruct.itemState & ODS_SELECTED;
    const bool focused = DrawItemStruct.itemState & ODS_FOCUS;
    // Glyph states: up, disabled, down.
    const int state = !Enabled() ? 1 : pressed ? 2 : 0;
    const bool newStyle = FStyle == bsNew || (FStyle == bsAutoDetect && NewStyleControls);
    const int bevel = newStyle ? 1 : 2;
    TRect textBounds;
    // These three kinds draw their glyph alone, on the plain control colour, with no face, caption
    // or focus mark.
    if (FKind == mkAdd || FKind == mkPlusAdd || FKind == mkMinusDel) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        DrawGlyphAndCaption(canvas, client, String(), state, textBounds);
        return;
    }
    canvas->SetFont(Font());
    // A new-style ordinary button shows in bold when it is focused or is the dialog's default.
    if (newStyle && !FLightButton && (focused || FIsDefaultStyle)) {
        TFontStyles style = canvas->Font()->Style();
        canvas->Font()->SetStyle(style.Include(fsBold));
    }
    TRect r;
    // Three faces are possible. An ordinary button always gets its bevelled face. A light button
    // gets a face only while FDrawFace is set or at design time, and otherwise a flat fill. The r
    // returned is the area left for the glyph and caption.
    if (!FLightButton) {
        r = DrawButtonFace(canvas, client, bevel, FStyle, !newStyle, pressed, focused || FIsDefaultStyle);
    } else if (FDrawFace || ComponentState().Contains(csDesigning)) {
        r = DrawButtonFace(canvas, client, bevel, FStyle, false, pressed, false);
    } else {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(client);
        r = client;
    }
    DrawGlyphAndCaption(canvas, r, FCaptionVisible ? Caption() : String(), state, textBounds);
    if (focused && !FLightButton) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        TRect f;
        // The new style frames the whole face 2 pixels in, moving with the face when it is
        // pressed. The old style frames only the caption, 1 pixel out.
        if (newStyle) {
            f = r;
            InflateRect(f, -2, -2);
            if (pressed) OffsetRect(f, -1, -1);
        } else {
            f = textBounds;
            InflateRect(f, 1, 1);
        }
        canvas->DrawFocusRect(f);
    }
}

// ==========================================================================================================
// TBrixNiceButton
// ==========================================================================================================
TBrixNiceButton::TBrixNiceButton(TComponent* AOwner) : TBrixKindButton(AOwner) {
    Construct();
    // Takes the kind's slot on its owning toolbar last, once the default size, font and caption
    // are in place.
    JoinOwnerToolbar();
}

// Not made through the constructor above: the button takes no slot on its way to the kind it is given.
TBrixNiceButton::TBrixNiceButton(TComponent* AOwner, TBrixButtonKind AKind) : TBrixKindButton(AOwner) {
    Construct();
    SetKind(AKind);
    // The kind's width, or more when the caption needs it (the fonts standing in for the original's are
    // wider than its).
    SetWidth(ButtonKindWidth(AKind));
    // Set only after the kind's width, so the width set here is the starting point. From now on
    // caption and font changes may widen the button.
    FFitsCaption = true;
    FitCaption();
    JoinOwnerToolbar();
}

void TBrixNiceButton::FitCaption() {
    // The width only grows: a shorter caption never narrows the button.
    if (!FFitsCaption) return;
    const int w = FittingWidth();
    if (w > Width()) SetWidth(w);
}

void TBrixNiceButton::CMTextChanged(TMessage& Message) {
    TBrixKindButton::CMTextChanged(Message);
    FitCaption();
}

void TBrixNiceButton::CMFontChanged(TMessage& Message) {
    TBrixKindButton::CMFontChanged(Message);
    FitCaption();
}

int TBrixNiceButton::FittingWidth() {
    UpdateGlyphSize();
    // The glyph column: 35 pixels with a glyph and a caption, the glyph's own width when the
    // caption is hidden, and 0 without a glyph.
    const int L = FGlyphWidth < 1 ? 0 : FCaptionVisible ? 35 : FGlyphWidth;
    if (!FCaptionVisible || Caption().isEmpty()) return L;
    TBitmap* face = TBrixCustomImageProvider::FacesGetImage(1);
    // S is one slice of the face strip, which DrawItem cuts into nine slices.
    const int S = HasPicture(face) ? face->Width() / 9 : 0;
    TCanvas measure;
    measure.Font()->Assign(Font());
    TRect text(0, 0, 0, 0);
    measure.DrawText(Caption(), text, DT_CALCRECT | DT_SINGLELINE);
    // The caption lies between the face's end slices, and moves a pixel while pressed.
    return L + S + text.Width() + 2;
}

void TBrixNiceButton::Construct() {
    SetBounds(Left(), Top(), 120, 30);
    TFontStyles style = Font()->Style();
    Font()->SetStyle(style.Include(fsBold));
    // Marked opaque because DrawItem fills every pixel of the control itself.
    FControlStyle.Include(csOpaque);
    SetKindCaption(FKind);
    // Calls the base setter, not the override, so FMRAssigned stays false and a later SetKind may
    // still set the kind's modal result.
    TButton::SetModalResult(mrNone);
}

TBrixNiceButton::~TBrixNiceButton() {
    // HoveredNiceButton is global, so a destroyed button must not stay in it.
    if (HoveredNiceButton == this) HoveredNiceButton = nullptr;
}

void TBrixNiceButton::SetForcedDown(bool Value) {
    if (Value == FForcedDown) return;
    FForcedDown = Value;
    // A click from the keyboard shows the pressed look until the next tick of a 20 ms timer, which
    // turns it off again. The timer is made on first need and owned by the button. It is not
    // started while the mouse itself holds the button down.
    if (Value && !FMouseDown) {
        if (!FTimer) {
            FTimer = new TTimer(this);
            FTimer->SetInterval(20);
            FTimer->OnTimer = [this](TObject* Sender) { ForcedDownTimer(Sender); };
        }
        FTimer->SetEnabled(true);
    } else if (!Value && FTimer) {
        // Stopped rather than freed: the tick that clears the look runs inside the timer itself.
        FTimer->SetEnabled(false);
    }
    Invalidate();
}

void TBrixNiceButton::ForcedDownTimer(TObject*) {
    SetForcedDown(false);
}

void TBrixNiceButton::Click() {
    TraceClick();
    // Read before the click runs: for a mouse click FMouseDown is still true here, because
    // WMMouseButton clears it only after the base handling.
    const bool fromKeyboard = !FMouseDown;
    TButton::Click();
    if (fromKeyboard) SetForcedDown(true);
    TellToolbar();
    // A focused button keeps its hover face after the click.
    if (Focused()) EnterHover();
}

// Nice buttons have no separate look for the dialog's default button.
void TBrixNiceButton::SetButtonStyle(bool) {}

void TBrixNiceButton::EnterHover() {
    // At most one nice button in the program is shown hovered. Taking the hover turns the previous
    // one's face off.
    TBrixNiceButton* previous = HoveredNiceButton;
    HoveredNiceButton = this;
    if (!FDrawFace) {
        FDrawFace = true;
        Invalidate();
    }
    if (previous && previous != this && previous->FDrawFace) {
        previous->FDrawFace = false;
        previous->Invalidate();
    }
}

void TBrixNiceButton::LeaveHover() {
    if (HoveredNiceButton == this) HoveredNiceButton = nullptr;
    if (FDrawFace) {
        FDrawFace = false;
        Invalidate();
    }
}

void TBrixNiceButton::MouseEntered() {
    // A disabled button neither takes the focus nor shows a face.
    if (!Enabled()) return;
    auto* focused = dynamic_cast<TBrixNiceButton*>(Screen->ActiveControl());
    // The focus moves from another focused nice button to the one under the mouse, so focus and
    // face stay on one button.
    if (focused && focused != this && CanFocus()) SetFocus();
    EnterHover();
}

void TBrixNiceButton::CMMouseEnter(TMessage& Message) {
    TButton::CMMouseEnter(Message);
    TPoint p;
    // When the cursor position cannot be read, the mouse is taken to be over the drawn part.
    if (!GetCursorPos(p) || OverButton(p)) MouseEntered();
}

void TBrixNiceButton::CMMouseLeave(TMessage& Message) {
    TButton::CMMouseLeave(Message);
    if (Enabled() && !Focused()) LeaveHover();
}

void TBrixNiceButton::WMMouseMove(TWMMouse& Message) {
    // The mouse may enter the window outside the drawn part, so hover is started here once it
    // moves onto the glyph or face strip.
    if (!FDrawFace && Enabled() && OverButton(ClientToScreen(Message.Pos()))) MouseEntered();
    TButton::WMMouseMove(Message);
}

void TBrixNiceButton::WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) {
    if (Button == mbLeft && Action == maDown) FMouseDown = true;
    // The release clicks inside the platform's handling; the click must still see the mouse down.
    TButton::WMMouseButton(Message, Button, Action);
    if (Button == mbLeft && Action == maUp) FMouseDown = false;
}

void TBrixNiceButton::WMNCHitTest(TWMNCHitTest& Message) {
    TButton::WMNCHitTest(Message);
    // Outside the glyph and strip, the hit test answers HTNOWHERE, so the control does not take
    // the mouse there. Any face shown is turned off as well.
    if (!OverButton(Message.Pos())) {
        Message.Result = HTNOWHERE;
        if (FDrawFace) LeaveHover();
    }
}

void TBrixNiceButton::WMSetFocus(TWMSetFocus& Message) {
    TButton::WMSetFocus(Message);
    EnterHover();
}

void TBrixNiceButton::WMKillFocus(TWMKillFocus& Message) {
    TButton::WMKillFocus(Message);
    LeaveHover();
}

void TBrixNiceButton::CMEnabledChanged(TMessage& Message) {
    TButton::CMEnabledChanged(Message);
    // A button disabled while hovered gives up the global hover so no other button's face is left
    // waiting on it.
    if (!Enabled() && HoveredNiceButton == this) {
        HoveredNiceButton = nullptr;
        FDrawFace = false;
    }
    Invalidate();
}

TBitmap* TBrixNiceButton::CurrentGlyph() const {
    // Only mkCustom uses the button's own glyph. Every other kind uses only the image source's
    // picture. Either way an empty picture becomes null.
    if (FKind == mkCustom) return HasPicture(FGlyph.get()) ? FGlyph.get() : nullptr;
    TBitmap* g = TBrixCustomImageProvider::BtnGetImage(FKind);
    return HasPicture(g) ? g : nullptr;
}

void TBrixNiceButton::UpdateGlyphSize() {
    TBitmap* g = CurrentGlyph();
    // Nice-button glyph strips hold three cells: up, disabled and hover.
    FGlyphWidth = g ? g->Width() / 3 : 0;
    FGlyphHeight = g ? g->Height() : 0;
}

bool TBrixNiceButton::OverButton(TPoint ScreenPoint) {
    // With SkipOverButton set, every point of the window counts as on the button.
    if (FSkipOverButton) return true;
    const TPoint p = ScreenToClient(ScreenPoint);
    UpdateGlyphSize();
    const int GW = FGlyphWidth;
    const int GH = FGlyphHeight;
    TBitmap* face = TBrixCustomImageProvider::FacesGetImage(1);
    // Without a face picture the strip is the whole height, so that the button can still be pressed.
    const int F = HasPicture(face) ? face->Height() : Height();
    // The face strip and the glyph are both centred vertically. Example: H = 30 and a 24-pixel
    // face give a strip from y 3 to 27.
    const int faceTop = (Height() - F) / 2;
    const int glyphTop = (Height() - GH) / 2;
    const TRect strip(GW < 1 ? 0 : 35, faceTop, Width(), faceTop + F);
    // Without a glyph, a hidden caption makes the whole window count, and a visible one makes only
    // the strip count.
    if (GW < 1) return !FCaptionVisible || strip.Contains(p);
    const TRect glyph =
        FCaptionVisible ? Rect(34 - GW, glyphTop, 35, glyphTop + GH) : Rect(0, glyphTop, GW, glyphTop + GH);
    if (glyph.Contains(p)) return true;
    return FCaptionVisible && strip.Contains(p);
}

void TBrixNiceButton::DrawItem(const TDrawItemStruct& DrawItemStruct) {
    TCanvas* canvas = DrawItemStruct.hDC;
    if (!canvas) return;
    const int W = Width();
    const int H = Height();
    const bool down = FForcedDown || (DrawItemStruct.itemState & ODS_SELECTED);
    TBitmap* G = CurrentGlyph();
    UpdateGlyphSize();
    const int GW = FGlyphWidth;
    const int GH = FGlyphHeight;
    TBitmap* face = TBrixCustomImageProvider::FacesGetImage(1);
    // A face narrower than its nine slices has none to draw.
    const int S = HasPicture(face) ? face->Width() / 9 : 0;
    // No slices means no face height, so the caption is then centred on the whole button.
    const int F = S >= 1 ? face->Height() : 0;
    const int faceTop = (H - F) / 2;

    // An mkBlueClose button takes its background from its glyph's pixel (1, 1), so the fill
    // matches the picture.
    const TColor back = (FKind == mkBlueClose && G) ? G->Canvas()->Pixels(1, 1) : Color();
    canvas->Brush()->SetColor(back);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetColor(back);
    canvas->FillRect(Rect(0, 0, W, H));

    const int L = GW < 1 ? 0 : FCaptionVisible ? 35 : GW;
    if (FCaptionVisible) {
        if (S >= 1) {
            // The face strip holds three states of three slices each: x 0 for up, 3S for hover and
            // 6S for down. Example: S = 10 and down read x 60..90.
            const int shift = down ? 6 * S : FDrawFace ? 3 * S : 0;
            DrawKeyed(canvas, face, Rect(shift, 0, shift + S, F), L, faceTop);
            // The middle slice is opaque and tiles up to the right slice.
            TileAcross(canvas, face, Rect(shift + S, 0, shift + 2 * S, F), L + S, W - S, faceTop);
            DrawKeyed(canvas, face, Rect(shift + 2 * S, 0, shift + 3 * S, F), W - S, faceTop);
        }
        canvas->SetFont(Font());
        canvas->Brush()->SetStyle(bsClear);
        const int TH = canvas->TextHeight("Wg");
        const int top = faceTop + (F - TH) / 2;
        // The caption box runs from half a slice inside the left end to half a slice inside the
        // right end. Its height is that of "Wg", centred in the face strip.
        TRect r(L + S / 2, top, W - S / 2, top + TH);
        DrawButtonCaption(canvas, Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                          {Enabled(), FDrawFace, down});
    } else if (ComponentState().Contains(csDesigning)) {
        canvas->Brush()->SetColor(clBlack);
        canvas->FrameRect(Rect(0, 0, W, H));
    }
    if (GW >= 1) {
        // The cell index into the glyph strip: 0 up, 1 disabled, 2 hover. Disabled wins over
        // hover.
        const int state = !Enabled() ? 1 : FDrawFace ? 2 : 0;
        DrawPictureState(canvas, G, 3, state, FCaptionVisible ? 34 - GW : 0, (H - GH) / 2);
    }
}

// ==========================================================================================================
// TBrixTouchButton
// ==========================================================================================================
namespace {

// The bullets behind a touch button's glyph, by TipBulina 1..8, loaded once.
struct TBullet {
    const char* Name;
    // How many cells side by side the named picture holds.
    int States;
};
const TBullet Bullets[8] = {{"TouchGreen", 2}, {"TouchOrange", 2}, {"TouchPerl", 1}, {"TouchPerlW", 1},
                            {"TouchPerlH", 1}, {"TouchBLUE", 2},   {"TouchPink", 2}, {"TOUCHRED", 2}};

TBitmap* BulletPicture(int Index) {
    // Each picture is loaded on its first request and kept for the program's life. A failed load
    // is remembered in `tried` and never retried.
    static std::unique_ptr<TBitmap> pictures[8];
    static bool tried[8] = {};
    // TipBulina outside 1..8, including 0, draws no bullet.
    if (Index < 1 || Index > 8) return nullptr;
    const int i = Index - 1;
    if (!tried[i]) {
        tried[i] = true;
        auto b = std::make_unique<TBitmap>();
        try {
            b->LoadFromResourceName(QString::fromLatin1(Bullets[i].Name));
            pictures[i] = std::move(b);
        } catch (const Exception&) {
            // A picture that is not there draws no bullet.
        }
    }
    return pictures[i].get();
}

} // namespace

// Places a box of BoxSize (the glyph and its bullet) and a caption of TextSize in a W by H button.
// Centered puts both in the middle on top of each other. CaptionOver centres the caption alone,
// whatever the layout.
void CalcTouchButtonLayout(int W, int H, TPoint BoxSize, TPoint TextSize, TButtonLayout Layout, int Margin,
                           int Spacing, bool Centered, bool CaptionOver, TPoint& BoxPos, TPoint& TextPos) {
    const int BW = BoxSize.X, BH = BoxSize.Y, TW = TextSize.X, TH = TextSize.Y;
    const int M = Margin, S = Spacing;
    if (Centered) {
        BoxPos = TPoint((W - BW) / 2, (H - BH) / 2);
        TextPos = TPoint((W - TW) / 2, (H - TH) / 2);
    } else {
        BoxPos = TPoint(0, 0);
        TextPos = TPoint(0, 0);
        if (Layout == blGlyphLeft || Layout == blGlyphRight) {
            BoxPos.Y = (H - BH) / 2;
            TextPos.Y = (H - TH) / 2;
        } else {
            BoxPos.X = (W - BW) / 2;
            TextPos.X = (W - TW) / 2;
        }
        if (M == -1) {
            switch (Layout) {
            case blGlyphLeft:
                // With no margin the free length is cut in three. Example: W = 120, box 30,
                // caption 40 and S = 5 give (120 - 75) / 3 = 15: the box at 15, the caption at 65,
                // and 15 pixels left at the right.
                BoxPos.X = (W - BW - TW - S) / 3;
                TextPos.X = 2 * BoxPos.X + BW + S;
                break;
            case blGlyphRight:
                TextPos.X = (W - BW - TW - S) / 3;
                BoxPos.X = 2 * TextPos.X + TW + S;
                break;
            case blGlyphTop:
                BoxPos.Y = (H - BH - TH - S) / 3;
                TextPos.Y = 2 * BoxPos.Y + BH + S;
                break;
            case blGlyphBottom:
                TextPos.Y = (H - BH - TH - S) / 3;
                BoxPos.Y = 2 * TextPos.Y + TH + S;
                break;
            }
        } else {
            switch (Layout) {
            case blGlyphLeft: {
                // The box sits at the margin, and the caption is centred in what lies past the
                // box, its gap and a second margin. Example: W = 120, M = 5, box 30, S = 5 and
                // caption 40 give P = 45 and the caption at 45 + 35 / 2 = 62.
                const int P = 2 * M + BW + S;
                BoxPos.X = M;
                TextPos.X = P + (W - P - TW) / 2;
                break;
            }
            case blGlyphRight: {
                const int P = 2 * M + TW + S;
                TextPos.X = M;
                BoxPos.X = P + (W - P - BW) / 2;
                break;
            }
            case blGlyphTop: {
                const int P = 2 * M + BH + S;
                BoxPos.Y = M;
                TextPos.Y = P + (H - P - TH) / 2;
                break;
            }
            case blGlyphBottom: {
                const int P = 2 * M + TH + S;
                TextPos.Y = M;
                BoxPos.Y = P + (H - P - BH) / 2;
                break;
            }
            }
        }
    }
    if (CaptionOver) TextPos = TPoint((W - TW) / 2, (H - TH) / 2);
}

TBrixTouchButton::TBrixTouchButton(TComponent* AOwner) : TBrixNiceButton(AOwner) {
    // A touch button takes the mouse over its whole rectangle, not just its drawn parts.
    FSkipOverButton = true;
}

void TBrixTouchButton::SetTipBulina(int Value) {
    if (Value == FTipBulina) return;
    FTipBulina = Value;
    Invalidate();
}

void TBrixTouchButton::SetCentered(bool Value) {
    if (Value == FCentered) return;
    FCentered = Value;
    Invalidate();
}

void TBrixTouchButton::SetCaptionOver(bool Value) {
    if (Value == FCaptionOver) return;
    FCaptionOver = Value;
    Invalidate();
}

void TBrixTouchButton::SetButtonLayout(TButtonLayout Value) {
    if (Value == FLayout) return;
    FLayout = Value;
    Invalidate();
}

void TBrixTouchButton::SetMargin(int Value) {
    if (Value == FMargin) return;
    FMargin = Value;
    Invalidate();
}

void TBrixTouchButton::SetSpacing(int Value) {
    if (Value == FSpacing) return;
    FSpacing = Value;
    Invalidate();
}

void TBrixTouchButton::SetNumGlyphs(int Value) {
    if (Value == FNumGlyphs) return;
    FNumGlyphs = Value;
    Invalidate();
}

void TBrixTouchButton::SetUseBorderColor(bool Value) {
    // Reset even when the value is unchanged, so the outer frame's colour is taken from the parent
    // again at the next paint.
    FLighted = 1;
    if (Value == FUseBorderColor) return;
    FUseBorderColor = Value;
    Invalidate();
}

void TBrixTouchButton::SetUsedBorderColor(TColor Value) {
    if (Value == FUsedBorderColor) return;
    FUsedBorderColor = Value;
    Invalidate();
}

bool TBrixTouchButton::OverButton(TPoint ScreenPoint) {
    // When not skipping, the test is the whole client rectangle, since the touch face fills it.
    if (FSkipOverButton) return true;
    return ClientRect().Contains(ScreenToClient(ScreenPoint));
}

void TBrixTouchButton::DrawItem(const TDrawItemStruct& DrawItemStruct) {
    TCanvas* canvas = DrawItemStruct.hDC;
    if (!canvas) return;
    const int W = Width();
    const int H = Height();
    const bool down = FForcedDown || (DrawItemStruct.itemState & ODS_SELECTED);
    const bool enabled = Enabled();
    // An unset NumGlyphs means a three-cell glyph strip.
    const int states = FNumGlyphs < 1 ? 3 : FNumGlyphs;
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(Rect(0, 0, W, H));

    TBitmap* G = CurrentGlyph();
    const int GW = G ? G->Width() / states : 0;
    const int GH = GW >= 1 ? G->Height() : 0;
    FGlyphWidth = GW;
    FGlyphHeight = GH;
    TBitmap* bullet = BulletPicture(FTipBulina);
    const int bulletStates = bullet ? Bullets[FTipBulina - 1].States : 1;
    const int BuW = bullet ? bullet->Width() / bulletStates : 0;
    const int BuH = BuW >= 1 ? bullet->Height() : 0;
    // The box is the larger of glyph and bullet in each direction. Each is then centred in it, so
    // the glyph lies over the middle of its bullet.
    const TPoint box(std::max(GW, BuW), std::max(GH, BuH));

    String text;
    TRect textRect(0, 0, 0, 0);
    const unsigned flags = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
    canvas->SetFont(Font());
    if (FCaptionVisible) {
        text = Caption();
        // Each '#' breaks the line, except in a caption that is exactly "#".
        if (text != "#") text.replace('#', '\n');
        // The caption is measured against half the screen's width, so DT_WORDBREAK wraps it there
        // before the layout centres it.
        textRect = Rect(0, 0, Screen->Width() / 2, 0);
        canvas->DrawText(text, textRect, flags | DT_CALCRECT);
    }
    TPoint boxAt, textAt;
    CalcTouchButtonLayout(W, H, box, TPoint(textRect.Width(), textRect.Height()), FLayout, FMargin, FSpacing,
                          FCentered, FCaptionOver, boxAt, textAt);
    if (BuW >= 1) {
        // The bullet's and the glyph's disabled cell is used only when the picture holds a second
        // cell.
        const int state = !enabled && bulletStates >= 2 ? 1 : 0;
        DrawPictureState(canvas, bullet, bulletStates, state, boxAt.X + (box.X - BuW) / 2,
                         boxAt.Y + (box.Y - BuH) / 2);
    }
    if (GW >= 1) {
        const int state = !enabled && states >= 2 ? 1 : 0;
        DrawPictureState(canvas, G, states, state, boxAt.X + (box.X - GW) / 2, boxAt.Y + (box.Y - GH) / 2);
    }
    OffsetRect(textRect, textAt.X, textAt.Y);
    if (FCaptionVisible) {
        canvas->Brush()->SetStyle(bsClear);
        // An enabled caption of exactly "&&" that is not hovered is drawn plainly. Otherwise a
        // disabled caption loses its ampersands, since DT_NOPREFIX would show them as they are.
        if (enabled && !FDrawFace && Caption() == "&&")
            canvas->DrawText(text, textRect, flags);
        else
            DrawButtonCaption(canvas, enabled ? text : String(text).remove('&'), textRect, flags,
                              {enabled, FDrawFace, FDrawFace && down});
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    if (FUseBorderColor) {
        // FLighted 1 means no outer colour yet. The parent's colour is taken only when the parent
        // is a panel or a form. Until then only the inner border in UsedBorderColor is drawn.
        if (FLighted == 1 && (dynamic_cast<TCustomPanel*>(Parent()) || dynamic_cast<TCustomForm*>(Parent())))
            FLighted = Parent()->Color();
        if (FLighted != 1) {
            canvas->Pen()->SetColor(FLighted);
            canvas->Rectangle(0, 0, W, H);
        }
        canvas->Pen()->SetColor(FUsedBorderColor);
        canvas->Rectangle(1, 1, W - 1, H - 1);
    }
    if (FDrawFace || down) {
        // The highlight colour is worked out on the first hover or press from the button's colour
        // and then kept.
        if (FLightColor == 0) FLightColor = GetLighter(Color(), 30);
        canvas->Pen()->SetColor(FLightColor);
        // When the outer parent-coloured frame is drawn, the highlight goes inside it, in place of
        // the inner border.
        if (FUseBorderColor && FLighted != 1)
            canvas->Rectangle(1, 1, W - 1, H - 1);
        else
            canvas->Rectangle(0, 0, W, H);
    }
}

// Runs once at static start-up, before any form is read.
static const bool BrixButtonsRegistered = [] {
    // Each enum value is registered under its own name, so kinds can be read and written by name.
    RegisterEnum<TBrixButtonKind>({{"mkFirst", mkFirst},
                                   {"mkPrev", mkPrev},
                                   {"mkNext", mkNext},
                                   {"mkLast", mkLast},
                                   {"mkAdd", mkAdd},
                                   {"mkDelete", mkDelete},
                                   {"mkRecord", mkRecord},
                                   {"mkView", mkView},
                                   {"mkPrint", mkPrint},
                                   {"mkOK", mkOK},
                                   {"mkCancel", mkCancel},
                                   {"mkHelp", mkHelp},
                                   {"mkCustom", mkCustom},
                                   {"mkYes", mkYes},
                                   {"mkNo", mkNo},
                                   {"mkClose", mkClose},
                                   {"mkAbort", mkAbort},
                                   {"mkRetry", mkRetry},
                                   {"mkIgnore", mkIgnore},
                                   {"mkAll", mkAll},
                                   {"mkEdit", mkEdit},
                                   {"mkAnalitic", mkAnalitic},
                                   {"mkDetalii", mkDetalii},
                                   {"mkDravol", mkDravol},
                                   {"mkSave", mkSave},
                                   {"mkPlus", mkPlus},
                                   {"mkUnelte", mkUnelte},
                                   {"mkConfig", mkConfig},
                                   {"mkStoc", mkStoc},
                                   {"mkSold", mkSold},
                                   {"mkIntr", mkIntr},
                                   {"mkTransf", mkTransf},
                                   {"mkIes", mkIes},
                                   {"mkBani", mkBani},
                                   {"mkMail", mkMail},
                                   {"mkBigExit", mkBigExit},
                                   {"mkPlusAdd", mkPlusAdd},
                                   {"mkMinusDel", mkMinusDel},
                                   {"mkFirstPag", mkFirstPag},
                                   {"mkLastPag", mkLastPag},
                                   {"mkPrevPag", mkPrevPag},
                                   {"mkNextPag", mkNextPag},
                                   {"mknPrev", mknPrev},
                                   {"mknNext", mknNext},
                                   {"mkFind", mkFind},
                                   {"mkFindNext", mkFindNext},
                                   {"mkGrafic", mkGrafic},
                                   {"mkSaveAs", mkSaveAs},
                                   {"mkAddMic", mkAddMic},
                                   {"mkDetaliiMic", mkDetaliiMic},
                                   {"mkDeleteMic", mkDeleteMic},
                                   {"mkFoaie", mkFoaie},
                                   {"mkSplit", mkSplit},
                                   {"mkCeas", mkCeas},
                                   {"mkBlueClose", mkBlueClose},
                                   {"mkBlueSearch", mkBlueSearch},
                                   {"mkBlueAdd", mkBlueAdd},
                                   {"mkBlueDetalii", mkBlueDetalii},
                                   {"mkBlueEkiv", mkBlueEkiv},
                                   {"mkBlueInfo", mkBlueInfo},
                                   {"mkYesToAll", mkYesToAll},
                                   {"mkNoToAll", mkNoToAll},
                                   {"mkSagLeft", mkSagLeft},
                                   {"mkSagRight", mkSagRight},
                                   {"mkSagDown", mkSagDown},
                                   {"mkSagUp", mkSagUp},
                                   {"mkCodBare", mkCodBare},
                                   {"mkBalanta", mkBalanta},
                                   {"mkGuys", mkGuys},
                                   {"mkSemafor", mkSemafor},
                                   {"mkLupa", mkLupa},
                                   {"mkDiskIn", mkDiskIn},
                                   {"mkDiskOut", mkDiskOut},
                                   {"mkDocStar", mkDocStar},
                                   {"mkCertif", mkCertif},
                                   {"mkContract", mkContract},
                                   {"mkDocIn", mkDocIn},
                                   {"mkSuport", mkSuport},
                                   {"mkSubunit", mkSubunit},
                                   {"mkFileIn", mkFileIn},
                                   {"mkFileOut", mkFileOut},
                                   {"mkClasif", mkClasif},
                                   {"mkFilesBlue", mkFilesBlue},
                                   {"mkTools", mkTools},
                                   {"mkAngrenaj", mkAngrenaj},
                                   {"mkBlocaj", mkBlocaj},
                                   {"mkKeie", mkKeie},
                                   {"mkSteag", mkSteag},
                                   {"mkBlitz", mkBlitz},
                                   {"mkClock", mkClock},
                                   {"mkDosare", mkDosare},
                                   {"mkExpert", mkExpert},
                                   {"mkRubic", mkRubic},
                                   {"mkBluePlay", mkBluePlay},
                                   {"mkBlueRec", mkBlueRec},
                                   {"mkConstante", mkConstante},
                                   {"mkMainExit", mkMainExit},
                                   {"mkExit", mkExit}});
    // Each class is registered under its name together with its base class. The listed properties
    // then map to their getters and setters.
    RegisterClassInfo<TBrixKindButton, TButton>("TBrixKindButton")
        .Prop("Kind", &TBrixKindButton::Kind, &TBrixKindButton::SetKind)
        .ObjectProp("Glyph", &TBrixKindButton::Glyph)
        .Prop("ModalResult", &TBrixKindButton::ModalResult, &TBrixKindButton::SetModalResult)
        .Prop("CaptionVisible", &TBrixKindButton::CaptionVisible, &TBrixKindButton::SetCaptionVisible);
    RegisterClassInfo<TBrixButton, TBrixKindButton>("TBrixButton")
        .Prop("LightButton", &TBrixButton::LightButton, &TBrixButton::SetLightButton)
        .Prop("Style", &TBrixButton::Style, &TBrixButton::SetStyle)
        .Prop("Delta", &TBrixButton::Delta, &TBrixButton::SetDelta)
        .Prop("Margin", &TBrixButton::Margin, &TBrixButton::SetMargin)
        .Prop("Spacing", &TBrixButton::Spacing, &TBrixButton::SetSpacing)
        .Prop("NumGlyphs", &TBrixButton::NumGlyphs, &TBrixButton::SetNumGlyphs)
        .Prop("ButtonLayout", &TBrixButton::ButtonLayout, &TBrixButton::SetButtonLayout);
    RegisterClassInfo<TBrixNiceButton, TBrixKindButton>("TBrixNiceButton")
        .Prop("SkipOverButton", &TBrixNiceButton::SkipOverButton, &TBrixNiceButton::SetSkipOverButton)
        .Prop("ForcedDown", &TBrixNiceButton::ForcedDown, &TBrixNiceButton::SetForcedDown);
    RegisterClassInfo<TBrixTouchButton, TBrixNiceButton>("TBrixTouchButton")
        .Prop("TipBulina", &TBrixTouchButton::TipBulina, &TBrixTouchButton::SetTipBulina)
        .Prop("CaptionOver", &TBrixTouchButton::CaptionOver, &TBrixTouchButton::SetCaptionOver)
        .Prop("Centered", &TBrixTouchButton::Centered, &TBrixTouchButton::SetCentered)
        .Prop("NumGlyphs", &TBrixTouchButton::NumGlyphs, &TBrixTouchButton::SetNumGlyphs)
        .Prop("ButtonLayout", &TBrixTouchButton::ButtonLayout, &TBrixTouchButton::SetButtonLayout)
        .Prop("Margin", &TBrixTouchButton::Margin, &TBrixTouchButton::SetMargin)
        .Prop("Spacing", &TBrixTouchButton::Spacing, &TBrixTouchButton::SetSpacing)
        .Prop("UseBorderColor", &TBrixTouchButton::UseBorderColor, &TBrixTouchButton::SetUseBorderColor)
        .ColorProp("UsedBorderColor", &TBrixTouchButton::UsedBorderColor,
                   &TBrixTouchButton::SetUsedBorderColor);
    // The value only forces the registration to run; nothing reads it.
    return true;
}();
