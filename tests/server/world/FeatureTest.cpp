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
