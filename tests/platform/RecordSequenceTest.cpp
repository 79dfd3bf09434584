// The blocked id sequence under every client-dataset order, checked against a plain vector.
#include "platform/db/RecordSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using brx::db::TRecId;
using brx::db::TRecordSequence;

TEST(RecordSequence, InsertsErasesAndReachesPositionsLikeAVector) {
    std::mt19937 rng(11);
    TRecordSequence seq;
    std::vector<TRecId> model;
    TRecId next = 0;
    // Enough records for many blocks, splits and emptied blocks, with walks in between.
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = rng() % 10;
        if (op < 6 || model.empty()) {
            const auto pos = static_cast<int>(rng() % (model.size() + 1));
            // Runs at one spot fill a single block until it splits.
            const int run = op == 0 ? 520 : 1;
            for (int i = 0; i < run; ++i) {
                seq.Insert(pos, next);
                model.insert(model.begin() + pos, next++);
            }
        } else {
            const auto pos = static_cast<int>(rng() % model.size());
            const int run = std::min<int>(op == 9 ? 600 : 1, static_cast<int>(model.size()) - pos);
            for (int i = 0; i < run; ++i) {
                seq.Erase(pos);
                model.erase(model.begin() + pos);
            }
        }
        if (step % 1000 == 0) {
            for (int pos = 0; pos < seq.Count(); ++pos)
                ASSERT_EQ(seq.At(pos), model[static_cast<std::size_t>(pos)]) << "step " << step;
        }
        ASSERT_EQ(seq.Count(), static_cast<int>(model.size()));
        if (!model.empty()) {
            const auto pos = static_cast<int>(rng() % model.size());
            ASSERT_EQ(seq.At(pos), model[static_cast<std::size_t>(pos)]);
            // A look a walk's length ahead or back, across blocks, or past either end.
            const int offset = static_cast<int>(rng() % 1201) - 600;
            const int target = pos + offset;
            TRecId near = 0;
            const bool inside = target >= 0 && target < static_cast<int>(model.size());
            ASSERT_EQ(seq.Near(pos, offset, near), inside) << pos << " " << offset;
            if (inside) {
                ASSERT_EQ(near, model[static_cast<std::size_t>(target)]) << pos << " " << offset;
            }
        }
    }
    EXPECT_EQ(seq.ToVector(), model);
    EXPECT_THROW(seq.At(seq.Count()), std::out_of_range);
}

TEST(RecordSequence, LowerBoundFindsTheFirstRecordNotBeforeTheTarget) {
    std::vector<TRecId> ids;
    for (TRecId i = 0; i < 5000; ++i)
        ids.push_back(i * 2); // ids stand for their own keys
    TRecordSequence seq;
    seq.Assign(ids);
    for (TRecId target : {0u, 1u, 2u, 767u, 768u, 9998u, 9999u, 20000u}) {
        const int pos = seq.LowerBound([&](TRecId id) { return id < target; });
        const auto want = std::lower_bound(ids.begin(), ids.end(), target) - ids.begin();
        EXPECT_EQ(pos, want) << target;
    }
    TRecordSequence empty;
    EXPECT_EQ(empty.LowerBound([](TRecId) { return true; }), 0);
}
