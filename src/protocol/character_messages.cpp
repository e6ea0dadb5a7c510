/*
 * Serialises the experience gain and the five own status values, and pads each message to a byte
 * boundary.
 */
#include "protocol/character_messages.h"

#include "protocol/encodings.h"

namespace Protocol::Server {

bool ExperienceGained::Read(TBitStream& stream) {
    // An amount below 255 takes 8 bits; 300, for example, goes out as 255 and then 300 in 24 bits.
    Amount = ReadEscapedAmount(stream, kSmallAmountBits, kAmountBits);
    return !stream.ReadPastEnd();
}

void ExperienceGained::Write(TBitStream& stream) const {
    WriteEscapedAmount(stream, Amount, kSmallAmountBits, kAmountBits);
    stream.PadToByte();
}

bool OwnStatusValues::Read(TBitStream& stream) {
    // This list fixes the wire order, so Read and Write must name the fields in the same sequence.
    for (uint16_t* value : {&MaxWeight, &MaxHitPoints, &HitPoints, &MaxSecondPoints, &SecondPoints})
        *value = static_cast<uint16_t>(stream.ReadBits(kValueBits));
    return !stream.ReadPastEnd();
}

void OwnStatusValues::Write(TBitStream& stream) const {
    for (uint16_t value : {MaxWeight, MaxHitPoints, HitPoints, MaxSecondPoints, SecondPoints})
        stream.WriteBits(value, kValueBits);
    stream.PadToByte();
}

}  // namespace Protocol::Server
