// The mini-map and the screen tints: pixel work on the finished view, after every sprite.

#include <algorithm>

#include "client/graphics/ScreenSurface.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "client/world/WorldRenderer.h"

TScreenTints ScreenTints;
int MiniMapX = kMiniMapStartX;
int MiniMapY = kMiniMapStartY;

namespace {

constexpr int kMiniMapReach = 10;
constexpr int kDiamondRadius = 4;
constexpr uint32_t kPurple = 8388736, kBlue = 16711680, kRed = 255;
constexpr int kTintTop = 10, kTintBottom = 309;

uint32_t MiniMapColour(const Tarn_Map& map, int x, int y) {
    if (x == MainChar->Pos.X && y == MainChar->Pos.Y) return kRed;
    const Tarn_Map_Tile* tile = map.Tile(x, y);
    if (!tile) return kColourBlack;
    if (tile->CountObjects(OT_PC) > 0) return kPurple;
    if (tile->CountObjects(OT_NPC) > 0) return kBlue;
    return tile->Walkable ? kColourWhite : kColourBlack;
}

void BlendDiamond(int cx, int cy, uint32_t colour) {
    const int channel[3] = {static_cast<int>(colour >> 16 & 255),
                            static_cast<int>(colour >> 8 & 255),
                            static_cast<int>(colour & 255)};  // blue, green, red as stored
    for (int l = -kDiamondRadius; l <= kDiamondRadius; ++l) {
        const int y = cy + l;
        if (y < 0 || y >= Screen->Height) continue;
        const int reach = kDiamondRadius - std::abs(l);
        for (int k = -reach; k <= reach; ++k) {
            const int x = cx + k;
            if (x < 0 || x >= Screen->Width) continue;
            uint8_t* p = Screen->PixelAt(x, y);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>((p[c] * 127 + channel[c] * 128) >> 8);
        }
    }
}

}  // namespace

void DrawMiniMap() {
    if (!Screen || !Screen->Pixels || !MainChar || !CurrentMap || MainChar->Pos.Map != CurrentMap)
        return;
    for (int i = -kMiniMapReach; i <= kMiniMapReach; ++i)
        for (int j = -kMiniMapReach; j <= kMiniMapReach; ++j)
            BlendDiamond(MiniMapX + 4 * (j - i) + 20, MiniMapY + 4 * (i + j),
                         MiniMapColour(*CurrentMap, MainChar->Pos.X + i, MainChar->Pos.Y + j));
}

void ApplyScreenTints() {
    if (!Screen || !Screen->Pixels || (!ScreenTints.Blue && !ScreenTints.Offset)) return;
    const int bottom = std::min<int>(kTintBottom, Screen->Height - 1);
    const int offsets[3] = {ScreenTints.BlueOffset, ScreenTints.Green,
                            ScreenTints.Red};  // stored order
    for (int y = kTintTop; y <= bottom; ++y) {
        uint8_t* p = Screen->PixelAt(0, y);
        for (int x = 0; x < Screen->Width; ++x, p += 3) {
            if (ScreenTints.Blue) {
                p[2] = 0;
                p[0] = static_cast<uint8_t>(std::min(p[0] + 70, 255));
            }
            if (ScreenTints.Offset)
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<uint8_t>(std::clamp(p[c] + offsets[c], 0, 255));
        }
    }
}
