#pragma once
// The view's ground tiles in the order they are drawn, shared by the renderer and the mouse's
// tile so that the tile picked is the one whose picture ends up on top.

#include "client/graphics/Graphics.h"
#include "client/graphics/MapPictures.h"
#include "client/runtime/LoopState.h"
#include "client/world/Tarn_Map.h"
#include "client/world/WorldCanvas.h"

/// The picture a tile's ground shows now (animated ground by the animation phase); none for a
/// number past the ground tiles, which is never drawn nor selected.
inline TSpriteBitmap* GroundPicture(const Tarn_Map_Tile& tile) {
    if (tile.Ground >= MapPictures::kGroundTileCount) return nullptr;
    const AnimatedPicture& ground = MapSprites.GroundTiles[tile.Ground];
    return ground.Frames[ground.Animated ? AnimationPhase % 4 : 0];
}

/// Calls visit(tile, opaque) for the view's ground tiles: first the grid that covers the view's
/// rows of whole diamonds (copied opaquely), then the grid that fills the gaps between them (with
/// the key colour applied).
template <typename Visit>
void ForEachGroundTile(const Tarn_Map& map, const TWorldProjection& view, Visit visit) {
    for (int i = -1; i <= 10; ++i)
        for (int j = -1; j <= 10; ++j)
            if (const Tarn_Map_Tile* tile = map.Tile(view.X0 - 1 + i - j, view.Y0 - 10 + i + j)) visit(*tile, true);
    for (int k = -1; k <= 9; ++k)
        for (int i = -1; i <= 9; ++i)
            if (const Tarn_Map_Tile* tile = map.Tile(view.X0 - 1 + k - i, view.Y0 - 10 + i + k + 1))
                visit(*tile, false);
}
