/*
 * Encodes and decodes the screen tint message: two flag bits, followed only when the colour-offset
 * flag is set by three biased 9-bit offsets for red, green and blue.
 */
#include "protocol/screen_tint.h"

#include <algorithm>

namespace Protocol::Server {

namespace {
int16_t ReadOffset(TBitStream& stream) {
    // The 9-bit raw value 0..511 minus the bias gives −255..256; for example, raw 255 reads as
    // offset 0.
    return static_cast<int16_t>(static_cast<int>(stream.ReadBits(ScreenTint::kOffsetBits)) -
                                ScreenTint::kOffsetBias);
}
void WriteOffset(TBitStream& stream, int offset) {
    // Offsets outside the field's range are written as its nearest end.
    const int biased =
        std::clamp(offset + ScreenTint::kOffsetBias, 0, (1 << ScreenTint::kOffsetBits) - 1);
    stream.WriteBits(static_cast<uint32_t>(biased), ScreenTint::kOffsetBits);
}
}  // namespace

void ScreenTint::Read(TBitStream& stream) {
    BlueTint = stream.ReadBits(1) != 0;
    ColourOffset = stream.ReadBits(1) != 0;
    // Zeroed first, so a message without the offset flag compares equal to one built with zero
    // offsets.
    RedOffset = GreenOffset = BlueOffset = 0;
    if (!ColourOffset) return;
    RedOffset = ReadOffset(stream);
    GreenOffset = ReadOffset(stream);
    BlueOffset = ReadOffset(stream);
}

void ScreenTint::Write(TBitStream& stream) const {
    stream.WriteBits(BlueTint ? 1 : 0, 1);
    stream.WriteBits(ColourOffset ? 1 : 0, 1);
    if (ColourOffset) {
        WriteOffset(stream, RedOffset);
        WriteOffset(stream, GreenOffset);
        WriteOffset(stream, BlueOffset);
    }
    stream.PadToByte();
}

}  // namespace Protocol::Server
