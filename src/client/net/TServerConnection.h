#pragma once
// TServerConnection: the client's one link to the game server. Outgoing messages wait in a queue
// until Flush frames, scrambles and sends them; Receive descrambles what arrived and frames it into
// the received list, which the main loop handles and empties every pass.

#include "client/net/Messages.h"
#include "library/LinkedList.h"
#include "library/TBitStream.h"
#include "library/TConnection.h"
#include "protocol/framing.h"
#include "protocol/login_messages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TServerConnection {
public:
    enum : uint8_t {
        kStateIdle = 0,  ///< idle or closed
        kStateHelloSent = 1,
        kStateAnswered = 2,  ///< the handshake (server 2) was framed
    };
    static constexpr int kReceiveChunk = 20000;
    static constexpr size_t kSendPerPass = 1000;
    static constexpr const char* kNotFoundCaption = "Game server not found";
    static constexpr const char* kNotFoundText =
        "Can't connect to the game server.\nCheck your internet connection\nand try again.";

    TServerConnection();
    ~TServerConnection();
    TServerConnection(const TServerConnection&) = delete;
    TServerConnection& operator=(const TServerConnection&) = delete;

    uint8_t State() const { return StateValue; }
    bool HasConnection() const { return Connection != nullptr; }

    /// Queues a message; the connection takes ownership of body. Nothing is sent before Flush.
    void QueueClientMessage(uint8_t type, TBitStream* body);
    /// Writes a protocol message into a new body and queues it.
    template <typename M>
    void Queue(const M& message) {
        QueueClientMessage(Protocol::TypeByte(M::kType), WriteBody(message));
    }

    /// Connects to host at the server port and queues the hello. Called only when idle. On
    /// failure shows the "not found" notice and stays idle; returns whether it connected.
    bool Connect(const std::string& host);
    /// Back to idle; drops every message and buffered byte. With notify, and only if a connection
    /// existed, queues one lost-connection message (server type 1) for the main loop.
    void Disconnect(bool notify);
    /// One non-blocking poll: receive, descramble, frame. Framing the handshake (server 2) sets
    /// state 2 and creates generator F from its seed.
    void Receive();
    /// Frames, scrambles and sends the queue; at most kSendPerPass bytes go to the socket.
    void Flush();

    /// Framed messages waiting for the main loop (owning).
    LinkedList<ServerMessage> ReceivedMessages{true};

    /// The TCP port Connect uses.
    uint16_t Port;

    // Exposed for tests and benchmarks: the byte-level steps of Receive.
    /// Descrambles and frames bytes as if they had just been received.
    void ReceiveBytes(const uint8_t* data, size_t count);
    size_t BufferedReceiveBytes() const { return ReceiveBuffer.size(); }
    /// Frames rejected so far (a type above 121, a length shorter than its header).
    uint32_t FramingErrors = 0;
    size_t BufferedSendBytes() const { return SendBuffer.size(); }
    int32_t QueuedMessages() const { return SendQueue.Count(); }

private:
    void FrameMessages();

    std::unique_ptr<TConnection> Connection;
    uint8_t StateValue = kStateIdle;
    std::vector<uint8_t> ReceiveBuffer;
    std::vector<uint8_t> SendBuffer;
    LinkedList<ClientMessage> SendQueue{true};
    Protocol::TScramblerSet Scramblers;
};

/// The one connection of the program, created before the main loop starts.
extern TServerConnection* ServerConnection;
/// Where Connect goes: 127.0.0.1:4610 unless TARNEL_SERVER says otherwise (read at start-up).
extern std::string ServerHost;
extern uint16_t ServerPort;
/// Hardware addresses for the hello, queried at start-up (at most 15 are sent).
extern std::vector<Protocol::MacAddress> AdapterAddresses;

/// Reads TARNEL_SERVER into ServerHost and ServerPort.
void ReadServerAddress();
/// Fills AdapterAddresses from the platform.
void QueryNetworkAdapters();
/// The hello of a connection started now with the given tick.
Protocol::Client::Hello BuildHello(uint32_t tick);
