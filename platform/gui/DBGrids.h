#pragma once
// The data grid, as the class library has it: a self-drawn grid over the records a data link sees at once
// (the dataset's window of buffered records, platform/db/DataSource.h), with columns tied to fields,
// titles, an indicator column, an in-place editor writing back through the data link, and the keys that
// move, insert, delete and edit records. Painting reads each visible row by setting the link's
// ActiveRecord and puts it back: it never moves the dataset, and it never asks for a record count.
//
// The columns live here (not with the grid) so that a data view description can own a column list of its
// own and hand it to a grid; the column class a list makes is set per list (TDBGridColumns), and the
// screens' layer registers its column class for the lists made outside a grid (SetDefaultColumnClass).
//
// The code is in platform/db (DBGrids.cpp, DBGridColumns.cpp), which links the dataset classes.
#include "platform/db/DataSource.h"
#include "platform/gui/Collections.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Grids.h"

#include <memory>

class TCustomDBGrid;
class TColumn;
class TDBGridColumns;
class TStringList;

// --- columns -----------------------------------------------------------------------------------------------

// The library column's own button: cbsAuto (a pick list when the column has one), cbsEllipsis, cbsNone.
// Not brought into the global scope: the framework's columns have a button style of their own.
enum class TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

// Which of a column's values were set rather than taken from its field or grid.
enum class TColumnValue {
    cvColor,
    cvWidth,
    cvFont,
    cvAlignment,
    cvReadOnly,
    cvTitleColor,
    cvTitleCaption,
    cvTitleAlignment,
    cvTitleFont
};
using TColumnValues = TSet<TColumnValue>;
using enum TColumnValue;

class TColumnTitle : public TPersistent {
public:
    explicit TColumnTitle(TColumn* Column);
    ~TColumnTitle() override;
    void Assign(TPersistent* Source) override;

    TColumn* Column() const { return FColumn; }
    TAlignment Alignment() const;
    void SetAlignment(TAlignment Value);
    // The set caption, else the field's display label, else the column's field name.
    String Caption() const;
    void SetCaption(const String& Value);
    TColor Color() const;
    void SetColor(TColor Value);
    // The title's own font once set (or changed through this pointer); the grid's title font until then.
    TFont* Font() const;
    void SetFont(TFont* Value);
    bool IsCaptionStored() const { return FColumn && AssignedValues().Contains(cvTitleCaption); }
    TColumnValues AssignedValues() const;
    // Forgets every set value: the title follows its field and grid again.
    virtual void RestoreDefaults();
    String DefaultCaption() const;

protected:
    void Changed(bool AllItems);

private:
    friend class TColumn;
    void FontChanged();
    TColumn* FColumn;
    String FCaption;
    TAlignment FAlignment = taLeftJustify;
    TColor FColor = clBtnFace;
    std::unique_ptr<TFont> FFont;
    bool FSettingFont = false;
};

class TColumn : public TCollectionItem {
public:
    explicit TColumn(TCollection* Collection);
    ~TColumn() override;
    // Copies the published values of another column (the set ones; defaults stay defaults).
    void Assign(TPersistent* Source) override;

    // The grid of the column's list; nil for a list outside a grid.
    TCustomDBGrid* Grid() const;
    // The field named FieldName in the grid's dataset; nil without one.
    TField* Field() const;
    void SetField(TField* Value);
    const String& FieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    // Made by CreateTitle on first use (so that a descendant's title class is the one made).
    TColumnTitle* Title() const;
    void SetTitle(TColumnTitle* Value) { Title()->Assign(Value); }
    // Set width, else the field's display width in characters of the grid's font, else the grid's
    // default column width.
    int Width() const;
    virtual void SetWidth(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Set, else the field's (or the grid's) read-only state.
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    TStringList* PickList() const;
    void SetPickList(TStringList* Value);
    TColumnButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TColumnButtonStyle Value);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment Value);
    TColor Color() const;
    void SetColor(TColor Value);
    TFont* Font() const;
    void SetFont(TFont* Value);
    int DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int Value);
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);

    TColumnValues AssignedValues() const { return FAssigned; }
    // Forgets every set value (and the title's).
    virtual void RestoreDefaults();
    TColor DefaultColor() const;
    TFont* DefaultFont() const;
    int DefaultWidth() const;
    TAlignment DefaultAlignment() const;
    bool DefaultReadOnly() const;
    // Field is the grid's and stays; a default column goes with its field.
    bool IsDefaultColumn() const { return FStored == false; }

protected:
    // Makes the column's title, once, when it is first asked for; the framework's columns make their own
    // title class.
    virtual TColumnTitle* CreateTitle();
    String GetDisplayName() const override;

private:
    friend class TDBGridColumns;
    friend class TColumnTitle;
    friend class TCustomDBGrid;
    void FontChanged();
    void Include(TColumnValue V) { FAssigned.Include(V); }

    String FFieldName;
    mutable TField* FField = nullptr;
    mutable bool FFieldLooked = false;
    mutable std::unique_ptr<TColumnTitle> FTitle;
    int FWidth = 64;
    bool FVisible = true;
    bool FReadOnly = false;
    TAlignment FAlignment = taLeftJustify;
    TColor FColor = clWindow;
    std::unique_ptr<TFont> FFont;
    bool FSettingFont = false;
    mutable std::unique_ptr<TStringList> FPickList;
    TColumnButtonStyle FButtonStyle = TColumnButtonStyle::cbsAuto;
    int FDropDownRows = 7;
    bool FExpanded = true;
    TColumnValues FAssigned;
    bool FStored = true;
};

using TColumnClass = TCollectionItemClass;

enum class TDBGridColumnsState { csDefault, csCustomized };

class TDBGridColumns : public TCollection {
public:
    // Grid: the grid the columns belong to (nil for a list of a data view); ColumnClass: what Add makes.
    TDBGridColumns(TCustomDBGrid* Grid, TColumnClass ColumnClass);
    ~TDBGridColumns() override;

    TCustomDBGrid* Grid() const { return FGrid; }
    TColumn* Add() { return static_cast<TColumn*>(TCollection::Add()); }
    TColumn* Insert(int Index) { return static_cast<TColumn*>(TCollection::Insert(Index)); }
    TColumn* Items(int Index) const { return static_cast<TColumn*>(TCollection::Items(Index)); }
    TColumn* operator[](int Index) const { return Items(Index); }
    // csDefault while the columns are the ones the grid made from the fields; setting csDefault drops
    // persistent columns and makes default ones again.
    TDBGridColumnsState State() const;
    void SetState(TDBGridColumnsState Value);
    // Default columns anew from the dataset's visible fields.
    void RebuildColumns();
    // Every column forgets its set values.
    void RestoreDefaults();

protected:
    void Update(TCollectionItem* Item) override;
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
    TCustomDBGrid* FGrid;
};

// The column class of column lists made outside a grid (a data view's): the screens' layer puts its own
// at start-up; TColumn until then.
void SetDefaultColumnClass(const TColumnClass& ColumnClass);
const TColumnClass& DefaultColumnClass();
// The column class registered under Name ("TColumn", or what the screens' layer registers); nil maker
// when none.
void RegisterColumnClass(const TColumnClass& ColumnClass);
TColumnClass FindColumnClass(const String& Name);

// --- the grid
// -------------------------------------------------------------------------------------------------

enum TDBGridOption {
    dgEditing,
    dgAlwaysShowEditor,
    dgTitles,
    dgIndicator,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
    dgMultiSelect
};
using TDBGridOptions = TSet<TDBGridOption>;

using TDrawColumnCellEvent = std::function<void(TObject* Sender, const TRect& Rect, int DataCol,
                                                TColumn* Column, TGridDrawState State)>;
using TDrawDataCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TDBGridClickEvent = std::function<void(TColumn* Column)>;

// The grid's tie to its data source: BufferCount is the number of rows in view, and each row is a record
// of the dataset's window. It tells the grid what happened; a descendant (the framework's) overrides its
// notifications and calls these to keep the grid's own handling.
class TGridDataLink : public TDataLink {
public:
    explicit TGridDataLink(TCustomDBGrid* Grid);
    TCustomDBGrid* Grid() const { return FGrid; }
    // The edited text differs from the field's: UpdateData will write it back before the record is posted.
    void Modified() { FModified = true; }
    bool IsModified() const { return FModified; }
    // Forgets the edited text (the record's values show again).
    void Reset();
    // Moves the dataset (the grid's keys and scroll bar go through here).
    int MoveBy(int Distance);
    bool Bof() const;
    bool Eof() const;
    // Asks the link to write the edited text back now (Enter, leaving the cell): runs UpdateData.
    void UpdateDataNow() { UpdateData(); }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int Distance) override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void EditingChanged() override;
    // Writes the grid's edited text into the selected field (TCustomDBGrid::UpdateData) when modified, and
    // clears the mark. The framework's link wraps it with its checks before and its report after.
    void UpdateData() override;

private:
    TCustomDBGrid* FGrid;
    bool FModified = false;
    bool FInUpdateData = false;
};

class TCustomDBGrid : public TCustomGrid {
public:
    explicit TCustomDBGrid(TComponent* AOwner);
    ~TCustomDBGrid() override;

    // --- data ---
    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* Value);
    TGridDataLink* DataLink() const { return FDataLink.get(); }
    TDBGridColumns* Columns() const { return FColumns.get(); }
    // Copies Value's columns (persistent columns from then on).
    void SetColumns(TDBGridColumns* Value);
    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TFont* TitleFont() const { return FTitleFont.get(); }
    void SetTitleFont(TFont* Value);
    // The current column's field; setting moves to the first visible column of that field.
    TField* SelectedField() const;
    void SetSelectedField(TField* Value);
    // The current column's index among Columns (not counting the indicator).
    int SelectedIndex() const;
    void SetSelectedIndex(int Value);
    // The edited text of the current cell (what UpdateData writes back).
    const String& EditingText() const { return FEditText; }

    // --- columns and layout ---
    // 1 with dgIndicator, else 0: the raw column of data column 0.
    int IndicatorOffset() const { return FIndicatorOffset; }
    // 1 with dgTitles, else 0: the raw row of the window's first record.
    int TitleOffset() const { return FTitleOffset; }
    int RawToDataColumn(int ACol) const { return ACol - FIndicatorOffset; }
    int DataToRawColumn(int ACol) const { return ACol + FIndicatorOffset; }
    // Layout changes are held while a lock is taken; the last EndLayout lays the grid out once.
    // AcquireLayoutLock takes one only when nobody holds one (answers whether it did).
    bool AcquireLayoutLock();
    void BeginLayout();
    void EndLayout();
    int LayoutLock() const { return FLayoutLock; }
    // Updates held (painting of the selection stays as it is); see AcquireLayoutLock.
    void BeginUpdate() { ++FUpdateLock; }
    void EndUpdate();
    int UpdateLock() const { return FUpdateLock; }
    // The grid lays itself out again (columns, widths, rows in view).
    virtual void LayoutChanged();
    // The column list changed (Column: one column; nil: the list as a whole).
    virtual void ColumnsChanged(TColumn* Column);
    virtual void ColumnNotify(TColumn* Column, TCollectionNotification Action);
    // Records in view (the data link's BufferCount).
    int VisibleDataRowCount() const;

    // --- painting ---
    // The painting a cell gets without an OnDrawColumnCell (text of the field, the column's alignment).
    void DefaultDrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State);
    // Text in Rect (filled with the brush), DX pixels in; clipped to Rect.
    static void WriteText(TCanvas* ACanvas, const TRect& ARect, int DX, int DY, const String& Text,
                          TAlignment Alignment);

    TDrawColumnCellEvent OnDrawColumnCell;
    TDrawDataCellEvent OnDrawDataCell;
    TMovedEvent OnColumnMoved;
    TDBGridClickEvent OnTitleClick;
    TDBGridClickEvent OnCellClick;
    TNotifyEvent OnEditButtonClick;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;

protected:
    // --- made once, at construction: a descendant's constructor makes its own with Recreate* ---
    // The column list: a TDBGridColumns of TColumn here; the framework's grid makes its own list class
    // with its own column class.
    virtual TDBGridColumns* CreateColumns();
    virtual TGridDataLink* CreateDataLink();
    // For a descendant's constructor: makes the columns / the data link again through the overrides.
    void RecreateColumns();
    void RecreateDataLink();

    // --- the data link's notifications ---
    // The link became active or inactive: fields are looked up again, the grid is laid out.
    virtual void LinkActive(bool Value);
    // The dataset changed as a whole (opened, posted, records inserted or deleted).
    virtual void DataChanged();
    // The window moved by Distance records (0: the dataset went somewhere new, or the current record moved
    // within the window). The rows already drawn move by Distance rows and only those that came into view
    // are painted: a descendant whose painting depends on the screen row (alternating row colours)
    // repaints the grid after calling this.
    virtual void Scroll(int Distance);
    virtual void RecordChanged(TField* Field);
    virtual void EditingChanged();
    // The record is about to be posted: the edited text goes into the selected field through its
    // SetText (validation and OnSetText included). Called by the data link's UpdateData only when the
    // link is marked modified. The framework overrides this path (its checks, its update hooks).
    virtual void UpdateData();

    // --- columns and layout ---
    // Widths, tab stops and the indicator's width from the columns.
    virtual void SetColumnAttributes();
    virtual void InternalLayout();
    // Rows in view: the link's BufferCount and the grid's RowCount follow the grid's height.
    void UpdateRowCount();
    // The current row follows the link's active record.
    void UpdateActive();
    // The scroll bar: RecNo among RecordCount when the dataset numbers its records cheaply (IsSequenced),
    // else top / middle / bottom.
    bool GetVertScrollInfo(TGridScrollInfo& Info) override;
    void WMVScroll(TWMScroll& Message) override;

    // --- painting ---
    void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
    // Title cell of Column (raw row ARow).
    virtual void DrawTitleCell(int ACol, int ARow, TColumn* Column, TRect ARect, TGridDrawState AState);
    // The indicator picture of the current record: 0 arrow (browsing), 1 edit, 2 insert.
    virtual void DrawIndicator(const TRect& ARect, int Indicator);
    // OnDrawColumnCell, after the default painting.
    virtual void DrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State);
    // OnDrawDataCell, for default columns only.
    virtual void DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
    // Whether a data cell is drawn highlighted (selected, and the grid focused or dgAlwaysShowSelection).
    virtual bool HighlightCell(int DataCol, int DataRow, const String& Value, TGridDrawState AState);

    // --- editing ---
    bool CanEditShow() override;
    bool CanEditModify() override;
    bool CanEditAcceptKey(Char Key) override;
    String GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const String& Value) override;
    int GetEditLimit() override;
    String GetEditMask(int ACol, int ARow) override;
    TEditStyle GetEditStyle(int ACol, int ARow) override;
    TInplaceEdit* CreateEditor() override;
    // Ctrl+Del asks this before deleting (dgConfirmDelete): the layer's message box by default.
    virtual bool ConfirmDelete();
    // The edit button of the current cell was pressed.
    virtual void EditButtonClick();

    // --- clicks and moves ---
    virtual void TitleClick(TColumn* Column);
    virtual void CellClick(TColumn* Column);
    virtual void ColEnter();
    virtual void ColExit();
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void ColWidthsChanged() override;
    void TopLeftChanged() override;
    void BeginColumnDrag(int& Origin, int& Destination, TPoint MousePt, bool& Allowed) override;
    void CheckColumnDrag(int& Origin, int& Destination, TPoint MousePt, bool& Allowed) override;
    // Moves the current column to raw column RawCol (Direction steps over hidden columns).
    void MoveCol(int RawCol, int Direction);
    // Down / Up: Down past the last record appends (dgEditing, not read-only); an untouched new record is
    // cancelled instead of moving.
    void NextRow();
    void PriorRow();
    // Tab / Shift+Tab: to the next column with a tab stop, wrapping to the next / previous record.
    void Tab(bool GoForward);

    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void DoExit() override;
    void Loaded() override;
    void WMSize(TWMSize& Message) override;
    void CMFontChanged(TMessage& Message) override;

    String FEditText;

private:
    friend class TGridDataLink;
    friend class TColumn;
    void TitleFontChanged();
    // Keeps the default columns in step with the dataset's fields.
    void UpdateDefaultColumns();
    void ForgetFields();
    void SetBaseOptions();

    std::unique_ptr<TDBGridColumns> FColumns;
    std::unique_ptr<TGridDataLink> FDataLink;
    std::unique_ptr<TFont> FTitleFont;
    TDBGridOptions FOptions{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                            dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};
    bool FReadOnly = false;
    int FIndicatorOffset = 1;
    int FTitleOffset = 1;
    int FLayoutLock = 0;
    int FUpdateLock = 0;
    bool FInColExit = false;
    bool FTitleFontSet = false;
    bool FSettingTitleFont = false;
    bool FLaidOut = false;
    // The raw row whose indicator was drawn last.
    int FSelRow = 0;
    // The press that may become a title click (no drag, no sizing since).
    int FTitlePressCol = -1;
};

// The grid as the form layouts and the framework use it, its properties published.
class TDBGrid : public TCustomDBGrid {
public:
    explicit TDBGrid(TComponent* AOwner) : TCustomDBGrid(AOwner) {}
    using TCustomDBGrid::LayoutChanged;
};

// The text the grid asks before deleting a record.
String SDeleteRecordQuestion();
