#pragma once
// The framework grid's column: the library column plus a user title and bold flags, a note, a display
// format, column-set membership, sort state, a width kept while hidden, lookup and tree settings, a title
// control and an auto-complete button. It also reads and writes its own rows of the grid's layout file.
// The data views' column lists use it too (registered at start-up by this unit).
#include "dataui/BrixDBColumnRows.h"
#include "dataui/BrixDBTitleControls.h"

#include <functional>
#include <memory>

class TBrixDBCustomGrid;
class TBrixDBDataConnection;
class TBrixDBListDlg;
class TStringList;
class TBrixLookupResolver;
struct TBrixDBLookupColumnState;

enum class TBrixDBColumnButtonStyle { cbsNone, cbsComboOnly, cbsComboEdit, cbsLookupOnly, cbsLookupEdit };
enum class TBrixDBLookupColumnStyle { lcsView, lcsDialog };
using enum TBrixDBLookupColumnStyle;

using TBrixDBLockCheckEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& Lock)>;

class TBrixDBColumn : public TColumn {
public:
    explicit TBrixDBColumn(TCollection* Collection);
    ~TBrixDBColumn() override;
    // The library's copy, then the framework settings of another framework column (not the user's
    // titles, bold flags, notes, display format, month-year flags or events).
    void Assign(TPersistent* Source) override;

    TBrixDBColumnButtonStyle ButtonStyle() const { return FButtonStyle; }
    virtual void SetButtonStyle(TBrixDBColumnButtonStyle Value);
    const String& Observatii() const { return FObservatii; }
    virtual void SetObservatii(const String& Value);
    const String& Titlu() const { return FTitlu; }
    // Non-empty replaces the title caption; empty puts the design caption back.
    virtual void SetTitlu(const String& Value);
    int ColBold() const { return FColBold; }
    // -1 takes the design value; 0 clears bold, 1 sets it.
    virtual void SetColBold(int Value);
    int TitluBold() const { return FTitluBold; }
    virtual void SetTitluBold(int Value);
    const String& DisplayFormat() const { return FDisplayFormat; }
    virtual void SetDisplayFormat(const String& Value);
    virtual bool GetTranslateValue() const { return FTranslateValue; }
    virtual void SetTranslateValue(bool Value);
    bool Hidden() const { return FHidden; }
    virtual void SetHidden(bool Value);
    bool UseZebraColor() const { return FUseZebraColor; }
    virtual void SetUseZebraColor(bool Value);
    bool IsSelector() const { return FIsSelector; }
    virtual void SetIsSelector(bool Value);
    bool IsFiltered() const { return FIsFiltered; }
    void SetIsFiltered(bool Value);
    bool IsAutoComplete() const { return FIsAutoComplete; }
    // True also lays the title control out as the auto-complete button.
    virtual void SetIsAutoComplete(bool Value);
    bool IsSecondary() const { return FIsSecondary; }
    virtual void SetIsSecondary(bool Value);
    bool IsTertiary() const { return FIsTertiary; }
    virtual void SetIsTertiary(bool Value);
    bool DynamicWidth() const { return FDynamicWidth; }
    virtual void SetDynamicWidth(bool Value);
    int InvisibleWidth() const { return FInvisibleWidth; }
    void SetInvisibleWidth(int Value);
    const String& LookupField() const { return FLookupField; }
    void SetLookupField(const String& Value);
    const String& LookupDisplay() const { return FLookupDisplay; }
    // Kept trimmed.
    void SetLookupDisplay(const String& Value);
    TDataSource* LookupSource() const;
    void SetLookupSource(TDataSource* Value);
    TBrixDBLookupColumnStyle LookupStyle() const { return FLookupStyle; }
    void SetLookupStyle(TBrixDBLookupColumnStyle Value);
    bool DefaultMonthYear() const { return FDefaultMonthYear; }
    void SetDefaultMonthYear(bool Value);
    bool MonthYearReadOnly() const { return FMonthYearReadOnly; }
    void SetMonthYearReadOnly(bool Value);
    const String& Separator() const { return FSeparator; }
    void SetSeparator(const String& Value);
    int DataType() const { return FDataType; }
    void SetDataType(int Value);
    bool Lockable() const { return FLockable; }
    void SetLockable(bool Value) { FLockable = Value; }
    bool LockableCheck() const { return FLockableCheck; }
    void SetLockableCheck(bool Value) { FLockableCheck = Value; }
    bool TreeColumn() const { return FTreeColumn; }
    void SetTreeColumn(bool Value);
    // The own node / leaf picture; nullptr when none was given (the painter then draws the framework's).
    TBitmap* TreeIconNode() const;
    void SetTreeIconNode(TBitmap* Value);
    TBitmap* TreeIconLeaf() const;
    void SetTreeIconLeaf(TBitmap* Value);
    bool OldVisible() const { return FOldVisible; }
    void SetOldVisible(bool Value) { FOldVisible = Value; }
    bool CanSelect() const { return FCanSelect; }
    // False is ignored for the column that holds the grid's selection.
    void SetCanSelect(bool Value);
    bool Sortable() const { return FSortable; }
    void SetSortable(bool Value) { FSortable = Value; }

    TBrixDBLockCheckEvent LockCheck;
    TNotifyEvent OnTitleButtonClick;

    int CodTabla = -1;
    // The position the layout stored for the column (-1: none).
    int InternalIndex = -1;
    // The current lookup key and text.
    std::int64_t LookupKey = 0;
    String LookupText;

    // --- lookup (BrixDBLookupColumn.cpp) ---
    // A lookup-only button style with a lookup source.
    bool GetIsLookupBtn() const;
    // The lookup source when it is a data connection, else nullptr.
    TBrixDBDataConnection* Get_Source() const;
    // lcsView: the connection's view dataset; lcsDialog: the lookup source's dataset.
    TDataSet* Get_LookupTable() const;
    // The text of Code: found codes are kept, and so are missing ones, until the lookup table changes as
    // a whole or the lookup settings change; never moves the lookup table's cursor.
    String GetLookupText(std::int64_t Code);
    // The text for the code Field holds (LookupKey and LookupText follow it); the codes of the grid's
    // visible rows are resolved together on a miss.
    String GetCachedText(TField* Field);
    bool KeyNotFound() const { return FKeyNotFound; }
    void UpdateText();
    void SetKeyValue(std::int64_t Code);
    void UpdateKeyValue(TField* Field);
    void ClearLookupCache();
    // The field's get-text hook of a lookup column: descriptions instead of codes.
    void DoOnGetText(TField* Sender, String& Text, bool DisplayText);
    // Hooks the column's field (when it has no get-text handler of its own) or unhooks it.
    void UpdateFieldLink();
    // The display field names and values of the lookup table's current record.
    void GetLookupRecord();
    const TStringList* LookupNames() const;
    const TStringList* LookupValues() const;
    TBrixDBListDlg* GetDBListDlg();
    // Lets the user choose a new code (the grid's edit button of a lookup column).
    void Edit();
    // The code of View's LookupField becomes the column field's value; then the view's former
    // AfterChoose, when the column put its own in front of it.
    void DoAfterChoose(TDataSet* View);
    TBrixLookupResolver* LookupResolver() const;

    // 0 none, 1 ascending, 2 descending. A way above 0 on an open dataset switches it to the field's index
    // (made when missing); back to 0, the rows take the order they had before this column sorted them.
    int SortedWay() const { return FSortedWay; }
    void SetSortedWay(int Way);
    bool DoLockCheck(int ACol, int ARow);
    // The auto-complete button's action: the current row's value into every row (or every selected row).
    void AutoComplete(TObject* Sender);

    // The column's own rows of a layout, under Key (the grid gives every column a key of its own).
    TBrixDBColumnRows LayoutRows() const;
    void WriteChildObj(const String& Key, IBrixWriter* Writer) const;
    void ReadChildObj(const String& Key, IBrixReader* Reader);
    // Applies rows read already. On a framework grid with column sets, visibility is left to the sets.
    void ApplyLayoutRows(const TBrixDBColumnRows& Rows);
    void ReadObj(IBrixReader*) {}
    void WriteObj(IBrixWriter*) {}

    // The framework grid the column belongs to (nullptr in a data view's list or another grid).
    TBrixDBCustomGrid* BrixGrid() const;
    TBrixDBColumnTitle* BrixTitle() const;
    // The field name recorded when the grid was loaded (the title's caption rule uses it).
    const String& LoadedFieldName() const { return FLoadedFieldName; }
    void SetLoadedFieldName(const String& Value) { FLoadedFieldName = Value; }
    // The design values the user's settings return to.
    const String& OldTitlu() const { return FOldTitlu; }
    const String& OldObservatii() const { return FOldObservatii; }
    void KeepDesignValues();

protected:
    TColumnTitle* CreateTitle() override;

private:
    void SetBoldOf(TFont* Font, int Value);
    TDataSet* GridDataSet() const;

    TBrixDBColumnButtonStyle FButtonStyle = TBrixDBColumnButtonStyle::cbsNone;
    String FObservatii, FTitlu, FDisplayFormat;
    int FColBold = -1, FTitluBold = -1;
    bool FTranslateValue = false, FHidden = false, FUseZebraColor = true, FIsSelector = false,
         FIsFiltered = true, FIsAutoComplete = false, FIsSecondary = false, FIsTertiary = false,
         FDynamicWidth = false;
    int FInvisibleWidth = 0;
    String FLookupField, FLookupDisplay;
    TBrixDBLookupColumnStyle FLookupStyle = lcsView;
    // The resolver (which follows the lookup source's life), the field hook, the list dialog.
    struct TLookupStateDeleter {
        void operator()(TBrixDBLookupColumnState* State) const;
    };
    std::unique_ptr<TBrixDBLookupColumnState, TLookupStateDeleter> FLookup;
    bool FKeyNotFound = false;
    void MakeLookupState();
    void AssignLookup(const TBrixDBColumn* Source);
    // The resolver takes the column's lookup settings.
    void SyncLookup();
    bool FDefaultMonthYear = false, FMonthYearReadOnly = false;
    String FSeparator = ";";
    int FDataType = 0;
    bool FLockable = false, FLockableCheck = false, FTreeColumn = false;
    std::unique_ptr<TBitmap> FTreeIconNode, FTreeIconLeaf;
    bool FOldVisible = false, FCanSelect = true, FSortable = false;
    int FSortedWay = 0;
    // The dataset's order before this column sorted it (only compared with, never followed).
    const TDataSet* FOrderOf = nullptr;
    bool FOrderKept = false;
    String FDefaultIndexName, FDefaultIndexFields, FDefaultSearchField;
    String FLoadedFieldName;
    String FOldObservatii, FOldTitlu;
    int FOldColBold = 0, FOldTitluBold = 0;
};

// The framework grid's column collection: its items are TBrixDBColumn.
class TMyDBGridColumns : public TDBGridColumns {
public:
    explicit TMyDBGridColumns(TCustomDBGrid* Grid);

protected:
    // Nothing while the grid is loading; a whole-collection update also recomputes the grid's width.
    void Update(TCollectionItem* Item) override;
};

// Makes the data views' columns framework columns (done once at start-up by this unit; tests may call it).
void RegisterBrixDBColumnClass();
