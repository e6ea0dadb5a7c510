#pragma once
// Full screen on and off, at start-up (screen mode 0) and with Alt+Enter.

/// Whether the display is currently switched to full screen.
extern bool FullScreenActive;

/// Does nothing when already in that state. On: the window loses its border, moves to 0, 0 with a
/// 640 × 480 client area and the display switches; off: the display is restored and, in screen
/// modes 0 and 2, the window gets its configured border back. Returns whether the display is now
/// in the requested state.
bool SetFullScreen(bool on);
