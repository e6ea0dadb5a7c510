/*
 * Gives the round-trip samples for the four anti-cheat messages. Each Samples specialization hands
 * its messages one at a time to the check callable: an all-ones case first, then a small or zero
 * case, so both ends of every field are sent.
 */
#pragma once

#include "protocol/anti_cheat_messages.h"

#include "MessageSamples.h"

#include <cstdint>

namespace ProtocolTest {

template <>
struct Samples<Protocol::Client::AntiCheatReport> {
    static void Each(auto&& check) {
        check(Protocol::Client::AntiCheatReport{0xFFFFFFFFu, 0xFFFFFFFFu});
        check(Protocol::Client::AntiCheatReport{7, 30000});
    }
};

template <>
struct Samples<Protocol::Client::AntiCheatAnswer> {
    static void Each(auto&& check) {
        check(Protocol::Client::AntiCheatAnswer{0xFFFFFFFFu, 0xFFFFFFFFu});
        // The top and bottom bits are both set, and the second field is zero.
        check(Protocol::Client::AntiCheatAnswer{0x80000001u, 0});
    }
};

template <>
struct Samples<Protocol::Server::AntiCheatRequest> {
    static void Each(auto&& check) {
        check(Protocol::Server::AntiCheatRequest{0xFFFFFFFFu});
        check(Protocol::Server::AntiCheatRequest{0});
    }
};

template <>
struct Samples<Protocol::Server::AntiCheatCommand> {
    static void Each(auto&& check) {
        check(Protocol::Server::AntiCheatCommand{255});
        check(Protocol::Server::AntiCheatCommand{0});
    }
};

}  // namespace ProtocolTest
