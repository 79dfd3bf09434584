/*
 * Keeps the framework's colour table and the functions that turn names into values and back, let
 * the user pick a colour, and derive shades. The table is the single store: the eleven references
 * below alias its first rows, and registration at static initialisation hands every row to the
 * platform's colour idents. Name lookups scan the rows from the front, so the first row wins. The
 * shade helpers work per RGB channel or through HSL lightness.
 */
#include "framework/BrixColors.h"

#include "framework/BrixCtrl32Tools.h"
#include "platform/gui/ColorDialog.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/Folders.h"

#include <algorithm>
#include <cmath>

// clBtnFace and clBtnShadow are fixed greys here, not the system's colours.
TBrixColorEntry BrixColors[BrixColorCount] = {
    {0x1ECDF9, "clMenuTracking"},
    {0x1ECDF9, "clTitleBarEnd"},
    {0x9C9C9D, "cl1"},
    {0xA9A9A9, "cl2"},
    {0xB6B6B6, "clPaper"},
    {0xCFCFCF, "cl3"},
    {0xDFDFDF, "clGrid"},
    {0xEFEFEF, "clEdit"},
    {0xA7792E, "clOther"},
    {0x8A4507, "clActiveTitleBar"},
    {0x9A9A9A, "clInactiveTitleBar"},
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {0xD6D6D6, "clBtnFace"},
    {0x808080, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
};

// Each alias is a reference bound to a fixed row, so its index must match its name's row;
// inserting a row above index 10 shifts every alias after it onto a different colour.
TColor& clMenuTracking = BrixColors[0].Value;
TColor& clTitleBarEnd = BrixColors[1].Value;
TColor& cl1 = BrixColors[2].Value;
TColor& cl2 = BrixColors[3].Value;
TColor& clPaper = BrixColors[4].Value;
TColor& cl3 = BrixColors[5].Value;
TColor& clGrid = BrixColors[6].Value;
TColor& clEdit = BrixColors[7].Value;
TColor& clOther = BrixColors[8].Value;
TColor& clActiveTitleBar = BrixColors[9].Value;
TColor& clInactiveTitleBar = BrixColors[10].Value;

void RegisterBrixColorIdents() {
    // The framework's names stand over the platform's: clBtnFace and clBtnShadow read as fixed greys.
    for (const TBrixColorEntry& e : BrixColors)
        RegisterColorIdent(QLatin1String(e.Name), e.Value);
}

namespace {
// The comma expression gives the registration call a variable to initialise, so it runs once
// during this unit's static initialisation.
const bool colorIdentsRegistered = (RegisterBrixColorIdents(), true);
} // namespace

TColor ColorByName(const String& Name) {
    if (Name.startsWith(QLatin1Char('$'))) return HexVal(Name);
    int c = 0;
    // c is only set on a hit, so an unknown name falls through to clWhite.
    if (BrixIdentToColor(Name, c)) return c;
    return clWhite;
}

bool BrixIdentToColor(const String& Ident, int& Color) {
    for (const TBrixColorEntry& e : BrixColors)
        if (Ident.compare(QLatin1String(e.Name), Qt::CaseInsensitive) == 0) {
            Color = e.Value;
            return true;
        }
    return false;
}

// First match wins: clMenuTracking and clTitleBarEnd share 0x1ECDF9, so that value maps back to
// "clMenuTracking".
bool BrixColorToIdent(int Color, String& Ident) {
    for (const TBrixColorEntry& e : BrixColors)
        if (e.Value == Color) {
            Ident = QLatin1String(e.Name);
            return true;
        }
    return false;
}

TColor GetRuntimeColor(TColor Color) {
    return Color;
}

TColor BrixChooseColor(TColor Color) {
    const String file = ProgramFolder() + "/MyColors.dat";
    TColorDialog dlg(nullptr);
    dlg.SetColor(Color);
    if (FileExists(file)) dlg.CustomColors()->LoadFromFile(file);
    // The result is fixed before the save is tried, so a save failure below cannot change the
    // returned colour.
    const TColor result = dlg.Execute() ? dlg.Color() : Color;
    // Custom colours that cannot be kept (a program folder the user may not write) are reported; the
    // colour chosen is still the answer.
    try {
        if (dlg.CustomColors()->Count() > 0) dlg.CustomColors()->SaveToFile(file);
    } catch (...) {
        Application->HandleException(nullptr);
    }
    return result;
}

namespace {

// The negated test sends zero, negatives and NaN to 0; values at or above 255 become 255, and the
// rest are truncated, e.g. 149.9 gives 149.
int ClampChannel(double v) {
    if (!(v > 0)) // also NaN
        return 0;
    return v >= 255 ? 255 : static_cast<int>(v);
}

} // namespace

TColor GetLighter(TColor Color, int Steps) {
    // Zero steps returns early, which also keeps the division below from dividing by zero.
    if (Color == clWhite || Steps == 0) return Color;
    TColor c = ColorToRGB(Color);
    auto up = [Steps](int v) { return ClampChannel(v + (255.0 + v) / Steps); };
    return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

TColor GetDarker(TColor Color, int Steps) {
    // Each channel becomes v - v/Steps, e.g. 200 with 4 steps gives 150, and with 1 step gives 0.
    if (Color == clBlack || Steps == 0) return Color;
    TColor c = ColorToRGB(Color);
    auto down = [Steps](int v) { return ClampChannel(v + (0.0 - v) / Steps); };
    return RGB(down(GetRValue(c)), down(GetGValue(c)), down(GetBValue(c)));
}

// ColorToRGB first turns a system colour into plain RGB, so the maths sees real channel values.
void RGBtoHSL(TColor Color, double& H, double& S, double& L) {
    TColor c = ColorToRGB(Color);
    double r = GetRValue(c) / 255.0;
    double g = GetGValue(c) / 255.0;
    double b = GetBValue(c) / 255.0;
    double mx = std::max({r, g, b});
    double mn = std::min({r, g, b});
    L = (mx + mn) / 2;
    // A grey has no hue; returning here also avoids dividing by d = 0.
    if (mx == mn) {
        H = 0;
        S = 0;
        return;
    }
    double d = mx - mn;
    S = L > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    if (mx == r)
        H = (g - b) / d;
    else if (mx == g)
        H = 2 + (b - r) / d;
    else
        H = 4 + (r - g) / d;
    // The hue comes out in sixths of the circle; pure blue gives 4/6 ≈ 0.667. A negative hue such
    // as r=1, g=0, b=0.5, giving -0.5/6, wraps to ≈ 0.917.
    H /= 6;
    if (H < 0) H += 1;
}

TColor GetContrastColor(TColor Color) {
    double h = 0, s = 0, l = 0;
    RGBtoHSL(Color, h, s, l);
    // clBtnFace 0xD6D6D6 has lightness 214/255 ≈ 0.84, so it gets black text.
    return l < 0.5 ? clWhite : clBlack;
}
