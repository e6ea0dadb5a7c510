// The game screen's requests through real sessions: the online list (41 → 65).

#include "BotFixture.h"

#include "protocol/framing.h"
#include "protocol/friend_list_messages.h"
#include "server/core/GuildStore.h"
#include "server/game/online/OnlineList.h"

#include "protocol/game_menu_messages.h"

#include <algorithm>

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;

// Drives bots through the real server to check the online list: it holds every player in the game,
// a session is answered at most once per twenty seconds while other sessions keep their own pause,
// a player who leaves drops off the list and can no longer be whispered to, and each row marks the
// asker's friends and guildmates and carries guild tags. A separate plain test calls OnlineListOf
// directly to check that an oversized list is cut to what one server frame holds. The fixture's
// Names turns a list into sorted names, and Leave destroys a bot and lets the server see it go.
class MenuRequestsTest : public BotFixture {
public:
    // Sorting makes the comparison independent of the order in which the server sends the rows.
    static std::vector<std::string> Names(const S::OnlinePlayerList& list) {
        std::vector<std::string> names;
        for (const auto& p : list.Players) names.push_back(p.Name);
        std::sort(names.begin(), names.end());
        return names;
    }
    void Leave(TBot& bot) {
        // Erasing the owning pointer from Bots destroys the bot, and the pump that follows lets
        // the server handle the closed connection before any later request.
        std::erase_if(Bots, [&](const auto& b) { return b.get() == &bot; });
        PumpAll();
    }
};

TEST_F(MenuRequestsTest, TheOnlineListHoldsEveryoneInTheGameAtMostEveryTwentySeconds) {
    TBot& a = Enter("Alice", 5, 5);
    TBot& b = Enter("Bruno", 3, 28);
    Enter("Carla", 5, 5, 6);
    a.Send(C::OnlineListRequest{});
    PumpAll();
    ASSERT_EQ(a.Count(ServerType::OnlinePlayerList), 1);
    EXPECT_EQ(Names(*a.LastAs<S::OnlinePlayerList>()),
              (std::vector<std::string>{"Alice", "Bruno", "Carla"}));
    // This request and the two that follow, at 10 s and 19 s after the served one, all fall inside
    // the twenty-second window, so the count must stay at one.
    a.Send(C::OnlineListRequest{});
    Run(10000);
    a.Send(C::OnlineListRequest{});
    Run(9000);
    a.Send(C::OnlineListRequest{});
    PumpAll();
    EXPECT_EQ(a.Count(ServerType::OnlinePlayerList), 1) << "asked again within 20 s";
    // Another session's pause is its own.
    b.Send(C::OnlineListRequest{});
    PumpAll();
    EXPECT_EQ(b.Count(ServerType::OnlinePlayerList), 1);
    // A player who leaves is off the next list and cannot be whispered to.
    Leave(b);
    // With the earlier 10 s and 9 s this brings Alice to twenty seconds since her served request,
    // so the next one is answered and the count becomes two.
    Run(1000);
    a.Send(C::OnlineListRequest{});
    // A chat text that starts with '!' and a name is handled as a whisper to that name; Bruno is
    // gone, so the reply is WhisperNotDelivered naming him.
    a.Send(C::ChatText{"!Bruno still there?"});
    PumpAll();
    ASSERT_EQ(a.Count(ServerType::OnlinePlayerList), 2);
    EXPECT_EQ(Names(*a.LastAs<S::OnlinePlayerList>()),
              (std::vector<std::string>{"Alice", "Carla"}));
    ASSERT_TRUE(a.LastAs<S::WhisperNotDelivered>());
    EXPECT_EQ(a.LastAs<S::WhisperNotDelivered>()->Name, "Bruno");
    ExpectClean();
}

TEST_F(MenuRequestsTest, TheOnlineListMarksTheAskersFriendsAndGuildAndShowsTags) {
    TBot& alice = Enter("Alice", 5, 5);
    Enter("Bruno", 6, 5);
    TBot& carla = Enter("Carla", 7, 5);
    TBot& dario = Enter("Dario", 8, 5);
    // Bruno is added to Alice's friend list through the real request rather than by editing state,
    // so the server's own list decides the friend mark.
    alice.Send(C::ChangeFriendOrIgnoreList{Protocol::kFriendList, 0, true, "Bruno", 0});
    PumpAll();
    // Registers a guild directly in the store, then copies each member's membership from the store
    // into the running character so the players in the world match it.
    auto guild = [&](const std::string& tag, const std::vector<TBot*>& members) {
        GuildRecord g{0, tag, tag + " guild", "Made for a test.", 0, {}};
        // Every one of the kGuildRanks rank names is filled, from "Rank1" upward.
        for (size_t r = 0; r < kGuildRanks; ++r) g.Ranks[r] = "Rank" + std::to_string(r + 1);
        std::vector<int64_t> ids;
        for (TBot* b : members) ids.push_back(PlayerOf(*b).Character.Id);
        ASSERT_TRUE(Store.Guilds()->Register(g, ids, {}));
        for (TBot* b : members)
            PlayerOf(*b).Character.Guild = Store.Guilds()->MembershipOf(PlayerOf(*b).Character.Id);
    };
    guild("AB", {&alice, &carla});
    guild("CD", {&dario});
    alice.Send(C::OnlineListRequest{});
    PumpAll();
    ASSERT_NE(alice.LastAs<S::OnlinePlayerList>(), nullptr);
    std::vector<std::string> rows;
    for (const auto& p : alice.LastAs<S::OnlinePlayerList>()->Players)
        rows.push_back(p.Name + (p.Flag8 ? " friend" : "") + (p.Flag16 ? " guild" : "") + " " +
                       p.Tag.value_or("-"));
    std::sort(rows.begin(), rows.end());
    // Alice is marked as guild because she belongs to AB herself; Dario shows his tag CD without
    // the mark, and Bruno has no guild, so his row ends in "-".
    EXPECT_EQ(rows, (std::vector<std::string>{"Alice guild AB", "Bruno friend -", "Carla guild AB",
                                              "Dario CD"}));
}

// A list longer than one frame holds is cut where the frame ends, from the first player on.
TEST(OnlineListTest, AListThatWouldPassOneFrameIsCutToIt) {
    // Four thousand players with 31-character titles are far more than one frame can carry.
    std::vector<TPlayer> players(4000);
    std::vector<const TPlayer*> all;
    for (size_t i = 0; i < players.size(); ++i) {
        std::string name = "Player";  // names are letters only
        // Appends three base-26 letters, lowest first: i = 0 gives "Playeraaa" and i = 27 gives
        // "Playerbba"; 4000 is below 26³, so every name is unique.
        for (size_t n = i, k = 0; k < 3; ++k, n /= 26) name += static_cast<char>('a' + n % 26);
        players[i].Character.Name = name;
        players[i].Character.Title = std::string(31, 'T');
        all.push_back(&players[i]);
    }
    const Protocol::Server::OnlinePlayerList list = OnlineListOf(all);
    ASSERT_GT(list.Players.size(), 500u);
    ASSERT_LT(list.Players.size(), players.size());
    // The cut keeps the start of the list, so the first player is still first.
    EXPECT_EQ(list.Players.front().Name, "Playeraaa");
    TBitStream body(0, 256, 256);
    list.Write(body);
    const std::vector<uint8_t> bytes = body.ReadAll();
    std::vector<uint8_t> frame;
    // The frame append succeeding shows the written list, once cut, fits in a single server frame.
    EXPECT_TRUE(Protocol::AppendServerFrame(frame, Protocol::TypeByte(ServerType::OnlinePlayerList),
                                            bytes.data(), bytes.size()));
    // Every player fits when there are few.
    all.resize(10);
    EXPECT_EQ(OnlineListOf(all).Players.size(), 10u);
}

}  // namespace
}  // namespace WorldTest
