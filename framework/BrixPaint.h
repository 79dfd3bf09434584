#pragma once
// The few strokes the framework's drawn controls share: a picture's state cells keyed on its corner
// pixel, a strip of tiles, and a caption in its enabled, hot, pressed or disabled look.
#include "platform/gui/Graphics.h"

// A picture can be drawn only when it has pixels.
bool HasPicture(const TBitmap* Picture);

// Copies Source of Picture to (X, Y), with the picture's pixel (0,0) as the transparent colour. Sources
// outside the picture draw nothing.
void DrawKeyed(TCanvas* Canvas, TBitmap* Picture, const TRect& Source, int X, int Y);

// Cell State of a picture holding States cells side by side, keyed, at (X, Y).
void DrawPictureState(TCanvas* Canvas, TBitmap* Picture, int States, int State, int X, int Y);

// Source of Picture repeated from X = From up to To at Y; the last tile is cut at To.
void TileAcross(TCanvas* Canvas, TBitmap* Picture, const TRect& Source, int From, int To, int Y);

struct TCaptionLook {
    bool Enabled = true;
    bool Hot = false;  // under the mouse or focused: red text
    bool Down = false; // pressed: one pixel down and right
};

// A button's caption: the accelerator underlined in red, or the greyed look when disabled.
void DrawButtonCaption(TCanvas* Canvas, const String& Caption, TRect R, unsigned Flags, TCaptionLook Look);
