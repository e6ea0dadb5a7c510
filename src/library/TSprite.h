#pragma once
// TSprite: a drawable that holds or borrows a 24-bit pixel rectangle and puts it on a view with
// clipping, colour-key transparency and optional translucent blending. Draw order is layering.
//
// A borrowed TSpriteBitmap is locked only for the length of one draw or pixel copy, so the age
// sweep may unload it between frames.

#include <cstdint>

#include "library/TPixelSurface.h"

class TSpriteBitmap;

class TSprite {
public:
    /// Result codes of Draw.
    enum : int { kDrawn = 0, kNoView = 1, kNoPixels = 2, kNotShown = 3 };

    /// Draw uses the run-based and SIMD paths when set; clear it to get the straight per-pixel
    /// loops, which define the output the fast paths must reproduce byte for byte.
    static bool UseFastPaths;

    TSprite() = default;
    explicit TSprite(SurfaceView* view) : Attached(view != nullptr), View(view) {}
    ~TSprite();
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    void SetBitmap(TSpriteBitmap* bitmap, bool copy);
    void SetPixels(const uint8_t* buffer, int16_t width, int16_t height, uint32_t keyColour,
                   int16_t tagX, int16_t tagY, bool copy);
    void MakePrivateCopy();
    void Allocate(int16_t width, int16_t height);
    void ReleasePixels();
    /// Locks SBitmap and points Bitmap at its pixels. Returns false when the bitmap has none to
    /// give (a broken or empty picture from a file).
    bool Register();
    void Unregister();

    uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t colour);
    void SetPixel(int x, int y, uint8_t red, uint8_t green, uint8_t blue);
    void FillWithKeyColour();
    /// For x1 <= x < x2, y1 <= y < y2: pixel (x, y) = other's pixel (x + sx - x1, y + sy - y1).
    void CopyRect(TSprite& other, int x1, int y1, int x2, int y2, int sx, int sy);
    void MirrorHorizontally();
    /// A loaded bitmap sharing this sprite's pixel buffer (the sprite keeps owning it).
    TSpriteBitmap* ToBitmap();
    void MoveBy(double dx, double dy) {
        X += dx;
        Y += dy;
    }
    bool Contains(double px, double py) const {
        return X <= px && px < X + Width && Y <= py && py < Y + Height;
    }
    int Draw(double x, double y);

    void SetKeyColour(uint32_t colour) {
        KeyR = static_cast<uint8_t>(colour);
        KeyG = static_cast<uint8_t>(colour >> 8);
        KeyB = static_cast<uint8_t>(colour >> 16);
    }
    uint32_t KeyColour() const {
        return static_cast<uint32_t>(KeyB) << 16 | static_cast<uint32_t>(KeyG) << 8 | KeyR;
    }
    SurfaceView* GetView() const { return View; }
    void SetView(SurfaceView* view) {
        View = view;
        Attached = view != nullptr;
    }

    uint8_t Opaque = 0;
    uint8_t FreePrivatePixels = 1;
    uint8_t Attached = 0;
    uint8_t HasPixels = 0;
    uint8_t Private = 0;
    double X = 0;
    double Y = 0;
    int16_t Width = 0;
    int16_t Height = 0;
    int32_t Stride = 0;
    int32_t TopRow = 0;
    uint8_t Shown = 1;
    int16_t TagX = 0;
    int16_t TagY = 0;
    uint8_t KeyR = 0;
    uint8_t KeyG = 0;
    uint8_t KeyB = 0;
    uint8_t Translucency = 0;
    uint8_t Registered = 0;
    TSpriteBitmap* SBitmap = nullptr;
    uint8_t* Bitmap = nullptr;

private:
    struct Clip {
        int ox, oy, sx, sy, ex, ey;
    };
    void SetSize(int16_t width, int16_t height);
    bool ClipToView(Clip& c, bool early) const;
    int DrawBlended(double x, double y);
    void CopyRows(const Clip& c);
    void BlendRows(const Clip& c);
    bool RunsUsable() const;

    SurfaceView* View = nullptr;
};
