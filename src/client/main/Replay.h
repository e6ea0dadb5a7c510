#pragma once
// tarnel --replay: a recorded session through the headless platform, its frames as PNG pictures.

#include <string>

/// Replays the recording with the game's files beside the executable, writing every every-th
/// presented frame to outDir as frame-NNNNNN.png. A recording cut short replays what it holds and
/// says so on stderr. Returns the process status.
int RunReplay(const std::string& recording, const std::string& outDir, int every);
