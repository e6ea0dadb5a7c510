// What the world plays to a player: the music of where he stands, told only when the piece
// changes (each 43 restarts its piece), the warp's arrival sound, and the staff commands that play
// any piece or sound to the staff member alone, through the staff command table.

#include "WorldFixture.h"

#include <optional>
#include <stdexcept>

namespace WorldTest {
namespace {

class SoundTest : public WorldFixture {
protected:
    SoundTest() { Rebuild(std::nullopt); }

    /// A new world whose meadow (map 6) plays the given music; Alice is staff.
    void Rebuild(std::optional<MapMusic> meadowMusic) {
        World.reset();
        ServerMap meadow = *Maps.Find(6);
        meadow.Music = meadowMusic;
        Maps.Add(std::move(meadow));
        StaffNames = {"ALICE"};
        World = std::make_unique<TWorld>(Maps, Creatures, Store, WorldSettings{}, 7);
        AddWorldFeatures(*World);
        World->SetNow(Now);
    }

    /// The 43s the player was told, as "kind/number".
    std::vector<std::string> Music(const TPlayer& p) {
        std::vector<std::string> told;
        for (const Event& e : SinkOf(p).Events)
            if (e.Type == "43") told.push_back(std::to_string(e.A) + "/" + std::to_string(e.B));
        return told;
    }

    /// The texts of the system lines (18 channel 5) the player was told.
    std::vector<std::string> SystemLines(const TPlayer& p) {
        std::vector<std::string> lines;
        for (const Event& e : SinkOf(p).Events)
            if (e.Type == "18" && e.A == 5) lines.push_back(e.Text);
        return lines;
    }

    /// Through the warp at (29, 5) of the field's east part (music 0/3) to the meadow.
    void WarpToMeadow(TPlayer& p) {
        Movement().UseTile(*World, p, 5, 29, 5);
        ASSERT_TRUE(World->MapAnswer(p, 6, 0));
        World->Arrived(p);
    }
};

using Told = std::vector<std::string>;

TEST_F(SoundTest, MusicIsToldOnEnteringAndWhenAMapChangeBringsAnotherPiece) {
    struct Case {
        std::optional<MapMusic> Meadow;
        Told Entering, AfterWarp;
    };
    const Case cases[] = {
        {std::nullopt, {"0/0"}, {"0/0"}},  // no music: a stop, even as the first piece told
        {MapMusic{0, 3}, {"0/3"}, {}},     // the piece that plays already goes on
        {MapMusic{0, 2}, {"0/2"}, {"0/2"}},
        {MapMusic{1, 3}, {"1/3"}, {"1/3"}},  // same number, another kind
        {MapMusic{2, 0}, {"0/0"}, {"0/0"}},  // number 0 stops whatever the kind
    };
    const char* names[] = {"Anna", "Bert", "Cora", "Dirk", "Emma"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Rebuild(c.Meadow);
        const std::string name = names[i];
        TPlayer& entering = Join(name + "one", 3, 3, 6);
        EXPECT_EQ(Music(entering), c.Entering) << i;

        TPlayer& walker = Join(name + "two", 28, 5);
        EXPECT_EQ(Music(walker), Told{"0/3"}) << i;
        SinkOf(walker).Clear();
        WarpToMeadow(walker);
        EXPECT_EQ(Music(walker), c.AfterWarp) << i;
        EXPECT_EQ(SinkOf(walker).Last("50")->B, 44) << i;
        Skip(1000);
        SinkOf(walker).Clear();
        Movement().UseTile(*World, walker, 6, 0, 1);  // back to (28, 5), 0/3 again
        World->MapAnswer(walker, 5, 1);
        World->Arrived(walker);
        EXPECT_EQ(Music(walker), c.AfterWarp.empty() ? Told{} : Told{"0/3"}) << i;
    }
}

TEST_F(SoundTest, WalkingAndSameMapWarpsTellOnlyAChangeOfPiece) {
    TPlayer& a = Join("Bruno", 14, 20);  // the west field: the map's 0/2
    a.Character.Level = 5;
    Turn(a, 1);
    const uint8_t way[] = {1, 4, 1, 1, 1, 1, 1};  // east, west, then east to (19, 20)
    for (uint8_t direction : way) {
        if (direction != a.Direction) Turn(a, direction);
        Step(a, direction);
        Skip(500);
    }
    EXPECT_EQ(Music(a), (Told{"0/2", "0/3", "0/2", "0/3"}));
    ASSERT_EQ(a.X, 19);
    SinkOf(a).Clear();
    Movement().UseTile(*World, a, 5, 20, 20);  // to (25, 20), the same piece
    EXPECT_EQ(SinkOf(a).Last("30")->B, 25);
    EXPECT_EQ(Music(a), Told{});
    EXPECT_EQ(SinkOf(a).Last("50")->B, 44);
}

TEST_F(SoundTest, StaffPlayAnyPieceOrSoundToThemselvesAlone) {
    TPlayer& alice = Join("Alice", 14, 2);  // staff, named "ALICE" in the setting
    TPlayer& bruno = Join("Bruno", 13, 2);
    SinkOf(alice).Clear();
    SinkOf(bruno).Clear();

    Chat(alice, "$music 1 5");
    Chat(alice, "$music 1 5");  // asked again: played from its beginning again
    Chat(alice, "$sound 24");
    Chat(alice, "$sound 0");
    Chat(alice, "$music 2 255");
    EXPECT_EQ(Music(alice), (Told{"1/5", "1/5", "2/255"}));
    ASSERT_EQ(SinkOf(alice).Count("50"), 2);
    EXPECT_EQ(SinkOf(alice).Events[2].Type, "50");
    EXPECT_EQ(SinkOf(alice).Events[2].A, 0);
    EXPECT_EQ(SinkOf(alice).Events[2].B, 24);
    EXPECT_EQ(SinkOf(alice).Last("50")->B, 0);
    EXPECT_TRUE(SystemLines(alice).empty());
    EXPECT_TRUE(SinkOf(bruno).Events.empty()) << "heard " << SinkOf(bruno).Events[0].Type;

    // The staff's piece plays on until the place brings another.
    SinkOf(alice).Clear();
    Skip(1000);
    Step(alice, 3);
    EXPECT_EQ(Music(alice), Told{});
    Skip(500);
    Turn(alice, 1);
    Step(alice, 1);
    EXPECT_EQ(Music(alice), Told{"0/3"});

    // A player's "$" text is neither spoken nor played.
    Chat(bruno, "$sound 24");
    Chat(bruno, "$music 0 1");
    EXPECT_EQ(SystemLines(bruno), (Told{"Unknown command.", "Unknown command."}));
    EXPECT_EQ(SinkOf(bruno).Count("50") + SinkOf(bruno).Count("43"), 0);
    EXPECT_EQ(SinkOf(alice).Count("16"), 0);
    ExpectViewsAgree();
}

TEST_F(SoundTest, MalformedStaffCommandsAnswerWithTheirUse) {
    TPlayer& alice = Join("Alice", 14, 2);
    TPlayer& bruno = Join("Bruno", 13, 2);
    const std::pair<const char*, const char*> cases[] = {
        {"$sound", "Use: $sound number"},
        {"$sound 256", "Use: $sound number"},
        {"$sound -1", "Use: $sound number"},
        {"$sound 2x", "Use: $sound number"},
        {"$sound 1 2", "Use: $sound number"},
        {"$music 5", "Use: $music kind number"},
        {"$music 0 300", "Use: $music kind number"},
        {"$music 0 1 2", "Use: $music kind number"},
        {"$musics 0 1", "Unknown command."},
        {"$Sound 24", "Unknown command."},  // words are exact
        {"$", "Unknown command."},
        {"$ ", "Unknown command."},
    };
    for (const auto& [text, answer] : cases) {
        SinkOf(alice).Clear();
        Chat(alice, text);
        EXPECT_EQ(SystemLines(alice), Told{answer}) << text;
        EXPECT_EQ(SinkOf(alice).Count("43") + SinkOf(alice).Count("50"), 0) << text;
    }
    EXPECT_EQ(SinkOf(bruno).Count("16"), 0);
}

TEST_F(SoundTest, FeaturesAddTheirOwnStaffCommands) {
    std::vector<std::string> seen;
    World->AddStaffCommand("echo", [&seen](TWorld&, TPlayer& p, const auto& arguments) {
        seen = arguments;
        seen.insert(seen.begin(), p.Character.Name);
    });
    EXPECT_THROW(World->AddStaffCommand("sound", [](TWorld&, TPlayer&, const auto&) {}),
                 std::logic_error);
    TPlayer& alice = Join("Alice", 14, 2);
    Chat(alice, "$echo  one   two ");
    EXPECT_EQ(seen, (Told{"Alice", "one", "two"}));
    TPlayer& bruno = Join("Bruno", 13, 2);
    seen.clear();
    Chat(bruno, "$echo one");
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace WorldTest
