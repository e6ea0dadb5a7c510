// Walking, turning, doors and warps. Positions and time are the server's: the client's position
// and pass counter in a walk request are only compared with them.

#include "server/game/movement/Movement.h"

#include "protocol/action_messages.h"
#include "protocol/map_messages.h"
#include "server/core/Session.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

#include <string>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

// The rows' rates are ceilings a player's client never reaches; the step bucket and the turn and
// tile paces below are the finer rules.
constexpr TRate kWalking{12, 1000};  // a step every 500 ms plus turns
constexpr TRate kAnswers{2, 1000};   // map answers
// UseTile and ArrivedOnMap share this rate.
constexpr TRate kFrequent{4, 1000};

}  // namespace

void TMovement::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    using W = TWorld;
    using P = TPlayer;
    using S = TSession;
    table.Add({
        WorldRow<C::WalkOrTurn>(world, kWalking,
                                [this](W& w, S&, P& p, const C::WalkOrTurn& m) {
                                    Walk(w, p, m.Direction, m.Walk, m.X, m.Y, m.LoopTick);
                                }),
        WorldRow<C::UseTile>(
            world, kFrequent,
            [this](W& w, S&, P& p, const C::UseTile& m) { UseTile(w, p, m.MapNumber, m.X, m.Y); }),
        // The answer to a map change's 44; any other is a protocol fault.
        WorldRow<C::MapAnswer>(world, kAnswers,
                               [](W& w, S& s, P& p, const C::MapAnswer& m) {
                                   if (!w.MapAnswer(p, m.MapNumber, m.Current))
                                       s.Violation("map answer for map " +
                                                   std::to_string(m.MapNumber) + " with " +
                                                   std::to_string(m.Current));
                               }),
        WorldRow<C::ArrivedOnMap>(world, kFrequent,
                                  [](W& w, S&, P& p, const C::ArrivedOnMap&) { w.Arrived(p); }),
    });
}

void TMovement::Tick(TWorld& world) {
    // Every map closes the doors whose time has passed, measured against the world's clock.
    world.ForEachMap([&](TMapWorld& map) { map.CloseDoors(world.Now()); });
}

// A player who re-enters starts with fresh paces and a LastLoopTick of 0.
void TMovement::Leave(TWorld&, TPlayer& player) { Pace.Erase(player); }

void TMovement::Placed(TWorld& world, TPlayer& player) { Pace[player].Steps.Fill(world.Now()); }

void TMovement::Walk(TWorld& world, TPlayer& player, uint8_t direction, bool step, uint16_t x,
                     uint16_t y, uint32_t loopTick) {
    if (!player.Serving()) return world.DropRequest(player);
    Paces& pace = Pace[player];
    const int64_t now = world.Now();
    TMapWorld& map = world.MapOf(player);
    // A pass counter that runs backwards is a client replaying or inventing requests.
    bool backwards = loopTick < pace.LastLoopTick;
    // A turn must be made from exactly the server's position, and not while sitting. A mismatch is
    // corrected rather than dropped.
    if (!step) {
        if (backwards || player.Sitting() || x != player.X || y != player.Y)
            return world.Correct(player);
        // The turn token is only taken after the checks pass. Going over the turn pace drops the
        // request without correcting.
        if (!pace.Turns.Take(now)) return world.DropRequest(player);
        // The counter floor rises only for accepted requests, so a refused one cannot raise it.
        pace.LastLoopTick = loopTick;
        // Turning to the current direction still uses a token and advances the counter, but sends
        // nothing.
        if (direction == player.Direction) return;
        player.Direction = direction;
        player.SyncCharacter();
        world.MarkDirty(player);
        // Each watcher gets the move under his own index for this player, with the walk flag
        // false.
        for (TPlayer* viewer : player.Watchers)
            Send(*viewer, S::ObjectMoved{static_cast<uint32_t>(viewer->IndexOf(&player)), false,
                                         player.X, player.Y, direction});
        return;
    }
    int nx = 0, ny = 0;
    // The client must name the tile it steps to, and that tile must match the neighbour the server
    // computes from its own position.
    Neighbour(player.X, player.Y, direction, nx, ny);
    // Steps.Take comes last, so a step token is spent only when every other check has passed.
    if (backwards || player.Sitting() || x != nx || y != ny || !map.PlayerMayEnter(nx, ny, now) ||
        !pace.Steps.Take(now))
        return world.Correct(player);
    pace.LastLoopTick = loopTick;
    // The old position lets ShowCurrentArea work out what came into view.
    int oldX = player.X, oldY = player.Y;
    world.MoveObject(map, player, nx, ny, direction, true);
    world.MarkDirty(player);
    ShowCurrentArea(player, map, false, oldX, oldY);
}

void TMovement::UseTile(TWorld& world, TPlayer& player, uint16_t mapNumber, uint16_t x,
                        uint16_t y) {
    // The use-tile token is only taken from a serving player. Going over the pace drops the
    // request.
    if (!player.Serving() || !Pace[player].UseTiles.Take(world.Now()))
        return world.DropRequest(player);
    TMapWorld& map = world.MapOf(player);
    // A wrong map, a tile outside the map, or a tile more than 1 away is ignored without an
    // answer.
    if (mapNumber != map.Number() || !map.Inside(x, y) || Distance(player.X, player.Y, x, y) > 1)
        return;
    // Using a door only opens it; using an open door does nothing. Nothing else on a door tile is
    // looked at.
    if (map.HasDoor(x, y)) {
        if (!map.IsDoorOpen(x, y, world.Now())) OpenDoor(world, map, x, y);
        return;
    }
    if (const TileUseDef* use = map.Map().UseAt(x, y)) {
        // A tile use whose word has no registered handler does nothing.
        if (const TTileUse* open = world.Roles().FindTile(use->Word)) (*open)(world, player, *use);
        return;
    }
    const WarpDef* warp = map.Map().WarpAt(x, y);
    if (!warp) return;  // an information board, or nothing to use
    // The refusal carries the level needed and the tile used.
    if (player.Character.Level < warp->Level) {
        Send(player, S::EntranceRefused{warp->Level, x, y});
        return;
    }
    // A warp within the same map teleports at once; only a warp to another map starts the
    // map-change exchange.
    if (warp->ToMap == map.Number())
        world.Teleport(player, warp->ToMap, warp->ToX, warp->ToY, warp->Direction);
    else
        world.BeginMapChange(player, warp->ToMap, warp->ToX, warp->ToY, warp->Direction);
}

void TMovement::OpenDoor(TWorld& world, TMapWorld& map, int x, int y) {
    // If the map does not open the door, no one is told.
    if (!map.OpenDoor(x, y, world.Now())) return;
    // Only players within kViewLeave of the door hear that it opened.
    map.Grid().ForEachNear(x, y, TWorld::kViewLeave, [&](TWorldObject& o) {
        if (o.Kind == ObjectKind::Player)
            Send(static_cast<TPlayer&>(o),
                 S::DoorsOpen{static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
    });
}

}  // namespace TarnelServer
