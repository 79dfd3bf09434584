// Image lists cut from a strip, and pictures named by their compiled resource in a layout.
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/TypInfo.h"

#include <gtest/gtest.h>

namespace {

// A strip of N square frames of Size pixels on a fuchsia key, frame i holding a 2 x 2 dot of Colors[i].
std::unique_ptr<TBitmap> Strip(int Size, const std::vector<TColor>& Colors, int Extra = 0) {
    auto b = std::make_unique<TBitmap>(Size * static_cast<int>(Colors.size()) + Extra, Size);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(Rect(0, 0, b->Width(), Size));
    for (int i = 0; i < static_cast<int>(Colors.size()); ++i) {
        c->Brush()->SetColor(Colors[i]);
        c->FillRect(Bounds(i * Size + 1, 1, 2, 2));
    }
    return b;
}

std::unique_ptr<TBitmap> Board(TColor Color) {
    auto b = std::make_unique<TBitmap>(10, 10);
    b->Canvas()->Brush()->SetColor(Color);
    b->Canvas()->FillRect(Rect(0, 0, 10, 10));
    return b;
}

} // namespace

TEST(ImageList, AStripIsCutIntoFramesAndANarrowerRemainderIsDropped) {
    TImageList list(nullptr);
    list.SetWidth(4);
    list.SetHeight(4);
    auto strip = Strip(4, {clRed, clLime, clBlue}, 3);
    EXPECT_EQ(list.AddMasked(strip.get(), clDefault), 0);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.AddMasked(strip.get(), clFuchsia), 3);
    EXPECT_EQ(list.Count(), 6);
    TBitmap frame;
    list.GetBitmap(2, &frame);
    EXPECT_EQ(frame.Width(), 4);
    EXPECT_EQ(frame.Canvas()->Pixels(1, 1), clBlue);
    EXPECT_EQ(frame.Canvas()->Pixels(0, 0), clFuchsia);
    EXPECT_EQ(frame.TransparentColor(), clFuchsia);

    TBitmap narrow(3, 4);
    EXPECT_EQ(list.AddMasked(&narrow, clDefault), -1);
    EXPECT_EQ(list.AddMasked(nullptr, clDefault), -1);
    list.SetWidth(8); // a new size empties the list
    EXPECT_EQ(list.Count(), 0);
}

TEST(ImageList, MaskedListsDrawWithoutTheKeyAndOthersOpaque) {
    TImageList list(nullptr);
    list.SetWidth(4);
    list.SetHeight(4);
    auto strip = Strip(4, {clRed, clBlue});
    list.AddMasked(strip.get(), clDefault);
    struct Case {
        bool Masked;
        int Index;
        TColor Dot;
        TColor Corner;
    };
    const Case cases[] = {{true, 1, clBlue, clWhite},
                          {false, 1, clBlue, clFuchsia},
                          {true, 0, clRed, clWhite},
                          {true, 2, clWhite, clWhite},
                          {true, -1, clWhite, clWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Index);
        list.SetMasked(c.Masked);
        auto board = Board(clWhite);
        list.Draw(board->Canvas(), 3, 3, c.Index);
        EXPECT_EQ(board->Canvas()->Pixels(4, 4), c.Dot);
        EXPECT_EQ(board->Canvas()->Pixels(3, 3), c.Corner);
    }
}

TEST(ImageList, LayoutsNameCompiledPicturesForListsAndImages) {
    TComponent root(nullptr);
    ReadLayoutText(&root, "object Root: TComponent\n"
                          "  object Bullets: TImageList\n"
                          "    Height = 16\n"
                          "    Width = 16\n"
                          "    ResourceName = 'BulineImgList'\n"
                          "  end\n"
                          "end\n");
    auto* list = dynamic_cast<TImageList*>(root.FindComponent("Bullets"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 8);
    // Its pictures, cut when first wanted, are those the strip gives when cut at once.
    TBitmap strip;
    strip.LoadFromResourceName("BulineImgList");
    TImageList eager(nullptr);
    eager.AddMasked(&strip, clDefault);
    ASSERT_EQ(eager.Count(), 8);
    for (int i = 7; i >= 0; i -= 3) {
        SCOPED_TRACE(i);
        TBitmap got, want;
        list->GetBitmap(i, &got);
        eager.GetBitmap(i, &want);
        ASSERT_EQ(got.Width(), want.Width());
        EXPECT_EQ(got.TransparentColor(), want.TransparentColor());
        for (int y = 0; y < want.Height(); ++y)
            for (int x = 0; x < want.Width(); ++x)
                ASSERT_EQ(got.Canvas()->Pixels(x, y), want.Canvas()->Pixels(x, y)) << x << "," << y;
        auto a = Board(clWhite), b = Board(clWhite);
        list->Draw(a->Canvas(), 0, 0, i);
        eager.Draw(b->Canvas(), 0, 0, i);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(a->Canvas()->Pixels(x, y), b->Canvas()->Pixels(x, y)) << x << "," << y;
    }

    TImage image(nullptr);
    SetPropValue(&image, "Picture.ResourceName", TValue("Error"));
    EXPECT_EQ(image.Picture()->Width(), 32);
    EXPECT_THROW(SetPropValue(&image, "Picture.ResourceName", TValue("NoSuchPicture")), EResNotFound);
    EXPECT_EQ(image.Picture()->Width(), 32); // a missing picture leaves the one there
}
