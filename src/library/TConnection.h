#pragma once
// TConnection: one outgoing TCP connection over IPv4 with small result codes (0 = success).
// Sending blocks; receiving is meant to follow a zero-timeout IsReadable() so polling never blocks.

#include <netinet/in.h>

#include <cstdint>
#include <string>

class TConnection {
public:
    /// Connecting gives up after this long, so a silent host does not freeze the window for the
    /// system's own (minutes long) limit.
    static constexpr int kConnectTimeoutMs = 5000;

    TConnection();
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    /// Closes any previous socket first. host is a dotted IPv4 address (used as it is) or a name
    /// (the resolver's first IPv4 address). 0 connected, 1 host not resolvable, 2 connect failed.
    uint16_t Connect(const std::string& host, uint16_t port);
    /// Always succeeds; afterwards no socket, not connected, address zeroed.
    void Close(bool shutdownFirst);
    /// One blocking send of the whole block: 0 sent, 1 not connected, 2 socket error, 3 only part
    /// of the block was accepted.
    uint16_t Send(const void* data, int length);
    /// 1 when not connected (size unchanged); otherwise 0 and size becomes the count received,
    /// 0 when the peer closed, or -1 on a socket error.
    uint16_t Receive(void* buffer, int& size);
    /// Whether data or the peer's close is waiting; never blocks.
    bool IsReadable();

    bool Connected() const { return ConnectedFlag; }
    const sockaddr_in& Address() const { return PeerAddress; }

private:
    int Socket = -1;
    sockaddr_in PeerAddress{};
    bool ConnectedFlag = false;
};
