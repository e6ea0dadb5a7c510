// Reputation ratings (73 -> 112) and new names (the services option, 106, 69) through real
// sessions and storage.

#include "BotFixture.h"

#include "protocol/game_menu_messages.h"
#include "protocol/interface_messages.h"
#include "protocol/player_service_messages.h"
#include "server/core/Characters.h"
#include "server/game/friends/Friends.h"
#include "server/game/reputation/Reputation.h"

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;
using Rating = Protocol::Client::ReputationRating;
using Outcome = S::ReputationOutcome;
using Renamed = S::RenameOutcome;

// On each store engine: the same answers and rows.
class ReputationTest : public EngineBotFixture {
public:
    /// Sends 73 and returns 112's result, or -1 when none came.
    int Rate(TBot& bot, const std::string& name, Rating rating) {
        // The pace is per rater, so each rating waits a second.
        Run(1000);  // past the row's pace
        // The reply count taken before sending tells an unanswered request apart from an earlier
        // reply.
        const int before = bot.Count(ServerType::ReputationAdjustmentResult);
        bot.Send(C::ReputationAdjustment{name, rating});
        PumpAll();
        if (bot.Count(ServerType::ReputationAdjustmentResult) != before + 1) return -1;
        return static_cast<int>(bot.LastAs<S::ReputationAdjustmentResult>()->Code);
    }
    /// Opens the services dialogue (a second later than any before) and returns its options.
    std::vector<std::string> Services(TBot& bot) {
        Run(1100);
        bot.Send(C::GameMenuRequest74{});
        PumpAll();
        const auto* d = bot.LastAs<S::QuestDialogue>();
        return d ? d->Options : std::vector<std::string>{};
    }
    /// Opens the services dialogue and picks the option of that text; false when not offered.
    bool Pick(TBot& bot, const std::string& option) {
        const std::vector<std::string> options = Services(bot);
        auto at = std::find(options.begin(), options.end(), option);
        if (at == options.end()) return false;
        C::QuestAnswer pick;
        pick.Numbers = bot.LastAs<S::QuestDialogue>()->Numbers;
        // The option's index in the offered list is the number the server expects.
        pick.Option = static_cast<uint8_t>(at - options.begin());
        bot.Send(pick);
        PumpAll();
        return true;
    }
    /// Sends 69 and returns 106's result, or -1 when none came.
    int NewName(TBot& bot, const std::string& name) {
        // Counting replies before and after separates "no answer" from the result of an earlier
        // prompt.
        const int before = bot.Count(ServerType::CharacterNamePrompt);
        bot.Send(C::NewCharacterName{name});
        PumpAll();
        if (bot.Count(ServerType::CharacterNamePrompt) != before + 1) return -1;
        return static_cast<int>(bot.LastAs<S::CharacterNamePrompt>()->Code);
    }
    int64_t Id(const std::string& name) {
        // Count returns the single value of a query, and here that value is the character's id.
        return Count("SELECT id FROM characters WHERE name = '" + name + "'");
    }
    // Runs a statement that returns no rows, used to age stored timestamps.
    void Exec(const std::string& sql) { TStatement(Db, sql.c_str()).Run(); }
};

// Every TEST_P of ReputationTest runs on both SQLite and Postgres.
INSTANTIATE_TEST_SUITE_P(Engines, ReputationTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(ReputationTest, RatingsFollowTheRulesAndTheNewestOfAPairReplacesTheOlder) {
    TBot& alice = Enter("Alice", 5, 5);
    TBot& bruno = Enter("Bruno", 6, 5);
    TBot& carla = Enter("Carla", 7, 5);
    // A second character of Alice's account, never in the world.
    CharacterRecord alicia = NewCharacter("Alicia", Protocol::Look{}, *Server->Maps().StartMap());
    ASSERT_EQ(
        Server->Store().CreateCharacter(Server->Store().FindAccount("Aliceacct")->Id, alicia, 0),
        CreateStatus::Created);

    EXPECT_EQ(Rate(alice, "Nobody", Rating::Raise), int(Outcome::Failed)) << "unknown name";
    // Names match in any letter case, so "alice" is the rater herself and is ignored.
    EXPECT_EQ(Rate(alice, "alice", Rating::Raise), int(Outcome::Ignored)) << "herself";
    EXPECT_EQ(Rate(alice, "Alicia", Rating::Raise), int(Outcome::Ignored)) << "her own account";
    // None of the refusals stored a rating.
    EXPECT_EQ(Count("SELECT count(*) FROM ratings"), 0);

    EXPECT_EQ(Rate(alice, "bruno", Rating::Raise), int(Outcome::Adjusted)) << "any letter case";
    // A raise is stored as 2, and a lower as 0, as the later check shows.
    EXPECT_EQ(Count("SELECT rating FROM ratings WHERE rater_id = " + std::to_string(Id("Alice")) +
                    " AND rated_id = " + std::to_string(Id("Bruno"))),
              2);
    // Alice rated Bruno moments ago, so even a different target is too soon: the pace is per
    // rater.
    EXPECT_EQ(Rate(alice, "Carla", Rating::Lower), int(Outcome::TooSoon)) << "within ten minutes";
    // Nine minutes later still too soon; past ten, the newer rating replaces the pair's older one.
    Exec("UPDATE ratings SET rated_at = rated_at - 540");
    EXPECT_EQ(Rate(alice, "Bruno", Rating::Lower), int(Outcome::TooSoon));
    Exec("UPDATE ratings SET rated_at = rated_at - 61");
    EXPECT_EQ(Rate(alice, "Bruno", Rating::Lower), int(Outcome::Adjusted));
    // Still one row, now holding the newer lower: the pair's older raise was replaced, not joined.
    EXPECT_EQ(Count("SELECT count(*) FROM ratings"), 1);
    EXPECT_EQ(Count("SELECT rating FROM ratings"), 0);
    EXPECT_EQ(Rate(carla, "Bruno", Rating::Lower), int(Outcome::Adjusted))
        << "each rater paced alone";

    // Bruno's score: two lowers.
    ASSERT_TRUE(Pick(bruno, "My reputation"));
    const auto* notice = bruno.LastAs<S::ServerNotice>();
    ASSERT_TRUE(notice);
    // The score arrives in a notice window rather than as chat text.
    EXPECT_EQ(notice->Mode, S::ServerNotice::kNoticeWindow);
    EXPECT_EQ(notice->Text.rfind("Your reputation is -2.", 0), 0u) << notice->Text;
    // Alice, never rated, reads 0.
    ASSERT_TRUE(Pick(alice, "My reputation"));
    EXPECT_EQ(alice.LastAs<S::ServerNotice>()->Text.rfind("Your reputation is 0.", 0), 0u);
    ExpectClean();
}

TEST_P(ReputationTest, ARenameNeedsTheOfferAnApprovedFreeNameAndWaitsItsInterval) {
    TBot& alice = Enter("Alice", 5, 5);
    Enter("Bruno", 6, 5);
    // With no offer open, a new name is refused unchanged.
    EXPECT_EQ(NewName(alice, "Zelda"), int(Renamed::NotChanged)) << "never offered";
    EXPECT_EQ(Services(alice),
              (std::vector<std::string>{"Change my name", "My reputation", "Close"}));

    struct Case {
        std::string Name;
        Renamed Result;
        const char* Why;
    };
    const Case kCases[] = {
        {"Zed", Renamed::NotApproved, "three letters"},
        {"Abcdefghijklmn", Renamed::NotApproved, "fourteen letters"},
        {"Guard", Renamed::NotApproved, "an NPC's name"},
        {"ADMIN", Renamed::NotApproved, "a staff title"},
        {"bRUNO", Renamed::NameInUse, "taken, in another letter case"},
        {"Alice", Renamed::NameInUse, "his own"},
    };
    for (const Case& c : kCases) {
        // Each case picks the service again, because each offer takes only one answer, refused or
        // not.
        ASSERT_TRUE(Pick(alice, "Change my name")) << c.Why;
        EXPECT_EQ(alice.LastAs<S::CharacterNamePrompt>()->Code, 0u) << "asked for the name";
        EXPECT_EQ(NewName(alice, c.Name), int(c.Result)) << c.Why;
        EXPECT_EQ(NewName(alice, "Zelda"), int(Renamed::NotChanged)) << "one answer per offer";
    }
    // A refused name leaves renamed_at at 0, so the interval does not start.
    EXPECT_EQ(Count("SELECT count(*) FROM characters WHERE name = 'Alice' AND renamed_at = 0"), 1);

    ASSERT_TRUE(Pick(alice, "Change my name"));
    EXPECT_EQ(NewName(alice, "Zelda"), int(Renamed::Changed));
    EXPECT_EQ(Count("SELECT count(*) FROM characters WHERE name = 'Zelda' AND renamed_at > 0"), 1);
    EXPECT_EQ(PlayerOf(alice).Character.Name, "Zelda");
    // Within the interval the option is gone, and an old offer cannot be replayed.
    EXPECT_EQ(Services(alice), (std::vector<std::string>{"My reputation", "Close"}));
    // Six days back: the seven-day interval has not passed yet.
    Exec("UPDATE characters SET renamed_at = renamed_at - 6 * 86400 WHERE name = 'Zelda'");
    EXPECT_EQ(Services(alice), (std::vector<std::string>{"My reputation", "Close"}));
    // One more day makes seven, and the option returns.
    Exec("UPDATE characters SET renamed_at = renamed_at - 86400 WHERE name = 'Zelda'");
    EXPECT_EQ(Services(alice).front(), "Change my name") << "seven days on";
    ExpectClean();
}

TEST_P(ReputationTest, ANewNameIsSeenByObserversListsAndLookUpsAndKeptAfterReconnecting) {
    TBot& alice = Enter("Alice", 5, 5);
    TBot& bruno = Enter("Bruno", 6, 5);
    // Bruno puts Alice on his friend list, so the test can check that the list follows the rename.
    bruno.Send(C::ChangeFriendOrIgnoreList{Protocol::kFriendList, 0, true, "Alice", 0});
    PumpAll();
    ASSERT_TRUE(bruno.Lists("pc:Alice"));
    // Ratings are kept by id across the rename.
    EXPECT_EQ(Rate(bruno, "Alice", Rating::Raise), int(Outcome::Adjusted));
    ASSERT_TRUE(Pick(alice, "Change my name"));
    // The observer count before the rename: the new name must arrive as one fresh entry into view.
    const int shown = bruno.Count(ServerType::ObjectEntersView);
    EXPECT_EQ(NewName(alice, "zelda"), int(Renamed::Changed));
    EXPECT_FALSE(bruno.Lists("pc:Alice"));
    EXPECT_TRUE(bruno.Lists("pc:Zelda")) << "15 then 14 under the new name";
    EXPECT_EQ(bruno.Count(ServerType::ObjectEntersView), shown + 1);
    // The lookup ignores letter case and finds only the new name.
    EXPECT_TRUE(World->World().FindPlayer("ZELDA"));
    EXPECT_FALSE(World->World().FindPlayer("Alice"));
    const auto& friends =
        World->World().Feature<TarnelServer::TFriends>()->ListOf(PlayerOf(bruno), 0);
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].Name, "Zelda");
    // Whispers reach the new name.
    bruno.Send(C::ChatText{"!Zelda hello"});
    PumpAll();
    ASSERT_TRUE(alice.LastAs<S::WhisperReceived>());
    EXPECT_EQ(alice.LastAs<S::WhisperReceived>()->Name, "Bruno");

    Leave("Alice");
    // The new name is read back from storage, and Bruno's list still shows it.
    TBot& again = Reenter("Alice");
    EXPECT_EQ(PlayerOf(again).Character.Name, "Zelda");
    EXPECT_TRUE(bruno.Lists("pc:Zelda"));
    // The rating row is still there, now found under the renamed character's id.
    EXPECT_EQ(Count("SELECT count(*) FROM ratings WHERE rated_id = " + std::to_string(Id("Zelda"))),
              1);
    ExpectClean();
}

}  // namespace
}  // namespace WorldTest
