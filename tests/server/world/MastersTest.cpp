// The skill masters: talking to one in reach opens his window (52 kind 2); learning (58),
// forgetting (59) and resetting (60) are served only at the master opened last while he stands
// within reach, each one transaction of the store before its answer, and every refusal is
// answered with its result and changes nothing, in memory or stored.

#include "WorldFixture.h"

#include "protocol/character_messages.h"
#include "protocol/shop_messages.h"
#include "protocol/skill_messages.h"
#include "rules/CharacterStats.h"
#include "server/game/masters/Masters.h"
#include "support/TestStore.h"

#include <filesystem>

namespace WorldTest {
namespace {

namespace S = Protocol::Server;
using Learned = S::SpellLearnOutcome;
constexpr uint32_t kMaster = 8;  // the skill master's instance id on the market
constexpr int kMasterX = 12, kMasterY = 8;
constexpr uint16_t kMarket = 7;
constexpr uint8_t kThunder = 1, kFireBolt = 2, kSelfHeal = 3, kCure = 7, kPoison = 6;

const char* const kMasters = "Master\tName\tForget\tReset\n1\tSkill Master\t1\t1\n";
const char* const kStrictMasters = "Master\tName\tForget\tReset\n1\tStrict Master\t0\t0\n";
// Small Thunder for 30; Fire Bolt from level 3; Self Heal free; Cure needs 7 charisma.
const char* const kOffers =
    "Master\tSpell\tPrice\tLevel\tSTR\tINT\tWIS\tAGI\tCON\tCHA\n"
    "1\t1\t30\t0\t0\t0\t0\t0\t0\t0\n"
    "1\t2\t100\t3\t0\t0\t0\t0\t0\t0\n"
    "1\t3\t0\t0\t0\t0\t0\t0\t0\t0\n"
    "1\t7\t10\t0\t0\t0\t0\t0\t0\t7\n";

// On each store engine: the same answers and rows.
class MastersTest : public TEngineStore, public WorldFixture {
public:
    ~MastersTest() override { DatabasePath = ":memory:"; }
    MastersTest() : TEngineStore(DatabasePath) { Use(kMasters); }
    void Use(const char* masters) {
        TMasterTable table;
        auto errors = table.Parse({"masters.tsv", masters}, {"master_spells.tsv", kOffers});
        EXPECT_TRUE(errors.empty()) << errors.front();
        Masters().UseTable(std::move(table));
    }
    TMasters& Masters() { return *World->Feature<TMasters>(); }
    /// A player beside the master with gold, who opened his window unless told not to.
    TPlayer& Pupil(const std::string& name, uint32_t gold = 500, bool talks = true) {
        TPlayer& p = Join(name, kMasterX - 3, kMasterY + 1, kMarket);
        Give(p, 0, gold - static_cast<uint32_t>(Gold(p)));  // a new character brings 50
        if (talks) Acts().TalkTo(*World, p, kMaster);
        return p;
    }
    int64_t Gold(const TPlayer& p) {
        TStatement s(Db, "SELECT amount FROM inventory WHERE character_id = ? AND item = 0");
        s.Bind(1, p.Character.Id);
        return s.Step() ? s.Int(0) : 0;
    }
    /// The stored spell rows, "slot:spell" each in slot order.
    std::string StoredSpells(const TPlayer& p) {
        TStatement s(Db, "SELECT slot, spell FROM spells WHERE character_id = ? ORDER BY slot");
        s.Bind(1, p.Character.Id);
        std::string rows;
        while (s.Step())
            rows += (rows.empty() ? "" : " ") + std::to_string(s.Int(0)) + ":" +
                    std::to_string(s.Int(1));
        return rows;
    }
    /// The stored stats and unspent points, "str int wis agi con cha / points".
    std::string StoredStats(const TPlayer& p) {
        TStatement s(Db,
                     "SELECT stat_str, stat_int, stat_wis, stat_agi, stat_con, stat_cha, "
                     "stat_points FROM characters WHERE id = ?");
        s.Bind(1, p.Character.Id);
        if (!s.Step()) return "none";
        std::string text;
        for (int i = 0; i < 6; ++i) text += std::to_string(s.Int(i)) + " ";
        return text + "/ " + std::to_string(s.Int(6));
    }
    /// Puts spells into the player's slots, stored as a learn would.
    void Knows(TPlayer& p, std::initializer_list<std::pair<int, uint8_t>> slots) {
        for (auto [slot, spell] : slots) p.Character.Spells[static_cast<size_t>(slot)] = spell;
        ASSERT_TRUE(Store.CommitSkills(p.Character, {}));
    }
    const S::SpellLearnResult* Learn(TPlayer& p, uint8_t spell, uint32_t npc = kMaster) {
        Masters().Learn(*World, p, npc, spell);
        return SinkOf(p).LastMessage<S::SpellLearnResult>();
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, MastersTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(MastersTest, TalkingInReachOpensTheMastersWindowWithHisOffers) {
    TPlayer& near = Join("Alice", kMasterX - 4, kMasterY, kMarket);
    TPlayer& far = Join("Bruno", kMasterX - 5, kMasterY, kMarket);
    Acts().TalkTo(*World, near, kMaster);
    Acts().TalkTo(*World, far, kMaster);
    EXPECT_FALSE(SinkOf(far).LastMessage<S::NPCWindowOpens>());
    const auto* window = SinkOf(near).LastMessage<S::NPCWindowOpens>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Kind, S::NPCWindowKind::SkillMaster);
    EXPECT_EQ(window->NPCReference, kMaster);
    EXPECT_EQ(window->Name, "Skill Master");
    ASSERT_EQ(window->Spells.size(), 4u);
    EXPECT_EQ(window->Spells[1], (S::NPCWindowOpens::SkillMasterSpell{kFireBolt, 100, 3, {}}));
    EXPECT_EQ(window->Spells[3],
              (S::NPCWindowOpens::SkillMasterSpell{kCure, 10, 0, {0, 0, 0, 0, 0, 7}}));
    EXPECT_TRUE(window->MayForget);
    EXPECT_TRUE(window->MayReset);
}

TEST_P(MastersTest, EveryRefusedLearnIsAnsweredWithItsResultAndTakesNothing) {
    struct Case {
        const char* What;
        void (*Setup)(MastersTest& t, TPlayer& p);
        uint8_t Spell;
        uint32_t Npc;  // 0: he never talked to the master, and names him
        Learned Result;
    };
    const Case cases[] = {
        {"never opened", nullptr, kThunder, 0, Learned::Refused},
        {"another creature named", nullptr, kThunder, kMaster - 1, Learned::Refused},
        {"walked out of reach",
         [](MastersTest& t, TPlayer& p) {
             for (int i = 0; i < 2; ++i) {  // west, to 5 tiles away
                 t.Step(p, 4);
                 t.Advance(600);
             }
             ASSERT_EQ(p.X, kMasterX - 5);
         },
         kThunder, kMaster, Learned::Refused},
        {"a spell he does not teach", nullptr, kPoison, kMaster, Learned::Refused},
        {"spell 0", nullptr, 0, kMaster, Learned::Refused},
        {"already learned",
         [](MastersTest& t, TPlayer& p) {
             t.Knows(p, {{5, kThunder}});
         },
         kThunder, kMaster, Learned::Refused},
        {"every slot filled",
         [](MastersTest& t, TPlayer& p) {
             for (int slot = 0; slot < 16; ++slot) t.Knows(p, {{slot, kPoison}});
         },
         kThunder, kMaster, Learned::Refused},
        {"one gold short", nullptr, kFireBolt, kMaster, Learned::NotEnoughGold},
        {"level 2 of 3", [](MastersTest&, TPlayer& p) { p.Character.Level = 2; }, kFireBolt,
         kMaster, Learned::StatsTooLow},
        {"charisma 6 of 7", [](MastersTest&, TPlayer& p) { p.Character.Stats[5] = 6; }, kCure,
         kMaster, Learned::StatsTooLow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const bool poor = std::string(c.What) == "one gold short";
        TPlayer& p = Pupil(std::string("Pupil") + static_cast<char>('a' + (&c - cases)),
                           poor ? 99 : 500, c.Npc != 0);
        p.Character.Level = 3;
        if (c.Setup) c.Setup(*this, p);
        const std::string spellsBefore = StoredSpells(p);
        const auto slotsBefore = p.Character.Spells;
        const size_t mark = SinkOf(p).Messages.size();
        const auto* answer = Learn(p, c.Spell, c.Npc == 0 ? kMaster : c.Npc);
        ASSERT_EQ(SinkOf(p).Messages.size(), mark + 1);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Result, c.Result);
        EXPECT_EQ(answer->Spell, c.Spell);
        EXPECT_EQ(answer->Gold, 0u);
        EXPECT_EQ(Gold(p), poor ? 99 : 500);
        EXPECT_EQ(p.Character.Spells, slotsBefore);
        EXPECT_EQ(StoredSpells(p), spellsBefore);
    }
    EXPECT_TRUE(LoggedMoves("learn").empty());
}

TEST_P(MastersTest, ALearnTakesTheGoldAndFillsTheLowestFreeSlotInOneCommit) {
    TPlayer& p = Pupil("Alice", 130);
    p.Character.Level = 3;
    Knows(p, {{0, kCure}, {2, kPoison}});
    const size_t mark = SinkOf(p).Messages.size();
    const auto* answer = Learn(p, kFireBolt);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (S::SpellLearnResult{Learned::Learned, kFireBolt, 1, 100}));
    EXPECT_EQ(SinkOf(p).Messages.size(), mark + 1);  // no 42: the client takes the gold itself
    EXPECT_EQ(Gold(p), 30);
    EXPECT_EQ(StoredSpells(p), "0:7 1:2 2:6");
    EXPECT_EQ(p.Character.Spells[1], kFireBolt);
    EXPECT_EQ(LoggedMoves("learn"),
              std::vector<std::string>{"0x100 inventory:" + std::to_string(p.Character.Id) +
                                       " -> outside"});
    // The last gold pays for the next, and a free spell takes no gold at all.
    EXPECT_EQ(Learn(p, kThunder)->Result, Learned::Learned);
    EXPECT_EQ(Gold(p), 0);
    EXPECT_EQ(*Learn(p, kSelfHeal), (S::SpellLearnResult{Learned::Learned, kSelfHeal, 4, 0}));
    EXPECT_EQ(StoredSpells(p), "0:7 1:2 2:6 3:1 4:3");
    EXPECT_EQ(LoggedMoves("learn").size(), 2u);
}

// A store that fails after the gold left the inventory (the spell row cannot be written) keeps
// both: the gold stays, the slot stays empty, and the player is told he did not learn.
TEST_P(MastersTest, AFailedSpellWriteKeepsTheGoldToo) {
    TPlayer& p = Pupil("Alice", 100);
    const bool postgres = GetParam() == TestEngine::Postgres;
    if (postgres) {
        Db.Exec(
            "CREATE FUNCTION full_disk() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN RAISE EXCEPTION 'database or disk is full'; END $$");
        Db.Exec(
            "CREATE TRIGGER full_disk BEFORE INSERT ON spells FOR EACH ROW "
            "EXECUTE FUNCTION full_disk()");
    } else {
        Db.Exec(
            "CREATE TRIGGER full_disk BEFORE INSERT ON spells "
            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    }
    EXPECT_EQ(Learn(p, kThunder)->Result, Learned::Refused);
    EXPECT_EQ(Gold(p), 100);
    EXPECT_EQ(FindEntry(p.Character, 0)->Amount, 100u);
    EXPECT_EQ(p.Character.Spells, (std::array<uint8_t, 16>{}));
    EXPECT_EQ(StoredSpells(p), "");
    EXPECT_TRUE(LoggedMoves("learn").empty());
    // Once the disk has room the same learn goes through.
    Db.Exec(postgres ? "DROP TRIGGER full_disk ON spells" : "DROP TRIGGER full_disk");
    EXPECT_EQ(Learn(p, kThunder)->Result, Learned::Learned);
    EXPECT_EQ(Gold(p), 70);
}

TEST_P(MastersTest, ALearnedSpellAndThePaidGoldSurviveReconnecting) {
    TPlayer& p = Pupil("Alice", 100);
    ASSERT_EQ(Learn(p, kThunder)->Result, Learned::Learned);
    const int64_t account = p.Character.AccountId, id = p.Character.Id;
    TRecordingSink& sink = SinkOf(p);
    World->Leave(p);
    const auto stored = Accounts.LoadCharacter(account, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Spells[0], kThunder);
    TPlayer& again = *World->Enter(*stored, sink);
    EXPECT_EQ(again.Character.Spells[0], kThunder);
    const auto* gold = FindEntry(again.Character, 0);
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->Amount, 70u);
}

TEST_P(MastersTest, ForgettingNeedsTheMasterWhoLetsForgetAndTheSpellInASlot) {
    struct Case {
        const char* What;
        bool Strict;  // the master lets nobody forget
        bool Talks;
        uint8_t Spell;
        S::SpellForgetOutcome Result;
    };
    const Case cases[] = {
        {"never opened", false, false, kCure, S::SpellForgetOutcome::Refused},
        {"a master who does not let forget", true, true, kCure, S::SpellForgetOutcome::Refused},
        {"a spell not learned", false, true, kThunder, S::SpellForgetOutcome::Refused},
        {"spell 0, the empty slot", false, true, 0, S::SpellForgetOutcome::Refused},
        {"a learned spell", false, true, kCure, S::SpellForgetOutcome::Forgotten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Use(c.Strict ? kStrictMasters : kMasters);
        TPlayer& p =
            Pupil(std::string("Pupil") + static_cast<char>('a' + (&c - cases)), 500, c.Talks);
        Knows(p, {{3, kCure}, {4, kSelfHeal}});
        Masters().Forget(*World, p, c.Spell);
        const auto* answer = SinkOf(p).LastMessage<S::SpellForgetResult>();
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, (S::SpellForgetResult{c.Result, c.Spell}));
        const bool forgot = c.Result == S::SpellForgetOutcome::Forgotten;
        EXPECT_EQ(StoredSpells(p), forgot ? "4:3" : "3:7 4:3");
        EXPECT_EQ(p.Character.Spells[3], forgot ? 0 : kCure);
    }
}

TEST_P(MastersTest, AResetGivesBackThePointsOfEveryLevelAndEmptiesEverySlot) {
    TPlayer& p = Pupil("Alice");
    CharacterRecord& c = p.Character;
    c.Level = 4;
    c.Stats = {9, 5, 8, 5, 7, 5};  // nine points spent
    c.StatPoints = 0;
    c.MaxHitPoints = Rules::MaxHitPoints(4, c.Stats);
    c.HitPoints = c.MaxHitPoints;
    c.MaxSecondPoints = Rules::MaxSecondPoints(4, c.Stats);
    c.SecondPoints = 5;
    Knows(p, {{0, kThunder}, {7, kCure}});
    const size_t mark = SinkOf(p).Messages.size();
    Masters().Reset(*World, p);
    const auto& messages = SinkOf(p).Messages;
    ASSERT_EQ(messages.size(), mark + 3);
    const auto* result = std::get_if<S::CharacterResetResult>(&messages[mark].Message);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Code, 0u);
    const Rules::Stats base{5, 5, 5, 5, 5, 5};
    const auto* stats = std::get_if<S::BaseStatistics>(&messages[mark + 1].Message);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->Stats, base);
    const auto* values = std::get_if<S::OwnStatusValues>(&messages[mark + 2].Message);
    ASSERT_TRUE(values);
    // 60 hit points and 19 trade points at level 4 without bonuses; the 5 TP left stay.
    EXPECT_EQ(*values, (S::OwnStatusValues{75, 60, 60, 19, 5}));
    EXPECT_EQ(c.StatPoints, 9);
    EXPECT_EQ(c.Stats, base);
    EXPECT_EQ(c.Spells, (std::array<uint8_t, 16>{}));
    EXPECT_EQ(StoredStats(p), "5 5 5 5 5 5 / 9");
    EXPECT_EQ(StoredSpells(p), "");
}

TEST_P(MastersTest, AResetIsRefusedWithoutAMasterWhoResetsAndChangesNothing) {
    for (bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "a master who does not reset" : "no master opened");
        Use(strict ? kStrictMasters : kMasters);
        TPlayer& p = Pupil(strict ? "Strict" : "Never", 500, strict);
        p.Character.Level = 4;
        p.Character.Stats = {9, 5, 5, 5, 5, 5};
        Knows(p, {{0, kThunder}});
        const std::string before = StoredStats(p);
        const size_t mark = SinkOf(p).Messages.size();
        Masters().Reset(*World, p);
        ASSERT_EQ(SinkOf(p).Messages.size(), mark + 1);
        const auto* result = SinkOf(p).LastMessage<S::CharacterResetResult>();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Code, 1u);
        EXPECT_EQ(p.Character.Stats[0], 9);
        EXPECT_EQ(StoredStats(p), before);
        EXPECT_EQ(StoredSpells(p), "0:1");
    }
}

TEST(MasterTableTest, LinesTheWireOrTheContentCannotCarryAreRefusedWithTheirPlace) {
    const std::string header = "Master\tSpell\tPrice\tLevel\tSTR\tINT\tWIS\tAGI\tCON\tCHA\n";
    // master_spells.tsv body, the error expected ("" none)
    const std::pair<std::string, std::string> cases[] = {
        {"1\t1\t0\t0\t0\t0\t0\t0\t0\t0\n", ""},
        {"1\t24\t1073807357\t269\t1086\t0\t0\t0\t0\t1086\n", ""},
        {"1\t0\t10\t0\t0\t0\t0\t0\t0\t0\n", "master_spells.tsv:2: an offer is"},
        {"1\t25\t10\t0\t0\t0\t0\t0\t0\t0\n", "an offer is"},
        {"1\t1\t1073807358\t0\t0\t0\t0\t0\t0\t0\n", "an offer is"},
        {"1\t1\t10\t270\t0\t0\t0\t0\t0\t0\n", "an offer is"},
        {"1\t1\t10\t0\t0\t0\t0\t0\t0\t1087\n", "an offer is"},
        {"1\t1\t10\t0\t0\t0\t0\t0\t0\n", "an offer is"},
        {"2\t1\t10\t0\t0\t0\t0\t0\t0\t0\n", "no master 2"},
        {"1\t1\t10\t0\t0\t0\t0\t0\t0\t0\n# a comment\n1\t1\t20\t0\t0\t0\t0\t0\t0\t0\n",
         "master_spells.tsv:4: spell 1 is offered twice by master 1"},
    };
    for (const auto& [offers, expected] : cases) {
        TMasterTable table;
        auto errors =
            table.Parse({"masters.tsv", kMasters}, {"master_spells.tsv", header + offers});
        if (expected.empty()) {
            EXPECT_TRUE(errors.empty()) << offers << ": " << errors.front();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << expected;
        EXPECT_NE(errors[0].find(expected), std::string::npos) << errors[0];
    }
    for (const std::string& masters : std::vector<std::string>{
             "Master\tName\tForget\tReset\n1\t\t1\t1\n",
             "Master\tName\tForget\tReset\n1\tA\t2\t1\n", "Master\tName\tForget\tReset\n1\tA\t1\n",
             "Master\tName\tForget\tReset\n0\tA\t1\t1\n",
             "Master\tName\tForget\tReset\n1\tA\t1\t1\n1\tB\t1\t1\n",
             "Master\tName\tForget\tReset\n1\t" + std::string(64, 'a') + "\t1\t1\n"}) {
        TMasterTable table;
        EXPECT_EQ(table.Parse({"masters.tsv", masters}, {"master_spells.tsv", header}).size(), 1u)
            << masters;
    }
}

TEST(MasterTableTest, TheTownsMasterTeachesTheSixSpellsNearTheStartOutsideEveryWanderersSquare) {
    TMasterTable table;
    auto errors = table.Load(std::string(TARNEL_SOURCE_DIR) + "/content");
    EXPECT_TRUE(errors.empty()) << errors.front();
    TMapStore maps;
    EXPECT_TRUE(maps.LoadFolder(std::string(TARNEL_SOURCE_DIR) + "/content/maps").empty());
    EXPECT_TRUE(table.CheckSpawns(maps).empty());
    const ServerMap* town = maps.Find(1);
    ASSERT_TRUE(town);
    const SpawnDef* master = nullptr;
    for (const SpawnDef& s : town->Spawns)
        if (s.Role == "master") master = &s;
    ASSERT_TRUE(master);
    const TMaster* teaches = table.Find(master->RoleNumber);
    ASSERT_TRUE(teaches);
    std::vector<int> spells;
    for (const TMasterOffer& o : teaches->Offers) spells.push_back(o.Spell);
    EXPECT_EQ(spells, (std::vector<int>{1, 2, 3, 4, 5, 7}));
    EXPECT_TRUE(teaches->MayForget && teaches->MayReset);
    // Within talking reach of the start and its eight neighbours, where new characters are placed.
    EXPECT_LE(std::abs(master->X - town->StartX) + 1, TMasters::kReach);
    EXPECT_LE(std::abs(master->Y - town->StartY) + 1, TMasters::kReach);
    // A wanderer placed on his tile first would keep him off the map.
    for (const SpawnDef& s : town->Spawns) {
        if (&s == master || s.Radius == 0) continue;
        EXPECT_FALSE(std::abs(s.X - master->X) <= s.Radius && std::abs(s.Y - master->Y) <= s.Radius)
            << "kind " << s.Kind << " at " << s.X << "," << s.Y;
    }
}

}  // namespace
}  // namespace WorldTest
