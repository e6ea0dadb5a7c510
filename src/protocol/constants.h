#pragma once
// Values the client, tarnel-server and the tests share. The protocol leaves them to us; they are
// fixed here once for every program of the project.

#include <cstdint>
#include <optional>
#include <string>

namespace Protocol {

/// The game server's TCP port.
inline constexpr uint16_t kServerPort = 4610;
/// The default game server host (`ServerHost`).
inline constexpr const char* kServerHost = "127.0.0.1";
/// Development override of host and port, read once at start-up: "host" or "host:port".
inline constexpr const char* kServerEnvironment = "TARNEL_SERVER";

/// The client version carried in the hello and refused with message 10.
inline constexpr uint8_t kVersionMajor = 0;
inline constexpr uint8_t kVersionMinor = 36;
inline constexpr uint8_t kVersionPatch = 1;

/// Fixed seeds of the scrambler generators (A is seeded with the client's tick count, F with the
/// handshake's seed).
inline constexpr uint32_t kScramblerSeedC = 0x3C6EF372u;
inline constexpr uint32_t kScramblerSeedB = 0xA54FF53Au;
inline constexpr uint32_t kScramblerSeedD = 7;
inline constexpr uint32_t kScramblerSeedE = 13;

struct ServerAddress {
    std::string host = kServerHost;
    uint16_t port = kServerPort;
};

/// Parses a TARNEL_SERVER value: "host" or "host:port" (port 1..65535). Anything else — an empty
/// host, a port that is not a number or out of range, stray characters — gives no value, and the
/// caller keeps the defaults.
std::optional<ServerAddress> ParseServerAddress(const std::string& text);

/// The server address for this run: TARNEL_SERVER when set and valid, else the defaults.
ServerAddress ServerAddressFromEnvironment();

}  // namespace Protocol
