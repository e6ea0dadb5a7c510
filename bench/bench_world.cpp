// The game screen's busiest frame: the street with about 200 objects in view (see
// tests/support/BusyWorld.h), drawn by the world renderer from the generated gfx.dat and gfx2.dat
// with the figure cache warm; beside it the same frame's recorded draws replayed by SDL's
// software blitter on 24-bit surfaces with colour keys and RLE (alpha modulation for the
// translucent draws), and one memcpy of a 640 x 480 x 3 frame. The mini-map, the screen tints,
// the frame's clear and the recorded draws of each kind are measured on their own, without a goal.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "BenchGoals.h"
#include "FrameMemcpy.h"
#include "client/graphics/FigureCache.h"
#include "client/graphics/FrameTables.h"
#include "client/graphics/Graphics.h"
#include "client/graphics/MapPictures.h"
#include "client/graphics/ScreenSurface.h"
#include "client/input/Input.h"
#include "client/world/AwarenessList.h"
#include "client/world/MouseTile.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"
#include "client/world/WorldRenderer.h"
#include "library/TSprite.h"
#include "platform/headless/THeadlessPlatform.h"
#include "support/BusyWorld.h"
#include "support/SdlReplay.h"

namespace {

constexpr int kW = 640, kH = 480;

/// The busy street, loaded once: pictures, tables, objects, the mouse on the labelled character.
struct TBusyWorld {
    TBusyWorld() {
        Platform::InstallHost(&Host);
        // As in the client, pictures are stamped with the pass's tick, not a fresh clock reading.
        TSpriteBitmap::TickCount = [] { return 1000u; };
        ScreenView = CreateSurfaceView(0, 0, kW, kH, nullptr);
        Screen = static_cast<ScreenSurface*>(ScreenView->Surface);
        LoadGraphics(TARNEL_GAME_DIR);
        WorldSprites.Build();
        WorldObjectList = new LinkedList<Tarn_Object>();
        GroundReady = ObjectsReady = true;
        worldscene::BuildBusyStreet();
        TWorldProjection view;
        CurrentProjection(view);
        const int x = worldscene::kCentre + worldscene::kLabelledDx, y = worldscene::kCentre + worldscene::kLabelledDy;
        Input::MouseX = view.ScreenX(x, y) + 32;
        Input::MouseY = view.ScreenY(x, y) + 16;
        Draw();  // the figure cache and every derived picture warm
        WorldDrawRecord = &Draws;
        Draw();
        WorldDrawRecord = nullptr;
        Replay = std::make_unique<sdlreplay::TReplay>(Draws);
    }
    void Draw() {
        UpdateMouseTile();
        Screen->Clear();
        DrawWorldView();
    }

    Platform::THeadlessPlatform Host;
    std::vector<TDrawRecord> Draws;
    std::unique_ptr<sdlreplay::TReplay> Replay;
};

TBusyWorld& World() {
    static TBusyWorld world;
    return world;
}

void BM_World_Engine(benchmark::State& state) {
    TBusyWorld& w = World();
    for (auto _ : state) {
        w.Draw();
        benchmark::ClobberMemory();
    }
    state.counters["draws"] = static_cast<double>(w.Draws.size());
}
BENCHMARK(BM_World_Engine)->Unit(benchmark::kMicrosecond);

void BM_World_GroundOnly(benchmark::State& state) {
    TBusyWorld& w = World();
    ObjectsReady = false;
    for (auto _ : state) {
        w.Draw();
        benchmark::ClobberMemory();
    }
    ObjectsReady = true;
}
BENCHMARK(BM_World_GroundOnly)->Unit(benchmark::kMicrosecond);

void BM_World_Sdl24KeyRle(benchmark::State& state) {
    TBusyWorld& w = World();
    for (auto _ : state) {
        w.Replay->Draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_World_Sdl24KeyRle)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) { bench::FrameMemcpy(state); }
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

void BM_World_MiniMap(benchmark::State& state) {
    World();
    for (auto _ : state) {
        DrawMiniMap();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_World_MiniMap)->Unit(benchmark::kMicrosecond);

void BM_World_Tints(benchmark::State& state) {
    World();
    ScreenTints = {true, true, 20, -10, 30};
    for (auto _ : state) {
        ApplyScreenTints();
        benchmark::ClobberMemory();
    }
    ScreenTints = {};
}
BENCHMARK(BM_World_Tints)->Unit(benchmark::kMicrosecond);

/// The recorded draws of one kind, replayed alone through one sprite (no object walk): where the
/// frame's pixel work goes. 0 the ground's opaque grid, 1 its keyed grid, 2 translucent draws
/// (bubbles, fading NPCs, spell effects), 3 glyphs and digits, 4 composed figures, 5 the other
/// pictures (NPCs, items, scenery, walls, bars, emotes, effects, bubble texts); 6 all of them.
int DrawKind(const TDrawRecord& d) {
    static const std::set<TSpriteBitmap*> ground = [] {
        std::set<TSpriteBitmap*> pictures;
        for (const auto& g : MapSprites.GroundTiles)
            for (TSpriteBitmap* f : g.Frames)
                if (f) pictures.insert(f);
        return pictures;
    }();
    static const std::set<TSpriteBitmap*> figures = [] {
        std::set<TSpriteBitmap*> pictures;
        auto add = [&](Tarn_Object* o) {
            if (!o || o->Type != OT_PC) return;
            const auto& look = static_cast<Tarn_PC*>(o)->Look;
            if (const TFigure& f = Figures.Get(look.Appearance(), look.Frame, look.Facing); f.Picture)
                pictures.insert(f.Picture.get());
        };
        for (int i = 0; i < AwarenessList.Count(); ++i) add(AwarenessList.At(i));
        add(MainChar);
        return pictures;
    }();
    if (d.Opaque) return 0;
    if (ground.count(d.Bitmap)) return 1;
    if (d.Translucency) return 2;
    if (d.Bitmap->Height <= 16 && d.Bitmap->Width <= 12) return 3;
    if (figures.count(d.Bitmap)) return 4;
    return 5;
}

void BM_World_ReplayKind(benchmark::State& state) {
    TBusyWorld& w = World();
    const int kind = static_cast<int>(state.range(0));
    std::vector<TDrawRecord> draws;
    double pixels = 0;
    for (const TDrawRecord& d : w.Draws)
        if (kind == 6 || DrawKind(d) == kind) {
            draws.push_back(d);
            pixels += d.Bitmap->Width * d.Bitmap->Height;
        }
    TSprite sprite(ScreenView);
    for (auto _ : state) {
        for (const TDrawRecord& d : draws) {
            sprite.SetBitmap(d.Bitmap, false);
            sprite.Translucency = d.Translucency;
            sprite.Opaque = d.Opaque;
            sprite.Draw(d.X, d.Y);
        }
        benchmark::ClobberMemory();
    }
    state.counters["draws"] = static_cast<double>(draws.size());
    state.counters["pixels"] = pixels;
}
BENCHMARK(BM_World_ReplayKind)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_World_Clear(benchmark::State& state) {
    World();
    for (auto _ : state) {
        Screen->Clear();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_World_Clear)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithGoals(argc, argv, [](const bench::Times& t) {
        bench::Goal(t, "world_frame_vs_sdl24_colorkey_rle", "BM_World_Sdl24KeyRle", "BM_World_Engine", ">=", 3.0);
        bench::Goal(t, "world_frame_vs_frame_memcpy", "BM_World_Engine", "BM_FrameMemcpy", "<=", 7.0);
    });
}
