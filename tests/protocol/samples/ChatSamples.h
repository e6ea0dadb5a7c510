/*
 * Gives the round-trip samples for the chat, friend-list view, whisper and online-player messages.
 * Each Each runs from texts and field values at the top of their widths down to the default
 * message. LongestText, LongestHuffText and kLongestName size each text from the width of its
 * length field. The online player list also gives AcceptsCut, which the caller uses to judge what
 * a truncated body decodes to.
 */
#pragma once

#include "protocol/chat_messages.h"
#include "protocol/encodings.h"

#include "MessageSamples.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ProtocolTest {

// This is a mid-sized list whose optional texts are shown set, left out as nullopt, and set to an
// empty string, so each presence case of a player goes through.
inline Protocol::Server::OnlinePlayerList SampleOnlinePlayerList() {
    Protocol::Server::OnlinePlayerList list;
    list.Players.push_back({true, false, 7, "Mary-ann", "ABC", "Knight of the realm", 5});
    list.Players.push_back({false, true, 0, "Bob", std::nullopt, std::nullopt, 0});
    list.Players.push_back({true, true, 3, "Zed", "XY", "", 7});
    return list;
}

/// The longest chat text a HuffText carries, of every byte value.
inline std::string LongestHuffText() { return LongestText(Protocol::kHuffTextCountBits); }

template <>
struct Samples<Protocol::Client::ChatText> {
    static void Each(auto&& check) {
        using Protocol::Client::ChatText;
        // The length travels less one, so the field's top is a text of kMaxLength; odd bytes 255..1.
        std::string longest(ChatText::kMaxLength, '\0');
        // 255 - 2 * i is computed in size_t and narrowed to char, so each byte is 255 - 2i taken
        // mod 256. Past i = 127 the values start again at 255 and stay odd.
        for (size_t i = 0; i < longest.size(); ++i) longest[i] = static_cast<char>(255 - 2 * i);
        check(ChatText{longest});
        check(ChatText{std::string(128, '~')});
        // This is the shortest text, one byte long, because the length travels less one. Its byte
        // is zero, so a NUL inside the string is carried as content.
        check(ChatText{std::string(1, '\0')});
    }
};

template <>
struct Samples<Protocol::Client::ShowFriendOrIgnoreList> {
    static void Each(auto&& check) {
        using Protocol::Client::ShowFriendOrIgnoreList;
        // The kind is at the top of its field and the checksum is all ones.
        check(ShowFriendOrIgnoreList{static_cast<uint8_t>(Top(ShowFriendOrIgnoreList::kKindBits)), 0xFFFFFFFFu});
        check(ShowFriendOrIgnoreList{ShowFriendOrIgnoreList::kIgnored, 0xCBF43926});
        check(ShowFriendOrIgnoreList{});
    }
};

template <>
struct Samples<Protocol::Server::WhisperReceived> {
    static void Each(auto&& check) {
        // Both the sender name and the text fill their length fields to the top.
        check(Protocol::Server::WhisperReceived{kLongestName, LongestHuffText()});
        check(Protocol::Server::WhisperReceived{"Mary-ann", "meet me at the well?"});
        check(Protocol::Server::WhisperReceived{});
    }
};

template <>
struct Samples<Protocol::Server::ChannelChat> {
    static void Each(auto&& check) {
        using Protocol::Server::ChannelChat;
        check(ChannelChat{static_cast<uint8_t>(Top(ChannelChat::kChannelBits)), kLongestName, LongestHuffText()});
        check(ChannelChat{7, "Bob", std::string(255, 'x')});
        check(ChannelChat{});
    }
};

template <>
struct Samples<Protocol::Server::WhisperNotDelivered> {
    static void Each(auto&& check) {
        using Protocol::Server::WhisperNotDelivered;
        check(WhisperNotDelivered{LongestText(WhisperNotDelivered::kNameBits),
                                  static_cast<uint8_t>(Top(WhisperNotDelivered::kReasonBits))});
        // The name carries control bytes, and the reason is 15.
        check(WhisperNotDelivered{"bob\r\n", 15});
        check(WhisperNotDelivered{});
    }
};

template <>
struct Samples<Protocol::Server::OnlinePlayerList> {
    static void Each(auto&& check) {
        using M = Protocol::Server::OnlinePlayerList;
        // As many players as the count carries; most of them the smallest, so the cuts stay quick.
        const M::Player top{true,
                            true,
                            static_cast<uint8_t>(Top(M::kKindBits)),
                            kLongestName,
                            "ZZZ",
                            LongestText(Protocol::kText5LengthBits),
                            static_cast<uint8_t>(Top(M::kSymbolBits))};
        // The list is filled to kMaxPlayers with default players, which are cheap to encode.
        M longest;
        longest.Players.resize(M::kMaxPlayers);
        // Entries 0, 64, 128 and so on, and the last one, take the top player, so the count field
        // is full while most players stay small.
        for (size_t i = 0; i < longest.Players.size(); i += 64) longest.Players[i] = top;
        longest.Players.back() = top;
        check(longest);
        check(SampleOnlinePlayerList());
        check(M{});
    }
    // A count that promises more than the body holds keeps the players wholly inside it; a body
    // without its count is refused.
    static bool AcceptsCut(size_t size, const Protocol::Server::OnlinePlayerList& sent,
                           const Protocol::Server::OnlinePlayerList& cut) {
        // size counts bytes, so size * 8 is compared with the count field's width in bits. A cut
        // shorter than the count is refused. A decode is also refused if it keeps as many players
        // as were sent or does not match sent's first players in order. For example, size 0 gives
        // 0 bits and is refused.
        return size * 8 >= Protocol::Server::OnlinePlayerList::kCountBits && cut.Players.size() < sent.Players.size() &&
               std::equal(cut.Players.begin(), cut.Players.end(), sent.Players.begin());
    }
};

}  // namespace ProtocolTest
