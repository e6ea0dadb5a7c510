#pragma once
// What all sessions share: settings, storage, maps, the password hasher and its admission, the
// per-address and per-account limits, the accounts in use and the clock. The network loop owns
// the sessions; they register here so that work finishing later (a password hash) can find its
// session again, or find that it is gone.

#include "server/core/AccountStore.h"
#include "server/core/MapStore.h"
#include "server/core/PasswordHasher.h"
#include "server/core/RateLimiter.h"
#include "server/core/ServerSettings.h"
#include "server/core/SessionTable.h"
#include "server/core/WorldHooks.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace TarnelServer {

class TSession;

class TGameServer {
public:
    TGameServer(const ServerSettings& settings, TDatabase& db, const TMapStore& maps,
                TPasswordHasher& hasher);

    const ServerSettings& Settings() const { return SettingsValue; }
    /// Which session state serves which client message: the session's own rows from the start;
    /// the game adds its features' rows (server/game/features/Features.h) before the first client
    /// comes.
    TSessionTable& Table() { return TableValue; }
    TAccountStore& Store() { return Accounts; }
    const TMapStore& Maps() const { return MapsValue; }
    TPasswordHasher& Hasher() { return HasherValue; }
    /// Failed logins per account name and per address (with the attempts still being checked).
    TRateLimiter& AccountFailures() { return AccountLimiter; }
    TRateLimiter& AddressFailures() { return AddressLimiter; }
    /// Account requests and new client identifiers per address.
    TRateLimiter& AccountRequests() { return AccountRequestLimiter; }
    TRateLimiter& NewClientIds() { return ClientIdLimiter; }

    enum class HashAdmission { Admitted, AddressBusy, QueueFull };
    /// Runs a password job for a client at `address` unless the address already has its share of
    /// jobs queued or running, or the queue is full; then nothing runs, the password is wiped and
    /// done is never called. The share is held until the job is done, even when the session that
    /// asked is gone by then, so closing a connection does not free it early.
    HashAdmission Hash(const std::string& address, std::string password,
                       TPasswordHasher::Done done);
    HashAdmission Verify(const std::string& address, std::string hash, std::string password,
                         TPasswordHasher::Done done);
    /// Password jobs of the address queued or running.
    int HashesOf(const std::string& address) const;

    /// Accounts being created from the address: counted against its daily quota while their
    /// password is hashed, so parallel requests cannot all pass the check.
    int AccountsPendingFrom(const std::string& address) const;
    void HoldAccountSlot(const std::string& address);
    void ReleaseAccountSlot(const std::string& address);

    /// Milliseconds of a monotonic clock, set by the loop (or a test) before each step.
    int64_t NowMs() const { return Now; }
    void SetNowMs(int64_t now) { Now = now; }
    /// Seconds since 1970, for the database's timestamps.
    int64_t WallSeconds() const;

    uint64_t NewSessionId() { return ++LastSessionId; }
    void Register(TSession* session);
    void Unregister(TSession* session);
    TSession* FindSession(uint64_t id) const;
    size_t SessionCount() const { return Sessions.size(); }

    /// Marks the account as in use by the session; false when another session holds it. Across
    /// processes the login's lease row decides (TAccountStore::RecordLeasedLogin).
    bool ClaimAccount(int64_t accountId, uint64_t sessionId);
    /// Frees the claim and the account's lease of this shard.
    void ReleaseAccount(int64_t accountId, uint64_t sessionId);
    bool IsAccountInUse(int64_t accountId) const { return AccountsInUse.count(accountId) != 0; }

    /// The world the sessions enter and leave; none before it is set.
    void SetWorld(IWorldHooks* world) { WorldValue = world; }
    IWorldHooks* World() const { return WorldValue; }

    /// The world tick: keep-alives and time-outs of every session, the world, and upkeep.
    void Tick();
    /// The server stops: the world saves everyone before the connections close.
    void Shutdown();

private:
    HashAdmission Admit(const std::string& address);
    void RenewLeases();
    TPasswordHasher::Done Releasing(const std::string& address, TPasswordHasher::Done done);

    ServerSettings SettingsValue;
    TSessionTable TableValue;
    TAccountStore Accounts;
    const TMapStore& MapsValue;
    TPasswordHasher& HasherValue;
    TRateLimiter AccountLimiter;
    TRateLimiter AddressLimiter;
    TRateLimiter AccountRequestLimiter;
    TRateLimiter ClientIdLimiter;
    std::unordered_map<std::string, int> HashesByAddress;
    std::unordered_map<std::string, int> AccountsPending;
    int64_t Now = 0;
    int64_t NextPrune = 0;
    int64_t NextLeaseRenewal = 0;
    bool LeaseRenewalFailed = false;
    uint64_t LastSessionId = 0;
    std::unordered_map<uint64_t, TSession*> Sessions;
    std::unordered_map<int64_t, uint64_t> AccountsInUse;
    IWorldHooks* WorldValue = nullptr;
};

}  // namespace TarnelServer
