// The column property rows apart from any grid: through the settings store, keys, stored positions,
// widths, the sharing of free width and the column-set cycle.
#include "dataui/BrixDBColumnRows.h"

#include <QTemporaryDir>

#include <set>

#include <gtest/gtest.h>

namespace {

class BrixDBColumnRowsStore : public ::testing::Test {
protected:
    void SetUp() override {
        TBrixPersistenceConfig::Reset();
        ASSERT_TRUE(FDir.isValid());
    }
    void TearDown() override { TBrixPersistenceConfig::Reset(); }
    String File() const { return FDir.filePath("FrmX_Grid_0"); }
    QTemporaryDir FDir;
};

TEST_F(BrixDBColumnRowsStore, RowsRoundTripThroughTheStoreAndEmptyOnesStayAbsent) {
    TBrixDBColumnRows rows;
    rows.Index = "3";
    rows.Width = "120";
    rows.SortedWay = "2";
    rows.Visible = "True";
    rows.OldVisible = "False";
    rows.IsSecondary = "True";
    rows.IsTertiary = "False";
    rows.Observatii = "Nota#doua";
    rows.Titlu = QString::fromUtf8("Denumire articol ș ţ");
    rows.DisplayFormat = "#,##0.00";
    TBrixPersistenceConfig::SetPersistencePath(File());
    {
        auto writer = TBrixPersistenceConfig::GetWriter();
        WriteColumnRows(*writer, "Grid@Grid@Denumire", rows);
        writer->Flush();
        TBrixPersistenceConfig::ReleaseWriter();
    }
    auto reader = TBrixPersistenceConfig::GetReader();
    const TBrixDBColumnRows back = ReadColumnRows(*reader, "grid@grid@denumire", true);
    EXPECT_EQ(back.Index, "3");
    EXPECT_EQ(back.Width, "120");
    EXPECT_EQ(back.SortedWay, "2");
    EXPECT_EQ(back.Visible, "True");
    EXPECT_EQ(back.OldVisible, "False");
    EXPECT_EQ(back.IsSecondary, "True");
    EXPECT_EQ(back.IsTertiary, "False");
    EXPECT_EQ(back.Observatii, "Nota#doua");
    EXPECT_EQ(back.Titlu, rows.Titlu);
    EXPECT_EQ(back.DisplayFormat, "#,##0.00");
    // Empty bold flags are design look: no row at all.
    EXPECT_TRUE(back.TitluBold.isEmpty());
    EXPECT_TRUE(back.ColBold.isEmpty());
    // Without column sets the two set rows are not asked for.
    const TBrixDBColumnRows noSets = ReadColumnRows(*reader, "Grid@Grid@Denumire", false);
    EXPECT_TRUE(noSets.IsSecondary.isEmpty());
    EXPECT_TRUE(noSets.IsTertiary.isEmpty());
    TBrixPersistenceConfig::ReleaseReader();
}

// Fault: the store refuses a value over its size, so one long title made the whole layout unsaveable.
TEST_F(BrixDBColumnRowsStore, LongFreeTextsAreCutToTheStoresSizeAndTheLayoutSaves) {
    TBrixDBColumnRows rows;
    rows.Index = "0";
    rows.Titlu = String(300, QChar('T'));
    // A surrogate pair straddling the limit is not split.
    rows.Observatii = String(BrixValueSize - 1, QChar('o')) + QString::fromUtf8("😀");
    rows.DisplayFormat = String(BrixValueSize + 1, QChar('0'));
    TBrixPersistenceConfig::SetPersistencePath(File());
    auto writer = TBrixPersistenceConfig::GetWriter();
    ASSERT_NO_THROW(WriteColumnRows(*writer, "Grid@Grid@X", rows));
    ASSERT_NO_THROW(writer->Flush());
    TBrixPersistenceConfig::ReleaseWriter();
    auto reader = TBrixPersistenceConfig::GetReader();
    const TBrixDBColumnRows back = ReadColumnRows(*reader, "Grid@Grid@X", false);
    EXPECT_EQ(back.Titlu, String(BrixValueSize, QChar('T')));
    EXPECT_EQ(back.Observatii, String(BrixValueSize - 1, QChar('o')));
    EXPECT_EQ(back.DisplayFormat.size(), BrixValueSize);
    EXPECT_EQ(back.Index, "0");
    TBrixPersistenceConfig::ReleaseReader();
}

// Fault: two columns on one field (or several without one) shared a key, so the second overwrote the
// first's rows. The first keeps the key layouts always had.
TEST(BrixDBColumnRows, EveryColumnGetsItsOwnKeyAndTheFirstKeepsTodaysKey) {
    const std::vector<String> keys =
        ColumnLayoutKeys("Grid@G", {"Cod", "Pret", "cod", "", "", "Cod", "Cod@2"});
    ASSERT_EQ(keys.size(), 7u);
    EXPECT_EQ(keys[0], "Grid@G@Cod");
    EXPECT_EQ(keys[1], "Grid@G@Pret");
    EXPECT_EQ(keys[2], "Grid@G@cod@2");
    EXPECT_EQ(keys[3], "Grid@G@");
    EXPECT_EQ(keys[4], "Grid@G@@2");
    EXPECT_EQ(keys[5], "Grid@G@Cod@3");
    // A field whose name is a numbered key taken already still gets a key of its own.
    EXPECT_EQ(keys[6], "Grid@G@Cod@2@2");
    std::set<String> upper;
    for (const String& k : keys)
        upper.insert(AnsiUpperCase(k));
    EXPECT_EQ(upper.size(), keys.size());
}

TEST(BrixDBColumnRows, StoredTextsAsTheColumnReadsThem) {
    struct {
        const char* Text;
        int Way;
    } ways[] = {{"", 0}, {"0", 0}, {"1", 1}, {"2", 2}, {"7", 0}, {"x", 0}, {"21", 2}, {"-1", 0}};
    for (const auto& c : ways)
        EXPECT_EQ(StoredSortedWay(c.Text), c.Way) << c.Text;

    struct {
        const char* Text;
        bool Ok;
        int Width;
    } widths[] = {{"3", true, 10},          {"10", true, 10},   {"250", true, 250}, {"-40", true, 10},
                  {"99999999", true, 4000}, {"abc", false, 77}, {"", false, 77}};
    for (const auto& c : widths) {
        int w = 77;
        EXPECT_EQ(StoredWidth(c.Text, w), c.Ok) << c.Text;
        EXPECT_EQ(w, c.Width) << c.Text;
    }

    struct {
        const char* Text;
        bool Ok;
        bool Value;
    } truths[] = {{"True", true, true}, {"false", true, false}, {"1", true, true},
                  {"0", true, false},   {"yes", false, false},  {"", false, false}};
    for (const auto& c : truths) {
        bool v = false;
        EXPECT_EQ(TryTextToBool(c.Text, v), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(v, c.Value) << c.Text;
        }
    }
}

TEST(BrixDBColumnRows, StoredPositionsGiveTheOrderAndUnnamedPositionsKeepTheirColumn) {
    EXPECT_EQ(StoredOrder({2, 0, 1}), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(StoredOrder({3, 2, 1, 0}), (std::vector<int>{3, 2, 1, 0}));
    // Column 2 has no position; position 2 is named by no one, so what stands there stays.
    EXPECT_EQ(StoredOrder({1, 0, -1}), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(StoredOrder({-1, -1}), (std::vector<int>{0, 1}));
    // Positions past the end (columns dropped since) change nothing.
    EXPECT_EQ(StoredOrder({7, 0}), (std::vector<int>{1, 0}));

    EXPECT_TRUE(StoredPositionsValid({2, 0, 1, -1, -1}));
    EXPECT_FALSE(StoredPositionsValid({0, 1, 1}));
}

TEST(BrixDBColumnRows, FreeWidthIsSharedAndTheLeftoverGoesToTheLastColumnThatCanTakeIt) {
    struct {
        std::vector<int> Widths;
        int Free;
        std::vector<int> Expected;
        int Left;
    } cases[] = {
        {{50, 50, 50}, 31, {61, 60, 60}, 0},
        // A negative share takes from every column that keeps 5 pixels.
        {{50, 50, 50}, -31, {39, 40, 40}, 0},
        // 1.5 rounds to 2 (halves to even) and the extra pixel comes back from the first.
        {{50, 50}, 3, {51, 52}, 0},
        // Under a pixel each: the remainder goes pixel by pixel.
        {{50, 50, 50, 50}, 1, {51, 50, 50, 50}, 0},
        // Narrow columns keep what they have; the last that can take the rest takes it.
        {{4, 4, 30}, -6, {4, 4, 24}, 0},
        {{4, 30, 4}, -6, {4, 24, 4}, 0},
        // Nobody can give up so much.
        {{6, 6}, -20, {5, 5}, -18},
        {{}, 12, {}, 12},
    };
    for (auto& c : cases) {
        std::vector<int> w = c.Widths;
        EXPECT_EQ(ShareFreeWidth(w, c.Free), c.Left) << c.Free;
        EXPECT_EQ(w, c.Expected) << c.Free;
    }
}

TEST(BrixDBColumnRows, ColumnSetsCycleSkippingEmptySets) {
    using enum TBrixColumnSet;
    const auto cycle = [](TBrixColumnSetCounts Counts) {
        TBrixColumnSet shown, next;
        FirstColumnSet(Counts, shown, next);
        std::vector<int> seen{static_cast<int>(shown)};
        for (int i = 0; i < 4; ++i) {
            shown = next;
            next = NextColumnSet(shown, Counts);
            seen.push_back(static_cast<int>(shown));
        }
        return seen;
    };
    EXPECT_EQ(cycle({2, 1, 1}), (std::vector<int>{1, 2, 3, 1, 2}));
    EXPECT_EQ(cycle({2, 0, 1}), (std::vector<int>{1, 3, 1, 3, 1}));
    EXPECT_EQ(cycle({2, 1, 0}), (std::vector<int>{1, 2, 1, 2, 1}));
    EXPECT_EQ(cycle({0, 1, 1}), (std::vector<int>{2, 3, 2, 3, 2}));
    EXPECT_EQ(cycle({0, 0, 1}), (std::vector<int>{3, 3, 3, 3, 3}));
    // No secondary and no tertiary columns: F3 keeps the principal set.
    EXPECT_EQ(cycle({3, 0, 0}), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(cycle({0, 0, 0}), (std::vector<int>{1, 1, 1, 1, 1}));
}

} // namespace
