/*
 * Builds the detailed search form from its layout and drives it: ReadLayout looks up every named
 * part, wires the buttons, menu items, title bar and grid events to the handlers below, and
 * records the docked colours, so it must run before any other member touches a part. ShowForm
 * loads customizers and saved settings, then either shows the form modally across the screen with
 * its own colours or docks it in a parent and returns at once. The toolbar's enabled state follows
 * the view's edit mode and current record, and the popup menu items copy the buttons. The filter
 * row switches between typing and idle, and GridDoFiltrare turns it into the link's SQL filter.
 * Maximise and restore keep the bounds to go back to, and DoClose saves settings and frees a
 * docked form.
 */
#include "dataui/BrixSFormExt.h"

#include "data/BrixDBTables.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBKeyboards.h"
#include "dataui/BrixDBSearchGrid.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixDBEditForm.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/BrixTitleBar.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>

namespace {
// The docked form's narrowest width.
constexpr int MinWidth = 450;
// A key at or below this is one of the system's own records: never deleted here.
constexpr std::int64_t LastReservedKey = 100;
// Colours of the filter row while typing and while idle, and of the modal look's label, panels and
// grid.
constexpr TColor FilterEditColor = TColor(14611192);
constexpr TColor FilterIdleColor = TColor(12170649);
constexpr TColor ModalInfoColor = TColor(13359330);
constexpr TColor ModalPanelColor = TColor(12960444);
constexpr TColor ModalGridColor = TColor(10719862);

// Finds the component Root owns under Name and casts it to T. A part that is missing or of another
// type throws EComponentError naming the class and the part, so a broken layout fails inside
// ReadLayout rather than through a null pointer later.
template <class T> T* LayoutPart(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EComponentError(String("The layout of ") + Root->ClassName() + " lacks " + Name);
    return c;
}
} // namespace

TPoint SFormExtEditPos(int ScreenWidth, int ScreenHeight, int TaskbarHeight, const TRect& SearchForm,
                       int EditWidth, int EditHeight) {
    // Below 1000 pixels the edit form goes to the corner, and from 1000 to 1024 it is centred,
    // with 12 pixels taken off the height and the task bar not considered.
    if (ScreenWidth < 1000) return TPoint(0, 0);
    if (ScreenWidth <= 1024)
        return TPoint((ScreenWidth - EditWidth) / 2, (ScreenHeight - 12 - EditHeight) / 2);
    int left = SearchForm.Right;
    int top = SearchForm.Top;
    // Example: a 1280x1024 screen, a 40-pixel task bar, a search form whose right edge is 900 and
    // top is 100, and a 600x500 edit form give left min(900, 680) = 680 and top min(100, 484) =
    // 100.
    left = std::max(0, std::min(left, ScreenWidth - EditWidth));
    top = std::max(0, std::min(top, ScreenHeight - TaskbarHeight - EditHeight));
    return TPoint(left, top);
}

// Example: remembered 800x600 with the form now 800x700 gives a width of 700 and a height of 600.
// Both sides are kept at 1 or more.
TRect SFormExtRestoreBounds(const TRect& Remembered, const TRect& Current) {
    int w = Remembered.Width();
    int h = Remembered.Height();
    if (w == Current.Width()) w -= 100;
    if (h == Current.Height()) h -= 100;
    return Bounds(Remembered.Left, Remembered.Top, std::max(w, 1), std::max(h, 1));
}

TBrixSFormExt::TBrixSFormExt(TComponent* AOwner) : TBrixDBSearchBaseForm(AOwner) {}

TBrixSFormExt::~TBrixSFormExt() = default;

// The base layout is read first. Every part is then fetched before any handler is attached,
// because the lambdas and the grid settings below use them.
void TBrixSFormExt::ReadLayout() {
    TBrixDBSearchBaseForm::ReadLayout();
    BMin = LayoutPart<TBrixButton>(this, "BMin");
    BMax = LayoutPart<TBrixButton>(this, "BMax");
    BCloseMic = LayoutPart<TBrixButton>(this, "BCloseMic");
    PToolbar = LayoutPart<TPanel>(this, "PToolbar");
    BAdaug = LayoutPart<TBrixButton>(this, "BAdaug");
    BEdit = LayoutPart<TBrixButton>(this, "BEdit");
    BDelete = LayoutPart<TBrixButton>(this, "BDelete");
    BSpecial1 = LayoutPart<TBrixButton>(this, "BSpecial1");
    BSpecial2 = LayoutPart<TBrixButton>(this, "BSpecial2");
    BSpecial3 = LayoutPart<TBrixButton>(this, "BSpecial3");
    PFilter = LayoutPart<TPanel>(this, "PFilter");
    PFirstFilter = LayoutPart<TPanel>(this, "PFirstFilter");
    BFilter = LayoutPart<TBrixButton>(this, "BFilter");
    BSearch = LayoutPart<TBrixButton>(this, "BSearch");
    LAll = LayoutPart<TBrixActiveLabel>(this, "LAll");
    BFindText = LayoutPart<TBrixButton>(this, "BFindText");
    BFindTextNext = LayoutPart<TBrixButton>(this, "BFindTextNext");
    GFilter = LayoutPart<TStringGrid>(this, "GFilter");
    Grid = LayoutPart<TBrixDBSearchGridExt>(this, "Grid");
    PopupMenu1 = LayoutPart<TPopupMenu>(this, "PopupMenu1");
    Adaug1 = LayoutPart<TMenuItem>(this, "Adaug1");
    Detalii1 = LayoutPart<TMenuItem>(this, "Detalii1");
    Sterg1 = LayoutPart<TMenuItem>(this, "Sterg1");
    Anulare1 = LayoutPart<TMenuItem>(this, "Anulare1");
    Cautare1 = LayoutPart<TMenuItem>(this, "Cautare1");
    Iesire1 = LayoutPart<TMenuItem>(this, "Iesire1");
    Aratacoloane1 = LayoutPart<TMenuItem>(this, "Aratacoloane1");
    Importconfigurari1 = LayoutPart<TMenuItem>(this, "Importconfigurari1");
    Resetconfigurari1 = LayoutPart<TMenuItem>(this, "Resetconfigurari1");
    SetBaseFilter(GFilter);

    BMin->OnClick = [this](TObject*) { BMinClick(); };
    BMax->OnClick = [this](TObject*) { BMaxClick(); };
    BCloseMic->OnClick = [this](TObject*) { BCloseMicClick(); };
    BAdaug->OnClick = [this](TObject*) { BAdaugClick(); };
    BEdit->OnClick = [this](TObject*) { BEditClick(); };
    BDelete->OnClick = [this](TObject*) { BDeleteClick(); };
    BFilter->OnClick = [this](TObject*) { BFilterClick(); };
    BSearch->OnClick = [this](TObject*) { BSearchClick(); };
    BFindText->OnClick = [this](TObject*) { Grid->FindText(); };
    BFindTextNext->OnClick = [this](TObject*) { Grid->FindNext(); };
    // A double click on the title bar toggles between maximise and restore.
    if (TitleBar())
        TitleBar()->OnDblClick = [this](TObject*) {
            if (FMaximized)
                BMinClick();
            else
                BMaxClick();
        };
    // The menu items go through the same handlers as the buttons, so each handler's Enabled check
    // covers both.
    Adaug1->OnClick = [this](TObject*) { BAdaugClick(); };
    Detalii1->OnClick = [this](TObject*) { BEditClick(); };
    Sterg1->OnClick = [this](TObject*) { BDeleteClick(); };
    Anulare1->OnClick = [this](TObject*) { BFilterClick(); };
    Cautare1->OnClick = [this](TObject*) { BSearchClick(); };
    Iesire1->OnClick = [this](TObject*) { Close(); };
    Aratacoloane1->OnClick = [this](TObject* Sender) { Grid->AratacoloaneClick(Sender); };
    Importconfigurari1->OnClick = [this](TObject* Sender) { ImportConfigurariClick(Sender); };
    // DoClose writes the settings file first and then deletes it because of DropConfig.
    Resetconfigurari1->OnClick = [this](TObject*) {
        DropConfig = true;
        Close();
    };
    Grid->SetPopupMenu(PopupMenu1);
    Grid->SetFilterGrid(GFilter);
    Grid->SetUseFilter(true);
    Grid->OnDblClickInPoint = [this](TObject*, TPoint P) { GridDblClick(P); };
    GFilter->OnClick = [this](TObject*) { BTouchScreenClick(); };
    Grid->OnClick = [this](TObject*) { BTouchScreenClick(); };
    Grid->OnDeleteSelected = [this](TObject*) { GridDeleteRecords(); };
    Grid->OnDoFiltrare = [this](bool& SQLFiltering) { GridDoFiltrare(SQLFiltering); };
    // The filter flag here is local and is dropped after the call.
    Grid->OnDoToate = [this](TObject*) {
        bool sqlFiltering = false;
        GridDoFiltrare(sqlFiltering);
    };
    // Taken after the layout is read, before a modal show can recolour the parts, so that ShowForm
    // can restore the docked look.
    FDockedLook = {LAll->Color(), PToolbar->Color(), PFilter->Color(), Grid->Color(), BorderWidth()};
}

// --- showing ---------------------------------------------------------------------------------------------

int TBrixSFormExt::ShowForm(TControl* AlignControl, int Width, int Height) {
    // The customizers are emptied, then refilled from those registered for this class, and applied
    // before any sizing.
    RemoveAll(true);
    for (TBrixCustomizerClass c : GetCustomizersManager()->GetCustomizers(typeid(TBrixSFormExt)))
        AddCustomizer(c());
    Customize();

    SetWidth(std::max(Width, MinWidth));
    // A description without a height keeps the layout's.
    if (Height > 0) SetHeight(Height);
    // Cleared here so a reused form counts as docked unless the modal branch below sets it again.
    FModalShow = false;
    FTouchMode = TouchScreenMode;
    SetWindowState(wsNormal);
    SetVisibleTitleBar(true);

    // ReadSettingsFile can change the width, so the least width is applied again after it. The
    // persistence name is built as owner_viewname.
    if (TBrixDBDataViewInfo* info = Get_Info()) {
        info->PersistanceEnabled = true;
        const String owner = info->Owner() ? info->Owner()->Name() : String();
        MsgHolderTrace("View name: ", owner + "." + info->Name());
        SetPersistanceName(owner + "_" + info->Name());
        Grid->InitConfig(owner, info->Name());
        ReadSettingsFile();
        SetWidth(std::max(this->Width(), MinWidth));
    }
    // Every column gets a dynamic width and a centred title, then the grid stretches its columns
    // to its width.
    for (int i = 0; i < Grid->Columns()->Count(); ++i)
        if (TBrixDBColumn* c = Grid->BrixColumn(i)) {
            c->SetDynamicWidth(true);
            c->Title()->SetAlignment(taCenter);
        }
    Grid->ExpandToGridWidth();

    // A window control becomes the parent itself. Any other control lends its own parent, and with
    // no control at all the form goes modal.
    auto* parent = dynamic_cast<TWinControl*>(AlignControl);
    if (!parent && AlignControl) parent = AlignControl->Parent();
    if (!parent) {
        // Shown on its own now, even if it was docked before (and still showing there).
        if (TBrixMainWnd* main = MainParent()) main->RemoveChild(this);
        if (Visible()) Hide();
        if (Parent()) SetParent(nullptr);
        FModalShow = true;
        LayoutToolbar();
        SetLeft(0);
        SetTop(0);
        // Full screen width from the top-left corner, with a border of 10 and the modal colours.
        SetWidth(Screen->Width());
        SetBorderWidth(10);
        LAll->SetColor(ModalInfoColor);
        PToolbar->SetColor(ModalPanelColor);
        PFilter->SetColor(ModalPanelColor);
        Grid->SetColor(ModalGridColor);
        // After the modal loop the buttons are enabled again, since DisableButtons does nothing
        // while FModalShow is set.
        const int result = ShowModal();
        EnableButtons();
        return result;
    }
    // The docked branch restores the colours taken in ReadLayout, so a form once shown modally
    // looks docked again.
    SetParent(parent);
    SetBorderWidth(FDockedLook.BorderWidth);
    LAll->SetColor(FDockedLook.Info);
    PToolbar->SetColor(FDockedLook.Toolbar);
    PFilter->SetColor(FDockedLook.Filter);
    Grid->SetColor(FDockedLook.Grid);
    // Under the main window the form joins its child list. Under any other parent it is moved and
    // shrunk into that parent's client area.
    if (TBrixMainWnd* main = MainParent())
        main->AddChild(this);
    else
        KeepInside(parent->ClientRect());
    LayoutToolbar();
    Show();
    EnableButtons();
    if (Grid->CanFocus()) SetActiveControl(Grid);
    if (CanFocus()) SetFocus();
    return 0;
}

// Example: Area 0..800 by 0..600 and a form at left 500 sized 500x700 give w 500, h 600, left
// min(500, 300) = 300 and top 0. An Area narrower than 450 still gets w 450 and left Area.Left, so
// the form runs past Area's right edge.
void TBrixSFormExt::KeepInside(const TRect& Area) {
    // Never narrower than the least width, even in a narrower control.
    const int w = std::max(MinWidth, std::min(Width(), Area.Width()));
    const int h = std::min(Height(), Area.Height());
    const int left = std::max(Area.Left, std::min(Left(), Area.Right - w));
    const int top = std::max(Area.Top, std::min(Top(), Area.Bottom - h));
    SetBounds(left, top, w, h);
}

void TBrixSFormExt::ReadChild() {
    TBrixDBSearchBaseForm::ReadChild();
    if (CurrentReader()) Grid->ReadChildObj("View", CurrentReader());
}

void TBrixSFormExt::WriteChild() {
    TBrixDBSearchBaseForm::WriteChild();
    if (CurrentWriter()) Grid->WriteChildObj("View", CurrentWriter());
}

void TBrixSFormExt::LayoutToolbar() {
    // Left to right, 4 pixels apart, the hidden ones taking no room.
    const int gap = (4 * PixelsPerInch() + 48) / 96;
    int left = gap;
    // BSpecial2 is placed before BSpecial1.
    for (TBrixButton* b : {BAdaug, BEdit, BDelete, BSpecial2, BSpecial1, BSpecial3}) {
        if (!b->Visible()) continue;
        b->SetLeft(left);
        left += b->Width() + gap;
    }
}

// On an SQL-filtered view the filter button shows, the filter row stays idle and gets the focus on
// its first non-fixed column. Otherwise the row is open for typing and the grid gets the focus.
void TBrixSFormExt::DoShow() {
    TBrixDBSearchBaseForm::DoShow();
    TBrixDBDataViewInfo* info = Get_Info();
    const bool sqlFiltered = info && info->SQLFiltered;
    BFilter->SetVisible(sqlFiltered);
    SetFilterEditing(!sqlFiltered);
    if (!sqlFiltered) {
        LAll->SetCaption("Toate inregistrarile disponibile pe SERVER");
        if (Grid->CanFocus()) SetActiveControl(Grid);
    } else if (GFilter->CanFocus()) {
        SetActiveControl(GFilter);
        GFilter->SetCol(GFilter->FixedCols());
    }
    // Each scroll of the view re-checks the Delete rule for the new current record. DoClose
    // removes this hook.
    HookViewAfterScroll([this](TObject*) { UpdateDeleteButton(); });
    EnableButtons();
}

// Settings are written only when ShowForm enabled persistence. A reset deletes the file right
// after it is written and clears the flag. A docked form is freed and lets go of its view, while a
// modal one stays.
void TBrixSFormExt::DoClose(TCloseAction& Action) {
    TBrixDBSearchBaseForm::DoClose(Action);
    RemoveAll(true);
    UnhookViewAfterScroll();
    if (TBrixDBDataViewInfo* info = Get_Info(); info && info->PersistanceEnabled) WriteSettingsFile();
    if (DropConfig) {
        DeleteSettingsFile();
        DropConfig = false;
    }
    if (!FModalShow) {
        Action = caFree;
        LeaveView();
    }
}

void TBrixSFormExt::LeaveView() {
    TBrixDBDataViewProps* link = ViewProps();
    if (!link) return;
    // The link forgets the form only if it still points at this one.
    if (link->SearchForm() == this) link->SetSearchForm(nullptr);
    SetView(nullptr);
}

void TBrixSFormExt::Activate() {
    // The title bar takes the form's caption before the base activation runs.
    if (TitleBar()) TitleBar()->SetCaption(Caption());
    TBrixDBSearchBaseForm::Activate();
}

// --- buttons ---------------------------------------------------------------------------------------------

void TBrixSFormExt::DisableButtons() {
    // Does nothing on a modal form.
    if (FModalShow) return;
    if (TitleBar()) TitleBar()->SetGrayed(true);
    for (TBrixButton* b : {BAdaug, BEdit, BDelete, BSpecial1, BSpecial2, BSpecial3})
        b->SetEnabled(false);
}

// True only for an open, non-empty view whose link allows eoDelete and whose current record key is
// above 100. A key of 100 gives false and 101 gives true.
bool TBrixSFormExt::CanDelete() const {
    TBrixDBDataViewProps* link = ViewProps();
    TDataSet* view = Get_View();
    if (!link || !view || !view->Active() || view->IsEmpty()) return false;
    return link->EditMode().Contains(eoDelete) && link->CrtRecCod() > LastReservedKey;
}

void TBrixSFormExt::UpdateDeleteButton() {
    BDelete->SetEnabled(CanDelete());
    Sterg1->SetEnabled(BDelete->Enabled());
}

// Every button is enabled first, then narrowed by the view's rights. Without a link or a view all
// of them stay enabled, and the special buttons are never narrowed. The menu items then copy the
// buttons.
void TBrixSFormExt::EnableButtons() {
    if (TitleBar()) TitleBar()->SetGrayed(false);
    for (TBrixButton* b : {BAdaug, BEdit, BDelete, BSpecial1, BSpecial2, BSpecial3})
        b->SetEnabled(true);
    if (TBrixDBDataViewProps* link = ViewProps(); link && Get_View()) {
        TDataSet* view = Get_View();
        const bool rows = view->Active() && !view->IsEmpty();
        BAdaug->SetEnabled(link->EditMode().Contains(eoAdd));
        BEdit->SetEnabled(link->EditMode().Contains(eoView) && rows);
        UpdateDeleteButton();
    }
    Adaug1->SetEnabled(BAdaug->Enabled());
    Detalii1->SetEnabled(BEdit->Enabled());
    Sterg1->SetEnabled(BDelete->Enabled());
}

void TBrixSFormExt::SetEditPos() {
    TBrixDBEditForm* edit = EditForm();
    if (!edit) return;
    const TRect work = Screen->WorkAreaRect();
    // A docked form's position is turned into screen coordinates. The task bar height is the part
    // of the screen below the work area.
    const TPoint origin = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top())) : TPoint(Left(), Top());
    const TPoint p =
        SFormExtEditPos(Screen->Width(), Screen->Height(), Screen->Height() - work.Bottom,
                        Bounds(origin.X, origin.Y, Width(), Height()), edit->Width(), edit->Height());
    edit->SetLeft(p.X);
    edit->SetTop(p.Y);
    if (Screen->Width() > 1024 && TitleBar()) TitleBar()->SetGrayed(true);
}

void TBrixSFormExt::BAdaugClick() {
    // A disabled button also blocks the same action from the menu, Enter, a double click and the
    // touch keyboard.
    if (!BAdaug->Enabled()) return;
    // On an SQL-filtered view an open filter row is closed (its filter list cleared) before the
    // new record is started.
    if (FFilterEditing && Get_Info() && Get_Info()->SQLFiltered) BSearchClick();
    AddRecord(0, 0);
    EnableButtons();
}

void TBrixSFormExt::BEditClick() {
    if (!BEdit->Enabled()) return;
    // Traces the first field of the current record before the edit.
    if (TDataSet* view = Get_View(); view && view->Active() && view->FieldCount() > 0) {
        TField* f = view->Fields()->Fields(0);
        MsgHolderTrace("==edit:", f->FieldName() + ":" + f->AsString());
    }
    EditRecord(0);
    EnableButtons();
}

void TBrixSFormExt::BDeleteClick() {
    if (!BDelete->Enabled()) return;
    // The grid decides what is selected and then raises OnDeleteSelected, which ends in
    // GridDeleteRecords.
    Grid->TryDeleteSelected();
}

void TBrixSFormExt::GridDeleteRecords() {
    TBrixDBDataViewProps* link = ViewProps();
    TBrixDBTable* table = ViewTable();
    // CanDelete is checked again because the grid can raise the delete event on its own.
    if (!link || !table || !CanDelete()) return;
    const String caption = Get_Info() ? Get_Info()->Caption : Caption();
    if (!GET_CONFIRMATION("<UNIC" + caption + "UNIC>" + "Stergi inregistrarea curenta.##SIGUR ?")) return;
    String why;
    try {
        table->SetCurrentView(link);
        table->Open();
        table->NetDelete();
    } catch (const Exception& e) {
        why = e.Message();
    }
    // Whatever happened, what was opened for the delete is closed.
    try {
        table->Close();
    } catch (const Exception& e) {
        // A failure from Close is reported only when the delete itself did not fail.
        if (why.isEmpty()) why = e.Message();
    }
    // The edit form, the buttons and the grid are refreshed before any error is shown.
    DestroyEditForm();
    EnableButtons();
    Grid->Invalidate();
    if (!why.isEmpty()) SHOW_ERROR_MESSAGE("Inregistrarea nu poate fi stearsa !##" + why);
}

// Enter is taken as the form sees it first (key preview), character and all: taken at its key-down, the
// character that follows it reached the grid after the edit form closed and moved the view on.
void TBrixSFormExt::KeyPress(Char& Key) {
    // Handled only when the grid has the focus and no cell is being edited. Clearing Key keeps the
    // base form from seeing it.
    if (Key == QChar(13) && ActiveControl() == Grid && !Grid->EditorMode()) {
        Key = QChar(0);
        Word enter = VK_RETURN;
        GridEnter(enter);
        return;
    }
    TBrixDBSearchBaseForm::KeyPress(Key);
}

void TBrixSFormExt::GridEnter(Word& Key) {
    TDataSet* view = Get_View();
    // An empty, closed or missing view starts a new record, otherwise the current one opens.
    // Either only happens when its button is enabled.
    const bool empty = !view || !view->Active() || view->IsEmpty();
    Key = 0;
    if (empty) {
        if (BAdaug->Enabled()) BAdaugClick();
    } else if (BEdit->Enabled()) {
        BEditClick();
    }
}

void TBrixSFormExt::BTouchScreenClick() {
    // The guard stops a nested keyboard from opening while one is shown. TScopedValue sets the
    // flag back when the method leaves.
    if (!FTouchMode || FInTouchKeyboard) return;
    TScopedValue<bool> inKeyboard(FInTouchKeyboard, true);
    // The keyboard's search bar offers add and details where this form does.
    String letters;
    if (BAdaug->Enabled()) letters += "A";
    if (BEdit->Enabled()) letters += "D";
    const int answer =
        TFrmDBAlphaKeys::ExecuteDB(false, 1, false, this, letters, String(), nullptr, GFilter, Grid);
    // mrOk acts as Enter, mrYes adds, mrYesToAll opens the details, and any other answer closes
    // the form.
    switch (answer) {
    case mrOk: {
        Word enter = VK_RETURN;
        GridEnter(enter);
        break;
    }
    case mrYes:
        BAdaugClick();
        break;
    case mrYesToAll:
        BEditClick();
        break;
    default:
        Close();
        break;
    }
}

void TBrixSFormExt::GridDblClick(TPoint Point) {
    const TGridCoord cell = Grid->MouseCoord(Point.X, Point.Y);
    const int titleRows = Grid->Options().Contains(dgTitles) ? 1 : 0;
    // A point outside the cells does nothing. With dgTitles on, row 0 is the title, where a double
    // click adds rather than opens.
    if (cell.Y < 0) return;
    if (cell.Y < titleRows) {
        if (BAdaug->Enabled()) BAdaugClick();
    } else if (BEdit->Enabled()) {
        BEditClick();
    }
}

// --- maximise and restore --------------------------------------------------------------------------------

TBrixMainWnd* TBrixSFormExt::MainParent() const {
    return dynamic_cast<TBrixMainWnd*>(Parent());
}

TRect TBrixSFormExt::MaximizedArea() const {
    // The main window's area for children comes first, then the parent's client area, then the
    // screen's work area.
    if (TBrixMainWnd* main = MainParent()) {
        TRect r;
        main->GetChildrenRect(r);
        return r;
    }
    if (Parent()) return Parent()->ClientRect();
    return Screen->WorkAreaRect();
}

void TBrixSFormExt::SwapMaxButtons() {
    BMax->SetVisible(!FMaximized);
    BMin->SetVisible(FMaximized);
    // BMin takes BMax's place, so the two share one spot.
    BMin->SetLeft(BMax->Left());
}

void TBrixSFormExt::SetMaximized(bool Value) {
    // Bounds are saved only when the form turns maximised, so a repeated call keeps the first
    // ones. BMax is checked because the call can come before ReadLayout.
    if (Value && !FMaximized) FSavedBounds = BoundsRect();
    FMaximized = Value;
    if (BMax) SwapMaxButtons();
}

void TBrixSFormExt::BMaxClick() {
    if (FMaximized) return;
    FSavedBounds = BoundsRect();
    SetBoundsRect(MaximizedArea());
    FMaximized = true;
    SwapMaxButtons();
}

void TBrixSFormExt::BMinClick() {
    if (!FMaximized) return;
    // Restores the saved bounds, shrunk by 100 on each side that matches the current size.
    SetBoundsRect(SFormExtRestoreBounds(FSavedBounds, BoundsRect()));
    FMaximized = false;
    SwapMaxButtons();
}

void TBrixSFormExt::BCloseMicClick() {
    Close();
}

void TBrixSFormExt::WMGetMinMaxInfo(TWMGetMinMaxInfo& Message) {
    TBrixDBSearchBaseForm::WMGetMinMaxInfo(Message);
    TBrixMainWnd* main = MainParent();
    TMinMaxInfo* info = Message.MinMaxInfo();
    // Only a child of the main window is limited. Its maximised size, position and largest drag
    // size all become the main window's area for children.
    if (!main || !info) return;
    TRect r;
    main->GetChildrenRect(r);
    info->ptMaxSize = TPoint(r.Width(), r.Height());
    info->ptMaxPosition = TPoint(r.Left, r.Top);
    info->ptMaxTrackSize = info->ptMaxSize;
}

void TBrixSFormExt::WMWindowPosChanged(TWMWindowPosChanged& Message) {
    TBrixDBSearchBaseForm::WMWindowPosChanged(Message);
    // A move alone leaves the columns as they are.
    const TPoint size(Width(), Height());
    // FLaidOutSize holds the width and height as a point. Grid is null until ReadLayout.
    if (size == FLaidOutSize || !Grid) return;
    FLaidOutSize = size;
    Grid->ExpandToGridWidth();
}

// --- the filter row --------------------------------------------------------------------------------------

void TBrixSFormExt::SetFilterEditing(bool Value) {
    FFilterEditing = Value;
    // An idle row that cannot take the focus keeps its current colour. Both the cells and the
    // fixed cells are recoloured.
    TColor c = Value ? FilterEditColor : (GFilter->CanFocus() ? FilterIdleColor : GFilter->Color());
    if (Value) {
        GFilter->SetOptions(GFilter->Options() + TGridOptions{goEditing});
    } else {
        GFilter->SetOptions(GFilter->Options() - TGridOptions{goEditing});
        // Closing the editor drops any cell left mid-edit once goEditing is removed.
        GFilter->SetEditorMode(false);
    }
    GFilter->SetColor(c);
    GFilter->SetFixedColor(c);
}

// Clears the grid's search. On an SQL-filtered view whose row is open, a second press clears the
// filters and closes the row. Otherwise it opens the row and starts editing its first non-fixed
// column.
void TBrixSFormExt::BSearchClick() {
    Grid->SetSearch(String());
    TBrixDBDataViewInfo* info = Get_Info();
    if (info && info->SQLFiltered && FFilterEditing) {
        Grid->ClearFilterList();
        SetFilterEditing(false);
        if (Grid->CanFocus()) Grid->SetFocus();
        return;
    }
    SetFilterEditing(true);
    if (GFilter->CanFocus()) {
        GFilter->SetFocus();
        GFilter->SetCol(GFilter->FixedCols());
        GFilter->SetEditorMode(true);
    }
}

void TBrixSFormExt::BFilterClick() {
    Grid->ClearFilterList();
    SetFilterEditing(false);
    if (Grid->CanFocus()) Grid->SetFocus();
}

void TBrixSFormExt::GridDoFiltrare(bool& SQLFiltering) {
    TBrixDBDataViewInfo* info = Get_Info();
    TBrixDBDataViewProps* link = ViewProps();
    if (!info || !link) return;
    // The customising hook runs on every call. A view that is not SQL-filtered returns after it
    // and leaves SQLFiltering as it was.
    if (info->OnCustomizeSqlText) info->OnCustomizeSqlText(info);
    if (!info->SQLFiltered) return;
    SQLFiltering = true;
    String filter;
    Grid->ComposeFilter(filter);
    // Without the right to see every row, neither an empty filter nor the user's own SQL ("@") shows them.
    bool raw = false;
    // Only the first row of the filter grid is read. A cell counts if it starts with "@" once
    // trimmed.
    for (int c = 0; c < GFilter->ColCount(); ++c)
        raw = raw || GFilter->Cells(c, 0).trimmed().startsWith(u'@');
    if (!info->FiltruVid && (filter.trimmed().isEmpty() || raw)) {
        // "1=0" matches no row. A beep and a timed message at the filter button say why, and the
        // filter row takes the focus back.
        filter = "1=0";
        MessageBeep(0);
        ShowTimeMessage(10, BFilter, BFilter->ClientToScreen(TPoint(BFilter->Width(), 0)), 7);
        if (GFilter->CanFocus()) GFilter->SetFocus();
    }
    link->SetSQLFilterText(filter);
    link->SetSQLFilteringEnabled(true);
    TDataSet* view = Get_View();
    // Counted after filtering is enabled: 1 gives the singular text, and any other count, 0
    // included, the plural form.
    const int n = view && view->Active() ? view->RecordCount() : 0;
    const String count = n == 1 ? String("o linie") : QStringLiteral("%1 linii").arg(n);
    LAll->SetCaption(QStringLiteral("Filtru : %1").arg(Grid->FilterCaption()) + "  (" + count + ")");
    PFirstFilter->SetVisible(false);
    EnableButtons();
    MsgHolderTrace("##", filter);
}

TForm* MakeSFormExt(TComponent* Owner) {
    // Made through CreateSearchForm, the same way as the other search forms.
    return CreateSearchForm<TBrixSFormExt>(Owner);
}

namespace {
// Runs during static initialisation: it registers the class under its name and installs
// MakeSFormExt as the maker for detailed descriptions.
const bool registered = [] {
    RegisterClassInfo<TBrixSFormExt, TBrixDBSearchBaseForm>("TBrixSFormExt");
    // The data views' factory makes this form for a detailed description.
    SetExtendedSearchFormMaker(MakeSFormExt);
    return true;
}();
} // namespace
