/*
 * Binds four controls (an edit, a combo, a radio group and a check box) to dataset fields and
 * registers them with their properties for layouts. The edit sends typed text through UpdateData,
 * which completes dates with the working month and year, evaluates numeric expressions, calls the
 * user handler, validates, and only then writes the field. The combo can keep each whole pick-list
 * entry in FOrigItems, in step with the texts it shows; it tracks the list's window messages to
 * stay in step, and decodes and encodes the field through those entries. The radio group and the
 * check box each own a TFieldDataLink whose callbacks are wired in the constructor and cut in the
 * destructor, and they write the record when they lose focus.
 */
#include "dataui/BrixDBActiveCtrls.h"

#include "data/BrixDBCtrl32Tools.h"
#include "data/BrixDBTables.h"
#include "data/Rotunjiri.h"
#include "framework/BrixColorFor.h"
#include "framework/BrixCtrl32Tools.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/MLCtrl32.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"
#include "platform/os/StringList.h"

#include <algorithm>

// Hook for an on-screen keyboard; while it is null, the edit's DoTouchScreen does nothing.
TBrixDBFieldKeyboardFunc BrixDBFieldKeyboard = nullptr;

namespace {

// The colour a data control takes while an on-screen keyboard types into it.
constexpr TColor TouchColor = static_cast<TColor>(8438396);

bool IsDateType(TFieldType T) {
    return T == ftTimeStamp || T == ftDateTime || T == ftDate;
}

// Only float and FMTBcd fields count as numbers, so only those get expression evaluation, the
// decimal-point swap and the '*' and '/' pass.
bool IsNumberType(TFieldType T) {
    return T == ftFloat || T == ftFMTBcd;
}

// A password's text never reaches the trace.
String TracedText(const TCustomEdit* Edit, const String& Text) {
    // Any nonzero password character hides the text.
    return Edit->PasswordChar().unicode() ? String("***") : Text;
}

// The working month and year, or today's while none is set.
void WorkingMonthYear(Word& Month, Word& Year) {
    // A set working month wins over the calendar; otherwise the month and year come from today's
    // date.
    if (AreLunaLucru()) {
        Month = static_cast<Word>(LunaLucru);
        Year = static_cast<Word>(AnLucru);
        return;
    }
    Word d = 0;
    DecodeDate(Date(), Year, Month, d);
}

} // namespace

// Fails, and leaves Value untouched, on an hour outside 0..23 or a minute outside 0..59. It also
// fails when an active edit that uses DefaultMonthYear is given a date outside the working month.
bool BrixDBAcceptPickedDate(TWinControl* Output, TDateTime Date, int Hour, int Minute, TDateTime& Value) {
    if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59) return false;
    auto* edit = dynamic_cast<TBrixDBActiveEdit*>(Output);
    if (edit && edit->DefaultMonthYear() && !EsteInLunaLucru(Date)) {
        SHOW_ERROR_MESSAGE(MLCtrl32()->mlNuPotiSetaODataCeNuApartineLuniiDeLucru->Text());
        return false;
    }
    // Drops Date's time part and adds the time as a fraction of a day: 6:30 gives 390 / 1440 =
    // 0.2708 of a day.
    Value = static_cast<TDateTime>(static_cast<int>(Date)) + (Hour * 60 + Minute) / 24.0 / 60.0;
    return true;
}

// --- edit ------------------------------------------------------------------------------------------------

TBrixDBActiveEdit::TBrixDBActiveEdit(TComponent* AOwner) : TBrixLabelledControl<TDBEdit>(AOwner) {
    // A flat bevel on all four edges replaces the border.
    SetBorderStyle(bsNone);
    SetBevelKind(bkFlat);
    SetBevelEdges({beLeft, beTop, beRight, beBottom});
    SetHeight(17);
}

bool TBrixDBActiveEdit::IsNumber() const {
    return Field() && IsNumberType(Field()->DataType());
}

bool TBrixDBActiveEdit::IsDate() const {
    return Field() && IsDateType(Field()->DataType());
}

// On a parse error, or on blank text, Text is left as typed. Otherwise Text is replaced by the
// formatted result, for example "2*3" becomes the text of 6. Callers reach it only with a field
// bound, so Field() is not checked here.
bool TBrixDBActiveEdit::Evaluate(String& Text) const {
    // An empty number is no number: the evaluator would make it 0.
    if (Text.trimmed().isEmpty()) return false;
    bool error = false, product = false;
    double v = SCExpresie(Text, error, product);
    if (error) return false;
    // Only a product on an FMTBcd field is rounded, by BxRound with the field's Size.
    if (product && Field()->DataType() == ftFMTBcd) v = BxRound(Field()->Size(), v);
    Text = SCGetStr(v);
    return true;
}

// The order matters. The date is completed and the number evaluated before the user handler sees
// the text, and validation runs last, on the final text that UpdateData writes.
void TBrixDBActiveEdit::DoBeforeUpdateData(String& Text) {
    TField* f = Field();
    if (!f) return;
    if (IsDate() && FDefaultMonthYear) {
        Word month = 0, year = 0;
        WorkingMonthYear(month, year);
        CompleteazaData(Text, year, month);
    }
    // The result is ignored: a text that does not evaluate goes on unchanged to validation and to
    // the field.
    if (f->DataType() == ftFMTBcd) Evaluate(Text);
    if (OnBeforeUpdateData) OnBeforeUpdateData(this, Text);
    ValidateEditingField(f, Text);
}

void TBrixDBActiveEdit::DoAfterUpdateData() {
    if (OnAfterUpdateData) {
        String text = Text();
        OnAfterUpdateData(this, text);
    }
}

// Reset puts the field's stored value back into the control, so the bad text is lost after the
// handlers saw it.
void TBrixDBActiveEdit::DoErrorUpdateData(String& Text) {
    if (IsDate()) SHOW_ERROR_MESSAGE(MLCtrl32()->mlDataEsteEronata->Text());
    if (OnErrorUpdateData) OnErrorUpdateData(this, Text);
    DataLink()->Reset();
}

// Reads the control's text, adjusts it in DoBeforeUpdateData, and writes it to the field or clears
// the field. It then shows the adjusted text and calls the after-update handler only on success.
void TBrixDBActiveEdit::UpdateData(TObject*) {
    TField* f = Field();
    if (!f) return;
    String text = Text();
    MsgHolderTrace("--" + f->FieldName() + ":", TracedText(this, text));
    try {
        // Checks the edit mask before anything is adjusted.
        ValidateEdit();
        const String typed = text;
        DoBeforeUpdateData(text);
        // A text made of blanks (an empty date) clears the field.
        if (text.trimmed().isEmpty())
            f->Clear();
        else
            f->SetText(text);
        // Shows what DoBeforeUpdateData made of the text: a typed "2*3" is replaced in the control
        // by the evaluated value. A cleared field keeps what was typed.
        if (text != typed && !text.trimmed().isEmpty()) SetText(text);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
        DoErrorUpdateData(text);
        // A date's error has been told; any other is told where it is caught. The focus stays.
        if (IsDate()) throw EAbort(String());
        throw;
    }
    DoAfterUpdateData();
}

void TBrixDBActiveEdit::KeyDown(Word& Key, TShiftState Shift) {
    // With the month and year read-only, erasing is allowed only in the first two characters, the
    // day; from the third position on Delete and Backspace are dropped.
    if (IsDate() && FMonthYearReadOnly && (Key == VK_DELETE || Key == VK_BACK) && SelStart() >= 2) {
        Key = 0;
        return;
    }
    TBrixLabelledControl<TDBEdit>::KeyDown(Key, Shift);
}

bool TBrixDBActiveEdit::IsValidChar(Char Key) {
    // FSkipCharCheck is raised by KeyPress only, so that '*' and '/' can type into a number.
    return FSkipCharCheck || TBrixLabelledControl<TDBEdit>::IsValidChar(Key);
}

void TBrixDBActiveEdit::KeyPress(Char& Key) {
    const char16_t k = Key.unicode();
    // Escape, Tab and Enter pass; anything that types needs the record in edit, and is dropped when it
    // cannot be edited.
    const bool passing = k == 27 || k == 9 || k == 13;
    if (!passing && !EditCanModify()) {
        Key = QChar(0);
        return;
    }
    // Enter is not excluded here, so on a number it reaches the evaluation below.
    if (k != 27 && k != 9 && DataLink()->Editing()) {
        // Same rule as in KeyDown: past the day, nothing types.
        if (IsDate() && FMonthYearReadOnly && SelStart() >= 2) {
            Key = QChar(0);
            return;
        }
        if (IsNumber()) {
            // A '.' always types as the locale's separator: with ',' as the separator, "1.5" shows
            // as "1,5".
            if (Key == '.') Key = FormatSettings.DecimalSeparator;
            // Enter or '=' evaluates the expression in place and swallows the key, so that Enter
            // goes no further on a number.
            if (k == 13 || Key == '=') {
                String t = Text();
                if (Evaluate(t) && t != Text()) SetText(t);
                Key = QChar(0);
                return;
            }
        }
        if (IsDate() && FDefaultMonthYear) {
            const String t = Text();
            // Ten characters with only the day typed and the rest blank: the working month, padded
            // to 2 digits, and year, padded to 4, are filled in. The caret stays where it was.
            if (t.size() == 10 && t.mid(3) == QStringLiteral("  .    ")) {
                Word month = 0, year = 0;
                WorkingMonthYear(month, year);
                const int caret = SelStart();
                const QChar d = FormatSettings.DateSeparator;
                SetText(t.left(2) + d + ZString(month, 2, u'0') + d + ZString(year, 4, u'0'));
                SetSelStart(caret);
            }
        }
        // Typing over the whole text starts it with a capital, except in a password.
        if (PasswordChar().unicode() == 0 && SelLength() > 0 && SelText() == EditText()) Key = Key.toUpper();
    }
    // Raised only for the base KeyPress and restored after it, so the mask's character check lets
    // the operators through.
    TScopedValue<bool> skip(FSkipCharCheck, IsNumber() && (Key == '*' || Key == '/'));
    TBrixLabelledControl<TDBEdit>::KeyPress(Key);
}

bool TBrixDBActiveEdit::EditCanModify() {
    // The condition short-circuits, so TryEdit runs only when the link can modify, and the field
    // must still be editing afterwards.
    return DataLink()->CanModify() && TryEdit(DataLink()) && DataLink()->FieldEditing();
}

void TBrixDBActiveEdit::CMExit(TMessage& Message) {
    // An emptied number is null, not 0.
    if (Field() && Field()->DataType() == ftFMTBcd && Text().trimmed().isEmpty() && DataLink()->Editing())
        Field()->Clear();
    // The null is set before the base exit handler runs.
    TBrixLabelledControl<TDBEdit>::CMExit(Message);
}

void TBrixDBActiveEdit::Click() {
    // The keyboard opens before the base click is handled.
    DoTouchScreen();
    TBrixLabelledControl<TDBEdit>::Click();
}

void TBrixDBActiveEdit::DblClick() {
    TBrixLabelledControl<TDBEdit>::DblClick();
    // A double click on a date opens the keyboard even outside touch mode; the scoped value turns
    // the mode back off afterwards.
    if (IsDate() && !TouchScreenMode) {
        TScopedValue<bool> touch(TouchScreenMode, true);
        DoTouchScreen();
    }
}

void TBrixDBActiveEdit::DoTouchScreen() {
    TField* f = Field();
    // The keyboard opens only in touch mode, with a hook set, a field bound, and the control
    // enabled, writable and editing.
    if (!TouchScreenMode || !BrixDBFieldKeyboard || !f || !Enabled() || ReadOnly() || !DataLink()->Editing())
        return;
    TColorFor green(this, TouchColor);
    String value = Text();
    // The field is written only when the keyboard reports acceptance; otherwise the field keeps
    // its value.
    if (BrixDBFieldKeyboard(f, value, PasswordChar().unicode() != 0, value.size() >= 11, this))
        f->SetText(value);
}

// --- combo -----------------------------------------------------------------------------------------------

TBrixDBActiveCombo::TBrixDBActiveCombo(TComponent* AOwner) : TBrixLabelledControl<TDBComboBox>(AOwner) {
    SetBevelKind(bkFlat);
    // In touch mode the combo becomes a drop-down list, so it cannot be typed into directly.
    if (TouchScreenMode) SetStyle(csDropDownList);
}

TBrixDBActiveCombo::~TBrixDBActiveCombo() {
    // Freed with its list down: the list goes before the entries and the link do.
    CloseUpQuietly();
}

TStringList* TBrixDBActiveCombo::GetOrigItems() {
    // Created on first use; FOrigItems stays null until translation or a message needs it.
    if (!FOrigItems) FOrigItems = std::make_unique<TStringList>();
    return FOrigItems.get();
}

// Turning translation on moves each item into FOrigItems and shows only its pick-list text, and
// only once: it does nothing when the list is empty or the entries are already kept. Turning it
// off gives each shown text back the first entry with that text, so repeated texts all get the
// first match.
void TBrixDBActiveCombo::SetTranslateValue(bool Value) {
    if (Value == FTranslateValue) return;
    FTranslateValue = Value;
    if (ComponentState().Contains(csDesigning)) return;
    // FRewriting makes WndProc pass the rewrites straight through, so the kept entries are not
    // added to twice.
    TScopedValue<bool> rewriting(FRewriting, true);
    TStrings* items = Items();
    TStringsUpdate update(*items);
    if (Value) {
        if (items->Count() == 0 || GetOrigItems()->Count() != 0) return;
        for (int i = 0; i < items->Count(); ++i) {
            GetOrigItems()->Add(items->Strings(i));
            items->SetStrings(i, ExtractPickListText(items->Strings(i)));
        }
    } else if (FOrigItems) {
        for (int i = 0; i < items->Count(); ++i)
            for (int j = 0; j < FOrigItems->Count(); ++j)
                if (ExtractPickListText(FOrigItems->Strings(j)) == items->Strings(i)) {
                    items->SetStrings(i, FOrigItems->Strings(j));
                    break;
                }
        FOrigItems->Clear();
    }
}

void TBrixDBActiveCombo::WndProc(TMessage& Message) {
    if (!FTranslateValue || FRewriting) {
        TBrixLabelledControl<TDBComboBox>::WndProc(Message);
        return;
    }
    // While translating, each add, insert, delete and reset is mirrored in FOrigItems at the same
    // index.
    switch (Message.Msg) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        // The entry is kept whole; the list shows its text.
        const String entry = *reinterpret_cast<const String*>(Message.LParam);
        const String shown = ExtractPickListText(entry);
        const LPARAM original = Message.LParam;
        // The base handler gets the shown text; the original pointer is put back before returning.
        Message.LParam = reinterpret_cast<LPARAM>(&shown);
        TBrixLabelledControl<TDBComboBox>::WndProc(Message);
        Message.LParam = original;
        const int at = static_cast<int>(Message.Result);
        // A negative result is a failure and nothing is kept. The index is clamped to the count,
        // so 2 with 5 kept entries inserts at 2.
        if (at >= 0) GetOrigItems()->Insert(std::min(at, GetOrigItems()->Count()), entry);
        return;
    }
    case CB_DELETESTRING: {
        // The index is read before the base handler, which then handles the message.
        const int at = static_cast<int>(static_cast<std::intptr_t>(Message.WParam));
        TBrixLabelledControl<TDBComboBox>::WndProc(Message);
        if (FOrigItems && at >= 0 && at < FOrigItems->Count()) FOrigItems->Delete(at);
        return;
    }
    case CB_RESETCONTENT:
        TBrixLabelledControl<TDBComboBox>::WndProc(Message);
        if (FOrigItems) FOrigItems->Clear();
        return;
    default:
        TBrixLabelledControl<TDBComboBox>::WndProc(Message);
    }
}

void TBrixDBActiveCombo::DataChange(TObject* Sender) {
    if (!FTranslateValue || !FOrigItems) {
        TBrixLabelledControl<TDBComboBox>::DataChange(Sender);
        return;
    }
    // While the list is dropped down, the shown text is not overwritten by the field.
    if (DroppedDown()) return;
    String text = Field() ? Field()->Text() : String();
    if (Field()) DecodeField(Field(), FOrigItems.get(), text);
    // A text of blanks shows as empty.
    SetComboText(text.trimmed().isEmpty() ? String() : text);
}

void TBrixDBActiveCombo::UpdateData(TObject* Sender) {
    TField* f = Field();
    if (!f) return;
    const String text = GetComboText();
    MsgHolderTrace("--combo-" + f->FieldName() + ":", text);
    if (FTranslateValue && FOrigItems) {
        // The entry chosen is the one stored, even when another entry shows the same text.
        const int i = ItemIndex();
        if (i >= 0 && i < FOrigItems->Count() && Items()->Strings(i) == text)
            EncodePickListItem(f, FOrigItems.get(), i);
        else
            EncodeField(f, FOrigItems.get(), text);
    } else {
        TBrixLabelledControl<TDBComboBox>::UpdateData(Sender);
    }
    // Traces both what was shown and what the field now holds.
    MsgHolderTrace("--combo-" + f->FieldName() + ":", f->Text());
}

bool TBrixDBActiveCombo::EditCanModify() {
    return DataLink()->CanModify() && TryEdit(DataLink()) && DataLink()->FieldEditing();
}

bool TBrixDBActiveCombo::IsValidChar(Char Key) {
    // What is typed into a translated combo is a text, not the field's value.
    return FTranslateValue || TBrixLabelledControl<TDBComboBox>::IsValidChar(Key);
}

void TBrixDBActiveCombo::KeyDown(Word& Key, TShiftState Shift) {
    // Set only for an Escape while the list is dropped down; any other key clears it.
    FEscapePressed = Key == VK_ESCAPE && DroppedDown();
    TBrixLabelledControl<TDBComboBox>::KeyDown(Key, Shift);
}

void TBrixDBActiveCombo::WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) {
    // In touch mode a left press opens the keyboard, and the mouse message is not passed on, so
    // the list does not drop.
    if (Button == mbLeft && Action == maDown && TouchScreenMode && BrixTouchKeyboard && Enabled()) {
        DoTouchScreen();
        return;
    }
    TBrixLabelledControl<TDBComboBox>::WMMouseButton(Message, Button, Action);
}

void TBrixDBActiveCombo::DoTouchScreen() {
    // Returns before opening the keyboard when the record cannot be put into edit.
    if (!BrixTouchKeyboard || !EditCanModify()) return;
    const String old = Text();
    TColorFor green(this, TouchColor);
    String value = old;
    // On acceptance, the value is shown and the link is marked modified so that it is written
    // later; on cancel the old text is shown again.
    if (BrixTouchKeyboard(String(), value, false, this)) {
        SetComboText(value);
        DataLink()->Modified();
    } else {
        SetComboText(old);
    }
}

// --- radio group -----------------------------------------------------------------------------------------

TBrixDBActiveRadioGroup::TBrixDBActiveRadioGroup(TComponent* AOwner)
    : TBrixRadioGroup(AOwner), FDataLink(std::make_unique<TFieldDataLink>()),
      FValues(std::make_unique<TStringList>()) {
    FDataLink->SetControl(this);
    FDataLink->OnDataChange = [this](TObject* s) { DataChange(s); };
    // The link's callbacks capture this, so they live only as long as the control.
    FDataLink->OnUpdateData = [this](TObject* s) { UpdateData(s); };
}

TBrixDBActiveRadioGroup::~TBrixDBActiveRadioGroup() {
    // The callbacks are cleared before the source is detached, so detaching cannot call DataChange
    // or UpdateData on a control being destroyed.
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
    FDataLink->SetDataSource(nullptr);
}

void TBrixDBActiveRadioGroup::SetDataSource(TDataSource* Value) {
    // The free notification moves from the old source to the new one, so Notification hears when
    // the source is freed.
    if (TDataSource* old = FDataLink->DataSource()) old->RemoveFreeNotification(this);
    FDataLink->SetDataSource(Value);
    if (Value) Value->FreeNotification(this);
}

void TBrixDBActiveRadioGroup::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixRadioGroup::Notification(AComponent, Operation);
    // When the bound source is freed, the link lets go of it.
    if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

TStrings* TBrixDBActiveRadioGroup::Values() const {
    return FValues.get();
}

void TBrixDBActiveRadioGroup::SetValues(TStrings* Value) {
    FValues->Assign(Value);
    // After the values or the items change, the button is picked again for the field's current
    // text.
    ApplyValue(FDataLink->Field() ? FDataLink->Field()->Text() : String());
}

void TBrixDBActiveRadioGroup::SetItems(TStrings* Value) {
    TBrixRadioGroup::SetItems(Value);
    ApplyValue(FDataLink->Field() ? FDataLink->Field()->Text() : String());
}

// A button's value is its Values entry when that entry is present and not empty, else its caption.
// With items "Da", "Nu" and values "1", "", the values are "1" and "Nu"; an index out of range
// gives an empty string.
String TBrixDBActiveRadioGroup::GetButtonValue(int Index) const {
    if (Index >= 0 && Index < FValues->Count() && !FValues->Strings(Index).isEmpty())
        return FValues->Strings(Index);
    if (Index >= 0 && Index < Items()->Count()) return Items()->Strings(Index);
    return String();
}

void TBrixDBActiveRadioGroup::SetValue(const String& Text) {
    if (Text != FValue) ApplyValue(Text);
}

// Selects the first button whose value equals Text, or none (index -1). FValue keeps Text even
// when no button matched, and OnChange fires every time.
void TBrixDBActiveRadioGroup::ApplyValue(const String& Text) {
    {
        // FInSetValue blocks Click, so a selection made here does not write to the field.
        TScopedValue<bool> setting(FInSetValue, true);
        int index = -1;
        for (int i = 0; i < Items()->Count(); ++i)
            if (GetButtonValue(i) == Text) {
                index = i;
                break;
            }
        SetItemIndex(index);
    }
    FValue = Text;
    Change();
}

void TBrixDBActiveRadioGroup::Change() {
    if (OnChange) OnChange(this);
}

void TBrixDBActiveRadioGroup::DataChange(TObject*) {
    SetValue(FDataLink->Field() ? FDataLink->Field()->Text() : String());
}

void TBrixDBActiveRadioGroup::UpdateData(TObject*) {
    // Writes FValue, which may be a text that matched no button.
    if (FDataLink->Field()) FDataLink->Field()->SetText(FValue);
}

bool TBrixDBActiveRadioGroup::CanModify() {
    return FDataLink->CanModify() && TryEdit(FDataLink.get()) && FDataLink->FieldEditing() &&
           TBrixRadioGroup::CanModify();
}

void TBrixDBActiveRadioGroup::Click() {
    // A click from ApplyValue's own selection is ignored.
    if (FInSetValue) return;
    TBrixRadioGroup::Click();
    if (ItemIndex() >= 0) FValue = GetButtonValue(ItemIndex());
    // A user click writes the record at once, but only while the link is editing; otherwise only
    // FValue changes.
    if (FDataLink->Editing()) {
        FDataLink->Modified();
        FDataLink->UpdateRecord();
    }
}

void TBrixDBActiveRadioGroup::KeyPress(Char& Key) {
    TBrixRadioGroup::KeyPress(Key);
    // Escape takes back the field's value; Backspace and space write the current value when the
    // record can be edited.
    if (Key.unicode() == 27) {
        FDataLink->Reset();
    } else if ((Key.unicode() == 8 || Key == ' ') && CanModify()) {
        FDataLink->Modified();
        FDataLink->UpdateRecord();
    }
}

void TBrixDBActiveRadioGroup::CMExit(TMessage& Message) {
    try {
        // A failed write keeps the focus on the control, and the base exit handler is skipped.
        FDataLink->UpdateRecord();
    } catch (...) {
        SetFocus();
        throw;
    }
    TBrixRadioGroup::CMExit(Message);
}

// --- check box -------------------------------------------------------------------------------------------

TBrixDBActiveCheckBox::TBrixDBActiveCheckBox(TComponent* AOwner)
    : TBrixActiveCheckBox(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
    FDataLink->SetControl(this);
    FDataLink->OnDataChange = [this](TObject* s) { DataChange(s); };
    FDataLink->OnUpdateData = [this](TObject* s) { UpdateData(s); };
    // The box starts unchecked until a field is bound.
    SetState(cbUnchecked);
}

TBrixDBActiveCheckBox::~TBrixDBActiveCheckBox() {
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
    FDataLink->SetDataSource(nullptr);
}

void TBrixDBActiveCheckBox::SetDataSource(TDataSource* Value) {
    if (TDataSource* old = FDataLink->DataSource()) old->RemoveFreeNotification(this);
    FDataLink->SetDataSource(Value);
    if (Value) Value->FreeNotification(this);
}

void TBrixDBActiveCheckBox::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixActiveCheckBox::Notification(AComponent, Operation);
    if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TBrixDBActiveCheckBox::SetValueCheck(const String& Value) {
    // The state is re-read from the field at once, with the new list.
    FValueChecked = Value;
    DataChange(this);
}

void TBrixDBActiveCheckBox::SetValueUncheck(const String& Value) {
    FValueUnchecked = Value;
    DataChange(this);
}

// List is a ';'-separated list compared without regard to case: "D;Da;1" matches "da" at its
// second entry.
bool TBrixDBActiveCheckBox::ValueMatch(const String& List, const String& Text) {
    const int entries = List.count(';') + 1;
    for (int i = 0; i < entries; ++i)
        if (AnsiCompareText(List.section(';', i, i), Text) == 0) return true;
    return false;
}

// No field reads as unchecked and a null as grayed. Booleans and BCD numbers map directly, nonzero
// meaning checked. Any other field's text is tried against the checked list first, then the
// unchecked list, and grayed when neither matches.
TCheckBoxState TBrixDBActiveCheckBox::GetFieldState() const {
    TField* f = FDataLink->Field();
    if (!f) return cbUnchecked;
    if (f->IsNull()) return cbGrayed;
    switch (f->DataType()) {
    case ftBoolean:
        return f->AsBoolean() ? cbChecked : cbUnchecked;
    case ftBCD:
    case ftFMTBcd:
        return f->AsInteger() != 0 ? cbChecked : cbUnchecked;
    default:
        break;
    }
    const String text = f->Text();
    if (ValueMatch(FValueChecked, text)) return cbChecked;
    if (ValueMatch(FValueUnchecked, text)) return cbUnchecked;
    return cbGrayed;
}

void TBrixDBActiveCheckBox::DataChange(TObject*) {
    SetState(GetFieldState());
}

void TBrixDBActiveCheckBox::UpdateData(TObject*) {
    TField* f = FDataLink->Field();
    if (!f) return;
    // Grayed writes a null.
    if (State() == cbGrayed) {
        f->Clear();
        return;
    }
    const bool checked = State() == cbChecked;
    switch (f->DataType()) {
    case ftBoolean:
        f->SetAsBoolean(checked);
        break;
    case ftBCD:
    case ftFMTBcd:
        f->SetAsInteger(checked ? 1 : 0);
        break;
    default:
        // The first entry of the list is written: with ValueChecked "D;Da", checking stores "D".
        f->SetText((checked ? FValueChecked : FValueUnchecked).section(';', 0, 0));
    }
}

void TBrixDBActiveCheckBox::Toggle() {
    // The box does not change when the record cannot be put into edit. A change only marks the
    // link modified; the write happens on exit.
    if (!FDataLink->CanModify() || !TryEdit(FDataLink.get()) || !FDataLink->FieldEditing()) return;
    TBrixActiveCheckBox::Toggle();
    FDataLink->Modified();
}

void TBrixDBActiveCheckBox::KeyPress(Char& Key) {
    TBrixActiveCheckBox::KeyPress(Key);
    // Escape takes back the field's value after the base handler.
    if (Key.unicode() == 27) FDataLink->Reset();
}

void TBrixDBActiveCheckBox::CMExit(TMessage& Message) {
    try {
        // Same as the radio group: on a failed write the focus comes back and the base exit
        // handler is skipped.
        FDataLink->UpdateRecord();
    } catch (...) {
        SetFocus();
        throw;
    }
    TBrixActiveCheckBox::CMExit(Message);
}

// --- layouts ---------------------------------------------------------------------------------------------

namespace {

// Registers AssocLabel and LabelColor for T; the casts choose the getter and setter overloads.
template <class T, class R> void LabelProps(R& Reg) {
    Reg.RefProp("AssocLabel", static_cast<TCustomLabel* (T::*)() const>(&T::AssocLabel),
                static_cast<void (T::*)(TCustomLabel*)>(&T::SetAssocLabel))
        .ColorProp("LabelColor", static_cast<TColor (T::*)() const>(&T::LabelColor),
                   static_cast<void (T::*)(TColor)>(&T::SetLabelColor));
}

// Runs while the unit's statics are initialized, so every class is registered with its base and
// its named properties before any layout is read.
const bool registered = [] {
    auto edit = RegisterClassInfo<TBrixDBActiveEdit, TDBEdit>("TBrixDBActiveEdit");
    LabelProps<TBrixDBActiveEdit>(edit);
    edit.Prop("DefaultMonthYear", &TBrixDBActiveEdit::DefaultMonthYear,
              &TBrixDBActiveEdit::SetDefaultMonthYear)
        .Prop("MonthYearReadOnly", &TBrixDBActiveEdit::MonthYearReadOnly,
              &TBrixDBActiveEdit::SetMonthYearReadOnly)
        .EventProp("OnBeforeUpdateData", &TBrixDBActiveEdit::OnBeforeUpdateData)
        .EventProp("OnAfterUpdateData", &TBrixDBActiveEdit::OnAfterUpdateData)
        .EventProp("OnErrorUpdateData", &TBrixDBActiveEdit::OnErrorUpdateData);
    auto combo = RegisterClassInfo<TBrixDBActiveCombo, TDBComboBox>("TBrixDBActiveCombo");
    LabelProps<TBrixDBActiveCombo>(combo);
    combo.Prop("TranslateValue", &TBrixDBActiveCombo::TranslateValue, &TBrixDBActiveCombo::SetTranslateValue);
    RegisterClassInfo<TBrixDBActiveRadioGroup, TBrixRadioGroup>("TBrixDBActiveRadioGroup")
        .Prop("DataField", &TBrixDBActiveRadioGroup::DataField, &TBrixDBActiveRadioGroup::SetDataField)
        .RefProp("DataSource", &TBrixDBActiveRadioGroup::DataSource, &TBrixDBActiveRadioGroup::SetDataSource)
        .Prop("ReadOnly", &TBrixDBActiveRadioGroup::ReadOnly, &TBrixDBActiveRadioGroup::SetReadOnly)
        .StringsProp("Values", &TBrixDBActiveRadioGroup::Values)
        .EventProp("OnChange", &TBrixDBActiveRadioGroup::OnChange);
    RegisterClassInfo<TBrixDBActiveCheckBox, TBrixActiveCheckBox>("TBrixDBActiveCheckBox")
        .Prop("DataField", &TBrixDBActiveCheckBox::DataField, &TBrixDBActiveCheckBox::SetDataField)
        .RefProp("DataSource", &TBrixDBActiveCheckBox::DataSource, &TBrixDBActiveCheckBox::SetDataSource)
        .Prop("ReadOnly", &TBrixDBActiveCheckBox::ReadOnly, &TBrixDBActiveCheckBox::SetReadOnly)
        .Prop("ValueChecked", &TBrixDBActiveCheckBox::ValueChecked, &TBrixDBActiveCheckBox::SetValueCheck)
        .Prop("ValueUnchecked", &TBrixDBActiveCheckBox::ValueUnchecked,
              &TBrixDBActiveCheckBox::SetValueUncheck);
    return true;
}();

} // namespace
