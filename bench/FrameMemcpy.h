#pragma once
// The peer every frame goal is measured against: one memcpy of a whole 640 x 480 x 3 frame
// between two pixel buffers (aligned as the engine aligns its own).

#include <benchmark/benchmark.h>

#include <cstring>

#include "library/TPixelSurface.h"

namespace bench {

inline void FrameMemcpy(benchmark::State& state) {
    constexpr size_t kBytes = 640 * 480 * 3;
    uint8_t* a = AllocatePixelBuffer(kBytes);
    uint8_t* b = AllocatePixelBuffer(kBytes);
    std::memset(a, 1, kBytes);
    for (auto _ : state) {
        std::memcpy(b, a, kBytes);
        benchmark::DoNotOptimize(b);
        benchmark::ClobberMemory();
    }
    FreePixelBuffer(a);
    FreePixelBuffer(b);
}

}  // namespace bench
