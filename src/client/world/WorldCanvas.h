#pragma once
// Where the game world goes on the screen: the projection of map tiles for one frame, and the one
// funnel every picture and text of the world is drawn through (so a frame can be recorded as a
// list of draws, which the benchmark replays with another blitter).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSprite;
class TSpriteBitmap;

/// The isometric projection of one frame: tile (x, y) has its 64 × 32 picture's top-left corner
/// at 288 + 32((y − Y0) − (x − X0)) + Ox, 176 + 16((x − X0) + (y − Y0)) + Oy, where (X0, Y0) is
/// the tile MainChar's step started from and (Ox, Oy) the camera offset of that step.
struct TWorldProjection {
    static constexpr int kCentreX = 288, kCentreY = 176;

    int X0 = 0, Y0 = 0;
    int Ox = 0, Oy = 0;

    int ScreenX(int x, int y) const { return kCentreX + 32 * ((y - Y0) - (x - X0)) + Ox; }
    int ScreenY(int x, int y) const { return kCentreY + 16 * ((x - X0) + (y - Y0)) + Oy; }
};

/// One draw of the game world as the engine did it.
struct TDrawRecord {
    TSpriteBitmap* Bitmap;
    int X, Y;
    bool Opaque;
    uint8_t Translucency;
};

/// While set, every draw of the game world is appended to it.
extern std::vector<TDrawRecord>* WorldDrawRecord;

namespace WorldCanvas {

/// Draws the bitmap at (x, y) of the screen through the sprite (which then borrows it).
void Draw(TSprite& sprite, TSpriteBitmap* bitmap, int x, int y, uint8_t translucency = 0, bool opaque = false);
/// The same through a sprite of the canvas's own.
void Draw(TSpriteBitmap* bitmap, int x, int y, uint8_t translucency = 0, bool opaque = false);
/// Draws text with its glyphs' tops at y; a colour other than 0 replaces the black ink. The
/// coloured glyphs are made once and kept.
void Text(int x, int y, int font, const std::string& text, uint32_t colour, uint8_t translucency = 0);
/// Lines of text, one below the other, as one picture (the glyphs' ink on a key colour), for text
/// shown unchanged on many frames: drawn at (x, y) it gives what Text gives line by line from
/// there. None for no lines.
std::unique_ptr<TSpriteBitmap> TextPicture(int font, const std::vector<std::string>& lines, uint32_t colour);

}  // namespace WorldCanvas
