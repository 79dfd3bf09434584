#pragma once
// The base of the program's main window. It draws its own frame: a title strip tiled with a picture,
// carrying the product logo, the suite's choosers (company, working month with previous and next arrows),
// a module switch and its own minimise, maximise and close glyphs, framed by a coloured margin. Its
// hit-test answers let the window system move the window by the strip and size it by its edges; the title
// items light up under the mouse and report clicks through OnClickCombo. The client area gets the
// background of the window's module kind: the kind's picture from the image source, or, without a usable
// one, the kind's gradient (BrixGradientStart/BrixGradientEnd, indexed by the kind).
//
// Besides the frame it keeps the windows opened inside it (cascaded and kept within its area), turns
// Ctrl+F, Ctrl+L and Ctrl+T into clicks on the highlighted choosers, draws the rubber band that selects
// its board's buttons, remembers its buttons' enabled states while it is disabled, and offers the hooks
// through which a descendant gives its board the window's actions.
#include "framework/BrixBoardHooks.h"
#include "framework/BrixCtrl32Global.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"

#include <functional>
#include <memory>
#include <vector>

class TBitmap;
class TBrixMainWnd;

enum TBrixModuleKind { mDate, mListe, mDocument, mService, mRetail, mRestaurant };
enum TComboType { ctFirma, ctLuna, ctLunaPrev, ctLunaNext, ctModul };
enum TItemBoundRect {
    ibrTitleBar,
    ibrMin,
    ibrMax,
    ibrExit,
    ibrFirma,
    ibrLuna,
    ibrLunaPrev,
    ibrLunaNext,
    ibrModul
};
enum TWhatToNCPaint {
    wtncpFirma,
    wtncpLuna,
    wtncpModul,
    wtncpExit,
    wtncpMinimize,
    wtncpMaximize,
    wtncpLunaPrev,
    wtncpLunaNext,
    wtncpAll
};
using TWhatToNCPaints = TSet<TWhatToNCPaint>;
using TOnClickComboEvent = std::function<void(TObject* Sender, TComboType WhatCombo)>;

// The hit-test answers of the title items (the window system's own codes end below 128).
constexpr int HTFIRMA = 128;
constexpr int HTEXIT = 129;
constexpr int HTMINIMIZE = 130;
constexpr int HTMAXIMIZE = 131;
constexpr int HTLUNA = 132;
constexpr int HTLUNANEXT = 133;
constexpr int HTLUNAPREV = 134;
constexpr int HTMODUL = 135;

// Paints a main window's client background into Client: a picture (tiled, or centred over its own fill
// colour), or a vertical gradient from StartColor to EndColor when there is no usable picture (none, an
// empty one, or one whose width and height add up to less than 50). TileBmp tells whether the picture was
// short enough to tile.
void PaintMainWndBackground(TCanvas* Canvas, const TRect& Client, TBitmap* Picture, TColor StartColor,
                            TColor EndColor, bool& TileBmp);

// The screen the frame lays itself out for and maximises into: the real one unless another is set.
struct TBrixMainWndScreen {
    int Width = 0;
    int PixelsPerInch = 96;
    TRect WorkArea;
};
TBrixMainWndScreen BrixMainWndScreen();
// Makes the frame see another screen (tests); nullptr goes back to the real one.
void SetBrixMainWndScreen(const TBrixMainWndScreen* Metrics);

// A child window that keeps its own maximised flag (the extended search form): set when AddChild makes
// it fill the children's area.
class IBrixMaximizedChild {
public:
    virtual ~IBrixMaximizedChild() = default;
    virtual void SetMaximized(bool Value) = 0;
};

// --- title items (plain objects owned by the window; rectangles in window coordinates) -------------------

// A chooser: a fixed label ("Firma: ") and the value chosen after it, behind a small arrow.
class TBrixTitleBarCombo {
public:
    explicit TBrixTitleBarCombo(TBrixMainWnd* Owner);
    virtual ~TBrixTitleBarCombo() = default;
    virtual void Draw(TCanvas* Canvas);

    TRect Rect() const { return FRect; }
    void SetRect(const TRect& R) { FRect = R; }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    String ActiveLabel() const { return FActiveLabel; }
    void SetActiveLabel(const String& Value) { FActiveLabel = Value; }
    String InactiveLabel() const { return FInactiveLabel; }
    void SetInactiveLabel(const String& Value) { FInactiveLabel = Value; }

protected:
    friend class TBrixMainWnd;
    virtual void DrawArrow(TCanvas* Canvas);
    // Sets the arrow's pen and brush for the item's state; answers the arrow's top.
    int PrepareArrow(TCanvas* Canvas) const;

    bool FActive = false;
    TBrixMainWnd* FOwner;
    TRect FRect;
    String FInactiveLabel;
    String FActiveLabel = "?";
    bool FTitleDisabled = false;
    TColor FMarginColor = 0x808080;
    int FTextSpace = 7;
    int FLabelSpace = 0;
    int FArrowHeight = 10;
    int FArrowWidth = 10;
    TColor FArrowMarginColor = 0xC0C0C0;
    TColor FArrowColor;
    TColor FActiveLabelColor = 0xFFFFFF;
    TColor FInactiveLabelColor = 0x05C4F3;
    TColor FShortcutColor = 0x05C4F3;
    int FLeftMargin = 5;
    int FRightMargin = 4;
};

// The previous and next month arrows.
class TBrixTitleBarComboBtn : public TBrixTitleBarCombo {
public:
    TBrixTitleBarComboBtn(TBrixMainWnd* Owner, bool Previous);
    bool Previous() const { return FPrevious; }

protected:
    void DrawArrow(TCanvas* Canvas) override;
    bool FPrevious;
};

// The minimise (pointing down) and maximise (pointing up) glyphs, placed from the window's right edge.
class TBrixTitleBarArrow {
public:
    TBrixTitleBarArrow(TBrixMainWnd* Owner, bool Minimize);
    virtual ~TBrixTitleBarArrow() = default;
    virtual void Draw(TCanvas* Canvas);
    // Relative to the window's right edge: (-RelRight - Width, Top, -RelRight, Top + Height).
    TRect GetBoundingRect() const;
    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

protected:
    friend class TBrixMainWnd;
    TBrixMainWnd* FOwner;
    int FWidth = 14;
    int FHeight = 7;
    bool FMinimize;
    int FRelRight = 0;
    int FTop = 0;
    TColor FPenColor = 0xC0C0C0;
    TColor FBrushColor;
    int FOffset = 2;
    int FWindowWidth = 0;
    bool FDisabled = false;
    bool FActive = false;
};

// The close glyph: three frames side by side in one picture (normal, disabled, hovered).
class TBrixTitleBarClose : public TBrixTitleBarArrow {
public:
    explicit TBrixTitleBarClose(TBrixMainWnd* Owner);
    void Draw(TCanvas* Canvas) override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }

protected:
    TBitmap* FGlyph = nullptr;
    bool FEnabled = true;
};

// The module switch ("Spre LISTE" / "Spre DATE").
class TBrixTitleBarModule : public TBrixTitleBarClose {
public:
    explicit TBrixTitleBarModule(TBrixMainWnd* Owner);
    void Draw(TCanvas* Canvas) override;
    String Caption() const { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }

protected:
    String FCaption;
};

// The dotted frame of a board button being moved or resized, which is also the whole rubber band: three
// nested dotted rectangles drawn in not-xor over what lies under them.
void DrawResizeFrame(TCanvas* Canvas, int Width, int Height);

// The rubber band drawn while the board's buttons are being selected: a dotted frame from the press point
// to the mouse. It stands in for the board unit's resize cursor, which the frame cannot name from here.
class TBrixRubberBand : public TGraphicControl {
public:
    explicit TBrixRubberBand(TComponent* AOwner);
    // Where the band started and its signed size (negative when drawn up or to the left).
    int BandLeft() const { return FX0; }
    int BandTop() const { return FY0; }
    int BandWidth() const { return FW; }
    int BandHeight() const { return FH; }
    void StartAt(int X, int Y);
    void DragTo(int X, int Y);

protected:
    void Paint() override;
    void CMHitTest(TCMHitTest& Message) override;

private:
    void Place();
    int FX0 = 0;
    int FY0 = 0;
    int FW = 1;
    int FH = 1;
};

// --- the main window ---------------------------------------------------------------------------------

class TBrixMainWnd : public TForm {
public:
    explicit TBrixMainWnd(TComponent* AOwner);
    // Without a layout (CreateNew).
    TBrixMainWnd(TComponent* AOwner, int Dummy);
    ~TBrixMainWnd() override;
    BRX_FORM(TBrixMainWnd)

    // The layouts of the classes below this one; then the module caption follows the layout's Kind.
    void ReadLayout() override;
    void Loaded() override;
    // Marks the double click, so that the press it brings does not start a rubber band.
    void DblClick() override;

    // --- published ---
    int TitleBarHeight() const { return FTitleBarHeight; }
    void SetTitleBarHeight(int) {}
    int MarginWidth() const { return FMarginWidth; }
    void SetMarginWidth(int) {}
    TColor ActiveTitleColor() const { return FActiveTitleColor; }
    void SetActiveTitleColor(TColor v) { FActiveTitleColor = v; }
    TColor InactiveTitleColor() const { return FInactiveTitleColor; }
    void SetInactiveTitleColor(TColor v) { FInactiveTitleColor = v; }
    int SiglaPoz() const { return FSiglaPoz; }
    void SetSiglaPoz(int) {}
    int MinLeftChild() const { return FMinLeftChild; }
    void SetMinLeftChild(int v) { FMinLeftChild = v; }
    int MinTopChild() const { return FMinTopChild; }
    void SetMinTopChild(int v) { FMinTopChild = v; }
    int MaxRightChild() const { return FMaxRightChild; }
    void SetMaxRightChild(int v) { FMaxRightChild = v; }
    int MaxBottomChild() const { return FMaxBottomChild; }
    void SetMaxBottomChild(int v) { FMaxBottomChild = v; }
    TBrixModuleKind Kind() const { return FKind; }
    // A new kind repaints the module item and the background; the module caption stays as it was made.
    void SetKind(TBrixModuleKind Value);
    TCustomForm* CurrentChild() const { return FCurrentChild; }
    void SetCurrentChild(TCustomForm* Value) { FCurrentChild = Value; }
    TOnClickComboEvent OnClickCombo;

    // --- frame ---
    // Repaints the frame (WM_NCPAINT), only the items named in the pending set when it lacks wtncpAll.
    void NCRepaint();
    // Item rectangles in screen coordinates.
    TRect GetTitleBarRect() const;
    TRect GetFirmaButtonRect() const;
    TRect GetLunaButtonRect() const;
    TRect GetLunaNextButtonRect() const;
    TRect GetLunaPrevButtonRect() const;
    TRect GetExitButtonRect() const;
    TRect GetMinButtonRect() const;
    TRect GetMaxButtonRect() const;
    TRect GetModulButtonRect() const;
    // OnClickCombo for the chooser, only while it is highlighted (the keyboard shortcuts call these).
    void ClickFirma();
    void ClickLuna();
    void ClickModul();
    // True after the background painting found a picture short enough to tile.
    bool TileBmp = false;

    // --- children ---
    // Registers a window opened inside this one: a new one is cascaded 20 pixels below the last; every one
    // is kept within GetChildrenRect.
    void AddChild(TCustomForm* Form);
    // Forgets it and gives the focus to the window below the topmost child.
    void RemoveChild(TCustomForm* Form);
    // -1 without a child list.
    int GetChildCount() const;
    // The area the children are kept in; the client rectangle here.
    virtual void GetChildrenRect(TRect& R);

    // --- hooks for descendants (the board asks the window for its actions through them) ---
    virtual int TopActionCenter();
    virtual void ExecActionCenter();
    virtual void NothingExecute(TObject* Sender);
    virtual TAction* GetActionByName(const String& Name);
    virtual TAction* GetActionByTag(int Tag);
    virtual String GetListNameByTag(int Tag);
    virtual void EnableButtons();
    // The base class does not use the operands; a descendant that needs them gives them a meaning.
    virtual void AddOperand(const TValue& A, const TValue& B, const TValue& C, const TValue& D);

    // The window's board, made and freed by the descendant that carries one.
    IBrixBoard* ABO_Obj = nullptr;
    // Runs NothingExecute (a beep): the action of board buttons whose own action is gone.
    TAction* NullAction = nullptr;
    bool UseActionCenter = false;
    bool NecFirmaLuna = false;
    String FirmaLabel;
    String LunaLabel;

    // The buttons whose enabled state is kept while the window is disabled.
    TBrixButtonList* Botoane() const { return FBotoane.get(); }
    TBrixRubberBand* SelectionBand() const { return FResizeCursor; }
    bool InSelect() const { return FInSelect; }
    TWhatToNCPaints WhatToNCPaint() const { return FWhatToNCPaint; }
    bool WindowActiveFlag() const { return FWindowActive; }

protected:
    virtual void DrawFrame();
    virtual void DrawTitleBar(TCanvas* Canvas);
    virtual void DrawMargins(TCanvas* Canvas);

    void WndProc(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CreateParams(TCreateParams& Params) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    void WMNCCalcSize(TWMNCCalcSize& Message) override;
    void WMNCHitTest(TWMNCHitTest& Message) override;
    void WMEnable(TWMEnable& Message) override;
    void WMGetMinMaxInfo(TWMGetMinMaxInfo& Message) override;
    void WMSetCursor(TWMSetCursor& Message) override;
    void WMWindowPosChanged(TWMWindowPosChanged& Message) override;
    void WMSettingChange(TWMSettingChange& Message) override;
    void WMNCLButtonDblClk(TWMNCMouse& Message) override;
    void WMMouseMove(TWMMouse& Message) override;
    void WMSize(TWMSize& Message) override;
    void WMEraseBkgnd(TWMEraseBkgnd& Message) override;
    void DoShow() override;

    // Paints the module background onto DC (WM_ERASEBKGND).
    void PaintBackground(TCanvas* DC);
    // Marks the module item for the next frame painting and paints it.
    void SwitchModul();
    // Puts out every highlighted title item: the mouse has left the strip, or the window's state or
    // activation has changed under it.
    void EndHover();

    bool FNoButtons = false;
    bool LBUTTONDOWN = false;
    int FNormalFirmaLeft = 0;
    std::unique_ptr<TBrixTitleBarCombo> FFirmaCB;
    std::unique_ptr<TBrixTitleBarCombo> FLunaCB;
    std::unique_ptr<TBrixTitleBarComboBtn> FLunaNextCB;
    std::unique_ptr<TBrixTitleBarComboBtn> FLunaPrevCB;
    std::unique_ptr<TBrixTitleBarArrow> FMinimizeBtn;
    std::unique_ptr<TBrixTitleBarArrow> FMaximizeBtn;
    std::unique_ptr<TBrixTitleBarClose> FCloseBtn;
    std::unique_ptr<TBrixTitleBarModule> FModulCB;
    int FTitleBarHeight = 34;
    int FMarginWidth = 4;
    TColor FActiveTitleColor = 0;
    TColor FInactiveTitleColor = 0;
    int FSiglaPoz = 10;
    TBitmap* FSiglaBrixImg = nullptr;
    TBitmap* FSiglaBrixImg2 = nullptr;
    std::vector<TColor> FMarginColor;
    TWhatToNCPaints FWhatToNCPaint{wtncpAll};
    bool FWindowActive = false;
    // PixelsPerInch / 96 at construction.
    double FScaleFactor = 1.0;

    int FMinLeftChild = 0;
    int FMinTopChild = 0;
    int FMaxRightChild = 0;
    int FMaxBottomChild = 0;
    // A descendant's tab control, repainted when the window scrolls.
    TControl* FMenuTabCtrl = nullptr;
    std::unique_ptr<std::vector<TCustomForm*>> FChilds;
    TCustomForm* FCurrentChild = nullptr;
    bool FInSelect = false;
    TBrixRubberBand* FResizeCursor = nullptr;
    bool FDblClicked = false;
    std::unique_ptr<TBrixButtonList> FBotoane;
    bool PrimaData = true;

private:
    void Construct();
    void SetModuleCaption();
    bool TestItem(bool& Active, const TRect& R, int Code, TWhatToNCPaint Element, TPoint P, LRESULT& Result);
    TRect ChooserScreenRect(const TBrixTitleBarCombo* Item) const;
    TRect RightItemScreenRect(const TBrixTitleBarArrow* Item) const;
    int MinTrackWidth() const;
    void FreeBand();
    TBrixModuleKind FKind = mDate;
    int FLogoWidth = 0;
    int FLunaGap = 15;
};
