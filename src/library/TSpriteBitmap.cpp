/*
 * Keeps a picture's pixels loadable on demand: a picture records where its payload lies in a
 * resource stream, or holds a generator callback. Lock loads the pixels on first use and stamps
 * LastUse, and UnloadIfUnused frees them once they have been idle for UnloadDelay. Load goes
 * through LoadPixels, which reads raw bytes or decompresses LZO1B. On failure it marks the picture
 * Broken with a message, so the load is never retried. After a successful load it builds per-row
 * runs of non-key pixels, which TSprite uses to skip transparent areas. TickCount is a function
 * pointer, so the clock can be replaced.
 */
#include "library/TSpriteBitmap.h"

#include <lzo/lzo1b.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "library/TBitStream.h"
#include "library/TPixelSurface.h"

namespace {

uint32_t SteadyTickCount() {
    using namespace std::chrono;
    // Milliseconds truncated to 32 bits wrap after about 49.7 days; UnloadIfUnused subtracts
    // unsigned values, so an idle time that spans one wrap still comes out right.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool LzoReady() {
    // A function-local static, so lzo_init runs once, on first use, and its result is reused.
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

}  // namespace

uint32_t (*TSpriteBitmap::TickCount)() = SteadyTickCount;

// Pixels, runs, Loaded, FreeOnDestroy and FreeGeneratorData are not copied, so a copy loads for
// itself from the same stream or generator and never frees the generator's data.
TSpriteBitmap::TSpriteBitmap(const TSpriteBitmap& other)
    : Width(other.Width),
      Height(other.Height),
      Name(other.Name),
      KeyColour(other.KeyColour),
      Group(other.Group),
      Index(other.Index),
      Compressed(other.Compressed),
      Reserved(other.Reserved),
      TagX(other.TagX),
      TagY(other.TagY),
      UnpackedSize(other.UnpackedSize),
      StoredSize(other.StoredSize),
      Stream(other.Stream),
      PayloadOffset(other.PayloadOffset),
      LastUse(other.LastUse),
      UnloadDelay(other.UnloadDelay),
      Generator(other.Generator),
      GeneratorData(other.GeneratorData),
      Broken(other.Broken) {
    // The generator's data stays with the original, which outlives its copies.
}

TSpriteBitmap::~TSpriteBitmap() {
    // Pixels are freed only when they are loaded and owned; the generator data is released only by
    // the object given freeData in MakeGenerated.
    if (FreeOnDestroy && Loaded) FreePixels();
    if (FreeGeneratorData) FreeGeneratorData(GeneratorData);
}

TSpriteBitmap* TSpriteBitmap::MakeGenerated(int16_t width, int16_t height, uint32_t keyColour,
                                            TBitmapGenerator generator, void* data,
                                            TGeneratorDataFree freeData) {
    auto* b = new TSpriteBitmap();
    b->Width = width;
    b->Height = height;
    // The key is kept to 24 bits so it compares equal to colours in the packed layout.
    b->KeyColour = keyColour & 0xFFFFFF;
    b->UnpackedSize = GetSpriteBitmapSize(width, height);
    b->Generator = generator;
    b->GeneratorData = data;
    b->FreeGeneratorData = freeData;
    return b;
}

void TSpriteBitmap::Lock() {
    // There is no lock count: Lock and Unlock only stamp LastUse, so unloading depends on time
    // since last use, not on locks held.
    if (!Loaded) Load();
    LastUse = TickCount();
}

void TSpriteBitmap::Unlock() { LastUse = TickCount(); }

void TSpriteBitmap::Load() {
    // A broken picture is never retried.
    if (Loaded || Broken) return;
    if (const char* problem = LoadPixels()) {
        // Any partly filled buffer is freed before the picture is marked broken.
        FreePixels();
        MarkBroken(problem);
        return;
    }
    if (!Pixels) return;  // an empty (0 x 0) picture: nothing to load, nothing to report
    BuildRuns();
    Loaded = 1;
    LastUse = TickCount();
}

const char* TSpriteBitmap::LoadPixels() {
    // A 0 x 0 picture is valid and simply has no pixels.
    if (Width == 0 && Height == 0) return nullptr;
    if (Width <= 0 || Height <= 0) return "width or height out of range";
    UnpackedSize = GetSpriteBitmapSize(Width, Height);
    // The size is checked before any allocation is made from it.
    if (UnpackedSize > kMaxUnpackedSize) return "picture too large";

    if (Generator) {
        // The generator must leave pixels in Pixels, for example through AllocatePixels or
        // LendPixels.
        Generator(this, GeneratorData);
        return Pixels ? nullptr : "generator left no pixels";
    }
    if (!Stream) return "no resource file";
    if (Compressed) {
        if (StoredSize == 0) return "empty compressed payload";
        // Check before allocating: the stored size is whatever the index says.
        if (!PayloadInsideFile(StoredSize)) return "payload past the end of the file";
        std::vector<uint8_t> packed(StoredSize);
        if (!ReadPayload(packed.data(), StoredSize)) return "payload past the end of the file";
        if (!LzoReady()) return "LZO library failed to initialise";
        AllocatePixels();
        // length goes in as the capacity of Pixels and comes out as the number of bytes produced.
        lzo_uint length = UnpackedSize;
        int result = lzo1b_decompress_safe(packed.data(), packed.size(), Pixels, &length, nullptr);
        // Trailing bytes after a complete block are harmless; anything else means a damaged block.
        if ((result != LZO_E_OK && result != LZO_E_INPUT_NOT_CONSUMED) || length != UnpackedSize)
            return "decompressed length differs from width x height x 3";
        return nullptr;
    }
    // An uncompressed payload must be exactly Width * Height * 3 bytes.
    if (StoredSize != UnpackedSize) return "stored size differs from width x height x 3";
    AllocatePixels();
    if (!ReadPayload(Pixels, UnpackedSize)) return "payload past the end of the file";
    return nullptr;
}

bool TSpriteBitmap::PayloadInsideFile(uint32_t bytes) const {
    // The sum is computed in 64 bits, so a huge size cannot wrap past the end check.
    return PayloadOffset >= 0 && PayloadOffset + static_cast<int64_t>(bytes) <= Stream->GetSize();
}

bool TSpriteBitmap::ReadPayload(uint8_t* into, uint32_t bytes) {
    if (!PayloadInsideFile(bytes)) return false;
    // Other readers of the stream must not notice: come back to where it was.
    const int64_t back = Stream->GetPosition();
    Stream->Seek(PayloadOffset);
    const int64_t got = Stream->ReadBytes(into, bytes);
    Stream->Seek(back);
    // A short read counts as failure.
    return got == static_cast<int64_t>(bytes);
}

void TSpriteBitmap::MarkBroken(const char* problem) {
    Broken = true;
    std::fprintf(stderr, "picture (%u, %u) \"%s\" (%d x %d) will not be drawn: %s\n", Group, Index,
                 Name.c_str(), Width, Height, problem);
}

void TSpriteBitmap::AllocatePixels() {
    FreePixels();
    Pixels = AllocatePixelBuffer(UnpackedSize);
    // Owned pixels: FreePixels and the destructor free them.
    FreeOnDestroy = 1;
}

void TSpriteBitmap::LendPixels(uint8_t* pixels) {
    FreePixels();
    Pixels = pixels;
    // Lent pixels are never freed here; their owner keeps them alive.
    FreeOnDestroy = 0;
}

void TSpriteBitmap::FreePixels() {
    // The runs describe this buffer, so they go with it.
    if (Pixels && FreeOnDestroy) FreePixelBuffer(Pixels);
    Pixels = nullptr;
    RunsBuilt = false;
    RunRows.clear();
    Runs.clear();
}

void TSpriteBitmap::Unload() {
    if (!Loaded) return;
    FreePixels();
    Loaded = 0;
}

bool TSpriteBitmap::UnloadIfUnused(uint32_t now) {
    // The subtraction is unsigned: with LastUse 4294967000 and now 200, the idle time is 496
    // across the wrap.
    if (!Loaded || now - LastUse < UnloadDelay) return false;
    Unload();
    return true;
}

void TSpriteBitmap::BuildRuns() {
    // The key is split into memory byte order: blue, green, red.
    const uint8_t kb = static_cast<uint8_t>(KeyColour >> 16);
    const uint8_t kg = static_cast<uint8_t>(KeyColour >> 8);
    const uint8_t kr = static_cast<uint8_t>(KeyColour);
    const int32_t stride = Width * 3;
    // Height + 1 entries: the runs of row y are Runs[RunRows[y]] up to Runs[RunRows[y + 1]].
    RunRows.assign(static_cast<size_t>(Height) + 1, 0);
    Runs.clear();
    for (int y = 0; y < Height; ++y) {
        // y counts displayed rows from the top, and displayed row 0 is the last row in memory.
        const uint8_t* row = Pixels + static_cast<size_t>(Height - 1 - y) * stride;
        RunRows[y] = static_cast<uint32_t>(Runs.size());
        int x = 0;
        while (x < Width) {
            // First skips key pixels, then takes the longest stretch of non-key pixels: for key K,
            // the row K A B K C gives runs {1, 2} and {4, 1}.
            while (x < Width && row[x * 3] == kb && row[x * 3 + 1] == kg && row[x * 3 + 2] == kr)
                ++x;
            const int start = x;
            while (x < Width && !(row[x * 3] == kb && row[x * 3 + 1] == kg && row[x * 3 + 2] == kr))
                ++x;
            if (x > start)
                Runs.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(x - start)});
        }
    }
    RunRows[Height] = static_cast<uint32_t>(Runs.size());
    // RunsUsable compares this with the sprite's key before it uses the runs.
    RunsKey = KeyColour & 0xFFFFFF;
    RunsBuilt = true;
}
