#pragma once
// The client-dataset engine's record store: typed records in one flat table, their natural (physical)
// order and any number of maintained index orders. Cursors of datasets read and change it; several cursors
// may share one store.
#include "platform/db/DBTypes.h"
#include "platform/db/RecordSequence.h"

#include <memory>
#include <vector>

namespace brx::db {

struct TStoreField {
    TFieldType Type = ftUnknown;
    int Size = 0;
};

struct TOrderKeyPart {
    int Field = 0;
    bool Descending = false;
    bool CaseInsensitive = false;
    // An exact-decimal field: its texts compare as numbers (set by the store).
    bool Decimal = false;
};

// One order of the records. Records with equal keys keep their natural order, so every order is total and
// a record's position is found by its key alone.
class TRecordOrder {
public:
    const String& Name() const { return FName; }
    const std::vector<TOrderKeyPart>& Parts() const { return FParts; }
    bool Unique() const { return FUnique; }
    const TRecordSequence& Sequence() const { return FSeq; }

private:
    friend class TRecordStore;
    String FName;
    std::vector<TOrderKeyPart> FParts;
    bool FUnique = false;
    TRecordSequence FSeq;
};

// Values of one field compared as an order compares them: null first, texts alphabetically (lower case
// first unless CaseInsensitive), bytes by their values.
// Decimal: texts are normalized exact decimals and compare as numbers.
int CompareCells(const TCell& A, const TCell& B, bool CaseInsensitive, bool Decimal = false);

// A hint to fetch the cache line at P. GCC 12 drops some __builtin_prefetch calls as dead code (several in
// one function), so x86-64 states the instruction itself.
inline void FetchLine(const void* P) {
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(P)));
#else
    __builtin_prefetch(P);
#endif
}

class TRecordStore {
public:
    static constexpr TRecId NoRecord = 0xFFFFFFFFu;

    explicit TRecordStore(std::vector<TStoreField> Fields);
    TRecordStore(const TRecordStore&) = delete;
    TRecordStore& operator=(const TRecordStore&) = delete;

    int FieldCount() const { return static_cast<int>(FFields.size()); }
    const std::vector<TStoreField>& Fields() const { return FFields; }
    int RecordCount() const { return FNatural->FSeq.Count(); }
    // Counts every change, so that cursors know when a remembered position may have moved.
    std::uint64_t Version() const { return FVersion; }

    // The values of a live record, FieldCount of them.
    const TCell* Values(TRecId Id) const {
        return FCells.data() + static_cast<std::size_t>(Id) * FFields.size();
    }
    // Asks the processor to fetch a record's slot and values ahead of a read: a walk in an index order
    // visits records in no order of memory, and fetching a few ahead hides the wait for each.
    void Prefetch(TRecId Id) const {
        FetchLine(&FSlots[Id]);
        if (FFields.empty()) return;
        const TCell* v = Values(Id);
        FetchLine(v);
        FetchLine(v + FFields.size() - 1);
    }
    // A number never given to another record of this store, for bookmarks.
    std::uint64_t Uid(TRecId Id) const { return FSlots[Id].Uid; }
    bool IsLive(TRecId Id, std::uint64_t Uid) const {
        return Id < FSlots.size() && FSlots[Id].Uid != 0 && FSlots[Id].Uid == Uid;
    }

    // Adds a record after the last one, or just before Before in the natural order. Values are taken as
    // they are (the fields cut texts to size). A unique order that already holds the key raises
    // "Key violation" and nothing changes. Uid: a number from NewUid for a record that comes back (an undone
    // delete), so that its bookmarks hold again; 0 gives a new one.
    TRecId Insert(std::vector<TCell> Values, TRecId Before = NoRecord, std::uint64_t Uid = 0);
    void Update(TRecId Id, std::vector<TCell> Values);
    void Remove(TRecId Id);
    void Clear();
    // A number for a record that is not in the store (a deleted one the change log remembers).
    std::uint64_t NewUid() { return FNextUid++; }
    // Fills an empty store with rows in natural order, reserving room once.
    void Load(std::vector<std::vector<TCell>> Rows);

    // The number an auto-increment field gives the next record: one more than the highest it has held in
    // this store (since it was made, cleared or loaded), so numbers of deleted records are not given again.
    std::int64_t NextAutoInc(int Field) const { return FHighest[static_cast<std::size_t>(Field)] + 1; }
    // Counts the values of auto-increment fields in a record that is not in the store (a deleted one the
    // change log remembers).
    void NoteAutoInc(const TCell* Values);

    const TRecordOrder& Natural() const { return *FNatural; }
    // Builds and then maintains an order; raises "Key violation" for a unique order over duplicate keys.
    const TRecordOrder* AddOrder(const String& Name, std::vector<TOrderKeyPart> Parts, bool Unique);
    void RemoveOrder(const TRecordOrder* Order);
    // The position of a live record in an order.
    int PositionOf(const TRecordOrder& Order, TRecId Id) const;
    // Negative, zero or positive as record A comes before, is, or comes after record B in the order.
    int Compare(const TRecordOrder& Order, TRecId A, TRecId B) const;
    // The first position whose record's first Parts key fields come after Key (After) or not before it;
    // Key holds one value per store field, of which those of the first Parts key fields count.
    int KeyBound(const TRecordOrder& Order, const TCell* Key, int Parts, bool After) const;
    // Compares the first Parts key fields of a record with Key as the order compares them.
    int CompareWithKey(const TRecordOrder& Order, TRecId Id, const TCell* Key, int Parts) const;

private:
    struct TSlot {
        std::uint64_t Rank = 0; // natural order
        std::uint64_t Uid = 0;  // 0: free
    };

    int CompareKey(const TRecordOrder& Order, const TCell* A, std::uint64_t RankA, const TCell* B,
                   std::uint64_t RankB) const;
    int FindPosition(const TRecordOrder& Order, const TCell* Values, std::uint64_t Rank) const;
    // True when a unique order holds another record with this key.
    bool KeyTaken(const TRecordOrder& Order, const TCell* Values, TRecId Self) const;
    void CheckUnique(const TCell* Values, TRecId Self) const;
    std::uint64_t RankBefore(TRecId Before);
    void Renumber();
    TRecId AllocSlot();
    void Build(TRecordOrder& Order) const;

    std::vector<TStoreField> FFields;
    std::vector<TCell> FCells;          // FieldCount per slot
    std::vector<std::int64_t> FHighest; // per field; kept for auto-increment fields only
    bool FHasAutoInc = false;
    std::vector<TSlot> FSlots;
    std::vector<TRecId> FFree;
    std::vector<std::unique_ptr<TRecordOrder>> FOrders; // the natural order first
    TRecordOrder* FNatural;
    std::uint64_t FNextUid = 1;
    std::uint64_t FVersion = 0;
};

} // namespace brx::db
