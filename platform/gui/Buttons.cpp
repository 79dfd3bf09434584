/*
 * Paints push-button faces in either the flat 3D look or the older framed look. At load time it
 * also registers the names of TButtonLayout and TButtonStyle with the type-information system.
 * DrawButtonFace leaves the canvas pen at width 1 and the brush changed, so callers set their own
 * before drawing more.
 */
#include "platform/gui/Buttons.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/TypInfo.h"

using namespace brx::gui;

TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, int BevelWidth, TButtonStyle Style, bool IsRounded,
                     bool IsDown, bool IsFocused) {
    // bsAutoDetect takes whichever look NewStyleControls selects.
    const bool NewStyle = (Style == bsAutoDetect && NewStyleControls) || Style == bsNew;
    TRect R = Client;
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetWidth(1);
    if (NewStyle) {
        Canvas->Brush()->SetColor(clBtnFace);
        Canvas->Brush()->SetStyle(bsSolid);
        // An empty client paints nothing but still answers the unpressed inner rectangle.
        if (R.Width() <= 0 || R.Height() <= 0)
            return Rect(Client.Left + 1, Client.Top + 1, Client.Right - 2, Client.Bottom - 2);
        if (IsDown) {
            // Sunken: dark outer top-left, light outer bottom-right, shadow inner top-left.
            Canvas->FillRect(R);
            EdgeTopLeft(Canvas, R, cl3DDkShadow);
            EdgeBottomRight(Canvas, R, clBtnHighlight);
            TRect I(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
            EdgeTopLeft(Canvas, I, clBtnShadow);
        } else {
            // Raised: dark outer bottom-right, light top-left, shadow inner bottom-right.
            Canvas->FillRect(R);
            EdgeBottomRight(Canvas, R, cl3DDkShadow);
            TRect I(R.Left, R.Top, R.Right - 1, R.Bottom - 1);
            EdgeTopLeft(Canvas, I, clBtnHighlight);
            TRect J(I.Left + 1, I.Top + 1, I.Right, I.Bottom);
            EdgeBottomRight(Canvas, J, clBtnShadow);
        }
    } else {
        Canvas->Pen()->SetColor(clWindowFrame);
        Canvas->Brush()->SetColor(clBtnFace);
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Rectangle(R);
        // For rounded corners, the frame's four corner pixels are painted over in clBtnFace.
        if (IsRounded && R.Width() > 0 && R.Height() > 0) {
            Canvas->SetPixel(R.Left, R.Top, clBtnFace);
            Canvas->SetPixel(R.Left, R.Bottom - 1, clBtnFace);
            Canvas->SetPixel(R.Right - 1, R.Top, clBtnFace);
            Canvas->SetPixel(R.Right - 1, R.Bottom - 1, clBtnFace);
        }
        // A focused face gets a second frame one pixel inside. The brush is clear meanwhile so the
        // face is not filled again.
        if (IsFocused) {
            InflateRect(R, -1, -1);
            Canvas->Brush()->SetStyle(bsClear);
            Canvas->Rectangle(R);
            Canvas->Brush()->SetStyle(bsSolid);
        }
        InflateRect(R, -1, -1);
        if (!IsDown) {
            // A raised face gets BevelWidth rings of highlight and shadow, each one pixel inside
            // the last, stopping early once the rectangle runs out. A pressed face gets only a
            // shadow along the top and left.
            for (int i = 0; i < BevelWidth && R.Width() > 0 && R.Height() > 0; ++i) {
                EdgeTopLeft(Canvas, R, clBtnHighlight);
                EdgeBottomRight(Canvas, R, clBtnShadow);
                InflateRect(R, -1, -1);
            }
        } else if (R.Width() > 0 && R.Height() > 0) {
            EdgeTopLeft(Canvas, R, clBtnShadow);
        }
    }
    // The answer ignores style and bevel: Client (0, 0, 75, 25) gives (1, 1, 73, 23), or (2, 2,
    // 74, 24) when down.
    TRect Result(Client.Left + 1, Client.Top + 1, Client.Right - 2, Client.Bottom - 2);
    if (IsDown) OffsetRect(Result, 1, 1);
    return Result;
}

static const bool ButtonsRegistered = [] {
    RegisterEnum<TButtonLayout>({{"blGlyphLeft", blGlyphLeft},
                                 {"blGlyphRight", blGlyphRight},
                                 {"blGlyphTop", blGlyphTop},
                                 {"blGlyphBottom", blGlyphBottom}});
    RegisterEnum<TButtonStyle>({{"bsAutoDetect", bsAutoDetect}, {"bsWin31", bsWin31}, {"bsNew", bsNew}});
    return true;
}();
