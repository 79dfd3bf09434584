/*
 * Implements a bordered panel, a bevel shape, a draggable splitter, a picture holder with an image
 * control, and a timer on top of the framework's Qt-backed control classes, then registers their
 * enums and properties for streaming. Panel and bevel setters store the value and repaint, and
 * re-layout children when the client area shrinks. A splitter drag runs MouseDown (find the
 * neighbour and the limits), then MouseMove (clamp, ask OnCanResize, resize or move the overlay
 * bar), then MouseUp (commit and reset state). TPicture owns one graphic and a format registry
 * keyed by lower-case extension, and every change fires OnChange, which TImage uses to autosize
 * and repaint. TTimer wraps a lazily created QTimer.
 */
#include "platform/gui/ExtCtrls.h"
#include "platform/os/ScopeGuard.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/TypInfo.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <map>

using namespace brx::gui;

// ====================================================================================================
// TCustomPanel
// ====================================================================================================
TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                     csOpaque,          csDoubleClicks, csReplicatable};
    FWidth = 185;
    FHeight = 41;
    FColor = clBtnFace;
    FParentColor = true;
    // The brush starts out with the same clBtnFace as FColor.
    FBrush->SetColor(FColor);
}

void TCustomPanel::SetAlignment(TAlignment v) {
    if (FAlignment == v) return;
    FAlignment = v;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut v) {
    if (FBevelInner == v) return;
    FBevelInner = v;
    // Bevel and border setters call Realign because AdjustClientRect subtracts these widths, so
    // aligned children must move; SetAlignment only affects the caption and just repaints.
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut v) {
    if (FBevelOuter == v) return;
    FBevelOuter = v;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(TBevelWidth v) {
    if (FBevelWidth == v) return;
    FBevelWidth = v;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle v) {
    if (FBorderStyle == v) return;
    FBorderStyle = v;
    Realign();
    Invalidate();
}

// Removes the same layers Paint draws: 1 for a single border, then FBorderWidth, then FBevelWidth
// for each bevel that is not bvNone. Example: bsSingle, BorderWidth 2, both bevels at width 1
// gives 1+2+1+1 = 5 pixels per side.
void TCustomPanel::AdjustClientRect(TRect& Rect) {
    TCustomControl::AdjustClientRect(Rect);
    if (FBorderStyle == bsSingle) InflateRect(Rect, -1, -1);
    InflateRect(Rect, -FBorderWidth, -FBorderWidth);
    int bevel = 0;
    if (FBevelOuter != bvNone) bevel += FBevelWidth;
    if (FBevelInner != bvNone) bevel += FBevelWidth;
    InflateRect(Rect, -bevel, -bevel);
}

void TCustomPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    // A lowered cut puts the shadow on the top/left and the highlight on the bottom/right; any
    // other cut uses the reverse.
    auto colors = [](TBevelCut b, TColor& top, TColor& bottom) {
        top = b == bvLowered ? clBtnShadow : clBtnHighlight;
        bottom = b == bvLowered ? clBtnHighlight : clBtnShadow;
    };
    TColor top, bottom;
    if (FBorderStyle == bsSingle) Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
    if (FBevelOuter != bvNone) {
        colors(FBevelOuter, top, bottom);
        Frame3D(c, r, top, bottom, FBevelWidth);
    }
    // The band between the two bevels is FBorderWidth thick and drawn in the panel colour on both
    // sides.
    Frame3D(c, r, Color(), Color(), FBorderWidth);
    if (FBevelInner != bvNone) {
        colors(FBevelInner, top, bottom);
        Frame3D(c, r, top, bottom, FBevelWidth);
    }
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    c->Brush()->SetStyle(bsClear);
    c->SetFont(Font());
    // An empty caption draws nothing: its font need not even be loaded to measure it.
    if (Caption().isEmpty()) return;
    // The caption gets a one-line rect the height of "W", centred vertically. Example: Top 0,
    // Bottom 41, fh 13 gives Top (41-13)/2 = 14 and Bottom 27.
    int fh = c->TextHeight("W");
    r.Top = (r.Bottom + r.Top - fh) / 2;
    r.Bottom = r.Top + fh;
    // taLeftJustify adds no flag, so left alignment is DrawText's default.
    unsigned flags = DT_EXPANDTABS | DT_VCENTER;
    if (FAlignment == taCenter)
        flags |= DT_CENTER;
    else if (FAlignment == taRightJustify)
        flags |= DT_RIGHT;
    c->DrawText(Caption(), r, flags);
}

// The caption is drawn only in Paint, so a text change just needs a repaint.
void TCustomPanel::CMTextChanged(TMessage&) {
    Invalidate();
}

// ====================================================================================================
// TBevel
// ====================================================================================================
TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FControlStyle.Include(csReplicatable);
    FWidth = 50;
    FHeight = 50;
}

void TBevel::SetShape(TBevelShape v) {
    if (FShape == v) return;
    FShape = v;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle v) {
    if (FStyle == v) return;
    FStyle = v;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas* c = Canvas();
    // c1 goes on the top/left edges and c2 on the bottom/right edges; bsLowered swaps which of the
    // two is the shadow.
    TColor c1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor c2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    auto line = [&](TColor col, int x1, int y1, int x2, int y2) {
        c->Pen()->SetColor(col);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    int w = Width(), h = Height();
    c->Pen()->SetWidth(1);
    switch (FShape) {
    case bsBox: {
        TRect r = ClientRect();
        Frame3D(c, r, c1, c2, 1);
        break;
    }
    case bsFrame: {
        // Two 1-pixel frames, the second shifted by one pixel with its colours swapped, give an
        // etched groove.
        TRect r(0, 0, w - 1, h - 1);
        Frame3D(c, r, c1, c2, 1);
        r = TRect(1, 1, w, h);
        Frame3D(c, r, c2, c1, 1);
        break;
    }
    // Each line shape is two adjacent 1-pixel lines, c1 then c2. For bsBottomLine with h = 50 they
    // sit at y = 48 and 49.
    case bsTopLine:
        line(c1, 0, 0, w, 0);
        line(c2, 0, 1, w, 1);
        break;
    case bsBottomLine:
        line(c1, 0, h - 2, w, h - 2);
        line(c2, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        line(c1, 0, 0, 0, h);
        line(c2, 1, 0, 1, h);
        break;
    case bsRightLine:
        line(c1, w - 2, 0, w - 2, h);
        line(c2, w - 1, 0, w - 1, h);
        break;
    // A spacer only takes up layout space and paints nothing.
    case bsSpacer:
        break;
    }
}

// ====================================================================================================
// TSplitter
// ====================================================================================================
TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
    FAlign = alLeft;
    FAnchors = {akLeft, akTop, akBottom};
    FWidth = 3;
    FHeight = 100;
    FCursor = crHSplit;
}

// FLine is the drag overlay that ShowLine creates on first use.
TSplitter::~TSplitter() {
    delete FLine;
}

void TSplitter::SetBeveled(bool v) {
    FBeveled = v;
    Invalidate();
}

// The cursor is switched only while it is still one of the two split cursors, so any other cursor
// set on the splitter is kept. Top and bottom splitters get crVSplit.
void TSplitter::RequestAlign() {
    TGraphicControl::RequestAlign();
    if (FCursor != crVSplit && FCursor != crHSplit) return;
    FCursor = (FAlign == alBottom || FAlign == alTop) ? crVSplit : crHSplit;
}

void TSplitter::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    if (FBeveled) {
        // The rect is narrowed by 1 across the bar and extended by 2 along it, so the frame's
        // short ends fall outside the client area and only its long sides show.
        if (FAlign == alLeft || FAlign == alRight)
            InflateRect(r, -1, 2);
        else
            InflateRect(r, 2, -1);
        Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
    }
}

// Probes the first pixel beyond the splitter on its aligned side (Left-1 for alLeft, Left+Width
// for alRight) and returns the first other visible, enabled sibling containing it. alNone and
// alClient splitters never find a control.
TControl* TSplitter::FindControl() const {
    TWinControl* p = Parent();
    if (!p) return nullptr;
    TPoint pt(Left(), Top());
    switch (FAlign) {
    case alLeft:
        --pt.X;
        break;
    case alRight:
        pt.X += Width();
        break;
    case alTop:
        --pt.Y;
        break;
    case alBottom:
        pt.Y += Height();
        break;
    default:
        return nullptr;
    }
    for (int i = 0; i < p->ControlCount(); ++i) {
        TControl* c = p->Controls(i);
        if (c == this || !c->Visible() || !c->Enabled()) continue;
        TRect r = c->BoundsRect();
        // A zero-size control, as AutoSnap leaves it, is widened by one pixel toward the probe.
        // Example: alLeft splitter at x 10 and a collapsed control at Left = Right = 10 becomes
        // 9..10, so the probe at 9 still finds it and it can be dragged open again.
        if (r.Width() == 0) {
            if (FAlign == alTop || FAlign == alLeft)
                --r.Left;
            else
                ++r.Right;
        }
        if (r.Height() == 0) {
            if (FAlign == alTop || FAlign == alLeft)
                --r.Top;
            else
                ++r.Bottom;
        }
        if (r.Contains(pt)) return c;
    }
    return nullptr;
}

// Max is the parent's client extent along the drag axis, minus FMinSize, minus every visible
// control aligned on that axis (the target and the splitter included), with the target's own size
// added back. Example: width 500, MinSize 30, left panel 100, splitter 3, right panel 50 gives
// 500-30-100-3-50+100 = 417.
bool TSplitter::SizeLimits(int& Min, int& Max) const {
    TControl* control = FindControl();
    TWinControl* p = Parent();
    if (!control || !p) return false;
    const bool across = FAlign == alLeft || FAlign == alRight;
    Max = (across ? p->ClientWidth() : p->ClientHeight()) - FMinSize;
    for (int i = 0; i < p->ControlCount(); ++i) {
        TControl* c = p->Controls(i);
        if (!c->Visible()) continue;
        if (across && (c->Align() == alLeft || c->Align() == alRight)) Max -= c->Width();
        if (!across && (c->Align() == alTop || c->Align() == alBottom)) Max -= c->Height();
    }
    Max += across ? control->Width() : control->Height();
    Min = FAutoSnap ? 0 : FMinSize;
    return true;
}

// OnCanResize may change NewSize or reject the move. CalcSplitSize clamps to at least FMinSize, so
// with AutoSnap any drag down to the minimum collapses the control to 0.
bool TSplitter::DoCanResize(int& NewSize) {
    bool accept = true;
    if (OnCanResize) OnCanResize(this, NewSize, accept);
    if (accept && NewSize <= FMinSize && FAutoSnap) NewSize = 0;
    return accept;
}

// Split is the mouse offset from the press point along the drag axis. Left/top targets grow with
// it and right/bottom targets shrink. After clamping to [FMinSize, FMaxSize], Split is corrected
// so the bar stops at the clamped edge. Example: alLeft, width 100, MinSize 30, Split -90 gives s
// 10, NewSize 30, and Split -90+20 = -70.
void TSplitter::CalcSplitSize(int X, int Y, int& NewSize, int& Split) const {
    Split = (FAlign == alLeft || FAlign == alRight) ? X - FDownPos.X : Y - FDownPos.Y;
    int s = 0;
    switch (FAlign) {
    case alLeft:
        s = FControl->Width() + Split;
        break;
    case alRight:
        s = FControl->Width() - Split;
        break;
    case alTop:
        s = FControl->Height() + Split;
        break;
    case alBottom:
        s = FControl->Height() - Split;
        break;
    default:
        break;
    }
    NewSize = s;
    if (s < FMinSize)
        NewSize = FMinSize;
    else if (s > FMaxSize)
        NewSize = FMaxSize;
    if (s != NewSize) {
        if (FAlign == alRight || FAlign == alBottom)
            s = s - NewSize;
        else
            s = NewSize - s;
        Split += s;
    }
}

// FMaxSize comes from SizeLimits here and is used by every later CalcSplitSize. FNewSize starts
// equal to FOldSize, so a press without a move changes nothing.
void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    FControl = FindControl();
    FDownPos = TPoint(X, Y);
    int min = 0;
    if (!FControl || !SizeLimits(min, FMaxSize)) return;
    FOldSize = (FAlign == alLeft || FAlign == alRight) ? FControl->Width() : FControl->Height();
    FNewSize = FOldSize;
    FSplit = 0;
}

// rsUpdate resizes live, and the line styles move the overlay bar; with rsNone the size is only
// recorded and is applied on release.
void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!Shift.Contains(ssLeft) || !FControl) return;
    int newSize, split;
    CalcSplitSize(X, Y, newSize, split);
    if (!DoCanResize(newSize)) return;
    FNewSize = newSize;
    FSplit = split;
    if (FResizeStyle == rsUpdate)
        UpdateControlSize();
    else if (FResizeStyle == rsLine || FResizeStyle == rsPattern)
        ShowLine(true);
}

// The scope guard runs StopSizing even if UpdateControlSize or OnMoved throws, so FControl is
// cleared and later moves are ignored.
void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FControl) return;
    TScopeExit stop([this] { StopSizing(); });
    ShowLine(false);
    UpdateControlSize();
}

void TSplitter::StopSizing() {
    ShowLine(false);
    FControl = nullptr;
}

// Where the splitter will go, shown as a dark bar over the parent while dragging.
void TSplitter::ShowLine(bool Show) {
    // Hiding needs no parent; showing requires one to host the bar.
    TWinControl* p = Parent();
    if (!Show || !p) {
        if (FLine) FLine->hide();
        return;
    }
    // The bar is made once. It ignores the mouse so the splitter keeps getting move events, and
    // fills itself with dark grey from its palette.
    if (!FLine) {
        FLine = new QWidget;
        FLine->setAttribute(Qt::WA_TransparentForMouseEvents);
        FLine->setAutoFillBackground(true);
        QPalette pal = FLine->palette();
        pal.setColor(QPalette::Window, QColor(64, 64, 64));
        FLine->setPalette(pal);
    }
    QWidget* host = TGuiAccess::ClientWidget(p);
    // The bar is reparented on each show in case the splitter's parent changed since the last
    // drag.
    if (FLine->parentWidget() != host) FLine->setParent(host);
    // The bar sits at the splitter's own bounds, shifted by FSplit along the drag axis.
    TRect r = BoundsRect();
    if (FAlign == alLeft || FAlign == alRight)
        OffsetRect(r, FSplit, 0);
    else
        OffsetRect(r, 0, FSplit);
    FLine->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    FLine->show();
    FLine->raise();
}

// Left/top targets just change size. Right/bottom targets keep their far edge and move their near
// edge, so Left or Top shifts by the difference. Example: alRight, Left 400, Width 100, new 150
// gives Left 350. Afterwards Realign re-lays out the parent, and FOldSize and FSplit are reset so
// the next step is measured from the new position.
void TSplitter::UpdateControlSize() {
    if (!FControl || FNewSize == FOldSize) return;
    TWinControl* p = Parent();
    switch (FAlign) {
    case alLeft:
        FControl->SetWidth(FNewSize);
        break;
    case alTop:
        FControl->SetHeight(FNewSize);
        break;
    case alRight: {
        // The parent's alignment lock is held only for this SetBounds call and is released at the
        // end of the case, before Realign.
        TAlignLock align(*p);
        FControl->SetBounds(FControl->Left() + (FControl->Width() - FNewSize), FControl->Top(), FNewSize,
                            FControl->Height());
        break;
    }
    case alBottom: {
        TAlignLock align(*p);
        FControl->SetBounds(FControl->Left(), FControl->Top() + (FControl->Height() - FNewSize),
                            FControl->Width(), FNewSize);
        break;
    }
    default:
        break;
    }
    p->Realign();
    if (OnMoved) OnMoved(this);
    FOldSize = FNewSize;
    FSplit = 0;
}

// ====================================================================================================
// TPicture / TImage
// ====================================================================================================
namespace {
struct TFormat {
    String Description;
    TPicture::TGraphicMaker Maker;
};
// A function-local static lets file formats be registered from other static initializers
// regardless of their order. Keys are lower-cased, so re-registering an extension in any case
// replaces the entry.
std::map<String, TFormat>& Formats() {
    static std::map<String, TFormat> f;
    return f;
}
} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TGraphicMaker Maker) {
    Formats()[Extension.toLower()] = TFormat{Description, std::move(Maker)};
}

void TPicture::Changed() {
    if (OnChange) OnChange(this);
}

// The caller keeps Value; the picture stores a copy made by Assign. A non-bitmap graphic is copied
// into a graphic built by the registered maker whose product has the same ClassName; each probe
// that does not match is discarded. If none matches, a TBitmap is used. nullptr clears the
// graphic. Every path fires OnChange.
void TPicture::SetGraphic(TGraphic* Value) {
    if (!Value) {
        FGraphic.reset();
        Changed();
        return;
    }
    std::unique_ptr<TGraphic> copy;
    if (dynamic_cast<TBitmap*>(Value)) {
        copy = std::make_unique<TBitmap>();
    } else {
        String cls = Value->ClassName();
        for (auto& [ext, f] : Formats()) {
            std::unique_ptr<TGraphic> probe(f.Maker());
            if (probe && probe->ClassName() == cls) {
                copy = std::move(probe);
                break;
            }
        }
        if (!copy) copy = std::make_unique<TBitmap>();
    }
    copy->Assign(Value);
    FGraphic = std::move(copy);
    Changed();
}

// A picture whose graphic is not a bitmap is converted by drawing the graphic into a new bitmap of
// the same size. This replaces the graphic and fires OnChange. With no graphic, or an empty one,
// the result is an empty bitmap. The pointer stays owned by the picture.
TBitmap* TPicture::Bitmap() {
    if (auto* b = dynamic_cast<TBitmap*>(FGraphic.get())) return b;
    auto bmp = std::make_unique<TBitmap>();
    if (FGraphic && !FGraphic->Empty()) {
        bmp->SetSize(FGraphic->Width(), FGraphic->Height());
        FGraphic->Draw(bmp->Canvas(), Rect(0, 0, FGraphic->Width(), FGraphic->Height()));
    }
    FGraphic = std::move(bmp);
    Changed();
    return static_cast<TBitmap*>(FGraphic.get());
}

// Registered extensions come first. Then bmp, png or no extension fall back to TBitmap, and
// anything else throws. FGraphic is replaced only after the load returns, so a load that throws
// keeps the old graphic.
void TPicture::LoadFromFile(const String& FileName) {
    String ext = QFileInfo(FileName).suffix().toLower();
    std::unique_ptr<TGraphic> g;
    auto it = Formats().find(ext);
    if (it != Formats().end())
        g.reset(it->second.Maker());
    else if (ext == "bmp" || ext == "png" || ext.isEmpty())
        g = std::make_unique<TBitmap>();
    else
        throw EInvalidGraphic(QString("Unknown picture file extension (.%1)").arg(ext));
    g->LoadFromFile(FileName);
    FGraphic = std::move(g);
    Changed();
}

void TPicture::SaveToFile(const String& FileName) {
    // With no graphic, nothing is written.
    if (FGraphic) FGraphic->SaveToFile(FileName);
}

// A picture source copies that picture's graphic; other sources go to the base class.
void TPicture::Assign(TPersistent* Source) {
    if (!Source) {
        SetGraphic(nullptr);
        return;
    }
    if (auto* p = dynamic_cast<TPicture*>(Source)) {
        SetGraphic(p->Graphic());
        return;
    }
    if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(g);
        return;
    }
    TPersistent::Assign(Source);
}

// Streamed layout: an optional class name whose first byte is its length (taken only when it fits
// and starts with 'T'), then the graphic bytes. For "TBitmap" a 4-byte little-endian length
// follows; it is stripped only if that many bytes are present. Example: 7 then "TBitmap" gives pos
// 8. The bytes are always loaded as a TBitmap, and an empty buffer clears the picture.
void TPicture::ReadData(const std::vector<unsigned char>& Data) {
    if (Data.empty()) {
        SetGraphic(nullptr);
        return;
    }
    std::size_t n = Data[0];
    String cls;
    std::size_t pos = 0;
    if (n > 0 && n + 1 <= Data.size() && Data[1] == 'T') {
        cls = QString::fromLatin1(reinterpret_cast<const char*>(&Data[1]), static_cast<qsizetype>(n));
        pos = n + 1;
    }
    const unsigned char* bytes = Data.data() + pos;
    std::size_t size = Data.size() - pos;
    if (cls == "TBitmap" && size >= 4) {
        // A bitmap's data starts with its length.
        std::uint32_t len =
            bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
        if (len + 4 <= size) {
            bytes += 4;
            size = len;
        }
    }
    auto bmp = std::make_unique<TBitmap>();
    bmp->LoadFromBytes(bytes, size);
    FGraphic = std::move(bmp);
    Changed();
}

void TPicture::LoadFromResourceName(const String& Name) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->LoadFromResourceName(Name);
    FGraphic = std::move(bmp);
    Changed();
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
    FControlStyle.Include(csReplicatable);
    FWidth = 105;
    FHeight = 105;
    // Every change to the picture, including a new graphic, reaches PictureChanged. The destructor
    // clears this callback, since it captures this.
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() {
    FPicture->OnChange = nullptr;
}

// AutoSize applies only when both picture sizes are positive, so an empty picture leaves the
// bounds alone. Transparent is pushed onto the current graphic each time, because a newly set or
// loaded graphic does not carry it.
void TImage::PictureChanged() {
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    if (TGraphic* g = FPicture->Graphic()) g->SetTransparent(FTransparent);
    Invalidate();
}

void TImage::SetStretch(bool v) {
    FStretch = v;
    Invalidate();
}

void TImage::SetCenter(bool v) {
    FCenter = v;
    Invalidate();
}

void TImage::SetProportional(bool v) {
    FProportional = v;
    Invalidate();
}

// Transparent and AutoSize go through PictureChanged so they take effect on the current graphic at
// once.
void TImage::SetTransparent(bool v) {
    FTransparent = v;
    PictureChanged();
}

void TImage::SetAutoSize(bool v) {
    FAutoSize = v;
    PictureChanged();
}

// Drawing on a TImage draws into the picture's bitmap, converting the graphic if needed and sizing
// an empty bitmap to the control.
TCanvas* TImage::Canvas() {
    TBitmap* b = FPicture->Bitmap();
    if (b->Empty()) b->SetSize(Width(), Height());
    return b->Canvas();
}

// The picture is scaled only when Stretch is set, or when Proportional is set and the picture is
// larger than the client. Proportional keeps the aspect ratio: a wide picture fits the width
// first, a tall or square one fits the height first, and each shrinks the other side if it
// overflows. Example: 400x200 in 100x100 gives 100x50, which Center offsets by (0,25). Without
// Proportional, Stretch fills the client.
TRect TImage::DestRect() const {
    int w = FPicture->Width(), h = FPicture->Height();
    int cw = ClientWidth(), ch = ClientHeight();
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional && w > 0 && h > 0) {
            double xyaspect = static_cast<double>(w) / h;
            if (w > h) {
                w = cw;
                h = static_cast<int>(cw / xyaspect);
                if (h > ch) {
                    h = ch;
                    w = static_cast<int>(ch * xyaspect);
                }
            } else {
                h = ch;
                w = static_cast<int>(ch * xyaspect);
                if (w > cw) {
                    w = cw;
                    h = static_cast<int>(cw / xyaspect);
                }
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    TRect r(0, 0, w, h);
    if (FCenter) OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
    return r;
}

void TImage::Paint() {
    TGraphic* g = FPicture->Graphic();
    if (!g || g->Empty()) return;
    // The control's own canvas is named explicitly, because TImage::Canvas returns the picture
    // bitmap's canvas.
    TGraphicControl::Canvas()->StretchDraw(DestRect(), g);
}

// ====================================================================================================
// TTimer
// ====================================================================================================
TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    UpdateTimer();
}

TTimer::~TTimer() {
    delete FTimer;
}

void TTimer::SetEnabled(bool v) {
    FEnabled = v;
    UpdateTimer();
}

void TTimer::SetInterval(int v) {
    FInterval = v;
    UpdateTimer();
}

void TTimer::Loaded() {
    TComponent::Loaded();
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    // Without an application object no QTimer is made; a later setter or Loaded call creates it.
    if (!QCoreApplication::instance()) return;
    if (!FTimer) {
        FTimer = new QTimer;
        // The lambda runs inside Guarded, and its context object is FTimer, so deleting FTimer
        // disconnects it.
        QObject::connect(FTimer, &QTimer::timeout, FTimer, [this] { Guarded(this, [&] { Timer(); }); });
    }
    FTimer->stop();
    // Stopping first makes a new Interval restart the countdown. The timer stays stopped while
    // streaming, when disabled, or when Interval is 0 or less; Loaded restarts it after streaming.
    if (FEnabled && FInterval > 0 && !ComponentState().Contains(csLoading)) FTimer->start(FInterval);
}

void TTimer::Timer() {
    if (OnTimer) OnTimer(this);
}

// ====================================================================================================
// registration
// ====================================================================================================
namespace {
// Runs once during static initialization and maps enum names and properties to their accessors for
// streaming.
const bool registered = [] {
    RegisterEnum<TBevelStyle>({{"bsLowered", bsLowered}, {"bsRaised", bsRaised}});
    RegisterEnum<TBevelShape>({{"bsBox", bsBox},
                               {"bsFrame", bsFrame},
                               {"bsTopLine", bsTopLine},
                               {"bsBottomLine", bsBottomLine},
                               {"bsLeftLine", bsLeftLine},
                               {"bsRightLine", bsRightLine},
                               {"bsSpacer", bsSpacer}});
    RegisterEnum<TResizeStyle>(
        {{"rsNone", rsNone}, {"rsLine", rsLine}, {"rsUpdate", rsUpdate}, {"rsPattern", rsPattern}});

    RegisterClassInfo<TCustomPanel, TCustomControl>("TCustomPanel")
        .Prop("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment)
        .Prop("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner)
        .Prop("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter)
        .Prop("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth)
        .Prop("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle)
        .Prop("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint)
        .Prop("Locked", &TCustomPanel::Locked, &TCustomPanel::SetLocked);
    RegisterClassInfo<TPanel, TCustomPanel>("TPanel");
    RegisterClassInfo<TBevel, TGraphicControl>("TBevel")
        .Prop("Shape", &TBevel::Shape, &TBevel::SetShape)
        .Prop("Style", &TBevel::Style, &TBevel::SetStyle);
    RegisterClassInfo<TSplitter, TGraphicControl>("TSplitter")
        .Prop("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap)
        .Prop("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled)
        .Prop("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize)
        .Prop("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle)
        .EventProp("OnCanResize", &TSplitter::OnCanResize)
        .EventProp("OnMoved", &TSplitter::OnMoved);

    // Data and ResourceName are write-only: their getters return an empty TValue, so they act only
    // when a picture is loaded, through ReadData and LoadFromResourceName.
    TPropInfo data;
    data.Name = "Data";
    data.Kind = TTypeKind::tkBinary;
    data.Get = [](TObject*) { return TValue(); };
    data.Set = [](TObject* o, const TValue& v, TComponent*) {
        static_cast<TPicture*>(o)->ReadData(v.Bytes());
    };
    TPropInfo resource;
    resource.Name = "ResourceName";
    resource.Kind = TTypeKind::tkString;
    resource.Get = [](TObject*) { return TValue(); };
    resource.Set = [](TObject* o, const TValue& v, TComponent*) {
        static_cast<TPicture*>(o)->LoadFromResourceName(v.AsString());
    };
    RegisterClassInfo<TPicture, TPersistent>("TPicture").Custom(data).Custom(resource);
    RegisterClassInfo<TImage, TGraphicControl>("TImage")
        .ObjectProp("Picture", &TImage::Picture)
        .Prop("Stretch", &TImage::Stretch, &TImage::SetStretch)
        .Prop("Center", &TImage::Center, &TImage::SetCenter)
        .Prop("Proportional", &TImage::Proportional, &TImage::SetProportional)
        .Prop("Transparent", &TImage::Transparent, &TImage::SetTransparent)
        .Prop("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize);
    RegisterClassInfo<TTimer, TComponent>("TTimer")
        .Prop("Enabled", &TTimer::Enabled, &TTimer::SetEnabled)
        .Prop("Interval", &TTimer::Interval, &TTimer::SetInterval)
        .EventProp("OnTimer", &TTimer::OnTimer);
    return true;
}();
} // namespace
