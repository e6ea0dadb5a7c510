#pragma once
// A world on a set clock with players whose sinks record every call and keep their own copy of
// the client's awareness list: each index, object number and list length the world hands over
// is checked against that copy, as a client reading the widths would.

#include "server/core/CharacterStore.h"
#include "server/core/Characters.h"
#include "server/core/Database.h"
#include "server/core/Log.h"
#include "server/core/MapStore.h"
#include "server/game/CreatureTable.h"
#include "server/game/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace WorldTest {

using namespace TarnelServer;

struct Event {
    Event(std::string type, int64_t index = -1, int64_t a = 0, int64_t b = 0, int64_t c = 0,
          int64_t d = 0, std::string text = {}, std::string name = {})
        : Type(std::move(type)),
          Index(index),
          A(a),
          B(b),
          C(c),
          D(d),
          Text(std::move(text)),
          Name(std::move(name)) {}
    std::string Type;  ///< "14pc", "14npc", "14item", "15", "13step", "13to", "16", "26", "27", ...
    int64_t Index;     ///< list index or object number
    int64_t A, B, C, D;
    std::string Text, Name;
};

/// Records what a client would be told and mirrors its list: entries name the object
/// ("pc:Name", "npc:<id>", "item:<item>").
class TRecordingSink : public TPlayerSink {
public:
    std::vector<Event> Events;
    std::vector<std::string> Mirror;
    std::vector<std::string> Faults;
    int DroppedRequests = 0;

    int Count(const std::string& type) const;
    const Event* Last(const std::string& type) const;
    bool Lists(const std::string& entry) const;
    int IndexOf(const std::string& entry) const;
    /// The entry an index or object number names ("me" for object 0).
    std::string Named(const Event& e, bool objectNumber) const;
    void Clear() { Events.clear(); }

    void NPCEnters(const ViewWidths& v, const SeenNPC& npc) override;
    void PCEnters(const ViewWidths& v, const SeenPC& pc) override;
    void ItemEnters(const ViewWidths& v, const SeenItem& item) override;
    void Leaves(const ViewWidths& v, uint32_t index) override;
    void Steps(const ViewWidths& v, uint32_t index, uint8_t direction) override;
    void MovesTo(const ViewWidths& v, uint32_t index, uint16_t x, uint16_t y,
                 uint8_t direction) override;
    void Speaks(const ViewWidths& v, uint32_t index, const std::string& text) override;
    void Attacks(const ViewWidths& v, uint32_t index) override;
    void HitPoints(const ViewWidths& v, uint32_t object, int32_t change, uint8_t level,
                   bool alive) override;
    void Posture(const ViewWidths& v, uint32_t object, uint8_t state) override;
    void Effect(const ViewWidths& v, uint32_t object, uint8_t effect, bool reverse) override;
    void Emote(const ViewWidths& v, uint32_t object, uint8_t emote) override;
    void SecondBar(const ViewWidths& v, uint32_t object, int32_t change) override;
    void Placed(uint16_t map, uint16_t x, uint16_t y, uint8_t direction) override;
    void MapCheck(const ServerMap& map) override;
    void MapData(const ServerMap& map) override;
    void MapComplete() override;
    void DoorsOpen(uint16_t x, uint16_t y) override;
    void EntranceRefused(uint8_t level, uint16_t x, uint16_t y) override;
    void AreaEntered(bool prefix, const std::string& name) override;
    void Music(const MapMusic& music) override;
    void Sound(uint8_t kind, uint8_t number) override;
    void ExperienceGained(uint32_t amount) override;
    void Maxima(uint16_t maxWeight, uint16_t maxHitPoints, uint16_t hitPoints,
                uint16_t maxSecondPoints, uint16_t secondPoints) override;
    void Whisper(const std::string& from, const std::string& text) override;
    void Channel(uint8_t channel, const std::string& name, const std::string& text) override;
    void WhisperFailed(const std::string& name, uint8_t reason) override;
    void Dropped(uint16_t item, uint32_t amount) override;
    void PickedUp(uint16_t item, uint32_t amount) override;
    void DropRefused(uint8_t reason) override;
    void PickUpRefused(const ViewWidths& v, uint8_t reason, uint32_t owner) override;
    void Loot(uint16_t item, uint32_t amount, bool byNPC, bool sound, bool yours) override;
    void Junked(uint16_t item, uint32_t amount) override;
    void ItemTaken(uint16_t item, uint32_t amount) override;
    void Equipped(uint16_t item, uint8_t slot) override;
    void Unequipped(uint16_t item, uint8_t slot, bool backToInventory) override;
    void EquipRefused(uint8_t reason) override;
    void UnequipRefused(uint8_t reason) override;
    void Paperdoll(const Protocol::Server::Paperdoll& paperdoll) override;
    void RequestDropped(const std::string&) override { ++DroppedRequests; }

private:
    void Check(const ViewWidths& v, int64_t index, bool objectNumber, const char* what);
    void Add(Event e) { Events.push_back(std::move(e)); }
};

/// The test maps: a 30 x 30 field with a wall, water, a door, warps and creatures (map 5), and a
/// small meadow behind its warp (map 6). Creatures: a chicken that never moves at (10, 4), a
/// villager with a greeting at (12, 4), a butterfly at (14, 4), a wolf far away at (25, 25).
extern const char* const kFieldMap;
extern const char* const kMeadowMap;
extern const char* const kCreatures;

// Members are public so that tables of scenes (plain function pointers) can set them up.
class WorldFixture : public ::testing::Test {
public:
    WorldFixture();
    ~WorldFixture() override;

    /// A stored character of its own account, entering the world at (x, y) of the map.
    TPlayer& Join(const std::string& name, int x, int y, uint16_t map = 5);
    /// Characters joining under these names come from staff accounts (any letter case).
    std::vector<std::string> StaffNames;
    TRecordingSink& SinkOf(const TPlayer& player);
    /// Runs the world's ticks for ms milliseconds of its clock.
    void Advance(int64_t ms);
    /// Sets the clock without ticking.
    void Skip(int64_t ms);
    /// A walk request from where the player stands (the position the client would send).
    void Step(TPlayer& player, uint8_t direction);
    void Turn(TPlayer& player, uint8_t direction);
    TCreature& CreatureAt(int x, int y, uint16_t map = 5);
    void ExpectViewsAgree();

    TMapStore Maps;
    TCreatureTable Creatures;
    TDatabase Db{":memory:"};
    TAccountStore Accounts{Db};
    TCharacterStore Store{Db};
    std::unique_ptr<TWorld> World;
    std::vector<std::unique_ptr<TRecordingSink>> Sinks;
    int64_t Now = 100000;
    uint32_t LoopTick = 1;
};

}  // namespace WorldTest
