/*
 * Keeps the game window's size and place, switches full screen on and off, and reports how the
 * picture fills the window. Windowed holds the window to return to; PlaceWindow fills it at
 * start-up and SetFullScreen refreshes it from the live window before covering the display.
 * CurrentViewport and PresentationChanged both derive the fit from FullScreenActive, so each
 * reflects a switch as soon as it is made.
 */
#include "client/shell/WindowMode.h"

#include "client/runtime/Hooks.h"
#include "client/runtime/Settings.h"
#include "platform/platform.h"

bool FullScreenActive = false;

namespace {

/// The window full screen replaced, to return to: its client size and, once it was on the
/// screen, its place (until then it is centred).
struct TWindowPlace {
    int Width = Graphics::kPictureWidth;
    int Height = Graphics::kPictureHeight;
    bool Placed = false;
    int X = 0, Y = 0;
};
TWindowPlace Windowed;
// Whether PlaceWindow has run; before then SetFullScreen keeps no window to return to.
bool WindowPlaced = false;

Graphics::TFit CurrentFit() { return FullScreenActive ? Graphics::TFit::Aspect : Graphics::TFit::Stretch; }

void RestoreWindow() {
    Platform::TPlatform& host = Platform::Host();
    if (ScreenMode == kScreenFullScreen || ScreenMode == kScreenWindow)
        host.SetBorderStyle(Sizeable != 0 ? Platform::TBorderStyle::Sizeable : Platform::TBorderStyle::Single);
    host.SetClientSize(Windowed.Width, Windowed.Height);
    if (Windowed.Placed)
        host.SetPosition(Windowed.X, Windowed.Y);
    else
        host.CentreWindow();
}

}  // namespace

void PlaceWindow() {
    Platform::TPlatform& host = Platform::Host();
    const Platform::TRect desktop = host.UsableDesktop();
    const int scale = Graphics::WindowScale(desktop.Width, desktop.Height);
    // With scale 2 the window is twice the picture's width and height. Placed is reset to false,
    // so a later return to the window centres it.
    Windowed = {scale * Graphics::kPictureWidth, scale * Graphics::kPictureHeight};
    WindowPlaced = true;
    // In full screen the size is only kept for Alt+Enter to return to.
    if (FullScreenActive) return;
    host.SetClientSize(Windowed.Width, Windowed.Height);
    host.CentreWindow();
}

bool SetFullScreen(bool on) {
    if (FullScreenActive == on) return true;
    Platform::TPlatform& host = Platform::Host();
    if (on) {
        // Before start-up placed the window there is nothing worth returning to.
        if (WindowPlaced) {
            Windowed.Width = host.ClientWidth();
            Windowed.Height = host.ClientHeight();
            host.GetPosition(Windowed.X, Windowed.Y);
            Windowed.Placed = true;
        }
        host.SetBorderStyle(Platform::TBorderStyle::None);
        // Marked full screen only when the platform accepts; a refusal puts back the border and
        // place just saved.
        if (host.SetDisplayFullScreen(true))
            FullScreenActive = true;
        else if (WindowPlaced)
            RestoreWindow();  // refused: the window stays as it was
    } else {
        if (host.SetDisplayFullScreen(false)) FullScreenActive = false;
        // Tried even when leaving full screen failed, so the window gets its border and size back
        // in any case.
        RestoreWindow();
    }
    // Sent after refusals too, since the border may have changed.
    PresentationChanged(true);
    return FullScreenActive == on;
}

Graphics::TViewport CurrentViewport() {
    const Platform::TPlatform& host = Platform::Host();
    return Graphics::FitPicture(host.ClientWidth(), host.ClientHeight(), CurrentFit(),
                                ResizingMethod == kResizeHighQuality);
}

void PresentationChanged(bool displayModeChanged) {
    if (FormHooks.PresentationChanged)
        FormHooks.PresentationChanged(CurrentFit(), ResizingMethod == kResizeHighQuality, displayModeChanged);
}

void ResetWindowMode() {
    // Only the state here; the window itself is not touched.
    FullScreenActive = false;
    Windowed = {};
    WindowPlaced = false;
}
