#pragma once
// The player's own character as one model: the enter-game message (server 12) checked value by
// value, then kept current by the server's answers through the changes below, each of which emits
// its event (player/PlayerEvents.h). Nothing else keeps a copy: features read the model and hear
// its events.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/graphics/CharacterPicture.h"
#include "client/player/Inventory.h"
#include "protocol/enter_game.h"
#include "protocol/login_messages.h"

/// The player's own character as the enter-game message set it up.
struct TCharacterState {
    std::string Name, Title;
    int Level = 0;
    int HitPoints = 0, MaxHitPoints = 0;
    int SecondPoints = 0, MaxSecondPoints = 0;
    int ThirdPoints = 0, MaxThirdPoints = 0;
    /// The bars' texts, "current / maximum".
    std::string HitPointText, SecondPointText, ThirdPointText;
    uint32_t Experience = 0;
    Protocol::Look Look;
    TCharacterAppearance Appearance;
    /// Equipped items by paperdoll slot (`PDSlots`, Protocol::PaperdollSlotClass), as item ids
    /// (52 for an empty slot): 0, 1 rings; 2, 3 bracelets; 4, 5 bracers; 6 boots; 7 hat;
    /// 8 weapon; 9 shield; 10 charm; 11 necklace; 12 belt; 13 armour; 14 gloves.
    std::array<int, Protocol::kPaperdollSlotCount> Equipment{};
    int StatPoints = 0;
    std::array<int, 6> Stats{};
    bool GuildMember = false;
    std::string GuildName, RankName, GuildTag;
    int GuildRank = 0;
    std::array<int, 16> Spells{};  ///< spell id, 0 for an empty slot
    int MapNumber = 0, X = 0, Y = 0, Direction = 1;
    bool Seated = false;
    int Frame = 0;     ///< 0 standing, 9 or 8 seated
    int NPCForm = -1;  ///< the NPC kind the character appears as, -1 for none
    /// The carried stacks with the weight and its maximum.
    TInventory Inventory;
    std::string Partner;
    std::array<int, 6> Hotkeys{};
    std::vector<Protocol::Server::EnterGame::NewsLine> News;
};
extern TCharacterState CharacterState;

/// A point bar's text: "current / maximum".
std::string PointText(int current, int maximum);

/// The item of an equipment ordinal of a class, 52 (nothing) for 0 and for an ordinal outside
/// the class.
int EquippedItem(int equipClass, int ordinal);
/// A look value from the server (skin, hair style, hair colour) within 0..count-1: one outside
/// is drawn as the nearest there is, with a line on stderr.
int LookValue(const char* what, int value, int count);
/// The picture form of a look and its worn items. Values outside the game's ranges are kept to
/// the nearest valid one; an ordinal outside its class and an item not drawn when worn show
/// nothing in that slot.
TCharacterAppearance AppearanceOf(const Protocol::Look& look, const Protocol::Worn5& worn);
/// The weight of an inventory in whole units, by the rule the server shares
/// (Rules::CarriedTenths).
int InventoryWeight(const std::vector<TCarriedEntry>& inventory);
/// Fills the state from an enter-game message, checking every id and count.
void ReadCharacterState(const Protocol::Server::EnterGame& message, TCharacterState& state);

// ---- Changes the server's answers make to CharacterState, each emitting its event ------------------
/// A paperdoll slot holds another item (52: nothing); EquipmentChanged(slot). Nothing for a slot
/// outside 0..14.
void SetEquipment(int slot, int item);
/// Hit points lost (negative: healed), kept within 0..maximum; PointsChanged.
void LoseHitPoints(int amount);
/// Second points lost (negative: regained), kept within 0..maximum; PointsChanged.
void LoseSecondPoints(int amount);
/// A level reached: one level and three stat points more; PointsChanged.
void GainLevel();
/// Experience gained, kept to its 28 bits; PointsChanged.
void GainExperience(uint32_t amount);
/// The maxima and current points after a level (message 94): the weight's maximum
/// (InventoryChanged), the hit and second points (PointsChanged).
void SetOwnStatus(int maxWeight, int maxHitPoints, int hitPoints, int maxSecondPoints, int secondPoints);
/// The look and the NPC form the character appears as (-1 for none); LookChanged.
void SetOwnLook(const Protocol::Look& look, int npcForm);
/// A spell slot (0..15) holds another spell (0: none); SpellSlotChanged(slot). Nothing for a slot
/// outside 0..15 or a spell outside 0..24.
void SetSpellSlot(int slot, int spell);
/// A stat (0..5) takes a value (kept to 0..255) and the unspent points another count (kept to
/// 0..65535); StatsChanged, then PointsChanged. Nothing for an index outside 0..5.
void SetStat(int index, int value, int statPoints);
/// The guild the character belongs to (member false: none, and the texts and rank cleared);
/// GuildChanged.
void SetOwnGuild(bool member, const std::string& name, const std::string& tag, int rank, const std::string& rankName);
/// The partner the character is married to (empty: none); PartnerChanged.
void SetPartner(const std::string& partner);
