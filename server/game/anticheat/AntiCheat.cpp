/*
 * Keeps one TAntiCheatWatch per player and connects it to the game. The report and answer rows
 * pass their messages to the watch and log any line it returns. Tick offers every player a
 * challenge, and Enter starts the watch while Leave drops it.
 */
#include "server/game/anticheat/AntiCheat.h"

#include "protocol/anti_cheat_messages.h"
#include "server/core/Log.h"
#include "server/game/Outbound.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

#include <optional>
#include <string>

namespace TarnelServer {

namespace {

void Note(const TPlayer& player, const std::optional<std::string>& note) {
    if (note) LogLine("anti-cheat '" + player.Character.Name + "': " + *note);
}

}  // namespace

void TAntiCheat::AddRows(TSessionTable& table, TWorldSessions& world) {
    using Protocol::Client::AntiCheatAnswer;
    using Protocol::Client::AntiCheatReport;
    // Both rows go through WorldRow, so each handler receives the session's player rather than
    // looking it up itself.
    table.Add(WorldRow<AntiCheatReport>(
        world, {1, 20000},
        [this](TWorld& w, TSession&, TPlayer& player, const AntiCheatReport& report) {
            Note(player, Watches[player].Report(w.Now(), report));
        }));
    table.Add(WorldRow<AntiCheatAnswer>(
        world, {2, 1000},
        [this](TWorld&, TSession&, TPlayer& player, const AntiCheatAnswer& answer) {
            Note(player, Watches[player].Answer(answer));
        }));
}

// Every player is asked on every tick, and the watch decides whether a challenge is due. A fresh
// nonce is drawn from the Mersenne Twister for each player on each tick, even when no challenge is
// sent.
void TAntiCheat::Tick(TWorld& world) {
    const int64_t now = world.Now();
    for (TPlayer* player : world.Everyone())
        if (auto challenge = Watches[*player].Challenge(now, static_cast<uint32_t>(Nonces())))
            Send(*player, *challenge);
}

void TAntiCheat::Enter(TWorld& world, TPlayer& player) { Watches[player].Entered(world.Now()); }

void TAntiCheat::Leave(TWorld&, TPlayer& player) { Watches.Erase(player); }

}  // namespace TarnelServer
