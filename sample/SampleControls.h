#pragma once
// Stand-ins the sample uses until the framework's data grid and data controls take their places: a list
// of the rows a data link sees around the current record, and an edit bound to one field.
#include "platform/db/DataSource.h"
#include "platform/gui/StdCtrls.h"

#include <memory>

class TSampleRowList;

class TSampleRowLink : public TDataLink {
public:
    explicit TSampleRowLink(TSampleRowList* List) : FList(List) {}

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void RecordChanged(TField* Field) override;

private:
    TSampleRowList* FList;
};

// The link's window of records as lines "field | field | ..."; the current record selected. A click
// moves the dataset to the clicked row.
class TSampleRowList : public TListBox {
public:
    explicit TSampleRowList(TComponent* AOwner);
    ~TSampleRowList() override;

    TDataSource* DataSource() const { return FLink->DataSource(); }
    void SetDataSource(TDataSource* Value);
    void Refill();

protected:
    void Click() override;
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    std::unique_ptr<TSampleRowLink> FLink;
    bool FFilling = false;
};

// An edit showing one field; the text typed goes into the field while the record is being edited and is
// refused otherwise.
class TSampleFieldEdit : public TEdit {
public:
    explicit TSampleFieldEdit(TComponent* AOwner);
    ~TSampleFieldEdit() override;

    TDataSource* DataSource() const { return FLink->DataSource(); }
    void SetDataSource(TDataSource* Value);
    const String& DataField() const { return FLink->FieldName(); }
    void SetDataField(const String& Value) { FLink->SetFieldName(Value); }

protected:
    void Change() override;

private:
    void ShowField();
    std::unique_ptr<TFieldDataLink> FLink;
    bool FShowing = false;
};
