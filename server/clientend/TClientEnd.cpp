/*
 * Runs the client side of the protocol in memory and over a loopback socket. TClientEnd frames and
 * scrambles messages into Outgoing, and descrambles server bytes into a buffer that it cuts into
 * complete frames on the Received queue. TLoopbackClient writes Outgoing to a TCP socket and feeds
 * what it reads back into Receive. Start resets the scramblers that every later send and receive
 * advances, so it begins each connection. A handshake frame seeds generator F while it is being
 * parsed.
 */
#include "server/clientend/TClientEnd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace TarnelClientEnd {

// Outgoing, Received and Broken are left as they are; only the scramblers, the unparsed bytes and
// Handshaken are reset.
void TClientEnd::Start(uint32_t tick) {
    Scramblers.Start(tick);
    Plain.clear();
    Handshaken = false;
}

void TClientEnd::SendHello(uint32_t tick, uint32_t identifier, uint8_t major, uint8_t minor,
                           uint8_t patch) {
    // Start comes first so that the hello is the first frame the fresh upstream scrambler covers.
    Start(tick);
    Protocol::Client::Hello hello;
    hello.Tick = tick;
    hello.Major = major;
    hello.Minor = minor;
    hello.Patch = patch;
    hello.StartTime = 1000;
    hello.ClientIdentifier = identifier;
    hello.Adapters.push_back(Protocol::MacAddress::FromBytes({0x02, 0x11, 0x22, 0x33, 0x44, 0x55}));
    Send(hello);
}

void TClientEnd::SendRaw(uint8_t type, const std::vector<uint8_t>& body) {
    // Only the bytes this call appends are scrambled, starting at the old end of Outgoing; earlier
    // bytes were scrambled when they were added.
    size_t at = Outgoing.size();
    // When the frame cannot be appended, the scrambler is not called and so does not advance.
    if (!Protocol::AppendClientFrame(Outgoing, type, body.data(), body.size())) return;
    Scramblers.ScrambleUpstream(Outgoing.data() + at, Outgoing.size() - at);
}

void TClientEnd::SendUnframed(const std::vector<uint8_t>& bytes) {
    size_t at = Outgoing.size();
    Outgoing.insert(Outgoing.end(), bytes.begin(), bytes.end());
    Scramblers.ScrambleUpstream(Outgoing.data() + at, bytes.size());
}

void TClientEnd::Receive(const uint8_t* data, size_t count) {
    // New bytes are descrambled in place after the unparsed tail of earlier calls, so a frame
    // split across two reads joins up before parsing.
    size_t at = Plain.size();
    Plain.insert(Plain.end(), data, data + count);
    Scramblers.DescrambleDownstream(Plain.data() + at, count);
    // Each pass takes one complete frame off the front. Incomplete keeps the rest for the next
    // call. Invalid sets Broken, after which later calls only append and descramble.
    while (!Broken) {
        Protocol::FrameHeader header;
        auto status = Protocol::ParseServerFrame(Plain.data(), Plain.size(), header);
        if (status == Protocol::FrameStatus::Incomplete) return;
        if (status == Protocol::FrameStatus::Invalid) {
            Broken = true;
            return;
        }
        ServerFrame frame;
        frame.Type = header.Type;
        frame.Body.assign(Plain.begin() + header.HeaderLength, Plain.begin() + header.TotalLength);
        Plain.erase(Plain.begin(), Plain.begin() + header.TotalLength);
        if (frame.Type == Protocol::TypeByte(Protocol::ServerType::Handshake)) {
            Scramblers.SeedF(frame.As<Protocol::Server::Handshake>().Seed);
            Handshaken = true;
        }
        Received.push_back(std::move(frame));
    }
}

std::optional<ServerFrame> TClientEnd::Take(uint8_t type) {
    // Frames of other types keep their order; only the first match in arrival order leaves the
    // queue.
    for (auto it = Received.begin(); it != Received.end(); ++it) {
        if (it->Type != type) continue;
        ServerFrame frame = std::move(*it);
        Received.erase(it);
        return frame;
    }
    return std::nullopt;
}

bool TClientEnd::Has(uint8_t type) const {
    for (const auto& frame : Received)
        if (frame.Type == type) return true;
    return false;
}

TLoopbackClient::~TLoopbackClient() { Close(); }

bool TLoopbackClient::Connect(uint16_t port, const char* from) {
    Close();
    Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) return false;
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        if (inet_pton(AF_INET, from, &local.sin_addr) != 1 ||
            bind(Fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            Close();
            return false;
        }
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(Fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        Close();
        return false;
    }
    int one = 1;
    // TCP_NODELAY sends small frames without Nagle's delay; its result is ignored.
    setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    PeerClosed = false;
    return true;
}

void TLoopbackClient::Close() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
}

size_t TLoopbackClient::SendAvailable() {
    // With MSG_DONTWAIT a full socket buffer gives 0 here without marking the peer closed. A
    // partial send leaves the unsent tail at the front of Outgoing.
    if (Fd < 0 || End.Outgoing.empty()) return 0;
    ssize_t n = send(Fd, End.Outgoing.data(), End.Outgoing.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) return 0;
    End.Outgoing.erase(End.Outgoing.begin(), End.Outgoing.begin() + n);
    return static_cast<size_t>(n);
}

bool TLoopbackClient::Pump(int timeoutMs) {
    if (Fd < 0) return false;
    // This send blocks until all of Outgoing is written; any failure is taken as the peer closing.
    while (!End.Outgoing.empty()) {
        ssize_t n = send(Fd, End.Outgoing.data(), End.Outgoing.size(), MSG_NOSIGNAL);
        if (n <= 0) {
            PeerClosed = true;
            return false;
        }
        End.Outgoing.erase(End.Outgoing.begin(), End.Outgoing.begin() + n);
    }
    pollfd p{Fd, POLLIN, 0};
    // A timeout or a poll error returns true with nothing read. Otherwise one recv of at most 64
    // KiB follows, and a result of zero or less marks the server closed.
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    uint8_t buffer[65536];
    ssize_t got = recv(Fd, buffer, sizeof buffer, 0);
    if (got <= 0) {
        PeerClosed = true;
        return false;
    }
    End.Receive(buffer, static_cast<size_t>(got));
    return true;
}

std::optional<ServerFrame> TLoopbackClient::WaitFor(uint8_t type, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Take is tried before the deadline and PeerClosed checks, so a frame that arrived
        // together with the close is still returned.
        if (auto frame = End.Take(type)) return frame;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0 || PeerClosed) return std::nullopt;
        // The time left is recomputed on every pass, so all the pumps together wait at most
        // timeoutMs.
        Pump(static_cast<int>(left));
    }
}

bool TLoopbackClient::WaitForClose(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!PeerClosed) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) return false;
        Pump(static_cast<int>(left));
    }
    return true;
}

}  // namespace TarnelClientEnd
