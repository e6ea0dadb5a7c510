/*
 * Serializes the map exchange messages to and from a bit stream. Each struct's Read takes its
 * fields in the same order and widths that its Write puts them in, and Write ends with PadToByte
 * so the body fills whole bytes. MapData differs from the others: its length field is followed by
 * byte alignment and then raw bytes, and Read sizes its buffer by what the body still holds. Only
 * PlayerPlaced's Read reports a short body; the other Reads accept any body.
 */
#include "protocol/map_messages.h"

#include <algorithm>

namespace Protocol {
namespace Server {

void MapCheck::Read(TBitStream& stream) {
    MapNumber = static_cast<uint16_t>(stream.ReadBits(kMapNumberBits));
    Checksum = stream.ReadBits(32);
    DataLength = stream.ReadBits(kMapDataLengthBits);
}

void MapCheck::Write(TBitStream& stream) const {
    stream.WriteBits(MapNumber, kMapNumberBits);
    stream.WriteBits(Checksum, 32);
    stream.WriteBits(DataLength, kMapDataLengthBits);
    stream.PadToByte();
}

void MapData::Read(TBitStream& stream) {
    MapNumber = static_cast<uint16_t>(stream.ReadBits(kMapNumberBits));
    uint32_t length = stream.ReadBits(kMapDataLengthBits);
    // This skips the padding that Write puts before the data with PadToByte, so the data bytes
    // start on a byte boundary on both sides.
    stream.AlignRead();
    // Never allocate more than the body still holds: the length is outside data.
    int64_t left = std::max<int64_t>(stream.GetSize() - stream.GetPosition(), 0);
    // For example, an announced length of 5000 with 1200 bytes left allocates 1200 bytes, not
    // 5000.
    Data.resize(static_cast<size_t>(std::min<int64_t>(length, left)));
    int64_t got =
        Data.empty() ? 0 : stream.ReadBytes(Data.data(), static_cast<int64_t>(Data.size()));
    // ReadBytes may return fewer bytes than asked for, so Data is shrunk to what was really read.
    Data.resize(static_cast<size_t>(got));
    // This compares against the announced length, not the buffer size: 1200 bytes read against
    // 5000 announced sets Truncated.
    Truncated = Data.size() < length;
}

void MapData::Write(TBitStream& stream) const {
    stream.WriteBits(MapNumber, kMapNumberBits);
    stream.WriteBits(static_cast<uint32_t>(Data.size()), kMapDataLengthBits);
    stream.PadToByte();
    // The stream is already byte-aligned here, so byte-wide writes leave it aligned and no
    // trailing PadToByte is needed.
    for (uint8_t byte : Data) stream.WriteBits(byte, 8);
}

bool PlayerPlaced::Read(TBitStream& stream) {
    MapNumber = static_cast<uint16_t>(stream.ReadBits(kMapNumberBits));
    X = static_cast<uint16_t>(stream.ReadBits(kCoordinateBits));
    Y = static_cast<uint16_t>(stream.ReadBits(kCoordinateBits));
    // The wire carries the direction minus one, so the 2-bit values 0..3 become 1..4. Write undoes
    // this.
    Direction = static_cast<uint8_t>(stream.ReadBits(kDirectionBits) + 1);
    return !stream.ReadPastEnd();
}

void PlayerPlaced::Write(TBitStream& stream) const {
    stream.WriteBits(MapNumber, kMapNumberBits);
    stream.WriteBits(X, kCoordinateBits);
    stream.WriteBits(Y, kCoordinateBits);
    // This is the inverse of Read's + 1: direction 4 goes on the wire as 3.
    stream.WriteBits(Direction - 1u, kDirectionBits);
    stream.PadToByte();
}

}  // namespace Server

namespace Client {

void MapAnswer::Read(TBitStream& stream) {
    MapNumber = static_cast<uint16_t>(stream.ReadBits(kMapNumberBits));
    Current = static_cast<uint8_t>(stream.ReadBits(kCurrentBits));
}

void MapAnswer::Write(TBitStream& stream) const {
    stream.WriteBits(MapNumber, kMapNumberBits);
    stream.WriteBits(Current, kCurrentBits);
    stream.PadToByte();
}

}  // namespace Client
}  // namespace Protocol
