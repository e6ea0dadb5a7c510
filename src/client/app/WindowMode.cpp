/*
 * Switches the host window between full screen and a bordered window through the platform host.
 * FullScreenActive changes only when the display switch reports success, and the display-mode hook
 * is called after each real change.
 */
#include "client/app/WindowMode.h"

#include "client/runtime/Hooks.h"
#include "client/runtime/Settings.h"
#include "platform/platform.h"

bool FullScreenActive = false;

bool SetFullScreen(bool on) {
    if (FullScreenActive == on) return true;
    Platform::TPlatform& host = Platform::Host();
    if (on) {
        host.SetBorderStyle(Platform::TBorderStyle::None);
        host.SetPosition(0, 0);
        host.SetClientSize(640, 480);
        if (host.SetDisplayFullScreen(true)) FullScreenActive = true;
    } else {
        if (host.SetDisplayFullScreen(false)) FullScreenActive = false;
        if (ScreenMode == kScreenFullScreen || ScreenMode == kScreenWindow)
            host.SetBorderStyle(Sizeable != 0 ? Platform::TBorderStyle::Sizeable
                                              : Platform::TBorderStyle::Single);
        host.SetClientSize(640, 480);
    }
    // The hook runs even when the display switch failed, so listeners should read FullScreenActive
    // instead of assuming the request worked.
    if (FormHooks.DisplayModeChanged) FormHooks.DisplayModeChanged();
    return FullScreenActive == on;
}
