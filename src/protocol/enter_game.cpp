/*
 * Encodes and decodes the EnterGame body, the character's state field by field in one fixed order
 * that Read and Write must keep identical. Widths come from the message's constants and the
 * content tables. Optional parts (guild, spells, NPC form, partner, hotkeys) carry a presence bit
 * before their value. Local helpers cover the narrowing read and the equipment ordinals.
 */
#include "protocol/enter_game.h"

#include <algorithm>

namespace Protocol::Server {
namespace {

template <typename T>
T Read(TBitStream& stream, int bits) {
    return static_cast<T>(stream.ReadBits(bits));
}

// The order here must match WriteEquipment: rings, bracelets, bracers, then belt, necklace, gloves
// and charm, each in its class's width, e.g. 3 bits per ring.
void ReadEquipment(EnterGame& m, TBitStream& stream) {
    for (auto& ring : m.Rings) ring = ReadOrdinal(stream, kEquipRing);
    for (auto& bracelet : m.Bracelets) bracelet = ReadOrdinal(stream, kEquipBracelet);
    for (auto& bracer : m.Bracers) bracer = ReadOrdinal(stream, kEquipBracer);
    m.Belt = ReadOrdinal(stream, kEquipBelt);
    m.Necklace = ReadOrdinal(stream, kEquipNecklace);
    m.Gloves = ReadOrdinal(stream, kEquipGloves);
    m.Charm = ReadOrdinal(stream, kEquipCharm);
}

void WriteEquipment(const EnterGame& m, TBitStream& stream) {
    for (auto ring : m.Rings) WriteOrdinal(stream, kEquipRing, ring);
    for (auto bracelet : m.Bracelets) WriteOrdinal(stream, kEquipBracelet, bracelet);
    for (auto bracer : m.Bracers) WriteOrdinal(stream, kEquipBracer, bracer);
    WriteOrdinal(stream, kEquipBelt, m.Belt);
    WriteOrdinal(stream, kEquipNecklace, m.Necklace);
    WriteOrdinal(stream, kEquipGloves, m.Gloves);
    WriteOrdinal(stream, kEquipCharm, m.Charm);
}

}  // namespace

void EnterGame::Read(TBitStream& stream) {
    Name = ReadName(stream);
    Title = ReadText5(stream);
    // Qualified as Server::Read because inside EnterGame::Read the unqualified name would find the
    // member function, not the template.
    Level = Server::Read<uint8_t>(stream, kLevelBits);
    HitPoints = stream.ReadU16();
    MaxHitPoints = stream.ReadU16();
    SecondPoints = stream.ReadU16();
    MaxSecondPoints = stream.ReadU16();
    Experience = stream.ReadBits(kExperienceBits);
    Look.Read(stream);
    // Worn is read with the gender Look has just decoded, so these two calls cannot change places.
    Worn.Read(stream, Look.Female);
    ReadEquipment(*this, stream);
    StatPoints = Server::Read<uint16_t>(stream, kStatPointBits);
    for (auto& stat : Stats) stat = Server::Read<uint8_t>(stream, kStatBits);

    GuildMember = stream.ReadBool();
    // Guild fields are cleared first so a reused struct of a non-member keeps no earlier guild.
    GuildName.clear();
    RankName.clear();
    GuildTag.clear();
    GuildRank = 0;
    if (GuildMember) {
        GuildName = ReadText(stream, kGuildTextBits);
        RankName = ReadText(stream, kGuildTextBits);
        GuildTag = ReadTag(stream);
        GuildRank = Server::Read<uint8_t>(stream, kGuildRankBits);
    }

    // Slots hold the spell id plus one, so 0 marks an empty slot: a present id 4 is stored as 5.
    for (auto& spell : Spells)
        spell = stream.ReadBool() ? Server::Read<uint8_t>(stream, kSpellIdBits) + 1 : 0;

    MapNumber = Server::Read<uint16_t>(stream, kMapNumberBits);
    X = Server::Read<uint16_t>(stream, kCoordinateBits);
    Y = Server::Read<uint16_t>(stream, kCoordinateBits);
    // Direction travels as value - 1: a field of 0 reads as direction 1.
    Direction = Server::Read<uint8_t>(stream, kDirectionBits) + 1;
    Posture = Server::Read<uint8_t>(stream, kPostureBits);
    // -1 stands for no NPC form; a present form is an NPC kind in kNPCIdBits.
    NPCForm = stream.ReadBool() ? Server::Read<int16_t>(stream, kNPCIdBits) : -1;

    // assign sizes the list from the count and value-initializes each entry before the loop fills
    // it.
    Inventory.assign(stream.ReadBits(kInventoryCountBits), {});
    for (auto& entry : Inventory) {
        entry.Item = Server::Read<uint16_t>(stream, kItemIdBits);
        entry.Amount = stream.ReadBits(kAmountBits);
        entry.Position = Server::Read<uint8_t>(stream, kPositionBits);
    }
    Weight = stream.ReadU16();
    MaxWeight = stream.ReadU16();
    CurrentNPCIDBits = Server::Read<uint8_t>(stream, kNPCIDBitsBits);

    HasPartner = stream.ReadBool();
    // Partner is emptied when absent so no earlier name survives.
    Partner = HasPartner ? ReadName(stream) : std::string();

    for (auto& hotkey : Hotkeys)
        hotkey = stream.ReadBool() ? Server::Read<uint16_t>(stream, kItemIdBits) : kNoneItem;

    News.assign(stream.ReadBits(kNewsCountBits), {});
    for (auto& line : News) {
        line.Highlighted = stream.ReadBool();
        line.Text = ReadText(stream, kNewsTextBits);
    }
}

void EnterGame::Write(TBitStream& stream) const {
    WriteName(stream, Name);
    WriteText5(stream, Title);
    stream.WriteBits(Level, kLevelBits);
    stream.WriteU16(HitPoints);
    stream.WriteU16(MaxHitPoints);
    stream.WriteU16(SecondPoints);
    stream.WriteU16(MaxSecondPoints);
    stream.WriteBits(Experience, kExperienceBits);
    Look.Write(stream);
    Worn.Write(stream, Look.Female);
    WriteEquipment(*this, stream);
    stream.WriteBits(StatPoints, kStatPointBits);
    for (auto stat : Stats) stream.WriteBits(stat, kStatBits);

    stream.WriteBool(GuildMember);
    if (GuildMember) {
        WriteText(stream, GuildName, kGuildTextBits);
        WriteText(stream, RankName, kGuildTextBits);
        WriteTag(stream, GuildTag);
        stream.WriteBits(GuildRank, kGuildRankBits);
    }

    for (auto spell : Spells) {
        stream.WriteBool(spell != 0);
        // A stored 5 goes out as 4 in kSpellIdBits, the inverse of Read's + 1.
        if (spell != 0) stream.WriteBits(spell - 1u, kSpellIdBits);
    }

    stream.WriteBits(MapNumber, kMapNumberBits);
    stream.WriteBits(X, kCoordinateBits);
    stream.WriteBits(Y, kCoordinateBits);
    stream.WriteBits(Direction - 1u, kDirectionBits);
    stream.WriteBits(Posture, kPostureBits);
    // Any negative form writes only the clear bit.
    stream.WriteBool(NPCForm >= 0);
    if (NPCForm >= 0) stream.WriteBits(static_cast<uint32_t>(NPCForm), kNPCIdBits);

    // Entries beyond the count field's capacity are not written, so the count and the entries that
    // follow always agree.
    size_t count = std::min<size_t>(Inventory.size(), (1u << kInventoryCountBits) - 1);
    stream.WriteBits(static_cast<uint32_t>(count), kInventoryCountBits);
    for (size_t i = 0; i < count; ++i) {
        stream.WriteBits(Inventory[i].Item, kItemIdBits);
        stream.WriteBits(Inventory[i].Amount, kAmountBits);
        stream.WriteBits(Inventory[i].Position, kPositionBits);
    }
    stream.WriteU16(Weight);
    stream.WriteU16(MaxWeight);
    stream.WriteBits(CurrentNPCIDBits, kNPCIDBitsBits);

    stream.WriteBool(HasPartner);
    if (HasPartner) WriteName(stream, Partner);

    for (auto hotkey : Hotkeys) {
        stream.WriteBool(hotkey != kNoneItem);
        if (hotkey != kNoneItem) stream.WriteBits(hotkey, kItemIdBits);
    }

    // The news list is capped the same way at its own count width.
    count = std::min<size_t>(News.size(), (1u << kNewsCountBits) - 1);
    stream.WriteBits(static_cast<uint32_t>(count), kNewsCountBits);
    for (size_t i = 0; i < count; ++i) {
        stream.WriteBool(News[i].Highlighted);
        WriteText(stream, News[i].Text, kNewsTextBits);
    }
    // Padding ends the body on a byte boundary.
    stream.PadToByte();
}

}  // namespace Protocol::Server
