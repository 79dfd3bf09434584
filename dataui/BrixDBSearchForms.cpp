/*
 * Implements the search-form base: a private data source feeds the grid found after loading,
 * SetView binds the form to a view link and copies its column layout, and RunEditForm runs the
 * view's edit form modally for add and edit. While the edit form is up, the table's state-change
 * and post events are chained to detect a posted insert, and a scope guard puts them back. Width
 * and height are kept in a reader or writer under "Form@" plus the persistence name. At static
 * initialisation the unit registers its classes and installs the search-form factory.
 */
#include "dataui/BrixDBSearchForms.h"

#include "data/BrixDBTables.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBSearchGrid.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixDBEditForm.h"
#include "framework/BrixMainWnd.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/BrixOpenDlg.h"
#include "framework/BrixPersistence.h"
#include "platform/db/DataSource.h"
#include "platform/gui/ComponentWatch.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

#include <exception>

namespace {

// Runs each step of a restore, all of them whatever one raises; the first error raises afterwards unless
// another one is on its way already.
class TRestoreSteps {
public:
    // A step's exception is caught so the next steps still run; only the first one is kept.
    template <class F> void Run(F Step) {
        try {
            Step();
        } catch (...) {
            if (!FError) FError = std::current_exception();
        }
    }
    // The restore runs from a scope guard, which may be running because an exception is already
    // unwinding. Raising a second one out of it then would end the program, so the kept error is
    // dropped in that case.
    void Finish() {
        if (FError && std::uncaught_exceptions() == 0) std::rethrow_exception(FError);
    }

private:
    std::exception_ptr FError;
};

// The view's rows read again, where the view can.
void RefreshView(TDataSet* View) {
    // Only these two kinds of dataset are re-read; any other view stays as it is.
    if (auto* s = dynamic_cast<TBrixDBSearchTable*>(View))
        s->Refresh();
    else if (auto* c = dynamic_cast<TClientDataSet*>(View))
        c->Refresh();
}

} // namespace

// --- construction ----------------------------------------------------------------------------------------

TBrixDBSearchBaseForm::TBrixDBSearchBaseForm(TComponent* AOwner) : TBrixTitleForm(AOwner) {
    Construct();
}

TBrixDBSearchBaseForm::TBrixDBSearchBaseForm(TComponent* AOwner, int Dummy) : TBrixTitleForm(AOwner, Dummy) {
    Construct();
}

// Both constructors share this. AutoEdit is off, so controls bound to the base source do not put
// the view into edit mode by themselves.
void TBrixDBSearchBaseForm::Construct() {
    FSearchStart = QChar(13);
    FBaseDS = new TDataSource(this);
    FBaseDS->SetName("_BaseDS");
    FBaseDS->SetAutoEdit(false);
}

// The hook and the edit form go first. The free notifications are then removed so neither the view
// link nor the table notifies a form that is gone.
TBrixDBSearchBaseForm::~TBrixDBSearchBaseForm() {
    UnhookViewAfterScroll();
    DestroyEditForm();
    if (FViewProps) {
        FViewProps->RemoveFreeNotification(this);
        // The link must not keep a form that is gone.
        if (FViewProps->SearchForm() == this) FViewProps->SetSearchForm(nullptr);
    }
    if (FTable) FTable->RemoveFreeNotification(this);
}

void TBrixDBSearchBaseForm::Loaded() {
    TBrixTitleForm::Loaded();
    // The owner's name is only known after loading: a form named "SForm1" gets "SForm1_BaseDS".
    FBaseDS->SetName(Name() + "_BaseDS");
    // Reset before the search, so a reload never keeps a grid from before.
    FBaseGrid = nullptr;
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (c->Tag() != BrixSearchGridTag) continue;
        // The tag on another class marks no grid: a cast would take it for one.
        if (auto* g = dynamic_cast<TBrixDBSearchGrid*>(c)) {
            FBaseGrid = g;
            break;
        }
    }
    HookGridEvents();
}

void TBrixDBSearchBaseForm::HookGridEvents() {
    if (!FBaseGrid) return;
    // The lambdas call the Do* methods, which read the On* members at the time of drawing. A
    // handler assigned after loading therefore still takes effect.
    FBaseGrid->OnDrawTreeIcon = [this](TObject* S, TCanvas* C, TBitmap* I, TColumn* Col, int X, int Y, bool L,
                                       int Lv, bool& P) { DoOnDrawTreeIcon(S, C, I, Col, X, Y, L, Lv, P); };
    FBaseGrid->OnCheckNodeType = [this](TObject* S, TColumn* Col, int X, int Y, bool& L, int& Lv) {
        DoOnCheckNodeType(S, Col, X, Y, L, Lv);
    };
    FBaseGrid->OnDrawACell = [this](TObject* S, TCanvas* C, const TRect& R, int D, TColumn* Col,
                                    TGridDrawState St, bool& H) { DoOnDrawACell(S, C, R, D, Col, St, H); };
}

void TBrixDBSearchBaseForm::DoOnDrawTreeIcon(TObject* Sender, TCanvas* Canvas, TBitmap* Icon, TColumn* Column,
                                             int Col, int Row, bool IsLeaf, int Level, bool& Painted) {
    if (OnDrawTreeIcon) OnDrawTreeIcon(Sender, Canvas, Icon, Column, Col, Row, IsLeaf, Level, Painted);
}

void TBrixDBSearchBaseForm::DoOnCheckNodeType(TObject* Sender, TColumn* Column, int Col, int Row,
                                              bool& IsLeaf, int& Level) {
    if (OnCheckNodeType) OnCheckNodeType(Sender, Column, Col, Row, IsLeaf, Level);
}

void TBrixDBSearchBaseForm::DoOnDrawACell(TObject* Sender, TCanvas* Canvas, const TRect& Rect, int DataCol,
                                          TColumn* Column, TGridDrawState State, bool& Handled) {
    if (OnDrawACell) OnDrawACell(Sender, Canvas, Rect, DataCol, Column, State, Handled);
}

TControl* TBrixDBSearchBaseForm::SearchGrid() const {
    return FBaseGrid;
}

void TBrixDBSearchBaseForm::SetBaseFilter(TWinControl* Value) {
    SetNotified(FBaseFilter, Value);
}

// Every pointer to a removed component is cleared. For the after-scroll view, the hook is removed
// before the pointer is dropped.
void TBrixDBSearchBaseForm::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixTitleForm::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FBaseGrid) FBaseGrid = nullptr;
    if (AComponent == FBaseFilter) FBaseFilter = nullptr;
    if (AComponent == FBaseDS) FBaseDS = nullptr;
    if (AComponent == FEditForm) FEditForm = nullptr;
    if (AComponent == FTable) FTable = nullptr;
    if (AComponent == FViewProps) FViewProps = nullptr;
    if (AComponent == FAfterScrollView) {
        FAfterScroll.Remove();
        FAfterScrollView = nullptr;
    }
}

// --- the view ---------------------------------------------------------------------------------------------

void TBrixDBSearchBaseForm::SetView(TBrixDBDataViewProps* Props) {
    SetNotified(FViewProps, Props);
    if (!Props) return;
    // The table is taken only from a non-null link; a null Props leaves FTable as it was.
    SetNotified(FTable, Props->Table());
    TBrixDBDataViewInfo* info = Props->Info();
    // Without a grid or description columns, the grid keeps its own columns.
    if (!FBaseGrid || !info || !info->Columns() || info->Columns()->Count() == 0) return;
    FBaseGrid->Columns()->Assign(info->Columns());
    // Widths kept while hidden, the column sets (secondary ones hidden), the separator.
    FBaseGrid->LoadedColumns();
    // Each column remembers a positive width for when it is hidden, and its visibility. Any column
    // with SortedWay > 0 becomes the sorted column, so with several the last one wins.
    for (int i = 0; i < FBaseGrid->Columns()->Count(); ++i) {
        TBrixDBColumn* c = FBaseGrid->BrixColumn(i);
        if (!c) continue;
        if (c->Width() > 0) c->SetInvisibleWidth(c->Width());
        c->SetOldVisible(c->Visible());
        if (c->SortedWay() > 0) FBaseGrid->SetSortedColumn(c);
    }
}

TDataSet* TBrixDBSearchBaseForm::Get_View() const {
    return FViewProps ? FViewProps->GetView() : nullptr;
}

TBrixDBDataViewInfo* TBrixDBSearchBaseForm::Get_Info() const {
    return FViewProps ? FViewProps->Info() : nullptr;
}

// --- the edit form ---------------------------------------------------------------------------------------

TBrixDBEditForm* TBrixDBSearchBaseForm::GetEditForm() {
    // The form is made once and reused until DestroyEditForm. It is created by the description's
    // EditClass with Application as owner, tagged like the view, and its main source is bound to
    // FTable.
    if (FEditForm) return FEditForm;
    TBrixDBDataViewInfo* info = Get_Info();
    if (!info || !info->EditClass) ABORT_WITH_MESSAGE("Nu pot crea editorul !");
    TBrixDBEditForm* form = info->EditClass(Application);
    if (!form) ABORT_WITH_MESSAGE("Nu pot crea editorul !");
    SetNotified(FEditForm, form);
    if (TDataSet* view = Get_View()) form->SetTag(view->Tag());
    form->FSearchForm = this;
    if (TWinControl* first = form->FirstControl()) form->SetActiveControl(first);
    form->MainSource()->SetDataSet(FTable);
    return form;
}

void TBrixDBSearchBaseForm::DestroyEditForm() {
    // The field is cleared before freeing, so a notification raised by the free finds no form. A
    // form already being destroyed is not freed a second time.
    TBrixDBEditForm* form = FEditForm;
    if (!form) return;
    FEditForm = nullptr;
    form->RemoveFreeNotification(this);
    if (!form->ComponentState().Contains(csDestroying)) form->Free();
}

void TBrixDBSearchBaseForm::EditRecord(int HelpCtx) {
    RunEditForm(false, HelpCtx);
}

std::int64_t TBrixDBSearchBaseForm::AddRecord(int, int HelpCtx) {
    const std::int64_t key = RunEditForm(true, HelpCtx);
    // Only a nonzero key, meaning an insert was posted and confirmed, raises AfterRecordAdded.
    if (key != 0)
        if (TBrixDBDataViewInfo* info = Get_Info(); info && info->AfterRecordAdded)
            info->AfterRecordAdded(info);
    return key;
}

std::int64_t TBrixDBSearchBaseForm::RunEditForm(bool Adding, int) {
    // The grid's in-cell editor is closed before the modal form takes over.
    if (FBaseGrid && FBaseGrid->EditorMode()) FBaseGrid->SetEditorMode(false);
    TDataSet* view = Get_View();
    TBrixDBDataViewInfo* info = Get_Info();
    if (info && view)
        if (TComponent* module = info->GetModule()) module->SetTag(view->Tag());
    if (!FTable) ABORT_WITH_MESSAGE("Nu pot crea editorul !");
    TBrixDBTable* table = FTable;

    // An insert counts once it is posted; a cancel, a failed post or a form closed without OK adds nothing.
    bool insertPosted = false;
    bool leftInsert = false;
    std::int64_t postedKey = 0;
    // The old handlers are kept and called from the new ones, then put back by the restore below.
    TBrixDBNetStateChangeEvent oldStateChange = table->OnNetStateChange;
    TBrixDBTableEvent oldAfterPost = table->AfterNetPost;
    // Every state change overwrites leftInsert, so it holds only for the latest change: Insert to
    // Browse.
    table->OnNetStateChange = [&, oldStateChange](TBrixDBTable* T, TBrixDBNetState Old, TBrixDBNetState New) {
        leftInsert = Old == dsNetInsert && New == dsNetBrowse;
        if (oldStateChange) oldStateChange(T, Old, New);
    };
    // A post counts as an insert only when the Insert-to-Browse change came before it. The key
    // comes from LastRecId; when that is 0 or less, it comes from the first field of a non-empty
    // active table. leftInsert is reset after each post, so a later edit post counts nothing.
    table->AfterNetPost = [&, oldAfterPost](TBrixDBTable* T) {
        if (leftInsert) {
            insertPosted = true;
            postedKey = T->LastRecId();
            if (postedKey <= 0 && T->Active() && T->FieldCount() > 0 && !T->IsEmpty())
                postedKey = TBrixDBTable::FieldKey(T->Fields()->Fields(0));
        }
        leftInsert = false;
        if (oldAfterPost) oldAfterPost(T);
    };

    // A table shared by several views goes back to the view it edited for before.
    auto formerView = std::make_shared<TComponentWatch>(table->CurrentView());
    // Every path out leaves the table closed, the buttons enabled and no edit form.
    TScopeExit restore([this, table, oldStateChange, oldAfterPost, formerView] {
        TRestoreSteps steps;
        steps.Run([&] {
            // Handlers, closing and the view are restored only while the form still binds the same
            // table. The former view is put back only if the watch still has a target and the
            // table still points at this form's view.
            if (FTable == table) {
                table->OnNetStateChange = oldStateChange;
                table->AfterNetPost = oldAfterPost;
                table->Close();
                if (formerView->Target() && table->CurrentView() == FViewProps)
                    table->SetCurrentView(formerView->Target());
            }
        });
        // The remaining steps run even when an earlier one raised.
        steps.Run([&] { EnableButtons(); });
        steps.Run([&] { DestroyEditForm(); });
        steps.Run([&] {
            if (Showing() && CanFocus()) SetFocus();
        });
        steps.Finish();
    });

    // The table is switched to this form's view before it is appended to or opened.
    table->SetCurrentView(FViewProps);
    if (Adding)
        table->NetAppend();
    else
        table->Open();
    DisableButtons();
    TBrixDBEditForm* form = GetEditForm();
    SetEditPos();
    if (view) form->SetTag(view->Tag());
    if (info) form->EventProxy()->SetStub(info->EventStub());
    const int result = form->ShowModal();
    // Editing always returns 0. Adding returns 0 when the form did not answer OK, even if an
    // insert was posted; otherwise it returns the key caught in AfterNetPost.
    if (!Adding || result != mrOk || !insertPosted) return 0;
    return postedKey;
}

// --- settings --------------------------------------------------------------------------------------------

void TBrixDBSearchBaseForm::ReadObj(IBrixReader* Reader) {
    // FReader is set only for ReadChild and cleared on any exit, including an exception.
    if (FPersistanceName.isEmpty() || !Reader) return;
    FKey = "Form@" + FPersistanceName;
    FReader = Reader;
    TScopeExit done([this] { FReader = nullptr; });
    ReadChild();
}

void TBrixDBSearchBaseForm::WriteObj(IBrixWriter* Writer) {
    if (FPersistanceName.isEmpty() || !Writer) return;
    FKey = "Form@" + FPersistanceName;
    FWriter = Writer;
    TScopeExit done([this] { FWriter = nullptr; });
    WriteChild();
    Writer->Flush();
}

int TBrixDBSearchBaseForm::UsableWidth(int Stored, int Current) const {
    // MinWidth 0 still gives a least width of 1. With a work area 1920 wide, a stored 0 or 5000
    // keeps Current, while 800 is used.
    const int least = std::max(1, Constraints()->MinWidth());
    if (Stored < least || Stored > Screen->WorkAreaWidth()) return Current;
    return Stored;
}

int TBrixDBSearchBaseForm::UsableHeight(int Stored, int Current) const {
    const int least = std::max(1, Constraints()->MinHeight());
    if (Stored < least || Stored > Screen->WorkAreaHeight()) return Current;
    return Stored;
}

void TBrixDBSearchBaseForm::ReadChild() {
    // A size that is no number, too small or larger than the work area leaves the form as it is.
    SetWidth(UsableWidth(LoadInteger("Width", Width()), Width()));
    SetHeight(UsableHeight(LoadInteger("Height", Height()), Height()));
}

void TBrixDBSearchBaseForm::WriteChild() {
    SaveInteger("Width", Width());
    SaveInteger("Height", Height());
}

void TBrixDBSearchBaseForm::SaveInteger(const String& Name, int Value) {
    SaveString(Name, IntToStr(Value));
}

void TBrixDBSearchBaseForm::SaveBoolean(const String& Name, bool Value) {
    // True is written as "-1" and false as "0".
    SaveString(Name, Value ? QStringLiteral("-1") : QStringLiteral("0"));
}

void TBrixDBSearchBaseForm::SaveString(const String& Name, const String& Value) {
    if (FWriter) FWriter->WriteProperty(FKey, Name, Value);
}

// An empty stored text counts as missing and gives Default.
String TBrixDBSearchBaseForm::LoadString(const String& Name, const String& Default) {
    if (!FReader) return Default;
    String text;
    FReader->ReadProperty(FKey, Name, text);
    return text.isEmpty() ? Default : text;
}

int TBrixDBSearchBaseForm::LoadInteger(const String& Name, int Default) {
    int value = 0;
    const String text = LoadString(Name, String());
    // The text is trimmed first: " 640 " gives 640, while "abc" gives Default.
    if (text.isEmpty() || !TryStrToInt(text.trimmed(), value)) return Default;
    return value;
}

bool TBrixDBSearchBaseForm::LoadBoolean(const String& Name, bool Default) {
    // Passing Default as the fallback text means a missing value parses back to Default. "True"
    // and "false" match in any case; otherwise any nonzero integer is true ("2" is true), and
    // anything else, such as "yes", gives Default.
    const String text = LoadString(Name, Default ? QStringLiteral("-1") : QStringLiteral("0")).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    int value = 0;
    if (!TryStrToInt(text, value)) return Default;
    return value != 0;
}

String TBrixDBSearchBaseForm::SettingsFile() const {
    if (FPersistanceName.isEmpty() || ApplicationDataPath.isEmpty()) return String();
    // The path is joined without adding a separator.
    return ApplicationDataPath + FPersistanceName;
}

void TBrixDBSearchBaseForm::ReadSettingsFile() {
    const String file = SettingsFile();
    if (file.isEmpty()) return;
    // The reader is released even when reading fails. Only Exception is caught and traced; any
    // other exception passes to the caller.
    try {
        TScopeExit release([] { TBrixPersistenceConfig::ReleaseReader(); });
        TBrixPersistenceConfig::SetPersistencePath(file);
        ReadObj(TBrixPersistenceConfig::GetReader().get());
    } catch (Exception& e) {
        MsgHolderTrace("Search form settings not read: " + file, e.Message());
    }
}

void TBrixDBSearchBaseForm::WriteSettingsFile() {
    const String file = SettingsFile();
    if (file.isEmpty()) return;
    try {
        TScopeExit release([] { TBrixPersistenceConfig::ReleaseWriter(); });
        TBrixPersistenceConfig::SetPersistencePath(file);
        WriteObj(TBrixPersistenceConfig::GetWriter().get());
    } catch (Exception& e) {
        MsgHolderTrace("Search form settings not written: " + file, e.Message());
    }
}

void TBrixDBSearchBaseForm::DeleteSettingsFile() {
    const String file = SettingsFile();
    if (!file.isEmpty()) DeleteFile(file);
}

void TBrixDBSearchBaseForm::ImportConfigurariClick(TObject*) {
    if (PersistanceName().isEmpty()) return;
    String folder;
    // The dialog starts in the default folder setting, or in the application-data folder when that
    // setting is empty, at the file named after the persistence name. Cancelling the dialog
    // imports nothing.
    ReadDefaultValue("Upgrade", "Path", "Dravol.ini", folder);
    if (folder.isEmpty()) folder = ApplicationDataPath;
    String file = IncludeTrailingPathDelimiter(folder) + PersistanceName();
    if (!Open_FileName("View (" + PersistanceName() + ")|" + PersistanceName(), file)) return;
    ImportConfigurari(file);
}

bool TBrixDBSearchBaseForm::ImportConfigurari(const String& FileName) {
    if (!FBaseGrid) return false;
    try {
        TScopeExit release([] { TBrixPersistenceConfig::ReleaseReader(); });
        TBrixPersistenceConfig::SetPersistencePath(FileName);
        // The grid's columns as the form writes them: under the root "View".
        FBaseGrid->ReadChildObj("View", TBrixPersistenceConfig::GetReader().get());
        // After reading, the columns are stretched to the grid's width.
        FBaseGrid->ExpandToGridWidth();
        return true;
    } catch (Exception& e) {
        MsgHolderTrace("Search form layout not imported: " + FileName, e.Message());
        return false;
    }
}

// --- the view's after-scroll handler ---------------------------------------------------------------------

void TBrixDBSearchBaseForm::HookViewAfterScroll(TNotifyEvent Handler) {
    // Any earlier hook is removed first, so at most one is installed. Without a view or with an
    // empty handler, nothing is hooked and the old one stays removed.
    UnhookViewAfterScroll();
    TDataSet* view = Get_View();
    if (!view || !Handler) return;
    FAfterScrollView = view;
    view->FreeNotification(this);
    FAfterScroll =
        HookDataSetEvent(view, &TDataSet::AfterScroll,
                         [Handler = std::move(Handler)](const TDataSetNotifyEvent& Next, TDataSet* DataSet) {
                             // The chain already on AfterScroll runs before the form's handler.
                             Next(DataSet);
                             Handler(DataSet);
                         });
}

void TBrixDBSearchBaseForm::UnhookViewAfterScroll() {
    FAfterScroll.Remove();
    if (FAfterScrollView) {
        FAfterScrollView->RemoveFreeNotification(this);
        FAfterScrollView = nullptr;
    }
}

// --- showing and closing ---------------------------------------------------------------------------------

void TBrixDBSearchBaseForm::DoShow() {
    TDataSet* view = Get_View();
    // The base source is bound to the view only when the form has a link.
    if (FBaseDS && FViewProps) FBaseDS->SetDataSet(view);
    if (Get_Info() && FBaseGrid && FBaseDS) {
        // Binding the grid may move the view: the current record is kept, when it is still there.
        TBookmark mark;
        // The bookmark stays empty for an inactive or empty view, so no restore is tried. A record
        // that cannot be reached is traced rather than raised.
        if (view && view->Active() && !view->IsEmpty()) mark = view->GetBookmark();
        FBaseGrid->SetDataSource(FBaseDS);
        if (!mark.IsEmpty() && view->Active() && view->BookmarkValid(mark)) {
            try {
                view->GotoBookmark(mark);
            } catch (Exception& e) {
                MsgHolderTrace("Search form: the current record is gone", e.Message());
            }
        }
    }
    if (view) {
        if (FViewProps) FViewProps->SetAllocated(true);
        if (view->Active()) {
            TBrixDBDataViewInfo* info = Get_Info();
            // A non-detailed view with ForceRefresh is re-read; a detailed view moves to its first
            // row.
            if (info && !info->Detailed && FViewProps && FViewProps->ForceRefresh)
                RefreshView(view);
            else if (info && info->Detailed)
                view->First();
        }
        if (view->Active() && FViewProps) {
            // The default code -1 skips the positioning; 0 or more positions the view with the
            // start key.
            if (FSearchInitCode >= 0) FViewProps->SetToPos(FSearchStart.unicode(), FSearchInitCode);
            if (FViewProps->BeforeShowSearch) FViewProps->BeforeShowSearch(Get_Info(), view);
        }
    }
    // The base show runs last, after the view is positioned.
    TBrixTitleForm::DoShow();
}

void TBrixDBSearchBaseForm::DoClose(TCloseAction& Action) {
    // The grid's source is unbound so a closed form no longer follows the view. A form parented by
    // the main window is removed from its children.
    if (FBaseDS) FBaseDS->SetDataSet(nullptr);
    if (auto* main = dynamic_cast<TBrixMainWnd*>(Parent())) main->RemoveChild(this);
    TBrixTitleForm::DoClose(Action);
}

void TBrixDBSearchBaseForm::Activate() {
    TBrixTitleForm::Activate();
    // A form placed inside another window comes to the front of its siblings when it becomes active.
    if (Parent()) BringToFront();
}

void TBrixDBSearchBaseForm::WMParentNotify(TWMParentNotify& Message) {
    TBrixTitleForm::WMParentNotify(Message);
    TWinControl* parent = Parent();
    if (!parent || !parent->HandleAllocated()) return;
    // The form is raised only when it is not already its parent's top child window.
    if (GetTopWindow(parent->Handle()) != Handle()) BringToFront();
}

// --- the factory -----------------------------------------------------------------------------------------

namespace {
// A function-local static is built on first use. A maker set from another unit's static
// initialisation therefore lands in a constructed object, whatever the order of initialisation.
TBrixSearchFormMaker& ExtendedMaker() {
    static TBrixSearchFormMaker maker;
    return maker;
}
} // namespace

void SetExtendedSearchFormMaker(TBrixSearchFormMaker Maker) {
    ExtendedMaker() = std::move(Maker);
}

namespace {
// Runs once, at static initialisation. The factory gives the extended kind the installed maker's
// form, or nullptr when no maker is installed; every other kind gets a TBrixSForm.
const bool registered = [] {
    RegisterClassInfo<TBrixDBSearchBaseForm, TBrixTitleForm>("TBrixDBSearchBaseForm");
    RegisterClassInfo<TBrixDBSearchGrid, TBrixDBCustomGrid>("TBrixDBSearchGrid")
        .Prop("SearchAlways", &TBrixDBSearchGrid::SearchAlways, &TBrixDBSearchGrid::SetSearchAlways);
    RegisterClassInfo<TBrixDBSearchGridExt, TBrixDBSearchGrid>("TBrixDBSearchGridExt");
    SetSearchFormFactory([](TBrixDBSearchFormKind Kind, TComponent* Owner) -> TForm* {
        if (Kind == sfkExtended) return ExtendedMaker() ? ExtendedMaker()(Owner) : nullptr;
        return CreateSearchForm<TBrixSForm>(Owner);
    });
    return true;
}();
} // namespace
