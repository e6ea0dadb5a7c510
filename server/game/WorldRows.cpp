// The requests the world's core serves itself (walking, acts, combat, items, tiles, map changes)
// as rows of the session table: each hands the decoded request to the world, whose rules answer
// a well-formed request they do not allow with a refusal or a correction and drop it silently
// while the player is being placed (30 sent, 18 not back).

#include "protocol/action_messages.h"
#include "protocol/enter_game.h"
#include "protocol/inventory_messages.h"
#include "protocol/map_messages.h"
#include "server/core/Session.h"
#include "server/game/WorldRequests.h"
#include "server/game/WorldRow.h"
#include "server/game/WorldSessions.h"

#include <string>

namespace TarnelServer {

namespace {

namespace C = Protocol::Client;

// The rows' rates are ceilings a player's client never reaches; where the world has a finer rule
// of its own (the shared item budget, the chat's answered flood, the attack gap) it stays above it.
constexpr TRate kWalking{12, 1000};  // a step every 500 ms plus turns
constexpr TRate kItems{20, 1000};    // the world's shared item budget
constexpr TRate kActs{2, 1000};      // map answers
constexpr TRate kFrequent{4, 1000};

}  // namespace

void TWorldRequests::AddRows(TSessionTable& table, TWorldSessions& world) {
    using W = TWorld;
    using P = TPlayer;
    using S = TSession;
    table.Add({
        WorldRow<C::WalkOrTurn>(world, kWalking,
                                [](W& w, S&, P& p, const C::WalkOrTurn& m) {
                                    w.Walk(p, m.Direction, m.Walk, m.X, m.Y, m.LoopTick);
                                }),
        WorldRow<C::DropItem>(world, kItems,
                              [](W& w, S&, P& p, const C::DropItem& m) {
                                  w.DropItem(p, m.MapNumber, m.X, m.Y, m.Item, m.Amount);
                              }),
        WorldRow<C::PickUp>(
            world, kItems,
            [](W& w, S&, P& p, const C::PickUp& m) { w.PickUp(p, m.MapNumber, m.X, m.Y); }),
        WorldRow<C::MoveInventoryItem>(world, kItems,
                                       [](W& w, S&, P& p, const C::MoveInventoryItem& m) {
                                           w.MoveItem(p, m.Item, m.Position);
                                       }),
        WorldRow<C::JunkItem>(
            world, kItems,
            [](W& w, S&, P& p, const C::JunkItem& m) { w.JunkItem(p, m.Item, m.Amount); }),
        WorldRow<C::Equip>(world, kItems,
                           [](W& w, S&, P& p, const C::Equip& m) { w.Equip(p, m.Item, m.Slot); }),
        WorldRow<C::Unequip>(
            world, kItems,
            [](W& w, S&, P& p, const C::Unequip& m) { w.Unequip(p, m.Item, m.Slot); }),
        WorldRow<C::UseItem>(world, kFrequent,
                             [](W& w, S&, P& p, const C::UseItem& m) { w.UseItem(p, m.Item); }),
        WorldRow<C::ShowPaperdoll>(
            world, kFrequent,
            [](W& w, S&, P& p, const C::ShowPaperdoll& m) { w.ShowPaperdoll(p, m.Name); }),
        WorldRow<C::Attack>(world, kFrequent,
                            [](W& w, S&, P& p, const C::Attack&) { w.Attack(p); }),
        WorldRow<C::UseTile>(
            world, kFrequent,
            [](W& w, S&, P& p, const C::UseTile& m) { w.UseTile(p, m.MapNumber, m.X, m.Y); }),
        // The answer to a map change's 44; any other is a protocol fault.
        WorldRow<C::MapAnswer>(world, kActs,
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

}  // namespace TarnelServer
