#pragma once
// tarnel --replay: a recorded session through the headless platform, its frames as PNG pictures,
// and optionally the process's resident memory along the way.

#include <string>

struct TReplayOptions {
    int Every = 1;  ///< every how many presented frames one is written
    /// Print the resident memory (kB) at the first presented frame and at the last, and the peak,
    /// on stdout as "memory first|last|peak <kB>".
    bool Memory = false;
    /// Music on, played through SDL_mixer and its SoundFont as in the game (sound effects stay
    /// off); without it the replay makes no sound at all.
    bool Music = false;
};

/// Replays the recording with the game's files beside the executable, writing every Every-th
/// presented frame to outDir as frame-NNNNNN.png. A recording cut short replays what it holds and
/// says so on stderr. Returns the process status.
int RunReplay(const std::string& recording, const std::string& outDir, const TReplayOptions& options);
