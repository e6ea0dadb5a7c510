// The tile under the mouse: the topmost non-black pixel of the ground pictures, in the order the
// ground is drawn, compared with an id buffer made independently from the same pictures.

#include <cstring>
#include <memory>

#include "support/GameWorldFixture.h"

using namespace worldtest;

namespace {

constexpr int kNoTile = -1;
constexpr uint16_t kHoledGround = 21;  ///< replaced by a copy with black pixels in its middle

/// For every screen pixel, the tile (x × 1000 + y) whose picture's non-black pixel was drawn
/// there last, walking the two grids as the renderer does.
std::vector<int> IdBuffer(const Tarn_Map& map, const TWorldProjection& view) {
    std::vector<int> ids(640 * 480, kNoTile);
    auto paint = [&](int x, int y) {
        const Tarn_Map_Tile* tile = map.Tile(x, y);
        if (!tile || tile->Ground >= MapPictures::kGroundTileCount) return;
        const AnimatedPicture& ground = MapSprites.GroundTiles[tile->Ground];
        TSpriteBitmap* picture = ground.Frames[ground.Animated ? AnimationPhase % 4 : 0];
        picture->Lock();
        const int sx = view.ScreenX(x, y), sy = view.ScreenY(x, y);
        for (int py = 0; py < picture->Height; ++py)
            for (int px = 0; px < picture->Width; ++px) {
                const int X = sx + px, Y = sy + py;
                if (X < 0 || Y < 0 || X >= 640 || Y >= 480) continue;
                const uint8_t* p = picture->Pixels + (picture->Height - 1 - py) * picture->Width * 3 + px * 3;
                if (p[0] || p[1] || p[2]) ids[static_cast<size_t>(Y) * 640 + X] = x * 1000 + y;
            }
        picture->Unlock();
    };
    for (int i = -1; i <= 10; ++i)
        for (int j = -1; j <= 10; ++j) paint(view.X0 - 1 + i - j, view.Y0 - 10 + i + j);
    for (int k = -1; k <= 9; ++k)
        for (int i = -1; i <= 9; ++i) paint(view.X0 - 1 + k - i, view.Y0 - 10 + i + k + 1);
    return ids;
}

void MakeHoled(TSpriteBitmap* b, void* source) {
    auto* grass = static_cast<TSpriteBitmap*>(source);
    grass->Lock();
    b->AllocatePixels();
    std::memcpy(b->Pixels, grass->Pixels, b->UnpackedSize);
    grass->Unlock();
    for (int y = 15; y <= 16; ++y)
        for (int x = 31; x <= 32; ++x) std::memset(b->Pixels + (31 - y) * 64 * 3 + x * 3, 0, 3);
}

class SelectionTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        Saved = MapSprites.GroundTiles[kHoledGround];
        Holed.reset(TSpriteBitmap::MakeGenerated(64, 32, 0, MakeHoled, Saved.Frames[0]));
        MapSprites.GroundTiles[kHoledGround] = {};
        MapSprites.GroundTiles[kHoledGround].Frames[0] = Holed.get();
    }
    void TearDown() override {
        MapSprites.GroundTiles[kHoledGround] = Saved;
        GameWorldTest::TearDown();
    }

    /// Moves the mouse along a line of pixels, works out the tile at each and compares it with
    /// the id buffer.
    void CheckLine(const std::vector<int>& ids, int x0, int y0, int dx, int dy, int count) {
        int mismatches = 0;
        for (int n = 0; n < count; ++n) {
            Input::MouseX = x0 + n * dx;
            Input::MouseY = y0 + n * dy;
            UpdateMouseTile();
            const int expected = ids[static_cast<size_t>(Input::MouseY) * 640 + Input::MouseX];
            const int got = MapSelX < 0 ? kNoTile : MapSelX * 1000 + MapSelY;
            if (got != expected && ++mismatches <= 5)
                ADD_FAILURE() << "at " << Input::MouseX << "," << Input::MouseY << " selected " << got << ", expected "
                              << expected;
        }
    }

    AnimatedPicture Saved;
    std::unique_ptr<TSpriteBitmap> Holed;
};

}  // namespace

TEST_F(SelectionTest, TheSelectedTileIsTheTopmostNonBlackPixelUnderTheMouse) {
    // Grass with animated water on every third tile, and the holed grass under the player.
    Tarn_Map& map = MakeMap(30, 30);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 30; ++y) map.Tile(x, y)->Ground = static_cast<uint16_t>((x + y) % 3 == 0 ? 340 : 2 + x % 5);
    map.Tile(15, 15)->Ground = kHoledGround;
    map.Tile(16, 15)->Ground = MapPictures::kGroundTileCount + 5;  // no ground: never drawn nor selected
    Tarn_PC& me = MakeMainChar(15, 15, 1);
    ObjectsReady = false;

    struct Config {
        const char* Name;
        uint32_t Phase;
        bool Walking;
    };
    for (const Config c : {Config{"phase 0, still", 0, false}, Config{"phase 2, mid-walk", 2, true}}) {
        SCOPED_TRACE(c.Name);
        AnimationPhase = c.Phase;
        if (c.Walking) {
            me.Walk(3);
            Update();
            ASSERT_EQ(me.Frame(), 2);
        }
        TWorldProjection view;
        ASSERT_TRUE(CurrentProjection(view));
        const std::vector<int> ids = IdBuffer(map, view);
        const int cx = view.ScreenX(15, 15), cy = view.ScreenY(15, 15);
        // Rows through the top corner, the side corners and the bottom corner of the player's
        // tile, and columns through its left, middle and right, each crossing many tiles'
        // edges and corners; the centre holds the tile's black pixels.
        for (int y : {cy, cy + 1, cy + 15, cy + 16, cy + 31, cy + 32}) CheckLine(ids, cx - 96, y, 1, 0, 256);
        for (int x : {cx, cx + 31, cx + 32, cx + 63}) CheckLine(ids, x, cy - 64, 0, 1, 160);
    }
    // Over the hole nothing is selected; over a key-coloured corner of a second-grid tile the
    // tile of the first grid beneath is.
    me.StopWalk();
    TWorldProjection view;
    ASSERT_TRUE(CurrentProjection(view));
    Input::MouseX = view.ScreenX(15, 15) + 32;
    Input::MouseY = view.ScreenY(15, 15) + 16;
    UpdateMouseTile();
    EXPECT_EQ(MapSelX, -1);
    // (16, 14) is of the second grid; its top-left corner lies over (16, 13) of the first.
    Input::MouseX = view.ScreenX(16, 14) + 2;
    Input::MouseY = view.ScreenY(16, 14) + 2;
    UpdateMouseTile();
    EXPECT_EQ(MapSelX, 16);
    EXPECT_EQ(MapSelY, 13);
}
