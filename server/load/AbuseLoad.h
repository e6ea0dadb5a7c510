#pragma once
// The load client's abusers: many connections from one address doing what a hostile or broken
// client does to the front door, on a thread of their own while honest players log in and play:
// - logins sent twice (the correct password for the abusers' own account),
// - floods of account requests, half of them for names that exist,
// - reconnect loops with client identifier 0 that never log in,
// - wrong-password logins, each costing a hash.
// Every connection comes from the one address; the server's per-address limits decide how much
// of it gets served. The totals say what the server answered.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace TarnelLoad {

/// index in base 26 as `count` lower-case letters (names may hold no digits).
std::string Letters(int index, int count);
/// A non-blocking socket connecting to the loopback port from a 127.x.y.z address; -1 on failure.
int OpenLoopbackSocket(uint16_t port, const std::string& from);

struct AbuseTotals {
    int Connects = 0;          ///< connections opened
    int ClosedAtOnce = 0;      ///< closed before the handshake (the per-address connection cap)
    int ClosedWaiting = 0;     ///< closed by the server while an answer was awaited
    int IdentifiersGiven = 0;  ///< new client identifiers (server 95) received
    int LoginsAccepted = 0;
    std::array<int, 16> LoginRefused{};  ///< by reason
    int AccountsCreated = 0;
    std::array<int, 8> AccountRefused{};  ///< by reason
};

class TAbusers {
public:
    /// count connections at a time from `address` to the loopback port; `existingName` is an
    /// account name that exists (for the name probes).
    TAbusers(uint16_t port, int count, std::string address, std::string existingName);
    ~TAbusers();
    TAbusers(const TAbusers&) = delete;
    TAbusers& operator=(const TAbusers&) = delete;

    /// Creates the abusers' own account (false when the server refuses it), then starts.
    bool Start();
    void Stop();
    /// Valid after Stop.
    const AbuseTotals& Totals() const { return TotalsValue; }

    static constexpr const char* kAccount = "Abusera";
    static constexpr const char* kPassword = "abusepass1";
    /// The identifier the double logins present; the only one the abusers can get stored.
    static constexpr uint32_t kIdentifier = 4242;

private:
    void Run();

    uint16_t Port;
    int Count;
    std::string Address, ExistingName;
    std::atomic<bool> Stopping{false};
    std::thread Thread;
    AbuseTotals TotalsValue;
};

}  // namespace TarnelLoad
