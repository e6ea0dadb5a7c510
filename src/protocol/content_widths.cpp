/*
 * Reads or writes an equipment ordinal in its class's width: 7 bits for the 80-entry weapon list.
 */
#include "protocol/content_widths.h"

#include "library/TBitStream.h"

namespace Protocol {

uint8_t ReadOrdinal(TBitStream& stream, EquipClass c) {
    return static_cast<uint8_t>(stream.ReadBits(OrdinalBits(c)));
}

void WriteOrdinal(TBitStream& stream, EquipClass c, uint8_t ordinal) {
    stream.WriteBits(ordinal, OrdinalBits(c));
}

}  // namespace Protocol
