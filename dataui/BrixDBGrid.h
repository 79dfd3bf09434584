#pragma once
// The framework's data grid: the layer's data grid with zebra rows, a multi-selection kept as 64-bit key
// values, a text-extension panel showing clipped texts in full, a refresh button in the top-left cell,
// drag-scrolling, a row-height factor, fixed data columns, type-to-search on the sorted column, its own
// in-place editor with value checks, per-user layouts and column sets.
//
// The grid's code is spread over:
//   BrixDBGrid.cpp        creation, properties, mouse, text extension, geometry, data link, deletion
//   BrixDBGridPaint.cpp   cell painting
//   BrixDBGridEdit.cpp    the in-place editor, keys, type-to-search, copy, the checks around storing a value
//   BrixDBGridConfig.cpp  layout files, configuration mode, column sets
//   BrixDBColumns.cpp     the column side: layout rows, sorting, title click, widths, multi-select field
//   BrixDBLookupColumn.cpp  lookup columns: descriptions of codes, choosing a code (BrixDBLookupCore.h)
//
// Hooks left for later work (each named here, empty or minimal until filled):
//   column chooser   "Configurare coloane" (AratacoloaneClick) calls DoConfigCol, which raises OnDoConfigCol,
//                    or without it opens the column chooser (BrixSelCol.h)
//   filter row       UseFilter, FilterGrid, BShowFiltered/BShowAll, ComposeFilter, OnDoFiltrare, OnDoToate,
//                    OnCreateFiltered; the layout code's calls ResizeFilterColumns, InitFilter,
//                    InitFilterAfterConfig, ClearAndResizeFilter, AfterColumnSetChange (empty without a
//                    filter row)
//   find             FindText (F4) and FindNext (F5) call OnFindText / OnFindNext when assigned; the cell
//                    painter marks FindedColumn once
//   touch path       DoLikeTouchScreen (an editor click in TouchScreenMode) edits the field in the grid's
//                    touch colour through OnTouchScreenEdit, the data-bound keyboard's hook
//   lookup editor    the cbsLookupOnly / cbsLookupEdit button styles and the columns' LookupSource: the
//                    editor answers them with an ellipsis button (lookup-only: read-only, the whole cell a
//                    button, a masked column's value shown masked) and hands the click to OnEditButtonClick;
//                    a lookup column (cbsLookupOnly with a LookupSource) chooses through the column instead
#include "data/BrixDBDataLink.h"
#include "data/BrixDBGridEvents.h"
#include "platform/db/HandlerChain.h"
#include "platform/gui/DBGrids.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class IBrixReader;
class IBrixWriter;
class TBitmap;
class TBrixButton;
class TBrixDBColumn;
class TBrixDBCustomGrid;
class TCheckBox;
struct TBrixColumnSetCounts;
class TCustomImageList;
class TLabel;
class TPanel;
class TPopupMenu;
class TStringGrid;
class TStringList;

enum class TBrixDBAllowedOp { aoInsert, aoDelete, aoSearch };
using enum TBrixDBAllowedOp;
using TBrixDBAllowedOps = TSet<TBrixDBAllowedOp>;

enum class TBrixDBGridWorkingModifier { gwmROOnEmptyDS, gwmAutoResizeOnColChange, gwmFocusOnTitleClick };
using enum TBrixDBGridWorkingModifier;
using TBrixDBGridWorkingModifiers = TSet<TBrixDBGridWorkingModifier>;

// A double click on data cell (X = data column, Y = data row); both -1 below the last row.
using TDataDblClickEvent = std::function<void(TObject* Sender, int X, int Y)>;
using TDblClickInPoint = std::function<void(TObject* Sender, TPoint Point)>;
using TOnDoConfigEvent = std::function<void(TObject* Sender)>;
// Around writing an edited text to its field: the handler may change the text.
using TBrixDBUpdateDataEvent = std::function<void(TObject* Sender, String& aText)>;
using TBrixDBPaintInplaceEditEvent = std::function<void(TObject* Sender, TCanvas* Canvas, const TRect& Rect)>;
// Column index (into Columns) and grid row; the handler may refuse the cell.
using TBrixDBSelectCellEvent = std::function<void(TObject* Sender, int Index, bool& CanSelect, int ARow)>;
// Filter row: the owner filters on the server when it sets SQLFiltering.
using TDoFiltrareEvent = std::function<void(bool& SQLFiltering)>;
using TDoToateEvent = std::function<void(TObject* Sender)>;
using TCreateFilteredEvent = std::function<void(const String& Filter)>;
// Asked per column: the grid, the column, and the flag to answer in.
using TBrixDBColumnCheckEvent = std::function<void(TBrixDBCustomGrid* Grid, TColumn* Column, bool& Value)>;
// Told when a grid is made (Destroying false) or goes (true).
using TBrixDBColumnEditorCallBack = std::function<void(TBrixDBCustomGrid* Grid, bool Destroying)>;

// The window timer that drives drag-scrolling.
constexpr int BrixDBGridScrollTimer = 2;
constexpr int BrixDBGridScrollInterval = 50;
// The grid's colour while the touch keyboard edits one of its cells.
constexpr TColor BrixDBGridTouchColor = 8438396;

// --- touch path: the data-bound keyboard ---
// The touch edit of a grid whose OnTouchScreenEdit is not assigned; the data-bound keyboard's unit sets it
// at start-up, so that every grid has one.
using TBrixDBGridTouchEditFunc = bool (*)(TBrixDBCustomGrid* Grid, TField* Field, bool Hidden);
extern TBrixDBGridTouchEditFunc BrixDBGridTouchScreenEdit;

// The grid's data link: marks itself modified when the edited value changes, and writes the value through
// the grid's checks.
class TBrixDBGridDataLink : public TGridDataLink {
public:
    explicit TBrixDBGridDataLink(TCustomDBGrid* AGrid);
    TBrixDBCustomGrid* BrixGrid() const;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;
    // The grid's checks, the layer's write into the field, the grid's report; a failure is shown and
    // the editor keeps the typed text.
    void UpdateData() override;

private:
    bool FInUpdateData = false;
};

class TBrixDBCustomGrid : public TCustomDBGrid {
    friend class TBrixDBGridDataLink;
    friend class TBrixDBInplaceEdit;

public:
    explicit TBrixDBCustomGrid(TComponent* AOwner);
    ~TBrixDBCustomGrid() override;
    void SetParent(TWinControl* AParent) override;
    // The click on a cell may open the editor (and readies an exact decimal for typing over).
    void Click() override;
    void DblClick() override;

    // --- published ---
    TColor ZebraColor() const { return FZebraColor; }
    void SetZebraColor(TColor Value);
    int HeightFactor() const { return FHeightFactor; }
    virtual void SetHeightFactor(int Value);
    int NewFixedCols() const { return GetFixedCols(); }
    void SetNewFixedCols(int Value) { SetFixedCols(Value); }
    bool HasRefreshButton() const { return FHasRefreshButton; }
    void SetHasRefreshButton(bool Value);
    TDataSource* StateDataSource() const;
    void SetStateDataSource(TDataSource* Value);
    bool AutoAppendOnMove() const { return FAutoAppendOnMove; }
    void SetAutoAppendOnMove(bool Value) { FAutoAppendOnMove = Value; }
    TBrixDBAllowedOps AllowedOps() const { return FAllowedOps; }
    void SetAllowedOps(TBrixDBAllowedOps Value) { FAllowedOps = Value; }
    TBrixDBGridWorkingModifiers GridWorkingMods() const { return FGridWorkingMods; }
    void SetGridWorkingMods(TBrixDBGridWorkingModifiers Value);

    TDataDblClickEvent OnDataDblClick;
    TOnDoConfigEvent OnStartConfig;
    TOnDoConfigEvent OnStopConfig;
    TBrixDBDrawTreeIconEvent OnDrawTreeIcon;
    TBrixDBCheckNodeTypeEvent OnCheckNodeType;
    TBrixDBDrawACellEvent OnDrawACell;
    TNotifyEvent OnRefreshButtonClick;
    TDblClickInPoint OnDblClickInPoint;
    TBrixDBSelectCellEvent OnSelectCell;
    TBrixDBUpdateDataEvent OnBeforeUpdateData;
    TBrixDBUpdateDataEvent OnAfterUpdateData;
    TBrixDBUpdateDataEvent OnErrorUpdateData;
    const TBrixDBPaintInplaceEditEvent& OnPaintInplaceEdit() const { return FOnPaintInplaceEdit; }
    // Passed on to an editor that exists already.
    void SetOnPaintInplaceEdit(TBrixDBPaintInplaceEditEvent Value);

    // --- filter row (hook: filled by the filter-row work) ---
    bool UseFilter() const { return FUseFilter; }
    void SetUseFilter(bool Value) { FUseFilter = Value; }
    TStringGrid* FilterGrid() const { return FFilterGrid; }
    void SetFilterGrid(TStringGrid* Value);
    TCheckBox* BShowFiltered() const { return nullptr; }
    void SetBShowFiltered(TCheckBox*) {}
    TCheckBox* BShowAll() const { return nullptr; }
    void SetBShowAll(TCheckBox*) {}
    TDoToateEvent OnDoToate;
    TDoFiltrareEvent OnDoFiltrare;
    TCreateFilteredEvent OnCreateFiltered;
    // Builds the server filter of the filter row; nothing without a filter row (Filter left as it is).
    virtual void ComposeFilter(String& Filter);
    // Keeps the filter row's cells in step with the columns; nothing without a filter row.
    void ResizeFilterColumns();
    void InitFilter();
    // After a layout is read: the filter row's fixed column, current cell and editor.
    void InitFilterAfterConfig();
    // Columns moved: every filter cell emptied and re-sized.
    void ClearAndResizeFilter();
    // A column set was switched: row heights, filter-row widths, the filter cells right of the separator.
    void AfterColumnSetChange();

    // --- filter row (BrixDBGridFilter.cpp) ---
    // Enter in the filter row: checks every cell (a malformed one is refused with a message, nothing
    // filtered), then the owner (OnDoFiltrare), a paging view's server or the grid's own local filter.
    // False when a cell was refused or the server refused the filter.
    bool DoFiltrate();
    // The cells' filter texts checked without filtering: false with the first refused cell's message and
    // its cell number.
    bool CheckFilterCells(String& Error, int& Cell);
    void CreateFiltered(const String& Filter);
    // Empties the filter cells From .. ColCount - 1 (their fields' texts forgotten).
    void ClearFilterCells(int From);
    // Takes the local filter off the dataset (the dataset's own record filter stays).
    void ClearFilterList();
    void ShowFilterColumns();
    void InitFilterGrid();
    // The mini filter for the filter row's current cell.
    void FilterPopupPopup();
    // Index into Columns of the column under the filter row's current cell; 1 without a filter row or
    // when the cell has no column.
    int GetColumnFromFilter();
    void MakeSortColumnFromFilter();
    // Index into Columns of the visible column shown in filter cell Cell, -1 for none; and back.
    int FilterColumnAtCell(int Cell) const;
    int FilterCellOfColumn(int Index) const;
    const String& FilterCaption() const { return FFilterCaption; }
    // Whether the grid's own record filter is in force, and the field names it filters.
    bool LocalFilterActive() const { return !FLocalFilter.empty(); }
    std::vector<String> LocalFilterFields() const;
    // The filter row's handlers (hooked when FilterGrid is set).
    void GFilterKeyPress(TObject* Sender, Char& Key);
    void GFilterKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void GFilterTopLeftChanged(TObject* Sender);
    // Forgets the filter row when it goes.
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // The framework column at Index; nullptr for an index outside the columns or another class.
    TBrixDBColumn* ColumnAt(int Index) const;

    // --- public state ---
    // Index of the field whose integer value identifies a selected row; -1: no multi-selection.
    int MultiSelectField() { return GetMultiselectField(); }
    TBrixDBColumn* SortedColumn() const { return FSortedColumn; }
    int SearchColumn() const { return FSearchColumn; }
    int FindedColumn() const { return FFindedColumn; }
    void SetFindedColumn(int Value);
    int SeparatorColumn() const { return FSeparatorColumn; }
    bool ShowSecundary() const { return FShowSecundary; }
    bool ShowTertiary() const { return FShowTertiary; }
    // Replaces the dataset's Delete for one selected row.
    TNotifyEvent OnDeleteSelected;
    TBrixDBColumnEditorCallBack ColumnEditorCallBack;
    // Decides per column whether its values are masked.
    TBrixDBColumnCheckEvent OnCheckColumnIsHidden;
    // May refuse auto-completing a record.
    TBrixDBColumnCheckEvent OnCheckAutoCompleteCol;
    // The find dialog (F4) and repeating its last find (F5): hooks for the find work.
    TNotifyEvent OnFindText;
    TNotifyEvent OnFindNext;
    // The data-bound touch keyboard, opened by an editor click in touch-screen mode: edits the field and
    // answers whether it stored a value. Hook for the touch work; without it the touch path stores nothing.
    std::function<bool(TBrixDBCustomGrid* Grid, TField* Field, bool Hidden)> OnTouchScreenEdit;

    // --- selection ---
    void ClearSelection();
    void DeleteSelectedRecords();
    void TryDeleteSelected();
    void InvertRowSelected();
    void AddRowSelected();
    void DelRowSelected();
    bool FindRowSelected();
    int MultiSelectCount() const { return static_cast<int>(FSelectedRows.size()); }
    // The key of the record the fields show now (the active record while painting).
    bool CurrentRowKey(std::int64_t& Key) const;
    bool RowIsMultiSelected() const;
    // The multi-selection list: the selected rows' key values.
    std::unordered_set<std::int64_t>& SelectedKeys() { return FSelectedRows; }
    const std::unordered_set<std::int64_t>& SelectedKeys() const { return FSelectedRows; }

    // --- painting support ---
    void SetRowHeights();
    virtual void ShowFullText(bool IsTitle, int X, int Row, int Col);
    void ShowTextExtension(int Col, int Row, TPoint Point, const String& Text);
    void HideTextExtension(int Col = -1, int Row = -1);
    TPanel* TextExtension() const { return FTextExtension; }
    bool TextExtensionShowing() const;
    String TextExtensionText() const;
    bool RefreshButtonPressed() const { return FRefreshPressed; }
    // The shared 12 x 12 bitmap tree icons are drawn through.
    TBitmap* GetTmpTreeIcon();

    // --- geometry ---
    // Value counts data columns (NewFixedCols); the layer's fixed columns include the indicator.
    virtual void SetFixedCols(int Value);
    virtual int GetFixedCols() const { return FNewFixedCols; }
    int CalcGridWidth() const;
    void UpdateGridWidth();
    // The current column moves to RawCol + Offset, never left of the fixed data columns.
    void MoveCol(int RawCol, int Offset);
    // Vertical scroll-bar width + 4 x grid-line width + 11: what ExpandToGridWidth keeps free.
    int ReservedMargin() const;

    // --- find (hooks) ---
    // Without OnFindText / OnFindNext the program's find dialog answers F4 / F5 (dataui/BrixFindText.h).
    void FindText();
    void FindNext();
    // --- find dialog: what it reads of the grid (dataui/BrixFindText.cpp) ---
    // The text a data cell of Column shows for Field's current value (display text, formatted, translated).
    String FieldDisplayText(TColumn* Column, TField* Field);
    // Lookup columns hook their fields' texts (or let go of fields that went).
    void HookLookupColumns();
    friend class TFrmFindText;

    // --- editing and search ---
    void TryCopyToClipboard(int Index);
    void StopSearch();
    void SetSearchText(const String& Value);
    const String& SearchText() const { return FSearchText; }
    void SetSearchMode(bool Value);
    bool SearchMode() const { return FSearchMode; }
    void SetSearchColumn(int Value);
    void AddSearchChar(Char Ch);
    int GetSearchTextPoz(const String& Text) const;
    void DoLikeTouchScreen();
    // The text being stored; the update handlers may change it.
    const String& EditedText() const { return FEditedText; }
    bool ChangeCase() const { return FChangeCase; }
    void SetChangeCase(bool Value) { FChangeCase = Value; }
    // Text and field a failed check left the editor with (empty when the last store went through).
    const String& LastUpdateError() const { return FLastUpdateError; }

    // --- implemented in BrixDBGridConfig.cpp / BrixDBColumns.cpp (the layout and column side) ---
    // The column at Index as the framework's column (nullptr for another class).
    TBrixDBColumn* BrixColumn(int Index) const;
    void InitConfig(const String& A, const String& B);
    void ReadObj(IBrixReader* Reader);
    void WriteObj(IBrixWriter* Writer);
    void BConfigClick(TObject* Sender);
    void AratacoloaneClick(TObject* Sender);
    void ImportconfigurariClick(TObject* Sender);
    void DelconfigurariClick(TObject* Sender);
    void CfgColumnMoved(TObject* Sender, int FromIndex, int ToIndex);
    void ResetVisibleColls();
    // F3 and the separator's title button: the next column set.
    void ShowHideSecundaryColls();
    void InitSelector();
    void InitSeparatorHint();
    void SetSeparatorColumn(int Index);
    // The column chooser ("Configurare coloane"): raises OnDoConfigCol, the hook of the chooser's work.
    void DoConfigCol();
    std::function<void(TBrixDBCustomGrid* Grid)> OnDoConfigCol;
    // --- column chooser and column drag: the search position (BrixDBGridSearchPos.cpp) ---
    // Whether Column may stand first after the fixed columns, where the grid sorts and searches: on a
    // paging view only a field the view can be searched by (a layout with another there could not be
    // opened again); on any other dataset every column.
    bool CanBeSearchColumn(const TColumn* Column) const;
    // A column drag that would put another column there is refused.
    void CheckColumnDrag(int& Origin, int& Destination, TPoint MousePt, bool& Allowed) override;
    bool ConfigState() const { return FConfigState; }
    int SeparatorMode() const { return FSeparatorMode; }
    int SecondaryCount() const { return FSecondaryCount; }
    int TertiaryCount() const { return FTertiaryCount; }
    int PrincipalCount() const { return FPrincipalCount; }
    const String& ConfigName() const { return FConfigName; }
    // The layout file: the application-data path + the configuration name.
    String ConfigFile() const;
    // Read / write a layout file; false (and the grid as it was) when that failed.
    bool ReadConfigFile(const String& FileName);
    bool WriteConfigFile(const String& FileName);
    // The configuration button (made by InitConfig when the grid has no refresh button).
    TBrixButton* BConfig() const { return FBConfig; }
    void ReadChildObj(const String& Root, IBrixReader* Reader);
    void WriteChildObj(const String& Root, IBrixWriter* Writer);
    // One key per column under Root.
    std::vector<String> LayoutKeys(const String& Root) const;
    void SetSortedColumn(TBrixDBColumn* Column);
    // Column becomes the sorted column with Way (the previous one loses its sort).
    void SortOn(TBrixDBColumn* Column, int Way);
    void InvalidateTitle(TBrixDBColumn* Column);
    void ExpandToGridWidth();
    void ShareFreeWidthAmong(const std::vector<TBrixDBColumn*>& Columns, int Free);
    TBrixColumnSetCounts ColumnSetCounts() const;
    static bool InColumnSet(const TBrixDBColumn* Column, int Mode);
    void SetMultiselectField(int Index);
    int GetMultiselectField();
    // A column is going: the grid forgets it.
    void ColumnGone(TBrixDBColumn* Column);
    // The column part of Loaded: fonts, widths kept while hidden, column sets, the separator column.
    void LoadedColumns();
    void SetOnSortedOrderChanged(TNotifyEvent Value) { FOnSortedOrderChanged = std::move(Value); }
    // --- end of the layout and column side ---

protected:
    // Lets columns, the editor and the layout code reach the grid's layer state.
    friend class TBrixDBColumn;
    friend class TMyDBGridColumns;

    void Loaded() override;
    TInplaceEdit* CreateEditor() override;
    TDBGridColumns* CreateColumns() override;
    TGridDataLink* CreateDataLink() override;
    bool CanEditShow() override;
    bool CanEditModify() override;
    bool CanEditAcceptKey(Char Key) override;
    TEditStyle GetEditStyle(int ACol, int ARow) override;
    String GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const String& Value) override;
    void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
    bool SelectCell(int ACol, int ARow) override;
    void LayoutChanged() override;
    void LinkActive(bool Value) override;
    // A lookup column's edit button chooses through the column; any other goes to OnEditButtonClick.
    void EditButtonClick() override;
    void Scroll(int Distance) override;
    void SetColumnAttributes() override;
    void TopLeftChanged() override;
    void ColWidthsChanged() override;
    // (column side) sorting or the note on a title click.
    void TitleClick(TColumn* Column) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void WMTimer(TWMTimer& Message) override;
    void WMKillFocus(TWMKillFocus& Message) override;
    void WMChar(TWMKey& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void Resize() override;

    virtual void TitleDblClick(TColumn*) {}
    virtual void CellDblClick(TColumn*) {}
    virtual void DoDefaultDrawColumnCell(const TRect&, int, TColumn*, TGridDrawState) {}
    void EditingChanged() override;
    virtual void DoBeforeUpdateData();
    virtual void DoAfterUpdateData();
    virtual void DoErrorUpdateData(const String& Message);
    virtual void DoRefreshButtonClick();
    virtual void AddSuplimentare() {}
    virtual void DataDblClick(int X, int Y);

    // Painting parts (BrixDBGridPaint.cpp).
    void PaintIndicatorCell(int ACol, int ARow, TRect ARect);
    void DrawTitleCell(int ACol, int ARow, TColumn* Column, TRect ARect, TGridDrawState AState) override;
    void PaintDataCell(int ACol, int ARow, TRect ARect, TGridDrawState AState);
    void DrawLed(TRect ARect);
    TRect CalcTitleRectExt(TColumn* Column, int ACol, const TRect& ARect);
    bool ColumnIsHidden(TColumn* Column);
    // The text a data cell shows (display text, formatted, translated), with the fields on the active record.
    String CellDisplayText(TColumn* Column);

    // Editor and keys (BrixDBGridEdit.cpp).
    bool KeyDownSearch(Word& Key, TShiftState Shift);
    bool KeyDownMultiSelect(Word& Key, TShiftState Shift);
    void TypeToSearch(Char Key);
    void InvalidateSearchCells();
    void ApplyROOnEmptyDS();
    TField* CurrentField() const;
    TColumn* CurrentColumn() const;
    // Data column of a raw column, -1 for the indicator.
    int DataCol(int RawCol) const { return RawCol - IndicatorOffset(); }
    int DataRow(int RawRow) const { return RawRow - TitleOffset(); }

    TBrixDBGridDataLink* BrixDataLink() const;

private:
    void CreateIndicators();
    void CreateTextExtension();
    void StopScrollTimer();
    void SelectRange(const TBookmark& OldRow);
    void ScrollTick();
    void ClickCell();

    TColor FZebraColor;
    int FHeightFactor = 0;
    int FNewFixedCols = 0;
    bool FHasRefreshButton = true;
    bool FAutoAppendOnMove = true;
    TBrixDBAllowedOps FAllowedOps;
    TBrixDBGridWorkingModifiers FGridWorkingMods;
    TBrixDBPaintInplaceEditEvent FOnPaintInplaceEdit;
    std::unique_ptr<TBrixDBGridStateDataLink> FStateDataLink;

    // Multi-selection.
    int FMultiSelectField = -1;
    bool FMultiSelectProbed = false;
    std::unordered_set<std::int64_t> FSelectedRows;

    // Pictures.
    TCustomImageList* FIndicators = nullptr;
    TBitmap* FScratch = nullptr;
    TBitmap* FTmpTreeIcon = nullptr;

    // Text extension.
    TPanel* FTextExtension = nullptr;
    TLabel* FTextLabel = nullptr;
    int FTextExtCol = -1;
    int FTextExtRow = -1;

    // Mouse.
    bool FScrollTimerOn = false;
    bool FRefreshPressed = false;
    // The column whose title the mouse went down on, the release's X, and whether the release fell on
    // the title's note mark (held only while the layer's mouse-up runs).
    TBrixDBColumn* FTitleDownColumn = nullptr;
    int FMouseUpX = 0;
    int FLastDownCol = -1;
    TGridCoord FLastUpCell{-1, -1};
    bool FNoteMarkClick = false;

    // Read-only held before gwmROOnEmptyDS acted.
    bool FROHeld = false;
    bool FOldReadOnly = false;

    // Search and sort.
    TBrixDBColumn* FSortedColumn = nullptr;
    TNotifyEvent FOnSortedOrderChanged;
    int FSearchColumn = -1;
    int FFindedColumn = -1;
    String FSearchText;
    bool FSearchMode = false;
    bool FSearchRemovedEditing = false;
    bool FChangeCase = true;
    String FEditedText;
    // The text as typed, before the checks changed it.
    String FTypedText;
    String FLastUpdateError;
    bool FInClick = false;

    // Layout and column sets.
    bool FConfigState = false;
    TBrixButton* FBConfig = nullptr;
    TPopupMenu* FPopupConfig = nullptr;
    TPopupMenu* FOldPopup = nullptr;
    TColor FOldColor = 0;
    String FConfigName;
    int FSeparatorColumn = 0;
    int FSeparatorMode = 0;
    int FSecondaryCount = 0;
    int FTertiaryCount = 0;
    int FPrincipalCount = 0;
    bool FShowSecundary = false;
    bool FShowTertiary = false;

    // Filter row.
    bool FUseFilter = false;
    TStringGrid* FFilterGrid = nullptr;
    String FFilterCaption;
    // The column each filter cell was laid out for: a cell's text follows its column when columns move.
    std::vector<TColumn*> FFilterCellColumns;
    struct TLocalColumnFilter;
    std::vector<std::shared_ptr<const TLocalColumnFilter>> FLocalFilter;
    THandlerHook FFilterHook;
    TDataSet* FFilterDataSet = nullptr;
    bool FFilteredBefore = false;
    bool FInFilterScroll = false;
    bool FInGridScroll = false;
    void ApplyLocalFilter(TDataSet* DataSet);
    void FlushFilterEditor();
    // The filter row scrolls with the grid.
    void FilterFollowsLeftCol();
    void ReportFilterError(const String& Error, int Cell);
};

// The grid's in-place editor: pick lists with translated items, the lookup button, the value checks of
// typed keys, and the keys it hands to the grid.
class TBrixDBInplaceEdit : public TInplaceEditList {
public:
    explicit TBrixDBInplaceEdit(TComponent* AOwner);
    TBrixDBCustomGrid* BrixGrid() const;
    TBrixDBPaintInplaceEditEvent OnPaintInplaceEdit;

protected:
    void Click() override;
    void CloseUp(bool Accept) override;
    void DoEditButtonClick() override;
    void DropDown() override;
    void UpdateContents() override;
    void BoundsChanged() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // The layer's button, then the grid's OnPaintInplaceEdit with the editor's canvas and rectangle.
    void PaintButton(TCanvas* Canvas) override;
    // A lookup-only column's editor ignores mouse moves; it and a read-only column's select nothing.
    void WndProc(TMessage& Message) override;

private:
    // Hands Key to the grid's key handling; answers true (the editor consumed it).
    bool SendToGrid(Word& Key, TShiftState Shift);
    bool FPainted = false;
};

// The grid as forms and layouts know it.
class TBrixDBGrid : public TBrixDBCustomGrid {
public:
    explicit TBrixDBGrid(TComponent* AOwner) : TBrixDBCustomGrid(AOwner) {}
};
