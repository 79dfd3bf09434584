#pragma once
// The framework's own colour names (clPaper, cl3, clGrid, ...) next to the platform's, so that forms
// and settings can name them, and the colour arithmetic the painting code shares.
#include "platform/gui/Graphics.h"

struct TBrixColorEntry {
    TColor Value;
    const char* Name;
};

constexpr int BrixColorCount = 53;
// Searched from the first entry; a value shared by two names maps back to the first of them.
extern TBrixColorEntry BrixColors[BrixColorCount];

// The framework's colours are the table's current values: a low-colour screen changes the first seven
// entries at start, and whoever names them reads what the table holds then.
extern TColor& clMenuTracking;
extern TColor& clTitleBarEnd;
extern TColor& cl1;
extern TColor& cl2;
extern TColor& clPaper;
extern TColor& cl3;
extern TColor& clGrid;
extern TColor& clEdit;
extern TColor& clOther;
extern TColor& clActiveTitleBar;
extern TColor& clInactiveTitleBar;

// "$..." is read as a hexadecimal number; otherwise the name is looked up without regard to case.
// Unknown (or empty) names give white.
TColor ColorByName(const String& Name);

// The colour type's name conversions over the whole table; both answer whether the table had it.
bool BrixIdentToColor(const String& Ident, int& Color);
bool BrixColorToIdent(int Color, String& Ident);

// Makes the table's names known to form layouts (done at start; again after the table has changed).
void RegisterBrixColorIdents();

// The hook through which forms pass their colours while they load; the colour itself for now.
TColor GetRuntimeColor(TColor Color);

// The colour dialog, starting at Color, with the custom colours remembered in "MyColors.dat" in the
// program folder; the chosen colour, or Color when the dialog is cancelled. A file that cannot be saved
// is reported through Application->HandleException and does not lose the choice.
TColor BrixChooseColor(TColor Color);

// Each channel moved towards white (GetLighter) or black (GetDarker) by the given number of steps;
// white stays white and black stays black. No steps leaves the colour as it is.
TColor GetLighter(TColor Color, int Steps);
TColor GetDarker(TColor Color, int Steps);

// Hue, saturation and lightness as fractions 0..1.
void RGBtoHSL(TColor Color, double& H, double& S, double& L);
// White on dark colours, black on light ones.
TColor GetContrastColor(TColor Color);
