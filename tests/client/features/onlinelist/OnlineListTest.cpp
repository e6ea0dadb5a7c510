// The online list's order and the icons of the player kinds.

#include <gtest/gtest.h>

#include "client/features/onlinelist/OnlineList.h"

using namespace onlinelist;

namespace {

// Title holds each name's place in the input, so the result shows stability: the two "Anna"
// entries stay 2 before 7. Names with a capital first letter come first. The rest follow in byte
// order: "", "1st", "_x", "bruno".
TEST(OnlineListOrder, ByFirstLetterAToZThenByNameAnythingElseLastEqualNamesKeepTheirOrder) {
    std::vector<Tarn_OnlineListPlayer> players;
    for (const char* name : {"Cedric", "1st", "Anna", "bruno", "Zed", "Annabel", "", "Anna", "_x"}) {
        Tarn_OnlineListPlayer p;
        p.Name = name;
        p.Title = std::to_string(players.size());
        players.push_back(p);
    }
    SortOnlinePlayers(players);
    std::vector<std::string> order;
    for (const auto& p : players) order.push_back(p.Name + "/" + p.Title);
    EXPECT_EQ(order, (std::vector<std::string>{"Anna/2", "Anna/7", "Annabel/5", "Cedric/0", "Zed/4", "/6", "1st/1",
                                               "_x/8", "bruno/3"}));
}

TEST(OnlineListOrder, KindsShowTheirChatIcons) {
    const int kIcons[8] = {9, 10, 12, 13, 23, 23, 24, 24};
    // The kind is streamed as an int because a uint8_t would print as a character in the failure
    // message.
    for (uint8_t kind = 0; kind < 8; ++kind) EXPECT_EQ(OnlineKindIcon(kind), kIcons[kind]) << int{kind};
}

}  // namespace
