/*
 * Runs shop NPCs. Start claims the "shop" role so that talking to such a creature sends a window
 * built from the shop table. AddRows routes the three client requests to Buy, Sell and Craft. Each
 * request checks first that the player is serving, then finds the shop through ShopAt, which looks
 * at the creature on the player's map and its reach. It then checks the offer and the inventory.
 * The item moves go to the store in one CommitItems, and only after that succeeds is the in-memory
 * character changed and the answer sent, so a refused commit leaves both as they were.
 */
#include "server/game/shops/Shops.h"

#include "content/Content.h"
#include "protocol/inventory_messages.h"
#include "protocol/shop_messages.h"
#include "rules/InventoryGrid.h"
#include "server/core/Characters.h"
#include "server/core/Log.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

constexpr TRate kShopRate{4, 1000};
constexpr uint32_t kGold = 0;
constexpr uint64_t kMaxStack = Rules::InventoryGrid::kMaxStack;

// These turn outcome enums into the byte that the result messages carry.
uint8_t Code(S::ShopPurchaseOutcome o) { return static_cast<uint8_t>(o); }
uint8_t Code(S::ShopSaleOutcome o) { return static_cast<uint8_t>(o); }
uint8_t Code(S::CraftOutcome o) { return static_cast<uint8_t>(o); }

// An item the character does not hold counts as 0.
uint64_t Held(CharacterRecord& c, uint16_t item) {
    const InventoryEntry* entry = FindEntry(c, item);
    return entry ? entry->Amount : 0;
}

/// Where amount more of item goes: its stack, or a free place for a new one; 0 when neither fits
/// or the stack would pass the cap.
uint8_t PlaceFor(CharacterRecord& c, uint16_t item, uint64_t amount) {
    const Tarn_ItemData* data = Content::Item(item);
    if (!data) return 0;
    if (const InventoryEntry* entry = FindEntry(c, item))
        return entry->Amount + amount <= kMaxStack ? entry->Position : 0;
    // A new stack needs amount alone within the cap and a free place that fits the item's size.
    // Position 0 stands for "no place", so a valid place is never 0.
    return amount <= kMaxStack ? FreePlace(c, *data) : 0;
}

void LogIgnored(TPlayer& player, const std::string& what) {
    LogLine("ignored " + what + " by '" + player.Character.Name + "'");
}

// The NPC reference sent in the window is the creature's InstanceId, which the later buy, sell and
// craft requests send back. Lists keep the table's order.
S::NPCWindowOpens WindowOf(const TShop& shop, uint32_t reference) {
    S::NPCWindowOpens m;
    m.Kind = S::NPCWindowKind::Shop;
    m.NPCReference = reference;
    m.Name = shop.Name;
    for (const TShopItem& s : shop.Selling) m.Selling.push_back({s.Item, s.Price});
    for (const TShopItem& s : shop.Buying) m.Buying.push_back({s.Item, s.Price});
    for (const TRecipe& r : shop.Recipes) {
        S::NPCWindowOpens::CraftItem craft{r.Item, {}};
        for (const TIngredient& i : r.Ingredients) craft.Ingredients.push_back({i.Item, i.Amount});
        m.Craftable.push_back(std::move(craft));
    }
    return m;
}

}  // namespace

void TShops::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    using W = TWorld;
    using P = TPlayer;
    using Se = TSession;
    table.Add({
        WorldRow<C::BuyFromShop>(world, kShopRate,
                                 [this](W& w, Se&, P& p, const C::BuyFromShop& m) {
                                     Buy(w, p, m.NPCReference, m.Item, m.Amount);
                                 }),
        WorldRow<C::SellToShop>(world, kShopRate,
                                [this](W& w, Se&, P& p, const C::SellToShop& m) {
                                    Sell(w, p, m.NPCReference, m.Item, m.Amount);
                                }),
        WorldRow<C::Craft>(
            world, kShopRate,
            [this](W& w, Se&, P& p, const C::Craft& m) { Craft(w, p, m.NPCReference, m.Item); }),
    });
}

void TShops::Start(TWorld& world) {
    world.Roles().Claim("shop", [this](TWorld& w, TPlayer& p, TCreature& c) { Talk(w, p, c); });
}

const TShop* TShops::ShopAt(TWorld& world, TPlayer& player, uint32_t npc) {
    TMapWorld& map = world.MapOf(player);
    // npc is a 1-based index into the map's creatures, so 0 and anything past the size are refused
    // before npc - 1 indexes.
    if (npc == 0 || npc > map.Creatures.size()) return nullptr;
    const TCreature& creature = *map.Creatures[npc - 1];
    // Every request repeats these checks, so a player who walked out of reach after the window
    // opened is refused.
    if (!creature.OnMap || !creature.Spawn || creature.Spawn->Role != "shop" ||
        Distance(player, creature) > kReach)
        return nullptr;
    return Table.Find(creature.Spawn->RoleNumber);
}

void TShops::Talk(TWorld& world, TPlayer& player, TCreature& creature) {
    // Talk goes through the same ShopAt checks as the requests.
    const TShop* shop = ShopAt(world, player, creature.InstanceId);
    if (!shop) return;
    Send(player, WindowOf(*shop, creature.InstanceId));
}

void TShops::Buy(TWorld& world, TPlayer& player, uint32_t npc, uint16_t item, uint32_t amount) {
    if (!player.Serving()) return world.DropRequest(player);
    const TShop* shop = ShopAt(world, player, npc);
    const TShopItem* offer = shop ? shop->Sells(item) : nullptr;
    // A request that does not match the shop, or whose amount is outside 1..kMaxBuyAmount, is only
    // logged and gets no answer. Lack of gold or space does get an answer.
    if (!offer || amount < 1 || amount > kMaxBuyAmount)
        return LogIgnored(player,
                          "buy of item " + std::to_string(item) + " x " + std::to_string(amount));
    CharacterRecord& c = player.Character;
    auto answer = [&](S::ShopPurchaseOutcome outcome, uint32_t cost) {
        Send(player, S::ShopPurchaseResult{Code(outcome), item, amount, cost});
    };
    // At most 20 × the largest price: beyond the gold anyone can hold, never beyond 64 bits.
    const uint64_t cost = uint64_t{offer->Price} * amount;
    const InventoryEntry* gold = FindEntry(c, kGold);
    // With no gold entry at all, the answer is NotEnoughGold with a cost of 0.
    if (!gold || gold->Amount < cost) return answer(S::ShopPurchaseOutcome::NotEnoughGold, 0);
    const uint8_t position = PlaceFor(c, item, amount);
    if (position == 0) return answer(S::ShopPurchaseOutcome::NoSpace, 0);
    // For example, price 15 × 4 pieces takes 60 gold from the gold's place and puts 4 of the item
    // at position.
    const ItemTransfer t[] = {
        {kGold, static_cast<uint32_t>(cost), ItemPlace::Inventory(c.Id, gold->Position),
         ItemPlace::Outside(), "buy"},
        {item, amount, ItemPlace::Outside(), ItemPlace::Inventory(c.Id, position), "buy"},
    };
    // A refused commit is answered as NoSpace, and the character in memory is not touched.
    if (!world.Store().CommitItems(t)) return answer(S::ShopPurchaseOutcome::NoSpace, 0);
    TakeFromInventory(c, kGold, static_cast<uint32_t>(cost));
    GiveToInventory(c, item, amount, position);
    answer(S::ShopPurchaseOutcome::Bought, static_cast<uint32_t>(cost));
}

void TShops::Sell(TWorld& world, TPlayer& player, uint32_t npc, uint16_t item, uint32_t amount) {
    if (!player.Serving()) return world.DropRequest(player);
    const TShop* shop = ShopAt(world, player, npc);
    const TShopItem* offer = shop ? shop->Buys(item) : nullptr;
    if (!offer)
        return LogIgnored(player,
                          "sale of item " + std::to_string(item) + " x " + std::to_string(amount));
    CharacterRecord& c = player.Character;
    auto fail = [&] {
        Send(player, S::ShopSaleResult{Code(S::ShopSaleOutcome::Failed), item, amount, 0});
    };
    const InventoryEntry* entry = FindEntry(c, item);
    // Unlike Buy, a bad amount here gets a Failed answer instead of a log line, e.g. selling 6
    // from a stack of 5.
    if (!entry || amount < 1 || amount > entry->Amount) return fail();
    const uint64_t gold = uint64_t{offer->Price} * amount;
    uint8_t goldPosition = PlaceFor(c, kGold, gold);
    // The whole stack sold leaves its place free for the gold.
    if (goldPosition == 0 && !FindEntry(c, kGold) && amount == entry->Amount && gold <= kMaxStack)
        goldPosition = entry->Position;
    if (goldPosition == 0) return fail();
    const ItemTransfer t[] = {
        {item, amount, ItemPlace::Inventory(c.Id, entry->Position), ItemPlace::Outside(), "sell"},
        {kGold, static_cast<uint32_t>(gold), ItemPlace::Outside(),
         ItemPlace::Inventory(c.Id, goldPosition), "sell"},
    };
    if (!world.Store().CommitItems(t)) return fail();
    // Taking comes before giving, so when the gold reuses the item's position, that place is
    // already empty in memory.
    TakeFromInventory(c, item, amount);
    GiveToInventory(c, kGold, static_cast<uint32_t>(gold), goldPosition);
    Send(player, S::ShopSaleResult{Code(S::ShopSaleOutcome::Sold), item, amount,
                                   static_cast<uint32_t>(gold)});
}

void TShops::Craft(TWorld& world, TPlayer& player, uint32_t npc, uint16_t item) {
    if (!player.Serving()) return world.DropRequest(player);
    const TShop* shop = ShopAt(world, player, npc);
    const TRecipe* recipe = shop ? shop->Crafts(item) : nullptr;
    if (!recipe) return LogIgnored(player, "craft of item " + std::to_string(item));
    CharacterRecord& c = player.Character;
    auto answer = [&](S::CraftOutcome outcome) {
        Send(player, S::CraftResult{Code(outcome), item});
    };
    // Every ingredient must be held in its full amount, or the answer is Failed before anything
    // moves.
    for (const TIngredient& i : recipe->Ingredients)
        if (Held(c, i.Item) < i.Amount) return answer(S::CraftOutcome::Failed);
    // The result's place once the ingredients are gone.
    CharacterRecord after = c;
    for (const TIngredient& i : recipe->Ingredients) TakeFromInventory(after, i.Item, i.Amount);
    const uint8_t position = PlaceFor(after, item, 1);
    if (position == 0) return answer(S::CraftOutcome::NoSpace);
    std::vector<ItemTransfer> t;
    for (const TIngredient& i : recipe->Ingredients)
        t.push_back({i.Item, i.Amount, ItemPlace::Inventory(c.Id, FindEntry(c, i.Item)->Position),
                     ItemPlace::Outside(), "craft"});
    t.push_back({item, 1, ItemPlace::Outside(), ItemPlace::Inventory(c.Id, position), "craft"});
    if (!world.Store().CommitItems(t)) return answer(S::CraftOutcome::Failed);
    // The commit succeeded, so the copy with the ingredients removed replaces the character.
    c = std::move(after);
    GiveToInventory(c, item, 1, position);
    // Crafting reports each ingredient taken and the item given, and after those it sends the
    // craft result.
    for (const TIngredient& i : recipe->Ingredients) Send(player, S::ItemTaken{i.Item, i.Amount});
    Send(player, S::ItemGiven{item, 1});
    answer(S::CraftOutcome::Crafted);
}

}  // namespace TarnelServer
