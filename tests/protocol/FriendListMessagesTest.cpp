#include "protocol/friend_list_messages.h"

#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Protocol;
using namespace ProtocolTest;

namespace {

TEST(FriendListMessageLayout, AddCarriesTheNameAndRemoveTheCacheIndex) {
    // The player menu has no cached list at hand, so its adds carry the all-ones checksum.
    std::vector<Field> add = {{kIgnoreList, 4}, {0xFFFFFFFFu, 32}, {1, 1}};
    AppendName(add, "Bob");
    EXPECT_EQ(Body(Client::ChangeFriendOrIgnoreList{kIgnoreList, Client::ChangeFriendOrIgnoreList::kUnknownChecksum,
                                                    true, "Bob", 0}),
              Layout(add));
    EXPECT_EQ(Body(Client::ChangeFriendOrIgnoreList{kFriendList, 0x01020304u, false, "", 513}),
              Layout({{kFriendList, 4}, {0x01020304u, 32}, {0, 1}, {513, 16}}));
}

TEST(FriendListMessageLayout, OnlineBitFollowsOnlyADoneAdd) {
    using M = Server::FriendListChangeAnswer;
    using R = Server::FriendListChange;
    struct Case {
        M Message;
        std::vector<Field> Fields;
    };
    const Case cases[] = {
        {{kFriendList, M::kAdd, R::Done, true}, {{0, 4}, {1, 4}, {0, 4}, {1, 1}}},
        {{kFriendList, M::kAdd, R::Done, false}, {{0, 4}, {1, 4}, {0, 4}, {0, 1}}},
        {{kIgnoreList, M::kAdd, R::NoSuchPlayer, false}, {{1, 4}, {1, 4}, {1, 4}}},
        {{kIgnoreList, M::kRemove, R::Done, false}, {{1, 4}, {0, 4}, {0, 4}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Body(c.Message), Layout(c.Fields)) << static_cast<int>(c.Message.Kind);
}

TEST(ListWithOnlineStates, ReadsOneBitPerNameOfTheListItNames) {
    const Server::CachedListSizes sizes{2, 3};
    struct Case {
        std::vector<Field> Fields;
        bool Read;
        std::vector<bool> Online;
    };
    // kind, then the bits; any kind but 0 names the ignore list
    const Case cases[] = {
        {{{0, 4}, {1, 1}, {0, 1}}, true, {true, false}},
        {{{1, 4}, {0, 1}, {1, 1}, {1, 1}}, true, {false, true, true}},
        {{{9, 4}, {1, 1}, {1, 1}, {0, 1}}, true, {true, true, false}},
    };
    for (const Case& c : cases) {
        Server::ListWithOnlineStates m;
        EXPECT_EQ(Decode(Layout(c.Fields), m, sizes), c.Read);
        EXPECT_EQ(m.Online, c.Online);
    }
    // Nine names need a second byte.
    Server::ListWithOnlineStates m;
    EXPECT_FALSE(Decode(Layout({{0, 4}, {0xF, 4}}), m, Server::CachedListSizes{9, 0}));
}

TEST(FriendOrIgnoreList, OnlyChangedOneCarriesNames) {
    Server::FriendOrIgnoreList m;
    // Changed 2 is not "changed": what follows is not a count.
    ASSERT_TRUE(Decode(Layout({{0, 4}, {2, 4}, {3, 16}}), m));
    EXPECT_TRUE(m.Names.empty());
    // A count far beyond the body fails without reading on.
    EXPECT_FALSE(Decode(Layout({{0, 4}, {1, 4}, {65535, 16}}), m));
}

}  // namespace
