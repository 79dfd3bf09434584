#pragma once
// The record ids of one order of the client-dataset engine. Ids are kept in blocks with a count tree over
// the block sizes, so that reaching a position, inserting and removing cost a block's worth of moves and
// logarithmic work, and walking in order reads the blocks straight through.
#include <cstdint>
#include <vector>

namespace brx::db {

using TRecId = std::uint32_t;

class TRecordSequence {
public:
    int Count() const { return FCount; }
    TRecId At(int Pos) const;
    // The id Offset places from Pos, for a look ahead of a walk: cheap for a small Offset, and the walk's
    // own next At stays as cheap. False when either position is outside the sequence.
    bool Near(int Pos, int Offset, TRecId& Id) const;
    // Pos may equal Count.
    void Insert(int Pos, TRecId Id);
    void Erase(int Pos);
    void Assign(const std::vector<TRecId>& Ids);
    void Clear();
    std::vector<TRecId> ToVector() const;

    // The first position whose record does not sort before the target; Before(id) answers whether it does.
    template <typename F> int LowerBound(F Before) const {
        if (FBlocks.empty()) return 0;
        std::size_t lo = 0, hi = FBlocks.size();
        while (lo < hi) { // first block whose last record does not sort before the target
            const std::size_t mid = (lo + hi) / 2;
            if (Before(FBlocks[mid].back()))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == FBlocks.size()) return FCount;
        const std::vector<TRecId>& b = FBlocks[lo];
        std::size_t l = 0, h = b.size();
        while (l < h) {
            const std::size_t mid = (l + h) / 2;
            if (Before(b[mid]))
                l = mid + 1;
            else
                h = mid;
        }
        return BlockStart(lo) + static_cast<int>(l);
    }

private:
    static constexpr std::size_t kBlockMax = 512;
    static constexpr std::size_t kBlockFill = 384; // blocks made in bulk leave room to grow

    std::size_t FindBlock(int Pos, int& Start) const;
    int BlockStart(std::size_t Block) const;
    void TreeAdd(std::size_t Block, int Delta);
    void RebuildTree();

    std::vector<std::vector<TRecId>> FBlocks; // never empty blocks
    std::vector<int> FTree;                   // Fenwick tree of the block sizes
    int FCount = 0;
    // The block reached last, so that walking in order finds the next one without a search.
    mutable std::size_t FHintBlock = 0;
    mutable int FHintStart = -1;
};

} // namespace brx::db
