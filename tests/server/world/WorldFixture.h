#pragma once
// A world on a set clock with players whose sinks record every call and keep their own copy of
// the client's awareness list: each index, object number and list length the world hands over
// is checked against that copy, as a client reading the widths would.

#include "protocol/inventory_messages.h"
#include "server/clientend/TWorldMirror.h"
#include "server/core/CharacterStore.h"
#include "server/core/Characters.h"
#include "server/core/Database.h"
#include "server/core/Log.h"
#include "server/core/MapStore.h"
#include "server/game/CreatureTable.h"
#include "server/game/World.h"
#include "server/game/acts/Acts.h"
#include "server/game/combat/Combat.h"
#include "server/game/features/Features.h"
#include "server/game/ground/Ground.h"
#include "server/game/inventory/Inventory.h"
#include "server/game/movement/Movement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <variant>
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

/// Records what a client would be told: every message is read back as the client reads it, with
/// the widths of its own copy of the awareness list (a TWorldMirror), and kept both as the decoded
/// message and as an Event. The view the world wrote with must be that copy's: its list length,
/// and every index and object number within it. Entries name the object ("pc:Name",
/// "npc:<id>", "item:<item>").
class TRecordingSink : public TPlayerSink {
public:
    std::vector<Event> Events;
    std::vector<TarnelClientEnd::SeenMessage> Messages;
    std::vector<std::string> Mirror;
    std::vector<std::string> Faults;
    int DroppedRequests = 0;
    /// What the client knows of the maps (their sizes, from its cache) and which it stands on.
    TarnelClientEnd::TWorldMirror Client;

    int Count(const std::string& type) const;
    const Event* Last(const std::string& type) const;
    /// The last message of type M, or nullptr.
    template <typename M>
    const M* LastMessage() const {
        for (auto it = Messages.rbegin(); it != Messages.rend(); ++it)
            if (const M* m = std::get_if<M>(&it->Message)) return m;
        return nullptr;
    }
    bool Lists(const std::string& entry) const;
    int IndexOf(const std::string& entry) const;
    /// The entry an index or object number names ("me" for object 0).
    std::string Named(const Event& e, bool objectNumber) const;
    void Clear() { Events.clear(); }

    void Write(uint8_t type, const std::vector<uint8_t>& body, const ViewWidths* view) override;
    void RequestDropped(const std::string&) override { ++DroppedRequests; }

private:
    /// The view written with against the client's list: its length, and the index or object
    /// number the message names.
    void Check(const ViewWidths& v, int64_t index, bool objectNumber, const char* what);
    /// The Event of a decoded message (Type empty for one the tests do not look at this way).
    Event EventOf(const TarnelClientEnd::SeenMessage& seen, const ViewWidths* view);
};

/// The test maps: a 30 x 30 field with a wall, water, a door, warps and creatures (map 5), and a
/// small meadow behind its warp (map 6). Creatures: a chicken that never moves at (10, 4), a
/// villager with a greeting at (12, 4), a butterfly at (14, 4), a wolf far away at (25, 25); the
/// tile of chest 3 at (6, 14).
extern const char* const kFieldMap;
extern const char* const kMeadowMap;
/// A market (map 7) where the role creatures stand: shop 1 at (4, 4), shop 2 at (8, 4), a
/// villager without a role at (12, 4), a barber at (4, 10), a banker (the locker) at (14, 10) and
/// the Market Clerk at (10, 7), the givers of quests 1, 2 and 3 at (2, 4), (2, 6) and (2, 8) and a
/// chicken that never moves at (6, 6); on its last row a locker tile at (2, 11) and the tiles of
/// chest 1 at (6, 11) and chest 2 at (10, 11); the tile of board 1 "Market board" at (13, 11).
/// Skill master 1 stands at (12, 8), placed before the quest givers; a priest at (14, 2) and a
/// wedding altar at (14, 6) come after the chicken.
extern const char* const kMarketMap;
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
    /// A chat text from the player (client 16), through the world's chat.
    void Chat(TPlayer& player, const std::string& text);
    /// The acts' slice of the world: emotes, sitting, talking, casting.
    TActs& Acts() { return *World->Feature<TActs>(); }
    /// The slices of the world's rules: walking and tiles, fighting, the ground, the carried items.
    TMovement& Movement() { return *World->Feature<TMovement>(); }
    TCombat& Combat() { return *World->Feature<TCombat>(); }
    TGround& Ground() { return *World->Feature<TGround>(); }
    TInventory& Inventory() { return *World->Feature<TInventory>(); }
    /// Gives the player a stack from outside the game as the world would (committed and logged),
    /// at the place the client would choose.
    void Give(TPlayer& player, uint16_t item, uint32_t amount);
    /// The item log's moves for a reason, oldest first: "45x2 inventory:3 -> chest:1".
    std::vector<std::string> LoggedMoves(const std::string& reason);
    TCreature& CreatureAt(int x, int y, uint16_t map = 5);
    void ExpectViewsAgree();
    /// What the player was told since the mark, a line a message, in order: items taken and given
    /// as "42 57x2" and "41 45x1", every other message as `line(message, lines)` appends it (or
    /// leaves it out).
    template <typename Line>
    std::vector<std::string> ToldLines(const TPlayer& p, size_t mark, Line&& line) {
        std::vector<std::string> told;
        const auto& messages = SinkOf(p).Messages;
        for (size_t i = mark; i < messages.size(); ++i)
            std::visit(
                [&](const auto& m) {
                    using M = std::decay_t<decltype(m)>;
                    if constexpr (std::is_same_v<M, Protocol::Server::ItemTaken>)
                        told.push_back("42 " + ItemText(m.Item, m.Amount));
                    else if constexpr (std::is_same_v<M, Protocol::Server::ItemGiven>)
                        told.push_back("41 " + ItemText(m.Item, m.Amount));
                    else
                        line(m, told);
                },
                messages[i].Message);
        return told;
    }
    /// An item and its amount as the told lines write them: "57x2".
    static std::string ItemText(uint16_t item, uint32_t amount) {
        return std::to_string(item) + "x" + std::to_string(amount);
    }

    TMapStore Maps;
    TCreatureTable Creatures;
    /// Where the next fixture's database lives: a suite run on both store engines sets it from
    /// its parameter (support/TestStore.h, TEngineStore) before the fixture is made.
    static inline std::string DatabasePath = ":memory:";
    TDatabase Db{DatabasePath};
    TAccountStore Accounts{Db};
    TCharacterStore Store{Db};
    std::unique_ptr<TWorld> World;
    std::vector<std::unique_ptr<TRecordingSink>> Sinks;
    int64_t Now = 100000;
    uint32_t LoopTick = 1;
};

}  // namespace WorldTest
