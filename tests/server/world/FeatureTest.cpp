// The world's features: their steps run after the core's in the order they joined, a leaving
// player's rows go with him, and a feature's per-player state is each player's own.

#include "WorldFixture.h"

namespace WorldTest {
namespace {

/// Notes each step it is given, with what the core had done by then.
class TNotingFeature : public IWorldFeature {
public:
    TNotingFeature(std::string name, std::vector<std::string>& notes) : Name(name), Notes(notes) {}
    void Tick(TWorld&) override { Notes.push_back(Name + " tick"); }
    void Enter(TWorld&, TPlayer& player) override {
        // The core has placed him: he stands on his map, seen and seeing.
        Notes.push_back(Name + " enter " + player.Character.Name + (player.OnMap ? " placed" : ""));
        Seen[player] = true;
    }
    void Leave(TWorld&, TPlayer& player) override {
        Notes.push_back(Name + " leave " + player.Character.Name + (Seen[player] ? " known" : ""));
        Seen.Erase(player);
    }

    std::string Name;
    std::vector<std::string>& Notes;
    TPlayerTable<bool> Seen;
};

/// Notes where the core placed a player and when he left his map.
class TPlacingFeature : public IWorldFeature {
public:
    explicit TPlacingFeature(std::vector<std::string>& notes) : Notes(notes) {}
    void Placed(TWorld&, TPlayer& player) override {
        Notes.push_back("placed " + player.Character.Name + " " +
                        std::to_string(player.Character.Map) + ":" + std::to_string(player.X) +
                        "," + std::to_string(player.Y));
    }
    void LeftMap(TWorld&, TPlayer& player) override {
        Notes.push_back("left " + player.Character.Name);
    }

    std::vector<std::string>& Notes;
};

class FeatureTest : public WorldFixture {};

TEST_F(FeatureTest, StepsRunInTheOrderTheFeaturesJoined) {
    std::vector<std::string> notes;
    World->AddFeature(std::make_unique<TNotingFeature>("first", notes));
    World->AddFeature(std::make_unique<TNotingFeature>("second", notes));
    auto* second = World->Feature<TNotingFeature>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Name, "first");  // the first of the type

    TPlayer& a = Join("Alice", 3, 3);
    Advance(125);
    World->Leave(a);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "first enter Alice placed",
                         "second enter Alice placed",
                         "first tick",
                         "second tick",
                         "first leave Alice known",
                         "second leave Alice known",
                     }));
    EXPECT_EQ(second->Seen.Size(), 0u);
}

// Every way the core puts a player on a tile or takes him off his map reaches the features, once
// and at the moment it happens: paces that restart with a placing and creatures that follow him
// depend on it.
TEST_F(FeatureTest, PlacingsAndLeavingTheMapReachTheFeatures) {
    struct Case {
        const char* Name;
        int X, Y;
        void (*Scene)(FeatureTest&, TPlayer&, std::vector<std::string>&);
        std::vector<std::string> Notes;  ///< from the scene's start, after the entering
    };
    const Case kCases[] = {
        {"a warp on the map",
         20,
         19,
         [](FeatureTest& t, TPlayer& p, std::vector<std::string>&) {
             p.Character.Level = 5;
             t.Movement().UseTile(*t.World, p, 5, 20, 20);
         },
         {"placed Alice 5:25,20"}},
        {"a warp to another map: off on the 44, placed on the 18",
         28,
         5,
         [](FeatureTest& t, TPlayer& p, std::vector<std::string>& notes) {
             t.Movement().UseTile(*t.World, p, 5, 29, 5);
             notes.push_back("44");
             t.World->MapAnswer(p, 6, 0);
             notes.push_back("26");
             t.World->Arrived(p);
         },
         {"left Alice", "44", "26", "placed Alice 6:1,1"}},
        {"a correction places nobody",
         3,
         3,
         [](FeatureTest& t, TPlayer& p, std::vector<std::string>&) {
             t.Movement().Walk(*t.World, p, 3, true, 9, 9, ++t.LoopTick);
             t.World->Arrived(p);
         },
         {}},
        {"death, then the respawn's arrival",
         25,
         22,
         [](FeatureTest& t, TPlayer& p, std::vector<std::string>& notes) {
             p.Character.HitPoints = 1;
             t.Advance(3000);
             notes.push_back(p.Dead ? "dead" : "alive");
             t.Advance(3000);
             t.World->Arrived(p);
         },
         {"left Alice", "dead", "placed Alice 5:5,5"}},
        {"leaving the game",
         3,
         3,
         [](FeatureTest& t, TPlayer& p, std::vector<std::string>&) { t.World->Leave(p); },
         {"left Alice"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        struct Fresh : FeatureTest {
            void TestBody() override {}
        } t;
        std::vector<std::string> notes;
        t.World->AddFeature(std::make_unique<TPlacingFeature>(notes));
        TPlayer& p = t.Join("Alice", c.X, c.Y);
        std::vector<std::string> entering{"placed Alice 5:" + std::to_string(c.X) + "," +
                                          std::to_string(c.Y)};
        EXPECT_EQ(notes, entering);
        notes.clear();
        c.Scene(t, p, notes);
        EXPECT_EQ(notes, c.Notes);
    }
}

TEST_F(FeatureTest, TheChatsFloodLimitIsEachPlayersOwn) {
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 4, 4);
    for (int i = 0; i < 6; ++i) Chat(a, "hello " + std::to_string(i));
    const Event* flood = SinkOf(a).Last("18");
    ASSERT_NE(flood, nullptr);
    EXPECT_EQ(flood->A, 5);  // the system channel's one line for the burst
    // Bruno's own five are his.
    SinkOf(b).Clear();
    for (int i = 0; i < 5; ++i) Chat(b, "hi " + std::to_string(i));
    EXPECT_EQ(SinkOf(a).Count("16"), 5);
    EXPECT_EQ(SinkOf(b).Count("18"), 0);

    ExpectViewsAgree();
}

}  // namespace
}  // namespace WorldTest
