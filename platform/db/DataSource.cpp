/*
 * Connects a dataset to the controls bound to it. The dataset calls a source's DataEvent, the
 * source passes the event to each attached link and then to its own handlers, and a link turns it
 * into its virtual notifications. Sources and links keep the back-lists (the dataset's
 * FDataSources, the source's FDataLinks) in step with their own pointers, and every attach or
 * detach asks the datasets involved to recompute their buffer window. A link records its first row
 * as an absolute window position plus the window generation, so it can tell a scroll from a
 * reload. The field link adds one field's display, editing and write-back.
 */
#include "platform/db/DataSource.h"

#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>

// --- TDataSource -----------------------------------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
    // Nobody is told about a source that is going.
    OnStateChange = nullptr;
    OnDataChange = nullptr;
    OnUpdateData = nullptr;
    // Detaching from the dataset first drops this source from its list. Links are then detached
    // from a copy, because each SetDataSource(nullptr) erases itself from FDataLinks while it is
    // being walked.
    SetDataSet(nullptr);
    for (TDataLink* link : std::vector<TDataLink*>(FDataLinks))
        link->SetDataSource(nullptr);
}

// Moves this source from the old dataset's FDataSources to the new one's, along with the free
// notification that lets Notification clear FDataSet when that dataset is destroyed.
void TDataSource::SetDataSet(TDataSet* Value) {
    if (Value == FDataSet) return;
    if (FDataSet) {
        auto& list = FDataSet->FDataSources;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        FDataSet->RemoveFreeNotification(this);
    }
    TDataSet* old = FDataSet;
    FDataSet = Value;
    if (FDataSet) {
        FDataSet->FDataSources.push_back(this);
        FDataSet->FreeNotification(this);
    }
    // The links carried by this source now count toward the new dataset's window size and no
    // longer toward the old one's, so both datasets recompute it.
    if (old) old->UpdateBufferCount();
    if (FDataSet) FDataSet->UpdateBufferCount();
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

// This runs when the dataset announces its own removal, so only the list entry and the pointer are
// dropped. The free notification is not taken back.
void TDataSource::DataSetGone() {
    if (!FDataSet) return;
    auto& list = FDataSet->FDataSources;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    TDataSet* old = FDataSet;
    FDataSet = nullptr;
    old->UpdateBufferCount();
    UpdateState();
}

// The effective state is dsInactive when the source is disabled or has no dataset. Nothing is sent
// while it is unchanged, and links hear deUpdateState before OnStateChange runs.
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

// Acts only from dsBrowse, so an AutoEdit request while already editing or inserting does nothing.
void TDataSource::Edit() {
    if (FAutoEdit && FDataSet && FState == dsBrowse) FDataSet->Edit();
}

// Walks a copy and checks membership again, because a link's handler may detach itself or another
// link. A link removed mid-loop is skipped rather than reached through a stale entry.
void TDataSource::NotifyLinks(TDataEvent Event, TField* Field) {
    const std::vector<TDataLink*> links = FDataLinks;
    for (TDataLink* link : links)
        if (std::find(FDataLinks.begin(), FDataLinks.end(), link) != FDataLinks.end())
            link->DataEvent(Event, Field);
}

// deUpdateState gets through even while inactive, so an opening dataset can wake the source. Other
// events are dropped while inactive, and links hear each event before the source's own handlers.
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

// The dataset is read before FDataSource is cleared, since DataSet() goes through the source. The
// window is then recomputed without this link's BufferCount.
TDataLink::~TDataLink() {
    if (FDataSource) {
        auto& list = FDataSource->FDataLinks;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        TDataSet* ds = FDataSource->DataSet();
        FDataSource = nullptr;
        if (ds) ds->UpdateBufferCount();
    }
}

// The old dataset is captured before the switch for the same reason. UpdateActive then restarts
// row tracking if the link becomes active.
void TDataLink::SetDataSource(TDataSource* Value) {
    if (Value == FDataSource) return;
    TDataSet* old = DataSet();
    if (FDataSource) {
        auto& list = FDataSource->FDataLinks;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FDataSource = Value;
    if (FDataSource) FDataSource->FDataLinks.push_back(this);
    if (old) old->UpdateBufferCount();
    if (DataSet()) DataSet()->UpdateBufferCount();
    UpdateActive();
}

// FUpdating stays set for the whole of UpdateData. Field and record changes caused by the values
// written back are therefore not passed to RecordChanged (see DataEvent).
void TDataLink::UpdateRecord() {
    TScopedValue<bool> updating(FUpdating, true);
    UpdateData();
}

void TDataLink::SetReadOnly(bool Value) {
    if (Value == FReadOnly) return;
    FReadOnly = Value;
    UpdateActive();
}

// Answers FEditing, which stays false for a read-only link even while the dataset edits.
bool TDataLink::Edit() {
    if (!FReadOnly && FDataSource) FDataSource->Edit();
    return FEditing;
}

void TDataLink::SetBufferCount(int Value) {
    // Values below 1 become 1; for example, 0 or -3 gives 1.
    Value = std::max(1, Value);
    if (Value == FBufferCount) return;
    FBufferCount = Value;
    if (TDataSet* ds = DataSet()) {
        ds->UpdateBufferCount();
        if (FActive) UpdateRange();
    }
}

// Keeps the current record inside the link's rows and returns how far the first row moved.
// Example: window of 10 records, BufferCount 4, previous first 2, current 7. Since 7 > 2+3, first
// becomes 4; 4 does not exceed 10-4, so it stays, and the function returns 2. With a window of 3
// and BufferCount 5, first is pulled back to max(0, -2) = 0.
int TDataLink::UpdateRange() {
    TDataSet* ds = DataSet();
    if (!ds || !FActive) return 0;
    ds->EnsureWindow();
    const std::int64_t oldFirst = FFirstAbs;
    const int count = ds->WindowCount();
    const int current = ds->CurrentRecord();
    // Clamping to -1..count keeps a first row far outside a moved window from overflowing int.
    int first = static_cast<int>(std::clamp<std::int64_t>(FFirstAbs - ds->FOrigin, -1, count));
    if (current < first) first = current;
    if (current > first + FBufferCount - 1) first = current - FBufferCount + 1;
    // No blank rows at the end while records before the first one could fill them.
    if (first > count - FBufferCount) first = std::max(0, count - FBufferCount);
    first = std::max(0, first);
    FFirstAbs = ds->FOrigin + first;
    return static_cast<int>(FFirstAbs - oldFirst);
}

bool TDataLink::WindowRenewed() {
    TDataSet* ds = DataSet();
    if (!ds || !FActive) return false;
    ds->EnsureWindow();
    // The generation is recorded as well as compared, so each renewal is reported only once.
    const bool renewed = ds->FWindowGeneration != FWindowGeneration;
    FWindowGeneration = ds->FWindowGeneration;
    return renewed;
}

int TDataLink::ActiveRecord() const {
    const TDataSet* ds = DataSet();
    if (!ds || !FActive) return 0;
    // The shown record relative to the link's first row; for example, shown 5 with the first row
    // at window index 3 gives 2.
    return ds->ShownRecord() - static_cast<int>(FFirstAbs - ds->FOrigin);
}

void TDataLink::SetActiveRecord(int Value) {
    TDataSet* ds = DataSet();
    if (!ds || !FActive) return;
    ds->EnsureWindow();
    const int index = static_cast<int>(FFirstAbs - ds->FOrigin) + Value;
    if (index < 0 || index >= ds->WindowCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Value));
    // Setting the current record's own row passes -1 rather than its index. An index outside the
    // window raises EListError, quoting the link-relative value.
    ds->SetShownRecord(index == ds->CurrentRecord() ? -1 : index);
}

int TDataLink::RecordCount() const {
    const TDataSet* ds = DataSet();
    if (!ds || !FActive) return 0;
    const_cast<TDataSet*>(ds)->EnsureWindow();
    const int first = static_cast<int>(FFirstAbs - ds->FOrigin);
    // Window records from the link's first row, capped at BufferCount; for example, window 10,
    // first 8, BufferCount 4 gives 2.
    return std::clamp(ds->WindowCount() - first, 0, FBufferCount);
}

// Editing requires an active, non-read-only link whose source is in dsEdit or dsInsert. When both
// flags change, ActiveChanged runs before EditingChanged.
void TDataLink::UpdateActive() {
    const bool active = FDataSource && FDataSource->State() != dsInactive;
    const bool editing =
        active && !FReadOnly && (FDataSource->State() == dsEdit || FDataSource->State() == dsInsert);
    if (active != FActive) {
        FActive = active;
        if (active) {
            // A new start: the link's rows begin where the current record is.
            TDataSet* ds = DataSet();
            ds->EnsureWindow();
            FFirstAbs = ds->FOrigin;
            UpdateRange();
            // The current generation is recorded so that the first scroll after activation is not
            // taken for a renewal.
            FWindowGeneration = ds->FWindowGeneration;
        }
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
        if (!FUpdating) RecordChanged(Field);
        break;
    case deDataSetChange:
        UpdateRange();
        // Called here only to record the new generation, so a later scroll is not mistaken for a
        // jump.
        WindowRenewed();
        DataSetChanged();
        break;
    case deLayoutChange:
        UpdateRange();
        WindowRenewed();
        LayoutChanged();
        break;
    case deDataSetScroll: {
        const int distance = UpdateRange();
        // Rows that moved by Distance would be drawn where they were; after a jump none of them stays.
        if (WindowRenewed())
            DataSetChanged();
        else
            DataSetScrolled(distance);
        break;
    }
    case deUpdateRecord:
        UpdateData();
        break;
    default:
        break;
    }
}

// --- TFieldDataLink --------------------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const String& Value) {
    if (Value == FFieldName) return;
    FFieldName = Value;
    UpdateField();
}

// FieldByName can raise for an unknown name. A changed field re-evaluates editing and shows the
// new field's value.
void TFieldDataLink::UpdateField() {
    TField* field = nullptr;
    if (Active() && !FFieldName.isEmpty()) field = DataSet()->FieldByName(FFieldName);
    if (field == FField) return;
    FField = field;
    EditingChanged();
    RecordChanged(nullptr);
}

bool TFieldDataLink::CanModify() const {
    return !ReadOnly() && FField && FField->CanModify();
}

bool TFieldDataLink::Edit() {
    // The dataset is asked to edit only when this field can be modified.
    if (CanModify()) TDataLink::Edit();
    return FFieldEditing;
}

void TFieldDataLink::ActiveChanged() {
    UpdateField();
    Notify(OnActiveChange);
}

// Any change in field editing discards a pending modification from the control.
void TFieldDataLink::EditingChanged() {
    const bool editing = Editing() && CanModify();
    if (editing == FFieldEditing) return;
    FFieldEditing = editing;
    FModified = false;
    Notify(OnEditingChange);
}

void TFieldDataLink::RecordChanged(TField* Field) {
    // Changes of other fields are ignored. The field's value is shown again, and any unsaved
    // change from the control is dropped.
    if (Field && Field != FField) return;
    Notify(OnDataChange);
    FModified = false;
}

void TFieldDataLink::LayoutChanged() {
    UpdateField();
}

void TFieldDataLink::UpdateData() {
    // OnUpdateData is asked only for a modified value, and the flag is cleared even when there is
    // no field.
    if (!FModified) return;
    if (FField) Notify(OnUpdateData);
    FModified = false;
}

namespace {
// Runs once during static initialization, publishing the source's properties by name to the
// class-info registry.
const bool registered = [] {
    RegisterClassInfo<TDataSource, TComponent>("TDataSource")
        .RefProp("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet)
        .Prop("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit)
        .Prop("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled)
        .EventProp("OnStateChange", &TDataSource::OnStateChange)
        .EventProp("OnUpdateData", &TDataSource::OnUpdateData);
    return true;
}();
} // namespace
