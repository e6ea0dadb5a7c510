// The generated game folder: every picture the client needs, at the sizes the client's crops and
// placements assume, and the same bytes on every run.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "Fonts.h"
#include "Generator.h"
#include "assets/AssetAddresses.h"
#include "gfxgen_support.h"

namespace {

// A missing file gives an empty vector, which the first test's ASSERT_FALSE reports.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads both resource files and parses them into one list of pictures. ByAddress then points into
// that list by (group, index). The pointers stay valid because Pictures is never changed after the
// map is built.
struct GameFolder {
    std::vector<uint8_t> GfxBytes, Gfx2Bytes;
    std::vector<ReadPicture> Pictures;  // gfx2.dat first, as the registry orders them
    std::map<std::pair<int, int>, const ReadPicture*> ByAddress;

    GameFolder() {
        GfxBytes = ReadFile(std::string(TARNEL_GAME_DIR) + "/gfx.dat");
        Gfx2Bytes = ReadFile(std::string(TARNEL_GAME_DIR) + "/gfx2.dat");
        for (auto* bytes : {&Gfx2Bytes, &GfxBytes}) {
            auto read = ReadResourceFile(*bytes);
            // A file that does not parse adds no pictures. Lookups into it then return null, and
            // the tests report that rather than this constructor throwing.
            if (read) Pictures.insert(Pictures.end(), read->begin(), read->end());
        }
        // emplace keeps the first entry for an address, so a gfx2.dat picture is found ahead of a
        // gfx.dat one. NoAddressIsHeldTwice checks that no address is held twice.
        for (const ReadPicture& p : Pictures) ByAddress.emplace(std::pair{p.Group, p.Index}, &p);
    }
    const ReadPicture* Find(int group, int index) const {
        auto it = ByAddress.find({group, index});
        return it == ByAddress.end() ? nullptr : it->second;
    }
};

// Built on first use and shared by every test in the program, so each file is read and parsed
// once.
const GameFolder& Folder() {
    static const GameFolder folder;
    return folder;
}

}  // namespace

TEST(GfxgenAssets, BothFilesParseAndEveryPayloadUnpacks) {
    const GameFolder& f = Folder();
    ASSERT_FALSE(f.GfxBytes.empty());
    ASSERT_FALSE(f.Gfx2Bytes.empty());
    ASSERT_TRUE(ReadResourceFile(f.GfxBytes).has_value());
    ASSERT_TRUE(ReadResourceFile(f.Gfx2Bytes).has_value());
    // Each picture is counted as either compressed or raw, by its Compressed flag.
    size_t compressed = 0, raw = 0;
    for (const ReadPicture& p : f.Pictures) {
        EXPECT_FALSE(p.Pixels.empty()) << "(" << p.Group << ", " << p.Index << ") does not unpack";
        EXPECT_TRUE(p.Width > 0 && p.Height > 0) << "(" << p.Group << ", " << p.Index << ")";
        (p.Compressed ? compressed : raw)++;
    }
    // Both payload forms are in use, so the client's two load paths are exercised.
    EXPECT_GT(compressed, 0u);
    EXPECT_GT(raw, 0u);
}

TEST(GfxgenAssets, NoAddressIsHeldTwice) {
    std::set<std::pair<int, int>> seen;
    for (const ReadPicture& p : Folder().Pictures)
        EXPECT_TRUE(seen.insert({p.Group, p.Index}).second) << "(" << p.Group << ", " << p.Index << ")";
}

// For an entry marked exact, width and height must match the numbers exactly; otherwise they are
// minimums. A missing picture stops the test at the first such address.
TEST(GfxgenAssets, AddressedPicturesCoverTheirCropsAndPlacements) {
    struct Need {
        int group, index, minWidth, minHeight;
        bool exact;
    };
    // Minimum sizes follow from the furthest crop or control placed on the picture; exact ones
    // are sizes the client composes with.
    const Need kNeeds[] = {
        {1, 3, 290, 139, false},  {1, 12, 251, 113, false}, {1, 13, 120, 90, false},  {1, 15, 240, 160, false},
        {1, 16, 182, 290, false}, {1, 17, 272, 142, false}, {1, 19, 341, 224, false}, {1, 20, 341, 224, false},
        {1, 21, 460, 57, false},  {1, 22, 274, 112, false}, {1, 23, 34, 85, false},   {1, 24, 276, 175, false},
        {1, 26, 640, 480, true},  {1, 45, 291, 139, false}, {1, 46, 291, 239, false}, {1, 47, 131, 119, false},
        {2, 26, 72, 209, false},  {2, 28, 303, 403, false}, {2, 29, 483, 120, true},  {2, 30, 16, 75, false},
        {2, 32, 83, 168, false},  {2, 33, 13, 351, false},  {2, 35, 483, 120, true},  {2, 36, 478, 47, false},
        {2, 37, 483, 120, true},  {2, 39, 200, 750, true},  {2, 43, 483, 120, true},  {2, 44, 56, 30, false},
        {2, 45, 483, 120, true},  {2, 49, 483, 120, true},  {2, 51, 540, 281, false}, {2, 52, 252, 256, false},
        {2, 53, 268, 282, false}, {2, 55, 225, 132, false}, {2, 58, 385, 420, false}, {2, 59, 439, 61, false},
        {2, 60, 484, 580, true},  {2, 62, 188, 242, false}, {2, 63, 483, 120, true},  {2, 68, 26, 26, false},
        {2, 69, 17, 32, false},   {2, 71, 571, 376, false}, {2, 72, 1, 1, false},     {2, 73, 24, 5, true},
        {2, 74, 24, 5, true},     {2, 75, 23, 4, true},     {2, 76, 23, 4, true},     {2, 77, 1, 5, false},
        {2, 78, 4, 1, false},     {2, 79, 4, 19, false},    {2, 80, 4, 18, false},    {2, 81, 64, 38, true},
        {2, 82, 20, 294, false},  {2, 83, 336, 19, false},  {2, 84, 60, 15, false},   {2, 85, 272, 181, false},
        {2, 86, 90, 30, false},   {2, 89, 640, 10, true},   {2, 90, 1, 290, false},   {2, 91, 1, 290, false},
        {2, 92, 640, 150, false},
    };
    for (const Need& n : kNeeds) {
        const ReadPicture* p = Folder().Find(n.group, n.index);
        ASSERT_NE(p, nullptr) << "(" << n.group << ", " << n.index << ") missing";
        if (n.exact) {
            EXPECT_EQ(p->Width, n.minWidth) << "(" << n.group << ", " << n.index << ")";
            EXPECT_EQ(p->Height, n.minHeight) << "(" << n.group << ", " << n.index << ")";
        } else {
            EXPECT_GE(p->Width, n.minWidth) << "(" << n.group << ", " << n.index << ")";
            EXPECT_GE(p->Height, n.minHeight) << "(" << n.group << ", " << n.index << ")";
        }
    }
    // The menu buttons and side pictures only need to exist; their sizes are not checked.
    for (int k = 4; k <= 11; ++k) EXPECT_NE(Folder().Find(1, k), nullptr) << "menu button " << k;
    for (int k = 37; k <= 44; ++k) EXPECT_NE(Folder().Find(1, k), nullptr) << "side picture " << k;
    // The game screen's frame leaves the interface area starting where the world view ends.
    const ReadPicture* side = Folder().Find(2, 91);
    const ReadPicture* hud = Folder().Find(2, 92);
    ASSERT_TRUE(side && hud);
    // The 10-pixel strip, the side picture and the interface picture must fill the 480 rows
    // exactly. For example, a side 290 high leaves the interface picture 180 high.
    EXPECT_EQ(10 + side->Height + hud->Height, 480);
}

// Unlike the table above, these sizes are computed from the constants in assets. For example, the
// damage digits strip is ten digits wide and two digit heights tall. Every size must match
// exactly.
TEST(GfxgenAssets, ChosenAddressesHoldTheirDocumentedSizes) {
    namespace A = assets;
    struct Need {
        A::PictureAddress at;
        int width, height;
    };
    const Need kNeeds[] = {
        {A::kSelectionMarker, 64, 32},
        {A::kHealthBars, A::kHealthBarWidth, A::kHealthBarHeight * A::kHealthLevels},
        {A::kDamageDigits, A::kDigitWidth * 10, A::kDigitHeight * 2},
        {A::kSpeechBubble, A::kBubbleSource, A::kBubbleSource},
        {A::kSpellIcons, 2 * A::kSpellIconSize, A::kSpellIconSize * A::kSpellIconRows},
        {A::kItemRow, A::kItemRowWidth, A::kItemRowHeight},
        {A::kPaperdollMale, A::kPaperdollWidth, A::kPaperdollHeight},
        {A::kPaperdollFemale, A::kPaperdollWidth, A::kPaperdollHeight},
        {A::kPlayerMenu, 2 * A::kPlayerMenuButtonWidth, A::kPlayerMenuButtonHeight * A::kPlayerMenuButtons},
        {A::kReputationButtons, 3 * A::kReputationButtonSize, 2 * A::kReputationButtonSize},
        {A::kNpcMenuSymbols, A::kNpcMenuSymbolSize * A::kNpcMenuSymbolCount, A::kNpcMenuSymbolSize},
        {A::kScrollThumb, 16, 15},
    };
    for (const Need& n : kNeeds) {
        const ReadPicture* p = Folder().Find(n.at.Group, n.at.Index);
        ASSERT_NE(p, nullptr) << "(" << n.at.Group << ", " << n.at.Index << ") missing";
        EXPECT_EQ(p->Width, n.width) << "(" << n.at.Group << ", " << n.at.Index << ")";
        EXPECT_EQ(p->Height, n.height) << "(" << n.at.Group << ", " << n.at.Index << ")";
    }
}

TEST(GfxgenAssets, EveryFontHasAllGlyphsOfOneHeightInBlackInk) {
    // Glyphs are found by name within the glyph group. A later picture with the same name replaces
    // an earlier one here.
    std::map<std::string, const ReadPicture*> byName;
    for (const ReadPicture& p : Folder().Pictures)
        if (p.Group == assets::kGroupGlyphs) byName[p.Name] = &p;
    for (const char* font : assets::kFontNames) {
        int height = -1;
        for (int code = assets::kFirstGlyph; code <= assets::kLastGlyph; ++code) {
            std::string name = font + std::to_string(code);
            auto it = byName.find(name);
            ASSERT_NE(it, byName.end()) << name << " missing";
            const ReadPicture& g = *it->second;
            // The first glyph of each font sets the height every other glyph of that font must
            // share.
            if (height < 0) height = g.Height;
            EXPECT_EQ(g.Height, height) << name;
            EXPECT_GE(g.Width, 1) << name;
            EXPECT_NE(g.Key, 0u) << name << ": a black key would hide the ink";
            bool ink = false, other = false;
            for (size_t i = 0; i + 2 < g.Pixels.size(); i += 3) {
                // A pixel counts as ink only when all three bytes are zero. Any other colour must
                // equal the glyph's key.
                uint32_t c = g.Pixels[i + 2] | g.Pixels[i + 1] << 8 | g.Pixels[i] << 16;
                if (c == 0)
                    ink = true;
                else if (c != g.Key)
                    other = true;
            }
            EXPECT_FALSE(other) << name << " has pixels that are neither ink nor key";
            // Only codes 33 to 126 must have ink. Every other code, space included, may be drawn
            // blank.
            bool blank = code == 32 || code == 160;
            if (!blank && code >= 33 && code <= 126) {
                EXPECT_TRUE(ink) << name << " has no ink";
            }
        }
    }
}

TEST(GfxgenAssets, GlyphsAreTheCodePagesCharacters) {
    // Windows-1252: the euro sign at 128, the German sharp s at 223, unused 129 has no character.
    EXPECT_EQ(gfxgen::Cp1252ToUnicode(128), 0x20ACu);
    EXPECT_EQ(gfxgen::Cp1252ToUnicode(129), 0u);
    EXPECT_EQ(gfxgen::Cp1252ToUnicode(159), 0x0178u);
    EXPECT_EQ(gfxgen::Cp1252ToUnicode(223), 0x00DFu);
    EXPECT_EQ(gfxgen::Cp1252ToUnicode(65), 65u);
}

// Runs the whole generator in memory and compares its output byte for byte with the files on disk.
// A change to the generator or its fonts that has not been rebuilt into the game folder, or output
// that differs between runs, fails here.
TEST(GfxgenAssets, GenerationIsByteIdenticalToTheBuiltFiles) {
    gfxgen::FontRenderer fonts;
    gfxgen::PictureSet set = gfxgen::GeneratePictures(fonts);
    EXPECT_TRUE(set.Gfx.Build() == Folder().GfxBytes) << "gfx.dat differs from a fresh generation";
    EXPECT_TRUE(set.Gfx2.Build() == Folder().Gfx2Bytes) << "gfx2.dat differs from a fresh generation";
}

TEST(GfxgenAssets, MapTablesAreCompleteAndDrawable) {
    const GameFolder& f = Folder();
    // Ground tile k is stored at index k + 1 in the ground group.
    for (int k = 0; k < assets::kGroundTileCount; ++k) {
        const ReadPicture* p = f.Find(assets::kGroupGround, k + 1);
        ASSERT_NE(p, nullptr) << "ground " << k;
        bool animated = assets::GroundTileInfo(k).Animated;
        // Animated ground tiles take the animated width; every other tile is 64 wide. All are 32
        // high.
        EXPECT_EQ(p->Width, animated ? assets::kAnimatedTileWidth : 64) << "ground " << k;
        EXPECT_EQ(p->Height, 32) << "ground " << k;
        EXPECT_EQ(p->Key, 0u) << "ground " << k;
        // Corners are black (so the tile below shows and is picked); the diamond has no pure
        // black pixel (so the mouse picks this tile there). Rows are stored bottom-up.
        auto at = [&](int x, int y) {
            // Row y from the top is stored row 31 - y. So, on a 64-wide tile, at(63, 31) reads
            // stored row 0 at byte (0 * 64 + 63) * 3 = 189. For an animated tile, the same x and y
            // fall within its first 64 columns.
            size_t i = (static_cast<size_t>(31 - y) * p->Width + x) * 3;
            return p->Pixels[i] | p->Pixels[i + 1] << 8 | p->Pixels[i + 2] << 16;
        };
        EXPECT_EQ(at(0, 0), 0u) << "ground " << k;
        EXPECT_EQ(at(63, 31), 0u) << "ground " << k;
        // The centre and points just inside the left and top tips of the diamond must not be pure
        // black.
        EXPECT_NE(at(32, 16), 0u) << "ground " << k;
        EXPECT_NE(at(2, 16), 0u) << "ground " << k;
        EXPECT_NE(at(32, 1), 0u) << "ground " << k;
    }
    // Scenery s is stored at index s + 2; wall parts below use the same offset.
    for (int s = 0; s < assets::kSceneryCount; ++s)
        EXPECT_NE(f.Find(assets::kGroupScenery, s + 2), nullptr) << "scenery " << s;
    for (int r = 0; r < assets::kWallPartCount; ++r) {
        const ReadPicture* p = f.Find(assets::kGroupWallParts, r + 2);
        ASSERT_NE(p, nullptr) << "wall part " << r;
        if (assets::IsAnimatedWallPart(r)) {
            // Animated wall parts must be a width divisible by four.
            EXPECT_EQ(p->Width % 4, 0) << "wall part " << r;
        }
    }
    // An open door has the same side and size as its closed form, so it opens in place.
    for (auto [closed, open] : assets::kDoorPairs) {
        // Only the side and the width are compared here, each looked up in group 6 at the part
        // number plus 2.
        EXPECT_EQ(assets::WallSide(closed), assets::WallSide(open)) << closed;
        EXPECT_EQ(f.Find(6, closed + 2)->Width, f.Find(6, open + 2)->Width) << closed;
    }
}
