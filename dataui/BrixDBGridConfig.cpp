// The grid's layout file and configuration mode, and its column sets (principal, secondary, tertiary)
// switched by the separator column's button or F3.
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "dataui/BrixSelCol.h"

#include "data/Permissions.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixMsgHolder.h"
#include "framework/BrixOpenDlg.h"
#include "framework/MLCtrl32.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/os/ScopeGuard.h"

namespace {

// The configuration mode's background.
constexpr TColor kConfigColor = 7721603;

// Releases the store's shared reader / writer however the scope ends, so that the next use opens the file
// again.
struct TReaderRelease {
    // Runs on every exit from the scope that declares it, including an exception thrown while the
    // store is opened or read, so the shared reader is always handed back.
    ~TReaderRelease() { TBrixPersistenceConfig::ReleaseReader(); }
};
struct TWriterRelease {
    ~TWriterRelease() { TBrixPersistenceConfig::ReleaseWriter(); }
};

} // namespace

// FConfigName is empty until InitConfig sets it, so before that call the result is only the
// application data folder.
String TBrixDBCustomGrid::ConfigFile() const {
    return ApplicationDataPath + FConfigName;
}

// The whole layout sits under one child named "Grid". ReadObj and WriteObj must use the same name,
// or a saved file would not be found when read.
void TBrixDBCustomGrid::ReadObj(IBrixReader* Reader) {
    ReadChildObj("Grid", Reader);
}

void TBrixDBCustomGrid::WriteObj(IBrixWriter* Writer) {
    WriteChildObj("Grid", Writer);
    // Flush is called here so the data reaches the store before WriteConfigFile's guard releases
    // the writer.
    Writer->Flush();
}

bool TBrixDBCustomGrid::ReadConfigFile(const String& FileName) {
    // A missing, unreadable or corrupt file leaves the grid as it is: the rows are all read and checked
    // before any is applied.
    try {
        // The guard is declared before the path is set, so the reader is released even when
        // SetPersistencePath or GetReader throws.
        TReaderRelease release;
        TBrixPersistenceConfig::SetPersistencePath(FileName);
        ReadObj(TBrixPersistenceConfig::GetReader().get());
        return true;
    } catch (Exception& e) {
        // Only a trace is written: a missing file is the normal case for a grid never configured,
        // so the user is not told.
        MsgHolderTrace("Grid layout not read: " + FileName, e.Message());
        return false;
    }
}

bool TBrixDBCustomGrid::WriteConfigFile(const String& FileName) {
    try {
        TWriterRelease release;
        TBrixPersistenceConfig::SetPersistencePath(FileName);
        WriteObj(TBrixPersistenceConfig::GetWriter().get());
        return true;
    } catch (Exception& e) {
        // The user's layout stays on the screen; that it is not kept must be said.
        try {
            // The message is thrown and caught again so that HandleException has a live exception
            // to report. Its parts are joined with '#', as in the hints elsewhere in this file.
            throw Exception(MLCtrl32()->mlEroareLaSalvareOptiuni->Text() + "#" + FileName + "#" +
                            e.Message());
        } catch (...) {
            Application->HandleException(this);
        }
        return false;
    }
}

void TBrixDBCustomGrid::InitConfig(const String& A, const String& B) {
    // For example, A "Sales", a grid named "Grid1" and B "v2" give the file name "Sales_Grid1_v2",
    // so each grid keeps its own file.
    FConfigName = A + "_" + Name() + "_" + B;
    if (!HasRefreshButton() && !FBConfig && Parent()) {
        // Owned by the grid, so that it goes with the grid (its click calls the grid), and with its parent
        // when that goes first.
        FBConfig = new TBrixButton(this);
        FBConfig->SetParent(Parent());
        // The button fills row 0 less a 2-pixel margin. If row 0 is 2 pixels or less, a height of
        // 10 is used so the button never gets a zero or negative height.
        const int h = RowHeights(0) - 2;
        FBConfig->SetBounds(Left() + 1, Top() + 1, 10, h > 0 ? h : 10);
        FBConfig->SetModalResult(mrNone);
        FBConfig->SetTabOrder(0);
        FBConfig->SetTabStop(false);
        FBConfig->SetColor(TColor(0xFFFFFF));
        FBConfig->SetCaptionVisible(false);
        FBConfig->SetCaption(MLCtrl32()->mlConfigurareGrila->Text());
        FBConfig->SetShowHint(true);
        FBConfig->SetHint("START#" + FBConfig->Caption());
        FBConfig->SetKind(TBrixButtonKind(63));
        FBConfig->SetNumGlyphs(3);
        FBConfig->OnClick = [this](TObject* Sender) { BConfigClick(Sender); };
    }
    // Column drags are routed to CfgColumnMoved, which keeps the separator and the column sets in
    // step with the new order.
    OnColumnMoved = [this](TObject* Sender, int FromIndex, int ToIndex) {
        CfgColumnMoved(Sender, FromIndex, ToIndex);
    };
    // The saved layout is read before the width and filter are fitted, so both use the restored
    // columns.
    ReadConfigFile(ConfigFile());
    ExpandToGridWidth();
    InitFilterAfterConfig();
}

void TBrixDBCustomGrid::BConfigClick(TObject*) {
    // Each click toggles the mode. Entering stores the colour and popup that leaving puts back, so
    // entering and leaving must alternate.
    FConfigState = !FConfigState;
    if (FConfigState) {
        if (FBConfig) FBConfig->SetHint("STOP#" + FBConfig->Caption());
        FOldColor = Color();
        SetColor(kConfigColor);
        // The popup is built once, on the first entry, and kept for later entries.
        if (!FPopupConfig) {
            FPopupConfig = new TPopupMenu(this);
            const auto add = [this](const String& Caption, TNotifyEvent Click) {
                auto* item = new TMenuItem(FPopupConfig);
                item->SetCaption(Caption);
                item->OnClick = std::move(Click);
                FPopupConfig->Items()->Add(item);
            };
            add(MLCtrl32()->mlConfigurareColoane->Text(), [this](TObject* S) { AratacoloaneClick(S); });
            add(MLCtrl32()->mlImportConfigurari->Text(), [this](TObject* S) { ImportconfigurariClick(S); });
            add(MLCtrl32()->mlResetareConfigurari->Text(), [this](TObject* S) { DelconfigurariClick(S); });
        }
        FOldPopup = PopupMenu();
        // Without the "CONFIGGRILE" right the grid shows no popup at all in this mode, rather than
        // its usual one.
        SetPopupMenu(AccesGranted("CONFIGGRILE", "@") ? FPopupConfig : nullptr);
        SetOptions(Options() + TDBGridOptions{dgColumnResize});
        // FSeparatorColumn > 0 is checked on every pass, so with no separator, or with it at
        // column 0, no title control is touched.
        for (int i = FSeparatorColumn + 1; FSeparatorColumn > 0 && i < Columns()->Count(); ++i)
            if (TBrixDBColumn* c = BrixColumn(i))
                if (TBrixDBColumnTitleCtrl* ctrl = c->BrixTitle()->Ctrl())
                    ctrl->CtrlProps()->SetActive(false);
        if (OnStartConfig) OnStartConfig(this);
        return;
    }
    // OnStopConfig fires while the grid still has its configuration colour, options and title
    // state.
    if (OnStopConfig) OnStopConfig(this);
    if (FBConfig) FBConfig->SetHint("START#" + FBConfig->Caption());
    SetColor(FOldColor);
    SetPopupMenu(FOldPopup);
    SetOptions(Options() - TDBGridOptions{dgColumnResize});
    for (int i = FSeparatorColumn + 1; FSeparatorColumn > 0 && i < Columns()->Count(); ++i)
        if (TBrixDBColumn* c = BrixColumn(i))
            if (TBrixDBColumnTitleCtrl* ctrl = c->BrixTitle()->Ctrl())
                ctrl->CtrlProps()->SetActive(c->BrixTitle()->ButtonProps()->Active());
    // After a failed save the screen keeps the layout as the user left it (the failure is reported).
    if (!WriteConfigFile(ConfigFile())) return;
    // The file just written is read back, so the screen shows exactly what was saved.
    ReadConfigFile(ConfigFile());
    ExpandToGridWidth();
}

void TBrixDBCustomGrid::AratacoloaneClick(TObject*) {
    // ResetVisibleColls runs after the dialog so the set counts and the separator match the
    // columns the user chose.
    DoConfigCol();
    ResetVisibleColls();
}

void TBrixDBCustomGrid::DoConfigCol() {
    if (OnDoConfigCol)
        OnDoConfigCol(this);
    else
        ::DoConfigCol(this);
}

void TBrixDBCustomGrid::ImportconfigurariClick(TObject*) {
    String folder;
    // The folder comes from the "Upgrade"/"Path" entry of Dravol.ini, and falls back to the grid's
    // own data folder when that entry is empty.
    ReadDefaultValue("Upgrade", "Path", "Dravol.ini", folder);
    if (folder.isEmpty()) folder = ApplicationDataPath;
    String file = IncludeTrailingPathDelimiter(folder) + FConfigName;
    // The dialog filter only shows files with this grid's own config name. Nothing is written
    // here.
    if (!Open_FileName("View (" + FConfigName + ")|" + FConfigName, file)) return;
    ReadConfigFile(file);
}

void TBrixDBCustomGrid::DelconfigurariClick(TObject* Sender) {
    // Without a name, ConfigFile would point at the data folder itself.
    if (FConfigName.isEmpty()) return;
    // BConfigClick toggles the mode. Called while configuring, it leaves the mode and saves first,
    // so the file deleted is the one just written. The layout on the screen is kept.
    BConfigClick(Sender);
    DeleteFile(ConfigFile());
}

void TBrixDBCustomGrid::CfgColumnMoved(TObject*, int FromIndex, int ToIndex) {
    if (FSeparatorMode == 0) return;
    const int s = FSeparatorColumn;
    int next = s;
    // Example with the separator at 3. Moving column 1 to 4 shifts the separator to 2, and the
    // moved column joins the set now shown, with dynamic width. Moving column 5 to 2 shifts the
    // separator to 4, and the moved column becomes principal.
    if (s == FromIndex) {
        next = ToIndex;
    } else if (s > FromIndex && s <= ToIndex) {
        next = s - 1;
        if (TBrixDBColumn* c = BrixColumn(ToIndex)) {
            c->SetIsSecondary(FSeparatorMode == 2);
            c->SetIsTertiary(FSeparatorMode == 3);
            c->SetDynamicWidth(true);
        }
    } else if (s < FromIndex && s >= ToIndex) {
        next = s + 1;
        if (TBrixDBColumn* c = BrixColumn(ToIndex)) {
            c->SetIsSecondary(false);
            c->SetIsTertiary(false);
            c->SetDynamicWidth(false);
        }
    }
    // The index moved under it: the separator is told again.
    FSeparatorColumn = -1;
    SetSeparatorColumn(next);
    // The separator column itself never takes a share of the free width.
    if (TBrixDBColumn* c = BrixColumn(next)) c->SetDynamicWidth(false);
    ClearAndResizeFilter();
}

TBrixColumnSetCounts TBrixDBCustomGrid::ColumnSetCounts() const {
    TBrixColumnSetCounts n;
    n.Principal = FPrincipalCount;
    n.Secondary = FSecondaryCount;
    n.Tertiary = FTertiaryCount;
    return n;
}

void TBrixDBCustomGrid::ResetVisibleColls() {
    // The first pass counts the columns the user made visible (OldVisible) in each set.
    FSecondaryCount = FTertiaryCount = FPrincipalCount = 0;
    if (FSeparatorMode == 0) {
        AfterColumnSetChange();
        return;
    }
    const int count = Columns()->Count();
    for (int i = 0; i < count; ++i) {
        const TBrixDBColumn* c = BrixColumn(i);
        if (!c || !c->OldVisible()) continue;
        if (c->IsSecondary())
            ++FSecondaryCount;
        else if (c->IsTertiary())
            ++FTertiaryCount;
        else
            ++FPrincipalCount;
    }
    TCollectionUpdate update(Columns());
    // This pass stops at the selector column. Each visible principal column up to there is taken
    // off FPrincipalCount, so the count keeps only the principal columns after the separator. For
    // example, 5 principal columns with 2 before the selector leave 3.
    for (int i = 0; i < count; ++i) {
        TBrixDBColumn* c = BrixColumn(i);
        if (!c) continue;
        c->SetDynamicWidth(false);
        c->SetVisible(c->OldVisible());
        if (c->Visible()) {
            c->SetWidth(std::max(c->InvisibleWidth(), BrixMinColumnWidth));
            if (!c->IsSecondary() && !c->IsTertiary()) --FPrincipalCount;
        }
        if (c->IsSelector()) {
            FSeparatorColumn = i;
            break;
        }
    }
    InitSelector();
    TBrixColumnSet shown, next;
    // FirstColumnSet chooses which set is shown first and which one F3 brings next.
    FirstColumnSet(ColumnSetCounts(), shown, next);
    FSeparatorMode = static_cast<Byte>(shown);
    FShowSecundary = next == TBrixColumnSet::csSecondary;
    FShowTertiary = next == TBrixColumnSet::csTertiary;
    // After the separator, only the columns of the chosen set are shown again; every other column
    // is hidden.
    for (int i = FSeparatorColumn + 1; i < count; ++i) {
        TBrixDBColumn* c = BrixColumn(i);
        if (!c) continue;
        if (InColumnSet(c, FSeparatorMode)) {
            c->SetVisible(c->OldVisible());
            if (c->Visible()) c->SetWidth(std::max(c->InvisibleWidth(), BrixMinColumnWidth));
        } else {
            c->SetVisible(false);
        }
    }
    // The switch's hint names the set F3 shows next from the start, not only after the first F3.
    InitSeparatorHint();
    AfterColumnSetChange();
}

// Any mode other than 2 or 3 means the principal set: the columns flagged neither secondary nor
// tertiary.
bool TBrixDBCustomGrid::InColumnSet(const TBrixDBColumn* Column, int Mode) {
    switch (Mode) {
    case 2:
        return Column->IsSecondary();
    case 3:
        return Column->IsTertiary();
    default:
        return !Column->IsSecondary() && !Column->IsTertiary();
    }
}

void TBrixDBCustomGrid::ShowHideSecundaryColls() {
    if (ComponentState().Contains(csDesigning) || FSeparatorMode == 0) return;
    const int count = Columns()->Count();
    // Example: width 800, margin 20, two visible columns of 100 before the separator and a
    // separator of 10, with line width 1. That leaves 780 − 101 − 101 − 11 = 567 for the columns
    // after it.
    int free = Width() - ReservedMargin();
    for (int i = 0; i <= FSeparatorColumn && i < count; ++i)
        if (const TBrixDBColumn* c = BrixColumn(i); c && c->Visible()) free -= c->Width() + GridLineWidth();
    // The flags set by the previous call choose this set: secondary first, then tertiary,
    // otherwise principal.
    const int mode = FShowSecundary ? 2 : FShowTertiary ? 3 : 1;
    FSeparatorMode = static_cast<Byte>(mode);
    std::vector<TBrixDBColumn*> dynamic;
    {
        TCollectionUpdate update(Columns());
        for (int i = FSeparatorColumn + 1; i < count; ++i) {
            TBrixDBColumn* c = BrixColumn(i);
            if (!c) continue;
            if (InColumnSet(c, mode)) {
                c->SetVisible(c->OldVisible());
                if (c->Visible()) {
                    c->SetWidth(std::max(c->InvisibleWidth(), BrixMinColumnWidth));
                    if (c->DynamicWidth()) dynamic.push_back(c);
                    free -= c->Width() + GridLineWidth();
                }
            } else if (c->Visible()) {
                // A column that leaves the view keeps its width in InvisibleWidth, so it comes
                // back at the same size.
                c->SetInvisibleWidth(c->Width());
                c->SetVisible(false);
            }
        }
    }
    // Only the visible columns of this set that have dynamic width share what is left of the free
    // width.
    ShareFreeWidthAmong(dynamic, free);
    const TBrixColumnSet next = NextColumnSet(static_cast<TBrixColumnSet>(mode), ColumnSetCounts());
    FShowSecundary = next == TBrixColumnSet::csSecondary;
    FShowTertiary = next == TBrixColumnSet::csTertiary;
    InitSeparatorHint();
    AfterColumnSetChange();
    // Focus goes back to the grid only when the grid is showing and can take it.
    if (Showing() && CanFocus()) SetFocus();
}

void TBrixDBCustomGrid::InitSeparatorHint() {
    if (FSeparatorColumn < 0 || FSeparatorColumn >= Columns()->Count()) return;
    TBrixDBColumn* c = BrixColumn(FSeparatorColumn);
    if (!c) return;
    String hint;
    // The hint names the set F3 would show next. If that set is the one already shown, the hint is
    // left empty.
    if (FShowSecundary && FSeparatorMode != 2)
        hint = "Coloane#SECUNDARE#<F3>";
    else if (FShowTertiary && FSeparatorMode != 3)
        hint = "Coloane#TERTIARE#<F3>";
    else if (FSeparatorMode != 1)
        hint = "Coloane#PRINCIPALE#<F3>";
    c->BrixTitle()->ButtonProps()->SetHint(hint);
}
