#pragma once
// NPC windows and what is bought through them: the window an NPC opens (shop, guild master, skill
// master, barber, priest, wedding), buying, selling and crafting at a shop and the barber's hair
// styles, with the server's results.
//
// The NPC reference (30 bits) comes with the window and goes back unchanged with each request
// made from it.

#include "protocol/content_widths.h"
#include "protocol/inventory_messages.h"
#include "protocol/item_entries.h"
#include "protocol/login_messages.h"
#include "protocol/message.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Protocol {

inline constexpr int kNPCReferenceBits = 30;
inline constexpr int kShopResultBits = 4;
inline constexpr int kBuyAmountBits = 8;
/// Gold paid for a purchase (message 53) and earned by a sale (message 54).
inline constexpr int kPurchaseCostBits = 24;
inline constexpr int kSaleGoldBits = 30;

namespace Client {

/// Client message 31, buy from a shop: NPC reference 30 bits; item 10 bits; amount 8 bits (the
/// window asks for at most 20; writers saturate).
struct BuyFromShop {
    static constexpr ClientType kType = ClientType::BuyFromShop;
    uint32_t NPCReference = 0;
    uint16_t Item = 0;
    uint32_t Amount = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const BuyFromShop&) const = default;
};

/// Client message 32, sell to a shop: NPC reference 30 bits; item 10 bits; amount 24 bits
/// (writers saturate).
struct SellToShop {
    static constexpr ClientType kType = ClientType::SellToShop;
    uint32_t NPCReference = 0;
    uint16_t Item = 0;
    uint32_t Amount = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const SellToShop&) const = default;
};

/// Client message 33, craft: NPC reference 30 bits; item 10 bits.
struct Craft {
    static constexpr ClientType kType = ClientType::Craft;
    uint32_t NPCReference = 0;
    uint16_t Item = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const Craft&) const = default;
};

/// Client message 63, barber purchase: hair style 5 bits (0..19 in use); hair colour 4 bits
/// (0..9); skin 3 bits (0..5). The server checks the ranges.
struct BarberPurchase {
    static constexpr ClientType kType = ClientType::BarberPurchase;
    uint8_t HairStyle = 0;
    uint8_t HairColour = 0;
    uint8_t Skin = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const BarberPurchase&) const = default;
};

}  // namespace Client

namespace Server {

/// What an NPC window of message 52 offers.
enum class NPCWindowKind : uint8_t {
    Shop = 0,
    GuildMaster = 1,
    SkillMaster = 2,
    Barber = 3,
    Priest = 4,
    Wedding = 5
};

/// Server message 52, an NPC window opens:
///   kind            4 bits    NPCWindowKind; kinds above 5 carry nothing more
///   NPC reference   30 bits
///   Shop:           name Text(6);
///                   selling: count 8 bits, per item: item 10 bits, price escalating (16, 30);
///                   buying: the same;
///                   craftable: count 8 bits, per item: item 10 bits, ingredient count 6 bits,
///                   per ingredient: item 10 bits, amount escalating (8, 16, 30)
///   GuildMaster, Priest: name Text(6)
///   SkillMaster:    name Text(6); count 8 bits, per spell: spell 5 bits, price escalating
///                   (16, 30), level escalating (4, 8), six stat requirements escalating
///                   (1, 6, 10) in stat index order; may forget 1 bit; may reset 1 bit
///   Barber, Wedding: nothing
/// Writing more than 255 entries of a list, or 63 ingredients, is a programming error.
struct NPCWindowOpens {
    static constexpr ServerType kType = ServerType::NPCWindowOpens;
    static constexpr int kKindBits = 4;
    static constexpr int kNameBits = 6;
    static constexpr int kListCountBits = 8;
    static constexpr int kIngredientCountBits = 6;
    static constexpr size_t kMaxListEntries = FieldMax(kListCountBits);
    static constexpr size_t kMaxIngredients = FieldMax(kIngredientCountBits);
    static constexpr EscalatingWidths kPriceWidths{16, 30};
    static constexpr EscalatingWidths kIngredientAmountWidths{8, 16, 30};
    static constexpr EscalatingWidths kSpellLevelWidths{4, 8};
    static constexpr EscalatingWidths kStatRequirementWidths{1, 6, 10};
    static constexpr int kStatCount = 6;

    struct ShopItem {
        uint16_t Item = 0;
        uint32_t Price = 0;
        bool operator==(const ShopItem&) const = default;
    };
    struct CraftItem {
        uint16_t Item = 0;
        std::vector<ItemEntry> Ingredients;
        bool operator==(const CraftItem&) const = default;
    };
    struct SkillMasterSpell {
        uint8_t Spell = 0;
        uint32_t Price = 0;
        uint32_t Level = 0;
        std::array<uint32_t, kStatCount> StatRequirements{};  ///< by stat index
        bool operator==(const SkillMasterSpell&) const = default;
    };

    NPCWindowKind Kind = NPCWindowKind::Shop;
    uint32_t NPCReference = 0;
    std::string
        Name;  ///< Shop, GuildMaster, SkillMaster, Priest; at most 63 characters are written
    std::vector<ShopItem> Selling;         ///< Shop
    std::vector<ShopItem> Buying;          ///< Shop
    std::vector<CraftItem> Craftable;      ///< Shop
    std::vector<SkillMasterSpell> Spells;  ///< SkillMaster
    bool MayForget = false;                ///< SkillMaster
    bool MayReset = false;                 ///< SkillMaster

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const NPCWindowOpens&) const = default;
};

/// Message 53.
enum class ShopPurchaseOutcome : uint8_t { Bought = 0, NoSpace = 1, NotEnoughGold = 2 };
/// Message 54: any value but 0 shows "Failed to sell item".
enum class ShopSaleOutcome : uint8_t { Sold = 0, Failed = 1 };
/// Message 55: above 1 the client shows "Failed to craft item".
enum class CraftOutcome : uint8_t { Crafted = 0, NoSpace = 1, Failed = 2 };

/// Server message 53, shop purchase result: result 4 bits (ShopPurchaseOutcome); item 10 bits;
/// amount 8 bits; cost 24 bits (writers saturate).
struct ShopPurchaseResult {
    static constexpr ServerType kType = ServerType::ShopPurchaseResult;
    uint8_t Result = 0;
    uint16_t Item = 0;
    uint32_t Amount = 0;
    uint32_t Cost = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ShopPurchaseResult&) const = default;
};

/// Server message 54, shop sale result: result 4 bits (ShopSaleOutcome); item 10 bits; amount
/// 24 bits; gold 30 bits (writers saturate).
struct ShopSaleResult {
    static constexpr ServerType kType = ServerType::ShopSaleResult;
    uint8_t Result = 0;
    uint16_t Item = 0;
    uint32_t Amount = 0;
    uint32_t Gold = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ShopSaleResult&) const = default;
};

/// Server message 55, craft result: result 4 bits (CraftOutcome); item 10 bits.
struct CraftResult {
    static constexpr ServerType kType = ServerType::CraftResult;
    uint8_t Result = 0;
    uint16_t Item = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const CraftResult&) const = default;
};

}  // namespace Server
}  // namespace Protocol
