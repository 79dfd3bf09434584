#pragma once
// Data sources and data links, as the class library has them: a dataset tells its data sources what
// happened (a state change, a field's new value, a scroll, a record about to be posted), and each source
// tells its own events and the links attached to it.
#include "platform/db/DB.h"

#include <functional>
#include <vector>

class TDataLink;

using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
public:
    explicit TDataSource(TComponent* AOwner);
    ~TDataSource() override;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);
    // A disabled source shows its links an inactive dataset.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool Value) { FAutoEdit = Value; }
    // The dataset's state as this source last passed it on; dsInactive without an enabled dataset.
    TDataSetState State() const { return FState; }

    TNotifyEvent OnStateChange;
    // Field is the field whose value changed, nil when the record or the dataset changed as a whole.
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnUpdateData;

    // What the dataset calls; Field goes with deFieldChange.
    virtual void DataEvent(TDataEvent Event, TField* Field);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataLink;
    friend class TDataSet;
    void UpdateState();
    void NotifyLinks(TDataEvent Event, TField* Field);
    // The dataset is going: the source holds none from here on.
    void DataSetGone();

    TDataSet* FDataSet = nullptr;
    bool FEnabled = true;
    bool FAutoEdit = true;
    TDataSetState FState = dsInactive;
    std::vector<TDataLink*> FDataLinks;
};

class TDataLink {
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value);
    TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
    // The source's dataset is open (and the source enabled).
    bool Active() const { return FActive; }
    bool Editing() const { return FEditing; }

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    // The dataset as a whole changed (opened, a record inserted, posted, deleted...).
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int /*Distance*/) { DataSetChanged(); }
    // Field changed its value; nil for the whole record.
    virtual void RecordChanged(TField* /*Field*/) {}
    // The record is about to be posted: a control writes its value back here.
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    void DataEvent(TDataEvent Event, TField* Field);
    void UpdateActive();

    TDataSource* FDataSource = nullptr;
    bool FActive = false;
    bool FEditing = false;
};
