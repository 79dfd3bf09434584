#pragma once
// The framework's push buttons. Every button has a kind that gives it its default caption, modal
// result, width and picture, so that forms ask for an OK or a next-page button and get the same look
// everywhere. TBrixButton is a classic push button with a glyph; TBrixNiceButton a flat button drawn
// from the face pictures, with hover tracking and its own hit test; TBrixTouchButton its large
// touch-screen variant. Toolbars (BrixToolbar.h) collect their buttons by kind.
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

#include <memory>

enum TBrixButtonKind {
    mkFirst,
    mkPrev,
    mkNext,
    mkLast,
    mkAdd,
    mkDelete,
    mkRecord,
    mkView,
    mkPrint,
    mkOK,
    mkCancel,
    mkHelp,
    mkCustom,
    mkYes,
    mkNo,
    mkClose,
    mkAbort,
    mkRetry,
    mkIgnore,
    mkAll,
    mkEdit,
    mkAnalitic,
    mkDetalii,
    mkDravol,
    mkSave,
    mkPlus,
    mkUnelte,
    mkConfig,
    mkStoc,
    mkSold,
    mkIntr,
    mkTransf,
    mkIes,
    mkBani,
    mkMail,
    mkBigExit,
    mkPlusAdd,
    mkMinusDel,
    mkFirstPag,
    mkLastPag,
    mkPrevPag,
    mkNextPag,
    mknPrev,
    mknNext,
    mkFind,
    mkFindNext,
    mkGrafic,
    mkSaveAs,
    mkAddMic,
    mkDetaliiMic,
    mkDeleteMic,
    mkFoaie,
    mkSplit,
    mkCeas,
    mkBlueClose,
    mkBlueSearch,
    mkBlueAdd,
    mkBlueDetalii,
    mkBlueEkiv,
    mkBlueInfo,
    mkYesToAll,
    mkNoToAll,
    mkSagLeft,
    mkSagRight,
    mkSagDown,
    mkSagUp,
    mkCodBare,
    mkBalanta,
    mkGuys,
    mkSemafor,
    mkLupa,
    mkDiskIn,
    mkDiskOut,
    mkDocStar,
    mkCertif,
    mkContract,
    mkDocIn,
    mkSuport,
    mkSubunit,
    mkFileIn,
    mkFileOut,
    mkClasif,
    mkFilesBlue,
    mkTools,
    mkAngrenaj,
    mkBlocaj,
    mkKeie,
    mkSteag,
    mkBlitz,
    mkClock,
    mkDosare,
    mkExpert,
    mkRubic,
    mkBluePlay,
    mkBlueRec,
    mkConstante,
    mkMainExit,
    mkExit
};
constexpr int BrixButtonKindCount = 98;

struct TBrixButtonKindInfo {
    const char* Caption;
    int ModalResult;
    int Width;        // pixels
    const char* Name; // picture name
};

// One row per kind, in the order of TBrixButtonKind.
extern const TBrixButtonKindInfo BrixButtonKinds[BrixButtonKindCount];

// The row of a kind; kinds outside the table read as mkCustom.
const TBrixButtonKindInfo& ButtonKindInfo(TBrixButtonKind Kind);
String ButtonKindCaption(TBrixButtonKind Kind);
int ButtonKindModalResult(TBrixButtonKind Kind);
int ButtonKindWidth(TBrixButtonKind Kind);

// Where a glyph of GlyphSize and the caption go inside R. The caption is measured with the canvas's
// current font (DrawText calculating, no other flag); Margin -1 centres, Spacing -1 spreads the free
// room; see the button's drawing. Results: the glyph's top-left point and the caption's bounds.
void CalcButtonLayout(TCanvas* Canvas, const TRect& R, const String& Caption, TButtonLayout Layout,
                      int Margin, int Spacing, TPoint GlyphSize, TPoint& GlyphPos, TRect& TextBounds);

// ---- the button classes ---------------------------------------------------------------------------------

// What the framework's buttons share: a kind that gives the caption and modal result the user has not
// given, an own glyph, the caption shown or not, the click's trace and the slot of the kind on a button
// toolbar (taken when made, moved with the kind, left with the toolbar).
class TBrixKindButton : public TButton {
public:
    explicit TBrixKindButton(TComponent* AOwner);
    ~TBrixKindButton() override;

    TBrixButtonKind Kind() const { return FKind; }
    void SetKind(TBrixButtonKind Value);
    // The own picture, its states side by side (see each button for which it draws and when).
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value);
    bool CaptionVisible() const { return FCaptionVisible; }
    void SetCaptionVisible(bool Value);
    // Caption and modal result given by the user.
    bool CpAssigned() const { return FCpAssigned; }
    bool MRAssigned() const { return FMRAssigned; }
    TModalResult ModalResult() const { return TButton::ModalResult(); }
    void SetModalResult(TModalResult Value);

    // Leaving a button toolbar empties the button's slot there, unless the toolbar owns the button.
    void SetParent(TWinControl* AParent) override;

protected:
    // A change of kind keeps the caption when this says so (by default: when the user gave one).
    virtual bool KeepsCaption() const { return FCpAssigned; }
    // The kind's caption, not counted as the user's.
    void SetKindCaption(TBrixButtonKind Kind);
    // The most derived constructor ends by taking the slot of the kind on the toolbar that owns the button.
    void JoinOwnerToolbar();
    // The message stack's trace, and the click passed on to a toolbar the button sits on.
    void TraceClick();
    void TellToolbar();
    // The owner drawing, handed the platform's record.
    virtual void DrawItem(const TDrawItemStruct& DrawItemStruct) = 0;
    void CNDrawItem(TWMDrawItem& Message) override;
    void CMTextChanged(TMessage& Message) override;

    TBrixButtonKind FKind = mkCustom;
    std::unique_ptr<TBitmap> FGlyph;
    bool FCaptionVisible = true;

private:
    bool FMRAssigned = false;
    bool FCpAssigned = false;
    bool FSettingCaption = false;
};

// A classic push button with a glyph, drawn by its owner. A light button (the default) is flat in its
// Color until the mouse enters it or it takes the focus.
class TBrixButton : public TBrixKindButton {
public:
    explicit TBrixButton(TComponent* AOwner);

    bool LightButton() const { return FLightButton; }
    void SetLightButton(bool Value) { FLightButton = Value; }
    TButtonStyle Style() const { return FStyle; }
    void SetStyle(TButtonStyle Value);
    int Delta() const { return FDelta; }
    void SetDelta(int Value) { FDelta = Value; }
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    TButtonLayout ButtonLayout() const { return FLayout; }
    void SetButtonLayout(TButtonLayout Value);
    // Hovered or focused: the face is drawn.
    bool DrawFace() const { return FDrawFace; }
    // The last value of the platform's default-button notification.
    bool IsDefaultStyle() const { return FIsDefaultStyle; }

    void Click() override;
    // The platform's notice that the button became, or is no longer, the active default button: the
    // button is redrawn at once.
    void SetButtonStyle(bool ADefault) override;

protected:
    // The kind gives its caption only to an empty one.
    bool KeepsCaption() const override { return !Caption().isEmpty(); }
    void DrawItem(const TDrawItemStruct& DrawItemStruct) override;
    // The picture drawn: the own glyph when it has any width, else the kind's (nullptr when none).
    TBitmap* CurrentGlyph() const;

    void WMSetFocus(TWMSetFocus& Message) override;
    void WMKillFocus(TWMKillFocus& Message) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;

private:
    void DrawGlyphAndCaption(TCanvas* Canvas, const TRect& R, const String& Caption, int State,
                             TRect& TextBounds);
    void SetDrawFace(bool Value);

    bool FDrawFace = false;
    bool FIsDefaultStyle = false;
    bool FLightButton = true;
    TButtonStyle FStyle = bsAutoDetect;
    int FDelta = 0;
    int FMargin = -1;
    int FSpacing = 0;
    int FNumGlyphs = 3;
    TButtonLayout FLayout = blGlyphLeft;
};

// A flat button drawn from the nine-slice face picture, with its glyph at the left. One nice button at
// a time shows the hover face; the shape outside the face strip and the glyph is not part of it.
class TBrixNiceButton : public TBrixKindButton {
public:
    explicit TBrixNiceButton(TComponent* AOwner);
    TBrixNiceButton(TComponent* AOwner, TBrixButtonKind AKind);
    ~TBrixNiceButton() override;

    // One state of the glyph drawn (0 without one).
    int GlyphWidth() const { return FGlyphWidth; }
    int GlyphHeight() const { return FGlyphHeight; }
    // The whole rectangle is the button (no shape hit test).
    bool SkipOverButton() const { return FSkipOverButton; }
    void SetSkipOverButton(bool Value) { FSkipOverButton = Value; }
    // Drawn pressed; set while the mouse is up it clears itself 20 ms later.
    bool ForcedDown() const { return FForcedDown; }
    void SetForcedDown(bool Value);
    bool MouseIsDown() const { return FMouseDown; }
    // Shows the hover face.
    bool DrawFace() const { return FDrawFace; }
    TColor LightColor() const { return FLightColor; }
    TColor Lighted() const { return FLighted; }

    // Whether the screen point lies on the drawn shape.
    virtual bool OverButton(TPoint ScreenPoint);
    // The least width that shows the whole caption beside the glyph.
    int FittingWidth();
    // Grows a button made for a kind to its FittingWidth.
    void FitCaption();
    void Click() override;
    // The default-button restyling is not used: the drawing shows the state itself.
    void SetButtonStyle(bool ADefault) override;

protected:
    void DrawItem(const TDrawItemStruct& DrawItemStruct) override;
    // The picture drawn: the own glyph for mkCustom, else the kind's; nullptr when there is none.
    TBitmap* CurrentGlyph() const;
    void EnterHover();
    void LeaveHover();
    void ForcedDownTimer(TObject* Sender);

    void WMSetFocus(TWMSetFocus& Message) override;
    void WMKillFocus(TWMKillFocus& Message) override;
    void WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) override;
    void WMMouseMove(TWMMouse& Message) override;
    void WMNCHitTest(TWMNCHitTest& Message) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    // A button made for a kind grows, when its caption or font change, to show its whole caption.
    void CMTextChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;

    int FGlyphWidth = 0;
    int FGlyphHeight = 0;
    bool FFitsCaption = false;
    TTimer* FTimer = nullptr;
    bool FSkipOverButton = false;
    bool FMouseDown = false;
    bool FDrawFace = false;
    bool FForcedDown = false;
    TColor FLightColor = 0;
    TColor FLighted = 1;

private:
    // What both constructors set up.
    void Construct();
    void UpdateGlyphSize();
    // The mouse came over the shape: take the focus from another nice button, then the hover face.
    void MouseEntered();
};

// The nice button currently showing the hover face, or nullptr.
extern TBrixNiceButton* HoveredNiceButton;

// The large touch-screen button: glyph (over an optional bullet) and a caption that may span lines
// ("#" breaks a line), placed by layout, margin and spacing; the whole rectangle is the button.
class TBrixTouchButton : public TBrixNiceButton {
public:
    explicit TBrixTouchButton(TComponent* AOwner);

    // Bullet picture 1..8 behind the glyph; anything else means none.
    int TipBulina() const { return FTipBulina; }
    void SetTipBulina(int Value);
    bool Centered() const { return FCentered; }
    void SetCentered(bool Value);
    bool CaptionOver() const { return FCaptionOver; }
    void SetCaptionOver(bool Value);
    TButtonLayout ButtonLayout() const { return FLayout; }
    void SetButtonLayout(TButtonLayout Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    bool UseBorderColor() const { return FUseBorderColor; }
    void SetUseBorderColor(bool Value);
    TColor UsedBorderColor() const { return FUsedBorderColor; }
    void SetUsedBorderColor(TColor Value);

    bool OverButton(TPoint ScreenPoint) override;

protected:
    void DrawItem(const TDrawItemStruct& DrawItemStruct) override;

private:
    int FTipBulina = 0;
    bool FCentered = false;
    bool FCaptionOver = false;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = -1;
    int FNumGlyphs = 3;
    bool FUseBorderColor = false;
    TColor FUsedBorderColor = clWhite;
};

// Where a touch button puts its glyph box (BoxSize) and its caption (TextSize) inside a W x H button.
void CalcTouchButtonLayout(int W, int H, TPoint BoxSize, TPoint TextSize, TButtonLayout Layout, int Margin,
                           int Spacing, bool Centered, bool CaptionOver, TPoint& BoxPos, TPoint& TextPos);
