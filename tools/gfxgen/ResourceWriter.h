#pragma once
// Writer of the graphics resource files ("gfx.dat", "gfx2.dat"); the layout is documented in
// docs/assets.md under "Resource file format".

#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"
#include "assets/AssetAddresses.h"

namespace gfxgen {

struct ResourceEntry {
    uint16_t Group = 0;
    uint16_t Index = 0;
    std::string Name;
    int16_t TagX = 0;
    int16_t TagY = 0;
    Colour Key = kKeyGreen;
    uint16_t Width = 0;
    uint16_t Height = 0;
    /// Bottom-up blue-green-red pixels, width × height × 3 bytes.
    std::vector<uint8_t> Pixels;
    /// Ask for an LZO1B payload; the writer still stores it raw when packing does not shrink it.
    bool Compress = true;
};

/// The entry's picture, read back from its stored pixels.
inline Image Decode(const ResourceEntry& e) { return Image::FromBgrBottomUp(e.Width, e.Height, e.Pixels, e.Key); }

class ResourceWriter {
public:
    /// Adds a picture; a second picture at the same (group, index) is a programming error.
    void Add(uint16_t group, uint16_t index, const Image& image, const std::string& name = {}, bool compress = true);
    /// The same at an address the client reads by name.
    void Add(assets::PictureAddress at, const Image& image) { Add(at.Group, at.Index, image); }
    void Add(ResourceEntry entry);

    size_t Count() const { return Entries.size(); }
    const std::vector<ResourceEntry>& Items() const { return Entries; }
    bool Has(uint16_t group, uint16_t index) const;

    /// The whole file image. Throws std::runtime_error when a limit of the layout is exceeded
    /// (more than 65535 entries, an index past 16 MiB, a name over 255 bytes).
    std::vector<uint8_t> Build() const;
    void Save(const std::string& path) const;

private:
    std::vector<ResourceEntry> Entries;
    std::vector<uint32_t> Keys;  // group << 16 | index, sorted, for the duplicate check
};

/// LZO1B-packs a payload; returns an empty vector when the result would not be smaller.
std::vector<uint8_t> PackLzo1b(const std::vector<uint8_t>& raw);

}  // namespace gfxgen
