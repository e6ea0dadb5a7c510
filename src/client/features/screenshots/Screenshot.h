#pragma once
// Screenshots: the screen as a 24-bit BMP "screen/SKALnnnn.bmp" in the program's folder, numbered
// from 0001 to 9999, saved on the release of Print Screen (or F12, which desktops leave alone)
// while the game screen is shown.

#include <optional>
#include <string>

#include "client/runtime/Module.h"

namespace screenshots {

inline constexpr int kScreenshotSound = 8;
inline constexpr int kMaxScreenshots = 9999;

/// "SKAL0001.bmp" for 1.
std::string ScreenshotName(int number);
/// Saves the screen as the lowest free number, created exclusively (a number another client took
/// meanwhile is skipped), and plays sound 8. The folder is made again when it is missing. With
/// all numbers taken nothing is saved; a failed write leaves no file; neither plays a sound.
/// Returns the number saved.
std::optional<int> SaveScreenshot();

/// Subscribes the keys.
void RegisterScreenshots();
extern const TClientModule ScreenshotsFeature;

}  // namespace screenshots
