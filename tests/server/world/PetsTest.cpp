// Pets: the list answers the pet button, a summoned pet stands beside its owner as a creature
// everyone around sees, follows him and keeps off the tile he faces, takes a tenth of his
// experience, and is renamed only through the services dialogue's offer; what is stored comes back
// after reconnecting.

#include "WorldFixture.h"

#include "protocol/player_service_messages.h"
#include "server/game/pets/Pets.h"
#include "server/game/quests/Quests.h"
#include "support/TestStore.h"

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;

constexpr uint8_t kDog = 130;

// On each store engine: the same answers and rows.
class PetsTest : public TEngineStore, public WorldFixture {
protected:
    PetsTest() : TEngineStore(DatabasePath) {}
    ~PetsTest() override { DatabasePath = ":memory:"; }

public:
    TPets& Pets() { return *World->Feature<TPets>(); }

    /// Stores a pet for the player as a quest's reward does and tells the slice.
    void GivePet(TPlayer& p, const std::string& name, uint32_t experience = 0) {
        PetRecord pet{0, kDog, name, TPets::LevelFor(experience), experience};
        TDatabase::Transaction t(Db);
        TPetStore::Insert(Db, p.Character.Id, pet);
        t.Commit();
        Pets().PetGiven(*World, p, pet);
    }
    void Summon(TPlayer& p, const std::string& name, bool dismiss = false) {
        C::SummonOrDismissPet m;
        m.Dismiss = dismiss;
        m.Name = name;
        Pets().SummonOrDismiss(*World, p, m);
    }
    /// "name level value" per listed pet, "*" before a summoned first one; "warning N" for 105.
    std::vector<std::string> Listed(TPlayer& p) {
        SinkOf(p).Messages.clear();
        Pets().List(*World, p);
        std::vector<std::string> rows;
        if (auto* w = SinkOf(p).LastMessage<S::RequestRefusedWithWarning>())
            return {"warning " + std::to_string(w->Code)};
        const S::PetList* list = SinkOf(p).LastMessage<S::PetList>();
        if (!list) return {"nothing"};
        for (const auto& pet : list->Pets)
            rows.push_back((rows.empty() && list->FirstSummoned ? "*" : "") + pet.Name + " " +
                           std::to_string(pet.Level) + " " + std::to_string(pet.Value));
        return rows;
    }
    std::string Stored(const TPlayer& p) {
        TStatement s(
            Db,
            "SELECT name || ':' || level || ':' || experience FROM pets WHERE owner_id = ? "
            "ORDER BY id");
        s.Bind(1, p.Character.Id);
        std::string rows;
        while (s.Step()) rows += s.Text(0) + " ";
        return rows;
    }
    /// Picks the services dialogue's option with this text; false when it is not offered.
    bool PickService(TPlayer& p, const std::string& text) {
        TQuests& quests = *World->Feature<TQuests>();
        quests.ShowServices(*World, p);
        const S::QuestDialogue* d = SinkOf(p).LastMessage<S::QuestDialogue>();
        for (size_t i = 0; i < d->Options.size(); ++i)
            if (d->Options[i] == text) {
                C::QuestAnswer answer;
                answer.Numbers = d->Numbers;
                answer.Option = static_cast<uint8_t>(i);
                quests.Answer(*World, p, answer);
                return true;
            }
        return false;
    }
    /// The last 108's result, or -1.
    int RenameAnswer(TPlayer& p, const std::string& name) {
        SinkOf(p).Messages.clear();
        C::NewPetName m;
        m.Name = name;
        Pets().Rename(*World, p, m);
        const S::PetNamePrompt* answer = SinkOf(p).LastMessage<S::PetNamePrompt>();
        return answer ? answer->Code : -1;
    }
    TPlayer& Reconnect(TPlayer& p) {
        const int64_t account = p.Character.AccountId, id = p.Character.Id;
        TRecordingSink& sink = SinkOf(p);
        World->Leave(p);
        const auto stored = Accounts.LoadCharacter(account, id);
        EXPECT_TRUE(stored);
        return *World->Enter(*stored, sink);
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, PetsTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(PetsTest, ThePetButtonWarnsWithoutPetsAndListsTheSummonedPetFirst) {
    TPlayer& a = Join("Alice", 5, 5);
    EXPECT_EQ(Listed(a), (std::vector<std::string>{"warning 5"}));
    GivePet(a, "Rex");
    GivePet(a, "Mia", 450);  // level 3 from 300, half way to 600
    EXPECT_EQ(Listed(a), (std::vector<std::string>{"Rex 1 0", "Mia 3 50"}));
    Summon(a, "mIA");  // any letter case
    EXPECT_EQ(Listed(a), (std::vector<std::string>{"*Mia 3 50", "Rex 1 0"}));
    Summon(a, "Mia", true);
    EXPECT_EQ(Listed(a), (std::vector<std::string>{"Rex 1 0", "Mia 3 50"}));
}

TEST_P(PetsTest, ASummonedPetStandsBehindItsOwnerSeenByOthersAndFollowsHim) {
    TPlayer& a = Join("Alice", 15, 15);
    TPlayer& b = Join("Bruno", 18, 18);
    GivePet(a, "Rex");
    Turn(a, 1);  // facing +x
    Summon(a, "Rex");
    const TCreature* rex = Pets().SummonedCreature(a);
    ASSERT_TRUE(rex);
    EXPECT_EQ(std::pair(rex->X + 0, rex->Y + 0), std::pair(14, 15));
    const Event* seen = SinkOf(b).Last("14npc");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->A, kDog);
    EXPECT_EQ(seen->Name, "Rex");
    EXPECT_GT(seen->D, static_cast<int64_t>(World->MapWorld(5)->Creatures.size()))
        << "an instance id of its own, above the map's creatures";
    // Walking on: it keeps beside him, never on the tile he is about to step onto.
    const uint8_t walk[] = {1, 1, 3, 3, 3, 4, 2};
    for (uint8_t direction : walk) {
        Skip(600);
        Step(a, direction);
        Advance(250);
        ASSERT_TRUE(a.Serving()) << "a walk the server took";
        int fx = 0, fy = 0;
        Neighbour(a.X, a.Y, a.Direction, fx, fy);
        EXPECT_EQ(std::abs(rex->X - a.X) + std::abs(rex->Y - a.Y), 1) << "after " << int(direction);
        EXPECT_FALSE(rex->X == fx && rex->Y == fy) << "after " << int(direction);
    }
    // Turning towards it sends it aside.
    const uint8_t towards = DirectionTowards(rex->X - a.X, rex->Y - a.Y);
    World->MoveObject(World->MapOf(a), a, a.X, a.Y, towards, false);
    Advance(250);
    EXPECT_NE(DirectionTowards(rex->X - a.X, rex->Y - a.Y), towards)
        << a.X << "," << a.Y << " pet " << rex->X << "," << rex->Y;
    // Sent far on the map, it comes along.
    World->Teleport(a, 5, 20, 12, 3);
    World->Arrived(a);
    Advance(250);
    EXPECT_EQ(std::abs(rex->X - a.X) + std::abs(rex->Y - a.Y), 1);
    ExpectViewsAgree();
    // Dismissed, it leaves everyone's view.
    World->Teleport(b, 5, a.X + 2, a.Y, 3);
    World->Arrived(b);
    const std::string entry = "npc:" + std::to_string(rex->InstanceId);
    ASSERT_TRUE(SinkOf(b).Lists(entry));
    Summon(a, "Rex", true);
    EXPECT_FALSE(Pets().SummonedCreature(a));
    EXPECT_FALSE(SinkOf(b).Lists(entry));
    ExpectViewsAgree();
}

TEST_P(PetsTest, LeavingTakesThePetAwayAndItsRowStays) {
    TPlayer& a = Join("Alice", 5, 5);
    TPlayer& b = Join("Bruno", 7, 7);
    GivePet(a, "Rex");
    Summon(a, "Rex");
    const std::string entry = "npc:" + std::to_string(Pets().SummonedCreature(a)->InstanceId);
    ASSERT_TRUE(SinkOf(b).Lists(entry));
    ExpectViewsAgree();
    TPlayer& back = Reconnect(a);
    EXPECT_FALSE(SinkOf(b).Lists(entry));
    EXPECT_FALSE(Pets().SummonedCreature(back)) << "a pet comes back dismissed";
    EXPECT_EQ(Listed(back), (std::vector<std::string>{"Rex 1 0"}));
}

TEST_P(PetsTest, RequestsNamingNoPetOfTheirsAreIgnored) {
    TPlayer& a = Join("Alice", 5, 5);
    TPlayer& b = Join("Bruno", 6, 6);
    GivePet(a, "Rex");
    GivePet(b, "Mia");
    const size_t before = SinkOf(a).Messages.size();
    Summon(a, "Mia");        // Bruno's
    Summon(a, "Rex", true);  // not summoned
    Summon(a, "");           // nobody
    EXPECT_FALSE(Pets().SummonedCreature(a));
    EXPECT_EQ(SinkOf(a).Messages.size(), before);
}

TEST_P(PetsTest, ThePetIsRenamedOnlyAfterTheServicesOfferAndObserversSeeTheNewName) {
    TPlayer& a = Join("Alice", 5, 5);
    TPlayer& b = Join("Bruno", 7, 7);
    GivePet(a, "Rex");
    GivePet(a, "Mia");
    EXPECT_FALSE(PickService(a, "Rename my pet")) << "offered only while a pet is out";
    Summon(a, "Rex");
    EXPECT_EQ(RenameAnswer(a, "Sir Rex"), 3) << "no offer";
    // name          result    (each after a fresh offer)
    const std::pair<const char*, int> kCases[] = {
        {"Re", 2},                        // too short
        {"Rex the Second of Tarnel", 2},  // longer than 20
        {"Rex 2", 2},                     // a digit
        {" Rex", 2},                      // not beginning with a letter
        {"MIA", 1},                       // another of hers, letter case ignored
        {"Sir Rex", 5},
    };
    for (const auto& [name, result] : kCases) {
        SinkOf(a).Messages.clear();
        ASSERT_TRUE(PickService(a, "Rename my pet"));
        ASSERT_TRUE(SinkOf(a).LastMessage<S::PetNamePrompt>());
        EXPECT_EQ(SinkOf(a).LastMessage<S::PetNamePrompt>()->Code, 0);
        EXPECT_EQ(RenameAnswer(a, name), result) << name;
    }
    EXPECT_EQ(RenameAnswer(a, "Rexy"), 3) << "the offer was used";
    EXPECT_EQ(Stored(a), "Sir Rex:1:0 Mia:1:0 ");
    const Event* seen = SinkOf(b).Last("14npc");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->Name, "Sir Rex");
    EXPECT_EQ(Listed(a).front(), "*Sir Rex 1 0");
    // Dismissed between the offer and the name: nothing changes.
    ASSERT_TRUE(PickService(a, "Rename my pet"));
    Summon(a, "Sir Rex", true);
    EXPECT_EQ(RenameAnswer(a, "Rex"), 3);
    EXPECT_EQ(Stored(a), "Sir Rex:1:0 Mia:1:0 ");
    ExpectViewsAgree();
}

TEST_P(PetsTest, ASummonedPetTakesATenthOfItsOwnersExperienceAndKeepsIt) {
    TPlayer& a = Join("Alice", 5, 5);
    GivePet(a, "Rex");
    GivePet(a, "Mia");
    Combat().GrantExperience(*World, a, 5000);  // nobody out: nobody grows
    Summon(a, "Rex");
    Combat().GrantExperience(*World, a, 1500);
    Combat().GrantExperience(*World, a, 9);  // a tenth of it is nothing
    EXPECT_EQ(Stored(a), "Rex:2:150 Mia:1:0 ");
    EXPECT_EQ(Listed(a), (std::vector<std::string>{"*Rex 2 25", "Mia 1 0"}));
    TPlayer& back = Reconnect(a);
    EXPECT_EQ(Listed(back), (std::vector<std::string>{"Rex 2 25", "Mia 1 0"}));
}

TEST(PetLevelsTest, TheLevelTableAndThePercentTowardsTheNext) {
    // experience  level  percent
    const std::tuple<uint32_t, int, int> kCases[] = {
        {0, 1, 0},
        {99, 1, 99},
        {100, 2, 0},
        {299, 2, 99},
        {300, 3, 0},
        {450, 3, 50},
        {TPets::ExperienceForLevel(TPets::kMaxLevel), TPets::kMaxLevel, 100},
    };
    for (const auto& [experience, level, percent] : kCases) {
        PetRecord pet{0, kDog, "Rex", TPets::LevelFor(experience), experience};
        EXPECT_EQ(pet.Level, level) << experience;
        EXPECT_EQ(TPets::PercentTowardsNext(pet), percent) << experience;
    }
}

}  // namespace
}  // namespace WorldTest
