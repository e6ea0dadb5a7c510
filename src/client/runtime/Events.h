#pragma once
// The events every module may emit or hear. Events about one module's own things are declared by
// that module (player/Player.h: entering and leaving the game).

#include <string>

#include "client/runtime/Event.h"

/// A notice box for the player: caption, text. The toolkit shows it as a notice window; without
/// a subscriber the emitter logs it.
extern TEvent<const std::string&, const std::string&> NoticeRequested;
/// A sound effect by number ("sfx<number>.wav"); the sound module plays it.
extern TEvent<int> SoundRequested;
/// The client should leave full screen for a window (a web page was opened in the browser); the
/// app does so when full screen is on.
extern TEvent<> LeaveFullScreenRequested;

// ---- Emitted by the main loop ----
/// Every pass while the game screen is shown, after the controls' update: the local time as
/// "hh:mm:ss", for the game screen's clock.
extern TEvent<const std::string&> ClockTicked;
/// Every 30 seconds while the game screen is shown: time for the anti-cheat report.
extern TEvent<> ReportDue;

/// Clears the events above (the runtime's Reset).
void ClearRuntimeEvents();
