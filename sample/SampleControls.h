#pragma once
// A stand-in the sample uses until the framework's data grid takes its place: a list of the rows a data
// link sees around the current record.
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
