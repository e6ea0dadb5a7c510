#pragma once
// What every message struct shares. A struct has its type (`kType`), its fields, `Write`, which
// ends the body with PadToByte(), and `Read`. The login, map and interface messages read any body:
// reading past the end yields zero bits, counts are bounded by their field width, and every value
// that indexes something is documented with its wire range for the consumer to check. The world
// (player placed among them), chat, sound, character and inventory messages return whether the
// body held a message: false when it was short or named something its context rules out (a list
// index past the awareness list); the consumer then ignores the message. Messages whose widths
// depend on the game's state take that state as a context argument of both Read and Write.

#include "library/TBitStream.h"
#include "protocol/catalogue.h"

#include <type_traits>

namespace Protocol {

/// A message without fields.
template <typename TypeEnum, TypeEnum Type>
struct EmptyMessage {
    static constexpr TypeEnum kType = Type;
    bool Read(TBitStream&) { return true; }
    void Write(TBitStream&) const {}
    bool operator==(const EmptyMessage&) const = default;
};

/// Reads a message through whichever form its Read has; true when the body held one. A Read
/// without a result reads any body, so it always counts as read.
template <typename M, typename... Context>
bool ReadMessage(M& message, TBitStream& body, const Context&... context) {
    if constexpr (std::is_void_v<decltype(message.Read(body, context...))>) {
        message.Read(body, context...);
        return true;
    } else {
        return message.Read(body, context...);
    }
}

}  // namespace Protocol
