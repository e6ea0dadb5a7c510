#pragma once
// Server message 12, enter game: the whole state of the selected character.

#include "protocol/inventory_messages.h"
#include "protocol/login_messages.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Protocol::Server {

/// Server message 12, enter game, fields in order:
///   name                 Name
///   title                Text5
///   level                7 bits
///   hit points           16 bits current, 16 bits maximum
///   TP (second bar)      16 bits current, 16 bits maximum
///   experience           28 bits
///   look, worn           Look, Worn5
///   rings                2 x 3 bits    equipment ordinals (0 = none), width W(list length - 1)
///   bracelets            2 x 2 bits
///   bracers              2 x 1 bit
///   belt, necklace, gloves  2 bits each
///   charm                5 bits
///   stat points          16 bits       unspent
///   stats                6 x 8 bits    index 0 STR, 1 INT, 2 WIS, 3 AGI, 4 CON, 5 CHA
///   guild member         bool; if set: guild name Text(5), rank name Text(5), Tag, rank 4 bits
///   spell slots          16 x (present bool; if set spell id - 1 in W(25) bits)
///   map number           12 bits
///   x, y                 12 bits each
///   direction - 1        2 bits
///   posture              2 bits        0 standing, 1 and 2..3 seated frames
///   NPC form             present bool; if set the NPC kind in W(217) bits
///   inventory count      8 bits; per entry item W(715), amount 24 bits, position 6 bits
///   weight, max weight   16 bits each
///   CurrentNPCIDBits     5 bits
///   partner              present bool; if set Name
///   hotkeys              6 x (present bool; if set item W(715))
///   news count           8 bits; per line highlighted bool, text Text(7)
/// Ranges the consumer checks: spell ids 1..32 (the table has 25), item ids 0..1023 (715), NPC
/// kinds 0..255 (217), equipment ordinals up to the field's capacity, map number 0..4095.
struct EnterGame {
    static constexpr ServerType kType = ServerType::EnterGame;
    static constexpr int kPointBits = 16;
    static constexpr int kExperienceBits = 28;
    static constexpr int kStatPointBits = 16;
    static constexpr int kStatBits = 8;
    static constexpr int kStatCount = 6;
    static constexpr int kGuildTextBits = 5;
    static constexpr int kGuildRankBits = 4;
    static constexpr int kSpellSlots = 16;
    static constexpr int kMapNumberBits = 12;
    static constexpr int kCoordinateBits = 12;
    static constexpr int kDirectionBits = Protocol::kDirectionBits;
    static constexpr int kPostureBits = 2;
    static constexpr int kInventoryCountBits = 8;
    static constexpr int kAmountBits = kItemAmountBits;
    static constexpr int kPositionBits = kCellPositionBits;
    static constexpr int kWeightBits = 16;
    static constexpr int kNPCIDBitsBits = 5;
    static constexpr int kHotkeys = 6;
    static constexpr int kNewsCountBits = 8;
    static constexpr int kNewsTextBits = 7;

    struct InventoryEntry {
        uint16_t Item = 0;
        uint32_t Amount = 0;
        uint8_t Position = 0;  ///< 0: not placed in the grid
        bool operator==(const InventoryEntry&) const = default;
    };
    struct NewsLine {
        bool Highlighted = false;
        std::string Text;
        bool operator==(const NewsLine&) const = default;
    };

    std::string Name;
    std::string Title;
    uint8_t Level = 0;
    uint16_t HitPoints = 0, MaxHitPoints = 0;
    uint16_t SecondPoints = 0, MaxSecondPoints = 0;
    uint32_t Experience = 0;
    Protocol::Look Look;
    Worn5 Worn;
    std::array<uint8_t, 2> Rings{}, Bracelets{}, Bracers{};
    uint8_t Belt = 0, Necklace = 0, Gloves = 0, Charm = 0;
    uint16_t StatPoints = 0;
    std::array<uint8_t, kStatCount> Stats{};
    bool GuildMember = false;
    std::string GuildName, RankName, GuildTag;  ///< empty when not a member
    uint8_t GuildRank = 0;
    std::array<uint8_t, kSpellSlots> Spells{};  ///< spell id, 0 = empty slot
    uint16_t MapNumber = 0, X = 0, Y = 0;
    uint8_t Direction = 1;  ///< 1..4
    uint8_t Posture = 0;
    int16_t NPCForm = -1;                   ///< NPC kind, -1 = none
    std::vector<InventoryEntry> Inventory;  ///< at most 255 are written
    uint16_t Weight = 0, MaxWeight = 0;
    uint8_t CurrentNPCIDBits = 0;
    bool HasPartner = false;
    std::string Partner;
    std::array<uint16_t, kHotkeys> Hotkeys{kNoneItem, kNoneItem, kNoneItem,
                                           kNoneItem, kNoneItem, kNoneItem};  ///< 52 = empty
    std::vector<NewsLine> News;  ///< at most 255 are written

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const EnterGame&) const = default;
};

}  // namespace Protocol::Server
