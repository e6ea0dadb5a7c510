/*
 * Builds the round-trip samples for the enter-game message: a case with every field and list at
 * the top of its width, a hand-filled middle case, and the default message. Both builders take
 * kTopLook and TopWorn from the login samples, so a change to those limits also changes these
 * samples.
 */
#pragma once

#include "protocol/enter_game.h"

#include "LoginSamples.h"
#include "MessageSamples.h"

#include <cstdint>

namespace ProtocolTest {

// Sets fixed mid-range values with the guild and partner parts switched on, two inventory entries
// and one news line.
inline Protocol::Server::EnterGame SampleEnterGame() {
    Protocol::Server::EnterGame m;
    m.Name = "Tom";
    m.Title = "Sir";
    m.Level = 42;
    m.HitPoints = 100;
    m.MaxHitPoints = 120;
    m.SecondPoints = 30;
    m.MaxSecondPoints = 40;
    m.Experience = 123456;
    m.Look.Skin = 1;
    m.Look.HairStyle = 4;
    m.Look.HairColour = 9;
    m.Worn = {7, 8, 9, 79, 22};
    m.Rings = {4, 1};
    m.Bracelets = {3, 2};
    m.Bracers = {1, 0};
    m.Belt = 2;
    m.Necklace = 1;
    m.Gloves = 3;
    m.Charm = 21;
    m.StatPoints = 7;
    m.Stats = {10, 11, 12, 13, 14, 15};
    m.GuildMember = true;
    m.GuildName = "Ash";
    m.RankName = "Lord";
    m.GuildTag = "ASH";
    m.GuildRank = 9;
    m.Spells[0] = 1;
    m.Spells[1] = 25;
    m.MapNumber = 1000;
    m.X = 17;
    m.Y = 4000;
    m.Direction = 3;
    m.Posture = 1;
    m.NPCForm = 216;
    m.Inventory = {{714, 16777215, 63}, {0, 5, 0}};
    m.Weight = 500;
    m.MaxWeight = 1000;
    m.CurrentNPCIDBits = 9;
    m.HasPartner = true;
    m.Partner = "Ann";
    // The hotkeys mix kNoneItem slots with real item ids at both ends of the array.
    m.Hotkeys = {0, Protocol::kNoneItem, Protocol::kNoneItem, Protocol::kNoneItem, Protocol::kNoneItem, 714};
    m.News = {{true, "Hi"}};
    return m;
}

/// Every field at the top of its width, every list as long as its count field allows.
inline Protocol::Server::EnterGame TopEnterGame() {
    using namespace Protocol;
    using M = Server::EnterGame;
    // top8 narrows a field's top to a byte. topOrdinal takes the top of the ordinal field whose
    // width OrdinalBits gives for an equipment class.
    auto top8 = [](int bits) { return static_cast<uint8_t>(Top(bits)); };
    auto topOrdinal = [](EquipClass c) { return static_cast<uint8_t>(Top(OrdinalBits(c))); };
    M m;
    m.Name = kLongestName;
    m.Title = LongestText(kText5LengthBits);
    m.Level = top8(kLevelBits);
    // The chained assignment sets all four point values to 0xFFFF.
    m.HitPoints = m.MaxHitPoints = m.SecondPoints = m.MaxSecondPoints = 0xFFFF;
    m.Experience = Top(M::kExperienceBits);
    m.Look = kTopLook;
    m.Worn = TopWorn(true);
    m.Rings = {topOrdinal(kEquipRing), topOrdinal(kEquipRing)};
    m.Bracelets = {topOrdinal(kEquipBracelet), topOrdinal(kEquipBracelet)};
    m.Bracers = {topOrdinal(kEquipBracer), topOrdinal(kEquipBracer)};
    m.Belt = topOrdinal(kEquipBelt);
    m.Necklace = topOrdinal(kEquipNecklace);
    m.Gloves = topOrdinal(kEquipGloves);
    m.Charm = topOrdinal(kEquipCharm);
    m.StatPoints = 0xFFFF;
    m.Stats.fill(top8(M::kStatBits));
    m.GuildMember = true;
    m.GuildName = m.RankName = LongestText(M::kGuildTextBits);
    m.GuildTag = "ZZZ";
    m.GuildRank = top8(M::kGuildRankBits);
    // Every spell is set one above the top of the spell-id field, not to the top itself.
    m.Spells.fill(static_cast<uint8_t>(Top(kSpellIdBits) + 1));
    m.MapNumber = static_cast<uint16_t>(Top(M::kMapNumberBits));
    m.X = m.Y = static_cast<uint16_t>(Top(M::kCoordinateBits));
    m.Direction = 4;
    m.Posture = top8(M::kPostureBits);
    m.NPCForm = static_cast<int16_t>(Top(kNPCIdBits));
    // The inventory is as long as its count field allows, and every entry has its item id, amount
    // and position at the top of their fields.
    m.Inventory.assign(Top(M::kInventoryCountBits),
                       {static_cast<uint16_t>(Top(kItemIdBits)), Top(M::kAmountBits), top8(M::kPositionBits)});
    m.Weight = m.MaxWeight = 0xFFFF;
    m.CurrentNPCIDBits = top8(M::kNPCIDBitsBits);
    m.HasPartner = true;
    m.Partner = kLongestName;
    m.Hotkeys.fill(static_cast<uint16_t>(Top(kItemIdBits)));
    // The news is filled to its count field's top, and every line has the longest text
    // kNewsTextBits allows.
    m.News.assign(Top(M::kNewsCountBits), {true, LongestText(M::kNewsTextBits)});
    return m;
}

// Checks the top case first, then the middle case, then the default-built message.
template <>
struct Samples<Protocol::Server::EnterGame> {
    static void Each(auto&& check) {
        check(TopEnterGame());
        check(SampleEnterGame());
        check(Protocol::Server::EnterGame{});
    }
};

}  // namespace ProtocolTest
