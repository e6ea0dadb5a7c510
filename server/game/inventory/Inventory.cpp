// The carried items: moving a stack in the grid, junking, wearing and taking off, using, and
// showing a paperdoll. Every change of what a character holds or wears is one committed
// transaction of the store before the player hears of it; a refused or failed request changes
// nothing.

#include "server/game/inventory/Inventory.h"

#include "content/Content.h"
#include "protocol/inventory_messages.h"
#include "rules/Equipment.h"
#include "rules/InventoryGrid.h"
#include "server/core/Characters.h"
#include "server/core/Log.h"
#include "server/core/Session.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

#include <algorithm>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

using Protocol::Server::Code;
using Protocol::Server::EquipRefusal;
using Protocol::Server::UnequipRefusal;

using Rules::IsArmourClass;
using Rules::SlotAccepts;

// A ceiling a player's client never reaches: the shared item budget is the finer rule.
constexpr TRate kItems{20, 1000};
// Use and paperdoll requests pass this row ceiling first; the per-player Uses and Paperdolls
// budgets then allow at most one a second each.
constexpr TRate kFrequent{4, 1000};

}  // namespace

// Registers one row per client request, and each row hands the world, the player and the decoded
// message to the member that does the work. Moves, junks, equips and unequips share the kItems
// ceiling; use and paperdoll take kFrequent. The lambdas capture this, so this feature must
// outlive the table.
void TInventory::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    using W = TWorld;
    using P = TPlayer;
    using S = TSession;
    table.Add({
        WorldRow<C::MoveInventoryItem>(world, kItems,
                                       [this](W& w, S&, P& p, const C::MoveInventoryItem& m) {
                                           MoveItem(w, p, m.Item, m.Position);
                                       }),
        WorldRow<C::JunkItem>(
            world, kItems,
            [this](W& w, S&, P& p, const C::JunkItem& m) { JunkItem(w, p, m.Item, m.Amount); }),
        WorldRow<C::Equip>(
            world, kItems,
            [this](W& w, S&, P& p, const C::Equip& m) { Equip(w, p, m.Item, m.Slot); }),
        WorldRow<C::Unequip>(
            world, kItems,
            [this](W& w, S&, P& p, const C::Unequip& m) { Unequip(w, p, m.Item, m.Slot); }),
        WorldRow<C::UseItem>(
            world, kFrequent,
            [this](W& w, S&, P& p, const C::UseItem& m) { UseItem(w, p, m.Item); }),
        WorldRow<C::ShowPaperdoll>(
            world, kFrequent,
            [this](W& w, S&, P& p, const C::ShowPaperdoll& m) { ShowPaperdoll(w, p, m.Name); }),
    });
}

// Forgets the player's budgets and refusal log, so they do not build up for players who have gone.
void TInventory::Leave(TWorld&, TPlayer& player) { Budgets.Erase(player); }

// The gate for each item request, the locker's stores and takes included. A granted token clears
// Spent, so the next burst logs again. A denied one logs only the first excess of a burst, passes
// every excess to DropRequest, and the caller must then return without acting. Example at 20 a
// second: the 21st request logs and is dropped, the 22nd is dropped silently, and the next granted
// one arms the log again.
bool TInventory::TakeItemBudget(TWorld& world, TPlayer& player) {
    Budget& budget = Budgets[player];
    if (budget.ItemRequests.Take(world.Now())) {
        budget.Spent = false;
        return true;
    }
    if (!budget.Spent)
        LogLine("'" + player.Character.Name + "' sends item requests too fast; dropping them");
    budget.Spent = true;
    world.DropRequest(player);
    return false;
}

// Lines go through the player's Refusals log budget, so a flood of bad requests writes only a few
// lines. The amount slot carries whatever number fits the request: a count, a grid position or a
// slot, or 0 for the locker's reach checks.
void TInventory::LogRefusal(TWorld& world, TPlayer& player, const char* what, uint16_t item,
                            uint32_t amount) {
    Budgets[player].Refusals.Log(
        world.Now(), "refused " + std::string(what) + " of item " + std::to_string(item) + " x " +
                         std::to_string(amount) + " by '" + player.Character.Name + "'");
}

// Checks run in a fixed order: serving, then budget, then values, then the commit. Positions are
// 1-based, from 1 to kCells; 0 is never a place.
void TInventory::MoveItem(TWorld& world, TPlayer& player, uint16_t item, uint8_t position) {
    if (!player.Serving()) return world.DropRequest(player);
    if (!TakeItemBudget(world, player)) return;
    CharacterRecord& c = player.Character;
    InventoryEntry* entry = FindEntry(c, item);
    const Tarn_ItemData* data = Content::Item(item);
    // The budget is already spent here, but no write is made.
    if (entry && entry->Position == position) return;  // nothing to write
    using Rules::InventoryGrid;
    // A move that crossed an add in flight may not fit here: the server's layout stands, and the
    // client's is laid out again on its next entry.
    if (!entry || !data || position < 1 || position > InventoryGrid::kCells ||
        !GridOf(c, item).Fits(InventoryGrid::Column(position), InventoryGrid::Row(position),
                              data->Width, data->Height))
        return LogRefusal(world, player, "move", item, position);
    // Only a committed move changes the remembered position. A failed commit leaves it as it was
    // and sends no reply.
    if (world.Store().CommitMove(c.Id, item, position)) entry->Position = position;
}

// The amount must be from 1 to what the entry holds. The transfer takes the items from the entry's
// grid place to Outside, and memory and the client change only after the commit. Example: holding
// 5 and junking 3 commits 3 and leaves 2.
void TInventory::JunkItem(TWorld& world, TPlayer& player, uint16_t item, uint32_t amount) {
    if (!player.Serving()) return world.DropRequest(player);
    if (!TakeItemBudget(world, player)) return;
    CharacterRecord& c = player.Character;
    InventoryEntry* entry = FindEntry(c, item);
    // No refusal message exists for a junk: a junk that cannot be done is only logged.
    if (!entry || amount == 0 || amount > entry->Amount)
        return LogRefusal(world, player, "junk", item, amount);
    const ItemTransfer t{item, amount, ItemPlace::Inventory(c.Id, entry->Position),
                         ItemPlace::Outside(), "junk"};
    if (!world.Store().CommitItems({&t, 1})) return;
    TakeFromInventory(c, item, amount);
    Send(player, S::JunkHappened{item, amount});
}

// Malformed requests are logged and answered NotPossible. A taken slot, the wrong gender or too
// low a level is answered with its own refusal and is not logged.
void TInventory::Equip(TWorld& world, TPlayer& player, uint16_t item, uint8_t slot) {
    if (!player.Serving()) return world.DropRequest(player);
    if (!TakeItemBudget(world, player)) return;
    CharacterRecord& c = player.Character;
    InventoryEntry* entry = FindEntry(c, item);
    const Tarn_EquipData* equip = Content::Equip(item);
    if (!entry || entry->Amount == 0 || !equip || slot >= Protocol::kPaperdollSlotCount ||
        !SlotAccepts(slot, equip->EquipClass)) {
        LogRefusal(world, player, "equip", item, slot);
        return Send(player, S::EquipRefused{Code(EquipRefusal::NotPossible)});
    }
    if (c.Equipment[slot] != NONE_ITEM)
        return Send(player, S::EquipRefused{Code(EquipRefusal::SlotTaken)});
    // This holds only for armour classes: the female armour class needs a female look, and every
    // other armour class needs a male one. Example: a female character with a male armour class
    // gives false != true, so WrongGender.
    if (IsArmourClass(equip->EquipClass) &&
        (equip->EquipClass == kClassFemaleArmour) != c.Look.Female)
        return Send(player, S::EquipRefused{Code(EquipRefusal::WrongGender)});
    // Items missing from MinimumLevels have no requirement. A level equal to the minimum passes.
    if (auto level = world.Settings().MinimumLevels.find(item);
        level != world.Settings().MinimumLevels.end() && c.Level < level->second)
        return Send(player, S::EquipRefused{Code(EquipRefusal::LevelTooLow)});

    // Exactly one item moves from its grid place to the slot. The slot is filled in memory only
    // after the commit succeeds.
    const ItemTransfer t{item, 1, ItemPlace::Inventory(c.Id, entry->Position),
                         ItemPlace::Equipment(c.Id, slot), "equip"};
    if (!world.Store().CommitItems({&t, 1}))
        return Send(player, S::EquipRefused{Code(EquipRefusal::NotPossible)});
    TakeFromInventory(c, item, 1);
    c.Equipment[slot] = item;
    Send(player, S::Equipped{item, slot});
    // Called after the slot is set, so the new look includes this item.
    world.ShowNewLook(player);
}

// The slot must hold exactly this item, and NONE_ITEM is rejected so that an empty slot cannot be
// taken off.
void TInventory::Unequip(TWorld& world, TPlayer& player, uint16_t item, uint8_t slot) {
    if (!player.Serving()) return world.DropRequest(player);
    if (!TakeItemBudget(world, player)) return;
    CharacterRecord& c = player.Character;
    const Tarn_ItemData* data = Content::Item(item);
    if (!data || slot >= Protocol::kPaperdollSlotCount || c.Equipment[slot] != item ||
        item == NONE_ITEM) {
        LogRefusal(world, player, "unequip", item, slot);
        return Send(player, S::UnequipRefused{Code(UnequipRefusal::NotPossible)});
    }
    InventoryEntry* entry = FindEntry(c, item);
    // The item joins its existing stack at that stack's place, or else a free place that fits its
    // size. A result of 0 means no room. A stack already at kMaxStack also gives NoSpace, since
    // one more would pass the cap.
    uint8_t position = entry ? entry->Position : FreePlace(c, *data);
    if (position == 0 || (entry && entry->Amount >= Rules::InventoryGrid::kMaxStack))
        return Send(player, S::UnequipRefused{Code(UnequipRefusal::NoSpace)});

    const ItemTransfer t{item, 1, ItemPlace::Equipment(c.Id, slot),
                         ItemPlace::Inventory(c.Id, position), "unequip"};
    if (!world.Store().CommitItems({&t, 1}))
        return Send(player, S::UnequipRefused{Code(UnequipRefusal::NotPossible)});
    c.Equipment[slot] = NONE_ITEM;
    GiveToInventory(c, item, 1, position);
    Send(player, S::Unequipped{item, slot, true});
    world.ShowNewLook(player);
}

// Only items of kCategoryUsable qualify. Their HP and TP effect parameters are summed, and each
// negative parameter counts as 0.
void TInventory::UseItem(TWorld& world, TPlayer& player, uint16_t item) {
    if (!player.Serving()) return world.DropRequest(player);
    if (!TakeItemBudget(world, player)) return;
    CharacterRecord& c = player.Character;
    InventoryEntry* entry = FindEntry(c, item);
    const Tarn_ItemData* data = Content::Item(item);
    if (!entry || entry->Amount == 0 || !data || data->Category != kCategoryUsable)
        return LogRefusal(world, player, "use", item, 1);
    int heal = 0, restore = 0;
    for (const Tarn_BuffEffect& effect : Content::ItemEffectList(item)) {
        if (effect.Kind == kEffectHP) heal += std::max<int>(0, effect.Param);
        if (effect.Kind == kEffectTP) restore += std::max<int>(0, effect.Param);
    }
    // A usable without a healing effect has nothing to do yet, so it is not consumed.
    if (heal == 0 && restore == 0) return;
    // This budget is spent only for items that would heal or restore. When it is empty the request
    // ends with no log line and no DropRequest.
    if (!Budgets[player].Uses.Take(world.Now())) return;

    const ItemTransfer t{item, 1, ItemPlace::Inventory(c.Id, entry->Position), ItemPlace::Outside(),
                         "use"};
    if (!world.Store().CommitItems({&t, 1})) return;
    TakeFromInventory(c, item, 1);
    Send(player, S::ItemTaken{item, 1});
    // The gain is capped at the points missing. The inner min keeps a value already above its
    // maximum from making the room negative. Example: 90 of 100 HP with heal 30 gives healed 10
    // and 100 HP; 120 of 100 gives 0.
    int healed = std::min(heal, c.MaxHitPoints - std::min(c.HitPoints, c.MaxHitPoints));
    int restored =
        std::min(restore, c.MaxSecondPoints - std::min(c.SecondPoints, c.MaxSecondPoints));
    c.HitPoints = static_cast<uint16_t>(c.HitPoints + healed);
    c.SecondPoints = static_cast<uint16_t>(c.SecondPoints + restored);
    if (healed > 0)
        Send(player, HitPointsMessage(0, -healed, HealthLevel(c.HitPoints, c.MaxHitPoints), true));
    if (restored > 0) Send(player, SecondBarMessage(0, -restored));
    // The item's removal is already committed, but the new points are only in memory here, so the
    // player is flagged through MarkDirty.
    world.MarkDirty(player);
}

// The excess of the one-a-second Paperdolls budget goes to DropRequest, unlike the Uses budget.
// The name is looked up among players in the world only.
void TInventory::ShowPaperdoll(TWorld& world, TPlayer& player, const std::string& name) {
    if (!player.Serving()) return world.DropRequest(player);
    if (!Budgets[player].Paperdolls.Take(world.Now())) return world.DropRequest(player);
    const TPlayer* other = world.FindPlayer(name);
    if (!other) return;  // no answer exists for someone offline
    const CharacterRecord& c = other->Character;
    Protocol::Server::Paperdoll m;
    m.Name = c.Name;
    m.Female = c.Look.Female;
    // Only the second text comes from the character; the others are fixed.
    m.Texts = {"Wanderer", c.Title, "", "Peasant", "", "", ""};
    // Each slot holds the equipped item's ordinal from EquipOrdinal.
    for (int slot = 0; slot < Protocol::kPaperdollSlotCount; ++slot)
        m.Ordinals[static_cast<size_t>(slot)] =
            EquipOrdinal(c.Equipment[static_cast<size_t>(slot)]);
    Send(player, m);
}

}  // namespace TarnelServer
