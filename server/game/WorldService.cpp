/*
 * Couples the game server's sessions to a TWorld the service owns. Construction registers the
 * service with the server, and destruction removes it only if it is still the one registered. Each
 * session id maps to an Entry holding a session sink and the player the world made for it; Enter
 * creates the entry and Leave removes it. Each call that reaches the world first brings the
 * world's clock to the server's. Handle finds a member handler by type byte in a static table; the
 * handler decodes the body exactly and hands the request to the matching world method.
 */
#include "server/game/WorldService.h"

#include "content/Content.h"
#include "protocol/action_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/enter_game.h"
#include "protocol/inventory_messages.h"
#include "server/core/ExactDecode.h"
#include "server/core/Log.h"

#include <algorithm>

namespace TarnelServer {

namespace C = Protocol::Client;
using Protocol::ClientType;
using Message = Protocol::TClientLink::Message;

namespace {

// Context for reading a cast-spell body: whether the spell's content data asks for a target; an
// unknown spell number gives false.
bool SpellNeedsTarget(uint8_t spell) {
    const Tarn_SpellData* data = Content::Spell(spell);
    return data && data->NeedsTarget != 0;
}

// Only the save interval and the ground-item lifetime come from the server's settings; every other
// WorldSettings field keeps its default (a locker of 40, a wall offset of 0, no minimum levels).
WorldSettings SettingsOf(const ServerSettings& s) {
    return WorldSettings{s.SaveIntervalSeconds, s.GroundItemSeconds};
}

}  // namespace

// Types not listed belong to features still to come: they are let pass without an answer, as
// before the world existed.
const std::vector<TWorldService::Row>& TWorldService::Rows() {
    // Built once on first use; Handle scans it in order and the first row of a type wins.
    static const std::vector<Row> rows = {
        {ClientType::WalkOrTurn, &TWorldService::OnWalk},
        {ClientType::ChatText, &TWorldService::OnChat},
        {ClientType::DropItem, &TWorldService::OnDrop},
        {ClientType::PickUp, &TWorldService::OnPickUp},
        {ClientType::Attack, &TWorldService::OnAttack},
        {ClientType::SitOrStand, &TWorldService::OnSitOrStand},
        {ClientType::ArrivedOnMap, &TWorldService::OnArrived},
        {ClientType::Emote, &TWorldService::OnEmote},
        {ClientType::CastSpell, &TWorldService::OnCastSpell},
        {ClientType::MapAnswer, &TWorldService::OnMapAnswer},
        {ClientType::TalkToNPC, &TWorldService::OnTalk},
        {ClientType::UseTile, &TWorldService::OnUseTile},
        {ClientType::EnteredGame, &TWorldService::OnEnteredAgain},
    };
    return rows;
}

// The clock is set before the server can hand anything over, so the world's first reading arms its
// save timer.
TWorldService::TWorldService(TGameServer& server, const TCreatureTable& creatures,
                             ICharacterStore& store, uint32_t seed)
    : Server(server),
      WorldValue(server.Maps(), creatures, store, SettingsOf(server.Settings()), seed) {
    WorldValue.SetNow(server.NowMs());
    Server.SetWorld(this);
}

// A service registered after this one is left in place.
TWorldService::~TWorldService() {
    if (Server.World() == this) Server.SetWorld(nullptr);
}

// nullptr both for a session that never entered and for one whose character the world refused.
TPlayer* TWorldService::PlayerOf(const TSession& session) const {
    auto it = Entries.find(session.Id());
    return it == Entries.end() ? nullptr : it->second.Player;
}

// Moves the record's tile, by up to 5 tiles, off one an actor holds, before the character enters.
void TWorldService::PlaceArrival(CharacterRecord& character) {
    WorldValue.SetNow(Server.NowMs());
    WorldValue.ArrivalTile(character.Map, character.X, character.Y);
}

// The sink is made before the world's Enter because the world keeps it for the player. When the
// world refuses the character, the entry stays with no player until Leave erases it.
void TWorldService::Enter(TSession& session, const CharacterRecord& character) {
    WorldValue.SetNow(Server.NowMs());
    Entry& entry = Entries[session.Id()];
    entry.Sink = std::make_unique<TSessionSink>(session);
    entry.Player = WorldValue.Enter(character, *entry.Sink);
    if (!entry.Player) session.Close("character already in the world");
}

// The world lets go of the player before the entry, and with it the sink, is destroyed.
void TWorldService::Leave(TSession& session) {
    auto it = Entries.find(session.Id());
    if (it == Entries.end()) return;
    WorldValue.SetNow(Server.NowMs());
    if (it->second.Player) WorldValue.Leave(*it->second.Player);
    Entries.erase(it);
}

void TWorldService::Tick() {
    WorldValue.SetNow(Server.NowMs());
    WorldValue.Tick();
}

void TWorldService::Shutdown() {
    WorldValue.SetNow(Server.NowMs());
    WorldValue.SaveAll();
}

// Messages of sessions with no player, and of types absent from Rows, are ignored without an
// answer.
void TWorldService::Handle(TSession& session, const Message& message) {
    TPlayer* player = PlayerOf(session);
    if (!player) return;
    WorldValue.SetNow(Server.NowMs());
    for (const Row& row : Rows())
        if (Protocol::TypeByte(row.Type) == message.Type)
            return (this->*row.Handler)(session, *player, message);
}

// A body that does not decode exactly is reported as a violation naming its type number; the
// caller then does nothing.
template <typename M, typename... Context>
bool TWorldService::Decode(TSession& session, const Message& message, M& out,
                           const Context&... context) {
    if (DecodeExact(message.Body, out, context...)) return true;
    session.Violation("malformed message " + std::to_string(message.Type));
    return false;
}

void TWorldService::OnWalk(TSession& session, TPlayer& player, const Message& message) {
    C::WalkOrTurn m;
    if (Decode(session, message, m))
        WorldValue.Walk(player, m.Direction, m.Walk, m.X, m.Y, m.LoopTick);
}

void TWorldService::OnChat(TSession& session, TPlayer& player, const Message& message) {
    C::ChatText m;
    if (Decode(session, message, m)) WorldValue.Chat(player, m.Text);
}

void TWorldService::OnDrop(TSession& session, TPlayer& player, const Message& message) {
    C::DropItem m;
    if (Decode(session, message, m))
        WorldValue.DropItem(player, m.MapNumber, m.X, m.Y, m.Item, m.Amount);
}

void TWorldService::OnPickUp(TSession& session, TPlayer& player, const Message& message) {
    C::PickUp m;
    if (Decode(session, message, m)) WorldValue.PickUp(player, m.MapNumber, m.X, m.Y);
}

void TWorldService::OnAttack(TSession& session, TPlayer& player, const Message& message) {
    C::Attack m;
    if (Decode(session, message, m)) WorldValue.Attack(player);
}

void TWorldService::OnSitOrStand(TSession& session, TPlayer& player, const Message& message) {
    C::SitOrStand m;
    if (Decode(session, message, m)) WorldValue.SitOrStand(player);
}

void TWorldService::OnArrived(TSession& session, TPlayer& player, const Message& message) {
    Protocol::Client::ArrivedOnMap m;
    if (Decode(session, message, m)) WorldValue.Arrived(player);
}

void TWorldService::OnEmote(TSession& session, TPlayer& player, const Message& message) {
    C::Emote m;
    if (Decode(session, message, m)) WorldValue.Emote(player, m.Number);
}

void TWorldService::OnCastSpell(TSession& session, TPlayer& player, const Message& message) {
    C::CastSpell m;
    // The spell's content decides how the body is read.
    Protocol::Client::SpellNeedsTarget needsTarget = &SpellNeedsTarget;
    if (Decode(session, message, m, needsTarget)) WorldValue.CastSpell(player, m.Spell);
}

void TWorldService::OnMapAnswer(TSession& session, TPlayer& player, const Message& message) {
    Protocol::Client::MapAnswer m;
    if (!Decode(session, message, m)) return;
    // A 26 the world rejects (another map, or current above 1) is a protocol fault.
    if (!WorldValue.MapAnswer(player, m.MapNumber, m.Current))
        session.Violation("map answer for map " + std::to_string(m.MapNumber) + " with " +
                          std::to_string(m.Current));
}

void TWorldService::OnTalk(TSession& session, TPlayer& player, const Message& message) {
    C::TalkToNPC m;
    if (Decode(session, message, m)) WorldValue.TalkTo(player, m.InstanceId);
}

void TWorldService::OnUseTile(TSession& session, TPlayer& player, const Message& message) {
    C::UseTile m;
    if (Decode(session, message, m)) WorldValue.UseTile(player, m.MapNumber, m.X, m.Y);
}

// Decoded only so that a malformed body is still a violation.
void TWorldService::OnEnteredAgain(TSession& session, TPlayer&, const Message& message) {
    // Only sent while entering; a second one changes nothing.
    Protocol::Client::EnteredGame m;
    Decode(session, message, m);
}

}  // namespace TarnelServer
