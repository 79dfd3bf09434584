// The framework grid paints every cell itself: the indicator column with the record state and the refresh
// button, titles with sort and note marks and the search text, fixed data columns as button faces, and
// data cells with zebra rows, selection shading, the found cell, masked values and tree icons.
#include "dataui/BrixDBGrid.h"

#include "data/BrixDBCtrl32Tools.h"
#include "dataui/BrixDBColumns.h"
#include "framework/BrixColors.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DB.h"
#include "platform/db/DBFields.h"
#include "platform/gui/Grids.h"
#include "platform/gui/ImgList.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>

namespace {
// Constant colours for the found cell, the highlighted tree cell, the focused text of a shaded
// cell and the title of the search column, all written as raw colour values.
constexpr TColor FoundCellColor = TColor(0x6060FB);
constexpr TColor TreeHighlightColor = TColor(0xC0C0C0);
constexpr TColor FocusedTextColor = TColor(0xFF);
constexpr TColor SearchTitleColor = TColor(0xFF);
// Glyph indexes for the image provider: the two sort directions, an unsorted sortable column, the
// note LED and the two tree icons.
constexpr int SortMarkWay1 = 21;
constexpr int SortMarkWay2 = 22;
constexpr int SortMarkNone = 23;
constexpr int LedGlyph = 0;
constexpr int TreeNodeGlyph = 0;
constexpr int TreeLeafGlyph = 1;

// The clipping of a canvas held to a rectangle for the length of a scope.
class TClipTo {
public:
    // Sets the clip as soon as it is built; the destructor resets the clip instead of restoring an
    // earlier one, so these should not be nested.
    TClipTo(TCanvas* Canvas, const TRect& R) : FCanvas(Canvas) { FCanvas->SetClipRect(R); }
    TClipTo(const TClipTo&) = delete;
    TClipTo& operator=(const TClipTo&) = delete;
    ~TClipTo() { FCanvas->ResetClip(); }

private:
    TCanvas* FCanvas;
};

// A raised button face filled with the brush's colour.
void RaisedFace(TCanvas* C, TRect& R) {
    const TColor face = C->Brush()->Color();
    DrawEdge(C, R, BDR_RAISEDINNER, BF_BOTTOMLEFT);
    DrawEdge(C, R, BDR_RAISEDINNER, BF_TOPRIGHT);
    InflateRect(R, -1, -1);
    C->Brush()->SetColor(face);
    C->FillRect(R);
}
} // namespace

// Gives the text of the column's own field; find and painting both use this.
String TBrixDBCustomGrid::CellDisplayText(TColumn* Column) {
    return FieldDisplayText(Column, Column->Field());
}

String TBrixDBCustomGrid::FieldDisplayText(TColumn* Column, TField* f) {
    if (!f) return String();
    auto* bc = dynamic_cast<TBrixDBColumn*>(Column);
    // A lookup column shows (and find searches) the description of the code, from the column's cache.
    if (bc && bc->GetIsLookupBtn()) return bc->GetCachedText(f);
    String text = f->DisplayText();
    if (f->DataType() == ftFMTBcd && !f->IsNull()) {
        auto* n = dynamic_cast<TNumericField*>(f);
        // The column's display format takes precedence over the field's own.
        const String fmt = bc && !bc->DisplayFormat().isEmpty() ? bc->DisplayFormat()
                           : n                                  ? n->DisplayFormat()
                                                                : String();
        if (n && !n->DisplayFormat().isEmpty()) text = FormatFloat(fmt, f->AsFloat());
    }
    // With value translation on, DecodeField gets the column's pick list and the text, and may
    // rewrite the text.
    if (bc && bc->GetTranslateValue()) DecodeField(f, Column->PickList(), text);
    return text;
}

void TBrixDBCustomGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    TCanvas* c = Canvas();
    // While the grid is loading, columns and data link may not be ready yet, so only the
    // background is painted.
    if (ComponentState().Contains(csLoading)) {
        c->Brush()->SetColor(Color());
        c->FillRect(ARect);
        return;
    }
    // A negative data column means the indicator column and a negative data row means the title
    // row; all other cells are data cells.
    const int dc = DataCol(ACol);
    const int dr = DataRow(ARow);
    if (dc < 0)
        PaintIndicatorCell(ACol, ARow, ARect);
    else if (dr < 0)
        DrawTitleCell(ACol, ARow, dc < Columns()->Count() ? Columns()->Items(dc) : nullptr, ARect, AState);
    else
        PaintDataCell(ACol, ARow, ARect, AState);
}

void TBrixDBCustomGrid::PaintIndicatorCell(int ACol, int ARow, TRect ARect) {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(FixedColor());
    const int dr = DataRow(ARow);
    // The top-left cell becomes the refresh button only when FHasRefreshButton is set; a pressed
    // button gets sunken edges.
    if (ACol == 0 && ARow == 0 && dr < 0 && FHasRefreshButton) {
        if (FRefreshPressed) {
            DrawEdge(c, ARect, BDR_SUNKENINNER, BF_TOPLEFT);
            DrawEdge(c, ARect, BDR_SUNKENOUTER, BF_BOTTOMRIGHT);
        } else {
            DrawEdge(c, ARect, BDR_RAISEDINNER, BF_BOTTOMLEFT);
            DrawEdge(c, ARect, BDR_RAISEDINNER, BF_TOPRIGHT);
        }
        InflateRect(ARect, -1, -1);
        c->Brush()->SetColor(FixedColor());
        c->FillRect(ARect);
        TFont saved;
        saved.Assign(c->Font());
        // The caller's font comes back however the function leaves.
        auto restore = TScopeExit([&] { c->Font()->Assign(&saved); });
        c->Font()->SetColor(TColor(0xFF));
        c->Font()->SetSize(8);
        c->Font()->SetStyle(TFontStyles());
        const String r = "R";
        // Centres the letter; when the button is pressed the letter moves one pixel right and
        // down, so it looks pushed in.
        c->TextOut(ARect.Left + (ARect.Width() - c->TextWidth(r)) / 2 + (FRefreshPressed ? 1 : 0),
                   ARect.Top + (ARect.Height() - c->TextHeight(r)) / 2 + (FRefreshPressed ? 1 : 0), r);
        return;
    }
    RaisedFace(c, ARect);
    // Rows beyond the data link's record count, an inactive link or a missing image list leave
    // just the plain face.
    if (dr < 0 || !FIndicators || !DataLink() || !DataLink()->Active() || dr >= DataLink()->RecordCount())
        return;
    const bool current = dr == DataLink()->ActiveRecord();
    bool multi = false;
    // RowIsMultiSelected reads the active record, so the row's record is made active for the check
    // and the old one comes back afterwards.
    if (!FSelectedRows.empty()) {
        const int old = DataLink()->ActiveRecord();
        auto back = TScopeExit([&] { DataLink()->SetActiveRecord(old); });
        DataLink()->SetActiveRecord(dr);
        multi = RowIsMultiSelected();
    }
    if (!current && !multi) return;
    int index = 0;
    // Index choice: in dsEdit or dsInsert the current row gets 1 or 2, and a selected row that is
    // not current gets 3. In any other state a selected row gets 3, or 4 if it is also current,
    // and the current row alone gets 0.
    switch (DataLink()->DataSet()->State()) {
    case dsEdit:
        index = current ? 1 : (multi ? 3 : 0);
        break;
    case dsInsert:
        index = current ? 2 : (multi ? 3 : 0);
        break;
    default:
        index = multi ? (current ? 4 : 3) : 0;
        break;
    }
    const bool lines = Options().Contains(dgColLines) && Options().Contains(dgRowLines);
    // With both line options on, the image sits one pixel from the right edge, otherwise two.
    const int frame = lines ? 1 : 2;
    const int x = ARect.Right - FIndicators->Width() - frame;
    const int y = ARect.Top + (ARect.Height() - FIndicators->Height()) / 2;
    FIndicators->Draw(c, x, y, index);
}

// Hook for the title rectangle; here it gives the rectangle back unchanged.
TRect TBrixDBCustomGrid::CalcTitleRectExt(TColumn* /*Column*/, int /*ACol*/, const TRect& ARect) {
    return ARect;
}

void TBrixDBCustomGrid::DrawLed(TRect ARect) {
    TBitmap* led = TBrixCustomImageProvider::GlifeGetImage(LedGlyph);
    if (!led || led->Width() == 0) return;
    const int x = ARect.Right - led->Width() - 1;
    const int y = ARect.Top + (ARect.Height() - led->Height()) / 2;
    // The bitmap's top-left pixel is the transparent colour, so the LED keeps the title's
    // background.
    Canvas()->BrushCopy(TRect(x, y, x + led->Width(), y + led->Height()), led,
                        TRect(0, 0, led->Width(), led->Height()), led->Canvas()->Pixels(0, 0));
}

void TBrixDBCustomGrid::DrawTitleCell(int ACol, int /*ARow*/, TColumn* column, TRect ARect, TGridDrawState) {
    TCanvas* c = Canvas();
    const int dc = RawToDataColumn(ACol);
    TRect r = column ? CalcTitleRectExt(column, ACol, ARect) : ARect;
    if (!column) {
        c->Brush()->SetColor(FixedColor());
        c->FillRect(r);
        return;
    }
    auto* bc = dynamic_cast<TBrixDBColumn*>(column);
    // A sortable column with a nonzero direction counts as sorted, gets the edit colour and,
    // further down, a sunken frame.
    const bool sorted = bc && bc->Sortable() && bc->SortedWay() > 0;
    const TColor titleColor = sorted ? ColorByName("clEdit") : column->Title()->Color();
    c->Font()->Assign(column->Title()->Font());
    c->Brush()->SetColor(titleColor);
    const bool lines = Options().Contains(dgColLines) && Options().Contains(dgRowLines);
    if (lines) InflateRect(r, -1, -1);
    c->FillRect(r);

    TBitmap* mark = nullptr;
    // An unsorted sortable column shows the neutral mark; a sorted one shows a direction mark only
    // if it is FSortedColumn. Direction 2 picks the second glyph, any other nonzero direction the
    // first.
    if (bc && bc->Sortable()) {
        if (bc->SortedWay() == 0)
            mark = TBrixCustomImageProvider::GlifeGetImage(SortMarkNone);
        else if (bc == FSortedColumn)
            mark =
                TBrixCustomImageProvider::GlifeGetImage(bc->SortedWay() == 2 ? SortMarkWay2 : SortMarkWay1);
    }
    const int markWidth = mark ? mark->Width() : 0;

    // FSearchColumn is one above the data column index, so a value of 1 matches data column 0;
    // that title shows the typed search text instead of the caption.
    if (FSearchMode && FSearchColumn == dc + 1) {
        c->Brush()->SetColor(SearchTitleColor);
        c->Font()->SetColor(clWhite);
        TRect t(r.Left + markWidth, r.Top, r.Right, r.Bottom);
        ::WriteText(c, t, 2, 2, false, taLeftJustify, FSearchText);
    } else {
        String caption = column->Title()->Caption();
        if (auto* bt = dynamic_cast<TBrixDBColumnTitle*>(column->Title())) bt->GetPatchCaption(caption);
        TRect t(r.Left + markWidth, r.Top, r.Right, r.Bottom);
        ::WriteText(c, t, 2, 2, false, column->Title()->Alignment(), caption);
    }
    if (auto* bt = dynamic_cast<TBrixDBColumnTitle*>(column->Title())) bt->DrawControl(r);
    if (mark && mark->Width() > 0) {
        c->Brush()->SetColor(titleColor);
        // The strip under the mark is cleared first and cut at the cell's bottom, so a mark taller
        // than the title does not paint below it.
        const TRect strip(r.Left, r.Top, r.Left + mark->Width(), std::min(r.Bottom, r.Top + mark->Height()));
        c->FillRect(strip);
        c->BrushCopy(TRect(r.Left, r.Top, r.Left + mark->Width(), r.Top + mark->Height()), mark,
                     TRect(0, 0, mark->Width(), mark->Height()), mark->Canvas()->Pixels(0, 0));
    }
    // A nonempty Observatii value marks the title with the LED at its right edge.
    if (bc && !bc->Observatii().isEmpty()) DrawLed(r);
    if (lines) {
        // Brings back the one pixel removed before the fill, so the edges go on the full cell.
        InflateRect(r, 1, 1);
        if (sorted)
            DrawEdge(c, r, BDR_SUNKENINNER, BF_RECT);
        else {
            DrawEdge(c, r, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
            DrawEdge(c, r, BDR_RAISEDINNER, BF_TOPLEFT);
        }
    }
}

void TBrixDBCustomGrid::PaintDataCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    TCanvas* c = Canvas();
    const int dc = RawToDataColumn(ACol);
    const int dr = DataRow(ARow);
    TColumn* column = dc >= 0 && dc < Columns()->Count() ? Columns()->Items(dc) : nullptr;
    // Data columns below FNewFixedCols are painted as button faces in the title colour.
    const bool fixedData = dc < FNewFixedCols;
    // Cells with no column, no active link or no record (for example the empty rows below the last
    // record) get only the background, or a plain face for fixed columns.
    if (!column || !DataLink() || !DataLink()->Active() || dr >= DataLink()->RecordCount()) {
        if (fixedData && column) {
            c->Brush()->SetColor(column->Title()->Color());
            RaisedFace(c, ARect);
        } else {
            c->Brush()->SetColor(Color());
            c->FillRect(ARect);
        }
        return;
    }
    if (fixedData) {
        c->Brush()->SetColor(column->Title()->Color());
        RaisedFace(c, ARect);
        c->Brush()->SetColor(FixedColor());
    }
    // The row's record for the length of painting, whatever happens.
    const int oldActive = DataLink()->ActiveRecord();
    auto back = TScopeExit([&] { DataLink()->SetActiveRecord(oldActive); });
    DataLink()->SetActiveRecord(dr);

    String text = CellDisplayText(column);
    const bool highlighted = HighlightCell(dc, dr, text, AState);
    const bool multi = RowIsMultiSelected();
    auto* bc = dynamic_cast<TBrixDBColumn*>(column);
    const bool hidden = ColumnIsHidden(column);
    // Screen rows, not records, take the shades.
    const bool odd = ((ARow - TopRow()) + 1) % 2 != 0;

    c->Font()->Assign(column->Font());
    if (!fixedData) c->Brush()->SetColor(column->Color());
    if (!Enabled()) c->Font()->SetColor(clGrayText);

    if (!(bc && bc->TreeColumn())) {
        if (OnDrawACell) {
            const TColor fontColor = c->Font()->Color();
            bool handled = false;
            OnDrawACell(this, c, ARect, dc, column, AState, handled);
            // If the handler neither handled the cell nor changed the font colour, the text is set
            // to contrast with the brush, unless the column hides its values on purpose.
            if (!handled && c->Font()->Color() == fontColor && column->Font()->Color() != column->Color())
                c->Font()->SetColor(GetContrastColor(c->Brush()->Color()));
            // Handled or not, odd rows are darkened after the handler has picked its colour.
            if (odd) c->Brush()->SetColor(GetDarker(c->Brush()->Color(), 15));
        } else if (!fixedData && (!bc || bc->UseZebraColor())) {
            c->Brush()->SetColor(odd ? GetDarker(column->Color(), 15) : column->Color());
        }
        // The found cell is marked on one paint only: resetting FFindedColumn means the next
        // repaint shows it normally.
        if (AState.Contains(gdSelected) && FFindedColumn >= 0 && FFindedColumn == dc) {
            c->Brush()->SetColor(FoundCellColor);
            FFindedColumn = -1;
        } else if (!fixedData && (multi || highlighted)) {
            c->Brush()->SetColor(GetDarker(c->Brush()->Color(), 5));
            if (AState.Contains(gdFocused)) c->Font()->SetColor(FocusedTextColor);
            // A column written in its own colour keeps its values unseen.
            if (column->Font()->Color() == column->Color()) c->Font()->SetColor(c->Brush()->Color());
        }
        if (DefaultDrawing()) ::WriteText(c, ARect, 2, 2, hidden, column->Alignment(), text);
    } else {
        if (highlighted) {
            c->Brush()->SetColor(TreeHighlightColor);
            c->Font()->SetColor(clBlack);
        }
        bool isLeaf = true;
        int level = 0;
        if (OnCheckNodeType) OnCheckNodeType(this, column, ACol, ARow, isLeaf, level);
        // bc is not null here, since this branch needs bc->TreeColumn() to be true. The column's
        // own icon is used when it has a width, otherwise the provider's glyph.
        TBitmap* own = isLeaf ? bc->TreeIconLeaf() : bc->TreeIconNode();
        TBitmap* icon = own && own->Width() > 0
                            ? own
                            : TBrixCustomImageProvider::GlifeGetImage(isLeaf ? TreeLeafGlyph : TreeNodeGlyph);
        const TPoint tp(0, 0);
        bool painted = false;
        if (OnDrawTreeIcon) OnDrawTreeIcon(this, c, icon, column, ACol, ARow, isLeaf, level, painted);
        if (!painted) {
            c->FillRect(ARect);
            const int iw = icon ? icon->Width() : 0;
            // Indents one icon width per level: an icon 16 pixels wide at level 2 starts at Left +
            // 34. A negative level counts as 0.
            const int x = ARect.Left + iw * std::max(level, 0) + 2;
            if (icon && iw > 0) {
                const int y = ARect.Top + (ARect.Height() - icon->Height()) / 2;
                // The transparent colour is the pixel at tp, which is clamped into the icon, so it
                // is its top-left pixel.
                const TColor key = icon->Canvas()->Pixels(std::clamp(tp.X, 0, iw - 1),
                                                          std::clamp(tp.Y, 0, icon->Height() - 1));
                // A deep level puts the icon past the cell: it stays inside its own cell.
                TClipTo clip(c, ARect);
                c->BrushCopy(TRect(x, y, x + iw, y + icon->Height()), icon, TRect(0, 0, iw, icon->Height()),
                             key);
            }
            // Text starts two pixels after the icon but never past the cell's right edge, so the
            // rectangle never turns negative.
            TRect t(std::min(x + iw + 2, ARect.Right), ARect.Top, ARect.Right, ARect.Bottom);
            if (DefaultDrawing()) ::WriteText(c, t, 0, 2, hidden, column->Alignment(), text);
        }
    }

    // DrawColumnCell comes after all default painting, so anything it draws lies on top.
    DrawColumnCell(ARect, dc, column, AState);

    // The focus rectangle is drawn only for a selected cell with default drawing on, when the grid
    // shows its selection and is not in design mode, row select or the editor. The parent form's
    // active control must also be the grid.
    if (DefaultDrawing() && AState.Contains(gdSelected) &&
        (Focused() || Options().Contains(dgAlwaysShowSelection)) && !ComponentState().Contains(csDesigning) &&
        !Options().Contains(dgRowSelect) && !EditorMode()) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->ActiveControl() == this) c->DrawFocusRect(ARect);
    }
}
