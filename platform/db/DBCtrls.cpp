/*
 * Implements a data-aware mask edit and combo box. Each one mirrors a single field through a
 * TFieldDataLink that it owns. The link calls DataChange to load the field's text into the
 * control, EditingChange to set the editor's read-only state, and UpdateData to write the
 * control's text back to the field. The constructors wire these handlers, and the destructors
 * clear them before unlinking the source. Keys and clipboard messages that change text first call
 * EditCanModify, which asks the link to put the record into edit. Leaving the control calls
 * UpdateRecord, which drives UpdateData. A file-scope initializer registers three data properties
 * for both classes.
 */
#include "platform/db/DBCtrls.h"

#include "platform/gui/TypInfo.h"

namespace {
// Control characters below 32 and DEL (127) count as unprintable; every other code unit, non-ASCII
// included, is printable.
bool Printable(Char Key) {
    return Key.unicode() >= 32 && Key.unicode() != 127;
}

// Backspace, Ctrl+V, Ctrl+X and printable characters change the text.
bool ChangesText(Char Key) {
    const char16_t k = Key.unicode();
    return k == 8 || k == 0x16 || k == 0x18 || Printable(Key);
}

// Whether the link's field takes the character; without a field any does.
bool FieldTakes(const TFieldDataLink& Link, Char Key) {
    TField* f = Link.Field();
    return !f || f->IsValidChar(Key);
}

// Moves the control's link to another source, its free notice with it.
void LinkSource(TComponent* Control, TFieldDataLink& Link, TDataSource* Value) {
    // The old source stops sending free notices to this control before the link moves, so freeing
    // the old source later does not reach this control's Notification.
    if (TDataSource* old = Link.DataSource()) old->RemoveFreeNotification(Control);
    Link.SetDataSource(Value);
    if (Value) Value->FreeNotification(Control);
}
} // namespace

// --- TDBEdit ---------------------------------------------------------------------------------------------

TDBEdit::TDBEdit(TComponent* AOwner)
    : TCustomMaskEdit(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
    FDataLink->SetControl(this);
    // The lambdas capture this, which is why the destructor sets every handler to null before the
    // link can call one.
    FDataLink->OnDataChange = [this](TObject* s) { DataChange(s); };
    FDataLink->OnEditingChange = [this](TObject* s) { EditingChange(s); };
    FDataLink->OnUpdateData = [this](TObject* s) { UpdateData(s); };
    FDataLink->OnActiveChange = [this](TObject* s) { ActiveChange(s); };
    // The editor starts read-only; EditingChange lifts this once the link reports an editable
    // record in edit.
    TCustomMaskEdit::SetReadOnly(true);
}

TDBEdit::~TDBEdit() {
    // The link goes first: nothing it is told while the editor is taken down reaches this control.
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnEditingChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
    FDataLink->OnActiveChange = nullptr;
    // Detaching happens after the handlers are cleared, so the source drops this link without any
    // callback reaching the control.
    FDataLink->SetDataSource(nullptr);
}

void TDBEdit::SetDataSource(TDataSource* Value) {
    LinkSource(this, *FDataLink, Value);
}

void TDBEdit::SetReadOnly(bool Value) {
    FDataLink->SetReadOnly(Value);
    // EditingChange recomputes the editor's read-only flag from the link, so the new setting takes
    // effect at once.
    EditingChange(this);
}

void TDBEdit::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomMaskEdit::Notification(AComponent, Operation);
    // Only the removal of the source the link actually uses clears it; the removal of any other
    // component goes to the base alone.
    if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TDBEdit::Reset() {
    FDataLink->Reset();
    SelectAll();
}

void TDBEdit::Change() {
    // The link is marked modified before the base raises OnChange, so handlers already see a
    // changed field.
    FDataLink->Modified();
    TCustomMaskEdit::Change();
}

void TDBEdit::KeyDown(Word& Key, TShiftState Shift) {
    TCustomMaskEdit::KeyDown(Key, Shift);
    // Delete and Shift+Insert change the text without a KeyPress, so the record is put into edit
    // here.
    if (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) EditCanModify();
}

bool TDBEdit::IsValidChar(Char Key) {
    return FieldTakes(*FDataLink, Key);
}

void TDBEdit::KeyPress(Char& Key) {
    TCustomMaskEdit::KeyPress(Key);
    // A printable character that the field rejects beeps and is swallowed; for example, an integer
    // field rejects 'a'. With no field bound, nothing is filtered.
    if (Printable(Key) && FDataLink->Field() && !IsValidChar(Key)) {
        MessageBeep(0);
        Key = QChar(0);
    }
    // The key is tested again after a possible swallow, and a zeroed key is neither a text change
    // nor Escape.
    if (ChangesText(Key)) {
        EditCanModify();
    } else if (Key.unicode() == 27) {
        Reset();
        Key = QChar(0);
    }
}

bool TDBEdit::EditCanModify() {
    return FDataLink->Edit();
}

void TDBEdit::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    // Cut, paste and undo change the field: only when the record can be edited.
    case WM_CUT:
    case WM_PASTE:
    case WM_UNDO:
    case EM_UNDO:
    case WM_CLEAR:
        // Returning without calling the base handler drops the message, so the editor text stays
        // as it is when the record cannot enter edit.
        if (!EditCanModify()) return;
        break;
    default:
        break;
    }
    TCustomMaskEdit::DefaultHandler(Message);
}

void TDBEdit::CMEnter(TMessage& Message) {
    // The focused state is set before the base enter handling, so the control shows the edit form
    // of the field's text during entry.
    SetFocused(true);
    TCustomMaskEdit::CMEnter(Message);
}

void TDBEdit::CMExit(TMessage& Message) {
    try {
        // UpdateRecord writes the control's text to the field through UpdateData; a conversion or
        // validation error lands in the catch.
        FDataLink->UpdateRecord();
    } catch (...) {
        // The value that failed stays to be mended.
        SelectAll();
        SetFocus();
        // The error is rethrown to the caller, and the exit handling below is skipped.
        throw;
    }
    // The focused state is dropped only after a successful write, and dropping it reloads the
    // display form.
    SetFocused(false);
    TWinControl::CMExit(Message);
}

void TDBEdit::SetFocused(bool Value) {
    // An unchanged value returns early, so repeated enter or exit messages do not reset the text.
    if (FFocused == Value) return;
    FFocused = Value;
    // The edit format while focused, the display format otherwise.
    FDataLink->Reset();
}

void TDBEdit::ActiveChange(TObject*) {}

void TDBEdit::DataChange(TObject*) {
    TField* f = FDataLink->Field();
    // With no field bound, the mask and the text are both cleared.
    if (!f) {
        SetEditMask(String());
        SetEditText(String());
        return;
    }
    SetEditMask(f->EditMask());
    // A MaxLength of 0 counts as unset, so a string field's Size caps it; for example, a field of
    // Size 20 limits typing to 20 characters. A MaxLength that is already set stays.
    if ((f->DataType() == ftString || f->DataType() == ftWideString) && MaxLength() == 0)
        SetMaxLength(f->Size());
    // A focused control whose record can be modified gets the field's Text, which is the edit form
    // while the dataset edits. Otherwise it gets the display text.
    if (FFocused && FDataLink->CanModify()) {
        SetText(f->Text());
    } else {
        SetEditText(f->DisplayText());
        // A change still pending in the link keeps the editor marked modified even while the
        // display text is shown.
        if (FDataLink->Editing() && FDataLink->IsModified()) SetModified(true);
    }
}

void TDBEdit::EditingChange(TObject*) {
    // The editor is editable only while the dataset is in edit and both the link and the record
    // allow changes.
    TCustomMaskEdit::SetReadOnly(!FDataLink->Editing() || !FDataLink->CanModify());
}

void TDBEdit::UpdateData(TObject*) {
    // The mask is checked before the text reaches the field; after that, the field's SetText can
    // raise its own conversion error.
    ValidateEdit();
    FDataLink->Field()->SetText(Text());
}

// --- TDBComboBox -----------------------------------------------------------------------------------------

TDBComboBox::TDBComboBox(TComponent* AOwner)
    : TCustomComboBox(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
    FDataLink->SetControl(this);
    FDataLink->OnDataChange = [this](TObject* s) { DataChange(s); };
    FDataLink->OnEditingChange = [this](TObject* s) { EditingChange(s); };
    FDataLink->OnUpdateData = [this](TObject* s) { UpdateData(s); };
    // Sets the inner edit's read-only state from the link's state, which has no source yet.
    SetEditReadOnly();
}

TDBComboBox::~TDBComboBox() {
    // A combo freed with its list down: the list goes without a close-up, and the link tells nothing more.
    CloseUpQuietly();
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnEditingChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
    FDataLink->SetDataSource(nullptr);
}

void TDBComboBox::SetDataSource(TDataSource* Value) {
    LinkSource(this, *FDataLink, Value);
}

void TDBComboBox::SetReadOnly(bool Value) {
    FDataLink->SetReadOnly(Value);
    SetEditReadOnly();
}

void TDBComboBox::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomComboBox::Notification(AComponent, Operation);
    if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TDBComboBox::SetEditReadOnly() {
    // EM_SETREADONLY with 0 allows typing and with 1 blocks it; typing is allowed only while the
    // record is in edit and can be modified.
    Perform(EM_SETREADONLY, FDataLink->Editing() && FDataLink->CanModify() ? 0 : 1, 0);
}

String TDBComboBox::GetComboText() const {
    // Drop-down and simple styles carry free text. List-only styles read the selected item, which
    // is empty when ItemIndex is -1.
    if (Style() == csDropDown || Style() == csSimple) return Text();
    const int i = ItemIndex();
    return i < 0 ? String() : Items()->Strings(i);
}

void TDBComboBox::SetComboText(const String& Value) {
    // An unchanged value returns early, so reloading the same field value does not fire a new
    // selection.
    if (Value == GetComboText()) return;
    if (Style() == csDropDown || Style() == csSimple) {
        SetText(Value);
        return;
    }
    // An empty value clears the selection, and so does a value missing from Items, since IndexOf
    // gives -1. With items A, B and C, 'B' selects index 1.
    SetItemIndex(Value.isEmpty() ? -1 : Items()->IndexOf(Value));
}

void TDBComboBox::DataChange(TObject*) {
    // The list down is the user choosing: the field's value waits.
    if (Style() != csSimple && DroppedDown()) return;
    // With no field bound, the combo shows empty text.
    SetComboText(FDataLink->Field() ? FDataLink->Field()->Text() : String());
}

void TDBComboBox::EditingChange(TObject*) {
    SetEditReadOnly();
}

void TDBComboBox::UpdateData(TObject*) {
    FDataLink->Field()->SetText(GetComboText());
}

bool TDBComboBox::EditCanModify() {
    return FDataLink->Edit();
}

void TDBComboBox::Change() {
    // Typing puts the record into edit before the base raises OnChange; the link is marked
    // modified after the handlers run.
    EditCanModify();
    TCustomComboBox::Change();
    FDataLink->Modified();
}

void TDBComboBox::Click() {
    // EditCanModify both tests whether the record can be edited and puts it into edit.
    if (!EditCanModify()) {
        // A choice in a record that cannot be edited: the field's value comes back.
        DataChange(this);
        return;
    }
    TCustomComboBox::Click();
    FDataLink->Modified();
}

void TDBComboBox::DropDown() {
    // Opening the list starts edit, so a choice made in the list can be written.
    EditCanModify();
    TCustomComboBox::DropDown();
}

void TDBComboBox::CloseUp() {
    TCustomComboBox::CloseUp();
    if (!FDataLink->Editing()) DataChange(this);
}

void TDBComboBox::KeyDown(Word& Key, TShiftState Shift) {
    TCustomComboBox::KeyDown(Key, Shift);
    // In a record that cannot be edited, Up and Down are zeroed so they do not move the selection.
    if (Key == VK_BACK || Key == VK_DELETE || Key == VK_UP || Key == VK_DOWN || (Key >= 32 && Key <= 255))
        if (!EditCanModify() && (Key == VK_UP || Key == VK_DOWN)) Key = 0;
}

bool TDBComboBox::IsValidChar(Char Key) {
    return FieldTakes(*FDataLink, Key);
}

void TDBComboBox::KeyPress(Char& Key) {
    TCustomComboBox::KeyPress(Key);
    if (Printable(Key) && FDataLink->Field() && !IsValidChar(Key)) {
        MessageBeep(0);
        Key = QChar(0);
    }
    if (ChangesText(Key)) {
        EditCanModify();
    } else if (Key.unicode() == 27) {
        // Escape reloads the field and selects all the text, but unlike in the edit, the key is
        // not consumed here.
        FDataLink->Reset();
        SelectAll();
    }
}

void TDBComboBox::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CUT:
    case WM_PASTE:
    case WM_UNDO:
    case WM_CLEAR:
        if (!EditCanModify()) return;
        break;
    default:
        break;
    }
    TCustomComboBox::DefaultHandler(Message);
}

void TDBComboBox::CMExit(TMessage& Message) {
    try {
        FDataLink->UpdateRecord();
    } catch (...) {
        SelectAll();
        SetFocus();
        throw;
    }
    // This is reached only when the write-back succeeded.
    TCustomComboBox::CMExit(Message);
}

namespace {
// Registers each class against its base, together with the DataField, DataSource and ReadOnly
// properties and their getters and setters.
const bool registered = [] {
    RegisterClassInfo<TDBEdit, TCustomMaskEdit>("TDBEdit")
        .Prop("DataField", &TDBEdit::DataField, &TDBEdit::SetDataField)
        .RefProp("DataSource", &TDBEdit::DataSource, &TDBEdit::SetDataSource)
        .Prop("ReadOnly", &TDBEdit::ReadOnly, &TDBEdit::SetReadOnly);
    RegisterClassInfo<TDBComboBox, TCustomComboBox>("TDBComboBox")
        .Prop("DataField", &TDBComboBox::DataField, &TDBComboBox::SetDataField)
        .RefProp("DataSource", &TDBComboBox::DataSource, &TDBComboBox::SetDataSource)
        .Prop("ReadOnly", &TDBComboBox::ReadOnly, &TDBComboBox::SetReadOnly);
    return true;
}();
} // namespace
