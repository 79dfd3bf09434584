#pragma once
// TClientDataSet: a dataset over the client-dataset engine's in-memory record store, with maintained
// index orders and the engine's own file format.
#include "platform/db/DB.h"
#include "platform/os/Streams.h"

#include <memory>

#include <functional>
#include <unordered_map>

namespace brx::db {
class TRecordStore;
class TRecordOrder;
class TChangeLog;
struct TDataPacket;
} // namespace brx::db

class TDataSetProvider;

// The forms a dataset is saved in: the engine's binary packet, or the XML data packet (dfXML writes
// markup characters outside ASCII as character references, dfXMLUTF8 writes them as UTF-8).
enum class TDataPacketFormat { dfBinary, dfXML, dfXMLUTF8 };
using enum TDataPacketFormat;

enum class TUpdateKind { ukModify, ukInsert, ukDelete };
using enum TUpdateKind;

// What becomes of a row the provider could not apply: raSkip leaves it in the change log, raAbort stops
// handling the remaining errors (their rows stay too), raMerge drops the change from the log as if it had
// been applied, raCancel undoes the record's changes; raCorrect and raRefresh act as raSkip.
enum class TReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };
using enum TReconcileAction;

class TClientDataSet;
// Called once per row the provider could not apply, after the apply ended, with the dataset on that record
// when it is still there.
using TReconcileErrorEvent = std::function<void(TClientDataSet* DataSet, const EDatabaseError& E,
                                                TUpdateKind UpdateKind, TReconcileAction& Action)>;

class TClientDataSet : public TDataSet {
public:
    explicit TClientDataSet(TComponent* AOwner);
    ~TClientDataSet() override;

    // Makes an empty dataset with the fields of FieldDefs (or, without definitions, of the fields already
    // made) and the indexes of IndexDefs, and opens it. The dataset must be closed.
    void CreateDataSet();
    // Removes every record; a pending edit is dropped.
    void EmptyDataSet();

    TIndexDefs* IndexDefs() const { return FIndexDefs.get(); }
    // Defines an index and, on an open dataset, builds it at once; DescFields and CaseInsFields name the
    // fields sorted descending or compared without case when the options do not turn all of them.
    void AddIndex(const String& Name, const String& Fields, TIndexOptions Options,
                  const String& DescFields = "", const String& CaseInsFields = "");
    void DeleteIndex(const String& Name);
    // The index in force; "" for the natural order. Setting it clears IndexFieldNames; the current record
    // stays current.
    const String& IndexName() const { return FIndexName; }
    void SetIndexName(const String& Value);
    // Fields "A;B" in ascending, case-sensitive order; setting it clears IndexName.
    const String& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const String& Value);

    // The engine's binary format or the XML data packet (docs/formats.md), with the change log; a pending
    // edit is posted first. dfBinary with a name ending in ".xml" (any case) writes XML. The file is written
    // whole beside its final name and renamed into place, so a failed save leaves the old file.
    void SaveToFile(const String& FileName, TDataPacketFormat Format = dfBinary);
    void SaveToStream(TStream& Stream, TDataPacketFormat Format = dfBinary);
    // Replaces the fields, records and change log, from either format (told apart by the content). The data
    // is read and checked whole first: what is not a valid dataset raises EDBClient and leaves the dataset
    // as it was.
    void LoadFromFile(const String& FileName);
    void LoadFromStream(TStream& Stream);

    // --- the change log (shared by clones) ---
    // While false, posts and deletes change the data without being logged (a record that already has
    // logged changes is logged when deleted, so that its changes stay whole).
    bool LogChanges() const { return FLogChanges; }
    void SetLogChanges(bool Value) { FLogChanges = Value; }
    // Changes in the log: each post of an insert or an edit and each delete counts one.
    int ChangeCount() const;
    // Of the current record.
    TUpdateStatus UpdateStatus() const;
    // Undoes every change in the log.
    void CancelUpdates();
    // Makes the data as it stands the original: the log is emptied.
    void MergeChangeLog();
    // Undoes the last change; FollowChange moves to the record it restored. False with an empty log.
    bool UndoLastChange(bool FollowChange);
    // Undoes every change of the current record.
    void RevertRecord();
    // A mark in the log; setting a mark taken earlier undoes the changes made since.
    int SavePoint() const;
    void SetSavePoint(int Value);
    // The changes as rows, in the order they are applied: a modified record as its original row
    // (usUnmodified) followed by its row as it stands now (usModified), an inserted one (usInserted), a
    // deleted one with its original values (usDeleted). Each row's UpdateStatus tells which it is.
    std::unique_ptr<TClientDataSet> Delta() const;

    // --- the provider ---
    // A provider component of this dataset's owner, by name.
    const String& ProviderName() const { return FProviderName; }
    void SetProviderName(const String& Value);
    TDataSetProvider* Provider() const;
    void SetProvider(TDataSetProvider* Value);
    // SQL the provider runs instead of its dataset's own, when it allows command text.
    const String& CommandText() const { return FCommandText; }
    void SetCommandText(const String& Value) { FCommandText = Value; }
    // Sends the change log to the provider in one transaction. More than MaxErrors failed rows (-1: no
    // limit) roll everything back and keep the whole log; otherwise the applied rows leave the log and the
    // failed ones stay. Each failed row goes to OnReconcileError. Answers the number of failed rows.
    int ApplyUpdates(int MaxErrors);
    // As ApplyUpdates, but every change stays in the log, applied or not: for writes inside a transaction
    // of the caller's, whose log is merged (MergeChangeLog) once it commits, or sent again whole after a
    // rollback. OnReconcileError is not called; Errors (when given) receives the failed rows' messages.
    int ApplyUpdatesUnmerged(int MaxErrors, std::vector<String>* Errors = nullptr);
    // Fetches the rows again through the provider; the log must be empty.
    void Refresh();
    TReconcileErrorEvent OnReconcileError;

    // --- cursors ---
    // Makes this dataset a second cursor over Source's records and change log: changes through either are
    // the other's. Reset clears the index, range and key settings; KeepSettings keeps this dataset's own;
    // otherwise Source's are taken. Source's index definitions are added to this dataset's.
    void CloneCursor(TClientDataSet* Source, bool Reset, bool KeepSettings = false);
    // Moves to the record DataSet's cursor is on; DataSet must be a cursor over the same records (a clone
    // of this dataset, or the dataset this one clones). Raises when DataSet is no such cursor, is not on a
    // record, or its record is not in this cursor's view (a range or filter of this one leaves it out).
    void GotoCurrent(TClientDataSet* DataSet);

    // --- keys and ranges on the index in force ---
    // dsSetKey with an empty search key (EditKey keeps the last one); fields write into it.
    void SetKey();
    void EditKey();
    // To the first record whose key equals the search key (in the KeyFieldCount first key fields).
    bool GotoKey();
    // To the first record whose key does not come before the search key (after it with KeyExclusive),
    // else the last record.
    void GotoNearest();
    // SetKey, the values into the first key fields, GotoKey / GotoNearest.
    bool FindKey(const std::vector<Variant>& KeyValues);
    void FindNearest(const std::vector<Variant>& KeyValues);
    // Of the key being edited (or edited last): how many key fields count (all by default), and whether a
    // range end or a nearest search excludes the key itself.
    int KeyFieldCount() const;
    void SetKeyFieldCount(int Value);
    bool KeyExclusive() const;
    void SetKeyExclusive(bool Value);
    // Ranges: the records whose key lies between a start and an end key in the index order; navigation,
    // RecordCount and RecNo keep to it. SetRangeStart and SetRangeEnd begin an empty key, the Edit forms
    // keep the former one; ApplyRange puts it in force and goes to the first record. Changing the index
    // cancels the range.
    void SetRangeStart();
    void SetRangeEnd();
    void EditRangeStart();
    void EditRangeEnd();
    void ApplyRange();
    void CancelRange();
    void SetRange(const std::vector<Variant>& StartValues, const std::vector<Variant>& EndValues);
    bool RangeActive() const { return FRangeActive; }

    // Under a filter the numbers need a walk of every record.
    bool IsSequenced() const override { return !FilterActive(); }
    int RecordCount() const override;
    // While fields are calculated (or a record filtered), the number of that record, counted without the
    // filter, which is applied after the calculation.
    int RecNo() const override;
    void SetRecNo(int Value) override;
    bool BookmarkValid(const TBookmark& Bookmark) const override;
    int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override;
    void InternalLast() override;
    TGetResult GetRecord(TRecordBuffer& Buffer, TGetMode GetMode) override;
    void InternalSetToRecord(const TRecordBuffer& Buffer) override;
    void InternalGotoBookmark(const TBookmark& Bookmark) override;
    void InternalPost() override;
    void InternalDelete() override;
    void LeaveKeyState(bool Keep) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Makes an empty store with the fields of FieldDefs (else of the fields already made), which the next
    // InternalOpen takes.
    void CreateEmptyData();
    // Refresh: a descendant's work around it, and the refresh itself (the provider's rows again).
    virtual void DoBeforeRefresh() {}
    virtual void InternalRefresh();
    virtual void DoAfterRefresh() {}

private:
    friend class TDataSetProvider;
    // A store with the definitions it was made with and the orders that the index settings ask for.
    struct TStoreView {
        std::shared_ptr<brx::db::TRecordStore> Store;
        std::shared_ptr<const TFieldDefs> Defs;
        std::shared_ptr<brx::db::TChangeLog> Log;
        std::vector<std::pair<TIndexDef, const brx::db::TRecordOrder*>> Indexes;
        const brx::db::TRecordOrder* FieldNamesOrder = nullptr;
    };
    enum class TPlace { BeforeFirst, OnRecord, AfterLast };

    TStoreView PrepareView(std::shared_ptr<brx::db::TRecordStore> Store,
                           std::shared_ptr<const TFieldDefs> Defs);
    void SyncIndexes(TStoreView& View);
    const brx::db::TRecordOrder* BuildIndex(brx::db::TRecordStore& Store, const TIndexDef& Def,
                                            const TFieldDefs& Defs) const;
    const brx::db::TRecordOrder* BuildFieldNamesOrder(brx::db::TRecordStore& Store, const String& FieldNames,
                                                      const TFieldDefs& Defs) const;
    const brx::db::TRecordOrder* CurrentOrderOf(const TStoreView& View) const;
    void SelectOrder(const brx::db::TRecordOrder* Order);
    void ReplaceFieldNamesOrder(const brx::db::TRecordOrder* Order);
    void LoadFromBytes(const char* Data, std::size_t Size, std::size_t& Consumed, bool WholeFile);
    bool ReadBookmark(const TBookmark& Bookmark, std::uint32_t& Id) const;
    int CursorPos() const;
    void SetCursor(std::uint32_t Id, int Pos);
    // Changes whenever the records in view may: the data or the range.
    std::uint64_t ShownVersion() const;
    // The positions of the current order in view: all, or those of the range.
    void Window(int& Lo, int& Hi) const;
    // A cursor whose record another cursor removed moves to the record now at its place.
    void CheckCursorLive() const;
    void DropOrders(TStoreView& View);
    std::shared_ptr<brx::db::TChangeLog> Log() const;
    std::uint64_t CurrentUid() const;
    // After the log moved records about: the record Id (else the one under the cursor) becomes current.
    void AfterLogChange(std::uint32_t Id);
    void FetchFromProvider();
    QByteArray PacketBytes(TDataPacketFormat Format) const;
    void LoadPacket(brx::db::TDataPacket Packet);

    enum TKeyKind { kkLookup, kkRangeStart, kkRangeEnd, kkCount };
    struct TKeyBuffer {
        std::vector<brx::db::TCell> Values;
        int FieldCount = 0;
        bool Exclusive = false;
    };
    void EnterKey(TKeyKind Kind, bool Clear);
    void AssignKey(const std::vector<Variant>& Values);
    int IndexFieldCount() const;
    int KeyBound(const TKeyBuffer& Key, bool After) const;

    std::unique_ptr<TIndexDefs> FIndexDefs;
    String FIndexName;
    String FIndexFieldNames;
    TStoreView FView;    // the open data
    TStoreView FPending; // made by CreateDataSet or a load, taken by the next open
    const brx::db::TRecordOrder* FOrder = nullptr;
    TPlace FPlace = TPlace::BeforeFirst;
    std::uint32_t FRec = 0;
    mutable std::uint64_t FRecUid = 0;
    mutable int FPos = 0;
    mutable std::uint64_t FPosVersion = 0;
    mutable bool FPosKnown = false;

    bool FLogChanges = true;
    String FProviderName;
    TDataSetProvider* FProvider = nullptr;
    String FCommandText;
    // A dataset made by Delta: each record's status.
    std::unordered_map<std::uint64_t, TUpdateStatus> FDeltaStatus;

    TKeyBuffer FKeys[kkCount];
    TKeyKind FKeyKind = kkLookup;
    TRecordBuffer FKeySaved; // the record while a key is edited
    bool FRangeActive = false;
    // Counts changes of the range, so that what a filter lets through is taken again.
    std::uint64_t FRangeGeneration = 0;
    TKeyBuffer FRangeStart, FRangeEnd;
    mutable const brx::db::TRecordOrder* FWindowOrder = nullptr;
    mutable std::uint64_t FWindowVersion = 0;
    mutable int FWindowLo = 0, FWindowHi = 0;
};
