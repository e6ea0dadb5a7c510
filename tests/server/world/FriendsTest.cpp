// Friend and ignore lists against the server with real sessions and storage: 22 answered with the
// names only for a stale checksum and then the online states, 23's results, a removal with a stale
// checksum refused, the pace of changes, 73 to the friends of a player entering, and ignoring
// enforced on whispers, chat and trade requests.

#include "BotFixture.h"
#include "protocol/friend_list_messages.h"
#include "protocol/interface_messages.h"
#include "protocol/trade_messages.h"
#include "server/game/friends/Friends.h"

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::kFriendList;
using Protocol::kIgnoreList;
using Protocol::ServerType;
using TarnelServer::ListChecksum;
using TarnelServer::ListedCharacter;

// On each store engine: the same answers and rows.
class FriendsTest : public EngineBotFixture {
protected:
    // Builds an add request: the true flag marks an addition and the index is unused. The checksum
    // defaults to 0.
    static C::ChangeFriendOrIgnoreList Add(uint8_t kind, const std::string& name,
                                           uint32_t checksum = 0) {
        return {kind, checksum, true, name, 0};
    }
    // A removal carries no name. It names its row only by index and by the checksum of the list
    // the client believes it holds.
    static C::ChangeFriendOrIgnoreList Remove(uint8_t kind, uint16_t index, uint32_t checksum) {
        return {kind, checksum, false, {}, index};
    }
    // Waits 300 ms first so consecutive requests keep within the pace of changes, then expects
    // exactly one new answer. With no answer it returns Refused, so the caller's comparison still
    // fails.
    S::FriendListChange Answer(TBot& bot, const C::ChangeFriendOrIgnoreList& request) {
        Run(300);  // the row serves a few requests a second
        const int before = bot.Count(ServerType::FriendListChangeAnswer);
        bot.Send(request);
        PumpAll();
        EXPECT_EQ(bot.Count(ServerType::FriendListChangeAnswer), before + 1);
        const auto* answer = bot.LastAs<S::FriendListChangeAnswer>();
        return answer ? answer->Result : S::FriendListChange::Refused;
    }
    // Reads the list straight from the store rather than from the session, so the tests check what
    // persists.
    std::vector<std::string> Stored(const TBot& bot, uint8_t kind) {
        std::vector<std::string> names;
        for (const ListedCharacter& c :
             Store.FriendLists()->LoadList(PlayerOf(bot).Character.Id, kind))
            names.push_back(c.Name);
        return names;
    }
    // Ids are zero, so the checksum built here depends only on the names and their order. The
    // tests expect "cyrus" and "BRUNO" to match the stored "Cyrus" and "Bruno", so case does not
    // change it either.
    static uint32_t Checksum(const std::vector<std::string>& names) {
        std::vector<ListedCharacter> list;
        for (const std::string& n : names) list.push_back({0, n});
        return ListChecksum(list);
    }
};

// Every TEST_P below runs once per store engine, with EngineName naming each instance.
INSTANTIATE_TEST_SUITE_P(Engines, FriendsTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(FriendsTest, AddingAnswersEachResultAndStoresTheList) {
    TBot& alice = Enter("Alice", 5, 5);
    TBot& bruno = Enter("Bruno", 6, 5);
    // request                           result
    const std::pair<C::ChangeFriendOrIgnoreList, S::FriendListChange> kCases[] = {
        {Add(kFriendList, "Nobody"), S::FriendListChange::NoSuchPlayer},
        {Add(kFriendList, "bRUNO"), S::FriendListChange::Done},
        {Add(kFriendList, "Bruno"), S::FriendListChange::AlreadyListed},
        {Add(kFriendList, "Alice"), S::FriendListChange::Refused},
        {Add(kIgnoreList, "Bruno"), S::FriendListChange::Done},
    };
    // Traced: an unknown name gives NoSuchPlayer. "bRUNO" finds Bruno and is stored under his own
    // spelling. A second add of him is AlreadyListed, and adding oneself is Refused. The ignore
    // list is separate, so Bruno goes on it too.
    for (const auto& [request, result] : kCases)
        EXPECT_EQ(Answer(alice, request), result) << request.Name;
    EXPECT_EQ(Stored(alice, kFriendList), std::vector<std::string>{"Bruno"});
    EXPECT_EQ(Stored(alice, kIgnoreList), std::vector<std::string>{"Bruno"});
    (void)bruno;
    ExpectClean();
}

TEST_P(FriendsTest, AListIsSentOnlyForAStaleChecksumThenItsOnlineStates) {
    TBot& alice = Enter("Alice", 5, 5);
    Enter("Bruno", 6, 5);
    Enter("Cyrus", 7, 5);
    ASSERT_EQ(Answer(alice, Add(kFriendList, "Cyrus")), S::FriendListChange::Done);
    ASSERT_EQ(Answer(alice, Add(kFriendList, "Bruno")), S::FriendListChange::Done);

    // A checksum of 0 matches neither stored list here. The names therefore come back marked
    // changed, in the order they were added, followed by their online states.
    alice.Send(C::ShowFriendOrIgnoreList{kFriendList, 0});
    PumpAll();
    const auto* contents = alice.LastAs<S::FriendOrIgnoreList>();
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->Changed, S::FriendOrIgnoreList::kChanged);
    EXPECT_EQ(contents->Names, (std::vector<std::string>{"Cyrus", "Bruno"}));
    const auto* states = alice.LastAs<S::ListWithOnlineStates>();
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->Online, (std::vector<bool>{true, true}));

    // A matching checksum, with names compared regardless of case, gets an unchanged answer. The
    // online states are still sent again, making two in all.
    alice.Send(C::ShowFriendOrIgnoreList{kFriendList, Checksum({"cyrus", "BRUNO"})});
    PumpAll();
    EXPECT_EQ(alice.LastAs<S::FriendOrIgnoreList>()->Changed, 0);
    EXPECT_EQ(alice.Count(ServerType::ListWithOnlineStates), 2);
    ExpectClean();
}

TEST_P(FriendsTest, ARemovalNeedsAnIndexInTheListAndItsCurrentChecksum) {
    TBot& alice = Enter("Alice", 5, 5);
    Enter("Bruno", 6, 5);
    Enter("Cyrus", 7, 5);
    ASSERT_EQ(Answer(alice, Add(kFriendList, "Bruno")), S::FriendListChange::Done);
    ASSERT_EQ(Answer(alice, Add(kFriendList, "Cyrus")), S::FriendListChange::Done);
    // Traced: index 2 is past a two-name list, a checksum for Bruno alone is stale, and the ignore
    // list is empty. Index 0 with the right checksum removes Bruno and leaves Cyrus, so the same
    // request repeated is stale, and only Cyrus's own checksum removes him.
    const uint32_t both = Checksum({"Bruno", "Cyrus"});
    // request                                  result
    const std::pair<C::ChangeFriendOrIgnoreList, S::FriendListChange> kCases[] = {
        {Remove(kFriendList, 2, both), S::FriendListChange::NoSuchPlayer},  // past the list
        {Remove(kFriendList, 0, Checksum({"Bruno"})),
         S::FriendListChange::NoSuchPlayer},                             // stale cache
        {Remove(kIgnoreList, 0, 0), S::FriendListChange::NoSuchPlayer},  // empty list
        {Remove(kFriendList, 0, both), S::FriendListChange::Done},
        // the same request again: the cache it names is stale now
        {Remove(kFriendList, 0, both), S::FriendListChange::NoSuchPlayer},
        {Remove(kFriendList, 0, Checksum({"Cyrus"})), S::FriendListChange::Done},
    };
    for (const auto& [request, result] : kCases)
        EXPECT_EQ(Answer(alice, request), result) << request.Index;
    EXPECT_TRUE(Stored(alice, kFriendList).empty());
    ExpectClean();
}

TEST_P(FriendsTest, ACharacterDeletedMeanwhileLeavesTheListsInTheWorldAndNoOtherNameGoes) {
    TBot& alice = Enter("Alice", 5, 5);
    Enter("Bruno", 6, 5);
    Enter("Cyrus", 7, 5);
    ASSERT_EQ(Answer(alice, Add(kFriendList, "Bruno")), S::FriendListChange::Done);
    ASSERT_EQ(Answer(alice, Add(kFriendList, "Cyrus")), S::FriendListChange::Done);
    // Bruno leaves the world before his account deletes him.
    Leave("Bruno");
    auto screen = LoggedIn("brunoacct", "secret42");
    screen->Send(C::DeleteCharacter{"Bruno", 0});
    ASSERT_TRUE(screen->Take<S::CharacterDeleted>());

    // Her client still shows Bruno first: its index and checksum name a list that is gone, so
    // Cyrus stays.
    const uint32_t cached = Checksum({"Bruno", "Cyrus"});
    // The stored list has already lost Bruno, so the cached checksum no longer matches. Index 0,
    // which would now be Cyrus, is not removed.
    EXPECT_EQ(Answer(alice, Remove(kFriendList, 0, cached)), S::FriendListChange::NoSuchPlayer);
    EXPECT_EQ(Stored(alice, kFriendList), std::vector<std::string>{"Cyrus"});
    // The stale checksum gets the current list back, with Cyrus alone.
    alice.Send(C::ShowFriendOrIgnoreList{kFriendList, cached});
    PumpAll();
    ASSERT_NE(alice.LastAs<S::FriendOrIgnoreList>(), nullptr);
    EXPECT_EQ(alice.LastAs<S::FriendOrIgnoreList>()->Names, std::vector<std::string>{"Cyrus"});
    EXPECT_EQ(Answer(alice, Remove(kFriendList, 0, Checksum({"Cyrus"}))),
              S::FriendListChange::Done);
    EXPECT_TRUE(Stored(alice, kFriendList).empty());
}

TEST_P(FriendsTest, AtMostTwentyChangesAMinute) {
    TBot& alice = Enter("Alice", 5, 5);
    Enter("Bruno", 6, 5);
    // Each round is an add and a removal, two changes. With Answer's two 300 ms waits and the
    // extra second, a round takes 1.6 s. For twenty changes, ten rounds end after 16 s, inside the
    // minute.
    for (size_t i = 0; i < TarnelServer::TFriends::kChangesPerMinute / 2; ++i) {
        ASSERT_EQ(Answer(alice, Add(kFriendList, "Bruno")), S::FriendListChange::Done) << i;
        ASSERT_EQ(Answer(alice, Remove(kFriendList, 0, Checksum({"Bruno"}))),
                  S::FriendListChange::Done)
            << i;
        Run(1000);
    }
    // The next change within the minute is Refused; a minute later the budget is free again.
    EXPECT_EQ(Answer(alice, Add(kFriendList, "Bruno")), S::FriendListChange::Refused);
    Run(60000);
    EXPECT_EQ(Answer(alice, Add(kFriendList, "Bruno")), S::FriendListChange::Done);
}

TEST_P(FriendsTest, FriendsHearOfAPlayerLeavingAndEntering) {
    TBot& alice = Enter("Alice", 5, 5);
    TBot& cyrus = Enter("Cyrus", 4, 5);
    Enter("Bruno", 6, 5);
    ASSERT_EQ(Answer(alice, Add(kFriendList, "Bruno")), S::FriendListChange::Done);
    // Cyrus ignores Bruno rather than befriending him, to check that only friend lists bring news.
    ASSERT_EQ(Answer(cyrus, Add(kIgnoreList, "Bruno")), S::FriendListChange::Done);

    Leave("Bruno");
    // Alice hears of Bruno leaving, with the flag false and his name.
    const auto* told = alice.LastAs<S::FriendLoggedInOrOff>();
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(*told, (S::FriendLoggedInOrOff{false, "Bruno"}));

    TBot& bruno = Reenter("Bruno");
    // His return is her second such message, now with the flag true.
    EXPECT_EQ(alice.Count(ServerType::FriendLoggedInOrOff), 2);
    EXPECT_EQ(*alice.LastAs<S::FriendLoggedInOrOff>(), (S::FriendLoggedInOrOff{true, "Bruno"}));
    // Only friend lists tell; an ignore list does not.
    EXPECT_EQ(cyrus.Count(ServerType::FriendLoggedInOrOff), 0);
    // The list is stored: it comes back with Alice's next session too.
    bruno.Send(C::ShowFriendOrIgnoreList{kFriendList, 0});
    Leave("Alice");
    // After Alice's own new session, the stored list comes back and Bruno shows as online.
    TBot& again = Reenter("Alice");
    again.Send(C::ShowFriendOrIgnoreList{kFriendList, 0});
    PumpAll();
    ASSERT_NE(again.LastAs<S::FriendOrIgnoreList>(), nullptr);
    EXPECT_EQ(again.LastAs<S::FriendOrIgnoreList>()->Names, std::vector<std::string>{"Bruno"});
    EXPECT_EQ(again.LastAs<S::ListWithOnlineStates>()->Online, std::vector<bool>{true});
    ExpectClean();
}

TEST_P(FriendsTest, AnIgnoredSpeakerReachesNobodyWhoIgnoresHim) {
    TBot& alice = Enter("Alice", 5, 5);
    TBot& bruno = Enter("Bruno", 6, 5);
    TBot& cyrus = Enter("Cyrus", 7, 5);
    ASSERT_EQ(Answer(alice, Add(kIgnoreList, "Bruno")), S::FriendListChange::Done);

    // A whisper to someone who ignores the sender is not delivered. Bruno is told with reason 3
    // and her name.
    bruno.Send(C::ChatText{"!Alice hello"});
    PumpAll();
    EXPECT_EQ(alice.Count(ServerType::WhisperReceived), 0);
    const auto* refused = bruno.LastAs<S::WhisperNotDelivered>();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->Reason, 3);
    EXPECT_EQ(refused->Name, "Alice");

    bruno.Send(C::ChatText{"~everyone"});
    PumpAll();
    Run(1100);
    bruno.Send(C::ChatText{"nearby"});
    PumpAll();
    // Counts only the channel lines that came from Bruno, so other speakers do not disturb the
    // tally.
    auto shouts = [](const TBot& bot) {
        int n = 0;
        for (const SeenMessage* m : bot.All(ServerType::ChannelChat))
            n += std::get<S::ChannelChat>(m->Message).Name == "Bruno";
        return n;
    };
    // Alice gets neither Bruno's channel shout nor his nearby speech. Cyrus, who ignores nobody,
    // gets one of each.
    EXPECT_EQ(shouts(alice), 0);
    EXPECT_EQ(alice.Count(ServerType::ObjectSpeaks), 0);
    EXPECT_EQ(shouts(cyrus), 1);
    EXPECT_EQ(cyrus.Count(ServerType::ObjectSpeaks), 1);

    // Alice still hears Cyrus, and Bruno hears Alice.
    cyrus.Send(C::ChatText{"!Alice hi"});
    alice.Send(C::ChatText{"!Bruno hi"});
    PumpAll();
    EXPECT_EQ(alice.Count(ServerType::WhisperReceived), 1);
    EXPECT_EQ(bruno.Count(ServerType::WhisperReceived), 1);

    // A trade request to someone who ignores the asker is refused with the Ignored code and never
    // reaches her.
    bruno.Send(C::TradeRequest{C::TradeRequestMode::Ask, "Alice"});
    PumpAll();
    ASSERT_NE(bruno.LastAs<S::TradeRequestRefused>(), nullptr);
    EXPECT_EQ(bruno.LastAs<S::TradeRequestRefused>()->Code, S::Code(S::TradeRefusal::Ignored));
    EXPECT_EQ(alice.Count(ServerType::TradeRequestOrStart), 0);
    ExpectClean();
}

}  // namespace
}  // namespace WorldTest
