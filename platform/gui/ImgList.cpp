/*
 * Holds same-sized pictures cut from horizontal strips and draws or copies them by index.
 * AddMasked cuts each picture straight away. LoadFromResourceName only records the shared strip
 * and an x offset per picture; Picture cuts that picture on first use and then releases its share
 * of the strip. Cut fills each picture with its mask colour before copying, and Width or Height
 * changes empty the list because entries are sized to the old dimensions. The registration gives
 * layouts Width, Height and Masked, plus a ResourceName property that can be set but reads back as
 * an empty value.
 */
#include "platform/gui/ImgList.h"

#include "platform/gui/TypInfo.h"

#include <algorithm>

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetWidth(int v) {
    // Unchanged or non-positive widths are ignored, so the list is not emptied for nothing.
    if (v == FWidth || v <= 0) return;
    FWidth = v;
    Clear();
}

void TCustomImageList::SetHeight(int v) {
    if (v == FHeight || v <= 0) return;
    FHeight = v;
    Clear();
}

std::unique_ptr<TBitmap> TCustomImageList::Cut(TBitmap* Strip, int X, TColor Mask) const {
    // The picture is filled with the mask colour first, so any part the strip does not cover stays
    // transparent. For example, with a 16-pixel height and a 12-row strip, rows 12 to 15 keep the
    // mask colour.
    auto part = std::make_unique<TBitmap>(FWidth, FHeight);
    TCanvas* c = part->Canvas();
    c->Brush()->SetColor(Mask);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(Rect(0, 0, FWidth, FHeight));
    TRect src(X, 0, X + FWidth, std::min(FHeight, Strip->Height()));
    c->CopyRect(Rect(0, 0, FWidth, src.Height()), Strip->Canvas(), src);
    part->SetTransparentColor(Mask);
    return part;
}

TBitmap* TCustomImageList::Picture(int Index) {
    TEntry& e = FImages[Index];
    if (!e.Image) {
        // An entry loaded from a resource still carries clDefault. Its mask is read from the
        // strip's bottom-left pixel only now, when the picture is first needed.
        if (e.Mask == clDefault) e.Mask = e.Strip->Canvas()->Pixels(0, e.Strip->Height() - 1);
        e.Image = Cut(e.Strip.get(), e.X, e.Mask);
        // Each entry holds its own share of the strip. The strip's memory goes once the last entry
        // sharing it has been cut.
        e.Strip.reset();
    }
    return e.Image.get();
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
    if (!Image || Image->Empty()) return -1;
    TColor mask = MaskColor == clDefault ? Image->Canvas()->Pixels(0, Image->Height() - 1) : MaskColor;
    int first = Count();
    // A 50-pixel-wide image with Width 16 gives pictures at x = 0, 16 and 32. At 48 the next
    // picture would need 64 pixels, so the 2-pixel remainder is dropped.
    for (int x = 0; x + FWidth <= Image->Width(); x += FWidth)
        FImages.push_back(TEntry{Cut(Image, x, mask), mask, nullptr, 0});
    // An image narrower than one picture adds nothing and answers -1.
    return Count() > first ? first : -1;
}

void TCustomImageList::Clear() {
    FImages.clear();
}

void TCustomImageList::LoadFromResourceName(const String& Name) {
    auto strip = std::make_shared<TBitmap>();
    strip->LoadFromResourceName(Name);
    if (strip->Empty()) return;
    // The mask is the strip's bottom-left pixel (clDefault), looked at when the first picture is cut.
    for (int x = 0; x + FWidth <= strip->Width(); x += FWidth)
        FImages.push_back(TEntry{nullptr, clDefault, strip, x});
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index) {
    if (!Canvas || Index < 0 || Index >= Count()) return;
    TBitmap* image = Picture(Index);
    // Masked is applied at draw time, so changing it affects pictures already in the list.
    image->SetTransparent(FMasked);
    Canvas->Draw(X, Y, image);
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
    if (!Image || Index < 0 || Index >= Count()) return;
    Image->Assign(Picture(Index));
    // The copy is opaque but keeps the entry's mask colour as its transparent colour, so the
    // caller can switch transparency on.
    Image->SetTransparent(false);
    Image->SetTransparentColor(FImages[Index].Mask);
}

namespace {
const bool registered = [] {
    TPropInfo resource;
    resource.Name = "ResourceName";
    resource.Kind = TTypeKind::tkString;
    // Reading ResourceName always gives an empty value; only setting it does anything, by loading
    // the named strip.
    resource.Get = [](TObject*) { return TValue(); };
    resource.Set = [](TObject* o, const TValue& v, TComponent*) {
        static_cast<TCustomImageList*>(o)->LoadFromResourceName(v.AsString());
    };
    RegisterClassInfo<TCustomImageList, TComponent>("TCustomImageList")
        .Prop("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth)
        .Prop("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight)
        .Prop("Masked", &TCustomImageList::Masked, &TCustomImageList::SetMasked)
        .Custom(resource);
    RegisterClassInfo<TImageList, TCustomImageList>("TImageList");
    return true;
}();
} // namespace
