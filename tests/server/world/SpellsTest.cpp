// Casting: the checks that refuse a cast without cost, the effects of accepted casts through
// combat's damage and healing, and moving spells between slots with the store.

#include "WorldFixture.h"

#include "content/Experience.h"
#include "protocol/action_messages.h"
#include "server/game/parties/Parties.h"
#include "server/game/spells/Spells.h"

#include <fstream>

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
using Refusal = TSpells::Refusal;

// Spell numbers as the slots and the rule table hold them. No test puts kFireBolt in a slot, so
// casting it is how the not-held refusal is reached.
constexpr uint8_t kSmallThunder = 1, kFireBolt = 2, kSelfHeal = 3, kHeal = 4, kGroupHeal = 10,
                  kDrainLife = 15, kTeleport = 17;
// The default caster at (9, 4) cannot see kWolf, so that id stands for a target out of view.
constexpr uint32_t kChicken = 1, kMarta = 2, kWolf = 4;  // instance ids on the field map

// Each instance loads the game's real spell rules into the world's TSpells feature before any test
// casts. The helpers fill slots, build targeted casts and read back what the store holds.
class SpellsTest : public WorldFixture {
public:
    SpellsTest() {
        TSpellRules rules;
        auto errors = rules.Load(std::string(TARNEL_GAME_DIR) + "/spell_rules.tsv");
        // gtest streams the message only on failure, so errors.front() is read only when the list
        // is not empty.
        EXPECT_TRUE(errors.empty()) << errors.front();
        Spells().UseRules(std::move(rules));
    }
    TSpells& Spells() { return *World->Feature<TSpells>(); }

    /// The spell in the slot, in the world and in the stored rows alike.
    void GiveSpell(TPlayer& p, uint8_t slot, uint8_t spell) {
        // The world's copy and the stored row are written together because the move test compares
        // both against the same expectation.
        p.Character.Spells[slot] = spell;
        TStatement put(
            Db, "INSERT OR REPLACE INTO spells (character_id, slot, spell) VALUES (?, ?, ?)");
        put.Bind(1, p.Character.Id).Bind(2, slot).Bind(3, spell).Run();
    }
    // By default Alice stands beside the chicken at (10, 4), within Small Thunder's reach. Only
    // slots 0 to 2 are filled, and the move cases rely on slots 4, 5 and 9 being empty.
    TPlayer& Caster(int x = 9, int y = 4) {
        TPlayer& p = Join("Alice", x, y);
        GiveSpell(p, 0, kSmallThunder);
        GiveSpell(p, 1, kSelfHeal);
        GiveSpell(p, 2, kHeal);
        return p;
    }
    // true with an id aims at a creature; false with a name aims at a player.
    static C::CastSpell AtNPC(uint8_t spell, uint32_t id) {
        return {spell, C::CastSpell::Target{true, id, {}}};
    }
    static C::CastSpell AtPlayer(uint8_t spell, const std::string& name) {
        return {spell, C::CastSpell::Target{false, 0, name}};
    }
    // nullopt means the cast was accepted; otherwise the refusal says why.
    std::optional<Refusal> Cast(TPlayer& p, const C::CastSpell& m) {
        return Spells().Cast(*World, p, m);
    }
    // Reloads the character from the account store, so this shows what was stored, not the world's
    // copy. Its 16 slots make 16 the first index past the end.
    std::array<uint8_t, 16> StoredSpells(const TPlayer& p) {
        return Accounts.LoadCharacter(p.Character.AccountId, p.Character.Id)->Spells;
    }
};

/// A fresh world of its own for each case of a table.
class TScene final : public SpellsTest {
    // The empty body lets a table case build a TScene as a plain object, which gives it a fresh
    // world through the fixture's constructors.
    void TestBody() override {}
};

// Every refusal leaves TP, the target's health and the cool-down as they were, sends nothing,
// and is logged once however often it comes.
TEST_F(SpellsTest, RefusedCastsCostNothingAndAreLoggedOncePerReason) {
    struct Case {
        const char* Name;
        // May be null when the default scene already produces the refusal.
        void (*Prepare)(SpellsTest& t, TPlayer& caster);
        C::CastSpell Cast;
        Refusal Expected;
    };
    const Case cases[] = {
        {"burned out", [](SpellsTest&, TPlayer& a) { a.Character.SecondPoints = 0; },
         AtNPC(kSmallThunder, kChicken), Refusal::TooTired},
        {"100 ms after an accepted cast",
         [](SpellsTest& t, TPlayer& a) {
             // An accepted heal starts the cool-down, and the cast 100 ms later falls inside it.
             EXPECT_FALSE(t.Cast(a, SpellsTest::AtPlayer(kHeal, "Alice")).has_value());
             t.Skip(100);
         },
         AtPlayer(kHeal, "Alice"), Refusal::TooSoon},
        {"out of range", [](SpellsTest&, TPlayer& a) { a.X = 3; }, AtNPC(kSmallThunder, kChicken),
         Refusal::OutOfRange},
        {"a townsperson", nullptr, AtNPC(kSmallThunder, kMarta), Refusal::NotHostile},
        {"a creature out of view", nullptr, AtNPC(kSmallThunder, kWolf), Refusal::NoSuchTarget},
        {"a dead creature",
         [](SpellsTest& t, TPlayer& a) {
             TCreature& chicken = t.CreatureAt(10, 4);
             // 100 is far above the chicken's 8 hit points, so the creature leaves the map.
             t.Combat().HurtCreature(*t.World, t.World->MapOf(a), chicken, a, 100);
             ASSERT_FALSE(chicken.OnMap);
         },
         AtNPC(kSmallThunder, kChicken), Refusal::TargetDead},
        {"nobody of that name", nullptr, AtPlayer(kHeal, "Nobody"), Refusal::NoSuchTarget},
        {"a spell not in a slot", nullptr, AtNPC(kFireBolt, kChicken), Refusal::NotHeld},
        {"harm at a player", nullptr, AtPlayer(kSmallThunder, "Alice"), Refusal::WrongTarget},
        {"healing at a creature", nullptr, AtNPC(kHeal, kChicken), Refusal::WrongTarget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new scene per case keeps a dead chicken or a running cool-down from leaking into the
        // next case.
        TScene t;
        TPlayer& a = t.Caster();
        // 20 is below the maximum of 30, so a heal that slipped through would show.
        a.Character.HitPoints = 20;
        if (c.Prepare) c.Prepare(t, a);
        // The snapshot is taken after Prepare, so the accepted heal in the cool-down case counts
        // as the starting state.
        const CharacterRecord before = a.Character;
        TCreature& chicken = t.CreatureAt(10, 4);
        const int32_t chickenHealth = chicken.HitPoints;
        t.SinkOf(a).Clear();
        const uint64_t logged = LogLineCount();
        EXPECT_EQ(t.Cast(a, c.Cast), c.Expected);
        // The same refusal twice must still add exactly one log line.
        EXPECT_EQ(t.Cast(a, c.Cast), c.Expected);
        EXPECT_EQ(LogLineCount() - logged, 1u);
        EXPECT_EQ(a.Character.SecondPoints, before.SecondPoints);
        EXPECT_EQ(a.Character.HitPoints, before.HitPoints);
        EXPECT_EQ(chicken.HitPoints, chickenHealth);
        // These are the event types an accepted cast sends in the other tests: TP, effect, hit and
        // placement.
        for (const char* type : {"92", "31", "27", "30"})
            EXPECT_EQ(t.SinkOf(a).Count(type), 0) << type;
    }
}

TEST_F(SpellsTest, SmallThunderKillsAChickenForItsExperienceAndALevel) {
    TPlayer& a = Caster();
    TPlayer& b = Join("Bruno", 9, 6);
    const TCreature& chicken = CreatureAt(10, 4);
    // Stops as soon as the chicken is off the map; four casts is only an upper bound.
    for (int i = 0; i < 4 && chicken.OnMap; ++i) {
        ASSERT_FALSE(Cast(a, AtNPC(kSmallThunder, kChicken)).has_value());
        Skip(750 - TSpells::kCastSlackMs);  // the slack lets the next one through early
    }
    ASSERT_FALSE(chicken.OnMap);
    // The hit and effect counts are checked against this number, whatever it came to.
    const int casts = SinkOf(a).Count("92");
    EXPECT_EQ(SinkOf(a).Last("92")->A, 1);  // one TP each
    for (const TPlayer* viewer : {&a, &b}) {
        EXPECT_EQ(SinkOf(*viewer).Count("31"), casts);
        EXPECT_EQ(SinkOf(*viewer).Last("31")->A, 15);  // Small Thunder's effect
        EXPECT_EQ(SinkOf(*viewer).Count("27"), casts);
        EXPECT_EQ(SinkOf(*viewer).Last("27")->D, 0) << "the last hit kills";
    }
    // The chicken's 800 experience: from 133 past level 2's 864.
    EXPECT_EQ(SinkOf(a).Last("28")->A, 800);
    // 133 + 800 = 933, which is past level 2's 864.
    EXPECT_EQ(a.Character.Experience, 933u);
    EXPECT_EQ(a.Character.Level, 2);
    EXPECT_EQ(SinkOf(a).Last("32")->A, 12);
    EXPECT_EQ(SinkOf(a).Count("94"), 1);
    EXPECT_EQ(a.Character.SecondPoints, 13) << "the level fills the new maximum";
}

TEST_F(SpellsTest, HealingReachesItsTargetsUpToTheirMaximum) {
    struct Case {
        const char* Name;
        uint8_t Spell;
        bool AtChicken;
        const char* Target;
        // Hit points of Alice, Bruno (her party), Carla (no party) and Dora (her party, far off)
        // before and after.
        std::array<int, 4> Before, After;
    };
    // Heals give their power plus half the caster's wisdom (5): 12 + 2, 16 + 2, 12 + 2.
    const Case cases[] = {
        {"self heal", kSelfHeal, false, nullptr, {10, 10, 10, 10}, {24, 10, 10, 10}},
        {"self heal stops at the maximum",
         kSelfHeal,
         false,
         nullptr,
         {25, 10, 10, 10},
         {30, 10, 10, 10}},
        {"heal at a player by name", kHeal, false, "bRUNO", {10, 5, 10, 10}, {10, 23, 10, 10}},
        {"heal at oneself by name", kHeal, false, "Alice", {10, 5, 10, 10}, {28, 5, 10, 10}},
        {"group heal: the party within range",
         kGroupHeal,
         false,
         nullptr,
         {10, 10, 10, 10},
         {24, 24, 10, 10}},
        // Drain Life (18 + 2, spread) takes all 8 of the chicken's hit points and gives them.
        {"drain life", kDrainLife, true, nullptr, {10, 10, 10, 10}, {18, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TScene t;
        TPlayer& a = t.Caster();
        // Slots 5 and 6 are empty in Caster, so the extra spells take no slot from the first
        // three.
        t.GiveSpell(a, 5, kGroupHeal);
        t.GiveSpell(a, 6, kDrainLife);
        TPlayer& b = t.Join("Bruno", 9, 6);
        TPlayer& carla = t.Join("Carla", 8, 4);
        TPlayer& dora = t.Join("Dora", 9, 14);
        auto& parties = *t.World->Feature<TParties>();
        parties.Ask(*t.World, a, "Bruno", true);
        parties.Accept(*t.World, b, "Alice", true);
        // Waiting the request spacing lets the second invitation through.
        t.Skip(TParties::kRequestSpacingMs);
        parties.Ask(*t.World, a, "Dora", true);
        parties.Accept(*t.World, dora, "Alice", true);
        // Alice, Bruno and Dora. Carla stays outside to show that group heal keeps to the party.
        ASSERT_EQ(parties.MembersOf(a).size(), 3u);
        TPlayer* everyone[] = {&a, &b, &carla, &dora};
        for (int i = 0; i < 4; ++i)
            everyone[i]->Character.HitPoints = static_cast<uint16_t>(c.Before[i]);
        a.Character.SecondPoints = a.Character.MaxSecondPoints;
        // Far from the next level: the drain's kill must not fill her bars.
        a.Character.Level = 10;
        // Experience is exactly at level 10's threshold.
        a.Character.Experience = Content::ExperienceForLevel(10);
        for (TPlayer* p : everyone) t.SinkOf(*p).Clear();
        // Without a target by default; the chicken or a name replaces it when the case sets one.
        C::CastSpell cast{c.Spell, std::nullopt};
        if (c.AtChicken) cast = AtNPC(c.Spell, kChicken);
        if (c.Target) cast = AtPlayer(c.Spell, c.Target);
        ASSERT_FALSE(t.Cast(a, cast).has_value());
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(everyone[i]->Character.Name);
            // Self heal from 25 gives 25 + 14 = 39, capped at 30. Healing "bRUNO" reaching Bruno
            // shows names match regardless of case.
            EXPECT_EQ(everyone[i]->Character.HitPoints, c.After[i]);
            // Who was healed by the spell's own effect sees it on himself, and a healing 27; a
            // drain shows on the creature.
            const bool healed = c.After[i] != c.Before[i];
            // Counts effects shown with the name "me", that is, on the viewer himself.
            int ownEffects = 0;
            for (const Event& e : t.SinkOf(*everyone[i]).Events)
                ownEffects += e.Type == "31" && e.Name == "me";
            EXPECT_EQ(ownEffects, healed && c.Spell != kDrainLife ? 1 : 0);
            if (healed) {
                // The 27 carries before minus after, which is negative for a heal: Alice's self
                // heal gives 10 − 24 = −14.
                EXPECT_EQ(t.SinkOf(*everyone[i]).Last("27")->A, c.Before[i] - c.After[i]);
            }
        }
        // Only one TP event, even when the group heal reaches two players.
        EXPECT_EQ(t.SinkOf(a).Count("92"), 1);
    }
}

TEST_F(SpellsTest, TeleportShowsItsEffectAndTakesTheCasterToTheMapsStart) {
    TPlayer& a = Caster(20, 20);
    GiveSpell(a, 7, kTeleport);
    // Setting both to 20 makes the cost readable: 20 − 5 = 15 spent.
    a.Character.SecondPoints = a.Character.MaxSecondPoints = 20;
    TPlayer& b = Join("Bruno", 21, 20);
    ASSERT_FALSE(Cast(a, {kTeleport, std::nullopt}).has_value());
    // Bystanders see the effect on the caster under the name "pc:Alice".
    EXPECT_EQ(SinkOf(b).Last("31")->Name, "pc:Alice");
    const Event* placed = SinkOf(a).Last("30");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->B, 5);  // the field's start (5, 5)
    EXPECT_EQ(placed->C, 5);
    EXPECT_EQ(a.Character.SecondPoints, 5);
}

TEST_F(SpellsTest, AMoveTakesAFilledSlotToAnEmptyOneAndIsStored) {
    struct Case {
        const char* Name;
        uint8_t From, To;
        bool Moves;
    };
    // Only the first case moves. The others are refused: the target is filled, the source is
    // empty, the move is onto itself, or the slot is past the array.
    const Case cases[] = {
        {"to an empty slot", 0, 9, true},     {"onto a filled slot", 0, 1, false},
        {"from an empty slot", 4, 5, false},  {"onto itself", 2, 2, false},
        {"past the last slot", 0, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TScene t;
        TPlayer& a = t.Caster();
        const auto before = a.Character.Spells;
        t.Spells().Move(*t.World, a, c.From, c.To);
        auto expected = before;
        // Swapping with an empty slot is the move itself: the spell lands in To and From is left
        // empty.
        if (c.Moves) std::swap(expected[c.From], expected[c.To]);
        EXPECT_EQ(a.Character.Spells, expected);
        // Both copies must agree, including on the refused moves, which change neither.
        EXPECT_EQ(t.StoredSpells(a), expected);
    }
}

}  // namespace
}  // namespace WorldTest

namespace WorldTest {
namespace {

TEST(SpellRulesTest, MistakesAreRefusedWithTheirLine) {
    // Every spell's row, from the real table; each case changes one line.
    std::vector<std::string> rows;
    {
        // Reads from the game directory, the same file the fixture loads.
        std::ifstream in(std::string(TARNEL_GAME_DIR) + "/spell_rules.tsv");
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') rows.push_back(line);
    }
    // If the real table grows or shrinks, each case's Row would point at another spell.
    ASSERT_EQ(rows.size(), 25u);  // the header and 24 spells
    const struct {
        const char* Name;
        size_t Row;  ///< 1: spell 1's row
        const char* Line;
        const char* Error;
    } cases[] = {
        {"harm at a player", 1, "1\tdamage\t6\t6\tplayer",
         "t.tsv:2: kind damage cannot aim at player"},
        {"a target the spell table does not send", 3, "3\theal\t12\t0\tplayer",
         "t.tsv:4: target player disagrees with the spell table's NeedsTarget"},
        {"an unknown kind", 2, "2\tburn\t10\t6\tnpc", "t.tsv:3: unknown kind burn"},
        {"spell 25", 2, "25\tdamage\t10\t6\tnpc", "t.tsv:3: spell 25 is not one of 1..24"},
        {"a range past 30", 2, "2\tdamage\t10\t31\tnpc",
         "t.tsv:3: power must be 0..65535 and range 0..30"},
        {"a missing field", 2, "2\tdamage\t10\t6",
         "t.tsv:3: needs spell, kind, power, range and target"},
        {"a second row for spell 1", 2, "1\tdamage\t10\t6\tnpc",
         "t.tsv:3: spell 1 has a row already"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string text;
        // Only row c.Row is replaced. The error's position counts rows of this text from 1, so Row
        // 2 is reported as "t.tsv:3".
        for (size_t i = 0; i < rows.size(); ++i) text += (i == c.Row ? c.Line : rows[i]) + "\n";
        TSpellRules rules;
        // The name given here is the one that prefixes each error.
        const auto errors = rules.Parse("t.tsv", text);
        ASSERT_FALSE(errors.empty());
        // Only the first error is checked; later rows may add more.
        EXPECT_EQ(errors.front(), c.Error);
        // Spell 1's row is valid in most cases, yet any error leaves the whole table answering
        // nothing.
        EXPECT_EQ(rules.Find(1), nullptr) << "a table with mistakes answers nothing";
    }
}

}  // namespace
}  // namespace WorldTest
