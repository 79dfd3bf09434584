/*
 * The inspector window for the buttons of one board. Init loads one button (FNod) and its board
 * (FColl) into the edits, and each edit's change runs ValueChanged, which applies that one
 * control's value to the shown button, or in multi-select mode to every selected button of the
 * board. FLoaded is false while the controls are being filled, so the change events those writes
 * raise are not applied back to buttons. FNod and FFirstSelected are watched through free
 * notifications, so a button that goes with the board clears them. ReadLayout must run first,
 * since it binds every control by name; Init then empties the window.
 */
#include "launcher/FrmActiveBrd.h"

#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixColors.h"
#include "framework/BrixOpenDlg.h"
#include "launcher/ABO_Obj.h"
#include "launcher/BrixGraph.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FontDialog.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>

namespace {

// Finds a named component of the loaded layout and checks its type; a missing name or a component
// of another type throws EResNotFound, so ReadLayout stops at once rather than leaving a control
// null.
template <class T> T* LayoutComponent(TComponent* Root, const String& Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(Name));
    if (!c) throw EResNotFound(QStringLiteral("Component %1 not found in %2").arg(Name, Root->ClassName()));
    return c;
}

// Buttons never get smaller than the mouse lets them be.
constexpr int kMinSide = TBrixGraph::MinSide;
// Pixels per click of the arrow buttons, both for the position edits and for moving buttons.
constexpr int kStep = 10;

// Ok is false when the trimmed text is not an integer; callers then ignore the returned value.
int ValueOf(TBrixActiveEdit* Edit, bool& Ok) {
    int v = 0;
    Ok = TryStrToInt(Edit->Text().trimmed(), v);
    return v;
}

} // namespace

// Every control pointer stays null until ReadLayout binds it.
TFrmActiveBrd::TFrmActiveBrd(TComponent* AOwner) : TBrixTitleForm(AOwner) {}

// Both watched pointers are cleared first, so their free notifications are removed before the
// window goes; then the board learns that its inspector is gone.
TFrmActiveBrd::~TFrmActiveBrd() {
    SetNod(nullptr);
    SetFirstSelected(nullptr);
    if (FBoard) FBoard->InspectorFreed(this);
}

// Any index outside 0..PaletteSize-1 gives white.
TColor TFrmActiveBrd::PaletteColor(int Index) {
    static const TColor colors[PaletteSize] = {0xB8898A, 0xC79C4E, 0x36D6AE, 0x5FB6EF, 0x8C99F2,
                                               0,        0x91BD55, 0x465AEA, 0x995B5C};
    if (Index < 0 || Index >= PaletteSize) return clWhite;
    // The framework's own colour, as it stands now (a low-colour screen changes it at start).
    return Index == 5 ? clOther : colors[Index];
}

// The base class reads the layout first; each control is then looked up by its name.
void TFrmActiveBrd::ReadLayout() {
    TBrixTitleForm::ReadLayout();
    BClose = LayoutComponent<TImage>(this, "BClose");
    PCount = LayoutComponent<TPanel>(this, "PCount");
    BUnic = LayoutComponent<TBrixRadioButton>(this, "BUnic");
    BMulti = LayoutComponent<TBrixRadioButton>(this, "BMulti");
    PEdit = LayoutComponent<TPanel>(this, "PEdit");
    eActiune = LayoutComponent<TBrixActiveEdit>(this, "eActiune");
    BAct = LayoutComponent<TBrixButton>(this, "BAct");
    BDel = LayoutComponent<TBrixButton>(this, "BDel");
    eComanda = LayoutComponent<TBrixActiveEdit>(this, "eComanda");
    BrixButton13 = LayoutComponent<TBrixButton>(this, "BrixButton13");
    eText = LayoutComponent<TMemo>(this, "eText");
    BFont = LayoutComponent<TBrixButton>(this, "BFont");
    eColor = LayoutComponent<TBrixButton>(this, "eColor");
    eShape = LayoutComponent<TComboBox>(this, "eShape");
    eIs3D = LayoutComponent<TBrixActiveCheckBox>(this, "eIs3D");
    eUmbra = LayoutComponent<TBrixActiveCheckBox>(this, "eUmbra");
    eAlign = LayoutComponent<TBrixRadioGroup>(this, "eAlign");
    PPozitie = LayoutComponent<TPanel>(this, "PPozitie");
    eLeft = LayoutComponent<TBrixActiveEdit>(this, "eLeft");
    eTop = LayoutComponent<TBrixActiveEdit>(this, "eTop");
    eWidth = LayoutComponent<TBrixActiveEdit>(this, "eWidth");
    eHeight = LayoutComponent<TBrixActiveEdit>(this, "eHeight");
    PAll = LayoutComponent<TPanel>(this, "PAll");
    beo = LayoutComponent<TBrixButton>(this, "beo");
    bev = LayoutComponent<TBrixButton>(this, "bev");
    // Palette panels are named from 1 ("BPaleta1"), while FPaleta is indexed from 0.
    for (int i = 0; i < PaletteSize; ++i) {
        FPaleta[i] = LayoutComponent<TPanel>(this, "BPaleta" + IntToStr(i + 1));
        FPaleta[i]->SetColor(PaletteColor(i));
    }
    // Starts with no button and no board, so the edit and position panels start disabled.
    Init(nullptr, nullptr);
}

// --- what is shown ---------------------------------------------------------------------------------------

void TFrmActiveBrd::SetNod(TBrixGraph* Value) {
    // When the same button is also FFirstSelected, its notification is kept, because removing it
    // would end the watch that FFirstSelected still needs.
    if (FNod == Value) return;
    // The shown button may go with the board (deleted, or the board read again): it tells us then.
    if (FNod && FNod != FFirstSelected) FNod->RemoveFreeNotification(this);
    FNod = Value;
    if (FNod) FNod->FreeNotification(this);
}

void TFrmActiveBrd::SetFirstSelected(TBrixGraph* Value) {
    if (FFirstSelected == Value) return;
    // Same rule as SetNod: the watch stays while FNod still holds this button.
    if (FFirstSelected && FFirstSelected != FNod) FFirstSelected->RemoveFreeNotification(this);
    FFirstSelected = Value;
    if (FFirstSelected) FFirstSelected->FreeNotification(this);
}

// Either watched pointer that names the removed component is cleared, so no stale button is ever
// read.
void TFrmActiveBrd::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixTitleForm::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent) return;
    if (AComponent == FFirstSelected) FFirstSelected = nullptr;
    if (AComponent == FNod) {
        FNod = nullptr;
        // The controls keep nothing of it; the board's other buttons stay to be counted.
        if (!(ComponentState().Contains(csDestroying))) Init(nullptr, FColl);
    }
}

// Over the visible close image the hit becomes HTCLIENT, whatever the base reported, so the image
// receives its click.
void TFrmActiveBrd::WMNCHitTest(TWMNCHitTest& Message) {
    TBrixTitleForm::WMNCHitTest(Message);
    if (BClose && BClose->Visible() && BClose->BoundsRect().Contains(ScreenToClient(Message.Pos())))
        Message.Result = HTCLIENT;
}

// Zero when no board is loaded.
int TFrmActiveBrd::CountSelected() const {
    if (!FColl) return 0;
    int n = 0;
    for (TBrixGraph* b : FColl->IconsColl())
        if (b->Selectat()) ++n;
    return n;
}

void TFrmActiveBrd::SetPCountCaption(int N) {
    PCount->SetCaption(IntToStr(N) + " (obiecte selectate)");
}

void TFrmActiveBrd::ShowBounds() {
    if (!FNod) return;
    eLeft->SetText(IntToStr(FNod->Left()));
    eTop->SetText(IntToStr(FNod->Top()));
    eWidth->SetText(IntToStr(FNod->Width()));
    eHeight->SetText(IntToStr(FNod->Height()));
}

// Clearing FLoaded makes the SetText calls below fire change events that ValueChanged ignores.
void TFrmActiveBrd::Init(TBrixGraph* Nod, TABO_Obj* Coll) {
    FLoaded = false;
    // Loaded again at the end, also when filling fails.
    TScopeExit loaded([this] { FLoaded = true; });
    FColl = Coll;
    SetNod(Nod);
    SetFirstSelected(Nod);
    SetPCountCaption(CountSelected());
    // The edit and position panels are enabled only when a button is loaded.
    PEdit->SetEnabled(Nod != nullptr);
    PPozitie->SetEnabled(Nod != nullptr);
    if (!Nod) {
        eActiune->SetText(String());
        eComanda->SetText(String());
        return;
    }
    eActiune->SetText(Nod->Action() ? Nod->Action()->Name() : String());
    eComanda->SetText(Nod->Command());
    String text = Nod->Text();
    // A '#' in the caption stands for a line break: "Open#File" is shown as two lines.
    text.replace(u'#', QStringLiteral("\r\n"));
    eText->SetText(text);
    eColor->SetColor(Nod->EnabledColor());
    eText->SetColor(Nod->EnabledColor());
    BFont->Font()->Assign(Nod->Font());
    eText->Font()->Assign(Nod->Font());
    eShape->SetItemIndex(Nod->Shape());
    eIs3D->SetChecked(Nod->Is3D());
    eUmbra->SetChecked(Nod->TxtShadow());
    // The radio group holds three items: 0 is text at the top, 2 at the bottom, and 1 is the
    // middle when neither flag is set.
    eAlign->SetItemIndex(Nod->IsTxtTop() ? 0 : Nod->IsTxtBottom() ? 2 : 1);
    ShowBounds();
}

// --- changes -----------------------------------------------------------------------------------------------

bool TFrmActiveBrd::MultiSelect() const {
    return BMulti->Checked();
}

// The position panel is shown only for a single button, and the group panel only in multi-select
// mode.
void TFrmActiveBrd::SetMultiSelect(bool Value) {
    if (Value)
        BMulti->SetChecked(true);
    else
        BUnic->SetChecked(true);
    PPozitie->SetVisible(!Value);
    PAll->SetVisible(Value);
}

template <class F> void TFrmActiveBrd::ForSelected(F Fn) {
    if (!FColl) return;
    // A copy: a change may reorder the board's list (a button brought to the front).
    const std::vector<TBrixGraph*> all = FColl->IconsColl();
    for (TBrixGraph* b : all)
        if (b->Selectat()) Fn(b);
}

// In single mode only FNod changes, even when other buttons of the board are selected.
template <class F> void TFrmActiveBrd::ForTargets(F Fn) {
    if (MultiSelect())
        ForSelected(Fn);
    else if (FNod)
        Fn(FNod);
}

// Ignored while Init or a refresh is filling the controls.
void TFrmActiveBrd::ValueChanged(TObject* Sender) {
    if (!FLoaded) return;
    ForTargets([&](TBrixGraph* b) { SetValue(Sender, b); });
    // What the button took, within its window, is what the numbers show.
    if (Sender == eLeft || Sender == eTop || Sender == eWidth || Sender == eHeight) {
        // ShowBounds writes the edits, and their change events would apply the values again; the
        // scoped value restores FLoaded afterwards.
        TScopedValue<bool> quiet(FLoaded, false);
        ShowBounds();
    }
}

// The change is counted before the value is applied, and only the branch that matches Sender runs.
void TFrmActiveBrd::SetValue(TObject* Sender, TBrixGraph* B) {
    if (!B) return;
    B->IncABOObjChanges();
    if (Sender == eComanda) {
        B->SetCommand(eComanda->Text());
        // A non-empty command replaces the action, so the action edit is shown again from the
        // button.
        eActiune->SetText(B->Action() ? B->Action()->Name() : String());
        // The caption becomes the command's file name without its extension: "/data/report.pdf"
        // gives "report".
        if (!eComanda->Text().isEmpty()) eText->SetText(GetNumeFaraExtensie(eComanda->Text()));
    } else if (Sender == eText) {
        B->SetText(eText->Lines()->Text());
    } else if (Sender == eColor) {
        B->SetColor(eColor->Color());
        eText->SetColor(eColor->Color());
    } else if (Sender == BFont) {
        B->Font()->Assign(BFont->Font());
        eText->Font()->Assign(BFont->Font());
    } else if (Sender == eShape) {
        const int shape = eShape->ItemIndex();
        // ItemIndex -1 (nothing chosen) leaves the shape as it is.
        if (shape >= 0) B->SetShape(shape);
        // Lines, the frame and the connectors have no depth; the box keeps its tick until the next load.
        if (shape > gsEllipse) B->SetIs3D(false);
    } else if (Sender == eIs3D) {
        B->SetIs3D(eIs3D->Checked());
    } else if (Sender == eUmbra) {
        B->SetTxtShadow(eUmbra->Checked());
    } else if (Sender == eAlign) {
        const int i = eAlign->ItemIndex();
        if (i >= 0 && i <= 2) {
            B->SetIsTxtTop(i == 0);
            B->SetIsTxtBottom(i == 2);
        }
    } else if (Sender == eLeft || Sender == eTop || Sender == eWidth || Sender == eHeight) {
        bool ok = false;
        const int v = ValueOf(static_cast<TBrixActiveEdit*>(Sender), ok);
        // Text that is not a number changes nothing and skips the repaint.
        if (!ok) return;
        // Inside the window and no smaller than the mouse may make it, as a drag keeps it.
        TWinControl* parent = B->Parent();
        // A button without a parent has no window limit.
        const int pw = parent ? parent->ClientWidth() : 0x7FFFFFFF;
        const int ph = parent ? parent->ClientHeight() : 0x7FFFFFFF;
        int l = B->Left(), t = B->Top(), w = B->Width(), h = B->Height();
        if (Sender == eLeft) l = v;
        if (Sender == eTop) t = v;
        if (Sender == eWidth) w = v;
        if (Sender == eHeight) h = v;
        // A size grows up to the window's edge from where the button stands; a position goes as far as
        // the button's size lets it.
        w = std::max(kMinSide, std::min(w, Sender == eWidth ? pw - std::max(0, l) : pw));
        h = std::max(kMinSide, std::min(h, Sender == eHeight ? ph - std::max(0, t) : ph));
        l = std::max(0, std::min(l, pw - w));
        t = std::max(0, std::min(t, ph - h));
        B->SetBounds(l, t, w, h);
    }
    B->Invalidate();
}

// --- steps and moves ------------------------------------------------------------------------------------

void TFrmActiveBrd::Increment(TBrixActiveEdit* Edit) {
    bool ok = false;
    const int v = ValueOf(Edit, ok);
    // Text that cannot be read counts as 0, so a step from it gives 10.
    Edit->SetText(IntToStr((ok ? v : 0) + kStep));
    ValueChanged(Edit);
}

void TFrmActiveBrd::Decrement(TBrixActiveEdit* Edit) {
    bool ok = false;
    const int v = ValueOf(Edit, ok);
    // Never goes below 0: 5 minus a step gives 0.
    Edit->SetText(IntToStr(std::max(0, (ok ? v : 0) - kStep)));
    ValueChanged(Edit);
}

namespace {
// The edit an arrow button beside it steps: the one on the same row of the position panel.
TBrixActiveEdit* EditOfArrow(TFrmActiveBrd* Form, TObject* Sender) {
    // Returns nullptr for any other name, and the click then does nothing.
    const String name =
        dynamic_cast<TComponent*>(Sender) ? static_cast<TComponent*>(Sender)->Name() : String();
    if (name.startsWith("BLeft")) return Form->eLeft;
    if (name.startsWith("BTop")) return Form->eTop;
    if (name.startsWith("BWidth")) return Form->eWidth;
    if (name.startsWith("BHeight")) return Form->eHeight;
    return nullptr;
}
} // namespace

void TFrmActiveBrd::IncrementClick(TObject* Sender) {
    if (TBrixActiveEdit* e = EditOfArrow(this, Sender)) Increment(e);
}

void TFrmActiveBrd::DecrementClick(TObject* Sender) {
    if (TBrixActiveEdit* e = EditOfArrow(this, Sender)) Decrement(e);
}

// Each target moves by the same offset and keeps its size.
void TFrmActiveBrd::MoveObj(int dx, int dy) {
    if (!FLoaded) return;
    ForTargets([&](TBrixGraph* b) {
        b->SetBounds(b->Left() + dx, b->Top() + dy, b->Width(), b->Height());
        // A move is a change like any other: closing the window saves it.
        b->IncABOObjChanges();
        b->Invalidate();
    });
    TScopedValue<bool> quiet(FLoaded, false);
    ShowBounds();
}

// Names that match none of the four arrows do nothing.
void TFrmActiveBrd::MutaClick(TObject* Sender) {
    const String name =
        dynamic_cast<TComponent*>(Sender) ? static_cast<TComponent*>(Sender)->Name() : String();
    if (name == "BMutaStanga") MoveObj(-kStep, 0);
    if (name == "BMutaDreapta") MoveObj(kStep, 0);
    if (name == "BMutaSus") MoveObj(0, -kStep);
    if (name == "BMutaJos") MoveObj(0, kStep);
}

// Enter applies the value and is swallowed. Digits and backspace pass; every other key is dropped,
// so no minus sign can be typed.
void TFrmActiveBrd::NumberKeyPress(TObject* Sender, Char& Key) {
    if (Key == u'\r') {
        Key = QChar(0);
        ValueChanged(Sender);
        return;
    }
    if (Key == u'\b' || (Key >= u'0' && Key <= u'9')) return;
    Key = QChar(0);
}

// --- groups ----------------------------------------------------------------------------------------------

void TFrmActiveBrd::AlignClick(TObject* Sender) {
    auto* button = dynamic_cast<TComponent*>(Sender);
    TBrixGraph* r = FFirstSelected;
    if (!button || !FLoaded || !MultiSelect() || !r) return;
    const int tag = static_cast<int>(button->Tag());
    int target = 0;
    switch (tag) {
    case 1:
        target = r->Left();
        break;
    case 2:
        target = r->Left() + r->Width();
        break;
    case 3:
        target = r->Left() + r->Width() / 2;
        break;
    case 11:
        target = r->Top();
        break;
    case 12:
        target = r->Top() + r->Height();
        break;
    case 13:
        target = r->Top() + r->Height() / 2;
        break;
    default:
        return;
    }
    ForSelected([&](TBrixGraph* b) {
        switch (tag) {
        case 1:
            b->SetLeft(target);
            break;
        case 2:
            b->SetLeft(target - b->Width());
            break;
        case 3:
            b->SetLeft(target - b->Width() / 2);
            break;
        case 11:
            b->SetTop(target);
            break;
        case 12:
            b->SetTop(target - b->Height());
            break;
        case 13:
            b->SetTop(target - b->Height() / 2);
            break;
        default:
            break;
        }
        b->IncABOObjChanges();
        b->Invalidate();
    });
}

// Needs at least three buttons on the board and two selected. The first and last ends are found by
// position, but the buttons between them are chained in list order, each placed one gap after the
// one placed before it.
void TFrmActiveBrd::Spread(bool Vertical) {
    if (!FLoaded || !MultiSelect() || !FColl || FColl->IconsColl().size() < 3) return;
    auto pos = [Vertical](TBrixGraph* b) { return Vertical ? b->Top() : b->Left(); };
    auto size = [Vertical](TBrixGraph* b) { return Vertical ? b->Height() : b->Width(); };
    // The ends are found among the selected buttons themselves, so that buttons standing at 0 (or
    // beyond the window) have ends too; ties go to the first in list order.
    std::vector<TBrixGraph*> selected;
    ForSelected([&](TBrixGraph* b) { selected.push_back(b); });
    if (selected.size() < 2) return;
    TBrixGraph* first = selected.front();
    TBrixGraph* last = selected.front();
    int sum = 0;
    for (TBrixGraph* b : selected) {
        if (pos(b) < pos(first)) first = b;
        if (pos(b) > pos(last)) last = b;
        sum += size(b);
    }
    const int n = static_cast<int>(selected.size());
    // Example: selected buttons at 0 (size 50), 70 (size 30) and 200 (size 40): span 200, sizes
    // before the last 80, gap (200-80)/2 = 60. The middle button goes to 0+50+60 = 110 and the
    // last to 110+30+60 = 200. Integer division drops any remainder.
    const int gap = ((pos(last) - pos(first)) - (sum - size(last))) / (n - 1);
    // Brought to the front for good: the board stacks its buttons by their ordinals when it reads them.
    auto toFront = [this](TBrixGraph* b) {
        // Every call takes a new, higher ordinal, so later buttons lie above earlier ones.
        b->SetIndexLocal(++FColl->MaxActionIndex);
        b->BringToFront();
    };
    toFront(first);
    // In list order, each after the one placed before it.
    TBrixGraph* previous = first;
    for (TBrixGraph* b : selected) {
        if (b == first) continue;
        const int at = pos(previous) + size(previous) + gap;
        if (Vertical)
            b->SetTop(at);
        else
            b->SetLeft(at);
        b->IncABOObjChanges();
        toFront(b);
        previous = b;
    }
}

void TFrmActiveBrd::beoClick(TObject*) {
    Spread(false);
}

void TFrmActiveBrd::bevClick(TObject*) {
    Spread(true);
}

// --- the other controls --------------------------------------------------------------------------------

String TFrmActiveBrd::GetNumeFaraExtensie(const String& FileName) {
    // Only the last extension is removed: "report.pdf" gives "report"; a name without a dot is
    // returned whole.
    const String name = ExtractFileName(FileName);
    const String ext = ExtractFileExt(name);
    return ext.isEmpty() ? name : name.left(name.size() - ext.size());
}

// The count is read again, since the selection on the board may have changed while this window was
// hidden.
void TFrmActiveBrd::FormShow(TObject*) {
    SetPCountCaption(CountSelected());
}

void TFrmActiveBrd::FormActivate(TObject*) {
    SetPCountCaption(CountSelected());
}

// Both watches are released before the window closes.
void TFrmActiveBrd::BCloseClick(TObject*) {
    SetFirstSelected(nullptr);
    SetNod(nullptr);
    Close();
}

void TFrmActiveBrd::BUnicClick(TObject*) {
    SetMultiSelect(false);
}

void TFrmActiveBrd::BMultiClick(TObject*) {
    SetMultiSelect(true);
}

// The button is held in a local, and the window is refilled only if it is still the shown button
// after the handler, because the handler may have replaced or removed it.
void TFrmActiveBrd::BActClick(TObject*) {
    TBrixGraph* nod = FNod;
    if (!nod || !nod->OnSetAction) return;
    nod->OnSetAction(nod);
    // The menu's choice may have taken the action, the command and the text: show them as they are now.
    if (FNod == nod) Init(nod, FColl);
}

// Clears both the action and the command. FLoaded is cleared while the edits are emptied, so the
// empty command text is not applied back to the button.
void TFrmActiveBrd::BDelClick(TObject*) {
    if (!FNod) return;
    FNod->SetAction(nullptr);
    FNod->SetCommand(String());
    FNod->IncABOObjChanges();
    FNod->Invalidate();
    TScopedValue<bool> quiet(FLoaded, false);
    eActiune->SetText(String());
    eComanda->SetText(String());
}

void TFrmActiveBrd::BrixButton13Click(TObject*) {
    String name = eComanda->Text();
    bool chosen = false;
    {
        // The chooser is a window of its own: above everything, this one would hide it while it waits.
        const TFormStyle style = FormStyle();
        SetFormStyle(fsNormal);
        TScopeExit back([this, style] { SetFormStyle(style); });
        // name goes in as the current command and comes back as the chosen file; it is used only
        // when the user confirms.
        chosen = Open_FileName(" |*.*", name);
    }
    if (chosen) eComanda->SetText(name);
}

// The chosen font goes through ValueChanged, so in multi-select mode it reaches every selected
// button.
void TFrmActiveBrd::BFontClick(TObject*) {
    TFontDialog dialog(nullptr);
    dialog.SetOptions(TFontDialogOptions{fdEffects, fdScreenFonts});
    dialog.SetFont(BFont->Font());
    if (!dialog.Execute()) return;
    BFont->Font()->Assign(dialog.Font());
    ValueChanged(BFont);
}

void TFrmActiveBrd::eColorClick(TObject*) {
    eColor->SetColor(BrixChooseColor(eColor->Color()));
    ValueChanged(eColor);
}

// A palette panel's own colour becomes the face colour, applied through ValueChanged just as the
// colour chooser's result is.
void TFrmActiveBrd::PaletaClick(TObject* Sender) {
    auto* panel = dynamic_cast<TPanel*>(Sender);
    if (!panel) return;
    eColor->SetColor(panel->Color());
    ValueChanged(eColor);
}

namespace {
// Runs during static initialisation. It registers the class and the names that the layout's events
// bind to, so a handler missing here cannot be bound from the layout.
const bool registered = [] {
    RegisterClassInfo<TFrmActiveBrd, TBrixTitleForm>("TFrmActiveBrd");
    RegisterMethod<TFrmActiveBrd>("FormShow", &TFrmActiveBrd::FormShow);
    RegisterMethod<TFrmActiveBrd>("FormActivate", &TFrmActiveBrd::FormActivate);
    RegisterMethod<TFrmActiveBrd>("BCloseClick", &TFrmActiveBrd::BCloseClick);
    RegisterMethod<TFrmActiveBrd>("BUnicClick", &TFrmActiveBrd::BUnicClick);
    RegisterMethod<TFrmActiveBrd>("BMultiClick", &TFrmActiveBrd::BMultiClick);
    RegisterMethod<TFrmActiveBrd>("BActClick", &TFrmActiveBrd::BActClick);
    RegisterMethod<TFrmActiveBrd>("BDelClick", &TFrmActiveBrd::BDelClick);
    RegisterMethod<TFrmActiveBrd>("BrixButton13Click", &TFrmActiveBrd::BrixButton13Click);
    RegisterMethod<TFrmActiveBrd>("BFontClick", &TFrmActiveBrd::BFontClick);
    RegisterMethod<TFrmActiveBrd>("eColorClick", &TFrmActiveBrd::eColorClick);
    RegisterMethod<TFrmActiveBrd>("PaletaClick", &TFrmActiveBrd::PaletaClick);
    RegisterMethod<TFrmActiveBrd>("ValueChanged", &TFrmActiveBrd::ValueChanged);
    RegisterMethod<TFrmActiveBrd>("NumberKeyPress", &TFrmActiveBrd::NumberKeyPress);
    RegisterMethod<TFrmActiveBrd>("IncrementClick", &TFrmActiveBrd::IncrementClick);
    RegisterMethod<TFrmActiveBrd>("DecrementClick", &TFrmActiveBrd::DecrementClick);
    RegisterMethod<TFrmActiveBrd>("MutaClick", &TFrmActiveBrd::MutaClick);
    RegisterMethod<TFrmActiveBrd>("AlignClick", &TFrmActiveBrd::AlignClick);
    RegisterMethod<TFrmActiveBrd>("beoClick", &TFrmActiveBrd::beoClick);
    RegisterMethod<TFrmActiveBrd>("bevClick", &TFrmActiveBrd::bevClick);
    return true;
}();
} // namespace
