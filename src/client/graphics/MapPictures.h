#pragma once
// The map picture tables built at start-up: ground tiles (3, k + 1), scenery objects (4, s + 2) and
// wall parts (6, r + 2). Animated pictures hold four frames side by side and are split into four
// crops here, so the map renderer never looks a picture up per frame.

#include <array>
#include <memory>
#include <vector>

#include "library/TSpriteBitmap.h"

class SpriteRegistry;

struct AnimatedPicture {
    /// Frames[0] is the picture itself for a still picture; four crops for an animated one.
    std::array<TSpriteBitmap*, 4> Frames{};
    bool Animated = false;
};

class MapPictures {
public:
    static constexpr int kGroundTileCount = 866;
    static constexpr int kSceneryCount = 569;
    static constexpr int kWallPartCount = 1094;
    static constexpr int kAnimatedTileWidth = 256;
    static const std::array<int, 20> kAnimatedWallParts;

    /// Throws std::runtime_error naming the first missing picture.
    void Build(SpriteRegistry& registry);

    std::array<AnimatedPicture, kGroundTileCount> GroundTiles;
    std::array<TSpriteBitmap*, kSceneryCount> SceneryObjects{};
    std::array<AnimatedPicture, kWallPartCount> WallPartSprites;

private:
    void SplitIntoFrames(AnimatedPicture& p, TSpriteBitmap* source, int frameWidth);
    std::vector<std::unique_ptr<TSpriteBitmap>> Crops;
};
