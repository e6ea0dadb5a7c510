// The world's requests as rows of the session table: each serves its client message in the game
// (from client 18 on; before that the table lets them pass), reads the body exactly (anything
// else ends the session) and hands the decoded request to the world, whose rules answer a
// well-formed request they do not allow with a refusal or a correction and drop it silently
// while the player is being placed (30 sent, 18 not back).

#include "content/Content.h"
#include "protocol/action_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/enter_game.h"
#include "protocol/inventory_messages.h"
#include "protocol/map_messages.h"
#include "server/core/Session.h"
#include "server/game/GameRows.h"
#include "server/game/WorldSessions.h"

#include <string>

namespace TarnelServer {

namespace {

namespace C = Protocol::Client;
using Message = Protocol::TClientLink::Message;

bool SpellNeedsTarget(uint8_t spell) {
    const Tarn_SpellData* data = Content::Spell(spell);
    return data && data->NeedsTarget != 0;
}

/// The row of request M: serve(world, session, player, request) runs once the body read exactly
/// (with the context M's Read needs, if any), for a session that has a player.
template <typename M, typename Serve, typename... Context>
TSessionRow Row(TWorldSessions& world, Serve serve, Context... context) {
    return {M::kType,
            {SessionState::InGame},
            [&world, serve, context...](TSession& session, const Message& message) {
                M request;
                if (!session.Decode(message, request, context...)) return;
                if (TPlayer* player = world.Serve(session))
                    serve(world.World(), session, *player, request);
            }};
}

}  // namespace

void AddWorldRows(TSessionTable& table, TWorldSessions& world) {
    using W = TWorld;
    using P = TPlayer;
    using S = TSession;
    table.Add({
        Row<C::WalkOrTurn>(world,
                           [](W& w, S&, P& p, const C::WalkOrTurn& m) {
                               w.Walk(p, m.Direction, m.Walk, m.X, m.Y, m.LoopTick);
                           }),
        Row<C::ChatText>(world, [](W& w, S&, P& p, const C::ChatText& m) { w.Chat(p, m.Text); }),
        Row<C::DropItem>(world,
                         [](W& w, S&, P& p, const C::DropItem& m) {
                             w.DropItem(p, m.MapNumber, m.X, m.Y, m.Item, m.Amount);
                         }),
        Row<C::PickUp>(
            world, [](W& w, S&, P& p, const C::PickUp& m) { w.PickUp(p, m.MapNumber, m.X, m.Y); }),
        Row<C::MoveInventoryItem>(world,
                                  [](W& w, S&, P& p, const C::MoveInventoryItem& m) {
                                      w.MoveItem(p, m.Item, m.Position);
                                  }),
        Row<C::JunkItem>(
            world, [](W& w, S&, P& p, const C::JunkItem& m) { w.JunkItem(p, m.Item, m.Amount); }),
        Row<C::Equip>(world, [](W& w, S&, P& p, const C::Equip& m) { w.Equip(p, m.Item, m.Slot); }),
        Row<C::Unequip>(world,
                        [](W& w, S&, P& p, const C::Unequip& m) { w.Unequip(p, m.Item, m.Slot); }),
        Row<C::UseItem>(world, [](W& w, S&, P& p, const C::UseItem& m) { w.UseItem(p, m.Item); }),
        Row<C::ShowPaperdoll>(
            world, [](W& w, S&, P& p, const C::ShowPaperdoll& m) { w.ShowPaperdoll(p, m.Name); }),
        Row<C::Attack>(world, [](W& w, S&, P& p, const C::Attack&) { w.Attack(p); }),
        Row<C::SitOrStand>(world, [](W& w, S&, P& p, const C::SitOrStand&) { w.SitOrStand(p); }),
        Row<C::Emote>(world, [](W& w, S&, P& p, const C::Emote& m) { w.Emote(p, m.Number); }),
        Row<C::CastSpell>(
            world, [](W& w, S&, P& p, const C::CastSpell& m) { w.CastSpell(p, m.Spell); },
            C::SpellNeedsTarget{&SpellNeedsTarget}),
        Row<C::TalkToNPC>(world,
                          [](W& w, S&, P& p, const C::TalkToNPC& m) { w.TalkTo(p, m.InstanceId); }),
        Row<C::UseTile>(world, [](W& w, S&, P& p,
                                  const C::UseTile& m) { w.UseTile(p, m.MapNumber, m.X, m.Y); }),
        // The answer to a map change's 44; any other is a protocol fault.
        Row<C::MapAnswer>(world,
                          [](W& w, S& s, P& p, const C::MapAnswer& m) {
                              if (!w.MapAnswer(p, m.MapNumber, m.Current))
                                  s.Violation("map answer for map " + std::to_string(m.MapNumber) +
                                              " with " + std::to_string(m.Current));
                          }),
        Row<C::ArrivedOnMap>(world, [](W& w, S&, P& p, const C::ArrivedOnMap&) { w.Arrived(p); }),
    });
}

}  // namespace TarnelServer
