/*
 * Tests reading pictures from the graphics file format, merging two files in the sprite registry,
 * splitting animated map pictures into frames and the whole start-up graphics load. Files are
 * built in memory by WriteGfx and opened from a stream, or written to a temporary folder when
 * LoadGraphics needs paths. Pixels are read through PixelOf, which locks a picture so that it
 * loads first. CompleteSet supplies every picture that start-up requires and lets a test change or
 * remove entries to check the error each gap raises.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "client/graphics/Graphics.h"
#include "client/graphics/MapPictures.h"
#include "client/graphics/SpriteRegistry.h"
#include "library/GfxFile.h"
#include "support/GfxTestFile.h"

namespace {

std::unique_ptr<GfxFile> FileOf(const std::vector<GfxEntry>& entries) {
    auto f = std::make_unique<GfxFile>();
    f->OpenStream(StreamOf(WriteGfx(entries)));
    return f;
}

// Takes raw bytes, so a test can open a file cut short at any byte.
std::unique_ptr<GfxFile> FileOfBytes(const std::vector<uint8_t>& bytes) {
    auto f = std::make_unique<GfxFile>();
    f->OpenStream(StreamOf(bytes));
    return f;
}

// Rows are stored bottom-up at 3 bytes a pixel, so y is flipped: in a 3 x 2 picture, pixel (2, 1)
// starts at byte (2 - 1 - 1) * 9 + 6 = 6. When locking leaves no pixels the result is 0xFFFFFFFF,
// which no 24-bit colour can equal.
uint32_t PixelOf(TSpriteBitmap* b, int x, int y) {
    b->Lock();
    if (!b->Pixels) return 0xFFFFFFFF;
    return LoadColour(b->Pixels + (b->Height - 1 - y) * b->Width * 3 + x * 3);
}

}  // namespace

TEST(GfxFile, IndexesRecordsAndLoadsRawAndCompressedPayloads) {
    GfxEntry raw;
    raw.Width = 3;
    raw.Height = 2;
    raw.Key = 0x00FF00;
    raw.Group = 26;
    raw.Index = 7;
    raw.Name = "ar8b65";
    raw.TagX = -5;
    raw.TagY = 300;
    // Pixel (2, 1) is 0x020000 + 0x000100 + 1 = 0x020101, the value checked below.
    raw.Pixels = PicturePixels(3, 2, [](int x, int y) { return 0x010000u * x + 0x000100u * y + 1; });
    GfxEntry packed;
    packed.Width = 40;
    packed.Height = 30;
    packed.Key = 0xFF00FF;
    packed.Group = 3;
    packed.Index = 1;
    packed.Compress = true;
    packed.Pixels = PicturePixels(40, 30, [](int x, int y) { return (x / 8 + y / 8) % 2 ? 0xFFu : 0u; });
    auto f = FileOf({raw, packed});
    ASSERT_EQ(f->Pictures.Count(), 2);
    TSpriteBitmap* a = f->Pictures[0];
    EXPECT_EQ(a->Width, 3);
    EXPECT_EQ(a->Height, 2);
    EXPECT_EQ(a->KeyColour, 0x00FF00u);
    EXPECT_EQ(a->TagX, -5);
    EXPECT_EQ(a->TagY, 300);
    EXPECT_EQ(a->Group, 26);
    EXPECT_EQ(a->Index, 7);
    EXPECT_EQ(a->Name, "ar8b65");
    // 3 x 2 pixels at 3 bytes each give 18 stored bytes, since this entry is not compressed.
    EXPECT_EQ(a->StoredSize, 18u);
    // The payloads follow a 9-byte header and one 26-byte record per picture, the first record
    // longer by its six-byte name.
    EXPECT_EQ(a->PayloadOffset, 9 + 26 + 6 + 26);
    TSpriteBitmap* b = f->Pictures[1];
    EXPECT_TRUE(b->Compressed);
    EXPECT_LT(b->StoredSize, 40u * 30 * 3);
    // Payloads are laid out in record order, so the second begins right after the first's 18
    // bytes.
    EXPECT_EQ(b->PayloadOffset, a->PayloadOffset + 18);
    // Load the later one first: each load seeks on its own.
    EXPECT_EQ(PixelOf(b, 9, 0), 0xFFu);
    // Checkerboard of 8-pixel squares: (9, 0) gives 9 / 8 + 0 = 1, odd, hence 0xFF; (0, 0) gives
    // 0.
    EXPECT_EQ(PixelOf(b, 0, 0), 0u);
    EXPECT_EQ(PixelOf(a, 2, 1), 0x020101u);
}

TEST(GfxFile, DamagedFilesKeepWhatCanBeRead) {
    GfxEntry good;
    good.Width = 4;
    good.Height = 4;
    good.Fill = 0x112233;
    GfxEntry shortPack = good;  // decompresses to 4 x 3 pixels, not 4 x 4
    shortPack.Index = 2;
    shortPack.Compress = true;
    shortPack.Pixels = PicturePixels(4, 3, [](int, int) { return 0x445566u; });
    GfxEntry pastEnd = good;
    pastEnd.Index = 3;
    // The record claims more stored bytes than the file holds, so loading finds no payload and the
    // picture yields no pixels.
    pastEnd.StoredDelta = 5;  // claims 5 more bytes than the file holds
    {
        auto f = FileOf({good, shortPack, pastEnd});
        ASSERT_EQ(f->Pictures.Count(), 3);
        EXPECT_EQ(PixelOf(f->Pictures[0], 3, 3), 0x112233u);
        // A payload that decompresses to fewer pixels than the record's size leaves no pixels and
        // marks the picture Broken.
        EXPECT_EQ(PixelOf(f->Pictures[1], 0, 0), 0xFFFFFFFFu);
        EXPECT_TRUE(f->Pictures[1]->Broken);
        EXPECT_EQ(PixelOf(f->Pictures[2], 0, 0), 0xFFFFFFFFu);
    }
    const auto whole = WriteGfx({good, good, good});
    struct Case {
        size_t keep;  // bytes of the file kept
        int pictures;
    };
    // An index cut inside a record keeps the records before it.
    const Case kCases[] = {{0, 0}, {5, 0}, {9, 0}, {9 + 26, 1}, {9 + 26 + 25, 1}, {9 + 3 * 26 - 1, 2}, {9 + 3 * 26, 3}};
    for (const auto& c : kCases) {
        auto f = FileOfBytes({whole.begin(), whole.begin() + static_cast<long>(c.keep)});
        EXPECT_EQ(f->Pictures.Count(), c.pictures) << c.keep;
        for (auto* n = f->Pictures.FirstNode(); n; n = n->Next) {
            // The cut files hold no payloads, so every listed picture locks without pixels.
            n->Item->Lock();  // payloads are gone: unusable, never a crash
            EXPECT_EQ(n->Item->Pixels, nullptr);
        }
    }
}

TEST(SpriteRegistry, SecondFileComesFirstAndGroupsKeepOrder) {
    GfxEntry a1 = Entry(1, 5, "one", 0x000001);
    GfxEntry a2 = Entry(2, 5, "two", 0x000002);
    GfxEntry a3 = Entry(27, 5, "", 0x000003);
    GfxEntry b1 = Entry(1, 5, "one", 0x0000B1);
    GfxEntry b2 = Entry(1, 6, "", 0x0000B2);
    SpriteRegistry r;
    // The second file's (1, 5) overrides the first file's in Find, yet All still holds all five
    // records.
    r.Adopt(FileOf({a1, a2, a3}), FileOf({b1, b2}));
    EXPECT_EQ(r.All.Count(), 5);
    EXPECT_EQ(PixelOf(r.Find(1, 5), 0, 0), 0x0000B1u);
    EXPECT_EQ(PixelOf(r.Find(2, 5), 0, 0), 0x000002u);
    EXPECT_EQ(r.Find(1, 7), nullptr);
    // Group 27 and group 0 find nothing, even though (27, 5) is in the first file.
    EXPECT_EQ(r.Find(27, 5), nullptr);
    EXPECT_EQ(r.Find(0, 5), nullptr);
    // Group 1 holds both files' (1, 5) records and (1, 6).
    EXPECT_EQ(r.Group(1).Count(), 3);
    EXPECT_EQ(PixelOf(SpriteRegistry::FindByName(r.All, "one"), 0, 0), 0x0000B1u);
    EXPECT_EQ(SpriteRegistry::FindByName(r.All, "On"), nullptr);
    // GroupList builds a new list owned by the caller, holding the same pointers in the same order
    // as Group(1).
    std::unique_ptr<LinkedList<TSpriteBitmap>> g1(SpriteRegistry::GroupList(r.All, 1));
    ASSERT_EQ(g1->Count(), 3);
    EXPECT_EQ(g1->Items(2), r.Group(1).Items(2));

    SpriteRegistry empty;
    empty.Adopt(FileOf({}), FileOf({}));
    EXPECT_EQ(empty.All.Count(), 0);
    EXPECT_EQ(empty.Find(1, 1), nullptr);
}

TEST(SpriteRegistry, SweepUnloadsOnlyPicturesUnusedForAMinute) {
    // The tick source is replaced by a static counter and restored at the end; an ASSERT failure
    // in between would leave it replaced.
    static uint32_t now = 0;
    auto saved = TSpriteBitmap::TickCount;
    TSpriteBitmap::TickCount = [] { return now; };
    SpriteRegistry r;
    r.Adopt(FileOf({Entry(1, 1), Entry(1, 2)}), FileOf({}));
    now = 1000;
    r.Find(1, 1)->Lock();
    now = 30000;
    r.Find(1, 2)->Lock();
    // At 61000 the picture used at 1000 is 60000 old and unloads; the one used at 30000 is 31000
    // old and stays; by 90000 that one is 60000 old too and the sweep unloads exactly it.
    EXPECT_EQ(r.SweepUnused(61000), 1);
    EXPECT_FALSE(r.Find(1, 1)->Loaded);
    EXPECT_TRUE(r.Find(1, 2)->Loaded);
    EXPECT_EQ(r.SweepUnused(90000), 1);
    TSpriteBitmap::TickCount = saved;
}

namespace {

// Everything start-up requires, as 1 x 1 pictures, plus the changes a test asks for.
std::vector<GfxEntry> CompleteSet(const std::function<void(GfxEntry&)>& change = nullptr) {
    // Ground tiles are group 3, indexes 1 to 866; scenery is group 4 from 2 to 570; wall parts are
    // group 6 from 2 to 1095; every font gets 224 glyphs, 3 high and c % 5 + 1 wide.
    std::vector<GfxEntry> all;
    for (int k = 1; k <= 866; ++k) all.push_back(Entry(3, static_cast<uint16_t>(k)));
    for (int s = 2; s <= 570; ++s) all.push_back(Entry(4, static_cast<uint16_t>(s)));
    for (int r = 2; r <= 1095; ++r) all.push_back(Entry(6, static_cast<uint16_t>(r)));
    uint16_t index = 1;
    for (const char* font : FontTable::kFontNames)
        for (int c = 32; c < 256; ++c)
            all.push_back(Entry(26, index++, font + std::to_string(c), 0, static_cast<int16_t>(c % 5 + 1), 3));
    if (change)
        for (auto& e : all) change(e);
    return all;
}

// The folder name joins the process id and the test name, so concurrent runs and tests write
// separate files; the folder is left in place afterwards.
std::string WriteFolder(const std::vector<GfxEntry>& gfx, const std::vector<GfxEntry>& gfx2) {
    auto dir =
        std::filesystem::temp_directory_path() / ("tarnel-gfx-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const std::vector<GfxEntry>& entries) {
        auto bytes = WriteGfx(entries);
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    };
    write("gfx.dat", gfx);
    write("gfx2.dat", gfx2);
    return dir.string();
}

}  // namespace

TEST(MapPictures, AnimatedTilesAndWallPartsSplitIntoFourFrames) {
    auto set = CompleteSet([](GfxEntry& e) {
        // A width of 256 splits into four frames 64 wide, while 255 stays one picture; wall part n
        // is record n + 2, so record 535 with width 90 gives four frames 22 wide.
        if (e.Group == 3 && e.Index == 10) e.Width = 256;
        if (e.Group == 3 && e.Index == 11) e.Width = 255;
        if (e.Group == 6 && e.Index == 533 + 2) e.Width = 90;  // animated wall part 533
        if (e.Group == 6 && e.Index == 532 + 2) e.Width = 90;  // a still one
        if ((e.Group == 3 && e.Index == 10) || (e.Group == 6 && e.Index == 535)) {
            e.Height = 2;
            e.Pixels = PicturePixels(e.Width, 2, [](int x, int) { return static_cast<uint32_t>(x); });
        }
    });
    SpriteRegistry r;
    r.Adopt(FileOf(set), FileOf({}));
    MapPictures m;
    m.Build(r);
    // Ground tile 9 is record (3, 10); each frame shows its own quarter, frame i starting at x =
    // 64 * i.
    const AnimatedPicture& tile = m.GroundTiles[9];
    ASSERT_TRUE(tile.Animated);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tile.Frames[i]->Width, 64);
        EXPECT_EQ(tile.Frames[i]->Height, 2);
        EXPECT_EQ(PixelOf(tile.Frames[i], 5, 1), static_cast<uint32_t>(64 * i + 5));
    }
    EXPECT_FALSE(m.GroundTiles[10].Animated);
    EXPECT_EQ(m.GroundTiles[10].Frames[0]->Width, 255);
    const AnimatedPicture& wall = m.WallPartSprites[533];
    ASSERT_TRUE(wall.Animated);
    EXPECT_EQ(wall.Frames[3]->Width, 22);
    // Frame 3 starts at x = 3 * 22 = 66, so its first pixel holds 66.
    EXPECT_EQ(PixelOf(wall.Frames[3], 0, 0), 66u);
    EXPECT_FALSE(m.WallPartSprites[532].Animated);
    // The first scenery slot holds the registry's own record (4, 2), the same pointer.
    EXPECT_EQ(m.SceneryObjects[0], r.Find(4, 2));
}

TEST(LoadGraphics, BuildsEverythingOrNamesWhatIsMissing) {
    EXPECT_NO_THROW(LoadGraphics(WriteFolder(CompleteSet(), {})));
    // The glyph height of 3 given by CompleteSet comes through the global font table.
    EXPECT_EQ(Fonts.TextHeight(0, "A"), 3);

    struct Case {
        int group, index;
        const char* message;
    };
    const Case kCases[] = {
        {3, 866, "missing ground tile picture (3, 866)"},
        {4, 2, "missing scenery picture (4, 2)"},
        {6, 1095, "missing wall part picture (6, 1095)"},
        {26, 1 + 224 * 13 + (200 - 32), "missing glyph ar7b200"},
    };
    for (const auto& c : kCases) {
        auto set = CompleteSet();
        // Removing one required record must make LoadGraphics throw a runtime_error carrying
        // exactly the expected message.
        std::erase_if(set, [&](const GfxEntry& e) { return e.Group == c.group && e.Index == c.index; });
        try {
            LoadGraphics(WriteFolder(set, {}));
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A picture missing from gfx.dat may come from gfx2.dat.
    auto set = CompleteSet();
    // With ground tile (3, 1) gone from the first file, a copy in the second file is enough for
    // the load to succeed.
    std::erase_if(set, [](const GfxEntry& e) { return e.Group == 3 && e.Index == 1; });
    EXPECT_NO_THROW(LoadGraphics(WriteFolder(set, {Entry(3, 1)})));
    // A folder that does not exist also raises runtime_error.
    EXPECT_THROW(LoadGraphics("/nonexistent-folder"), std::runtime_error);
}
