#pragma once
// The game state that sizes the fields of the world messages. Both sides hold it: the client
// reads with its awareness list and current map, the server writes with its mirror of that
// client's list, so the two agree as long as the lists do. Never looked up inside a message: the
// caller passes the values it holds when the message is handled or written.

#include "protocol/encodings.h"

#include <cstdint>

namespace Protocol {

/// Map coordinates, directions and NPC instance ids as the world messages carry them.
inline constexpr int kDirectionBits = 2;         ///< value + 1 is the direction 1..4
inline constexpr int kFixedCoordinateBits = 10;  ///< x, y of the messages that name any tile
inline constexpr int kNPCInstanceIdBits = 30;    ///< the instance id in client requests

struct WorldWidths {
    /// L: objects in the awareness list (below 2^31). Every 14 and 15 changes it, and with it the
    /// widths of the messages after it.
    uint32_t ListLength = 0;
    /// The current map's size in tiles.
    uint32_t MapWidth = 0;
    uint32_t MapHeight = 0;
    /// `CurrentNPCIDBits`: the width of NPC instance ids in message 14 (messages 12 and 116).
    uint8_t CurrentNPCIDBits = 0;

    /// A list index, 0..L-1: W(L) bits. With an empty list it is one bit that names nothing.
    int ListIndexBits() const { return BitWidth(ListLength); }
    /// An object number, 0 for the player's own character and k for list index k-1: W(L+1) bits.
    int ObjectNumberBits() const { return BitWidth(ListLength + 1); }
    int XBits() const { return BitWidth(MapWidth); }
    int YBits() const { return BitWidth(MapHeight); }

    bool IsListIndex(uint32_t index) const { return index < ListLength; }
    bool IsObjectNumber(uint32_t number) const { return number <= ListLength; }

    bool operator==(const WorldWidths&) const = default;
};

}  // namespace Protocol
