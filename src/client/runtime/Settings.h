#pragma once
// The ten settings of "config.ini" in the program's folder. Read once at start-up; the file is
// rewritten in full when it does not hold exactly ten key lines. Changes take effect at the next
// start.

#include <cstdint>
#include <string>

enum TScreenMode : int32_t { kScreenFullScreen = 0, kScreenNoFullScreen = 1, kScreenWindow = 2 };
enum TResizingMethod : uint8_t { kResizeNormal = 0, kResizeHighQuality = 1 };

extern int32_t ScreenMode;
extern uint8_t ChatLogEnabled;
extern uint8_t SfxEnabled;
extern uint8_t MusicEnabled;
extern uint8_t RunClient;
extern uint8_t SoftPad;
extern uint8_t Sizeable;
extern uint8_t ResizingMethod;
extern uint8_t StayOnTop;
extern uint8_t RedrawWhenInactive;

/// The defaults, as before any file was read.
void ResetSettings();

/// Applies the settings text line by line and returns the count of key lines (lines with "="
/// that are not empty or comments), whatever their key.
int ApplySettingsText(const std::string& text);

/// Reads "config.ini" from the program's folder; throws when it cannot be read (the caller then
/// keeps the defaults and counts 0 key lines).
int ReadSettings();

/// The whole file for the current settings.
std::string SettingsText();

/// Replaces "config.ini" with SettingsText(); throws when it cannot be written.
void WriteSettings();
