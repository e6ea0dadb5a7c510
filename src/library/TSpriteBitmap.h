#pragma once
// TSpriteBitmap: one named, rectangular 24-bit picture with a colour key. Its pixels are read from
// its resource file (and LZO1B-decompressed if stored so), or built by a generator, on the first
// lock, and dropped again by the age sweep once unused for the unload delay.
//
// A picture whose file data is inconsistent (size, payload outside the file, wrong decompressed
// length) is marked Broken on its first load, reported once on stderr, and never gets pixels: every
// draw of it draws nothing. The pixels of a loaded bitmap are treated as read-only, because the
// opaque-run table of the fast draw is computed from them at load.

#include <cstdint>
#include <string>
#include <vector>

class TBitStream;
class TSpriteBitmap;

/// Builds a generated bitmap's pixels on load: it must call AllocatePixels() and fill the buffer,
/// or LendPixels() with a buffer its data keeps for the bitmap's lifetime.
using TBitmapGenerator = void (*)(TSpriteBitmap* bitmap, void* data);
/// Releases a generator's data when its bitmap is destroyed.
using TGeneratorDataFree = void (*)(void* data);

inline uint32_t GetSpriteBitmapSize(int32_t width, int32_t height) {
    return static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 3u;
}

/// Columns [Start, Start + Length) of one row hold no key-coloured pixel.
struct TPixelRun {
    uint16_t Start;
    uint16_t Length;
};

class TSpriteBitmap {
public:
    static constexpr uint32_t kDefaultUnloadDelay = 60000;
    /// Larger pictures are refused: a few bytes of LZO1B can claim gigabytes.
    static constexpr uint32_t kMaxUnpackedSize = 64u << 20;

    /// Millisecond tick count, wrapping at 2^32. The client points it at the platform's clock.
    static uint32_t (*TickCount)();

    TSpriteBitmap() = default;
    /// An independent copy of the record: same file, payload and generator, but unloaded, so it
    /// loads its own pixels.
    TSpriteBitmap(const TSpriteBitmap& other);
    TSpriteBitmap& operator=(const TSpriteBitmap&) = delete;
    ~TSpriteBitmap();

    /// A bitmap with no file whose pixels come from generator(bitmap, data). freeData, when set,
    /// releases data with the bitmap.
    static TSpriteBitmap* MakeGenerated(int16_t width, int16_t height, uint32_t keyColour,
                                        TBitmapGenerator generator, void* data,
                                        TGeneratorDataFree freeData = nullptr);

    /// Loads if needed and marks the bitmap used. Pixels stays null for a broken picture.
    void Lock();
    void Unlock();
    void Load();
    void Unload();
    /// Unloads a loaded bitmap unused for at least UnloadDelay ms before now (wrap-safe).
    bool UnloadIfUnused(uint32_t now);
    /// For generators: an uninitialised, owned buffer of the unpacked size.
    void AllocatePixels();
    /// For generators: use pixels (UnpackedSize bytes) owned elsewhere; unloading forgets them
    /// and the next load asks the generator again.
    void LendPixels(uint8_t* pixels);

    /// The opaque runs of display row y; valid while loaded, for the key colour RunsKey.
    bool HasRuns() const { return RunsBuilt; }
    const TPixelRun* RowRuns(int y, int& count) const {
        count = static_cast<int>(RunRows[y + 1] - RunRows[y]);
        return Runs.data() + RunRows[y];
    }
    /// Entry y + 1 is the index into the runs just past display row y's last run.
    const uint32_t* RowEnds() const { return RunRows.data() + 1; }

    int16_t Width = 0;
    int16_t Height = 0;
    std::string Name;
    uint32_t KeyColour = 0;
    uint16_t Group = 0;
    uint16_t Index = 0;
    uint8_t Compressed = 0;
    uint8_t Reserved = 0;
    int16_t TagX = 0;
    int16_t TagY = 0;
    uint32_t UnpackedSize = 0;
    uint32_t StoredSize = 0;
    uint8_t* Pixels = nullptr;
    /// The bitmap owns its pixel buffer (frees it on unload and destroy). Clear only for a
    /// bitmap that shares a sprite's buffer.
    uint8_t FreeOnDestroy = 1;
    uint8_t Loaded = 0;
    TBitStream* Stream = nullptr;
    int64_t PayloadOffset = 0;
    uint32_t LastUse = 0;
    uint32_t UnloadDelay = kDefaultUnloadDelay;
    TBitmapGenerator Generator = nullptr;
    void* GeneratorData = nullptr;
    TGeneratorDataFree FreeGeneratorData = nullptr;
    /// Set when the picture's data cannot give its pixels; it is never drawn.
    bool Broken = false;
    uint32_t RunsKey = 0;

private:
    const char* LoadPixels();
    bool PayloadInsideFile(uint32_t bytes) const;
    bool ReadPayload(uint8_t* into, uint32_t bytes);
    void MarkBroken(const char* problem);
    void BuildRuns();
    void FreePixels();

    bool RunsBuilt = false;
    std::vector<uint32_t> RunRows;
    std::vector<TPixelRun> Runs;
};
