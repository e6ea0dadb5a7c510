/*
 * Encodes and decodes the login-stage messages and the character records they carry, with each
 * Read taking fields in the order its Write puts them. A CharacterEntry is its name, level, Look
 * and Worn5 in turn, and Worn5 needs the Look's female flag to pick the armour class. Writes of
 * whole messages end with PadToByte. The shared pieces (addresses, looks, worn items, entries and
 * character lists) do not pad, so they can sit inside larger bodies. Lists are capped on write to
 * what their count field can hold.
 */
#include "protocol/login_messages.h"

#include <algorithm>

namespace Protocol {

MacAddress MacAddress::FromBytes(const std::array<uint8_t, 6>& bytes) {
    MacAddress address;
    // Each word takes the even byte as its high half and the odd byte as its low half, so bytes
    // 0xAB, 0xCD give 0xABCD.
    for (size_t i = 0; i < 3; ++i)
        address.Words[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    return address;
}

void MacAddress::Read(TBitStream& stream) {
    // Words go out and come back in order, 16 bits each, with no count, so a MacAddress always
    // takes 48 bits.
    for (auto& word : Words) word = stream.ReadU16();
}

void MacAddress::Write(TBitStream& stream) const {
    for (auto word : Words) stream.WriteU16(word);
}

bool Look::IsValid() const {
    return Skin >= 0 && Skin < kSkins && HairStyle >= 0 && HairStyle < kHairStyles &&
           HairColour >= 0 && HairColour < kHairColours;
}

void Look::Read(TBitStream& stream) {
    Female = stream.ReadBool();
    // Converting to int before subtracting keeps a wire 0 from wrapping as unsigned; it becomes
    // -1, which IsValid rejects.
    Skin = static_cast<int8_t>(static_cast<int>(stream.ReadBits(kSkinBits)) - 1);
    HairStyle = static_cast<int8_t>(static_cast<int>(stream.ReadBits(kHairStyleBits)) - 1);
    HairColour = static_cast<int8_t>(static_cast<int>(stream.ReadBits(kHairColourBits)) - 1);
}

void Look::Write(TBitStream& stream) const {
    stream.WriteBool(Female);
    // Adding one back makes Write the inverse of Read: a Skin of -1 goes out as 0.
    stream.WriteBits(static_cast<uint32_t>(Skin + 1), kSkinBits);
    stream.WriteBits(static_cast<uint32_t>(HairStyle + 1), kHairStyleBits);
    stream.WriteBits(static_cast<uint32_t>(HairColour + 1), kHairColourBits);
}

void Worn5::Read(TBitStream& stream, bool female) {
    // The armour ordinal's class, and with it the field width, depends on female, so Read and
    // Write must be given the same flag or every later field shifts.
    Armour = ReadOrdinal(stream, ArmourClass(female));
    Boots = ReadOrdinal(stream, kEquipBoots);
    Hat = ReadOrdinal(stream, kEquipHat);
    Weapon = ReadOrdinal(stream, kEquipWeapon);
    Shield = ReadOrdinal(stream, kEquipShield);
}

void Worn5::Write(TBitStream& stream, bool female) const {
    WriteOrdinal(stream, ArmourClass(female), Armour);
    WriteOrdinal(stream, kEquipBoots, Boots);
    WriteOrdinal(stream, kEquipHat, Hat);
    WriteOrdinal(stream, kEquipWeapon, Weapon);
    WriteOrdinal(stream, kEquipShield, Shield);
}

void CharacterEntry::Read(TBitStream& stream) {
    Name = ReadName(stream);
    Level = static_cast<uint8_t>(stream.ReadBits(kLevelBits));
    // Look must be read before Worn, because Worn takes Look.Female to choose the armour width.
    Look.Read(stream);
    Worn.Read(stream, Look.Female);
}

void CharacterEntry::Write(TBitStream& stream) const {
    WriteName(stream, Name);
    stream.WriteBits(Level, kLevelBits);
    Look.Write(stream);
    Worn.Write(stream, Look.Female);
}

void CharacterList::Read(TBitStream& stream) {
    // assign discards the old entries and makes count default ones, 0 to 3 from the 2-bit field,
    // which are then read in place.
    Characters.assign(stream.ReadBits(kCountBits), {});
    for (auto& entry : Characters) entry.Read(stream);
}

void CharacterList::Write(TBitStream& stream) const {
    // Capping keeps the count within its 2-bit field, so a list of five writes count 3 and then
    // the first three entries.
    size_t count = std::min<size_t>(Characters.size(), kMaxCharacters);
    stream.WriteBits(static_cast<uint32_t>(count), kCountBits);
    for (size_t i = 0; i < count; ++i) Characters[i].Write(stream);
}

namespace Client {

void Hello::Read(TBitStream& stream) {
    Tick = stream.ReadBits(32);
    Major = static_cast<uint8_t>(stream.ReadBits(kVersionBits));
    Minor = static_cast<uint8_t>(stream.ReadBits(kVersionBits));
    Patch = static_cast<uint8_t>(stream.ReadBits(kVersionBits));
    StartTime = stream.ReadBits(32);
    ClientIdentifier = stream.ReadBits(32);
    // The 4-bit count allows up to 15 adapters, and each is read as three 16-bit words.
    Adapters.assign(stream.ReadBits(kAdapterCountBits), {});
    for (auto& adapter : Adapters) adapter.Read(stream);
}

void Hello::Write(TBitStream& stream) const {
    stream.WriteBits(Tick, 32);
    stream.WriteBits(Major, kVersionBits);
    stream.WriteBits(Minor, kVersionBits);
    stream.WriteBits(Patch, kVersionBits);
    stream.WriteBits(StartTime, 32);
    stream.WriteBits(ClientIdentifier, 32);
    // The count field and the loop use the same capped count, so the reader sees exactly as many
    // addresses as the count announces.
    size_t count = std::min(Adapters.size(), kMaxAdapters);
    stream.WriteBits(static_cast<uint32_t>(count), kAdapterCountBits);
    for (size_t i = 0; i < count; ++i) Adapters[i].Write(stream);
    // Padding ends the body on a byte boundary; Read needs no matching step, since nothing
    // follows.
    stream.PadToByte();
}

void Login::Read(TBitStream& stream) {
    Account = ReadText(stream, kAccountTextBits);
    Password = ReadText(stream, kAccountTextBits);
}

void Login::Write(TBitStream& stream) const {
    WriteText(stream, Account, kAccountTextBits);
    WriteText(stream, Password, kAccountTextBits);
    stream.PadToByte();
}

void CreateAccount::Read(TBitStream& stream) {
    Account = ReadText(stream, kAccountTextBits);
    Password = ReadText(stream, kAccountTextBits);
    FullName = ReadText(stream, kFullNameBits);
    Location = ReadText(stream, kLocationBits);
    Email = ReadText(stream, kEmailBits);
}

void CreateAccount::Write(TBitStream& stream) const {
    WriteText(stream, Account, kAccountTextBits);
    WriteText(stream, Password, kAccountTextBits);
    WriteText(stream, FullName, kFullNameBits);
    WriteText(stream, Location, kLocationBits);
    WriteText(stream, Email, kEmailBits);
    stream.PadToByte();
}

void CreateCharacter::Read(TBitStream& stream) {
    Name = ReadText(stream, kAccountTextBits);
    Female = stream.ReadBool();
    // Unlike Look, these fields travel 0-based with no + 1 offset, so each wire value is stored as
    // it stands.
    Skin = static_cast<uint8_t>(stream.ReadBits(kSkinBits));
    HairStyle = static_cast<uint8_t>(stream.ReadBits(kHairStyleBits));
    HairColour = static_cast<uint8_t>(stream.ReadBits(kHairColourBits));
}

void CreateCharacter::Write(TBitStream& stream) const {
    WriteText(stream, Name, kAccountTextBits);
    stream.WriteBool(Female);
    stream.WriteBits(Skin, kSkinBits);
    stream.WriteBits(HairStyle, kHairStyleBits);
    stream.WriteBits(HairColour, kHairColourBits);
    stream.PadToByte();
}

void DeleteCharacter::Read(TBitStream& stream) {
    Name = ReadText(stream, kAccountTextBits);
    Slot = static_cast<uint8_t>(stream.ReadBits(kSlotBits));
}

void DeleteCharacter::Write(TBitStream& stream) const {
    WriteText(stream, Name, kAccountTextBits);
    stream.WriteBits(Slot, kSlotBits);
    stream.PadToByte();
}

void SelectCharacter::Read(TBitStream& stream) {
    Slot = static_cast<uint8_t>(stream.ReadBits(kSlotBits));
}

void SelectCharacter::Write(TBitStream& stream) const {
    stream.WriteBits(Slot, kSlotBits);
    stream.PadToByte();
}

void ChangePassword::Read(TBitStream& stream) {
    Account = ReadText(stream, kAccountTextBits);
    Current = ReadText(stream, kAccountTextBits);
    New = ReadText(stream, kAccountTextBits);
}

void ChangePassword::Write(TBitStream& stream) const {
    WriteText(stream, Account, kAccountTextBits);
    WriteText(stream, Current, kAccountTextBits);
    WriteText(stream, New, kAccountTextBits);
    stream.PadToByte();
}

}  // namespace Client

namespace Server {

void Handshake::Read(TBitStream& stream) { Seed = stream.ReadBits(32); }

void Handshake::Write(TBitStream& stream) const {
    stream.WriteBits(Seed, 32);
    stream.PadToByte();
}

void ClientOutdated::Read(TBitStream& stream) {
    // These are the same three 8-bit fields as the version in Hello, without the rest of that
    // message.
    Major = static_cast<uint8_t>(stream.ReadBits(kVersionBits));
    Minor = static_cast<uint8_t>(stream.ReadBits(kVersionBits));
    Patch = static_cast<uint8_t>(stream.ReadBits(kVersionBits));
}

void ClientOutdated::Write(TBitStream& stream) const {
    stream.WriteBits(Major, kVersionBits);
    stream.WriteBits(Minor, kVersionBits);
    stream.WriteBits(Patch, kVersionBits);
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol
