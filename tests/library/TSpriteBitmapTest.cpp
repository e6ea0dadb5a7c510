/*
 * Tests TSpriteBitmap, a picture kept as a payload inside a TBitStream and loaded on Lock. The
 * payload is either copied raw or LZO1B-decompressed into 64-byte-aligned pixels, then freed again
 * by Unload or by an age sweep. FakeClock replaces TSpriteBitmap::TickCount so unload delays can
 * be tested without waiting. PayloadFile fills in the bitmap's fields by hand, while generated
 * bitmaps call a callback on every load. Further tests cover damaged payloads, wraparound of the
 * tick counter, copies, and the per-row opaque runs built around the key colour.
 */
#include "library/TSpriteBitmap.h"

#include <gtest/gtest.h>
#include <lzo/lzo1b.h>

#include <cstring>
#include <memory>
#include <vector>

#include "library/TBitStream.h"
#include "library/TPixelSurface.h"

namespace {

// This is the value the replacement tick function returns. Tests set it before each Lock and
// sweep.
uint32_t FakeNow = 0;
uint32_t FakeTickCount() { return FakeNow; }

// Saved is initialised from its default member initialiser before the constructor body swaps in
// the fake, so the destructor puts back whichever function was installed before.
struct FakeClock {
    FakeClock() { TSpriteBitmap::TickCount = FakeTickCount; }
    ~FakeClock() { TSpriteBitmap::TickCount = Saved; }
    uint32_t (*Saved)() = TSpriteBitmap::TickCount;
};

std::vector<uint8_t> Lzo1b(const std::vector<uint8_t>& raw) {
    EXPECT_EQ(lzo_init(), LZO_E_OK);
    // The buffer leaves room for input that grows when compressed. length starts at the capacity,
    // is overwritten with the bytes actually written, and the vector is shrunk to match.
    std::vector<uint8_t> out(raw.size() + raw.size() / 16 + 64 + 3);
    std::vector<uint8_t> work(LZO1B_MEM_COMPRESS);
    lzo_uint length = out.size();
    EXPECT_EQ(lzo1b_compress(raw.data(), raw.size(), out.data(), &length, work.data(), LZO1B_DEFAULT_COMPRESSION),
              LZO_E_OK);
    out.resize(length);
    return out;
}

std::vector<uint8_t> Gradient(int w, int h) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3);
    // The bytes follow a pattern with period 7 in pixels. It repeats enough for LZO to shrink it
    // but is still position-dependent.
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i / 3) % 7 * 30 + i % 3);
    return p;
}

// A memory stream holding some leading bytes and then one payload; the bitmap points into it.
struct PayloadFile {
    PayloadFile(const std::vector<uint8_t>& payload, int w, int h, bool compressed) {
        // Thirteen filler bytes put the payload at offset 13. Loading must therefore seek to
        // PayloadOffset instead of reading from the stream's current position.
        std::vector<uint8_t> lead(13, 0xEE);
        Stream.WriteBytes(lead.data(), static_cast<int64_t>(lead.size()));
        Stream.WriteBytes(payload.data(), static_cast<int64_t>(payload.size()));
        Stream.Seek(5);  // where an index reader would be
        Bitmap.Width = static_cast<int16_t>(w);
        Bitmap.Height = static_cast<int16_t>(h);
        Bitmap.UnpackedSize = GetSpriteBitmapSize(w, h);
        Bitmap.StoredSize = static_cast<uint32_t>(payload.size());
        Bitmap.Compressed = compressed;
        Bitmap.Stream = &Stream;
        Bitmap.PayloadOffset = 13;
        // The bitmap owns whatever pixels it loads and frees them on destruction. ToBitmap in the
        // sprite tests shows the opposite setting.
        Bitmap.FreeOnDestroy = 1;
    }
    TBitStream Stream;
    TSpriteBitmap Bitmap;
};

}  // namespace

TEST(TSpriteBitmap, LoadsRawAndCompressedPayloadsWithoutMovingTheStream) {
    const auto raw = Gradient(20, 9);
    for (bool compressed : {false, true}) {
        PayloadFile f(compressed ? Lzo1b(raw) : raw, 20, 9, compressed);
        if (compressed) {
            // This confirms LZO really shrank the payload, so the compressed case reads a
            // different byte count from the raw one.
            EXPECT_LT(f.Bitmap.StoredSize, raw.size());
        }
        f.Bitmap.Lock();
        ASSERT_TRUE(f.Bitmap.Loaded);
        ASSERT_NE(f.Bitmap.Pixels, nullptr);
        EXPECT_EQ(0, std::memcmp(f.Bitmap.Pixels, raw.data(), raw.size()));
        // Pixels must start on a 64-byte boundary. Afterwards the stream is back at position 5, so
        // Lock restores the reader's position after fetching the payload.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(f.Bitmap.Pixels) % 64, 0u);
        EXPECT_EQ(f.Stream.GetPosition(), 5);
    }
}

TEST(TSpriteBitmap, DamagedPayloadsLeaveThePictureUnusable) {
    const auto raw = Gradient(8, 8);
    auto packed = Lzo1b(raw);
    auto shortPacked = Lzo1b(Gradient(8, 7));  // decompresses to one row too few
    auto garbage = std::vector<uint8_t>(40, 0xFF);
    struct Case {
        const char* what;
        std::vector<uint8_t> payload;
        bool compressed;
        int w, h;
        int64_t storedDelta;  // added to the stored size after writing
    };
    const Case kCases[] = {
        {"wrong decompressed length", shortPacked, true, 8, 8, 0},
        {"compressed payload past the end", packed, true, 8, 8, 1},
        {"raw payload past the end", raw, false, 8, 8, 3},
        {"raw stored size smaller than the picture", raw, false, 8, 8, -3},
        {"damaged LZO block", garbage, true, 8, 8, 0},
        {"negative width", raw, false, -8, 8, 0},
        {"too large to unpack", packed, true, 32767, 32767, 0},
    };
    for (const auto& c : kCases) {
        PayloadFile f(c.payload, c.w, c.h, c.compressed);
        // The delta is applied after the bytes are written, so StoredSize disagrees with the
        // stream. +1 and +3 point past the stream's end, and −3 leaves fewer bytes than width ×
        // height × 3.
        f.Bitmap.StoredSize = static_cast<uint32_t>(f.Bitmap.StoredSize + c.storedDelta);
        f.Bitmap.Lock();
        // Every damage case leaves Loaded false, Pixels null and Broken set.
        EXPECT_FALSE(f.Bitmap.Loaded) << c.what;
        EXPECT_EQ(f.Bitmap.Pixels, nullptr) << c.what;
        EXPECT_TRUE(f.Bitmap.Broken) << c.what;
        f.Bitmap.Lock();  // a second lock tries no more (and reports nothing more)
        EXPECT_EQ(f.Bitmap.Pixels, nullptr) << c.what;
    }
}

TEST(TSpriteBitmap, AgeSweepUnloadsAfterTheDelayAcrossTickWrap) {
    FakeClock clock;
    const auto raw = Gradient(5, 4);
    struct Case {
        uint32_t lockedAt;
        uint32_t sweptAt;
        bool unloaded;
    };
    // locked at      swept at                 unloaded
    const Case kCases[] = {
        {1000, 60999, false},
        {1000, 61000, true},
        {0xFFFFF000u, 0xFFFFF000u + 59999, false},  // wraps past 2^32 before the minute is up
        {0xFFFFF000u, 60000 - 0x1000, true},
    };
    for (const auto& c : kCases) {
        PayloadFile f(raw, 5, 4, false);
        FakeNow = c.lockedAt;
        // Both Lock and Unlock happen at lockedAt, and the sweep's age is measured from that tick.
        f.Bitmap.Lock();
        f.Bitmap.Unlock();
        FakeNow = c.sweptAt;
        EXPECT_EQ(f.Bitmap.UnloadIfUnused(FakeNow), c.unloaded) << c.lockedAt << " " << c.sweptAt;
        EXPECT_EQ(static_cast<bool>(f.Bitmap.Loaded), !c.unloaded);
        // Whether the sweep unloaded it or not, locking again yields the same pixels, reloaded
        // from the stream if necessary.
        f.Bitmap.Lock();
        ASSERT_NE(f.Bitmap.Pixels, nullptr);
        EXPECT_EQ(0, std::memcmp(f.Bitmap.Pixels, raw.data(), raw.size()));
    }
}

TEST(TSpriteBitmap, GeneratedBitmapIsRebuiltAfterEveryUnload) {
    FakeClock clock;
    int calls = 0;
    // The generator must allocate the pixels itself. It fills every byte with its call count, so
    // each round's pixels show which call produced them.
    std::unique_ptr<TSpriteBitmap> b(TSpriteBitmap::MakeGenerated(
        3, 2, kColourPureGreen,
        [](TSpriteBitmap* bitmap, void* data) {
            int& n = *static_cast<int*>(data);
            ++n;
            bitmap->AllocatePixels();
            std::memset(bitmap->Pixels, n, bitmap->UnpackedSize);
        },
        &calls));
    EXPECT_TRUE(b->Name.empty());
    // A generated bitmap starts unloaded, with an empty Name and a 60000-tick unload delay.
    EXPECT_EQ(b->UnloadDelay, 60000u);
    EXPECT_FALSE(b->Loaded);
    for (int round = 1; round <= 3; ++round) {
        FakeNow = 100000u * round;
        b->Lock();
        // Pixels[17] is the last byte of the 3 × 2 × 3 = 18-byte buffer. It equals the round
        // number because each Lock after an unload calls the generator again.
        EXPECT_EQ(b->Pixels[17], round);
        // 59999 ticks after the lock the bitmap stays loaded; at 60000 the sweep unloads it.
        EXPECT_FALSE(b->UnloadIfUnused(FakeNow + 59999));
        EXPECT_TRUE(b->UnloadIfUnused(FakeNow + 60000));
    }
    EXPECT_EQ(calls, 3);
}

TEST(TSpriteBitmap, CopiesLoadTheirOwnPixels) {
    const auto raw = Gradient(4, 4);
    PayloadFile f(raw, 4, 4, false);
    f.Bitmap.Lock();
    // A copy takes the payload description but neither the loaded state nor the pixel pointer.
    TSpriteBitmap copy(f.Bitmap);
    EXPECT_FALSE(copy.Loaded);
    EXPECT_EQ(copy.Pixels, nullptr);
    f.Bitmap.Unload();
    // With the original unloaded, the copy still loads its own pixels from the same stream.
    copy.Lock();
    ASSERT_NE(copy.Pixels, nullptr);
    EXPECT_EQ(0, std::memcmp(copy.Pixels, raw.data(), raw.size()));
}

TEST(TSpriteBitmap, OpaqueRunsSkipKeyPixels) {
    // Row 0 (the top, last in memory): K a a K b ; row 1: a a a a a
    std::vector<uint8_t> raw(5 * 2 * 3, 0x40);
    // Picture row y is stored at row 1 − y because rows are bottom-up, and each pixel takes 3
    // bytes.
    auto key = [&](int x, int y) { StoreColour(&raw[((1 - y) * 5 + x) * 3], kColourPureGreen); };
    key(0, 0);
    key(3, 0);
    PayloadFile f(raw, 5, 2, false);
    f.Bitmap.KeyColour = kColourPureGreen;
    f.Bitmap.Lock();
    ASSERT_TRUE(f.Bitmap.HasRuns());
    int count;
    // Runs list the opaque spans of a row. Row 0 (K a a K b) gives Start 1 Length 2 and Start 4
    // Length 1, and row 1 has no key pixels, so it is one run of 5.
    const TPixelRun* runs = f.Bitmap.RowRuns(0, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(runs[0].Start, 1);
    EXPECT_EQ(runs[0].Length, 2);
    EXPECT_EQ(runs[1].Start, 4);
    EXPECT_EQ(runs[1].Length, 1);
    runs = f.Bitmap.RowRuns(1, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(runs[0].Length, 5);
}
