#pragma once
// Image lists: pictures of one size kept side by side, drawn by index.
#include "platform/gui/Graphics.h"

#include <memory>
#include <vector>

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* AOwner);
    ~TCustomImageList() override;

    // Changing the size empties the list, as the original does.
    int Width() const { return FWidth; }
    void SetWidth(int v);
    int Height() const { return FHeight; }
    void SetHeight(int v);
    int Count() const { return static_cast<int>(FImages.size()); }
    // Masked lists draw each picture without the pixels of its mask colour; others draw it opaque.
    bool Masked() const { return FMasked; }
    void SetMasked(bool v) { FMasked = v; }

    // Adds Image cut into Width-wide pictures (a narrower remainder is dropped), MaskColor marking the
    // transparent pixels (clDefault: the strip's bottom-left pixel). Answers the first new index, or -1
    // when nothing was added.
    int AddMasked(TBitmap* Image, TColor MaskColor);
    void Clear();
    // Loads a picture compiled into the program and adds it as AddMasked(.., clDefault) does; a layout
    // names it with `ResourceName = 'Name'` after the size. EResNotFound when there is none.
    void LoadFromResourceName(const String& Name);

    // Draws picture Index with its top-left at (X, Y); an index outside the list draws nothing.
    void Draw(TCanvas* Canvas, int X, int Y, int Index);
    // Copies picture Index into Image (its mask colour as the fixed transparent colour); an index
    // outside the list leaves Image as it is.
    void GetBitmap(int Index, TBitmap* Image);

private:
    // A picture from a compiled strip is cut out the first time it is wanted: most lists a layout loads
    // are never drawn from in a run, and the strip stays undecoded until then.
    struct TEntry {
        std::unique_ptr<TBitmap> Image;
        TColor Mask;
        std::shared_ptr<TBitmap> Strip;
        int X = 0;
    };
    TBitmap* Picture(int Index);
    std::unique_ptr<TBitmap> Cut(TBitmap* Strip, int X, TColor Mask) const;
    int FWidth = 16;
    int FHeight = 16;
    bool FMasked = true;
    std::vector<TEntry> FImages;
};

class TImageList : public TCustomImageList {
public:
    explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
};
