#pragma once
// The search forms of the data views: the base every search form stands on (bound to a view link, its
// grid fed by a data source of its own, the view's edit form made on demand for "add" and "edit", its
// settings kept per view) and the standard search-and-choose form.
//
// The base finds its grid after loading: the first owned search grid whose Tag is 101 (a component with
// that Tag of another class is no grid). Without one every grid step is skipped.
#include "data/BrixDBDataView.h"
#include "framework/BrixForms.h"
#include "platform/db/HandlerChain.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IBrixReader;
class IBrixWriter;
class TBrixDBEditForm;
class TBrixDBSearchGrid;
class TBrixDBTable;
class TDataSource;

// The Tag that marks a search form's grid.
constexpr int BrixSearchGridTag = 101;

class TBrixDBSearchBaseForm : public TBrixTitleForm, public IBrixDBSearchForm {
public:
    explicit TBrixDBSearchBaseForm(TComponent* AOwner);
    // CreateNew: no layout (the form's parts are made in code, then Loaded is called).
    TBrixDBSearchBaseForm(TComponent* AOwner, int Dummy);
    ~TBrixDBSearchBaseForm() override;

    // The grid: the first owned search grid tagged 101.
    void Loaded() override;

    // --- the form's operations, in slot order ---
    virtual void EditColumns() {}
    // Edits the current record in the view's edit form, modally.
    virtual void EditRecord(int HelpCtx);
    // Adds a record through the view's edit form: the new key when the form answered OK and an insert was
    // posted, else 0 (and then AfterRecordAdded is not raised).
    virtual std::int64_t AddRecord(int Reserved, int HelpCtx);
    void SetView(TBrixDBDataViewProps* Props) override;
    virtual TBrixDBDataViewInfo* Get_Info() const;
    virtual void WriteChild();
    virtual void ReadChild();
    virtual void DisableButtons() = 0;
    virtual void EnableButtons() = 0;
    virtual void SetEditPos() = 0;
    int ShowForm(TControl* AlignControl, int Width, int Height) override = 0;

    // --- IBrixDBSearchForm ---
    void SetSearchStart(Char Key) override { FSearchStart = Key; }
    void SetHiddenColl(int Value) override { FHiddenColl = Value; }
    void SetSearchInitCode(std::int64_t Code) override { FSearchInitCode = Code; }
    std::int64_t SearchInitCode() const override { return FSearchInitCode; }
    TControl* SearchGrid() const override;

    // --- what the form is bound to ---
    TBrixDBDataViewProps* ViewProps() const { return FViewProps; }
    // The link's view (nullptr without a link).
    TDataSet* Get_View() const;
    // The view's net table, taken from the link in SetView.
    TBrixDBTable* ViewTable() const { return FTable; }
    TBrixDBSearchGrid* BaseGrid() const { return FBaseGrid; }
    TWinControl* BaseFilter() const { return FBaseFilter; }
    void SetBaseFilter(TWinControl* Value);
    TDataSource* BaseDS() const { return FBaseDS; }
    Char SearchStart() const { return FSearchStart; }
    int HiddenColl() const { return FHiddenColl; }

    // --- the edit form ---
    // Made when missing: "Nu pot crea editorul !" aborts when the description has no EditClass.
    TBrixDBEditForm* GetEditForm();
    void DestroyEditForm();
    TBrixDBEditForm* EditForm() const { return FEditForm; }

    // --- settings ---
    const String& PersistanceName() const { return FPersistanceName; }
    void SetPersistanceName(const String& Value) { FPersistanceName = Value; }
    // Read and write under "Form@" + the persistence name; nothing without one.
    void ReadObj(IBrixReader* Reader);
    void WriteObj(IBrixWriter* Writer);
    // The settings file: the application-data folder + the persistence name ("" without a name).
    String SettingsFile() const;
    // The settings file read (ReadObj) and written (WriteObj); a file that cannot be read or written
    // changes nothing and is traced. Nothing without a persistence name.
    void ReadSettingsFile();
    void WriteSettingsFile();
    void DeleteSettingsFile();
    // "Import configurari": the grid's layout read from a settings file the user picks (named after the
    // form's settings); nothing without a persistence name.
    void ImportConfigurariClick(TObject* Sender);
    // The grid's layout read from FileName (the rows under the root "View"); false when it could not be.
    bool ImportConfigurari(const String& FileName);
    void SaveInteger(const String& Name, int Value);
    void SaveBoolean(const String& Name, bool Value);
    void SaveString(const String& Name, const String& Value);
    String LoadString(const String& Name, const String& Default);
    // A stored text that is not an integer gives Default.
    int LoadInteger(const String& Name, int Default);
    bool LoadBoolean(const String& Name, bool Default);
    // The reader and writer while ReadObj / WriteObj run (nullptr otherwise).
    IBrixReader* CurrentReader() const { return FReader; }
    IBrixWriter* CurrentWriter() const { return FWriter; }
    const String& SettingsKey() const { return FKey; }

    // --- the view's after-scroll handler of the form (one at a time; removed when the form goes) ---
    void HookViewAfterScroll(TNotifyEvent Handler);
    void UnhookViewAfterScroll();
    bool ViewAfterScrollHooked() const { return FAfterScroll.Installed(); }

    // The grid's drawing events, passed on to these when assigned (the link points them at its own).
    TBrixDBDrawTreeIconEvent OnDrawTreeIcon;
    TBrixDBCheckNodeTypeEvent OnCheckNodeType;
    TBrixDBDrawACellEvent OnDrawACell;

    void DoOnDrawTreeIcon(TObject* Sender, TCanvas* Canvas, TBitmap* Icon, TColumn* Column, int Col, int Row,
                          bool IsLeaf, int Level, bool& Painted);
    void DoOnCheckNodeType(TObject* Sender, TColumn* Column, int Col, int Row, bool& IsLeaf, int& Level);
    void DoOnDrawACell(TObject* Sender, TCanvas* Canvas, const TRect& Rect, int DataCol, TColumn* Column,
                       TGridDrawState State, bool& Handled);

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void Activate() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // A press in a child window: the form comes to the front among its parent's children.
    void WMParentNotify(TWMParentNotify& Message) override;

    // Runs the add or edit step (Adding: the table goes into insert); answers the key of a posted insert.
    std::int64_t RunEditForm(bool Adding, int HelpCtx);
    // The width and height a stored value may give: a positive one that fits the work area, else Current.
    int UsableWidth(int Stored, int Current) const;
    int UsableHeight(int Stored, int Current) const;

    TBrixDBEditForm* FEditForm = nullptr;
    TBrixDBSearchGrid* FBaseGrid = nullptr;
    TWinControl* FBaseFilter = nullptr;
    TDataSource* FBaseDS = nullptr;
    TBrixDBTable* FTable = nullptr;
    Char FSearchStart = QChar(13);
    int FHiddenColl = 0;
    std::int64_t FSearchInitCode = -1;
    TBrixDBDataViewProps* FViewProps = nullptr;

private:
    void Construct();
    void HookGridEvents();
    String FPersistanceName;
    IBrixReader* FReader = nullptr;
    IBrixWriter* FWriter = nullptr;
    String FKey;
    THandlerHook FAfterScroll;
    TDataSet* FAfterScrollView = nullptr;
};

// --- the search-form factory -----------------------------------------------------------------------------
// The data views' factory makes the standard form here; the detailed (extended) one through the maker its
// unit sets (without one a detailed view gets no search form).
using TBrixSearchFormMaker = std::function<TForm*(TComponent* Owner)>;
void SetExtendedSearchFormMaker(TBrixSearchFormMaker Maker);

// A search form of class T owned by Owner. Every view has a form of its own, all owned by the application:
// the form goes without the name its layout gives, which only one of them could have.
template <class T> T* CreateSearchForm(TComponent* Owner) {
    T* form = T::Create(static_cast<TComponent*>(nullptr));
    form->SetName(String());
    if (Owner) Owner->InsertComponent(form);
    return form;
}

// --- the standard search form ----------------------------------------------------------------------------
class TBrixButton;
class TButton;
class TCheckBox;
class TDateTimePicker;
class TRichEdit;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSplitter;
class TStringGrid;
class TBrixActiveLabel;

// The search-and-choose form of a view: its search grid, the filter row, the information panel and the
// buttons for info, add, details, equivalents, objects, price follow-up and close. Enter or a double click
// chooses the current record (the link's OnChoose decides); a view not filtered on the server filters
// with the filter row as the user types.
class TBrixSForm : public TBrixDBSearchBaseForm {
public:
    explicit TBrixSForm(TComponent* AOwner);
    ~TBrixSForm() override;
    BRX_FORM(TBrixSForm)

    void ReadLayout() override;

    // Width and height (0 keeps the layout's) scale with PixelsPerInch; the customizers of the class run;
    // the form shows modally next to AlignControl (centred without one).
    int ShowForm(TControl* AlignControl, int Width, int Height) override;
    void HideTitle();
    void DisableButtons() override {}
    // The toolbar from the right, each button 2 pixels left of its neighbour; add and details only when
    // the view's rights allow them (a hidden one gets Tag 1: its click does nothing).
    void EnableButtons() override;
    // The edit form centred on the screen.
    void SetEditPos() override;
    void WriteChild() override;
    void ReadChild() override;

    // Chooses the current record: the link's OnChoose decides, AfterChoose follows; the form closes with
    // 1 unless the link selects many (or the description edits on a double click, which edits instead).
    void InternalOnChoose();
    void BAdaugClick(TObject* Sender);
    void BEditClick(TObject* Sender);
    // Shows or hides the information panel (its text follows the current record while shown).
    void SpeedBClick(TObject* Sender);
    void DoOnInfo();
    void EkivBClick(TObject* Sender);
    void BObjClick(TObject* Sender);
    void BPUClick(TObject* Sender);
    void BPromiseClick(TObject* Sender);
    void BNesositeClick(TObject* Sender);
    void BFilterClick(TObject* Sender);
    // The search button: filter-row editing on or off (always on for a view filtered here).
    void ShowHideGFilter(TObject* Sender);
    // The filter row asks the form to filter: a view filtered on the server is filtered there, once.
    void GridDoFiltrare(bool& SQLFiltering);
    // Chooses every selected row, or every row: asks first, shows its progress, can be stopped (Escape or
    // the button), skips selected keys that are gone.
    void Selecteazatoate1Click(TObject* Sender);
    // Touch mode only: the on-screen keyboard over the grid and its filter row; its answer chooses (OK),
    // adds (Yes), opens the details (Yes to all) or closes the form.
    void BTouchScreenClick(TObject* Sender);
    void ResetConfigurariClick(TObject* Sender);
    // Stops a choose-all run at its next row.
    void StopSelectAll() { FStopRequested = true; }
    bool SelectingAll() const { return FSelectingAll; }

    TControl* AlignControl() const { return FAlignControl; }
    bool ResetConfig() const { return FResetConfig; }
    bool TouchMode() const { return FTouchMode; }
    void SetTouchMode(bool Value) { FTouchMode = Value; }
    bool Filtering() const { return FFiltering; }
    // The filter row takes typing (the search button's state).
    bool FilterEditing() const { return FFilterEditing; }
    bool CloseQuery() override;
    // Raised by the search button after the filter row's state changed.
    std::function<void(TObject* Grid)> OnSearch;

    // --- components of the layout ---
    TPanel* PTot = nullptr;
    TPanel* PTop = nullptr;
    TPanel* PGrid = nullptr;
    TBrixDBSearchGrid* Grid = nullptr;
    TStringGrid* GFilter = nullptr;
    TButton* BFilter = nullptr;
    TButton* BSearch = nullptr;
    TBrixActiveLabel* LAll = nullptr;
    TButton* BSelectAll = nullptr;
    TButton* BFindText = nullptr;
    TButton* BFindTextNext = nullptr;
    TButton* SpeedB = nullptr;
    TButton* BAdaug = nullptr;
    TButton* BEdit = nullptr;
    TButton* BClose = nullptr;
    TButton* EkivB = nullptr;
    TButton* BObj = nullptr;
    TButton* BPU = nullptr;
    TPanel* PInfo = nullptr;
    TPanel* PTopInfo = nullptr;
    TLabel* LDetaliere = nullptr;
    TDateTimePicker* XD = nullptr;
    TCheckBox* DetaliatStoc = nullptr;
    TCheckBox* DetaliuPrevizionat = nullptr;
    TCheckBox* DetaliatRezervari = nullptr;
    TCheckBox* AlteSubunitati = nullptr;
    TButton* BPromise = nullptr;
    TButton* BNesosite = nullptr;
    TRichEdit* InfoText = nullptr;
    TSplitter* Splitter = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Adaug1 = nullptr;
    TMenuItem* Detalii1 = nullptr;
    TMenuItem* Cautare1 = nullptr;
    TMenuItem* Vizibilitatecoloane1 = nullptr;
    TMenuItem* Importconfigurari1 = nullptr;
    TMenuItem* Resetconfigurari1 = nullptr;
    TMenuItem* Selecteazatoate1 = nullptr;

    // The filter row's colours: being edited, shown for a view filtered on the server.
    static constexpr TColor FilterEditColor = TColor(14611192);
    static constexpr TColor FilterShownColor = TColor(12170649);
    // The information panel's least height.
    static constexpr int InfoMinHeight = 35;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // The layout follows the description (the show handler's work).
    void LayoutFromInfo();
    // Next to the align control, kept on the screen; centred without one.
    void ArangeForm();
    // The filter row's editing state and colour.
    void SetFilterEditing(bool Value);
    // The information panel's height kept between InfoMinHeight and the room there is.
    int UsableInfoHeight(int Wanted) const;
    // The reference date of the information panel (0 without the date part).
    TDateTime InfoDate() const;
    // "Filtru : ..." with the row count.
    void ShowFilterState();

private:
    void ChooseAllRows(int Count);
    TControl* FAlignControl = nullptr;
    bool FResetConfig = false;
    bool FTouchMode = false;
    bool FFiltering = false;
    bool FFilterEditing = false;
    bool FStopRequested = false;
    bool FSelectingAll = false;
    bool FInTouchKeyboard = false;
    int FBtnPoz[16] = {};
    int FDesignWidth = 0;
    int FDesignHeight = 0;
    int FDesignInfoHeight = 0;
    std::vector<bool> FDesignChecks;
};
