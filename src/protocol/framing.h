#pragma once
// How messages travel as bytes, for both ends of a connection: the frame headers in each
// direction and the byte scramblers.
//
// Server frame:  type (1..121); total length L if L < 255, else 255 followed by L as 16-bit
//                little-endian; types 2 and 10 in the short form carry one more byte (0) so their
//                short form reads like a client frame; then the body.
// Client frame:  type; total length L (16-bit little-endian, these 3 bytes included); the body.
//
// Scrambling: every byte from the client has C, then F (once the handshake created it), then D
// added (mod 256); every byte from the server has E, B and A added. Each generator gives one
// ScrambleByte() per byte, so both ends must process every byte exactly once and in order.

#include "library/LaggedFibonacci.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Protocol {

inline constexpr size_t kClientHeaderLength = 3;
inline constexpr uint32_t kMaxFrameLength = 65535;
inline constexpr uint8_t kLongFrameMarker = 255;

enum class FrameStatus : uint8_t {
    Incomplete,  ///< wait for more bytes
    Complete,    ///< a whole frame is buffered
    Invalid,     ///< the stream cannot be framed any further: close the connection
};

struct FrameHeader {
    uint8_t Type = 0;
    uint32_t HeaderLength = 0;
    uint32_t TotalLength = 0;  ///< header included
};

/// Header length of a server frame of the given type and total length.
uint32_t ServerHeaderLength(uint8_t type, uint32_t totalLength);

/// Looks at the start of buffered server bytes. Invalid: a type above 121, or a total length
/// smaller than the frame's own header.
FrameStatus ParseServerFrame(const uint8_t* data, size_t count, FrameHeader& header);
/// Appends a server frame (short header whenever the total is below 255). False, and nothing
/// appended, when the frame would exceed 65535 bytes.
bool AppendServerFrame(std::vector<uint8_t>& out, uint8_t type, const uint8_t* body,
                       size_t bodyLength);

/// Looks at the start of buffered client bytes. Invalid: a total length below 3.
FrameStatus ParseClientFrame(const uint8_t* data, size_t count, FrameHeader& header);
/// Appends a client frame. False, and nothing appended, when it would exceed 65535 bytes.
bool AppendClientFrame(std::vector<uint8_t>& out, uint8_t type, const uint8_t* body,
                       size_t bodyLength);

/// The six generators of one connection, as each end keeps them.
class TScramblerSet {
public:
    /// Every generator seeded with 0 and no F, as before the first connect.
    TScramblerSet() = default;

    /// A new connection: C, B, D, E from their fixed seeds, A from the hello's tick, no F.
    void Start(uint32_t tick);
    /// The server learns the tick only from the hello, after C and D have run over it.
    void SeedA(uint32_t tick) { A.Seed(tick); }
    /// Creates F from the handshake's seed.
    void SeedF(uint32_t seed);
    void DropF() { F.reset(); }
    bool HasF() const { return F.has_value(); }

    /// Client to server: the sender adds, the receiver subtracts.
    void ScrambleUpstream(uint8_t* data, size_t count);
    void DescrambleUpstream(uint8_t* data, size_t count);
    /// Server to client: the sender adds, the receiver subtracts.
    void ScrambleDownstream(uint8_t* data, size_t count);
    void DescrambleDownstream(uint8_t* data, size_t count);

private:
    uint8_t UpstreamKey();
    uint8_t DownstreamKey();

    LaggedFibonacci A, B, C, D, E;
    std::optional<LaggedFibonacci> F;
};

/// The server's end of one client connection, without the socket: bytes from the client are
/// descrambled and framed into client messages; server messages are framed and scrambled.
///
/// The first client message (the hello) is scrambled without F. Only its bytes are descrambled
/// before the handshake creates F, even when later bytes arrived in the same read.
class TClientLink {
public:
    TClientLink();

    struct Message {
        uint8_t Type = 0;
        std::vector<uint8_t> Body;
    };

    /// Bytes as they came from the socket.
    void Receive(const uint8_t* data, size_t count);
    /// The next complete client message. Incomplete also while the bytes after the hello wait for
    /// F. Invalid: the client broke the framing; drop it.
    FrameStatus NextMessage(Message& message);

    /// Seeds A from the hello's tick; call before sending anything.
    void HelloReceived(uint32_t tick) { Scramblers.SeedA(tick); }
    /// Frames and scrambles a server message onto Outgoing. False when the body is too long.
    bool Send(uint8_t type, const uint8_t* body, size_t bodyLength);
    bool Send(uint8_t type, const std::vector<uint8_t>& body) {
        return Send(type, body.data(), body.size());
    }
    /// Scrambles bytes onto Outgoing as they are: a frame built by hand, or a part of one.
    void SendBytes(const uint8_t* data, size_t count);
    /// Seeds F; call right after sending the handshake with this seed.
    void HandshakeSent(uint32_t seed) { Scramblers.SeedF(seed); }

    /// Scrambled bytes waiting for the socket; the caller removes what it has sent.
    std::vector<uint8_t> Outgoing;

private:
    bool MayDescramble() const { return !HelloFramed || Scramblers.HasF(); }
    /// Descrambles raw bytes until `want` plain bytes are buffered (or none are left).
    void DescrambleUpTo(size_t want);

    TScramblerSet Scramblers;
    std::vector<uint8_t> Raw;    ///< still scrambled
    std::vector<uint8_t> Plain;  ///< descrambled, not yet framed
    size_t RawStart = 0;
    bool HelloFramed = false;
};

}  // namespace Protocol
