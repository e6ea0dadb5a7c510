// ReadBits over outside data, checked against a plain bit-by-bit reading of the same bytes: the
// first byte says how many of the following bytes are a script of reads, the rest is the stream.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "library/TBitStream.h"

namespace {

/// The bit order written the slow way: bit i of the data is bit i % 8 of byte i / 8, zero past
/// the end; a value over 24 bits is read as its high part first.
struct Reference {
    const uint8_t* Data;
    size_t Size;
    uint64_t Pos = 0;

    uint32_t Bit() {
        uint64_t byte = Pos / 8;
        uint32_t v = byte < Size ? (Data[byte] >> (Pos % 8)) & 1u : 0;
        ++Pos;
        return v;
    }
    uint32_t Read(int n) {
        if (n > 24) {
            uint32_t high = Read(n - 24);
            return (high << 24) | Read(24);
        }
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= Bit() << i;
        return v;
    }
    void Align() { Pos = (Pos + 7) / 8 * 8; }
};

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size == 0) return 0;
    const size_t scriptSize = std::min<size_t>(input[0], size - 1);
    const uint8_t* script = input + 1;
    const uint8_t* data = script + scriptSize;
    const size_t dataSize = size - 1 - scriptSize;

    // Small buffers so refills happen inside the script.
    TBitStream stream(0, 3, 5);
    stream.WriteBytes(data, static_cast<int64_t>(dataSize));
    stream.Seek(0);
    Reference ref{data, dataSize};

    std::vector<std::pair<uint32_t, int>> written;
    for (size_t i = 0; i < scriptSize; ++i) {
        const uint8_t op = script[i];
        if (op >= 0xF0) {
            stream.AlignRead();
            ref.Align();
            continue;
        }
        const int width = op % 33;
        const uint32_t got = stream.ReadBits(width);
        Check(got == ref.Read(width));
        written.emplace_back(got, width);
    }

    // What was read writes back to the same values, whatever the widths.
    TBitStream copy(0, 7, 3);
    for (auto [value, width] : written) copy.WriteBits(value, width);
    copy.PadToByte();
    copy.Seek(0);
    for (auto [value, width] : written) Check(copy.ReadBits(width) == value);

    // The other read forms over the same data must stay inside their buffers.
    stream.Seek(0);
    stream.ReadLine();
    stream.ReadEscalating(6, 10, 31);
    stream.ReadText(32);
    stream.ReadS8();
    stream.ReadS32();
    return 0;
}
