#pragma once
// The music and sound effects the server asks for.

#include "protocol/message.h"

#include <cstdint>

namespace Protocol::Server {

/// Server messages 43 and 50: a kind, then a number of 8 bits.
///   43 music          kind 8 bits: 0 "mfx", 1 "jbox", 2 "oth" (others: no piece); number 0
///                     stops the music, else it names the piece prefix + three digits + ".mid"
///   50 sound effect   kind 2 bits: 0 plays effect number (others play nothing)
template <ServerType Type, int KindBits>
struct SoundRequest {
    static constexpr ServerType kType = Type;
    static constexpr int kKindBits = KindBits;
    static constexpr int kNumberBits = 8;
    uint8_t Kind = 0;
    uint8_t Number = 0;

    bool Read(TBitStream& stream) {
        Kind = static_cast<uint8_t>(stream.ReadBits(kKindBits));
        Number = static_cast<uint8_t>(stream.ReadBits(kNumberBits));
        return !stream.ReadPastEnd();
    }
    void Write(TBitStream& stream) const {
        stream.WriteBits(Kind, kKindBits);
        stream.WriteBits(Number, kNumberBits);
        stream.PadToByte();
    }
    bool operator==(const SoundRequest&) const = default;
};
using Music = SoundRequest<ServerType::Music, 8>;
using SoundEffect = SoundRequest<ServerType::SoundEffect, 2>;

}  // namespace Protocol::Server
