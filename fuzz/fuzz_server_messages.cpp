// Every server message struct reads any body without fault. The first byte is the server type as
// the catalogue numbers it, read through that type's struct from the one list
// (protocol/server_messages.h), so a struct added there is fuzzed without a change here; the next
// seven give the world state that sizes the world messages' fields (list length 16 bits, map width
// and height 11 bits each, NPC id width 5 bits), the rest is the body. The same bytes size the
// messages that follow the player's party and cached name lists.
#include "protocol/catalogue.h"
#include "protocol/server_messages.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace {

constexpr size_t kContextBytes = 7;

Protocol::WorldWidths ContextFrom(const uint8_t* bytes) {
    Protocol::WorldWidths widths;
    widths.ListLength = static_cast<uint32_t>(bytes[0] | bytes[1] << 8);
    widths.MapWidth = static_cast<uint32_t>(bytes[2] | bytes[3] << 8) & 0x7FF;
    widths.MapHeight = static_cast<uint32_t>(bytes[4] | bytes[5] << 8) & 0x7FF;
    widths.CurrentNPCIDBits = bytes[6] & 31;
    return widths;
}

Protocol::Server::PartySize PartyFrom(const uint8_t* bytes) { return {bytes[0]}; }

Protocol::Server::CachedListSizes ListsFrom(const uint8_t* bytes) {
    return {static_cast<uint32_t>(bytes[2] | bytes[3] << 8), static_cast<uint32_t>(bytes[4] | bytes[5] << 8)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 + kContextBytes) return 0;
    const uint8_t type = data[0];
    if (!Protocol::FindServerMessage(type)) return 0;
    const Protocol::WorldWidths widths = ContextFrom(data + 1);
    TBitStream body(0, 420, 420);
    const size_t header = 1 + kContextBytes;
    if (size > header) body.WriteBytes(data + header, static_cast<int64_t>(size - header));
    body.Seek(0);
    Protocol::Server::VisitMessageStruct(type, [&](auto* kind) {
        std::remove_pointer_t<decltype(kind)> message;
        const uint8_t* context = data + 1;
        if constexpr (requires { message.Read(body, widths); })
            Protocol::ReadMessage(message, body, widths);
        else if constexpr (requires { message.Read(body, PartyFrom(context)); })
            Protocol::ReadMessage(message, body, PartyFrom(context));
        else if constexpr (requires { message.Read(body, ListsFrom(context)); })
            Protocol::ReadMessage(message, body, ListsFrom(context));
        else
            Protocol::ReadMessage(message, body);
    });
    return 0;
}
