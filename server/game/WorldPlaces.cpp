// Where the server puts a player: corrections, teleports on a map, and the exchange that moves
// him to another (44, 26, 45, 30, 46, 18). Requests are dropped while it runs.

#include "server/game/World.h"

#include "server/game/detail/Views.h"

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

/// Played to a player arriving through a warp.
constexpr uint8_t kWarpArrivalSound = 44;
// How far, in tiles, Teleport looks around the asked tile for a free one when an actor holds it.
constexpr int kArrivalSearch = 5;

}  // namespace

// The 44 gives the map's number, its checksum and the size of its data in bytes; a 26 with current
// 0 in answer makes MapAnswer send the whole 45.
S::MapCheck MapCheckOf(const ServerMap& map) {
    return {map.Number, map.Checksum, static_cast<uint32_t>(map.Data.size())};
}

S::MapData MapDataOf(const ServerMap& map) {
    S::MapData m;
    m.MapNumber = map.Number;
    m.Data = map.Data;
    return m;
}

// The player stays on his map: the Arrival wait drops whatever he sent before this 30 and 46, and
// his 18 then only clears the wait in Arrived.
void TWorld::Correct(TPlayer& player) {
    Send(player, S::PlayerPlaced{player.Character.Map, player.X, player.Y, player.Direction});
    Send(player, S::MapComplete{});
    player.Await = Awaiting::Arrival;
}

// A move within his own map: he stays OnMap throughout, so the Arrival wait set here ends in
// Arrived without placing him again.
void TWorld::Teleport(TPlayer& player, uint16_t mapNumber, int x, int y, uint8_t direction) {
    TMapWorld& map = *MapWorlds.at(mapNumber);
    map.NearestFree(x, y, kArrivalSearch, NowMs);
    Send(player,
         S::PlayerPlaced{mapNumber, static_cast<uint16_t>(x), static_cast<uint16_t>(y), direction});
    Send(player, S::MapComplete{});
    player.Await = Awaiting::Arrival;
    // Kept before MoveObject overwrites X and Y, so ShowCurrentArea sends 42 and 43 only where the
    // area or music differs from the old tile.
    int oldX = player.X, oldY = player.Y;
    MoveObject(map, player, x, y, direction, false);
    for (auto& feature : Features) feature->Placed(*this, player);
    MarkDirty(player);
    ShowCurrentArea(player, map, false, oldX, oldY);
    Send(player, S::SoundEffect{0, kWarpArrivalSound});
}

// Vanish must run while Character.Map still names the old map, because MapOf reads it; the new map
// is set only afterwards, and the player enters its grid only in Arrived.
void TWorld::BeginMapChange(TPlayer& player, uint16_t mapNumber, int x, int y, uint8_t direction) {
    if (player.OnMap) Vanish(MapOf(player), player);
    ClearView(player);
    TellLeftMap(player);
    TMapWorld& target = *MapWorlds.at(mapNumber);
    player.Character.Map = mapNumber;
    player.ShownMap = &target.Map();
    player.X = static_cast<uint16_t>(x);
    player.Y = static_cast<uint16_t>(y);
    player.Direction = direction;
    player.Dirty = true;
    // The new map and tile are written at once, not at the next timer save.
    SavePlayers({&player});
    player.PendingMap = mapNumber;
    player.Await = Awaiting::MapAnswer;
    Send(player, MapCheckOf(target.Map()));
}

// A 26 when no map change is pending counts as a dropped request, not a fault; false only for
// another map or current above 1, and 0 sends the map's data first.
bool TWorld::MapAnswer(TPlayer& player, uint16_t mapNumber, uint8_t current) {
    if (player.Await != Awaiting::MapAnswer) {
        DropRequest(player);
        return true;
    }
    if (mapNumber != player.PendingMap || current > 1) return false;
    TMapWorld& map = MapOf(player);
    if (current == 0) Send(player, MapDataOf(map.Map()));
    // The tile may have been taken while the client looked at its cache.
    int x = player.X, y = player.Y;
    // The free tile is held for him until Arrived releases it.
    PlaceArriving(map, x, y);
    player.X = static_cast<uint16_t>(x);
    player.Y = static_cast<uint16_t>(y);
    player.SyncCharacter();
    Send(player, S::PlayerPlaced{mapNumber, player.X, player.Y, player.Direction});
    Send(player, S::MapComplete{});
    player.Await = Awaiting::Arrival;
    // A respawn on another map refills both bars with a negative change of their full size
    // (maximum 120 gives -120, bar level 15); any other arrival plays the warp sound after the 18.
    if (player.HealOnPlacing) {
        player.HealOnPlacing = false;
        Send(player, HitPointsMessage(0, -int32_t{player.Character.MaxHitPoints}, 15, true));
        Send(player, SecondBarMessage(0, -int32_t{player.Character.MaxSecondPoints}));
    } else {
        player.WarpSoundOnArrival = true;
    }
    return true;
}

// An 18 outside the Arrival wait is dropped; after Correct or Teleport he is still OnMap, so only
// the wait ends.
void TWorld::Arrived(TPlayer& player) {
    if (player.Await != Awaiting::Arrival) return DropRequest(player);
    player.Await = Awaiting::Nothing;
    if (player.OnMap) return;
    // A map change or a respawn: the player stands on his map from now on.
    TMapWorld& map = MapOf(player);
    // Drops the hold PlaceArriving put on this tile; from here his own object stands on it.
    map.Release(player.X, player.Y);
    Appear(map, player);
    ShowCurrentArea(player, map, true, player.X, player.Y);
    if (player.WarpSoundOnArrival) Send(player, S::SoundEffect{0, kWarpArrivalSound});
    player.WarpSoundOnArrival = false;
    for (auto& feature : Features) feature->Placed(*this, player);
}

}  // namespace TarnelServer
