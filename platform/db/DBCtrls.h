#pragma once
// Data-aware edit and combo box: each shows one field of a data source's current record and writes the
// user's change back to it through a field data link. Typing, pasting and cutting first put the record
// into edit (through the source's AutoEdit); a record that cannot be edited keeps the control read-only,
// so nothing typed, pasted or dropped reaches it. Escape puts the field's value back; leaving the control
// writes the value back, and an error there keeps the focus in the control.
#include "platform/db/DataSource.h"
#include "platform/gui/StdCtrls.h"

#include <memory>

class TDBEdit : public TCustomMaskEdit {
public:
    explicit TDBEdit(TComponent* AOwner);
    ~TDBEdit() override;

    TField* Field() const { return FDataLink->Field(); }
    String DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* Value);
    // The control's own read-only (the link's); the editor is also read-only while the record is not
    // being edited.
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool Value) override;
    TFieldDataLink* DataLink() const { return FDataLink.get(); }
    // The field's value again, all of it selected.
    void Reset();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    // Whether the field takes the character (a number field takes no letters ...).
    virtual bool IsValidChar(Char Key);
    // Puts the record into edit; false when it cannot be edited.
    bool EditCanModify() override;
    void DefaultHandler(TMessage& Message) override;
    void CMEnter(TMessage& Message) override;
    void CMExit(TMessage& Message) override;
    // The link's notifications; a descendant keeps them by calling these.
    virtual void DataChange(TObject* Sender);
    virtual void EditingChange(TObject* Sender);
    virtual void UpdateData(TObject* Sender);
    virtual void ActiveChange(TObject* Sender);

private:
    void SetFocused(bool Value);
    std::unique_ptr<TFieldDataLink> FDataLink;
    bool FFocused = false;
};

class TDBComboBox : public TCustomComboBox {
public:
    explicit TDBComboBox(TComponent* AOwner);
    ~TDBComboBox() override;

    TField* Field() const { return FDataLink->Field(); }
    String DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* Value);
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool Value);
    TFieldDataLink* DataLink() const { return FDataLink.get(); }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Change() override;
    void Click() override;
    void DropDown() override;
    // A list closed without a change shows the field again while the record is not being edited.
    void CloseUp() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    // Whether the field takes the typed character.
    virtual bool IsValidChar(Char Key);
    // Puts the record into edit; false when it cannot be edited.
    virtual bool EditCanModify();
    void DefaultHandler(TMessage& Message) override;
    void CMExit(TMessage& Message) override;
    // Selects the item with the text (or, where free text is allowed, sets it) when it differs.
    virtual void SetComboText(const String& Value);
    // The selected item's text, or the typed text where free text is allowed.
    virtual String GetComboText() const;
    virtual void DataChange(TObject* Sender);
    virtual void EditingChange(TObject* Sender);
    virtual void UpdateData(TObject* Sender);

private:
    void SetEditReadOnly();
    std::unique_ptr<TFieldDataLink> FDataLink;
};
