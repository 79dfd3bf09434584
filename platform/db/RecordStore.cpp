/*
 * Keeps records as rows of cells in one flat array, one slot per record id holding its
 * natural-order rank and uid, and a list of orders whose first entry is the natural order, sorted
 * by rank alone. Each index order sorts by its key parts and then by rank, so a record has one
 * exact position, which FindPosition finds by binary search on its stored values. Insert, Update
 * and Remove check the unique orders first and then move the record in every order, using its old
 * values to find it. Load and AddOrder build index orders in bulk, with sorts chosen by the first
 * key part's type.
 */
#include "platform/db/RecordStore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace brx::db {
namespace {

// Natural-order ranks are spaced so that a record inserted between two others usually finds a free rank;
// when none is left every rank is dealt out again.
constexpr std::uint64_t kRankStep = std::uint64_t(1) << 32;

int Sign(int v) {
    return (v > 0) - (v < 0);
}

int CompareDoubles(double a, double b) {
    const bool na = std::isnan(a), nb = std::isnan(b);
    // Two NaNs compare equal.
    if (na || nb) return static_cast<int>(na) - static_cast<int>(nb); // NaN after every number
    return (a > b) - (a < b);
}

int CompareStrings(const String& a, const String& b, bool CaseInsensitive) {
    return Sign(CaseInsensitive ? AnsiCompareText(a, b) : AnsiCompareStr(a, b));
}

void KeyViolation() {
    throw EDatabaseError("Key violation");
}

// Stable sort of ids by a key taken once per record, falling back to Rest on equal keys.
template <typename K, typename Extract, typename CompareKeys>
void SortBy(std::vector<TRecId>& Ids, Extract extract, CompareKeys compare,
            const std::function<int(TRecId, TRecId)>& Rest) {
    struct TEntry {
        K Key;
        TRecId Id;
    };
    std::vector<TEntry> entries;
    entries.reserve(Ids.size());
    // Each key is taken out once per record rather than once per comparison; with no Rest, equal
    // keys keep their input order because the sort is stable.
    for (TRecId id : Ids)
        entries.push_back({extract(id), id});
    std::stable_sort(entries.begin(), entries.end(), [&](const TEntry& a, const TEntry& b) {
        const int c = compare(a.Key, b.Key);
        if (c != 0) return c < 0;
        return Rest && Rest(a.Id, b.Id) < 0;
    });
    for (std::size_t i = 0; i < entries.size(); ++i)
        Ids[i] = entries[i].Id;
}

// Sorts the runs of equal keys in a sorted order by the remaining key fields.
template <typename SameKey>
void SortTies(std::vector<TRecId>& Ids, SameKey same, const std::function<int(TRecId, TRecId)>& Rest) {
    if (!Rest) return;
    // same(start, end) compares positions in Ids with the first position of the run, so every run
    // of equal first keys is found in one pass and sorted on its own.
    for (std::size_t start = 0; start < Ids.size();) {
        std::size_t end = start + 1;
        while (end < Ids.size() && same(start, end))
            ++end;
        if (end - start > 1)
            std::stable_sort(Ids.begin() + static_cast<std::ptrdiff_t>(start),
                             Ids.begin() + static_cast<std::ptrdiff_t>(end),
                             [&](TRecId a, TRecId b) { return Rest(a, b) < 0; });
        start = end;
    }
}

// Sorts by the bits [From, From + Bits) of each word, keeping the order of words whose bits are equal
// (least significant digit first, each pass stable): words already in order below From come out in full
// order. A handful of linear passes instead of a comparison sort's n log n.
void RadixSortBits(std::vector<std::uint64_t>& Words, int From, int Bits) {
    if (Bits <= 0) return;
    // A digit is at most 11 bits, 2048 buckets: 33 bits take three passes of 11 bits, and 12 bits
    // take two passes of 6.
    const int passes = (Bits + 10) / 11;
    const int width = (Bits + passes - 1) / passes;
    const std::uint64_t mask = (std::uint64_t(1) << width) - 1;
    std::vector<std::uint64_t> other(Words.size());
    std::vector<std::size_t> start(std::size_t(1) << width);
    for (int pass = 0; pass < passes; ++pass) {
        const int shift = From + pass * width;
        std::fill(start.begin(), start.end(), 0);
        for (std::uint64_t w : Words)
            ++start[(w >> shift) & mask];
        std::size_t sum = 0;
        // Turns the counts into each bucket's first output index: exchange stores the running sum
        // and hands back the count.
        for (std::size_t& s : start)
            sum += std::exchange(s, sum);
        for (std::uint64_t w : Words)
            other[start[(w >> shift) & mask]++] = w;
        Words.swap(other);
    }
}

// Integer keys sort as plain numbers with the natural position as the tie-break, so that equal keys keep
// natural order. When the values span less than 2^32 (the usual case), key and position fit one 64-bit
// word, which sorts fastest; otherwise the full 64-bit key goes beside the position.
constexpr std::size_t kPackedLimit = std::size_t(1) << 31;

// value(id) gives a pointer to the record's integer, or null for a cell without one.
template <typename Value>
void SortIntegers(std::vector<TRecId>& Ids, Value value, bool Descending,
                  const std::function<int(TRecId, TRecId)>& Rest) {
    const std::size_t n = Ids.size();
    std::int64_t lo = std::numeric_limits<std::int64_t>::max(), hi = std::numeric_limits<std::int64_t>::min();
    for (TRecId id : Ids)
        if (const std::int64_t* v = value(id)) {
            lo = std::min(lo, *v);
            hi = std::max(hi, *v);
        }
    // The sort works on positions into this copy, since Ids is overwritten with the result.
    const std::vector<TRecId> natural = Ids;
    // Null below every value; a descending order turns the keys round, nulls last.
    const std::uint64_t span = lo <= hi ? static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) : 0;
    if (n < kPackedLimit && span < (std::uint64_t(1) << 32)) {
        constexpr int kShift = 31;
        // Keys are 0 for null and 1..span+1 for values; descending maps key k to top - k, which
        // reverses the values and makes null the largest. With values 5, 7 and a null: lo 5, span
        // 2, top 4, keys 1, 3, 0, and descending 3, 1, 4.
        const std::uint64_t top = span + 2;
        std::vector<std::uint64_t> packed(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t* v = value(Ids[i]);
            std::uint64_t key = v ? static_cast<std::uint64_t>(*v) - static_cast<std::uint64_t>(lo) + 1 : 0;
            if (Descending) key = top - key;
            // The natural position fills the low 31 bits, since n is below 2^31, and the key of at
            // most 33 bits fills the rest, so ascending words mean ascending keys with natural
            // order on ties.
            packed[i] = key << kShift | i;
        }
        const int keyBits = std::bit_width(top);
        // The position bits make every word distinct, so the unstable sort gives the same order as
        // the radix sort.
        if (n < 1024)
            std::sort(packed.begin(), packed.end());
        else
            RadixSortBits(packed, kShift, keyBits);
        constexpr std::uint64_t kPosMask = (std::uint64_t(1) << kShift) - 1;
        for (std::size_t i = 0; i < n; ++i)
            Ids[i] = natural[packed[i] & kPosMask];
        // packed is now in sorted order, so its indices line up with those of Ids.
        SortTies(
            Ids, [&](std::size_t a, std::size_t b) { return packed[a] >> kShift == packed[b] >> kShift; },
            Rest);
        return;
    }
    struct TEntry {
        bool Rank;         // false: null, before every value (after, descending)
        std::uint64_t Key; // the value with its sign bit turned, so that unsigned order is numeric order
        std::size_t Pos;
    };
    std::vector<TEntry> entries(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t* v = value(Ids[i]);
        // Flipping the sign bit turns int64 order into unsigned order; descending, ~Key reverses
        // that order and the null flag is turned round, which puts nulls last.
        TEntry e{v != nullptr, v ? static_cast<std::uint64_t>(*v) ^ (std::uint64_t(1) << 63) : 0, i};
        if (Descending) {
            e.Rank = !e.Rank;
            e.Key = ~e.Key;
        }
        entries[i] = e;
    }
    std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
        // Whichever entry has Rank false comes first.
        if (a.Rank != b.Rank) return b.Rank;
        if (a.Key != b.Key) return a.Key < b.Key;
        // The position as the last tie-break makes the unstable sort keep natural order on equal
        // keys.
        return a.Pos < b.Pos;
    });
    for (std::size_t i = 0; i < n; ++i)
        Ids[i] = natural[entries[i].Pos];
    SortTies(
        Ids,
        [&](std::size_t a, std::size_t b) {
            return entries[a].Rank == entries[b].Rank && entries[a].Key == entries[b].Key;
        },
        Rest);
}

} // namespace

int CompareCells(const TCell& A, const TCell& B, bool CaseInsensitive, bool Decimal) {
    // Cells of different types compare by variant index alone, so a null, index 0, sorts before
    // any value.
    if (A.index() != B.index()) return A.index() < B.index() ? -1 : 1; // null (0) first
    switch (A.index()) {
    case 1: {
        const auto a = std::get<std::int64_t>(A), b = std::get<std::int64_t>(B);
        return (a > b) - (a < b);
    }
    case 2:
        return CompareDoubles(std::get<double>(A), std::get<double>(B));
    case 3:
        // Decimal strings are compared by CompareDecimals instead of as text.
        if (Decimal) return CompareDecimals(std::get<String>(A), std::get<String>(B));
        return CompareStrings(std::get<String>(A), std::get<String>(B), CaseInsensitive);
    case 4: {
        const TBytes& a = std::get<TBytes>(A);
        const TBytes& b = std::get<TBytes>(B);
        if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end())) return -1;
        return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end()) ? 1 : 0;
    }
    default:
        // Two nulls are equal.
        return 0;
    }
}

TRecordStore::TRecordStore(std::vector<TStoreField> Fields)
    : FFields(std::move(Fields)), FHighest(FFields.size(), 0) {
    for (const TStoreField& f : FFields)
        FHasAutoInc = FHasAutoInc || f.Type == ftAutoInc;
    // The natural order has no key parts, so CompareKey orders it by rank alone.
    FOrders.push_back(std::make_unique<TRecordOrder>());
    FNatural = FOrders.front().get();
}

void TRecordStore::NoteAutoInc(const TCell* Values) {
    if (!FHasAutoInc) return;
    // Keeps the highest value seen in each autoinc field; a cell that holds no integer is skipped.
    for (std::size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i].Type == ftAutoInc)
            if (const auto* v = std::get_if<std::int64_t>(&Values[i]))
                FHighest[i] = std::max(FHighest[i], *v);
}

int TRecordStore::CompareKey(const TRecordOrder& Order, const TCell* A, std::uint64_t RankA, const TCell* B,
                             std::uint64_t RankB) const {
    for (const TOrderKeyPart& p : Order.FParts) {
        const int c = CompareCells(A[p.Field], B[p.Field], p.CaseInsensitive, p.Decimal);
        if (c != 0) return p.Descending ? -c : c;
    }
    // Stored records have distinct ranks, so this tie-break gives each record a single position;
    // passing rank 0 on both sides compares keys alone.
    return (RankA > RankB) - (RankA < RankB);
}

int TRecordStore::FindPosition(const TRecordOrder& Order, const TCell* Values, std::uint64_t Rank) const {
    // Lower bound of the pair of values and rank, which for a record already in the order is its
    // own position; the parameter Values hides the member of that name, hence this->Values.
    return Order.FSeq.LowerBound(
        [&](TRecId id) { return CompareKey(Order, this->Values(id), FSlots[id].Rank, Values, Rank) < 0; });
}

int TRecordStore::PositionOf(const TRecordOrder& Order, TRecId Id) const {
    return FindPosition(Order, Values(Id), FSlots[Id].Rank);
}

int TRecordStore::Compare(const TRecordOrder& Order, TRecId A, TRecId B) const {
    return CompareKey(Order, Values(A), FSlots[A].Rank, Values(B), FSlots[B].Rank);
}

// Key is a full row indexed by field number; only its first Parts key parts are compared, with no
// rank, so equal prefixes give 0.
int TRecordStore::CompareWithKey(const TRecordOrder& Order, TRecId Id, const TCell* Key, int Parts) const {
    const TCell* values = Values(Id);
    const int n = std::min(Parts, static_cast<int>(Order.FParts.size()));
    for (int i = 0; i < n; ++i) {
        const TOrderKeyPart& p = Order.FParts[static_cast<std::size_t>(i)];
        const int c = CompareCells(values[p.Field], Key[p.Field], p.CaseInsensitive, p.Decimal);
        if (c != 0) return p.Descending ? -c : c;
    }
    return 0;
}

int TRecordStore::KeyBound(const TRecordOrder& Order, const TCell* Key, int Parts, bool After) const {
    return Order.FSeq.LowerBound([&](TRecId id) {
        const int c = CompareWithKey(Order, id, Key, Parts);
        // With After false this finds the first record whose key prefix is not below Key, and with
        // After true the first one above it; together the two bound the run that matches the
        // prefix.
        return After ? c <= 0 : c < 0;
    });
}

bool TRecordStore::KeyTaken(const TRecordOrder& Order, const TCell* Values, TRecId Self) const {
    // Rank 0 comes before every record: the search lands on the first record with an equal key.
    const TRecordSequence& seq = Order.FSeq;
    for (int pos = FindPosition(Order, Values, 0); pos < seq.Count(); ++pos) {
        const TRecId other = seq.At(pos);
        // Rank 0 on both sides compares the key alone; the scan ends at the first differing key
        // and passes over Self, which occurs once.
        if (CompareKey(Order, this->Values(other), 0, Values, 0) != 0) return false;
        if (other != Self) return true;
    }
    return false;
}

void TRecordStore::CheckUnique(const TCell* Values, TRecId Self) const {
    // Runs before any change, so a violation throws with the store as it was.
    for (const auto& o : FOrders)
        if (o->FUnique && KeyTaken(*o, Values, Self)) KeyViolation();
}

void TRecordStore::Renumber() {
    const std::vector<TRecId> ids = FNatural->FSeq.ToVector();
    // Ranks are dealt out again in natural order, kRankStep apart; their relative order is kept,
    // so every order stays sorted without moving a record.
    for (std::size_t i = 0; i < ids.size(); ++i)
        FSlots[ids[i]].Rank = (i + 1) * kRankStep;
    ++FVersion;
}

std::uint64_t TRecordStore::RankBefore(TRecId Before) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int pos = PositionOf(*FNatural, Before);
        const std::uint64_t next = FSlots[Before].Rank;
        const std::uint64_t prev = pos > 0 ? FSlots[FNatural->FSeq.At(pos - 1)].Rank : 0;
        // Halfway between the predecessor's rank (0 before the first record) and Before's: 2^32
        // and 2^33 give 3·2^31. A gap below 2 leaves no free rank, so ranks are renumbered and the
        // second try finds a full step.
        if (next - prev >= 2) return prev + (next - prev) / 2;
        Renumber();
    }
    return FSlots[Before].Rank - kRankStep / 2;
}

TRecId TRecordStore::AllocSlot() {
    // Freed ids are reused last-freed first; Remove has already reset their cells.
    if (!FFree.empty()) {
        const TRecId id = FFree.back();
        FFree.pop_back();
        return id;
    }
    // Ids must stay below NoRecord, which stands for no record.
    if (FSlots.size() >= NoRecord) throw EDatabaseError("Too many records");
    FSlots.emplace_back();
    FCells.resize(FCells.size() + FFields.size());
    return static_cast<TRecId>(FSlots.size() - 1);
}

TRecId TRecordStore::Insert(std::vector<TCell> Values, TRecId Before, std::uint64_t Uid) {
    // Missing trailing cells are filled with default cells.
    Values.resize(FFields.size());
    std::uint64_t rank;
    if (Before == NoRecord) {
        const TRecordSequence& seq = FNatural->FSeq;
        std::uint64_t last = seq.Count() ? FSlots[seq.At(seq.Count() - 1)].Rank : 0;
        // Appending after the largest rank would overflow, so ranks are renumbered, after which
        // the last one is Count·kRankStep.
        if (last > std::numeric_limits<std::uint64_t>::max() - kRankStep) {
            Renumber();
            last = static_cast<std::uint64_t>(seq.Count()) * kRankStep;
        }
        rank = last + kRankStep;
    } else {
        rank = RankBefore(Before);
    }
    // The check comes before a slot is taken, so a key violation allocates nothing.
    CheckUnique(Values.data(), NoRecord);
    NoteAutoInc(Values.data());
    const TRecId id = AllocSlot();
    std::move(Values.begin(), Values.end(),
              FCells.begin() + static_cast<std::ptrdiff_t>(id * FFields.size()));
    FSlots[id].Rank = rank;
    // Uid 0 asks for the next generated uid.
    FSlots[id].Uid = Uid != 0 ? Uid : FNextUid++;
    for (const auto& o : FOrders)
        o->FSeq.Insert(FindPosition(*o, this->Values(id), rank), id);
    ++FVersion;
    return id;
}

void TRecordStore::Update(TRecId Id, std::vector<TCell> Values) {
    Values.resize(FFields.size());
    CheckUnique(Values.data(), Id);
    NoteAutoInc(Values.data());
    // Out of every index order by the old key, back in by the new one; the natural order stays.
    for (std::size_t i = 1; i < FOrders.size(); ++i)
        FOrders[i]->FSeq.Erase(PositionOf(*FOrders[i], Id));
    std::move(Values.begin(), Values.end(),
              FCells.begin() + static_cast<std::ptrdiff_t>(Id * FFields.size()));
    for (std::size_t i = 1; i < FOrders.size(); ++i)
        FOrders[i]->FSeq.Insert(PositionOf(*FOrders[i], Id), Id);
    ++FVersion;
}

void TRecordStore::Remove(TRecId Id) {
    // Positions are found while the old cells are still in place; after that the cells and slot
    // are reset and the id goes on the free list.
    for (const auto& o : FOrders)
        o->FSeq.Erase(PositionOf(*o, Id));
    std::fill_n(FCells.begin() + static_cast<std::ptrdiff_t>(Id * FFields.size()), FFields.size(), TCell());
    FSlots[Id] = TSlot();
    FFree.push_back(Id);
    ++FVersion;
}

void TRecordStore::Clear() {
    // FNextUid is kept, so uids given after a Clear differ from earlier ones; the orders
    // themselves stay, only emptied.
    FCells.clear();
    FSlots.clear();
    FFree.clear();
    std::fill(FHighest.begin(), FHighest.end(), 0);
    for (const auto& o : FOrders)
        o->FSeq.Clear();
    ++FVersion;
}

void TRecordStore::Load(std::vector<std::vector<TCell>> Rows) {
    Clear();
    FCells.reserve(Rows.size() * FFields.size());
    FSlots.reserve(Rows.size());
    std::vector<TRecId> ids;
    ids.reserve(Rows.size());
    for (std::vector<TCell>& row : Rows) {
        row.resize(FFields.size());
        NoteAutoInc(row.data());
        std::move(row.begin(), row.end(), std::back_inserter(FCells));
        // Ids run 0..n-1 in row order with ranks kRankStep apart, so the natural order is assigned
        // directly and only the index orders are sorted; Build throws a key violation for a unique
        // order with duplicate keys.
        ids.push_back(static_cast<TRecId>(FSlots.size()));
        FSlots.push_back({(FSlots.size() + 1) * kRankStep, FNextUid++});
    }
    FNatural->FSeq.Assign(ids);
    for (std::size_t i = 1; i < FOrders.size(); ++i)
        Build(*FOrders[i]);
}

void TRecordStore::Build(TRecordOrder& Order) const {
    // Starting from natural order means a sort that keeps input order on ties also orders ties by
    // rank, as CompareKey does.
    std::vector<TRecId> ids = FNatural->FSeq.ToVector();
    const std::vector<TOrderKeyPart>& parts = Order.FParts;
    if (!parts.empty()) {
        // The first key part is taken out of the records once; the others are compared only on ties.
        std::function<int(TRecId, TRecId)> rest;
        if (parts.size() > 1)
            rest = [this, &parts](TRecId a, TRecId b) {
                for (std::size_t i = 1; i < parts.size(); ++i) {
                    const int c = CompareCells(Values(a)[parts[i].Field], Values(b)[parts[i].Field],
                                               parts[i].CaseInsensitive, parts[i].Decimal);
                    if (c != 0) return parts[i].Descending ? -c : c;
                }
                return 0;
            };
        const TOrderKeyPart p = parts.front();
        const int dir = p.Descending ? -1 : 1;
        auto cell = [this, &p](TRecId id) -> const TCell& { return Values(id)[p.Field]; };
        // The storage type of the first key part picks a sort that reads that cell once per
        // record.
        switch (FieldStorageType(FFields[static_cast<std::size_t>(p.Field)].Type)) {
        case ftInteger:
        case ftBoolean:
            SortIntegers(
                ids, [&](TRecId id) { return std::get_if<std::int64_t>(&cell(id)); }, p.Descending, rest);
            break;
        case ftFloat:
        case ftDateTime:
        case ftTimeStamp: {
            struct TKey {
                double Value;
                bool Null;
            };
            SortBy<TKey>(
                ids,
                [&](TRecId id) {
                    const auto* v = std::get_if<double>(&cell(id));
                    return TKey{v ? *v : 0.0, v == nullptr};
                },
                [dir](TKey a, TKey b) {
                    // A null sorts before every value ascending and after it descending: when only
                    // a is null the result is -dir.
                    if (a.Null || b.Null) return dir * (static_cast<int>(b.Null) - static_cast<int>(a.Null));
                    return dir * CompareDoubles(a.Value, b.Value);
                },
                rest);
            break;
        }
        case ftString:
        case ftMemo:
            SortBy<const String*>(
                ids, [&](TRecId id) { return std::get_if<String>(&cell(id)); },
                [dir, ci = p.CaseInsensitive](const String* a, const String* b) {
                    if (!a || !b)
                        return dir * (static_cast<int>(b == nullptr) - static_cast<int>(a == nullptr));
                    return dir * CompareStrings(*a, *b, ci);
                },
                rest);
            break;
        default:
            std::stable_sort(ids.begin(), ids.end(), [&](TRecId a, TRecId b) {
                const int c = dir * CompareCells(cell(a), cell(b), p.CaseInsensitive, p.Decimal);
                return c != 0 ? c < 0 : rest && rest(a, b) < 0;
            });
            break;
        }
    }
    if (Order.FUnique)
        for (std::size_t i = 1; i < ids.size(); ++i)
            if (CompareKey(Order, Values(ids[i - 1]), 0, Values(ids[i]), 0) == 0) KeyViolation();
    Order.FSeq.Assign(ids);
}

const TRecordOrder* TRecordStore::AddOrder(const String& Name, std::vector<TOrderKeyPart> Parts,
                                           bool Unique) {
    auto order = std::make_unique<TRecordOrder>();
    order->FName = Name;
    order->FParts = std::move(Parts);
    for (TOrderKeyPart& p : order->FParts)
        p.Decimal = FieldStorageType(FFields[static_cast<std::size_t>(p.Field)].Type) == ftFMTBcd;
    order->FUnique = Unique;
    // The order is built before it is added, so a key violation leaves the list of orders
    // unchanged.
    Build(*order);
    FOrders.push_back(std::move(order));
    ++FVersion;
    return FOrders.back().get();
}

void TRecordStore::RemoveOrder(const TRecordOrder* Order) {
    // The natural order is never removed, and a pointer to an order not in the list is ignored.
    if (Order == FNatural) return;
    for (auto it = FOrders.begin(); it != FOrders.end(); ++it)
        if (it->get() == Order) {
            FOrders.erase(it);
            ++FVersion;
            return;
        }
}

} // namespace brx::db
