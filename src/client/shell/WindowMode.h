#pragma once
// The game window: its size and place at start-up, full screen on and off (at start-up in screen
// mode 0, and with Alt+Enter), and how the picture fills it. Full screen covers the display at
// the desktop's own resolution; the display mode is never changed.

#include "client/graphics/Viewport.h"

/// Whether the window is in full screen now.
extern bool FullScreenActive;

/// Start-up, after the display mode was set: the window's size is the largest whole multiple of
/// 640 × 480 that suits the usable desktop (Graphics::WindowScale), centred on it. In full screen
/// that is the window Alt+Enter returns to.
void PlaceWindow();

/// Does nothing when already in that state. On: the window's size and place are kept for later,
/// it loses its border and covers the display. Off: in screen modes 0 and 2 the window gets its
/// configured border back, and the size and place it had before. Returns whether the window is
/// now in the requested state.
bool SetFullScreen(bool on);

/// How the picture fills the window now: with black bars in full screen, the whole client area
/// otherwise; smoothed with the high-quality setting unless it is a whole multiple.
Graphics::TViewport CurrentViewport();

/// Tells the screen surface how the picture fills the window now.
void PresentationChanged(bool displayModeChanged);

/// Back to the state before start-up (windowed, nothing placed); for tests.
void ResetWindowMode();
