// The combo box: its items, the edit part and the drop-down.
#include "platform/gui/StdCtrls.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/ItemStrings.h"
#include "platform/gui/TypInfo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

using namespace brx::gui;

// Box is the control that hears of the drop-down opening and closing; it is set to null while the
// popup must close without telling anyone.
class TQtComboBox : public QComboBox {
public:
    explicit TQtComboBox(TCustomComboBox* box) : Box(box) {}
    TCustomComboBox* Box;
    void showPopup() override {
        // DropDown (and OnDropDown) runs before the list is shown, so a handler can still change
        // the items it will show.
        if (Box) Guarded(Box, [&] { Box->DropDown(); });
        QComboBox::showPopup();
    }
    void hidePopup() override {
        // The popup is hidden first, so DroppedDown already reads false inside OnCloseUp.
        QComboBox::hidePopup();
        if (Box) Guarded(Box, [&] { Box->CloseUp(); });
    }
};

namespace {
// A combo box's items in its widget. As the window system's combo boxes do, a change of the items leaves
// the edit text and the selected item alone (the toolkit's combo would select the first item added to an
// empty list, and move the selection off a deleted item).
class TComboItems : public IItemWidget {
public:
    explicit TComboItems(QComboBox* Combo) : C(Combo) {}
    int Count() const override { return C->count(); }
    String Text(int Index) const override { return C->itemText(Index); }
    void InsertText(int Index, const String& S) override {
        // The kept index is where the selected item lands after the insert. For example, with item
        // 2 selected, inserting at 1 keeps 3 and inserting at 5 keeps 2. An empty list keeps -1,
        // where the toolkit would select the new item.
        TKeep keep(C, C->count() == 0 ? -1 : C->currentIndex() + (Index <= C->currentIndex() ? 1 : 0));
        C->insertItem(Index, S);
    }
    void Remove(int Index) override {
        const int current = C->currentIndex();
        // Removing the selected item leaves none selected, and removing one before it moves it up
        // by one. With item 3 selected: remove 1 gives 2, remove 3 gives -1, remove 5 keeps 3.
        TKeep keep(C, current == Index ? -1 : current - (Index < current ? 1 : 0));
        C->removeItem(Index);
    }
    void RemoveAll() override {
        // Signals are blocked, so emptying the list raises no index-change signal.
        QSignalBlocker block(C);
        C->clear();
    }
    TObject* Data(int Index) const override {
        // Each item's data holds the object's address as an integer; an item never given data
        // reads back 0, that is null.
        return reinterpret_cast<TObject*>(C->itemData(Index).value<quintptr>());
    }
    void SetData(int Index, TObject* Obj) override {
        C->setItemData(Index, QVariant::fromValue(reinterpret_cast<quintptr>(Obj)));
    }
    void SetUpdates(bool Enabled) override { C->setUpdatesEnabled(Enabled); }

private:
    // The selection (by its index after the change) and the edit text as they were, quietly.
    struct TKeep {
        // The members are destroyed after the destructor body, so Block still silences the widget
        // while the selection and text are put back.
        QComboBox* C;
        int Index;
        String Text;
        QSignalBlocker Block;
        TKeep(QComboBox* Combo, int After)
            : C(Combo), Index(After), Text(Combo->currentText()), Block(Combo) {}
        ~TKeep() {
            // Setting the index can rewrite the edit text with the item's text, or clear it for
            // -1, so the text is put back after the index.
            if (C->currentIndex() != Index) C->setCurrentIndex(Index);
            if (C->isEditable() && C->currentText() != Text) C->setEditText(Text);
        }
    };
    QComboBox* C;
};
} // namespace

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TItemStrings>(this, ComboBoxItemMessages)) {
    FControlStyle = {csSetCaption, csDoubleClicks, csFixedHeight};
    FWidth = 145;
    FHeight = 21;
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
    FBrush->SetColor(FColor);
    UseDefaultFontForEditors();
    auto* combo = new TQtComboBox(this);
    FCombo = combo;
    // NoInsert stops Enter from adding the typed text to the items.
    FCombo->setEditable(true);
    FCombo->setInsertPolicy(QComboBox::NoInsert);
    FCombo->setMaxVisibleItems(FDropDownCount);
    FItemWidget = std::make_unique<TComboItems>(FCombo);
    // activated comes only from the user's pick of an item, never from setCurrentIndex, so Click
    // and Select run for the user's choices only.
    QObject::connect(FCombo, QOverload<int>::of(&QComboBox::activated), SignalContext(), [this](int) {
        Guarded(this, [&] {
            Click();
            Select();
        });
    });
    Rewire();
    SetInnerWidget(FCombo);
    // The base class's font and colour handlers run once, now that the widget exists.
    TMessage m;
    TWinControl::CMFontChanged(m);
    TWinControl::CMColorChanged(m);
}

TCustomComboBox::~TCustomComboBox() {
    ForgetWidgets();
    // Its drop-down closes as it goes, and tells nobody.
    static_cast<TQtComboBox*>(FCombo)->Box = nullptr;
    FCombo->hidePopup();
}

// The line edit is remade when the style changes; its signals and input filter follow it.
void TCustomComboBox::Rewire() {
    if (QLineEdit* le = FCombo->lineEdit()) {
        // A MaxLength of 0 or less means the default limit of 32767.
        le->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
        le->setReadOnly(FEditReadOnly);
        // textEdited fires only for the user's typing, not for setText, so the case change below
        // neither recurses nor runs for text set in code. With ecUpperCase, "abC" becomes "ABC"
        // and the caret stays where it was.
        QObject::connect(le, &QLineEdit::textEdited, SignalContext(), [this](const QString&) {
            Guarded(this, [&] {
                if (FCharCase != ecNormal) {
                    QLineEdit* l = FCombo->lineEdit();
                    QString t = l->text();
                    QString want = FCharCase == ecUpperCase ? t.toUpper() : t.toLower();
                    if (want != t) {
                        int pos = l->cursorPosition();
                        l->setText(want);
                        l->setCursorPosition(pos);
                    }
                }
                Change();
            });
        });
    }
}

void TCustomComboBox::SetItems(TStrings* v) {
    FItems->Assign(v);
}

int TCustomComboBox::ItemIndex() const {
    int i = FCombo->currentIndex();
    // The edit text no longer matches the current item: with "Red" selected, typing "Re" gives -1.
    if (FCombo->isEditable() && i >= 0 && FCombo->itemText(i) != FCombo->currentText()) return -1;
    return i;
}

void TCustomComboBox::SetItemIndex(int v) {
    // Anything out of range, such as 5 with three items, selects nothing. Signals are blocked, so
    // neither Change nor Select runs.
    if (v < -1 || v >= FCombo->count()) v = -1;
    QSignalBlocker block(FCombo);
    FCombo->setCurrentIndex(v);
    if (v < 0 && FCombo->isEditable()) FCombo->setEditText(String());
}

void TCustomComboBox::SetStyle(TComboBoxStyle v) {
    if (FStyle == v) return;
    FStyle = v;
    // The text is read before the style switch, which may replace or drop the line edit.
    String text = GetText();
    bool editable = v == csDropDown || v == csSimple;
    FCombo->setEditable(editable);
    if (editable) {
        FCombo->setInsertPolicy(QComboBox::NoInsert);
        // A remade line edit has lost its limits and connections, so Rewire sets them again before
        // the text is restored.
        Rewire();
        SetInnerWidget(FCombo);
        FCombo->setEditText(text);
    }
}

void TCustomComboBox::SetDropDownCount(int v) {
    FDropDownCount = v;
    // The stored value stays as given; the widget shows at least one row, so 0 shows 1.
    FCombo->setMaxVisibleItems(std::max(1, v));
}

void TCustomComboBox::SetSorted(bool v) {
    // Sorting happens only when the flag turns on; turning it off leaves the order as it is.
    if (v && !FSorted) SortItems(*FItemWidget);
    FSorted = v;
}

void TCustomComboBox::SetMaxLength(int v) {
    FMaxLength = v;
    if (QLineEdit* le = FCombo->lineEdit()) le->setMaxLength(v > 0 ? v : 32767);
}

void TCustomComboBox::SetCharCase(TEditCharCase v) {
    // Read at each edit by the user in the handler that Rewire connects.
    FCharCase = v;
}

bool TCustomComboBox::DroppedDown() const {
    return FCombo->view() && FCombo->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool v) {
    // Asking for the state already in place does nothing, so DropDown and CloseUp are not raised
    // twice.
    if (v == DroppedDown()) return;
    if (v)
        FCombo->showPopup();
    else
        FCombo->hidePopup();
}

int TCustomComboBox::SelStart() const {
    QLineEdit* le = FCombo->lineEdit();
    if (!le) return 0;
    // The start of the selection when there is one, otherwise the caret position; 0 without an
    // edit part.
    return le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
}

void TCustomComboBox::SetSelStart(int v) {
    if (QLineEdit* le = FCombo->lineEdit()) {
        // Deselecting first makes SelLength 0 after the move.
        le->deselect();
        le->setCursorPosition(v);
    }
}

int TCustomComboBox::SelLength() const {
    QLineEdit* le = FCombo->lineEdit();
    return le ? static_cast<int>(le->selectedText().size()) : 0;
}

void TCustomComboBox::SetSelLength(int v) {
    // The selection runs from the current SelStart for v characters.
    if (QLineEdit* le = FCombo->lineEdit()) le->setSelection(SelStart(), v);
}

void TCustomComboBox::SelectAll() {
    if (QLineEdit* le = FCombo->lineEdit()) le->selectAll();
}

void TCustomComboBox::Clear() {
    FItems->Clear();
    SetText(String());
}

String TCustomComboBox::GetText() const {
    // Without a widget, the text last stored stands for the text.
    return FCombo ? FCombo->currentText() : FText;
}

void TCustomComboBox::SetTextBuf(const String& Value) {
    FText = Value;
    QSignalBlocker block(FCombo);
    if (FCombo->isEditable()) {
        FCombo->setEditText(Value);
    } else {
        // Without an edit part, the first item matching the text (regardless of case) is selected;
        // when none matches, the selection stays as it was. Signals are blocked throughout.
        int i = FCombo->findText(Value, Qt::MatchFixedString);
        if (i >= 0) FCombo->setCurrentIndex(i);
    }
}

void TCustomComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
    // Without an OnSelect handler, a pick raises OnChange instead.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::CloseUpQuietly() {
    auto* combo = static_cast<TQtComboBox*>(FCombo);
    TCustomComboBox* box = combo->Box;
    // Box is null only while the popup hides, so CloseUp and OnCloseUp are skipped; then it is
    // restored.
    combo->Box = nullptr;
    combo->hidePopup();
    combo->Box = box;
}

void TCustomComboBox::WMGetDlgCode(TMessage& Message) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // While the list is down, every key (Enter and Escape among them) goes to the combo box.
    if (DroppedDown()) Message.Result |= DLGC_WANTALLKEYS;
}

void TCustomComboBox::DefaultHandler(TMessage& Message) {
    // Item messages are answered first; any that HandleItemMessage takes end here.
    if (HandleItemMessage(ComboBoxItemMessages, Message, *FItemWidget, FSorted)) return;
    QLineEdit* edit = FCombo->lineEdit();
    switch (Message.Msg) {
    // The edit part's text comes and goes through the same messages as an edit's.
    case WM_CHAR:
    case WM_KEYDOWN:
        // A key that ClipboardMessageFor maps to a clipboard message is sent as that message, so
        // it reaches the cases below.
        if (Cardinal m = edit ? ClipboardMessageFor(Message) : 0) {
            Perform(m, 0, 0);
            return;
        }
        break;
    // A read-only edit part takes no text: the toolkit's own insert would write it anyway.
    case WM_PASTE:
        if (edit && !edit->isReadOnly()) {
            // WParam 1 marks the middle-button paste sent below. Empty text inserts nothing.
            const String t = ClipboardTextToPaste(Message.WParam == 1, true);
            if (!t.isEmpty()) edit->insert(t);
        }
        return;
    case WM_CUT:
        if (edit && !edit->isReadOnly()) edit->cut();
        return;
    case WM_COPY:
        if (edit) edit->copy();
        return;
    case WM_CLEAR:
        // Only a selection is deleted, by inserting empty text over it.
        if (edit && !edit->isReadOnly() && edit->hasSelectedText()) edit->insert(String());
        return;
    case WM_UNDO:
        if (edit && !edit->isReadOnly()) edit->undo();
        return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        // With an edit part, a middle-button press is swallowed; the release does the work.
        if (edit) return;
        break;
    case WM_MBUTTONUP:
        if (edit) {
            const TPoint p = LParamToPoint(Message.LParam);
            // The click point is mapped from the combo's coordinates to the line edit's, and the
            // caret moves there before the paste.
            edit->setCursorPosition(edit->cursorPositionAt(edit->mapFrom(FCombo, QPoint(p.X, p.Y))));
            Perform(WM_PASTE, 1, 0);
            return;
        }
        break;
    default:
        break;
    }
    switch (Message.Msg) {
    case CB_GETCURSEL:
        Message.Result = ItemIndex();
        return;
    case CB_SETCURSEL:
        // The cast goes through intptr_t, so a -1 sent as WParam comes back as -1. The result is
        // the index after the change, -1 when out of range.
        SetItemIndex(static_cast<int>(static_cast<std::intptr_t>(Message.WParam)));
        Message.Result = ItemIndex();
        return;
    case CB_SHOWDROPDOWN:
        SetDroppedDown(Message.WParam != 0);
        return;
    case CB_GETDROPPEDSTATE:
        Message.Result = DroppedDown() ? 1 : 0;
        return;
    case CB_LIMITTEXT:
        SetMaxLength(static_cast<int>(Message.WParam));
        return;
    // The edit part's own read-only, as its window takes it.
    case EM_SETREADONLY:
        // The flag is kept so that Rewire gives it to a remade line edit.
        FEditReadOnly = Message.WParam != 0;
        if (edit) edit->setReadOnly(FEditReadOnly);
        Message.Result = 1;
        return;
    default:
        TWinControl::DefaultHandler(Message);
    }
}

namespace {
// Runs once at static initialisation, making the style names and the published properties and
// events known by name.
const bool registered = [] {
    RegisterEnum<TComboBoxStyle>({{"csDropDown", csDropDown},
                                  {"csSimple", csSimple},
                                  {"csDropDownList", csDropDownList},
                                  {"csOwnerDrawFixed", csOwnerDrawFixed},
                                  {"csOwnerDrawVariable", csOwnerDrawVariable}});
    RegisterClassInfo<TCustomComboBox, TWinControl>("TCustomComboBox")
        .StringsProp("Items", &TCustomComboBox::Items)
        .Prop("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex)
        .Prop("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle)
        .Prop("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount)
        .Prop("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted)
        .Prop("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength)
        .Prop("CharCase", &TCustomComboBox::CharCase, &TCustomComboBox::SetCharCase)
        .EventProp("OnChange", &TCustomComboBox::OnChange)
        .EventProp("OnSelect", &TCustomComboBox::OnSelect)
        .EventProp("OnDropDown", &TCustomComboBox::OnDropDown)
        .EventProp("OnCloseUp", &TCustomComboBox::OnCloseUp);
    RegisterClassInfo<TComboBox, TCustomComboBox>("TComboBox");
    return true;
}();
} // namespace
