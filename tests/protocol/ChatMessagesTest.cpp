/*
 * Checks the bit layouts of chat messages: the list request, chat text stored with its length less
 * one, a whisper's raw name bytes, and the online player list. The list's round trip is tested,
 * along with bodies cut short and counts larger than the players actually present.
 */
#include "protocol/chat_messages.h"

#include "MessageTestSupport.h"
#include "samples/ChatSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Protocol;
using namespace ProtocolTest;

TEST(ChatMessageLayout, TheListRequestCarriesKindAndChecksum) {
    // A 4-bit list kind, then the 32-bit checksum whole.
    EXPECT_EQ(Body(Client::ShowFriendOrIgnoreList{1, 0xCBF43926}), Layout({{1, 4}, {0xCBF43926, 32}}));
}

TEST(ChatMessageLayout, ChatTextCarriesItsLengthLessOne) {
    // "hello" has 5 characters and is sent with 4 in a 7-bit field.
    std::vector<Field> f = {{4, 7}};
    for (unsigned char c : std::string("hello")) f.push_back({c, 8});
    EXPECT_EQ(Body(Client::ChatText{"hello"}), Layout(f));

    // Longer than the field: cut to 128 characters.
    Client::ChatText back;
    // 200 characters are cut to 128, the most a 7-bit length less one can count (127 + 1).
    ASSERT_TRUE(Decode(Body(Client::ChatText{std::string(200, 'a')}), back));
    EXPECT_EQ(back.Text, std::string(128, 'a'));
}

TEST(ChatMessageLayout, WhisperNotDeliveredNameIsRawBytes) {
    std::vector<Field> f;
    AppendText(f, "b0b!", 4);
    // The 4-bit field after the raw text carries 3.
    f.push_back({3, 4});
    EXPECT_EQ(Body(Server::WhisperNotDelivered{"b0b!", 3}), Layout(f));
}

TEST(ChatMessageLayout, OnlinePlayerList) {
    Server::OnlinePlayerList list;
    list.Players.push_back({true, false, 5, "Ann", "AB", "Sir", 1});
    list.Players.push_back({false, true, 0, "Bo", std::nullopt, std::nullopt, 0});
    std::vector<Field> f = {{2, 16}, {1, 1}, {0, 1}, {5, 3}};
    AppendName(f, "Ann");
    // Ann's tag follows its presence bit as a 0 length bit (two letters) and letters 0 and 1 in 5
    // bits each, then a presence bit and her title.
    f.insert(f.end(), {{1, 1}, {0, 1}, {0, 5}, {1, 5}, {1, 1}});
    AppendText(f, "Sir", 5);
    f.insert(f.end(), {{1, 3}, {0, 1}, {1, 1}, {0, 3}});
    AppendName(f, "Bo");
    // Bo has no tag and no title, so each takes just a 0 presence bit.
    f.insert(f.end(), {{0, 1}, {0, 1}, {0, 3}});
    EXPECT_EQ(Body(list), Layout(f));

    Server::OnlinePlayerList back;
    ASSERT_TRUE(Decode(Body(SampleOnlinePlayerList()), back));
    EXPECT_EQ(back, SampleOnlinePlayerList());
    // One byte cannot hold the 16-bit count.
    EXPECT_FALSE(Decode({0x02}, back)) << "a body cut inside the count field is refused";
}

TEST(ChatMessageLayout, OnlinePlayerListWithTooHighACountKeepsWholePlayers) {
    // count  players whole in the body
    const struct {
        uint32_t Count;
        size_t Kept;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 3}, {65535, 3}};
    // Dropping two bytes removes exactly the 16-bit count, so the rest starts byte-aligned and can
    // follow any new count.
    const std::vector<uint8_t> players = [] {
        std::vector<uint8_t> body = Body(SampleOnlinePlayerList());
        body.erase(body.begin(), body.begin() + 2);  // the 16-bit count
        return body;
    }();
    // A count above three still decodes successfully but keeps only the three whole players; a
    // count of 0 keeps none, even though bytes follow.
    for (const auto& c : cases) {
        TBitStream s;
        s.WriteBits(c.Count, 16);
        s.WriteBytes(players.data(), static_cast<int64_t>(players.size()));
        Server::OnlinePlayerList back;
        EXPECT_TRUE(Decode(s.ReadAll(), back)) << c.Count;
        ASSERT_EQ(back.Players.size(), c.Kept) << c.Count;
        for (size_t i = 0; i < c.Kept; ++i) EXPECT_EQ(back.Players[i], SampleOnlinePlayerList().Players[i]);
    }
}
