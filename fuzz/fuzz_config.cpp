// config.ini text: any bytes must parse without overrun and leave every setting at one of its
// allowed values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/runtime/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetSettings();
    const int keyLines = ApplySettingsText(std::string(reinterpret_cast<const char*>(data), size));
    const bool valid = keyLines >= 0 && static_cast<size_t>(keyLines) <= size && ScreenMode >= 0 && ScreenMode <= 2 &&
                       ChatLogEnabled <= 1 && SfxEnabled <= 1 && MusicEnabled <= 1 && RunClient <= 1 && SoftPad <= 1 &&
                       Sizeable <= 1 && ResizingMethod <= 1 && StayOnTop <= 1 && RedrawWhenInactive <= 1;
    if (!valid) __builtin_trap();
    return 0;
}
