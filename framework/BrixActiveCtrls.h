#pragma once
// The framework's input controls for forms. The edit, the combo and the list box colour an associated
// label while they hold the focus, and in touch-screen mode the edit and the combo open the on-screen
// keyboard when touched. The check box (with a veto on each change) and the radio buttons draw
// themselves with the image source's "Check" and "Radio" glyphs; the radio group lays its buttons out
// in columns and draws nothing of its own.
#include "platform/gui/StdCtrls.h"

#include <functional>
#include <memory>
#include <vector>

class TStringList;

// The touch-screen switch: on, touches on the active edits and combos open the on-screen keyboard.
extern bool TouchScreenMode;

// The on-screen keyboard, set by the keyboards' unit: it types into OutputControl, starting from Value
// (Value holds the result on return); Password hides what is typed. True when the user confirmed.
// Unset, a touch is an ordinary click.
using TBrixTouchKeyboardFunc = bool (*)(const String& Caption, String& Value, bool Password,
                                        TWinControl* OutputControl);
extern TBrixTouchKeyboardFunc BrixTouchKeyboard;

// The colour a control takes while the on-screen keyboard types into it.
constexpr TColor BrixTouchColor = static_cast<TColor>(0x80C27C);

using TBrixCheckStateChangeEvent =
    std::function<void(TObject* Sender, TCheckBoxState OldState, TCheckBoxState NewState, bool& AllowChange)>;
using TModifyEvent = std::function<void(TObject* Sender, bool& CanModify)>;
using TBrixItemMovedEvent = std::function<void(TObject* Sender, int CurIndex, int NewIndex)>;

// --- the associated label ----------------------------------------------------------------------------------

// A label that shows which control has the focus: it takes LabelColor (and, for list boxes, bold) while
// the control holds the focus and gets its own colour and style back when the focus leaves.
template <class Base> class TBrixLabelledControl : public Base {
public:
    explicit TBrixLabelledControl(TComponent* AOwner);
    ~TBrixLabelledControl() override;

    TCustomLabel* AssocLabel() const { return FAssocLabel; }
    // The label's accelerator then focuses this control.
    void SetAssocLabel(TCustomLabel* Value);
    TColor LabelColor() const { return FLabelColor; }
    void SetLabelColor(TColor Value);

protected:
    void CMEnter(TMessage& Message) override;
    void CMExit(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void LightLabel();
    void RestoreLabel();

    bool FBoldLabel = false;

private:
    TCustomLabel* FAssocLabel = nullptr;
    TColor FLabelColor = clRed;
    bool FLabelLit = false;
    TColor FSavedColor = clBlack;
    TFontStyles FSavedStyle;
};

extern template class TBrixLabelledControl<TCustomMaskEdit>;
extern template class TBrixLabelledControl<TCustomComboBox>;
extern template class TBrixLabelledControl<TCustomListBox>;

// --- edit, combo, list box
// -------------------------------------------------------------------------------------

class TBrixActiveEdit : public TBrixLabelledControl<TCustomMaskEdit> {
public:
    explicit TBrixActiveEdit(TComponent* AOwner);
    // In touch-screen mode an enabled, writable edit opens the keyboard first.
    void Click() override;

protected:
    // Green while the keyboard types; OK sends the edit an Enter, anything else puts the old text back.
    virtual void DoTouchScreen();
};

class TBrixActiveCombo : public TBrixLabelledControl<TCustomComboBox> {
public:
    explicit TBrixActiveCombo(TComponent* AOwner);
    // Esc was pressed while the list was down, and no key since.
    bool EscapePressed() const { return FEscapePressed; }

protected:
    void WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    // Green while the keyboard types; anything but OK puts the old text back.
    virtual void DoTouchScreen();

private:
    bool FEscapePressed = false;
};

class TBrixActiveListBox : public TBrixLabelledControl<TCustomListBox> {
public:
    explicit TBrixActiveListBox(TComponent* AOwner);
    ~TBrixActiveListBox() override;

    // Items may be reordered by dragging with the left button and with Shift+Up / Shift+Down.
    bool AllowMove() const { return FAllowMove; }
    void SetAllowMove(bool Value) { FAllowMove = Value; }
    // A change of the selected item by the user raises OnClick, then OnChange.
    void Click() override;

    // The item being moved (the dragged one, or the selected one for the keys); -1 when none.
    int DragIndex() const { return FDragIndex; }
    // Moves the item at DragIndex to NewIndex and keeps it selected; nothing unless moving is allowed and
    // both indexes are items.
    virtual void MoveItem(int NewIndex);

    TNotifyEvent OnChange;
    TBrixItemMovedEvent OnItemMove;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void DefaultHandler(TMessage& Message) override;
    void WMTimer(TWMTimer& Message) override;
    void WMCancelMode(TMessage& Message) override;

private:
    // The item at height Y of the client area; -1 off the items.
    int RowAt(int Y) const;
    // One scroll step of a drag held beyond the items: the selection goes one item on toward the cursor.
    void ScrollStep();
    void StopDrag();

    bool FAllowMove = false;
    bool FDragging = false;
    int FDragIndex = -1;
};

// --- check box and radio buttons
// -----------------------------------------------------------------------------

// What the owner-drawn check box and radio button share: the glyph beside the caption (which side by
// Alignment), the caption red while focused, the press-and-release input, and the accelerator.
class TBrixGlyphButton : public TButtonControl {
public:
    explicit TBrixGlyphButton(TComponent* AOwner);
    // taRightJustify: the caption right of the glyph (the default); otherwise left of it.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

protected:
    // The glyph strip of the image source, its number of cells, and the cell to draw now.
    virtual TBitmap* GlyphPicture() const = 0;
    virtual int GlyphCount() const = 0;
    virtual int GlyphIndex() const = 0;
    // A press released over the control, or the space bar.
    virtual void ButtonClicked() = 0;
    // Alt + the caption's marked letter, once the control has the focus.
    virtual void AccelPressed() = 0;
    // A double click; by default a second press.
    virtual void ButtonDblClicked();

    void DefaultHandler(TMessage& Message) override;
    void WMPaint(TWMPaint& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void CMDialogChar(TCMDialogChar& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;

    TAlignment FAlignment = taRightJustify;
    bool FPressed = false;
};

class TBrixCustomCheckBox : public TBrixGlyphButton {
public:
    explicit TBrixCustomCheckBox(TComponent* AOwner);

    bool GetChecked() const override { return FState == cbChecked; }
    void SetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
    // A different state repaints and raises OnClick, except during a mouse click.
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState Value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }

    // Unchecked -> greyed (AllowGrayed) or checked, checked -> unchecked, greyed -> checked; OnChanging
    // may veto the step.
    virtual void Toggle();

    TBrixCheckStateChangeEvent OnChanging;
    // After a change made by a click.
    TNotifyEvent AfterChange;

protected:
    TBitmap* GlyphPicture() const override;
    int GlyphCount() const override { return 3; }
    int GlyphIndex() const override;
    // Toggles without OnClick, then AfterChange when the state moved.
    void ButtonClicked() override;
    void AccelPressed() override { Toggle(); }

    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
};

class TBrixActiveCheckBox : public TBrixCustomCheckBox {
public:
    explicit TBrixActiveCheckBox(TComponent* AOwner) : TBrixCustomCheckBox(AOwner) {}
};

class TBrixRadioButton : public TBrixGlyphButton {
public:
    explicit TBrixRadioButton(TComponent* AOwner);
    bool GetChecked() const override { return FChecked; }
    // Checking one unchecks the other radio buttons of the same parent; the tab stop follows.
    void SetChecked(bool Value) override;

protected:
    TBitmap* GlyphPicture() const override;
    int GlyphCount() const override { return 2; }
    int GlyphIndex() const override { return FChecked ? 1 : 0; }
    // Checks the button, then OnClick.
    void ButtonClicked() override;
    void AccelPressed() override { ButtonClicked(); }
    void ButtonDblClicked() override { DblClick(); }

    bool FChecked = false;
};

class TBrixCustomRadioGroup;

// One item of a radio group: its clicks and its Backspace and space keys need the group's leave
// (CanModify); its key presses and key downs go to the group.
class TBrixGroupButton : public TBrixRadioButton {
public:
    TBrixGroupButton(TBrixCustomRadioGroup* Group);

protected:
    void ButtonClicked() override;
    void ButtonDblClicked() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;

private:
    TBrixCustomRadioGroup* FGroup;
};

class TBrixCustomRadioGroup : public TCustomGroupBox {
public:
    explicit TBrixCustomRadioGroup(TComponent* AOwner);
    ~TBrixCustomRadioGroup() override;

    // One button per line.
    TStrings* Items() const;
    void SetItems(TStrings* Value);
    // Kept within 1..16.
    int Columns() const { return FColumns; }
    void SetColumns(int Value);
    // Kept within -1..Items count - 1; a change checks the new button and raises AfterChange.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    TBrixGroupButton* Buttons(int Index) const { return FButtons[static_cast<std::size_t>(Index)]; }

    // Whether the user may change the selection now: OnModify decides, yes when unset.
    virtual bool CanModify();
    void Loaded() override;

    TModifyEvent OnModify;
    TNotifyEvent AfterChange;

protected:
    friend class TBrixGroupButton;
    void Paint() override;
    void AdjustClientRect(TRect&) override {}
    void Resize() override;
    void CMFontChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMTextChanged(TMessage&) override {}
    // Buttons fill the control: Columns columns, each filled top to bottom before the next.
    void ArrangeButtons();
    // A button clicked by the user: it becomes the selection, then OnClick.
    void ButtonClick(TBrixGroupButton* Button);

private:
    void ItemsChange();
    void SetButtonCount(int Value);
    void UpdateButtons();

    std::unique_ptr<TStringList> FItems;
    std::vector<TBrixGroupButton*> FButtons;
    int FColumns = 1;
    int FItemIndex = -1;
};

class TBrixRadioGroup : public TBrixCustomRadioGroup {
public:
    explicit TBrixRadioGroup(TComponent* AOwner) : TBrixCustomRadioGroup(AOwner) {}
};
