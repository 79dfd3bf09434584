#pragma once
// The image source's pictures: the name tables its five providers index, and one row per picture
// compiled into the program ("pictures/<Name>.png", loaded by TBitmap::LoadFromResourceName(Name)).
// Names compare without regard to case ("Nu" and "NU" are one picture).
//
// Geometry conventions the painting code relies on:
// - Keyed pictures are drawn with their pixel (0,0) as the transparent colour; the bottom-left pixel
//   holds the same colour, so the automatic transparent colour of a bitmap agrees.
// - Glyph strips of more than one state hold States equal square frames side by side (button
//   glyphs: normal, disabled, hot/down; "Check": checked, unchecked, greyed; "Radio": unchecked,
//   checked; touch bullets: normal, disabled). A frame is Height pixels wide.
// - Nine-slice faces ("ButtonFace", "SpeedFace"): nine equal slices left to right, left/middle/right
//   of the normal, hot and down states; the middle slices are fully opaque and the same in every
//   column, so they tile.
// - Strip faces ("LookupFace", "LookupFaceLight", "IconFace"): States equal frames side by side;
//   the lookup faces have 8-pixel borders (corners and edges) around a plain middle.
// - Tab faces: ten equal columns, 0-4 the selected tab and 5-9 the others; "TabCtrlFace" keeps
//   the shades that AdjustTabColor recolours at (1,15), (2,15), (3,15), (67,15), (71,15), (68,15) and
//   (69,15), all different, in both sizes.
// - Title slices and backgrounds are opaque tiles; the main title slice and both logos are 38
//   pixels high, and the logos' pixel (0,0) is the frame's margin colour.
// - Notice faces shown by ShowTimeMessage are opaque, their background colour at (1,1) and (0,0).
#include "platform/gui/Types.h"

#include <cstddef>
#include <string_view>

enum TBrixPictureKind : unsigned char {
    pkGlyph,      // States square frames side by side
    pkFace9,      // nine equal slices
    pkFaceStrips, // States equal frames side by side
    pkTabFace,    // ten equal columns
    pkTile,       // opaque tile: backgrounds, title slices, paper strips
    pkLogo,       // opaque, drawn at the left of the main title strip
    pkDialog,     // message dialog picture
    pkNotice,     // opaque notice picture of the timed message
    pkImageList,  // image list: States square frames side by side
    pkIndicator,  // grid indicator, white is transparent
    pkEmpty       // the empty picture: one transparent pixel
};

// No transparent colour (opaque pictures).
constexpr TColor PictureNoKey = -1;
constexpr TColor PictureKeyFuchsia = 0xFF00FF;
constexpr TColor PictureKeyRed = 0x0000FF;
constexpr TColor PictureKeyWhite = 0xFFFFFF;

struct TBrixPictureInfo {
    const char* Name;
    TBrixPictureKind Kind;
    int States; // frames, slices or columns side by side; 1 for a single picture
    int Width;
    int Height;
    TColor Key; // the colour at (0,0) and at the bottom-left pixel, or PictureNoKey
    const char* Role;
};

// Button glyphs, indexed by TBrixButtonKind.
inline constexpr const char* BtnImageNames[98] = {
    "nFirst",     "Precedent",   "Urmator",  "nLast",    "Add",         "Delete",      "Jurnal",
    "Vizual",     "Print",       "OK",       "Cancel",   "Help",        "EmptyBitmap", "OK",
    "Nu",         "Exit",        "Cancel",   "Retry",    "EmptyBitmap", "Buget",       "Edit",
    "Analitic",   "Detalii",     "Dravol",   "Save",     "Plus",        "BUnelte",     "Config",
    "Stoc",       "Sold",        "BIntr",    "BSediu",   "BIes",        "BBani",       "Mail",
    "BigExit",    "PlusAdd",     "MinusDel", "FirstPag", "LastPag",     "PrevPag",     "NextPag",
    "nPrev",      "nNext",       "Find",     "FindNext", "Grafic",      "SaveAs",      "AddMic",
    "DetaliiMic", "DeleteMic",   "Foaie",    "Split",    "Ceas",        "BlueClose",   "BlueSearch",
    "BlueAdd",    "BlueDetalii", "BlueEkiv", "BlueInfo", "OK",          "NU",          "SagLeft",
    "SagRight",   "SagDown",     "SagUp",    "CodBare",  "Balanta",     "Guys",        "Semafor",
    "Lupa",       "DiskIn",      "DiskOut",  "DocStar",  "Certif",      "Contract",    "DocIn",
    "Suport",     "Subunit",     "FileIn",   "FileOut",  "Clasif",      "FilesBlue",   "Tools",
    "Angrenaj",   "Blocaj",      "Keie",     "Steag",    "Blitz",       "Clock",       "Dosare",
    "Expert",     "Rubic",       "BluePlay", "BlueRec",  "Constante",   "MainExitImg", "ExitMic"};

// Small state glyphs.
inline constexpr const char* GlifeImageNames[28] = {
    "Permis",       "Interzis",   "Surub",          "Linii",        "Check",     "Radio",     "Anulat",
    "GrupX",        "Grup0",      "Crescator",      "Descrescator", "ToolbVert", "ToolbOriz", "EscapeImg",
    "SCLogo",       "Pag",        "Dravol",         "Buget",        "Expert",    "Rubic",     "MainExitImg",
    "GridSortDown", "GridSortUp", "GridSortUpDown", "Operat",       "Hand",      "Blocat",    "Selector"};

// Message dialog pictures, indexed by the dialog type.
inline constexpr const char* DlgImageNames[5] = {"Warning", "Error", "Information", "Confirmation",
                                                 "EmptyBitmap"};

// Faces, title slices, backgrounds, logos and notice pictures.
inline constexpr const char* FacesImageNames[28] = {"HatchB",
                                                    "ButtonFace",
                                                    "SpeedFace",
                                                    "LookupFace",
                                                    "IconFace",
                                                    "Mijloc",
                                                    "Hartie",
                                                    "StopModi",
                                                    "ImageListe",
                                                    "ImageDate",
                                                    "TabCtrlFace",
                                                    "MenuTabCtrlFace",
                                                    "MenuTabCtrlFaceL",
                                                    "SiglaDravoliskImg",
                                                    "SiglaDravolisk2Img",
                                                    "LookupFaceLight",
                                                    "MainTitleBarSliceE",
                                                    "MainTitleBarSliceD",
                                                    "TitleBarSliceE",
                                                    "TitleBarSliceD",
                                                    "ImageService",
                                                    "NewTask",
                                                    "NoFilter",
                                                    "Compuse",
                                                    "Serii",
                                                    "Info",
                                                    "NewMsg",
                                                    "Adaugare"};

// Image lists (frames side by side).
inline constexpr const char* AnimatedImageNames[2] = {"LeftHandImglist", "BulineImgList"};

// The large-font faces that replace faces 11, 12, 1 and 10 above 96 pixels per inch.
inline constexpr const char* Faces120Names[4] = {"MenuTabCtrlFace120", "MenuTabCtrlFace120L", "ButtonFace120",
                                                 "TabCtrlFace120"};

// Touch-button bullets, by TipBulina 1..8.
inline constexpr const char* TouchBulletNames[8] = {"TouchGreen", "TouchOrange", "TouchPerl", "TouchPerlW",
                                                    "TouchPerlH", "TouchBLUE",   "TouchPink", "TOUCHRED"};

// The data grid's indicator pictures, in the order of its image list.
inline constexpr const char* GridIndicatorNames[5] = {"BRIXDBGARROW", "BRIXDBEDIT", "BRIXDBINSERT",
                                                      "BRIXDBMULTIDOT", "BRIXDBMULTIARROW"};

// Every picture once, in the order of the tables above.
inline constexpr TBrixPictureInfo BrixPictures[] = {
    // button glyphs: normal, disabled, hot/down
    {"nFirst", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "first record"},
    {"Precedent", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "previous record"},
    {"Urmator", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "next record"},
    {"nLast", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "last record"},
    {"Add", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "add a record"},
    {"Delete", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "delete a record"},
    {"Jurnal", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "journal"},
    {"Vizual", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "view"},
    {"Print", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "print"},
    {"OK", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "OK, yes, yes to all"},
    {"Cancel", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "cancel, abort"},
    {"Help", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "help"},
    {"EmptyBitmap", pkEmpty, 1, 1, 1, PictureKeyFuchsia,
     "no picture (custom and ignore kinds, dialog type 4)"},
    {"Nu", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "no, no to all"},
    {"Exit", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "close the window"},
    {"Retry", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "retry"},
    {"Buget", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "budget"},
    {"Edit", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "modify"},
    {"Analitic", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "analytic accounts"},
    {"Detalii", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "details"},
    {"Dravol", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "the suite"},
    {"Save", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "save"},
    {"Plus", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "plus"},
    {"BUnelte", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "tools (wrench and screwdriver)"},
    {"Config", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "configuration"},
    {"Stoc", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "stock"},
    {"Sold", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "balance of an account"},
    {"BIntr", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "goods in"},
    {"BSediu", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "head office, transfer"},
    {"BIes", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "goods out"},
    {"BBani", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "money"},
    {"Mail", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "e-mail"},
    {"BigExit", pkGlyph, 3, 96, 32, PictureKeyFuchsia, "large exit"},
    {"PlusAdd", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "add (glyph-only button)"},
    {"MinusDel", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "remove (glyph-only button)"},
    {"FirstPag", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "first page"},
    {"LastPag", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "last page"},
    {"PrevPag", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "previous page"},
    {"NextPag", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "next page"},
    {"nPrev", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "previous (round)"},
    {"nNext", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "next (round)"},
    {"Find", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "find"},
    {"FindNext", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "find next"},
    {"Grafic", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "chart"},
    {"SaveAs", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "save as"},
    {"AddMic", pkGlyph, 3, 48, 16, PictureKeyFuchsia, "add (small)"},
    {"DetaliiMic", pkGlyph, 3, 48, 16, PictureKeyFuchsia, "details (small)"},
    {"DeleteMic", pkGlyph, 3, 48, 16, PictureKeyFuchsia, "delete (small)"},
    {"Foaie", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "sheet"},
    {"Split", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "split"},
    {"Ceas", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "wall clock"},
    {"BlueClose", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "close on a blue tile; (1,1) is the tile colour"},
    {"BlueSearch", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "search on a blue tile"},
    {"BlueAdd", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "add on a blue tile"},
    {"BlueDetalii", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "details on a blue tile"},
    {"BlueEkiv", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "equivalence on a blue tile"},
    {"BlueInfo", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "information on a blue tile"},
    {"SagLeft", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "arrow left"},
    {"SagRight", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "arrow right"},
    {"SagDown", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "arrow down"},
    {"SagUp", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "arrow up"},
    {"CodBare", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "bar code"},
    {"Balanta", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "scales, trial balance"},
    {"Guys", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "people"},
    {"Semafor", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "traffic light"},
    {"Lupa", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "magnifier"},
    {"DiskIn", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "import from disk"},
    {"DiskOut", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "export to disk"},
    {"DocStar", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "marked document"},
    {"Certif", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "certificate"},
    {"Contract", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "contract"},
    {"DocIn", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "incoming document"},
    {"Suport", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "support"},
    {"Subunit", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "subunits"},
    {"FileIn", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "file in"},
    {"FileOut", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "file out"},
    {"Clasif", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "classification"},
    {"FilesBlue", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "documents"},
    {"Tools", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "toolbox"},
    {"Angrenaj", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "gears"},
    {"Blocaj", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "lock"},
    {"Keie", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "key"},
    {"Steag", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "flag"},
    {"Blitz", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "lightning"},
    {"Clock", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "alarm clock"},
    {"Dosare", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "folders"},
    {"Expert", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "expert (wand)"},
    {"Rubic", pkGlyph, 3, 72, 24, PictureKeyFuchsia, "cube"},
    {"BluePlay", pkGlyph, 3, 48, 16, PictureKeyFuchsia, "play on a blue tile"},
    {"BlueRec", pkGlyph, 3, 48, 16, PictureKeyFuchsia, "record on a blue tile"},
    {"Constante", pkGlyph, 3, 48, 16, PictureKeyFuchsia, "constants"},
    {"MainExitImg", pkGlyph, 3, 54, 18, PictureKeyRed,
     "main window close: normal, disabled, hovered; pure red is transparent"},
    {"ExitMic", pkGlyph, 3, 48, 16, PictureKeyFuchsia, "exit (small)"},
    // small glyphs
    {"Permis", pkGlyph, 1, 12, 12, PictureKeyFuchsia, "allowed; the grid's note LED"},
    {"Interzis", pkGlyph, 1, 12, 12, PictureKeyFuchsia, "forbidden"},
    {"Surub", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "screw"},
    {"Linii", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "lines"},
    {"Check", pkGlyph, 3, 48, 16, PictureKeyFuchsia, "check box: checked, unchecked, greyed"},
    {"Radio", pkGlyph, 2, 32, 16, PictureKeyFuchsia, "radio button: unchecked, checked"},
    {"Anulat", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "cancelled"},
    {"GrupX", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "group with members (tree node)"},
    {"Grup0", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "empty group (tree leaf)"},
    {"Crescator", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "ascending"},
    {"Descrescator", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "descending"},
    {"ToolbVert", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "vertical toolbar"},
    {"ToolbOriz", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "horizontal toolbar"},
    {"EscapeImg", pkGlyph, 1, 24, 16, PictureKeyFuchsia,
     "Escape key; its (2,2) is the lookup face colour that turns to $D6D6D6"},
    {"SCLogo", pkGlyph, 1, 32, 32, PictureKeyFuchsia, "the suite's mark"},
    {"Pag", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "page"},
    {"GridSortDown", pkGlyph, 1, 12, 12, PictureKeyFuchsia, "grid title: sorted one way"},
    {"GridSortUp", pkGlyph, 1, 12, 12, PictureKeyFuchsia, "grid title: sorted the other way"},
    {"GridSortUpDown", pkGlyph, 1, 12, 12, PictureKeyFuchsia, "grid title: sortable, not sorted"},
    {"Operat", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "posted"},
    {"Hand", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "pointing hand"},
    {"Blocat", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "locked"},
    {"Selector", pkGlyph, 1, 16, 16, PictureKeyFuchsia, "column set selector"},
    // dialog pictures
    {"Warning", pkDialog, 1, 32, 32, PictureKeyFuchsia, "warning"},
    {"Error", pkDialog, 1, 32, 32, PictureKeyFuchsia, "error"},
    {"Information", pkDialog, 1, 32, 32, PictureKeyFuchsia, "information"},
    {"Confirmation", pkDialog, 1, 32, 32, PictureKeyFuchsia, "confirmation"},
    // faces
    {"HatchB", pkGlyph, 1, 8, 8, PictureKeyFuchsia, "hatch overlay tile"},
    {"ButtonFace", pkFace9, 9, 72, 24, PictureKeyFuchsia, "nice button face"},
    {"SpeedFace", pkFace9, 9, 72, 24, PictureKeyFuchsia, "flat speed button face"},
    {"LookupFace", pkFaceStrips, 6, 144, 24, PictureKeyFuchsia, "lookup face, plain"},
    {"IconFace", pkFaceStrips, 3, 108, 36, PictureKeyFuchsia, "icon tile: normal, hot, down"},
    {"Mijloc", pkTile, 1, 32, 48, PictureNoKey, "paper strip, middle"},
    {"Hartie", pkTile, 1, 32, 48, PictureNoKey, "paper strip with tractor holes"},
    {"StopModi", pkNotice, 1, 40, 40, PictureNoKey, "notice: no changes allowed"},
    {"ImageListe", pkTile, 1, 128, 128, PictureNoKey, "background of list modules"},
    {"ImageDate", pkTile, 1, 128, 128, PictureNoKey, "background of data modules"},
    {"TabCtrlFace", pkTabFace, 10, 140, 28, PictureKeyFuchsia, "tab control face"},
    {"MenuTabCtrlFace", pkTabFace, 10, 120, 28, PictureKeyFuchsia, "menu tab face"},
    {"MenuTabCtrlFaceL", pkTabFace, 10, 120, 28, PictureKeyFuchsia, "menu tab face, warm"},
    {"SiglaDravoliskImg", pkLogo, 1, 150, 38, PictureNoKey, "logo, active title"},
    {"SiglaDravolisk2Img", pkLogo, 1, 150, 38, PictureNoKey, "logo, inactive title"},
    {"LookupFaceLight", pkFaceStrips, 6, 144, 24, PictureKeyFuchsia, "lookup face"},
    {"MainTitleBarSliceE", pkTile, 1, 16, 38, PictureNoKey, "main title strip tile"},
    {"MainTitleBarSliceD", pkTile, 1, 16, 38, PictureNoKey, "main title strip tile, inactive"},
    {"TitleBarSliceE", pkTile, 1, 16, 32, PictureNoKey, "dialog title tile"},
    {"TitleBarSliceD", pkTile, 1, 16, 32, PictureNoKey, "dialog title tile, greyed"},
    {"ImageService", pkTile, 1, 128, 128, PictureNoKey, "background of service modules"},
    {"NewTask", pkNotice, 1, 26, 26, PictureNoKey, "notice: new task"},
    {"NoFilter", pkNotice, 1, 26, 26, PictureNoKey, "notice: no filter"},
    {"Compuse", pkNotice, 1, 26, 26, PictureNoKey, "notice: composite"},
    {"Serii", pkNotice, 1, 26, 26, PictureNoKey, "notice: series"},
    {"Info", pkNotice, 1, 26, 26, PictureNoKey, "notice: information"},
    {"NewMsg", pkNotice, 1, 26, 26, PictureNoKey, "notice: new message"},
    {"Adaugare", pkNotice, 1, 26, 26, PictureNoKey, "notice: added"},
    // image lists
    {"LeftHandImglist", pkImageList, 6, 192, 32, PictureKeyFuchsia, "pointing hand, six frames"},
    {"BulineImgList", pkImageList, 8, 128, 16, PictureKeyFuchsia, "bullets, TipBulina 1..8"},
    // large-font faces
    {"MenuTabCtrlFace120", pkTabFace, 10, 150, 35, PictureKeyFuchsia, "menu tab face, 120 ppi"},
    {"MenuTabCtrlFace120L", pkTabFace, 10, 150, 35, PictureKeyFuchsia, "menu tab face, warm, 120 ppi"},
    {"ButtonFace120", pkFace9, 9, 90, 30, PictureKeyFuchsia, "nice button face, 120 ppi"},
    {"TabCtrlFace120", pkTabFace, 10, 140, 35, PictureKeyFuchsia,
     "tab face, 120 ppi (taller; same columns, so the recoloured shades stay in place)"},
    // touch bullets: normal, disabled (Perl ones a single state)
    {"TouchGreen", pkGlyph, 2, 80, 40, PictureKeyFuchsia, "touch bullet green"},
    {"TouchOrange", pkGlyph, 2, 80, 40, PictureKeyFuchsia, "touch bullet orange"},
    {"TouchPerl", pkGlyph, 1, 40, 40, PictureKeyFuchsia, "touch bullet pearl"},
    {"TouchPerlW", pkGlyph, 1, 40, 40, PictureKeyFuchsia, "touch bullet white pearl"},
    {"TouchPerlH", pkGlyph, 1, 40, 40, PictureKeyFuchsia, "touch bullet lit pearl"},
    {"TouchBLUE", pkGlyph, 2, 80, 40, PictureKeyFuchsia, "touch bullet blue"},
    {"TouchPink", pkGlyph, 2, 80, 40, PictureKeyFuchsia, "touch bullet pink"},
    {"TOUCHRED", pkGlyph, 2, 80, 40, PictureKeyFuchsia, "touch bullet red"},
    // grid indicators
    {"BRIXDBGARROW", pkIndicator, 1, 12, 12, PictureKeyWhite, "current record"},
    {"BRIXDBEDIT", pkIndicator, 1, 12, 12, PictureKeyWhite, "record being edited"},
    {"BRIXDBINSERT", pkIndicator, 1, 12, 12, PictureKeyWhite, "record being inserted"},
    {"BRIXDBMULTIDOT", pkIndicator, 1, 12, 12, PictureKeyWhite, "multi-selected record"},
    {"BRIXDBMULTIARROW", pkIndicator, 1, 12, 12, PictureKeyWhite, "multi-selected current record"},
};

inline constexpr std::size_t BrixPictureCount = sizeof(BrixPictures) / sizeof(BrixPictures[0]);

constexpr bool PictureNameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The index of a picture's row, or BrixPictureCount for a name that is not one. The compile-time check
// below goes by index: comparing row addresses is no constant expression once the undefined-behaviour
// sanitizer instruments pointers.
constexpr std::size_t BrixPictureIndex(std::string_view Name) {
    for (std::size_t i = 0; i < BrixPictureCount; ++i)
        if (PictureNameEquals(BrixPictures[i].Name, Name)) return i;
    return BrixPictureCount;
}

// The row of a picture, or nullptr for a name that is not one.
constexpr const TBrixPictureInfo* FindBrixPicture(std::string_view Name) {
    const std::size_t i = BrixPictureIndex(Name);
    return i < BrixPictureCount ? &BrixPictures[i] : nullptr;
}

namespace brix_picture_checks {
template <std::size_t N> constexpr bool AllKnown(const char* const (&Names)[N]) {
    for (const char* n : Names)
        if (BrixPictureIndex(n) == BrixPictureCount) return false;
    return true;
}
} // namespace brix_picture_checks

static_assert(
    brix_picture_checks::AllKnown(BtnImageNames) && brix_picture_checks::AllKnown(GlifeImageNames) &&
        brix_picture_checks::AllKnown(DlgImageNames) && brix_picture_checks::AllKnown(FacesImageNames) &&
        brix_picture_checks::AllKnown(AnimatedImageNames) && brix_picture_checks::AllKnown(Faces120Names) &&
        brix_picture_checks::AllKnown(TouchBulletNames) && brix_picture_checks::AllKnown(GridIndicatorNames),
    "every table name has its picture");
