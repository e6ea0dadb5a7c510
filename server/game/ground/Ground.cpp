// Items on the ground: dropped by players, left by creatures, picked up, and gone after a
// while. Each is a row of the store; every move between the ground and a character is one
// committed transaction before anyone hears of it, so a crash loses nothing lying there.

#include "server/game/ground/Ground.h"

#include "content/Content.h"
#include "protocol/action_messages.h"
#include "protocol/inventory_messages.h"
#include "rules/InventoryGrid.h"
#include "server/core/Characters.h"
#include "server/core/Session.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"
#include "server/game/inventory/Inventory.h"

#include <algorithm>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

// The reach is compared with the Distance from the player to the tile: a drop may go up to 3 away,
// a pick-up at most 1.
constexpr int kDropReach = 3;
constexpr int kPickUpReach = 1;
// Loot stays its top hitter's for 30 s after it falls.
constexpr int64_t kLootProtectionMs = 30000;
/// Loot that finds its creature's tile full lies this close around it.
constexpr int kLootSpread = 2;

using Protocol::Server::Code;
using Protocol::Server::DropRefusal;
using Protocol::Server::PickUpRefusal;

// A ceiling a player's client never reaches: the inventory's shared item budget is the finer rule.
constexpr TRate kItems{20, 1000};

}  // namespace

void TGround::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    using W = TWorld;
    using P = TPlayer;
    using S = TSession;
    // Both requests share the kItems ceiling.
    table.Add({
        WorldRow<C::DropItem>(world, kItems,
                              [this](W& w, S&, P& p, const C::DropItem& m) {
                                  DropItem(w, p, m.MapNumber, m.X, m.Y, m.Item, m.Amount);
                              }),
        WorldRow<C::PickUp>(
            world, kItems,
            [this](W& w, S&, P& p, const C::PickUp& m) { PickUp(w, p, m.MapNumber, m.X, m.Y); }),
    });
}

void TGround::Tick(TWorld& world) {
    // Every map is scanned on every tick.
    world.ForEachMap([&](TMapWorld& map) { ExpireItems(world, map); });
}

TGroundItem& TGround::PlaceItem(TWorld& world, TMapWorld& map, const GroundRecord& record) {
    auto owned = std::make_unique<TGroundItem>();
    TGroundItem& g = *owned;
    g.Id = record.Id;
    g.Item = record.Item;
    g.Amount = record.Amount;
    g.X = record.X;
    g.Y = record.Y;
    g.Owner = record.Owner;
    g.Dropper = record.Dropper;
    // The store holds wall-clock times and memory holds world-clock times. Example: with an offset
    // of 1000, a stored ExpiresAt of 61000 becomes 60000. RecordOf adds the offset back.
    g.ProtectedUntil = record.ProtectedUntil - world.Settings().WallOffsetMs;
    g.ExpiresAt = record.ExpiresAt - world.Settings().WallOffsetMs;
    map.GroundItems.push_back(std::move(owned));
    world.Appear(map, g);
    return g;
}

GroundRecord TGround::NewGround(TWorld& world, const TMapWorld& map, int x, int y, uint16_t item,
                                uint32_t amount, int64_t owner) const {
    GroundRecord g;
    // This id is provisional: CommitLay sets the one actually committed.
    g.Id = NextItemId;
    g.Map = map.Number();
    g.X = static_cast<uint16_t>(x);
    g.Y = static_cast<uint16_t>(y);
    g.Item = item;
    g.Amount = amount;
    g.Owner = owner;
    // Owner 0 means no protection. Player drops always pass 0 here.
    g.ProtectedUntil =
        owner != 0 ? world.Now() + kLootProtectionMs + world.Settings().WallOffsetMs : 0;
    // The seconds are widened to 64 bits before multiplying.
    g.ExpiresAt = world.Now() + int64_t{world.Settings().GroundItemSeconds} * 1000 +
                  world.Settings().WallOffsetMs;
    return g;
}

GroundRecord TGround::RecordOf(TWorld& world, const TMapWorld& map, const TGroundItem& g) const {
    return {g.Id,
            map.Number(),
            g.X,
            g.Y,
            g.Item,
            g.Amount,
            g.Owner,
            g.ProtectedUntil + world.Settings().WallOffsetMs,
            g.ExpiresAt + world.Settings().WallOffsetMs};
}

bool TGround::CommitLay(TWorld& world, GroundRecord& ground, const ItemPlace& from,
                        std::string_view reason) {
    // Another shard over the same database may have used the id meanwhile: a refused lay learns
    // the highest id there and tries once more; when the id was not the trouble, it stays refused.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The id is set on each attempt, so a second attempt uses the id learned from the store.
        ground.Id = NextItemId;
        const ItemTransfer t{ground.Item, ground.Amount, from, ItemPlace::OnGround(ground), reason};
        if (world.Store().CommitItems({&t, 1})) {
            // The counter moves only on success, so a refused lay leaves no gap.
            ++NextItemId;
            return true;
        }
        const uint64_t next = world.Store().NextGroundId();
        // A store id that is not higher means the id was not the trouble, so the lay stays
        // refused.
        if (next <= NextItemId) return false;
        NextItemId = next;
    }
    return false;
}

void TGround::LoadGround(TWorld& world) {
    // The counter must exceed both the store's next id and every loaded row's id.
    NextItemId = std::max(NextItemId, world.Store().NextGroundId());
    for (const GroundRecord& record : world.Store().LoadGround()) {
        NextItemId = std::max(NextItemId, record.Id + 1);
        // Rows of a map this server does not run stay stored for the one that does.
        if (TMapWorld* map = world.MapWorld(record.Map); map && map->Inside(record.X, record.Y))
            PlaceItem(world, *map, record);
    }
}

void TGround::DropItem(TWorld& world, TPlayer& player, uint16_t mapNumber, uint16_t x, uint16_t y,
                       uint16_t item, uint32_t amount) {
    if (!player.Serving()) return world.DropRequest(player);
    // The budget is spent before any check, so refused drops use it too.
    if (!world.Feature<TInventory>()->TakeItemBudget(world, player)) return;
    TMapWorld& map = world.MapOf(player);
    CharacterRecord& c = player.Character;
    if (mapNumber != map.Number() || !map.Inside(x, y) ||
        Distance(player.X, player.Y, x, y) > kDropReach || !map.Map().Content.At(x, y).Walkable)
        return Send(player, S::DropRefused{Code(DropRefusal::OutOfRange)});
    InventoryEntry* entry = FindEntry(c, item);
    const Tarn_ItemData* data = Content::Item(item);
    // Items of category none answer NotAllowed, a different refusal from NoRoom.
    if (entry && data && data->Category == kCategoryNone)
        return Send(player, S::DropRefused{Code(DropRefusal::NotAllowed)});
    // The tile, the map and this dropper's items on the map each have a cap.
    if (!entry || !data || amount == 0 || amount > entry->Amount ||
        map.ItemsOn(x, y) >= TMapWorld::kItemsPerTile ||
        map.ItemCount() >= TMapWorld::kItemsPerMap ||
        map.ItemsDroppedBy(c.Id) >= TMapWorld::kItemsPerDropper) {
        world.Feature<TInventory>()->LogRefusal(world, player, "drop", item, amount);
        return Send(player, S::DropRefused{Code(DropRefusal::NoRoom)});
    }

    GroundRecord ground = NewGround(world, map, x, y, item, amount, 0);
    ground.Dropper = c.Id;
    // The store commit comes first, so a failure leaves the inventory untouched.
    if (!CommitLay(world, ground, ItemPlace::Inventory(c.Id, entry->Position), "drop"))
        return Send(player, S::DropRefused{Code(DropRefusal::NoRoom)});
    TakeFromInventory(c, item, amount);
    Send(player, S::DropHappened{item, amount});
    TGroundItem& placed = PlaceItem(world, map, ground);
    // The dropper already had DropHappened, so only the other watchers hear of the item.
    for (TPlayer* viewer : placed.Watchers)
        if (viewer != &player) Send(*viewer, S::ItemDropped{item, amount, false, false, false});
}

void TGround::PickUp(TWorld& world, TPlayer& player, uint16_t mapNumber, uint16_t x, uint16_t y) {
    if (!player.Serving()) return world.DropRequest(player);
    if (!world.Feature<TInventory>()->TakeItemBudget(world, player)) return;
    TMapWorld& map = world.MapOf(player);
    CharacterRecord& c = player.Character;
    auto refuse = [&](uint8_t reason, uint32_t owner = 0) {
        Send(player, S::PickUpRefused{reason, owner});
    };
    if (mapNumber != map.Number() || !map.Inside(x, y) ||
        Distance(player.X, player.Y, x, y) > kPickUpReach)
        return refuse(Code(PickUpRefusal::OutOfReach));
    TGroundItem* ground = map.TopItem(x, y);
    // Only the top item of the tile can be picked up.
    if (!ground)
        return refuse(Code(PickUpRefusal::OutOfReach));  // taken a moment ago; its 15 is on the way
    const Tarn_ItemData* data = Content::Item(ground->Item);
    if (!data || data->Category == kCategoryNone) return refuse(Code(PickUpRefusal::Refused));
    // Protection holds only against other characters, and only until ProtectedUntil.
    if (ground->Owner != 0 && ground->Owner != c.Id && world.Now() < ground->ProtectedUntil) {
        TPlayer* owner = world.FindCharacter(ground->Owner);
        // The owner's object number goes out only when the owner is in this world and the number
        // is positive. Otherwise 0 is sent.
        int64_t number = owner ? player.ObjectNumber(*owner) : -1;
        return refuse(Code(PickUpRefusal::Protected),
                      number > 0 ? static_cast<uint32_t>(number) : 0);
    }
    InventoryEntry* entry = FindEntry(c, ground->Item);
    // The item stacks onto the existing entry's position or takes a free place. Position 0 means
    // there is none.
    uint8_t position = entry ? entry->Position : FreePlace(c, *data);
    if (position == 0) return refuse(Code(PickUpRefusal::NoSpace));
    const uint64_t tenths =
        CarriedTenths(c) + Rules::CarriedTenths(ground->Item, ground->Amount, position);
    // Weight is summed in tenths and made whole before it is compared with MaxWeight.
    if (Rules::WholeWeight(tenths) > c.MaxWeight) return refuse(Code(PickUpRefusal::TooHeavy));
    uint64_t total = uint64_t(entry ? entry->Amount : 0) + ground->Amount;
    // The sum is taken in 64 bits so it cannot wrap before the stack cap check.
    if (total > Rules::InventoryGrid::kMaxStack) return refuse(Code(PickUpRefusal::Refused));

    const ItemTransfer t{ground->Item, ground->Amount,
                         ItemPlace::OnGround(RecordOf(world, map, *ground)),
                         ItemPlace::Inventory(c.Id, position), "pick up"};
    // The transfer is committed before memory changes, so a refusal leaves both sides as they
    // were.
    if (!world.Store().CommitItems({&t, 1})) return refuse(Code(PickUpRefusal::Refused));
    GiveToInventory(c, ground->Item, ground->Amount, position);
    Send(player, S::PickedUp{ground->Item, ground->Amount});
    // Vanish comes before the erase, because the erase destroys the item that ground points to.
    world.Vanish(map, *ground);
    std::erase_if(map.GroundItems, [&](const auto& g) { return g.get() == ground; });
}

void TGround::DropLoot(TWorld& world, TMapWorld& map, TCreature& creature) {
    if (creature.Kind->Drops.empty() || creature.Hits.empty()) return;
    // The owner is the hitter with the largest Damage entry, and the first one wins a tie.
    auto top = std::max_element(creature.Hits.begin(), creature.Hits.end(),
                                [](const auto& a, const auto& b) { return a.Damage < b.Damage; });
    int64_t owner = top->Character;
    for (const CreatureDrop& drop : creature.Kind->Drops) {
        // A roll of 1 to 100 above Percent skips the drop, so a Percent of 25 drops on 25 of every
        // 100 rolls.
        if (std::uniform_int_distribution<int>(1, 100)(world.Random()) > drop.Percent) continue;
        uint32_t amount =
            std::uniform_int_distribution<uint32_t>(drop.MinAmount, drop.MaxAmount)(world.Random());
        // A full map ends the loot altogether; the remaining drops are not tried.
        if (map.ItemCount() >= TMapWorld::kItemsPerMap) return;
        // The creature's tile, or the nearest walkable one around it with room.
        int x = creature.X, y = creature.Y;
        bool placed = false;
        // The rings are searched outward: r 0 is the tile itself, r 1 the 8 tiles around it and r
        // 2 the next 16. Each ring is scanned row by row from its top-left corner, and the first
        // walkable tile with room wins.
        for (int r = 0; r <= kLootSpread && !placed; ++r)
            for (int dy = -r; dy <= r && !placed; ++dy)
                for (int dx = -r; dx <= r && !placed; ++dx) {
                    int tx = creature.X + dx, ty = creature.Y + dy;
                    // This keeps only tiles on ring r's border. The inner tiles were tried at
                    // smaller radii.
                    if (std::max(std::abs(dx), std::abs(dy)) != r || !map.Inside(tx, ty) ||
                        !map.Map().Content.At(tx, ty).Walkable ||
                        map.ItemsOn(tx, ty) >= TMapWorld::kItemsPerTile)
                        continue;
                    x = tx;
                    y = ty;
                    placed = true;
                }
        // With no room within two tiles, this drop is skipped after its rolls were already taken.
        if (!placed) continue;
        GroundRecord ground = NewGround(world, map, x, y, drop.Item, amount, owner);
        if (!CommitLay(world, ground, ItemPlace::Outside(), "loot")) continue;
        PlaceItem(world, map, ground);
        // Every hitter still in the world is told, and the last flag marks the loot owner.
        for (const auto& hit : creature.Hits)
            if (TPlayer* p = world.FindCharacter(hit.Character))
                Send(*p, S::ItemDropped{drop.Item, amount, true, true, hit.Character == owner});
    }
}

void TGround::ExpireItems(TWorld& world, TMapWorld& map) {
    // The index advances only past kept items.
    for (size_t i = 0; i < map.GroundItems.size();) {
        TGroundItem& g = *map.GroundItems[i];
        const ItemTransfer t{g.Item, g.Amount, ItemPlace::OnGround(RecordOf(world, map, g)),
                             ItemPlace::Outside(), "decay"};
        // A failed commit keeps the item until a later tick manages it.
        if (world.Now() < g.ExpiresAt || !world.Store().CommitItems({&t, 1})) {
            ++i;
            continue;
        }
        world.Vanish(map, g);
        // The last item moves into the freed slot, so the order changes. The index stays put, so
        // the moved item is checked next.
        map.GroundItems[i] = std::move(map.GroundItems.back());
        map.GroundItems.pop_back();
    }
}

}  // namespace TarnelServer
