/*
 * Implements the server link: a queue of outgoing messages, one byte buffer in each direction, and
 * a scrambler set used for both directions. Connect clears everything, opens the socket, starts
 * the scramblers from the platform tick and queues the hello. Flush frames and scrambles the whole
 * queue into SendBuffer but writes only a capped slice to the socket per call. Receive appends and
 * descrambles the incoming bytes, then FrameMessages cuts whole frames into ServerMessages and
 * keeps any partial tail for later. Disconnect drops all of this and can leave a single
 * lost-connection message for the main loop.
 */
#include "client/net/TServerConnection.h"

#include "client/net/TarnID.h"
#include "client/runtime/Events.h"
#include "client/runtime/Log.h"
#include "library/DateTime.h"
#include "platform/platform.h"
#include "protocol/constants.h"

#include <algorithm>
#include <chrono>

TServerConnection* ServerConnection = nullptr;
std::string ServerHost = Protocol::kServerHost;
uint16_t ServerPort = Protocol::kServerPort;
std::vector<Protocol::MacAddress> AdapterAddresses;

namespace {

// When Emit returns false, the caption and text go to the log instead.
void Notice(const std::string& caption, const std::string& text) {
    if (!NoticeRequested.Emit(caption, text)) Log("%s: %s", caption.c_str(), text.c_str());
}

// Seconds since the system started. The monotonic clock counts from boot on the systems we run
// on, which is what the tick count measured where this value was first defined.
int64_t SystemUptimeSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Port is a copy taken at construction, so a later change to ServerPort does not affect an
// existing connection.
TServerConnection::TServerConnection() : Port(ServerPort) {}

TServerConnection::~TServerConnection() = default;

void TServerConnection::QueueClientMessage(uint8_t type, TBitStream* body) {
    SendQueue.Append(new ClientMessage(type, body));
}

// StartTime is the current wall-clock time minus the uptime in seconds, truncated to 32 bits.
// Adapters beyond kMaxAdapters are cut off.
Protocol::Client::Hello BuildHello(uint32_t tick) {
    Protocol::Client::Hello hello;
    hello.Tick = tick;
    hello.Major = Protocol::kVersionMajor;
    hello.Minor = Protocol::kVersionMinor;
    hello.Patch = Protocol::kVersionPatch;
    DateTime start = DateTime::Now();
    start.AddSeconds(-SystemUptimeSeconds());
    hello.StartTime = static_cast<uint32_t>(start.Total);
    hello.ClientIdentifier = GetTarnID();
    hello.Adapters = AdapterAddresses;
    if (hello.Adapters.size() > Protocol::Client::Hello::kMaxAdapters)
        hello.Adapters.resize(Protocol::Client::Hello::kMaxAdapters);
    return hello;
}

// The clears drop anything left over from an earlier session. On failure, Connection is reset so
// HasConnection is false, and StateValue is left as it was.
bool TServerConnection::Connect(const std::string& host) {
    ReceivedMessages.Clear();
    SendQueue.Clear();
    ReceiveBuffer.clear();
    SendBuffer.clear();

    Connection = std::make_unique<TConnection>();
    if (Connection->Connect(host, Port) != 0) {
        Connection.reset();
        Notice(kNotFoundCaption, kNotFoundText);
        return false;
    }

    // The same tick starts the scramblers and goes into the hello. The hello is queued after
    // Start, and Flush scrambles it with that state.
    uint32_t tick = Platform::Host().GetTickCount();
    Scramblers.Start(tick);
    StateValue = kStateHelloSent;
    Queue(BuildHello(tick));
    return true;
}

// The received list is cleared before the lost-connection message is appended, so that message is
// the only one left. It is added only while a connection exists, so a second Disconnect adds
// nothing.
void TServerConnection::Disconnect(bool notify) {
    StateValue = kStateIdle;
    ReceivedMessages.Clear();
    SendQueue.Clear();
    ReceiveBuffer.clear();
    SendBuffer.clear();
    if (Connection && notify)
        ReceivedMessages.Append(
            new ServerMessage(Protocol::TypeByte(Protocol::ServerType::LostConnection), new TBitStream(0, 420, 420)));
    Connection.reset();
}

void TServerConnection::Receive() {
    if (!Connection || !Connection->IsReadable()) return;
    uint8_t chunk[kReceiveChunk];
    // size goes in as the capacity and comes back as the byte count. A count of zero or less is
    // treated as a closed link.
    int size = kReceiveChunk;
    Connection->Receive(chunk, size);
    if (size <= 0) {
        Disconnect(true);
        return;
    }
    ReceiveBytes(chunk, static_cast<size_t>(size));
}

void TServerConnection::ReceiveBytes(const uint8_t* data, size_t count) {
    // Only the new bytes are descrambled; the bytes before index at were descrambled earlier and
    // are a partial frame waiting. For example, 3 leftover bytes and 10 new ones give at=3, and 10
    // bytes are descrambled from offset 3.
    size_t at = ReceiveBuffer.size();
    ReceiveBuffer.insert(ReceiveBuffer.end(), data, data + count);
    Scramblers.DescrambleDownstream(ReceiveBuffer.data() + at, count);
    FrameMessages();
}

// start moves past each complete frame. After the loop only the consumed bytes are erased, so an
// incomplete frame stays buffered. On Invalid, Disconnect has already emptied the buffer, so the
// erase is skipped.
void TServerConnection::FrameMessages() {
    size_t start = 0;
    for (;;) {
        Protocol::FrameHeader header;
        auto status = Protocol::ParseServerFrame(ReceiveBuffer.data() + start, ReceiveBuffer.size() - start, header);
        if (status == Protocol::FrameStatus::Invalid) {
            ++FramingErrors;
            Disconnect(true);
            return;
        }
        if (status == Protocol::FrameStatus::Incomplete) break;

        auto* body = new TBitStream(0, 420, 420);
        // For example, TotalLength 7 and HeaderLength 3 leave a 4-byte body; a frame that is all
        // header gets an empty body.
        uint32_t bodyLength = header.TotalLength - header.HeaderLength;
        if (bodyLength > 0) body->WriteBytes(ReceiveBuffer.data() + start + header.HeaderLength, bodyLength);
        body->Seek(0);
        ReceivedMessages.Append(new ServerMessage(header.Type, body));
        start += header.TotalLength;
        if (header.Type == Protocol::TypeByte(Protocol::ServerType::Handshake)) {
            // F is created here rather than by the message's handler: nothing is scrambled between
            // framing and handling, and the scrambler state stays within this class.
            Protocol::Server::Handshake handshake;
            handshake.Read(*body);
            // The body is rewound so the main loop's handlers read the handshake from its start.
            body->Seek(0);
            Scramblers.SeedF(handshake.Seed);
            StateValue = kStateAnswered;
        }
    }
    ReceiveBuffer.erase(ReceiveBuffer.begin(), ReceiveBuffer.begin() + static_cast<ptrdiff_t>(start));
}

// Each queued message is framed, scrambled and removed in order. A frame that cannot be built
// disconnects with notify and leaves the rest unsent.
void TServerConnection::Flush() {
    if (!Connection) return;
    while (SendQueue.Count() > 0) {
        ClientMessage* message = SendQueue[0];
        std::vector<uint8_t> body = message->Body->ReadAll();
        size_t at = SendBuffer.size();
        if (!Protocol::AppendClientFrame(SendBuffer, message->Type, body.data(), body.size())) {
            Disconnect(true);
            return;
        }
        Scramblers.ScrambleUpstream(SendBuffer.data() + at, SendBuffer.size() - at);
        SendQueue.Remove(0);
    }
    if (SendBuffer.empty()) return;
    // For example, 2500 buffered bytes send 1000 now and keep 1500 for the next pass.
    size_t count = std::min(SendBuffer.size(), kSendPerPass);
    // The code is not examined: a failed send shows up as a failed receive later.
    Connection->Send(SendBuffer.data(), static_cast<int>(count));
    SendBuffer.erase(SendBuffer.begin(), SendBuffer.begin() + static_cast<ptrdiff_t>(count));
}

// ServerHost and ServerPort take whatever ServerAddressFromEnvironment returns.
void ReadServerAddress() {
    Protocol::ServerAddress address = Protocol::ServerAddressFromEnvironment();
    ServerHost = address.host;
    ServerPort = address.port;
}

void QueryNetworkAdapters() {
    // The list is cleared first, so querying again replaces the addresses rather than adding to
    // them.
    AdapterAddresses.clear();
    for (const auto& bytes : Platform::Host().NetworkAdapterAddresses())
        AdapterAddresses.push_back(Protocol::MacAddress::FromBytes(bytes));
}
