// Items on the ground: dropped by players, left by creatures, picked up, and gone after a
// while. A carried item changes only after the store committed the change.

#include "server/game/World.h"

#include "content/Content.h"
#include "content/InventoryGrid.h"
#include "server/core/Characters.h"

#include <algorithm>

namespace TarnelServer {

namespace {

// A drop may land at most 3 tiles away by Distance, and a pick-up may reach at most 1.
constexpr int kDropReach = 3;
constexpr int kPickUpReach = 1;
// Loot stays reserved for its owner for 30 s after it is placed; PlaceItem sets no protection when
// the owner is 0.
constexpr int64_t kLootProtectionMs = 30000;
/// Loot that finds its creature's tile full lies this close around it.
constexpr int kLootSpread = 2;

// Refusal reasons of message 22 and 23.
constexpr uint8_t kDropOutOfRange = 0, kDropNotAllowed = 1, kDropNoRoom = 2;
constexpr uint8_t kPickUpOutOfReach = 0, kPickUpProtected = 1, kPickUpNoSpace = 2,
                  kPickUpTooHeavy = 3, kPickUpRefused = 4;

using InventoryEntry = Protocol::Server::EnterGame::InventoryEntry;

// Returns the first entry with this item id. The pointer points into c.Inventory, so any push_back
// or erase on it makes the pointer invalid.
InventoryEntry* FindEntry(CharacterRecord& c, uint16_t item) {
    for (auto& e : c.Inventory)
        if (e.Item == item) return &e;
    return nullptr;
}

/// The grid as the client lays it out from the entries it holds.
Content::InventoryGrid GridOf(const CharacterRecord& c) {
    // Entries whose item id has no content data are skipped, so their cells count as free.
    Content::InventoryGrid grid;
    for (const auto& e : c.Inventory)
        if (const Tarn_ItemData* item = Content::Item(e.Item))
            grid.Occupy(e.Position, item->Width, item->Height);
    return grid;
}

}  // namespace

// Ids come from NextItemId and only grow, so TopItem takes the highest id as the item placed last.
// The returned reference stays valid while the vector grows because the unique_ptr owns the item.
// For example, GroundItemSeconds 120 gives an expiry of NowMs + 120000.
TGroundItem& TWorld::PlaceItem(TMapWorld& map, int x, int y, uint16_t item, uint32_t amount,
                               int64_t owner) {
    auto owned = std::make_unique<TGroundItem>();
    TGroundItem& g = *owned;
    g.Id = NextItemId++;
    g.Item = item;
    g.Amount = amount;
    g.X = static_cast<uint16_t>(x);
    g.Y = static_cast<uint16_t>(y);
    g.Owner = owner;
    g.ProtectedUntil = owner != 0 ? NowMs + kLootProtectionMs : 0;
    g.ExpiresAt = NowMs + int64_t{Settings.GroundItemSeconds} * 1000;
    map.GroundItems.push_back(std::move(owned));
    Appear(map, g);
    return g;
}

void TWorld::DropItem(TPlayer& player, uint16_t mapNumber, uint16_t x, uint16_t y, uint16_t item,
                      uint32_t amount) {
    // Checks run in a fixed order: reach and walkability first, then a kCategoryNone item, then
    // every other case as no room, including an item the player does not carry, an amount of 0 or
    // above the stack, and a full tile or map.
    if (!player.Serving()) return DropRequest(player);
    TMapWorld& map = MapOf(player);
    CharacterRecord& c = player.Character;
    if (mapNumber != map.Number() || !map.Inside(x, y) ||
        Distance(player.X, player.Y, x, y) > kDropReach || !map.Map().Content.At(x, y).Walkable)
        return player.Sink->DropRefused(kDropOutOfRange);
    InventoryEntry* entry = FindEntry(c, item);
    const Tarn_ItemData* data = Content::Item(item);
    if (entry && data && data->Category == kCategoryNone)
        return player.Sink->DropRefused(kDropNotAllowed);
    if (!entry || !data || amount == 0 || amount > entry->Amount ||
        map.ItemsOn(x, y) >= TMapWorld::kItemsPerTile || map.ItemCount() >= TMapWorld::kItemsPerMap)
        return player.Sink->DropRefused(kDropNoRoom);

    // The record takes the id that PlaceItem is about to assign, with no owner and no protection,
    // so the stored row and the placed item share an id as long as no other placement happens in
    // between.
    uint32_t left = entry->Amount - amount;
    GroundRecord ground{NextItemId,
                        map.Number(),
                        x,
                        y,
                        item,
                        amount,
                        0,
                        0,
                        NowMs + int64_t{Settings.GroundItemSeconds} * 1000};
    // Nothing in memory changes until the store accepts the drop, so a failed commit leaves the
    // inventory as it was.
    if (!Store.CommitDrop(c, item, left, entry->Position, ground))
        return player.Sink->DropRefused(kDropNoRoom);
    // A gold entry is kept even at 0, while any other item leaves the inventory with its last
    // unit. For example, dropping 5 of 5 arrows erases the entry, and dropping 2 leaves 3.
    if (left == 0 && item != GOLD_ITEM)
        std::erase_if(c.Inventory, [&](const InventoryEntry& e) { return e.Item == item; });
    else
        entry->Amount = left;
    player.Sink->Dropped(item, amount);
    PlaceItem(map, x, y, item, amount, 0);
}

void TWorld::PickUp(TPlayer& player, uint16_t mapNumber, uint16_t x, uint16_t y) {
    if (!player.Serving()) return DropRequest(player);
    TMapWorld& map = MapOf(player);
    CharacterRecord& c = player.Character;
    // Each refusal sends the player's widths, the reason and, for protected loot, the owner's
    // object number (0 when none).
    auto refuse = [&](uint8_t reason, uint32_t owner = 0) {
        player.Sink->PickUpRefused(Widths(player), reason, owner);
    };
    if (mapNumber != map.Number() || !map.Inside(x, y) ||
        Distance(player.X, player.Y, x, y) > kPickUpReach)
        return refuse(kPickUpOutOfReach);
    TGroundItem* ground = map.TopItem(x, y);
    if (!ground) return;  // taken by someone else a moment ago; its 15 is on the way
    const Tarn_ItemData* data = Content::Item(ground->Item);
    // Items with no content data or with kCategoryNone can never be picked up.
    if (!data || data->Category == kCategoryNone) return refuse(kPickUpRefused);
    // Protection applies only to loot with an owner other than the picker and only before
    // ProtectedUntil. The owner's number is sent only when it is positive; an owner who is offline
    // or unseen gives 0.
    if (ground->Owner != 0 && ground->Owner != c.Id && NowMs < ground->ProtectedUntil) {
        TPlayer* owner = FindCharacter(ground->Owner);
        int64_t number = owner ? ObjectNumber(player, *owner) : -1;
        return refuse(kPickUpProtected, number > 0 ? static_cast<uint32_t>(number) : 0);
    }
    InventoryEntry* entry = FindEntry(c, ground->Item);
    // An existing stack keeps its position; otherwise a free place is sought in the grid, and a
    // result of 0 counts as no space.
    uint8_t position = entry ? entry->Position : 0;
    if (!entry) {
        position = static_cast<uint8_t>(GridOf(c).FindFreePlace(data->Width, data->Height));
        if (position == 0) return refuse(kPickUpNoSpace);
    }
    // Weights are in tenths, and negative item weights count as 0. The sum is rounded up before it
    // is compared. For example, carrying 123 with an item of weight 4 times 5 gives 143, which
    // rounds up to 15 and is refused when MaxWeight is 14.
    uint64_t tenths = CarriedTenths(c) + uint64_t(std::max(0, data->Weight)) * ground->Amount;
    if ((tenths + 9) / 10 > c.MaxWeight) return refuse(kPickUpTooHeavy);
    // The total is summed in 64 bits so the stack cap check cannot wrap.
    uint64_t total = uint64_t(entry ? entry->Amount : 0) + ground->Amount;
    if (total > Content::InventoryGrid::kMaxStack) return refuse(kPickUpRefused);

    GroundRecord record{ground->Id,    map.Number(),           ground->X,
                        ground->Y,     ground->Item,           ground->Amount,
                        ground->Owner, ground->ProtectedUntil, ground->ExpiresAt};
    // As with drops, the inventory changes only after the store has committed the pick-up.
    if (!Store.CommitPickUp(c, ground->Item, static_cast<uint32_t>(total), position, record))
        return refuse(kPickUpRefused);
    if (entry)
        entry->Amount = static_cast<uint32_t>(total);
    else
        c.Inventory.push_back({ground->Item, static_cast<uint32_t>(total), position});
    player.Sink->PickedUp(ground->Item, ground->Amount);
    // Vanish runs while the item is still owned, because the erase that follows destroys it and
    // leaves ground dangling.
    Vanish(map, *ground);
    std::erase_if(map.GroundItems, [&](const auto& g) { return g.get() == ground; });
}

void TWorld::DropLoot(TMapWorld& map, TCreature& creature) {
    // The loot owner is the hitter with the most damage. On a tie, max_element keeps the first of
    // them.
    if (creature.Kind->Drops.empty() || creature.Hits.empty()) return;
    auto top = std::max_element(creature.Hits.begin(), creature.Hits.end(),
                                [](const auto& a, const auto& b) { return a.Damage < b.Damage; });
    int64_t owner = top->Character;
    for (const CreatureDrop& drop : creature.Kind->Drops) {
        // A roll of 1..100 at or below Percent drops the item. For example, Percent 25 drops on
        // rolls 1 through 25, and the amount is uniform over MinAmount..MaxAmount inclusive.
        if (std::uniform_int_distribution<int>(1, 100)(Random) > drop.Percent) continue;
        uint32_t amount =
            std::uniform_int_distribution<uint32_t>(drop.MinAmount, drop.MaxAmount)(Random);
        // A full map ends the loot for all remaining drops, while a drop that finds no tile below
        // skips only that drop.
        if (map.ItemCount() >= TMapWorld::kItemsPerMap) return;
        // The creature's tile, or the nearest walkable one around it with room.
        int x = creature.X, y = creature.Y;
        bool placed = false;
        // Rings grow by Chebyshev distance: ring 0 is the creature's tile and ring 2 covers the
        // 5x5 square. Within a ring, the first tile in row order wins.
        for (int r = 0; r <= kLootSpread && !placed; ++r)
            for (int dy = -r; dy <= r && !placed; ++dy)
                for (int dx = -r; dx <= r && !placed; ++dx) {
                    int tx = creature.X + dx, ty = creature.Y + dy;
                    if (std::max(std::abs(dx), std::abs(dy)) != r || !map.Inside(tx, ty) ||
                        !map.Map().Content.At(tx, ty).Walkable ||
                        map.ItemsOn(tx, ty) >= TMapWorld::kItemsPerTile)
                        continue;
                    x = tx;
                    y = ty;
                    placed = true;
                }
        if (!placed) continue;
        PlaceItem(map, x, y, drop.Item, amount, owner);
        // Every hitter who can still be found is told of the drop, and the last flag is set only
        // for the owner.
        for (const auto& hit : creature.Hits)
            if (TPlayer* p = FindCharacter(hit.Character))
                p->Sink->Loot(drop.Item, amount, true, true, hit.Character == owner);
    }
}

void TWorld::ExpireItems(TMapWorld& map) {
    // Expired items are removed by swapping in the last item, so i is not advanced and the moved
    // item is checked next. The order of the vector is not kept.
    for (size_t i = 0; i < map.GroundItems.size();) {
        TGroundItem& g = *map.GroundItems[i];
        if (NowMs < g.ExpiresAt) {
            ++i;
            continue;
        }
        // Vanish runs before the slot is overwritten, while g still refers to the expiring item.
        Vanish(map, g);
        map.GroundItems[i] = std::move(map.GroundItems.back());
        map.GroundItems.pop_back();
    }
}

}  // namespace TarnelServer
