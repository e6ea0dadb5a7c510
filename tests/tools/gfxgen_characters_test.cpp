// Characters, NPC sets and item pictures in the generated game folder: complete, at the sizes the
// game cuts them with, and lined up when stacked at the layer offsets of the address table.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "Compose.h"
#include "assets/AssetAddresses.h"
#include "content/Content.h"
#include "gfxgen_support.h"

namespace A = assets;
using gfxgen::Image;

namespace {

struct Pictures {
    std::map<std::pair<int, int>, Image> ByAddress;
    Pictures() {
        // The folder is whatever TARNEL_GAME_DIR names. If gfx.dat is absent, the stream yields no
        // bytes, the reader rejects the file, and the map stays empty.
        std::ifstream in(std::string(TARNEL_GAME_DIR) + "/gfx.dat", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        auto read = ReadResourceFile(bytes);
        // When the file cannot be parsed, no picture is stored. Every Find then returns null, so
        // each test fails at its ASSERT_NE instead of dereferencing anything.
        if (!read) return;
        for (const ReadPicture& p : *read) {
            // The image starts with every pixel 0 and carries the picture's key colour, so a
            // picture whose bytes could not be unpacked still gets an entry of the right size.
            Image img(p.Width, p.Height, 0, p.Key);
            // Pixels is empty when unpacking failed, so this size check keeps the loop from
            // reading past it. For example, a 4 x 2 picture needs exactly 24 bytes.
            if (p.Pixels.size() == img.Pixels.size() * 3)
                for (int y = 0; y < p.Height; ++y)
                    for (int x = 0; x < p.Width; ++x) {
                        // The stored rows run bottom-up, so image row y reads stored row
                        // Height-1-y. In a 20-row picture, row 0 comes from stored row 19. Each
                        // pixel's bytes are blue, green, red, so i+2 holds red.
                        size_t i = (static_cast<size_t>(p.Height - 1 - y) * p.Width + x) * 3;
                        img.Pixels[static_cast<size_t>(y) * p.Width + x] =
                            gfxgen::Rgb(p.Pixels[i + 2], p.Pixels[i + 1], p.Pixels[i]);
                    }
            // emplace keeps the first picture when an address appears twice.
            ByAddress.emplace(std::pair{int(p.Group), int(p.Index)}, std::move(img));
        }
    }
    // The returned pointer points into the map of the static instance, so it stays valid for the
    // whole test run.
    const Image* Find(int group, int index) const {
        auto it = ByAddress.find({group, index});
        return it == ByAddress.end() ? nullptr : &it->second;
    }
    // Capturing this is sound only because All() hands out a function-local static that outlives
    // every caller.
    gfxgen::PictureLookup Lookup() const {
        return [this](int g, int i) { return Find(g, i); };
    }
};

const Pictures& All() {
    // The file is read once, on first use, and every test shares the result.
    static const Pictures pictures;
    return pictures;
}

struct Box {
    // The box starts inverted, so the first pixel found sets both ends of each axis. If no pixel
    // is found, X1 stays below X0 and Empty reports it. The ends are inclusive: one pixel at x 5
    // gives X0 = X1 = 5, which is not empty.
    int X0 = 1 << 20, Y0 = 1 << 20, X1 = -(1 << 20), Y1 = -(1 << 20);
    bool Empty() const { return X1 < X0; }
    // For example, x 10 to 13 gives 11.5.
    double CentreX() const { return (X0 + X1) / 2.0; }
};

/// Bounding box of the non-key pixels of rows [fromRow, toRow] and columns [fromCol, toCol],
/// moved by (dx, dy).
Box Bounds(const Image& img, int dx = 0, int dy = 0, int fromRow = 0, int toRow = 1 << 20, int fromCol = 0,
           int toCol = 1 << 20) {
    Box b;
    // The limits are clamped to the image, so the default 1 << 20 means "to the last row or
    // column", and a negative start begins at 0.
    for (int y = std::max(0, fromRow); y < img.Height && y <= toRow; ++y)
        for (int x = std::max(0, fromCol); x < img.Width && x <= toCol; ++x)
            if (!img.IsKey(x, y)) {
                // dx and dy move the box into another picture's coordinates, such as the body's
                // when a layer offset is applied, without copying any pixels.
                b.X0 = std::min(b.X0, x + dx), b.X1 = std::max(b.X1, x + dx);
                b.Y0 = std::min(b.Y0, y + dy), b.Y1 = std::max(b.Y1, y + dy);
            }
    return b;
}

// Directions 3 and 4 are mirrored copies of the stored pictures. A missing picture gives an empty
// image, whose box is empty, so the layer checks fail instead of crashing.
Image Worn(A::WornKind kind, int gender, int appearance, int frame, int direction) {
    const Image* p = All().Find(A::WornGroup(kind, gender), A::WornIndex(appearance, frame, direction));
    if (!p) return {};
    return direction >= 3 ? p->Mirrored() : *p;
}

}  // namespace

TEST(GfxgenCharacters, SheetsHoldTheirCellGeometry) {
    for (const A::BodySheet& sheet : A::kBodySheets) {
        const Image* p = All().Find(A::kGroupBodies, sheet.Index);
        ASSERT_NE(p, nullptr) << "body sheet " << sheet.Index;
        // Each sheet is 4 x kinds cells wide. For example, 2 kinds of 20-pixel cells must make a
        // sheet 160 pixels wide.
        EXPECT_EQ(p->Width, 4 * sheet.Kinds * sheet.CellWidth) << sheet.Index;
        EXPECT_EQ(p->Height, A::kSkinRows * sheet.CellHeight) << sheet.Index;
    }
    const Image* faces = All().Find(A::kFaces.Group, A::kFaces.Index);
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->Width, 2 * A::kFacesPerGender * A::kFaceWidth);
    EXPECT_EQ(faces->Height, A::kSkinRows * A::kFaceHeight);
    for (int gender = 0; gender < 2; ++gender)
        for (int index = 1; index <= 2 * A::kBackHairOffset; ++index) {
            const Image* hair = All().Find(A::HairGroup(gender), index);
            ASSERT_NE(hair, nullptr) << "hair " << gender << "/" << index;
            EXPECT_EQ(hair->Key, 0u);
        }
}

TEST(GfxgenCharacters, EveryWornAppearanceHasBothViewsOfEveryFrameInBothGenders) {
    int checked = 0;
    for (const Tarn_ItemData& item : Content::Items()) {
        std::optional<A::WornKind> kind;
        switch (item.Category) {
            case 2:
            case 3: kind = A::WornKind::Armour; break;
            case 7: kind = A::WornKind::Boots; break;
            case 6: kind = A::WornKind::Hat; break;
            case 5:
            case 8:
            case 18: kind = A::WornKind::Weapon; break;
            case 17: kind = A::WornKind::Shield; break;
            default: break;
        }
        // Items of other categories, and items with a negative WornGraphic, have no worn picture.
        if (!kind || item.WornGraphic < 0) continue;
        for (int gender = 0; gender < 2; ++gender)
            for (int frame = 0; frame <= 10; ++frame)
                for (int direction = 1; direction <= 2; ++direction) {
                    const Image* p =
                        All().Find(A::WornGroup(*kind, gender), A::WornIndex(item.WornGraphic, frame, direction));
                    ASSERT_NE(p, nullptr)
                        << item.Name << " gender " << gender << " frame " << frame << " direction " << direction;
                    EXPECT_EQ(p->Key, 0u) << item.Name;
                    ++checked;
                }
        // Standing, the item shows something (it is drawn at all).
        EXPECT_FALSE(Bounds(Worn(*kind, 0, item.WornGraphic, 0, 1)).Empty()) << item.Name;
    }
    // This keeps the test from passing when no item has a worn picture.
    EXPECT_GT(checked, 0);
}

// The layers follow the head and feet of the body in every frame, direction and gender, which is
// what makes one worn picture per frame fit both genders' bodies.
TEST(GfxgenCharacters, LayersLineUpWithTheBodyInEveryFrameAndDirection) {
    constexpr int kArmour = 4, kBoots = 2, kHelm = 22;  // Leather Armor, Leather Boots, Steel Helm
    for (int gender = 0; gender < 2; ++gender)
        for (int frame = 0; frame <= 10; ++frame)
            for (int direction = 1; direction <= 4; ++direction) {
                SCOPED_TRACE(testing::Message()
                             << "gender " << gender << " frame " << frame << " direction " << direction);
                Image body = gfxgen::BodyPicture(All().Lookup(), gender, 0, frame, direction);
                ASSERT_GT(body.Width, 0);
                Box whole = Bounds(body);
                // The head is the top of the figure's middle columns (raised hands are wider out).
                int mid = static_cast<int>(whole.CentreX());
                // The top of the figure is taken from 7 columns around the centre, and the head
                // from the 9 rows below that top across 13 columns. For example, with mid 20 these
                // are columns 17 to 23, then 14 to 26.
                Box top = Bounds(body, 0, 0, 0, 1 << 20, mid - 3, mid + 3);
                Box head = Bounds(body, 0, 0, top.Y0, top.Y0 + 8, mid - 6, mid + 6);
                // The offset moves a layer's pixel into body coordinates. Bounds adds it, and the
                // armour check below subtracts it to go back the other way.
                auto at = [&](A::CharLayer l) { return A::CharLayerOffset(l, frame, direction, gender); };

                const Image* hairPic = All().Find(A::HairGroup(gender), A::HairIndex(0, 0, direction));
                ASSERT_NE(hairPic, nullptr);
                Box hair = Bounds(*hairPic, at(A::CharLayer::Hair).Dx, at(A::CharLayer::Hair).Dy);
                EXPECT_NEAR(hair.CentreX(), head.CentreX(), 2.0) << "hair off the head";
                // The hair's top must be within 3 rows of the head's top.
                EXPECT_NEAR(hair.Y0, head.Y0, 3) << "hair not on top of the head";

                Image hat = Worn(A::WornKind::Hat, gender, kHelm, frame, direction);
                Box helm = Bounds(hat, at(A::CharLayer::Hat).Dx, at(A::CharLayer::Hat).Dy);
                EXPECT_NEAR(helm.CentreX(), head.CentreX(), 2.0) << "helm off the head";
                EXPECT_LE(helm.Y0, head.Y0) << "helm below the head's top";
                // Together with the line above, the helm must reach the head's top and cover at
                // least its first 4 rows.
                EXPECT_GE(helm.Y1, head.Y0 + 4) << "helm above the head";

                Image boots = Worn(A::WornKind::Boots, gender, kBoots, frame, direction);
                Box feet = Bounds(boots, at(A::CharLayer::Boots).Dx, at(A::CharLayer::Boots).Dy);
                EXPECT_NEAR(feet.Y1, whole.Y1, 2) << "boots not at the feet";
                // The boots may stand out at most 3 pixels past the figure's sides.
                EXPECT_GE(feet.X0, whole.X0 - 3);
                EXPECT_LE(feet.X1, whole.X1 + 3);

                // The armour covers the chest: most body pixels a few rows below the neck.
                Image armour = Worn(A::WornKind::Armour, gender, kArmour, frame, direction);
                A::LayerOffset ao = at(A::CharLayer::Armour);
                // The sampled row lies 16 rows below the top of the head.
                int row = head.Y0 + 16, bodyPixels = 0, covered = 0;
                for (int x = 0; x < body.Width; ++x) {
                    if (body.IsKey(x, row)) continue;
                    ++bodyPixels;
                    int ax = x - ao.Dx, ay = row - ao.Dy;
                    // Inside comes first, so IsKey is never asked about a point outside the armour
                    // picture.
                    if (armour.Inside(ax, ay) && !armour.IsKey(ax, ay)) ++covered;
                }
                EXPECT_GT(bodyPixels, 0);
                // This is the integer form of covered / bodyPixels >= 0.8, which needs no
                // division. For example, 10 body pixels need 8 covered.
                EXPECT_GE(covered * 10, bodyPixels * 8) << "armour leaves the chest bare";
            }
}

TEST(GfxgenCharacters, HatsShowOrHideTheHairAsFlagged) {
    // Two looks that differ only in hair colour compose differently exactly when hair is drawn.
    struct Case {
        int hat;
        bool hairShows;
    };
    const Case kCases[] = {
        {255, true},  // no hat
        {22, false},  // Steel Helm hides the hair
        {2, true},    // Leather Cap: hair below the brim
        {31, true},   // Elven Circlet: hair drawn over it
    };
    for (const Case& c : kCases)
        for (int direction = 1; direction <= 4; ++direction) {
            // The two looks differ only in HairColour, so any pixel difference comes from hair
            // that was drawn.
            gfxgen::CharacterLook a{0, 1, 0, 4}, b = a;
            a.Hat = b.Hat = c.hat;
            b.HairColour = 5;
            Image ia(80, 100, gfxgen::Rgb(90, 120, 70)), ib = ia;
            gfxgen::ComposeCharacter(ia, All().Lookup(), a, 0, direction, 8, 60);
            gfxgen::ComposeCharacter(ib, All().Lookup(), b, 0, direction, 8, 60);
            EXPECT_EQ(ia.Pixels != ib.Pixels, c.hairShows) << "hat " << c.hat << " direction " << direction;
        }
    // A cutting hat leaves no hair above its brim: the cap over short hair shows less hair than
    // the same hair bare.
    auto hairPixels = [](int hat) {
        gfxgen::CharacterLook a{0, 1, 0, 4}, b = a;
        a.Hat = b.Hat = hat;
        b.HairColour = 5;
        Image ia(80, 100, gfxgen::Rgb(90, 120, 70)), ib = ia;
        gfxgen::ComposeCharacter(ia, All().Lookup(), a, 0, 1, 8, 60);
        gfxgen::ComposeCharacter(ib, All().Lookup(), b, 0, 1, 8, 60);
        int n = 0;
        for (size_t i = 0; i < ia.Pixels.size(); ++i) n += ia.Pixels[i] != ib.Pixels[i];
        return n;
    };
    EXPECT_LT(hairPixels(2), hairPixels(255));
}

TEST(GfxgenCharacters, NpcSetsAreStripsOfEightFramesWithTheIdleMarkerInBothViews) {
    int withoutIdle = 0;
    for (int set = 0; set < A::kNpcSetCount; ++set) {
        bool idle[2] = {};
        for (int view = 0; view < 2; ++view) {
            A::PictureAddress at = A::NpcStrip(set, view);
            const Image* p = All().Find(at.Group, at.Index);
            ASSERT_NE(p, nullptr) << "set " << set << " view " << view;
            // For example, with 8 frames a 256-wide strip gives w 32, and frame 1 spans columns 32
            // to 63.
            ASSERT_EQ(p->Width % A::kNpcFrames, 0) << "set " << set;
            int w = p->Width / A::kNpcFrames;
            bool black = true;
            for (int y = 0; y < p->Height; ++y)
                for (int x = w; x < 2 * w; ++x) black = black && p->Get(x, y) == 0;
            idle[view] = !black;
            for (int f = 0; f < A::kNpcFrames; ++f) {
                // A strip whose frame 1 is all black has no idle frame, so that frame is allowed
                // to be empty.
                if (f == 1 && black) continue;
                EXPECT_FALSE(Bounds(p->Crop(f * w, 0, w, p->Height)).Empty())
                    << "set " << set << " frame " << f << " is empty";
            }
        }
        EXPECT_EQ(idle[0], idle[1]) << "set " << set << ": the views disagree about the idle frame";
        withoutIdle += !idle[0];
    }
    // Some sets must lack the idle frame, but fewer than half of them.
    EXPECT_GT(withoutIdle, 0);
    EXPECT_LT(withoutIdle, A::kNpcSetCount / 2);
}

TEST(GfxgenCharacters, ItemPicturesFitTheTileAndTheInventoryCells) {
    for (const Tarn_ItemData& item : Content::Items()) {
        // Graphic numbers of 0 or below mean the item has no such picture.
        if (item.IconGraphic > 0) {
            const Image* small = All().Find(A::kGroupItems, item.IconGraphic);
            ASSERT_NE(small, nullptr) << item.Name;
            EXPECT_LE(small->Width, 64) << item.Name;
            EXPECT_LE(small->Height, 32) << item.Name;
            EXPECT_FALSE(Bounds(*small).Empty()) << item.Name;
        }
        if (item.InventoryGraphic > 0) {
            const Image* large = All().Find(A::kGroupItems, item.InventoryGraphic);
            ASSERT_NE(large, nullptr) << item.Name;
            // Each inventory cell is 26 pixels, and an item size of 0 counts as 1. For example, a
            // 2 x 3 item needs 52 x 78.
            EXPECT_EQ(large->Width, 26 * std::max(1, int(item.Width))) << item.Name;
            EXPECT_EQ(large->Height, 26 * std::max(1, int(item.Height))) << item.Name;
            EXPECT_FALSE(Bounds(*large).Empty()) << item.Name;
        }
    }
}
