/*
 * Defines the shared loop counters and flags; ResetLoopState puts each back to the value its
 * definition starts with.
 */
#include "client/runtime/LoopState.h"

int32_t LoopTick = 0;
bool RedrawRequested = false;
uint32_t LastFullPass = 0;
uint32_t AnimationCounter = 0;
uint32_t AnimationPhase = 0;
bool QuitRequested = false;

void RequestRedraw() { RedrawRequested = true; }

void ResetLoopState() {
    LoopTick = 0;
    RedrawRequested = false;
    LastFullPass = 0;
    AnimationCounter = 0;
    AnimationPhase = 0;
    QuitRequested = false;
}
