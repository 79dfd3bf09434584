/*
 * Implements the block list with a Fenwick tree of block sizes. FindBlock maps a position to its
 * block and that block's starting position, first through the hint left by the last lookup and
 * otherwise by descending the tree, and every read or edit goes through it. An edit that keeps the
 * number of blocks changes one tree path and drops the hint. Splitting a full block or removing an
 * emptied one rebuilds the tree, because the indices of the blocks after it shift.
 */
#include "platform/db/RecordSequence.h"

#include <algorithm>
#include <stdexcept>

namespace brx::db {

int TRecordSequence::BlockStart(std::size_t Block) const {
    // Sums the sizes of the blocks before Block: each step clears the lowest set bit of the
    // one-based index.
    int sum = 0;
    for (std::size_t i = Block; i > 0; i &= i - 1)
        sum += FTree[i - 1];
    return sum;
}

void TRecordSequence::TreeAdd(std::size_t Block, int Delta) {
    // ~i + 1 is the two's complement of i, so i & (~i + 1) is its lowest set bit, and the walk
    // reaches every node whose range covers Block.
    for (std::size_t i = Block + 1; i <= FTree.size(); i += i & (~i + 1))
        FTree[i - 1] += Delta;
}

void TRecordSequence::RebuildTree() {
    FTree.assign(FBlocks.size(), 0);
    for (std::size_t i = 0; i < FBlocks.size(); ++i) {
        FTree[i] += static_cast<int>(FBlocks[i].size());
        // Linear build: each node, once complete, adds its total to its parent, which is the index
        // above it by its lowest bit; node 1 feeds node 2, and node 3 feeds node 4.
        const std::size_t parent = (i + 1) + ((i + 1) & (~(i + 1) + 1));
        if (parent <= FTree.size()) FTree[parent - 1] += FTree[i];
    }
    FHintStart = -1;
}

std::size_t TRecordSequence::FindBlock(int Pos, int& Start) const {
    if (FHintStart >= 0 && FHintBlock < FBlocks.size()) {
        const int end = FHintStart + static_cast<int>(FBlocks[FHintBlock].size());
        if (Pos >= FHintStart && Pos < end) {
            Start = FHintStart;
            return FHintBlock;
        }
        // Stepping just past the hinted block moves the hint to the next block, which is the usual
        // case when walking forward one record at a time.
        if (Pos == end && FHintBlock + 1 < FBlocks.size()) {
            FHintStart = Start = end;
            return ++FHintBlock;
        }
    }
    // Descend the Fenwick tree: the last block whose start is at most Pos.
    std::size_t block = 0;
    int remaining = Pos;
    std::size_t step = 1;
    while (step * 2 <= FTree.size())
        step *= 2;
    // Adds the largest step whose subtree total still fits in what remains of Pos; with block
    // sizes 3 and 4 and Pos 3 this gives block 1 and Start 3. Pos must be below Count, or the
    // result is one past the last block.
    for (; step > 0; step /= 2) {
        const std::size_t next = block + step;
        if (next <= FTree.size() && FTree[next - 1] <= remaining) {
            block = next;
            remaining -= FTree[next - 1];
        }
    }
    Start = Pos - remaining;
    FHintBlock = block;
    FHintStart = Start;
    return block;
}

TRecId TRecordSequence::At(int Pos) const {
    if (Pos < 0 || Pos >= FCount) throw std::out_of_range("record position");
    int start = 0;
    const std::size_t b = FindBlock(Pos, start);
    return FBlocks[b][static_cast<std::size_t>(Pos - start)];
}

bool TRecordSequence::Near(int Pos, int Offset, TRecId& Id) const {
    const int target = Pos + Offset;
    if (Pos < 0 || Pos >= FCount || target < 0 || target >= FCount) return false;
    int start = 0;
    std::size_t b = FindBlock(Pos, start);
    // From the block of Pos (found from the hint, which stays there) to the block of the target.
    while (target >= start + static_cast<int>(FBlocks[b].size())) {
        start += static_cast<int>(FBlocks[b].size());
        ++b;
    }
    while (target < start) {
        --b;
        start -= static_cast<int>(FBlocks[b].size());
    }
    Id = FBlocks[b][static_cast<std::size_t>(target - start)];
    return true;
}

void TRecordSequence::Insert(int Pos, TRecId Id) {
    if (Pos < 0 || Pos > FCount) throw std::out_of_range("record position");
    if (FBlocks.empty()) {
        FBlocks.push_back({Id});
        FCount = 1;
        RebuildTree();
        return;
    }
    int start = 0;
    std::size_t b;
    // A position equal to Count has no block for FindBlock to find, so the id goes at the end of
    // the last block.
    if (Pos == FCount) {
        b = FBlocks.size() - 1;
        start = FCount - static_cast<int>(FBlocks[b].size());
    } else {
        b = FindBlock(Pos, start);
    }
    std::vector<TRecId>& block = FBlocks[b];
    block.insert(block.begin() + (Pos - start), Id);
    ++FCount;
    if (block.size() <= kBlockMax) {
        TreeAdd(b, 1);
        FHintStart = -1;
        return;
    }
    // A block over kBlockMax, 513 ids, splits into halves of 256 and 257.
    std::vector<TRecId> tail(block.begin() + static_cast<std::ptrdiff_t>(block.size() / 2), block.end());
    block.resize(block.size() / 2);
    FBlocks.insert(FBlocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(tail));
    RebuildTree();
}

void TRecordSequence::Erase(int Pos) {
    if (Pos < 0 || Pos >= FCount) throw std::out_of_range("record position");
    int start = 0;
    const std::size_t b = FindBlock(Pos, start);
    std::vector<TRecId>& block = FBlocks[b];
    block.erase(block.begin() + (Pos - start));
    --FCount;
    // An emptied block is removed, so that every block stays non-empty as FindBlock and LowerBound
    // need.
    if (!block.empty()) {
        TreeAdd(b, -1);
        FHintStart = -1;
        return;
    }
    FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(b));
    RebuildTree();
}

void TRecordSequence::Assign(const std::vector<TRecId>& Ids) {
    FBlocks.clear();
    // Chunks of kBlockFill ids: 1000 ids make blocks of 384, 384 and 232, each with room to grow
    // before it splits.
    for (std::size_t i = 0; i < Ids.size(); i += kBlockFill) {
        const std::size_t end = std::min(Ids.size(), i + kBlockFill);
        FBlocks.emplace_back(Ids.begin() + static_cast<std::ptrdiff_t>(i),
                             Ids.begin() + static_cast<std::ptrdiff_t>(end));
    }
    FCount = static_cast<int>(Ids.size());
    RebuildTree();
}

void TRecordSequence::Clear() {
    FBlocks.clear();
    FCount = 0;
    RebuildTree();
}

std::vector<TRecId> TRecordSequence::ToVector() const {
    std::vector<TRecId> r;
    r.reserve(static_cast<std::size_t>(FCount));
    for (const auto& b : FBlocks)
        r.insert(r.end(), b.begin(), b.end());
    return r;
}

} // namespace brx::db
