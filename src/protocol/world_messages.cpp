/*
 * Encodes and decodes the server's world messages, whose field widths come from the WorldWidths
 * the caller passes to every Read and Write. Helpers in the anonymous namespace handle the shared
 * pieces: directions, positions, list indices, object numbers and the three kinds of entering
 * object. EntryWriter is the visitor that writes each entering object with its kind tag. Each Read
 * keeps reading the whole body even after a bad index, then returns false for an index or number
 * out of range or a body cut short. Each Write pads to a byte at the end.
 */
#include "protocol/world_messages.h"

#include <algorithm>

namespace Protocol::Server {
namespace {

template <typename T>
T ReadAs(TBitStream& stream, int bits) {
    return static_cast<T>(stream.ReadBits(bits));
}

// Directions 1..4 travel as 0..3 in two bits: direction 3 is written as 2 and read back as 2 + 1 =
// 3.
uint8_t ReadDirection(TBitStream& stream) { return ReadAs<uint8_t>(stream, kDirectionBits) + 1; }
void WriteDirection(TBitStream& stream, uint8_t direction) {
    stream.WriteBits(direction - 1u, kDirectionBits);
}

// An index and a number are read whole before they are checked, so a bad one still leaves the
// stream where the writer's next field begins.
bool ReadListIndex(TBitStream& stream, const WorldWidths& widths, uint32_t& index) {
    // With L = 5 the field is W(5) = 3 bits wide, so the values 5..7 fit the field but fail
    // IsListIndex.
    index = stream.ReadBits(widths.ListIndexBits());
    return widths.IsListIndex(index);
}

bool ReadObjectNumber(TBitStream& stream, const WorldWidths& widths, uint32_t& number) {
    // Number k names list index k-1 and 0 names the own character, so L itself is valid. With L =
    // 3, W(4) = 3 bits are read, 0..3 pass and 4..7 fail.
    number = stream.ReadBits(widths.ObjectNumberBits());
    return widths.IsObjectNumber(number);
}

// x comes before y, each as wide as the current map's dimension needs.
void ReadPosition(TBitStream& stream, const WorldWidths& widths, uint16_t& x, uint16_t& y) {
    x = ReadAs<uint16_t>(stream, widths.XBits());
    y = ReadAs<uint16_t>(stream, widths.YBits());
}

void WritePosition(TBitStream& stream, const WorldWidths& widths, uint16_t x, uint16_t y) {
    stream.WriteBits(x, widths.XBits());
    stream.WriteBits(y, widths.YBits());
}

std::optional<std::string> ReadOptionalText5(TBitStream& stream) {
    // A presence bit precedes the text, so an unnamed NPC costs one bit.
    if (!stream.ReadBool()) return std::nullopt;
    return ReadText5(stream);
}

ObjectEntersView::NPC ReadNPC(TBitStream& stream, const WorldWidths& widths) {
    ObjectEntersView::NPC npc;
    npc.Kind = ReadAs<uint8_t>(stream, kNPCIdBits);
    npc.Name = ReadOptionalText5(stream);
    ReadPosition(stream, widths, npc.X, npc.Y);
    // This width is not fixed: it comes from the caller's CurrentNPCIDBits and must match the
    // writer's.
    npc.InstanceId = stream.ReadBits(widths.CurrentNPCIDBits);
    npc.Direction = ReadDirection(stream);
    return npc;
}

ObjectEntersView::Character ReadCharacter(TBitStream& stream, const WorldWidths& widths) {
    ObjectEntersView::Character pc;
    pc.Name = ReadName(stream);
    // Without the flag bit, Tag keeps its empty default.
    if (stream.ReadBool()) pc.Tag = ReadTag(stream);
    pc.Look.Read(stream);
    // Worn must follow Look, because its armour ordinal depends on Look.Female.
    pc.Worn.Read(stream, pc.Look.Female);
    ReadPosition(stream, widths, pc.X, pc.Y);
    pc.Direction = ReadDirection(stream);
    pc.Posture = ReadAs<uint8_t>(stream, ObjectEntersView::kPostureBits);
    // An absent form becomes -1, which the writer's NPCForm >= 0 test maps back to a cleared bit.
    pc.NPCForm = stream.ReadBool() ? ReadAs<int16_t>(stream, kNPCIdBits) : int16_t{-1};
    return pc;
}

ObjectEntersView::GroundItem ReadItem(TBitStream& stream, const WorldWidths& widths) {
    ObjectEntersView::GroundItem item;
    item.Item = ReadAs<uint16_t>(stream, kItemIdBits);
    // A small amount takes 5 bits. For example, 100 is written as the escape value 31 followed by
    // 100 in 24 bits.
    item.Amount = ReadEscapedAmount(stream, ObjectEntersView::kSmallAmountBits,
                                    ObjectEntersView::kAmountBits);
    ReadPosition(stream, widths, item.X, item.Y);
    return item;
}

// Each overload writes the kind tag first and then the fields in the exact order the matching Read
// helper consumes them after ObjectEntersView::Read has taken the tag.
struct EntryWriter {
    TBitStream& Stream;
    const WorldWidths& Widths;

    void operator()(const ObjectEntersView::NPC& npc) const {
        Stream.WriteBits(ObjectEntersView::kNPC, ObjectEntersView::kKindBits);
        Stream.WriteBits(npc.Kind, kNPCIdBits);
        Stream.WriteBool(npc.Name.has_value());
        if (npc.Name) WriteText5(Stream, *npc.Name);
        WritePosition(Stream, Widths, npc.X, npc.Y);
        Stream.WriteBits(npc.InstanceId, Widths.CurrentNPCIDBits);
        WriteDirection(Stream, npc.Direction);
    }

    void operator()(const ObjectEntersView::Character& pc) const {
        Stream.WriteBits(ObjectEntersView::kCharacter, ObjectEntersView::kKindBits);
        WriteName(Stream, pc.Name);
        Stream.WriteBool(pc.Tag.has_value());
        if (pc.Tag) WriteTag(Stream, *pc.Tag);
        pc.Look.Write(Stream);
        pc.Worn.Write(Stream, pc.Look.Female);
        WritePosition(Stream, Widths, pc.X, pc.Y);
        WriteDirection(Stream, pc.Direction);
        Stream.WriteBits(pc.Posture, ObjectEntersView::kPostureBits);
        // Any negative form, not only -1, is written as none.
        Stream.WriteBool(pc.NPCForm >= 0);
        if (pc.NPCForm >= 0) Stream.WriteBits(static_cast<uint32_t>(pc.NPCForm), kNPCIdBits);
    }

    void operator()(const ObjectEntersView::GroundItem& item) const {
        Stream.WriteBits(ObjectEntersView::kItem, ObjectEntersView::kKindBits);
        Stream.WriteBits(item.Item, kItemIdBits);
        WriteEscapedAmount(Stream, item.Amount, ObjectEntersView::kSmallAmountBits,
                           ObjectEntersView::kAmountBits);
        WritePosition(Stream, Widths, item.X, item.Y);
    }
};

}  // namespace

bool ObjectMoved::Read(TBitStream& stream, const WorldWidths& widths) {
    const bool known = ReadListIndex(stream, widths, Index);
    OneStep = stream.ReadBool();
    // The step form carries no position, so X and Y are zeroed to match what a writer of that form
    // holds.
    X = Y = 0;
    if (!OneStep) ReadPosition(stream, widths, X, Y);
    Direction = ReadDirection(stream);
    return known && !stream.ReadPastEnd();
}

void ObjectMoved::Write(TBitStream& stream, const WorldWidths& widths) const {
    stream.WriteBits(Index, widths.ListIndexBits());
    stream.WriteBool(OneStep);
    if (!OneStep) WritePosition(stream, widths, X, Y);
    WriteDirection(stream, Direction);
    stream.PadToByte();
}

bool ObjectEntersView::Read(TBitStream& stream, const WorldWidths& widths) {
    // The 2-bit kind picks the reader; the variant's alternative then records the kind.
    switch (stream.ReadBits(kKindBits)) {
        case kNPC: Object = ReadNPC(stream, widths); break;
        case kCharacter: Object = ReadCharacter(stream, widths); break;
        case kItem: Object = ReadItem(stream, widths); break;
        default: return false;  // kind 0: nothing tells how long the rest is
    }
    return !stream.ReadPastEnd();
}

void ObjectEntersView::Write(TBitStream& stream, const WorldWidths& widths) const {
    // The tag written comes from which alternative Object holds, so there is no separate kind
    // field to keep in step.
    std::visit(EntryWriter{stream, widths}, Object);
    stream.PadToByte();
}

template <ServerType Type>
bool ListIndexMessage<Type>::Read(TBitStream& stream, const WorldWidths& widths) {
    const bool known = ReadListIndex(stream, widths, Index);
    return known && !stream.ReadPastEnd();
}

template <ServerType Type>
void ListIndexMessage<Type>::Write(TBitStream& stream, const WorldWidths& widths) const {
    stream.WriteBits(Index, widths.ListIndexBits());
    stream.PadToByte();
}

// The template members are defined only in this file, so these explicit instantiations are the
// only ListIndexMessage types that link.
template struct ListIndexMessage<ServerType::ObjectDisappears>;
template struct ListIndexMessage<ServerType::ObjectAttacks>;

bool ObjectSpeaks::Read(TBitStream& stream, const WorldWidths& widths) {
    const bool known = ReadListIndex(stream, widths, Index);
    Text = ReadHuffText(stream);
    return known && !stream.ReadPastEnd();
}

void ObjectSpeaks::Write(TBitStream& stream, const WorldWidths& widths) const {
    stream.WriteBits(Index, widths.ListIndexBits());
    WriteHuffText(stream, Text);
    stream.PadToByte();
}

template <ServerType Type, int FirstAmountBits>
bool PointChange<Type, FirstAmountBits>::Read(TBitStream& stream, const WorldWidths& widths) {
    const bool known = ReadObjectNumber(stream, widths, Object);
    Negative = stream.ReadBool();
    // Read with the same first width and second width 24 that Write uses.
    Amount = stream.ReadEscalating(FirstAmountBits, 24);
    HealthLevel = 0;
    if constexpr (kHasHealthLevel) {
        HealthLevel = ReadAs<int8_t>(stream, kHealthLevelBits);
        // Only level 0 carries an extra bit: 1 keeps it at 0 (alive, empty bar) and 0 turns it to
        // -1 (killed). Levels 1..15 carry none.
        if (HealthLevel == 0 && !stream.ReadBool()) HealthLevel = -1;
    }
    return known && !stream.ReadPastEnd();
}

template <ServerType Type, int FirstAmountBits>
void PointChange<Type, FirstAmountBits>::Write(TBitStream& stream,
                                               const WorldWidths& widths) const {
    stream.WriteBits(Object, widths.ObjectNumberBits());
    stream.WriteBool(Negative);
    // Amounts above what the escalating field holds are written as kMaxAmount.
    stream.WriteEscalating(std::min(Amount, kMaxAmount), FirstAmountBits, 24);
    if constexpr (kHasHealthLevel) {
        // A level the four bits cannot hold would drop the extra bit of level 0 and shift the body.
        const int level = std::clamp<int>(HealthLevel, -1, 15);
        // For example, -1 writes 0000 then 0; 0 writes 0000 then 1; 7 writes 0111 and no extra
        // bit; a stored 20 is clamped to 15 first.
        stream.WriteBits(level > 0 ? static_cast<uint32_t>(level) : 0u, kHealthLevelBits);
        if (level <= 0) stream.WriteBool(level == 0);
    }
    stream.PadToByte();
}

template struct PointChange<ServerType::HitPointsChanged, 7>;
template struct PointChange<ServerType::SecondBarChanged, 5>;

template <ServerType Type, int ValueBits, bool HasFlag>
bool ObjectAct<Type, ValueBits, HasFlag>::Read(TBitStream& stream, const WorldWidths& widths) {
    const bool known = ReadObjectNumber(stream, widths, Object);
    Value = ReadAs<uint8_t>(stream, ValueBits);
    // For types without the flag, && stops before ReadBool, so no bit is read and Flag is false.
    Flag = HasFlag && stream.ReadBool();
    return known && !stream.ReadPastEnd();
}

template <ServerType Type, int ValueBits, bool HasFlag>
void ObjectAct<Type, ValueBits, HasFlag>::Write(TBitStream& stream,
                                                const WorldWidths& widths) const {
    stream.WriteBits(Object, widths.ObjectNumberBits());
    stream.WriteBits(Value, ValueBits);
    // Only message 31 writes the flag, matching the read side.
    if constexpr (HasFlag) stream.WriteBool(Flag);
    stream.PadToByte();
}

// The explicit instantiations of ObjectAct; the definitions live here.
template struct ObjectAct<ServerType::SitOrStand, 2>;
template struct ObjectAct<ServerType::SpellEffect, 6, true>;
template struct ObjectAct<ServerType::Emote, 4>;

bool DoorsOpen::Read(TBitStream& stream) {
    X = ReadAs<uint16_t>(stream, kFixedCoordinateBits);
    Y = ReadAs<uint16_t>(stream, kFixedCoordinateBits);
    return !stream.ReadPastEnd();
}

void DoorsOpen::Write(TBitStream& stream) const {
    stream.WriteBits(X, kFixedCoordinateBits);
    stream.WriteBits(Y, kFixedCoordinateBits);
    stream.PadToByte();
}

bool OwnLookChanged::Read(TBitStream& stream) {
    Look.Read(stream);
    // The field holds the form plus one: 0 becomes -1 (none) and 5 becomes kind 4. The int cast
    // keeps 0 - 1 from wrapping.
    NPCForm = static_cast<int16_t>(static_cast<int>(stream.ReadBits(kNPCFormBits)) - 1);
    return !stream.ReadPastEnd();
}

void OwnLookChanged::Write(TBitStream& stream) const {
    Look.Write(stream);
    // Forms below -1 are raised to -1, so they write 0 (none).
    stream.WriteBits(static_cast<uint32_t>(std::max<int>(NPCForm, -1) + 1), kNPCFormBits);
    stream.PadToByte();
}

bool EntranceRefused::Read(TBitStream& stream) {
    Level = ReadAs<uint8_t>(stream, kLevelBits);
    X = ReadAs<uint16_t>(stream, kFixedCoordinateBits);
    Y = ReadAs<uint16_t>(stream, kFixedCoordinateBits);
    return !stream.ReadPastEnd();
}

void EntranceRefused::Write(TBitStream& stream) const {
    stream.WriteBits(Level, kLevelBits);
    stream.WriteBits(X, kFixedCoordinateBits);
    stream.WriteBits(Y, kFixedCoordinateBits);
    stream.PadToByte();
}

bool AreaEntered::Read(TBitStream& stream) {
    // The prefix bit comes before the name, whose length field is kNameBits wide.
    Prefix = stream.ReadBool();
    Name = ReadText(stream, kNameBits);
    return !stream.ReadPastEnd();
}

void AreaEntered::Write(TBitStream& stream) const {
    stream.WriteBool(Prefix);
    WriteText(stream, Name, kNameBits);
    stream.PadToByte();
}

}  // namespace Protocol::Server
