#pragma once
// A pixel surface with its own buffer and a view over all of it, for drawing tests.

#include <cstdint>
#include <vector>

#include "library/TPixelSurface.h"

struct TestSurface {
    TestSurface(int w, int h) : Bytes(static_cast<size_t>(w) * h * 3, 0) {
        Surface.Pixels = Bytes.data();
        Surface.Width = static_cast<int16_t>(w);
        Surface.Height = static_cast<int16_t>(h);
        Surface.Stride = w * 3;
        Surface.TopRow = (h - 1) * w * 3;
        View.Surface = &Surface;
        View.Width = static_cast<int16_t>(w);
        View.Height = static_cast<int16_t>(h);
    }
    uint32_t At(int x, int y) const { return LoadColour(Surface.PixelAt(x, y)); }
    void Fill(uint32_t c) {
        for (int y = 0; y < Surface.Height; ++y)
            for (int x = 0; x < Surface.Width; ++x) StoreColour(Surface.PixelAt(x, y), c);
    }
    std::vector<uint8_t> Bytes;
    TPixelSurface Surface;
    SurfaceView View;
};
