#include "platform/gui/ImgList.h"

#include "platform/gui/TypInfo.h"

#include <algorithm>

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetWidth(int v) {
    if (v == FWidth || v <= 0) return;
    FWidth = v;
    Clear();
}

void TCustomImageList::SetHeight(int v) {
    if (v == FHeight || v <= 0) return;
    FHeight = v;
    Clear();
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
    if (!Image || Image->Empty()) return -1;
    TColor mask = MaskColor == clDefault ? Image->Canvas()->Pixels(0, Image->Height() - 1) : MaskColor;
    int first = Count();
    for (int x = 0; x + FWidth <= Image->Width(); x += FWidth) {
        auto part = std::make_unique<TBitmap>(FWidth, FHeight);
        TCanvas* c = part->Canvas();
        c->Brush()->SetColor(mask);
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(Rect(0, 0, FWidth, FHeight));
        TRect src(x, 0, x + FWidth, std::min(FHeight, Image->Height()));
        c->CopyRect(Rect(0, 0, FWidth, src.Height()), Image->Canvas(), src);
        part->SetTransparentColor(mask);
        FImages.push_back(TEntry{std::move(part), mask});
    }
    return Count() > first ? first : -1;
}

void TCustomImageList::Clear() {
    FImages.clear();
}

void TCustomImageList::LoadFromResourceName(const String& Name) {
    TBitmap strip;
    strip.LoadFromResourceName(Name);
    AddMasked(&strip, clDefault);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index) {
    if (!Canvas || Index < 0 || Index >= Count()) return;
    TBitmap* image = FImages[Index].Image.get();
    image->SetTransparent(FMasked);
    Canvas->Draw(X, Y, image);
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
    if (!Image || Index < 0 || Index >= Count()) return;
    Image->Assign(FImages[Index].Image.get());
    Image->SetTransparent(false);
    Image->SetTransparentColor(FImages[Index].Mask);
}

namespace {
const bool registered = [] {
    TPropInfo resource;
    resource.Name = "ResourceName";
    resource.Kind = TTypeKind::tkString;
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
