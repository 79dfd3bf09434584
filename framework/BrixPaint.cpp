/*
 * Drawing helpers for the painted controls. DrawPictureState picks one cell of a strip and passes
 * it to DrawKeyed, which copies it into a temporary bitmap keyed on the source picture's corner
 * pixel. TileAcross copies a source over and over without keying. DrawButtonCaption picks the
 * caption's look.
 */
#include "framework/BrixPaint.h"

#include "framework/BrixImageSource.h"
#include "platform/gui/Controls.h"

bool HasPicture(const TBitmap* Picture) {
    return Picture && Picture->Width() >= 1 && Picture->Height() >= 1;
}

void DrawKeyed(TCanvas* Canvas, TBitmap* Picture, const TRect& Source, int X, int Y) {
    if (!HasPicture(Picture) || Source.Width() < 1 || Source.Height() < 1 || Source.Left < 0 ||
        Source.Top < 0 || Source.Right > Picture->Width() || Source.Bottom > Picture->Height())
        return;
    TBitmap part(Source.Width(), Source.Height());
    part.Canvas()->CopyRect(Rect(0, 0, Source.Width(), Source.Height()), Picture->Canvas(), Source);
    // The key is the whole picture's pixel (0,0), not the cell's, so every cell shares one
    // transparent colour.
    part.SetTransparentColor(Picture->Canvas()->Pixels(0, 0));
    part.SetTransparent(true);
    Canvas->Draw(X, Y, &part);
}

void DrawPictureState(TCanvas* Canvas, TBitmap* Picture, int States, int State, int X, int Y) {
    if (!HasPicture(Picture) || States < 1) return;
    // Cells are Width / States wide, rounded down. A picture 100 wide with 3 states has 33-pixel
    // cells, and cell 2 spans 66..99. A State past the last cell falls outside, and DrawKeyed
    // draws nothing.
    const int w = Picture->Width() / States;
    DrawKeyed(Canvas, Picture, Rect(State * w, 0, (State + 1) * w, Picture->Height()), X, Y);
}

void TileAcross(TCanvas* Canvas, TBitmap* Picture, const TRect& Source, int From, int To, int Y) {
    const int step = Source.Width();
    if (!HasPicture(Picture) || step < 1) return;
    for (int x = From; x < To; x += step) {
        // From 0 to 50 with a source 16 wide: tiles land at 0, 16 and 32, and the last one, at 48,
        // is 2 wide, taken from the source's left edge.
        const int w = x + step <= To ? step : To - x;
        Canvas->CopyRect(Rect(x, Y, x + w, Y + Source.Height()), Picture->Canvas(),
                         Rect(Source.Left, Source.Top, Source.Left + w, Source.Bottom));
    }
}

void DrawButtonCaption(TCanvas* Canvas, const String& Caption, TRect R, unsigned Flags, TCaptionLook Look) {
    if (!Look.Enabled) {
        DrawDisabledText(Canvas, R, Caption, clBtnShadow, Flags);
        return;
    }
    // Hot only sets the font colour; the accelerator colour passed is red in every enabled look.
    if (Look.Hot) Canvas->Font()->SetColor(clRed);
    if (Look.Down) OffsetRect(R, 1, 1);
    PaintLabelText(Canvas, Caption, R, Flags, clRed, false);
}
