/*
 * Builds and updates the one global model of the player's own character. ReadCharacterState resets
 * the whole struct, then fills it from the enter-game message. It replaces unknown spells, items,
 * hotkeys and NPC forms, keeps look values and direction within their ranges, and logs each
 * replacement. Afterwards each Set, Lose and Gain function changes one part of the global
 * CharacterState and emits the matching event, so subscribers redraw from the model.
 */
#include "client/player/CharacterState.h"

#include "client/player/PlayerEvents.h"
#include "client/runtime/Log.h"
#include "content/Content.h"
#include "content/Experience.h"
#include "protocol/content_widths.h"
#include "rules/InventoryGrid.h"

#include <algorithm>

TCharacterState CharacterState;
// The reference binds once to the global's member. Assigning a new TCharacterState to
// CharacterState (as ResetPlayer does) overwrites that member in place, so Inventory stays valid.
TInventory& Inventory = CharacterState.Inventory;

int EquippedItem(int equipClass, int ordinal) {
    // When the class has no item for the ordinal, the optional is empty and the none item is
    // returned instead.
    return Content::ClassItem(equipClass, ordinal).value_or(Protocol::kNoneItem);
}

namespace {

int WornAppearance(int equipClass, int ordinal) {
    const Tarn_ItemData* item = Content::Item(EquippedItem(equipClass, ordinal));
    // Three cases draw nothing: an unknown item id, the none item itself, and an item whose
    // WornGraphic is negative.
    if (!item || item->Id == Protocol::kNoneItem || item->WornGraphic < 0) return TCharacterAppearance::kNothing;
    return item->WornGraphic;
}

}  // namespace

// For example, PointText(35, 50) gives "35 / 50".
std::string PointText(int current, int maximum) { return std::to_string(current) + " / " + std::to_string(maximum); }

int LookValue(const char* what, int value, int count) {
    // count must be at least 1 for the clamp's range to be valid. With count 5, a value of 7 is
    // drawn as 4 and logged, and -2 is drawn as 0.
    const int kept = std::clamp(value, 0, count - 1);
    if (kept != value) Log("look: %s %d is not one of the %d; drawn as %d", what, value, count, kept);
    return kept;
}

TCharacterAppearance AppearanceOf(const Protocol::Look& look, const Protocol::Worn5& worn) {
    using namespace Protocol;
    TCharacterAppearance a;
    a.Gender = look.Female ? 1 : 0;
    a.Skin = LookValue("skin", look.Skin, Look::kSkins);
    a.HairStyle = LookValue("hair style", look.HairStyle, Look::kHairStyles);
    a.HairColour = LookValue("hair colour", look.HairColour, Look::kHairColours);
    // Only armour depends on gender; the other worn slots share one class for both.
    a.Armour = WornAppearance(look.Female ? kEquipFemaleArmour : kEquipMaleArmour, worn.Armour);
    a.Boots = WornAppearance(kEquipBoots, worn.Boots);
    a.Hat = WornAppearance(kEquipHat, worn.Hat);
    a.Weapon = WornAppearance(kEquipWeapon, worn.Weapon);
    a.Shield = WornAppearance(kEquipShield, worn.Shield);
    a.Face = 0;
    return a;
}

int InventoryWeight(const std::vector<TCarriedEntry>& inventory) {
    // The tenths are summed in 64 bits, so a long list of heavy stacks cannot overflow before
    // WholeWeight converts them.
    uint64_t tenths = 0;
    for (const auto& entry : inventory) tenths += Rules::CarriedTenths(entry.Item, entry.Amount, entry.Position);
    return static_cast<int>(Rules::WholeWeight(tenths));
}

void ReadCharacterState(const Protocol::Server::EnterGame& m, TCharacterState& s) {
    using namespace Protocol;
    // Resetting first returns every field the message does not set, such as the guild texts of a
    // non-member, to its default instead of leaving the previous entry's value.
    s = TCharacterState{};
    s.Name = m.Name;
    s.Title = m.Title;
    s.Level = m.Level;
    s.HitPoints = m.HitPoints;
    s.MaxHitPoints = m.MaxHitPoints;
    s.SecondPoints = m.SecondPoints;
    s.MaxSecondPoints = m.MaxSecondPoints;
    s.ThirdPoints = s.MaxThirdPoints = 40;
    s.HitPointText = PointText(s.HitPoints, s.MaxHitPoints);
    s.SecondPointText = PointText(s.SecondPoints, s.MaxSecondPoints);
    s.ThirdPointText = PointText(s.ThirdPoints, s.MaxThirdPoints);
    s.Experience = m.Experience;
    s.Look = m.Look;
    s.Appearance = AppearanceOf(m.Look, m.Worn);

    // Gender decides the armour slot's class through PaperdollSlotClass. An ordinal its class
    // lacks becomes the none item in EquippedItem.
    const bool female = m.Look.Female;
    // By paperdoll slot, so the client, the server and the wire share one numbering.
    const int ordinals[Protocol::kPaperdollSlotCount] = {m.Rings[0],    m.Rings[1],    m.Bracelets[0], m.Bracelets[1],
                                                         m.Bracers[0],  m.Bracers[1],  m.Worn.Boots,   m.Worn.Hat,
                                                         m.Worn.Weapon, m.Worn.Shield, m.Charm,        m.Necklace,
                                                         m.Belt,        m.Worn.Armour, m.Gloves};
    for (int slot = 0; slot < Protocol::kPaperdollSlotCount; ++slot)
        s.Equipment[static_cast<size_t>(slot)] =
            EquippedItem(Protocol::PaperdollSlotClass(slot, female), ordinals[slot]);

    s.StatPoints = m.StatPoints;
    std::copy(m.Stats.begin(), m.Stats.end(), s.Stats.begin());
    s.GuildMember = m.GuildMember;
    // For a non-member, the guild fields keep the empty defaults from the reset above.
    if (m.GuildMember) {
        s.GuildName = m.GuildName;
        s.RankName = m.RankName;
        s.GuildTag = m.GuildTag;
        s.GuildRank = m.GuildRank;
    }
    for (size_t i = 0; i < s.Spells.size(); ++i) {
        const int id = m.Spells[i];
        // An unknown spell id becomes 0. The log runs only for a nonzero id, so empty slots
        // produce no line.
        s.Spells[i] = Content::Spell(id) ? id : 0;
        if (id != 0 && !Content::Spell(id)) Log("enter game: unknown spell %d in slot %zu; slot left empty", id, i);
    }
    s.MapNumber = m.MapNumber;
    s.X = m.X;
    s.Y = m.Y;
    // An out-of-range direction is kept to the nearest end: 0 becomes 1, and 7 becomes 4.
    s.Direction = std::clamp<int>(m.Direction, 1, 4);
    s.Seated = m.Posture != 0;
    // Any nonzero posture counts as seated. Posture 1 gives frame 9, and every other nonzero value
    // gives frame 8.
    s.Frame = m.Posture == 0 ? 0 : m.Posture == 1 ? 9 : 8;
    s.NPCForm = (m.NPCForm >= 0 && Content::NPC(m.NPCForm)) ? m.NPCForm : -1;

    std::vector<TCarriedEntry> carried;
    for (const auto& entry : m.Inventory) {
        // Unknown items are dropped before the weight is computed, so they never count toward it.
        if (!Content::Item(entry.Item)) {
            Log("enter game: unknown item %u in the inventory; ignored", entry.Item);
            continue;
        }
        int position = entry.Position;
        // Position 0 means the stack stands on no cell and passes unchanged. An invalid nonzero
        // position is turned into 0.
        if (position != 0 && !Rules::InventoryGrid::IsCell(position)) {
            Log("enter game: item %u at position %d, which is no cell; not placed", entry.Item, position);
            position = 0;
        }
        carried.push_back({entry.Item, entry.Amount, position});
    }
    const int computed = InventoryWeight(carried);
    // The server's weight is only compared and logged. The model keeps no weight of its own;
    // TInventory derives it from its entries.
    if (computed != m.Weight)
        Log("enter game: the inventory weighs %d, the server says %u; keeping %d", computed, m.Weight, computed);
    s.Inventory.Load(carried, m.MaxWeight);
    s.Partner = m.HasPartner ? m.Partner : std::string();
    // A hotkey naming an unknown item becomes the none item.
    for (size_t i = 0; i < s.Hotkeys.size(); ++i) s.Hotkeys[i] = Content::Item(m.Hotkeys[i]) ? m.Hotkeys[i] : kNoneItem;
    s.News = m.News;
}

void SetEquipment(int slot, int item) {
    // A slot outside the paperdoll range changes nothing and emits no event.
    if (slot < 0 || slot >= Protocol::kPaperdollSlotCount) return;
    CharacterState.Equipment[static_cast<size_t>(slot)] = item;
    EquipmentChanged.Emit(slot);
}

namespace {

/// Points lowered (raised when amount < 0) and kept within 0..max, with their bar's text.
void LosePoints(int& points, int max, std::string& text, int amount) {
    // The subtraction runs in 64 bits, so an extreme amount cannot overflow. For example, points
    // 30, max 50, amount -40 gives 70, which is kept to 50. A negative max is treated as 0.
    const long long left = static_cast<long long>(points) - amount;
    points = static_cast<int>(std::clamp<long long>(left, 0, std::max(0, max)));
    text = PointText(points, max);
    PointsChanged.Emit();
}

}  // namespace

void LoseHitPoints(int amount) {
    TCharacterState& s = CharacterState;
    LosePoints(s.HitPoints, s.MaxHitPoints, s.HitPointText, amount);
}

void LoseSecondPoints(int amount) {
    TCharacterState& s = CharacterState;
    LosePoints(s.SecondPoints, s.MaxSecondPoints, s.SecondPointText, amount);
}

void GainLevel() {
    // No level cap is applied here; the level and stat points only grow.
    CharacterState.Level += 1;
    CharacterState.StatPoints += 3;
    PointsChanged.Emit();
}

void GainExperience(uint32_t amount) {
    TCharacterState& s = CharacterState;
    // The sum is taken in 64 bits and then capped at Content::kMaxExperience, so it can neither
    // wrap nor pass the cap.
    s.Experience = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{s.Experience} + amount, Content::kMaxExperience));
    PointsChanged.Emit();
}

void SetOwnStatus(int maxWeight, int maxHitPoints, int hitPoints, int maxSecondPoints, int secondPoints) {
    TCharacterState& s = CharacterState;
    // These values are stored as given, with no clamping, unlike LosePoints. The third points are
    // left untouched.
    s.MaxHitPoints = maxHitPoints;
    s.HitPoints = hitPoints;
    s.MaxSecondPoints = maxSecondPoints;
    s.SecondPoints = secondPoints;
    s.HitPointText = PointText(s.HitPoints, s.MaxHitPoints);
    s.SecondPointText = PointText(s.SecondPoints, s.MaxSecondPoints);
    // Listeners hear InventoryChanged from SetMaxWeight before PointsChanged.
    s.Inventory.SetMaxWeight(maxWeight);
    PointsChanged.Emit();
}

void SetOwnLook(const Protocol::Look& look, int npcForm) {
    CharacterState.Look = look;
    CharacterState.NPCForm = npcForm;
    LookChanged.Emit();
}

void SetSpellSlot(int slot, int spell) {
    if (slot < 0 || slot >= static_cast<int>(CharacterState.Spells.size())) return;
    // The spell is checked only against the range 0..Tarn_SpellCount-1, not against Content::Spell
    // as at game entry.
    if (spell < 0 || spell >= Tarn_SpellCount) return;
    CharacterState.Spells[static_cast<size_t>(slot)] = spell;
    SpellSlotChanged.Emit(slot);
}

void SetStat(int index, int value, int statPoints) {
    TCharacterState& s = CharacterState;
    if (index < 0 || index >= static_cast<int>(s.Stats.size())) return;
    s.Stats[static_cast<size_t>(index)] = std::clamp(value, 0, 255);
    s.StatPoints = std::clamp(statPoints, 0, 0xFFFF);
    // StatsChanged always fires before PointsChanged.
    StatsChanged.Emit();
    PointsChanged.Emit();
}

void SetOwnGuild(bool member, const std::string& name, const std::string& tag, int rank, const std::string& rankName) {
    TCharacterState& s = CharacterState;
    s.GuildMember = member;
    // When member is false, the texts become empty and the rank 0, whatever arguments are passed.
    s.GuildName = member ? name : std::string();
    s.GuildTag = member ? tag : std::string();
    s.GuildRank = member ? rank : 0;
    s.RankName = member ? rankName : std::string();
    GuildChanged.Emit();
}

void SetPartner(const std::string& partner) {
    // Stored as given; an empty string means no partner.
    CharacterState.Partner = partner;
    PartnerChanged.Emit();
}
