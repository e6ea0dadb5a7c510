#pragma once
// The player's own values the server changes outside the world messages: experience gained (28)
// and the maxima with the current points (94, after every level). The point bars, the inventory's
// weight text and the character state follow them.

#include <cstdint>
#include <string>

namespace Protocol::Server {
struct ExperienceGained;
struct OwnStatusValues;
}  // namespace Protocol::Server

/// What the experience bar shows: the experience within the level against the level's span, and
/// as text the experience and what the next level still needs. At the last level the bar is full
/// and nothing is needed.
struct TExperienceBar {
    int32_t Current = 0, Maximum = 1;
    std::string Text;
};
TExperienceBar ExperienceBar(uint32_t experience, int level);
/// Bar 3 from the character state's experience and level (the level counts up by emote 12).
void ShowExperienceBar();

/// Server message 28: the experience grows (kept to its 28 bits); the bar, the information bar and
/// the "sys" list tell the player. Outside the game (no character) it changes nothing.
void HandleExperienceGained(const Protocol::Server::ExperienceGained& m);
/// Server message 94: the maximum weight, HP and TP maxima and current values. A message whose
/// current value passes its maximum, or whose HP maximum is 0, is ignored with one stderr line.
void HandleOwnStatusValues(const Protocol::Server::OwnStatusValues& m);

/// Owns server messages 28 and 94.
void RegisterStats();
