// One representative game frame drawn by the sprite engine, beside the same frame drawn by SDL's
// software blitter (24-bit colour key with and without RLE, 32-bit RLE) and beside memcpy of a
// frame; the translucent blend against the per-pixel loop; presentation stretched to 1280 x 960
// against memcpy of the output and SDL's software renderer with a streaming texture; and full
// screen presentation at 1920 x 1080 and 3840 x 2160 against writing its output once.
//
// The frame: clear; a 12 x 12 and an 11 x 11 diamond grid of 64 x 32 ground tiles (the first
// opaque, the second keyed); 60 keyed 40 x 80 figures and 100 small keyed pictures; one 200 x 100
// panel at translucency 128; 1 000 glyphs of a 7 x 11 font.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchGoals.h"
#include "FrameMemcpy.h"
#include "client/graphics/ScaleSimd.h"
#include "client/graphics/ScreenSurface.h"
#include "library/TPixelSurface.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"
#include "platform/headless/THeadlessPlatform.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr uint32_t kKey = kColourPureGreen;

struct Picture {
    int W, H;
    std::vector<uint8_t> Pixels;  // bottom-up BGR
    std::unique_ptr<TSpriteBitmap> Bitmap;
};

template <typename F>
std::unique_ptr<Picture> MakePicture(int w, int h, F colour) {
    auto p = std::make_unique<Picture>();
    p->W = w;
    p->H = h;
    p->Pixels.resize(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) StoreColour(&p->Pixels[((h - 1 - y) * w + x) * 3], colour(x, y));
    p->Bitmap.reset(TSpriteBitmap::MakeGenerated(
        static_cast<int16_t>(w), static_cast<int16_t>(h), kKey,
        [](TSpriteBitmap* b, void* d) {
            b->AllocatePixels();
            std::memcpy(b->Pixels, static_cast<Picture*>(d)->Pixels.data(), b->UnpackedSize);
        },
        p.get()));
    p->Bitmap->UnloadDelay = 0xFFFFFFFF;
    return p;
}

struct Draw {
    Picture* Pic;
    int X, Y;
    bool Opaque;
    uint8_t Translucency;
};

struct Scene {
    std::unique_ptr<Picture> TileOpaque, TileKeyed, Figure, Small, Panel, Glyph;
    std::vector<Draw> Draws;

    Scene() {
        std::mt19937 rng(7);
        auto noise = [&](uint32_t base) { return (base + (rng() & 0x0F0F0F)) & 0xFFFFFF; };
        auto inDiamond = [](int x, int y) {
            const int dx = x < 32 ? 31 - x : x - 32, dy = y < 16 ? 15 - y : y - 16;
            return dx * 16 + dy * 32 < 32 * 16;
        };
        TileOpaque = MakePicture(64, 32, [&](int, int) { return noise(0x205020); });
        TileKeyed = MakePicture(64, 32, [&](int x, int y) { return inDiamond(x, y) ? noise(0x406040) : kKey; });
        Figure = MakePicture(40, 80, [&](int x, int y) {
            const int dx = x - 20, dy = y - 40;
            return dx * dx * 16 + dy * dy * 4 < 20 * 20 * 16 ? noise(0x3050A0) : kKey;
        });
        Small = MakePicture(
            16, 16, [&](int x, int y) { return (x - 8) * (x - 8) + (y - 8) * (y - 8) < 49 ? noise(0xA0A030) : kKey; });
        Panel = MakePicture(200, 100, [&](int, int) { return noise(0x402010); });
        Glyph = MakePicture(7, 11, [&](int x, int y) { return (x == 1 || y == 2 || y == 8) && x < 6 ? 0u : kKey; });
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 12; ++j)
                Draws.push_back({TileOpaque.get(), (i - j) * 32 + 288, (i + j) * 16 - 16, true, 0});
        for (int i = 0; i < 11; ++i)
            for (int j = 0; j < 11; ++j) Draws.push_back({TileKeyed.get(), (i - j) * 32 + 288, (i + j) * 16, false, 0});
        for (int i = 0; i < 60; ++i)
            Draws.push_back(
                {Figure.get(), static_cast<int>(rng() % 620) - 10, static_cast<int>(rng() % 420) - 20, false, 0});
        for (int i = 0; i < 100; ++i)
            Draws.push_back(
                {Small.get(), static_cast<int>(rng() % 640) - 8, static_cast<int>(rng() % 480) - 8, false, 0});
        Draws.push_back({Panel.get(), 220, 360, false, 128});
        for (int i = 0; i < 1000; ++i) Draws.push_back({Glyph.get(), (i % 80) * 8, 10 + (i / 80) * 13, false, 0});
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

struct EngineTarget {
    EngineTarget() {
        Buffer = AllocatePixelBuffer(kW * kH * 3);
        Surface.Pixels = Buffer;
        Surface.Width = kW;
        Surface.Height = kH;
        Surface.Stride = kW * 3;
        Surface.TopRow = (kH - 1) * kW * 3;
        View.Surface = &Surface;
        View.Width = kW;
        View.Height = kH;
    }
    ~EngineTarget() { FreePixelBuffer(Buffer); }
    uint8_t* Buffer;
    TPixelSurface Surface;
    SurfaceView View;
};

void DrawEngineFrame(EngineTarget& t, TSprite& sprite) {
    std::memset(t.Buffer, 0, kW * kH * 3);
    for (const Draw& d : TheScene().Draws) {
        sprite.SetBitmap(d.Pic->Bitmap.get(), false);
        sprite.Opaque = d.Opaque;
        sprite.Translucency = d.Translucency;
        sprite.Draw(d.X, d.Y);
    }
}

void BM_Frame_Engine(benchmark::State& state) {
    EngineTarget t;
    TSprite sprite(&t.View);
    TSprite::UseFastPaths = state.range(0) != 0;
    for (auto _ : state) {
        DrawEngineFrame(t, sprite);
        benchmark::DoNotOptimize(t.Buffer);
    }
    TSprite::UseFastPaths = true;
}
BENCHMARK(BM_Frame_Engine)->ArgName("fast")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// SDL peers: the same draws with SDL_BlitSurface.
struct SdlScene {
    SdlScene(uint32_t format, bool rle) {
        Screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, SDL_BITSPERPIXEL(format), format);
        Scene& s = TheScene();
        for (Picture* p :
             {s.TileOpaque.get(), s.TileKeyed.get(), s.Figure.get(), s.Small.get(), s.Panel.get(), s.Glyph.get()}) {
            SDL_Surface* bgr = SDL_CreateRGBSurfaceWithFormat(0, p->W, p->H, 24, SDL_PIXELFORMAT_BGR24);
            for (int y = 0; y < p->H; ++y)
                std::memcpy(static_cast<uint8_t*>(bgr->pixels) + y * bgr->pitch, &p->Pixels[(p->H - 1 - y) * p->W * 3],
                            p->W * 3);
            SDL_Surface* surface = format == SDL_PIXELFORMAT_BGR24 ? bgr : SDL_ConvertSurfaceFormat(bgr, format, 0);
            if (surface != bgr) SDL_FreeSurface(bgr);
            if (p == s.Panel.get()) {
                SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceAlphaMod(surface, 127);
            } else if (p != s.TileOpaque.get()) {
                SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 0, 255, 0));
            }
            if (rle) SDL_SetSurfaceRLE(surface, 1);
            Surfaces[p] = surface;
        }
    }
    ~SdlScene() {
        for (auto& [p, s] : Surfaces) SDL_FreeSurface(s);
        SDL_FreeSurface(Screen);
    }
    void DrawFrame() {
        SDL_FillRect(Screen, nullptr, 0);
        for (const Draw& d : TheScene().Draws) {
            SDL_Rect r{d.X, d.Y, d.Pic->W, d.Pic->H};
            SDL_BlitSurface(Surfaces[d.Pic], nullptr, Screen, &r);
        }
    }
    SDL_Surface* Screen;
    std::map<Picture*, SDL_Surface*> Surfaces;
};

void BM_Frame_Sdl24Key(benchmark::State& state) {
    SdlScene scene(SDL_PIXELFORMAT_BGR24, state.range(0) != 0);
    for (auto _ : state) {
        scene.DrawFrame();
        benchmark::DoNotOptimize(scene.Screen->pixels);
    }
}
BENCHMARK(BM_Frame_Sdl24Key)->ArgName("rle")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Frame_Sdl32Rle(benchmark::State& state) {
    SdlScene scene(SDL_PIXELFORMAT_XRGB8888, true);
    for (auto _ : state) {
        scene.DrawFrame();
        benchmark::DoNotOptimize(scene.Screen->pixels);
    }
}
BENCHMARK(BM_Frame_Sdl32Rle)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) { bench::FrameMemcpy(state); }
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

// A 400 x 300 translucent panel over the frame, fast path against the per-pixel loop.
void BM_Blend(benchmark::State& state) {
    static auto panel =
        MakePicture(400, 300, [](int x, int y) { return static_cast<uint32_t>(x * 977 + y * 131) & 0xFFFFFF; });
    EngineTarget t;
    std::memset(t.Buffer, 90, kW * kH * 3);
    TSprite sprite(&t.View);
    sprite.SetBitmap(panel->Bitmap.get(), false);
    sprite.Translucency = 128;
    TSprite::UseFastPaths = state.range(0) != 0;
    for (auto _ : state) {
        sprite.Draw(100, 90);
        benchmark::DoNotOptimize(t.Buffer);
    }
    TSprite::UseFastPaths = true;
}
BENCHMARK(BM_Blend)->ArgName("fast")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_Present1280_Scale(benchmark::State& state) {
    ScreenSurface surface(kW, kH, nullptr);
    std::memset(surface.Pixels, 77, kW * kH * 3);
    uint32_t* out = reinterpret_cast<uint32_t*>(AllocatePixelBuffer(1280 * 960 * 4));
    for (auto _ : state) {
        surface.Scale(out, 1280, 1280, 960, state.range(0) != 0);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    FreePixelBuffer(reinterpret_cast<uint8_t*>(out));
}
BENCHMARK(BM_Present1280_Scale)->ArgName("smooth")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Present1280_Memcpy(benchmark::State& state) {
    uint8_t* a = AllocatePixelBuffer(1280 * 960 * 4);
    uint8_t* b = AllocatePixelBuffer(1280 * 960 * 4);
    std::memset(a, 1, 1280 * 960 * 4);
    for (auto _ : state) {
        std::memcpy(b, a, 1280 * 960 * 4);
        benchmark::DoNotOptimize(b);
        benchmark::ClobberMemory();
    }
    FreePixelBuffer(a);
    FreePixelBuffer(b);
}
BENCHMARK(BM_Present1280_Memcpy)->Unit(benchmark::kMicrosecond);

// The floor of any scaler: just writing the 1280 x 960 x 4 output once.
void BM_Present1280_Memset(benchmark::State& state) {
    uint8_t* b = AllocatePixelBuffer(1280 * 960 * 4);
    int value = 0;
    for (auto _ : state) {
        std::memset(b, ++value, 1280 * 960 * 4);
        benchmark::DoNotOptimize(b);
        benchmark::ClobberMemory();
    }
    FreePixelBuffer(b);
}
BENCHMARK(BM_Present1280_Memset)->Unit(benchmark::kMicrosecond);

void BM_Present1280_SdlRenderer(benchmark::State& state) {
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, 1280, 960, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(window);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    std::vector<uint8_t> frame(kW * kH * 3, 77);
    if (!renderer || !texture) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state) {
        SDL_UpdateTexture(texture, nullptr, frame.data(), kW * 3);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        benchmark::DoNotOptimize(window->pixels);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(window);
}
BENCHMARK(BM_Present1280_SdlRenderer)->Unit(benchmark::kMicrosecond);

// Full screen presentation: the frame scaled into a window-sized frame buffer at the viewport
// (1920 x 1080 shows a 1440 x 1080 picture, 3840 x 2160 a 2880 x 2160 one), through the surface's
// own Present, against writing the picture's pixels in that frame buffer once.
// A window whose frame buffer is aligned as a real window surface's (whole pages).
class AlignedWindow : public Platform::THeadlessPlatform {
public:
    AlignedWindow(int width, int height) : Buffer(AllocatePixelBuffer(size_t(width) * height * 4)) {
        SetClientSize(width, height);
    }
    ~AlignedWindow() override { FreePixelBuffer(Buffer); }
    bool LockFrame(Platform::TFrameBuffer& frame) override {
        frame = {reinterpret_cast<uint32_t*>(Buffer), ClientWidth(), ClientHeight(), ClientWidth(), Fresh};
        Fresh = false;
        return true;
    }
    uint8_t* Buffer;
    bool Fresh = true;
};

void BM_PresentFull(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = width * 9 / 16;
    AlignedWindow host(width, height);
    ScreenSurface surface(kW, kH, &host);
    for (int i = 0; i < kW * kH * 3; ++i) surface.Pixels[i] = static_cast<uint8_t>(i * 7 + i / 1920);
    surface.SetPresentation(Graphics::TFit::Aspect, state.range(1) != 0);
    surface.Present();  // the first frame draws the bars too
    for (auto _ : state) {
        surface.Present();
        benchmark::DoNotOptimize(host.Buffer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentFull)
    ->ArgNames({"width", "smooth"})
    ->Args({1920, 0})
    ->Args({1920, 1})
    ->Args({3840, 0})
    ->Args({3840, 1})
    ->Unit(benchmark::kMicrosecond);

// The peer: the picture's rows written once with the stores the scalers use (streaming for a
// picture too large for the caches), with nothing to compute.
template <bool Stream>
__attribute__((target("avx2"))) void WriteRows(uint32_t* at, int pitch, int width, int height, int value) {
    const __m256i v = _mm256_set1_epi32(value);
    for (int y = 0; y < height; ++y, at += pitch)
        for (int x = 0; x + 8 <= width; x += 8) ScaleSimd::Store<Stream>(at + x, v);
    _mm_sfence();
}

void BM_PresentFull_WriteOutput(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = width * 9 / 16;
    const int pictureWidth = height * 4 / 3, left = (width - pictureWidth) / 2;
    auto* frame = reinterpret_cast<uint32_t*>(AllocatePixelBuffer(size_t(width) * height * 4));
    uint32_t* picture = frame + left;
    const bool stream = ScaleSimd::Streams(picture, width, pictureWidth, height);
    if (!ScaleSimd::HasAvx2()) state.SkipWithError("the scalers' stores need AVX2");
    int value = 0;
    for (auto _ : state) {
        if (stream)
            WriteRows<true>(picture, width, pictureWidth, height, ++value);
        else
            WriteRows<false>(picture, width, pictureWidth, height, ++value);
        benchmark::DoNotOptimize(frame);
        benchmark::ClobberMemory();
    }
    FreePixelBuffer(reinterpret_cast<uint8_t*>(frame));
}
BENCHMARK(BM_PresentFull_WriteOutput)->ArgName("width")->Arg(1920)->Arg(3840)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The client reads the clock once per pass; locks within a frame share that tick.
    TSpriteBitmap::TickCount = [] { return 1000u; };
    return bench::RunWithGoals(argc, argv, [](const bench::Times& t) {
        // ratio = peer time / our time where "faster by" is the goal, ours / peer otherwise.
        bench::Goal(t, "frame_vs_sdl24_colorkey_rle", "BM_Frame_Sdl24Key/rle:1", "BM_Frame_Engine/fast:1", ">=", 3.0);
        bench::Goal(t, "frame_vs_sdl32_rle", "BM_Frame_Sdl32Rle", "BM_Frame_Engine/fast:1", ">=", 1.5);
        bench::Goal(t, "frame_vs_frame_memcpy", "BM_Frame_Engine/fast:1", "BM_FrameMemcpy", "<=", 7.0);
        bench::Goal(t, "blend_vs_per_pixel_loop", "BM_Blend/fast:0", "BM_Blend/fast:1", ">=", 6.0);
        // Writing the 1280 x 960 output once (the memset floor) already bounds any scaler at about
        // 4 x SDL's software renderer with a streaming texture on this machine: the goals are a
        // margin below that floor, not past it.
        bench::Goal(t, "present_1280_vs_output_write", "BM_Present1280_Scale/smooth:0", "BM_Present1280_Memset",
                    "<=", 1.5);
        bench::Goal(t, "present_1280_vs_sdl_renderer", "BM_Present1280_SdlRenderer", "BM_Present1280_Scale/smooth:0",
                    ">=", 3.0);
        for (const char* width : {"1920", "3840"}) {
            const std::string peer = std::string("BM_PresentFull_WriteOutput/width:") + width;
            for (const char* smooth : {"0", "1"})
                bench::Goal(t,
                            std::string("present_full_") + width + (smooth[0] == '1' ? "_smooth" : "_nearest") +
                                "_vs_output_write",
                            std::string("BM_PresentFull/width:") + width + "/smooth:" + smooth, peer, "<=", 1.5);
        }
    });
}
