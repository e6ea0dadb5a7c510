#pragma once
// The player's own values the server changes outside the world messages: experience gained (28)
// and the maxima with the current points (94, after every level), as changes of the player's
// model; the point bars and the inventory's weight text follow its events.

#include <cstdint>
#include <string>

#include "client/runtime/Module.h"

namespace Protocol::Server {
struct ExperienceGained;
struct OwnStatusValues;
}  // namespace Protocol::Server

namespace stats {

/// Server message 28: the experience grows (kept to its 28 bits); the bar, the information bar and
/// the "sys" list tell the player. Outside the game (no character) it changes nothing.
void HandleExperienceGained(const Protocol::Server::ExperienceGained& m);
/// Server message 94: the maximum weight, HP and TP maxima and current values. A message whose
/// current value passes its maximum, or whose HP maximum is 0, is ignored with one stderr line.
void HandleOwnStatusValues(const Protocol::Server::OwnStatusValues& m);

/// Owns server messages 28 and 94.
void RegisterStats();
extern const TClientModule StatsFeature;

}  // namespace stats
