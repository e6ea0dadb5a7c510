#include "library/TPixelSurface.h"

#include <cstdlib>
#include <new>

uint8_t* AllocatePixelBuffer(size_t bytes) {
    // aligned_alloc wants a multiple of the alignment; never hand out a zero-sized block.
    size_t rounded = (bytes + 63) / 64 * 64;
    if (rounded == 0) rounded = 64;
    void* p = std::aligned_alloc(64, rounded);
    if (!p) throw std::bad_alloc();
    return static_cast<uint8_t*>(p);
}

void FreePixelBuffer(uint8_t* pixels) { std::free(pixels); }
