#pragma once
// The anti-cheat exchange: the client's periodic report, the server's challenge and its answer,
// and a command no client acts on. Their values are only watched by the server, never acted on.

#include "protocol/message.h"

#include <cstdint>

namespace Protocol {
namespace Client {

/// Client message 61, sent every 30 s while the game screen is shown:
///   pass counter                      32 bits
///   milliseconds since entering game  32 bits
struct AntiCheatReport {
    static constexpr ClientType kType = ClientType::AntiCheatReport;
    uint32_t PassCounter = 0;
    uint32_t MillisecondsInGame = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const AntiCheatReport&) const = default;
};

/// Client message 75, the answer to 114: its nonce (32 bits), then the pass counter (32 bits).
struct AntiCheatAnswer {
    static constexpr ClientType kType = ClientType::AntiCheatAnswer;
    uint32_t Nonce = 0;
    uint32_t PassCounter = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const AntiCheatAnswer&) const = default;
};

}  // namespace Client

namespace Server {

/// Server message 114, a challenge: nonce 32 bits, answered at once with client 75.
struct AntiCheatRequest {
    static constexpr ServerType kType = ServerType::AntiCheatRequest;
    uint32_t Nonce = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const AntiCheatRequest&) const = default;
};

/// Server message 115: command 8 bits. No command is defined, so the client ignores it.
struct AntiCheatCommand {
    static constexpr ServerType kType = ServerType::AntiCheatCommand;
    uint8_t Command = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const AntiCheatCommand&) const = default;
};

}  // namespace Server
}  // namespace Protocol
