#include <cstdio>
#include <exception>

#include "client/app/Hooks.h"
#include "client/app/ProgramFolder.h"
#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "platform/platform.h"

namespace {
uint32_t HostTickCount() { return Platform::Host().GetTickCount(); }
}  // namespace

void RegisterGraphics() {
    RegisterStartupHook(TStartupStep::ScreenSurface, [] {
        TSpriteBitmap::TickCount = HostTickCount;
        ScreenView = CreateSurfaceView(0, 0, 640, 480, &Platform::Host());
        Screen = static_cast<ScreenSurface*>(ScreenView->Surface);
    });
    RegisterStartupHook(TStartupStep::GraphicsFiles, [] {
        try {
            LoadGraphics(ProgramFolder);
        } catch (const std::exception& e) {
            // The stage's box carries a fixed text; say here what exactly was wrong.
            std::fprintf(stderr, "graphics: %s\n", e.what());
            throw;
        }
    });
    LoopHooks.ClearSurface = [] {
        if (Screen) Screen->Clear();
    };
    LoopHooks.Present = [] {
        if (Screen) Screen->Present();
    };
    LoopHooks.UnloadSweep = [] { Sprites.SweepUnused(Platform::Host().GetTickCount()); };
    FormHooks.Resized = [](int clientWidth, int clientHeight, bool highQuality) {
        if (Screen)
            Screen->SetPresentation(static_cast<int16_t>(clientWidth),
                                    static_cast<int16_t>(clientHeight), highQuality);
    };
    FormHooks.DisplayModeChanged = [] {
        if (Screen) Screen->RefreshDeviceContext();
    };
}
