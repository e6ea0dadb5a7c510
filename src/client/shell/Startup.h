#pragma once
// The start-up stages of FormCreate. Fatal-error texts of the guarded stages:
inline constexpr const char* kSoundFailed = "Failed to initialize sound.";
inline constexpr const char* kScreenSettingsFailed = "Failed to change screen settings.";
inline constexpr const char* kGraphicsFailed =
    "Failed to initialize graphical engine and interface.\n"
    "Check the integrity of the graphics resource files.";
inline constexpr const char* kInterfaceFailed = "Failed to initialize interface.";
inline constexpr const char* kUnknownStartupError = "Unknown startup error.";

/// The number of key lines a complete config.ini holds.
inline constexpr int kSettingLines = 10;

/// Runs every stage; throws what no inner guard caught (FormCreate's outer guard reports it).
void RunStartup();
