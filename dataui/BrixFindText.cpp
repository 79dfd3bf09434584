/*
 * Runs the grid find dialog as one shared form. Execute (with the dialog) and FindNext (without
 * it) each enclose a run between BeginSearch and EndSearch. FindText folds the combo's text, then
 * either walks a cursor clone (FindInClone) or asks the server through a paging table
 * (FindOnServer), and ShowFound moves the grid to the hit. FCol is the position inside a record: 0
 * to n-1 for the grid's columns, n for the supplementary fields, and -1 for "past a supplementary
 * find". FSuplimGrid, FSuplimMark and FSuplimKey remember a supplementary find across runs, so
 * that the next run starts past that record.
 */
#include "dataui/BrixFindText.h"

#include "data/BrixDBSearchTable.h"
#include "data/BrixDBServerFind.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/SpeedButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"
#include "platform/os/StringList.h"

#include <chrono>

namespace {

// The first form made. Instance, Execute, FindNext and AddSuplimentar all go through it, and the
// form's destructor clears it.
TFrmFindText* GInstance = nullptr;

// Looks up a part of the read layout by name. A part that is missing or of another type throws, so
// ReadLayout fails at once instead of leaving a null member.
template <class T> T* LayoutPart(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EComponentError(String("The layout of ") + Root->ClassName() + " lacks " + Name);
    return c;
}

// Uses a steady clock so that changes to the wall clock cannot stretch or skip the input polls.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Escape, while a search runs, stops it; no other key reaches a control meanwhile.
class TEscapeWatch {
public:
    // The flag is captured by reference, so it must outlive the watch; FindText passes its member
    // FInterrupted.
    explicit TEscapeWatch(bool& Interrupted) {
        FId = AddKeyboardHook([&Interrupted](Word Key, TShiftState, bool KeyDown) {
            if (Key == VK_ESCAPE && KeyDown) Interrupted = true;
            return true;
        });
    }
    // The hook is removed exactly once, which is why copying is deleted.
    ~TEscapeWatch() { RemoveKeyboardHook(FId); }
    TEscapeWatch(const TEscapeWatch&) = delete;
    TEscapeWatch& operator=(const TEscapeWatch&) = delete;

private:
    int FId = 0;
};

} // namespace

// Only the first form becomes the shared instance; a later one does not replace it.
TFrmFindText::TFrmFindText(TComponent* AOwner)
    : TBrixTitleForm(AOwner), FSuplimentare(std::make_unique<TStringList>()) {
    if (!GInstance) GInstance = this;
}

TFrmFindText::~TFrmFindText() {
    if (GInstance == this) GInstance = nullptr;
    FreeClone();
}

// Each speed button only moves the Enter choice to its button; the last call makes Enter match
// whichever speed button the layout has down.
void TFrmFindText::ReadLayout() {
    TBrixTitleForm::ReadLayout();
    Label1 = LayoutPart<TLabel>(this, "Label1");
    Combo = LayoutPart<TComboBox>(this, "Combo");
    SpeedButton1 = LayoutPart<TSpeedButton>(this, "SpeedButton1");
    SpeedButton2 = LayoutPart<TSpeedButton>(this, "SpeedButton2");
    SpeedButton3 = LayoutPart<TSpeedButton>(this, "SpeedButton3");
    bFind = LayoutPart<TButton>(this, "bFind");
    BFindNext = LayoutPart<TButton>(this, "BFindNext");
    bFindNextAll = LayoutPart<TButton>(this, "bFindNextAll");
    bHome = LayoutPart<TButton>(this, "bHome");
    PEOF = LayoutPart<TPanel>(this, "PEOF");
    LEOF = LayoutPart<TLabel>(this, "LEOF");
    BCancel = LayoutPart<TButton>(this, "BCancel");
    Label1->SetFocusControl(Combo);
    SetActiveControl(Combo);
    bFind->OnClick = [this](TObject*) { bFindClick(); };
    BFindNext->OnClick = [this](TObject*) { BFindNextClick(); };
    bFindNextAll->OnClick = [this](TObject*) { bFindNextAllClick(); };
    bHome->OnClick = [this](TObject*) { GoHome(); };
    SpeedButton1->OnClick = [this](TObject*) { ChooseDefault(bFind); };
    SpeedButton2->OnClick = [this](TObject*) { ChooseDefault(BFindNext); };
    SpeedButton3->OnClick = [this](TObject*) { ChooseDefault(bFindNextAll); };
    ChooseDefault(ChosenButton());
}

TFrmFindText* TFrmFindText::Instance() {
    return GInstance;
}

// Blank names and names already listed are ignored, and before the dialog exists nothing is kept.
// The trimmed name is what gets compared and stored.
void TFrmFindText::AddSuplimentar(const String& FieldName) {
    if (GInstance && !FieldName.trimmed().isEmpty() &&
        GInstance->FSuplimentare->IndexOf(FieldName.trimmed()) < 0)
        GInstance->FSuplimentare->Add(FieldName.trimmed());
}

// --- the program's entry points
// -----------------------------------------------------------------------------

void TFrmFindText::Execute(TObject*, TBrixDBCustomGrid* Grid, const String& Text) {
    if (!Grid) return;
    // The constructor stores the new form in GInstance; Application owns and frees it.
    if (!GInstance) TFrmFindText::Create(static_cast<TComponent*>(Application));
    TFrmFindText* f = GInstance;
    // Guards against re-entry: a running search, or the dialog already shown.
    if (f->FBusy || f->Visible()) return;
    f->BeginSearch(Grid);
    // The guard runs however ShowModal ends. It reads FGrid before EndSearch clears it, so that
    // the focus can go back to the grid.
    TScopeExit ending([f] {
        TBrixDBCustomGrid* grid = f->FGrid;
        f->EndSearch();
        if (grid && grid->CanFocus()) grid->SetFocus();
    });
    const TPoint origin = Grid->ClientToScreen(TPoint(0, 0));
    // Puts the dialog just above the grid's top-left corner, clamped at the top of the screen: a
    // grid at y=50 with a 120-high dialog gives y=0.
    f->SetBounds(origin.X, std::max(0, origin.Y - f->Height()), f->Width(), f->Height());
    f->PEOF->SetVisible(false);
    if (!Text.isEmpty()) f->Combo->SetText(Text.toUpper());
    f->ShowModal();
}

void TFrmFindText::FindNext(TObject*, TBrixDBCustomGrid* Grid) {
    TFrmFindText* f = GInstance;
    // Does nothing before the first Execute has made the form.
    if (!f || !Grid || f->FBusy || f->Visible()) return;
    TDataSet* data = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    // A dataset already at its end has nothing left to search.
    if (!data || !data->Active() || data->Eof()) return;
    f->BeginSearch(Grid);
    TScopeExit ending([f] {
        TBrixDBCustomGrid* grid = f->FGrid;
        f->EndSearch();
        if (grid && grid->CanFocus()) grid->SetFocus();
    });
    f->FindText(false);
}

void TFrmFindText::BeginSearch(TBrixDBCustomGrid* Grid) {
    // Drops the clone and the free notification of any previous grid first.
    EndSearch();
    FGrid = Grid;
    if (!Grid) return;
    // The notification lets Notification clear FGrid if the grid is destroyed during the run;
    // PollInput then stops the search.
    Grid->FreeNotification(this);
    TDataSet* data = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    FPaging = dynamic_cast<TBrixDBSearchTable*>(data);
    // The grid's AddSuplimentare refills the list through AddSuplimentar.
    FSuplimentare->Clear();
    Grid->AddSuplimentare();
    // Comes last because StartColumn reads FGrid and FPaging.
    FCol = StartColumn();
}

void TFrmFindText::EndSearch() {
    FreeClone();
    // A grid that still holds a supplementary find keeps its notification, so that FSuplimGrid is
    // cleared if that grid goes.
    if (FGrid && FGrid != FSuplimGrid) FGrid->RemoveFreeNotification(this);
    FGrid = nullptr;
    FPaging = nullptr;
}

void TFrmFindText::FreeClone() {
    FClone.reset();
    // With FCloned false, the next CheckCursorIsCloned makes a new clone.
    FCloned = false;
}

int TFrmFindText::StartColumn() const {
    if (!FGrid) return 0;
    TDataSet* data = FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
    // The remembered record is compared by its first field's text on a paging table and by its
    // bookmark otherwise. A match gives -1, which NextStep turns into "next record".
    if (data && data->Active() && !data->IsEmpty() && FSuplimGrid == FGrid) {
        const bool same =
            FPaging ? data->Fields()->Count() > 0 && data->Fields()->Fields(0)->AsString() == FSuplimKey
                    : data->GetBookmark() == FSuplimMark;
        if (same) return -1;
    }
    return std::max(0, FGrid->SelectedIndex());
}

// Forgets a grid that is being destroyed, so that no later step uses it.
void TFrmFindText::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixTitleForm::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FGrid) {
        FreeClone();
        FGrid = nullptr;
        FPaging = nullptr;
    }
    if (AComponent == FSuplimGrid) FSuplimGrid = nullptr;
}

// --- the steps
// ------------------------------------------------------------------------------------------------

bool TFrmFindText::CheckCursorIsCloned() {
    // Within one run the clone is made once and then reused, so it keeps its position between
    // searches.
    if (FCloned) return FClone != nullptr;
    if (!FGrid || !FGrid->DataSource()) return false;
    auto* source = dynamic_cast<TClientDataSet*>(FGrid->DataSource()->DataSet());
    // Only an active client dataset can be cloned; any other dataset gives no search.
    if (!source || !source->Active()) return false;
    // Created without an owner; FClone alone frees it.
    auto clone = std::make_unique<TClientDataSet>(nullptr);
    clone->CloneCursor(source, false, false);
    // The records the grid's filter hides are not searched: the clone filters alike (the handler reads the
    // dataset it is given).
    if (source->Filtered() && source->OnFilterRecord()) {
        clone->SetOnFilterRecord(source->OnFilterRecord());
        clone->SetFiltered(true);
    }
    // The clone's fields show their values as the grid's do.
    for (int i = 0; i < clone->Fields()->Count(); ++i) {
        TField* to = clone->Fields()->Fields(i);
        const TField* from = source->FindField(to->FieldName());
        if (!from) continue;
        to->OnGetText = from->OnGetText;
        auto* n = dynamic_cast<TNumericField*>(to);
        if (const auto* m = dynamic_cast<const TNumericField*>(from); n && m)
            n->SetDisplayFormat(m->DisplayFormat());
        auto* d = dynamic_cast<TDateTimeField*>(to);
        if (const auto* e = dynamic_cast<const TDateTimeField*>(from); d && e)
            d->SetDisplayFormat(e->DisplayFormat());
    }
    // The clone starts where the grid is, so that a search goes on from the current cell.
    if (!source->IsEmpty()) clone->GotoCurrent(source);
    FClone = std::move(clone);
    FCloned = true;
    return true;
}

// A paging table is read directly; otherwise the clone is read, which is null until
// CheckCursorIsCloned makes it.
TDataSet* TFrmFindText::SearchedData() const {
    if (FPaging) return FPaging;
    return FClone.get();
}

int TFrmFindText::ColumnCount() const {
    return FGrid ? FGrid->Columns()->Count() : 0;
}

bool TFrmFindText::TextFoundInCol() {
    TDataSet* data = SearchedData();
    if (!FGrid || !data || FCol < 0 || FCol >= ColumnCount()) return false;
    TColumn* column = FGrid->Columns()->Items(FCol);
    auto* bc = dynamic_cast<TBrixDBColumn*>(column);
    // What the grid does not show is not searched: hidden columns, the separator, masked values.
    if (!column->Visible() || (bc && bc->IsSelector()) || FGrid->ColumnIsHidden(column)) return false;
    TField* field = data->FindField(column->FieldName());
    if (!field) return false;
    // Both texts are folded the same way and matched as a substring: a search for "ab" finds a
    // cell shown as "xABy".
    return BrixFindFold(FGrid->FieldDisplayText(column, field)).contains(FSearchText);
}

// Reads the field's stored text rather than a displayed one, and sets FCol to -1 so that ShowFound
// treats the hit as a supplementary find.
bool TFrmFindText::TextFoundInSuplim() {
    TDataSet* data = SearchedData();
    if (!data) return false;
    for (int i = 0; i < FSuplimentare->Count(); ++i) {
        TField* field = data->FindField(FSuplimentare->Strings(i));
        if (field && BrixFindFold(field->AsString()).contains(FSearchText)) {
            FCol = -1;
            return true;
        }
    }
    return false;
}

// With 3 columns and one supplementary field, FCol steps 0, 1, 2, 3 and then goes to 0 on the next
// record; without supplementary fields it goes from 2 straight to 0 on the next record. From -1 or
// n it moves on to the next record.
void TFrmFindText::NextStep() {
    const int n = ColumnCount();
    if (FCol >= 0 && FCol < n - 1) {
        ++FCol;
        return;
    }
    // Past the last column come the supplementary fields, once per record; then the next record.
    if (FCol == n - 1 && FSuplimentare->Count() > 0) {
        FCol = n;
        return;
    }
    FCol = 0;
    if (TDataSet* data = SearchedData()) data->Next();
}

// Columns from FromCol on come first. The supplementary fields are checked only when FromCol is at
// most n, so FromCol n+1 skips the whole record.
bool TFrmFindText::ScanRecord(int FromCol) {
    const int n = ColumnCount();
    for (FCol = std::max(0, FromCol); FCol < n; ++FCol)
        if (TextFoundInCol()) return true;
    if (FromCol <= n && TextFoundInSuplim()) return true;
    return false;
}

// Lets waiting messages run at most every InputPollMs, so the Escape hook can fire and a destroyed
// grid can be reported.
bool TFrmFindText::PollInput() {
    const std::int64_t now = NowMs();
    if (now - FPollStart >= InputPollMs) {
        FPollStart = now;
        Application->ProcessMessages();
    }
    return FInterrupted || !FGrid;
}

bool TFrmFindText::FindInClone(bool FromStart) {
    if (!CheckCursorIsCloned()) return false;
    TClientDataSet* clone = FClone.get();
    // From the start the search begins at the first cell. Otherwise NextStep first leaves the
    // current cell, so that it is not found again.
    if (FromStart) {
        FCol = 0;
        clone->First();
    } else {
        NextStep();
    }
    const int n = ColumnCount();
    for (unsigned step = 1; !clone->Eof(); ++step) {
        // The clock is read only every 256th step (steps 256, 512, and so on), which keeps the
        // polling cost small.
        if ((step & 255) == 0 && PollInput()) return false;
        // Position n is the slot of the supplementary fields.
        if (FCol >= n ? TextFoundInSuplim() : TextFoundInCol()) break;
        NextStep();
    }
    // At the end of the clone nothing was found. The grid may also have gone during a poll.
    if (clone->Eof() || !FGrid) return false;
    auto* target = dynamic_cast<TClientDataSet*>(FGrid->DataSource()->DataSet());
    try {
        if (!target) return false;
        // Moves the grid's own dataset to the clone's record. A database error there counts as not
        // found.
        target->GotoCurrent(clone);
    } catch (const EDatabaseError&) {
        return false;
    }
    return true;
}

bool TFrmFindText::FindOnServer(bool FromStart) {
    TBrixDBSearchTable* table = FPaging;
    // An inactive table is not searched.
    if (!table->Active()) return false;
    // The rest of the current record is on the client; the rows after it are asked of the server.
    if (!FromStart && !table->IsEmpty() && FCol >= 0 && ScanRecord(FCol + 1)) return true;
    std::vector<String> fields;
    // Sends the same columns that TextFoundInCol would read, followed by the supplementary fields.
    for (int i = 0; i < ColumnCount(); ++i) {
        TColumn* column = FGrid->Columns()->Items(i);
        auto* bc = dynamic_cast<TBrixDBColumn*>(column);
        if (!column->Visible() || (bc && bc->IsSelector()) || FGrid->ColumnIsHidden(column)) continue;
        if (!column->FieldName().isEmpty()) fields.push_back(column->FieldName());
    }
    for (int i = 0; i < FSuplimentare->Count(); ++i)
        fields.push_back(FSuplimentare->Strings(i));
    if (PollInput()) return false;
    // The server search starts from the top when asked to, or when nothing is loaded.
    if (!BrixServerFindNext(table, fields, FSearchText, FromStart || table->IsEmpty())) return false;
    if (PollInput()) return false;
    // The cell as the grid shows it; a row the server found only by a value's own text (a date written
    // otherwise on the screen) is shown without a cell.
    if (!ScanRecord(0)) FCol = ColumnCount();
    return true;
}

// A hit in a column selects and marks that column and clears the supplementary memory. Any other
// hit stores the record's bookmark and first field, which StartColumn reads later.
void TFrmFindText::ShowFound() {
    const int n = ColumnCount();
    TDataSet* data = FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
    if (FCol >= 0 && FCol < n) {
        FSuplimGrid = nullptr;
        FGrid->SetSelectedIndex(FCol);
        FGrid->SetFindedColumn(FCol);
    } else {
        // Found in a supplementary field: the record is done with, the next search starts past it.
        FCol = -1;
        FGrid->SetFindedColumn(-1);
        FSuplimGrid = FGrid;
        FGrid->FreeNotification(this);
        FSuplimMark = data ? data->GetBookmark() : TBookmark();
        FSuplimKey = data && data->Fields()->Count() > 0 ? data->Fields()->Fields(0)->AsString() : String();
    }
    // Repaints so that the mark of the found column shows.
    FGrid->Invalidate();
}

bool TFrmFindText::FindText(bool FromStart) {
    const String text = Combo->Text();
    // An empty text, a running search or a missing grid does nothing.
    if (text.isEmpty() || FBusy || !FGrid) return false;
    // FBusy goes back to false on every return, and on an exception too.
    TScopedValue<bool> busy(FBusy, true);
    FInterrupted = false;
    // The search text is folded once here; each comparison reuses it.
    FSearchText = BrixFindFold(text);
    // Each new text joins the combo's history once.
    if (Combo->Items()->IndexOf(text) < 0) Combo->Items()->Add(text);
    Combo->SetText(text);
    PEOF->SetVisible(false);
    // The Escape hook is active only while this search runs.
    TEscapeWatch watch(FInterrupted);
    FPollStart = NowMs();
    const bool found = FPaging ? FindOnServer(FromStart) : FindInClone(FromStart);
    if (found && FGrid) {
        ShowFound();
        return true;
    }
    // The end marker means a real end, not an Escape and not a vanished grid.
    if (!FInterrupted && FGrid) PEOF->SetVisible(true);
    return false;
}

// Moves both the grid's dataset and the clone to their first record. The marker shows when nothing
// is left to search: an empty paging table, or a clone already at its end.
void TFrmFindText::GoHome() {
    if (FBusy || !FGrid) return;
    TDataSet* data = FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
    if (data && data->Active()) data->First();
    const bool cloned = !FPaging && CheckCursorIsCloned();
    if (cloned) FClone->First();
    PEOF->SetVisible(FPaging ? data && data->IsEmpty() : cloned && FClone->Eof());
    FCol = 0;
    FSuplimGrid = nullptr;
    FGrid->SetSelectedIndex(0);
    FGrid->SetFindedColumn(-1);
}

// --- buttons and keys
// ----------------------------------------------------------------------------------------

void TFrmFindText::bFindClick() {
    // Each button makes itself the Enter choice and presses its speed button. Find starts over
    // from the first record; the other two go on from the current cell.
    SpeedButton1->SetDown(true);
    ChooseDefault(bFind);
    FindText(true);
}

void TFrmFindText::BFindNextClick() {
    FindText(false);
    SpeedButton2->SetDown(true);
    ChooseDefault(BFindNext);
}

void TFrmFindText::bFindNextAllClick() {
    FindText(false);
    SpeedButton3->SetDown(true);
    ChooseDefault(bFindNextAll);
}

TButton* TFrmFindText::ChosenButton() const {
    if (SpeedButton1->Down()) return bFind;
    if (SpeedButton3->Down()) return bFindNextAll;
    // BFindNext is the choice when neither speed button 1 nor 3 is down.
    return BFindNext;
}

void TFrmFindText::ChooseDefault(TButton* Button) {
    for (TButton* b : {bFind, BFindNext, bFindNextAll})
        b->SetDefault(b == Button);
}

// Enter presses the chosen button. While a search runs, Enter goes to the base handling instead.
void TFrmFindText::CMDialogKey(TCMDialogKey& Message) {
    if (Message.CharCode() == VK_RETURN && !FBusy) {
        Message.Result = 1;
        ChosenButton()->Click();
        return;
    }
    TBrixTitleForm::CMDialogKey(Message);
}

namespace {
// Runs at static initialization, so the class can be made by its registered name.
const bool registered = [] {
    RegisterClassInfo<TFrmFindText, TBrixTitleForm>("TFrmFindText");
    return true;
}();
} // namespace
