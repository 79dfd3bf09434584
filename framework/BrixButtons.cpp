#include "framework/BrixButtons.h"

#include "platform/gui/TypInfo.h"

const TBrixButtonKindInfo BrixButtonKinds[BrixButtonKindCount] = {
    {"f", 0, 42, "BFirst"},            // mkFirst
    {"&p", 0, 42, "BPrior"},           // mkPrev
    {"&u", 0, 42, "BNext"},            // mkNext
    {"", 0, 42, "BLast"},              // mkLast
    {"&Adaug", 0, 70, "BAdd"},         // mkAdd
    {"&Sterg", 0, 70, "BDelete"},      // mkDelete
    {"&Jurnal", 0, 70, "BRecord"},     // mkRecord
    {"&w", 0, 70, "BView"},            // mkView
    {"&Listare", 0, 70, "BPrint"},     // mkPrint
    {"O&K", 1, 70, "BOk"},             // mkOK
    {"&Renunt", 2, 70, "BCancel"},     // mkCancel
    {"S&faturi", 0, 70, "BHelp"},      // mkHelp
    {"", 0, 90, "BCustom"},            // mkCustom
    {"&Da", 6, 90, "BYes"},            // mkYes
    {"&Nu", 7, 90, "BNo"},             // mkNo
    {"I&esire", 2, 90, "BExit"},       // mkClose
    {"&Abandon", 3, 90, "BAbandon"},   // mkAbort
    {"&Retry", 4, 90, "BRetry"},       // mkRetry
    {"&Ignora", 5, 90, "BIgnore"},     // mkIgnore
    {"&Toate", 8, 90, "BAll"},         // mkAll
    {"&Modific", 0, 90, "BEdit"},      // mkEdit
    {"Analiti&c", 0, 90, "BAnalitic"}, // mkAnalitic
    {"&Detalii", 0, 90, "BDetalii"},   // mkDetalii
    {"Drav&ol", 0, 90, "BDravol"},     // mkDravol
    {"Salve&z", 0, 90, "BSave"},       // mkSave
    {"", 0, 42, "BPlus"},              // mkPlus
    {"", 0, 45, "BUnelte"},            // mkUnelte
    {"", 0, 45, "BConfig"},            // mkConfig
    {"", 0, 45, "BStoc"},              // mkStoc
    {"", 0, 45, "BSold"},              // mkSold
    {"", 0, 45, "BIntr"},              // mkIntr
    {"", 0, 45, "BTransf"},            // mkTransf
    {"", 0, 45, "BIes"},               // mkIes
    {"", 0, 45, "BBani"},              // mkBani
    {"E&Mail", 0, 45, "BMail"},        // mkMail
    {"", 0, 45, "BBigExit"},           // mkBigExit
    {"", 0, 45, "BPlusAdd"},           // mkPlusAdd
    {"", 0, 45, "BMinusDel"},          // mkMinusDel
    {"", 0, 45, "BFirstPag"},          // mkFirstPag
    {"", 0, 45, "BLastPag"},           // mkLastPag
    {"", 0, 45, "BNextPag"},           // mkPrevPag
    {"", 0, 45, "BPrevPag"},           // mkNextPag
    {"", 0, 45, "BnPrev"},             // mknPrev
    {"", 0, 45, "BnNext"},             // mknNext
    {"", 0, 45, "BFind"},              // mkFind
    {"", 0, 45, "BFindNext"},          // mkFindNext
    {"", 0, 45, "BGrafic"},            // mkGrafic
    {"", 0, 45, "BsaveAs"},            // mkSaveAs
    {"", 0, 45, "BAddMic"},            // mkAddMic
    {"", 0, 45, "BDetaliiMic"},        // mkDetaliiMic
    {"", 0, 45, "BDeleteMic"},         // mkDeleteMic
    {"", 0, 45, "BFoaie"},             // mkFoaie
    {"", 0, 45, "BSplit"},             // mkSplit
    {"", 0, 45, "BCeas"},              // mkCeas
    {"", 0, 45, "BBlueClose"},         // mkBlueClose
    {"", 0, 45, "BBlueSearch"},        // mkBlueSearch
    {"", 0, 45, "BBlueAdd"},           // mkBlueAdd
    {"", 0, 45, "BBlueDetalii"},       // mkBlueDetalii
    {"", 0, 45, "BBlueEkiv"},          // mkBlueEkiv
    {"", 0, 45, "BBlueInfo"},          // mkBlueInfo
    {"Toate=DA", 10, 90, "BAllYes"},   // mkYesToAll
    {"Toate=NU", 9, 90, "BAllNo"},     // mkNoToAll
    {"", 0, 45, "BSagLeft"},           // mkSagLeft
    {"", 0, 45, "BSagRight"},          // mkSagRight
    {"", 0, 45, "BSagDown"},           // mkSagDown
    {"", 0, 45, "BSagUp"},             // mkSagUp
    {"", 0, 45, "BCodBare"},           // mkCodBare
    {"", 0, 45, "BBalanta"},           // mkBalanta
    {"", 0, 45, "BGuys"},              // mkGuys
    {"", 0, 45, "BSemafor"},           // mkSemafor
    {"", 0, 45, "BLupa"},              // mkLupa
    {"", 0, 45, "BDiskIn"},            // mkDiskIn
    {"", 0, 45, "BDiskOut"},           // mkDiskOut
    {"", 0, 45, "BDocStar"},           // mkDocStar
    {"", 0, 45, "BCertif"},            // mkCertif
    {"", 0, 45, "BContract"},          // mkContract
    {"", 0, 45, "BDocIn"},             // mkDocIn
    {"", 0, 45, "BSuport"},            // mkSuport
    {"", 0, 45, "BSubunit"},           // mkSubunit
    {"", 0, 45, "BFileIn"},            // mkFileIn
    {"", 0, 45, "BFileOut"},           // mkFileOut
    {"", 0, 45, "Clasif"},             // mkClasif
    {"", 0, 45, "FilesBlue"},          // mkFilesBlue
    {"", 0, 45, "Tools"},              // mkTools
    {"", 0, 45, "Angrenaj"},           // mkAngrenaj
    {"", 0, 45, "Blocaj"},             // mkBlocaj
    {"", 0, 45, "Keie"},               // mkKeie
    {"", 0, 45, "Steag"},              // mkSteag
    {"", 0, 45, "Blitz"},              // mkBlitz
    {"", 0, 45, "Clock"},              // mkClock
    {"", 0, 45, "Dosare"},             // mkDosare
    {"", 0, 45, "Expert"},             // mkExpert
    {"", 0, 45, "Rubic"},              // mkRubic
    {"", 0, 24, "BluePlay"},           // mkBluePlay
    {"", 0, 24, "BlueRec"},            // mkBlueRec
    {"", 0, 24, "BConstante"},         // mkConstante
    {"", 0, 24, "BMainExit"},          // mkMainExit
    {"", 0, 24, "BExitMic"},           // mkExit
};

const TBrixButtonKindInfo& ButtonKindInfo(TBrixButtonKind Kind) {
    const int I = static_cast<int>(Kind);
    return BrixButtonKinds[I >= 0 && I < BrixButtonKindCount ? I : static_cast<int>(mkCustom)];
}

String ButtonKindCaption(TBrixButtonKind Kind) {
    return QString::fromLatin1(ButtonKindInfo(Kind).Caption);
}

int ButtonKindModalResult(TBrixButtonKind Kind) {
    return ButtonKindInfo(Kind).ModalResult;
}

int ButtonKindWidth(TBrixButtonKind Kind) {
    return ButtonKindInfo(Kind).Width;
}

void CalcButtonLayout(TCanvas* Canvas, const TRect& R, const String& Caption, TButtonLayout Layout,
                      int Margin, int Spacing, TPoint GlyphSize, TPoint& GlyphPos, TRect& TextBounds) {
    const int W = R.Width();
    const int H = R.Height();
    const int GW = GlyphSize.X;
    const int GH = GlyphSize.Y;
    TPoint TextSize(0, 0);
    if (!Caption.isEmpty()) {
        TextBounds = Rect(0, 0, W, 0);
        Canvas->DrawText(Caption, TextBounds, DT_CALCRECT);
        TextSize = TPoint(TextBounds.Right - TextBounds.Left, TextBounds.Bottom - TextBounds.Top);
    } else {
        TextBounds = Rect(0, 0, 0, 0);
    }
    const bool Horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    TPoint TextPos(0, 0);
    if (Horizontal) {
        GlyphPos.Y = H / 2 - GH / 2;
        TextPos.Y = H / 2 - TextSize.Y / 2;
    } else {
        GlyphPos.X = W / 2 - GW / 2;
        TextPos.X = W / 2 - TextSize.X / 2;
    }
    if (TextSize.X == 0 || GW == 0) Spacing = 0;
    if (Margin == -1) {
        if (Spacing == -1) {
            const int Free = Horizontal ? W - (GW + TextSize.X) : H - (GH + TextSize.Y);
            Margin = Free / 3;
            Spacing = Margin;
        } else {
            Margin = Horizontal ? W / 2 - (GW + Spacing + TextSize.X) / 2
                                : H / 2 - (GH + Spacing + TextSize.Y) / 2;
        }
    } else if (Spacing == -1) {
        Spacing =
            Horizontal ? (W - (Margin + GW)) / 2 - TextSize.X / 2 : (H - (Margin + GH)) / 2 - TextSize.Y / 2;
    }
    switch (Layout) {
    case blGlyphLeft:
        GlyphPos.X = Margin;
        TextPos.X = Margin + GW + Spacing;
        break;
    case blGlyphRight:
        GlyphPos.X = W - Margin - GW;
        TextPos.X = GlyphPos.X - Spacing - TextSize.X;
        break;
    case blGlyphTop:
        GlyphPos.Y = Margin;
        TextPos.Y = Margin + GH + Spacing;
        break;
    case blGlyphBottom:
        GlyphPos.Y = H - Margin - GH;
        TextPos.Y = GlyphPos.Y - Spacing - TextSize.Y;
        break;
    }
    GlyphPos.X += R.Left;
    GlyphPos.Y += R.Top;
    OffsetRect(TextBounds, R.Left + TextPos.X, R.Top + TextPos.Y);
}

static const bool BrixButtonsRegistered = [] {
    RegisterEnum<TBrixButtonKind>({{"mkFirst", mkFirst},
                                   {"mkPrev", mkPrev},
                                   {"mkNext", mkNext},
                                   {"mkLast", mkLast},
                                   {"mkAdd", mkAdd},
                                   {"mkDelete", mkDelete},
                                   {"mkRecord", mkRecord},
                                   {"mkView", mkView},
                                   {"mkPrint", mkPrint},
                                   {"mkOK", mkOK},
                                   {"mkCancel", mkCancel},
                                   {"mkHelp", mkHelp},
                                   {"mkCustom", mkCustom},
                                   {"mkYes", mkYes},
                                   {"mkNo", mkNo},
                                   {"mkClose", mkClose},
                                   {"mkAbort", mkAbort},
                                   {"mkRetry", mkRetry},
                                   {"mkIgnore", mkIgnore},
                                   {"mkAll", mkAll},
                                   {"mkEdit", mkEdit},
                                   {"mkAnalitic", mkAnalitic},
                                   {"mkDetalii", mkDetalii},
                                   {"mkDravol", mkDravol},
                                   {"mkSave", mkSave},
                                   {"mkPlus", mkPlus},
                                   {"mkUnelte", mkUnelte},
                                   {"mkConfig", mkConfig},
                                   {"mkStoc", mkStoc},
                                   {"mkSold", mkSold},
                                   {"mkIntr", mkIntr},
                                   {"mkTransf", mkTransf},
                                   {"mkIes", mkIes},
                                   {"mkBani", mkBani},
                                   {"mkMail", mkMail},
                                   {"mkBigExit", mkBigExit},
                                   {"mkPlusAdd", mkPlusAdd},
                                   {"mkMinusDel", mkMinusDel},
                                   {"mkFirstPag", mkFirstPag},
                                   {"mkLastPag", mkLastPag},
                                   {"mkPrevPag", mkPrevPag},
                                   {"mkNextPag", mkNextPag},
                                   {"mknPrev", mknPrev},
                                   {"mknNext", mknNext},
                                   {"mkFind", mkFind},
                                   {"mkFindNext", mkFindNext},
                                   {"mkGrafic", mkGrafic},
                                   {"mkSaveAs", mkSaveAs},
                                   {"mkAddMic", mkAddMic},
                                   {"mkDetaliiMic", mkDetaliiMic},
                                   {"mkDeleteMic", mkDeleteMic},
                                   {"mkFoaie", mkFoaie},
                                   {"mkSplit", mkSplit},
                                   {"mkCeas", mkCeas},
                                   {"mkBlueClose", mkBlueClose},
                                   {"mkBlueSearch", mkBlueSearch},
                                   {"mkBlueAdd", mkBlueAdd},
                                   {"mkBlueDetalii", mkBlueDetalii},
                                   {"mkBlueEkiv", mkBlueEkiv},
                                   {"mkBlueInfo", mkBlueInfo},
                                   {"mkYesToAll", mkYesToAll},
                                   {"mkNoToAll", mkNoToAll},
                                   {"mkSagLeft", mkSagLeft},
                                   {"mkSagRight", mkSagRight},
                                   {"mkSagDown", mkSagDown},
                                   {"mkSagUp", mkSagUp},
                                   {"mkCodBare", mkCodBare},
                                   {"mkBalanta", mkBalanta},
                                   {"mkGuys", mkGuys},
                                   {"mkSemafor", mkSemafor},
                                   {"mkLupa", mkLupa},
                                   {"mkDiskIn", mkDiskIn},
                                   {"mkDiskOut", mkDiskOut},
                                   {"mkDocStar", mkDocStar},
                                   {"mkCertif", mkCertif},
                                   {"mkContract", mkContract},
                                   {"mkDocIn", mkDocIn},
                                   {"mkSuport", mkSuport},
                                   {"mkSubunit", mkSubunit},
                                   {"mkFileIn", mkFileIn},
                                   {"mkFileOut", mkFileOut},
                                   {"mkClasif", mkClasif},
                                   {"mkFilesBlue", mkFilesBlue},
                                   {"mkTools", mkTools},
                                   {"mkAngrenaj", mkAngrenaj},
                                   {"mkBlocaj", mkBlocaj},
                                   {"mkKeie", mkKeie},
                                   {"mkSteag", mkSteag},
                                   {"mkBlitz", mkBlitz},
                                   {"mkClock", mkClock},
                                   {"mkDosare", mkDosare},
                                   {"mkExpert", mkExpert},
                                   {"mkRubic", mkRubic},
                                   {"mkBluePlay", mkBluePlay},
                                   {"mkBlueRec", mkBlueRec},
                                   {"mkConstante", mkConstante},
                                   {"mkMainExit", mkMainExit},
                                   {"mkExit", mkExit}});
    return true;
}();
