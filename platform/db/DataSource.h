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
    // Puts the dataset into edit when AutoEdit and it is browsing.
    void Edit();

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

// A control's tie to a data source. A link with a BufferCount above 1 sees that many records at once: the
// dataset keeps a window of buffered records as large as its largest link's BufferCount, and the link's
// records 0..RecordCount-1 are read by setting ActiveRecord (the fields then read that record) without
// moving the dataset or firing its scroll events. Put ActiveRecord back when done.
class TDataLink : public TObject {
public:
    TDataLink();
    ~TDataLink() override;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value);
    TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
    // The source's dataset is open (and the source enabled).
    bool Active() const { return FActive; }
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Puts the dataset into edit through the source (AutoEdit); answers whether it is editing.
    bool Edit();

    int BufferCount() const { return FBufferCount; }
    // At least 1.
    void SetBufferCount(int Value);
    // The link's row whose values the fields show, 0..RecordCount-1; the current record's row unless set.
    int ActiveRecord() const;
    void SetActiveRecord(int Value);
    // Records the link sees now: up to BufferCount, 0 when inactive or empty.
    int RecordCount() const;
    // The control writes its value back now (UpdateData), as it does when it is left; the value it writes
    // does not come back to it meanwhile.
    void UpdateRecord();
    bool Updating() const { return FUpdating; }

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    // The dataset as a whole changed (opened, a record inserted, posted, deleted...).
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    // The current record moved; Distance is how many records the link's first row moved. A jump that
    // leaves the link's rows holding other records (First, Last, a find) comes as DataSetChanged instead.
    virtual void DataSetScrolled(int /*Distance*/) { DataSetChanged(); }
    // Field changed its value; nil for the whole record.
    virtual void RecordChanged(TField* /*Field*/) {}
    // The record is about to be posted: a control writes its value back here.
    virtual void UpdateData() {}
    // Fields were added, removed, or their presentation changed.
    virtual void LayoutChanged() { DataSetChanged(); }

private:
    friend class TDataSource;
    friend class TDataSet;
    void DataEvent(TDataEvent Event, TField* Field);
    void UpdateActive();
    // Keeps the current record inside the link's rows; answers how far the first row moved.
    int UpdateRange();
    // The dataset read its window anew elsewhere since the link last looked.
    bool WindowRenewed();

    TDataSource* FDataSource = nullptr;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
    int FBufferCount = 1;
    // The link's first row, as the dataset's window numbers its records (TDataSet::FOrigin + index).
    std::int64_t FFirstAbs = 0;
    std::uint64_t FWindowGeneration = 0;
};

// A link to one field of the dataset, for a control that shows and edits it.
// Its notifications are public handlers (OnDataChange, OnEditingChange, OnUpdateData, OnActiveChange),
// called with the link as Sender: a descendant or a helper replaces one by keeping the handler it finds
// and calling it from its own.
class TFieldDataLink : public TDataLink {
public:
    TFieldDataLink() = default;

    // The field of the dataset named FieldName; nil while inactive or without a name.
    TField* Field() const { return FField; }
    const String& FieldName() const { return FFieldName; }
    // An unknown name raises "Field 'X' not found" while the dataset is open.
    void SetFieldName(const String& Value);
    // The control the link serves.
    TComponent* Control() const { return FControl; }
    void SetControl(TComponent* Value) { FControl = Value; }
    // Not read-only, with a field that can be modified.
    bool CanModify() const;
    // Editing begun (through the source's AutoEdit) when the field can be modified.
    bool Edit();
    // The control changed the value: OnUpdateData will be asked for it before the record is posted.
    void Modified() { FModified = true; }
    bool IsModified() const { return FModified; }
    // Forgets the control's change and shows the field's value again.
    void Reset() { RecordChanged(nullptr); }
    // Editing, and the field can be modified.
    bool FieldEditing() const { return FFieldEditing; }

    TNotifyEvent OnDataChange;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField* Field) override;
    void LayoutChanged() override;
    void UpdateData() override;

private:
    void UpdateField();
    void Notify(const TNotifyEvent& Event) {
        if (Event) Event(this);
    }

    TField* FField = nullptr;
    String FFieldName;
    TComponent* FControl = nullptr;
    bool FModified = false;
    bool FFieldEditing = false;
};
