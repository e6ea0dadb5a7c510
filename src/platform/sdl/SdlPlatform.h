#pragma once
// The platform on SDL2 and SDL2_mixer. This header is SDL-free so that executables can create the
// platform without seeing SDL.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace Platform {

/// Starts SDL's video and timer subsystems. Returns none (and the reason in `error`) when no
/// display can be opened.
std::unique_ptr<TPlatform> CreateSdlPlatform(std::string& error);

/// The virtual-key code of the key SDL names so ("A", "Keypad 1", "Left Alt", "F10" …), 0 when the
/// key has none. Lets tests check the key table without SDL headers.
uint16_t VirtualKeyFromSdlKeyName(const std::string& name);

}  // namespace Platform
