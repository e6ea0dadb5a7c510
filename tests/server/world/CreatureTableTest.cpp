// The creature table: its columns, the checks that stop a start-up, and the game's own table.

#include "WorldFixture.h"

namespace WorldTest {
namespace {

// The twelve tab-separated column names every table must open with; each test row below gives its
// twelve fields in this same order.
const char* const kHeader =
    "Kind\tLevel\tHitPoints\tDamage\tAttackMs\tStepMs\tExperience\tAggressive\tAttackable\tSound\t"
    "Greeting\tDrops\n";

TEST(CreatureTableTest, RowsBecomeKinds) {
    TCreatureTable table;
    // The leading "# comment" line is passed over before the header. In the first row, Damage
    // "1-3" gives MinDamage 1 and MaxDamage 3. The drops "333:60:1-2,0:100:5" split on the comma
    // into two drops: the second field is Percent, and the third is an amount, either a range
    // "1-2" or a single "5". A "-" leaves Greeting or Drops empty.
    auto errors = table.Parse(std::string("# comment\n") + kHeader +
                              "1\t2\t8\t1-3\t1500\t700\t12\t0\t1\t81\t-\t333:60:1-2,0:100:5\n"
                              "32\t3\t50\t0\t2000\t1000\t0\t0\t0\t0\tHello, friend.\t-\n");
    ASSERT_TRUE(errors.empty()) << errors.front();
    const CreatureKind* chicken = table.Find(1);
    ASSERT_NE(chicken, nullptr);
    EXPECT_EQ(chicken->MinDamage, 1);
    EXPECT_EQ(chicken->MaxDamage, 3);
    ASSERT_EQ(chicken->Drops.size(), 2u);
    EXPECT_EQ(chicken->Drops[0].Percent, 60);
    EXPECT_EQ(chicken->Drops[0].MaxAmount, 2u);
    EXPECT_EQ(chicken->Drops[1].MinAmount, 5u);
    EXPECT_TRUE(chicken->Greeting.empty());
    const CreatureKind* villager = table.Find(32);
    ASSERT_NE(villager, nullptr);
    EXPECT_FALSE(villager->Attackable);
    EXPECT_EQ(villager->Greeting, "Hello, friend.");
    // Kinds with no row get nullptr, as do values below or far above the rows' kinds; none of them
    // fails.
    EXPECT_EQ(table.Find(2), nullptr);
    EXPECT_EQ(table.Find(-1), nullptr);
    EXPECT_EQ(table.Find(1000), nullptr);
}

TEST(CreatureTableTest, MistakesAreReportedByLine) {
    // row, a word the error must contain
    const std::pair<std::string, std::string> kCases[] = {
        {"217\t1\t8\t1\t1500\t700\t1\t0\t1\t0\t-\t-", "Kind"},
        {"1\t0\t8\t1\t1500\t700\t1\t0\t1\t0\t-\t-", "Level"},
        {"1\t1\t0\t1\t1500\t700\t1\t0\t1\t0\t-\t-", "HitPoints"},
        {"1\t1\t8\t3-1\t1500\t700\t1\t0\t1\t0\t-\t-", "Damage"},
        {"1\t1\t8\t1\t100\t700\t1\t0\t1\t0\t-\t-", "AttackMs"},
        {"1\t1\t8\t1\t1500\t400\t1\t0\t1\t0\t-\t-", "StepMs"},
        {"1\t1\t8\t1\t1500\t700\t1\t2\t1\t0\t-\t-", "Aggressive"},
        {"1\t1\t8\t1\t1500\t700\t1\t0\t1\t256\t-\t-", "Sound"},
        {"1\t1\t8\t1\t1500\t700\t1\t0\t1\t0\t" + std::string(256, 'a') + "\t-", "Greeting"},
        {"1\t1\t8\t1\t1500\t700\t1\t0\t1\t0\t-\t715:50:1", "drop"},
        {"1\t1\t8\t1\t1500\t700\t1\t0\t1\t0\t-\t52:50:1", "ground"},
        {"1\t1\t8\t1\t1500\t700\t1\t0\t1\t0\t-\t0:0:1", "drop"},
        {"1\t1\t8\t1\t1500\t700\t1\t0\t1\t0\t-\t0:50:16777216", "drop"},
        {"1\t1\t8\t1\t1500\t700", "tab-separated"},
    };
    for (const auto& [row, expected] : kCases) {
        TCreatureTable table;
        auto errors = table.Parse(std::string(kHeader) + row + "\n");
        // ASSERT here ends the whole test at the first row that parses without error, naming the
        // word it was meant to produce.
        ASSERT_FALSE(errors.empty()) << expected;
        EXPECT_NE(errors.front().find(expected), std::string::npos) << errors.front();
        EXPECT_EQ(errors.front().rfind("line 2: ", 0), 0u) << errors.front();
    }
    // A second row for kind 1 yields exactly one error, mentioning "twice", rather than quietly
    // replacing the first row.
    TCreatureTable twice;
    auto errors = twice.Parse(std::string(kHeader) + "1\t1\t8\t1\t1500\t700\t1\t0\t1\t0\t-\t-\n" +
                              "1\t1\t8\t1\t1500\t700\t1\t0\t1\t0\t-\t-\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("twice"), std::string::npos);
    TCreatureTable headless;
    EXPECT_FALSE(headless.Parse("Kind\tLevel\n").empty());
}

// Reads the shipped maps and creature table from the source tree. The streamed front() after each
// check runs only when that check fails, so an empty error list is never indexed.
TEST(CreatureTableTest, TheGamesTableCoversEverySpawnOfTheGamesMaps) {
    TMapStore maps;
    auto mapErrors = maps.LoadFolder(std::string(TARNEL_SOURCE_DIR) + "/content/maps");
    ASSERT_TRUE(mapErrors.empty()) << mapErrors.front();
    EXPECT_TRUE(CheckMapLinks(maps).empty()) << CheckMapLinks(maps).front();
    TCreatureTable table;
    auto errors = table.Load(std::string(TARNEL_SOURCE_DIR) + "/content/creatures.tsv");
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto spawnErrors = table.CheckSpawns(maps);
    EXPECT_TRUE(spawnErrors.empty()) << spawnErrors.front();
}

}  // namespace
}  // namespace WorldTest
