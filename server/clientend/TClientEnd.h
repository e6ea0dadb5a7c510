#pragma once
// The client's end of the protocol without a socket or a user interface: client messages framed
// and scrambled onto Outgoing, server bytes descrambled and framed into Received. It seeds its
// scramblers exactly as the game client does, so the server cannot tell them apart. Used by the
// server's tests, the load client and the fuzz target.

#include "library/TBitStream.h"
#include "protocol/catalogue.h"
#include "protocol/constants.h"
#include "protocol/framing.h"
#include "protocol/login_messages.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace TarnelClientEnd {

struct ServerFrame {
    uint8_t Type = 0;
    std::vector<uint8_t> Body;

    /// Reads the body as message M (M::kType must be this frame's type).
    template <typename M>
    M As() const {
        TBitStream in(0, 256, 256);  // bodies are small; the defaults are tens of kilobytes
        if (!Body.empty()) {
            in.WriteBytes(Body.data(), static_cast<int64_t>(Body.size()));
            in.Seek(0);
        }
        M message;
        message.Read(in);
        return message;
    }
};

class TClientEnd {
public:
    TClientEnd() = default;

    /// Fresh scramblers for a new connection, as Connect seeds them.
    void Start(uint32_t tick);
    /// Starts a connection and sends the hello with this tick and identifier.
    void SendHello(uint32_t tick, uint32_t identifier = 0, uint8_t major = Protocol::kVersionMajor,
                   uint8_t minor = Protocol::kVersionMinor,
                   uint8_t patch = Protocol::kVersionPatch);

    template <typename M>
    void Send(const M& message) {
        TBitStream body(0, 256, 256);
        message.Write(body);
        SendRaw(Protocol::TypeByte(M::kType), body.ReadAll());
    }
    /// Any type and body, framed and scrambled as the client would.
    void SendRaw(uint8_t type, const std::vector<uint8_t>& body);
    /// Bytes scrambled as they are, without a frame (for malformed streams).
    void SendUnframed(const std::vector<uint8_t>& bytes);

    /// Bytes from the server. Framing the handshake creates generator F at once, as the client
    /// does, so messages sent afterwards carry it.
    void Receive(const uint8_t* data, size_t count);

    /// Removes and returns the first received frame of the type, if any.
    std::optional<ServerFrame> Take(uint8_t type);
    template <typename M>
    std::optional<M> Take() {
        auto frame = Take(Protocol::TypeByte(M::kType));
        if (!frame) return std::nullopt;
        return frame->template As<M>();
    }
    bool Has(uint8_t type) const;

    std::deque<ServerFrame> Received;
    std::vector<uint8_t> Outgoing;  ///< scrambled, for the socket
    bool Broken = false;            ///< the server's framing could not be parsed
    bool Handshaken = false;

private:
    Protocol::TScramblerSet Scramblers;
    std::vector<uint8_t> Plain;
};

/// A blocking loopback connection around a TClientEnd, for tests.
class TLoopbackClient {
public:
    TLoopbackClient() = default;
    ~TLoopbackClient();
    TLoopbackClient(const TLoopbackClient&) = delete;
    TLoopbackClient& operator=(const TLoopbackClient&) = delete;

    /// To the loopback address, from `from` (a 127.x.y.z address) when given.
    bool Connect(uint16_t port, const char* from = nullptr);
    void Close();
    /// Sends what the socket takes at once, without waiting; the rest stays in Outgoing.
    size_t SendAvailable();
    /// Sends Outgoing, then reads for up to timeoutMs (stopping early once bytes came).
    bool Pump(int timeoutMs);
    /// Pumps until a frame of the type is received, the server closes, or the time is up.
    std::optional<ServerFrame> WaitFor(uint8_t type, int timeoutMs = 5000);
    template <typename M>
    std::optional<M> WaitFor(int timeoutMs = 5000) {
        auto frame = WaitFor(Protocol::TypeByte(M::kType), timeoutMs);
        if (!frame) return std::nullopt;
        return frame->template As<M>();
    }
    /// True once the server closed the connection (pumping until then, up to timeoutMs).
    bool WaitForClose(int timeoutMs = 5000);

    TClientEnd End;
    bool PeerClosed = false;

private:
    int Fd = -1;
};

}  // namespace TarnelClientEnd
