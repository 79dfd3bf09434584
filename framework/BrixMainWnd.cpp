/*
 * Draws and drives a borderless main window with its own painted title strip: logo, company and
 * month choosers with previous and next arrows, a module item, and minimise, maximise and close
 * items, each shown or hidden by the module kind. Hit testing marks items as hovered and queues
 * only the changed ones in FWhatToNCPaint; NCRepaint then sends WM_NCPAINT, and DrawFrame redraws
 * either those items or, when wtncpAll is set, the whole frame. WMSetCursor pairs a press and a
 * release on a title item and turns them into OnClickCombo events or system commands. The client
 * area gets a per-kind gradient or picture, a rubber band tracks mouse selections for ABO_Obj, and
 * child forms are cascaded and tracked in FChilds. One keyboard hook, shared by every window
 * through a user count, turns Ctrl+F, Ctrl+L and Ctrl+T into chooser clicks.
 */
#include "framework/BrixMainWnd.h"

#include "framework/BrixColors.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixForms.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixMsgDlg.h"
#include "framework/ImagePictureNames.h"
#include "framework/MLCtrl32.h"
#include "platform/gui/Menus.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// --- pictures ------------------------------------------------------------------------------------------
// The image source's faces and small glyphs that the frame paints with, by slot.
constexpr int FaceSiglaActive = 13;
constexpr int FaceSiglaInactive = 14;
constexpr int FaceTitleSlice = 16;
constexpr int GlifeMainExit = 20;

// Thin forwarders to the image provider's two picture sets; every caller here checks for a null
// result before drawing or measuring.
TBitmap* FacesGetImage(int Index) {
    return TBrixCustomImageProvider::FacesGetImage(Index);
}

TBitmap* GlifeGetImage(int Index) {
    return TBrixCustomImageProvider::GlifeGetImage(Index);
}

// --- screen --------------------------------------------------------------------------------------------
std::unique_ptr<TBrixMainWndScreen>& ScreenOverride() {
    // Holds the metrics given to SetBrixMainWndScreen; while it is empty, BrixMainWndScreen reads
    // the live Screen. Being a function-local static, it exists from its first use.
    static std::unique_ptr<TBrixMainWndScreen> s;
    return s;
}

// --- what each module kind shows -----------------------------------------------------------------------
bool DrawsFirma(TBrixModuleKind K) {
    // What the title strip shows per kind: the company chooser everywhere except documents and
    // services, the month chooser with its arrows only for date and list modules, and the minimise
    // and maximise items everywhere except lists and documents.
    return K != mDocument && K != mService;
}
bool DrawsLuna(TBrixModuleKind K) {
    return K == mDate || K == mListe;
}
bool DrawsMinMax(TBrixModuleKind K) {
    return K != mListe && K != mDocument;
}

// Kinds without a case here, mRestaurant among them, get no picture, so PaintMainWndBackground
// falls back to the gradient for them.
TBitmap* BackgroundPicture(TBrixModuleKind K) {
    switch (K) {
    case mDate:
        return FacesGetImage(FaceImageDate);
    case mListe:
    case mDocument:
        return FacesGetImage(FaceImageListe);
    case mService:
    case mRetail:
        return FacesGetImage(FaceImageService);
    default:
        return nullptr;
    }
}

// --- painting helpers ----------------------------------------------------------------------------------
// Tiles R with Picture, the tiles lined up on the canvas origin so that a part repainted later matches.
void TileRect(TCanvas* Canvas, const TRect& R, TBitmap* Picture) {
    // A missing picture, a picture without positive size, or an empty target leaves nothing to
    // tile; the size check also keeps the modulo below from dividing by zero.
    if (!Picture || Picture->Width() <= 0 || Picture->Height() <= 0 || R.IsEmpty()) return;
    int pw = Picture->Width(), ph = Picture->Height();
    // x0 is the tile column at or left of R.Left, also for negative coordinates: with pw = 32,
    // Left = 70 gives 70 - 6 = 64, and Left = -5 gives -5 - 27 = -32.
    int x0 = R.Left - ((R.Left % pw) + pw) % pw;
    int y0 = R.Top - ((R.Top % ph) + ph) % ph;
    for (int y = y0; y < R.Bottom; y += ph)
        for (int x = x0; x < R.Right; x += pw) {
            TRect tile = Bounds(x, y, pw, ph);
            TRect part;
            // Tiles at the edges are cut to R, and only the overlapping part is copied, with src
            // shifted into the picture's own coordinates.
            if (!IntersectRect(part, tile, R)) continue;
            TRect src(part.Left - x, part.Top - y, part.Right - x, part.Bottom - y);
            Canvas->CopyRect(part, Picture->Canvas(), src);
        }
}

// Leaves the brush solid and set to Color, so later fills on the same canvas inherit it.
void FillSolid(TCanvas* Canvas, const TRect& R, TColor Color) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(R);
}

// --- the keyboard shortcuts ----------------------------------------------------------------------------
int gHookId = 0;
// gHookUsers counts the windows that have installed the hook, and gHookId is meaningful only while
// that count is above zero. gInHook keeps KeyboardProc from running inside itself.
int gHookUsers = 0;
bool gInHook = false;

// Ctrl+F, Ctrl+L and Ctrl+T click the main window's company, month and module choosers. The key always
// goes on to the focused control; a repeat of a held key clicks nothing more, and nothing raised here
// leaves the filter.
bool KeyboardProc(Word Key, TShiftState Shift, LongInt KeyData) {
    // A key that arrives while an earlier one is still being handled passes through untouched; the
    // TLeave guard clears the flag on every return from here on.
    if (gInHook) return false;
    gInHook = true;
    struct TLeave {
        ~TLeave() { gInHook = false; }
    } leave;
    // Bit 31 of the key data is set on release and bit 30 when the key was already down, so only
    // the first press of a key acts.
    const auto data = static_cast<std::uint32_t>(KeyData);
    bool released = data & (1u << 31);
    bool wasDown = data & (1u << 30);
    if (released || wasDown || !Shift.Contains(ssCtrl)) return false;
    if (Key != 'F' && Key != 'L' && Key != 'T') return false;
    // The hook reacts only when the application's main form is of this class; under any other main
    // form the keys pass through.
    auto* wnd = dynamic_cast<TBrixMainWnd*>(Application->MainForm());
    if (!wnd) return false;
    // Only keys typed in the main window or in a window inside it; another form's keys are its own.
    TWinControl* active = GetActiveWindow();
    if (!active || (active != wnd && !wnd->ContainsControl(active))) return false;
    try {
        // The Click methods act only while their item is marked active (hovered), so a shortcut
        // raises OnClickCombo only when that item is lit.
        if (Key == 'F')
            wnd->ClickFirma();
        else if (Key == 'L')
            wnd->ClickLuna();
        else
            wnd->ClickModul();
    } catch (...) {
        Application->HandleException(wnd);
    }
    return false;
}

void InstallKeyboardHook() {
    // The first user installs the hook, and later users only raise the count. Each
    // InstallKeyboardHook needs one matching RemoveKeyboardHookUser.
    if (gHookUsers++ == 0) gHookId = AddKeyboardHookEx(KeyboardProc);
}

void RemoveKeyboardHookUser() {
    // The count never drops below zero; the last user to leave removes the hook and resets its id.
    if (gHookUsers > 0 && --gHookUsers == 0) {
        RemoveKeyboardHook(gHookId);
        gHookId = 0;
    }
}

} // namespace

// ====================================================================================================
// module gradients, background, screen
// ====================================================================================================
void PaintMainWndBackground(TCanvas* Canvas, const TRect& Client, TBitmap* Picture, TColor StartColor,
                            TColor EndColor, bool& TileBmp) {
    // Paints the client area in one of three ways: a vertical gradient when there is no usable
    // picture, tiles or a top strip for pictures under 800 wide, and a centred picture over a fill
    // for wider ones. TileBmp is written only on the picture paths: pictures under 600 high repeat
    // downwards, taller ones are drawn once.
    int cw = Client.Width(), ch = Client.Height();
    // Nothing to paint in an empty area (and no rows to spread a gradient over).
    if (!Canvas || cw <= 0 || ch <= 0) return;
    int pw = Picture ? Picture->Width() : 0;
    int ph = Picture ? Picture->Height() : 0;
    // A picture whose width plus height is under 50 pixels counts as unusable and gets the
    // gradient instead.
    if (pw <= 0 || ph <= 0 || pw + ph < 50) {
        // ColorToRGB resolves system colours into plain RGB so the channels can be split. When
        // both ends are equal, one solid fill is enough.
        TColor s = ColorToRGB(StartColor), e = ColorToRGB(EndColor);
        if (s == e) {
            FillSolid(Canvas, Client, s);
            return;
        }
        // Each channel gets a per-row step over the full height, and ch is at least 1 here.
        // Example: red going from 0 to 100 over 400 rows steps 0.25 per row, so rows 0 to 3 all
        // have red 0.
        double dr = double(GetRValue(e) - GetRValue(s)) / ch;
        double dg = double(GetGValue(e) - GetGValue(s)) / ch;
        double db = double(GetBValue(e) - GetBValue(s)) / ch;
        int y = 0;
        // Rows of one colour are filled as a single band: y2 moves on while the colour stays the
        // same, so with the 0.25 step above, rows 0 to 3 become one rectangle.
        while (y < ch) {
            auto at = [&](int row) {
                return RGB(GetRValue(s) + int(dr * row), GetGValue(s) + int(dg * row),
                           GetBValue(s) + int(db * row));
            };
            TColor c = at(y);
            int y2 = y + 1;
            while (y2 < ch && at(y2) == c)
                ++y2;
            FillSolid(Canvas, TRect(Client.Left, Client.Top + y, Client.Right, Client.Top + y2), c);
            y = y2;
        }
        return;
    }
    TileBmp = ph < 600;
    // The colour for the area the picture leaves uncovered comes from the picture's bottom row, at
    // column 1, or column 0 when the picture is one pixel wide.
    TColor fill = Picture->Canvas()->Pixels(std::min(1, pw - 1), ph - 1);
    int x0 = Client.Left, y0 = Client.Top;
    if (pw < 800) {
        // The pattern-brush shortcut is taken only when the client starts at the canvas origin,
        // the picture is opaque and the copy mode is plain copy; otherwise the tiles are drawn one
        // by one below.
        if (TileBmp && x0 == 0 && y0 == 0 && !Picture->Transparent() && Canvas->CopyMode() == cmSrcCopy) {
            // The same tiles in one fill with the picture as the brush (a pattern brush lies from the
            // canvas's corner, as the tiles do here).
            TBrush saved;
            // The canvas brush is saved and restored so the pattern does not leak into later
            // fills.
            saved.Assign(Canvas->Brush());
            Canvas->Brush()->SetBitmap(Picture);
            // The filled area is rounded up to whole tiles plus one in each direction: cw = 250
            // and pw = 100 give 300.
            Canvas->FillRect(TRect(0, 0, (cw / pw + 1) * pw, (ch / ph + 1) * ph));
            Canvas->Brush()->Assign(&saved);
        } else if (TileBmp) {
            // i and j run up to cw / pw and ch / ph inclusive, so a partial last column and row
            // are drawn too.
            for (int i = 0; i <= cw / pw; ++i)
                for (int j = 0; j <= ch / ph; ++j)
                    Canvas->Draw(x0 + i * pw, y0 + j * ph, Picture);
        } else {
            // A picture 600 or more high repeats only along the top; the fill colour covers
            // whatever lies below it.
            for (int i = 0; i <= cw / pw; ++i)
                Canvas->Draw(x0 + i * pw, y0, Picture);
            if (ch > ph) FillSolid(Canvas, TRect(Client.Left, y0 + ph, Client.Right, Client.Bottom), fill);
        }
    } else {
        // Wide pictures are drawn over a fill, centred horizontally; x falls left of the client
        // when the picture is wider than the client: cw 1000 and pw 1200 give x = x0 - 100.
        FillSolid(Canvas, Client, fill);
        int x = x0 + (cw - pw) / 2;
        if (TileBmp) {
            for (int j = 0; j <= ch / ph; ++j)
                Canvas->Draw(x, y0 + j * ph, Picture);
        } else {
            // A tall, wide picture is drawn once, centred both ways.
            Canvas->Draw(x, y0 + (ch - ph) / 2, Picture);
        }
    }
}

TBrixMainWndScreen BrixMainWndScreen() {
    // Override metrics, once set, take the place of the live Screen values.
    if (ScreenOverride()) return *ScreenOverride();
    TBrixMainWndScreen s;
    s.Width = Screen->Width();
    s.PixelsPerInch = Screen->PixelsPerInch();
    s.WorkArea = Screen->WorkAreaRect();
    return s;
}

void SetBrixMainWndScreen(const TBrixMainWndScreen* Metrics) {
    // A null pointer clears the override. Otherwise the metrics are copied, so the caller's struct
    // need not outlive the call.
    if (Metrics)
        ScreenOverride() = std::make_unique<TBrixMainWndScreen>(*Metrics);
    else
        ScreenOverride().reset();
}

// ====================================================================================================
// title items
// ====================================================================================================
TBrixTitleBarCombo::TBrixTitleBarCombo(TBrixMainWnd* Owner) : FOwner(Owner), FArrowColor(clOther) {}

void TBrixTitleBarCombo::Draw(TCanvas* Canvas) {
    // There are three colour schemes: disabled while the window is inactive, highlighted while
    // hovered (FActive), and normal otherwise. accel is the extra colour PaintLabelText gets for
    // the label.
    TColor accel;
    if (FTitleDisabled) {
        Canvas->Pen()->SetColor(FInactiveLabelColor);
        Canvas->Brush()->SetColor(FInactiveLabelColor);
        Canvas->Font()->SetColor(0x808080);
        accel = FInactiveLabelColor;
    } else {
        Canvas->Pen()->SetColor(FMarginColor);
        if (FActive) {
            Canvas->Brush()->SetColor(0xC0C0C0);
            Canvas->Font()->SetColor(FActiveLabelColor);
            accel = FActiveLabelColor;
        } else {
            Canvas->Brush()->SetColor(FMarginColor);
            Canvas->Font()->SetColor(FInactiveLabelColor);
            accel = FShortcutColor;
        }
    }
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->SetStyle({fsBold});
    // The label starts right of the margin and arrow, 8 pixels down. The value starts FTextSpace +
    // FLabelSpace further right and runs to the item's right edge.
    TRect r = FRect;
    r.Top += 8;
    r.Left += FLeftMargin + FArrowWidth + 6;
    PaintLabelText(Canvas, FInactiveLabel, r, DT_SINGLELINE | DT_VCENTER, accel);
    Canvas->Font()->SetColor(FTitleDisabled ? 0x808080 : FActiveLabelColor);
    TRect value(r.Left + FTextSpace + FLabelSpace, r.Top, FRect.Right, r.Bottom);
    // A value area with no room left is skipped instead of drawn.
    if (!value.IsEmpty()) Canvas->DrawText(FActiveLabel, value, DT_SINGLELINE | DT_VCENTER);
    DrawArrow(Canvas);
}

int TBrixTitleBarCombo::PrepareArrow(TCanvas* Canvas) const {
    // Sets the pen and brush for the arrow triangle and returns its top y, centred in the item and
    // shifted down 4: Top 0, height 38 and arrow height 8 give 4 + 15 = 19.
    Canvas->Brush()->SetStyle(bsSolid);
    if (FTitleDisabled) {
        Canvas->Pen()->SetColor(cl1);
        Canvas->Brush()->SetColor(clGrid);
    } else {
        Canvas->Pen()->SetColor(FArrowMarginColor);
        Canvas->Brush()->SetColor(FActive ? clWhite : FArrowColor);
    }
    return FRect.Top + 4 + (FRect.Height() - FArrowHeight) / 2;
}

void TBrixTitleBarCombo::DrawArrow(TCanvas* Canvas) {
    int y0 = PrepareArrow(Canvas);
    int l = FRect.Left;
    // A downward triangle at the item's left edge, its tip one pixel below the arrow height.
    Canvas->Polygon(
        {TPoint(l, y0), TPoint(l + FArrowWidth, y0), TPoint(l + FArrowWidth / 2, y0 + FArrowHeight + 1)});
}

TBrixTitleBarComboBtn::TBrixTitleBarComboBtn(TBrixMainWnd* Owner, bool Previous)
    : TBrixTitleBarCombo(Owner), FPrevious(Previous) {}

void TBrixTitleBarComboBtn::DrawArrow(TCanvas* Canvas) {
    // The previous button's triangle points left and the next button's points right; both stand
    // against the right margin.
    int y0 = PrepareArrow(Canvas);
    int xr = FRect.Right - FRightMargin;
    if (FPrevious)
        Canvas->Polygon(
            {TPoint(xr, y0), TPoint(xr, y0 + FArrowHeight), TPoint(xr - FArrowWidth, y0 + FArrowHeight / 2)});
    else
        Canvas->Polygon({TPoint(xr - FArrowWidth, y0), TPoint(xr - FArrowWidth, y0 + FArrowHeight),
                         TPoint(xr, y0 + FArrowHeight / 2)});
}

TBrixTitleBarArrow::TBrixTitleBarArrow(TBrixMainWnd* Owner, bool Minimize)
    : FOwner(Owner), FMinimize(Minimize), FBrushColor(clOther) {}

TRect TBrixTitleBarArrow::GetBoundingRect() const {
    // Right-hand items are placed relative to the window's right edge, so this rectangle has
    // negative x. FRelRight 9 and FWidth 20 give x from -29 to -9, and RightItemScreenRect shifts
    // it onto the screen.
    return TRect(-FRelRight - FWidth, FTop, -FRelRight, FTop + FHeight);
}

void TBrixTitleBarArrow::Draw(TCanvas* Canvas) {
    // The owner must set FWindowWidth before drawing, since the left edge is measured back from
    // it.
    int x = FWindowWidth - FRelRight - FWidth;
    Canvas->Brush()->SetStyle(bsSolid);
    if (FDisabled) {
        Canvas->Pen()->SetColor(cl1);
        Canvas->Brush()->SetColor(clGrid);
    } else {
        Canvas->Pen()->SetColor(FPenColor);
        Canvas->Brush()->SetColor(FActive ? clWhite : FBrushColor);
    }
    // The minimise item is a downward triangle lowered by FOffset; the maximise item is an upward
    // one.
    if (FMinimize)
        Canvas->Polygon({TPoint(x, FTop + FOffset), TPoint(x + FWidth, FTop + FOffset),
                         TPoint(x + FWidth / 2, FTop + FOffset + FHeight)});
    else
        Canvas->Polygon(
            {TPoint(x, FTop + FHeight), TPoint(x + FWidth, FTop + FHeight), TPoint(x + FWidth / 2, FTop)});
}

TBrixTitleBarClose::TBrixTitleBarClose(TBrixMainWnd* Owner) : TBrixTitleBarArrow(Owner, false) {
    // The glyph holds three frames side by side, normal, disabled and hovered in that order, so
    // one item is a third of its width.
    FGlyph = GlifeGetImage(GlifeMainExit);
    FWidth = FGlyph ? FGlyph->Width() / 3 : 0;
    FHeight = FGlyph ? FGlyph->Height() : 0;
}

void TBrixTitleBarClose::Draw(TCanvas* Canvas) {
    // Without the glyph, or with a zero-width frame, the close item is not drawn at all.
    if (!FGlyph || FWidth <= 0) return;
    int frame = !FEnabled ? 1 : (FActive ? 2 : 0);
    TRect src = Bounds(frame * FWidth, 0, FWidth, FHeight);
    TRect dst = Bounds(FWindowWidth - FRelRight - FWidth, FTop, FWidth, FHeight);
    Canvas->Brush()->SetStyle(bsClear);
    // BrushCopy replaces the glyph's red pixels with the canvas brush; the brush style is set back
    // to solid afterwards for the next item.
    Canvas->BrushCopy(dst, FGlyph, src, clRed);
    Canvas->Brush()->SetStyle(bsSolid);
}

TBrixTitleBarModule::TBrixTitleBarModule(TBrixMainWnd* Owner) : TBrixTitleBarClose(Owner) {
    // A fixed 100 by 30 area takes the place of the size the base class read from the close glyph.
    FWidth = 100;
    FHeight = 30;
}

void TBrixTitleBarModule::Draw(TCanvas* Canvas) {
    // The caption starts 21 pixels into the item, leaving room for the arrow drawn from left + 4
    // to left + 16.
    int right = FWindowWidth - FRelRight;
    int left = right - FWidth;
    TRect r(left + 21, FTop, right, FTop + FHeight);
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->SetStyle({fsBold});
    Canvas->Font()->SetColor(FActive ? clWhite : 0x05C4F3);
    TRect text = r;
    text.Top += 8;
    Canvas->DrawText(FCaption, text, DT_SINGLELINE | DT_VCENTER);
    // A small arrow pointing down, in the space left of the caption.
    Canvas->Brush()->SetStyle(bsSolid);
    if (FEnabled) {
        Canvas->Pen()->SetColor(0xC0C0C0);
        Canvas->Brush()->SetColor(FActive ? clWhite : clOther);
    } else {
        Canvas->Pen()->SetColor(cl1);
        Canvas->Brush()->SetColor(clGrid);
    }
    // The 12-pixel arrow is centred in the height left below the 8-pixel top offset: FHeight 30
    // gives y0 = FTop + 8 + 5.
    int y0 = FTop + 8 + (FHeight - 8 - 12) / 2;
    Canvas->Polygon({TPoint(left + 4, y0), TPoint(left + 16, y0), TPoint(left + 10, y0 + 12)});
}

// ====================================================================================================
// the rubber band
// ====================================================================================================
TBrixRubberBand::TBrixRubberBand(TComponent* AOwner) : TGraphicControl(AOwner) {
    // Without csCaptureMouse, pressing on the band does not capture the mouse for it; together
    // with CMHitTest below, the mouse stays with the window underneath.
    FControlStyle.Exclude(csCaptureMouse);
}

void TBrixRubberBand::StartAt(int X, int Y) {
    // Starts a 1x1 band at the press point; FW and FH then hold signed offsets from it.
    FX0 = X;
    FY0 = Y;
    FW = 1;
    FH = 1;
    Place();
}

void TBrixRubberBand::DragTo(int X, int Y) {
    // The offsets turn negative when dragging up or left; Place puts the rectangle the right way
    // round.
    FW = X - FX0;
    FH = Y - FY0;
    Place();
}

void TBrixRubberBand::Place() {
    // Shown the right way round whichever way it is drawn.
    int l = FW < 0 ? FX0 + FW : FX0;
    int t = FH < 0 ? FY0 + FH : FY0;
    // The band is at least one pixel each way. Starting at x 100 and dragging to 40 gives FW -60,
    // left 40 and width 60.
    SetBounds(l, t, std::max(1, std::abs(FW)), std::max(1, std::abs(FH)));
    Invalidate();
}

void DrawResizeFrame(TCanvas* Canvas, int Width, int Height) {
    // Three nested dotted rectangles in not-xor mode; the pen mode goes back to copy afterwards so
    // later drawing on the canvas is unaffected.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetStyle(psDot);
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetColor(clBlack);
    Canvas->Pen()->SetMode(pmNotXor);
    for (int i = 0; i <= 2; ++i)
        Canvas->Rectangle(i, i, Width - i, Height - i);
    Canvas->Pen()->SetMode(pmCopy);
}

void TBrixRubberBand::Paint() {
    DrawResizeFrame(Canvas(), Width(), Height());
}

void TBrixRubberBand::CMHitTest(TCMHitTest& Message) {
    // The window under the band keeps the mouse.
    Message.Result = 0;
}

// ====================================================================================================
// TBrixMainWnd
// ====================================================================================================
TBrixMainWnd::TBrixMainWnd(TComponent* AOwner) : TForm(AOwner) {
    // Both constructors share Construct, so the window is set up the same whichever one is called.
    Construct();
}

TBrixMainWnd::TBrixMainWnd(TComponent* AOwner, int Dummy) : TForm(AOwner, Dummy) {
    Construct();
}

void TBrixMainWnd::Construct() {
    // FScaleFactor is pixels per inch over 96, so 144 gives 1.5; the DimPPI sizes below use it.
    TBrixMainWndScreen scr = BrixMainWndScreen();
    FScaleFactor = scr.PixelsPerInch / 96.0;
    SetPPIFactor(FScaleFactor);
    // No hook is installed at design time. The destructor still calls RemoveKeyboardHookUser,
    // whose zero check keeps the count from going negative.
    if (!ComponentState().Contains(csDesigning)) InstallKeyboardHook();

    MsgDlgMargin = DimPPI(16);
    MsgDlgMinWidth = DimPPI(250);
    int firmaLabelSpace = DimPPI(35);
    int lunaLabelSpace = DimPPI(65);
    int firmaWidth = DimPPI(200);
    int lunaWidth = DimPPI(190);
    int firmaGap = 100, arrowGap = 2;
    FLunaGap = 15;
    // Screens 1024 or fewer pixels wide get tighter gaps and fixed label spaces that do not scale.
    if (scr.Width <= 1024) {
        firmaGap = 10;
        FLunaGap = 10;
        arrowGap = 2;
        firmaLabelSpace = 30;
        lunaLabelSpace = 60;
    }

    FChilds = std::make_unique<std::vector<TCustomForm*>>();
    FCurrentChild = nullptr;
    FMenuTabCtrl = nullptr;
    FWhatToNCPaint = {wtncpAll};
    SetBorderStyle(bsNone);
    SetFormStyle(fsNormal);
    FWindowActive = false;
    FTitleBarHeight = 34;
    FMarginWidth = 4;
    FSiglaPoz = 10;
    FSiglaBrixImg = FacesGetImage(FaceSiglaActive);
    FSiglaBrixImg2 = FacesGetImage(FaceSiglaInactive);
    // The margin colour is the logo's top-left pixel so the frame matches it, with a fixed colour
    // when there is no logo. FMarginColor holds one colour per margin ring plus one, all equal
    // here.
    TColor margin = FSiglaBrixImg ? FSiglaBrixImg->Canvas()->Pixels(0, 0) : 0x3D1D01;
    FMarginColor.assign(FMarginWidth + 1, margin);
    FLogoWidth = FSiglaBrixImg ? FSiglaBrixImg->Width() : 0;

    FFirmaCB = std::make_unique<TBrixTitleBarCombo>(this);
    // The company chooser starts 10 pixels plus the logo width plus the gap from the left.
    // FNormalFirmaLeft keeps that spot so DrawTitleBar and MinTrackWidth can tell whether the
    // choosers have slid.
    int left = 10 + FLogoWidth + firmaGap;
    FFirmaCB->SetRect(TRect(left, 0, left + firmaWidth, 38));
    FFirmaCB->FLabelSpace = firmaLabelSpace;
    FNormalFirmaLeft = left;
    FFirmaCB->SetActiveLabel("?");
    FFirmaCB->SetInactiveLabel(MLCtrl32()->mlFirma->Text());

    FLunaCB = std::make_unique<TBrixTitleBarCombo>(this);
    left = FFirmaCB->FRect.Right + FLunaGap;
    FLunaCB->SetRect(TRect(left, 0, left + lunaWidth, 38));
    FLunaCB->FLabelSpace = lunaLabelSpace;
    FLunaCB->SetActiveLabel("?");
    FLunaCB->SetInactiveLabel(MLCtrl32()->mlLunaLucru->Text());

    FLunaPrevCB = std::make_unique<TBrixTitleBarComboBtn>(this, true);
    TRect luna = FLunaCB->FRect;
    // The previous and next buttons follow the month chooser, each one pixel past the last. Each
    // is as wide as the gap, an arrow and its two margins.
    FLunaPrevCB->SetRect(TRect(luna.Right + 1, luna.Top,
                               luna.Right + arrowGap + FLunaPrevCB->FArrowWidth + FLunaPrevCB->FLeftMargin +
                                   FLunaPrevCB->FRightMargin,
                               luna.Bottom));
    FLunaNextCB = std::make_unique<TBrixTitleBarComboBtn>(this, false);
    TRect prev = FLunaPrevCB->FRect;
    FLunaNextCB->SetRect(TRect(prev.Right + 1, prev.Top,
                               prev.Right + arrowGap + FLunaPrevCB->FArrowWidth + FLunaNextCB->FLeftMargin +
                                   FLunaNextCB->FRightMargin,
                               prev.Bottom));

    FCloseBtn = std::make_unique<TBrixTitleBarClose>(this);
    // Right-hand items are chained leftwards from the close item: each FRelRight is the previous
    // item's plus its width and a gap. Each item is centred in the title bar height below the top
    // margin.
    FCloseBtn->FRelRight = FMarginWidth + 5;
    FCloseBtn->FTop = (FTitleBarHeight - FCloseBtn->FHeight) / 2 + FMarginWidth;
    FMaximizeBtn = std::make_unique<TBrixTitleBarArrow>(this, false);
    FMaximizeBtn->FRelRight = FCloseBtn->FRelRight + FCloseBtn->FWidth + 5;
    FMaximizeBtn->FTop = (FTitleBarHeight - FMaximizeBtn->FHeight) / 2 + FMarginWidth;
    FMinimizeBtn = std::make_unique<TBrixTitleBarArrow>(this, true);
    FMinimizeBtn->FRelRight = FMaximizeBtn->FRelRight + FMaximizeBtn->FWidth + 3;
    FMinimizeBtn->FTop = (FTitleBarHeight - FMinimizeBtn->FHeight) / 2 + FMarginWidth;
    FModulCB = std::make_unique<TBrixTitleBarModule>(this);
    FModulCB->FRelRight = FMinimizeBtn->FRelRight + FMinimizeBtn->FWidth + 10;
    FModulCB->FTop = FMarginWidth + 2;

    FActiveTitleColor = clMenuTracking;
    FInactiveTitleColor = clInactiveTitleBar;

    FBotoane = std::make_unique<TBrixButtonList>();
    PrimaData = true;
    SetDoubleBuffered(true);
    ABO_Obj = nullptr;
    // A placeholder action with tag -1 that beeps when executed.
    NullAction = new TAction(Application);
    NullAction->SetTag(-1);
    NullAction->SetCaption("...?...");
    NullAction->OnExecute = [this](TObject* Sender) { NothingExecute(Sender); };
    // The application owns it and may free it first (at the end of the run).
    NullAction->FreeNotification(this);
    // Sets the caption for the kind the window has now; ReadLayout sets it again once the layout
    // has given the kind.
    SetModuleCaption();
}

void TBrixMainWnd::Notification(TComponent* AComponent, TOperation Operation) {
    // Keeps the stored pointers in step with freed components: NullAction, and any child form
    // registered for free notification in AddChild.
    TForm::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == NullAction) NullAction = nullptr;
    // A child freed without leaving the list (its view went with it) is forgotten.
    if (FChilds) FChilds->erase(std::remove(FChilds->begin(), FChilds->end(), AComponent), FChilds->end());
}

void TBrixMainWnd::SetModuleCaption() {
    // Date and retail modules show mlSpreListe's text, list modules show mlSpreDate's, and every
    // other kind gets an empty caption.
    switch (FKind) {
    case mDate:
    case mRetail:
        FModulCB->SetCaption(MLCtrl32()->mlSpreListe->Text());
        break;
    case mListe:
        FModulCB->SetCaption(MLCtrl32()->mlSpreDate->Text());
        break;
    default:
        FModulCB->SetCaption(String());
        break;
    }
}

TBrixMainWnd::~TBrixMainWnd() {
    // The band is freed first. The action's handler is cleared before the action is freed, so
    // nothing calls back into this window while it is being destroyed, and the hook user count is
    // dropped last.
    FreeBand();
    if (NullAction) {
        NullAction->OnExecute = nullptr;
        NullAction->Free();
        NullAction = nullptr;
    }
    RemoveKeyboardHookUser();
}

void TBrixMainWnd::ReadLayout() {
    ReadLayoutUpTo("TBrixMainWnd");
    // The caption follows the kind the layout gives, once.
    SetModuleCaption();
}

void TBrixMainWnd::Loaded() {
    TForm::Loaded();
    // After loading, the frame sizes go back to their fixed values whatever the layout stored, and
    // the child bounds become the whole form.
    FTitleBarHeight = 34;
    FMarginWidth = 4;
    FMinLeftChild = 0;
    FMinTopChild = 0;
    FMaxRightChild = Width();
    FMaxBottomChild = Height();
}

void TBrixMainWnd::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    // The system caption and thin borders are removed so the title strip can be painted here; the
    // thick frame keeps the sizing border.
    Params.Style &= ~(WS_DLGFRAME | WS_BORDER | WS_CAPTION);
    Params.Style |= WS_POPUP | WS_THICKFRAME;
}

void TBrixMainWnd::SetKind(TBrixModuleKind Value) {
    // Setting the same kind does nothing. Otherwise the module item is queued for a frame repaint
    // and the client area is invalidated for the new background.
    if (FKind == Value) return;
    FKind = Value;
    SwitchModul();
    Invalidate();
}

void TBrixMainWnd::SwitchModul() {
    // Queues only the module item and drops the whole-frame flag, so the next frame paint redraws
    // just that item.
    FWhatToNCPaint.Include(wtncpModul);
    FWhatToNCPaint.Exclude(wtncpAll);
    NCRepaint();
}

void TBrixMainWnd::EndHover() {
    // Clears the hover mark of every title item. Only items that were lit are queued for repaint,
    // and nothing is sent when none was.
    TWhatToNCPaints changed;
    auto putOut = [&](bool& Active, TWhatToNCPaint Element) {
        if (!Active) return;
        Active = false;
        changed += TWhatToNCPaints{Element};
    };
    putOut(FFirmaCB->FActive, wtncpFirma);
    putOut(FLunaCB->FActive, wtncpLuna);
    putOut(FLunaPrevCB->FActive, wtncpLunaPrev);
    putOut(FLunaNextCB->FActive, wtncpLunaNext);
    putOut(FModulCB->FActive, wtncpModul);
    putOut(FMinimizeBtn->FActive, wtncpMinimize);
    putOut(FMaximizeBtn->FActive, wtncpMaximize);
    putOut(FCloseBtn->FActive, wtncpExit);
    if (changed.Empty()) return;
    // Removing wtncpAll makes the frame paint redraw just the changed items, not the whole frame.
    FWhatToNCPaint = (FWhatToNCPaint + changed) - TWhatToNCPaints{wtncpAll};
    NCRepaint();
}

void TBrixMainWnd::NCRepaint() {
    // Until the window is on the screen nothing is seen: its first painting draws the frame whole.
    if (ComponentState().Contains(csLoading) || !OnScreen()) {
        FWhatToNCPaint = {wtncpAll};
        return;
    }
    // wParam 1 asks for the whole non-client area; FWhatToNCPaint decides which items are actually
    // drawn.
    SendMessage(this, WM_NCPAINT, 1, 0);
}

// --- rectangles ----------------------------------------------------------------------------------------
TRect TBrixMainWnd::GetTitleBarRect() const {
    // In screen coordinates, since Left and Top are the form's position: the strip just inside the
    // margin, FTitleBarHeight tall.
    return TRect(Left() + FMarginWidth, Top() + FMarginWidth, Left() + Width() - FMarginWidth,
                 Top() + FMarginWidth + FTitleBarHeight);
}

TRect TBrixMainWnd::ChooserScreenRect(const TBrixTitleBarCombo* Item) const {
    TRect t = GetTitleBarRect();
    // Chooser rectangles are stored relative to the title bar, so they are offset by its corner.
    TRect r = Item->FRect;
    OffsetRect(r, t.Left, t.Top);
    return r;
}

TRect TBrixMainWnd::RightItemScreenRect(const TBrixTitleBarArrow* Item) const {
    TRect r = Item->GetBoundingRect();
    // Adding Left + Width turns GetBoundingRect's negative x into screen x. y is offset by Top
    // alone, since FTop already includes the margin.
    OffsetRect(r, Left() + Width(), Top());
    return r;
}

TRect TBrixMainWnd::GetFirmaButtonRect() const {
    return ChooserScreenRect(FFirmaCB.get());
}

TRect TBrixMainWnd::GetLunaButtonRect() const {
    return ChooserScreenRect(FLunaCB.get());
}

TRect TBrixMainWnd::GetLunaNextButtonRect() const {
    return ChooserScreenRect(FLunaNextCB.get());
}

TRect TBrixMainWnd::GetLunaPrevButtonRect() const {
    return ChooserScreenRect(FLunaPrevCB.get());
}

TRect TBrixMainWnd::GetExitButtonRect() const {
    return RightItemScreenRect(FCloseBtn.get());
}

TRect TBrixMainWnd::GetMinButtonRect() const {
    return RightItemScreenRect(FMinimizeBtn.get());
}

TRect TBrixMainWnd::GetMaxButtonRect() const {
    return RightItemScreenRect(FMaximizeBtn.get());
}

TRect TBrixMainWnd::GetModulButtonRect() const {
    return RightItemScreenRect(FModulCB.get());
}

// --- clicks --------------------------------------------------------------------------------------------
void TBrixMainWnd::ClickFirma() {
    // Fires only while the item is hovered; the keyboard hook calls these methods.
    if (FFirmaCB->FActive && OnClickCombo) OnClickCombo(this, ctFirma);
}

void TBrixMainWnd::ClickLuna() {
    if (FLunaCB->FActive && OnClickCombo) OnClickCombo(this, ctLuna);
}

void TBrixMainWnd::ClickModul() {
    if (FModulCB->FActive && OnClickCombo) OnClickCombo(this, ctModul);
}

// --- painting the frame --------------------------------------------------------------------------------
void TBrixMainWnd::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_SETCURSOR:
        // When AnswerRightClick reports that it handled the message, the form never sees it.
        if (AnswerRightClick(this, Message)) return;
        break;
    case WM_HSCROLL:
        // After the default scroll handling, the tab control, when there is one, is repainted to
        // follow the scroll.
        TForm::WndProc(Message);
        if (FMenuTabCtrl) FMenuTabCtrl->Invalidate();
        return;
    case WM_NCMOUSELEAVE:
        EndHover();
        break;
    case WM_SYSCOMMAND:
        // Minimised, maximised or restored, the window no longer lies under the mouse where it did.
        if (int cmd = static_cast<int>(Message.WParam & 0xFFF0);
            cmd == SC_MINIMIZE || cmd == SC_MAXIMIZE || cmd == SC_RESTORE)
            EndHover();
        break;
    case WM_NCPAINT:
    case WM_NCACTIVATE:
        // While the window is being destroyed, these messages go to the default handling without
        // any custom frame.
        if (!ComponentState().Contains(csDestroying)) {
            // The window painting its frame (shown, uncovered, restored) wants all of it.
            if (Message.Msg == WM_NCPAINT && PaintingFrame()) FWhatToNCPaint = {wtncpAll};
            // The system's own frame painting goes under a whole-frame painting only: a repaint of one
            // item would otherwise wipe the margins it does not redraw.
            if (Message.Msg == WM_NCACTIVATE) {
                // The new state is drawn at the frame's next paint event, with the other changes due.
                FWindowActive = Message.WParam != 0;
                // Losing activation also puts out any lit items. The whole frame is queued because
                // every item changes colour.
                if (!FWindowActive) EndHover();
                FWhatToNCPaint = {wtncpAll};
                // Result 1 lets the activation change go ahead; the invalidated frame then arrives
                // as a WM_NCPAINT that draws the new state.
                Message.Result = 1;
                InvalidateFrame();
                return;
            }
            // Only a whole-frame paint lets the default handler draw first; partial paints go
            // straight to DrawFrame.
            if (FWhatToNCPaint.Contains(wtncpAll)) TForm::WndProc(Message);
            if (WindowState() != wsMinimized) {
                // Minimised windows get no custom frame. The active state is read again here
                // because a paint can arrive without a WM_NCACTIVATE before it.
                FWindowActive = GetActiveWindow() == this;
                DrawFrame();
            }
            return;
        }
        break;
    default:
        break;
    }
    TForm::WndProc(Message);
}

void TBrixMainWnd::DoShow() {
    TForm::DoShow();
    // The labels that place themselves as they paint take their places while the window is not yet on the
    // screen: its first painting then draws them there, instead of moving them and painting again.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* label = dynamic_cast<TBrixFmtLabel*>(Components(i)); label && label->Visible())
            label->Place();
}

void TBrixMainWnd::DrawFrame() {
    // Title strip and margins are drawn in window coordinates, with (0,0) at the window's outer
    // corner.
    TWindowCanvas canvas(this);
    DrawTitleBar(&canvas);
    if (FWhatToNCPaint.Contains(wtncpAll)) DrawMargins(&canvas);
}

void TBrixMainWnd::DrawTitleBar(TCanvas* Canvas) {
    // Without the title slice picture, nothing is drawn and the queued items stay queued.
    TBitmap* slice = FacesGetImage(FaceTitleSlice);
    if (!slice) return;
    int offset = 0;
    // On screens wider than 1024, the choosers slide 90 pixels left when the window is narrower
    // than 1125 and back when it widens again; atNormal tells where they stand now.
    if (BrixMainWndScreen().Width > 1024) {
        bool atNormal = FFirmaCB->FRect.Left == FNormalFirmaLeft;
        if (Width() < 1125 && atNormal)
            offset = -90;
        else if (Width() >= 1125 && !atNormal)
            offset = 90;
    }
    // Any slide forces a whole repaint so the strip is redrawn over the choosers' old places.
    if (offset != 0) FWhatToNCPaint = {wtncpAll};
    bool all = FWhatToNCPaint.Contains(wtncpAll);
    bool active = FWindowActive;
    TColor colour = active ? 0x613105 : 0x9A9A9A;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(colour);
    Canvas->Pen()->SetColor(colour);
    // A whole repaint first tiles the strip 38 high, to 100 pixels past the clip's right edge, and
    // draws the active or inactive logo at x 10.
    if (all) {
        TRect clip = Canvas->ClipRect();
        TileRect(Canvas, TRect(0, 0, clip.Right + 100, 38), slice);
        if (TBitmap* logo = active ? FSiglaBrixImg : FSiglaBrixImg2) Canvas->Draw(10, 0, logo);
    }

    struct TChooser {
        TBrixTitleBarCombo* Item;
        TWhatToNCPaint Element;
        bool Shown;
    };
    TChooser choosers[] = {{FFirmaCB.get(), wtncpFirma, DrawsFirma(FKind)},
                           {FLunaCB.get(), wtncpLuna, DrawsLuna(FKind)},
                           {FLunaPrevCB.get(), wtncpLunaPrev, DrawsLuna(FKind)},
                           {FLunaNextCB.get(), wtncpLunaNext, DrawsLuna(FKind)}};
    // Every chooser takes the window's active state, drawn now or not, so a later partial paint
    // uses the right colours.
    for (TChooser& c : choosers)
        c.Item->FTitleDisabled = !active;
    for (TChooser& c : choosers) {
        // A partial paint redraws only the queued choosers, each over a fresh slice tile so its
        // old look is wiped. During a slide the whole frame is queued, so every chooser moves
        // together.
        if (!all && !FWhatToNCPaint.Contains(c.Element)) continue;
        c.Item->FRect.Left += offset;
        c.Item->FRect.Right += offset;
        if (!all) TileRect(Canvas, c.Item->FRect, slice);
        // Hidden choosers still move with the offset, so their rectangles stay in line with the
        // others for hit tests and MinTrackWidth.
        if (c.Shown) c.Item->Draw(Canvas);
    }

    FModulCB->FDisabled = !active;
    if (all || FWhatToNCPaint.Contains(wtncpModul)) {
        FModulCB->SetEnabled(active);
        FModulCB->FWindowWidth = Width();
        if (DrawsLuna(FKind)) FModulCB->Draw(Canvas);
    }
    // The minimise and maximise items, like the close item after them, are redrawn on every call,
    // whole or partial.
    for (TBrixTitleBarArrow* a : {FMinimizeBtn.get(), FMaximizeBtn.get()}) {
        a->FWindowWidth = Width();
        a->FDisabled = !active;
        if (DrawsMinMax(FKind)) a->Draw(Canvas);
    }
    FCloseBtn->SetEnabled(active);
    FCloseBtn->FWindowWidth = Width();
    FCloseBtn->Draw(Canvas);
    // The queue goes back to the whole frame, so a paint that no queued change comes before
    // redraws everything.
    FWhatToNCPaint = {wtncpAll};
}

void TBrixMainWnd::DrawMargins(TCanvas* Canvas) {
    // Draws FMarginWidth rings of one-pixel lines, ring i in FMarginColor[i], stopping early when
    // the colours run out. A side is drawn only where the clip reaches it: with margin 4 and w
    // 800, the right side's rings are columns 799 down to 796.
    TRect clip = Canvas->ClipRect();
    int w = Width(), h = Height();
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetWidth(1);
    for (int i = 0; i < FMarginWidth && i < static_cast<int>(FMarginColor.size()); ++i) {
        Canvas->Pen()->SetColor(FMarginColor[i]);
        if (clip.Left <= i) {
            Canvas->MoveTo(i, i);
            Canvas->LineTo(i, clip.Bottom - i);
        }
        if (clip.Right >= w - i) {
            Canvas->MoveTo(w - i - 1, clip.Top + i);
            Canvas->LineTo(w - i - 1, clip.Bottom - i);
        }
        if (clip.Top <= i) {
            Canvas->MoveTo(clip.Left + i, i);
            Canvas->LineTo(clip.Right - i, i);
        }
        if (clip.Bottom >= h - i) {
            Canvas->MoveTo(clip.Left + i, h - i - 1);
            Canvas->LineTo(clip.Right - i, h - i - 1);
        }
    }
}

void TBrixMainWnd::WMEraseBkgnd(TWMEraseBkgnd& Message) {
    // The background is painted here in place of the default erase, and Result 1 tells the system
    // the erase is done.
    PaintBackground(Message.DC());
    Message.Result = 1;
}

void TBrixMainWnd::PaintBackground(TCanvas* DC) {
    // Gradient colours come from per-kind tables indexed by FKind; TileBmp receives the picture
    // mode chosen.
    PaintMainWndBackground(DC, ClientRect(), BackgroundPicture(FKind), BrixGradientStart[FKind],
                           BrixGradientEnd[FKind], TileBmp);
}

// --- the window system's questions ---------------------------------------------------------------------
void TBrixMainWnd::WMNCCalcSize(TWMNCCalcSize& Message) {
    // After the default sizing, the client rectangle is shrunk by the margin and title bar minus
    // the system frame size. With margin 4, title 34 and frame 4, the top moves down 4 + 34 - 4 +
    // 1 = 35, and each other side moves in by 1.
    TForm::WMNCCalcSize(Message);
    TNCCalcSizeParams* p = Message.CalcSize_Params();
    // Minimised windows, and messages without rectangles, keep the default result.
    if (!p || WindowState() == wsMinimized) return;
    int cx = GetSystemMetrics(SM_CXFRAME), cy = GetSystemMetrics(SM_CYFRAME);
    TRect& r = p->rgrc[0];
    r.Top += FMarginWidth + FTitleBarHeight - cy + 1;
    r.Left += FMarginWidth - cx + 1;
    r.Bottom -= FMarginWidth - cy + 1;
    r.Right -= FMarginWidth - cx + 1;
    Message.Result = 0;
}

bool TBrixMainWnd::TestItem(bool& Active, const TRect& R, int Code, TWhatToNCPaint Element, TPoint P,
                            LRESULT& Result) {
    // Marks the item active only while P lies inside R, writing Code into Result in that case. A
    // change either way queues that item alone for repaint, and among overlapping items the last
    // one tested wins.
    bool was = Active;
    Active = false;
    if (PtInRect(R, P)) {
        Result = Code;
        Active = true;
    }
    if (was != Active) {
        FWhatToNCPaint = (FWhatToNCPaint + TWhatToNCPaints{Element}) - TWhatToNCPaints{wtncpAll};
        NCRepaint();
    }
    return Active;
}

void TBrixMainWnd::WMNCHitTest(TWMNCHitTest& Message) {
    TForm::WMNCHitTest(Message);
    if (WindowState() == wsMinimized) return;
    TPoint p = Message.Pos();
    if (PtInRect(GetTitleBarRect(), p)) {
        // Any point in the title strip counts as caption, so it drags the window, unless an item
        // claims it. Which items are tested depends on the kind, and the choosers and module item
        // are tested only while this window is active.
        Message.Result = HTCAPTION;
        TestItem(FCloseBtn->FActive, GetExitButtonRect(), HTEXIT, wtncpExit, p, Message.Result);
        if (FKind != mDocument) {
            if (FKind != mListe) {
                TestItem(FMinimizeBtn->FActive, GetMinButtonRect(), HTMINIMIZE, wtncpMinimize, p,
                         Message.Result);
                TestItem(FMaximizeBtn->FActive, GetMaxButtonRect(), HTMAXIMIZE, wtncpMaximize, p,
                         Message.Result);
            }
            if (GetActiveWindow() == this) {
                if (FKind != mService) {
                    TestItem(FFirmaCB->FActive, GetFirmaButtonRect(), HTFIRMA, wtncpFirma, p, Message.Result);
                    TestItem(FLunaCB->FActive, GetLunaButtonRect(), HTLUNA, wtncpLuna, p, Message.Result);
                    TestItem(FLunaNextCB->FActive, GetLunaNextButtonRect(), HTLUNANEXT, wtncpLunaNext, p,
                             Message.Result);
                    TestItem(FLunaPrevCB->FActive, GetLunaPrevButtonRect(), HTLUNAPREV, wtncpLunaPrev, p,
                             Message.Result);
                }
                TestItem(FModulCB->FActive, GetModulButtonRect(), HTMODUL, wtncpModul, p, Message.Result);
            }
        }
        return;
    }
    // The sides never size the window; the bottom edge does not while it is maximised.
    if (Message.Result == HTLEFT || Message.Result == HTRIGHT)
        Message.Result = HTBORDER;
    else if (Message.Result == HTBOTTOM && WindowState() == wsMaximized)
        Message.Result = HTBORDER;
}

int TBrixMainWnd::MinTrackWidth() const {
    // Room for the choosers (as they stand in a narrow window) and, right of them, the right-hand items.
    int left = 10 + FLogoWidth;
    if (DrawsFirma(FKind)) {
        const TBrixTitleBarCombo* last = DrawsLuna(FKind) ? FLunaNextCB.get() : FFirmaCB.get();
        // slide undoes whatever offset the choosers have now, and the 90 puts them where a narrow
        // window shows them on wide screens, so the result does not depend on the current width.
        int slide = FNormalFirmaLeft - FFirmaCB->FRect.Left;
        left = last->FRect.Right + slide - (BrixMainWndScreen().Width > 1024 ? 90 : 0);
    }
    return left + FLunaGap + FModulCB->FRelRight + FModulCB->FWidth;
}

void TBrixMainWnd::WMGetMinMaxInfo(TWMGetMinMaxInfo& Message) {
    TForm::WMGetMinMaxInfo(Message);
    TMinMaxInfo* mmi = Message.MinMaxInfo();
    if (!mmi) return;
    // Maximised, the window covers the work area (wherever the work area starts) but its last row, so that
    // a panel hidden at the screen's bottom edge can still come up.
    TRect wa = BrixMainWndScreen().WorkArea;
    mmi->ptMaxSize = TPoint(wa.Width(), wa.Height() - 1);
    mmi->ptMaxPosition = wa.TopLeft();
    // The minimum height is the title bar between two margins: 4 + 34 + 4 = 42 with the fixed
    // sizes.
    mmi->ptMinTrackSize.Y = 2 * FMarginWidth + FTitleBarHeight;
    mmi->ptMinTrackSize.X = MinTrackWidth();
    Message.Result = 0;
}

void TBrixMainWnd::WMSettingChange(TWMSettingChange& Message) {
    TForm::WMSettingChange(Message);
    // Only work-area changes matter here. A maximised window is fitted again by asking its own
    // WM_GETMINMAXINFO for the new area.
    if (Message.Flag() != SPI_SETWORKAREA) return;
    FrameChanged();
    if (WindowState() == wsMaximized) {
        TMinMaxInfo mmi;
        mmi.ptMaxSize = TPoint(Width(), Height());
        mmi.ptMaxPosition = TPoint(Left(), Top());
        Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        SetBounds(mmi.ptMaxPosition.X, mmi.ptMaxPosition.Y, mmi.ptMaxSize.X, mmi.ptMaxSize.Y);
    }
    FWhatToNCPaint = {wtncpAll};
    NCRepaint();
}

void TBrixMainWnd::WMWindowPosChanged(TWMWindowPosChanged& Message) {
    TForm::WMWindowPosChanged(Message);
    // Any move or resize repaints the whole frame, since the right-hand items follow the width.
    FWhatToNCPaint = {wtncpAll};
    NCRepaint();
}

void TBrixMainWnd::WMSetCursor(TWMSetCursor& Message) {
    // Clicks on title items are recognised from the mouse message carried by WM_SETCURSOR. A press
    // whose hit code lies between HTFIRMA and HTMODUL, on this window while it is active, arms
    // LBUTTONDOWN, and the release on this window then acts.
    int ht = Message.HitTest();
    Word mouse = Message.MouseMsg();
    if (mouse == WM_LBUTTONDOWN) {
        LBUTTONDOWN =
            Message.CursorWnd() == this && GetActiveWindow() == this && ht >= HTFIRMA && ht <= HTMODUL;
    } else if (mouse == WM_LBUTTONUP && Message.CursorWnd() == this && LBUTTONDOWN) {
        // The item under the release decides, whichever one the press was on.
        LBUTTONDOWN = false;
        switch (ht) {
        case HTFIRMA:
            if (OnClickCombo) OnClickCombo(this, ctFirma);
            break;
        case HTLUNA:
            if (OnClickCombo) OnClickCombo(this, ctLuna);
            break;
        case HTLUNANEXT:
            if (OnClickCombo) OnClickCombo(this, ctLunaNext);
            break;
        case HTLUNAPREV:
            if (OnClickCombo) OnClickCombo(this, ctLunaPrev);
            break;
        case HTMODUL:
            if (OnClickCombo) OnClickCombo(this, ctModul);
            break;
        case HTEXIT:
            SendMessage(this, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case HTMINIMIZE:
            SendMessage(this, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            break;
        case HTMAXIMIZE:
            SendMessage(this, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            break;
        default:
            break;
        }
    }
    // The default cursor handling follows in every case.
    TForm::WMSetCursor(Message);
}

void TBrixMainWnd::WMNCLButtonDblClk(TWMNCMouse& Message) {
    // A double-click in the caption toggles between maximised and restored; other areas get the
    // default handling.
    if (Message.HitTest() == HTCAPTION) {
        SendMessage(this, WM_SYSCOMMAND, WindowState() == wsMaximized ? SC_RESTORE : SC_MAXIMIZE, 0);
        return;
    }
    TForm::WMNCLButtonDblClk(Message);
}

void TBrixMainWnd::WMMouseMove(TWMMouse& Message) {
    TForm::WMMouseMove(Message);
    // Leaving the strip for the client area puts out the close and module items.
    if (FCloseBtn->FActive) {
        FCloseBtn->FActive = false;
        FWhatToNCPaint = (FWhatToNCPaint + TWhatToNCPaints{wtncpExit}) - TWhatToNCPaints{wtncpAll};
        NCRepaint();
    }
    if (FModulCB->FActive) {
        FModulCB->FActive = false;
        FWhatToNCPaint = (FWhatToNCPaint + TWhatToNCPaints{wtncpModul}) - TWhatToNCPaints{wtncpAll};
        NCRepaint();
    }
}

void TBrixMainWnd::WMSize(TWMSize& Message) {
    // The child bounds follow the client size on every resize, before the form's own handling.
    FMaxRightChild = Message.Width();
    FMaxBottomChild = Message.Height();
    TForm::WMSize(Message);
}

void TBrixMainWnd::WMEnable(TWMEnable& Message) {
    // Disabling the window stores each button's own enabled state in the list and then disables
    // the button. Enabling restores the stored state, so buttons that were disabled before stay
    // disabled.
    for (int i = 0; i < FBotoane->Count(); ++i) {
        TControl* b = FBotoane->GetButton(i);
        if (!b) continue;
        if (Message.Enabled()) {
            b->SetEnabled(FBotoane->GetEnabled(i));
        } else {
            FBotoane->SetEnabled(i, b->Enabled());
            b->SetEnabled(false);
        }
    }
    TForm::WMEnable(Message);
}

// --- the rubber band -----------------------------------------------------------------------------------
void TBrixMainWnd::DblClick() {
    // Marks the double-click so that the mouse-down which follows it starts no band.
    FDblClicked = true;
    TForm::DblClick();
}

void TBrixMainWnd::FreeBand() {
    // The field is cleared before the delete so nothing reaches the band while it is freed;
    // deleting a null band does nothing.
    TBrixRubberBand* band = FResizeCursor;
    FResizeCursor = nullptr;
    delete band;
}

void TBrixMainWnd::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FDblClicked) {
        FDblClicked = false;
        return;
    }
    // Right-button presses leave any band alone. A band starts only when ABO_Obj exists at edit
    // level 0, and any earlier band is freed first.
    if (Button != mbRight) {
        FInSelect = ABO_Obj && ABO_Obj->EditLevel() == 0;
        FreeBand();
        if (FInSelect) {
            FResizeCursor = new TBrixRubberBand(this);
            FResizeCursor->SetParent(this);
            FResizeCursor->StartAt(X, Y);
            FResizeCursor->BringToFront();
            FResizeCursor->Invalidate();
        }
    }
    TForm::MouseDown(Button, Shift, X, Y);
    FDblClicked = false;
}

void TBrixMainWnd::MouseMove(TShiftState Shift, int X, int Y) {
    // While a band exists, mouse moves stretch it from its start point.
    if (FResizeCursor) FResizeCursor->DragTo(X, Y);
    TForm::MouseMove(Shift, X, Y);
}

void TBrixMainWnd::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TForm::MouseUp(Button, Shift, X, Y);
    if (FResizeCursor) {
        // The band's bounds are read before it is freed, then handed to ABO_Obj as the selection
        // area.
        int l = FResizeCursor->BandLeft(), t = FResizeCursor->BandTop();
        int w = FResizeCursor->BandWidth(), h = FResizeCursor->BandHeight();
        FreeBand();
        if (ABO_Obj) ABO_Obj->SelectItems(l, t, w, h);
    }
    FInSelect = false;
}

// --- children ------------------------------------------------------------------------------------------
void TBrixMainWnd::GetChildrenRect(TRect& R) {
    R = ClientRect();
}

void TBrixMainWnd::AddChild(TCustomForm* Form) {
    // A form new to the list is cascaded 20 pixels per child, 5 past the minimum corner: the third
    // child goes to 45 + MinLeftChild, 45 + MinTopChild.
    if (!FChilds || !Form) return;
    if (std::find(FChilds->begin(), FChilds->end(), Form) == FChilds->end()) {
        FChilds->push_back(Form);
        Form->FreeNotification(this);
        int n = static_cast<int>(FChilds->size());
        Form->SetLeft((n - 1) * 20 + FMinLeftChild + 5);
        Form->SetTop((n - 1) * 20 + FMinTopChild + 5);
    }
    TRect r;
    GetChildrenRect(r);
    // A form that runs past the client's right edge is moved left to end there, and shrunk to the
    // client width if that pushes it below 0; the bottom edge is handled the same way.
    if (Form->Left() + Form->Width() > r.Right - r.Left) {
        Form->SetLeft(r.Right - Form->Width());
        if (Form->Left() < 0) {
            Form->SetWidth(r.Right - r.Left);
            Form->SetLeft(r.Left);
        }
    }
    if (Form->Top() + Form->Height() > r.Bottom) {
        Form->SetTop(r.Bottom - Form->Height());
        if (Form->Top() < 0) {
            Form->SetHeight(r.Bottom - r.Top);
            Form->SetTop(r.Top);
        }
    }
    // A form that now fills the client exactly is told it is maximised, when it supports that
    // interface.
    if (Form->Width() == r.Width() && Form->Height() == r.Height())
        if (auto* m = dynamic_cast<IBrixMaximizedChild*>(Form)) m->SetMaximized(true);
}

void TBrixMainWnd::RemoveChild(TCustomForm* Form) {
    if (!FChilds) return;
    // Removing a form that is not in the list changes nothing, and a null form is allowed.
    FChilds->erase(std::remove(FChilds->begin(), FChilds->end(), Form), FChilds->end());
    if (Form) Form->RemoveFreeNotification(this);
    // The focus goes to the window under the topmost one inside this window, or to the top window.
    TWinControl* next = FWinControls.size() >= 2 ? FWinControls[FWinControls.size() - 2] : nullptr;
    if (next && next->CanFocus())
        ::SetFocus(next);
    else if (Screen->FormCount() > 0 && Screen->Forms(0)->CanFocus())
        ::SetFocus(Screen->Forms(0));
}

int TBrixMainWnd::GetChildCount() const {
    // -1 tells a missing list apart from an empty one.
    return FChilds ? static_cast<int>(FChilds->size()) : -1;
}

// --- hooks ---------------------------------------------------------------------------------------------
int TBrixMainWnd::TopActionCenter() {
    // These give default answers: a top of 34, no action, a beep for the placeholder action, no
    // actions by name or tag, and "?" for list names.
    return 34;
}

void TBrixMainWnd::ExecActionCenter() {}

void TBrixMainWnd::NothingExecute(TObject*) {
    MessageBeep(0);
}

TAction* TBrixMainWnd::GetActionByName(const String&) {
    return nullptr;
}

TAction* TBrixMainWnd::GetActionByTag(int) {
    return nullptr;
}

String TBrixMainWnd::GetListNameByTag(int) {
    return "?";
}

void TBrixMainWnd::EnableButtons() {}

void TBrixMainWnd::AddOperand(const TValue&, const TValue&, const TValue&, const TValue&) {}

// ====================================================================================================
// registration
// ====================================================================================================
namespace {
// Runs once during static initialisation, registering the enum names and this class's properties
// and event so they can be read and written by name.
const bool registered = [] {
    RegisterEnum<TBrixModuleKind>({{"mDate", mDate},
                                   {"mListe", mListe},
                                   {"mDocument", mDocument},
                                   {"mService", mService},
                                   {"mRetail", mRetail},
                                   {"mRestaurant", mRestaurant}});
    RegisterEnum<TComboType>({{"ctFirma", ctFirma},
                              {"ctLuna", ctLuna},
                              {"ctLunaPrev", ctLunaPrev},
                              {"ctLunaNext", ctLunaNext},
                              {"ctModul", ctModul}});
    RegisterClassInfo<TBrixMainWnd, TForm>("TBrixMainWnd")
        .Prop("TitleBarHeight", &TBrixMainWnd::TitleBarHeight, &TBrixMainWnd::SetTitleBarHeight)
        .Prop("MarginWidth", &TBrixMainWnd::MarginWidth, &TBrixMainWnd::SetMarginWidth)
        .ColorProp("ActiveTitleColor", &TBrixMainWnd::ActiveTitleColor, &TBrixMainWnd::SetActiveTitleColor)
        .ColorProp("InactiveTitleColor", &TBrixMainWnd::InactiveTitleColor,
                   &TBrixMainWnd::SetInactiveTitleColor)
        .Prop("SiglaPoz", &TBrixMainWnd::SiglaPoz, &TBrixMainWnd::SetSiglaPoz)
        .Prop("MinLeftChild", &TBrixMainWnd::MinLeftChild, &TBrixMainWnd::SetMinLeftChild)
        .Prop("MinTopChild", &TBrixMainWnd::MinTopChild, &TBrixMainWnd::SetMinTopChild)
        .Prop("MaxRightChild", &TBrixMainWnd::MaxRightChild, &TBrixMainWnd::SetMaxRightChild)
        .Prop("MaxBottomChild", &TBrixMainWnd::MaxBottomChild, &TBrixMainWnd::SetMaxBottomChild)
        .Prop("Kind", &TBrixMainWnd::Kind, &TBrixMainWnd::SetKind)
        .RefProp("CurrentChild", &TBrixMainWnd::CurrentChild, &TBrixMainWnd::SetCurrentChild)
        .EventProp("OnClickCombo", &TBrixMainWnd::OnClickCombo);
    return true;
}();
} // namespace
