#pragma once
// A recorded game-screen frame (the world's list of draws) replayed by SDL's own software
// blitter: every picture as a 24-bit BGR surface, keyed draws with its colour key and RLE
// acceleration, translucent draws with the matching alpha modulation. The peer of the world
// frame benchmark, and checked by a test to give the engine's frame.

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "client/world/WorldCanvas.h"
#include "library/TPixelSurface.h"
#include "library/TSpriteBitmap.h"

namespace sdlreplay {

class TReplay {
public:
    /// Converts every picture the draws use, once per way it is drawn.
    explicit TReplay(const std::vector<TDrawRecord>& draws) {
        Target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 24, SDL_PIXELFORMAT_BGR24);
        for (const TDrawRecord& d : draws) {
            SDL_Surface*& surface = Surfaces[{d.Bitmap, d.Opaque, d.Translucency}];
            if (!surface) surface = Convert(d);
            if (surface) Blits.push_back({surface, SDL_Rect{d.X, d.Y, d.Bitmap->Width, d.Bitmap->Height}});
        }
    }
    ~TReplay() {
        for (auto& entry : Surfaces) SDL_FreeSurface(entry.second);
        SDL_FreeSurface(Target);
    }
    TReplay(const TReplay&) = delete;
    TReplay& operator=(const TReplay&) = delete;

    /// Clears the target to black and blits every draw in order.
    void Draw() {
        SDL_FillRect(Target, nullptr, 0);
        for (auto& blit : Blits) {
            SDL_Rect at = blit.At;
            SDL_BlitSurface(blit.Surface, nullptr, Target, &at);
        }
    }

    /// Pixel (x, y) of the target as a colour value (red in the low byte).
    uint32_t Pixel(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(Target->pixels) + y * Target->pitch + x * 3;
        return LoadColour(p);
    }

    SDL_Surface* Target = nullptr;

private:
    struct TBlit {
        SDL_Surface* Surface;
        SDL_Rect At;
    };

    static SDL_Surface* Convert(const TDrawRecord& d) {
        TSpriteBitmap* b = d.Bitmap;
        b->Lock();
        if (!b->Pixels) {
            b->Unlock();
            return nullptr;
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, b->Width, b->Height, 24, SDL_PIXELFORMAT_BGR24);
        // The engine keeps rows bottom-up; SDL top-down.
        for (int y = 0; y < b->Height; ++y)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                        b->Pixels + static_cast<size_t>(b->Height - 1 - y) * b->Width * 3,
                        static_cast<size_t>(b->Width) * 3);
        b->Unlock();
        if (!d.Opaque) {
            const uint32_t k = b->KeyColour;
            SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, k & 255, k >> 8 & 255, k >> 16 & 255));
            SDL_SetSurfaceRLE(s, 1);
        }
        if (d.Translucency != 0) {
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceAlphaMod(s, static_cast<uint8_t>(255 - d.Translucency));
        } else {
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        }
        return s;
    }

    std::map<std::tuple<TSpriteBitmap*, bool, uint8_t>, SDL_Surface*> Surfaces;
    std::vector<TBlit> Blits;
};

}  // namespace sdlreplay
