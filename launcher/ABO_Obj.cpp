#include "launcher/ABO_Obj.h"

#include "framework/BrixCtrl32Global.h"
#include "framework/BrixCtrl32Tools.h"
#include "framework/BrixMainWnd.h"
#include "launcher/FrmActiveBrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/os/Folders.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>
#include <limits>

namespace {

TExecuteCommandProc& ExecuteCommandProc() {
    static TExecuteCommandProc proc;
    return proc;
}

TBoardCollectionEditor& CollectionEditor() {
    static TBoardCollectionEditor editor;
    return editor;
}

const String kSection = "BRX_ACTION";
const String kDesignIni = "Design.ini";

} // namespace

void SetExecuteCommand(TExecuteCommandProc Proc) {
    ExecuteCommandProc() = std::move(Proc);
}

void ExecuteCommand(TCustomForm* Form, const String& Title, const String& Command, TField* Blob) {
    if (ExecuteCommandProc()) ExecuteCommandProc()(Form, Title, Command, Blob);
}

void SetBoardCollectionEditor(TBoardCollectionEditor Editor) {
    CollectionEditor() = std::move(Editor);
}

bool InRect(const TRect& R, const TRect& Band) {
    TRect common;
    IntersectRect(common, R, Band);
    return common == R;
}

TGroupBoard* MakeActiveBoard(TFrmGroupMain* Window, TPopupMenu* Menu) {
    return new TABO_Obj(Window, Menu);
}

// --- creation ------------------------------------------------------------------------------------------

TABO_Obj::TABO_Obj(TCustomForm* Owner, TPopupMenu* Menu)
    : LastFont(std::make_unique<TFont>()), FOwner(Owner) {
    FActionMenu = new TPopupMenu(nullptr);
    // The launcher offers no main-menu options to choose actions from: the menu stays empty.
    FActionMenu->OnPopup = [this](TObject*) { FActionMenu->Items()->Clear(); };

    if (Menu) {
        // Each goes to the top of the window's menu, so they show in the reverse of this order.
        AddMenuItem(Menu, "-", nullptr);
        AddMenuItem(Menu, "Sterge obiecte selectate", [](TABO_Obj* B) { B->DelNodExecute(); });
        AddMenuItem(Menu, "-", nullptr);
        AddMenuItem(Menu, "Salveaza ActiveBoard", [](TABO_Obj* B) { B->SaveCurrentPlan(nullptr); });
        AddMenuItem(Menu, "Colectia ActiveBoard", [](TABO_Obj* B) { B->ShowCollExecute(nullptr); });
        AddMenuItem(Menu, "-", nullptr);
        FMyMenuItem =
            AddMenuItem(Menu, "Selecteaza toate obiectele", [](TABO_Obj* B) { B->Selecteazatoate(nullptr); });
        AddMenuItem(Menu, "-", nullptr);
        AddMenuItem(Menu, "Obiect nou", [](TABO_Obj* B) { B->ADDNODEXECUTE(nullptr); });
        AddMenuItem(Menu, "-", nullptr);
        FEditItem =
            AddMenuItem(Menu, "Editare ActiveBoard", [](TABO_Obj* B) { B->EditLevelDEXECUTE(nullptr); });
        ShowEditItems();
    }

    auto* mainWnd = dynamic_cast<TBrixMainWnd*>(Owner);
    FActionByTag = mainWnd && mainWnd->Kind() == mListe;
    // The clipboard file stays beside the program while that folder can be written; installed where the
    // user cannot write, it goes to the user's own data folder. With neither, a copy fails and is told.
    const String clipFolder = WritableProgramFolder();
    FTempName = IncludeTrailingPathDelimiter(clipFolder.isEmpty() ? ProgramFolder() : clipFolder) + Owner->Name() +
                ".ABO_";
    SetCfgName(ReadValueWithDefault(kSection, Owner->Name(), "?", kDesignIni));
    // A board file that cannot be read is told; the board starts empty and the file stays as it is until
    // the board is saved.
    try {
        if (FCfgName != "?") LoadIcons(FCfgName, true);
    } catch (...) {
        Application->HandleException(Owner);
    }
}

TABO_Obj::~TABO_Obj() {
    // First, so that it never shows a button of a board that is going.
    if (TFrmActiveBrd* inspector = FFrmActiveBrd) {
        FFrmActiveBrd = nullptr;
        inspector->Free();
    }
    ClearIcons();
    for (TMenuItem* item : FMenuItems)
        item->Free();
    FActionMenu->Free();
}

TMenuItem* TABO_Obj::AddMenuItem(TPopupMenu* Menu, const String& Caption, void (*Handler)(TABO_Obj*)) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(Caption);
    if (Handler) item->OnClick = [this, Handler](TObject*) { Handler(this); };
    Menu->Items()->Insert(0, item);
    FMenuItems.push_back(item);
    return item;
}

void TABO_Obj::ShowEditItems() {
    // All but the edit entry and the separator under it, which were made last.
    for (std::size_t i = 0; i + 2 < FMenuItems.size(); ++i)
        FMenuItems[i]->SetVisible(FEditLevel == 0);
}

TBrixGraph* TABO_Obj::NewButton() {
    auto* b = new TBrixGraph(FOwner);
    b->SetABOObj(this);
    b->OnClick = [this](TObject* Sender) { OnClickItem(Sender); };
    b->OnSetAction = [this](TObject* Sender) { DoOnSetAction(Sender); };
    return b;
}

// --- edit level ----------------------------------------------------------------------------------------

void TABO_Obj::EditLevelDEXECUTE(TObject*) {
    if (FEditLevel == -1) {
        SetEditLevel(0);
        if (FEditItem) FEditItem->SetCaption("Blocare ActiveBoard");
    } else {
        SetEditLevel(-1);
        if (FEditItem) FEditItem->SetCaption("Editare ActiveBoard");
    }
    ShowEditItems();
}

void TABO_Obj::SetEditLevel(int Level) {
    if (Level == FEditLevel) return;
    FEditLevel = Level;
    TRedrawLock redraw(*FOwner);
    for (TBrixGraph* b : FIconsColl) {
        b->SetSelectat(false);
        b->SetAllowResize(Level == 0);
        b->Invalidate();
    }
}

// --- editing -------------------------------------------------------------------------------------------

void TABO_Obj::ADDNODEXECUTE(TObject*) {
    if (FEditLevel == -1) return;
    TPoint p;
    GetCursorPos(p);
    p = FOwner->ScreenToClient(p);
    TBrixGraph* b = NewButton();
    SetLastIcon(b);
    b->SetTxtShadow(TxtShadow);
    b->SetColor(LastColor);
    b->SetIs3D(LastIS3D);
    b->SetShape(LastShape);
    b->SetAllowResize(true);
    b->Font()->Assign(LastFont.get());
    // On the 10-pixel grid, down towards the origin.
    b->SetBounds(p.X / 10 * 10, p.Y / 10 * 10, NewWidth, NewHeight);
    ++MaxActionIndex;
    b->SetIndexLocal(MaxActionIndex);
    b->SetParent(FOwner);
    b->Invalidate();
    IncChanges();
    FIconsColl.push_back(b);
    if (InspectorShown()) OnClickItem(b);
}

void TABO_Obj::DelNodExecute() {
    if (FEditLevel == -1) return;
    if (FFrmActiveBrd) FFrmActiveBrd->Close();
    if (FSelectedCount != 0) {
        std::vector<TBrixGraph*> doomed;
        for (TBrixGraph* b : FIconsColl)
            if (b->Selectat()) doomed.push_back(b);
        // Each one going leaves the list and counts as a change; the window lays its children out once,
        // and the topmost go first, from the end of the lists.
        TAlignLock align(*FOwner);
        TRedrawLock redraw(*FOwner);
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
            (*it)->Free();
    } else if (FLastIcon) {
        FLastIcon->Free();
    }
}

void TABO_Obj::Selecteazatoate(TObject*) {
    if (FEditLevel == -1) return;
    ToggleAll();
}

void TABO_Obj::ToggleAll() {
    FToateSelectate = !FToateSelectate;
    if (FMyMenuItem)
        FMyMenuItem->SetCaption(FToateSelectate ? "Deselecteaza toate obiectele"
                                                : "Selecteaza toate obiectele");
    TRedrawLock redraw(*FOwner);
    for (auto it = FIconsColl.rbegin(); it != FIconsColl.rend(); ++it) {
        SetLastIcon(*it);
        (*it)->SetSelectat(FToateSelectate);
    }
}

void TABO_Obj::SelectItems(int X, int Y, int W, int H) {
    if (FEditLevel == -1) return;
    if (W < 0) {
        X += W;
        W = -W;
    }
    if (H < 0) {
        Y += H;
        H = -H;
    }
    const TRect band(X, Y, X + W, Y + H);
    TRedrawLock redraw(*FOwner);
    for (auto it = FIconsColl.rbegin(); it != FIconsColl.rend(); ++it)
        (*it)->SetSelectat(InRect((*it)->BoundsRect(), band));
}

template <class F> void TABO_Obj::ForTargets(F Fn) {
    if (FSelectedCount == 0) {
        if (FLastIcon) Fn(FLastIcon);
        return;
    }
    for (TBrixGraph* b : FIconsColl)
        if (b->Selectat()) Fn(b);
}

namespace {

// Whether a button may go from Old to New: neither side shrinks below the minimum, and no edge goes further
// out of the window (one already out may still come back in).
bool StepKeepsTheBoard(const TBrixGraph* B, const TRect& Old, const TRect& New) {
    if (New.Width() < Old.Width() && New.Width() < TBrixGraph::MinSide) return false;
    if (New.Height() < Old.Height() && New.Height() < TBrixGraph::MinSide) return false;
    const TWinControl* parent = B->Parent();
    if (!parent) return true;
    const int right = parent->ClientWidth(), bottom = parent->ClientHeight();
    return (New.Left >= 0 || New.Left >= Old.Left) && (New.Top >= 0 || New.Top >= Old.Top) &&
           (New.Right <= right || New.Right <= Old.Right) &&
           (New.Bottom <= bottom || New.Bottom <= Old.Bottom);
}

TRect Stepped(const TRect& R, int dLeft, int dTop, int dHeight, int dWidth) {
    // Widened first: board files hold any integer, and a sum past the int range is no place at all.
    const auto clamp = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min() / 2,
                                                      std::numeric_limits<int>::max() / 2));
    };
    const int l = clamp(static_cast<long long>(R.Left) + dLeft);
    const int t = clamp(static_cast<long long>(R.Top) + dTop);
    return Bounds(l, t, clamp(static_cast<long long>(R.Width()) + dWidth),
                  clamp(static_cast<long long>(R.Height()) + dHeight));
}

} // namespace

void TABO_Obj::ModifyValue(int Kind, int Delta) {
    if (FEditLevel == -1) return;
    int dLeft = 0, dTop = 0, dHeight = 0, dWidth = 0;
    switch (Kind) {
    case 0:
        dTop = Delta;
        break;
    case 1:
        dLeft = Delta;
        break;
    case 2:
        dHeight = Delta;
        break;
    case 3:
        dWidth = Delta;
        break;
    default:
        return;
    }
    // The buttons move together or not at all, so that a group keeps its shape at the window's edge.
    std::vector<TBrixGraph*> targets;
    ForTargets([&](TBrixGraph* b) { targets.push_back(b); });
    if (targets.empty()) return;
    for (TBrixGraph* b : targets)
        if (!StepKeepsTheBoard(b, b->BoundsRect(), Stepped(b->BoundsRect(), dLeft, dTop, dHeight, dWidth))) {
            MessageBeep(0);
            return;
        }
    TAlignLock align(*FOwner);
    for (TBrixGraph* b : targets) {
        const TRect r = Stepped(b->BoundsRect(), dLeft, dTop, dHeight, dWidth);
        b->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }
    // Key moves are changes like any other: closing saves them.
    IncChanges();
}

bool TABO_Obj::ReflectDims(int dLeft, int dTop, int dHeight, int dWidth) {
    for (TBrixGraph* b : FIconsColl)
        if (b->Selectat() &&
            !StepKeepsTheBoard(b, b->BoundsRect(), Stepped(b->BoundsRect(), dLeft, dTop, dHeight, dWidth)))
            return false;
    // The window lays its children out and draws once, after the last button moved.
    TAlignLock align(*FOwner);
    TRedrawLock redraw(*FOwner);
    for (TBrixGraph* b : FIconsColl) {
        if (!b->Selectat()) continue;
        const TRect r = Stepped(b->BoundsRect(), dLeft, dTop, dHeight, dWidth);
        b->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        b->SetMoved(true);
    }
    return true;
}

void TABO_Obj::ResetResize() {
    TRedrawLock redraw(*FOwner);
    for (TBrixGraph* b : FIconsColl) {
        if (!b->Selectat()) continue;
        b->SetMoved(false);
        b->Invalidate();
    }
}

// --- copy and paste, the collection, saving ------------------------------------------------------------

void TABO_Obj::CopyIcons() {
    if (FEditLevel == -1 || FSelectedCount == 0) return;
    SaveIcons(FTempName, false);
}

void TABO_Obj::PasteIcons() {
    if (FEditLevel == -1) return;
    if (FSelectedCount != 0)
        LoadIcons(FTempName, false);
    else
        ADDNODEXECUTE(nullptr);
}

void TABO_Obj::ShowCollExecute(TObject*) {
    if (FEditLevel == -1 || !CollectionEditor()) return;
    SaveIcons(FTempName, true);
    if (CollectionEditor()(this, FTempName)) LoadCollection(FTempName);
}

void TABO_Obj::ShowIndexLocal(std::optional<int> IndexLocal) {
    if (FLastIcon) FLastIcon->SetSelectat(false);
    for (TBrixGraph* b : FIconsColl) {
        SetLastIcon(b);
        if (IndexLocal && b->IndexLocal() == *IndexLocal) {
            b->SetSelectat(true);
            b->Invalidate();
            return;
        }
    }
}

void TABO_Obj::LoadCollection(const String& FileName) {
    LoadIcons(FileName, true);
    // What the editor gave differs from the board's own file until the board is saved; the window saves a
    // changed board when it closes.
    if (FChanges == 0) IncChanges();
}

void TABO_Obj::SaveCurrentPlan(TObject*) {
    if (FEditLevel == -1) return;
    SaveIcons(FCfgName, true);
    WriteDefaultValue(kSection, FOwner->Name(), FCfgName, kDesignIni);
}

// --- clicks and actions --------------------------------------------------------------------------------

void TABO_Obj::OnClickItem(TObject* Sender) {
    auto* b = dynamic_cast<TBrixGraph*>(Sender);
    if (!b) return;
    if (InspectorShown()) {
        FFrmActiveBrd->Init(FLastIcon, this);
        return;
    }
    if (TCustomAction* action = b->Action()) {
        if (!Enabled) return;
        if (!FActionByTag) {
            action->Execute();
            return;
        }
        // The action runs with the button's tag, and gets its own back whatever the run does.
        const NativeInt own = action->Tag();
        action->SetTag(b->Tag());
        TScopeExit restore([action, own] { action->SetTag(own); });
        action->Execute();
        return;
    }
    if (!b->Command().isEmpty()) ExecuteCommand(FOwner, String(), b->Command(), nullptr);
}

TCustomAction* TABO_Obj::GetActionByText(const String& Text, int& Tag) {
    Tag = 0;
    auto* mainWnd = dynamic_cast<TBrixMainWnd*>(FOwner);
    if (!mainWnd) return nullptr;
    if (!FActionByTag) return mainWnd->GetActionByName(Text);
    const String number = Text.isEmpty() || Text == "?" ? String("0") : Text;
    // A text that is no number names no action.
    if (!TryStrToInt(number, Tag)) {
        Tag = 0;
        return nullptr;
    }
    return mainWnd->GetActionByTag(Tag);
}

void TABO_Obj::DoOnSetAction(TObject* Sender) {
    if (auto* control = dynamic_cast<TControl*>(Sender)) DoPopUpFromButton(control, FActionMenu);
}

void TABO_Obj::SetActionToPlan(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item || !FLastIcon) return;
    if (item->Tag() == -1) {
        FLastIcon->SetAction(nullptr);
        FLastIcon->SetText(String());
        FLastIcon->SetCommand(String());
    } else {
        int tag = 0;
        String text = FActionByTag ? IntToStr(static_cast<int>(item->Tag())) : item->Caption();
        text.remove(QLatin1Char('&'));
        TCustomAction* action = GetActionByText(text, tag);
        FLastIcon->SetAction(action);
        FLastIcon->SetTag(tag);
    }
    IncChanges();
}

// --- current button, selection, inspector --------------------------------------------------------------

void TABO_Obj::SetLastIcon(TBrixGraph* Button) {
    const bool changed = Button != FLastIcon;
    if (FLastIcon) FLastIcon->SetCurrent(false);
    FLastIcon = Button;
    if (Button) Button->SetCurrent(true);
    // The inspector follows the current button while it is shown.
    if (changed && InspectorShown()) FFrmActiveBrd->Init(FLastIcon, this);
}

void TABO_Obj::SetSelectedCount(int N) {
    const bool wasSelected = FSelectedCount > 0;
    FSelectedCount = N;
    if (!InspectorShown()) return;
    if (wasSelected != (N > 0)) FFrmActiveBrd->SetMultiSelect(N > 0);
    FFrmActiveBrd->SetPCountCaption(N);
}

bool TABO_Obj::InspectorShown() const {
    return FFrmActiveBrd && FFrmActiveBrd->Visible();
}

void TABO_Obj::RunInspector() {
    if (FIconsColl.empty()) return;
    if (!FLastIcon) SetLastIcon(FIconsColl.front());
    if (!FFrmActiveBrd) {
        FFrmActiveBrd = TFrmActiveBrd::Create(FOwner);
        FFrmActiveBrd->SetBoard(this);
        // Beside the board's right edge, below the window's title, where it hides least of the board.
        const TPoint at =
            FOwner->ClientToScreen(TPoint(FOwner->ClientWidth() - FFrmActiveBrd->Width() - 10, 40));
        FFrmActiveBrd->SetBounds(std::max(0, at.X), std::max(0, at.Y), FFrmActiveBrd->Width(),
                                 FFrmActiveBrd->Height());
    }
    FFrmActiveBrd->Show();
    FFrmActiveBrd->BringToFront();
    FFrmActiveBrd->SetMultiSelect(FSelectedCount > 0);
    FFrmActiveBrd->SetPCountCaption(FSelectedCount);
    FFrmActiveBrd->Init(FLastIcon, this);
}

void TABO_Obj::ReflectState() {
    if (InspectorShown()) FFrmActiveBrd->Init(FLastIcon, this);
}

void TABO_Obj::InspectorFreed(TFrmActiveBrd* Inspector) {
    if (FFrmActiveBrd == Inspector) FFrmActiveBrd = nullptr;
}

void TABO_Obj::ButtonFreed(TBrixGraph* Button) {
    // Clearing the board frees from the top: no search for those.
    if (!FIconsColl.empty() && FIconsColl.back() == Button)
        FIconsColl.pop_back();
    else
        FIconsColl.erase(std::remove(FIconsColl.begin(), FIconsColl.end(), Button), FIconsColl.end());
    if (FLastIcon == Button) FLastIcon = nullptr;
    if (Button->Selectat()) SetSelectedCount(FSelectedCount - 1);
}

void TABO_Obj::ClearIcons() {
    // The window lays its children out and draws once, after the last button has gone.
    TAlignLock align(*FOwner);
    TRedrawLock redraw(*FOwner);
    // From the top, so that each leaves the end of the list.
    while (!FIconsColl.empty())
        FIconsColl.back()->Free();
    FLastIcon = nullptr;
}
