#pragma once
// The grid of the search forms: read-only, selecting whole rows, kept sorted on its first non-fixed column,
// where typing searches as the user types. The typed text shows in that column's title and the matched
// prefix is marked in the rows whose value begins with it. The extended variant (the extended search form)
// lets a column become the search column only when the dataset can be sorted on it.
#include "dataui/BrixDBGrid.h"

class TBrixDBSearchGrid : public TBrixDBCustomGrid {
public:
    explicit TBrixDBSearchGrid(TComponent* AOwner);

    // --- published ---
    // After a navigation key the new current row's whole value becomes the search text.
    bool SearchAlways() const { return FSearchAlways; }
    void SetSearchAlways(bool Value) { FSearchAlways = Value; }

    // --- search state ---
    const String& SearchText() const { return FSearch; }
    // An empty text also clears the whole-value flag.
    virtual void SetSearch(const String& Text);
    // Whether the search text is a whole value copied from a row (SearchAlways navigation).
    bool WholeValue() const { return FWholeValue; }
    bool CaseInsensitive() const { return FCaseInsensitive; }
    void SetCaseInsensitive(bool Value) { FCaseInsensitive = Value; }
    // The raw grid column searched (the first after the fixed columns).
    int SearchCol() const { return FSearchCol; }
    virtual TDataSet* GetTable() const;
    // 1 when Text begins with the search text, else the 1-based place where it occurs, 0 when it does not.
    int GetSearchTextPoz(const String& Text) const;
    // How many characters of Text the search text covers when Text begins with it (0 when it does not).
    int MatchedLength(const String& Text) const;
    void SetFixedCols(int Value) override;

protected:
    void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
    void DoDefaultDrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column,
                                 TGridDrawState State) override;
    void DrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State) override;
    void LinkActive(bool Value) override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void CheckColumnDrag(int& Origin, int& Destination, TPoint MousePt, bool& Allowed) override;
    void EditingChanged() override;
    void DoRefreshButtonClick() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

    virtual void InternalLinkActive(bool Value);
    virtual void InternalColumnMoved(int FromIndex, int ToIndex);
    virtual void InternalValidateColMoving(int& Origin, int& Destination, bool& Allowed);

    // The search column's framework column and field (nullptr when there is none).
    TColumn* SearchColumnItem() const;
    TField* SearchFieldItem() const;
    // The search column's text on the current record.
    String CurrentValue();
    // Sorts the dataset on the search column's field.
    void SortOnSearchColumn();
    // Searches the dataset for the search text and repaints the title and the row.
    void ApplySearch();
    void ClearSearch();
    // The title and the rows, whose marked prefixes follow the search text.
    void InvalidateSearch();
    // The dataset is a paging table loading another page: its rows are not to be read.
    bool Reloading() const;
    void PaintSearchTitle(const TRect& ARect, TColumn* Column);
    bool SearchColumnMasked();

private:
    bool FSearchAlways = false;
    bool FCaseInsensitive = true;
    bool FWholeValue = false;
    bool FInLinkActive = false;
    // A paint during a page load left the background: the page is painted once the load is over.
    bool FPaintedWhileReloading = false;
    int FSearchCol = 1;
    String FSearch;
};

class TBrixDBSearchGridExt : public TBrixDBSearchGrid {
public:
    explicit TBrixDBSearchGridExt(TComponent* AOwner) : TBrixDBSearchGrid(AOwner) {}

protected:
    void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
    void InternalLinkActive(bool Value) override;
    void InternalColumnMoved(int FromIndex, int ToIndex) override;
    void InternalValidateColMoving(int& Origin, int& Destination, bool& Allowed) override;
};
