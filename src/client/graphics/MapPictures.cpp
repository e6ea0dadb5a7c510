/*
 * Fills the map renderer's fixed picture arrays from the registry in one pass, throwing on the
 * first missing picture. Ground tiles exactly kAnimatedTileWidth wide and the listed wall parts
 * are cut into four side-by-side frame crops, owned here in Crops; other pictures fill only
 * Frames[0].
 */
#include "client/graphics/MapPictures.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "client/graphics/DerivedPictures.h"
#include "client/graphics/SpriteRegistry.h"

const std::array<int, 20> MapPictures::kAnimatedWallParts = {533, 534, 535, 536, 569, 570, 595, 596, 605,  606,
                                                             652, 685, 874, 879, 882, 883, 903, 904, 1014, 1015};

namespace {
[[noreturn]] void Missing(const char* what, int group, int index) {
    throw std::runtime_error(std::string("missing ") + what + " picture (" + std::to_string(group) + ", " +
                             std::to_string(index) + ")");
}
}  // namespace

void MapPictures::SplitIntoFrames(AnimatedPicture& p, TSpriteBitmap* source, int frameWidth) {
    // A wall part under four pixels wide gives frame width 0, so all four frames show the whole
    // picture and it counts as still.
    if (frameWidth <= 0 || source->Height <= 0) {
        // Too narrow to split: keep the picture whole rather than make empty crops.
        p.Frames = {source, source, source, source};
        p.Animated = false;
        return;
    }
    for (int i = 0; i < 4; ++i) {
        // Frame i spans columns i × frameWidth to (i + 1) × frameWidth at full height: a 256-wide
        // tile gives frame 2 from 128 to 192.
        Crops.emplace_back(Crop(source, i * frameWidth, 0, (i + 1) * frameWidth, source->Height));
        p.Frames[i] = Crops.back().get();
    }
    p.Animated = true;
}

void MapPictures::Build(SpriteRegistry& registry) {
    Crops.clear();
    for (int k = 0; k < kGroundTileCount; ++k) {
        TSpriteBitmap* tile = registry.Find(3, k + 1);
        if (!tile) Missing("ground tile", 3, k + 1);
        GroundTiles[k] = {};
        if (tile->Width == kAnimatedTileWidth)
            SplitIntoFrames(GroundTiles[k], tile, kAnimatedTileWidth / 4);
        else
            GroundTiles[k].Frames[0] = tile;
    }
    for (int s = 0; s < kSceneryCount; ++s) {
        SceneryObjects[s] = registry.Find(4, s + 2);
        if (!SceneryObjects[s]) Missing("scenery", 4, s + 2);
    }
    for (int r = 0; r < kWallPartCount; ++r) {
        TSpriteBitmap* part = registry.Find(6, r + 2);
        if (!part) Missing("wall part", 6, r + 2);
        WallPartSprites[r] = {};
        // The list holds zero-based slots r, not registry indices: slot 533 is picture (6, 535).
        if (std::find(kAnimatedWallParts.begin(), kAnimatedWallParts.end(), r) != kAnimatedWallParts.end())
            SplitIntoFrames(WallPartSprites[r], part, part->Width / 4);
        else
            WallPartSprites[r].Frames[0] = part;
    }
}
