/*
 * Serves the barber role. Start claims the role, so talking to such a creature reaches Talk, which
 * remembers that creature's instance id for the player and opens the window. A purchase then
 * reaches Buy, which checks the remembered barber, the look's ranges, the price and the gold. It
 * commits the new look and the payment to the store, and only then changes the character in memory
 * and informs the client and the watchers.
 */
#include "server/game/barber/Barber.h"

#include "protocol/inventory_messages.h"
#include "protocol/world_messages.h"
#include "rules/Barber.h"
#include "server/core/Characters.h"
#include "server/core/Log.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

namespace TarnelServer {

namespace S = Protocol::Server;
namespace C = Protocol::Client;

namespace {

constexpr TRate kBarberRate{4, 1000};
constexpr uint16_t kGold = 0;
constexpr const char* kRole = "barber";

void LogIgnored(TPlayer& player, const std::string& why) {
    LogLine("ignored barber purchase by '" + player.Character.Name + "': " + why);
}

}  // namespace

void TBarber::AddRows(TSessionTable& table, TWorldSessions& world) {
    table.Add({WorldRow<C::BarberPurchase>(
        world, kBarberRate,
        [this](TWorld& w, TSession&, TPlayer& p, const C::BarberPurchase& m) { Buy(w, p, m); })});
}

void TBarber::Start(TWorld& world) {
    world.Roles().Claim(kRole, [this](TWorld& w, TPlayer& p, TCreature& c) { Talk(w, p, c); });
}

void TBarber::Leave(TWorld&, TPlayer& player) { Opened.Erase(player); }

void TBarber::Talk(TWorld&, TPlayer& player, TCreature& creature) {
    // Reach is checked here and checked again in Buy, since the player can walk away in between.
    if (Distance(player, creature) > kReach) return;
    Opened[player] = creature.InstanceId;
    S::NPCWindowOpens window;
    window.Kind = S::NPCWindowKind::Barber;
    window.NPCReference = creature.InstanceId;
    Send(player, window);
}

void TBarber::Buy(TWorld& world, TPlayer& player, const C::BarberPurchase& choice) {
    if (!player.Serving()) return world.DropRequest(player);
    // The barber the player opened last, still standing within reach on his map.
    TMapWorld& map = world.MapOf(player);
    // A player who never opened a barber gets 0, which fails the range check below. Instance ids
    // count from 1, so slot npc - 1 is used.
    const uint32_t npc = Opened.Of(player, 0u);
    const TCreature* barber =
        npc >= 1 && npc <= map.Creatures.size() ? map.Creatures[npc - 1].get() : nullptr;
    // The slot is looked up again at purchase time, so it must still be on the map and carry the
    // barber role.
    if (!barber || !barber->OnMap || !barber->Spawn || barber->Spawn->Role != kRole ||
        Distance(player, *barber) > kReach)
        return LogIgnored(player, "no barber within reach");
    if (choice.HairStyle >= Protocol::Look::kHairStyles ||
        choice.HairColour >= Protocol::Look::kHairColours || choice.Skin >= Protocol::Look::kSkins)
        return LogIgnored(player, "a look out of range");
    CharacterRecord& c = player.Character;
    Protocol::Look look = c.Look;
    look.HairStyle = static_cast<int8_t>(choice.HairStyle);
    look.HairColour = static_cast<int8_t>(choice.HairColour);
    look.Skin = static_cast<int8_t>(choice.Skin);
    const uint32_t price = Rules::BarberPrice(c.Level, c.Look, look);
    // A price of 0 from the rules is treated as a look identical to the current one.
    if (price == 0) return LogIgnored(player, "nothing to change");
    const InventoryEntry* gold = FindEntry(c, kGold);
    // For example, with 50 gold and a price of 80, the purchase is refused and logged as "not
    // enough gold for 80".
    if (!gold || gold->Amount < price)
        return LogIgnored(player, "not enough gold for " + std::to_string(price));
    // The payment moves the price in gold from the player's inventory slot to the outside, tagged
    // "barber".
    const ItemTransfer payment[] = {
        {kGold, price, ItemPlace::Inventory(c.Id, gold->Position), ItemPlace::Outside(), "barber"}};
    // A copy is committed, so a refused commit leaves the character in memory untouched. That case
    // returns without a log line.
    CharacterRecord after = c;
    after.Look = look;
    if (!world.Store().CommitLook(after, payment)) return;
    // Memory is changed only after the store accepted, so the two never disagree.
    c.Look = look;
    TakeFromInventory(c, kGold, price);
    Send(player, S::ItemTaken{kGold, price});
    Send(player, S::OwnLookChanged{look, -1});
    // Watchers get the player hidden and shown again, which sends them the new look.
    world.ShowNewLook(player);
}

}  // namespace TarnelServer
