/*
 * Works out the tile under the mouse by testing each ground tile's picture at the mouse's offset
 * from that tile's screen origin. A later tile in the walk overwrites an earlier hit, and a change
 * from the previous tile asks for a redraw.
 */
#include "client/world/MouseTile.h"

#include "client/input/Input.h"
#include "client/runtime/LoopState.h"
#include "client/world/GroundGrid.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "client/world/WorldRenderer.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"

namespace {

bool Covers(TSprite& sprite, TSpriteBitmap* picture, int px, int py) {
    // Offsets outside the picture count as no hit before the pixel is read; the one sprite is
    // rebound to each tile's picture in turn.
    if (px < 0 || py < 0 || px >= picture->Width || py >= picture->Height) return false;
    sprite.SetBitmap(picture, false);
    return sprite.GetPixel(px, py) != 0;
}

}  // namespace

void UpdateMouseTile() {
    const int oldX = MapSelX, oldY = MapSelY;
    MapSelX = MapSelY = -1;
    TWorldProjection view;
    if (GroundReady && CurrentProjection(view)) {
        TSprite sprite;
        ForEachGroundTile(*CurrentMap, view, [&](const Tarn_Map_Tile& tile, bool) {
            TSpriteBitmap* picture = GroundPicture(tile);
            if (!picture) return;
            const int px = Input::MouseX - view.ScreenX(tile.X, tile.Y);
            const int py = Input::MouseY - view.ScreenY(tile.X, tile.Y);
            if (!Covers(sprite, picture, px, py)) return;
            // No break: later tiles in the ground order replace earlier hits, so the tile drawn on
            // top wins.
            MapSelX = tile.X;
            MapSelY = tile.Y;
        });
    }
    if (MapSelX != oldX || MapSelY != oldY) RequestRedraw();
}
