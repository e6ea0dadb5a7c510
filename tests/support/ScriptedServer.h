#pragma once
// A scripted game server for tests: listens on 127.0.0.1 at an ephemeral port, accepts one client
// and speaks the server's side of the framing and scrambling from the protocol module. A test
// drives it pass by pass with Pump(), beside the client it tests; replies come from handlers per
// client message type, or are sent directly.

#include "library/TBitStream.h"
#include "protocol/framing.h"
#include "protocol/login_messages.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

class TScriptedServer {
public:
    using Message = Protocol::TClientLink::Message;
    using Handler = std::function<void(TScriptedServer&, const Message&)>;

    TScriptedServer();
    ~TScriptedServer();
    TScriptedServer(const TScriptedServer&) = delete;
    TScriptedServer& operator=(const TScriptedServer&) = delete;

    uint16_t Port() const { return ListenPort; }

    /// Accepts a waiting client, reads and frames what arrived (running the handlers), writes
    /// what is pending. Never blocks.
    void Pump();

    /// Runs handler for every client message of the type, after it was recorded.
    void On(uint8_t clientType, Handler handler) { Handlers[clientType] = std::move(handler); }

    /// Frames and sends a protocol message. Sending the handshake also creates F on this side.
    template <typename M>
    void Send(const M& message) {
        TBitStream body;
        message.Write(body);
        SendFrame(Protocol::TypeByte(M::kType), body.ReadAll());
        if constexpr (std::is_same_v<M, Protocol::Server::Handshake>) Link.HandshakeSent(message.Seed);
    }
    void SendFrame(uint8_t type, const std::vector<uint8_t>& body);
    /// Scrambles and sends bytes as they are: part of a frame, or a malformed one.
    void SendBytes(const std::vector<uint8_t>& plain);
    /// Closes the client's socket.
    void CloseClient();
    /// After the client went (closed by either side), lets its next connection in on a fresh link,
    /// as a client returning from the title screen connects again. Received keeps every message.
    void AcceptAgain();

    bool HasClient() const { return ClientFd >= 0; }
    /// The client closed its side (or the socket failed).
    bool ClientGone = false;
    /// The client broke the framing.
    bool FramingBroken = false;
    /// Every client message framed so far, in order.
    std::vector<Message> Received;
    /// Every byte that arrived, still scrambled.
    std::vector<uint8_t> Wire;
    /// The hello, once read; its tick seeded scrambler A.
    std::optional<Protocol::Client::Hello> Hello;

private:
    void Accept();
    void Read();
    void Write();

    int ListenFd = -1;
    int ClientFd = -1;
    uint16_t ListenPort = 0;
    Protocol::TClientLink Link;
    std::map<uint8_t, Handler> Handlers;
    size_t ConnectionStart = 0;  ///< the first of Received on the current connection
};
