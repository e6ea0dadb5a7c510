#pragma once
// The main loop: 40 passes per second on the window's thread, drawing every fifth pass and
// whenever something asked for a redraw. The order of a pass is documented in MainLoop.cpp; the
// counters every module may read are in runtime/LoopState.h.

#include <cstdint>

#include "client/runtime/LoopState.h"

inline constexpr uint32_t kCatchUpLimitMs = 1000;
inline constexpr int kSweepEvery = 512;
inline constexpr uint32_t kReportPeriodMs = 30000;

/// When the next pass is due, in tick-count milliseconds (kept below 2^32, like the tick).
extern double NextFrameTime;

/// Set once the loop has been prepared: the loop's ending then belongs to RunMainLoop.
extern bool LoopStarted;

enum class TPassResult { CatchUp, Full, Quit };

/// Once on entering the loop: stops the timer, installs the message hook, runs the preparation
/// hooks and starts the clocks.
void PrepareMainLoop();
/// One pass; Quit when QuitRequested was seen.
TPassResult MainLoopPass();
/// Preparation, passes until the player quits, then EndMainLoop.
void RunMainLoop();
/// The loop's ending: the after-loop hooks (the sound workers stop) and the chat log closed. The
/// application calls it too when start-up failed and the loop never ran, so no worker outlives
/// the platform.
void EndMainLoop();
/// Zeroes the loop's counters (tests).
void ResetMainLoop();
