#pragma once
// Deterministic randomness for the art: every value is a pure function of its inputs, so the
// generated files are the same bytes on every run and machine.

#include <cmath>
#include <cstdint>

namespace gfxgen {

inline uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

/// Uniform in [0, 1).
inline double Hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0) { return (Hash(a, b, c) >> 8) * (1.0 / 16777216.0); }

/// Smooth value noise in [0, 1) over a lattice of the given cell size; wrapX and wrapY (lattice
/// cells, 0 = no wrap) make it tile seamlessly.
inline double ValueNoise(double x, double y, double cell, uint32_t seed, int wrapX = 0, int wrapY = 0) {
    double fx = x / cell, fy = y / cell;
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int cx, int cy) {
        if (wrapX > 0) cx = ((cx % wrapX) + wrapX) % wrapX;
        if (wrapY > 0) cy = ((cy % wrapY) + wrapY) % wrapY;
        return Hash01(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), seed);
    };
    double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

/// Two octaves of value noise, roughly in [0, 1).
inline double Fractal(double x, double y, double cell, uint32_t seed, int wrapX = 0, int wrapY = 0) {
    return 0.65 * ValueNoise(x, y, cell, seed, wrapX, wrapY) + 0.35 * ValueNoise(x, y, cell / 2, seed + 101, wrapX * 2, wrapY * 2);
}

}  // namespace gfxgen
