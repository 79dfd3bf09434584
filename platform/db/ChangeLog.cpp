/*
 * Keeps posted changes in order in FEntries, and in FRecords a per-uid summary of each record's
 * net state: where it lives, how many entries it has, whether its first entry was an insert, and
 * its values before the first change. Add appends an entry and updates the summary. UndoLast,
 * Revert and Merge remove entries and must keep Entries and Last in step with FEntries; Recount
 * rebuilds both after removals. Undo replays one change backwards against the record store, and
 * FRestored keeps where undone deletes put their records back, so that earlier deletes can still
 * find the record that followed them.
 */
#include "platform/db/ChangeLog.h"

#include <algorithm>

namespace brx::db {

// Only a uid's first entry sets Inserted and Original, so Original holds the values before any
// logged change. Example: Modify then Delete of one record keeps the Prior of the Modify as its
// original.
void TChangeLog::Add(TChange Change, TRecId Id) {
    TRecInfo& info = FRecords[Change.Uid];
    if (info.Entries == 0) {
        info.Inserted = Change.Kind == TChangeKind::Insert;
        if (!info.Inserted) info.Original = Change.Prior;
    }
    ++info.Entries;
    info.Id = Change.Kind == TChangeKind::Delete ? TRecordStore::NoRecord : Id;
    // Last is the index this entry is about to take.
    info.Last = FEntries.size();
    FEntries.push_back(std::move(Change));
}

TRecId TChangeLog::IdOf(std::uint64_t Uid) const {
    const auto it = FRecords.find(Uid);
    return it == FRecords.end() ? TRecordStore::NoRecord : it->second.Id;
}

TUpdateStatus TChangeLog::StatusOf(std::uint64_t Uid) const {
    const auto it = FRecords.find(Uid);
    if (it == FRecords.end()) return usUnmodified;
    // A record inserted and then deleted also answers usDeleted here, although Delta leaves it
    // out.
    if (it->second.Id == TRecordStore::NoRecord) return usDeleted;
    return it->second.Inserted ? usInserted : usModified;
}

const std::vector<TCell>* TChangeLog::OriginalOf(std::uint64_t Uid) const {
    const auto it = FRecords.find(Uid);
    return it == FRecords.end() || it->second.Inserted ? nullptr : &it->second.Original;
}

// Each row is paired with the index of its record's last entry, so the result follows log order
// rather than the hash map's order; Original points at the log's own summary, not a copy.
std::vector<TDeltaRow> TChangeLog::Delta(const TRecordStore& Store) const {
    std::vector<std::pair<std::size_t, TDeltaRow>> rows;
    rows.reserve(FRecords.size());
    for (const auto& [uid, info] : FRecords) {
        TDeltaRow row;
        row.Uid = uid;
        if (info.Id != TRecordStore::NoRecord) {
            row.Status = info.Inserted ? usInserted : usModified;
            row.Current = Store.Values(info.Id);
        } else {
            // Inserted and deleted again: there is nothing for a provider to apply.
            if (info.Inserted) continue;
            row.Status = usDeleted;
        }
        if (!info.Inserted) row.Original = &info.Original;
        rows.emplace_back(info.Last, row);
    }
    // Each index in FEntries belongs to one uid, so no two rows share a Last and the order is
    // strict.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TDeltaRow> r;
    r.reserve(rows.size());
    for (auto& [last, row] : rows)
        r.push_back(row);
    return r;
}

// A change whose record is no longer where the change left it (a file from elsewhere, a delete that was not
// logged) is dropped without touching the store.
void TChangeLog::Undo(TRecordStore& Store, const TChange& Change) {
    TRecInfo& info = FRecords[Change.Uid];
    // Live means the store still holds this uid at the remembered id; when it does not, Insert and
    // Modify leave the store untouched.
    const bool live = info.Id != TRecordStore::NoRecord && Store.IsLive(info.Id, Change.Uid);
    switch (Change.Kind) {
    case TChangeKind::Insert:
        if (live) Store.Remove(info.Id);
        info.Id = TRecordStore::NoRecord;
        break;
    case TChangeKind::Modify:
        if (live) Store.Update(info.Id, Change.Prior);
        break;
    case TChangeKind::Delete: {
        // The record is already back in the store, so nothing is inserted twice.
        if (live) break;
        // The record goes back before its former follower, keeps its uid, and its new id is kept
        // in FRestored for deletes undone later.
        const TRecId before = PlaceBefore(Store, Change.NextUid, Change.NextId);
        info.Id = Store.Insert(Change.Prior, before, Change.Uid);
        FRestored[Change.Uid] = info.Id;
        break;
    }
    }
}

// The record that followed a deleted one when it was deleted. Undone in reverse, a later delete has put
// it back already; a record whose changes were all undone is no longer known by the log, so its place is
// remembered from the undo (a log read from a file has no record ids for records deleted then).
TRecId TChangeLog::PlaceBefore(const TRecordStore& Store, std::uint64_t NextUid, TRecId NextId) const {
    // Uid 0 means no record followed it, so no place is answered.
    if (NextUid == 0) return TRecordStore::NoRecord;
    // The log's current id for the follower is tried first, then the id noted at delete time; each
    // is used only while the store holds that uid there.
    for (TRecId id : {IdOf(NextUid), NextId})
        if (id != TRecordStore::NoRecord && Store.IsLive(id, NextUid)) return id;
    const auto r = FRestored.find(NextUid);
    return r != FRestored.end() && Store.IsLive(r->second, NextUid) ? r->second : TRecordStore::NoRecord;
}

std::uint64_t TChangeLog::UndoLast(TRecordStore& Store, TRecId* Id) {
    if (FEntries.empty()) return 0;
    const TChange& last = FEntries.back();
    const std::uint64_t uid = last.Uid;
    Undo(Store, last);
    // Popped only after Undo, because last refers to the vector's final element.
    FEntries.pop_back();
    TRecInfo& info = FRecords[uid];
    if (Id) *Id = info.Id;
    // When the record keeps other entries, the nearest earlier one becomes Last, found scanning
    // backwards. Example: entries of uid 5 at 0 and 3; undoing 3 sets Last to 0.
    if (--info.Entries <= 0) {
        FRecords.erase(uid);
    } else {
        for (std::size_t i = FEntries.size(); i-- > 0;)
            if (FEntries[i].Uid == uid) {
                info.Last = i;
                break;
            }
    }
    return uid;
}

bool TChangeLog::Revert(TRecordStore& Store, std::uint64_t Uid) {
    if (!FRecords.contains(Uid)) return false;
    // Newest first, so each Prior restores the state just before that change, and a Delete's
    // reinsertion comes before older Modify entries update the record.
    for (std::size_t i = FEntries.size(); i-- > 0;)
        if (FEntries[i].Uid == Uid) Undo(Store, FEntries[i]);
    std::erase_if(FEntries, [Uid](const TChange& c) { return c.Uid == Uid; });
    FRecords.erase(Uid);
    // Removing entries shifts the indices of later ones, so every other record's Last and Entries
    // are rebuilt.
    Recount();
    return true;
}

void TChangeLog::Merge(const std::unordered_set<std::uint64_t>& Uids) {
    if (Uids.empty()) return;
    // FRestored is kept; its ids are checked against the store before use.
    std::erase_if(FEntries, [&](const TChange& c) { return Uids.contains(c.Uid); });
    for (std::uint64_t uid : Uids)
        FRecords.erase(uid);
    Recount();
}

// One forward pass: the final write of Last for each uid is its last entry's index.
void TChangeLog::Recount() {
    for (auto& [uid, info] : FRecords)
        info.Entries = 0;
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        TRecInfo& info = FRecords[FEntries[i].Uid];
        ++info.Entries;
        info.Last = i;
    }
}

void TChangeLog::Clear() {
    FEntries.clear();
    FRecords.clear();
    // FRestored goes too, so a later undo finds no place remembered from before the clear.
    FRestored.clear();
}

} // namespace brx::db
