#pragma once
// The framework's push buttons. Every button has a kind that gives it its default caption, modal
// result, width and picture, so that forms ask for an OK or a next-page button and get the same look
// everywhere. TBrixButton is a classic push button with a glyph; TBrixNiceButton a flat button drawn
// from the face pictures, with hover tracking and its own hit test; TBrixTouchButton its large
// touch-screen variant. Toolbars (BrixToolbar.h) collect their buttons by kind.
#include "platform/gui/Buttons.h"

enum TBrixButtonKind {
    mkFirst,
    mkPrev,
    mkNext,
    mkLast,
    mkAdd,
    mkDelete,
    mkRecord,
    mkView,
    mkPrint,
    mkOK,
    mkCancel,
    mkHelp,
    mkCustom,
    mkYes,
    mkNo,
    mkClose,
    mkAbort,
    mkRetry,
    mkIgnore,
    mkAll,
    mkEdit,
    mkAnalitic,
    mkDetalii,
    mkDravol,
    mkSave,
    mkPlus,
    mkUnelte,
    mkConfig,
    mkStoc,
    mkSold,
    mkIntr,
    mkTransf,
    mkIes,
    mkBani,
    mkMail,
    mkBigExit,
    mkPlusAdd,
    mkMinusDel,
    mkFirstPag,
    mkLastPag,
    mkPrevPag,
    mkNextPag,
    mknPrev,
    mknNext,
    mkFind,
    mkFindNext,
    mkGrafic,
    mkSaveAs,
    mkAddMic,
    mkDetaliiMic,
    mkDeleteMic,
    mkFoaie,
    mkSplit,
    mkCeas,
    mkBlueClose,
    mkBlueSearch,
    mkBlueAdd,
    mkBlueDetalii,
    mkBlueEkiv,
    mkBlueInfo,
    mkYesToAll,
    mkNoToAll,
    mkSagLeft,
    mkSagRight,
    mkSagDown,
    mkSagUp,
    mkCodBare,
    mkBalanta,
    mkGuys,
    mkSemafor,
    mkLupa,
    mkDiskIn,
    mkDiskOut,
    mkDocStar,
    mkCertif,
    mkContract,
    mkDocIn,
    mkSuport,
    mkSubunit,
    mkFileIn,
    mkFileOut,
    mkClasif,
    mkFilesBlue,
    mkTools,
    mkAngrenaj,
    mkBlocaj,
    mkKeie,
    mkSteag,
    mkBlitz,
    mkClock,
    mkDosare,
    mkExpert,
    mkRubic,
    mkBluePlay,
    mkBlueRec,
    mkConstante,
    mkMainExit,
    mkExit
};
constexpr int BrixButtonKindCount = 98;

struct TBrixButtonKindInfo {
    const char* Caption;
    int ModalResult;
    int Width;        // pixels
    const char* Name; // picture name
};

// One row per kind, in the order of TBrixButtonKind.
extern const TBrixButtonKindInfo BrixButtonKinds[BrixButtonKindCount];

// The row of a kind; kinds outside the table read as mkCustom.
const TBrixButtonKindInfo& ButtonKindInfo(TBrixButtonKind Kind);
String ButtonKindCaption(TBrixButtonKind Kind);
int ButtonKindModalResult(TBrixButtonKind Kind);
int ButtonKindWidth(TBrixButtonKind Kind);

// Where a glyph of GlyphSize and the caption go inside R. The caption is measured with the canvas's
// current font (DrawText calculating, no other flag); Margin -1 centres, Spacing -1 spreads the free
// room; see the button's drawing. Results: the glyph's top-left point and the caption's bounds.
void CalcButtonLayout(TCanvas* Canvas, const TRect& R, const String& Caption, TButtonLayout Layout,
                      int Margin, int Spacing, TPoint GlyphSize, TPoint& GlyphPos, TRect& TextBounds);
