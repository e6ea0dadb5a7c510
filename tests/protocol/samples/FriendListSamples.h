/*
 * Gives the round-trip samples for the friend and ignore list messages in both directions.
 * ListWithOnlineStates samples pass a CachedListSizes to check as a second argument, so each one
 * is decoded against list sizes the receiver already holds.
 */
#pragma once

#include "protocol/friend_list_messages.h"

#include "MessageSamples.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ProtocolTest {

template <>
struct Samples<Protocol::Client::ChangeFriendOrIgnoreList> {
    static void Each(auto&& check) {
        using M = Protocol::Client::ChangeFriendOrIgnoreList;
        // Kind 15 goes with kUnknownChecksum and a fifteen-character name.
        check(M{15, M::kUnknownChecksum, true, "Abcdefghijklm-o", 0});
        check(M{Protocol::kIgnoreList, 0x12345678u, true, "", 0});
        // An empty name goes with an all-ones checksum and 0xFFFF in the last field.
        check(M{15, 0xFFFFFFFFu, false, "", 0xFFFF});
        check(M{Protocol::kFriendList, 0, false, "", 0});
    }
};

template <>
struct Samples<Protocol::Server::FriendOrIgnoreList> {
    static void Each(auto&& check) {
        using M = Protocol::Server::FriendOrIgnoreList;
        check(M{15, M::kChanged, {"Abcdefghijklmno", "Mary-ann", "Old tom", ""}});
        check(M{Protocol::kFriendList, M::kChanged, {}});
        // Only 1 means changed: no names follow any other value.
        check(M{Protocol::kIgnoreList, 15, {}});
        check(M{Protocol::kFriendList, 0, {}});
    }
};

template <>
struct Samples<Protocol::Server::ListWithOnlineStates> {
    static void Each(auto&& check) {
        using M = Protocol::Server::ListWithOnlineStates;
        // The cached sizes are 9 for the friend list and 2 for the ignore list, matching the
        // lengths of the state lists that follow.
        const Protocol::Server::CachedListSizes sizes{9, 2};
        check(M{Protocol::kFriendList, {true, false, true, true, false, false, true, true, true}}, sizes);
        // Any kind but 0 is the ignore list.
        check(M{15, {true, true}}, sizes);
        check(M{Protocol::kIgnoreList, {false, false}}, sizes);
        // The friend list is empty while the cached ignore size is 3, so only the friend size
        // applies.
        check(M{Protocol::kFriendList, {}}, Protocol::Server::CachedListSizes{0, 3});
        // There are 300 states, with a false last one, so the end of a long list is checked.
        std::vector<bool> many(300, true);
        many[299] = false;
        check(M{Protocol::kFriendList, many}, Protocol::Server::CachedListSizes{300, 0});
    }
};

template <>
struct Samples<Protocol::Server::FriendListChangeAnswer> {
    static void Each(auto&& check) {
        using M = Protocol::Server::FriendListChangeAnswer;
        using R = Protocol::Server::FriendListChange;
        check(M{15, M::kAdd, R::Done, true});
        check(M{Protocol::kFriendList, M::kAdd, R::Done, false});
        check(M{Protocol::kIgnoreList, M::kAdd, R::AlreadyListed, false});
        check(M{Protocol::kIgnoreList, M::kRemove, R::Done, false});
        // Every field is 15, and the result is cast from 15 even though no enumerator is named for
        // it.
        check(M{15, 15, static_cast<R>(15), false});
    }
};

}  // namespace ProtocolTest
