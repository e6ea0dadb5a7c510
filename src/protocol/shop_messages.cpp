/*
 * Encodes and decodes the shop, crafting, barber and NPC-window messages. Client requests and
 * server results are flat field sequences. NPCWindowOpens branches on its window kind: it reads a
 * name for four kinds, then either three item lists (shop) or a spell list and two flags (skill
 * master), through the read/write helper pairs in the anonymous namespace. Writers saturate
 * references and amounts that exceed their widths and assert that list sizes fit their count
 * fields. Every Write pads to a byte.
 */
#include "protocol/shop_messages.h"

#include "library/TAssert.h"
#include "protocol/encodings.h"

namespace Protocol {
namespace Client {

bool BuyFromShop::Read(TBitStream& stream) {
    NPCReference = stream.ReadBits(kNPCReferenceBits);
    Item = ReadItemId(stream);
    // A buy amount uses kBuyAmountBits, whereas a sale amount uses kItemAmountBits.
    Amount = stream.ReadBits(kBuyAmountBits);
    return !stream.ReadPastEnd();
}

void BuyFromShop::Write(TBitStream& stream) const {
    // WriteSaturated stores an oversized reference as the field's largest value instead of
    // wrapping, and Read takes the raw bits back.
    WriteSaturated(stream, NPCReference, kNPCReferenceBits);
    WriteItemId(stream, Item);
    WriteSaturated(stream, Amount, kBuyAmountBits);
    stream.PadToByte();
}

bool SellToShop::Read(TBitStream& stream) {
    NPCReference = stream.ReadBits(kNPCReferenceBits);
    Item = ReadItemId(stream);
    Amount = stream.ReadBits(kItemAmountBits);
    return !stream.ReadPastEnd();
}

void SellToShop::Write(TBitStream& stream) const {
    WriteSaturated(stream, NPCReference, kNPCReferenceBits);
    WriteItemId(stream, Item);
    WriteSaturated(stream, Amount, kItemAmountBits);
    stream.PadToByte();
}

bool Craft::Read(TBitStream& stream) {
    NPCReference = stream.ReadBits(kNPCReferenceBits);
    Item = ReadItemId(stream);
    return !stream.ReadPastEnd();
}

void Craft::Write(TBitStream& stream) const {
    WriteSaturated(stream, NPCReference, kNPCReferenceBits);
    WriteItemId(stream, Item);
    stream.PadToByte();
}

bool BarberPurchase::Read(TBitStream& stream) {
    HairStyle = static_cast<uint8_t>(stream.ReadBits(kHairStyleBits));
    HairColour = static_cast<uint8_t>(stream.ReadBits(kHairColourBits));
    Skin = static_cast<uint8_t>(stream.ReadBits(kSkinBits));
    return !stream.ReadPastEnd();
}

void BarberPurchase::Write(TBitStream& stream) const {
    stream.WriteBits(HairStyle, kHairStyleBits);
    stream.WriteBits(HairColour, kHairColourBits);
    stream.WriteBits(Skin, kSkinBits);
    stream.PadToByte();
}

}  // namespace Client

namespace Server {
namespace {

using ShopItem = NPCWindowOpens::ShopItem;
using CraftItem = NPCWindowOpens::CraftItem;
using SkillMasterSpell = NPCWindowOpens::SkillMasterSpell;

void ReadShopItems(TBitStream& stream, std::vector<ShopItem>& items) {
    // The count is read inline and handed to ReadEntries, whose result is discarded, so a
    // truncated list surfaces only through the caller's ReadPastEnd check.
    ReadEntries(stream, stream.ReadBits(NPCWindowOpens::kListCountBits), items, [](TBitStream& s) {
        ShopItem item;
        item.Item = ReadItemId(s);
        item.Price = NPCWindowOpens::kPriceWidths.Read(s);
        return item;
    });
}

void WriteShopItems(TBitStream& stream, const std::vector<ShopItem>& items, const char* limit) {
    // limit is the assertion text, so the Selling and Buying lists each report their own name.
    TARN_ASSERT(items.size() <= NPCWindowOpens::kMaxListEntries, limit, "shop_messages");
    stream.WriteBits(static_cast<uint32_t>(items.size()), NPCWindowOpens::kListCountBits);
    for (const ShopItem& item : items) {
        WriteItemId(stream, item.Item);
        NPCWindowOpens::kPriceWidths.Write(stream, item.Price);
    }
}

void ReadCraftItems(TBitStream& stream, std::vector<CraftItem>& items) {
    ReadEntries(stream, stream.ReadBits(NPCWindowOpens::kListCountBits), items, [](TBitStream& s) {
        CraftItem item;
        item.Item = ReadItemId(s);
        // Each craftable reads its ingredient count from the same stream right after the item id,
        // then that many entries with the ingredient amount widths.
        item.Ingredients = ReadItemEntries(s, s.ReadBits(NPCWindowOpens::kIngredientCountBits),
                                           NPCWindowOpens::kIngredientAmountWidths);
        return item;
    });
}

void WriteCraftItems(TBitStream& stream, const std::vector<CraftItem>& items) {
    TARN_ASSERT(items.size() <= NPCWindowOpens::kMaxListEntries, "Craftable->NodeCount<(1<<8)",
                "shop_messages");
    stream.WriteBits(static_cast<uint32_t>(items.size()), NPCWindowOpens::kListCountBits);
    for (const CraftItem& item : items) {
        // Each ingredient list must also fit its own smaller count field.
        TARN_ASSERT(item.Ingredients.size() <= NPCWindowOpens::kMaxIngredients,
                    "Ingredients->NodeCount<(1<<6)", "shop_messages");
        WriteItemId(stream, item.Item);
        stream.WriteBits(static_cast<uint32_t>(item.Ingredients.size()),
                         NPCWindowOpens::kIngredientCountBits);
        // The full ingredient list is written, since the assertion above already bounds its size.
        WriteItemEntries(stream, item.Ingredients, item.Ingredients.size(),
                         NPCWindowOpens::kIngredientAmountWidths);
    }
}

void ReadSpells(TBitStream& stream, std::vector<SkillMasterSpell>& spells) {
    ReadEntries(stream, stream.ReadBits(NPCWindowOpens::kListCountBits), spells, [](TBitStream& s) {
        SkillMasterSpell spell;
        spell.Spell = static_cast<uint8_t>(s.ReadBits(kSpellIdBits));
        spell.Price = NPCWindowOpens::kPriceWidths.Read(s);
        spell.Level = NPCWindowOpens::kSpellLevelWidths.Read(s);
        // One requirement is read per element of StatRequirements, so that array's size fixes how
        // many the wire carries.
        for (uint32_t& requirement : spell.StatRequirements)
            requirement = NPCWindowOpens::kStatRequirementWidths.Read(s);
        return spell;
    });
}

void WriteSpells(TBitStream& stream, const std::vector<SkillMasterSpell>& spells) {
    TARN_ASSERT(spells.size() <= NPCWindowOpens::kMaxListEntries, "Spells->NodeCount<(1<<8)",
                "shop_messages");
    stream.WriteBits(static_cast<uint32_t>(spells.size()), NPCWindowOpens::kListCountBits);
    for (const SkillMasterSpell& spell : spells) {
        stream.WriteBits(spell.Spell, kSpellIdBits);
        NPCWindowOpens::kPriceWidths.Write(stream, spell.Price);
        NPCWindowOpens::kSpellLevelWidths.Write(stream, spell.Level);
        for (uint32_t requirement : spell.StatRequirements)
            NPCWindowOpens::kStatRequirementWidths.Write(stream, requirement);
    }
}

// These four kinds carry a name right after the NPC reference; any other kind goes straight on
// with no name.
bool HasName(NPCWindowKind kind) {
    return kind == NPCWindowKind::Shop || kind == NPCWindowKind::GuildMaster ||
           kind == NPCWindowKind::SkillMaster || kind == NPCWindowKind::Priest;
}

}  // namespace

bool NPCWindowOpens::Read(TBitStream& stream) {
    *this = NPCWindowOpens{};
    Kind = static_cast<NPCWindowKind>(stream.ReadBits(kKindBits));
    NPCReference = stream.ReadBits(kNPCReferenceBits);
    if (HasName(Kind)) Name = ReadText(stream, kNameBits);
    // The shop lists must stay in the order Selling, Buying, Craftable to match Write.
    if (Kind == NPCWindowKind::Shop) {
        ReadShopItems(stream, Selling);
        ReadShopItems(stream, Buying);
        ReadCraftItems(stream, Craftable);
    } else if (Kind == NPCWindowKind::SkillMaster) {
        ReadSpells(stream, Spells);
        // The two permission flags follow the spell list.
        MayForget = stream.ReadBool();
        MayReset = stream.ReadBool();
    }
    // Only running off the body is checked; a list cut short by the body shows up here.
    return !stream.ReadPastEnd();
}

void NPCWindowOpens::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint32_t>(Kind), kKindBits);
    // The reference is saturated, unlike Kind, whose enum value is written directly.
    WriteSaturated(stream, NPCReference, kNPCReferenceBits);
    if (HasName(Kind)) WriteText(stream, Name, kNameBits);
    if (Kind == NPCWindowKind::Shop) {
        WriteShopItems(stream, Selling, "Selling->NodeCount<(1<<8)");
        WriteShopItems(stream, Buying, "Buying->NodeCount<(1<<8)");
        WriteCraftItems(stream, Craftable);
    } else if (Kind == NPCWindowKind::SkillMaster) {
        WriteSpells(stream, Spells);
        stream.WriteBool(MayForget);
        stream.WriteBool(MayReset);
    }
    stream.PadToByte();
}

bool ShopPurchaseResult::Read(TBitStream& stream) {
    Result = static_cast<uint8_t>(stream.ReadBits(kShopResultBits));
    Item = ReadItemId(stream);
    Amount = stream.ReadBits(kBuyAmountBits);
    Cost = stream.ReadBits(kPurchaseCostBits);
    return !stream.ReadPastEnd();
}

void ShopPurchaseResult::Write(TBitStream& stream) const {
    stream.WriteBits(Result, kShopResultBits);
    WriteItemId(stream, Item);
    WriteSaturated(stream, Amount, kBuyAmountBits);
    // Amount and Cost saturate independently, so an overflowing cost does not affect the amount
    // field.
    WriteSaturated(stream, Cost, kPurchaseCostBits);
    stream.PadToByte();
}

bool ShopSaleResult::Read(TBitStream& stream) {
    Result = static_cast<uint8_t>(stream.ReadBits(kShopResultBits));
    Item = ReadItemId(stream);
    Amount = stream.ReadBits(kItemAmountBits);
    Gold = stream.ReadBits(kSaleGoldBits);
    return !stream.ReadPastEnd();
}

void ShopSaleResult::Write(TBitStream& stream) const {
    stream.WriteBits(Result, kShopResultBits);
    WriteItemId(stream, Item);
    WriteSaturated(stream, Amount, kItemAmountBits);
    // The sale result mirrors the purchase result, but with the item amount width and
    // kSaleGoldBits in place of the buy amount and cost widths.
    WriteSaturated(stream, Gold, kSaleGoldBits);
    stream.PadToByte();
}

bool CraftResult::Read(TBitStream& stream) {
    Result = static_cast<uint8_t>(stream.ReadBits(kShopResultBits));
    Item = ReadItemId(stream);
    return !stream.ReadPastEnd();
}

void CraftResult::Write(TBitStream& stream) const {
    stream.WriteBits(Result, kShopResultBits);
    WriteItemId(stream, Item);
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol
