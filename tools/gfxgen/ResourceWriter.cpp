/*
 * Collects pictures as entries addressed by (group, index) and turns them into one resource file:
 * the magic bytes, entry count and payload offset, then one index record per entry, then every
 * payload in the order the entries were added. Add rejects a repeated address and pixels whose
 * size does not match width × height × 3. Build packs each payload flagged for compression with
 * LZO1B and keeps the raw bytes when packing does not shrink them. Save writes exactly what Build
 * returns.
 */
#include "ResourceWriter.h"

#include <lzo/lzo1b.h>
#include <lzo/lzoconf.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace gfxgen {

namespace {

// Little-endian helpers; each writes only the low bits of v that its width covers and drops the
// rest.
void Put8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    Put8(out, v);
    Put8(out, v >> 8);
}
void Put24(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v);
    Put8(out, v >> 16);
}
// The bit stream writes a 32-bit value as its top 8 bits, then its low 24 bits.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put8(out, v >> 24);
    Put24(out, v);
}

// The function-local static runs lzo_init once per process; every later call only rechecks the
// stored result, so a failed initialisation throws on every call.
void EnsureLzo() {
    static const bool ready = lzo_init() == LZO_E_OK;
    if (!ready) throw std::runtime_error("liblzo2 failed to initialise");
}

}  // namespace

std::vector<uint8_t> PackLzo1b(const std::vector<uint8_t>& raw) {
    if (raw.empty()) return {};
    EnsureLzo();
    // The work memory is cleared for every call so the packed bytes never depend on what an
    // earlier picture left in the dictionary.
    static std::vector<uint8_t> work(LZO1B_MEM_COMPRESS);
    std::fill(work.begin(), work.end(), 0);
    // Sized above the input so an expanding result still fits: for 1000 raw bytes, 1000 + 62 + 64
    // + 3 = 1129.
    std::vector<uint8_t> out(raw.size() + raw.size() / 16 + 64 + 3);
    lzo_uint outLength = out.size();
    if (lzo1b_1_compress(raw.data(), raw.size(), out.data(), &outLength, work.data()) != LZO_E_OK) throw std::runtime_error("LZO1B compression failed");
    // An empty result tells Build to store the raw bytes; an equal length counts as no gain.
    if (outLength >= raw.size()) return {};
    out.resize(outLength);
    return out;
}

void ResourceWriter::Add(uint16_t group, uint16_t index, const Image& image, const std::string& name, bool compress) {
    ResourceEntry e;
    e.Group = group;
    e.Index = index;
    e.Name = name;
    e.Key = image.Key;
    e.Width = static_cast<uint16_t>(image.Width);
    e.Height = static_cast<uint16_t>(image.Height);
    e.Pixels = image.ToBgrBottomUp();
    e.Compress = compress;
    Add(std::move(e));
}

void ResourceWriter::Add(ResourceEntry entry) {
    // The group goes into the high 16 bits and the index into the low 16, so (2, 5) becomes
    // 131077.
    uint32_t key = static_cast<uint32_t>(entry.Group) << 16 | entry.Index;
    auto at = std::lower_bound(Keys.begin(), Keys.end(), key);
    if (at != Keys.end() && *at == key)
        throw std::logic_error("picture (" + std::to_string(entry.Group) + ", " + std::to_string(entry.Index) + ") added twice");
    if (entry.Pixels.size() != static_cast<size_t>(entry.Width) * entry.Height * 3) throw std::logic_error("picture pixels do not match its size");
    // Inserting at the lower_bound position keeps Keys sorted for Has's binary search; Entries
    // keeps insertion order, which is the order Build writes.
    Keys.insert(at, key);
    Entries.push_back(std::move(entry));
}

bool ResourceWriter::Has(uint16_t group, uint16_t index) const {
    return std::binary_search(Keys.begin(), Keys.end(), static_cast<uint32_t>(group) << 16 | index);
}

std::vector<uint8_t> ResourceWriter::Build() const {
    if (Entries.size() > 65535) throw std::runtime_error("more than 65535 pictures in one file");
    // An empty slot marks a raw payload, both when Compress is off and when packing did not shrink
    // the pixels.
    std::vector<std::vector<uint8_t>> packed(Entries.size());
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].Compress) packed[i] = PackLzo1b(Entries[i].Pixels);

    std::vector<uint8_t> index;
    for (size_t i = 0; i < Entries.size(); ++i) {
        const ResourceEntry& e = Entries[i];
        if (e.Name.size() > 255) throw std::runtime_error("picture name longer than 255 bytes: " + e.Name);
        bool compressed = !packed[i].empty();
        size_t stored = compressed ? packed[i].size() : e.Pixels.size();
        Put16(index, e.Width);
        Put16(index, e.Height);
        Put8(index, Red(e.Key));
        Put8(index, Green(e.Key));
        Put8(index, Blue(e.Key));
        // A negative tag is written as its 16-bit two's-complement pattern, so -1 becomes 0xFFFF.
        Put16(index, static_cast<uint16_t>(e.TagX));
        Put16(index, static_cast<uint16_t>(e.TagY));
        Put16(index, e.Group);
        Put16(index, e.Index);
        Put8(index, static_cast<uint32_t>(e.Name.size()));
        index.insert(index.end(), e.Name.begin(), e.Name.end());
        Put8(index, compressed ? 1 : 0);
        Put8(index, 0);   // reserved
        Put32(index, 0);  // the field the reader skips
        Put32(index, static_cast<uint32_t>(stored));
    }
    // The 9 header bytes are 4 of magic, 2 of count and 3 of offset; the offset field is 24 bits
    // wide, so the index must end below 16 MiB.
    size_t payloadStart = 9 + index.size();
    if (payloadStart >= (1u << 24)) throw std::runtime_error("resource index longer than 16 MiB");

    std::vector<uint8_t> out{'T', 'G', 'F', 'X'};
    Put16(out, static_cast<uint32_t>(Entries.size()));
    Put24(out, static_cast<uint32_t>(payloadStart));
    out.insert(out.end(), index.begin(), index.end());
    for (size_t i = 0; i < Entries.size(); ++i) {
        // No per-entry offset is written: payloads follow one another in entry order, and the
        // stored sizes in the index locate each one.
        const std::vector<uint8_t>& payload = packed[i].empty() ? Entries[i].Pixels : packed[i];
        out.insert(out.end(), payload.begin(), payload.end());
    }
    return out;
}

void ResourceWriter::Save(const std::string& path) const {
    std::vector<uint8_t> bytes = Build();
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    // The unique_ptr deleter closes the file on every path, including the throw after a short
    // write.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) throw std::runtime_error("cannot write " + path);
}

}  // namespace gfxgen
