#pragma once
// The interface toolkit as a module: its place in start-up and in every pass of the main loop (key,
// mouse and message delivery to the controls, UpdateAll, DrawAll), the server messages it owns
// (104, 73 and 107, each acted on only while the game screen is shown) and the notice windows other
// modules ask for (NoticeRequested).

#include "client/runtime/Module.h"

void RegisterInterface();
/// Deletes every control left and puts lists, focus, modality, the game screen's seams and the
/// notification counters back to their start.
void ResetInterface();
extern const TClientModule InterfaceModule;
