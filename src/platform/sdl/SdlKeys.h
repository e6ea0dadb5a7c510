#pragma once
#include <SDL2/SDL.h>

#include <cstdint>

namespace Platform {
/// Windows virtual-key code for an SDL key; 0 for keys without one. Letters follow the keyboard
/// layout (the key labelled A gives 65); the digit row and the numeric pad follow the position.
uint16_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);
}  // namespace Platform
