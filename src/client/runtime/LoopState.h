#pragma once
// What every module may read of the main loop: the pass counter and pace, the animation counters,
// the redraw and quit requests. The loop itself (app/MainLoop) advances them.

#include <cstdint>

/// 40 passes per second, drawing every fifth pass and whenever something asked for a redraw.
inline constexpr double kPassPeriodMs = 1000.0 / 40;
inline constexpr int kDrawEvery = 5;

/// Passes since start, incremented at the top of every pass.
extern int32_t LoopTick;
extern bool RedrawRequested;
/// Tick count of the last pass that was not a catch-up pass; 0 before the loop runs.
extern uint32_t LastFullPass;
/// 0..19, one step per pass.
extern uint32_t AnimationCounter;
/// 0..3, one step each time AnimationCounter wraps (every half second).
extern uint32_t AnimationPhase;
/// Set by closing the window and by the main menu's exit button; the main loop ends on it.
extern bool QuitRequested;

void RequestRedraw();

/// Every value at its start (before the loop runs).
void ResetLoopState();
