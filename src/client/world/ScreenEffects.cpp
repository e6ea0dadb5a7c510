// The mini-map and the screen tints: pixel work on the finished view, after every sprite.

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    const int channel[3] = {static_cast<int>(colour >> 16 & 255), static_cast<int>(colour >> 8 & 255),
                            static_cast<int>(colour & 255)};  // blue, green, red as stored
    for (int l = -kDiamondRadius; l <= kDiamondRadius; ++l) {
        const int y = cy + l;
        if (y < 0 || y >= Screen->Height) continue;
        const int reach = kDiamondRadius - std::abs(l);
        for (int k = -reach; k <= reach; ++k) {
            const int x = cx + k;
            if (x < 0 || x >= Screen->Width) continue;
            uint8_t* p = Screen->PixelAt(x, y);
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * 127 + channel[c] * 128) >> 8);
        }
    }
}

}  // namespace

void DrawMiniMap() {
    if (!Screen || !Screen->Pixels || !MainChar || !CurrentMap || MainChar->Pos.Map != CurrentMap) return;
    for (int i = -kMiniMapReach; i <= kMiniMapReach; ++i)
        for (int j = -kMiniMapReach; j <= kMiniMapReach; ++j)
            BlendDiamond(MiniMapX + 4 * (j - i) + 20, MiniMapY + 4 * (i + j),
                         MiniMapColour(*CurrentMap, MainChar->Pos.X + i, MainChar->Pos.Y + j));
}

void ApplyScreenTints() {
    if (!Screen || !Screen->Pixels || (!ScreenTints.Blue && !ScreenTints.Offset)) return;
    const int bottom = std::min<int>(kTintBottom, Screen->Height - 1);
    if (bottom < kTintTop) return;
    // Every byte becomes sat(sat((v & keep) + raise) + add) - sub with saturation at 0 and 255:
    // the blue tint clears red and raises blue by 70, then each channel gets its offset (one of
    // add and sub is 0; offsets beyond ±255 saturate like ±255). Sixteen pixels are 48 bytes, so
    // the pattern repeats every 48 bytes, and the tinted rows lie back to back in memory.
    uint8_t keep[48], raise[48], add[48], sub[48];
    const int offsets[3] = {ScreenTints.BlueOffset, ScreenTints.Green, ScreenTints.Red};  // stored order
    for (int i = 0; i < 48; ++i) {
        const int c = i % 3;
        const int offset = ScreenTints.Offset ? std::clamp(offsets[c], -255, 255) : 0;
        keep[i] = ScreenTints.Blue && c == 2 ? 0 : 255;
        raise[i] = ScreenTints.Blue && c == 0 ? 70 : 0;
        add[i] = static_cast<uint8_t>(std::max(offset, 0));
        sub[i] = static_cast<uint8_t>(std::max(-offset, 0));
    }
    // Rows are stored bottom-up, so the lowest tinted row starts the block.
    uint8_t* block = Screen->PixelAt(0, bottom);
    const size_t bytes = static_cast<size_t>(bottom - kTintTop + 1) * Screen->Stride;
    size_t i = 0;
#if defined(__SSE2__)
    __m128i k[3], r[3], a[3], d[3];
    for (int v = 0; v < 3; ++v) {
        k[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + 16 * v));
        r[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raise + 16 * v));
        a[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + 16 * v));
        d[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + 16 * v));
    }
    for (; i + 48 <= bytes; i += 48)
        for (int v = 0; v < 3; ++v) {
            auto* p = reinterpret_cast<__m128i*>(block + i + 16 * v);
            __m128i x = _mm_and_si128(_mm_loadu_si128(p), k[v]);
            x = _mm_subs_epu8(_mm_adds_epu8(_mm_adds_epu8(x, r[v]), a[v]), d[v]);
            _mm_storeu_si128(p, x);
        }
#endif
    for (; i < bytes; ++i) {
        const int j = static_cast<int>(i % 48);
        const int v = std::min((block[i] & keep[j]) + raise[j], 255);
        block[i] = static_cast<uint8_t>(std::max(std::min(v + add[j], 255) - sub[j], 0));
    }
}
