#pragma once
// The messages as the connection queues them: a type byte and a body, owned. What a body holds is
// described once, by its struct in src/protocol.

#include <cstdint>
#include <memory>

#include "library/TBitStream.h"

/// A message to send: its type and its body, owned.
struct ClientMessage {
    uint8_t Type = 0;
    std::unique_ptr<TBitStream> Body;
    /// Set by a waiting handler that took the message as its answer: the type's owner then skips it
    /// (a type both owned and awaited is handled once).
    bool Taken = false;

    ClientMessage() : Body(std::make_unique<TBitStream>()) {}
    ClientMessage(uint8_t type, TBitStream* body) : Type(type), Body(body) {}
};

/// A new body holding a protocol message, written by its struct (with the context its Write
/// takes besides the stream, if any).
template <typename M, typename... Context>
TBitStream* WriteBody(const M& message, const Context&... context) {
    auto* body = new TBitStream(0, 50, 50);
    message.Write(*body, context...);
    return body;
}

/// A received message: its type and its body, owned, positioned at its start.
struct ServerMessage {
    uint8_t Type = 0;
    std::unique_ptr<TBitStream> Body;
    /// Set by a waiting handler that took the message as its answer: the type's owner then skips it
    /// (a type both owned and awaited is handled once).
    bool Taken = false;

    ServerMessage() : Body(std::make_unique<TBitStream>()) {}
    ServerMessage(uint8_t type, TBitStream* body) : Type(type), Body(body) {}
};
