#pragma once
// Server message 121: the screen tints laid over the game area (night, caves, magic).

#include "protocol/message.h"

#include <cstdint>

namespace Protocol::Server {

/// Server message 121, screen tint:
///   blue tint      1 bit   every pixel's red becomes 0 and its blue is raised by 70
///   colour offset  1 bit
///   if set:        red, green, blue offsets  9 bits each, the offset + 255 (−255..256)
/// Without the offset flag the offsets read as 0.
struct ScreenTint {
    static constexpr ServerType kType = ServerType::ScreenTint;
    static constexpr int kOffsetBits = 9;
    static constexpr int kOffsetBias = 255;

    bool BlueTint = false;
    bool ColourOffset = false;
    int16_t RedOffset = 0, GreenOffset = 0, BlueOffset = 0;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ScreenTint&) const = default;
};

}  // namespace Protocol::Server
