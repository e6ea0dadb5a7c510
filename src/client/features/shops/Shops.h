#pragma once
// The shop an NPC opens (server 52, kind 0, handed over by hud/NPCWindows.h) in the NPC
// interaction window: a main menu of buying, selling and crafting, each a list whose entries ask
// how many (31, 32) or whether to craft (33), and the server's results (53, 54, 55), which change
// the inventory and say so in the chat and on the information bar. The sell list and the main
// menu follow the inventory while they show.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/runtime/Module.h"
#include "protocol/shop_messages.h"

class Tarn_NPC_InteractionWindow;

namespace shops {

struct Tarn_Shop_Item {
    int Item = 0;
    uint32_t Price = 0;
};

struct Tarn_Craft_Ingredient {
    int Item = 0;
    uint32_t Amount = 0;
};

struct Tarn_Craft_Item {
    int Item = 0;
    std::vector<Tarn_Craft_Ingredient> Ingredients;
};

/// Which list the shop window shows.
enum class TShopMenu { Main, Buy, Sell, Craft };

/// One opened shop, owned by its window. Entries whose item the client does not know are left
/// out.
struct Tarn_Shop_NPC_Info {
    std::string Name;
    std::vector<Tarn_Shop_Item> Selling;
    std::vector<Tarn_Shop_Item> Buying;
    std::vector<Tarn_Craft_Item> Craftable;
    uint32_t NPCReference = 0;
    TShopMenu Showing = TShopMenu::Main;
};

Tarn_Shop_NPC_Info ShopInfoOf(const Protocol::Server::NPCWindowOpens& m);
/// The open shop's window, or null.
Tarn_NPC_InteractionWindow* ShopWindow();

/// The kinds of the buying list the player holds at least one of.
int HeldKinds(const Tarn_Shop_NPC_Info& shop);
/// "Leather Armor (f)": the name with the armour's gender.
std::string CraftName(int item);
/// "You don't have all ingredients.\n\n+ 2 Fox Fur\n+ 1 Rusty Sword".
std::string MissingIngredientsText(const Tarn_Craft_Item& craft);

void HandlePurchaseResult(const Protocol::Server::ShopPurchaseResult& m);
void HandleSaleResult(const Protocol::Server::ShopSaleResult& m);
void HandleCraftResult(const Protocol::Server::CraftResult& m);

extern const TClientModule ShopsFeature;

}  // namespace shops
