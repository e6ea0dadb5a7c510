/*
 * Maps virtual keys to the characters that do not depend on the keyboard layout; any other key
 * gives 0.
 */
#include "platform/Keys.h"

#include "platform/platform.h"

namespace Platform {

char LayoutFreeKeyChar(uint16_t key, bool shift) {
    // Unshifted letters add 32 to get lower case: 'A' (65) gives 'a' (97).
    if (key >= 'A' && key <= 'Z') return static_cast<char>(shift ? key : key + 32);
    // Shifted digits fall through and give 0.
    if (key >= '0' && key <= '9' && !shift) return static_cast<char>(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<char>('0' + key - VK_NUMPAD0);
    switch (key) {
        case VK_SPACE: return ' ';
        case VK_MULTIPLY: return '*';
        case VK_ADD: return '+';
        case VK_SUBTRACT: return '-';
        case VK_DECIMAL: return '.';
        case VK_DIVIDE: return '/';
        default: return 0;
    }
}

}  // namespace Platform
