// The game's own maps and creatures over the wire: what a new player does on his first evening
// in Tarnel works, from the house door to the chickens to Greenwood and back.

#include "BotFixture.h"

#include "protocol/action_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/inventory_messages.h"

#include <deque>
#include <map>

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;

class TownTest : public BotFixture {
protected:
    void SetUp() override {
        auto errors = Maps.LoadFolder(std::string(TARNEL_SOURCE_DIR) + "/content/maps");
        ASSERT_TRUE(errors.empty()) << errors.front();
        errors = Creatures.Load(std::string(TARNEL_SOURCE_DIR) + "/content/creatures.tsv");
        ASSERT_TRUE(errors.empty()) << errors.front();
        Seed = 11;
        MakeServer();
    }

    /// Whether a creature stands on the town's tile.
    bool CreatureOn(int x, int y) {
        for (auto& c : World->World().MapWorld(1)->Creatures)
            if (c->OnMap && c->X == x && c->Y == y) return true;
        return false;
    }

    /// Walks the bot along a shortest path of free tiles to (x, y) (or next to it when
    /// `beside`), at the client's pace; false when there is no way.
    bool WalkTo(TBot& bot, int x, int y, bool beside = false) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            TPlayer& p = PlayerOf(bot);
            int goal = beside ? 1 : 0;
            if (std::abs(p.X - x) + std::abs(p.Y - y) == goal) return true;
            int direction = FirstStep(p, x, y, beside);
            if (direction == 0) {
                Run(500);  // someone in the way; wait for them to move
                continue;
            }
            Run(500);
            Step(bot, static_cast<uint8_t>(direction));
        }
        return false;
    }

    /// The direction of the first step of a shortest free path, 0 for none.
    int FirstStep(const TPlayer& p, int x, int y, bool beside) {
        TMapWorld& map = *World->World().MapWorld(p.Character.Map);
        std::map<std::pair<int, int>, int> first;
        std::deque<std::pair<int, int>> open;
        open.push_back({p.X, p.Y});
        first[{p.X, p.Y}] = 0;
        while (!open.empty()) {
            auto [cx, cy] = open.front();
            open.pop_front();
            int d0 = first[{cx, cy}];
            if ((beside && std::abs(cx - x) + std::abs(cy - y) == 1) || (cx == x && cy == y))
                return d0;
            for (int d = 1; d <= 4; ++d) {
                int nx = 0, ny = 0;
                Neighbour(cx, cy, d, nx, ny);
                if (first.count({nx, ny}) || !map.PlayerMayEnter(nx, ny, Now)) continue;
                first[{nx, ny}] = d0 ? d0 : d;
                open.push_back({nx, ny});
            }
        }
        return 0;
    }

    void Face(TBot& bot, int x, int y) {
        TPlayer& p = PlayerOf(bot);
        uint8_t d = DirectionTowards(x - p.X, y - p.Y);
        bot.Send(C::WalkOrTurn{d, false, p.X, p.Y, ++bot.LoopTick});
        PumpAll();
    }

    /// Takes the bot back to the world, as a player logging in again.
    TBot& Relog(const std::string& name) {
        Bots.erase(std::remove_if(Bots.begin(), Bots.end(),
                                  [&](const auto& b) { return b->Name == name; }),
                   Bots.end());
        auto bot = std::make_unique<TBot>();
        bot->Name = name;
        bot->Connection = LoggedIn(name + "acct", "secret42");
        bot->Send(C::SelectCharacter{0});
        Bots.push_back(std::move(bot));
        PumpAll();
        return *Bots.back();
    }
};

TEST_F(TownTest, AFirstEveningInTarnel) {
    TBot& a = Enter("Alice", 15, 11, 1);
    TBot& b = Enter("Bruno", 17, 11, 1);
    EXPECT_EQ(a.LastAs<S::AreaEntered>()->Name, "Tarnel");
    EXPECT_EQ(a.LastAs<S::Music>()->Number, 1);

    // Bruno sees Alice walk and hears her.
    ASSERT_TRUE(WalkTo(a, 18, 9));
    EXPECT_TRUE(b.Last(ServerType::ObjectMoved));
    a.Send(C::ChatText{"Good evening!"});
    PumpAll();
    ASSERT_TRUE(b.LastAs<S::ObjectSpeaks>());
    EXPECT_EQ(b.LastAs<S::ObjectSpeaks>()->Text, "Good evening!");

    // The house door opens for her and she walks in.
    ASSERT_TRUE(WalkTo(a, 19, 9));
    a.Send(C::UseTile{1, 19, 8});
    PumpAll();
    ASSERT_TRUE(a.LastAs<S::DoorsOpen>());
    Run(500);
    Step(a, 2);
    Run(500);
    Step(a, 2);
    EXPECT_EQ(PlayerOf(a).Y, 7);
    Run(5000);  // the door closes behind her; she opens it again from inside
    a.Send(C::UseTile{1, 19, 8});
    PumpAll();
    Run(500);
    Step(a, 3);
    Run(500);
    Step(a, 3);
    // Old Tom wanders the street outside: while he stands on the doorstep she tries again.
    for (int wait = 0; wait < 20 && PlayerOf(a).Y != 9 && CreatureOn(19, 9); ++wait) {
        Run(1000);
        Step(a, 3);
    }
    ASSERT_EQ(PlayerOf(a).Y, 9);

    // A chicken from the yard, and what it drops.
    const TCreature* chicken = nullptr;
    for (auto& c : World->World().MapWorld(1)->Creatures)
        if (c->Kind->Kind == 1 && c->OnMap) chicken = c.get();
    ASSERT_TRUE(chicken);
    for (int round = 0; round < 30 && chicken->OnMap; ++round) {
        if (!WalkTo(a, chicken->X, chicken->Y, true)) continue;
        Face(a, chicken->X, chicken->Y);
        a.Send(C::Attack{++a.LoopTick});
        PumpAll();
        Run(500);
    }
    ASSERT_FALSE(chicken->OnMap);
    EXPECT_TRUE(a.LastAs<S::ExperienceGained>());
    const SeenMessage* loot = a.Last(ServerType::ItemDropped);
    ASSERT_TRUE(loot);
    int feather = a.Mirror.IndexOf("item:333");
    ASSERT_GE(feather, 0);
    const auto& drop = a.Mirror.List[static_cast<size_t>(feather)];
    ASSERT_TRUE(WalkTo(a, drop.X, drop.Y));
    a.Send(C::PickUp{1, drop.X, drop.Y});
    PumpAll();
    // The tile's newest item is taken first: the feather or what came with it.
    EXPECT_TRUE(a.LastAs<S::PickedUp>());

    // Out of the east gate to the road's end, to Greenwood and back.
    ASSERT_TRUE(WalkTo(a, 28, 10));
    a.Send(C::UseTile{1, 29, 10});
    PumpAll();
    Run(500);
    ASSERT_TRUE(WalkTo(a, 46, 10));
    a.Send(C::UseTile{1, 47, 10});
    PumpAll();
    EXPECT_EQ(a.Mirror.Map, 2);
    EXPECT_EQ(a.LastAs<S::AreaEntered>()->Name, "Greenwood");
    Run(1000);
    a.Send(C::UseTile{2, 0, 10});
    PumpAll();
    EXPECT_EQ(a.Mirror.Map, 1);
    Run(500);
    Step(a, 4);
    TPlayer& p = PlayerOf(a);
    uint16_t x = p.X, y = p.Y;

    // A new login finds her where she left.
    TBot& again = Relog("Alice");
    auto enter = again.LastAs<S::EnterGame>();
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->MapNumber, 1);
    EXPECT_EQ(enter->X, x);
    EXPECT_EQ(enter->Y, y);
    ExpectClean();
}

}  // namespace
}  // namespace WorldTest
