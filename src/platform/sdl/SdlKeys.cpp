/*
 * Translates SDL key events and SDL key names into Windows virtual-key codes. Letters come from
 * the keycode, so they follow the layout. Function keys come from scancode ranges, and every other
 * key is looked up by scancode in a position table. VirtualKeyFromSdlKeyName fills in whichever of
 * the keycode or scancode a name lacks, then uses the same mapping.
 */
#include "platform/sdl/SdlKeys.h"

#include "platform/platform.h"
#include "platform/sdl/SdlPlatform.h"

namespace Platform {
namespace {

// One entry of the position table; several scancodes may share a key, as left and right Shift do.
struct TScanKey {
    SDL_Scancode Scancode;
    uint16_t Key;
};

// Keys identified by position. The OEM codes (186–192, 219–222) are those of a United States
// layout; games only test the named keys among them.
constexpr TScanKey kByScancode[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_1, '1'},
    {SDL_SCANCODE_2, '2'},
    {SDL_SCANCODE_3, '3'},
    {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'},
    {SDL_SCANCODE_6, '6'},
    {SDL_SCANCODE_7, '7'},
    {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'},
    {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_1, 97},
    {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100},
    {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_KP_6, 102},
    {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104},
    {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222},
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
};

}  // namespace

// The tests run in a fixed order: layout letters first, then the letter position for non-ASCII
// letters, then the F-key ranges, then the table. A key matched by none gives 0.
uint16_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
    // For example, a keycode of 'c' gives 'A' + 2, which is 67.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint16_t>('A' + (key - SDLK_a));
    // The mask bit marks keycodes SDL derives from a scancode for keys without a character, so
    // only real non-ASCII characters reach here.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z && key > 127 &&
        (key & SDLK_SCANCODE_MASK) == 0) {
        // A letter key whose layout gives a non-ASCII letter: keep the position's letter.
        return static_cast<uint16_t>('A' + (scancode - SDL_SCANCODE_A));
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<uint16_t>(VK_F1 + (scancode - SDL_SCANCODE_F1));
    // SDL's F13–F24 scancodes do not follow F12, hence a second range. The codes continue after
    // F12, so F14 gives VK_F1 + 13.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return static_cast<uint16_t>(VK_F1 + 12 + (scancode - SDL_SCANCODE_F13));
    // This is a linear scan, and the first entry with the scancode wins.
    for (const TScanKey& entry : kByScancode) {
        if (entry.Scancode == scancode) return entry.Key;
    }
    return 0;
}

uint16_t VirtualKeyFromSdlKeyName(const std::string& name) {
    SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
    SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    // This happens with a name SDL knows only as a key, such as a layout character. The scancode
    // lets the letter-position and table paths apply.
    if (scancode == SDL_SCANCODE_UNKNOWN && key != SDLK_UNKNOWN)
        scancode = SDL_GetScancodeFromKey(key);
    if (key == SDLK_UNKNOWN && scancode != SDL_SCANCODE_UNKNOWN)
        key = SDL_GetKeyFromScancode(scancode);
    // An unrecognised name leaves both values unknown, which matches no test or entry and gives 0.
    return VirtualKeyFromSdl(key, scancode);
}

}  // namespace Platform
