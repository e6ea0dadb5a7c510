#include "server/core/GameServer.h"

#include "server/core/Session.h"

#include <ctime>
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
                     int64_t{settings.LoginFailureWindowSeconds} * 1000) {
    TableValue.Add(TSession::ProtocolRows());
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
    if (it != AccountsInUse.end() && it->second == sessionId) AccountsInUse.erase(it);
}

void TGameServer::Tick() {
    // Ticking may close sessions but never destroys them (the loop does), so a copy of the
    // pointers stays valid for the whole pass.
    std::vector<TSession*> sessions;
    sessions.reserve(Sessions.size());
    for (auto& [id, session] : Sessions) sessions.push_back(session);
    for (TSession* session : sessions) session->Tick();
    if (WorldValue) WorldValue->Tick();
    if (Now >= NextPrune) {
        AccountLimiter.Prune(Now);
        AddressLimiter.Prune(Now);
        NextPrune = Now + 60000;
    }
}

void TGameServer::Shutdown() {
    if (WorldValue) WorldValue->Shutdown();
}

}  // namespace TarnelServer
