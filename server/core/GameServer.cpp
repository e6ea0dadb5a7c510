#include "server/core/GameServer.h"

#include "server/core/Log.h"
#include "server/core/Session.h"

#include <sodium.h>

#include <ctime>
#include <unordered_set>
#include <vector>

namespace TarnelServer {

TGameServer::TGameServer(const ServerSettings& settings, TDatabase& db, const TMapStore& maps,
                         TPasswordHasher& hasher)
    : SettingsValue(settings),
      Accounts(db),
      MapsValue(maps),
      HasherValue(hasher),
      AccountLimiter(settings.LoginFailuresPerAccount,
                     int64_t{settings.LoginFailureWindowSeconds} * 1000),
      AddressLimiter(settings.LoginFailuresPerAddress,
                     int64_t{settings.LoginFailureWindowSeconds} * 1000),
      AccountRequestLimiter(settings.AccountRequestsPerAddressPerMinute, 60000),
      ClientIdLimiter(settings.NewClientIdsPerAddressPerMinute, 60000) {
    TableValue.Add(TSession::ProtocolRows());
    // Nobody is in this shard yet: leases of its name are left by a process that died.
    Accounts.ClearLeases(SettingsValue.Shard);
}

int64_t TGameServer::WallSeconds() const { return static_cast<int64_t>(std::time(nullptr)); }

void TGameServer::Register(TSession* session) { Sessions[session->Id()] = session; }

void TGameServer::Unregister(TSession* session) { Sessions.erase(session->Id()); }

TSession* TGameServer::FindSession(uint64_t id) const {
    auto it = Sessions.find(id);
    return it == Sessions.end() ? nullptr : it->second;
}

bool TGameServer::ClaimAccount(int64_t accountId, uint64_t sessionId) {
    return AccountsInUse.emplace(accountId, sessionId).second;
}

void TGameServer::ReleaseAccount(int64_t accountId, uint64_t sessionId) {
    auto it = AccountsInUse.find(accountId);
    if (it == AccountsInUse.end() || it->second != sessionId) return;
    AccountsInUse.erase(it);
    try {
        Accounts.ReleaseLease(accountId, SettingsValue.Shard);
    } catch (const TDatabaseError& e) {
        // The lease runs out by itself, a little later.
        LogLine("error: releasing the lease of account " + std::to_string(accountId) + ": " +
                e.what());
    }
}

void TGameServer::RenewLeases() {
    try {
        const std::vector<int64_t> list =
            Accounts.RenewLeases(SettingsValue.Shard, SettingsValue.LeaseSeconds);
        if (LeaseRenewalFailed) LogLine("leases renewed again");
        LeaseRenewalFailed = false;
        // An account in use here whose lease is gone was let in elsewhere while this process
        // did not renew (stopped, not killed): its session here ends without writing its state
        // over what the other shard now plays.
        const std::unordered_set<int64_t> held(list.begin(), list.end());
        std::vector<uint64_t> lost;
        for (const auto& [account, session] : AccountsInUse)
            if (!held.count(account)) lost.push_back(session);
        for (uint64_t id : lost)
            if (TSession* session = FindSession(id)) session->LoseLease();
    } catch (const TDatabaseError& e) {
        // Once per outage: the next renewals try again quietly until one succeeds.
        if (!LeaseRenewalFailed) LogLine(std::string("error: renewing leases: ") + e.what());
        LeaseRenewalFailed = true;
    }
}

TGameServer::HashAdmission TGameServer::Admit(const std::string& address) {
    if (HasherValue.Pending() >= static_cast<size_t>(SettingsValue.HashQueue))
        return HashAdmission::QueueFull;
    if (HashesOf(address) >= SettingsValue.HashesPerAddress) return HashAdmission::AddressBusy;
    ++HashesByAddress[address];
    return HashAdmission::Admitted;
}

TPasswordHasher::Done TGameServer::Releasing(const std::string& address,
                                             TPasswordHasher::Done done) {
    return [this, address, done = std::move(done)](bool ok, const std::string& result) {
        auto it = HashesByAddress.find(address);
        if (it != HashesByAddress.end() && --it->second <= 0) HashesByAddress.erase(it);
        done(ok, result);
    };
}

TGameServer::HashAdmission TGameServer::Hash(const std::string& address, std::string password,
                                             TPasswordHasher::Done done) {
    HashAdmission admission = Admit(address);
    if (admission != HashAdmission::Admitted) {
        sodium_memzero(password.data(), password.size());
        return admission;
    }
    HasherValue.Hash(std::move(password), Releasing(address, std::move(done)));
    return admission;
}

TGameServer::HashAdmission TGameServer::Verify(const std::string& address, std::string hash,
                                               std::string password, TPasswordHasher::Done done) {
    HashAdmission admission = Admit(address);
    if (admission != HashAdmission::Admitted) {
        sodium_memzero(password.data(), password.size());
        return admission;
    }
    HasherValue.Verify(std::move(hash), std::move(password), Releasing(address, std::move(done)));
    return admission;
}

int TGameServer::HashesOf(const std::string& address) const {
    auto it = HashesByAddress.find(address);
    return it == HashesByAddress.end() ? 0 : it->second;
}

int TGameServer::AccountsPendingFrom(const std::string& address) const {
    auto it = AccountsPending.find(address);
    return it == AccountsPending.end() ? 0 : it->second;
}

void TGameServer::HoldAccountSlot(const std::string& address) { ++AccountsPending[address]; }

void TGameServer::ReleaseAccountSlot(const std::string& address) {
    auto it = AccountsPending.find(address);
    if (it != AccountsPending.end() && --it->second <= 0) AccountsPending.erase(it);
}

void TGameServer::Tick() {
    // Three renewals per lease time: one may fail or come late without a lease running out.
    // Before the world's tick, so a process back from a stall learns of leases it lost before
    // its periodic save could write those players' states.
    if (Now >= NextLeaseRenewal) {
        RenewLeases();
        NextLeaseRenewal = Now + int64_t{SettingsValue.LeaseSeconds} * 1000 / 3;
    }
    // Ticking may close sessions but never destroys them (the loop does), so a copy of the
    // pointers stays valid for the whole pass.
    std::vector<TSession*> sessions;
    sessions.reserve(Sessions.size());
    for (auto& [id, session] : Sessions) sessions.push_back(session);
    for (TSession* session : sessions) session->Tick();
    if (WorldValue) WorldValue->Tick();
    if (Now >= NextPrune) {
        for (TRateLimiter* limiter :
             {&AccountLimiter, &AddressLimiter, &AccountRequestLimiter, &ClientIdLimiter})
            limiter->Prune(Now);
        NextPrune = Now + 60000;
    }
}

void TGameServer::Shutdown() {
    if (WorldValue) WorldValue->Shutdown();
}

}  // namespace TarnelServer
