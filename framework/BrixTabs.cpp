/*
 * Draws page-control tabs from a face bitmap of ten equal columns, the first five for the selected
 * tab and the last five for the others. The constructor fetches the face into FImageBuffer and,
 * for the plain control, keeps a copy recoloured by MiddleColor; RecalcTabLayout derives tab width
 * and height from the face and the size properties. WndProc refuses to select tabs whose
 * TBrixTabSheet is disabled and re-lays the tabs as pages come and go. PaintWindow fills the page
 * area and its frame, then PaintTabs calls PaintTab for each visible tab, which lays face pieces
 * and passes the text to PaintCaption.
 */
#include "framework/BrixTabs.h"

#include "framework/BrixImageSource.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// A null or zero-sized bitmap counts as empty, so callers never read pixels from it.
bool HasPixels(const TBitmap* B) {
    return B && B->Width() > 0 && B->Height() > 0;
}

// Captions are drawn on one line, centred both ways in the tab rectangle.
constexpr unsigned CaptionFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

void Line(TCanvas* C, TColor Color, int X1, int Y1, int X2, int Y2) {
    C->Pen()->SetColor(Color);
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
}

} // namespace

// ====================================================================================================
// TBrixTabSheet
// ====================================================================================================
TBrixTabSheet::TBrixTabSheet(TComponent* AOwner) : TTabSheet(AOwner) {}

void TBrixTabSheet::SetTabEnabled(bool Value) {
    if (FTabEnabled == Value) return;
    FTabEnabled = Value;
    // The page control repaints so the tab's caption switches between normal and greyed text.
    if (PageControl()) PageControl()->Invalidate();
}

// ====================================================================================================
// TBrixTabCtrl32
// ====================================================================================================
TBrixTabCtrl32::TBrixTabCtrl32(TComponent* AOwner)
    : TPageControl(AOwner), FTitleFont(std::make_unique<TFont>()), FTmpFont(std::make_unique<TFont>()) {
    // Any change to the title font repaints, including changes made on the font object itself
    // rather than through SetTitleFont.
    FTitleFont->OnChange = [this](TObject*) { Invalidate(); };
    SetOwnerDraw(true);
    // Only an image source with a face that has pixels gives a tinted copy; without one
    // FTabCtlFace stays empty and AdjustTabColor does nothing.
    if (ImageSource && !FTabCtlFace) {
        FImageBuffer = TBrixCustomImageProvider::FacesGetImage(FaceTabCtrlFace);
        if (HasPixels(FImageBuffer)) {
            FTabCtlFace = std::make_unique<TBitmap>();
            FTabCtlFace->Assign(FImageBuffer);
        }
        // No repaint from the constructor; the layout is computed as pages are inserted or the
        // control is sized.
        AdjustTabColor(false);
    }
    SetParentColor(true);
}

TBrixTabCtrl32::~TBrixTabCtrl32() = default;

void TBrixTabCtrl32::SetMiddleColor(TColor Value) {
    if (FMiddleColor == Value) return;
    FMiddleColor = Value;
    AdjustTabColor(true);
}

void TBrixTabCtrl32::SetTabWSize(int Value) {
    if (FTabWSize == Value) return;
    FTabWSize = Value;
    RecalcTabLayout(-1);
    Invalidate();
}

void TBrixTabCtrl32::SetTabHSize(int Value) {
    if (FTabHSize == Value) return;
    FTabHSize = Value;
    RecalcTabLayout(-1);
    Invalidate();
}

void TBrixTabCtrl32::SetCustomTabWidth(int Value) {
    if (FCustomTabWidth == Value) return;
    FCustomTabWidth = Value;
    RecalcTabLayout(-1);
    Invalidate();
}

void TBrixTabCtrl32::SetTitleFont(TFont* Value) {
    FTitleFont->Assign(Value);
    Invalidate();
}

void TBrixTabCtrl32::SetShorcutColor(TColor Value) {
    if (FShortcutColor == Value) return;
    FShortcutColor = Value;
    Invalidate();
}

// Single-line tabs share the width evenly, each two pixels narrower: 400 wide with 4 pages gives
// 400 / 4 - 2 = 98. Multi-line tabs span the control; with no pages, half the face width is used,
// or 0 without a face.
int TBrixTabCtrl32::PlainTabWidth() const {
    const TBitmap* face = Face();
    if (MultiLine()) return Width() - 2;
    if (PageCount() == 0) return face ? face->Width() / 2 : 0;
    return Width() / PageCount() - 2;
}

void TBrixTabCtrl32::RecalcTabLayout(int PageIndex) {
    TBitmap* face = Face();
    // A custom width applies only to menu controls and only when positive.
    SetTabWidth(FMenu && FCustomTabWidth > 0 ? FCustomTabWidth : PlainTabWidth());
    const int faceHeight = face ? face->Height() : 0;
    // A set TabHSize cannot go below the face height less 12: a face 30 high with TabHSize 10
    // gives max(10, 18) = 18; when unset, the face height is used.
    SetTabHeight(FTabHSize != 0 ? std::max(FTabHSize, faceHeight - 12) : faceHeight);
    // The page takes the colour of the face pixel at column 3 of its last row; an index of -1
    // skips this.
    if (HasPixels(face) && PageIndex >= 0 && PageIndex < PageCount())
        Pages(PageIndex)->SetColor(face->Canvas()->Pixels(3, face->Height() - 1));
}

void TBrixTabCtrl32::AdjustTabColor(bool Repaint) {
    if (!FTabCtlFace || !HasPixels(FImageBuffer)) return;
    // Always from the original face: recolouring a recoloured copy would chase shades already replaced.
    FTabCtlFace->Assign(FImageBuffer);
    RecolorTabFace(FTabCtlFace.get(), FMiddleColor);
    if (Repaint) {
        // Recolouring changes the face pixels RecalcTabLayout samples, so the active page's colour
        // is refreshed.
        RecalcTabLayout(ActivePageIndex());
        Invalidate();
    }
}

int TBrixTabCtrl32::PageOfTab(int Tab) const {
    TTabSheet* p = TabPage(Tab);
    return p ? p->PageIndex() : -1;
}

bool TBrixTabCtrl32::CanShowTab(int Index) {
    if (ComponentState().Contains(csDesigning)) return true;
    if (Index < 0 || Index >= PageCount()) return false;
    auto* sheet = dynamic_cast<TBrixTabSheet*>(Pages(Index));
    return !sheet || sheet->TabEnabled();
}

void TBrixTabCtrl32::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case TCM_SETCURSEL:
        // While loading, every selection passes, so the streamed active page is set.
        if (ComponentState().Contains(csLoading)) break;
        // WParam holds a tab index, which differs from the page index when tabs are hidden; -1 in
        // Result refuses the selection.
        if (!CanShowTab(PageOfTab(static_cast<int>(static_cast<LPARAM>(Message.WParam))))) {
            Message.Result = -1;
            return;
        }
        break;
    case TCM_INSERTITEM:
        // The base inserts the tab first, so PageOfTab can find the new page.
        TPageControl::WndProc(Message);
        if (PageCount() > 0) {
            const int page = PageOfTab(static_cast<int>(Message.WParam));
            if (Face()) RecalcTabLayout(page);
            // In the designer a new page becomes active, except while the form is loading.
            if (ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading))
                SetActivePageIndex(page);
        }
        return;
    case TCM_DELETEITEM:
        TPageControl::WndProc(Message);
        // At run time the selection after a delete is left to the base control.
        if (ComponentState().Contains(csDesigning)) {
            RecalcTabLayout(-1);
            if (PageCount() > 0) SetActivePageIndex(0);
        }
        return;
    case CN_NOTIFY: {
        auto* n = reinterpret_cast<TNMTabChange*>(Message.LParam);
        if (n && n->hdr.code == TCN_SELCHANGING) {
            // The tab the change goes to, whatever asked for it (the mouse or a key).
            Message.Result = CanChange() && CanShowTab(PageOfTab(n->NewTab)) ? 0 : 1;
            return;
        }
        if (n && n->hdr.code == TCN_SELCHANGE) {
            // Handled here without passing the message on, so Change runs once per selection.
            Change();
            return;
        }
        break;
    }
    default:
        break;
    }
    TPageControl::WndProc(Message);
}

void TBrixTabCtrl32::WMSize(TWMSize& Message) {
    // A zero width or height is skipped, since PlainTabWidth would then come out negative.
    if (Message.Width() > 0 && Message.Height() > 0) RecalcTabLayout(-1);
    TPageControl::WMSize(Message);
}

// --- painting ----------------------------------------------------------------------------------------------

void TBrixTabCtrl32::PaintCaption(TCanvas* Canvas, int PageIndex, TRect Rect, bool Selected, bool Focused,
                                  bool Enabled, bool Scaled) {
    const String caption = Pages(PageIndex)->Caption();
    // The canvas font is saved here and restored at the end, so drawing a caption leaves the
    // canvas font as it was.
    FTmpFont->Assign(Canvas->Font());
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->Assign(FTitleFont.get());
    if (!Scaled) Canvas->Font()->SetHeight(FTitleFont->Height());
    if (Enabled) {
        TFontStyles style = Canvas->Font()->Style();
        if (Selected)
            style.Include(fsBold);
        else if (FMenu)
            style.Exclude(fsBold);
        Canvas->Font()->SetStyle(style);
        if (Focused && !FMenu) Canvas->Font()->SetColor(0x0000FF);
        PaintLabelText(Canvas, caption, Rect, CaptionFlags, FShortcutColor);
    } else {
        // A disabled tab draws its caption greyed, with none of the selection or focus styles.
        DrawDisabledText(Canvas, Rect, caption, clBtnShadow, CaptionFlags);
    }
    Canvas->Font()->Assign(FTmpFont.get());
}

void TBrixTabCtrl32::PaintTab(TCanvas* Canvas, int PageIndex, bool Selected, bool Focused, bool Enabled) {
    if (TabPosition() != tpTop) return;
    TBitmap* face = Face();
    const TRect r = TabRect(Pages(PageIndex)->TabIndex());
    // Each of the ten face columns is w wide: a 200-pixel face gives w = 20, and base picks
    // columns 0-4 when selected and 5-9 otherwise.
    const int w = face->Width() / 10;
    const int h = face->Height();
    // A face too narrow for its ten columns has no pieces to lay; the caption is still drawn.
    if (w > 0) {
        const int base = Selected ? 0 : 5 * w;
        const int tabH = r.Height();
        const auto piece = [&](int Column, int X, int Width, bool Keyed) {
            const int sx = base + Column * w;
            const auto copy = [&](TRect Dest, TRect Source) {
                if (Dest.Width() <= 0 || Dest.Height() <= 0 || Source.Height() <= 0) return;
                // Keyed pieces treat the colour of the face's top-left pixel as transparent.
                if (Keyed)
                    Canvas->BrushCopy(Dest, face, Source, face->Canvas()->Pixels(0, 0));
                else
                    Canvas->CopyRect(Dest, face->Canvas(), Source);
            };
            // The top 8 and bottom 4 rows keep their height and only the middle rows stretch, so
            // the ends keep their shape at any tab height.
            copy(TRect(X, r.Top, X + Width, r.Top + 8), TRect(sx, 0, sx + w, 8));
            copy(TRect(X, r.Top + tabH - 4, X + Width, r.Bottom), TRect(sx, h - 4, sx + w, h));
            copy(TRect(X, r.Top + 8, X + Width, r.Bottom - 4), TRect(sx, 8, sx + w, h - 4));
        };
        const int tabW = TabWidth();
        int x = r.Left;
        piece(0, x, w, true);
        x += w;
        // With w = 20 and a tab 98 wide: the left end covers 0-20, rest = 58 gives two full middle
        // tiles and one 18 wide, and the right end (column 4) lands at max(78, 20) = 78, flush
        // with the tab's right edge.
        int rest = tabW - 2 * w;
        while (rest >= w) {
            piece(1, x, w, false);
            x += w;
            rest -= w;
        }
        if (rest > 0) {
            piece(1, x, rest, false);
            x += rest;
        }
        // The max keeps the right end from overlapping the left one on tabs narrower than 2 * w.
        piece(4, r.Left + std::max(tabW - w, w), w, true);
    }
    PaintCaption(Canvas, PageIndex, r, Selected, Focused, Enabled, true);
}

void TBrixTabCtrl32::PaintTabs(TCanvas* Canvas) {
    // Focus is drawn only while the control itself has the keyboard focus.
    const int focusedTab = Focused() ? TabIndex() : -1;
    Canvas->Brush()->SetStyle(bsClear);
    for (int i = 0; i < PageCount(); ++i) {
        TTabSheet* page = Pages(i);
        if (!page->TabVisible()) continue;
        const int tab = page->TabIndex();
        auto* sheet = dynamic_cast<TBrixTabSheet*>(page);
        // Pages of other sheet classes are always drawn enabled.
        PaintTab(Canvas, i, tab == TabIndex(), tab == focusedTab, !sheet || sheet->TabEnabled());
    }
}

void TBrixTabCtrl32::PaintWindow(HDC DC) {
    TBitmap* face = Face();
    // Without a DC or a face with pixels nothing is painted, the tabs included.
    if (!DC || !HasPixels(face)) return;
    // The shared width is reapplied on every paint, so the tabs follow the control's current
    // width.
    SetTabWidth(PlainTabWidth());
    TCanvas* c = DC;
    const TRect cr = ClientRect();
    const TRect dr = DisplayRect();
    const int h = face->Height();
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(psSolid);
    c->Brush()->SetStyle(bsSolid);
    // The fill colour is sampled near the face's bottom-left, with both coordinates clamped so
    // that small faces are read inside their bounds.
    c->Brush()->SetColor(face->Canvas()->Pixels(std::min(20, face->Width() - 1), std::max(0, h - 2)));
    // The fill starts 4 pixels above the display rectangle to cover the strip under the tabs.
    c->FillRect(TRect(dr.Left, dr.Top - 4, cr.Right, cr.Bottom));
    if (TabPosition() == tpTop) {
        // White on top and left with shadow on bottom and right, each two pixels thick, give the
        // page area a raised frame.
        Line(c, clWhite, cr.Left + 2, dr.Top - 6, cr.Right - 1, dr.Top - 6);
        Line(c, clWhite, cr.Left + 3, dr.Top - 5, cr.Right - 1, dr.Top - 5);
        Line(c, clWhite, 2, dr.Top - 6, 2, cr.Bottom - 1);
        Line(c, clWhite, 3, dr.Top - 6, 3, cr.Bottom - 2);
        Line(c, clBtnShadow, 2, cr.Bottom - 1, cr.Right, cr.Bottom - 1);
        Line(c, clBtnShadow, 3, cr.Bottom - 2, cr.Right, cr.Bottom - 2);
        Line(c, clBtnShadow, cr.Right - 1, cr.Bottom, cr.Right - 1, dr.Top - 6);
        Line(c, clBtnShadow, cr.Right - 2, cr.Bottom, cr.Right - 2, dr.Top - 5);
    } else if (TabPosition() == tpBottom) {
        // With bottom tabs only the top edge is drawn.
        Line(c, clWhite, dr.Left + 2, dr.Top - 6, cr.Right - 1, dr.Top - 6);
        Line(c, clWhite, dr.Left + 3, dr.Top - 5, cr.Right - 1, dr.Top - 5);
    }
    PaintTabs(c);
}

// ====================================================================================================
// TBrixMenuTabCtrl32
// ====================================================================================================
TBrixMenuTabCtrl32::TBrixMenuTabCtrl32(TComponent* AOwner) : TBrixTabCtrl32(AOwner) {
    FMenu = true;
    // ppi is the image source's pixels per inch over 96: at 144 it is 1.5, so the bottom strip is
    // lround(34 * 1.5) = 51 pixels high.
    if (ImageSource) ppi = ImageSource->PixelsPerInch() / 96.0;
    FDefaultRectHeight = static_cast<int>(std::lround(34 * ppi));
    // FMenu is already set, so layout from here on honours CustomTabWidth.
    FImageBuffer = TBrixCustomImageProvider::FacesGetImage(FaceMenuTabCtrlFace);
}

void TBrixMenuTabCtrl32::SetTipTab(bool Value) {
    if (FTipTab == Value) return;
    FTipTab = Value;
    FImageBuffer =
        TBrixCustomImageProvider::FacesGetImage(Value ? FaceMenuTabCtrlFaceL : FaceMenuTabCtrlFace);
    Invalidate();
}

void TBrixMenuTabCtrl32::PaintTab(TCanvas* Canvas, int PageIndex, bool Selected, bool Focused, bool Enabled) {
    if (TabPosition() != tpTop) return;
    TBitmap* face = Face();
    const TRect r = TabRect(Pages(PageIndex)->TabIndex());
    const int w = face->Width() / 10;
    const int h = face->Height();
    if (w > 0) {
        const int base = Selected ? 0 : 5 * w;
        // All menu pieces are keyed on the face's top-left pixel and stretched over the tab's full
        // height.
        const TColor key = face->Canvas()->Pixels(0, 0);
        const auto piece = [&](int Column, int Columns, int X, int Width) {
            const int sx = base + Column * w;
            if (Width > 0 && r.Height() > 0)
                Canvas->BrushCopy(TRect(X, r.Top, X + Width, r.Bottom), face,
                                  TRect(sx, 0, sx + Columns * w, h), key);
        };
        const int tabW = TabWidth();
        // Menu tabs start two pixels left of the tab rectangle, with two-column ends: with w = 20
        // and a tab 98 wide, columns 0-1 fill 40 pixels, rest = 98 - 80 = 18 takes one 18-wide
        // slice of column 2, and columns 3-4 land at left + max(58, 40) = 58.
        const int left = r.Left - 2;
        int x = left;
        piece(0, 2, x, 2 * w);
        x += 2 * w;
        int rest = tabW - 4 * w;
        while (rest >= w) {
            piece(2, 1, x, w);
            x += w;
            rest -= w;
        }
        if (rest > 0) piece(2, 1, x, rest);
        piece(3, 2, left + std::max(tabW - 2 * w, 2 * w), 2 * w);
    }
    PaintCaption(Canvas, PageIndex, r, Selected, Focused, Enabled, false);
}

void TBrixMenuTabCtrl32::PaintWindow(HDC DC) {
    TBitmap* face = Face();
    // Nothing is painted while no tab is selected.
    if (!DC || !HasPixels(face) || TabIndex() < 0) return;
    TCanvas* c = DC;
    const TRect cr = ClientRect();
    const TRect dr = DisplayRect();
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(psSolid);
    c->Brush()->SetStyle(bsSolid);
    // The fill colour comes from the face's bottom row, at column 1 or at 0 for a face one pixel
    // wide.
    c->Brush()->SetColor(face->Canvas()->Pixels(std::min(1, face->Width() - 1), face->Height() - 1));
    Line(c, clWhite, cr.Left + 100, dr.Top - 5, cr.Right, dr.Top - 5);
    c->FillRect(TRect(cr.Left + 1, dr.Top - 4, cr.Right, dr.Top));
    c->FillRect(TRect(cr.Left + 1, dr.Bottom - 1, cr.Right, dr.Bottom + 3));
    c->FillRect(TRect(cr.Left + 1, dr.Top, dr.Left, dr.Bottom));
    c->FillRect(TRect(dr.Right, dr.Top, cr.Right, dr.Bottom));
    Line(c, clWhite, cr.Left, dr.Top - 5, cr.Left, cr.Bottom - 1);
    Line(c, clWhite, cr.Right - 1, dr.Top - 5, cr.Right - 1, cr.Bottom - 1);
    Line(c, clWhite, cr.Left, dr.Bottom + 3, cr.Right, dr.Bottom + 3);
    // Controls taller than 80 pixels get a bottom strip FDefaultRectHeight high under a black
    // line, its colour chosen by TipTab.
    if (Height() > 80) {
        const int top = cr.Bottom - FDefaultRectHeight - 4;
        Line(c, clBlack, cr.Left + 2, top, cr.Right - 2, top);
        c->Brush()->SetColor(FTipTab ? 0x3499C8 : 0xBDB8B0);
        c->FillRect(TRect(2, cr.Bottom - FDefaultRectHeight - 3, cr.Right - 2, cr.Bottom - 2));
    }
    PaintTabs(c);
}

namespace {
// Runs once during static initialization, making the listed properties known to the type
// information by name.
const bool registered = [] {
    RegisterClassInfo<TBrixTabSheet, TTabSheet>("TBrixTabSheet")
        .Prop("TabEnabled", &TBrixTabSheet::TabEnabled, &TBrixTabSheet::SetTabEnabled);
    RegisterClassInfo<TBrixTabCtrl32, TPageControl>("TBrixTabCtrl32")
        .ColorProp("MiddleColor", &TBrixTabCtrl32::MiddleColor, &TBrixTabCtrl32::SetMiddleColor)
        .Prop("TabWSize", &TBrixTabCtrl32::TabWSize, &TBrixTabCtrl32::SetTabWSize)
        .Prop("TabHSize", &TBrixTabCtrl32::TabHSize, &TBrixTabCtrl32::SetTabHSize)
        .Prop("CustomTabWidth", &TBrixTabCtrl32::CustomTabWidth, &TBrixTabCtrl32::SetCustomTabWidth)
        .ColorProp("ShortcutColor", &TBrixTabCtrl32::ShortcutColor, &TBrixTabCtrl32::SetShorcutColor);
    RegisterClassInfo<TBrixMenuTabCtrl32, TBrixTabCtrl32>("TBrixMenuTabCtrl32")
        .Prop("TipTab", &TBrixMenuTabCtrl32::TipTab, &TBrixMenuTabCtrl32::SetTipTab);
    return true;
}();
} // namespace
