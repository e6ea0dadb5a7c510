#pragma once
#include <cstdint>

namespace Platform {
/// The character of a key that is the same on every keyboard layout: letters, the unshifted digit
/// row, the numeric pad and space; 0 for every other key.
char LayoutFreeKeyChar(uint16_t virtualKey, bool shift);
}  // namespace Platform
