#pragma once
// Push-button pieces of the class library that owner-drawn buttons build on: where a glyph sits
// against the caption, the face style, and the routine that paints a push-button face.
#include "platform/gui/Graphics.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };

// The window system draws controls in the flat 3D look (the "new style"); always true here.
constexpr bool NewStyleControls = true;

// Paints a push-button face into Client and answers the rectangle inside its bevel: Client shrunk by
// 1 on the top and left and by 2 on the right and bottom, moved by (1, 1) when down. The new style
// (bsNew, or bsAutoDetect) draws a raised or sunken 3D edge over clBtnFace; the old style a framed
// face with a BevelWidth-wide bevel, its corners rounded off when IsRounded, and a second frame when
// IsFocused.
TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, int BevelWidth, TButtonStyle Style, bool IsRounded,
                     bool IsDown, bool IsFocused);
