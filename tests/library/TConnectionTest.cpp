/*
 * Exercises TConnection against real sockets on the loopback interface. A Listener plays the
 * server side, and each test talks to the accepted peer descriptor with raw socket calls. The
 * tests pin down the return codes: 0 for success, 1 when the object is not connected or the host
 * name does not resolve, and 2 when the connection is refused or the peer has reset it. Receive
 * takes its size by reference as a maximum and rewrites it with the number of bytes read; 0 means
 * the peer closed.
 */
#include "library/TConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A listening socket on 127.0.0.1 with an ephemeral port.
class Listener {
public:
    // The address is zero-initialised, so its port is 0 and bind lets the kernel choose a free
    // port. getsockname then reads back the chosen port, which the tests connect to.
    Listener() {
        Fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(Fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(Fd, 4);
        socklen_t length = sizeof address;
        ::getsockname(Fd, reinterpret_cast<sockaddr*>(&address), &length);
        Port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(Fd); }
    int Accept() { return ::accept(Fd, nullptr, nullptr); }
    int Fd;
    uint16_t Port;
};

// Waits up to a second for the connection to become readable.
bool WaitReadable(TConnection& c) {
    // This is 100 polls spaced 10 ms apart, so a slow delivery gets about a second before the
    // helper gives up and returns false.
    for (int i = 0; i < 100; ++i) {
        if (c.IsReadable()) return true;
        ::usleep(10000);
    }
    return false;
}

// A port nobody listens on: bound and closed again.
uint16_t ClosedPort() {
    // The listener's destructor closes the socket on return, so the returned port was free a
    // moment ago and nothing listens on it. Connecting there is refused.
    Listener l;
    return l.Port;
}

}  // namespace

TEST(TConnection, NotConnectedCodes) {
    TConnection c;
    char buffer[4] = {1, 2, 3, 4};
    int size = 4;
    // A connection that was never opened gives 1 from both Send and Receive. Receive also leaves
    // size unchanged.
    EXPECT_EQ(c.Send(buffer, 4), 1);
    EXPECT_EQ(c.Receive(buffer, size), 1);
    EXPECT_EQ(size, 4);
    EXPECT_FALSE(c.IsReadable());
}

TEST(TConnection, ConnectFailures) {
    TConnection c;
    // Names under the reserved .invalid top-level domain never resolve, which gives code 1. The
    // refused connect that follows gives code 2, and neither attempt leaves the object connected.
    EXPECT_EQ(c.Connect("no-such-host.invalid", 4610), 1);
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(c.Connect("127.0.0.1", ClosedPort()), 2);
    EXPECT_FALSE(c.Connected());
    c.Close(true);
    // After Close(true), the stored address reads as port 0.
    EXPECT_EQ(c.Address().sin_port, 0);
}

TEST(TConnection, ExchangesBytesAndSeesThePeerClose) {
    Listener server;
    TConnection c;
    ASSERT_EQ(c.Connect("127.0.0.1", server.Port), 0);
    EXPECT_EQ(ntohs(c.Address().sin_port), server.Port);
    int peer = server.Accept();
    ASSERT_GE(peer, 0);

    EXPECT_FALSE(c.IsReadable());
    EXPECT_EQ(c.Send("hello", 5), 0);
    char got[16] = {};
    ASSERT_EQ(::recv(peer, got, 5, MSG_WAITALL), 5);
    EXPECT_EQ(std::string(got, 5), "hello");

    ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
    ASSERT_TRUE(WaitReadable(c));
    char buffer[20000];
    int size = 2;  // at most size bytes
    // The peer sent 3 bytes. With size 2 only "ab" is taken, and the second call, offered 20000,
    // gets the single remaining byte 'c' and sets size to 1.
    EXPECT_EQ(c.Receive(buffer, size), 0);
    EXPECT_EQ(size, 2);
    size = sizeof buffer;
    EXPECT_EQ(c.Receive(buffer, size), 0);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(buffer[0], 'c');

    ::close(peer);
    ASSERT_TRUE(WaitReadable(c));  // the close itself is readable
    size = sizeof buffer;
    EXPECT_EQ(c.Receive(buffer, size), 0);
    // A readable socket that yields no bytes means an orderly close. Receive returns 0 with size 0
    // rather than an error code.
    EXPECT_EQ(size, 0);
}

TEST(TConnection, SendToAVanishedPeerIsAnErrorNotASignal) {
    Listener server;
    TConnection c;
    ASSERT_EQ(c.Connect("127.0.0.1", server.Port), 0);
    int peer = server.Accept();
    // Closing with unread data makes the peer answer with a reset.
    ::send(peer, "x", 1, 0);
    ASSERT_TRUE(WaitReadable(c));
    ::close(peer);
    char block[1000] = {};
    uint16_t code = 0;
    // The reset may take a few writes to arrive, so sending is retried up to 50 times, 10 ms
    // apart, until a nonzero code appears. Getting 2 here, instead of the process being killed, is
    // the point of the test.
    for (int i = 0; i < 50 && code == 0; ++i) {
        code = c.Send(block, sizeof block);
        ::usleep(10000);
    }
    EXPECT_EQ(code, 2);
}

TEST(TConnection, ConnectAgainClosesThePreviousSocket) {
    Listener first, second;
    TConnection c;
    ASSERT_EQ(c.Connect("127.0.0.1", first.Port), 0);
    int firstPeer = first.Accept();
    // Reconnecting the same object, this time by host name, should close the first socket.
    ASSERT_EQ(c.Connect("localhost", second.Port), 0);
    int secondPeer = second.Accept();
    ASSERT_GE(secondPeer, 0);

    pollfd entry{firstPeer, POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 1000), 1);
    char byte;
    // The first peer becomes readable and recv returns 0, which is end of file. This shows the
    // earlier socket was closed and not left open.
    EXPECT_EQ(::recv(firstPeer, &byte, 1, 0), 0);  // the first connection was closed
    ::close(firstPeer);
    ::close(secondPeer);
}
