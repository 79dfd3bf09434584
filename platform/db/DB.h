#pragma once
// Datasets as the class library has them: field and index definitions, and TDataSet, the cursor with its
// states, navigation, editing, bookmarks and search over a record source that each descendant provides.
#include "platform/db/DBFields.h"

#include <functional>
#include <memory>
#include <vector>

class TFieldDefs;
class TIndexDefs;
class TDataSource;

// What a dataset tells its data sources.
enum class TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode
};
using enum TDataEvent;

class TFieldDef {
public:
    TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, int Size, bool Required);

    const String& Name() const { return FName; }
    void SetName(const String& Value) { FName = Value; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType Value) { FDataType = Value; }
    int Size() const { return FSize; }
    void SetSize(int Value) { FSize = Value; }
    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    // 1-based position in its list.
    int FieldNo() const;
    // A field of the class that holds this type, named and sized after the definition.
    TField* CreateField(TComponent* Owner) const;

private:
    TFieldDefs* FOwner;
    String FName;
    TFieldType FDataType;
    int FSize;
    bool FRequired;
};

// A list of definitions owned by it, found by name without regard to case.
template <typename T> class TDefCollection {
public:
    TDefCollection() = default;
    TDefCollection(const TDefCollection&) = delete;
    TDefCollection& operator=(const TDefCollection&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    // An index outside 0..Count-1 raises EListError.
    T* Items(int Index) const {
        if (Index < 0 || Index >= Count())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
        return FItems[static_cast<std::size_t>(Index)].get();
    }
    T* operator[](int Index) const { return Items(Index); }
    void Delete(int Index) {
        Items(Index);
        FItems.erase(FItems.begin() + Index);
    }
    void Clear() { FItems.clear(); }
    int IndexOf(const String& Name) const {
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (AnsiSameText(FItems[i]->Name(), Name)) return static_cast<int>(i);
        return -1;
    }

protected:
    std::vector<std::unique_ptr<T>> FItems;
};

class TFieldDefs : public TDefCollection<TFieldDef> {
public:
    explicit TFieldDefs(TDataSet* ADataSet) : FDataSet(ADataSet) {}

    // A name already defined (without regard to case) raises "Duplicate field name 'X'".
    TFieldDef* Add(const String& Name, TFieldType DataType, int Size = 0, bool Required = false);
    // Raises "Field 'X' not found".
    TFieldDef* Find(const String& Name) const;
    TDataSet* DataSet() const { return FDataSet; }

private:
    TDataSet* FDataSet;
};

class TIndexDef {
public:
    TIndexDef(const String& Name, const String& Fields, TIndexOptions Options)
        : FName(Name), FFields(Fields), FOptions(Options) {}

    const String& Name() const { return FName; }
    // Field names separated by ";".
    const String& Fields() const { return FFields; }
    TIndexOptions Options() const { return FOptions; }
    // Fields sorted in descending order when ixDescending (which turns all of them) is not set.
    const String& DescFields() const { return FDescFields; }
    void SetDescFields(const String& Value) { FDescFields = Value; }
    // Fields compared without regard to case when ixCaseInsensitive (all of them) is not set.
    const String& CaseInsFields() const { return FCaseInsFields; }
    void SetCaseInsFields(const String& Value) { FCaseInsFields = Value; }
    friend bool operator==(const TIndexDef&, const TIndexDef&) = default;

private:
    String FName;
    String FFields;
    TIndexOptions FOptions;
    String FDescFields;
    String FCaseInsFields;
};

class TIndexDefs : public TDefCollection<TIndexDef> {
public:
    // A name already defined (without regard to case) raises "Duplicate index name 'X'".
    TIndexDef* Add(const String& Name, const String& Fields, TIndexOptions Options);
    // Raises "Index 'X' not found".
    TIndexDef* Find(const String& Name) const;
};

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
// Accept (true when called) says whether the record under DataSet's fields is shown.
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;

class TDataSet : public TComponent {
public:
    explicit TDataSet(TComponent* AOwner);
    ~TDataSet() override;

    // --- opening ---
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    // Pending changes of the current record are dropped.
    void Close() { SetActive(false); }
    TDataSetState State() const { return FState; }

    // --- structure ---
    TFieldDefs* FieldDefs() const { return FFieldDefs.get(); }
    TFields* Fields() const { return FFields.get(); }
    int FieldCount() const { return FFields->Count(); }
    TField* FindField(const String& FieldName) const { return FFields->FindField(FieldName); }
    // Raises "Field 'X' not found".
    TField* FieldByName(const String& FieldName) const;
    // The fields named in a ";"-separated list; an unknown name raises "Field 'X' not found".
    std::vector<TField*> GetFieldList(const String& FieldNames) const;

    // --- navigation (each first settles a pending edit: posted when modified, else cancelled) ---
    void First();
    void Last();
    void Next();
    void Prior();
    // Answers how many records it moved.
    int MoveBy(int Distance);
    bool Bof() const { return FBOF; }
    bool Eof() const { return FEOF; }
    // No current record (a record being inserted counts).
    bool IsEmpty() const { return !FHasRecord; }
    virtual int RecordCount() const;
    // RecNo and RecordCount answer cheaply, without counting on a server or walking the records (a grid's
    // scroll bar follows them only then).
    virtual bool IsSequenced() const { return false; }
    // For a scroll bar: where the current record stands (0-based) among Range + 1 records, answered only
    // when the dataset can tell without counting on a server or walking its records (false: a grid then
    // tells only first, between and last). The default follows RecNo and RecordCount when IsSequenced.
    virtual bool GetScrollPosition(int& Position, int& Range) const;
    // Goes to about that position (a scroll bar's thumb dropped there).
    virtual void SetScrollPosition(int Position);
    // 1-based position of the current record; -1 while a new record is edited.
    virtual int RecNo() const;
    virtual void SetRecNo(int Value);

    // --- editing ---
    void Append();
    void Insert();
    // On an empty dataset Edit inserts, as the class library does.
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a modified record, cancels an unmodified one.
    void CheckBrowseMode();
    // The attached controls write the values being typed into the record being edited.
    void UpdateRecord();
    bool Modified() const { return FModified; }
    bool CanModify() const { return GetCanModify(); }

    // --- searching ---
    // KeyFields "A;B"; KeyValues a single value for one field, else a VarArrayOf with one per field. Goes
    // to the first matching record in the current order; otherwise stays and answers false.
    virtual bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);

    // --- bookmarks ---
    // Empty when there is no current stored record.
    TBookmark GetBookmark() const;
    // Raises "Record not found" for a bookmark whose record is gone.
    void GotoBookmark(const TBookmark& Bookmark);
    virtual bool BookmarkValid(const TBookmark& Bookmark) const;
    // Negative, zero or positive as the first record comes before, is, or comes after the second in the
    // current order; an empty bookmark comes first.
    virtual int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const;

    // --- calculated fields ---
    // Calculated fields are computed each time a record is read; with AutoCalcFields also each time a
    // stored field of the record being edited changes.
    bool AutoCalcFields() const { return FAutoCalcFields; }
    void SetAutoCalcFields(bool Value) { FAutoCalcFields = Value; }
    // Runs with State() dsCalcFields (reading a record) or dsInternalCalc (the engine computing the fields
    // it stores, before a post); calculated and internal-calc fields may be set, stored ones not.
    TDataSetNotifyEvent OnCalcFields;

    // --- filters ---
    // While Filtered and OnFilterRecord is assigned, navigation, Locate and the client dataset's
    // RecordCount and RecNo see only the records the handler accepts (State() is dsFilter meanwhile).
    // Changing either on an open dataset goes to the first record shown.
    bool Filtered() const { return FFiltered; }
    virtual void SetFiltered(bool Value);
    const TFilterRecordEvent& OnFilterRecord() const { return FOnFilterRecord; }
    virtual void SetOnFilterRecord(TFilterRecordEvent Value);

    // --- attached controls ---
    // While disabled, the data sources hear nothing; the last EnableControls tells them the dataset changed.
    void DisableControls() { ++FDisableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord;

protected:
    // --- the record source a descendant provides ---
    // Makes the data ready and FieldDefs complete.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    // Before the first record / after the last one.
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    // Moves (gmNext, gmPrior) or stays (gmCurrent) and reads the record there; grBOF / grEOF when there is
    // none, leaving the cursor before the first / after the last record and the buffer untouched.
    virtual TGetResult GetRecord(TRecordBuffer& Buffer, TGetMode GetMode) = 0;
    // Puts the cursor on the record a buffer was read from.
    virtual void InternalSetToRecord(const TRecordBuffer& Buffer) = 0;
    // Puts the cursor on a bookmarked record; raises when it is gone.
    virtual void InternalGotoBookmark(const TBookmark& Bookmark) = 0;
    // A new record: every value null.
    virtual void InternalInitRecord(TRecordBuffer& Buffer);
    // Stores the active buffer: in dsInsert a new record, placed after the last one (Flag bfEOF), before
    // the bookmarked one (bfInserted) or first (bfBOF); in dsEdit over the record it was read from. Leaves
    // the cursor on the stored record.
    virtual void InternalPost() = 0;
    // Removes the record under the cursor and leaves the cursor on the one after it, else the one before.
    virtual void InternalDelete() = 0;
    virtual void InternalCancel() {}
    virtual bool GetCanModify() const { return true; }
    // Makes the fields of FieldDefs when the dataset opens without fields of its own; a descendant may
    // make them of its own classes or add some.
    virtual void CreateFields();
    // For CreateFields: Field joins Fields (it must not be in a dataset yet).
    void AddField(TField* Field) { FFields->Add(Field); }
    // BeforeOpen, and AfterInsert: a descendant may do its own work around the events.
    virtual void DoBeforeOpen() { Fire(BeforeOpen, this); }
    virtual void DoAfterInsert() { Fire(AfterInsert, this); }
    // AfterOpen, BeforeClose, AfterClose, BeforeInsert, BeforeEdit, OnNewRecord and AfterPost, likewise.
    virtual void DoAfterOpen() { Fire(AfterOpen, this); }
    virtual void DoBeforeClose() { Fire(BeforeClose, this); }
    virtual void DoAfterClose() { Fire(AfterClose, this); }
    virtual void DoBeforeInsert() { Fire(BeforeInsert, this); }
    virtual void DoBeforeEdit() { Fire(BeforeEdit, this); }
    virtual void DoOnNewRecord() { Fire(OnNewRecord, this); }
    virtual void DoAfterPost() { Fire(AfterPost, this); }

    TRecordBuffer& ActiveBuffer() { return FActive; }
    const TRecordBuffer& ActiveBuffer() const { return FActive; }
    void CheckActive() const;
    void CheckInactive() const;
    void DoBeforeScroll() { Fire(BeforeScroll, this); }
    // AfterScroll, and the data sources hear of the scroll.
    void DoAfterScroll();
    // Tells the data sources; Field goes with deFieldChange.
    void DataEvent(TDataEvent Event, TField* Field = nullptr);
    // The fields were made from FieldDefs when the dataset opened (and go when it closes).
    bool DefaultFields() const { return FDefaultFields; }
    // Every field finds a definition of its name and type in Defs, else "Field 'X' not found" or "Type
    // mismatch for field 'X', expecting: T actual: U" is raised.
    void CheckFieldsAgainst(const TFieldDefs& Defs) const;
    // For a descendant's destructor: closes without events, while the descendant still stands.
    void CloseOnDestroy();
    // Re-reads the record under the cursor (or its nearest neighbour) into the active buffer.
    void Resync();
    // dsSetKey belongs to descendants with key buffers: they enter and leave it from browsing here (fields
    // then write into the active buffer, which holds the key), and hear through LeaveKeyState when the
    // dataset must go back to browsing (Post and moving keep the key, Cancel drops it).
    void SetKeyState(bool On);
    virtual void LeaveKeyState(bool /*Keep*/) {}

    // Computes the fields of one buffer through OnCalcFields; a descendant may add its own computation.
    // State() tells which run it is: dsCalcFields for a record being read (or edited), dsInternalCalc
    // for the engine's computation of the fields it stores (internal-calc fields, before a post).
    virtual void DoOnCalcFields() { Fire(OnCalcFields, this); }
    bool InternalCalculating() const { return FState == dsInternalCalc; }
    // The record being calculated or filtered; nullptr outside those runs.
    const TRecordBuffer* CalcBuffer() const { return FCalcBuffer; }
    // Some field is calculated (or internal-calc).
    bool HasCalcFields() const { return FCalcFieldCount > 0 || FInternalCalcFields; }
    // A filter is in force: Filtered, with a handler.
    bool FilterActive() const { return FFiltered && static_cast<bool>(FOnFilterRecord); }
    // For a descendant's RecordCount and RecNo while a filter is in force: the bookmarks of the records
    // shown, in the current order, read once by walking the cursor and kept while the filter, the dataset's
    // own posts and deletes, and the descendant's DataVersion and Order (what else changes the records or
    // their order) stay the same.
    const std::vector<TBookmark>& VisibleRecords(std::uint64_t DataVersion, const void* Order) const;

private:
    class TOverBuffer;
    friend class TField;
    friend class TDataSource;
    friend class TDataLink;
    // The sources hear of a state different from the one they last heard of.
    void NotifyState();
    const brx::db::TCell& FieldCell(const TField* Field) const;
    static const brx::db::TCell& CellIn(const TRecordBuffer& Buffer, const TField* Field);
    // Raises unless the state lets Field be set.
    void CheckFieldWrite(const TField* Field) const;
    void SetFieldCell(const TField* Field, brx::db::TCell Value);
    // The buffer fields read: the one being calculated or filtered, else the window row a link chose,
    // else the active one.
    const TRecordBuffer& ShownBuffer() const;
    // GetRecord, then the calculated fields, then (with Filter) the filter: hidden records are passed
    // over in the direction of the move, and gmCurrent on a hidden record answers grEOF. Buffer is left
    // untouched unless grOK.
    TGetResult ReadRecord(TRecordBuffer& Buffer, TGetMode Mode, bool Filter = true);
    void CalculateFields(TRecordBuffer& Buffer, TDataSetState Run);
    bool RecordAccepted(TRecordBuffer& Buffer);
    void FilterChanged();
    // Puts the descendant's cursor back where the active record is after a walk.
    void RestoreCursor();
    // --- the window of buffered records that links with a BufferCount see ---
    void UpdateBufferCount();
    // Brings the window up to date; false when there is none (BufferCount 1).
    void EnsureWindow();
    void FillWindow(int Desired);
    int WindowCount() const;
    int CurrentRecord() const { return FBufferCount > 1 ? FCurrent : 0; }
    int ShownRecord() const { return FShown >= 0 ? FShown : CurrentRecord(); }
    void SetShownRecord(int Index);
    void SetState(TDataSetState Value) { FState = Value; }
    void OpenCursor();
    void CloseCursor();
    void BindFields();
    void DestroyFields();
    void CheckRequiredFields() const;
    void BeginInsertAppend();
    void EndInsertAppend();
    bool EditModes() const { return FState == dsEdit || FState == dsInsert; }
    bool MoveOne(TGetMode Mode);
    static void Fire(const TDataSetNotifyEvent& Event, TDataSet* Self) {
        if (Event) Event(Self);
    }

    std::unique_ptr<TFieldDefs> FFieldDefs;
    std::unique_ptr<TFields> FFields;
    TDataSetState FState = dsInactive;
    TRecordBuffer FActive;
    TRecordBuffer FScratch;
    // What the cursor went back to when an insert is cancelled.
    TBookmark FInsertReturn;
    bool FHasRecord = false;
    bool FBOF = true;
    bool FEOF = true;
    bool FModified = false;
    bool FDefaultFields = false;
    int FDisableCount = 0;
    // Something happened while the controls were disabled.
    bool FEventsPending = false;
    // The dataset closed (its fields went) or changed its layout while its controls were disabled: they
    // are told of a new layout, not only of new rows, when enabled again.
    bool FLayoutPending = false;
    std::vector<TDataSource*> FDataSources;

    bool FAutoCalcFields = true;
    int FCalcFieldCount = 0;
    bool FInternalCalcFields = false;
    // The buffer being calculated or filtered.
    TRecordBuffer* FCalcBuffer = nullptr;
    TRecordBuffer FFilterScratch;
    bool FFiltered = false;
    TFilterRecordEvent FOnFilterRecord;
    // Raised by every change of the filter and by the dataset's own posts and deletes.
    std::uint64_t FFilterVersion = 1;
    struct TVisibleCache {
        std::uint64_t FilterVersion = 0;
        std::uint64_t DataVersion = 0;
        const void* Order = nullptr;
        std::vector<TBookmark> Bookmarks;
    };
    mutable TVisibleCache FVisible;

    // The window: records in order around the active one (FCurrent), as many as the largest BufferCount
    // of the links. FOrigin numbers the window's first record so that links can tell how far it moved.
    int FBufferCount = 1;
    std::vector<TRecordBuffer> FWindow;
    int FCurrent = 0;
    int FShown = -1;
    bool FWindowStale = true;
    int FWindowMoved = 0;
    std::int64_t FOrigin = 0;
    // Counts the windows read anew around a record that was not in the one before (a jump: First, Last,
    // a find): the links' rows then hold other records, however little their first row moved.
    std::uint64_t FWindowGeneration = 0;
};

// Holds a dataset's controls disabled for a scope.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TDataSet* DataSet) : FDataSet(DataSet) { FDataSet->DisableControls(); }
    ~TControlsDisabled() { FDataSet->EnableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    TDataSet* FDataSet;
};
