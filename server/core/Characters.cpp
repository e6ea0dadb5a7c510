/*
 * Builds and maintains a character's in-memory record. NewCharacter gives a level-1 character its
 * base stats, the map's start and its starting gold and sword. DeriveMaxima recomputes the weight
 * and point maxima from level and stats, and should follow any change to either so the current
 * points stay within them. The inventory helpers find, take and give stacks by item number and
 * rebuild the grid from the entries. BuildEnterGame copies the record into message 12.
 */
#include "server/core/Characters.h"

#include "content/Content.h"
#include "content/Experience.h"
#include "rules/CharacterStats.h"
#include "rules/InventoryGrid.h"
#include "rules/Names.h"
#include "server/core/MapStore.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace TarnelServer {

namespace {

// TakeFromInventory recognises gold by this number and keeps its entry at amount 0 instead of
// erasing it.
constexpr uint16_t kGold = 0;
constexpr uint16_t kWoodenSword = 1;

}  // namespace

bool IsReservedCharacterName(const std::string& name) {
    static constexpr std::array<std::string_view, 9> kTitles = {
        "admin",  "administrator", "staff",   "moderator", "gamemaster",
        "server", "system",        "support", "tarnel"};
    // Both the titles and each NPC name are lowered before comparing, so "Admin" and "ADMIN" are
    // refused alike; the NPC list is scanned on every call.
    const std::string lower = Rules::LowerName(name);
    if (std::find(kTitles.begin(), kTitles.end(), lower) != kTitles.end()) return true;
    for (const Tarn_NPCData& npc : Content::NPCs())
        if (Rules::LowerName(std::string(npc.Name)) == lower) return true;
    return false;
}

CharacterRecord NewCharacter(const std::string& name, const Protocol::Look& look,
                             const ServerMap& startMap) {
    CharacterRecord c;
    c.Name = name;
    c.Look = look;
    c.Level = 1;
    c.Experience = Content::ExperienceForLevel(c.Level);
    c.Stats.fill(Rules::kBaseStat);
    c.StatPoints = 0;
    // Maxima come first because the current points are filled to them on the next two lines.
    DeriveMaxima(c);
    c.HitPoints = c.MaxHitPoints;
    c.SecondPoints = c.MaxSecondPoints;
    c.Map = startMap.Number;
    c.X = startMap.StartX;
    c.Y = startMap.StartY;
    c.Direction = startMap.StartDirection;
    // Gold fills the first two cells of the grid's top row; the sword stands upright beside it.
    c.Inventory = {{kGold, 50, 1}, {kWoodenSword, 1, 4}};
    c.Hotkeys.fill(Protocol::kNoneItem);
    return c;
}

bool DeriveMaxima(CharacterRecord& c) {
    const uint16_t weight = Rules::MaxWeight(c.Stats);
    const uint16_t hitPoints = Rules::MaxHitPoints(c.Level, c.Stats);
    const uint16_t secondPoints = Rules::MaxSecondPoints(c.Level, c.Stats);
    // Compared before the assignments below, so the result reports a change against the record's
    // previous maxima.
    const bool changed =
        weight != c.MaxWeight || hitPoints != c.MaxHitPoints || secondPoints != c.MaxSecondPoints;
    c.MaxWeight = weight;
    c.MaxHitPoints = hitPoints;
    c.MaxSecondPoints = secondPoints;
    // Only lowers: 120 hit points under a new maximum of 100 become 100, but a raised maximum does
    // not refill them.
    c.HitPoints = std::min(c.HitPoints, c.MaxHitPoints);
    c.SecondPoints = std::min(c.SecondPoints, c.MaxSecondPoints);
    return changed;
}

uint64_t CarriedTenths(const CharacterRecord& character) {
    // Summed in 64 bits so many large stacks cannot overflow before WholeWeight converts the
    // tenths.
    uint64_t tenths = 0;
    for (const auto& entry : character.Inventory)
        tenths += Rules::CarriedTenths(entry.Item, entry.Amount, entry.Position);
    return tenths;
}

uint32_t CarriedWeight(const CharacterRecord& character) {
    return Rules::WholeWeight(CarriedTenths(character));
}

InventoryEntry* FindEntry(CharacterRecord& c, uint16_t item) {
    for (auto& e : c.Inventory)
        if (e.Item == item) return &e;
    return nullptr;
}

Rules::InventoryGrid GridOf(const CharacterRecord& c, int except) {
    Rules::InventoryGrid grid;
    for (const auto& e : c.Inventory)
        if (const Tarn_ItemData* item = Content::Item(e.Item); item && e.Item != except)
            grid.Occupy(e.Position, item->Width, item->Height);
    return grid;
}

uint8_t FreePlace(const CharacterRecord& c, const Tarn_ItemData& item) {
    return static_cast<uint8_t>(GridOf(c).FindFreePlace(item.Width, item.Height));
}

void TakeFromInventory(CharacterRecord& c, uint16_t item, uint32_t amount) {
    InventoryEntry* entry = FindEntry(c, item);
    if (!entry) return;
    // The min keeps the unsigned amount from wrapping: taking 70 from 50 leaves 0.
    entry->Amount -= std::min(amount, entry->Amount);
    if (entry->Amount == 0 && item != kGold)
        std::erase_if(c.Inventory, [&](const InventoryEntry& e) { return e.Item == item; });
}

void GiveToInventory(CharacterRecord& c, uint16_t item, uint32_t amount, uint8_t position) {
    // An existing stack keeps its own cell; `position` is used only for a new entry.
    if (InventoryEntry* entry = FindEntry(c, item))
        entry->Amount += amount;
    else
        c.Inventory.push_back({item, amount, position});
}

Protocol::Server::EnterGame BuildEnterGame(const CharacterRecord& c) {
    Protocol::Server::EnterGame m;
    m.Name = c.Name;
    m.Title = c.Title;
    m.Level = c.Level;
    m.HitPoints = c.HitPoints;
    m.MaxHitPoints = c.MaxHitPoints;
    m.SecondPoints = c.SecondPoints;
    m.MaxSecondPoints = c.MaxSecondPoints;
    m.Experience = c.Experience;
    m.Look = c.Look;
    m.Worn = c.Worn();
    // Equipment is indexed by paperdoll slot, in the order Database.cpp's kV1SlotColumns lists:
    // 0–1 rings, 2–3 bracelets, 4–5 bracers, 10 charm, 11 necklace, 12 belt, 14 gloves.
    auto ordinal = [&c](int slot) { return EquipOrdinal(c.Equipment[static_cast<size_t>(slot)]); };
    m.Rings = {ordinal(0), ordinal(1)};
    m.Bracelets = {ordinal(2), ordinal(3)};
    m.Bracers = {ordinal(4), ordinal(5)};
    m.Belt = ordinal(12);
    m.Necklace = ordinal(11);
    m.Gloves = ordinal(14);
    m.Charm = ordinal(10);
    m.StatPoints = c.StatPoints;
    m.Stats = c.Stats;
    m.Spells = c.Spells;
    m.MapNumber = c.Map;
    m.X = c.X;
    m.Y = c.Y;
    m.Direction = c.Direction;
    m.Posture = c.Posture;
    m.NPCForm = -1;
    m.Inventory = c.Inventory;
    uint32_t weight = CarriedWeight(c);
    // The message field holds 16 bits, so a carried weight of 70000 is sent as 65535.
    m.Weight = static_cast<uint16_t>(weight > 0xFFFF ? 0xFFFF : weight);
    m.MaxWeight = c.MaxWeight;
    m.CurrentNPCIDBits = kNPCIdBits;
    m.Hotkeys = c.Hotkeys;
    m.HasPartner = !c.Partner.empty();
    m.Partner = c.Partner;
    // Without a guild, the guild fields keep the message's defaults and GuildMember is never set.
    if (c.Guild) {
        m.GuildMember = true;
        m.GuildName = c.Guild->GuildName;
        m.GuildTag = c.Guild->Tag;
        m.GuildRank = c.Guild->Rank;
        m.RankName = c.Guild->RankName;
    }
    return m;
}

}  // namespace TarnelServer
