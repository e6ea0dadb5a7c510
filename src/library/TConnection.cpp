/*
 * Wraps one IPv4 TCP client socket. Connect closes any earlier connection, resolves the host,
 * connects with a time-out and turns off Nagle's algorithm. Send, Receive and IsReadable act only
 * while ConnectedFlag is set, and Close or the destructor release the socket. Status codes are 0
 * for success, 1 for not connected or an unresolvable host, 2 for a socket, connect or send error,
 * and 3 for a partial send.
 */
#include "library/TConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A numeric dotted address is taken as is; otherwise the first IPv4 result of getaddrinfo is used.
bool Resolve(const std::string& host, in_addr& out) {
    if (inet_pton(AF_INET, host.c_str(), &out) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    out = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

// A non-blocking connect waited for with a time-out; the socket is blocking again afterwards.
bool ConnectWithTimeout(int socket, const sockaddr_in& address, int timeoutMs) {
    int flags = fcntl(socket, F_GETFL, 0);
    // O_NONBLOCK makes connect return at once with EINPROGRESS, so poll can bound the wait.
    if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    int result = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (result != 0) {
        if (errno != EINPROGRESS) return false;
        pollfd entry{socket, POLLOUT, 0};
        do {
            result = ::poll(&entry, 1, timeoutMs);
        } while (result < 0 && errno == EINTR);
        // 0 means the time-out passed, and below 0 means poll failed.
        if (result <= 0) return false;
        int error = 0;
        socklen_t length = sizeof error;
        // Writability only means the attempt ended; SO_ERROR tells whether it succeeded.
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return false;
    }
    // Restores the original flags, so later send and recv calls block.
    return fcntl(socket, F_SETFL, flags) == 0;
}

}  // namespace

TConnection::TConnection() = default;

TConnection::~TConnection() { Close(true); }

uint16_t TConnection::Connect(const std::string& host, uint16_t port) {
    Close(true);
    PeerAddress.sin_family = AF_INET;
    PeerAddress.sin_port = htons(port);
    if (!Resolve(host, PeerAddress.sin_addr)) return 1;
    Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Socket < 0) return 2;
    // On failure the descriptor stays in Socket until the next Close. ConnectedFlag stays false,
    // so Send and Receive refuse to use it.
    if (!ConnectWithTimeout(Socket, PeerAddress, kConnectTimeoutMs)) return 2;
    // The client writes its requests once per pass; Nagle's wait for the server's (delayed)
    // acknowledgement would hold a request back by up to 40 ms behind the one before it.
    const int one = 1;
    setsockopt(Socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ConnectedFlag = true;
    return 0;
}

void TConnection::Close(bool shutdownFirst) {
    if (Socket >= 0) {
        // SHUT_WR signals end of data to the peer before the descriptor is released.
        if (shutdownFirst) ::shutdown(Socket, SHUT_WR);
        ::close(Socket);
    }
    Socket = -1;
    ConnectedFlag = false;
    std::memset(&PeerAddress, 0, sizeof PeerAddress);
}

uint16_t TConnection::Send(const void* data, int length) {
    if (!ConnectedFlag) return 1;
    if (length <= 0) return 0;
    ssize_t sent;
    // MSG_NOSIGNAL: a peer that has gone away must give an error code, not end the process.
    do {
        // A single send call; a partial send returns 3 without sending the rest.
        sent = ::send(Socket, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) return 2;
    return sent < length ? 3 : 0;
}

uint16_t TConnection::Receive(void* buffer, int& size) {
    if (!ConnectedFlag) return 1;
    if (size <= 0) {
        size = 0;
        return 0;
    }
    ssize_t received;
    do {
        received = ::recv(Socket, buffer, static_cast<size_t>(size), 0);
    } while (received < 0 && errno == EINTR);
    // size becomes the count received: 0 when the peer has closed, -1 on an error. The return code
    // stays 0 once connected.
    size = received < 0 ? -1 : static_cast<int>(received);
    return 0;
}

bool TConnection::IsReadable() {
    if (!ConnectedFlag) return false;
    pollfd entry{Socket, POLLIN, 0};
    int result;
    do {
        result = ::poll(&entry, 1, 0);
    } while (result < 0 && errno == EINTR);
    // A zero time-out, so this never waits. Hang-up and error count as readable, so the following
    // Receive reports them.
    return result > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}
