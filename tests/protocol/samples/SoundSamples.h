/*
 * Hands check SoundRequest samples for any kind width: kind and number at the top of their fields,
 * the top kind with a small number, small values, and a default-built message.
 */
#pragma once

#include "protocol/sound_messages.h"

#include "MessageSamples.h"

#include <cstdint>

namespace ProtocolTest {

template <Protocol::ServerType Type, int KindBits>
struct Samples<Protocol::Server::SoundRequest<Type, KindBits>> {
    static void Each(auto&& check) {
        using M = Protocol::Server::SoundRequest<Type, KindBits>;
        check(M{static_cast<uint8_t>(Top(KindBits)), static_cast<uint8_t>(Top(M::kNumberBits))});
        check(M{static_cast<uint8_t>(Top(KindBits)), 5});
        check(M{1, 5});
        check(M{});
    }
};

}  // namespace ProtocolTest
