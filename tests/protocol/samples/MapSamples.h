/*
 * Supplies round-trip samples for the map messages. Each sample set starts with the largest values
 * the map-number, data-length and coordinate bit widths allow, computed with Top. Next comes an
 * ordinary middle sample, then a default-constructed one. SampleMapData is a small fixed map
 * payload that the MapData set reuses.
 */
#pragma once

#include "protocol/map_messages.h"

#include "MessageSamples.h"

#include <cstdint>
#include <vector>

namespace ProtocolTest {

// Map 77 with six bytes, including both 0 and 255, and the flag false.
inline Protocol::Server::MapData SampleMapData() { return {77, {1, 2, 3, 0, 255, 9}, false}; }

template <>
struct Samples<Protocol::Server::MapCheck> {
    static void Each(auto&& check) {
        using namespace Protocol;
        // The cast to uint16_t assumes kMapNumberBits is at most 16. The middle field is all 32
        // bits set.
        check(Server::MapCheck{static_cast<uint16_t>(Top(kMapNumberBits)), 0xFFFFFFFFu, Top(kMapDataLengthBits)});
        check(Server::MapCheck{1023, 0xFEDCBA98, 0xFFFFFF});
        check(Server::MapCheck{});
    }
};

template <>
struct Samples<Protocol::Server::MapData> {
    static void Each(auto&& check) {
        using namespace Protocol;
        // The Data vector is sized after construction, so its length hits Top(kMapDataLengthBits).
        Server::MapData longest{static_cast<uint16_t>(Top(kMapNumberBits)), {}, false};
        longest.Data.resize(Top(kMapDataLengthBits));
        // i * 7 is truncated to a byte, so values wrap and vary; for example, i = 37 gives 259,
        // stored as 3.
        for (size_t i = 0; i < longest.Data.size(); ++i) longest.Data[i] = static_cast<uint8_t>(i * 7);
        check(longest);
        check(SampleMapData());
        check(Server::MapData{});
    }
};

template <>
struct Samples<Protocol::Server::PlayerPlaced> {
    static void Each(auto&& check) {
        using namespace Protocol;
        // One top coordinate serves both coordinate fields.
        const auto top = static_cast<uint16_t>(Top(kFixedCoordinateBits));
        check(Server::PlayerPlaced{static_cast<uint16_t>(Top(kMapNumberBits)), top, top, 4});
        check(Server::PlayerPlaced{1023, 5, 1023, 4});
        check(Server::PlayerPlaced{});
    }
};

template <>
struct Samples<Protocol::Client::MapAnswer> {
    static void Each(auto&& check) {
        using namespace Protocol;
        // The second field is cast to uint8_t, so kCurrentBits must be at most 8.
        check(Client::MapAnswer{static_cast<uint16_t>(Top(kMapNumberBits)),
                                static_cast<uint8_t>(Top(Client::MapAnswer::kCurrentBits))});
        check(Client::MapAnswer{1023, 1});
        check(Client::MapAnswer{});
    }
};

}  // namespace ProtocolTest
