// Two worlds as shards over one database, joined by a bus (the hub of one process, or PostgreSQL's
// notifications): who is online there, friends coming and going, and the chat that crosses.

#include "WorldFixture.h"

#include "protocol/chat_messages.h"
#include "protocol/friend_list_messages.h"
#include "protocol/interface_messages.h"
#include "server/core/ShardBus.h"
#include "server/game/friends/Friends.h"
#include "server/game/online/OnlineList.h"
#include "server/game/shards/Shards.h"

#include "support/PgCluster.h"

#include <chrono>
#include <thread>

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;

class ShardLinkTest : public WorldFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            Cluster = std::make_unique<TPgCluster>();
            ASSERT_FALSE(Cluster->Url.empty()) << Cluster->Output;
            North = MakePostgresShardBus(Cluster->Url, "north");
            South = MakePostgresShardBus(Cluster->Url, "south");
        } else {
            North = Hub.Join("north");
            South = Hub.Join("south");
        }
        Other = std::make_unique<TWorld>(Maps, Creatures, Store, WorldSettings{}, 8);
        AddWorldFeatures(*Other);
        Other->SetNow(Now);
        World->Feature<TShardLink>()->UseBus(North.get());
        Other->Feature<TShardLink>()->UseBus(South.get());
    }
    void TearDown() override {
        // The other world goes before the fixture's store, and the fixture's world outlives the
        // buses.
        Other.reset();
        World->Feature<TShardLink>()->UseBus(nullptr);
    }

    /// A character entering the other world, as Join does for the fixture's.
    TPlayer& JoinThere(const std::string& name, int x, int y) {
        std::swap(World, Other);
        TPlayer& player = Join(name, x, y);
        std::swap(World, Other);
        return player;
    }
    /// Ticks both worlds (letting the notes travel) until done, for a few seconds at most.
    template <typename Done>
    bool Until(Done done) {
        for (int i = 0; i < 400; ++i) {
            World->Tick();
            Other->Tick();
            if (done()) return true;
            if (Cluster) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    template <typename M>
    static bool Got(const TPlayer& p, const M& expected) {
        for (const auto& entry : static_cast<TRecordingSink&>(*p.Sink).Messages)
            if (const M* m = std::get_if<M>(&entry.Message); m && *m == expected) return true;
        return false;
    }

    TLocalShardHub Hub;
    std::unique_ptr<TPgCluster> Cluster;
    std::unique_ptr<IShardBus> North, South;
    std::unique_ptr<TWorld> Other;
};

TEST_P(ShardLinkTest, TheOtherShardsPlayersAreOnlineAndTheirFriendsSeeThemComeAndGo) {
    TPlayer& alice = Join("Alice", 3, 3);
    alice.Character.Guild = GuildMembership{5, "Wardens", "WRD", 0, "Chief"};
    TPlayer& bob = JoinThere("Bob", 3, 3);
    TShardLink& north = *World->Feature<TShardLink>();
    ASSERT_TRUE(Until([&] {
        return north.FindRemote("bob") && Other->Feature<TShardLink>()->FindRemote("ALICE");
    }));
    EXPECT_EQ(north.FindRemote("Bob")->Shard, "south");

    // Alice befriends Bob, who is on the other shard: the answer says he is online, and so does
    // the online list, beside the players of her own world.
    World->Feature<TFriends>()->Change(
        *World, alice, C::ChangeFriendOrIgnoreList{Protocol::kFriendList, 0, true, "Bob", 0});
    const auto* answer = SinkOf(alice).LastMessage<S::FriendListChangeAnswer>();
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(answer->Online);
    const auto list =
        OnlineListOf(World->PlayersInGame(), World.get(), &alice, north.RemotePlayers());
    ASSERT_EQ(list.Players.size(), 2u);
    EXPECT_EQ(list.Players[1].Name, "Bob");
    EXPECT_TRUE(list.Players[1].Flag8);
    EXPECT_FALSE(list.Players[1].Flag16);
    // Bob's side lists Alice with her guild's tag.
    const auto there = OnlineListOf(Other->PlayersInGame(), Other.get(), &bob,
                                    Other->Feature<TShardLink>()->RemotePlayers());
    ASSERT_EQ(there.Players.size(), 2u);
    EXPECT_EQ(there.Players[1].Name, "Alice");
    EXPECT_EQ(there.Players[1].Tag, "WRD");

    Other->Leave(bob);
    EXPECT_TRUE(Until([&] { return Got(alice, S::FriendLoggedInOrOff{false, "Bob"}); }));
    EXPECT_EQ(north.FindRemote("Bob"), nullptr);
    JoinThere("Bobby", 3, 3);
    EXPECT_TRUE(Until([&] { return north.FindRemote("Bobby") != nullptr; }));
}

TEST_P(ShardLinkTest, WhispersShoutsAndGuildLinesCross) {
    TPlayer& alice = Join("Alice", 3, 3);
    TPlayer& carol = Join("Carol", 4, 3);
    TPlayer& bob = JoinThere("Bob", 3, 3);
    TPlayer& dave = JoinThere("Dave", 4, 3);
    for (TPlayer* p : {&alice, &bob})
        p->Character.Guild = GuildMembership{5, "Wardens", "WRD", 0, "Chief"};
    TShardLink& north = *World->Feature<TShardLink>();
    ASSERT_TRUE(Until([&] {
        return north.FindRemote("Dave") && Other->Feature<TShardLink>()->FindRemote("Carol");
    }));

    Chat(alice, "!bob meet me at the well");
    EXPECT_TRUE(Until([&] {
        return Got(bob, S::WhisperReceived{"Alice", "meet me at the well"});
    }));
    Chat(alice, "~hear ye");
    EXPECT_TRUE(Until([&] {
        return Got(bob, S::ChannelChat{1, "Alice", "hear ye"}) &&
               Got(dave, S::ChannelChat{1, "Alice", "hear ye"});
    }));
    EXPECT_TRUE(Got(carol, S::ChannelChat{1, "Alice", "hear ye"}));
    Chat(alice, "&to the walls");
    EXPECT_TRUE(Until([&] { return Got(bob, S::ChannelChat{2, "Alice", "to the walls"}); }));
    EXPECT_FALSE(Got(dave, S::ChannelChat{2, "Alice", "to the walls"}));

    // Nobody of that name anywhere: told at once. Ignored by the addressee there: told when the
    // other shard answers, and he hears nothing.
    Chat(alice, "!nobody hello?");
    EXPECT_TRUE(Got(alice, S::WhisperNotDelivered{"nobody", 0}));
    Other->Feature<TFriends>()->Change(
        *Other, bob, C::ChangeFriendOrIgnoreList{Protocol::kIgnoreList, 0, true, "Alice", 0});
    Chat(alice, "!bob are you there?");
    EXPECT_TRUE(Until([&] { return Got(alice, S::WhisperNotDelivered{"Bob", 3}); }));
    EXPECT_FALSE(Got(bob, S::WhisperReceived{"Alice", "are you there?"}));
}

INSTANTIATE_TEST_SUITE_P(Buses, ShardLinkTest, ::testing::Values("hub", "postgresql"));

/// Two worlds on one process's hub with a third bus for a misbehaving peer.
class ShardPeerTest : public WorldFixture {
protected:
    ShardPeerTest() {
        Other = std::make_unique<TWorld>(Maps, Creatures, Store, WorldSettings{}, 8);
        AddWorldFeatures(*Other);
        Other->SetNow(Now);
        World->Feature<TShardLink>()->UseBus(North.get());
        Other->Feature<TShardLink>()->UseBus(South.get());
    }
    ~ShardPeerTest() override {
        Other.reset();
        World->Feature<TShardLink>()->UseBus(nullptr);
    }
    TPlayer& JoinThere(const std::string& name, int x, int y) {
        std::swap(World, Other);
        TPlayer& player = Join(name, x, y);
        std::swap(World, Other);
        return player;
    }
    void TickBoth(int64_t ms = 0) {
        Now += ms;
        World->SetNow(Now);
        Other->SetNow(Now);
        World->Tick();
        Other->Tick();
    }

    TLocalShardHub Hub;
    std::unique_ptr<IShardBus> North = Hub.Join("north"), South = Hub.Join("south"),
                               Rogue = Hub.Join("rogue");
    std::unique_ptr<TWorld> Other;
};

// Notes of a known kind but out of shape, and of kinds nobody knows, are left out: nobody is
// told anything, nobody appears, and the shards go on as before.
TEST_F(ShardPeerTest, NotesOutOfShapeChangeNothing) {
    TPlayer& alice = Join("Alice", 3, 3);
    TickBoth();
    const size_t mark = SinkOf(alice).Messages.size();
    const ShardNote bad[] = {
        {{}, "enter", {"7", "Mallory"}},
        {{}, "enter", {"x7", "Mallory", "", "0", ""}},
        {{}, "enter", {"-7", "Mallory", "", "0", ""}},
        {{}, "enter", {"7", "Mallory the Great", "", "0", ""}},
        {{}, "enter", {"7", "Mallory", std::string(40, 't'), "0", ""}},
        {{}, "whisper", {"Alice", "7", "Mallory"}},
        {{}, "whisper", {"Alice", "7", "Mallory", std::string(200, 'w')}},
        {{}, "whisper", {"Alice", "7", "Mallory", "bell\a"}},
        {{}, "whisper", {"Alice", "7", "Mallory", ""}},
        {{}, "shout", {"7", "Mallory"}},
        {{}, "guild", {"five", "7", "Mallory", "hi"}},
        {{}, "unheard", {"Alice", "Bob", "9"}},
        {{}, "hello", {"extra"}},
        {{}, "takeover", {"everything"}},
    };
    for (const ShardNote& note : bad) ASSERT_TRUE(Rogue->Publish(note)) << note.Kind;
    TickBoth();
    EXPECT_EQ(SinkOf(alice).Messages.size(), mark);
    EXPECT_TRUE(World->Feature<TShardLink>()->RemotePlayers().empty());
    // A note in shape after them still counts.
    ASSERT_TRUE(Rogue->Publish({{}, "shout", {"7", "Mallory", "hi"}}));
    TickBoth();
    const auto* shout = SinkOf(alice).LastMessage<S::ChannelChat>();
    ASSERT_NE(shout, nullptr);
    EXPECT_EQ(*shout, (S::ChannelChat{1, "Mallory", "hi"}));
}

// A shard that stops talking (its process killed) is forgotten after a while: its players leave
// the online list and their friends are told they are gone.
TEST_F(ShardPeerTest, AShardThatFallsSilentIsForgotten) {
    TPlayer& alice = Join("Alice", 3, 3);
    TickBoth();
    JoinThere("Bob", 3, 3);
    TickBoth();
    World->Feature<TFriends>()->Change(
        *World, alice, C::ChangeFriendOrIgnoreList{Protocol::kFriendList, 0, true, "Bob", 0});
    TShardLink& north = *World->Feature<TShardLink>();
    ASSERT_NE(north.FindRemote("Bob"), nullptr);
    // The other world keeps ticking for a while (its alive notes keep it known), then stops.
    for (int64_t t = 0; t < TShardLink::kSilenceMs * 2; t += 1000) TickBoth(1000);
    EXPECT_NE(north.FindRemote("Bob"), nullptr);
    for (int64_t t = 0; t <= TShardLink::kSilenceMs + TShardLink::kAliveMs; t += 1000) {
        Now += 1000;
        World->SetNow(Now);
        World->Tick();
    }
    EXPECT_EQ(north.FindRemote("Bob"), nullptr);
    const auto* gone = SinkOf(alice).LastMessage<S::FriendLoggedInOrOff>();
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(*gone, (S::FriendLoggedInOrOff{false, "Bob"}));
}

}  // namespace
}  // namespace WorldTest
