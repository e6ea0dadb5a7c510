/*
 * Supplies round-trip samples for the hotkey, stat, spell and character-statistics messages. Most
 * messages get one sample at their fields' tops and one at zero, and outcome enums also get a raw
 * value of 15. ExperienceDetails is built from its own kWidths and MaxValue tables. This yields
 * samples at every value's ceiling, at its first escape, one below it and at default.
 */
#pragma once

#include "protocol/hotkey_messages.h"
#include "protocol/skill_messages.h"

#include "MessageSamples.h"

#include <cstdint>

namespace ProtocolTest {

template <>
struct Samples<Protocol::Client::HotkeyAssignment> {
    static void Each(auto&& check) {
        using M = Protocol::Client::HotkeyAssignment;
        check(M{7, 1023});
        check(M{5, 0});
        // Slot 0 holding kNoneItem.
        check(M{0, Protocol::kNoneItem});
    }
};

template <>
struct Samples<Protocol::Client::RaiseStat> {
    static void Each(auto&& check) {
        check(Protocol::Client::RaiseStat{7});
        check(Protocol::Client::RaiseStat{0});
    }
};

template <>
struct Samples<Protocol::Client::MoveSpell> {
    static void Each(auto&& check) {
        // 15 and 15 bound both spell slots.
        check(Protocol::Client::MoveSpell{15, 15});
        check(Protocol::Client::MoveSpell{0, 0});
    }
};

template <>
struct Samples<Protocol::Client::LearnSpell> {
    static void Each(auto&& check) {
        // Every bit of the NPC instance id is set, and the spell field is 31.
        check(Protocol::Client::LearnSpell{(1u << Protocol::kNPCInstanceIdBits) - 1, 31});
        check(Protocol::Client::LearnSpell{0, 0});
    }
};

template <>
struct Samples<Protocol::Client::ForgetSpell> {
    static void Each(auto&& check) {
        check(Protocol::Client::ForgetSpell{31});
        check(Protocol::Client::ForgetSpell{0});
    }
};

template <>
struct Samples<Protocol::Server::StatRaiseResult> {
    static void Each(auto&& check) {
        using M = Protocol::Server::StatRaiseResult;
        using R = Protocol::Server::StatRaiseOutcome;
        check(M{R::Raised, 7});
        check(M{R::Raised, 0});
        // A raw outcome of 15 next to the named Raised and Refused.
        check(M{static_cast<R>(15), 0});
        check(M{R::Refused, 0});
    }
};

template <>
struct Samples<Protocol::Server::ExperienceDetails> {
    static void Each(auto&& check) {
        using M = Protocol::Server::ExperienceDetails;
        // The first three are filled per value below, and zero stays as constructed.
        M largest, steps, stepsLess, zero;
        for (int i = 0; i < M::kValueCount; ++i) {
            const int w1 = M::kWidths[static_cast<size_t>(i)][0];
            largest.Values[static_cast<size_t>(i)] = M::MaxValue(i);
            // If the first width w1 were 4, this sets 15, the first value that escapes, while
            // stepsLess gets 14, the last that fits.
            steps.Values[static_cast<size_t>(i)] = (1u << w1) - 1;  // the first escape
            stepsLess.Values[static_cast<size_t>(i)] = (1u << w1) - 2;
        }
        check(largest);
        check(steps);
        check(stepsLess);
        check(zero);
    }
};

template <>
struct Samples<Protocol::Server::SpellLearnResult> {
    static void Each(auto&& check) {
        using M = Protocol::Server::SpellLearnResult;
        // A raw outcome of 15, with 31, 15 and kMaxGold at their tops.
        check(M{static_cast<Protocol::Server::SpellLearnOutcome>(15), 31, 15, M::kMaxGold});
        check(M{Protocol::Server::SpellLearnOutcome::Learned, 0, 0, 0});
    }
};

template <>
struct Samples<Protocol::Server::SpellForgetResult> {
    static void Each(auto&& check) {
        using M = Protocol::Server::SpellForgetResult;
        // A raw outcome of 15 with the spell field at 31.
        check(M{static_cast<Protocol::Server::SpellForgetOutcome>(15), 31});
        check(M{Protocol::Server::SpellForgetOutcome::Forgotten, 0});
    }
};

template <>
struct Samples<Protocol::Server::CharacterResetResult> {
    static void Each(auto&& check) {
        check(Protocol::Server::CharacterResetResult{15});
        check(Protocol::Server::CharacterResetResult{0});
    }
};

template <>
struct Samples<Protocol::Server::BaseStatistics> {
    static void Each(auto&& check) {
        // All six statistics at 255, then distinct small values, then default.
        check(Protocol::Server::BaseStatistics{{255, 255, 255, 255, 255, 255}});
        check(Protocol::Server::BaseStatistics{{1, 2, 3, 4, 5, 6}});
        check(Protocol::Server::BaseStatistics{});
    }
};

}  // namespace ProtocolTest
