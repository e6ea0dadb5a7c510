// Decompress over outside data: it either rejects the data or yields exactly the stated total.
// The same input, taken as plain bytes, must survive the coder's round trip.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "library/ZIZOD_compression.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZizodDecodeOptions limits;
    limits.MaxSize = 1u << 20;
    std::vector<uint8_t> out;
    if (Decompress(data, size, out, limits) == ZizodError::None) {
        Check(size >= 10);
        const uint32_t total =
            (uint32_t{data[2]} << 24) | data[3] | (uint32_t{data[4]} << 8) | (uint32_t{data[5]} << 16);
        Check(out.size() == total);
    } else {
        Check(out.empty());
    }

    if (size == 0) return 0;
    ZizodOptions options;
    const uint8_t knobs = data[0];
    options.Mode = static_cast<ZizodOptions::BlockMode>(knobs % 3);
    options.Wrapping = static_cast<ZizodOptions::Wrap>((knobs / 3) % 3);
    options.BlockSize = 1u + (knobs & 0x80 ? data[size - 1] : 4096u);
    options.MaxOffsetWidth = 1 + (knobs >> 4) % 32;
    options.Lazy = (knobs & 8) != 0;
    std::vector<uint8_t> packed = Compress(data, size, options);
    std::vector<uint8_t> back;
    Check(Decompress(packed.data(), packed.size(), back, limits) == ZizodError::None);
    Check(back == std::vector<uint8_t>(data, data + size));
    return 0;
}
