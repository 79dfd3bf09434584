#include "platform/db/DataSource.h"

#include <algorithm>

// --- TDataSource -----------------------------------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
    // Nobody is told about a source that is going.
    OnStateChange = nullptr;
    OnDataChange = nullptr;
    OnUpdateData = nullptr;
    SetDataSet(nullptr);
    for (TDataLink* link : std::vector<TDataLink*>(FDataLinks))
        link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value) {
    if (Value == FDataSet) return;
    if (FDataSet) {
        auto& list = FDataSet->FDataSources;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        FDataSet->RemoveFreeNotification(this);
    }
    FDataSet = Value;
    if (FDataSet) {
        FDataSet->FDataSources.push_back(this);
        FDataSet->FreeNotification(this);
    }
    UpdateState();
}

void TDataSource::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    UpdateState();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FDataSet) DataSetGone();
}

void TDataSource::DataSetGone() {
    if (!FDataSet) return;
    auto& list = FDataSet->FDataSources;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    FDataSet = nullptr;
    UpdateState();
}

void TDataSource::UpdateState() {
    const TDataSetState state = FDataSet && FEnabled ? FDataSet->State() : dsInactive;
    if (state == FState) return;
    const bool wasActive = FState != dsInactive;
    FState = state;
    NotifyLinks(deUpdateState, nullptr);
    if (OnStateChange) OnStateChange(this);
    // A closed dataset shows no data any more (an opened one says so with its own change).
    if (wasActive && state == dsInactive && OnDataChange) OnDataChange(this, nullptr);
}

void TDataSource::NotifyLinks(TDataEvent Event, TField* Field) {
    const std::vector<TDataLink*> links = FDataLinks;
    for (TDataLink* link : links)
        if (std::find(FDataLinks.begin(), FDataLinks.end(), link) != FDataLinks.end())
            link->DataEvent(Event, Field);
}

void TDataSource::DataEvent(TDataEvent Event, TField* Field) {
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (FState == dsInactive) return;
    NotifyLinks(Event, Field);
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange) OnDataChange(this, Event == deFieldChange ? Field : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData) OnUpdateData(this);
        break;
    default:
        break;
    }
}

// --- TDataLink -------------------------------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
    if (FDataSource) {
        auto& list = FDataSource->FDataLinks;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        FDataSource = nullptr;
    }
}

void TDataLink::SetDataSource(TDataSource* Value) {
    if (Value == FDataSource) return;
    if (FDataSource) {
        auto& list = FDataSource->FDataLinks;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FDataSource = Value;
    if (FDataSource) FDataSource->FDataLinks.push_back(this);
    UpdateActive();
}

void TDataLink::UpdateActive() {
    const bool active = FDataSource && FDataSource->State() != dsInactive;
    const bool editing = active && (FDataSource->State() == dsEdit || FDataSource->State() == dsInsert);
    if (active != FActive) {
        FActive = active;
        ActiveChanged();
    }
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent Event, TField* Field) {
    if (Event == deUpdateState) {
        UpdateActive();
        return;
    }
    if (!FActive) return;
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
        RecordChanged(Field);
        break;
    case deDataSetChange:
    case deLayoutChange:
        DataSetChanged();
        break;
    case deDataSetScroll:
        DataSetScrolled(0);
        break;
    case deUpdateRecord:
        UpdateData();
        break;
    default:
        break;
    }
}
