// Walking, turning, doors, warps and map changes. Positions and time are the server's: the
// client's position and pass counter in a walk request are only compared with them.

#include "server/game/World.h"

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

/// Played to a player arriving through a warp.
constexpr uint8_t kWarpArrivalSound = 44;
// Teleport arrival searches this many rings around the warp target for a free tile.
constexpr int kArrivalSearch = 5;

}  // namespace

S::MapCheck MapCheckOf(const ServerMap& map) {
    // The number, checksum and data size let the client compare the map with its cached copy
    // before the server sends the data.
    return {map.Number, map.Checksum, static_cast<uint32_t>(map.Data.size())};
}

S::MapData MapDataOf(const ServerMap& map) {
    S::MapData m;
    m.MapNumber = map.Number;
    m.Data = map.Data;
    return m;
}

void TWorld::Correct(TPlayer& player) {
    // Resends the server's own position and waits for an arrival, which Arrived then clears
    // without replacing the player.
    Send(player, S::PlayerPlaced{player.Character.Map, player.X, player.Y, player.Direction});
    Send(player, S::MapComplete{});
    player.Await = Awaiting::Arrival;
}

void TWorld::Walk(TPlayer& player, uint8_t direction, bool step, uint16_t x, uint16_t y,
                  uint32_t loopTick) {
    if (!player.Serving()) return DropRequest(player);
    TMapWorld& map = MapOf(player);
    // A pass counter that runs backwards is a client replaying or inventing requests.
    bool backwards = loopTick < player.LastLoopTick;
    if (!step) {
        // A turn needs the client's position to equal the server's. Turning to the same direction
        // spends from the bucket but sends nothing.
        if (backwards || player.Sitting() || x != player.X || y != player.Y) return Correct(player);
        if (!player.Turns.Take(NowMs)) return DropRequest(player);
        player.LastLoopTick = loopTick;
        if (direction == player.Direction) return;
        player.Direction = direction;
        SyncCharacter(player);
        MarkDirty(player);
        // Each watcher is given the player's index in that watcher's own Aware list.
        for (TPlayer* viewer : player.Watchers)
            Send(*viewer, S::ObjectMoved{static_cast<uint32_t>(viewer->IndexOf(&player)), false,
                                         player.X, player.Y, direction});
        return;
    }
    int nx = 0, ny = 0;
    Neighbour(player.X, player.Y, direction, nx, ny);
    // Steps.Take comes last in the condition, so the bucket is spent only when every other check
    // passes. Any failure corrects the client instead of dropping the request.
    if (backwards || player.Sitting() || x != nx || y != ny || !map.PlayerMayEnter(nx, ny, NowMs) ||
        !player.Steps.Take(NowMs))
        return Correct(player);
    player.LastLoopTick = loopTick;
    // The old position is passed on so ShowCurrentArea can tell what came into and left view.
    int oldX = player.X, oldY = player.Y;
    MoveObject(map, player, nx, ny, direction, true);
    MarkDirty(player);
    ShowCurrentArea(player, map, false, oldX, oldY);
}

void TWorld::UseTile(TPlayer& player, uint16_t mapNumber, uint16_t x, uint16_t y) {
    // Each use spends from the bucket even when it turns out to be out of reach, and such a use is
    // ignored without an answer.
    if (!player.Serving() || !player.UseTiles.Take(NowMs)) return DropRequest(player);
    TMapWorld& map = MapOf(player);
    if (mapNumber != map.Number() || !map.Inside(x, y) || Distance(player.X, player.Y, x, y) > 1)
        return;
    if (map.HasDoor(x, y)) {
        if (!map.IsDoorOpen(x, y, NowMs)) OpenDoor(map, x, y);
        return;
    }
    const WarpDef* warp = map.Map().WarpAt(x, y);
    if (!warp) return;  // an information board, or nothing to use
    if (player.Character.Level < warp->Level) {
        Send(player, S::EntranceRefused{warp->Level, x, y});
        return;
    }
    // A warp to the same map moves the player in place; a warp to another map starts the
    // cached-map exchange.
    if (warp->ToMap == map.Number())
        Teleport(player, warp->ToMap, warp->ToX, warp->ToY, warp->Direction);
    else
        BeginMapChange(player, warp->ToMap, warp->ToX, warp->ToY, warp->Direction);
}

void TWorld::OpenDoor(TMapWorld& map, int x, int y) {
    // Only a door that was newly opened is announced, to players within kViewLeave of it.
    if (!map.OpenDoor(x, y, NowMs)) return;
    map.Grid().ForEachNear(x, y, kViewLeave, [&](TWorldObject& o) {
        if (o.Kind == ObjectKind::Player)
            Send(static_cast<TPlayer&>(o),
                 S::DoorsOpen{static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
    });
}

void TWorld::Teleport(TPlayer& player, uint16_t mapNumber, int x, int y, uint8_t direction) {
    TMapWorld& map = *MapWorlds.at(mapNumber);
    // The result is ignored, so when no free tile exists the warp target is used as it is.
    map.NearestFree(x, y, kArrivalSearch, NowMs);
    Send(player,
         S::PlayerPlaced{mapNumber, static_cast<uint16_t>(x), static_cast<uint16_t>(y), direction});
    Send(player, S::MapComplete{});
    player.Await = Awaiting::Arrival;
    int oldX = player.X, oldY = player.Y;
    MoveObject(map, player, x, y, direction, false);
    player.Steps.Fill(NowMs);
    MarkDirty(player);
    ShowCurrentArea(player, map, false, oldX, oldY);
    Send(player, S::SoundEffect{0, kWarpArrivalSound});
}

void TWorld::BeginMapChange(TPlayer& player, uint16_t mapNumber, int x, int y, uint8_t direction) {
    // The player leaves the old map and its view before anything points at the target. He is saved
    // at once with the new map and position, and he does not stand on the new map until Arrived.
    if (player.OnMap) Vanish(MapOf(player), player);
    ClearView(player);
    CallOffChasers(player);
    TMapWorld& target = *MapWorlds.at(mapNumber);
    player.Character.Map = mapNumber;
    player.ShownMap = &target.Map();
    player.X = static_cast<uint16_t>(x);
    player.Y = static_cast<uint16_t>(y);
    player.Direction = direction;
    player.Dirty = true;
    SavePlayers({&player});
    player.PendingMap = mapNumber;
    player.Await = Awaiting::MapAnswer;
    Send(player, MapCheckOf(target.Map()));
}

// Returns true when the answer was handled, including an out-of-order answer that is dropped.
// Returns false for a map other than PendingMap or a current value above 1. A current of 0 makes
// the server send the map data, while 1 sends none.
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
    PlaceArriving(map, x, y);
    player.X = static_cast<uint16_t>(x);
    player.Y = static_cast<uint16_t>(y);
    SyncCharacter(player);
    Send(player, S::PlayerPlaced{mapNumber, player.X, player.Y, player.Direction});
    Send(player, S::MapComplete{});
    player.Await = Awaiting::Arrival;
    // A pending heal sends hit point and second bar messages built from the maxima and clears the
    // flag. Otherwise the warp sound is held for arrival.
    if (player.HealOnPlacing) {
        player.HealOnPlacing = false;
        Send(player, HitPointsMessage(0, -int32_t{player.Character.MaxHitPoints}, 15, true));
        Send(player, SecondBarMessage(0, -int32_t{player.Character.MaxSecondPoints}));
    } else {
        player.WarpSoundOnArrival = true;
    }
    return true;
}

void TWorld::Arrived(TPlayer& player) {
    // Only answers an awaited arrival. A player already on the map, after a correction or a
    // teleport, just stops waiting.
    if (player.Await != Awaiting::Arrival) return DropRequest(player);
    player.Await = Awaiting::Nothing;
    if (player.OnMap) return;
    // A map change or a respawn: the player stands on his map from now on.
    TMapWorld& map = MapOf(player);
    // The reservation is released before the player appears, so his own tile no longer counts as
    // reserved. The sound plays once and the step bucket starts full.
    map.Release(player.X, player.Y);
    Appear(map, player);
    ShowCurrentArea(player, map, true, player.X, player.Y);
    if (player.WarpSoundOnArrival) Send(player, S::SoundEffect{0, kWarpArrivalSound});
    player.WarpSoundOnArrival = false;
    player.Steps.Fill(NowMs);
}

}  // namespace TarnelServer
