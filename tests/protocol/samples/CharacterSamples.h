/*
 * Gives the round-trip samples for the experience and own-status messages, handed to check from
 * the widest values down to the default-built message.
 */
#pragma once

#include "protocol/character_messages.h"

#include "MessageSamples.h"

namespace ProtocolTest {

template <>
struct Samples<Protocol::Server::ExperienceGained> {
    static void Each(auto&& check) {
        using Protocol::Server::ExperienceGained;
        check(ExperienceGained{Top(ExperienceGained::kAmountBits)});
        check(ExperienceGained{Top(ExperienceGained::kSmallAmountBits)});  // the escape value itself
        // This is one below the escape value, so it is the largest amount that still fits the
        // small field.
        check(ExperienceGained{Top(ExperienceGained::kSmallAmountBits) - 1});
        check(ExperienceGained{0});
    }
};

template <>
struct Samples<Protocol::Server::OwnStatusValues> {
    static void Each(auto&& check) {
        check(Protocol::Server::OwnStatusValues{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
        check(Protocol::Server::OwnStatusValues{65535, 1, 2, 3, 4});
        // A default-built message keeps every status value at its zero start.
        check(Protocol::Server::OwnStatusValues{});
    }
};

}  // namespace ProtocolTest
