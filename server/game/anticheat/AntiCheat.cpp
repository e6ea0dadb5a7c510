#include "server/game/anticheat/AntiCheat.h"

#include "protocol/anti_cheat_messages.h"
#include "server/core/Log.h"
#include "server/core/Session.h"
#include "server/game/Outbound.h"
#include "server/game/World.h"
#include "server/game/WorldSessions.h"

#include <optional>
#include <string>

namespace TarnelServer {

namespace {

void Note(const TPlayer& player, const std::optional<std::string>& note) {
    if (note) LogLine("anti-cheat '" + player.Character.Name + "': " + *note);
}

}  // namespace

void TAntiCheat::AddRows(TSessionTable& table, TWorldSessions& world) {
    table.Add({Protocol::ClientType::AntiCheatReport,
               {SessionState::InGame},
               [this, &world](TSession& session, const Protocol::TClientLink::Message& message) {
                   Protocol::Client::AntiCheatReport report;
                   if (!session.Decode(message, report)) return;
                   if (TPlayer* player = world.Serve(session))
                       Note(*player, Watches[*player].Report(world.World().Now(), report));
               },
               nullptr,
               {1, 20000}});
    table.Add({Protocol::ClientType::AntiCheatAnswer,
               {SessionState::InGame},
               [this, &world](TSession& session, const Protocol::TClientLink::Message& message) {
                   Protocol::Client::AntiCheatAnswer answer;
                   if (!session.Decode(message, answer)) return;
                   if (TPlayer* player = world.Serve(session))
                       Note(*player, Watches[*player].Answer(answer));
               },
               nullptr,
               {2, 1000}});
}

void TAntiCheat::Tick(TWorld& world) {
    const int64_t now = world.Now();
    for (TPlayer* player : world.Everyone())
        if (auto challenge = Watches[*player].Challenge(now, static_cast<uint32_t>(Nonces())))
            Send(*player, *challenge);
}

void TAntiCheat::Enter(TWorld& world, TPlayer& player) { Watches[player].Entered(world.Now()); }

void TAntiCheat::Leave(TWorld&, TPlayer& player) { Watches.Erase(player); }

}  // namespace TarnelServer
