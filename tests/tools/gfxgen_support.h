#pragma once
// Reads a resource file image back the way the client's registry does (through TBitStream, with
// the 32-bit fields in the bit stream's order), so the writer is checked against the documented
// layout rather than against itself.

#include <lzo/lzo1b.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/TBitStream.h"

struct ReadPicture {
    uint16_t Width = 0, Height = 0;
    uint32_t Key = 0;
    int16_t TagX = 0, TagY = 0;
    uint16_t Group = 0, Index = 0;
    std::string Name;
    bool Compressed = false;
    uint32_t StoredSize = 0;
    std::vector<uint8_t> Pixels;  ///< unpacked, bottom-up blue-green-red; empty if unpacking failed
};

/// Parses a whole file image; nullopt when the index or a payload runs past the end.
inline std::optional<std::vector<ReadPicture>> ReadResourceFile(const std::vector<uint8_t>& bytes) {
    TBitStream s;
    s.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    s.Seek(4);
    uint32_t count = s.ReadBits(16);
    uint64_t payload = s.ReadBits(24);
    std::vector<ReadPicture> pictures(count);
    for (ReadPicture& p : pictures) {
        if (s.GetPosition() >= static_cast<int64_t>(bytes.size())) return std::nullopt;
        p.Width = static_cast<uint16_t>(s.ReadBits(16));
        p.Height = static_cast<uint16_t>(s.ReadBits(16));
        uint32_t r = s.ReadBits(8), g = s.ReadBits(8), b = s.ReadBits(8);
        p.Key = r | g << 8 | b << 16;
        p.TagX = static_cast<int16_t>(s.ReadBits(16));
        p.TagY = static_cast<int16_t>(s.ReadBits(16));
        p.Group = static_cast<uint16_t>(s.ReadBits(16));
        p.Index = static_cast<uint16_t>(s.ReadBits(16));
        p.Name = s.ReadFixedText(s.ReadBits(8));
        p.Compressed = s.ReadBits(8) != 0;
        s.ReadBits(8);
        s.ReadBits(32);
        p.StoredSize = s.ReadBits(32);
    }
    for (ReadPicture& p : pictures) {
        if (payload + p.StoredSize > bytes.size()) return std::nullopt;
        const uint8_t* data = bytes.data() + payload;
        size_t unpacked = static_cast<size_t>(p.Width) * p.Height * 3;
        if (p.Compressed) {
            std::vector<uint8_t> out(unpacked);
            lzo_uint length = unpacked;
            if (lzo1b_decompress_safe(data, p.StoredSize, out.data(), &length, nullptr) == LZO_E_OK &&
                length == unpacked)
                p.Pixels = std::move(out);
        } else if (p.StoredSize == unpacked) {
            p.Pixels.assign(data, data + unpacked);
        }
        payload += p.StoredSize;
    }
    return pictures;
}
