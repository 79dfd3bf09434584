#pragma once
// The change log of the client-dataset engine: every posted insert, edit and delete of a record store, in
// order, with the values each change replaced, so that changes can be undone one by one, reverted per
// record, merged into the data, or sent to a provider as the rows they add, change and remove.
#include "platform/db/RecordStore.h"

#include <unordered_map>
#include <unordered_set>

namespace brx::db {

enum class TChangeKind : std::uint8_t { Insert = 1, Modify = 2, Delete = 3 };

struct TChange {
    TChangeKind Kind = TChangeKind::Insert;
    // The record, by its store uid (a deleted record keeps its uid while the log remembers it).
    std::uint64_t Uid = 0;
    // Modify, Delete: the record's values before the change.
    std::vector<TCell> Prior;
    // Delete: the record that followed it in natural order (uid 0: none), where an undo puts it back.
    std::uint64_t NextUid = 0;
    TRecId NextId = TRecordStore::NoRecord;
};

// One record's net change, as a provider applies it.
struct TDeltaRow {
    TUpdateStatus Status = usUnmodified; // usInserted, usModified or usDeleted
    std::uint64_t Uid = 0;
    const std::vector<TCell>* Original = nullptr; // usModified, usDeleted
    const TCell* Current = nullptr;               // usInserted, usModified: the values in the store
};

class TChangeLog {
public:
    int Count() const { return static_cast<int>(FEntries.size()); }
    bool Empty() const { return FEntries.empty(); }
    const std::vector<TChange>& Entries() const { return FEntries; }

    // Records a change already made; Id is where an inserted or modified record lives.
    void Add(TChange Change, TRecId Id);
    // Where a record the log knows lives now; NoRecord when it is not live or not known.
    TRecId IdOf(std::uint64_t Uid) const;
    TUpdateStatus StatusOf(std::uint64_t Uid) const;
    bool HasChanges(std::uint64_t Uid) const { return FRecords.contains(Uid); }
    // The values a changed record had before its first logged change; nullptr for an inserted record or one
    // without changes.
    const std::vector<TCell>* OriginalOf(std::uint64_t Uid) const;
    // Every record's net change, ordered by its last change in the log; records inserted and deleted again
    // give nothing.
    std::vector<TDeltaRow> Delta(const TRecordStore& Store) const;

    // Undoes the last change in Store; answers the uid of the record it concerned, and in Id where that
    // record lives now (NoRecord when the undo removed it).
    std::uint64_t UndoLast(TRecordStore& Store, TRecId* Id = nullptr);
    // Undoes every change of one record, leaving the others; false when it had none.
    bool Revert(TRecordStore& Store, std::uint64_t Uid);
    // Forgets the changes of these records: what the store holds is their original now.
    void Merge(const std::unordered_set<std::uint64_t>& Uids);
    void Clear();

private:
    struct TRecInfo {
        TRecId Id = TRecordStore::NoRecord; // where the record lives, while it does
        int Entries = 0;
        bool Inserted = false;
        std::size_t Last = 0; // index of its last entry
        std::vector<TCell> Original;
    };
    void Undo(TRecordStore& Store, const TChange& Change);
    TRecId PlaceBefore(const TRecordStore& Store, std::uint64_t NextUid, TRecId NextId) const;
    void Recount();

    std::vector<TChange> FEntries;
    std::unordered_map<std::uint64_t, TRecInfo> FRecords;
    // Where undone deletes put their records back (checked against the store before use).
    std::unordered_map<std::uint64_t, TRecId> FRestored;
};

} // namespace brx::db
