// Walking, turning, doors, warps and map changes. Positions and time are the server's: the
// client's position and pass counter in a walk request are only compared with them.

#include "server/game/World.h"

namespace TarnelServer {

namespace {

/// Played to a player arriving through a warp.
constexpr uint8_t kWarpArrivalSound = 44;
constexpr int kArrivalSearch = 5;

}  // namespace

void TWorld::Correct(TPlayer& player) {
    player.Sink->Placed(player.Character.Map, player.X, player.Y, player.Direction);
    player.Sink->MapComplete();
    player.Await = Awaiting::Arrival;
}

void TWorld::Walk(TPlayer& player, uint8_t direction, bool step, uint16_t x, uint16_t y,
                  uint32_t loopTick) {
    if (!player.Serving()) return DropRequest(player);
    TMapWorld& map = MapOf(player);
    // A pass counter that runs backwards is a client replaying or inventing requests.
    bool backwards = loopTick < player.LastLoopTick;
    if (!step) {
        if (backwards || player.Sitting() || x != player.X || y != player.Y) return Correct(player);
        if (!player.Turns.Take(NowMs)) return DropRequest(player);
        player.LastLoopTick = loopTick;
        if (direction == player.Direction) return;
        player.Direction = direction;
        SyncCharacter(player);
        MarkDirty(player);
        for (TPlayer* viewer : player.Watchers)
            viewer->Sink->MovesTo(Widths(*viewer), static_cast<uint32_t>(viewer->IndexOf(&player)),
                                  player.X, player.Y, direction);
        return;
    }
    int nx = 0, ny = 0;
    Neighbour(player.X, player.Y, direction, nx, ny);
    if (backwards || player.Sitting() || x != nx || y != ny || !map.PlayerMayEnter(nx, ny, NowMs) ||
        !player.Steps.Take(NowMs))
        return Correct(player);
    player.LastLoopTick = loopTick;
    int oldX = player.X, oldY = player.Y;
    MoveObject(map, player, nx, ny, direction, true);
    MarkDirty(player);
    ShowCurrentArea(player, map, false, oldX, oldY);
}

void TWorld::UseTile(TPlayer& player, uint16_t mapNumber, uint16_t x, uint16_t y) {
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
        player.Sink->EntranceRefused(warp->Level, x, y);
        return;
    }
    if (warp->ToMap == map.Number())
        Teleport(player, warp->ToMap, warp->ToX, warp->ToY, warp->Direction);
    else
        BeginMapChange(player, warp->ToMap, warp->ToX, warp->ToY, warp->Direction);
}

void TWorld::OpenDoor(TMapWorld& map, int x, int y) {
    if (!map.OpenDoor(x, y, NowMs)) return;
    map.Grid().ForEachNear(x, y, kViewLeave, [&](TWorldObject& o) {
        if (o.Kind == ObjectKind::Player)
            static_cast<TPlayer&>(o).Sink->DoorsOpen(static_cast<uint16_t>(x),
                                                     static_cast<uint16_t>(y));
    });
}

void TWorld::Teleport(TPlayer& player, uint16_t mapNumber, int x, int y, uint8_t direction) {
    TMapWorld& map = *MapWorlds.at(mapNumber);
    map.NearestFree(x, y, kArrivalSearch, NowMs);
    player.Sink->Placed(mapNumber, static_cast<uint16_t>(x), static_cast<uint16_t>(y), direction);
    player.Sink->MapComplete();
    player.Await = Awaiting::Arrival;
    int oldX = player.X, oldY = player.Y;
    MoveObject(map, player, x, y, direction, false);
    player.Steps.Fill(NowMs);
    MarkDirty(player);
    ShowCurrentArea(player, map, false, oldX, oldY);
    player.Sink->Sound(0, kWarpArrivalSound);
}

void TWorld::BeginMapChange(TPlayer& player, uint16_t mapNumber, int x, int y, uint8_t direction) {
    if (player.OnMap) Vanish(MapOf(player), player);
    ClearView(player);
    CallOffChasers(player);
    TMapWorld& target = *MapWorlds.at(mapNumber);
    player.Character.Map = mapNumber;
    player.X = static_cast<uint16_t>(x);
    player.Y = static_cast<uint16_t>(y);
    player.Direction = direction;
    player.Dirty = true;
    SavePlayers({&player});
    player.PendingMap = mapNumber;
    player.Await = Awaiting::MapAnswer;
    player.Sink->MapCheck(target.Map());
}

bool TWorld::MapAnswer(TPlayer& player, uint16_t mapNumber, uint8_t current) {
    if (player.Await != Awaiting::MapAnswer) {
        DropRequest(player);
        return true;
    }
    if (mapNumber != player.PendingMap || current > 1) return false;
    TMapWorld& map = MapOf(player);
    if (current == 0) player.Sink->MapData(map.Map());
    // The tile may have been taken while the client looked at its cache.
    int x = player.X, y = player.Y;
    PlaceArriving(map, x, y);
    player.X = static_cast<uint16_t>(x);
    player.Y = static_cast<uint16_t>(y);
    SyncCharacter(player);
    player.Sink->Placed(mapNumber, player.X, player.Y, player.Direction);
    player.Sink->MapComplete();
    player.Await = Awaiting::Arrival;
    if (player.HealOnPlacing) {
        player.HealOnPlacing = false;
        player.Sink->HitPoints(Widths(player), 0, -int32_t{player.Character.MaxHitPoints}, 15,
                               true);
        player.Sink->SecondBar(Widths(player), 0, -int32_t{player.Character.MaxSecondPoints});
    } else {
        player.WarpSoundOnArrival = true;
    }
    return true;
}

void TWorld::Arrived(TPlayer& player) {
    if (player.Await != Awaiting::Arrival) return DropRequest(player);
    player.Await = Awaiting::Nothing;
    if (player.OnMap) return;
    // A map change or a respawn: the player stands on his map from now on.
    TMapWorld& map = MapOf(player);
    map.Release(player.X, player.Y);
    Appear(map, player);
    ShowCurrentArea(player, map, true, player.X, player.Y);
    if (player.WarpSoundOnArrival) player.Sink->Sound(0, kWarpArrivalSound);
    player.WarpSoundOnArrival = false;
    player.Steps.Fill(NowMs);
}

}  // namespace TarnelServer
