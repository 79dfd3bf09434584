// The standard search form (declared in BrixDBSearchForms.h).
#include "dataui/BrixDBSearchForms.h"

#include "data/BrixDBTables.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBKeyboards.h"
#include "dataui/BrixDBSearchGrid.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixCustomizers.h"
#include "framework/BrixDBEditForm.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/BrixPersistence.h"
#include "platform/db/DB.h"
#include "platform/gui/DateTimePicker.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Menus.h"
#include "platform/gui/RichEdit.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

// Looks up the part by its layout name and checks its type in one step, so a missing part and a
// part of another class both raise the same EComponentError, naming the form's class and the part;
// ReadLayout thus stops at once instead of leaving a null member.
template <class T> T* LayoutPart(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EComponentError(String("The layout of ") + Root->ClassName() + " lacks " + Name);
    return c;
}

// Escape stops a run through the rows; other keys go on to the controls.
class TEscapeStops {
public:
    // The hook lives exactly as long as this object: while it exists, Escape is taken on both key
    // down and key up, and only key down calls StopSelectAll; the destructor removes it, and
    // copying is deleted so the same hook id is never removed twice.
    explicit TEscapeStops(TBrixSForm* Form) {
        FId = AddKeyboardHook([Form](Word Key, TShiftState, bool KeyDown) {
            if (Key != VK_ESCAPE) return false;
            if (KeyDown) Form->StopSelectAll();
            return true;
        });
    }
    ~TEscapeStops() { RemoveKeyboardHook(FId); }
    TEscapeStops(const TEscapeStops&) = delete;
    TEscapeStops& operator=(const TEscapeStops&) = delete;

private:
    int FId = 0;
};

// A steady clock, so a change of the wall clock cannot stretch or cut the input-polling interval
// of ChooseAllRows.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long a run through the rows works between two looks at the input, in milliseconds.
constexpr int kInputPollMs = 20;

} // namespace

TBrixSForm::TBrixSForm(TComponent* AOwner) : TBrixDBSearchBaseForm(AOwner) {}

// Notification clears FAlignControl when that control is freed first; only a control still alive
// gets its free notification removed here.
TBrixSForm::~TBrixSForm() {
    if (FAlignControl) FAlignControl->RemoveFreeNotification(this);
}

// Base layout first, then every named part is bound (any missing part throws), the design sizes
// and check states are recorded for a later reset, and last the handlers are wired.
void TBrixSForm::ReadLayout() {
    TBrixDBSearchBaseForm::ReadLayout();
    PTot = LayoutPart<TPanel>(this, "PTot");
    PTop = LayoutPart<TPanel>(this, "PTop");
    PGrid = LayoutPart<TPanel>(this, "PGrid");
    Grid = LayoutPart<TBrixDBSearchGrid>(this, "Grid");
    GFilter = LayoutPart<TStringGrid>(this, "GFilter");
    BFilter = LayoutPart<TButton>(this, "BFilter");
    BSearch = LayoutPart<TButton>(this, "BSearch");
    LAll = LayoutPart<TBrixActiveLabel>(this, "LAll");
    BSelectAll = LayoutPart<TButton>(this, "BSelectAll");
    BFindText = LayoutPart<TButton>(this, "BFindText");
    BFindTextNext = LayoutPart<TButton>(this, "BFindTextNext");
    SpeedB = LayoutPart<TButton>(this, "SpeedB");
    BAdaug = LayoutPart<TButton>(this, "BAdaug");
    BEdit = LayoutPart<TButton>(this, "BEdit");
    BClose = LayoutPart<TButton>(this, "BClose");
    EkivB = LayoutPart<TButton>(this, "EkivB");
    BObj = LayoutPart<TButton>(this, "BObj");
    BPU = LayoutPart<TButton>(this, "BPU");
    PInfo = LayoutPart<TPanel>(this, "PInfo");
    PTopInfo = LayoutPart<TPanel>(this, "PTopInfo");
    LDetaliere = LayoutPart<TLabel>(this, "LDetaliere");
    DetaliatStoc = LayoutPart<TCheckBox>(this, "DetaliatStoc");
    DetaliuPrevizionat = LayoutPart<TCheckBox>(this, "DetaliuPrevizionat");
    DetaliatRezervari = LayoutPart<TCheckBox>(this, "DetaliatRezervari");
    AlteSubunitati = LayoutPart<TCheckBox>(this, "AlteSubunitati");
    BPromise = LayoutPart<TButton>(this, "BPromise");
    BNesosite = LayoutPart<TButton>(this, "BNesosite");
    Splitter = LayoutPart<TSplitter>(this, "Splitter");
    PopupMenu1 = LayoutPart<TPopupMenu>(this, "PopupMenu1");
    Adaug1 = LayoutPart<TMenuItem>(this, "Adaug1");
    Detalii1 = LayoutPart<TMenuItem>(this, "Detalii1");
    Cautare1 = LayoutPart<TMenuItem>(this, "Cautare1");
    Vizibilitatecoloane1 = LayoutPart<TMenuItem>(this, "Vizibilitatecoloane1");
    Importconfigurari1 = LayoutPart<TMenuItem>(this, "Importconfigurari1");
    Resetconfigurari1 = LayoutPart<TMenuItem>(this, "Resetconfigurari1");
    Selecteazatoate1 = LayoutPart<TMenuItem>(this, "Selecteazatoate1");
    XD = LayoutPart<TDateTimePicker>(this, "XD");
    InfoText = LayoutPart<TRichEdit>(this, "InfoText");
    // These design values are taken before any saved settings are read (that happens at showing,
    // from LayoutFromInfo); DoClose puts them back when the user resets the configuration.
    FDesignWidth = Width();
    FDesignHeight = Height();
    FDesignInfoHeight = PInfo->Height();
    // The order of the four boxes here must stay the same as in DoClose, which restores them by
    // index from FDesignChecks.
    for (TCheckBox* b : {DetaliatStoc, DetaliuPrevizionat, DetaliatRezervari, AlteSubunitati})
        FDesignChecks.push_back(b->GetChecked());

    SetPopupMenu(PopupMenu1);
    SetBaseFilter(GFilter);
    GFilter->SetOptions(GFilter->Options() + TGridOptions{goEditing, goAlwaysShowEditor});
    Grid->SetUseFilter(true);
    Grid->SetFilterGrid(GFilter);
    Grid->OnDoFiltrare = [this](bool& SQLFiltering) { GridDoFiltrare(SQLFiltering); };
    Grid->OnCreateFiltered = [this](const String&) { ShowFilterState(); };
    // Only a row index of zero or more chooses; other double clicks on the grid do nothing here.
    Grid->OnDataDblClick = [this](TObject*, int, int Row) {
        if (Row >= 0) InternalOnChoose();
    };
    BFilter->OnClick = [this](TObject* S) { BFilterClick(S); };
    BSearch->OnClick = [this](TObject* S) { ShowHideGFilter(S); };
    BSelectAll->OnClick = [this](TObject* S) { Selecteazatoate1Click(S); };
    BFindText->OnClick = [this](TObject*) { Grid->FindText(); };
    BFindTextNext->OnClick = [this](TObject*) { Grid->FindNext(); };
    SpeedB->OnClick = [this](TObject* S) { SpeedBClick(S); };
    BAdaug->OnClick = [this](TObject* S) { BAdaugClick(S); };
    BEdit->OnClick = [this](TObject* S) { BEditClick(S); };
    EkivB->OnClick = [this](TObject* S) { EkivBClick(S); };
    BObj->OnClick = [this](TObject* S) { BObjClick(S); };
    BPU->OnClick = [this](TObject* S) { BPUClick(S); };
    BPromise->OnClick = [this](TObject* S) { BPromiseClick(S); };
    BNesosite->OnClick = [this](TObject* S) { BNesositeClick(S); };
    for (TCheckBox* b : {DetaliatStoc, DetaliuPrevizionat, DetaliatRezervari, AlteSubunitati})
        b->OnClick = [this](TObject*) { DoOnInfo(); };
    XD->OnChange = [this](TObject*) { DoOnInfo(); };
    Splitter->OnMoved = [this](TObject*) {
        // The new splitter position is clamped by UsableInfoHeight so the grid keeps its room,
        // then the view's OnResizeInfo, when set, is told about the panel.
        PInfo->SetHeight(UsableInfoHeight(PInfo->Height()));
        if (TBrixDBDataViewInfo* info = Get_Info(); info && info->OnResizeInfo) info->OnResizeInfo(PInfo);
    };
    // Double click only ever hides the information panel; it never shows it.
    const auto hideInfo = [this](TObject*) {
        if (PInfo->Visible()) SpeedBClick(nullptr);
    };
    GFilter->OnDblClick = hideInfo;
    // In touch mode a click in the filter row or on the grid brings the on-screen keyboard.
    GFilter->OnClick = [this](TObject* S) { BTouchScreenClick(S); };
    Grid->OnClick = [this](TObject* S) { BTouchScreenClick(S); };
    LAll->OnDblClick = hideInfo;
    Adaug1->OnClick = [this](TObject* S) { BAdaugClick(S); };
    Detalii1->OnClick = [this](TObject* S) { BEditClick(S); };
    Cautare1->OnClick = [this](TObject* S) { ShowHideGFilter(S); };
    Vizibilitatecoloane1->OnClick = [this](TObject* S) { Grid->AratacoloaneClick(S); };
    Importconfigurari1->OnClick = [this](TObject* S) { ImportConfigurariClick(S); };
    Resetconfigurari1->OnClick = [this](TObject* S) { ResetConfigurariClick(S); };
    Selecteazatoate1->OnClick = [this](TObject* S) { Selecteazatoate1Click(S); };
}

void TBrixSForm::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixDBSearchBaseForm::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FAlignControl) FAlignControl = nullptr;
}

// --- showing ---------------------------------------------------------------------------------------------

int TBrixSForm::ShowForm(TControl* AlignControl, int AWidth, int AHeight) {
    const int ppi = PixelsPerInch();
    // Sizes are given at 96 pixels per inch and scaled to the form's, e.g. 400 at 144 ppi gives
    // lround(600.0) = 600; zero or a negative value keeps the current size.
    if (AWidth > 0) SetWidth(static_cast<int>(std::lround(AWidth * ppi / 96.0)));
    if (AHeight > 0) SetHeight(static_cast<int>(std::lround(AHeight * ppi / 96.0)));
    // Customizers are cleared first so a reused form does not collect them twice; those registered
    // for the dynamic class (typeid of *this) are then added, so a derived form gets its own.
    RemoveAll(true);
    for (TBrixCustomizerClass make : GetCustomizersManager()->GetCustomizers(typeid(*this)))
        AddCustomizer(make());
    Customize();
    // ArangeForm, run from DoShow during ShowModal, places the form by this control.
    SetNotified(FAlignControl, AlignControl);
    return ShowModal();
}

void TBrixSForm::HideTitle() {
    SetVisibleTitleBar(false);
}

void TBrixSForm::DoShow() {
    // Touch mode is taken once per showing, before the base DoShow, and then governs every
    // BTouchScreenClick of that showing.
    FTouchMode = TouchScreenMode;
    TBrixDBSearchBaseForm::DoShow();
    // ArangeForm comes after LayoutFromInfo, which can hide the title bar and read saved settings,
    // so the placement uses the size these leave.
    LayoutFromInfo();
    ArangeForm();
}

void TBrixSForm::LayoutFromInfo() {
    TBrixDBDataViewInfo* info = Get_Info();
    if (!info) return;
    XD->SetVisible(info->UseDate);
    // The forecast looks forward: no day before today.
    XD->SetMinDate(0);
    if (XD->Date() < Date()) XD->SetDate(Date());
    XD->SetMinDate(Date());
    DetaliuPrevizionat->SetVisible(info->UseDate);
    SpeedB->SetVisible(info->UseInfo);
    EkivB->SetVisible(info->UseEkiv);
    BObj->SetVisible(info->UseObj);
    BSelectAll->SetVisible(info->UseSelectAll);
    Selecteazatoate1->SetVisible(info->UseSelectAll);
    // These three buttons show only when the view supplies the matching callback.
    BPU->SetVisible(static_cast<bool>(info->OnShowPretIntrare));
    BPromise->SetVisible(static_cast<bool>(info->OnShowInfoPromise));
    BNesosite->SetVisible(static_cast<bool>(info->OnShowInfoNesosite));
    BFilter->SetVisible(info->SQLFiltered);
    if (info->NoTitle) HideTitle();
    if (info->PersistanceEnabled) {
        const String owner = info->GetModule() ? info->GetModule()->Name() : String();
        // The settings name is the module's name, "_" and the view's name, e.g. module M and view
        // V give "M_V"; without a module it starts with "_".
        SetPersistanceName(owner + "_" + info->Name());
        MsgHolderTrace("View name:", PersistanceName());
        ReadSettingsFile();
    }
    Grid->ExpandToGridWidth();
    // The saved sort column is applied again; a way of 0 or less becomes 1.
    if (TBrixDBColumn* sorted = Grid->SortedColumn()) Grid->SortOn(sorted, std::max(1, sorted->SortedWay()));
    // A view filtered on the server shows nothing until filtered: the filter row waits for the user.
    SetFilterEditing(!info->SQLFiltered);
    if (info->SQLFiltered) {
        GFilter->SetColor(FilterShownColor);
    } else {
        GFilter->SetColor(FilterEditColor);
        // The form is kept between searches: a filter the user left in force is still what the rows show.
        if (Grid->FilterCaption().isEmpty())
            LAll->SetCaption("Toate inregistrarile disponibile pe SERVER");
        else
            ShowFilterState();
        // The grid takes focus only on a view filtered locally, so a server-filtered view leaves
        // the focus where it is.
        if (Grid->CanFocus()) SetActiveControl(Grid);
    }
    EnableButtons();
}

// Centred in the work area by default; with an align control it goes below the control, or above
// it when below would cross the bottom margin and above fits. The margins are 28 pixels top and
// bottom and 5 at the sides at 96 ppi, scaled: at 120 ppi that is 35 and 6. Example: height 400,
// control at Y 800 and 20 high, work area 0..1080: 820 + 400 > 1045 and 800 - 400 >= 35, so top
// becomes 400.
void TBrixSForm::ArangeForm() {
    const TRect work = Screen->WorkAreaRect();
    const double scale = PixelsPerInch() / 96.0;
    const int marginY = static_cast<int>(std::lround(28 * scale));
    const int marginX = static_cast<int>(std::lround(5 * scale));
    int left = work.Left + (work.Width() - Width()) / 2;
    int top = work.Top + (work.Height() - Height()) / 2;
    if (FAlignControl) {
        // Below the control when there is room, else above it.
        const TPoint p = FAlignControl->ClientToScreen(TPoint(0, 0));
        left = p.X;
        top = p.Y + FAlignControl->Height();
        if (top + Height() > work.Bottom - marginY && p.Y - Height() >= work.Top + marginY)
            top = p.Y - Height();
    }
    // When the form is wider than the work area less the margins, max wins and the left edge stays
    // at the margin; the same holds for the top.
    left = std::max(work.Left + marginX, std::min(left, work.Right - marginX - Width()));
    top = std::max(work.Top + marginY, std::min(top, work.Bottom - marginY - Height()));
    SetBounds(left, top, Width(), Height());
}

// --- buttons ---------------------------------------------------------------------------------------------

void TBrixSForm::EnableButtons() {
    // A Tag of 1 marks an action as not allowed: the click handlers return on it and
    // BTouchScreenClick offers only actions with Tag 0.
    const TBrixDBEditMode mode = FViewProps ? FViewProps->EditMode() : TBrixDBEditMode();
    TDataSet* view = Get_View();
    const bool rows = view && view->Active() && !view->IsEmpty();
    const bool canAdd = mode.Contains(eoAdd);
    const bool canEdit = mode.Contains(eoView) && rows;
    BAdaug->SetVisible(canAdd);
    BAdaug->SetTag(canAdd ? 0 : 1);
    Adaug1->SetEnabled(canAdd);
    BEdit->SetVisible(canEdit);
    BEdit->SetTag(canEdit ? 0 : 1);
    Detalii1->SetEnabled(canEdit);
    // Visible buttons are packed from the panel's right edge leftwards in this order, 2 pixels
    // apart, and their left edges are kept in FBtnPoz; e.g. client width 600 and a 75-wide BClose
    // give it left 523, and the next button ends at 521. LAll gets what is left, never less than
    // 0.
    int x = PTop->ClientWidth() - 2;
    int i = 0;
    for (TButton* b :
         {BClose, BEdit, BAdaug, SpeedB, EkivB, BObj, BPU, BFindTextNext, BFindText, BSelectAll}) {
        if (!b->Visible()) continue;
        x -= b->Width();
        b->SetLeft(x);
        FBtnPoz[i++] = x;
        x -= 2;
    }
    LAll->SetWidth(std::max(0, x - LAll->Left()));
}

void TBrixSForm::SetEditPos() {
    if (!FEditForm) return;
    // Centres the edit form on the screen, keeping 12 pixels off the height.
    FEditForm->SetLeft((Screen->Width() - FEditForm->Width()) / 2);
    FEditForm->SetTop((Screen->Height() - 12 - FEditForm->Height()) / 2);
}

void TBrixSForm::BAdaugClick(TObject*) {
    // The Tag test also covers the menu item and the touch keyboard, which call this directly.
    if (BAdaug->Tag() == 1) return;
    std::int64_t key = 0;
    {
        // The form's popup menu is off during the add and is put back by the guard even when
        // AddRecord throws.
        TScopeExit popups([this] { SetPopupMenu(PopupMenu1); });
        SetPopupMenu(nullptr);
        key = AddRecord(0, 0);
    }
    EnableButtons();
    if (Grid->CanFocus()) Grid->SetFocus();
    // A non-zero key makes the new record current and chooses it, which may close the form; a zero
    // key leaves the current row as it was.
    if (key != 0) {
        if (auto* v = dynamic_cast<IBrixDBDataView*>(Get_View())) v->MoveToPK(key);
        InternalOnChoose();
    }
}

void TBrixSForm::BEditClick(TObject*) {
    if (BEdit->Tag() == 1) return;
    {
        TScopeExit popups([this] { SetPopupMenu(PopupMenu1); });
        SetPopupMenu(nullptr);
        EditRecord(0);
    }
    EnableButtons();
    if (Grid->CanFocus()) Grid->SetFocus();
}

// --- choosing --------------------------------------------------------------------------------------------

void TBrixSForm::InternalOnChoose() {
    // OnChoose may refuse by clearing canChoose; the search text is cleared either way. With
    // multi-select, or during ChooseAllRows, the form stays open, so each row only passes through
    // AfterChoose; otherwise the record opens in details (EditOnDblClick) or the form closes with
    // mrOk.
    if (ComponentState().Contains(csDesigning) || !FViewProps) return;
    TDataSet* view = Get_View();
    TBrixDBDataViewInfo* info = Get_Info();
    bool canChoose = true;
    if (FViewProps->OnChoose) FViewProps->OnChoose(view, canChoose);
    Grid->SetSearch(String());
    if (canChoose) {
        if (FViewProps->AfterChoose) FViewProps->AfterChoose(view);
        if (!FViewProps->MultiSelect && !FSelectingAll) {
            if (info && info->EditOnDblClick) {
                BEditClick(nullptr);
            } else {
                if (view && view->Active() && view->FieldCount() > 0) {
                    TField* f = view->Fields()->Fields(0);
                    MsgHolderTrace("@ales:", f->FieldName() + ":" + f->AsString());
                }
                SetModalResult(mrOk);
            }
        }
    }
    // After a choice, a server-filtered view leaves filter editing.
    if (FFilterEditing && info && info->SQLFiltered) SetFilterEditing(false);
}

void TBrixSForm::KeyPress(Char& Key) {
    // Enter on the grid, outside its cell editor, chooses; the key is cleared so the base form
    // does not act on it as well.
    if (Key == QChar(13) && ActiveControl() == Grid && !Grid->EditorMode()) {
        Key = QChar(0);
        InternalOnChoose();
        return;
    }
    TBrixDBSearchBaseForm::KeyPress(Key);
}

void TBrixSForm::KeyDown(Word& Key, TShiftState Shift) {
    // Only keys pressed without Shift, Ctrl or Alt are taken here; all others go to the base form.
    if (Shift.Empty()) {
        // Escape leaves the form from wherever the focus is (the filter row's editor would keep it).
        if (Key == VK_ESCAPE && !FSelectingAll) {
            Key = 0;
            BClose->Click();
            return;
        }
        if (Key == VK_F3) {
            Key = 0;
            // F3 switches the secondary columns when the grid has any, otherwise it toggles the
            // information panel when its button is shown.
            if (Grid->SecondaryCount() > 0) {
                Grid->ShowHideSecundaryColls();
                if (Grid->CanFocus()) Grid->SetFocus();
            } else if (SpeedB->Visible()) {
                SpeedBClick(SpeedB);
            }
            return;
        }
        if (Key == VK_F4) {
            Key = 0;
            Grid->FindText();
            return;
        }
        if (Key == VK_F5) {
            Key = 0;
            Grid->FindNext();
            return;
        }
    }
    TBrixDBSearchBaseForm::KeyDown(Key, Shift);
}

// --- the information panel -------------------------------------------------------------------------------

int TBrixSForm::UsableInfoHeight(int Wanted) const {
    // The grid keeps at least 100 pixels.
    const int room = PTot->Height() - PGrid->Top() - 100;
    // Wanted is cut to the room left to the grid but never below InfoMinHeight, which wins even
    // when the room is smaller: e.g. PTot 500 high and PGrid at 40 give room 360, so 400 becomes
    // 360.
    return std::max(InfoMinHeight, std::min(Wanted, std::max(InfoMinHeight, room)));
}

TDateTime TBrixSForm::InfoDate() const {
    // The picker's date only counts while it is shown (views that use dates); otherwise today.
    return XD->Visible() ? XD->Date() : Date();
}

void TBrixSForm::SpeedBClick(TObject*) {
    // Showing sizes the panel before making it visible and puts the splitter right above it;
    // hiding unhooks the scroll handler first so OnInfo is no longer called for a hidden panel.
    const bool show = !PInfo->Visible();
    if (show) {
        PInfo->SetHeight(UsableInfoHeight(PInfo->Height()));
        PInfo->SetVisible(true);
        Splitter->SetVisible(true);
        Splitter->SetTop(PInfo->Top() - Splitter->Height());
        // The panel follows the current record.
        HookViewAfterScroll([this](TObject*) { DoOnInfo(); });
        DoOnInfo();
    } else {
        UnhookViewAfterScroll();
        Splitter->SetVisible(false);
        PInfo->SetVisible(false);
    }
}

void TBrixSForm::DoOnInfo() {
    // While the panel is hidden, changes of the check boxes and the date call nothing.
    if (!PInfo->Visible()) return;
    TBrixDBDataViewInfo* info = Get_Info();
    if (!info || !info->OnInfo) return;
    TScreenHourGlass wait;
    info->OnInfo(Get_View(), InfoText, InfoDate(), DetaliatStoc->GetChecked(),
                 DetaliatRezervari->GetChecked(), DetaliuPrevizionat->GetChecked(),
                 AlteSubunitati->GetChecked());
}

void TBrixSForm::EkivBClick(TObject*) {
    if (TBrixDBDataViewInfo* info = Get_Info(); info && info->OnEkiv) {
        TScreenHourGlass wait;
        info->OnEkiv(Get_View());
    }
}

void TBrixSForm::BObjClick(TObject*) {
    if (TBrixDBDataViewInfo* info = Get_Info(); info && info->OnObj) {
        TScreenHourGlass wait;
        info->OnObj(Get_View());
    }
}

void TBrixSForm::BPUClick(TObject*) {
    if (TBrixDBDataViewInfo* info = Get_Info(); info && info->OnShowPretIntrare)
        info->OnShowPretIntrare(Get_View());
}

void TBrixSForm::BPromiseClick(TObject*) {
    if (TBrixDBDataViewInfo* info = Get_Info(); info && info->OnShowInfoPromise)
        info->OnShowInfoPromise(DetaliuPrevizionat->GetChecked() ? InfoDate() : TDateTime(0),
                                AlteSubunitati->GetChecked(), Get_View());
}

void TBrixSForm::BNesositeClick(TObject*) {
    if (TBrixDBDataViewInfo* info = Get_Info(); info && info->OnShowInfoNesosite)
        info->OnShowInfoNesosite(DetaliuPrevizionat->GetChecked() ? InfoDate() : TDateTime(0),
                                 AlteSubunitati->GetChecked(), Get_View());
}

// --- the filter row --------------------------------------------------------------------------------------

void TBrixSForm::SetFilterEditing(bool Value) {
    FFilterEditing = Value;
    if (Value) {
        GFilter->SetOptions(GFilter->Options() + TGridOptions{goEditing, goAlwaysShowEditor});
    } else {
        // The open cell editor is closed before editing is removed from the options.
        GFilter->SetEditorMode(false);
        GFilter->SetOptions(GFilter->Options() - TGridOptions{goEditing, goAlwaysShowEditor});
    }
}

void TBrixSForm::BFilterClick(TObject*) {
    // The search and the filter list are cleared, then the filter row is opened for typing at
    // column 1, or column 0 when it has a single column; when the row cannot take focus it gets
    // the window colour and the grid takes focus.
    Grid->SetSearch(String());
    Grid->ClearFilterList();
    TBrixDBDataViewInfo* info = Get_Info();
    GFilter->SetVisible(true);
    if (GFilter->CanFocus()) {
        GFilter->SetColor(FilterShownColor);
        SetFilterEditing(true);
        GFilter->SetCol(std::min(1, GFilter->ColCount() - 1));
        GFilter->SetFocus();
        GFilter->SetEditorMode(true);
    } else {
        GFilter->SetColor(clWindow);
        if (Grid->CanFocus()) Grid->SetFocus();
    }
    (void)info;
}

void TBrixSForm::ShowHideGFilter(TObject*) {
    Grid->SetSearch(String());
    TBrixDBDataViewInfo* info = Get_Info();
    // On a locally filtered view this always switches editing on; on a server-filtered view it
    // toggles editing.
    const bool on = !(info && info->SQLFiltered) || !FFilterEditing;
    SetFilterEditing(on);
    if (on) {
        GFilter->SetColor(FilterEditColor);
        if (GFilter->CanFocus()) {
            GFilter->SetCol(std::min(1, GFilter->ColCount() - 1));
            GFilter->SetFocus();
            GFilter->SetEditorMode(true);
        }
    } else {
        Grid->ClearFilterList();
        GFilter->SetColor(GFilter->CanFocus() ? FilterShownColor : clWindow);
        if (Grid->CanFocus()) Grid->SetFocus();
    }
    if (OnSearch) OnSearch(Grid);
    EnableButtons();
}

void TBrixSForm::GridDoFiltrare(bool& SQLFiltering) {
    // FFiltering guards against re-entry while the filter is built; TScopedValue sets it back when
    // the function leaves by any path.
    if (FFiltering) return;
    TScopedValue<bool> filtering(FFiltering, true);
    TBrixDBDataViewInfo* info = Get_Info();
    if (!info || !FViewProps) return;
    if (info->OnCustomizeSqlText) info->OnCustomizeSqlText(info);
    if (PInfo->Visible()) SpeedBClick(nullptr);
    // Local views return with SQLFiltering untouched, so the grid filters them itself.
    if (!info->SQLFiltered) return;
    // Filtered here, on the server: the grid must not filter the rows again by its own rules.
    SQLFiltering = true;
    String condition;
    Grid->ComposeFilter(condition);
    // A raw "@" condition is the user's own SQL: it may not stand in for a filter the user must give.
    bool raw = false;
    for (int c = 0; c < GFilter->ColCount(); ++c)
        if (GFilter->Cells(c, 0).trimmed().startsWith(u'@')) raw = true;
    // Unless the view allows an empty filter (FiltruVid), an empty or raw condition becomes "1=0",
    // which no row meets: the view shows nothing, a beep sounds and a timed message appears beside
    // BFilter.
    if (!info->FiltruVid && (condition.trimmed().isEmpty() || raw)) {
        condition = QStringLiteral("1=0");
        MessageBeep(0);
        ShowTimeMessage(10, BFilter, BFilter->ClientToScreen(TPoint(BFilter->Width(), 0)), 7);
        if (GFilter->CanFocus()) GFilter->SetFocus();
    }
    FViewProps->SetSQLFilteringEnabled(true);
    FViewProps->SetSQLFilterText(condition);
    ShowFilterState();
    EnableButtons();
    MsgHolderTrace("##", LAll->Caption());
    // The view's rows are new, so the first column's sort, when it has one, is applied again.
    if (TBrixDBColumn* first = Grid->ColumnAt(0); first && first->SortedWay() > 0)
        Grid->SortOn(first, first->SortedWay());
}

void TBrixSForm::ShowFilterState() {
    TDataSet* view = Get_View();
    // An inactive or missing view counts as 0 rows; one row reads "o linie", any other count "N
    // linii".
    const int rows = view && view->Active() ? view->RecordCount() : 0;
    const String count = rows == 1 ? QStringLiteral("o linie") : QStringLiteral("%1 linii").arg(rows);
    LAll->SetCaption(QStringLiteral("Filtru : %1  (%2)").arg(Grid->FilterCaption(), count));
}

// --- choosing every row ----------------------------------------------------------------------------------

void TBrixSForm::Selecteazatoate1Click(TObject*) {
    // A second click during a run is the stop button.
    if (FSelectingAll) {
        StopSelectAll();
        return;
    }
    TDataSet* view = Get_View();
    if (!view || !view->Active() || !FViewProps) return;
    const int selected = Grid->MultiSelectCount();
    // Selected rows when there are any, else every record of the view.
    const int n = selected > 0 ? selected : view->RecordCount();
    if (MultiLangMsgDlg("Alegi automat toate inregistrarile ?", "Inregistrari: " + IntToStr(n),
                        MsgDlgConfirmation, taCenter, {mbYes, mbNo}, mbYes, 0) != mrYes)
        return;
    // Above 100 rows a second question follows, with No as its default.
    if (n > 100 && MultiLangMsgDlg(QStringLiteral("Sunt %1 inregistrari. Sigur ai nevoie de toate ?").arg(n),
                                   String(), MsgDlgConfirmation, taCenter, {mbYes, mbNo}, mbNo, 0) != mrYes)
        return;
    ChooseAllRows(n);
}

void TBrixSForm::ChooseAllRows(int Count) {
    TDataSet* view = Get_View();
    TBrixDBDataViewInfo* info = Get_Info();
    auto* keyed = dynamic_cast<IBrixDBDataView*>(view);
    const String caption = BSelectAll->Caption();
    const String label = LAll->Caption();
    // The flags are set before the run; the guard below resets them and puts back both captions
    // even when a choice throws, and resets InSelectAll only when the view description is still
    // the same object.
    FStopRequested = false;
    FSelectingAll = true;
    if (info) info->InSelectAll = true;
    TScopeExit done([this, info, caption, label] {
        FSelectingAll = false;
        if (info && Get_Info() == info) info->InSelectAll = false;
        BSelectAll->SetCaption(caption);
        LAll->SetCaption(label);
    });
    TEscapeStops escape(this);
    BSelectAll->SetCaption("&Stop");
    int done_ = 0;
    std::int64_t lastLook = NowMs();
    // Input is looked at now and then: the stop button and Escape work, and the progress shows.
    const auto look = [&] {
        if (NowMs() - lastLook < kInputPollMs) return;
        LAll->SetCaption(QStringLiteral("Aleg %1 din %2   <Esc> = oprire").arg(done_).arg(Count));
        Application->ProcessMessages();
        lastLook = NowMs();
    };
    if (Grid->MultiSelectCount() > 0) {
        // The selected keys are copied and sorted, so the run goes in ascending key order.
        std::vector<std::int64_t> keys(Grid->SelectedKeys().begin(), Grid->SelectedKeys().end());
        std::sort(keys.begin(), keys.end());
        for (std::int64_t key : keys) {
            look();
            // Processing messages may have changed the view; the run then stops.
            if (FStopRequested || Get_View() != view) break;
            // A selected record deleted meanwhile is not there to choose: the current one is not it.
            if (!keyed || !keyed->MoveToPK(key)) continue;
            InternalOnChoose();
            ++done_;
        }
    } else {
        view->First();
        while (!view->Eof()) {
            look();
            if (FStopRequested || Get_View() != view) break;
            // Only rows with a record code above 0 are chosen.
            if (FViewProps->CrtRecCod() > 0) {
                InternalOnChoose();
                ++done_;
            }
            view->Next();
        }
    }
    Grid->ClearSelection();
    // A completed run closes the form with mrCancel; a stopped run leaves it open.
    if (!FStopRequested) SetModalResult(mrCancel);
}

// --- settings --------------------------------------------------------------------------------------------

void TBrixSForm::WriteChild() {
    TBrixDBSearchBaseForm::WriteChild();
    // The grid's own layout is written under "View" only when a writer is current.
    if (IBrixWriter* w = CurrentWriter()) Grid->WriteChildObj("View", w);
    SaveInteger("InfoHeight", PInfo->Height());
    SaveBoolean("DetaliatStoc", DetaliatStoc->GetChecked());
    SaveBoolean("DetaliatRezervari", DetaliatRezervari->GetChecked());
    SaveBoolean("DetaliuPrevizionat", DetaliuPrevizionat->GetChecked());
    SaveBoolean("AlteSubunitati", AlteSubunitati->GetChecked());
}

void TBrixSForm::ReadChild() {
    TBrixDBSearchBaseForm::ReadChild();
    if (IBrixReader* r = CurrentReader()) {
        try {
            Grid->ReadChildObj("View", r);
        } catch (Exception& e) {
            // A layout that does not fit the grid is not applied; the rest of the settings are.
            MsgHolderTrace("Search form layout not read", e.Message());
        }
    }
    // Default 100 when nothing was saved; a stored height of 0 or less is ignored, any other is
    // clamped.
    const int h = LoadInteger("InfoHeight", 100);
    if (h > 0) PInfo->SetHeight(UsableInfoHeight(h));
    // A missing key keeps the box's current state.
    DetaliatStoc->SetChecked(LoadBoolean("DetaliatStoc", DetaliatStoc->GetChecked()));
    DetaliatRezervari->SetChecked(LoadBoolean("DetaliatRezervari", DetaliatRezervari->GetChecked()));
    DetaliuPrevizionat->SetChecked(LoadBoolean("DetaliuPrevizionat", DetaliuPrevizionat->GetChecked()));
    AlteSubunitati->SetChecked(LoadBoolean("AlteSubunitati", AlteSubunitati->GetChecked()));
}

void TBrixSForm::ResetConfigurariClick(TObject*) {
    // The reset itself happens in DoClose, after the form has closed.
    FResetConfig = true;
    Close();
}

// --- closing ---------------------------------------------------------------------------------------------

bool TBrixSForm::CloseQuery() {
    // A running select-all is stopped, the panel hidden and the scroll hook removed before the
    // base form decides on closing.
    if (FSelectingAll) StopSelectAll();
    if (PInfo->Visible()) {
        Splitter->SetVisible(false);
        PInfo->SetVisible(false);
    }
    UnhookViewAfterScroll();
    return TBrixDBSearchBaseForm::CloseQuery();
}

void TBrixSForm::DoClose(TCloseAction& Action) {
    UnhookViewAfterScroll();
    TBrixDBSearchBaseForm::DoClose(Action);
    RemoveAll(true);
    TBrixDBDataViewInfo* info = Get_Info();
    // Nothing is saved or reset while the application is ending or without a view description.
    if (Application->Terminated() || !info) return;
    if (FResetConfig) {
        FResetConfig = false;
        // Returning after the reset also skips WriteSettingsFile, so the deleted settings are not
        // written back.
        DeleteSettingsFile();
        // The next showing starts from the description's layout.
        SetView(FViewProps);
        // Only the size goes back to the design values; the position stays.
        SetBounds(Left(), Top(), FDesignWidth, FDesignHeight);
        PInfo->SetHeight(FDesignInfoHeight);
        int i = 0;
        for (TCheckBox* b : {DetaliatStoc, DetaliuPrevizionat, DetaliatRezervari, AlteSubunitati})
            b->SetChecked(FDesignChecks[static_cast<std::size_t>(i++)]);
        return;
    }
    if (info->PersistanceEnabled) WriteSettingsFile();
}

void TBrixSForm::BTouchScreenClick(TObject*) {
    // FInTouchKeyboard stops a click made while the keyboard is up from opening another one.
    if (!FTouchMode || FInTouchKeyboard) return;
    TScopedValue<bool> inKeyboard(FInTouchKeyboard, true);
    // The keyboard's search bar offers add and details where this form does.
    String letters;
    // "A" and "D" are offered only when BAdaug and BEdit have Tag 0.
    if (BAdaug->Tag() == 0) letters += "A";
    if (BEdit->Tag() == 0) letters += "D";
    const int answer =
        TFrmDBAlphaKeys::ExecuteDB(false, 1, false, this, letters, String(), nullptr, GFilter, Grid);
    // The keyboard's answer picks the action: mrOk chooses, mrYes adds, mrYesToAll opens details,
    // and any other answer closes the form with mrCancel.
    switch (answer) {
    case mrOk:
        InternalOnChoose();
        break;
    case mrYes:
        BAdaugClick(nullptr);
        break;
    case mrYesToAll:
        BEditClick(nullptr);
        break;
    default:
        SetModalResult(mrCancel);
        break;
    }
}

namespace {
const bool registered = [] {
    // Registration runs during static initialisation, under the name "TBrixSForm" with its base
    // class.
    RegisterClassInfo<TBrixSForm, TBrixDBSearchBaseForm>("TBrixSForm");
    return true;
}();
} // namespace
