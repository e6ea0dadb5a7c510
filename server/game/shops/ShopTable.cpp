/*
 * Reads the shop tables and keeps them by shop id. Parse works in a fixed order: shops first, then
 * shop items and recipes, which name shops by id and so need the shops already stored. A row that
 * fails any check adds one "name:line: what" error and parsing goes on with the next row. Rows
 * that pass are kept even when other rows fail. Load reads the three files and parses them only
 * when all three were read, and CheckSpawns ties each map's shop spawns to Find.
 */
#include "server/game/shops/ShopTable.h"

#include "content/Content.h"
#include "protocol/encodings.h"
#include "server/game/DataTables.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace TarnelServer {

namespace {

/// Prices travel as an escalating integer (16, 30), ingredient amounts as (8, 16, 30).
constexpr uint64_t kMaxPrice = Protocol::EscalatingMax({16, 30});
constexpr uint64_t kMaxIngredientAmount = Protocol::EscalatingMax({8, 16, 30});

/// Items a shop may list: known, with a place in the inventory, and neither gold nor the two
/// item numbers the client reserves.
bool Tradeable(uint64_t item) {
    // Items above 0xFFFF are refused before the cast to int and the later casts to uint16_t, so
    // those casts never wrap. An item must also have a width and a height greater than zero.
    if (item == 0 || item == 52 || item == 53 || item > 0xFFFF) return false;
    const Tarn_ItemData* data = Content::Item(static_cast<int>(item));
    return data && data->Width > 0 && data->Height > 0;
}

}  // namespace

// Linear search; Parse refuses duplicate items in a list, so at most one entry matches.
const TShopItem* TShop::Sells(uint16_t item) const {
    auto it = std::find_if(Selling.begin(), Selling.end(),
                           [&](const TShopItem& s) { return s.Item == item; });
    return it == Selling.end() ? nullptr : &*it;
}

const TShopItem* TShop::Buys(uint16_t item) const {
    auto it = std::find_if(Buying.begin(), Buying.end(),
                           [&](const TShopItem& s) { return s.Item == item; });
    return it == Buying.end() ? nullptr : &*it;
}

const TRecipe* TShop::Crafts(uint16_t item) const {
    auto it = std::find_if(Recipes.begin(), Recipes.end(),
                           [&](const TRecipe& r) { return r.Item == item; });
    return it == Recipes.end() ? nullptr : &*it;
}

std::vector<std::string> TShopTable::Parse(const TShopSource& shops, const TShopSource& items,
                                           const TShopSource& recipes) {
    std::vector<std::string> errors;
    // Parsing again replaces the whole table. Rows that passed stay stored even when errors come
    // back.
    Shops.clear();
    auto fail = [&](const TShopSource& source, int line, const std::string& what) {
        errors.push_back(source.Name + ":" + std::to_string(line) + ": " + what);
    };

    for (const auto& [line, f] : TableRows(shops.Text)) {
        uint64_t id = 0;
        // Shop id 0 is refused, and the name must be 1 to kMaxName characters long.
        if (f.size() != 2 || !TableNumber(f[0], 1, 0xFFFF, id) || f[1].empty() ||
            f[1].size() > kMaxName) {
            fail(shops, line, "a shop is: id (1..65535), name (1..63 characters)");
            continue;
        }
        // A repeated shop id is refused, and the first row for that id is kept.
        if (Shops.count(static_cast<uint16_t>(id))) {
            fail(shops, line, "shop " + f[0] + " is listed twice");
            continue;
        }
        TShop shop;
        shop.Id = static_cast<uint16_t>(id);
        shop.Name = f[1];
        Shops.emplace(shop.Id, std::move(shop));
    }

    for (const auto& [line, f] : TableRows(items.Text)) {
        uint64_t id = 0, item = 0, price = 0;
        // Item 0 passes this range check but is refused by Tradeable below with its own message,
        // e.g. "3 sell 0 5" gives "item 0 cannot be sold or bought".
        if (f.size() != 4 || !TableNumber(f[0], 1, 0xFFFF, id) ||
            (f[1] != "sell" && f[1] != "buy") || !TableNumber(f[2], 0, 0xFFFF, item) ||
            !TableNumber(f[3], 1, kMaxPrice, price)) {
            fail(items, line,
                 "a shop item is: shop, sell or buy, item, price (1.." + std::to_string(kMaxPrice) +
                     ")");
            continue;
        }
        auto shop = Shops.find(static_cast<uint16_t>(id));
        if (shop == Shops.end()) {
            fail(items, line, "no shop " + f[0] + " in " + shops.Name);
            continue;
        }
        if (!Tradeable(item)) {
            fail(items, line, "item " + f[2] + " cannot be sold or bought");
            continue;
        }
        // "sell" rows go to Selling, what the player buys. "buy" rows go to Buying.
        std::vector<TShopItem>& list = f[1] == "sell" ? shop->second.Selling : shop->second.Buying;
        const uint16_t itemId = static_cast<uint16_t>(item);
        if (std::any_of(list.begin(), list.end(),
                        [&](const TShopItem& s) { return s.Item == itemId; })) {
            fail(items, line,
                 "item " + f[2] + " is in shop " + f[0] + "'s " + f[1] + " list twice");
            continue;
        }
        // The cap is checked after the duplicate test, so the 256th distinct item in one list is
        // the first one refused.
        if (list.size() >= kMaxListEntries) {
            fail(items, line, "shop " + f[0] + "'s " + f[1] + " list has more than 255 items");
            continue;
        }
        list.push_back({itemId, static_cast<uint32_t>(price)});
    }

    // Each recipe row adds one ingredient. The first row for an item creates that item's recipe in
    // the shop.
    for (const auto& [line, f] : TableRows(recipes.Text)) {
        uint64_t id = 0, item = 0, ingredient = 0, amount = 0;
        if (f.size() != 4 || !TableNumber(f[0], 1, 0xFFFF, id) ||
            !TableNumber(f[1], 0, 0xFFFF, item) || !TableNumber(f[2], 0, 0xFFFF, ingredient) ||
            !TableNumber(f[3], 1, kMaxIngredientAmount, amount)) {
            fail(recipes, line,
                 "a recipe line is: shop, item, ingredient, amount (1.." +
                     std::to_string(kMaxIngredientAmount) + ")");
            continue;
        }
        auto shop = Shops.find(static_cast<uint16_t>(id));
        if (shop == Shops.end()) {
            fail(recipes, line, "no shop " + f[0] + " in " + shops.Name);
            continue;
        }
        if (!Tradeable(item) || !Tradeable(ingredient)) {
            // When the item passes, the bad one is the ingredient, so f[2] is named; otherwise
            // f[1] is named, even when both fail.
            fail(recipes, line,
                 "item " + (Tradeable(item) ? f[2] : f[1]) + " cannot be crafted or used");
            continue;
        }
        std::vector<TRecipe>& list = shop->second.Recipes;
        const uint16_t itemId = static_cast<uint16_t>(item),
                       ingredientId = static_cast<uint16_t>(ingredient);
        auto recipe = std::find_if(list.begin(), list.end(),
                                   [&](const TRecipe& r) { return r.Item == itemId; });
        if (recipe == list.end()) {
            // The shop's cap counts distinct crafted items, so it is checked only when a new
            // recipe would be added.
            if (list.size() >= kMaxListEntries) {
                fail(recipes, line, "shop " + f[0] + " crafts more than 255 items");
                continue;
            }
            list.push_back({itemId, {}});
            // push_back may move the vector's storage, and recipe was end(), so the iterator is
            // set again to the new last element.
            recipe = list.end() - 1;
        }
        auto& ingredients = recipe->Ingredients;
        if (std::any_of(ingredients.begin(), ingredients.end(),
                        [&](const TIngredient& i) { return i.Item == ingredientId; })) {
            fail(recipes, line, "ingredient " + f[2] + " of item " + f[1] + " is listed twice");
            continue;
        }
        if (ingredients.size() >= kMaxIngredients) {
            fail(recipes, line, "item " + f[1] + " has more than 63 ingredients");
            continue;
        }
        ingredients.push_back({ingredientId, static_cast<uint32_t>(amount)});
    }
    return errors;
}

std::vector<std::string> TShopTable::Load(const std::string& folder) {
    std::vector<std::string> errors;
    const std::vector<TTableSource> sources =
        ReadTableSources(folder, {"shops.tsv", "shop_items.tsv", "recipes.tsv"}, errors);
    // The sources come back in the order asked for, so index 0 is shops.tsv, index 1 is
    // shop_items.tsv and index 2 is recipes.tsv.
    return errors.empty() ? Parse(sources[0], sources[1], sources[2]) : errors;
}

std::vector<std::string> TShopTable::CheckSpawns(const TMapStore& maps) const {
    // The lambda answers whether a role number names a stored shop.
    return CheckRoleNumbers(maps, "shop", [this](uint32_t id) { return Find(id) != nullptr; });
}

const TShop* TShopTable::Find(uint32_t id) const {
    auto it = Shops.find(static_cast<uint16_t>(id));
    // The cast alone would wrap, e.g. 65537 would find shop 1. The id <= 0xFFFF test refuses such
    // ids.
    return id <= 0xFFFF && it != Shops.end() ? &it->second : nullptr;
}

}  // namespace TarnelServer
