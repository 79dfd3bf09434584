/*
 * The base dataset of the client engine: lists of field and index definitions, opening and
 * closing, binding fields to definitions by name, reading and writing field values through record
 * buffers, calculated fields and filters, a window of buffered records for multi-row controls,
 * navigation, editing and searching. Descendants supply the cursor through the Internal* calls,
 * GetRecord and the bookmark calls; this code keeps FActive as the current record and FState as
 * the mode, and tells the data sources of each change through DataEvent. Navigation and searching
 * first call CheckBrowseMode, which posts or cancels a pending edit, then move the descendant's
 * cursor and Resync FActive from it. TOverBuffer points field access at another buffer while
 * calculated fields or filters run.
 */
#include "platform/db/DB.h"

#include "platform/db/DataSource.h"

#include <algorithm>

#include <QStringList>

#include <utility>

using brx::db::TCell;

// --- field definitions -----------------------------------------------------------------------------------

TFieldDef::TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, int Size, bool Required)
    : FOwner(Owner), FName(Name), FDataType(DataType), FSize(Size), FRequired(Required) {}

// 1-based position in the owner's list, found by a linear scan; 0 when the definition is not in
// its owner.
int TFieldDef::FieldNo() const {
    for (int i = 0; i < FOwner->Count(); ++i)
        if (FOwner->Items(i) == this) return i + 1;
    return 0;
}

// Makes a field of the class matching the definition's type, owned by Owner, then copies name,
// size (for sized types only) and the required flag; if copying raises, the new field is freed
// before the error goes on.
TField* TFieldDef::CreateField(TComponent* Owner) const {
    TField* f = nullptr;
    switch (FDataType) {
    case ftString:
        f = new TStringField(Owner);
        break;
    case ftInteger:
        f = new TIntegerField(Owner);
        break;
    case ftBoolean:
        f = new TBooleanField(Owner);
        break;
    case ftFloat:
        f = new TFloatField(Owner);
        break;
    case ftDateTime:
        f = new TDateTimeField(Owner);
        break;
    case ftBlob:
        f = new TBlobField(Owner);
        break;
    case ftMemo:
        f = new TMemoField(Owner);
        break;
    case ftFMTBcd:
        f = new TFMTBCDField(Owner);
        break;
    case ftTimeStamp:
        f = new TSQLTimeStampField(Owner);
        break;
    case ftSmallint:
        f = new TSmallintField(Owner);
        break;
    case ftWord:
        f = new TWordField(Owner);
        break;
    case ftLargeint:
        f = new TLargeintField(Owner);
        break;
    case ftAutoInc:
        f = new TAutoIncField(Owner);
        break;
    case ftCurrency:
        f = new TCurrencyField(Owner);
        break;
    case ftBCD:
        f = new TBCDField(Owner);
        break;
    case ftDate:
        f = new TDateField(Owner);
        break;
    case ftTime:
        f = new TTimeField(Owner);
        break;
    case ftBytes:
        f = new TBytesField(Owner);
        break;
    case ftVarBytes:
        f = new TVarBytesField(Owner);
        break;
    case ftGraphic:
        f = new TGraphicField(Owner);
        break;
    case ftWideString:
        f = new TWideStringField(Owner);
        break;
    case ftGuid:
        f = new TGuidField(Owner);
        break;
    case ftUnknown:
        DatabaseError(QStringLiteral("Field '%1' is of an unknown type").arg(FName));
    }
    try {
        f->SetFieldName(FName);
        if (FieldTypeIsSized(FDataType)) f->SetSize(FSize);
        f->SetRequired(FRequired);
    } catch (...) {
        delete f;
        throw;
    }
    return f;
}

TFieldDef* TFieldDefs::Add(const String& Name, TFieldType DataType, int Size, bool Required) {
    // Names are unique within the list; the list owns the definition, and the pointer answered
    // stays valid while the list holds it.
    if (IndexOf(Name) >= 0) DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(Name), FDataSet);
    FItems.push_back(std::make_unique<TFieldDef>(this, Name, DataType, Size, Required));
    return FItems.back().get();
}

TFieldDef* TFieldDefs::Find(const String& Name) const {
    const int i = IndexOf(Name);
    // Raises rather than answering null.
    if (i < 0) DatabaseError(QStringLiteral("Field '%1' not found").arg(Name), FDataSet);
    return FItems[static_cast<std::size_t>(i)].get();
}

// --- index definitions -----------------------------------------------------------------------------------

TIndexDef* TIndexDefs::Add(const String& Name, const String& Fields, TIndexOptions Options) {
    if (IndexOf(Name) >= 0) DatabaseError(QStringLiteral("Duplicate index name '%1'").arg(Name));
    FItems.push_back(std::make_unique<TIndexDef>(Name, Fields, Options));
    return FItems.back().get();
}

TIndexDef* TIndexDefs::Find(const String& Name) const {
    const int i = IndexOf(Name);
    if (i < 0) DatabaseError(QStringLiteral("Index '%1' not found").arg(Name));
    return FItems[static_cast<std::size_t>(i)].get();
}

// --- TDataSet: opening and structure ---------------------------------------------------------------------

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), FFieldDefs(std::make_unique<TFieldDefs>(this)),
      FFields(std::make_unique<TFields>(this)) {}

TDataSet::~TDataSet() {
    // A copy of the list is walked, so a source that detaches while it is told does not disturb
    // the loop.
    for (TDataSource* source : std::vector<TDataSource*>(FDataSources))
        source->DataSetGone();
    FDataSources.clear();
    // Descendants close themselves; what is left here is the fields' tie to us.
    DestroyFields();
    // DestroyFields has freed default fields; the persistent ones left are taken out of the list
    // one by one.
    while (FFields->Count() > 0)
        FFields->Remove(FFields->Fields(0));
}

void TDataSet::CheckActive() const {
    if (FState == dsInactive) DatabaseError("Cannot perform this operation on a closed dataset", this);
}

void TDataSet::CheckInactive() const {
    if (FState != dsInactive) DatabaseError("Cannot perform this operation on an open dataset", this);
}

// Opening order: BeforeOpen, cursor, state notice, dataset change, AfterOpen, and AfterScroll only
// when a record was found.
void TDataSet::SetActive(bool Value) {
    if (Value == Active()) return;
    if (Value) {
        DoBeforeOpen();
        OpenCursor();
        NotifyState();
        DataEvent(deDataSetChange);
        DoAfterOpen();
        if (FHasRecord) Fire(AfterScroll, this);
    } else {
        DoBeforeClose();
        CloseCursor();
        NotifyState();
        DoAfterClose();
    }
}

void TDataSet::OpenCursor() {
    FState = dsOpening;
    // If InternalOpen, field creation or binding raises, the dataset goes back to inactive,
    // default fields are freed and InternalClose is tried with its own error swallowed, so the
    // caller sees the first error.
    try {
        InternalOpen();
        // Without persistent fields, one default field per definition is made; DestroyFields frees
        // them again.
        if (FFields->Count() == 0) {
            FDefaultFields = true;
            CreateFields();
        }
        BindFields();
    } catch (...) {
        FState = dsInactive;
        DestroyFields();
        try {
            InternalClose();
        } catch (...) {
        }
        throw;
    }
    FState = dsBrowse;
    // Resync reads the first record forward and clears BOF, so BOF is set again afterwards.
    InternalFirst();
    Resync();
    FBOF = true;
}

void TDataSet::CreateFields() {
    for (int i = 0; i < FFieldDefs->Count(); ++i)
        AddField(FFieldDefs->Items(i)->CreateField(this));
}

void TDataSet::CloseOnDestroy() {
    if (Active()) CloseCursor();
}

// Every buffer, the record window, the visible-record cache and the insert return point are
// emptied before fields are unbound and the descendant closes.
void TDataSet::CloseCursor() {
    FState = dsInactive;
    FHasRecord = false;
    FModified = false;
    FBOF = FEOF = true;
    FActive = TRecordBuffer();
    FScratch = TRecordBuffer();
    FFilterScratch = TRecordBuffer();
    FWindow.clear();
    FWindowStale = true;
    FWindowMoved = 0;
    FCurrent = 0;
    FShown = -1;
    FVisible = TVisibleCache();
    FInsertReturn = TBookmark();
    DestroyFields();
    InternalClose();
}

// Calculated fields have no definition; every other field must name a definition of the same type,
// or an error gives its display name and both type names.
void TDataSet::CheckFieldsAgainst(const TFieldDefs& Defs) const {
    for (int i = 0; i < FFields->Count(); ++i) {
        const TField* f = FFields->Fields(i);
        if (f->FieldKind() == fkCalculated) continue;
        const int d = Defs.IndexOf(f->FieldName());
        if (d < 0) DatabaseError(QStringLiteral("Field '%1' not found").arg(f->DisplayName()), this);
        const TFieldType type = Defs.Items(d)->DataType();
        if (type != f->DataType())
            DatabaseError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                              .arg(f->DisplayName(), FieldTypeName(f->DataType()), FieldTypeName(type)),
                          this);
    }
}

// Fields find their values by name, so persistent fields may stand in any order.
void TDataSet::BindFields() {
    CheckFieldsAgainst(*FFieldDefs);
    FCalcFieldCount = 0;
    FInternalCalcFields = false;
    for (int i = 0; i < FFields->Count(); ++i) {
        TField* f = FFields->Fields(i);
        if (f->FieldKind() == fkCalculated) {
            f->FFieldNo = 0;
            // Calculated fields are numbered 0, 1, 2 in field-list order into CalcValues; other
            // fields get their definition's 1-based position. Example: A (data, def 3), C
            // (calculated), B (data, def 1) get FieldNo 3, CalcIndex 0 and FieldNo 1.
            f->FCalcIndex = FCalcFieldCount++;
            continue;
        }
        f->FCalcIndex = -1;
        f->FFieldNo = FFieldDefs->Find(f->FieldName())->FieldNo();
        if (f->FieldKind() == fkInternalCalc) FInternalCalcFields = true;
    }
}

// Default fields are deleted from the last one back; persistent fields stay in the list but lose
// their binding.
void TDataSet::DestroyFields() {
    if (FDefaultFields) {
        while (FFields->Count() > 0)
            delete FFields->Fields(FFields->Count() - 1);
        FDefaultFields = false;
    }
    for (int i = 0; i < FFields->Count(); ++i) {
        FFields->Fields(i)->FFieldNo = 0;
        FFields->Fields(i)->FCalcIndex = -1;
    }
    FCalcFieldCount = 0;
    FInternalCalcFields = false;
}

TField* TDataSet::FieldByName(const String& FieldName) const {
    return FFields->FieldByName(FieldName);
}

std::vector<TField*> TDataSet::GetFieldList(const String& FieldNames) const {
    std::vector<TField*> r;
    // Names are separated by semicolons, trimmed, and empty parts skipped. Example: "A; ;B" gives
    // fields A and B.
    for (const String& name : FieldNames.split(';')) {
        const String n = Trim(name);
        if (!n.isEmpty()) r.push_back(FieldByName(n));
    }
    return r;
}

// A buffer being calculated or filtered wins; next, a window row chosen with SetShownRecord other
// than the current row; else the active record.
const TRecordBuffer& TDataSet::ShownBuffer() const {
    if (FCalcBuffer) return *FCalcBuffer;
    if (FShown >= 0 && FShown != FCurrent && FShown < static_cast<int>(FWindow.size()))
        return FWindow[static_cast<std::size_t>(FShown)];
    return FActive;
}

const TCell& TDataSet::CellIn(const TRecordBuffer& Buffer, const TField* Field) {
    static const TCell none;
    // Calculated fields index CalcValues, the others Values by FieldNo - 1; an index out of range
    // (an unbound field, a buffer not yet sized) reads as the shared null cell.
    if (Field->FCalcIndex >= 0) {
        const auto i = static_cast<std::size_t>(Field->FCalcIndex);
        return i < Buffer.CalcValues.size() ? Buffer.CalcValues[i] : none;
    }
    const int i = Field->FieldNo() - 1;
    if (i < 0 || i >= static_cast<int>(Buffer.Values.size())) return none;
    return Buffer.Values[static_cast<std::size_t>(i)];
}

// Without a current record (a closed dataset among them) a field reads as null, as in the class library.
const TCell& TDataSet::FieldCell(const TField* Field) const {
    static const TCell none;
    if (!Active()) return none;
    return CellIn(ShownBuffer(), Field);
}

void TDataSet::CheckFieldWrite(const TField* Field) const {
    const TFieldKind kind = Field->FieldKind();
    // While calculating, a computed field's value goes into the buffer being calculated.
    // While a key is edited, the stored fields hold the key.
    const bool allowed = FState == dsCalcFields || FState == dsInternalCalc ? kind != fkData
                         : FState == dsSetKey                               ? kind == fkData
                                                                            : EditModes();
    if (!allowed) DatabaseError("Dataset not in edit or insert mode", this);
    // Read-only is enforced only in the edit modes, so OnCalcFields may still fill a read-only
    // computed field.
    if (EditModes() && Field->ReadOnly())
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(Field->DisplayName()), this);
    // An unbound stored field (FieldNo 0) is refused here, which keeps the Values index below in
    // range.
    if (Field->FCalcIndex < 0 && (Field->FieldNo() < 1 || Field->FieldNo() > FFieldDefs->Count()))
        DatabaseError(QStringLiteral("Field '%1' not found").arg(Field->DisplayName()), this);
}

void TDataSet::SetFieldCell(const TField* Field, TCell Value) {
    CheckFieldWrite(Field);
    TRecordBuffer& buffer = FCalcBuffer ? *FCalcBuffer : FActive;
    if (Field->FCalcIndex >= 0) {
        const auto i = static_cast<std::size_t>(Field->FCalcIndex);
        // The calculated array is sized to the full calculated count on its first write.
        if (buffer.CalcValues.size() <= i)
            buffer.CalcValues.resize(static_cast<std::size_t>(FCalcFieldCount));
        buffer.CalcValues[i] = std::move(Value);
    } else {
        buffer.Values[static_cast<std::size_t>(Field->FieldNo() - 1)] = std::move(Value);
    }
    // Values computed while a record is read or stored are no change of the user's.
    if (FState == dsCalcFields || FState == dsInternalCalc) return;
    FModified = true;
    TField* field = const_cast<TField*>(Field);
    // Changing a stored field recalculates the active record's calculated fields, unless automatic
    // calculation is off or a key is being edited; OnChange and the field-change event follow.
    if (FAutoCalcFields && FCalcFieldCount > 0 && field->FieldKind() != fkCalculated && FState != dsSetKey)
        CalculateFields(FActive, dsCalcFields);
    if (field->OnChange) field->OnChange(field);
    DataEvent(deFieldChange, field);
}

// --- calculated fields and filters -----------------------------------------------------------------------

// The fields read Buffer in State for a scope; both are put back however the scope ends.
class TDataSet::TOverBuffer {
public:
    // The previous state and buffer pointer are saved before being overridden, so nested scopes
    // put back each other's settings in turn.
    TOverBuffer(TDataSet& D, TDataSetState State, TRecordBuffer& Buffer)
        : FD(D), FState(D.FState), FBuffer(D.FCalcBuffer) {
        D.FState = State;
        D.FCalcBuffer = &Buffer;
    }
    ~TOverBuffer() {
        FD.FState = FState;
        FD.FCalcBuffer = FBuffer;
    }
    TOverBuffer(const TOverBuffer&) = delete;
    TOverBuffer& operator=(const TOverBuffer&) = delete;

private:
    TDataSet& FD;
    TDataSetState FState;
    TRecordBuffer* FBuffer;
};

void TDataSet::CalculateFields(TRecordBuffer& Buffer, TDataSetState Run) {
    if (!HasCalcFields()) return;
    // dsCalcFields starts from empty calculated values; dsInternalCalc keeps the buffer's
    // calculated values as they are.
    if (Run == dsCalcFields) Buffer.CalcValues.assign(static_cast<std::size_t>(FCalcFieldCount), TCell());
    TOverBuffer over(*this, Run, Buffer);
    DoOnCalcFields();
}

bool TDataSet::RecordAccepted(TRecordBuffer& Buffer) {
    bool accept = true;
    TOverBuffer over(*this, dsFilter, Buffer);
    // The handler sees Buffer through the fields, and accept starts true, so a handler that leaves
    // it untouched lets the record through.
    FOnFilterRecord(this, accept);
    return accept;
}

TGetResult TDataSet::ReadRecord(TRecordBuffer& Buffer, TGetMode Mode, bool Filter) {
    const bool filtering = Filter && FilterActive();
    // Without filter or calculated fields the record is read straight into Buffer.
    if (!filtering && !HasCalcFields()) return GetRecord(Buffer, Mode);
    for (;;) {
        // Each record is read into FFilterScratch, calculated and tested, and swapped into Buffer
        // only when accepted, so a rejected record never overwrites Buffer.
        const TGetResult r = GetRecord(FFilterScratch, Mode);
        if (r != grOK) return r;
        CalculateFields(FFilterScratch, dsCalcFields);
        if (!filtering || RecordAccepted(FFilterScratch)) {
            std::swap(Buffer, FFilterScratch);
            return grOK;
        }
        // gmNext and gmPrior read on past rejected records; a rejected current record answers
        // grEOF.
        if (Mode == gmCurrent) return grEOF;
    }
}

void TDataSet::SetFiltered(bool Value) {
    if (Value == FFiltered) return;
    // A pending edit is posted or cancelled before the filter changes what is visible.
    if (Active()) CheckBrowseMode();
    FFiltered = Value;
    FilterChanged();
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent Value) {
    if (Active() && FFiltered) CheckBrowseMode();
    FOnFilterRecord = std::move(Value);
    if (FFiltered) FilterChanged();
}

void TDataSet::FilterChanged() {
    // The new version makes the visible-record cache stale; the dataset then returns to its first
    // visible record.
    ++FFilterVersion;
    if (Active()) First();
}

// Puts the descendant's cursor where FActive says: on its stored record, past the end, on the
// record a new one goes before, or else at the start.
void TDataSet::RestoreCursor() {
    if (FHasRecord && FActive.Flag == bfCurrent)
        InternalSetToRecord(FActive);
    else if (FActive.Flag == bfEOF)
        InternalLast();
    else if (FActive.Flag == bfInserted && !FActive.Bookmark.IsEmpty() && BookmarkValid(FActive.Bookmark))
        InternalGotoBookmark(FActive.Bookmark);
    else
        InternalFirst();
}

const std::vector<TBookmark>& TDataSet::VisibleRecords(std::uint64_t DataVersion, const void* Order) const {
    TVisibleCache& c = FVisible;
    // The cached list is answered while the filter version, data version and order pointer all
    // match.
    if (c.FilterVersion == FFilterVersion && c.DataVersion == DataVersion && c.Order == Order)
        return c.Bookmarks;
    // Walking moves the descendant's cursor, which is put back: the dataset is the same afterwards.
    auto* self = const_cast<TDataSet*>(this);
    c.Bookmarks.clear();
    TRecordBuffer buffer;
    self->InternalFirst();
    try {
        // ReadRecord skips filtered-out records, so the list holds only visible ones, in cursor
        // order.
        while (self->ReadRecord(buffer, gmNext) == grOK)
            c.Bookmarks.push_back(buffer.Bookmark);
    } catch (...) {
        c.Bookmarks.clear();
        // An error empties the cache and marks it stale by filter version 0 before the cursor is
        // put back.
        c.FilterVersion = 0;
        self->RestoreCursor();
        throw;
    }
    self->RestoreCursor();
    c.FilterVersion = FFilterVersion;
    c.DataVersion = DataVersion;
    c.Order = Order;
    return c.Bookmarks;
}

// --- the window of buffered records ------------------------------------------------------------------------

void TDataSet::UpdateBufferCount() {
    // The window is as tall as the largest buffer count any link of any source asks for, at least
    // 1; a change discards the window.
    int count = 1;
    for (const TDataSource* source : FDataSources)
        for (const TDataLink* link : source->FDataLinks)
            count = std::max(count, link->FBufferCount);
    if (count == FBufferCount) return;
    FBufferCount = count;
    FWindow.clear();
    FWindowStale = true;
    FShown = -1;
    // The current row stays inside the new height.
    if (FCurrent >= count) FCurrent = count - 1;
}

int TDataSet::WindowCount() const {
    if (!Active() || !FHasRecord) return 0;
    // With a single buffer there is no stored window and the active record is its only row.
    return FBufferCount > 1 ? static_cast<int>(FWindow.size()) : 1;
}

void TDataSet::SetShownRecord(int Index) {
    FShown = Index;
}

// Brings FWindow in line with FActive after moves (FWindowMoved) or changes (FWindowStale);
// FOrigin is shifted by as many records as the window's first row moved.
void TDataSet::EnsureWindow() {
    if (FBufferCount <= 1 || !Active()) {
        // One record: the window is the active record and moves with it.
        FOrigin += FWindowMoved;
        FWindowMoved = 0;
        FWindowStale = false;
        FWindow.clear();
        FCurrent = 0;
        return;
    }
    const int count = static_cast<int>(FWindow.size());
    if (!FWindowStale) {
        if (FWindowMoved == 0) return;
        // The row the active record should sit in after the move; when that row already holds it,
        // only FCurrent changes.
        const int target = FCurrent + FWindowMoved;
        if (target >= 0 && target < count &&
            FWindow[static_cast<std::size_t>(target)].Bookmark == FActive.Bookmark) {
            FCurrent = target;
            FWindowMoved = 0;
            return;
        }
        const int old = FCurrent;
        const int moved = FWindowMoved;
        // Sliding needs a stored record; a new record is placed by a fresh read instead.
        if ((target == count || target == -1) && FState != dsInsert && FActive.Flag == bfCurrent) {
            // One record past either end: the window slides by that record, which the move has just read,
            // instead of reading a window's worth again.
            FShown = -1;
            if (target == count) {
                // A full window drops its far row. Example: height 3, current row 2, Next: row 0
                // goes, the new record is row 2, and the origin moves by 1.
                if (count >= FBufferCount) FWindow.erase(FWindow.begin());
                FWindow.push_back(FActive);
                FCurrent = static_cast<int>(FWindow.size()) - 1;
            } else {
                if (count >= FBufferCount) FWindow.pop_back();
                FWindow.insert(FWindow.begin(), FActive);
                FCurrent = 0;
            }
        } else {
            // A longer move is read afresh around the target row, clamped to the window height.
            FillWindow(std::clamp(target, 0, FBufferCount - 1));
        }
        // The move less the rows the current record shifted within the window. Example: old row 1,
        // moved 5, refilled at row 2: the origin advances by 4.
        FOrigin += moved - FCurrent + old;
    } else {
        // The active record keeps its row when it was in the window (a jump nearby, a post, a delete).
        int kept = -1;
        // The active record is looked up in the old window by bookmark; a new record without one
        // is never found.
        if (!FActive.Bookmark.IsEmpty())
            for (int i = 0; i < count && kept < 0; ++i)
                if (FWindow[static_cast<std::size_t>(i)].Bookmark == FActive.Bookmark) kept = i;
        FillWindow(std::clamp(kept >= 0 ? kept : FCurrent, 0, FBufferCount - 1));
        // A record that was not in the old window starts a new generation instead of shifting the
        // origin.
        if (kept >= 0)
            FOrigin += kept - FCurrent;
        else
            ++FWindowGeneration;
    }
    FWindowMoved = 0;
    FWindowStale = false;
}

// Reads up to Desired records before the active one and the rest after it, then more before when
// the end came too soon; the cursor is put back afterwards, also when a read raises. FCurrent ends
// as the number of records before. Example: height 5, Desired 2, one record after: 2 before, 1
// after, 1 more before, FCurrent 3.
void TDataSet::FillWindow(int Desired) {
    FWindow.clear();
    FShown = -1;
    if (!FHasRecord) {
        FCurrent = 0;
        return;
    }
    const int others = FBufferCount - 1;
    std::vector<TRecordBuffer> before, after;
    TRecordBuffer buffer;
    // Where the neighbours are read from: the active record, or for a new one the record it goes before.
    const bool stored = FState != dsInsert && FActive.Flag == bfCurrent;
    auto toAfter = [&] {
        if (stored) {
            InternalSetToRecord(FActive);
            return true;
        }
        // An appended record has nothing after it.
        if (FActive.Flag == bfEOF) return false;
        // For a new record placed before an existing one, that record is the first one after it.
        if (FActive.Flag == bfInserted && !FActive.Bookmark.IsEmpty() && BookmarkValid(FActive.Bookmark)) {
            InternalGotoBookmark(FActive.Bookmark);
            if (ReadRecord(buffer, gmCurrent) == grOK) after.push_back(buffer);
            return true;
        }
        InternalFirst();
        return true;
    };
    auto toBefore = [&] {
        if (stored) {
            InternalSetToRecord(FActive);
            return true;
        }
        if (FActive.Flag == bfEOF) {
            InternalLast();
            return true;
        }
        if (FActive.Flag == bfInserted && !FActive.Bookmark.IsEmpty() && BookmarkValid(FActive.Bookmark)) {
            InternalGotoBookmark(FActive.Bookmark);
            return true;
        }
        // A new record without a bookmark stands at the very start, with nothing before it.
        return false;
    };
    try {
        if (Desired > 0 && toBefore())
            while (static_cast<int>(before.size()) < Desired && ReadRecord(buffer, gmPrior) == grOK)
                before.push_back(buffer);
        const int wantAfter = others - static_cast<int>(before.size());
        if (wantAfter > 0 && toAfter())
            while (static_cast<int>(after.size()) < wantAfter && ReadRecord(buffer, gmNext) == grOK)
                after.push_back(buffer);
        // Near the end: more records before, so that the window stays full.
        const int more = others - static_cast<int>(before.size() + after.size());
        // Only when the records before were not cut short by the start of the data.
        if (more > 0 && static_cast<int>(before.size()) == Desired) {
            bool placed = false;
            if (!before.empty()) {
                // Reading on from the earliest record already read, not from the active one.
                InternalSetToRecord(before.back());
                placed = true;
            } else {
                placed = toBefore();
            }
            if (placed)
                for (int i = 0; i < more && ReadRecord(buffer, gmPrior) == grOK; ++i)
                    before.push_back(buffer);
        }
    } catch (...) {
        RestoreCursor();
        throw;
    }
    RestoreCursor();
    FWindow.reserve(before.size() + 1 + after.size());
    for (auto it = before.rbegin(); it != before.rend(); ++it)
        FWindow.push_back(std::move(*it));
    FCurrent = static_cast<int>(FWindow.size());
    FWindow.push_back(FActive);
    for (TRecordBuffer& b : after)
        FWindow.push_back(std::move(b));
}

// --- data sources ----------------------------------------------------------------------------------------

void TDataSet::DataEvent(TDataEvent Event, TField* Field) {
    // A dataset change marks the window stale even when no source listens.
    if (Event == deDataSetChange) FWindowStale = true;
    if (FDataSources.empty()) return;
    // A record about to be posted still needs the controls' values.
    if (FDisableCount > 0 && Event != deUpdateRecord) {
        FEventsPending = true;
        if (Event == deLayoutChange || (Event == deUpdateState && FState == dsInactive)) FLayoutPending = true;
        return;
    }
    // Events that move or change records rebuild the window before sources read it; field,
    // update-record and state events leave it as it is.
    if (Event != deFieldChange && Event != deUpdateRecord && Event != deUpdateState) {
        FShown = -1;
        EnsureWindow();
    }
    // A handler may detach a source (or free it) while the others are told.
    const std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* source : sources)
        if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
            source->DataEvent(Event, Field);
}

void TDataSet::NotifyState() {
    DataEvent(deUpdateState);
}

void TDataSet::DoAfterScroll() {
    Fire(AfterScroll, this);
    DataEvent(deDataSetScroll);
}

void TDataSet::EnableControls() {
    if (FDisableCount > 0) --FDisableCount;
    // Only the outermost EnableControls with events held sends one state notice and one dataset or
    // layout change.
    if (FDisableCount > 0 || !FEventsPending) return;
    FEventsPending = false;
    const bool layout = std::exchange(FLayoutPending, false);
    NotifyState();
    if (Active()) DataEvent(layout ? deLayoutChange : deDataSetChange);
}

void TDataSet::InternalInitRecord(TRecordBuffer& Buffer) {
    // A new record: one null value per definition, no bookmark, flagged inserted.
    Buffer.Values.assign(static_cast<std::size_t>(FFieldDefs->Count()), TCell());
    Buffer.Bookmark = TBookmark();
    Buffer.Flag = bfInserted;
}

// --- navigation ------------------------------------------------------------------------------------------

void TDataSet::Resync() {
    FBOF = FEOF = false;
    FWindowStale = true;
    // The record at the cursor, else the next, else the prior; with none, an empty bfBOF record
    // and both BOF and EOF.
    for (TGetMode mode : {gmCurrent, gmNext, gmPrior}) {
        if (ReadRecord(FActive, mode) == grOK) {
            FHasRecord = true;
            return;
        }
    }
    FHasRecord = false;
    FBOF = FEOF = true;
    InternalInitRecord(FActive);
    FActive.Flag = bfBOF;
}

void TDataSet::First() {
    CheckBrowseMode();
    Fire(BeforeScroll, this);
    InternalFirst();
    Resync();
    FBOF = true;
    // An empty dataset is at both ends.
    FEOF = !FHasRecord;
    DoAfterScroll();
}

void TDataSet::Last() {
    CheckBrowseMode();
    Fire(BeforeScroll, this);
    InternalLast();
    FWindowStale = true;
    // The cursor is past the end after InternalLast, so reading backwards gives the last record.
    if (ReadRecord(FActive, gmPrior) == grOK) {
        FHasRecord = true;
        FBOF = false;
    } else {
        Resync();
        FBOF = true;
    }
    FEOF = true;
    DoAfterScroll();
}

// One step from the active record; the active record stays when there is none that way.
bool TDataSet::MoveOne(TGetMode Mode) {
    // The cursor is set to the active record first, as other reads may have moved it; on failure
    // it returns there and the matching end flag is set.
    InternalSetToRecord(FActive);
    if (ReadRecord(FActive, Mode) != grOK) {
        InternalSetToRecord(FActive);
        (Mode == gmNext ? FEOF : FBOF) = true;
        return false;
    }
    FBOF = FEOF = false;
    return true;
}

// Steps one record at a time until Distance is used up or an end is met; answers the signed count
// moved, which EnsureWindow uses to slide the window. Example: MoveBy(5) with two records after:
// moves 2 and sets EOF.
int TDataSet::MoveBy(int Distance) {
    CheckBrowseMode();
    Fire(BeforeScroll, this);
    int moved = 0;
    if (FHasRecord) {
        for (; Distance > 0 && !FEOF && MoveOne(gmNext); --Distance)
            ++moved;
        for (; Distance < 0 && !FBOF && MoveOne(gmPrior); ++Distance)
            --moved;
    }
    FWindowMoved += moved;
    DoAfterScroll();
    return moved;
}

void TDataSet::Next() {
    MoveBy(1);
}

void TDataSet::Prior() {
    MoveBy(-1);
}

int TDataSet::RecordCount() const {
    // -1: no count is known.
    return -1;
}

int TDataSet::RecNo() const {
    return -1;
}

void TDataSet::SetRecNo(int) {}

bool TDataSet::GetScrollPosition(int& Position, int& Range) const {
    if (!Active() || !IsSequenced()) return false;
    // Zero-based position; Range 0 for an empty or one-record set. Example: RecNo 3 of 10 gives
    // Position 2 and Range 9.
    Range = std::max(0, RecordCount() - 1);
    Position = std::clamp(RecNo() - 1, 0, Range);
    return true;
}

void TDataSet::SetScrollPosition(int Position) {
    SetRecNo(Position + 1);
}

// --- editing ---------------------------------------------------------------------------------------------

void TDataSet::SetKeyState(bool On) {
    FState = On ? dsSetKey : dsBrowse;
    FModified = false;
    NotifyState();
    DataEvent(deDataSetChange);
}

void TDataSet::UpdateRecord() {
    if (!EditModes()) DatabaseError("Dataset not in edit or insert mode", this);
    DataEvent(deUpdateRecord);
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    // Leaving key state here keeps the key that was entered.
    if (FState == dsSetKey) return LeaveKeyState(true);
    if (EditModes()) {
        // A control's value not yet written (a grid's edited cell) counts as a change.
        DataEvent(deUpdateRecord);
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::BeginInsertAppend() {
    CheckBrowseMode();
    // A pending edit is finished first, so a read-only check fails only after it is posted or
    // cancelled.
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    DoBeforeInsert();
    Fire(BeforeScroll, this);
}

void TDataSet::EndInsertAppend() {
    FState = dsInsert;
    FWindowStale = true;
    // The new record starts with empty calculated values.
    if (FCalcFieldCount > 0) FActive.CalcValues.assign(static_cast<std::size_t>(FCalcFieldCount), TCell());
    try {
        DoOnNewRecord();
    } catch (...) {
        // If OnNewRecord raises, the dataset returns to browsing on the record the new one went
        // before, when that is still valid.
        FState = dsBrowse;
        if (!FInsertReturn.IsEmpty() && BookmarkValid(FInsertReturn)) InternalGotoBookmark(FInsertReturn);
        Resync();
        throw;
    }
    // Defaults set by OnNewRecord are no change of the user's: an untouched new record is still dropped.
    FModified = false;
    NotifyState();
    DataEvent(deDataSetChange);
    DoAfterInsert();
    Fire(AfterScroll, this);
}

void TDataSet::Insert() {
    BeginInsertAppend();
    const bool had = FHasRecord;
    // The new record goes before the active one, which is kept as the return point; in an empty
    // dataset it is flagged bfBOF and has no bookmark.
    FInsertReturn = had ? FActive.Bookmark : TBookmark();
    InternalInitRecord(FActive);
    FActive.Flag = had ? bfInserted : bfBOF;
    FActive.Bookmark = FInsertReturn;
    FHasRecord = true;
    EndInsertAppend();
}

void TDataSet::Append() {
    BeginInsertAppend();
    InternalLast();
    // The last record, read backwards from past the end, is the return point for a cancel.
    FInsertReturn = ReadRecord(FScratch, gmPrior) == grOK ? FScratch.Bookmark : TBookmark();
    InternalInitRecord(FActive);
    FActive.Flag = bfEOF;
    FHasRecord = true;
    FBOF = false;
    FEOF = true;
    EndInsertAppend();
}

void TDataSet::Edit() {
    if (EditModes()) return;
    CheckActive();
    if (FState == dsSetKey) LeaveKeyState(true);
    // Without a record, Edit starts an insert instead.
    if (!FHasRecord) return Insert();
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    DoBeforeEdit();
    // The record as stored now, not as it was read.
    InternalSetToRecord(FActive);
    // Read without the filter, so a record the filter would now reject can still be edited.
    if (ReadRecord(FActive, gmCurrent, false) != grOK) DatabaseError("Record not found", this);
    FState = dsEdit;
    FModified = false;
    NotifyState();
    DataEvent(deRecordChange);
    Fire(AfterEdit, this);
}

void TDataSet::CheckRequiredFields() const {
    for (int i = 0; i < FFields->Count(); ++i) {
        const TField* f = FFields->Fields(i);
        if (f->Required() && f->IsNull())
            DatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
    }
}

void TDataSet::Post() {
    if (FState == dsSetKey) return LeaveKeyState(true);
    // Key state is left with its key kept.
    if (!EditModes()) DatabaseError("Dataset not in edit or insert mode", this);
    // Controls write their pending values into the record first.
    DataEvent(deUpdateRecord);
    Fire(BeforePost, this);
    CheckRequiredFields();
    // The engine's own computation of the fields it stores.
    if (FInternalCalcFields) CalculateFields(FActive, dsInternalCalc);
    // The filter version is raised after the descendant stores the record, so the visible-record
    // cache is rebuilt; Resync rereads from where InternalPost left the cursor.
    InternalPost();
    ++FFilterVersion;
    FState = dsBrowse;
    FModified = false;
    FInsertReturn = TBookmark();
    Resync();
    NotifyState();
    DataEvent(deDataSetChange);
    DoAfterPost();
}

void TDataSet::Cancel() {
    if (FState == dsSetKey) return LeaveKeyState(false);
    if (!EditModes()) return;
    Fire(BeforeCancel, this);
    InternalCancel();
    const bool inserting = FState == dsInsert;
    FState = dsBrowse;
    FModified = false;
    // A cancelled insert returns to its remembered record when still valid, else to the first
    // record; an edit returns to the record it changed.
    if (inserting) {
        if (!FInsertReturn.IsEmpty() && BookmarkValid(FInsertReturn))
            InternalGotoBookmark(FInsertReturn);
        else
            InternalFirst();
    } else {
        InternalSetToRecord(FActive);
    }
    FInsertReturn = TBookmark();
    Resync();
    NotifyState();
    DataEvent(deDataSetChange);
    Fire(AfterCancel, this);
}

void TDataSet::Delete() {
    CheckActive();
    // An unposted new record or a key being edited is cancelled, not deleted.
    if (FState == dsInsert || FState == dsSetKey) return Cancel();
    if (!FHasRecord) DatabaseError("Cannot perform this operation on an empty dataset", this);
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    Fire(BeforeDelete, this);
    Fire(BeforeScroll, this);
    // The cursor is set to the active record before the descendant deletes; Resync then lands on a
    // neighbour.
    InternalSetToRecord(FActive);
    InternalDelete();
    ++FFilterVersion;
    FState = dsBrowse;
    FModified = false;
    Resync();
    NotifyState();
    DataEvent(deDataSetChange);
    Fire(AfterDelete, this);
    Fire(AfterScroll, this);
}

// --- searching -------------------------------------------------------------------------------------------

namespace {

// A key value in the stored form of its field, converted once before the search.
TCell KeyCell(const TField* Field, const Variant& Key) {
    // Null or empty keys become the null cell; other keys are converted once to their field's
    // stored type so each record is compared cell to cell.
    if (Key.IsNull() || Key.IsEmpty()) return TCell();
    switch (FieldStorageType(Field->DataType())) {
    case ftString:
    case ftMemo:
        return Key.AsString();
    case ftInteger:
        return Key.AsInt64();
    case ftBoolean:
        return std::int64_t(Key.AsBoolean() ? 1 : 0);
    case ftFloat:
        return Key.AsDouble();
    case ftDateTime:
    case ftTimeStamp:
        return Key.AsDateTime();
    case ftBlob:
        return Key.AsBytes();
    case ftFMTBcd: {
        String text = Key.VarType() == varString ? Key.AsString() : String();
        // Integers and booleans become their digits; a text key uses '.' for its decimal point, so
        // when the locale's separator differs and the text has no '.', the separator is replaced.
        // Example: "1,5" with ',' as separator becomes "1.5".
        if (Key.VarType() == varInt64 || Key.VarType() == varBoolean) text = String::number(Key.AsInt64());
        String normalized;
        if (Key.VarType() == varString && FormatSettings.DecimalSeparator != '.' && !text.contains('.'))
            text.replace(FormatSettings.DecimalSeparator, '.');
        if (brx::db::NormalizeDecimal(text.trimmed(), normalized)) return normalized;
        // Not a decimal text: compared as the field would store the number.
        return brx::db::NormalizeDecimal(String::number(Key.AsDouble(), 'f', 15), normalized) ? normalized
                                                                                              : String();
    }
    default:
        break;
    }
    // Types not listed give a null key, which matches only null values.
    return TCell();
}

bool KeyMatches(const TCell& Value, const TCell& Key, TLocateOptions Options) {
    const String* s = std::get_if<String>(&Value);
    const String* k = std::get_if<String>(&Key);
    // Only a pair of strings honours the case and partial options; other values must be equal.
    if (!s || !k) return Value == Key;
    const Qt::CaseSensitivity cs =
        Options.Contains(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return Options.Contains(loPartialKey) ? s->startsWith(*k, cs) : s->compare(*k, cs) == 0;
}

} // namespace

bool TDataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
    CheckBrowseMode();
    const std::vector<TField*> fields = GetFieldList(KeyFields);
    std::vector<Variant> values;
    // A single key value is taken as a one-element array; the count must equal the number of key
    // fields.
    if (KeyValues.IsArray())
        values = KeyValues.Items();
    else
        values.push_back(KeyValues);
    if (fields.empty() || values.size() != fields.size())
        DatabaseError("The key values do not match the key fields", this);
    std::vector<std::pair<const TField*, TCell>> keys;
    for (std::size_t i = 0; i < fields.size(); ++i)
        keys.emplace_back(fields[i], KeyCell(fields[i], values[i]));

    InternalFirst();
    // The scan reads into FScratch, so FActive stays as it was until a match; on a match Resync
    // reads the record now under the cursor.
    while (ReadRecord(FScratch, gmNext) == grOK) {
        bool match = true;
        for (const auto& [field, key] : keys)
            if (!KeyMatches(CellIn(FScratch, field), key, Options)) {
                match = false;
                break;
            }
        if (!match) continue;
        Fire(BeforeScroll, this);
        Resync();
        DoAfterScroll();
        return true;
    }
    // No match: the cursor goes back to the active record.
    if (FHasRecord) InternalSetToRecord(FActive);
    return false;
}

// --- bookmarks -------------------------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
    // An inserted or empty record has no bookmark.
    if (!Active() || !FHasRecord || FActive.Flag != bfCurrent) return TBookmark();
    return FActive.Bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark) {
    CheckBrowseMode();
    // Checked before BeforeScroll, so an invalid bookmark raises without any scroll events.
    if (!BookmarkValid(Bookmark)) DatabaseError("Record not found", this);
    Fire(BeforeScroll, this);
    InternalGotoBookmark(Bookmark);
    Resync();
    DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark&) const {
    // Base: no bookmark is valid, so GotoBookmark raises and the insert return paths fall back to
    // the first record.
    return false;
}

// Base: every pair of bookmarks compares equal.
int TDataSet::CompareBookmarks(const TBookmark&, const TBookmark&) const {
    return 0;
}
