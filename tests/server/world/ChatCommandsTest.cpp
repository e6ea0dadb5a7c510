// The chat's features beyond the relay: the system lines players get for group, guild and "#"
// texts, the greeting, the flood limit and the staff's commands.

#include "WorldFixture.h"

namespace WorldTest {
namespace {

class ChatCommandsTest : public WorldFixture {
public:
    /// Characters of these names join from staff accounts.
    void StaffAre(std::vector<std::string> names) { StaffNames = std::move(names); }
    /// The system lines the player got since the last Clear.
    std::vector<std::string> SystemLines(const TPlayer& p) {
        // Only type "18" events with A equal to 5 count as system lines, and each must carry an
        // empty sender name.
        std::vector<std::string> lines;
        for (const Event& e : SinkOf(p).Events)
            if (e.Type == "18" && e.A == 5) {
                EXPECT_EQ(e.Name, "");
                lines.push_back(e.Text);
            }
        return lines;
    }
    void Say(TPlayer& p, const std::string& text) {
        // Clearing first leaves the sink with only what followed this text.
        SinkOf(p).Clear();
        Chat(p, text);
    }
};

TEST_F(ChatCommandsTest, EnteringPlayersAreGreetedOnTheirOwn) {
    TPlayer& a = Join("Alice", 3, 3);
    const Event* greeting = SinkOf(a).Last("18");
    ASSERT_TRUE(greeting);
    EXPECT_EQ(greeting->A, 6);
    EXPECT_EQ(greeting->Name, "Tarnel");
    EXPECT_EQ(greeting->Text, "Welcome, Alice! Type #usage for the commands.");
    SinkOf(a).Clear();
    Join("Bruno", 4, 4);
    // The greeting goes to the entering player alone: Bruno's entry adds no "18" event to Alice's
    // sink.
    EXPECT_EQ(SinkOf(a).Count("18"), 0);
}

TEST_F(ChatCommandsTest, PlayersTextsAnsweredOnTheSystemChannelToTheSenderOnly) {
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 4, 4);
    const std::pair<const char*, const char*> kCases[] = {
        {"'anyone for the hollow?", "You are not in a group."},
        {"'", "You are not in a group."},
        {"#loc", "Map 5 (Field), position 3, 3."},
        {"#arenarec", "No arena record."},
        // Players learn nothing of the staff's commands.
        {"$w 5 10 12", "Unknown command."},
        {"$s x", "Unknown command."},
        {"@hear me", "Unknown command."},
    };
    // Each case must give Alice exactly one line and Bruno nothing. The one-second gap between
    // texts keeps the flood limit out of the results.
    for (auto [text, line] : kCases) {
        SinkOf(b).Clear();
        Say(a, text);
        EXPECT_EQ(SystemLines(a), std::vector<std::string>{line}) << text;
        EXPECT_TRUE(SinkOf(b).Events.empty()) << text;
        Skip(1000);  // within the flood limit
    }
    // The "$w" attempt from a player without staff rights left Alice where she was.
    EXPECT_EQ(a.X, 3);
}

TEST_F(ChatCommandsTest, UsageListsTheCommandsAndTheStaffsOnlyToStaff) {
    StaffAre({"bruno"});
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 4, 4);
    Say(a, "#usage");
    std::vector<std::string> lines = SystemLines(a);
    // A player gets three lines, the last listing the commands; staff get a fourth line listing
    // the staff's commands.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "Commands: #usage, #loc (where you are), #arenarec, #ping.");
    Say(b, "#usage");
    lines = SystemLines(b);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "Staff: $w map x y, $s map x y, $music kind number, $sound number, @text.");
    EXPECT_EQ(SinkOf(a).Count("16"), 0);  // "#usage" is not spoken
}

TEST_F(ChatCommandsTest, FloodingBeyondFiveInThreeSecondsIsDroppedWithOneLine) {
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 4, 4);
    SinkOf(a).Clear();
    SinkOf(b).Clear();
    // Eight texts at once: five reach Bruno, the last being "hello 4", and Alice gets a single
    // warning for the whole burst.
    for (int i = 0; i < 8; ++i) Chat(a, "hello " + std::to_string(i));
    EXPECT_EQ(SinkOf(b).Count("16"), 5);
    EXPECT_EQ(SinkOf(b).Last("16")->Text, "hello 4");
    EXPECT_EQ(SystemLines(a),
              std::vector<std::string>{"You are sending messages too fast; some were not sent."});
    Skip(600);  // one text's worth of the three seconds
    // After 600 ms one more text fits. The next is dropped and starts a new burst, which brings a
    // second warning. After three more seconds, five shouts all pass with no new line.
    Chat(a, "again");
    Chat(a, "too soon");
    EXPECT_EQ(SinkOf(b).Last("16")->Text, "again");
    EXPECT_EQ(SystemLines(a).size(), 2u);  // a new burst, a new line
    Skip(3000);
    for (int i = 0; i < 5; ++i) Chat(a, "~calm " + std::to_string(i));
    EXPECT_EQ(SinkOf(b).Count("18"), 5);
    EXPECT_EQ(SystemLines(a).size(), 2u);
}

TEST_F(ChatCommandsTest, StaffAnnounceToEveryoneAndAreNotLimited) {
    StaffAre({"Alice"});
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 3, 28);
    TPlayer& c = Join("Carla", 5, 5, 6);
    // Ten announcements in a row reach Bruno, who is far off, and Carla on map 6, with none
    // dropped. Bruno's count of eleven includes the greeting.
    for (int i = 0; i < 10; ++i)
        Say(a, "@The server restarts in " + std::to_string(10 - i) + " minutes.");
    for (const TPlayer* p : {&a, &b, &c}) {
        const Event* said = SinkOf(*p).Last("18");
        ASSERT_TRUE(said);
        EXPECT_EQ(said->A, 4);
        EXPECT_EQ(said->Name, "Alice");
        EXPECT_EQ(said->Text, "The server restarts in 1 minutes.");
    }
    EXPECT_EQ(SinkOf(b).Count("18"), 11);  // the greeting and ten announcements
}

TEST_F(ChatCommandsTest, StaffMoveToAWalkableTileAndDescribeTiles) {
    StaffAre({"Alice"});
    TPlayer& a = Join("Alice", 3, 3);
    Say(a, "$w 5 20 8");
    ASSERT_TRUE(SinkOf(a).Last("30"));
    EXPECT_EQ(a.X, 20);
    EXPECT_EQ(a.Y, 8);
    // Arrived confirms each move before the next command. A wall target lands on a walkable tile
    // one step from it, and a target on another map starts the map exchange.
    World->Arrived(a);
    Say(a, "$w 5 6 5");  // the wall: the nearest free tile beside it
    World->Arrived(a);
    EXPECT_EQ(Distance(a.X, a.Y, 6, 5), 1);
    EXPECT_TRUE(Maps.Find(5)->IsWalkable(a.X, a.Y));
    Say(a, "$w 6 3 3");  // another map: the map exchange
    EXPECT_EQ(SinkOf(a).Last("44")->A, 6);
    EXPECT_EQ(a.Character.Map, 6);
}

TEST_F(ChatCommandsTest, StaffCommandsAnswerWhatTheyFindOrHowToAsk) {
    StaffAre({"Alice"});
    TPlayer& a = Join("Alice", 3, 3);
    const std::pair<const char*, const char*> kCases[] = {
        {"$s 5 10 10", "Map 5 at 10, 10: ground 1, 1 objects, blocked, a door."},
        {"$s 5 29 5", "Map 5 at 29, 5: ground 1, 0 objects, blocked, a warp to map 6 at 1, 1."},
        {"$s 5 2 2", "Map 5 at 2, 2: ground 1, 1 objects, blocked, a board."},
        {"$s 5 4 4", "Map 5 at 4, 4: ground 1, 0 objects, walkable."},
        {"$s 9 1 1", "There is no map 9."},
        {"$w 9 1 1", "There is no map 9."},
        {"$w 5 30 3", "30, 3 is outside that map."},
        {"$s x", "Use: $s map x y"},
        {"$w 5 x 3", "Use: $w map x y"},
        {"$w 5 1 2 3", "Use: $w map x y"},
        {"$wp 5 3 3 x", "Unknown command."},
        {"$", "Unknown command."},
    };
    // Each case must answer with exactly one system line, and none of them moves Alice.
    for (auto [text, line] : kCases) {
        Say(a, text);
        EXPECT_EQ(SystemLines(a), std::vector<std::string>{line}) << text;
    }
    EXPECT_EQ(a.X, 3);
    EXPECT_EQ(a.Y, 3);
}

}  // namespace
}  // namespace WorldTest
