#include <gtest/gtest.h>

#include <cstring>

#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/LoopState.h"
#include "library/TSpriteBitmap.h"
#include "platform/headless/THeadlessPlatform.h"
#include "support/ModuleReset.h"

// Pictures are stamped with the main loop's pass tick rather than the clock, and with the clock
// before the loop runs; the age sweep still unloads a minute after the last use.
TEST(PassTick, PicturesUseThePassTickInTheLoopAndTheClockBefore) {
    Platform::THeadlessPlatform host;
    Platform::InstallHost(&host);
    ResetModules({&RuntimeModule, &GraphicsModule});
    RegisterGraphics();
    RunStartupHooks(TStartupStep::ScreenSurface);

    TSpriteBitmap* bitmap = TSpriteBitmap::MakeGenerated(
        2, 2, kColourPureGreen,
        [](TSpriteBitmap* b, void*) {
            b->AllocatePixels();
            std::memset(b->Pixels, 7, b->UnpackedSize);
        },
        nullptr);
    host.SetTick(5000);
    bitmap->Lock();
    bitmap->Unlock();
    EXPECT_EQ(bitmap->LastUse, 5000u);  // no pass yet: the clock

    LastFullPass = 5000;  // a full pass began at 5000
    host.SetTick(9000);
    bitmap->Lock();
    bitmap->Unlock();
    EXPECT_EQ(bitmap->LastUse, 5000u);
    EXPECT_FALSE(bitmap->UnloadIfUnused(5000 + TSpriteBitmap::kDefaultUnloadDelay - 1));
    EXPECT_TRUE(bitmap->UnloadIfUnused(5000 + TSpriteBitmap::kDefaultUnloadDelay));

    delete bitmap;
    ResetModules({&RuntimeModule, &GraphicsModule});
    Platform::InstallHost(nullptr);
}
