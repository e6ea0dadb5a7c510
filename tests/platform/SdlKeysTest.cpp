/*
 * Checks, case by case, that SDL key names translate to the Windows virtual-key codes the rest of
 * the program works with.
 */
#include <gtest/gtest.h>

#include "platform/sdl/SdlPlatform.h"

namespace {

TEST(SdlKeys, KeysMapToWindowsVirtualKeys) {
    struct Case {
        const char* sdlName;
        uint16_t key;
    } cases[] = {
        // SDL key name   virtual key
        {"A", 65},           {"Z", 90},         {"0", 48},         {"9", 57},
        {"Keypad 0", 96},    {"Keypad 1", 97},  {"Keypad 9", 105}, {"F1", 112},
        {"F10", 121},        {"F12", 123},      {"Left", 37},      {"Up", 38},
        {"Right", 39},       {"Down", 40},      {"Return", 13},    {"Keypad Enter", 13},
        {"Left Alt", 18},    {"Right Alt", 18}, {"Left Ctrl", 17}, {"Right Shift", 16},
        {"PrintScreen", 44}, {"Tab", 9},        {"Backspace", 8},  {"Delete", 46},
        {"Escape", 27},      {"Space", 32},     {"PageUp", 33},    {"Home", 36},
        {"Keypad +", 107},   {"Keypad -", 109},
    };
    // Each case is labelled with its SDL name so a missing key reports itself; left and right
    // modifier keys and the keypad Enter share one code each (18, 13), so sides and keypad are not
    // told apart.
    for (const Case& c : cases) EXPECT_EQ(Platform::VirtualKeyFromSdlKeyName(c.sdlName), c.key) << c.sdlName;
}

}  // namespace
