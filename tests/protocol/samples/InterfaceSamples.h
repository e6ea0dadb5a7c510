/*
 * Gives the round-trip samples for the server notice, friend login and list-box messages. Texts
 * use LongestText of each length field, and the list box fills its column and entry counts to the
 * top of their fields.
 */
#pragma once

#include "protocol/interface_messages.h"

#include "MessageSamples.h"

#include <cstdint>

namespace ProtocolTest {

template <>
struct Samples<Protocol::Server::ServerNotice> {
    static void Each(auto&& check) {
        using Protocol::Server::ServerNotice;
        const std::string longest = LongestText(ServerNotice::kTextLengthBits);
        const auto topX = static_cast<uint16_t>(Top(ServerNotice::kXBits));
        // Only the notice-window case fills the second text. The other modes leave it empty and
        // put the three 255 or 0 values and X at one end or the other.
        check(ServerNotice{ServerNotice::kNoticeWindow, longest, longest, 0, 0, 0, 0});
        check(ServerNotice{ServerNotice::kPrivate, longest, "", 255, 255, 255, topX});
        check(ServerNotice{ServerNotice::kGlobal, longest, "", 255, 255, 255, topX});
        check(ServerNotice{ServerNotice::kInformation, longest, "", 0, 0, 0, 0});
        // A mode the client does not know still carries its text.
        check(ServerNotice{static_cast<uint8_t>(Top(ServerNotice::kModeBits)), longest, "", 0, 0, 0, 0});
        check(ServerNotice{});
    }
};

template <>
struct Samples<Protocol::Server::FriendLoggedInOrOff> {
    static void Each(auto&& check) {
        // A logged-in flag goes with the longest name.
        check(Protocol::Server::FriendLoggedInOrOff{true, kLongestName});
        check(Protocol::Server::FriendLoggedInOrOff{});
    }
};

template <>
struct Samples<Protocol::Server::ListBoxContents> {
    static void Each(auto&& check) {
        using M = Protocol::Server::ListBoxContents;
        M longest;
        // There are as many columns as the count field allows, and each has its X and width at the
        // top of their fields.
        longest.Columns.assign(Top(M::kColumnCountBits), {static_cast<uint16_t>(Top(M::kColumnXBits)),
                                                          static_cast<uint16_t>(Top(M::kMaxWidthBits))});
        // Alternately every optional field at one end of its range, then left out.
        const M::Entry ends[] = {
            {static_cast<uint8_t>(Top(M::kEntryColumnBits)), LongestText(M::kTextLengthBits), 255,
             static_cast<uint8_t>(Top(M::kFontBits)), 127, -128, 0xFFFFFE},
            {0, LongestText(M::kTextLengthBits), 0, 1, -128, 127, 0},
            {0, "", 0, 0, 0, 0, M::kWhite},
        };
        longest.Entries.resize(Top(M::kEntryCountBits));
        // Entries cycle through ends by i % 3: entry 0 is the top case, 1 the second, 2 the
        // left-out one, 3 the top case again, and so on up to the full entry count.
        for (size_t i = 0; i < longest.Entries.size(); ++i) longest.Entries[i] = ends[i % 3];
        check(longest);
        check(M{});
    }
};

}  // namespace ProtocolTest
