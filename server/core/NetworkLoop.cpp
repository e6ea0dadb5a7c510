/*
 * Drives the server from one thread. epoll watches the listening socket, the stop eventfd, the
 * hasher's wake descriptor and every client socket, and the 64-bit tag in each event's data tells
 * them apart. Run waits no longer than the next tick is due and hands each event to Accept,
 * ReadFrom, WriteTo or the hasher, running the world tick whenever it is due. After each wake-up
 * it calls Settle, which flushes output, matches each socket's epoll interest to its session's
 * state and closes finished sessions. Connections maps descriptors to sessions; PerAddress and
 * CapRefusals count and throttle connections per peer address, and CloseConnection drops both
 * together.
 */
#include "server/core/NetworkLoop.h"

#include "server/core/Log.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

namespace TarnelServer {

namespace {

// Descriptors other than client sockets are told apart by these tags in the epoll data.
constexpr uint64_t kListenTag = 1ull << 40;
// Like kListenTag, these lie at 2^40 and above, beyond any int descriptor, so a client's fd stored
// as the event data never equals a tag.
constexpr uint64_t kStopTag = 2ull << 40;
constexpr uint64_t kHasherTag = 3ull << 40;
// Each recv in ReadFrom fills at most one chunk of a stack buffer, so four full chunks reach one
// event's limit.
constexpr size_t kReadChunk = 64 * 1024;
// One readable event reads at most this much, so a fast sender cannot starve the others.
constexpr size_t kReadPerEvent = 256 * 1024;

// The dotted IPv4 text; Accept uses it as the key of PerAddress and CapRefusals and adds the port
// only for log lines.
std::string PeerText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

}  // namespace

// steady_clock, so tick scheduling does not jump when the wall clock is changed.
int64_t MonotonicUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {
/// The calling thread's CPU time: what the loop's work cost, without the moments it waited for a
/// core on a busy machine.
int64_t ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // tv_sec is widened to 64 bits before the multiplication, and nanoseconds are truncated to
    // whole microseconds.
    return int64_t{t.tv_sec} * 1000000 + t.tv_nsec / 1000;
}
}  // namespace

int64_t MonotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The stop eventfd and, when the hasher has workers, its wake descriptor are registered for input
// here; the listening socket is added later by Listen.
TNetworkLoop::TNetworkLoop(TGameServer& server) : Server(server) {
    EpollFd = epoll_create1(EPOLL_CLOEXEC);
    StopFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kStopTag;
    epoll_ctl(EpollFd, EPOLL_CTL_ADD, StopFd, &ev);
    if (int fd = Server.Hasher().WakeFd(); fd >= 0) {
        ev.data.u64 = kHasherTag;
        epoll_ctl(EpollFd, EPOLL_CTL_ADD, fd, &ev);
    }
}

// Closes connections still open, then the loop's own descriptors; Run has normally closed the
// connections already.
TNetworkLoop::~TNetworkLoop() {
    while (!Connections.empty()) CloseConnection(Connections.begin()->first, "server stopping");
    if (ListenFd >= 0) close(ListenFd);
    if (StopFd >= 0) close(StopFd);
    if (EpollFd >= 0) close(EpollFd);
}

bool TNetworkLoop::Listen(const std::string& address, uint16_t port, std::string& error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        error = "not an IPv4 address: " + address;
        return false;
    }
    ListenFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (ListenFd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int one = 1;
    // SO_REUSEADDR lets a restarted server bind the port again while old connections linger in
    // TIME_WAIT.
    setsockopt(ListenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(ListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(ListenFd, SOMAXCONN) != 0) {
        error = address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        close(ListenFd);
        ListenFd = -1;
        return false;
    }
    socklen_t length = sizeof addr;
    // Reads back the bound address, which is how Port() learns the port the system chose when 0
    // was asked for.
    getsockname(ListenFd, reinterpret_cast<sockaddr*>(&addr), &length);
    BoundPort = ntohs(addr.sin_port);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kListenTag;
    epoll_ctl(EpollFd, EPOLL_CTL_ADD, ListenFd, &ev);
    return true;
}

void TNetworkLoop::Stop() {
    // Only an atomic store and an eventfd write, so a signal handler may call it; the write wakes
    // epoll_wait at once instead of after the tick's timeout.
    Stopping = true;
    uint64_t one = 1;
    ssize_t written = write(StopFd, &one, sizeof one);
    (void)written;
}

void TNetworkLoop::Run() {
    std::vector<epoll_event> events(256);
    int64_t nextTick = MonotonicMs() + kTickMs;
    // The tick runs as soon as it is due, also between two events of one wake-up, so a burst of
    // input delays it by one event at most.
    auto tickIfDue = [&] {
        int64_t startUs = MonotonicUs();
        int64_t now = startUs / 1000;
        // Times the schedule in milliseconds and measures lateness and duration in microseconds.
        if (now < nextTick) return;
        const int64_t startCpuUs = ThreadCpuUs();
        Server.SetNowMs(now);
        Server.Tick();
        int64_t late = startUs - nextTick * 1000;
        nextTick += kTickMs;
        // After a stall, tick again from now rather than racing to catch up.
        int skipped = 0;
        // Example with kTickMs 125: nextTick was 1000 and now is 1400. After the increment
        // nextTick is 1125, which is still not later than now, so skipped is (1400 - 1125) / 125 +
        // 1 = 3 (the ticks due at 1125, 1250 and 1375) and the next tick is at 1525.
        if (nextTick <= now) {
            skipped = static_cast<int>((now - nextTick) / kTickMs) + 1;
            nextTick = now + kTickMs;
        }
        Stats.Record(late, MonotonicUs() - startUs, skipped);
        // Totals every session's queued output and the largest single queue for the loop
        // statistics.
        uint64_t queued = 0, largest = 0;
        for (auto& [fd, c] : Connections) {
            const uint64_t size = c.Session->Outgoing().size();
            queued += size;
            largest = std::max(largest, size);
        }
        Loop.RecordTick(ThreadCpuUs() - startCpuUs, queued, largest);
    };
    while (!Stopping) {
        int64_t now = MonotonicMs();
        // The wait ends when the next tick is due; an overdue tick gives 0, so epoll only polls.
        int timeout = static_cast<int>(nextTick > now ? nextTick - now : 0);
        int n = epoll_wait(EpollFd, events.data(), static_cast<int>(events.size()), timeout);
        // On EINTR, n is negative, so no event is handled and the pass just ticks and settles.
        if (n < 0 && errno != EINTR) {
            LogLine(std::string("error: epoll_wait: ") + std::strerror(errno));
            break;
        }
        Server.SetNowMs(MonotonicMs());
        ++WakeupCount;
        for (int i = 0; i < n; ++i) {
            uint64_t tag = events[i].data.u64;
            if (tag == kListenTag) {
                Accept();
            } else if (tag == kStopTag) {
                Stopping = true;
            } else if (tag == kHasherTag) {
                Server.Hasher().DeliverResults();
            } else {
                // Any other tag is a client descriptor, stored as the event data when the socket
                // was accepted.
                auto it = Connections.find(static_cast<int>(tag));
                if (it == Connections.end()) continue;
                if (events[i].events & EPOLLOUT) WriteTo(it->second);
                if (events[i].events & EPOLLIN) ReadFrom(it->second);
                // Reported even while not reading; nothing more can come from such a socket.
                if (events[i].events & (EPOLLHUP | EPOLLERR) && !(events[i].events & EPOLLIN))
                    it->second.Session->Close("connection broken");
            }
            // Ticking between events keeps a long batch from holding the tick back; the clock is
            // refreshed for the events that follow.
            tickIfDue();
            Server.SetNowMs(MonotonicMs());
        }
        tickIfDue();
        Settle();
    }
    // Once the loop ends, the server shuts down and the statistics are logged before the remaining
    // connections are closed.
    Server.Shutdown();
    LogLine(Stats.Summary());
    Loop.SetThreadCpuUs(ThreadCpuUs());
    LogLine(Loop.Summary());
    while (!Connections.empty()) CloseConnection(Connections.begin()->first, "server stopping");
}

void TNetworkLoop::Accept() {
    // Accepts until EAGAIN, so one readiness report drains every pending connection. ECONNABORTED
    // means that peer left before being accepted, so the next one is tried.
    for (;;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        int fd = accept4(ListenFd, reinterpret_cast<sockaddr*>(&peer), &length,
                         SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            if (errno == EINTR || errno == ECONNABORTED) continue;
            LogLine(std::string("error: accept: ") + std::strerror(errno));
            return;
        }
        std::string address = PeerText(peer);
        std::string peerText = address + ":" + std::to_string(ntohs(peer.sin_port));
        // The global cap is checked before the per-address cap, so a full server logs every
        // refusal.
        if (static_cast<int>(Connections.size()) >= Server.Settings().MaxClients) {
            LogLine("refused connection from " + peerText + ": server full");
            close(fd);
            continue;
        }
        // operator[] inserts a zero count for an address seen for the first time.
        if (PerAddress[address] >= Server.Settings().ConnectionsPerAddress) {
            // A reconnect loop is refused thousands of times a minute: one line a minute says so.
            CapRefusal& refused = CapRefusals[address];
            const int64_t now = MonotonicMs();
            if (now >= refused.NextLine) {
                LogLine("refused connection from " + peerText + ": too many from this address" +
                        (refused.Unlogged ? " (and " + std::to_string(refused.Unlogged) +
                                                " more since the last line)"
                                          : ""));
                // Example: a line logged at t = 0 allows the next at 60000. Refusals in between
                // only raise Unlogged, and the next line reports them and resets the count.
                refused = {now + kCapRefusalLineMs, 0};
            } else {
                ++refused.Unlogged;
            }
            close(fd);
            continue;
        }
        ++PerAddress[address];
        int one = 1;
        // TCP_NODELAY sends small messages at once instead of holding them back for Nagle's
        // algorithm.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Connection c;
        c.Fd = fd;
        c.Peer = peerText;
        c.Session = std::make_unique<TSession>(Server, address);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = static_cast<uint64_t>(fd);
        epoll_ctl(EpollFd, EPOLL_CTL_ADD, fd, &ev);
        LogLine("connection #" + std::to_string(c.Session->Id()) + " from " + peerText);
        // Logged before the move, because c is empty afterwards.
        Connections.emplace(fd, std::move(c));
    }
}

void TNetworkLoop::ReadFrom(Connection& c) {
    const int64_t startUs = ThreadCpuUs();
    const uint64_t handledBefore = HandledMessages();
    struct Account {
        TLoopStats& Stats;
        int64_t StartUs;
        uint64_t HandledBefore;
        // The destructor records CPU time and the change in HandledMessages() on every return
        // path.
        ~Account() { Stats.AddRead(ThreadCpuUs() - StartUs, HandledMessages() - HandledBefore); }
    } account{Loop, startUs, handledBefore};
    uint8_t buffer[kReadChunk];
    size_t total = 0;
    // Reading stops at the per-event limit, or once the session closes or becomes busy. What is
    // left stays in the socket, and UpdateInterest drops EPOLLIN while the session is busy.
    while (total < kReadPerEvent && !c.Session->IsClosing() && !c.Session->IsBusy()) {
        ssize_t got = recv(c.Fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            total += static_cast<size_t>(got);
            c.Session->Receive(buffer, static_cast<size_t>(got));
            continue;
        }
        // EAGAIN means the socket is drained; got == 0 means the peer closed its side.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (got < 0 && errno == EINTR) continue;
        c.Session->Close(got == 0 ? "client closed" : std::string("read: ") + std::strerror(errno));
        return;
    }
}

void TNetworkLoop::WriteTo(Connection& c) {
    const int64_t startUs = ThreadCpuUs();
    std::vector<uint8_t>& out = c.Session->Outgoing();
    size_t sent = 0;
    struct Account {
        TLoopStats& Stats;
        int64_t StartUs;
        // A reference, so the destructor sees the final count of bytes sent.
        const size_t& Sent;
        ~Account() { Stats.AddWrite(ThreadCpuUs() - StartUs, Sent); }
    } account{Loop, startUs, sent};
    while (sent < out.size()) {
        ssize_t n = send(c.Fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Emptying the queue means Settle finds nothing to flush and closes at once instead of
        // waiting kCloseFlushMs.
        out.clear();
        c.Session->Close(std::string("write: ") + std::strerror(errno));
        return;
    }
    // The sent prefix is removed once, after all sends, rather than after each one.
    out.erase(out.begin(), out.begin() + static_cast<ptrdiff_t>(sent));
    UpdateInterest(c);
}

void TNetworkLoop::UpdateInterest(Connection& c) {
    // Reading is off while the session is busy or closing, so level-triggered epoll does not keep
    // waking the loop for input it will not read.
    const bool read = !c.Session->IsBusy() && !c.Session->IsClosing();
    const bool write = !c.Session->Outgoing().empty();
    // WantRead and WantWrite remember what is registered, so epoll_ctl runs only when the set
    // changes.
    if (c.WantRead == read && c.WantWrite == write) return;
    c.WantRead = read;
    c.WantWrite = write;
    epoll_event ev{};
    ev.events = (read ? EPOLLIN : 0u) | (write ? EPOLLOUT : 0u);
    ev.data.u64 = static_cast<uint64_t>(c.Fd);
    epoll_ctl(EpollFd, EPOLL_CTL_MOD, c.Fd, &ev);
}

void TNetworkLoop::Settle() {
    std::vector<std::pair<int, std::string>> finished;
    int64_t now = MonotonicMs();
    for (auto& [fd, c] : Connections) {
        // Output queued by a tick or a callback goes out at once instead of waiting for EPOLLOUT
        // to be registered and reported.
        if (!c.Session->Outgoing().empty() && !c.WantWrite) WriteTo(c);
        UpdateInterest(c);
        if (!c.Session->IsClosing()) continue;
        bool flushing = c.Session->FlushBeforeClose() && !c.Session->Outgoing().empty();
        // The deadline is set on the first Settle that finds the session flushing. Example: at now
        // 5000 it becomes 7000, and the connection is closed when its queue empties or at 7000,
        // whichever comes first.
        if (flushing && c.CloseDeadline == 0) c.CloseDeadline = now + kCloseFlushMs;
        if (!flushing || now >= c.CloseDeadline)
            finished.emplace_back(fd, c.Session->CloseReason());
    }
    // The closes are collected first because CloseConnection erases from the map being iterated.
    for (auto& [fd, reason] : finished) CloseConnection(fd, reason);
}

void TNetworkLoop::CloseConnection(int fd, const std::string& reason) {
    auto it = Connections.find(fd);
    // An fd that is no longer known is ignored, so closing twice does nothing.
    if (it == Connections.end()) return;
    Connection& c = it->second;
    std::string line = "closed #";
    line += std::to_string(c.Session->Id());
    line += ' ';
    line += c.Peer;
    if (!c.Session->AccountName().empty()) {
        line += " '";
        line += c.Session->AccountName();
        line += '\'';
    }
    line += ": ";
    line += reason;
    LogLine(line);
    // Removed from epoll before close, while the descriptor is still valid.
    epoll_ctl(EpollFd, EPOLL_CTL_DEL, fd, nullptr);
    close(fd);
    auto count = PerAddress.find(c.Session->Address());
    // The last connection from an address drops its count and its refusal record, so a later
    // refusal from that address is logged at once.
    if (count != PerAddress.end() && --count->second <= 0) {
        PerAddress.erase(count);
        CapRefusals.erase(c.Session->Address());
    }
    Connections.erase(it);
}

}  // namespace TarnelServer
