#pragma once
// Data views: the description a data module carries (what a screen shows of a table, where the rows come
// from, which search and edit forms, which right guards it), the views it creates, and the link each view
// owns, through which screens open, position and edit the view and show its search form.
//
// Lifetimes: a description, its views, their links, the search forms and the data module may go in any
// order; each side hears of the other's end through free notification and forgets it.
#include "data/BrixDBDirectSearchTable.h"
#include "data/BrixDBGridEvents.h"
#include "data/BrixDBSearchTable.h"
#include "data/BrixDBTables.h"

#include <functional>
#include <memory>
#include <vector>

class TBrixDBEditForm;
class TBrixDBEventStub;
class TBrixDBTableAdmin;
class TBrixDBPackagesAdmin;
class TBrixDBErrorsAdmin;
class TBrixDBDataViewProps;
class TCanvas;
class TControl;
class TForm;

enum class TBrixDBViewMode { vmTable, vmSQLTable, vmSQL, vmQuery, vmUnknown };
using enum TBrixDBViewMode;

using TOnChooseEvent = std::function<void(TDataSet* DataSet, bool& CanChoose)>;
// InfoText is the search form's rich-text control.
using TOnInfoEvent =
    std::function<void(TDataSet* DataSet, TControl* InfoText, TDateTime RefDate, bool DetaliatStoc,
                       bool DetaliatRezervari, bool DetaliuPrevizionat, bool AlteSubunitati)>;
using TOnEkivEvent = std::function<void(TDataSet* DataSet)>;
using TOnObjEvent = std::function<void(TDataSet* DataSet)>;
// The purchase-price follow-up of the current record.
using TOnShowPretIntrareEvent = std::function<void(TDataSet* DataSet)>;
// Promised or not yet arrived stock: RefDate 0 means no date (every date).
using TOnShowInfoStocEvent = std::function<void(TDateTime RefDate, bool AlteSubunitati, TDataSet* DataSet)>;
using TBrixBeforeShowSearchEvent = std::function<void(TObject* Sender, TDataSet* DataSet)>;
using TOnCustomizeSearchGridProps = std::function<void(TControl* Grid, TDataSet* DataSet)>;
// Makes the view's edit form.
using TBrixDBEditFormClass = std::function<TBrixDBEditForm*(TComponent* Owner)>;

// The application's Tag that marks the unrestricted mode: every view is granted, nothing is asked.
inline constexpr NativeInt BrixUnrestrictedModeTag = 0x0B81;

// --- search forms ------------------------------------------------------------------------------------------
// What a view link needs of a search form; the search form base implements it.
class IBrixDBSearchForm {
public:
    // Binds the form to the link and points its grid's drawing events at the link.
    virtual void SetView(TBrixDBDataViewProps* Link) = 0;
    virtual void SetSearchStart(Char Key) = 0;
    virtual void SetHiddenColl(int Value) = 0;
    virtual void SetSearchInitCode(std::int64_t Code) = 0;
    virtual std::int64_t SearchInitCode() const = 0;
    // The form's grid (nullptr when it has none).
    virtual TControl* SearchGrid() const = 0;
    virtual int ShowForm(TControl* AlignControl, int Width, int Height) = 0;

protected:
    ~IBrixDBSearchForm() = default;
};

enum class TBrixDBSearchFormKind { sfkStandard, sfkExtended };
using enum TBrixDBSearchFormKind;

// Makes the standard (Kind sfkStandard) or the detailed (sfkExtended) search form, owned by Owner. The
// screens' layer registers it at start-up; without one no search form can be made.
using TBrixDBSearchFormFactory = std::function<TForm*(TBrixDBSearchFormKind Kind, TComponent* Owner)>;
void SetSearchFormFactory(TBrixDBSearchFormFactory Factory);
const TBrixDBSearchFormFactory& SearchFormFactory();

// --- the description --------------------------------------------------------------------------------------
class TBrixDBDataViewInfo : public TComponent {
public:
    explicit TBrixDBDataViewInfo(TComponent* AOwner);
    ~TBrixDBDataViewInfo() override;
    void Assign(TPersistent* Source) override;

    String Caption;
    bool NoTitle = false;
    int Width = 0, Height = 0;
    String IndexName;
    String SearchFormName;
    bool EditOnDblClick = false;
    bool Detailed = false;
    TBrixDBEditMode EditMode;
    bool FiltruVid = false;
    String Package;
    TBrixDBViewMode ViewMode = vmSQL;
    bool SQLFiltered = false;
    bool GetViewClosed = false;
    String InfoDecodeTable, InfoDecodePackage;
    String PermissionName;
    bool UseDate = false, UseInfo = false, UseEkiv = false, UseSelectAll = false, UseObj = false;
    bool PersistanceEnabled = false;
    bool DecodeFromServerObj = false;
    TBrixDBEditFormClass EditClass;

    TNotifyEvent OnGetHints;
    TOnInfoEvent OnInfo;
    TOnEkivEvent OnEkiv;
    TOnObjEvent OnObj;
    TOnChooseEvent OnChoose;
    TNotifyEvent AfterChoose;
    TBrixBeforeShowSearchEvent BeforeShowSearch, AfterShowSearch;
    TOnCustomizeSearchGridProps OnCustomizeSearchGridProps;
    TNotifyEvent OnCustomizeSqlText, AfterRecordAdded;
    // The search form's buttons "Urmarire", "Stocuri promise" and "Stocuri nesosite".
    TOnShowPretIntrareEvent OnShowPretIntrare;
    TOnShowInfoStocEvent OnShowInfoPromise, OnShowInfoNesosite;
    // The search form's information panel was resized (Sender: the panel).
    TNotifyEvent OnResizeInfo;
    // Set while the search form chooses all rows one after another.
    bool InSelectAll = false;
    TDataSetNotifyEvent AfterFilterApplied;
    // Sender: the direct view about to read its rows.
    TBrixDBDirectBindParams OnBindParams;
    TBrixDBDrawTreeIconEvent OnDrawTreeIcon;
    TBrixDBCheckNodeTypeEvent OnCheckNodeType;
    TBrixDBDrawACellEvent OnDrawACell;

    // The search form's grid columns, of the column class registered for lists outside a grid (the
    // screens' own once they are up); a grid takes them with SetColumns.
    TDBGridColumns* Columns() const { return FColumns.get(); }
    void SetColumns(TDBGridColumns* Value);
    // The net table that edits the view's records (not owned).
    TBrixDBTable* Table() const { return FTable; }
    void SetTable(TBrixDBTable* Value);
    // The owning data module's connection when it has one, else the one stored.
    TSQLConnection* SQLConnection() const;
    void SetSQLConnection(TSQLConnection* Value);
    TBrixDBDataViewCfg* ViewConfig() const { return FViewConfig; }
    TBrixDBSQLProperty* SQL() const { return FSQL.get(); }
    void SetSQL(const TStrings* Value);
    TBrixDBPatternSQLProperty* SQLFilteredByPK() const { return FSQLFilteredByPK.get(); }
    TBrixDBEventStub* EventStub() const { return FEventStub.get(); }
    TBrixDBTableAdmin* TableAdmin() const { return FTableAdmin; }
    TBrixDBPackagesAdmin* PackageAdmin() const { return FPackageAdmin; }
    TBrixDBErrorsAdmin* ErrorsAdmin() const { return FErrorsAdmin; }

    // A new view of the description (nullptr for vmUnknown), its Tag and the module's set to Tag. The view
    // has no owner: the caller frees it. Detailed descriptions keep it in their view list.
    virtual TDataSet* CustomCreateView(NativeInt Tag);
    // Applies the user's rights: false (after the access-denied notice unless Quiet) when the view may not
    // be opened; otherwise EditMode is narrowed and FiltruVid set. The caption prefix stays empty.
    bool InitDrepturi(String& Prefix, bool Quiet = false);
    void RemoveView(NativeInt Tag);
    const std::vector<TDataSet*>& Views() const { return FViews; }
    TComponent* GetModule() const { return Owner(); }
    void DoOnBindParams(TDataSet* Sender, TParams* Params);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TBrixDBTable* FTable = nullptr;
    TSQLConnection* FSQLConnection = nullptr;
    std::unique_ptr<TDBGridColumns> FColumns;
    TBrixDBDataViewCfg* FViewConfig;
    std::unique_ptr<TBrixDBSQLProperty> FSQL;
    std::unique_ptr<TBrixDBPatternSQLProperty> FSQLFilteredByPK;
    std::unique_ptr<TBrixDBEventStub> FEventStub;
    TBrixDBTableAdmin* FTableAdmin;
    TBrixDBPackagesAdmin* FPackageAdmin;
    TBrixDBErrorsAdmin* FErrorsAdmin;
    std::vector<TDataSet*> FViews;
};

// --- the link --------------------------------------------------------------------------------------------
class TBrixDBDataViewProps : public TComponent, public IBrixDBNetView {
public:
    // Owner: the view dataset.
    explicit TBrixDBDataViewProps(TComponent* AOwner);
    ~TBrixDBDataViewProps() override;

    TBrixDBDataViewInfo* Info() const { return FInfo; }
    void SetInfo(TBrixDBDataViewInfo* Value);
    bool MultiSelect = false;
    TOnChooseEvent OnChoose;
    TOnInfoEvent OnInfo;
    TOnEkivEvent OnEkiv;
    TOnObjEvent OnObj;
    TNotifyEvent AfterChoose;
    TBrixBeforeShowSearchEvent BeforeShowSearch, AfterShowSearch;
    TOnCustomizeSearchGridProps OnCustomizeSearchGridProps;

    TBrixDBEditForm* EditForm = nullptr;
    String FormIdent;
    bool ForceRefresh = false;
    TControl* CurrentAlignControl() const { return FCurrentAlignControl; }

    bool Allocated() const { return FAllocated; }
    void SetAllocated(bool Value);
    // The description's allowed operations (empty without one; setting without one is ignored).
    TBrixDBEditMode EditMode() const;
    void SetEditMode(TBrixDBEditMode Value);
    TDataSet* GetView() const;
    TBrixDBTable* Table() const { return FTable; }
    TForm* SearchForm() const { return FSearchForm; }
    void SetSearchForm(TForm* Form);
    bool CreatingSearch() const { return FCreating; }

    // The key (field 0) of the current record; 0 while the net table inserts or without rows.
    std::int64_t CrtRecCod() const;
    bool IsBof() const;
    bool IsEof() const;
    // Kind 13 (Enter) moves to the record with key Code; false when it is not there (the cursor stays).
    bool SetToPos(int Kind, std::int64_t Code);
    // The rights of the description allow the view's rows to be read (no notice is shown).
    bool RightsGranted() const;

    const String& SQLFilterText() const { return FSQLFilterText; }
    void SetSQLFilterText(const String& Value);
    bool SQLFilteringEnabled() const { return FSQLFilteringEnabled; }
    void SetSQLFilteringEnabled(bool Value);

    void CreateSearch();
    virtual void CustomCreateSearch();
    // Key: the key that opened the search, set to #13 on return. Returns the form's ShowForm result.
    int ShowSearch(Char& Key, TControl* AlignControl, int HiddenColl, std::int64_t InitCode);

    // The search grid's drawing events, passed on to the description's when it has them.
    void DoOnDrawTreeIcon(TObject* Sender, TCanvas* Canvas, TBitmap* Icon, TColumn* Column, int Col, int Row,
                          bool IsLeaf, int Level, bool& Painted);
    void DoOnCheckNodeType(TObject* Sender, TColumn* Column, int Col, int Row, bool& IsLeaf, int& Level);
    void DoOnDrawACell(TObject* Sender, TCanvas* Canvas, const TRect& Rect, int DataCol, TColumn* Column,
                       TGridDrawState State, bool& Handled);

    // IBrixDBNetView
    TDataSet* NetViewDataSet() const override { return GetView(); }
    std::int64_t NetViewCurrentKey() const override { return CrtRecCod(); }
    String NetViewPackageName() const override { return FInfo ? FInfo->Package : String(); }
    void RefreshCrtRecord(std::int64_t Code) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void SetTable(TBrixDBTable* Value);
    void FreeSearchForm();
    TBrixDBDataViewInfo* FInfo = nullptr;
    TBrixDBTable* FTable = nullptr;
    TForm* FSearchForm = nullptr;
    TControl* FCurrentAlignControl = nullptr;
    String FSQLFilterText;
    bool FSQLFilteringEnabled = true;
    bool FAllocated = false;
    bool FCreating = false;
};

// The interface every view dataset offers.
class IBrixDBDataView {
public:
    virtual TBrixDBDataViewProps* GetProps() const = 0;
    // Goes to the record whose key is Code; false (the cursor stays) when there is none.
    virtual bool MoveToPK(std::int64_t Code) = 0;

protected:
    ~IBrixDBDataView() = default;
};

// The link of a dataset that is a view; nullptr for nil and for any other dataset.
TBrixDBDataViewProps* GetDataViewProps(const TObject* DataSet);

// Frees the link first, then releases the data module of a detailed description once.
class TBrixDBDataViewLifetime;

// A view over the paging search table.
class TBrixDBDataView : public TBrixDBSearchTable, public IBrixDBDataView {
public:
    explicit TBrixDBDataView(TComponent* AOwner);
    ~TBrixDBDataView() override;
    TBrixDBDataViewProps* Props() const { return FProps; }
    TBrixDBDataViewProps* GetProps() const override { return FProps; }
    bool MoveToPK(std::int64_t Code) override;

protected:
    void DoBeforeOpen() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TBrixDBDataViewProps* FProps;
};

// What both direct views add to their table: the link, the rights checked before any row is read, and
// the description's statement taken again (after its OnCustomizeSqlText) before each read.
template <class TTable> class TBrixDBDirectViewOf : public TTable, public IBrixDBDataView {
public:
    explicit TBrixDBDirectViewOf(TComponent* AOwner);
    ~TBrixDBDirectViewOf() override;
    TBrixDBDataViewProps* Props() const { return FProps; }
    TBrixDBDataViewProps* GetProps() const override { return FProps; }
    bool MoveToPK(std::int64_t Code) override;

protected:
    void DoBeforeOpen() override;
    void DoCustomizeSqlText() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TBrixDBDataViewProps* FProps;
};

extern template class TBrixDBDirectViewOf<TBrixDBDirectSearchTable>;
extern template class TBrixDBDirectViewOf<TBrixDBFilteredDirectSearchTable>;

// A view over the view's SQL or table, read whole into a client dataset.
class TBrixDBDirectDataView : public TBrixDBDirectViewOf<TBrixDBDirectSearchTable> {
public:
    using TBrixDBDirectViewOf::TBrixDBDirectViewOf;
};

// A direct view that shows nothing ("1=0") until a simple filter is set.
class TBrixDBFilteredDirectDataView : public TBrixDBDirectViewOf<TBrixDBFilteredDirectSearchTable> {
public:
    using TBrixDBDirectViewOf::TBrixDBDirectViewOf;

protected:
    // The description hears of the new filter, then the search form's initial record is gone to.
    void DoAfterFilterApplied() override;
};
