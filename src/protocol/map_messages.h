#pragma once
// The map exchange on arriving on a map: the server names the map with its checksum, the client
// says whether its cached copy is current, and only if not does the data follow.

#include "protocol/message.h"
#include "protocol/world_widths.h"

#include <cstdint>
#include <vector>

namespace Protocol {

/// Map numbers travel in 10 bits in the map messages (they are below 1024).
inline constexpr int kMapNumberBits = 10;
inline constexpr int kMapDataLengthBits = 24;

namespace Server {

/// Server message 44, map check: the client answers with 26 whether its cached copy is current.
///   map number   10 bits
///   checksum     32 bits  CRC-32 of the compressed map data
///   data length  24 bits
struct MapCheck {
    static constexpr ServerType kType = ServerType::MapCheck;
    uint16_t MapNumber = 0;
    uint32_t Checksum = 0;
    uint32_t DataLength = 0;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MapCheck&) const = default;
};

/// Server message 45, map data:
///   map number   10 bits
///   data length  24 bits
///   (padding to the next byte boundary)
///   data         data length bytes of compressed map data
/// A body shorter than its announced length reads as the bytes that are there, with Truncated
/// set; the consumer ignores such a message.
struct MapData {
    static constexpr ServerType kType = ServerType::MapData;
    uint16_t MapNumber = 0;
    std::vector<uint8_t> Data;
    bool Truncated = false;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MapData&) const = default;
};

/// Server message 30, player placed: the player's character stands at x, y of the map, which the
/// client switches to when it is not the current one (the map must be in its cache by then).
///   map number   10 bits
///   x            10 bits
///   y            10 bits
///   direction    2 bits   value + 1 is the facing direction (1..4)
/// Read refuses a short body, as the world messages do: zeros past the end would name map 0 at
/// 0, 0 and move the player off his map.
struct PlayerPlaced {
    static constexpr ServerType kType = ServerType::PlayerPlaced;
    static constexpr int kCoordinateBits = kFixedCoordinateBits;
    static constexpr int kDirectionBits = Protocol::kDirectionBits;
    uint16_t MapNumber = 0;
    uint16_t X = 0, Y = 0;
    uint8_t Direction = 1;  ///< 1..4

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const PlayerPlaced&) const = default;
};

/// Server message 46, map complete: empty; answered with client 18.
using MapComplete = EmptyMessage<ServerType, ServerType::MapComplete>;

}  // namespace Server

namespace Client {

/// Client message 26, map answer:
///   map number   10 bits
///   current      4 bits  1 when the cached copy is current, 0 when the data is needed
struct MapAnswer {
    static constexpr ClientType kType = ClientType::MapAnswer;
    static constexpr int kCurrentBits = 4;
    uint16_t MapNumber = 0;
    uint8_t Current = 0;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MapAnswer&) const = default;
};

/// Client message 18, arrived on the map (the answer to server 46): empty.
using ArrivedOnMap = EmptyMessage<ClientType, ClientType::ArrivedOnMap>;

}  // namespace Client
}  // namespace Protocol
