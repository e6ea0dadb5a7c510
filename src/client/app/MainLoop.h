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

enum class TPassResult { CatchUp, Full, Quit };

/// Once on entering the loop: stops the timer, installs the message hook, runs the preparation
/// hooks and starts the clocks.
void PrepareMainLoop();
/// One pass; Quit when QuitRequested was seen.
TPassResult MainLoopPass();
/// Preparation, passes until the player quits, then the chat log is closed.
void RunMainLoop();
/// Zeroes the loop's counters (tests).
void ResetMainLoop();
