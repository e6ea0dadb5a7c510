/*
 * Builds picture resource files in memory. WriteGfx turns a list of GfxEntry values into bytes in
 * three parts: a header, one index record per entry, and then each entry's payload in the same
 * order. An entry with no pixels gets a flat picture of its Fill colour. An entry marked Compress
 * is packed with LZO1B before it is written. StreamOf then wraps the bytes in a TBitStream rewound
 * to the start, ready for a reader.
 */
#pragma once
// Writes small resource files for the tests, in the layout the client reads (docs/assets.md).

#include <lzo/lzo1b.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/TBitStream.h"
#include "library/TPixelSurface.h"

struct GfxEntry {
    int16_t Width = 1;
    int16_t Height = 1;
    uint32_t Key = kColourPureGreen;
    uint16_t Group = 1;
    uint16_t Index = 1;
    std::string Name;
    std::vector<uint8_t> Pixels;  ///< bottom-up BGR; empty: filled with Fill
    uint32_t Fill = 0x808080;
    bool Compress = false;
    int64_t StoredDelta = 0;  ///< added to the stored size written in the index (damage)
    int16_t TagX = 0, TagY = 0;
};

inline GfxEntry Entry(uint16_t group, uint16_t index, std::string name = {}, uint32_t fill = 0x808080,
                      int16_t width = 1, int16_t height = 1) {
    GfxEntry e;
    e.Group = group;
    e.Index = index;
    e.Name = std::move(name);
    e.Fill = fill;
    e.Width = width;
    e.Height = height;
    return e;
}

/// Bottom-up pixels of a w x h picture whose pixel (x, y) is colour(x, y).
inline std::vector<uint8_t> PicturePixels(int w, int h, const std::function<uint32_t(int, int)>& colour) {
    // Three bytes per pixel, with rows stored bottom-up: for w = h = 2, pixel (0, 0) lands at
    // offset ((2 - 1 - 0) * 2 + 0) * 3 = 6.
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) StoreColour(&p[((h - 1 - y) * w + x) * 3], colour(x, y));
    return p;
}

inline std::vector<uint8_t> Lzo1bCompress(const std::vector<uint8_t>& raw) {
    lzo_init();
    // The output buffer is larger than the input, because incompressible data can grow when
    // compressed.
    std::vector<uint8_t> out(raw.size() + raw.size() / 16 + 64 + 3);
    std::vector<uint8_t> work(LZO1B_MEM_COMPRESS);
    lzo_uint length = out.size();
    lzo1b_compress(raw.data(), raw.size(), out.data(), &length, work.data(), LZO1B_DEFAULT_COMPRESSION);
    // The call rewrites length to the compressed size, so the buffer is cut to just the written
    // bytes.
    out.resize(length);
    return out;
}

inline std::vector<uint8_t> WriteGfx(std::vector<GfxEntry> entries) {
    std::vector<std::vector<uint8_t>> payloads;
    size_t indexBytes = 0;
    for (auto& e : entries) {
        if (e.Pixels.empty()) {
            const uint32_t fill = e.Fill;
            e.Pixels = PicturePixels(e.Width, e.Height, [fill](int, int) { return fill; });
        }
        payloads.push_back(e.Compress ? Lzo1bCompress(e.Pixels) : e.Pixels);
        // Each index record takes 26 bytes plus the length of its name.
        indexBytes += 26 + e.Name.size();
    }
    TBitStream s;
    s.WriteRawText("TGFX");
    s.WriteU16(static_cast<uint16_t>(entries.size()));
    // The header is 4 + 2 + 3 = 9 bytes, so this is the offset where the payloads start. For two
    // entries named "a" and "", it is 9 + 27 + 26 = 62.
    s.WriteBits(static_cast<uint32_t>(9 + indexBytes), 24);
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        s.WriteU16(static_cast<uint16_t>(e.Width));
        s.WriteU16(static_cast<uint16_t>(e.Height));
        s.WriteBits(e.Key, 24);
        s.WriteU16(static_cast<uint16_t>(e.TagX));
        s.WriteU16(static_cast<uint16_t>(e.TagY));
        s.WriteU16(e.Group);
        s.WriteU16(e.Index);
        s.WriteText(e.Name, 8);
        s.WriteBits(e.Compress ? 1 : 0, 8);
        s.WriteBits(0, 8);
        s.WriteBits(0, 32);
        // StoredDelta lets a test write an index size that disagrees with the payload actually
        // written.
        s.WriteBits(static_cast<uint32_t>(payloads[i].size() + e.StoredDelta), 32);
    }
    for (const auto& p : payloads) s.WriteBytes(p.data(), static_cast<int64_t>(p.size()));
    return s.ReadAll();
}

inline std::unique_ptr<TBitStream> StreamOf(const std::vector<uint8_t>& bytes) {
    auto s = std::make_unique<TBitStream>();
    s->WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    s->Seek(0);
    return s;
}
