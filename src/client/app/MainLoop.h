#pragma once
// The main loop: 40 passes per second on the window's thread, drawing every fifth pass and
// whenever something asked for a redraw.

#include <cstdint>

inline constexpr double kPassPeriodMs = 1000.0 / 40;
inline constexpr int kDrawEvery = 5;
inline constexpr uint32_t kCatchUpLimitMs = 1000;
inline constexpr int kSweepEvery = 512;
inline constexpr uint32_t kReportPeriodMs = 30000;

/// Passes since start, incremented at the top of every pass.
extern int32_t LoopTick;
extern bool RedrawRequested;
/// When the next pass is due, in tick-count milliseconds (kept below 2^32, like the tick).
extern double NextFrameTime;
/// Tick count of the last pass that was not a catch-up pass.
extern uint32_t LastFullPass;
/// 0..19, one step per pass.
extern uint32_t AnimationCounter;
/// 0..3, one step each time AnimationCounter wraps (every half second).
extern uint32_t AnimationPhase;

void RequestRedraw();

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
