/*
 * Raises one stat per request and stores the raised record before answering. Raise checks the stat
 * index, the unspent points and the ceiling, then changes the record and derives its maxima. It
 * restores the earlier copy if the store refuses. Refuse answers every refusal and logs each
 * reason once per player, through bit flags kept in Logged.
 */
#include "server/game/stats/Stats.h"

#include "rules/CharacterStats.h"
#include "server/core/Characters.h"
#include "server/core/Log.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

// Turns a Refusal bit into log text; 8, like any other value, reads as a store failure.
const char* RefusalText(uint8_t reason) {
    switch (reason) {
        case 1: return "no such stat";
        case 2: return "no points left";
        case 4: return "the stat is at its ceiling";
        default: return "the store failed";
    }
}

}  // namespace

void TStats::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    table.Add({WorldRow<C::RaiseStat>(
        world, {4, 1000},
        [this](TWorld& w, TSession&, TPlayer& p, const C::RaiseStat& m) { Raise(w, p, m.Stat); })});
}

void TStats::Raise(TWorld& world, TPlayer& player, uint8_t stat) {
    // Answered even while the player is moved or dead: the raise does not depend on his place,
    // and his client waits for the answer.
    CharacterRecord& c = player.Character;
    if (stat >= c.Stats.size()) return Refuse(world, player, stat, kUnknownStat);
    if (c.StatPoints < 1) return Refuse(world, player, stat, kNoPoints);
    if (c.Stats[stat] >= Rules::kMaxStat) return Refuse(world, player, stat, kStatFull);
    // The whole record is copied, so a failed store also undoes the maxima that DeriveMaxima
    // changed.
    const CharacterRecord before = c;
    ++c.Stats[stat];
    --c.StatPoints;
    const bool maximaChanged = DeriveMaxima(c);
    if (!world.Store().CommitStats(c)) {
        c = before;
        return Refuse(world, player, stat, kNotStored);
    }
    Send(player, S::StatRaiseResult{S::StatRaiseOutcome::Raised, stat});
    if (maximaChanged) Send(player, OwnStatusOf(c));
}

void TStats::Refuse(TWorld&, TPlayer& player, uint8_t stat, Refusal reason) {
    uint8_t& logged = Logged[player];
    // Each reason is a distinct bit, so one byte remembers several at once.
    if (!(logged & reason)) {
        logged = static_cast<uint8_t>(logged | reason);
        LogLine(Printable(player.Character.Name) + ": raise of stat " + std::to_string(stat) +
                " refused (" + RefusalText(reason) + ")");
    }
    // A refusal always carries stat 0, not the stat that was asked for.
    Send(player, S::StatRaiseResult{S::StatRaiseOutcome::Refused, 0});
}

}  // namespace TarnelServer
