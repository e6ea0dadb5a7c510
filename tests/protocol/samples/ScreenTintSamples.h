#pragma once

#include "protocol/screen_tint.h"

#include "MessageSamples.h"

namespace ProtocolTest {

template <>
struct Samples<Protocol::Server::ScreenTint> {
    static void Each(auto&& check) {
        using Protocol::Server::ScreenTint;
        // The offsets' field runs from -bias to its top less the bias.
        constexpr int16_t kLowest = -ScreenTint::kOffsetBias;
        constexpr auto kHighest = static_cast<int16_t>(Top(ScreenTint::kOffsetBits) - ScreenTint::kOffsetBias);
        check(ScreenTint{true, true, kHighest, kHighest, kHighest});
        check(ScreenTint{true, true, kLowest, kLowest, kLowest});
        check(ScreenTint{false, true, -40, 0, 90});
        check(ScreenTint{true, false, 0, 0, 0});
        check(ScreenTint{});
    }
};

}  // namespace ProtocolTest
