/*
 * Supplies round-trip samples for the shop, crafting, barber and NPC-window messages.
 * NPCWindowOpens is built through the local window lambda, which sets kind, reference and name.
 * Each sample then fills the lists that matter to one case. The cases are full selling, buying and
 * craft lists; prices on both sides of the first width step; every window kind; and skill-master
 * spells at their largest. Requests and results take their top and zero values.
 */
#pragma once

#include "protocol/shop_messages.h"

#include "MessageSamples.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ProtocolTest {

template <>
struct Samples<Protocol::Client::BuyFromShop> {
    static void Each(auto&& check) {
        // The reference is at (1u << 30) - 1, alongside 1023 and 255.
        check(Protocol::Client::BuyFromShop{(1u << 30) - 1, 1023, 255});
        check(Protocol::Client::BuyFromShop{0, 0, 0});
    }
};

template <>
struct Samples<Protocol::Client::SellToShop> {
    static void Each(auto&& check) {
        // The amount at kMaxItemAmount.
        check(Protocol::Client::SellToShop{(1u << 30) - 1, 1023, Protocol::kMaxItemAmount});
        check(Protocol::Client::SellToShop{0, 0, 0});
    }
};

template <>
struct Samples<Protocol::Client::Craft> {
    static void Each(auto&& check) {
        check(Protocol::Client::Craft{(1u << 30) - 1, 1023});
        check(Protocol::Client::Craft{0, 0});
    }
};

template <>
struct Samples<Protocol::Client::BarberPurchase> {
    static void Each(auto&& check) {
        // 31, 15 and 7 set the barber fields at their tops.
        check(Protocol::Client::BarberPurchase{31, 15, 7});
        check(Protocol::Client::BarberPurchase{0, 0, 0});
    }
};

template <>
struct Samples<Protocol::Server::NPCWindowOpens> {
    static void Each(auto&& check) {
        using Protocol::Server::NPCWindowKind;
        using Protocol::Server::NPCWindowOpens;
        constexpr uint32_t kReference = (1u << 30) - 1;
        // The largest price the price widths carry, reused for selling and for spells.
        const uint32_t price = NPCWindowOpens::kPriceWidths.Max();
        const std::string longName(63, 'n');
        // Only Kind, NPCReference and Name are set; every other field keeps its default until a
        // sample fills it.
        const auto window = [](NPCWindowKind kind, uint32_t reference, std::string name = "") {
            NPCWindowOpens m;
            m.Kind = kind;
            m.NPCReference = reference;
            m.Name = std::move(name);
            return m;
        };

        // Full selling list at the largest prices, one craft with every ingredient at its largest.
        NPCWindowOpens shop = window(NPCWindowKind::Shop, kReference, longName);
        // kMaxListEntries selling entries, all item 1023 at the top price.
        shop.Selling.assign(NPCWindowOpens::kMaxListEntries, {1023, price});
        // One craft with kMaxIngredients ingredients at the largest ingredient amount.
        shop.Craftable.push_back(
            {1023, std::vector<Protocol::ItemEntry>(NPCWindowOpens::kMaxIngredients,
                                                    {1023, NPCWindowOpens::kIngredientAmountWidths.Max()})});
        check(shop);

        // Full buying list; prices on either side of the first width's step.
        NPCWindowOpens buying = window(NPCWindowKind::Shop, 0, "Smith");
        // A full buying list at zero.
        buying.Buying.assign(NPCWindowOpens::kMaxListEntries, {0, 0});
        // Prices 65534 and 65535 straddle the first width's step. The extra selling entry at 65536
        // keeps both lists non-empty.
        buying.Buying[0].Price = 65534;
        buying.Buying[1].Price = 65535;
        buying.Selling.push_back({52, 65536});
        check(buying);

        NPCWindowOpens crafts = window(NPCWindowKind::Shop, 1, "");
        // kMaxListEntries empty crafts. Index 3 gets two ingredients, so kMaxListEntries must
        // exceed 3.
        crafts.Craftable.assign(NPCWindowOpens::kMaxListEntries, {0, {}});
        crafts.Craftable[3].Ingredients = {{0, 0}, {714, 255}};
        check(crafts);

        // Bare windows of each other kind, plus a raw kind of 15, with no lists.
        check(window(NPCWindowKind::Shop, 0, ""));
        check(window(NPCWindowKind::GuildMaster, kReference, longName));
        check(window(NPCWindowKind::Priest, 0, ""));
        check(window(NPCWindowKind::Barber, kReference));
        check(window(NPCWindowKind::Wedding, 0));
        check(window(static_cast<NPCWindowKind>(15), kReference));

        NPCWindowOpens master = window(NPCWindowKind::SkillMaster, kReference, longName);
        const NPCWindowOpens::SkillMasterSpell strongest{31, price, NPCWindowOpens::kSpellLevelWidths.Max(), {}};
        // 20 spells at the top slot, price and level.
        master.Spells.assign(20, strongest);
        // Every stat requirement of the first spell is set to its width's Max().
        for (uint32_t& requirement : master.Spells[0].StatRequirements)
            requirement = NPCWindowOpens::kStatRequirementWidths.Max();
        // The second spell mixes small and larger requirements.
        master.Spells[1].StatRequirements = {0, 1, 2, 64, 65, 1086};
        master.MayForget = master.MayReset = true;
        check(master);

        NPCWindowOpens many = window(NPCWindowKind::SkillMaster, 0, "");
        // kMaxListEntries default spells, with MayReset set alone.
        many.Spells.assign(NPCWindowOpens::kMaxListEntries, {});
        many.MayReset = true;
        check(many);
        NPCWindowOpens forget = window(NPCWindowKind::SkillMaster, 0, "Mage");
        // MayForget set alone, so each flag is checked without the other.
        forget.MayForget = true;
        check(forget);
    }
};

template <>
struct Samples<Protocol::Server::ShopPurchaseResult> {
    static void Each(auto&& check) {
        // The last field at (1u << 24) - 1, all 24 low bits set.
        check(Protocol::Server::ShopPurchaseResult{15, 1023, 255, (1u << 24) - 1});
        check(Protocol::Server::ShopPurchaseResult{0, 0, 0, 0});
    }
};

template <>
struct Samples<Protocol::Server::ShopSaleResult> {
    static void Each(auto&& check) {
        // The sale amount at kMaxItemAmount and the last field at (1u << 30) - 1.
        check(Protocol::Server::ShopSaleResult{15, 1023, Protocol::kMaxItemAmount, (1u << 30) - 1});
        check(Protocol::Server::ShopSaleResult{0, 0, 0, 0});
    }
};

template <>
struct Samples<Protocol::Server::CraftResult> {
    static void Each(auto&& check) {
        check(Protocol::Server::CraftResult{15, 1023});
        check(Protocol::Server::CraftResult{0, 0});
    }
};

}  // namespace ProtocolTest
