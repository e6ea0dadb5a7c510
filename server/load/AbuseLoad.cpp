/*
 * Runs the abusers' side of the load client. Start first uses a blocking client to create the
 * shared account; after that, a thread polls up to Count non-blocking loopback sockets, each given
 * one of four behaviours by its index modulo 4. Each connection sends a hello when it opens and
 * acts once the server's handshake arrives. The server's answers are counted into the totals, and
 * the abuser is dropped with a reset when its behaviour is done or the server closes it; it then
 * reconnects after kReconnectDelay. Only the run thread writes the totals, and they are read after
 * Stop has joined it.
 */
#include "server/load/AbuseLoad.h"

#include "protocol/login_messages.h"
#include "server/clientend/TClientEnd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace TarnelLoad {

namespace {

using namespace TarnelClientEnd;
namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;
using Protocol::TypeByte;
using Clock = std::chrono::steady_clock;

/// An abuser waits this long before it connects again, so that the load client itself does not
/// take the machine's cores from the server it measures.
constexpr auto kReconnectDelay = std::chrono::milliseconds(100);
// The number of account requests each Flood abuser sends after the handshake; it drops once that
// many created-or-refused answers have arrived.
constexpr int kFloodRequests = 20;

// Run casts index % 4 to this enum, so the order of these four spreads the kinds evenly over the
// abusers.
enum class Kind { DoubleLogin, Flood, Reconnect, Guess };

// One connection slot: Fd is -1 while disconnected, and ConnectAt then says when it may open
// again; the default epoch time means it connects on the first pass.
struct Abuser {
    Kind What = Kind::Reconnect;
    int Fd = -1;
    TClientEnd End;
    bool Waiting = false;  ///< an answer is awaited
    int Answers = 0;
    Clock::time_point ConnectAt;
};

/// Closes with a reset, so the abuser's side keeps no socket in TIME_WAIT.
void Drop(Abuser& a, Clock::time_point now) {
    if (a.Fd >= 0) {
        // Lingering on with a zero timeout makes close send a reset instead of a normal shutdown.
        linger hard{1, 0};
        setsockopt(a.Fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        close(a.Fd);
    }
    a.Fd = -1;
    // A fresh TClientEnd discards queued bytes and any partial frame, so the next connection
    // starts its own handshake.
    a.End = TClientEnd{};
    a.Waiting = false;
    a.Answers = 0;
    a.ConnectAt = now + kReconnectDelay;
}

}  // namespace

// Fills from the last letter, one base-26 digit at a time: Letters(27, 3) gives 'b' (27 % 26),
// then 'b' (1), then 'a', so "abb"; higher digits past count are lost.
std::string Letters(int index, int count) {
    std::string text(static_cast<size_t>(count), 'a');
    for (int i = count - 1; i >= 0; --i, index /= 26)
        text[static_cast<size_t>(i)] = static_cast<char>('a' + index % 26);
    return text;
}

int OpenLoopbackSocket(uint16_t port, const std::string& from) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only, whatever else is asked
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The from address must parse and start with 127; it is bound with port 0, so the system picks
    // the local port. EINPROGRESS is the usual non-blocking outcome and counts as success; a
    // refused connect shows up later as a failed recv.
    if (inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
        (ntohl(local.sin_addr.s_addr) >> 24) != 127 ||
        bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 &&
         errno != EINPROGRESS)) {
        close(fd);
        return -1;
    }
    return fd;
}

TAbusers::TAbusers(uint16_t port, int count, std::string address, std::string existingName)
    : Port(port),
      Count(count),
      Address(std::move(address)),
      ExistingName(std::move(existingName)) {}

TAbusers::~TAbusers() { Stop(); }

// The account must exist before the thread runs so the double logins can be accepted; account
// creation gets up to 10000 ms to be answered, and any missing answer returns false without
// starting.
bool TAbusers::Start() {
    TLoopbackClient client;
    if (!client.Connect(Port, Address.c_str())) return false;
    client.End.SendHello(1, kIdentifier);
    if (!client.WaitFor(TypeByte(ServerType::Handshake))) return false;
    client.End.Send(C::CreateAccount{kAccount, kPassword, "Abuse Test", "Loopback", "a@b.org"});
    auto created = client.WaitFor(TypeByte(ServerType::AccountCreated), 10000);
    if (!created) return false;
    Thread = std::thread([this] { Run(); });
    return true;
}

void TAbusers::Stop() {
    // Run checks Stopping on each pass, so the join waits at most about one 20 ms poll plus the
    // work of that pass.
    Stopping = true;
    if (Thread.joinable()) Thread.join();
}

void TAbusers::Run() {
    std::vector<Abuser> abusers(static_cast<size_t>(Count));
    for (size_t i = 0; i < abusers.size(); ++i) abusers[i].What = static_cast<Kind>(i % 4);
    AbuseTotals& t = TotalsValue;
    // Raised for every hello and every generated name, so names and hello serials differ across
    // abusers and reconnections.
    int serial = 0;
    std::vector<pollfd> polls;
    std::vector<Abuser*> order;
    while (!Stopping) {
        auto now = Clock::now();
        polls.clear();
        order.clear();
        for (Abuser& a : abusers) {
            if (a.Fd < 0 && now >= a.ConnectAt) {
                a.Fd = OpenLoopbackSocket(Port, Address);
                if (a.Fd < 0) {
                    a.ConnectAt = now + kReconnectDelay;
                    continue;
                }
                ++t.Connects;
                a.End.SendHello(static_cast<uint32_t>(++serial),
                                a.What == Kind::DoubleLogin ? kIdentifier : 0);
            }
            if (a.Fd < 0) continue;
            short events = POLLIN;
            // POLLOUT is asked for only while bytes are queued, otherwise poll would return at
            // once on every writable socket.
            if (!a.End.Outgoing.empty()) events |= POLLOUT;
            polls.push_back({a.Fd, events, 0});
            order.push_back(&a);
        }
        // polls and order stay index-aligned; the 20 ms timeout bounds how late reconnects fall
        // due.
        poll(polls.data(), polls.size(), 20);
        now = Clock::now();
        for (size_t i = 0; i < polls.size(); ++i) {
            Abuser& a = *order[i];
            if (polls[i].revents & POLLOUT) {
                // A partial send erases only the bytes written; the rest goes out on the next
                // POLLOUT.
                ssize_t n = send(a.Fd, a.End.Outgoing.data(), a.End.Outgoing.size(), MSG_NOSIGNAL);
                if (n > 0) a.End.Outgoing.erase(a.End.Outgoing.begin(), a.End.Outgoing.begin() + n);
            }
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            uint8_t buffer[16384];
            ssize_t n = recv(a.Fd, buffer, sizeof buffer, 0);
            // End of stream or error: before the handshake it counts as the connection cap, while
            // an answer is awaited as a close in waiting, otherwise it is not counted.
            if (n <= 0) {
                if (!a.End.Handshaken)
                    ++t.ClosedAtOnce;
                else if (a.Waiting)
                    ++t.ClosedWaiting;
                Drop(a, now);
                continue;
            }
            a.End.Receive(buffer, static_cast<size_t>(n));
            bool done = a.End.Broken;
            while (!done && !a.End.Received.empty()) {
                ServerFrame f = std::move(a.End.Received.front());
                a.End.Received.pop_front();
                const uint8_t type = f.Type;
                if (type == TypeByte(ServerType::KeepAlive)) {
                    a.End.Send(C::KeepAliveAnswer{});
                } else if (type == TypeByte(ServerType::NewClientIdentifier)) {
                    ++t.IdentifiersGiven;
                } else if (type == TypeByte(ServerType::Handshake)) {
                    switch (a.What) {
                        case Kind::DoubleLogin:
                            // A double click: the same request twice before any answer.
                            a.End.Send(C::Login{kAccount, kPassword});
                            a.End.Send(C::Login{kAccount, kPassword});
                            break;
                        case Kind::Flood:
                            for (int r = 0; r < kFloodRequests; ++r) {
                                const std::string name =
                                    r % 2 ? ExistingName : "Flood" + Letters(++serial, 5);
                                a.End.Send(C::CreateAccount{name, "floodpass1", "Flood Test",
                                                            "Loopback", "f@b.org"});
                            }
                            break;
                        case Kind::Reconnect: done = true; break;
                        case Kind::Guess:
                            a.End.Send(C::Login{"Guess" + Letters(++serial, 5), "wrongpass1"});
                            break;
                    }
                    // Every kind but Reconnect now awaits an answer; Reconnect drops as soon as
                    // the handshake arrives.
                    a.Waiting = !done;
                } else if (type == TypeByte(ServerType::LoginAccepted)) {
                    ++t.LoginsAccepted;
                    // Logins drop on the first answer, so a double login never reads its second
                    // answer, and frames after it in the same buffer go unprocessed.
                    done = true;
                } else if (type == TypeByte(ServerType::LoginRefused)) {
                    // The mask keeps the reason within the 16-entry array, as & 7 does for the 8
                    // account reasons.
                    ++t.LoginRefused[f.As<S::LoginRefused>().Code & 15];
                    done = true;
                } else if (type == TypeByte(ServerType::AccountCreated) ||
                           type == TypeByte(ServerType::AccountRefused)) {
                    if (type == TypeByte(ServerType::AccountCreated))
                        ++t.AccountsCreated;
                    else
                        ++t.AccountRefused[f.As<S::AccountRefused>().Code & 7];
                    done = ++a.Answers >= kFloodRequests;
                }
            }
            if (done) Drop(a, now);
        }
    }
    // On stop, every open socket is reset, and no slot is left connected.
    for (Abuser& a : abusers) Drop(a, Clock::now());
}

}  // namespace TarnelLoad
