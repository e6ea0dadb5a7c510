#pragma once
// What all sessions share: settings, storage, maps, the password hasher, the failed-login
// limits, the accounts in use and the clock. The network loop owns the sessions; they register
// here so that work finishing later (a password hash) can find its session again, or find that
// it is gone.

#include "server/core/AccountStore.h"
#include "server/core/LoginLimiter.h"
#include "server/core/MapStore.h"
#include "server/core/PasswordHasher.h"
#include "server/core/ServerSettings.h"
#include "server/core/SessionTable.h"
#include "server/core/WorldHooks.h"

#include <cstdint>
#include <unordered_map>

namespace TarnelServer {

class TSession;

class TGameServer {
public:
    TGameServer(const ServerSettings& settings, TDatabase& db, const TMapStore& maps,
                TPasswordHasher& hasher);

    const ServerSettings& Settings() const { return SettingsValue; }
    /// Which session state serves which client message: the session's own rows from the start;
    /// the game adds its features' rows (server/game/GameRows.h) before the first client comes.
    TSessionTable& Table() { return TableValue; }
    TAccountStore& Store() { return Accounts; }
    const TMapStore& Maps() const { return MapsValue; }
    TPasswordHasher& Hasher() { return HasherValue; }
    TLoginLimiter& AccountFailures() { return AccountLimiter; }
    TLoginLimiter& AddressFailures() { return AddressLimiter; }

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

    /// Marks the account as in use by the session; false when another session holds it.
    bool ClaimAccount(int64_t accountId, uint64_t sessionId);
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
    ServerSettings SettingsValue;
    TSessionTable TableValue;
    TAccountStore Accounts;
    const TMapStore& MapsValue;
    TPasswordHasher& HasherValue;
    TLoginLimiter AccountLimiter;
    TLoginLimiter AddressLimiter;
    int64_t Now = 0;
    int64_t NextPrune = 0;
    uint64_t LastSessionId = 0;
    std::unordered_map<uint64_t, TSession*> Sessions;
    std::unordered_map<int64_t, uint64_t> AccountsInUse;
    IWorldHooks* WorldValue = nullptr;
};

}  // namespace TarnelServer
