#pragma once
// The event loop: one thread, epoll over a listening socket and every client socket, the
// password hasher's wake-up, and the world tick every 125 ms. Sockets are non-blocking; output a
// client cannot take at once waits in its session and goes out when the socket is writable. A
// session waiting for its password check is not read from until the answer, so what a client
// sends meanwhile stays in its socket rather than in the server's memory.

#include "server/core/GameServer.h"
#include "server/core/LoopStats.h"
#include "server/core/Session.h"
#include "server/core/TickStats.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace TarnelServer {

class TNetworkLoop {
public:
    static constexpr int64_t kTickMs = 125;
    /// A closing session gets this long to take the bytes still queued for it.
    static constexpr int64_t kCloseFlushMs = 2000;

    explicit TNetworkLoop(TGameServer& server);
    ~TNetworkLoop();
    TNetworkLoop(const TNetworkLoop&) = delete;
    TNetworkLoop& operator=(const TNetworkLoop&) = delete;

    /// Binds and listens (IPv4). Port 0 picks a free port; Port() tells which.
    bool Listen(const std::string& address, uint16_t port, std::string& error);
    uint16_t Port() const { return BoundPort; }
    /// Runs until Stop(); then closes every connection.
    void Run();
    /// Safe from another thread and from a signal handler.
    void Stop();
    size_t ConnectionCount() const { return Connections.size(); }
    /// Times the loop woke up; safe from another thread (a socket it may not read from must not
    /// wake it over and over).
    uint64_t Wakeups() const { return WakeupCount; }
    const TTickStats& TickStatistics() const { return Stats; }
    const TLoopStats& LoopStatistics() const { return Loop; }

private:
    struct Connection {
        int Fd = -1;
        std::unique_ptr<TSession> Session;
        std::string Peer;
        bool WantRead = true;
        bool WantWrite = false;
        int64_t CloseDeadline = 0;
    };

    void Accept();
    void ReadFrom(Connection& c);
    void WriteTo(Connection& c);
    /// Reads while the session takes input, writes while output waits.
    void UpdateInterest(Connection& c);
    /// Sends what it can and closes connections whose session is done.
    void Settle();
    void CloseConnection(int fd, const std::string& reason);

    TGameServer& Server;
    int ListenFd = -1;
    int EpollFd = -1;
    int StopFd = -1;
    uint16_t BoundPort = 0;
    std::atomic<bool> Stopping{false};
    std::atomic<uint64_t> WakeupCount{0};
    std::unordered_map<int, Connection> Connections;
    std::unordered_map<std::string, int> PerAddress;
    /// Refusals at the per-address cap: when the next may be logged, and how many were not.
    struct CapRefusal {
        int64_t NextLine = 0;
        int Unlogged = 0;
    };
    static constexpr int64_t kCapRefusalLineMs = 60000;
    std::unordered_map<std::string, CapRefusal> CapRefusals;
    TTickStats Stats;
    TLoopStats Loop;
};

/// Milliseconds and microseconds of the monotonic clock.
int64_t MonotonicMs();
int64_t MonotonicUs();

}  // namespace TarnelServer
