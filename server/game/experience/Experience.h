#pragma once
// The experience window's figures (client 56 answered with 87): what a character gained today and
// by his best and last kill, and the time he played, kept with the character.

#include "protocol/skill_messages.h"
#include "server/game/Feature.h"

#include <cstdint>

namespace TarnelServer {

class TWorld;
struct TPlayer;

/// Client 56 answered with 87, at most one a second. Time in the world is counted on the tick
/// (every 10 s), on a request and on leaving; the day's figures start again at local midnight.
class TExperience : public IWorldFeature {
public:
    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Tick(TWorld& world) override;
    void Enter(TWorld& world, TPlayer& player) override;
    void Leave(TWorld& world, TPlayer& player) override;

    /// A kill's experience as granted (combat's one experience path): today, best and last.
    void Record(TWorld& world, TPlayer& player, uint32_t amount);
    /// Message 87 as the player's figures stand now.
    Protocol::Server::ExperienceDetails DetailsOf(TWorld& world, TPlayer& player);

private:
    /// Adds the time since the player was last counted, on a new day from its start.
    void Count(TWorld& world, TPlayer& player);

    TPlayerTable<int64_t> CountedAt;  ///< the world's clock when the player was last counted
    int64_t NextCount = 0;
};

/// The local calendar day of a wall-clock time in ms, as yyyymmdd.
int32_t LocalDay(int64_t wallMs);
/// The wall-clock time in ms of the local midnight that begins the day of wallMs.
int64_t LocalMidnight(int64_t wallMs);

}  // namespace TarnelServer
