#pragma once
// The shops the NPCs keep, read at start-up from three tab-separated files beside the creature
// table: shops.tsv (Shop, Name), shop_items.tsv (Shop, List sell|buy, Item, Price) and
// recipes.tsv (Shop, Item, Ingredient, Amount). Each has a header line; `#` lines are comments.
// What the wire cannot carry or the content does not know is refused with file:line.

#include "server/core/MapStore.h"
#include "server/game/DataTables.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace TarnelServer {

struct TShopItem {
    uint16_t Item = 0;
    uint32_t Price = 0;  ///< gold per piece
};

struct TIngredient {
    uint16_t Item = 0;
    uint32_t Amount = 0;
};

struct TRecipe {
    uint16_t Item = 0;
    std::vector<TIngredient> Ingredients;
};

struct TShop {
    uint16_t Id = 0;
    std::string Name;
    std::vector<TShopItem> Selling;  ///< what the player buys here
    std::vector<TShopItem> Buying;   ///< what the shop takes from him
    std::vector<TRecipe> Recipes;    ///< what it crafts

    const TShopItem* Sells(uint16_t item) const;
    const TShopItem* Buys(uint16_t item) const;
    const TRecipe* Crafts(uint16_t item) const;
};

using TShopSource = TTableSource;

class TShopTable {
public:
    static constexpr size_t kMaxListEntries = 255;
    static constexpr size_t kMaxIngredients = 63;
    static constexpr size_t kMaxName = 63;

    /// Parses the three files' texts; one "file:line: what" per mistake, empty when right.
    std::vector<std::string> Parse(const TShopSource& shops, const TShopSource& items,
                                   const TShopSource& recipes);
    /// Reads the three files from folder.
    std::vector<std::string> Load(const std::string& folder);
    /// Every `shop N` spawn must name a shop of the table.
    std::vector<std::string> CheckSpawns(const TMapStore& maps) const;

    const TShop* Find(uint32_t id) const;

private:
    std::map<uint16_t, TShop> Shops;
};

}  // namespace TarnelServer
