/*
 * Opens a player's locker from a creature with the locker role or from a locker tile, reads its
 * entries from the store, and remembers them per player as a TOpened. Stores and takes spend the
 * inventory's shared item budget and then pass InReach, which requires the same map and the right
 * reach. After that they check values, commit one transfer, update the remembered entries and the
 * carried items, and answer. The open locker is forgotten when the player leaves or changes map,
 * so any later store or take is logged and ignored.
 */
#include "server/game/lockers/Lockers.h"

#include "content/Content.h"
#include "protocol/inventory_messages.h"
#include "protocol/storage_messages.h"
#include "rules/InventoryGrid.h"
#include "server/core/Characters.h"
#include "server/core/Log.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"
#include "server/game/inventory/Inventory.h"

#include <algorithm>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

// The row's ceiling; each request also spends TakeItemBudget.
constexpr TRate kLockerRate{10, 1000};
// Gold is item 0 and cannot go into a locker.
constexpr uint16_t kGold = 0;
constexpr uint64_t kMaxStack = Rules::InventoryGrid::kMaxStack;

// A failure result whose item, amount and index fields are all zero.
void Refuse(TPlayer& player, S::LockerOutcome outcome) {
    Send(player, S::LockerResult{S::Code(outcome), false, 0, 0, 0});
}

}  // namespace

// m.Store picks the direction. A store names an item and amount; a take names an index into the
// entries as last sent.
void TLockers::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    table.Add({WorldRow<C::Locker>(world, kLockerRate,
                                   [this](TWorld& w, TSession&, TPlayer& p, const C::Locker& m) {
                                       if (m.Store)
                                           Store(w, p, m.Item, m.Amount);
                                       else
                                           Take(w, p, m.Index);
                                   })});
}

// Both roles send the player's interaction to the matching opener.
void TLockers::Start(TWorld& world) {
    world.Roles().Claim("locker", [this](TWorld& w, TPlayer& p, TCreature& c) { OpenAt(w, p, c); });
    world.Roles().ClaimTile("locker", [this](TWorld& w, TPlayer& p, const TileUseDef& tile) {
        OpenAtTile(w, p, tile.X, tile.Y);
    });
}

void TLockers::Leave(TWorld&, TPlayer& player) { Opened.Erase(player); }

// A changed map leaves no open locker, so InReach refuses until the player opens one again.
void TLockers::LeftMap(TWorld&, TPlayer& player) { Opened.Erase(player); }

// A banker off the map or more than kNPCReach away is ignored without a reply. X and Y stay 0.
void TLockers::OpenAt(TWorld& world, TPlayer& player, const TCreature& banker) {
    if (!banker.OnMap || Distance(player, banker) > kNPCReach) return;
    TOpened opened;
    opened.Map = world.MapOf(player).Number();
    opened.Banker = banker.InstanceId;
    Open(world, player, std::move(opened));
}

// Banker stays 0, which is how InReach tells a tile from a creature.
void TLockers::OpenAtTile(TWorld& world, TPlayer& player, uint16_t x, uint16_t y) {
    if (Distance(player.X, player.Y, x, y) > kTileReach) return;
    TOpened opened;
    opened.Map = world.MapOf(player).Number();
    opened.X = x;
    opened.Y = y;
    Open(world, player, std::move(opened));
}

// A database error is logged with no reply, and the player's earlier open locker, if any, stays
// unchanged. The capacity is narrowed to a byte for the message.
void TLockers::Open(TWorld& world, TPlayer& player, TOpened opened) {
    try {
        opened.Entries = world.Store().LoadLocker(player.Character.Id);
    } catch (const TDatabaseError& e) {
        LogLine("locker of '" + player.Character.Name + "' not read: " + e.what());
        return;
    }
    S::LockerOpened m;
    m.Capacity = static_cast<uint8_t>(world.Settings().LockerCapacity);
    m.Entries = opened.Entries;
    // Replaces any earlier record, so only the locker opened last counts.
    Opened[player] = std::move(opened);
    Send(player, m);
}

// The map number must still match. A tile must be within kTileReach. A banker's id is used as a
// 1-based index into the map's creatures, after a bounds check, and that creature must be on the
// map and within kNPCReach. Example: standing 4 away from a banker passes, 5 away gives null.
TLockers::TOpened* TLockers::InReach(TWorld& world, TPlayer& player, const char* what) {
    // Budgeted with the item requests' refusals: a flood of them writes a few lines.
    auto ignored = [&]() -> TOpened* {
        world.Feature<TInventory>()->LogRefusal(world, player, what, 0, 0);
        return nullptr;
    };
    TOpened* opened = Opened.Find(player);
    TMapWorld& map = world.MapOf(player);
    if (!opened || opened->Map != map.Number()) return ignored();
    if (opened->Banker == 0)
        return Distance(player.X, player.Y, opened->X, opened->Y) <= kTileReach ? opened
                                                                                : ignored();
    if (opened->Banker > map.Creatures.size()) return ignored();
    const TCreature& banker = *map.Creatures[opened->Banker - 1];
    return banker.OnMap && Distance(player, banker) <= kNPCReach ? opened : ignored();
}

const Rules::LockerEntries* TLockers::OpenEntries(const TPlayer& player) const {
    const TOpened* opened = Opened.Find(player);
    return opened ? &opened->Entries : nullptr;
}

// Checks run in order: serving, budget, reach, gold, a known item with a category, an amount from
// 1 to what is held, capacity, and then the stack cap once the stores merge.
void TLockers::Store(TWorld& world, TPlayer& player, uint16_t item, uint32_t amount) {
    if (!player.Serving()) return world.DropRequest(player);
    TInventory& inventory = *world.Feature<TInventory>();
    if (!inventory.TakeItemBudget(world, player)) return;
    TOpened* opened = InReach(world, player, "locker store out of reach");
    if (!opened) return;
    CharacterRecord& c = player.Character;
    if (item == kGold) return Refuse(player, S::LockerOutcome::NoGold);
    const Tarn_ItemData* data = Content::Item(item);
    if (!data || data->Category == kCategoryNone)
        return Refuse(player, S::LockerOutcome::CannotStore);
    const InventoryEntry* entry = FindEntry(c, item);
    if (!entry || amount < 1 || amount > entry->Amount)
        return inventory.LogRefusal(world, player, "locker store", item, amount);
    const int capacity = world.Settings().LockerCapacity;
    auto& entries = opened->Entries;
    // A StoreIndex equal to the size means this item has no entry yet. Only a new kind needs a
    // free row, so a full locker still takes more of an item it already holds.
    if (Rules::StoreIndex(entries, item) == entries.size() &&
        entries.size() >= static_cast<size_t>(capacity))
        return Refuse(player, S::LockerOutcome::Full);
    // Example: 50 stored plus 30 more is checked as 80 against kMaxStack.
    if (Rules::AmountAfterStore(entries, item, amount) > kMaxStack)
        return Refuse(player, S::LockerOutcome::TooManyOfItem);
    const ItemTransfer t{item, amount, ItemPlace::Inventory(c.Id, entry->Position),
                         ItemPlace::Locker(c.Id, 0, static_cast<uint16_t>(capacity)), "locker"};
    // The remembered entries and the inventory change only after the commit succeeds.
    if (!world.Store().CommitItems({&t, 1})) return Refuse(player, S::LockerOutcome::CannotStore);
    TakeFromInventory(c, item, amount);
    Rules::StoreEntry(entries, item, amount);
    Send(player, S::ItemTaken{item, amount});
    Send(player, S::LockerResult{S::Code(S::LockerOutcome::Done), true, item, amount, 0});
}

void TLockers::Take(TWorld& world, TPlayer& player, uint32_t index) {
    if (!player.Serving()) return world.DropRequest(player);
    TInventory& inventory = *world.Feature<TInventory>();
    if (!inventory.TakeItemBudget(world, player)) return;
    TOpened* opened = InReach(world, player, "locker take out of reach");
    if (!opened) return;
    auto& entries = opened->Entries;
    if (index >= entries.size()) return Refuse(player, S::LockerOutcome::CannotRetrieve);
    // A copy, because TakeEntry later changes the entries.
    const Protocol::ItemEntry stored = entries[index];
    CharacterRecord& c = player.Character;
    const Tarn_ItemData* data = Content::Item(stored.Item);
    if (!data) return Refuse(player, S::LockerOutcome::CannotRetrieve);
    const InventoryEntry* entry = FindEntry(c, stored.Item);
    const uint8_t position = entry ? entry->Position : FreePlace(c, *data);
    if (position == 0) return Refuse(player, S::LockerOutcome::NoSpace);
    // The weight is counted in tenths: the current load plus the stack taken at its place. It is
    // then made whole and compared with MaxWeight.
    const uint64_t tenths =
        CarriedTenths(c) + Rules::CarriedTenths(stored.Item, stored.Amount, position);
    if (Rules::WholeWeight(tenths) > c.MaxWeight) return Refuse(player, S::LockerOutcome::TooHeavy);
    // Counted in 64 bits, so the sum cannot wrap before the cap is tested.
    if (uint64_t{entry ? entry->Amount : 0} + stored.Amount > kMaxStack)
        return Refuse(player, S::LockerOutcome::CannotRetrieve);
    const int capacity = world.Settings().LockerCapacity;
    const ItemTransfer t{
        stored.Item, stored.Amount,
        ItemPlace::Locker(c.Id, static_cast<uint8_t>(index), static_cast<uint16_t>(capacity)),
        ItemPlace::Inventory(c.Id, position), "locker"};
    if (!world.Store().CommitItems({&t, 1}))
        return Refuse(player, S::LockerOutcome::CannotRetrieve);
    GiveToInventory(c, stored.Item, stored.Amount, position);
    // The entry at the index is removed after the commit, and the result echoes that index.
    Rules::TakeEntry(entries, index);
    Send(player, S::ItemGiven{stored.Item, stored.Amount});
    Send(player, S::LockerResult{S::Code(S::LockerOutcome::Done), false, 0, 0,
                                 static_cast<uint8_t>(index)});
}

}  // namespace TarnelServer
