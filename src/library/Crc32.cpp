#include "library/Crc32.h"

#include <zlib.h>

#include <algorithm>

uint32_t Crc32(const void* data, size_t length, uint32_t crc) {
    const auto* bytes = static_cast<const Bytef*>(data);
    // zlib takes 32-bit lengths; feed larger blocks in pieces.
    while (length > 0) {
        uInt piece = static_cast<uInt>(std::min<size_t>(length, 1u << 30));
        crc = static_cast<uint32_t>(::crc32(crc, bytes, piece));
        bytes += piece;
        length -= piece;
    }
    return crc;
}
