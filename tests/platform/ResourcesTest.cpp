// The table of files compiled into the program: names match without regard to case.
#include "platform/os/Resources.h"

#include <gtest/gtest.h>

namespace {

const unsigned char kA[] = {1, 2, 3};
const unsigned char kB[] = {4};
const brx::ResourceEntry kEntries[] = {{"probe/Beta.txt", kB, sizeof kB},
                                       {"probe/alpha.txt", kA, sizeof kA},
                                       {"probes/Other.txt", kB, sizeof kB},
                                       {nullptr, nullptr, 0}};
// Registered during static initialization, before any test runs; the table ends with an all-null
// entry.
const bool kRegistered = brx::RegisterResources(kEntries);

TEST(Resources, ANameIsFoundWhateverItsCase) {
    ASSERT_TRUE(kRegistered);
    for (const char* name : {"probe/alpha.txt", "PROBE/ALPHA.TXT", "Probe/Alpha.Txt"}) {
        SCOPED_TRACE(name);
        const brx::ResourceEntry* e = brx::FindResource(name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->data, kA);
        EXPECT_EQ(e->size, sizeof kA);
    }
    // Names match whole: neither the name without its extension nor the name without its folder is
    // found.
    EXPECT_EQ(brx::FindResource("probe/alpha"), nullptr);
    EXPECT_EQ(brx::FindResource("alpha.txt"), nullptr);
}

TEST(Resources, TheNamesOfAKindComeInOrderWithoutTheirPrefix) {
    // Ordered without regard to case, so alpha.txt precedes Beta.txt although "B" sorts before "a"
    // in ASCII; "probe" does not pick up the "probes/" folder.
    EXPECT_EQ(brx::ResourceNames("probe"), (std::vector<std::string>{"alpha.txt", "Beta.txt"}));
    EXPECT_EQ(brx::ResourceNames("PROBES"), (std::vector<std::string>{"Other.txt"}));
}

} // namespace
