/*
 * Turns each world event into its server message struct and writes it onto the session. The two
 * Send helpers encode the struct into a small bit stream and pass the type byte and body to
 * SendBytes. Events that name objects or tiles of the player's view take the caller's ViewWidths
 * and use the view overload. Map, chat, item and status messages are encoded without widths.
 * Besides the session reference no state is kept, so calls may come in whatever order the world
 * makes them.
 */
#include "server/game/SessionSink.h"

#include "protocol/character_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/map_messages.h"
#include "protocol/sound_messages.h"
#include "protocol/world_messages.h"

#include <cstdlib>

namespace TarnelServer {

namespace S = Protocol::Server;

// Bodies are small: a stream of the default size would zero tens of kilobytes for each one.
template <typename M>
void TSessionSink::Send(const M& message) {
    TBitStream body(0, kBodyStreamBuffer, kBodyStreamBuffer);
    // A struct whose Write needs widths does not compile here, so each method must pick the
    // overload its message takes.
    message.Write(body);
    Session.SendBytes(Protocol::TypeByte(M::kType), body.ReadAll());
}

template <typename M>
void TSessionSink::Send(const M& message, const ViewWidths& view) {
    TBitStream body(0, kBodyStreamBuffer, kBodyStreamBuffer);
    // The widths must be those the indices and coordinates in the message were chosen under, or
    // the client reads the fields at the wrong sizes.
    message.Write(body, view);
    Session.SendBytes(Protocol::TypeByte(M::kType), body.ReadAll());
}

void TSessionSink::NPCEnters(const ViewWidths& view, const SeenNPC& npc) {
    S::ObjectEntersView m;
    S::EnteringNPC seen;
    seen.Kind = static_cast<uint8_t>(npc.Kind);
    // An empty name is left out, so the field keeps its default instead of carrying an empty text.
    if (!npc.Name.empty()) seen.Name = npc.Name;
    seen.X = npc.X;
    seen.Y = npc.Y;
    seen.InstanceId = npc.InstanceId;
    seen.Direction = npc.Direction;
    m.Object = seen;
    Send(m, view);
}

void TSessionSink::PCEnters(const ViewWidths& view, const SeenPC& pc) {
    S::ObjectEntersView m;
    S::EnteringCharacter seen;
    seen.Name = pc.Name;
    // The name is always set, but an empty tag is left out in the same way as an NPC's empty name.
    if (!pc.Tag.empty()) seen.Tag = pc.Tag;
    seen.Look = pc.Look;
    seen.Worn = pc.Worn;
    seen.X = pc.X;
    seen.Y = pc.Y;
    seen.Direction = pc.Direction;
    seen.Posture = pc.Posture;
    seen.NPCForm = pc.NPCForm;
    m.Object = seen;
    Send(m, view);
}

void TSessionSink::ItemEnters(const ViewWidths& view, const SeenItem& item) {
    S::ObjectEntersView m;
    // Fields go in the struct's order: item, amount, then the tile.
    m.Object = S::EnteringItem{item.Item, item.Amount, item.X, item.Y};
    Send(m, view);
}

void TSessionSink::Leaves(const ViewWidths& view, uint32_t index) {
    Send(S::ObjectDisappears{index}, view);
}

void TSessionSink::Steps(const ViewWidths& view, uint32_t index, uint8_t direction) {
    // True marks a single step in the given direction, with the coordinates left at zero. MovesTo
    // sends false together with the tile itself.
    Send(S::ObjectMoved{index, true, 0, 0, direction}, view);
}

void TSessionSink::MovesTo(const ViewWidths& view, uint32_t index, uint16_t x, uint16_t y,
                           uint8_t direction) {
    Send(S::ObjectMoved{index, false, x, y, direction}, view);
}

void TSessionSink::Speaks(const ViewWidths& view, uint32_t index, const std::string& text) {
    Send(S::ObjectSpeaks{index, text}, view);
}

void TSessionSink::Attacks(const ViewWidths& view, uint32_t index) {
    Send(S::ObjectAttacks{index}, view);
}

void TSessionSink::HitPoints(const ViewWidths& view, uint32_t object, int32_t change, uint8_t level,
                             bool alive) {
    S::HitPointsChanged m;
    m.Object = object;
    m.Negative = change < 0;
    m.Amount = static_cast<uint32_t>(std::abs(change));
    // The change is split into a sign flag and a magnitude; for example, -7 gives Negative true
    // and Amount 7. A dead object gets level -1 whatever level was passed.
    m.HealthLevel = alive ? static_cast<int8_t>(level) : int8_t{-1};
    Send(m, view);
}

void TSessionSink::Posture(const ViewWidths& view, uint32_t object, uint8_t state) {
    Send(S::SitOrStand{object, state, false}, view);
}

void TSessionSink::Effect(const ViewWidths& view, uint32_t object, uint8_t effect, bool reverse) {
    Send(S::SpellEffect{object, effect, reverse}, view);
}

void TSessionSink::Emote(const ViewWidths& view, uint32_t object, uint8_t emote) {
    Send(S::Emote{object, emote, false}, view);
}

void TSessionSink::SecondBar(const ViewWidths& view, uint32_t object, int32_t change) {
    S::SecondBarChanged m;
    m.Object = object;
    m.Negative = change < 0;
    // Same sign and magnitude split as the health change, without a level.
    m.Amount = static_cast<uint32_t>(std::abs(change));
    Send(m, view);
}

void TSessionSink::Placed(uint16_t map, uint16_t x, uint16_t y, uint8_t direction) {
    Send(S::PlayerPlaced{map, x, y, direction});
}

void TSessionSink::MapCheck(const ServerMap& map) {
    // The size is the byte count of the map data that MapData carries in full.
    Send(S::MapCheck{map.Number, map.Checksum, static_cast<uint32_t>(map.Data.size())});
}

void TSessionSink::MapData(const ServerMap& map) {
    S::MapData m;
    m.MapNumber = map.Number;
    m.Data = map.Data;
    Send(m);
}

void TSessionSink::MapComplete() { Send(S::MapComplete{}); }

void TSessionSink::DoorsOpen(uint16_t x, uint16_t y) { Send(S::DoorsOpen{x, y}); }

void TSessionSink::EntranceRefused(uint8_t level, uint16_t x, uint16_t y) {
    Send(S::EntranceRefused{level, x, y});
}

void TSessionSink::AreaEntered(bool prefix, const std::string& name) {
    Send(S::AreaEntered{prefix, name});
}

void TSessionSink::Music(const MapMusic& music) { Send(S::Music{music.Kind, music.Number}); }

void TSessionSink::Sound(uint8_t kind, uint8_t number) { Send(S::SoundEffect{kind, number}); }

void TSessionSink::ExperienceGained(uint32_t amount) { Send(S::ExperienceGained{amount}); }

void TSessionSink::Maxima(uint16_t maxWeight, uint16_t maxHitPoints, uint16_t hitPoints,
                          uint16_t maxSecondPoints, uint16_t secondPoints) {
    Send(S::OwnStatusValues{maxWeight, maxHitPoints, hitPoints, maxSecondPoints, secondPoints});
}

void TSessionSink::Whisper(const std::string& from, const std::string& text) {
    Send(S::WhisperReceived{from, text});
}

void TSessionSink::Channel(uint8_t channel, const std::string& name, const std::string& text) {
    Send(S::ChannelChat{channel, name, text});
}

void TSessionSink::WhisperFailed(const std::string& name, uint8_t reason) {
    Send(S::WhisperNotDelivered{name, reason});
}

void TSessionSink::Dropped(uint16_t item, uint32_t amount) { Send(S::DropHappened{item, amount}); }

void TSessionSink::PickedUp(uint16_t item, uint32_t amount) { Send(S::PickedUp{item, amount}); }

void TSessionSink::DropRefused(uint8_t reason) { Send(S::DropRefused{reason}); }

void TSessionSink::PickUpRefused(const ViewWidths& view, uint8_t reason, uint32_t owner) {
    // The one refusal written with view widths, since its owner value is encoded at the view's
    // width.
    Send(S::PickUpRefused{reason, owner}, view);
}

// Argument order follows the struct: item, amount, then the three flags.
void TSessionSink::Loot(uint16_t item, uint32_t amount, bool byNPC, bool sound, bool yours) {
    Send(S::ItemDropped{item, amount, byNPC, sound, yours});
}

void TSessionSink::Junked(uint16_t item, uint32_t amount) { Send(S::JunkHappened{item, amount}); }

void TSessionSink::ItemTaken(uint16_t item, uint32_t amount) { Send(S::ItemTaken{item, amount}); }

void TSessionSink::Equipped(uint16_t item, uint8_t slot) { Send(S::Equipped{item, slot}); }

void TSessionSink::Unequipped(uint16_t item, uint8_t slot, bool backToInventory) {
    Send(S::Unequipped{item, slot, backToInventory});
}

void TSessionSink::EquipRefused(uint8_t reason) { Send(S::EquipRefused{reason}); }

void TSessionSink::UnequipRefused(uint8_t reason) { Send(S::UnequipRefused{reason}); }

// Already a complete message, so it is sent as it stands.
void TSessionSink::Paperdoll(const Protocol::Server::Paperdoll& paperdoll) { Send(paperdoll); }

}  // namespace TarnelServer
