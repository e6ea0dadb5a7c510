#pragma once
// The only way the world reaches a player: what the player's client is told, one call per server
// message. The world keeps each player's awareness list (the objects his client knows, in the
// order it learned them); every call that names an object gives its place in that list together
// with the list's length at that moment, from which the message takes its widths. A session
// implements this by writing the messages; tests record the calls.

#include "protocol/inventory_messages.h"
#include "protocol/login_messages.h"
#include "protocol/world_widths.h"
#include "server/core/MapStore.h"

#include <cstdint>
#include <string>

namespace TarnelServer {

/// The receiver's view when a message is written: list indexes are W(ListLength) bits, object
/// numbers (0 the player himself, k list position k - 1) W(ListLength + 1), coordinates of the
/// current map W(MapWidth) and W(MapHeight).
using ViewWidths = Protocol::WorldWidths;

struct SeenNPC {
    uint16_t Kind = 0;
    std::string Name;  ///< empty: the kind's name
    uint16_t X = 0, Y = 0;
    uint32_t InstanceId = 0;
    uint8_t Direction = 3;
};

struct SeenPC {
    std::string Name;
    std::string Tag;  ///< guild tag, empty for none
    Protocol::Look Look;
    Protocol::Worn5 Worn;
    uint16_t X = 0, Y = 0;
    uint8_t Direction = 3;
    uint8_t Posture = 0;
    int16_t NPCForm = -1;
};

struct SeenItem {
    uint16_t Item = 0;
    uint32_t Amount = 1;
    uint16_t X = 0, Y = 0;
};

class TPlayerSink {
public:
    virtual ~TPlayerSink() = default;

    // Objects in view: 14 appends to the list, 15 removes from it.
    virtual void NPCEnters(const ViewWidths& view, const SeenNPC& npc) = 0;
    virtual void PCEnters(const ViewWidths& view, const SeenPC& pc) = 0;
    virtual void ItemEnters(const ViewWidths& view, const SeenItem& item) = 0;
    virtual void Leaves(const ViewWidths& view, uint32_t index) = 0;
    /// 13, one step in a direction (1..4).
    virtual void Steps(const ViewWidths& view, uint32_t index, uint8_t direction) = 0;
    /// 13, absolute: a turn on the same tile or a jump.
    virtual void MovesTo(const ViewWidths& view, uint32_t index, uint16_t x, uint16_t y,
                         uint8_t direction) = 0;
    virtual void Speaks(const ViewWidths& view, uint32_t index, const std::string& text) = 0;
    virtual void Attacks(const ViewWidths& view, uint32_t index) = 0;
    /// 27: change > 0 is damage, < 0 healing; level 0..15 of the health bar; alive false only
    /// for the killing message (level 0).
    virtual void HitPoints(const ViewWidths& view, uint32_t object, int32_t change, uint8_t level,
                           bool alive) = 0;
    virtual void Posture(const ViewWidths& view, uint32_t object, uint8_t state) = 0;
    virtual void Effect(const ViewWidths& view, uint32_t object, uint8_t effect, bool reverse) = 0;
    virtual void Emote(const ViewWidths& view, uint32_t object, uint8_t emote) = 0;
    /// 92: change > 0 lowers the second bar, < 0 raises it.
    virtual void SecondBar(const ViewWidths& view, uint32_t object, int32_t change) = 0;

    // The player himself and his map.
    virtual void Placed(uint16_t map, uint16_t x, uint16_t y, uint8_t direction) = 0;
    virtual void MapCheck(const ServerMap& map) = 0;
    virtual void MapData(const ServerMap& map) = 0;
    virtual void MapComplete() = 0;
    virtual void DoorsOpen(uint16_t x, uint16_t y) = 0;
    virtual void EntranceRefused(uint8_t level, uint16_t x, uint16_t y) = 0;
    virtual void AreaEntered(bool prefix, const std::string& name) = 0;
    virtual void Music(const MapMusic& music) = 0;
    virtual void Sound(uint8_t kind, uint8_t number) = 0;
    virtual void ExperienceGained(uint32_t amount) = 0;
    virtual void Maxima(uint16_t maxWeight, uint16_t maxHitPoints, uint16_t hitPoints,
                        uint16_t maxSecondPoints, uint16_t secondPoints) = 0;

    // Chat.
    virtual void Whisper(const std::string& from, const std::string& text) = 0;
    virtual void Channel(uint8_t channel, const std::string& name, const std::string& text) = 0;
    virtual void WhisperFailed(const std::string& name, uint8_t reason) = 0;

    // Items.
    virtual void Dropped(uint16_t item, uint32_t amount) = 0;
    virtual void PickedUp(uint16_t item, uint32_t amount) = 0;
    virtual void DropRefused(uint8_t reason) = 0;
    /// 23; owner is an object number of the list (reason 1), 0 for none.
    virtual void PickUpRefused(const ViewWidths& view, uint8_t reason, uint32_t owner) = 0;
    virtual void Loot(uint16_t item, uint32_t amount, bool byNPC, bool sound, bool yours) = 0;
    virtual void Junked(uint16_t item, uint32_t amount) = 0;
    /// 42: items left the inventory silently (a use).
    virtual void ItemTaken(uint16_t item, uint32_t amount) = 0;
    virtual void Equipped(uint16_t item, uint8_t slot) = 0;
    virtual void Unequipped(uint16_t item, uint8_t slot, bool backToInventory) = 0;
    virtual void EquipRefused(uint8_t reason) = 0;
    virtual void UnequipRefused(uint8_t reason) = 0;
    virtual void Paperdoll(const Protocol::Server::Paperdoll& paperdoll) = 0;

    /// A request the world did not serve; the connection counts them (a flood ends it).
    virtual void RequestDropped(const std::string& what) = 0;
};

}  // namespace TarnelServer
