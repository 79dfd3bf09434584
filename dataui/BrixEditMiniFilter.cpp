/*
 * Shows a small filter dialog: the user picks a comparison from the list Pozitie, whose items
 * depend on the kind (text, number, date or yes/no), and types a value into the one edit that the
 * choice shows. ReadLayout binds the named layout parts and wires the key and click handlers, then
 * SetKind fills the list. On OK, DoClose turns the position and the texts into a condition string
 * through MiniFilterCondition. GetEditMiniFilter makes the form, places it at the filter grid's
 * current cell, shows it modally and appends the condition to that cell.
 */
#include "dataui/BrixEditMiniFilter.h"

#include "data/Rotunjiri.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixInputDlg.h"
#include "framework/MLCtrl32.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/TypInfo.h"

#include <algorithm>
#include <memory>

namespace {

// Finds a named part of the loaded layout and casts it to T; a missing part, or one of another
// class, throws EComponentError naming the form class and the part, so a mismatched layout fails
// here instead of later on a null pointer.
template <class T> T* LayoutPart(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EComponentError(String("The layout of ") + Root->ClassName() + " lacks " + Name);
    return c;
}

// Whether an edit of the kind takes the typed character (Enter, Escape and Backspace always).
bool MiniFilterKeyAllowed(int Kind, Char Key) {
    const ushort k = Key.unicode();
    // Backspace, Enter and Escape pass for every kind, so the key-down handlers still receive
    // them.
    if (k == 8 || k == 13 || k == 27) return true;
    const bool digit = Key >= u'0' && Key <= u'9';
    switch (Kind) {
    case fkText:
        return digit || Key.isLetter() || Key == u' ' || Key == u'-' || Key == u'.' || Key == u'_';
    case fkNumber:
        return digit || Key == u'-';
    case fkDate:
        return digit || Key == u'.';
    // Any other kind, yes/no included, takes no typed character.
    default:
        return false;
    }
}

} // namespace

// Builds the condition for a kind and list position from the value V and, for an interval, its end
// V2; an empty result means no condition. Example: number, position 4, V "3", V2 "9" gives "3",
// then the separator, then "9"; position 1 gives "!=3"; text at position 2 gives "!" + V. Yes/no
// ignores the values: position 0 gives "D", 1 gives "N".
String MiniFilterCondition(int Kind, int Position, const String& V, const String& V2) {
    const String sep = IntervalSeparator;
    if (Kind == fkYesNo) return Position == 0 ? String("D") : Position == 1 ? String("N") : String();
    // Without a value no condition is made, whatever the position.
    if (V.isEmpty()) return String();
    // Without its end an interval would be an open bound, which the user did not choose.
    if (Position == 4 && V2.isEmpty()) return String();
    switch (Kind) {
    case fkText:
        switch (Position) {
        case 0:
            return V;
        case 1:
            return V + sep;
        case 2:
            return "!" + V;
        default:
            return String();
        }
    case fkNumber:
    case fkDate:
        // A number's equality is written out; a date's is the bare value.
        switch (Position) {
        case 0:
            return Kind == fkNumber ? String("=" + V) : V;
        case 1:
            return (Kind == fkNumber ? "!=" : "!") + V;
        case 2:
            return V + sep;
        case 3:
            return sep + V;
        case 4:
            return V + sep + V2;
        default:
            return String();
        }
    default:
        return String();
    }
}

TEditMiniFilterForm::TEditMiniFilterForm(TComponent* AOwner) : TBrixTitleForm(AOwner) {}

TEditMiniFilterForm::TEditMiniFilterForm(TComponent* AOwner, const String& AName) : TBrixTitleForm(AOwner) {
    SetName(AName);
}

// The parts are looked up after the base reading; SetKind(fkText) at the end fills the list, so
// the form is usable before a caller sets its kind.
void TEditMiniFilterForm::ReadLayout() {
    TBrixTitleForm::ReadLayout();
    BCancelClose = LayoutPart<TBrixNiceButton>(this, "BCancelClose");
    PDisplayName = LayoutPart<TPanel>(this, "PDisplayName");
    Pozitie = LayoutPart<TBrixActiveListBox>(this, "Pozitie");
    EEgal = LayoutPart<TBrixActiveEdit>(this, "EEgal");
    EDiferit = LayoutPart<TBrixActiveEdit>(this, "EDiferit");
    EMaiMare = LayoutPart<TBrixActiveEdit>(this, "EMaiMare");
    EMaiMic = LayoutPart<TBrixActiveEdit>(this, "EMaiMic");
    EStart = LayoutPart<TBrixActiveEdit>(this, "EStart");
    EEnd = LayoutPart<TBrixActiveEdit>(this, "EEnd");
    BOK = LayoutPart<TBrixNiceButton>(this, "BOK");
    for (TBrixActiveEdit* e : {EEgal, EDiferit, EMaiMare, EMaiMic, EStart, EEnd}) {
        e->OnKeyPress = [this](TObject* Sender, Char& Key) { EditKeyPress(Sender, Key); };
        e->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) {
            EditKeyDown(Sender, Key, Shift);
        };
    }
    Pozitie->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) {
        ListKeyDown(Sender, Key, Shift);
    };
    Pozitie->OnClick = [this](TObject*) { ShowChosenEdit(); };
    Pozitie->OnDblClick = [this](TObject*) { ListEnter(); };
    SetKind(fkText);
}

bool TEditMiniFilterForm::CloseQuery() {
    if (!TBrixTitleForm::CloseQuery()) return false;
    // Only an accepted interval (position 4) of a number or date is checked; every other close
    // goes ahead.
    if (ModalResult() != mrOk || FKind == fkYesNo || FKind == fkText || Pozitie->ItemIndex() != 4)
        return true;
    const bool start = !EStart->Text().isEmpty(), end = !EEnd->Text().isEmpty();
    // Both ends filled or both empty passes; with only one filled, the empty edit takes the focus
    // and the form stays open, e.g. start "5" with an empty end focuses EEnd.
    if (start == end) return true;
    TBrixActiveEdit* empty = start ? EEnd : EStart;
    if (empty->CanFocus()) empty->SetFocus();
    return false;
}

// An unknown kind falls back to text. The list order must match MiniFilterCondition's positions,
// and the first item is selected with its edit shown.
void TEditMiniFilterForm::SetKind(int Value) {
    FKind = Value;
    TMLCtrl32* t = MLCtrl32();
    TStrings* items = Pozitie->Items();
    items->Clear();
    switch (Value) {
    case fkNumber:
        for (auto* m :
             {t->mlEgalCu, t->mlDiferitDe, t->mlMaiMareSauEgalCu, t->mlMaiMicSauEgalCu, t->mlInIntervalul})
            items->Add(m->Text());
        break;
    case fkDate:
        for (auto* m : {t->mlEgalaCu, t->mlDiferitaDe, t->mlIncepandCu, t->mlTerminandCu, t->mlInIntervalul})
            items->Add(m->Text());
        break;
    case fkYesNo:
        for (auto* m : {t->mlCuValoareaDa, t->mlCuValoareaNu})
            items->Add(m->Text());
        break;
    default:
        FKind = fkText;
        for (auto* m : {t->mlContineTextul, t->mlIncepeCuTextul, t->mlNuContineTextul})
            items->Add(m->Text());
        break;
    }
    Pozitie->SetItemIndex(0);
    ShowChosenEdit();
}

// One edit per position 0 to 4, EStart serving the interval; yes/no and positions outside the list
// give none. With three items, text reaches only the first three edits.
TBrixActiveEdit* TEditMiniFilterForm::EditOfPosition(int Position) const {
    if (FKind == fkYesNo || Position < 0 || Position >= Pozitie->Items()->Count()) return nullptr;
    TBrixActiveEdit* const rows[] = {EEgal, EDiferit, EMaiMare, EMaiMic, EStart};
    return Position < 5 ? rows[Position] : nullptr;
}

void TEditMiniFilterForm::ShowChosenEdit() {
    const int at = Pozitie->ItemIndex();
    TBrixActiveEdit* chosen = EditOfPosition(at);
    for (TBrixActiveEdit* e : {EEgal, EDiferit, EMaiMare, EMaiMic, EStart})
        e->SetVisible(e == chosen);
    // EEnd shows only next to EStart, for the interval.
    EEnd->SetVisible(chosen == EStart);
}

void TEditMiniFilterForm::DoShow() {
    TBrixTitleForm::DoShow();
    // Focus goes to the chosen edit, else to the list, as for yes/no, which has no edit.
    TBrixActiveEdit* e = EditOfPosition(Pozitie->ItemIndex());
    if (e && e->CanFocus())
        e->SetFocus();
    else if (Pozitie->CanFocus())
        Pozitie->SetFocus();
}

void TEditMiniFilterForm::DoClose(TCloseAction& Action) {
    // Cleared first so a close without OK leaves Result empty; on OK the chosen edit's text (empty
    // when there is none) and EEnd's text build it.
    Result.clear();
    if (ModalResult() == mrOk) {
        const int at = Pozitie->ItemIndex();
        TBrixActiveEdit* e = EditOfPosition(at);
        Result = MiniFilterCondition(FKind, at, e ? e->Text() : String(), EEnd->Text());
    }
    TBrixTitleForm::DoClose(Action);
}

void TEditMiniFilterForm::EditKeyPress(TObject*, Char& Key) {
    // A refused character is replaced by the null Char, which drops it.
    if (!MiniFilterKeyAllowed(FKind, Key)) Key = Char();
}

void TEditMiniFilterForm::EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    auto* e = dynamic_cast<TBrixActiveEdit*>(Sender);
    // Keys pressed with Shift, Ctrl or Alt keep their default handling.
    if (!e || !Shift.Empty()) return;
    switch (Key) {
    case VK_RETURN:
        Key = 0;
        // Enter in the interval's start moves on to its end; in any other edit it accepts the
        // dialog.
        if (e == EStart) {
            if (EEnd->CanFocus()) EEnd->SetFocus();
        } else {
            SetModalResult(mrOk);
        }
        break;
    case VK_ESCAPE:
        Key = 0;
        SetModalResult(mrCancel);
        break;
    case VK_LEFT:
        // Left from an edit whose Tag is 1 goes to the list, and from EEnd to EStart; otherwise it
        // moves the caret as usual.
        if (e->Tag() == 1) {
            Key = 0;
            if (Pozitie->CanFocus()) Pozitie->SetFocus();
        } else if (e == EEnd) {
            Key = 0;
            if (EStart->CanFocus()) EStart->SetFocus();
        }
        break;
    case VK_RIGHT:
        if (e == EStart) {
            Key = 0;
            if (EEnd->CanFocus()) EEnd->SetFocus();
        }
        break;
    case VK_UP:
    case VK_DOWN: {
        // The choice moves, and the new position's edit takes the focus.
        const int at =
            std::clamp(Pozitie->ItemIndex() + (Key == VK_UP ? -1 : 1), 0, Pozitie->Items()->Count() - 1);
        Key = 0;
        // The clamp keeps the index inside the list, so Up on the first item stays there.
        Pozitie->SetItemIndex(at);
        ShowChosenEdit();
        ListEnter();
        break;
    }
    default:
        break;
    }
}

void TEditMiniFilterForm::ListKeyDown(TObject*, Word& Key, TShiftState Shift) {
    // In the list, Enter moves to the chosen edit (or accepts for yes/no), while Up and Down only
    // move the choice and keep the focus in the list.
    if (!Shift.Empty()) return;
    if (Key == VK_RETURN) {
        Key = 0;
        ShowChosenEdit();
        ListEnter();
    } else if (Key == VK_ESCAPE) {
        Key = 0;
        SetModalResult(mrCancel);
    } else if (Key == VK_UP || Key == VK_DOWN) {
        const int at =
            std::clamp(Pozitie->ItemIndex() + (Key == VK_UP ? -1 : 1), 0, Pozitie->Items()->Count() - 1);
        Key = 0;
        Pozitie->SetItemIndex(at);
        ShowChosenEdit();
    }
}

void TEditMiniFilterForm::ListEnter() {
    // A yes/no choice needs no value, so entering it accepts at once.
    if (FKind == fkYesNo) {
        SetModalResult(mrOk);
        return;
    }
    TBrixActiveEdit* e = EditOfPosition(Pozitie->ItemIndex());
    if (e && e->CanFocus()) e->SetFocus();
}

// Returns the modal result. The form goes just below the current cell, pulled left to fit the
// screen width; if it would run past the bottom it goes above the cell. Example: a screen 1080
// high, a form 300 high and a cell bottom at 900 give 1200 > 1080, so the form's bottom meets the
// cell's top.
int GetEditMiniFilter(TStringGrid* FilterGrid, const String& Caption, int Kind) {
    TComponent* owner = Application;
    std::unique_ptr<TEditMiniFilterForm> form(
        TEditMiniFilterForm::Create(owner, BrixFreeComponentName(owner, "EditMiniFilterForm")));
    form->SetKind(Kind);
    form->PDisplayName->SetCaption("  " + Caption);
    if (FilterGrid) {
        const TRect cell = FilterGrid->CellRect(FilterGrid->Col(), FilterGrid->Row());
        TPoint p = FilterGrid->ClientToScreen(TPoint(cell.Left, cell.Bottom));
        // Kept on the screen: a cell near the right or bottom edge would push the dialog off it.
        p.X = std::max(0, std::min(p.X, Screen->Width() - form->Width()));
        if (p.Y + form->Height() > Screen->Height()) {
            const TPoint above = FilterGrid->ClientToScreen(TPoint(cell.Left, cell.Top));
            p.Y = above.Y - form->Height();
        }
        p.Y = std::max(0, p.Y);
        form->SetBounds(p.X, p.Y, form->Width(), form->Height());
    }
    const int result = form->ShowModal();
    // A new condition is appended after ";" so the cell's earlier conditions stay; an open cell
    // editor is redrawn to show the new text.
    if (result == mrOk && FilterGrid && !form->Result.isEmpty()) {
        const int col = FilterGrid->Col();
        const int row = FilterGrid->Row();
        const String old = FilterGrid->Cells(col, row);
        FilterGrid->SetCells(col, row, old.isEmpty() ? form->Result : old + ";" + form->Result);
        if (FilterGrid->EditorMode()) FilterGrid->InvalidateEditor();
    }
    return result;
}

namespace {
// Registers the form class by name, with the title form as its base, once during static
// initialization.
const bool registered = [] {
    RegisterClassInfo<TEditMiniFilterForm, TBrixTitleForm>("TEditMiniFilterForm");
    return true;
}();
} // namespace
