#pragma once
// The edit forms' data-aware controls: an edit, a combo box, a radio group and a check box bound to a
// field. Beside what the layer's data-aware controls do they light an associated label while focused,
// evaluate and round numbers typed into exact-decimal fields, complete a day-only date with the working
// month and year, run hooks around the moment the value is written back, translate pick-list values, and
// put the record into edit through the net-edited tables' TryEdit (which tells the user why it cannot).
#include "framework/BrixActiveCtrls.h"
#include "platform/db/DBCtrls.h"

#include <functional>
#include <memory>

class TStringList;

extern template class TBrixLabelledControl<TDBEdit>;
extern template class TBrixLabelledControl<TDBComboBox>;

// Sender and the text about to be written (or that failed); a handler may change the text.
using TBrixDBUpdateDataEvent = std::function<void(TObject* Sender, String& Text)>;

// The touch path: the on-screen keyboard for a data field, set by the keyboards' unit when there is one
// (until then a touch is an ordinary click). It types a value for Field into OutputControl starting from
// Value (Value holds the result on return); Password hides what is typed and LongText asks for the pad
// for long texts. True when the user confirmed.
using TBrixDBFieldKeyboardFunc = bool (*)(TField* Field, String& Value, bool Password, bool LongText,
                                          TWinControl* OutputControl);
extern TBrixDBFieldKeyboardFunc BrixDBFieldKeyboard;

// A date picked on an on-screen keyboard for Output, with the hour and minute of its panels: Value is
// the date and time to write. No date is refused while no working period is set; with one, an edit that
// completes dates with the working month and year takes only dates of that month (the error is shown).
// The hour is 0..23 and the minute 0..59. False (not OK) when the date is refused.
bool BrixDBAcceptPickedDate(TWinControl* Output, TDateTime Date, int Hour, int Minute, TDateTime& Value);

class TBrixDBActiveEdit : public TBrixLabelledControl<TDBEdit> {
public:
    explicit TBrixDBActiveEdit(TComponent* AOwner);

    // A date typed without month and year takes the working ones (today's while none is set).
    bool DefaultMonthYear() const { return FDefaultMonthYear; }
    void SetDefaultMonthYear(bool Value) { FDefaultMonthYear = Value; }
    // Only the day of a date may be typed.
    bool MonthYearReadOnly() const { return FMonthYearReadOnly; }
    void SetMonthYearReadOnly(bool Value) { FMonthYearReadOnly = Value; }

    void Click() override;
    void DblClick() override;

    TBrixDBUpdateDataEvent OnBeforeUpdateData;
    TBrixDBUpdateDataEvent OnAfterUpdateData;
    TBrixDBUpdateDataEvent OnErrorUpdateData;

protected:
    // Writing back: a trace line, DoBeforeUpdateData, the field takes the text, DoAfterUpdateData; an
    // error goes through DoErrorUpdateData.
    void UpdateData(TObject* Sender) override;
    virtual void DoBeforeUpdateData(String& Text);
    virtual void DoAfterUpdateData();
    virtual void DoErrorUpdateData(String& Text);
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    bool IsValidChar(Char Key) override;
    // TryEdit on the field's link.
    bool EditCanModify() override;
    void CMExit(TMessage& Message) override;
    // The touch path: in touch-screen mode, on a writable edit whose record is being edited, the data
    // field's keyboard (BrixDBFieldKeyboard) types the value; nothing while that keyboard is not set.
    virtual void DoTouchScreen();

private:
    bool IsNumber() const;
    bool IsDate() const;
    // Evaluates the text as an expression and rounds it as the field's scale says; false when it is not
    // one (the text then stays).
    bool Evaluate(String& Text) const;
    bool FDefaultMonthYear = false;
    bool FMonthYearReadOnly = false;
    bool FSkipCharCheck = false;
};

class TBrixDBActiveCombo : public TBrixLabelledControl<TDBComboBox> {
public:
    explicit TBrixDBActiveCombo(TComponent* AOwner);
    ~TBrixDBActiveCombo() override;

    // The items are entries value "==" text: the list shows the texts, the field stores the values.
    bool TranslateValue() const { return FTranslateValue; }
    void SetTranslateValue(bool Value);
    // The full entries behind the shown items while translating (made on first need).
    TStringList* GetOrigItems();
    // Esc was pressed while the list was down, and no key since.
    bool EscapePressed() const { return FEscapePressed; }

protected:
    // Items added, inserted, deleted or cleared keep the full-entry list in step while translating.
    void WndProc(TMessage& Message) override;
    void DataChange(TObject* Sender) override;
    void UpdateData(TObject* Sender) override;
    bool EditCanModify() override;
    bool IsValidChar(Char Key) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) override;
    // The touch path: the framework's on-screen keyboard types into the combo (green while it does).
    virtual void DoTouchScreen();

private:
    std::unique_ptr<TStringList> FOrigItems;
    bool FTranslateValue = false;
    bool FEscapePressed = false;
    // The items are being rewritten from the full entries: their messages are not entries.
    bool FRewriting = false;
};

class TBrixDBActiveRadioGroup : public TBrixRadioGroup {
public:
    explicit TBrixDBActiveRadioGroup(TComponent* AOwner);
    ~TBrixDBActiveRadioGroup() override;

    TField* Field() const { return FDataLink->Field(); }
    String DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* Value);
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
    // What each button stores: its Values line, or its caption when that is empty.
    TStrings* Values() const;
    void SetValues(TStrings* Value);
    void SetItems(TStrings* Value);
    String Value() const { return FValue; }
    // Checks the button whose value it is (none when none is) and keeps it.
    void SetValue(const String& Text);
    String GetButtonValue(int Index) const;
    // TryEdit on the link.
    bool CanModify() override;
    void Click() override;

    TNotifyEvent OnChange;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void KeyPress(Char& Key) override;
    void CMExit(TMessage& Message) override;
    virtual void Change();
    virtual void DataChange(TObject* Sender);
    virtual void UpdateData(TObject* Sender);

private:
    // Checks the button of the value (whether or not it changed) and keeps it.
    void ApplyValue(const String& Text);
    std::unique_ptr<TFieldDataLink> FDataLink;
    std::unique_ptr<TStringList> FValues;
    String FValue;
    bool FInSetValue = false;
};

class TBrixDBActiveCheckBox : public TBrixActiveCheckBox {
public:
    explicit TBrixDBActiveCheckBox(TComponent* AOwner);
    ~TBrixDBActiveCheckBox() override;

    TField* Field() const { return FDataLink->Field(); }
    String DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* Value);
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
    // ";"-separated texts that mean checked / unchecked in a text field; the first is the one stored.
    String ValueChecked() const { return FValueChecked; }
    void SetValueCheck(const String& Value);
    String ValueUnchecked() const { return FValueUnchecked; }
    void SetValueUncheck(const String& Value);
    // Puts the record into edit first, and toggles only when it can be edited.
    void Toggle() override;
    // Whether Text is one of the ";"-separated entries of List, without regard to case.
    static bool ValueMatch(const String& List, const String& Text);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void KeyPress(Char& Key) override;
    void CMExit(TMessage& Message) override;
    TCheckBoxState GetFieldState() const;
    virtual void DataChange(TObject* Sender);
    virtual void UpdateData(TObject* Sender);

private:
    std::unique_ptr<TFieldDataLink> FDataLink;
    String FValueChecked = "True";
    String FValueUnchecked = "False";
};
