/*
 * Chest windows for players. Using a `chest` tile within reach records a viewing and sends the
 * chest's entries, which are loaded from the store on first use and cached after that. Takes and
 * stores must name the viewed chest and are refused once the player has changed map or moved away.
 * Each change is committed to the store first, then applied to the cache and the inventory, and
 * every viewer of that chest receives the new list. A viewing ends when the client closes it, when
 * Tick finds the player out of range, or when he leaves the map or the world.
 */
#include "server/game/chests/Chests.h"

#include "protocol/inventory_messages.h"
#include "server/core/Characters.h"
#include "server/core/Log.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

constexpr TRate kChestRate{8, 1000};

uint8_t Code(TChestRefusal r) { return static_cast<uint8_t>(r); }

void Refuse(TPlayer& player, TChestRefusal reason) { Send(player, S::ChestRefusal{Code(reason)}); }

void LogIgnored(TPlayer& player, const std::string& what) {
    LogLine("ignored " + what + " by '" + player.Character.Name + "'");
}

}  // namespace

void TChests::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    using W = TWorld;
    using P = TPlayer;
    using Se = TSession;
    table.Add({
        WorldRow<C::Chest>(world, kChestRate,
                           [this](W& w, Se&, P& p, const C::Chest& m) {
                               if (m.Store)
                                   Store(w, p, m.ContainerId, m.Item, m.Amount);
                               else
                                   Take(w, p, m.ContainerId, m.Row);
                           }),
        WorldRow<C::ChestClosed>(
            world, kChestRate,
            [this](W&, Se&, P& p, const C::ChestClosed& m) { Closed(p, m.ContainerId); }),
    });
}

void TChests::Start(TWorld& world) {
    // The maps allow chest numbers 0..65535 only.
    world.Roles().ClaimTile("chest", [this](TWorld& w, TPlayer& p, const TileUseDef& tile) {
        Use(w, p, static_cast<uint16_t>(tile.Number), tile.X, tile.Y);
    });
}

const TChestEntries& TChests::Contents(TWorld& world, uint16_t chest) {
    auto it = Chests.find(chest);
    if (it == Chests.end()) it = Chests.emplace(chest, world.Store().LoadChest(chest)).first;
    return it->second;
}

std::optional<uint16_t> TChests::Viewed(const TPlayer& player) {
    // Viewers is keyed by non-const pointers; the const_cast only forms the lookup key.
    auto it = Viewers.find(const_cast<TPlayer*>(&player));
    if (it == Viewers.end()) return std::nullopt;
    return it->second.Chest;
}

void TChests::Use(TWorld& world, TPlayer& player, uint16_t chest, int x, int y) {
    // A player who is not being served or who stands too far away gets nothing back, not even a
    // refusal.
    if (!player.Serving() || Distance(player.X, player.Y, x, y) > kUseReach) return;
    // Another chest viewed before is let go quietly: the client's window takes the new one.
    Viewers[&player] = TViewing{chest, world.MapOf(player).Number(), x, y, false};
    Send(player, S::ChestContents{chest, Contents(world, chest)});
}

TChests::TViewing* TChests::ViewingOf(TWorld& world, TPlayer& player, uint16_t chest) {
    auto it = Viewers.find(&player);
    if (it == Viewers.end() || it->second.Chest != chest) return nullptr;
    const TViewing& v = it->second;
    // Changing map or stepping kLeaveDistance away ends the viewing with a close notice, and the
    // request is then refused as if no chest were open.
    if (v.Map != world.MapOf(player).Number() ||
        Distance(player.X, player.Y, v.X, v.Y) >= kLeaveDistance) {
        EndViewing(player, true);
        return nullptr;
    }
    return &it->second;
}

void TChests::EndViewing(TPlayer& player, bool tell) {
    auto it = Viewers.find(&player);
    if (it == Viewers.end()) return;
    const uint16_t chest = it->second.Chest;
    // The viewing is erased before the notice is sent, so a second call finds nothing and sends
    // nothing.
    Viewers.erase(it);
    if (tell) Send(player, S::ChestClosed{chest});
}

void TChests::Closed(TPlayer& player, uint16_t chest) {
    auto it = Viewers.find(&player);
    // A close for any chest other than the one viewed is ignored, and the current viewing stays.
    if (it != Viewers.end() && it->second.Chest == chest) Viewers.erase(it);
}

void TChests::Changed(TWorld& world, uint16_t chest, const TPlayer& by) {
    const TChestEntries& entries = Contents(world, chest);
    for (auto& [viewer, viewing] : Viewers) {
        if (viewing.Chest != chest) continue;
        // Every other viewer's next take is refused once, because the rows they saw may have
        // moved. The player who acted is not marked, since the change is his own.
        if (viewer != &by) viewing.Stale = true;
        Send(*viewer, S::ChestContentsChanged{chest, entries});
    }
}

void TChests::Take(TWorld& world, TPlayer& player, uint16_t chest, uint8_t row) {
    if (!player.Serving()) return world.DropRequest(player);
    TViewing* viewing = ViewingOf(world, player, chest);
    if (!viewing) return Refuse(player, TChestRefusal::CannotRetrieve);
    // A take based on an outdated list is answered with reason None and the flag is cleared, so a
    // retry against the list just sent goes ahead.
    if (viewing->Stale) {
        viewing->Stale = false;
        return Refuse(player, TChestRefusal::None);
    }
    CharacterRecord& c = player.Character;
    // A viewing exists only after Use has loaded this chest through Contents, so the entries are
    // already cached here.
    TChestEntries& entries = Chests[chest];
    const TChestTake take = CheckTake(entries, row, c);
    if (take.Refusal) return Refuse(player, *take.Refusal);
    const ItemTransfer t{take.Entry.Item, take.Entry.Amount,
                         ItemPlace::Chest(chest, row, kChestCapacity),
                         ItemPlace::Inventory(c.Id, take.Position), "chest take"};
    // The store commit comes first; if it fails, neither the cache nor the inventory has changed.
    if (!world.Store().CommitItems({&t, 1})) return Refuse(player, TChestRefusal::CannotRetrieve);
    TakeFromChest(entries, row, take.Entry.Item, take.Entry.Amount);
    GiveToInventory(c, take.Entry.Item, take.Entry.Amount, take.Position);
    Send(player, S::ItemGiven{take.Entry.Item, take.Entry.Amount});
    Changed(world, chest, player);
}

void TChests::Store(TWorld& world, TPlayer& player, uint16_t chest, uint16_t item,
                    uint32_t amount) {
    if (!player.Serving()) return world.DropRequest(player);
    if (!ViewingOf(world, player, chest)) return Refuse(player, TChestRefusal::CannotRetrieve);
    CharacterRecord& c = player.Character;
    const InventoryEntry* held = FindEntry(c, item);
    // An amount the player does not hold is logged and dropped with no reply.
    if (!held || amount < 1 || amount > held->Amount)
        return LogIgnored(
            player, "chest store of item " + std::to_string(item) + " x " + std::to_string(amount));
    TChestEntries& entries = Chests[chest];
    if (const auto refusal = CheckStore(entries, item, amount)) return Refuse(player, *refusal);
    const ItemTransfer t{item, amount, ItemPlace::Inventory(c.Id, held->Position),
                         ItemPlace::Chest(chest, 0, kChestCapacity), "chest store"};
    if (!world.Store().CommitItems({&t, 1})) return Refuse(player, TChestRefusal::CannotStore);
    // This follows the same order as Take: memory changes only after the commit succeeds, and
    // AddToChest repeats what CheckStore tested on a copy.
    AddToChest(entries, item, amount);
    TakeFromInventory(c, item, amount);
    Send(player, S::ItemTaken{item, amount});
    Changed(world, chest, player);
}

void TChests::Tick(TWorld& world) {
    // Players to release are collected first because EndViewing erases from Viewers, which would
    // break the loop over it.
    std::vector<TPlayer*> away;
    for (auto& [viewer, viewing] : Viewers)
        if (viewing.Map != world.MapOf(*viewer).Number() ||
            Distance(viewer->X, viewer->Y, viewing.X, viewing.Y) >= kLeaveDistance)
            away.push_back(viewer);
    for (TPlayer* viewer : away) EndViewing(*viewer, true);
}

void TChests::LeftMap(TWorld&, TPlayer& player) { EndViewing(player, true); }

void TChests::Leave(TWorld&, TPlayer& player) { EndViewing(player, true); }

}  // namespace TarnelServer
