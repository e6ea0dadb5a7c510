#include <exception>

#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/Log.h"
#include "client/runtime/LoopState.h"
#include "client/runtime/ProgramFolder.h"
#include "platform/platform.h"

namespace {
uint32_t (*const ClockTickCount)() = TSpriteBitmap::TickCount;

/// Every lock and unlock of a picture stamps it with the tick; a frame has thousands of them. In
/// the main loop they share the pass's tick (a full pass starts at most a second of catch-up
/// passes ago, nothing next to the minute a picture stays loaded); before the loop, the clock.
uint32_t PassTickCount() { return LastFullPass != 0 ? LastFullPass : Platform::Host().GetTickCount(); }
}  // namespace

void RegisterGraphics() {
    RegisterStartupHook(TStartupStep::ScreenSurface, [] {
        TSpriteBitmap::TickCount = PassTickCount;
        ScreenView = CreateSurfaceView(0, 0, 640, 480, &Platform::Host());
        Screen = static_cast<ScreenSurface*>(ScreenView->Surface);
    });
    RegisterStartupHook(TStartupStep::GraphicsFiles, [] {
        try {
            LoadGraphics(ProgramFolder);
        } catch (const std::exception& e) {
            // The stage's box carries a fixed text; say here what exactly was wrong.
            Log("graphics: %s", e.what());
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
    FormHooks.PresentationChanged = [](Graphics::TFit fit, bool highQuality, bool displayModeChanged) {
        if (!Screen) return;
        Screen->SetPresentation(fit, highQuality);
        if (displayModeChanged) Screen->RefreshDeviceContext();
    };
}

void ResetGraphics() {
    delete Screen;
    delete ScreenView;
    Screen = nullptr;
    ScreenView = nullptr;
    TSpriteBitmap::TickCount = ClockTickCount;
}

const TClientModule GraphicsModule{"graphics", RegisterGraphics, ResetGraphics};
