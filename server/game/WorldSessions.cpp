/*
 * Connects the server's sessions to one TWorld. Each hook first sets the world's clock to the
 * server's NowMs and then forwards the call, so world code always reads a current time. Entries
 * maps a session id to the sink that writes to its connection and to the player the world made for
 * it. The sink is owned here. Leave hands the player back to the world before the entry, and with
 * it the sink, is erased.
 */
#include "server/game/WorldSessions.h"

#include <chrono>

namespace TarnelServer {

namespace {

// The third value is the offset from the server clock to the wall clock. For example, with a wall
// clock of 5,000,000 ms and NowMs at 2,000, the offset is 4,998,000, and adding it to any server
// time gives the wall time at that moment.
WorldSettings SettingsOf(const TGameServer& server, std::map<uint16_t, uint8_t> levels) {
    const ServerSettings& s = server.Settings();
    int64_t wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    WorldSettings settings{s.SaveIntervalSeconds, s.GroundItemSeconds, wall - server.NowMs(),
                           std::move(levels)};
    settings.LockerCapacity = s.LockerCapacity;
    settings.RenameIntervalDays = s.RenameIntervalDays;
    settings.MarriageLevel = s.MarriageLevel;
    settings.DivorceWaitHours = s.DivorceWaitHours;
    return settings;
}

}  // namespace

TWorldSessions::TWorldSessions(TGameServer& server, const TCreatureTable& creatures,
                               ICharacterStore& store, uint32_t seed,
                               std::map<uint16_t, uint8_t> minimumLevels)
    : Server(server),
      WorldValue(server.Maps(), creatures, store, SettingsOf(server, std::move(minimumLevels)),
                 seed) {
    // The clock stays at 0 until the features joined (AddGameFeatures): the creatures spawn
    // from there.
    Server.SetWorld(this);
}

// The server is cleared only while it still points here, so destroying an instance that was
// already replaced leaves the newer world registered.
TWorldSessions::~TWorldSessions() {
    if (Server.World() == this) Server.SetWorld(nullptr);
}

TPlayer* TWorldSessions::PlayerOf(const TSession& session) const {
    auto it = Entries.find(session.Id());
    return it == Entries.end() ? nullptr : it->second.Player;
}

// The clock moves only for a session that has a player, so requests from sessions outside the game
// leave the world's time alone.
TPlayer* TWorldSessions::Serve(const TSession& session) {
    TPlayer* player = PlayerOf(session);
    if (player) WorldValue.SetNow(Server.NowMs());
    return player;
}

void TWorldSessions::PlaceArrival(CharacterRecord& character) {
    WorldValue.SetNow(Server.NowMs());
    WorldValue.ArrivalTile(character.Map, character.X, character.Y);
}

void TWorldSessions::Enter(TSession& session, const CharacterRecord& character) {
    WorldValue.SetNow(Server.NowMs());
    // The sink is made before WorldValue.Enter so the new player can be given a reference to it.
    Entry& entry = Entries[session.Id()];
    entry.Sink = std::make_unique<TSessionSink>(session);
    entry.Player = WorldValue.Enter(character, *entry.Sink);
    // On refusal the entry stays, with a null Player, until Leave erases it without calling the
    // world's Leave.
    if (!entry.Player) session.Close("character already in the world");
}

void TWorldSessions::Leave(TSession& session) {
    auto it = Entries.find(session.Id());
    if (it == Entries.end()) return;
    WorldValue.SetNow(Server.NowMs());
    // The second argument is false for a session that lost its lease.
    if (it->second.Player) WorldValue.Leave(*it->second.Player, !session.LeaseLost());
    Entries.erase(it);
}

void TWorldSessions::Tick() {
    WorldValue.SetNow(Server.NowMs());
    WorldValue.Tick();
}

void TWorldSessions::CharacterDeleted(const CharacterDeletion& deletion) {
    WorldValue.SetNow(Server.NowMs());
    WorldValue.CharacterDeleted(deletion);
}

void TWorldSessions::Shutdown() {
    WorldValue.SetNow(Server.NowMs());
    WorldValue.SaveAll();
}

}  // namespace TarnelServer
